// Antialiased filling of outlines (text) through FreeType's smooth
// rasteriser: coverage spans row by row, without an intermediate mask image.
// The toolkit's painter spreads large fills over a thread pool, which costs
// more than it saves for the many small fills text makes.
#pragma once

#include <QPainterPath>
#include <QRect>

struct CCoverageSpan
{
    int x;
    int len;
    unsigned char coverage; // 0..255
};

// Called for each row with its spans in increasing x.
using CoverageRowFn = void (*)(int y, const CCoverageSpan* spans, int count, void* user);

// Fills the path (its own fill rule) within the clip box, in device pixels
// with y growing downwards. False when the path or box is out of the
// rasteriser's range; nothing was drawn then.
bool RenderCoverage(const QPainterPath& path, const QRect& clip, CoverageRowFn fn, void* user);
