#include "shell/app/SplashWnd.h"

bool CSplashWnd::Create(const char*)
{
    return false;
}

void CSplashWnd::Destroy() {}

CWnd* CSplashWnd::Get()
{
    return nullptr;
}
