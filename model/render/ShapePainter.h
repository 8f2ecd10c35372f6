// CShapePainter: what one drawing of one figure shares. It works out the
// element's geometry at the zoom, takes the style scaled for the drawing
// mode, makes the pens and the brush the style asks for and (with the
// select flag) selects them; its destructor puts back the DC's pen, brush,
// brush origin, background colour and background mode exactly as they
// were and frees what it made. A kind's painter makes one, draws with the
// DC and the fill and outline operations below, and lets it go.
//
// A painter that builds one with the select flag first calls
// CheckDrawable, which ends that element's painting for an element whose
// record refuses drawing.
#pragma once

#include "foundation/draw/StyleShape.h"
#include "framework/core/Geometry.h"
#include "framework/gdi/GdiDefs.h"

#include <memory>
#include <vector>

class CBrush;
class CDC;
class CDCSelection;
class COlvoObject;
class CPen;
class CRgn;

class CShapePainter
{
public:
    // nGrow enlarges the geometry by that many pixels on every side (0 for
    // drawing; selection and hit testing grow it).
    CShapePainter(COlvoObject* pElement, int nZoom, CDC* pDC, bool bSelect, DWORD dwFlags, int nGrow);
    ~CShapePainter();
    CShapePainter(const CShapePainter&) = delete;
    CShapePainter& operator=(const CShapePainter&) = delete;

    // Throws the framework's silent user exception when the element's
    // Status bit 2 is set: such an element is not painted.
    static void CheckDrawable(const COlvoObject& element);

    // ---- fill and outline operations
    // Fills and outlines a polygon: a gradient over pRef (or the polygon
    // itself), a magnified pattern above 100 %, the outline, and the
    // highlight tint in mode 10. pOrigin goes to the gradient fill: null lets
    // it choose, GradientOriginNone asks for none. Fewer than 2 points draw
    // nothing.
    void DrawPolygon(const POINT* pts, int nCount, const RECT* pRef, int nGradientWidth, const POINT* pOrigin);
    // A polygon with its corners rounded by arcs of nRadius, outlined in
    // the given line: filled inside the rounded outline as DrawPolygon
    // fills, then outlined with the arcs.
    void DrawRoundPolygon(const POINT* pts, int nCount, int nRadius, const LOGPEN& line);
    void DrawRoundRect();
    void DrawPie();
    void DrawChord();
    // Only the outline of the painter's rectangle.
    void DrawFrameRect();
    // The drop-target tint over the rectangle, clipped to the region (device
    // units) when one is given.
    void TintRect(const RECT& rc, CRgn* pClip);
    // The element's rectangle filled with the brush's pattern bitmap at the
    // zoom, clipped to the region.
    void FillPicture(CRgn* pClip);

    // The painter's rectangle as an ellipse, with the same fill, outline and
    // highlight steps as the other shapes.
    void DrawEllipse();

    static const POINT* const GradientOriginNone;

    // ---- outlines of the relation symbols, from the band (points 0 to 3:
    // start left, end left, end right, start right). Each answers its
    // count; without a buffer it writes nothing.
    // The cause-and-effect arrow, 7 points.
    int GetArrowPoints(POINT* pts);
    // The opposition symbol, 14 points: a bar notched at both ends.
    int GetOppositionPoints(POINT* pts);
    int GetCurvedArrowPoints(POINT* pts) { return GetOppositionPoints(pts); }
    // The mutual-relation symbol, 10 points; keeps its head length as the
    // short side.
    int GetDoubleArrowPoints(POINT* pts);
    // One half of the correlation symbol, 7 points: the arrow of the band
    // moved aside by 3/8 of its width; turned, it points back along the
    // axis from the other side.
    int GetHalfArrowPoints(POINT* pts, bool bTurned);

    // ---- what the painters read
    COlvoObject* GetElement() const { return m_pElement; }
    CDC* GetDC() const { return m_pDC; }
    int GetZoom() const { return m_nZoom; }
    const StyleShapeData& GetScaledStyle() const { return m_scaled; }
    bool Selects() const { return m_bSelects; }
    bool HasOutline() const { return m_bOutline; }
    bool IsAntiAliased() const { return m_bAntiAliased; }
    bool IsSelectionMode() const { return m_bSelectionMode; }
    bool IsHighlight() const { return m_bHighlight; }
    POINT GetPoint(int i) const { return POINT{m_x[i], m_y[i]}; }
    // Points 0 and 1 as a rectangle (the element's rectangle at the zoom).
    CRect GetRect() const { return CRect(m_x[0], m_y[0], m_x[1], m_y[1]); }
    int GetThickness() const { return m_nThickness; }
    int GetLength() const { return m_nLength; }
    double GetAngle() const { return m_dAngle; }
    int GetShortSide() const { return m_nShortSide; }
    int GetPointCount() const { return m_nPointCount; }
    // The element's points at the zoom (polygons, polylines, bent lines and
    // curves), else empty.
    const std::vector<POINT>& GetPoints() const { return m_points; }
    CPen* GetStrokePen() const { return m_pStrokePen; }
    CPen* GetInnerPen() const { return m_pInnerPen; }
    CBrush* GetBrush() const { return m_pBrush; }
    bool HasPatternBrush() const { return m_bPattern; }
    int GetGradientCount() const { return m_nGradientCount; }
    const COLORREF* GetGradientColors() const { return m_gradient; }

    // The fields, in the order the painters knew them.
    COlvoObject* m_pElement;
    StyleShapeData m_scaled;
    int m_nZoom;
    CDC* m_pDC;
    bool m_bSelects = false;
    bool m_bOutline = true;
    bool m_bAntiAliased = false;
    bool m_bSelectionMode = false;
    bool m_bHighlight = false;
    int m_x[4]{};
    int m_y[4]{};
    int m_nThickness = 0;
    int m_nLength = 0;
    double m_dAngle = 0;
    int m_nShortSide = 0;
    int m_nPointCount = 0;
    std::vector<POINT> m_points;
    CPen* m_pStrokePen = nullptr;
    CPen* m_pPen = nullptr;
    CPen* m_pPrevPen = nullptr;
    CPen* m_pInnerPen = nullptr;
    CBrush* m_pBrush = nullptr;
    CBrush* m_pPrevBrush = nullptr;
    POINT m_ptPrevBrushOrg{0, 0};
    COLORREF m_crPrevBkColor = 0;
    int m_nPrevBkMode = 0;
    bool m_bPattern = false;
    COLORREF m_gradient[3]{};
    int m_nGradientCount = 0;
    int m_nGradationEffect = 0;
    int m_nGradationPosX = 0;
    int m_nGradationPosY = 0;

private:
    std::unique_ptr<CDCSelection> m_sel; // puts back the DC's pen and brush
    bool m_bBrushOrgSet = false;
    int m_nPrevPolyFillMode = 0;
    LOGPEN m_penRecord{}; // the painter's pen as the style asked for it

    // Which shape the common steps draw.
    enum class Shape
    {
        Polygon,
        RoundRect,
        Pie,
        Chord,
        Ellipse
    };
    struct ShapeArgs
    {
        Shape shape;
        const POINT* pts = nullptr;
        int nCount = 0;
        const RECT* pRef = nullptr;
        int nGradientWidth = 0;
        const POINT* pOrigin = nullptr;
        int cx = 0; // corner ellipse of a rounded rectangle
        int cy = 0;
        // A rounded polygon: pts is its flattened outline, these its
        // corners, radius and line.
        const POINT* pCorners = nullptr;
        int nCorners = 0;
        int nRadius = 0;
        const LOGPEN* pLine = nullptr;
    };
    void DrawShape(const ShapeArgs& a);
    bool FillGradient(const ShapeArgs& a);
    void FillPolygonGradient(const ShapeArgs& a);
    // A new region of the shape in logical units; bInclusive raises the
    // right and bottom of pies and chords by one.
    CRgn* MakeShapeRegion(const ShapeArgs& a, bool bInclusive) const;
    void StrokeShape(const ShapeArgs& a, LOGPEN* pStyle);
    void PlainShape(const ShapeArgs& a);
    void DrawArcGuide();
    void Highlight(const ShapeArgs& a);
    void CornerSize(int& cx, int& cy) const;
    // The line the outline is drawn with, double-line mark included.
    LOGPEN CurrentLine() const;
};
