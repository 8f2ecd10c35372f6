// Fixtures for the styled drawing tests: a device that records the
// primitives a device context hands it (with the pen and brush they were
// drawn with), and golden images compared pixel for pixel.
#pragma once

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObjectData.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GeometryText.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Gives the styled drawing tests two ways to check output. In the first, a device context gets a
// device that paints nothing and instead appends each shape and region fill, with the pen and
// brush state at that moment, to a list the test reads afterwards. In the second, the pixels of a
// raster fixture are compared with a stored PNG, or written to it when the update variable is set.
// The equality operators on points and rectangles compare each coordinate exactly.
inline bool operator==(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}
inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One recorded primitive. The defaults describe a state with no pen and no brush, and a field
// keeps them when the matching object is not found. Which of shape and region holds data depends
// on what.
struct RecordedCall
{
    enum What
    {
        Shape,
        Fill
    };
    What what = Shape;
    CDeviceShape shape;
    UINT penStyle = PS_NULL; // kind of the selected pen
    int penWidth = 0;
    COLORREF penColor = 0;
    std::vector<DWORD> dashes;
    UINT brushStyle = BS_NULL;
    COLORREF brushColor = 0;
    CRegionData region; // fills
};

class CRecordingDevice : public CDrawDevice
{
public:
    // The list is borrowed, so it must outlive the device. The technology is a parameter so that a
    // test can present the device as something other than a raster display.
    explicit CRecordingDevice(std::vector<RecordedCall>* pCalls, int technology = DT_RASDISPLAY)
        : m_pCalls(pCalls), m_technology(technology)
    {
    }
    int GetDeviceCaps(int nIndex, const CDCState&) const override
    {
        switch (nIndex)
        {
        case TECHNOLOGY:
            return m_technology;
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case HORZRES:
        case VERTRES:
            return 4000;
        default:
            return 0;
        }
    }
    CRect SurfaceRect(const CDCState&) const override { return CRect(-10000, -10000, 10000, 10000); }
    void DrawShape(const CDeviceShape& shape, const CDCState& st) override
    {
        RecordedCall c = Describe(st);
        c.shape = shape;
        m_pCalls->push_back(c);
    }
    void FillRegion(const CRegionData& rgn, HBRUSH hBrush, int, const CDCState& st) override
    {
        RecordedCall c = Describe(st);
        c.what = RecordedCall::Fill;
        c.region = rgn;
        // Describe has already filled in the selected brush; the brush passed for this fill
        // replaces it when BrushOf finds one, otherwise the selected one stays in the record.
        if (BrushData* b = BrushOf(hBrush))
        {
            c.brushStyle = b->m_style;
            c.brushColor = b->m_color;
        }
        m_pCalls->push_back(c);
    }
    // These operations leave no record, so a test cannot tell from the list that they were called.
    void InvertRegion(const CRegionData&, const CDCState&) override {}
    void PatBlt(const RECT&, DWORD, const CDCState&) override {}
    void StretchBlt(int, int, int, int, const CBltSource&, int, int, int, int, DWORD, const CDCState&) override {}
    COLORREF SetPixel(int, int, COLORREF c, const CDCState&) override { return c; }

private:
    static RecordedCall Describe(const CDCState& st)
    {
        RecordedCall c;
        if (PenData* p = PenOf(st.pen.Get()))
        {
            c.penStyle = p->Kind();
            c.penWidth = p->m_width;
            c.penColor = p->m_color;
            c.dashes = p->m_userStyle;
        }
        if (BrushData* b = BrushOf(st.brush.Get()))
        {
            c.brushStyle = b->m_style;
            c.brushColor = b->m_color;
        }
        return c;
    }
    std::vector<RecordedCall>* m_pCalls;
    int m_technology;
};

struct RecordingFixture
{
    // Declared before dc so that it is built first and destroyed last; the device attached to dc
    // writes through a pointer to it.
    std::vector<RecordedCall> calls;
    CDC dc;
    explicit RecordingFixture(int technology = DT_RASDISPLAY)
    {
        dc.AttachDevice(std::make_unique<CRecordingDevice>(&calls, technology));
    }
    std::vector<RecordedCall> Shapes(CDeviceShape::Kind kind) const
    {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : calls)
            if (c.what == RecordedCall::Shape && c.shape.kind == kind)
                out.push_back(c);
        return out;
    }
};

// Compares the fixture's pixels with tests/fixtures/golden/<name>.png.
// TIVANE_UPDATE_GOLDEN=1 writes the file instead (look at it before
// committing it).
inline ::testing::AssertionResult MatchesGolden(RasterFixture& fx, const std::string& name)
{
    const QImage actual = fx.Pixels();
    if (actual.isNull())
        return ::testing::AssertionFailure() << "no pixels";
    const std::string path = std::string(TIVANE_FIXTURES) + "/golden/" + name + ".png";
    if (std::getenv("TIVANE_UPDATE_GOLDEN") != nullptr)
    {
        actual.save(QString::fromStdString(path), "PNG");
        return ::testing::AssertionSuccess();
    }
    QImage expected(QString::fromStdString(path));
    if (expected.isNull())
        return ::testing::AssertionFailure() << "missing golden " << path;
    expected = expected.convertToFormat(QImage::Format_RGB32);
    // The loop below reads both images at the same coordinates, so the sizes must agree first.
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "size differs from " << path;
    int diff = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if ((actual.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF))
            {
                // Counts every mismatch but keeps only the first position. Rows are scanned top
                // down, so mismatches at (7, 2) and (3, 5) report 2 pixels, first at (7, 2).
                if (diff++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
            }
    if (diff != 0)
        return ::testing::AssertionFailure()
               << diff << " pixels differ from " << path << ", first at (" << firstX << ", " << firstY << ")";
    return ::testing::AssertionSuccess();
}
