#include "resources/Program/ProgramPictures.h"

#include "framework/gdi/GdiObject.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/Program/ToolBarImages.h"
#include "resources/Tamble/Tamble.h"
#include "resources/Tamble/TambleCursorLook.h"
#include "resources/Tamble/TamblePictures.h"

#include <QPolygonF>
#include <QtMath>
#include <functional>
#include <utility>

using namespace TambleCursorLook;
namespace Look = TambleLook;

namespace
{

// ---- Cursors ----------------------------------------------------------

// The link positions' cursors: the pointer over a small element box whose
// marked part is where the line's end will be linked.
constexpr QRectF kLinkBox(14, 16, 14, 11);

enum class Mark
{
    Centre,
    Automatic,
    TopBottom,
    LeftRight,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    BottomLeft,
    TopRight,
    BottomRight
};

void LinkCursor(QPainter& p, Mark mark)
{
    Pointer(p, QPointF(1, 1));
    Box(p, kLinkBox);
    const QRectF& r = kLinkBox;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Look::kBlue);
    constexpr qreal kBar = 3, kCorner = 5;
    switch (mark)
    {
    case Mark::Centre:
        p.setPen(Look::Pen(Qt::black, 1.2));
        p.drawLine(QPointF(r.center().x() - 3, r.center().y() - 3), QPointF(r.center().x() + 3, r.center().y() + 3));
        p.drawLine(QPointF(r.center().x() + 3, r.center().y() - 3), QPointF(r.center().x() - 3, r.center().y() + 3));
        break;
    case Mark::Automatic:
        p.setPen(Look::Pen(Look::kBlue, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(3, 3, -3, -3));
        break;
    case Mark::TopBottom:
        p.drawRect(QRectF(r.left(), r.top(), r.width(), kBar));
        p.drawRect(QRectF(r.left(), r.bottom() - kBar, r.width(), kBar));
        break;
    case Mark::LeftRight:
        p.drawRect(QRectF(r.left(), r.top(), kBar, r.height()));
        p.drawRect(QRectF(r.right() - kBar, r.top(), kBar, r.height()));
        break;
    case Mark::Top:
        p.drawRect(QRectF(r.left(), r.top(), r.width(), kBar));
        break;
    case Mark::Bottom:
        p.drawRect(QRectF(r.left(), r.bottom() - kBar, r.width(), kBar));
        break;
    case Mark::Left:
        p.drawRect(QRectF(r.left(), r.top(), kBar, r.height()));
        break;
    case Mark::Right:
        p.drawRect(QRectF(r.right() - kBar, r.top(), kBar, r.height()));
        break;
    case Mark::TopLeft:
        p.drawRect(QRectF(r.left(), r.top(), kCorner, kCorner));
        break;
    case Mark::BottomLeft:
        p.drawRect(QRectF(r.left(), r.bottom() - kCorner, kCorner, kCorner));
        break;
    case Mark::TopRight:
        p.drawRect(QRectF(r.right() - kCorner, r.top(), kCorner, kCorner));
        break;
    case Mark::BottomRight:
        p.drawRect(QRectF(r.right() - kCorner, r.bottom() - kCorner, kCorner, kCorner));
        break;
    }
    p.restore();
}

// A hand seen from its back: the pointing hand (index finger up, its tip
// the hot spot), the open hand and the closed, grabbing hand.
enum class HandShape
{
    Pointing,
    Open,
    Closed
};

void Hand(QPainter& p, HandShape shape)
{
    // Fingers first, the palm over their roots, so each finger keeps its
    // outline.
    auto finger = [&p](qreal x, qreal top, qreal bottom, qreal width) {
        QPainterPath f;
        f.addRoundedRect(QRectF(x, top, width, bottom - top), width / 2, width / 2);
        Fill(p, f, Qt::white);
    };
    QPainterPath palm;
    switch (shape)
    {
    case HandShape::Pointing:
        finger(10.5, 1.5, 18, 4);
        finger(14.5, 11.5, 18, 3);
        finger(17.5, 11.5, 18, 3);
        finger(20.5, 12.5, 18, 3);
        finger(4.5, 14.5, 22, 4); // thumb
        palm.addRoundedRect(QRectF(8.5, 15.5, 16, 12), 4, 4);
        break;
    case HandShape::Open:
        finger(8.5, 5.5, 18, 4);
        finger(12.5, 3.5, 18, 4);
        finger(16.5, 4.5, 18, 4);
        finger(20.5, 7.5, 18, 3);
        finger(3.5, 12.5, 21, 4); // thumb
        palm.addRoundedRect(QRectF(7.5, 14.5, 17, 13), 4, 4);
        break;
    case HandShape::Closed:
        for (qreal x : {8.5, 12.5, 16.5})
            finger(x, 11.5, 17, 4);
        finger(20.5, 12.5, 17, 3);
        palm.addRoundedRect(QRectF(7.5, 13.5, 17, 13), 4, 4);
        break;
    }
    Fill(p, palm, Qt::white);
    if (shape == HandShape::Closed)
    {
        // The curled fingertips over the palm.
        QPainterPath tips;
        for (qreal x : {10.5, 14.5, 18.5})
        {
            tips.moveTo(x, 13.5);
            tips.lineTo(x, 16);
        }
        p.save();
        p.setPen(QPen(Qt::black, 1));
        p.drawPath(tips);
        p.restore();
    }
}

// A toolbar button being dragged under the pointer.
void ButtonUnderPointer(QPainter& p)
{
    Pointer(p, QPointF(1, 1));
    QPainterPath button;
    button.addRect(QRectF(13.5, 19.5, 13, 9));
    Fill(p, button, Look::kLight);
    QPainterPath etch;
    etch.moveTo(14.5, 27.5);
    etch.lineTo(25.5, 27.5);
    etch.lineTo(25.5, 20.5);
    p.save();
    p.setPen(Look::Pen(Look::kGrey, 1.0));
    p.drawPath(etch);
    p.restore();
}

void NoSign(QPainter& p, QPointF c, qreal r)
{
    QPainterPath ring;
    ring.addEllipse(c, r, r);
    ring.addEllipse(c, r - 2, r - 2);
    Fill(p, ring, Look::kRed);
    QPainterPath bar;
    const qreal d = (r - 1) * 0.7071;
    bar.moveTo(c + QPointF(-d, -d));
    bar.lineTo(c + QPointF(d, d));
    p.save();
    p.setPen(QPen(Look::kRed, 2));
    p.drawPath(bar);
    p.restore();
}

// A curved arrow turning around the centre, two of them: rotation.
void TurnArrows(QPainter& p, QPointF c, qreal r)
{
    for (int half = 0; half < 2; ++half)
    {
        const qreal start = half * 180.0 + 20;
        QPainterPath arc;
        arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start);
        arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start, 130);
        Stroke(p, arc, 1.8);
        // The head at the arc's end, along its turning direction.
        const qreal a = qDegreesToRadians(start + 130);
        const QPointF end(c.x() + r * qCos(a), c.y() - r * qSin(a));
        const QPointF along(-qSin(a), -qCos(a)), out(qCos(a), -qSin(a));
        QPainterPath head;
        head.addPolygon(QPolygonF() << end + along * 4 << end + out * 3.5 << end - out * 3.5);
        head.closeSubpath();
        Fill(p, head, Qt::black);
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(c, 1.2, 1.2);
    p.restore();
}

// The colour picker of the transparency dialog: a dropper whose tip takes
// the colour under it.
void Dropper(QPainter& p, QPointF tip)
{
    p.save();
    p.translate(tip);
    p.rotate(-45);
    QPainterPath glass;
    glass.addPolygon(QPolygonF() << QPointF(0, 0) << QPointF(4, -1.5) << QPointF(16, -2.5) << QPointF(16, 2.5)
                                 << QPointF(4, 1.5));
    glass.closeSubpath();
    Fill(p, glass, Look::kPaleBlue);
    QPainterPath collar;
    collar.addRect(QRectF(16, -4, 3, 8));
    Fill(p, collar, Look::kGrey);
    QPainterPath bulb;
    bulb.addRoundedRect(QRectF(19, -3.5, 9, 7), 3.5, 3.5);
    Fill(p, bulb, Look::kInk);
    p.restore();
}

void AddCursors(CResourceModule& module)
{
    auto add = [&module](UINT id, Draw draw, POINT hot) { module.AddCursor(MAKEINTRESOURCE(id), Render(draw), hot); };
    const POINT tip{1, 1};

    // Link positions of a line's end (centre, automatic, its two axes, the
    // four sides and the four corners).
    const std::pair<UINT, Mark> links[] = {
        {219, Mark::Centre},  {586, Mark::Automatic},  {303, Mark::TopBottom}, {302, Mark::LeftRight},
        {262, Mark::Top},     {215, Mark::Bottom},     {234, Mark::Left},      {248, Mark::Right},
        {298, Mark::TopLeft}, {300, Mark::BottomLeft}, {299, Mark::TopRight},  {301, Mark::BottomRight},
    };
    for (const auto& link : links)
    {
        const Mark mark = link.second;
        add(
            link.first, [mark](QPainter& p) { LinkCursor(p, mark); }, tip);
    }

    // Moving and copying the selection; adding to it with Shift.
    add(
        296,
        [](QPainter& p) {
            Pointer(p, QPointF(1, 1));
            Box(p, QRectF(16, 17, 10, 10));
        },
        tip);
    add(
        292,
        [](QPainter& p) {
            Pointer(p, QPointF(1, 1));
            PlusBox(p, QRectF(16, 17, 10, 10));
        },
        tip);
    add(
        236,
        [](QPainter& p) {
            Pointer(p, QPointF(1, 1));
            QPainterPath plus;
            plus.moveTo(15, 22.5);
            plus.lineTo(26, 22.5);
            plus.moveTo(20.5, 17);
            plus.lineTo(20.5, 28);
            Stroke(p, plus, 2);
        },
        tip);
    // Dropping the selection on the parts palette: it becomes a part.
    add(
        239,
        [](QPainter& p) {
            Pointer(p, QPointF(1, 1));
            QPainterPath card;
            card.addRect(QRectF(14.5, 18.5, 14, 10));
            Fill(p, card, Look::kCard);
            PlusBox(p, QRectF(22, 13, 8, 8));
        },
        tip);

    // The text pen, the same drawing as Tamble's text tool.
    add(
        242, [](QPainter& p) { Pen(p, QPointF(3, 28)); }, POINT{3, 28});
    // Borders: a column border moves left and right, a row border up and down.
    add(
        357, [](QPainter& p) { SplitBar(p, QPointF(16, 16), true); }, POINT{16, 16});
    add(
        475, [](QPainter& p) { SplitBar(p, QPointF(16, 16), false); }, POINT{16, 16});
    // Moving a point: four arrows around it.
    add(
        855,
        [](QPainter& p) {
            Arrow(p, QPointF(16, 13), QPointF(16, 2), false, true);
            Arrow(p, QPointF(16, 19), QPointF(16, 30), false, true);
            Arrow(p, QPointF(13, 16), QPointF(2, 16), false, true);
            Arrow(p, QPointF(19, 16), QPointF(30, 16), false, true);
            Box(p, QRectF(14, 14, 4, 4));
        },
        POINT{16, 16});
    add(
        614, [](QPainter& p) { TurnArrows(p, QPointF(16, 16), 10); }, POINT{16, 16});
    // Over a line that a new factor line will branch from.
    add(
        615,
        [](QPainter& p) {
            Pointer(p, QPointF(1, 1));
            QPainterPath line;
            line.moveTo(13, 28);
            line.lineTo(30, 28);
            line.moveTo(17, 20);
            line.lineTo(22, 28);
            line.moveTo(24, 20);
            line.lineTo(29, 28);
            Stroke(p, line, 1.5);
        },
        tip);
    // Panning: the open hand, and the closed one while dragging.
    add(
        585, [](QPainter& p) { Hand(p, HandShape::Open); }, POINT{16, 16});
    add(
        584, [](QPainter& p) { Hand(p, HandShape::Closed); }, POINT{16, 16});
    // Something to click: a mark, a sample or a hyperlink.
    add(
        229, [](QPainter& p) { Hand(p, HandShape::Pointing); }, POINT{12, 2});
    // The outline view's margin: a pointer leaning right picks the paragraph.
    add(
        530,
        [](QPainter& p) {
            p.save();
            p.translate(31, 0);
            p.scale(-1, 1);
            Pointer(p, QPointF(1, 1));
            p.restore();
        },
        POINT{30, 1});

    // Toolbar customisation: a button moved, copied, or held where it
    // cannot be dropped.
    add(
        773, [](QPainter& p) { ButtonUnderPointer(p); }, tip);
    add(
        774,
        [](QPainter& p) {
            ButtonUnderPointer(p);
            PlusBox(p, QRectF(22, 11, 8, 8));
        },
        tip);
    add(
        775,
        [](QPainter& p) {
            ButtonUnderPointer(p);
            NoSign(p, QPointF(25, 13), 5.5);
        },
        tip);

    add(
        868, [](QPainter& p) { Dropper(p, QPointF(2, 29)); }, POINT{2, 29});
}

// ---- Icons ------------------------------------------------------------

CResourceModule::PictureSource Icon(Draw draw)
{
    return [draw = std::move(draw)](int cx, int cy) {
        QImage img(cx, cy, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(cx / 32.0, cy / 32.0);
        draw(p);
        p.end();
        return img;
    };
}

// A document of the program: a sheet with two cards joined by a line.
void ProgramDocument(QPainter& p)
{
    Look::Page(p, QRectF(5, 2, 22, 28), false);
    p.setPen(Look::Pen(Look::kInk, 1.2));
    p.drawLine(QPointF(13, 15), QPointF(18, 21));
    p.setBrush(Look::kCard);
    p.drawRect(QRectF(8, 10, 9, 6));
    p.drawRect(QRectF(14, 20, 9, 6));
}

// A document of the other product family; each edition has its colour band.
void FamilyDocument(QPainter& p, const QColor& band)
{
    Look::Page(p, QRectF(5, 2, 22, 28), false);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(6, 23, 20, 6));
    p.setPen(Look::Pen(Look::kGrey, 1.5));
    for (qreal y : {12.0, 16.0, 20.0})
        p.drawLine(QPointF(9, y), QPointF(20, y));
}

void AddIcons(CResourceModule& module)
{
    auto add = [&module](UINT id, Draw draw) { module.AddIcon(MAKEINTRESOURCE(id), Icon(std::move(draw)), 32); };
    // The program's documents (.tvx and the earlier .olv), in file lists,
    // shortcuts and file-icon elements.
    add(129, ProgramDocument);
    add(170, ProgramDocument);
    // The program itself: an island of cards.
    add(870, [](QPainter& p) {
        QPen pen = Look::Pen(Look::kBlue, 2);
        p.setPen(pen);
        p.setBrush(Look::kPaleBlue);
        p.drawRoundedRect(QRectF(2, 4, 28, 24), 9, 9);
        p.setPen(Look::Pen(Look::kInk, 1.2));
        p.setBrush(Look::kCard);
        p.drawRect(QRectF(6, 9, 11, 7));
        p.drawRect(QRectF(15, 17, 11, 7));
    });
    // The other family's documents by installed edition (397 the first,
    // 396 the second, 395 the later ones and the fallback), and any other file.
    add(397, [](QPainter& p) { FamilyDocument(p, Look::kGreen); });
    add(396, [](QPainter& p) { FamilyDocument(p, Look::kOrange); });
    add(395, [](QPainter& p) { FamilyDocument(p, Look::kBlue); });
    add(398, [](QPainter& p) { Look::Page(p, QRectF(5, 2, 22, 28), true); });
}

// ---- Bitmaps ----------------------------------------------------------

HBITMAP FromImage(const QImage& img)
{
    CBitmap bmp;
    if (!bmp.CreateFromImage(img))
        return nullptr;
    return static_cast<HBITMAP>(bmp.Detach());
}

// A strip of n images of w x h on the background colour (the mask colour
// of the image list, or a colour the loader maps).
HBITMAP Strip(int n, int w, int h, QRgb background, const std::function<void(QPainter&, int)>& draw)
{
    QImage img(n * w, h, QImage::Format_RGB32);
    img.fill(background);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < n; ++i)
    {
        p.save();
        p.translate(i * w, 0);
        p.setClipRect(QRect(0, 0, w, h));
        draw(p, i);
        p.restore();
    }
    p.end();
    return FromImage(img);
}

HBITMAP Tile(const std::function<QRgb(int x, int y)>& pixel)
{
    QImage img(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, pixel(x, y));
    return FromImage(img);
}

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kLightGrey = qRgb(192, 192, 192);

// The letter T of a TrueType mark, from (x, y), 6 wide and 8 high.
void LetterT(QPainter& p, qreal x, qreal y, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(x, y, 6, 1.8));
    p.drawRect(QRectF(x + 2.1, y, 1.8, 8));
}

// The font kinds of the font-name combo box: TrueType, device, raster and
// Japanese TrueType.
void FontKind(QPainter& p, int i)
{
    switch (i)
    {
    case 0:
        LetterT(p, 2, 3, Look::kInk);
        LetterT(p, 6, 6, Look::kBlue);
        break;
    case 1:
        // A printer.
        p.setPen(Look::Pen(Look::kInk, 1.0));
        p.setBrush(QColor(kWhite));
        p.drawRect(QRectF(4.5, 2.5, 7, 5));
        p.setBrush(Look::kGrey);
        p.drawRect(QRectF(1.5, 7.5, 13, 5));
        p.setBrush(QColor(kWhite));
        p.drawRect(QRectF(4.5, 10.5, 7, 3));
        break;
    case 2:
        // A letter A of square pixels.
        p.setPen(Qt::NoPen);
        p.setBrush(Look::kInk);
        for (QPoint cell :
             {QPoint(3, 0), QPoint(2, 1), QPoint(4, 1), QPoint(1, 2), QPoint(5, 2), QPoint(1, 3), QPoint(2, 3),
              QPoint(3, 3), QPoint(4, 3), QPoint(5, 3), QPoint(1, 4), QPoint(5, 4), QPoint(1, 5), QPoint(5, 5)})
            p.drawRect(QRectF(1 + cell.x() * 2, 2 + cell.y() * 2, 2, 2));
        break;
    default:
        LetterT(p, 2, 3, Look::kInk);
        LetterT(p, 6, 6, Look::kRed);
        break;
    }
}

// A style swatch; the user's styles carry a pen.
void StyleKind(QPainter& p, int i)
{
    p.setPen(Look::Pen(Look::kInk, 1.0));
    p.setBrush(i == 0 ? Look::kPaleBlue : Look::kCard);
    p.drawRect(QRectF(1.5, 3.5, 10, 9));
    p.setPen(Look::Pen(Look::kGrey, 1.0));
    p.drawLine(QPointF(3.5, 6.5), QPointF(9.5, 6.5));
    p.drawLine(QPointF(3.5, 9.5), QPointF(7.5, 9.5));
    if (i == 1)
    {
        p.setPen(Look::Pen(Look::kRed, 2.0));
        p.drawLine(QPointF(9, 13), QPointF(14.5, 7.5));
        p.setPen(Look::Pen(Look::kInk, 1.0));
        p.drawLine(QPointF(8.2, 13.8), QPointF(9, 13));
    }
}

void AddBitmaps(CResourceModule& module)
{
    auto add = [&module](UINT id, CResourceModule::BitmapSource source) {
        module.AddBitmap(MAKEINTRESOURCE(id), std::move(source));
    };

    // Sample areas and page partition gaps: an 8 x 8 checkerboard of 4 x 4
    // squares, light grey and white.
    add(871, [] { return Tile([](int x, int y) { return ((x / 4 + y / 4) % 2 == 0) ? kLightGrey : kWhite; }); });
    // The target hatch of frame cells: black diagonal lines on white.
    add(487, [] { return Tile([](int x, int y) { return (x + y) % 4 == 0 ? qRgb(0, 0, 0) : kWhite; }); });
    // The drag band of the heading assistant: a one-pixel halftone of the
    // colours the loader maps to the button face and highlight.
    add(495, [] { return Tile([](int x, int y) { return (x + y) % 2 == 0 ? kLightGrey : kWhite; }); });

    // Image lists: font kinds on yellow (the mask colour), style kinds on white.
    add(383, [] { return Strip(4, 16, 16, qRgb(255, 255, 0), FontKind); });
    add(390, [] { return Strip(2, 16, 16, kWhite, StyleKind); });
    add(391, [] { return Strip(2, 16, 16, kWhite, StyleKind); });

    // The file dialog's preview buttons on red (mapped to the button face):
    // the preview on the button face, and on the button shadow.
    add(589, [] {
        return Strip(2, 16, 15, qRgb(255, 0, 0), [](QPainter& p, int i) {
            p.setPen(Look::Pen(Qt::black, 1.0));
            p.setBrush(QColor(i == 0 ? kLightGrey : qRgb(128, 128, 128)));
            p.drawRect(QRectF(0.5, 1.5, 15, 12));
            Look::Page(p, QRectF(5, 3, 7, 9), false);
        });
    });

    // Command images of the command list, on the light grey the loader maps
    // to the button face: the blank image, the font-name and font-size
    // boxes, and a plain drop-down box for 33013 and 33011, which the lists
    // show as boxes too.
    auto comboImage = [](QPainter& p) {
        p.setPen(Look::Pen(Qt::black, 1.0));
        p.setBrush(QColor(kWhite));
        p.drawRect(QRectF(0.5, 3.5, 15, 9));
        p.setBrush(QColor(kLightGrey));
        p.drawRect(QRectF(10.5, 3.5, 5, 9));
        Look::Triangle(p, QRectF(11.5, 7, 3, 2), 0, 1, Qt::black);
    };
    add(777, [] { return Strip(1, 16, 15, kLightGrey, [](QPainter&, int) {}); });
    add(778, [comboImage] { return Strip(1, 16, 15, kLightGrey, [comboImage](QPainter& p, int) { comboImage(p); }); });
    add(782, [comboImage] { return Strip(1, 16, 15, kLightGrey, [comboImage](QPainter& p, int) { comboImage(p); }); });
    add(779, [comboImage] {
        return Strip(1, 16, 15, kLightGrey, [comboImage](QPainter& p, int) {
            comboImage(p);
            LetterT(p, 2.5, 4.5, Look::kInk);
        });
    });
    add(780, [comboImage] {
        return Strip(1, 16, 15, kLightGrey, [comboImage](QPainter& p, int) {
            comboImage(p);
            p.setPen(Look::Pen(Look::kInk, 1.0));
            p.drawLine(QPointF(2.5, 10.5), QPointF(8.5, 10.5));
            p.drawLine(QPointF(3.5, 5.5), QPointF(7.5, 5.5));
            p.drawLine(QPointF(5.5, 5.5), QPointF(5.5, 10.5));
        });
    });
    // The separator to drag onto a toolbar: a button with an etched bar.
    add(624, [] {
        return Strip(1, 24, 22, kLightGrey, [](QPainter& p, int) {
            p.setPen(QPen(QColor(128, 128, 128), 1));
            p.drawLine(QPointF(11.5, 2), QPointF(11.5, 20));
            p.setPen(QPen(QColor(kWhite), 1));
            p.drawLine(QPointF(12.5, 2), QPointF(12.5, 20));
        });
    });

    // The splash window's picture: an island of cards on the page.
    add(916, [] {
        QImage img(400, 240, QImage::Format_RGB32);
        img.fill(Look::kPaper);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Look::kBlue);
        p.drawRect(QRectF(0, 200, 400, 40));
        QPen band = Look::Pen(Look::kBlue, 3);
        band.setStyle(Qt::DashLine);
        p.setPen(band);
        p.setBrush(Look::kPaleBlue);
        p.drawRoundedRect(QRectF(40, 30, 200, 150), 40, 40);
        p.setPen(Look::Pen(Look::kInk, 2));
        p.setBrush(Look::kCard);
        const QRectF cards[] = {QRectF(70, 55, 70, 40), QRectF(150, 75, 70, 40), QRectF(90, 120, 70, 40)};
        for (const QRectF& c : cards)
            p.drawRect(c);
        p.drawLine(QPointF(240, 105), QPointF(300, 105));
        p.setBrush(Look::kPaper);
        p.drawRect(QRectF(300, 80, 70, 50));
        p.end();
        return FromImage(img);
    });
}

} // namespace

void AddProgramPictures(CResourceModule& module)
{
    AddCursors(module);
    AddIcons(module);
    AddBitmaps(module);
    AddToolBarBitmaps(module);
}

std::vector<QImage> CreateToolImageList()
{
    std::vector<QImage> images;
    const int n = GetToolIconCount();
    images.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        auto* h = static_cast<HICON>(
            OlvoLoadImage(static_cast<UINT>(GetToolIconAt(i)), IMAGE_ICON, kToolImageSize, kToolImageSize, 0));
        // A missing icon keeps its place, so the kinds' indexes stay right.
        QImage img(kToolImageSize, kToolImageSize, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        if (h != nullptr)
        {
            img = GetIconImage(h);
            DestroyIcon(h);
        }
        images.push_back(img);
    }
    return images;
}
