#include "framework/os/DesktopOpen.h"

#include "framework/core/CodePage.h"
#include "framework/os/ProcessStart.h"

namespace
{

const std::string& Opener()
{
    static const std::string opener = FindProgramOnPath("xdg-open");
    return opener;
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
    const std::string& opener = Opener();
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
