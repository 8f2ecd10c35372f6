// ScrollWindow moves what the window shows with its pixels: the toolkit
// paints only the strip that came into view (and what was due there before
// the scroll, moved along), and the screen then equals a full repaint. A
// client context shows only what was drawn on it.
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"
#include "tests/support/QtApp.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace scroll_window_test
{

namespace
{

constexpr int kCell = 10;

// A window over a picture of coloured cells larger than itself. Within the
// scrolled part the picture is shown from the offset, elsewhere from its
// corner; cells within the changed rectangle (picture units) look other.
class CPictureWnd : public CWnd
{
public:
    CPoint offset;
    std::optional<QRect> scrolled; // client pixels; none: all of it
    QRect changed;
    QImage painted; // client pixels WM_PAINT covered: not 0

    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        if (painted.size() != QSize(rc.Width(), rc.Height()))
        {
            painted = QImage(rc.Width(), rc.Height(), QImage::Format_Grayscale8);
            painted.fill(0);
        }
        CRgn clip;
        clip.CreateRectRgn(0, 0, 0, 0);
        const bool bClipped = dc.GetClipRgn(&clip) == 1;
        for (int y = 0; y < rc.Height(); ++y)
        {
            for (int x = 0; x < rc.Width(); ++x)
            {
                if (bClipped && !clip.PtInRegion(x, y))
                    continue;
                painted.scanLine(y)[x] = 255;
                dc.SetPixelV(x, y, ColourAt(QPoint(x, y)));
            }
        }
    }
    // Client pixels painted outside a region.
    int PaintedOutside(const QRegion& region) const
    {
        int n = 0;
        for (int y = 0; y < painted.height(); ++y)
        {
            for (int x = 0; x < painted.width(); ++x)
                n += painted.constScanLine(y)[x] != 0 && !region.contains(QPoint(x, y)) ? 1 : 0;
        }
        return n;
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    COLORREF ColourAt(QPoint client) const
    {
        const bool bMoved = !scrolled.has_value() || scrolled->contains(client);
        const QPoint at = client + (bMoved ? QPoint(offset.x, offset.y) : QPoint());
        const int cx = Floor(at.x()), cy = Floor(at.y());
        const int extra = changed.contains(at) ? 120 : 0;
        return RGB((cx * 37 + extra) & 255, (cy * 59) & 255, ((cx + cy) * 13 + 2 * extra) & 255);
    }
    static int Floor(int v) { return v >= 0 ? v / kCell : -((-v + kCell - 1) / kCell); }
};

// A plain child window filled with one colour.
class CSolidWnd : public CWnd
{
public:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(0, 160, 0));
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// The regions the toolkit paints of a widget.
class CPaintRegions : public QObject
{
public:
    explicit CPaintRegions(QWidget* pWidget) : m_pWidget(pWidget) { pWidget->installEventFilter(this); }
    ~CPaintRegions() override
    {
        if (m_pWidget)
            m_pWidget->removeEventFilter(this);
    }
    CPaintRegions(const CPaintRegions&) = delete;
    CPaintRegions& operator=(const CPaintRegions&) = delete;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pObject == m_pWidget && pEvent->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(pEvent)->region();
        return false;
    }
    QRegion region;

private:
    QPointer<QWidget> m_pWidget; // gone with its window
};

// What the screen shows of a window: the toolkit's backing store.
QImage OnScreen(CWnd& wnd)
{
    QWidget* pWidget = wnd.GetWidget();
    const QPoint at = pWidget->mapTo(pWidget->window(), QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(pWidget->window()->winId(), at.x(), at.y(), pWidget->width(), pWidget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Where two pictures differ first, for the failure's message.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "none";
}

class ScrollWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureQtApp(); }
};

} // namespace

TEST_F(ScrollWindowTest, TheStripIsPaintedAndTheScreenEqualsAFullRepaint)
{
    struct Case
    {
        const char* name;
        int dx, dy;
        std::optional<QRect> part;     // the rectangle scrolled; none: the client area
        std::optional<QRect> dueFirst; // changed and invalid before the scroll
        bool bChild;
    };
    const Case cases[] = {
        {"down", 0, 7, {}, {}, false},
        {"up and left", -5, -9, {}, {}, false},
        {"more than the window", 0, 400, {}, {}, false},
        {"sideways by more than the window", -300, 0, {}, {}, false},
        {"part of the window already invalid", 0, 6, {}, QRect(30, 40, 50, 30), false},
        {"a part scrolled, invalid beside it", 0, 6, QRect(0, 0, 200, 100), QRect(20, 115, 60, 20), false},
        {"a part scrolled, invalid across its edge", 4, 5, QRect(0, 0, 200, 100), QRect(100, 80, 60, 40), false},
        {"a child window over the area", 3, 8, {}, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPictureWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "scroll", WS_POPUP | WS_VISIBLE, CRect(20, 20, 220, 170), nullptr, 0));
        CSolidWnd child;
        if (c.bChild)
        {
            ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(50, 40, 90, 70), &wnd, 1));
        }
        wnd.scrolled = c.part;
        PumpPending();
        const QRect client(0, 0, 200, 150);
        const QRect area = c.part.value_or(client);
        QRegion due;
        if (c.dueFirst.has_value())
        {
            // The picture changed there and the window was told, not painted.
            wnd.changed = *c.dueFirst;
            wnd.InvalidateRect(
                CRect(c.dueFirst->left(), c.dueFirst->top(), c.dueFirst->right() + 1, c.dueFirst->bottom() + 1), FALSE);
            due = QRegion(*c.dueFirst);
        }
        wnd.painted.fill(0);
        CPaintRegions toolkit(wnd.GetWidget());
        // The picture moves by the amount, and the window with it.
        wnd.offset -= CSize(c.dx, c.dy);
        const CRect rcPart(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
        wnd.ScrollWindow(c.dx, c.dy, c.part.has_value() ? &rcPart : nullptr, c.part.has_value() ? &rcPart : nullptr);
        PumpPending();
        const QImage scrolled = OnScreen(wnd);

        // WM_PAINT covered what came into view and what was due, where it
        // went; the toolkit painted no more, children aside.
        const QRegion uncovered = QRegion(area) - area.translated(c.dx, c.dy);
        const QRegion dueAfter = (due - area) + (due.intersected(area).translated(c.dx, c.dy) & area);
        // Where a child's pixels went, what was beneath it is painted again.
        const QRegion childMoved = c.bChild ? QRegion(QRect(50 + c.dx, 40 + c.dy, 40, 30)) & area : QRegion();
        const QRegion expected = uncovered + dueAfter + childMoved;
        EXPECT_EQ(wnd.PaintedOutside(expected), 0) << "painted beyond the strip";
        QRegion children;
        if (c.bChild)
            children = QRegion(QRect(50, 40, 40, 30)) + QRect(50 + c.dx, 40 + c.dy, 40, 30);
        // What the toolkit was to paint moves with the pixels, past the area too.
        const QRegion dueMoved = due.intersected(area).translated(c.dx, c.dy);
        EXPECT_TRUE((toolkit.region - expected - dueMoved - children).isEmpty())
            << "the toolkit painted beyond the strip";

        wnd.Invalidate(FALSE);
        wnd.UpdateWindow();
        PumpPending();
        const QImage repainted = OnScreen(wnd);
        EXPECT_EQ(scrolled, repainted) << FirstDifference(scrolled, repainted);
        if (c.bChild)
        {
            EXPECT_EQ(scrolled.pixel(60, 50) & 0xFFFFFF, 0x00A000u) << "the child still shows";
        }
        wnd.DestroyWindow();
    }
}

// A client context shows what was drawn on it and nothing else: the
// toolkit paints the drawn rectangles, not the window.
TEST_F(ScrollWindowTest, AClientContextShowsOnlyWhatWasDrawnOnIt)
{
    CPictureWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "client", WS_POPUP | WS_VISIBLE, CRect(20, 20, 220, 170), nullptr, 0));
    PumpPending();
    CPaintRegions toolkit(wnd.GetWidget());
    {
        CClientDC dc(&wnd);
        dc.SetWindowOrg(-10, -10); // a drawing origin of its own
        dc.FillSolidRect(20, 30, 15, 10, RGB(255, 0, 0));
        dc.MoveTo(100, 20);
        dc.LineTo(120, 40);
    }
    PumpPending();
    EXPECT_FALSE(toolkit.region.isEmpty());
    EXPECT_LT(toolkit.region.boundingRect().width() * toolkit.region.boundingRect().height(), 200 * 150 / 4);
    EXPECT_TRUE(toolkit.region.contains(QRect(30, 40, 15, 10)));
    const QImage shown = OnScreen(wnd);
    EXPECT_EQ(shown.pixel(35, 45) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(120, 40) & 0xFFFFFF, 0x000000u) << "the line";
    wnd.DestroyWindow();
}

} // namespace scroll_window_test
