/*
 * Turns a prepared message into an xdg-email command line, runs it and waits for it with a window
 * of the program disabled. SendMail drives the steps: it finds the tool, builds the arguments,
 * starts the process, polls it from a nested event loop and then judges its exit status. The
 * tool's path and the wait limit sit in function-local statics, so they last from one call to the
 * next. Texts arrive in code page 932 and go out as UTF-8.
 */
#include "framework/mail/Mail.h"

#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/String.h"
#include "framework/os/ProcessStart.h"
#include "framework/win/WinApp.h"
#include "framework/win/Wnd.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <vector>

namespace
{

// xdg-email's status when no mail tool could be found or run.
constexpr int kNoMailTool = 3;

std::optional<std::string>& MailProgram()
{
    static std::optional<std::string> program;
    return program;
}

DWORD& WaitLimit()
{
    static DWORD dwLimit = 30000;
    return dwLimit;
}

std::string Text(LPCSTR psz)
{
    return Cp932ToUtf8(psz != nullptr ? psz : "");
}

// Takes the address, or the name when the address is null or empty. The prefix test ignores case
// and comes before the test for '-', so "smtp:-x" is refused just as "-x" is. An empty result
// tells MailArguments to skip the recipient.
std::string Address(const MapiRecipDesc& recip)
{
    std::string address =
        Text(recip.lpszAddress != nullptr && *recip.lpszAddress != '\0' ? recip.lpszAddress : recip.lpszName);
    if (address.size() >= 5 && (address[0] == 'S' || address[0] == 's') && (address[1] == 'M' || address[1] == 'm') &&
        (address[2] == 'T' || address[2] == 't') && (address[3] == 'P' || address[3] == 'p') && address[4] == ':')
        address.erase(0, 5);
    if (address.empty() || address[0] == '-')
        return {};
    return address;
}

// Copy recipients become option pairs at once, while the main ones are held back and put last as
// plain arguments. A message to a@x with a copy to b@x and the subject Hi gives: --utf8 --cc b@x
// --subject Hi a@x. Recipients of another class, such as MAPI_ORIG, are left out.
std::vector<std::string> MailArguments(const MapiMessage& message)
{
    std::vector<std::string> args{"--utf8"};
    std::vector<std::string> to;
    for (ULONG i = 0; message.lpRecips != nullptr && i < message.nRecipCount; ++i)
    {
        const MapiRecipDesc& recip = message.lpRecips[i];
        std::string address = Address(recip);
        if (address.empty())
            continue;
        if (recip.ulRecipClass == MAPI_CC || recip.ulRecipClass == MAPI_BCC)
        {
            args.push_back(recip.ulRecipClass == MAPI_CC ? "--cc" : "--bcc");
            args.push_back(std::move(address));
        }
        else if (recip.ulRecipClass == MAPI_TO)
            to.push_back(std::move(address));
    }
    // Only a null subject is left out; an empty one is still passed, as an empty argument.
    if (message.lpszSubject != nullptr)
    {
        args.push_back("--subject");
        args.push_back(Text(message.lpszSubject));
    }
    if (message.lpszNoteText != nullptr)
    {
        args.push_back("--body");
        args.push_back(Text(message.lpszNoteText));
    }
    for (ULONG i = 0; message.lpFiles != nullptr && i < message.nFileCount; ++i)
    {
        if (message.lpFiles[i].lpszPathName == nullptr || *message.lpFiles[i].lpszPathName == '\0')
            continue;
        args.push_back("--attach");
        args.push_back(Text(message.lpFiles[i].lpszPathName));
    }
    for (std::string& address : to)
        args.push_back(std::move(address));
    return args;
}

// Waits for the process while the event loop runs (the program keeps
// painting); false when the limit passed first.
bool WaitPumping(CStartedProcess& process, int* pnStatus)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // A process that is already over needs no event loop.
    if (process.HasEnded(pnStatus))
        return true;
    QEventLoop loop;
    QTimer poll;
    bool bEnded = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (process.HasEnded(pnStatus))
        {
            bEnded = true;
            loop.quit();
        }
        else if (elapsed.elapsed() >= static_cast<qint64>(WaitLimit()))
            loop.quit();
    });
    // The exit and the limit are both checked on this 20 ms tick, so the wait can overrun the
    // limit by about one tick.
    poll.start(20);
    loop.exec(QEventLoop::AllEvents);
    return bEnded;
}

} // namespace

BOOL LoadMailApi(std::string* pstrProgram)
{
    std::optional<std::string>& program = MailProgram();
    // An empty result is searched for again at the next call; only a found path is reused.
    if (!program.has_value() || program->empty())
        program = FindProgramOnPath("xdg-email");
    if (program->empty())
        return FALSE;
    if (pstrProgram != nullptr)
        *pstrProgram = *program;
    return TRUE;
}

void UnloadMailApi()
{
    MailProgram().reset();
}

void SetMailWaitLimit(DWORD dwMilliseconds)
{
    WaitLimit() = dwMilliseconds;
}

BOOL SendMail(CWnd* pOwner, const MapiMessage& message, ULONG /*flFlags: the compose window always shows*/)
{
    std::string program;
    if (!LoadMailApi(&program))
        return FALSE;

    CWnd* pTop = pOwner != nullptr ? pOwner->GetTopLevelParent() : AfxGetMainWnd();
    // The window may go while events run during the wait: known by handle.
    const HWND hTop = pTop != nullptr && ::IsWindow(pTop->GetSafeHwnd()) ? pTop->GetSafeHwnd() : nullptr;
    // Only a window that was enabled is disabled here, so one that was already disabled is not
    // enabled by mistake afterwards.
    const bool bDisabled = hTop != nullptr && pTop->IsWindowEnabled();
    if (bDisabled)
        pTop->EnableWindow(FALSE);

    int nStatus = 0;
    bool bStarted = false;
    {
        CStartedProcess process;
        bStarted = process.Start(program, MailArguments(message));
        if (bStarted && !WaitPumping(process, &nStatus))
            nStatus = 0; // still running: most likely the mail program's own window
    }

    // The handle is tested before pTop is used, because the window may have been destroyed while
    // the loop ran.
    if (bDisabled && ::IsWindow(hTop))
    {
        pTop->EnableWindow(TRUE);
        pTop->SetActiveWindow();
        pTop->SetFocus();
        pTop->SetForegroundWindow();
    }

    if (!bStarted || nStatus == kNoMailTool)
        return FALSE;
    if (nStatus != 0)
    {
        // A status of 4 shows as "Code: 00000004(4)".
        char szText[64];
        // "メール送信失敗\nCode: %08lX(%lu)"
        std::snprintf(szText, sizeof(szText),
                      "\x83\x81\x81\x5b\x83\x8b\x91\x97\x90\x4d\x8e\xb8\x94\x73\nCode: %08lX(%lu)",
                      static_cast<unsigned long>(nStatus), static_cast<unsigned long>(nStatus));
        AfxMessageBox(szText, MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}
