// The conversion dialogs driven through their real controls: the placement,
// the page list that chooses its own placement, the wrap count and its
// check, and the double click that ends the dialog.
#include "ui/dialogs/ConvertDiagramDialog.h"

#include "document/OlvoPageList.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "resources/Program/OperationDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace convert_diagram_dialog_test
{

namespace
{

// Each test opens a dialog with RunModal, whose callback runs while the dialog is on screen, works
// the real controls and copies out what they show. The result code and the dialog's members are
// compared after RunModal returns. The fixture supplies what the dialogs need: a list of three
// named pages, and a hook that records each message box's text and answers OK, so a refused input
// cannot leave the run waiting for a user.
class ConvertDiagramDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        // The call needs no dialog object, so the remembered click outlives each dialog. Without
        // clearing it, a click from an earlier test could pair with the first one made here.
        CConvertDiagramDialog::ForgetLastClick();
        // The hook captures this fixture, so TearDown has to put the previous hook back before the
        // object goes away.
        m_previous = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
            m_boxes.push_back(U(text));
            return IDOK;
        });
        m_pages.Init(nullptr, &m_nMaxId, 3);
        const char* names[] = {"表紙", "島", "まとめ"};
        for (int i = 0; i < 3; ++i)
            m_pages.GetPage(i)->SetName(J(names[i]));
    }
    void TearDown() override { SetMessageBoxHook(m_previous); }

    std::vector<std::string> m_boxes;
    MessageBoxHook m_previous;
    ProgramStrings strings;
    // The page list is given this variable's address. Declared ahead of m_pages, it is destroyed
    // after the list.
    DWORD m_nMaxId = 0;
    COlvoPageList m_pages;
};

TEST_F(ConvertDiagramDialogTest, PlacementAndPageAfterOk)
{
    enum Action
    {
        None,
        Radio,
        PageDown,
    };
    struct Row
    {
        const char* name;
        // The number means something different for each action: a control ID for Radio, a count of
        // Down key presses for PageDown.
        std::vector<std::pair<Action, int>> actions;
        // Page is a zero-based index. Placement 1 is a new page and 2 a new file, while 3 is
        // expected once a page is picked from the list.
        int placement, page;
    } rows[] = {
        {"as_opened", {}, 0, 0},
        {"new_page", {{Radio, IDC_PLACE_NEW_PAGE}}, 1, 0},
        {"page_chosen_switches_the_placement", {{Radio, IDC_PLACE_NEW_PAGE}, {PageDown, 2}}, 3, 2},
        {"page_chosen_after_new_file", {{Radio, IDC_PLACE_NEW_FILE}, {PageDown, 1}}, 3, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new dialog for each row, opened at placement 0, keeps one row's choices out of the
        // next.
        CConvertDiagramDialog dlg(IDD_CONVERT_DIAGRAM, 0, &m_pages);
        std::string firstPage;
        ASSERT_EQ(RunModal(dlg,
                           [&] {
                               // The list's text is read before the row's actions, so it shows the
                               // selection the dialog opened with, which has to be page 0.
                               auto* pList = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_PLACE_PAGE_LIST));
                               CString s;
                               pList->GetLBText(pList->GetCurSel(), s);
                               firstPage = U(s);
                               for (const auto& [action, n] : row.actions)
                               {
                                   if (action == Radio)
                                       ClickRadio(dlg, n);
                                   else if (action == PageDown)
                                   {
                                       // Keys go to the list itself and no radio button is
                                       // clicked, so placement 3 has to come from the list's own
                                       // change. Two presses from page 0 give page 2, and the
                                       // earlier choice of a new page is replaced.
                                       pList->GetWidget()->setFocus();
                                       for (int i = 0; i < n; ++i)
                                           SendKey(pList->GetWidget(), Qt::Key_Down);
                                   }
                                   PumpPending();
                               }
                               ClickItem(dlg, IDOK);
                           }),
                  IDOK);
        EXPECT_EQ(firstPage, "表紙");
        EXPECT_EQ(dlg.m_nPlacement, row.placement);
        EXPECT_EQ(dlg.m_nPage, row.page);
    }
}

TEST_F(ConvertDiagramDialogTest, WithoutPagesTheChosenPageIsNotOffered)
{
    // Without a page list the starting placement 1 has to come back unchanged, and the page is -1
    // because there is no index to give.
    CConvertDiagramDialog dlg(IDD_CONVERT_DIAGRAM, 1, nullptr);
    // Both start as TRUE, so the FALSE expected below can only come from reading the controls.
    BOOL bRadio = TRUE, bList = TRUE;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           bRadio = dlg.GetDlgItem(IDC_PLACE_CHOSEN_PAGE)->IsWindowEnabled();
                           bList = dlg.GetDlgItem(IDC_PLACE_PAGE_LIST)->IsWindowEnabled();
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_FALSE(bRadio);
    EXPECT_FALSE(bList);
    EXPECT_EQ(dlg.m_nPlacement, 1);
    EXPECT_EQ(dlg.m_nPage, -1);
}

TEST_F(ConvertDiagramDialogTest, WrapCountIsCheckedOnlyByTheTreeDialog)
{
    const std::string range = "2 から 256 までの整数を入力してください。";
    struct Row
    {
        const char* name;
        bool tree;
        const char* typed;
        bool accepted;
        // Refused rows carry 0 here, which is not compared with anything.
        int count;
    } rows[] = {
        {"949_one", false, "1", true, 1},         {"949_large", false, "999", true, 999},
        {"871_one_refused", true, "1", false, 0}, {"871_257_refused", true, "257", false, 0},
        {"871_two", true, "2", true, 2},          {"871_256", true, "256", true, 256},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_boxes.clear();
        CConvertDiagramDialog949 wrap(0, &m_pages);
        CConvertDiagramDialog871 tree(0, &m_pages);
        // Both operands are lvalues and the tree dialog derives from the wrap dialog, so this
        // binds to the chosen object itself and not to a copy. The same steps can then drive
        // either one.
        CConvertDiagramDialog949& dlg = row.tree ? tree : wrap;
        std::string shownCount;
        // 9 is no button state, so these fail the checks below unless the callback has filled them
        // in.
        UINT nWrapBefore = 9, nWrapAfter = 9;
        bool bOpen = false;
        const INT_PTR nResult = RunModal(dlg, [&] {
            CString s;
            dlg.GetDlgItemText(IDC_CONVERT_COUNT, s);
            shownCount = U(s);
            // The box is read before and after typing, because the typing itself has to tick it.
            // The test never clicks it.
            nWrapBefore = dlg.IsDlgButtonChecked(IDC_CONVERT_WRAP);
            TypeInto(dlg, IDC_CONVERT_COUNT, row.typed);
            nWrapAfter = dlg.IsDlgButtonChecked(IDC_CONVERT_WRAP);
            if (row.tree)
                ClickItem(dlg, IDC_CONVERT_UNIFORM);
            ClickItem(dlg, IDOK);
            // A recorded box means OK was refused and the dialog should still be open. Cancel is
            // then needed to end the modal run, which is why refused rows expect IDCANCEL. With
            // "257" the tree dialog shows one box and stays open, whereas the wrap dialog takes
            // "999" and closes with that count.
            if (!m_boxes.empty())
            {
                bOpen = dlg.GetSafeHwnd() != nullptr && dlg.IsWindowVisible();
                ClickItem(dlg, IDCANCEL);
            }
        });
        EXPECT_EQ(shownCount, "32");
        EXPECT_EQ(nWrapBefore, BST_UNCHECKED);
        EXPECT_EQ(nWrapAfter, BST_CHECKED); // typing a count asks for wrapping
        if (row.accepted)
        {
            EXPECT_EQ(nResult, IDOK);
            EXPECT_TRUE(dlg.m_bWrap);
            EXPECT_EQ(dlg.m_nCount, row.count);
            if (row.tree)
            {
                EXPECT_TRUE(tree.m_bUniform);
            }
        }
        else
        {
            EXPECT_EQ(nResult, IDCANCEL);
            EXPECT_TRUE(bOpen);
            // Comparing the whole list also fails if a second box appeared.
            EXPECT_EQ(m_boxes, std::vector<std::string>{range});
        }
    }
}

TEST_F(ConvertDiagramDialogTest, ADoubleClickOnAPlacementEndsWithOk)
{
    // The limit is read from the application, so the slow row waits 100 ms beyond whatever
    // interval is in force.
    const int nInterval = QApplication::doubleClickInterval();
    struct Row
    {
        const char* name;
        int first, second;
        int waitMs;
        bool ends;
        // Compared only where the double click ends the dialog, since the other rows are
        // cancelled.
        int placement;
    } rows[] = {
        {"new_file", IDC_PLACE_NEW_FILE, IDC_PLACE_NEW_FILE, 0, true, 2},
        {"free_page", IDC_PLACE_FREE_PAGE, IDC_PLACE_FREE_PAGE, 0, true, 0},
        {"two_buttons", IDC_PLACE_NEW_PAGE, IDC_PLACE_NEW_FILE, 0, false, 2},
        {"too_slow", IDC_PLACE_NEW_FILE, IDC_PLACE_NEW_FILE, nInterval + 100, false, 2},
        {"chosen_page_is_no_double_click", IDC_PLACE_CHOSEN_PAGE, IDC_PLACE_CHOSEN_PAGE, 0, false, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Rows could otherwise pair with each other: "two_buttons" finishes on the new-file button
        // and "too_slow" begins on it, so that first click might count as the second half of a
        // double click.
        CConvertDiagramDialog::ForgetLastClick();
        CConvertDiagramDialog dlg(IDD_CONVERT_DIAGRAM, 1, &m_pages);
        int nChecked = 0;
        const INT_PTR nResult = RunModal(dlg, [&] {
            ClickRadio(dlg, row.first);
            if (row.waitMs > 0)
                QTest::qWait(row.waitMs);
            ClickRadio(dlg, row.second);
            PumpPending();
            // Read inside the callback, so the checked button is known for rows that end with OK
            // and for those that are cancelled. The range has to span the IDs of all the placement
            // buttons used in the table.
            nChecked = dlg.GetCheckedRadioButton(IDC_PLACE_NEW_PAGE, IDC_PLACE_CHOSEN_PAGE);
            // Still open once the ending is through: cancel, so only the
            // double click can give OK.
            QTimer::singleShot(0, dlg.GetWidget(), [&dlg] { dlg.EndDialog(IDCANCEL); });
        });
        EXPECT_EQ(nResult, row.ends ? IDOK : IDCANCEL);
        if (row.ends)
        {
            EXPECT_EQ(dlg.m_nPlacement, row.placement);
        }
        EXPECT_EQ(nChecked, row.second);
    }
}

TEST_F(ConvertDiagramDialogTest, Screenshots)
{
    CConvertDiagramDialog plain(IDD_CONVERT_DIAGRAM, 0, &m_pages);
    CConvertDiagramDialog949 wrap(0, &m_pages);
    // The tree dialog gets no page list, so its picture covers opening without pages.
    CConvertDiagramDialog871 tree(0, nullptr);
    EXPECT_TRUE(SaveDialogScreenshots({{&plain, "ui-dialogs-convert-853.png"},
                                       {&wrap, "ui-dialogs-convert-949.png"},
                                       {&tree, "ui-dialogs-convert-871.png"}}));
}

} // namespace

} // namespace convert_diagram_dialog_test
