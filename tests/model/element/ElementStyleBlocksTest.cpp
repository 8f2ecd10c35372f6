/*
 * Checks how an element stores, merges and looks up its style blocks, and how a style becomes a
 * shared font context. The first group of tests copies named styles into elements and reads the
 * raw blocks back; table entries are told apart by font size, which MarkOf derives from the name's
 * string id. The second group asks elements for contexts on a canvas and has to release each one
 * it gets.
 */
#include "ElementTestSupport.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/gdi/GdiObject.h"
#include "tests/support/GuiApp.h"
#include "tests/support/TextFixture.h"

#include <cstring>
#include <memory>

// This file's own names, apart from those of the files built with it.
namespace element_style_blocks_test
{

namespace
{

// Fields not set here stay zero, Modified among them, so a raw copy of this style also clears an
// element's marks. Alignment 2 differs from the 1 and 0 that the merge test sets by hand.
StyleData MakeStyle(const char* pszName, LONG nShape, COLORREF foreground, SHORT nWidth = 2)
{
    StyleData s;
    std::memset(static_cast<void*>(&s), 0, sizeof(s));
    s.SetName(pszName);
    s.FontSize = 100;
    s.AlignHorz = 2;
    s.AlignVert = 2;
    s.Shape = nShape;
    s.Style = 3;
    s.Width = nWidth;
    s.Foreground = foreground;
    s.Background = 0x123456;
    return s;
}

class StyleBlocksTest : public ElementTest
{
protected:
    // A style and its copy under the numbered name of each level 1..n.
    void AddLevels(int nLevels)
    {
        for (int n = 1; n <= nLevels; ++n)
        {
            StyleEntry e;
            // Level 2 gets Width 12 and Foreground 0x222222, so a test can see which level a card
            // took. The name follows the table's own pattern, which must be set beforehand.
            e.SetStyle(MakeStyle(styles.FormatNumberedName(n), 1, 0x111111 * n, static_cast<SHORT>(10 + n)));
            e.Style = n;
            styles.AddEntry(e);
        }
    }
};

// Without a child the card's diagram block takes the style, with one its title block does.
// GetStyleName makes the same choice unless passed true, which asks for the diagram block.
TEST_F(StyleBlocksTest, SetStyleChoosesTheBlock)
{
    COlvoObject card(ElementKind::Card, &styles);
    const StyleData s = MakeStyle("plain", 1, 0x0000FF);
    EXPECT_FALSE(card.SetStyle(nullptr, TRUE));

    EXPECT_TRUE(card.SetStyle(&s, TRUE));
    EXPECT_STREQ(Copy(card.m_ObjectData.DiagramStyle.Name), "plain");
    EXPECT_STREQ(card.GetStyleName(), "plain");
    EXPECT_EQ(card.GetTitleStyle(), Copy(&card.m_ObjectData.Property.Card.TitleStyle));

    // Heading an open island, the card's title takes the style.
    COlvoObject child(ElementKind::Card, &styles);
    card.m_pChild = &child;
    const StyleData t = MakeStyle("title", 1, 0x00FF00);
    EXPECT_TRUE(card.SetStyle(&t, TRUE));
    EXPECT_STREQ(Copy(card.m_ObjectData.Property.Card.TitleStyle.Name), "title");
    EXPECT_STREQ(Copy(card.m_ObjectData.DiagramStyle.Name), "plain");
    EXPECT_STREQ(card.GetStyleName(), "title");
    EXPECT_STREQ(card.GetStyleName(true), "plain");
    // child was declared later and is destroyed first, so the link is cut before card is left with
    // a dangling pointer.
    card.m_pChild = nullptr;

    COlvoObject rect(ElementKind::Rectangle, &styles);
    EXPECT_EQ(rect.GetTitleStyle(), nullptr);
    EXPECT_FALSE(rect.SetTitleStyle(&t, TRUE));
    rect.m_ObjectData.DiagramStyle.Name[0] = '\0';
    EXPECT_EQ(rect.GetStyleName(), nullptr);
}

// SetStyle zeroes the frame shape of polygons and polylines in both raw and merging mode; the
// rectangle proves that the 4 does arrive elsewhere.
TEST_F(StyleBlocksTest, PolygonsKeepNoFrameShape)
{
    const StyleData s = MakeStyle("framed", 4, 0);
    for (int kind : {ElementKind::Polygon, ElementKind::Polyline, ElementKind::Rectangle})
    {
        SCOPED_TRACE(kind);
        COlvoObject e(kind, &styles);
        for (BOOL bRaw : {TRUE, FALSE})
        {
            e.SetStyle(&s, bRaw);
            EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.Shape), kind == ElementKind::Rectangle ? 4 : 0);
        }
        // The block setter itself has no such rule.
        e.SetDiagramStyle(&s, TRUE);
        EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.Shape), 4);
    }
}

// Setting an alignment by hand marks the alignment group in Modified, and a merge (second argument
// FALSE) skips marked groups. So 1 and 0 survive the style's 2 and 2, while the unmarked
// foreground is taken over.
TEST_F(StyleBlocksTest, MergeKeepsGroupsChangedByHand)
{
    COlvoObject e(ElementKind::Rectangle, &styles);
    e.SetAlignHorz(1);
    e.SetAlignVert(0);
    EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.Modified), StyleData::ModifiedAlign);

    const StyleData s = MakeStyle("merged", 1, 0x0000FF);
    e.SetStyle(&s, FALSE);
    int h = -1, v = -1;
    e.GetAlignment(h, v);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(e.GetForeground(), 0x0000FFu);
    EXPECT_STREQ(e.GetStyleName(), "merged");

    // A raw set overwrites everything, the marks included.
    e.SetStyle(&s, TRUE);
    e.GetAlignment(h, v);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(e.GetAlignHorz(), 2);
    EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.Modified), 0u);
}

// An unknown name selects entry 0. The known name must give 112, the mark of id 40112, which
// cannot be confused with that entry's font size of 1.
TEST_F(StyleBlocksTest, ByNameFallsBackToTheFirstEntry)
{
    COlvoObject e(ElementKind::Rectangle, &styles);
    e.SetStyleByName(OlvoLoadString(40112), TRUE);
    EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.FontSize), MarkOf(40112));
    e.SetDocumentStyleByName("no such style", TRUE);
    EXPECT_STREQ(Copy(e.m_ObjectData.DocumentStyle.Name), "first");

    // Without a table nothing changes.
    COlvoObject loose(ElementKind::Rectangle, nullptr);
    loose.m_ObjectData.DiagramStyle.FontSize = 77;
    loose.SetStyleByName("first", TRUE);
    EXPECT_EQ(Copy(loose.m_ObjectData.DiagramStyle.FontSize), 77);
}

TEST_F(StyleBlocksTest, Accessors)
{
    COlvoObject e(ElementKind::Rectangle, &styles);
    // One number carries two fields: the low word 0x78 is the size 120, the high word 0x50 the
    // width 80.
    e.SetFontSize(0x00500078);
    EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.FontSize), 120);
    EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.FontWidth), 80);
    EXPECT_EQ(e.GetFontSize(), 0x00500078);
    e.SetFontSize(-10);
    EXPECT_EQ(e.GetFontSize(), -10);

    // A negative size is returned alone: joining the width 50 into the high word would destroy the
    // sign.
    e.m_ObjectData.DocumentStyle.FontSize = -40;
    e.m_ObjectData.DocumentStyle.FontWidth = 50;
    EXPECT_EQ(e.GetDocumentFontSize(), -40);

    // Only the low 16 bits of 0x18005 are stored. The 7 shows that bit 16 does not spill into
    // WidthHigh.
    e.m_ObjectData.DiagramStyle.WidthHigh = 7;
    e.SetLineWidth(0x18005);
    EXPECT_EQ(Copy(static_cast<WORD>(e.m_ObjectData.DiagramStyle.Width)), 0x8005);
    EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.WidthHigh), 7);

    e.SetTextColor(1);
    e.SetTextBackColor(2);
    e.SetBackground(3);
    e.SetDocumentBackground(4);
    EXPECT_EQ(e.GetTextColor(), 1u);
    EXPECT_EQ(e.GetTextBackColor(), 2u);
    EXPECT_EQ(e.GetBackground(), 3u);
    EXPECT_EQ(e.GetDocumentBackground(), 4u);
    EXPECT_EQ(Copy(e.m_ObjectData.DocumentStyle.Background), 4u);

    COlvoObject card(ElementKind::Card, &styles);
    card.ClearTitleBackground();
    const StyleData& t = card.m_ObjectData.Property.Card.TitleStyle;
    EXPECT_EQ(Copy(t.Background), CLR_NONE);
    EXPECT_EQ(Copy(t.Shadow), 0);
    EXPECT_EQ(Copy(t.Depth), 4);
}

// A card takes the entry named after its level, or that of the nearest lower level that exists.
// With levels 1 to 3 in the table, level 6 gets Style 3 and Width 13 from level 3, but a colour of
// its own; COLORREF keeps red in the low byte, so 0xFF0000 is blue.
TEST_F(StyleBlocksTest, CardsTakeTheFrameOfTheirLevel)
{
    styles = CStyleTable(0, "default", "Level %d");
    FillStyleTable(styles);
    AddLevels(3);
    StyleEntry stray;
    stray.SetStyle(MakeStyle(OlvoLoadString(40212), 1, 0xABCDEF, 9));
    styles.AddEntry(stray);
    // Fetched after the last AddEntry, so the pointer need not survive the table's growth.
    StyleEntry* pFirst = styles.GetAt(0);
    pFirst->Style = 42;
    pFirst->Width = 4;
    pFirst->Foreground = 0x424242;

    // The leaf row keeps the Style and colour of level 2 and only its width drops, from 12 to 1.
    // The two rows at level 0 differ in the parent link, which decides between the stray style and
    // the first entry.
    struct Row
    {
        const char* name;
        int level;
        bool hasParent;
        DWORD parentId;
        int style, width;
        COLORREF foreground;
    } rows[] = {
        {"own level", 2, false, 0, 2, 12, 0x222222},
        {"level 6 borrows level 3, blue", 6, false, 0, 3, 13, 0xFF0000},
        {"level 5 borrows level 3, red", 5, false, 0, 3, 13, 0x0000FF},
        {"level 4 borrows level 3, black", 4, false, 0, 3, 13, 0x000000},
        {"leaf of a branch is thin", 2, false, 77, 2, 1, 0x222222},
        {"stray card at level 0", 0, false, 0, 3, 9, 0xABCDEF},
        // No string names it: the table's first entry serves.
        {"level 0 inside an island", 0, true, 0, 42, 4, 0x424242},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        COlvoObject parent(ElementKind::Card, &styles);
        COlvoObject card(ElementKind::Card, &styles);
        card.m_ObjectData.DiagramStyle.Shape = 0;
        card.m_ObjectData.Level = static_cast<SHORT>(r.level);
        card.m_ObjectData.ParentID = r.parentId;
        card.m_pParent = r.hasParent ? &parent : nullptr;
        card.ReapplyNamedStyles();
        const StyleData& d = card.m_ObjectData.DiagramStyle;
        EXPECT_EQ(Copy(d.Style), r.style);
        EXPECT_EQ(Copy(d.Width), r.width);
        EXPECT_EQ(Copy(d.Foreground), r.foreground);
        card.m_pParent = nullptr;
    }
}

// No numbered level exists here, so the downward search must run out and settle on the first
// entry, known by Style 42. 32767 is the largest level a SHORT holds.
TEST_F(StyleBlocksTest, LevelSearchStopsAtTheFloor)
{
    styles = CStyleTable(0, "default", "Level %d");
    FillStyleTable(styles);
    styles.GetAt(0)->Style = 42;
    for (int level : {1, 3, 32767})
    {
        SCOPED_TRACE(level);
        COlvoObject card(ElementKind::Card, &styles);
        card.m_ObjectData.DiagramStyle.Shape = 0;
        card.m_ObjectData.Level = static_cast<SHORT>(level);
        card.ReapplyNamedStyles();
        EXPECT_EQ(Copy(card.m_ObjectData.DiagramStyle.Style), 42);
    }
}

// Reapplying merges the table's entry into the block: font size 1 becomes 90, the mark of id
// 40090, while the alignment marked in Modified stays 1.
TEST_F(StyleBlocksTest, ReapplyMergesNamedStyles)
{
    COlvoObject e(ElementKind::Rectangle, &styles);
    StyleData& d = e.m_ObjectData.DiagramStyle;
    d.SetName(OlvoLoadString(40090));
    d.FontSize = 1;
    d.AlignHorz = 1;
    d.Modified = StyleData::ModifiedAlign;
    e.m_ObjectData.DocumentStyle.SetName(OlvoLoadString(40011));
    e.ReapplyNamedStyles();
    EXPECT_EQ(Copy(d.FontSize), MarkOf(40090));
    EXPECT_EQ(Copy(d.AlignHorz), 1);
    EXPECT_EQ(Copy(e.m_ObjectData.DocumentStyle.FontSize), MarkOf(40011));

    // A name the table lacks leaves the block alone.
    d.SetName("gone");
    // SetStyleByName would fall back to the first entry here and write its font size 1; reapplying
    // must not, so 5 stays.
    d.FontSize = 5;
    e.ReapplyNamedStyles();
    EXPECT_EQ(Copy(d.FontSize), 5);
}

// Reapplying on the grid reaches its cells. All of them take font size 139, but cell 4 keeps its
// background while the others get the table's 0.
TEST_F(StyleBlocksTest, GridCellsFollowButTheCentreKeepsItsColour)
{
    COlvoObject grid(ElementKind::Grid, &styles);
    grid.CreateCells();
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        StyleData& s = grid.GetGridCell(i)->m_ObjectData.DiagramStyle;
        s.SetName(OlvoLoadString(40139));
        s.FontSize = 1;
        s.Background = 0x010101;
    }
    grid.ReapplyNamedStyles();
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        SCOPED_TRACE(i);
        const StyleData& s = grid.GetGridCell(i)->m_ObjectData.DiagramStyle;
        EXPECT_EQ(Copy(s.FontSize), MarkOf(40139));
        EXPECT_EQ(Copy(s.Background), i == 4 ? 0x010101u : 0u);
    }
}

// Supplies a canvas for font work. Elements from Make point at the fixture's table, so they must
// not outlive the test.
class FontContextTest : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        EnsureGuiApp();
    }

    // An element drawn in the bundled test face (height 20 at 100 %).
    std::unique_ptr<COlvoObject> Make(int nKind, RECT rc = {0, 0, 200, 40})
    {
        auto e = std::make_unique<COlvoObject>(nKind, &styles);
        e->m_ObjectData.DiagramStyle = TestStyle();
        e->m_ObjectData.Rect = rc;
        return e;
    }

    static CString MainFace(const CFontContext* c)
    {
        LOGFONT lf{};
        c->m_pMainFont->GetLogFont(&lf);
        return lf.lfFaceName;
    }

    TextCanvas canvas{10, 10};
};

// Equal style, zoom and mode give the same counted context. Every get needs its own release: two
// gets count 2, then 1, then 0. At zoom 150 the line height is 20 * 150 / 100 = 30.
TEST_F(FontContextTest, EqualStylesShareOneContext)
{
    auto a = Make(ElementKind::Rectangle);
    auto b = Make(ElementKind::Ellipse);
    CFontContext* ca = a->GetFontContext(&canvas.dc, 100, 0);
    CFontContext* cb = b->GetFontContext(&canvas.dc, 100, 0);
    ASSERT_NE(ca, nullptr);
    EXPECT_EQ(ca, cb);
    EXPECT_EQ(GetFontContextRefCount(ca), 2);
    EXPECT_EQ(ca->m_nLineHeight, 20);

    // Another zoom is another context.
    CFontContext* c150 = a->GetFontContext(&canvas.dc, 150, 0);
    EXPECT_NE(c150, ca);
    EXPECT_EQ(c150->m_nLineHeight, 30);
    COlvoObject::ReleaseFontContext(c150);

    COlvoObject::ReleaseFontContext(ca);
    EXPECT_EQ(GetFontContextRefCount(ca), 1);
    COlvoObject::ReleaseFontContext(cb);
    EXPECT_EQ(GetFontContextRefCount(ca), 0);
}

// Passing 1 as the last argument turns the red text black and its green background white. That
// happens outside the element's block, so a later call with 0 still yields red.
TEST_F(FontContextTest, MonochromeModeColours)
{
    auto e = Make(ElementKind::Rectangle);
    StyleData& s = e->m_ObjectData.DiagramStyle;
    s.TextColor = RGB(255, 0, 0);
    s.BackColor = RGB(0, 255, 0);
    s.Effect = 0x8;
    CFontContext* c = e->GetFontContext(&canvas.dc, 100, 1);
    EXPECT_EQ(c->m_TextColor, 0u);
    EXPECT_EQ(c->m_BackColor, 0xFFFFFFu);
    COlvoObject::ReleaseFontContext(c);

    // The element's own block is not touched.
    EXPECT_EQ(Copy(s.TextColor), RGB(255, 0, 0));
    CFontContext* colour = e->GetFontContext(&canvas.dc, 100, 0);
    EXPECT_EQ(colour->m_TextColor, RGB(255, 0, 0));
    COlvoObject::ReleaseFontContext(colour);
}

// Type 1 decides by slope: a 10 by 10 box lies at exactly 45 degrees and counts as vertical, 11 by
// 10 is flatter and does not. Straight down has width 0, where dividing height by width would
// fail.
TEST_F(FontContextTest, VerticalFacesForLinesNearVertical)
{
    struct Row
    {
        const char* name;
        RECT rc;
        int fontType;
        bool vertical;
    } rows[] = {
        {"exactly a quarter of pi", {0, 0, 10, 10}, 1, true},
        {"slightly above", {0, 0, 11, 10}, 1, false},
        {"straight down", {0, 0, 0, 10}, 1, true},
        {"type 2 always", {0, 0, 10, 1}, 2, true},
        {"type 0 never", {0, 0, 0, 10}, 0, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        auto line = Make(ElementKind::Line, r.rc);
        line->m_ObjectData.Property.Figure.EditMode = 1;
        line->m_ObjectData.Property.Figure.FontType = r.fontType;
        CFontContext* c = line->GetFontContext(&canvas.dc, 100, 0);
        ASSERT_NE(c, nullptr);
        const CString face = MainFace(c);
        // On Windows a leading "@" selects the vertical variant of a face. The length is tested
        // first because an empty name has no character 0.
        EXPECT_EQ(face.GetLength() > 0 && face[0] == '@', r.vertical) << face.GetString();
        EXPECT_FALSE(face.GetLength() > 1 && face[1] == '@');
        COlvoObject::ReleaseFontContext(c);
    }
}

TEST_F(FontContextTest, VerticalFaceNameIsPrefixedOnce)
{
    auto e = Make(ElementKind::Rectangle);
    FontRecord font{};
    std::strcpy(font.Name, "@Already");
    EXPECT_STREQ(e->GetVerticalFaceName(font), "@Already");
    std::strcpy(font.Name, TestFontFace());
    const CString v = e->GetVerticalFaceName(font);
    EXPECT_EQ(v[0], '@');
    EXPECT_NE(v[1], '@');
    EXPECT_EQ(e->GetVerticalFaceName(font), v);
    // Vertical text directions take the "@" faces too.
    e->SetTextDirection(1);
    CFontContext* c = e->GetFontContext(&canvas.dc, 100, 0);
    EXPECT_EQ(MainFace(c)[0], '@');
    COlvoObject::ReleaseFontContext(c);
}

// Font size 0 asks for an automatic size. It is fitted to the body rectangle less 6 in each
// direction, handed out through the last argument and not stored in the element.
TEST_F(FontContextTest, AutomaticSizeFitsTheBoxLessItsMargins)
{
    auto frame = Make(ElementKind::TextBox, {0, 0, 200, 60});
    frame->m_ObjectData.DiagramStyle.FontSize = 0;
    frame->SetText("abcdef");
    const CRect body = frame->GetBodyRect(100, true);
    StyleData probe = frame->m_ObjectData.DiagramStyle;
    const int expected = FitFontSizeToRect(&canvas.dc, "abcdef", &probe, body.Width() - 6, body.Height() - 6, 100, 0);
    int size = -1;
    CFontContext* c = frame->GetFontContextEx(&canvas.dc, 100, 0, 0, nullptr, true, &size);
    EXPECT_EQ(size, expected);
    EXPECT_GT(size, 0);
    COlvoObject::ReleaseFontContext(c);
    EXPECT_EQ(Copy(frame->m_ObjectData.DiagramStyle.FontSize), 0);

    // A width limit is taken back to 100 % and replaces the box's width.
    const int limited = FitFontSizeToRect(&canvas.dc, "abcdef", &probe, 40, body.Height() - 6, 100, 0);
    // 80 at zoom 200 is 80 * 100 / 200 = 40 at 100 %. That width is used whole, without the 6
    // taken off; the height still loses them.
    c = frame->GetFontContextEx(&canvas.dc, 200, 0, 80, nullptr, true, &size);
    EXPECT_EQ(size, limited);
    COlvoObject::ReleaseFontContext(c);
}

// The text is twice as wide as the limit of 50, so the zoom must drop. The lower bound of 40
// catches a zoom reduced too far.
TEST_F(FontContextTest, WidthLimitLowersTheZoomDownTo11)
{
    auto e = Make(ElementKind::Rectangle);
    const char* text = "abcdefghij"; // 100 wide at 100 %
    CFontContext* c = e->GetFontContextEx(&canvas.dc, 100, 0, 50, text);
    EXPECT_LE(MeasureText(&canvas.dc, c, text, true).cx, 50);
    EXPECT_GT(MeasureText(&canvas.dc, c, text, true).cx, 40);
    COlvoObject::ReleaseFontContext(c);

    StyleData s = TestStyle();
    CFontContext at11(&canvas.dc, &s, 11, false, true, 0, 1);
    // At 11 % the text is still about 11 wide, well over the limit of 1, so the reduction ends
    // there without a fit. The context built directly at that zoom gives the line height to
    // expect.
    c = e->GetFontContextEx(&canvas.dc, 100, 0, 1, text);
    EXPECT_EQ(c->m_nLineHeight, at11.m_nLineHeight);
    COlvoObject::ReleaseFontContext(c);
}

} // namespace

} // namespace element_style_blocks_test
