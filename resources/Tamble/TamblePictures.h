// Tamble's pictures, drawn by code: the pattern tiles from their bit rows,
// and our own drawings for the other bitmaps, the icons and the cursors.
#pragma once

#include "resources/ResourceModule.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <vector>

void AddTambleBitmaps(CResourceModule& module);
void AddTambleIcons(CResourceModule& module);
void AddTambleCursors(CResourceModule& module);
// The cursors of the drawing tools, the zoom glass, the text pen and the
// view's splitter.
void AddTambleToolCursors(CResourceModule& module);

// Numbers whose meaning no user has shown yet; they get a neutral drawing.
const std::vector<UINT>& TamblePlaceholderIcons();
const std::vector<UINT>& TamblePlaceholderBitmaps();

// The common look of the drawings.
namespace TambleLook
{
const QColor kInk(0x2B, 0x3A, 0x4A);
const QColor kBlue(0x2F, 0x6F, 0xB3);
const QColor kPaleBlue(0xDC, 0xE8, 0xF5);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kCard(0xFF, 0xF4, 0xC2);
const QColor kRed(0xC8, 0x3A, 0x2E);
const QColor kGreen(0x2E, 0x8B, 0x57);
const QColor kOrange(0xE0, 0x8A, 0x1E);
const QColor kGrey(0x9A, 0xA4, 0xAE);
const QColor kLight(0xEE, 0xF0, 0xF2);

QPen Pen(const QColor& color, qreal width = 2.0);
// A filled triangle pointing from the middle of the rectangle's far side:
// dx, dy give the direction (one of them 0).
void Triangle(QPainter& p, const QRectF& r, int dx, int dy, const QColor& color);
// A sheet of paper with a folded top-right corner and, optionally, text lines.
void Page(QPainter& p, const QRectF& r, bool bLines);
// The neutral drawing of a picture whose meaning is not known yet.
void Placeholder(QPainter& p, qreal size);
} // namespace TambleLook
