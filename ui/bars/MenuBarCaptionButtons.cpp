/*
 * Paints the caption buttons pixel by pixel into images and stores them as bitmaps.
 * CreateCaptionButtonBitmaps makes each state in turn: ButtonFace gives the background with its
 * edge, the glyph functions draw on it through Fill, and Set replaces the old bitmap. The glyph
 * offsets are fixed numbers that suit the default 16 x 14 size and do not scale with it.
 */
#include "ui/bars/MenuBarCaptionButtons.h"

#include "framework/gdi/SysColor.h"

#include <QImage>

namespace
{

// Rows from the top, '#' black.
constexpr const char* kCross[10] = {
    "..........", ".##....##.", ".###..###.", "..######..", "...####...",
    "...####...", "..######..", ".###..###.", ".##....##.", "..........",
};

QRgb Rgb(COLORREF c)
{
    // COLORREF keeps red in its low byte and QRgb in its third, so 0x000000FF becomes 0xFFFF0000,
    // with full alpha.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A button of the face colour with the classic two-pixel edge, raised or sunk.
QImage ButtonFace(QSize size, bool bPressed)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Rgb(GetSysColor(COLOR_BTNFACE)));
    const int w = size.width();
    const int h = size.height();
    const QRgb light = Rgb(GetSysColor(COLOR_3DLIGHT));
    const QRgb hilite = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
    const QRgb shadow = Rgb(GetSysColor(COLOR_BTNSHADOW));
    const QRgb dark = Rgb(GetSysColor(COLOR_3DDKSHADOW));
    // Pressing turns the light round: the dark pair moves to the top and left, the light pair to
    // the bottom and right.
    const QRgb outerTL = bPressed ? dark : light;
    const QRgb innerTL = bPressed ? shadow : hilite;
    const QRgb outerBR = bPressed ? hilite : dark;
    const QRgb innerBR = bPressed ? light : shadow;
    for (int x = 0; x < w; ++x)
    {
        // The bottom and right edges own the shared corners. At 16 x 14 the bottom row covers x 0
        // to 15, the top row only 0 to 14.
        image.setPixel(x, h - 1, outerBR);
        if (x < w - 1)
            image.setPixel(x, 0, outerTL);
        if (x > 0 && x < w - 1)
            image.setPixel(x, h - 2, innerBR);
        if (x > 0 && x < w - 2)
            image.setPixel(x, 1, innerTL);
    }
    for (int y = 0; y < h; ++y)
    {
        image.setPixel(w - 1, y, outerBR);
        if (y < h - 1)
            image.setPixel(0, y, outerTL);
        if (y > 0 && y < h - 1)
            image.setPixel(w - 2, y, innerBR);
        if (y > 0 && y < h - 2)
            image.setPixel(1, y, innerTL);
    }
    return image;
}

void Fill(QImage& image, int x, int y, int cx, int cy, QRgb colour)
{
    // Pixels outside the image are skipped, so a glyph is clipped when the button is too small for
    // it.
    for (int j = y; j < y + cy; ++j)
        for (int i = x; i < x + cx; ++i)
            if (image.rect().contains(i, j))
                image.setPixel(i, j, colour);
}

// The glyphs of our own caption buttons, moved one pixel when pressed.
QImage Minimize(QSize size, bool bPressed)
{
    QImage image = ButtonFace(size, bPressed);
    const int d = bPressed ? 1 : 0;
    // At 16 x 14 the bar covers x 4 to 9 and y 9 to 10, one more each way when pressed.
    Fill(image, 4 + d, size.height() - 5 + d, 6, 2, qRgb(0, 0, 0));
    return image;
}

QImage RestoreCaptionImage(QSize size, bool bPressed)
{
    QImage image = ButtonFace(size, bPressed);
    const int d = bPressed ? 1 : 0;
    const QRgb black = qRgb(0, 0, 0);
    const QRgb face = Rgb(GetSysColor(COLOR_BTNFACE));
    // The back window, then the front one over it.
    Fill(image, 6 + d, 2 + d, 6, 2, black);
    Fill(image, 11 + d, 4 + d, 1, 4, black);
    // A solid 6 x 6 block whose inside is then cleared to the face, which leaves a two-pixel title
    // and one-pixel sides and bottom. The clearing has to come second.
    Fill(image, 3 + d, 5 + d, 6, 6, black);
    Fill(image, 4 + d, 7 + d, 4, 3, face);
    return image;
}

QImage CloseCaptionImage(const QImage& restore, bool bPressed)
{
    QImage image = restore;
    // Leaves the two-pixel edge of the restore image and wipes its glyph: at 16 x 14 this clears x
    // 2 to 13 and y 2 to 11, while the pressed glyph reaches only x 12 and y 11.
    Fill(image, 2, 2, image.width() - 4, image.height() - 4, Rgb(GetSysColor(COLOR_BTNFACE)));
    const int at = bPressed ? 3 : 2;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col)
            if (kCross[row][col] == '#' && image.rect().contains(at + col, at + row))
                image.setPixel(at + col, at + row, qRgb(0, 0, 0));
    return image;
}

void Set(CBitmap& bitmap, const QImage& image)
{
    // The old bitmap goes first, so the same six objects can be filled again after a colour
    // change.
    bitmap.DeleteObject();
    bitmap.CreateFromImage(image);
}

} // namespace

void CreateCaptionButtonBitmaps(CCaptionButtonBitmaps& bitmaps)
{
    const QSize size(bitmaps.size.cx, bitmaps.size.cy);
    for (int pressed = 0; pressed < 2; ++pressed)
    {
        CBitmap* pSet = pressed != 0 ? bitmaps.pressed : bitmaps.normal;
        // Made once for each state, as the close image starts from a copy of it.
        const QImage restore = RestoreCaptionImage(size, pressed != 0);
        Set(pSet[CCaptionButtonBitmaps::Minimize], Minimize(size, pressed != 0));
        Set(pSet[CCaptionButtonBitmaps::Restore], restore);
        Set(pSet[CCaptionButtonBitmaps::Close], CloseCaptionImage(restore, pressed != 0));
    }
}
