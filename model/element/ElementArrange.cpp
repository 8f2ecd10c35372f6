// Element operations that belong to no one record block: the affinity
// layout of an island's members, Tab and Shift+Tab between the cells of a
// table, the members of a combination and the cells of a 3x3 grid, the kind's
// default style and the leaves below a card.
#include "model/element/ElementInternal.h"
#include "model/element/ElementServices.h"
#include "model/element/IslandFits.h"
#include "model/element/OlvoObject.h"

#include "foundation/textlayout/FontContext.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/WmfPlayer.h"
#include "model/style/StyleTable.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace ElementKind;

namespace
{

// The affinity layout keeps this much room between any two members.
constexpr int Gap = 6;
// Islands nest a few levels deep; a damaged tree must not recurse forever.
constexpr int MaxArrangeNesting = 64;
// The same bound serves the sibling walk in ArrangeAt and the walk of a combination's chain, so a
// list whose links are damaged still ends.
constexpr int MaxArrangeWalk = ElementInternal::MaxTreeWalk;
// A grid's cells in the order Tab visits them: the centre, then clockwise
// from the top-left corner.
constexpr int GridTabOrder[COlvoObject::GridCellCount] = {4, 0, 1, 2, 5, 8, 7, 6, 3};
// Input type of a table cell that has no editor of its own.
constexpr DWORD InputTypeNoEditor = 5;
// The kinds whose default style is the text frame's.
constexpr UINT StyleTextFrame = 40112;
// WM_NOTIFY codes the editing view gets when a cell gains or loses the editing.
constexpr int NotifyCellFocused = 7;
constexpr int NotifyCellLeft = 8;

// The flag word is FillRequired, the fifth int behind the 280-byte style.
static_assert(sizeof(StyleData) == 280);

// A member with the size it had when ArrangeAt measured it. The placing code works from these
// copies and does not measure again, so a member must not change its size between the two steps.
struct Member
{
    COlvoObject* p;
    int w;
    int h;
};

CRect MemberRect(COlvoObject& e)
{
    return e.GetRect(100, true, false, true, true);
}

// Moves a member so that its rectangle starts at (x, y) in the island's frame.
void PlaceAt(COlvoObject& e, int x, int y)
{
    const CPoint o = e.GetOriginOffset();
    e.MoveTo(x + o.x, y + o.y);
}

// One row of cards centred in W at y; returns the row's height.
int PlaceCardRow(const std::vector<Member>& cards, size_t nFirst, size_t nEnd, int W, int y)
{
    // Each card adds its width and a gap, so sum holds one gap too many, which the start position
    // gives back. With W = 200 and two cards 60 wide, sum is 132 and x starts at (200 - 132 + 6) /
    // 2 = 37, leaving 37 free on both sides. A row wider than W starts left of zero.
    int sum = 0;
    int h = 0;
    for (size_t k = nFirst; k < nEnd; ++k)
    {
        sum += cards[k].w + Gap;
        h = std::max(h, cards[k].h);
    }
    int x = (W - sum + Gap) / 2;
    for (size_t k = nFirst; k < nEnd; ++k)
    {
        PlaceAt(*cards[k].p, x, y);
        x += cards[k].w + Gap;
    }
    return h;
}

// Islands 3 and 4: a partner of island 0 (about the same size, within the
// largest inner card size) goes next to it. False when no island has one.
bool PairIslands(std::vector<Member>& isl, int nInnerW, int nInnerH)
{
    // Each island is tried in turn at index 0. The inner loop does not stop at a match, so the
    // last fitting partner ends up at index 1. The differences must be strictly smaller than the
    // inner card size, so without cards (both sizes zero) nothing pairs. A failed search leaves
    // the islands reordered, which the caller's sort then settles.
    const int n = static_cast<int>(isl.size());
    for (int k = 0; k < n; ++k)
    {
        if (k > 0)
            std::swap(isl[0], isl[k]);
        bool bFound = false;
        for (int j = std::max(k, 1); j < n; ++j)
        {
            if (std::abs(isl[j].w - isl[0].w) < nInnerW && std::abs(isl[j].h - isl[0].h) < nInnerH)
            {
                std::swap(isl[1], isl[j]);
                bFound = true;
            }
        }
        if (bFound)
            return true;
    }
    return false;
}

// Works from the inside out: nested islands are arranged first, because their new size decides the
// room they need here. Then the islands are placed as a block from the top, the cards follow in
// centred rows below it, and the frame is fitted around the result. Protected members are neither
// measured nor moved.
void ArrangeAt(COlvoObject& island, int nDepth)
{
    std::vector<COlvoObject*> children;
    // The children are collected before anything moves. A sibling met twice, or the island itself,
    // ends the list, so looping links cannot place a member twice.
    for (COlvoObject* c = island.GetChild(); c && static_cast<int>(children.size()) < MaxArrangeWalk;
         c = c->GetYounger())
    {
        if (c == &island || std::find(children.begin(), children.end(), c) != children.end())
            break;
        children.push_back(c);
    }
    // Past the nesting limit an inner island keeps its own arrangement but is still placed as a
    // member below.
    for (COlvoObject* c : children)
        if (c->GetKind() == Island && !c->IsProtected() && nDepth < MaxArrangeNesting)
            ArrangeAt(*c, nDepth + 1);

    std::vector<Member> islands;
    std::vector<Member> withChildren;
    std::vector<Member> leaves;
    int w = 0;
    int nInnerW = 0;
    int nInnerH = 0;
    for (COlvoObject* c : children)
    {
        if (c->IsProtected())
            continue;
        if (c->GetKind() == Island)
        {
            // The nested call may have just moved this island's members, so bounds computed
            // earlier must not be used for the size.
            c->InvalidateBounds();
            const CRect r = MemberRect(*c);
            islands.push_back({c, r.Width(), r.Height()});
            continue;
        }
        const CRect r = MemberRect(*c);
        // The frame margin counts on both sides: a card 100 wide with a margin of 4 has an inner
        // width of 92. The largest inner sizes are the tolerance PairIslands uses.
        const CSize m = c->GetFrameMargin(100);
        w = std::max(w, r.Width());
        nInnerW = std::max(nInnerW, r.Width() - 2 * static_cast<int>(m.cx));
        nInnerH = std::max(nInnerH, r.Height() - 2 * static_cast<int>(m.cy));
        (c->GetChild() ? withChildren : leaves).push_back({c, r.Width(), r.Height()});
    }
    // Cards with children come before the leaves; within each group the sibling order stays.
    std::vector<Member> cards = withChildren;
    cards.insert(cards.end(), leaves.begin(), leaves.end());
    const int nCards = static_cast<int>(cards.size());
    // The pitch of the widest card only decides how many cards go in a row; PlaceCardRow advances
    // by each card's own width. It is at least Gap, even without cards, so it can be used as a
    // divisor.
    const int nPitch = w + Gap;

    int W = 0;
    int y = 0;
    int a = 1;
    const int n = static_cast<int>(islands.size());
    if (n == 0)
    {
        // Roughly square: 7 cards give the root of 9, so 3 per row in rows of 3, 3 and 1. The
        // added 2 keeps the result at 1 or more when there are no cards, and the loop that places
        // the rows needs a step above zero.
        a = static_cast<int>(std::sqrt(static_cast<double>(nCards + 2)));
        W = a * nPitch - Gap;
    }
    else
    {
        bool bByColumns = false;
        // Of two islands the wider one leads, so it also decides through K whether they stand side
        // by side or stacked.
        if (n == 2 && islands[1].w > islands[0].w)
            std::swap(islands[0], islands[1]);
        const bool bPaired = (n == 3 || n == 4) && PairIslands(islands, nInnerW, nInnerH);
        Member first = islands[0];
        if (n > 2 && !bPaired)
        {
            // Islands of one width are sorted by height and later fill columns; otherwise they are
            // sorted by width and fill rows.
            const bool bSameWidth =
                std::all_of(islands.begin(), islands.end(), [&](const Member& m) { return m.w == islands[0].w; });
            bByColumns = bSameWidth;
            std::stable_sort(islands.begin(), islands.end(),
                             [&](const Member& l, const Member& r) { return bSameWidth ? l.h < r.h : l.w < r.w; });
            // Taken before the mixing, so the smallest island of the sorted order is the one whose
            // shape sets K.
            first = islands[0];
            // Small and large alternate: the even places of the sorted order
            // first, then the odd ones; an odd one out stays last.
            std::vector<Member> mixed(islands.size(), Member{nullptr, 0, 0});
            // Five islands sorted as 0 1 2 3 4 come out as 0 2 1 3 4: the first half takes the
            // even places, the second half the odd ones.
            for (int i = 0; i < n / 2; ++i)
            {
                mixed[i] = islands[2 * i];
                mixed[n / 2 + i] = islands[2 * i + 1];
            }
            if (n % 2)
                mixed[n - 1] = islands[n - 1];
            islands.swap(mixed);
        }

        // K is 1 when the leading island is wider than one and a half times its height, else 2.
        // The larger K can give one more column, so narrow islands sit side by side sooner.
        const int K = 1.5 * first.h < first.w ? 1 : 2;
        int c = 1;
        int r = 1;
        // Two islands led by a wide one keep c = r = 1: the first fills the grid and the second
        // falls into the remainder row below it. Otherwise 5 islands with K = 2 give 2 columns and
        // 2 rows, with one left over.
        if (!(n == 2 && K == 1))
        {
            c = static_cast<int>(std::sqrt(static_cast<double>(K + n)));
            r = n / c;
        }
        if (bByColumns)
        {
            // Consecutive islands go down a column, so the index is col * r + row. y ends at the
            // tallest column plus its trailing gap, which is where the next row starts.
            int x = 0;
            for (int col = 0; col < c; ++col)
            {
                int yc = 0;
                int colW = 0;
                for (int row = 0; row < r; ++row)
                {
                    const Member& m = islands[col * r + row];
                    PlaceAt(*m.p, x, yc);
                    yc += m.h + Gap;
                    colW = std::max(colW, m.w);
                }
                x += colW + Gap;
                y = std::max(y, yc);
            }
            W = x - Gap;
        }
        else
        {
            // Consecutive islands go along a row. Each row is as high as its tallest island, and W
            // becomes the widest row without its trailing gap.
            for (int row = 0; row < r; ++row)
            {
                int x = 0;
                int rowH = 0;
                for (int col = 0; col < c; ++col)
                {
                    const Member& m = islands[row * c + col];
                    PlaceAt(*m.p, x, y);
                    x += m.w + Gap;
                    rowH = std::max(rowH, m.h);
                }
                W = std::max(W, x - Gap);
                y += rowH + Gap;
            }
        }
        const int nPlaced = r * c;
        if (nPlaced < n)
        {
            // The islands the full grid has no place for share one centred row under it. Starting
            // at -Gap leaves one gap fewer than there are islands.
            int total = -Gap;
            int rowH = 0;
            for (int i = nPlaced; i < n; ++i)
            {
                total += islands[i].w + Gap;
                rowH = std::max(rowH, islands[i].h);
            }
            int x = (W - total) / 2;
            for (int i = nPlaced; i < n; ++i)
            {
                PlaceAt(*islands[i].p, x, y);
                x += islands[i].w + Gap;
            }
            W = std::max(W, total);
            y += rowH + Gap;
        }
        // As many cards per row as whole pitches fit into the islands' width: W = 250 with a pitch
        // of 66 gives 3. The lower limit of 1 holds for a narrow W and for no cards at all, so the
        // loop below can advance.
        a = std::max(1, std::min(W / nPitch, nCards));
    }

    for (int i = 0; i < nCards; i += a)
    {
        const int nEnd = std::min(nCards, i + a);
        y += PlaceCardRow(cards, i, nEnd, W, y) + Gap;
    }

    // Bounds are dropped before the fit so that it sees the members' new places, and again after
    // it so that the enclosing level measures the new frame.
    island.InvalidateBounds();
    island.FitIslandFrame(false);
    island.InvalidateBounds();
}

// The index of the table cell whose editor is pWnd, else the cell count.
int CellIndexOfEditor(const COlvoObject& table, CWnd* pWnd)
{
    // A null window also gives the cell count. FocusCellAfter then finds no cell, while
    // FocusCellBefore starts at the last one.
    const int n = ElementInternal::CellCountOf(table);
    for (int i = 0; i < n && pWnd; ++i)
        if (table.GetTableCell(i) && table.GetTableCell(i)->m_pEditWnd == pWnd)
            return i;
    return n;
}

// This is more than a test: an editable cell without an editor gets one opened here. A cell whose
// editor cannot be created is passed over, and MoveTableEditing can rely on the window being
// there.
bool IsEligibleCell(COlvoObject& table, int i, bool bProtectedCells)
{
    if (!ElementInternal::MayEditCell(table, i, bProtectedCells))
        return false;
    COlvoObject* pCell = table.GetTableCell(i);
    return pCell->m_pEditWnd || pCell->FocusCellEditor();
}

// Gives the editing to cell i, whose editor is open, ending the edit of the
// cell that owns pWnd.
void MoveTableEditing(COlvoObject& table, IElementServices& services, CWnd* pWnd, int i)
{
    CWnd* pNew = table.GetTableCell(i)->m_pEditWnd;
    // When the target already owns pWnd its edit simply goes on. Otherwise the view hears that the
    // old cell is left before that cell's edit ends, and the new cell is announced last.
    if (pNew != pWnd && pWnd)
    {
        const int k = CellIndexOfEditor(table, pWnd);
        if (COlvoObject* pOld = table.GetTableCell(k))
        {
            services.NotifyEditView(NotifyCellLeft, k, pWnd);
            if (services.EndInPlaceEdit(*pOld))
                table.m_bEditModified = 1;
        }
    }
    table.m_pEditWnd = pNew;
    services.SetEditorFocus(pNew);
    // The first member of a combination records the active editor for all its members.
    if (table.IsCombined() && !table.m_bSingleSelect)
        table.GetCombineFirst()->m_pActiveEditWnd = pNew;
    services.NotifyEditView(NotifyCellFocused, i, pNew);
}

// Tab past the last cell of a plain table: a row like the last one is
// appended and its first cell gets the editing.
void AppendRowForEditing(COlvoObject& table, IElementServices& services)
{
    TableSheetProperty& sheet = table.m_ObjectData.Property.TableSheet;
    const int c = sheet.ColCount;
    const int r = sheet.RowCount;
    const int nOld = ElementInternal::CellCountOf(table);
    // The cells must fill the grid exactly, since the code below addresses them by row and column.
    // The product is formed in 64 bits so that it cannot overflow before it is compared with the
    // limit.
    if (c <= 0 || r <= 0 || nOld != c * r || static_cast<long long>(c) * (r + 1) > 0x7FFF)
        return;
    COlvoObject* pLast = table.GetTableCell(nOld - 1);
    const RECT rcLast = pLast->m_ObjectData.Rect;
    const TableCellEntry* pOldEntries = table.GetTableEntries();
    // The last row's entries and styles are copied before the table is resized, because the old
    // entry pointer is not to be relied on afterwards.
    std::vector<TableCellEntry> above(pOldEntries + nOld - c, pOldEntries + nOld);
    std::vector<StyleData> styles;
    for (int k = 0; k < c; ++k)
        styles.push_back(table.GetTableCell(nOld - c + k)->m_ObjectData.DiagramStyle);
    // A merged block reaching into the last row must not be copied into the
    // new one: the new row takes the widths of the nearest row without a
    // merged cell, and the last row's height, in every column.
    LONG nRowHeight = 0;
    for (int k = 0; k < c && nRowHeight == 0; ++k)
        nRowHeight = above[k].HeightShare;
    std::vector<LONG> widths(c);
    bool bPlainRow = false;
    for (int j = r - 1; j >= 0 && !bPlainRow; --j)
    {
        // The search runs upward from the last row. Each row overwrites widths, so the row that
        // ends the search is the one kept; if none is plain, widths holds the top row and is
        // replaced by the last row's shares below.
        bPlainRow = true;
        for (int k = 0; k < c; ++k)
        {
            const LONG s = pOldEntries[j * c + k].WidthShare;
            bPlainRow = bPlainRow && s != 0 && pOldEntries[j * c + k].HeightShare != 0;
            widths[k] = s;
        }
    }
    if (!bPlainRow)
        for (int k = 0; k < c; ++k)
            widths[k] = above[k].WidthShare;

    services.SetEditViewRedraw(false);
    services.SetTableSize(table, c, r + 1, 0);
    // If the table did not grow, nothing has been written yet. Redrawing must be switched on again
    // on this way out too.
    if (ElementInternal::CellCountOf(table) != c * (r + 1))
    {
        services.SetEditViewRedraw(true);
        return;
    }
    CRect rc(table.m_ObjectData.Rect);
    rc.bottom += (rcLast.bottom - rcLast.top) - 1;
    table.SetRect(rc);

    // The entries are fetched again after the resize. The column count is unchanged and rows
    // follow one another, so the new cells are the c entries from nOld on.
    TableCellEntry* pEntries = table.GetTableEntries();
    for (int k = 0; k < c; ++k)
    {
        pEntries[nOld + k].WidthShare = widths[k];
        pEntries[nOld + k].HeightShare = nRowHeight;
        table.GetTableCell(nOld + k)->m_ObjectData.DiagramStyle = styles[k];
    }
    // Rescaled so that every column adds up to the whole again; the new row
    // takes what the truncation leaves.
    for (int k = 0; k < c; ++k)
    {
        // Three rows with a share of 5000 each sum to 15000. The two old ones become 3333, and the
        // new row gets ShareWhole less 6666. The zero share of a merged cell stays zero, and a
        // column without any height is left alone, which also avoids dividing by zero.
        long long sum = 0;
        for (int j = 0; j <= r; ++j)
            sum += pEntries[j * c + k].HeightShare;
        if (sum <= 0)
            continue;
        LONG rest = COlvoObject::ShareWhole;
        for (int j = 0; j < r; ++j)
        {
            const LONG s = static_cast<LONG>(pEntries[j * c + k].HeightShare * 10000LL / sum);
            pEntries[j * c + k].HeightShare = s;
            rest -= s;
        }
        pEntries[r * c + k].HeightShare = rest;
    }

    // The running edit ends before the new layout is made, and redrawing is back on before the new
    // cell's editor is opened.
    if (services.EndInPlaceEdit(table))
        table.m_bEditModified = 1;
    services.UpdateLayout(table, 0);
    for (int k = 0; k < c; ++k)
        services.InvalidateInEditView(*table.GetTableCell(nOld + k), false);
    services.SetEditViewRedraw(true);
    COlvoObject* pFirstNew = table.GetTableCell(nOld);
    if (CWnd* pWnd = pFirstNew->m_pEditWnd ? pFirstNew->m_pEditWnd : pFirstNew->FocusCellEditor())
    {
        table.m_pEditWnd = pWnd;
        services.SetEditorFocus(pWnd);
    }
}

// Moves the combination's editing from e by nStep members (wrapping),
// skipping members whose content is protected.
void FocusCombinedMember(COlvoObject& e, int nStep)
{
    // Tries at most n - 1 members, so the search never comes back to e; if the others are all
    // protected, nothing changes.
    IElementServices* pServices = GetElementServices();
    const std::vector<COlvoObject*> members = ElementInternal::CombinationMembers(e);
    const int n = static_cast<int>(members.size());
    const auto it = std::find(members.begin(), members.end(), &e);
    if (!pServices || it == members.end())
        return;
    int i = static_cast<int>(it - members.begin());
    COlvoObject* pTarget = nullptr;
    for (int k = 1; k < n; ++k)
    {
        // Adding n keeps the index from going negative: from member 0 of 3, a step of -1 gives (0
        // - 1 + 3) % 3 = 2.
        i = (i + nStep + n) % n;
        if (!members[i]->IsContentProtected(true))
        {
            pTarget = members[i];
            break;
        }
    }
    if (!pTarget || pTarget == &e)
        return;
    // A table is entered from the side the user comes from, and this also sets its m_pEditWnd. A
    // member of another kind must already have an editor open; without one the active editor is
    // recorded as null and the focus stays where it is.
    if (pTarget->IsTable(true))
    {
        if (nStep > 0)
            pTarget->FocusFirstCell();
        else
            pTarget->FocusLastCell();
    }
    CWnd* pWnd = pTarget->m_pEditWnd;
    members[0]->m_pActiveEditWnd = pWnd;
    if (pWnd)
        pServices->SetEditorFocus(pWnd);
}

void FocusGridStep(COlvoObject& grid, CWnd* pWnd, int nStep)
{
    IElementServices* pServices = GetElementServices();
    if (!pServices || !pWnd || !grid.GetGridCells())
        return;
    // nPos is a place in the Tab order, not a cell index. From the centre, place 0, a step forward
    // leads to cell 0 and a step back wraps to place 8, which is cell 3.
    int nPos = -1;
    for (int k = 0; k < COlvoObject::GridCellCount && nPos < 0; ++k)
        if (COlvoObject* pCell = grid.GetGridCell(GridTabOrder[k]); pCell && pCell->m_pEditWnd == pWnd)
            nPos = k;
    if (nPos < 0)
        return;
    // The old cell's edit ends before the next cell is looked at. If that cell is missing or gets
    // no editor, the grid is left with this edit ended. Cells are not skipped here as they are in
    // a table.
    if (pServices->EndInPlaceEdit(*grid.GetGridCell(GridTabOrder[nPos])))
        grid.m_bEditModified = 1;
    const int n = COlvoObject::GridCellCount;
    COlvoObject* pNext = grid.GetGridCell(GridTabOrder[(nPos + nStep + n) % n]);
    if (!pNext)
        return;
    CWnd* pNew = pNext->m_pEditWnd ? pNext->m_pEditWnd : pNext->FocusCellEditor();
    if (!pNew)
        return;
    grid.m_pEditWnd = pNew;
    pServices->SetEditorFocus(pNew);
}

// The element itself is not counted, so a card without children gives 0. With one leaf child and
// one child that has two leaves it gives 3. Only the outermost element can be refused for not
// being a plain card, since the recursion passes true.
int CountLeavesAt(COlvoObject& e, bool alone, int nDepth, ElementInternal::CTreeWalk& walk)
{
    if (!alone && !e.IsPlainCard(false))
        return 0;
    int n = 0;
    for (COlvoObject* c = e.GetChild(); c && nDepth < MaxArrangeNesting && walk.Enter(*c); c = c->GetYounger())
    {
        // A removed or hidden child is dropped together with everything below it.
        if (c->m_ObjectData.Status & (ObjectData::StatusRemoved | ObjectData::StatusHidden))
            continue;
        n += c->GetChild() ? CountLeavesAt(*c, true, nDepth + 1, walk) : 1;
    }
    return n;
}

} // namespace

void COlvoObject::ArrangeChildren()
{
    {
        // Each island fits its own frame when its members stand; the ones
        // above it only once, at the end.
        CDeferIslandFits defer;
        ArrangeAt(*this, 0);
    }
    // The inner block must close first: the deferral ends with it, and only then are the islands
    // above fitted.
    InvalidateBounds();
    FitAncestorIslands(*this);
}

// A negative nIndex starts at the first cell, otherwise the search starts behind nIndex. It does
// not wrap; false tells the caller that no cell follows, and the running edit is then untouched.
bool COlvoObject::FocusCellAfter(CWnd* pWnd, int nIndex)
{
    IElementServices* pServices = GetElementServices();
    if (!pServices || !IsTable(true))
        return false;
    const bool bProtectedCells = pServices->GetInPlaceEditState().bProtectedCells;
    const int n = ElementInternal::CellCountOf(*this);
    for (int i = nIndex < 0 ? 0 : nIndex + 1; i < n; ++i)
    {
        if (IsEligibleCell(*this, i, bProtectedCells))
        {
            MoveTableEditing(*this, *pServices, pWnd, i);
            return true;
        }
    }
    return false;
}

// A negative nIndex, or one beyond the cell count, starts at the last cell. The count itself does
// the same, and index 0 finds nothing.
bool COlvoObject::FocusCellBefore(CWnd* pWnd, int nIndex)
{
    IElementServices* pServices = GetElementServices();
    if (!pServices || !IsTable(true))
        return false;
    const bool bProtectedCells = pServices->GetInPlaceEditState().bProtectedCells;
    const int n = ElementInternal::CellCountOf(*this);
    for (int i = (nIndex < 0 || nIndex > n) ? n - 1 : nIndex - 1; i >= 0; --i)
    {
        if (IsEligibleCell(*this, i, bProtectedCells))
        {
            MoveTableEditing(*this, *pServices, pWnd, i);
            return true;
        }
    }
    return false;
}

// When no cell follows, a combination edited as a whole passes the editing to its next member, and
// any other combination wraps to the table's first editable cell. A table outside a combination,
// or one selected singly, gets a new row unless it is a Gantt chart, and the result is true even
// when no row could be added.
bool COlvoObject::FocusNextCell(CWnd* pWnd)
{
    IElementServices* pServices = GetElementServices();
    if (!pServices || !IsTable(true))
        return false;
    if (FocusCellAfter(pWnd, CellIndexOfEditor(*this, pWnd)))
        return true;
    if (IsCombined() && !m_bSingleSelect)
    {
        if (GetCombineFirst()->TestStatusBits(ObjectData::StatusCombineEdit))
        {
            FocusNextCombined();
            return true;
        }
        return FocusCellAfter(pWnd, -1);
    }
    if (!IsGanttChart())
        AppendRowForEditing(*this, *pServices);
    return true;
}

// Mirrors FocusNextCell but never adds a row. In front of the first cell a singly selected table
// reports true and keeps its editing, while a table outside a combination returns false.
bool COlvoObject::FocusPreviousCell(CWnd* pWnd)
{
    if (!GetElementServices() || !IsTable(true))
        return false;
    if (FocusCellBefore(pWnd, CellIndexOfEditor(*this, pWnd)))
        return true;
    if (m_bSingleSelect)
        return true;
    if (!IsCombined())
        return false;
    if (GetCombineFirst()->TestStatusBits(ObjectData::StatusCombineEdit))
    {
        FocusPreviousCombined();
        return true;
    }
    return FocusCellBefore(pWnd, -1);
}

// The window of whichever cell is open is looked up first, so that the move can end that cell's
// edit. If the first editable cell is already the open one, its edit continues.
bool COlvoObject::FocusFirstCell()
{
    const int n = ElementInternal::CellCountOf(*this);
    CWnd* pWnd = nullptr;
    for (int i = 0; i < n && !pWnd; ++i)
        if (COlvoObject* pCell = GetTableCell(i))
            pWnd = pCell->m_pEditWnd;
    return FocusCellAfter(pWnd, -1);
}

bool COlvoObject::FocusLastCell()
{
    const int n = ElementInternal::CellCountOf(*this);
    CWnd* pWnd = nullptr;
    for (int i = 0; i < n && !pWnd; ++i)
        if (COlvoObject* pCell = GetTableCell(i))
            pWnd = pCell->m_pEditWnd;
    return FocusCellBefore(pWnd, -1);
}

void COlvoObject::FocusNextCombined()
{
    FocusCombinedMember(*this, 1);
}

void COlvoObject::FocusPreviousCombined()
{
    FocusCombinedMember(*this, -1);
}

void COlvoObject::FocusNextGridCell(CWnd* pWnd)
{
    FocusGridStep(*this, pWnd, 1);
}

void COlvoObject::FocusPreviousGridCell(CWnd* pWnd)
{
    FocusGridStep(*this, pWnd, -1);
}

// Creates the editor and records it in m_pEditWnd; the callers here pass the window to
// SetEditorFocus themselves. On failure m_pEditWnd keeps its old value and the result is null.
CWnd* COlvoObject::FocusCellEditor()
{
    IElementServices* pServices = GetElementServices();
    if (!pServices)
        return nullptr;
    const IElementServices::InPlaceEditState state = pServices->GetInPlaceEditState();
    if (!state.pView || (IsTableCell() && GetAutoExpandRaw() == InputTypeNoEditor))
        return nullptr;
    int dx = 0;
    int dy = 0;
    if (state.bMagnify && state.nZoom < 100)
    {
        // Laid out at 100 where the cell is shown at the smaller zoom.
        CPoint o = GetOriginOffset();
        // A grid cell is shifted by its grid's corner instead of its own origin, so it must have a
        // parent.
        if (IsGridCell())
        {
            const RECT rc = m_pParent->m_ObjectData.Rect;
            o = CPoint(rc.left, rc.top);
        }
        // The shift from the position at 100 to the one at the current zoom: an origin of 200 at
        // zoom 50 gives 100 - 200 = -100.
        dx = o.x * state.nZoom / 100 - o.x;
        dy = o.y * state.nZoom / 100 - o.y;
    }
    CWnd* pWnd = pServices->CreateInPlaceEditor(*this, state.pView, state.nZoom, state.bMagnify, state.bProtectedCells,
                                                dx, dy, false);
    if (pWnd)
        m_pEditWnd = pWnd;
    return pWnd;
}

void COlvoObject::DrawMetafile(CDC* pDC, const RECT& rc)
{
    if (!pDC)
        return;
    pDC->SetTextAlign(TA_LEFT);
    HENHMETAFILE hPicture = nullptr;
    const FileIconPicture* pPicture = m_pFileIconPicture.get();
    // The size is passed on as a UINT, so a larger picture is refused rather than cut short.
    // Without usable bits, or when the conversion fails, a plain rectangle is drawn instead.
    if (pPicture && !pPicture->bits.empty() && pPicture->bits.size() <= UINT_MAX)
    {
        // The picture's mapping mode and extents map it onto the rectangle,
        // as the stored metafile picture would be played.
        const METAFILEPICT mfp{pPicture->nMapMode, pPicture->nExtentX, pPicture->nExtentY, nullptr};
        // The conversion creates a new enhanced metafile that belongs to this method, so it has to
        // be deleted after playing.
        hPicture = SetWinMetaFileBits(static_cast<UINT>(pPicture->bits.size()), pPicture->bits.data(), nullptr, &mfp);
    }
    if (!hPicture)
    {
        pDC->Rectangle(&rc);
        return;
    }
    const int nSaved = pDC->SaveDC();
    CRect r(rc);
    r.OffsetRect(1, 1);
    PlayEnhMetaFile(pDC->GetSafeHdc(), hPicture, &r);
    pDC->RestoreDC(nSaved);
    DeleteEnhMetaFile(hPicture);
}

// Styles are looked up by name, and the name comes from a string resource. The result is null when
// the element has no style table.
StyleEntry* COlvoObject::GetKindStyle()
{
    if (!m_pStyleTable)
        return nullptr;
    const int nType = GetType();
    const UINT nId = (nType == Grid || nType == PageView) ? StyleTextFrame : GetDefaultStyleId(nType);
    return m_pStyleTable->Find(OlvoLoadString(nId));
}

// A missing style and a style whose flag is 0 give the same answer.
int COlvoObject::GetKindStyleFlag()
{
    const StyleEntry* pEntry = GetKindStyle();
    return pEntry ? pEntry->FillRequired : 0;
}

void COlvoObject::SetWidthInChars(int n)
{
    CFontContext* pContext = GetScreenFontContext(100);
    if (!pContext)
        return;
    const int t = pContext->m_nTabWidth;
    ReleaseFontContext(pContext);
    // A character counts as a quarter of the tab width. Multiplying before dividing keeps the
    // fraction: 10 characters at a tab width of 30 give 75, where dividing first would give 70.
    SetContentSize(static_cast<int>(static_cast<long long>(n) * t / 4), 0);
    SetAutoExpand(8);
}

int COlvoObject::CountLeaves(bool alone)
{
    // A fresh walk per call, shared by the whole recursion, so an element reached twice through
    // damaged links is not counted again.
    ElementInternal::CTreeWalk walk;
    return CountLeavesAt(*this, alone, 0, walk);
}

int COlvoObject::GetLeafRowCount()
{
    // Rounded up: 7 leaves at 3 per row give (7 + 2) / 3 = 3 rows. A count of zero or less gives 0
    // instead of a division by zero.
    const int n = m_nThicknessCount;
    return n > 0 ? (CountLeaves(true) + n - 1) / n : 0;
}

// The list starts at the combination's first member, whichever member e is. FocusCombinedMember
// depends on this when it stores the active editor in members[0].
std::vector<COlvoObject*> ElementInternal::CombinationMembers(COlvoObject& e)
{
    std::vector<COlvoObject*> members;
    for (COlvoObject* p = e.GetCombineFirst(); p && static_cast<int>(members.size()) < MaxArrangeWalk;
         p = p->m_pCombineNext)
    {
        if (std::find(members.begin(), members.end(), p) != members.end())
            break;
        members.push_back(p);
    }
    return members;
}

// A cell with a zero width or height share is covered by a merged block and cannot be edited.
// bProtectedCells lifts only the protection test; the cell must still be text editable and lie in
// an ordinary column.
bool ElementInternal::MayEditCell(COlvoObject& table, int i, bool bProtectedCells)
{
    COlvoObject* pCell = table.GetTableCell(i);
    const TableCellEntry* pEntries = table.GetTableEntries();
    const int nCols = table.m_ObjectData.Property.TableSheet.ColCount;
    if (!pCell || !pEntries || nCols <= 0 || (!bProtectedCells && pCell->IsContentProtected(false)) ||
        !pCell->IsTextEditable())
        return false;
    return pEntries[i].WidthShare != 0 && pEntries[i].HeightShare != 0 && table.IsOrdinaryColumn(i % nCols);
}

int ElementInternal::CellCountOf(const COlvoObject& table)
{
    // The smaller of the two counts, so an index below it is valid for both the entries and the
    // cells even when they disagree.
    return std::min(table.GetTableEntryCount(), static_cast<int>(table.m_tableCells.size()));
}
