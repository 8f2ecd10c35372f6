/*
 * Works on a grid element whose eight outer cells form a ring around a centre cell and may each
 * hold a lower frame, so frames build a tree. The update rules look at the selected cells and at
 * whether a held frame is open; the tree operations collect frames through LowerFramesBelow, which
 * copes with loops. Deleting and moving a cell are both built from pairwise exchanges, open their
 * own undo step and report the change. The other functions that alter frames or pages do neither.
 * Code here deals in two numberings, cell numbers and ring positions, and mixing them picks the
 * wrong cell.
 */
#include "views/editing/NineCellCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/IslandCommands.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{

constexpr int kCommandCellMoveFirst = 33584;
constexpr int kRingEllipseWidth = 640;
constexpr int kRingEllipseHeight = 512;
constexpr int kCellEllipseWidth = 96;
constexpr int kCellEllipseHeight = 64;
// Half axes of the path the small ellipses' centres follow. With half a small ellipse added they
// reach 213 + 48 = 261 of the large one's 320 across, and 170 + 32 = 202 of its 256 down, so they
// stay inside it.
constexpr int kRingRadiusX = 213;
constexpr int kRingRadiusY = 170;

// Only the cell's text decides; a cell that does not exist counts as empty too.
bool IsCellEmpty(const COlvoObject& frame, int nCell)
{
    COlvoObject* pCell = frame.GetGridCell(nCell);
    return pCell == nullptr || pCell->GetText(false)[0] == '\0';
}

// A frame with a single outer cell selected, and that cell.
COlvoObject* FrameWithOneOuterCell(const CEditContext& c, int& nCell)
{
    COlvoObject* pFrame = SingleSelectedFrame(c);
    if (pFrame == nullptr || pFrame->CountSelectedGridCells() != 1)
        return nullptr;
    // Written even when the centre is selected and null is returned, so callers use nCell only
    // with a non-null frame.
    nCell = pFrame->GetFirstSelectedGridCell();
    return FrameRingPosition(nCell) >= 0 ? pFrame : nullptr;
}

// Only the centre of the frame is selected.
bool OnlyCentreSelected(const COlvoObject& frame)
{
    return frame.CountSelectedGridCells() == 1 && frame.GetFirstSelectedGridCell() == kFrameCentreCell;
}

// Takes ring positions, while SwapCells below takes cell numbers. In both the hook runs after the
// exchange and gets cell numbers, so it sees the frame as already changed.
void SwapRing(COlvoObject& frame, int nPosA, int nPosB, const FrameCellSwapHook& hook)
{
    const int a = kFrameRingCells[nPosA];
    const int b = kFrameRingCells[nPosB];
    frame.SwapGridCellsLinked(a, b);
    if (hook)
        hook(frame, a, b);
}

void SwapCells(COlvoObject& frame, int a, int b, const FrameCellSwapHook& hook)
{
    frame.SwapGridCellsLinked(a, b);
    if (hook)
        hook(frame, a, b);
}

} // namespace

int FrameRingPosition(int nCell)
{
    for (int i = 0; i < kFrameRingLength; ++i)
    {
        if (kFrameRingCells[i] == nCell)
            return i;
    }
    return -1;
}

int FrameCellDisplayNumber(int nCell)
{
    // The -1 for a cell off the ring becomes 0 here. Cell 5 is at ring position 3 and so shows 4.
    return FrameRingPosition(nCell) + 1;
}

int FrameCellOfMoveCommand(UINT nID)
{
    // The range is tested before the subtraction because nID is unsigned. The offset is a ring
    // position, not a cell number: 33587 is position 3, which is cell 5.
    if (nID < static_cast<UINT>(kCommandCellMoveFirst) ||
        nID >= static_cast<UINT>(kCommandCellMoveFirst + kFrameRingLength))
        return -1;
    return kFrameRingCells[nID - kCommandCellMoveFirst];
}

COlvoObject* SingleSelectedFrame(const CEditContext& c)
{
    COlvoObject* p = OnlySelected(c);
    return p != nullptr && p->IsGrid(true) ? p : nullptr;
}

COlvoObject* LowerFrameOf(const COlvoObject& frame, int nCell)
{
    if (FrameRingPosition(nCell) < 0)
        return nullptr;
    COlvoObject* pLower = frame.GetGridCellObject(nCell);
    // The frame itself as the answer is read as no lower frame; otherwise a walk down the tree
    // would step back into the same frame.
    return pLower != &frame ? pLower : nullptr;
}

bool IsFrameOpen(const COlvoObject& frame)
{
    return frame.IsAutoPlaced();
}

bool CanShowLowerFrame(const CEditContext& c)
{
    int nCell = -1;
    COlvoObject* pFrame = FrameWithOneOuterCell(c, nCell);
    if (pFrame == nullptr)
        return false;
    COlvoObject* pLower = LowerFrameOf(*pFrame, nCell);
    // A cell without a lower frame qualifies as well as one whose frame is closed.
    return pLower == nullptr || !IsFrameOpen(*pLower);
}

bool CanCloseLowerFrame(const CEditContext& c)
{
    int nCell = -1;
    COlvoObject* pFrame = FrameWithOneOuterCell(c, nCell);
    COlvoObject* pLower = pFrame != nullptr ? LowerFrameOf(*pFrame, nCell) : nullptr;
    return pLower != nullptr && IsFrameOpen(*pLower);
}

bool CanShowAllLowerFrames(const CEditContext& c)
{
    COlvoObject* pFrame = SingleSelectedFrame(c);
    if (pFrame == nullptr || !OnlyCentreSelected(*pFrame))
        return false;
    for (int nCell : kFrameRingCells)
    {
        // One cell with a missing or closed frame is enough; the answer is false only when all
        // eight hold open ones.
        COlvoObject* pLower = LowerFrameOf(*pFrame, nCell);
        if (pLower == nullptr || !IsFrameOpen(*pLower))
            return true;
    }
    return false;
}

bool CanCloseAllLowerFrames(const CEditContext& c)
{
    COlvoObject* pFrame = SingleSelectedFrame(c);
    // Needs a frame without an owner, whereas CanCloseThisFrame needs one with an owner, so the
    // two rules never hold together.
    if (pFrame == nullptr || pFrame->GetOwner() != nullptr || !OnlyCentreSelected(*pFrame))
        return false;
    return std::any_of(std::begin(kFrameRingCells), std::end(kFrameRingCells), [pFrame](int nCell) {
        COlvoObject* pLower = LowerFrameOf(*pFrame, nCell);
        return pLower != nullptr && IsFrameOpen(*pLower);
    });
}

bool CanCloseThisFrame(const CEditContext& c)
{
    COlvoObject* pFrame = SingleSelectedFrame(c);
    return pFrame != nullptr && OnlyCentreSelected(*pFrame) && pFrame->GetOwner() != nullptr;
}

bool CanEditFrameCell(const CEditContext& c)
{
    COlvoObject* pFrame = SingleSelectedFrame(c);
    // Accepts the centre and several selected cells, unlike the rules above.
    return pFrame != nullptr && pFrame->GetFirstSelectedGridCell() >= 0;
}

std::vector<COlvoObject*> LowerFramesBelow(COlvoObject& frame)
{
    std::vector<COlvoObject*> found;
    // The starting frame counts as seen, so a loop leading back to it does not list it. An
    // explicit work list replaces recursion, and a frame is listed before those found through it.
    std::unordered_set<const COlvoObject*> seen{&frame};
    std::vector<COlvoObject*> work{&frame};
    while (!work.empty())
    {
        COlvoObject* p = work.back();
        work.pop_back();
        for (int nCell : kFrameRingCells)
        {
            COlvoObject* pLower = LowerFrameOf(*p, nCell);
            if (pLower != nullptr && seen.insert(pLower).second)
            {
                found.push_back(pLower);
                work.push_back(pLower);
            }
        }
    }
    return found;
}

void SetFrameTreeOpen(COlvoObject& frame, bool bOpen, CEditFeedback& f)
{
    frame.SetAutoPlaced(bOpen);
    f.Repaint(&frame);
    for (COlvoObject* p : LowerFramesBelow(frame))
    {
        p->SetAutoPlaced(bOpen);
        f.Repaint(p);
    }
}

// Does not look at whether the cell already holds a frame; ShowAllLowerFrames calls it only after
// LowerFrameOf has answered null. The new frame starts open.
COlvoObject* CreateLowerFrame(COlvoDoc& doc, COlvoPage& page, COlvoObject& frame, int nCell)
{
    if (FrameRingPosition(nCell) < 0 || frame.GetGridCell(nCell) == nullptr)
        return nullptr;
    auto* pLower = new COlvoObject(ElementKind::Grid, &doc.GetStyleTable());
    page.AppendObject(pLower);
    frame.PutObjectInGridCell(nCell, pLower);
    pLower->SetAutoPlaced(true);
    return pLower;
}

int ShowAllLowerFrames(COlvoDoc& doc, COlvoPage& page, COlvoObject& frame, CEditFeedback& f)
{
    int nMade = 0;
    for (int nCell : kFrameRingCells)
    {
        COlvoObject* pLower = LowerFrameOf(frame, nCell);
        if (pLower == nullptr)
        {
            pLower = CreateLowerFrame(doc, page, frame, nCell);
            // Counts frames made here, not existing ones that are merely opened.
            nMade += pLower != nullptr ? 1 : 0;
        }
        if (pLower != nullptr)
        {
            pLower->SetAutoPlaced(true);
            f.Repaint(pLower);
        }
    }
    f.Repaint(&frame);
    return nMade;
}

bool CloseAllLowerFrames(COlvoObject& frame, CEditFeedback& f)
{
    bool bAnyOpen = false;
    for (int nCell : kFrameRingCells)
    {
        if (COlvoObject* pLower = LowerFrameOf(frame, nCell))
        {
            // Read before the tree is closed, since closing clears the state it tests. Only the
            // directly held frames count toward the answer, but closed ones are still walked
            // because frames deeper down may be open.
            bAnyOpen = bAnyOpen || IsFrameOpen(*pLower);
            SetFrameTreeOpen(*pLower, false, f);
        }
    }
    return bAnyOpen;
}

bool DeleteFrameCell(CEditContext& c, CEditFeedback& f)
{
    COlvoObject* pFrame = SingleSelectedFrame(c);
    if (pFrame == nullptr)
        return false;
    // The centre has no ring place: deleting it would leave the frame
    // without a theme.
    const int k = FrameRingPosition(pFrame->GetFirstSelectedGridCell());
    if (k < 0)
        return false;
    CUndoStep step(c, kNineCellUndoDelete);
    // Carries the contents to the last position by neighbouring exchanges. For cell 2 the pairs
    // are 2-5, 5-8, 8-7, 7-6 and 6-3, so they end in cell 3 and the rest keep their order. If cell
    // 3 itself is selected, no exchange runs.
    for (int i = k; i + 1 < kFrameRingLength; ++i)
        SwapRing(*pFrame, i, i + 1, nullptr);
    const int nLast = kFrameRingCells[kFrameRingLength - 1];
    COlvoObject* pCell = pFrame->GetGridCell(nLast);
    if (pCell != nullptr)
    {
        pCell->SetSelect(false);
        pCell->SetText("");
        if (COlvoObject* pLower = LowerFrameOf(*pFrame, nLast))
        {
            // Marked deleted rather than freed: attached frames and the
            // frames below still name it until the undo history lets go.
            std::vector<COlvoObject*> gone = LowerFramesBelow(*pLower);
            gone.push_back(pLower);
            pCell->SetChild(nullptr);
            for (COlvoObject* p : gone)
            {
                // The attached frame's owner is cleared only if it names this frame, so a link to
                // some other owner is left alone.
                if (COlvoObject* pAttached = p->GetAttachedGrid(); pAttached != nullptr && pAttached->GetOwner() == p)
                    pAttached->SetOwner(nullptr);
                p->SetAttachedGrid(nullptr);
                p->SetSelect(false);
                p->SetDeleted(true);
                f.Repaint(p);
            }
            f.RepaintAll();
        }
    }
    f.Repaint(pFrame);
    f.Changed();
    step.Keep();
    return true;
}

// Moves the first selected cell's contents, disturbing as few cells as it can. An empty
// destination takes one direct exchange. Otherwise the cells between are searched for an empty one
// to absorb the shift, and with none every cell in between moves one place. The centre, no
// selected cell, and a destination equal to the source are refused before an undo step is opened.
bool MoveFrameCellAlongRing(CEditContext& c, CEditFeedback& f, int nDest, const FrameCellSwapHook& hook)
{
    COlvoObject* pFrame = SingleSelectedFrame(c);
    if (pFrame == nullptr)
        return false;
    const int s = pFrame->GetFirstSelectedGridCell();
    const int e = FrameRingPosition(s);
    const int b = FrameRingPosition(nDest);
    if (e < 0 || b < 0 || s == nDest)
        return false;
    CUndoStep step(c, kNineCellUndoMove);
    auto emptyAt = [pFrame](int nPos) { return IsCellEmpty(*pFrame, kFrameRingCells[nPos]); };
    if (IsCellEmpty(*pFrame, nDest))
        SwapCells(*pFrame, s, nDest, hook);
    else if (b < e)
    {
        int nEmpty = -1;
        // Finds the empty position nearest the destination. The destination itself has text here,
        // so a hit lies after b.
        for (int i = b; i <= e - 1 && nEmpty < 0; ++i)
            nEmpty = emptyAt(i) ? i : -1;
        if (nEmpty >= 0)
        {
            // Runs downward so that the gap travels to b. With e = 5, b = 1 and position 3 empty,
            // the pairs (2,3) and (1,2) shift two cells and leave position 1 empty; position 4 is
            // untouched.
            for (int i = nEmpty - 1; i >= b; --i)
                SwapRing(*pFrame, i, i + 1, hook);
            // The source has not moved during the shift, so one exchange puts its contents at the
            // destination and the gap where it was.
            SwapCells(*pFrame, s, nDest, hook);
        }
        else
        {
            // Starts beside the source and carries its contents back. With e = 5 and b = 2 the
            // pairs are (4,5), (3,4), (2,3), and the cells passed move one place later.
            for (int i = e - 1; i >= b; --i)
                SwapRing(*pFrame, i, i + 1, hook);
        }
    }
    else
    {
        int nEmpty = -1;
        for (int i = b - 1; i >= e && nEmpty < 0; --i)
            nEmpty = emptyAt(i) ? i : -1;
        if (nEmpty >= 0)
        {
            for (int i = nEmpty; i <= b - 1; ++i)
                SwapRing(*pFrame, i, i + 1, hook);
            SwapCells(*pFrame, s, nDest, hook);
        }
        else
        {
            // The mirror case: with e = 1 and b = 3 the pairs (1,2) and (2,3) carry the contents
            // forward, and the cells passed move one place back.
            for (int i = e; i <= b - 1; ++i)
                SwapRing(*pFrame, i, i + 1, hook);
        }
    }
    f.Repaint(pFrame);
    for (COlvoObject* p : LowerFramesBelow(*pFrame))
        f.Repaint(p);
    f.Changed();
    step.Keep();
    return true;
}

int FindPageHolding(const COlvoDoc& doc, DWORD dwId)
{
    // Zero is never looked up, so it cannot match an element; otherwise the first page with a
    // match wins.
    if (dwId == 0)
        return -1;
    for (int i = 0; i < doc.GetPageCount(); ++i)
    {
        const COlvoPage* pPage = doc.GetPage(i);
        if (pPage != nullptr && pPage->FindObjectById(dwId) != nullptr)
            return i;
    }
    return -1;
}

COlvoObject* BuildAttachedFrame(COlvoDoc& doc, int nPage, COlvoObject& lower)
{
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr || !lower.IsGrid(true))
        return nullptr;
    auto* pFrame = new COlvoObject(ElementKind::Grid, &doc.GetStyleTable());
    pPage->AppendObject(pFrame);
    pFrame->SetText(lower.GetText(false));
    // The two links are set as a pair: DeleteFrameCell follows the attached link and checks that
    // the owner link points back.
    pFrame->SetOwner(&lower);
    lower.SetAttachedGrid(pFrame);
    // Measured rectangles reach one unit past the stored ones.
    CRect rc = lower.GetRect(100, false, false, false, true);
    rc.right -= 1;
    rc.bottom -= 1;
    pFrame->SetRect(rc);
    // Measured again because OffsetBy needs the distance from where the frame now stands. With a
    // printable width of 800, a width of 301 and a left edge of 50, the shift is 249 - 50 = 199.
    const CRect placed = pFrame->GetRect(100, false, false, false, true);
    const CSize printable = PrintableSize(*pPage);
    pFrame->OffsetBy((printable.cx - placed.Width()) / 2 - placed.left,
                     (printable.cy - placed.Height()) / 2 - placed.top);
    // Copies text, levels and style cell by cell; lower frames held by the cells are not carried
    // over.
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        COlvoObject* pFrom = lower.GetGridCell(i);
        COlvoObject* pTo = pFrame->GetGridCell(i);
        if (pFrom == nullptr || pTo == nullptr)
            continue;
        pTo->SetText(pFrom->GetText(false));
        pTo->m_ObjectData.Level = pFrom->m_ObjectData.Level;
        pTo->m_ObjectData.GroupingLevel = pFrom->m_ObjectData.GroupingLevel;
        *pTo->GetStyle() = *pFrom->GetStyle();
    }
    return pFrame;
}

bool FrameHasText(COlvoObject& frame)
{
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        if (!IsCellEmpty(frame, i))
            return true;
    }
    return false;
}

// Yields ten elements in a fixed order: the theme, the large ellipse, then the eight small ones by
// ring position. A missing cell still gets its ellipse, without text.
std::vector<COlvoObject*> LayoutFrameAsRing(COlvoDoc& doc, COlvoPage& page, COlvoObject& frame)
{
    std::vector<COlvoObject*> made;
    CStyleTable* pStyles = &doc.GetStyleTable();
    auto* pTheme = new COlvoObject(ElementKind::Theme, pStyles);
    pTheme->SetText(frame.GetText(false));
    page.AppendObject(pTheme);
    made.push_back(pTheme);

    const CSize printable = PrintableSize(page);
    auto* pRing = new COlvoObject(ElementKind::Ellipse, pStyles);
    const int x = (printable.cx - kRingEllipseWidth) / 2;
    const int y = (printable.cy - kRingEllipseHeight) / 2;
    pRing->SetRect(CRect(x, y, x + kRingEllipseWidth, y + kRingEllipseHeight));
    pRing->SetProtected(true);
    pRing->GetDiagramStyle()->Style = 1;
    pRing->GetDiagramStyle()->Width = 2;
    page.AppendObject(pRing);
    made.push_back(pRing);

    for (int i = 0; i < kFrameRingLength; ++i)
    {
        COlvoObject* pCell = frame.GetGridCell(kFrameRingCells[i]);
        auto* pEllipse = new COlvoObject(ElementKind::Ellipse, pStyles);
        // Steps of 45 degrees from straight above; y grows downward, so rising angles run
        // clockwise. On an 800x600 area, position 0 lands at (352, 98) and position 2 at (565,
        // 268). Truncating toward zero keeps opposite offsets equal, such as 150 and -150.
        const double t = i * M_PI / 4 - M_PI / 2;
        const int ex =
            (printable.cx - kCellEllipseWidth) / 2 + static_cast<int>(std::trunc(kRingRadiusX * std::cos(t)));
        const int ey =
            (printable.cy - kCellEllipseHeight) / 2 + static_cast<int>(std::trunc(kRingRadiusY * std::sin(t)));
        pEllipse->SetRect(CRect(ex, ey, ex + kCellEllipseWidth, ey + kCellEllipseHeight));
        if (pCell != nullptr)
        {
            pEllipse->SetText(pCell->GetText(false));
            pEllipse->SetStyleBackground(pCell->GetStyleBackground());
        }
        page.AppendObject(pEllipse);
        made.push_back(pEllipse);
    }
    return made;
}

CString FrameLabel(COlvoObject& frame)
{
    std::vector<int> numbers;
    std::unordered_set<const COlvoObject*> seen{&frame};
    // Climbs from the nearest owner outward, so the numbers are written out in reverse below. The
    // set of seen frames ends the climb if the owners form a loop.
    for (COlvoObject* p = frame.GetOwner(); p != nullptr && seen.insert(p).second; p = p->GetOwner())
    {
        if (p->GetAttachedGrid() != nullptr)
            numbers.push_back(FrameCellDisplayNumber(p->GetLevel()));
    }
    CString label;
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
    {
        CString part;
        part.Format("%d.", *it);
        label += part;
    }
    CString own;
    // The frame's level is used as a cell number: level 0 shows 1, and an owner at level 5 with an
    // attached frame adds "4." in front, giving "4.1: " and the text.
    own.Format("%d: %s", FrameCellDisplayNumber(frame.GetLevel()), frame.GetText(false));
    return label + own;
}
