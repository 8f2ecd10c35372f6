// The sheet base and the element and document sheets, driven through their
// real windows offscreen: the page remembered per caption (also on Cancel,
// and not for a 17th caption), the button column, the element sheet's style
// row with its reset button, and the record library that Ctrl loads from the
// program's folder only.
#include "ui/properties/DocumentProperty.h"
#include "ui/properties/FigureProperty.h"
#include "ui/properties/OlvoPropertySheet.h"

#include "document/OlvoDoc.h"
#include "framework/win/Keys.h"
#include "framework/win/TabCtrl.h"
#include "model/style/StyleTable.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/ProgramStrings.h"
#include "tests/ui/properties/PropertySheetsTestSupport.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>

// This file's own names, apart from those of the files built with it.
namespace property_sheets_test
{

using namespace ElementKind;
using K = PropertyPageKind;

namespace
{

// Looks among the sheet's direct children only, so a tab widget inside a page is not taken for the
// sheet's own. The result is null when there is none, and the helpers below use it without a
// check.
QTabWidget* Tabs(const CWnd& sheet)
{
    return sheet.GetWidget()->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Sends a real mouse click to the middle of the tab, so the page changes by the same path as for a
// user. nTab is a position in this sheet, not a page kind: the same number can mean another page
// in another sheet.
void ClickTab(const CWnd& sheet, int nTab)
{
    QTabBar* bar = Tabs(sheet)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(nTab).center());
}

std::string ActiveTitle(const CWnd& sheet)
{
    QTabWidget* tabs = Tabs(sheet);
    return tabs->tabText(tabs->currentIndex()).toStdString();
}

// Goes through screen coordinates so that rectangles of different children, and of different
// sheets, can be compared wherever the windows stand. pChild must not be null.
CRect ClientRectOf(const CWnd& parent, const CWnd* pChild)
{
    CRect rc;
    pChild->GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
}

// A sheet of the base with a caption of its own and three pages.
class CCaptionSheet : public COlvoPropertySheet
{
public:
    // The caption is the key under which the page is remembered, so each test picks its own.
    // dwFlags is added to the flags already set; passing 0 leaves Apply in. The pages stand in a
    // fixed order: tab 0 is FigureConfig, 1 FigureFont, 2 FigureAttribute.
    explicit CCaptionSheet(const char* utf8Caption, DWORD dwFlags = PSH_NOAPPLYNOW) : COlvoPropertySheet(0)
    {
        Construct(J(utf8Caption).GetString());
        m_psh.dwFlags |= dwFlags;
        for (K kind : {K::FigureConfig, K::FigureFont, K::FigureAttribute})
        {
            m_pages.push_back(std::make_unique<CKindPage>(kind, false, PropertyPageArgs{}));
            AddPage(m_pages.back().get());
        }
    }
    // The window must go here: the body of the destructor runs before m_pages is destroyed, so the
    // pages still exist while their windows are taken down.
    ~CCaptionSheet() override { DestroyWindow(); }

private:
    // Owns the pages; AddPage is given bare pointers, so they have to live as long as the sheet's
    // window.
    std::vector<std::unique_ptr<CKindPage>> m_pages;
};

// Opens the sheet, moves to a tab (-1: stays) and closes it with OK or Cancel.
INT_PTR OpenMoveClose(CDialog& sheet, int nTab, UINT nClose, std::string* pOpenedOn = nullptr)
{
    // The steps run while the sheet is open. The title is read before the click, so pOpenedOn
    // tells where the sheet opened and not where it was left.
    return RunModal(sheet, [&sheet, nTab, nClose, pOpenedOn] {
        if (pOpenedOn != nullptr)
            *pOpenedOn = ActiveTitle(sheet);
        if (nTab >= 0)
            ClickTab(sheet, nTab);
        ClickItem(sheet, static_cast<int>(nClose));
    });
}

class PropertySheetsTest : public CProgramDocumentTest
{
protected:
    // The page memory is static and outlives a sheet, so it is emptied before the test as well as
    // after; otherwise a tab remembered by an earlier test in the same process would decide where
    // a sheet opens here.
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        COlvoPropertySheet::FreeSheetPageMemory();
        doc.OnNewDocument();
    }
    void TearDown() override
    {
        COlvoPropertySheet::FreeSheetPageMemory();
        CProgramDocumentTest::TearDown();
    }

    // Adds a selected element; a null style name becomes an empty one. The selection of earlier
    // elements is kept, so two calls leave both selected, which the shared style tests build on. A
    // test that wants one element calls SelectOnly afterwards.
    COlvoObject* Add(int nKind, const char* utf8Style = nullptr)
    {
        auto* e = new COlvoObject(nKind, &doc.GetStyleTable());
        doc.AddObject(e);
        e->SetSelect(true);
        e->GetStyle()->SetName(utf8Style != nullptr ? J(utf8Style).GetString() : "");
        return e;
    }
    // Sets the flag on each element in the document's list, so the others are deselected in the
    // same pass. A null pOnly would deselect them all.
    void SelectOnly(const COlvoObject* pOnly)
    {
        for (COlvoObject* p = doc.GetFirstObject(); p != nullptr; p = p->GetNext())
            p->SetSelect(p == pOnly);
    }

    ProgramStrings strings;
    CKindPages pages;
    // Declared last and so destroyed first, while the strings and the page registrations are still
    // there.
    COlvoDoc doc;
};

// ---------------------------------------------------------------------------
// the page remembered per caption

TEST_F(PropertySheetsTest, TheElementSheetReopensOnTheTabLastClosedAlsoAfterCancel)
{
    // Both elements are in the document from the start; the selection alone decides whether the
    // sheet is a rectangle's or a card's.
    COlvoObject* rect = Add(Rectangle);
    COlvoObject* card = Add(Card);
    SelectOnly(rect);
    std::string openedOn;
    {
        CFigureProperty sheet(doc.GetFirstObject(), &doc.GetStyleTable());
        // The memory is empty, so the sheet opens on its first tab. It is left on tab 2 and
        // cancelled.
        EXPECT_EQ(OpenMoveClose(sheet, 2, IDCANCEL, &openedOn), IDCANCEL);
        EXPECT_EQ(openedOn, "FigureConfig");
    }
    {
        CFigureProperty sheet(doc.GetFirstObject(), &doc.GetStyleTable());
        // Opening on FigureTextAlign shows that Cancel stored the tab too. Nothing is clicked, so
        // OK stores the same tab again.
        EXPECT_EQ(OpenMoveClose(sheet, -1, IDOK, &openedOn), IDOK);
        EXPECT_EQ(openedOn, "FigureTextAlign");
    }
    // A card's sheet has no tab of that title: it opens on its first.
    SelectOnly(card);
    {
        CFigureProperty sheet(doc.GetFirstObject(), &doc.GetStyleTable());
        // Tab 1 is clicked on the card's sheet, and the rectangle's sheet below then opens on
        // FigureFont, its own tab 1, although it was last closed on FigureTextAlign.
        EXPECT_EQ(OpenMoveClose(sheet, 1, IDOK, &openedOn), IDOK);
        EXPECT_EQ(openedOn, "CardConfig");
    }
    // Sheets of one caption share the remembered page.
    SelectOnly(rect);
    {
        CFigureProperty sheet(doc.GetFirstObject(), &doc.GetStyleTable());
        EXPECT_EQ(OpenMoveClose(sheet, -1, IDCANCEL, &openedOn), IDCANCEL);
        EXPECT_EQ(openedOn, "FigureFont");
    }
}

// Two captions are closed on tabs 1 and 2, fourteen more bring the count to sixteen, and the
// seventeenth finds no room. The first two are then read back to show that the seventeenth pushed
// neither out.
TEST_F(PropertySheetsTest, CaptionsRememberTheirPagesApartAndA17thCaptionIsNotRemembered)
{
    std::string openedOn;
    {
        CCaptionSheet a("書式");
        OpenMoveClose(a, 1, IDOK);
        CCaptionSheet b("配置");
        OpenMoveClose(b, 2, IDCANCEL);
    }
    // 3 to 16 makes fourteen captions, sixteen with the two above. They are closed on the tab they
    // opened on, and that uses up a place just the same.
    for (int i = 3; i <= 16; ++i)
    {
        CCaptionSheet other(("設定" + std::to_string(i)).c_str());
        OpenMoveClose(other, -1, IDOK);
    }
    // Sixteen captions fill the tables.
    {
        CCaptionSheet seventeenth("十七番目");
        // Tab 2 is clicked so that a remembered page would show: on reopening, FigureAttribute
        // would mean stored, FigureConfig means not.
        OpenMoveClose(seventeenth, 2, IDOK);
        CCaptionSheet again("十七番目");
        OpenMoveClose(again, -1, IDOK, &openedOn);
        EXPECT_EQ(openedOn, "FigureConfig");
    }
    {
        CCaptionSheet a("書式");
        OpenMoveClose(a, -1, IDOK, &openedOn);
        EXPECT_EQ(openedOn, "FigureFont");
        CCaptionSheet b("配置");
        OpenMoveClose(b, -1, IDOK, &openedOn);
        EXPECT_EQ(openedOn, "FigureAttribute");
    }
    // The teardown's free forgets them all.
    COlvoPropertySheet::FreeSheetPageMemory();
    // This caption opened on FigureFont a moment ago; after the free it starts on its first page
    // again.
    CCaptionSheet a("書式");
    OpenMoveClose(a, -1, IDOK, &openedOn);
    EXPECT_EQ(openedOn, "FigureConfig");
}

// ---------------------------------------------------------------------------
// the button column

TEST_F(PropertySheetsTest, ButtonsStandInAColumnSizedByTheLastVisibleButton)
{
    const struct
    {
        const char* what;
        DWORD dwFlags;
        // The rightmost button shown in the framework's row. Its rectangle supplies the margin and
        // button height from which the expected column is worked out.
        UINT nLast;
    } rows[] = {
        {"without Apply: Cancel is last", PSH_NOAPPLYNOW, IDCANCEL},
        {"with Apply: Apply is last", 0, ID_APPLY_NOW},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The framework's own layout of the same sheet, buttons in a row.
        CPropertySheet plain(J("比較").GetString());
        plain.m_psh.dwFlags = row.dwFlags;
        CKindPage p1(K::FigureConfig, false, {}), p2(K::FigureFont, false, {});
        plain.AddPage(&p1);
        plain.AddPage(&p2);
        ASSERT_TRUE(plain.Create());
        // Client coordinates: a shown window gains a frame the sheet had
        // not yet when it laid itself out.
        CRect rcSheet0;
        plain.GetClientRect(&rcSheet0);
        const CRect rcLast0 = ClientRectOf(plain, plain.GetDlgItem(static_cast<int>(row.nLast)));
        // The window is destroyed by hand because p1 and p2 are declared after the sheet and so go
        // out of scope before it.
        plain.DestroyWindow();
        // M is the margin under the button row, H half of it rounded down, B a button's height.
        // With a client bottom of 300 and a button from 270 to 293, M is 7, H is 3 and B is 23.
        const int M = rcSheet0.bottom - rcLast0.bottom;
        const int H = M / 2;
        const int B = rcLast0.Height();
        // With a margin of 0, H would be 0 too, and the checks below could not tell whether the
        // column keeps its gaps.
        ASSERT_GT(M, 0);

        CCaptionSheet sheet("比較", row.dwFlags);
        RunModal(sheet, [&] {
            CRect rcClient;
            sheet.GetClientRect(&rcClient);
            // The sheet widens by the last button's width plus the margin to its right. A client
            // width of 400 with that button's left edge at 318 gives 400 + 82 = 482.
            EXPECT_EQ(rcClient.Width(), rcSheet0.Width() + (rcSheet0.right - rcLast0.left));
            // The old button row is cut off: the client area ends H below the place where the row
            // began, so a row top of 270 gives 273.
            EXPECT_EQ(rcClient.Height(), rcLast0.top + H);
            const CRect page = ClientRectOf(sheet, sheet.GetActivePage());
            int top = page.top;
            // Each gap is counted from the top of the button before. With B = 23 and H = 3 the
            // buttons start 0, 26, 55 and 84 below the page's top: Cancel follows OK closely,
            // Apply and Help stand a further H apart.
            const int gaps[] = {0, B + H, B + 2 * H, B + 2 * H};
            const UINT ids[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};
            for (int i = 0; i < 4; ++i)
            {
                top += gaps[i];
                // All four buttons are checked, so Apply has its place in the column also in the
                // row where it is not shown. ClientRectOf uses the pointer unchecked, so each
                // button must exist.
                const CRect rc = ClientRectOf(sheet, sheet.GetDlgItem(static_cast<int>(ids[i])));
                EXPECT_EQ(rc.top, top) << "button " << ids[i];
                EXPECT_EQ(rc.right, rcClient.right - M) << "button " << ids[i];
                EXPECT_EQ(rc.Height(), B) << "button " << ids[i];
            }
            // The picture is saved only while no check has failed. Both rows write to the same
            // file, so the one with Apply remains.
            if (!HasFailure())
                SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-button-column.png"));
            ClickItem(sheet, IDOK);
        });
    }
}

// ---------------------------------------------------------------------------
// the element sheet's style row

class StyleRowTest : public PropertySheetsTest
{
protected:
    void SetUp() override
    {
        PropertySheetsTest::SetUp();
        CStyleTable& styles = doc.GetStyleTable();
        // A system style beside the user's (none when the table has it).
        styles.AddStyle(FALSE, J("カード").GetString(), "", "", 105, 0, CLR_NONE, 0, 0, 0, 0, 0, 1, 0, 1, 0,
                        RGB(255, 255, 255), 0, 0, 0, FALSE);
        styles.AddStyle(TRUE, J("社内見出し").GetString(), "", "", 120, 0, CLR_NONE, 0, 0, 0, 0, 0, 1, 0, 1, 0,
                        RGB(255, 255, 255), 0, 0, 0, FALSE);
        // A second user style, so that two elements can carry different names that are both in the
        // list.
        styles.AddStyle(TRUE, J("注意書き").GetString(), "", "", 90, RGB(200, 0, 0), CLR_NONE, 0, 0, 0, 0, 0, 1, 0, 1,
                        0, RGB(255, 255, 200), 0, 0, 0, FALSE);
        // These two kinds accept a reset and FigureFont does not, which lets a test see the button
        // change as the tabs change.
        pages.canReset[static_cast<size_t>(K::FigureConfig)] = true;
        pages.canReset[static_cast<size_t>(K::FigureTextAlign)] = true;
    }
    // The index in the table is also the index in the list, since the list keeps the table's
    // order. -1 means the name is missing; GetCurSel gives the same value when nothing is
    // selected.
    int IndexOf(const char* utf8)
    {
        const CStyleTable& styles = doc.GetStyleTable();
        for (int i = 0; i < styles.GetCount(); ++i)
            if (CString(styles.GetAt(i)->Name) == J(utf8))
                return i;
        return -1;
    }
};

TEST_F(StyleRowTest, TheRowListsTheDocumentsStylesAndPresetsTheSharedOne)
{
    // Two elements of different kinds with one style name: the name is shared, so the list must
    // open with it selected.
    Add(Rectangle, "社内見出し");
    Add(Ellipse, "社内見出し");
    CStyleTable& styles = doc.GetStyleTable();
    ASSERT_GE(styles.GetCount(), 3);
    // The same pages under the base sheet: the row adds 3/2 of a button's height.
    CRect rcBase;
    {
        CCaptionSheet base("プロパティ");
        RunModal(base, [&] {
            // Taken while the sheet is shown, like the element sheet's rectangle below, so the
            // window frame is in both sizes and drops out of the comparison.
            base.GetWindowRect(&rcBase);
            ClickItem(base, IDCANCEL);
        });
    }
    CFigureProperty sheet(doc.GetFirstObject(), &styles);
    const INT_PTR result = RunModal(sheet, [&] {
        CComboBoxEx& list = sheet.GetStyleList();
        ASSERT_EQ(list.GetCount(), styles.GetCount());
        for (int i = 0; i < styles.GetCount(); ++i)
        {
            // GetItem copies the name into this buffer, at most 63 bytes and the terminating zero.
            // Buffer and item are set up anew for each entry, so nothing carries over from the one
            // before.
            char text[64] = {};
            COMBOBOXEXITEM item{};
            item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
            item.iItem = i;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            ASSERT_TRUE(list.GetItem(&item));
            StyleEntry* pEntry = styles.GetAt(i);
            EXPECT_EQ(CString(text), CString(pEntry->Name)) << i;
            // Image 1 marks a user's style, image 0 a system style.
            EXPECT_EQ(item.iImage, pEntry->UserDefine ? 1 : 0) << i;
            EXPECT_EQ(item.iSelectedImage, item.iImage) << i;
            // The item carries the address of the table's own entry, not a copy, so it is good
            // only while the table keeps that entry.
            EXPECT_EQ(item.lParam, reinterpret_cast<LPARAM>(pEntry)) << i;
        }
        EXPECT_EQ(list.GetCurSel(), IndexOf("社内見出し"));
        EXPECT_NE(list.GetImageList(), nullptr);

        CString label, button;
        CWnd* pLabel = nullptr;
        // The label is found by its text among the sheet's children, mnemonic included; a change
        // of the wording ends the test at the check below.
        for (CWnd* p = sheet.GetWindow(GW_CHILD); p != nullptr; p = p->GetWindow(GW_HWNDNEXT))
        {
            CString text;
            p->GetWindowText(text);
            if (text == J("元になっているスタイル(&Q):"))
                pLabel = p;
        }
        ASSERT_NE(pLabel, nullptr);
        sheet.GetResetButton().GetWindowText(button);
        EXPECT_EQ(U(button), "スタイル設定に戻す(&X)");

        // The row: half a button below the tabs, a button high, from the
        // tabs' left edge to their right edge.
        const CRect ok = ClientRectOf(sheet, sheet.GetDlgItem(IDOK));
        // The row's measures all come from the height of the OK button. For B = 23 the row starts
        // 11 below the tabs, the list keeps 7 from its neighbours, and the sheet grows by 69 / 2 =
        // 34, which is the 11 and the button height together.
        const int B = ok.Height();
        const QRect tabsQ = Tabs(sheet)->geometry();
        const CRect rcLabel = ClientRectOf(sheet, pLabel);
        const CRect rcList = ClientRectOf(sheet, &list);
        const CRect rcButton = ClientRectOf(sheet, &sheet.GetResetButton());
        EXPECT_EQ(rcLabel.left, tabsQ.left());
        // Left plus width, because QRect::right() is one less than that while CRect's right edge
        // lies just outside the rectangle. The tabs' bottom edge is worked out the same way below.
        EXPECT_EQ(rcButton.right, tabsQ.left() + tabsQ.width());
        EXPECT_EQ(rcLabel.top, tabsQ.top() + tabsQ.height() + B / 2);
        EXPECT_EQ(rcButton.top, rcLabel.top);
        EXPECT_EQ(rcLabel.Height(), B);
        EXPECT_EQ(rcButton.Height(), B);
        EXPECT_EQ(rcList.left, rcLabel.right + B / 3);
        EXPECT_EQ(rcList.right, rcButton.left - B / 3);
        CRect rcSheet;
        sheet.GetWindowRect(&rcSheet);
        EXPECT_EQ(rcSheet.Width(), rcBase.Width());
        EXPECT_EQ(rcSheet.Height(), rcBase.Height() + 3 * B / 2);
        SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-element-sheet.png"));
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(StyleRowTest, TheResetButtonFollowsTheActivePageAndTheChosenStyle)
{
    Add(Rectangle, "社内見出し");
    CFigureProperty sheet(doc.GetFirstObject(), &doc.GetStyleTable());
    const INT_PTR result = RunModal(sheet, [&] {
        CButton& reset = sheet.GetResetButton();
        // The pages are made when the sheet is constructed, so the page can be fetched here to
        // watch what it receives.
        CKindPage* config = pages.Made(K::FigureConfig);
        ASSERT_NE(config, nullptr);
        // FigureConfig can reset and a style is chosen.
        EXPECT_TRUE(reset.IsWindowEnabled());
        ClickItem(sheet, IDC_STYLE_RESET);
        // One click must reach the page once, with the entry of the style chosen in the list.
        ASSERT_EQ(config->m_resets.size(), 1u);
        EXPECT_EQ(config->m_resets[0], doc.GetStyleTable().GetAt(IndexOf("社内見出し")));
        // FigureFont keeps the base's answer.
        ClickTab(sheet, 1);
        EXPECT_EQ(ActiveTitle(sheet), "FigureFont");
        // The style is still chosen, but this page cannot reset: the button needs both.
        EXPECT_FALSE(reset.IsWindowEnabled());
        ClickTab(sheet, 2);
        EXPECT_TRUE(reset.IsWindowEnabled());
        // Another style chosen on the closed list: the page gets that one.
        CComboBoxEx& list = sheet.GetStyleList();
        const int nBefore = list.GetCurSel();
        list.SetFocus();
        // On a closed list the key moves the selection by one without opening it. The check that
        // follows makes sure there was a next entry to move to.
        SendKey(list.GetWidget(), Qt::Key_Down);
        ASSERT_EQ(list.GetCurSel(), nBefore + 1);
        EXPECT_TRUE(reset.IsWindowEnabled());
        ClickItem(sheet, IDC_STYLE_RESET);
        CKindPage* align = pages.Made(K::FigureTextAlign);
        ASSERT_NE(align, nullptr);
        // A count of one also shows that the earlier reset went to the FigureConfig page alone.
        ASSERT_EQ(align->m_resets.size(), 1u);
        EXPECT_EQ(align->m_resets[0], doc.GetStyleTable().GetAt(nBefore + 1));
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(StyleRowTest, NoSharedStyleSelectsNothingAndKeepsResetDisabled)
{
    // The first three rows use names that are in the list but not shared by both elements; a
    // missing name comes in both orders, so the result may not depend on which element is first.
    // In the last row the name is shared, but no entry has it.
    const struct
    {
        const char* what;
        const char* first;
        const char* second;
    } rows[] = {
        {"two names", "社内見出し", "注意書き"},
        {"the second has none", "社内見出し", nullptr},
        {"the first has none", nullptr, "社内見出し"},
        {"a name the list lacks", "どこにもない", "どこにもない"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A new document for each row, so that exactly the row's two elements are selected. The
        // fixture's styles are copied in, since a new document does not have the user's ones.
        COlvoDoc one;
        one.OnNewDocument();
        one.GetStyleTable().Copy(doc.GetStyleTable());
        for (const char* name : {row.first, row.second})
        {
            auto* e = new COlvoObject(Rectangle, &one.GetStyleTable());
            one.AddObject(e);
            e->SetSelect(true);
            e->GetStyle()->SetName(name != nullptr ? J(name).GetString() : "");
        }
        CFigureProperty sheet(one.GetFirstObject(), &one.GetStyleTable());
        RunModal(sheet, [&] {
            EXPECT_EQ(sheet.GetStyleList().GetCurSel(), -1);
            EXPECT_FALSE(sheet.GetResetButton().IsWindowEnabled());
            ClickItem(sheet, IDOK);
        });
    }
    // An empty table: an empty list.
    COlvoDoc empty;
    empty.OnNewDocument();
    // Emptied after OnNewDocument, so that any styles a new document starts with are gone as well.
    empty.GetStyleTable().SetCount(0);
    auto* e = new COlvoObject(Rectangle, &empty.GetStyleTable());
    empty.AddObject(e);
    e->SetSelect(true);
    CFigureProperty sheet(empty.GetFirstObject(), &empty.GetStyleTable());
    RunModal(sheet, [&] {
        EXPECT_EQ(sheet.GetStyleList().GetCount(), 0);
        EXPECT_FALSE(sheet.GetResetButton().IsWindowEnabled());
        ClickItem(sheet, IDOK);
    });
}

TEST_F(StyleRowTest, KindsNobodyRegisteredAreLeftOutAndThePagesGetTheList)
{
    COlvoObject* rect = Add(Rectangle);
    // Must come before the sheet is constructed, because that is when it asks for its pages.
    CKindPages::Unregister(K::FigureTextAlign);
    CKindPages::Unregister(K::HyperLink);
    CFigureProperty sheet(doc.GetFirstObject(), &doc.GetStyleTable());
    // A rectangle's sheet has seven pages without the record page; the two kinds taken out leave
    // five.
    ASSERT_EQ(sheet.GetPageCount(), 5);
    std::string titles;
    for (CKindPage* p : pages.made)
    {
        // The names are joined in the order the pages were made, so the comparison below checks
        // the order as well as the choice.
        titles += std::string(titles.empty() ? "" : " ") + kKindNames[static_cast<size_t>(p->m_kind)];
        // Each page gets the first element of the list and the address of the document's own
        // table, so the pages all work on the same data as the caller.
        EXPECT_EQ(p->m_args.pList, rect);
        EXPECT_EQ(p->m_args.pStyles, &doc.GetStyleTable());
    }
    EXPECT_EQ(titles, "FigureConfig FigureFont FigureAttribute ObjectProtect ObjectSize");
    // No Apply button.
    RunModal(sheet, [&] {
        CWnd* pApply = sheet.GetDlgItem(ID_APPLY_NOW);
        // Passes when the button was never created and also when it exists but is hidden.
        EXPECT_TRUE(pApply == nullptr || !(pApply->GetStyle() & WS_VISIBLE));
        ClickItem(sheet, IDCANCEL);
    });
}

// ---------------------------------------------------------------------------
// the document sheet

StyleData* s_pFontPageStyle = nullptr;

// Stands in for the registered factory and notes the pointer it was given, so the test can check
// that the page gets the caller's block itself and not a copy.
COlvoObjectPropertyPage* MakeFontPage(StyleData* pStyle)
{
    s_pFontPageStyle = pStyle;
    return new CKindPage(K::FigureFont, false, {});
}

TEST_F(PropertySheetsTest, TheDocumentSheetHoldsTheFontPageOnTheCallersBlock)
{
    StyleData block{};
    // Keeps the factory that was registered before the test. The registration is not part of the
    // fixture, so the last line puts it back by hand for the tests that follow.
    DocumentFontPageFactory previous = nullptr;
    {
        // Without a font page there is nothing to show.
        previous = RegisterDocumentFontPage(nullptr);
        CDocumentProperty none(&block);
        EXPECT_EQ(none.GetPageCount(), 0);
        // Called directly and not through RunModal: without pages no window opens, and -1 comes
        // back at once.
        EXPECT_EQ(none.DoModal(), -1);
    }
    RegisterDocumentFontPage(&MakeFontPage);
    // The factory is called from this constructor, so it has to be registered first; the next line
    // checks the pointer before any window is shown.
    CDocumentProperty sheet(&block);
    EXPECT_EQ(s_pFontPageStyle, &block);
    ASSERT_EQ(sheet.GetPageCount(), 1);
    const INT_PTR result = RunModal(sheet, [&] {
        CString caption;
        sheet.GetWindowText(caption);
        EXPECT_EQ(U(caption), "プロパティ");
        CWnd* pApply = sheet.GetDlgItem(ID_APPLY_NOW);
        EXPECT_TRUE(pApply == nullptr || !(pApply->GetStyle() & WS_VISIBLE));
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    RegisterDocumentFontPage(previous);
}

// ---------------------------------------------------------------------------
// the record library

const std::string kDecoyFolder = TIVANE_BINARY_DIR "/decoy-ambrel";

// Follows the link to the running program, so the answer depends neither on the working directory
// nor on how the program was called. read_symlink throws if the link cannot be read.
std::string ProgramFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

TEST_F(PropertySheetsTest, TheRecordLibraryIsLookedForInTheProgramsFolderOnly)
{
    EXPECT_EQ(CFigureProperty::GetRecordLibraryPath().Str(), ProgramFolder() + "/libAmbrel.so");
    // Without the decoy the probe would have nothing to load by mistake, and its success would
    // prove nothing.
    ASSERT_TRUE(std::filesystem::exists(kDecoyFolder + "/libAmbrel.so"));
    // The probe below opens the sheet with Ctrl held from the decoy's folder,
    // the decoy also on the library search path; loading it would end the
    // probe with 77.
    const std::string command = "cd '" + kDecoyFolder + "' && LD_LIBRARY_PATH='" + kDecoyFolder +
                                "' QT_QPA_PLATFORM=offscreen '" + ProgramFolder() +
                                "/test_ui_properties' --gtest_also_run_disabled_tests "
                                "--gtest_filter='PropertySheetsTest.DISABLED_RecordLibraryProbe' > /dev/null 2>&1";
    // The status packs the way the process ended together with its exit code, so WIFEXITED is
    // asked before the code is read. 0 means the probe passed, 1 that one of its checks failed, 77
    // that the decoy was loaded.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Run by the test above in a process of its own.
TEST_F(PropertySheetsTest, DISABLED_RecordLibraryProbe)
{
    Add(Rectangle);
    // The key press needs a real window to go to, and a widget has a window handle only once it is
    // shown.
    QWidget holder;
    holder.show();
    ASSERT_NE(holder.windowHandle(), nullptr);
    QTest::keyPress(holder.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    // The high bit means the key is down now. If the press had not registered, the sheet would not
    // try the library at all and the probe would pass for the wrong reason.
    ASSERT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    // Constructed between press and release, because the constructor is where Ctrl is looked at
    // and the library searched for.
    CFigureProperty sheet(doc.GetFirstObject(), &doc.GetStyleTable());
    QTest::keyRelease(holder.windowHandle(), Qt::Key_Control, Qt::NoModifier);
    // Nothing in the program's folder: nothing loaded, no record page.
    EXPECT_EQ(CFigureProperty::GetRecordLibrary(), nullptr);
    EXPECT_EQ(pages.Made(K::ObjectInformation), nullptr);
    // The usual seven pages of a rectangle; a record page would make one more.
    EXPECT_EQ(sheet.GetPageCount(), 7);
    // RTLD_NOLOAD asks whether the library is already in the process and loads nothing itself, so
    // this check cannot bring in the decoy it looks for.
    EXPECT_EQ(dlopen("libAmbrel.so", RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

} // namespace

} // namespace property_sheets_test
