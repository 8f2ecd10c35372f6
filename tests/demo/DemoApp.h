// A small MDI application on the window layer, for people to look at and
// for the screenshot test: one main frame with a menu, a tool bar and a
// status bar, and two documents, each in its own child frame with a view
// that draws shapes in the document's colours.
#pragma once

#include "framework/win/MDIFrameWnd.h"
#include "framework/win/WinApp.h"

#include <memory>

class CDemoApp : public CWinApp
{
public:
    CDemoApp();
    ~CDemoApp() override;
    // Makes the main frame and opens the two documents.
    BOOL InitInstance() override;
    CMDIFrameWnd* GetMainFrame() const;
};
