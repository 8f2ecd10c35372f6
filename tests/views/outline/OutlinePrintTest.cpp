// The outline printed: jobs on a test printer written to PDF files through
// the view's print overrides and the print loop, read back with poppler's
// pdfinfo and pdftotext (pages, orientation, the sheet numbers in the
// header), the dialog's range, and a damaged form.
#include "framework/win/AppPrinter.h"
#include "framework/win/CommonDialog.h"
#include "framework/win/PrintDialog.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrinterCaps.h"
#include "model/settings/PageForm.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PlainTestPrinter.h"
#include "tests/views/outline/OutlineWriterHarness.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

// This file's own names, apart from those of the files built with it.
namespace outline_print_test
{

namespace
{
// Prints outlines to PDF files and checks what reaches the paper. The fixture installs a test
// printer and a header painter that writes the sheet number and total, then builds an outline of a
// wanted number of sheets. Jobs go either straight through OnPreparePrinting and DoPrintJob or
// through the print command and its dialog, and the finished file is read back into this record
// and as text by page. The painter is static state of the view class, so each test must take it
// away again.
struct PdfInfo
{
    int pages = -1;
    double width = 0;
    double height = 0;
    std::string title;
};

PdfInfo ReadPdfInfo(const std::string& path)
{
    PdfInfo info;
    std::string out;
    // When the command fails the record keeps its defaults, with -1 pages.
    if (!RunCommand("/usr/bin/pdfinfo '" + path + "' 2>&1", out))
        return info;
    if (size_t at = out.find("Pages:"); at != std::string::npos)
        info.pages = std::atoi(out.c_str() + at + 6);
    if (size_t at = out.find("Title:"); at != std::string::npos)
    {
        // Skips the padding and takes the rest of the line: "Title:   plan.tvx" gives the 8
        // characters "plan.tvx". With nothing but blanks after the label the search stops at the
        // line end and the title is empty.
        const size_t from = out.find_first_not_of(' ', at + 6);
        info.title = out.substr(from, out.find('\n', from) - from);
    }
    // Reads past the 10 characters of the label; a line "Page size: 595 x 842 pts" gives width 595
    // and height 842.
    if (size_t at = out.find("Page size:"); at != std::string::npos)
        std::sscanf(out.c_str() + at + 10, " %lf x %lf", &info.width, &info.height);
    return info;
}

std::string PdfText(const std::string& path, int nPage)
{
    std::string out;
    RunCommand("/usr/bin/pdftotext -layout -f " + std::to_string(nPage) + " -l " + std::to_string(nPage) + " '" + path +
                   "' - 2>&1",
               out);
    return out;
}

class OutlineViewPrinting : public OutlineWriterHarness
{
protected:
    void SetUp() override
    {
        OutlineWriterHarness::SetUp();
        UsePlainA4TestPrinter();
        // The header prints as "<text> page/total" so that the sheet
        // numbers can be read back.
        COlvoView::SetPrintHeaderPainter([](CDC* pDC, COlvoDoc*, const HeaderFooterData& item, int, int nPage,
                                            int nTotal, int, int, int x, int y, int, bool) {
            // The length is bounded by the array, so a text that fills it without a closing zero
            // is still read within its limits.
            const size_t n = strnlen(item.Text, sizeof item.Text);
            // Header items without text draw nothing, not even the numbers.
            if (n == 0)
                return;
            char line[200];
            // With the text "SHEET", page 2 of 3 gives "SHEET 2/3", the form the tests search for.
            std::snprintf(line, sizeof line, "%.*s %d/%d", static_cast<int>(n), item.Text, nPage, nTotal);
            pDC->TextOut(x, y, line, static_cast<int>(std::strlen(line)));
        });
    }
    void TearDown() override
    {
        // The painter, the printer setting and the printer list are undone before the base class
        // takes the document and windows down.
        COlvoView::SetPrintHeaderPainter(nullptr);
        AfxFreeAppPrinterSetting();
        AfxSetTestPrinters(std::nullopt);
        OutlineWriterHarness::TearDown();
    }

    // Paragraphs in a large size until the outline takes the sheets; those
    // of the last sheet are collapsed, each hiding a child.
    CDocumentView& Sheets(int nSheets)
    {
        // SetForm clears the page information, this text included, so a test that changes the form
        // must do so before calling Sheets.
        std::strcpy(Page().GetFormBlock().Form.PageInfo.Header.Text, "SHEET");
        OutlineStyle large;
        large.size = 360;
        CDocumentView& view = OpenOutline();
        // For three sheets, cards are added until the count reaches 3; from then on each card that
        // still fits gets a collapsed child. The first card that would make it 4 is hidden and
        // ends the loop, which leaves the last sheet filled. For one sheet this starts with the
        // first card.
        for (int i = 1; i < 200; ++i)
        {
            char text[32];
            std::snprintf(text, sizeof text, "Heading %d", i);
            COlvoObject* p = Card(text, large);
            view.Layout();
            const int nCount = view.CountSheets();
            if (nCount > nSheets)
            {
                // The card that spilled over stays in the model but leaves the document, which
                // brings the count back to the wanted one.
                p->SetHideOnDoc(1);
                break;
            }
            if (nCount == nSheets)
            {
                Card("child", large, p);
                // Collapsed before the next layout, so the child takes no room when the sheets are
                // counted again.
                p->SetExpanded(false, false);
            }
        }
        // Needed after the loop because the last card was hidden after the count was taken.
        view.Layout();
        EXPECT_EQ(view.CountSheets(), nSheets);
        return view;
    }

    // The caller owns the print information and can read what the preparation put in it, such as
    // the last page, after the job.
    std::string Print(CDocumentView& view, const std::string& name, CPrintInfo& info)
    {
        const std::string path = OutlineOutPath(name);
        QFile::remove(QString::fromStdString(path));
        // As in MFC, a direct job is prepared without showing the print dialog.
        info.m_bDirect = TRUE;
        info.m_strOutputFile = path.c_str();
        // Preparation comes first, since the job runs on the same information.
        EXPECT_TRUE(view.OnPreparePrinting(&info));
        EXPECT_TRUE(view.DoPrintJob(info, "outline", TRUE));
        return path;
    }
};
} // namespace

TEST_F(OutlineViewPrinting, ThreeSheetsPrintThreeNumberedPages)
{
    CDocumentView& view = Sheets(3);
    CPrintInfo info;
    const std::string path = Print(view, "outline-print-3.pdf", info);
    EXPECT_EQ(info.GetMaxPage(), 3u);
    const PdfInfo pdf = ReadPdfInfo(path);
    EXPECT_EQ(pdf.pages, 3);
    // The harness's form is 2100 by 2970, so an upright page must come out narrower than it is
    // high.
    EXPECT_LT(pdf.width, pdf.height);
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(PdfText(path, i).find("SHEET " + std::to_string(i) + "/3"), std::string::npos) << i;
    EXPECT_NE(PdfText(path, 1).find("Heading 1"), std::string::npos);
    // The last sheet's collapsed paragraphs print, their children do not.
    EXPECT_NE(PdfText(path, 3).find("Heading"), std::string::npos);
    EXPECT_EQ(PdfText(path, 3).find("child"), std::string::npos);
}

// File > Print in the outline view as a user gives it: the print dialog
// comes up with the sheets in its page boxes and OK prints them all, under
// the document's title without the modified mark.
TEST_F(OutlineViewPrinting, PrintCommandWithTheDialogsDefaultsPrintsEverySheet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("job.pdf")).toStdString();
    CTestPrinter printer;
    printer.name = "Plain";
    // The paper is given in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm.
    printer.papers = {{DMPAPER_A4, "A4", 2100, 2970}};
    printer.outputFile = path.c_str();
    // Replaces the printer from SetUp by one that carries its own output file, as the command
    // leaves no place to pass a path.
    AfxSetTestPrinters(std::vector<CTestPrinter>{printer}, "Plain");
    CDocumentView& view = Sheets(3);
    m_doc->SetTitle("plan.tvx");
    m_doc->SetModified(TRUE);
    // Shows that the mark is there before printing, so the plain title in the PDF proves it was
    // removed.
    ASSERT_EQ(std::string(m_doc->GetTitle()), "plan.tvx *");

    CMessageCapture messages;
    std::string from, to;
    bool bShown = false;
    // Set up before the command is sent, because the modal dialog holds up SendMessage until it is
    // closed.
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        QDialog* pDialog = static_cast<CCommonDialog&>(dlg).GetQtDialog();
        auto* pFrom = pDialog != nullptr ? pDialog->findChild<QLineEdit*>(QStringLiteral("fromPage")) : nullptr;
        auto* pTo = pDialog != nullptr ? pDialog->findChild<QLineEdit*>(QStringLiteral("toPage")) : nullptr;
        auto* pButtons = pDialog != nullptr ? pDialog->findChild<QDialogButtonBox*>() : nullptr;
        bShown = pFrom != nullptr && pTo != nullptr && pButtons != nullptr;
        if (!bShown)
            return;
        // The page boxes are read before the click that closes the dialog.
        from = pFrom->text().toStdString();
        to = pTo->text().toStdString();
        for (QAbstractButton* pButton : pButtons->buttons())
            if (pButtons->buttonRole(pButton) == QDialogButtonBox::AcceptRole)
                QTest::mouseClick(pButton, Qt::LeftButton);
    });
    view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    PumpPending();
    ASSERT_TRUE(bShown);
    EXPECT_EQ(from, "1");
    EXPECT_EQ(to, "3");
    EXPECT_TRUE(messages.empty());
    const PdfInfo pdf = ReadPdfInfo(path);
    EXPECT_EQ(pdf.pages, 3);
    EXPECT_EQ(pdf.title, "plan.tvx");
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(PdfText(path, i).find("SHEET " + std::to_string(i) + "/3"), std::string::npos) << i;
}

TEST_F(OutlineViewPrinting, LandscapeFormTurnsThePortraitPrinter)
{
    // The form is wider than high while the printer stands upright; the page in the PDF must
    // follow the form.
    SetForm(2970, 2100, false, RECT{200, 200, 200, 200});
    SetPrinterOrientation(DMORIENT_PORTRAIT);
    CDocumentView& view = Sheets(1);
    CPrintInfo info;
    const std::string path = Print(view, "outline-print-landscape.pdf", info);
    const PdfInfo pdf = ReadPdfInfo(path);
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_GT(pdf.width, pdf.height);
    EXPECT_NE(PdfText(path, 1).find("SHEET 1/1"), std::string::npos);
}

TEST_F(OutlineViewPrinting, DamagedFormPrintsNothingWithAMessage)
{
    Card("Alpha");
    CDocumentView& view = OpenOutline();
    // The form is damaged after the view has opened, so the opening layout still works with a
    // valid one.
    SetForm(0, 2970, true, RECT{0, 0, 0, 0});
    CMessageCapture messages;
    CPrintInfo info;
    // The drawing area is filled in by hand because PrintOutline is called directly, without the
    // print loop.
    info.m_rectDraw = CRect(0, 0, 2400, 3400);
    CDC dc;
    view.PrintOutline(&dc, &info, false);
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace outline_print_test
