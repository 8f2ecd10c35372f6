/*
 * Follows a left press on a list box with a posted WM_LBUTTONUP at the same point. Presses arrive
 * either in OnLButtonDown or through a Qt event filter on the item view's viewport, and both ways
 * end in PostRelease.
 */
#include "ui/controls/ClickListBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

IMPLEMENT_DYNAMIC(CClickListBox, CListBox)

namespace
{

// The toolkit's list takes presses on its viewport, past the window's
// procedure: the release is posted after the press has had its way.
class CPressFilter : public QObject
{
public:
    CPressFilter(CClickListBox* pList, QObject* pParent) : QObject(pParent), m_pList(pList) {}

    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::MouseButtonPress)
        {
            auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            auto* pViewport = qobject_cast<QWidget*>(pObject);
            if (pMouse->button() == Qt::LeftButton && pViewport != nullptr)
            {
                // The event is in viewport coordinates, the message needs those of the list's
                // widget.
                const QPoint at = pViewport->mapTo(m_pList->GetWidget(), pMouse->position().toPoint());
                m_pList->PostRelease(0, CPoint(at.x(), at.y()));
            }
        }
        return false;
    }

private:
    CClickListBox* m_pList;
};

} // namespace

CClickListBox::CClickListBox() = default;

CClickListBox::~CClickListBox() = default;

int CClickListBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    const int n = CListBox::OnCreate(lpCreateStruct);
    QWidget* pWidget = GetWidget();
    // The widget may be the view itself or contain it; with neither, no filter is installed.
    auto* pView = qobject_cast<QAbstractItemView*>(pWidget);
    if (pView == nullptr && pWidget != nullptr)
        pView = pWidget->findChild<QAbstractItemView*>();
    // The view is the filter's parent and deletes it.
    if (pView != nullptr)
        pView->viewport()->installEventFilter(new CPressFilter(this, pView));
    return n;
}

void CClickListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    CListBox::OnLButtonDown(nFlags, point);
    PostRelease(nFlags, point);
}

void CClickListBox::PostRelease(UINT nFlags, CPoint point)
{
    // The button counts as up in a release, so its flag is cleared. The casts keep the low 16
    // bits: x = -1 travels as 0xFFFF.
    PostMessage(WM_LBUTTONUP, nFlags & ~static_cast<UINT>(MK_LBUTTON),
                MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}
