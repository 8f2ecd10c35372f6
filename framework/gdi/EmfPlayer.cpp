#include "framework/gdi/EmfPlayer.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dib.h"

#include <QFile>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{

template <class T> bool Read(const BYTE* rec, size_t size, T& out, size_t at = 0)
{
    if (at > size || size - at < sizeof(T))
        return false;
    std::memcpy(&out, rec + at, sizeof(T));
    return true;
}

// A part of a record given by offset and count must lie inside it.
bool InRecord(size_t size, DWORD off, DWORD cb)
{
    return off <= size && cb <= size - off;
}

// The length of the well-formed part: the header and every whole record up
// to the end-of-file record. 0 when the header itself is not one.
size_t MeasureEmf(const BYTE* pb, size_t n)
{
    if (pb == nullptr || n < ENHMETAHEADER_MIN)
        return 0;
    EMR h;
    DWORD sig = 0;
    Read(pb, n, h);
    Read(pb, n, sig, 40);
    if (h.iType != Emr::HEADER || h.nSize < ENHMETAHEADER_MIN || h.nSize > n || h.nSize % 4 != 0 ||
        sig != ENHMETA_SIGNATURE)
        return 0;
    size_t at = 0;
    while (n - at >= sizeof(EMR))
    {
        EMR r;
        Read(pb + at, n - at, r);
        if (r.nSize < sizeof(EMR) || r.nSize % 4 != 0 || r.nSize > n - at)
            break;
        at += r.nSize;
        if (r.iType == Emr::EOF_)
            break;
    }
    return at;
}

int FixedPoint(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::lround(std::clamp(v, -1.0e9, 1.0e9)));
}

QTransform ToTransform(const XFORM& x)
{
    return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
}

bool FiniteXform(const XFORM& x)
{
    return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
           std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

// A 32-bit top-down DIB of an image, for StretchDIBits.
struct DibOfImage
{
    BITMAPINFO bmi{};
    std::vector<BYTE> bits;
    explicit DibOfImage(const QImage& src)
    {
        QImage img = src.convertToFormat(QImage::Format_RGB32);
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = img.width();
        bmi.bmiHeader.biHeight = -img.height();
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        size_t row = static_cast<size_t>(img.width()) * 4;
        bits.resize(row * static_cast<size_t>(img.height()));
        for (int y = 0; y < img.height(); ++y)
            std::memcpy(bits.data() + row * static_cast<size_t>(y), img.constScanLine(y), row);
    }
};

} // namespace

// ---- one playback -----------------------------------------------------------

class CEmfPlayback
{
public:
    CEmfPlayback(CDC* pDC, const EnhMetaFileData& emf, const RECT& rc, const XFORM* pTurn);
    ~CEmfPlayback();
    CEmfPlayback(const CEmfPlayback&) = delete;
    CEmfPlayback& operator=(const CEmfPlayback&) = delete;

    bool Play(const BYTE* rec, size_t size);
    int Handles() const { return static_cast<int>(m_objects.size()); }

private:
    struct Mapping
    {
        int mapMode = MM_TEXT;
        POINT winOrg{0, 0};
        POINT vpOrg{0, 0};
        SIZE winExt{1, 1};
        SIZE vpExt{1, 1};
        QTransform world;
        POINT cur{0, 0};
        int arcDirection = AD_COUNTERCLOCKWISE;
    };

    void Update();
    POINT Map(POINT p) const;
    POINT Map(LONG x, LONG y) const { return Map(POINT{x, y}); }
    RECT MapRect(const RECT& r) const;
    RECT MapDeviceRect(const RECT& r) const; // reference-device pixels to the context's logical units
    double LengthX() const { return std::hypot(m_total.m11(), m_total.m12()); }
    double LengthY() const { return std::hypot(m_total.m21(), m_total.m22()); }
    bool Mirrored() const { return m_total.determinant() < 0; }
    CGdiObject* Object(DWORD ih);
    bool Store(DWORD ih, std::unique_ptr<CGdiObject> obj);
    void SetArcDirection();

    bool PlayPoly(const BYTE* rec, size_t size, DWORD type);
    bool PlayPolyPoly(const BYTE* rec, size_t size, DWORD type);
    bool PlayText(const BYTE* rec, size_t size, bool bWide);
    bool PlayFont(const BYTE* rec, size_t size);
    bool PlayRegion(const BYTE* rec, size_t size, DWORD type);
    bool PlayClipRegion(const BYTE* rec, size_t size);
    bool PlayBlt(const BYTE* rec, size_t size, DWORD type);
    bool PlayDibPattern(const BYTE* rec, size_t size, bool bMono);
    bool ReadRegion(const BYTE* data, size_t cb, std::vector<RECT>& rects) const;
    bool DrawBits(POINT dst, SIZE dstSize, const BYTE* rec, size_t size, DWORD offBmi, DWORD cbBmi, DWORD offBits,
                  DWORD cbBits, UINT usage, int sx, int sy, int sw, int sh, bool bSrcFromBottom, DWORD rop);

    CDC* m_pDC;
    ENHMETAHEADER m_header{};
    std::vector<std::unique_ptr<CGdiObject>> m_objects;
    Mapping m_map;
    std::vector<Mapping> m_saved;
    QTransform m_out;   // reference-device pixels to the context's logical units
    QTransform m_total; // the metafile's logical units to the context's logical units
    int m_savedLevel = 0;
    bool m_hasMetaClip = false;
    CRegionData m_metaClip; // the context's clip when playing began (device units)
    double m_turnDegrees = 0;
};

CRect EnhMetaFileFrameInPixels(const ENHMETAHEADER& h)
{
    // Micrometres when the header has them, else millimetres.
    double ux = 0, uy = 0;
    if (h.nSize >= sizeof(ENHMETAHEADER) && h.szlMicrometers.cx > 0 && h.szlMicrometers.cy > 0)
    {
        ux = 10.0 * h.szlDevice.cx / h.szlMicrometers.cx;
        uy = 10.0 * h.szlDevice.cy / h.szlMicrometers.cy;
    }
    else if (h.szlMillimeters.cx > 0 && h.szlMillimeters.cy > 0)
    {
        ux = static_cast<double>(h.szlDevice.cx) / (h.szlMillimeters.cx * 100.0);
        uy = static_cast<double>(h.szlDevice.cy) / (h.szlMillimeters.cy * 100.0);
    }
    if (!(ux > 0) || !(uy > 0))
        return CRect(0, 0, 0, 0);
    return CRect(FixedPoint(h.rclFrame.left * ux), FixedPoint(h.rclFrame.top * uy), FixedPoint(h.rclFrame.right * ux),
                 FixedPoint(h.rclFrame.bottom * uy));
}

CEmfPlayback::CEmfPlayback(CDC* pDC, const EnhMetaFileData& emf, const RECT& rc, const XFORM* pTurn) : m_pDC(pDC)
{
    std::memcpy(&m_header, emf.bytes.data(), std::min(emf.bytes.size(), sizeof(m_header)));
    if (m_header.nSize < sizeof(ENHMETAHEADER))
        std::memset(reinterpret_cast<BYTE*>(&m_header) + m_header.nSize, 0, sizeof(m_header) - m_header.nSize);
    m_objects.resize(std::max<size_t>(1, m_header.nHandles));

    CRect frame = EnhMetaFileFrameInPixels(m_header);
    if (frame.right <= frame.left || frame.bottom <= frame.top)
        frame = CRect(m_header.rclBounds.left, m_header.rclBounds.top, m_header.rclBounds.right + 1,
                      m_header.rclBounds.bottom + 1);
    double sx = frame.right > frame.left ? static_cast<double>(rc.right - rc.left) / (frame.right - frame.left) : 1.0;
    double sy = frame.bottom > frame.top ? static_cast<double>(rc.bottom - rc.top) / (frame.bottom - frame.top) : 1.0;
    m_out = QTransform(sx, 0, 0, sy, rc.left - frame.left * sx, rc.top - frame.top * sy);
    if (pTurn != nullptr && FiniteXform(*pTurn))
    {
        m_out = m_out * ToTransform(*pTurn);
        m_turnDegrees = std::atan2(-pTurn->eM12, pTurn->eM11) * 180.0 / 3.14159265358979323846;
    }
    Update();

    CRgn clip;
    clip.CreateRectRgn(0, 0, 0, 0);
    m_hasMetaClip = pDC->GetClipRgn(&clip) == 1;
    if (m_hasMetaClip)
        m_metaClip = clip.Data();
    m_savedLevel = pDC->SaveDC();
    // Records start from the default state, as they were recorded.
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SelectStockObject(WHITE_BRUSH);
    pDC->SelectStockObject(SYSTEM_FONT);
    pDC->SetBkColor(0xFFFFFF);
    pDC->SetBkMode(OPAQUE);
    pDC->SetTextColor(0);
    pDC->SetTextAlign(0);
    pDC->SetROP2(R2_COPYPEN);
    pDC->SetPolyFillMode(ALTERNATE);
    pDC->SetStretchBltMode(BLACKONWHITE);
}

CEmfPlayback::~CEmfPlayback()
{
    if (m_savedLevel > 0)
        m_pDC->RestoreDC(m_savedLevel);
    m_objects.clear();
}

void CEmfPlayback::Update()
{
    double sx = 1, sy = 1;
    SIZE we = m_map.winExt, ve = m_map.vpExt;
    const SIZE dev = m_header.szlDevice, mm = m_header.szlMillimeters;
    auto fixed = [&](double unitsPerMm) {
        if (dev.cx > 0 && dev.cy > 0 && mm.cx > 0 && mm.cy > 0)
        {
            sx = dev.cx / (mm.cx * unitsPerMm);
            sy = -dev.cy / (mm.cy * unitsPerMm);
        }
    };
    switch (m_map.mapMode)
    {
    case MM_LOMETRIC:
        fixed(10.0);
        break;
    case MM_HIMETRIC:
        fixed(100.0);
        break;
    case MM_LOENGLISH:
        fixed(100.0 / 25.4);
        break;
    case MM_HIENGLISH:
        fixed(1000.0 / 25.4);
        break;
    case MM_TWIPS:
        fixed(1440.0 / 25.4);
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        if (we.cx != 0 && we.cy != 0)
        {
            sx = static_cast<double>(ve.cx) / we.cx;
            sy = static_cast<double>(ve.cy) / we.cy;
            if (m_map.mapMode == MM_ISOTROPIC)
            {
                double s = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(s, sx);
                sy = std::copysign(s, sy);
            }
        }
        break;
    default:
        break;
    }
    QTransform page(sx, 0, 0, sy, m_map.vpOrg.x - m_map.winOrg.x * sx, m_map.vpOrg.y - m_map.winOrg.y * sy);
    m_total = m_map.world * page * m_out;
}

POINT CEmfPlayback::Map(POINT p) const
{
    QPointF q = m_total.map(QPointF(p.x, p.y));
    return POINT{FixedPoint(q.x()), FixedPoint(q.y())};
}

RECT CEmfPlayback::MapRect(const RECT& r) const
{
    POINT a = Map(r.left, r.top), b = Map(r.right, r.bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

RECT CEmfPlayback::MapDeviceRect(const RECT& r) const
{
    QPointF a = m_out.map(QPointF(r.left, r.top)), b = m_out.map(QPointF(r.right, r.bottom));
    return RECT{FixedPoint(std::min(a.x(), b.x())), FixedPoint(std::min(a.y(), b.y())),
                FixedPoint(std::max(a.x(), b.x())), FixedPoint(std::max(a.y(), b.y()))};
}

CGdiObject* CEmfPlayback::Object(DWORD ih)
{
    if (ih & ENHMETA_STOCK_OBJECT)
    {
        int index = static_cast<int>(ih & ~ENHMETA_STOCK_OBJECT);
        if (index < 0 || index > DC_PEN || index == DEFAULT_PALETTE || index == 9)
            return nullptr;
        return CGdiObject::FromHandle(::GetStockObject(index));
    }
    if (ih == 0 || ih >= m_objects.size())
        return nullptr;
    return m_objects[ih].get();
}

bool CEmfPlayback::Store(DWORD ih, std::unique_ptr<CGdiObject> obj)
{
    if (ih == 0 || ih >= m_objects.size() || obj == nullptr || obj->m_hObject == nullptr)
        return false;
    m_objects[ih] = std::move(obj);
    return true;
}

void CEmfPlayback::SetArcDirection()
{
    bool clockwise = (m_map.arcDirection == AD_CLOCKWISE) != Mirrored();
    m_pDC->SetArcDirection(clockwise ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE);
}

bool CEmfPlayback::Play(const BYTE* rec, size_t size)
{
    EMR emr;
    if (!Read(rec, size, emr) || emr.nSize < sizeof(EMR) || emr.nSize > size)
        return false;
    size = emr.nSize;
    EMRDWORD d{};
    EMRPOINT p{};
    EMRRECT r{};
    switch (emr.iType)
    {
    case Emr::HEADER:
    case Emr::EOF_:
    case Emr::GDICOMMENT:
        return true;
    case Emr::SETBKCOLOR:
        if (Read(rec, size, d))
            m_pDC->SetBkColor(d.value & 0xFFFFFF);
        return true;
    case Emr::SETTEXTCOLOR:
        if (Read(rec, size, d))
            m_pDC->SetTextColor(d.value & 0xFFFFFF);
        return true;
    case Emr::SETBKMODE:
        if (Read(rec, size, d))
            m_pDC->SetBkMode(static_cast<int>(d.value));
        return true;
    case Emr::SETROP2:
        if (Read(rec, size, d))
            m_pDC->SetROP2(static_cast<int>(d.value));
        return true;
    case Emr::SETPOLYFILLMODE:
        if (Read(rec, size, d))
            m_pDC->SetPolyFillMode(static_cast<int>(d.value));
        return true;
    case Emr::SETSTRETCHBLTMODE:
        if (Read(rec, size, d))
            m_pDC->SetStretchBltMode(static_cast<int>(d.value));
        return true;
    case Emr::SETTEXTALIGN:
        if (Read(rec, size, d))
            m_pDC->SetTextAlign(d.value);
        return true;
    case Emr::SETARCDIRECTION:
        if (Read(rec, size, d) && (d.value == AD_CLOCKWISE || d.value == AD_COUNTERCLOCKWISE))
            m_map.arcDirection = static_cast<int>(d.value);
        return true;
    case Emr::SETMAPMODE:
        if (Read(rec, size, d) && d.value >= MM_TEXT && d.value <= MM_ANISOTROPIC)
        {
            m_map.mapMode = static_cast<int>(d.value);
            Update();
        }
        return true;
    case Emr::SETWINDOWEXTEX:
    case Emr::SETVIEWPORTEXTEX:
        if (Read(rec, size, p) && p.pt.x != 0 && p.pt.y != 0)
        {
            (emr.iType == Emr::SETWINDOWEXTEX ? m_map.winExt : m_map.vpExt) = SIZE{p.pt.x, p.pt.y};
            Update();
        }
        return true;
    case Emr::SETWINDOWORGEX:
    case Emr::SETVIEWPORTORGEX:
        if (Read(rec, size, p))
        {
            (emr.iType == Emr::SETWINDOWORGEX ? m_map.winOrg : m_map.vpOrg) = p.pt;
            Update();
        }
        return true;
    case Emr::SCALEWINDOWEXTEX:
    case Emr::SCALEVIEWPORTEXTEX: {
        EMRSCALEEXT s;
        if (Read(rec, size, s) && s.xDenom != 0 && s.yDenom != 0)
        {
            SIZE& e = emr.iType == Emr::SCALEWINDOWEXTEX ? m_map.winExt : m_map.vpExt;
            SIZE n{static_cast<LONG>(static_cast<long long>(e.cx) * s.xNum / s.xDenom),
                   static_cast<LONG>(static_cast<long long>(e.cy) * s.yNum / s.yDenom)};
            if (n.cx != 0 && n.cy != 0)
                e = n;
            Update();
        }
        return true;
    }
    case Emr::SETWORLDTRANSFORM:
    case Emr::MODIFYWORLDTRANSFORM: {
        EMRXFORM x{};
        if (!Read(rec, size, x.emr) || !Read(rec, size, x.xform, sizeof(EMR)) || !FiniteXform(x.xform))
            return true;
        DWORD mode = MWT_SET;
        if (emr.iType == Emr::MODIFYWORLDTRANSFORM && !Read(rec, size, mode, 32))
            return true;
        QTransform t = ToTransform(x.xform);
        if (mode == MWT_IDENTITY)
            m_map.world = QTransform();
        else if (mode == MWT_LEFTMULTIPLY)
            m_map.world = t * m_map.world;
        else if (mode == MWT_RIGHTMULTIPLY)
            m_map.world = m_map.world * t;
        else if (mode == MWT_SET)
            m_map.world = t;
        Update();
        return true;
    }
    case Emr::SETBRUSHORGEX:
        if (Read(rec, size, p))
        {
            QPointF q = m_out.map(QPointF(p.pt.x, p.pt.y));
            m_pDC->SetBrushOrg(FixedPoint(q.x()), FixedPoint(q.y()));
        }
        return true;
    case Emr::SAVEDC:
        if (m_saved.size() < 4096)
        {
            m_saved.push_back(m_map);
            m_pDC->SaveDC();
        }
        return true;
    case Emr::RESTOREDC: {
        if (!Read(rec, size, d))
            return true;
        int rel = static_cast<int>(d.value);
        int n = static_cast<int>(m_saved.size());
        if (rel < 0 && -rel <= n)
        {
            m_map = m_saved[static_cast<size_t>(n + rel)];
            m_saved.resize(static_cast<size_t>(n + rel));
            m_pDC->RestoreDC(rel);
            Update();
        }
        return true;
    }
    case Emr::MOVETOEX:
        if (Read(rec, size, p))
        {
            m_map.cur = p.pt;
            m_pDC->MoveTo(Map(p.pt));
        }
        return true;
    case Emr::LINETO:
        if (Read(rec, size, p))
        {
            m_pDC->MoveTo(Map(m_map.cur));
            m_pDC->LineTo(Map(p.pt));
            m_map.cur = p.pt;
        }
        return true;
    case Emr::SETPIXELV: {
        EMRSETPIXELV s;
        if (Read(rec, size, s))
            m_pDC->SetPixel(Map(s.ptlPixel), s.crColor & 0xFFFFFF);
        return true;
    }
    case Emr::RECTANGLE:
    case Emr::ELLIPSE:
        if (Read(rec, size, r))
        {
            RECT m = MapRect(r.rcl);
            if (emr.iType == Emr::RECTANGLE)
                m_pDC->Rectangle(&m);
            else
                m_pDC->Ellipse(&m);
        }
        return true;
    case Emr::ROUNDRECT: {
        EMRROUNDRECT rr;
        if (Read(rec, size, rr))
        {
            RECT m = MapRect(rr.rclBox);
            double cx = rr.szlCorner.cx, cy = rr.szlCorner.cy;
            int w = FixedPoint(std::abs(m_total.m11() * cx) + std::abs(m_total.m21() * cy));
            int h = FixedPoint(std::abs(m_total.m12() * cx) + std::abs(m_total.m22() * cy));
            m_pDC->RoundRect(&m, POINT{w, h});
        }
        return true;
    }
    case Emr::ARC:
    case Emr::ARCTO:
    case Emr::CHORD:
    case Emr::PIE: {
        EMRARC a;
        if (!Read(rec, size, a))
            return true;
        RECT m = MapRect(a.rclBox);
        POINT s = Map(a.ptlStart), e = Map(a.ptlEnd);
        SetArcDirection();
        if (emr.iType == Emr::ARC)
            m_pDC->Arc(&m, s, e);
        else if (emr.iType == Emr::CHORD)
            m_pDC->Chord(&m, s, e);
        else if (emr.iType == Emr::PIE)
            m_pDC->Pie(&m, s, e);
        else
        {
            m_pDC->MoveTo(Map(m_map.cur));
            m_pDC->ArcTo(m.left, m.top, m.right, m.bottom, s.x, s.y, e.x, e.y);
        }
        return true;
    }
    case Emr::POLYBEZIER:
    case Emr::POLYGON:
    case Emr::POLYLINE:
    case Emr::POLYBEZIERTO:
    case Emr::POLYLINETO:
    case Emr::POLYBEZIER16:
    case Emr::POLYGON16:
    case Emr::POLYLINE16:
    case Emr::POLYBEZIERTO16:
    case Emr::POLYLINETO16:
        return PlayPoly(rec, size, emr.iType);
    case Emr::POLYPOLYLINE:
    case Emr::POLYPOLYGON:
    case Emr::POLYPOLYLINE16:
    case Emr::POLYPOLYGON16:
        return PlayPolyPoly(rec, size, emr.iType);
    case Emr::SELECTOBJECT:
        if (Read(rec, size, d))
            if (CGdiObject* o = Object(d.value))
                m_pDC->SelectObject(o);
        return true;
    case Emr::DELETEOBJECT:
        if (Read(rec, size, d) && d.value > 0 && d.value < m_objects.size())
            m_objects[d.value].reset();
        return true;
    case Emr::CREATEPEN: {
        EMRCREATEPEN c;
        if (!Read(rec, size, c))
            return true;
        int w = c.lopn.lopnWidth.x;
        if (w > 0)
            w = std::max(1, FixedPoint(w * (LengthX() + LengthY()) / 2));
        auto pen = std::make_unique<CPen>();
        if (pen->CreatePen(static_cast<int>(c.lopn.lopnStyle & PS_STYLE_MASK), w, c.lopn.lopnColor & 0xFFFFFF))
            Store(c.ihPen, std::move(pen));
        return true;
    }
    case Emr::EXTCREATEPEN: {
        EMREXTCREATEPEN c;
        if (!Read(rec, size, c) || c.elpNumEntries > (size - sizeof(c)) / 4 || c.elpNumEntries > 64)
            return true;
        bool geometric = (c.elpPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
        double s = (LengthX() + LengthY()) / 2;
        int w = geometric ? std::max(1, FixedPoint(c.elpWidth * s)) : 1;
        std::vector<DWORD> entries(c.elpNumEntries);
        for (DWORD i = 0; i < c.elpNumEntries; ++i)
        {
            Read(rec, size, entries[i], sizeof(c) + 4 * i);
            entries[i] = static_cast<DWORD>(std::max(1, FixedPoint(entries[i] * (geometric ? s : 1.0))));
        }
        LOGBRUSH lb{c.elpBrushStyle == BS_HATCHED || c.elpBrushStyle == BS_NULL ? c.elpBrushStyle : BS_SOLID,
                    c.elpColor & 0xFFFFFF, c.elpHatch};
        auto pen = std::make_unique<CPen>();
        if (pen->CreatePen(static_cast<int>(c.elpPenStyle), w, &lb, static_cast<int>(entries.size()),
                           entries.empty() ? nullptr : entries.data()))
            Store(c.ihPen, std::move(pen));
        return true;
    }
    case Emr::CREATEBRUSHINDIRECT: {
        EMRCREATEBRUSHINDIRECT c;
        if (!Read(rec, size, c))
            return true;
        UINT style = c.lb.lbStyle == BS_NULL || c.lb.lbStyle == BS_HATCHED ? c.lb.lbStyle : BS_SOLID;
        LOGBRUSH lb{style, c.lb.lbColor & 0xFFFFFF, c.lb.lbHatch};
        auto brush = std::make_unique<CBrush>();
        if (brush->CreateBrushIndirect(&lb))
            Store(c.ihBrush, std::move(brush));
        return true;
    }
    case Emr::CREATEDIBPATTERNBRUSHPT:
    case Emr::CREATEMONOBRUSH:
        return PlayDibPattern(rec, size, emr.iType == Emr::CREATEMONOBRUSH);
    case Emr::EXTCREATEFONTINDIRECTW:
        return PlayFont(rec, size);
    case Emr::EXTTEXTOUTA:
    case Emr::EXTTEXTOUTW:
        return PlayText(rec, size, emr.iType == Emr::EXTTEXTOUTW);
    case Emr::FILLRGN:
    case Emr::PAINTRGN:
    case Emr::INVERTRGN:
    case Emr::FRAMERGN:
        return PlayRegion(rec, size, emr.iType);
    case Emr::EXTSELECTCLIPRGN:
        return PlayClipRegion(rec, size);
    case Emr::INTERSECTCLIPRECT:
    case Emr::EXCLUDECLIPRECT:
        if (Read(rec, size, r))
        {
            RECT m = MapRect(r.rcl);
            if (emr.iType == Emr::INTERSECTCLIPRECT)
                m_pDC->IntersectClipRect(&m);
            else
                m_pDC->ExcludeClipRect(&m);
        }
        return true;
    case Emr::BITBLT:
    case Emr::STRETCHBLT:
    case Emr::STRETCHDIBITS:
    case Emr::SETDIBITSTODEVICE:
        return PlayBlt(rec, size, emr.iType);
    default:
        // Paths, palettes, colour management and the rest: not drawn here.
        return true;
    }
}

bool CEmfPlayback::PlayPoly(const BYTE* rec, size_t size, DWORD type)
{
    EMRPOLY h;
    if (!Read(rec, size, h))
        return true;
    bool b16 = type >= Emr::POLYBEZIER16;
    size_t each = b16 ? sizeof(POINTS16) : sizeof(POINT);
    if (h.cpt == 0 || h.cpt > (size - sizeof(h)) / each)
        return true;
    std::vector<POINT> pts(h.cpt);
    for (DWORD i = 0; i < h.cpt; ++i)
    {
        POINT q{};
        if (b16)
        {
            POINTS16 s;
            Read(rec, size, s, sizeof(h) + each * i);
            q = POINT{s.x, s.y};
        }
        else
            Read(rec, size, q, sizeof(h) + each * i);
        pts[i] = Map(q);
        if (i + 1 == h.cpt)
            if (type == Emr::POLYLINETO || type == Emr::POLYLINETO16 || type == Emr::POLYBEZIERTO ||
                type == Emr::POLYBEZIERTO16)
            {
                m_pDC->MoveTo(Map(m_map.cur));
                m_map.cur = q;
            }
    }
    int n = static_cast<int>(pts.size());
    switch (b16 ? type - Emr::POLYBEZIER16 + Emr::POLYBEZIER : type)
    {
    case Emr::POLYBEZIER:
        m_pDC->PolyBezier(pts.data(), n);
        break;
    case Emr::POLYGON:
        m_pDC->Polygon(pts.data(), n);
        break;
    case Emr::POLYLINE:
        m_pDC->Polyline(pts.data(), n);
        break;
    case Emr::POLYBEZIERTO:
        m_pDC->PolyBezierTo(pts.data(), n);
        break;
    case Emr::POLYLINETO:
        m_pDC->PolylineTo(pts.data(), n);
        break;
    default:
        break;
    }
    return true;
}

bool CEmfPlayback::PlayPolyPoly(const BYTE* rec, size_t size, DWORD type)
{
    EMRPOLYPOLY h;
    if (!Read(rec, size, h))
        return true;
    bool b16 = type >= Emr::POLYPOLYLINE16;
    size_t each = b16 ? sizeof(POINTS16) : sizeof(POINT);
    size_t room = size - sizeof(h);
    if (h.nPolys == 0 || h.nPolys > room / 4 || h.cpt > (room - 4 * h.nPolys) / each)
        return true;
    std::vector<INT> counts(h.nPolys);
    std::vector<DWORD> dcounts(h.nPolys);
    DWORD total = 0;
    for (DWORD i = 0; i < h.nPolys; ++i)
    {
        Read(rec, size, dcounts[i], sizeof(h) + 4 * i);
        if (dcounts[i] > h.cpt - total)
            return true;
        total += dcounts[i];
        counts[i] = static_cast<INT>(dcounts[i]);
    }
    size_t at = sizeof(h) + 4 * h.nPolys;
    std::vector<POINT> pts(total);
    for (DWORD i = 0; i < total; ++i)
    {
        POINT q{};
        if (b16)
        {
            POINTS16 s;
            Read(rec, size, s, at + each * i);
            q = POINT{s.x, s.y};
        }
        else
            Read(rec, size, q, at + each * i);
        pts[i] = Map(q);
    }
    if (type == Emr::POLYPOLYGON || type == Emr::POLYPOLYGON16)
        m_pDC->PolyPolygon(pts.data(), counts.data(), static_cast<int>(counts.size()));
    else
        m_pDC->PolyPolyline(pts.data(), dcounts.data(), static_cast<int>(dcounts.size()));
    return true;
}

bool CEmfPlayback::PlayFont(const BYTE* rec, size_t size)
{
    EMREXTCREATEFONTINDIRECTW c;
    if (!Read(rec, size, c))
        return true;
    LOGFONT lf{};
    const LOGFONTW& w = c.elfw;
    double sy = LengthY(), sx = LengthX();
    lf.lfHeight = FixedPoint(w.lfHeight * sy);
    if (lf.lfHeight == 0 && w.lfHeight != 0)
        lf.lfHeight = w.lfHeight < 0 ? -1 : 1;
    lf.lfWidth = FixedPoint(w.lfWidth * sx);
    int turn = FixedPoint(m_turnDegrees * 10);
    lf.lfEscapement = ((w.lfEscapement + turn) % 3600 + 3600) % 3600;
    lf.lfOrientation = ((w.lfOrientation + turn) % 3600 + 3600) % 3600;
    lf.lfWeight = w.lfWeight;
    lf.lfItalic = w.lfItalic;
    lf.lfUnderline = w.lfUnderline;
    lf.lfStrikeOut = w.lfStrikeOut;
    lf.lfCharSet = w.lfCharSet;
    lf.lfOutPrecision = w.lfOutPrecision;
    lf.lfClipPrecision = w.lfClipPrecision;
    lf.lfQuality = w.lfQuality;
    lf.lfPitchAndFamily = w.lfPitchAndFamily;
    int n = 0;
    while (n < LF_FACESIZE && w.lfFaceName[n] != 0)
        ++n;
    CString face = FromQString(QString::fromUtf16(w.lfFaceName, n));
    // Whole characters only.
    int len = 0;
    const char* s = face.GetString();
    while (len < face.GetLength())
    {
        int step = IsDBCSLeadByte(static_cast<BYTE>(s[len])) && len + 1 < face.GetLength() ? 2 : 1;
        if (len + step > LF_FACESIZE - 1)
            break;
        len += step;
    }
    std::memcpy(lf.lfFaceName, s, static_cast<size_t>(len));
    auto font = std::make_unique<CFont>();
    if (font->CreateFontIndirect(&lf))
        Store(c.ihFont, std::move(font));
    return true;
}

bool CEmfPlayback::PlayText(const BYTE* rec, size_t size, bool bWide)
{
    EMREXTTEXTOUT t;
    if (!Read(rec, size, t) || t.nChars > 0x100000)
        return true;
    size_t unit = bWide ? 2 : 1;
    if (!InRecord(size, t.offString, static_cast<DWORD>(t.nChars * unit)))
        return true;
    constexpr UINT ETO_PDY = 0x2000;
    size_t dxEach = (t.fOptions & ETO_PDY) ? 8 : 4;
    bool hasDx = t.offDx != 0 && InRecord(size, t.offDx, static_cast<DWORD>(t.nChars * dxEach));
    std::vector<int> srcDx;
    if (hasDx)
    {
        srcDx.resize(t.nChars);
        for (DWORD i = 0; i < t.nChars; ++i)
            Read(rec, size, srcDx[i], t.offDx + dxEach * i);
    }

    // Code page 932 bytes and one advance per byte (a double-byte character
    // carries its advance on its first byte).
    std::string bytes;
    std::vector<int> dx;
    if (!bWide)
    {
        bytes.assign(reinterpret_cast<const char*>(rec + t.offString), t.nChars);
        dx = srcDx;
    }
    else
    {
        std::vector<char16_t> w(t.nChars);
        std::memcpy(w.data(), rec + t.offString, t.nChars * 2);
        for (DWORD i = 0; i < t.nChars; ++i)
        {
            int units = QChar::isHighSurrogate(w[i]) && i + 1 < t.nChars && QChar::isLowSurrogate(w[i + 1]) ? 2 : 1;
            CString c = FromQString(QString::fromUtf16(&w[i], units));
            bytes.append(c.GetString(), static_cast<size_t>(c.GetLength()));
            if (hasDx)
            {
                int adv = srcDx[i] + (units == 2 ? srcDx[i + 1] : 0);
                for (int k = 0; k < c.GetLength(); ++k)
                    dx.push_back(k == 0 ? adv : 0);
            }
            i += static_cast<DWORD>(units - 1);
        }
    }
    UINT options = t.fOptions & (ETO_OPAQUE | ETO_CLIPPED);
    if (bytes.empty() && !(options & ETO_OPAQUE))
        return true;
    // Advances scaled with their running sum, so that no rounding drifts.
    if (!dx.empty())
    {
        double s = LengthX();
        long long sum = 0;
        int prev = 0;
        for (int& v : dx)
        {
            sum += v;
            int at = FixedPoint(sum * s);
            v = at - prev;
            prev = at;
        }
    }
    POINT ref = Map(t.ptlReference);
    RECT rc = MapRect(t.rcl);
    if (m_pDC->GetTextAlign() & TA_UPDATECP)
        m_pDC->MoveTo(Map(m_map.cur));
    m_pDC->ExtTextOut(ref.x, ref.y, options, options != 0 ? &rc : nullptr, bytes.data(),
                      static_cast<UINT>(bytes.size()), dx.empty() ? nullptr : dx.data());
    return true;
}

bool CEmfPlayback::ReadRegion(const BYTE* data, size_t cb, std::vector<RECT>& rects) const
{
    RGNDATAHEADER h;
    if (!Read(data, cb, h) || h.dwSize < sizeof(h) || h.dwSize > cb || h.nCount > (cb - h.dwSize) / sizeof(RECT))
        return false;
    rects.resize(h.nCount);
    for (DWORD i = 0; i < h.nCount; ++i)
        Read(data, cb, rects[i], h.dwSize + sizeof(RECT) * i);
    return true;
}

bool CEmfPlayback::PlayRegion(const BYTE* rec, size_t size, DWORD type)
{
    EMRFILLRGN f{};
    size_t head = type == Emr::FRAMERGN ? sizeof(EMRFRAMERGN) : type == Emr::FILLRGN ? sizeof(EMRFILLRGN) : 28;
    if (size < head || !Read(rec, size, f.emr) || !Read(rec, size, f.cbRgnData, 24))
        return true;
    if (type == Emr::FILLRGN || type == Emr::FRAMERGN)
        Read(rec, size, f.ihBrush, 28);
    if (!InRecord(size, static_cast<DWORD>(head), f.cbRgnData))
        return true;
    std::vector<RECT> rects;
    if (!ReadRegion(rec + head, f.cbRgnData, rects))
        return true;
    for (RECT& rc : rects)
        rc = MapRect(rc);
    CRgn rgn;
    if (!rgn.CreateFromData(CRegionData::FromRects(rects)))
        return true;
    if (type == Emr::PAINTRGN)
        m_pDC->PaintRgn(&rgn);
    else if (type == Emr::INVERTRGN)
        m_pDC->InvertRgn(&rgn);
    else if (auto* brush = dynamic_cast<CBrush*>(Object(f.ihBrush)))
    {
        if (type == Emr::FILLRGN)
            m_pDC->FillRgn(&rgn, brush);
        else
        {
            EMRFRAMERGN fr{};
            Read(rec, size, fr);
            int w = std::max(1, FixedPoint(fr.szlStroke.cx * LengthX()));
            int h = std::max(1, FixedPoint(fr.szlStroke.cy * LengthY()));
            m_pDC->FrameRgn(&rgn, brush, w, h);
        }
    }
    return true;
}

bool CEmfPlayback::PlayClipRegion(const BYTE* rec, size_t size)
{
    EMREXTSELECTCLIPRGN c;
    if (!Read(rec, size, c) || !InRecord(size, sizeof(c), c.cbRgnData))
        return true;
    CRgn meta;
    if (m_hasMetaClip)
        meta.CreateFromData(m_metaClip);
    if (c.cbRgnData == 0)
    {
        if (c.iMode == RGN_COPY)
            m_pDC->SelectClipRgn(m_hasMetaClip ? &meta : nullptr);
        return true;
    }
    std::vector<RECT> rects;
    if (!ReadRegion(rec + sizeof(c), c.cbRgnData, rects))
        return true;
    for (RECT& rc : rects)
    {
        rc = MapDeviceRect(rc);
        m_pDC->LPtoDP(&rc);
    }
    CRegionData data = CRegionData::FromRects(rects);
    CRgn rgn;
    rgn.CreateFromData(data);
    if (c.iMode == RGN_COPY)
    {
        if (m_hasMetaClip)
        {
            CRgn both;
            both.CreateFromData(data.Intersect(m_metaClip));
            m_pDC->SelectClipRgn(&both);
        }
        else
            m_pDC->SelectClipRgn(&rgn);
    }
    else if (c.iMode >= RGN_AND && c.iMode <= RGN_DIFF)
    {
        m_pDC->SelectClipRgn(&rgn, static_cast<int>(c.iMode));
        if (m_hasMetaClip)
            m_pDC->SelectClipRgn(&meta, RGN_AND);
    }
    return true;
}

bool CEmfPlayback::PlayDibPattern(const BYTE* rec, size_t size, bool bMono)
{
    EMRCREATEDIBPATTERNBRUSHPT c;
    if (!Read(rec, size, c) || !InRecord(size, c.offBmi, c.cbBmi) || !InRecord(size, c.offBits, c.cbBits))
        return true;
    Dib::Info info;
    if (!Dib::ReadInfo(rec + c.offBmi, c.cbBmi, info) || info.width > 4096 || info.height > 4096)
        return true;
    auto brush = std::make_unique<CBrush>();
    if (bMono)
    {
        QImage img;
        if (!Dib::ToImage(rec + c.offBmi, rec + c.offBits, c.cbBits, img))
            return true;
        // A monochrome tile: bit 1 for white pixels, rows padded to 16 bits.
        int row = (img.width() + 15) / 16 * 2;
        std::vector<BYTE> bits(static_cast<size_t>(row) * static_cast<size_t>(img.height()));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) >= 128)
                    bits[static_cast<size_t>(y * row + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
        CBitmap bmp;
        if (bmp.CreateBitmap(img.width(), img.height(), 1, 1, bits.data()) && brush->CreatePatternBrush(&bmp))
            Store(c.ihBrush, std::move(brush));
        return true;
    }
    std::vector<BYTE> packed(rec + c.offBmi, rec + c.offBmi + static_cast<size_t>(info.headerSize + info.tableBytes));
    if (packed.size() > c.cbBmi)
        return true;
    size_t need = info.compression == BI_RGB ? static_cast<size_t>(info.stride) * static_cast<size_t>(info.height)
                                             : static_cast<size_t>(c.cbBits);
    if (need > c.cbBits)
        return true;
    packed.insert(packed.end(), rec + c.offBits, rec + c.offBits + need);
    if (brush->CreateDIBPatternBrush(packed.data(), c.iUsage))
        Store(c.ihBrush, std::move(brush));
    return true;
}

bool CEmfPlayback::DrawBits(POINT dst, SIZE dstSize, const BYTE* rec, size_t size, DWORD offBmi, DWORD cbBmi,
                            DWORD offBits, DWORD cbBits, UINT usage, int sx, int sy, int sw, int sh,
                            bool bSrcFromBottom, DWORD rop)
{
    if (!InRecord(size, offBmi, cbBmi) || !InRecord(size, offBits, cbBits))
        return false;
    Dib::Info info;
    if (!Dib::ReadInfo(rec + offBmi, cbBmi, info))
        return false;
    if (static_cast<size_t>(info.headerSize + info.tableBytes) > cbBmi)
        return false;
    QImage img;
    if (!Dib::ToImage(rec + offBmi, rec + offBits, cbBits, img, usage))
        return false;
    if (bSrcFromBottom && !info.topDown)
        sy = info.height - sy - sh;
    // The source part, top row first.
    QRect part = QRect(sx, sy, sw, sh).normalized();
    if (part.isEmpty())
        return false;
    img = img.copy(part);
    if (sw < 0 || sh < 0)
        img = img.mirrored(sw < 0, sh < 0);
    POINT a = Map(dst), b = Map(POINT{dst.x + dstSize.cx, dst.y + dstSize.cy});
    // Turns and mirrors of the mapping move the pixels themselves.
    QTransform lin(m_total.m11(), m_total.m12(), m_total.m21(), m_total.m22(), 0, 0);
    if (dstSize.cx < 0)
        lin = QTransform(-1, 0, 0, 1, 0, 0) * lin;
    if (dstSize.cy < 0)
        lin = QTransform(1, 0, 0, -1, 0, 0) * lin;
    auto sgn = [](double v) { return std::abs(v) < 1e-9 ? 0.0 : (v < 0 ? -1.0 : 1.0); };
    QTransform orient(sgn(lin.m11()), sgn(lin.m12()), sgn(lin.m21()), sgn(lin.m22()), 0, 0);
    if (!orient.isIdentity())
        img = img.transformed(orient);
    RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    DibOfImage dib(img);
    m_pDC->StretchDIBits(box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, img.width(), img.height(),
                         dib.bits.data(), &dib.bmi, DIB_RGB_COLORS, rop);
    return true;
}

bool CEmfPlayback::PlayBlt(const BYTE* rec, size_t size, DWORD type)
{
    if (type == Emr::BITBLT || type == Emr::STRETCHBLT)
    {
        EMRSTRETCHBLT s{};
        if (!Read(rec, size, s.blt))
            return true;
        s.cxSrc = s.blt.cxDest;
        s.cySrc = s.blt.cyDest;
        if (type == Emr::STRETCHBLT && !Read(rec, size, s))
            return true;
        const EMRBITBLT& b = s.blt;
        if (b.cbBmiSrc == 0)
        {
            RECT m = MapRect(RECT{b.xDest, b.yDest, b.xDest + b.cxDest, b.yDest + b.cyDest});
            m_pDC->PatBlt(m.left, m.top, m.right - m.left, m.bottom - m.top, b.dwRop);
            return true;
        }
        DrawBits(POINT{b.xDest, b.yDest}, SIZE{b.cxDest, b.cyDest}, rec, size, b.offBmiSrc, b.cbBmiSrc, b.offBitsSrc,
                 b.cbBitsSrc, b.iUsageSrc, b.xSrc, b.ySrc, s.cxSrc, s.cySrc, false, b.dwRop);
        return true;
    }
    if (type == Emr::STRETCHDIBITS)
    {
        EMRSTRETCHDIBITS s;
        if (Read(rec, size, s))
            DrawBits(POINT{s.xDest, s.yDest}, SIZE{s.cxDest, s.cyDest}, rec, size, s.offBmiSrc, s.cbBmiSrc,
                     s.offBitsSrc, s.cbBitsSrc, s.iUsageSrc, s.xSrc, s.ySrc, s.cxSrc, s.cySrc, true, s.dwRop);
        return true;
    }
    EMRSETDIBITSTODEVICE s;
    if (Read(rec, size, s) && s.iStartScan == 0)
        DrawBits(POINT{s.xDest, s.yDest}, SIZE{s.cxSrc, s.cySrc}, rec, size, s.offBmiSrc, s.cbBmiSrc, s.offBitsSrc,
                 s.cbBitsSrc, s.iUsageSrc, s.xSrc, s.ySrc, s.cxSrc, s.cySrc, true, SRCCOPY);
    return true;
}

// ---- handles ------------------------------------------------------------------

HENHMETAFILE SetEnhMetaFileBits(UINT nSize, const BYTE* pb)
{
    size_t n = MeasureEmf(pb, nSize);
    if (n == 0)
        return nullptr;
    auto* h = new EnhMetaFileData;
    h->bytes.assign(pb, pb + n);
    return h;
}

UINT GetEnhMetaFileBits(HENHMETAFILE hemf, UINT nSize, BYTE* pb)
{
    if (hemf == nullptr)
        return 0;
    UINT n = static_cast<UINT>(hemf->bytes.size());
    if (pb != nullptr)
        std::memcpy(pb, hemf->bytes.data(), std::min(n, nSize));
    return n;
}

HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE hemf, LPCSTR lpszFile)
{
    if (hemf == nullptr)
        return nullptr;
    if (lpszFile != nullptr)
    {
        QFile f(Cp932ToQString(lpszFile));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return nullptr;
        auto len = static_cast<qint64>(hemf->bytes.size());
        if (f.write(reinterpret_cast<const char*>(hemf->bytes.data()), len) != len)
            return nullptr;
    }
    auto* h = new EnhMetaFileData;
    h->bytes = hemf->bytes;
    return h;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE hemf)
{
    if (hemf == nullptr)
        return FALSE;
    delete hemf;
    return TRUE;
}

HENHMETAFILE GetEnhMetaFile(LPCSTR lpszFile)
{
    if (lpszFile == nullptr)
        return nullptr;
    QFile f(Cp932ToQString(lpszFile));
    if (!f.open(QIODevice::ReadOnly) || f.size() > 0x7FFFFFFF)
        return nullptr;
    QByteArray b = f.readAll();
    return SetEnhMetaFileBits(static_cast<UINT>(b.size()), reinterpret_cast<const BYTE*>(b.constData()));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, ENHMETAHEADER* pHeader)
{
    if (hemf == nullptr)
        return 0;
    ENHMETAHEADER h{};
    UINT n = 0;
    std::memcpy(&n, hemf->bytes.data() + 4, 4);
    n = std::min<UINT>(n, sizeof(ENHMETAHEADER));
    std::memcpy(&h, hemf->bytes.data(), n);
    if (pHeader != nullptr)
        std::memcpy(pHeader, &h, std::min<UINT>(nSize, sizeof(h)));
    return n;
}

// ---- playing ------------------------------------------------------------------

namespace
{
int PlayEach(HDC, HANDLETABLE* lpht, const ENHMETARECORD* lpmr, int nHandles, LPARAM)
{
    return PlayEnhMetaFileRecord(nullptr, lpht, lpmr, static_cast<UINT>(nHandles));
}
} // namespace

BOOL EnumEnhMetaFileTransformed(HDC hdc, HENHMETAFILE hemf, ENHMFENUMPROC proc, LPARAM data, LPCRECT lpRect,
                                const XFORM* pXform)
{
    if (hdc == nullptr || hemf == nullptr || proc == nullptr || lpRect == nullptr || hemf->bytes.empty())
        return FALSE;
    CEmfPlayback playback(hdc, *hemf, *lpRect, pXform);
    HANDLETABLE table{&playback};
    const std::vector<BYTE>& b = hemf->bytes;
    size_t at = 0;
    while (b.size() - at >= sizeof(EMR))
    {
        const auto* rec = reinterpret_cast<const ENHMETARECORD*>(b.data() + at);
        if (rec->nSize < sizeof(EMR) || rec->nSize > b.size() - at)
            break;
        if (proc(hdc, &table, rec, playback.Handles(), data) == 0)
            return FALSE;
        if (rec->iType == Emr::EOF_)
            break;
        at += rec->nSize;
    }
    return TRUE;
}

BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE hemf, ENHMFENUMPROC proc, LPARAM data, LPCRECT lpRect)
{
    return EnumEnhMetaFileTransformed(hdc, hemf, proc, data, lpRect, nullptr);
}

BOOL PlayEnhMetaFileTransformed(HDC hdc, HENHMETAFILE hemf, LPCRECT lpRect, const XFORM* pXform)
{
    return EnumEnhMetaFileTransformed(hdc, hemf, PlayEach, 0, lpRect, pXform);
}

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hemf, LPCRECT lpRect)
{
    return PlayEnhMetaFileTransformed(hdc, hemf, lpRect, nullptr);
}

BOOL PlayEnhMetaFileRecord(HDC, HANDLETABLE* lpht, const ENHMETARECORD* lpmr, UINT)
{
    if (lpht == nullptr || lpht->pPlayback == nullptr || lpmr == nullptr || lpmr->nSize < sizeof(EMR))
        return FALSE;
    return lpht->pPlayback->Play(reinterpret_cast<const BYTE*>(lpmr), lpmr->nSize) ? TRUE : FALSE;
}
