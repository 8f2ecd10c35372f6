// The shape, connection and island display commands: kind changes with the
// bracket turn and the relation styles, connection methods, re-placing and
// the attach positions with their undo step and modified mark, writing
// direction over frames and table cells, and islands closed, opened and
// shown by level.
#include "views/editing/ShapeCommands.h"
#include "tests/views/editing/EditingTestSupport.h"
#include "views/editing/IslandDisplayCommands.h"

#include "foundation/draw/StyleData.h"

#include <string>

// This file's own names, apart from those of the files built with it.
namespace shape_commands_test
{

namespace
{

class ShapeCommands : public EditingTest
{
protected:
    std::string LastUndoName()
    {
        // The newest step comes first. With no steps the result is an empty string, which fails a
        // comparison instead of reading the front of an empty list.
        const std::vector<CString> names = Doc().GetUndoNames();
        return names.empty() ? std::string() : U(names.front());
    }
    void UndoOnce()
    {
        int nResult;
        // Undo can answer that it was put off while writers are still at work. It is then tried
        // again after waiting for them, so the loop ends with a final result, which must be
        // success.
        while ((nResult = Doc().Undo()) == CUndoStore::ResultPosted)
            CUndoStore::WaitForWriters();
        ASSERT_EQ(nResult, CUndoStore::ResultDone);
    }
    void SelectOnly(std::initializer_list<COlvoObject*> elements)
    {
        Doc().DeselectAll();
        Select(elements);
    }
    // The rectangle as stored. GetRect gives a measured one, which can reach past it, so exact
    // sizes are compared through this.
    static CRect Box(COlvoObject* p) { return CRect(p->m_ObjectData.Rect); }
    static std::string StyleName(COlvoObject* p)
    {
        const char* psz = p->GetStyleName(true);
        // An element may have no named style; the null pointer is then turned into an empty
        // string.
        return psz != nullptr ? U(CString(psz)) : std::string();
    }
    // A connecting line from a to b, attached at the centre of both.
    COlvoObject* Connect(COlvoObject* a, COlvoObject* b)
    {
        COlvoObject* pLine = Add(ElementKind::ConnectLine, CRect(0, 0, 10, 10));
        pLine->SetLinkFrom(a, 15);
        pLine->SetLinkTo(b, 15);
        // The rectangle given above is a placeholder. Once both ends are linked, the line's course
        // is worked out from the two elements.
        pLine->RecalcLinkLine();
        return pLine;
    }
    // Cards top -> middle -> leaf, every island open.
    struct Tree
    {
        COlvoObject* top;
        COlvoObject* middle;
        COlvoObject* leaf;
    };
    Tree AddTree(CPoint at)
    {
        Tree t{};
        t.top = Add(ElementKind::Card, CRect(at.x, at.y, at.x + 10, at.y + 10));
        t.middle = Doc().AddChildCard(t.top);
        t.leaf = Doc().AddChildCard(t.middle);
        // A second leaf that the Tree doesn't keep a pointer to. The middle island therefore
        // closes over two leaves, which the thickness test counts on.
        Doc().AddChildCard(t.middle);
        t.top->SetOpen(true, true);
        return t;
    }
};

// ---- kind changes

TEST_F(ShapeCommands, BracketsTurnByExchangingWidthAndHeight)
{
    struct Row
    {
        int kind;
        UINT command;
        CRect before;
        int kindAfter;
        CRect after;
    } rows[] = {
        // The vertical brace 40 wide and 120 high becomes 120 wide, 40 high.
        {ElementKind::VertBrace, 33212, CRect(100, 50, 140, 170), ElementKind::HorzBrace, CRect(100, 50, 220, 90)},
        {ElementKind::VertBrace, 33213, CRect(100, 50, 140, 170), ElementKind::HorzSquareBracket,
         CRect(100, 50, 220, 90)},
        {ElementKind::HorzSquareBracket, 33210, CRect(10, 20, 130, 60), ElementKind::VertBrace, CRect(10, 20, 50, 140)},
        // The same orientation keeps the size.
        {ElementKind::VertBrace, 33211, CRect(100, 50, 140, 170), ElementKind::VertSquareBracket,
         CRect(100, 50, 140, 170)},
        {ElementKind::HorzBrace, 33213, CRect(10, 20, 130, 60), ElementKind::HorzSquareBracket, CRect(10, 20, 130, 60)},
    };
    // A turn keeps the top left corner: 40 x 120 at (100, 50) becomes 120 x 40, so the right edge
    // is 100 + 120 = 220 and the bottom 50 + 40 = 90. Both the kind and the rectangle change in
    // one undo step.
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.command);
        COlvoObject* p = Add(r.kind, r.before);
        // Checked before the command, so that a size altered on adding can't be taken for a result
        // of the turn.
        ASSERT_EQ(Box(p), r.before);
        SelectOnly({p});
        const size_t nSteps = UndoCount();
        CEditContext c = Context();
        ASSERT_TRUE(CanChangeShape(c, r.command));
        CEditFeedback f;
        ASSERT_TRUE(ChangeShape(c, f, r.command));
        EXPECT_EQ(p->GetType(), r.kindAfter);
        EXPECT_EQ(Box(p), r.after);
        EXPECT_TRUE(f.HasChanged());
        EXPECT_EQ(UndoCount(), nSteps + 1);
        EXPECT_EQ(LastUndoName(), "形状変更");
    }
}

TEST_F(ShapeCommands, TurnedBraceComesBackWithUndo)
{
    COlvoObject* p = Add(ElementKind::VertBrace, CRect(100, 50, 140, 170));
    const DWORD nId = p->GetID();
    SelectOnly({p});
    CEditContext c = Context();
    CEditFeedback f;
    ASSERT_TRUE(ChangeShape(c, f, 33212));
    UndoOnce();
    // Looked up again by its id, since undo need not put the old state back into the object p
    // points to.
    COlvoObject* pBack = Page().FindObjectById(nId);
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->GetType(), ElementKind::VertBrace);
    EXPECT_EQ(Box(pBack), CRect(100, 50, 140, 170));
}

TEST_F(ShapeCommands, EachKindChangeTakesItsFamilyOnly)
{
    struct Row
    {
        int kind;
        UINT command;
        // Whether the command is offered, which is not the same as whether it changes something:
        // the last row is offered but gives the kind the element already has.
        bool enabled;
        int kindAfter;
    } rows[] = {
        {ElementKind::Ellipse, 33206, true, ElementKind::Rectangle},
        {ElementKind::Rectangle, 33207, true, ElementKind::RoundRect},
        {ElementKind::Bridge, 33208, true, ElementKind::Ellipse},
        {ElementKind::RoundRect, 33209, true, ElementKind::Bridge},
        {ElementKind::HorzBrace, 33210, true, ElementKind::VertBrace},
        {ElementKind::HorzBrace, 33211, true, ElementKind::VertSquareBracket},
        {ElementKind::VertBrace, 33212, true, ElementKind::HorzBrace},
        {ElementKind::VertSquareBracket, 33213, true, ElementKind::HorzSquareBracket},
        {ElementKind::Ripple, 33277, true, ElementKind::CauseEffect},
        {ElementKind::CauseEffect, 33278, true, ElementKind::Opposition},
        {ElementKind::CauseEffect, 33279, true, ElementKind::MutualRelation},
        {ElementKind::Opposition, 33280, true, ElementKind::Correlation},
        {ElementKind::CauseEffect, 33402, true, ElementKind::Ripple},
        {ElementKind::Bezier, 33481, true, ElementKind::Polyline},
        {ElementKind::Polyline, 33482, true, ElementKind::Bezier},
        // Another family, or a command meant for the other way, changes
        // nothing and records nothing.
        {ElementKind::Card, 33206, false, ElementKind::Card},
        {ElementKind::Rectangle, 33210, false, ElementKind::Rectangle},
        {ElementKind::TextBox, 33277, false, ElementKind::TextBox},
        {ElementKind::Polyline, 33481, false, ElementKind::Polyline},
        {ElementKind::Bezier, 33482, false, ElementKind::Bezier},
        {ElementKind::Line, 33482, false, ElementKind::Line},
        // The kind it already is: no step.
        {ElementKind::Rectangle, 33206, true, ElementKind::Rectangle},
    };
    // Commands 33481 and 33482 work one way each, between Bezier and polyline, so each is refused
    // for the kind it produces. The other accepted commands take their whole family.
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.kind) + " by " + std::to_string(r.command));
        COlvoObject* p = Add(r.kind, CRect(200, 200, 260, 240));
        SelectOnly({p});
        const size_t nSteps = UndoCount();
        CEditContext c = Context();
        EXPECT_EQ(CanChangeShape(c, r.command), r.enabled);
        CEditFeedback f;
        const bool bDone = ChangeShape(c, f, r.command);
        EXPECT_EQ(p->GetType(), r.kindAfter);
        // Success means the kind really changed. The change mark and the undo step must agree with
        // it, so an offered command that changes nothing leaves no step.
        EXPECT_EQ(bDone, r.kind != r.kindAfter);
        EXPECT_EQ(f.HasChanged(), bDone);
        EXPECT_EQ(UndoCount(), nSteps + (bDone ? 1 : 0));
    }
    // Two elements selected: none of them changes.
    COlvoObject* a = Add(ElementKind::Rectangle, CRect(0, 0, 10, 10));
    COlvoObject* b = Add(ElementKind::Rectangle, CRect(20, 0, 30, 10));
    SelectOnly({a, b});
    EXPECT_FALSE(CanChangeShape(Context(), 33208));
}

TEST_F(ShapeCommands, RoundedCornersAndRelationStyles)
{
    COlvoObject* pRect = Add(ElementKind::Rectangle, CRect(0, 0, 100, 60));
    // Values unlike the ones the command sets, so that the checks below can't pass with the old
    // corners left in place.
    pRect->SetRoundCorner(1, 30, 5);
    SelectOnly({pRect});
    CEditContext c = Context();
    CEditFeedback f;
    ASSERT_TRUE(ChangeShape(c, f, 33207));
    int x = 0, y = 0;
    // GetRoundCorner returns its first setting and fills in the two radii. The change replaces 1,
    // 30 and 5 by 0, 12 and 12.
    EXPECT_EQ(pRect->GetRoundCorner(x, y), 0);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 12);

    // Each symbol takes its kind's named style.
    COlvoObject* pRipple = Add(ElementKind::Ripple, CRect(0, 100, 200, 100));
    ASSERT_EQ(StyleName(pRipple), "波及する");
    SelectOnly({pRipple});
    // The context is made anew after the selection changes, or the command would work on the
    // summary of the rectangle.
    c = Context();
    ASSERT_TRUE(ChangeShape(c, f, 33279));
    // The named style follows the kind both ways: a mutual relation gets its own, and turning back
    // to a ripple brings back the first one.
    EXPECT_EQ(StyleName(pRipple), "関係記号");
    c = Context();
    ASSERT_TRUE(ChangeShape(c, f, 33402));
    EXPECT_EQ(StyleName(pRipple), "波及する");
}

// ---- connection method, re-place, attachment

TEST_F(ShapeCommands, ConnectionMethodResetsAutomaticEndsAndMarksTheDocument)
{
    COlvoObject* a = Add(ElementKind::Rectangle, CRect(0, 0, 60, 40));
    COlvoObject* b = Add(ElementKind::Rectangle, CRect(300, 200, 360, 240));
    COlvoObject* pLine = Connect(a, b);
    // A dashed pen, kept through the first change of method so that the Bezier method further down
    // has something to drop.
    pLine->SetPenStyle(2);
    SelectOnly({pLine});
    // A newly connected line has method 0, so of the four commands just 33180 is shown as checked.
    for (UINT nID : {33180u, 33181u, 33182u, 33467u})
        EXPECT_EQ(IsConnectionMethodChecked(Context(), ConnectionMethodOfCommand(nID)), nID == 33180u) << nID;

    CEditContext c = Context();
    ASSERT_TRUE(CanSetConnectionMethod(c));
    CEditFeedback f;
    ASSERT_TRUE(SetConnectionMethod(c, f, ConnectionMethodOfCommand(33181)));
    EXPECT_EQ(pLine->GetLinkType(), 1);
    // Both ends were attached at 15. The change from method 0 to method 1 puts them back to 0.
    EXPECT_EQ(pLine->GetLinkFromPos(), 0);
    EXPECT_EQ(pLine->GetLinkToPos(), 0);
    EXPECT_TRUE(f.HasChanged());
    EXPECT_EQ(LastUndoName(), "形状変更");
    EXPECT_TRUE(IsConnectionMethodChecked(Context(), 1));

    // The Bezier method drops the dash.
    c = Context();
    ASSERT_TRUE(SetConnectionMethod(c, f, ConnectionMethodOfCommand(33467)));
    EXPECT_EQ(pLine->GetLinkType(), 3);
    EXPECT_EQ(pLine->GetStyle()->Style, 0);

    // The method it has already: nothing changes, no step.
    const size_t nSteps = UndoCount();
    c = Context();
    CEditFeedback same;
    // Asking for method 3 again is refused without a step; otherwise undo would have a step that
    // does nothing.
    EXPECT_FALSE(SetConnectionMethod(c, same, 3));
    EXPECT_FALSE(same.HasChanged());
    EXPECT_EQ(UndoCount(), nSteps);
}

TEST_F(ShapeCommands, ConnectionMethodRules)
{
    COlvoObject* a = Add(ElementKind::Rectangle, CRect(0, 0, 60, 40));
    COlvoObject* b = Add(ElementKind::Rectangle, CRect(300, 200, 360, 240));
    COlvoObject* pLine = Connect(a, b);
    COlvoObject* pOther = Add(ElementKind::Line, CRect(0, 300, 100, 300));
    struct Row
    {
        const char* name;
        std::initializer_list<COlvoObject*> selected;
        // The two rules are apart: a free line can take a method but can't be placed again, and
        // nor can a connected line whose course is still the automatic one.
        bool method;
        bool replace;
    } rows[] = {
        {"one_line", {pLine}, true, false},
        {"rectangle", {a}, false, false},
        {"two_lines", {pLine, pOther}, false, false},
        {"free_line", {pOther}, true, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        SelectOnly(r.selected);
        EXPECT_EQ(CanSetConnectionMethod(Context()), r.method);
        EXPECT_EQ(CanReplaceConnection(Context()), r.replace);
    }
    // A line combined with another element answers for the combination.
    COlvoObject* pShape = Add(ElementKind::Ellipse, CRect(500, 0, 540, 40));
    // Combining changes the answer although the line alone is selected. SetConnectionMethod checks
    // the rule itself, so a direct call is refused too and leaves the method at 0.
    pLine->SetCombineNext(pShape);
    SelectOnly({pLine});
    EXPECT_FALSE(CanSetConnectionMethod(Context()));
    const size_t nSteps = UndoCount();
    CEditContext c = Context();
    CEditFeedback f;
    EXPECT_FALSE(SetConnectionMethod(c, f, 1));
    EXPECT_EQ(pLine->GetLinkType(), 0);
    EXPECT_EQ(UndoCount(), nSteps);
}

TEST_F(ShapeCommands, ReplaceForgetsTheHandRouteWithAnUndoStep)
{
    COlvoObject* a = Add(ElementKind::Rectangle, CRect(0, 0, 60, 40));
    COlvoObject* b = Add(ElementKind::Rectangle, CRect(300, 200, 360, 240));
    COlvoObject* pLine = Connect(a, b);
    SelectOnly({pLine});
    EXPECT_FALSE(CanReplaceConnection(Context()));
    pLine->SetLinkType(1, true);
    pLine->RecalcLinkLine();
    // With the flag cleared the line counts as routed by hand, which is what makes placing it
    // again possible. The command sets the flag back, and so can't be used twice in a row.
    pLine->SetAutoPlaced(false);
    ASSERT_TRUE(CanReplaceConnection(Context()));
    const size_t nSteps = UndoCount();
    CEditContext c = Context();
    CEditFeedback f;
    ASSERT_TRUE(ReplaceConnection(c, f));
    EXPECT_TRUE(pLine->IsAutoPlaced());
    EXPECT_TRUE(f.HasChanged());
    EXPECT_EQ(UndoCount(), nSteps + 1);
    EXPECT_EQ(LastUndoName(), "形状変更");
    // Placed by itself already: nothing to do, no step.
    c = Context();
    CEditFeedback again;
    EXPECT_FALSE(ReplaceConnection(c, again));
    EXPECT_EQ(UndoCount(), nSteps + 1);
}

TEST_F(ShapeCommands, AttachPositionsOfBothEnds)
{
    // Indexed by the command number less 33183. The order is not that of the positions: 33185
    // gives 2 and 33186 gives 1, so a plain subtraction won't do.
    const int expected[] = {15, 0, 2, 1, 5, 6, 3, 4, 7, 8, 9, 10};
    COlvoObject* a = Add(ElementKind::Rectangle, CRect(0, 0, 60, 40));
    COlvoObject* b = Add(ElementKind::Rectangle, CRect(300, 200, 360, 240));
    COlvoObject* pLine = Connect(a, b);
    for (UINT nID = 33183; nID <= 33194; ++nID)
    {
        SCOPED_TRACE(nID);
        const int nPos = AttachPositionOfCommand(nID);
        EXPECT_EQ(nPos, expected[nID - 33183]);
        for (bool bFrom : {true, false})
        {
            COlvoObject* pEnd = bFrom ? a : b;
            // The element selected with the line decides which end is moved: a for the start, b
            // for the end.
            SelectOnly({pEnd, pLine});
            CEditContext c = Context();
            ASSERT_TRUE(CanAttachLineEnd(c));
            // Taken before the command, to show that the opposite end keeps its position.
            const int nOther = bFrom ? pLine->GetLinkToPos() : pLine->GetLinkFromPos();
            // Both ends start at 15, which is what the first command asks for. That command
            // therefore changes nothing at either end, and the later ones, with positions that
            // don't repeat, each record a step.
            const bool bSame = (bFrom ? pLine->GetLinkFromPos() : pLine->GetLinkToPos()) == nPos;
            const size_t nSteps = UndoCount();
            CEditFeedback f;
            EXPECT_EQ(AttachLineEnd(c, f, nPos), !bSame);
            EXPECT_EQ(bFrom ? pLine->GetLinkFromPos() : pLine->GetLinkToPos(), nPos);
            EXPECT_EQ(bFrom ? pLine->GetLinkFromObject() : pLine->GetLinkToObject(), pEnd);
            EXPECT_EQ(bFrom ? pLine->GetLinkToPos() : pLine->GetLinkFromPos(), nOther);
            EXPECT_TRUE(IsAttachPositionChecked(Context(), nPos));
            EXPECT_EQ(f.HasChanged(), !bSame);
            EXPECT_EQ(UndoCount(), nSteps + (bSame ? 0 : 1));
            if (!bSame)
            {
                EXPECT_EQ(LastUndoName(), "形状変更");
            }
        }
    }
    // The numbers just outside the twelve commands give -1, which is no position.
    EXPECT_EQ(AttachPositionOfCommand(33182), -1);
    EXPECT_EQ(AttachPositionOfCommand(33195), -1);
}

TEST_F(ShapeCommands, AttachNeedsTheLineAndAnElementItEndsAt)
{
    COlvoObject* a = Add(ElementKind::Rectangle, CRect(0, 0, 60, 40));
    COlvoObject* b = Add(ElementKind::Rectangle, CRect(300, 200, 360, 240));
    COlvoObject* c3 = Add(ElementKind::Rectangle, CRect(600, 0, 660, 40));
    COlvoObject* pLine = Connect(a, b);
    COlvoObject* pSymbol = Add(ElementKind::CauseEffect, CRect(0, 400, 200, 400));
    // A relation symbol can be attached like a connecting line. This one has just its end linked,
    // so it is found through c3 with the start flag false.
    pSymbol->SetLinkTo(c3, 15);
    struct Row
    {
        const char* name;
        std::initializer_list<COlvoObject*> selected;
        // Null where no line may be found. The flag for the start is then left unchecked, since it
        // has a meaning only together with a line.
        COlvoObject* line;
        bool from;
    } rows[] = {
        {"line_and_start", {pLine, a}, pLine, true},
        {"line_and_end", {b, pLine}, pLine, false},
        {"symbol_and_end", {pSymbol, c3}, pSymbol, false},
        {"line_and_stranger", {pLine, c3}, nullptr, false},
        {"three_selected", {pLine, a, b}, nullptr, false},
        {"line_alone", {pLine}, nullptr, false},
        {"two_rectangles", {a, b}, nullptr, false},
        // Only the first selected line is looked at.
        {"first_line_misses", {pLine, pSymbol}, nullptr, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        SelectOnly(r.selected);
        bool bFrom = false;
        EXPECT_EQ(FindAttachedLine(Context(), bFrom), r.line);
        if (r.line != nullptr)
        {
            EXPECT_EQ(bFrom, r.from);
        }
        EXPECT_EQ(CanAttachLineEnd(Context()), r.line != nullptr);
    }
    // A stale command does nothing.
    SelectOnly({pLine, c3});
    const size_t nSteps = UndoCount();
    CEditContext c = Context();
    CEditFeedback f;
    // The command looks for the line itself and doesn't rely on the caller having asked the rule,
    // so the selection without a match leaves the end at 15 and adds no step.
    EXPECT_FALSE(AttachLineEnd(c, f, 5));
    EXPECT_EQ(pLine->GetLinkFromPos(), 15);
    EXPECT_EQ(UndoCount(), nSteps);
}

// ---- writing direction

TEST_F(ShapeCommands, WritingDirectionTogglesWithTheAlignment)
{
    COlvoObject* pFrame = Add(ElementKind::TextBox, CRect(0, 0, 120, 60));
    pFrame->SetAlignHorz(1);
    SelectOnly({pFrame});
    EXPECT_TRUE(CanToggleTextDirection(Context(), nullptr));
    // The same selection is refused when the frame itself is passed as the second argument.
    EXPECT_FALSE(CanToggleTextDirection(Context(), pFrame));
    EXPECT_FALSE(IsTextDirectionChecked(Context()));
    CEditContext c = Context();
    CEditFeedback f;
    ASSERT_TRUE(ToggleTextDirection(c, f, nullptr));
    EXPECT_EQ(pFrame->GetTextDirection(), 1);
    // Turning a text box also resets its alignment, to 2 for direction 1 and to 0 for direction 0.
    // The first value, 1, doesn't come back after two turns.
    EXPECT_EQ(pFrame->GetAlignHorz(), 2);
    EXPECT_TRUE(IsTextDirectionChecked(Context()));
    EXPECT_TRUE(f.HasChanged());
    EXPECT_EQ(LastUndoName(), "属性変更");
    c = Context();
    ASSERT_TRUE(ToggleTextDirection(c, f, nullptr));
    EXPECT_EQ(pFrame->GetTextDirection(), 0);
    EXPECT_EQ(pFrame->GetAlignHorz(), 0);

    // A figure keeps its alignment.
    COlvoObject* pRect = Add(ElementKind::Rectangle, CRect(200, 0, 260, 40));
    pRect->SetAlignHorz(1);
    SelectOnly({pRect, pFrame});
    // The two elements differ in neither kind of support nor direction here: both still have
    // direction 0, so the command isn't checked. One call then turns both.
    EXPECT_FALSE(IsTextDirectionChecked(Context()));
    c = Context();
    ASSERT_TRUE(ToggleTextDirection(c, f, nullptr));
    EXPECT_EQ(pRect->GetTextDirection(), 1);
    EXPECT_EQ(pRect->GetAlignHorz(), 1);
    EXPECT_EQ(pFrame->GetTextDirection(), 1);

    // A card among the selection disables it.
    COlvoObject* pCard = Add(ElementKind::Card, CRect(400, 0, 410, 10));
    SelectOnly({pRect, pCard});
    EXPECT_FALSE(CanToggleTextDirection(Context(), nullptr));
    const size_t nSteps = UndoCount();
    c = Context();
    CEditFeedback none;
    // One card is enough to refuse the whole selection. The rectangle isn't turned on its own, so
    // a call without asking the rule first changes nothing.
    EXPECT_FALSE(ToggleTextDirection(c, none, nullptr));
    EXPECT_EQ(pRect->GetTextDirection(), 1);
    EXPECT_EQ(UndoCount(), nSteps);
}

TEST_F(ShapeCommands, WritingDirectionOfTableCells)
{
    COlvoObject* pTable = Add(ElementKind::Table, CRect(0, 0, 300, 200));
    pTable->SetTableSize(2, 2, true);
    const int n = pTable->GetTableEntryCount();
    // The test uses the first and last entries as different cells and expects others between them,
    // so it stops here if the table is too small.
    ASSERT_GE(n, 4);
    SelectOnly({pTable});
    // Without selected cells the table is no plain figure.
    EXPECT_FALSE(CanToggleTextDirection(Context(), nullptr));
    // Selected cells are what makes the command available for a table on its own, and they limit
    // it: the cells between keep direction 0.
    pTable->SelectCell(0, true);
    pTable->SelectCell(n - 1, true);
    CEditContext c = Context();
    ASSERT_TRUE(CanToggleTextDirection(c, nullptr));
    CEditFeedback f;
    ASSERT_TRUE(ToggleTextDirection(c, f, nullptr));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(pTable->GetTableCell(i)->GetTextDirection(), i == 0 || i == n - 1 ? 1 : 0) << i;

    // With another element selected too, the table turns all its cells.
    COlvoObject* pFrame = Add(ElementKind::TextBox, CRect(400, 0, 500, 40));
    pFrame->SetSelect(true);
    c = Context();
    ASSERT_TRUE(ToggleTextDirection(c, f, nullptr));
    // The cells are each turned from their own state, not set to a common one: the first and last
    // go from 1 back to 0, the others from 0 to 1. The cell selection no longer limits the
    // command.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(pTable->GetTableCell(i)->GetTextDirection(), i == 0 || i == n - 1 ? 0 : 1) << i;
    EXPECT_EQ(pFrame->GetTextDirection(), 1);
}

// ---- easy connection

TEST_F(ShapeCommands, EasyConnectModesAndRule)
{
    // The second and third modes are in the opposite order to their commands: 33377 gives 2 and
    // 33378 gives 1. A number past the four gives -1.
    EXPECT_EQ(EasyConnectModeOfCommand(33376), 0);
    EXPECT_EQ(EasyConnectModeOfCommand(33377), 2);
    EXPECT_EQ(EasyConnectModeOfCommand(33378), 1);
    EXPECT_EQ(EasyConnectModeOfCommand(33379), 3);
    EXPECT_EQ(EasyConnectModeOfCommand(33380), -1);
    COlvoObject* a = Add(ElementKind::Card, CRect(0, 0, 10, 10));
    COlvoObject* b = Add(ElementKind::Card, CRect(100, 0, 110, 10));
    // Exactly one element is needed; none and two are both refused.
    EXPECT_FALSE(CanSetEasyConnectMode(Context()));
    SelectOnly({a});
    EXPECT_TRUE(CanSetEasyConnectMode(Context()));
    SelectOnly({a, b});
    EXPECT_FALSE(CanSetEasyConnectMode(Context()));
}

// ---- islands

TEST_F(ShapeCommands, LevelsShowTheTreeDownToTheirLevel)
{
    const Tree t = AddTree(CPoint(0, 0));
    const Tree u = AddTree(CPoint(600, 0));
    COlvoObject* pLoose = Add(ElementKind::Card, CRect(0, 600, 10, 610));
    // Selected so that the loop can show the command clearing the selection, which could otherwise
    // stay on a card that is no longer visible.
    t.leaf->SetSelect(true);
    struct Row
    {
        UINT command;
        bool middle;
        bool leaf;
    } rows[] = {
        {33259, false, false}, {33260, true, false},  {33261, true, true},
        {33266, true, true},   {33259, false, false}, {33267, true, true},
    };
    // The rows run on the same trees without a reset. Command 33259 comes a second time to close
    // them, so that 33267 has something to open after 33266 has shown the leaves.
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.command);
        const int nLevel = IslandLevelOfCommand(r.command);
        CEditContext c = Context();
        CEditFeedback f;
        // The result isn't checked, since a row can find the trees already as it wants them; after
        // 33261 the leaves are visible before 33266 runs.
        ShowIslandLevel(c, f, nLevel);
        // The caller's own context must be up to date after the command, without a call to Refresh
        // here.
        EXPECT_EQ(c.sel.nSelectCount, 0);
        for (const Tree& tree : {t, u})
        {
            EXPECT_TRUE(tree.top->IsVisible());
            EXPECT_EQ(tree.middle->IsVisible(), r.middle);
            EXPECT_EQ(tree.leaf->IsVisible(), r.leaf);
        }
        // A card outside the trees is at the top and stays visible at each level.
        EXPECT_TRUE(pLoose->IsVisible());
        EXPECT_EQ(LastUndoName(), "島の操作");
    }
    EXPECT_FALSE(t.leaf->IsSelected());
    // Level 1 twice: the second finds nothing to close.
    CEditContext c = Context();
    CEditFeedback f;
    // The last row left the trees open, so this first call has islands to close and must succeed.
    ASSERT_TRUE(ShowIslandLevel(c, f, 1));
    const size_t nSteps = UndoCount();
    c = Context();
    CEditFeedback again;
    EXPECT_FALSE(ShowIslandLevel(c, again, 1));
    EXPECT_FALSE(again.HasChanged());
    EXPECT_EQ(UndoCount(), nSteps);
    // The top card's island frame holds only its heading: it is a card.
    EXPECT_FALSE(t.top->IsIsland());
    // The numbers on either side of the level commands, 33258 and 33268, give -1.
    EXPECT_EQ(IslandLevelOfCommand(33258), -1);
    EXPECT_EQ(IslandLevelOfCommand(33268), -1);
}

TEST_F(ShapeCommands, CloseAndOpenTheSelectedIslandsOnly)
{
    const Tree t = AddTree(CPoint(0, 0));
    COlvoObject* pCard = Add(ElementKind::Card, CRect(600, 0, 610, 10));
    // No open island selected: nothing happens, no step.
    SelectOnly({pCard});
    EXPECT_FALSE(CanCloseIslands(Context()));
    EXPECT_FALSE(CanOpenIslands(Context()));
    size_t nSteps = UndoCount();
    CEditContext c = Context();
    CEditFeedback f;
    EXPECT_FALSE(CloseIslands(c, f));
    EXPECT_EQ(UndoCount(), nSteps);

    // Closing the inner island keeps the outer one open.
    SelectOnly({t.middle, pCard});
    c = Context();
    ASSERT_TRUE(CanCloseIslands(c));
    ASSERT_TRUE(CloseIslands(c, f));
    EXPECT_FALSE(t.middle->IsIslandExpanded());
    EXPECT_TRUE(t.top->IsIsland());
    // A leaf is hidden by its own closed island even though the outer one is still open.
    EXPECT_FALSE(t.leaf->IsVisible());
    EXPECT_EQ(LastUndoName(), "島を閉じる");
    EXPECT_TRUE(f.HasChanged());

    // The outer island closed too; opening both closed islands opens each,
    // not what they close inside them.
    SelectOnly({t.top});
    c = Context();
    ASSERT_TRUE(CloseIslands(c, f));
    EXPECT_FALSE(t.middle->IsVisible());
    SelectOnly({t.top});
    c = Context();
    ASSERT_TRUE(CanOpenIslands(c));
    // Opening goes one level down. The middle island comes back into view but keeps its closed
    // state, so its leaves stay hidden until it is opened itself.
    ASSERT_TRUE(OpenIslands(c, f));
    EXPECT_EQ(LastUndoName(), "島を開く");
    EXPECT_TRUE(t.top->IsIsland());
    EXPECT_TRUE(t.middle->IsVisible());
    EXPECT_FALSE(t.middle->IsIslandExpanded());
    EXPECT_FALSE(t.leaf->IsVisible());

    // An island open already: the rule holds, but nothing changes.
    SelectOnly({t.top});
    c = Context();
    // The rule is looser than the command: an open island may be offered for opening, but
    // OpenIslands then returns false and records no step.
    EXPECT_TRUE(CanOpenIslands(c));
    nSteps = UndoCount();
    CEditFeedback none;
    EXPECT_FALSE(OpenIslands(c, none));
    EXPECT_EQ(UndoCount(), nSteps);
}

TEST_F(ShapeCommands, ResetOutlineRecordsAShapeStep)
{
    const Tree t = AddTree(CPoint(0, 0));
    // Clearing the flag stands for an outline changed by hand. The reset sets it again, so a
    // second call finds nothing to do and adds no step.
    t.top->SetAutoPlaced(false);
    SelectOnly({t.top});
    CEditContext c = Context();
    CEditFeedback f;
    ASSERT_TRUE(ResetIslandOutline(c, f));
    EXPECT_TRUE(t.top->IsAutoPlaced());
    EXPECT_EQ(LastUndoName(), "形状変更");
    EXPECT_TRUE(f.HasChanged());
    const size_t nSteps = UndoCount();
    c = Context();
    EXPECT_FALSE(ResetIslandOutline(c, f));
    EXPECT_EQ(UndoCount(), nSteps);
    // Nothing selected: no current element.
    Doc().DeselectAll();
    c = Context();
    EXPECT_FALSE(ResetIslandOutline(c, f));
}

TEST_F(ShapeCommands, ClosedIslandThicknessReachesEveryElement)
{
    const Tree t = AddTree(CPoint(0, 0));
    COlvoObject* pRect = Add(ElementKind::Rectangle, CRect(500, 0, 560, 40));
    t.middle->SetOpen(false, false);
    // The remembered bounds are dropped before each measurement, so that both rectangles are
    // worked out from the island's state at that moment.
    t.middle->InvalidateBounds();
    const CRect before = t.middle->GetRect(100, true, false, false, false);
    ASSERT_TRUE(ApplyClosedIslandValue(Page(), 1));
    // The value is kept in the page's kind and also copied to the elements, including a plain
    // rectangle and a leaf hidden in a closed island. It has an effect on size where an island is
    // closed.
    EXPECT_EQ(Page().GetPageKind(), 1);
    EXPECT_EQ(pRect->m_nThicknessCount, 1);
    EXPECT_EQ(t.leaf->m_nThicknessCount, 1);
    t.middle->InvalidateBounds();
    const CRect after = t.middle->GetRect(100, true, false, false, false);
    // Two leaves, one per step: two steps of 2 units.
    EXPECT_EQ(after.Width() - before.Width(), 4);
    EXPECT_EQ(after.Height() - before.Height(), 4);
    // The value already set is refused like one out of range, so a false result doesn't tell the
    // two apart. The range runs from 0 to kMaxClosedIslandValue, and 0 takes the thickness away
    // again.
    EXPECT_FALSE(ApplyClosedIslandValue(Page(), 1));
    EXPECT_FALSE(ApplyClosedIslandValue(Page(), -1));
    EXPECT_FALSE(ApplyClosedIslandValue(Page(), kMaxClosedIslandValue + 1));
    ASSERT_TRUE(ApplyClosedIslandValue(Page(), 0));
    EXPECT_EQ(t.leaf->m_nThicknessCount, 0);
}

} // namespace

} // namespace shape_commands_test
