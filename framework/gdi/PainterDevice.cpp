/*
 * Draws device-context output on a Qt paint device, such as a PDF writer or a printer, whose
 * pixels cannot be read back. Drawing methods get the painter from Begin, which opens it on first
 * use and applies the clip of the state passed in; it then stays open across calls and pages until
 * Flush. Raster operations are reduced to a colour or to nothing, and hatches are drawn as lines,
 * scaled so that they keep their screen size on a finer page. Text goes out as glyph runs where
 * the toolkit can use the font, and otherwise as filled outlines. For a paged device the order is
 * StartDoc, then StartPage and EndPage for each page.
 */
#include "framework/gdi/PainterDevice.h"

#include "framework/gdi/FontFace.h"
#include "framework/gdi/PenGeometry.h"
#include "framework/gdi/RasterDevice.h"
#include "framework/gdi/RasterOps.h"
#include "framework/gdi/Rasterizer.h"
#include "framework/gdi/ToolkitFont.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegion>
#include <cmath>

namespace
{

// A COLORREF holds red in its lowest byte: 0x0000FF is pure red.
QColor ToQColor(COLORREF c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The colour a ROP2 leaves on a page that cannot be read back; false: draw nothing.
bool RopColor(int rop2, COLORREF in, COLORREF& out)
{
    switch (rop2)
    {
    case R2_NOP:
        return false;
    case R2_BLACK:
        out = 0;
        return true;
    case R2_WHITE:
        out = 0xFFFFFF;
        return true;
    case R2_NOTCOPYPEN:
        // The mask keeps the unused top byte at zero: red 0x0000FF becomes cyan 0xFFFF00.
        out = ~in & 0xFFFFFF;
        return true;
    default:
        // Operations that would mix with the page, such as R2_XORPEN, put down the plain colour.
        out = in;
        return true;
    }
}

// Brushes other than hatches (hatches: PaintBrush).
QBrush ToQBrush(const BrushData* b, const CDCState& st, int rop2, double px)
{
    if (b == nullptr || b->m_style == BS_NULL)
        return Qt::NoBrush;
    COLORREF c;
    // This also stops pattern brushes under R2_NOP; for them the colour itself goes unused.
    if (!RopColor(rop2, b->m_color, c))
        return Qt::NoBrush;
    switch (b->m_style)
    {
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
        QImage tile = b->m_pattern;
        if (b->m_bMonoPattern)
        {
            // Works on a copy, as the brush data is shared with later drawing that may use other
            // text and background colours.
            tile = tile.copy();
            std::uint32_t fg = RasterOps::ToPixel(st.textColor), bg = RasterOps::ToPixel(st.bkColor);
            for (int y = 0; y < tile.height(); ++y)
            {
                auto* row = reinterpret_cast<std::uint32_t*>(tile.scanLine(y));
                // The top byte is ignored. Black pixels of the pattern take the text colour, the
                // rest the background colour.
                for (int x = 0; x < tile.width(); ++x)
                    row[x] = (row[x] & 0xFFFFFF) != 0 ? bg : fg;
            }
        }
        // A tile pixel covers a screen pixel of the page, as hatch cells do.
        QBrush br(tile);
        // Scaled first and moved second, so the brush origin stays in device units. With px = 6.25
        // an 8-pixel tile covers 50 of them.
        br.setTransform(QTransform::fromScale(px, px) * QTransform::fromTranslate(st.brushOrg.x, st.brushOrg.y));
        return br;
    }
    default:
        return QBrush(ToQColor(c));
    }
}

// The hatch lines of an area, as the screen draws them from its 8 x 8 tiles:
// one screen pixel wide, eight apart, placed from the brush origin (tile
// rows and columns 7 for the straight lines; pixel centres on the
// diagonals), px device units a screen pixel. Only lines over `within`.
QPainterPath HatchLines(int hatch, const QRectF& within, QPointF org, double px)
{
    QPainterPath lines;
    const double period = 8 * px;
    // Lines c + k * period for the values v0 .. v1 of the coordinate that
    // crosses them; a page holds a few hundred, anything more is not a page.
    constexpr double kMaxLines = 100000;
    auto each = [&](double c, double v0, double v1, auto&& add) {
        // One line more at either end than the range needs, so rounding cannot drop a line at the
        // edge.
        double k0 = std::floor((v0 - c) / period) - 1, k1 = std::ceil((v1 - c) / period) + 1;
        // Written with the negation so that a range that is not a number is refused as well.
        if (!(k1 - k0 <= kMaxLines))
            return;
        for (double k = k0; k <= k1; ++k)
            add(c + k * period);
    };
    // Line ends lie a full period outside the area, where the caller's clip hides them.
    const double l = within.left() - period, r = within.right() + period;
    const double t = within.top() - period, b = within.bottom() + period;
    auto horizontal = [&] {
        // With the origin at 0 and px = 1 the lines run at 7.5, 15.5 and so on, the centres of
        // pixel rows 7 and 15.
        each(org.y() + 7.5 * px, t, b, [&](double y) {
            lines.moveTo(l, y);
            lines.lineTo(r, y);
        });
    };
    auto vertical = [&] {
        each(org.x() + 7.5 * px, l, r, [&](double x) {
            lines.moveTo(x, t);
            lines.lineTo(x, b);
        });
    };
    auto forward = [&] { // x - y constant
        // x - y is smallest at the bottom left corner, l - b, and largest at the top right, r - t,
        // so this range reaches every diagonal that crosses the box.
        each(org.x() - org.y(), l - b, r - t, [&](double d) {
            lines.moveTo(t + d, t);
            lines.lineTo(b + d, b);
        });
    };
    auto backward = [&] { // x + y constant
        // Here the extremes of x + y are the top left and bottom right corners. A line of sum d
        // meets the top edge at x = d - t.
        each(org.x() + org.y(), l + t, r + b, [&](double d) {
            lines.moveTo(d - t, t);
            lines.lineTo(d - b, b);
        });
    };
    switch (hatch)
    {
    case HS_HORIZONTAL:
        horizontal();
        break;
    case HS_VERTICAL:
        vertical();
        break;
    case HS_FDIAGONAL:
        forward();
        break;
    case HS_BDIAGONAL:
        backward();
        break;
    case HS_CROSS:
        horizontal();
        vertical();
        break;
    default:
        forward();
        backward();
        break;
    }
    return lines;
}

QRegion ToQRegion(const CRegionData& r)
{
    QRegion q;
    for (const RECT& rc : r.Rects())
        q += QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    return q;
}

QPainterPath FillPath(const CDeviceShape& s, bool nullPen, int fillMode)
{
    QPainterPath path;
    path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    // Without a pen the area is one unit smaller to the right and below: a box from 0 to 10 is
    // filled 9 wide instead of 10.
    int shrink = nullPen ? 1 : 0;
    QRectF box(s.box.left, s.box.top, s.box.right - s.box.left - shrink, s.box.bottom - s.box.top - shrink);
    switch (s.kind)
    {
    case CDeviceShape::Rectangle:
        path.addRect(box);
        break;
    case CDeviceShape::Ellipse:
        path.addEllipse(box);
        break;
    case CDeviceShape::RoundRect:
        // The corner is given as the full width and height of its ellipse, and Qt wants the radii.
        path.addRoundedRect(box, s.corner.cx / 2.0, s.corner.cy / 2.0);
        break;
    case CDeviceShape::Pie:
    case CDeviceShape::Chord: {
        RECT b{s.box.left, s.box.top, s.box.right - shrink, s.box.bottom - shrink};
        Rasterizer::Polyline pts = Rasterizer::ArcPoints(b, s.start, s.end, s.clockwise, 0);
        // The centre joins the two ends of the arc, which makes the wedge; a chord is closed
        // straight from end to end.
        if (s.kind == CDeviceShape::Pie)
            pts.emplace_back((b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0);
        path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
        path.closeSubpath();
        break;
    }
    case CDeviceShape::Polygon: {
        PenGeometry::Paths p = PenGeometry::CentrePaths(s, 0.5);
        for (const auto& l : p.lines)
        {
            QPolygonF poly;
            // Takes off the half unit that CentrePaths was given, so the fill runs through the
            // corners and not through the pixel centres the stroke follows.
            for (const QPointF& q : l)
                poly << q - QPointF(0.5, 0.5);
            path.addPolygon(poly);
            path.closeSubpath();
        }
        break;
    }
    // Open kinds give an empty path, which fills nothing.
    default:
        break;
    }
    return path;
}

} // namespace

CPainterDevice::CPainterDevice(QPaintDevice* pDevice, int technology, int dpi, CRect page, CSize physical,
                               CPoint offset)
    : m_pDevice(pDevice), m_technology(technology), m_dpi(dpi), m_page(page), m_physical(physical), m_offset(offset)
{
}

CPainterDevice::~CPainterDevice()
{
    // Ends the painter, so the paint device must outlive this object.
    Flush();
}

std::unique_ptr<CPainterDevice> CPainterDevice::ForPage(QPagedPaintDevice* pPage, int nTechnology)
{
    // A printer's logical resolution is the resolution it was set to, as a
    // PDF writer's is, so both pages measure the same way.
    auto device = std::unique_ptr<CPainterDevice>(
        new CPainterDevice(pPage, nTechnology, pPage->logicalDpiX(), CRect(), CSize(), CPoint()));
    // ReadLayout takes its figures from m_pPaged, so that is set first; the empty sizes passed to
    // the constructor are replaced there.
    device->m_pPaged = pPage;
    device->ReadLayout();
    return device;
}

void CPainterDevice::ReadLayout()
{
    const int dpi = m_pPaged->logicalDpiX();
    const QRect paint = m_pPaged->pageLayout().paintRectPixels(dpi);
    const QRect full = m_pPaged->pageLayout().fullRectPixels(dpi);
    m_dpi = dpi;
    // Coordinates start at the corner of the printable area, not of the paper. Paper of 2480 x
    // 3508 dots with margins of 100 gives a page of 2280 x 3308 and an offset of (100, 100).
    m_page = CRect(0, 0, paint.width(), paint.height());
    m_physical = CSize(full.width(), full.height());
    m_offset = CPoint(paint.left(), paint.top());
}

bool CPainterDevice::StartDoc()
{
    m_bPageEnded = m_bInPage = false;
    // Opening the painter also starts the first page of the output, so StartPage has none to add
    // for it. The result is false when the device cannot be painted on.
    return Begin(CDCState()) != nullptr;
}

bool CPainterDevice::StartPage()
{
    if (!m_painter || !m_painter->isActive() || m_bInPage)
        return false;
    // A new page is asked for only when an earlier one has ended and another follows, so the
    // document gets no blank page at its end. If that fails the flags stay as they are and the
    // call can be repeated.
    if (m_bPageEnded && !m_pPaged->newPage())
        return false;
    m_bPageEnded = false;
    m_bInPage = true;
    // Read again for each page, as the layout may have been changed since the last one.
    ReadLayout();
    return true;
}

bool CPainterDevice::EndPage()
{
    if (!m_bInPage)
        return false;
    // Only noted here; the painter stays active and the output moves on at the next StartPage.
    m_bInPage = false;
    m_bPageEnded = true;
    return true;
}

std::unique_ptr<CPainterDevice> CPainterDevice::ForPdf(QPdfWriter* pWriter)
{
    return ForPage(pWriter, DT_METAFILE);
}

std::unique_ptr<CPainterDevice> CPainterDevice::ForPrinter(QPagedPaintDevice* pPrinter)
{
    return ForPage(pPrinter, DT_RASPRINTER);
}

void CPainterDevice::Flush()
{
    // Ending the painter completes the output. With it reset, a later Begin opens the device anew.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
}

// Gives the painter ready for one drawing call, or null if the device cannot be opened. Clip and
// antialiasing are set afresh on every call, so nothing carries over from the previous one;
// DrawText relies on this when it turns antialiasing on.
QPainter* CPainterDevice::Begin(const CDCState& st)
{
    if (!m_painter)
    {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_pDevice))
        {
            // Dropped again, so that the next call makes a new attempt rather than return an
            // inactive painter.
            m_painter.reset();
            return nullptr;
        }
    }
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    if (st.hasClip)
        m_painter->setClipRegion(ToQRegion(st.clip));
    else
        m_painter->setClipping(false);
    return m_painter.get();
}

double CPainterDevice::ScreenPixel() const
{
    // How many device units one screen pixel spans: a page four times as fine as the screen gives
    // 4.
    return m_dpi > 0 ? static_cast<double>(m_dpi) / CRasterDevice::kScreenDpi : 1.0;
}

void CPainterDevice::PaintBrush(QPainter* p, const QPainterPath& area, const BrushData* b, int rop2, bool bOpaqueHatch,
                                const CDCState& st)
{
    if (b == nullptr || b->m_style == BS_NULL)
        return;
    if (b->m_style != BS_HATCHED)
    {
        QBrush brush = ToQBrush(b, st, rop2, ScreenPixel());
        if (brush.style() != Qt::NoBrush)
            p->fillPath(area, brush);
        return;
    }
    COLORREF ink, bk;
    // Either colour refused means R2_NOP, under which neither the background nor the lines are
    // drawn.
    if (!RopColor(rop2, b->m_color, ink) || !RopColor(rop2, st.bkColor, bk))
        return;
    // The background goes first, as the lines must lie on top of it.
    if (bOpaqueHatch || st.bkMode == OPAQUE)
        p->fillPath(area, ToQColor(bk));
    // Lines are made only for the part of the area on the page and inside the clip, so a huge
    // shape does not produce a huge path.
    QRectF within = area.boundingRect() & QRectF(m_page.left, m_page.top, m_page.Width(), m_page.Height());
    if (st.hasClip)
    {
        const CRect& c = st.clip.Bounds();
        within &= QRectF(c.left, c.top, c.Width(), c.Height());
    }
    if (within.isEmpty())
        return;
    const double px = ScreenPixel();
    // An unknown hatch value is brought to the nearest known one.
    const int hatch = std::clamp(b->m_hatch, HS_HORIZONTAL, HS_DIAGCROSS);
    QPainterPath lines = HatchLines(hatch, within, QPointF(st.brushOrg.x, st.brushOrg.y), px);
    // A diagonal of the screen's tile has one pixel in every row: as wide
    // across a row as the straight lines, and as dark.
    bool diagonal = hatch == HS_FDIAGONAL || hatch == HS_BDIAGONAL || hatch == HS_DIAGCROSS;
    // At 45 degrees a line of width px / 1.414 spans px along a row: 2.83 wide for px = 4.
    QPen pen(ToQColor(ink), diagonal ? px / std::sqrt(2.0) : px, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p->save();
    // Intersected with the clip already set, so that the lines stay inside both; restore then
    // brings the earlier clip back.
    p->setClipPath(area, Qt::IntersectClip);
    p->strokePath(lines, pen);
    p->restore();
}

int CPainterDevice::GetDeviceCaps(int nIndex, const CDCState&) const
{
    switch (nIndex)
    {
    case TECHNOLOGY:
        return m_technology;
    case HORZSIZE:
        // Dots to millimetres at 25.4 an inch, in whole numbers: 6000 dots at 600 per inch give
        // 6000 * 254 / 6000 = 254. The resolution must not be 0.
        return m_page.Width() * 254 / (m_dpi * 10);
    case VERTSIZE:
        return m_page.Height() * 254 / (m_dpi * 10);
    case HORZRES:
        return m_page.Width();
    case VERTRES:
        return m_page.Height();
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    case NUMCOLORS:
    case NUMBRUSHES:
    case NUMPENS:
        // Stands for no fixed limit, as a device of more than 8 bits a pixel answers.
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return m_dpi;
    case COLORRES:
        return 24;
    case PHYSICALWIDTH:
        return m_physical.cx;
    case PHYSICALHEIGHT:
        return m_physical.cy;
    case PHYSICALOFFSETX:
        return m_offset.x;
    case PHYSICALOFFSETY:
        return m_offset.y;
    default:
        return 0;
    }
}

CRect CPainterDevice::SurfaceRect(const CDCState&) const
{
    return m_page;
}

// Fills closed shapes first and strokes the outline over the fill. The stroke is built in steps:
// pen, caps and joins, dash lengths, centre line, then the gaps under the dashes and the dashes
// themselves.
void CPainterDevice::DrawShape(const CDeviceShape& shape, const CDCState& st)
{
    QPainter* p = Begin(st);
    if (p == nullptr)
        return;
    const PenData* pen = PenOf(st.pen.Get());
    // A missing pen counts as a null pen, which also makes the filled area one unit smaller.
    bool nullPen = pen == nullptr || pen->Kind() == PS_NULL;
    bool closed = shape.kind != CDeviceShape::Polyline && shape.kind != CDeviceShape::PolyBezier &&
                  shape.kind != CDeviceShape::Arc;
    const BrushData* brush = BrushOf(st.brush.Get());
    if (closed && brush != nullptr && brush->m_style != BS_NULL)
        PaintBrush(p, FillPath(shape, nullPen, st.polyFillMode), brush, st.rop2, false, st);
    COLORREF c;
    if (nullPen || !RopColor(st.rop2, pen->m_color, c))
        return;
    int w = std::max(shape.penWidth, 1);
    QPen qp(ToQColor(c));
    qp.setWidthF(w);
    if (pen->m_pBrushPattern != nullptr)
        qp.setBrush(ToQBrush(pen->m_pBrushPattern, st, st.rop2, ScreenPixel()));
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    // Only geometric pens carry cap and join styles; others keep the round ones unless they are
    // one unit wide.
    if (pen->IsGeometric())
    {
        UINT cs = pen->m_style & PS_ENDCAP_MASK, js = pen->m_style & PS_JOIN_MASK;
        cap = cs == PS_ENDCAP_FLAT ? Qt::FlatCap : cs == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap;
        join = js == PS_JOIN_MITER ? Qt::MiterJoin : js == PS_JOIN_BEVEL ? Qt::BevelJoin : Qt::RoundJoin;
    }
    if (w <= 1)
    {
        // At this width a round or square cap would add visible length to the line.
        cap = Qt::FlatCap;
        join = Qt::MiterJoin;
    }
    qp.setCapStyle(cap);
    qp.setJoinStyle(join);
    std::vector<double> pattern = PenGeometry::DashPattern(pen, w);
    // Cosmetic patterns are counted in screen pixels: the page keeps their
    // size on the screen rather than shrinking them to its dots.
    if (!pen->IsGeometric())
        for (double& d : pattern)
            d *= ScreenPixel();
    // An inside-frame pen moves in by half its width so that the whole stroke stays in the box:
    // width 6 is centred 3 units inside. Other pens are centred on the pixels of the edge.
    double inset = (pen->Kind() == PS_INSIDEFRAME && w > 1) ? w / 2.0 : 0.5;
    PenGeometry::Paths paths = PenGeometry::CentrePaths(shape, inset);
    QPainterPath outline;
    for (size_t i = 0; i < paths.lines.size(); ++i)
    {
        QPolygonF poly(QList<QPointF>(paths.lines[i].begin(), paths.lines[i].end()));
        outline.addPolygon(poly);
        // Closing gives the start point a join; left open it would show two caps.
        if (paths.closed[i])
            outline.closeSubpath();
    }
    COLORREF gap;
    if (w <= std::max(1L, std::lround(ScreenPixel())) && !pattern.empty() && st.bkMode == OPAQUE &&
        RopColor(st.rop2, st.bkColor, gap))
    {
        // The gaps of styled pens one pixel wide, in the background colour:
        // on a page of finer dots, one pixel of the screen.
        QPen under = qp;
        under.setColor(ToQColor(gap));
        p->strokePath(outline, under);
    }
    if (!pattern.empty())
    {
        QList<qreal> dashes;
        // Qt counts dashes in pen widths, so a dash of 12 with a pen 4 wide becomes 3. The lower
        // limit keeps a zero length from reaching the pen.
        for (double d : pattern)
            dashes << std::max(d / w, 0.01);
        qp.setDashPattern(dashes);
    }
    if (pen->m_pBrushPattern != nullptr && pen->m_pBrushPattern->m_style == BS_HATCHED)
    {
        // A hatched pen fills the area its stroke covers. The dashes are
        // made here, and only those that reach the page: a huge outline
        // holds billions of them.
        if (!pattern.empty())
        {
            // Must stay in scope while DashPaths runs, as it limits the work to the page.
            Rasterizer::CScanLimit limit(m_page);
            double phase = 0;
            std::vector<Rasterizer::Polyline> dashes =
                Rasterizer::DashPaths(paths.lines, paths.closed, pattern, phase, 2.0 * w + 1);
            outline = QPainterPath();
            for (const auto& d : dashes)
                outline.addPolygon(QPolygonF(QList<QPointF>(d.begin(), d.end())));
            // The outline now consists of separate dashes, and a pen still dashed would cut them a
            // second time.
            qp.setStyle(Qt::SolidLine);
        }
        QPainterPathStroker stroker(qp);
        // The stroke has become an area, so the hatch and its background follow the same rules as
        // in a filled shape.
        PaintBrush(p, stroker.createStroke(outline), pen->m_pBrushPattern, st.rop2, false, st);
        return;
    }
    p->strokePath(outline, qp);
}

void CPainterDevice::FillRegion(const CRegionData& rgn, HBRUSH hBrush, int rop2, const CDCState& st)
{
    QPainter* p = Begin(st);
    const BrushData* b = BrushOf(hBrush);
    if (p == nullptr || b == nullptr)
        return;
    // Zero means that no operation was given and counts as a plain copy.
    rop2 = rop2 == 0 ? R2_COPYPEN : rop2;
    if (b->m_style == BS_HATCHED)
    {
        QPainterPath area;
        area.addRegion(ToQRegion(rgn));
        PaintBrush(p, area, b, rop2, false, st);
        return;
    }
    QBrush brush = ToQBrush(b, st, rop2, ScreenPixel());
    if (brush.style() == Qt::NoBrush)
        return;
    // Filled rectangle by rectangle. A patterned brush is placed from the brush origin, so its
    // tiles meet across them.
    for (const RECT& rc : rgn.Rects())
        p->fillRect(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), brush);
}

void CPainterDevice::PatBlt(const RECT& rc, DWORD rop, const CDCState& st)
{
    QPainter* p = Begin(st);
    if (p == nullptr)
        return;
    QRect r(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    if (rop == BLACKNESS)
        p->fillRect(r, Qt::black);
    else if (rop == WHITENESS)
        p->fillRect(r, Qt::white);
    else if (RasterOps::Rop3UsesPattern(rop) && rop != PATINVERT)
    {
        // Blits take a hatch with its background whatever the mode.
        QPainterPath area;
        area.addRect(r);
        PaintBrush(p, area, BrushOf(st.brush.Get()), R2_COPYPEN, true, st);
    }
}

void CPainterDevice::StretchBlt(int x, int y, int w, int h, const CBltSource& src, int sx, int sy, int sw, int sh,
                                DWORD rop, const CDCState& st)
{
    if (!RasterOps::Rop3UsesSource(rop))
    {
        // Negative extents are turned round here, because PatBlt computes width and height as
        // plain differences.
        PatBlt(RECT{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)}, rop, st);
        return;
    }
    QPainter* p = Begin(st);
    if (p == nullptr || src.image == nullptr)
        return;
    // Negative extents cover x + w + 1 .. x, as on the raster device.
    QImage part =
        src.image->copy(QRect(sw < 0 ? sx + sw + 1 : sx, sh < 0 ? sy + sh + 1 : sy, std::abs(sw), std::abs(sh)));
    // Negative on both sides means no mirroring, as the two reversals cancel out; only a
    // difference in sign flips the picture.
    bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
    if (flipX || flipY)
        part = part.mirrored(flipX, flipY);
    if (src.mono)
    {
        // Monochrome sources take the colours of the target: black pixels the text colour, others
        // the background colour. The pixels changed belong to the copied part, not to the source.
        std::uint32_t fg = RasterOps::ToPixel(st.textColor), bg = RasterOps::ToPixel(st.bkColor);
        for (int yy = 0; yy < part.height(); ++yy)
        {
            auto* row = reinterpret_cast<std::uint32_t*>(part.scanLine(yy));
            for (int xx = 0; xx < part.width(); ++xx)
                row[xx] = (row[xx] & 0xFFFFFF) != 0 ? bg : fg;
        }
    }
    if (rop == NOTSRCCOPY)
        part.invertPixels();
    p->drawImage(QRect(w < 0 ? x + w + 1 : x, h < 0 ? y + h + 1 : y, std::abs(w), std::abs(h)), part);
}

COLORREF CPainterDevice::SetPixel(int x, int y, COLORREF c, const CDCState& st)
{
    QPainter* p = Begin(st);
    if (p == nullptr)
        return CLR_INVALID;
    p->fillRect(QRect(x, y, 1, 1), ToQColor(c));
    // The colour asked for, without its top byte; what the page really holds is not read.
    return c & 0xFFFFFF;
}

namespace
{

bool SameLinearPart(const QTransform& a, const QTransform& b)
{
    // The tolerance grows with values above 1 and stays at 1e-9 below that, so large scales are
    // not split by rounding. The translation is deliberately not compared, since glyphs of a run
    // differ in it.
    auto near = [](double x, double y) { return std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(x)); };
    return near(a.m11(), b.m11()) && near(a.m12(), b.m12()) && near(a.m21(), b.m21()) && near(a.m22(), b.m22());
}

void AddOutline(const CDeviceGlyph& g, QPainterPath& path)
{
    // The outline is mapped by the glyph's own transform into device units, the space in which the
    // collected path is filled at the end.
    path.addPath(g.toDevice.map(g.face->Outline(g.index, g.embolden)));
}

} // namespace

// Splits the glyphs into runs that share a face and a scale, and draws each run through the
// toolkit so that the text stays text. Whatever has to be seen as a shape is gathered in one path
// and filled at the end.
void CPainterDevice::DrawText(const CDeviceText& text, const CDCState& st)
{
    if (text.path.isEmpty() && text.glyphs.empty())
        return;
    QPainter* p = Begin(st);
    if (p == nullptr)
        return;
    p->setRenderHint(QPainter::Antialiasing, true);
    QColor color = ToQColor(text.color);
    // The bars, glyphs the toolkit cannot draw from their file, and the
    // extra weight of synthetic bold go as outlines.
    QPainterPath outlines = text.path;
    // Overlapping parts, such as a bar across a letter, must add up; the odd-even rule would leave
    // holes where they cross.
    outlines.setFillRule(Qt::WindingFill);
    const std::vector<CDeviceGlyph>& glyphs = text.glyphs;
    for (size_t i = 0; i < glyphs.size();)
    {
        // A run: glyphs of one face that differ only in where they stand.
        const CDeviceGlyph& first = glyphs[i];
        size_t end = i + 1;
        while (end < glyphs.size() && glyphs[end].face == first.face &&
               SameLinearPart(glyphs[end].toDevice, first.toDevice))
            ++end;
        QRawFont raw = ToolkitFontOf(*first.face);
        // Without a usable toolkit font, or with a transform that cannot be undone to place the
        // glyphs, the whole run goes as outlines and the loop moves on to the next.
        if (!raw.isValid() || !first.toDevice.isInvertible())
        {
            for (; i < end; ++i)
                AddOutline(glyphs[i], outlines);
            continue;
        }
        QTransform toFont = first.toDevice.inverted();
        // Vertical forms are drawn as outlines, with their horizontal forms
        // as invisible text in the same place, so that they can be found
        // and copied.
        QList<quint32> shown, hidden;
        QList<QPointF> shownAt, hiddenAt;
        for (; i < end; ++i)
        {
            const CDeviceGlyph& g = glyphs[i];
            // The painter will work in the space of the first glyph, so each place is taken back
            // into it: the first glyph comes out at (0, 0), the others relative to it.
            QPointF at = toFont.map(QPointF(g.toDevice.dx(), g.toDevice.dy()));
            if (g.textIndex != g.index)
            {
                AddOutline(g, outlines);
                hidden.append(g.textIndex);
                hiddenAt.append(at);
                continue;
            }
            shown.append(g.index);
            shownAt.append(at);
            // The normal glyph is drawn as text as well; the outline over it adds the weight.
            if (g.embolden != 0)
                AddOutline(g, outlines);
        }
        p->save();
        p->setTransform(first.toDevice);
        auto draw = [&](const QList<quint32>& indexes, const QList<QPointF>& positions, const QColor& c) {
            if (indexes.isEmpty())
                return;
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
            p->setPen(QPen(c));
            p->drawGlyphRun(QPointF(0, 0), run);
        };
        // Letter-spaced glyphs: readers of the text split a word where a
        // glyph stands apart from the one before it. They are drawn as
        // outlines where they stand, and their text invisibly, each glyph
        // widened to reach the next.
        if (hidden.isEmpty() && shown.size() > 1)
        {
            const QList<QPointF> advances = raw.advancesForGlyphIndexes(shown);
            const double em = raw.pixelSize();
            double natural = 0;
            bool bSpaced = false, bLine = true;
            for (qsizetype k = 0; k < shown.size(); ++k)
            {
                natural += advances[k].x();
                if (k + 1 < shown.size())
                {
                    const double gap = shownAt[k + 1].x() - shownAt[k].x() - advances[k].x();
                    // A gap above 8 percent of the font size counts as spacing. At size 16 the
                    // limit is 1.28, so glyphs 10 apart with an advance of 8 are spaced.
                    bSpaced = bSpaced || std::abs(gap) > 0.08 * em;
                    // The run must be one level line whose glyphs move forward; a gap of minus the
                    // whole advance or less means that the next glyph does not.
                    bLine =
                        bLine && std::abs(shownAt[k + 1].y() - shownAt[k].y()) < 0.01 * em && gap > -advances[k].x();
                }
            }
            const double span = shownAt.back().x() + advances.back().x() - shownAt.front().x();
            if (bSpaced && bLine && natural > 0 && span > 0)
            {
                // No glyph of this run was hidden, so the run is exactly the shown.size() glyphs
                // before i, which the loop above has already moved past.
                for (size_t k = i - static_cast<size_t>(shown.size()); k < i; ++k)
                    AddOutline(glyphs[k], outlines);
                QList<QPointF> joined;
                double x = 0;
                for (const QPointF& a : advances)
                {
                    // Places the glyphs one behind the other by their natural advances, without
                    // the gaps.
                    joined.append(QPointF(x, 0));
                    x += a.x();
                }
                // Applied from left to right: stretch, move to the first glyph, then go to device
                // units. A natural width of 40 over a span of 50 stretches by 1.25.
                p->setTransform(QTransform::fromScale(span / natural, 1) *
                                QTransform::fromTranslate(shownAt.front().x(), shownAt.front().y()) * first.toDevice);
                draw(shown, joined, Qt::transparent);
                // Needed here too, as the jump to the next run skips the restore below.
                p->restore();
                continue;
            }
        }
        draw(shown, shownAt, color);
        // Transparent, since the visible shapes of these glyphs are already among the outlines.
        draw(hidden, hiddenAt, Qt::transparent);
        p->restore();
    }
    // The transforms of the runs have been restored by now, so the path is filled in device units.
    if (!outlines.isEmpty())
        p->fillPath(outlines, color);
}
