// The line pages over lines on a real document page: each control of the
// configuration page, the arrow texts by the line's direction, a backwards
// line's ends, the fixed line style of a Bezier curve, a mixed colour,
// Cancel; and the line text page.
#include "ui/properties/LineConfig.h"

#include "foundation/text/JapaneseText.h"
#include "resources/Program/FigureDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace line_config_test
{

namespace
{

// Drives the line configuration page and the line text page with simulated input and checks what
// OK or Cancel leaves in the ObjectData of the lines. A record test builds its lines with Line,
// copies the records once they are fully prepared, and runs the page with RunPage, whose callback
// acts while the dialog is open. The test then patches the copy with the change it expects and
// compares whole records, so a field written by accident fails as well as one not written. In
// these records the figure width holds the arrow position and the figure brush the arrow shape.
constexpr COLORREF kNone = CLR_NONE;

// Line is public because the row tables hold lambdas that reach the fixture through a
// LineConfigTest reference, which protected access would not allow. ArrowTexts is called from the
// test bodies themselves and can stay protected.
class LineConfigTest : public CFigurePagesTest
{
public:
    // A black one-pixel line from a to b without arrowheads.
    COlvoObject* Line(CPoint a = CPoint(100, 100), CPoint b = CPoint(300, 100), int nKind = ElementKind::Line)
    {
        // The rectangle is built from the two points as given and is not normalised, so its left
        // may exceed its right. That keeps the direction: from (300, 100) to (100, 100) is a line
        // that runs backwards, which the arrow tests depend on.
        COlvoObject* p = Add(nKind, CRect(a, b));
        p->SetRect(CRect(a, b));
        StyleData& s = *p->GetStyle();
        s.Foreground = RGB(0, 0, 0);
        s.Width = 1;
        s.Style = 0;
        s.TransparentRate = 0;
        // Cleared so that a Modified bit found after the dialog comes from the page and not from
        // the setup.
        s.Modified = 0;
        // Figure width is the arrow position: 0 none, 1 the start, 2 the end, 3 both.
        p->SetFigureWidth(0);
        p->SetFigureBrush(0);
        return p;
    }

protected:
    std::vector<std::string> ArrowTexts(CLineConfig& page)
    {
        std::vector<std::string> texts;
        // If the control is missing or is no combo box, the cast gives null and the list comes
        // back empty, so the caller's comparison fails instead of the test crashing.
        auto* pCombo = dynamic_cast<CComboBox*>(page.GetDlgItem(IDC_LINE_ARROW_POSITION));
        for (int i = 0; pCombo != nullptr && i < pCombo->GetCount(); ++i)
        {
            CString text;
            pCombo->GetLBText(i, text);
            texts.push_back(U(text));
        }
        return texts;
    }
};

} // namespace

// Each row works one control and names the one field that may change. The row's expectation is
// applied to a copy of the record, and every other byte has to stay as it was before the page
// opened, apart from the frame bit in Modified.
TEST_F(LineConfigTest, EachControlWritesItsFieldOnOk)
{
    const COLORREF kPicked = RGB(0x20, 0x40, 0x60);
    struct Row
    {
        const char* name;
        // May be empty, written {} in the table; calling an empty std::function throws, so the
        // loop tests it first.
        std::function<void(COlvoObject&)> prepare;
        std::function<void(CLineConfig&)> work;
        // Patches the expected copy and never touches the line itself.
        std::function<void(ObjectData&)> expect;
    } rows[] = {
        {"width",
         {},
         [](CLineConfig& p) { ChooseByKeys(p, IDC_FIG_WIDTH, 4); },
         [](ObjectData& d) { d.DiagramStyle.Width = 4; }},
        {"double line",
         {},
         [](CLineConfig& p) { ChooseByKeys(p, IDC_FIG_WIDTH, 5); },
         [](ObjectData& d) { d.DiagramStyle.Width = static_cast<SHORT>(0x8000); }},
        {"line style",
         {},
         [](CLineConfig& p) { ChooseByKeys(p, IDC_FIG_STYLE, 3); },
         [](ObjectData& d) { d.DiagramStyle.Style = 3; }},
        {"arrows at both ends",
         {},
         [](CLineConfig& p) { ChooseByKeys(p, IDC_LINE_ARROW_POSITION, 3); },
         [](ObjectData& d) { d.Property.Figure.Width = 3; }},
        {"arrow shape", [](COlvoObject& e) { e.SetFigureWidth(2); },
         [](CLineConfig& p) {
             // The shape list is enabled because the row's preparation stored arrow position 2;
             // with position 0 it would be disabled and the keys could choose nothing.
             EXPECT_TRUE(ItemEnabled(p, IDC_LINE_ARROW_SHAPE));
             ChooseByKeys(p, IDC_LINE_ARROW_SHAPE, 2);
         },
         [](ObjectData& d) { d.Property.Figure.Brush = 2; }},
        {"no colour",
         {},
         [](CLineConfig& p) { ClickBox(p, IDC_LINE_HAS_COLOR); },
         [](ObjectData& d) { d.DiagramStyle.Foreground = kNone; }},
        {"colour",
         {},
         [&](CLineConfig& p) { PickColor(p, IDC_LINE_COLOR, kPicked); },
         [&](ObjectData& d) { d.DiagramStyle.Foreground = kPicked; }},
        {"colour given back", [](COlvoObject& e) { e.GetStyle()->Foreground = kNone; },
         [](CLineConfig& p) {
             // The line was prepared without a colour, so the swatch is hidden until the box is
             // ticked. The black expected afterwards is supplied by the page, since the
             // preparation has already overwritten the line's own black.
             EXPECT_FALSE(SwatchShown(p, IDC_LINE_COLOR));
             ClickBox(p, IDC_LINE_HAS_COLOR);
             EXPECT_TRUE(SwatchShown(p, IDC_LINE_COLOR));
         },
         [](ObjectData& d) { d.DiagramStyle.Foreground = RGB(0, 0, 0); }},
        {"transparency",
         {},
         [](CLineConfig& p) {
             QWidget* w = ItemWidget(p, IDC_FIG_TRANSPARENCY);
             w->setFocus();
             // The rate starts at 0 from Line, and five steps of one bring it to the expected 5.
             for (int i = 0; i < 5; ++i)
                 SendKey(w, Qt::Key_Right);
             PumpPending();
         },
         [](ObjectData& d) { d.DiagramStyle.TransparentRate = 5; }},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        COlvoObject* e = Line();
        if (r.prepare)
            r.prepare(*e);
        // Copied after the preparation, so prepared values count as expected, and before the page
        // runs, so nothing the page writes can slip into the copy.
        ObjectData expected = e->m_ObjectData;
        EXPECT_EQ(RunPage<CLineConfig>([&](CLineConfig& page, CPropertySheet& sheet) {
                      r.work(page);
                      Ok(sheet);
                  }),
                  IDOK);
        r.expect(expected);
        // The frame bit is expected in every row, including the arrow rows, whose own field lies
        // outside DiagramStyle.
        expected.DiagramStyle.Modified |= StyleData::ModifiedFrame;
        // FirstDifference gives -1 when the two records are equal.
        EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
    }
}

// The longer extent picks the words: 200 across and 20 down gives left and right, 10 across and
// 200 down gives top and bottom. The texts keep their screen order even when the line runs the
// other way; only IsReversed tells the two cases apart. Where no single direction applies, as with
// a bent line or two lines, the words are start and end.
TEST_F(LineConfigTest, TheArrowTextsFollowTheLinesDirection)
{
    struct Row
    {
        const char* name;
        std::function<void(LineConfigTest&)> make;
        std::array<const char*, 4> texts;
        bool bReversed;
    } rows[] = {
        {"left to right",
         [](LineConfigTest& t) {
             t.Line({100, 100}, {300, 120});
         },
         {"なし", "左端", "右端", "両端"},
         false},
        {"right to left",
         [](LineConfigTest& t) {
             t.Line({300, 100}, {100, 120});
         },
         {"なし", "左端", "右端", "両端"},
         true},
        {"top to bottom",
         [](LineConfigTest& t) {
             t.Line({100, 100}, {110, 300});
         },
         {"なし", "上端", "下端", "両端"},
         false},
        {"bottom to top",
         [](LineConfigTest& t) {
             t.Line({100, 300}, {110, 100});
         },
         {"なし", "上端", "下端", "両端"},
         true},
        {"relation symbol",
         [](LineConfigTest& t) {
             // The relation symbol lists the end before the start, the opposite order to the bent
             // line and the two lines below.
             t.Line({100, 100}, {300, 100}, ElementKind::CauseEffect);
         },
         {"なし", "終了", "開始", "両端"},
         false},
        {"bent line",
         [](LineConfigTest& t) {
             COlvoObject* p = t.Line({100, 100}, {300, 100});
             // One extra point is enough to make the line bent, although its two ends still lie
             // left to right.
             p->AddPoint(2000, 3000, 0);
         },
         {"なし", "開始", "終了", "両端"},
         false},
        {"two lines",
         [](LineConfigTest& t) {
             t.Line({100, 100}, {300, 100});
             t.Line({100, 300}, {300, 300});
         },
         {"なし", "開始", "終了", "両端"},
         false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        r.make(*this);
        // Shared by both ways of opening the page. It closes with IDCANCEL because only the
        // display is examined here.
        const auto check = [&](CLineConfig& page, CPropertySheet& sheet) {
            EXPECT_EQ(ArrowTexts(page), (std::vector<std::string>(r.texts.begin(), r.texts.end())));
            EXPECT_EQ(page.IsReversed(), r.bReversed);
            sheet.EndDialog(IDCANCEL);
        };
        // The element sheet gives a relation symbol the figure page.
        if (Head()->IsRelationSymbol(true))
            RunAlone<CLineConfig>(PropertyPageKind::LineConfig, check);
        else
            RunPage<CLineConfig>(check);
    }
}

// The list speaks of left and right, the record of start and end, so for a line running right to
// left the page has to exchange 1 and 2 both when loading and when storing. A stored 1 is shown as
// 2 and goes back as 1; choosing 1 stores 2. The values 0 and 3 are symmetric and pass through
// unchanged.
TEST_F(LineConfigTest, ABackwardsLineShowsItsEndsSwappedAndStoresThemBack)
{
    struct Row
    {
        const char* name;
        int nStored;
        int nChosen; // -1: untouched
        // nShown is read before any choice is made, which is why it is 0 in the two rows that
        // choose an end.
        int nShown, nAfter;
    } rows[] = {
        {"start untouched", 1, -1, 2, 1},       {"end untouched", 2, -1, 1, 2},       {"both untouched", 3, -1, 3, 3},
        {"the shown start chosen", 0, 1, 0, 2}, {"the shown end chosen", 0, 2, 0, 1},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        COlvoObject* e = Line({300, 100}, {100, 100});
        e->SetFigureWidth(r.nStored);
        RunPage<CLineConfig>([&](CLineConfig& page, CPropertySheet& sheet) {
            EXPECT_EQ(ComboSelection(page, IDC_LINE_ARROW_POSITION), r.nShown);
            if (r.nChosen >= 0)
                ChooseByKeys(page, IDC_LINE_ARROW_POSITION, r.nChosen);
            Ok(sheet);
        });
        EXPECT_EQ(e->GetFigureWidth(), r.nAfter);
    }
}

// With a Bezier curve among the selected lines the style list is disabled and shows entry 0,
// whatever the records hold. The stored styles 2 and 3 must nevertheless survive OK: the expected
// records below change the width and the arrow position but leave Style alone.
TEST_F(LineConfigTest, ABezierCurveFixesTheLineStyleAndNoneDisablesTheShape)
{
    COlvoObject* bezier = Line({100, 100}, {300, 200}, ElementKind::Bezier);
    COlvoObject* line = Line({100, 300}, {300, 300});
    bezier->GetStyle()->Style = 2;
    line->GetStyle()->Style = 3;
    std::vector<ObjectData> expected = Records();
    EXPECT_EQ(RunPage<CLineConfig>([&](CLineConfig& page, CPropertySheet& sheet) {
                  EXPECT_FALSE(ItemEnabled(page, IDC_FIG_STYLE));
                  EXPECT_EQ(ComboSelection(page, IDC_FIG_STYLE), 0);
                  // Both lines have arrow position 0, so the list shows a common value and the
                  // shape has nothing to apply to. Choosing an arrow enables the shape at once,
                  // without waiting for OK.
                  EXPECT_EQ(ComboSelection(page, IDC_LINE_ARROW_POSITION), 0);
                  EXPECT_FALSE(ItemEnabled(page, IDC_LINE_ARROW_SHAPE));
                  ChooseByKeys(page, IDC_LINE_ARROW_POSITION, 1);
                  EXPECT_TRUE(ItemEnabled(page, IDC_LINE_ARROW_SHAPE));
                  ChooseByKeys(page, IDC_FIG_WIDTH, 2);
                  Ok(sheet);
              }),
              IDOK);
    for (ObjectData& d : expected)
    {
        d.DiagramStyle.Width = 2;
        // Both lines run left to right, so the chosen entry 1 is stored as 1, without the exchange
        // a backwards line needs.
        d.Property.Figure.Width = 1;
        d.DiagramStyle.Modified |= StyleData::ModifiedFrame;
    }
    ExpectRecords(expected);
}

// Values that differ between the lines appear as undecided: the colour box is indeterminate, the
// swatch hidden, and the width list has no selection (-1) for widths 1 and 3. OK must skip such
// controls, so each line keeps its own colour and width and only the chosen style reaches both.
TEST_F(LineConfigTest, OneLineWithAColourAndOneWithoutLeaveTheColoursAlone)
{
    Line();
    COlvoObject* b = Line({100, 300}, {300, 300});
    b->GetStyle()->Foreground = kNone;
    b->GetStyle()->Width = 3;
    std::vector<ObjectData> expected = Records();
    EXPECT_EQ(RunPage<CLineConfig>([&](CLineConfig& page, CPropertySheet& sheet) {
                  EXPECT_EQ(CheckState(page, IDC_LINE_HAS_COLOR), BST_INDETERMINATE);
                  EXPECT_FALSE(SwatchShown(page, IDC_LINE_COLOR));
                  EXPECT_EQ(ComboSelection(page, IDC_FIG_WIDTH), -1);
                  ChooseByKeys(page, IDC_FIG_STYLE, 1);
                  Ok(sheet);
              }),
              IDOK);
    for (ObjectData& d : expected)
    {
        d.DiagramStyle.Style = 1;
        d.DiagramStyle.Modified |= StyleData::ModifiedFrame;
    }
    ExpectRecords(expected);
}

// The two runs share one document, so the second also proves that the first left nothing behind.
// An untouched OK may not even set a bit in Modified.
TEST_F(LineConfigTest, CancelOrAnUntouchedOkLeavesEveryRecordByteEqual)
{
    Line();
    Line({100, 300}, {300, 200}, ElementKind::Bezier);
    const std::vector<ObjectData> before = Records();
    EXPECT_EQ(RunPage<CLineConfig>([&](CLineConfig& page, CPropertySheet& sheet) {
                  // Three controls are changed first, so Cancel has real input to throw away.
                  ChooseByKeys(page, IDC_FIG_WIDTH, 4);
                  ChooseByKeys(page, IDC_LINE_ARROW_POSITION, 3);
                  ClickBox(page, IDC_LINE_HAS_COLOR);
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    ExpectRecords(before);
    EXPECT_EQ(RunPage<CLineConfig>([&](CLineConfig&, CPropertySheet& sheet) { Ok(sheet); }), IDOK);
    ExpectRecords(before);
}

TEST_F(LineConfigTest, ANamedStyleGivesWidthStyleAndColour)
{
    COlvoObject* e = Line();
    // Set beforehand so that the 0 expected at the end shows the bit being cleared: after
    // ResetToStyle the line follows the named style and no longer counts as changed by hand.
    e->GetStyle()->Modified = StyleData::ModifiedFrame;
    StyleEntry entry;
    // Copying an existing entry fills the fields not set below. The new values go into this local
    // entry, so the document's style table keeps its own.
    entry.Copy(*Doc().GetStyleTable().GetAt(0));
    entry.Width = 3;
    entry.Style = 2;
    entry.Foreground = RGB(0, 90, 0);
    entry.TransparentRate = 1;
    ObjectData expected = e->m_ObjectData;
    EXPECT_EQ(RunPage<CLineConfig>([&](CLineConfig& page, CPropertySheet& sheet) {
                  page.ResetToStyle(&entry);
                  EXPECT_EQ(ComboSelection(page, IDC_FIG_WIDTH), 3);
                  EXPECT_EQ(ComboSelection(page, IDC_FIG_STYLE), 2);
                  Ok(sheet);
              }),
              IDOK);
    expected.DiagramStyle.Width = 3;
    expected.DiagramStyle.Style = 2;
    expected.DiagramStyle.Foreground = RGB(0, 90, 0);
    // Transparency is not checked in the open page, but it has to arrive in the record with the
    // other three values.
    expected.DiagramStyle.TransparentRate = 1;
    expected.DiagramStyle.Modified = 0;
    EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
}

// The first row follows the controls that depend on the angle box, the second what changes when
// several lines are selected. Unlike the configuration page, this page marks its changes with
// ModifiedAlign.
TEST_F(LineConfigTest, TheLineTextPageWritesWhatWasChosen)
{
    struct Row
    {
        const char* name;
        int nLines;
        std::function<void(CLineTextAlign&)> work;
        int nEditMode, nDirection, nAlign, nFont; // -1: as it was
    } rows[] = {
        {"angle on, from the end, right, always vertical", 1,
         [](CLineTextAlign& p) {
             // From-the-end is disabled until the angle box is ticked, so the order of the clicks
             // matters.
             EXPECT_FALSE(ItemEnabled(p, IDC_LINE_TEXT_FROM_END));
             ClickBox(p, IDC_LINE_TEXT_ANGLE);
             EXPECT_TRUE(ItemEnabled(p, IDC_LINE_TEXT_FROM_END));
             EXPECT_TRUE(ItemEnabled(p, IDC_LINE_TEXT_FONT_ALWAYS));
             ClickBox(p, IDC_LINE_TEXT_FROM_END);
             ClickBox(p, IDC_TEXT_ALIGN_RIGHT);
             ClickBox(p, IDC_LINE_TEXT_FONT_ALWAYS);
         },
         1, 2, 2, 2},
        {"two lines: right, no sample", 2,
         [](CLineTextAlign& p) {
             ClickBox(p, IDC_TEXT_ALIGN_RIGHT);
             // With two lines DrawSample must draw nothing: the pixel in the middle and the one in
             // the corner both keep the background colour.
             RasterFixture fx(60, 40, RGB(255, 0, 255));
             p.DrawSample(&fx.dc);
             EXPECT_EQ(fx.At(30, 20), RGB(255, 0, 255));
             EXPECT_EQ(fx.At(0, 0), RGB(255, 0, 255));
         },
         0, 0, 2, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        // The lines lie at y 100 and, in the two-line row, 200. Alignment 0 is set on each, so the
        // page opens with the left button checked rather than in a mixed state.
        for (int i = 0; i < r.nLines; ++i)
            Line({100, 100 + 100 * i}, {300, 100 + 100 * i})->GetStyle()->AlignHorz = 0;
        std::vector<ObjectData> expected = Records();
        EXPECT_EQ(RunPage<CLineTextAlign>([&](CLineTextAlign& page, CPropertySheet& sheet) {
                      EXPECT_EQ(CheckState(page, IDC_LINE_TEXT_ANGLE), BST_UNCHECKED);
                      EXPECT_EQ(CheckState(page, IDC_LINE_TEXT_FROM_LEFT), BST_CHECKED);
                      EXPECT_EQ(CheckState(page, IDC_TEXT_ALIGN_LEFT), BST_CHECKED);
                      r.work(page);
                      Ok(sheet);
                  }),
                  IDOK);
        for (ObjectData& d : expected)
        {
            d.Property.Figure.EditMode = static_cast<DWORD>(r.nEditMode);
            d.Property.Figure.TextDirection = r.nDirection;
            d.DiagramStyle.AlignHorz = r.nAlign;
            d.DiagramStyle.Modified |= StyleData::ModifiedAlign;
            d.Property.Figure.FontType = r.nFont;
        }
        ExpectRecords(expected);
        // Walks the element list from the head, so the alignment is also confirmed through the
        // accessor for each line and not just in the raw record.
        for (COlvoObject* p = Head(); p != nullptr; p = p->GetNext())
            EXPECT_EQ(p->GetAlignHorz(), r.nAlign);
    }
}

// Saves pictures of both pages and checks only that saving succeeded; nothing is compared with a
// stored image.
TEST_F(LineConfigTest, Screenshots)
{
    COlvoObject* e = Line({100, 100}, {300, 160});
    e->SetFigureWidth(3);
    e->SetFigureBrush(1);
    e->GetStyle()->Width = 3;
    e->SetText(J("線の文字"));
    bool bConfig = false, bText = false;
    RunPage<CLineConfig>([&](CLineConfig& page, CPropertySheet& sheet) {
        bConfig = SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/ui-properties-line-config-208.png");
        sheet.SetActivePage(FindPage<CLineTextAlign>(sheet));
        // Ticking the angle box puts the page in the state where its dependent controls are
        // enabled before the picture is taken.
        ClickBox(*FindPage<CLineTextAlign>(sheet), IDC_LINE_TEXT_ANGLE);
        bText = SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/ui-properties-line-text-285.png");
        (void)page;
        // Cancelling discards the tick made for the picture.
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bConfig);
    EXPECT_TRUE(bText);
}

// The samples of line kinds, pixel for pixel.
TEST_F(LineConfigTest, SamplesMatchTheGoldenPictures)
{
    struct Row
    {
        // Serves both as the trace label and as the name of the golden picture, so renaming a row
        // means renaming its picture.
        const char* name;
        std::function<void(COlvoObject&)> make;
    } rows[] = {
        {"line-solid", [](COlvoObject&) {}},
        {"line-dash-dot", [](COlvoObject& e) { e.GetStyle()->Style = 3; }},
        {"line-double", [](COlvoObject& e) { e.GetStyle()->Width = static_cast<SHORT>(0x8000); }},
        {"line-wide-arrows",
         [](COlvoObject& e) {
             e.GetStyle()->Width = 4;
             e.GetStyle()->Foreground = RGB(0, 0, 200);
             e.SetFigureWidth(3);
             e.SetFigureBrush(1);
         }},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        COlvoObject* e = Line({100, 100}, {300, 160});
        r.make(*e);
        // Drawing the sample and cancelling must leave the record as it was; this copy is compared
        // once the dialog has closed.
        const ObjectData before = e->m_ObjectData;
        RunPage<CLineConfig>([&](CLineConfig& page, CPropertySheet& sheet) {
            EXPECT_TRUE(MatchesSampleGolden(page, r.name));
            sheet.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(FirstDifference(e->m_ObjectData, before), -1);
    }
    // Several lines: a horizontal line across the sample.
    NewDocument();
    // One line is level and the other falls by 50, so the shared sample cannot simply follow the
    // slope of both.
    Line();
    Line({100, 300}, {300, 350});
    RunPage<CLineConfig>([&](CLineConfig& page, CPropertySheet& sheet) {
        EXPECT_TRUE(MatchesSampleGolden(page, "line-several"));
        sheet.EndDialog(IDCANCEL);
    });
}

} // namespace line_config_test
