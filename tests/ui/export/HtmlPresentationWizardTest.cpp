// The HTML presentation wizard's pages on the real sheet: the buttons each
// page sets, the folder's checks and its remembered settings, the page
// range's warning and swap, transparency for GIF only, the background
// picture's check, the link items emptied by kind, the item page's labels
// and checks, and the confirmation's OK finishing while Cancel stays.
#include "ui/export/HtmlExportWizard.h"

#include "framework/win/Button.h"
#include "resources/Program/HtmlExportDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/SaveChecks.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WizardButtons.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace html_presentation_wizard_test
{

namespace
{

// Walks the export wizard as a user would, filling in its pages and pressing its buttons from a
// callback inside the sheet's modal loop. This helper presses a sheet button, and the tests then
// look at the active page index, the button states and the captured messages to see whether the
// page let go. Values that a page accepts land in the sheet's own members, where later pages and
// the final checks find them. Page indexes run from 0, the folder, to 5, the link items. Message
// boxes are answered by a capture object, so its answer must be set before the press that needs
// it.
void Press(CPropertySheet& sheet, UINT nID)
{
    // A control that is missing or is not a button gives null and nothing is pressed; the test
    // then notices that the page index has not moved.
    if (auto* p = dynamic_cast<CButton*>(sheet.GetDlgItem(static_cast<int>(nID))))
        p->Click();
    // Whatever the click has queued is handled here, so callers can look at the new page straight
    // away.
    PumpPending();
}

bool Shown(CWnd& page, UINT nID)
{
    CWnd* p = page.GetDlgItem(static_cast<int>(nID));
    // A control that does not exist counts as not shown.
    return p != nullptr && p->IsWindowVisible();
}

void Shot(CWnd& sheet, const char* name)
{
    EXPECT_TRUE(SaveDialogScreenshot(sheet, QString(TIVANE_BINARY_DIR "/wizard-%1.png").arg(name)));
}

class HtmlPresentationWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        RegisterProgramDialogs();
    }

    // Writes a small valid PNG into the scratch folder for the pages that check whether a picture
    // is there.
    std::string Picture(const char* name)
    {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const std::string path = (m_scratch.Root() / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }

    CScratchFolder m_scratch;
};

TEST_F(HtmlPresentationWizardTest, DefaultsAndTheFolderPageChecks)
{
    CExportHTML sheet(nullptr);
    // These are the values of a sheet nobody has touched; they must be read before the page count
    // is changed below.
    EXPECT_EQ(sheet.m_nUsedPages, 1);
    EXPECT_EQ(sheet.m_EndPage, 1);
    EXPECT_EQ(sheet.m_ImageWidth, 720);
    EXPECT_EQ(sheet.m_ImageHeight, 540);
    EXPECT_EQ(sheet.m_Background, static_cast<COLORREF>(-1));
    EXPECT_EQ(U(sheet.m_NextItem), "次のページへ");
    EXPECT_EQ(U(sheet.m_BackItem), "前のページへ");
    // The earlier settings ask for pages 2 to 3, which would be out of range in a sheet of one
    // page.
    sheet.m_nUsedPages = 5;
    sheet.m_EndPage = 5;
    // A folder that holds settings of an earlier export.
    const std::string earlier = (m_scratch.Root() / "earlier").string();
    std::filesystem::create_directories(earlier);
    // The page range is valid and the image type is not, so one file shows both that good values
    // are taken and that a bad one is passed over.
    SaveChecks::WriteAll(earlier + "/HTML.cfg", "[HTML Configuration]\r\nStartPage=2\r\nEndPage=3\r\nImageType=9\r\n");
    CMessageCapture messages;
    std::string empty, typed;
    CString caption;
    // -1 is not a page index these checks expect, so a step that was never reached cannot pass.
    int nAfterBad = -1, nAfterNo = -1, nAfterYes = -1;
    RunModal(sheet, [&] {
        PumpPending();
        CWnd* pPage = &sheet.GetFolderPage();
        // One character each for Back, Next and Finish: "d" is disabled, "E" enabled and "-" not
        // shown. "dd-" becomes "dE-" once a folder has been typed.
        empty = WizardButtons(sheet);
        sheet.GetWindowText(caption);
        TypeInto(*pPage, IDC_HTML_FOLDER, (m_scratch.Root().string() + "/a").c_str());
        typed = WizardButtons(sheet);
        Shot(sheet, "571-folder");
        // The question mark makes the name unacceptable, so Next reports it and stays on page 0.
        TypeInto(*pPage, IDC_HTML_FOLDER, "/tmp/bad?name");
        Press(sheet, ID_WIZNEXT);
        nAfterBad = sheet.GetActiveIndex();
        TypeInto(*pPage, IDC_HTML_FOLDER, (m_scratch.Root().string() + "/new").c_str());
        // Answers the question about a folder that does not exist yet. With No the wizard stays
        // where it is and, as checked at the end, the folder is not made.
        messages.answer = IDNO;
        Press(sheet, ID_WIZNEXT);
        nAfterNo = sheet.GetActiveIndex();
        // This folder exists, so nothing is asked although the answer is still No. Leaving the
        // page also reads the settings stored in it.
        TypeInto(*pPage, IDC_HTML_FOLDER, earlier.c_str());
        Press(sheet, ID_WIZNEXT);
        nAfterYes = sheet.GetActiveIndex();
        // The range page is filled from the file just read: 2 and 3, with the radio moved to the
        // partial range.
        EXPECT_EQ(U(ItemText(sheet.GetRangePage(), IDC_HTML_FIRST_PAGE)), "2");
        EXPECT_EQ(U(ItemText(sheet.GetRangePage(), IDC_HTML_LAST_PAGE)), "3");
        EXPECT_EQ(sheet.GetRangePage().IsDlgButtonChecked(IDC_HTML_SOME_PAGES), BST_CHECKED);
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(U(caption), "HTML形式プレゼンテーションの作成");
    EXPECT_EQ(empty, "dd-");
    EXPECT_EQ(typed, "dE-");
    EXPECT_EQ(nAfterBad, 0);
    EXPECT_EQ(nAfterNo, 0);
    EXPECT_EQ(nAfterYes, 1);
    // One message for the bad name and one for the missing folder; the existing folder added none.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], std::string(LoadProgramString(40268).GetString()));
    EXPECT_NE(U(CString(messages[1].c_str())).find("は存在しません。"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Root() / "new"));
    EXPECT_EQ(sheet.m_ImageType, 0); // 9 is no image type
}

TEST_F(HtmlPresentationWizardTest, RangeImageAndBackgroundPages)
{
    CExportHTML sheet(nullptr);
    sheet.m_nUsedPages = 5;
    sheet.m_EndPage = 5;
    sheet.m_strFolder = m_scratch.Path("deck");
    CMessageCapture messages;
    RunModal(sheet, [&] {
        PumpPending();
        // The folder is new, so the first Next asks about it. That question becomes message 0 and
        // pushes the range warning to index 1.
        messages.answer = IDYES;
        Press(sheet, ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActiveIndex(), 1);
        CSelectExportPage& range = sheet.GetRangePage();
        EXPECT_EQ(range.IsDlgButtonChecked(IDC_HTML_ALL_PAGES), BST_CHECKED);
        EXPECT_EQ(WizardButtons(sheet), "EE-");
        Shot(sheet, "572-pages");
        // Typing a number moves the radio from all pages to some pages by itself. Page 0 lies
        // below the first page, so Next refuses it.
        TypeInto(range, IDC_HTML_FIRST_PAGE, "0");
        EXPECT_EQ(range.IsDlgButtonChecked(IDC_HTML_SOME_PAGES), BST_CHECKED);
        Press(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // Backwards: swapped and shown so.
        TypeInto(range, IDC_HTML_FIRST_PAGE, "4");
        TypeInto(range, IDC_HTML_LAST_PAGE, "2");
        Press(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        EXPECT_EQ(sheet.m_StartPage, 2);
        EXPECT_EQ(sheet.m_EndPage, 4);
        EXPECT_EQ(U(ItemText(range, IDC_HTML_FIRST_PAGE)), "2");
        EXPECT_EQ(U(ItemText(range, IDC_HTML_LAST_PAGE)), "4");
        // "All pages" after typing a range is all of them.
        Press(sheet, ID_WIZBACK);
        // The radio wins over the numbers left in the edits, so the range goes back to 1 to 5.
        ClickRadio(range, IDC_HTML_ALL_PAGES);
        Press(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.m_StartPage, 1);
        EXPECT_EQ(sheet.m_EndPage, 5);
        Press(sheet, ID_WIZBACK);
        // Typing selects the partial range again, which is why no radio is clicked here.
        TypeInto(range, IDC_HTML_FIRST_PAGE, "2");
        TypeInto(range, IDC_HTML_LAST_PAGE, "4");
        Press(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.m_StartPage, 2);

        CSelectImageType& image = sheet.GetImagePage();
        // Asked anew after each change of type, because the check box is enabled only while GIF is
        // chosen.
        const auto transparentEnabled = [&] {
            return image.GetDlgItem(IDC_HTML_TRANSPARENT)->IsWindowEnabled() != FALSE;
        };
        EXPECT_FALSE(transparentEnabled());
        ClickRadio(image, IDC_HTML_GIF);
        EXPECT_TRUE(transparentEnabled());
        Shot(sheet, "573-image");
        ClickRadio(image, IDC_HTML_PNG);
        EXPECT_FALSE(transparentEnabled());
        // One above the largest width of 1280, so the page stays; 640 then lets it go.
        TypeInto(image, IDC_HTML_WIDTH, "1281");
        Press(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        TypeInto(image, IDC_HTML_WIDTH, "640");
        Press(sheet, ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActiveIndex(), 3);
        EXPECT_EQ(sheet.m_ImageType, 2);
        EXPECT_EQ(sheet.m_ImageWidth, 640);

        CSetupBackground& background = sheet.GetBackgroundPage();
        EXPECT_EQ(background.IsDlgButtonChecked(IDC_HTML_USE_COLOR), BST_UNCHECKED);
        EXPECT_FALSE(background.GetColorButton().IsColorShown());
        TypeInto(background, IDC_HTML_BACK_IMAGE, (m_scratch.Root().string() + "/none.jpg").c_str());
        // Earlier refusals have already left messages, so the check is for exactly one more and
        // not for a fixed total.
        const size_t nBefore = messages.size();
        Press(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 3);
        ASSERT_EQ(messages.size(), nBefore + 1);
        EXPECT_EQ(messages.back(), std::string(LoadProgramString(40082).GetString()));
        // The button is given its colour while the check box is still off. Checking the box makes
        // the colour visible, and leaving the page stores it in m_Background.
        background.GetColorButton().SetColor(RGB(10, 20, 30));
        ClickItem(background, IDC_HTML_USE_COLOR);
        EXPECT_TRUE(background.GetColorButton().IsColorShown());
        Shot(sheet, "574-background");
        TypeInto(background, IDC_HTML_BACK_IMAGE, Picture("paper.png").c_str());
        Press(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 4);
        EXPECT_EQ(sheet.m_Background, RGB(10, 20, 30));
        sheet.EndDialog(IDCANCEL);
    });
    ASSERT_GE(messages.size(), 1u);
    CString warning;
    // The warning names the limits, here the first page and the last of the five.
    warning.Format(LoadProgramString(40294), 1, 5);
    EXPECT_EQ(messages[1], std::string(warning.GetString()));
}

TEST_F(HtmlPresentationWizardTest, LinkKindsItemsAndTheConfirmation)
{
    CExportHTML sheet(nullptr);
    sheet.m_strFolder = m_scratch.Path("deck");
    // Made beforehand so that the folder page has nothing to ask. The count of one message further
    // down relies on it.
    std::filesystem::create_directories(sheet.m_strFolder.GetString());
    const std::string next = Picture("next.png");
    const std::string back = Picture("back.png");
    CMessageCapture messages;
    bool bCancelled = false;
    const INT_PTR result = RunModal(
        sheet,
        [&] {
            PumpPending();
            // The defaults satisfy the folder, range, image and background pages, so four presses
            // lead from index 0 to 4.
            for (int i = 0; i < 4; ++i)
                Press(sheet, ID_WIZNEXT);
            ASSERT_EQ(sheet.GetActiveIndex(), 4);
            Shot(sheet, "575-link-kind");
            ClickRadio(sheet.GetActionTypePage(), IDC_HTML_ACTION_IMAGE);
            Press(sheet, ID_WIZNEXT);
            // The default texts name no file: emptied for image links.
            CSetupActionItem& items = sheet.GetActionItemPage();
            EXPECT_EQ(U(ItemText(items, IDC_HTML_NEXT_ITEM)), "");
            // On the last page Finish takes the place of Next, and it stays disabled while the
            // items are empty.
            EXPECT_EQ(WizardButtons(sheet), "E-d");
            EXPECT_TRUE(Shown(items, IDC_HTML_NEXT_BROWSE));
            EXPECT_TRUE(Shown(items, IDC_HTML_NEXT_IMAGE_LABEL));
            EXPECT_FALSE(Shown(items, IDC_HTML_NEXT_TEXT_LABEL));
            TypeInto(items, IDC_HTML_NEXT_ITEM, next.c_str());
            // Two filled edits are enough to enable Finish. Whether the files exist is checked
            // only when it is pressed, and this one does not.
            TypeInto(items, IDC_HTML_BACK_ITEM, (m_scratch.Root().string() + "/gone.png").c_str());
            EXPECT_EQ(WizardButtons(sheet), "E-E");
            Press(sheet, ID_WIZFINISH);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], std::string(LoadProgramString(40296).GetString()));
            TypeInto(items, IDC_HTML_BACK_ITEM, back.c_str());
            Shot(sheet, "576-link-items-image");
            // Back to text links: the picture files are not texts.
            Press(sheet, ID_WIZBACK);
            // Going back and changing the kind empties the items once more, since a picture's path
            // is no use as a link text.
            ClickRadio(sheet.GetActionTypePage(), IDC_HTML_ACTION_TEXT);
            Press(sheet, ID_WIZNEXT);
            EXPECT_EQ(U(ItemText(items, IDC_HTML_BACK_ITEM)), "");
            EXPECT_FALSE(Shown(items, IDC_HTML_NEXT_BROWSE));
            EXPECT_TRUE(Shown(items, IDC_HTML_NEXT_TEXT_LABEL));
            TypeInto(items, IDC_HTML_NEXT_ITEM, "Next");
            TypeInto(items, IDC_HTML_BACK_ITEM, "Back");
            Shot(sheet, "576-link-items-text");
            // Cancel in the confirmation keeps the wizard, OK finishes it.
            WhenDialogShown(&sheet, [&](CDialog& confirm) {
                bCancelled = true;
                ClickItem(confirm, IDCANCEL);
            });
            Press(sheet, ID_WIZFINISH);
            EXPECT_TRUE(bCancelled);
            // Still on the items page with the sheet running, so Finish can be pressed a second
            // time.
            EXPECT_EQ(sheet.GetActiveIndex(), 5);
            // The first handler has been used up by the cancelled dialog, so the second
            // confirmation gets its own. Its OK ends the sheet, and the callback needs no
            // EndDialog.
            WhenDialogShown(&sheet, [&](CDialog& confirm) { ClickItem(confirm, IDOK); });
            Press(sheet, ID_WIZFINISH);
        },
        15000);
    EXPECT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(sheet.m_ActionType, 0);
    EXPECT_EQ(U(sheet.m_NextItem), "Next");
    // The settings file is there because the confirmation was accepted.
    EXPECT_TRUE(std::filesystem::exists(HtmlConfigPath(sheet).GetString()));
}

} // namespace

} // namespace html_presentation_wizard_test
