// The frame page, the style sheet's frame page and the island page over
// elements on a real document page: each control driven as a user would,
// then OK, with the records' fields and Modified bits compared row by row;
// mixed selections shown unset and kept; the depth refused outside its
// range; Cancel writing nothing; the island-line sample against its golden
// picture.
#include "ui/properties/FrameConfig.h"
#include "ui/properties/GroupConfig.h"

#include "framework/win/BeepHook.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ComboBoxEx.h"
#include "framework/win/FrameworkStrings.h"
#include "framework/win/Slider.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/FrameDialogs.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"
#include "ui/properties/FigureProperty.h"
#include "ui/properties/OlvoPropertySheet.h"
#include "ui/properties/StyleProperty.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace frame_pages_test
{

namespace
{

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);
// As a Background value this means no fill: switching the fill off stores it, and an element that
// starts with it shows the fill box unchecked.
constexpr COLORREF kNone = CLR_NONE;
// Identifies the framework's range message. Its text holds %1 and %2, which the depth test
// replaces with the limits before comparing.
constexpr UINT IDS_RANGE = 0xF112;

// The control must exist on the page, since the pointer is used without a test.
bool Visible(const CWnd& page, int nID)
{
    return page.GetDlgItem(nID)->IsWindowVisible() != FALSE;
}

// An indeterminate box counts as not checked here, so a test that must tell unset from unchecked
// compares CheckState itself.
bool Checked(CWnd& page, int nID)
{
    return CheckState(page, nID) == BST_CHECKED;
}

// The cast is unchecked, so the ID must belong to a combo box that exists on the page.
CComboBox& Combo(const CWnd& page, int nID)
{
    return *static_cast<CComboBox*>(page.GetDlgItem(nID));
}

// The item holding the data.
int ItemOf(const CWnd& page, int nID, int nData)
{
    // Items are compared by their data and the first match wins, so the tests do not depend on the
    // order of the list. A missing value is reported as a test failure and gives -1, the same
    // number GetCurSel gives for no selection.
    CComboBox& combo = Combo(page, nID);
    for (int i = 0; i < combo.GetCount(); ++i)
        if (static_cast<int>(combo.GetItemData(i)) == nData)
            return i;
    ADD_FAILURE() << "no item " << nData << " in " << nID;
    return -1;
}

// Takes the stored value, where ChooseByKeys takes the position in the list. The two can differ:
// position 6 of the island correction list stores 9.
void ChooseData(CWnd& page, int nID, int nData)
{
    ChooseByKeys(page, nID, ItemOf(page, nID, nData));
}

// Each press of the right arrow is one step, so three presses from a rate of 0 give 3. The focus
// is set first because the keys go to the slider's own widget, and the pending events are pumped
// so that the page has reacted before the caller goes on.
void MoveTrackBar(const CWnd& page, int nSteps)
{
    CWnd* pRate = page.GetDlgItem(IDC_TRANSPARENCY);
    pRate->SetFocus();
    for (int i = 0; i < nSteps; ++i)
        SendKey(pRate->GetWidget(), Qt::Key_Right);
    PumpPending();
}

// The fixture for both sheets. It makes inherited members public because the row runner and the
// element list below are free functions that get the fixture as a parameter.
class FramePagesTest : public CFigurePagesTest
{
public:
    using CElementDialogTest::Doc;
    using CElementDialogTest::NewDocument;
    using CFigurePagesTest::RunPage;

    // Sets every style field the tests compare, so an expected value never rests on the defaults
    // of a new element. The shadow's depth is 4 even when there is no shadow, which lets a test
    // see a typed depth replace it.
    COlvoObject* AddStyled(int nKind, const CRect& rc, COLORREF fill, int nShadow = 0)
    {
        COlvoObject* p = Add(nKind, rc);
        StyleData& s = *p->GetStyle();
        s.Background = fill;
        s.Shadow = nShadow;
        s.Depth = 4;
        s.Shape = StyleData::ShapeRectangle;
        s.Width = 1;
        s.Style = 0;
        s.Foreground = RGB(0, 0, 0);
        s.TransparentRate = 0;
        // Cleared last, so that a bit found after OK was set by the page and not by this setup.
        s.Modified = 0;
        return p;
    }

    // An island (a card with a child card) whose heading is selected.
    COlvoObject* AddIsland(const CRect& rc, COLORREF fill)
    {
        // The element starts as an ordinary card and becomes an island only through the child
        // added next, which is why its kind is checked after that.
        COlvoObject* p = Add(ElementKind::Card, rc);
        COlvoObject* child = Doc().GetPage(0)->AddChildCard(p);
        EXPECT_NE(child, nullptr);
        // Leaves the heading as the only selected part, so the page works on the island and not on
        // its child.
        child->SetSelect(false);
        EXPECT_EQ(p->GetKind(), ElementKind::Island);
        StyleData& s = *p->GetStyle();
        s.Background = fill;
        // For an island, no shape stands for the automatic line: the island page opens with its
        // automatic button checked.
        s.Shape = StyleData::ShapeNone;
        s.Shadow = 0;
        s.Modified = 0;
        // Set so that a test can see whether the page clears it. Correction and snapping bring it
        // to 0, while a change of the line leaves it at 1.
        p->m_ObjectData.Moved = 1;
        return p;
    }

    ProgramStrings strings;
};

// One case of a table-driven test. The runner calls make on an empty document, work while the
// sheet is open, and expect after the sheet has closed with OK.
template <class Page> struct Row
{
    const char* name;
    std::function<void(FramePagesTest&)> make;
    std::function<void(Page&)> work;
    // Compares the elements of the page, in list order.
    std::function<void(const std::vector<COlvoObject*>&)> expect;
};

// Walks the first page's whole list, child cards included. For one island the heading is therefore
// at index 0 with its child behind it, and a test with several islands has to filter by IsIsland.
std::vector<COlvoObject*> Elements(FramePagesTest& t)
{
    std::vector<COlvoObject*> all;
    for (COlvoObject* p = t.Doc().GetPage(0)->GetFirstObject(); p != nullptr; p = p->GetNext())
        all.push_back(p);
    return all;
}

// Runs each row from start to end by itself. The rows do not press OK themselves: the runner does
// it after work returns, so work must leave the sheet open.
template <class Page> void RunRows(FramePagesTest& t, const std::vector<Row<Page>>& rows)
{
    for (const Row<Page>& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new document for each row keeps the elements and selection of one row out of the next,
        // and lets expect index the elements from 0.
        t.NewDocument();
        row.make(t);
        EXPECT_EQ(t.RunPage<Page>([&](Page& page, CPropertySheet& sheet) {
            row.work(page);
            ClickItem(sheet, IDOK);
        }),
                  IDOK);
        row.expect(Elements(t));
    }
}

// Two places of equal size, 80 units apart, so that two elements of a test do not overlap.
const CRect kA(100, 100, 220, 160);
const CRect kB(300, 100, 420, 160);

TEST_F(FramePagesTest, TheFramePageWritesWhatEachControlSets)
{
    using R = Row<CFrameConfig>;
    const std::vector<R> rows = {
        {"no frame", [](FramePagesTest& t) { t.AddStyled(ElementKind::TextBox, kA, kRed); },
         [](CFrameConfig& p) { ClickItem(p, IDC_FRAME_NONE); },
         [](const std::vector<COlvoObject*>& e) {
             // The unary plus hands over a promoted copy of the field instead of a reference into
             // the record, and a small integer field is then compared and printed as a number.
             EXPECT_EQ(+e[0]->GetStyle()->Shape, 0);
             // Masked, so the row asks only for the frame bits and says nothing about the other
             // bits of Modified.
             EXPECT_EQ(e[0]->GetStyle()->Modified & StyleData::ModifiedFrame, StyleData::ModifiedFrame);
             EXPECT_EQ(+e[0]->GetStyle()->Background, kRed);
         }},
        {"shape, width, line style and colour", [](FramePagesTest& t) { t.AddStyled(ElementKind::TextBox, kA, kRed); },
         [](CFrameConfig& p) {
             ChooseData(p, IDC_FRAME_SHAPE, StyleData::ShapeEllipse);
             ChooseData(p, IDC_FRAME_WIDTH, CLineWidthComboBox::kDoubleLine);
             // Picked by position; the third line style is also stored as 2.
             ChooseByKeys(p, IDC_FRAME_STYLE, 2);
             PickColor(p, IDC_FRAME_COLOR, kBlue);
             EXPECT_TRUE(Checked(p, IDC_FRAME_SHOWN));
             EXPECT_TRUE(SwatchShown(p, IDC_FRAME_COLOR));
         },
         [](const std::vector<COlvoObject*>& e) {
             const StyleData& s = *e[0]->GetStyle();
             EXPECT_EQ(+s.Shape, StyleData::ShapeEllipse);
             // The double line is stored as 0x8000, which is -32768 in the signed 16-bit width.
             // Without the cast the comparison with the positive constant would fail.
             EXPECT_EQ(static_cast<WORD>(s.Width), 0x8000);
             EXPECT_EQ(+s.Style, 2);
             EXPECT_EQ(+s.Foreground, kBlue);
         }},
        {"fill off, then a shadow of a shade and depth, and transparency",
         [](FramePagesTest& t) { t.AddStyled(ElementKind::TextBox, kA, kRed); },
         [](CFrameConfig& p) {
             EXPECT_TRUE(Visible(p, IDC_FILL));
             EXPECT_FALSE(Visible(p, IDC_FILL_LABEL));
             ClickItem(p, IDC_FILL);
             EXPECT_FALSE(SwatchShown(p, IDC_FILL_COLOR));
             ClickItem(p, IDC_SHADOW_SHOWN);
             // Switching the shadow on by its button starts with shade 2. The row then picks 4, so
             // the result shows the choice and not this start value.
             EXPECT_EQ(Combo(p, IDC_SHADOW_SHADE).GetCurSel(), ItemOf(p, IDC_SHADOW_SHADE, 2));
             ChooseData(p, IDC_SHADOW_SHADE, 4);
             TypeInto(p, IDC_SHADOW_DEPTH, "7");
             MoveTrackBar(p, 3);
         },
         [](const std::vector<COlvoObject*>& e) {
             const StyleData& s = *e[0]->GetStyle();
             EXPECT_EQ(+s.Background, kNone);
             EXPECT_EQ(+s.Shadow, 4);
             EXPECT_EQ(+s.Depth, 7);
             EXPECT_EQ(+s.TransparentRate, 3);
         }},
        {"a typed depth turns a shadow of none into the lightest",
         [](FramePagesTest& t) { t.AddStyled(ElementKind::TextBox, kA, kRed); },
         [](CFrameConfig& p) { TypeInto(p, IDC_SHADOW_DEPTH, "12"); },
         [](const std::vector<COlvoObject*>& e) {
             // The button would have given shade 2, but typing a depth while there is no shadow
             // gives shade 1. The two ways of switching the shadow on must stay distinct.
             EXPECT_EQ(+e[0]->GetStyle()->Shadow, 1);
             EXPECT_EQ(+e[0]->GetStyle()->Depth, 12);
         }},
        {"a line and a text frame: the line takes the outline, not fill or shadow",
         [](FramePagesTest& t) {
             // The order of adding is the order of the list: the text frame is compared as element
             // 0 and the line as element 1.
             t.AddStyled(ElementKind::TextBox, kA, kRed);
             t.AddStyled(ElementKind::Line, kB, kGreen);
         },
         [](CFrameConfig& p) {
             ChooseData(p, IDC_FRAME_WIDTH, 3);
             PickColor(p, IDC_FRAME_COLOR, kBlue);
             // One click switches the fill off, because the box starts from the text frame's red.
             // The line's green is left alone when OK is pressed.
             ClickItem(p, IDC_FILL);
             ClickItem(p, IDC_SHADOW_SHOWN);
         },
         [](const std::vector<COlvoObject*>& e) {
             for (const COlvoObject* p : e)
             {
                 EXPECT_EQ(+p->GetStyle()->Width, 3);
                 EXPECT_EQ(+p->GetStyle()->Foreground, kBlue);
                 // Nobody touched the shape, so writing width and colour must not change it on
                 // either element.
                 EXPECT_EQ(+p->GetStyle()->Shape, StyleData::ShapeRectangle);
             }
             EXPECT_EQ(+e[0]->GetStyle()->Background, kNone);
             EXPECT_EQ(+e[0]->GetStyle()->Shadow, 2);
             EXPECT_EQ(+e[1]->GetStyle()->Background, kGreen);
             EXPECT_EQ(+e[1]->GetStyle()->Shadow, 0);
         }},
        {"unchecking the fill leaves a rich-text frame's background",
         [](FramePagesTest& t) {
             t.AddStyled(ElementKind::TextBox, kA, kRed);
             t.AddStyled(ElementKind::RichTextBox, kB, kGreen);
         },
         [](CFrameConfig& p) {
             // The box starts checked although the fills are red and green, and a single click
             // takes it to unchecked without a stop at the indeterminate state.
             EXPECT_EQ(CheckState(p, IDC_FILL), BST_CHECKED);
             ClickItem(p, IDC_FILL);
             EXPECT_EQ(CheckState(p, IDC_FILL), BST_UNCHECKED);
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(+e[0]->GetStyle()->Background, kNone);
             EXPECT_EQ(+e[1]->GetStyle()->Background, kGreen);
         }},
        {"different fills and shadows show unset and are kept",
         [](FramePagesTest& t) {
             // One element has a fill and shade 1, the other no fill and shade 3, so neither the
             // fill box nor the shadow buttons have a common value to show.
             t.AddStyled(ElementKind::TextBox, kA, kRed, 1);
             t.AddStyled(ElementKind::TextBox, kB, kNone, 3);
         },
         [](CFrameConfig& p) {
             EXPECT_EQ(CheckState(p, IDC_FILL), BST_INDETERMINATE);
             EXPECT_FALSE(SwatchShown(p, IDC_FILL_COLOR));
             EXPECT_FALSE(Checked(p, IDC_SHADOW_NONE));
             EXPECT_FALSE(Checked(p, IDC_SHADOW_SHOWN));
             EXPECT_EQ(Combo(p, IDC_SHADOW_SHADE).GetCurSel(), -1);
             // Changing only the width gives OK something to write to both elements, while the
             // controls that were left unset must write nothing.
             ChooseData(p, IDC_FRAME_WIDTH, 4);
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(+e[0]->GetStyle()->Background, kRed);
             EXPECT_EQ(+e[1]->GetStyle()->Background, kNone);
             EXPECT_EQ(+e[0]->GetStyle()->Shadow, 1);
             EXPECT_EQ(+e[1]->GetStyle()->Shadow, 3);
             EXPECT_EQ(+e[0]->GetStyle()->Width, 4);
             EXPECT_EQ(+e[1]->GetStyle()->Width, 4);
         }},
        {"a rich-text frame alone shows the colour label instead of the box",
         [](FramePagesTest& t) { t.AddStyled(ElementKind::RichTextBox, kA, kGreen); },
         [](CFrameConfig& p) {
             // With no other kind selected there is no box to switch the fill off, but the colour
             // can still be picked.
             EXPECT_FALSE(Visible(p, IDC_FILL));
             EXPECT_TRUE(Visible(p, IDC_FILL_LABEL));
             PickColor(p, IDC_FILL_COLOR, kBlue);
         },
         [](const std::vector<COlvoObject*>& e) { EXPECT_EQ(+e[0]->GetStyle()->Background, kBlue); }},
    };
    RunRows(*this, rows);
}

TEST_F(FramePagesTest, ADepthOutsideItsRangeIsRefusedAndThePageStays)
{
    COlvoObject* p = AddStyled(ElementKind::TextBox, kA, kRed, 2);
    // Taken after the setup, so any difference found later comes from the page.
    const std::vector<BYTE> before = RecordBytes(*p);
    EXPECT_EQ(RunPage<CFrameConfig>([&](CFrameConfig& page, CPropertySheet& sheet) {
                  // The range is 1 to 32. The first OK with 40 must keep the sheet open and write
                  // nothing; the second, with the upper limit 32 itself, must be accepted.
                  TypeInto(page, IDC_SHADOW_DEPTH, "40");
                  ClickItem(sheet, IDOK);
                  PumpPending();
                  // The window still exists, which shows that the refused OK did not end the
                  // dialog.
                  EXPECT_NE(sheet.GetSafeHwnd(), nullptr);
                  EXPECT_EQ(RecordBytes(*p), before);
                  TypeInto(page, IDC_SHADOW_DEPTH, "32");
                  ClickItem(sheet, IDOK);
              }),
              IDOK);
    // Exactly one message in the whole run: the refused 40 reports, and the accepted 32 adds none.
    ASSERT_EQ(messages.size(), 1U);
    CString range;
    ASSERT_TRUE(AfxLoadFrameworkString(IDS_RANGE, range));
    // The expected text is built from the framework's own string, so the test compares the limits
    // without spelling out the wording.
    range.Replace("%1", "1");
    range.Replace("%2", "32");
    EXPECT_EQ(messages[0], range.GetString());
    EXPECT_EQ(+p->GetStyle()->Depth, 32);
}

// A named style picked in the sheet loads the page and clears the frame bit
// of Modified; a change made afterwards sets it again.
TEST_F(FramePagesTest, ANamedStyleResetsTheFramePage)
{
    for (bool bTouch : {false, true})
    {
        SCOPED_TRACE(bTouch ? "changed after the reset" : "reset only");
        NewDocument();
        COlvoObject* p = AddStyled(ElementKind::TextBox, kA, kRed, 2);
        // The font bit is set too, to show that the reset clears the frame bit alone.
        p->GetStyle()->Modified = StyleData::ModifiedFrame | StyleData::ModifiedFont;
        CStyleTable& styles = Doc().GetStyleTable();
        // The last style is changed before the sheet opens. All its values differ from the
        // element's: ellipse for rectangle, width 2 for 1, green for red, no shadow for shade 2.
        const int nLast = styles.GetCount() - 1;
        StyleEntry* pEntry = styles.GetAt(nLast);
        pEntry->Shape = StyleData::ShapeEllipse;
        pEntry->Width = 2;
        pEntry->Background = kGreen;
        pEntry->Shadow = 0;
        EXPECT_EQ(RunPage<CFrameConfig>([&](CFrameConfig& page, CPropertySheet& sheet) {
                      // Needs the sheet to be the one for elements, as the list of styles belongs
                      // to that class.
                      CComboBoxEx& list = static_cast<CFigureProperty&>(sheet).GetStyleList();
                      list.SetFocus();
                      // Presses the down arrow until the last style is selected. The count bounds
                      // the loop, so a list that does not move ends in failed comparisons and not
                      // in an endless loop.
                      for (int i = 0; i < styles.GetCount() && list.GetCurSel() != nLast; ++i)
                          SendKey(list.GetWidget(), Qt::Key_Down);
                      ClickItem(sheet, IDC_STYLE_RESET);
                      PumpPending();
                      EXPECT_TRUE(Checked(page, IDC_FRAME_SHOWN));
                      EXPECT_TRUE(Checked(page, IDC_SHADOW_NONE));
                      EXPECT_EQ(Combo(page, IDC_FRAME_SHAPE).GetCurSel(),
                                ItemOf(page, IDC_FRAME_SHAPE, StyleData::ShapeEllipse));
                      // Must come after the reset, which loads the style's width 2 into the page.
                      // The 4 chosen here then differs from the style, and the frame bit is set
                      // again.
                      if (bTouch)
                          ChooseData(page, IDC_FRAME_WIDTH, 4);
                      ClickItem(sheet, IDOK);
                  }),
                  IDOK);
        const StyleData& s = *p->GetStyle();
        EXPECT_EQ(+s.Shape, StyleData::ShapeEllipse);
        EXPECT_EQ(+s.Background, kGreen);
        EXPECT_EQ(+s.Shadow, 0);
        EXPECT_EQ(+s.Width, bTouch ? 4 : 2);
        // Width and bit go together: 2 with the bit clear when only reset, 4 with the bit set when
        // changed afterwards.
        EXPECT_EQ(s.Modified & StyleData::ModifiedFrame, bTouch ? StyleData::ModifiedFrame : 0U);
        EXPECT_EQ(s.Modified & StyleData::ModifiedFont, StyleData::ModifiedFont);
    }
}

// Without an element of a frame kind, fill and shadow have nothing to start
// from: they show unset and OK leaves them.
TEST_F(FramePagesTest, WithoutAFrameLikeElementFillAndShadowStartMixed)
{
    // The two elements also differ in fill and shadow, so a value spread from one to the other
    // would show up in the comparisons at the end.
    COlvoObject* line = AddStyled(ElementKind::Line, kA, kGreen, 3);
    COlvoObject* card = AddStyled(ElementKind::Rectangle, kB, kRed, 1);
    EXPECT_EQ(RunAlone<CFrameConfig>(PropertyPageKind::FrameConfig,
                                     [&](CFrameConfig& page, CPropertySheet& sheet) {
                                         PumpPending();
                                         EXPECT_EQ(CheckState(page, IDC_FILL), BST_INDETERMINATE);
                                         EXPECT_FALSE(Checked(page, IDC_SHADOW_NONE));
                                         EXPECT_FALSE(Checked(page, IDC_SHADOW_SHOWN));
                                         // Both elements have a rectangle as their shape, so the
                                         // button for no frame is not checked. Unlike fill and
                                         // shadow, the outline does reach both kinds, as the width
                                         // written below shows.
                                         EXPECT_FALSE(Checked(page, IDC_FRAME_NONE));
                                         ChooseData(page, IDC_FRAME_WIDTH, 2);
                                         ClickItem(sheet, IDOK);
                                     }),
              IDOK);
    EXPECT_EQ(+line->GetStyle()->Background, kGreen);
    EXPECT_EQ(+line->GetStyle()->Shadow, 3);
    EXPECT_EQ(+card->GetStyle()->Background, kRed);
    EXPECT_EQ(+card->GetStyle()->Shadow, 1);
    EXPECT_EQ(+line->GetStyle()->Width, 2);
    EXPECT_EQ(+card->GetStyle()->Width, 2);
}

TEST_F(FramePagesTest, CancelLeavesEveryRecordAsItWas)
{
    AddStyled(ElementKind::TextBox, kA, kRed);
    AddIsland(kB, kGreen);
    for (bool bIsland : {false, true})
    {
        for (COlvoObject* p = Doc().GetPage(0)->GetFirstObject(); p != nullptr; p = p->GetNext())
            p->SetSelect(p->IsIsland() == bIsland && p->GetParent() == nullptr);
        // Read after the selection has been set, so that selecting the elements cannot count as a
        // change.
        const std::vector<ObjectData> before = Records();
        // Written against the common base class of the two pages, so one function drives both. It
        // touches fill, shadow, width and transparency before it cancels.
        const auto work = [&](CFigurePageBase& page, CPropertySheet& sheet) {
            ClickItem(page, IDC_FILL);
            ClickItem(page, IDC_SHADOW_SHOWN);
            ChooseData(page, IDC_FRAME_WIDTH, 4);
            MoveTrackBar(page, 2);
            ClickItem(sheet, IDCANCEL);
        };
        if (bIsland)
            EXPECT_EQ(RunPage<CGroupConfig>(work), IDCANCEL);
        else
            EXPECT_EQ(RunPage<CFrameConfig>(work), IDCANCEL);
        SCOPED_TRACE(bIsland ? "island page" : "frame page");
        ExpectRecords(before);
    }
}

TEST_F(FramePagesTest, TheIslandPageWritesWhatEachControlSets)
{
    using R = Row<CGroupConfig>;
    const std::vector<R> rows = {
        {"a specified line", [](FramePagesTest& t) { t.AddIsland(kA, kRed); },
         [](CGroupConfig& p) {
             // The island starts without a shape, so the automatic button is checked and no line
             // colour is shown. Choosing a width and a colour moves the choice to the specified
             // line without a click on its button.
             EXPECT_TRUE(Checked(p, IDC_ISLAND_LINE_AUTO));
             EXPECT_FALSE(SwatchShown(p, IDC_FRAME_COLOR));
             ChooseData(p, IDC_FRAME_WIDTH, 3);
             PickColor(p, IDC_FRAME_COLOR, kBlue);
             EXPECT_TRUE(Checked(p, IDC_ISLAND_LINE_SET));
         },
         [](const std::vector<COlvoObject*>& e) {
             const StyleData& s = *e[0]->GetStyle();
             EXPECT_EQ(+s.Shape, StyleData::ShapeRectangle);
             EXPECT_EQ(+s.Width, 3);
             EXPECT_EQ(+s.Foreground, kBlue);
             EXPECT_EQ(s.Modified & StyleData::ModifiedFrame, StyleData::ModifiedFrame);
             // A new line does not change where the island's parts lie, so the mark set by the
             // fixture stays.
             EXPECT_EQ(+e[0]->m_ObjectData.Moved, 1);
         }},
        {"an automatic line takes the program's style of the island's name",
         [](FramePagesTest& t) {
             COlvoObject* p = t.AddIsland(kA, kRed);
             StyleData& s = *p->GetStyle();
             // Comes from the program's table, not the document's, and the page must look the name
             // up there as well.
             const StyleEntry* pEntry = GetAppStyleTable().GetAt(0);
             s.SetName(pEntry->Name);
             s.Shape = StyleData::ShapeRectangle;
             // Two more than the style's width, and below a colour with every bit flipped, so
             // black becomes white. Both are sure to differ from the style, and equality after OK
             // can only come from the page.
             s.Width = static_cast<SHORT>(pEntry->Width + 2);
             s.Foreground = pEntry->Foreground ^ 0xFFFFFF;
         },
         [](CGroupConfig& p) { ClickItem(p, IDC_ISLAND_LINE_AUTO); },
         [](const std::vector<COlvoObject*>& e) {
             const StyleData& s = *e[0]->GetStyle();
             const StyleEntry* pEntry = GetAppStyleTable().GetAt(0);
             EXPECT_EQ(+s.Shape, StyleData::ShapeNone);
             EXPECT_EQ(+s.Width, pEntry->Width);
             EXPECT_EQ(+s.Foreground, pEntry->Foreground);
         }},
        {"an automatic line without a style of the island's name keeps width and colour",
         [](FramePagesTest& t) {
             COlvoObject* p = t.AddIsland(kA, kRed);
             StyleData& s = *p->GetStyle();
             // A name that finds no style leaves the page nothing to copy: only the shape is
             // cleared, and width 3 and blue stay.
             s.SetName("no such style");
             s.Shape = StyleData::ShapeRectangle;
             s.Width = 3;
             s.Foreground = kBlue;
         },
         [](CGroupConfig& p) { ClickItem(p, IDC_ISLAND_LINE_AUTO); },
         [](const std::vector<COlvoObject*>& e) {
             const StyleData& s = *e[0]->GetStyle();
             EXPECT_EQ(+s.Shape, StyleData::ShapeNone);
             EXPECT_EQ(+s.Width, 3);
             EXPECT_EQ(+s.Foreground, kBlue);
         }},
        {"top and right straightened stores 9 and lets the island be laid out again",
         [](FramePagesTest& t) { t.AddIsland(kA, kRed); },
         [](CGroupConfig& p) { ChooseByKeys(p, IDC_ISLAND_CORRECTION, 6); },
         [](const std::vector<COlvoObject*>& e) {
             // The row picks position 6 and finds 9 stored, so the list position is not the stored
             // value and the page has to translate between them.
             EXPECT_EQ(e[0]->GetGroupLineCorrect(), 9);
             EXPECT_EQ(+e[0]->m_ObjectData.Moved, 0);
         }},
        {"snapping to a rectangle", [](FramePagesTest& t) { t.AddIsland(kA, kRed); },
         [](CGroupConfig& p) { ClickItem(p, IDC_ISLAND_NEAR_RECT); },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(e[0]->GetAutoAdjust(), TRUE);
             // The mark was 1 before OK; clearing it belongs to snapping as much as to the
             // correction.
             EXPECT_EQ(+e[0]->m_ObjectData.Moved, 0);
         }},
        {"a shadow checks and locks the fill; taking it away frees the fill",
         [](FramePagesTest& t) { t.AddIsland(kA, kNone); },
         [](CGroupConfig& p) {
             // The island starts without a fill. The shadow checks the box and disables it, and
             // removing the shadow enables it again; the shadow is then switched on once more so
             // that OK writes a shadow together with a fill.
             EXPECT_EQ(CheckState(p, IDC_FILL), BST_UNCHECKED);
             ClickItem(p, IDC_SHADOW_SHOWN);
             EXPECT_EQ(CheckState(p, IDC_FILL), BST_CHECKED);
             EXPECT_FALSE(ItemEnabled(p, IDC_FILL));
             EXPECT_TRUE(SwatchShown(p, IDC_FILL_COLOR));
             ClickItem(p, IDC_SHADOW_NONE);
             EXPECT_TRUE(ItemEnabled(p, IDC_FILL));
             ClickItem(p, IDC_SHADOW_SHOWN);
             TypeInto(p, IDC_SHADOW_DEPTH, "6");
         },
         [](const std::vector<COlvoObject*>& e) {
             const StyleData& s = *e[0]->GetStyle();
             // Shade 2 is the start value of the button, the same as on the frame page.
             EXPECT_EQ(+s.Shadow, 2);
             EXPECT_EQ(+s.Depth, 6);
             // The fill the box shows is the one written.
             EXPECT_NE(+s.Background, kNone);
         }},
        {"islands with different fills: the box is unset and OK keeps each fill",
         [](FramePagesTest& t) {
             COlvoObject* a = t.AddIsland(kA, kRed);
             t.AddIsland(kB, kNone);
             // A new island restyles the islands of its level.
             a->GetStyle()->Background = kRed;
         },
         [](CGroupConfig& p) {
             EXPECT_EQ(CheckState(p, IDC_FILL), BST_INDETERMINATE);
             EXPECT_FALSE(SwatchShown(p, IDC_FILL_COLOR));
             // A single step of transparency makes OK write to both islands, which shows that the
             // unset fill is skipped and not that nothing was written.
             MoveTrackBar(p, 1);
         },
         [](const std::vector<COlvoObject*>& e) {
             std::vector<COLORREF> fills;
             // The list also holds the child cards, which are passed over here. The fills are
             // collected in list order, so red belongs to the first island.
             for (const COlvoObject* p : e)
                 if (p->IsIsland())
                 {
                     fills.push_back(+p->GetStyle()->Background);
                     EXPECT_EQ(+p->GetStyle()->TransparentRate, 1);
                 }
             EXPECT_EQ(fills, (std::vector<COLORREF>{kRed, kNone}));
         }},
    };
    RunRows(*this, rows);
}

// The sample of several islands: a rounded rectangle with a 3-pixel line,
// no text.
TEST_F(FramePagesTest, TheIslandLineSampleMatchesItsGoldenPicture)
{
    COlvoObject* a = AddIsland(kA, RGB(255, 255, 192));
    COlvoObject* b = AddIsland(kB, RGB(255, 255, 192));
    // Both islands get the same values after both exist, because adding the second one restyles
    // the first.
    for (COlvoObject* p : {a, b})
    {
        StyleData& s = *p->GetStyle();
        s.Shape = StyleData::ShapeRectangle;
        s.Width = 2;
        s.Foreground = RGB(0, 0, 160);
        s.Shadow = 3;
        s.Depth = 4;
        s.Background = RGB(255, 255, 192);
    }
    EXPECT_EQ(RunPage<CGroupConfig>([&](CGroupConfig& page, CPropertySheet& sheet) {
                  const CRect rc = page.GetSampleRect();
                  ASSERT_FALSE(rc.IsRectEmpty());
                  // The canvas has exactly the size of the sample, so the picture compared holds
                  // the sample alone and nothing of the dialog around it.
                  ImageCanvas canvas(rc.Width(), rc.Height());
                  page.DrawSample(&canvas.dc);
                  EXPECT_TRUE(MatchesGoldenPicture(
                      canvas.image, std::filesystem::path(TIVANE_FIXTURES) / "properties-golden" / "island-line.png",
                      "island-line"));
                  // Goes to the build directory for a person to look at; only the sample above is
                  // compared.
                  SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-group-290.png"));
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
}

// Compares no picture. It shows that the page opens and closes with Cancel, and leaves an image of
// the dialog in the build directory.
TEST_F(FramePagesTest, TheFramePageScreenshot)
{
    AddStyled(ElementKind::TextBox, kA, RGB(255, 255, 192), 2)->SetText("abc");
    EXPECT_EQ(RunPage<CFrameConfig>([&](CFrameConfig&, CPropertySheet& sheet) {
                  SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-frame-181.png"));
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
}

// ---- The style sheet's frame page ------------------------------------------

class StyleFramePageTest : public FramePagesTest
{
public:
    // A text style's entry: the name class that takes the frame page.
    static StyleEntry TextStyle()
    {
        StyleEntry e;
        e.SetName(OlvoLoadString(40009));
        e.Shape = StyleData::ShapeRectangle;
        e.Width = 1;
        e.Style = 0;
        e.Foreground = RGB(0, 0, 0);
        e.Background = kRed;
        e.Shadow = 0;
        e.Depth = 4;
        return e;
    }

    // Opens the style sheet on the entry with the frame page in front.
    static INT_PTR Run(StyleEntry& entry, const std::function<void(CConfigPage&, CPropertySheet&)>& action)
    {
        CStyleProperty sheet(nullptr);
        // The sheet works on its own copy, so changes do not reach the caller's entry until the
        // sheet has closed.
        sheet.m_entry.Copy(entry);
        const INT_PTR n = RunModal(sheet, [&] {
            CConfigPage* pPage = nullptr;
            // Looks for the page by its type, so its position in the sheet does not matter. If
            // several pages fit, the last is taken.
            for (int i = 0; i < sheet.GetPageCount(); ++i)
            {
                auto* p = dynamic_cast<CConfigPage*>(sheet.GetPage(i));
                pPage = p != nullptr ? p : pPage;
            }
            if (pPage == nullptr)
            {
                ADD_FAILURE() << "no frame page";
                // Ends the modal loop, which would otherwise wait with nobody to close it. The
                // result -2 is neither OK nor Cancel, so a caller that compares the result fails
                // as well.
                sheet.EndDialog(-2);
                return;
            }
            // The page must edit the sheet's own entry, because that is the one copied back below.
            EXPECT_EQ(pPage->GetEditedStyle(), &sheet.m_entry);
            sheet.SetActivePage(pPage);
            PumpPending();
            action(*pPage, sheet);
        });
        // Copies back whatever the sheet holds, after Cancel too.
        entry.Copy(sheet.m_entry);
        return n;
    }
};

TEST_F(StyleFramePageTest, ThePageWritesIntoTheStyleWithinItsLocks)
{
    // Like the rows above, but on a single style entry. The lock step runs before the sheet opens,
    // so the page is built with the locks already in place; a row without locks passes an empty
    // function.
    struct StyleRow
    {
        const char* name;
        std::function<void(StyleEntry&)> lock;
        std::function<void(CConfigPage&)> work;
        std::function<void(const StyleEntry&)> expect;
    };
    const StyleRow rows[] = {
        {"no frame", [](StyleEntry&) {}, [](CConfigPage& p) { ClickItem(p, IDC_STYLE_FRAME_AUTO); },
         [](const StyleEntry& e) { EXPECT_EQ(+e.Shape, 0); }},
        {"shape, width, line style and colour", [](StyleEntry&) {},
         [](CConfigPage& p) {
             ChooseData(p, IDC_STYLE_SHAPE, 3);
             ChooseData(p, IDC_STYLE_WIDTH, 4);
             ChooseByKeys(p, IDC_STYLE_LINE_STYLE, 1);
             PickColor(p, IDC_STYLE_FRAME_COLOR, kBlue);
         },
         [](const StyleEntry& e) {
             EXPECT_EQ(+e.Shape, 3);
             EXPECT_EQ(+e.Width, 4);
             EXPECT_EQ(+e.Style, 1);
             EXPECT_EQ(+e.Foreground, kBlue);
         }},
        {"fill off and a shadow", [](StyleEntry&) {},
         [](CConfigPage& p) {
             ClickItem(p, IDC_STYLE_FILL);
             ClickItem(p, IDC_SHADOW_SHOWN);
             TypeInto(p, IDC_SHADOW_DEPTH, "9");
         },
         [](const StyleEntry& e) {
             EXPECT_EQ(+e.Background, kNone);
             EXPECT_EQ(+e.Shadow, 2);
             EXPECT_EQ(+e.Depth, 9);
         }},
        {"locked shape: the combo is off and another style keeps the shape", [](StyleEntry& e) { e.LockShape = 1; },
         [](CConfigPage& p) {
             EXPECT_FALSE(ItemEnabled(p, IDC_STYLE_SHAPE));
             StyleEntry other = TextStyle();
             // The other style differs in shape, width and fill, but only the shape is locked.
             // After the reset the rectangle stays, while width 3 and green come through.
             other.Shape = StyleData::ShapeEllipse;
             other.Width = 3;
             other.Background = kGreen;
             p.ResetToStyle(&other);
             EXPECT_EQ(Combo(p, IDC_STYLE_SHAPE).GetCurSel(), ItemOf(p, IDC_STYLE_SHAPE, 1));
         },
         [](const StyleEntry& e) {
             EXPECT_EQ(+e.Shape, StyleData::ShapeRectangle);
             EXPECT_EQ(+e.Width, 3);
             EXPECT_EQ(+e.Background, kGreen);
         }},
        {"locked line style, fill and shadow", [](StyleEntry& e) { e.LockLineStyle = e.LockFill = e.LockShadow = 1; },
         [](CConfigPage& p) {
             // Three locks disable seven controls: the line style, both fill controls and the four
             // shadow controls. The ID is added to the message to tell which one failed.
             for (int nID : {IDC_STYLE_LINE_STYLE, IDC_STYLE_FILL, IDC_STYLE_FILL_COLOR, IDC_SHADOW_NONE,
                             IDC_SHADOW_SHOWN, IDC_SHADOW_SHADE, IDC_SHADOW_DEPTH})
                 EXPECT_FALSE(ItemEnabled(p, nID)) << nID;
             StyleEntry other = TextStyle();
             // Each value offered differs from the entry's own: line style 3 against 0, green
             // against red, shade 4 against 0. A lock that let one through would be seen.
             other.Style = 3;
             other.Background = kGreen;
             other.Shadow = 4;
             p.ResetToStyle(&other);
         },
         [](const StyleEntry& e) {
             EXPECT_EQ(+e.Style, 0);
             EXPECT_EQ(+e.Background, kRed);
             EXPECT_EQ(+e.Shadow, 0);
         }},
        {"a required fill hides the box and keeps a fill over another style's none",
         [](StyleEntry& e) { e.FillRequired = 1; },
         [](CConfigPage& p) {
             EXPECT_FALSE(Visible(p, IDC_STYLE_FILL));
             StyleEntry other = TextStyle();
             // A style without a fill may not take away a required one, so the entry keeps its
             // red.
             other.Background = kNone;
             p.ResetToStyle(&other);
         },
         [](const StyleEntry& e) { EXPECT_EQ(+e.Background, kRed); }},
    };
    for (const StyleRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new entry for each row, so that the locks and changes of one row do not reach the
        // next.
        StyleEntry entry = TextStyle();
        row.lock(entry);
        EXPECT_EQ(Run(entry,
                      [&](CConfigPage& page, CPropertySheet& sheet) {
                          row.work(page);
                          ClickItem(sheet, IDOK);
                      }),
                  IDOK);
        row.expect(entry);
    }
    StyleEntry entry = TextStyle();
    // One more run without locks, cancelled at once, only to leave an image of the sheet in the
    // build directory.
    Run(entry, [&](CConfigPage&, CPropertySheet& sheet) {
        SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-style-frame-389.png"));
        ClickItem(sheet, IDCANCEL);
    });
}

} // namespace

} // namespace frame_pages_test
