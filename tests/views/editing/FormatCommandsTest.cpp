// Composition, formatting, pictures and shape editing without a window:
// combinations built and taken apart, what the formatting commands reach
// (cells, combination members, nine-cell frames), colours and patterns by
// kind, the style dialog's answers, picture files and their failures, and
// the anchor points of polygons and polylines.
#include "views/editing/FormatCommands.h"
#include "tests/views/editing/EditingTestSupport.h"
#include "views/editing/ShapeEditCommands.h"

#include "foundation/draw/StyleData.h"
#include "framework/core/Color.h"
#include "framework/core/MessageBoxCore.h"
#include "model/style/StyleTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace format_commands_test
{

namespace
{

namespace fs = std::filesystem;

// The fixture adds to EditingTest what these tests share: linking elements without a command,
// building tables and point shapes, and writing picture files. The temporary folder is made by the
// first TempFile call and removed after the test, so tests without files leave the disk alone.
class FormatCommands : public EditingTest
{
protected:
    // The folder goes first and the base class is torn down last, the reverse of how they were set
    // up. An empty m_tempDir means TempFile was not called, so there is nothing to remove.
    void TearDown() override
    {
        if (!m_tempDir.empty())
            fs::remove_all(m_tempDir);
        EditingTest::TearDown();
    }

    // The chain from the head on.
    static std::vector<COlvoObject*> Chain(COlvoObject* pHead)
    {
        std::vector<COlvoObject*> chain;
        // The limit of 64 guards against a chain linked into a ring. A wrong link then shows up as
        // a failed comparison with the expected members instead of a test that hangs.
        for (COlvoObject* p = pHead; p != nullptr && chain.size() < 64; p = p->GetCombineNext(true))
            chain.push_back(p);
        return chain;
    }
    // Links each element to the one before it, so the first in the list becomes the head. This
    // sets the links directly and not through ComposeCommand, so it adds no undo step and the
    // counts in the tests hold only what the tested commands did.
    static void Combine(std::initializer_list<COlvoObject*> chain)
    {
        COlvoObject* pPrev = nullptr;
        for (COlvoObject* p : chain)
        {
            if (pPrev != nullptr)
                pPrev->SetCombineNext(p);
            pPrev = p;
        }
    }
    COlvoObject* Table(int nCols, int nRows)
    {
        // Each cell gets 60 by 20 units, so Table(3, 2) covers 300, 300 to 480, 340, away from the
        // elements most tests place near the origin.
        COlvoObject* p = Add(ElementKind::Table, CRect(300, 300, 300 + 60 * nCols, 300 + 20 * nRows));
        p->SetTableSize(nCols, nRows, true);
        return p;
    }
    // A polygon or polyline through the points.
    COlvoObject* Shape(int nKind, std::initializer_list<CPoint> points)
    {
        // The element starts with an empty rectangle because its extent follows from its points.
        // They are appended in the order given, and the rectangle has to be worked out after the
        // last one or it would stay empty.
        COlvoObject* p = Add(nKind, CRect(0, 0, 0, 0));
        for (const CPoint& pt : points)
            p->AddPoint(pt.x, pt.y, -1);
        p->RecalcRectFromPoints();
        return p;
    }
    // An element may have no style name. That null becomes an empty string here, so names can be
    // compared with == without a check at each call.
    static CString Name(COlvoObject* p)
    {
        const char* psz = p->GetStyleName();
        return psz != nullptr ? CString(psz) : CString();
    }
    // Read at 100 %, so the coordinates compare directly with the ones handed to Shape, whatever
    // zoom a command was given.
    static std::vector<CPoint> Points(COlvoObject* p) { return p->GetPointsAtZoom(100, false); }
    int UndoSteps() { return static_cast<int>(UndoCount()); }

    // A file of the bytes in this test's own temporary folder.
    std::string TempFile(const char* pszName, const std::vector<BYTE>& bytes)
    {
        if (m_tempDir.empty())
        {
            // mkdtemp replaces the six X in the string's own buffer, which is why the pattern is a
            // modifiable string and why it holds the real folder name afterwards. The name is
            // unique, so test runs side by side do not share files.
            std::string pattern = (fs::temp_directory_path() / "tivane-format-XXXXXX").string();
            const char* pszDir = mkdtemp(pattern.data());
            EXPECT_NE(pszDir, nullptr);
            m_tempDir = pattern;
        }
        const std::string path = (fs::path(m_tempDir) / pszName).string();
        // The stream is closed when the function returns, so the bytes are on file before a
        // command opens the path. An empty vector gives a file of length zero, which one of the
        // failure cases needs.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // A 24-bit BMP file of w x h white pixels.
    static std::vector<BYTE> Bmp(int w, int h, bool bFileHeader = true)
    {
        // BMP rows are padded to a multiple of four bytes. For w = 30 the pixels take 90 bytes and
        // (90 + 3) & ~3 gives 92, so a 30 x 20 picture has 1840 bytes of pixels and, with its 54
        // bytes of headers, a file of 1894.
        const int nRow = (w * 3 + 3) & ~3;
        const int nPixels = nRow * h;
        std::vector<BYTE> b;
        // Writes the low n bytes of v, lowest first, as the BMP format stores its numbers. Writing
        // byte by byte keeps structure padding and the byte order of the machine out of the file.
        auto put = [&b](unsigned v, int n) {
            for (int i = 0; i < n; ++i)
                b.push_back(static_cast<BYTE>(v >> (8 * i)));
        };
        // Without this 14-byte file header the result is a packed DIB, the form in which a bitmap
        // lies on the clipboard: the info header followed directly by the pixels.
        if (bFileHeader)
        {
            put('B' | ('M' << 8), 2);
            put(static_cast<unsigned>(14 + 40 + nPixels), 4);
            put(0, 4);
            // The pixels begin after both headers, 14 + 40 = 54 bytes into the file. This offset
            // has to change if a header or a colour table is added.
            put(54, 4);
        }
        put(40, 4);
        put(static_cast<unsigned>(w), 4);
        // A positive height means that rows are stored from the bottom up. It makes no difference
        // here since all pixels are the same white.
        put(static_cast<unsigned>(h), 4);
        put(1, 2);
        put(24, 2);
        put(0, 4);
        put(static_cast<unsigned>(nPixels), 4);
        put(2835, 4);
        put(2835, 4);
        put(0, 4);
        put(0, 4);
        b.insert(b.end(), static_cast<size_t>(nPixels), 0xFF);
        return b;
    }

    // The element's own rectangle, without its combination.
    static CRect Own(COlvoObject* p) { return p->GetRect(100, true, false, false, false); }

    // Empty until TempFile has made the folder. Tests that build paths from it by hand must call
    // TempFile first.
    std::string m_tempDir;
};

// ---- composition

// A card combined with two others and a shape become one combination of
// all four, headed by whichever of them comes first on the page.
TEST_F(FormatCommands, ComposeJoinsACombinationAndAShapeInPageOrder)
{
    // Both passes work on the same page and undo list, so the expected number of steps grows from
    // 1 to 2 and is not reset.
    int nSteps = 0;
    for (const bool bShapeFirst : {true, false})
    {
        SCOPED_TRACE(bShapeFirst ? "shape first" : "shape last");
        Page().DeselectAll();
        // The second pass is placed 400 units lower, clear of the elements that the first pass
        // left on the page.
        const int y = bShapeFirst ? 0 : 400;
        // Page order here is the order of adding, not the position: the shape is added before the
        // cards or after them, and lies below them in both passes.
        COlvoObject* pShape = bShapeFirst ? Add(ElementKind::Rectangle, CRect(0, y + 200, 40, y + 240)) : nullptr;
        COlvoObject* a = Add(ElementKind::Card, CRect(0, y, 50, y + 30));
        COlvoObject* b = Add(ElementKind::Card, CRect(60, y, 110, y + 30));
        COlvoObject* c = Add(ElementKind::Card, CRect(120, y, 170, y + 30));
        if (!bShapeFirst)
            pShape = Add(ElementKind::Rectangle, CRect(0, y + 200, 40, y + 240));
        Combine({a, b, c});
        // Only one card of the combination is selected. The other two have to come in through
        // their links, which is what makes the result four elements long.
        Select({a, pShape});
        // The rectangles are kept to show that composing changes links and selection but moves
        // nothing. They are each element's own, since the rectangle of a combination would grow
        // with its members.
        const std::vector<CRect> before = {Own(a), Own(b), Own(c), Own(pShape)};
        CEditContext ctx = Context(pShape);
        ASSERT_TRUE(CanCompose(ctx));
        CEditFeedback f;
        ASSERT_TRUE(ComposeCommand(ctx, f));
        ++nSteps;

        const std::vector<COlvoObject*> expected =
            bShapeFirst ? std::vector<COlvoObject*>{pShape, a, b, c} : std::vector<COlvoObject*>{a, b, c, pShape};
        EXPECT_EQ(Chain(expected[0]), expected);
        // The head has no head of its own and answers null, while the members answer the head.
        // Code that looks for the head of an arbitrary element has to handle both answers.
        EXPECT_EQ(expected[0]->GetCombineHead(true), nullptr);
        for (size_t i = 1; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i]->GetCombineHead(true), expected[0]) << i;
            // The members lose their selection and the head alone stands for the combination, so
            // the refreshed context counts one selected element and not four.
            EXPECT_FALSE(expected[i]->IsSelected()) << i;
        }
        EXPECT_TRUE(expected[0]->IsSelected());
        EXPECT_EQ(ctx.sel.nSelectCount, 1);
        EXPECT_EQ(f.GetCurrent(), expected[0]);
        EXPECT_TRUE(f.HasChanged());
        EXPECT_EQ((std::vector<CRect>{Own(a), Own(b), Own(c), Own(pShape)}), before);
        EXPECT_EQ(UndoSteps(), nSteps);
    }
}

// The head keeps its place in the island while the element joined to it leaves the island and has
// no parent from then on. Its rectangle must stay the same although it no longer hangs on a
// parent.
TEST_F(FormatCommands, ComposeTakesMembersOutOfTheirIslandWhereTheyStand)
{
    COlvoObject* pHead = AddIsland(CRect(0, 0, 60, 30), {CRect(10, 50, 60, 80)});
    COlvoObject* first = Add(ElementKind::Rectangle, CRect(0, 0, 40, 40));
    COlvoObject* second = Add(ElementKind::Ellipse, CRect(0, 0, 40, 40));
    pHead->AppendChild(first, false);
    pHead->AppendChild(second, false);
    ASSERT_EQ(second->GetParent(), pHead);
    // Rotation is switched on beforehand so that the last check can show that composing ends it
    // for the head.
    first->SetRotateMode(true);
    Select({first, second});
    // Taken after the element was put into the island, because that is the position it has to keep
    // when it leaves.
    const CRect rcSecond = Own(second);
    CEditContext ctx = Context(second);
    ASSERT_TRUE(CanCompose(ctx));
    CEditFeedback f;
    ASSERT_TRUE(ComposeCommand(ctx, f));
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(first->GetParent(), pHead);
    EXPECT_EQ(second->GetCombineHead(true), first);
    EXPECT_EQ(Own(second), rcSecond);
    EXPECT_FALSE(first->IsRotateMode(true));
}

TEST_F(FormatCommands, ComposeAndUncomposeRules)
{
    COlvoObject* a = Add(ElementKind::Rectangle, CRect(0, 0, 40, 40));
    COlvoObject* b = Add(ElementKind::Ellipse, CRect(50, 0, 90, 40));
    COlvoObject* pGrid = Add(ElementKind::Grid, CRect(200, 0, 290, 60));
    COlvoObject* pLine = Add(ElementKind::Line, CRect(0, 100, 100, 100));
    // The line hangs on a but is later selected together with b. The refusal therefore depends on
    // the line's attached end and not on whether the element at that end is selected too.
    pLine->SetLinkFrom(a, 0);
    struct Case
    {
        const char* what;
        std::vector<COlvoObject*> selected;
        bool bCompose;
    } cases[] = {
        {"nothing", {}, false},
        {"one element", {a}, false},
        {"two shapes", {a, b}, true},
        {"with a nine-cell frame", {a, pGrid}, false},
        {"with a line attached at an end", {b, pLine}, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        Page().DeselectAll();
        for (COlvoObject* p : k.selected)
            p->SetSelect(true);
        CEditContext ctx = Context();
        EXPECT_EQ(CanCompose(ctx), k.bCompose);
        CEditFeedback f;
        // The command is run for the refused cases only. The allowed pair is just asked about, so
        // a and b are still separate when they are linked by hand further down and the undo list
        // is still empty.
        if (!k.bCompose)
        {
            EXPECT_FALSE(ComposeCommand(ctx, f));
            EXPECT_EQ(UndoSteps(), 0);
        }
    }
    // Uncompose: one element of a combination, not a member picked alone.
    Page().DeselectAll();
    Combine({a, b});
    a->SetSelect(true);
    EXPECT_TRUE(CanUncompose(Context()));
    Page().DeselectAll();
    b->SetSelect(true);
    // This mark picks the member alone instead of its whole combination. The same selection
    // without the mark would stand for the combination, as the check on the head just before
    // shows.
    b->SetSingleSelect(1);
    EXPECT_FALSE(CanUncompose(Context()));
    CEditContext ctx = Context();
    CEditFeedback f;
    EXPECT_FALSE(UncomposeCommand(ctx, f));
    EXPECT_EQ(UndoSteps(), 0);
}

// The head lies in an island and the other two lie free on the page. After the command all three
// have the head's parent, even those that had none, and all of them are selected, in a single undo
// step.
TEST_F(FormatCommands, UncomposeSelectsEveryMemberAndPutsThemInTheHeadsIsland)
{
    COlvoObject* pIsland = AddIsland(CRect(0, 0, 60, 30), {CRect(10, 50, 60, 80)});
    COlvoObject* a = pIsland->GetChild();
    COlvoObject* b = Add(ElementKind::Rectangle, CRect(200, 200, 240, 240));
    COlvoObject* c = Add(ElementKind::Ellipse, CRect(250, 200, 290, 240));
    Combine({a, b, c});
    a->SetSelect(true);
    CEditContext ctx = Context(a);
    CEditFeedback f;
    ASSERT_TRUE(UncomposeCommand(ctx, f));
    for (COlvoObject* p : {a, b, c})
    {
        EXPECT_FALSE(p->IsCombined());
        EXPECT_TRUE(p->IsSelected());
        EXPECT_EQ(p->GetParent(), pIsland);
    }
    EXPECT_EQ(ctx.sel.nSelectCount, 3);
    EXPECT_EQ(UndoSteps(), 1);
}

// ---- what formatting reaches

TEST_F(FormatCommands, BoldOnTwoSelectedCellsChangesOnlyThem)
{
    COlvoObject* pTable = Table(3, 2);
    ASSERT_NE(pTable->GetCellAt(5), nullptr);
    pTable->SetSelect(true);
    pTable->SelectCell(1, true);
    pTable->SelectCell(5, true);
    const DWORD tableEffect = pTable->GetStyle()->Effect;
    // The alignment asked for later is this value plus one, so it differs from what cell 0 has now
    // and a cell left alone can be told from one that was changed.
    const LONG nVert = pTable->GetCellAt(0)->GetStyle()->AlignVert;
    CEditContext ctx = Context(pTable);
    CEditFeedback f;
    ASSERT_TRUE(ToggleFontEffectCommand(ctx, f, FormatCommand::Bold));
    for (int i = 0; i < 6; ++i)
    {
        const StyleData& s = *pTable->GetCellAt(i)->GetStyle();
        const bool bSelected = i == 1 || i == 5;
        // Bit 1 of Effect is bold. The modified flag is checked along with it, since it must be
        // set on the two changed cells and stay clear on the four others.
        EXPECT_EQ((s.Effect & 1) != 0, bSelected) << i;
        EXPECT_EQ((s.Modified & StyleData::ModifiedFont) != 0, bSelected) << i;
    }
    // With cells selected, the formatting goes to them and the table's own style stays as it was.
    EXPECT_EQ(pTable->GetStyle()->Effect, tableEffect);
    EXPECT_EQ(UndoSteps(), 1);
    // The alignment reaches the same two cells.
    ASSERT_TRUE(SetAlignHorzOfTargets(ctx, f, 2));
    ASSERT_TRUE(SetAlignVertOfTargets(ctx, f, nVert + 1));
    for (int i = 0; i < 6; ++i)
    {
        const bool bSelected = i == 1 || i == 5;
        EXPECT_EQ(pTable->GetCellAt(i)->GetStyle()->AlignHorz == 2, bSelected) << i;
        EXPECT_EQ(pTable->GetCellAt(i)->GetStyle()->AlignVert == nVert + 1, bSelected) << i;
    }
}

// The selection with every member of its combinations, a member picked on
// its own alone, a nine-cell frame by its cells; each once.
TEST_F(FormatCommands, TargetsAreTheSelectionWithCombinationsAndFrameCells)
{
    COlvoObject* a = Add(ElementKind::TextBox, CRect(0, 0, 60, 20));
    COlvoObject* b = Add(ElementKind::TextBox, CRect(0, 30, 60, 50));
    COlvoObject* c = Add(ElementKind::TextBox, CRect(0, 60, 60, 80));
    COlvoObject* d = Add(ElementKind::TextBox, CRect(0, 90, 60, 110));
    COlvoObject* e = Add(ElementKind::TextBox, CRect(100, 0, 160, 20));
    COlvoObject* pGrid = Add(ElementKind::Grid, CRect(300, 0, 390, 60));
    // Cells are created only when the frame has none yet, so the test holds whether or not adding
    // a frame already makes them.
    if (pGrid->GetGridCells() == nullptr)
        pGrid->CreateCells();
    ASSERT_NE(pGrid->GetGridCell(0), nullptr);
    Combine({a, b, c});
    Combine({d, e});
    // Selecting clears the mark, so it comes after.
    Select({a, e, pGrid});
    e->SetSingleSelect(1);
    CEditContext ctx = Context();
    const CFormatTargets t = GetFormatTargets(ctx);
    // An owner would mean that the targets are selected cells of a table. None are selected here,
    // so the targets are whole elements plus the cells of the frame.
    EXPECT_EQ(t.pCellOwner, nullptr);
    // The head a brings b and c with it. The marked e comes alone, so d, the head of its
    // combination, is missing from the list and must keep its text colour below.
    std::vector<COlvoObject*> expected{a, b, c, e};
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        if (pGrid->GetGridCell(i) != nullptr)
            expected.push_back(pGrid->GetGridCell(i));
    }
    EXPECT_EQ(t.elements, expected);

    CEditFeedback f;
    ASSERT_TRUE(SetTextColorCommand(ctx, f, RGB(200, 0, 0)));
    for (COlvoObject* p : expected)
    {
        EXPECT_EQ(p->GetStyle()->TextColor, RGB(200, 0, 0));
        EXPECT_NE(p->GetStyle()->Modified & StyleData::ModifiedFont, 0u);
    }
    EXPECT_NE(d->GetStyle()->TextColor, RGB(200, 0, 0));
    // Members reached twice would toggle back: each is reached once.
    b->SetSelect(true);
    // Now b is reachable in two ways: through the selected head a and as a member picked alone. If
    // it were listed twice, italic would be switched on and off again and the check of bit 2 would
    // fail.
    b->SetSingleSelect(1);
    // The context holds what it read from the selection earlier. After selecting or deselecting by
    // hand it has to be refreshed before the next command uses it.
    ctx.Refresh();
    ASSERT_TRUE(ToggleFontEffectCommand(ctx, f, FormatCommand::Italic));
    ASSERT_TRUE(ToggleFontEffectCommand(ctx, f, FormatCommand::Underline));
    for (COlvoObject* p : {a, b, c, e})
    {
        EXPECT_EQ(p->GetStyle()->Effect & 2, 2u);
        EXPECT_EQ(p->GetStyle()->Underline, 1);
    }
    ASSERT_TRUE(ToggleFontEffectCommand(ctx, f, FormatCommand::Underline));
    EXPECT_EQ(a->GetStyle()->Underline, 0);
    // Four steps: text colour, italic, underline on and underline off. Each command makes one step
    // however many elements it reaches.
    EXPECT_EQ(UndoSteps(), 4);
    // Nothing selected: nothing to change and no step.
    Page().DeselectAll();
    ctx.Refresh();
    EXPECT_FALSE(ToggleFontEffectCommand(ctx, f, FormatCommand::Bold));
    EXPECT_FALSE(SetAlignHorzOfTargets(ctx, f, 1));
    EXPECT_EQ(UndoSteps(), 4);
}

// The four command numbers follow each other and give their distance from the first, so 32993
// gives 32993 - 32991 = 2. A number just below the range gives -1, which callers can tell from the
// valid value 0.
TEST_F(FormatCommands, HorizontalAlignmentValues)
{
    EXPECT_EQ(HorzAlignOf(32991), 0);
    EXPECT_EQ(HorzAlignOf(32992), 1);
    EXPECT_EQ(HorzAlignOf(32993), 2);
    EXPECT_EQ(HorzAlignOf(32994), 3);
    EXPECT_EQ(HorzAlignOf(32990), -1);
}

// ---- colours and pattern

TEST_F(FormatCommands, LineColourByKind)
{
    const COLORREF red = RGB(255, 0, 0);
    struct Case
    {
        const char* what;
        int nKind;
        bool bGradation;
        COLORREF color;
        LONG nShape; // -2: as it was
        // Zero stands for an unchanged foreground, checked against the colour set before the
        // command. As black is also zero, it cannot be used as an expected colour in this table.
        COLORREF foreground;
        // The second fill colour follows the line colour on a plain rectangle. With a gradation
        // that slot holds one of its colours, so a new line colour must leave it alone.
        bool bSubColorTakesIt;
    } cases[] = {
        {"text frame, none: the frame goes", ElementKind::TextBox, false, CLR_NONE, StyleData::ShapeNone, 0, false},
        {"text frame, red", ElementKind::TextBox, false, red, StyleData::ShapeRectangle, red, false},
        {"rich-text frame, none", ElementKind::RichTextBox, false, CLR_NONE, StyleData::ShapeNone, 0, false},
        {"rectangle, none: none as its line colour", ElementKind::Rectangle, false, CLR_NONE, -2, CLR_NONE, true},
        {"rectangle, red", ElementKind::Rectangle, false, red, -2, red, true},
        {"rectangle with a gradation keeps it", ElementKind::Rectangle, true, red, -2, red, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        COlvoObject* p = Add(k.nKind, CRect(0, 0, 80, 40));
        // An unusual colour is set first, so that a foreground the command left alone can be told
        // from one it reset to a default.
        p->SetForeground(RGB(1, 2, 3));
        if (k.bGradation)
        {
            p->SetColorCount(2);
            p->SetFillColor(1, RGB(9, 9, 9));
        }
        // Read after the gradation has been set and before the command, so these are the values an
        // unchanged element has to show.
        const LONG nShape = p->GetStyle()->Shape;
        const COLORREF sub = p->GetFillColor(1);
        Page().DeselectAll();
        p->SetSelect(true);
        CEditContext ctx = Context();
        CEditFeedback f;
        ASSERT_TRUE(SetLineColorCommand(ctx, f, k.color, false));
        EXPECT_EQ(p->GetStyle()->Shape, k.nShape == -2 ? nShape : k.nShape);
        EXPECT_EQ(p->GetStyle()->Foreground, k.foreground == 0 ? RGB(1, 2, 3) : k.foreground);
        EXPECT_EQ(p->GetFillColor(1), k.bSubColorTakesIt ? k.color : sub);
        EXPECT_NE(p->GetStyle()->Modified & StyleData::ModifiedFrame, 0u);
    }
    // Not while an element is edited in place.
    EXPECT_FALSE(CanSetLineColor(Context(), true));
}

TEST_F(FormatCommands, FillColourAndPattern)
{
    COlvoObject* pRect = Add(ElementKind::Rectangle, CRect(0, 0, 40, 40));
    COlvoObject* pLine = Add(ElementKind::Line, CRect(0, 100, 100, 100));
    COlvoObject* pTable = Table(2, 2);
    pRect->SetBackgroundNone();
    // A pattern on an element without fill gives it a white background; the
    // solid pattern leaves it without.
    pRect->SetSelect(true);
    CEditContext ctx = Context();
    CEditFeedback f;
    ASSERT_TRUE(SetFillPatternCommand(ctx, f, 1, false));
    EXPECT_EQ(pRect->GetFigureBrush(), 1);
    // Pattern 1 is the solid one. It is stored like any other pattern, but the background stays
    // CLR_NONE, whereas pattern 5 below turns it white.
    EXPECT_EQ(pRect->GetStyle()->Background, CLR_NONE);
    ASSERT_TRUE(SetFillPatternCommand(ctx, f, 5, false));
    EXPECT_EQ(pRect->GetFigureBrush(), 5);
    EXPECT_EQ(pRect->GetStyle()->Background, RGB(255, 255, 255));
    // A card keeps its title style where a figure keeps its pattern.
    COlvoObject* pCard = Add(ElementKind::Card, CRect(200, 0, 250, 30));
    // A copy of the whole title style is compared byte by byte after the refused command, so a
    // pattern number written into the card by mistake would be found in whichever field it landed.
    const StyleData title = *pCard->GetTitleStyle();
    Page().DeselectAll();
    pCard->SetSelect(true);
    ctx.Refresh();
    EXPECT_FALSE(SetFillPatternCommand(ctx, f, 7, false));
    EXPECT_EQ(std::memcmp(pCard->GetTitleStyle(), &title, sizeof title), 0);
    // Rules: no stroke, bracket or frame; no in-place edit.
    struct Rule
    {
        const char* what;
        std::vector<COlvoObject*> selected;
        bool bEditing, bFill, bPattern;
    } rules[] = {
        {"nothing", {}, false, false, false},
        {"a rectangle", {pRect}, false, true, true},
        {"a rectangle while editing", {pRect}, true, false, false},
        {"with a line", {pRect, pLine}, false, false, false},
        {"a table", {pTable}, false, true, false},
    };
    for (const Rule& r : rules)
    {
        SCOPED_TRACE(r.what);
        Page().DeselectAll();
        for (COlvoObject* p : r.selected)
            p->SetSelect(true);
        // The two rules differ for the table, which takes a fill colour but no pattern. One line
        // in the selection is enough to refuse both, even though the rectangle beside it would
        // accept them.
        EXPECT_EQ(CanSetFillColor(Context(), r.bEditing), r.bFill);
        EXPECT_EQ(CanSetFillPattern(Context(), r.bEditing), r.bPattern);
    }
    // A table without selected cells gives the colour to all of them.
    Page().DeselectAll();
    pTable->SetSelect(true);
    ctx.Refresh();
    ASSERT_TRUE(SetFillColorCommand(ctx, f, RGB(0, 0, 200), false));
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(pTable->GetCellAt(i), nullptr);
        EXPECT_EQ(pTable->GetCellAt(i)->GetStyle()->Background, RGB(0, 0, 200)) << i;
    }
}

// ---- styles

TEST_F(FormatCommands, StyleDialogAnswers)
{
    COlvoObject* a = Add(ElementKind::TextBox, CRect(0, 0, 60, 20));
    COlvoObject* b = Add(ElementKind::TextBox, CRect(0, 30, 60, 50));
    CStyleTable& table = Doc().GetStyleTable();
    // The test uses the style at index 1, so the table must hold at least two. ASSERT stops here
    // rather than reading past the end.
    ASSERT_GT(table.GetCount(), 1);
    const StyleEntry* pStyle = table.GetAt(1);
    const CString strName(pStyle->Name);
    Select({a, b});
    EXPECT_EQ(GetCommonStyleName(Context()), Name(a));
    // Two elements with the same name have that name in common. As soon as one differs the answer
    // is an empty string and not the name of the first.
    b->GetStyle()->SetName("other");
    EXPECT_EQ(GetCommonStyleName(Context()), CString());

    CEditContext ctx = Context();
    CEditFeedback f;
    EXPECT_FALSE(ApplyStyleDialogResult(ctx, f, IDCANCEL, strName));
    EXPECT_FALSE(ApplyStyleDialogResult(ctx, f, FormatCommand::StyleApply, "no such style"));
    EXPECT_EQ(UndoSteps(), 0);
    // Flips the lowest two bits, so the element differs from the style whatever the style holds: 0
    // becomes 3 and 1 becomes 2. Without this, applying the style might change nothing and the
    // check would prove nothing.
    a->GetStyle()->Effect = pStyle->Effect ^ 0x3;
    ASSERT_TRUE(ApplyStyleDialogResult(ctx, f, FormatCommand::StyleApply, strName));
    EXPECT_EQ(a->GetStyle()->Effect, pStyle->Effect);
    EXPECT_EQ(a->GetDocumentStyle()->Effect, pStyle->Effect);
    EXPECT_EQ(Name(a), strName);
    EXPECT_EQ(Name(b), strName);
    EXPECT_EQ(UndoSteps(), 1);
    // OK keeps what was applied: the element now carries the style's name.
    ASSERT_TRUE(ApplyStyleDialogResult(ctx, f, IDOK, nullptr));
    EXPECT_EQ(a->GetStyle()->Effect, pStyle->Effect);
    EXPECT_EQ(UndoSteps(), 2);
}

// ---- the arrow-diagram calculation's rule

TEST_F(FormatCommands, CalculateRule)
{
    COlvoObject* pCard = Add(ElementKind::Card, CRect(0, 0, 50, 30));
    COlvoObject* pTable = Table(2, 2);
    EXPECT_TRUE(CanCalculate(Context()));
    pCard->SetSelect(true);
    EXPECT_FALSE(CanCalculate(Context()));
    pTable->SetSelect(true);
    EXPECT_TRUE(CanCalculate(Context()));
    pCard->SetSelect(false);
    EXPECT_FALSE(CanCalculate(Context(pTable)));
    pTable->SelectCell(0, true);
    EXPECT_TRUE(CanCalculate(Context(pTable)));
}

// ---- pictures

TEST_F(FormatCommands, PictureFileFailuresChangeNothing)
{
    COlvoObject* pCard = Add(ElementKind::Card, CRect(0, 0, 50, 30));
    pCard->SetSelect(true);
    // This call also creates the temporary folder, and the cases below use its name for the
    // missing file and for the folder given as a file. It has to come before them.
    const std::string empty = TempFile("empty.bmp", {});
    // 8 x 8 pixels make 24 bytes a row and 54 + 192 = 246 bytes in all, more than the limit of 100
    // in its case. The limit is part of the request, so no huge file is needed.
    const std::string big = TempFile("big.bmp", Bmp(8, 8));
    struct Case
    {
        const char* what;
        std::string path;
        ULONGLONG nMax;
        UINT nMessage;
    } cases[] = {
        {"missing", m_tempDir + "/none.bmp", ShapeEditCommand::MaxPictureBytes, 40148},
        {"a folder", m_tempDir, ShapeEditCommand::MaxPictureBytes, 40148},
        {"empty", empty, ShapeEditCommand::MaxPictureBytes, 40149},
        {"more than a data block holds", big, 100, 40150},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        CEditContext ctx = Context();
        CEditFeedback f;
        PictureFileRequest request;
        request.strPath = k.path.c_str();
        request.nMaxBytes = k.nMax;
        // The result is the number of the message to show, and 0 means there is none. A missing
        // file and a folder give the same one, while an empty and an oversized file have their
        // own.
        EXPECT_EQ(InsertPictureFileCommand(ctx, f, request), k.nMessage);
        EXPECT_FALSE(f.HasChanged());
        // A successful insertion selects the new frame instead. The card still being selected
        // shows that the failure came before the selection was touched.
        EXPECT_TRUE(pCard->IsSelected());
        EXPECT_EQ(Page().GetObjectCount(), 1);
        EXPECT_EQ(UndoSteps(), 0);
    }
}

TEST_F(FormatCommands, PictureFileMakesAFrameOfItsSizeInTheVisibleArea)
{
    const std::string path = TempFile("p.bmp", Bmp(30, 20));
    COlvoObject* pCard = Add(ElementKind::Card, CRect(0, 0, 50, 30));
    pCard->SetSelect(true);
    for (const bool bLink : {false, true})
    {
        SCOPED_TRACE(bLink ? "linked" : "embedded");
        CEditContext ctx = Context();
        // The middle of this area is 300, 300. A picture of 30 x 20 centred there reaches from 285
        // to 315 and from 290 to 310, the rectangle expected below in both passes.
        ctx.rcVisible = CRect(100, 200, 500, 400);
        CEditFeedback f;
        PictureFileRequest request;
        request.strPath = path.c_str();
        request.bLink = bLink;
        ASSERT_EQ(InsertPictureFileCommand(ctx, f, request), 0u);
        COlvoObject* pFrame = f.GetCurrent();
        ASSERT_NE(pFrame, nullptr);
        EXPECT_TRUE(pFrame->IsPictureBox(true));
        EXPECT_TRUE(pFrame->IsSelected());
        EXPECT_FALSE(pCard->IsSelected());
        EXPECT_EQ(pFrame->GetRect(100, true, false, false, false), CRect(285, 290, 315, 310));
        if (bLink)
        {
            // A linked frame keeps the path as its text and no picture data. An embedded one holds
            // the whole file, headers included, so its data size equals the file's 1894 bytes.
            EXPECT_STREQ(pFrame->GetText(), path.c_str());
            EXPECT_EQ(pFrame->m_ObjectData.InherentDataSize, 0u);
        }
        else
        {
            EXPECT_EQ(pFrame->m_ObjectData.InherentDataSize, Bmp(30, 20).size());
            EXPECT_EQ(pFrame->GetPictureSize(), CSize(30, 20));
        }
    }
    EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(FormatCommands, PictureFileIntoTheSelectedFrameAsksFirst)
{
    const std::string path = TempFile("q.bmp", Bmp(10, 12));
    COlvoObject* pFrame = Add(ElementKind::PictureBox, CRect(0, 0, 80, 50));
    const std::vector<BYTE> old = Bmp(4, 4);
    // The call takes a non-const pointer, hence the cast. The frame needs a picture before the
    // command runs, as it is the replacing of a picture that brings up the question.
    pFrame->SetPictureData(const_cast<BYTE*>(old.data()), static_cast<DWORD>(old.size()), true);
    pFrame->SetSelect(true);
    int nAsked = 0;
    for (const bool bYes : {false, true})
    {
        CEditContext ctx = Context(pFrame);
        CEditFeedback f;
        PictureFileRequest request;
        request.strPath = path.c_str();
        request.bFromContextMenu = true;
        // The question is passed in as a function, so the test can answer without a window and
        // count how often it was asked. It must be asked once in each pass.
        request.confirmReplace = [&] {
            ++nAsked;
            return bYes;
        };
        // Declining is not a failure and returns 0 just like success. Only the picture size and
        // the undo count tell the two apart: 4 x 4 and no step after a no, 10 x 12 and one step
        // after a yes.
        EXPECT_EQ(InsertPictureFileCommand(ctx, f, request), 0u);
        EXPECT_EQ(pFrame->GetPictureSize(), bYes ? CSize(10, 12) : CSize(4, 4));
        EXPECT_EQ(UndoSteps(), bYes ? 1 : 0);
    }
    EXPECT_EQ(nAsked, 2);
    // A frame of its own size keeps it, and the page gained no frame.
    EXPECT_EQ(pFrame->GetRect(100, true, false, false, false), CRect(0, 0, 80, 50));
    EXPECT_EQ(Page().GetObjectCount(), 1);
}

TEST_F(FormatCommands, ClipboardPictureBytesOnlyIntoAPictureFrame)
{
    COlvoObject* pFrame = Add(ElementKind::PictureBox, CRect(0, 0, 80, 50));
    const std::vector<BYTE> png = Bmp(4, 4);
    pFrame->SetPictureData(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size()), true);
    // The type is set to PNG by hand although the bytes are a bitmap. That makes the change to BMP
    // visible once new bytes have been put in.
    pFrame->m_ObjectData.Property.PictureBox.Type = PictureBoxProperty::ImagePng;
    pFrame->SetSelect(true);
    CEditContext ctx = Context(pFrame);
    CEditFeedback f;
    // The clipboard lost its picture meanwhile: the frame keeps its own.
    EXPECT_FALSE(SetPictureFromBytes(ctx, f, {}));
    EXPECT_EQ(pFrame->m_ObjectData.InherentDataSize, png.size());
    EXPECT_EQ(UndoSteps(), 0);
    // A packed DIB: the type follows the bytes.
    const std::vector<BYTE> dib = Bmp(6, 3, false);
    // These bytes start with the 40-byte info header and have no file header. The command must
    // recognise that form, set the matching type and read the size of 6 x 3 from it.
    ASSERT_TRUE(SetPictureFromBytes(ctx, f, dib));
    EXPECT_EQ(pFrame->m_ObjectData.Property.PictureBox.Type, PictureBoxProperty::ImageBmp);
    EXPECT_EQ(pFrame->GetPictureSize(), CSize(6, 3));
    EXPECT_EQ(UndoSteps(), 1);
    // Into a card's data block it never goes.
    COlvoObject* pCard = Add(ElementKind::Card, CRect(200, 0, 250, 30));
    Page().DeselectAll();
    pCard->SetSelect(true);
    CEditContext cardCtx = Context(pCard);
    EXPECT_FALSE(SetPictureFromBytes(cardCtx, f, dib));
    EXPECT_EQ(UndoSteps(), 1);
}

// ---- point editing, rotation, polygons

TEST_F(FormatCommands, PointEditAndRotationTurnOnUnlessAllAreOn)
{
    COlvoObject* a = Shape(ElementKind::Polygon, {{0, 0}, {40, 0}, {40, 40}});
    COlvoObject* b = Shape(ElementKind::Polyline, {{100, 0}, {140, 0}, {140, 40}});
    // One of the two shapes starts in point editing, so the state is mixed. A mixed state counts
    // as unchecked and the first toggle turns it on for both. Only when all are on does the next
    // toggle turn it off.
    a->SetPointEditMode(true);
    Select({a, b});
    CEditContext ctx = Context();
    CEditFeedback f;
    ASSERT_TRUE(CanTogglePointEdit(ctx));
    EXPECT_FALSE(IsPointEditChecked(ctx));
    ASSERT_TRUE(TogglePointEditCommand(ctx, f));
    EXPECT_TRUE(a->IsPointEditMode() && b->IsPointEditMode());
    EXPECT_TRUE(IsPointEditChecked(ctx));
    ASSERT_TRUE(TogglePointEditCommand(ctx, f));
    EXPECT_FALSE(a->IsPointEditMode() || b->IsPointEditMode());

    ASSERT_TRUE(CanToggleRotation(ctx));
    ASSERT_TRUE(ToggleRotationCommand(ctx, f));
    EXPECT_TRUE(a->IsRotateMode() && b->IsRotateMode());
    EXPECT_EQ(UndoSteps(), 3);
    // A text frame has no points to edit and cannot turn.
    COlvoObject* pText = Add(ElementKind::TextBox, CRect(0, 200, 60, 220));
    // The two shapes stay selected. Adding a single element that supports neither mode is enough
    // to refuse both commands for the whole selection.
    pText->SetSelect(true);
    ctx.Refresh();
    EXPECT_FALSE(CanTogglePointEdit(ctx));
    EXPECT_FALSE(CanToggleRotation(ctx));
    EXPECT_FALSE(TogglePointEditCommand(ctx, f));
    EXPECT_EQ(UndoSteps(), 3);
}

// Each selected element has to be convertible: the rectangle is accepted alone and refused as soon
// as a text frame or a line is selected with it.
TEST_F(FormatCommands, PolygonConversionRules)
{
    COlvoObject* pRect = Add(ElementKind::Rectangle, CRect(0, 0, 40, 30));
    COlvoObject* pText = Add(ElementKind::TextBox, CRect(100, 0, 160, 20));
    COlvoObject* pLine = Add(ElementKind::Line, CRect(0, 100, 100, 100));
    struct Case
    {
        const char* what;
        std::vector<COlvoObject*> selected;
        bool bCan;
    } cases[] = {
        {"nothing", {}, false},
        {"a rectangle", {pRect}, true},
        {"a text frame", {pRect, pText}, false},
        {"a stroke", {pRect, pLine}, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        Page().DeselectAll();
        for (COlvoObject* p : k.selected)
            p->SetSelect(true);
        EXPECT_EQ(CanMakePolygon(Context()), k.bCan);
    }
    Page().DeselectAll();
    pRect->SetSelect(true);
    CEditContext ctx = Context();
    CEditFeedback f;
    ASSERT_TRUE(MakePolygonCommand(ctx, f));
    // The conversion happens in place. The same object changes its type, so pointers to it stay
    // usable, and it now carries at least the four corners as points.
    EXPECT_EQ(pRect->GetType(), ElementKind::Polygon);
    EXPECT_GE(pRect->GetPointCount(), 4);
}

// ---- anchor points

// Handles count from 8 on a polygon: handle 10 is its third point.
TEST_F(FormatCommands, CuttingAPolygonOfFivePointsAtTheThirdGivesSix)
{
    COlvoObject* p = Shape(ElementKind::Polygon, {{0, 0}, {100, 0}, {120, 60}, {50, 100}, {-20, 60}});
    // The gradation is there so that its loss can be seen: the cut leaves an open polyline, which
    // keeps neither the second colour nor the gradation effect.
    p->SetColorCount(2);
    p->SetGradationEffect(3);
    p->SetSelect(true);
    CEditContext ctx = Context(p);
    CEditFeedback f;
    ASSERT_TRUE(CutAtAnchorCommand(ctx, f, 10, 100));
    EXPECT_EQ(p->GetType(), ElementKind::Polyline);
    // Handle 10 is index 10 - 8 = 2, the point 120, 60. The line starts there, runs once round
    // through the other four and ends with an extra point 8 units short of the start in both
    // directions, at 112, 52, so the two ends do not cover each other.
    EXPECT_EQ(Points(p), (std::vector<CPoint>{{120, 60}, {50, 100}, {-20, 60}, {0, 0}, {100, 0}, {112, 52}}));
    EXPECT_FALSE(p->HasSubColors());
    EXPECT_EQ(p->GetGradationEffect(), 0);
    EXPECT_EQ(UndoSteps(), 1);
    // Closing it again makes a polygon under "形状変更".
    ASSERT_TRUE(ClosePolylineCommand(ctx, f));
    EXPECT_EQ(p->GetType(), ElementKind::Polygon);
    EXPECT_EQ(Points(p).size(), 6u);
    EXPECT_EQ(UndoSteps(), 2);
    // At 200 % the open end stands 4 units apart.
    ASSERT_TRUE(CutAtAnchorCommand(ctx, f, 8, 200));
    // The closed polygon kept the order of the polyline, so handle 8 is now 120, 60. At 200 % the
    // same 8 units on screen are 4 on the page, which puts the end at 116, 56.
    EXPECT_EQ(Points(p).back(), CPoint(116, 56));
}

// The new point goes on the edge after the clicked one, and from a polygon's last point that edge
// leads back to the first. A polyline's last point has no edge after it, so there the edge before
// it is used.
TEST_F(FormatCommands, InsertingAnAnchorHalfWayBeforeTheClickedPoint)
{
    struct Case
    {
        const char* what;
        int nKind;
        int nHandle;
        std::vector<CPoint> expected;
    } cases[] = {
        {"polygon, second point: after it", ElementKind::Polygon, 9, {{0, 0}, {100, 0}, {100, 31}, {100, 61}, {0, 61}}},
        {"polygon, last point: towards the first",
         ElementKind::Polygon,
         11,
         {{0, 0}, {100, 0}, {100, 61}, {0, 61}, {0, 30}}},
        {"polyline, last point: before it",
         ElementKind::Polyline,
         11,
         {{0, 0}, {100, 0}, {100, 61}, {50, 61}, {0, 61}}},
        {"polygon, first point", ElementKind::Polygon, 8, {{0, 0}, {50, 0}, {100, 0}, {100, 61}, {0, 61}}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        Page().DeselectAll();
        // The odd height of 61 pins down the rounding. Half of it is 30 whole units, counted from
        // the far end of the edge: 61 - 30 = 31 going down the right side and 0 + 30 = 30 going
        // back up the left.
        COlvoObject* p = Shape(k.nKind, {{0, 0}, {100, 0}, {100, 61}, {0, 61}});
        p->SetSelect(true);
        CEditContext ctx = Context(p);
        CEditFeedback f;
        ASSERT_TRUE(InsertAnchorCommand(ctx, f, k.nHandle));
        EXPECT_EQ(Points(p), k.expected);
    }
}

TEST_F(FormatCommands, AStaleHandleChangesNothing)
{
    COlvoObject* p = Shape(ElementKind::Polygon, {{0, 0}, {100, 0}, {100, 60}, {50, 90}, {0, 60}});
    p->SetSelect(true);
    const std::vector<CPoint> before = Points(p);
    // Five points have the handles 8 to 12, so 7 and 13 are the nearest numbers outside. With five
    // points a deletion would be allowed by count, which leaves the handle as the reason for the
    // refusal.
    for (const int nHandle : {-1, 3, 7, 13, 40})
    {
        SCOPED_TRACE(nHandle);
        CEditContext ctx = Context(p);
        CEditFeedback f;
        EXPECT_FALSE(InsertAnchorCommand(ctx, f, nHandle));
        EXPECT_FALSE(DeleteAnchorCommand(ctx, f, nHandle));
        EXPECT_FALSE(CutAtAnchorCommand(ctx, f, nHandle, 100));
        EXPECT_FALSE(f.HasChanged());
    }
    EXPECT_EQ(Points(p), before);
    EXPECT_EQ(p->GetType(), ElementKind::Polygon);
    EXPECT_EQ(UndoSteps(), 0);
}

// A polyline must keep three points and a polygon four, so deleting needs one more than that
// beforehand. The query and the command have to agree in each case.
TEST_F(FormatCommands, DeletingAnAnchorKeepsEnoughPoints)
{
    struct Case
    {
        const char* what;
        int nKind;
        int nPoints;
        bool bCan;
    } cases[] = {
        {"polyline of 3", ElementKind::Polyline, 3, false},
        {"polyline of 4", ElementKind::Polyline, 4, true},
        {"polygon of 4", ElementKind::Polygon, 4, false},
        {"polygon of 5", ElementKind::Polygon, 5, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        Page().DeselectAll();
        COlvoObject* p = Add(k.nKind, CRect(0, 0, 0, 0));
        // The points zigzag through 0, 0, then 10, 20, then 20, 0 and so on, so no two are alike
        // and it can be told which one was deleted.
        for (int i = 0; i < k.nPoints; ++i)
            p->AddPoint(i * 10, (i % 2) * 20, -1);
        p->RecalcRectFromPoints();
        p->SetSelect(true);
        CEditContext ctx = Context(p);
        EXPECT_EQ(CanDeleteAnchor(ctx), k.bCan);
        CEditFeedback f;
        EXPECT_EQ(DeleteAnchorCommand(ctx, f, 9), k.bCan);
        EXPECT_EQ(p->GetPointCount(), k.bCan ? k.nPoints - 1 : k.nPoints);
        if (k.bCan)
        {
            // Handle 9 is the second point, 10, 20. Once it is gone the former third point, 20, 0,
            // has moved up to index 1.
            EXPECT_EQ(Points(p)[1], CPoint(20, 0));
        }
    }
}

} // namespace

} // namespace format_commands_test
