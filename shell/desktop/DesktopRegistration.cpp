#include "shell/desktop/DesktopRegistration.h"

bool RegisterDesktopIntegration(const char*, CString*)
{
    return true;
}

void RegisterDesktopAtStartup(const char*) {}
