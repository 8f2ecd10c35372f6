// The link page in the element sheet over lines on a real document page:
// the ends shown and picked (the target list by double click, the position
// picker by click and letter, Esc), the enabling rules, what OK writes into
// the records, the same element at both ends refused, and Cancel writing
// nothing.
#include "ui/properties/LinkObject.h"

#include "framework/win/BeepHook.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ListCtrl.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/LinkDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"
#include "ui/properties/FigureProperty.h"
#include "ui/properties/OlvoPropertySheet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace link_page_test
{

namespace
{

// The text an element box shows when its end joins nothing. The tests compare against the string
// resource, so a reworded text needs no change here.
constexpr UINT IDS_NONE = 40037;
// The position box's text for stored position 0, the value AddLine gives a joined end.
constexpr UINT IDS_AUTO = 40038;

// Loads the expected text from the string resources by its number. The result is compared with
// what a box, a caption or a message shows, so no shown text is spelled out in the tests.
CString Str(UINT nID)
{
    CString s;
    s.LoadString(nID);
    return s;
}

// The list control wraps a Qt tree view. The clicks below need that inner view, because rows,
// header and viewport belong to it and not to the wrapper. Gives null when the dialog has no such
// control, or when the control's widget has no tree view beneath it.
QTreeView* ListView(const CWnd& dlg)
{
    CWnd* pList = dlg.GetDlgItem(IDC_LINK_TARGET_LIST);
    return pList != nullptr ? pList->GetWidget()->findChild<QTreeView*>() : nullptr;
}

// Chooses a row as a user does: a press to select it, then the double click that takes it. An
// ASSERT in here leaves only this helper, so the calling work goes on and PickTarget's timer has
// to end the list.
void DoubleClickRow(const CWnd& dlg, int nRow)
{
    QTreeView* pView = ListView(dlg);
    ASSERT_NE(pView, nullptr);
    // visualRect answers in viewport coordinates, which is why both clicks go to the viewport and
    // not to the view. Column 1 holds the elements' texts.
    const QRect rc = pView->visualRect(pView->model()->index(nRow, 1));
    // The first press of a double click selects the row.
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, rc.center());
    QTest::mouseDClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, rc.center());
}

// Clicks a column's header to sort by it; a second click on the same column turns the order round.
void ClickHeader(const CWnd& dlg, int nColumn)
{
    QHeaderView* pHeader = ListView(dlg)->header();
    // Ten pixels in from the section's left edge and halfway down. A press right on the border
    // between two sections could start a column resize instead of a sort.
    const QPoint pt(pHeader->sectionViewportPosition(nColumn) + 10, pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, pt);
}

// The rows' first column, as shown.
std::vector<std::string> Rows(const CWnd& dlg)
{
    auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_LINK_TARGET_LIST));
    std::vector<std::string> rows;
    // Read in item order, so the effect of a sort or a filter shows directly in the order and
    // length of the vector. Row 0 is the no-element row.
    for (int i = 0; i < pList->GetItemCount(); ++i)
        rows.push_back(pList->GetItemText(i, 0).GetString());
    return rows;
}

CString BoxText(CWnd& box)
{
    CString s;
    box.GetWindowText(s);
    return s;
}

// Asks for a control of the running page, so it has a meaning only inside a Run callback, while
// the window exists. The control must be on the page, since the result of GetDlgItem is used
// unchecked.
bool Visible(CWnd& page, int nID)
{
    return page.GetDlgItem(nID)->IsWindowVisible() != FALSE;
}

// Builds the kind pictures afresh and takes the last index: with n pictures that is n - 1. The
// expectation so follows the list when pictures are added before the last one.
int NoElementImage()
{
    CImageList images;
    CLinkObject::MakeKindImages(images);
    return images.GetImageCount() - 1;
}

// The combo box with the link methods. Selection 0 is the straight method, and -1 means that the
// edited lines do not agree. The cast is unchecked, so the ID must name a combo box on this page.
CComboBox& Method(CWnd& page)
{
    return *static_cast<CComboBox*>(page.GetDlgItem(IDC_LINK_METHOD));
}

// A click as the window system gives it, so an open popup takes it first.
void ClickThroughWindow(QWidget* pWidget, QPoint at)
{
    // The native window belongs to the top-level widget, hence the detour through window() and the
    // point mapped from the widget into that window. The handle is missing until the window has
    // been created.
    QWindow* pWindow = pWidget->window()->windowHandle();
    ASSERT_NE(pWindow, nullptr);
    QTest::mouseClick(pWindow, Qt::LeftButton, Qt::NoModifier, pWidget->mapTo(pWidget->window(), at));
}

// A key as the user types it into whatever holds the keyboard now.
void TypeKey(int key)
{
    // An open popup comes first, and within it the widget that has its focus. Only without a popup
    // does the key go to the application's focus widget. PickPosition relies on this order to
    // reach the picker's buttons and not the page beneath.
    QWidget* pTarget = QApplication::activePopupWidget();
    if (pTarget != nullptr && pTarget->focusWidget() != nullptr)
        pTarget = pTarget->focusWidget();
    if (pTarget == nullptr)
        pTarget = QApplication::focusWidget();
    ASSERT_NE(pTarget, nullptr);
    // A letter also carries its text in lower case, as typed without Shift: Qt::Key_T is sent with
    // "t". Other keys, such as Esc, are sent with empty text.
    const bool bLetter = key >= Qt::Key_A && key <= Qt::Key_Z;
    SendKey(pTarget, key, Qt::NoModifier, bLetter ? QString(QChar(key).toLower()) : QString());
}

// AddLine has to be public because the lambdas in the table of WhatOkWritesForEachControl call it
// through a LinkPageTest reference, which protected access would not allow. The two using lines
// widen the access of the base's helpers in the same way.
class LinkPageTest : public CFigurePagesTest
{
public:
    using CElementDialogTest::Add;
    using CElementDialogTest::NewDocument;

    // A line from a to b (either may be null) of the link method.
    COlvoObject* AddLine(COlvoObject* a, COlvoObject* b, int nMethod = 0, int nKind = ElementKind::Line)
    {
        COlvoObject* p = Add(nKind, CRect(300, 300, 400, 360));
        // The second argument is the stored position. 0 is the automatic one, so a joined end
        // starts without a chosen side.
        if (a != nullptr)
            p->SetLinkFrom(a, 0);
        if (b != nullptr)
            p->SetLinkTo(b, 0);
        // Set for unjoined lines too, so that a test can tell a method left alone from one the
        // page wrote. Methods 1 and 2 let the page keep bend points, 0 does not.
        p->SetLinkType(nMethod, false);
        return p;
    }

    INT_PTR Run(const std::function<void(CLinkObject&, CPropertySheet&)>& action)
    {
        // The action runs while the sheet is open and has to end it with a click on IDOK or
        // IDCANCEL. That ID comes back as the result, so the tests also check which way the sheet
        // closed.
        return RunPage<CLinkObject>(action);
    }

    // Drops the end's target list and works it.
    static void PickTarget(CLinkObject& page, bool bStart, const std::function<void(CLinkTargetDialog&)>& work)
    {
        // The list is a dialog of its own, opened by a click on the end's element box. The work is
        // armed before that click, so it is in place whether the click returns at once or only
        // after the list has closed.
        CLinkTargetDialog& dlg = page.GetTargetDialog(bStart);
        bool bDone = false;
        // The work ends the list; one it leaves open is ended with -2.
        QObject scope;
        WhenReady([&dlg] { return dlg.GetSafeHwnd() != nullptr && dlg.IsWindowVisible(); },
                  [&] {
                      work(dlg);
                      bDone = true;
                      // The timer is tied to the local QObject. Once PickTarget returns, that
                      // object is gone and the call is dropped, so a late timer can never end a
                      // list opened by a later PickTarget.
                      QTimer::singleShot(3000, &scope, [&dlg] {
                          if (dlg.GetSafeHwnd() != nullptr)
                              dlg.EndDialog(-2);
                      });
                  });
        ClickItem(page, bStart ? IDC_LINK_FROM_OBJECT : IDC_LINK_TO_OBJECT);
        // Both conditions are needed. A missing window alone would also be true before the list
        // has opened, and bDone alone is already true while the list may still be up.
        EXPECT_TRUE(PumpUntil([&] { return bDone && dlg.GetSafeHwnd() == nullptr; }));
        PumpPending();
    }

    // Opens the end's picker with a click on its box.
    static void OpenPicker(CLinkObject& page, bool bStart)
    {
        // The click only starts the opening, so the wait for IsShown has to come before anything
        // is typed. Otherwise TypeKey would find no popup and send its key to the page.
        ClickItem(page, bStart ? IDC_LINK_FROM_POS : IDC_LINK_TO_POS);
        EXPECT_TRUE(PumpUntil([&] { return page.GetPicker(bStart).IsShown(); }));
    }

    // Picks a position with the button's letter.
    static void PickPosition(CLinkObject& page, bool bStart, int key)
    {
        OpenPicker(page, bStart);
        TypeKey(key);
        // A letter both chooses the button and closes the picker. The wait for it to hide and the
        // pumping after it let the page take the choice over before the caller reads the position
        // box or the method.
        EXPECT_TRUE(PumpUntil([&] { return !page.GetPicker(bStart).IsShown(); }));
        PumpPending();
    }

    ProgramStrings strings;
};

// Both ends go through the same loop, so start and end are held to the same rules. The sheet is
// cancelled, and the byte comparison at the end also catches a record changed merely by opening
// the page.
TEST_F(LinkPageTest, ALineWithoutEndsShowsNoElementAndDisablesThePositionsAndTheMethod)
{
    AddLine(nullptr, nullptr);
    const std::vector<BYTE> before = RecordBytes(*Head());
    EXPECT_EQ(Run([&](CLinkObject& page, CPropertySheet& sheet) {
                  for (bool bStart : {true, false})
                  {
                      EXPECT_EQ(BoxText(page.GetElementBox(bStart)), Str(IDS_NONE));
                      // The no-element picture is the list's last.
                      EXPECT_EQ(page.GetElementBox(bStart).GetCurrentItem(), NoElementImage());
                      EXPECT_FALSE(page.GetPositionBox(bStart).IsWindowEnabled());
                      EXPECT_FALSE(ItemEnabled(page, bStart ? IDC_LINK_FROM_POS_LABEL : IDC_LINK_TO_POS_LABEL));
                  }
                  // One joined end is enough to enable the method: the first row of
                  // WhatOkWritesForEachControl joins the start alone and then finds it enabled.
                  // Here neither end is joined.
                  EXPECT_FALSE(ItemEnabled(page, IDC_LINK_METHOD));
                  EXPECT_FALSE(ItemEnabled(page, IDC_LINK_METHOD_LABEL));
                  // Method "直線": the bend points cannot be kept.
                  EXPECT_EQ(Method(page).GetCurSel(), 0);
                  EXPECT_FALSE(ItemEnabled(page, IDC_LINK_KEEP_POINTS));
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(RecordBytes(*Head()), before);
}

// A scene of elements the lines can join, the line edited last.
struct Scene
{
    // Borrowed pointers: the elements live in the document made by NewDocument and nothing here
    // deletes them. Each row gets a new Scene with its new document, so no pointer is carried from
    // one row to the next.
    COlvoObject* card = nullptr;
    COlvoObject* frame = nullptr;
    COlvoObject* junction = nullptr;
    // Added as a card; it becomes an island when it gets its child card.
    COlvoObject* island = nullptr;
    COlvoObject* richText = nullptr;
    // Filled last, with what the row's make returns. It is still null while make runs, so make
    // must use the other members only.
    COlvoObject* line = nullptr;
};

// One case of the OK test. make runs before the sheet opens, work runs on the open page just
// before OK, and expect runs after the sheet has closed and the records are written.
struct Row
{
    const char* name;
    // Makes the line of the scene.
    std::function<COlvoObject*(LinkPageTest&, Scene&)> make;
    // Gets the scene as well as the page, because choosing a target needs the element's pointer to
    // find its row.
    std::function<void(CLinkObject&, Scene&)> work;
    std::function<void(const Scene&)> expect;
};

// The row of an element in the start's target list.
int RowOf(CLinkTargetDialog& dlg, const COlvoObject* p)
{
    // Rows are found by their item data, which holds the element's pointer. Numbers or texts would
    // not do, since the row depends on the sort and two elements may have the same text.
    auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_LINK_TARGET_LIST));
    for (int i = 0; i < pList->GetItemCount(); ++i)
        if (reinterpret_cast<const COlvoObject*>(pList->GetItemData(i)) == p)
            return i;
    // Row 0 is returned after the failure is noted, so the caller still double-clicks a row that
    // exists and the list closes in the ordinary way.
    ADD_FAILURE() << "not listed";
    return 0;
}

// Table of single user actions and what each must leave in the line's record. OK is clicked by the
// loop and not by the rows, so a row's work must leave the sheet open.
TEST_F(LinkPageTest, WhatOkWritesForEachControl)
{
    const Row rows[] = {
        {"a start element chosen by double click", [](LinkPageTest& t, Scene&) { return t.AddLine(nullptr, nullptr); },
         [](CLinkObject& page, Scene& s) {
             PickTarget(page, true, [&](CLinkTargetDialog& dlg) { DoubleClickRow(dlg, RowOf(dlg, s.card)); });
             EXPECT_EQ(BoxText(page.GetElementBox(true)), CString(s.card->FormatIdLabel(3, '0')));
             EXPECT_TRUE(page.GetPositionBox(true).IsWindowEnabled());
             EXPECT_TRUE(ItemEnabled(page, IDC_LINK_METHOD));
         },
         [](const Scene& s) {
             // A link is kept both as a pointer and as the element's ID. The two must name the
             // same element, hence both are checked.
             EXPECT_EQ(s.line->GetLinkFromObject(), s.card);
             EXPECT_EQ(s.line->GetLinkFromID(), s.card->GetID());
             EXPECT_EQ(s.line->GetLinkToObject(), nullptr);
         }},
        {"the end let go with the no-element row", [](LinkPageTest& t, Scene& s) { return t.AddLine(s.card, s.frame); },
         [](CLinkObject& page, Scene&) {
             // Row 0 is the no-element row, which stays first whatever the sort. Choosing it lets
             // the end go and switches that end's position box off.
             PickTarget(page, false, [&](CLinkTargetDialog& dlg) { DoubleClickRow(dlg, 0); });
             EXPECT_EQ(BoxText(page.GetElementBox(false)), Str(IDS_NONE));
             EXPECT_FALSE(page.GetPositionBox(false).IsWindowEnabled());
         },
         [](const Scene& s) {
             EXPECT_EQ(s.line->GetLinkFromObject(), s.card);
             EXPECT_EQ(s.line->GetLinkToObject(), nullptr);
             // An end that joins nothing has ID 0. The start, which was not touched, must still be
             // joined to the card.
             EXPECT_EQ(s.line->GetLinkToID(), 0U);
         }},
        {"the end position picked by its letter",
         [](LinkPageTest& t, Scene& s) { return t.AddLine(s.card, s.junction); },
         [](CLinkObject& page, Scene&) {
             // The letter T picks the position stored as 3. The start keeps 0, so a pick for one
             // end must not reach the other.
             PickPosition(page, false, Qt::Key_T);
             EXPECT_EQ(BoxText(page.GetPositionBox(false)), Str(40041));
         },
         [](const Scene& s) {
             EXPECT_EQ(s.line->GetLinkToPos(), 3);
             EXPECT_EQ(s.line->GetLinkFromPos(), 0);
         }},
        {"centre selects the straight method; another method turns it back to automatic",
         [](LinkPageTest& t, Scene& s) { return t.AddLine(s.card, s.frame, 1); },
         [](CLinkObject& page, Scene&) {
             // Traces the tie between position and method. The line starts with method 1; picking
             // the centre moves the method to 0 and switches the bend-point box off. Down then
             // takes the method from 0 to 1, and the page gives up the centre for the automatic
             // position. The record ends with position 0 and method 1.
             EXPECT_TRUE(ItemEnabled(page, IDC_LINK_KEEP_POINTS));
             PickPosition(page, true, Qt::Key_C);
             EXPECT_EQ(BoxText(page.GetPositionBox(true)), Str(40315));
             EXPECT_EQ(Method(page).GetCurSel(), 0);
             // Method "直線": the bend points cannot be kept.
             EXPECT_FALSE(ItemEnabled(page, IDC_LINK_KEEP_POINTS));
             Method(page).SetFocus();
             // Sent as a key so that the combo box reports the change as it does for a user.
             // Setting the selection by code would not tell the page.
             SendKey(Method(page).GetWidget(), Qt::Key_Down);
             PumpPending();
             EXPECT_EQ(Method(page).GetCurSel(), 1);
             EXPECT_EQ(BoxText(page.GetPositionBox(true)), Str(IDS_AUTO));
             EXPECT_TRUE(ItemEnabled(page, IDC_LINK_KEEP_POINTS));
         },
         [](const Scene& s) {
             EXPECT_EQ(s.line->GetLinkFromPos(), 0);
             EXPECT_EQ(s.line->GetLinkType(), 1);
         }},
        {"a stored position without a button stays as it is",
         [](LinkPageTest& t, Scene& s) {
             // The values are written straight into the record, because no button of the picker
             // gives 12 or 13.
             COlvoObject* p = t.AddLine(s.card, s.frame);
             p->m_ObjectData.Property.Figure.LinkFromPos = 12;
             p->m_ObjectData.Property.Figure.LinkToPos = 13;
             return p;
         },
         [](CLinkObject& page, Scene&) {
             // The box shows nothing for the stored 12. Only the end is then picked: B replaces
             // its 13 with 4, while the untouched start must go through OK with its 12.
             EXPECT_EQ(BoxText(page.GetPositionBox(true)), CString());
             PickPosition(page, false, Qt::Key_B);
         },
         [](const Scene& s) {
             EXPECT_EQ(s.line->GetLinkFromPos(), 12);
             EXPECT_EQ(s.line->GetLinkToPos(), 4);
         }},
        {"search flags and kept bend points",
         [](LinkPageTest& t, Scene& s) { return t.AddLine(s.island, s.richText, 2); },
         [](CLinkObject& page, Scene&) {
             // Method 2 has the bend-point box enabled, so the three clicks can all take effect.
             // The boxes start clear and one click sets each of them.
             ClickItem(page, IDC_LINK_FROM_AUTO);
             ClickItem(page, IDC_LINK_TO_AUTO);
             ClickItem(page, IDC_LINK_KEEP_POINTS);
         },
         [](const Scene& s) {
             EXPECT_EQ(s.line->GetLinkFromAuto(), 1);
             // For a line, the search flag of the end is kept in the value that GetCardExpand
             // reads, while the start has an accessor of its own.
             EXPECT_EQ(s.line->GetCardExpand(), 1);
             // The unary plus makes a plain number out of the record's field, so the comparison
             // takes a value and not a reference into the record, and a failure prints as a
             // number.
             EXPECT_EQ(+s.line->m_ObjectData.Moved, 1);
             EXPECT_EQ(s.line->GetLinkType(), 2);
             EXPECT_EQ(s.line->GetLinkFromObject(), s.island);
             EXPECT_EQ(s.line->GetLinkToObject(), s.richText);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new document for each row, so that links and positions set by one row cannot show up
        // in the next.
        NewDocument();
        Scene s;
        s.card = Add(ElementKind::Card, CRect(10, 10, 80, 50), false);
        s.card->SetText("card");
        s.frame = Add(ElementKind::TextBox, CRect(10, 100, 80, 150), false);
        s.junction = Add(ElementKind::JunctionPoint, CRect(200, 10, 210, 20), false);
        s.island = Add(ElementKind::Card, CRect(400, 10, 500, 80), false);
        COlvoObject* child = Doc().GetPage(0)->AddChildCard(s.island);
        ASSERT_NE(child, nullptr);
        child->SetSelect(false);
        // Adding a child card is what turns the card into an island. The row that joins an island
        // is worth nothing without this, so the test stops here if it did not happen.
        ASSERT_EQ(s.island->GetKind(), ElementKind::Island);
        s.richText = Add(ElementKind::RichTextBox, CRect(200, 100, 260, 150), false);
        // The line is made after everything it may join, since make passes those elements to
        // AddLine.
        s.line = row.make(*this, s);
        EXPECT_EQ(Run([&](CLinkObject& page, CPropertySheet& sheet) {
                      row.work(page, s);
                      ClickItem(sheet, IDOK);
                  }),
                  IDOK);
        row.expect(s);
    }
}

// The texts run against the order of the IDs: the card comes first but has "b", the text box comes
// later and has "a". A sort by ID and one by text therefore give different rows, and the two
// junctions between them show what the filters leave.
TEST_F(LinkPageTest, TheTargetListFiltersAndSorts)
{
    COlvoObject* card = Add(ElementKind::Card, CRect(10, 10, 80, 50), false);
    card->SetText("b");
    COlvoObject* j1 = Add(ElementKind::JunctionPoint, CRect(200, 10, 210, 20), false);
    COlvoObject* frame = Add(ElementKind::TextBox, CRect(10, 100, 80, 150), false);
    frame->SetText("a");
    COlvoObject* j2 = Add(ElementKind::JunctionPoint, CRect(220, 10, 230, 20), false);
    COlvoObject* other = Add(ElementKind::Rectangle, CRect(300, 10, 330, 40), false);
    // Lines have no inside and are never listed.
    Add(ElementKind::Line, CRect(0, 0, 50, 50), false);
    COlvoObject* deleted = Add(ElementKind::Card, CRect(10, 200, 80, 250), false);
    // The element stays on the page with its mark, so the list has to leave it out by itself.
    deleted->SetDeleted(true);
    // The line's end is already joined to the rectangle, which is why the start's list below must
    // not offer it.
    COlvoObject* line = AddLine(nullptr, other);
    // Writes an ID as the list shows it, with a leading space and at least three digits: ID 7
    // gives " 007", as wide as the " ---" of the no-element row.
    auto id = [](const COlvoObject* p) {
        char s[16];
        std::snprintf(s, sizeof s, " %03d", static_cast<int>(p->GetID()));
        return std::string(s);
    };
    EXPECT_EQ(Run([&](CLinkObject& page, CPropertySheet& sheet) {
                  PickTarget(page, true, [&](CLinkTargetDialog& dlg) {
                      CString caption;
                      dlg.GetWindowText(caption);
                      EXPECT_EQ(caption, Str(40050));
                      // The element at the other end is left out.
                      EXPECT_EQ(Rows(dlg), (std::vector<std::string>{" ---", id(card), id(j1), id(frame), id(j2)}));
                      SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-link-target-308.png"));
                      // Both filter boxes start on, so one click each turns them off. Card and
                      // text box go, the junctions fall under neither filter, and the no-element
                      // row is always kept. A second click on each brings the full list back for
                      // the sorting.
                      ClickItem(dlg, IDC_LINK_TARGET_CARDS);
                      ClickItem(dlg, IDC_LINK_TARGET_OTHERS);
                      EXPECT_EQ(Rows(dlg), (std::vector<std::string>{" ---", id(j1), id(j2)}));
                      ClickItem(dlg, IDC_LINK_TARGET_CARDS);
                      ClickItem(dlg, IDC_LINK_TARGET_OTHERS);
                      // Column 0 was sorted last: a click turns it round;
                      // the no-element row stays first.
                      ClickHeader(dlg, 0);
                      EXPECT_EQ(Rows(dlg), (std::vector<std::string>{" ---", id(j2), id(frame), id(j1), id(card)}));
                      // By text: the junctions' empty texts, "a", "b".
                      ClickHeader(dlg, 1);
                      std::vector<std::string> rows = Rows(dlg);
                      // Guards the indexing below. On a failure it leaves this lambda before the
                      // Cancel click, and PickTarget's timer then ends the list.
                      ASSERT_EQ(rows.size(), 5U);
                      EXPECT_EQ(rows[0], " ---");
                      // Only the last two rows are checked by ID. The junctions in rows 1 and 2
                      // both have empty texts, so their order between themselves is left open.
                      EXPECT_EQ(rows[3], id(frame));
                      EXPECT_EQ(rows[4], id(card));
                      ClickHeader(dlg, 1);
                      rows = Rows(dlg);
                      EXPECT_EQ(rows[0], " ---");
                      // Turned round, "b" comes before "a" and the empty texts go to the end.
                      EXPECT_EQ(rows[1], id(card));
                      EXPECT_EQ(rows[2], id(frame));
                      // No element on this page has children, so the box has a single entry, and
                      // that one is selected.
                      auto* pTop = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_LINK_TARGET_PARENT));
                      EXPECT_EQ(pTop->GetCount(), 1);
                      EXPECT_EQ(pTop->GetCurSel(), 0);
                      // The list is cancelled but the sheet is closed with OK. The start must
                      // therefore stay unjoined because the list changed nothing, not because the
                      // sheet threw a choice away.
                      ClickItem(dlg, IDCANCEL);
                  });
                  EXPECT_EQ(BoxText(page.GetElementBox(true)), Str(IDS_NONE));
                  ClickItem(sheet, IDOK);
              }),
              IDOK);
    EXPECT_EQ(line->GetLinkFromObject(), nullptr);
    EXPECT_EQ(line->GetLinkToObject(), other);
}

TEST_F(LinkPageTest, ARelationSymbolHidesTheMethodAndTheBendPoints)
{
    COlvoObject* a = Add(ElementKind::Card, CRect(10, 10, 80, 50), false);
    COlvoObject* b = Add(ElementKind::Card, CRect(200, 10, 280, 50), false);
    // Both ends are joined, which on a plain line would enable the method. What hides the controls
    // here is the kind alone.
    AddLine(a, b, 0, ElementKind::CauseEffect);
    EXPECT_EQ(Run([&](CLinkObject& page, CPropertySheet& sheet) {
                  for (int nID : {IDC_LINK_METHOD_LABEL, IDC_LINK_METHOD, IDC_LINK_KEEP_POINTS})
                      EXPECT_FALSE(Visible(page, nID)) << nID;
                  EXPECT_TRUE(Visible(page, IDC_LINK_FROM_AUTO));
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
}

// OK must leave the sheet open with a beep and a message, so the test needs a second click, on
// Cancel, to end the run. The record is compared byte for byte after both.
TEST_F(LinkPageTest, TheSameElementAtBothEndsIsRefusedAndThePageStays)
{
    COlvoObject* a = Add(ElementKind::Card, CRect(10, 10, 80, 50), false);
    COlvoObject* line = AddLine(a, a);
    const std::vector<BYTE> before = RecordBytes(*line);
    // The hook's lambda captures nothing, so its counter has to be static to be reached. It is set
    // to 0 by hand because a static keeps its count when the test is run again in the same
    // process.
    static int s_nBeeps;
    s_nBeeps = 0;
    const AFX_BEEP_HOOK previous = AfxSetBeepHook([](UINT) { ++s_nBeeps; });
    EXPECT_EQ(Run([&](CLinkObject&, CPropertySheet& sheet) {
                  ClickItem(sheet, IDOK);
                  PumpPending();
                  EXPECT_NE(sheet.GetSafeHwnd(), nullptr);
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    // The hook is global to the program. The earlier one is put back before the checks, so an
    // ASSERT that leaves the test cannot leave the counter installed.
    AfxSetBeepHook(previous);
    EXPECT_GE(s_nBeeps, 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), Str(40053).GetString());
    EXPECT_EQ(RecordBytes(*line), before);
}

// Changes an element, a position, a search flag and the bend-point box before cancelling. The line
// has method 1, so that the bend-point box is enabled and the click on it counts; L is not the
// centre and leaves the method as it is.
TEST_F(LinkPageTest, CancelLeavesEveryRecordAsItWas)
{
    COlvoObject* a = Add(ElementKind::Card, CRect(10, 10, 80, 50), false);
    COlvoObject* b = Add(ElementKind::TextBox, CRect(200, 10, 280, 50), false);
    AddLine(a, b, 1);
    const std::vector<ObjectData> before = Records();
    EXPECT_EQ(Run([&](CLinkObject& page, CPropertySheet& sheet) {
                  PickTarget(page, false, [&](CLinkTargetDialog& dlg) { DoubleClickRow(dlg, 0); });
                  PickPosition(page, true, Qt::Key_L);
                  ClickItem(page, IDC_LINK_FROM_AUTO);
                  ClickItem(page, IDC_LINK_KEEP_POINTS);
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    ExpectRecords(before);
}

// Closes the picker in three ways that choose nothing, and then clicks OK. The stored 7, shown as
// the top-left button, must come through all of them.
TEST_F(LinkPageTest, ThePickerOpensClosesWithEscAndAClickOutside)
{
    COlvoObject* a = Add(ElementKind::Card, CRect(10, 10, 80, 50), false);
    COlvoObject* b = Add(ElementKind::Card, CRect(200, 10, 280, 50), false);
    COlvoObject* line = AddLine(a, b, 1);
    line->SetLinkFromPos(7);
    EXPECT_EQ(Run([&](CLinkObject& page, CPropertySheet& sheet) {
                  CLinkPositionPicker& picker = page.GetPicker(true);
                  OpenPicker(page, true);
                  // It drops under its box, the stored position pushed in.
                  CRect rcBox, rcPicker;
                  // Both rectangles are in screen coordinates, so they compare directly: the
                  // picker's top-left corner must be the box's bottom-left one.
                  page.GetPositionBox(true).GetWindowRect(&rcBox);
                  picker.GetWindowRect(&rcPicker);
                  EXPECT_EQ(rcPicker.TopLeft(), CPoint(rcBox.left, rcBox.bottom));
                  EXPECT_EQ(picker.IsDlgButtonChecked(IDC_LINK_POS_TOP_LEFT), BST_CHECKED);
                  // The sheet with the picker over it, as it shows.
                  QImage shot = sheet.GetWidget()->grab().toImage();
                  {
                      // The picker is a window of its own and is missing from the sheet's picture,
                      // so it is painted in at the difference of their screen positions: a sheet
                      // at (100, 100) and a picker at (130, 220) give (30, 120). The block ends
                      // the painter before the image is saved.
                      QPainter painter(&shot);
                      const QPoint at =
                          picker.GetWidget()->mapToGlobal(QPoint(0, 0)) - sheet.GetWidget()->mapToGlobal(QPoint(0, 0));
                      painter.drawImage(at, picker.GetWidget()->grab().toImage());
                  }
                  EXPECT_TRUE(shot.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-link-304.png")));
                  // The key goes to the popup and must stop there. Had it reached the sheet as
                  // well, Esc would have cancelled the sheet, which the visibility check below
                  // would show.
                  TypeKey(Qt::Key_Escape);
                  EXPECT_TRUE(PumpUntil([&] { return !picker.IsShown(); }));
                  PumpPending();
                  EXPECT_FALSE(page.GetPositionBox(true).IsDropped());
                  EXPECT_TRUE(sheet.IsWindowVisible());
                  EXPECT_EQ(BoxText(page.GetPositionBox(true)), Str(40045));

                  OpenPicker(page, true);
                  ClickThroughWindow(sheet.GetWidget(), QPoint(5, sheet.GetWidget()->height() - 5));
                  EXPECT_TRUE(PumpUntil([&] { return !picker.IsShown(); }));
                  PumpPending();
                  // Asked again after the pending events are handled, so a picker that closes and
                  // then opens again from the same click is caught. This matters most for the
                  // click on the box, which normally opens it.
                  EXPECT_FALSE(picker.IsShown());
                  EXPECT_FALSE(page.GetPositionBox(true).IsDropped());

                  // A second click on the box closes what the first opened.
                  OpenPicker(page, true);
                  QWidget* pBox = page.GetPositionBox(true).GetWidget();
                  ClickThroughWindow(pBox, pBox->rect().center());
                  EXPECT_TRUE(PumpUntil([&] { return !picker.IsShown(); }));
                  PumpPending();
                  EXPECT_FALSE(picker.IsShown());
                  ClickItem(sheet, IDOK);
              }),
              IDOK);
    EXPECT_EQ(line->GetLinkFromPos(), 7);
}

// Several lines: the element boxes are off, what differs shows unset and
// is kept, what the user sets goes into each.
TEST_F(LinkPageTest, SeveralLinesKeepWhatDiffers)
{
    COlvoObject* a = Add(ElementKind::Card, CRect(10, 10, 80, 50), false);
    COlvoObject* b = Add(ElementKind::Card, CRect(200, 10, 280, 50), false);
    // The two lines differ in the method (1 and 3), in their ends and in the start's search flag,
    // but agree in the end's flag, which is clear in both.
    COlvoObject* l1 = AddLine(a, b, 1);
    COlvoObject* l2 = AddLine(b, a, 3);
    l1->SetLinkFromAuto(TRUE);
    EXPECT_EQ(RunAlone<CLinkObject>(PropertyPageKind::LinkObject,
                                    [&](CLinkObject& page, CPropertySheet& sheet) {
                                        PumpPending();
                                        // Differing values show as no selection and as the third
                                        // state of the check box. OK must read these as "keep", so
                                        // the lines still have methods 1 and 3 and start flags
                                        // TRUE and FALSE afterwards.
                                        EXPECT_EQ(Method(page).GetCurSel(), -1);
                                        EXPECT_FALSE(page.GetElementBox(true).IsWindowEnabled());
                                        EXPECT_FALSE(page.GetElementBox(false).IsWindowEnabled());
                                        EXPECT_FALSE(ItemEnabled(page, IDC_LINK_FROM_LABEL));
                                        EXPECT_EQ(page.IsDlgButtonChecked(IDC_LINK_FROM_AUTO), BST_INDETERMINATE);
                                        // The one control the user sets. It was clear for both
                                        // lines, so a single click sets it, and OK writes it into
                                        // both.
                                        ClickItem(page, IDC_LINK_TO_AUTO);
                                        ClickItem(sheet, IDOK);
                                    }),
              IDOK);
    EXPECT_EQ(l1->GetLinkType(), 1);
    EXPECT_EQ(l2->GetLinkType(), 3);
    EXPECT_EQ(l1->GetLinkFromAuto(), TRUE);
    EXPECT_EQ(l2->GetLinkFromAuto(), FALSE);
    EXPECT_EQ(l1->GetCardExpand(), 1);
    EXPECT_EQ(l2->GetCardExpand(), 1);
    EXPECT_EQ(l1->GetLinkFromObject(), a);
    EXPECT_EQ(l2->GetLinkFromObject(), b);
}

} // namespace

} // namespace link_page_test
