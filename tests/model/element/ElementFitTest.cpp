#include "ElementTestSupport.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/text/Numbering.h"
#include "foundation/textlayout/FontContext.h"
#include "framework/gdi/Dc.h"
#include "model/element/FontContextReuse.h"
#include "tests/support/GuiApp.h"
#include "tests/support/TextFixture.h"

#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_fit_test
{

namespace
{

using namespace ElementKind;

// Elements set in the bundled test face: height 20 at 100 %, single-byte
// characters 10 wide.
class FitTest : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        EnsureGuiApp();
    }

    std::unique_ptr<COlvoObject> Make(int nKind, RECT rc = {0, 0, 200, 100})
    {
        auto e = std::make_unique<COlvoObject>();
        e->SetKind(nKind);
        e->m_pStyleTable = &styles;
        e->m_ObjectData.DiagramStyle = TestStyle();
        e->m_ObjectData.Property.Card.TitleStyle = TestStyle();
        e->m_ObjectData.Rect = rc;
        return e;
    }

    std::unique_ptr<COlvoObject> MakeCard(int nChars, int nLines, RECT rc = {0, 0, 0, 0})
    {
        auto e = Make(Card, rc);
        e->SetCardSizeAndMinimum(nChars, nLines);
        return e;
    }

    static void SetTextField(COlvoObject& e, const char* psz)
    {
        std::memset(e.m_ObjectData.Text, 0, sizeof(e.m_ObjectData.Text));
        std::strncpy(e.m_ObjectData.Text, psz, sizeof(e.m_ObjectData.Text) - 1);
    }

    static void SetMargin(COlvoObject& e, RECT m) { e.m_ObjectData.Property.TextBox.Margin = m; }

    static CSize Counts(const COlvoObject& e) { return e.GetCardCharLineCount(); }
};

// --- card counts ---

TEST_F(FitTest, CardExpandGrowsTheCountsByMode)
{
    struct Case
    {
        const char* name;
        int mode;
        int minChars, minLines;
        const char* text;
        int chars, lines;
    };
    const Case cases[] = {
        // No growth: back to the minimum whatever the counts were.
        {"none returns to the minimum", 0, 20, 4, "a very long text that would need a bigger card than this one", 20,
         4},
        // Six lines: the line count follows the line feeds.
        {"lines only, six short lines", 2, 20, 4, "a\nb\nc\nd\ne\nf", 20, 6},
        // Lines only, wrapped: 45 letters need 3 lines of 20.
        {"lines only, wrapped", 2, 20, 1, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 20, 3},
        // 90 letters need a fifth line: 5 x 20 / 4 characters.
        {"proportional, one more line", 1, 20, 4,
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 25, 5},
        // Already fits: the minimum.
        {"proportional, fits", 1, 20, 4, "short", 20, 4},
        // Mended: 0 characters grow to 1 first (then 6 lines of 1).
        {"proportional from zero characters", 1, 0, 4, "abcdef", 1, 6},
        // Characters only: 10 letters on 2 lines need 5 characters.
        {"characters only", 3, 4, 2, "abcdefghij", 5, 2},
        // Characters only, too many lines: the width stops growing at 3, and
        // the narrowest width with that widest line is taken.
        {"characters only, width stops growing", 3, 1, 1, "abc\nd", 3, 1},
        // Blanks only: nothing to fit.
        {"blank text", 1, 20, 4, "   \n  ", 20, 4},
        {"unknown mode", 7, 20, 4, "a\nb\nc\nd\ne\nf", 20, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto card = MakeCard(c.minChars, c.minLines);
        card->SetCardCharLineCount(30, 8);
        SetTextField(*card, c.text);
        card->SetCardExpand(c.mode);
        EXPECT_EQ(card->GetCardExpand(), c.mode);
        EXPECT_EQ(Counts(*card), CSize(c.chars, c.lines));
        EXPECT_EQ(card->GetCardMinimumSize(), CSize(c.minChars, c.minLines));
    }
}

TEST_F(FitTest, CardExpandRefitsTheIslandAboveOnlyWhenTheCountsChange)
{
    auto island = MakeCard(20, 4);
    auto card = MakeCard(20, 4, {10, 10, 10, 10});
    island->SetChild(card.get());
    ASSERT_TRUE(island->IsIsland());
    SetTextField(*card, "a\nb\nc\nd\ne\nf");
    island->m_ObjectData.Rect = {0, 0, 1, 1};

    card->SetCardExpand(0);
    EXPECT_RECT(island->m_ObjectData.Rect, 0, 0, 1, 1);

    card->SetCardExpand(2);
    EXPECT_EQ(Counts(*card), CSize(20, 6));
    // The heading card took the island's width (no text: the width less 1).
    const CRect F = island->GetIslandRect(100, false, true);
    EXPECT_EQ(island->m_ObjectData.Rect.right, F.Width() + 2 - 1);
}

// --- frames that take the size of their text ---

TEST_F(FitTest, ThemeTakesTheSizeOfItsStepNameAndTextPlusMargin)
{
    auto theme = Make(Theme, {10, 20, 11, 21});
    SetMargin(*theme, {1, 2, 3, 4});
    SetTextField(*theme, "ab\nabcd");
    theme->FitThemeToText();
    EXPECT_RECT(theme->m_ObjectData.Rect, 10, 20, 10 + 1 + 3 + 40, 20 + 2 + 4 + 40);

    theme->SetStepName("S1");
    theme->FitToContent();
    // "S1 ab" is the widest line now.
    EXPECT_RECT(theme->m_ObjectData.Rect, 10, 20, 10 + 4 + 50, 20 + 6 + 40);
}

TEST_F(FitTest, NoteTakesTheSizeOfItsTwoColumns)
{
    services.buildDataInfoText = [](COlvoObject&, CString& heading, CString& values) {
        heading = "ab";
        values = "abcd\nx";
    };
    struct Case
    {
        int zoom;
        RECT expected;
    };
    // At 150 the characters are 15 wide and 30 high, the margin 3.
    const Case cases[] = {{100, {5, 5, 5 + 4 + 4 + 40 + 20 + 2, 5 + 40 + 4 + 2}},
                          {150, {5, 5, 5 + 6 + 6 + 60 + 30 + 2, 5 + 60 + 6 + 2}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zoom);
        auto note = Make(Note, {5, 5, 6, 6});
        SetMargin(*note, {2, 2, 2, 2});
        note->FitNoteToText(c.zoom);
        EXPECT_EQ(Str(note->m_ObjectData.Rect), Str(c.expected));
    }

    // Without the note code the columns are unknown: nothing changes.
    SetElementServices(nullptr);
    auto note = Make(Note, {5, 5, 6, 6});
    note->FitNoteToText(100);
    EXPECT_RECT(note->m_ObjectData.Rect, 5, 5, 6, 6);
}

TEST_F(FitTest, HugeMarginsOfADamagedRecordHoldTheEdgesInRange)
{
    services.buildDataInfoText = [](COlvoObject&, CString& heading, CString& values) {
        heading = "ab";
        values = "x";
    };
    // Margins as a damaged pasted block can carry them: the edges stop where
    // a page's coordinates end, so later sums over them cannot overflow.
    constexpr LONG kEnd = 1000000;
    auto note = Make(Note, {kEnd - 10, -kEnd + 10, kEnd - 5, -kEnd + 20});
    SetMargin(*note, {2000000000, -2097152000, 2000000000, -2097152000});
    note->FitNoteToText(150);
    EXPECT_EQ(note->m_ObjectData.Rect.right, kEnd);
    EXPECT_EQ(note->m_ObjectData.Rect.bottom, -kEnd);
    // Drawn at the largest zoom the frame still lies where it is, not wrapped.
    EXPECT_GE(note->CalcRect(800, true, false, false).right, 8 * kEnd);

    auto theme = Make(Theme, {-5, 0, 0, 1});
    SetMargin(*theme, {INT_MAX, 0, INT_MAX, 0});
    SetTextField(*theme, "ab");
    theme->FitThemeToText();
    EXPECT_EQ(theme->m_ObjectData.Rect.right, kEnd);
}

TEST_F(FitTest, AutoSizeMeasuresTheTextOfFigures)
{
    auto shape = Make(Rectangle, {0, 0, 50, 50});
    SetTextField(*shape, "abc\nde");
    shape->AutoSizeToText();
    EXPECT_EQ(Copy(shape->m_ObjectData.Property.Figure.TextWidth), 30);
    EXPECT_EQ(Copy(shape->m_ObjectData.Property.Figure.TextHeight), 40);
    // Only text frames grow.
    EXPECT_RECT(shape->m_ObjectData.Rect, 0, 0, 50, 50);

    // The turn of text along a line is left out while measuring, and kept.
    shape->m_ObjectData.Property.Figure.EditMode = 3;
    shape->AutoSizeToText();
    EXPECT_EQ(Copy(shape->m_ObjectData.Property.Figure.EditMode), 3u);
    EXPECT_EQ(Copy(shape->m_ObjectData.Property.Figure.TextWidth), 30);
}

TEST_F(FitTest, WithoutTextTheSizeIsClearedWhereAFontCouldBeMade)
{
    // What measuring through a built context gave: a font of the style's
    // size that can be made clears the text size; none, or a size left to
    // the frame (0), keeps it.
    auto oracle = [](COlvoObject& e) {
        const DWORD dwEditMode = e.m_ObjectData.Property.Figure.EditMode;
        e.m_ObjectData.Property.Figure.EditMode = 0;
        CFontContext* pContext = e.GetStyle()->FontSize != 0 ? e.GetScreenFontContext(100) : nullptr;
        e.m_ObjectData.Property.Figure.EditMode = dwEditMode;
        COlvoObject::ReleaseFontContext(pContext);
        return pContext != nullptr;
    };
    std::vector<int> sizes = {0, 1, 6, 7, -6, -7, -20, 105, 32767, -32768};
    for (int i = -60; i <= 60; i += 3)
        sizes.push_back(i);
    for (int kind : {int(ConnectLine), int(Line), int(Rectangle), int(TextBox)})
        for (int size : sizes)
        {
            SCOPED_TRACE(testing::Message() << kind << " " << size);
            auto e = Make(kind, {0, 0, 40, 30});
            e->GetStyle()->FontSize = static_cast<SHORT>(size);
            e->m_ObjectData.Property.Figure.TextWidth = 77;
            e->m_ObjectData.Property.Figure.TextHeight = 55;
            const bool bCleared = oracle(*e);
            e->AutoSizeToText();
            EXPECT_EQ(Copy(e->m_ObjectData.Property.Figure.TextWidth), bCleared ? 0 : 77);
            EXPECT_EQ(Copy(e->m_ObjectData.Property.Figure.TextHeight), bCleared ? 0 : 55);
            EXPECT_RECT(e->m_ObjectData.Rect, 0, 0, 40, 30);
        }
}

TEST_F(FitTest, TextFrameGrowsByItsAutoExpandBits)
{
    // Text 30 x 40; margins take 4 across and 6 down.
    struct Case
    {
        const char* name;
        DWORD autoExpand;
        RECT expected;
    };
    const Case cases[] = {
        {"right and down", 2 | 8, {100, 100, 134, 146}},
        {"left and up", 1 | 4, {166, 154, 200, 200}},
        {"centred both ways", 3 | 12, {133, 127, 167, 173}},
        {"right only", 2, {100, 100, 134, 200}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto frame = Make(TextBox, {100, 100, 200, 200});
        SetMargin(*frame, {1, 2, 3, 4});
        frame->SetAutoExpandRaw(c.autoExpand);
        SetTextField(*frame, "abc\nde");
        frame->AutoSizeToText();
        EXPECT_EQ(Str(frame->m_ObjectData.Rect), Str(c.expected));
        EXPECT_EQ(Copy(frame->m_ObjectData.Property.TextBox.Width), 30);
        EXPECT_EQ(Copy(frame->m_ObjectData.Property.TextBox.Height), 40);
    }
}

TEST_F(FitTest, TextFrameWithoutHorizontalGrowthWrapsToItsWidth)
{
    // AutoExpand 12: the width stays, the text wraps in it and the frame
    // keeps its vertical middle.
    auto frame = Make(TextBox, {0, 0, 64, 100});
    SetMargin(*frame, {2, 0, 2, 0});
    frame->SetAutoExpandRaw(12);
    SetTextField(*frame, "abcdefgh");
    frame->AutoSizeToText();
    // 60 across hold six letters: two lines.
    EXPECT_RECT(frame->m_ObjectData.Rect, 0, 30, 64, 70);

    SetTextField(*frame, "ab");
    frame->AutoSizeToText();
    EXPECT_RECT(frame->m_ObjectData.Rect, 0, 40, 64, 60);
}

TEST_F(FitTest, EmptyTextFrameKeepsTheHeightOfOneLetter)
{
    for (DWORD autoExpand : {8u, 12u})
    {
        SCOPED_TRACE(autoExpand);
        auto frame = Make(TextBox, {0, 0, 100, 100});
        SetMargin(*frame, {1, 2, 3, 4});
        frame->m_ObjectData.Property.TextBox.Width = 7;
        frame->SetAutoExpandRaw(autoExpand);
        frame->AutoSizeToText();
        EXPECT_EQ(frame->m_ObjectData.Rect.bottom - frame->m_ObjectData.Rect.top, 20 + 6);
        EXPECT_EQ(Copy(frame->m_ObjectData.Property.TextBox.Width), 0);
        EXPECT_EQ(Copy(frame->m_ObjectData.Property.TextBox.Height), 0);
    }
}

TEST_F(FitTest, TextFrameInsetsCountTheOutline)
{
    // A rectangle of width code 3 takes (3 + 1) / 2 on the near sides and
    // that less the odd pixel on the far ones: 3 each way.
    auto frame = Make(TextBox, {0, 0, 100, 100});
    frame->m_ObjectData.DiagramStyle.Shape = StyleData::ShapeRectangle;
    frame->m_ObjectData.DiagramStyle.Width = 3;
    frame->SetAutoExpandRaw(2 | 8);
    SetTextField(*frame, "abc");
    frame->AutoSizeToText();
    EXPECT_RECT(frame->m_ObjectData.Rect, 0, 0, 33, 23);
}

TEST_F(FitTest, ListFormatWidensByTheWidestPrefixAndHalfABlank)
{
    auto frame = Make(TextBox, {0, 0, 100, 100});
    frame->SetListFormat("(#)", NUMBERING_DECIMAL);
    frame->SetAutoExpandRaw(2 | 8);
    // Ten lines: "(10)" is the widest prefix, 40 wide; half a blank is 5.
    SetTextField(*frame, "a\nb\nc\nd\ne\nf\ng\nh\ni\nj");
    frame->AutoSizeToText();
    EXPECT_RECT(frame->m_ObjectData.Rect, 0, 0, 10 + 40 + 5, 200);
}

TEST_F(FitTest, TableCellsDoNotGrow)
{
    auto table = Make(Table);
    auto cell = Make(TextBox, {0, 0, 100, 100});
    cell->m_pParent = table.get();
    cell->SetAutoExpandRaw(8);
    SetTextField(*cell, "abc");
    cell->AutoSizeToText();
    EXPECT_RECT(cell->m_ObjectData.Rect, 0, 0, 100, 100);
    EXPECT_EQ(Copy(cell->m_ObjectData.Property.TextBox.Width), 30);
}

// --- FitToContent ---

TEST_F(FitTest, FitToContentSkipsGanttCellsThatDoNotExpand)
{
    auto chart = Make(Table);
    chart->m_ObjectData.Property.TableSheet.GanttChart = 1;
    auto cell = Make(TextBox, {0, 0, 100, 100});
    cell->m_pParent = chart.get();
    cell->SetAutoExpandRaw(5);
    SetTextField(*cell, "abc");
    cell->FitToContent();
    EXPECT_EQ(Copy(cell->m_ObjectData.Property.TextBox.Width), 0);
    EXPECT_RECT(cell->m_ObjectData.Rect, 0, 0, 100, 100);

    // A plain table's cell is measured.
    chart->m_ObjectData.Property.TableSheet.GanttChart = 0;
    cell->FitToContent();
    EXPECT_EQ(Copy(cell->m_ObjectData.Property.TextBox.Width), 30);
}

TEST_F(FitTest, FitToContentByKind)
{
    // Cards keep their size; so do tables, grids and QR codes.
    for (int kind : {int(Card), int(Table), int(Grid), int(QRCode)})
    {
        SCOPED_TRACE(kind);
        auto e = Make(kind, {1, 2, 3, 4});
        SetTextField(*e, "abc");
        e->FitToContent();
        EXPECT_RECT(e->m_ObjectData.Rect, 1, 2, 3, 4);
    }

    // A note asks for its columns.
    auto note = Make(Note, {0, 0, 1, 1});
    note->FitToContent();
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls.back(), "BuildDataInfoText(4,0)");

    // A polygon's Rect follows its points, then its text is measured.
    auto polygon = Make(Polygon);
    SetPoints(*polygon, {{100, 200}, {500, 250}, {300, 900}});
    SetTextField(*polygon, "ab");
    polygon->FitToContent();
    EXPECT_RECT(polygon->m_ObjectData.Rect, 10, 20, 50, 90);
    EXPECT_EQ(Copy(polygon->m_ObjectData.Property.Figure.TextWidth), 20);
}

TEST_F(FitTest, FitToContentRefitsEveryIslandAbove)
{
    // top > middle (closed) > leaf: the closed island stops FitIslandFrame's
    // own propagation, but every ancestor is still refitted.
    auto top = MakeCard(20, 4);
    auto middle = MakeCard(20, 4, {0, 100, 0, 100});
    auto leaf = MakeCard(20, 4, {0, 200, 0, 200});
    auto below = MakeCard(20, 4, {0, 300, 0, 300});
    top->SetChild(middle.get());
    middle->SetChild(leaf.get());
    leaf->SetChild(below.get());
    middle->SetOpen(false, false);
    top->m_ObjectData.Rect = {0, 0, 1, 1};
    ASSERT_TRUE(top->IsIsland());
    ASSERT_FALSE(middle->IsIsland());

    below->FitToContent();
    EXPECT_NE(Str(top->m_ObjectData.Rect), Str(CRect(0, 0, 1, 1)));
}

// --- island frames ---

TEST_F(FitTest, IslandHeadingTakesTheIslandWidth)
{
    struct Case
    {
        const char* name;
        WORD widthCode;
        int b;
    };
    const Case cases[] = {{"width 0", 0, 1}, {"width 1", 1, 1}, {"width 3", 3, 1},
                          {"width 4", 4, 2}, {"width 5", 5, 2}, {"heavy line", 0x8000, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto island = MakeCard(20, 4, {0, 0, 0, 0});
        auto child = MakeCard(20, 4, {30, 40, 30, 40});
        island->SetChild(child.get());
        island->m_ObjectData.Property.Card.TitleStyle.Width = static_cast<SHORT>(c.widthCode);
        island->FitIslandFrame(false);
        const CRect F = island->GetIslandRect(100, false, true);
        // No text: the wrapped width is 0, so the width less 2.
        EXPECT_EQ(island->m_ObjectData.Rect.right, F.Width() + 2 * c.b + 1 - 2);
        EXPECT_EQ(island->m_ObjectData.Rect.left, 0);

        // Text that fits takes its wrapped size.
        SetTextField(*island, "ab\nc");
        island->FitIslandFrame(false);
        EXPECT_RECT(island->m_ObjectData.Rect, 0, 0, 20, 40);
    }
}

TEST_F(FitTest, IslandFrameWrapsALongHeadingToTheIslandWidth)
{
    auto island = MakeCard(20, 4);
    auto child = MakeCard(4, 1, {0, 0, 0, 0});
    island->SetChild(child.get());
    SetTextField(*island, std::string(200, 'a').c_str());
    island->FitIslandFrame(false);
    const int W = island->GetIslandRect(100, false, true).Width() + 3;
    const int perLine = W / 10;
    const int lines = (200 + perLine - 1) / perLine;
    EXPECT_EQ(island->m_ObjectData.Rect.bottom, 20 * lines);
    EXPECT_LE(island->m_ObjectData.Rect.right, W);
}

TEST_F(FitTest, IslandFramePropagatesOnlyWhenAsked)
{
    auto top = MakeCard(20, 4);
    auto middle = MakeCard(20, 4, {0, 100, 0, 100});
    auto leaf = MakeCard(20, 4, {0, 200, 0, 200});
    top->SetChild(middle.get());
    middle->SetChild(leaf.get());
    top->m_ObjectData.Rect = {0, 0, 1, 1};

    middle->FitIslandFrame(false);
    EXPECT_RECT(top->m_ObjectData.Rect, 0, 0, 1, 1);
    middle->FitIslandFrame(true);
    EXPECT_NE(Str(top->m_ObjectData.Rect), Str(CRect(0, 0, 1, 1)));

    // Not an island: nothing.
    leaf->m_ObjectData.Rect = {0, 200, 5, 205};
    leaf->FitIslandFrame(true);
    EXPECT_RECT(leaf->m_ObjectData.Rect, 0, 200, 5, 205);
}

TEST_F(FitTest, OleExtentIsEmptyWithoutAnItem)
{
    auto icon = Make(FileIcon, {5, 6, 50, 60});
    icon->UpdateOleExtent();
    EXPECT_RECT(icon->m_ObjectData.Rect, 5, 6, 5, 6);
}

// --- caches ---

TEST_F(FitTest, InvalidateBoundsEmptiesTheWholeTree)
{
    auto root = MakeCard(20, 4);
    auto a = MakeCard(20, 4);
    auto b = MakeCard(20, 4);
    auto c = MakeCard(20, 4);
    root->SetChild(a.get());
    a->SetYounger(b.get());
    b->SetChild(c.get());
    // Generated outlines go; one reshaped by hand stays.
    SetPoints(*root, {{0, 0}, {10, 0}, {10, 10}});
    SetPoints(*b, {{0, 0}, {10, 0}, {10, 10}});
    b->m_ObjectData.Moved = 1;
    for (COlvoObject* e : {root.get(), a.get(), b.get(), c.get()})
        e->m_rcDisplayPosition = {1, 1, 5, 5};

    c->InvalidateBounds();
    for (COlvoObject* e : {root.get(), a.get(), b.get(), c.get()})
        EXPECT_TRUE(::IsRectEmpty(&e->m_rcDisplayPosition));
    EXPECT_EQ(Copy(root->m_ObjectData.InherentDataSize), 0u);
    EXPECT_EQ(root->m_pInherentData, nullptr);
    EXPECT_EQ(Copy(b->m_ObjectData.InherentDataSize), 3 * sizeof(POINT));

    // Only below the element for the subtree form.
    root->m_rcDisplayPosition = {1, 1, 5, 5};
    a->InvalidateSubtreeBounds();
    EXPECT_FALSE(::IsRectEmpty(&root->m_rcDisplayPosition));
}

TEST_F(FitTest, InvalidateBoundsEndsOnALoopingTree)
{
    auto a = MakeCard(20, 4);
    auto b = MakeCard(20, 4);
    a->m_pChild = b.get();
    b->m_pChild = a.get();
    b->m_pYounger = b.get();
    a->m_rcDisplayPosition = b->m_rcDisplayPosition = {1, 1, 5, 5};
    a->InvalidateSubtreeBounds();
    EXPECT_TRUE(::IsRectEmpty(&a->m_rcDisplayPosition));
    EXPECT_TRUE(::IsRectEmpty(&b->m_rcDisplayPosition));
    // Such an island is not measured (its rectangle would never end).
    a->m_ObjectData.Rect = {1, 2, 3, 4};
    a->FitIslandFrame(true);
    a->FitToContent();
    EXPECT_RECT(a->m_ObjectData.Rect, 1, 2, 3, 4);
    a->m_pChild = b->m_pChild = b->m_pYounger = nullptr;

    // A parent chain that loops ends too.
    a->m_pParent = b.get();
    b->m_pParent = a.get();
    a->InvalidateBounds();
    a->FitIslandFrame(true);
    a->m_pParent = b->m_pParent = nullptr;
}

TEST_F(FitTest, ClearDrawCacheFreesTheImageAndPositions)
{
    // Counted from this run on: a repeated run finds the last run's count.
    static int deleted;
    deleted = 0;
    struct CountedDC : CDC
    {
        ~CountedDC() override { ++deleted; }
    };
    auto e = Make(TextBox);
    e->m_pDrawCache = static_cast<CDC*>(new CountedDC);
    e->m_arrLineBreaks = {1, 2, 3};
    e->ClearDrawCache();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(e->m_pDrawCache, nullptr);
    EXPECT_TRUE(e->m_arrLineBreaks.empty());
    e->ClearDrawCache();
    EXPECT_EQ(deleted, 1);
}

// --- preview ---

struct DrawSeen
{
    int zoom;
    DWORD flags;
    bool outline;
    CPoint origin;
    RECT rect;
    COLORREF foreground;
};

class PreviewTest : public FitTest
{
protected:
    void SetUp() override
    {
        FitTest::SetUp();
        dc.CreateCompatibleDC(nullptr);
        services.drawCombined = [this](COlvoObject& e, CDC* pDC, int nZoom, DWORD dwFlags, bool bOutline) {
            seen.push_back({nZoom, dwFlags, bOutline, pDC ? pDC->GetWindowOrg() : CPoint(-1, -1), e.m_ObjectData.Rect,
                            e.GetStyle()->Foreground});
        };
    }
    void TearDown() override
    {
        dc.DeleteDC();
        FitTest::TearDown();
    }

    CDC dc;
    std::vector<DrawSeen> seen;
};

TEST_F(PreviewTest, FramesAreScaledAndCentredThroughTheOrigin)
{
    auto theme = Make(Theme, {0, 0, 400, 100});
    const CRect R = theme->GetRect(100, true, false, true, true);
    const CRect T(10, 10, 110, 110);
    const int zoom = std::min({T.Width() * 100 / R.Width(), T.Height() * 100 / R.Height(), 100});
    const CRect S = ScaleRect(R, zoom);
    dc.SetWindowOrg(3, 4);
    theme->DrawPreview(&dc, T, true, true, false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].zoom, zoom);
    EXPECT_EQ(seen[0].flags, 14u);
    EXPECT_TRUE(seen[0].outline);
    const int left = T.left + (T.Width() - S.Width()) / 2;
    const int top = T.top + (T.Height() - S.Height()) / 2;
    EXPECT_EQ(seen[0].origin, CPoint(3 + S.left - left, 4 + S.top - top));
    // The origin is put back.
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(3, 4));
}

TEST_F(PreviewTest, EmptyBracketBecomesAStripInTheMiddle)
{
    auto bracket = Make(VertBrace, {0, 0, 0, 0});
    bracket->DrawPreview(&dc, CRect(0, 0, 100, 60), true, true, false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].zoom, 100);
    EXPECT_EQ(seen[0].rect.left, 42);
    EXPECT_EQ(seen[0].rect.right, 58);
}

TEST_F(PreviewTest, PolygonPointsAreScaledIntoTheTargetAndBackupRestoresThem)
{
    auto polygon = Make(Polygon);
    polygon->m_ObjectData.DiagramStyle.Width = 1;
    SetPoints(*polygon, {{0, 0}, {2000, 0}, {2000, 1000}});
    polygon->RecalcRectFromPoints();
    const ObjectData before = polygon->m_ObjectData;
    const CRect T(0, 0, 100, 100);

    polygon->DrawPreview(&dc, T, true, true, true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].zoom, 100);
    // Drawn at 100 after scaling the points: about half size, centred.
    const RECT& drawn = seen[0].rect;
    EXPECT_LE(drawn.right - drawn.left, 100);
    EXPECT_GE(drawn.left, 0);
    EXPECT_NEAR((drawn.top + drawn.bottom) / 2, 50, 2);
    // The backup brought everything back.
    EXPECT_EQ(std::memcmp(&before, &polygon->m_ObjectData, sizeof(ObjectData)), 0);
    EXPECT_EQ(polygon->GetPoint(1), CPoint(200, 0));

    // Without it the points stay scaled.
    polygon->DrawPreview(&dc, T, true, true, false);
    EXPECT_LT(polygon->GetPoint(1).x, 200);
}

TEST_F(PreviewTest, OutlineOnlyDrawsASecondPassWithoutColours)
{
    auto shape = Make(Rectangle, {0, 0, 50, 50});
    shape->m_ObjectData.DiagramStyle.Foreground = RGB(1, 2, 3);
    shape->DrawPreview(&dc, CRect(0, 0, 100, 100), true, false, true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].outline);
    EXPECT_EQ(seen[0].foreground, RGB(1, 2, 3));
    EXPECT_EQ(seen[1].foreground, CLR_NONE);
    EXPECT_TRUE(seen[1].outline);
    EXPECT_EQ(shape->m_ObjectData.DiagramStyle.Foreground, RGB(1, 2, 3));

    // Outline and fill together: one pass, with the outline.
    seen.clear();
    shape->DrawPreview(&dc, CRect(0, 0, 100, 100), true, true, true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].outline);
    // The rectangle went into the target, centred, and came back.
    EXPECT_EQ(seen[0].rect.left + seen[0].rect.right, 100);
    EXPECT_RECT(shape->m_ObjectData.Rect, 0, 0, 50, 50);
}

TEST_F(PreviewTest, WithoutTheDrawingLayerNothingIsDrawnOrChanged)
{
    SetElementServices(nullptr);
    auto shape = Make(Rectangle, {0, 0, 50, 50});
    shape->DrawPreview(&dc, CRect(0, 0, 100, 100), true, false, true);
    EXPECT_TRUE(seen.empty());
    EXPECT_RECT(shape->m_ObjectData.Rect, 0, 0, 50, 50);
}

} // namespace

// Frames fitted one after another while fonts are reused get what each gets
// fitted alone: random sizes, weights, letter spacings (which the shared
// font table does not tell apart), growth bits, widths and texts, many
// sharing a style, a width and a text.
TEST_F(FitTest, FramesFittedTogetherMatchFramesFittedAlone)
{
    std::mt19937 rng(45);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const char* const kTexts[] = {"", "abc", "abc\nde", "abcdefghijklmnop", "2026/01/05", "a b c d e f"};
    static const DWORD kGrowth[] = {0, 2 | 8, 12, 3 | 12, 1 | 4};
    std::vector<std::unique_ptr<COlvoObject>> alone;
    std::vector<std::unique_ptr<COlvoObject>> together;
    for (int i = 0; i < 200; ++i)
    {
        static const int kWidths[] = {24, 64, 120};
        const RECT rc{0, 0, kWidths[pick(0, 2)], pick(20, 100)};
        const DWORD growth = kGrowth[pick(0, static_cast<int>(std::size(kGrowth)) - 1)];
        const char* pszText = kTexts[pick(0, static_cast<int>(std::size(kTexts)) - 1)];
        StyleData style = TestStyle();
        style.FontSize = static_cast<SHORT>(pick(0, 3) == 0 ? 0 : style.FontSize * pick(2, 6) / 4);
        style.Effect = (style.Effect & ~1u) | static_cast<DWORD>(pick(0, 1));
        style.FontSpace = static_cast<SHORT>(pick(-1, 2));
        for (auto* pList : {&alone, &together})
        {
            auto frame = Make(TextBox, rc);
            frame->m_ObjectData.DiagramStyle = style;
            SetMargin(*frame, {1, 2, 3, 4});
            frame->SetAutoExpandRaw(growth);
            SetTextField(*frame, pszText);
            pList->push_back(std::move(frame));
        }
    }
    for (auto& frame : alone)
        frame->AutoSizeToText();
    {
        const CFontContextReuse reuse;
        for (auto& frame : together)
            frame->AutoSizeToText();
    }
    for (size_t i = 0; i < alone.size(); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        const ObjectData& a = alone[i]->m_ObjectData;
        const ObjectData& b = together[i]->m_ObjectData;
        EXPECT_EQ(Str(b.Rect), Str(a.Rect));
        EXPECT_EQ(Copy(b.Property.Figure.TextWidth), Copy(a.Property.Figure.TextWidth));
        EXPECT_EQ(Copy(b.Property.Figure.TextHeight), Copy(a.Property.Figure.TextHeight));
        EXPECT_EQ(std::memcmp(&b.Property, &a.Property, sizeof a.Property), 0);
    }
}

} // namespace element_fit_test
