// The figure configuration pages over elements on a real document page: the
// element sheet's page worked with clicks, keys, the colour dialog and its
// nested dialogs, the records compared after OK and Cancel; a mixed
// selection; the pattern that stays off a line's arrowheads; the style
// sheet's page writing into the style; the samples against golden pictures.
#include "ui/properties/FigureConfig.h"

#include "framework/gdi/SysColor.h"
#include "framework/win/Slider.h"
#include "resources/Program/FigureDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GoldenPicture.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"
#include "ui/properties/GradientDialog.h"
#include "ui/properties/RoundRectDialog.h"
#include "ui/properties/StyleProperty.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace figure_config_test
{

namespace
{

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Stored in a style's Foreground it means no outline, and in Background no fill; the expected
// records below rely on both meanings.
constexpr COLORREF kNone = CLR_NONE;

// Fixture for the page tests. Figure puts an element into a fully known state, Run opens the page
// over the current selection, and the tests then compare whole records, so a field the page writes
// by mistake shows up as well as one it fails to write.
class FigureConfigTest : public CFigurePagesTest
{
protected:
    // A figure with a black one-pixel outline and a plain white fill.
    COlvoObject* Figure(int nKind = ElementKind::Rectangle, const CRect& rc = CRect(100, 100, 260, 200),
                        bool bSelect = true)
    {
        // Every field that the page's controls are checked against gets a fixed value here, so the
        // expected results don't depend on the defaults of a new element or of its style.
        COlvoObject* p = Add(nKind, rc, bSelect);
        StyleData& s = *p->GetStyle();
        s.Foreground = kBlack;
        s.Width = 1;
        s.Style = 0;
        s.Background = kWhite;
        s.TransparentRate = 0;
        // Starts cleared, so a ModifiedFrame bit found after OK must have been set by the page.
        s.Modified = 0;
        p->ClearSubColors();
        // Pattern 1 is the starting point of the key tests: two presses of Down lead to 3, six
        // lead to 7.
        p->SetFigureBrush(1);
        p->SetAutoExpandRaw(kBlack);
        return p;
    }

    // The action has to close the sheet itself, through OK, Cancel or EndDialog; the result is the
    // code the sheet was closed with.
    INT_PTR Run(const std::function<void(CFigureConfig&, CPropertySheet&)>& action)
    {
        return RunPage<CFigureConfig>(action);
    }
};

// One case of the table: prepare alters the element before the page opens, work drives the page,
// and expect makes the same change by hand on a copy of the record.
struct Row
{
    const char* name;
    // May be empty; the loop tests it before the call, because calling an empty std::function
    // throws.
    std::function<void(COlvoObject&)> prepare;
    std::function<void(CFigureConfig&)> work;
    // Gets the record as it was before the page opened, so every field it leaves alone is expected
    // to come back unchanged.
    std::function<void(ObjectData&)> expect;
    // Whether OK should also set ModifiedFrame. Only the row that changes nothing but the
    // pattern's colour turns this off.
    bool bFrameBit = true;
};

} // namespace

// Each row touches one control, or one nested dialog, presses OK and compares the complete record.
// This shows both that the control reaches its field and that it disturbs no other.
TEST_F(FigureConfigTest, EachControlWritesItsFieldOnOk)
{
    // Three different bytes, so that a mix-up of red and blue on the way to the record would not
    // go unnoticed.
    const COLORREF kPicked = RGB(0x12, 0x34, 0x56);
    CGradientDialog* pGradient = nullptr;
    // In the width list, entries 3 and 4 stand for widths 3 and 4, but entry 5 is the double line,
    // stored as 0x8000. The cast is needed because that value does not fit a positive SHORT.
    const std::vector<Row> rows{
        {"no frame",
         {},
         [](CFigureConfig& p) { ClickBox(p, IDC_FIG_FRAME_NONE); },
         [](ObjectData& d) { d.DiagramStyle.Foreground = kNone; }},
        {"width by keys",
         {},
         [](CFigureConfig& p) { ChooseByKeys(p, IDC_FIG_WIDTH, 3); },
         [](ObjectData& d) { d.DiagramStyle.Width = 3; }},
        {"double line",
         {},
         [](CFigureConfig& p) { ChooseByKeys(p, IDC_FIG_WIDTH, 5); },
         [](ObjectData& d) { d.DiagramStyle.Width = static_cast<SHORT>(0x8000); }},
        {"line style",
         {},
         [](CFigureConfig& p) { ChooseByKeys(p, IDC_FIG_STYLE, 2); },
         [](ObjectData& d) { d.DiagramStyle.Style = 2; }},
        {"frame colour",
         {},
         [&](CFigureConfig& p) { PickColor(p, IDC_FIG_FRAME_COLOR, kPicked); },
         [&](ObjectData& d) { d.DiagramStyle.Foreground = kPicked; }},
        {"frame shown again with the colour it had", [](COlvoObject& e) { e.GetStyle()->Foreground = kNone; },
         [](CFigureConfig& p) { ClickBox(p, IDC_FIG_FRAME_SHOWN); },
         [](ObjectData& d) { d.DiagramStyle.Foreground = kBlack; }},
        {"no fill",
         {},
         [](CFigureConfig& p) { ClickBox(p, IDC_FIG_FILL_NONE); },
         [](ObjectData& d) { d.DiagramStyle.Background = kNone; }},
        {"fill colour",
         {},
         [&](CFigureConfig& p) { PickColor(p, IDC_FIG_BACK_COLOR, kPicked); },
         [&](ObjectData& d) { d.DiagramStyle.Background = kPicked; }},
        {"pattern by keys",
         {},
         [](CFigureConfig& p) {
             // Figure left pattern 1 chosen, so two steps down must give Brush 3.
             QWidget* w = ItemWidget(p, IDC_FIG_PATTERN);
             w->setFocus();
             SendKey(w, Qt::Key_Down);
             SendKey(w, Qt::Key_Down);
             PumpPending();
         },
         [](ObjectData& d) { d.Property.Figure.Brush = 3; }},
        {"pattern colour alone leaves the frame group", [](COlvoObject& e) { e.SetFigureBrush(5); },
         [&](CFigureConfig& p) { PickColor(p, IDC_FIG_PATTERN_COLOR, kPicked); },
         [&](ObjectData& d) { d.Property.Figure.SubColor0 = kPicked; }, false},
        {"transparency by keys",
         {},
         [](CFigureConfig& p) {
             // The slider starts at the figure's rate of 0 and each Right adds one, so three
             // presses must store 3.
             QWidget* w = ItemWidget(p, IDC_FIG_TRANSPARENCY);
             w->setFocus();
             for (int i = 0; i < 3; ++i)
                 SendKey(w, Qt::Key_Right);
             PumpPending();
         },
         [](ObjectData& d) { d.DiagramStyle.TransparentRate = 3; }},
        {"gradient of three colours",
         {},
         [&](CFigureConfig& p) {
             pGradient = &p.GetGradientDialog();
             // The handler has to be in place before the button is clicked: the click opens a
             // modal dialog, and the lines after it run only once that dialog has been closed by
             // the handler.
             WhenModalOpens(p.GetWidget()->window(), [](CWnd* pDialog) {
                 ClickBox(*pDialog, IDC_GRADIENT_THREE);
                 PickColor(*pDialog, IDC_GRADIENT_COLOR3, RGB(0, 0, 200));
                 ClickBox(*pDialog, IDC_GRADIENT_HORZ);
                 ClickItem(*pDialog, IDOK);
             });
             ClickItem(p, IDC_FIG_GRADIENT);
             // Accepting the gradient dialog also switches the page's fill choice to gradient. The
             // single background swatch disappears and the pattern's colour can no longer be
             // picked.
             EXPECT_EQ(CheckState(p, IDC_FIG_FILL_GRADIENT), BST_CHECKED);
             EXPECT_FALSE(SwatchShown(p, IDC_FIG_BACK_COLOR));
             EXPECT_FALSE(ItemEnabled(p, IDC_FIG_PATTERN_COLOR));
         },
         [](ObjectData& d) {
             // Three colours count as two here, because the first one is the Background and only
             // the others are sub colours. The third therefore lands in SubColor1, while SubColor0
             // must keep its value.
             d.Property.Figure.SubColorCount = 2;
             d.Property.Figure.SubColor1 = RGB(0, 0, 200);
             d.Property.Figure.GradationEffect = CGradientDialog::kLeftToRight;
         }},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // A fresh document for each row, so the selection holds this row's figure and nothing from
        // the rows before.
        NewDocument();
        COlvoObject* e = Figure();
        if (r.prepare)
            r.prepare(*e);
        // Copied after prepare, so the preparation itself does not count as a change made by the
        // page.
        ObjectData expected = e->m_ObjectData;
        EXPECT_EQ(Run([&](CFigureConfig& page, CPropertySheet& sheet) {
                      r.work(page);
                      Ok(sheet);
                  }),
                  IDOK);
        r.expect(expected);
        // Added with OR, so any other bits already in Modified are expected to survive.
        if (r.bFrameBit)
            expected.DiagramStyle.Modified |= StyleData::ModifiedFrame;
        // A result of -1 means the two records do not differ anywhere.
        EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
    }
}

TEST_F(FigureConfigTest, OneFigureWithoutAnOutlineShowsNoneAndOkWithoutTouchingKeepsTheRecord)
{
    COlvoObject* e = Figure();
    e->GetStyle()->Foreground = kNone;
    // A width the page must not show while there is no outline, but must not lose either.
    e->GetStyle()->Width = 3;
    const ObjectData before = e->m_ObjectData;
    EXPECT_EQ(Run([&](CFigureConfig& page, CPropertySheet& sheet) {
                  EXPECT_EQ(CheckState(page, IDC_FIG_FRAME_NONE), BST_CHECKED);
                  EXPECT_EQ(CheckState(page, IDC_FIG_FRAME_SHOWN), BST_UNCHECKED);
                  // Nothing is selected although the record holds width 3, because the figure has
                  // no outline to describe.
                  EXPECT_EQ(ComboSelection(page, IDC_FIG_WIDTH), -1);
                  EXPECT_EQ(ComboSelection(page, IDC_FIG_STYLE), -1);
                  EXPECT_FALSE(SwatchShown(page, IDC_FIG_FRAME_COLOR));
                  EXPECT_EQ(CheckState(page, IDC_FIG_FILL_PLAIN), BST_CHECKED);
                  EXPECT_TRUE(SwatchShown(page, IDC_FIG_BACK_COLOR));
                  // A rectangle has no corners to set.
                  EXPECT_EQ(page.GetDlgItem(IDC_FIG_ROUND_CORNER), nullptr);
                  Ok(sheet);
              }),
              IDOK);
    // Equality covers the hidden width of 3 and the Modified field too: OK alone must neither
    // write back the empty lists nor set the frame bit.
    EXPECT_EQ(FirstDifference(e->m_ObjectData, before), -1);
}

TEST_F(FigureConfigTest, AMixedSelectionShowsNothingChosenAndOkChangesOnlyWhatWasTouched)
{
    Figure();
    // The second figure differs from the first in outline, width, line style, fill and
    // transparency, so the page finds no common value for any of them.
    COlvoObject* b = Figure(ElementKind::Ellipse, CRect(300, 100, 400, 200));
    b->GetStyle()->Width = 3;
    b->GetStyle()->Style = 2;
    b->GetStyle()->Foreground = kNone;
    b->GetStyle()->Background = kNone;
    b->GetStyle()->TransparentRate = 4;
    std::vector<ObjectData> expected = Records();
    EXPECT_EQ(Run([&](CFigureConfig& page, CPropertySheet& sheet) {
                  for (int nID : {IDC_FIG_FRAME_NONE, IDC_FIG_FRAME_SHOWN, IDC_FIG_FILL_NONE, IDC_FIG_FILL_PLAIN,
                                  IDC_FIG_FILL_GRADIENT})
                      EXPECT_EQ(CheckState(page, nID), BST_UNCHECKED) << nID;
                  EXPECT_EQ(ComboSelection(page, IDC_FIG_WIDTH), -1);
                  EXPECT_EQ(ComboSelection(page, IDC_FIG_STYLE), -1);
                  // Blank as well, although Figure gave both elements pattern 1; only the first of
                  // them has a fill.
                  EXPECT_EQ(page.GetPatternList().GetCurSel(), -1);
                  EXPECT_FALSE(SwatchShown(page, IDC_FIG_FRAME_COLOR));
                  EXPECT_FALSE(SwatchShown(page, IDC_FIG_BACK_COLOR));
                  EXPECT_FALSE(SwatchShown(page, IDC_FIG_PATTERN_COLOR));
                  // A rounded rectangle's button needs every element to be one.
                  EXPECT_EQ(page.GetDlgItem(IDC_FIG_ROUND_CORNER), nullptr);
                  // Picking a colour is enough to turn the outline on: the radio button follows
                  // without being clicked.
                  PickColor(page, IDC_FIG_FRAME_COLOR, RGB(0, 0, 90));
                  EXPECT_EQ(CheckState(page, IDC_FIG_FRAME_SHOWN), BST_CHECKED);
                  Ok(sheet);
              }),
              IDOK);
    for (ObjectData& d : expected)
    {
        // Both elements take the colour, including the one that had no outline. Its width 3, style
        // 2, missing fill and transparency 4 stay as they were, since those controls were not
        // touched.
        d.DiagramStyle.Foreground = RGB(0, 0, 90);
        d.DiagramStyle.Modified |= StyleData::ModifiedFrame;
    }
    ExpectRecords(expected);
}

TEST_F(FigureConfigTest, ThePatternColourButtonNeedsAPatternWithAForeground)
{
    struct Case
    {
        // Checks both sides of the boundary: 0 and 1 have no foreground to colour, 2 is the first
        // value tested that has one, and 17 is a higher one.
        int nPattern;
        bool bEnabled;
    } cases[] = {{0, false}, {1, false}, {2, true}, {17, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nPattern);
        NewDocument();
        Figure()->SetFigureBrush(c.nPattern);
        Run([&](CFigureConfig& page, CPropertySheet& sheet) {
            EXPECT_EQ(ItemEnabled(page, IDC_FIG_PATTERN_COLOR), c.bEnabled);
            EXPECT_EQ(SwatchShown(page, IDC_FIG_PATTERN_COLOR), c.bEnabled);
            // Closes the sheet without OK; only the state of the controls matters here, so the
            // result of Run is not looked at.
            sheet.EndDialog(IDCANCEL);
        });
    }
}

TEST_F(FigureConfigTest, FillingAFigureWithoutBackgroundMakesItWhite)
{
    COlvoObject* e = Figure();
    e->GetStyle()->Background = kNone;
    // A pattern with a foreground, so the colour button can become available as soon as the figure
    // is filled. The pattern is not part of the expected changes and must still be 4 after OK.
    e->SetFigureBrush(4);
    ObjectData expected = e->m_ObjectData;
    EXPECT_EQ(Run([&](CFigureConfig& page, CPropertySheet& sheet) {
                  EXPECT_EQ(CheckState(page, IDC_FIG_FILL_NONE), BST_CHECKED);
                  ClickBox(page, IDC_FIG_FILL_PLAIN);
                  EXPECT_TRUE(SwatchShown(page, IDC_FIG_BACK_COLOR));
                  EXPECT_TRUE(ItemEnabled(page, IDC_FIG_PATTERN_COLOR));
                  Ok(sheet);
              }),
              IDOK);
    // The record held no earlier fill colour to return to, so the page supplies white.
    expected.DiagramStyle.Background = kWhite;
    expected.DiagramStyle.Modified |= StyleData::ModifiedFrame;
    EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
}

TEST_F(FigureConfigTest, RoundedRectanglesTakeTheirCornersFromTheirDialog)
{
    COlvoObject* e = Figure(ElementKind::RoundRect);
    // Starts with 10 in both directions and the first argument at 0, so the switch to percent and
    // the new horizontal value are both visible in the record.
    e->SetRoundCorner(0, 10, 10);
    ObjectData expected = e->m_ObjectData;
    EXPECT_EQ(Run([&](CFigureConfig& page, CPropertySheet& sheet) {
                  ASSERT_NE(page.GetRoundRectDialog(), nullptr);
                  // Registered before the click on the corner button, which does not return until
                  // the handler has closed the dialog with OK.
                  WhenModalOpens(sheet.GetWidget(), [](CWnd* pDialog) {
                      ClickBox(*pDialog, IDC_ROUND_PERCENT);
                      TypeInto(*pDialog, IDC_ROUND_HORZ, "25");
                      ClickItem(*pDialog, IDOK);
                  });
                  ClickItem(page, IDC_FIG_ROUND_CORNER);
                  Ok(sheet);
              }),
              IDOK);
    // End.x changes to 1 for the percent choice and Start.x takes the typed 25. The vertical value
    // was not typed and has to stay. The corner dialog's change also sets the frame bit when the
    // sheet is accepted.
    expected.Property.Figure.End.x = 1;
    expected.Property.Figure.Start.x = 25;
    expected.DiagramStyle.Modified |= StyleData::ModifiedFrame;
    EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
}

// A line combined with a rectangle keeps its arrowheads (shape and
// position share the fields of the pattern and its colour).
TEST_F(FigureConfigTest, APatternReachesTheRectangleAndTheLineKeepsItsArrowheads)
{
    COlvoObject* rect = Figure();
    // Not selected itself; it comes under the page only through its combination with the
    // rectangle.
    COlvoObject* line = Add(ElementKind::Line, CRect(300, 100, 400, 150), false);
    // For a line these two values are the arrowhead's shape and position, so a page that wrote its
    // pattern to every member would destroy them.
    line->SetFigureBrush(2);
    line->SetFigureWidth(3);
    // The combination is linked in both directions: the head points to the next member and the
    // member points back to its head.
    rect->SetCombineNext(line);
    line->SetCombineHead(rect);
    std::vector<ObjectData> expected = Records();
    EXPECT_EQ(Run([&](CFigureConfig& page, CPropertySheet& sheet) {
                  // The page shows the rectangle's pattern 1 and not the line's 2, which is no
                  // pattern at all.
                  EXPECT_EQ(page.GetPatternList().GetItemData(page.GetPatternList().GetCurSel()), 1u);
                  QWidget* w = ItemWidget(page, IDC_FIG_PATTERN);
                  w->setFocus();
                  // Six steps down from pattern 1 arrive at 7.
                  for (int i = 0; i < 6; ++i)
                      SendKey(w, Qt::Key_Down);
                  PumpPending();
                  PickColor(page, IDC_FIG_PATTERN_COLOR, RGB(0, 120, 0));
                  Ok(sheet);
              }),
              IDOK);
    // Record 0 is the rectangle, which was added first. Only its pattern and pattern colour
    // change.
    expected[0].Property.Figure.Brush = 7;
    expected[0].Property.Figure.SubColor0 = RGB(0, 120, 0);
    // The frame bit goes to both members, even though the line takes none of the pattern values.
    for (ObjectData& d : expected)
        d.DiagramStyle.Modified |= StyleData::ModifiedFrame;
    ExpectRecords(expected);
    EXPECT_EQ(line->GetFigureBrush(), 2);
    EXPECT_EQ(line->GetFigureWidth(), 3);
}

TEST_F(FigureConfigTest, ANamedStyleTakesTheOutlineAndClearsTheFrameBit)
{
    COlvoObject* e = Figure();
    // Set beforehand, so the test can see that applying a style clears it.
    e->GetStyle()->Modified = StyleData::ModifiedFrame;
    // The colour button needs pattern 2 or higher, and it is used after the style has been
    // applied.
    e->SetFigureBrush(3);
    CStyleTable& styles = Doc().GetStyleTable();
    ASSERT_GT(styles.GetCount(), 0);
    StyleEntry entry;
    // Works on a copy, so the document's own style stays as it is and the fields not set below
    // have proper values. The copy needs at least one style in the table, hence the check before
    // it.
    entry.Copy(*styles.GetAt(0));
    entry.Foreground = RGB(0, 0, 250);
    entry.Width = 4;
    entry.Style = 1;
    entry.TransparentRate = 2;
    ObjectData expected = e->m_ObjectData;
    EXPECT_EQ(Run([&](CFigureConfig& page, CPropertySheet& sheet) {
                  ASSERT_TRUE(page.CanResetToStyle());
                  page.ResetToStyle(&entry);
                  // The controls already show the style's values before OK, here width 4.
                  EXPECT_EQ(ComboSelection(page, IDC_FIG_WIDTH), 4);
                  // Only the pattern's colour after the style: the group stays the style's.
                  PickColor(page, IDC_FIG_PATTERN_COLOR, RGB(1, 2, 3));
                  Ok(sheet);
              }),
              IDOK);
    expected.DiagramStyle.Foreground = RGB(0, 0, 250);
    expected.DiagramStyle.Width = 4;
    expected.DiagramStyle.Style = 1;
    expected.DiagramStyle.TransparentRate = 2;
    // ResetToStyle clears the bit, and picking the pattern's colour afterwards does not set it
    // again. Touching a control such as the width would.
    expected.DiagramStyle.Modified = 0;
    expected.Property.Figure.SubColor0 = RGB(1, 2, 3);
    EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
}

TEST_F(FigureConfigTest, CancelLeavesEveryRecordByteEqual)
{
    Figure();
    // A second element of another kind, so Cancel is checked over a mixed selection as well.
    Figure(ElementKind::RoundRect, CRect(300, 100, 400, 200));
    const std::vector<ObjectData> before = Records();
    EXPECT_EQ(Run([&](CFigureConfig& page, CPropertySheet& sheet) {
                  ClickBox(page, IDC_FIG_FRAME_NONE);
                  ChooseByKeys(page, IDC_FIG_STYLE, 3);
                  ClickBox(page, IDC_FIG_FILL_NONE);
                  PickColor(page, IDC_FIG_BACK_COLOR, RGB(9, 9, 9));
                  // Draws the sample while changes are pending, so a sample that wrote into the
                  // real elements would be caught by the comparison at the end.
                  page.RedrawSample();
                  // Goes through the Cancel button as a user would, instead of ending the dialog
                  // directly.
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    ExpectRecords(before);
}

// The samples that draw no text, pixel for pixel.
TEST_F(FigureConfigTest, SamplesMatchTheGoldenPictures)
{
    // Hides the outer Row inside this test. The name serves both as the trace text and as the name
    // of the golden picture to compare with.
    struct Row
    {
        const char* name;
        std::function<void(COlvoObject&)> make;
    } rows[] = {
        {"figure-outline",
         [](COlvoObject& e) {
             e.GetStyle()->Foreground = RGB(200, 0, 0);
             e.GetStyle()->Width = 3;
             // Without a fill, the picture shows the outline alone; the dashed case does the same.
             e.GetStyle()->Background = kNone;
         }},
        {"figure-dashed-outline",
         [](COlvoObject& e) {
             e.GetStyle()->Style = 1;
             e.GetStyle()->Background = kNone;
         }},
        {"figure-fill", [](COlvoObject& e) { e.GetStyle()->Background = RGB(0, 90, 200); }},
        {"figure-pattern",
         [](COlvoObject& e) {
             e.SetFigureBrush(7);
             e.SetAutoExpandRaw(RGB(200, 0, 0));
         }},
        {"figure-gradient",
         [](COlvoObject& e) {
             e.SetColorCount(2);
             e.SetFillColors(RGB(255, 255, 255), RGB(0, 0, 160), 0);
             e.SetGradationEffect(CGradientDialog::kLeftToRight);
             e.SetGradationPos(0, 0);
         }},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        COlvoObject* e = Figure(ElementKind::Rectangle, CRect(100, 100, 260, 200));
        r.make(*e);
        // Taken after make, so the comparison below shows whether drawing the sample changed the
        // element.
        const ObjectData before = e->m_ObjectData;
        Run([&](CFigureConfig& page, CPropertySheet& sheet) {
            EXPECT_TRUE(MatchesSampleGolden(page, r.name));
            sheet.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(FirstDifference(e->m_ObjectData, before), -1);
    }
    // Several elements: a plain rectangle with the page's values.
    NewDocument();
    // Both figures get the same fill, which gives the page a common colour to show in its sample
    // although their kinds differ.
    Figure()->GetStyle()->Background = RGB(0, 160, 0);
    Figure(ElementKind::Ellipse, CRect(300, 100, 400, 200))->GetStyle()->Background = RGB(0, 160, 0);
    Run([&](CFigureConfig& page, CPropertySheet& sheet) {
        EXPECT_TRUE(MatchesSampleGolden(page, "figure-several"));
        sheet.EndDialog(IDCANCEL);
    });
}

} // namespace figure_config_test
