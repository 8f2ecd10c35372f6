// The print job's loop over printers the tests describe: a small view
// records the pages it is asked for and writes "Page n" on each; the PDF
// the job writes is read back with poppler's pdfinfo, pdftotext and
// pdftoppm.
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/PrintJob.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/CommandIds.h"
#include "framework/win/FrameworkStrings.h"
#include "framework/win/PrintDialog.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrintStatus.h"
#include "framework/win/PrinterCaps.h"
#include "framework/win/View.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace print_loop_test
{

namespace
{

// Runs print jobs into PDF files and compares what the view was asked for with what outside tools
// find in the file. Print fills a CPrintInfo with an output path, lets CPageRecorderView prepare
// it and hands it to DoPrintJob, which calls back into the view page by page. The view's m_adjust,
// m_prepare and m_page let a test step in after preparation, before a page and while it is drawn.
// The described printers and the chosen one are shared state: SetUp describes them before
// choosing, and TearDown resets both. The last two tests query the printer functions without a
// job.
std::string Tool(const std::string& command)
{
    std::string out;
    // A fatal assertion can't be used in a function that returns a value, so a failed tool is
    // reported and the caller goes on with whatever text came out.
    EXPECT_TRUE(RunCommand(command + " 2>/dev/null", out)) << command;
    return out;
}

// The "Page n" texts of a PDF in page order.
std::vector<int> PrintedPages(const std::filesystem::path& pdf)
{
    const std::string text = Tool("/usr/bin/pdftotext -layout " + Quoted(pdf.string()) + " -");
    std::vector<int> pages;
    size_t at = 0;
    while ((at = text.find("Page ", at)) != std::string::npos)
    {
        // Steps over the five characters of "Page ", so atoi starts at the number and the next
        // search can't find the same match.
        at += 5;
        pages.push_back(std::atoi(text.c_str() + at));
    }
    return pages;
}

// "595 x 842" and the like for each page.
std::vector<std::string> PageSizes(const std::filesystem::path& pdf, int nPages)
{
    // With a page range pdfinfo prints a size line for each page instead of a single one for the
    // document.
    const std::string info = Tool("/usr/bin/pdfinfo -f 1 -l " + std::to_string(nPages) + " " + Quoted(pdf.string()));
    std::vector<std::string> sizes;
    // "Page    2 size: 595.276 x 841.89 pts (A4)", in whole points.
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line))
    {
        // Lines such as a page's rotation also start with "Page ", so both tests are needed. The
        // offset 7 used below is the length of " size: ".
        const size_t at = line.find(" size: ");
        if (line.rfind("Page ", 0) != 0 || at == std::string::npos)
            continue;
        double w = 0, h = 0;
        // A line that doesn't parse adds nothing, so the list comes out short and the caller's
        // comparison fails.
        if (std::sscanf(line.c_str() + at + 7, "%lf x %lf", &w, &h) == 2)
            sizes.push_back(std::to_string(std::lround(w)) + " x " + std::to_string(std::lround(h)));
    }
    return sizes;
}

// Lengths are in tenths of a millimetre: 2100 x 2970 is A4, and a margin of 50 is 5 mm. With
// bCopies false the job's loop has to repeat pages itself.
CTestPrinter Printer(const char* name, bool bCopies, int dpi = 300)
{
    CTestPrinter p;
    p.name = name;
    p.papers = {{DMPAPER_A4, "A4", 2100, 2970}, {DMPAPER_A3, "A3", 2970, 4200}};
    p.bins = {{DMBIN_UPPER, "Upper"}, {DMBIN_MANUAL, "Manual"}};
    p.leastMargins = CRect(50, 42, 50, 42);
    p.dpi = dpi;
    p.copiesItself = bCopies;
    return p;
}

// Records the job's callbacks in order. m_printed gets the page number before anything is drawn,
// so a page during which the job is cancelled still counts.
class CPageRecorderView : public CView
{
public:
    UINT m_nPages = 3;
    std::vector<UINT> m_printed;
    std::vector<std::string> m_calls;
    std::function<void(CPrintInfo*)> m_adjust;
    std::function<void(CDC*, CPrintInfo*)> m_prepare;
    std::function<void(CDC*, CPrintInfo*)> m_page;

    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        m_calls.push_back("prepare");
        // The page limit is set before DoPreparePrinting, which works from the finished
        // CPrintInfo; m_bDirect makes it go without showing the print dialog.
        pInfo->SetMaxPage(m_nPages);
        pInfo->m_bDirect = TRUE;
        const BOOL bOK = DoPreparePrinting(pInfo);
        // Runs after a successful preparation, when the print dialog data that the tests change is
        // in place.
        if (bOK && m_adjust)
            m_adjust(pInfo);
        return bOK;
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { m_calls.push_back("begin"); }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        // pInfo is null when the view prepares a context for the screen rather than for a job.
        if (m_prepare && pInfo != nullptr)
            m_prepare(pDC, pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        m_printed.push_back(pInfo->m_nCurPage);
        CString text;
        text.Format("Page %u", pInfo->m_nCurPage);
        pDC->TextOut(200, 200, text);
        if (m_page)
            m_page(pDC, pInfo);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { m_calls.push_back("end"); }
};

class PrintLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // A missing tool stops the test here with a clear cause, instead of showing up later as an
        // empty page list.
        ASSERT_TRUE(ToolWorks("/usr/bin/pdfinfo -v", "poppler-utils"));
        AfxSetTestPrinters(std::vector<CTestPrinter>{Printer("Plain", false), Printer("Copier", true)}, "Plain");
        UsePrinter("Plain");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the setting goes before the printers it names.
        AfxFreeAppPrinterSetting();
        AfxSetTestPrinters(std::nullopt);
    }
    static void UsePrinter(const char* name)
    {
        AfxSetAppPrinterSetting(AfxMakeDevNames("CUPS", name, name, FALSE), AfxMakeDevMode(name));
    }
    std::filesystem::path Out(const char* name) const { return m_scratch.Root() / name; }

    // Prepares and runs the job as the copies-making print command does.
    BOOL Print(CPageRecorderView& view, const std::filesystem::path& pdf)
    {
        CPrintInfo info;
        info.m_strOutputFile = pdf.string().c_str();
        // A refused preparation ends here, before any begin or end call.
        if (!view.OnPreparePrinting(&info))
            return FALSE;
        return view.DoPrintJob(info, "Job", TRUE);
    }

    CScratchFolder m_scratch;
};

// The view is asked for three pages. "Plain" can't copy, so two copies become six pages, ordered
// by collation; "Copier" is left to multiply them, so the view and the PDF see 1, 2, 3 once.
TEST_F(PrintLoop, CopiesAndCollationGiveThePageOrder)
{
    struct Case
    {
        const char* what;
        const char* printer;
        short copies;
        bool collate;
        std::vector<int> order;
    } cases[] = {
        {"one copy", "Plain", 1, false, {1, 2, 3}},
        {"two copies, not collated", "Plain", 2, false, {1, 1, 2, 2, 3, 3}},
        {"two copies, collated", "Plain", 2, true, {1, 2, 3, 1, 2, 3}},
        {"a printer that copies", "Copier", 2, true, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UsePrinter(c.printer);
        CPageRecorderView view;
        view.m_adjust = [&](CPrintInfo* pInfo) {
            DEVMODE* pdm = pInfo->m_pPD->GetDevMode();
            // Inside a lambda a failed ASSERT leaves the lambda, not the test.
            ASSERT_NE(pdm, nullptr);
            pdm->dmCopies = c.copies;
            pdm->dmCollate = c.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
            // Pairs with the lock that GetDevMode took on the handle.
            GlobalUnlock(pInfo->m_pPD->m_pd.hDevMode);
        };
        // Gives each case a file of its own, such as Plain2c.pdf for two collated copies, so no
        // case reads another's pages.
        const auto pdf =
            Out((std::string(c.printer) + std::to_string(c.copies) + (c.collate ? "c" : "") + ".pdf").c_str());
        ASSERT_TRUE(Print(view, pdf));
        EXPECT_EQ(std::vector<int>(view.m_printed.begin(), view.m_printed.end()), c.order);
        EXPECT_EQ(PrintedPages(pdf), c.order);
        const std::vector<std::string> sizes = PageSizes(pdf, static_cast<int>(c.order.size()));
        EXPECT_EQ(sizes, std::vector<std::string>(c.order.size(), "595 x 842"));
        // Begin and end come once per job, however many copies the loop makes.
        EXPECT_EQ(view.m_calls, (std::vector<std::string>{"prepare", "begin", "end"}));
    }
}

TEST_F(PrintLoop, RangeAndAViewEndingTheJobEarly)
{
    CPageRecorderView view;
    view.m_nPages = 5;
    view.m_adjust = [](CPrintInfo* pInfo) {
        // nFromPage and nToPage count only with this flag. With five pages, 2 to 9 becomes 2 to 5.
        pInfo->m_pPD->m_pd.Flags |= PD_PAGENUMS;
        pInfo->m_pPD->m_pd.nFromPage = 2;
        pInfo->m_pPD->m_pd.nToPage = 9; // past the document: its last page
    };
    ASSERT_TRUE(Print(view, Out("range.pdf")));
    EXPECT_EQ(PrintedPages(Out("range.pdf")), (std::vector<int>{2, 3, 4, 5}));

    // m_bContinuePrinting cleared before a page ends the job there, done.
    CPageRecorderView early;
    // Page 3 is prepared but not printed. The job still counts as a success and keeps its file,
    // unlike a cancelled one.
    early.m_prepare = [](CDC*, CPrintInfo* pInfo) {
        if (pInfo->m_nCurPage == 3)
            pInfo->m_bContinuePrinting = FALSE;
    };
    ASSERT_TRUE(Print(early, Out("early.pdf")));
    EXPECT_EQ(PrintedPages(Out("early.pdf")), (std::vector<int>{1, 2}));
}

TEST_F(PrintLoop, CancelInTheStatusWindowAbortsAndLeavesNoFile)
{
    CPageRecorderView view;
    std::string docName;
    // OnPrint runs while the status window is up, so Cancel can be clicked from here in the middle
    // of page 2.
    view.m_page = [&](CDC*, CPrintInfo* pInfo) {
        CPrintStatus* pStatus = CPrintStatus::Current();
        ASSERT_NE(pStatus, nullptr);
        ASSERT_TRUE(pStatus->GetDialog()->isVisible());
        if (pInfo->m_nCurPage == 2)
        {
            auto* pCancel = pStatus->GetDialog()->findChild<QPushButton*>(QStringLiteral("cancel"));
            ASSERT_NE(pCancel, nullptr);
            QTest::mouseClick(pCancel, Qt::LeftButton);
            const QString path = QStringLiteral(TIVANE_BINARY_DIR "/framework-win-print-status.png");
            pStatus->GetDialog()->grab().save(path);
        }
    };
    EXPECT_FALSE(Print(view, Out("cancelled.pdf")));
    // Page 2 was already being drawn when Cancel was clicked; page 3 is no longer asked for.
    EXPECT_EQ(view.m_printed, (std::vector<UINT>{1, 2}));
    // The view gets its end call after an abort too, so what it set up in OnBeginPrinting can be
    // released there.
    EXPECT_EQ(view.m_calls.back(), "end");
    EXPECT_FALSE(std::filesystem::exists(Out("cancelled.pdf")));
    EXPECT_EQ(CPrintStatus::Current(), nullptr);
    // The next job starts without the old abort.
    CPageRecorderView again;
    EXPECT_TRUE(Print(again, Out("again.pdf")));
    EXPECT_EQ(again.m_printed.size(), 3u);
}

TEST_F(PrintLoop, AJobThatCannotStartSaysSoAndPrintsNothing)
{
    CMessageCapture messages;
    CPageRecorderView view;
    // The folder doesn't exist, so the output file can't be created.
    EXPECT_FALSE(Print(view, Out("no-such-folder/job.pdf")));
    EXPECT_TRUE(view.m_printed.empty());
    ASSERT_EQ(messages.size(), 1u);
    CString expected;
    ASSERT_TRUE(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_START_PRINT, expected));
    // The captured text is compared as code page 932 bytes first, then decoded to check the
    // wording.
    EXPECT_EQ(messages[0], std::string(expected.GetString()));
    EXPECT_EQ(Cp932ToQString(expected), QString::fromUtf8("印刷ジョブを開始できませんでした。"));
    // End follows begin even though no page was printed.
    EXPECT_EQ(view.m_calls, (std::vector<std::string>{"prepare", "begin", "end"}));
}

TEST_F(PrintLoop, PagesTurnWithResetDCAndKnowTheirPrintingOffset)
{
    CPageRecorderView view;
    std::vector<POINT> offsets;
    std::vector<int> widths;
    // OnPrepareDC comes before the page starts, which is when its orientation can still change.
    // dmFields names the orientation alone, so the zeroed members of dm are not taken as settings.
    view.m_prepare = [&](CDC* pDC, CPrintInfo* pInfo) {
        DEVMODE dm{};
        dm.dmSize = sizeof dm;
        dm.dmFields = DM_ORIENTATION;
        dm.dmOrientation = pInfo->m_nCurPage == 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        EXPECT_TRUE(AfxResetPrinterDC(pDC, &dm));
    };
    view.m_page = [&](CDC* pDC, CPrintInfo*) {
        const int nAsk = GETPRINTINGOFFSET;
        // QUERYESCSUPPORT takes the number of the escape in question through its input pointer.
        EXPECT_EQ(pDC->Escape(QUERYESCSUPPORT, sizeof nAsk, reinterpret_cast<LPCSTR>(&nAsk), nullptr), 1);
        POINT offset{};
        EXPECT_EQ(pDC->Escape(GETPRINTINGOFFSET, 0, nullptr, &offset), 1);
        offsets.push_back(offset);
        widths.push_back(pDC->GetDeviceCaps(PHYSICALWIDTH));
    };
    ASSERT_TRUE(Print(view, Out("turned.pdf")));
    EXPECT_EQ(PageSizes(Out("turned.pdf"), 3), (std::vector<std::string>{"595 x 842", "842 x 595", "595 x 842"}));
    ASSERT_EQ(offsets.size(), 3u);
    // 5 mm and 4.2 mm at 300 dpi.
    EXPECT_NEAR(offsets[0].x, 59, 1);
    EXPECT_NEAR(offsets[0].y, 50, 1);
    // 2100 tenths of a millimetre at 300 dpi are 2100 * 300 / 254 = 2480 dots; turned, the width
    // is the long side, 2970 * 300 / 254 = 3508.
    EXPECT_NEAR(widths[0], 2480, 1);
    EXPECT_NEAR(widths[1], 3508, 1);
    // A context outside a job is not reset.
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    DEVMODE dm{};
    EXPECT_FALSE(AfxResetPrinterDC(&screen, &dm));
    // dm is just a place for output here; the result 0 says that a screen context has no such
    // escape.
    EXPECT_EQ(screen.Escape(GETPRINTINGOFFSET, 0, nullptr, &dm), 0);
}

// A pattern brush's tile pixel is a screen pixel on the page: at 96 dpi
// an 8-pixel tile of 4 black and 4 white columns repeats every 8 pixels.
TEST_F(PrintLoop, PatternBrushesTileInScreenPixelsOnPages)
{
    ASSERT_TRUE(ToolWorks("/usr/bin/pdftoppm -v", "poppler-utils"));
    CPageRecorderView view;
    view.m_nPages = 1;
    view.m_page = [](CDC* pDC, CPrintInfo*) {
        // CreateBitmap wants rows padded to 16 bits, so an 8-pixel row takes a whole WORD. Both
        // bytes are the same, which makes byte order irrelevant.
        WORD rows[8];
        for (WORD& r : rows)
            r = 0x0F0F; // 4 black (0) then 4 white (1), word-aligned rows
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateBitmap(8, 8, 1, 1, rows));
        CBrush brush;
        ASSERT_TRUE(brush.CreatePatternBrush(&bitmap));
        // A monochrome pattern paints its 0 bits in the text colour and its 1 bits in the
        // background colour.
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkColor(RGB(255, 255, 255));
        // 1200 dots at 300 dpi are 384 pixels at 96 dpi, so the columns sampled below, up to 299,
        // stay inside the band.
        pDC->FillRect(CRect(0, 300, 1200, 600), &brush);
    };
    ASSERT_TRUE(Print(view, Out("pattern.pdf")));
    const auto png = Out("pattern");
    // At 96 dpi one tile pixel should be one image pixel. With -singlefile the name is
    // pattern.png, without a page number.
    Tool("/usr/bin/pdftoppm -r 96 -png -singlefile " + Quoted(Out("pattern.pdf").string()) + " " +
         Quoted(png.string()));
    QImage image(QString::fromStdString(png.string() + ".png"));
    ASSERT_FALSE(image.isNull());
    // A row across the band: 300 dots at 300 dpi are 96 pixels below the
    // printable area's top (4.2 mm, 16 pixels).
    const int y = 16 + 96 + 20;
    int nChanges = 0;
    int nFirst = -1, nLast = -1;
    for (int x = 30; x < 300; ++x)
    {
        // Starting at x = 30 keeps x - 1 inside the band, whose left edge is the 5 mm margin,
        // about 19 pixels.
        const bool a = qGray(image.pixel(x - 1, y)) < 128, b = qGray(image.pixel(x, y)) < 128;
        if (a != b)
        {
            ++nChanges;
            nLast = x;
            if (nFirst < 0)
                nFirst = x;
        }
    }
    // 270 pixels of 4-pixel runs change colour about 67 times; tiles in
    // printer dots would change about 3 times as often.
    EXPECT_NEAR(nChanges, 270 / 4, 4);
    // n changes enclose n - 1 runs, so this is the mean run length: 67 changes spread over 264
    // pixels give 264 / 66 = 4.
    EXPECT_NEAR(static_cast<double>(nLast - nFirst) / (nChanges - 1), 4.0, 0.2);
    image.save(QStringLiteral(TIVANE_BINARY_DIR "/framework-win-pattern-page.png"));
}

TEST_F(PrintLoop, DescribedPrintersListEveryPaperAndBin)
{
    CTestPrinter many = Printer("Many", false);
    many.papers.clear();
    // The code, name and size are all derived from i, so the last entry shows whether the list was
    // cut or shifted: i = 149 gives 449, "P149" and 1149 x 2149.
    for (short i = 0; i < 150; ++i)
        many.papers.push_back(
            {static_cast<short>(300 + i), CString("P") + CString(std::to_string(i).c_str()), 1000 + i, 2000 + i});
    CTestPrinter none = Printer("NoBins", false);
    none.bins.clear();
    AfxSetTestPrinters(std::vector<CTestPrinter>{many, none});

    // Without an output buffer the call just returns the count, from which a caller sizes its
    // arrays.
    EXPECT_EQ(DeviceCapabilities("Many", "Many", DC_PAPERS, nullptr, nullptr), 150);
    std::vector<WORD> codes(150);
    std::vector<POINT> sizes(150);
    // Names lie in slots of fixed width, so name i starts at i * kPaperNameLength whatever its
    // length.
    std::vector<char> names(150 * kPaperNameLength);
    ASSERT_EQ(DeviceCapabilities("Many", nullptr, DC_PAPERS, reinterpret_cast<LPSTR>(codes.data()), nullptr), 150);
    ASSERT_EQ(DeviceCapabilities("Many", nullptr, DC_PAPERSIZE, reinterpret_cast<LPSTR>(sizes.data()), nullptr), 150);
    ASSERT_EQ(DeviceCapabilities("Many", nullptr, DC_PAPERNAMES, names.data(), nullptr), 150);
    EXPECT_EQ(codes[149], 449);
    EXPECT_EQ(sizes[149].x, 1149);
    EXPECT_EQ(sizes[149].y, 2149);
    EXPECT_STREQ(&names[149 * kPaperNameLength], "P149");
    // 0 means a known printer with no bins; -1, further down, means an unknown printer or
    // capability.
    EXPECT_EQ(DeviceCapabilities("NoBins", nullptr, DC_BINS, nullptr, nullptr), 0);
    EXPECT_EQ(DeviceCapabilities("Many", nullptr, DC_BINS, nullptr, nullptr), 2);
    std::vector<char> bins(2 * kBinNameLength);
    ASSERT_EQ(DeviceCapabilities("Many", nullptr, DC_BINNAMES, bins.data(), nullptr), 2);
    EXPECT_STREQ(&bins[kBinNameLength], "Manual");
    EXPECT_EQ(DeviceCapabilities("Unknown", nullptr, DC_PAPERS, nullptr, nullptr), -1);
    EXPECT_EQ(DeviceCapabilities("Many", nullptr, 999, nullptr, nullptr), -1);
}

TEST_F(PrintLoop, DocumentPropertiesEditsTheDeviceMode)
{
    DEVMODE dm{};
    // Without DM_IN_PROMPT no dialog opens: the printer's defaults are written straight to dm.
    ASSERT_EQ(DocumentProperties(nullptr, "Plain", &dm, nullptr, DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(dm.dmPaperWidth, 2100);
    EXPECT_EQ(dm.dmPaperLength, 2970);

    // The dialog: A3, the manual bin, landscape; OK writes them.
    QTimer::singleShot(0, [] {
        PumpUntil([] { return QApplication::activeModalWidget() != nullptr; });
        QWidget* pDialog = QApplication::activeModalWidget();
        ASSERT_NE(pDialog, nullptr);
        auto* pPaper = pDialog->findChild<QComboBox*>(QStringLiteral("paperCombo"));
        auto* pBin = pDialog->findChild<QComboBox*>(QStringLiteral("binCombo"));
        ASSERT_TRUE(pPaper != nullptr && pBin != nullptr);
        EXPECT_EQ(pPaper->count(), 2);
        // The lists follow the order in Printer(), so index 1 is A3 here and the manual bin below.
        pPaper->setCurrentIndex(1);
        pBin->setCurrentIndex(1);
        for (auto* pRadio : pDialog->findChildren<QRadioButton*>())
            if (pRadio->text().contains(QString::fromUtf8("横")))
                QTest::mouseClick(pRadio, Qt::LeftButton);
        pDialog->grab().save(QStringLiteral(TIVANE_BINARY_DIR "/framework-win-document-properties.png"));
        for (auto* pButton : pDialog->findChildren<QPushButton*>())
            if (pButton->text() == QStringLiteral("OK"))
                QTest::mouseClick(pButton, Qt::LeftButton);
    });
    DEVMODE out = dm;
    ASSERT_EQ(DocumentProperties(nullptr, "Plain", &out, &dm, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_A3);
    // The width stays that of the upright sheet; landscape is carried by dmOrientation alone and
    // doesn't swap the sides.
    EXPECT_EQ(out.dmPaperWidth, 2970);
    EXPECT_EQ(out.dmDefaultSource, DMBIN_MANUAL);
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);

    // Cancel leaves the output alone; an unknown printer is -1.
    QTimer::singleShot(0, [] {
        PumpUntil([] { return QApplication::activeModalWidget() != nullptr; });
        if (QWidget* pDialog = QApplication::activeModalWidget())
            QTest::keyClick(pDialog, Qt::Key_Escape);
    });
    // The input is the A3 result and the output starts as A4, so a cancelled dialog that wrote
    // anyway would show up as A3.
    DEVMODE untouched = dm;
    EXPECT_EQ(DocumentProperties(nullptr, "Plain", &untouched, &out, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
              IDCANCEL);
    EXPECT_EQ(untouched.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(DocumentProperties(nullptr, "Unknown", &untouched, nullptr, DM_OUT_BUFFER), -1);
}

} // namespace

} // namespace print_loop_test
