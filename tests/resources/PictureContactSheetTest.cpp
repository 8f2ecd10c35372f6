// Writes picture-contact-sheet.png into the build folder: every cursor,
// icon and bitmap of Tamble and of the program, enlarged three times on a
// checkerboard, cursors with their hot spot marked red, each with its id.
// Rows: Tamble cursors (TC), Tamble icons (TI), the kind image list (L),
// Tamble bitmaps (TB), program cursors (PC), icons (PI) and bitmaps (PB).
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/Program/ProgramPictures.h"
#include "resources/Tamble/Tamble.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace picture_contact_sheet_test
{

namespace
{

// The hot spot's extra offset of (1, 1) in the test is the middle of a 3 x 3 block, so it goes
// with this value.
constexpr int kZoom = 3;

// A 3 x 5 pixel font for the labels: digits and a few capitals.
const char* Glyph(char c)
{
    // Each string holds five rows of three pixels, top row first, with '1' for a drawn pixel.
    switch (c)
    {
    case '0':
        return "111101101101111";
    case '1':
        return "010110010010111";
    case '2':
        return "111001111100111";
    case '3':
        return "111001111001111";
    case '4':
        return "101101111001001";
    case '5':
        return "111100111001111";
    case '6':
        return "111100111101111";
    case '7':
        return "111001010010010";
    case '8':
        return "111101111101111";
    case '9':
        return "111101111001111";
    case 'B':
        return "110101110101110";
    case 'C':
        return "111100100100111";
    case 'I':
        return "111010010010111";
    case 'L':
        return "100100100100111";
    case 'P':
        return "111101111100100";
    case 'T':
        return "111010010010010";
    // A character without a glyph stays blank but still takes its place in the label.
    default:
        return "000000000000000";
    }
}

// Each character advances x by four units, three for the glyph and one as a gap: at scale 2 a
// glyph is 6 x 10 pixels and the next starts 8 further on.
void Label(QPainter& p, int x, int y, const std::string& text, int scale = 2)
{
    for (char c : text)
    {
        const char* g = Glyph(c);
        for (int i = 0; i < 15; ++i)
            if (g[i] == '1')
                p.fillRect(x + (i % 3) * scale, y + (i / 3) * scale, scale, scale, Qt::black);
        x += 4 * scale;
    }
}

struct Cell
{
    std::string label;
    QImage image;
    bool bCursor = false;
    POINT hotspot{0, 0};
};

// The fast transformation repeats pixels without blending, so each one stays a sharp square block.
QImage Enlarge(const QImage& img, int zoom)
{
    return img.scaled(img.width() * zoom, img.height() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage BitmapPicture(HBITMAP h)
{
    CBitmap bmp;
    bmp.Attach(h);
    QImage img = bmp.ToImage();
    // Pattern tiles are shown as a patch of four by four.
    if (img.width() == 8 && img.height() == 8)
    {
        QImage patch(32, 32, QImage::Format_RGB32);
        QPainter p(&patch);
        p.fillRect(patch.rect(), QBrush(img));
        return patch;
    }
    // Taller bitmaps are reduced before the sheet enlarges them: 200 x 192 becomes 100 x 96 here
    // and 300 x 288 on the sheet.
    if (img.height() > 96)
        img = img.scaledToHeight(96, Qt::SmoothTransformation);
    return img;
}

struct ProgramPictureModule : CResourceModule
{
    ProgramPictureModule() : CResourceModule(nullptr) { AddProgramPictures(*this); }
};

TEST(PictureContactSheet, WritesTheSheet)
{
    // Static, so that the loader lambdas below can use it with an empty capture list.
    static const ProgramPictureModule program;
    std::vector<std::vector<Cell>> rows;
    // Each of these three helpers adds one row for its group and tries every id with the given
    // loader. Ids that load nothing are skipped, so a row can stay empty.
    auto cursors = [&rows](const std::string& prefix, const std::vector<UINT>& ids, auto load) {
        rows.emplace_back();
        for (UINT id : ids)
            if (HCURSOR h = load(id))
                rows.back().push_back({prefix + std::to_string(id), GetIconImage(h), true, h->m_hotspot});
    };
    auto icons = [&rows](const std::string& prefix, const std::vector<UINT>& ids, auto load) {
        rows.emplace_back();
        for (UINT id : ids)
            if (HICON h = load(id))
                rows.back().push_back({prefix + std::to_string(id), GetIconImage(h)});
    };
    auto bitmaps = [&rows](const std::string& prefix, const std::vector<UINT>& ids, auto load) {
        rows.emplace_back();
        for (UINT id : ids)
            if (HBITMAP h = load(id))
                rows.back().push_back({prefix + std::to_string(id), BitmapPicture(h)});
    };

    std::vector<UINT> all;
    for (UINT id = 1; id < 6000; ++id)
        all.push_back(id);
    cursors("TC", all, [](UINT id) { return OlvoLoadCursor(id); });
    icons("TI", all, [](UINT id) { return OlvoLoadIcon(id); });
    // This list comes as images and not by id, so its labels carry the index, from L0 on.
    rows.emplace_back();
    const std::vector<QImage> list = CreateToolImageList();
    for (size_t n = 0; n < list.size(); ++n)
        rows.back().push_back({"L" + std::to_string(n), list[n]});
    bitmaps("TB", all, [](UINT id) { return OlvoLoadBitmap(id); });
    cursors("PC", all, [](UINT id) { return program.LoadCursor(MAKEINTRESOURCE(id)); });
    icons("PI", all, [](UINT id) { return program.LoadIcon(MAKEINTRESOURCE(id)); });
    bitmaps("PB", all, [](UINT id) { return program.LoadBitmap(MAKEINTRESOURCE(id)); });

    // Lay the cells out in lines of at most kWidth pixels.
    constexpr int kWidth = 1800, kPad = 6, kLabel = 14;
    struct Placed
    {
        const Cell* cell;
        QPoint at;
    };
    // Places are worked out before anything is drawn, because the sheet's height is known only
    // afterwards. The entries point into rows, which must not change from here on.
    std::vector<Placed> placed;
    int x = kPad, y = kPad, lineHeight = 0;
    for (const auto& row : rows)
    {
        for (const Cell& c : row)
        {
            const QSize size = c.image.size() * kZoom;
            // At least 60 pixels wide, so that a label of six characters (48 pixels) fits under a
            // narrow picture. A 32 pixel cursor takes 96 + 6 = 102, which puts 17 on a line.
            const int w = std::max(size.width(), 60) + kPad;
            if (x + w > kWidth)
            {
                x = kPad;
                y += lineHeight + kPad;
                lineHeight = 0;
            }
            placed.push_back({&c, QPoint(x, y)});
            x += w;
            lineHeight = std::max(lineHeight, size.height() + kLabel);
        }
        // The next group starts on a new line after a wider gap, 18 pixels instead of 6.
        x = kPad;
        y += lineHeight + 3 * kPad;
        lineHeight = 0;
    }
    QImage sheet(kWidth, y + kPad, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (const Placed& pl : placed)
    {
        const Cell& c = *pl.cell;
        const QImage big = Enlarge(c.image, kZoom);
        const QRect area(pl.at, big.size());
        // The checkerboard goes down first, so that it shows through transparent pixels. Squares
        // at the right and bottom edges are cut to the picture's area.
        for (int ty = 0; ty < area.height(); ty += 8)
            for (int tx = 0; tx < area.width(); tx += 8)
                p.fillRect(QRect(area.left() + tx, area.top() + ty, 8, 8).intersected(area),
                           ((tx + ty) / 8) % 2 == 0 ? QColor(0xE4, 0xE4, 0xE4) : QColor(0xB8, 0xB8, 0xB8));
        p.drawImage(area.topLeft(), big);
        if (c.bCursor)
        {
            // Hot spot (5, 7) gives (15, 21) + (1, 1) = (16, 22) from the picture's corner, the
            // centre of that pixel's enlarged block.
            const QPoint hot = area.topLeft() + QPoint(c.hotspot.x, c.hotspot.y) * kZoom + QPoint(1, 1);
            p.setPen(QPen(Qt::red, 1));
            p.drawLine(hot - QPoint(4, 0), hot + QPoint(4, 0));
            p.drawLine(hot - QPoint(0, 4), hot + QPoint(0, 4));
        }
        // QRect::bottom() is the last row inside the area, so two rows stay free above the label.
        // Its ten rows then end within the 14 kept by kLabel.
        Label(p, area.left(), area.bottom() + 3, c.label);
    }
    // The painter must let go of the image before it is saved.
    p.end();
    const std::string path = std::string(TIVANE_BINARY_DIR) + "/picture-contact-sheet.png";
    EXPECT_TRUE(sheet.save(QString::fromStdString(path)));
    // Since ids that load nothing are skipped silently, this count is what catches a group of
    // pictures that went missing.
    EXPECT_GT(placed.size(), 250u);
}

} // namespace

} // namespace picture_contact_sheet_test
