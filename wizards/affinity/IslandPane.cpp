/*
 * Shows the current page's islands as tabs and a grid of cards, and keeps tabs, model and scroll
 * position in step. ShowIslands rebuilds the tabs from a page; SelectIsland stores the choice in
 * the page's nCurrentIsland, which ScrollLines and OnPaint then read. Both put m_nTopRow back to 0
 * and leave the drawing to OnPaint through Invalidate. The free functions paint the repeated label
 * behind the cards.
 */
#include "wizards/affinity/IslandPane.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/TabCtrl.h"
#include "model/element/OlvoObject.h"
#include "ui/controls/OlvoTabCtrl.h"
#include "wizards/affinity/AffinityModel.h"
#include "wizards/affinity/AffinityStrings.h"
#include "wizards/affinity/Create.h"

#include <algorithm>

void DrawTiledLabel(CDC& dc, const CRect& rc, const CString& strLabel, COLORREF crText)
{
    if (strLabel.IsEmpty())
        return;
    // A zero width would keep the inner loop from advancing and divide by zero in the remainder
    // below; a zero height would hold the outer loop.
    const CSize size = dc.GetTextExtent(strLabel);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(crText);
    // A label of 6 characters, 60 wide, gives a step of 20: rows start 0, 20 and 40 left of the
    // edge, then at 0 again. The remainder keeps the shift below one label width, so no gap opens
    // at the left.
    const int nStep = 2 * size.cx / std::max(strLabel.GetLength(), 1);
    int nOffset = 0;
    for (int y = rc.top; y < rc.bottom; y += size.cy)
    {
        for (int x = rc.left - nOffset; x < rc.right; x += size.cx)
            dc.TextOut(x, y, strLabel);
        nOffset = (nOffset + nStep) % size.cx;
    }
}

void DrawLabelBackground(CDC& dc, const CRect& rc, UINT nLabelString, COLORREF (*pfnTint)(COLORREF crWindow))
{
    const COLORREF crWindow = GetSysColor(COLOR_WINDOW);
    dc.FillSolidRect(&rc, crWindow);
    DrawTiledLabel(dc, rc, AffinityString(nLabelString), pfnTint(crWindow));
}

CIslandPane::~CIslandPane()
{
    // Destroyed while the object is still a CIslandPane, so messages sent meanwhile reach its
    // overrides.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CIslandPane::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, nID);
}

COLORREF CIslandPane::LabelTint(COLORREF crWindow)
{
    const int r = GetRValue(crWindow);
    const int g = GetGValue(crWindow);
    int nr = 255, ng = 255, nb = 0;
    // White (255, 255, 255) takes the other branch: blue is 255 + 223 - 255 = 223, a pale yellow.
    // Black takes this one: blue is -16, which the return line wraps to 240.
    if (r < 240 && g < 240)
    {
        nr = r + 16;
        ng = g + 16;
        nb = g - 16;
    }
    else
        nb = g + 223 - r;
    return RGB(std::min(nr, 255), std::min(ng, 255), nb > 255 ? 255 : ((nb % 256) + 256) % 256);
}

void CIslandPane::ShowIslands(const CAffinityPage& page)
{
    if (m_pTabs == nullptr)
        return;
    m_pTabs->DeleteAllItems();
    for (int j = 0; j < page.GetIslandCount(); ++j)
    {
        CString strText = page.islands[j].strHeading;
        TCITEM item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = const_cast<LPSTR>(strText.GetString());
        item.iImage = page.islands[j].HasCards() ? 0 : -1;
        m_pTabs->InsertItem(j, &item);
    }
    // With no islands the upper bound is held at 0, since clamp needs a range that is not
    // reversed.
    m_pTabs->SetCurSel(std::clamp(page.nCurrentIsland, 0, std::max(page.GetIslandCount() - 1, 0)));
    m_nTopRow = 0;
    Invalidate();
}

void CIslandPane::UpdateIslandTab(int nIsland)
{
    const CAffinityPage* pPage = m_pPage->GetCurrentPageState();
    // Checked against the tab count too, as the page's islands can change before ShowIslands
    // rebuilds the tabs.
    if (m_pTabs == nullptr || pPage == nullptr || nIsland < 0 || nIsland >= pPage->GetIslandCount() ||
        nIsland >= m_pTabs->GetItemCount())
        return;
    m_pTabs->SetItemText(nIsland, pPage->islands[nIsland].strHeading);
    m_pTabs->SetItemImage(nIsland, pPage->islands[nIsland].HasCards() ? 0 : -1);
}

void CIslandPane::SelectIsland(int nIsland)
{
    CAffinityPage* pPage = m_pPage->GetCurrentPageState();
    if (pPage == nullptr || nIsland < 0 || nIsland >= pPage->GetIslandCount())
        return;
    pPage->nCurrentIsland = nIsland;
    if (m_pTabs != nullptr && m_pTabs->GetCurSel() != nIsland)
        m_pTabs->SetCurSel(nIsland);
    m_nTopRow = 0;
    Invalidate();
}

void CIslandPane::ScrollLines(int nLines)
{
    const CAffinityPage* pPage = m_pPage->GetCurrentPageState();
    if (pPage == nullptr || pPage->GetIslandCount() == 0)
        return;
    const int nCards = static_cast<int>(
        pPage->islands[std::clamp(pPage->nCurrentIsland, 0, pPage->GetIslandCount() - 1)].cards.size());
    // m_nTopRow is the index of the first card drawn, not a grid row. With 5 cards it stops at 4,
    // so one card stays in view.
    const int nTop = std::clamp(m_nTopRow + nLines, 0, std::max(nCards - 1, 0));
    if (nTop == m_nTopRow)
        return;
    m_nTopRow = nTop;
    Invalidate();
}

BOOL CIslandPane::OnEraseBkgnd(CDC* /*pDC*/)
{
    // Reports the background as done; OnPaint fills the whole client area itself.
    return TRUE;
}

void CIslandPane::OnPaint()
{
    PAINTSTRUCT ps{};
    CDC* pDC = BeginPaint(&ps);
    if (pDC == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    DrawLabelBackground(*pDC, rc, kLabelString, LabelTint);
    CAffinityPage* pPage = m_pPage->GetCurrentPageState();
    if (pPage != nullptr && pPage->GetIslandCount() > 0 && m_pPage->GetModelCard() != nullptr)
    {
        CIsland& island = pPage->islands[std::clamp(pPage->nCurrentIsland, 0, pPage->GetIslandCount() - 1)];
        const int z = m_pPage->GetZoom();
        COlvoObject& model = *m_pPage->GetModelCard();
        model.MoveTo(0, 0);
        const CRect rcCard = model.GetBodyRect(100, false);
        const int w = std::max<int>(rcCard.Width(), 8), h = std::max<int>(rcCard.Height(), 8);
        // The grid is laid out in unzoomed units: 500 pixels at zoom 200 are 250 units, and cards
        // 56 wide with gaps of 4 give 246 / 60 = 4 columns. Only the test against rc.bottom
        // converts y to pixels.
        const int nColumns = std::max((rc.Width() * 100 / std::max(z, 1) - 4) / (w + 4), 1);
        for (int i = m_nTopRow; i < static_cast<int>(island.cards.size()); ++i)
        {
            const int k = i - m_nTopRow;
            const int y = 4 + (k / nColumns) * (h + 4);
            if (y * z / 100 > rc.bottom)
                break;
            m_pPage->DrawAffinityCard(pDC, 4 + (k % nColumns) * (w + 4), y, *island.cards[i], z, false);
        }
    }
    EndPaint(&ps);
}

BOOL CIslandPane::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/)
{
    // One card per wheel message, whatever the size of zDelta.
    ScrollLines(zDelta > 0 ? -1 : 1);
    return TRUE;
}
