// A small MDI application on the window layer, for people to look at and
// for the screenshot test: one main frame with a menu, a tool bar and a
// status bar, and two documents, each in its own child frame with a view
// that draws shapes in the document's colours. Its Shape menu opens a dialog
// of the basic controls, a dialog of the list and range controls, a
// three-page property sheet and a three-step wizard.
#pragma once

#include "framework/win/MDIFrameWnd.h"
#include "framework/win/WinApp.h"

#include <memory>

class CDialog;
class CPropertySheet;
class CWnd;

class CDemoApp : public CWinApp
{
public:
    CDemoApp();
    ~CDemoApp() override;
    // Makes the main frame and opens the two documents.
    BOOL InitInstance() override;
    CMDIFrameWnd* GetMainFrame() const;
};

// The dialog of the basic controls, made modeless and visible over pParent
// (for the screenshot); null when it cannot be made.
std::unique_ptr<CDialog> CreateDemoDialog(CWnd* pParent);
// The dialog of the list and range controls, likewise.
std::unique_ptr<CDialog> CreateDemoListsDialog(CWnd* pParent);
// The three-page format sheet and the three-step wizard, modeless and
// visible over pParent on their first page; null when they cannot be made.
std::unique_ptr<CPropertySheet> CreateDemoPropertySheet(CWnd* pParent);
std::unique_ptr<CPropertySheet> CreateDemoWizard(CWnd* pParent);
