// Opening a file or a web address the way the desktop would on a double
// click: with the handler the user chose for its type (xdg-open).
#pragma once

#include <functional>
#include <memory>
#include <string>

class QProcess;

// pszTarget is a path in code page 932 or a URL. True when the opener was
// started; what it then does is the desktop's affair, so the call never
// waits for it.
bool OpenWithDesktop(const char* pszTarget);

// Whether the desktop's opener is there, so web pages can be opened at all.
bool IsDesktopOpenerAvailable();
// Whether the desktop names a handler for the MIME type ("xdg-mime query
// default"); false when it names none or cannot be asked within a few
// seconds.
bool HasDesktopHandler(const char* pszMimeType);

// The desktop's handler of one MIME type, asked once and kept. The question
// starts a program, so no caller waits for it: the first Answer starts it and
// the answer comes in through the event loop of the thread that asked.
class CDesktopHandlerQuery
{
public:
    explicit CDesktopHandlerQuery(const char* pszMimeType);
    // A question still open is given up (its program ended).
    ~CDesktopHandlerQuery();
    CDesktopHandlerQuery(const CDesktopHandlerQuery&) = delete;
    CDesktopHandlerQuery& operator=(const CDesktopHandlerQuery&) = delete;

    // True once the answer is in, with the handler's desktop entry name
    // (UTF-8) in strHandler, "" when the desktop names none or does not
    // answer within a few seconds. False while the question is open.
    bool Answer(std::string& strHandler);
    // Called once, on the asking thread, when the answer comes in.
    void SetNotify(std::function<void()> notify) { m_notify = std::move(notify); }

private:
    void Finish(const std::string& strHandler);

    std::string m_strMimeType;
    std::unique_ptr<QProcess> m_pProcess;
    std::function<void()> m_notify;
    std::string m_strHandler;
    bool m_bAsked = false;
    bool m_bAnswered = false;
};
