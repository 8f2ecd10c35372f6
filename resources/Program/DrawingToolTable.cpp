#include "resources/Program/DrawingToolTable.h"

namespace
{

const DRAWINGTOOL kTools[] = {
    {32771, 0, 265, 0},     // select
    {32772, 0, 242, 0},     // edit text
    {32773, 0, 209, 0},     // zoom in
    {32774, 0, 210, 0},     // zoom out
    {32776, 0, 292, 0},     // no menu entry
    {32780, 2, 217, 312},   // card
    {0, 3, 0, 2059},        // island (icon only)
    {32781, 5, 261, 313},   // cause and effect
    {32782, 6, 227, 314},   // opposition
    {32783, 7, 235, 315},   // mutual relation
    {33074, 35, 447, 448},  // correlation
    {33401, 36, 786, 2054}, // spreading
    {32778, 1, 266, 331},   // theme
    {32779, 4, 267, 332},   // note
    {32784, 8, 214, 319},   // bridge
    {32785, 10, 246, 316},  // rectangle
    {32786, 12, 249, 317},  // rounded rectangle
    {32787, 9, 224, 318},   // ellipse
    {32788, 17, 244, 320},  // sector
    {32789, 18, 221, 321},  // bow
    {32790, 11, 233, 323},  // straight line
    {32791, 24, 247, 324},  // connecting line
    {33160, 24, 490, 324},  // square connecting line
    {33470, 24, 845, 324},  // Bezier connecting line
    {32792, 11, 212, 324},  // arrow
    {33431, 24, 843, 324},  // square arrow
    {33471, 24, 846, 324},  // Bezier arrow
    {32793, 25, 226, 325},  // factor line
    {32794, 19, 211, 327},  // arc
    {32795, 13, 245, 322},  // polygon
    {33480, 14, 856, 2058}, // polyline
    {32796, 20, 213, 328},  // Bezier curve
    {32804, 27, 259, 335},  // table
    {33442, 37, 844, 2055}, // nine-cell frame
    {33513, 27, 870, 2061}, // Gantt chart
    {32798, 28, 238, 337},  // work card
    {32797, 26, 222, 338},  // junction point
    {32799, 16, 243, 330},  // picture frame
    {32800, 15, 260, 329},  // text frame
    {32955, 31, 341, 345},  // brace, upright
    {32956, 32, 342, 346},  // bracket, upright
    {32957, 33, 343, 347},  // brace, lying
    {32958, 34, 344, 348},  // bracket, lying
    {32801, 21, 228, 336},  // file icon
    {32802, 23, 252, 334},  // seal frame
    {32805, 30, 268, 333},  // rich-text frame
    {33512, 38, 869, 2060}, // QR code
    {33564, 39, 871, 2062}, // page view
    {32803, 22, 0, 339},    // macro button
};
constexpr int kToolCount = static_cast<int>(sizeof kTools / sizeof kTools[0]);
static_assert(kToolCount == 49);

const DRAWINGTOOL* Find(int nCommand)
{
    for (const DRAWINGTOOL& t : kTools)
        if (t.nCommand == nCommand)
            return &t;
    return nullptr;
}

} // namespace

int GetToolShape(int nCommand)
{
    const DRAWINGTOOL* t = Find(nCommand);
    return t != nullptr ? t->nKind : -1;
}

int GetToolCursor(int nCommand)
{
    const DRAWINGTOOL* t = Find(nCommand);
    return t != nullptr ? t->nCursor : -1;
}

int GetToolTableSize()
{
    return kToolCount;
}

int GetToolCommandAt(int i)
{
    return kTools[i].nCommand;
}

int GetToolIconCount()
{
    int n = 0;
    for (const DRAWINGTOOL& t : kTools)
        if (t.nIcon != 0)
            ++n;
    return n;
}

int GetToolIconAt(int n)
{
    if (n < 0)
        return -1;
    for (const DRAWINGTOOL& t : kTools)
        if (t.nIcon != 0 && n-- == 0)
            return t.nIcon;
    return -1;
}

int GetToolIconIndex(int nKind)
{
    int n = 0;
    for (const DRAWINGTOOL& t : kTools)
    {
        if (t.nIcon == 0)
            continue;
        if (t.nKind == nKind)
            return n;
        ++n;
    }
    return -1;
}
