/*
 * Draws the wizard's small pictures in code instead of loading bitmaps. AffinityToolBarCommands
 * gives the order of the bar, WizardToolBarStrip gets that list together with DrawImage, and
 * DrawImage picks the strokes by command id, using Plus, DrawCard, Tab and Lines for shapes that
 * recur. The scope class hands the same list and the strip function to its base, so buttons and
 * images come from one order. The sheet icon is painted separately, on its own transparent image.
 */
#include "wizards/affinity/AffinitySheetImages.h"

#include "ui/wizard/WizardToolBar.h"
#include "wizards/affinity/AffinitySheet.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

const QColor kInk(0, 0, 0);
const QColor kCard(255, 255, 255);
const QColor kBlue(0, 0, 160);
const QColor kRed(192, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 224, 64);

// The arms reach three pixels from the centre, so Plus at (12, 3) runs from 9 to 15 across and 0
// to 6 down, up to the right and top edge of a 16 x 15 image. The pen stays two wide afterwards.
void Plus(QPainter& p, int x, int y, const QColor& color)
{
    p.setPen(QPen(color, 2));
    p.drawLine(x - 3, y, x + 3, y);
    p.drawLine(x, y - 3, x, y + 3);
}

// A one-pixel outline adds a pixel to the rectangle's size: QRect(1, 1, 13, 13) covers pixels 1 to
// 14. The ink pen stays set and the brush is cleared for the strokes that follow in the same
// picture.
void DrawCard(QPainter& p, const QRect& rc)
{
    p.setPen(kInk);
    p.setBrush(kCard);
    p.drawRect(rc);
    p.setBrush(Qt::NoBrush);
}

// A category tab with its mark.
void Tab(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kCard);
    QPolygon tab;
    tab << QPoint(1, 12) << QPoint(3, 4) << QPoint(10, 4) << QPoint(12, 12);
    p.drawPolygon(tab);
    p.setBrush(Qt::NoBrush);
    p.drawLine(0, 12, 15, 12);
}

// Rows are two pixels apart: y = 3 and n = 5 give rows 3, 5, 7, 9 and 11.
void Lines(QPainter& p, int x, int y, int w, int n)
{
    p.setPen(kInk);
    for (int i = 0; i < n; ++i)
        p.drawLine(x, y + 2 * i, x + w, y + 2 * i);
}

// Each command of AffinityToolBarCommands has its case here; an id without one leaves its image
// undrawn.
void DrawImage(QPainter& p, UINT nID)
{
    switch (nID)
    {
    case 32798: // card select
    {
        QPolygon arrow;
        arrow << QPoint(4, 1) << QPoint(4, 12) << QPoint(7, 9) << QPoint(9, 14) << QPoint(11, 13) << QPoint(9, 8)
              << QPoint(13, 8);
        p.setPen(kInk);
        p.setBrush(kCard);
        p.drawPolygon(arrow);
        break;
    }
    case 32778: // text editing
        DrawCard(p, QRect(1, 2, 13, 10));
        p.setPen(kBlue);
        p.drawLine(8, 3, 8, 11);
        p.drawLine(6, 3, 10, 3);
        p.drawLine(6, 11, 10, 11);
        Lines(p, 3, 5, 3, 3);
        break;
    case 32770: // add a category
        Tab(p);
        Plus(p, 11, 4, kGreen);
        break;
    case 32771: // rename a category
        Tab(p);
        p.setPen(QPen(kBlue, 2));
        p.drawLine(8, 10, 14, 2);
        break;
    case 32772: // delete a category
        Tab(p);
        p.setPen(QPen(kRed, 2));
        p.drawLine(9, 1, 14, 6);
        p.drawLine(14, 1, 9, 6);
        break;
    case 32801: // keywords
        p.setPen(QPen(kInk, 2));
        p.drawEllipse(QRect(2, 1, 8, 8));
        p.drawLine(9, 9, 13, 13);
        break;
    case 32796: // classify by words
    {
        QPolygon funnel;
        funnel << QPoint(1, 1) << QPoint(14, 1) << QPoint(9, 7) << QPoint(9, 13) << QPoint(6, 13) << QPoint(6, 7);
        p.setPen(kInk);
        p.setBrush(kYellow);
        p.drawPolygon(funnel);
        break;
    }
    case 32773: // add a source card
        DrawCard(p, QRect(1, 3, 10, 9));
        Plus(p, 12, 4, kGreen);
        break;
    case 32774: // add an island
        p.setPen(kInk);
        p.setBrush(kCard);
        p.drawEllipse(QRect(0, 4, 12, 10));
        Plus(p, 12, 3, kGreen);
        break;
    case 32784: // pack
        DrawCard(p, QRect(1, 2, 4, 4));
        DrawCard(p, QRect(1, 8, 4, 4));
        p.setPen(kBlue);
        p.drawLine(7, 7, 14, 7);
        p.drawLine(7, 7, 10, 4);
        p.drawLine(7, 7, 10, 10);
        break;
    case 32785: // heading list
        DrawCard(p, QRect(2, 1, 11, 13));
        Lines(p, 4, 3, 7, 5);
        break;
    case 32792: // read a file
    {
        QPolygon folder;
        folder << QPoint(1, 3) << QPoint(5, 3) << QPoint(6, 5) << QPoint(14, 5) << QPoint(14, 13) << QPoint(1, 13);
        p.setPen(kInk);
        p.setBrush(kYellow);
        p.drawPolygon(folder);
        break;
    }
    case 32795: // print
        // Painted back to front: the sheet going in, the grey body over its lower edge, then the
        // sheet coming out over the body.
        DrawCard(p, QRect(4, 1, 7, 5));
        p.setPen(kInk);
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(QRect(1, 6, 13, 5));
        DrawCard(p, QRect(4, 10, 7, 4));
        break;
    case 32787: // cut
        p.setPen(kInk);
        p.drawEllipse(QRect(1, 9, 4, 4));
        p.drawEllipse(QRect(10, 9, 4, 4));
        p.drawLine(4, 9, 11, 1);
        p.drawLine(11, 9, 4, 1);
        break;
    case 32788: // copy
        DrawCard(p, QRect(1, 1, 8, 9));
        // The second card's white fill hides the corner of the first, so it has to come last.
        DrawCard(p, QRect(6, 5, 8, 9));
        break;
    case 32789: // paste
        p.setPen(kInk);
        p.setBrush(QColor(160, 96, 32));
        p.drawRect(QRect(1, 2, 10, 12));
        DrawCard(p, QRect(6, 6, 8, 8));
        p.drawLine(4, 1, 8, 1);
        break;
    case 32790: // properties
        DrawCard(p, QRect(1, 1, 13, 13));
        p.setPen(kBlue);
        p.fillRect(QRect(2, 2, 12, 2), kBlue);
        Lines(p, 3, 6, 8, 4);
        break;
    case 32799: // pick-up
        DrawCard(p, QRect(1, 4, 9, 9));
        p.setPen(QPen(kRed, 2));
        p.drawLine(5, 6, 8, 10);
        p.drawLine(8, 10, 14, 1);
        break;
    case 32775: // heading assist
        p.setPen(kInk);
        p.setBrush(kYellow);
        p.drawEllipse(QRect(3, 0, 9, 9));
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(QRect(5, 9, 5, 4));
        break;
    default:
        break;
    }
}

} // namespace

const std::vector<UINT>& AffinityToolBarCommands()
{
    // Separators take no image, so the fourth entry, 32770, owns the third image; moving a command
    // here moves its picture along.
    static const std::vector<UINT> commands = {
        32798, 32778, ID_SEPARATOR, 32770,        32771, 32772,        32801, 32796, ID_SEPARATOR,
        32773, 32774, ID_SEPARATOR, 32784,        32785, ID_SEPARATOR, 32792, 32795, ID_SEPARATOR,
        32787, 32788, 32789,        ID_SEPARATOR, 32790, ID_SEPARATOR, 32799, 32775};
    return commands;
}

QImage AffinityToolBarStrip()
{
    return WizardToolBarStrip(AffinityToolBarCommands(), DrawImage);
}

QImage AffinitySheetIcon()
{
    // Cards gathered on an island.
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the clear must come before the painting.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kRed, 1.5));
    p.setBrush(QColor(255, 240, 200));
    // Half the 1.5 pen lies outside the rectangle, so the stroke spans 0.75 - 0.75 = 0 to 0.75 +
    // 14.5 + 0.75 = 16, the full width.
    p.drawEllipse(QRectF(0.75, 2.75, 14.5, 12.5));
    // Off again, so the cards' straight edges fall on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(kBlue);
    p.setBrush(kCard);
    p.drawRect(QRect(3, 5, 5, 3));
    p.drawRect(QRect(8, 9, 5, 3));
    p.drawRect(QRect(3, 10, 4, 3));
    p.setPen(kInk);
    p.setBrush(kYellow);
    p.drawRect(QRect(5, 0, 6, 3));
    return icon;
}

CAffinityToolBarScope::CAffinityToolBarScope()
    : CWizardToolBarScope(IDR_AFFINITY_TOOLBAR, AffinityToolBarCommands(), AffinityToolBarStrip)
{
}
