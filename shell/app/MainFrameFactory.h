// The application makes its main frame through a factory that the program's
// main sets: the frame's library lies above the application's, so the
// application cannot name the frame class itself.
#pragma once

class CMDIFrameWnd;
struct CRuntimeClass;

using MainFrameFactory = CMDIFrameWnd* (*)();

void SetMainFrameFactory(MainFrameFactory pfnFactory);
// The factory's frame; a plain MDI frame when none is set (tests of the
// application alone).
CMDIFrameWnd* CreateMainFrameObject();

// The frame class of the diagram template's documents, which the frame's
// library gives; the window layer's MDI child when none is set.
void SetChildFrameClass(const CRuntimeClass* pClass);
const CRuntimeClass* GetChildFrameClass();
