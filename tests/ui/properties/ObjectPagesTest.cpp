// The protection page and the position-and-size page over elements on a
// real document page: the boxes' states and what OK writes down an
// island's tree; the values shown in each unit, typed values rounded to
// whole pixels, cards moved but never sized, a rotated element's axis;
// Cancel writing nothing.
#include "ui/properties/ObjectProtect.h"
#include "ui/properties/ObjectSize.h"

#include "document/OlvoPage.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/CardDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace object_pages_test
{

namespace
{

// The control's text exactly as shown, so the tests also fix the number of decimals and can tell
// an empty box from a zero.
std::string Text(const CWnd& page, int nID)
{
    CString text;
    page.GetDlgItem(nID)->GetWindowText(text);
    return text.GetString();
}

// The inherited members are made public because RunRows is a free function and the rows' lambdas
// reach them through an ObjectPagesTest reference, which protected access would not allow.
class ObjectPagesTest : public CFigurePagesTest
{
public:
    using CElementDialogTest::Add;
    using CElementDialogTest::Doc;
    using CElementDialogTest::NewDocument;
    using CFigurePagesTest::RunPage;

    // The document's elements in list order, selected or not. The rows' expectations index into
    // this order, so e[0] is the element at the head of the list.
    std::vector<COlvoObject*> All()
    {
        std::vector<COlvoObject*> all;
        for (COlvoObject* p = Head(); p != nullptr; p = p->GetNext())
            all.push_back(p);
        return all;
    }

    // An island: a heading card with two child cards, the first of which
    // has a child of its own; only the heading selected.
    COlvoObject* AddIsland()
    {
        COlvoObject* pHead = Add(ElementKind::Card, CRect(100, 100, 200, 140));
        COlvoObject* pFirst = Doc().GetPage(0)->AddChildCard(pHead);
        COlvoObject* pSecond = Doc().GetPage(0)->AddChildCard(pHead);
        COlvoObject* pInner = Doc().GetPage(0)->AddChildCard(pFirst);
        EXPECT_NE(pSecond, nullptr);
        EXPECT_NE(pInner, nullptr);
        // Sets every element's selection outright, so the result does not depend on what adding
        // the child cards left selected.
        for (COlvoObject* p = Head(); p != nullptr; p = p->GetNext())
            p->SetSelect(p == pHead);
        return pHead;
    }
};

// One case for a page of type Page. make builds the elements in an empty document, work acts on
// the open page, and expect gets the elements once OK has closed it.
template <class Page> struct Row
{
    const char* name;
    std::function<void(ObjectPagesTest&)> make;
    std::function<void(Page&)> work;
    std::function<void(const std::vector<COlvoObject*>&)> expect;
};

// Runs each row in a document of its own, so indexes start again at 0 and nothing carries over
// from the row before. OK is clicked here after work returns, so a row's work must leave the sheet
// open.
template <class Page> void RunRows(ObjectPagesTest& t, const std::vector<Row<Page>>& rows)
{
    for (const Row<Page>& row : rows)
    {
        SCOPED_TRACE(row.name);
        t.NewDocument();
        row.make(t);
        EXPECT_EQ(t.RunPage<Page>([&](Page& page, CPropertySheet& sheet) {
            row.work(page);
            ClickItem(sheet, IDOK);
        }),
                  IDOK);
        // The list is read again after the sheet has closed, so expect sees what OK left in the
        // document.
        row.expect(t.All());
    }
}

// Two separate bits of the record's Protect word. An element may carry either, both or neither,
// and the tests compare the whole word, so a stray third bit would fail them too.
constexpr DWORD kSelect = ObjectData::ProtectSelect;
constexpr DWORD kContent = ObjectData::ProtectContent;

TEST_F(ObjectPagesTest, TheProtectionPageWritesWhatItsBoxesSay)
{
    using R = Row<CObjectProtect>;
    const std::vector<R> rows = {
        {"one of two protected: indeterminate, and kept when untouched",
         [](ObjectPagesTest& t) {
             t.Add(ElementKind::TextBox)->SetProtected(true);
             t.Add(ElementKind::TextBox, CRect(300, 100, 400, 160))->SetContentProtected(true);
         },
         [](CObjectProtect& p) {
             // Each kind of protection is on for one of the two elements, so both boxes show the
             // mixed state.
             EXPECT_EQ(CheckState(p, IDC_PROTECT_OBJECT), BST_INDETERMINATE);
             EXPECT_EQ(CheckState(p, IDC_PROTECT_CONTENT), BST_INDETERMINATE);
         },
         [](const std::vector<COlvoObject*>& e) {
             // A box still in the mixed state must write nothing: each element keeps its own
             // single bit instead of both getting the same value.
             EXPECT_EQ(e[0]->m_ObjectData.Protect, kSelect);
             EXPECT_EQ(e[1]->m_ObjectData.Protect, kContent);
         }},
        {"an island: selection protection down the tree, content on the heading only",
         [](ObjectPagesTest& t) { t.AddIsland(); },
         [](CObjectProtect& p) {
             EXPECT_EQ(CheckState(p, IDC_PROTECT_OBJECT), BST_UNCHECKED);
             // One click takes each box from clear to checked.
             ClickBox(p, IDC_PROTECT_OBJECT);
             ClickBox(p, IDC_PROTECT_CONTENT);
         },
         [](const std::vector<COlvoObject*>& e) {
             ASSERT_EQ(e.size(), 4U);
             // The heading is the one element without a parent. It gets both bits, while the three
             // cards below it get the selection bit alone, though only the heading was selected.
             for (const COlvoObject* q : e)
                 EXPECT_EQ(q->m_ObjectData.Protect, q->GetParent() == nullptr ? kSelect | kContent : kSelect);
         }},
        {"both cleared",
         [](ObjectPagesTest& t) { t.Add(ElementKind::TextBox)->m_ObjectData.Protect = kSelect | kContent; },
         [](CObjectProtect& p) {
             EXPECT_EQ(CheckState(p, IDC_PROTECT_OBJECT), BST_CHECKED);
             EXPECT_EQ(CheckState(p, IDC_PROTECT_CONTENT), BST_CHECKED);
             // With one element there is no mixed state to start from, and a single click on a
             // checked box must clear it, leaving Protect at 0.
             ClickBox(p, IDC_PROTECT_OBJECT);
             ClickBox(p, IDC_PROTECT_CONTENT);
         },
         [](const std::vector<COlvoObject*>& e) { EXPECT_EQ(e[0]->m_ObjectData.Protect, 0U); }},
        {"an island left untouched keeps its inner elements' own states",
         [](ObjectPagesTest& t) {
             // The heading has the selection bit and the next element in the list only the content
             // bit. The box shows checked all the same, because it goes by the selected heading
             // and not by the cards under it.
             t.AddIsland()->SetProtected(true);
             t.All()[1]->SetContentProtected(true);
         },
         [](CObjectProtect& p) { EXPECT_EQ(CheckState(p, IDC_PROTECT_OBJECT), BST_CHECKED); },
         [](const std::vector<COlvoObject*>& e) {
             // Had OK written the untouched box down the tree, e[1] and e[2] would have gained the
             // selection bit.
             EXPECT_EQ(e[0]->m_ObjectData.Protect, kSelect);
             EXPECT_EQ(e[1]->m_ObjectData.Protect, kContent);
             EXPECT_EQ(e[2]->m_ObjectData.Protect, 0U);
         }},
    };
    RunRows(*this, rows);
}

// The values as each unit shows them; a unit change never changes a value.
TEST_F(ObjectPagesTest, ThePositionShownInEachUnit)
{
    struct Case
    {
        CRect rc;
        int nUnitButton;
        const char* x;
        const char* width;
    };
    // The expected texts follow from 86 pixels to the inch, rounded to one decimal. 100 pixels are
    // 100 / 86 * 25.4 = 29.53 mm, 11.63 tenths of an inch or 83.72 points. -1 pixel is -0.295 mm
    // and shows as -0.3, and a width of 186 - 100 = 86 pixels is exactly 10.0 tenths.
    const Case cases[] = {
        {CRect(100, 50, 200, 150), IDC_SIZE_PIXEL, "100", "100"},
        {CRect(100, 50, 200, 150), IDC_SIZE_MILLIMETER, "29.5", "29.5"},
        {CRect(100, 50, 200, 150), IDC_SIZE_TENTH_INCH, "11.6", "11.6"},
        {CRect(100, 50, 200, 150), IDC_SIZE_POINT, "83.7", "83.7"},
        {CRect(-1, 50, 99, 150), IDC_SIZE_MILLIMETER, "-0.3", "29.5"},
        {CRect(100, 50, 186, 150), IDC_SIZE_TENTH_INCH, "11.6", "10.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        NewDocument();
        COlvoObject* p = Add(ElementKind::TextBox, c.rc);
        // The record's bytes are taken before the page opens, so that OK after mere unit changes
        // can be shown to alter nothing.
        const std::vector<BYTE> before = RecordBytes(*p);
        EXPECT_EQ(RunPage<CObjectSize>([&](CObjectSize& page, CPropertySheet& sheet) {
                      EXPECT_EQ(CheckState(page, IDC_SIZE_PIXEL), BST_CHECKED);
                      ClickBox(page, c.nUnitButton);
                      EXPECT_EQ(Text(page, IDC_SIZE_X), c.x);
                      EXPECT_EQ(Text(page, IDC_SIZE_WIDTH), c.width);
                      // The pixel value must come back exactly, although the text shown in between
                      // was rounded: 11.6 tenths of an inch are 99.76 pixels, yet the box has to
                      // say 100 again.
                      ClickBox(page, IDC_SIZE_PIXEL);
                      EXPECT_EQ(Text(page, IDC_SIZE_X), std::to_string(c.rc.left));
                      ClickItem(sheet, IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(RecordBytes(*p), before);
    }
}

TEST_F(ObjectPagesTest, ThePositionAndSizePageWritesWhatIsTyped)
{
    using R = Row<CObjectSize>;
    const std::vector<R> rows = {
        {"10 tenths of an inch make 86 pixels",
         [](ObjectPagesTest& t) { t.Add(ElementKind::TextBox, CRect(100, 50, 200, 150)); },
         [](CObjectSize& p) {
             ClickBox(p, IDC_SIZE_TENTH_INCH);
             TypeInto(p, IDC_SIZE_WIDTH, "10");
             // The switch back to pixels shows the typed value already converted: 10 tenths are
             // one inch, hence 86.
             ClickBox(p, IDC_SIZE_PIXEL);
             EXPECT_EQ(Text(p, IDC_SIZE_WIDTH), "86");
         },
         [](const std::vector<COlvoObject*>& e) {
             const RECT& r = e[0]->m_ObjectData.Rect;
             EXPECT_EQ(r.right - r.left, 86);
             // Only the width was typed, so the left edge stays and the right edge moves from 200
             // to 186.
             EXPECT_EQ(r.left, 100);
         }},
        {"millimetres rounded to whole pixels; the position moves the element",
         [](ObjectPagesTest& t) { t.Add(ElementKind::TextBox, CRect(100, 50, 200, 150)); },
         [](CObjectSize& p) {
             ClickBox(p, IDC_SIZE_MILLIMETER);
             // At 86 pixels to the inch 26.5 mm are 89.72 pixels and 10 mm are 33.86, giving 90
             // and 34. -1 mm is -3.39 pixels and the expected result is -2, which is what adding a
             // half and dropping the fraction gives; rounding to the nearest would give -3.
             TypeInto(p, IDC_SIZE_HEIGHT, "26.5");
             TypeInto(p, IDC_SIZE_X, "10");
             TypeInto(p, IDC_SIZE_Y, "-1");
             ClickBox(p, IDC_SIZE_PIXEL);
             EXPECT_EQ(Text(p, IDC_SIZE_HEIGHT), "90");
             EXPECT_EQ(Text(p, IDC_SIZE_X), "34");
             EXPECT_EQ(Text(p, IDC_SIZE_Y), "-2");
         },
         [](const std::vector<COlvoObject*>& e) {
             // The height is read in tenths of a pixel, so 90 pixels are 900.
             EXPECT_EQ(e[0]->GetHeightTenths(), 900);
             const CRect rc = e[0]->GetRect(100, true, false, true, true);
             EXPECT_EQ(rc.left, 34);
             EXPECT_EQ(rc.top, -2);
             EXPECT_EQ(rc.Width(), 100);
         }},
        {"cards only: the size is off, OK moves them and leaves their size",
         [](ObjectPagesTest& t) {
             t.Add(ElementKind::Card, CRect(100, 100, 200, 140));
             t.Add(ElementKind::Card, CRect(300, 100, 400, 140));
         },
         [](CObjectSize& p) {
             EXPECT_FALSE(ItemEnabled(p, IDC_SIZE_WIDTH));
             EXPECT_FALSE(ItemEnabled(p, IDC_SIZE_HEIGHT));
             // The left edges 100 and 300 differ, so the position shows empty. The width is empty
             // for another reason: with cards alone the size boxes are off and show nothing.
             EXPECT_EQ(Text(p, IDC_SIZE_X), "");
             EXPECT_EQ(Text(p, IDC_SIZE_WIDTH), "");
             TypeInto(p, IDC_SIZE_Y, "150");
         },
         [](const std::vector<COlvoObject*>& e) {
             // The horizontal position was left empty, so each card keeps its own left edge while
             // both take the typed top of 150.
             const int lefts[] = {100, 300};
             for (int i = 0; i < 2; ++i)
             {
                 const CRect rc = e[static_cast<size_t>(i)]->GetRect(100, true, false, true, true);
                 EXPECT_EQ(rc.top, 150);
                 EXPECT_EQ(rc.left, lefts[i]);
             }
         }},
        {"a card beside a frame: the frame's size shows and only the frame is sized",
         [](ObjectPagesTest& t) {
             t.Add(ElementKind::Card, CRect(100, 100, 200, 140));
             t.Add(ElementKind::TextBox, CRect(300, 100, 360, 140));
         },
         [](CObjectSize& p) {
             EXPECT_TRUE(ItemEnabled(p, IDC_SIZE_WIDTH));
             // 360 - 300 = 60 is the text box's width. The card is left out of the comparison,
             // otherwise the two widths would differ and the box would be empty.
             EXPECT_EQ(Text(p, IDC_SIZE_WIDTH), "60");
             TypeInto(p, IDC_SIZE_WIDTH, "70");
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(e[1]->m_ObjectData.Rect.right - e[1]->m_ObjectData.Rect.left, 70);
             EXPECT_NE(e[0]->GetRect(100, true, false, true, true).Width(), 70);
         }},
        {"different widths show empty and are kept",
         [](ObjectPagesTest& t) {
             t.Add(ElementKind::TextBox, CRect(100, 100, 200, 140));
             t.Add(ElementKind::TextBox, CRect(300, 100, 350, 140));
         },
         [](CObjectSize& p) {
             // Widths of 100 and 50 and left edges of 100 and 300 differ, so those boxes are
             // empty; the tops agree at 100 and are shown.
             EXPECT_EQ(Text(p, IDC_SIZE_WIDTH), "");
             EXPECT_EQ(Text(p, IDC_SIZE_X), "");
             EXPECT_EQ(Text(p, IDC_SIZE_Y), "100");
             TypeInto(p, IDC_SIZE_HEIGHT, "30");
         },
         [](const std::vector<COlvoObject*>& e) {
             // The empty width box writes nothing, so both right edges stay, while the typed
             // height of 30 pixels reaches both elements as 300 tenths.
             EXPECT_EQ(e[0]->m_ObjectData.Rect.right, 200);
             EXPECT_EQ(e[1]->m_ObjectData.Rect.right, 350);
             EXPECT_EQ(e[0]->GetHeightTenths(), 300);
             EXPECT_EQ(e[1]->GetHeightTenths(), 300);
         }},
        {"a rotated element on a horizontal axis: the axis length is the width",
         [](ObjectPagesTest& t) {
             COlvoObject* p = t.Add(ElementKind::Rectangle, CRect(100, 100, 200, 160));
             ObjectData& d = p->m_ObjectData;
             // Written straight into the record: here the rectangle holds the two ends of an axis,
             // from (300, 100) to (200, 100), not an upright box. Left is greater than right and
             // the height is 0 on purpose, and the width shown is the axis length, 300 - 200 =
             // 100.
             d.Rect = CRect(300, 100, 200, 100);
             d.Property.Figure.Angle = 3.0;
         },
         [](CObjectSize& p) {
             EXPECT_EQ(Text(p, IDC_SIZE_WIDTH), "100");
             TypeInto(p, IDC_SIZE_WIDTH, "150");
         },
         [](const std::vector<COlvoObject*>& e) {
             const RECT& r = e[0]->m_ObjectData.Rect;
             // The end held in right stays at 200 and the other moves out to 200 + 150 = 350. The
             // ends must keep their reversed order, so code that normalizes the rectangle would
             // fail here.
             EXPECT_EQ(r.right, 200);
             EXPECT_EQ(r.left, 350);
         }},
    };
    RunRows(*this, rows);
}

TEST_F(ObjectPagesTest, CancelAfterEveryControlLeavesTheElementsAsTheyWere)
{
    Add(ElementKind::TextBox, CRect(100, 50, 200, 150));
    AddIsland();
    // Selects the island's inner cards as well as the heading and the text box. The text box among
    // them is what keeps the width and height boxes usable below.
    for (COlvoObject* p = Head(); p != nullptr; p = p->GetNext())
        p->SetSelect(true);
    const std::vector<ObjectData> before = Records();
    EXPECT_EQ(RunPage<CObjectProtect>([&](CObjectProtect& page, CPropertySheet& sheet) {
                  ClickBox(page, IDC_PROTECT_OBJECT);
                  ClickBox(page, IDC_PROTECT_CONTENT);
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    ExpectRecords(before);
    // Compared with the same copy as the first run, so a change left by either page would show.
    EXPECT_EQ(RunPage<CObjectSize>([&](CObjectSize& page, CPropertySheet& sheet) {
                  ClickBox(page, IDC_SIZE_POINT);
                  TypeInto(page, IDC_SIZE_X, "12");
                  TypeInto(page, IDC_SIZE_Y, "13");
                  TypeInto(page, IDC_SIZE_WIDTH, "50");
                  TypeInto(page, IDC_SIZE_HEIGHT, "60");
                  // Changing the unit after typing makes the page convert the pending values, and
                  // even those must be gone after Cancel.
                  ClickBox(page, IDC_SIZE_PIXEL);
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    ExpectRecords(before);
}

TEST_F(ObjectPagesTest, WithoutElementsEverySizeControlIsOff)
{
    // The document does hold an element, but it is added unselected, so the page has nothing to
    // work on.
    COlvoObject* p = Add(ElementKind::TextBox, CRect(100, 50, 200, 150), false);
    const std::vector<BYTE> before = RecordBytes(*p);
    EXPECT_EQ(RunAlone<CObjectSize>(PropertyPageKind::ObjectSize,
                                    [&](CObjectSize& page, CPropertySheet& sheet) {
                                        PumpPending();
                                        for (int nID :
                                             {IDC_SIZE_X, IDC_SIZE_Y, IDC_SIZE_WIDTH, IDC_SIZE_HEIGHT, IDC_SIZE_PIXEL,
                                              IDC_SIZE_MILLIMETER, IDC_SIZE_TENTH_INCH, IDC_SIZE_POINT})
                                            EXPECT_FALSE(ItemEnabled(page, nID)) << nID;
                                        // OK on a page whose controls are all off must still close
                                        // the sheet and leave the unselected element's record as
                                        // it was.
                                        ClickItem(sheet, IDOK);
                                    }),
              IDOK);
    EXPECT_EQ(RecordBytes(*p), before);
}

TEST_F(ObjectPagesTest, Screenshots)
{
    // One protected and one unprotected element, so the picture of the protection page includes a
    // box in the mixed state.
    Add(ElementKind::TextBox, CRect(100, 50, 200, 150))->SetProtected(true);
    Add(ElementKind::TextBox, CRect(300, 50, 400, 150));
    EXPECT_EQ(RunPage<CObjectProtect>([&](CObjectProtect&, CPropertySheet& sheet) {
                  PumpPending();
                  SaveDialogScreenshot(sheet,
                                       QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-object-protect-143.png"));
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(RunPage<CObjectSize>([&](CObjectSize& page, CPropertySheet& sheet) {
                  ClickBox(page, IDC_SIZE_MILLIMETER);
                  PumpPending();
                  SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-object-size-837.png"));
                  // Returns to pixels before closing, so that the unit chosen for the picture is
                  // not the last one set on the page.
                  ClickBox(page, IDC_SIZE_PIXEL);
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
}

} // namespace

} // namespace object_pages_test
