// The send-mail wizard worked as a user does: the document forms finish on
// the first page, the picture forms go on to the page choice; the range
// edits follow the range choice; a range outside the pages is refused with
// the range warning and the wizard stays open. With pictures of both pages.
#include "ui/export/SendMailWizard.h"

#include "framework/win/Button.h"
#include "resources/Program/MailDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace send_mail_wizard_test
{

namespace
{

// Drives the wizard through its own buttons and edits while it runs modally, then checks what it
// answers after closing. A test makes a CSendMailWizard for a span of pages and passes Run an
// action, which is called inside the modal loop and has to end it with Finish or Cancel. State
// that lives only as long as the windows, such as button visibility, is copied into locals by the
// action and compared after Run returns. The attachment type and page range are read from the
// wizard object once it has closed.
class SendMailWizardTest : public ::testing::Test
{
protected:
    // Called before every test, so both calls are repeated within one process. The application
    // comes first because Qt allows no widget without it.
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
    }

    // Runs the wizard with the user's actions; answers its end code.
    static INT_PTR Run(CSendMailWizard& wizard, const std::function<void()>& act)
    {
        // The action is captured by copy. Work already queued is handled first, so the action
        // meets the wizard after its opening messages.
        return RunModal(wizard, [act] {
            PumpPending();
            act();
        });
    }
    // A missing item counts as not shown, and so does a visible but disabled one. The wizard
    // buttons belong to the sheet, so callers pass the wizard here and not the active page.
    static bool Shown(const CWnd& sheet, int nID)
    {
        CWnd* p = sheet.GetDlgItem(nID);
        return p != nullptr && p->IsWindowVisible() && p->IsWindowEnabled();
    }
    // Pumping after the click lets a page change or a close take effect before the caller looks at
    // the wizard again.
    static void Press(CWnd& sheet, int nID)
    {
        ClickItem(sheet, nID);
        PumpPending();
    }
    // The reference is to the page active at the time of the call, so ask again after Next or
    // Back.
    static CPropertyPage& Active(CSendMailWizard& wizard) { return *wizard.GetActivePage(); }

    // Made with the fixture, before SetUp, and destroyed after the test's own wizard is gone.
    ProgramStrings strings;
};

// A fresh wizard per row keeps one row's choice from reaching the next.
TEST_F(SendMailWizardTest, DocumentFormsFinishOnTheFirstPageAndPicturesGoOn)
{
    struct Row
    {
        int nRadio;
        int nType;
        // True when Finish is offered on the first page, false when Next is offered there instead.
        bool bFinish;
    } rows[] = {
        {IDC_MAIL_TYPE_DOCUMENT, 0, true}, {IDC_MAIL_TYPE_OLDER, 1, true}, {IDC_MAIL_TYPE_JPEG, 2, false},
        {IDC_MAIL_TYPE_GIF, 3, false},     {IDC_MAIL_TYPE_PNG, 4, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nRadio);
        CSendMailWizard wizard(1, 5);
        // For either kind of row at least one start value is the opposite of the expected one, so
        // an action that never ran cannot pass.
        bool bFinishShown = false, bNextShown = true, bSecondPage = false;
        const INT_PTR r = Run(wizard, [&] {
            // A new wizard starts at the document form. The check looks through the radio IDs from
            // the first to the last given.
            EXPECT_EQ(Active(wizard).GetCheckedRadioButton(IDC_MAIL_TYPE_DOCUMENT, IDC_MAIL_TYPE_PNG),
                      IDC_MAIL_TYPE_DOCUMENT);
            ClickRadio(Active(wizard), row.nRadio);
            // The buttons change in answer to the radio click, so the queue is emptied before they
            // are read.
            PumpPending();
            bFinishShown = Shown(wizard, ID_WIZFINISH);
            bNextShown = Shown(wizard, ID_WIZNEXT);
            Press(wizard, row.bFinish ? ID_WIZFINISH : ID_WIZNEXT);
            // The index counts from 0, so 1 is the page choice.
            bSecondPage = wizard.GetActiveIndex() == 1;
            // Picture rows need this second Finish; without it the modal loop would go on.
            if (bSecondPage)
                Press(wizard, ID_WIZFINISH);
        });
        EXPECT_EQ(r, ID_WIZFINISH);
        EXPECT_EQ(bFinishShown, row.bFinish);
        EXPECT_EQ(bNextShown, !row.bFinish);
        EXPECT_EQ(bSecondPage, !row.bFinish);
        EXPECT_EQ(wizard.GetAttachmentType(), row.nType);
    }
}

// The typed pair 4 and 2 comes back in that order, not sorted, and the current page is reported as
// 0 and 0 instead of a page number.
TEST_F(SendMailWizardTest, PageChoicesGiveTheirRangeAndTheEditsFollowTheRangeChoice)
{
    struct Row
    {
        int nRadio;
        // Null means that nothing is typed in this row.
        const char* from;
        const char* to;
        int nFirst;
        int nLast;
    } rows[] = {
        {IDC_MAIL_PAGES_ALL, nullptr, nullptr, 1, 5},
        {IDC_MAIL_PAGES_RANGE, "4", "2", 4, 2},
        {IDC_MAIL_PAGES_CURRENT, nullptr, nullptr, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nRadio);
        CSendMailWizard wizard(1, 5);
        CString from, to;
        bool bEnabledBefore = true, bEnabledAfter = false;
        const INT_PTR r = Run(wizard, [&] {
            ClickRadio(Active(wizard), IDC_MAIL_TYPE_PNG);
            Press(wizard, ID_WIZNEXT);
            // Taken after Next, so it is the page choice; it stays valid below because no further
            // page change happens before Finish.
            CPropertyPage& page = Active(wizard);
            EXPECT_TRUE(Shown(wizard, ID_WIZBACK));
            EXPECT_TRUE(Shown(wizard, ID_WIZFINISH));
            // Read before any choice or typing, so these are the wizard's own bounds, 1 and 5.
            from = ItemText(page, IDC_MAIL_PAGE_FROM);
            to = ItemText(page, IDC_MAIL_PAGE_TO);
            // One enabled edit is enough to fail the check before the choice, whereas after it
            // both must be enabled to count.
            bEnabledBefore = page.GetDlgItem(IDC_MAIL_PAGE_FROM)->IsWindowEnabled() ||
                             page.GetDlgItem(IDC_MAIL_PAGE_TO)->IsWindowEnabled();
            ClickRadio(page, row.nRadio);
            PumpPending();
            bEnabledAfter = page.GetDlgItem(IDC_MAIL_PAGE_FROM)->IsWindowEnabled() &&
                            page.GetDlgItem(IDC_MAIL_PAGE_TO)->IsWindowEnabled();
            // Only the range choice enables the edits, so only its row types into them.
            if (row.from != nullptr)
            {
                TypeInto(page, IDC_MAIL_PAGE_FROM, row.from);
                TypeInto(page, IDC_MAIL_PAGE_TO, row.to);
            }
            Press(wizard, ID_WIZFINISH);
        });
        EXPECT_EQ(r, ID_WIZFINISH);
        EXPECT_EQ(std::string(from.GetString()), "1");
        EXPECT_EQ(std::string(to.GetString()), "5");
        EXPECT_FALSE(bEnabledBefore);
        EXPECT_EQ(bEnabledAfter, row.nRadio == IDC_MAIL_PAGES_RANGE);
        // No row expects -1, so a getter that leaves its arguments alone is noticed.
        int nFirst = -1, nLast = -1;
        wizard.GetPageRange(nFirst, nLast);
        EXPECT_EQ(nFirst, row.nFirst);
        EXPECT_EQ(nLast, row.nLast);
        EXPECT_EQ(wizard.GetAttachmentType(), CSendMailWizard::AttachPng);
    }
}

// The rows break the span 1 to 5 in three ways: 3 to 9 ends past it, 0 to 2 begins before it, and
// 6 to 6 lies wholly outside.
TEST_F(SendMailWizardTest, ARangeOutsideThePagesIsRefusedAndTheWizardStaysOpen)
{
    struct Row
    {
        const char* from;
        const char* to;
    } rows[] = {{"3", "9"}, {"0", "2"}, {"6", "6"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.from);
        CSendMailWizard wizard(1, 5);
        // Has to exist before the wizard runs to catch the warning, and is new for each row so
        // that the count starts at zero.
        CMessageCapture messages;
        bool bStillOpen = false;
        const INT_PTR r = Run(wizard, [&] {
            ClickRadio(Active(wizard), IDC_MAIL_TYPE_JPEG);
            Press(wizard, ID_WIZNEXT);
            CPropertyPage& page = Active(wizard);
            ClickRadio(page, IDC_MAIL_PAGES_RANGE);
            TypeInto(page, IDC_MAIL_PAGE_FROM, row.from);
            TypeInto(page, IDC_MAIL_PAGE_TO, row.to);
            Press(wizard, ID_WIZFINISH);
            // The window is checked first, so the page index is asked only of a wizard that is
            // still open.
            bStillOpen = wizard.GetSafeHwnd() != nullptr && wizard.GetActiveIndex() == 1;
            // A valid range in the same wizard shows that a refusal can be corrected, and it also
            // ends the modal loop.
            TypeInto(page, IDC_MAIL_PAGE_FROM, "2");
            TypeInto(page, IDC_MAIL_PAGE_TO, "3");
            Press(wizard, ID_WIZFINISH);
        });
        EXPECT_TRUE(bStillOpen);
        EXPECT_EQ(r, ID_WIZFINISH);
        // One message for two presses of Finish: the refused range warns once and the corrected
        // one not at all. It must hold before the first message is read.
        ASSERT_EQ(messages.size(), 1U);
        EXPECT_EQ(messages[0],
                  std::string(J("指定するページ番号は、1 から 5 の範囲でなければなりません。").GetString()));
        int nFirst = 0, nLast = 0;
        wizard.GetPageRange(nFirst, nLast);
        EXPECT_EQ(nFirst, 2);
        EXPECT_EQ(nLast, 3);
    }
}

TEST_F(SendMailWizardTest, CancelAndBackKeepTheChoices)
{
    CSendMailWizard wizard(1, 3);
    int nChecked = 0;
    const INT_PTR r = Run(wizard, [&] {
        ClickRadio(Active(wizard), IDC_MAIL_TYPE_GIF);
        Press(wizard, ID_WIZNEXT);
        Press(wizard, ID_WIZBACK);
        // Read while the window is up, since Cancel takes the controls away.
        nChecked = Active(wizard).GetCheckedRadioButton(IDC_MAIL_TYPE_DOCUMENT, IDC_MAIL_TYPE_PNG);
        EXPECT_TRUE(Shown(wizard, ID_WIZNEXT));
        Press(wizard, IDCANCEL);
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(nChecked, IDC_MAIL_TYPE_GIF);
}

// The pictures go to the build folder for a person to look at; the test itself checks only that
// both were saved.
TEST_F(SendMailWizardTest, PicturesOfBothPages)
{
    CSendMailWizard wizard(1, 5);
    bool bFirst = false, bSecond = false;
    Run(wizard, [&] {
        bFirst = SaveDialogScreenshot(wizard, QStringLiteral(TIVANE_BINARY_DIR "/wizard-mail-type.png"));
        ClickRadio(Active(wizard), IDC_MAIL_TYPE_PNG);
        Press(wizard, ID_WIZNEXT);
        ClickRadio(Active(wizard), IDC_MAIL_PAGES_RANGE);
        // ClickRadio does not pump by itself here, so this lets the edits change state before the
        // picture is taken.
        PumpPending();
        bSecond = SaveDialogScreenshot(wizard, QStringLiteral(TIVANE_BINARY_DIR "/wizard-mail-pages.png"));
        Press(wizard, IDCANCEL);
    });
    EXPECT_TRUE(bFirst);
    EXPECT_TRUE(bSecond);
}

} // namespace

} // namespace send_mail_wizard_test
