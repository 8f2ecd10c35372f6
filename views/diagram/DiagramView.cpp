#include "views/diagram/DiagramView.h"

#include "document/OlvoDoc.h"
#include "framework/win/Keys.h"
#include "views/diagram/DiagramDialogs.h"

IMPLEMENT_DYNCREATE(CDiagramView, COlvoView)

// clang-format off
BEGIN_COMMAND_MAP(CDiagramView, COlvoView)
    // the format toolbar while a rich-text frame is edited
    ON_UPDATE_COMMAND_UI_RANGE(kCmdBold, kCmdAlignRight, &CDiagramView::OnUpdateRichTextFormat),
    ON_UPDATE_COMMAND_UI(kCmdAlignJustify, &CDiagramView::OnUpdateEditDisabledFormat),
    ON_UPDATE_COMMAND_UI_RANGE(kCmdAlignTop, kCmdAlignBottom, &CDiagramView::OnUpdateEditDisabledFormat),
    ON_UPDATE_COMMAND_UI(kCmdAlignVertJustify, &CDiagramView::OnUpdateEditDisabledFormat),
    // tools that need a dialog of the program
    ON_UPDATE_COMMAND_UI(ID_TOOL_GANTT, &CDiagramView::OnUpdateDialogTool),
    ON_UPDATE_COMMAND_UI(ID_TOOL_FILE_ICON, &CDiagramView::OnUpdateDialogTool),
    ON_UPDATE_COMMAND_UI(ID_TOOL_PAGE_VIEW, &CDiagramView::OnUpdateDialogTool),
    // the export command
    ON_COMMAND(ID_FILE_EXPORT, &CDiagramView::OnFileExport),
    // in-place editing, properties and view settings
    ON_COMMAND(kCmdEditText, &CDiagramView::OnEditText),
    ON_UPDATE_COMMAND_UI(kCmdEditText, &CDiagramView::OnUpdateEditText),
    ON_COMMAND(ID_OBJECT_PROPERTIES, &CDiagramView::OnObjectProperties),
    ON_UPDATE_COMMAND_UI(ID_OBJECT_PROPERTIES, &CDiagramView::OnUpdateObjectProperties),
    ON_COMMAND(ID_GRID_SETTINGS, &CDiagramView::OnGridSettings),
    ON_UPDATE_COMMAND_UI(ID_GRID_SETTINGS, &CDiagramView::OnUpdateGridSettings),
    ON_COMMAND(ID_GRID_SHOW, &CDiagramView::OnGridShow),
    ON_UPDATE_COMMAND_UI(ID_GRID_SHOW, &CDiagramView::OnUpdateGridShow),
    ON_COMMAND(ID_DIVIDING_LINES, &CDiagramView::OnDividingLines),
    ON_UPDATE_COMMAND_UI(ID_DIVIDING_LINES, &CDiagramView::OnUpdateDividingLines),
    ON_COMMAND(ID_PROTECTION_OFF, &CDiagramView::OnProtectionOff),
    ON_UPDATE_COMMAND_UI(ID_PROTECTION_OFF, &CDiagramView::OnUpdateProtectionOff),
    ON_COMMAND(ID_PREVIEW_FORCE_PRINT, &CDiagramView::OnFitToPaper),
    ON_COMMAND(ID_PREVIEW_ACTUAL_SIZE, &CDiagramView::OnRealSizePrint),
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_FORCE_PRINT, &CDiagramView::OnUpdatePrintMode),
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_ACTUAL_SIZE, &CDiagramView::OnUpdatePrintMode),
    // context menus: the file icon's verb
    ON_COMMAND(ID_OLE_VERB_FIRST, &CDiagramView::OnOpenFileIcon),
    ON_UPDATE_COMMAND_UI(ID_OLE_VERB_FIRST, &CDiagramView::OnUpdateOpenFileIcon),
END_COMMAND_MAP()
    // clang-format on

    namespace
{
    IDiagramViewDialogs* g_pDialogs = nullptr;
}

PointerState& CDiagramView::Pointer()
{
    static PointerState state;
    return state;
}

void CDiagramView::SetDialogs(IDiagramViewDialogs* pDialogs)
{
    g_pDialogs = pDialogs;
}

IDiagramViewDialogs* CDiagramView::GetDialogs()
{
    return g_pDialogs;
}

int CDiagramView::GetZoom()
{
    const COlvoDoc* pDoc = GetDocument();
    const int nZoom = pDoc != nullptr ? pDoc->GetPercentage() : 100;
    return nZoom > 0 ? nZoom : 100;
}

void CDiagramView::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent)
    {
    case kPointInputTimer:
        OnPointInputTimer();
        break;
    case kPageTabHoverTimer:
        OnPageTabHoverTimer();
        break;
    case kHyperlinkTipTimer:
        OnHyperlinkTipTimer();
        break;
    default:
        COlvoView::OnTimer(nIDEvent);
        break;
    }
}

void CDiagramView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE && (GetCapture() == this || IsPointInputActive()))
    {
        OnEscapeKey();
        return;
    }
    COlvoView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDiagramView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double click ends point input; what it does otherwise comes with
    // the double-click commands.
    if (IsPointInputActive())
    {
        FinishPointInput();
        return;
    }
    COlvoView::OnLButtonDblClk(nFlags, point);
}
