/*
 * Registers Tamble's bitmaps under their numbers, each with a function that makes the picture when
 * it is loaded, so registration itself draws nothing. The two-colour tiles go from kTiles through
 * MonoTile and become monochrome bitmaps. The other pictures are painted into a 32-bit QImage and
 * go through FromImage. Both ways detach the handle from its CBitmap, so it belongs to whoever
 * loaded it, and both give null when the bitmap cannot be created.
 */
#include "framework/gdi/GdiObject.h"
#include "resources/Tamble/TamblePictures.h"

#include <QPainterPath>

using namespace TambleLook;

namespace
{

// The two-colour 8 x 8 fill tiles: one byte per row, top row first, the
// most significant bit leftmost, 1 a white pixel.
struct Tile
{
    UINT id;
    BYTE rows[8];
};

// The order of the entries has no meaning, but an id used twice would leave just its later tile.
// The registered functions refer to these entries, so the table has to live as long as the module.
const Tile kTiles[] = {
    {149, {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00}},  {150, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    {151, {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}},  {152, {0xEF, 0xF7, 0xFB, 0xFD, 0xFE, 0x7F, 0xBF, 0xDF}},
    {153, {0xEE, 0xEE, 0xEE, 0x00, 0xEE, 0xEE, 0xEE, 0x00}},  {154, {0xEE, 0xF5, 0xFB, 0xF5, 0xEE, 0x5F, 0xBF, 0x5F}},
    {2048, {0xFF, 0xFF, 0xFF, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF}}, {2049, {0xFD, 0xFF, 0xDF, 0xFF, 0xFD, 0xFF, 0xDF, 0xFF}},
    {2050, {0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB, 0xFF, 0xEE}}, {2051, {0xAA, 0x75, 0xAA, 0x55, 0xAA, 0x57, 0xAA, 0x55}},
    {2052, {0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11}}, {2053, {0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x02, 0x00}},
    {155, {0x7D, 0xBA, 0xD6, 0xEE, 0x6D, 0xAB, 0xC7, 0xBB}},  {162, {0xD6, 0x6D, 0xBA, 0xD6, 0x29, 0xD6, 0xBA, 0x6D}},
    {172, {0x03, 0x03, 0xF3, 0xF3, 0xCF, 0xCF, 0xC0, 0xC0}},  {156, {0xB2, 0x65, 0xF7, 0xAA, 0x10, 0x65, 0xB2, 0x65}},
    {157, {0x51, 0xB2, 0x10, 0x00, 0xF7, 0xB2, 0x51, 0xB2}},  {158, {0x01, 0xFD, 0x05, 0x75, 0x45, 0x5D, 0x41, 0x7F}},
    {159, {0x07, 0x8B, 0xDD, 0xB8, 0x70, 0xE8, 0xDD, 0x8E}},  {160, {0xD7, 0x14, 0xF5, 0x05, 0x7D, 0x41, 0x5F, 0x50}},
    {161, {0xAD, 0xD6, 0x7B, 0xBD, 0x6B, 0xD6, 0xBD, 0x7B}},  {163, {0xBA, 0x7D, 0xFE, 0xFF, 0xFE, 0x7D, 0xBA, 0x55}},
    {164, {0x0F, 0x0F, 0x0F, 0x0F, 0x55, 0xAA, 0x55, 0xAA}},  {165, {0xE1, 0x73, 0x27, 0x02, 0x40, 0xE4, 0xCE, 0x87}},
    {166, {0x87, 0xCE, 0xEC, 0x78, 0x1E, 0x37, 0x73, 0xE1}},  {167, {0xA9, 0xA6, 0x59, 0x65, 0x9A, 0x6A, 0x95, 0x56}},
    {169, {0xEF, 0xEF, 0xEF, 0x00, 0xFE, 0xFE, 0xFE, 0x00}},  {168, {0x44, 0xA0, 0x51, 0xA2, 0x45, 0x8A, 0x15, 0x0A}},
    {173, {0x77, 0x77, 0x77, 0xAA, 0xDD, 0xDD, 0xDD, 0xAA}},  {2061, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
};

HBITMAP MonoTile(const BYTE (&rows)[8])
{
    // Monochrome rows are padded to 16 bits.
    BYTE bits[16] = {};
    // Row y goes to byte 2 * y and the byte after it stays 0 as padding: row 3 fills bits[6], and
    // bits[7] is unused.
    for (int y = 0; y < 8; ++y)
        bits[2 * y] = rows[y];
    CBitmap bmp;
    if (!bmp.CreateBitmap(8, 8, 1, 1, bits))
        return nullptr;
    return static_cast<HBITMAP>(bmp.Detach());
}

HBITMAP FromImage(const QImage& img)
{
    CBitmap bmp;
    if (!bmp.CreateFromImage(img))
        return nullptr;
    // Detach keeps the CBitmap from deleting the bitmap at the end of the function.
    return static_cast<HBITMAP>(bmp.Detach());
}

// A one-pixel checkerboard of the colour and white, the colour at (0, 0).
HBITMAP Checkerboard(QRgb color)
{
    // The side of 8 is even, so the pattern carries on unbroken when the tile is repeated: white
    // at (7, 0) is followed by the colour at the next tile's (0, 0).
    QImage img(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, (x + y) % 2 == 0 ? color : qRgb(255, 255, 255));
    return FromImage(img);
}

// The drop mark: black diagonal lines on white, every fourth pixel.
HBITMAP DropMarkHatch()
{
    // Pixels with equal x + y form a line falling to the left. As 8 is a multiple of 4, the lines
    // meet across tiles: (7, 1) continues at the right neighbour's (0, 0).
    QImage img(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, (x + y) % 4 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return FromImage(img);
}

// The page-turning corner of the viewer: the lower-left triangle turns to the
// next page, the upper-right one to the previous page; each shows an arrow
// when that direction is open.
HBITMAP PageCorner(bool bNext, bool bPrevious)
{
    constexpr int kSize = 24;
    QImage img(kSize, kSize, QImage::Format_RGB32);
    img.fill(kPaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF lower, upper;
    // The triangles share the diagonal from the upper left to the lower right; the lower one has y
    // above x throughout.
    lower << QPointF(0, 0) << QPointF(0, kSize) << QPointF(kSize, kSize);
    upper << QPointF(0, 0) << QPointF(kSize, 0) << QPointF(kSize, kSize);
    p.setPen(Qt::NoPen);
    p.setBrush(bNext ? kPaleBlue : kLight);
    p.drawPolygon(lower);
    p.setBrush(bPrevious ? kPaleBlue : kLight);
    p.drawPolygon(upper);
    // Diagonal and frame come after the fills, so that they cover the seam and the outer edges.
    p.setPen(Pen(kInk, 1.0));
    p.drawLine(QPointF(0, 0), QPointF(kSize, kSize));
    p.setBrush(Qt::NoBrush);
    // Running from 0.5 to 23.5, the one-pixel pen covers exactly the outermost pixels, 0 and 23.
    p.drawRect(QRectF(0.5, 0.5, kSize - 1, kSize - 1));
    // The arrow's box spans x 4 to 10 and y 13 to 20, so it stays inside the lower triangle. The
    // other one, x 14 to 20 and y 4 to 11, stays inside the upper.
    if (bNext)
        Triangle(p, QRectF(4, 13, 6, 7), 1, 0, kBlue);
    if (bPrevious)
        Triangle(p, QRectF(14, 4, 6, 7), -1, 0, kBlue);
    // The painter has to let go of the image before a bitmap is made from it.
    p.end();
    return FromImage(img);
}

HBITMAP PlaceholderBitmap()
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(kPaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Placeholder(p, 16);
    p.end();
    return FromImage(img);
}

} // namespace

const std::vector<UINT>& TamblePlaceholderBitmaps()
{
    static const std::vector<UINT> ids{2062};
    return ids;
}

void AddTambleBitmaps(CResourceModule& module)
{
    // The reference is to the table entry, not to a copy local to the loop, so it is still valid
    // when the bitmap is loaded later.
    for (const Tile& t : kTiles)
        module.AddBitmap(MAKEINTRESOURCE(t.id), [&t] { return MonoTile(t.rows); });
    // The four states are not numbered as bit flags: 104 has both directions open and 105 just the
    // previous page.
    module.AddBitmap(MAKEINTRESOURCE(102), [] { return PageCorner(false, false); });
    module.AddBitmap(MAKEINTRESOURCE(103), [] { return PageCorner(true, false); });
    module.AddBitmap(MAKEINTRESOURCE(104), [] { return PageCorner(true, true); });
    module.AddBitmap(MAKEINTRESOURCE(105), [] { return PageCorner(false, true); });
    module.AddBitmap(MAKEINTRESOURCE(135), [] { return Checkerboard(qRgb(0, 0, 128)); });
    module.AddBitmap(MAKEINTRESOURCE(136), [] { return Checkerboard(qRgb(192, 192, 192)); });
    module.AddBitmap(MAKEINTRESOURCE(487), [] { return DropMarkHatch(); });
    // These come last and would replace a picture registered above under the same number, so an id
    // that gets its own picture must leave the list.
    for (UINT id : TamblePlaceholderBitmaps())
        module.AddBitmap(MAKEINTRESOURCE(id), [] { return PlaceholderBitmap(); });
}
