// Cursors, tool buttons, status hints, snapping steps and selectability.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/Cursor.h"
#include "framework/win/GripSizing.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramView.h"

namespace
{

constexpr int kArrowId = 265;
constexpr int kFirstSystemCursor = 32512;
constexpr int kLastSystemCursor = 32651;
constexpr int kMaxChain = 1 << 22;

} // namespace

// The program's own drawing of an id comes before Tamble's: the two number
// some cursors alike.
HCURSOR CDiagramView::LoadViewCursor(int nCursor)
{
    HCURSOR hCursor = nullptr;
    if (nCursor >= kFirstSystemCursor && nCursor <= kLastSystemCursor)
        hCursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(nCursor));
    else if (nCursor > 0 && nCursor != kArrowId)
    {
        hCursor = ProgramResources().LoadCursor(MAKEINTRESOURCE(nCursor));
        if (hCursor == nullptr)
            hCursor = TambleResources().LoadCursor(MAKEINTRESOURCE(nCursor));
    }
    return hCursor != nullptr ? hCursor : ::LoadCursor(nullptr, IDC_ARROW);
}

void CDiagramView::SetViewCursor(int nCursor)
{
    m_nViewCursor = nCursor;
    if (GetSafeHwnd() == nullptr)
        return;
    // Shown at once only where the view has the pointer; elsewhere the
    // next WM_SETCURSOR over the drawing area shows it.
    bool bHere = GetCapture() == this;
    if (!bHere)
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        CRect rc;
        GetDrawingRect(&rc);
        bHere = rc.PtInRect(pt) != FALSE;
    }
    if (bHere)
        ::SetCursor(LoadViewCursor(nCursor));
}

BOOL CDiagramView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // While another program is active its cursor is left alone.
    if (pWnd == this && nHitTest == HTCLIENT && CWnd::GetActiveWindow() != nullptr && !AfxSetGripCursor(this))
    {
        ::SetCursor(LoadViewCursor(m_nViewCursor));
        return TRUE;
    }
    return COlvoView::OnSetCursor(pWnd, nHitTest, message);
}

void CDiagramView::SetToolButtonState(UINT nCommand, bool bPressed)
{
    if (IMainFrameServices* pFrame = GetFrameServices())
        pFrame->SetToolButtonState(nCommand, bPressed);
}

void CDiagramView::SetGroupButtonTool(UINT nCommand)
{
    if (IMainFrameServices* pFrame = GetFrameServices())
        pFrame->SetGroupButtonTool(nCommand, 1);
}

void CDiagramView::UpdateToolImage(UINT nCommand)
{
    IMainFrameServices* pFrame = GetFrameServices();
    if (pFrame == nullptr)
        return;
    HBITMAP hBitmap = pFrame->GetCommandBitmap(nCommand);
    pFrame->SetEasyConnectImage(hBitmap);
    if (hBitmap != nullptr)
        ::DeleteObject(hBitmap);
}

void CDiagramView::RefreshToolGroupButtons()
{
    if (IMainFrameServices* pFrame = GetFrameServices())
        pFrame->RefreshToolGroupButtons();
}

// The selected cells of one table or nine-cell frame stand for it; the
// cells are chained among themselves from cell 0.
void CDiagramView::RefreshFormatToolBar()
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pWorked = Pointer().pEdited != nullptr ? Pointer().pEdited : m_pCurrent;
    if (pWorked == nullptr || pDoc == nullptr)
        return;
    if (m_nSelected == 1 && pWorked->IsTable() && pWorked->GetSelectedCellCount() > 0)
    {
        const int nCells = pWorked->GetTableEntryCount();
        for (int i = 0; i < nCells; ++i)
        {
            if (pWorked->IsCellSelected(i) && pWorked->GetTableCell(i) != nullptr)
            {
                UpdateFormatToolBar(pWorked->GetTableCell(i), pWorked->GetTableCell(0));
                return;
            }
        }
    }
    if (m_nSelected == 1 && pWorked->IsGrid())
    {
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        {
            if (pWorked->IsGridCellSelected(i) && pWorked->GetGridCell(i) != nullptr)
            {
                UpdateFormatToolBar(pWorked->GetGridCell(i), pWorked->GetGridCell(0));
                return;
            }
        }
    }
    UpdateFormatToolBar(pWorked, pDoc->GetFirstObject());
}

int CDiagramView::GetSnapStep(bool bInvert)
{
    const COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return 1;
    int nUnit = 0;
    int nStep = 0;
    const int nOn = pDoc->GetGrid(&nUnit, nullptr, &nStep, nullptr);
    if (nOn == 0 || bInvert)
        return 1;
    // A free step is stored less one; a fixed one as its index.
    return nUnit != 0 ? nStep + 1 : GridTypeToStep(nStep);
}

int CDiagramView::GridTypeToStep(int nGrid)
{
    switch (nGrid)
    {
    case 0:
        return 4;
    case 1:
        return 8;
    case 3:
        return 32;
    case 4:
        return 64;
    default:
        return 16;
    }
}

bool CDiagramView::IsObjectSelectable(COlvoObject* pElement)
{
    return pElement != nullptr && pElement->IsVisible() && (m_bIgnoreProtect || !pElement->IsProtected());
}

bool CDiagramView::AreSelectionSiblings()
{
    if (m_nSelected == 1)
        return true;
    const COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return false;
    const COlvoObject* pParent = m_pCurrent != nullptr ? m_pCurrent->GetParent() : nullptr;
    int n = 0;
    for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr && n < kMaxChain; p = p->GetNext(), ++n)
    {
        if (!p->IsSelected())
            continue;
        if (!p->IsResizable() || p->IsRelationSymbol(false) || p->GetParent() != pParent)
            return false;
    }
    return true;
}

// The frame keeps one text to go back to: a second hint of the same press
// first gives the kept text back, so the release restores what was there
// before the press.
void CDiagramView::PushHint(UINT nID)
{
    IMainFrameServices* pFrame = GetFrameServices();
    if (pFrame == nullptr)
        return;
    if (m_nHintDepth > 0)
        pFrame->PopStatusMessage();
    pFrame->PushStatusMessage(nID);
    m_nHintDepth = 1;
}

void CDiagramView::RestoreStatusText()
{
    if (m_nHintDepth == 0)
        return;
    m_nHintDepth = 0;
    if (IMainFrameServices* pFrame = GetFrameServices())
        pFrame->PopStatusMessage();
}
