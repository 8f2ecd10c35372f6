#include "framework/os/DesktopOpen.h"

#include "framework/core/CodePage.h"
#include "framework/os/ProcessStart.h"

#include <QProcess>
#include <QStringList>
#include <QTimer>

namespace
{

// Looked up at each use, not once: the desktop's tools may be installed,
// removed or moved while the program runs, and a kept path would go stale.
std::string Opener()
{
    return FindProgramOnPath("xdg-open");
}

// The handler named by a finished "xdg-mime query default", "" for none.
std::string HandlerOf(QProcess& process)
{
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::string();
    return process.readAllStandardOutput().left(4096).trimmed().toStdString();
}

constexpr int kHandlerQueryTimeoutMs = 5000;

// Starts "xdg-mime query default <type>"; false when it cannot be asked.
bool StartHandlerQuery(QProcess& process, const char* pszMimeType)
{
    if (pszMimeType == nullptr || *pszMimeType == '\0')
        return false;
    const std::string query = FindProgramOnPath("xdg-mime");
    if (query.empty())
        return false;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(query), {"query", "default", QString::fromUtf8(pszMimeType)});
    return true;
}

} // namespace

bool IsDesktopOpenerAvailable()
{
    return !Opener().empty();
}

bool OpenWithDesktop(const char* pszTarget)
{
    if (pszTarget == nullptr || *pszTarget == '\0')
        return false;
    const std::string opener = Opener();
    if (opener.empty())
        return false;
    std::string target = Cp932ToUtf8(pszTarget);
    // A relative name starting with '-' would be read as an option.
    if (target[0] == '-')
        target = "./" + target;
    CStartedProcess process;
    if (!process.Start(opener, {target}))
        return false;
    process.Release();
    return true;
}

bool HasDesktopHandler(const char* pszMimeType)
{
    QProcess process;
    if (!StartHandlerQuery(process, pszMimeType))
        return false;
    if (!process.waitForFinished(kHandlerQueryTimeoutMs))
    {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return !HandlerOf(process).empty();
}

CDesktopHandlerQuery::CDesktopHandlerQuery(const char* pszMimeType)
    : m_strMimeType(pszMimeType != nullptr ? pszMimeType : "")
{
}

CDesktopHandlerQuery::~CDesktopHandlerQuery()
{
    if (m_pProcess != nullptr)
    {
        m_pProcess->disconnect();
        m_pProcess->kill();
        m_pProcess->waitForFinished(1000);
    }
}

bool CDesktopHandlerQuery::Answer(std::string& strHandler)
{
    if (!m_bAsked)
    {
        m_bAsked = true;
        m_pProcess = std::make_unique<QProcess>();
        QProcess* pProcess = m_pProcess.get();
        QObject::connect(pProcess, &QProcess::finished, pProcess, [this, pProcess] { Finish(HandlerOf(*pProcess)); });
        QObject::connect(pProcess, &QProcess::errorOccurred, pProcess, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                Finish(std::string());
        });
        // A desktop that does not answer has no handler to offer.
        QTimer::singleShot(kHandlerQueryTimeoutMs, pProcess, [pProcess] { pProcess->kill(); });
        if (!StartHandlerQuery(*pProcess, m_strMimeType.c_str()))
        {
            m_pProcess.reset();
            m_bAnswered = true;
        }
    }
    if (m_bAnswered)
        strHandler = m_strHandler;
    return m_bAnswered;
}

void CDesktopHandlerQuery::Finish(const std::string& strHandler)
{
    if (m_bAnswered)
        return;
    m_bAnswered = true;
    m_strHandler = strHandler;
    // Deleted later: this runs inside the process object's own signal.
    if (m_pProcess != nullptr)
        m_pProcess.release()->deleteLater();
    if (m_notify)
        m_notify();
}
