// The element sheet's text pages over elements on a real document page:
// the text frame page (directions, margins, bullets, rule lines, expansion
// through the picker), the island heading, note, rich-text and theme frame
// pages, worked with clicks and typed text; OK compared byte for byte with
// what each change should leave, Cancel and untouched pages leaving every
// record as it was.
#include "ui/properties/TextAlignPages.h"

#include "framework/win/Keys.h"
#include "resources/Program/TextAlignDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace text_align_pages_test
{

using namespace ElementKind;

namespace
{

// Runs each text page on elements, works its controls from a callback and compares the element
// records with copies taken beforehand. The usual path is to build the elements, copy their
// records, open the page, act and press OK or Cancel, then apply the expected edits to the copies
// and compare. A whole-record comparison also catches fields that a page should not have touched.
// Most of the setup comes from the shared figure page fixture; the one here adds a text frame with
// known values and a way to run a page on a list outside the document. The position in the
// direction table is the stored direction value.
constexpr int kDirectionIds[7] = {IDC_TA_DIR_NORMAL, IDC_TA_DIR_VERT_DOWN, IDC_TA_DIR_VERT,  IDC_TA_DIR_VERT_TURNED,
                                  IDC_TA_DIR_DOWN,   IDC_TA_DIR_UP,        IDC_TA_DIR_TURNED};
// The position is the stored horizontal alignment, 0 to 3.
constexpr int kHorzIds[4] = {IDC_TEXT_ALIGN_LEFT, IDC_TEXT_ALIGN_CENTER, IDC_TEXT_ALIGN_RIGHT, IDC_TEXT_ALIGN_JUSTIFY};
// The bullet and number controls, which must all be hidden when the selection holds a table cell.
constexpr int kBulletIds[] = {IDC_TA_BULLET_GROUP, IDC_TA_BULLET_LABEL, IDC_TA_BULLET,
                              IDC_TA_BULLET_HINT,  IDC_TA_NUMBER_LABEL, IDC_TA_NUMBER_STYLE};

// The direction button shown pushed; -1 for none, -2 for several.
int PushedDirection(CWnd& page)
{
    int nFound = -1;
    for (int i = 0; i < 7; ++i)
    {
        // Bit 0x0004 of GetState is the pushed look of a button, which is separate from its check
        // state. A button missing from the page is passed over.
        auto* p = static_cast<CButton*>(page.GetDlgItem(kDirectionIds[i]));
        if (p != nullptr && (p->GetState() & 0x0004) != 0)
            nFound = nFound < 0 ? i : -2;
    }
    return nFound;
}

// Gives the index of the checked horizontal radio, or -1 when none is checked, which is how a
// mixed selection shows.
int CheckedHorz(CWnd& page)
{
    int nFound = -1;
    for (int i = 0; i < 4; ++i)
        if (CheckState(page, kHorzIds[i]) == BST_CHECKED)
            nFound = i;
    return nFound;
}

// A control that is not there also gives an empty text, the same answer as an edit box emptied for
// mixed values.
CString ItemText(CWnd& page, int nID)
{
    CString text;
    if (CWnd* p = page.GetDlgItem(nID))
        p->GetWindowText(text);
    return text;
}

// A window counts as visible only while its parents are too, so this has to be asked while the
// sheet is open.
bool ItemVisible(CWnd& page, int nID)
{
    CWnd* p = page.GetDlgItem(nID);
    return p != nullptr && p->IsWindowVisible() != FALSE;
}

// Clicks a button of the open picker.
void ClickPickerButton(CDirectionPicker& picker, UINT nID)
{
    // The button's screen rectangle is turned into the picker's client coordinates, because the
    // mouse messages go to the picker itself and not to the button.
    CRect rc;
    picker.GetDlgItem(static_cast<int>(nID))->GetWindowRect(&rc);
    picker.ScreenToClient(&rc);
    const LPARAM at = MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y);
    picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    picker.SendMessage(WM_LBUTTONUP, 0, at);
}

// Opens the expansion picker with a click on its box, clicks the buttons and
// closes it with a click outside.
void PickExpansion(CTextAlign& page, const std::vector<UINT>& buttons)
{
    // The picker opens through the message loop, so the clicks wait until it reports itself open.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ClickItem(page, IDC_TA_EXPAND);
    ASSERT_TRUE(PumpUntil([&] { return page.GetPicker().IsOpen(); }));
    for (UINT nID : buttons)
        ClickPickerButton(page.GetPicker(), nID);
    // The point lies above and to the left of the picker's client area, which makes it a click
    // outside.
    page.GetPicker().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, -5));
    // Both have to be over: the picker closed and the box no longer dropped. Otherwise the next
    // click could meet a box that is still closing.
    EXPECT_TRUE(PumpUntil([&] { return !page.GetPicker().IsOpen() && !page.GetExpandBox().IsDropped(); }));
    // The condition is never true, so this simply keeps the messages running until the time is up,
    // letting late ones arrive before the caller goes on.
    PumpUntil([] { return false; }, 100);
}

// The frames made here have every value that the text frame page shows set explicitly, so the
// tests do not depend on the defaults of a new element.
class TextAlignPagesTest : public CFigurePagesTest
{
protected:
    COlvoObject* Frame(const CRect& rc = CRect(100, 100, 260, 200))
    {
        COlvoObject* p = Add(TextBox, rc);
        p->GetStyle()->AlignHorz = 0;
        p->GetStyle()->AlignVert = 0;
        // A size other than 0 keeps the expansion rows simple: a frame without a font size is
        // given one when expansion is turned on, which would be a second change in the record.
        p->GetStyle()->FontSize = 100;
        // Four different sides, so that a page mixing up two of them is noticed.
        p->SetTextMargin(RECT{2, 3, 4, 5});
        p->SetRuleLine(0);
        p->SetRuleLineColor(RGB(0, 0, 0));
        p->SetAutoExpandRaw(0);
        // Cleared last, so that any mark found after OK comes from the page and not from the setup
        // above.
        p->GetStyle()->Modified = 0;
        return p;
    }

    // The page the kind's factory makes, alone in a sheet, on a list that
    // need not be the document's.
    template <class T>
    INT_PTR RunOn(PropertyPageKind kind, COlvoObject* pHead, const std::function<void(T&, CPropertySheet&)>& action)
    {
        // The page receives the head of a list and the style table; it is this list, and not the
        // document, that decides which elements it works on.
        PropertyPageArgs args;
        args.pList = pHead;
        args.pStyles = &Doc().GetStyleTable();
        // The page is owned here. The sheet is declared after it and so is destroyed first, while
        // the page it refers to is still alive.
        std::unique_ptr<COlvoObjectPropertyPage> pPage(FindPropertyPage(kind)(args));
        // The factory returns the base class. A page of another type gives null, and because
        // EXPECT does not stop the function, -1 is returned before the null could be used.
        auto* pTyped = dynamic_cast<T*>(pPage.get());
        EXPECT_NE(pTyped, nullptr);
        if (pTyped == nullptr)
            return -1;
        COlvoPropertySheet sheet(IDS_FIGURE_PROPERTY);
        sheet.AddPage(pTyped);
        return RunModal(sheet, [&] { action(*pTyped, sheet); });
    }
};

} // namespace

// Looks the four kinds up in the registry, then opens the complete property sheet on one element
// of each kind and searches its pages.
TEST_F(TextAlignPagesTest, EachPageIsRegisteredAndTheSheetShowsItForItsKind)
{
    struct Row
    {
        int nKind;
        PropertyPageKind kind;
    } rows[] = {
        {TextBox, PropertyPageKind::TextAlign},
        {Note, PropertyPageKind::DataInfoAlign},
        {RichTextBox, PropertyPageKind::TextMargin},
        {Theme, PropertyPageKind::ThemeBoxText},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.nKind);
        ASSERT_NE(FindPropertyPage(r.kind), nullptr);
        NewDocument();
        Add(r.nKind);
        bool bFound = false;
        CFigureProperty sheet(Head(), &Doc().GetStyleTable());
        RunModal(sheet, [&] {
            for (int i = 0; i < sheet.GetPageCount(); ++i)
            {
                // Any of the four page classes counts as a find.
                bFound = bFound || dynamic_cast<CTextAlign*>(sheet.GetPage(i)) != nullptr ||
                         dynamic_cast<CDataInfoAlign*>(sheet.GetPage(i)) != nullptr ||
                         dynamic_cast<CTextMargin*>(sheet.GetPage(i)) != nullptr ||
                         dynamic_cast<CThemeBoxText*>(sheet.GetPage(i)) != nullptr;
            }
            sheet.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(bFound);
    }
    // The heading page is not in the table above because its element, an island, takes more than a
    // plain Add to make; here only its registration is checked.
    ASSERT_NE(FindPropertyPage(PropertyPageKind::TitleAlign), nullptr);
}

// Each row makes one change to a fresh frame and lists the fields that may differ afterwards.
TEST_F(TextAlignPagesTest, TheTextFramePageWritesEachControlOnOk)
{
    struct Row
    {
        const char* name;
        // Runs with the page open, before OK.
        std::function<void(CTextAlign&)> work;
        // Edits the copy of the record taken before the page ran. An empty one means that OK must
        // change nothing, as for the emptied margin, which keeps its old number.
        std::function<void(ObjectData&)> expect;
    } rows[] = {
        {"right and bottom",
         [](CTextAlign& p) {
             ClickBox(p, IDC_TEXT_ALIGN_RIGHT);
             ClickBox(p, IDC_TEXT_ALIGN_BOTTOM);
         },
         [](ObjectData& d) {
             d.DiagramStyle.AlignHorz = 2;
             d.DiagramStyle.AlignVert = 2;
             // Writing an alignment also marks it as the element's own, apart from its named
             // style.
             d.DiagramStyle.Modified |= StyleData::ModifiedAlign;
         }},
        {"direction turned down",
         [](CTextAlign& p) {
             ClickItem(p, IDC_TA_DIR_DOWN);
             // The button must look pushed at once, before OK; 4 is its place in the direction
             // table.
             EXPECT_EQ(PushedDirection(p), 4);
         },
         [](ObjectData& d) { d.Property.TextBox.Direction = 4; }},
        {"vertical face", [](CTextAlign& p) { ClickItem(p, IDC_TA_DIR_VERT_DOWN); },
         [](ObjectData& d) { d.Property.TextBox.Direction = 1; }},
        {"left margin typed", [](CTextAlign& p) { TypeInto(p, IDC_TA_MARGIN_LEFT, "7"); },
         [](ObjectData& d) { d.Property.TextBox.Margin.left = 7; }},
        {"bottom margin emptied stays", [](CTextAlign& p) { TypeInto(p, IDC_TA_MARGIN_BOTTOM, ""); },
         [](ObjectData&) {}},
        {"bullet with roman numbers",
         [](CTextAlign& p) {
             // The # marks where the number goes. In the record that character is replaced by the
             // number style plus one: entry 2 of the list is stored as byte 3, so the expected
             // text is an opening bracket, 3, a closing bracket and the final zero, four bytes in
             // all.
             TypeInto(p, IDC_TA_BULLET, "(#)");
             ChooseByKeys(p, IDC_TA_NUMBER_STYLE, 2);
         },
         [](ObjectData& d) { std::memcpy(d.Property.TextBox.ListFormat, "(\x03)", 4); }},
        {"dashed rule line",
         [](CTextAlign& p) {
             ChooseByKeys(p, IDC_TA_RULE_LINE, 2);
             // The colour is disabled while no rule line is chosen, as the opening checks below
             // show, and must come on as soon as one is.
             EXPECT_TRUE(ItemEnabled(p, IDC_TA_RULE_COLOR));
         },
         [](ObjectData& d) { d.Property.TextBox.RuleLine = 2; }},
        {"rule line colour",
         [](CTextAlign& p) {
             // A line has to be chosen first, since the colour button is disabled at entry 0.
             ChooseByKeys(p, IDC_TA_RULE_LINE, 1);
             PickColor(p, IDC_TA_RULE_COLOR, RGB(10, 20, 200));
             PumpPending();
         },
         [](ObjectData& d) {
             d.Property.TextBox.RuleLine = 1;
             // The record keeps the colour as three separate parts, so each is expected on its
             // own.
             d.Property.TextBox.RuleLineColorR = 10;
             d.Property.TextBox.RuleLineColorG = 20;
             d.Property.TextBox.RuleLineColorB = 200;
         }},
        {"expansion left and down",
         [](CTextAlign& p) {
             // Two clicks on the same picker button leave its flag set. Left is 1 and down is 8,
             // so the record gets 9.
             PickExpansion(p, {IDC_GROW_LEFT, IDC_GROW_LEFT, IDC_GROW_DOWN, IDC_GROW_DOWN});
             EXPECT_EQ(ItemText(p, IDC_TA_EXPAND), J("左, 下"));
         },
         [](ObjectData& d) { d.Property.TextBox.AutoExpand = 1 | 8; }},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        COlvoObject* e = Frame();
        // Copied before the page runs; the row's edits are applied to it only after OK.
        ObjectData expected = e->m_ObjectData;
        EXPECT_EQ(RunAlone<CTextAlign>(PropertyPageKind::TextAlign,
                                       [&](CTextAlign& page, CPropertySheet& sheet) {
                                           // These are the values Frame() sets, so every row
                                           // starts from a page known to show its element: the top
                                           // margin is 3, there is no rule line and no expansion.
                                           EXPECT_EQ(CheckedHorz(page), 0);
                                           EXPECT_EQ(PushedDirection(page), 0);
                                           EXPECT_EQ(ItemText(page, IDC_TA_MARGIN_TOP), "3");
                                           EXPECT_EQ(ComboSelection(page, IDC_TA_RULE_LINE), 0);
                                           EXPECT_FALSE(ItemEnabled(page, IDC_TA_RULE_COLOR));
                                           EXPECT_EQ(ItemText(page, IDC_TA_EXPAND), J("しない"));
                                           r.work(page);
                                           Ok(sheet);
                                       }),
                  IDOK);
        r.expect(expected);
        // -1 means that no byte differs; any other result is where the records part.
        EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
    }
}

// The frames agree in some fields and differ in others. Fields that differ must show blank, and a
// blank field left alone must not level the frames on OK.
TEST_F(TextAlignPagesTest, ThreeFramesWithMixedValuesShowNothingAndOkWritesOnlyWhatWasTouched)
{
    COlvoObject* a = Frame(CRect(100, 100, 200, 150));
    COlvoObject* b = Frame(CRect(300, 100, 400, 150));
    COlvoObject* c = Frame(CRect(500, 100, 600, 150));
    // The horizontal alignments are now 0, 0 and 1, while the vertical one stays 0 in all three,
    // so the top radio is still checked.
    c->GetStyle()->AlignHorz = 1;
    // Against 2, 3, 4, 5 in the other frames, left and right differ while top and bottom agree.
    // The top box therefore shows 3 and the left and right boxes are empty.
    b->SetTextMargin(RECT{9, 3, 8, 5});
    b->SetTextDirection(2);
    b->SetListFormat("#.", 1);
    b->SetRuleLine(3);
    b->SetRuleLineColor(RGB(255, 0, 0));
    c->SetAutoExpandRaw(1);
    // Taken once the differences are in place, so they are part of what must survive.
    std::vector<ObjectData> expected = Records();
    EXPECT_EQ(RunAlone<CTextAlign>(PropertyPageKind::TextAlign,
                                   [&](CTextAlign& page, CPropertySheet& sheet) {
                                       EXPECT_EQ(CheckedHorz(page), -1);
                                       EXPECT_EQ(CheckState(page, IDC_TEXT_ALIGN_TOP), BST_CHECKED);
                                       EXPECT_EQ(PushedDirection(page), -1);
                                       EXPECT_EQ(ItemText(page, IDC_TA_MARGIN_LEFT), "");
                                       EXPECT_EQ(ItemText(page, IDC_TA_MARGIN_RIGHT), "");
                                       EXPECT_EQ(ItemText(page, IDC_TA_MARGIN_TOP), "3");
                                       EXPECT_EQ(ItemText(page, IDC_TA_BULLET), "");
                                       EXPECT_EQ(ComboSelection(page, IDC_TA_NUMBER_STYLE), -1);
                                       EXPECT_EQ(ComboSelection(page, IDC_TA_RULE_LINE), -1);
                                       // With several colours among the frames the button shows no
                                       // swatch at all.
                                       EXPECT_FALSE(SwatchShown(page, IDC_TA_RULE_COLOR));
                                       EXPECT_EQ(ItemText(page, IDC_TA_EXPAND), "");
                                       // Untouched directions keep their differences; a typed
                                       // side goes to every frame, the others stay.
                                       ClickBox(page, IDC_TEXT_ALIGN_BOTTOM);
                                       TypeInto(page, IDC_TA_MARGIN_LEFT, "5");
                                       Ok(sheet);
                                   }),
              IDOK);
    for (ObjectData& d : expected)
    {
        // All three frames get the new vertical alignment, the mark and the left margin.
        // Everything else, the differing directions, bullets and rule lines included, stays as it
        // was recorded.
        d.DiagramStyle.AlignVert = 2;
        d.DiagramStyle.Modified |= StyleData::ModifiedAlign;
        d.Property.TextBox.Margin.left = 5;
    }
    ExpectRecords(expected);
    // The unary plus hands the check a promoted copy of the field instead of a reference to it.
    EXPECT_EQ(+a->GetStyle()->AlignHorz, 0);
    EXPECT_EQ(+c->GetStyle()->AlignHorz, 1);
}

TEST_F(TextAlignPagesTest, CancelAfterEveryChangeAndAnUntouchedOkLeaveEveryRecord)
{
    COlvoObject* a = Frame(CRect(100, 100, 200, 150));
    COlvoObject* b = Frame(CRect(300, 100, 400, 150));
    // Expansion on with no font size: OK would size the font if it wrote
    // the expansion.
    a->GetStyle()->FontSize = 0;
    // The same expansion in both frames, so the page opens with a definite value rather than a
    // blank one; that is the case in which an untouched OK could be tempted to write it back.
    a->SetAutoExpandRaw(2);
    b->GetStyle()->FontSize = 0;
    b->SetAutoExpandRaw(2);
    b->SetListFormat("\x81\x9C#", 0); // a double-byte bullet before the mark
    // The one copy serves both runs: the first must leave the records as they were, so the second
    // starts from the same state.
    const std::vector<ObjectData> before = Records();
    EXPECT_EQ(
        RunAlone<CTextAlign>(
            PropertyPageKind::TextAlign,
            [&](CTextAlign& page, CPropertySheet& sheet) {
                // Every group of controls is changed here, so a page that wrote into the elements
                // while being worked, and not on OK, would be caught after Cancel.
                ClickBox(page, IDC_TEXT_ALIGN_CENTER);
                ClickBox(page, IDC_TEXT_ALIGN_VJUSTIFY);
                ClickItem(page, IDC_TA_DIR_TURNED);
                for (int nSide : {IDC_TA_MARGIN_LEFT, IDC_TA_MARGIN_TOP, IDC_TA_MARGIN_RIGHT, IDC_TA_MARGIN_BOTTOM})
                    TypeInto(page, nSide, "42");
                TypeInto(page, IDC_TA_BULLET, "*#");
                ChooseByKeys(page, IDC_TA_NUMBER_STYLE, 5);
                ChooseByKeys(page, IDC_TA_RULE_LINE, 4);
                PickExpansion(page, {IDC_GROW_UP, IDC_GROW_RIGHT, IDC_GROW_RIGHT});
                ClickItem(sheet, IDCANCEL);
            }),
        IDCANCEL);
    ExpectRecords(before);
    // OK with nothing touched must be as harmless as Cancel. In particular the font size must stay
    // 0, and the bullet must not be rewritten from its shown form.
    EXPECT_EQ(RunAlone<CTextAlign>(PropertyPageKind::TextAlign, [&](CTextAlign&, CPropertySheet& sheet) { Ok(sheet); }),
              IDOK);
    ExpectRecords(before);
}

TEST_F(TextAlignPagesTest, WithATableCellTheBulletsAndExpansionHideAndTheCellKeepsItsInputType)
{
    // The sheet's list: a text frame followed by a cell of a table.
    COlvoObject table(Table, &Doc().GetStyleTable());
    // These elements are locals outside the document, linked by hand, which is why the page is run
    // with RunOn and given the frame as the head of its list.
    COlvoObject frame(TextBox, &Doc().GetStyleTable());
    COlvoObject cell(TextBox, &Doc().GetStyleTable());
    frame.SetSelect(true);
    cell.SetSelect(true);
    frame.SetNext(&cell);
    // Having a table as its parent is what makes this text box a cell, as the assertion below
    // confirms.
    cell.SetParent(&table);
    ASSERT_TRUE(cell.IsTableCell());
    // Read as expansion flags, 7 would be left, right and up. The page must not treat it so, and
    // the value has to come through OK unchanged.
    cell.SetAutoExpandRaw(7); // the cell's input type lives in these bits
    frame.SetAutoExpandRaw(0);
    const ObjectData cellBefore = cell.m_ObjectData;
    EXPECT_EQ(RunOn<CTextAlign>(PropertyPageKind::TextAlign, &frame,
                                [&](CTextAlign& page, CPropertySheet& sheet) {
                                    EXPECT_TRUE(page.HasCells());
                                    for (int nID : kBulletIds)
                                        EXPECT_FALSE(ItemVisible(page, nID)) << nID;
                                    EXPECT_FALSE(ItemVisible(page, IDC_TA_EXPAND_LABEL));
                                    // The expansion box is asked through the page, as it is a
                                    // control object of its own.
                                    EXPECT_FALSE(page.GetExpandBox().IsWindowVisible());
                                    // Hiding stops at the bullets and the expansion; the rule line
                                    // controls stay in view.
                                    EXPECT_TRUE(ItemVisible(page, IDC_TA_RULE_LINE));
                                    // Direction 5 goes to the frame and to the cell alike.
                                    ClickItem(page, IDC_TA_DIR_UP);
                                    Ok(sheet);
                                }),
              IDOK);
    // Only the direction may differ in the cell, so its 7 is compared along with the rest of the
    // record.
    ObjectData cellExpected = cellBefore;
    cellExpected.Property.TextBox.Direction = 5;
    EXPECT_EQ(FirstDifference(cell.m_ObjectData, cellExpected), -1);
    EXPECT_EQ(frame.m_ObjectData.Property.TextBox.Direction, 5);
    // The links are undone before the locals are destroyed. The cell goes first, and the frame
    // would otherwise still point to it.
    frame.SetNext(nullptr);
    cell.SetParent(nullptr);
}

// Rule lines depend on the alignment at right angles to the text. In the up-and-down directions
// used here, 1, 4 and 5, a centred or justified horizontal alignment turns them off; in the across
// directions, 0 and 6, a middle vertical alignment does.
TEST_F(TextAlignPagesTest, RuleLinesFollowTheDirectionAndAlignment)
{
    struct Row
    {
        const char* name;
        // Set on the frame before the page opens, so the rows without work check the state that
        // the page comes up with.
        int nDirection, nHorz, nVert, nRule;
        std::function<void(CTextAlign&)> work;
        // bList is for the rule list and its label, bColor for the colour. The colour also needs a
        // line to be chosen: with entry 0 the list stays enabled but the colour does not.
        bool bList, bColor;
    } rows[] = {
        {"up and down, centred across", 1, 1, 0, 1, nullptr, false, false},
        {"up and down, then left", 1, 1, 0, 1, [](CTextAlign& p) { ClickBox(p, IDC_TEXT_ALIGN_LEFT); }, true, true},
        {"up and down, justified", 4, 3, 0, 1, nullptr, false, false},
        {"across, middle", 0, 1, 1, 1, nullptr, false, false},
        {"across, centred across is no matter", 0, 1, 0, 1, nullptr, true, true},
        {"across, then middle", 6, 0, 0, 2, [](CTextAlign& p) { ClickBox(p, IDC_TEXT_ALIGN_MIDDLE); }, false, false},
        {"none chosen", 0, 0, 0, 3, [](CTextAlign& p) { ChooseByKeys(p, IDC_TA_RULE_LINE, 0); }, true, false},
        {"turned to the side", 0, 1, 0, 1, [](CTextAlign& p) { ClickItem(p, IDC_TA_DIR_UP); }, false, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        COlvoObject* e = Frame();
        // The last row starts at direction 0, where centring across does not matter. Turning it to
        // 5 makes the same centring count, and the list goes off without any change to the
        // alignment.
        e->SetTextDirection(r.nDirection);
        e->GetStyle()->AlignHorz = r.nHorz;
        e->GetStyle()->AlignVert = r.nVert;
        e->SetRuleLine(static_cast<BYTE>(r.nRule));
        RunAlone<CTextAlign>(PropertyPageKind::TextAlign, [&](CTextAlign& page, CPropertySheet& sheet) {
            // An empty std::function tests as false; calling it would throw.
            if (r.work)
                r.work(page);
            EXPECT_EQ(ItemEnabled(page, IDC_TA_RULE_LINE), r.bList);
            EXPECT_EQ(ItemEnabled(page, IDC_TA_RULE_LABEL), r.bList);
            EXPECT_EQ(ItemEnabled(page, IDC_TA_RULE_COLOR), r.bColor);
            // Closed without OK, since only the enabled state is of interest.
            sheet.EndDialog(IDCANCEL);
        });
    }
}

TEST_F(TextAlignPagesTest, TheExpansionSummaryAndTheFontSizeAGrowingFrameNeeds)
{
    struct Row
    {
        const char* name;
        // The flags of the two frames: left 1, right 2, up 4 and down 8, so 15 is all four. The
        // summary names them in that order, and frames that differ give an empty text.
        DWORD dwFirst, dwSecond;
        const char* shown;
    } rows[] = {
        {"none", 0, 0, "しない"},
        {"left and down", 1 | 8, 1 | 8, "左, 下"},
        {"all four", 15, 15, "左, 右, 上, 下"},
        {"differing", 1, 2, ""},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        Frame(CRect(100, 100, 200, 150))->SetAutoExpandRaw(r.dwFirst);
        Frame(CRect(300, 100, 400, 150))->SetAutoExpandRaw(r.dwSecond);
        RunAlone<CTextAlign>(PropertyPageKind::TextAlign, [&](CTextAlign& page, CPropertySheet& sheet) {
            EXPECT_EQ(ItemText(page, IDC_TA_EXPAND), J(r.shown));
            sheet.EndDialog(IDCANCEL);
        });
    }

    // Turning expansion on for a frame without a font size gives it the
    // size it is drawn in.
    NewDocument();
    COlvoObject* e = Frame();
    e->GetStyle()->FontSize = 0;
    // Asked before the page opens, while the size is still 0, so it is the height the frame is
    // drawn in without a size of its own.
    const int nHeight = e->GetFontHeight();
    // With a height of 0 the font check below would pass even if nothing were written.
    ASSERT_GT(nHeight, 0);
    ObjectData expected = e->m_ObjectData;
    RunAlone<CTextAlign>(PropertyPageKind::TextAlign, [&](CTextAlign& page, CPropertySheet& sheet) {
        PickExpansion(page, {IDC_GROW_RIGHT, IDC_GROW_RIGHT});
        EXPECT_EQ(ItemText(page, IDC_TA_EXPAND), J("右"));
        Ok(sheet);
    });
    // Right alone is 2. The font size is filled in with it, but no mark in Modified is expected
    // for that.
    expected.Property.TextBox.AutoExpand = 2;
    expected.DiagramStyle.FontSize = static_cast<short>(nHeight);
    EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
}

// Escape closes the picker without undoing the flags already set in it, and opening and closing it
// again changes nothing.
TEST_F(TextAlignPagesTest, FlagsSetBeforeThePickerIsClosedWithEscapeAreKept)
{
    COlvoObject* e = Frame();
    ObjectData expected = e->m_ObjectData;
    RunAlone<CTextAlign>(PropertyPageKind::TextAlign, [&](CTextAlign& page, CPropertySheet& sheet) {
        ClickItem(page, IDC_TA_EXPAND);
        ASSERT_TRUE(PumpUntil([&] { return page.GetPicker().IsOpen(); }));
        // Two clicks leave the up flag set, which is the 4 expected in the record at the end.
        ClickPickerButton(page.GetPicker(), IDC_GROW_UP);
        ClickPickerButton(page.GetPicker(), IDC_GROW_UP);
        // The key goes straight to the picker, so the test does not depend on which window has the
        // focus.
        page.GetPicker().KeyDown(VK_ESCAPE);
        EXPECT_FALSE(page.GetPicker().IsOpen());
        PumpUntil([] { return false; }, 100);
        // Escape gives the box no click: the summary follows at the box's
        // close-up, which the focus leaving it or the next click brings.
        if (ItemText(page, IDC_TA_EXPAND) != J("上"))
            ClickItem(page, IDC_TA_EXPAND);
        // Whichever way the close-up came, the summary must end up naming the upward flag.
        EXPECT_TRUE(PumpUntil([&] { return ItemText(page, IDC_TA_EXPAND) == J("上"); }));
        // Then a click opens the picker again, a click outside closes it.
        for (int i = 0; i < 2 && !page.GetPicker().IsOpen(); ++i)
        {
            ClickItem(page, IDC_TA_EXPAND);
            PumpUntil([&] { return page.GetPicker().IsOpen(); }, 500);
        }
        // Stops the callback if neither try opened the picker, since a click outside a closed one
        // would prove nothing.
        ASSERT_TRUE(page.GetPicker().IsOpen());
        page.GetPicker().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, -5));
        EXPECT_TRUE(PumpUntil([&] { return !page.GetPicker().IsOpen() && !page.GetExpandBox().IsDropped(); }));
        PumpUntil([] { return false; }, 100);
        EXPECT_FALSE(page.GetPicker().IsOpen());
        Ok(sheet);
    });
    expected.Property.TextBox.AutoExpand = 4;
    EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
}

// Unlike a click on a radio, a reset writes the alignment and takes its mark away, so that the
// group follows the named style again.
TEST_F(TextAlignPagesTest, AResetToANamedStyleWritesItsAlignmentAndLeavesTheGroupToTheStyle)
{
    COlvoObject* e = Frame();
    // Both marks are set, so the test can tell clearing the alignment mark from clearing all of
    // them.
    e->GetStyle()->Modified = StyleData::ModifiedAlign | StyleData::ModifiedFont;
    StyleEntry entry;
    entry.AlignHorz = 2;
    entry.AlignVert = 3;
    ObjectData expected = e->m_ObjectData;
    RunAlone<CTextAlign>(PropertyPageKind::TextAlign, [&](CTextAlign& page, CPropertySheet& sheet) {
        EXPECT_TRUE(page.CanResetToStyle());
        page.ResetToStyle(&entry);
        EXPECT_EQ(CheckedHorz(page), 2);
        Ok(sheet);
    });
    expected.DiagramStyle.AlignHorz = 2;
    expected.DiagramStyle.AlignVert = 3;
    // The alignment mark is gone and the font mark stays, although the alignment values themselves
    // were written.
    expected.DiagramStyle.Modified = StyleData::ModifiedFont;
    EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
}

// Runs on two islands at once, with equal and with differing alignments.
TEST_F(TextAlignPagesTest, TheIslandHeadingPageWritesTheHeadingsAlignment)
{
    struct Row
    {
        const char* name;
        int nFirst, nSecond;
        // The radio expected when the page opens: -1 when the two islands differ.
        int nShown;
        int nClick; // -1: none
        int nFirstAfter, nSecondAfter;
        // False for the row without a click; there the whole records are compared too, so that a
        // mark set for nothing is noticed.
        bool bModified;
    } rows[] = {
        {"right", 0, 0, 0, IDC_TEXT_ALIGN_RIGHT, 2, 2, true},
        {"mixed shows none, untouched keeps", 0, 3, -1, -1, 0, 3, false},
        {"mixed made justified", 0, 1, -1, IDC_TEXT_ALIGN_JUSTIFY, 3, 3, true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        COlvoObject* islands[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            islands[i] = Add(Card, CRect(100 + 300 * i, 100, 200 + 300 * i, 150));
            // Giving a card a child card turns it into an island, which the kind check below
            // relies on.
            ASSERT_NE(Doc().AddChildCard(islands[i]), nullptr);
        }
        // Only the two islands may be selected; the child cards are in the list as well and would
        // otherwise count as part of the selection.
        for (COlvoObject* p = Head(); p != nullptr; p = p->GetNext())
            p->SetSelect(p == islands[0] || p == islands[1]);
        ASSERT_EQ(islands[0]->GetKind(), Island);
        islands[0]->GetStyle()->AlignHorz = r.nFirst;
        islands[1]->GetStyle()->AlignHorz = r.nSecond;
        // Cleared after the alignments are set, so that a mark found later was made by the page.
        islands[0]->GetStyle()->Modified = 0;
        islands[1]->GetStyle()->Modified = 0;
        const std::vector<ObjectData> before = Records();
        EXPECT_EQ(RunAlone<CTitleAlign>(PropertyPageKind::TitleAlign,
                                        [&](CTitleAlign& page, CPropertySheet& sheet) {
                                            EXPECT_EQ(CheckedHorz(page), r.nShown);
                                            // Without a click the page is confirmed untouched, and
                                            // differing islands must keep 0 and 3.
                                            if (r.nClick >= 0)
                                                ClickBox(page, r.nClick);
                                            Ok(sheet);
                                        }),
                  IDOK);
        EXPECT_EQ(islands[0]->GetAlignHorz(), r.nFirstAfter);
        EXPECT_EQ(islands[1]->GetAlignHorz(), r.nSecondAfter);
        EXPECT_EQ(+islands[0]->GetStyle()->Modified, r.bModified ? StyleData::ModifiedAlign : 0u);
        if (!r.bModified)
            ExpectRecords(before);
    }
}

TEST_F(TextAlignPagesTest, TheNotePageWritesAlignmentAndTypedMargins)
{
    struct Row
    {
        const char* name;
        // Margins of the second note; the first has 1 on every side. A top of 6 makes that one
        // side differ, and its box must open empty while the left box still shows 1.
        RECT second;
        std::function<void(CDataInfoAlign&)> work;
        std::function<void(ObjectData&)> expect;
    } rows[] = {
        {"centre", RECT{1, 1, 1, 1}, [](CDataInfoAlign& p) { ClickBox(p, IDC_TEXT_ALIGN_CENTER); },
         [](ObjectData& d) {
             d.DiagramStyle.AlignHorz = 1;
             d.DiagramStyle.Modified |= StyleData::ModifiedAlign;
         }},
        {"differing top typed", RECT{1, 6, 1, 1},
         [](CDataInfoAlign& p) {
             EXPECT_EQ(ItemText(p, IDC_TA_MARGIN_TOP), "");
             EXPECT_EQ(ItemText(p, IDC_TA_MARGIN_LEFT), "1");
             TypeInto(p, IDC_TA_MARGIN_TOP, "12");
         },
         [](ObjectData& d) { d.Property.TextBox.Margin.top = 12; }},
        {"differing top left alone", RECT{1, 6, 1, 1}, [](CDataInfoAlign&) {}, [](ObjectData&) {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        for (int i = 0; i < 2; ++i)
        {
            COlvoObject* n = Add(Note, CRect(100 + 300 * i, 100, 200 + 300 * i, 150));
            n->GetStyle()->AlignHorz = 0;
            n->GetStyle()->Modified = 0;
            n->SetTextMargin(i == 0 ? RECT{1, 1, 1, 1} : r.second);
        }
        // Copied with the differing margins in place, so the row that touches nothing also checks
        // that OK does not level them.
        std::vector<ObjectData> expected = Records();
        EXPECT_EQ(RunAlone<CDataInfoAlign>(PropertyPageKind::DataInfoAlign,
                                           [&](CDataInfoAlign& page, CPropertySheet& sheet) {
                                               r.work(page);

                                               Ok(sheet);
                                           }),
                  IDOK);
        // A typed margin or a clicked alignment goes to both notes, so the same edit is applied to
        // each record.
        for (ObjectData& d : expected)
            r.expect(d);
        ExpectRecords(expected);
    }
}

// With two notes selected there is no single one to draw, yet the sample area must not be empty.
TEST_F(TextAlignPagesTest, SeveralNotesSampleABlankNoteWithThePagesValues)
{
    Add(Note, CRect(100, 100, 200, 150));
    Add(Note, CRect(300, 100, 400, 150));
    const std::vector<ObjectData> before = Records();
    RunAlone<CDataInfoAlign>(PropertyPageKind::DataInfoAlign, [&](CDataInfoAlign& page, CPropertySheet& sheet) {
        TypeInto(page, IDC_TA_MARGIN_LEFT, "30");
        CWnd* pArea = page.GetDlgItem(IDC_TA_SAMPLE);
        ASSERT_NE(pArea, nullptr);
        // The area is grabbed as a picture while the sheet is open, after the margin has been
        // typed.
        const QImage shot = pArea->GetWidget()->grab().toImage();
        // Something is drawn on the white inside the frame.
        int nDark = 0;
        // Five pixels are left out on each edge, so that the frame around the sample does not
        // count as drawing.
        for (int y = 5; y < shot.height() - 5; ++y)
            for (int x = 5; x < shot.width() - 5; ++x)
                if (qGray(shot.pixel(x, y)) < 128)
                    ++nDark;
        EXPECT_GT(nDark, 0);
        sheet.EndDialog(IDCANCEL);
    });
    // Drawing the sample touches no note.
    ExpectRecords(before);
}

TEST_F(TextAlignPagesTest, TheRichTextPageWritesOnlyTheSidesTyped)
{
    COlvoObject* a = Add(RichTextBox, CRect(100, 100, 200, 150));
    COlvoObject* b = Add(RichTextBox, CRect(300, 100, 400, 150));
    // The two frames differ in the top margin alone, 2 against 9, so the top box is blank and the
    // right box shows the shared 3.
    a->SetTextMargin(RECT{1, 2, 3, 4});
    b->SetTextMargin(RECT{1, 9, 3, 4});
    std::vector<ObjectData> expected = Records();
    RunAlone<CTextMargin>(PropertyPageKind::TextMargin, [&](CTextMargin& page, CPropertySheet& sheet) {
        EXPECT_EQ(ItemText(page, IDC_TA_MARGIN_TOP), "");
        EXPECT_EQ(ItemText(page, IDC_TA_MARGIN_RIGHT), "3");
        TypeInto(page, IDC_TA_MARGIN_RIGHT, "11");
        Ok(sheet);
    });
    // The right side becomes 11 in both, while the differing tops must stay 2 and 9.
    for (ObjectData& d : expected)
        d.Property.TextBox.Margin.right = 11;
    ExpectRecords(expected);
    // Untouched: nothing.
    RunAlone<CTextMargin>(PropertyPageKind::TextMargin, [&](CTextMargin&, CPropertySheet& sheet) { Ok(sheet); });
    ExpectRecords(expected);
}

// Two theme frames are given, but the page takes the first as its own and writes only to that one.
TEST_F(TextAlignPagesTest, TheThemePageChangesOnlyTheFirstThemeFrame)
{
    COlvoObject* first = Add(Theme, CRect(100, 100, 200, 150));
    COlvoObject* second = Add(Theme, CRect(300, 100, 400, 150));
    first->m_ObjectData.Property.TextBox.Direction = 0;
    first->SetTextMargin(RECT{4, 4, 4, 4});
    // Margins unlike those of the first frame, so the shown 4 proves which frame the page reads.
    second->SetTextMargin(RECT{8, 8, 8, 8});
    std::vector<ObjectData> expected = Records();
    RunAlone<CThemeBoxText>(PropertyPageKind::ThemeBoxText, [&](CThemeBoxText& page, CPropertySheet& sheet) {
        EXPECT_EQ(page.GetThemeFrame(), first);
        // A theme frame offers no reset to a named style on this page.
        EXPECT_FALSE(page.CanResetToStyle());
        EXPECT_EQ(CheckState(page, IDC_TA_VERTICAL), BST_UNCHECKED);
        EXPECT_EQ(ItemText(page, IDC_TA_MARGIN_TOP), "4");
        ClickBox(page, IDC_TA_VERTICAL);
        TypeInto(page, IDC_TA_MARGIN_BOTTOM, "20");
        Ok(sheet);
    });
    // The vertical box stores direction 1. The second record is left unedited, so the comparison
    // also proves that frame untouched.
    expected[0].Property.TextBox.Direction = 1;
    expected[0].Property.TextBox.Margin.bottom = 20;
    ExpectRecords(expected);
}

TEST_F(TextAlignPagesTest, TheThemePageWithoutAThemeFrameWritesNothing)
{
    // The sheet only offers the page for a theme frame; made on another
    // selection it has nothing to write into.
    Add(TextBox);
    // The last argument keeps the theme frame out of the selection: it is in the document, but the
    // page must not pick it up.
    Add(Theme, CRect(300, 100, 400, 150), false);
    const std::vector<ObjectData> before = Records();
    EXPECT_EQ(RunAlone<CThemeBoxText>(PropertyPageKind::ThemeBoxText,
                                      [&](CThemeBoxText& page, CPropertySheet& sheet) {
                                          EXPECT_EQ(page.GetThemeFrame(), nullptr);
                                          // The controls still work without a frame behind them;
                                          // OK must then finish normally and write nothing.
                                          ClickBox(page, IDC_TA_VERTICAL);
                                          TypeInto(page, IDC_TA_MARGIN_LEFT, "9");
                                          Ok(sheet);
                                      }),
              IDOK);
    ExpectRecords(before);
}

TEST_F(TextAlignPagesTest, Screenshots)
{
    COlvoObject* e = Frame();
    // The frame gets a rule line, a colour, a bullet and two expansion flags, so that no part of
    // the page is left blank in the picture.
    e->SetRuleLine(2);
    e->SetRuleLineColor(RGB(0, 0, 200));
    e->SetListFormat("#.", 0);
    e->SetAutoExpandRaw(1 | 8);
    bool bText = false, bPicker = false;
    RunAlone<CTextAlign>(PropertyPageKind::TextAlign, [&](CTextAlign& page, CPropertySheet& sheet) {
        bText = SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/ui-properties-text-145.png");
        // The open picker holds the sheet's drawing: the sheet is taken
        // before, the picker laid over it where it opened.
        QImage image = sheet.GetWidget()->grab().toImage();
        ClickItem(page, IDC_TA_EXPAND);
        if (PumpUntil([&] { return page.GetPicker().IsOpen(); }))
        {
            {
                // The painter lives in a block of its own, so it has finished with the image
                // before the image is saved.
                QPainter painter(&image);
                // The picker is a window apart from the sheet; the difference of their screen
                // positions is where it belongs in the sheet's picture.
                const QPoint at = page.GetPicker().GetWidget()->mapToGlobal(QPoint(0, 0)) -
                                  sheet.GetWidget()->mapToGlobal(QPoint(0, 0));
                painter.drawImage(at, page.GetPicker().GetWidget()->grab().toImage());
            }
            bPicker = image.save(TIVANE_BINARY_DIR "/ui-properties-text-145-picker.png");
            // The picker is closed before the sheet, so it is not left open when its page goes.
            page.GetPicker().Show(false);
        }
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bText);
    // Stays false as well when the picker did not open in time, since the picture is then not
    // made.
    EXPECT_TRUE(bPicker);

    struct Shot
    {
        int nKind;
        PropertyPageKind kind;
        const char* file;
    } shots[] = {
        {Card, PropertyPageKind::TitleAlign, "/ui-properties-title-284.png"},
        {Note, PropertyPageKind::DataInfoAlign, "/ui-properties-note-text-861.png"},
        {RichTextBox, PropertyPageKind::TextMargin, "/ui-properties-text-margin-805.png"},
        {Theme, PropertyPageKind::ThemeBoxText, "/ui-properties-theme-text-857.png"},
    };
    for (const Shot& shot : shots)
    {
        SCOPED_TRACE(shot.file);
        NewDocument();
        COlvoObject* p = Add(shot.nKind);
        p->SetText(J("テキスト"));
        // The heading page needs an island, so the card is given a child first.
        if (shot.nKind == Card)
            Doc().AddChildCard(p);
        // Selects the element under test alone, leaving out the child card just made.
        for (COlvoObject* q = Head(); q != nullptr; q = q->GetNext())
            q->SetSelect(q == p);
        bool bSaved = false;
        // The base class is enough here, because the pages are only shown and not worked.
        RunAlone<COlvoObjectPropertyPage>(shot.kind, [&](COlvoObjectPropertyPage&, CPropertySheet& sheet) {
            bSaved = SaveDialogScreenshot(sheet, QString(TIVANE_BINARY_DIR) + shot.file);
            sheet.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(bSaved);
    }
}

} // namespace text_align_pages_test
