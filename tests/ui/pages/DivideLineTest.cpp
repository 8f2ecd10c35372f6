// The division of a page into sections, through the divide-line dialog and
// the page setup sheet's page on a real document: the largest line widths,
// what typing does to the stored values and the boxes, the count check,
// OK by scope and Cancel, the paper turning, the template menu's preview,
// a division that survives a save and reopen, and the preview's picture.
#include "ui/pages/DivideLine.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PageTemplates.h"
#include "framework/win/Button.h"
#include "framework/win/Edit.h"
#include "model/settings/PageRecord.h"
#include "resources/Program/OptionDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/DialogInput.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramDocumentTest.h"
#include "ui/pages/PageProperty.h"
#include "ui/pages/PageSetup.h"
#include "ui/pages/PaperTemplateDialog.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QMenu>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace divide_line_test
{

namespace
{

// Lengths are in tenths of a millimetre. One margin serves all four sides and both the header and
// footer positions; with 100 the usable area is 1900 x 2770, on which the width limits expected
// below are worked out.
FormData A4Form(LONG margin)
{
    FormData form;
    std::memset(&form, 0, sizeof form);
    std::strcpy(form.Name, "A4");
    form.Width = 2100;
    form.Height = 2970;
    form.Portrait = TRUE;
    form.Margin = {margin, margin, margin, margin};
    form.HedaerPos = margin;
    form.FooterPos = margin;
    form.Percentage = 100;
    return form;
}

// Returns what the box shows, in millimetres with a decimal point where needed, as opposed to the
// stored values in tenths: a stored 125 belongs to a shown \"12.5\".
std::string Text(const CWnd& dlg, int nID)
{
    CString text;
    dlg.GetDlgItem(nID)->GetWindowText(text);
    return text.GetString();
}

bool Enabled(const CWnd& dlg, int nID)
{
    return dlg.GetDlgItem(nID)->IsWindowEnabled() != FALSE;
}

// Types a digit after the edit's text.
void TypeAtEnd(const CWnd& dlg, int nID, char digit)
{
    // The caret is put behind the text first, so the digit extends the number: \"2\" becomes
    // \"20\" and \"3\" becomes \"37\". That is how the tests reach a count above 16 by a single
    // real key press.
    QWidget* w = ItemWidget(dlg, nID);
    w->setFocus();
    auto* pEdit = static_cast<CEdit*>(dlg.GetDlgItem(nID));
    const int nEnd = pEdit->GetWindowTextLength();
    pEdit->SetSel(nEnd, nEnd);
    QTest::keyClick(w, digit);
    PumpPending();
}

// The upper limit of the box is in whole millimetres, so it can be compared directly with
// LargestDivideLineWidth.
int SpinUpper(CWnd& dlg, int nID)
{
    int nLower = 0, nUpper = 0;
    static_cast<CNumericEdit*>(dlg.GetDlgItem(nID))->GetRange(nLower, nUpper);
    return nUpper;
}

// The division a page's diagram record holds.
DivideLineValues Stored(const COlvoPage& page)
{
    // Each partition packs two words: the low one counts the dividing lines, one less than the
    // sections, and the high one is the line width in tenths of a millimetre. MAKELONG(2, 10) is
    // thus three sections with 1 mm lines, and 0 is one section.
    const PageModeData& r = const_cast<COlvoPage&>(page).GetFormBlock();
    DWORD dwRepeat = 0;
    // The repeat flag is the first four bytes of Reserved. It is copied out, not read through a
    // cast pointer, so neither alignment nor aliasing matters; a value other than 0 means on.
    std::memcpy(&dwRepeat, r.Reserved, sizeof dwRepeat);
    return {LOWORD(r.HorzPartition) + 1, LOWORD(r.VertPartition) + 1, HIWORD(r.HorzPartition), HIWORD(r.VertPartition),
            dwRepeat != 0};
}

// Sections across x down, then the two line widths in tenths of a millimetre, and \"repeat\" when
// it is on: {2, 3, 40, 0, true} gives \"2x3 40/0 repeat\". A failed comparison then prints
// readable values.
std::string Describe(const DivideLineValues& v)
{
    return std::to_string(v.nHorz) + "x" + std::to_string(v.nVert) + " " + std::to_string(v.nHorzWidth) + "/" +
           std::to_string(v.nVertWidth) + (v.bRepeat ? " repeat" : "");
}

// Gives each test a four-page document with page index 1 current. The record is set directly
// before RunPage, the sheet is worked through its controls, and Stored or StoredAll reads back
// what reached the pages.
class DivideLineTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramDialogs();
        // Sends the template files to the scratch directory, so the menu's entries are the ones a
        // test wrote itself and their positions are known.
        InitPageTemplatePaths(scratch.Path("data").GetString());
        COlvoPropertySheet::FreeSheetPageMemory();
        NewDocument();
    }
    void TearDown() override
    {
        // Document first, then the wait for undo writers, then the default template paths, then
        // the base class: the base must not take the fixture down while the document or a writer
        // is still using it.
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        InitPageTemplatePaths();
        CProgramDocumentTest::TearDown();
    }
    void NewDocument()
    {
        m_pDoc = std::make_unique<COlvoDoc>();
        // Ownership stays with the unique_ptr; with auto-delete on, an MFC document may free
        // itself on closing.
        m_pDoc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(m_pDoc->OnNewDocument());
        while (m_pDoc->GetPageCount() < 4)
            m_pDoc->InsertPage(m_pDoc->GetPageCount(), "page");
        for (int i = 0; i < 4; ++i)
        {
            m_pDoc->GetPage(i)->SetViewMode(0);
            // Replaces the whole form, so the paper and margins do not depend on the defaults of a
            // new document. The partitions are outside the form and keep the new page's values,
            // one section each way.
            m_pDoc->GetPage(i)->GetFormBlock().Form = A4Form(100);
        }
        m_pDoc->SelectPage(1);
        // Comes after the page set-up, so that a modified flag found later was set by the sheet.
        // The scope test relies on this to tell OK from Cancel.
        m_pDoc->SetModifiedFlag(FALSE);
    }
    // One text for all the pages, so a single comparison also catches a page that was written
    // although it was outside the scope.
    std::string StoredAll() const
    {
        std::string s;
        for (int i = 0; i < m_pDoc->GetPageCount(); ++i)
            s += (i > 0 ? " | " : "") + Describe(Stored(*m_pDoc->GetPage(i)));
        return s;
    }
    // The sheet opened on the division page; act works it and ends the sheet.
    INT_PTR RunPage(const std::function<void(CPageProperty&, CDivideLinePage&)>& act)
    {
        CPageProperty sheet(m_pDoc.get());
        return RunModal(sheet, [&] {
            CDivideLinePage* pPage = sheet.GetPartitionPage();
            ASSERT_NE(pPage, nullptr);
            // The page must be active before act types into it. Activation and the events that
            // follow also let the page fill its boxes from the record.
            sheet.SetActivePage(pPage);
            PumpPending();
            act(sheet, *pPage);
        });
    }

    std::unique_ptr<COlvoDoc> m_pDoc;
};

} // namespace

TEST(DivideLineWidth, TheLargestWidthLeavesTheSmallestSectionsAndIsNeverNegative)
{
    struct Case
    {
        LONG length, before, after;
        // The limit is (length - both margins - 47 per section) / lines / 10, in whole millimetres
        // and cut downwards. A result below 0 becomes 0, as for 900: 900 - 200 - 752 = -52. With
        // one section there are no lines to divide by, so it is answered apart.
        int sections, largest;
    } cases[] = {
        {2100, 100, 100, 2, 180}, // (2100 - 200 - 94) / 1 / 10
        {2970, 200, 200, 16, 12}, // (2970 - 400 - 752) / 15 / 10
        {2100, 100, 100, 1, 0},   // one section has no lines
        {900, 100, 100, 16, 0},   // no room for sixteen smallest sections
        {300, 200, 200, 2, 0},    // margins wider than the paper
        {2100, 0, 0, 16, 8},      // (2100 - 752) / 15 / 10
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.length) + " " + std::to_string(c.sections));
        EXPECT_EQ(LargestDivideLineWidth(c.length, c.before, c.after, c.sections), c.largest);
    }
}

TEST_F(DivideLineTest, TheDialogShowsChecksAndAnswersItsValues)
{
    const FormData paper = A4Form(100);
    struct Case
    {
        const char* name;
        // The given values go into the dialog before it opens. The answered ones are compared
        // after OK alone, as the dialog's result is what tells a caller whether to use them.
        DivideLineValues given;
        std::function<void(CDivideLineDialog&)> act;
        int nEnd;
        DivideLineValues answered;
        size_t nMessages;
    };
    const std::vector<Case> cases = {
        {"1 x 1: widths and the check box disabled; repeat comes back off",
         {1, 1, 0, 0, true},
         [](CDivideLineDialog& d) {
             // With one section each way there is no line to size and nothing to repeat. The check
             // box still shows the flag it was given, and OK is what turns it off in the answer.
             EXPECT_FALSE(Enabled(d, IDC_DIVIDE_HORZ_WIDTH));
             EXPECT_FALSE(Enabled(d, IDC_DIVIDE_VERT_WIDTH));
             EXPECT_FALSE(Enabled(d, IDC_DIVIDE_REPEAT));
             EXPECT_TRUE(static_cast<CDialog&>(d).IsDlgButtonChecked(IDC_DIVIDE_REPEAT) == BST_CHECKED);
         },
         IDOK,
         {1, 1, 0, 0, false},
         0},
        {"two across: the width box takes up to 180 mm",
         {1, 1, 0, 0, false},
         [](CDivideLineDialog& d) {
             // Two sections across make one line, so the across width opens while the one for down
             // stays disabled. Its limit is (2100 - 200 - 94) / 10 = 180 mm, and the typed 12.5 is
             // answered as 125 tenths.
             TypeInto(d, IDC_DIVIDE_HORZ, "2");
             EXPECT_TRUE(Enabled(d, IDC_DIVIDE_HORZ_WIDTH));
             EXPECT_FALSE(Enabled(d, IDC_DIVIDE_VERT_WIDTH));
             EXPECT_TRUE(Enabled(d, IDC_DIVIDE_REPEAT));
             EXPECT_EQ(SpinUpper(d, IDC_DIVIDE_HORZ_WIDTH), 180);
             TypeInto(d, IDC_DIVIDE_HORZ_WIDTH, "12.5");
             ClickRadio(d, IDC_DIVIDE_REPEAT);
         },
         IDOK,
         {2, 1, 125, 0, true},
         0},
        {"a width over the largest is held to it",
         {2, 3, 0, 0, false},
         [](CDivideLineDialog& d) { TypeInto(d, IDC_DIVIDE_HORZ_WIDTH, "500"); },
         IDOK,
         {2, 3, 1800, 0, false},
         0},
        {"more sections shrink the shown width to the new largest",
         {2, 1, 1800, 0, false},
         [](CDivideLineDialog& d) {
             EXPECT_EQ(Text(d, IDC_DIVIDE_HORZ_WIDTH), "180");
             // The count is typed after the width, so the width has to follow: (2100 - 200 - 752)
             // / 15 / 10 = 7 mm. Both the shown text and the answered 70 must have shrunk from 180
             // mm.
             TypeInto(d, IDC_DIVIDE_HORZ, "16");
             EXPECT_EQ(Text(d, IDC_DIVIDE_HORZ_WIDTH), "7");
         },
         IDOK,
         {16, 1, 70, 0, false},
         0},
        {"20 is ignored, and OK warns and stays",
         {3, 2, 50, 60, true},
         [](CDivideLineDialog& d) {
             TypeAtEnd(d, IDC_DIVIDE_VERT, '0');
             EXPECT_EQ(Text(d, IDC_DIVIDE_VERT), "20");
             // The box may show a number out of range while the value behind it stays at the last
             // valid count. OK checks the box and not that value: it warns and leaves the dialog
             // open until the 4 is typed.
             EXPECT_EQ(d.m_values.nVert, 2);
             ClickItem(d, IDOK);
             PumpPending();
             EXPECT_NE(d.GetSafeHwnd(), nullptr);
             TypeInto(d, IDC_DIVIDE_VERT, "4");
         },
         IDOK,
         {3, 4, 50, 60, true},
         1},
        {"cancel",
         {3, 2, 50, 60, true},
         [](CDivideLineDialog& d) { TypeInto(d, IDC_DIVIDE_VERT, "5"); },
         IDCANCEL,
         {3, 2, 50, 60, true},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        messages.clear();
        CDivideLineDialog dlg;
        // The dialog holds a pointer to the paper, from which the width limits are worked out, so
        // the paper has to outlive the dialog; it is declared outside the loop for that.
        dlg.m_pForm = &paper;
        dlg.m_values = c.given;
        const INT_PTR nResult = RunModal(dlg, [&] {
            c.act(dlg);
            ClickItem(dlg, c.nEnd);
        });
        EXPECT_EQ(nResult, c.nEnd);
        if (c.nEnd == IDOK)
        {
            EXPECT_EQ(Describe(dlg.m_values), Describe(c.answered));
        }
        ASSERT_EQ(messages.size(), c.nMessages);
        if (c.nMessages > 0)
        {
            CString want;
            // The expected text is built from the same string resource with the limits 1 and 16,
            // so the test checks the numbers in the warning without repeating its wording.
            want.Format(LoadProgramString(40399), 1, 16);
            EXPECT_EQ(messages[0], std::string(want.GetString()));
        }
    }
}

TEST_F(DivideLineTest, ThePageWritesThePagesOfTheScope)
{
    struct Case
    {
        const char* name;
        int nScope; // 0: as the sheet opens
        int nEnd;
        const char* stored;
    };
    const Case cases[] = {
        {"this page, the default", 0, IDOK, "1x1 0/0 | 2x3 40/0 repeat | 1x1 0/0 | 1x1 0/0"},
        {"this and the following pages", IDC_SCOPE_FOLLOWING, IDOK,
         "1x1 0/0 | 2x3 40/0 repeat | 2x3 40/0 repeat | 2x3 40/0 repeat"},
        {"all pages", IDC_SCOPE_ALL, IDOK, "2x3 40/0 repeat | 2x3 40/0 repeat | 2x3 40/0 repeat | 2x3 40/0 repeat"},
        {"cancel", IDC_SCOPE_ALL, IDCANCEL, "1x1 0/0 | 1x1 0/0 | 1x1 0/0 | 1x1 0/0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewDocument();
        const INT_PTR nResult = RunPage([&](CPageProperty& sheet, CDivideLinePage& page) {
            if (c.nScope != 0)
                ClickItem(sheet, c.nScope);
            // The counts have to come first: with one section the width box and the repeat check
            // box are disabled. The typed 4 is millimetres and is stored as 40.
            TypeInto(page, IDC_DIVIDE_HORZ, "2");
            TypeInto(page, IDC_DIVIDE_VERT, "3");
            TypeInto(page, IDC_DIVIDE_HORZ_WIDTH, "4");
            ClickRadio(page, IDC_DIVIDE_REPEAT);
            ClickItem(sheet, c.nEnd);
        });
        EXPECT_EQ(nResult, c.nEnd);
        EXPECT_EQ(StoredAll(), c.stored);
        // OK must mark the document as changed and Cancel must not, even though Cancel follows the
        // same edits and the widest scope.
        EXPECT_EQ(m_pDoc->IsModified() != FALSE, c.nEnd == IDOK);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(DivideLineTest, OneByOneTurnsRepeatOffAndOutsideTheDiagramOnlyTheCurrentPageIsWritten)
{
    // A page of the outline mode: whatever the scope, the current page only.
    m_pDoc->GetPage(1)->SetViewMode(PageRecord::ViewDocument);
    {
        // The page is built without a sheet and reads the record in its constructor, which is why
        // a second one is made below after the record has been changed. ApplyCommand takes the
        // scope that the sheet would pass on.
        CDivideLinePage page(m_pDoc.get());
        EXPECT_EQ(Describe(page.GetValues()), "1x1 0/0");
        page.SwapDirections();
        page.ApplyCommand(IDC_SCOPE_ALL);
    }
    EXPECT_EQ(StoredAll(), "1x1 0/0 | 1x1 0/0 | 1x1 0/0 | 1x1 0/0");
    PageModeData& record = m_pDoc->GetPage(1)->GetFormBlock();
    // No dividing line, but a width of 3 mm and repeat on, a state the controls do not offer.
    // Applying it clears the flag and keeps the 30, and the other pages' 0/0 proves that the scope
    // for all pages was not followed.
    record.HorzPartition = MAKELONG(0, 30);
    const DWORD dwOn = 1;
    std::memcpy(record.Reserved, &dwOn, sizeof dwOn);
    {
        CDivideLinePage page(m_pDoc.get());
        EXPECT_EQ(Describe(page.GetValues()), "1x1 30/0 repeat");
        page.ApplyCommand(IDC_SCOPE_ALL);
    }
    EXPECT_EQ(StoredAll(), "1x1 0/0 | 1x1 30/0 | 1x1 0/0 | 1x1 0/0");
}

TEST_F(DivideLineTest, ACountOutOfRangeKeepsThePreviousOneOnThePage)
{
    // A low word of 2 means three sections, so the box starts with \"3\".
    m_pDoc->GetPage(1)->GetFormBlock().HorzPartition = MAKELONG(2, 0);
    const INT_PTR nResult = RunPage([&](CPageProperty& sheet, CDivideLinePage& page) {
        TypeAtEnd(page, IDC_DIVIDE_HORZ, '7');
        EXPECT_EQ(Text(page, IDC_DIVIDE_HORZ), "37");
        EXPECT_EQ(page.GetValues().nHorz, 3);
        // Unlike the dialog, the sheet's page neither warns nor holds the user back: leaving it
        // for the paper page at index 0 works with \"37\" in the box, and OK then stores the last
        // valid count, 3.
        sheet.SetActivePage(0);
        PumpPending();
        EXPECT_EQ(sheet.GetActivePage(), sheet.GetPaperPage());
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(Describe(Stored(*m_pDoc->GetPage(1))), "3x1 0/0");
    EXPECT_TRUE(messages.empty());
}

TEST_F(DivideLineTest, TurningThePaperSwapsTheDirections)
{
    PageModeData& record = m_pDoc->GetPage(1)->GetFormBlock();
    // Four different margins, in the order left, top, right, bottom, so each one can be recognised
    // after the turn: left takes the former top, 200, and bottom the former right, 300.
    record.Form.Margin = {100, 200, 300, 400};
    // Two sections with 2 mm lines across and four with 5 mm lines down. No count or width is the
    // same in both directions, so a swap of just one of them would be noticed.
    record.HorzPartition = MAKELONG(1, 20);
    record.VertPartition = MAKELONG(3, 50);
    std::string before, after;
    const INT_PTR nResult = RunPage([&](CPageProperty& sheet, CDivideLinePage& page) {
        before = Text(page, IDC_DIVIDE_HORZ) + "x" + Text(page, IDC_DIVIDE_VERT) + " " +
                 Text(page, IDC_DIVIDE_HORZ_WIDTH) + "/" + Text(page, IDC_DIVIDE_VERT_WIDTH);
        sheet.SetActivePage(sheet.GetPaperPage());
        PumpPending();
        // The turn is made on the paper page, while the result is read on the division page once
        // it is active again: the paper's direction is shared across the sheet's pages.
        ClickItem(*sheet.GetPaperPage(), IDC_PAPER_LANDSCAPE);
        sheet.SetActivePage(&page);
        PumpPending();
        after = Text(page, IDC_DIVIDE_HORZ) + "x" + Text(page, IDC_DIVIDE_VERT) + " " +
                Text(page, IDC_DIVIDE_HORZ_WIDTH) + "/" + Text(page, IDC_DIVIDE_VERT_WIDTH);
        EXPECT_EQ(page.GetForm().Width, 2970);
        EXPECT_EQ(page.GetForm().Margin.left, 200);
        EXPECT_EQ(page.GetForm().Margin.bottom, 300);
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(before, "2x4 2/5");
    EXPECT_EQ(after, "4x2 5/2");
    // The swap must reach the record as well as the boxes, with counts and widths moving together:
    // 4x2 with 50/20 tenths, from 2x4 with 20/50.
    EXPECT_EQ(Describe(Stored(*m_pDoc->GetPage(1))), "4x2 50/20");
}

TEST_F(DivideLineTest, TheTemplateMenuPreviewsEachTemplateAndPutsBackTheValues)
{
    FormData card = A4Form(50);
    card.Width = 910;
    card.Height = 550;
    // The template takes numbers of lines, not of sections: 1 and 4 come back as 2x5. The widths
    // 30 and 20 are in tenths of a millimetre, and the last 1 turns repeat on.
    ASSERT_TRUE(WritePaperTemplate("Cards", card, 1, 4, 30, 20, 1));
    ASSERT_TRUE(WritePaperTemplate("Plain", A4Form(100), 0, 0, 0, 0, 0));
    // Three sections with 1 mm lines, unlike both templates, so the values put back cannot be
    // mistaken for a preview left in place.
    m_pDoc->GetPage(1)->GetFormBlock().HorzPartition = MAKELONG(2, 10);
    std::vector<std::string> previews;
    std::string restored, chosen;
    LONG nRestoredWidth = 0;
    const INT_PTR nResult = RunPage([&](CPageProperty& sheet, CDivideLinePage& page) {
        CWnd* pButton = sheet.GetDlgItem(IDC_PAGE_TEMPLATE_BUTTON);
        ASSERT_TRUE(PumpUntil([&] { return pButton->IsWindowVisible() != FALSE; }, 1000));
        WhenPopupShown([&](QMenu* pMenu) {
            for (QAction* a : pMenu->actions())
            {
                // Hovering triggers the preview as the pointer would. Values, paper width and box
                // texts are recorded together, since a preview has to change all three while the
                // menu is still open.
                a->hover();
                previews.push_back(Describe(page.GetValues()) + " " + std::to_string(page.GetForm().Width) + " " +
                                   Text(page, IDC_DIVIDE_HORZ) + "x" + Text(page, IDC_DIVIDE_VERT));
            }
            pMenu->close();
        });
        ClickItem(sheet, IDC_PAGE_TEMPLATE_BUTTON);
        PumpPending();
        // Taken after the menu closed without a choice. The paper width is read too, because a
        // template's preview replaces the paper along with the division.
        restored = Describe(page.GetValues()) + " " + Text(page, IDC_DIVIDE_HORZ) + "x" + Text(page, IDC_DIVIDE_VERT);
        nRestoredWidth = page.GetForm().Width;
        // Picks the first entry, Cards, and has to be arranged before the click that opens the
        // blocking menu. The choice is then kept until OK writes it.
        ChooseWhenShown(1);
        ClickItem(sheet, IDC_PAGE_TEMPLATE_BUTTON);
        PumpPending();
        chosen = Describe(page.GetValues());
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(previews, (std::vector<std::string>{"2x5 30/20 repeat 910 2x5", "1x1 0/0 2100 1x1"}));
    EXPECT_EQ(restored, "3x1 10/0 3x1");
    EXPECT_EQ(nRestoredWidth, 2100);
    EXPECT_EQ(chosen, "2x5 30/20 repeat");
    EXPECT_EQ(Describe(Stored(*m_pDoc->GetPage(1))), "2x5 30/20 repeat");
    // The paper page took the template's paper too.
    EXPECT_EQ(m_pDoc->GetPage(1)->GetFormBlock().Form.Width, 910);
}

TEST_F(DivideLineTest, ADivisionSurvivesSavingAndReopening)
{
    const INT_PTR nResult = RunPage([&](CPageProperty& sheet, CDivideLinePage& page) {
        // The scope is chosen first and the values are typed afterwards; OK then writes them to
        // all four pages. The down width of 3.5 mm becomes 35 tenths, while the across width is
        // left at 0.
        ClickItem(sheet, IDC_SCOPE_ALL);
        TypeInto(page, IDC_DIVIDE_HORZ, "2");
        TypeInto(page, IDC_DIVIDE_VERT, "5");
        TypeInto(page, IDC_DIVIDE_VERT_WIDTH, "3.5");
        ClickRadio(page, IDC_DIVIDE_REPEAT);
        ClickItem(sheet, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    const std::string path = (scratch.Root() / "divided.tvx").string();
    ASSERT_TRUE(m_pDoc->OnSaveDocument(path.c_str()));
    COlvoDoc reopened;
    // The document is on the stack, so it must not delete itself on closing.
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    ASSERT_EQ(reopened.GetPageCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Describe(Stored(*reopened.GetPage(i))), "2x5 0/35 repeat");
}

TEST_F(DivideLineTest, ThePreviewOfTwoByThreeRepeatingMatchesItsPicture)
{
    CDivideLineDialog dlg;
    const FormData paper = A4Form(100);
    dlg.m_pForm = &paper;
    dlg.m_values = {2, 3, 60, 40, true};
    QImage picture;
    RunModal(dlg, [&] {
        // The preview is drawn while the dialog is open because it borrows the dialog's font,
        // which belongs to a live window. The raster starts in the dialog's face colour, as the
        // surroundings would be on screen.
        RasterFixture raster(168, 216, GetSysColor(COLOR_3DFACE));
        DrawDivideLinePreview(&raster.dc, CRect(0, 0, 168, 216), paper, dlg.m_values, dlg.GetFont());
        picture = raster.Pixels();
        SaveDialogScreenshot(dlg, TIVANE_BINARY_DIR "/divide-line-dialog.png");
        ClickItem(dlg, IDCANCEL);
    });
    // A null picture means the drawing step was not reached; stopping here keeps the pixel checks
    // from reading an image without pixels.
    ASSERT_FALSE(picture.isNull());
    picture.save(TIVANE_BINARY_DIR "/divide-line-preview.png");
    // The top-left section stays white; the others are dimmed.
    EXPECT_EQ(PixelAt(picture, 30, 40), RGB(255, 255, 255));
    // The two fixed points check the dimming apart from the golden picture, so a failure here
    // tells that the sections' shading changed and not just a line or a label.
    EXPECT_EQ(PixelAt(picture, 130, 180), RGB(0xF0, 0xF0, 0xF0));
    EXPECT_TRUE(MatchesGoldenPicture(
        picture, std::filesystem::path(TIVANE_SOURCE_DIR) / "tests/fixtures/golden/divide-line-preview.png",
        "divide-line-preview"));
}

TEST_F(DivideLineTest, ThePaperTemplatesButtonEditsTheTemplatesDivision)
{
    FormData form = A4Form(100);
    CPaperTemplateDialog::Partitions partitions;
    // Here too the fields count lines: 1 is two sections, and the untouched down count shows as
    // one. The width of 20 tenths shows as \"2\", which gives \"2x1 2\".
    partitions.nHorz = 1;
    partitions.nHorzWidth = 20;
    CPaperTemplateDialog editor(&form, &partitions);
    editor.m_strName = "Labels";
    std::string shown;
    const INT_PTR nResult = RunModal(editor, [&] {
        // Arranged before the button is clicked, since the division dialog is modal inside the
        // editor and the click does not return until it closes. The callback must therefore end it
        // with OK.
        WhenDialogShown(&editor, [&](CDialog& dlg) {
            shown =
                Text(dlg, IDC_DIVIDE_HORZ) + "x" + Text(dlg, IDC_DIVIDE_VERT) + " " + Text(dlg, IDC_DIVIDE_HORZ_WIDTH);
            TypeInto(dlg, IDC_DIVIDE_VERT, "6");
            TypeInto(dlg, IDC_DIVIDE_VERT_WIDTH, "1.5");
            ClickRadio(dlg, IDC_DIVIDE_REPEAT);
            ClickItem(dlg, IDOK);
        });
        ClickItem(editor, IDC_PAGE_TEMPLATE_BUTTON);
        PumpPending();
        // The inner OK ends the division dialog alone; the editor is still open and needs its own.
        // The partitions are checked after both have closed.
        ClickItem(editor, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(shown, "2x1 2");
    EXPECT_EQ(partitions.nHorz, 1);
    // Six typed sections are stored as five lines and 1.5 mm as 15 tenths. The across values were
    // shown but not edited and must come back unchanged.
    EXPECT_EQ(partitions.nVert, 5);
    EXPECT_EQ(partitions.nHorzWidth, 20);
    EXPECT_EQ(partitions.nVertWidth, 15);
    EXPECT_EQ(partitions.nRepeat, 1);
}

TEST_F(DivideLineTest, Screenshot)
{
    // Three sections with 5 mm lines across and two with 2 mm lines down, so the saved picture
    // shows lines in both directions and of different widths. Cancel then leaves the document as
    // it was.
    m_pDoc->GetPage(1)->GetFormBlock().HorzPartition = MAKELONG(2, 50);
    m_pDoc->GetPage(1)->GetFormBlock().VertPartition = MAKELONG(1, 20);
    bool bSaved = false;
    RunPage([&](CPageProperty& sheet, CDivideLinePage&) {
        bSaved = SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/divide-line-page.png");
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace divide_line_test
