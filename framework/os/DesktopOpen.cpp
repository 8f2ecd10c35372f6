#include "framework/os/DesktopOpen.h"

#include "framework/core/CodePage.h"
#include "framework/os/ProcessStart.h"

bool OpenWithDesktop(const char* pszTarget)
{
    if (pszTarget == nullptr || *pszTarget == '\0')
        return false;
    static const std::string opener = FindProgramOnPath("xdg-open");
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
