#include "shell/app/ShellUtil.h"

void ShowLowDiskWarning() {}

bool IsWizardDllPresent(const char*)
{
    return false;
}

bool StartProgramWaitIdle(const char*)
{
    return false;
}

void DeleteBarState(const char*) {}

CString HttpGet(const char*)
{
    return CString();
}
