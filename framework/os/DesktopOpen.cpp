#include "framework/os/DesktopOpen.h"

#include "framework/core/CodePage.h"
#include "framework/os/ProcessStart.h"

#include <QProcess>
#include <QStringList>

namespace
{

// Looked up at each use, not once: the desktop's tools may be installed,
// removed or moved while the program runs, and a kept path would go stale.
std::string Opener()
{
    return FindProgramOnPath("xdg-open");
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
    if (pszMimeType == nullptr || *pszMimeType == '\0')
        return false;
    const std::string query = FindProgramOnPath("xdg-mime");
    if (query.empty())
        return false;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(query), {"query", "default", QString::fromUtf8(pszMimeType)});
    if (!process.waitForFinished(5000))
    {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
           !process.readAllStandardOutput().trimmed().isEmpty();
}
