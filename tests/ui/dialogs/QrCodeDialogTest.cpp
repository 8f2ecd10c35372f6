// The QR code dialog driven through its real controls and pages: the
// carrier choosing between the text and the field pages, codes reopened
// into their fields, the version's "自動", the preview renewed at once, after
// the text's pause or not at all where the code does not fit, OK refusing
// what no code holds, and the preview read back by an independent decoder.
#include "ui/dialogs/QrCodeDialog.h"
#include "foundation/text/QrCodeText.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "framework/win/TabCtrl.h"
#include "model/qr/QREncoder.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ValueDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"
#include "ui/controls/ImeEdit.h"

#include <QImage>
#include <QInputMethodEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace qr_code_dialog_test
{

namespace
{

// Runs the dialog modally on a content set in its public members, acts on it from a lambda while
// it is open, and checks afterwards what the lambda copied out and what the dialog left in its
// members. Controls can be read only while the dialog runs, so the lambdas take texts, visibility
// and pixel sizes into locals first and then end the dialog with OK or EndDialog. The fixture
// registers the dialog templates before a test builds its dialog and captures the messages shown.
// The payload is the common thread: it comes from the plain text or the visible page, feeds the
// preview, and is compared with MakeQrCodeText and with a decoder's reading.
class QrCodeDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
    }

    // Clicks the middle of the tab with a real mouse event, so the dialog changes pages as it does
    // for a user; selecting a tab by code sends no selection notification in Win32. nTab counts
    // from 0.
    static void ClickTab(CDialog& dlg, int nTab)
    {
        auto* pTabs = static_cast<CTabCtrl*>(dlg.GetDlgItem(IDC_QR_TABS));
        CRect rc;
        pTabs->GetItemRect(nTab, &rc);
        QTest::mouseClick(pTabs->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    }

    // A control on a hidden parent counts as hidden too, since IsWindowVisible looks at the whole
    // chain of parents.
    static bool Visible(CWnd& dlg, int nID) { return dlg.GetDlgItem(nID)->IsWindowVisible() != FALSE; }

    // Every pixel of the preview as shown on screen is white.
    static bool PreviewIsWhite(CQrCodeDialog& dlg)
    {
        // Grabbing renders the widget itself, so this checks what is painted and not only the
        // module size reported. RGB32 makes the pixels opaque, which the comparison with qRgb
        // needs because qRgb sets alpha to 255.
        const QImage image = dlg.GetPreview().GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    }

    ProgramStrings m_strings;
    CMessageCapture m_messages;
};

// The stored text holds one field per line, and the entry type says which page's fields they are.
// Each row is opened, closed with OK, and opened again from the text that OK handed back.
TEST_F(QrCodeDialogTest, ACodeIsReopenedIntoTheFieldsOfItsPage)
{
    // An empty line keeps the place of an empty field: in the address row the fourth line is
    // empty, so the second phone is empty and the fifth line still lands in the first mail field.
    // The last field takes all the remaining lines, shown with CR LF between them.
    struct Row
    {
        const char* name;
        int entry;
        const char* stored;
        std::vector<std::pair<int, const char*>> fields;
    } rows[] = {
        {"mail_with_body_lines",
         1,
         "to@example.jp\n件名\n一行目\n二行目\n三行目",
         {{IDC_QR_TO, "to@example.jp"}, {IDC_QR_SUBJECT, "件名"}, {IDC_QR_BODY, "一行目\r\n二行目\r\n三行目"}}},
        // The memo keeps its later lines as the mail body does.
        {"address_book_with_memo_lines",
         0,
         "山田太郎\nヤマダタロウ\n03-1234-5678\n\na@example.jp\n\nメモ一\nメモ二",
         {{IDC_QR_NAME, "山田太郎"},
          {IDC_QR_KANA, "ヤマダタロウ"},
          {IDC_QR_PHONE1, "03-1234-5678"},
          {IDC_QR_PHONE2, ""},
          {IDC_QR_MAIL1, "a@example.jp"},
          {IDC_QR_MEMO, "メモ一\r\nメモ二"}}},
        {"bookmark",
         2,
         "名称\nhttp://example.jp/",
         {{IDC_QR_BOOKMARK_NAME, "名称"}, {IDC_QR_URL, "http://example.jp/"}}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        CQrCodeDialog dlg;
        dlg.m_strText = J(r.stored);
        // Carrier 1 brings up the field pages; with carrier 0 the same text would go to the plain
        // edit.
        dlg.m_nCarrier = 1;
        dlg.m_nEntryType = r.entry;
        std::vector<CString> shown;
        bool bPageVisible = false, bTextHidden = false;
        int nTab = -1;
        CString strPlain;
        const INT_PTR nResult = RunModal(dlg, [&] {
            CDialog& page = *dlg.GetPage(r.entry);
            for (const auto& [nID, text] : r.fields)
                shown.push_back(ItemText(page, nID));
            bPageVisible = page.IsWindowVisible() != FALSE;
            bTextHidden = !Visible(dlg, IDC_QR_TEXT) && !Visible(dlg, IDC_QR_TEXT_LABEL);
            nTab = static_cast<CTabCtrl*>(dlg.GetDlgItem(IDC_QR_TABS))->GetCurSel();
            strPlain = ItemText(dlg, IDC_QR_TEXT);
            ClickItem(dlg, IDOK);
        });
        ASSERT_EQ(nResult, IDOK);
        for (size_t i = 0; i < r.fields.size(); ++i)
            EXPECT_EQ(U(shown[i]), r.fields[i].second) << i;
        EXPECT_TRUE(bPageVisible);
        EXPECT_TRUE(bTextHidden);
        EXPECT_EQ(nTab, r.entry);
        // The stored lines go to the page's fields only, so the hidden plain edit stays empty.
        EXPECT_TRUE(strPlain.IsEmpty());
        // What OK hands back reopens the same way: the typed line breaks of
        // the multi-line fields come back as the edits keep them.
        CQrCodeDialog again;
        // The second run compares field with field, not the stored strings, so the check holds
        // whichever line break the dialog writes between the lines.
        again.m_strText = dlg.m_strText;
        again.m_nCarrier = 1;
        again.m_nEntryType = r.entry;
        std::vector<CString> reshown;
        RunModal(again, [&] {
            for (const auto& [nID, text] : r.fields)
                reshown.push_back(ItemText(*again.GetPage(r.entry), nID));
            again.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(reshown, shown);
    }
}

// One run goes from the plain text to the address page and on to the bookmark page, taking the
// payload at each stop to show that it follows whichever input is visible.
TEST_F(QrCodeDialogTest, TheCarrierChoosesBetweenTheTextAndTheFields)
{
    CQrCodeDialog dlg;
    dlg.m_strText = "plain words";
    CString payloadText, payloadFields, payloadBookmark;
    bool bTextFirst = false, bTabsAfter = false, bAddressShown = false, bBookmarkShown = false, bAddressHidden = false;
    std::string nameTyped;
    bool bImeEdit = false, bNativeEdit = false;
    const INT_PTR nResult = RunModal(dlg, [&] {
        bTextFirst = Visible(dlg, IDC_QR_TEXT) && !Visible(dlg, IDC_QR_TABS);
        payloadText = dlg.GetPayload();
        ChooseItem(dlg, IDC_QR_CARRIER, 1);
        bTabsAfter = !Visible(dlg, IDC_QR_TEXT) && Visible(dlg, IDC_QR_TABS);
        CDialog& address = *dlg.GetPage(0);
        bAddressShown = address.IsWindowVisible() != FALSE;
        // The cast gives null for another class, so these two lines check which kind of edit
        // stands behind the name and the reading.
        bImeEdit = dynamic_cast<CImeEdit*>(address.GetDlgItem(IDC_QR_NAME)) != nullptr;
        bNativeEdit = dynamic_cast<CImeNativeEdit*>(address.GetDlgItem(IDC_QR_KANA)) != nullptr;
        // The name as the input method commits it.
        QWidget* name = ItemWidget(address, IDC_QR_NAME);
        name->setFocus();
        // The composing text comes first and the commit replaces it, so only the committed name
        // may remain in the field. sendEvent returns after delivery, so the text can be read
        // without pumping events.
        QInputMethodEvent preedit(QStringLiteral("やまだ"), {});
        QCoreApplication::sendEvent(name, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("山田"));
        QCoreApplication::sendEvent(name, &commit);
        nameTyped = U(ItemText(address, IDC_QR_NAME));
        TypeInto(address, IDC_QR_PHONE1, "0312345678");
        payloadFields = dlg.GetPayload();
        ClickTab(dlg, 2);
        bBookmarkShown = dlg.GetPage(2)->IsWindowVisible() != FALSE;
        bAddressHidden = address.IsWindowVisible() == FALSE;
        TypeInto(*dlg.GetPage(2), IDC_QR_URL, "http://example.jp/");
        payloadBookmark = dlg.GetPayload();
        ClickItem(dlg, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_TRUE(bTextFirst);
    EXPECT_EQ(payloadText, "plain words");
    EXPECT_TRUE(bTabsAfter);
    EXPECT_TRUE(bAddressShown);
    EXPECT_TRUE(bImeEdit);
    EXPECT_TRUE(bNativeEdit);
    EXPECT_EQ(nameTyped, "山田");
    // Seven address lines: the name, an empty reading, the phone, and four empty ones. Untouched
    // fields still give their line breaks, which keeps later fields at their places.
    EXPECT_EQ(payloadFields, MakeQrCodeText(J("山田\n\n0312345678\n\n\n\n"), 1, 0));
    EXPECT_EQ(payloadFields.Find("plain"), -1);
    EXPECT_TRUE(bBookmarkShown);
    EXPECT_TRUE(bAddressHidden);
    EXPECT_EQ(payloadBookmark, MakeQrCodeText("\nhttp://example.jp/", 1, 2));
    EXPECT_EQ(dlg.m_nCarrier, 1);
    EXPECT_EQ(dlg.m_nEntryType, 2);
    // Only the page in front at OK is handed back: the name and phone typed on the address page
    // are gone, and the empty bookmark name leaves an empty first line.
    EXPECT_EQ(dlg.m_strText, "\nhttp://example.jp/");
}

// Opens with a fixed version, then types 0, a digit and 0 again, reading the version field each
// time and the module size while it is automatic.
TEST_F(QrCodeDialogTest, AVersionOfZeroReadsAutomaticAndTakesTheSmallestThatFits)
{
    CQrCodeDialog dlg;
    dlg.m_strText = "HELLO";
    dlg.m_nVersion = 7;
    CString opened, afterZero, afterDigit;
    int nModulePixels = 0;
    CRect rc;
    const INT_PTR nResult = RunModal(dlg, [&] {
        dlg.GetPreview().GetClientRect(&rc);
        opened = ItemText(dlg, IDC_QR_VERSION);
        TypeInto(dlg, IDC_QR_VERSION, "0");
        afterZero = ItemText(dlg, IDC_QR_VERSION);
        nModulePixels = dlg.GetPreview().GetModulePixels();
        // The word is selected: a digit typed now replaces it.
        QTest::keyClicks(ItemWidget(dlg, IDC_QR_VERSION), QStringLiteral("3"));
        afterDigit = ItemText(dlg, IDC_QR_VERSION);
        // Back to 0 before OK, since the 3 just typed would otherwise be the version stored.
        TypeInto(dlg, IDC_QR_VERSION, "0");
        ClickItem(dlg, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_EQ(opened, "7");
    EXPECT_EQ(U(afterZero), "自動");
    EXPECT_EQ(afterDigit, "3");
    EXPECT_EQ(dlg.m_nVersion, 0);
    // Version 1 is 21 modules: the preview's shorter side divided by 21.
    EXPECT_EQ(nModulePixels, std::min(rc.Width(), rc.Height()) / 21);
}

TEST_F(QrCodeDialogTest, TheTextRenewsThePreviewAfterItsPauseAndAFieldAtOnce)
{
    CQrCodeDialog dlg;
    dlg.m_strText = "A";
    dlg.m_nVersion = 1;
    dlg.m_nLevel = 3;
    // The values start at -1 where 0 or more is expected later, so a step that never ran cannot
    // pass for a result.
    int nBefore = 0, nRightAfter = 0, nAfterPause = -1, nFieldAtOnce = -1;
    bool bWhiteAfterPause = false;
    RunModal(dlg, [&] {
        nBefore = dlg.GetPreview().GetModulePixels();
        // Too much for version 1 at the highest level.
        TypeInto(dlg, IDC_QR_TEXT, "THIS TEXT IS FAR TOO LONG FOR THE SMALLEST CODE");
        nRightAfter = dlg.GetPreview().GetModulePixels();
        // qWait keeps the event loop running, so the dialog's delayed renewal can come due; a
        // plain sleep would hold it back. The delay has to stay under 1.3 seconds for this test.
        QTest::qWait(1300);
        nAfterPause = dlg.GetPreview().GetModulePixels();
        bWhiteAfterPause = PreviewIsWhite(dlg);
        ChooseItem(dlg, IDC_QR_CARRIER, 1);
        ClickTab(dlg, 2);
        // Lifts the limit of version 1, so the bookmark's payload finds a version that fits. The
        // module size is then read with no wait after the last key.
        TypeInto(dlg, IDC_QR_VERSION, "0");
        TypeInto(*dlg.GetPage(2), IDC_QR_BOOKMARK_NAME, "A");
        TypeInto(*dlg.GetPage(2), IDC_QR_URL, "x");
        nFieldAtOnce = dlg.GetPreview().GetModulePixels();
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_GT(nBefore, 0);
    EXPECT_EQ(nRightAfter, nBefore);
    EXPECT_EQ(nAfterPause, 0);
    EXPECT_TRUE(bWhiteAfterPause);
    EXPECT_GT(nFieldAtOnce, 0);
}

// Shrinks the preview under the open dialog to at most 20 pixels across. The smallest code has 21
// modules, so a module gets 20 / 21 = 0 whole pixels and nothing can be drawn.
TEST_F(QrCodeDialogTest, APreviewNarrowerThanTheCodeShowsNothing)
{
    CQrCodeDialog dlg;
    dlg.m_strText = "HELLO";
    int nWide = 0, nNarrow = -1;
    bool bWhite = false;
    RunModal(dlg, [&] {
        nWide = dlg.GetPreview().GetModulePixels();
        dlg.GetPreview().MoveWindow(CRect(0, 0, 20, 60));
        dlg.GetPreview().Reset();
        ChooseItem(dlg, IDC_QR_LEVEL, 1);
        nNarrow = dlg.GetPreview().GetModulePixels();
        bWhite = PreviewIsWhite(dlg);
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_GT(nWide, 0);
    EXPECT_EQ(nNarrow, 0);
    EXPECT_TRUE(bWhite);
}

// The text has 47 characters, and version 1 at this level holds 10 alphanumeric ones. The first OK
// must leave the dialog open; the second passes with the same text once the version is automatic.
TEST_F(QrCodeDialogTest, OkRefusesAContentNoCodeOfTheLevelAndVersionHolds)
{
    CQrCodeDialog dlg;
    dlg.m_strText = "THIS TEXT IS FAR TOO LONG FOR THE SMALLEST CODE";
    dlg.m_nVersion = 1;
    dlg.m_nLevel = 3;
    bool bOpen = false;
    const INT_PTR nResult = RunModal(dlg, [&] {
        ClickItem(dlg, IDOK);
        bOpen = m_messages.size() == 1; // refused, the dialog stays
        TypeInto(dlg, IDC_QR_VERSION, "0");
        ClickItem(dlg, IDOK);
    });
    EXPECT_TRUE(bOpen);
    // Still one message after both clicks, so the second OK raised none. The assertion also guards
    // the index below.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], J("入力された内容は、指定されたエラー訂正レベルとバージョンのQRコードに収まりません。\n"
                               "エラー訂正レベルを下げるか、バージョンを大きくするか、内容を減らしてください。")
                                 .GetString());
    EXPECT_EQ(nResult, IDOK);
    // OK stores the automatic setting itself, not the version found for the text, and leaves the
    // level as chosen.
    EXPECT_EQ(dlg.m_nVersion, 0);
    EXPECT_EQ(dlg.m_nLevel, 3);
}

TEST_F(QrCodeDialogTest, AnIndependentDecoderReadsThePreviewAsThePayload)
{
    // Without a working zbarimg the test fails here rather than being skipped.
    ASSERT_TRUE(ToolWorks("zbarimg --version", "zbar-tools"));
    CScratchFolder scratch;
    struct Row
    {
        const char* name;
        int carrier, entry, level;
        const char* text;
    } rows[] = {
        {"plain_text", 0, 0, 1, "Tivane QR 12345"},
        {"tagged_mail", 1, 1, 2, "someone@example.jp\nHello\nSee you"},
        {"lines_bookmark", 2, 2, 0, "Example\nhttp://example.jp/a?b=c"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        CQrCodeDialog dlg;
        dlg.m_strText = r.text;
        dlg.m_nCarrier = r.carrier;
        dlg.m_nEntryType = r.entry;
        dlg.m_nLevel = r.level;
        CString payload;
        const std::string path = (scratch.Path(r.name) + ".png").GetString();
        bool bSaved = false;
        RunModal(dlg, [&] {
            payload = dlg.GetPayload();
            PumpPending();
            // PNG loses nothing, so the decoder gets the modules with the same sharp edges as on
            // screen.
            bSaved = dlg.GetPreview().GetWidget()->grab().toImage().save(QString::fromStdString(path));
            dlg.EndDialog(IDCANCEL);
        });
        ASSERT_TRUE(bSaved);
        EXPECT_EQ(payload, MakeQrCodeText(r.text, r.carrier, r.entry));
        std::string decoded;
        ASSERT_TRUE(RunCommand("zbarimg --quiet --raw '" + path + "'", decoded)) << decoded;
        // zbarimg ends its result with a line break that is not part of the code. Only one is
        // removed, so a break belonging to the payload would still be compared.
        if (!decoded.empty() && decoded.back() == '\n')
            decoded.pop_back();
        EXPECT_EQ(decoded, payload.GetString());
    }
}

// Checks only that each picture could be saved; the appearance is left to the eye. The file names
// begin with a slash because they are appended to the build folder.
TEST_F(QrCodeDialogTest, Screenshots)
{
    struct Shot
    {
        const char* file;
        int carrier, entry;
        const char* text;
    } shots[] = {
        {"/ui-dialogs-qr-code-text.png", 0, 0, "Tivane"},
        {"/ui-dialogs-qr-code-address.png", 1, 0, "山田太郎\nヤマダタロウ\n03-1234-5678\n\na@example.jp\n\nメモ"},
        {"/ui-dialogs-qr-code-mail.png", 1, 1, "to@example.jp\n件名\n本文"},
        {"/ui-dialogs-qr-code-bookmark.png", 3, 2, "名称\nhttp://example.jp/"},
    };
    for (const Shot& s : shots)
    {
        CQrCodeDialog dlg;
        dlg.m_strText = J(s.text);
        dlg.m_nCarrier = s.carrier;
        dlg.m_nEntryType = s.entry;
        bool bSaved = false;
        RunModal(dlg, [&] {
            bSaved = SaveDialogScreenshot(dlg, QString::fromUtf8(TIVANE_BINARY_DIR) + s.file);
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(bSaved) << s.file;
    }
}

} // namespace

} // namespace qr_code_dialog_test
