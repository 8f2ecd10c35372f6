// PDF export: one page per metafile, the media box from the metafile's
// size, empty pages for unreadable metafiles, failure reported to the caller.
// The PDF is read back with poppler's pdfinfo, pdftotext, pdffonts and
// pdftoppm.
#include "foundation/image/PdfWriter.h"

#include "framework/core/MulDiv.h"
#include "framework/gdi/MetaFileDC.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GuiApp.h"
#include "tests/support/Japanese.h"
#include "tests/support/RunCommand.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace pdf_writer_test
{

namespace
{

// A w x h pixel page (frame given) with a frame, a cross and a line of text.
CString WritePage(const QTemporaryDir& dir, const char* name, int w, int h)
{
    CString path((dir.path() + "/" + name).toLocal8Bit().constData());
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    int dpi = screen.GetDeviceCaps(LOGPIXELSX);
    RECT frame{0, 0, MulDiv(w, 2540, dpi), MulDiv(h, 2540, dpi)};
    CMetaFileDC mf;
    EXPECT_TRUE(mf.CreateEnhanced(nullptr, path.GetString(), &frame, nullptr));
    mf.Rectangle(0, 0, w, h);
    mf.MoveTo(0, 0);
    mf.LineTo(w, h);
    mf.TextOut(20, 20, CString("Tivane page"));
    HENHMETAFILE hemf = mf.CloseEnhanced();
    EXPECT_NE(hemf, nullptr);
    DeleteEnhMetaFile(hemf);
    return path;
}

::testing::AssertionResult PopplerWorks()
{
    return ToolWorks("pdfinfo -v && pdftotext -v && pdffonts -v && pdftoppm -v", "poppler-utils");
}

// What a poppler tool prints for the file.
QString Poppler(const char* name, const CString& pdf)
{
    QStringList args{QString::fromLocal8Bit(pdf.GetString())};
    if (QString(name) == "pdftotext")
        args << "-";
    QProcess p;
    p.start(QStandardPaths::findExecutable(name), args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfInfo(const CString& pdf)
{
    return Poppler("pdfinfo", pdf);
}

// A page with horizontal Japanese and Latin text, a vertical line and an
// underlined bold word.
CString WriteTextPage(const QTemporaryDir& dir)
{
    CString path((dir.path() + "/text.emf").toLocal8Bit().constData());
    RECT frame{0, 0, 26458, 26458}; // 1000 pixels at 96 dpi
    CMetaFileDC mf;
    EXPECT_TRUE(mf.CreateEnhanced(nullptr, path.GetString(), &frame, nullptr));
    auto font = [](int height, const char* face, int escapement, int weight, bool underline) {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfEscapement = lf.lfOrientation = escapement;
        lf.lfWeight = weight;
        lf.lfUnderline = underline;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        CString name = J(face);
        std::strncpy(lf.lfFaceName, name.GetString(), LF_FACESIZE - 1);
        return lf;
    };
    CFont horizontal, vertical, bold;
    LOGFONT lf = font(-32, "ＭＳ ゴシック", 0, FW_NORMAL, false);
    horizontal.CreateFontIndirect(&lf);
    lf = font(-32, "@ＭＳ 明朝", 2700, FW_NORMAL, false);
    vertical.CreateFontIndirect(&lf);
    lf = font(-32, "Arial", 0, FW_BOLD, true);
    bold.CreateFontIndirect(&lf);
    CFont* old = mf.SelectObject(&horizontal);
    mf.TextOut(40, 40, J("日本語のカード Tivane"));
    mf.SelectObject(&vertical);
    mf.TextOut(900, 100, J("縦書きカード、"));
    mf.SelectObject(&bold);
    mf.TextOut(40, 200, CString("Island"));
    mf.SelectObject(old);
    HENHMETAFILE hemf = mf.CloseEnhanced();
    EXPECT_NE(hemf, nullptr);
    DeleteEnhMetaFile(hemf);
    return path;
}

int Pages(const QString& info)
{
    QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST(PdfWriter, PageSizeIsTheMetafileSizeTimes0747)
{
    QTemporaryDir dir;
    CStringArray pages;
    pages.Add(WritePage(dir, "p1.emf", 1000, 1000));
    CString out((dir.path() + "/out.pdf").toLocal8Bit().constData());
    ASSERT_TRUE(SaveAsPdf(pages, out));
    ASSERT_TRUE(PopplerWorks());
    QString info = PdfInfo(out);
    EXPECT_EQ(Pages(info), 1);
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+747 x 747 pts"))) << info.toStdString();
}

TEST(PdfWriter, UnreadableMetafileLeavesAnEmptyPageAndTheRestFollow)
{
    QTemporaryDir dir;
    CStringArray pages;
    pages.Add(WritePage(dir, "a.emf", 400, 200));
    pages.Add(CString((dir.path() + "/missing.emf").toLocal8Bit().constData()));
    pages.Add(WritePage(dir, "b.emf", 200, 400));
    CString out((dir.path() + "/out.pdf").toLocal8Bit().constData());
    ASSERT_TRUE(SaveAsPdf(pages, out));
    ASSERT_TRUE(PopplerWorks());
    QString info = PdfInfo(out);
    EXPECT_EQ(Pages(info), 3);
    // pdfinfo reports the first page's size (298.8 x 149.4, in whole points).
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+299 x 149 pts"))) << info.toStdString();
}

TEST(PdfWriter, EmptyListStillWritesADocument)
{
    QTemporaryDir dir;
    CString out((dir.path() + "/empty.pdf").toLocal8Bit().constData());
    EXPECT_TRUE(SaveAsPdf(CStringArray(), out));
    EXPECT_TRUE(QFile::exists(QString::fromLocal8Bit(out.GetString())));
}

TEST(PdfWriter, OutputThatCannotBeOpenedIsAFailure)
{
    QTemporaryDir dir;
    CStringArray pages;
    pages.Add(WritePage(dir, "p.emf", 100, 100));
    CString out((dir.path() + "/no/such/folder/out.pdf").toLocal8Bit().constData());
    EXPECT_FALSE(SaveAsPdf(pages, out));
}

TEST(PdfWriter, TextStaysTextWithItsFontsEmbedded)
{
    EnsureGuiApp(); // the toolkit's font database lives with the application object
    QTemporaryDir dir;
    CStringArray pages;
    pages.Add(WriteTextPage(dir));
    CString out((dir.path() + "/text.pdf").toLocal8Bit().constData());
    ASSERT_TRUE(SaveAsPdf(pages, out));
    ASSERT_TRUE(PopplerWorks());
    QString text = Poppler("pdftotext", out);
    QString fonts = Poppler("pdffonts", out);
    EXPECT_TRUE(text.contains(QString::fromUtf8("日本語のカード Tivane"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Island")) << text.toStdString();
    // Vertical forms (ー and 、 here) are found as their characters too.
    for (const char* ch : {"縦", "書", "き", "カ", "ー", "ド", "、"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(ch))) << ch << " in " << text.toStdString();
    // Every font on the page is embedded (the "emb" column).
    QStringList rows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_GE(rows.size(), 2) << fonts.toStdString();
    for (const QString& row : rows)
        EXPECT_TRUE(row.contains(QRegularExpression("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$")))
            << row.toStdString();
}

namespace
{

// A pen's line across the page, as the screen draws it and as the page of a
// PDF made from its metafile draws it.
struct DashCase
{
    const char* name;
    std::function<bool(CPen&)> make;
};

LOGBRUSH BlackBrush()
{
    return LOGBRUSH{BS_SOLID, RGB(0, 0, 0), 0};
}

const DWORD kUserDashes[] = {12, 4, 2, 4};

const DashCase kDashes[] = {
    {"PS_DASH", [](CPen& p) { return p.CreatePen(PS_DASH, 1, RGB(0, 0, 0)); }},
    {"PS_DOT", [](CPen& p) { return p.CreatePen(PS_DOT, 1, RGB(0, 0, 0)); }},
    {"PS_DASHDOT", [](CPen& p) { return p.CreatePen(PS_DASHDOT, 1, RGB(0, 0, 0)); }},
    {"PS_DASHDOTDOT", [](CPen& p) { return p.CreatePen(PS_DASHDOTDOT, 1, RGB(0, 0, 0)); }},
    {"PS_DASH of width 0", [](CPen& p) { return p.CreatePen(PS_DASH, 0, RGB(0, 0, 0)); }},
    {"cosmetic PS_ALTERNATE",
     [](CPen& p) {
         const LOGBRUSH lb = BlackBrush();
         return p.CreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb);
     }},
    {"cosmetic PS_USERSTYLE",
     [](CPen& p) {
         const LOGBRUSH lb = BlackBrush();
         return p.CreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 4, kUserDashes);
     }},
    {"PS_SOLID", [](CPen& p) { return p.CreatePen(PS_SOLID, 1, RGB(0, 0, 0)); }},
};

constexpr int kLineGap = 20;     // screen pixels from one case's line to the next
constexpr int kLineLength = 400; // from x = 20

void DrawDashLines(CDC& dc)
{
    for (size_t i = 0; i < std::size(kDashes); ++i)
    {
        CPen pen;
        ASSERT_TRUE(kDashes[i].make(pen)) << kDashes[i].name;
        CPen* old = dc.SelectObject(&pen);
        const int y = kLineGap * static_cast<int>(i + 1);
        dc.MoveTo(20, y);
        dc.LineTo(20 + kLineLength, y);
        dc.SelectObject(old);
    }
}

// The pieces of ink along the row (any of rows y - band .. y + band), from x0 to x1.
int InkRuns(const QImage& img, int y, int band, int x0, int x1)
{
    int runs = 0;
    bool inRun = false;
    for (int x = x0; x < x1; ++x)
    {
        bool ink = false;
        for (int d = -band; d <= band; ++d)
            if (y + d >= 0 && y + d < img.height())
                ink = ink || qGray(img.pixel(x, y + d)) < 128;
        runs += ink && !inRun ? 1 : 0;
        inRun = ink;
    }
    return runs;
}

} // namespace

// Every PDF is made from metafiles: a pen's dashes recorded in screen pixels
// reach the page as dashes, as many along a line as on the screen.
TEST(PdfWriter, DashedPensKeepTheirDashesThroughTheMetafile)
{
    EnsureGuiApp();
    ASSERT_TRUE(PopplerWorks());
    constexpr int w = 440, h = kLineGap * (static_cast<int>(std::size(kDashes)) + 1);
    QTemporaryDir dir;
    const CString emf((dir.path() + "/dashes.emf").toLocal8Bit().constData());
    const RECT frame = ScreenPixelFrame(w, h);
    {
        CMetaFileDC mf;
        ASSERT_TRUE(mf.CreateEnhanced(nullptr, emf.GetString(), &frame, nullptr));
        DrawDashLines(mf);
        DeleteEnhMetaFile(mf.CloseEnhanced());
    }
    RasterFixture screen(w, h);
    DrawDashLines(screen.dc);
    const QImage onScreen = screen.Pixels();

    CStringArray pages;
    pages.Add(emf);
    const CString pdf((dir.path() + "/dashes.pdf").toLocal8Bit().constData());
    ASSERT_TRUE(SaveAsPdf(pages, pdf));
    // Four pixels of the picture to a screen pixel; the page's points are
    // 0.747 of a screen pixel.
    constexpr int kScale = 4;
    const std::string prefix = (dir.path() + "/page").toStdString();
    std::string output;
    ASSERT_TRUE(RunCommand("pdftoppm -r " + std::to_string(kScale * 72 / 0.747) +
                               " -aa no -aaVector no -png -singlefile '" + std::string(pdf.GetString()) + "' '" +
                               prefix + "' 2>&1",
                           output))
        << output;
    const QImage page(QString::fromStdString(prefix + ".png"));
    ASSERT_FALSE(page.isNull()) << output;
    for (size_t i = 0; i < std::size(kDashes); ++i)
    {
        SCOPED_TRACE(kDashes[i].name);
        const int y = kLineGap * static_cast<int>(i + 1);
        const int want = InkRuns(onScreen, y, 0, 20, 20 + kLineLength);
        // The picture is 0.995 of the page, 2 points in.
        const double s = kScale * 0.995;
        const int x0 = static_cast<int>(std::lround(2 / 0.747 * kScale + 20 * s));
        const int got = InkRuns(page, static_cast<int>(std::lround((y + 0.5) * s)), 2 * kScale, x0,
                                x0 + static_cast<int>(kLineLength * s));
        EXPECT_GT(want, std::string(kDashes[i].name) == "PS_SOLID" ? 0 : 10);
        EXPECT_NEAR(got, want, 1);
    }
}

} // namespace pdf_writer_test
