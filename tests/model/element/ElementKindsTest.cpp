/*
 * Checks what a COlvoObject says about its own kind: the yes/no predicates for each type number,
 * and the rules that depend on children, parent, point data or membership of a combination. The
 * first test is driven by two constant tables, one pairing predicate names with calls and one
 * listing, per type number, the names that must answer true; a name missing from a row must answer
 * false. The other tests wire a few stack objects together by hand and check the cases a table of
 * lone elements cannot show.
 */
#include "tests/model/element/ElementTestSupport.h"

#include <map>
#include <set>

// This file's own names, apart from those of the files built with it.
namespace element_kinds_test
{

namespace
{

using Pred = bool (*)(const COlvoObject&, bool);

// Builds one table entry from a single name, used both as text and as the member to call, so the
// two cannot drift apart. The lambda captures nothing, which is what lets it convert to the plain
// function pointer Pred.
#define PRED(name)                                                                                                     \
    {                                                                                                                  \
#name, [](const COlvoObject& o, bool alone) { return o.name(alone); }                                          \
    }
// A predicate is checked only if it is listed here. The strings must match those in kTrueFor
// exactly: a misspelt name there makes the real predicate's expected answer false.
const std::vector<std::pair<std::string, Pred>> kPredicates = {
    PRED(IsIsland),
    PRED(IsIslandCard),
    PRED(IsPlainCard),
    PRED(IsCard),
    PRED(IsTheme),
    PRED(IsNote),
    PRED(IsThemeCardOrNote),
    PRED(IsSymbolOrConnector),
    PRED(IsRelationSymbol),
    PRED(IsRippleSymbol),
    PRED(IsPolygonOrPolyline),
    PRED(IsPolyline),
    PRED(IsBezierCurve),
    PRED(IsLine),
    PRED(IsLineShape),
    PRED(IsFactorLine),
    PRED(IsBentLine),
    PRED(IsArcShape),
    PRED(IsArc),
    PRED(HasLineData),
    PRED(HasLinkedEnds),
    PRED(IsTextBox),
    PRED(IsRichTextBox),
    PRED(IsTextBoxKind),
    PRED(IsPictureBox),
    PRED(IsJunctionPoint),
    PRED(IsWorkCard),
    PRED(IsManHours),
    PRED(IsWorkCardOrManHours),
    PRED(IsFileIcon),
    PRED(IsBracket),
    PRED(IsSquareBracket),
    PRED(IsVerticalBracket),
    PRED(IsHorizontalBracket),
    PRED(IsTable),
    PRED(IsGrid),
    PRED(IsQRCode),
    PRED(IsPageView),
    PRED(IsFrameKind),
    PRED(IsLineOrSymbol),
    PRED(IsLinkableLine),
    PRED(HasArea),
    PRED(CanRotate),
};
#undef PRED

// The predicates true for an element of each kind standing alone, with no
// children, links or point data. HasArea is listed where it holds.
const std::map<int, std::set<std::string>> kTrueFor = {
    {1, {"IsTheme", "IsThemeCardOrNote", "IsFrameKind", "HasArea"}},
    {2, {"IsPlainCard", "IsCard", "IsThemeCardOrNote", "IsFrameKind", "HasArea"}},
    {4, {"IsNote", "IsThemeCardOrNote", "IsFrameKind", "HasArea"}},
    {5, {"IsSymbolOrConnector", "IsRelationSymbol", "IsLineOrSymbol", "IsLinkableLine"}},
    {6, {"IsSymbolOrConnector", "IsRelationSymbol", "IsLineOrSymbol", "IsLinkableLine"}},
    {7, {"IsSymbolOrConnector", "IsRelationSymbol", "IsLineOrSymbol", "IsLinkableLine"}},
    {8, {"HasArea", "CanRotate"}},
    {9, {"HasArea", "CanRotate"}},
    {10, {"HasArea", "CanRotate"}},
    {11, {"IsSymbolOrConnector", "IsLine", "IsLineShape", "IsLineOrSymbol", "IsLinkableLine"}},
    {12, {"HasArea", "CanRotate"}},
    {13, {"IsPolygonOrPolyline", "HasArea", "CanRotate"}},
    {14, {"IsPolygonOrPolyline", "IsPolyline", "IsLineShape", "CanRotate"}},
    {15, {"IsTextBox", "IsTextBoxKind", "IsFrameKind", "HasArea"}},
    {16, {"IsPictureBox", "IsFrameKind", "HasArea"}},
    {17, {"IsArcShape", "HasArea"}},
    {18, {"IsArcShape", "HasArea"}},
    {19, {"IsArcShape", "IsArc", "HasArea"}},
    {20, {"IsBezierCurve", "IsLineShape", "CanRotate"}},
    {21, {"IsFileIcon", "IsFrameKind", "HasArea"}},
    {22, {"IsFrameKind", "HasArea"}},
    {23, {"IsFrameKind", "HasArea"}},
    {24, {"IsSymbolOrConnector", "IsLine", "IsLineShape", "IsLineOrSymbol", "IsLinkableLine"}},
    {25, {"IsLine", "IsLineShape", "IsFactorLine", "IsLineOrSymbol"}},
    {26, {"IsJunctionPoint", "HasArea"}},
    {27, {"IsTable", "IsFrameKind", "HasArea"}},
    {28, {"IsTextBoxKind", "IsWorkCard", "IsWorkCardOrManHours", "IsFrameKind"}},
    {29, {"IsTextBoxKind", "IsManHours", "IsWorkCardOrManHours", "IsFrameKind"}},
    {30, {"IsTextBox", "IsRichTextBox", "IsTextBoxKind", "IsFrameKind", "HasArea"}},
    {31, {"IsBracket", "IsVerticalBracket"}},
    {32, {"IsBracket", "IsSquareBracket", "IsVerticalBracket"}},
    {33, {"IsBracket", "IsHorizontalBracket"}},
    {34, {"IsBracket", "IsSquareBracket", "IsHorizontalBracket"}},
    {35, {"IsSymbolOrConnector", "IsRelationSymbol", "IsLineOrSymbol", "IsLinkableLine"}},
    {36,
     {"IsSymbolOrConnector", "IsRelationSymbol", "IsRippleSymbol", "IsLineShape", "IsLineOrSymbol", "IsLinkableLine"}},
    {37, {"IsGrid", "IsFrameKind", "HasArea"}},
    {38, {"IsQRCode", "HasArea"}},
    {39, {"IsPageView", "IsFrameKind", "HasArea"}},
};

// Each row is checked in three states: alone, as a later member of a combination, and as such a
// member with single select set. Type 3 has no row in kTrueFor and is not covered here.
TEST(ElementKindsTest, EveryKindAnswersItsPredicatesAloneAndNoneAsACombinationMember)
{
    for (const auto& [kind, trueSet] : kTrueFor)
    {
        SCOPED_TRACE("kind " + std::to_string(kind));
        COlvoObject o;
        o.m_ObjectData.Type = kind;
        for (const auto& [name, pred] : kPredicates)
        {
            // Nested inside the kind's trace, so a failure names both the kind and the predicate.
            // The EXPECT macros let the loops go on, so one run reports every mismatch.
            SCOPED_TRACE(name);
            const bool expected = trueSet.count(name) != 0;
            // Outside a combination the alone argument must make no difference, so both calls
            // share one expected value.
            EXPECT_EQ(pred(o, false), expected);
            EXPECT_EQ(pred(o, true), expected);
        }

        // A later member of a combination is none of the kinds unless asked
        // alone or told to answer for itself.
        COlvoObject head;
        head.m_ObjectData.Type = ElementKind::Rectangle;
        Combine(head, o);
        for (const auto& [name, pred] : kPredicates)
        {
            SCOPED_TRACE(name + " combined");
            if (name == "CanRotate")
                continue; // its own rule, tested below
            EXPECT_FALSE(pred(o, false));
            EXPECT_EQ(pred(o, true), trueSet.count(name) != 0);
        }
        // From here the default call must answer as the lone element does, although the element is
        // still combined. CanRotate is not skipped this time, so it has to match the table as
        // well.
        o.SetSingleSelect(1);
        for (const auto& [name, pred] : kPredicates)
        {
            SCOPED_TRACE(name + " single-select");
            EXPECT_EQ(pred(o, false), trueSet.count(name) != 0);
        }
    }
}

// The head is a line, which has no area by itself, so the true answer can come only from the
// combination. Passing true asks about the line alone and gives false again.
TEST(ElementKindsTest, ACombinationHeadHasAreaAndIsNoKind)
{
    COlvoObject head, member;
    head.m_ObjectData.Type = ElementKind::Line;
    member.m_ObjectData.Type = ElementKind::Rectangle;
    Combine(head, member);
    EXPECT_TRUE(head.HasArea());
    EXPECT_FALSE(head.IsLine());
    EXPECT_FALSE(member.HasArea());
    EXPECT_FALSE(head.HasArea(true));
    EXPECT_TRUE(head.IsPlainShape());
}

// The stored type stays Card throughout; GetKind derives Island from having a child while the
// closed bit is clear. Closing the island turns the kind back to Card and makes IsPlainCard true,
// but IsIslandCard still holds because the child is still there.
TEST(ElementKindsTest, IslandsAndCardsFollowChildrenAndTheClosedBit)
{
    COlvoObject card, child;
    card.m_ObjectData.Type = ElementKind::Card;
    EXPECT_EQ(card.GetKind(), ElementKind::Card);
    card.m_pChild = &child;
    child.m_pParent = &card;
    EXPECT_EQ(card.GetKind(), ElementKind::Island);
    EXPECT_TRUE(card.IsIsland());
    EXPECT_TRUE(card.IsIslandCard());
    EXPECT_FALSE(card.IsPlainCard());
    EXPECT_TRUE(card.IsCard());
    card.SetStatusBits(ObjectData::StatusIslandClosed, true);
    EXPECT_EQ(card.GetKind(), ElementKind::Card);
    EXPECT_TRUE(card.IsPlainCard());
    EXPECT_TRUE(card.IsIslandCard());
}

TEST(ElementKindsTest, CellsAreJudgedByTheirParentAlone)
{
    COlvoObject table, grid, other, cell;
    table.m_ObjectData.Type = ElementKind::Table;
    grid.m_ObjectData.Type = ElementKind::Grid;
    other.m_ObjectData.Type = ElementKind::Rectangle;
    EXPECT_FALSE(cell.IsTableCell());
    cell.m_pParent = &table;
    Combine(table, other); // a combined table still parents its cells
    EXPECT_TRUE(cell.IsTableCell());
    EXPECT_FALSE(cell.IsGridCell());
    // The cell's own type is never set, so changing the parent pointer alone must change the
    // answer.
    cell.m_pParent = &grid;
    EXPECT_TRUE(cell.IsGridCell());

    EXPECT_TRUE(table.ContainsTable());
    COlvoObject head;
    head.m_ObjectData.Type = ElementKind::Rectangle;
    // The table is now the second member and is found from the head. The member after it answers
    // false, so the search runs forward from the element asked and does not look back.
    head.m_pCombineNext = &table;
    EXPECT_TRUE(head.ContainsTable());
    EXPECT_FALSE(other.ContainsTable());
}

TEST(ElementKindsTest, BentLinesNeedPointsAndLineDataNeedsASize)
{
    COlvoObject line;
    line.m_ObjectData.Type = ElementKind::ConnectLine;
    EXPECT_FALSE(line.IsBentLine());
    EXPECT_FALSE(line.HasLineData());
    // Sixteen bytes make two points of eight bytes each. The values do not matter, since the
    // checks concern only whether data is present.
    BYTE points[16] = {};
    line.m_pInherentData = points;
    line.m_ObjectData.InherentDataSize = 16;
    EXPECT_TRUE(line.IsBentLine());
    EXPECT_TRUE(line.HasLineData());
    EXPECT_TRUE(line.IsLinkableLine());
    line.m_pInherentData = nullptr; // not owned
    line.m_ObjectData.InherentDataSize = 0;
}

TEST(ElementKindsTest, HandleAutoLinkFollowsTheEndOfEachFamily)
{
    struct Case
    {
        const char* name;
        int kind;
        int points; // bend points in the inherent data
        int handle;
        // The flags are chosen so that reading the wrong end shows up. Where one end should
        // answer, only that end's flag is set; most cases expecting false set both, so the handle
        // or the kind must cause the refusal.
        BOOL fromAuto, toAuto;
        bool expected;
    };
    // With three bend points, handle 2 is the last and reads the to flag, handle 0 reads the from
    // flag, and handle 1 belongs to no end. With one point, handle 0 is both first and last; false
    // with only the from flag set shows that the last point is tested first.
    const Case cases[] = {
        {"straight start", 11, 0, 0, 1, 0, true},
        {"straight other handle reads the end", 11, 0, 5, 0, 1, true},
        {"straight negative", 11, 0, -1, 1, 1, false},
        {"bent last point first", 24, 3, 2, 0, 1, true},
        {"bent first point", 24, 3, 0, 1, 0, true},
        {"bent middle point", 24, 3, 1, 1, 1, false},
        {"single-point bent line reads the end", 24, 1, 0, 1, 0, false},
        {"symbol start is handle 7", 5, 0, 7, 1, 0, true},
        {"symbol end is handle 3", 5, 0, 3, 0, 1, true},
        {"symbol other handle", 5, 0, 0, 1, 1, false},
        {"other kind", 10, 0, 0, 1, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject o;
        o.m_ObjectData.Type = c.kind;
        // Eight bytes per point, so three points give a size of 24. A count of zero leaves the
        // element without data, which makes it a straight line.
        std::vector<BYTE> points(static_cast<size_t>(c.points) * 8);
        if (c.points)
        {
            o.m_pInherentData = points.data();
            o.m_ObjectData.InherentDataSize = static_cast<DWORD>(points.size());
        }
        o.m_ObjectData.Property.Figure.LinkFromAuto = c.fromAuto;
        o.m_ObjectData.Property.Figure.LinkToAuto = c.toAuto;
        EXPECT_EQ(o.IsHandleAutoLinked(c.handle), c.expected);
        // The vector is declared after the element and so is destroyed first. Clearing pointer and
        // size keeps the element's destructor from meeting a freed buffer.
        o.m_pInherentData = nullptr;
        o.m_ObjectData.InherentDataSize = 0;
    }
}

TEST(ElementKindsTest, CanRotateOfACombinationNeedsEveryLaterMember)
{
    COlvoObject a, b, line;
    a.m_ObjectData.Type = ElementKind::Ellipse;
    b.m_ObjectData.Type = ElementKind::Rectangle;
    line.m_ObjectData.Type = ElementKind::Line;
    Combine(a, b);
    EXPECT_TRUE(a.CanRotate());
    Combine(b, line);
    // The line was joined behind b, but the first member of the whole chain is a, so the head
    // pointer is set to a by hand.
    line.m_pCombineHead = &a;
    // A combined line turns with its combination.
    EXPECT_TRUE(line.CanRotate(true));
    EXPECT_TRUE(a.CanRotate());
    // Changing one later member to a kind that cannot rotate is enough to stop the whole
    // combination, though a itself is unchanged.
    b.m_ObjectData.Type = ElementKind::TextBox;
    EXPECT_FALSE(a.CanRotate());
    // Alone and outside a combination a line cannot rotate.
    COlvoObject free;
    free.m_ObjectData.Type = ElementKind::Line;
    EXPECT_FALSE(free.CanRotate(true));
}

TEST(ElementKindsTest, EditableTextAndResizingByKind)
{
    // Runs through every number from 1 to 39, including type 3, which kTrueFor leaves out.
    for (int kind = 1; kind <= 39; ++kind)
    {
        SCOPED_TRACE(kind);
        COlvoObject o;
        o.m_ObjectData.Type = kind;
        // By the rows of kTrueFor, 16 is the picture box, 29 man-hours, 39 the page view and 31 to
        // 34 the brackets.
        const bool noText = kind == 16 || kind == 23 || kind == 29 || kind == 39 || (kind >= 31 && kind <= 34);
        EXPECT_EQ(o.CanEditText(), !noText);
        const bool fixed = (kind >= 1 && kind <= 4) || kind == 21; // an icon without an item
        EXPECT_EQ(o.IsResizable(), !fixed);
    }
    // A combination is judged on its last member.
    COlvoObject head, tail;
    head.m_ObjectData.Type = ElementKind::TextBox;
    tail.m_ObjectData.Type = ElementKind::PictureBox;
    // A text box alone accepts text, so the head's false answer must come from the picture box at
    // the end.
    Combine(head, tail);
    EXPECT_FALSE(head.CanEditText());
    EXPECT_TRUE(head.IsResizable());
    EXPECT_TRUE(tail.IsResizable());
}

} // namespace

} // namespace element_kinds_test
