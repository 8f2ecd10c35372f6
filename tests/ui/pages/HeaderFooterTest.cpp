// The header and footer page on a real document and on a default form,
// driven through its real controls: what it shows, the keyword menu typing
// at the caret, the checks of start and end pages and of the first page
// number, OK storing into every page or the one form, and the sheet's
// template menu previewing while hovered and putting everything back.
#include "ui/pages/HeaderFooter.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PageTemplates.h"
#include "document/UndoStore.h"
#include "framework/os/Profile.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "framework/win/PropertySheet.h"
#include "model/settings/PageRecord.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"
#include "ui/controls/NumericEdit.h"
#include "ui/pages/PageProperty.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace header_footer_test
{

namespace
{

// Builds one header or footer record as it lies in a document. The page numbers are stored less
// one, so start 0 and end 2 show as 1 and 3. The Separator field carries the end-page bit as well
// as the separator line. Clearing the record first leaves fields not set here, such as Position,
// at zero. The text is copied without a length check, so it must fit the field.
HeaderFooterData Item(const char* text, int start, int end, WORD flags)
{
    HeaderFooterData item;
    std::memset(&item, 0, sizeof item);
    std::strcpy(item.Text, text);
    item.StartPage = static_cast<BYTE>(start);
    item.EndPage = static_cast<BYTE>(end);
    item.Separator = flags;
    std::strcpy(item.FaceName, "Serif");
    item.Size = 100;
    return item;
}

// Compared whole with the captured message after J has converted it, so it must match the page's
// own wording character for character.
const char* const kBadPages = "ヘッダまはたフッタに指定された、開始ページまはた終了ページが無効です。";

// Each test starts with default settings, template paths in a scratch folder of its own and a
// five-page document whose pages all hold the same header and footer.
class HeaderFooterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        RegisterProgramMenus();
        OpenProgramProfile();
        // The settings are global to the process, so values from an earlier test would otherwise
        // carry over.
        GetProgramSettings() = ProgramSettings();
        // Templates are written and listed under the scratch folder, which is why the template
        // menu can be expected to hold exactly the ones a test writes.
        InitPageTemplatePaths(m_scratch.Path("data").GetString());
        // The sheet opens on the page each test asks for, whichever page a
        // sheet closed on before.
        COlvoPropertySheet::FreeSheetPageMemory();
        MakeDocument(5);
    }
    void TearDown() override
    {
        // Sheets of this caption would open on this page.
        COlvoPropertySheet::FreeSheetPageMemory();
        // The document goes first, then the undo writers finish, then the profile closes. The
        // scratch folder is a member, so it outlives all of these steps.
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        CloseProfile();
        // The scratch folder goes away with the fixture, so the paths pointing into it must not
        // remain set.
        InitPageTemplatePaths();
    }

    // Replaces the fixture's document with a new one of nPages pages. Tests that run several rows
    // call it again to get rid of what an accepted row stored. The header shows pages 1 to 3 with
    // its end page in use; the footer has a separator line and no end page in use.
    void MakeDocument(int nPages)
    {
        m_pDoc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document, so the document must not delete itself as well.
        m_pDoc->m_bAutoDelete = FALSE;
        while (m_pDoc->GetPageCount() < nPages)
            m_pDoc->InsertPage(m_pDoc->GetPageCount(), "page");
        for (int i = 0; i < nPages; ++i)
        {
            // Mode 0 is the diagram mode, in which OK stores into every page at once.
            m_pDoc->GetPage(i)->SetViewMode(0);
            PageInfoData& info = InfoOf(i);
            std::memset(&info, 0, sizeof info);
            info.Header = Item("head", 0, 2, HeaderFooterData::HasEndPage);
            info.Footer = Item("foot", 1, 1, HeaderFooterData::SeparatorLine);
        }
        m_pDoc->SelectPage(1);
        // The first page number is also kept less one: 9 shows as 10.
        m_pDoc->GetHeader().Reserved1 = 9;
        // Cleared last, after all the changes above, so that a set flag later can only come from
        // what the test did.
        m_pDoc->SetModifiedFlag(FALSE);
    }

    // The reference points into the current document and is dead once MakeDocument replaces it.
    PageInfoData& InfoOf(int nPage) { return m_pDoc->GetPage(nPage)->GetFormBlock().Form.PageInfo; }

    static bool Enabled(CWnd& page, int nID) { return page.GetDlgItem(nID)->IsWindowEnabled() != FALSE; }

    // Gives the upper limit the numeric edit itself holds. The cast is unchecked, so nID must name
    // a CNumericEdit.
    static int Upper(CWnd& page, int nID)
    {
        int nLower = 0, nUpper = 0;
        static_cast<CNumericEdit*>(page.GetDlgItem(nID))->GetRange(nLower, nUpper);
        return nUpper;
    }

    CScratchFolder m_scratch;
    ProgramStrings m_strings;
    // Collects the messages shown during a test. Tests that loop over rows clear it for each row,
    // so that a count of one means this row's message.
    CMessageCapture m_messages;
    std::unique_ptr<COlvoDoc> m_pDoc;
};

TEST_F(HeaderFooterTest, TheSheetShowsTheCurrentFormAndOkStoresIntoEveryPage)
{
    CPageProperty sheet(m_pDoc.get(), nullptr, 1);
    CString header, start, end, footer, first;
    bool bEndChecked = false, bSeparator = false;
    int nPositions = 0, nFormats = 0, nUpper = 0;
    // The lambda runs while the sheet is open. Values are copied out and checked afterwards,
    // because the controls are only there during the run and a failing ASSERT inside would leave
    // just the lambda, with the sheet still open.
    const INT_PTR nResult = RunModal(sheet, [&] {
        CHeaderFooter& page = *sheet.GetHeaderFooterPage();
        header = ItemText(page, IDC_HEADER_TEXT);
        start = ItemText(page, IDC_HEADER_START_PAGE);
        end = ItemText(page, IDC_HEADER_END_PAGE);
        bEndChecked = page.IsDlgButtonChecked(IDC_HEADER_HAS_END_PAGE) == BST_CHECKED;
        footer = ItemText(page, IDC_FOOTER_TEXT);
        bSeparator = page.IsDlgButtonChecked(IDC_FOOTER_SEPARATOR) == BST_CHECKED;
        first = ItemText(page, IDC_FIRST_PAGE_NUMBER);
        nPositions = static_cast<CComboBox*>(page.GetDlgItem(IDC_HEADER_POSITION))->GetCount();
        nFormats = static_cast<CComboBox*>(page.GetDlgItem(IDC_PAGE_NUMBER_FORMAT))->GetCount();
        nUpper = Upper(page, IDC_FOOTER_END_PAGE);
        // The keyword goes in at the caret.
        TypeInto(page, IDC_HEADER_TEXT, "ab");
        // Puts the caret between the two letters, so the keyword &o must give "a&ob" and not land
        // at either end or replace the text.
        static_cast<CEdit*>(page.GetDlgItem(IDC_HEADER_TEXT))->SetSel(1, 1);
        // Has to be set up before the click, since the click is what brings the menu up.
        ChooseWhenShown(ID_KEYWORD_PAGE_COUNT);
        ClickItem(page, IDC_HEADER_KEYWORD);
        // Typing an end page ticks its box.
        TypeInto(page, IDC_FOOTER_END_PAGE, "4");
        ChooseItem(page, IDC_FOOTER_POSITION, 2);
        ChooseItem(page, IDC_PAGE_NUMBER_FORMAT, 4);
        TypeInto(page, IDC_FIRST_PAGE_NUMBER, "3");
        // The box starts clear because MakeDocument zeroes the form, so one click turns it on.
        ClickItem(page, IDC_HEADER_FIXED_POS);
        ClickItem(sheet, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_EQ(header, "head");
    // One is added for display: stored start 0 gives 1, stored end 2 gives 3, and the 9 in
    // Reserved1 gives 10.
    EXPECT_EQ(start, "1");
    EXPECT_EQ(end, "3");
    EXPECT_TRUE(bEndChecked);
    EXPECT_EQ(footer, "foot");
    EXPECT_TRUE(bSeparator);
    EXPECT_EQ(first, "10");
    EXPECT_EQ(nPositions, 3);
    EXPECT_EQ(nFormats, 7);
    // The limit is the document's page count, here 5.
    EXPECT_EQ(nUpper, 5);
    EXPECT_TRUE(m_messages.empty());
    // The diagram mode: every page at once.
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const PageInfoData& info = InfoOf(i);
        EXPECT_STREQ(info.Header.Text, "a&ob");
        // The header's bits come back unchanged: its end page is still in use and no separator
        // line has appeared.
        EXPECT_EQ(info.Header.Separator, HeaderFooterData::HasEndPage);
        EXPECT_EQ(info.Footer.EndPage, 3);
        // The line comes from MakeDocument and the end-page bit from typing the 4, which is stored
        // as 3.
        EXPECT_EQ(info.Footer.Separator, HeaderFooterData::SeparatorLine | HeaderFooterData::HasEndPage);
        EXPECT_EQ(info.Footer.Position, 2);
        EXPECT_EQ(info.PageType, 4);
        EXPECT_EQ(info.FixedPos, 1);
        EXPECT_STREQ(info.Footer.FaceName, "Serif");
    }
    EXPECT_EQ(m_pDoc->GetHeader().Reserved1, 2);
    EXPECT_TRUE(m_pDoc->IsModified());
}

TEST_F(HeaderFooterTest, OutsideTheDiagramModeOnlyTheCurrentFormChanges)
{
    // Any page left in mode 0 would make this the diagram case, so all five are switched before
    // the sheet is built.
    for (int i = 0; i < 5; ++i)
        m_pDoc->GetPage(i)->SetViewMode(1);
    CPageProperty sheet(m_pDoc.get(), nullptr, 1);
    RunModal(sheet, [&] {
        TypeInto(*sheet.GetHeaderFooterPage(), IDC_HEADER_TEXT, "only here");
        ClickItem(sheet, IDOK);
    });
    // This is the form that OK wrote to; the pages' own blocks, read through InfoOf below, must
    // still hold the old text.
    const PageModeData* pForm = m_pDoc->GetPageForm();
    ASSERT_NE(pForm, nullptr);
    EXPECT_STREQ(pForm->Form.PageInfo.Header.Text, "only here");
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(InfoOf(i).Header.Text, "head") << i;
}

TEST_F(HeaderFooterTest, StartAndEndPagesAreCheckedWhenThePageIsLeft)
{
    // Each row types a start, an end and a first page number into a document of five pages. The
    // end is compared with the start only when its box is ticked: 4 and 2 are refused when ticked,
    // but stored as 3 and 1 when not. The stored columns are not read for refused rows.
    struct Row
    {
        const char* name;
        const char *start, *end; // typed into the header's edits
        bool endChecked;
        const char* first;
        const char* message; // null: accepted
        int storedStart, storedEnd;
    } rows[] = {
        {"end_below_start_checked_refused", "4", "2", true, "1", kBadPages, 0, 0},
        {"end_below_start_unchecked_stored", "4", "2", false, "1", nullptr, 3, 1},
        {"start_zero_refused", "0", "2", false, "1", kBadPages, 0, 0},
        {"start_past_the_pages_refused", "6", "6", false, "1", kBadPages, 0, 0},
        {"end_past_the_pages_refused", "1", "6", true, "1", kBadPages, 0, 0},
        {"first_page_zero_refused", "1", "1", false, "0", "指定されたページ初期値が無効です。", 0, 0},
        {"last_page_accepted", "5", "5", true, "1", nullptr, 4, 4},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // An accepted row writes into the document, so every row gets a new one.
        MakeDocument(5);
        m_messages.clear();
        CPropertySheet sheet("Test");
        CHeaderFooter page(m_pDoc.get());
        sheet.AddPage(&page);
        const INT_PTR nResult = RunModal(sheet, [&] {
            TypeInto(page, IDC_HEADER_START_PAGE, r.start);
            TypeInto(page, IDC_HEADER_END_PAGE, r.end);
            // Must come after the end page is typed, because typing ticks the box. The other way
            // round, the rows with an unused end page would run with it in use.
            page.CheckDlgButton(IDC_HEADER_HAS_END_PAGE, r.endChecked ? BST_CHECKED : BST_UNCHECKED);
            TypeInto(page, IDC_FIRST_PAGE_NUMBER, r.first);
            ClickItem(sheet, IDOK);
            // A refused OK leaves the sheet open and the modal run would not end, so a message is
            // taken as the refusal and the sheet is cancelled.
            if (!m_messages.empty())
                sheet.EndDialog(IDCANCEL);
        });
        if (r.message != nullptr)
        {
            EXPECT_EQ(nResult, IDCANCEL);
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0], J(r.message).GetString());
            EXPECT_STREQ(InfoOf(0).Header.Text, "head");
            continue;
        }
        EXPECT_EQ(nResult, IDOK);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(InfoOf(0).Header.StartPage, r.storedStart);
        EXPECT_EQ(InfoOf(0).Header.EndPage, r.storedEnd);
        EXPECT_EQ((InfoOf(0).Header.Separator & HeaderFooterData::HasEndPage) != 0, r.endChecked);
    }
}

// Pages are kept less one in a byte: page 300 of a long document would
// come back as page 44.
TEST_F(HeaderFooterTest, PagesStopAt256SoNoneWrapsAround)
{
    MakeDocument(300);
    // The refused rows come first, since one document serves all rows and they expect the footer's
    // original start of 1. The accepted 256 is stored as 255, the largest value a byte holds; 257
    // would be stored as 256, wrap to 0 and come back as page 1.
    struct Row
    {
        const char* typed;
        bool accepted;
        int stored;
    } rows[] = {{"300", false, 0}, {"257", false, 0}, {"256", true, 255}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.typed);
        m_messages.clear();
        CPropertySheet sheet("Test");
        CHeaderFooter page(m_pDoc.get());
        sheet.AddPage(&page);
        int nUpper = 0;
        const INT_PTR nResult = RunModal(sheet, [&] {
            nUpper = Upper(page, IDC_FOOTER_START_PAGE);
            TypeInto(page, IDC_FOOTER_START_PAGE, r.typed);
            ClickItem(sheet, IDOK);
            if (!m_messages.empty())
                sheet.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(nUpper, 256);
        EXPECT_EQ(nResult == IDOK, r.accepted);
        EXPECT_EQ(m_messages.empty(), r.accepted);
        // Looks at the last of the 300 pages, which shows that storing reaches the end of the
        // document.
        EXPECT_EQ(InfoOf(299).Footer.StartPage, r.accepted ? r.stored : 1);
    }
}

TEST_F(HeaderFooterTest, WithoutADocumentOnlyTheFormChangesAndStartPagesStopAtFour)
{
    FormData form;
    std::memset(&form, 0, sizeof form);
    form.PageInfo.Header = Item("default", 0, 7, 0);
    // A face that fills all 32 bytes, a double-byte character across the 31st.
    const CString longFace = J("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ");
    // Sixteen characters of two bytes fill the field exactly, leaving no room for a terminator. A
    // string copy would write a 33rd byte past the field.
    std::memcpy(form.PageInfo.Footer.FaceName, longFace.GetString(), 32);
    std::memcpy(form.PageInfo.Header.FaceName, J("あ").GetString(), 2);
    form.PageInfo.Header.FaceName[2] = 'x';
    // Two bytes, the x and 29 more make 32 again, but here the 31st byte ends a whole character.
    std::memset(form.PageInfo.Header.FaceName + 3, 'y', 29);
    CHeaderFooter page(nullptr);
    // With no document the page reads and writes this form directly, so the form must outlive the
    // run.
    page.m_pForm = &form;
    CPropertySheet sheet("Test");
    sheet.AddPage(&page);
    std::map<std::string, bool> enabled;
    int nUpper = 0;
    bool bRefused = false;
    const INT_PTR nResult = RunModal(sheet, [&] {
        for (auto [name, nID] : std::vector<std::pair<std::string, int>>{{"end", IDC_HEADER_END_PAGE},
                                                                         {"end_check", IDC_FOOTER_HAS_END_PAGE},
                                                                         {"fixed", IDC_HEADER_FIXED_POS},
                                                                         {"first", IDC_FIRST_PAGE_NUMBER},
                                                                         {"start", IDC_FOOTER_START_PAGE}})
            enabled[name] = Enabled(page, nID);
        nUpper = Upper(page, IDC_HEADER_START_PAGE);
        TypeInto(page, IDC_HEADER_START_PAGE, "5");
        ClickItem(sheet, IDOK);
        // Sampled between the two clicks: 5 is over the limit of 4, and the sheet stays open for
        // the correction. The total of one message checked later shows that the second OK raised
        // none.
        bRefused = m_messages.size() == 1;
        TypeInto(page, IDC_HEADER_START_PAGE, "4");
        TypeInto(page, IDC_HEADER_TEXT, "changed");
        ClickItem(sheet, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_FALSE(enabled["end"]);
    EXPECT_FALSE(enabled["end_check"]);
    EXPECT_FALSE(enabled["fixed"]);
    EXPECT_FALSE(enabled["first"]);
    EXPECT_TRUE(enabled["start"]);
    EXPECT_EQ(nUpper, 4);
    EXPECT_TRUE(bRefused);
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_STREQ(form.PageInfo.Header.Text, "changed");
    EXPECT_EQ(form.PageInfo.Header.StartPage, 3);
    EXPECT_EQ(form.PageInfo.Header.EndPage, 7); // kept, though not shown
    // The faces come back in 31 bytes, cut before a character that does not fit.
    EXPECT_EQ(std::string(form.PageInfo.Footer.FaceName), std::string(longFace.GetString(), 30));
    EXPECT_EQ(form.PageInfo.Footer.FaceName[30], '\0');
    EXPECT_EQ(form.PageInfo.Footer.FaceName[31], '\0');
    // The two-byte character, the x and 28 of the y's fit exactly, so only the last byte is lost.
    // In the footer the sixteenth character needs bytes 31 and 32, so it is dropped whole and 30
    // bytes remain.
    EXPECT_EQ(std::strlen(form.PageInfo.Header.FaceName), 31u);
    EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(HeaderFooterTest, TheTemplateMenuPreviewsWhileHoveredAndPutsEverythingBack)
{
    PageInfoData block;
    std::memset(&block, 0, sizeof block);
    block.Header = Item("T1 &p", 1, 0, HeaderFooterData::SeparatorLine);
    block.Header.Position = 2;
    block.Footer = Item("T1 foot", 0, 0, HeaderFooterData::HasEndPage);
    block.PageType = 3;
    block.FixedPos = 1;
    ASSERT_TRUE(WriteHeaderFooterTemplate("First", block, 6));
    // Only the header is replaced, so the second template keeps the first one's footer, number
    // format and fixed position.
    block.Header = Item("T2", 0, 0, 0);
    ASSERT_TRUE(WriteHeaderFooterTemplate("Second", block, 0));

    CPageProperty sheet(m_pDoc.get(), nullptr, 1);
    int nItems = 0;
    std::map<std::string, CString> before, hovered, after;
    bool bButtonShown = false, bReleased = false;
    // Reads the controls into one map of strings, so that the state before and after the menu can
    // be compared in a single step.
    auto snapshot = [](CWnd& page) {
        std::map<std::string, CString> values;
        for (auto [name, nID] : std::vector<std::pair<std::string, int>>{{"header", IDC_HEADER_TEXT},
                                                                         {"footer", IDC_FOOTER_TEXT},
                                                                         {"start", IDC_HEADER_START_PAGE},
                                                                         {"end", IDC_HEADER_END_PAGE},
                                                                         {"first", IDC_FIRST_PAGE_NUMBER}})
            values[name] = ItemText(page, nID);
        auto* pPos = static_cast<CComboBox*>(page.GetDlgItem(IDC_HEADER_POSITION));
        values["position"] = CString(std::to_string(pPos->GetCurSel()).c_str());
        auto* pFormat = static_cast<CComboBox*>(page.GetDlgItem(IDC_PAGE_NUMBER_FORMAT));
        values["format"] = CString(std::to_string(pFormat->GetCurSel()).c_str());
        for (auto [name, nID] : std::vector<std::pair<std::string, int>>{{"separator", IDC_HEADER_SEPARATOR},
                                                                         {"end_check", IDC_HEADER_HAS_END_PAGE},
                                                                         {"footer_end_check", IDC_FOOTER_HAS_END_PAGE},
                                                                         {"fixed", IDC_HEADER_FIXED_POS}})
            values[name] = static_cast<CDialog&>(page).IsDlgButtonChecked(nID) == BST_CHECKED ? "1" : "0";
        return values;
    };
    RunModal(sheet, [&] {
        CHeaderFooter& page = *sheet.GetHeaderFooterPage();
        auto* pButton = static_cast<CButton*>(sheet.GetDlgItem(IDC_PAGE_TEMPLATE_BUTTON));
        // The button may become visible only after the sheet has started handling messages, so
        // these are pumped until it does or the limit runs out.
        bButtonShown = PumpUntil([&] { return pButton->IsWindowVisible() != FALSE; }, 1000);
        // Not stored yet, so putting things back must restore what the controls held and not the
        // document's "head".
        TypeInto(page, IDC_HEADER_TEXT, "typed");
        before = snapshot(page);
        WhenPopupShown([&](QMenu* pMenu) {
            nItems = static_cast<int>(pMenu->actions().size());
            // Taking the first action of an empty menu would be out of range; the count is checked
            // after the run.
            if (nItems == 0)
                return;
            // Raises the hover signal without a mouse. The snapshot follows at once, so the
            // preview has to be in the controls by the time this returns.
            pMenu->actions().at(0)->hover();
            hovered = snapshot(page);
            // Closing without a choice is the case in which the preview must be undone.
            pMenu->close();
        });
        ClickItem(sheet, IDC_PAGE_TEMPLATE_BUTTON);
        after = snapshot(page);
        bReleased = pButton->GetCheck() == BST_UNCHECKED;
        // Choosing the second applies it for good.
        ChooseWhenShown(2);
        ClickItem(sheet, IDC_PAGE_TEMPLATE_BUTTON);
        ClickItem(sheet, IDOK);
    });
    EXPECT_TRUE(bButtonShown);
    EXPECT_EQ(nItems, 2);
    EXPECT_EQ(hovered["header"], "T1 &p");
    EXPECT_EQ(hovered["footer"], "T1 foot");
    EXPECT_EQ(hovered["start"], "2");
    EXPECT_EQ(hovered["end"], before["end"]); // a template does not give the end page
    // The template's header has no end-page bit, so the box is cleared although the number beside
    // it stays.
    EXPECT_EQ(hovered["end_check"], "0");
    EXPECT_EQ(hovered["footer_end_check"], "1");
    EXPECT_EQ(hovered["position"], "2");
    EXPECT_EQ(hovered["format"], "3");
    // The template was written with 6, which shows as 7.
    EXPECT_EQ(hovered["first"], "7");
    EXPECT_EQ(hovered["separator"], "1");
    EXPECT_EQ(hovered["fixed"], "1");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(bReleased);
    // Page index 3 is not the selected page, so the chosen template has reached the other pages
    // too.
    EXPECT_STREQ(InfoOf(3).Header.Text, "T2");
    // The second template's 0 has replaced the 9 set by MakeDocument.
    EXPECT_EQ(m_pDoc->GetHeader().Reserved1, 0);
}

TEST_F(HeaderFooterTest, Screenshot)
{
    CPageProperty sheet(m_pDoc.get(), nullptr, 1);
    bool bSaved = false;
    RunModal(sheet, [&] {
        // The path is joined at compile time, so TIVANE_BINARY_DIR has to be a string literal.
        bSaved = SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-pages-header-footer.png"));
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace

} // namespace header_footer_test
