// A scroll bar control moved step by step shows, on the screen, the same
// picture as the bar painted whole at each position: the bar repaints only
// the box's old and new places while the box travels between the ends, the
// whole bar at the ends and when the range changes.
#include "framework/win/ScrollBar.h"

#include "framework/win/Wnd.h"
#include "tests/support/QtApp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace scroll_bar_paint_test
{

namespace
{

// Notes the rectangles a widget's paint events cover.
class CPaintRecorder : public QObject
{
public:
    std::vector<QRect> painted;
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            painted.push_back(static_cast<QPaintEvent*>(pEvent)->region().boundingRect());
        return false;
    }
};

class ScrollBarPaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(
            m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0));
        m_parent.GetWidget()->show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        m_vert.DestroyWindow();
        m_horz.DestroyWindow();
        m_parent.DestroyWindow();
    }

    // What the screen shows of the bar's window.
    static QImage OnScreen(CScrollBar& bar)
    {
        QWidget* pWidget = bar.GetWidget();
        QWidget* pTop = pWidget->window();
        const QPoint at = pWidget->mapTo(pTop, QPoint(0, 0));
        QScreen* pScreen = QGuiApplication::primaryScreen();
        return pScreen->grabWindow(pTop->winId(), at.x(), at.y(), pWidget->width(), pWidget->height()).toImage();
    }

    // Paints what is due in the window, as a view's UpdateWindow does.
    void PaintDue() { m_parent.GetWidget()->repaint(QRect(0, 0, 1, 1)); }

    // Moves the bar through the positions; after each the screen must show
    // what a whole repaint shows. Answers the paints' rectangles.
    std::vector<QRect> ExpectLikeWholeRepaints(CScrollBar& bar, const std::vector<int>& positions)
    {
        QWidget* pWidget = bar.GetWidget();
        CPaintRecorder recorder;
        std::vector<QRect> painted;
        for (int nPos : positions)
        {
            SCOPED_TRACE("position " + std::to_string(nPos));
            bar.SetScrollPos(nPos);
            recorder.painted.clear();
            pWidget->installEventFilter(&recorder);
            PaintDue();
            pWidget->removeEventFilter(&recorder);
            painted.insert(painted.end(), recorder.painted.begin(), recorder.painted.end());
            const QImage stepped = OnScreen(bar);
            pWidget->repaint();
            const QImage whole = OnScreen(bar);
            EXPECT_FALSE(whole.isNull());
            EXPECT_TRUE(stepped == whole);
        }
        return painted;
    }

    CWnd m_parent;
    CScrollBar m_vert;
    CScrollBar m_horz;
};

TEST_F(ScrollBarPaintTest, StepsShowWhatWholeRepaintsShow)
{
    ASSERT_TRUE(m_vert.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(10, 10, 27, 390), &m_parent, 1));
    ASSERT_TRUE(m_horz.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(40, 10, 290, 27), &m_parent, 2));
    for (CScrollBar* pBar : {&m_vert, &m_horz})
    {
        ASSERT_TRUE(pBar->GetWidget()->isVisible());
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 2000, 300, 40, 0};
        pBar->SetScrollInfo(&si, TRUE);
        pBar->GetWidget()->repaint();
        // Line steps down and up, a page, a jump, both ends and back.
        std::vector<int> positions;
        for (int i = 1; i <= 12; ++i)
            positions.push_back(40 + 16 * i);
        for (int i = 11; i >= 0; --i)
            positions.push_back(40 + 16 * i);
        for (int nPos : {600, 1200, 1701, 1700, 1690, 0, 1, 16, 0, 900})
            positions.push_back(nPos);
        const std::vector<QRect> painted = ExpectLikeWholeRepaints(*pBar, positions);
        // The line steps between the ends repainted bands, not the bar.
        ASSERT_GE(painted.size(), 24u);
        const QRect whole = pBar->GetWidget()->rect();
        for (size_t i = 0; i < 24; ++i)
            EXPECT_LT(painted[i].width() * painted[i].height(), whole.width() * whole.height() / 2) << i;
    }
    // A range grown at the end, as a line step past it grows it.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 2600, 0, 1000, 0};
    m_vert.SetScrollInfo(&si, TRUE);
    PaintDue();
    const QImage stepped = OnScreen(m_vert);
    m_vert.GetWidget()->repaint();
    EXPECT_TRUE(stepped == OnScreen(m_vert));
}

// A view scrolling past its page grows its range with each step: the box
// shrinks and moves at once, and the bar still repaints only bands.
TEST_F(ScrollBarPaintTest, ARangeGrownWithEachStepRepaintsBands)
{
    ASSERT_TRUE(m_vert.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(10, 10, 27, 390), &m_parent, 1));
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, -80, 700, 300, 300, 0};
    m_vert.SetScrollInfo(&si, TRUE);
    m_vert.GetWidget()->repaint();
    QWidget* pWidget = m_vert.GetWidget();
    const QRect whole = pWidget->rect();
    CPaintRecorder recorder;
    for (int i = 1; i <= 12; ++i)
    {
        SCOPED_TRACE("step " + std::to_string(i));
        SCROLLINFO step{sizeof step, SIF_RANGE | SIF_POS, -80, 700 + 16 * i, 0, 300 + 16 * i, 0};
        m_vert.SetScrollInfo(&step, TRUE);
        recorder.painted.clear();
        pWidget->installEventFilter(&recorder);
        PaintDue();
        pWidget->removeEventFilter(&recorder);
        ASSERT_FALSE(recorder.painted.empty());
        for (const QRect& rc : recorder.painted)
            EXPECT_LT(rc.width() * rc.height(), whole.width() * whole.height() / 2);
        const QImage stepped = OnScreen(m_vert);
        pWidget->repaint();
        EXPECT_TRUE(stepped == OnScreen(m_vert));
    }
}

} // namespace

} // namespace scroll_bar_paint_test
