// The island commands and the page layout: grouping and its undo, the
// commands' rules, rows with gaps and overflow, single cards, snapping, the
// theme and note, and the arrow-diagram layout against a walk of every path.
#include "views/editing/IslandCommands.h"
#include "tests/views/editing/EditingTestSupport.h"

#include "model/settings/PageRecord.h"

#include <algorithm>
#include <map>
#include <random>
#include <utility>

// This file's own names, apart from those of the files built with it.
namespace island_commands_test
{

namespace
{

// Takes the document as an argument because the arrow tests fill two of them, the fixture's own
// and one for comparison.
COlvoObject* AddTo(COlvoDoc& doc, int nKind, const CRect& rect, int nChars = 20)
{
    auto* p = new COlvoObject(nKind, &doc.GetStyleTable(), nChars, 4, 8);
    p->SetRect(rect);
    doc.AddObject(p);
    return p;
}

// The page's printable area set to exactly w x h page units, no margins.
void SetPrintable(COlvoPage& page, int w, int h)
{
    FormData& f = page.GetForm()->Form;
    // Without margins the printable area equals the form, so the expected places can be counted
    // from (0, 0).
    f.Margin = {0, 0, 0, 0};
    // The smallest length in tenths of a millimetre that gives the units.
    auto tenths = [](int units) { return static_cast<LONG>((static_cast<long long>(units) * 254 + 85) / 86); };
    // Rounded up, because the way back to units rounds down. For 800 units, 800 * 254 / 86 is
    // 2362.8, so 2363 is stored, and 2363 * 86 / 254 gives 800 again; 2362 would give 799.
    f.Width = tenths(w);
    f.Height = tenths(h);
    // An ASSERT in a helper leaves just the helper; the calling test goes on with the page as it
    // is.
    ASSERT_EQ(f.Width * 86 / 254, w);
    ASSERT_EQ(f.Height * 86 / 254, h);
}

// Fixture for grouping and layout tests. AddSizedIsland makes islands whose size follows from
// their text length and number of cards, and IslandRect and CardRect measure them at 100 percent,
// so that expected places can be worked out from measured sizes and not from fixed ones. Layout
// gives the common options, which a test changes on its own copy.
class IslandCommands : public EditingTest
{
protected:
    // A heading card of nChars characters with nCards cards of its size.
    COlvoObject* AddSizedIsland(int nChars, int nCards, CPoint at = CPoint(500, 500))
    {
        COlvoObject* pHead = AddTo(Doc(), ElementKind::Card, CRect(at.x, at.y, at.x + 10, at.y + 10), nChars);
        for (int i = 0; i < nCards; ++i)
            Doc().AddChildCard(pHead);
        // Has to come after the last card is added, since it places the cards that exist by then.
        pHead->ArrangeChildren();
        return pHead;
    }
    static CRect IslandRect(COlvoObject* p)
    {
        // Bounds are dropped first so that the rectangle is worked out from where the cards are
        // now, not from before a move.
        p->InvalidateBounds();
        return p->GetIslandRect(100, true, false);
    }
    static CRect CardRect(COlvoObject* p) { return p->GetRect(100, true, false, true, false); }
    CIslandLayout Layout() const
    {
        CIslandLayout o;
        o.nHorzSpace = 8;
        return o;
    }
    std::string LastUndoName()
    {
        const std::vector<CString> names = Doc().GetUndoNames();
        // The front of the list is the latest step; with no steps the name is empty.
        return names.empty() ? std::string() : U(names.front());
    }
};

// ---- grouping, ungrouping, taking out, adding

TEST_F(IslandCommands, GroupMakesAnIslandEditsItsHeadingAndUndoes)
{
    COlvoObject* a = Add(ElementKind::Card, CRect(0, 0, 10, 10));
    COlvoObject* pOther = Add(ElementKind::Rectangle, CRect(300, 300, 340, 340));
    COlvoObject* b = Add(ElementKind::Card, CRect(100, 0, 110, 10));
    COlvoObject* c = Add(ElementKind::Card, CRect(200, 0, 210, 10));
    // Selected as c, a, b, while the page holds a, b, c with a rectangle between a and b. The new
    // island must follow the page's order and leave the rectangle out.
    Select({c, a, b});
    CEditContext ctx = Context();
    ASSERT_TRUE(CanGroupIsland(ctx));
    CEditFeedback f;
    ASSERT_TRUE(GroupIsland(ctx, f));

    COlvoObject* pHead = a->GetParent();
    ASSERT_NE(pHead, nullptr);
    // The children in page order, the new heading the only selection.
    EXPECT_EQ(pHead->GetChild(), a);
    EXPECT_EQ(a->GetYounger(), b);
    EXPECT_EQ(b->GetYounger(), c);
    EXPECT_EQ(c->GetYounger(), nullptr);
    EXPECT_EQ(pOther->GetParent(), nullptr);
    EXPECT_TRUE(pHead->IsIsland());
    EXPECT_EQ(PageOrder().back(), pHead);
    // The command also brings the caller's context up to date, so its selection count is already
    // that of the new heading alone.
    EXPECT_EQ(ctx.sel.nSelectCount, 1);
    EXPECT_TRUE(pHead->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(f.GetHeadingToEdit(), pHead);
    EXPECT_EQ(f.GetCurrent(), pHead);
    EXPECT_TRUE(f.HasSelectionChanged());
    EXPECT_TRUE(f.HasChanged());
    EXPECT_EQ(LastUndoName(), "グループ化");

    int nResult;
    // Undo answers ResultPosted while a step is still being written. It has then done nothing
    // final, so the loop waits for the writers and asks again until there is a real result.
    while ((nResult = Doc().Undo()) == CUndoStore::ResultPosted)
        CUndoStore::WaitForWriters();
    ASSERT_EQ(nResult, CUndoStore::ResultDone);
    int nCards = 0;
    // The restored page is read through its own list and not through the pointers from before the
    // undo. No element may keep a parent or child, and the three cards must be there.
    for (COlvoObject* p : PageOrder())
    {
        EXPECT_EQ(p->GetParent(), nullptr);
        EXPECT_EQ(p->GetChild(), nullptr);
        nCards += p->GetType() == ElementKind::Card ? 1 : 0;
    }
    EXPECT_EQ(nCards, 3);
}

TEST_F(IslandCommands, GroupingInsideAnIslandNestsTheNewIsland)
{
    COlvoObject* pIsland = AddIsland(CRect(0, 0, 10, 10), {CRect(), CRect(), CRect()});
    COlvoObject* first = pIsland->GetChild();
    COlvoObject* second = first->GetYounger();
    COlvoObject* third = second->GetYounger();
    // The first and third of three siblings. Their new island takes their place inside the old
    // one, and the second card stays a direct child of the old island.
    Select({first, third});
    CEditContext ctx = Context();
    CEditFeedback f;
    ASSERT_TRUE(GroupIsland(ctx, f));
    COlvoObject* pNew = first->GetParent();
    ASSERT_NE(pNew, pIsland);
    EXPECT_EQ(pNew->GetParent(), pIsland);
    EXPECT_EQ(third->GetParent(), pNew);
    EXPECT_EQ(second->GetParent(), pIsland);
}

TEST_F(IslandCommands, RulesAndStaleCommandsLeaveNoUndoStep)
{
    COlvoObject* pIsland = AddIsland(CRect(0, 0, 10, 10), {CRect(), CRect()});
    COlvoObject* pInner = pIsland->GetChild();
    COlvoObject* pCard = Add(ElementKind::Card, CRect(300, 0, 310, 10));
    COlvoObject* pTheme = Add(ElementKind::Theme, CRect(0, 300, 100, 330));
    COlvoObject* pRect = Add(ElementKind::Rectangle, CRect(300, 300, 340, 340));
    COlvoObject* pClosed = AddIsland(CRect(600, 0, 610, 10), {CRect()});
    // A closed island can still be grouped with others, but it cannot be ungrouped, added to or
    // rearranged.
    pClosed->SetOpen(false, false);

    struct Case
    {
        const char* name;
        std::vector<COlvoObject*> selected;
        bool bGroup, bUngroup, bTakeOut, bAddCard, bRearrange;
    };
    // The flags stand in the order group, ungroup, take out, add card, rearrange. An empty
    // selection still allows rearranging, which then means the whole page. A theme blocks
    // grouping, and so does a mix of cards inside and outside an island.
    const Case cases[] = {
        {"nothing", {}, false, false, false, false, true},
        {"two top cards", {pCard, pRect}, true, false, false, false, false},
        {"theme with a card", {pTheme, pCard}, false, false, false, false, false},
        {"card inside and outside", {pInner, pCard}, false, false, false, false, false},
        {"one open island", {pIsland}, true, true, false, true, true},
        {"one closed island", {pClosed}, true, false, false, false, false},
        {"one inner card", {pInner}, true, false, true, true, false},
        {"one plain card", {pCard}, true, false, false, true, false},
        {"one rectangle", {pRect}, true, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Page().DeselectAll();
        for (COlvoObject* p : c.selected)
            p->SetSelect(true);
        CEditContext ctx = Context();
        EXPECT_EQ(CanGroupIsland(ctx), c.bGroup);
        EXPECT_EQ(CanUngroupIsland(ctx), c.bUngroup);
        EXPECT_EQ(CanTakeOutOfIsland(ctx, nullptr), c.bTakeOut);
        EXPECT_EQ(CanAddIslandCard(ctx), c.bAddCard);
        EXPECT_EQ(CanRearrangeIslands(ctx), c.bRearrange);

        // A key or a stale menu runs the action anyway: nothing happens.
        const std::vector<COlvoObject*> before = PageOrder();
        const size_t nUndo = UndoCount();
        CEditFeedback f;
        // Just the refused commands are run. An allowed one would change the page that the later
        // cases share.
        if (!c.bGroup)
        {
            EXPECT_FALSE(GroupIsland(ctx, f));
        }
        if (!c.bUngroup)
        {
            EXPECT_FALSE(UngroupIsland(ctx, f));
        }
        if (!c.bTakeOut)
        {
            EXPECT_FALSE(TakeOutOfIsland(ctx, f, nullptr));
        }
        if (!c.bAddCard)
        {
            EXPECT_FALSE(AddIslandCard(ctx, f));
            // The same command under its other undo name must be refused too.
            EXPECT_FALSE(AddIslandCard(ctx, f, kUndoCardToIsland));
        }
        if (!c.bRearrange)
        {
            EXPECT_FALSE(RearrangeIslandsCommand(ctx, f, Layout()));
        }
        EXPECT_EQ(UndoCount(), nUndo);
        EXPECT_EQ(PageOrder(), before);
        EXPECT_FALSE(f.HasChanged());
    }

    // The element edited in place is not taken out.
    Page().DeselectAll();
    // The same selection as in the case of one inner card, which allowed taking out; naming the
    // card as the one being edited is what turns it down.
    pInner->SetSelect(true);
    EXPECT_FALSE(CanTakeOutOfIsland(Context(), pInner));
}

TEST_F(IslandCommands, UngroupPutsTheHeadingCardOnTheFormerHeading)
{
    COlvoObject* pIsland = AddSizedIsland(20, 3);
    // The title's place has to be taken now, because after ungrouping there is no island left to
    // ask.
    const CRect T = pIsland->GetIslandTitleRect(100, false);
    const std::vector<COlvoObject*> children = {pIsland->GetChild(), pIsland->GetChild()->GetYounger(),
                                                pIsland->GetChild()->GetYounger()->GetYounger()};
    std::vector<CRect> places;
    for (COlvoObject* p : children)
        places.push_back(p->GetRect(100, true, false, true, false));
    // The view's current element may be another, unselected one.
    COlvoObject* pStale = Add(ElementKind::Rectangle, CRect(900, 900, 950, 950));
    Select({pIsland});
    // The current element and the selection disagree here, and the command must go by the
    // selection: the island is ungrouped, not the rectangle.
    CEditContext ctx = Context(pStale);
    ASSERT_TRUE(CanUngroupIsland(ctx));
    CEditFeedback f;
    ASSERT_TRUE(UngroupIsland(ctx, f));
    EXPECT_EQ(LastUndoName(), "グループ化解除");
    EXPECT_EQ(pIsland->GetChild(), nullptr);
    for (size_t i = 0; i < children.size(); ++i)
    {
        EXPECT_EQ(children[i]->GetParent(), nullptr);
        EXPECT_EQ(children[i]->GetYounger(), nullptr);
        // The cards stay where they were on the page.
        EXPECT_EQ(children[i]->GetRect(100, true, false, true, false), places[i]);
    }
    const CRect r = CardRect(pIsland);
    // The heading shrinks to a plain card standing on the bottom edge of the old title and centred
    // across it, with the halved difference of the widths rounded toward zero.
    EXPECT_EQ(r.bottom, T.bottom);
    EXPECT_EQ(r.left, T.left + (T.Width() - r.Width()) / 2);
}

TEST_F(IslandCommands, TakingOutTheLastCardLeavesAPlainCardOnTheHeading)
{
    COlvoObject* pIsland = AddSizedIsland(20, 2);
    COlvoObject* first = pIsland->GetChild();
    COlvoObject* second = first->GetYounger();
    Select({first});
    CEditContext ctx = Context();
    CEditFeedback f;
    ASSERT_TRUE(TakeOutOfIsland(ctx, f, nullptr));
    EXPECT_EQ(LastUndoName(), "島からの取り出し");
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(pIsland->GetChild(), second);
    EXPECT_TRUE(pIsland->IsIsland());

    // Measured again after the first card has left, as the title of the smaller island is the one
    // the plain card is compared with.
    const CRect T = pIsland->GetIslandTitleRect(100, false);
    Page().DeselectAll();
    Select({second});
    // The context holds the selection as it was when built, so a new selection needs a new one.
    ctx = Context();
    ASSERT_TRUE(TakeOutOfIsland(ctx, f, nullptr));
    EXPECT_EQ(pIsland->GetChild(), nullptr);
    EXPECT_TRUE(pIsland->IsPlainCard());
    const CRect r = CardRect(pIsland);
    EXPECT_EQ(r.bottom, T.bottom);
    EXPECT_EQ(r.left, T.left + (T.Width() - r.Width()) / 2);
}

TEST_F(IslandCommands, AddingACardNamesItsStepByTheCommand)
{
    COlvoObject* pCard = Add(ElementKind::Card, CRect(0, 0, 10, 10));
    Select({pCard});
    // The name comes from the argument and not from what the call does: the first round, which
    // turns the plain card into an island, is recorded as 追加, and the second, which adds to an
    // existing island, as カードの島化. Each round adds one child, two in all.
    for (const auto& [nName, name] : {std::pair<UINT, const char*>{kUndoAddCard, "追加"},
                                      std::pair<UINT, const char*>{kUndoCardToIsland, "カードの島化"}})
    {
        CEditContext ctx = Context();
        CEditFeedback f;
        ASSERT_TRUE(AddIslandCard(ctx, f, nName));
        EXPECT_EQ(LastUndoName(), name);
        EXPECT_TRUE(f.IsRepaintAll());
    }
    EXPECT_TRUE(pCard->IsIsland());
    int nChildren = 0;
    for (COlvoObject* c = pCard->GetChild(); c != nullptr; c = c->GetYounger())
        ++nChildren;
    EXPECT_EQ(nChildren, 2);
}

// ---- the page layout

TEST_F(IslandCommands, RowsReuseGapsAndOverflowLeftOfThePage)
{
    // A wide island and narrow ones; the page takes one wide and one narrow
    // island per row, not two narrow ones after a wide one.
    COlvoObject* pWide1 = AddSizedIsland(40, 2);
    COlvoObject* pWide2 = AddSizedIsland(40, 2);
    COlvoObject* pNarrow1 = AddSizedIsland(8, 1);
    COlvoObject* pNarrow2 = AddSizedIsland(8, 1);
    COlvoObject* pWide3 = AddSizedIsland(40, 2);
    COlvoObject* pWide4 = AddSizedIsland(40, 2);
    COlvoObject* pWide5 = AddSizedIsland(40, 2);
    // The islands' sizes as the layout leaves them.
    RearrangeIslands(Page(), Layout(), nullptr);
    const CRect wide = IslandRect(pWide1);
    const CRect narrow = IslandRect(pNarrow1);
    // The layout keeps 6 units between neighbours, so a place in a row costs the island's size
    // plus 6.
    const int wW = wide.Width() + 6;
    const int hW = wide.Height() + 6;
    const int wN = narrow.Width() + 6;
    const int hN = narrow.Height() + 6;
    // What the page sizes below rely on: with narrow islands wide enough to fit the gap, the
    // expected rows would come out differently.
    ASSERT_GT(wW, 2 * wN);
    ASSERT_GE(hW, hN);
    // Room for one wide and one narrow island with half a narrow one to spare. A second narrow one
    // does not fit, nor does a second wide one, as that takes more than two narrow ones.
    const int W = wW + wN + wN / 2;
    // Three rows of wide islands and the overflow.
    const int H = 2 * hW + hW / 2;
    SetPrintable(Page(), W, H);

    EXPECT_EQ(RearrangeIslands(Page(), Layout(), nullptr), pWide1->GetLevel());
    struct Case
    {
        const char* name;
        COlvoObject* pIsland;
        int x;
        int y;
    };
    // In page order, pWide2 finds the first row too short and opens the second, leaving a gap of
    // one and a half narrow places behind pWide1. pNarrow1 goes back into that gap; the half left
    // there is too small for pNarrow2, which ends the second row. The third row starts at 2 * hW,
    // still inside the height of 2.5 * hW, but a fourth would start at 3 * hW, so pWide4 and
    // pWide5 overflow.
    const Case cases[] = {
        {"first row", pWide1, 0, 0},
        // The row was full: its free end becomes a gap.
        {"second row", pWide2, 0, hW},
        {"into the first row's gap", pNarrow1, wW, 0},
        // The gap is too narrow now; the second row has room.
        {"second row's end", pNarrow2, wW, hW},
        {"third row", pWide3, 0, 2 * hW},
        // Past the printable height: rows stack at its bottom, starting left
        // of the page by the work-space margin.
        {"overflow", pWide4, -8, H},
        {"overflow again", pWide5, -8, H},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CRect r = IslandRect(c.pIsland);
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
    }
}

TEST_F(IslandCommands, SingleCardsFillRowsFromTheBottomRight)
{
    std::vector<COlvoObject*> cards;
    for (int i = 0; i < 7; ++i)
        cards.push_back(AddTo(Doc(), ElementKind::Card, CRect(10 * i, 10 * i, 10 * i + 5, 10 * i + 5)));
    // The cards have the same text length, so the size of one stands for them all.
    const CRect one = CardRect(cards[0]);
    const int cw = one.Width();
    const int ch = one.Height();
    // Three cards a row; a third row would reach the top.
    const int W = 3 * cw + 2 * 6 + cw / 2;
    // Rows are ch + 6 apart, measured at the bottom edge. The second row's top is at 5, just
    // inside the page; a third row would have its bottom at H - 2 * (ch + 6) = -1, so the seventh
    // card goes to the overflow.
    const int H = 2 * (ch + 6) - 1;
    SetPrintable(Page(), W, H);
    RearrangeIslands(Page(), Layout(), nullptr);
    struct Case
    {
        int nCard;
        int left;
        int bottom;
    };
    const int row2 = H - ch - 6;
    const Case cases[] = {
        {0, W - cw, H},
        {1, W - 2 * cw - 6, H},
        {2, W - 3 * cw - 12, H},
        {3, W - cw, row2},
        {4, W - 2 * cw - 6, row2},
        {5, W - 3 * cw - 12, row2},
        // Above the top: the overflow rows, 16 apart from the bottom.
        {6, W - cw, H - 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCard);
        const CRect r = CardRect(cards[static_cast<size_t>(c.nCard)]);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.bottom, c.bottom);
    }
}

TEST_F(IslandCommands, ThemeAndNoteGoToTheTopAndIslandsBelowThem)
{
    SetPrintable(Page(), 800, 1000);
    COlvoObject* pTheme = Add(ElementKind::Theme, CRect(100, 400, 300, 440));
    COlvoObject* pNote = Add(ElementKind::Note, CRect(0, 600, 120, 700));
    COlvoObject* pIsland = AddSizedIsland(20, 2);
    RearrangeIslands(Page(), Layout(), nullptr);
    const CRect theme = CardRect(pTheme);
    const CRect note = CardRect(pNote);
    // The theme is centred on the page width of 800, the note sits in the top right corner, and
    // the islands begin 6 units below whichever of the two reaches further down.
    EXPECT_EQ(theme.left, (800 - theme.Width()) / 2);
    EXPECT_EQ(theme.top, 0);
    EXPECT_EQ(note.right, 800);
    EXPECT_EQ(note.top, 0);
    EXPECT_EQ(IslandRect(pIsland).top, std::max(theme.bottom, note.bottom) + 6);

    // In wizard mode they stay, and only the wizard's new island moves.
    pTheme->MoveTo(10, 500);
    COlvoObject* pNew = AddSizedIsland(20, 1, CPoint(300, 700));
    pNew->SetWizardNew(true);
    const CRect oldIsland = IslandRect(pIsland);
    CIslandLayout o = Layout();
    o.bWizard = true;
    RearrangeIslands(Page(), o, nullptr);
    EXPECT_EQ(CardRect(pTheme).TopLeft(), CPoint(10, 500));
    EXPECT_EQ(IslandRect(pIsland), oldIsland);
    // The new island goes to the page's corner as if the page were empty: the elements that stay
    // do not push it down.
    EXPECT_EQ(IslandRect(pNew).TopLeft(), CPoint(0, 0));
}

TEST_F(IslandCommands, IslandsSnapTheirBodyToTheGrid)
{
    SetPrintable(Page(), 2000, 2000);
    std::vector<COlvoObject*> islands;
    // Text lengths 13 to 16 and one to four cards give islands of different sizes, so that more
    // than one offset from the grid is tried.
    for (int i = 0; i < 4; ++i)
        islands.push_back(AddSizedIsland(13 + i, 1 + i));
    CIslandLayout o = Layout();
    o.bSnap = true;
    o.nGridUnit = 0;
    o.nSnapStep = 16;
    RearrangeIslands(Page(), o, nullptr);
    for (COlvoObject* p : islands)
    {
        // The body lies on the grid, not the island's outer rectangle, which is why the outer edge
        // of the first island may be off the corner by up to 16 / 2 = 8.
        const CRect body = p->GetBodyRect(100, true);
        EXPECT_EQ(body.left % 16, 0);
        EXPECT_EQ(body.top % 16, 0);
    }
    // Snapping moves an island by at most half a step from its place in the
    // row: the first one stands at the page's corner.
    const CRect first = IslandRect(islands[0]);
    EXPECT_LE(std::abs(first.left), 8);
    EXPECT_LE(std::abs(first.top), 8);
}

TEST_F(IslandCommands, CommandArrangesTheSelectedIslandAroundItsCentreAndTop)
{
    COlvoObject* pIsland = AddSizedIsland(20, 5, CPoint(400, 300));
    // Scatter the cards; the arrangement gathers them again.
    int i = 0;
    for (COlvoObject* c = pIsland->GetChild(); c != nullptr; c = c->GetYounger(), ++i)
        c->MoveTo(400 + 150 * i, 300 + 40 * i);
    // Taken with the cards scattered: the fifth one lies at (1000, 460), so the island is far
    // wider than after the arrangement.
    const CRect before = IslandRect(pIsland);
    Select({pIsland});
    CEditContext ctx = Context();
    CEditFeedback f;
    ASSERT_TRUE(RearrangeIslandsCommand(ctx, f, Layout()));
    EXPECT_EQ(LastUndoName(), "自動配置");
    EXPECT_TRUE(pIsland->IsAutoPlaced());
    const CRect after = IslandRect(pIsland);
    EXPECT_LT(after.Width(), before.Width());
    EXPECT_EQ(after.top, before.top);
    // The difference of left + right is twice the shift of the centre. At most 1 therefore means
    // half a unit, the loss from halving an odd width.
    const int dCentre = (after.left + after.right) - (before.left + before.right);
    EXPECT_LE(std::abs(dCentre), 1);
    // One rectangle has to cover the old place as well as the new, or the scattered cards would
    // stay on the screen.
    ASSERT_EQ(f.GetRepaintedRects().size(), 1u);
    EXPECT_TRUE(f.GetRepaintedRects()[0].PtInRect(before.TopLeft()));
}

TEST_F(IslandCommands, CircleInWizardModeOnlyWhenEveryElementIsNew)
{
    SetPrintable(Page(), 900, 600);
    std::vector<COlvoObject*> cards;
    for (int i = 0; i < 4; ++i)
    {
        cards.push_back(Add(ElementKind::Card, CRect(0, 0, 5, 5)));
        // The circle is for a page on which all elements are new to the wizard, so each card gets
        // the mark.
        cards.back()->SetWizardNew(true);
    }
    CIslandLayout o = Layout();
    o.bWizard = true;
    o.bCircle = true;
    EXPECT_EQ(RearrangeIslands(Page(), o, nullptr), 0);
    const CRect r = CardRect(cards[0]);
    // Radius 200 around (450, 300); index 3 of 4 is at three quarters past
    // half a turn: sin = 1, cos = 0 (truncated toward zero).
    const int cx = 450 - r.Width() / 2;
    const int cy = 300 - r.Height() / 2;
    struct Case
    {
        int n;
        int x;
        int y;
    };
    const Case cases[] = {{0, cx + 200, cy}, {1, cx, cy + 200}, {2, cx - 200, cy}, {3, cx, cy - 200}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        const CRect p = CardRect(cards[static_cast<size_t>(c.n)]);
        EXPECT_EQ(p.left, c.x);
        EXPECT_EQ(p.top, c.y);
    }
}

// ---- the arrow diagram

// Junction points and the arrows between them, with a work card on each.
struct Arrows
{
    std::vector<COlvoObject*> junctions;
    std::vector<COlvoObject*> cards;
};

// nJunctions junctions (page order given by order) and the arrows in the
// page order listed.
Arrows BuildArrows(COlvoDoc& doc, int nJunctions, const std::vector<std::pair<int, int>>& arrows)
{
    Arrows a;
    // Junctions and cards start far from any place the layout gives, so one that was not moved
    // stands out.
    for (int i = 0; i < nJunctions; ++i)
        a.junctions.push_back(AddTo(doc, ElementKind::JunctionPoint, CRect(1000 + 7 * i, 2000, 1016 + 7 * i, 2016)));
    for (const auto& [from, to] : arrows)
    {
        COlvoObject* pLine = AddTo(doc, ElementKind::ConnectLine, CRect(0, 0, 50, 50));
        pLine->SetLinkFrom(a.junctions[static_cast<size_t>(from)], 0);
        pLine->SetLinkTo(a.junctions[static_cast<size_t>(to)], 0);
        COlvoObject* pCard = AddTo(doc, ElementKind::WorkCard, CRect(3000, 3000, 3064, 3064));
        pCard->SetOwner(pLine);
        a.cards.push_back(pCard);
    }
    return a;
}

// Every path walked, a junction placed again at each visit.
bool WalkEveryPath(COlvoPage& page, COlvoObject* pJunction, int x, int y, std::vector<COlvoObject*>& path)
{
    // A junction already on the present path means a cycle. The path is then left as it is, not
    // unwound, so the caller must not use it again.
    if (std::find(path.begin(), path.end(), pJunction) != path.end())
        return false;
    path.push_back(pJunction);
    // The later visit overwrites the earlier one, so a junction ends where the last path to reach
    // it put it. The 24 centres the 16 high point on the 64 high card: 24 + 8 = 32.
    pJunction->SetBounds(x, y + 24, 16, 16);
    // Outgoing arrows are taken in page order, so changing that order changes which branch lies on
    // top.
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        if (p->GetType() != ElementKind::ConnectLine || !p->IsVisible() || p->GetLinkFromObject() != pJunction ||
            p->GetLinkToObject() == nullptr || !p->GetLinkToObject()->IsJunctionPoint())
            continue;
        if (COlvoObject* pCard = p->FindWorkCard())
        {
            // A step of 128 to the right holds the junction (16), a space of 24, the card (64) and
            // another 24.
            pCard->SetBounds(x + 40, y, 64, 64);
            pCard->SetAlignment(1, 1);
        }
        if (!WalkEveryPath(page, p->GetLinkToObject(), x + 128, y, path))
            return false;
        // Raised after the branch is walked: the first arrow runs on at the junction's own height
        // and each further one starts 96 lower, however many rows the branch before it took.
        y += 96;
    }
    path.pop_back();
    return true;
}

std::vector<CRect> Places(const Arrows& a)
{
    std::vector<CRect> places;
    for (COlvoObject* p : a.junctions)
        places.push_back(p->GetRect(100, true, false, false, false));
    for (COlvoObject* p : a.cards)
        places.push_back(p->GetRect(100, true, false, false, false));
    return places;
}

// Checks the layout against a plain walk of the same diagram. The walk is simple enough to read as
// the definition of the right places, but its cost grows with the number of paths, so it serves
// small diagrams; larger ones are checked by worked-out places.
class ArrowLayout : public IslandCommands
{
protected:
    // The layout of the page's arrow diagrams equals walking every path.
    void ExpectSameAsEveryPath(int nJunctions, const std::vector<std::pair<int, int>>& arrows)
    {
        COlvoDoc other;
        other.m_bAutoDelete = FALSE;
        const Arrows walked = BuildArrows(other, nJunctions, arrows);
        // Each start is walked from (0, 0), so in a page with several starts a later one
        // overwrites shared junctions, just like a later branch.
        for (COlvoObject* p : walked.junctions)
            if (p->HasNoIncomingLine())
            {
                std::vector<COlvoObject*> path;
                ASSERT_TRUE(WalkEveryPath(*other.GetCurrentPage(), p, 0, 0, path));
            }
        // Lines with a card are brought to link type 2 and recalculated once all junctions stand
        // in their final places.
        for (COlvoObject* p = other.GetFirstObject(); p != nullptr; p = p->GetNext())
            if (p->GetType() == ElementKind::ConnectLine && p->FindWorkCard() != nullptr)
            {
                p->SetLinkType(2, true);
                p->RecalcLinkLine();
            }
        const Arrows laid = BuildArrows(Doc(), nJunctions, arrows);
        CEditFeedback f;
        RearrangeIslands(Page(), Layout(), &f);
        EXPECT_TRUE(f.GetMessages().empty());
        EXPECT_EQ(Places(laid), Places(walked));
        // No writer may still be at work when the second document goes out of scope here, or when
        // the random test drops the fixture's own.
        CUndoStore::WaitForWriters();
    }
};

TEST_F(ArrowLayout, EqualsWalkingEveryPathOnSmallDiagrams)
{
    {
        SCOPED_TRACE("two diamonds");
        // Junction 3 is put at (256, 0) through 1 and again at (256, 96) through 2, and the second
        // diamond follows it down. Junction 6 is visited four times and ends at (512, 192).
        ExpectSameAsEveryPath(7, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}, {3, 5}, {4, 6}, {5, 6}});
    }
    {
        SCOPED_TRACE("skips, arrows out of order");
        // The last visit wins, not the longest path: junction 4 gets as far right as 512 by way of
        // 1, 2 and 3, but the direct arrow 0 -> 4 comes last and leaves it at (128, 192).
        ExpectSameAsEveryPath(5, {{2, 3}, {0, 2}, {1, 3}, {0, 1}, {1, 2}, {3, 4}, {0, 4}});
    }
    {
        SCOPED_TRACE("two starts sharing a tail");
        // Both starts stand at the origin. Junction 3 is first put at (256, 0) from either start,
        // then at (256, 96) by way of 4.
        ExpectSameAsEveryPath(5, {{0, 2}, {1, 2}, {2, 3}, {1, 4}, {4, 3}});
    }
}

TEST_F(ArrowLayout, EqualsWalkingEveryPathOnRandomDiagrams)
{
    // A fixed seed, so that a failing case comes back on the next run under the same number.
    std::mt19937 random(56);
    for (int nCase = 0; nCase < 12; ++nCase)
    {
        SCOPED_TRACE(nCase);
        // Sizes run from 4 to 8 junctions, small enough to walk every path.
        const int n = 4 + nCase % 5;
        // Junction k stands at page place perm[k]; arrows go from lower to
        // higher k, so there is no cycle, and come in shuffled page order.
        std::vector<int> perm(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            perm[static_cast<size_t>(i)] = i;
        std::shuffle(perm.begin(), perm.end(), random);
        std::vector<std::pair<int, int>> arrows;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (random() % 3 == 0)
                    arrows.emplace_back(perm[static_cast<size_t>(i)], perm[static_cast<size_t>(j)]);
        std::shuffle(arrows.begin(), arrows.end(), random);
        // The old document is gone before the next one is made; assigning alone would have built
        // the new one first.
        m_doc.reset();
        m_doc = std::make_unique<COlvoDoc>();
        m_doc->m_bAutoDelete = FALSE;
        ExpectSameAsEveryPath(n, arrows);
    }
}

TEST_F(ArrowLayout, ALongChainOfDiamondsIsLaidOutOnce)
{
    // Walking every path would place the last junction 2^30 times.
    constexpr int kDiamonds = 30;
    std::vector<std::pair<int, int>> arrows;
    for (int k = 0; k < kDiamonds; ++k)
    {
        // Diamond k uses junctions 3k to 3k + 3 and shares its last with the next one's first, so
        // 30 diamonds need 91 junctions and 120 arrows.
        const int j = 3 * k;
        arrows.insert(arrows.end(), {{j, j + 1}, {j, j + 2}, {j + 1, j + 3}, {j + 2, j + 3}});
    }
    const Arrows a = BuildArrows(Doc(), 3 * kDiamonds + 1, arrows);
    ASSERT_TRUE(LayoutArrowDiagram(Page(), *a.junctions[0], 0, 0, nullptr));
    // Each junction lies along its greatest path: through the lower branch.
    struct Case
    {
        int nJunction;
        int x;
        int y;
    };
    // Each diamond adds 256 to x and, by its lower branch, 96 to y. The last one starts at
    // junction 87, so its upper junction 88 lies at 128 * 59 = 7552 and 96 * 29 = 2784, and the
    // final junction 90 at 7680 and 2880.
    const Case cases[] = {
        {0, 0, 0},
        {1, 128, 0},
        {2, 128, 96},
        {3, 256, 96},
        {3 * kDiamonds - 2, 128 * (2 * kDiamonds - 1), 96 * (kDiamonds - 1)},
        {3 * kDiamonds, 128 * 2 * kDiamonds, 96 * kDiamonds},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nJunction);
        const CRect r = a.junctions[static_cast<size_t>(c.nJunction)]->GetRect(100, true, false, false, false);
        EXPECT_EQ(r, CRect(c.x, c.y + 24, c.x + 16, c.y + 40));
    }
    // The lower branch's work card of the last diamond.
    EXPECT_EQ(a.cards.back()->GetRect(100, true, false, false, false).TopLeft(),
              CPoint(128 * (2 * kDiamonds - 1) + 40, 96 * kDiamonds));
}

TEST_F(ArrowLayout, ACycleIsReportedAndNoJunctionMoves)
{
    // 0 -> 1 -> 2 -> 3 -> 1, and a separate good diagram 4 -> 5 placed first.
    const Arrows a = BuildArrows(Doc(), 6, {{4, 5}, {0, 1}, {1, 2}, {2, 3}, {3, 1}});
    COlvoObject* pCard = Add(ElementKind::Card, CRect(0, 0, 5, 5));
    SetPrintable(Page(), 800, 800);
    const std::vector<CRect> before = Places(a);
    CEditFeedback f;
    // The good diagram comes first on the page, yet it does not move either: the diagrams are
    // checked for cycles before any of them is placed.
    RearrangeIslands(Page(), Layout(), &f);
    ASSERT_EQ(f.GetMessages().size(), 1u);
    EXPECT_EQ(f.GetMessages()[0].nStringId, kMsgArrowCycle);
    EXPECT_EQ(f.GetBeepCount(), 1);
    EXPECT_EQ(Places(a), before);
    // The cards are placed all the same.
    EXPECT_EQ(CardRect(pCard).bottom, 800);

    CEditFeedback one;
    // Asked for directly, the faulty diagram is refused in the same way, with its own message and
    // no junction moved.
    EXPECT_FALSE(LayoutArrowDiagram(Page(), *a.junctions[0], 0, 0, &one));
    EXPECT_EQ(one.GetMessages().size(), 1u);
    EXPECT_EQ(Places(a), before);
    // The good diagram alone is laid out.
    EXPECT_TRUE(LayoutArrowDiagram(Page(), *a.junctions[4], 0, 0, &one));
    // One step of 128 to the right, and 24 down within the row.
    EXPECT_EQ(a.junctions[5]->GetRect(100, true, false, false, false).TopLeft(), CPoint(128, 24));

    // Selected only leaves arrow diagrams alone: no message.
    CIslandLayout o = Layout();
    o.bSelectedOnly = true;
    CEditFeedback none;
    RearrangeIslands(Page(), o, &none);
    EXPECT_TRUE(none.GetMessages().empty());
}

} // namespace

} // namespace island_commands_test
