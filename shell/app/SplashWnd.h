// The splash window shown while the program starts: a popup without a
// frame, the size of its picture, centred on the screen, with the version
// text drawn over the picture.
//
// Where this differs: the picture is drawn by the program, not loaded from
// a bitmap resource, and no palette is made (the screen has true colour).
#pragma once

#include "framework/core/String.h"
#include "framework/win/Wnd.h"

class CSplashWnd : public CWnd
{
public:
    // Creates and shows the splash titled pszTitle, painted at once. False
    // when the window could not be made or one is shown already.
    static bool Create(const char* pszTitle);
    static void Destroy();
    // The splash while it is a window, else null.
    static CWnd* Get();

    // The picture's size.
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 260;
    // The version text drawn over the picture: "%s.%s.%s %s".
    static CString VersionText();

protected:
    using CWnd::Create;
    CSplashWnd() = default;
    void OnPaint() override;
    void PostNcDestroy() override;
};
