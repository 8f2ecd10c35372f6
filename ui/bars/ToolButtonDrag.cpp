/*
 * Carries out three pointer gestures on toolbars: moving or copying a button, dropping a command
 * from a list, and resizing a combo box by its right edge. A drag starts with BeginButton or
 * BeginCommand, which record the source and command; Move then works out the target bar and index,
 * and Drop runs Move once more before changing any bar. A combo resize has its own begin, move and
 * drop steps, and shares only the frame overlay, the press point and Cancel with the button drag.
 * Bars are edited through the customize host and then laid out by CommitLayout. A bar left without
 * buttons is given a placeholder button, which the next successful drop replaces.
 */
#include "ui/bars/ToolButtonDrag.h"

#include "framework/gdi/SysColor.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Cursor.h"
#include "framework/win/Dialog.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/ProgramResources.h"
#include "ui/bars/OlvoToolBar.h"
#include "ui/bars/ToolBarCommandTable.h"
#include "ui/bars/ToolBarCustomizeHost.h"
#include "ui/bars/ToolBarSets.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace
{

bool IsLive(const CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr;
}

// Climbs the parent chain, because the widget under the pointer is usually a control inside the
// dialog rather than the dialog itself. A null widget, where no window of the program lies under
// the point, gives false.
bool IsDialogWidget(QWidget* pWidget)
{
    for (; pWidget != nullptr; pWidget = pWidget->parentWidget())
    {
        if (dynamic_cast<CDialog*>(CWnd::FromWidget(pWidget)) != nullptr)
            return true;
    }
    return false;
}

// The screen under the point belongs to one of the program's dialogs.
bool IsOverDialog(CPoint ptScreen)
{
    return IsDialogWidget(QApplication::widgetAt(ptScreen.x, ptScreen.y));
}

// The rectangles of the program's visible dialogs (screen).
QRegion DialogRegion()
{
    QRegion region;
    for (QWidget* pTop : QApplication::topLevelWidgets())
    {
        // The frame geometry takes in the title bar and borders, so the marker keeps clear of
        // those too.
        if (pTop->isVisible() && dynamic_cast<CDialog*>(CWnd::FromWidget(pTop)) != nullptr)
            region += pTop->frameGeometry();
    }
    return region;
}

int ScreenWidth()
{
    const QScreen* pScreen = QApplication::primaryScreen();
    return pScreen != nullptr ? pScreen->geometry().width() : GetSystemMetrics(SM_CXSCREEN);
}

CRect ButtonScreenRect(COlvoToolBar* pBar, int nIndex)
{
    CRect rc;
    pBar->GetItemRect(nIndex, &rc);
    pBar->ClientToScreen(&rc);
    return rc;
}

bool IsHidden(COlvoToolBar* pBar, int nIndex)
{
    return (pBar->GetButtonStyle(nIndex) & TBBS_HIDDEN) != 0;
}

void SetCursorResource(UINT nID)
{
    if (HCURSOR hCursor = ProgramResources().LoadCursor(MAKEINTRESOURCE(nID)))
        SetCursor(hCursor);
}

// The insertion marker: a black I-beam, never over a dialog.
class CInsertMarker : public QWidget
{
public:
    CInsertMarker() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setObjectName("ToolBarInsertMarker");
        // The overlay sits right where the user points, so it must let mouse events through and
        // must take neither activation nor focus during the drag.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }
    void ShowAt(const QRect& rc)
    {
        setGeometry(rc);
        const int w = rc.width();
        const int cyBar = 2;
        // Two horizontal bars and a stem two pixels wide: for a width of 6 the stem covers columns
        // 2 and 3.
        QRegion shape(QRect(0, 0, w, cyBar));
        shape += QRect(0, rc.height() - cyBar, w, cyBar);
        shape += QRect(w / 2 - 1, 0, 2, rc.height());
        // The dialogs are in screen coordinates and the mask is relative to the widget, hence the
        // shift by the marker's top left corner. A partly covered marker is cut, and a fully
        // covered one is hidden.
        shape -= DialogRegion().translated(-rc.topLeft());
        if (shape.isEmpty())
        {
            hide();
            return;
        }
        setMask(shape);
        show();
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
    }
};

} // namespace

CToolButtonDrag::CToolButtonDrag(IToolBarCustomizeHost* pHost) : m_pHost(pHost) {}

CToolButtonDrag::~CToolButtonDrag()
{
    HideOverlays();
}

int CToolButtonDrag::FindButtonAt(COlvoToolBar* pBar, CPoint ptScreen, CRect* pRect)
{
    if (!IsLive(pBar))
        return -1;
    for (int i = 0; i < pBar->GetCount(); ++i)
    {
        // Hidden buttons are passed over here and in InsertionIndex, so their rectangles can't
        // catch the pointer. The indexes returned still count them.
        if (IsHidden(pBar, i))
            continue;
        const CRect rc = ButtonScreenRect(pBar, i);
        if (rc.PtInRect(ptScreen))
        {
            if (pRect != nullptr)
                *pRect = rc;
            return i;
        }
    }
    return -1;
}

// A combo box stands in the bar as a separator whose ID is also the child window's ID; a plain
// separator has ID 0 and is turned away. For a right edge at 200, x from 196 to 200 is accepted,
// provided the point still lies in the separator's own rectangle.
int CToolButtonDrag::FindComboEdgeAt(COlvoToolBar* pBar, CPoint ptScreen)
{
    const int nIndex = FindButtonAt(pBar, ptScreen);
    if (nIndex < 0 || !(pBar->GetButtonStyle(nIndex) & TBBS_SEPARATOR))
        return -1;
    const UINT nID = pBar->GetItemID(nIndex);
    CWnd* pCombo = nID != 0 ? pBar->GetDlgItem(static_cast<int>(nID)) : nullptr;
    if (pCombo == nullptr)
        return -1;
    CRect rc;
    pCombo->GetWindowRect(&rc);
    if (ptScreen.x >= rc.right - kComboEdge && ptScreen.x < rc.right + 1 && ptScreen.y >= rc.top &&
        ptScreen.y < rc.bottom)
        return nIndex;
    return -1;
}

bool CToolButtonDrag::HoldsOnlyPlaceholder(COlvoToolBar* pBar)
{
    return pBar->GetCount() == 1 && pBar->GetItemID(0) == ID_TOOLBAR_PLACEHOLDER;
}

int CToolButtonDrag::InsertionIndex(COlvoToolBar* pBar, CPoint ptScreen)
{
    if (HoldsOnlyPlaceholder(pBar))
        return 0;
    const int nCount = pBar->GetCount();
    for (int i = 0; i < nCount; ++i)
    {
        if (IsHidden(pBar, i))
            continue;
        const CRect rc = ButtonScreenRect(pBar, i);
        // On a bar wrapped into rows, a point past the end of one row reaches this test at the
        // first button of the next row, so the drop goes between the two rows.
        if (ptScreen.y < rc.top)
            return i;
        // The middle belongs to the right half: for a button from 100 to 124, x = 111 inserts
        // before it and x = 112 goes on to the next button.
        if (ptScreen.y < rc.bottom && ptScreen.x < rc.left + rc.Width() / 2)
            return i;
    }
    return nCount;
}

bool CToolButtonDrag::IsBoxCommand(UINT nCommand)
{
    return nCommand == ID_TOOLBAR_FONTNAME || nCommand == ID_TOOLBAR_FONTSIZE || nCommand == ID_TOOLBAR_STYLE ||
           nCommand == ID_TOOLBAR_ZOOM;
}

bool CToolButtonDrag::CanTake(COlvoToolBar* pBar, UINT nCommand, COlvoToolBar* pSource)
{
    if (!IsLive(pBar))
        return false;
    // Measures the bar as it is now, laid out in one horizontal line, before the new item is
    // added. On a screen 1920 wide a bar of 1904 still takes a button and one of 1905 does not. A
    // bar with a single button is exempt.
    if (pBar->GetCount() > 1 && pBar->CalcFixedLayout(FALSE, TRUE).cx + 16 > ScreenWidth())
        return false;
    if (IsBoxCommand(nCommand) && pBar != pSource && pBar->CommandToIndex(nCommand) >= 0)
        return false;
    return true;
}

// The lower limit leaves room for the drop arrow: with scroll bars 17 pixels wide it is 21.
int CToolButtonDrag::ClampComboWidth(int cx)
{
    return std::clamp(cx, GetSystemMetrics(SM_CXVSCROLL) + 4, kMaxComboWidth);
}

// Needed after every change to a bar's buttons or a combo's width: LM_COMMIT makes the bar keep
// the computed layout, and the docking frame then moves its neighbours to match.
void CToolButtonDrag::CommitLayout(COlvoToolBar* pBar)
{
    if (!IsLive(pBar))
        return;
    if (pBar->IsFloating())
        pBar->CalcDynamicLayout(32767, LM_HORZ | LM_COMMIT);
    else if (pBar->m_dwStyle & CBRS_ORIENT_VERT)
        pBar->CalcDynamicLayout(0, LM_VERTDOCK | LM_COMMIT);
    else
        pBar->CalcDynamicLayout(0, LM_HORZDOCK | LM_HORZ | LM_COMMIT);
    if (CFrameWnd* pFrame = pBar->GetDockingFrame())
        pFrame->RecalcLayout();
    pBar->Invalidate();
}

void CToolButtonDrag::AddPlaceholder(COlvoToolBar* pBar)
{
    // If the blank bitmap can't be loaded, the bar simply stays empty.
    CBitmap bitmap;
    if (!bitmap.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(IDB_BLANK_COMMAND))))
        return;
    pBar->InsertButton(0, ID_TOOLBAR_PLACEHOLDER, &bitmap);
}

void CToolButtonDrag::ShowFrame(const CRect& rc)
{
    // The overlay and its pattern are made on first use and kept for later drags, including combo
    // resizes.
    if (m_pFrame == nullptr)
    {
        m_pFrame = std::make_unique<CDragOutline>("ToolButtonDragFrame");
        // Alternate pixels of black and the button face: the 50 % grey.
        QImage pattern(8, 8, QImage::Format_RGB32);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern.setPixel(x, y,
                                 (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(GetRValue(face), GetGValue(face), GetBValue(face)));
        m_pFrame->SetPattern(pattern);
    }
    m_pFrame->Show(rc, 3);
}

void CToolButtonDrag::HideOverlays()
{
    if (m_pFrame != nullptr)
        m_pFrame->hide();
    if (m_pMarker != nullptr)
        m_pMarker->hide();
}

void CToolButtonDrag::ShowMarker(COlvoToolBar* pBar, int nIndex)
{
    if (pBar == nullptr || nIndex < 0)
    {
        if (m_pMarker != nullptr)
            m_pMarker->hide();
        return;
    }
    CRect rc;
    int x = 0;
    const int nCount = pBar->GetCount();
    // An index equal to the button count means the end of the bar, marked at the right edge of the
    // last button. A bar without buttons is marked at its own left edge.
    if (nIndex < nCount)
    {
        rc = ButtonScreenRect(pBar, nIndex);
        x = rc.left;
    }
    else if (nCount > 0)
    {
        rc = ButtonScreenRect(pBar, nCount - 1);
        x = rc.right;
    }
    else
    {
        pBar->GetWindowRect(&rc);
        x = rc.left;
    }
    if (m_pMarker == nullptr)
        m_pMarker = std::make_unique<CInsertMarker>();
    // The cast holds because m_pMarker is only ever filled just above. The marker straddles the
    // gap: for x = 200 it starts at 197 and is 6 wide.
    static_cast<CInsertMarker*>(m_pMarker.get())
        ->ShowAt(QRect(x - kMarkerWidth / 2, rc.top, kMarkerWidth, std::max(1, static_cast<int>(rc.Height()))));
}

// Insertion indexes name gaps, and a button touches two of them: moving button 3 to gap 3 or gap 4
// leaves the order as it was. A command from the list has no place of its own, so it always counts
// as a change.
bool CToolButtonDrag::IsNoChange(COlvoToolBar* pBar, int nIndex) const
{
    return !m_bFromList && pBar == m_pSource && (nIndex == m_nSource || nIndex == m_nSource + 1);
}

void CToolButtonDrag::UpdateCursor(bool bCopy) const
{
    SetCursorResource(m_pTarget == nullptr ? kNoTargetCursor : bCopy ? kCopyCursor : kMoveCursor);
}

void CToolButtonDrag::BeginButton(COlvoToolBar* pBar, int nIndex, CPoint ptScreen, bool bCopy)
{
    m_bFromList = false;
    m_pSource = pBar;
    m_nSource = nIndex;
    // The source serves as the first target, so no marker appears until the pointer reaches a
    // different gap or bar.
    m_pTarget = pBar;
    m_nTarget = nIndex;
    m_ptPress = ptScreen;
    m_rcButton = ButtonScreenRect(pBar, nIndex);
    s_nCommand = pBar->GetItemID(nIndex);
    m_bDragging = true;
    ShowFrame(m_rcButton);
    UpdateCursor(bCopy);
}

void CToolButtonDrag::BeginCommand(UINT nCommand)
{
    m_bFromList = true;
    m_pSource = nullptr;
    m_nSource = -1;
    m_pTarget = nullptr;
    m_nTarget = -1;
    s_nCommand = nCommand;
    m_bDragging = true;
    SetCursorResource(kNoTargetCursor);
}

void CToolButtonDrag::Move(CPoint ptScreen, bool bCopy)
{
    if (!m_bDragging)
        return;
    // A dialog lying over a toolbar wins: a point on it has no target, even with a bar underneath.
    COlvoToolBar* pBar = IsOverDialog(ptScreen) ? nullptr : COlvoToolBar::FindToolBarAt(ptScreen);
    // A copy passes no source bar, so a box already on its own bar counts as a second one and is
    // refused; a move within that bar is allowed.
    if (pBar != nullptr && !CanTake(pBar, s_nCommand, bCopy ? nullptr : m_pSource))
        pBar = nullptr;
    const int nIndex = pBar != nullptr ? InsertionIndex(pBar, ptScreen) : -1;
    // The marker is touched only when the gap changes, not on every mouse move.
    if (pBar != m_pTarget || nIndex != m_nTarget)
    {
        if (pBar == nullptr || IsNoChange(pBar, nIndex))
            ShowMarker(nullptr, -1);
        else
            ShowMarker(pBar, nIndex);
    }
    m_pTarget = pBar;
    m_nTarget = nIndex;
    UpdateCursor(bCopy);
}

bool CToolButtonDrag::Drop(CPoint ptScreen, bool bCopy)
{
    if (!m_bDragging)
        return false;
    // Brings the target up to date with the release point and the final copy state, which may
    // differ from the last mouse move.
    Move(ptScreen, bCopy);
    m_bDragging = false;
    HideOverlays();
    COlvoToolBar* pTarget = m_pTarget;
    int nIndex = m_nTarget;
    if (m_bFromList)
    {
        if (pTarget == nullptr)
            return false;
        const bool bPlaceholder = HoldsOnlyPlaceholder(pTarget);
        if (bPlaceholder)
        {
            // The placeholder has to go first so that the new item becomes the bar's only button;
            // if the insertion fails, it is put back below.
            pTarget->DeleteButton(0);
            nIndex = 0;
        }
        const bool bInserted = m_pHost->InsertToolBarItem(pTarget, nIndex, s_nCommand, 0) != FALSE;
        if (!bInserted && pTarget->GetCount() == 0)
            AddPlaceholder(pTarget);
        m_pHost->ApplyActiveZoomMode();
        // The dialogs keep a floating bar's own window from running commands.
        if (pTarget->IsFloating())
            pTarget->EnableWindow(FALSE);
        CommitLayout(pTarget);
        return bInserted;
    }
    COlvoToolBar* pSource = m_pSource;
    // The bar may have gone or lost buttons since the drag began, so the stored index is checked
    // again before it is used.
    if (!IsLive(pSource) || m_nSource < 0 || m_nSource >= pSource->GetCount())
        return false;
    if (pTarget != nullptr && IsNoChange(pTarget, nIndex))
        return false;
    const UINT nCommand = s_nCommand;
    bool bChanged = false;
    if (pTarget == nullptr)
    {
        // Released away from any bar, a move removes the button, while a copy does nothing.
        if (bCopy)
            return false;
        pSource->DeleteButton(m_nSource);
        bChanged = true;
    }
    else if (pTarget == pSource && !bCopy)
    {
        // Within one bar the button leaves first: a box cannot stand twice.
        pSource->DeleteButton(m_nSource);
        // Removing the button shifts the later gaps down by one: from index 2 to gap 5, the
        // insertion goes to index 4.
        if (nIndex > m_nSource)
            --nIndex;
        // If the host refuses the new place, the button is put back at its old index.
        if (!m_pHost->InsertToolBarItem(pSource, nIndex, nCommand, 0))
            m_pHost->InsertToolBarItem(pSource, m_nSource, nCommand, 0);
        bChanged = true;
    }
    else
    {
        // Reached for another bar, or for a copy within the same one. Here the insertion comes
        // before the removal, so a refusal costs the source nothing.
        if (HoldsOnlyPlaceholder(pTarget))
        {
            pTarget->DeleteButton(0);
            nIndex = 0;
        }
        if (!m_pHost->InsertToolBarItem(pTarget, nIndex, nCommand, 0))
        {
            if (pTarget->GetCount() == 0)
                AddPlaceholder(pTarget);
            CommitLayout(pTarget);
            return false; // the source stays where it was
        }
        bChanged = true;
        if (!bCopy)
            pSource->DeleteButton(m_nSource + (pTarget == pSource && m_nSource >= nIndex ? 1 : 0));
        CommitLayout(pTarget);
    }
    if (pSource->GetCount() == 0)
        AddPlaceholder(pSource);
    CommitLayout(pSource);
    return bChanged;
}

// Ends either gesture without applying it: buttons stay in place and a combo keeps its width,
// since both are changed only on a drop.
void CToolButtonDrag::Cancel()
{
    m_bDragging = false;
    HideOverlays();
    for (COlvoToolBar* pBar : {m_pSource, m_pTarget})
    {
        if (IsLive(pBar))
            pBar->Invalidate();
    }
    m_pComboBar = nullptr;
}

void CToolButtonDrag::BeginComboResize(COlvoToolBar* pBar, int nIndex, CPoint ptScreen)
{
    // Without a combo window no resize starts, and IsResizingCombo stays false.
    CWnd* pCombo = pBar->GetDlgItem(static_cast<int>(pBar->GetItemID(nIndex)));
    if (pCombo == nullptr)
        return;
    m_pComboBar = pBar;
    m_nCombo = nIndex;
    m_ptPress = ptScreen;
    pCombo->GetWindowRect(&m_rcCombo);
    m_rcComboFrame = m_rcCombo;
    ShowFrame(m_rcComboFrame);
}

void CToolButtonDrag::MoveComboResize(CPoint ptScreen)
{
    if (m_pComboBar == nullptr)
        return;
    // Measured from the press point and the starting width, not from the previous move, so
    // clamping never builds up an error. A combo 120 wide pressed at x = 300 becomes 160 at x =
    // 340, and at x = 800 the 620 is cut to 512.
    const int cx = ClampComboWidth(m_rcCombo.Width() + ptScreen.x - m_ptPress.x);
    m_rcComboFrame = m_rcCombo;
    m_rcComboFrame.right = m_rcComboFrame.left + cx;
    ShowFrame(m_rcComboFrame);
}

bool CToolButtonDrag::DropComboResize(CPoint ptScreen)
{
    if (m_pComboBar == nullptr)
        return false;
    MoveComboResize(ptScreen);
    HideOverlays();
    COlvoToolBar* pBar = m_pComboBar;
    // Cleared before the checks below, so the resize is over even when one of them fails.
    m_pComboBar = nullptr;
    m_bComboResize = false;
    if (!IsLive(pBar) || m_nCombo >= pBar->GetCount())
        return false;
    CWnd* pCombo = pBar->GetDlgItem(static_cast<int>(pBar->GetItemID(m_nCombo)));
    if (pCombo == nullptr)
        return false;
    CRect rc;
    pCombo->GetWindowRect(&rc);
    // Only the width comes from the dragged frame; the height is the window's current one, and
    // SWP_NOMOVE makes the zero position irrelevant.
    pCombo->SetWindowPos(nullptr, 0, 0, m_rcComboFrame.Width(), rc.Height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CommitLayout(pBar);
    return true;
}
