#include "tests/model/element/ElementTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_link_line_test
{

namespace
{
using namespace ElementKind;

// The element's point list in whole units, as "(x,y) (x,y) ...".
std::string Route(const COlvoObject& e)
{
    std::string s;
    const auto* pts = reinterpret_cast<const POINT*>(e.m_pInherentData);
    const int n = e.m_pInherentData ? static_cast<int>(e.m_ObjectData.InherentDataSize / sizeof(POINT)) : 0;
    for (int i = 0; i < n; ++i)
    {
        if (!s.empty())
            s += " ";
        // A route is laid in whole units; a stray tenth would show here.
        const bool whole = pts[i].x % 10 == 0 && pts[i].y % 10 == 0;
        s += "(" + std::to_string(pts[i].x / 10) + "," + std::to_string(pts[i].y / 10) + (whole ? ")" : "~)");
    }
    return s;
}

std::string Route(std::initializer_list<POINT> pts)
{
    std::string s;
    for (const POINT& p : pts)
    {
        if (!s.empty())
            s += " ";
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    return s;
}

std::string Pt(POINT p)
{
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

class ElementLinkLineTest : public ElementTest
{
protected:
    // A plain box: its outline is its rectangle's corners.
    static void MakeBox(COlvoObject& box, const RECT& rc, int nKind = MacroButton)
    {
        box.m_ObjectData.Type = nKind;
        box.m_ObjectData.Rect = rc;
    }
    // A connecting line from a's side nFrom to b's side nTo.
    static void MakeLine(COlvoObject& line, COlvoObject* a, int nFrom, COlvoObject* b, int nTo, int nLinkType = 1,
                         int nKind = ConnectLine)
    {
        line.m_ObjectData.Type = nKind;
        line.SetLinkFrom(a, nFrom);
        line.SetLinkTo(b, nTo);
        line.m_ObjectData.Property.Figure.LinkType = nLinkType;
    }

    COlvoObject a;
    COlvoObject b;
    COlvoObject line;
};

TEST_F(ElementLinkLineTest, RouteBetweenFacingSidesTurnsHalfwayBetweenThem)
{
    MakeBox(a, {0, 0, 100, 50});
    MakeBox(b, {300, 200, 400, 250});
    MakeLine(line, &a, 6, &b, 5);
    line.RecalcLinkLine();
    // Each end sits one pen (1) outside its box; the vertical run is halfway.
    EXPECT_EQ(Route(line), Route({{101, 25}, {200, 25}, {200, 225}, {299, 225}}));
    EXPECT_RECT(line.m_ObjectData.Rect, 101, 25, 299, 225);
}

TEST_F(ElementLinkLineTest, RoutesBySideCodes)
{
    struct Case
    {
        const char* name;
        int nFrom;
        int nTo;
        RECT rcB;
        std::string route;
    } cases[] = {
        // The end taken from above: one corner.
        {"right to top", 6, 3, {300, 200, 400, 250}, Route({{101, 25}, {350, 25}, {350, 199}})},
        // Both on their right sides: out past the far box and back.
        {"right to right", 6, 6, {300, 200, 400, 250}, Route({{101, 25}, {417, 25}, {417, 225}, {401, 225}})},
        // The far box lies behind the start: round both boxes below them.
        {"right to left behind",
         6,
         5,
         {-300, 20, -200, 70},
         Route({{101, 25}, {117, 25}, {117, 86}, {-317, 86}, {-317, 45}, {-301, 45}})},
        // A corner has no side: the route is laid from the other end and
        // turned round, so it still runs from the line's start.
        {"corner to top", 7, 3, {300, 200, 400, 250}, Route({{0, 0}, {350, 0}, {350, 199}})},
        // Explicit bottom side of the start facing the end below it.
        {"bottom to top", 4, 3, {0, 200, 100, 250}, Route({{50, 51}, {50, 199}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject from;
        COlvoObject to;
        COlvoObject l;
        MakeBox(from, {0, 0, 100, 50});
        MakeBox(to, c.rcB);
        MakeLine(l, &from, c.nFrom, &to, c.nTo);
        l.RecalcLinkLine();
        EXPECT_EQ(Route(l), c.route);
    }
}

TEST_F(ElementLinkLineTest, SidesChosenFromWhereTheOtherEndLies)
{
    struct Case
    {
        const char* name;
        int nFrom;
        int nTo;
        RECT rcB;
        RECT rect; // the line's ends
    } cases[] = {
        // Wider apart than high: the facing vertical sides.
        {"best side across", 0, 0, {300, 60, 400, 110}, {101, 25, 299, 85}},
        // Higher apart than wide: the facing horizontal sides.
        {"best side down", 0, 0, {40, 200, 140, 250}, {50, 51, 90, 199}},
        {"top or bottom, end below", 1, 1, {300, 200, 400, 250}, {50, 51, 350, 199}},
        {"top or bottom, end above", 1, 1, {300, -250, 400, -200}, {50, -1, 350, -199}},
        {"left or right, end right", 2, 2, {300, 200, 400, 250}, {101, 25, 299, 225}},
        {"left or right, end left", 2, 2, {-400, 200, -300, 250}, {-1, 25, -299, 225}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject from;
        COlvoObject to;
        COlvoObject l;
        MakeBox(from, {0, 0, 100, 50});
        MakeBox(to, c.rcB);
        MakeLine(l, &from, c.nFrom, &to, c.nTo, 0, Line);
        l.RecalcLinkLine();
        EXPECT_EQ(Str(l.m_ObjectData.Rect), Str(c.rect));
        EXPECT_EQ(l.m_ObjectData.InherentDataSize, 0u);
    }
}

TEST_F(ElementLinkLineTest, AutomaticEndsMakeTheLineStraightOnBothOutlines)
{
    MakeBox(a, {0, 0, 100, 50}, TextBox);
    MakeBox(b, {300, 200, 400, 250}, TextBox);
    a.m_ObjectData.DiagramStyle.Width = 4;
    b.m_ObjectData.DiagramStyle.Width = 4;
    MakeLine(line, &a, 15, &b, 15);
    // A route from before the ends became automatic.
    SetPoints(line, {{1010, 250}, {2000, 250}, {2000, 2250}, {2990, 2250}});
    line.RecalcLinkLine();
    EXPECT_EQ(Copy(line.m_ObjectData.Property.Figure.LinkType), 0);
    EXPECT_EQ(line.m_pInherentData, nullptr);
    EXPECT_EQ(Copy(line.m_ObjectData.InherentDataSize), 0u);
    // The centre line leaves a at (87, 50) and enters b at (312, 200); a pen
    // of 4 along it is (3, 2).
    EXPECT_RECT(line.m_ObjectData.Rect, 90, 52, 309, 198);
}

TEST_F(ElementLinkLineTest, RelationSymbolsStopShortOfTheirElements)
{
    struct Case
    {
        int nKind;
        int nStart; // pull-in at each end
        int nEnd;
    } cases[] = {{CauseEffect, 8, 1}, {Opposition, 1, 1}, {MutualRelation, 8, 8}, {Correlation, 8, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nKind);
        COlvoObject from;
        COlvoObject to;
        COlvoObject symbol;
        MakeBox(from, {0, 0, 100, 50});
        MakeBox(to, {300, 0, 400, 50});
        symbol.m_ObjectData.Type = c.nKind;
        symbol.m_ObjectData.Property.Figure.Width = 320; // thickness in tenths
        symbol.SetLinkFrom(&from, 6);
        symbol.SetLinkTo(&to, 5);
        // A fit would measure the label into the figure's text size.
        std::strcpy(symbol.m_ObjectData.Text, "label");
        symbol.RecalcLinkLine();
        // On the outlines at 101 and 299, then pulled in along the axis.
        EXPECT_RECT(symbol.m_ObjectData.Rect, 101 + c.nStart, 25, 299 - c.nEnd, 25);
        EXPECT_EQ(Copy(symbol.m_ObjectData.Property.Figure.TextWidth), 0);
    }
}

TEST_F(ElementLinkLineTest, EndInsideClosedIslandsAttachesToTheOutermost)
{
    COlvoObject outer(Card, &styles);
    COlvoObject middle(Card, &styles);
    COlvoObject card(Card, &styles);
    outer.m_ObjectData.Rect = {0, 0, 300, 200};
    middle.m_ObjectData.Rect = {20, 30, 200, 150};
    card.m_ObjectData.Rect = {10, 10, 100, 80};
    outer.SetChild(&middle);
    middle.SetChild(&card);
    outer.SetStatusBits(ObjectData::StatusIslandClosed, true);
    middle.SetStatusBits(ObjectData::StatusIslandClosed, true);
    MakeBox(b, {600, 600, 700, 650});

    // A route shaped by hand takes the attachment points as they are.
    MakeLine(line, &card, 7, &b, 7);
    SetPoints(line, {{0, 0}, {5000, 0}, {5000, 6000}, {6000, 6000}});
    line.m_ObjectData.Moved = 1;

    const CRect rcOuter = outer.GetRect(100, true, false, true, true);
    const CRect rcMiddle = middle.GetRect(100, true, false, true, true);
    ASSERT_NE(rcOuter.TopLeft(), rcMiddle.TopLeft());
    line.RecalcLinkLine();
    EXPECT_EQ(Pt(line.GetPoint(0)), Pt(rcOuter.TopLeft()));

    // An open island stops the walk: the end stays with the closed one
    // inside it.
    outer.SetStatusBits(ObjectData::StatusIslandClosed, false);
    line.RecalcLinkLine();
    EXPECT_EQ(Pt(line.GetPoint(0)), Pt(rcMiddle.TopLeft()));
}

TEST_F(ElementLinkLineTest, RemovedElementsHoldNoLine)
{
    MakeBox(a, {0, 0, 100, 50});
    MakeBox(b, {300, 200, 400, 250});
    MakeLine(line, &a, 6, &b, 5);
    line.m_ObjectData.Rect = {1, 2, 3, 4};
    a.SetStatusBits(ObjectData::StatusRemoved, true);
    b.SetStatusBits(ObjectData::StatusRemoved, true);
    line.RecalcLinkLine();
    EXPECT_RECT(line.m_ObjectData.Rect, 1, 2, 3, 4);
    EXPECT_TRUE(services.calls.empty());

    // With one end left, the removed end stays where the line had it.
    b.SetStatusBits(ObjectData::StatusRemoved, false);
    line.RecalcLinkLine();
    EXPECT_EQ(Route(line), Route({{1, 2}, {1, 225}, {299, 225}}));
}

TEST_F(ElementLinkLineTest, HandShapedRouteKeepsItsInnerPoints)
{
    MakeBox(a, {0, 0, 100, 50});
    MakeBox(b, {300, 200, 400, 250});
    MakeLine(line, &a, 6, &b, 5);
    SetPoints(line, {{1010, 250}, {1500, 250}, {1500, 1000}, {2500, 1000}, {2500, 2250}, {2990, 2250}});
    line.m_ObjectData.Moved = 1;
    b.OffsetBy(0, 40);
    line.RecalcLinkLine();
    // The ends go to the attachment points themselves.
    EXPECT_EQ(Route(line), Route({{100, 25}, {150, 25}, {150, 100}, {250, 100}, {250, 225}, {300, 265}}));
    EXPECT_RECT(line.m_ObjectData.Rect, 100, 25, 300, 265);
}

TEST_F(ElementLinkLineTest, RouteBendsThroughTheWorkCardsMiddle)
{
    struct Case
    {
        const char* name;
        int nTo;
        std::string route;
    } cases[] = {
        // Leaving right, entering from above: across at the card's middle.
        {"right to top", 3, Route({{101, 25}, {140, 25}, {140, 120}, {350, 120}, {350, 199}})},
        // Facing sides: out to the card's middle and back to the end's height.
        {"right to left", 5, Route({{101, 25}, {140, 25}, {140, 120}, {280, 120}, {280, 225}, {299, 225}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject from;
        COlvoObject to;
        COlvoObject l;
        COlvoObject workCard;
        MakeBox(from, {0, 0, 100, 50});
        MakeBox(to, {300, 200, 400, 250});
        MakeLine(l, &from, 6, &to, c.nTo);
        // With its pen the card spans (180,100)-(261,141): middle 120.
        workCard.m_ObjectData.Type = WorkCard;
        workCard.m_ObjectData.Rect = {180, 100, 260, 140};
        workCard.SetOwner(&l);
        l.SetNext(&workCard);
        l.RecalcLinkLine();
        EXPECT_EQ(Route(l), c.route);
    }
}

TEST_F(ElementLinkLineTest, StraightDropBendsOutToAWorkCardBesideIt)
{
    MakeBox(a, {0, 0, 100, 50});
    MakeBox(b, {0, 200, 100, 250});
    MakeLine(line, &a, 4, &b, 3);
    COlvoObject workCard;
    workCard.m_ObjectData.Type = WorkCard;
    workCard.m_ObjectData.Rect = {180, 300, 260, 340}; // middle 320, below the end
    workCard.SetOwner(&line);
    line.SetNext(&workCard);
    line.RecalcLinkLine();
    const std::string route = Route(line);
    EXPECT_EQ(route, Route({{50, 51}, {115, 51}, {115, 320}, {50, 320}, {50, 199}}));

    // A middle between the two ends is already on the way.
    workCard.m_ObjectData.Rect = {180, 100, 260, 140};
    line.RecalcLinkLine();
    EXPECT_EQ(Route(line), Route({{50, 51}, {50, 199}}));
}

TEST_F(ElementLinkLineTest, MovingACombinationCarriesItAndReroutesLinkedChildren)
{
    COlvoObject head;
    COlvoObject member;
    COlvoObject lineOfMember;
    MakeBox(head, {0, 0, 100, 50});
    MakeBox(member, {0, 60, 100, 110});
    Combine(head, member);
    MakeBox(b, {300, 200, 400, 250});
    MakeLine(line, &head, 6, &b, 5);
    MakeLine(lineOfMember, &member, 6, &b, 5);
    head.SetChild(&line);
    member.SetChild(&lineOfMember);

    head.OffsetBy(0, 100);
    EXPECT_RECT(head.m_ObjectData.Rect, 0, 100, 100, 150);
    EXPECT_RECT(member.m_ObjectData.Rect, 0, 160, 100, 210);
    // The head's box is the whole combination, (0,100)-(100,210).
    EXPECT_EQ(Route(line), Route({{101, 155}, {200, 155}, {200, 225}, {299, 225}}));
    EXPECT_EQ(Route(lineOfMember), Route({{101, 185}, {200, 185}, {200, 225}, {299, 225}}));
}

TEST_F(ElementLinkLineTest, CombinedOrUnlinkableElementsAreLeftAlone)
{
    MakeBox(a, {0, 0, 100, 50});
    MakeBox(b, {300, 200, 400, 250});
    MakeLine(line, &a, 6, &b, 5);
    line.m_ObjectData.Rect = {1, 2, 3, 4};
    COlvoObject other;
    MakeBox(other, {0, 0, 10, 10});
    Combine(line, other);
    line.RecalcLinkLine();
    EXPECT_RECT(line.m_ObjectData.Rect, 1, 2, 3, 4);

    // A factor line takes no links; one from a damaged document is not
    // routed either.
    COlvoObject factor;
    factor.m_ObjectData.Type = FactorLine;
    factor.m_pLinkFrom = &a;
    factor.m_pLinkTo = &b;
    factor.m_ObjectData.Rect = {1, 2, 3, 4};
    factor.RecalcLinkLine();
    EXPECT_RECT(factor.m_ObjectData.Rect, 1, 2, 3, 4);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(ElementLinkLineTest, FitsTheLineThenTheRootOfItsTree)
{
    COlvoObject root;
    MakeBox(root, {0, 0, 500, 500}, Theme);
    MakeBox(a, {0, 0, 100, 50});
    MakeBox(b, {300, 200, 400, 250});
    MakeLine(line, &a, 6, &b, 5);
    root.SetChild(&line);
    line.RecalcLinkLine();
    // The root theme frame takes the size of its (empty) text.
    EXPECT_LT(root.m_ObjectData.Rect.right, 100);

    // Without services the line is still laid.
    SetElementServices(nullptr);
    b.OffsetBy(0, 10);
    line.RecalcLinkLine();
    EXPECT_EQ(Route(line), Route({{101, 25}, {200, 25}, {200, 235}, {299, 235}}));
}

TEST_F(ElementLinkLineTest, OutlinePointOfFrames)
{
    struct Case
    {
        const char* name;
        int nShape;
        int nShadow;
        POINT to;
        POINT expected;
    } cases[] = {
        {"square, right", 0, 0, {300, 25}, {102, 25}},
        {"square, up", 0, 0, {50, -300}, {50, -2}},
        // A drawn frame is one wider and taller; its shadow (depth 4) is no
        // part of the outline.
        {"framed, right", 1, 0, {300, 25}, {103, 25}},
        {"framed, down", 1, 0, {50, 300}, {50, 53}},
        {"shadowed, right", 1, 1, {300, 25}, {99, 25}},
        {"shadowed, left", 1, 1, {-300, 25}, {-2, 25}},
        // Diagonally a square frame is met at its edge.
        {"square, diagonal", 0, 0, {350, 225}, {88, 51}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject frame;
        MakeBox(frame, {0, 0, 100, 50}, TextBox);
        frame.m_ObjectData.DiagramStyle.Width = 2;
        frame.m_ObjectData.DiagramStyle.Shape = c.nShape;
        frame.m_ObjectData.DiagramStyle.Shadow = c.nShadow;
        frame.m_ObjectData.DiagramStyle.Depth = 4;
        POINT out;
        frame.GetOutlinePoint(out, POINT{50, 25}, c.to);
        EXPECT_EQ(Pt(out), Pt(c.expected));
    }
}

// How far p lies outside the ellipse with that centre and those radii, in
// units along the ray from its centre.
double OffEllipse(double cx, double cy, double rx, double ry, POINT p)
{
    const double dx = p.x - cx;
    const double dy = p.y - cy;
    const double k = std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry));
    return std::hypot(dx, dy) * (1 - 1 / k);
}

TEST_F(ElementLinkLineTest, OutlinePointOfRoundedFramesFollowsTheCurve)
{
    // Shape 5 is the inscribed ellipse: a diagonal leaves it well inside the
    // box's corner.
    COlvoObject frame;
    MakeBox(frame, {0, 0, 200, 100}, TextBox);
    frame.m_ObjectData.DiagramStyle.Shape = 5;
    POINT out;
    frame.GetOutlinePoint(out, POINT{100, 50}, POINT{300, 150});
    // The frame's box is one wider and taller; the outline's points are
    // whole units, so the crossing may lie a little inside.
    EXPECT_NEAR(OffEllipse(100, 50, 100.5, 50.5, out), 0.0, 2.0) << Pt(out);

    // Shape 2 rounds the corners by 16: the corner is cut by about 2.3.
    frame.m_ObjectData.DiagramStyle.Shape = 2;
    frame.m_ObjectData.Rect = {0, 0, 100, 100};
    frame.GetOutlinePoint(out, POINT{50, 50}, POINT{150, 150});
    EXPECT_GE(out.x, 95);
    EXPECT_LE(out.x, 98);
    EXPECT_EQ(out.x, out.y);
}

TEST_F(ElementLinkLineTest, OutlinePointOfFigures)
{
    // An unturned rectangle: its top edge and a height of 50.
    COlvoObject rect;
    MakeBox(rect, {0, 0, 100, 0}, Rectangle);
    rect.m_ObjectData.Property.Figure.Width = 500;
    POINT out;
    rect.GetOutlinePoint(out, POINT{50, 25}, POINT{300, 25});
    EXPECT_EQ(Pt(out), Pt({101, 25}));
    rect.GetOutlinePoint(out, POINT{50, 25}, POINT{350, 225});
    EXPECT_EQ(Pt(out), Pt({87, 50}));

    // An ellipse figure is met on its curve, not at its box.
    COlvoObject ellipse;
    MakeBox(ellipse, {0, 0, 200, 0}, Ellipse);
    ellipse.m_ObjectData.Property.Figure.Width = 1000;
    ellipse.GetOutlinePoint(out, POINT{100, 50}, POINT{300, 150});
    EXPECT_NEAR(OffEllipse(100, 50, 100, 50, out), 0.0, 2.0) << Pt(out);

    // The bridge symbol (25,0) (175,0) (200,25) (175,50) (25,50) (0,25):
    // an upright ray leaves through its top, a flat one through a slanted
    // end.
    COlvoObject bridge;
    MakeBox(bridge, {0, 0, 200, 0}, Bridge);
    bridge.m_ObjectData.Property.Figure.Width = 500;
    bridge.GetOutlinePoint(out, POINT{100, 10}, POINT{100, -300});
    EXPECT_EQ(Pt(out), Pt({100, -1}));
    bridge.GetOutlinePoint(out, POINT{100, 25}, POINT{300, 75});
    EXPECT_EQ(Pt(out), Pt({180, 45}));
}

TEST_F(ElementLinkLineTest, DamagedPointListsAreRead)
{
    MakeBox(a, {0, 0, 100, 50});
    MakeLine(line, &a, 6, nullptr, 0);
    // A size word with no block behind it counts no points.
    line.m_ObjectData.Rect = {0, 0, 500, 25};
    line.m_ObjectData.InherentDataSize = 800;
    line.RecalcLinkLine();
    // The corner the route would turn at is the end itself: no zero-length
    // run is stored.
    EXPECT_EQ(Route(line), Route({{101, 25}, {500, 25}}));

    // A size that is no whole number of points reads the whole ones.
    SetPoints(line, {{1010, 250}, {3000, 250}, {5000, 250}});
    line.m_ObjectData.InherentDataSize = 2 * sizeof(POINT) + 3;
    line.RecalcLinkLine();
    EXPECT_EQ(Route(line), Route({{101, 25}, {300, 25}}));
}

} // namespace

} // namespace element_link_line_test
