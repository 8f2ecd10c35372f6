// A move drag shows each frame by putting back where the last one lay and
// drawing the new one: the toolkit repaints those rectangles only, never the
// scroll bars, and the screen equals the frame drawn over a whole copy of
// the page's picture.
#include "tests/views/diagram/DiagramHarness.h"

#include "views/diagram/DiagramDrawState.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>

// This file's own names, apart from those of the files built with it.
namespace drag_repaint_test
{

namespace
{

// The regions the toolkit paints of a widget, and the paints of others.
class CPaintWatch : public QObject
{
public:
    CPaintWatch(QWidget* pWidget, std::vector<QWidget*> others) : m_pWidget(pWidget), m_others(std::move(others))
    {
        qApp->installEventFilter(this);
    }
    ~CPaintWatch() override { qApp->removeEventFilter(this); }
    CPaintWatch(const CPaintWatch&) = delete;
    CPaintWatch& operator=(const CPaintWatch&) = delete;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::Paint)
            return false;
        if (pObject == m_pWidget)
            region += static_cast<QPaintEvent*>(pEvent)->region();
        else if (std::find(m_others.begin(), m_others.end(), pObject) != m_others.end())
            ++nOthers;
        return false;
    }
    QRegion region;
    int nOthers = 0;

private:
    QWidget* m_pWidget;
    std::vector<QWidget*> m_others;
};

class DragRepaintTest : public DiagramHarness
{
protected:
    // The drawing area as the screen shows it: the toolkit's backing store.
    QImage OnScreen()
    {
        PumpPending();
        QWidget* pWidget = ViewWidget();
        CRect rc;
        m_pDiagram->GetDrawingRect(&rc);
        const QPoint at = pWidget->mapTo(pWidget->window(), QPoint(rc.left, rc.top));
        return QGuiApplication::primaryScreen()
            ->grabWindow(pWidget->window()->winId(), at.x(), at.y(), rc.Width(), rc.Height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The frame at a point drawn over a whole copy of the page's picture and
    // shown whole, as the first frame of a drag is.
    QImage WholeFrameAt(CPoint pt)
    {
        CDiagramDrawState::Get().pWorkFrameFor = nullptr;
        MoveHeld(pt + CPoint(1, 1));
        CDiagramDrawState::Get().pWorkFrameFor = nullptr;
        MoveHeld(pt);
        return OnScreen();
    }
};

} // namespace

TEST_F(DragRepaintTest, EachFrameRepaintsItsOldAndNewPlaceOnlyAndEqualsAWholeFrame)
{
    OpenDiagram(CSize(640, 420));
    m_doc->SetPercentage(100);
    std::vector<COlvoObject*> cards;
    for (int i = 0; i < 24; ++i)
    {
        const int x = 20 + (i % 6) * 100, y = 20 + (i / 6) * 90;
        cards.push_back(AddElement(ElementKind::Card, CRect(x, y, x + 80, y + 60)));
    }
    m_doc->DeselectAll();
    cards[0]->SetSelect(true);
    cards[1]->SetSelect(true);
    m_pDiagram->SyncSelection();
    m_pDiagram->RedrawAll();
    PumpPending();
    const CPoint from = ClientOf(CPoint(60, 50));
    Press(from);
    PumpPending();
    for (int i = 1; i <= 4; ++i)
        MoveHeld(from + CPoint(5 * i, 3 * i));
    PumpPending();
    ASSERT_TRUE(CDiagramView::Pointer().bDragStarted);

    CRect rcDraw;
    m_pDiagram->GetDrawingRect(&rcDraw);
    CScrollBar& horz = m_pDiagram->GetHorzScrollBar();
    CScrollBar& vert = m_pDiagram->GetVertScrollBar();
    // Right, then down over other cards (one a drop target), then back.
    const std::vector<CPoint> path = {from + CPoint(30, 5),   from + CPoint(60, 10),   from + CPoint(95, 20),
                                      from + CPoint(180, 40), from + CPoint(200, 110), from + CPoint(120, 95),
                                      from + CPoint(10, 3)};
    for (const CPoint& pt : path)
    {
        SCOPED_TRACE(testing::Message() << "at " << pt.x << "," << pt.y);
        QImage shown;
        {
            CPaintWatch paints(ViewWidget(), {horz.GetWidget(), vert.GetWidget()});
            MoveHeld(pt);
            shown = OnScreen();
            EXPECT_EQ(paints.nOthers, 0) << "a scroll bar was painted";
            const QRect box = paints.region.boundingRect();
            EXPECT_FALSE(box.isEmpty());
            EXPECT_LT(box.width() * box.height(), rcDraw.Width() * rcDraw.Height() / 2)
                << "more than the frame's places was repainted";
        }
        EXPECT_EQ(shown, WholeFrameAt(pt));
    }
    Release(path.back());
    PumpPending();
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
}

} // namespace drag_repaint_test
