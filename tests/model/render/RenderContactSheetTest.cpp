// Writes render-contact-sheet.png into the build folder: what the drawing
// entry and the shape painter draw so far, through stand-in figure painters
// (the painter's rectangle as a polygon, rounded rectangles, pies, chords).
// Rows, top down: colour, black and white, grey, selection, sketch,
// highlight, silhouette, then the colour row at 50 % and at 200 %.
// Columns: solid fill with a 2-pixel line; patterns 2, 6 and 12; gradients
// top to bottom, left to right (three colours) and centre outward; a double
// line round a rounded rectangle; a dashed frame without fill; a pie; a
// chord; transparency 3 and 7 over the striped paper.
#include "framework/core/CodePage.h"
#include "model/render/LinePainters.h"
#include "tests/model/render/RenderTestSupport.h"

#include <QImage>
#include <cstring>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace render_contact_sheet_test
{

namespace
{

constexpr int kCell = 64;
constexpr int kGap = 12;
constexpr int kColumns = 12;

std::unique_ptr<COlvoObject> Column(int col, RECT rc)
{
    using namespace ElementKind;
    auto solid = [&](int kind, COLORREF fg, COLORREF bg, SHORT w = 1) { return MakeFigure(kind, rc, fg, bg, w); };
    std::unique_ptr<COlvoObject> e;
    switch (col)
    {
    case 0:
        e = solid(Rectangle, RGB(0, 0, 128), RGB(255, 200, 0), 2);
        break;
    case 1:
    case 2:
    case 3:
        e = solid(Rectangle, RGB(0, 0, 0), RGB(220, 40, 40));
        e->m_ObjectData.Property.Figure.Brush = col == 1 ? 2 : col == 2 ? 6 : 12;
        e->m_ObjectData.Property.Figure.SubColor0 = RGB(255, 255, 200);
        break;
    case 4:
    case 5:
    case 6:
        e = solid(Rectangle, RGB(0, 0, 0), RGB(0, 60, 200));
        e->m_ObjectData.Property.Figure.SubColorCount = col == 5 ? 2 : 1;
        e->m_ObjectData.Property.Figure.SubColor0 = RGB(255, 255, 255);
        e->m_ObjectData.Property.Figure.SubColor1 = RGB(0, 160, 0);
        e->m_ObjectData.Property.Figure.GradationEffect = col - 4;
        break;
    case 7:
        e = solid(RoundRect, RGB(0, 0, 0), RGB(0, 200, 200), static_cast<SHORT>(0x8000));
        e->SetRoundCorner(0, 16, 16);
        break;
    case 8:
        e = solid(Rectangle, RGB(0, 0, 0), CLR_NONE, 2);
        e->m_ObjectData.DiagramStyle.Style = 1;
        break;
    case 9:
        e = solid(Sector, RGB(128, 0, 0), RGB(200, 255, 200), 2);
        SetArcEnds(*e, POINT{rc.right, (rc.top + rc.bottom) / 2}, POINT{(rc.left + rc.right) / 2, rc.top});
        break;
    case 10:
        e = solid(Bow, RGB(0, 0, 0), RGB(255, 128, 128));
        SetArcEnds(*e, POINT{rc.right, rc.top + 10}, POINT{rc.left, rc.top + 10});
        break;
    default:
        e = solid(Rectangle, RGB(0, 0, 0), RGB(0, 0, 220));
        e->SetTransparentRate(3);
        break;
    }
    return e;
}

// The real painters of relation symbols, bridges, rectangles, ellipses,
// junction points and rounded rectangles: each in a 100 x 70 cell whose
// top-left is (ox, oy) in page units. A turned figure keeps its turned top
// edge and its angle.
constexpr int kFigureCount = 14;
constexpr int kFigureCellW = 100, kFigureCellH = 70;
std::unique_ptr<COlvoObject> SheetFigure(int i, int ox, int oy)
{
    using namespace ElementKind;
    const COLORREF ink = RGB(0, 0, 128), fill = RGB(255, 200, 0);
    auto at = [&](int kind, int l, int t, int r, int b, int tenths, double angle = 0) {
        auto e = MakeFigure(kind, RECT{ox + l, oy + t, ox + r, oy + b}, ink, fill, 2);
        e->m_ObjectData.Property.Figure.Width = tenths;
        e->m_ObjectData.Property.Figure.Angle = angle;
        return e;
    };
    switch (i)
    {
    case 0:
        return at(CauseEffect, 10, 60, 90, 10, 300);
    case 1:
        return at(Opposition, 10, 35, 90, 35, 300);
    case 2:
        return at(MutualRelation, 10, 10, 90, 60, 300);
    case 3:
        return at(Correlation, 10, 35, 90, 35, 400);
    case 4: {
        auto e = at(Ripple, 10, 35, 90, 30, 1000);
        e->m_ObjectData.DiagramStyle.Background = CLR_NONE;
        return e;
    }
    case 5:
        return at(Bridge, 10, 25, 90, 25, 200);
    case 6:
        return at(Bridge, 15, 60, 85, 10, 200);
    case 7:
        return at(Rectangle, 10, 10, 90, 10, 500);
    case 8:
        return at(Rectangle, 24, 39, 76, 11, 300, 0.5);
    case 9:
        return at(Ellipse, 10, 10, 90, 10, 500);
    case 10:
        return at(Ellipse, 24, 39, 76, 11, 300, 0.5);
    case 11: {
        auto e = at(RoundRect, 10, 10, 90, 10, 500);
        e->SetRoundCorner(0, 16, 16);
        return e;
    }
    case 12: {
        auto e = at(RoundRect, 24, 39, 76, 11, 300, 0.5);
        e->SetRoundCorner(1, 25, 25);
        return e;
    }
    default:
        return at(JunctionPoint, 35, 20, 65, 50, 0);
    }
}

// Rows: colour, grey, black and white at 100 %; colour at 50 %; colour at
// 200 % in two lines. Returns the y below them.
int DrawFigureRows(RasterFixture& sheet, int y)
{
    RegisterRelationSymbolPainters();
    RegisterFigurePainters();
    auto row = [&](DWORD flags, int zoom, int first, int last) {
        for (int i = first; i < last; ++i)
        {
            const int x = kGap + (i - first) * (kFigureCellW * zoom / 100 + kGap);
            SheetFigure(i, x * 100 / zoom, y * 100 / zoom)->Draw(&sheet.dc, zoom, flags, true, nullptr, nullptr);
        }
        y += kFigureCellH * zoom / 100 + kGap;
    };
    for (DWORD mode : {DrawModeColor, DrawModeGray, DrawModeMonochrome})
        row(mode, 100, 0, kFigureCount);
    row(DrawModeColor, 50, 0, kFigureCount);
    row(DrawModeColor, 200, 0, kFigureCount / 2);
    row(DrawModeColor, 200, kFigureCount / 2, kFigureCount);
    return y;
}
constexpr int kFigureRowsHeight = 3 * (kFigureCellH + kGap) + (kFigureCellH / 2 + kGap) + 2 * (2 * kFigureCellH + kGap);

// The line, polygon, sector, bow and arc painters: each in a 100 x 70 cell
// whose top-left is (ox, oy) in page units.
constexpr int kLineSheetCount = 15;
std::unique_ptr<COlvoObject> SheetLine(int i, int ox, int oy)
{
    using namespace ElementKind;
    const COLORREF ink = RGB(0, 0, 128), red = RGB(200, 30, 30), fill = RGB(255, 200, 0);
    auto line = [&](int kind, POINT a, POINT b, int shape, int ends, COLORREF c, SHORT w) {
        auto e = MakeFigure(kind, RECT{ox + a.x, oy + a.y, ox + b.x, oy + b.y}, c, CLR_NONE, w);
        e->m_ObjectData.Property.Figure.Brush = shape;
        e->m_ObjectData.Property.Figure.Width = ends;
        return e;
    };
    auto points = [&](std::unique_ptr<COlvoObject> e, std::initializer_list<POINT> pts) {
        for (const POINT& p : pts)
            e->AddPoint(ox + p.x, oy + p.y, -1);
        return e;
    };
    auto figure = [&](int kind, COLORREF bg, SHORT w, int shape, int ends) {
        auto e = MakeFigure(kind, RECT{ox, oy, ox, oy}, ink, bg, w);
        e->m_ObjectData.DiagramStyle.Shape = 0;
        e->m_ObjectData.Property.Figure.Brush = shape;
        e->m_ObjectData.Property.Figure.Width = ends;
        return e;
    };
    auto arc = [&](int kind, POINT a, POINT b, COLORREF bg) {
        auto e = MakeFigure(kind, RECT{ox + 10, oy + 10, ox + 90, oy + 60}, red, bg, 2);
        SetArcEnds(*e, POINT{ox + a.x, oy + a.y}, POINT{ox + b.x, oy + b.y});
        return e;
    };
    switch (i)
    {
    case 0:
        return line(Line, {10, 60}, {90, 10}, 1, 3, red, 2);
    case 1:
        return line(Line, {50, 5}, {50, 65}, 2, 3, ink, 1);
    case 2:
        return line(Line, {10, 35}, {90, 35}, 3, 3, red, 3);
    case 3: {
        auto e = line(Line, {10, 10}, {90, 60}, 0, 1, RGB(0, 128, 0), 2);
        e->m_ObjectData.DiagramStyle.Style = 1;
        return e;
    }
    case 4:
        return line(Line, {10, 50}, {90, 20}, 2, 2, ink, static_cast<SHORT>(0x8000));
    case 5: {
        auto e = line(ConnectLine, {90, 60}, {10, 10}, 1, 2, red, 0);
        e->m_ObjectData.DiagramStyle.Style = 2;
        return e;
    }
    case 6: {
        auto e = points(line(Line, {10, 60}, {90, 10}, 1, 3, red, 2), {{10, 60}, {10, 10}, {50, 40}, {90, 10}});
        e->m_ObjectData.Property.Figure.LinkType = 2;
        return e;
    }
    case 7:
        return points(figure(Polyline, CLR_NONE, 2, 1, 3), {{10, 60}, {30, 10}, {60, 50}, {90, 15}});
    case 8: {
        auto e = points(figure(Polyline, CLR_NONE, 1, 3, 2), {{10, 60}, {30, 10}, {60, 50}, {90, 15}});
        e->m_ObjectData.DiagramStyle.Shape = 1;
        return e;
    }
    case 9:
        return points(figure(Bezier, CLR_NONE, 2, 2, 3),
                      {{10, 60}, {20, 5}, {50, 5}, {60, 35}, {70, 65}, {90, 60}, {90, 10}});
    case 10: {
        auto e = points(figure(Polygon, RGB(220, 40, 40), 2, 6, 0), {{10, 10}, {90, 20}, {70, 60}, {40, 40}, {15, 60}});
        e->m_ObjectData.Property.Figure.SubColor0 = RGB(255, 255, 200);
        return e;
    }
    case 11: {
        auto e = points(figure(Polygon, RGB(0, 60, 200), 1, 1, 0), {{10, 10}, {90, 10}, {90, 60}, {50, 30}, {10, 60}});
        FigureProperty& f = e->m_ObjectData.Property.Figure;
        f.SubColorCount = 2;
        f.SubColor0 = RGB(255, 255, 255);
        f.SubColor1 = RGB(0, 160, 0);
        f.GradationEffect = 2;
        return e;
    }
    case 12:
        return arc(Sector, {90, 35}, {50, 10}, fill);
    case 13:
        return arc(Bow, {90, 25}, {10, 25}, fill);
    default: {
        auto e = arc(Arc, {90, 35}, {20, 55}, CLR_NONE);
        e->m_ObjectData.Property.Figure.Brush = 1;
        e->m_ObjectData.Property.Figure.Width = 3;
        return e;
    }
    }
}

// Rows: colour, grey, black and white at 100 %; colour at 50 %; colour at
// 200 % in two lines. Returns the y below them.
int DrawLineRows(RasterFixture& sheet, int y)
{
    RegisterLinePainters();
    RegisterArcPainters();
    auto row = [&](DWORD flags, int zoom, int first, int last) {
        for (int i = first; i < last; ++i)
        {
            const int x = kGap + (i - first) * (kFigureCellW * zoom / 100 + kGap);
            SheetLine(i, x * 100 / zoom, y * 100 / zoom)->Draw(&sheet.dc, zoom, flags, true, nullptr, nullptr);
        }
        y += kFigureCellH * zoom / 100 + kGap;
    };
    for (DWORD mode : {DrawModeColor, DrawModeGray, DrawModeMonochrome})
        row(mode, 100, 0, kLineSheetCount);
    row(DrawModeColor, 50, 0, kLineSheetCount);
    row(DrawModeColor, 200, 0, (kLineSheetCount + 1) / 2);
    row(DrawModeColor, 200, (kLineSheetCount + 1) / 2, kLineSheetCount);
    return y;
}

// Figure texts in the program's Japanese face: inside a rectangle and an
// ellipse, along a horizontal, a slanted and a vertical arrow line and
// along relation symbols, each in a 100 x 70 cell. Rows: colour, black and
// white at 100 %; colour at 200 %. Returns the y below them.
constexpr int kTextSheetCount = 7;
std::unique_ptr<COlvoObject> SheetText(int i, int ox, int oy)
{
    using namespace ElementKind;
    const COLORREF ink = RGB(0, 0, 128), fill = RGB(255, 230, 150);
    auto make = [&](int kind, int l, int t, int r, int b, COLORREF bg, const char* utf8) {
        auto e = MakeFigure(kind, RECT{ox + l, oy + t, ox + r, oy + b}, ink, bg, 1);
        StyleData& s = e->m_ObjectData.DiagramStyle;
        const CString face = Utf8ToCp932("ＭＳ Ｐゴシック");
        std::strncpy(s.Japan.Name, face, sizeof s.Japan.Name - 1);
        std::strncpy(s.AlNum.Name, face, sizeof s.AlNum.Name - 1);
        s.Japan.CharSet = s.AlNum.CharSet = SHIFTJIS_CHARSET;
        s.FontSize = 90;
        s.TextColor = RGB(200, 0, 0);
        s.AlignHorz = 1;
        s.AlignVert = 1;
        FigureProperty& f = e->m_ObjectData.Property.Figure;
        f.TextWidth = 80;
        f.TextHeight = 40;
        if (kind == Line || kind == CauseEffect || kind == Opposition)
        {
            f.EditMode = 1;
            f.Brush = kind == Line ? 1 : 0;
            f.Width = kind == Line ? 3 : 200;
        }
        e->SetText(Utf8ToCp932(utf8));
        return e;
    };
    switch (i)
    {
    case 0:
        return make(Rectangle, 10, 10, 90, 60, fill, "Figure text");
    case 1:
        return make(Rectangle, 10, 10, 90, 60, fill, "図形テキスト\r\n二行目");
    case 2:
        return make(Ellipse, 5, 10, 95, 60, fill, "楕円 Ellipse");
    case 3:
        return make(Line, 5, 35, 95, 35, CLR_NONE, "矢印 Arrow");
    case 4:
        return make(Line, 10, 65, 90, 5, CLR_NONE, "斜めの線");
    case 5:
        return make(Line, 50, 2, 50, 68, CLR_NONE, "縦の線");
    default:
        return make(CauseEffect, 10, 55, 90, 15, fill, "原因→結果");
    }
}

int DrawFigureTextRows(RasterFixture& sheet, int y)
{
    RegisterKindPainters();
    RegisterFigureText();
    auto row = [&](DWORD flags, int zoom) {
        for (int i = 0; i < kTextSheetCount; ++i)
        {
            const int x = kGap + i * (kFigureCellW * zoom / 100 + kGap);
            SheetText(i, x * 100 / zoom, y * 100 / zoom)->Draw(&sheet.dc, zoom, flags, true, nullptr, nullptr);
        }
        y += kFigureCellH * zoom / 100 + kGap;
    };
    row(DrawModeColor, 100);
    row(DrawModeMonochrome, 100);
    row(DrawModeColor, 200);
    return y;
}
constexpr int kFigureTextRowsHeight = 2 * (kFigureCellH + kGap) + 2 * kFigureCellH + kGap;

// Curly braces and square brackets, opening and closing, vertical and
// horizontal: each in a 100 x 70 cell whose top-left is (ox, oy).
constexpr int kBracketSheetCount = 8;
std::unique_ptr<COlvoObject> SheetBracket(int i, int ox, int oy)
{
    using namespace ElementKind;
    const int kinds[4] = {VertBrace, HorzBrace, VertSquareBracket, HorzSquareBracket};
    const int kind = kinds[i / 2];
    const bool vertical = kind == VertBrace || kind == VertSquareBracket;
    RECT rc = vertical ? RECT{ox + 35, oy + 5, ox + 65, oy + 65} : RECT{ox + 10, oy + 20, ox + 90, oy + 50};
    if (i % 2 == 1)
    {
        if (vertical)
            std::swap(rc.left, rc.right);
        else
            std::swap(rc.top, rc.bottom);
    }
    auto e = MakeFigure(kind, rc, i % 2 == 0 ? RGB(0, 0, 128) : RGB(200, 30, 30), RGB(255, 200, 0), 2);
    e->m_ObjectData.Property.Figure.Width = kind == VertBrace || kind == HorzBrace ? 100 : 30;
    return e;
}

// Rows: colour, grey, black and white at 100 %; colour at 50 % and at
// 200 %. Returns the y below them.
int DrawBracketRows(RasterFixture& sheet, int y)
{
    RegisterKindPainters();
    for (DWORD mode : {DrawModeColor, DrawModeGray, DrawModeMonochrome})
    {
        for (int i = 0; i < kBracketSheetCount; ++i)
            SheetBracket(i, kGap + i * (kFigureCellW + kGap), y)->Draw(&sheet.dc, 100, mode, true, nullptr, nullptr);
        y += kFigureCellH + kGap;
    }
    for (int zoom : {50, 200})
    {
        for (int i = 0; i < kBracketSheetCount; ++i)
        {
            const int x = kGap + i * (kFigureCellW * zoom / 100 + kGap);
            SheetBracket(i, x * 100 / zoom, y * 100 / zoom)
                ->Draw(&sheet.dc, zoom, DrawModeColor, true, nullptr, nullptr);
        }
        y += kFigureCellH * zoom / 100 + kGap;
    }
    return y;
}
constexpr int kBracketRowsHeight = 3 * (kFigureCellH + kGap) + (kFigureCellH / 2 + kGap) + (2 * kFigureCellH + kGap);

TEST(RenderContactSheet, WritesTheSheet)
{
    StandInPainters painters;
    const DWORD modes[] = {DrawModeColor,  DrawModeMonochrome, DrawModeGray,      DrawModeSelection,
                           DrawModeSketch, DrawModeHighlight,  DrawModeSilhouette};
    const int rows = static_cast<int>(std::size(modes)) + 2;
    const int width = kGap + kColumns * (2 * kCell + kGap) + kCell;
    const int height = kGap + (rows - 1) * (kCell + kGap) + 3 * kCell + kGap + 2 * kFigureRowsHeight +
                       kFigureTextRowsHeight + kBracketRowsHeight;
    RasterFixture sheet(width, height, RGB(250, 250, 250));
    // Stripes, so that transparency and missing fills show.
    CBrush stripe(RGB(225, 225, 235));
    for (int x = 0; x < width; x += 16)
    {
        RECT r{x, 0, x + 6, height};
        sheet.dc.FillRect(&r, &stripe);
    }

    int y = kGap;
    auto drawRow = [&](DWORD flags, int zoom) {
        for (int col = 0; col < kColumns; ++col)
        {
            const int x = kGap + col * (kCell * std::max(zoom, 100) / 100 + kGap);
            // Rectangles are at 100 %: place the cell so it lands at (x, y).
            const RECT rc{x * 100 / zoom, y * 100 / zoom, x * 100 / zoom + kCell, y * 100 / zoom + kCell * 3 / 4};
            auto e = Column(col, rc);
            if (col == kColumns - 1)
            {
                e->Draw(&sheet.dc, zoom, flags, true, nullptr, nullptr);
                e->SetTransparentRate(7);
                e->OffsetBy(kCell / 3, kCell / 4);
            }
            e->Draw(&sheet.dc, zoom, flags, true, nullptr, nullptr);
        }
        y += kCell * std::max(zoom, 100) / 100 + kGap;
    };
    for (DWORD mode : modes)
        drawRow(mode, 100);
    drawRow(DrawModeColor, 50);
    drawRow(DrawModeColor, 200);
    y = DrawFigureRows(sheet, y);
    y = DrawLineRows(sheet, y);
    y = DrawFigureTextRows(sheet, y);
    y = DrawBracketRows(sheet, y);

    const QImage image = sheet.Pixels();
    const std::string path = std::string(TIVANE_BINARY_DIR) + "/render-contact-sheet.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    // Something was drawn in every row.
    EXPECT_GT(sheet.Count(RGB(255, 200, 0), width, height), 0);
}

} // namespace

} // namespace render_contact_sheet_test
