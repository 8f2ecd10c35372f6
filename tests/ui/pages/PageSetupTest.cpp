// The page setup sheet and its paper page driven through their real
// controls on a real document: paper kinds and orientation, the checks of
// sizes and margins, OK applying by the scope, the template button and its
// menu, and the page as a step of a wizard.
#include "ui/pages/PageSetup.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PageTemplates.h"
#include "document/UndoStore.h"
#include "framework/os/Profile.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "model/settings/PageRecord.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"
#include "ui/pages/PageProperty.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_setup_test
{

namespace
{

// A portrait A4 form with the given margins (tenths of a millimetre).
FormData A4Form(LONG left, LONG top, LONG right, LONG bottom)
{
    // Zeroes the fields not set below, so the Original sizes and margins start at 0 and what OK
    // writes there can be told apart. Lengths are in tenths of a millimetre: 2100 by 2970 is 210 x
    // 297 mm.
    FormData form;
    std::memset(&form, 0, sizeof form);
    std::strcpy(form.Name, "A4");
    form.Width = 2100;
    form.Height = 2970;
    form.Portrait = TRUE;
    form.Margin = {left, top, right, bottom};
    form.HedaerPos = 100;
    form.FooterPos = 100;
    // OK puts the scale back to 100, so a starting value of 150 shows whether a page was written.
    form.Percentage = 150;
    return form;
}

// Gives each test a document of five pages with the third one selected, and catches the messages
// the sheet shows. The scope test also calls SetUp and TearDown itself between its rows, so both
// must stand being run twice in a row.
class PageSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        OpenProgramProfile();
        // The default settings replace whatever an earlier test in the same process left behind.
        GetProgramSettings() = ProgramSettings();
        // Templates are looked for and written under this test's scratch folder, so a test that
        // writes none finds none.
        InitPageTemplatePaths(m_scratch.Path("data").GetString());
        // The sheet opens on the paper page, whichever page a sheet closed on before.
        COlvoPropertySheet::FreeSheetPageMemory();
        m_pDoc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document; left to delete itself on closing, it would be freed
        // twice.
        m_pDoc->m_bAutoDelete = FALSE;
        // Fills up to five whatever number of pages a new document begins with.
        while (m_pDoc->GetPageCount() < 5)
            m_pDoc->InsertPage(m_pDoc->GetPageCount(), "page");
        for (int i = 0; i < 5; ++i)
        {
            // View mode 0 is the one in which the sheet offers its scope buttons; mode 1 has a
            // test of its own below.
            m_pDoc->GetPage(i)->SetViewMode(0);
            // The left margin differs by page: page 0 has 200, page 2 has 202. The scope test uses
            // this to tell whose margins were applied.
            m_pDoc->GetPage(i)->GetFormBlock().Form = A4Form(200 + i, 100, 300, 400);
        }
        // The index counts from 0, so this is page 3 of 5, with two pages before it and two after.
        m_pDoc->SelectPage(2);
        // Building the pages must not count as a change, since tests read IsModified to learn
        // whether the sheet wrote something.
        m_pDoc->SetModifiedFlag(FALSE);
    }
    // The order matters: the document goes first, then the undo writers are waited for, and after
    // that the profile closes. The scratch folder is a member and is removed later still, when no
    // writer is at work.
    void TearDown() override
    {
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        CloseProfile();
        InitPageTemplatePaths();
    }

    // A reference into the page's own form, used both to plant values before the sheet opens and
    // to read what OK wrote. It lasts as long as the document, which SetUp replaces.
    FormData& FormOf(int nPage) { return m_pDoc->GetPage(nPage)->GetFormBlock().Form; }

    static CString Text(CDialog& page, int nID)
    {
        CString text;
        page.GetDlgItemText(nID, text);
        return text;
    }

    // Replaces the edit's text by typing, as the user does.
    static void Type(CDialog& page, int nID, const char* text)
    {
        // The old text is selected and deleted first, or the typed digits would be added to the
        // number already there.
        QWidget* w = ItemWidget(page, nID);
        w->setFocus();
        static_cast<CEdit*>(page.GetDlgItem(nID))->SetSel(0, -1);
        SendKey(w, Qt::Key_Delete);
        QTest::keyClicks(w, QString::fromLatin1(text));
    }

    // Chooses a paper kind as the list does when the user picks it.
    static void ChooseKind(CDialog& page, int nIndex)
    {
        // SetCurSel sends no notification, so the selection change is sent by hand: the control's
        // ID in the low word, CBN_SELCHANGE in the high word and the list's window in lParam.
        auto* pKinds = static_cast<CComboBox*>(page.GetDlgItem(IDC_PAPER_KIND));
        pKinds->SetCurSel(nIndex);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAPER_KIND, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(pKinds->GetSafeHwnd()));
    }

    // Gives an empty string when nothing is selected, as GetCurSel is then negative and no list
    // text can be asked for.
    static CString KindText(CDialog& page)
    {
        auto* pKinds = static_cast<CComboBox*>(page.GetDlgItem(IDC_PAPER_KIND));
        CString text;
        if (pKinds->GetCurSel() >= 0)
            pKinds->GetLBText(pKinds->GetCurSel(), text);
        return text;
    }

    // Writes a template with one margin used for the four sides and for the header and footer
    // positions. The leading :: is needed because this member hides the global function of the
    // same name. A failed ASSERT leaves this helper but not the test that called it.
    void WritePaperTemplate(const char* pszName, const char* pszSize, LONG width, LONG length, BOOL bPortrait,
                            LONG margin)
    {
        FormData form;
        std::memset(&form, 0, sizeof form);
        std::strcpy(form.Name, pszSize);
        form.Width = width;
        form.Height = length;
        form.Portrait = bPortrait;
        form.Margin = {margin, margin, margin, margin};
        form.HedaerPos = margin;
        form.FooterPos = margin;
        ASSERT_TRUE(::WritePaperTemplate(pszName, form, 0, 0, 0, 0, 0));
    }

    // Members are destroyed in reverse order, so the folder declared first outlasts the others.
    CScratchFolder m_scratch;
    ProgramStrings m_strings;
    CMessageCapture m_messages;
    std::unique_ptr<COlvoDoc> m_pDoc;
};

TEST_F(PageSetupTest, PaperKindsOrientationAndTypingShowWhatTheyShould)
{
    // The sheet works on the selected page, index 2, whose form is A4 portrait.
    CPageProperty sheet(m_pDoc.get());
    struct Seen
    {
        CString kind, width, length;
    };
    // The texts are collected while the sheet is open and compared after it has closed, since its
    // controls can't be read then.
    std::vector<Seen> seen;
    RunModal(sheet, [&] {
        CPageSetup& page = *sheet.GetPaperPage();
        auto look = [&] {
            seen.push_back({KindText(page), Text(page, IDC_PAPER_WIDTH), Text(page, IDC_PAPER_LENGTH)});
        };
        look();                               // the page's own A4 portrait form
        ClickItem(page, IDC_PAPER_LANDSCAPE); // width and length exchanged
        look();
        // The list gives A3 as 297 x 420, but landscape is still chosen, so the width becomes 420
        // and the length 297.
        ChooseKind(page, 3); // A3 in landscape
        look();
        // The length stays 297 from the A3 chosen before; the kind changes with the width alone.
        Type(page, IDC_PAPER_WIDTH, "123.4"); // typing makes it the user's own size
        look();
        ChooseKind(page, 18); // "ユーザ定義" has no size and changes nothing
        look();
        // What this turn does to 123.4 x 297 is not looked at, because the next kind brings its
        // own size. That size, 200 x 148, is wider than long and must still not be exchanged.
        ClickItem(page, IDC_PAPER_PORTRAIT);
        ChooseKind(page, 13); // 往復はがき keeps its order in portrait
        look();
        // RunModal returns when the sheet ends, so each path through such a lambda has to close
        // it.
        sheet.EndDialog(IDCANCEL);
    });
    const std::vector<std::vector<const char*>> expected = {
        {"A4 210 x 297 mm", "210", "297"}, {"A4 210 x 297 mm", "297", "210"}, {"A3 297 x 420 mm", "420", "297"},
        {"ユーザ定義", "123.4", "297"},    {"ユーザ定義", "123.4", "297"},    {"往復はがき 200 x 148 mm", "200", "148"},
    };
    // A fatal check, because the loop below indexes expected by the positions of seen.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].kind, J(expected[i][0]));
        EXPECT_EQ(seen[i].width, CString(expected[i][1]));
        EXPECT_EQ(seen[i].length, CString(expected[i][2]));
    }
    // Cancel leaves the form alone.
    EXPECT_EQ(FormOf(2).Width, 2100);
    // Cancel must also leave the document unmarked, though the controls were changed several
    // times.
    EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(PageSetupTest, LandscapeTurnsTheMarginsWithThePaper)
{
    // Four different values, so that each margin can be followed to its new side.
    FormOf(2).Margin = {200, 100, 300, 400}; // left 20, top 10, right 30, bottom 40
    CPageProperty sheet(m_pDoc.get());
    CString top, left, right, bottom;
    RunModal(sheet, [&] {
        CPageSetup& page = *sheet.GetPaperPage();
        ClickItem(page, IDC_PAPER_LANDSCAPE);
        // A second turn would exchange the margins back and show top 10 and left 20 again.
        ClickItem(page, IDC_PAPER_LANDSCAPE); // already landscape: nothing turns again
        top = Text(page, IDC_MARGIN_TOP);
        left = Text(page, IDC_MARGIN_LEFT);
        right = Text(page, IDC_MARGIN_RIGHT);
        bottom = Text(page, IDC_MARGIN_BOTTOM);
        ClickItem(sheet, IDOK);
    });
    // Left and top change places, and so do right and bottom: the old left 20 is now the top, the
    // old top 10 the left, the old bottom 40 the right and the old right 30 the bottom.
    EXPECT_EQ(top, "20");
    EXPECT_EQ(left, "10");
    EXPECT_EQ(right, "40");
    EXPECT_EQ(bottom, "30");
    const FormData& form = FormOf(2);
    EXPECT_FALSE(form.Portrait);
    // The form holds tenths of a millimetre where the controls show millimetres, so the 20 shown
    // at the top is stored as 200.
    EXPECT_EQ(form.Width, 2970);
    EXPECT_EQ(form.Height, 2100);
    EXPECT_EQ(form.Margin.left, 100);
    EXPECT_EQ(form.Margin.top, 200);
    EXPECT_EQ(form.Margin.right, 400);
    EXPECT_EQ(form.Margin.bottom, 300);
}

TEST_F(PageSetupTest, SizesAndMarginsOutsideTheirRangesKeepThePageOpen)
{
    // The rows lie close to the limits. Widths of 9.9 and 4500.1 fall just outside 10 to 4500, and
    // 10 itself is accepted. Side margins of 150 + 150 = 300 pass a width of 297, while 148 + 148
    // = 296 still fit.
    struct Row
    {
        const char* name;
        const char* width;
        const char* left;
        const char* right;
        const char* message; // null: accepted
    } rows[] = {
        {"width 9.9 mm", "9.9", "10", "10",
         "設定された用紙の幅または高さが無効です。\n指定できる幅および高さは、10 から 4500 の範囲です。"},
        {"width 4500.1 mm", "4500.1", "10", "10",
         "設定された用紙の幅または高さが無効です。\n指定できる幅および高さは、10 から 4500 の範囲です。"},
        {"margins 150 + 150 on 297 mm", "297", "150", "150",
         "設定された余白の合計が、用紙の幅または長さを超えています。\n用紙の幅、長さおよび余白を確認してください。"},
        {"width 10 mm with no margins", "10", "0", "0", nullptr},
        {"margins 148 + 148 on 297 mm", "297", "148", "148", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_messages.clear();
        // Each row starts from 210 mm and no margins, so an accepted row leaves nothing behind and
        // a refused one can be checked against 2100.
        FormOf(2) = A4Form(0, 0, 0, 0);
        CPageProperty sheet(m_pDoc.get());
        bool bOpenAfterOk = false;
        const INT_PTR nResult = RunModal(sheet, [&] {
            CPageSetup& page = *sheet.GetPaperPage();
            Type(page, IDC_PAPER_WIDTH, row.width);
            Type(page, IDC_MARGIN_LEFT, row.left);
            Type(page, IDC_MARGIN_RIGHT, row.right);
            ClickItem(sheet, IDOK);
            // A message means OK was refused and the sheet is still open. It has to be cancelled
            // here, or RunModal would not return.
            if (!m_messages.empty())
            {
                // Read before the cancel, as the window is gone once RunModal returns.
                bOpenAfterOk = sheet.GetSafeHwnd() != nullptr && sheet.IsWindowVisible();
                ClickItem(sheet, IDCANCEL);
            }
        });
        if (row.message == nullptr)
        {
            EXPECT_EQ(nResult, IDOK);
            EXPECT_TRUE(m_messages.empty());
            // The factor 10 turns the typed millimetres into the form's tenths: "297" is stored as
            // 2970 and "10" as 100.
            EXPECT_EQ(FormOf(2).Width, ParseScaledNumber(row.width, 10));
        }
        else
        {
            EXPECT_TRUE(bOpenAfterOk);
            EXPECT_EQ(nResult, IDCANCEL);
            // Exactly one message, checked fatally because the next line reads the first.
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0], J(row.message).GetString());
            EXPECT_EQ(FormOf(2).Width, 2100); // nothing written
        }
    }
}

TEST_F(PageSetupTest, OkAppliesToThePagesOfTheScopeAndResetsTheirScale)
{
    // One row is one opening of the sheet: the scope button to click and which of the five pages
    // must change.
    struct Row
    {
        const char* name;
        int scope; // 0: as the sheet opens
        std::vector<bool> changed;
    } rows[] = {
        {"this page only, the default", 0, {false, false, true, false, false}},
        {"this page and the following ones from page 3 of 5", IDC_SCOPE_FOLLOWING, {false, false, true, true, true}},
        {"all pages", IDC_SCOPE_ALL, {true, true, true, true, true}},
        {"back to this page only", IDC_SCOPE_THIS, {false, false, true, false, false}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh document for the row, so pages changed by the row before are A4 at 150 % again.
        // In the first row it replaces the one the framework's own SetUp made.
        SetUp();
        CPageProperty sheet(m_pDoc.get());
        int nScopeAtStart = -1;
        std::vector<int> checked;
        RunModal(sheet, [&] {
            nScopeAtStart = sheet.GetScope();
            // This scope is already chosen when the sheet opens, so another is clicked first to
            // make the next click a real change.
            if (row.scope == IDC_SCOPE_THIS)
                ClickItem(sheet, IDC_SCOPE_ALL);
            if (row.scope != 0)
                ClickItem(sheet, row.scope);
            // The order all, following, this has to match the expected list below.
            for (int id : {IDC_SCOPE_ALL, IDC_SCOPE_FOLLOWING, IDC_SCOPE_THIS})
                checked.push_back(static_cast<int>(sheet.IsDlgButtonChecked(id)));
            // Picks a size unlike A4 in both directions, 2570 x 3640 in tenths, so a changed page
            // is plain from its name and size.
            ChooseKind(*sheet.GetPaperPage(), 8); // B4 257 x 364 mm
            ClickItem(sheet, IDOK);
        });
        EXPECT_EQ(nScopeAtStart, IDC_SCOPE_THIS);
        const int nScope = row.scope == 0 ? static_cast<int>(IDC_SCOPE_THIS) : row.scope;
        // The comparisons become 1 or 0, so exactly one of the three buttons may be checked.
        EXPECT_EQ(checked,
                  (std::vector<int>{nScope == IDC_SCOPE_ALL, nScope == IDC_SCOPE_FOLLOWING, nScope == IDC_SCOPE_THIS}));
        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(i);
            const FormData& form = FormOf(i);
            if (row.changed[static_cast<size_t>(i)])
            {
                EXPECT_STREQ(form.Name, "B4");
                EXPECT_EQ(form.Width, 2570);
                EXPECT_EQ(form.Height, 3640);
                // Each page takes the shown margins, the scale goes back to 100 %.
                EXPECT_EQ(form.Margin.left, 202);
                // 202 is the selected page's left margin. Page 0 began with 200 and page 4 with
                // 204, so with the scope set to all pages they must have taken the shown value
                // instead of keeping their own.
                EXPECT_EQ(form.Percentage, 100);
                // The Original fields were 0 and now hold the same size and margins, as is right
                // at a scale of 100.
                EXPECT_EQ(form.OriginalWidth, 2570);
                EXPECT_EQ(form.OriginalMargin.left, 202);
            }
            else
            {
                // A page outside the scope keeps its name and its scale of 150.
                EXPECT_STREQ(form.Name, "A4");
                EXPECT_EQ(form.Percentage, 150);
            }
        }
        EXPECT_TRUE(m_pDoc->IsModified());
        // Closes the profile and drops the document before the next row's SetUp opens them again.
        TearDown();
    }
}

TEST_F(PageSetupTest, TheTemplateButtonComesWithTemplatesAndItsMenuPreviewsThem)
{
    {
        // Without templates the button stays hidden.
        CPageProperty sheet(m_pDoc.get());
        // Starts as true, so the test can't pass unless the lambda really looked.
        bool bShown = true;
        RunModal(sheet, [&] {
            // With templates the button appears a little after the sheet opens, so time is given
            // for it to show wrongly.
            QTest::qWait(50);
            bShown = sheet.GetDlgItem(IDC_PAGE_TEMPLATE_BUTTON)->IsWindowVisible() != FALSE;
            sheet.EndDialog(IDCANCEL);
        });
        EXPECT_FALSE(bShown);
    }
    // Written once the first sheet is gone. Wide is 420 x 297 mm in landscape with margins of 15
    // mm; Card is 100 x 148 mm in portrait with margins of 5 mm.
    WritePaperTemplate("Wide", "A3", 4200, 2970, FALSE, 150);
    WritePaperTemplate("Card", J("はがき"), 1000, 1480, TRUE, 50);
    CPageProperty sheet(m_pDoc.get());
    bool bHiddenAtFirst = false, bShownLater = false;
    std::vector<std::string> items;
    CString previewWidth, restoredWidth, restoredKind;
    bool bReleased = false;
    RunModal(sheet, [&] {
        CPageSetup& page = *sheet.GetPaperPage();
        CWnd* pButton = sheet.GetDlgItem(IDC_PAGE_TEMPLATE_BUTTON);
        bHiddenAtFirst = !pButton->IsWindowVisible();
        // Gives up to a second for the button to appear; the messages have to be pumped for that
        // to happen.
        bShownLater = PumpUntil([&] { return pButton->IsWindowVisible() != FALSE; }, 1000);
        // Hovering the first template shows it; closing the menu puts the page back.
        WhenPopupShown([&](QMenu* pMenu) {
            // This runs while the menu is open, inside the click below, and so it had to be set up
            // before that click.
            for (QAction* a : pMenu->actions())
                items.push_back(a->text().toStdString());
            // The preview is read with the menu still open: 420 is the width of Wide.
            pMenu->actions().at(0)->hover();
            previewWidth = Text(page, IDC_PAPER_WIDTH);
            pMenu->close();
        });
        ClickItem(sheet, IDC_PAGE_TEMPLATE_BUTTON);
        // The menu was closed without a choice, so the width must be 210 again instead of the
        // previewed 420.
        restoredWidth = Text(page, IDC_PAPER_WIDTH);
        restoredKind = KindText(page);
        // The button stays pressed only as long as its menu is open.
        bReleased = static_cast<CButton*>(pButton)->GetCheck() == BST_UNCHECKED;
        // Choosing the second template fills the page from it.
        ChooseWhenShown(2);
        ClickItem(sheet, IDC_PAGE_TEMPLATE_BUTTON);
        ClickItem(sheet, IDOK);
    });
    EXPECT_TRUE(bHiddenAtFirst);
    EXPECT_TRUE(bShownLater);
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(previewWidth, "420");
    EXPECT_EQ(restoredWidth, "210");
    EXPECT_EQ(restoredKind, "A4 210 x 297 mm");
    EXPECT_TRUE(bReleased);
    // The values of Card reached the form through OK, with the 5 mm margin stored as 50 at the top
    // and for the header.
    const FormData& form = FormOf(2);
    EXPECT_STREQ(form.Name, J("はがき").GetString());
    EXPECT_EQ(form.Width, 1000);
    EXPECT_EQ(form.Height, 1480);
    EXPECT_EQ(form.Margin.top, 50);
    EXPECT_EQ(form.HedaerPos, 50);
}

TEST_F(PageSetupTest, OutsideTheDiagramModeTheSheetHasNoScope)
{
    // Set before the sheet is built, and on the selected page, since that is the one the sheet is
    // about.
    m_pDoc->GetPage(2)->SetViewMode(1);
    CPageProperty sheet(m_pDoc.get());
    bool bScopeMade = true;
    RunModal(sheet, [&] {
        // The scope buttons are not created at all, which is more than being hidden.
        bScopeMade = sheet.GetDlgItem(IDC_SCOPE_ALL) != nullptr;
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(bScopeMade);
    EXPECT_EQ(sheet.GetScope(), 0);
    EXPECT_EQ(sheet.GetPartitionPage(), nullptr);
}

// A wizard that notes the page's messages to it.
class CRecordingWizard : public CPropertySheet
{
public:
    CRecordingWizard() : CPropertySheet("wizard") { SetWizardMode(); }
    // Notes the lParam of the page's message and passes the message on to the base class, so the
    // wizard goes on working as usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAGESETUP_WIZARD)
            m_posted.push_back(static_cast<int>(lParam));
        return CPropertySheet::WindowProc(message, wParam, lParam);
    }
    std::vector<int> m_posted;
};

TEST_F(PageSetupTest, InTheWizardThePageMakesRoomForItsPictureAndAppliesOnNext)
{
    // The page works straight on this form, with no document. It is declared before the page so
    // that it outlives it.
    FormData form = A4Form(100, 100, 100, 100);
    CPageSetup page(&form);
    // A second page gives Next somewhere to go; it borrows the same dialog template and has no
    // code of its own.
    CPropertyPage next(IDD_PAGE_SETUP);
    CRecordingWizard wizard;
    wizard.AddPage(&page);
    wizard.AddPage(&next);
    CRect frame, first;
    std::vector<int> postedAtStart;
    RunModal(wizard, [&] {
        // Lets messages still waiting be handled, so the list copied next holds what the page told
        // the wizard on opening.
        PumpPending();
        postedAtStart = wizard.m_posted;
        CWnd* pFrame = page.GetDlgItem(IDC_WIZARD_FRAME);
        ASSERT_NE(pFrame, nullptr);
        // Both rectangles are brought from screen to page coordinates so that they can be
        // compared.
        pFrame->GetWindowRect(&frame);
        page.ScreenToClient(&frame);
        page.GetWindow(GW_CHILD)->GetWindowRect(&first);
        page.ScreenToClient(&first);
        SaveDialogScreenshot(wizard, QStringLiteral(TIVANE_BINARY_DIR "/ui-pages-page-setup-wizard.png"));
        ClickItem(page, IDC_PAPER_LANDSCAPE);
        ClickItem(wizard, ID_WIZNEXT);
        PumpPending();
        // The wizard is cancelled after Next, yet the form below is changed: the page applies on
        // Next, not when the wizard finishes.
        wizard.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(postedAtStart, std::vector<int>{2});
    EXPECT_EQ(wizard.m_posted, (std::vector<int>{2, 3}));
    // The first control lies 151 pixels right of the frame's left edge: the frame's 135 and a gap
    // of 16.
    EXPECT_EQ(frame.Width(), 135);
    EXPECT_EQ(frame.Height(), 311);
    // The first control (the paper group) stood where the frame is now.
    EXPECT_EQ(first.TopLeft(), frame.TopLeft() + CSize(151, 0));
    EXPECT_FALSE(form.Portrait);
    EXPECT_EQ(form.Width, 2970);
    // The form began at 150, so this too shows that Next applied the page.
    EXPECT_EQ(form.Percentage, 100);
}

TEST_F(PageSetupTest, Screenshot)
{
    // With a template present the button is part of the picture, hence the wait for it below.
    WritePaperTemplate("Wide", "A3", 4200, 2970, FALSE, 150);
    CPageProperty sheet(m_pDoc.get());
    bool bSaved = false;
    RunModal(sheet, [&] {
        PumpUntil([&] { return sheet.GetDlgItem(IDC_PAGE_TEMPLATE_BUTTON)->IsWindowVisible() != FALSE; }, 1000);
        bSaved = SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-pages-page-setup.png"));
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace

} // namespace page_setup_test
