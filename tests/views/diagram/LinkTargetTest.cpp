// Where a line's end would be linked: the zones of a target's rectangle, the
// elements an end may not take, the linking step and the work card a linked
// line picks up.
#include "framework/win/Keys.h"
#include "model/render/DrawFlags.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/HandLinkedIsland.h"
#include "tests/views/diagram/DiagramHarness.h"

#include <cmath>
#include <filesystem>

// This file's own names, apart from those of the files built with it.
namespace link_target_test
{

namespace
{

using namespace ElementKind;

// One probe point, in the same coordinates as the rectangle under test, with the position code
// expected there. The text names the case when it fails.
struct ZoneCase
{
    const char* what;
    int x, y;
    int nPos;
};

TEST(LinkTarget, ZonesOfARectangle)
{
    // 200 x 100 with its centre at (200, 150); each band reaches 8 pixels
    // either side of its line, right and bottom ends excluded.
    const RECT rc{100, 100, 300, 200};
    // The centre mark takes x 196 to 203, so 203 gives 15 and 204 does not. At 204 the point still
    // lies in both the level and the upright band, and where these cross outside the mark the
    // answer is 0, the same as away from every band. Edges win over the bands: at x 107 the point
    // is in the left edge band and the level one and gives 5, while at 108 only the level band is
    // left and gives 2.
    const ZoneCase cases[] = {
        {"3 px right of the centre", 203, 150, 15},
        {"4 px left of the centre", 196, 150, 15},
        {"4 px right of the centre", 204, 150, 0},
        {"7 px below the centre", 200, 157, 0},
        {"top-left corner", 104, 104, 7},
        {"bottom-left corner", 104, 196, 8},
        {"top-right corner", 296, 104, 9},
        {"bottom-right corner", 299, 199, 10},
        {"left edge, level with the centre, 8th pixel in", 107, 150, 5},
        {"left edge band ends 8 pixels in", 108, 150, 2},
        {"right edge", 296, 150, 6},
        {"top edge", 200, 107, 3},
        {"just past the top band's corner", 108, 107, 3},
        {"bottom edge", 200, 193, 4},
        {"level band through the centre", 150, 145, 2},
        {"upright band through the centre", 195, 120, 1},
        {"away from every band", 150, 120, 0},
    };
    for (const ZoneCase& c : cases)
        EXPECT_EQ(CDiagramView::LinkPositionInRect(rc, c.x, c.y), c.nPos) << c.what;
}

// A junction point has no centre mark or corners: the diagonals split the square into four
// triangles. The point (103, 117) is 3 from the left and 3 from the bottom, exactly on a diagonal,
// and the tie goes to the bottom, 4.
TEST(LinkTarget, ZonesOfAJunctionPoint)
{
    const RECT rc{100, 100, 120, 120};
    const ZoneCase cases[] = {
        {"left", 102, 110, 5},
        {"top", 110, 102, 3},
        {"right", 118, 110, 6},
        {"bottom", 110, 118, 4},
        {"below the left triangle", 103, 117, 4},
    };
    for (const ZoneCase& c : cases)
        EXPECT_EQ(CDiagramView::LinkPositionInJunction(rc, c.x, c.y), c.nPos) << c.what;
}

TEST(LinkTarget, EveryPositionHasItsCursor)
{
    // Pairs of position code and cursor number. The codes -1, 11 and 14 stand for no position that
    // has a cursor, and give -1. The hovering test below expects the same numbers for the
    // positions it reaches.
    const std::pair<int, int> cursors[] = {{0, 586},  {1, 303},  {2, 302}, {3, 262}, {4, 215},
                                           {5, 234},  {6, 248},  {7, 298}, {8, 300}, {9, 299},
                                           {10, 301}, {15, 219}, {-1, -1}, {11, -1}, {14, -1}};
    for (const auto& [nPos, nCursor] : cursors)
        EXPECT_EQ(CDiagramView::LinkPositionCursor(nPos), nCursor) << nPos;
}

// Adds tool choice, lines and nested elements to the harness. Many tests here skip the mouse and
// fill the static pointer state by hand before calling the view, so they have to set each field
// that the call depends on.
class LinkTargetView : public DiagramHarness
{
protected:
    void SetUp() override
    {
        // The harness must be set up before the diagram is opened, since the steps after it use
        // the windows that it provides.
        DiagramHarness::SetUp();
        OpenDiagram();
        m_pMain->SetActiveWindow();
        // No key left down by an earlier test.
        BYTE keys[256] = {};
        // The key table is zeroed for all 256 keys, and the harness's own modifiers are cleared
        // besides. A Shift or Ctrl left over could change what a hover does.
        SetKeyboardState(keys);
        ClearModifiers();
    }

    // Chooses the tool by a command message, with its number in the low word, and handles what
    // that posts before the caller moves the pointer.
    void UseTool(UINT nTool)
    {
        m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(nTool, 0), 0);
        PumpPending();
    }
    // The rectangle's first corner is the line's start and its second the end. No link is made
    // here; tests set links themselves or through the view.
    COlvoObject* AddLine(int nKind, CPoint from, CPoint to)
    {
        auto* pLine = new COlvoObject(nKind, &m_doc->GetStyleTable(), 20, 4, 8);
        pLine->SetRect(CRect(from, to));
        m_doc->AddObject(pLine);
        return pLine;
    }
    // Rectangles nested by hand: A holds B and C (and pExtra), C holds D.
    struct Nest
    {
        // The four elements are created in the order in which the members are declared. C and D
        // are linked as parent and child separately from A, so D is a grandchild of A.
        Nest(LinkTargetView& t, COlvoObject* pExtra)
            : pA(t.AddElement(Rectangle, CRect(100, 100, 500, 400))),
              pB(t.AddElement(Rectangle, CRect(120, 120, 200, 180))),
              pC(t.AddElement(Rectangle, CRect(250, 150, 480, 380))),
              pD(t.AddElement(Rectangle, CRect(300, 250, 380, 330)))
        {
            // An extra child makes the test's own element a sibling of B and C.
            std::vector<COlvoObject*> children{pB, pC};
            if (pExtra != nullptr)
                children.push_back(pExtra);
            LinkChildren(pA, children);
            LinkChildren(pC, {pD});
        }
        // Undoes the links from the inside out. As a local object it does so when the test body
        // ends, also after a failed assertion, and so before the fixture's TearDown.
        ~Nest()
        {
            UnlinkChildren(pC);
            UnlinkChildren(pA);
        }
        COlvoObject *pA, *pB, *pC, *pD;
    };
    // The element's rectangle at the view's zoom, in page pixels.
    CRect PageRect(COlvoObject* p) { return p->GetRect(m_pDiagram->GetZoom(), true, false, true, true); }
    // From page pixels to window pixels: with the view scrolled down by 50, page y 150 is window y
    // 100. Hover and the picture checks need window pixels, while IsLinkTargetAt takes page
    // pixels.
    CPoint Client(CPoint ptPage) { return ptPage - m_pDiagram->GetScrollPosition(); }
};

TEST_F(LinkTargetView, HoveringWithALineToolShowsTheTargetAndItsPosition)
{
    COlvoObject* pRect = AddElement(Rectangle, CRect(200, 150, 400, 270));
    COlvoObject* pJunction = AddElement(JunctionPoint, CRect(500, 150, 520, 170));
    const CRect rc = PageRect(pRect);
    const CPoint c = rc.CenterPoint();
    struct Case
    {
        const char* what;
        UINT nTool;
        CPoint ptPage;
        COlvoObject* pTarget;
        int nPos;
        int nCursor;
    };
    // The straight connecting line and the arrow snap to the centre and get 15; the square and
    // Bezier tools at the same distance get 0. The bottom edge is probed 30 pixels beside the
    // centre, well clear of the upright band. In empty space there is no position, -1, and the
    // cursor depends on the tool.
    const Case cases[] = {
        {"connecting line, 3 px from the centre", 32791, c + CPoint(3, 0), pRect, 15, 219},
        {"arrow, 3 px from the centre", 32792, c + CPoint(0, 3), pRect, 15, 219},
        {"square connecting line, 3 px from the centre", 33160, c + CPoint(3, 0), pRect, 0, 586},
        {"Bezier arrow, 3 px from the centre", 33471, c + CPoint(3, 0), pRect, 0, 586},
        {"top-left corner", 32791, rc.TopLeft() + CPoint(3, 3), pRect, 7, 298},
        {"left edge level with the centre", 32791, CPoint(rc.left + 7, c.y), pRect, 5, 234},
        {"bottom edge", 33431, CPoint(c.x - 30, rc.bottom - 3), pRect, 4, 215},
        {"a junction point's right", 32791, CPoint(PageRect(pJunction).right - 2, PageRect(pJunction).CenterPoint().y),
         pJunction, 6, 248},
        {"empty space: the tool's own cursor", 32791, rc.BottomRight() + CPoint(30, 30), nullptr, -1, 247},
        {"empty space, square line", 33160, rc.BottomRight() + CPoint(30, 30), nullptr, -1, 490},
    };
    for (const Case& k : cases)
    {
        UseTool(k.nTool);
        // The points are in page pixels and Hover wants window pixels.
        Hover(Client(k.ptPage));
        PumpPending();
        // The pointer state is static, so what is read here is what the last hover left behind.
        const PointerState& ps = CDiagramView::Pointer();
        EXPECT_EQ(ps.pLinkTarget, k.pTarget) << k.what;
        EXPECT_EQ(ps.nLinkPos, k.nPos) << k.what;
        EXPECT_EQ(m_pDiagram->GetViewCursor(), k.nCursor) << k.what;
        // The overlay item has to be there exactly when there is a target, so the empty-space
        // cases also check that the highlight of the case before was taken away.
        EXPECT_EQ(m_pDiagram->Overlay().Has(OverlayItem::LinkTarget), k.pTarget != nullptr) << k.what;
    }

    // The highlight does not outlive its tool.
    UseTool(32791);
    // The last case ended in empty space, so the highlight is first brought back. Without that,
    // the check after the change of tool would pass with nothing to remove.
    Hover(Client(c));
    ASSERT_TRUE(m_pDiagram->Overlay().Has(OverlayItem::LinkTarget));
    UseTool(ID_TOOL_SELECT);
    Hover(Client(c));
    EXPECT_FALSE(m_pDiagram->Overlay().Has(OverlayItem::LinkTarget));
}

TEST_F(LinkTargetView, ATargetIsHighlightedOverTheWindowWithItsCentreMark)
{
    COlvoObject* pRect = AddElement(Rectangle, CRect(120, 90, 300, 200));
    AddElement(Ellipse, CRect(360, 110, 480, 190));
    // Forces the picture to be composed again, so that the picture taken before the hover already
    // holds both elements and differs from the later one by the highlight alone.
    CDiagramDrawState::Get().bRecompose = true;
    m_pDiagram->Invalidate(FALSE);
    UseTool(32791);
    const QImage before = Shown();
    // Off the centre by 2 and 1 pixels, still within the range that gives position 15.
    Hover(Client(PageRect(pRect).CenterPoint() + CPoint(2, 1)));
    const QImage shown = Shown();
    const CPoint c = Client(PageRect(pRect).CenterPoint());
    // The X mark's white halo and dark stroke cross the centre.
    EXPECT_EQ(shown.pixelColor(c.x, c.y), QColor(Qt::black));
    // Three left and three up is on the X's diagonal; one pixel further up leaves the dark stroke
    // and meets its halo.
    EXPECT_EQ(shown.pixelColor(c.x - 3, c.y - 3 - 1), QColor(Qt::white));
    // The highlight's colour shows along the outline.
    const CRect rc(Client(PageRect(pRect).TopLeft()), PageRect(pRect).Size());
    // Compared with the earlier picture instead of a fixed colour: one pixel in from the left
    // edge, at half height.
    EXPECT_NE(shown.pixel(rc.left + 1, rc.top + rc.Height() / 2), before.pixel(rc.left + 1, rc.top + rc.Height() / 2));
    // The crop keeps both elements and leaves the rest of the window out of the comparison with
    // the golden picture. It is saved first, so it can be looked at whether or not it matches.
    const QImage area = shown.copy(0, 0, 560, 260);
    area.save(QString::fromStdString((std::filesystem::path(TIVANE_BINARY_DIR) / "link-target.png").string()));
    EXPECT_TRUE(MatchesGoldenPicture(
        area, std::filesystem::path(TIVANE_FIXTURES) / "diagram-golden" / "link-target.png", "link-target-failure"));

    // Away from every element the highlight goes and the window is as before.
    Hover(Client(CPoint(600, 400)));
    EXPECT_FALSE(m_pDiagram->Overlay().Has(OverlayItem::LinkTarget));
    // Compares the whole window, so a leftover of the highlight anywhere would show.
    EXPECT_EQ(Shown(), before);
}

TEST_F(LinkTargetView, DuringADragTheTargetIsDrawnIntoTheWorkBuffer)
{
    COlvoObject* pRect = AddElement(Rectangle, CRect(120, 90, 300, 200));
    CDiagramDrawState& state = CDiagramDrawState::Get();
    ASSERT_NE(state.pWork, nullptr);
    // The buffer is filled with white first, so the colours found later come from UpdateLinkTarget
    // and not from earlier drawing.
    state.pWork->FillSolidRect(CRect(0, 0, 700, 500), RGB(255, 255, 255));
    const CPoint c = PageRect(pRect).CenterPoint();
    // Here the highlight goes into the DC that is passed in. The overlay must stay without its
    // item, or the target would be shown twice.
    m_pDiagram->UpdateLinkTarget(state.pWork.get(), c.x + 2, c.y, true);
    EXPECT_EQ(CDiagramView::Pointer().pLinkTarget, pRect);
    EXPECT_FALSE(m_pDiagram->Overlay().Has(OverlayItem::LinkTarget));
    // The buffer starts at the drawing area's corner: page pixels less the
    // scroll position.
    const QImage* pPixels = state.pWork->GetPixels();
    ASSERT_NE(pPixels, nullptr);
    const CPoint at = Client(c);
    EXPECT_EQ(pPixels->pixelColor(at.x, at.y), QColor(Qt::black));
    const CPoint inside = Client(PageRect(pRect).TopLeft() + CPoint(10, 10));
    // Ten pixels in from the corner lies past the outline, so this is the highlight's fill. The
    // mask drops the alpha byte and compares the colour alone.
    EXPECT_EQ(pPixels->pixel(inside.x, inside.y) & 0xFFFFFF, qRgb(0xC0, 0xC0, 0xFF) & 0xFFFFFF);
}

TEST_F(LinkTargetView, AnEndIsNotLinkedToItsOtherEndNorAcrossParents)
{
    // The line lies in A too and its start is linked to B.
    COlvoObject* pLine = AddLine(ConnectLine, CPoint(150, 200), CPoint(260, 220));
    Nest nest(*this, pLine);
    COlvoObject *pA = nest.pA, *pB = nest.pB, *pC = nest.pC, *pD = nest.pD;
    COlvoObject* pLone = AddElement(Rectangle, CRect(600, 100, 700, 200));
    pLine->SetLinkFrom(pB, 0);
    PointerState& ps = CDiagramView::Pointer();
    // The placed line and the handle together tell which end is moving: handle 1 is the line's end
    // and handle 0 its start. The element at the other end then limits the choice.
    ps.pPlaced = pLine;

    const int nZoom = m_pDiagram->GetZoom();
    // Asks about one given element at its own centre. That C's centre, (365, 265) in document
    // units, also lies inside D makes no difference here; choosing the innermost is left to
    // FindInnermostLinkTarget.
    auto isTarget = [&](COlvoObject* p) {
        const CPoint c = PageRect(p).CenterPoint();
        return m_pDiagram->IsLinkTargetAt(p, nZoom, c.x, c.y);
    };
    struct Case
    {
        const char* what;
        int nHandle;
        COlvoObject* pCandidate;
        bool bTarget;
    };
    // With the start on B, the moving end may take neither B nor its parent A. C shares the line's
    // parent and is accepted, D has the same root but another parent and is refused, and an
    // element of a separate tree is accepted. With the start moving, the other end is free, so B
    // is allowed again.
    const Case cases[] = {
        {"the end dragged, the start's element", 1, pB, false},
        {"the end dragged, an ancestor of the start's element", 1, pA, false},
        {"the end dragged, a sibling of the line", 1, pC, true},
        {"the end dragged, same root under another parent", 1, pD, false},
        {"the end dragged, an element of another tree", 1, pLone, true},
        {"the start dragged: its own element is free", 0, pB, true},
    };
    for (const Case& c : cases)
    {
        ps.nHandle = c.nHandle;
        EXPECT_EQ(isTarget(c.pCandidate), c.bTarget) << c.what;
    }

    // Without a line being placed only the element itself counts.
    ps.pPlaced = nullptr;
    // D was refused above while the line was being placed. With no placed line the rules about
    // parents and the other end drop out, and what remains is whether the point lies in the
    // element: 2 pixels past the right edge does not.
    EXPECT_TRUE(isTarget(pD));
    EXPECT_FALSE(m_pDiagram->IsLinkTargetAt(pD, nZoom, PageRect(pD).right + 2, PageRect(pD).top + 2));
    EXPECT_FALSE(isTarget(pLine)) << "a line has no area";
}

TEST_F(LinkTargetView, SelectedHiddenAndProtectedElementsTakeNoEnd)
{
    COlvoObject* pRect = AddElement(Rectangle, CRect(100, 100, 200, 180));
    const int nZoom = m_pDiagram->GetZoom();
    const CPoint c = PageRect(pRect).CenterPoint();
    // Shows first that the point itself is good. Each state is then set alone and undone before
    // the next, so a refusal has one cause.
    EXPECT_TRUE(m_pDiagram->IsLinkTargetAt(pRect, nZoom, c.x, c.y));

    pRect->SetSelect(true);
    EXPECT_FALSE(m_pDiagram->IsLinkTargetAt(pRect, nZoom, c.x, c.y));
    pRect->SetSelect(false);

    pRect->SetStatusBits(ObjectData::StatusHidden, true);
    EXPECT_FALSE(m_pDiagram->IsLinkTargetAt(pRect, nZoom, c.x, c.y));
    pRect->SetStatusBits(ObjectData::StatusHidden, false);

    pRect->SetProtected(true);
    EXPECT_FALSE(m_pDiagram->IsLinkTargetAt(pRect, nZoom, c.x, c.y));
    // The element stays protected; it is the view's setting that now lets it take an end.
    m_pDiagram->SetIgnoreProtection(true);
    EXPECT_TRUE(m_pDiagram->IsLinkTargetAt(pRect, nZoom, c.x, c.y));
}

TEST_F(LinkTargetView, ARelationSymbolsOtherEndFollowsItsHandle)
{
    COlvoObject* pFrom = AddElement(Rectangle, CRect(100, 100, 200, 180));
    COlvoObject* pTo = AddElement(Rectangle, CRect(400, 100, 500, 180));
    COlvoObject* pSymbol = AddLine(CauseEffect, CPoint(200, 140), CPoint(400, 140));
    pSymbol->SetLinkFrom(pFrom, 0);
    pSymbol->SetLinkTo(pTo, 0);
    // The result is the element at the end opposite the handle: handle 3 belongs to the symbol's
    // end and gives the start's element, handle 7 the other way round. Ordinary lines use handles
    // 1 and 0 for the same two answers.
    EXPECT_EQ(CDiagramView::OtherEndElement(pSymbol, 3), pFrom);
    EXPECT_EQ(CDiagramView::OtherEndElement(pSymbol, 7), pTo);
    COlvoObject* pLine = AddLine(ConnectLine, CPoint(200, 140), CPoint(400, 140));
    pLine->SetLinkFrom(pFrom, 0);
    pLine->SetLinkTo(pTo, 0);
    EXPECT_EQ(CDiagramView::OtherEndElement(pLine, 1), pFrom);
    EXPECT_EQ(CDiagramView::OtherEndElement(pLine, 0), pTo);
}

TEST_F(LinkTargetView, TheInnermostElementUnderThePointTakesTheEnd)
{
    Nest nest(*this, nullptr);
    COlvoObject *pA = nest.pA, *pC = nest.pC, *pD = nest.pD;
    const int nZoom = m_pDiagram->GetZoom();
    // D's centre lies in A and C as well, so this point shows that the search goes down two levels
    // instead of stopping at the first hit.
    const CPoint inD = PageRect(pD).CenterPoint();
    // In document units C starts at (250, 150) and D at (300, 250), so a point just inside C's
    // corner misses D.
    const CPoint inCOnly(PageRect(pC).left + 10, PageRect(pC).top + 10);
    // A's lower left corner is below C, which ends at 380, and left of B, which starts at 120.
    // With no child under the point, the element that the search started from is the answer.
    const CPoint inAOnly(PageRect(pA).left + 5, PageRect(pA).bottom - 5);
    EXPECT_EQ(m_pDiagram->FindInnermostLinkTarget(pA, nZoom, inD.x, inD.y), pD);
    EXPECT_EQ(m_pDiagram->FindInnermostLinkTarget(pA, nZoom, inCOnly.x, inCOnly.y), pC);
    EXPECT_EQ(m_pDiagram->FindInnermostLinkTarget(pA, nZoom, inAOnly.x, inAOnly.y), pA);
}

TEST_F(LinkTargetView, TheGrabbedHandleChoosesTheEndThatIsLinked)
{
    struct Case
    {
        int nHandle;
        bool bFrom, bTo;
    };
    // Handles 0 and 7 link the start, 1 and 3 the end, and 5 neither, although a target is set in
    // each case.
    const Case cases[] = {{0, true, false}, {7, true, false}, {1, false, true}, {3, false, true}, {5, false, false}};
    for (const Case& c : cases)
    {
        // A new target and line for each case, so that a link made by one handle can't be mistaken
        // for the result of the next.
        COlvoObject* pTarget = AddElement(Rectangle, CRect(400, 100, 500, 180));
        COlvoObject* pLine = AddLine(ConnectLine, CPoint(100, 300), CPoint(300, 300));
        PointerState& ps = CDiagramView::Pointer();
        ps.nHandle = c.nHandle;
        ps.pLinkTarget = pTarget;
        m_pDiagram->ConnectLineEnd(pLine, 6);
        // Comparing the equality with the flag also catches a link made at the wrong end.
        EXPECT_EQ(pLine->GetLinkFromObject() == pTarget, c.bFrom) << c.nHandle;
        EXPECT_EQ(pLine->GetLinkToObject() == pTarget, c.bTo) << c.nHandle;
        if (c.bFrom)
        {
            // The position is checked where a link is expected; it is the one handed to
            // ConnectLineEnd, not one worked out from a point.
            EXPECT_EQ(pLine->GetLinkFromPos(), 6);
        }
        if (c.bTo)
        {
            EXPECT_EQ(pLine->GetLinkToPos(), 6);
        }
    }
}

TEST_F(LinkTargetView, TheLastPointOfABentLineIsItsEnd)
{
    COlvoObject* pTarget = AddElement(Rectangle, CRect(400, 100, 500, 180));
    COlvoObject* pLine = AddLine(ConnectLine, CPoint(100, 300), CPoint(300, 300));
    for (const CPoint pt : {CPoint(100, 300), CPoint(200, 300), CPoint(200, 250), CPoint(300, 250), CPoint(300, 200)})
        pLine->AddPoint(pt.x, pt.y, -1);
    ASSERT_EQ(pLine->GetPointCount(), 5);
    PointerState& ps = CDiagramView::Pointer();
    // The five points count from 0, so handle 4 is the last of them and moves the line's end. On a
    // line with bends the end is therefore not always handle 1.
    ps.nHandle = 4;
    ps.pLinkTarget = pTarget;
    m_pDiagram->ConnectLineEnd(pLine, 4);
    EXPECT_EQ(pLine->GetLinkToObject(), pTarget);
    EXPECT_EQ(pLine->GetLinkFromObject(), nullptr);
}

TEST_F(LinkTargetView, ALinkKeepsTheLinesTypeUnlessAJunctionOrWorkCardWantsItSquare)
{
    struct Case
    {
        const char* what;
        int nTargetKind;
        int nOldType;
        int nNewType;
        bool bJunctionLook;
        bool bWorkCard;
    };
    // Types 0, 1 and 3 are straight, square and Bezier. A rectangle changes none of them, while a
    // junction point or a work card turns a straight line square. The figure look changes for the
    // junction point alone.
    const Case cases[] = {
        {"a straight line to a rectangle stays straight", Rectangle, 0, 0, false, false},
        {"a Bezier line to a rectangle stays curved", Rectangle, 3, 3, false, false},
        {"a square line stays square", Rectangle, 1, 1, false, false},
        {"a straight line to a junction point turns square", JunctionPoint, 0, 1, true, false},
        {"a straight line taking a work card turns square", Rectangle, 0, 1, false, true},
    };
    for (const Case& c : cases)
    {
        COlvoObject* pTarget = AddElement(c.nTargetKind, CRect(400, 280, 420, 300));
        COlvoObject* pLine = AddLine(ConnectLine, CPoint(100, 290), CPoint(300, 290));
        // The card is centred on (200, 290), the middle of the line, so the straight line finds it
        // lying on its path while it is being linked.
        COlvoObject* pCard = c.bWorkCard ? AddElement(WorkCard, CRect(150, 275, 250, 305)) : nullptr;
        pLine->SetLinkType(c.nOldType, false);
        // Both are set to 0 beforehand, so that the value 2 found afterwards can only come from
        // the linking.
        pLine->SetFigureBrush(0);
        pLine->SetFigureWidth(0);
        PointerState& ps = CDiagramView::Pointer();
        ps.nHandle = 1;
        ps.pLinkTarget = pTarget;
        m_pDiagram->ConnectLineEnd(pLine, 5);
        EXPECT_EQ(pLine->GetLinkToObject(), pTarget) << c.what;
        EXPECT_EQ(pLine->GetLinkType(), c.nNewType) << c.what;
        EXPECT_EQ(pLine->GetFigureBrush() == 2 && pLine->GetFigureWidth() == 2, c.bJunctionLook) << c.what;
        if (pCard != nullptr)
        {
            EXPECT_EQ(pCard->GetOwner(), pLine) << c.what;
            pCard->SetStatusBits(ObjectData::StatusHidden, true);
        }
    }
}

TEST_F(LinkTargetView, WithoutATargetTheEndIsSetFree)
{
    COlvoObject* pTarget = AddElement(Rectangle, CRect(400, 100, 500, 180));
    COlvoObject* pLine = AddLine(ConnectLine, CPoint(100, 300), CPoint(300, 300));
    // The end is linked first, so that there is something to remove. Dragging it to where no
    // target is must undo the old link, not keep it.
    pLine->SetLinkTo(pTarget, 4);
    PointerState& ps = CDiagramView::Pointer();
    ps.nHandle = 1;
    ps.pLinkTarget = nullptr;
    m_pDiagram->ConnectLineEnd(pLine, -1);
    EXPECT_EQ(pLine->GetLinkToObject(), nullptr);
}

TEST_F(LinkTargetView, AStraightLineTakesAFreeWorkCardLyingOnItAndCentresIt)
{
    COlvoObject* pOwner = AddElement(Rectangle, CRect(600, 600, 700, 700));
    COlvoObject* pOwned = AddElement(WorkCard, CRect(110, 180, 190, 220));
    pOwned->SetOwner(pOwner);
    // Lies across the line's start: it reaches from x 50 to 130 while the line begins at 100, and
    // it is passed over even though it has no owner.
    COlvoObject* pAside = AddElement(WorkCard, CRect(50, 180, 130, 220));
    COlvoObject* pFree = AddElement(WorkCard, CRect(120, 170, 200, 230));
    COlvoObject* pLine = AddLine(ConnectLine, CPoint(100, 200), CPoint(400, 200));

    // The owned card and the one aside were added before the free one, so taking the first card
    // found would fail here.
    EXPECT_EQ(m_pDiagram->AttachWorkCardToLine(pLine), pFree);
    EXPECT_EQ(pFree->GetOwner(), pLine);
    // The card is 80 wide and the line's middle is at x 250, so it moves to 210 to 290. Its own
    // middle was already at y 200, the line's height, so top and bottom stay.
    EXPECT_EQ(pFree->GetRect(100, true, false, false, true), CRect(210, 170, 290, 230));
    EXPECT_EQ(pAside->GetOwner(), nullptr);
    EXPECT_EQ(pOwned->GetOwner(), pOwner);

    // An owner that is not shown keeps nothing.
    COlvoObject* pLine2 = AddLine(ConnectLine, CPoint(100, 200), CPoint(400, 200));
    // The first line has meanwhile taken the free card and is itself shown, so that card is no
    // longer to be had. Hiding the owner releases the other one for the second line.
    pOwner->SetStatusBits(ObjectData::StatusHidden, true);
    EXPECT_EQ(m_pDiagram->AttachWorkCardToLine(pLine2), pOwned);
}

TEST_F(LinkTargetView, AWorkCardOnALevelSegmentIsCentredOnIt)
{
    COlvoObject* pFrom = AddElement(Rectangle, CRect(50, 250, 150, 300));
    COlvoObject* pTo = AddElement(Rectangle, CRect(350, 250, 450, 300));
    COlvoObject* pLine = AddLine(ConnectLine, CPoint(100, 250), CPoint(400, 250));
    pLine->SetLinkFrom(pFrom, 3);
    pLine->SetLinkTo(pTo, 3);
    COlvoObject* pCard = AddElement(WorkCard, CRect(200, 140, 280, 170));
    // The route goes up from y 250 to 150, level from x 100 to 400, and down again. It is these
    // points, not the line's own rectangle, that decide where a card lies on it.
    const POINT pts[] = {{100, 250}, {100, 150}, {400, 150}, {400, 250}};
    EXPECT_EQ(m_pDiagram->AttachWorkCardToPolyline(pLine, pts, 4), pCard);
    // The card's middle moves from y 155 to the segment's 150, so it rises by 5. It stays at x 200
    // to 280 and is not moved to the segment's middle at 250.
    EXPECT_EQ(pCard->GetRect(100, true, false, false, true), CRect(200, 135, 280, 165));
}

TEST_F(LinkTargetView, ALineRoutedAroundPicksTheCardTheLinkPositionsFaceTowards)
{
    // The ends lie at y 250 and 260; the route's level part at y 150 or
    // 360 holds no card, so the link positions choose.
    struct Case
    {
        const char* what;
        int nFrom, nTo;
        int nExpected; // index into the cards, -1 none
    };
    // Positions 3 to 6 are top, bottom, left and right. A top position draws the choice to cards
    // above both ends, a bottom one to those below, and the nearer of the two wins: near above,
    // index 1, instead of far above, index 0. Right to left faces inwards and takes the card
    // between the ends; left to right faces away from it and takes none.
    const Case cases[] = {
        {"top to top: the nearest above both ends", 3, 3, 1},
        {"top to left", 3, 5, 1},
        {"right to top", 6, 3, 1},
        {"bottom to bottom: the nearest below both ends", 4, 4, 2},
        {"right to bottom", 6, 4, 2},
        {"right to left: nearest to both ends", 6, 5, 3},
        {"left to right: none", 5, 6, -1},
    };
    for (const Case& c : cases)
    {
        COlvoObject* pFrom = AddElement(Rectangle, CRect(50, 230, 150, 280));
        COlvoObject* pTo = AddElement(Rectangle, CRect(350, 230, 450, 280));
        COlvoObject* pLine = AddLine(ConnectLine, CPoint(100, 250), CPoint(400, 260));
        pLine->SetLinkFrom(pFrom, c.nFrom);
        pLine->SetLinkTo(pTo, c.nTo);
        COlvoObject* cards[] = {
            AddElement(WorkCard, CRect(200, 20, 260, 40)),   // far above
            AddElement(WorkCard, CRect(200, 100, 260, 120)), // near above
            AddElement(WorkCard, CRect(200, 400, 260, 420)), // near below
            AddElement(WorkCard, CRect(200, 245, 260, 265)), // between the ends
        };
        // The upright part at x 250 runs through the card between the ends, yet most cases expect
        // another card or none. Crossing an upright part is thus not enough to take a card.
        const POINT pts[] = {{100, 250}, {100, 150}, {250, 150}, {250, 360}, {400, 360}, {400, 260}};
        COlvoObject* pGot = m_pDiagram->AttachWorkCardToPolyline(pLine, pts, 6);
        EXPECT_EQ(pGot, c.nExpected >= 0 ? cards[c.nExpected] : nullptr) << c.what;
        for (COlvoObject* p : cards)
        {
            // Exactly the returned card may belong to the line. When none is returned, this checks
            // that all four were left alone.
            EXPECT_EQ(p->GetOwner() == pLine, p == pGot) << c.what;
            // The next case puts its cards in the same places, so the old ones are hidden to keep
            // them from being picked instead.
            p->SetStatusBits(ObjectData::StatusHidden, true);
        }
    }
}

} // namespace

} // namespace link_target_test
