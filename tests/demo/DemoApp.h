// A small MDI application on the window layer, for people to look at and
// for the screenshot test: one main frame with a menu, a tool bar and a
// status bar, and two documents, each in its own child frame with a view
// that draws shapes in the document's colours. Its Shape menu opens a dialog
// of the basic controls, a dialog of the list and range controls, a dialog
// of the date and picture controls, a three-page property sheet, a
// three-step wizard and a frame split into two scroll views.
#pragma once

#include "framework/win/MDIFrameWnd.h"
#include "framework/win/WinApp.h"

#include <memory>

class CCommonDialog;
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
// The dialog of the tree view, a report list view and an icon list view, likewise.
std::unique_ptr<CDialog> CreateDemoViewsDialog(CWnd* pParent);
// The dialog of the month calendar, date and time pickers, an owner-drawn
// colour button, a bitmap button and image statics, likewise.
std::unique_ptr<CDialog> CreateDemoMoreDialog(CWnd* pParent);
// The three-page format sheet and the three-step wizard, modeless and
// visible over pParent on their first page; null when they cannot be made.
std::unique_ptr<CPropertySheet> CreateDemoPropertySheet(CWnd* pParent);
std::unique_ptr<CPropertySheet> CreateDemoWizard(CWnd* pParent);
// A frame of its own split into two scroll views (pixels on the left,
// tenths of a millimetre on the right), visible and scrolled a little way;
// it deletes itself when its window is destroyed. Null when it cannot be
// made.
CFrameWnd* CreateDemoSplitterFrame();
// The common dialogs as the demonstration opens them from its menu: an open
// dialog with a pane beside its list, a save dialog, the colour, font,
// print, page setup and folder dialogs; each is shown with DoModal.
enum class CDemoCommonDialog
{
    Open,
    Save,
    Color,
    Font,
    Print,
    PageSetup,
    Folder,
};
std::unique_ptr<CCommonDialog> CreateDemoCommonDialog(CDemoCommonDialog which, CWnd* pParent);
