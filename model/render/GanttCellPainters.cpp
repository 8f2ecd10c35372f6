// A Gantt bar cell's bar, float and progress. Each part is a plain figure
// element in the chart's part style, made for one drawing and painted
// through the entry like any figure, so the parts look exactly like figures
// of those styles in every drawing mode.
#include "model/render/GanttCellPainters.h"

#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// Tamble's names of the chart's part styles.
constexpr UINT kStandardTaskStyle = 40514;
constexpr UINT kCriticalTaskStyle = 40515;
constexpr UINT kProgressStyle = 40517;
constexpr UINT kFloatStyle = 40518;
constexpr UINT kMilestoneStyle = 40520;

// The program's names of the term units, from hours (-1) to years (6).
constexpr UINT kUnitNameIds[] = {40577, 40440, 40441, 40511, 40442, 40512, 40513, 40443};

constexpr int kHalfBar = 5;      // a bar is 10 units high
constexpr int kHalfProgress = 2; // the progress band 4
constexpr int kDiamond = 5;
constexpr int kInset = 5; // the bar column keeps this much free at each side
constexpr int kBarBrush = 31;
constexpr int kSolidBrush = 1;
constexpr COLORREF kWhite = 0xFFFFFF;
// A damaged schedule may claim any span; no cell shows more units apart.
constexpr long long kMaxScannedUnits = 100000;

constexpr int UnitHour = -1;
constexpr int UnitDay = 0;
constexpr int SmallUnitNone = -1;
constexpr int ExclusiveDaysHidden = 0x1000;
constexpr int ExclusiveHoursHidden = 0x2000;

// Unit u of the chart at x = left + u * W / Total, at 100.
class CUnitScale
{
public:
    CUnitScale(int left, int width, int total) : m_left(left), m_width(width), m_total(total) {}
    // The product is 64 bits wide, and the total must not be 0, which DrawGanttBarCell checks
    // beforehand. Both methods round toward zero on their own, so a start plus a length can differ
    // by one from the position of the end: with left 0, width 100 and total 7, X(3) + Length(2) is
    // 42 + 28 = 70, but X(5) is 71.
    int X(long long u) const { return m_left + static_cast<int>(u * m_width / m_total); }
    int Length(long long u) const { return static_cast<int>(u * m_width / m_total); }
    int Width() const { return m_width; }
    int Total() const { return m_total; }

private:
    int m_left;
    int m_width;
    int m_total;
};

// Which units of the chart are off: days off, or in an hour chart the hours
// outside the working day as well.
class COffUnits
{
public:
    // Settles once which test IsOff applies; if no case matches, the mode stays None and nothing
    // is marked. The chart is kept by reference and must outlive this object.
    explicit COffUnits(const COlvoObject& chart) : m_chart(chart)
    {
        chart.GetGanttStartDate(m_start);
        const int nSmall = chart.GetGanttSmallUnit();
        const int nExclusive = chart.GetGanttExclusive();
        const int nUnit = chart.GetGanttTermUnit();
        if (nSmall == SmallUnitNone && !(nExclusive & ExclusiveHoursHidden))
            return;
        if (nUnit == UnitDay && nSmall == 0 && !(nExclusive & ExclusiveDaysHidden))
            m_mode = Days;
        else if (nUnit == UnitHour && !(nExclusive & ExclusiveHoursHidden))
        {
            // With hidden hours the bar spans working hours only: nothing to mark.
            m_mode = Hours;
            chart.GetGanttWorkingHours(m_nFirstHour, m_nLastHour, false);
            // A last hour of 0 or less counts as no limit; left as it is, it would turn nearly the
            // whole day off.
            if (m_nLastHour <= 0)
                m_nLastHour = 23;
        }
    }

    bool Any() const { return m_mode != None; }

    bool IsOff(long long u) const
    {
        switch (m_mode)
        {
        case Days:
            return m_chart.IsGanttHoliday(m_start + COleDateTimeSpan(static_cast<double>(u)));
        case Hours: {
            // Hours count from the start's own hour. A start at 8 and unit 20 give 28, which is
            // hour 4 of the next day. The day is built from midnight so that the holiday test sees
            // a plain date.
            const long long hours = m_start.GetHour() + u;
            const int h = static_cast<int>(hours % 24);
            const COleDateTime day = DateWithHour(m_start, 0) + COleDateTimeSpan(static_cast<double>(hours / 24));
            return m_chart.IsGanttHoliday(day) || m_chart.IsExcludedHour(h) || h < m_nFirstHour || h > m_nLastHour;
        }
        default:
            return false;
        }
    }

    // The runs [first, last) of off units inside [from, to).
    std::vector<std::pair<long long, long long>> Runs(long long from, long long to) const
    {
        std::vector<std::pair<long long, long long>> runs;
        if (!Any())
            return runs;
        to = std::min(to, from + kMaxScannedUnits);
        // Neighbouring off units are joined, so each run is drawn in one piece. With units 5, 6
        // and 12 off, the range [3, 13) gives [5, 7) and [12, 13). An empty or reversed range
        // gives none.
        for (long long u = from; u < to;)
        {
            if (!IsOff(u))
            {
                ++u;
                continue;
            }
            long long end = u + 1;
            while (end < to && IsOff(end))
                ++end;
            runs.emplace_back(u, end);
            u = end;
        }
        return runs;
    }

private:
    enum Mode
    {
        None,
        Days,
        Hours
    };
    const COlvoObject& m_chart;
    COleDateTime m_start;
    Mode m_mode = None;
    int m_nFirstHour = 0;
    int m_nLastHour = 23;
};

// MulDiv's rounding for products that do not fit 32 bits.
int MulDiv64(long long a, long long b, long long c)
{
    // The same answer MulDiv gives for a zero divisor.
    if (c == 0)
        return -1;
    long long n = a * b;
    // The sign is set aside so that adding half the divisor rounds away from zero on both sides: 5
    // / 2 gives 3 and -5 / 2 gives -3.
    const bool bNegative = (n < 0) != (c < 0);
    n = n < 0 ? -n : n;
    const long long d = c < 0 ? -c : c;
    const long long q = (n + d / 2) / d;
    return static_cast<int>(std::clamp(bNegative ? -q : q, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
}

// The part uses the cell's style table, so the chart's style numbers are looked up in the same
// table. Style 0 skips the lookup and leaves the new element's own style, as the white gap pieces
// need. The caller owns the part.
std::unique_ptr<COlvoObject> MakePart(const COlvoObject& cell, int nKind, UINT nStyleId)
{
    auto p = std::make_unique<COlvoObject>(nKind, cell.m_pStyleTable, COlvoObject::DefaultCardChars,
                                           COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize);
    if (nStyleId != 0)
        p->SetStyleById(nStyleId, TRUE);
    return p;
}

// A rectangle figure keeps its top edge and its height.
void SetBox(COlvoObject& e, int left, int top, int right, int bottom)
{
    // Top and bottom are equal on purpose, and the height goes in separately in tenths: a box from
    // 45 to 55 is stored as an edge at 45 with a height of 100. Different ends would describe a
    // turned figure.
    e.m_ObjectData.Rect = RECT{left, top, right, top};
    e.m_ObjectData.Property.Figure.Angle = 0;
    e.SetHeightTenths((bottom - top) * 10);
}

void SetLine(COlvoObject& e, int x1, int x2, int y)
{
    e.m_ObjectData.Rect = RECT{x1, y, x2, y};
}

// Replaces the element's point buffer, which the element owns as a BYTE array. Points are stored
// in tenths, so (30, 45) becomes (300, 450). The rectangle is derived from them and must be
// recalculated last.
void SetPolygon(COlvoObject& e, const std::vector<POINT>& pts)
{
    delete[] e.m_pInherentData;
    e.m_ObjectData.InherentDataSize = static_cast<DWORD>(pts.size() * sizeof(POINT));
    e.m_pInherentData = new BYTE[e.m_ObjectData.InherentDataSize];
    auto* p = reinterpret_cast<POINT*>(e.m_pInherentData);
    for (size_t i = 0; i < pts.size(); ++i)
        p[i] = POINT{pts[i].x * 10, pts[i].y * 10};
    e.RecalcRectFromPoints();
}

// What every part of one cell shares. Parts are laid out at 100, and the zoom is applied inside
// Draw.
struct PartDrawing
{
    CDC* pDC;
    int nZoom;
    DWORD dwFlags;
    void operator()(COlvoObject& e) const { e.Draw(pDC, nZoom, dwFlags, true, nullptr, nullptr); }
};

// Without a term the mark is a diamond around the date; with one it is stretched to a hexagon. At
// x 100 the diamond reaches from 95 to 105, and a term 40 long moves the right tip to 145.
void DrawMilestone(const COlvoObject& cell, const PartDrawing& draw, const CUnitScale& scale,
                   const TermBarProperty& bar, int mid)
{
    const int x = scale.X(static_cast<long long>(bar.Top) + bar.Pos);
    std::vector<POINT> pts;
    if (bar.Term == 0)
        pts = {{x - kDiamond, mid}, {x, mid - kDiamond}, {x + kDiamond, mid}, {x, mid + kDiamond}};
    else
    {
        const int x2 = x + scale.Length(bar.Term);
        pts = {{x - kDiamond, mid},  {x, mid - kDiamond},  {x2, mid - kDiamond},
               {x2 + kDiamond, mid}, {x2, mid + kDiamond}, {x, mid + kDiamond}};
    }
    auto pMilestone = MakePart(cell, ElementKind::Polygon, kMilestoneStyle);
    SetPolygon(*pMilestone, pts);
    pMilestone->SetFigureBrush(kSolidBrush);
    draw(*pMilestone);
}

// The chart's progress for the cell's row, 0 to 100; 0 when there is none.
int ReadProgress(const COlvoObject& chart, const COlvoObject& cell)
{
    // Column 0 means the chart has no progress column. FindCell supplies the row, and the column
    // it finds is not used.
    const int nAttain = COlvoObject::GanttRoleColumn(chart.m_ObjectData.Property.TableSheet.AttainCol);
    int nCol = -1;
    int nRow = -1;
    if (nAttain == 0 || !chart.FindCell(cell, nCol, nRow))
        return 0;
    COlvoObject* pAttain = chart.GetCell(nAttain, nRow);
    if (pAttain == nullptr)
        return 0;
    const double p = std::strtod(pAttain->GetText(), nullptr);
    // Written as a negation so that NaN ends here too. Text that does not start with a number
    // reads as 0.
    if (!(p > 0))
        return 0;
    // The fraction is cut off, so 45.7 gives 45 and 0.5 gives 0, for which no band is drawn.
    return p >= 100 ? 100 : static_cast<int>(p);
}

// Paints from back to front: the float line, the bar, the progress band, then the off units. The
// order matters because each step paints over the earlier ones; the white pieces for off units
// have to cover both the bar and the band.
void DrawTask(COlvoObject& cell, const COlvoObject& chart, const PartDrawing& draw, const CUnitScale& scale,
              const TermBarProperty& bar, int mid)
{
    auto pStandard = MakePart(cell, ElementKind::Rectangle, kStandardTaskStyle);
    auto pCritical = MakePart(cell, ElementKind::Rectangle, kCriticalTaskStyle);
    for (COlvoObject* p : {pStandard.get(), pCritical.get()})
        p->m_ObjectData.Property.Figure.SubColor0 = p->GetForeground();
    auto pFloat = MakePart(cell, ElementKind::Line, kFloatStyle);
    auto pProgress = MakePart(cell, ElementKind::Rectangle, kProgressStyle);
    const COffUnits off(chart);

    if (bar.Margin != 0)
    {
        const int x1 = scale.X(bar.Top);
        SetLine(*pFloat, x1, x1 + scale.Length(bar.Margin), mid);
        draw(*pFloat);
        const RECT whole = pFloat->m_ObjectData.Rect;
        for (const auto& [first, last] : off.Runs(bar.Top, static_cast<long long>(bar.Top) + bar.Margin))
        {
            // The white line wipes this stretch of the float first. Without it the line drawn
            // before would still show beneath the one drawn again in pen style 2.
            auto pGap = MakePart(cell, ElementKind::Line, 0);
            pGap->SetForeground(kWhite);
            SetLine(*pGap, scale.X(first), scale.X(last), mid);
            draw(*pGap);
            StyleData& s = *pFloat->GetStyle();
            const LONG style = s.Style;
            s.Style = 2;
            SetLine(*pFloat, scale.X(first), scale.X(last), mid);
            draw(*pFloat);
            s.Style = style;
        }
        pFloat->m_ObjectData.Rect = whole;
    }

    const long long start = static_cast<long long>(bar.Top) + bar.Pos;
    const int xs = scale.X(start);
    const int xe = xs + scale.Length(bar.Term);
    // A task without float counts as critical, and ForceCritical makes one with float look the
    // same.
    COlvoObject& barPart = (bar.Margin == 0 || bar.ForceCritical != 0) ? *pCritical : *pStandard;
    SetBox(barPart, xs, mid - kHalfBar, xe, mid + kHalfBar);
    barPart.SetFigureBrush(kBarBrush);
    draw(barPart);

    if (const int p = ReadProgress(chart, cell); p > 0)
    {
        // The cell's own term is in tenths, unlike the schedule's, so the divisor is 10 * 100. A
        // term of 100 in a width of 300 with total 30 at 50 percent gives 100 * 300 * 50 / 30000 =
        // 50, half of the bar's 100.
        const TermBarProperty& raw = cell.m_ObjectData.Property.TermBarProp;
        int len =
            MulDiv64(static_cast<long long>(raw.Term) * scale.Width(), p, static_cast<long long>(scale.Total()) * 1000);
        // Days off inside the done part do not count as work.
        long long u = start;
        // Each off unit reached lengthens the band by its own width, which may bring further units
        // into reach. With units 10 wide, a length of 50 and the fourth and fifth off, the length
        // grows to 60 and then 70. The walk stops at the end of the term or at the scan limit.
        for (long long n = 0; n < kMaxScannedUnits && u < start + bar.Term && scale.X(u) - xs < len; ++u, ++n)
            if (off.Any() && off.IsOff(u))
                len += scale.X(u + 1) - scale.X(u);
        SetBox(*pProgress, xs, mid - kHalfProgress, xs + len, mid + kHalfProgress);
        draw(*pProgress);
    }

    COlvoObject& inUse = bar.Margin != 0 ? *pStandard : *pCritical;
    for (const auto& [first, last] : off.Runs(start, start + bar.Term))
    {
        // White covers the bar and any progress in this stretch before the piece with the solid
        // brush goes over it.
        auto pGap = MakePart(cell, ElementKind::Rectangle, 0);
        pGap->SetForeground(kWhite);
        SetBox(*pGap, scale.X(first), mid - kHalfBar, scale.X(last), mid + kHalfBar);
        draw(*pGap);
        SetBox(inUse, scale.X(first), mid - kHalfBar, scale.X(last), mid + kHalfBar);
        inUse.SetFigureBrush(kSolidBrush);
        draw(inUse);
    }
}

} // namespace

// Built anew from the date parts instead of by subtracting time, so the time of day carried by the
// argument has no effect.
COleDateTime DateWithHour(const COleDateTime& date, int nHour)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), nHour, 0, 0);
}

CString GetGanttUnitName(int nTermUnit)
{
    CString name;
    // The table starts at unit -1, so the index is one higher: unit 0 reads the second entry and
    // unit 6 the eighth.
    if (nTermUnit >= -1 && nTermUnit <= 6)
        name.LoadString(kUnitNameIds[nTermUnit + 1]);
    return name;
}

// Lays the cell out at 100 and picks the drawing by the schedule's type. A total of 0 or less must
// be turned away here, since the scale divides by it.
void DrawGanttBarCell(COlvoObject& cell, CDC* pDC, int nZoom, DWORD dwFlags, const TermBarProperty& schedule)
{
    const COlvoObject* pChart = cell.GetParent();
    if (pChart == nullptr || schedule.Total <= 0)
        return;
    CRect rc = cell.GetRect(100, true, false, false, true);
    // A cell from 100 to 310 leaves 105 to 305, so the whole term is spread over 200 units.
    rc.DeflateRect(kInset, 0);
    const CUnitScale scale(rc.left, rc.Width(), schedule.Total);
    const int mid = (rc.top + rc.bottom) / 2;
    const PartDrawing draw{pDC, nZoom, dwFlags};
    // A milestone is drawn even with a term of 0. For the other types a term of 0 draws nothing,
    // not even the float.
    if (schedule.Type == 1)
        DrawMilestone(cell, draw, scale, schedule, mid);
    else if (schedule.Term != 0)
        DrawTask(cell, *pChart, draw, scale, schedule, mid);
}
