// Nine-cell frames: the ring, deleting and moving cells along it with the
// exchanges made, lower frames shown and closed, the frame a lower-level
// page starts with, labels, and the ring layout's geometry.
#include "views/editing/NineCellCommands.h"
#include "tests/views/editing/EditingTestSupport.h"
#include "views/editing/IslandCommands.h"

#include "model/settings/PageRecord.h"

#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace nine_cell_commands_test
{

namespace
{

// The page's printable area set to exactly w x h page units, no margins.
void SetPrintableSize(COlvoPage& page, int w, int h)
{
    FormData& form = page.GetForm()->Form;
    // With no margins the printable area is the form's own size, so it can be worked out from w
    // and h alone.
    form.Margin = {0, 0, 0, 0};
    // Rounded up so that the length covers the wanted units: 1000 units are 254000 / 86 = 2953.49
    // and become 2954, or 1000.17 units. Cut down to 2953 it would hold 999.83, short of a whole
    // unit. The product is widened first so that a large count can't overflow an int.
    auto tenths = [](int units) { return static_cast<LONG>((static_cast<long long>(units) * 254 + 85) / 86); };
    form.Width = tenths(w);
    form.Height = tenths(h);
    // A fatal assertion leaves this helper but not the test that called it, which goes on with the
    // wrong page size.
    ASSERT_EQ(PrintableSize(page), CSize(w, h));
}

std::string Text(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

// Frames are written and read in a one-letter notation: AddFrame puts a ring string into the outer
// cells and Ring reads it back in the same order, with '-' for an empty cell both ways. A test can
// so state the whole expected ring as one string.
class NineCellCommands : public EditingTest
{
protected:
    // A frame whose outer cells read "A".."H" along the ring (empty where
    // the letter is '-'), the centre "T".
    COlvoObject* AddFrame(const char* ring = "ABCDEFGH", CPoint at = CPoint(300, 300))
    {
        COlvoObject* pFrame = Add(ElementKind::Grid, CRect(at.x, at.y, at.x + 279, at.y + 180));
        pFrame->GetGridCell(kFrameCentreCell)->SetText("T");
        pFrame->SetText("T");
        // The string is read at each ring position without a length check, so it must have at
        // least kFrameRingLength characters.
        for (int i = 0; i < kFrameRingLength; ++i)
        {
            // A '-' puts the terminator first, which makes the cell's text empty; another letter
            // gives a string of one character.
            const char text[2] = {ring[i] == '-' ? '\0' : ring[i], '\0'};
            pFrame->GetGridCell(kFrameRingCells[i])->SetText(text);
        }
        return pFrame;
    }
    // Leaves the frame selected with exactly one cell, or with none when nCell is negative. Cells
    // selected earlier are cleared first, since SelectGridCell is also used to add a second cell.
    static void SelectCell(COlvoObject* pFrame, int nCell)
    {
        pFrame->SetSelect(true);
        pFrame->SelectAllGridCells(false);
        if (nCell >= 0)
            pFrame->SelectGridCell(nCell, true);
    }
    static std::string Ring(COlvoObject* pFrame)
    {
        std::string s;
        for (int nCell : kFrameRingCells)
        {
            // Just the first character counts, so cells with longer texts that begin alike would
            // read the same.
            const char* psz = pFrame->GetGridCell(nCell)->GetText(false);
            s += psz[0] != '\0' ? psz[0] : '-';
        }
        return s;
    }
};

TEST_F(NineCellCommands, RingPositionsDisplayNumbersAndMoveCommands)
{
    // Indexed by cell number. The ring runs 0, 1, 2, 5, 8, 7, 6, 3, so cell 3 comes last at
    // position 7, and the centre, cell 4, has position -1. The display number is the position plus
    // one, which gives the centre 0.
    const int kPosition[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};
    const int kDisplay[9] = {1, 2, 3, 8, 0, 4, 7, 6, 5};
    for (int nCell = 0; nCell < 9; ++nCell)
    {
        EXPECT_EQ(FrameRingPosition(nCell), kPosition[nCell]) << nCell;
        EXPECT_EQ(FrameCellDisplayNumber(nCell), kDisplay[nCell]) << nCell;
    }
    // The inverse of kPosition: the fourth command, 33587, leads to cell 5, whose ring position is
    // 3. The commands follow the ring and not the cell numbers.
    const int kDest[8] = {0, 1, 2, 5, 8, 7, 6, 3};
    for (UINT i = 0; i < 8; ++i)
        EXPECT_EQ(FrameCellOfMoveCommand(33584 + i), kDest[i]);
    EXPECT_EQ(FrameCellOfMoveCommand(33583), -1);
    EXPECT_EQ(FrameCellOfMoveCommand(33592), -1);
}

TEST_F(NineCellCommands, DeleteMovesLaterCellsBackAndEmptiesTheLast)
{
    // The selected cell's ring position, and the ring afterwards.
    const std::vector<std::pair<int, std::string>> cases = {
        {7, "ABCDEFG-"}, // cell 3: nothing exchanged, emptied
        {0, "BCDEFGH-"}, // cell 0: everything moves one back
        {3, "ABCEFGH-"},
    };
    // The pairs hold ring positions, not cell numbers. Position 3 is cell 5 with the letter D;
    // when it goes, E to H each move one place back and the ring's last cell, cell 3, is left
    // empty.
    for (const auto& [nPos, expected] : cases)
    {
        COlvoObject* pFrame = AddFrame();
        SelectCell(pFrame, kFrameRingCells[nPos]);
        CEditContext c = Context(pFrame);
        CEditFeedback f;
        const size_t nUndo = UndoCount();
        ASSERT_TRUE(DeleteFrameCell(c, f)) << nPos;
        EXPECT_EQ(Ring(pFrame), expected) << nPos;
        // Cell 3 is the one left empty. In the first case it was the selected cell itself, so its
        // selection has to be dropped by the command.
        EXPECT_FALSE(pFrame->GetGridCell(3)->IsSelected());
        EXPECT_EQ(UndoCount(), nUndo + 1);
        EXPECT_EQ(U(Doc().GetUndoNames().front()), "削除");
        EXPECT_TRUE(f.HasChanged());
        // The next round adds its frame to the same page; a frame still selected would make two.
        pFrame->SetSelect(false);
    }
}

TEST_F(NineCellCommands, DeleteWithTheCentreOrNoCellDoesNothing)
{
    // The centre is no ring cell, and -1 selects the frame without a cell. Both must be refused
    // without an undo step or a change reported.
    for (int nCell : {kFrameCentreCell, -1})
    {
        COlvoObject* pFrame = AddFrame();
        SelectCell(pFrame, nCell);
        CEditContext c = Context(pFrame);
        CEditFeedback f;
        const size_t nUndo = UndoCount();
        EXPECT_FALSE(DeleteFrameCell(c, f));
        EXPECT_EQ(Ring(pFrame), "ABCDEFGH");
        EXPECT_STREQ(pFrame->GetGridCell(kFrameCentreCell)->GetText(false), "T");
        EXPECT_EQ(UndoCount(), nUndo);
        EXPECT_FALSE(f.HasChanged());
        pFrame->SetSelect(false);
    }
}

TEST_F(NineCellCommands, DeletedCellTakesItsLowerFramesAlong)
{
    // Two levels hang below cell 0 and one frame below cell 1, so the test sees both a whole
    // branch deleted and a neighbour's branch kept.
    COlvoObject* pFrame = AddFrame();
    COlvoObject* pLower = CreateLowerFrame(Doc(), Page(), *pFrame, 0);
    ASSERT_NE(pLower, nullptr);
    COlvoObject* pLowest = CreateLowerFrame(Doc(), Page(), *pLower, 2);
    ASSERT_NE(pLowest, nullptr);
    COlvoObject* pKept = CreateLowerFrame(Doc(), Page(), *pFrame, 1);
    SelectCell(pFrame, 0);
    CEditContext c = Context(pFrame);
    CEditFeedback f;
    ASSERT_TRUE(DeleteFrameCell(c, f));
    // Cell 3 ends the ring and is emptied, so no lower frame may be left hanging there.
    EXPECT_EQ(LowerFrameOf(*pFrame, 3), nullptr);
    EXPECT_TRUE(pLower->IsDeleted());
    EXPECT_TRUE(pLowest->IsDeleted());
    // Cell 1's frame moved back with its cell to cell 0.
    EXPECT_EQ(LowerFrameOf(*pFrame, 0), pKept);
    // A lower frame's level is the number of the cell it belongs to, so it must change from 1 to 0
    // when the cell's contents move.
    EXPECT_EQ(pKept->GetLevel(), 0);
    EXPECT_FALSE(pKept->IsDeleted());
}

TEST_F(NineCellCommands, MoveAlongTheRing)
{
    struct Case
    {
        const char* ring;
        // Source and destination are cell numbers, while the ring strings are in ring order: cell
        // 7 is the sixth letter.
        int nSource;
        int nDest;
        const char* expected;
        std::vector<std::pair<int, int>> swaps; // cell pairs, in order
    };
    const std::vector<Case> cases = {
        // Onto an empty cell: a plain exchange.
        {"ABCDE-GH", 0, 7, "-BCDEAGH", {{0, 7}}},
        // Cell 6 to cell 0 with cell 2 empty: 0 and 1 move forward, then
        // cell 6's contents and position 0's are exchanged.
        {"AB-DEFGH", 6, 0, "GABDEF-H", {{1, 2}, {0, 1}, {6, 0}}},
        // Backward with no empty cell: the cells between move forward.
        {"ABCDEFGH", 6, 1, "AGBCDEFH", {{7, 6}, {8, 7}, {5, 8}, {2, 5}, {1, 2}}},
        // Forward with no empty cell: the cells between move back.
        {"ABCDEFGH", 1, 8, "ACDEBFGH", {{1, 2}, {2, 5}, {5, 8}}},
        // Forward with an empty cell between.
        {"ABC-EFGH", 0, 7, "-BCEFAGH", {{5, 8}, {8, 7}, {0, 7}}},
    };
    // With an empty cell on the way, the gap is carried to the destination first and the source is
    // exchanged into it last. In the last case the gap at cell 5 goes to 8 and then 7, E and F
    // move back, and A lands in cell 7, leaving cell 0 empty. Cells on the near side of the gap, B
    // and C, stay put.
    for (const Case& k : cases)
    {
        COlvoObject* pFrame = AddFrame(k.ring);
        SelectCell(pFrame, k.nSource);
        CEditContext c = Context(pFrame);
        CEditFeedback f;
        std::vector<std::pair<int, int>> swaps;
        // The callback is given the two cells of an exchange. The order is compared as well as the
        // ring, since other exchanges could lead to the same letters.
        ASSERT_TRUE(MoveFrameCellAlongRing(c, f, k.nDest, [&](COlvoObject&, int a, int b) {
            swaps.push_back({a, b});
        })) << k.ring;
        EXPECT_EQ(Ring(pFrame), k.expected) << k.ring << " " << k.nSource << "->" << k.nDest;
        EXPECT_EQ(swaps, k.swaps) << k.ring;
        EXPECT_EQ(U(Doc().GetUndoNames().front()), "移動");
        pFrame->SetSelect(false);
    }
}

TEST_F(NineCellCommands, MoveExchangesTheLinkedFrameToo)
{
    COlvoObject* pTop = AddFrame();
    COlvoObject* pLower = CreateLowerFrame(Doc(), Page(), *pTop, 5);
    // The letters must be in place before the attached frame is built, because building copies the
    // cells as they are at that moment.
    for (int i = 0; i < kFrameRingLength; ++i)
        pLower->GetGridCell(kFrameRingCells[i])->SetText(std::string(1, static_cast<char>('a' + i)).c_str());
    Doc().InsertPage(1, "p");
    COlvoObject* pAttached = BuildAttachedFrame(Doc(), 1, *pLower);
    ASSERT_NE(pAttached, nullptr);
    pLower->SetSelect(true);
    pLower->SelectGridCell(0, true);
    CEditContext c = Context(pLower);
    CEditFeedback f;
    // Neighbouring cells need one exchange, a with b, which must be repeated in the attached frame
    // on the other page. The callback may be null.
    ASSERT_TRUE(MoveFrameCellAlongRing(c, f, 1, nullptr));
    EXPECT_STREQ(pLower->GetGridCell(1)->GetText(false), "a");
    EXPECT_STREQ(pAttached->GetGridCell(1)->GetText(false), "a");
    EXPECT_STREQ(pAttached->GetGridCell(0)->GetText(false), "b");
}

TEST_F(NineCellCommands, ShowAndCloseLowerFramesFollowTheRules)
{
    COlvoObject* pFrame = AddFrame();
    SelectCell(pFrame, kFrameCentreCell);
    CEditContext c = Context(pFrame);
    // With the centre selected the commands for the whole frame apply, and those for one outer
    // cell don't. A top frame can't be closed itself.
    EXPECT_TRUE(CanShowAllLowerFrames(c));
    EXPECT_FALSE(CanCloseAllLowerFrames(c));
    EXPECT_FALSE(CanCloseThisFrame(c));
    EXPECT_FALSE(CanShowLowerFrame(c));
    EXPECT_TRUE(CanEditFrameCell(c));

    CEditFeedback f;
    EXPECT_EQ(ShowAllLowerFrames(Doc(), Page(), *pFrame, f), 8);
    for (int nCell : kFrameRingCells)
    {
        COlvoObject* pLower = LowerFrameOf(*pFrame, nCell);
        ASSERT_NE(pLower, nullptr);
        EXPECT_TRUE(IsFrameOpen(*pLower));
        EXPECT_EQ(pLower->GetOwner(), pFrame);
        EXPECT_EQ(pLower->GetLevel(), nCell);
        EXPECT_STREQ(pLower->GetText(false), pFrame->GetGridCell(nCell)->GetText(false));
    }
    // The selection did not change, but the context is brought up to date before its rules are
    // asked again.
    c.Refresh();
    EXPECT_FALSE(CanShowAllLowerFrames(c));
    EXPECT_TRUE(CanCloseAllLowerFrames(c));
    // Showing again makes none.
    EXPECT_EQ(ShowAllLowerFrames(Doc(), Page(), *pFrame, f), 0);

    // A frame two levels down shows that closing goes through the whole tree and doesn't stop at
    // the eight frames directly below.
    COlvoObject* pDeep = CreateLowerFrame(Doc(), Page(), *LowerFrameOf(*pFrame, 2), 8);
    EXPECT_TRUE(CloseAllLowerFrames(*pFrame, f));
    EXPECT_FALSE(IsFrameOpen(*pDeep));
    EXPECT_FALSE(IsFrameOpen(*LowerFrameOf(*pFrame, 0)));
    EXPECT_FALSE(CanCloseAllLowerFrames(c));
    EXPECT_FALSE(CloseAllLowerFrames(*pFrame, f));

    // An outer cell with a closed frame may be shown, not closed.
    SelectCell(pFrame, 2);
    c.Refresh();
    EXPECT_TRUE(CanShowLowerFrame(c));
    EXPECT_FALSE(CanCloseLowerFrame(c));
    // For a lower frame the auto-placed flag stands for being open: setting it turns the rules
    // round, so that showing is refused and closing allowed.
    LowerFrameOf(*pFrame, 2)->SetAutoPlaced(true);
    EXPECT_FALSE(CanShowLowerFrame(c));
    EXPECT_TRUE(CanCloseLowerFrame(c));
    // Two cells selected: neither.
    pFrame->SelectGridCell(0, true);
    EXPECT_FALSE(CanShowLowerFrame(c));
    EXPECT_FALSE(CanCloseLowerFrame(c));

    // A lower frame selected alone with its centre may be closed itself.
    pFrame->SetSelect(false);
    COlvoObject* pLower = LowerFrameOf(*pFrame, 5);
    SelectCell(pLower, kFrameCentreCell);
    CEditContext lc = Context(pLower);
    EXPECT_TRUE(CanCloseThisFrame(lc));
    EXPECT_FALSE(CanCloseAllLowerFrames(lc));
}

TEST_F(NineCellCommands, FrameWalksEndOnLoops)
{
    COlvoObject* pFrame = AddFrame();
    COlvoObject* pLower = CreateLowerFrame(Doc(), Page(), *pFrame, 0);
    // A damaged file: the lower frame's cell holds the top frame again.
    pLower->GetGridCell(1)->SetChild(pFrame);
    // The walk meets pLower, then the top frame it started from, and must stop there: one frame
    // found, the start not counted.
    EXPECT_EQ(LowerFramesBelow(*pFrame).size(), 1u);
    CEditFeedback f;
    SetFrameTreeOpen(*pFrame, false, f);
    EXPECT_FALSE(IsFrameOpen(*pLower));
    // Now the owners form a loop as well, each frame owning the other. The label is built by going
    // up the owners, so that walk needs an end of its own.
    pFrame->SetOwner(pLower);
    pLower->SetAttachedGrid(pFrame);
    EXPECT_FALSE(FrameLabel(*pLower).IsEmpty());
    // The loop is taken apart before the test ends, so that nothing run later over these frames
    // meets it.
    pLower->GetGridCell(1)->SetChild(nullptr);
    pFrame->SetOwner(nullptr);
    pLower->SetAttachedGrid(nullptr);
}

TEST_F(NineCellCommands, AttachedFrameCopiesTheCellsAndLabelsNumberTheRing)
{
    COlvoObject* pTop = AddFrame();
    COlvoObject* pLower = CreateLowerFrame(Doc(), Page(), *pTop, 5);
    ASSERT_NE(pLower, nullptr);
    // Cell 5 is at ring position 3, so it shows the number 4, followed by its text D.
    EXPECT_EQ(U(FrameLabel(*pLower)), "4: D");
    pLower->GetGridCell(0)->SetText("x");
    pLower->GetGridCell(0)->SetStyleBackground(RGB(1, 2, 3));
    pLower->GetGridCell(0)->m_ObjectData.Level = 7;
    pLower->GetGridCell(0)->m_ObjectData.GroupingLevel = 3;

    COlvoPage* pPage = Doc().InsertPage(1, "lower");
    // The size is set before the frame is built, since the frame is centred in the printable area
    // as it is then.
    SetPrintableSize(*pPage, 1000, 800);
    COlvoObject* pAttached = BuildAttachedFrame(Doc(), 1, *pLower);
    ASSERT_NE(pAttached, nullptr);
    EXPECT_EQ(pAttached->GetOwner(), pLower);
    EXPECT_EQ(pLower->GetAttachedGrid(), pAttached);
    EXPECT_EQ(FindPageHolding(Doc(), pAttached->GetID()), 1);
    EXPECT_STREQ(pAttached->GetText(false), "D");
    EXPECT_STREQ(pAttached->GetGridCell(0)->GetText(false), "x");
    EXPECT_EQ(pAttached->GetGridCell(0)->GetStyleBackground(), RGB(1, 2, 3));
    EXPECT_EQ(pAttached->GetGridCell(0)->GetLevel(), 7);
    EXPECT_EQ(pAttached->GetGridCell(0)->GetGroupingLevel(), 3);
    const CRect rcLower = pLower->GetRect(100, false, false, false, true);
    const CRect rc = pAttached->GetRect(100, false, false, false, true);
    EXPECT_EQ(rc.Size(), rcLower.Size());
    EXPECT_EQ(rc.left, (1000 - rc.Width()) / 2);
    EXPECT_EQ(rc.top, (800 - rc.Height()) / 2);

    // The frame in cell 0 of the lower-level page's frame.
    COlvoObject* pNext = CreateLowerFrame(Doc(), *pPage, *pAttached, 0);
    ASSERT_NE(pNext, nullptr);
    // Numbers are joined from the top down: 4 for the lower frame in cell 5, then 1 for cell 0.
    // The attached frame between them is a copy on another page and adds no number.
    EXPECT_EQ(U(FrameLabel(*pNext)), "4.1: x");
}

TEST_F(NineCellCommands, RingLayoutPlacesEllipsesClockwiseFromTheTop)
{
    SetPrintableSize(Page(), 1000, 800);
    COlvoObject* pFrame = AddFrame();
    pFrame->GetGridCell(0)->SetStyleBackground(RGB(10, 20, 30));
    // The elements come in a fixed order: the centre as a theme, the ring's ellipse, then the
    // eight outer cells in ring order. The checks below rely on these indexes.
    const std::vector<COlvoObject*> made = LayoutFrameAsRing(Doc(), Page(), *pFrame);
    ASSERT_EQ(made.size(), 10u);
    EXPECT_EQ(made[0]->GetType(), ElementKind::Theme);
    EXPECT_STREQ(made[0]->GetText(false), "T");
    COlvoObject* pRing = made[1];
    EXPECT_EQ(pRing->GetType(), ElementKind::Ellipse);
    EXPECT_EQ(Text(pRing->GetRect(100, false, false, false, true)), Text(CRect(179, 143, 821, 657)));
    EXPECT_TRUE(pRing->IsProtected());
    EXPECT_EQ(pRing->GetDiagramStyle()->Style, 1);
    EXPECT_EQ(pRing->GetDiagramStyle()->Width, 2);
    // (1000 - 96) / 2 = 452, (800 - 64) / 2 = 368; 213 and 170 across. A
    // measured rectangle reaches one unit past the stored one (with the
    // ring's 2-unit pen, one unit all round).
    const CPoint expected[8] = {{452, 198}, {602, 248}, {665, 368}, {602, 488},
                                {452, 538}, {302, 488}, {239, 368}, {302, 248}};
    // The cells between the four main directions stand at 45 degrees: 213 * 0.707 is 150 and 170 *
    // 0.707 is 120 after cutting, so the second one is at 452 + 150 = 602 and 368 - 120 = 248. A
    // stored size of 96 x 64 is measured as 97 x 65.
    for (int i = 0; i < 8; ++i)
    {
        COlvoObject* p = made[2 + i];
        EXPECT_EQ(p->GetType(), ElementKind::Ellipse);
        EXPECT_EQ(Text(p->GetRect(100, false, false, false, true)), Text(CRect(expected[i], CSize(97, 65)))) << i;
        EXPECT_STREQ(p->GetText(false), std::string(1, static_cast<char>('A' + i)).c_str());
    }
    EXPECT_EQ(made[2]->GetStyleBackground(), RGB(10, 20, 30));
}

} // namespace

} // namespace nine_cell_commands_test
