/*
 * Draws the images of the toolbar buttons in code. AddToolBarBitmaps registers one callback per
 * toolbar resource; when it runs, StripOf lays out one cell per real button and calls the drawing
 * function that Glyphs() holds for the button's command id. Those functions are put together from
 * the small pieces at the top, which hand one QPainter along and leave their last pen and brush
 * set in it, so code that calls the painter directly sets its own first.
 * ToolBarCommandsWithoutImage holds the same toolbars against the same map and reports the ids
 * that have no drawing.
 */
#include "resources/Program/ToolBarImages.h"

#include "framework/gdi/GdiObject.h"
#include "resources/Program/ProgramMenus.h"
#include "resources/Tamble/TamblePictures.h"

#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <functional>
#include <map>

namespace Look = TambleLook;

namespace
{

// Every glyph is drawn pixel by pixel on a 16 x 15 button, without
// smoothing, so that no half-tone edge blends with the mask colour.
using Glyph = std::function<void(QPainter&)>;

// These short names copy the colours shared through the Look palette, so a change there recolours
// the toolbars as well; only black is set here. Pixels a glyph leaves unpainted keep the strip's
// mask colour, so no drawing colour may equal that one.
const QColor kInk = Look::kInk;
const QColor kBlue = Look::kBlue;
const QColor kPale = Look::kPaleBlue;
const QColor kPaper = Look::kPaper;
const QColor kCard = Look::kCard;
const QColor kRed = Look::kRed;
const QColor kGreen = Look::kGreen;
const QColor kOrange = Look::kOrange;
const QColor kGrey = Look::kGrey;
const QColor kBlack(0, 0, 0);

// ---- Pieces -------------------------------------------------------------

// A w x h box, its outline in the line colour and its inside filled.
void Box(QPainter& p, int x, int y, int w, int h, const QColor& fill, const QColor& line = kInk)
{
    // Qt draws a one-pixel outline on the right and bottom edges just outside the given rectangle,
    // hence w - 1 and h - 1. Box(p, 1, 1, 14, 13, ...) passes a 13 x 12 rectangle and covers
    // columns 1 to 14 and rows 1 to 13. The outline counts towards the size: a 3 x 3 box has one
    // filled pixel.
    p.setPen(line);
    p.setBrush(fill);
    p.drawRect(QRect(x, y, w - 1, h - 1));
}

// fillRect uses neither pen nor brush, so the size is exactly w x h, with none of the correction
// Box needs, and the painter's state stays as it was. A 1 x 1 bar sets a single pixel.
void Bar(QPainter& p, int x, int y, int w, int h, const QColor& c)
{
    p.fillRect(QRect(x, y, w, h), c);
}

// Both end points are painted: a line from x = 2 to x = 6 is five pixels long, and one whose ends
// are equal is a single dot. The pen stays set afterwards, while the brush is left alone.
void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c = kInk)
{
    p.setPen(c);
    p.drawLine(x1, y1, x2, y2);
}

// The polygon closes itself from the last point to the first. The outline runs through the points
// themselves, so a shape w wide has its right-hand points at x + w - 1.
void Poly(QPainter& p, std::initializer_list<QPoint> points, const QColor& fill, const QColor& line)
{
    p.setPen(line);
    p.setBrush(fill);
    p.drawPolygon(QPolygon(QList<QPoint>(points)));
}

// A solid arrow head pointing dx, dy (one of them 0) with its tip at (x, y).
void Head(QPainter& p, int x, int y, int dx, int dy, const QColor& c, int n = 3)
{
    // The head is built from its tip backwards, each step two pixels wider than the one before:
    // with n = 3 the strokes are 1, 3 and 5 pixels. Head(p, 14, 3, 0, 1, kBlue, 2) paints (14, 3)
    // and, above it, columns 13 to 15 of row 2.
    for (int i = 0; i < n; ++i)
    {
        if (dx != 0)
            Line(p, x - dx * i, y - i, x - dx * i, y + i, c);
        else
            Line(p, x - i, y - dy * i, x + i, y - dy * i, c);
    }
}

// A straight arrow with a head at its end (horizontal or vertical).
void Arrow(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c = kInk)
{
    Line(p, x1, y1, x2, y2, c);
    // The head's direction is the sign of the shaft's movement. It is painted over the end of the
    // shaft, so the tip lies exactly on (x2, y2) and the arrow grows no longer. A slanted shaft
    // would get a sideways head, because Head looks at dx first; DiagonalArrow serves those.
    Head(p, x2, y2, x2 > x1 ? 1 : (x2 < x1 ? -1 : 0), y2 > y1 ? 1 : (y2 < y1 ? -1 : 0), c);
}

// A diagonal arrow to (x2, y2) with a small corner head.
void DiagonalArrow(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c = kInk)
{
    Line(p, x1, y1, x2, y2, c);
    // sx and sy point from the tip back towards the start, so both corner strokes lie on the side
    // the line comes from. From (1, 13) to (13, 1) they are -1 and 1, and the strokes run from the
    // tip to (10, 1) and to (13, 4).
    const int sx = x2 > x1 ? -1 : 1, sy = y2 > y1 ? -1 : 1;
    Line(p, x2, y2, x2 + 3 * sx, y2, c);
    Line(p, x2, y2, x2, y2 + 3 * sy, c);
}

void Page(QPainter& p, int x, int y, int w, int h, bool bLines = true)
{
    // The top right corner is cut off three pixels deep, and the two lines after it draw the
    // folded corner along the cut.
    Poly(p, {{x, y}, {x + w - 4, y}, {x + w - 1, y + 3}, {x + w - 1, y + h - 1}, {x, y + h - 1}}, kPaper, kInk);
    Line(p, x + w - 4, y, x + w - 4, y + 3);
    Line(p, x + w - 4, y + 3, x + w - 1, y + 3);
    // Grey text lines fill every second row, from the fifth below the top to just above the bottom
    // edge. Page(p, 1, 0, 10, 13) gets them on rows 5, 7 and 9; a page less than 8 high gets none,
    // even with bLines set.
    if (bLines)
        for (int ly = y + 5; ly < y + h - 2; ly += 2)
            Line(p, x + 2, ly, x + w - 3, ly, kGrey);
}

void Card(QPainter& p, int x, int y, int w, int h, const QColor& fill = kCard)
{
    Box(p, x, y, w, h, fill);
    // The middle line is drawn only from a height of 6, since a lower card has too few rows inside
    // for it. Card(p, 0, 1, 9, 7) has it on row 4, columns 2 to 6.
    if (h >= 6)
        Line(p, x + 2, y + h / 2, x + w - 3, y + h / 2, kGrey);
}

// The outline starts one row below y, where the tab is, and the body one row lower still, so the
// given height includes an empty top row. Folder(p, 0, 3, 13, 11) paints rows 4 to 13.
void Folder(QPainter& p, int x, int y, int w, int h)
{
    Poly(p, {{x, y + 1}, {x + 4, y + 1}, {x + 5, y + 2}, {x + w - 1, y + 2}, {x + w - 1, y + h - 1}, {x, y + h - 1}},
         kCard, kInk);
    Line(p, x + 1, y + 4, x + w - 2, y + 4, kOrange);
}

// An island: a rounded outline around its cards.
void Island(QPainter& p, int x, int y, int w, int h)
{
    p.setPen(kBlue);
    p.setBrush(kPale);
    p.drawRoundedRect(QRect(x, y, w - 1, h - 1), 3, 3);
}

// Only the sign of the last argument counts: 0 gives a plain lens, a negative value a minus in it,
// a positive one a plus. The ellipse covers nine pixels each way, so (x + 4, y + 4) is its centre,
// where both strokes cross. Three parallel slanted lines make the thick handle; the whole picture
// reaches x + 11 and y + 11.
void Magnifier(QPainter& p, int x, int y, int sign)
{
    p.setPen(kInk);
    p.setBrush(kPale);
    p.drawEllipse(QRect(x, y, 8, 8));
    Line(p, x + 7, y + 7, x + 10, y + 10);
    Line(p, x + 8, y + 7, x + 11, y + 10);
    Line(p, x + 7, y + 8, x + 10, y + 11);
    if (sign != 0)
        Line(p, x + 2, y + 4, x + 6, y + 4);
    if (sign > 0)
        Line(p, x + 4, y + 2, x + 4, y + 6);
}

// Digits 3 x 5 for the outline levels.
void Digit(QPainter& p, int x, int y, int d, const QColor& c)
{
    // One string per pixel row, '#' for a painted pixel. d indexes the table without a check and
    // must be 0 to 9; Level, which calls this, gets 1 to 8.
    static const char* const kRows[10][5] = {
        {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
        {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
        {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
        {"###", "#.#", "###", "..#", "###"},
    };
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 3; ++col)
            if (kRows[d][r][col] == '#')
                Bar(p, x + col, y + r, 1, 1, c);
}

// A letter drawn from rows of '#'.
void Letter(QPainter& p, int x, int y, std::initializer_list<const char*> rows, const QColor& c)
{
    int r = 0;
    for (const char* row : rows)
    {
        // Each row ends at its own terminator, so rows may differ in length. Any character other
        // than '#' leaves the pixel below untouched.
        for (int col = 0; row[col] != '\0'; ++col)
            if (row[col] == '#')
                Bar(p, x + col, y + r, 1, 1, c);
        ++r;
    }
}

// Two-pixel strokes make the cross one column wider than high: n = 5 covers 6 columns and 5 rows,
// and n = 9 at (3, 3) covers columns 3 to 12 and rows 3 to 11.
void RedCross(QPainter& p, int x, int y, int n = 5)
{
    for (int i = 0; i < n; ++i)
    {
        Bar(p, x + i, y + i, 2, 1, kRed);
        Bar(p, x + n - 1 - i, y + i, 2, 1, kRed);
    }
}

void Plus(QPainter& p, int x, int y, const QColor& c = kGreen)
{
    Bar(p, x, y + 2, 5, 1, c);
    Bar(p, x + 2, y, 1, 5, c);
}

// The bar sits on the middle row of the 5 x 5 field that Plus fills, so the two signs line up when
// given the same corner.
void Minus(QPainter& p, int x, int y, const QColor& c = kRed)
{
    Bar(p, x, y + 2, 5, 1, c);
}

// The selection pointer, its tip at (x, y), about 6 x 10.
void Pointer(QPainter& p, int x, int y)
{
    Poly(p, {{x, y}, {x, y + 9}, {x + 2, y + 7}, {x + 4, y + 10}, {x + 5, y + 9}, {x + 4, y + 6}, {x + 6, y + 6}},
         kPaper, kBlack);
}

// A small selection pointer in the corner over the thing it picks.
void PickFrom(QPainter& p)
{
    // From (9, 4) the pointer reaches column 15 and row 14, the last ones of a 16 x 15 button. It
    // is filled and covers what lies below it, so the glyphs call this last.
    Pointer(p, 9, 4);
}

// Horizontal text lines of an alignment: 0 left, 1 centre, 2 right, 3 both.
void TextLines(QPainter& p, int how)
{
    const int lens[] = {12, 8, 12, 6, 10};
    for (int i = 0; i < 5; ++i)
    {
        // With both edges lined up, each line is stretched to the full 12 pixels except the last,
        // which keeps its 10 as the end of a paragraph does. For the second line, 8 long, x
        // becomes 2 at the left, 4 in the centre and 6 at the right.
        int len = how == 3 && i != 4 ? 12 : lens[i];
        int x = 2;
        if (how == 1)
            x = 2 + (12 - len) / 2;
        else if (how == 2)
            x = 14 - len;
        // The half of i spreads the five lines over the height of the button: they land on rows 2,
        // 4, 7, 9 and 12.
        Bar(p, x, 2 + i * 2 + (i > 0 ? i : 0) / 2, len, 1, kInk);
    }
}

// Text placed in a box: 0 top, 1 middle, 2 bottom, 3 spread.
void TextInBox(QPainter& p, int how)
{
    Box(p, 1, 1, 14, 13, kPaper, kGrey);
    // Each set holds the rows of three text lines within the box's inner rows 2 to 12. The first
    // three sets keep a step of two and only shift; the spread one widens the step to four.
    int ys[3] = {3, 5, 7};
    if (how == 1)
        ys[0] = 4, ys[1] = 6, ys[2] = 8;
    else if (how == 2)
        ys[0] = 7, ys[1] = 9, ys[2] = 11;
    else if (how == 3)
        ys[0] = 3, ys[1] = 7, ys[2] = 11;
    for (int y : ys)
        Bar(p, 4, y, 8, 1, kInk);
}

// Three boxes lined up against a guide: side 0 left, 1 right, 2 top,
// 3 bottom, 4 centre across, 5 centre down.
void Align(QPainter& p, int side)
{
    // bVert means that the boxes are stacked one below the other and their differing lengths run
    // across, as a guide standing upright needs. For the other sides the lengths run down.
    const bool bVert = side == 0 || side == 1 || side == 4;
    const int lens[3] = {10, 6, 8};
    for (int i = 0; i < 3; ++i)
    {
        const int len = lens[i];
        // a is where a box begins along its length. Against the far side it is 14 - len, so the
        // lengths 10, 6 and 8 begin at 4, 8 and 6 and all end on pixel 13. Centred, they begin at
        // 3, 5 and 4.
        int a = 0;
        if (side == 0 || side == 2)
            a = 2;
        else if (side == 1 || side == 3)
            a = 14 - len;
        else
            a = 8 - len / 2;
        if (bVert)
            Box(p, a, 1 + i * 5 - (i > 0 ? 1 : 0) * 0, len, 3, kPale, kBlue);
        else
            Box(p, 1 + i * 5, a - (side == 5 ? 1 : 0), 4, len, kPale, kBlue);
    }
    // The guide is drawn after the boxes so that it stays visible where it crosses them. The
    // centred ones use column 8 but row 7, as the button is 16 wide and 15 high; that is also why
    // the boxes of side 5 move up by one.
    if (side == 0)
        Line(p, 1, 0, 1, 14);
    else if (side == 1)
        Line(p, 14, 0, 14, 14);
    else if (side == 2)
        Line(p, 0, 1, 15, 1);
    else if (side == 3)
        Line(p, 0, 13, 15, 13);
    else if (side == 4)
        Line(p, 8, 0, 8, 14, kRed);
    else
        Line(p, 0, 7, 15, 7, kRed);
}

// A box centred on the page: across, down or both.
void PageCentre(QPainter& p, bool bAcross, bool bDown)
{
    Box(p, 1, 0, 14, 15, kPaper, kGrey);
    // A direction that is not centred leaves the box two pixels from the edge. Centred down, it
    // covers rows 5 to 9, with the guide on row 7 through its middle. bAcross draws the upright
    // guide and bDown the level one.
    Box(p, bAcross ? 5 : 2, bDown ? 5 : 2, 6, 5, kPale, kBlue);
    if (bAcross)
        Line(p, 8, 1, 8, 13, kRed);
    if (bDown)
        Line(p, 2, 7, 13, 7, kRed);
}

// Three boxes evenly spread (bClose: touching) along x or y.
void Spread(QPainter& p, bool bAcross, bool bClose)
{
    for (int i = 0; i < 3; ++i)
    {
        // Touching boxes are 5 long at a step of 4, so neighbours share an outline: 2 to 6, 6 to
        // 10, 10 to 14. Spread ones are 4 long at a step of 5, which leaves one free pixel between
        // them. The middle box is set off by two pixels the other way, so that the three remain
        // distinct.
        const int at = bClose ? 2 + i * 4 : 1 + i * 5;
        if (bAcross)
            Box(p, at, 4 + (i % 2) * 2, bClose ? 5 : 4, 6, kPale, kBlue);
        else
            Box(p, 4 + (i % 2) * 2, at, 6, bClose ? 5 : 4, kPale, kBlue);
    }
    if (!bClose)
    {
        if (bAcross)
            Line(p, 0, 13, 15, 13, kRed);
        else
            Line(p, 14, 0, 14, 14, kRed);
    }
}

// Two boxes made the same width, height or both.
void SameSize(QPainter& p, bool bWidth, bool bHeight)
{
    // The lower box is always 10 x 5, and the upper one takes over the dimension being matched.
    // With bWidth alone it is 10 x 3, without it 6 wide.
    Box(p, 1, 1, bWidth ? 10 : 6, bHeight ? 5 : 3, kPale, kBlue);
    Box(p, 1, 8, 10, 5, kPale, kBlue);
    if (bWidth)
    {
        Line(p, 12, 3, 12, 12, kRed);
    }
    if (bHeight)
        Arrow(p, 14, 8, 14, 12, kRed);
}

// Stacking order: two cards, the marked one before or behind the other.
void Stack(QPainter& p, bool bFront, bool bAll)
{
    if (bAll)
        Box(p, 8, 1, 7, 6, kGrey, kGrey);
    // Painting order is the depth: whatever is drawn later covers what is already there. The same
    // two cards are therefore drawn in opposite orders, and swapping the calls would swap the
    // meaning. bAll adds grey cards at the outer corners, one before this step and one after it.
    if (bFront)
    {
        Box(p, 5, 4, 7, 6, kPaper, kGrey);
        Box(p, 2, 7, 7, 7, kBlue, kInk);
    }
    else
    {
        Box(p, 2, 7, 7, 7, kBlue, kInk);
        Box(p, 5, 4, 7, 6, kPaper, kGrey);
    }
    if (bAll)
        Box(p, 0, 10, 5, 5, kGrey, kGrey);
}

// Connections between two boxes: straight, square, rounded, curved.
void Connection(QPainter& p, int kind, const QColor& c = kInk)
{
    // The boxes occupy the two opposite corners, columns 0 to 4 and 11 to 15. The square and
    // rounded lines drop from column 2 and stop at column 10, just short of the second box.
    Box(p, 0, 0, 5, 4, kCard);
    Box(p, 11, 11, 5, 4, kCard);
    switch (kind)
    {
    case 0:
        Line(p, 4, 4, 11, 11, c);
        break;
    case 1:
        Line(p, 2, 4, 2, 12, c);
        Line(p, 2, 12, 10, 12, c);
        break;
    case 2:
        Line(p, 2, 4, 2, 10, c);
        // A single dot joins the two strokes diagonally, which rounds off the corner that kind 1
        // draws square.
        Line(p, 3, 11, 3, 11, c);
        Line(p, 4, 12, 10, 12, c);
        break;
    default:
        // Without clearing the brush, the card colour left by Box would fill the area of the
        // curve. The control points lie straight below the start and straight above the end, so
        // the curve leaves and arrives vertically.
        p.setPen(c);
        p.setBrush(Qt::NoBrush);
        {
            QPainterPath path(QPointF(2, 4));
            path.cubicTo(QPointF(2, 14), QPointF(13, 1), QPointF(13, 11));
            p.drawPath(path);
        }
        break;
    }
}

// Where a line is linked on a box: a box with the line reaching the mark.
void LinkAt(QPainter& p, int dx, int dy, bool bAuto = false)
{
    Box(p, 4, 4, 8, 7, kCard);
    if (bAuto)
    {
        // The automatic choice shows a mark on each of the four sides and no line, as no single
        // place is fixed.
        for (QPoint at : {QPoint(8, 4), QPoint(8, 10), QPoint(4, 7), QPoint(11, 7)})
            Bar(p, at.x() - 1, at.y() - 1, 3, 3, kRed);
        return;
    }
    // dx and dy pick the edge by sign, with 0 for the middle of that direction. The box covers
    // columns 4 to 11 and rows 4 to 10, which gives the values for x and y; ox and oy are the
    // matching places on the button's edge. For dx = -1, dy = 0 the line runs from (0, 7) to (4,
    // 7). With both 0 it comes from the top left corner to the centre.
    const int x = dx < 0 ? 4 : (dx > 0 ? 11 : 8);
    const int y = dy < 0 ? 4 : (dy > 0 ? 10 : 7);
    const int ox = dx < 0 ? 0 : (dx > 0 ? 15 : 8);
    const int oy = dy < 0 ? 0 : (dy > 0 ? 14 : (dx == 0 ? 0 : 7));
    if (dx == 0 && dy == 0)
        Line(p, 0, 0, x, y, kBlue);
    else
        Line(p, ox, oy, x, y, kBlue);
    // The mark is painted last, so that it covers the end of the line.
    Bar(p, x - 1, y - 1, 3, 3, kRed);
}

// Cells of a table: 3 x 3 with one row or column marked.
void Table(QPainter& p, int rows = 3, int cols = 3)
{
    // Only the grid is drawn here; a marked row or column is painted over it by the caller. The
    // frame covers columns 1 to 14 and rows 2 to 12.
    Box(p, 1, 2, 14, 11, kPaper);
    // Multiplying before dividing keeps the steps even in whole numbers. Three rows put the lines
    // on rows 5 and 8, and three columns put them on columns 5 and 9; with two of either, the one
    // line is at 7.
    for (int r = 1; r < rows; ++r)
        Line(p, 1, 2 + r * 10 / rows, 14, 2 + r * 10 / rows);
    for (int c = 1; c < cols; ++c)
        Line(p, 1 + c * 13 / cols, 2, 1 + c * 13 / cols, 12);
}

// A level of the outline: the number on a bar of lines.
void Level(QPainter& p, int n)
{
    // Each bar starts one pixel further right and is one shorter, so all of them end on column 7.
    // More than four would not fit the height: levels 5 to 8 show the same four bars and differ by
    // their digit alone.
    for (int i = 0; i < std::min(n, 4); ++i)
        Bar(p, 1 + i, 2 + i * 3, 7 - i, 1, kGrey);
    Digit(p, 10, 5, n, kBlue);
}

// A relation mark between two cards.
void Relation(QPainter& p, int kind)
{
    Card(p, 0, 1, 5, 5);
    Card(p, 11, 9, 5, 5);
    switch (kind)
    {
    case 0: // cause and effect
        DiagonalArrow(p, 4, 5, 11, 10, kRed);
        break;
    case 1: // opposition
        Line(p, 4, 5, 11, 10, kRed);
        Line(p, 6, 9, 9, 6, kRed);
        break;
    case 2: // mutual
        // Both arrows lie on the same line in opposite directions, which leaves one line with a
        // head at each end.
        DiagonalArrow(p, 4, 5, 11, 10, kBlue);
        DiagonalArrow(p, 11, 10, 4, 5, kBlue);
        break;
    case 3: // correlation
        Line(p, 4, 5, 11, 10, kGreen);
        Line(p, 5, 4, 12, 9, kGreen);
        break;
    default: // ripple
        DiagonalArrow(p, 4, 5, 11, 10, kOrange);
        Line(p, 3, 12, 5, 14, kOrange);
        Line(p, 1, 11, 2, 12, kOrange);
        break;
    }
}

// A wizard's wand over what it makes.
void Wand(QPainter& p)
{
    Line(p, 9, 6, 14, 1, kInk);
    Line(p, 10, 6, 15, 1, kInk);
    Bar(p, 8, 2, 1, 3, kOrange);
    Bar(p, 7, 3, 3, 1, kOrange);
    Bar(p, 13, 6, 1, 3, kOrange);
    Bar(p, 12, 7, 3, 1, kOrange);
}

void Grid(QPainter& p)
{
    // The step of three gives five dots each way, at 1, 4, 7, 10 and 13.
    for (int y = 1; y < 15; y += 3)
        for (int x = 1; x < 16; x += 3)
            Bar(p, x, y, 1, 1, kInk);
}

// ---- The images by command ---------------------------------------------

const std::map<UINT, Glyph>& Glyphs()
{
    // The map is filled once, by the function called on the spot at the first use, and each later
    // call returns the same object. Its keys are the command ids the toolbars list. A second entry
    // for an id would silently replace the first.
    static const std::map<UINT, Glyph> glyphs = [] {
        std::map<UINT, Glyph> g;
        // File and edit commands.
        g[57600] = [](QPainter& p) {
            Page(p, 3, 1, 10, 13, false);
            Bar(p, 1, 1, 3, 1, kOrange);
            Bar(p, 2, 0, 1, 3, kOrange);
        };
        g[57601] = [](QPainter& p) {
            Folder(p, 0, 3, 13, 11);
            Poly(p, {{2, 8}, {15, 8}, {12, 13}, {0, 13}}, kOrange, kInk);
            Line(p, 10, 1, 13, 1, kBlue);
            Head(p, 14, 3, 0, 1, kBlue, 2);
            Line(p, 14, 1, 14, 2, kBlue);
        };
        // A command that shares a picture gets a copy of the drawing function. The source has to
        // be filled in before this: reading a missing key would add an empty function, and StripOf
        // would find that entry and fail on calling it.
        g[33027] = g[57601];
        g[57603] = [](QPainter& p) {
            Box(p, 1, 1, 14, 13, kBlue);
            Box(p, 4, 1, 8, 5, kPaper);
            Box(p, 4, 9, 8, 5, kGrey);
            Bar(p, 5, 10, 2, 3, kInk);
        };
        g[57607] = [](QPainter& p) {
            Box(p, 4, 0, 8, 5, kPaper);
            Box(p, 1, 5, 14, 6, kGrey);
            Box(p, 4, 9, 8, 5, kPaper);
            Bar(p, 12, 7, 2, 1, kGreen);
        };
        g[33028] = g[57607];
        g[57609] = [](QPainter& p) {
            Page(p, 1, 0, 10, 13);
            Magnifier(p, 5, 4, 0);
        };
        g[33048] = [](QPainter& p) {
            Page(p, 0, 3, 9, 12, false);
            Box(p, 6, 0, 10, 8, kPaper);
            Arrow(p, 3, 1, 3, 0, kRed);
            Line(p, 2, 0, 5, 0, kRed);
        };
        g[57635] = [](QPainter& p) {
            Line(p, 5, 0, 9, 8);
            Line(p, 10, 0, 6, 8);
            p.setPen(kInk);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRect(2, 9, 4, 4));
            p.drawEllipse(QRect(9, 9, 4, 4));
        };
        g[57634] = [](QPainter& p) {
            Page(p, 1, 0, 9, 10);
            Page(p, 6, 4, 9, 11);
        };
        g[57637] = [](QPainter& p) {
            Box(p, 1, 2, 10, 12, kOrange);
            Box(p, 4, 1, 4, 3, kGrey);
            Page(p, 6, 5, 9, 10);
        };
        g[32924] = [](QPainter& p) {
            Card(p, 0, 1, 9, 7);
            Card(p, 5, 7, 9, 7, kPale);
            Plus(p, 11, 0);
        };
        g[32899] = [](QPainter& p) { RedCross(p, 3, 3, 9); };
        g[33030] = g[32899];
        g[57643] = [](QPainter& p) {
            p.setPen(kBlue);
            p.setBrush(Qt::NoBrush);
            // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock.
            // This one starts at nine o'clock and goes 220 degrees clockwise over the top, and the
            // head points down at its starting end.
            p.drawArc(QRect(3, 3, 10, 9), 180 * 16, -220 * 16);
            Head(p, 3, 9, 0, 1, kBlue);
        };
        g[57644] = [](QPainter& p) {
            p.setPen(kBlue);
            p.setBrush(Qt::NoBrush);
            // The mirror image of the arc before: from three o'clock counterclockwise over the
            // top, with the head on the right.
            p.drawArc(QRect(3, 3, 10, 9), 0, 220 * 16);
            Head(p, 12, 9, 0, 1, kBlue);
        };
        g[57636] = [](QPainter& p) { Magnifier(p, 1, 1, 0); };
        g[33310] = g[57636];
        g[32770] = [](QPainter& p) {
            Page(p, 2, 0, 11, 15, false);
            for (int y : {4, 7, 10})
            {
                Bar(p, 4, y, 2, 2, kBlue);
                Bar(p, 7, y, 4, 1, kInk);
            }
        };
        g[33029] = g[32770];
        g[33007] = [](QPainter& p) {
            Folder(p, 1, 2, 14, 11);
            Card(p, 4, 7, 6, 5);
        };
        g[32916] = [](QPainter& p) {
            Box(p, 0, 1, 16, 11, kInk);
            Bar(p, 1, 2, 14, 9, kPale);
            Bar(p, 5, 12, 6, 2, kInk);
            Arrow(p, 4, 6, 2, 4, kBlue);
            Line(p, 2, 3, 2, 5, kBlue);
            Line(p, 11, 8, 13, 9, kBlue);
            Line(p, 13, 8, 13, 9, kBlue);
        };
        g[57666] = [](QPainter& p) {
            p.setPen(kBlue);
            p.setBrush(kPale);
            p.drawEllipse(QRect(1, 0, 13, 13));
            Letter(p, 5, 2, {".###.", "##.##", "...##", "..##.", "..##.", ".....", "..##.", "..##."}, kInk);
        };
        // Folders and files.
        g[33519] = [](QPainter& p) {
            Bar(p, 5, 6, 9, 3, kGreen);
            // The head is made of five upright bars, 1, 3, 5, 7 and 9 pixels high and all centred
            // on row 7, the middle row of the shaft. The glyph after it counts its columns down
            // from 14 to turn the arrow round.
            for (int i = 0; i < 5; ++i)
                Bar(p, 1 + i, 7 - i, 1, 1 + 2 * i, kGreen);
        };
        g[33520] = [](QPainter& p) {
            Bar(p, 2, 6, 9, 3, kGreen);
            for (int i = 0; i < 5; ++i)
                Bar(p, 14 - i, 7 - i, 1, 1 + 2 * i, kGreen);
        };
        g[33031] = [](QPainter& p) {
            Folder(p, 0, 4, 14, 11);
            Arrow(p, 8, 12, 8, 1, kGreen);
            Line(p, 8, 1, 13, 1, kGreen);
        };
        g[33014] = [](QPainter& p) {
            Folder(p, 0, 4, 13, 11);
            Bar(p, 12, 0, 1, 5, kOrange);
            Bar(p, 10, 2, 5, 1, kOrange);
        };
        g[33271] = [](QPainter& p) {
            Box(p, 1, 2, 14, 6, kGrey);
            Bar(p, 11, 4, 2, 2, kGreen);
            Line(p, 8, 8, 8, 11);
            Line(p, 2, 12, 14, 12);
        };
        g[33272] = [](QPainter& p) {
            Box(p, 1, 2, 14, 6, kGrey);
            Line(p, 8, 8, 8, 9);
            Line(p, 2, 12, 5, 12);
            Line(p, 11, 12, 14, 12);
            RedCross(p, 6, 9, 5);
        };
        g[59409] = [](QPainter& p) {
            Box(p, 1, 1, 6, 6, kPale, kBlue);
            Box(p, 9, 1, 6, 6, kPale, kBlue);
            Box(p, 1, 8, 6, 6, kPale, kBlue);
            Box(p, 9, 8, 6, 6, kPale, kBlue);
        };
        g[59408] = [](QPainter& p) {
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 2; ++c)
                {
                    Box(p, 1 + c * 8, 2 + r * 4, 3, 3, kPale, kBlue);
                    Bar(p, 5 + c * 8, 3 + r * 4, 3, 1, kInk);
                }
        };
        g[59410] = [](QPainter& p) {
            for (int r = 0; r < 4; ++r)
            {
                // The fourth box begins on row 13 and would reach row 15, one below a button 15
                // pixels high; the clip set in StripOf cuts it off.
                Box(p, 1, 1 + r * 4, 3, 3, kPale, kBlue);
                Bar(p, 5, 2 + r * 4, 6, 1, kInk);
            }
        };
        g[59411] = [](QPainter& p) {
            for (int r = 0; r < 4; ++r)
            {
                Box(p, 1, 1 + r * 4, 3, 3, kPale, kBlue);
                Bar(p, 5, 2 + r * 4, 4, 1, kInk);
                Bar(p, 10, 2 + r * 4, 2, 1, kGrey);
                Bar(p, 13, 2 + r * 4, 2, 1, kGrey);
            }
        };
        // Views, palettes, presentation and copies to other programs.
        g[33072] = [](QPainter& p) {
            Card(p, 0, 1, 7, 5);
            Card(p, 8, 8, 7, 6);
            Line(p, 4, 6, 9, 8, kBlue);
        };
        g[33073] = [](QPainter& p) { Page(p, 2, 0, 12, 15); };
        g[33283] = [](QPainter& p) {
            Box(p, 0, 0, 16, 15, Look::kLight, kInk);
            Card(p, 2, 2, 5, 4);
            Box(p, 9, 2, 5, 4, kPale, kBlue);
            p.setPen(kInk);
            p.setBrush(kPaper);
            p.drawEllipse(QRect(2, 8, 4, 4));
            Line(p, 9, 10, 14, 10, kRed);
        };
        g[33058] = [](QPainter& p) {
            Box(p, 1, 0, 14, 10, kPaper);
            Bar(p, 3, 2, 6, 2, kBlue);
            Bar(p, 3, 5, 8, 1, kGrey);
            Bar(p, 3, 7, 6, 1, kGrey);
            Line(p, 8, 10, 8, 12);
            Line(p, 5, 14, 8, 11);
            Line(p, 11, 14, 8, 11);
        };
        g[33600] = [](QPainter& p) {
            Box(p, 0, 0, 12, 15, kPaper, kGreen);
            for (int y = 4; y < 14; y += 3)
                Line(p, 1, y, 10, y, kGreen);
            Line(p, 5, 1, 5, 13, kGreen);
            Letter(p, 9, 6, {"#.#", "#.#", ".#.", "#.#", "#.#"}, kGreen);
            Bar(p, 8, 5, 1, 7, kGreen);
        };
        g[33599] = [](QPainter& p) {
            Page(p, 0, 0, 12, 15);
            Letter(p, 7, 8, {"#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}, kBlue);
        };
        // Arrangement.
        g[32821] = [](QPainter& p) { Align(p, 0); };
        g[32822] = [](QPainter& p) { Align(p, 1); };
        g[32823] = [](QPainter& p) { Align(p, 2); };
        g[32824] = [](QPainter& p) { Align(p, 3); };
        g[33285] = [](QPainter& p) { Align(p, 4); };
        g[33286] = [](QPainter& p) { Align(p, 5); };
        g[33361] = [](QPainter& p) { PageCentre(p, false, true); };
        g[33360] = [](QPainter& p) { PageCentre(p, true, false); };
        g[33362] = [](QPainter& p) { PageCentre(p, true, true); };
        g[32827] = [](QPainter& p) { Spread(p, true, false); };
        g[32828] = [](QPainter& p) { Spread(p, false, false); };
        g[33405] = [](QPainter& p) { Spread(p, true, true); };
        g[33406] = [](QPainter& p) { Spread(p, false, true); };
        g[32829] = [](QPainter& p) { SameSize(p, true, false); };
        g[32830] = [](QPainter& p) {
            Box(p, 1, 1, 5, 12, kPale, kBlue);
            Box(p, 8, 1, 5, 12, kPale, kBlue);
            Line(p, 14, 1, 14, 12, kRed);
        };
        g[32831] = [](QPainter& p) {
            Box(p, 1, 1, 6, 6, kPale, kBlue);
            Box(p, 8, 7, 6, 6, kPale, kBlue);
            Line(p, 1, 14, 13, 14, kRed);
            Line(p, 15, 1, 15, 12, kRed);
        };
        g[32833] = [](QPainter& p) { Stack(p, true, true); };
        g[32835] = [](QPainter& p) { Stack(p, false, true); };
        g[33095] = [](QPainter& p) { Stack(p, true, false); };
        g[33096] = [](QPainter& p) { Stack(p, false, false); };
        g[32832] = [](QPainter& p) { Grid(p); };
        // Shapes and their formats.
        g[32837] = [](QPainter& p) {
            Box(p, 1, 1, 9, 8, kPale, kBlue);
            p.setPen(kBlue);
            p.setBrush(kPale);
            p.drawEllipse(QRect(6, 5, 9, 9));
            // Paints the fill colour over the piece of the ellipse's outline that lies inside the
            // box, so that the two shapes run into one another.
            Bar(p, 7, 6, 2, 2, kPale);
        };
        g[32891] = [](QPainter& p) {
            Box(p, 0, 0, 8, 7, kPale, kBlue);
            p.setPen(kBlue);
            p.setBrush(kPale);
            p.drawEllipse(QRect(7, 6, 8, 8));
            Line(p, 2, 13, 5, 10, kRed);
        };
        g[33037] = [](QPainter& p) {
            Poly(p, {{2, 12}, {7, 2}, {13, 9}}, kPale, kBlue);
            for (QPoint at : {QPoint(2, 12), QPoint(7, 2), QPoint(13, 9)})
                Bar(p, at.x() - 1, at.y() - 1, 3, 3, kInk);
        };
        g[33373] = [](QPainter& p) {
            p.setPen(kBlue);
            p.setBrush(Qt::NoBrush);
            // Three quarters of a circle, from the top counterclockwise round to three o'clock.
            // The upper right quarter stays open in front of the head.
            p.drawArc(QRect(2, 2, 11, 11), 90 * 16, 270 * 16);
            Head(p, 7, 2, 1, 0, kBlue);
            Bar(p, 6, 6, 3, 3, kInk);
        };
        g[33421] = [](QPainter& p) { Poly(p, {{1, 6}, {6, 1}, {13, 2}, {14, 9}, {8, 13}, {2, 11}}, kPale, kBlue); };
        g[33055] = [](QPainter& p) {
            // A tipped paint pot pouring.
            Poly(p, {{1, 5}, {6, 0}, {11, 5}, {6, 10}}, kPaper, kInk);
            Line(p, 2, 5, 10, 5, kInk);
            Bar(p, 11, 5, 2, 1, kBlue);
            Bar(p, 12, 6, 2, 4, kBlue);
            Bar(p, 13, 10, 1, 1, kBlue);
        };
        g[33295] = [](QPainter& p) {
            Line(p, 3, 10, 11, 2);
            Line(p, 4, 10, 12, 2);
            Line(p, 3, 11, 2, 12, kInk);
            Box(p, 11, 0, 3, 3, kOrange, kInk);
        };
        g[33056] = [](QPainter& p) {
            Box(p, 1, 1, 14, 10, kPaper);
            // The hatching lines start and end outside the box, so they are clipped to its inside,
            // columns 2 to 13 and rows 2 to 9. setClipRect replaces the cell's own clip rather
            // than narrowing it; restore brings that one back.
            p.save();
            p.setClipRect(QRect(2, 2, 12, 8));
            for (int x = -8; x < 14; x += 3)
                Line(p, x, 10, x + 8, 2);
            p.restore();
        };
        g[33219] = [](QPainter& p) {
            Box(p, 1, 1, 11, 13, kCard);
            for (int y : {4, 6, 8})
                Bar(p, 3, y, 7, 1, kGrey);
            Line(p, 8, 13, 14, 7, kBlue);
            Line(p, 9, 13, 15, 7, kBlue);
        };
        g[33354] = [](QPainter& p) {
            p.setPen(kBlue);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRect(1, 6, 8, 4), 2, 2);
            p.drawRoundedRect(QRect(6, 4, 8, 4), 2, 2);
        };
        g[33071] = [](QPainter& p) {
            p.setPen(kInk);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRect(4, 1, 7, 8), 3, 3);
            Box(p, 2, 6, 12, 8, kOrange);
            Bar(p, 7, 8, 2, 3, kInk);
        };
        // Islands.
        g[32895] = [](QPainter& p) {
            Island(p, 0, 1, 16, 13);
            Bar(p, 3, 7, 10, 1, kBlue);
        };
        g[32894] = [](QPainter& p) {
            Island(p, 0, 1, 16, 13);
            Card(p, 2, 3, 6, 4);
            Card(p, 8, 8, 6, 4);
        };
        g[32838] = [](QPainter& p) {
            Island(p, 0, 0, 16, 15);
            Box(p, 3, 2, 10, 3, kCard);
            Card(p, 2, 7, 5, 5);
            Card(p, 9, 7, 5, 5);
        };
        g[32934] = [](QPainter& p) {
            Card(p, 0, 1, 6, 5);
            Card(p, 10, 1, 6, 5);
            Card(p, 5, 9, 6, 5);
            Line(p, 7, 2, 8, 4, kRed);
        };
        g[32896] = [](QPainter& p) {
            Island(p, 0, 3, 13, 12);
            Card(p, 3, 7, 6, 5);
            Plus(p, 11, 0);
        };
        g[32893] = [](QPainter& p) {
            Island(p, 0, 4, 11, 11);
            Card(p, 9, 0, 6, 5);
            Arrow(p, 5, 9, 9, 6, kRed);
        };
        g[32909] = [](QPainter& p) {
            Island(p, 0, 0, 16, 15);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c)
                    Card(p, 2 + c * 6, 2 + r * 6, 5, 5);
        };
        g[33162] = [](QPainter& p) {
            Island(p, 0, 3, 16, 12);
            Box(p, 3, 1, 10, 4, kOrange);
            Card(p, 4, 8, 8, 5);
        };
        // Outline levels.
        for (int n = 1; n <= 8; ++n)
            g[static_cast<UINT>(33258 + n)] = [n](QPainter& p) { Level(p, n); };
        g[33267] = [](QPainter& p) {
            // Every bar ends on column 13, while its start moves in by two pixels a step and the
            // colours alternate.
            for (int i = 0; i < 5; ++i)
                Bar(p, 1 + i * 2, 1 + i * 3, 13 - i * 2, 2, i % 2 == 0 ? kBlue : kGrey);
        };
        // Text format.
        g[32987] = [](QPainter& p) {
            Letter(p, 4, 2, {"######.", "##...##", "##...##", "######.", "##...##", "##...##", "##...##", "######."},
                   kBlack);
        };
        g[32988] = [](QPainter& p) {
            Letter(p, 4, 2, {"..####", "...##.", "...##.", "..##..", "..##..", ".##...", ".##...", "####.."}, kBlack);
        };
        g[32989] = [](QPainter& p) {
            Letter(p, 4, 1, {"##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."}, kBlack);
            Bar(p, 3, 10, 9, 1, kBlack);
        };
        g[32990] = [](QPainter& p) {
            Letter(p, 4, 0, {"...#...", "..###..", "..#.#..", ".##.##.", ".#####.", "##...##", "##...##"}, kBlack);
            Bar(p, 1, 10, 14, 4, kRed);
        };
        g[32991] = [](QPainter& p) { TextLines(p, 0); };
        g[32992] = [](QPainter& p) { TextLines(p, 1); };
        g[32993] = [](QPainter& p) { TextLines(p, 2); };
        g[32994] = [](QPainter& p) { TextLines(p, 3); };
        g[33153] = [](QPainter& p) { TextInBox(p, 0); };
        g[33154] = [](QPainter& p) { TextInBox(p, 1); };
        g[33155] = [](QPainter& p) { TextInBox(p, 2); };
        g[33159] = [](QPainter& p) { TextInBox(p, 3); };
        g[33394] = [](QPainter& p) {
            Letter(p, 1, 1, {".#.", "#.#", "###", "#.#"}, kInk);
            Arrow(p, 5, 3, 13, 3, kBlue);
            Letter(p, 10, 6, {".#.", "#.#", "###", "#.#"}, kInk);
            Arrow(p, 8, 6, 8, 13, kBlue);
        };
        // Drawing tools.
        g[32771] = [](QPainter& p) { Pointer(p, 5, 2); };
        g[32772] = [](QPainter& p) {
            Letter(p, 1, 3, {"..#..", ".#.#.", ".#.#.", "#####", "#...#", "#...#"}, kInk);
            Line(p, 10, 1, 10, 13, kBlue);
            Line(p, 8, 1, 12, 1, kBlue);
            Line(p, 8, 13, 12, 13, kBlue);
        };
        g[32773] = [](QPainter& p) { Magnifier(p, 1, 1, 1); };
        g[32774] = [](QPainter& p) { Magnifier(p, 1, 1, -1); };
        g[32780] = [](QPainter& p) { Card(p, 1, 3, 14, 9); };
        g[32869] = [](QPainter& p) {
            DiagonalArrow(p, 1, 12, 7, 6, kRed);
            PickFrom(p);
        };
        g[32870] = [](QPainter& p) {
            p.setPen(kBlue);
            p.setBrush(kPale);
            p.drawEllipse(QRect(0, 4, 9, 8));
            PickFrom(p);
        };
        g[32871] = [](QPainter& p) {
            Line(p, 0, 12, 8, 4, kInk);
            PickFrom(p);
        };
        g[32872] = [](QPainter& p) {
            Box(p, 0, 2, 9, 11, kPaper, kBlue);
            Box(p, 2, 4, 5, 3, kCard);
            PickFrom(p);
        };
        g[32959] = [](QPainter& p) {
            Letter(p, 1, 1, {".##", "#..", "#..", "#..", "#..", "##.", "#..", "#..", "#..", "#..", ".##"}, kInk);
            Letter(p, 5, 4, {"##.", "..#", "..#", "..#", "##."}, kInk);
            PickFrom(p);
        };
        g[32873] = [](QPainter& p) {
            Poly(p, {{0, 12}, {4, 5}, {8, 12}}, kPale, kBlue);
            Box(p, 0, 0, 5, 4, kCard);
            PickFrom(p);
        };
        g[33152] = [](QPainter& p) {
            Letter(p, 3, 1,
                   {"##########", "#.........", ".#........", "..#.......", "...#......", "....#.....", "...#......",
                    "..#.......", ".#........", "#.........", "##########"},
                   kInk);
            Bar(p, 12, 11, 2, 2, kRed);
        };
        g[33289] = [](QPainter& p) {
            Page(p, 0, 0, 11, 14, false);
            Box(p, 5, 6, 6, 6, kPale, kBlue);
            Arrow(p, 14, 2, 14, 8, kRed);
        };
        g[33290] = [](QPainter& p) {
            Page(p, 0, 0, 11, 14, false);
            Box(p, 3, 4, 6, 6, kPale, kBlue);
            Arrow(p, 14, 8, 14, 2, kGreen);
        };
        // Tables.
        g[33133] = [](QPainter& p) {
            // The pale bar hides the column lines of the first row, which turns it into one wide
            // cell for the two arrows to meet in.
            Table(p);
            Bar(p, 2, 3, 12, 2, kPale);
            Bar(p, 2, 4, 12, 1, kPale);
            Arrow(p, 3, 4, 6, 4, kBlue);
            Arrow(p, 12, 4, 9, 4, kBlue);
        };
        g[33134] = [](QPainter& p) {
            Table(p, 2, 2);
            Line(p, 4, 3, 4, 6, kRed);
            Arrow(p, 4, 4, 1, 4, kBlue);
            Arrow(p, 4, 4, 7, 4, kBlue);
        };
        g[33156] = [](QPainter& p) {
            Table(p, 2, 3);
            Line(p, 1, 14, 14, 14, kRed);
            Bar(p, 5, 13, 1, 2, kRed);
            Bar(p, 10, 13, 1, 2, kRed);
        };
        g[33157] = [](QPainter& p) {
            Box(p, 0, 1, 13, 13, kPaper);
            Line(p, 0, 5, 12, 5);
            Line(p, 0, 9, 12, 9);
            Line(p, 6, 1, 6, 13);
            Line(p, 14, 1, 14, 13, kRed);
        };
        g[33128] = [](QPainter& p) {
            Table(p, 3, 2);
            // The bar fills the inside of the frame from column 2 to 13 and covers the grid lines
            // it crosses, so the row reads as a single strip. The row and column glyphs come in
            // pairs: the card colour with a plus, and plain red.
            Bar(p, 2, 6, 12, 3, kCard);
            Plus(p, 11, 0);
        };
        g[33129] = [](QPainter& p) {
            Table(p, 3, 2);
            Bar(p, 2, 6, 12, 3, kRed);
        };
        g[33130] = [](QPainter& p) {
            Table(p, 2, 3);
            // Columns 6 to 9 take in the second column line as well, and the middle row line
            // disappears under the bar in the same way.
            Bar(p, 6, 3, 4, 9, kCard);
            Plus(p, 11, 0);
        };
        g[33131] = [](QPainter& p) {
            Table(p, 2, 3);
            Bar(p, 6, 3, 4, 9, kRed);
        };
        // Connections.
        g[33180] = [](QPainter& p) { Connection(p, 0); };
        g[33181] = [](QPainter& p) { Connection(p, 1); };
        g[33182] = [](QPainter& p) { Connection(p, 2); };
        g[33467] = [](QPainter& p) { Connection(p, 3); };
        g[33183] = [](QPainter& p) { LinkAt(p, 0, 0); };
        g[33184] = [](QPainter& p) { LinkAt(p, 0, 0, true); };
        g[33185] = [](QPainter& p) {
            // LinkAt marks only one place, so the mark on the opposite side is added by hand. The
            // glyph after this one does the same for top and bottom.
            LinkAt(p, -1, 0);
            Bar(p, 11, 6, 3, 3, kRed);
        };
        g[33186] = [](QPainter& p) {
            LinkAt(p, 0, -1);
            Bar(p, 7, 9, 3, 3, kRed);
        };
        // The eight single places follow: the first number is -1 for left and 1 for right, the
        // second -1 for top and 1 for bottom.
        g[33187] = [](QPainter& p) { LinkAt(p, -1, 0); };
        g[33188] = [](QPainter& p) { LinkAt(p, 1, 0); };
        g[33189] = [](QPainter& p) { LinkAt(p, 0, -1); };
        g[33190] = [](QPainter& p) { LinkAt(p, 0, 1); };
        g[33191] = [](QPainter& p) { LinkAt(p, -1, -1); };
        g[33192] = [](QPainter& p) { LinkAt(p, -1, 1); };
        g[33193] = [](QPainter& p) { LinkAt(p, 1, -1); };
        g[33194] = [](QPainter& p) { LinkAt(p, 1, 1); };
        // Diagram wizards.
        g[32998] = [](QPainter& p) {
            Island(p, 0, 4, 11, 11);
            Card(p, 2, 7, 6, 5);
            Wand(p);
        };
        g[33005] = [](QPainter& p) {
            Card(p, 5, 5, 6, 5);
            for (QPoint at : {QPoint(0, 0), QPoint(12, 0), QPoint(0, 12), QPoint(12, 12)})
                Box(p, at.x(), at.y(), 4, 3, kCard);
            Line(p, 3, 3, 5, 5, kRed);
            Line(p, 12, 3, 10, 5, kRed);
            Line(p, 3, 12, 5, 9, kRed);
            Line(p, 12, 12, 10, 9, kRed);
        };
        g[33001] = [](QPainter& p) {
            Box(p, 0, 6, 4, 3, kCard);
            Line(p, 4, 7, 6, 7);
            Line(p, 6, 2, 6, 12);
            // Each branch leaves the trunk at the middle row of its box, y + 1, which gives rows
            // 2, 7 and 12. The trunk runs from row 2 to row 12 for that reason and has to change
            // with these values.
            for (int y : {1, 6, 11})
            {
                Line(p, 6, y + 1, 8, y + 1);
                Box(p, 9, y, 6, 3, kCard);
            }
        };
        g[33002] = [](QPainter& p) {
            Box(p, 0, 0, 16, 15, kPaper);
            Line(p, 5, 0, 5, 14);
            Line(p, 0, 4, 15, 4);
            Line(p, 10, 0, 10, 14, kGrey);
            Line(p, 0, 9, 15, 9, kGrey);
            p.setPen(kRed);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRect(6, 5, 3, 3));
            p.drawEllipse(QRect(11, 10, 3, 3));
        };
        g[32999] = [](QPainter& p) {
            for (QPoint at : {QPoint(1, 7), QPoint(7, 2), QPoint(7, 11), QPoint(13, 7)})
            {
                p.setPen(kInk);
                p.setBrush(kPaper);
                p.drawEllipse(QRect(at.x() - 1, at.y() - 1, 3, 3));
            }
            Line(p, 2, 6, 6, 3, kBlue);
            Line(p, 2, 8, 6, 11, kBlue);
            Arrow(p, 9, 2, 12, 5, kBlue);
            Line(p, 9, 11, 12, 8, kBlue);
        };
        g[33003] = [](QPainter& p) {
            Box(p, 5, 0, 6, 3, kCard);
            Line(p, 7, 3, 7, 5);
            Line(p, 2, 5, 13, 5);
            Line(p, 2, 5, 2, 8);
            Line(p, 13, 5, 13, 8);
            Box(p, 0, 8, 5, 3, kCard);
            Box(p, 11, 8, 5, 3, kCard);
            Arrow(p, 2, 11, 2, 14, kInk);
            RedCross(p, 10, 11, 4);
        };
        g[33275] = [](QPainter& p) {
            for (int i = 0; i < 4; ++i)
            {
                // The two middle lines are set in by 4. The grey bar is shortened by the same
                // amount, so all four end on column 14.
                const int indent = (i == 1 || i == 2) ? 4 : 0;
                Bar(p, 1 + indent, 1 + i * 4, 2, 2, kBlue);
                Bar(p, 4 + indent, 1 + i * 4, 11 - indent, 2, kGrey);
            }
        };
        g[33483] = [](QPainter& p) {
            Card(p, 0, 0, 6, 4);
            Card(p, 0, 5, 6, 4);
            Card(p, 0, 10, 6, 4);
            Arrow(p, 7, 2, 11, 2, kBlue);
            Arrow(p, 7, 12, 11, 12, kBlue);
            Box(p, 12, 0, 4, 15, kPale, kBlue);
        };
        g[33514] = [](QPainter& p) {
            Box(p, 0, 0, 16, 15, kPaper);
            Line(p, 4, 0, 4, 14, kGrey);
            Bar(p, 5, 2, 5, 2, kBlue);
            Bar(p, 8, 6, 5, 2, kBlue);
            Bar(p, 10, 10, 4, 2, kRed);
            for (int y : {3, 7, 11})
                Bar(p, 1, y, 2, 1, kInk);
        };
        // Elements of the diagram.
        g[32778] = [](QPainter& p) {
            Box(p, 0, 2, 16, 11, kPaper, kBlue);
            Bar(p, 1, 3, 14, 3, kBlue);
            Bar(p, 3, 8, 10, 1, kGrey);
        };
        g[32779] = [](QPainter& p) {
            Poly(p, {{1, 1}, {14, 1}, {14, 9}, {7, 9}, {3, 13}, {4, 9}, {1, 9}}, kPaper, kInk);
            Bar(p, 3, 4, 9, 1, kGrey);
            Bar(p, 3, 6, 6, 1, kGrey);
        };
        g[32800] = [](QPainter& p) {
            Box(p, 1, 1, 14, 13, kPaper, kGrey);
            Letter(p, 4, 3, {"#######", "...#...", "...#...", "...#...", "...#...", "...#...", "...#..."}, kInk);
        };
        g[32781] = [](QPainter& p) { Relation(p, 0); };
        g[32782] = [](QPainter& p) { Relation(p, 1); };
        g[32783] = [](QPainter& p) { Relation(p, 2); };
        g[33074] = [](QPainter& p) { Relation(p, 3); };
        g[33401] = [](QPainter& p) { Relation(p, 4); };
        g[32792] = [](QPainter& p) { DiagonalArrow(p, 1, 13, 13, 1, kInk); };
        // The connecting lines as elements: the connections' drawings in blue.
        g[32791] = [](QPainter& p) { Connection(p, 0, kBlue); };
        g[33160] = [](QPainter& p) { Connection(p, 1, kBlue); };
        g[32804] = [](QPainter& p) {
            Table(p);
            Bar(p, 2, 3, 12, 2, kPale);
        };
        g[32798] = [](QPainter& p) {
            Box(p, 0, 3, 16, 9, kPale, kBlue);
            Bar(p, 1, 4, 14, 2, kBlue);
            Bar(p, 2, 8, 9, 1, kGrey);
        };
        g[32797] = [](QPainter& p) {
            Line(p, 0, 3, 7, 7, kBlue);
            Line(p, 0, 11, 7, 7, kBlue);
            Arrow(p, 8, 7, 15, 7, kBlue);
            p.setPen(kInk);
            p.setBrush(kPaper);
            p.drawEllipse(QRect(5, 5, 4, 4));
        };
        g[32785] = [](QPainter& p) { Box(p, 1, 2, 14, 11, kPale, kBlue); };
        g[32786] = [](QPainter& p) {
            p.setPen(kBlue);
            p.setBrush(kPale);
            p.drawRoundedRect(QRect(1, 2, 13, 10), 3, 3);
        };
        g[32787] = [](QPainter& p) {
            p.setPen(kBlue);
            p.setBrush(kPale);
            p.drawEllipse(QRect(1, 2, 13, 10));
        };
        g[32793] = [](QPainter& p) {
            Arrow(p, 0, 7, 15, 7, kInk);
            // Each pair of ribs meets on the spine four columns further on: those from column 2 at
            // (6, 7), those from column 7 at (11, 7).
            for (int x : {2, 7})
            {
                Line(p, x, 1, x + 4, 7, kInk);
                Line(p, x, 13, x + 4, 7, kInk);
            }
        };
        // Outline editing.
        g[33255] = [](QPainter& p) {
            Bar(p, 6, 3, 9, 1, kGrey);
            Bar(p, 6, 7, 9, 1, kInk);
            Bar(p, 6, 11, 9, 1, kGrey);
            Arrow(p, 5, 7, 1, 7, kBlue);
        };
        g[33256] = [](QPainter& p) {
            Bar(p, 1, 3, 9, 1, kGrey);
            Bar(p, 8, 7, 7, 1, kInk);
            Bar(p, 1, 11, 9, 1, kGrey);
            Arrow(p, 0, 7, 6, 7, kBlue);
        };
        g[33257] = [](QPainter& p) {
            Box(p, 1, 1, 7, 7, kPaper);
            // The 7 x 7 box leaves five pixels free inside, just the size of the sign. The next
            // glyph puts a minus at the same corner, so only the upright stroke changes between
            // the two.
            Plus(p, 2, 2, kInk);
            Bar(p, 9, 4, 6, 1, kGrey);
            Bar(p, 5, 10, 10, 1, kGrey);
            Bar(p, 5, 13, 10, 1, kGrey);
        };
        g[33258] = [](QPainter& p) {
            Box(p, 1, 1, 7, 7, kPaper);
            Minus(p, 2, 2, kInk);
            Bar(p, 9, 4, 6, 1, kGrey);
        };
        g[33270] = [](QPainter& p) {
            Head(p, 4, 4, 1, 0, kBlue);
            Bar(p, 7, 4, 8, 1, kGrey);
            Head(p, 3, 11, 0, 1, kBlue);
            Bar(p, 7, 10, 8, 1, kGrey);
        };
        // The easy-connect palette: eight ways out of the element, and the
        // linked element itself.
        g[33101] = [](QPainter& p) { DiagonalArrow(p, 12, 11, 3, 2, kBlue); };
        g[33102] = [](QPainter& p) { Arrow(p, 7, 13, 7, 1, kBlue); };
        g[33103] = [](QPainter& p) { DiagonalArrow(p, 3, 11, 12, 2, kBlue); };
        g[33104] = [](QPainter& p) { Arrow(p, 14, 7, 1, 7, kBlue); };
        g[33105] = [](QPainter& p) {
            Card(p, 2, 3, 12, 9);
            Bar(p, 7, 6, 2, 2, kRed);
        };
        g[33106] = [](QPainter& p) { Arrow(p, 1, 7, 14, 7, kBlue); };
        // The ids of this palette are not one unbroken run: 33107 has no entry, and the arrow down
        // to the left is under 33110.
        g[33110] = [](QPainter& p) { DiagonalArrow(p, 12, 2, 3, 11, kBlue); };
        g[33108] = [](QPainter& p) { Arrow(p, 7, 1, 7, 13, kBlue); };
        g[33109] = [](QPainter& p) { DiagonalArrow(p, 3, 2, 12, 11, kBlue); };
        // Back from the full screen.
        g[33284] = [](QPainter& p) {
            Box(p, 0, 1, 16, 11, kInk);
            Bar(p, 1, 2, 14, 9, kPale);
            Box(p, 4, 4, 8, 5, kPaper, kBlue);
            Bar(p, 5, 12, 6, 2, kInk);
        };
        // The page tab strip's buttons: to the first tab, left, right, to
        // the end.
        for (UINT i = 0; i < 4; ++i)
            g[33740 + i] = [i](QPainter& p) {
                // The ids 33740 to 33743 follow the order of the strip. The first two point left
                // and the last two right, and the outer ones, 0 and 3, also get the bar that
                // stands for the end.
                const bool bLeft = i < 2, bEnd = i == 0 || i == 3;
                Look::Triangle(p, QRectF(bLeft ? 5 : 6, 3, 5, 9), bLeft ? -1 : 1, 0, Qt::black);
                if (bEnd)
                {
                    // An outline would widen the narrow bar, so the pen is switched off and the
                    // fill alone is painted.
                    p.setPen(Qt::NoPen);
                    p.setBrush(Qt::black);
                    p.drawRect(QRectF(bLeft ? 3 : 11, 3, 1.5, 9));
                }
            };
        // The slide show's toolbar: pen colours as pen tips of the colour,
        // pen widths as strokes, the magnification steps, the pages and the
        // end.
        const std::pair<UINT, QColor> penColours[] = {
            {33135, QColor(0, 0, 0)},   {33144, QColor(255, 0, 0)}, {33150, QColor(255, 255, 255)},
            {33147, QColor(0, 0, 255)}, {33137, QColor(0, 255, 0)}, {33146, QColor(255, 255, 0)},
        };
        // A named copy: clang 14 cannot capture a structured binding.
        for (const auto& entry : penColours)
            g[entry.first] = [colour = entry.second](QPainter& p) {
                // The ink outline is the same for each colour, so the white pen keeps a visible
                // shape too.
                Poly(p, {QPoint(3, 12), QPoint(10, 2), QPoint(13, 4), QPoint(6, 14), QPoint(2, 14)}, colour, kInk);
            };
        for (UINT i = 0; i < 3; ++i)
            g[33068 + i] = [i](QPainter& p) {
                // The strokes are 1, 3 and 5 pixels thick and start on rows 7, 6 and 5, which
                // keeps them centred on row 7. The casts keep the subtraction in signed numbers,
                // as i is unsigned.
                Bar(p, 1, 7 - static_cast<int>(i), 14, 1 + 2 * static_cast<int>(i), kInk);
            };
        g[33060] = [](QPainter& p) {
            Line(p, 2, 11, 8, 3, kRed);
            Poly(p, {QPoint(7, 13), QPoint(12, 6), QPoint(15, 8), QPoint(10, 14)}, kPaper, kInk);
        };
        g[33214] = [](QPainter& p) { Magnifier(p, 3, 2, 1); };
        g[33215] = [](QPainter& p) { Magnifier(p, 3, 2, -1); };
        g[33419] = [](QPainter& p) { Look::Triangle(p, QRectF(4, 1, 7, 13), -1, 0, kBlue); };
        g[33418] = [](QPainter& p) { Look::Triangle(p, QRectF(5, 1, 7, 13), 1, 0, kBlue); };
        g[33498] = [](QPainter& p) {
            for (int y = 1; y < 14; y += 5)
                for (int x = 1; x < 14; x += 5)
                    Box(p, x, y, 4, 4, kPaper);
        };
        g[33059] = [](QPainter& p) {
            Box(p, 2, 1, 9, 13, kPaper);
            Arrow(p, 7, 7, 15, 7, kRed);
        };
        return g;
    }();
    return glyphs;
}

// Paints the buttons of one toolbar side by side into a bitmap. An id of 0 is a separator and
// takes no cell, so the image number counts the real buttons only: for the ids A, 0, B the strip
// is two cells wide and B is drawn in the second. Returns null for a toolbar without real buttons
// or when the bitmap cannot be made.
HBITMAP StripOf(const CToolBarResource& bar)
{
    int n = 0;
    for (std::size_t i = 0; i < bar.nCount; ++i)
        n += bar.pButtons[i] != 0 ? 1 : 0;
    // At least one cell is allotted, because QPainter cannot paint on an image of zero width; a
    // bar without buttons is turned away at the end. The format has no transparency, so the mask
    // colour has to stand for the background.
    QImage img(std::max(n, 1) * bar.cxButton, bar.cyButton, QImage::Format_RGB32);
    img.fill(kToolBarMaskColor);
    QPainter p(&img);
    const auto& glyphs = Glyphs();
    int i = 0;
    for (std::size_t b = 0; b < bar.nCount; ++b)
    {
        const UINT id = bar.pButtons[b];
        if (id == 0)
            continue;
        // save and restore keep the shift, the clip, the pen and the brush of one glyph from
        // reaching the next.
        p.save();
        // The shift comes before the clip, since the clip is given in the cell's own coordinates.
        // Glyphs are drawn for a fixed 16 x 15 and are not scaled: a larger button keeps the mask
        // colour at its right and bottom, a smaller one cuts the picture.
        p.translate(i * bar.cxButton, 0);
        p.setClipRect(QRect(0, 0, bar.cxButton, bar.cyButton));
        // A command without a drawing still uses up its cell, which stays in the mask colour.
        // Skipping it would move every later image one button to the left.
        if (auto it = glyphs.find(id); it != glyphs.end())
            it->second(p);
        p.restore();
        ++i;
    }
    // The painter has to let go of the image before the image is turned into a bitmap.
    p.end();
    CBitmap bmp;
    if (n == 0 || !bmp.CreateFromImage(img))
        return nullptr;
    // Detach takes the handle out of the local object, so that it is still valid once bmp is
    // destroyed; from here on it is up to the caller.
    return static_cast<HBITMAP>(bmp.Detach());
}

} // namespace

// Registers the strip under the toolbar's own resource id, so the bar and its images are looked up
// by the same number.
void AddToolBarBitmaps(CResourceModule& module)
{
    for (const CToolBarResource& bar : ProgramToolBarResources())
    {
        // The callback keeps this pointer and not a copy of the entry. The toolbar table must
        // therefore stay in place, unmoved, for as long as the module may still ask for the
        // bitmap.
        const CToolBarResource* pBar = &bar;
        module.AddBitmap(MAKEINTRESOURCE(bar.nID), [pBar] { return StripOf(*pBar); });
    }
}

// Lists the toolbar commands that StripOf would leave as blank cells, each id once, in the order
// they first appear. An empty result means that every button has an entry in the map; it says
// nothing about what the drawing looks like.
std::vector<UINT> ToolBarCommandsWithoutImage()
{
    std::vector<UINT> missing;
    for (const CToolBarResource& bar : ProgramToolBarResources())
        for (std::size_t i = 0; i < bar.nCount; ++i)
        {
            const UINT id = bar.pButtons[i];
            // The tests run from cheap to dear. Separators are passed over just as StripOf does,
            // and the search through the list built so far keeps a command found on several
            // toolbars from being added again.
            if (id != 0 && Glyphs().count(id) == 0 && std::find(missing.begin(), missing.end(), id) == missing.end())
                missing.push_back(id);
        }
    return missing;
}
