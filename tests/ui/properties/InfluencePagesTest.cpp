// The ripple-symbol, bracket and background pages over elements on a real
// document page: each control and what it writes, the frame group's bit of
// Modified, a mixed pair, Cancel; the ripple page of the style sheet; a
// bracket's roundness kept through a save and reopen; golden samples.
#include "ui/properties/BackgroundConfig.h"
#include "ui/properties/BracketConfig.h"
#include "ui/properties/InfluenceConfig.h"

#include "resources/Program/CellDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ScratchFolder.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"
#include "ui/properties/FigureConfig.h"
#include "ui/properties/LineConfig.h"
#include "ui/properties/StyleProperty.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace influence_pages_test
{

namespace
{

// Each channel has its own value, so a swap of red and blue would show, and the colour differs
// from every colour the elements start with below.
constexpr COLORREF kPicked = RGB(0x20, 0x40, 0x60);
// The bit that the tests expect a page to set when a control of the frame group was used.
constexpr DWORD kFrame = StyleData::ModifiedFrame;
// A bystander: no control here concerns it, so rows start with it set to prove that a page changes
// its own bit and leaves the rest of Modified alone.
constexpr DWORD kGrid = StyleData::ModifiedGrid;

// Steps a track bar by keys.
void Slide(CWnd& page, int nID, int nSteps)
{
    QWidget* w = ItemWidget(page, nID);
    // A failed ASSERT returns from this helper only; the test that called it runs on.
    ASSERT_NE(w, nullptr) << nID;
    w->setFocus();
    // One key is expected to be one unit: a slider at 8 stands at 11 after three keys. The
    // expected values in the rows are worked out this way.
    for (int i = 0; i < nSteps; ++i)
        SendKey(w, Qt::Key_Right);
    PumpPending();
}

// The builders fix every style field that the page under test edits, so expected values can be
// worked out from known starts instead of from whatever Add gives a new element.
class InfluencePagesTest : public CFigurePagesTest
{
protected:
    // A black, one-pixel ripple symbol with spacing 8 and curvature 8.
    COlvoObject* Ripple(DWORD dwModified = 0, const CRect& rc = CRect(100, 100, 300, 180))
    {
        COlvoObject* p = Add(ElementKind::Ripple, rc);
        StyleData& s = *p->GetStyle();
        s.Width = 1;
        s.Foreground = RGB(0, 0, 0);
        // On a ripple symbol Shape carries the spacing and Style the curvature; the spacing and
        // curvature rows count up from these two 8s.
        s.Shape = 8;
        s.Style = 8;
        s.TransparentRate = 0;
        // Assigned, not or-ed in: the symbol starts with exactly the bits the test asked for, so a
        // bit the page adds or clears can be told from one already there.
        s.Modified = dwModified;
        return p;
    }

    // A black, one-pixel brace with roundness nRound.
    COlvoObject* Bracket(int nRound, DWORD dwModified = 0, int nKind = ElementKind::VertBrace)
    {
        COlvoObject* p = Add(nKind, CRect(100, 100, 130, 260));
        StyleData& s = *p->GetStyle();
        s.Width = 1;
        s.Style = 0;
        s.Foreground = RGB(0, 0, 0);
        s.TransparentRate = 0;
        s.Modified = dwModified;
        // The sign carries the unit: 10 means 10 percent, -12 means 12 pixels. The value ends up
        // in Property.Figure.Width, outside the style block.
        p->SetFigureWidth(nRound);
        return p;
    }

    // The background page on a sheet of its own (no sheet adds it).
    INT_PTR RunBackground(const std::function<void(CBackgroundConfig&, CPropertySheet&)>& action)
    {
        // Declared before the sheet, so it is destroyed after it: the sheet holds a pointer to
        // this page for its whole life.
        CBackgroundConfig page(Head());
        COlvoPropertySheet sheet(IDS_FIGURE_PROPERTY);
        sheet.AddPage(&page);
        // Hands back the code the sheet closed with, so a caller can tell OK from Cancel.
        return RunModal(sheet, [&] { action(page, sheet); });
    }
};

} // namespace

// ------------------------------------------------------------------ ripples

TEST_F(InfluencePagesTest, EachRippleControlWritesItsFieldAndOnlyWidthAndColourMarkTheFrame)
{
    // In each row, work drives the open page and expect makes the same change by hand on a copy of
    // the style taken beforehand; the two results must then agree in every byte.
    struct Row
    {
        const char* name;
        DWORD dwModified;
        std::function<void(CInfluenceMarkConfig&)> work;
        std::function<void(StyleData&)> expect;
        // Kept out of expect because the test assigns it to the copy afterwards, replacing the
        // whole word rather than adding a bit.
        DWORD dwExpectedModified;
    } rows[] = {
        {"width", kGrid, [](CInfluenceMarkConfig& p) { ChooseByKeys(p, IDC_RIPPLE_WIDTH, 3); },
         [](StyleData& s) { s.Width = 3; }, kGrid | kFrame},
        {"colour", 0, [](CInfluenceMarkConfig& p) { PickColor(p, IDC_RIPPLE_COLOR, kPicked); },
         [](StyleData& s) { s.Foreground = kPicked; }, kFrame},
        {"spacing alone", kGrid, [](CInfluenceMarkConfig& p) { Slide(p, IDC_RIPPLE_SPACING, 3); },
         [](StyleData& s) { s.Shape = 11; }, kGrid},
        {"curvature alone, frame bit kept", kFrame, [](CInfluenceMarkConfig& p) { Slide(p, IDC_RIPPLE_CURVE, 2); },
         [](StyleData& s) { s.Style = 10; }, kFrame},
        {"transparency alone", 0, [](CInfluenceMarkConfig& p) { Slide(p, IDC_CELL_PAGE_TRANSPARENCY, 4); },
         [](StyleData& s) { s.TransparentRate = 4; }, 0},
        {"a named style clears the bit", kFrame | kGrid,
         [](CInfluenceMarkConfig& p) {
             // All five values differ from the symbol's start (width 1, black, 8, 8, 0), so a
             // field that the page failed to take over would show in the comparison.
             StyleEntry entry;
             entry.Width = 2;
             entry.Foreground = RGB(200, 0, 0);
             entry.Shape = 4;
             entry.Style = 12;
             entry.TransparentRate = 1;
             // Taking a named style counts as having no frame settings of one's own: kFrame |
             // kGrid must come back as kGrid.
             p.ResetToStyle(&entry);
         },
         [](StyleData& s) {
             s.Width = 2;
             s.Foreground = RGB(200, 0, 0);
             s.Shape = 4;
             s.Style = 12;
             s.TransparentRate = 1;
         },
         kGrid},
        {"a named style, then the width", kGrid,
         [](CInfluenceMarkConfig& p) {
             // Foreground and TransparentRate stay at the entry's defaults. The row expects no
             // change but the width, so those defaults have to equal the symbol's black and 0.
             StyleEntry entry;
             entry.Width = 1;
             entry.Shape = 8;
             entry.Style = 8;
             p.ResetToStyle(&entry);
             // The order matters: the reset clears the frame bit, and the width chosen after it
             // must set the bit again, giving kGrid | kFrame.
             ChooseByKeys(p, IDC_RIPPLE_WIDTH, 4);
         },
         [](StyleData& s) { s.Width = 4; }, kGrid | kFrame},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // A fresh page for each row; otherwise the symbols of earlier rows would still be there
        // and the page could open on a mixed selection.
        NewDocument();
        COlvoObject* e = Ripple(r.dwModified);
        // Copied before the page opens, so every byte that the row does not name must come back as
        // it was.
        StyleData expected = *e->GetStyle();
        EXPECT_EQ(RunPage<CInfluenceMarkConfig>([&](CInfluenceMarkConfig& page, CPropertySheet& sheet) {
                      r.work(page);
                      Ok(sheet);
                  }),
                  IDOK);
        r.expect(expected);
        expected.Modified = r.dwExpectedModified;
        // Compares the whole block, which also catches a write to a field the page has no business
        // with.
        EXPECT_EQ(std::memcmp(e->GetStyle(), &expected, sizeof(StyleData)), 0);
        // Repeats one field so that a failure prints its value, which memcmp cannot. The unary
        // plus passes a plain temporary, as EXPECT_EQ takes its arguments by reference.
        EXPECT_EQ(+e->GetStyle()->Modified, r.dwExpectedModified);
    }
}

TEST_F(InfluencePagesTest, CancellingTheRipplePageAfterEveryControlLeavesTheSymbol)
{
    COlvoObject* e = Ripple(kGrid);
    const std::vector<ObjectData> before = Records();
    EXPECT_EQ(RunPage<CInfluenceMarkConfig>([&](CInfluenceMarkConfig& page, CPropertySheet& sheet) {
                  ChooseByKeys(page, IDC_RIPPLE_WIDTH, 4);
                  PickColor(page, IDC_RIPPLE_COLOR, kPicked);
                  Slide(page, IDC_RIPPLE_SPACING, 5);
                  Slide(page, IDC_RIPPLE_CURVE, 5);
                  Slide(page, IDC_CELL_PAGE_TRANSPARENCY, 5);
                  // Clicks the real Cancel button, so the sheet's own way of cancelling is run
                  // after all five controls have pending changes.
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    ExpectRecords(before);
    EXPECT_EQ(+e->GetStyle()->Modified, kGrid);
}

TEST_F(InfluencePagesTest, AMixedRipplePairShowsNothingChosenAndTakesOnlyWhatWasTouched)
{
    COlvoObject* a = Ripple();
    COlvoObject* b = Ripple(0, CRect(100, 300, 300, 380));
    // Width, colour and spacing now differ within the pair, while curvature and transparency stay
    // alike.
    b->GetStyle()->Width = 3;
    b->GetStyle()->Foreground = RGB(0, 0, 200);
    b->GetStyle()->Shape = 2;
    const std::vector<ObjectData> before = Records();
    // Both start at values that the checks below reject, so the test fails if the action never
    // ran.
    int nWidth = 0;
    bool bSwatch = true;
    RunPage<CInfluenceMarkConfig>([&](CInfluenceMarkConfig& page, CPropertySheet& sheet) {
        nWidth = ComboSelection(page, IDC_RIPPLE_WIDTH);
        bSwatch = SwatchShown(page, IDC_RIPPLE_COLOR);
        // OK with nothing touched: the page must not write its empty width or missing swatch over
        // the two symbols.
        Ok(sheet);
    });
    // -1 is a combo box without a selection.
    EXPECT_EQ(nWidth, -1);
    EXPECT_FALSE(bSwatch);
    ExpectRecords(before);

    // A second run over the same pair, which still has its original values, this time touching the
    // colour alone.
    RunPage<CInfluenceMarkConfig>([&](CInfluenceMarkConfig& page, CPropertySheet& sheet) {
        PickColor(page, IDC_RIPPLE_COLOR, kPicked);
        Ok(sheet);
    });
    for (COlvoObject* p : {a, b})
    {
        EXPECT_EQ(+p->GetStyle()->Foreground, kPicked);
        EXPECT_EQ(+p->GetStyle()->Modified, kFrame);
    }
    // The fields that differed must still differ: taking the first symbol's 1 and 8 for both would
    // fail on the second one's 3 and 2.
    EXPECT_EQ(+a->GetStyle()->Width, 1);
    EXPECT_EQ(+b->GetStyle()->Width, 3);
    EXPECT_EQ(+a->GetStyle()->Shape, 8);
    EXPECT_EQ(+b->GetStyle()->Shape, 2);
}

TEST_F(InfluencePagesTest, TheStyleSheetsRipplePageStartsAtItsDefaultsAndWritesTheStyle)
{
    // A new ripple style's values.
    {
        CInfluenceConfigPage page;
        StyleEntry entry;
        // None of the four is a default, so each check below proves that the reset wrote the
        // field.
        entry.Shape = 3;
        entry.Style = 3;
        entry.Width = 4;
        entry.Foreground = RGB(1, 2, 3);
        page.SetStyleBlock(&entry);
        // With no style to copy from, the reset writes the ripple defaults into the attached
        // block, so the block has to be set first.
        page.ResetToStyle(nullptr);
        EXPECT_EQ(entry.Shape, 8);
        EXPECT_EQ(entry.Style, 8);
        EXPECT_EQ(entry.Width, 1);
        EXPECT_EQ(entry.Foreground, RGB(0, 0, 0));
    }
    // A new style is a figure's: the ripple defaults stay out of its block.
    {
        CStyleProperty fresh(nullptr);
        int nShape = -1, nStyle = -1;
        RunModal(fresh, [&] {
            // Read while the sheet is open, since the point is what opening it with all its pages
            // leaves in the entry. Ripple defaults leaking in would show as 8 in both.
            nShape = fresh.m_entry.Shape;
            nStyle = fresh.m_entry.Style;
            fresh.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(nShape, StyleData::ShapeRectangle);
        EXPECT_EQ(nStyle, 0);
    }
    CStyleTable table = MakeStyleTable();
    CStyleProperty sheet(nullptr);
    // The entry's kind decides which pages the sheet has: for this style the ripple page is there
    // and the figure and line pages are not.
    sheet.m_entry.Copy(*table.Find(J("波及する")));
    sheet.m_entry.Width = 1;
    sheet.m_entry.Shape = 8;
    sheet.m_entry.Style = 8;
    sheet.m_entry.Foreground = RGB(0, 0, 0);
    sheet.m_entry.TransparentRate = 0;
    StyleEntry expected;
    // The baseline, taken after the entry has its known values and before the sheet can change any
    // of them.
    expected.Copy(sheet.m_entry);
    bool bHidden = false, bShot = false;
    EXPECT_EQ(RunModal(sheet,
                       [&] {
                           auto* p = FindPage<CInfluenceConfigPage>(sheet);
                           ASSERT_NE(p, nullptr);
                           EXPECT_EQ(FindPage<CFigureConfigPage>(sheet), nullptr);
                           EXPECT_EQ(FindPage<CLineConfigPage>(sheet), nullptr);
                           // Must come before the visibility check: on a page that is not on
                           // display isVisible is false for every control, so the check would pass
                           // without proving anything.
                           sheet.SetActivePage(p);
                           PumpPending();
                           bHidden = !ItemWidget(*p, IDC_CELL_PAGE_TRANSPARENCY)->isVisible() &&
                                     !ItemWidget(*p, IDC_RIPPLE_TRANSPARENCY_LABEL)->isVisible();
                           ChooseByKeys(*p, IDC_RIPPLE_WIDTH, 2);
                           PickColor(*p, IDC_RIPPLE_COLOR, kPicked);
                           Slide(*p, IDC_RIPPLE_SPACING, 4);
                           Slide(*p, IDC_RIPPLE_CURVE, 1);
                           bShot = SaveDialogScreenshot(
                               sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-ripple-style-787.png"));
                           ClickItem(sheet, IDOK);
                       }),
              IDOK);
    EXPECT_TRUE(bHidden);
    EXPECT_TRUE(bShot);
    expected.Width = 2;
    expected.Foreground = kPicked;
    // The start plus the keys sent: spacing 8 + 4 = 12, and curvature 8 + 1 = 9 below.
    expected.Shape = 12;
    expected.Style = 9;
    EXPECT_EQ(std::memcmp(&sheet.m_entry, &expected, sizeof(StyleEntry)), 0);
}

// ------------------------------------------------------------------ brackets

TEST_F(InfluencePagesTest, EachBracketControlWritesItsFieldAndTheFrameBitAlone)
{
    struct Row
    {
        const char* name;
        int nRound;
        DWORD dwModified;
        std::function<void(CBracketConfig&)> work;
        // Works on the whole record, not just the style, because the roundness lies outside the
        // style block.
        std::function<void(ObjectData&)> expect;
        // The amount and unit the page opens with, read before work runs; so the row that types 40
        // still expects 12 here.
        std::string shownAmount;
        // 0 is percent, 1 is pixels.
        int nShownUnit;
    } rows[] = {
        {"width", 10, kGrid, [](CBracketConfig& p) { ChooseByKeys(p, IDC_BRACKET_WIDTH, 3); },
         [](ObjectData& d) {
             d.DiagramStyle.Width = 3;
             // Or-ed in, so the grid bit that the row started with has to survive.
             d.DiagramStyle.Modified |= kFrame;
         },
         "10", 0},
        {"line style", 10, 0, [](CBracketConfig& p) { ChooseByKeys(p, IDC_BRACKET_STYLE, 2); },
         [](ObjectData& d) {
             d.DiagramStyle.Style = 2;
             d.DiagramStyle.Modified |= kFrame;
         },
         "10", 0},
        {"colour", 10, StyleData::ModifiedFont, [](CBracketConfig& p) { PickColor(p, IDC_BRACKET_COLOR, kPicked); },
         [](ObjectData& d) {
             d.DiagramStyle.Foreground = kPicked;
             d.DiagramStyle.Modified |= kFrame;
         },
         "10", 0},
        {"pixels shown, percent chosen", -12, kGrid,
         [](CBracketConfig& p) { ChooseByKeys(p, IDC_BRACKET_ROUND_UNIT, 0); },
         [](ObjectData& d) {
             // Choosing the other unit keeps the number and only turns the sign: -12, 12 pixels,
             // becomes 12, meaning 12 percent.
             d.Property.Figure.Width = 12;
             d.DiagramStyle.Modified |= kFrame;
         },
         "12", 1},
        {"an amount typed in pixels", -12, 0, [](CBracketConfig& p) { TypeInto(p, IDC_BRACKET_ROUND, "40"); },
         [](ObjectData& d) {
             // The typed 40 is taken in the unit on show, pixels, and is therefore stored as -40.
             d.Property.Figure.Width = -40;
             d.DiagramStyle.Modified |= kFrame;
         },
         "12", 1},
        {"an emptied amount writes none", 25, 0, [](CBracketConfig& p) { TypeInto(p, IDC_BRACKET_ROUND, ""); },
         [](ObjectData& d) { d.DiagramStyle.Modified |= kFrame; }, "25", 0},
        {"transparency", 25, kGrid, [](CBracketConfig& p) { Slide(p, IDC_CELL_PAGE_TRANSPARENCY, 3); },
         [](ObjectData& d) {
             d.DiagramStyle.TransparentRate = 3;
             // Unlike on the ripple page, where transparency leaves Modified alone, here it marks
             // the frame as well.
             d.DiagramStyle.Modified |= kFrame;
         },
         "25", 0},
        // A damaged record's roundness without a magnitude stays as it was.
        {"a damaged roundness", INT_MIN, 0, [](CBracketConfig&) {}, [](ObjectData&) {}, "", 1},
        // Untouched, the user's other bits stay and the frame bit is not set.
        {"untouched", 25, kGrid | StyleData::ModifiedFont, [](CBracketConfig&) {}, [](ObjectData&) {}, "25", 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        COlvoObject* e = Bracket(r.nRound, r.dwModified);
        ObjectData expected = e->m_ObjectData;
        std::string amount = "?";
        // Not -1, which is a real answer: no unit selected.
        int nUnit = -2;
        EXPECT_EQ(RunPage<CBracketConfig>([&](CBracketConfig& page, CPropertySheet& sheet) {
                      amount = ItemText(page, IDC_BRACKET_ROUND).GetString();
                      nUnit = ComboSelection(page, IDC_BRACKET_ROUND_UNIT);
                      r.work(page);
                      Ok(sheet);
                  }),
                  IDOK);
        // For INT_MIN the edit is empty, as its magnitude 2147483648 does not fit an int; the unit
        // still reads as pixels from the negative sign.
        EXPECT_EQ(amount, r.shownAmount);
        EXPECT_EQ(nUnit, r.nShownUnit);
        r.expect(expected);
        // -1 means that no difference was found.
        EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
    }
}

TEST_F(InfluencePagesTest, MixedBracketsShowNoAmountAndKeepTheirOwnOnOk)
{
    struct Row
    {
        const char* name;
        int nFirst;
        int nSecond;
        // Percent against pixels leaves no unit to show, so -1, though both amounts are 10. With
        // 10 and 20 percent the unit is shared and only the amount stays empty.
        int nShownUnit;
    } rows[] = {{"10 percent and 10 pixels", 10, -10, -1}, {"10 and 20 percent", 10, 20, 0}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        Bracket(r.nFirst);
        COlvoObject* b = Bracket(r.nSecond, 0, ElementKind::HorzSquareBracket);
        b->GetStyle()->Width = 2;
        b->GetStyle()->Foreground = RGB(0, 128, 0);
        const std::vector<ObjectData> before = Records();
        std::string amount = "?";
        int nUnit = -2, nWidth = -2;
        bool bSwatch = true;
        RunPage<CBracketConfig>([&](CBracketConfig& page, CPropertySheet& sheet) {
            amount = ItemText(page, IDC_BRACKET_ROUND).GetString();
            nUnit = ComboSelection(page, IDC_BRACKET_ROUND_UNIT);
            nWidth = ComboSelection(page, IDC_BRACKET_WIDTH);
            bSwatch = SwatchShown(page, IDC_BRACKET_COLOR);
            Ok(sheet);
        });
        EXPECT_EQ(amount, "");
        EXPECT_EQ(nUnit, r.nShownUnit);
        EXPECT_EQ(nWidth, -1);
        EXPECT_FALSE(bSwatch);
        ExpectRecords(before);
    }
    // A style chosen for the mixed pair reaches both; their roundness and
    // widths stay.
    const std::vector<ObjectData> before = Records();
    // Works on the document of the loop's last row: brackets of 10 and 20 percent with widths 1
    // and 2.
    RunPage<CBracketConfig>([&](CBracketConfig& page, CPropertySheet& sheet) {
        ChooseByKeys(page, IDC_BRACKET_STYLE, 3);
        Ok(sheet);
    });
    std::vector<ObjectData> expected = before;
    for (ObjectData& d : expected)
    {
        d.DiagramStyle.Style = 3;
        d.DiagramStyle.Modified |= kFrame;
    }
    ExpectRecords(expected);
}

TEST_F(InfluencePagesTest, CancellingTheBracketPageAfterEveryControlLeavesTheBracket)
{
    Bracket(-12, kGrid);
    const std::vector<ObjectData> before = Records();
    EXPECT_EQ(RunPage<CBracketConfig>([&](CBracketConfig& page, CPropertySheet& sheet) {
                  ChooseByKeys(page, IDC_BRACKET_WIDTH, 4);
                  ChooseByKeys(page, IDC_BRACKET_STYLE, 2);
                  PickColor(page, IDC_BRACKET_COLOR, kPicked);
                  TypeInto(page, IDC_BRACKET_ROUND, "77");
                  // After the typed 77 this would turn 12 pixels into 77 percent if the sheet let
                  // it through.
                  ChooseByKeys(page, IDC_BRACKET_ROUND_UNIT, 0);
                  Slide(page, IDC_CELL_PAGE_TRANSPARENCY, 5);
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    ExpectRecords(before);
}

TEST_F(InfluencePagesTest, ABracketsRoundnessSurvivesASaveAndReopen)
{
    Bracket(10, kGrid, ElementKind::HorzBrace);
    RunPage<CBracketConfig>([&](CBracketConfig& page, CPropertySheet& sheet) {
        TypeInto(page, IDC_BRACKET_ROUND, "30");
        ChooseByKeys(page, IDC_BRACKET_ROUND_UNIT, 1);
        Ok(sheet);
    });
    // Checked before saving, so that a later mismatch points to the file and not to the page. 30
    // typed, then pixels chosen, gives -30.
    ASSERT_EQ(Head()->GetFigureWidth(), -30);
    CScratchFolder scratch;
    const CString path = scratch.Path("bracket.tvx");
    ASSERT_TRUE(Doc().OnSaveDocument(path));
    COlvoDoc reopened;
    // A document normally deletes itself when it is closed; this one lives on the stack and must
    // not.
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    const COlvoObject* p = reopened.GetPage(0)->GetFirstObject();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetKind(), ElementKind::HorzBrace);
    EXPECT_EQ(p->GetFigureWidth(), -30);
    EXPECT_EQ(+p->GetStyle()->Modified, kGrid | kFrame);
}

// ---------------------------------------------------------------- background

TEST_F(InfluencePagesTest, TheBackgroundPageWritesColoursAndThePatternWord)
{
    struct Row
    {
        const char* name;
        std::function<void(CBackgroundConfig&)> work;
        std::function<void(ObjectData&)> expect;
        // The state after work and before OK: the pattern colour can be used only once a pattern
        // that takes it is chosen.
        bool bPatternColourEnabled;
    } rows[] = {
        {"background colour", [](CBackgroundConfig& p) { PickColor(p, IDC_BACK_COLOR, kPicked); },
         [](ObjectData& d) { d.DiagramStyle.Background = kPicked; }, false},
        {"a two-colour pattern",
         [](CBackgroundConfig& p) {
             QWidget* w = ItemWidget(p, IDC_BACK_PATTERN);
             w->setFocus();
             SendKey(w, Qt::Key_Down);
             SendKey(w, Qt::Key_Down);
             PumpPending();
             EXPECT_EQ(p.GetPattern(), 2);
             // Comes after the pattern keys because the colour button is disabled while the
             // record's pattern is still 0.
             PickColor(p, IDC_BACK_PATTERN_COLOR, kPicked);
             EXPECT_TRUE(SaveDialogScreenshot(*p.GetParent(),
                                              QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-background-919.png")));
         },
         [](ObjectData& d) {
             // WidthHigh holds the pattern number and BackColor its second colour; the page's
             // background colour is the separate field Background.
             d.DiagramStyle.WidthHigh = 2;
             d.DiagramStyle.BackColor = kPicked;
         },
         true},
        {"untouched", [](CBackgroundConfig&) {}, [](ObjectData&) {}, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        COlvoObject* e = Add(ElementKind::Rectangle);
        e->GetStyle()->Background = RGB(255, 255, 255);
        e->GetStyle()->BackColor = RGB(0, 0, 0);
        e->GetStyle()->WidthHigh = 0;
        ObjectData expected = e->m_ObjectData;
        bool bEnabled = true;
        int nData = -1;
        EXPECT_EQ(RunBackground([&](CBackgroundConfig& page, CPropertySheet& sheet) {
                      nData = static_cast<int>(page.GetPatternList().GetItemData(page.GetPatternList().GetCurSel()));
                      r.work(page);
                      bEnabled =
                          ItemEnabled(page, IDC_BACK_PATTERN_COLOR) && ItemEnabled(page, IDC_BACK_PATTERN_COLOR_LABEL);
                      Ok(sheet);
                  }),
                  IDOK);
        // An element with pattern word 0 opens on the list entry whose data is 1.
        EXPECT_EQ(nData, 1);
        EXPECT_EQ(bEnabled, r.bPatternColourEnabled);
        r.expect(expected);
        // No row expects a change in Modified, so this also proves that the background page sets
        // no bit there.
        EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
    }
}

TEST_F(InfluencePagesTest, AMixedBackgroundPairShowsNothingAndCancelKeepsEverything)
{
    COlvoObject* a = Add(ElementKind::Rectangle);
    COlvoObject* b = Add(ElementKind::Ellipse, CRect(300, 100, 400, 200));
    a->GetStyle()->Background = RGB(255, 0, 0);
    b->GetStyle()->Background = RGB(0, 255, 0);
    a->GetStyle()->WidthHigh = 0;
    // The patterns differ, 0 and 4, while the pattern colours below are alike.
    b->GetStyle()->WidthHigh = 4;
    a->GetStyle()->BackColor = RGB(0, 0, 0);
    b->GetStyle()->BackColor = RGB(0, 0, 0);
    const std::vector<ObjectData> before = Records();
    bool bSwatch = true, bEnabled = false;
    int nSel = 0;
    RunBackground([&](CBackgroundConfig& page, CPropertySheet& sheet) {
        bSwatch = SwatchShown(page, IDC_BACK_COLOR);
        nSel = page.GetPatternList().GetCurSel();
        bEnabled = ItemEnabled(page, IDC_BACK_PATTERN_COLOR);
        Ok(sheet);
    });
    EXPECT_FALSE(bSwatch);
    EXPECT_EQ(nSel, -1);
    // With no single pattern selected the pattern colour stays usable, unlike for one element with
    // pattern 0.
    EXPECT_TRUE(bEnabled);
    ExpectRecords(before);

    RunBackground([&](CBackgroundConfig& page, CPropertySheet& sheet) {
        PickColor(page, IDC_BACK_COLOR, kPicked);
        PickColor(page, IDC_BACK_PATTERN_COLOR, kPicked);
        QWidget* w = ItemWidget(page, IDC_BACK_PATTERN);
        w->setFocus();
        SendKey(w, Qt::Key_Down);
        PumpPending();
        ClickItem(sheet, IDCANCEL);
    });
    ExpectRecords(before);
}

// ---------------------------------------------------------------- samples

TEST_F(InfluencePagesTest, SamplesOfARippleAndABracketMatchTheirGoldenPictures)
{
    COlvoObject* ripple = Ripple(0, CRect(100, 100, 220, 160));
    ripple->GetStyle()->Foreground = RGB(0, 0, 160);
    ripple->GetStyle()->Width = 2;
    bool bShot = false;
    RunPage<CInfluenceMarkConfig>([&](CInfluenceMarkConfig& page, CPropertySheet& sheet) {
        bShot = SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-ripple-787.png"));
        // Compared while the sheet is still open, since the sample is drawn by the live page.
        EXPECT_TRUE(MatchesSampleGolden(page, "ripple-symbol"));
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bShot);

    // Two alike: the sample is a new brace with the page's values.
    NewDocument();
    for (int i = 0; i < 2; ++i)
    {
        COlvoObject* bracket = Bracket(-12);
        bracket->GetStyle()->Foreground = RGB(160, 0, 0);
        bracket->GetStyle()->Width = 2;
    }
    // Still true from the ripple run, so without the reset a missing second screenshot could go
    // unnoticed.
    bShot = false;
    RunPage<CBracketConfig>([&](CBracketConfig& page, CPropertySheet& sheet) {
        bShot = SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-bracket-349.png"));
        EXPECT_TRUE(MatchesSampleGolden(page, "bracket"));
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bShot);
}

} // namespace influence_pages_test
