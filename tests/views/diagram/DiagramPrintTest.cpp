// The diagram view's printing: sheets printed to PDF files through the
// view's print overrides on a printer DC, read back with poppler's tools
// (pages and sizes, text, pixels), the page area of the n-up layouts, the
// split sheets and the slow-print caution.
#include "framework/core/MulDiv.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/CmdUI.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrintPreview.h"
#include "framework/win/PrinterCaps.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/DialogInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/PlainTestPrinter.h"
#include "tests/support/RunCommand.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/print/PrintDialogHook.h"
#include "ui/print/PrintSettings.h"
#include "views/PageDrawing.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace diagram_print_test
{

namespace
{

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

std::string OutPath(const std::string& name)
{
    return (std::filesystem::path(TIVANE_BINARY_DIR) / name).string();
}

// What poppler's pdfinfo says: pages and the first page's size in points.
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
    if (!RunCommand("/usr/bin/pdfinfo '" + path + "' 2>&1", out))
        return info;
    if (size_t at = out.find("Pages:"); at != std::string::npos)
        info.pages = std::atoi(out.c_str() + at + 6);
    if (size_t at = out.find("Title:"); at != std::string::npos)
    {
        const size_t from = out.find_first_not_of(' ', at + 6);
        info.title = out.substr(from, out.find('\n', from) - from);
    }
    if (size_t at = out.find("Page size:"); at != std::string::npos)
        std::sscanf(out.c_str() + at + 10, " %lf x %lf", &info.width, &info.height);
    return info;
}

// The text of a PDF, or of its page n (from 1).
std::string PdfText(const std::string& path, int nPage = 0)
{
    const std::string range = nPage > 0 ? " -f " + std::to_string(nPage) + " -l " + std::to_string(nPage) : "";
    std::string out;
    RunCommand("/usr/bin/pdftotext -layout" + range + " '" + path + "' - 2>&1", out);
    return out;
}

// Page n (from 1) of a PDF rendered by pdftoppm at the resolution.
QImage RenderPdfPage(const std::string& path, int nPage, int dpi)
{
    const std::string stem = path + "-p" + std::to_string(nPage) + "-" + std::to_string(dpi);
    std::string out;
    RunCommand("/usr/bin/pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(nPage) +
                   " -l " + std::to_string(nPage) + " '" + path + "' '" + stem + "' 2>&1",
               out);
    return QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
}

class DiagramPrintTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        StartAsTheProgram();
        // A 300 dpi A4 printer with small least margins.
        UsePlainA4TestPrinter();
        // The headers print as "<text> page/total" so that the numbers
        // can be read back from the file.
        COlvoView::SetPrintHeaderPainter([](CDC* pDC, COlvoDoc*, const HeaderFooterData& item, int, int nPage,
                                            int nTotal, int, int, int x, int y, int, bool) {
            const size_t n = strnlen(item.Text, sizeof item.Text);
            if (n == 0)
                return;
            char line[200];
            std::snprintf(line, sizeof line, "%.*s %d/%d", static_cast<int>(n), item.Text, nPage, nTotal);
            pDC->TextOut(x, y, line, static_cast<int>(std::strlen(line)));
        });
    }
    void TearDown() override
    {
        COlvoView::SetPrintHeaderPainter(nullptr);
        CDiagramView::SetSlowPrintQuestion(nullptr);
        AfxFreeAppPrinterSetting();
        AfxSetTestPrinters(std::nullopt);
        DiagramHarness::TearDown();
    }

    // n pages of A4 (portrait unless said) with 20 mm margins, the header
    // "PAGE" 10 mm from the top and a blue box on each.
    CDiagramView& Pages(int n, bool bPortrait = true)
    {
        for (int i = 1; i < n; ++i)
            m_doc->InsertPage(i, "p");
        for (int i = 0; i < n; ++i)
        {
            COlvoPage& page = *m_doc->GetPage(i);
            page.SetViewMode(PageRecord::ViewDiagram);
            FormData& f = page.GetFormBlock().Form;
            f.Width = bPortrait ? 2100 : 2970;
            f.Height = bPortrait ? 2970 : 2100;
            f.Portrait = bPortrait;
            f.Margin = RECT{200, 200, 200, 200};
            f.HedaerPos = 100;
            f.FooterPos = 100;
            f.Background = PageBackgroundNone;
            std::memset(&f.PageInfo, 0, sizeof f.PageInfo);
            std::strcpy(f.PageInfo.Header.Text, "PAGE");
            page.SetGrid(0, 0, 0, 0, 0);
            page.AppendObject(MakeFigure(ElementKind::Rectangle, RECT{50, 50, 250, 200}, kBlue, kBlue, 1).release());
        }
        m_doc->GetPageList().SetCurrent(0);
        return OpenDiagram();
    }

    // Prints the job to a PDF in the build folder through the view's setup
    // (without the dialog) and the print loop on the test printer; adjust
    // sets the print settings after the setup as the print dialog would,
    // the paper turned as the dialog turns it for n-up.
    std::string Print(CDiagramView& view, const std::string& name,
                      const std::function<void(PrintSettings&)>& adjust = nullptr)
    {
        const std::string path = OutPath(name);
        QFile::remove(QString::fromStdString(path));
        CPrintInfo info;
        info.m_bDirect = TRUE;
        info.m_strOutputFile = path.c_str();
        EXPECT_TRUE(view.OnPreparePrinting(&info));
        PrintSettings& ps = view.GetPrintSettings();
        if (adjust)
            adjust(ps);
        if (ps.nupEnabled != 0)
            SetPrinterOrientation(static_cast<short>(ps.paperOrientation));
        EXPECT_TRUE(view.DoPrintJob(info, "diagram", TRUE));
        QImage shot = RenderPdfPage(path, 1, 40);
        shot.save(QString::fromStdString(path + ".png"));
        return path;
    }

    static void NupOn(PrintSettings& ps, int nLayout, bool bMemo, int nOrientation, int nSeparator)
    {
        ps.nupEnabled = 1;
        ps.Layout = nLayout;
        ps.Memo = bMemo ? 1 : 0;
        ps.Orientation = static_cast<short>(nOrientation);
        ps.Separator = static_cast<short>(nSeparator);
        ps.MarginLeft = ps.MarginTop = ps.MarginRight = ps.MarginBottom = 20;
        ApplyNupGrid(ps, nOrientation);
    }
};

// Share of the pixels where two pictures of the same size differ by more
// than the tolerance in any channel.
double DifferingShare(const QImage& a, const QImage& b, int nTolerance)
{
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    if (w == 0 || h == 0)
        return 1.0;
    long long nDiffer = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > nTolerance || std::abs(qGreen(p) - qGreen(q)) > nTolerance ||
                std::abs(qBlue(p) - qBlue(q)) > nTolerance)
                ++nDiffer;
        }
    return static_cast<double>(nDiffer) / (static_cast<double>(w) * h);
}

} // namespace

TEST_F(DiagramPrintTest, FittedPagesPrintOneA4SheetEachWithTheirNumbers)
{
    CDiagramView& view = Pages(2);
    const std::string path = Print(view, "diagram-print-fitted.pdf", [](PrintSettings& ps) { ps.flags |= PRINT_FIT; });
    const PdfInfo info = ReadPdfInfo(path);
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.width, 595, 1);
    EXPECT_NEAR(info.height, 842, 1);
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("PAGE 1/2"), std::string::npos) << text;
    EXPECT_NE(text.find("PAGE 2/2"), std::string::npos) << text;
}

// An A4 page fitted to A4 paper prints at its own size: at 86 dpi the
// printed sheet is the screen's drawing at 100 %.
TEST_F(DiagramPrintTest, FittedPageAt86DpiMatchesTheScreenDrawing)
{
    CDiagramView& view = Pages(1);
    COlvoPage& page = *m_doc->GetPage(0);
    page.AppendObject(
        MakeFigure(ElementKind::Ellipse, RECT{300, 400, 600, 700}, RGB(200, 30, 30), RGB(180, 230, 180), 2).release());
    std::strcpy(page.GetFormBlock().Form.PageInfo.Header.Text, "");
    const std::string path = Print(view, "diagram-print-screen.pdf", [](PrintSettings& ps) { ps.flags |= PRINT_FIT; });
    const QImage printed = RenderPdfPage(path, 1, 86);
    ASSERT_FALSE(printed.isNull());

    const PagePixels px = CPageDrawing::MeasurePage(page, 100);
    CBitmapDC dc;
    ASSERT_TRUE(dc.Create(nullptr, px.nPaperWidth, px.nPaperHeight));
    dc.FillSolidRect(0, 0, px.nPaperWidth, px.nPaperHeight, RGB(255, 255, 255));
    dc.SetWindowOrg(-px.nLeft, -px.nTop);
    CPageDrawing(m_doc.get()).DrawPageElements(&dc, page, nullptr, 100, 0, true, nullptr);
    const QImage screen = dc.GetPixels()->convertToFormat(QImage::Format_RGB32);
    SaveShot(screen, "diagram-print-screen-drawing");
    SaveShot(printed, "diagram-print-screen-printed");
    // Edges fall on other pixels after the printer's rounding: a few
    // percent of the sheet may differ by more than a light shade.
    EXPECT_LT(DifferingShare(printed, screen, 48), 0.02);
    // The box is where the screen has it.
    EXPECT_EQ(printed.pixel(px.nLeft + 150, px.nTop + 125) & 0xFFFFFF, 0x0000FFu);
}

// The page area or n-up cell (tenths of a millimetre) on A4 with 20 mm
// sheet margins, and the paper orientation the grid asks for.
TEST_F(DiagramPrintTest, NupCellsFollowLayoutSeparatorAndMemo)
{
    struct Case
    {
        int layout;
        bool memo;
        int orientation;
        int separator;
        int paper; // 1 portrait, 2 landscape
        CSize cell;
    };
    // Printable 1700 x 2570 portrait, 2570 x 1700 landscape.
    const Case cases[] = {
        {NUP_LAYOUT_2, false, 1, NUP_SEPARATOR_FRAME, 2, CSize((2570 - 20) / 2, 1700)},
        {NUP_LAYOUT_4, false, 1, NUP_SEPARATOR_PARTITION, 1, CSize(1700 / 2, 2570 / 2)},
        {NUP_LAYOUT_4, false, 1, NUP_SEPARATOR_SHADOW, 1, CSize((1700 - 50) / 2, (2570 - 50) / 2)},
        {NUP_LAYOUT_8, false, 1, NUP_SEPARATOR_NONE, 2, CSize((2570 - 60) / 4, (1700 - 20) / 2)},
        {NUP_LAYOUT_2, true, 1, NUP_SEPARATOR_BOUNDARY, 2, CSize(2570 / 2, 1700)},
        // Three rows: a third of the printable width and of its height.
        {NUP_LAYOUT_8, true, 1, NUP_SEPARATOR_NONE, 1,
         CSize(MulDiv(1680, 843333, 2530000), MulDiv(2530, 843333, 2530000))},
    };
    CDiagramView& view = Pages(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.layout << " memo " << c.memo << " separator " << c.separator);
        CPrintInfo info;
        info.m_bDirect = TRUE;
        ASSERT_TRUE(view.OnPreparePrinting(&info));
        NupOn(view.GetPrintSettings(), c.layout, c.memo, c.orientation, c.separator);
        EXPECT_EQ(view.GetPrintSettings().paperOrientation, c.paper);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(OutPath("diagram-print-cell.pdf")));
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(c.paper == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        CDC dc;
        ASSERT_TRUE(dc.CreateForPrinter(&printer));
        view.OnBeginPrinting(&dc, &info);
        const CSize cell = view.GetPrintArea();
        // The sheet's size comes back from printer pixels: a tenth off.
        EXPECT_NEAR(cell.cx, c.cell.cx, 1);
        EXPECT_NEAR(cell.cy, c.cell.cy, 1);
        EXPECT_NE(view.GetPrintSettings().flags & PRINT_FIT, 0);
        view.OnEndPrinting(&dc, &info);
        dc.DeleteDC();
    }
}

TEST_F(DiagramPrintTest, NupSheetsCarryTheirNumbersAndPageHeaders)
{
    CDiagramView& view = Pages(8);
    std::string path;
    path = Print(view, "diagram-print-nup-1302.pdf", [](PrintSettings& ps) {
        NupOn(ps, NUP_LAYOUT_4, false, 1, NUP_SEPARATOR_FRAME);
        std::strcpy(ps.sheetHeader.Text, "SHEET");
        ps.PrintHeaderFooter = 1;
    });
    PdfInfo info = ReadPdfInfo(path);
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.width, 595, 1);
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("SHEET 1/2"), std::string::npos) << text;
    EXPECT_NE(text.find("SHEET 2/2"), std::string::npos) << text;
    for (int n = 1; n <= 8; ++n)
        EXPECT_NE(text.find("PAGE " + std::to_string(n) + "/8"), std::string::npos) << n;

    // Two pages side by side turn the sheet.
    path = Print(view, "diagram-print-nup-1301.pdf",
                 [](PrintSettings& ps) { NupOn(ps, NUP_LAYOUT_2, false, 1, NUP_SEPARATOR_BOUNDARY); });
    info = ReadPdfInfo(path);
    EXPECT_EQ(info.pages, 4);
    EXPECT_NEAR(info.width, 842, 1);
    EXPECT_NEAR(info.height, 595, 1);

    path = Print(view, "diagram-print-nup-1309.pdf",
                 [](PrintSettings& ps) { NupOn(ps, NUP_LAYOUT_4, false, 1, NUP_SEPARATOR_SHADOW); });
    EXPECT_EQ(ReadPdfInfo(path).pages, 2);
    const QImage shadow = RenderPdfPage(path, 1, 50);
    ASSERT_FALSE(shadow.isNull());
    SaveShot(shadow, "diagram-print-nup-1309");

    path = Print(view, "diagram-print-nup-1303-memo.pdf",
                 [](PrintSettings& ps) { NupOn(ps, NUP_LAYOUT_8, true, 1, NUP_SEPARATOR_NONE); });
    info = ReadPdfInfo(path);
    // Three pages a sheet.
    EXPECT_EQ(info.pages, 3);
    EXPECT_NEAR(info.width, 595, 1);
    const QImage memo = RenderPdfPage(path, 1, 50);
    ASSERT_FALSE(memo.isNull());
    SaveShot(memo, "diagram-print-nup-1303-memo");
    // Ruled memo lines reach the right part of the sheet beside the pages.
    int nDark = 0;
    const int x = memo.width() * 3 / 4;
    for (int y = 0; y < memo.height(); ++y)
        nDark += qGray(memo.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(nDark, 10);
}

// Under a translucent element the printed page shows the page background
// as the sheet has it, not white; black-and-white printing shows none.
TEST_F(DiagramPrintTest, TranslucentElementsLieOverTheSheetBackground)
{
    CDiagramView& view = Pages(1);
    COlvoPage& page = *m_doc->GetPage(0);
    FormData& f = page.GetFormBlock().Form;
    f.Background = PageBackgroundFill;
    f.BackgroundProperty.Fill = BackgroundFill{kRed, kRed, 1};
    std::strcpy(f.PageInfo.Header.Text, "");
    COlvoObject* pBox = page.GetFirstObject();
    pBox->GetStyle()->TransparentRate = 5;
    for (const bool bMono : {false, true})
    {
        SCOPED_TRACE(bMono ? "black and white" : "colour");
        const std::string path = Print(view, bMono ? "diagram-print-backdrop-mono.pdf" : "diagram-print-backdrop.pdf",
                                       [bMono](PrintSettings& ps) {
                                           NupOn(ps, NUP_LAYOUT_2, false, 1, NUP_SEPARATOR_FRAME);
                                           if (bMono)
                                               ps.flags |= PRINT_MONOCHROME;
                                       });
        const QImage sheet = RenderPdfPage(path, 1, 72);
        ASSERT_FALSE(sheet.isNull());
        // The first cell's centre is background; the box lies near the
        // page's top-left corner (50..250 by 50..200 units, scaled).
        const QRgb bg = sheet.pixel(sheet.width() / 4, sheet.height() / 2);
        int nPurple = 0, nRedless = 0;
        for (int y = 0; y < sheet.height() / 2; ++y)
            for (int x = 0; x < sheet.width() / 2; ++x)
            {
                const QRgb p = sheet.pixel(x, y);
                nPurple += qRed(p) > 90 && qBlue(p) > 90 && qGreen(p) < 80 ? 1 : 0;
                nRedless += qBlue(p) > 90 && qRed(p) < 60 ? 1 : 0;
            }
        if (bMono)
        {
            EXPECT_GT(qRed(bg), 240);
            EXPECT_GT(qBlue(bg), 240);
            EXPECT_EQ(nPurple, 0);
        }
        else
        {
            EXPECT_GT(qRed(bg), 200);
            EXPECT_LT(qBlue(bg), 60);
            EXPECT_GT(nPurple, 100);
        }
    }
}

TEST_F(DiagramPrintTest, SplitPrintingCoversThePageWithSheets)
{
    CDiagramView& view = Pages(1);
    std::strcpy(m_doc->GetPage(0)->GetFormBlock().Form.PageInfo.Footer.Text, "FOOT");
    const std::string path = Print(view, "diagram-print-split-200.pdf", [](PrintSettings& ps) {
        ps.flags &= ~PRINT_FIT;
        ps.printPercent = 200;
        ps.MarginLeft = ps.MarginTop = ps.MarginRight = ps.MarginBottom = 0;
    });
    // Twice A4 over A4 sheets: two across, two down.
    EXPECT_EQ(ReadPdfInfo(path).pages, 4);
    // The header prints on the first row of sheets, the footer on the
    // last, at the left column.
    struct Where
    {
        int sheet;
        bool header;
        bool footer;
    };
    for (const Where w : {Where{1, true, false}, Where{2, false, false}, Where{3, false, true}})
    {
        SCOPED_TRACE(w.sheet);
        const std::string text = PdfText(path, w.sheet);
        EXPECT_EQ(text.find("PAGE 1/1") != std::string::npos, w.header) << text;
        EXPECT_EQ(text.find("FOOT 1/1") != std::string::npos, w.footer) << text;
    }
}

// A page just wider than a sheet by at most 10 pixels takes no second
// column; more does.
TEST_F(DiagramPrintTest, SplitExtentWithinTenPixelsOfASheetAddsNone)
{
    CDiagramView& view = Pages(1);
    ASSERT_TRUE(AfxGetPrinterDeviceDefaults());
    CPrinterPageInfo page;
    ASSERT_TRUE(AfxGetPrinterPageInfo(AfxGetAppDevNames(), AfxGetAppDevMode(), page));
    const int horz = page.printable.Width(), offset = page.printable.left, dpi = page.dpi;
    struct Case
    {
        int over;
        int sheets;
    };
    int nRun = 0;
    for (const Case c : {Case{5, 1}, Case{10, 1}, Case{11, 2}, Case{40, 2}})
    {
        SCOPED_TRACE(c.over);
        // The page's width whose printed extent is the sheet plus c.over.
        FormData& f = m_doc->GetPage(0)->GetFormBlock().Form;
        f.Height = 1000;
        f.Width = 0;
        for (LONG w = 1; w < 4000; ++w)
            if (static_cast<int>(w * dpi / 254) - 2 * offset == horz + c.over)
            {
                f.Width = w;
                break;
            }
        if (f.Width == 0)
            continue; // no whole tenth lands there
        ++nRun;
        const std::string path = Print(view, "diagram-print-split-edge.pdf", [](PrintSettings& ps) {
            ps.flags &= ~PRINT_FIT;
            ps.MarginLeft = ps.MarginTop = ps.MarginRight = ps.MarginBottom = 0;
        });
        EXPECT_EQ(ReadPdfInfo(path).pages, c.sheets);
    }
    EXPECT_GE(nRun, 3);
}

// A page form without a size prints its sheet blank in every mode.
TEST_F(DiagramPrintTest, FormWithoutSizePrintsBlank)
{
    CDiagramView& view = Pages(1);
    FormData& f = m_doc->GetPage(0)->GetFormBlock().Form;
    struct Case
    {
        LONG width;
        LONG height;
        const char* mode;
    };
    for (const Case c : {Case{0, 2970, "fit"}, Case{2100, -5, "fit"}, Case{0, 0, "nup"}, Case{-1, 2970, "split"}})
    {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        f.Width = c.width;
        f.Height = c.height;
        const std::string mode = c.mode;
        const std::string path = Print(view, "diagram-print-blank.pdf", [&mode](PrintSettings& ps) {
            if (mode == "fit")
                ps.flags |= PRINT_FIT;
            else if (mode == "nup")
                NupOn(ps, NUP_LAYOUT_4, false, 1, NUP_SEPARATOR_NONE);
            else
                ps.flags &= ~PRINT_FIT;
        });
        const QImage sheet = RenderPdfPage(path, 1, 30);
        ASSERT_FALSE(sheet.isNull());
        int nInk = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                nInk += qGray(sheet.pixel(x, y)) < 200 ? 1 : 0;
        EXPECT_EQ(nInk, 0);
    }
}

TEST_F(DiagramPrintTest, EmptyDocumentStillOffersOnePage)
{
    CDiagramView& view = Pages(3);
    for (int i = 0; i < 3; ++i)
        while (COlvoObject* p = m_doc->GetPage(i)->GetFirstObject())
        {
            m_doc->GetPage(i)->RemoveObject(p);
            delete p;
        }
    CPrintInfo info;
    info.m_bDirect = TRUE;
    ASSERT_TRUE(view.OnPreparePrinting(&info));
    EXPECT_EQ(CDiagramView::GetJobLastPage(&info), 1);
    EXPECT_EQ(info.GetMaxPage(), 1u);
    // One page: the current-page choice stays unavailable.
    EXPECT_NE(info.m_pPD->m_pd.Flags & PD_NOSELECTION, 0u);
}

// The slow-print caution counts translucent and shadowed elements in 64
// bits: large ones at printer resolution pass what an int holds.
TEST_F(DiagramPrintTest, SlowPrintCautionAsksAndRemembersItsBox)
{
    CDiagramView& view = Pages(1);
    COlvoPage& page = *m_doc->GetPage(0);
    COlvoObject* pBig = MakeFigure(ElementKind::Rectangle, RECT{0, 0, 6000, 6000}, kBlue, kBlue, 1).release();
    pBig->GetStyle()->TransparentRate = 3;
    page.AppendObject(pBig);
    ASSERT_TRUE(AfxGetPrinterDeviceDefaults());
    LPDEVMODE pdm = LockPrinterSettings();
    ASSERT_NE(pdm, nullptr);
    pdm->dmYResolution = 600;
    UnlockPrinterSettings();
    // 6000 units are 17720 tenths of a millimetre: 314 million squared
    // tenths, times 600 dots, far past 2^31.
    EXPECT_GT(view.SlowPrintArea() * 600, 1LL << 32);

    struct Case
    {
        BOOL answer;
        BOOL dontShow;
        BOOL result;
        int warningAfter;
    };
    for (const Case c : {Case{FALSE, FALSE, FALSE, 1}, Case{TRUE, TRUE, TRUE, 0}})
    {
        GetProgramSettings().PrintWarring = 1;
        int nAsked = 0;
        CDiagramView::SetSlowPrintQuestion([&](CWnd*, BOOL* pbDontShow) {
            ++nAsked;
            *pbDontShow = c.dontShow;
            return c.answer;
        });
        CPrintInfo info;
        info.m_bDirect = TRUE;
        EXPECT_EQ(view.OnPreparePrinting(&info), c.result);
        EXPECT_EQ(nAsked, 1);
        EXPECT_EQ(GetProgramSettings().PrintWarring, c.warningAfter);
    }
    // Switched off, nothing is asked; a small element alone asks nothing.
    int nAsked = 0;
    CDiagramView::SetSlowPrintQuestion([&](CWnd*, BOOL*) { return ++nAsked, TRUE; });
    CPrintInfo info;
    info.m_bDirect = TRUE;
    EXPECT_TRUE(view.OnPreparePrinting(&info));
    EXPECT_EQ(nAsked, 0);
}

// The headers' codes as printed: page number and count, the page's name,
// and a doubled ampersand.
TEST_F(DiagramPrintTest, HeaderCodesAreExpandedOnTheSheets)
{
    COlvoView::SetPrintHeaderPainter(nullptr);
    CDiagramView& view = Pages(2);
    m_doc->GetPage(0)->SetName("Alpha");
    m_doc->GetPage(1)->SetName("Beta");
    std::strcpy(m_doc->GetPage(0)->GetFormBlock().Form.PageInfo.Header.Text, "No.&p/&o &a &&");
    m_doc->GetPage(0)->GetFormBlock().Form.PageInfo.Header.Size = 120;
    const std::string path = Print(view, "diagram-print-codes.pdf", [](PrintSettings& ps) { ps.flags |= PRINT_FIT; });
    EXPECT_NE(PdfText(path, 1).find("No.1/2 Alpha &"), std::string::npos) << PdfText(path, 1);
    EXPECT_NE(PdfText(path, 2).find("No.2/2 Beta &"), std::string::npos) << PdfText(path, 2);
}

// Fitted printing turns the paper for a page whose orientation differs
// from the sheet's, and puts its header where the turned page has it.
TEST_F(DiagramPrintTest, FittedSheetsTakeEachPagesOrientation)
{
    CDiagramView& view = Pages(2);
    FormData& f = m_doc->GetPage(1)->GetFormBlock().Form;
    f.Width = 2970;
    f.Height = 2100;
    f.Portrait = FALSE;
    const std::string path = Print(view, "diagram-print-turned.pdf", [](PrintSettings& ps) { ps.flags |= PRINT_FIT; });
    std::string out;
    ASSERT_TRUE(RunCommand("/usr/bin/pdfinfo -f 1 -l 2 '" + path + "' 2>&1", out));
    EXPECT_NE(out.find("Page    1 size:  595 x 842"), std::string::npos) << out;
    EXPECT_NE(out.find("Page    2 size:  842 x 595"), std::string::npos) << out;
    EXPECT_NE(PdfText(path, 2).find("PAGE 2/2"), std::string::npos);
}

// File > Print as a user gives it: the print dialog comes up with the
// document's pages in its page boxes, a range is left at all pages or
// chosen, and OK prints that range. The job takes the document's title
// without the modified mark that the caption shows.
TEST_F(DiagramPrintTest, PrintCommandPrintsTheRangeChosenInTheDialog)
{
    ASSERT_TRUE(ToolWorks("/usr/bin/pdfinfo -v", "poppler-utils"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("job.pdf")).toStdString();
    CTestPrinter printer;
    printer.name = "Plain";
    printer.papers = {{DMPAPER_A4, "A4", 2100, 2970}};
    printer.leastMargins = CRect(50, 42, 50, 42);
    printer.outputFile = path.c_str();
    AfxSetTestPrinters(std::vector<CTestPrinter>{printer}, "Plain");
    CDiagramView& view = Pages(2);
    view.SelectPage(1);
    PumpPending();
    m_doc->SetTitle("affinity-diagram.tvx");
    m_doc->SetModified(TRUE);
    ASSERT_EQ(U(m_doc->GetTitle()), "affinity-diagram.tvx *");

    struct Case
    {
        const char* what;
        std::function<void(CDialog&)> choose;
        int nPages;
        const char* firstHeader;
    } cases[] = {
        {"all pages, as the dialog comes", nullptr, 2, "PAGE 1/2"},
        {"the current page", [](CDialog& dlg) { ClickRadio(dlg, rad2_selection); }, 1, "PAGE 2/2"},
        {"a first page typed", [](CDialog& dlg) { TypeInto(dlg, edt1_from, "2"); }, 1, "PAGE 2/2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QFile::remove(QString::fromStdString(path));
        CMessageCapture messages;
        std::string from, to;
        bool bShown = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            bShown = true;
            from = U(ItemText(dlg, edt1_from));
            to = U(ItemText(dlg, edt2_to));
            if (c.choose)
                c.choose(dlg);
            PumpPending();
            ClickItem(dlg, IDC_PRINT_HOOK_OK);
        });
        m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
        PumpPending();
        ASSERT_TRUE(bShown);
        EXPECT_EQ(from, "1");
        EXPECT_EQ(to, "2");
        EXPECT_TRUE(messages.empty()) << Cp932ToUtf8(messages.front().c_str());
        const PdfInfo info = ReadPdfInfo(path);
        EXPECT_EQ(info.pages, c.nPages);
        EXPECT_NE(PdfText(path, 1).find(c.firstHeader), std::string::npos) << PdfText(path);
        EXPECT_EQ(info.title, "affinity-diagram.tvx");
    }
}

// The preview command opens at the current page, its sheets fitted.
TEST_F(DiagramPrintTest, PreviewOpensAtTheCurrentPage)
{
    CDiagramView& view = Pages(3);
    m_doc->GetPageList().SetCurrent(1);
    view.OnFilePrintPreviewDiagram();
    CPrintPreview* pPreview = view.GetPrintPreview();
    ASSERT_NE(pPreview, nullptr);
    EXPECT_EQ(pPreview->GetCurrentPage(), 2u);
    EXPECT_TRUE(view.IsFitToPaper(pPreview->GetPrintInfo()));
    const QImage sheet = pPreview->GetSheet().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(sheet.isNull());
    SaveShot(sheet, "diagram-print-preview");
    int nBlue = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            nBlue += (sheet.pixel(x, y) & 0xFFFFFF) == 0x0000FFu ? 1 : 0;
    EXPECT_GT(nBlue, 50);
    view.ClosePrintPreview();
}

// Pure blue pixels of the preview's sheet: the boxes that Pages() puts on
// every page.
int BluePixels(const CPrintPreview& preview)
{
    const QImage sheet = preview.GetSheet().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            n += (sheet.pixel(x, y) & 0xFFFFFF) == 0x0000FFu ? 1 : 0;
    return n;
}

// 57609 opens the preview fitted and closes it again; 33045 and 33046 lay
// the open preview out again fitted or at real size, and so does a paper
// change while it is open.
TEST_F(DiagramPrintTest, PrintModesAndPaperChangesLayThePreviewOutAgain)
{
    CDiagramView& view = Pages(1);
    // An A3 page on the A4 printer: fitted, it shrinks to about 70 %.
    view.SetPaperName("A3 297 x 420", true);
    PumpPending();
    auto command = [this](UINT nID) {
        m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpPending();
    };
    auto update = [this](UINT nID) {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pDiagram, FALSE);
        return ui;
    };
    EXPECT_TRUE(update(ID_FILE_PRINT_PREVIEW).m_bEnabled);
    EXPECT_EQ(update(ID_FILE_PRINT_PREVIEW).m_nCheck, 0);
    command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(view.GetPrintPreview(), nullptr);
    EXPECT_TRUE(view.IsPreview());
    EXPECT_TRUE(update(ID_FILE_PRINT_PREVIEW).m_bEnabled) << "it closes the preview";
    EXPECT_EQ(update(ID_FILE_PRINT_PREVIEW).m_nCheck, 1);
    // The page's paper is not the printer's: both modes are offered, fitted
    // is marked.
    EXPECT_TRUE(update(ID_PREVIEW_FORCE_PRINT).m_bEnabled);
    EXPECT_TRUE(update(ID_PREVIEW_ACTUAL_SIZE).m_bEnabled);
    EXPECT_EQ(update(ID_PREVIEW_FORCE_PRINT).m_nCheck, 1);
    const int nFitted = BluePixels(*view.GetPrintPreview());
    ASSERT_GT(nFitted, 50);
    SaveShot(view.GetPrintPreview()->GetSheet(), "diagram-print-preview-fitted");

    command(ID_PREVIEW_ACTUAL_SIZE);
    ASSERT_NE(view.GetPrintPreview(), nullptr);
    EXPECT_FALSE(view.IsFitToPaper());
    EXPECT_EQ(update(ID_PREVIEW_ACTUAL_SIZE).m_nCheck, 1);
    const int nReal = BluePixels(*view.GetPrintPreview());
    SaveShot(view.GetPrintPreview()->GetSheet(), "diagram-print-preview-real-size");
    // Twice the area, less the edges.
    EXPECT_GT(nReal, nFitted * 17 / 10);

    command(ID_PREVIEW_FORCE_PRINT);
    ASSERT_NE(view.GetPrintPreview(), nullptr);
    EXPECT_NEAR(BluePixels(*view.GetPrintPreview()), nFitted, nFitted / 20);

    // The paper button while the preview is open: an A4 page fits A4 paper
    // at its own size.
    view.SetPaperName("A4 210 x 297", true);
    PumpPending();
    ASSERT_NE(view.GetPrintPreview(), nullptr);
    EXPECT_TRUE(view.IsPreview());
    EXPECT_NEAR(BluePixels(*view.GetPrintPreview()), nReal, nReal / 20);
    EXPECT_FALSE(update(ID_PREVIEW_FORCE_PRINT).m_bEnabled) << "the papers match";

    command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(view.GetPrintPreview(), nullptr);
    EXPECT_FALSE(view.IsPreview());
    EXPECT_EQ(update(ID_FILE_PRINT_PREVIEW).m_nCheck, 0);
}

} // namespace diagram_print_test
