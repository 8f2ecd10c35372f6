// The page jump, evaluation mark, print header and footer dialogs and the
// link file chooser, driven through their real controls: the page range
// kept by the spin and by OK, OK of the mark dialog following the mark, the
// points' sign and range, the keyword typed at the caret, the header and
// footer fields written back with whole characters and the page range left
// alone, OK and Cancel copied from the owner or made, and the chooser
// taking the program's documents and refusing what it cannot open; with a
// picture of each dialog.
#include "ui/dialogs/LinkFileChooser.h"
#include "ui/dialogs/MarkPointDialog.h"
#include "ui/dialogs/PageSelectDialog.h"
#include "ui/dialogs/PrintHeaderFooterDialog.h"

#include "framework/win/BeepHook.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/DialogItem.h"
#include "framework/win/Edit.h"
#include "framework/win/FileDialog.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramMenus.h"
#include "resources/Program/SmallDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"
#include "ui/controls/NumericEdit.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace small_dialogs_test
{

namespace
{

// Drives small modal dialogs from lambdas that run while each dialog is open, then checks the
// members, records and messages left after it closes. The header and footer tests start from one
// known record, which the dialog edits through a pointer, so the record itself shows what OK wrote
// and what Cancel left alone. Windows that run a loop of their own inside a call, such as the font
// dialog, the keyword menu and the file chooser, are answered by a timer or callback set up before
// the call. The fixture counts beeps through a hook and captures messages, so a refusal can be
// checked by number and wording.
HeaderFooterData Item(const char* text, int position, WORD flags, int start, int end)
{
    HeaderFooterData item;
    // Leaves the members not set below at zero; the font test relies on Bold and Italic starting
    // at 0.
    std::memset(&item, 0, sizeof item);
    std::strcpy(item.Text, text);
    item.Position = position;
    item.Separator = flags;
    // A page is stored in one byte, so only 0 to 255 survives the cast.
    item.StartPage = static_cast<BYTE>(start);
    item.EndPage = static_cast<BYTE>(end);
    std::strcpy(item.FaceName, "Serif");
    // The size is in tenths of a point: 100 is 10 points, and the font test expects 120 for 12.
    item.Size = 100;
    return item;
}

// Header and footer differ in text, position, flags and pages, so a dialog that mixed up the two
// would show in the results. The page format and the fixed position start at values the write-back
// test changes.
PageInfoData Record()
{
    PageInfoData info;
    std::memset(&info, 0, sizeof info);
    // The end page flag and the separator line share the one Separator word, so changing either
    // must leave the other bit alone.
    info.Header = Item("head", 0, HeaderFooterData::HasEndPage, 2, 6);
    info.Footer = Item("foot", 2, HeaderFooterData::SeparatorLine, 1, 3);
    info.PageType = 1;
    info.FixedPos = 0;
    return info;
}

// Whether the file list of the running dialog shows the name.
bool FileListShows(CFileDialog& dlg, const char* name)
{
    // Rows are counted below the view's root index because the model may hold a whole tree of
    // folders; only the children of the folder on show count as listed.
    for (QListView* pList : dlg.GetFileDialogWidget()->findChildren<QListView*>(QStringLiteral("listView")))
    {
        QAbstractItemModel* pModel = pList->model();
        for (int r = 0; r < pModel->rowCount(pList->rootIndex()); ++r)
        {
            if (pModel->index(r, 0, pList->rootIndex()).data().toString() == QString::fromUtf8(name))
                return true;
        }
    }
    return false;
}

class SmallDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        RegisterProgramMenus();
        // The hook takes a lambda without captures, which can reach only static data. The previous
        // hook is kept so that TearDown can put it back for whatever runs next.
        m_previousBeep = AfxSetBeepHook([](UINT) { ++s_nBeeps; });
        s_nBeeps = 0;
    }
    void TearDown() override { AfxSetBeepHook(m_previousBeep); }

    static CString Text(const CWnd& dlg, int nID) { return ItemText(dlg, nID); }
    static bool Enabled(const CWnd& dlg, int nID) { return dlg.GetDlgItem(nID)->IsWindowEnabled() != FALSE; }
    // The control the dialog's window gives its keys to (the window itself
    // may have lost the activation to a closing popup offscreen).
    static bool Focused(const CWnd& dlg, int nID)
    {
        QWidget* pItem = ItemWidget(dlg, nID);
        QWidget* pFocus = dlg.GetWidget()->window()->focusWidget();
        // Composite controls such as a combo box may give the focus to an inner edit, so a focused
        // descendant counts as well. With no focus widget at all the result is false.
        return pItem != nullptr && (pFocus == pItem || pItem->isAncestorOf(pFocus));
    }

    // Shared by all tests of the fixture since it is static, so it must be set to 0 before each
    // count.
    static inline int s_nBeeps = 0;
    AFX_BEEP_HOOK m_previousBeep = nullptr;
    ProgramStrings strings;
    CMessageCapture messages;
};

// ---------------------------------------------------------------- page jump

TEST_F(SmallDialogsTest, PageJumpKeepsItsSpinInsideTheCountAndRefusesTypedPagesOutsideIt)
{
    // The spin from each end of five pages.
    struct SpinRow
    {
        // At either end the spin must stay put, neither passing the end nor going round: 1 down
        // stays 1 and 5 up stays 5. The step from 4 to 5 shows that the last page can still be
        // reached.
        int nStart;
        bool bUp;
        const char* expected;
    } spins[] = {{1, false, "1"}, {5, true, "5"}, {4, true, "5"}};
    for (const SpinRow& row : spins)
    {
        SCOPED_TRACE(row.nStart);
        CPageSelectDialog dlg;
        dlg.m_nPageCount = 5;
        dlg.m_nPage = row.nStart;
        CString shown;
        RunModal(dlg, [&] {
            auto* pEdit = static_cast<CNumericEdit*>(dlg.GetDlgItem(IDC_PAGE_SELECT_PAGE));
            // Pressing and releasing at once makes a single step, so 4 becomes 5.
            pEdit->GetSpin().Press(row.bUp);
            pEdit->GetSpin().Release();
            PumpPending();
            shown = Text(dlg, IDC_PAGE_SELECT_PAGE);
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(shown, CString(row.expected));
    }

    // Typed pages are read as typed; only those of the document pass OK.
    struct TypedRow
    {
        // Each row starts from page 2 of 5, so a refused entry must leave 2 in the member. An
        // empty field is refused like a page out of range, and a full-width digit is read as its
        // ordinary value.
        const char* typed;
        bool bAccepted;
        int nPage;
    } typed[] = {{"0", false, 2}, {"6", false, 2}, {"", false, 2}, {"5", true, 5}, {"３", true, 3}};
    for (const TypedRow& row : typed)
    {
        SCOPED_TRACE(row.typed);
        messages.clear();
        CPageSelectDialog dlg;
        dlg.m_nPageCount = 5;
        dlg.m_nPage = 2;
        bool bFocused = false;
        const INT_PTR nResult = RunModal(dlg, [&] {
            if (QString::fromUtf8(row.typed) == QString::fromUtf8("３"))
            {
                // What the input method commits.
                ItemWidget(dlg, IDC_PAGE_SELECT_PAGE)->setFocus();
                // Selects the page already shown so that the commit replaces it; otherwise the new
                // digit would join the 2 that is there.
                static_cast<CEdit*>(dlg.GetDlgItem(IDC_PAGE_SELECT_PAGE))->SetSel(0, -1);
                QInputMethodEvent commit;
                commit.setCommitString(QString::fromUtf8(row.typed));
                QCoreApplication::sendEvent(ItemWidget(dlg, IDC_PAGE_SELECT_PAGE), &commit);
            }
            else
                TypeInto(dlg, IDC_PAGE_SELECT_PAGE, row.typed);
            ClickItem(dlg, IDOK);
            // A refused page leaves the dialog open with the message shown.
            if (!messages.empty())
            {
                // A refusal should put the caret back in the field for another try. The dialog is
                // then cancelled here, since nothing else would end its modal loop.
                bFocused = Focused(dlg, IDC_PAGE_SELECT_PAGE);
                dlg.EndDialog(IDCANCEL);
            }
        });
        // A refused row ends through the cancel in the lambda, so the result also tells whether OK
        // closed the dialog. On a mismatch the first captured message is printed.
        EXPECT_EQ(nResult, row.bAccepted ? IDOK : IDCANCEL) << (messages.empty() ? "" : messages[0]);
        EXPECT_EQ(dlg.m_nPage, row.nPage);
        if (row.bAccepted)
        {
            EXPECT_TRUE(messages.empty());
        }
        else
        {
            EXPECT_TRUE(bFocused);
            ASSERT_EQ(messages.size(), 1u);
            // The upper limit in the message is the page count given to the dialog, 5 here.
            EXPECT_EQ(messages[0], J("1 から 5 までの整数を入力してください。").GetString());
        }
    }
}

// ---------------------------------------------------------------- marks

TEST_F(SmallDialogsTest, MarkDialogEnablesOkExactlyWhileTheMarkIsNotEmpty)
{
    // Records the state of OK after each change of the mark: opened empty, typed, cleared, chosen
    // from the list. The four values are compared in one go at the end.
    CMarkPointDialog dlg;
    dlg.m_strMark = "";
    std::vector<bool> steps;
    int nMarks = 0;
    const INT_PTR nResult = RunModal(dlg, [&] {
        steps.push_back(Enabled(dlg, IDOK)); // opened empty
        auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_MARK_POINT_MARK));
        nMarks = pCombo->GetCount();
        QWidget* pEditPart = ItemWidget(dlg, IDC_MARK_POINT_MARK);
        pEditPart->setFocus();
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("☆"));
        QCoreApplication::sendEvent(pEditPart, &commit);
        PumpPending();
        steps.push_back(Enabled(dlg, IDOK)); // typed a mark
        // Setting a combo box's text by code sends no edit notification in Win32, so the
        // notification a user's deletion would cause is sent by hand. MAKEWPARAM puts the
        // control's ID in the low word and the notification code in the high word.
        pCombo->SetWindowText("");
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MARK_POINT_MARK, CBN_EDITCHANGE),
                        reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
        steps.push_back(Enabled(dlg, IDOK)); // cleared again
        // "△" from the list: the check runs once the text has followed.
        ChooseItem(dlg, IDC_MARK_POINT_MARK, 2);
        // The check of OK after a list choice runs from a later event, so reading its state before
        // pumping could still give the old one.
        PumpPending();
        steps.push_back(Enabled(dlg, IDOK));
        TypeInto(dlg, IDC_MARK_POINT_POINTS, "-7");
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(nMarks, 4);
    EXPECT_EQ(steps, (std::vector<bool>{false, true, false, true}));
    ASSERT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_strMark, J("△"));
    // The points come back as the text typed, not as a number, so the sign is part of the result.
    EXPECT_EQ(dlg.m_strPoints, CString("-7"));
}

TEST_F(SmallDialogsTest, PointsTakeASignAndRunFromMinusTenToTen)
{
    // Reads the range from the control itself, then pushes the spin past both ends: down from -10
    // stays -10 and up from 10 stays 10.
    CMarkPointDialog dlg;
    dlg.m_strMark = J("◎");
    dlg.m_strPoints = "3";
    int nLower = 0, nUpper = 0;
    bool bSign = false, bOkAtStart = false;
    CString shown, down, up;
    RunModal(dlg, [&] {
        auto* pEdit = static_cast<CNumericEdit*>(dlg.GetDlgItem(IDC_MARK_POINT_POINTS));
        pEdit->GetRange(nLower, nUpper);
        bSign = pEdit->IsSignAllowed();
        bOkAtStart = Enabled(dlg, IDOK);
        shown = Text(dlg, IDC_MARK_POINT_POINTS);
        pEdit->SetWindowText("-10");
        pEdit->GetSpin().Press(false);
        pEdit->GetSpin().Release();
        PumpPending();
        down = Text(dlg, IDC_MARK_POINT_POINTS);
        pEdit->SetWindowText("10");
        pEdit->GetSpin().Press(true);
        pEdit->GetSpin().Release();
        PumpPending();
        up = Text(dlg, IDC_MARK_POINT_POINTS);
        // A plus sign is accepted and kept: the member holds +4 and not 4.
        TypeInto(dlg, IDC_MARK_POINT_POINTS, "+4");
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(nLower, -10);
    EXPECT_EQ(nUpper, 10);
    EXPECT_TRUE(bSign);
    EXPECT_TRUE(bOkAtStart);
    EXPECT_EQ(shown, CString("3"));
    EXPECT_EQ(down, CString("-10"));
    EXPECT_EQ(up, CString("10"));
    EXPECT_EQ(dlg.m_strMark, J("◎"));
    EXPECT_EQ(dlg.m_strPoints, CString("+4"));
}

// ---------------------------------------------------------------- header and footer

// The owner of the header and footer dialog, as the print options are: a
// dialog with OK and Cancel of its own texts.
CDialogTemplate OwnerTemplate(bool bButtons)
{
    // Positions and sizes are in dialog units, so the test compares the buttons in pixels once
    // both windows exist. Without buttons the owner has neither an IDOK nor an IDCANCEL item to
    // copy from.
    CDialogTemplate t;
    t.strCaption = "owner";
    t.dwStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 200;
    t.cy = 120;
    if (bButtons)
    {
        t.items.push_back(MakeDialogItem("Button", IDOK, "Go", BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 40, 56, 18));
        t.items.push_back(MakeDialogItem("Button", IDCANCEL, "Stop", BS_PUSHBUTTON | WS_TABSTOP, 140, 62, 56, 18));
    }
    return t;
}

// Changes every kind of field at once and then inspects the record. Text, position, separators,
// page format and fixed position must be written; the page range must keep its old bytes.
TEST_F(SmallDialogsTest, HeaderDialogWritesItsFieldsBackAndLeavesThePageRangeAlone)
{
    PageInfoData record = Record();
    CPrintHeaderFooterDialog dlg(&record);
    CString header, footer, start;
    int nPosition = -1, nFormat = -1;
    bool bSeparator = false, bEndChecked = true;
    const INT_PTR nResult = RunModal(dlg, [&] {
        header = Text(dlg, IDC_HEADER_TEXT);
        footer = Text(dlg, IDC_FOOTER_TEXT);
        // The page range is not filled in from the record: the start page shows empty although the
        // header's is 2, and the end page box is clear although its flag is set. bEndChecked
        // starts as true so that a clear box has to come from the dialog.
        start = Text(dlg, IDC_HEADER_START_PAGE);
        bEndChecked = dlg.IsDlgButtonChecked(IDC_HEADER_HAS_END_PAGE) == BST_CHECKED;
        nPosition = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_FOOTER_POSITION))->GetCurSel();
        nFormat = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_PAGE_NUMBER_FORMAT))->GetCurSel();
        bSeparator = dlg.IsDlgButtonChecked(IDC_FOOTER_SEPARATOR) == BST_CHECKED;
        // 126 single bytes and a double-byte character: 128 bytes.
        dlg.SetDlgItemText(IDC_HEADER_TEXT, CString(std::string(126, 'x').c_str()) + J("あ"));
        ChooseItem(dlg, IDC_HEADER_POSITION, 1);
        // The two separators go opposite ways: the header's is switched on and the footer's off.
        ClickItem(dlg, IDC_HEADER_SEPARATOR);
        ClickItem(dlg, IDC_FOOTER_SEPARATOR);
        ChooseItem(dlg, IDC_PAGE_NUMBER_FORMAT, 6);
        ClickItem(dlg, IDC_HEADER_FIXED_POS);
        // Typing in the page range changes nothing.
        TypeInto(dlg, IDC_HEADER_START_PAGE, "9");
        ClickItem(dlg, IDC_FOOTER_HAS_END_PAGE);
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(header, CString("head"));
    EXPECT_EQ(footer, CString("foot"));
    EXPECT_EQ(nPosition, 2);
    EXPECT_EQ(nFormat, 1);
    EXPECT_TRUE(bSeparator);
    EXPECT_EQ(start, CString(""));
    EXPECT_FALSE(bEndChecked);
    ASSERT_EQ(nResult, IDOK);
    // The text had 128 bytes, and with the terminator it no longer fits. Cutting at 127 would keep
    // half of the double-byte character, so the whole character goes and 126 bytes remain.
    EXPECT_EQ(std::string(record.Header.Text), std::string(126, 'x'));
    EXPECT_EQ(record.Header.Position, 1);
    // The end page flag survives next to the new separator bit although its box was shown clear.
    // The footer ends at 0: its separator was cleared, and clicking its end page box set no flag.
    EXPECT_EQ(record.Header.Separator, HeaderFooterData::SeparatorLine | HeaderFooterData::HasEndPage);
    EXPECT_EQ(record.Footer.Separator, 0);
    EXPECT_EQ(record.Header.StartPage, 2);
    EXPECT_EQ(record.Header.EndPage, 6);
    EXPECT_EQ(record.Footer.StartPage, 1);
    EXPECT_EQ(record.Footer.EndPage, 3);
    EXPECT_STREQ(record.Footer.Text, "foot");
    EXPECT_STREQ(record.Footer.FaceName, "Serif");
    EXPECT_EQ(record.PageType, 6);
    EXPECT_EQ(record.FixedPos, 1);
}

// Runs two dialogs in turn on the same record: Cancel after an edit must leave every byte as it
// was, then OK without an edit must shorten the face so that a terminator fits.
TEST_F(SmallDialogsTest, HeaderDialogCutsAFullFaceAtAWholeCharacterAndCancelKeepsTheRecord)
{
    PageInfoData record = Record();
    // 30 single bytes and a double-byte character fill all 32 bytes.
    const CString face = CString(std::string(30, 'F').c_str()) + J("ゴ");
    ASSERT_EQ(face.GetLength(), 32);
    // Copies exactly the 32 bytes of the face, with no terminator. strcpy would write a 33rd byte
    // into the member after it.
    std::memcpy(record.Header.FaceName, face.GetString(), 32);
    const PageInfoData before = record;
    {
        CPrintHeaderFooterDialog dlg(&record);
        RunModal(dlg, [&] {
            dlg.SetDlgItemText(IDC_HEADER_TEXT, "changed");
            ClickItem(dlg, IDCANCEL);
        });
    }
    // Compares the whole record, so it also covers members this dialog shows no control for.
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    CPrintHeaderFooterDialog dlg(&record);
    ASSERT_EQ(RunModal(dlg, [&] { ClickItem(dlg, IDOK); }), IDOK);
    EXPECT_EQ(std::string(record.Header.FaceName), std::string(30, 'F'));
}

TEST_F(SmallDialogsTest, HeaderDialogWritesTheFontChosenForTheFooter)
{
    PageInfoData record = Record();
    CPrintHeaderFooterDialog dlg(&record);
    bool bFontDialog = false;
    const INT_PTR nResult = RunModal(dlg, [&] {
        // The font dialog runs modally over this one: pick a face, 12 points, bold italic.
        auto* pTimer = new QTimer;
        // The click on the font button returns only after the font dialog closes, so the timer has
        // to do the choosing from inside that dialog's loop. It repeats because the first ticks
        // may come before the dialog is up.
        pTimer->setInterval(5);
        QObject::connect(pTimer, &QTimer::timeout, [&, pTimer] {
            auto* pFont = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Until the font dialog opens, the active modal widget is the header dialog, which has
            // no size list; the tick then does nothing and the next one looks again.
            auto* pSizes = pFont != nullptr ? pFont->findChild<QListWidget*>(QStringLiteral("sizeList")) : nullptr;
            if (pSizes == nullptr)
                return;
            // Stopped first, so that no further tick handles the dialog twice. The timer is
            // deleted later because its own signal is still being delivered.
            pTimer->stop();
            pTimer->deleteLater();
            bFontDialog = true;
            auto* pFaces = pFont->findChild<QListWidget*>(QStringLiteral("faceList"));
            const QList<QListWidgetItem*> mincho = pFaces->findItems(QString::fromUtf8("ＭＳ 明朝"), Qt::MatchExactly);
            // A face that is not installed leaves the selection alone, and the check of the face
            // name below then fails.
            if (!mincho.isEmpty())
                pFaces->setCurrentItem(mincho.front());
            const QList<QListWidgetItem*> twelve = pSizes->findItems(QStringLiteral("12"), Qt::MatchExactly);
            if (!twelve.isEmpty())
                pSizes->setCurrentItem(twelve.front());
            pFont->findChild<QListWidget*>(QStringLiteral("styleList"))->setCurrentRow(3);
            // Ends the inner loop, so the click that opened the font dialog returns and OK can be
            // pressed on the dialog beneath.
            pFont->accept();
        });
        pTimer->start();
        ClickItem(dlg, IDC_FOOTER_FONT);
        ClickItem(dlg, IDOK);
    });
    EXPECT_TRUE(bFontDialog);
    ASSERT_EQ(nResult, IDOK);
    EXPECT_EQ(CString(record.Footer.FaceName), J("ＭＳ 明朝"));
    EXPECT_EQ(record.Footer.Size, 120);
    EXPECT_EQ(record.Footer.Bold, 1);
    EXPECT_EQ(record.Footer.Italic, 1);
    // The header's font stays as it was.
    EXPECT_STREQ(record.Header.FaceName, "Serif");
    EXPECT_EQ(record.Header.Size, 100);
    EXPECT_EQ(record.Header.Bold, 0);
    EXPECT_EQ(record.Header.Italic, 0);
}

// Opens the dialog under three kinds of owner and checks the two button texts and their places.
// Copied buttons must match the owner's in height and size, while made ones only have to sit to
// the right and in order.
TEST_F(SmallDialogsTest, HeaderDialogTakesItsOwnersButtonsElseMakesStandardOnes)
{
    struct Row
    {
        const char* name;
        bool bOwner, bOwnerButtons;
        const char* ok;
        const char* cancel;
    } rows[] = {
        {"owner_with_buttons", true, true, "Go", "Stop"},
        {"owner_without_buttons", true, false, "OK", "キャンセル"},
        {"no_owner", false, false, "OK", "キャンセル"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CDialog owner;
        if (row.bOwner)
        {
            ASSERT_TRUE(owner.CreateIndirect(OwnerTemplate(row.bOwnerButtons)));
        }
        PageInfoData record = Record();
        // The owner is passed only in the rows that create one; otherwise the dialog gets a null
        // pointer and must make its own buttons.
        CPrintHeaderFooterDialog dlg(&record, row.bOwner ? &owner : nullptr);
        CString ok, cancel;
        CRect rcOk, rcCancel, rcOwnerOk, rcClient, rcGroup;
        int nResult = 0;
        RunModal(dlg, [&] {
            ok = Text(dlg, IDOK);
            cancel = Text(dlg, IDCANCEL);
            dlg.GetDlgItem(IDOK)->GetWindowRect(&rcOk);
            // Taken from screen to client coordinates, as the owner's button is below, so the two
            // can be compared although the windows stand at different places.
            dlg.ScreenToClient(&rcOk);
            dlg.GetDlgItem(IDCANCEL)->GetWindowRect(&rcCancel);
            dlg.ScreenToClient(&rcCancel);
            dlg.GetClientRect(&rcClient);
            dlg.GetDlgItem(IDC_HEADER_KEYWORD)->GetWindowRect(&rcGroup);
            dlg.ScreenToClient(&rcGroup);
            if (row.bOwnerButtons)
            {
                owner.GetDlgItem(IDOK)->GetWindowRect(&rcOwnerOk);
                owner.ScreenToClient(&rcOwnerOk);
            }
            if (row.bOwner && row.bOwnerButtons)
                SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/dialog-183-print-header-footer.png"));
            ClickItem(dlg, IDCANCEL);
            // Set as the last step, so it shows that the lambda ran through to its end.
            nResult = 1;
        });
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(ok, J(row.ok));
        EXPECT_EQ(cancel, J(row.cancel));
        // Right of the template's controls, at the owner's heights, inside the widened dialog.
        EXPECT_GT(rcOk.left, rcGroup.right);
        EXPECT_EQ(rcOk.left, rcCancel.left);
        EXPECT_GT(rcCancel.top, rcOk.top);
        EXPECT_LE(rcOk.right, rcClient.right);
        if (row.bOwnerButtons)
        {
            EXPECT_EQ(rcOk.top, rcOwnerOk.top);
            EXPECT_EQ(rcOk.Size(), rcOwnerOk.Size());
        }
        // The owner is modeless and does not close with the dialog, so it is destroyed at the end
        // of the row. Its handle is null in the row that never created it.
        if (owner.GetSafeHwnd() != nullptr)
            owner.DestroyWindow();
    }
}

// The code goes in at the caret, after the first letter: "head" becomes "h", "&p" and "ead". The
// third row closes the menu without a choice and must leave "foot" as it was.
TEST_F(SmallDialogsTest, KeywordButtonsTypeTheChosenCodeAtTheCaret)
{
    struct Row
    {
        int nText, nButton;
        UINT nCommand;
        const char* expected;
    } rows[] = {
        {IDC_HEADER_TEXT, IDC_HEADER_KEYWORD, ID_KEYWORD_PAGE, "h&pead"},
        {IDC_FOOTER_TEXT, IDC_FOOTER_KEYWORD, ID_KEYWORD_PAGE_NAME, "f&aoot"},
        {IDC_FOOTER_TEXT, IDC_FOOTER_KEYWORD, 0, "foot"}, // dismissed
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.expected);
        PageInfoData record = Record();
        CPrintHeaderFooterDialog dlg(&record);
        CString text;
        bool bReleased = false, bFocused = false;
        RunModal(dlg, [&] {
            // Equal start and end set a caret with nothing selected, so the code is inserted and
            // replaces no text.
            static_cast<CEdit*>(dlg.GetDlgItem(row.nText))->SetSel(1, 1);
            // Registered before the click, because the menu opens as a result of it. Command 0
            // matches no entry, so the menu is only closed, as when a user dismisses it.
            WhenPopupShown([&](QMenu* pMenu) {
                for (QAction* a : pMenu->actions())
                {
                    if (row.nCommand != 0 && a->data().isValid() && a->data().toUInt() == row.nCommand)
                        a->trigger();
                }
                pMenu->close();
            });
            ClickItem(dlg, row.nButton);
            PumpPending();
            text = Text(dlg, row.nText);
            // After the menu has gone, the button must be up again and the focus back in the text,
            // so that typing can go on there.
            bReleased = static_cast<CButton*>(dlg.GetDlgItem(row.nButton))->GetCheck() == BST_UNCHECKED;
            bFocused = Focused(dlg, row.nText);
            ClickItem(dlg, IDOK);
        });
        EXPECT_EQ(text, CString(row.expected));
        EXPECT_TRUE(bReleased);
        EXPECT_TRUE(bFocused);
        // The inserted code must also reach the record through OK, not just the edit on screen.
        EXPECT_STREQ(row.nText == IDC_HEADER_TEXT ? record.Header.Text : record.Footer.Text, row.expected);
    }
}

// ---------------------------------------------------------------- link chooser

TEST_F(SmallDialogsTest, LinkChooserListsAndTakesTheProgramsDocumentsAndRefusesTheRest)
{
    // Three files are made and missing.olv is not, so the rows cover two kinds the program takes,
    // a name with no file, and a file of a foreign kind. One byte of content is enough for the two
    // accepted rows.
    CScratchFolder scratch;
    for (const char* name : {"plan.tvx", "old.olv", "note.txt"})
        std::ofstream(std::string(scratch.Path(name).GetString())) << "x";

    // The filter: the program's documents first, the older entries kept.
    const std::vector<CFileDialogFilter> filters = AfxParseFileFilter(CLinkFileChooser::MakeFilter());
    // Stops here on another count, since the checks below index as far as the fifth entry.
    ASSERT_EQ(filters.size(), 5u);
    EXPECT_EQ(filters[0].patterns, std::vector<CString>{CString("*.tvx")});
    EXPECT_EQ(filters[1].strDescription, J("DorvOlvoファイル"));
    EXPECT_EQ(filters[4].strDescription, J("すべてのファイル"));

    struct Row
    {
        const char* typed;
        bool bAccepted;
    } rows[] = {{"plan.tvx", true}, {"old.olv", true}, {"missing.olv", false}, {"note.txt", false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.typed);
        messages.clear();
        s_nBeeps = 0;
        CLinkFileChooser chooser;
        CFileDialog& dlg = chooser.GetDialog();
        // The dialog's structure holds only a pointer to the folder's text, so the string needs a
        // name and must live until DoModal returns.
        const CString strFolder = scratch.Path("");
        dlg.m_ofn.lpstrInitialDir = strFolder;
        bool bStayed = false, bListed = false;
        QString title;
        // Both timers are bound to this object and die with it at the end of the row. Without it
        // the eight-second one could fire in a later row and use locals that no longer exist.
        QObject scope;
        // Queued now but run by the event loop inside DoModal, when the Qt dialog exists.
        QTimer::singleShot(0, &scope, [&] {
            QFileDialog* pQt = dlg.GetFileDialogWidget();
            title = pQt->windowTitle();
            // The document the default filter shows.
            bListed = PumpUntil([&] { return FileListShows(dlg, "plan.tvx"); }, 3000);
            auto* pName = pQt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            pName->setText(QString::fromUtf8(row.typed));
            // Called by name because accept is protected in QFileDialog. This takes the path the
            // Open button takes, including the chooser's own check of the file.
            QMetaObject::invokeMethod(pQt, "accept");
            PumpPending();
            // A dialog still visible after accept means that the name was refused; it is then
            // rejected so that DoModal can return.
            bStayed = dlg.GetQtDialog() != nullptr && dlg.GetQtDialog()->isVisible();
            if (bStayed)
            {
                if (std::string(row.typed) == "missing.olv")
                    dlg.GetQtDialog()->grab().save(QStringLiteral(TIVANE_BINARY_DIR "/dialog-link-chooser.png"));
                dlg.GetQtDialog()->reject();
            }
        });
        // A limit for a row that hangs: closing the dialog lets DoModal return, and the checks
        // below report the failure.
        QTimer::singleShot(8000, &scope, [&] {
            if (dlg.GetQtDialog() != nullptr)
                dlg.GetQtDialog()->reject();
        });
        const INT_PTR nResult = chooser.DoModal();
        EXPECT_TRUE(bListed);
        EXPECT_EQ(title, QString::fromUtf8("リンク先の検索"));
        EXPECT_EQ(nResult, row.bAccepted ? IDOK : IDCANCEL);
        EXPECT_EQ(bStayed, !row.bAccepted);
        if (row.bAccepted)
        {
            EXPECT_EQ(chooser.GetPathName(), scratch.Path(row.typed));
            EXPECT_TRUE(messages.empty());
        }
        else
        {
            ASSERT_EQ(messages.size(), 1u);
            CString expected;
            expected.Format(J("%s は存在しないか、このプログラムで処理不可能なファイルです。"),
                            scratch.Path(row.typed).GetString());
            EXPECT_EQ(messages[0], expected.GetString());
            // Exactly one beep goes with the one message; both counts were reset at the start of
            // the row.
            EXPECT_EQ(s_nBeeps, 1);
        }
    }
}

// ---------------------------------------------------------------- pictures

TEST_F(SmallDialogsTest, PicturesOfTheDialogsOnOneSheet)
{
    CPageSelectDialog page;
    page.m_nPageCount = 12;
    page.m_nPage = 3;
    CMarkPointDialog mark;
    mark.m_strMark = J("○");
    mark.m_strPoints = "-3";
    PageInfoData record = Record();
    CPrintHeaderFooterDialog header(&record);
    std::vector<QImage> shots;
    // The three dialogs are held as CDialog pointers so that one loop can run and photograph them
    // all.
    for (auto [pDlg, file] :
         std::vector<std::pair<CDialog*, const char*>>{{&page, "dialog-541-page-select.png"},
                                                       {&mark, "dialog-547-mark-point.png"},
                                                       {&header, "dialog-183-standard-buttons.png"}})
    {
        // The names are copied in explicitly because C++17 does not let a lambda capture
        // structured bindings directly.
        RunModal(*pDlg, [&, pDlg = pDlg, file = file] {
            PumpPending();
            shots.push_back(pDlg->GetWidget()->grab().toImage());
            EXPECT_TRUE(shots.back().save(QStringLiteral(TIVANE_BINARY_DIR "/") + QString::fromUtf8(file)));
            pDlg->EndDialog(IDCANCEL);
        });
    }
    CScratchFolder scratch;
    for (const char* name : {"plan.tvx", "review.tvx", "old.olv"})
        std::ofstream(std::string(scratch.Path(name).GetString())) << "x";
    const CString strFolder = scratch.Path("");
    CLinkFileChooser chooser;
    chooser.GetDialog().m_ofn.lpstrInitialDir = strFolder;
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        CFileDialog& dlg = chooser.GetDialog();
        // The folder is read in the background, so the picture waits until a file shows, for three
        // seconds at most.
        PumpUntil([&] { return FileListShows(dlg, "review.tvx"); }, 3000);
        PumpPending();
        shots.push_back(dlg.GetQtDialog()->grab().toImage());
        dlg.GetQtDialog()->reject();
    });
    chooser.DoModal();
    ASSERT_EQ(shots.size(), 4u);

    // Side by side in two columns, each with a margin round it.
    constexpr int kGap = 12;
    // x and y are the corner of the next picture, and cx and cy grow to the sheet's size with the
    // outer margin included. Widths of 300 and 200 in the first row give corners at 12 and 324 and
    // a sheet 536 wide.
    int cx = 0, cy = 0, rowHeight = 0, x = kGap, y = kGap;
    std::vector<QPoint> places;
    for (size_t i = 0; i < shots.size(); ++i)
    {
        // Every second picture starts a new row below the taller of the two before it; the row
        // height then starts again from 0.
        if (i % 2 == 0 && i > 0)
        {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.emplace_back(x, y);
        x += shots[i].width() + kGap;
        rowHeight = std::max(rowHeight, shots[i].height());
        cx = std::max(cx, x);
        cy = std::max(cy, y + rowHeight + kGap);
    }
    QImage sheet(cx, cy, QImage::Format_RGB32);
    sheet.fill(QColor(96, 96, 96));
    {
        // The inner block ends the painter before the sheet is saved, so all drawing is finished
        // by then.
        QPainter painter(&sheet);
        for (size_t i = 0; i < shots.size(); ++i)
            painter.drawImage(places[i], shots[i]);
    }
    EXPECT_TRUE(sheet.save(QStringLiteral(TIVANE_BINARY_DIR "/small-dialogs-contact-sheet.png")));
}

} // namespace

} // namespace small_dialogs_test
