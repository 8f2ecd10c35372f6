// Pen dash styles and hatch brushes on PDF and printer pages look as they do
// on the screen: the 96-dpi lengths, scaled to the page's resolution. Each
// case is drawn on a screen bitmap and on a page; the page is read back by
// poppler's pdftoppm at its own resolution (one image pixel per device unit)
// and compared with the screen pixels scaled up.
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GuiApp.h"
#include "tests/support/RunCommand.h"

#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace dc_page_style_test
{

namespace
{

// Cases are drawn in cells of a grid on one page, so that the page is read
// back once; cells are whole multiples of the hatch tile, which keeps the
// hatch phase of each cell.
constexpr int kCell = 192;  // side of a cell, in screen pixels
constexpr int kColumns = 3; // cells in a row of the grid

// Draws a case on a device whose unit is 1 / s of a screen pixel.
using Scene = std::function<void(CDC& dc, double s)>;

int Dev(double screenPixels, double s)
{
    return static_cast<int>(std::lround(screenPixels * s));
}

struct PageKind
{
    const char* name;
    bool printer;
    int dpi;
};

const PageKind kPages[] = {
    {"PDF at 600 dpi", false, 600}, {"PDF at 300 dpi", false, 300}, {"printer at 720 dpi", true, 720}};

QString Pdftoppm()
{
    return QStandardPaths::findExecutable("pdftoppm");
}

// The page with every scene drawn in its cell, read back in grey by pdftoppm
// without smoothing, one pixel per device unit; s is the page's device units
// per screen pixel.
QImage DrawOnPage(const PageKind& page, const std::vector<Scene>& scenes, double& s)
{
    EnsureGuiApp();
    QTemporaryDir dir;
    QString pdf = dir.filePath("page.pdf");
    int dpi = 0, offsetX = 0, offsetY = 0;
    {
        std::unique_ptr<QPdfWriter> writer;
        std::unique_ptr<QPrinter> printer;
        CDC dc;
        if (page.printer)
        {
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            printer->setResolution(page.dpi);
            if (!dc.CreateForPrinter(printer.get()))
                return {};
        }
        else
        {
            writer = std::make_unique<QPdfWriter>(pdf);
            writer->setResolution(page.dpi);
            if (!dc.CreateForPdf(writer.get()))
                return {};
        }
        dpi = dc.GetDeviceCaps(LOGPIXELSX);
        offsetX = dc.GetDeviceCaps(PHYSICALOFFSETX);
        offsetY = dc.GetDeviceCaps(PHYSICALOFFSETY);
        s = dpi / 96.0;
        const int rows = static_cast<int>((scenes.size() + kColumns - 1) / kColumns);
        if (Dev(kColumns * kCell, s) > dc.GetDeviceCaps(HORZRES) || Dev(rows * kCell, s) > dc.GetDeviceCaps(VERTRES))
            return {}; // the grid must fit the page
        for (size_t i = 0; i < scenes.size(); ++i)
        {
            int saved = dc.SaveDC();
            dc.SetViewportOrg(Dev(static_cast<int>(i % kColumns) * kCell, s),
                              Dev(static_cast<int>(i / kColumns) * kCell, s));
            scenes[i](dc, s);
            dc.RestoreDC(saved);
        }
        dc.DeleteDC();
    }
    const int rows = static_cast<int>((scenes.size() + kColumns - 1) / kColumns);
    QString prefix = dir.filePath("render");
    QProcess p;
    p.start(Pdftoppm(), {"-r", QString::number(dpi), "-x", QString::number(offsetX), "-y", QString::number(offsetY),
                         "-W", QString::number(Dev(kColumns * kCell, s)), "-H", QString::number(Dev(rows * kCell, s)),
                         "-aa", "no", "-aaVector", "no", "-gray", "-singlefile", pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QImage(prefix + ".pgm").convertToFormat(QImage::Format_Grayscale8);
}

// Cell i of a page's grid.
QImage CellOf(const QImage& page, size_t i, double s)
{
    return page.copy(Dev(static_cast<int>(i % kColumns) * kCell, s), Dev(static_cast<int>(i / kColumns) * kCell, s),
                     Dev(kCell, s), Dev(kCell, s));
}

QImage DrawOnScreen(const Scene& draw)
{
    RasterFixture screen(kCell, kCell);
    draw(screen.dc, 1.0);
    QImage rgb = screen.Pixels(), grey(rgb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            grey.scanLine(y)[x] = static_cast<uchar>(qGray(rgb.pixel(x, y)));
    return grey;
}

// Of a grey pixel: '.' paper, '#' ink (black), 'c' a colour between
// (the backgrounds: red and yellow).
char Shade(const QImage& img, int x, int y)
{
    int v = img.constScanLine(y)[x];
    return v > 245 ? '.' : v < 40 ? '#' : 'c';
}

// The shades along a row (horizontal) or column from `from` to `to`; with
// band, the strongest shade of the lines line - 1 .. line + 1 (a thin pen
// may fall on either side of a page's pixel centre).
std::string Shades(const QImage& img, bool horizontal, int line, int from, int to, bool band)
{
    std::string out;
    for (int i = from; i < to; ++i)
    {
        char best = '.';
        for (int d = band ? -1 : 0; d <= (band ? 1 : 0); ++d)
        {
            int x = horizontal ? i : line + d, y = horizontal ? line + d : i;
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
                continue;
            char c = Shade(img, x, y);
            if (c == '#' || (c == 'c' && best == '.'))
                best = c;
        }
        out += best;
    }
    return out;
}

// Where the shade changes: position (in the string's units), shade before, shade after.
struct Edge
{
    double at;
    char before, after;
};

std::vector<Edge> Edges(const std::string& shades, double unit)
{
    std::vector<Edge> e;
    for (size_t i = 1; i < shades.size(); ++i)
        if (shades[i] != shades[i - 1])
            e.push_back(Edge{static_cast<double>(i) * unit, shades[i - 1], shades[i]});
    return e;
}

std::string Describe(const std::vector<Edge>& edges)
{
    std::string out;
    for (const Edge& e : edges)
        out += std::string(1, e.before) + ">" + e.after + "@" + std::to_string(std::lround(e.at)) + " ";
    return out;
}

// A scan across the scene in screen pixels: the pixel row (or column) at
// `line`, from `from` to `to`.
struct Scan
{
    const char* name;
    bool horizontal;
    int line, from, to;
    bool thinPen; // the page draws the line one device unit wide, at the screen pixel's top
};

// The page shows along the scan what the screen shows: every change of
// shade of either has its like in the other within `slack` device units
// (away from the scan's ends, where a change may fall on either side).
void ExpectSameScan(const QImage& screen, const QImage& page, double s, const Scan& scan, double slack = 2.0)
{
    SCOPED_TRACE(scan.name);
    std::vector<Edge> want = Edges(Shades(screen, scan.horizontal, scan.line, scan.from, scan.to, false), s);
    int pageLine = scan.thinPen ? Dev(scan.line, s) : static_cast<int>(std::floor((scan.line + 0.5) * s));
    std::vector<Edge> got =
        Edges(Shades(page, scan.horizontal, pageLine, Dev(scan.from, s), Dev(scan.to, s), scan.thinPen), 1.0);
    const double length = (scan.to - scan.from) * s;
    auto unmatched = [&](const std::vector<Edge>& of, const std::vector<Edge>& in) {
        int n = 0;
        for (const Edge& e : of)
        {
            if (e.at < 2 * slack || e.at > length - 2 * slack)
                continue;
            bool found = std::any_of(in.begin(), in.end(), [&](const Edge& x) {
                return x.before == e.before && x.after == e.after && std::abs(x.at - e.at) <= slack;
            });
            n += found ? 0 : 1;
        }
        return n;
    };
    EXPECT_EQ(unmatched(want, got) + unmatched(got, want), 0)
        << "screen, scaled: " << Describe(want) << "\npage: " << Describe(got);
}

// Pieces of ink (8-connected) in the image.
int InkPieces(const QImage& img)
{
    const int w = img.width(), h = img.height();
    std::vector<std::uint8_t> seen(static_cast<size_t>(w) * h, 0);
    auto ink = [&](int x, int y) { return Shade(img, x, y) == '#'; };
    int pieces = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (seen[static_cast<size_t>(y) * w + x] || !ink(x, y))
                continue;
            ++pieces;
            seen[static_cast<size_t>(y) * w + x] = 1;
            stack.emplace_back(x, y);
            while (!stack.empty())
            {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(ny) * w + nx] ||
                            !ink(nx, ny))
                            continue;
                        seen[static_cast<size_t>(ny) * w + nx] = 1;
                        stack.emplace_back(nx, ny);
                    }
            }
        }
    return pieces;
}

QImage Below(const QImage& img, double fromScreenY, double s)
{
    int top = Dev(fromScreenY, s);
    return img.copy(0, top, img.width(), img.height() - top);
}

struct PenCase
{
    const char* name;
    std::function<bool(CPen&)> make;
    int bkMode;
    bool countEllipseDashes; // pixel patterns too fine to part on a curve are left out
};

LOGBRUSH Black()
{
    return LOGBRUSH{BS_SOLID, RGB(0, 0, 0), 0};
}

const DWORD kUserStyle[] = {10, 4, 2}; // an odd list: on and off swap on its second round

const PenCase kPens[] = {
    {"PS_SOLID", [](CPen& p) { return p.CreatePen(PS_SOLID, 1, RGB(0, 0, 0)); }, OPAQUE, true},
    {"PS_DASH", [](CPen& p) { return p.CreatePen(PS_DASH, 1, RGB(0, 0, 0)); }, OPAQUE, true},
    {"PS_DASH transparent", [](CPen& p) { return p.CreatePen(PS_DASH, 0, RGB(0, 0, 0)); }, TRANSPARENT, true},
    {"PS_DOT", [](CPen& p) { return p.CreatePen(PS_DOT, 1, RGB(0, 0, 0)); }, OPAQUE, true},
    {"PS_DASHDOT", [](CPen& p) { return p.CreatePen(PS_DASHDOT, 1, RGB(0, 0, 0)); }, OPAQUE, true},
    {"PS_DASHDOTDOT", [](CPen& p) { return p.CreatePen(PS_DASHDOTDOT, 1, RGB(0, 0, 0)); }, OPAQUE, true},
    {"PS_ALTERNATE",
     [](CPen& p) {
         LOGBRUSH lb = Black();
         return p.CreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb);
     },
     OPAQUE, false},
    {"PS_USERSTYLE",
     [](CPen& p) {
         LOGBRUSH lb = Black();
         return p.CreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 3, kUserStyle);
     },
     TRANSPARENT, true},
};

} // namespace

// A line and an ellipse outline in each cosmetic style: the line's dashes
// and gaps (gaps in the background colour in opaque mode) fall where the
// screen's fall, scaled; the ellipse has as many dashes as on the screen,
// give or take what walking pixels rather than length makes on a curve.
TEST(DcPageStyleTest, CosmeticDashesKeepTheScreenLengths)
{
    ASSERT_TRUE(ToolWorks("pdftoppm -v", "poppler-utils"));
    std::vector<Scene> scenes;
    std::vector<QImage> screens;
    for (const PenCase& pc : kPens)
    {
        scenes.push_back([&pc](CDC& dc, double s) {
            CPen pen;
            ASSERT_TRUE(pc.make(pen));
            CPen* old = dc.SelectObject(&pen);
            dc.SelectStockObject(NULL_BRUSH);
            dc.SetBkMode(pc.bkMode);
            dc.SetBkColor(RGB(255, 0, 0));
            dc.MoveTo(Dev(8, s), Dev(16, s));
            dc.LineTo(Dev(184, s), Dev(16, s));
            dc.Ellipse(Dev(8, s), Dev(40, s), Dev(184, s), Dev(168, s));
            dc.SelectObject(old);
        });
        screens.push_back(DrawOnScreen(scenes.back()));
    }
    for (const PageKind& page : kPages)
    {
        SCOPED_TRACE(page.name);
        double s = 1;
        QImage img = DrawOnPage(page, scenes, s);
        ASSERT_FALSE(img.isNull());
        for (size_t i = 0; i < scenes.size(); ++i)
        {
            const PenCase& pc = kPens[i];
            SCOPED_TRACE(pc.name);
            QImage cell = CellOf(img, i, s);
            ExpectSameScan(screens[i], cell, s, Scan{"line", true, 16, 8, 184, true});
            if (!pc.countEllipseDashes)
                continue;
            int screenPieces = InkPieces(Below(screens[i], 32, 1.0));
            int pagePieces = InkPieces(Below(cell, 32, s));
            EXPECT_GE(pagePieces, screenPieces * 0.8) << "screen " << screenPieces;
            EXPECT_LE(pagePieces, screenPieces * 1.2 + 1) << "screen " << screenPieces;
        }
    }
}

// A line of a geometric dotted pen one screen pixel wide, as a page played
// from a metafile draws one, over a solid line: in opaque mode its gaps take
// the background colour on the page as on the screen, so the line beneath
// shows through nowhere.
TEST(DcPageStyleTest, GeometricDotsOneScreenPixelWideFillTheirGaps)
{
    ASSERT_TRUE(ToolWorks("pdftoppm -v", "poppler-utils"));
    const Scene scene = [](CDC& dc, double s) {
        const DWORD dots[] = {static_cast<DWORD>(Dev(2, s)), static_cast<DWORD>(Dev(2, s))};
        CPen solid(PS_SOLID, Dev(1, s), RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&solid);
        dc.MoveTo(Dev(8, s), Dev(16, s));
        dc.LineTo(Dev(184, s), Dev(16, s));
        LOGBRUSH lb = Black();
        CPen dotted;
        ASSERT_TRUE(
            dotted.CreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, Dev(1, s), &lb, 2, dots));
        dc.SelectObject(&dotted);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(255, 0, 0));
        dc.MoveTo(Dev(8, s), Dev(16, s));
        dc.LineTo(Dev(184, s), Dev(16, s));
        dc.SelectObject(old);
    };
    // Along the line's middle: ink and background in even shares.
    auto shares = [](const QImage& img, int y, int from, int to, int& ink, int& background) {
        ink = background = 0;
        for (int x = from; x < to; ++x)
        {
            const int grey = qGray(img.pixel(x, y));
            ink += grey < 40 ? 1 : 0;
            background += grey >= 40 && grey < 200 ? 1 : 0;
        }
    };
    int ink = 0, background = 0;
    shares(DrawOnScreen(scene), 16, 8, 184, ink, background);
    EXPECT_NEAR(ink, 88, 2);
    EXPECT_NEAR(background, 88, 2);
    for (const PageKind& page : kPages)
    {
        SCOPED_TRACE(page.name);
        double s = 1;
        const QImage img = DrawOnPage(page, {scene}, s);
        ASSERT_FALSE(img.isNull());
        const int from = Dev(8, s), to = Dev(184, s);
        shares(CellOf(img, 0, s), static_cast<int>(std::floor(16.5 * s)), from, to, ink, background);
        EXPECT_NEAR(ink, (to - from) / 2, (to - from) / 10);
        EXPECT_NEAR(background, (to - from) / 2, (to - from) / 10);
    }
}

namespace
{

struct HatchCase
{
    const char* name;
    int hatch;
    enum How
    {
        Shape,     // Rectangle with the null pen
        Fill,      // FillRect
        Pattern,   // PatBlt PATCOPY (background always drawn)
        WidePen,   // a wide geometric pen with the hatch as its brush
        DashedPen, // the same, dashed
        Clipped,   // Rectangle with the null pen, clipped to part of it
    } how;
    int bkMode;
    POINT brushOrg; // screen pixels
    double slack;   // device units; the brush origin rounds to whole ones
};

const HatchCase kHatches[] = {
    {"HS_HORIZONTAL", HS_HORIZONTAL, HatchCase::Shape, OPAQUE, {0, 0}, 2.0},
    {"HS_VERTICAL", HS_VERTICAL, HatchCase::Shape, OPAQUE, {0, 0}, 2.0},
    {"HS_FDIAGONAL", HS_FDIAGONAL, HatchCase::Shape, OPAQUE, {0, 0}, 2.0},
    {"HS_BDIAGONAL", HS_BDIAGONAL, HatchCase::Shape, OPAQUE, {0, 0}, 2.0},
    {"HS_CROSS", HS_CROSS, HatchCase::Shape, OPAQUE, {0, 0}, 2.0},
    {"HS_DIAGCROSS", HS_DIAGCROSS, HatchCase::Shape, OPAQUE, {0, 0}, 2.0},
    {"HS_CROSS transparent", HS_CROSS, HatchCase::Shape, TRANSPARENT, {0, 0}, 2.0},
    {"HS_DIAGCROSS moved brush origin", HS_DIAGCROSS, HatchCase::Shape, OPAQUE, {2, 5}, 3.0},
    {"HS_CROSS by FillRect", HS_CROSS, HatchCase::Fill, OPAQUE, {0, 0}, 2.0},
    {"HS_FDIAGONAL by PatBlt", HS_FDIAGONAL, HatchCase::Pattern, TRANSPARENT, {0, 0}, 2.0},
    {"HS_VERTICAL wide pen", HS_VERTICAL, HatchCase::WidePen, OPAQUE, {0, 0}, 2.0},
    {"HS_VERTICAL dashed wide pen", HS_VERTICAL, HatchCase::DashedPen, TRANSPARENT, {0, 0}, 2.0},
    {"HS_CROSS clipped", HS_CROSS, HatchCase::Clipped, OPAQUE, {0, 0}, 2.0},
};

} // namespace

// Hatches: one-pixel lines every eight screen pixels from the brush origin,
// on the background colour in opaque mode, scaled to the page.
TEST(DcPageStyleTest, HatchesKeepTheScreenSpacing)
{
    ASSERT_TRUE(ToolWorks("pdftoppm -v", "poppler-utils"));
    std::vector<Scene> scenes;
    std::vector<QImage> screens;
    for (const HatchCase& hc : kHatches)
    {
        scenes.push_back([&hc](CDC& dc, double s) {
            CBrush brush;
            ASSERT_TRUE(brush.CreateHatchBrush(hc.hatch, RGB(0, 0, 0)));
            dc.SetBkMode(hc.bkMode);
            dc.SetBkColor(RGB(255, 255, 0));
            dc.SetBrushOrg(Dev(hc.brushOrg.x, s), Dev(hc.brushOrg.y, s));
            RECT box{Dev(8, s), Dev(8, s), Dev(168, s), Dev(168, s)};
            switch (hc.how)
            {
            case HatchCase::Shape: {
                CBrush* old = dc.SelectObject(&brush);
                dc.SelectStockObject(NULL_PEN);
                dc.Rectangle(&box);
                dc.SelectObject(old);
                break;
            }
            case HatchCase::Fill:
                dc.FillRect(&box, &brush);
                break;
            case HatchCase::Pattern: {
                CBrush* old = dc.SelectObject(&brush);
                dc.PatBlt(box.left, box.top, box.right - box.left, box.bottom - box.top, PATCOPY);
                dc.SelectObject(old);
                break;
            }
            case HatchCase::DashedPen: {
                LOGBRUSH lb{BS_HATCHED, RGB(0, 0, 0), static_cast<std::uintptr_t>(hc.hatch)};
                CPen pen;
                ASSERT_TRUE(pen.CreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, Dev(24, s), &lb));
                CPen* old = dc.SelectObject(&pen);
                dc.MoveTo(Dev(8, s), Dev(88, s));
                dc.LineTo(Dev(168, s), Dev(88, s));
                dc.SelectObject(old);
                break;
            }
            case HatchCase::Clipped: {
                CBrush* old = dc.SelectObject(&brush);
                dc.SelectStockObject(NULL_PEN);
                dc.IntersectClipRect(Dev(44, s), Dev(52, s), Dev(124, s), Dev(132, s));
                dc.Rectangle(&box);
                dc.SelectObject(old);
                break;
            }
            case HatchCase::WidePen: {
                LOGBRUSH lb{BS_HATCHED, RGB(0, 0, 0), static_cast<std::uintptr_t>(hc.hatch)};
                CPen pen;
                ASSERT_TRUE(pen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, Dev(160, s), &lb));
                CPen* old = dc.SelectObject(&pen);
                dc.MoveTo(Dev(88, s), Dev(8, s));
                dc.LineTo(Dev(88, s), Dev(168, s));
                dc.SelectObject(old);
                break;
            }
            }
        });
        screens.push_back(DrawOnScreen(scenes.back()));
    }
    for (const PageKind& page : kPages)
    {
        SCOPED_TRACE(page.name);
        double s = 1;
        QImage img = DrawOnPage(page, scenes, s);
        ASSERT_FALSE(img.isNull());
        for (size_t i = 0; i < scenes.size(); ++i)
        {
            const HatchCase& hc = kHatches[i];
            SCOPED_TRACE(hc.name);
            QImage cell = CellOf(img, i, s);
            ExpectSameScan(screens[i], cell, s, Scan{"across", true, 85, 16, 160, false}, hc.slack);
            ExpectSameScan(screens[i], cell, s, Scan{"down", false, 85, 16, 160, false}, hc.slack);
        }
    }
}

} // namespace dc_page_style_test
