// The splash window shown while the program starts.
#pragma once

class CWnd;

class CSplashWnd
{
public:
    // Creates and shows the splash titled pszTitle.
    static bool Create(const char* pszTitle);
    static void Destroy();
    // The splash while it is a window, else null.
    static CWnd* Get();
};
