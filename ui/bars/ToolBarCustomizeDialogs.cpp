/*
 * Runs the dialogs that show, hide, name, add, delete, reset and fill the toolbars. While
 * CToolBarConfigDialog is open, an event filter on the application holds back the input of the
 * program's other windows and turns presses on toolbar buttons into drags. This dialog and
 * CCommandListDialog each own a drag object: they take the mouse capture, feed it moves in screen
 * coordinates, drop on release and cancel when the capture is lost. Rows of the toolbar lists are
 * paired with the toolbar arrays by index, so both must keep the same order.
 */
#include "ui/bars/ToolBarCustomizeDialogs.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Cursor.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Keys.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinApp.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ToolBarDialogs.h"
#include "resources/Tamble/Tamble.h"
#include "ui/bars/OlvoToolBar.h"
#include "ui/bars/ToolBarCommandTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace
{

constexpr UINT IDS_USER_TOOLBAR_NAME = 40362;
constexpr UINT IDS_DELETE_TOOLBAR = 40363;

// A null pointer and an object whose window is gone both count as not live; an entry's bar is
// tested with this before its window is shown, enabled or sized.
bool IsLiveCustomizeWnd(const CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr;
}

CString Formatted(UINT nFormatID, const char* pszArg)
{
    CString strFormat;
    strFormat.LoadString(nFormatID);
    CString str;
    // The loaded string is itself the format, so the resource has to hold one string placeholder
    // that fits pszArg.
    str.Format(strFormat.GetString(), pszArg);
    return str;
}

CString TitleOf(COlvoToolBar* pBar)
{
    CString str;
    if (IsLiveCustomizeWnd(pBar))
        pBar->GetWindowText(str);
    return str;
}

void PrepareCheckList(CCheckListCtrl& list, CImageList& states)
{
    list.SetStateImageList(&states);
    CRect rc;
    list.GetClientRect(&rc);
    // Room for the vertical scroll bar, so no horizontal one is needed.
    list.InsertColumn(0, "", LVCFMT_LEFT,
                      std::max(40, static_cast<int>(rc.Width()) - GetSystemMetrics(SM_CXVSCROLL) - 4));
}

void FillCheckList(CCheckListCtrl& list, const std::vector<CToolBarEntry>& bars)
{
    list.DeleteAllItems();
    for (const CToolBarEntry& entry : bars)
    {
        // An entry without a live bar still gets a row, untitled and unchecked, because later code
        // pairs row i with entry i.
        const int n = list.InsertItem(list.GetItemCount(), TitleOf(entry.pBar));
        list.SetCheck(n, IsLiveCustomizeWnd(entry.pBar) && entry.pBar->IsVisible());
    }
}

// Bars without a window or a docking frame are passed over, so callers need not test for them.
void RecalcDockingFrame(COlvoToolBar* pBar)
{
    if (!IsLiveCustomizeWnd(pBar))
        return;
    if (CFrameWnd* pFrame = pBar->GetDockingFrame())
        pFrame->RecalcLayout();
}

bool IsInDialog(QWidget* pWidget)
{
    // The walk goes up through the parents, so a control deep inside a dialog, or a child window
    // owned by one, counts as the dialog's.
    for (; pWidget != nullptr; pWidget = pWidget->parentWidget())
    {
        // FromWidget may find no CWnd for a plain Qt widget; dynamic_cast of a null pointer gives
        // null, and the walk goes on.
        if (dynamic_cast<CDialog*>(CWnd::FromWidget(pWidget)) != nullptr)
            return true;
        if (pWidget->isWindow() && pWidget->windowType() == Qt::Popup)
            return true; // a combo's list, a menu: not the frame's
    }
    return false;
}

// A widget counts as the program's as soon as it or one of its ancestors has a CWnd. Widgets
// without one, up to the top, are left alone by the event filter.
bool IsProgramWindow(QWidget* pWidget)
{
    for (; pWidget != nullptr; pWidget = pWidget->parentWidget())
    {
        if (CWnd::FromWidget(pWidget) != nullptr)
            return true;
    }
    return false;
}

// A thin bridge from Qt's event filter to the dialog. It does not own the dialog, so it must be
// off the application before the dialog is gone; OnDestroy sees to that.
class CCustomizeFilter : public QObject
{
public:
    explicit CCustomizeFilter(CToolBarConfigDialog* pDialog) : m_pDialog(pDialog) {}
    bool eventFilter(QObject* pObject, QEvent* pEvent) override { return m_pDialog->FilterEvent(pObject, pEvent); }

private:
    CToolBarConfigDialog* m_pDialog;
};

} // namespace

BOOL CreateCheckStateImages(CImageList& images)
{
    if (!images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0))
        return FALSE;
    // The order matters: list view state images count from one, so the unchecked mark is state 1,
    // the check mark 2 and the intermediate mark 3.
    for (UINT nID : {IDI_UNCHECK_MARK, IDI_CHECK_MARK, IDI_INTERMEDIATE_MARK})
        images.Add(OlvoLoadIcon(nID));
    return TRUE;
}

// ---------------------------------------------------------------- 621

BEGIN_COMMAND_MAP(CUserToolBarNameDialog, CDialog)
ON_CONTROL(EN_CHANGE, IDC_USER_TOOLBAR_NAME, &CUserToolBarNameDialog::OnNameChange),
    END_COMMAND_MAP()

        CUserToolBarNameDialog::CUserToolBarNameDialog(LPCSTR lpszName, CWnd* pParent)
    : CDialog(IDD_USER_TOOLBAR_NAME, pParent), m_strName(lpszName)
{
}

BOOL CUserToolBarNameDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_USER_TOOLBAR_NAME, m_strName);
    // Called by hand so that the OK button has the right state from the start, whether or not
    // setting the text sends EN_CHANGE.
    OnNameChange();
    return TRUE;
}

void CUserToolBarNameDialog::OnNameChange()
{
    CString str;
    GetDlgItemText(IDC_USER_TOOLBAR_NAME, str);
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(!str.IsEmpty());
}

void CUserToolBarNameDialog::OnOK()
{
    CString str;
    GetDlgItemText(IDC_USER_TOOLBAR_NAME, str);
    // Tested again, so an empty name is refused even when OnOK is reached by another way than the
    // button.
    if (str.IsEmpty())
        return;
    // The member changes only on acceptance; after a cancel it still holds the name the dialog was
    // given.
    m_strName = str;
    CDialog::OnOK();
}

// ---------------------------------------------------------------- 271

BEGIN_COMMAND_MAP(CToolBarSettingsDialog, CDialog)
ON_NOTIFY(NM_DBLCLK, IDC_TOOLBAR_SETTINGS_LIST, &CToolBarSettingsDialog::OnDblClkList),
    END_COMMAND_MAP()

        CToolBarSettingsDialog::CToolBarSettingsDialog(std::vector<CToolBarEntry> bars, CWnd* pParent)
    : CDialog(IDD_TOOLBAR_SETTINGS, pParent), m_bars(std::move(bars))
{
}

BOOL CToolBarSettingsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_TOOLBAR_SETTINGS_LIST, this);
    CreateCheckStateImages(m_states);
    // The state images have to be made before this call, which hands them to the list.
    PrepareCheckList(m_list, m_states);
    FillCheckList(m_list, m_bars);
    if (m_list.GetItemCount() > 0)
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return TRUE;
}

// A double click turns the check of the selected row over. Nothing happens to the toolbar itself
// until OnOK.
void CToolBarSettingsDialog::OnDblClkList(NMHDR*, LRESULT*)
{
    const int n = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (n >= 0)
        m_list.SetCheck(n, !m_list.GetCheck(n));
}

void CToolBarSettingsDialog::OnOK()
{
    // Row i stands for m_bars[i]; the loop ends at the shorter of the two, so no missing row is
    // asked for its check.
    for (size_t i = 0; i < m_bars.size() && static_cast<int>(i) < m_list.GetItemCount(); ++i)
    {
        COlvoToolBar* pBar = m_bars[i].pBar;
        if (IsLiveCustomizeWnd(pBar))
            pBar->ShowBar(m_list.GetCheck(static_cast<int>(i)));
    }
    // The layout is worked out once, after the bars have changed, not again for each bar.
    if (!m_bars.empty())
        RecalcDockingFrame(m_bars.front().pBar);
    CDialog::OnOK();
}

// ---------------------------------------------------------------- 623

void CCommandListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kItemHeight;
}

// Draws a row in layers: background, picture box with its optional arrow part, edge, text and last
// the focus frame, since each would be covered by a layer drawn after it.
void CCommandListBox::DrawItem(LPDRAWITEMSTRUCT pDraw)
{
    CDC* pDC = CDC::FromHandle(pDraw->hDC);
    CRect rc(pDraw->rcItem);
    // The frame leaves out the first 42 pixels, the column of the picture; the text starts two
    // pixels further in, at 44.
    CRect rcFocus(rc.left + 42, rc.top, rc.right, rc.bottom);
    // A pure focus change needs no repainting of the row: DrawFocusRect inverts pixels, so the
    // same call that shows the frame takes it away again.
    if (pDraw->itemAction == ODA_FOCUS)
    {
        pDC->DrawFocusRect(&rcFocus);
        return;
    }
    // An empty list box asks for its focus to be drawn with item -1, which has no command to look
    // up.
    if (pDraw->itemID == static_cast<UINT>(-1))
        return;
    const UINT nCommand = static_cast<UINT>(pDraw->itemData);
    COLORREF clrText = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF clrBack = GetSysColor(COLOR_BTNFACE);
    if (pDraw->itemState & ODS_DISABLED)
        clrText = GetSysColor(COLOR_GRAYTEXT);
    else if (pDraw->itemState & ODS_SELECTED)
    {
        clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        clrBack = GetSysColor(COLOR_HIGHLIGHT);
    }
    pDC->FillSolidRect(&rc, clrBack);
    bool bOwn = false;
    std::unique_ptr<CBitmap> pImage = LoadCommandListImage(nCommand, &bOwn);
    if (pImage != nullptr)
    {
        BITMAP bm{};
        pImage->GetBitmap(&bm);
        // Centres the picture: a row 22 high and an image 16 high give (22 - 16) / 2 = 3. An image
        // taller than the row gets 0, not a negative margin.
        const int nMargin = std::max(0, (static_cast<int>(rc.Height()) - bm.bmHeight) / 2);
        const bool bDropDown = std::find(std::begin(kToolBarDropDownCommands), std::end(kToolBarDropDownCommands),
                                         nCommand) != std::end(kToolBarDropDownCommands);
        // The same margin is used left and right: with a 16-pixel image and a margin of 3 the box
        // is 22 wide, or 33 with the 11 pixels of the arrow part.
        CRect rcBox(rc.left + 1, rc.top, rc.left + 1 + bm.bmWidth + 2 * nMargin + (bDropDown ? 11 : 0), rc.bottom);
        pDC->FillSolidRect(&rcBox, GetSysColor(COLOR_BTNFACE));
        CDC memDC;
        memDC.CreateCompatibleDC(pDC);
        CBitmap* pOld = memDC.SelectObject(pImage.get());
        pDC->BitBlt(rcBox.left + nMargin, rc.top + nMargin, bm.bmWidth, bm.bmHeight, &memDC, 0, 0, SRCCOPY);
        // The image must be out of the memory DC before pImage deletes it at the end of the block.
        memDC.SelectObject(pOld);
        if (bDropDown)
        {
            const int xDivider = rcBox.left + nMargin * 2 + bm.bmWidth;
            CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
            CPen* pOldPen = pDC->SelectObject(&pen);
            pDC->MoveTo(xDivider, rcBox.top + 2);
            pDC->LineTo(xDivider, rcBox.bottom - 2);
            pDC->SelectObject(pOldPen);
            // The small arrow: three rows, five pixels wide at the top.
            const int xArrow = xDivider + 3;
            const int yArrow = rc.top + rc.Height() / 2 - 1;
            // The rows are 5, 3 and 1 pixels wide for i = 0, 1, 2, each starting one pixel further
            // right, which makes a triangle pointing down.
            for (int i = 0; i < 3; ++i)
                pDC->FillSolidRect(xArrow + i, yArrow + i, 5 - 2 * i, 1, GetSysColor(COLOR_BTNTEXT));
        }
        if (!bOwn)
            pDC->DrawEdge(&rcBox, EDGE_RAISED, BF_RECT);
    }
    const CString strText = GetCommandText(nCommand);
    CRect rcText(rc.left + 44, rc.top, rc.right, rc.bottom);
    // Without this the text would paint its own background colour over the selection colour.
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(clrText);
    pDC->DrawText(strText, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    if (pDraw->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rcFocus);
}

// With a dialog set, the press goes to it and not to the base class, because the dialog has to
// hold the capture for the drag.
void CSeparatorImage::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pDialog != nullptr)
    {
        m_pDialog->BeginSeparatorDrag();
        return;
    }
    CStatic::OnLButtonDown(nFlags, point);
}

BEGIN_COMMAND_MAP(CCommandListDialog, CDialog)
ON_CONTROL(LBN_SELCHANGE, IDC_COMMAND_CATEGORIES, &CCommandListDialog::OnCategoryChange),
    ON_CONTROL(LBN_SELCHANGE, IDC_COMMAND_LIST, &CCommandListDialog::OnCommandChange),
    END_COMMAND_MAP()

        CCommandListDialog::CCommandListDialog(IToolBarCustomizeHost* pHost, CWnd* pParent)
    : CDialog(IDD_COMMAND_LIST, pParent), m_pHost(pHost), m_drag(pHost)
{
}

CCommandListDialog::~CCommandListDialog() = default;

BOOL CCommandListDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_categories.SubclassDlgItem(IDC_COMMAND_CATEGORIES, this);
    m_commands.SubclassDlgItem(IDC_COMMAND_LIST, this);
    // The list box exists before it is subclassed, so a measure request sent at its creation would
    // not have reached MeasureItem; the height is set directly.
    m_commands.SetItemHeight(0, CCommandListBox::kItemHeight);
    // Set before subclassing, so that a press finds the dialog from the first message on.
    m_separator.m_pDialog = this;
    m_separator.SubclassDlgItem(IDC_COMMAND_SEPARATOR, this);
    if (m_bmpSeparator.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(IDB_COMMAND_SEPARATOR))))
        m_separator.SetBitmap(m_bmpSeparator);
    for (const CToolBarCommandCategory& category : GetToolBarCommandCategories())
    {
        CString strName;
        strName.LoadString(category.nNameID);
        m_categories.AddString(strName);
    }
    SelectCategory(0);
    return TRUE;
}

void CCommandListDialog::SelectCategory(int nIndex)
{
    const auto categories = GetToolBarCommandCategories();
    // Also catches the -1 that GetCurSel gives when no category is selected.
    if (nIndex < 0 || nIndex >= static_cast<int>(categories.size()))
        return;
    m_categories.SetCurSel(nIndex);
    m_commands.ResetContent();
    for (UINT nCommand : categories[static_cast<size_t>(nIndex)].commands)
    {
        const int n = m_commands.AddString(GetCommandText(nCommand));
        // The id travels with the row as item data; DrawItem and OnCommandChange read it back from
        // there and do not depend on the row's text.
        m_commands.SetItemData(n, nCommand);
    }
    m_commands.SetCurSel(0);
    // SetCurSel sends no LBN_SELCHANGE, so the first command's description is set by hand, and no
    // drag is started. front() needs a category with at least one command, which holds for each
    // one in the table.
    SetDlgItemText(IDC_COMMAND_DESCRIPTION,
                   GetCommandDescription(categories[static_cast<size_t>(nIndex)].commands.front()));
}

void CCommandListDialog::OnCategoryChange()
{
    SelectCategory(m_categories.GetCurSel());
}

void CCommandListDialog::OnCommandChange()
{
    const int n = m_commands.GetCurSel();
    if (n < 0)
        return;
    const UINT nCommand = static_cast<UINT>(m_commands.GetItemData(n));
    SetDlgItemText(IDC_COMMAND_DESCRIPTION, GetCommandDescription(nCommand));
    // Choosing a row also readies a drag of its command. The dialog takes the capture so that it
    // gets the moves and the release even over a toolbar in another window.
    m_drag.BeginCommand(nCommand);
    SetCapture();
}

void CCommandListDialog::BeginSeparatorDrag()
{
    // Command 0 stands for a separator in the drag; command ids of the table are not 0.
    m_drag.BeginCommand(0);
    SetCapture();
}

void CCommandListDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    // Moves count for the drag only while one is under way and this dialog holds the capture;
    // others are ordinary moves.
    if (!m_drag.IsDragging() || CWnd::GetCapture() != this)
    {
        CDialog::OnMouseMove(nFlags, point);
        return;
    }
    // The target toolbars lie in other windows, so the drag works in screen coordinates.
    ClientToScreen(&point);
    m_drag.Move(point, false);
}

void CCommandListDialog::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_drag.IsDragging() || CWnd::GetCapture() != this)
    {
        CDialog::OnLButtonUp(nFlags, point);
        return;
    }
    ClientToScreen(&point);
    // The drop must come before the release: losing the capture calls OnCaptureChanged, which
    // cancels the drag.
    m_drag.Drop(point, false);
    ReleaseCapture();
}

void CCommandListDialog::OnCaptureChanged(CWnd* pWnd)
{
    // Reached by the release after a drop as well as when another window takes the capture, so no
    // drag and no drag cursor is left over.
    m_drag.Cancel();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    CDialog::OnCaptureChanged(pWnd);
}

// ---------------------------------------------------------------- 620

BEGIN_COMMAND_MAP(CToolBarConfigDialog, CDialog)
ON_BN_CLICKED(IDC_CONFIG_ADD, &CToolBarConfigDialog::OnAdd),
    ON_BN_CLICKED(IDC_CONFIG_CHANGE, &CToolBarConfigDialog::OnChange),
    ON_BN_CLICKED(IDC_CONFIG_DELETE, &CToolBarConfigDialog::OnDelete),
    ON_BN_CLICKED(IDC_CONFIG_RESET, &CToolBarConfigDialog::OnReset),
    ON_BN_CLICKED(IDC_CONFIG_LARGE, &CToolBarConfigDialog::OnLarge),
    ON_BN_CLICKED(IDC_CONFIG_COMMANDS, &CToolBarConfigDialog::OnCommands),
    END_COMMAND_MAP()

        CToolBarConfigDialog::CToolBarConfigDialog(IToolBarCustomizeHost* pHost, CWnd* pParent)
    : CDialog(IDD_TOOLBAR_CONFIG, pParent), m_pHost(pHost), m_drag(pHost)
{
}

CToolBarConfigDialog::~CToolBarConfigDialog() = default;

// The pointers lead into the host's own vectors and go stale once a toolbar is added or erased
// there, so the result should be used at once and not kept.
std::vector<CToolBarEntry*> CToolBarConfigDialog::AllBars()
{
    std::vector<CToolBarEntry*> bars;
    for (CToolBarEntry& entry : m_pHost->GetAllSystemToolBarArray())
        bars.push_back(&entry);
    for (std::vector<CToolBarEntry>* pList : m_pHost->GetAllUserToolBarArrays())
        for (CToolBarEntry& entry : *pList)
            bars.push_back(&entry);
    return bars;
}

void CToolBarConfigDialog::EnableBars(bool bEnable)
{
    for (CToolBarEntry* pEntry : AllBars())
    {
        COlvoToolBar* pBar = pEntry->pBar;
        if (!IsLiveCustomizeWnd(pBar))
            continue;
        // Disabling touches floating bars only, while enabling goes to each live bar; so nothing
        // has to remember which bars were disabled.
        if (!bEnable && pBar->IsFloating())
        {
            // Its buttons run nothing; its frame still takes the presses.
            pBar->EnableWindow(FALSE);
            if (CFrameWnd* pFrame = pBar->GetDockingFrame())
                pFrame->EnableWindow(TRUE);
        }
        else if (bEnable)
            pBar->EnableWindow(TRUE);
    }
}

BOOL CToolBarConfigDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    HCURSOR hOld = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The frame stays open to the drags; the dialog's hooks keep its
    // commands from running instead.
    GetWidget()->setWindowModality(Qt::NonModal);
    m_systemList.SubclassDlgItem(IDC_CONFIG_SYSTEM_LIST, this);
    m_userList.SubclassDlgItem(IDC_CONFIG_USER_LIST, this);
    CreateCheckStateImages(m_states);
    // Silences OnNotify. Checks are set row by row, and a notice from a half-filled list could
    // make SyncVisibility hide bars whose rows are not set yet.
    m_bFilling = true;
    PrepareCheckList(m_systemList, m_states);
    PrepareCheckList(m_userList, m_states);
    FillCheckList(m_systemList, m_pHost->GetToolBarArray());
    FillUserList();
    m_bFilling = false;
    EnableBars(false);
    CheckDlgButton(IDC_CONFIG_LARGE, GetProgramSettings().SystemConfig.ExpandToolButton ? BST_CHECKED : BST_UNCHECKED);
    // Without a user array there is nowhere to add a bar; Change and Delete stay off by
    // themselves, as the empty list has no selection.
    if (m_pHost->GetUserToolBarArray() == nullptr)
        GetDlgItem(IDC_CONFIG_ADD)->EnableWindow(FALSE);
    UpdateButtons();
    m_pFilter = std::make_unique<CCustomizeFilter>(this);
    // A filter on the application object sees events before the widgets they are meant for, so the
    // frame's input can be held back without changing the frame.
    QApplication::instance()->installEventFilter(m_pFilter.get());
    SetCursor(hOld);
    return TRUE;
}

void CToolBarConfigDialog::FillUserList()
{
    m_bFilling = true;
    if (std::vector<CToolBarEntry>* pUser = m_pHost->GetUserToolBarArray())
        FillCheckList(m_userList, *pUser);
    else
        m_userList.DeleteAllItems();
    // The flag is false on return whatever it was before, so in OnInitDialog this has to be the
    // last of the fills.
    m_bFilling = false;
}

int CToolBarConfigDialog::SelectedSystem() const
{
    // -1 means no selection, and also a list that has not been subclassed yet.
    return m_systemList.GetSafeHwnd() != nullptr ? m_systemList.GetNextItem(-1, LVNI_SELECTED) : -1;
}

int CToolBarConfigDialog::SelectedUser() const
{
    return m_userList.GetSafeHwnd() != nullptr ? m_userList.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CToolBarConfigDialog::UpdateButtons()
{
    const bool bSystem = SelectedSystem() >= 0;
    const bool bUser = SelectedUser() >= 0;
    GetDlgItem(IDC_CONFIG_RESET)->EnableWindow(bSystem);
    GetDlgItem(IDC_CONFIG_CHANGE)->EnableWindow(bUser);
    GetDlgItem(IDC_CONFIG_DELETE)->EnableWindow(bUser);
}

void CToolBarConfigDialog::SyncVisibility()
{
    auto sync = [](CCheckListCtrl& list, std::vector<CToolBarEntry>& bars) {
        for (size_t i = 0; i < bars.size() && static_cast<int>(i) < list.GetItemCount(); ++i)
        {
            COlvoToolBar* pBar = bars[i].pBar;
            const BOOL bCheck = list.GetCheck(static_cast<int>(i));
            // Only rows that differ from their bar lead to a change, so a second call for the same
            // click does nothing. Both sides are compared with FALSE because any non-zero BOOL
            // means true.
            if (!IsLiveCustomizeWnd(pBar) || (pBar->IsVisible() != FALSE) == (bCheck != FALSE))
                continue;
            pBar->ShowBar(bCheck);
            RecalcDockingFrame(pBar);
        }
    };
    sync(m_systemList, m_pHost->GetToolBarArray());
    if (std::vector<CToolBarEntry>* pUser = m_pHost->GetUserToolBarArray())
        sync(m_userList, *pUser);
}

BOOL CToolBarConfigDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader != nullptr && !m_bFilling &&
        (pHeader->idFrom == IDC_CONFIG_SYSTEM_LIST || pHeader->idFrom == IDC_CONFIG_USER_LIST))
    {
        CCheckListCtrl& other = pHeader->idFrom == IDC_CONFIG_SYSTEM_LIST ? m_userList : m_systemList;
        if (pHeader->code == LVN_ITEMCHANGED)
        {
            const auto* pChange = reinterpret_cast<const NMLISTVIEW*>(lParam);
            if ((pChange->uNewState & LVIS_SELECTED) && !(pChange->uOldState & LVIS_SELECTED))
            {
                // Clearing the other list's selection sends notices back to this method; the flag
                // keeps them from clearing this list in turn.
                m_bFilling = true;
                for (int i = other.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = other.GetNextItem(i, LVNI_SELECTED))
                    other.SetItemState(i, 0, LVIS_SELECTED);
                m_bFilling = false;
            }
            // The check is kept in the state image bits: going from state 1 to state 2 gives
            // 0x1000 ^ 0x2000 = 0x3000, which lies in the mask. Changes before the dialog is
            // visible belong to its setup.
            if (((pChange->uNewState ^ pChange->uOldState) & LVIS_STATEIMAGEMASK) && IsWindowVisible())
                SyncVisibility();
            // Comes after the other list was cleared, so the buttons follow the final selection.
            UpdateButtons();
        }
        else if (pHeader->code == CLN_CHECKCHANGED)
            SyncVisibility();
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CToolBarConfigDialog::OnAdd()
{
    std::vector<CToolBarEntry>* pUser = m_pHost->GetUserToolBarArray();
    if (pUser == nullptr)
        return;
    const int n = m_pHost->GetNextUserToolBarNumber();
    CString strFormat;
    strFormat.LoadString(IDS_USER_TOOLBAR_NAME);
    CString strName;
    strName.Format(strFormat.GetString(), n);
    CUserToolBarNameDialog dlg(strName, this);
    if (dlg.DoModal() != IDOK)
        return;
    COlvoToolBar* pBar = m_pHost->CreateUserToolBar(dlg.m_strName, FALSE);
    if (pBar == nullptr)
        return;
    // The number moves on only when the bar exists, so a cancelled dialog or a failed creation
    // uses none up.
    m_pHost->SetNextUserToolBarNumber(n + 1);
    // A bar made while the dialog is open gets the same treatment EnableBars gave the floating
    // ones at the start.
    if (pBar->IsFloating())
        pBar->EnableWindow(FALSE);
    m_bFilling = true;
    // The row goes to the end of the list, which fits the host's array as long as the new entry is
    // appended there.
    const int nItem = m_userList.InsertItem(m_userList.GetItemCount(), dlg.m_strName);
    m_userList.SetCheck(nItem, TRUE);
    m_bFilling = false;
}

void CToolBarConfigDialog::OnChange()
{
    std::vector<CToolBarEntry>* pUser = m_pHost->GetUserToolBarArray();
    const int n = SelectedUser();
    if (pUser == nullptr || n < 0 || n >= static_cast<int>(pUser->size()))
        return;
    COlvoToolBar* pBar = (*pUser)[static_cast<size_t>(n)].pBar;
    CUserToolBarNameDialog dlg(TitleOf(pBar), this);
    if (dlg.DoModal() != IDOK)
        return;
    pBar->SetWindowText(dlg.m_strName);
    // A floating bar stands in a frame with a title of its own, which has to be renamed along with
    // the bar.
    if (pBar->IsFloating())
    {
        if (CFrameWnd* pFrame = pBar->GetDockingFrame())
            pFrame->SetWindowText(dlg.m_strName);
    }
    m_userList.SetItemText(n, 0, dlg.m_strName);
}

void CToolBarConfigDialog::OnDelete()
{
    std::vector<CToolBarEntry>* pUser = m_pHost->GetUserToolBarArray();
    const int n = SelectedUser();
    if (pUser == nullptr || n < 0 || n >= static_cast<int>(pUser->size()))
        return;
    COlvoToolBar* pBar = (*pUser)[static_cast<size_t>(n)].pBar;
    const CString strQuestion = Formatted(IDS_DELETE_TOOLBAR, TitleOf(pBar));
    // No is the default button, so pressing Enter at once deletes nothing.
    if (AfxMessageBox(strQuestion, MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION) == IDNO)
        return;
    // The bars that stay take the array's lowest ids in order: the ids of
    // the other situation's bars are never taken.
    std::vector<UINT> ids;
    // The ids are gathered before the erase, the deleted bar's included. With 101, 102 and 103,
    // deleting the first bar leaves the other two with 101 and 102, and 103 becomes free.
    for (const CToolBarEntry& entry : *pUser)
        ids.push_back(entry.nID);
    std::sort(ids.begin(), ids.end());
    // The entry leaves the array before the window is destroyed, so code that runs during the
    // destruction does not find the dying bar there.
    pUser->erase(pUser->begin() + n);
    if (IsLiveCustomizeWnd(pBar))
        pBar->DestroyWindow();
    delete pBar;
    for (size_t i = 0; i < pUser->size(); ++i)
    {
        CToolBarEntry& entry = (*pUser)[i];
        // ids holds one more element than there are bars left, so ids[i] exists for each. The
        // entry and the window must both carry the new id.
        entry.nID = ids[i];
        if (IsLiveCustomizeWnd(entry.pBar))
            entry.pBar->SetDlgCtrlID(static_cast<int>(ids[i]));
    }
    // Filled anew so that the row numbers match the array again after the erase.
    FillUserList();
    UpdateButtons();
    if (CFrameWnd* pFrame = m_pHost->GetHostFrame())
        pFrame->RecalcLayout();
}

void CToolBarConfigDialog::OnReset()
{
    const int n = SelectedSystem();
    if (n >= 0)
        m_pHost->ResetToolBar(n);
}

void CToolBarConfigDialog::OnLarge()
{
    // A reference to the setting itself: flipping it changes the program's setting at once, with
    // no step to take it back when the dialog closes.
    BOOL& bLarge = GetProgramSettings().SystemConfig.ExpandToolButton;
    bLarge = !bLarge;
    // The setting is one for the program, so it goes to all the host's toolbars, not only to those
    // in the two lists.
    for (CToolBarEntry* pEntry : AllBars())
    {
        if (!IsLiveCustomizeWnd(pEntry->pBar))
            continue;
        pEntry->pBar->SetLargeButtons(bLarge);
        RecalcDockingFrame(pEntry->pBar);
    }
    if (CFrameWnd* pFrame = m_pHost->GetHostFrame())
        pFrame->RecalcLayout();
    CheckDlgButton(IDC_CONFIG_LARGE, bLarge ? BST_CHECKED : BST_UNCHECKED);
}

void CToolBarConfigDialog::OnCommands()
{
    CCommandListDialog dlg(m_pHost, this);
    // Lets FilterKey find the command list's drag while that dialog is open. It is cleared after
    // DoModal because dlg lives only in this function.
    m_pCommands = &dlg;
    dlg.DoModal();
    m_pCommands = nullptr;
}

void CToolBarConfigDialog::OnDestroy()
{
    if (m_pFilter != nullptr)
    {
        // Taken off first, so that no event is sent into the dialog while it is being taken down.
        QApplication::instance()->removeEventFilter(m_pFilter.get());
        m_pFilter.reset();
    }
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    // Called outright as well, since the capture may belong to another window by now and the
    // release above is then skipped.
    m_drag.Cancel();
    EnableBars(true);
    if (CFrameWnd* pFrame = m_pHost->GetHostFrame())
        pFrame->RecalcLayout();
    CDialog::OnDestroy();
}

void CToolBarConfigDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    if (CWnd::GetCapture() != this)
    {
        CDialog::OnMouseMove(nFlags, point);
        return;
    }
    ClientToScreen(&point);
    // One capture serves two kinds of drag, moving a button and sizing a combo box; the drag
    // object knows which one was begun at the press.
    if (m_drag.IsResizingCombo())
        m_drag.MoveComboResize(point);
    else
        m_drag.Move(point, (nFlags & MK_CONTROL) != 0);
}

void CToolBarConfigDialog::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (CWnd::GetCapture() != this)
    {
        CDialog::OnLButtonUp(nFlags, point);
        return;
    }
    ClientToScreen(&point);
    if (m_drag.IsResizingCombo())
        m_drag.DropComboResize(point);
    else
        m_drag.Drop(point, (nFlags & MK_CONTROL) != 0);
    // Last for the same reason as in the command list: OnCaptureChanged would cancel a drag that
    // has not been dropped yet.
    ReleaseCapture();
}

void CToolBarConfigDialog::OnCaptureChanged(CWnd* pWnd)
{
    m_drag.Cancel();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    CDialog::OnCaptureChanged(pWnd);
}

bool CToolBarConfigDialog::FilterEvent(QObject* pObject, QEvent* pEvent)
{
    // The application filter also gets events of objects that are no widgets, so the cast below
    // needs this test. False lets an event go on, true swallows it.
    if (!pObject->isWidgetType() || m_hWnd == nullptr)
        return false;
    auto* pWidget = static_cast<QWidget*>(pObject);
    switch (pEvent->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return FilterMouse(pWidget, static_cast<QMouseEvent*>(pEvent));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return FilterKey(pWidget, static_cast<QKeyEvent*>(pEvent));
    case QEvent::Close:
        // The owner cannot be closed under its open dialog.
        if (!IsInDialog(pWidget) && IsProgramWindow(pWidget) && pWidget->isWindow())
        {
            pEvent->ignore();
            return true;
        }
        return false;
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        // The frame is the dialog's owner: it takes no input meanwhile.
        return !IsInDialog(pWidget) && IsProgramWindow(pWidget);
    default:
        return false;
    }
}

bool CToolBarConfigDialog::FilterMouse(QWidget* pWidget, QMouseEvent* pEvent)
{
    if (IsInDialog(pWidget) || !IsProgramWindow(pWidget))
        return false;
    if (CWnd::GetCapture() != nullptr)
        return false; // the capturing window has it
    const QPoint global = pEvent->globalPosition().toPoint();
    const CPoint pt(global.x(), global.y());
    if (pEvent->type() == QEvent::MouseMove)
    {
        COlvoToolBar* pBar = COlvoToolBar::FindToolBarAt(pt);
        if (pBar != nullptr && CToolButtonDrag::FindComboEdgeAt(pBar, pt) >= 0)
        {
            // Each move notes whether the pointer is on a combo box's edge; the next press reads
            // this note.
            m_drag.m_bComboResize = true;
            if (HCURSOR hCursor = ProgramResources().LoadCursor(MAKEINTRESOURCE(CToolButtonDrag::kComboSizeCursor)))
                SetCursor(hCursor);
            return true;
        }
        m_drag.m_bComboResize = false;
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return true;
    }
    if (pEvent->type() == QEvent::MouseButtonPress && pEvent->button() == Qt::LeftButton)
    {
        COlvoToolBar* pBar = COlvoToolBar::FindToolBarAt(pt);
        if (pBar != nullptr && m_drag.m_bComboResize)
        {
            // The edge is looked up again at the point of the press. When none is found there, the
            // press is still tried as one on a button.
            const int nCombo = CToolButtonDrag::FindComboEdgeAt(pBar, pt);
            if (nCombo >= 0)
            {
                m_drag.BeginComboResize(pBar, nCombo, pt);
                SetCapture();
                return true;
            }
        }
        const int nIndex = pBar != nullptr ? CToolButtonDrag::FindButtonAt(pBar, pt) : -1;
        if (nIndex >= 0)
        {
            // The Ctrl state at the press is passed along; later moves and the drop pass it
            // afresh. A press beside the buttons begins no drag but is swallowed all the same.
            m_drag.BeginButton(pBar, nIndex, pt, (pEvent->modifiers() & Qt::ControlModifier) != 0);
            SetCapture();
        }
    }
    // Nothing of the frame runs while the dialog is open.
    return true;
}

bool CToolBarConfigDialog::FilterKey(QWidget* pWidget, QKeyEvent* pEvent)
{
    CWnd* pCapture = CWnd::GetCapture();
    if (pCapture == this || pCapture == m_pCommands)
    {
        if (pEvent->key() == Qt::Key_Control)
        {
            const bool bDown = pEvent->type() == QEvent::KeyPress;
            CToolButtonDrag& drag = pCapture == this ? m_drag : m_pCommands->GetDrag();
            if (drag.IsDragging() && drag.GetTarget() != nullptr)
                drag.UpdateCursor(bDown);
            return true;
        }
        if (pEvent->key() == Qt::Key_Escape && pEvent->type() == QEvent::KeyPress)
        {
            ReleaseCapture();
            return true;
        }
    }
    // Keys meant for the program's windows outside a dialog stop here; those for a dialog's
    // controls go on.
    return !IsInDialog(pWidget) && IsProgramWindow(pWidget);
}
