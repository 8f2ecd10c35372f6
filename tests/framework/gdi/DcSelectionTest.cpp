#include "framework/gdi/DcSelection.h"
#include "framework/core/Exceptions.h"
#include "tests/support/GdiTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <type_traits>

// This file's own names, apart from those of the files built with it.
namespace dc_selection_test
{

static_assert(!std::is_copy_constructible_v<CDCSelection>);
static_assert(!std::is_copy_assignable_v<CDCSelection>);

namespace
{

const COLORREF kRed = RGB(255, 0, 0);

// What the guard may change, by handle; the clip region as its box (empty
// for none).
struct Selected
{
    HGDIOBJ pen, brush, font, bitmap;
    bool hasClip;
    CRect clip;

    explicit Selected(CDC& dc)
        : pen(dc.GetCurrentPen()->m_hObject), brush(dc.GetCurrentBrush()->m_hObject),
          font(dc.GetCurrentFont()->m_hObject), bitmap(dc.GetCurrentBitmap()->m_hObject)
    {
        CRgn rgn;
        rgn.CreateRectRgn(0, 0, 0, 0);
        hasClip = dc.GetClipRgn(&rgn) == 1;
        if (hasClip)
            rgn.GetRgnBox(&clip);
    }
    bool operator==(const Selected&) const = default;
};

void PrintTo(const Selected& s, std::ostream* os)
{
    *os << "pen " << s.pen << " brush " << s.brush << " font " << s.font << " bitmap " << s.bitmap << " clip "
        << (s.hasClip ? "yes" : "no");
}

struct Objects
{
    CPen pen{PS_SOLID, 3, kRed};
    CBrush brush{RGB(0, 0, 255)};
    CFont font;
    CBitmap bitmap;
    CRgn rgn;

    Objects()
    {
        font.CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
        bitmap.CreateBitmap(8, 8, 1, 32, nullptr);
        rgn.CreateRectRgn(1, 1, 5, 5);
    }
};

// Every kind of selection through one guard.
void SelectAll(CDCSelection& sel, Objects& o)
{
    sel.Select(&o.pen);
    sel.Select(&o.brush);
    sel.Select(&o.font);
    sel.Select(&o.bitmap);
    sel.Select(&o.rgn);
}

} // namespace

TEST(DcSelectionTest, EveryKindOfSelectionComesBackWhenTheScopeEnds)
{
    RasterFixture f(10, 10);
    Objects o;
    const Selected before(f.dc);
    {
        CDCSelection sel(&f.dc);
        SelectAll(sel, o);
        sel.SelectStock(NULL_PEN); // the same slot again: the first previous object is what comes back
        sel.Select(&o.brush);
        EXPECT_EQ(f.dc.GetCurrentPen()->m_hObject, GetStockObject(NULL_PEN));
        EXPECT_EQ(f.dc.GetCurrentBrush(), &o.brush);
        EXPECT_EQ(f.dc.GetCurrentFont(), &o.font);
        EXPECT_EQ(f.dc.GetCurrentBitmap(), &o.bitmap);
        EXPECT_EQ(Selected(f.dc).clip, CRect(1, 1, 5, 5));
    }
    EXPECT_EQ(Selected(f.dc), before);

    // The constructor's objects, and selections made straight on the
    // context in the slots the guard touched.
    CFont other;
    other.CreateFont(30, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
    {
        CDCSelection sel(&f.dc, &o.pen, &o.font);
        f.dc.SelectObject(&other);
        f.dc.SelectStockObject(WHITE_PEN);
    }
    EXPECT_EQ(Selected(f.dc), before);
}

TEST(DcSelectionTest, RestoresWhenAnExceptionPasses)
{
    RasterFixture f(10, 10);
    Objects o;
    const Selected before(f.dc);
    auto e = CatchException<CException>([&] {
        CDCSelection sel(&f.dc);
        SelectAll(sel, o);
        AfxThrowMemoryException();
    });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Selected(f.dc), before);
}

TEST(DcSelectionTest, NestedGuardsUnwindOneAtATime)
{
    RasterFixture f(10, 10);
    CPen outer(PS_SOLID, 1, kRed), inner(PS_SOLID, 2, kRed);
    CRgn outerClip, innerClip;
    outerClip.CreateRectRgn(0, 0, 8, 8);
    innerClip.CreateRectRgn(4, 4, 10, 10);
    const Selected before(f.dc);
    {
        CDCSelection a(&f.dc, &outer);
        a.Select(&outerClip);
        const Selected atOuter(f.dc);
        {
            CDCSelection b(&f.dc, &inner);
            b.SelectClipRgn(&innerClip, RGN_AND);
            EXPECT_EQ(f.dc.GetCurrentPen(), &inner);
            EXPECT_EQ(Selected(f.dc).clip, CRect(4, 4, 8, 8));
        }
        EXPECT_EQ(Selected(f.dc), atOuter);
    }
    EXPECT_EQ(Selected(f.dc), before);
}

// A failed selection changes nothing and must leave nothing to restore: a
// later change made straight on the context stays.
TEST(DcSelectionTest, FailedSelectionRestoresNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(CDCSelection&)> fail;
    };
    CBitmap bitmap;
    bitmap.CreateBitmap(4, 4, 1, 32, nullptr);
    const Case cases[] = {
        {"no pen", [](CDCSelection& s) { EXPECT_EQ(s.Select(static_cast<CPen*>(nullptr)), nullptr); }},
        {"no font", [](CDCSelection& s) { EXPECT_EQ(s.Select(static_cast<CFont*>(nullptr)), nullptr); }},
        {"no region", [](CDCSelection& s) { EXPECT_EQ(s.Select(static_cast<CRgn*>(nullptr)), ERROR); }},
        {"combining with no region", [](CDCSelection& s) { EXPECT_EQ(s.SelectClipRgn(nullptr, RGN_AND), ERROR); }},
    };
    CPen later(PS_SOLID, 1, kRed);
    CFont laterFont;
    laterFont.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RasterFixture f(10, 10);
        {
            CDCSelection sel(&f.dc);
            c.fail(sel);
            f.dc.SelectObject(&later);
            f.dc.SelectObject(&laterFont);
            f.dc.IntersectClipRect(0, 0, 3, 3);
        }
        EXPECT_EQ(f.dc.GetCurrentPen(), &later);
        EXPECT_EQ(f.dc.GetCurrentFont(), &laterFont);
        EXPECT_EQ(Selected(f.dc).clip, CRect(0, 0, 3, 3));
    }

    // A bitmap goes into memory contexts only, and a context without a
    // device takes nothing.
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC none;
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 2, 2);
    {
        CDCSelection onScreen(&screen, &bitmap);
        CDCSelection onNothing(&none, &later, &bitmap);
        EXPECT_EQ(onNothing.Select(&rgn), ERROR);
        EXPECT_EQ(screen.GetCurrentBitmap(), nullptr);
    }
    EXPECT_EQ(screen.GetCurrentBitmap(), nullptr);
    EXPECT_EQ(none.GetCurrentPen(), nullptr);
}

// Selecting a region copies it: what comes back is the clip region as it
// was (or none), whatever happens to the regions that were selected.
TEST(DcSelectionTest, ClipRegionComesBackAsItWas)
{
    RasterFixture f(20, 20);
    {
        auto rgn = std::make_unique<CRgn>();
        rgn->CreateRectRgn(2, 2, 6, 6);
        CDCSelection sel(&f.dc);
        EXPECT_EQ(sel.Select(rgn.get()), SIMPLEREGION);
        rgn.reset();
        EXPECT_TRUE(Selected(f.dc).hasClip);
    }
    EXPECT_FALSE(Selected(f.dc).hasClip);

    CRgn first, second;
    first.CreateRectRgn(0, 0, 10, 10);
    second.CreateRectRgn(5, 5, 15, 15);
    f.dc.SelectClipRgn(&first);
    {
        CDCSelection sel(&f.dc);
        EXPECT_EQ(sel.SelectClipRgn(&second, RGN_DIFF), COMPLEXREGION);
        sel.SelectClipRgn(nullptr); // the clip removed
        first.SetRectRgn(0, 0, 1, 1);
        // Device units: a mapping change in between does not move it.
        f.dc.SetWindowOrg(3, 3);
    }
    EXPECT_EQ(Selected(f.dc).clip, CRect(0, 0, 10, 10));
    f.dc.SetWindowOrg(0, 0);

    // Drawing sees the restored clip.
    f.dc.FillSolidRect(0, 0, 20, 20, kRed);
    EXPECT_EQ(f.At(9, 9), kRed);
    EXPECT_EQ(f.At(10, 10), RGB(255, 255, 255));
}

TEST(DcSelectionTest, RestoresOnceAndMaySelectAgain)
{
    RasterFixture f(10, 10);
    CPen a(PS_SOLID, 1, kRed), b(PS_SOLID, 2, kRed);
    CPen* stock = f.dc.GetCurrentPen();
    CDCSelection sel(&f.dc, &a);
    sel.Restore();
    EXPECT_EQ(f.dc.GetCurrentPen(), stock);
    f.dc.SelectObject(&b);
    sel.Restore(); // nothing left
    EXPECT_EQ(f.dc.GetCurrentPen(), &b);
    EXPECT_EQ(sel.Select(&a), &b);
    sel.Restore();
    EXPECT_EQ(f.dc.GetCurrentPen(), &b);
    f.dc.SelectObject(stock);
}

// The previous object may be one nobody holds any more (deleted while
// selected); the guard keeps it alive and puts it back, even after the
// temporary wrappers are freed.
TEST(DcSelectionTest, PreviousObjectOutlivesItsWrapper)
{
    // Not the raster fixture: it keeps a temporary wrapper this test frees.
    CBitmap bmp;
    bmp.CreateBitmap(10, 1, 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bmp);
    {
        CPen red(PS_SOLID, 1, kRed);
        dc.SelectObject(&red);
    }
    {
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CDCSelection sel(&dc, &black);
        AfxDeleteTempGdiObjects();
    }
    dc.MoveTo(0, 0);
    dc.LineTo(10, 0);
    EXPECT_EQ(dc.GetPixel(5, 0), kRed);
}

} // namespace dc_selection_test
