/*
 * Turns a Qt item view into the display part of a list or tree control whose behaviour lives in
 * the control's window procedure. AfxAdoptItemView places a view under the host and puts an event
 * filter on its viewport; from then on mouse events there become messages to the control and the
 * Qt view does not see them. CItemViewHost keeps the view being shown at its own size. The
 * painting helpers draw state images, check boxes and focus frames for an item. A label editor is
 * created hidden, then shown, then closed, and reports its end through onEnd in between.
 */
#include "framework/win/ItemViewPrivate.h"

#include "framework/core/Color.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/Keys.h"
#include "framework/win/WndPrivate.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>

namespace
{

UINT MouseMessage(const QMouseEvent* pEvent)
{
    // A move event carries no button of its own, so it is answered here; for the others 0 means
    // there is no message to send.
    return pEvent->type() == QEvent::MouseMove ? WM_MOUSEMOVE : AfxButtonMessage(pEvent->type(), pEvent->button());
}

// The filter is a child of the view and goes with it. The control and the host may go earlier,
// which is why both are checked at each mouse event before they are used.
class CViewportMouse : public QObject
{
public:
    CViewportMouse(CWnd* pCtl, CItemViewHost* pHost, std::function<void()> onPaint, QObject* pParent)
        : QObject(pParent), m_pCtl(pCtl), m_pHost(pHost), m_onPaint(std::move(onPaint))
    {
    }
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            break;
        case QEvent::Paint:
            // Queued, so the callback runs after the paint event is over and may resize or repaint
            // without re-entering it. With this filter as the context object, a call still waiting
            // is dropped when the filter is destroyed.
            if (m_onPaint)
                QMetaObject::invokeMethod(this, m_onPaint, Qt::QueuedConnection);
            return false;
        default:
            return false;
        }
        // From here on every path returns true: an event that cannot be delivered must still not
        // reach the view, which would act on it by itself.
        if (!AfxIsLiveWindow(m_pCtl) || m_pHost.isNull())
            return true;
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        const UINT message = MouseMessage(pMouse);
        if (message == 0)
            return true;
        auto* pWidget = static_cast<QWidget*>(pObject);
        // The control counts from the host's corner, not the viewport's. If the viewport starts 20
        // pixels below the host's top, a press at (5, 3) in it is sent as (5, 23).
        const QPoint pt = pWidget->mapTo(m_pHost.data(), pMouse->position().toPoint());
        const WPARAM flags = AfxMouseKeyFlags(pMouse->buttons(), pMouse->modifiers());
        AfxEventScope scope(pObject);
        AfxSendTranslated(m_pCtl, message, flags, AfxPackPoint(pt.x(), pt.y()));
        return true;
    }

private:
    CWnd* m_pCtl;
    QPointer<CItemViewHost> m_pHost;
    std::function<void()> m_onPaint;
};

} // namespace

CItemViewHost::CItemViewHost(QWidget* pParent) : QWidget(pParent)
{
    // The host takes the focus by Tab and by click in place of the views, which AfxAdoptItemView
    // leaves without any.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
}

// The view shown before is hidden, not deleted, so a control can switch between adopted views.
// Null leaves the host with no view.
void CItemViewHost::SetView(QAbstractItemView* pView)
{
    if (m_pView == pView)
        return;
    if (m_pView != nullptr)
        m_pView->hide();
    m_pView = pView;
    if (m_pView != nullptr)
    {
        // resizeEvent follows only the current view, so one coming back may still have an old
        // size.
        m_pView->setGeometry(rect());
        m_pView->show();
    }
}

void CItemViewHost::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    if (m_pView != nullptr)
        m_pView->setGeometry(rect());
}

void AfxAdoptItemView(CWnd* pCtl, CItemViewHost* pHost, QAbstractItemView* pView, std::function<void()> onPaint)
{
    // The host becomes the Qt parent and so deletes the view with itself.
    pView->setParent(pHost);
    pView->setFocusPolicy(Qt::NoFocus);
    // The viewport is a widget of its own and needs the policy as well as the view.
    pView->viewport()->setFocusPolicy(Qt::NoFocus);
    pView->setSelectionMode(QAbstractItemView::NoSelection);
    pView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pView->setDragEnabled(false);
    pView->setMouseTracking(false);
    pView->viewport()->installEventFilter(new CViewportMouse(pCtl, pHost, std::move(onPaint), pView));
    pView->hide();
}

// The viewport must lie inside the host for the mapping to work, as it does after
// AfxAdoptItemView. Without a view the point comes back unchanged.
QPoint AfxToViewport(const CItemViewHost* pHost, QPoint pt)
{
    QAbstractItemView* pView = pHost->View();
    return pView != nullptr ? pView->viewport()->mapFrom(pHost, pt) : pt;
}

QPoint AfxFromViewport(const CItemViewHost* pHost, QPoint pt)
{
    QAbstractItemView* pView = pHost->View();
    return pView != nullptr ? pView->viewport()->mapTo(pHost, pt) : pt;
}

QSize AfxImageListSize(HIMAGELIST hList)
{
    CImageList* pList = CImageList::FromHandle(hList);
    IMAGEINFO info{};
    // A list without images yet has no size to ask; it takes no room then.
    if (pList == nullptr || pList->GetSafeHandle() == nullptr || !pList->GetImageInfo(0, &info))
        return {};
    // Measured on image 0, which stands for the whole list.
    return {info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top};
}

QImage AfxImageListImage(HIMAGELIST hList, int nImage, const QColor& background, UINT nStyle)
{
    CImageList* pList = CImageList::FromHandle(hList);
    const QSize size = AfxImageListSize(hList);
    // An image of more than 1024 pixels either way gives a null image, as a bad index does; 1024
    // itself still passes.
    if (pList == nullptr || nImage < 0 || nImage >= pList->GetImageCount() || size.isEmpty() || size.width() > 0x400 ||
        size.height() > 0x400)
        return {};
    QImage image(size, QImage::Format_RGB32);
    // The format has no transparency, so the result is opaque: the caller must pass the colour the
    // image will lie on.
    image.fill(background);
    CDC dc;
    dc.CreateForImage(&image);
    pList->Draw(&dc, nImage, POINT{0, 0}, nStyle | ILD_TRANSPARENT);
    return image;
}

void AfxDrawItemCheckBox(QPainter* pPainter, const QRect& place, bool bChecked, bool bEnabled)
{
    // For a 16 by 16 place at (0, 0) the centre is (7, 7), so the box covers 1 to 13 both ways.
    const QRect box(place.center().x() - 6, place.center().y() - 6, 13, 13);
    const QColor mark = AfxSysQColor(bEnabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    pPainter->save();
    pPainter->setRenderHint(QPainter::Antialiasing, false);
    // The classic sunken box: two edges dark above and left, light below and right.
    pPainter->fillRect(box, AfxSysQColor(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE));
    const QRect outer = box.adjusted(0, 0, -1, -1);
    const QRect inner = box.adjusted(1, 1, -2, -2);
    // The light lines come second and so take the two corners they share with the dark ones.
    auto edges = [&](const QRect& r, const QColor& dark, const QColor& light) {
        pPainter->setPen(dark);
        pPainter->drawLine(r.topLeft(), r.topRight());
        pPainter->drawLine(r.topLeft(), r.bottomLeft());
        pPainter->setPen(light);
        pPainter->drawLine(r.bottomLeft(), r.bottomRight());
        pPainter->drawLine(r.topRight(), r.bottomRight());
    };
    edges(outer, AfxSysQColor(COLOR_BTNSHADOW), AfxSysQColor(COLOR_BTNHIGHLIGHT));
    edges(inner, AfxSysQColor(COLOR_3DDKSHADOW), AfxSysQColor(COLOR_3DLIGHT));
    if (bChecked)
    {
        // The platform's tick: three pixels thick, down then up.
        const QColor& ink = mark;
        const int x = box.left() + 3;
        const int y = box.top() + 5;
        for (int i = 0; i < 7; ++i)
        {
            // Over the seven columns dy is 0, 1, 2, 1, 0, -1, -2: a short stroke down and a longer
            // one up.
            const int dy = i < 3 ? i : 4 - i;
            pPainter->fillRect(QRect(x + i, y + dy, 1, 3), ink);
        }
    }
    pPainter->restore();
}

void AfxItemViewFocusChanged(CWnd* pCtl, QAbstractItemView* pView, bool bGained)
{
    if (pView != nullptr)
        pView->viewport()->update();
    NMHDR hdr{};
    AfxSendNotify(pCtl, bGained ? NM_SETFOCUS : NM_KILLFOCUS, &hdr);
}

LRESULT AfxPassContextMenu(CWnd* pCtl, WPARAM wParam, LPARAM lParam)
{
    // A window without WS_CHILD ends the message here, even if GetParent would name a window.
    if (pCtl->GetStyle() & WS_CHILD)
        if (CWnd* pParent = pCtl->GetParent())
            return ::SendMessage(pParent, WM_CONTEXTMENU, wParam, lParam);
    return 0;
}

void AfxDrawItemStateImage(QPainter* pPainter, HIMAGELIST hState, int nImage, UINT nStateImage, const QRect& place,
                           const QColor& behind, bool bEnabled)
{
    if (place.isEmpty() || nStateImage == 0)
        return;
    if (hState != nullptr)
    {
        // With a list the check box is no fallback: an nImage the list does not have draws
        // nothing.
        const QImage image = AfxImageListImage(hState, nImage, behind, ILD_NORMAL);
        if (!image.isNull())
            pPainter->drawImage(place.topLeft(), image);
    }
    else if (nStateImage <= 2)
    {
        // State 1 is the empty box and state 2 the ticked one; higher states need a list.
        AfxDrawItemCheckBox(pPainter, place, nStateImage == 2, bEnabled);
    }
}

void AfxDrawItemFocus(QPainter* pPainter, QWidget* pHost, const QRect& rect, const QColor& background)
{
    QStyleOptionFocusRect focus;
    focus.initFrom(pHost);
    // Set after initFrom, which fills in the rectangle of the whole host.
    focus.rect = rect;
    focus.backgroundColor = background;
    pHost->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, pPainter, pHost);
}

std::unique_ptr<CLabelEdit> AfxCreateLabelEdit(CWnd* pCtl, DWORD dwStyle, const CRect& rc, const CString& strText)
{
    auto pEdit = std::make_unique<CLabelEdit>();
    // There is no WS_VISIBLE here, so the editor stays hidden until AfxShowLabelEdit.
    if (!pEdit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | dwStyle, rc, pCtl, 1))
        return nullptr;
    pEdit->SetWindowText(strText);
    return pEdit;
}

void AfxShowLabelEdit(CLabelEdit* pEdit, std::function<void(bool bAccept)> onEnd)
{
    pEdit->onEnd = std::move(onEnd);
    pEdit->ShowWindow(SW_SHOW);
    if (QWidget* w = pEdit->GetWidget())
        w->raise();
    // The focus is set once the editor is visible, since Qt does not give it to a hidden widget at
    // once.
    pEdit->SetFocus();
    pEdit->SetSel(0, -1);
}

bool AfxCloseLabelEdit(CLabelEdit* pEdit, CString& strText)
{
    // Cleared first: hiding the focused editor brings WM_KILLFOCUS, whose End(true) would
    // otherwise report a second end.
    pEdit->onEnd = nullptr;
    // Must be read before the hiding, which takes the focus away.
    const bool bHadFocus = ::GetFocus() == pEdit;
    pEdit->GetWindowText(strText);
    pEdit->ShowWindow(SW_HIDE);
    return bHadFocus;
}

LRESULT CLabelEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_GETDLGCODE:
        return CEdit::DefWindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN)
        {
            End(true);
            return 0;
        }
        if (wParam == VK_ESCAPE)
        {
            End(false);
            return 0;
        }
        break;
    case WM_CHAR:
        // Enter and Escape have done their work as keys; the edit would beep.
        if (wParam == '\r' || wParam == '\n' || wParam == 0x1B)
            return 0;
        break;
    case WM_KILLFOCUS: {
        const LRESULT r = CEdit::DefWindowProc(message, wParam, lParam);
        // The edit's own handling runs first and may lead to the window's destruction, so End is
        // called only if the window still lives.
        if (AfxIsLiveWindow(this))
            End(true);
        return r;
    }
    default:
        break;
    }
    return CEdit::DefWindowProc(message, wParam, lParam);
}

void CLabelEdit::End(bool bAccept)
{
    if (onEnd)
    {
        // The callback may call AfxCloseLabelEdit, which clears onEnd; the copy keeps the function
        // alive while it runs. End does not clear onEnd itself, so until the editor is closed
        // another ending calls it again.
        auto fn = onEnd;
        fn(bAccept);
    }
}
