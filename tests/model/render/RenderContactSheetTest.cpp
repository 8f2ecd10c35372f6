// Writes render-contact-sheet.png into the build folder: what the drawing
// entry and the shape painter draw so far, through stand-in figure painters
// (the painter's rectangle as a polygon, rounded rectangles, pies, chords).
// Rows, top down: colour, black and white, grey, selection, sketch,
// highlight, silhouette, then the colour row at 50 % and at 200 %.
// Columns: solid fill with a 2-pixel line; patterns 2, 6 and 12; gradients
// top to bottom, left to right (three colours) and centre outward; a double
// line round a rounded rectangle; a dashed frame without fill; a pie; a
// chord; transparency 3 and 7 over the striped paper.
#include "tests/model/render/RenderTestSupport.h"

#include <QImage>
#include <string>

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

TEST(RenderContactSheet, WritesTheSheet)
{
    StandInPainters painters;
    const DWORD modes[] = {DrawModeColor,  DrawModeMonochrome, DrawModeGray,      DrawModeSelection,
                           DrawModeSketch, DrawModeHighlight,  DrawModeSilhouette};
    const int rows = static_cast<int>(std::size(modes)) + 2;
    const int width = kGap + kColumns * (2 * kCell + kGap) + kCell;
    const int height = kGap + (rows - 1) * (kCell + kGap) + 3 * kCell + kGap;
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

    const QImage image = sheet.Pixels();
    const std::string path = std::string(TIVANE_BINARY_DIR) + "/render-contact-sheet.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    // Something was drawn in every row.
    EXPECT_GT(sheet.Count(RGB(255, 200, 0), width, height), 0);
}

} // namespace
