// The small dialogs that hand one set of values to a command, driven
// through their real controls: the closed-island thickness, the place of a
// partial diagram in a real document, the date and time formats, the kind
// of imported lines and the side a new table row or column goes.
#include "resources/Program/ValueDialogs.h"
#include "document/OlvoDoc.h"
#include "document/UndoStore.h"
#include "foundation/text/JapaneseText.h"
#include "framework/os/Profile.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/DialogItem.h"
#include "framework/win/Edit.h"
#include "framework/win/ListBox.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"
#include "ui/dialogs/ClosedIslandDialog.h"
#include "ui/dialogs/DateTimeFormatDialog.h"
#include "ui/dialogs/ImportTypeDialog.h"
#include "ui/dialogs/InsertPositionDialog.h"
#include "ui/dialogs/PartialDiagramDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace value_dialogs_test
{

namespace
{

// The tests set a dialog's members, run it through RunModal with a lambda that works the open
// dialog's controls, and compare members and result once it has ended. What the lambda reads from
// the controls goes into locals captured by reference, because the expectations come after the
// dialog is closed. A refused OK shows a message and leaves the dialog open, so the lambda looks
// at m_messages and ends the dialog itself. PartialDiagramTest adds default settings and a
// document with a given number of pages. SelectDateTimeFormat opens its dialog itself, so there
// the lambda is queued beforehand by WhenDateDialogShown.
class ValueDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made, so this comes before
        // anything that opens a dialog.
        EnsureQtApp();
        RegisterProgramDialogs();
    }

    // A click on a check box's box, which takes clicks where its text ends too.
    static void ClickCheck(CDialog& dlg, int nID)
    {
        QWidget* w = ItemWidget(dlg, nID);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
    }

    // The item is used without a null check, so nID must name a control the dialog really has.
    static bool Enabled(CDialog& dlg, int nID) { return dlg.GetDlgItem(nID)->IsWindowEnabled() != FALSE; }

    ProgramStrings m_strings;
    CMessageCapture m_messages;
};

TEST_F(ValueDialogsTest, ClosedIslandStoresTheCountOnlyWithTheBoxOn)
{
    // A setting of 0 means the box is off, and the count then opens as 1. With 12 the box opens
    // on; clicking it off and typing 40 still stores 0. With the box on, 0 is refused and the
    // setting stays 5.
    struct Row
    {
        const char* name;
        int setting;
        bool openChecked;
        const char* openCount;
        int clickBox;      // toggles the box first when 1
        const char* typed; // null keeps the count
        bool accepted;
        // For a refused row this is the setting it began with, since the dialog must not write a
        // value it did not accept.
        int stored;
    } rows[] = {
        {"off_opens_with_one", 0, false, "1", 0, nullptr, true, 0},
        {"on_keeps_its_count", 12, true, "12", 0, nullptr, true, 12},
        {"box_off_stores_zero_whatever_the_count", 12, true, "12", 1, "40", true, 0},
        {"box_on_stores_the_typed_count", 0, false, "1", 1, "9999", true, 9999},
        {"zero_refused", 5, true, "5", 0, "0", false, 5},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // One capture serves all the rows, so a message left from an earlier row would make the
        // lambda cancel this one.
        m_messages.clear();
        CClosedIslandDialog dlg;
        dlg.m_nSetting = r.setting;
        bool bChecked = false;
        CString strCount;
        const INT_PTR nResult = RunModal(dlg, [&] {
            // The opening state is read before the clicks and typing below change it.
            bChecked = dlg.IsDlgButtonChecked(IDC_CLOSED_ISLAND_THICKNESS) == BST_CHECKED;
            strCount = ItemText(dlg, IDC_CLOSED_ISLAND_COUNT);
            if (r.clickBox)
                ClickCheck(dlg, IDC_CLOSED_ISLAND_THICKNESS);
            if (r.typed != nullptr)
                TypeInto(dlg, IDC_CLOSED_ISLAND_COUNT, r.typed);
            ClickItem(dlg, IDOK);
            // A refusal keeps the dialog open: the user gives up.
            if (!m_messages.empty())
                dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(bChecked, r.openChecked);
        EXPECT_EQ(strCount, r.openCount);
        EXPECT_EQ(nResult == IDOK, r.accepted);
        // A message and a refusal go together: an accepted row must show none, and a refused row
        // must show at least one.
        EXPECT_EQ(m_messages.empty(), r.accepted);
        EXPECT_EQ(dlg.m_nSetting, r.stored);
    }
}

class PartialDiagramTest : public ValueDialogsTest
{
protected:
    void SetUp() override
    {
        ValueDialogsTest::SetUp();
        OpenProgramProfile();
        // The settings are one object shared through GetProgramSettings, so the defaults are put
        // back here instead of relying on what an earlier test left.
        GetProgramSettings() = ProgramSettings();
    }
    void TearDown() override
    {
        // The order matters: with the document gone first it can start no further undo writing,
        // the wait then lets running writers finish, and only after that is the profile closed.
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        CloseProfile();
    }

    // Cuts the document down to its first page, then appends until there are nPages. Appended
    // pages are named after their zero-based index, while page 0 keeps the name it had:
    // MakeDocument(4, 1) adds P1, P2 and P3 and makes P1 current. nPages must be at least 1, as
    // the cutting stops at one page, and nCurrent must be below nPages.
    void MakeDocument(int nPages, int nCurrent)
    {
        m_pDoc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document, so the framework must not also delete it when it
        // closes.
        m_pDoc->m_bAutoDelete = FALSE;
        while (m_pDoc->GetPageCount() > 1)
            m_pDoc->DeletePage(m_pDoc->GetPageCount() - 1);
        while (m_pDoc->GetPageCount() < nPages)
        {
            const std::string name = "P" + std::to_string(m_pDoc->GetPageCount());
            m_pDoc->InsertPage(m_pDoc->GetPageCount(), name.c_str());
        }
        m_pDoc->SelectPage(nCurrent);
    }

    std::unique_ptr<COlvoDoc> m_pDoc;
};

// With page 1 of pages 0 to 3 current, the list holds pages 0, 2 and 3. From the current page on,
// an entry's number is therefore one less than its page index, and the dialog has to translate:
// entry 2 gives page 3.
TEST_F(PartialDiagramTest, TheOtherPagesAreOfferedAndChoosingOneChoosesItsPlacement)
{
    MakeDocument(4, 1);
    CPartialDiagramDialog dlg(m_pDoc.get());
    std::vector<CString> names;
    // Starts at -2 because -1 is what a combo box returns for no selection; the two cases stay
    // apart in a failure.
    int nSel = -2;
    bool bChosenEnabled = false, bRadioFollows = false;
    const INT_PTR nResult = RunModal(dlg, [&] {
        auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_PARTIAL_PAGE));
        for (int i = 0; i < pCombo->GetCount(); ++i)
        {
            CString name;
            pCombo->GetLBText(i, name);
            names.push_back(name);
        }
        nSel = pCombo->GetCurSel();
        bChosenEnabled = Enabled(dlg, IDC_PARTIAL_CHOSEN_PAGE);
        // Another placement is chosen first, so that the radio button moving to the chosen page
        // below is a real change.
        ClickItem(dlg, IDC_PARTIAL_UNUSED_PAGE);
        // One click must leave the notes at 0 while the untouched theme box stays at 1, which
        // holds only if both open checked.
        ClickCheck(dlg, IDC_PARTIAL_COPY_NOTES);
        // Choosing a page as the list does when the user picks it.
        pCombo->SetCurSel(2);
        // SetCurSel changes the selection without telling the dialog, so the notification is sent
        // by hand: the control's ID in the low word, the code in the high word, and the combo
        // box's window as the sender.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PARTIAL_PAGE, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
        bRadioFollows = dlg.IsDlgButtonChecked(IDC_PARTIAL_CHOSEN_PAGE) == BST_CHECKED &&
                        dlg.IsDlgButtonChecked(IDC_PARTIAL_UNUSED_PAGE) == BST_UNCHECKED;
        ClickItem(dlg, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    const CString expected[] = {m_pDoc->GetPageName(0), m_pDoc->GetPageName(2), m_pDoc->GetPageName(3)};
    // Asserted, not just expected, because the loop below indexes names up to 2.
    ASSERT_EQ(names.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(names[i], expected[i]);
    EXPECT_EQ(nSel, 0);
    EXPECT_TRUE(bChosenEnabled);
    EXPECT_TRUE(bRadioFollows);
    EXPECT_EQ(dlg.m_nPlacement, CPartialDiagramDialog::ChosenPage);
    EXPECT_EQ(dlg.m_nPage, 3); // the third entry is page index 3
    EXPECT_EQ(dlg.m_bCopyTheme, 1);
    EXPECT_EQ(dlg.m_bCopyNotes, 0);
}

TEST_F(PartialDiagramTest, AOnePageDocumentOffersOnlyTheFirstTwoPlacements)
{
    MakeDocument(1, 0);
    CPartialDiagramDialog dlg(m_pDoc.get());
    // Each starts as the opposite of what is expected, so the test fails if the lambda never runs.
    bool bChosen = true, bCombo = true, bFirst = false;
    const INT_PTR nResult = RunModal(dlg, [&] {
        bChosen = Enabled(dlg, IDC_PARTIAL_CHOSEN_PAGE);
        bCombo = Enabled(dlg, IDC_PARTIAL_PAGE);
        bFirst = dlg.IsDlgButtonChecked(IDC_PARTIAL_AFTER_THIS) == BST_CHECKED;
        ClickItem(dlg, IDC_PARTIAL_UNUSED_PAGE);
        ClickItem(dlg, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_FALSE(bChosen);
    EXPECT_FALSE(bCombo);
    EXPECT_TRUE(bFirst);
    EXPECT_EQ(dlg.m_nPlacement, CPartialDiagramDialog::UnusedOrNewPage);
    // With no other page there is no entry to take an index from, so the page stays at -1.
    EXPECT_EQ(dlg.m_nPage, -1);
}

// Converts the texts to UTF-8 so that they compare directly with the literals of the tests.
std::vector<std::string> Utf8(const std::vector<CString>& texts)
{
    std::vector<std::string> out;
    for (const CString& t : texts)
        out.push_back(U(t));
    return out;
}

TEST_F(ValueDialogsTest, DateFormatsListEachTextOnce)
{
    // On 16 December the one- and two-digit forms of month and day agree.
    const QDateTime december(QDate(2026, 12, 16), QTime(9, 5, 7));
    // Month 12 and day 16 need no padding, so each padded date equals its plain form and is listed
    // once. The hour 9 does need it, so 9:05:07 and 09:05:07 both stay, which makes ten texts.
    EXPECT_EQ(
        Utf8(DateTimeFormatTexts(december)),
        (std::vector<std::string>{"2026/12/16", "26/12/16", "2026-12-16", "2026.12.16", "2026年12月16日",
                                  "2026年12月16日 水曜日", "9:05:07", "09:05:07", "午前 9:05:07", "午前 09:05:07"}));
    // The opposite case: 1 and 5 differ from 01 and 05, so the dates come in pairs, while 21:30:00
    // is the same either way. Only the twelve-hour form splits, into 9:30:00 and 09:30:00, for
    // thirteen texts in all.
    const QDateTime january(QDate(2027, 1, 5), QTime(21, 30, 0));
    EXPECT_EQ(Utf8(DateTimeFormatTexts(january)),
              (std::vector<std::string>{"2027/01/05", "2027/1/5", "27/01/05", "27/1/5", "2027-01-05", "2027.01.05",
                                        "2027年1月5日", "2027年01月05日", "2027年1月5日 火曜日",
                                        "2027年01月05日 火曜日", "21:30:00", "午後 9:30:00", "午後 09:30:00"}));
}

// Works the date dialog SelectDateTimeFormat opens, once it is up.
void WhenDateDialogShown(std::function<void(CDialog&)> fn)
{
    // A zero timer fires when an event loop next runs, here the loop of the modal dialog, so this
    // must be called before the dialog is opened. The function is copied into the timer, but what
    // it captures by reference must still exist then. It also has to end the dialog, or the call
    // that opened it does not return.
    QTimer::singleShot(0, [fn] {
        QWidget* w = QApplication::activeModalWidget();
        auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
        if (pDlg != nullptr)
            fn(*pDlg);
    });
}

TEST_F(ValueDialogsTest, TheChosenDateTextIsCopiedWholeOrCutAtACharacter)
{
    struct Row
    {
        const char* name;
        // The size passed for the buffer, which includes the closing zero: 6 leaves five bytes for
        // text, and 4 leaves three.
        int size;
        int downs; // entries moved down from the first
        bool ok;
    } rows[] = {
        {"first_entry", 256, 0, true}, {"fifth_entry", 256, 4, true},       {"cut_before_a_kanji", 6, 4, true},
        {"cut_in_digits", 4, 0, true}, {"cancel_leaves_it", 256, 2, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        std::vector<CString> listed;
        bool bHelpButton = false;
        std::string chosen;
        WhenDateDialogShown([&](CDialog& dlg) {
            bHelpButton = dlg.GetWidget()->windowFlags().testFlag(Qt::WindowContextHelpButtonHint) &&
                          (dlg.GetExStyle() & WS_EX_CONTEXTHELP) != 0;
            auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_DATE_FORMAT_LIST));
            for (int i = 0; i < pList->GetCount(); ++i)
            {
                CString text;
                pList->GetText(i, text);
                listed.push_back(text);
            }
            QWidget* w = ItemWidget(dlg, IDC_DATE_FORMAT_LIST);
            w->setFocus();
            for (int i = 0; i < r.downs; ++i)
                SendKey(w, Qt::Key_Down);
            CString text;
            pList->GetText(pList->GetCurSel(), text);
            chosen = text.GetString();
            ClickItem(dlg, r.ok ? IDOK : IDCANCEL);
        });
        // Longer than the largest size used, 256, and filled with 'x', so that a write past the
        // given size, or any write after Cancel, can be seen.
        char buffer[300];
        std::memset(buffer, 'x', sizeof buffer);
        const int nResult = SelectDateTimeFormat(buffer, r.size, nullptr);
        EXPECT_TRUE(bHelpButton);
        // Guarantees that the entry at r.downs, at most 4, exists before it is indexed below.
        ASSERT_GT(listed.size(), 5u);
        EXPECT_EQ(listed[0], DateTimeFormatTexts(QDateTime::currentDateTime())[0]);
        if (!r.ok)
        {
            EXPECT_EQ(nResult, 0);
            EXPECT_EQ(buffer[0], 'x');
            continue;
        }
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(chosen, listed[static_cast<size_t>(r.downs)].GetString());
        // What fits of the text without half a character, then zeros to the end.
        char expected[300] = {};
        // One byte is kept for the closing zero: at size 4, "2026/12/16" becomes "202".
        CopyStringTruncated(expected, chosen.c_str(), r.size - 1);
        EXPECT_EQ(std::memcmp(buffer, expected, static_cast<size_t>(r.size)), 0);
        EXPECT_EQ(buffer[r.size], 'x');
        // A double-byte character that does not fit whole is left out whole.
        if (r.size == 6 && static_cast<unsigned char>(chosen[4]) >= 0x80)
        {
            // "2026年12月16日" at size 6 has five bytes to fill: the digits take four and 年 needs
            // two, so only "2026" is copied. Which text is fifth depends on today's date, hence
            // the condition: on some days it is one like "2027-01-05", with no double-byte
            // character there.
            EXPECT_EQ(std::strlen(buffer), 4u);
        }
    }
}

TEST_F(ValueDialogsTest, ImportTakesTheKindAndChecksTheColumns)
{
    struct Row
    {
        const char* name;
        // 0 clicks no radio button and so tests the choice the dialog opens with.
        int radio;
        const char* typed; // null leaves the count
        bool columnsEnabled;
        bool accepted;
        // The kinds without columns still report the opening count of 4. The values of the refused
        // row are not compared.
        int kind, columns;
    } rows[] = {
        {"card_by_default", 0, nullptr, false, true, 2, 4},
        {"text_frame", IDC_IMPORT_TEXT_FRAME, nullptr, false, true, 15, 4},
        {"work_card", IDC_IMPORT_WORK_CARD, nullptr, false, true, 28, 4},
        {"table_with_columns", IDC_IMPORT_TABLE, "12", true, true, 27, 12},
        {"table_of_9999", IDC_IMPORT_TABLE, "9999", true, true, 27, 9999},
        {"zero_columns_refused", IDC_IMPORT_TABLE, "0", true, false, 2, 4},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        m_messages.clear();
        CImportTypeDialog dlg;
        bool bCardFirst = false, bEnabled = true;
        const INT_PTR nResult = RunModal(dlg, [&] {
            bCardFirst = dlg.IsDlgButtonChecked(IDC_IMPORT_CARD) == BST_CHECKED;
            if (r.radio != 0)
                ClickItem(dlg, r.radio);
            if (r.typed != nullptr)
                TypeInto(dlg, IDC_IMPORT_COLUMNS, r.typed);
            // Read after the radio button is clicked, because the column count is enabled by
            // choosing the table.
            bEnabled = Enabled(dlg, IDC_IMPORT_COLUMNS);
            // The box is clicked once in every row, so an accepted dialog must report 0, whichever
            // kind was chosen.
            ClickCheck(dlg, IDC_IMPORT_SKIP_BLANK);
            ClickItem(dlg, IDOK);
            if (!m_messages.empty())
                dlg.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(bCardFirst);
        EXPECT_EQ(bEnabled, r.columnsEnabled);
        EXPECT_EQ(nResult == IDOK, r.accepted);
        EXPECT_EQ(m_messages.empty(), r.accepted);
        if (r.accepted)
        {
            EXPECT_EQ(dlg.m_nKind, r.kind);
            EXPECT_EQ(dlg.m_nColumns, r.columns);
            EXPECT_EQ(dlg.m_bSkipBlank, 0);
        }
    }
}

TEST_F(ValueDialogsTest, AColumnCountAbove9999IsRefused)
{
    CImportTypeDialog dlg;
    const INT_PTR nResult = RunModal(dlg, [&] {
        ClickItem(dlg, IDC_IMPORT_TABLE);
        // Set as text and not typed, since a length limit on an edit control holds back typing but
        // not text set by the program. The five digits thus reach the check made at OK.
        dlg.SetDlgItemText(IDC_IMPORT_COLUMNS, "10000");
        ClickItem(dlg, IDOK);
        if (!m_messages.empty())
            dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(ValueDialogsTest, InsertPositionBeforeOrAfter)
{
    // Position 0 is before and 1 is after, and a click of 0 presses neither. When 1 is preset, the
    // "before" button is disabled, so the click on it in the third row changes nothing and the
    // result stays 1.
    struct Row
    {
        const char* name;
        UINT templ;
        int preset;
        int click;
        const char* caption;
        bool beforeEnabled;
        int result;
    } rows[] = {
        {"row_before", IDD_INSERT_ROW, 0, 0, "行の挿入", true, 0},
        {"row_after_chosen", IDD_INSERT_ROW, 0, IDC_INSERT_AFTER, "行の挿入", true, 1},
        {"gantt_row_preset_after", IDD_INSERT_ROW, 1, IDC_INSERT_BEFORE, "行の挿入", false, 1},
        {"column_after_chosen", IDD_INSERT_COLUMN, 0, IDC_INSERT_AFTER, "列の挿入", true, 1},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        CInsertPositionDialog dlg(r.templ);
        dlg.m_nPosition = r.preset;
        CString caption;
        bool bBefore = false;
        const INT_PTR nResult = RunModal(dlg, [&] {
            dlg.GetWindowText(caption);
            bBefore = Enabled(dlg, IDC_INSERT_BEFORE);
            if (r.click != 0)
                ClickItem(dlg, r.click);
            ClickItem(dlg, IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(caption, J(r.caption));
        EXPECT_EQ(bBefore, r.beforeEnabled);
        EXPECT_EQ(dlg.m_nPosition, r.result);
    }
}

TEST_F(PartialDiagramTest, Screenshots)
{
    MakeDocument(3, 0);
    // Opens the dialog, saves its picture and cancels. The outcome is checked after the run, with
    // the picture's name added to tell which one failed.
    auto shoot = [](CDialog& dlg, const char* name) {
        bool bSaved = false;
        RunModal(dlg, [&] {
            bSaved = SaveDialogScreenshot(dlg, QString::fromUtf8(TIVANE_BINARY_DIR "/ui-dialogs-") + name + ".png");
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(bSaved) << name;
    };
    CClosedIslandDialog closed;
    // A setting other than 0 opens the dialog with its box checked, so the picture shows the count
    // in use.
    closed.m_nSetting = 3;
    shoot(closed, "closed-island");
    CPartialDiagramDialog partial(m_pDoc.get());
    shoot(partial, "partial-diagram");
    CImportTypeDialog import;
    shoot(import, "import-type");
    CInsertPositionDialog row(IDD_INSERT_ROW);
    shoot(row, "insert-row");
    CInsertPositionDialog column(IDD_INSERT_COLUMN);
    column.m_nPosition = 1;
    shoot(column, "insert-column");
    bool bSaved = false;
    // Queued before SelectDateTimeFormat is called, because that call blocks until the dialog has
    // been ended.
    WhenDateDialogShown([&](CDialog& dlg) {
        bSaved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-dialogs-date-format.png"));
        dlg.EndDialog(IDCANCEL);
    });
    char buffer[256] = {};
    SelectDateTimeFormat(buffer, sizeof buffer, nullptr);
    EXPECT_TRUE(bSaved);
}

} // namespace

} // namespace value_dialogs_test
