/*
 * Shows the cards of one category at a time as a scrollable grid, and keeps the category tabs,
 * their counts and the card texts in step with the page's data. Layout derives columns and rows
 * from the zoom, and cell j stands for card nTopRow * m_nColumns + j of the current category.
 * While collecting, each cell has its own edit, and typing goes through OnCommand and
 * OnCellChanged to WriteCellText. Otherwise OnPaint draws the cards, and cell 0 is laid over the
 * one being edited until CommitCellEdits. Text set by code is bracketed by m_bFilling, so that it
 * does not count as typing.
 */
#include "wizards/affinity/SourceCardPane.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/InputMethod.h"
#include "framework/win/Keys.h"
#include "framework/win/Messages.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/TabCtrl.h"
#include "model/element/OlvoObject.h"
#include "ui/controls/OlvoTabCtrl.h"
#include "wizards/affinity/AffinityModel.h"
#include "wizards/affinity/AffinityStrings.h"
#include "wizards/affinity/Create.h"
#include "wizards/affinity/IslandPane.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace
{

// The cell edits' own commands, posted to themselves.
constexpr UINT kCellRepaintStrip = 9997;
// Height at zoom 100. Layout scales it when it creates a cell and stops at 6 pixels, which is
// reached at zoom 50.
constexpr int kCellFontPixels = 12;
// What a composition may hand a cell at once.
constexpr int kMaxCompositionBytes = 256;

// A null text and an empty one count alike; a text of blanks only is still text.
bool HasNoText(COlvoObject& card)
{
    const char* psz = card.GetText();
    return psz == nullptr || *psz == 0;
}

// Takes a product already formed in 64 bits, so that columns times rows cannot overflow before it
// is limited to 0..2^30.
int ClampToInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, 0, 1 << 30));
}

} // namespace

// ---- CCardCellEdit

bool CCardCellEdit::CommitComposition()
{
    HIMC hIMC = ImmGetContext(m_hWnd);
    if (hIMC == nullptr)
        return false;
    char szText[kMaxCompositionBytes + 1] = {};
    // The result is a length in bytes, and zero or negative when there is nothing to take, hence
    // the test for n > 0. The buffer has one byte more than is asked for, which leaves room for
    // the terminator.
    const LONG n = ImmGetCompositionString(hIMC, GCS_COMPSTR, szText, kMaxCompositionBytes);
    bool bHad = false;
    if (n > 0)
    {
        szText[std::min<LONG>(n, kMaxCompositionBytes)] = 0;
        // The composition is cancelled before its text goes in as ordinary text; left open, it
        // could still deliver the same characters a second time.
        ImmNotifyIME(hIMC, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
        ReplaceSel(szText, TRUE);
        bHad = true;
    }
    ImmReleaseContext(m_hWnd, hIMC);
    return bHad;
}

LRESULT CCardCellEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_GETDLGCODE:
        // The tab key is the grid's: it moves between cells, never out of the pane.
        return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTTAB;
    case WM_KEYDOWN:
        if (wParam == VK_TAB)
        {
            // A pending composition must become text of the edit first, because MoveCellFocus
            // copies the edit's text to the card before it leaves.
            CommitComposition();
            m_pPane->MoveCellFocus(this, (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
            return 0;
        }
        break;
    case WM_CHAR:
        // The key press was handled above, but its character message can still follow; passed on,
        // it would put a tab into the multiline text.
        if (wParam == '\t')
            return 0;
        break;
    case WM_IME_ENDCOMPOSITION:
        // Posted rather than done here, so that the repaint comes after the edit has finished with
        // the end of the composition.
        PostMessage(WM_COMMAND, kCellRepaintStrip, 0);
        break;
    case WM_COMMAND:
        // A notification from a control carries its window in lParam; zero there marks the edit's
        // own posted command.
        if (LOWORD(wParam) == kCellRepaintStrip && lParam == 0)
        {
            CRect rc;
            GetWindowRect(&rc);
            m_pPane->ScreenToClient(&rc);
            CRect rcPane;
            m_pPane->GetClientRect(&rcPane);
            // Widened to the full height of the pane: the strip repainted is the cell's whole
            // column, not just the cell.
            rc.top = rcPane.top;
            rc.bottom = rcPane.bottom;
            m_pPane->RedrawWindow(&rc, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            return 0;
        }
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// ---- CSourceCardPane

CSourceCardPane::CSourceCardPane(CCreate* pPage) : m_pPage(pPage) {}

CSourceCardPane::~CSourceCardPane()
{
    // Child windows go before the pane's own window, while the objects behind them still exist.
    for (auto& pCell : m_cells)
        if (pCell->GetSafeHwnd() != nullptr)
            pCell->DestroyWindow();
    if (m_scrollBar.GetSafeHwnd() != nullptr)
        m_scrollBar.DestroyWindow();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CSourceCardPane::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, nID))
        return FALSE;
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    CRect rc;
    GetClientRect(&rc);
    if (!m_scrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(rc.right - cx, 0, rc.right, rc.bottom), this, 0))
        return FALSE;
    // The bar stays disabled until there is something to scroll; FillCollecting and
    // UpdateScrollRange turn it on. The cells are not made here but in Layout, once the grid size
    // is known.
    m_scrollBar.EnableWindow(FALSE);
    return TRUE;
}

CAffinityPage* CSourceCardPane::Page() const
{
    return m_pPage->GetCurrentPageState();
}

bool CSourceCardPane::IsCollecting() const
{
    return m_pPage->IsCollecting();
}

CCardCellEdit* CSourceCardPane::GetCellEdit(int i) const
{
    // An index outside the cells gives null, and EditCard and MoveCellFocus rely on that instead
    // of checking the range themselves.
    return i >= 0 && i < static_cast<int>(m_cells.size()) ? m_cells[i].get() : nullptr;
}

CString CSourceCardPane::TabLabel(const char* pszName, long nCount)
{
    CString str;
    str.Format("%s(%ld)", pszName != nullptr ? pszName : "", nCount);
    return str;
}

// Shifts the window colour towards red. With red at 248 or more, red becomes 255 and green drops
// by what is left of 16: white (255, 255, 255) gives 255 + 239 - 255 = 239, so (255, 239, 239).
// Below 248 it is plus 8 and minus 8: (240, 240, 240) gives (248, 232, 232). Blue takes the value
// of green.
COLORREF CSourceCardPane::LabelTint(COLORREF crWindow)
{
    const int r = GetRValue(crWindow);
    const int g = GetGValue(crWindow);
    int nr = 0, ng = 0;
    if (r < 248)
    {
        nr = r + 8;
        ng = g - 8;
    }
    else
    {
        nr = 255;
        ng = g + 239 - r;
    }
    const auto fit = [](int v) { return v > 255 ? 255 : ((v % 256) + 256) % 256; };
    return RGB(fit(nr), fit(ng), fit(ng));
}

// ---- categories

int CSourceCardPane::GetCategoryCount() const
{
    const CAffinityPage* pPage = Page();
    // The last category, the trash, is not counted, so the result is also the trash's index.
    // Callers that mean every category add one or ask the page itself.
    return pPage != nullptr ? pPage->GetCategoryCount() - 1 : 0;
}

CString CSourceCardPane::GetCategoryName(int nCategory) const
{
    const CAffinityPage* pPage = Page();
    if (pPage == nullptr || nCategory < 0 || nCategory >= pPage->GetCategoryCount())
        return CString();
    return pPage->categories[nCategory]->strName;
}

// Counts what is left to deal with in a category. At stage 0 that is the cards with text: 12 slots
// of which 5 are filled give 5. At later stages it is the cards less their copies already placed
// on islands, matched by the copy's category pointer. A bad index or no page gives 0.
long CSourceCardPane::OpenCount(int nCategory) const
{
    const CAffinityPage* pPage = Page();
    if (pPage == nullptr || nCategory < 0 || nCategory >= pPage->GetCategoryCount())
        return 0;
    const CCategory& category = *pPage->categories[nCategory];
    long n = category.GetCardCount();
    if (pPage->nStage != 0)
    {
        for (const CIsland& island : pPage->islands)
            for (const auto& pCopy : island.cards)
                if (pCopy->pCategory == &category)
                    --n;
    }
    else
    {
        for (const auto& pEntry : category.cards)
            if (HasNoText(*pEntry->pElement))
                --n;
    }
    return n;
}

void CSourceCardPane::InsertCategoryTab(const char* pszName, long nCount)
{
    if (m_pTabs == nullptr)
        return;
    CString strText = TabLabel(pszName, nCount);
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = const_cast<LPSTR>(strText.GetString());
    // A category with nothing open has no image on its tab; -1 stands for none.
    item.iImage = nCount != 0 ? 0 : -1;
    item.lParam = nCount;
    const int n = m_pTabs->GetItemCount();
    // From two tabs on, a new one goes in before the last, so that the trash keeps the end of the
    // row.
    m_pTabs->InsertItem(n >= 2 ? n - 1 : n, &item);
    m_pPage->RelayoutPanes();
    Invalidate();
}

void CSourceCardPane::AddCategory(const char* pszName)
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr)
        return;
    const int n = pPage->AddCategory(pszName);
    // The name is read back from the stored category, so that the tab shows what the page holds. A
    // new category starts with a count of 0.
    InsertCategoryTab(pPage->categories[n]->strName, 0);
}

void CSourceCardPane::UpdateCategoryTab(int nCategory)
{
    // GetCategoryCount() leaves out the trash, so adding one makes the trash's tab valid here too.
    if (m_pTabs == nullptr || nCategory < 0 || nCategory >= m_pTabs->GetItemCount() ||
        nCategory >= GetCategoryCount() + 1)
        return;
    const long nCount = OpenCount(nCategory);
    CString strText = TabLabel(GetCategoryName(nCategory), nCount);
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = const_cast<LPSTR>(strText.GetString());
    item.iImage = nCount != 0 ? 0 : -1;
    item.lParam = nCount;
    m_pTabs->SetItem(nCategory, &item);
    m_pPage->RelayoutPanes();
}

void CSourceCardPane::UpdateAllCategoryTabs()
{
    if (m_pTabs == nullptr)
        return;
    for (int i = 0; i < m_pTabs->GetItemCount(); ++i)
        UpdateCategoryTab(i);
}

void CSourceCardPane::ReloadCategoryTabs()
{
    CAffinityPage* pPage = Page();
    if (m_pTabs == nullptr || pPage == nullptr)
        return;
    m_pTabs->DeleteAllItems();
    for (int c = 0; c < pPage->GetCategoryCount(); ++c)
        InsertCategoryTab(pPage->categories[c]->strName, OpenCount(c));
    // Needed for the order, not only for the counts. InsertCategoryTab puts each tab from the
    // third on before the last one, so categories A, B, C, T arrive as A, C, T, B. Rewriting every
    // tab by its index puts the names, images and counts back in category order.
    UpdateAllCategoryTabs();
    m_pTabs->SetCurSel(pPage->nCurrentCategory);
    Refill();
    m_pTabs->Invalidate();
    Invalidate();
}

void CSourceCardPane::RenameCategory(int nCategory, const char* pszName)
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr || nCategory < 0 || nCategory >= pPage->GetCategoryCount())
        return;
    CCategory& category = *pPage->categories[nCategory];
    // Tested before Rename, since the empty key is what tells the unsorted category and the trash
    // from the others.
    if (!category.strKey.IsEmpty())
        category.Rename(pszName);
    else
    {
        // The unsorted category and the trash have no key: their cards keep
        // an empty field, whatever the tab shows.
        category.Rename(pszName);
        // Key and card fields are emptied after Rename, so that nothing it may have stored there
        // remains.
        category.strKey.Empty();
        for (const auto& pEntry : category.cards)
            pEntry->pElement->SetCategory("");
    }
    UpdateCategoryTab(nCategory);
}

// Removes a category and saves its kept cards into the unsorted one. The tab goes first, while
// nCategory still fits both the tabs and the page's list. The caller has to refresh the unsorted
// tab and the grid, as DeleteCurrentCategory does.
void CSourceCardPane::RemoveCategory(int nCategory)
{
    CAffinityPage* pPage = Page();
    // The unsorted category and the trash stay.
    if (pPage == nullptr || nCategory <= 0 || nCategory >= pPage->GetCategoryCount() - 1)
        return;
    if (m_pTabs != nullptr)
        m_pTabs->DeleteItem(nCategory);
    CCategory& unsorted = *pPage->categories.front();
    // Runs from the end, because erasing an entry shifts those behind it. Dropping the cards that
    // are not kept first lets the saved cards follow directly on the kept ones.
    for (int i = unsorted.GetCardCount() - 1; i >= 0; --i)
        if (!IsKeptCard(*unsorted.cards[i]->pElement))
            unsorted.cards.erase(unsorted.cards.begin() + i);
    CCategory& gone = *pPage->categories[nCategory];
    for (const auto& pEntry : gone.cards)
        if (IsKeptCard(*pEntry->pElement))
            unsorted.Append(pEntry->pElement, pEntry->nIsland);
    // The reference to the removed category is dead from here on; whatever is needed from it must
    // be read above.
    pPage->categories.erase(pPage->categories.begin() + nCategory);
    if (pPage->nCurrentCategory >= pPage->GetCategoryCount())
        pPage->nCurrentCategory = 0;
}

void CSourceCardPane::DeleteCurrentCategory()
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr)
        return;
    // Remembered before the selection moves to the unsorted category. For the unsorted category or
    // the trash RemoveCategory does nothing, yet the view still changes to the first tab.
    const int nGone = pPage->nCurrentCategory;
    if (m_pTabs != nullptr)
        m_pTabs->SetCurSel(0);
    pPage->nCurrentCategory = 0;
    RemoveCategory(nGone);
    UpdateCategoryTab(0);
    Refill();
    Invalidate();
}

// ---- geometry

CSize CSourceCardPane::CardSize100() const
{
    COlvoObject* pModel = m_pPage->GetModelCard();
    if (pModel == nullptr)
        return CSize(100, 50);
    // The model card is shared and is moved just to be measured; Layout moves it again for each
    // cell, so its position means nothing between calls.
    pModel->MoveTo(0, 0);
    const CRect rc = pModel->GetBodyRect(100, false);
    // At least 8 in each direction, so that a model card without a real size cannot collapse the
    // grid.
    return CSize(std::max<int>(rc.Width(), 8), std::max<int>(rc.Height(), 8));
}

int CSourceCardPane::Gap() const
{
    // Whole pixels, rounded down: 4 at zoom 100, 2 at 50 and 0 below 25.
    return 4 * m_pPage->GetZoom() / 100;
}

// The origin is in units of zoom 100, not pixels; the zoom is applied by whoever uses it. With a
// card of 100 by 50 and 3 columns, cell 4 is column 1, row 1, and so starts at (4 + 104, 4 + 54) =
// (108, 58).
CPoint CSourceCardPane::CellOrigin(int nCell) const
{
    const CSize size = CardSize100();
    const int c = m_nColumns > 0 ? nCell % m_nColumns : 0;
    const int r = m_nColumns > 0 ? nCell / m_nColumns : 0;
    return CPoint(4 + c * (size.cx + 4), 4 + r * (size.cy + 4));
}

// Rebuilds the grid for the present size and zoom, and must run again when either changes. At zoom
// 100, with cards of 100 by 50, a width of 420 beside the bar gives (420 - 4) / 104 = 4 columns,
// and a height of 220 gives (220 - 4) / 54 = 4 rows.
void CSourceCardPane::Layout()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int cxBar = GetSystemMetrics(SM_CXVSCROLL);
    m_scrollBar.MoveWindow(rc.Width() - cxBar, 0, cxBar, rc.Height());
    const int z = m_pPage->GetZoom();
    const CSize size = CardSize100();
    const int cw = std::max(size.cx * z / 100, 1);
    const int ch = std::max(size.cy * z / 100, 1);
    const int g = Gap();
    // A pane too small for one card still gets one cell: nothing divides by
    // an empty grid.
    m_nColumns = std::max((rc.Width() - cxBar - g) / (cw + g), 1);
    m_nRows = std::max((rc.Height() - g) / (ch + g), 1);
    const int nCells = GetCells();
    // Cells are added but not removed. Those a smaller grid has no use for are hidden below and
    // serve again when it grows.
    while (static_cast<int>(m_cells.size()) < nCells)
    {
        auto pCell = std::make_unique<CCardCellEdit>(this);
        pCell->Create(WS_CHILD | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_TABSTOP, CRect(0, 0, 10, 10), this,
                      0);
        pCell->LimitText(kCellTextLimit);
        if (QWidget* pWidget = pCell->GetWidget())
        {
            QFont font = pWidget->font();
            font.setPixelSize(std::max(kCellFontPixels * z / 100, 6));
            pWidget->setFont(font);
        }
        m_cells.push_back(std::move(pCell));
    }
    // Setting a window text raises the same change notice as typing. Without the flag,
    // OnCellChanged would write these empty texts into the cards.
    m_bFilling = true;
    for (int j = nCells; j < static_cast<int>(m_cells.size()); ++j)
    {
        m_cells[j]->ShowWindow(SW_HIDE);
        m_cells[j]->SetWindowText("");
    }
    COlvoObject* pModel = m_pPage->GetModelCard();
    for (int j = 0; j < nCells; ++j)
    {
        const CPoint pt = CellOrigin(j);
        CRect rcBody(pt.x * z / 100, pt.y * z / 100, (pt.x + size.cx) * z / 100, (pt.y + size.cy) * z / 100);
        if (pModel != nullptr)
        {
            // The model card is moved to each cell to ask for its zoomed body, so that the edit
            // fits the card as the card itself rounds. The computed rectangle serves when there is
            // no model or its body is empty.
            pModel->MoveTo(pt.x, pt.y);
            const CRect rcModel = pModel->GetBodyRect(z, false);
            if (!rcModel.IsRectEmpty())
                rcBody = rcModel;
        }
        m_cells[j]->MoveWindow(rcBody.left + 2, rcBody.top + 2, std::max<int>(rcBody.Width() - 4, 4),
                               std::max<int>(rcBody.Height() - 4, 4));
        m_cells[j]->SetWindowText("");
    }
    m_bFilling = false;
    // Refill comes first, as it may add or drop card slots and correct nTopRow, and ShowCellEdits
    // reads both.
    Refill();
    ShowCellEdits(m_pPage->GetTextEditMode());
}

void CSourceCardPane::Refill()
{
    if (IsCollecting())
        FillCollecting();
    else
        UpdateScrollRange();
}

// Brings the number of card slots into line with the grid, then loads the cells and the scroll
// bar. A category other than the trash gets enough slots to fill the cells, and beyond that whole
// rows, so that there is always an empty cell grid to type into.
void CSourceCardPane::FillCollecting()
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr || m_nColumns <= 0)
        return;
    CCategory& category = *pPage->categories[std::clamp(pPage->nCurrentCategory, 0, pPage->GetCategoryCount() - 1)];
    const int nCells = GetCells();
    if (!category.bTrash)
    {
        const int n = category.GetCardCount();
        if (n < nCells)
            m_pPage->EnsureCardSlots(nCells);
        else if (n % m_nColumns != 0)
        {
            // s becomes the index after the last new card with text beyond the first screen, or
            // nCells if there is none. With 4 columns, 12 cells and 18 cards, the last such text
            // at index 13, s is 14. Blank entries 14 to 17 go, 14 cards remain, and (14 / 4 + 1) *
            // 4 = 16 slots complete the row.
            int s = nCells;
            for (int i = n - 1; i >= nCells; --i)
            {
                COlvoObject& card = *category.cards[i]->pElement;
                if (card.IsWizardNew() && !HasNoText(card))
                {
                    s = i + 1;
                    break;
                }
            }
            // Collected first and removed afterwards, because RemoveElement changes the list being
            // walked.
            std::vector<COlvoObject*> gone;
            for (int i = s; i < category.GetCardCount(); ++i)
            {
                COlvoObject* pCard = category.cards[i]->pElement;
                if (IsBlankCard(*pCard) || (pCard->IsDeleted() && pCard->GetChild() != nullptr))
                    gone.push_back(pCard);
            }
            for (COlvoObject* pCard : gone)
                pPage->RemoveElement(pCard);
            const int nLeft = category.GetCardCount();
            if (nLeft % m_nColumns != 0)
                m_pPage->EnsureCardSlots((nLeft / m_nColumns + 1) * m_nColumns);
        }
    }
    const int nCount = category.GetCardCount();
    category.nTopRow = std::clamp(category.nTopRow, 0, std::max(nCount / m_nColumns, 0));
    m_bFilling = true;
    for (int j = 0; j < nCells; ++j)
    {
        const int nEntry = category.nTopRow * m_nColumns + j;
        if (nEntry >= nCount)
            break;
        m_cells[j]->SetWindowText(category.cards[nEntry]->pElement->GetText());
        // Cells are created with ID 0; here they take the base plus their index, from which
        // OnCellChanged works out the cell again.
        m_cells[j]->SetDlgCtrlID(static_cast<int>(kCellIdBase + j));
    }
    m_bFilling = false;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = nCount / m_nColumns;
    // One more than the visible rows, because nMax is a row count and not the last row's index.
    // With 16 cards, 4 columns and 3 rows, nMax is 4 and the page 4, so the highest position is 4
    // - 4 + 1 = 1, which shows rows 1 to 3.
    si.nPage = static_cast<UINT>(m_nRows + 1);
    si.nPos = category.nTopRow;
    m_scrollBar.SetScrollInfo(&si);
    m_scrollBar.EnableWindow(TRUE);
}

void CSourceCardPane::UpdateScrollRange()
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr || m_nColumns <= 0)
        return;
    CCategory& category = *pPage->categories[std::clamp(pPage->nCurrentCategory, 0, pPage->GetCategoryCount() - 1)];
    const int n = category.GetCardCount();
    // When all cards fit, the view is forced back to the top, so that a category that shrank does
    // not stay scrolled past its cards.
    if (n <= GetCells())
    {
        category.nTopRow = 0;
        m_scrollBar.SetScrollPos(0);
        m_scrollBar.EnableWindow(FALSE);
        return;
    }
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // Rounded up, so that an unfinished last row can be reached: 14 cards in 4 columns give (4 +
    // 13) / 4 = 4 rows.
    si.nMax = (m_nColumns + n - 1) / m_nColumns;
    si.nPage = static_cast<UINT>(m_nRows + 1);
    si.nPos = category.nTopRow;
    m_scrollBar.SetScrollInfo(&si);
    m_scrollBar.EnableWindow(TRUE);
}

// Shows the edits of the cells whose cards are not on an island, and only while collecting in text
// edit mode. Otherwise all stay hidden, and EditCard brings up a single one when asked.
void CSourceCardPane::ShowCellEdits(BOOL bTextEditMode)
{
    for (auto& pCell : m_cells)
        pCell->ShowWindow(SW_HIDE);
    CAffinityPage* pPage = Page();
    if (IsCollecting() && pPage != nullptr)
    {
        const CCategory& category = *pPage->categories[pPage->nCurrentCategory];
        for (int j = 0; j < GetCells(); ++j)
        {
            const int nEntry = category.nTopRow * m_nColumns + j;
            if (nEntry >= category.GetCardCount())
                break;
            if (category.cards[nEntry]->nIsland != -1)
                continue;
            m_bFilling = true;
            m_cells[j]->SetWindowText(category.cards[nEntry]->pElement->GetText());
            m_bFilling = false;
            if (bTextEditMode)
                m_cells[j]->ShowWindow(SW_SHOW);
        }
    }
    // The pane is a tab stop only in text edit mode; the first argument is the style to remove,
    // the second the one to add.
    ModifyStyle(bTextEditMode ? 0 : WS_TABSTOP, bTextEditMode ? WS_TABSTOP : 0);
}

void CSourceCardPane::WriteCellText(CCardCellEdit& edit, int nEntry)
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr)
        return;
    CCategory& category = *pPage->categories[pPage->nCurrentCategory];
    if (nEntry < 0 || nEntry >= category.GetCardCount())
        return;
    CString strText;
    edit.GetWindowText(strText);
    COlvoObject& card = *category.cards[nEntry]->pElement;
    // Only a real difference marks the document and the islands as changed, so committing an
    // untouched cell leaves no trace.
    if (strText != card.GetText())
    {
        card.SetText(strText);
        m_pPage->SetChanged();
        pPage->bIslandsChanged = 1;
    }
}

void CSourceCardPane::CommitCellEdits()
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr || m_cells.empty())
        return;
    if (!IsCollecting())
    {
        if (m_nEditedCard >= 0)
        {
            const int nCard = m_nEditedCard;
            // Cleared before the edit is hidden: hiding takes the focus away, and the notice for
            // that comes back here through OnCommand. The second call then finds nothing to
            // commit.
            m_nEditedCard = -1;
            m_cells[0]->ShowWindow(SW_HIDE);
            WriteCellText(*m_cells[0], nCard);
        }
        return;
    }
    const CCategory& category = *pPage->categories[pPage->nCurrentCategory];
    for (int j = 0; j < GetCells() && j < static_cast<int>(m_cells.size()); ++j)
    {
        // A hidden cell need not hold its card's text, for instance when the card is on an island,
        // so only visible ones are written back.
        if (!m_cells[j]->IsWindowVisible())
            continue;
        m_cells[j]->ShowWindow(SW_HIDE);
        WriteCellText(*m_cells[j], category.nTopRow * m_nColumns + j);
    }
    m_nEditedCard = -1;
}

void CSourceCardPane::OnCellChanged(CCardCellEdit* pEdit)
{
    CAffinityPage* pPage = Page();
    // Outside collecting, the text of the single edit reaches its card on commit and not with each
    // change.
    if (m_bFilling || pPage == nullptr || !IsCollecting())
        return;
    const int j = pEdit->GetDlgCtrlID() - static_cast<int>(kCellIdBase);
    if (j < 0 || j >= GetCells())
        return;
    pEdit->RedrawWindow();
    WriteCellText(*pEdit, pPage->categories[pPage->nCurrentCategory]->nTopRow * m_nColumns + j);
    // Typing or clearing a text changes the number of filled cards, which the first tab shows.
    if (pPage->nCurrentCategory == 0)
    {
        UpdateCategoryTab(0);
        if (m_pTabs != nullptr)
            m_pTabs->RedrawWindow();
    }
}

// Opens the edit for a card given by its index in the current category, not by its cell. The text
// is loaded before the edit is shown and focused.
void CSourceCardPane::EditCard(int nCard)
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr || m_cells.empty() || m_nColumns <= 0)
        return;
    CCategory& category = *pPage->categories[pPage->nCurrentCategory];
    if (nCard < 0 || nCard >= category.GetCardCount())
        return;
    m_nEditedCard = nCard;
    if (nCard >= (category.nTopRow + m_nRows) * m_nColumns)
    {
        // Makes the card's row the last visible one. With 4 columns and 3 rows, card 17 gives (17
        // + 4) / 4 - 3 = 2, so rows 2 to 4 show and the card is in row 4.
        category.nTopRow = std::max((nCard + m_nColumns) / m_nColumns - m_nRows, 0);
        m_scrollBar.SetScrollPos(category.nTopRow);
        RedrawWindow();
    }
    // While collecting, the edit under the card is used. Otherwise cell 0 serves for every card
    // and is moved onto it.
    const int j = IsCollecting() ? nCard - category.nTopRow * m_nColumns : 0;
    CCardCellEdit* pEdit = GetCellEdit(j);
    if (pEdit == nullptr)
        return;
    m_bFilling = true;
    pEdit->SetWindowText(category.cards[nCard]->pElement->GetText());
    m_bFilling = false;
    if (!IsCollecting())
    {
        // This is the rectangle from the last painting, which is why the pane is redrawn above
        // after scrolling.
        const CRect& rc = category.cards[nCard]->rect;
        if (!rc.IsRectEmpty())
            pEdit->MoveWindow(&rc);
    }
    pEdit->ShowWindow(SW_SHOW);
    pEdit->SetFocus();
}

void CSourceCardPane::ScrollToCard(int nCard)
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr || m_nColumns <= 0)
        return;
    const CCategory& category = *pPage->categories[pPage->nCurrentCategory];
    // Goes line by line, so that OnVScroll does its refilling and committing for each step. The
    // guard bounds the loops by the number of cards, and the second one also ends as soon as the
    // top row stops moving.
    for (int nGuard = 0; nGuard < category.GetCardCount() + 1 && nCard < category.nTopRow * m_nColumns; ++nGuard)
        ScrollLines(-1);
    for (int nGuard = 0; nGuard < category.GetCardCount() + 1 && nCard >= (category.nTopRow + m_nRows) * m_nColumns;
         ++nGuard)
    {
        const int nBefore = category.nTopRow;
        ScrollLines(1);
        if (category.nTopRow == nBefore)
            break;
    }
}

void CSourceCardPane::ScrollLines(int nLines)
{
    // Only the sign counts: one row per call whatever the amount, and zero goes down.
    OnVScroll(nLines < 0 ? SB_LINEUP : SB_LINEDOWN, 0, &m_scrollBar);
}

// Puts a text into a category and returns the card's index, or -1 if there is no such category or
// no slot could be added. While collecting, the first card without text from nStart on is used; a
// negative nStart means from the beginning.
int CSourceCardPane::InsertCardText(int nCategory, const char* pszText, int nStart)
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr || nCategory < 0 || nCategory >= pPage->GetCategoryCount())
        return -1;
    pPage->bIslandsChanged = 1;
    CCategory& category = *pPage->categories[nCategory];
    if (IsCollecting())
    {
        for (int i = std::max(nStart, 0); i < category.GetCardCount(); ++i)
        {
            if (HasNoText(*category.cards[i]->pElement))
            {
                category.cards[i]->pElement->SetText(pszText);
                Invalidate();
                return i;
            }
        }
    }
    const int nOld = category.GetCardCount();
    // While collecting, a whole row is added to keep the rows complete; otherwise just the one
    // card.
    const int nGrow = IsCollecting() ? std::max(m_nColumns, 1) : 1;
    pPage->EnsureCardSlots(nCategory, nOld + nGrow, m_pPage->GetHighestId());
    if (category.GetCardCount() <= nOld)
        return -1;
    category.cards[nOld]->pElement->SetText(pszText);
    // The new card begins a row of its own, so view and range both move on by one. With 4 columns
    // and 12 cards, it has index 12 and opens row 3.
    if (nCategory == pPage->nCurrentCategory && m_nColumns > 0 && nOld % m_nColumns == 0)
    {
        ++category.nTopRow;
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        // The page size is left out of the mask and so stays as it was.
        si.fMask = SIF_RANGE | SIF_POS;
        int nMin = 0, nMax = 0;
        m_scrollBar.GetScrollRange(&nMin, &nMax);
        si.nMin = nMin;
        si.nMax = nMax + 1;
        si.nPos = category.nTopRow;
        m_scrollBar.SetScrollInfo(&si);
    }
    return nOld;
}

void CSourceCardPane::MoveCellFocus(CCardCellEdit* pFrom, bool bBackwards)
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr)
        return;
    const int nCells = std::min<int>(GetCells(), static_cast<int>(m_cells.size()));
    int j = -1;
    for (int i = 0; i < nCells; ++i)
        if (m_cells[i].get() == pFrom)
            j = i;
    if (j < 0)
        return;
    // What was typed is the card's before the cells show other cards.
    if (IsCollecting())
        WriteCellText(*pFrom, pPage->categories[pPage->nCurrentCategory]->nTopRow * m_nColumns + j);
    if (bBackwards)
    {
        if (j == 0)
        {
            if (pPage->categories[pPage->nCurrentCategory]->nTopRow == 0)
                return;
            ScrollLines(-1);
            // The last cell of the top row now shows the card just before. With 4 columns and top
            // row 2, cell 0 was card 8; after scrolling up, cell 3 is card 1 * 4 + 3 = 7.
            j = m_nColumns - 1;
        }
        else
            --j;
    }
    else if (j == nCells - 1)
    {
        ScrollLines(1);
        // The first cell of the last row now shows the next card. With 4 columns, 3 rows and top
        // row 0, cell 11 was card 11; after scrolling, cell 12 - 4 = 8 is card 4 + 8 = 12.
        j = nCells - m_nColumns;
    }
    else
        ++j;
    if (CCardCellEdit* pTo = GetCellEdit(j))
    {
        pTo->SetFocus();
        pTo->SetSel(0, -1);
    }
}

// ---- painting

BOOL CSourceCardPane::OnEraseBkgnd(CDC* /*pDC*/)
{
    // OnPaint covers the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CSourceCardPane::OnPaint()
{
    PAINTSTRUCT ps{};
    CDC* pDC = BeginPaint(&ps);
    if (pDC == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    DrawLabelBackground(*pDC, rc, kLabelString, LabelTint);
    CAffinityPage* pPage = Page();
    if (pPage != nullptr && !IsCollecting() && m_nColumns > 0)
    {
        CCategory& category = *pPage->categories[std::clamp(pPage->nCurrentCategory, 0, pPage->GetCategoryCount() - 1)];
        const int z = m_pPage->GetZoom();
        const int nFirst = category.nTopRow * m_nColumns;
        // One row more than fits in full, for the part of a row that shows at the bottom edge.
        for (int j = 0; j < (m_nRows + 1) * m_nColumns; ++j)
        {
            const int nEntry = nFirst + j;
            if (nEntry >= category.GetCardCount())
                break;
            CCardEntry& entry = *category.cards[nEntry];
            // A card on an island leaves its place empty; the ones behind it do not move up.
            if (entry.nIsland != -1)
                continue;
            // Hit testing and the placing of the edit both use this rectangle, so the old position
            // must not outlive the repaint.
            entry.rect.SetRectEmpty();
            const CPoint pt = CellOrigin(j);
            m_pPage->DrawAffinityCard(pDC, pt.x, pt.y, entry, z, false);
        }
    }
    EndPaint(&ps);
}

void CSourceCardPane::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Size messages that come before the tabs are attached are passed over.
    if (m_pTabs != nullptr)
        Layout();
}

int CSourceCardPane::CardAt(CPoint point) const
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr || m_nColumns <= 0)
        return -1;
    const CCategory& category = *pPage->categories[pPage->nCurrentCategory];
    const int nFirst = category.nTopRow * m_nColumns;
    // Reaches one row beyond the cells, as the painting does, so that cards cut off at the bottom
    // can be hit as well.
    const int nLast = std::min(category.GetCardCount(), nFirst + GetCells() + m_nColumns);
    for (int i = nFirst; i < nLast; ++i)
        if (category.cards[i]->nIsland == -1 && category.cards[i]->rect.PtInRect(point))
            return i;
    return -1;
}

// ---- scrolling

void CSourceCardPane::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/)
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr || m_nColumns <= 0)
        return;
    CCategory& category = *pPage->categories[pPage->nCurrentCategory];
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    m_scrollBar.GetScrollInfo(&si);
    const int nPage = static_cast<int>(si.nPage);
    // The highest top row the bar allows, following from the page being one more than the visible
    // rows.
    const int nMaxPos = std::max(si.nMax - nPage + 1, si.nMin);
    int nNew = category.nTopRow;
    switch (nSBCode)
    {
    case SB_LINEUP:
        if (nNew > si.nMin)
            --nNew;
        break;
    case SB_LINEDOWN:
        if (IsCollecting())
        {
            ++nNew;
            // While collecting, going down past the end makes a new row. With 12 cards, 4 columns
            // and 3 rows, nMax is 3 and the highest position 0. Position 1 raises nMax to 4 and
            // the slots to 16, so rows 1 to 3 are filled.
            if (nNew > nMaxPos)
            {
                si.nMax += 1;
                m_scrollBar.SetScrollInfo(&si);
                pPage->EnsureCardSlots(pPage->nCurrentCategory, ClampToInt(1LL * m_nColumns * si.nMax),
                                       m_pPage->GetHighestId());
            }
        }
        else if (nNew < nMaxPos)
            ++nNew;
        break;
    case SB_PAGEUP:
        // The page holds the visible rows plus one, so this moves by the rows less one and keeps
        // one row in view: 3 rows move by 2.
        nNew = std::max(nNew - (nPage - 2), si.nMin);
        break;
    case SB_PAGEDOWN:
        nNew = std::min(nNew + (nPage - 2), nMaxPos);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        nNew = static_cast<int>(nPos);
        break;
    default:
        return;
    }
    if (nNew == category.nTopRow)
        return;
    category.nTopRow = nNew;
    m_scrollBar.SetScrollPos(nNew);
    CRect rc;
    GetClientRect(&rc);
    rc.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (IsCollecting())
    {
        // Nothing typed is lost by reloading the cells, as each change has already been written to
        // its card.
        FillCollecting();
        InvalidateRect(&rc);
    }
    else if (m_pPage->GetTextEditMode())
    {
        ShowCellEdits(TRUE);
        Invalidate();
    }
    else
    {
        // The edit lies over the card's old place, so it is closed. m_nEditedCard is an index into
        // the category, so the text reaches the right card although nTopRow has already changed.
        CommitCellEdits();
        InvalidateRect(&rc);
    }
    UpdateWindow();
}

BOOL CSourceCardPane::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/)
{
    // One row for each wheel message, however large the delta.
    ScrollLines(zDelta > 0 ? -1 : 1);
    return TRUE;
}

// ---- mouse

void CSourceCardPane::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr)
        return;
    const bool bCollecting = IsCollecting();
    // Done before the hit test, so that the edit of the previous card is closed and its text
    // stored whatever is clicked next.
    if (!bCollecting)
        CommitCellEdits();
    SetFocus();
    m_nHitCard = bCollecting ? -1 : CardAt(point);
    const BOOL bTextEdit = m_pPage->GetTextEditMode();
    if (bCollecting && bTextEdit)
        return;
    if (!bTextEdit)
    {
        // Click or drag is not decided yet: OnMouseMove sets m_bDragging, and OnLButtonUp acts on
        // it. The capture brings the button's release here even when it happens over the tabs.
        m_ptDragStart = point;
        m_bDragging = false;
        m_bCaptured = true;
        SetCapture();
        return;
    }
    // bTextEdit was read before, so this click still opens the edit although the mode is now off.
    if (m_pPage->m_nModeAutoReturn != 0)
        m_pPage->SetTextEditMode(FALSE);
    if (m_nHitCard >= 0)
        EditCard(m_nHitCard);
}

void CSourceCardPane::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    if (!m_bCaptured || m_bDragging)
        return;
    // Small movements within the system's drag distance still count as a click. Once it is
    // exceeded, the drag stands until the button is released, even if the pointer returns.
    if (std::abs(point.x - m_ptDragStart.x) > GetSystemMetrics(SM_CXDRAG) ||
        std::abs(point.y - m_ptDragStart.y) > GetSystemMetrics(SM_CYDRAG))
        m_bDragging = true;
}

int CSourceCardPane::CategoryTabAt(CPoint ptPane) const
{
    if (m_pTabs == nullptr)
        return -1;
    CPoint pt = ptPane;
    // The tabs are another window, so the point goes through screen coordinates to reach theirs.
    ClientToScreen(&pt);
    m_pTabs->ScreenToClient(&pt);
    return m_pTabs->HitTest(pt);
}

// Moves the hit card to the end of the target category and refreshes both counts. The caller must
// have checked the page and nTarget.
void CSourceCardPane::DropOnCategory(int nTarget)
{
    CAffinityPage* pPage = Page();
    CCategory& from = *pPage->categories[pPage->nCurrentCategory];
    if (m_nHitCard < 0 || m_nHitCard >= from.GetCardCount())
        return;
    // Taken before RemoveAt, after which the index no longer stands for this card.
    COlvoObject* pCard = from.cards[m_nHitCard]->pElement;
    from.RemoveAt(m_nHitCard);
    CCategory& to = *pPage->categories[nTarget];
    to.Append(pCard);
    UpdateCategoryTab(pPage->nCurrentCategory);
    UpdateCategoryTab(nTarget);
}

void CSourceCardPane::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    if (!m_bCaptured)
        return;
    m_bCaptured = false;
    ReleaseCapture();
    CAffinityPage* pPage = Page();
    if (pPage == nullptr || m_nHitCard < 0)
        return;
    // Without a drag this was a click, which turns the card's selection over and repaints only
    // that card.
    if (!m_bDragging)
    {
        CCardEntry& entry = *pPage->categories[pPage->nCurrentCategory]->cards[m_nHitCard];
        entry.pElement->SetSelect(!entry.pElement->IsSelected());
        InvalidateRect(&entry.rect);
        return;
    }
    m_bDragging = false;
    const int nTab = CategoryTabAt(point);
    // A release outside the tabs, or on the tab the card came from, leaves it where it is.
    if (nTab >= 0 && nTab != pPage->nCurrentCategory && nTab < pPage->GetCategoryCount())
        DropOnCategory(nTab);
    Refill();
    m_pPage->SetChanged();
    m_nHitCard = -1;
    Invalidate();
}

void CSourceCardPane::OnLButtonDblClk(UINT /*nFlags*/, CPoint point)
{
    CAffinityPage* pPage = Page();
    if (pPage == nullptr || IsCollecting())
        return;
    const int nHit = CardAt(point);
    if (nHit < 0)
        return;
    EditCard(nHit);
    COlvoObject& card = *pPage->categories[pPage->nCurrentCategory]->cards[nHit]->pElement;
    // Outside text edit mode, the first click of the pair already turned the selection over when
    // its button was released; this turns it back.
    card.SetSelect(!card.IsSelected());
}

void CSourceCardPane::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // Cell 0 takes the focus on if it is showing, so that typing can go on when the pane is
    // entered.
    if (!m_cells.empty() && m_cells[0]->IsWindowVisible())
        m_cells[0]->SetFocus();
}

BOOL CSourceCardPane::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    // The IDs given in FillCollecting carry the base bit. Which cell it was is found by the window
    // in lParam, not by the ID.
    if ((nID & kCellIdBase) != 0 && nCode == EN_CHANGE)
    {
        for (auto& pCell : m_cells)
            if (reinterpret_cast<LPARAM>(pCell->GetSafeHwnd()) == lParam)
                OnCellChanged(pCell.get());
        return TRUE;
    }
    // The edit over a drawn card still has ID 0 from its creation. Leaving it commits the text,
    // and the repaint shows the card with its new content.
    if (nID == 0 && nCode == EN_KILLFOCUS && !IsCollecting() && m_nEditedCard >= 0)
    {
        CommitCellEdits();
        Invalidate();
        return TRUE;
    }
    // Escape in a cell can arrive as this command; it ends here and is not handed on to the
    // default handling.
    if (nID == IDCANCEL)
        return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}
