/*
 * Draws straight segments in solid, dashed, waved and double styles, either with a platform pen,
 * as strokes drawn at once, or as filled bands painted later. DrawStyledLine chooses: dash codes
 * first try CreateLinePen, and PatternWalk steps in when that gives no pen. Bands from AddLineBand
 * gather in a per-thread BandState until FlushPendingPolygons fills them, so the edges of a
 * polyline share one outline. The same state holds the dash phase, which the walks carry from edge
 * to edge, so a drawing must be reset, drawn and flushed on one thread.
 */
#include "foundation/draw/LineStyle.h"

#include "foundation/device/ColorUtil.h"
#include "foundation/device/DeviceKind.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

// The lists are parallel: AddLineBand appends a start and an end point to each list it uses. edgeC
// and edgeD stay empty for single bands, and FlushPendingPolygons tells the two kinds apart by
// edgeC alone.
struct BandState
{
    std::vector<POINT> edgeA; // first outer edge
    std::vector<POINT> edgeB; // second outer edge, or inner edge of the first stripe
    std::vector<POINT> edgeC; // inner edge of the second stripe (double bands)
    std::vector<POINT> edgeD; // second outer edge (double bands)
    COLORREF color = 0;
    DWORD phase = 0;
    bool refusePatternedPens = false;
};

BandState& Bands()
{
    thread_local BandState state;
    return state;
}

// Dash lengths of the platform pens, in units of the width.
struct DashPattern
{
    int count;
    DWORD lengths[6];
};
constexpr DashPattern kPenPatterns[5] = {{0, {}}, {2, {6, 4}}, {2, {2, 2}}, {4, {8, 2, 2, 2}}, {6, {8, 2, 2, 2, 2, 2}}};

// The walk's masks, one entry per unit (1 = ink).
const std::vector<int>& WalkMask(UINT code)
{
    // Runs are at least two units long; PatternWalk relies on this when it takes its new ink state
    // from the entry after a change.
    static const std::vector<int> masks[5] = {{},
                                              {1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
                                              {1, 1, 0, 0},
                                              {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0},
                                              {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0}};
    return masks[code];
}

// Read column by column, the ink sits in row 1, 2, 2, 1, 0, 0, so the strokes swing from one side
// of the line to the other and back.
constexpr int kWaveRows[3][6] = {{0, 0, 0, 0, 1, 1}, {1, 0, 0, 1, 0, 0}, {0, 1, 1, 0, 0, 0}};

bool IsAxisAngle(double a)
{
    return a == 0.0 || a == std::numbers::pi / 2 || a == std::numbers::pi || a == 3 * std::numbers::pi / 2;
}

// The angle is measured from the positive y axis: 0 runs toward larger y, pi / 2 toward larger x.
POINT PointAt(int x1, int y1, double angle, double d)
{
    return POINT{x1 + static_cast<int>(d * std::sin(angle)), y1 + static_cast<int>(d * std::cos(angle))};
}

void DrawSegment(CDC* pDC, POINT a, POINT b)
{
    pDC->MoveTo(a);
    pDC->LineTo(b);
}

// Dashes of codes 1-4 when no patterned pen could be made.
void PatternWalk(CDC* pDC, int x1, int y1, double length, double angle, const LOGPEN& rec, bool bPrinter)
{
    // Steps along the segment unit by unit, looking up the phase in the mask, and emits a dash
    // when ink turns to gap. The phase is kept, so the next edge resumes in mid-pattern.
    BandState& st = Bands();
    const int width = rec.lopnWidth.x;
    const bool bDouble = (rec.lopnStyle & LS_DOUBLE) != 0;
    int u = width;
    if ((rec.lopnStyle & (LS_DOUBLE | LS_FINEDASH)) != 0)
        u = std::max(1, width / 3);
    if (bPrinter && u <= 2)
        u *= 2;
    // Stretches mask entries to (u + 1) / 2 steps on average. For u = 3 an entry gets 2 copies;
    // for u = 4 even entries get 3 and odd ones 2, so the dotted mask of 4 entries spans 10 steps.
    const int reps = (u + 2) / 2;
    const std::vector<int>& base = WalkMask(rec.lopnStyle & LS_CODE_MASK);
    std::vector<int> mask;
    for (size_t i = 0; i < base.size(); ++i)
        for (int j = 0; j < reps; ++j)
            if (!(u % 2 == 0 && u >= 2 && (i % 2) == 1 && (j % 2) == 1))
                mask.push_back(base[i]);
    const DWORD len = static_cast<DWORD>(mask.size());

    CPen thin;
    CDCSelection sel(pDC);
    if (width == 1)
    {
        thin.CreatePen(PS_SOLID, 1, rec.lopnColor);
        sel.Select(&thin);
    }

    int ink = mask[st.phase % len];
    POINT start{x1, y1};
    const int steps = static_cast<int>(length);
    for (int k = 1; k < steps; ++k)
    {
        int e = mask[st.phase % len];
        ++st.phase;
        if (e == ink)
            continue;
        POINT p = PointAt(x1, y1, angle, k);
        if (ink)
        {
            if (width == 1)
                DrawSegment(pDC, start, p);
            else
                AddLineBand(pDC, start.x, start.y, p.x, p.y, width, angle, bDouble);
        }
        else
        {
            // The previous dash is painted before the next one starts; otherwise one polygon would
            // run across the gap. Waiting until the gap ends lets a dash continue round a corner
            // into the next edge.
            if (width != 1)
                FlushPendingPolygons(pDC);
            start = p;
        }
        ink = mask[st.phase % len];
    }
    // No change of ink closes the last run, so it is closed here. Wide ink stays pending for the
    // next edge, while a final gap flushes.
    POINT end = PointAt(x1, y1, angle, length);
    if (width == 1)
    {
        if (ink)
            DrawSegment(pDC, start, end);
    }
    else if (ink)
        AddLineBand(pDC, start.x, start.y, end.x, end.y, width, angle, bDouble);
    else
        FlushPendingPolygons(pDC);
}

// Three rows of short strokes that read as a wave.
void WaveWalk(CDC* pDC, int x1, int y1, int x2, int y2, const LOGPEN& rec, bool bPrinter)
{
    BandState& st = Bands();
    const int width = rec.lopnWidth.x;
    CPen pen(PS_SOLID, width, rec.lopnColor);
    CDCSelection sel(pDC, &pen);

    // Distance between rows: 60 % of the width rounded up on screen (5 gives 3, so rows overlap),
    // twice the width on a printer (5 gives 10).
    const int s = bPrinter ? 2 * width : width - 4 * width / 10;
    const int n = std::abs(x2 - x1) + 1;
    const int m = std::abs(y2 - y1) + 1;
    const bool bShallow = n > m;
    // Walking coordinate w, cross coordinate c, from the end with the smaller w.
    int w1 = bShallow ? x1 : y1, c1 = bShallow ? y1 : x1;
    int w2 = bShallow ? x2 : y2, c2 = bShallow ? y2 : x2;
    if (w2 < w1)
    {
        std::swap(w1, w2);
        std::swap(c1, c2);
    }
    // Both end pixels are counted and DrawStyledLine drops zero-length segments, so steps is at
    // least 2 and cross() can divide by it.
    const int steps = bShallow ? n : m;
    const int span = (bShallow ? m : n) * (c2 >= c1 ? 1 : -1);
    const int rep = bPrinter ? 3 * width : width;
    const DWORD rowLen = static_cast<DWORD>(6 * rep);
    auto cross = [&](int k) { return c1 + static_cast<int>(static_cast<long long>(k) * span / steps); };

    const DWORD saved = st.phase;
    for (int r = 0; r < 3; ++r)
    {
        const int off = -s + r * s;
        auto pt = [&](int w, int c) { return bShallow ? POINT{w, c + off} : POINT{c + off, w}; };
        auto entry = [&]() { return kWaveRows[r][(st.phase % rowLen) / static_cast<DWORD>(rep)]; };
        // Each row replays the pattern from the saved phase, which keeps the three in step; the
        // last row leaves the phase for the next edge.
        st.phase = saved;
        int ink = entry();
        POINT start = pt(w1, cross(0));
        for (int k = 1; k < steps; ++k)
        {
            ++st.phase;
            int e = entry();
            if (e == ink)
                continue;
            // A line leaves out its end pixel, so a stroke inked at steps 4 and 5 is drawn from 4
            // to 6, at the cross value of step 5.
            if (ink)
                DrawSegment(pDC, start, pt(w1 + k, cross(k - 1)));
            else
                start = pt(w1 + k, cross(k));
            ink = e;
        }
        if (ink)
            DrawSegment(pDC, start, pt(w1 + steps, cross(steps - 1)));
    }
}

} // namespace

CPen* CreateLinePen(LOGPEN* pStyle)
{
    const UINT code = pStyle->lopnStyle & LS_CODE_MASK;
    if (code == LS_WAVE)
        return nullptr;
    // A width of 0 would make the dash lengths below 0 as well.
    if (pStyle->lopnWidth.x == 0)
        pStyle->lopnWidth.x = 1;
    auto* pPen = new CPen;
    BOOL ok = FALSE;
    if (code >= 1 && code <= 4)
    {
        // A refusal leaves ok FALSE, so it looks to the caller like a pen the platform rejected.
        if (!Bands().refusePatternedPens)
        {
            const DashPattern& pat = kPenPatterns[code];
            // Code 1 at width 3 gives 18 ink and 12 gap; a double line keeps the bare 6 and 4.
            const DWORD unit = (pStyle->lopnStyle & LS_DOUBLE) != 0 ? 1 : static_cast<DWORD>(pStyle->lopnWidth.x);
            DWORD lengths[6];
            for (int i = 0; i < pat.count; ++i)
                lengths[i] = pat.lengths[i] * unit;
            LOGBRUSH lb{BS_SOLID, pStyle->lopnColor, 0};
            ok = pPen->CreatePen(static_cast<int>(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER),
                                 pStyle->lopnWidth.x, &lb, pat.count, lengths);
        }
    }
    else
        ok = pPen->CreatePen(PS_SOLID, pStyle->lopnWidth.x, pStyle->lopnColor);
    if (!ok)
    {
        delete pPen;
        return nullptr;
    }
    return pPen;
}

int GetCurrentLogPen(CDC* pDC, LOGPEN* pLogPen)
{
    CDC* sources[2] = {pDC->m_hDC, pDC->m_hAttribDC};
    // A context without a pen passes on to the next, but a pen that cannot be read ends the search
    // with 0.
    for (CDC* dc : sources)
    {
        if (dc == nullptr)
            continue;
        CPen* pPen = dc->GetCurrentPen();
        if (pPen == nullptr || pPen->m_hObject == nullptr)
            continue;
        if (pPen->GetObjectType() == OBJ_EXTPEN)
        {
            // Pens made from line styles are extended pens; their dash code
            // and width are what a line style needs of them.
            int size = ::GetObject(pPen->m_hObject, 0, nullptr);
            // The size is asked for first because an extended pen's record grows with its number
            // of dash entries.
            std::vector<BYTE> buf(static_cast<size_t>(std::max(size, 0)));
            if (size <= 0 || ::GetObject(pPen->m_hObject, size, buf.data()) == 0)
                return 0;
            const auto* e = reinterpret_cast<const EXTLOGPEN*>(buf.data());
            UINT kind = e->elpPenStyle & PS_STYLE_MASK;
            pLogPen->lopnStyle = kind == PS_USERSTYLE ? PS_SOLID : kind;
            pLogPen->lopnWidth = POINT{static_cast<LONG>(e->elpWidth), 0};
            pLogPen->lopnColor = e->elpColor;
            return 1;
        }
        return pPen->GetLogPen(pLogPen) != 0 ? 1 : 0;
    }
    return 0;
}

bool IsCurrentPenNull(CDC* pDC)
{
    LOGPEN lp{};
    return GetCurrentLogPen(pDC, &lp) != 0 && (lp.lopnStyle & PS_STYLE_MASK) == PS_NULL;
}

CPen* CreatePenLikeCurrent(CDC* pDC)
{
    LOGPEN lp{};
    if (GetCurrentLogPen(pDC, &lp) == 0 || (lp.lopnStyle & PS_STYLE_MASK) == PS_NULL)
        return nullptr;
    return CreateLinePen(&lp);
}

void DrawStyledLine(CDC* pDC, int x1, int y1, int x2, int y2, LOGPEN* pStyle)
{
    // A zero-length edge leaves the phase and the pending bands as they were.
    if (x1 == x2 && y1 == y2)
        return;
    const int dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    const double angle = GetAngle(dx, dy);

    LOGPEN local{PS_SOLID, POINT{1, 0}, 0};
    LOGPEN* rec = pStyle;
    if (rec == nullptr)
    {
        GetCurrentLogPen(pDC, &local);
        rec = &local;
    }
    // The flush paints whatever is pending in the latest colour, so a change of colour within one
    // drawing needs a flush first.
    Bands().color = rec->lopnColor;
    const UINT code = rec->lopnStyle & LS_CODE_MASK;

    if (code >= 1 && code <= 5)
    {
        if (rec->lopnWidth.x == 0)
            rec->lopnWidth.x = 1;
        const bool bPrinter = IsPrinterDC(pDC);
        if (code != LS_WAVE)
        {
            // On this path the segment is drawn at once and the stored phase does not move.
            if (std::unique_ptr<CPen> pen{CreateLinePen(rec)})
            {
                {
                    // The inner scope ends the selection before pen.reset() deletes the pen.
                    CDCSelection sel(pDC, pen.get());
                    DrawSegment(pDC, POINT{x1, y1}, POINT{x2, y2});
                }
                pen.reset();
                if ((rec->lopnStyle & LS_DOUBLE) != 0)
                {
                    // A thin white line over the middle of the coloured one gives the double look.
                    CDCSelection sel(pDC);
                    sel.SelectStock(WHITE_PEN);
                    DrawSegment(pDC, POINT{x1, y1}, POINT{x2, y2});
                }
                return;
            }
            PatternWalk(pDC, x1, y1, length, angle, *rec, bPrinter);
        }
        else
            WaveWalk(pDC, x1, y1, x2, y2, *rec, bPrinter);
        return;
    }

    if ((rec->lopnStyle & LS_DOUBLE) != 0)
    {
        AddLineBand(pDC, x1, y1, x2, y2, rec->lopnWidth.x, angle, true);
        return;
    }
    // Codes 6-15 draw solid; the platform knows no pen styles above 6.
    LOGPEN plain{code == PS_INSIDEFRAME ? PS_INSIDEFRAME : PS_SOLID, rec->lopnWidth, rec->lopnColor};
    CPen pen;
    pen.CreatePenIndirect(&plain);
    CDCSelection sel(pDC, &pen);
    DrawSegment(pDC, POINT{x1, y1}, POINT{x2, y2});
}

void DrawStyledLineTo(CDC* pDC, int x, int y, LOGPEN* pStyle)
{
    CPoint from = pDC->GetCurrentPosition();
    DrawStyledLine(pDC, from.x, from.y, x, y, pStyle);
    // Deferred bands do not move the current position, and the walks may leave it elsewhere.
    pDC->MoveTo(x, y);
}

void ResetDashPhase(CDC* pDC)
{
    Bands().phase = 0;
    FlushPendingPolygons(pDC);
}

void FlushPendingPolygons(CDC* pDC)
{
    BandState& st = Bands();
    // Single and double bands are not mixed by one drawing; if a caller
    // did, the lists differ in length and only common entries are read.
    auto common = [](const std::vector<POINT>& a, const std::vector<POINT>& b) {
        return static_cast<int>(std::min(a.size(), b.size()));
    };
    // White goes down first over the full width; the stripes painted after it leave the middle
    // white.
    if (!st.edgeC.empty())
        FillBandPolygon(pDC, st.edgeA.data(), st.edgeD.data(), common(st.edgeA, st.edgeD), 0xFFFFFF);
    FillBandPolygon(pDC, st.edgeA.data(), st.edgeB.data(), common(st.edgeA, st.edgeB), st.color);
    if (!st.edgeC.empty())
        FillBandPolygon(pDC, st.edgeC.data(), st.edgeD.data(), common(st.edgeC, st.edgeD), st.color);
    st.edgeA.clear();
    st.edgeB.clear();
    st.edgeC.clear();
    st.edgeD.clear();
}

void AddLineBand(CDC*, int x1, int y1, int x2, int y2, int w, double angle, bool bDouble)
{
    if (x1 == x2 && y1 == y2)
        return;
    BandState& st = Bands();
    const int h = w / 2;
    const double c = std::cos(angle), s = std::sin(angle);
    const POINT ends[2] = {{x1, y1}, {x2, y2}};
    POINT a[2];
    for (int i = 0; i < 2; ++i)
    {
        // (cos, -sin) is perpendicular to PointAt's direction. Width 9 along +x puts edgeA at y -
        // 4 and, with w lowered to 8, edgeB at y + 4, which is 9 rows with both borders.
        a[i] = POINT{ends[i].x + static_cast<int>(h * c), ends[i].y - static_cast<int>(h * s)};
        st.edgeA.push_back(a[i]);
    }
    const bool bAxis = IsAxisAngle(angle);
    if (!bDouble)
    {
        // Axis-parallel bands would cover one row or column too many.
        if (bAxis)
            --w;
        for (const POINT& p : a)
            st.edgeB.push_back(POINT{p.x - static_cast<int>(w * c), p.y + static_cast<int>(w * s)});
        return;
    }
    // Stripes take a third of the width each. Width 9 along +x gives w = 8 and t = 2: rows y - 4
    // to y - 2 and y + 2 to y + 4, with 3 rows between.
    int t = w / 3;
    if (bAxis)
    {
        --w;
        --t;
    }
    for (const POINT& p : a)
    {
        POINT d{p.x - static_cast<int>(w * c), p.y + static_cast<int>(w * s)};
        st.edgeB.push_back(POINT{p.x - static_cast<int>(t * c), p.y + static_cast<int>(t * s)});
        st.edgeD.push_back(d);
        st.edgeC.push_back(POINT{d.x + static_cast<int>(t * c), d.y - static_cast<int>(t * s)});
    }
}

void FillBandPolygon(CDC* pDC, const POINT* pFirst, const POINT* pSecond, int n, COLORREF color)
{
    if (n <= 0)
        return;
    // For n = 2 the order is first[0], first[1], second[1], second[0], so the outline runs round
    // the band without crossing itself.
    std::vector<POINT> pts(static_cast<size_t>(2 * n));
    for (int i = 0; i < n; ++i)
    {
        pts[static_cast<size_t>(i)] = pFirst[i];
        pts[static_cast<size_t>(2 * n - 1 - i)] = pSecond[i];
    }
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    CDCSelection sel(pDC, &pen, &brush);
    pDC->Polygon(pts.data(), 2 * n);
}

DWORD GetDashPhase()
{
    return Bands().phase;
}

void RefusePatternedPens(bool bRefuse)
{
    // Neither a reset nor a flush clears this flag.
    Bands().refusePatternedPens = bRefuse;
}

bool IsBrushNull(CBrush* pBrush)
{
    LOGBRUSH lb{};
    return pBrush != nullptr && pBrush->GetLogBrush(&lb) != 0 && lb.lbStyle == BS_NULL;
}

COLORREF GetBrushColor(CBrush* pBrush)
{
    LOGBRUSH lb{};
    if (pBrush == nullptr || pBrush->GetLogBrush(&lb) == 0)
        return 0;
    // For a DIB pattern brush lbColor holds a palette usage value, not a colour.
    return lb.lbStyle == BS_DIBPATTERN ? 0xFFFFFF : lb.lbColor;
}

int NormalizeShadeCode(int nShade)
{
    return (nShade == 1 || nShade == 3 || nShade == 4) ? nShade : 2;
}

COLORREF GetGrayShade(int nShade)
{
    switch (nShade)
    {
    case 1:
        return GetLightGrayColor();
    case 3:
        return GetDarkGrayColor();
    case 4:
        return 0;
    default:
        return GetGrayColor();
    }
}
