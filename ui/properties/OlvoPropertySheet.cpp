/*
 * Lays out a tabbed dialog with its buttons at the right and reopens it on the page last used. On
 * opening, the caption is looked up in a process-wide table and its slot number is kept in
 * m_nSheetSlot; a title stored in that slot selects the page. OK and Cancel write the active tab's
 * title back to the same slot. Pages are remembered by title, not index, so the choice survives a
 * different page order.
 */
#include "ui/properties/OlvoPropertySheet.h"

#include "foundation/files/PlatformVersion.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/TabCtrl.h"
#include "framework/win/WinApp.h"

#include <QTabWidget>
#include <QWidget>

#include <array>
#include <memory>

IMPLEMENT_DYNAMIC(COlvoPropertySheet, CPropertySheet)

namespace
{

// The captions seen so far and, per caption, the tab title that was active
// when a sheet of it last closed. Entries are never removed before exit.
struct SheetPageMemory
{
    std::array<std::unique_ptr<CString>, COlvoPropertySheet::SheetSlotCount> captions;
    std::array<std::unique_ptr<CString>, COlvoPropertySheet::SheetSlotCount> titles;
};

// Created on first use and shared by the sheets of the process.
SheetPageMemory& Memory()
{
    static SheetPageMemory s_memory;
    return s_memory;
}

// The tab title of the page at nIndex, as the tab control reads it.
CString TabTitle(CTabCtrl* pTabs, int nIndex)
{
    // Titles are stored and compared through this same buffer, so a title too long for it is cut
    // the same way both times and still matches itself.
    char buf[65] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = 64;
    if (pTabs == nullptr || !pTabs->GetItem(nIndex, &item))
        return CString();
    return CString(buf);
}

} // namespace

COlvoPropertySheet::COlvoPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage)
{
}

COlvoPropertySheet::~COlvoPropertySheet() = default;

BOOL COlvoPropertySheet::OnInitDialog()
{
    const BOOL bResult = CPropertySheet::OnInitDialog();
    if (GetSafeHwnd() == nullptr)
        return bResult;
    // Zero means both "not opened yet" and the first slot. Running the lookup again for a sheet in
    // slot 0 finds the same caption there and does no harm.
    if (m_nSheetSlot == 0)
        RestoreActivePage();
    ArrangeButtonColumn();
    return bResult;
}

void COlvoPropertySheet::ArrangeButtonColumn()
{
    // The page area; a sheet without one keeps the framework's layout.
    CWnd* pPageArea = nullptr;
    // "#32770" is the window class of dialogs, so the first child of that class is taken as the
    // page.
    for (CWnd* p = GetWindow(GW_CHILD); p != nullptr; p = p->GetWindow(GW_HWNDNEXT))
    {
        char cls[16] = {};
        GetClassName(p, cls, sizeof(cls));
        if (CString(cls) == "#32770")
        {
            pPageArea = p;
            break;
        }
    }
    if (pPageArea == nullptr)
        return;
    CWnd* pOK = GetDlgItem(IDOK);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    if (pOK == nullptr || pCancel == nullptr)
        return;
    // Apply and Help are found by their place after Cancel in the window order, not by ID.
    CWnd* pThird = pCancel->GetWindow(GW_HWNDNEXT);
    CWnd* pFourth = pThird != nullptr ? pThird->GetWindow(GW_HWNDNEXT) : nullptr;
    const bool bHelp = pFourth != nullptr && (pFourth->GetStyle() & WS_VISIBLE);
    // The last button in use supplies the measures: Help if visible, else Cancel when the sheet
    // has no Apply button, else the third button.
    CWnd* pLast = bHelp ? pFourth : (m_psh.dwFlags & PSH_NOAPPLYNOW) ? pCancel : pThird;
    if (pLast == nullptr)
        return;

    CRect rcSheet;
    CRect rcLast;
    GetWindowRect(&rcSheet);
    pLast->GetWindowRect(&rcLast);
    // Example: a 400 x 300 sheet whose last button spans 300 to 375 across and 265 to 288 down
    // gives M = 12, H = 6 and B = 23. The new width is 400 + 100 = 500, making room for the
    // column, and the new height is 265 + 6 = 271, which drops the old button row.
    const int M = rcSheet.bottom - rcLast.bottom;
    const int H = M / 2;
    const int B = rcLast.Height();
    int cx = rcSheet.Width() + (rcSheet.right - rcLast.left);
    const int cy = rcLast.top - rcSheet.top + H;
    if (IsWindowsVistaOrLater() && (GetStyle() & WS_THICKFRAME))
        cx += 8;
    CRect rcOver;
    CWnd* pOver = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    if (pOver != nullptr && pOver != this && pOver->GetSafeHwnd() != nullptr)
        pOver->GetWindowRect(&rcOver);
    else
        SystemParametersInfo(SPI_GETWORKAREA, 0, &rcOver, 0);
    // A child sheet is only resized and stays where its parent put it; any other sheet is also
    // centred over the window chosen above, or over the work area.
    if (GetStyle() & WS_CHILD)
        SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(nullptr, rcOver.left + (rcOver.Width() - cx) / 2, rcOver.top + (rcOver.Height() - cy) / 2, cx, cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);

    // Read after the resize, since the column is measured from the new right edge.
    CRect rcClient;
    GetClientRect(&rcClient);

    CRect rcPage;
    pPageArea->GetWindowRect(&rcPage);
    ScreenToClient(&rcPage);
    int y = rcPage.top;
    // Each gap is added to the previous top. With B = 23 and H = 6 the buttons stand 0, 29, 64 and
    // 99 below the page's top, leaving a wider space after Cancel.
    const int gaps[] = {0, B + H, B + 2 * H, B + 2 * H};
    CWnd* buttons[] = {pOK, pCancel, pThird, pFourth};
    for (int i = 0; i < 4; ++i)
    {
        y += gaps[i];
        if (buttons[i] == nullptr)
            break;
        CRect rc;
        buttons[i]->GetWindowRect(&rc);
        buttons[i]->SetWindowPos(nullptr, rcClient.right - M - rc.Width(), y, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The title is saved before the base handles the command, because the tabs may be gone once the
// sheet closes. If the sheet stays open after OK, the next OK or Cancel simply overwrites it.
BOOL COlvoPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (m_nSheetSlot >= 0 && m_nSheetSlot < SheetSlotCount && (nID == IDOK || nID == IDCANCEL))
    {
        const int nActive = GetActiveIndex();
        if (nActive >= 0)
        {
            auto& title = Memory().titles[static_cast<size_t>(m_nSheetSlot)];
            if (title == nullptr)
                title = std::make_unique<CString>();
            *title = TabTitle(GetTabControl(), nActive);
        }
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

// Slot numbers held by open sheets lose their captions here, so no sheet should be open when this
// runs.
void COlvoPropertySheet::FreeSheetPageMemory()
{
    for (auto& p : Memory().captions)
        p.reset();
    for (auto& p : Memory().titles)
        p.reset();
}

void COlvoPropertySheet::RestoreActivePage()
{
    CString strCaption;
    GetWindowText(strCaption);
    m_nSheetSlot = FindSheetCaptionSlot(strCaption);
    if (m_nSheetSlot < 0)
        return;
    const auto& title = Memory().titles[static_cast<size_t>(m_nSheetSlot)];
    if (title != nullptr)
        SetActivePageByTitle(*title);
}

// Slots fill from the front without gaps, so the first empty one proves the caption is new. A
// seventeenth caption gets -1, and its sheet neither restores nor remembers a page.
int COlvoPropertySheet::FindSheetCaptionSlot(const CString& strCaption)
{
    auto& captions = Memory().captions;
    for (int i = 0; i < SheetSlotCount; ++i)
    {
        auto& caption = captions[static_cast<size_t>(i)];
        if (caption == nullptr)
        {
            caption = std::make_unique<CString>(strCaption);
            return i;
        }
        if (*caption == strCaption)
            return i;
    }
    return -1;
}

BOOL COlvoPropertySheet::SetActivePageByTitle(const CString& strTitle)
{
    CTabCtrl* pTabs = GetTabControl();
    if (pTabs == nullptr)
        return FALSE;
    const int nCount = pTabs->GetItemCount();
    for (int i = 0; i < nCount; ++i)
    {
        if (TabTitle(pTabs, i) == strTitle)
            return SetActivePage(i);
    }
    return FALSE;
}

CRect COlvoPropertySheet::GetTabAreaRect() const
{
    CRect rc;
    // The tab control's window covers the row of tabs; its pane lies below.
    if (const auto* pTabs = GetWidget() != nullptr
                                ? GetWidget()->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly)
                                : nullptr)
    {
        const QRect r = pTabs->geometry();
        // QRect::right() is left + width - 1, while CRect's right edge lies one past the last
        // pixel, hence the sums.
        rc = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
    else if (CTabCtrl* pTabCtrl = GetTabControl())
    {
        pTabCtrl->GetWindowRect(&rc);
        ScreenToClient(&rc);
    }
    return rc;
}
