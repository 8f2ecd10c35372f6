// The application makes its main frame through a factory that the program's
// main sets: the frame's library lies above the application's, so the
// application cannot name the frame class itself.
#pragma once

class CMDIFrameWnd;

using MainFrameFactory = CMDIFrameWnd* (*)();

void SetMainFrameFactory(MainFrameFactory pfnFactory);
// The factory's frame; a plain MDI frame when none is set (tests of the
// application alone).
CMDIFrameWnd* CreateMainFrameObject();
