/*
 * Implements windows on top of Qt widgets: a created CWnd is tied to a QWidget, and what happens
 * to it reaches the program as numbered messages. SendMessage calls the window's procedure, by
 * default AfxWndProc, which goes on through WindowProc and OnWndMsg to a virtual handler, and from
 * there Default or DefWindowProc gives the standard reaction. FinishCreate enters a window in the
 * registry of live windows and Detach takes it out; since a handler may destroy its window, the
 * code looks there, or at m_hWnd, again after sending. Moves, sizes and showing are reported by
 * comparing with the rectangle last reported, and painting works on a backing image with invalid
 * regions kept in client coordinates.
 */
#include "framework/win/Wnd.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/PixelShift.h"
#include "framework/gdi/RegionData.h"
#include "framework/gdi/SysColor.h"
#include "framework/os/TestClock.h"
#include "framework/win/Atoms.h"
#include "framework/win/BeepHook.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Cursor.h"
#include "framework/win/DialogItem.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Hooks.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "framework/win/MessageBox.h"
#include "framework/win/PaintDc.h"
#include "framework/win/ScrollBar.h"
#include "framework/win/WndPrivate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace
{

// The windows between FinishCreate and Detach. Handles are plain pointers, so being listed here is
// the test of whether one may be followed.
std::unordered_set<const CWnd*> g_live;
// The window of each widget that has one. Detach must remove the entry while it still knows the
// widget, or a later widget at the same address would find a window that is gone.
std::unordered_map<const QObject*, CWnd*> g_widgets;
// The message now being handled on this thread; Default(), GetMessagePos() and GetMessageTime()
// read it.
thread_local MSG g_currentMsg{};
// The window that holds the mouse capture, or null. Detach clears it too, so it does not outlive
// its window.
CWnd* g_pCapture = nullptr;
CWnd* g_pLastFocus = nullptr;
// Widgets whose Qt events are being handled now, innermost last.
std::vector<const QObject*> g_eventStack;

POINT CursorScreenPos()
{
    return AfxLastCursorPos();
}

// Milliseconds of the wall clock cut to 32 bits. The value wraps every 2^32 ms, about 49.7 days,
// so two of them are compared by their unsigned difference and not by which is larger.
DWORD TickNow()
{
    return static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
}

// ---- the posted-message queue

class CPostedQueue : public QObject
{
public:
    // The event type that stands for "one message is waiting"; customEvent ignores other types.
    static constexpr QEvent::Type kWake = static_cast<QEvent::Type>(QEvent::User + 0x3E1);

    // The waiting messages, oldest first. PeekMessage may take one from the middle, so there can
    // be more wake events under way than messages here.
    std::deque<MSG> queue;

    // The wake event carries no data: customEvent takes whatever is at the front when the event
    // arrives. One event for each message keeps the two in step without counting.
    void Post(const MSG& msg)
    {
        queue.push_back(msg);
        QCoreApplication::postEvent(this, new QEvent(kWake));
    }

protected:
    // A posted message makes idle work due again, as input does; a paint
    // does not, or every repaint would start another pass.
    static bool WakesIdle(UINT message) { return message != WM_PAINT; }

    void customEvent(QEvent* pEvent) override
    {
        // An empty queue is normal here: PeekMessage with PM_REMOVE takes a message away but
        // leaves its wake event behind.
        if (pEvent->type() != kWake || queue.empty())
            return;
        // Copied and removed before it is handled, because the handler may post, peek or run a
        // loop of its own, all of which change the queue.
        const MSG msg = queue.front();
        queue.pop_front();
        if (WakesIdle(msg.message))
            AfxWakeIdle();
        AfxPumpOneMessage(msg);
    }
};

// Makes the queue on first use as a child of the application object, which deletes it at its end.
// The QPointer is then null, so a later application gets a new queue. Without an application the
// answer is null, and callers have to test for it.
CPostedQueue* PostedQueue()
{
    static QPointer<CPostedQueue> s_queue;
    if (s_queue.isNull() && QCoreApplication::instance() != nullptr)
    {
        s_queue = new CPostedQueue;
        s_queue->setParent(QCoreApplication::instance());
    }
    return s_queue.data();
}

// Whether the application's loop runs now, and a quit handed out while it
// did not, which waits for it.
bool g_bInAppLoop = false;
bool g_pendingQuit = false;

// ---- timers without a window

struct ThreadTimer
{
    // Owned here until KillTimer releases it for a delayed deletion.
    std::unique_ptr<QTimer> timer;
};
// Timers set without a window, under the id SetTimer gave out.
std::map<UINT_PTR, ThreadTimer> g_threadTimers;
// Raised before it is used, so the first id given out is 0x7FF1.
UINT_PTR g_nextThreadTimer = 0x7FF0;

// Whether the widget itself or one inside it is handling an event right now. DestroyWindow then
// puts off the deletion, because the call would otherwise return into a widget that no longer
// exists.
bool WidgetInEvent(const QWidget* pWidget)
{
    for (const QObject* pObject : g_eventStack)
    {
        if (pObject == pWidget)
            return true;
        const auto* pOther = qobject_cast<const QWidget*>(pObject);
        if (pOther != nullptr && pWidget->isAncestorOf(pOther))
            return true;
    }
    return false;
}

// QRect's right() is the last pixel, a RECT's right is one past it, so the far edges are worked
// out from the extents: left 10 and width 5 give right 15, where right() would give 14.
CRect ToRect(const QRect& r)
{
    return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

// The reverse of ToRect: left 10 and right 15 give width 5. A RECT with right below left gets a
// negative width, which QRect counts as empty.
QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// A title bar without a sizing border or a maximise box: the desktop offers
// neither sizing nor maximising for a window whose size is fixed, and the
// program alone sizes it.
constexpr char kFixedFrameProperty[] = "afxFixedFrame";

// Negative extents become 0. A window with the fixed-frame property has its smallest and largest
// size set to the same value, so a plain resize would be held at the old size; setFixedSize moves
// both limits along.
void ResizeWidget(QWidget* w, const QSize& size)
{
    const QSize wanted = size.expandedTo(QSize(0, 0));
    if (w->isWindow() && w->property(kFixedFrameProperty).toBool())
        w->setFixedSize(wanted);
    else
        w->resize(wanted);
}

// Takes the rectangle in Qt's coordinates. For a fixed frame the size limits are moved first, or
// setGeometry would be held to the previous size.
void SetWidgetGeometry(QWidget* w, const QRect& rect)
{
    const QRect wanted(rect.topLeft(), rect.size().expandedTo(QSize(0, 0)));
    if (w->isWindow() && w->property(kFixedFrameProperty).toBool())
        w->setFixedSize(wanted.size());
    w->setGeometry(wanted);
}

} // namespace

// ---------------------------------------------------------------------------
// registry

AfxEventScope::AfxEventScope(const QObject* pObject)
{
    // Only the pointer is kept, and WidgetInEvent later casts it, so the object must stay alive
    // while the scope is open.
    g_eventStack.push_back(pObject);
}

AfxEventScope::~AfxEventScope()
{
    // Takes the top entry without looking at it, so scopes must close in the reverse order of
    // opening, as local variables do.
    g_eventStack.pop_back();
}

// The window keeps the ownership: the pointer is good only as long as the window object is.
CWndPrivate* AfxGetWndPrivate(const CWnd* pWnd)
{
    return pWnd->m_p.get();
}

// Accepts null and pointers to deleted windows, since only the address is looked up and the object
// is not read. An answer holds only until the next message is sent.
bool AfxIsLiveWindow(const CWnd* pWnd)
{
    return pWnd != nullptr && g_live.count(pWnd) != 0;
}

// A second call for the same widget replaces the window it belongs to.
void AfxMapWidget(QObject* pWidget, CWnd* pWnd)
{
    g_widgets[pWidget] = pWnd;
}

void AfxUnmapWidget(QObject* pWidget)
{
    g_widgets.erase(pWidget);
}

static void CollectChildWindows(const QObject* pObject, std::vector<CWnd*>& out)
{
    // A widget that has a window is reported and not searched further; one without is looked
    // through. A window inside a plain container widget therefore still counts as a direct child.
    // The order is Qt's child order, bottom of the stack first.
    for (QObject* pChild : pObject->children())
    {
        if (!pChild->isWidgetType())
            continue;
        auto it = g_widgets.find(pChild);
        if (it != g_widgets.end())
            out.push_back(it->second);
        else
            CollectChildWindows(pChild, out);
    }
}

// The list is a copy made now. Messages sent while walking it can destroy windows in it, so an
// entry needs AfxIsLiveWindow before it is used after a send.
std::vector<CWnd*> AfxChildWindows(const QWidget* pWidget)
{
    std::vector<CWnd*> out;
    if (pWidget != nullptr)
        CollectChildWindows(pWidget, out);
    return out;
}

// Climbs from the widget to the nearest one that has a window, so an inner part of a control
// answers with the control. The climb goes on past a top-level widget to its Qt parent, so a
// dialog without a window of its own answers with its owner's.
CWnd* CWnd::FromWidget(const QWidget* pWidget)
{
    for (const QWidget* w = pWidget; w != nullptr; w = w->parentWidget())
    {
        auto it = g_widgets.find(w);
        if (it != g_widgets.end())
            return it->second;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// private state

QImage& CWndPrivate::WindowBacking()
{
    // At least 1 x 1, so there is an image to draw on even without a widget or with an empty one.
    const QSize size = widget ? widget->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
    // After a size change the old picture stays at the top left and the rest starts white. Growing
    // from 100 to 120 pixels in width keeps the first 100 columns and adds 20 white ones.
    if (backing.size() != size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (!backing.isNull())
        {
            QPainter p(&image);
            p.drawImage(0, 0, backing);
        }
        backing = image;
        // The view points into the pixels of the image just replaced; Backing() makes a new one
        // when it is next asked.
        clientView = QImage();
    }
    return backing;
}

QImage& CWndPrivate::Backing()
{
    // Asked for first, because a change of size replaces the image that clientView points into.
    QImage& full = WindowBacking();
    if (nc.isNull())
        return full;
    // A view on the client part of the same pixels, so client and window
    // contexts draw on one picture.
    const QRect client = QRect(QPoint(0, 0), full.size()).marginsRemoved(nc);
    // The frame leaves no client area. Drawing then goes to a separate image of one pixel, so
    // callers need no case of their own for it.
    if (client.isEmpty())
    {
        clientView = QImage(1, 1, QImage::Format_RGB32);
        return clientView;
    }
    // Address of the first client pixel: whole rows for the top margin, then 4 bytes a pixel for
    // the left one, as Format_RGB32 stores them. An image 100 wide with margins of 3 left and 20
    // top gives 20 * 400 + 3 * 4 = 8012 bytes.
    uchar* bits = full.bits() + static_cast<qsizetype>(client.top()) * full.bytesPerLine() + client.left() * 4;
    // Made again only when the address or the size differs. The view uses the full image's row
    // length and does not own the pixels, so it must not be used once the backing is replaced.
    if (clientView.isNull() || clientView.constBits() != bits || clientView.size() != client.size())
        clientView = QImage(bits, client.width(), client.height(), full.bytesPerLine(), full.format());
    return clientView;
}

// Asks the window through WM_NCCALCSIZE how much of each side is frame and keeps the answer as the
// margins nc. True only when the margins changed; false also for a widget the toolkit paints and
// for a window that did not survive the message.
bool CWndPrivate::CalcNonClient(CWnd* pWnd)
{
    if (!widget || !bOwnPaint)
        return false;
    QWidget* w = widget.data();
    const QRect rect = w->isWindow() ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size())
                                     : w->geometry().translated(-AfxClientOriginOf(w->parentWidget()));
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    // The margins below are the differences between rgrc[0], which the handler changes, and this
    // copy.
    params.rgrc[1] = params.rgrc[0];
    params.rgrc[2] = params.rgrc[0];
    ::SendMessage(pWnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    // This object belongs to the window, so nothing of it may be read once the window is gone.
    if (!AfxIsLiveWindow(pWnd))
        return false;
    const RECT& r = params.rgrc[0];
    const int cx = rect.width();
    const int cy = rect.height();
    // Each margin is held between 0 and what the opposite side leaves, so the client area cannot
    // get a negative extent. For a window from 0 to 100, an answer of left 10 and right 95 gives
    // margins 10 and 5; an answer of left 120 gives 100, and then 0 on the right.
    const int left = std::clamp(static_cast<int>(r.left - params.rgrc[1].left), 0, cx);
    const int top = std::clamp(static_cast<int>(r.top - params.rgrc[1].top), 0, cy);
    const int right = std::clamp(static_cast<int>(params.rgrc[1].right - r.right), 0, cx - left);
    const int bottom = std::clamp(static_cast<int>(params.rgrc[1].bottom - r.bottom), 0, cy - top);
    const QMargins m(left, top, right, bottom);
    // The same margins as before: no child is moved and no repaint of the frame is asked for.
    if (m == nc)
        return false;
    // Child windows keep their client coordinates.
    const QPoint delta = QPoint(m.left(), m.top()) - ClientOrigin();
    // Replaced only after delta was taken, which needed the old origin.
    nc = m;
    bNcInvalid = true;
    clientView = QImage();
    if (!delta.isNull())
    {
        for (QObject* pChild : w->children())
        {
            // Widgets that are windows of their own stand on the screen and do not move along, and
            // the two scroll bars are placed by LayoutBars.
            auto* pChildWidget = qobject_cast<QWidget*>(pChild);
            if (pChildWidget == nullptr || pChildWidget->isWindow() || pChildWidget == bars[0].pBar ||
                pChildWidget == bars[1].pBar)
                continue;
            pChildWidget->move(pChildWidget->pos() + delta);
        }
    }
    LayoutBars();
    return true;
}

// How far the client area lies inside the widget. Qt counts a child's position from the widget's
// corner, the messages count from the client's, and this is the difference. It is zero for null,
// for a widget without a window and for one that is not its window's present widget.
QPoint AfxClientOriginOf(const QWidget* pWidget)
{
    if (pWidget == nullptr)
        return QPoint(0, 0);
    auto it = g_widgets.find(pWidget);
    if (it == g_widgets.end() || it->second->GetWidget() != pWidget)
        return QPoint(0, 0);
    return AfxGetWndPrivate(it->second)->ClientOrigin();
}

void CWndPrivate::Flush(const QRegion& region)
{
    if (!widget || region.isEmpty())
        return;
    // Kept in client coordinates, as the region came in; only the request to Qt is moved by the
    // client origin, since Qt counts from the widget's corner.
    requested += region;
    widget->update(region.translated(ClientOrigin()));
}

// Puts the bars into the strips that ClientQRect leaves free. With 200 pixels inside the frame and
// a client width of 183, the vertical bar gets the 17 pixels to the right of it. The + 1 is there
// because QRect's right() and bottom() still belong to the client area.
void CWndPrivate::LayoutBars()
{
    if (!widget)
        return;
    const QRect client = ClientQRect().translated(ClientOrigin());
    const QRect inner = widget->rect().marginsRemoved(nc);
    if (bars[SB_VERT].pBar != nullptr)
        bars[SB_VERT].pBar->setGeometry(client.right() + 1, client.top(), inner.width() - client.width(),
                                        client.height());
    if (bars[SB_HORZ].pBar != nullptr)
        bars[SB_HORZ].pBar->setGeometry(client.left(), client.bottom() + 1, client.width(),
                                        inner.height() - client.height());
    // Child windows are clipped to the client area: none covers a bar.
    for (CWndScrollBar& bar : bars)
        if (bar.pBar != nullptr)
            bar.pBar->raise();
}

// Sends WM_SIZE when the client size is not the one last sent. False means the window or its
// widget did not survive the message, so the caller must stop.
bool CWndPrivate::ReportSize(CWnd* pWnd)
{
    const QRect client = ClientQRect();
    if (client.size() == lastSize)
        return true;
    // Stored before the message goes out, so a handler that leads back here with the same size
    // does not start a second one.
    lastSize = client.size();
    const UINT type = widget->isMaximized() ? SIZE_MAXIMIZED : widget->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
    ::SendMessage(pWnd, WM_SIZE, type, AfxPackPoint(client.width(), client.height()));
    return AfxIsLiveWindow(pWnd) && widget;
}

void CWndPrivate::ReportSizeAndMove(CWnd* pWnd)
{
    if (!widget)
        return;
    // A hidden widget hears of its new size only when shown; the platform
    // tells the window at once.
    if (!widget->isVisible())
    {
        CalcNonClient(pWnd);
        if (!AfxIsLiveWindow(pWnd) || !widget)
            return;
    }
    // Size before position, as at creation; a window destroyed by its WM_SIZE hears nothing more.
    if (!ReportSize(pWnd))
        return;
    QWidget* w = widget.data();
    // lastPos keeps Qt's own position, so it can be compared directly; only the value sent is
    // turned into the parent's client coordinates.
    const QPoint pos = w->isWindow() ? w->mapToGlobal(QPoint(0, 0)) : w->pos();
    if (pos != lastPos)
    {
        lastPos = pos;
        const QPoint reported = w->isWindow() ? pos : pos - AfxClientOriginOf(w->parentWidget());
        ::SendMessage(pWnd, WM_MOVE, 0, AfxPackPoint(reported.x(), reported.y()));
    }
}

// The rectangle in the terms SetWindowPos uses: for a child relative to its parent's client area,
// for a top-level window on the screen without the frame the desktop draws. Null gives an empty
// rectangle.
QRect AfxWindowPosRect(const QWidget* pWidget)
{
    if (pWidget == nullptr)
        return QRect();
    if (pWidget->isWindow())
        return pWidget->geometry();
    return pWidget->geometry().translated(-AfxClientOriginOf(pWidget->parentWidget()));
}

// Tells the window what really changed since lastRect. The move and size flags of the caller are
// dropped and worked out again from the widget, because Qt may have settled on another rectangle
// than the one asked for.
void AfxSendWindowPosChanged(CWnd* pWnd, HWND hWndInsertAfter, UINT nFlags)
{
    CWndPrivate* p = AfxGetWndPrivate(pWnd);
    if (p == nullptr || !p->widget)
        return;
    const QRect now = AfxWindowPosRect(p->widget);
    nFlags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    if (now.topLeft() == p->lastRect.topLeft())
        nFlags |= SWP_NOMOVE;
    if (now.size() == p->lastRect.size())
        nFlags |= SWP_NOSIZE;
    // Stored before the message, so that a comparison made inside its handler already starts from
    // the new rectangle.
    p->lastRect = now;
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    // Nothing was moved, sized, restacked, shown, hidden or reframed, so the window is not told.
    if ((nFlags & kKeep) == kKeep && !(nFlags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)))
        return;
    WINDOWPOS wp{pWnd, hWndInsertAfter, now.x(), now.y(), now.width(), now.height(), nFlags};
    ::SendMessage(pWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

// For a change that started in the toolkit. SetWindowPos and ShowWindow raise nPosChanging while
// they work, which keeps their own changes out of here. The window gets WM_WINDOWPOSCHANGING after
// the fact, what it alters is applied to the widget, and then it hears the result.
void AfxWindowPosChangedByToolkit(CWnd* pWnd)
{
    CWndPrivate* p = AfxGetWndPrivate(pWnd);
    if (p == nullptr || !p->widget || p->nPosChanging != 0)
        return;
    QWidget* w = p->widget.data();
    const QRect now = AfxWindowPosRect(w);
    if (now == p->lastRect)
        return;
    UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (now.topLeft() == p->lastRect.topLeft())
        nFlags |= SWP_NOMOVE;
    if (now.size() == p->lastRect.size())
        nFlags |= SWP_NOSIZE;
    WINDOWPOS wp{pWnd, nullptr, now.x(), now.y(), now.width(), now.height(), nFlags};
    // Raised so that the corrections made below are not taken for another change by the toolkit.
    ++p->nPosChanging;
    ::SendMessage(pWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // p may have gone with the window, so the count is not touched on this way out; FinishCreate
    // starts it at 0 again.
    if (!AfxIsLiveWindow(pWnd) || p->widget != w)
        return;
    // The window may keep itself where it wants to be.
    const QPoint parentOrigin = w->isWindow() ? QPoint(0, 0) : AfxClientOriginOf(w->parentWidget());
    if (!(wp.flags & SWP_NOMOVE) && QPoint(wp.x, wp.y) != now.topLeft())
        w->move(QPoint(wp.x, wp.y) + parentOrigin);
    if (!(wp.flags & SWP_NOSIZE) && QSize(wp.cx, wp.cy) != now.size())
        ResizeWidget(w, QSize(wp.cx, wp.cy));
    if (!AfxIsLiveWindow(pWnd) || p->widget != w)
        return;
    --p->nPosChanging;
    AfxSendWindowPosChanged(pWnd, nullptr, wp.flags);
}

// The client area with its corner at 0, 0: the widget less the frame margins and the shown bars,
// or simply the size of a separate client widget. A widget 200 wide with margins of 3 on both
// sides and a bar of 17 gives 177. Bars wider than the window can make the result negative, which
// GetClientRect evens out.
QRect CWndPrivate::ClientQRect() const
{
    if (!widget)
        return QRect();
    if (clientArea)
        return QRect(QPoint(0, 0), clientArea->size());
    QRect r(QPoint(0, 0), widget->size().shrunkBy(nc).expandedTo(QSize(0, 0)));
    // The bar's preferred width is used and not its present one, because LayoutBars sets the
    // present one from this very result.
    if (bars[SB_VERT].bShown && bars[SB_VERT].pBar != nullptr)
        r.setRight(r.right() - bars[SB_VERT].pBar->sizeHint().width());
    if (bars[SB_HORZ].bShown && bars[SB_HORZ].pBar != nullptr)
        r.setBottom(r.bottom() - bars[SB_HORZ].pBar->sizeHint().height());
    return r;
}

// ---------------------------------------------------------------------------
// construction

CWnd::CWnd() : m_pfnWndProc(&AfxWndProc), m_p(std::make_unique<CWndPrivate>()) {}

// Virtual calls made from here reach CWnd's own versions, since the derived parts are already
// gone. A class that wants to handle its WM_DESTROY must be destroyed before its destructor gets
// this far. DestroyWindow can also be refused by a hook, and Detach covers that too.
CWnd::~CWnd()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    // Deleted while its parent is being destroyed: it must not be met again.
    if (m_hWnd != nullptr)
        Detach();
    if (g_pLastFocus == this)
        g_pLastFocus = nullptr;
}

QWidget* CWnd::GetWidget() const
{
    return m_p->widget.data();
}

QWidget* CWnd::GetClientWidget() const
{
    return m_p->widget.data();
}

// The place to change the creation data; FALSE makes CreateEx give up before any widget exists.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

// WS_CHILD is added to whatever style the caller gives; windows of their own are made with
// CreateEx.
BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

namespace
{

// A bare widget: the event filter that FinishCreate installs sees its events first, so it needs no
// handlers of its own.
class CPlainWidget : public QWidget
{
public:
    explicit CPlainWidget(QWidget* pParent) : QWidget(pParent) {}
};

} // namespace

// The widget of a window that paints itself, which bOwnPaint records. CreateEx clears the flag
// before this call, so an override that makes a toolkit control and does not set it gets the
// toolkit's painting.
QWidget* CWnd::CreateWidget(QWidget* pParentWidget)
{
    auto* pWidget = new CPlainWidget(pParentWidget);
    // Qt then does not clear the area before a paint event, so the window's painting has to cover
    // all of it.
    pWidget->setAttribute(Qt::WA_OpaquePaintEvent);
    pWidget->setAttribute(Qt::WA_NoSystemBackground);
    pWidget->setAttribute(Qt::WA_InputMethodEnabled);
    // Without tracking Qt reports mouse moves only while a button is held.
    pWidget->setMouseTracking(true);
    // Clicks and the Tab key do not move the focus by themselves; a call to SetFocus still does.
    pWidget->setFocusPolicy(Qt::NoFocus);
    m_p->bOwnPaint = true;
    return pWidget;
}

// Collects the arguments in a CREATESTRUCT, lets PreCreateWindow change or refuse it, makes the
// widget and leaves the rest to FinishCreate. It fails when this object already has a window or
// when no application object exists yet.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    if (m_hWnd != nullptr || QApplication::instance() == nullptr)
        return FALSE;
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hwndParent = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    // Extents wrap as the platform's do: rectDefault's 0 - CW_USEDEFAULT
    // gives CW_USEDEFAULT again.
    cs.cx = static_cast<int>(static_cast<unsigned>(rect.right) - static_cast<unsigned>(rect.left));
    // Worked out unsigned like cx, since a signed overflow would be undefined.
    cs.cy = static_cast<int>(static_cast<unsigned>(rect.bottom) - static_cast<unsigned>(rect.top));
    cs.style = static_cast<LONG>(dwStyle);
    cs.dwExStyle = dwExStyle;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    // The id travels in the menu field, as the platform does it for child windows; FinishCreate
    // reads it back from there.
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID));
    if (!PreCreateWindow(cs))
    {
        // A refused window gets no WM_NCDESTROY, so a class that frees itself in PostNcDestroy is
        // told here. The object may be deleted by that call, so nothing of it may be used
        // afterwards.
        PostNcDestroy();
        return FALSE;
    }
    // The style is taken from cs and not from dwStyle, as PreCreateWindow may have changed it.
    const bool bChild = (static_cast<DWORD>(cs.style) & WS_CHILD) != 0;
    QWidget* pParentWidget = nullptr;
    if (pParentWnd != nullptr && pParentWnd->m_hWnd != nullptr)
        pParentWidget = pParentWnd->GetClientWidget();
    m_p->bOwnPaint = false;
    // A top-level widget is made without a parent; its owner is set further down, together with
    // the window flags.
    QWidget* pWidget = CreateWidget(bChild ? pParentWidget : nullptr);
    if (pWidget == nullptr)
        return FALSE;
    if (!bChild)
    {
        const DWORD style = static_cast<DWORD>(cs.style);
        Qt::WindowFlags flags = Qt::Window;
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. A popup with neither gets no frame
        // from the desktop, a window with both gets a title bar, and the remaining mixtures keep
        // the plain Qt::Window flag.
        if ((style & WS_POPUP) && !(style & WS_CAPTION))
            flags |= Qt::FramelessWindowHint;
        else if ((style & WS_CAPTION) == WS_CAPTION)
        {
            // The title bar offers the buttons the style asks for, no more.
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (style & WS_SYSMENU)
                flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (style & WS_MINIMIZEBOX)
                flags |= Qt::WindowMinimizeButtonHint;
            if (style & WS_MAXIMIZEBOX)
                flags |= Qt::WindowMaximizeButtonHint;
        }
        // An owned top-level window stays above its owner. A window class
        // that made a window of another kind (a tool window) keeps it.
        if (pParentWidget != nullptr)
            pWidget->setParent(pParentWidget->window(), flags);
        else if (pWidget->windowType() == Qt::Widget || pWidget->windowType() == Qt::Window)
            pWidget->setWindowFlags(flags);
        // Only a full title bar without sizing border and maximise box counts as fixed, and only
        // on an ordinary window: a tool window keeps its own type.
        if ((style & WS_CAPTION) == WS_CAPTION && !(style & (WS_THICKFRAME | WS_MAXIMIZEBOX)) &&
            pWidget->windowType() == Qt::Window)
            pWidget->setProperty(kFixedFrameProperty, true);
    }
    if (!bChild && (cs.dwExStyle & WS_EX_CONTEXTHELP))
        pWidget->setWindowFlag(Qt::WindowContextHelpButtonHint);
    return FinishCreate(pWidget, pParentWnd, cs, m_p->bOwnPaint);
}

// Ties a widget that already exists to this window. CW_USEDEFAULT in all four numbers leaves its
// place and size as they are, the toolkit goes on painting it, and PreCreateWindow and
// CreateWidget are not called.
BOOL CWnd::AttachWidget(QWidget* pWidget, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    if (m_hWnd != nullptr || pWidget == nullptr)
        return FALSE;
    CREATESTRUCT cs{};
    cs.hwndParent = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    cs.style = static_cast<LONG>(dwStyle);
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID));
    return FinishCreate(pWidget, pParentWnd, cs, false);
}

// Makes the window live and then takes it through its creation: the CBT hooks, the frame margins,
// WM_CREATE, the first WM_SIZE and WM_MOVE, and showing it at the end. m_hWnd is tested after
// these steps because a handler may have destroyed the window. A hook's refusal or a -1 from
// WM_CREATE destroys it here.
BOOL CWnd::FinishCreate(QWidget* pWidget, CWnd* pParentWnd, CREATESTRUCT& cs, bool bOwnPaint)
{
    m_hWnd = this;
    m_p->widget = pWidget;
    m_p->bOwnPaint = bOwnPaint;
    m_p->bDestroying = false;
    m_p->nPosChanging = 0;
    // The class name given at creation, as the platform reports it.
    const bool bNamed = cs.lpszClass != nullptr && (reinterpret_cast<UINT_PTR>(cs.lpszClass) >> 16) != 0;
    // A value that fits into 16 bits is an atom and not the address of a string, so it must not be
    // read as text; such a window gets the general name.
    m_p->strClassName = bNamed ? CString(cs.lpszClass) : CString("AfxWnd");
    m_nID = static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu));
    // Without WS_VISIBLE until the widget is really shown at the end, so that the style does not
    // call the window visible while it is being created.
    m_dwStyle = static_cast<DWORD>(cs.style) & ~WS_VISIBLE;
    m_dwExStyle = cs.dwExStyle;
    // A top-level window takes the given parent as its owner, unless an owner was set before the
    // creation.
    if (m_pOwner == nullptr && !(m_dwStyle & WS_CHILD))
        m_pOwner = pParentWnd;
    g_live.insert(this);
    AfxMapWidget(pWidget, this);
    pWidget->installEventFilter(CWndEventFilter::Instance());
    AfxWatchInput();
    const QPoint parentOrigin = pWidget->isWindow() ? QPoint(0, 0) : AfxClientOriginOf(pWidget->parentWidget());
    // A child's position is counted from its parent's client corner, so the parent's frame is
    // added for Qt. With CW_USEDEFAULT in x only the size is set, and with it in cx neither is.
    if (cs.x != CW_USEDEFAULT && cs.cx != CW_USEDEFAULT)
        SetWidgetGeometry(pWidget, QRect(cs.x + parentOrigin.x(), cs.y + parentOrigin.y(), cs.cx, cs.cy));
    else if (cs.cx != CW_USEDEFAULT)
        ResizeWidget(pWidget, QSize(cs.cx, cs.cy));
    if (cs.lpszName != nullptr)
    {
        m_p->strText = cs.lpszName;
        pWidget->setWindowTitle(Cp932ToQString(cs.lpszName));
    }
    // The CBT hooks may refuse the window.
    CBT_CREATEWND cbt{&cs, nullptr};
    if (AfxCallCbtHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&cbt)) != 0)
    {
        DestroyWindow();
        return FALSE;
    }
    if (m_hWnd == nullptr)
        return FALSE;
    // Before WM_CREATE, so its handler already finds the client area without the frame.
    m_p->CalcNonClient(this);
    if (m_hWnd == nullptr)
        return FALSE;
    if (::SendMessage(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
    {
        DestroyWindow();
        return FALSE;
    }
    if (m_hWnd == nullptr)
        return FALSE;
    // The bars come before the first WM_SIZE. As long as lastSize is not valid, ShowScrollBar
    // sends no size of its own, and the window hears its size once, with the bars already taken
    // off.
    if (m_dwStyle & (WS_HSCROLL | WS_VSCROLL))
    {
        if (m_dwStyle & WS_HSCROLL)
            ShowScrollBar(SB_HORZ, TRUE);
        if (m_dwStyle & WS_VSCROLL)
            ShowScrollBar(SB_VERT, TRUE);
    }
    const QRect client = m_p->ClientQRect();
    // Set by hand to match what is reported here, so that later comparisons find only later
    // changes.
    m_p->lastSize = client.size();
    m_p->lastRect = AfxWindowPosRect(pWidget);
    ::SendMessage(this, WM_SIZE, SIZE_RESTORED, AfxPackPoint(client.width(), client.height()));
    if (m_hWnd == nullptr)
        return FALSE;
    const QPoint pos = pWidget->isWindow() ? pWidget->mapToGlobal(QPoint(0, 0)) : pWidget->pos();
    m_p->lastPos = pos;
    const QPoint reported = pos - parentOrigin;
    ::SendMessage(this, WM_MOVE, 0, AfxPackPoint(reported.x(), reported.y()));
    if (m_hWnd == nullptr)
        return FALSE;
    if (cs.style & static_cast<LONG>(WS_DISABLED))
        pWidget->setEnabled(false);
    // Shown last, when the creation messages have been handled and the window is ready to paint.
    if (static_cast<DWORD>(cs.style) & WS_VISIBLE)
    {
        m_dwStyle |= WS_VISIBLE;
        if (static_cast<DWORD>(cs.style) & WS_MAXIMIZE)
            pWidget->showMaximized();
        else
            pWidget->show();
    }
    else if (!pWidget->isWindow())
    {
        // A child made without WS_VISIBLE stays hidden until it is shown,
        // also when its parent appears later.
        pWidget->hide();
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// destruction

static void CollectTree(CWnd* pWnd, std::vector<CWnd*>& out)
{
    // Each window comes before the windows inside it. DestroyWindow walks the list forwards to
    // reach parents first and backwards to reach children first.
    out.push_back(pWnd);
    for (CWnd* pChild : AfxChildWindows(pWnd->GetWidget()))
        CollectTree(pChild, out);
}

// Ends the window and all windows inside it: WM_DESTROY goes down the tree, WM_NCDESTROY comes
// back up, and the widget is deleted last. FALSE when there is no window, when its destruction is
// already running or when a hook refuses.
BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr || m_p->bDestroying)
        return FALSE;
    if (AfxCallCbtHooks(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(this), 0) != 0 || m_hWnd == nullptr)
        return FALSE;
    // Copied now, because this object may have been deleted by its own PostNcDestroy before the
    // widget's turn comes.
    QPointer<QWidget> widget = m_p->widget;
    const bool bOwnsWidget = m_p->bOwnsWidget;
    std::vector<CWnd*> tree;
    CollectTree(this, tree);
    // Marked before the first WM_DESTROY, so a handler that calls DestroyWindow on one of these
    // windows gets FALSE and does not start a second round.
    for (CWnd* pWnd : tree)
        pWnd->m_p->bDestroying = true;
    if (widget)
        widget->hide();
    // Parents hear of it before their children ...
    for (CWnd* pWnd : tree)
    {
        // A handler that ran earlier in the loop may have deleted this object.
        if (!AfxIsLiveWindow(pWnd))
            continue;
        pWnd->m_p->timers.clear();
        // A mouse grab left on a dying window would keep the mouse from the others, so the grab
        // and the cursor's confinement end here.
        if (g_pCapture == pWnd)
        {
            g_pCapture = nullptr;
            ClipCursor(nullptr);
            if (pWnd->m_p->widget)
                pWnd->m_p->widget->releaseMouse();
        }
        ::SendMessage(pWnd, WM_DESTROY, 0, 0);
    }
    // ... and children are gone before their parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
    {
        CWnd* pWnd = *it;
        if (!AfxIsLiveWindow(pWnd))
            continue;
        AfxDestroySystemMenu(pWnd);
        ::SendMessage(pWnd, WM_NCDESTROY, 0, 0);
        // A window whose OnNcDestroy did not reach the base class.
        if (AfxIsLiveWindow(pWnd))
            pWnd->Detach();
    }
    if (widget && bOwnsWidget)
    {
        if (WidgetInEvent(widget))
            widget->deleteLater();
        else
            delete widget.data();
    }
    return TRUE;
}

// Cuts the tie between window and widget and puts the object back to where it was before creation,
// so it can be created again. It sends no message and does not delete the widget. The widget
// pointer goes last because the steps above need it.
void CWnd::Detach()
{
    if (m_p->widget)
    {
        m_p->widget->removeEventFilter(CWndEventFilter::Instance());
        AfxUnmapWidget(m_p->widget);
    }
    m_p->timers.clear();
    m_p->dcs.clear();
    m_p->backing = QImage();
    m_p->invalid = QRegion();
    m_p->requested = QRegion();
    // The bars are children of the window's widget and are deleted with it; only the pointers and
    // the scroll data are dropped here.
    for (CWndScrollBar& bar : m_p->bars)
        bar = CWndScrollBar{};
    g_live.erase(this);
    if (g_pCapture == this)
        g_pCapture = nullptr;
    if (g_pLastFocus == this)
        g_pLastFocus = nullptr;
    m_hWnd = nullptr;
    // A procedure set with SetWindowLongPtr does not carry over to the next window this object
    // becomes.
    m_pfnWndProc = &AfxWndProc;
    m_p->widget = nullptr;
}

// The last call in a window's life, made after Detach; an override may delete the object here.
void CWnd::PostNcDestroy() {}

// ---------------------------------------------------------------------------
// message dispatch

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hWnd == nullptr)
        return 0;
    // Kept on the stack and put back after the call: a handler may send further messages, and when
    // it then calls Default() it must find its own message again and not the inner one.
    const MSG saved = g_currentMsg;
    g_currentMsg.hwnd = hWnd;
    g_currentMsg.message = message;
    g_currentMsg.wParam = wParam;
    g_currentMsg.lParam = lParam;
    g_currentMsg.time = TickNow();
    g_currentMsg.pt = CursorScreenPos();
    // The window may be deleted during this call, so hWnd is not used after it.
    const LRESULT result = hWnd->WindowProc(message, wParam, lParam);
    g_currentMsg = saved;
    return result;
}

// For a replacement procedure that passes a message on to the one it replaced; without a previous
// procedure the answer is 0.
LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return lpPrevWndFunc != nullptr ? lpPrevWndFunc(hWnd, message, wParam, lParam) : 0;
}

// The qualified call skips an override of DefWindowProc in a derived class and goes straight to
// the base behaviour. A dead or null handle gives 0.
LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AfxIsLiveWindow(hWnd) ? hWnd->CWnd::DefWindowProc(message, wParam, lParam) : 0;
}

// Runs the window's procedure at once, on the caller's stack. A window that is not live answers 0,
// so a 0 does not show that the message was handled. With a replaced procedure AfxWndProc runs
// only if the replacement passes the message on.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!AfxIsLiveWindow(hWnd) || hWnd->m_hWnd == nullptr)
        return 0;
    return hWnd->m_pfnWndProc(hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

// Puts the message into the queue with the time and cursor position of this moment.
// PreTranslateMessage and PeekMessage see those values; AfxWndProc takes new ones when it handles
// the message. A null handle is allowed for messages without a window; a dead handle or a missing
// application gives FALSE.
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CPostedQueue* pQueue = PostedQueue();
    if (pQueue == nullptr || (hWnd != nullptr && !AfxIsLiveWindow(hWnd)))
        return FALSE;
    pQueue->Post(MSG{hWnd, message, wParam, lParam, TickNow(), CursorScreenPos()});
    return TRUE;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_hWnd != nullptr && ::PostMessage(m_hWnd, message, wParam, lParam);
}

// The quit waits its turn in the queue, so messages posted before it are still handled;
// DispatchMessage acts on it.
void PostQuitMessage(int nExitCode)
{
    ::PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0);
}

// Looks through the posted messages only and does not wait. A null hWnd accepts any window and two
// zero filters accept any message; the oldest match is the one reported. Without PM_REMOVE it
// stays in the queue and will still be dispatched.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    CPostedQueue* pQueue = PostedQueue();
    if (pQueue == nullptr)
        return FALSE;
    for (auto it = pQueue->queue.begin(); it != pQueue->queue.end(); ++it)
    {
        if (hWnd != nullptr && it->hwnd != hWnd)
            continue;
        // Both ends of the range are included, so the same number twice picks out one message, as
        // AfxDiscardPendingQuit does with WM_QUIT.
        if ((wMsgFilterMin != 0 || wMsgFilterMax != 0) && (it->message < wMsgFilterMin || it->message > wMsgFilterMax))
            continue;
        if (lpMsg != nullptr)
            *lpMsg = *it;
        if (wRemoveMsg & PM_REMOVE)
            pQueue->queue.erase(it);
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessage(const MSG* lpMsg)
{
    if (lpMsg == nullptr)
        return 0;
    // Of the messages without a window only WM_QUIT has an effect; the others end here.
    if (lpMsg->hwnd == nullptr)
    {
        if (lpMsg->message == WM_QUIT)
        {
            // Qt ignores exit() while no loop runs, so a quit that comes early is remembered for
            // AfxRunApplicationLoop.
            if (g_bInAppLoop)
                QCoreApplication::exit(static_cast<int>(lpMsg->wParam));
            else
                g_pendingQuit = true;
        }
        return 0;
    }
    // The window may have gone between posting and now.
    if (!AfxIsLiveWindow(lpMsg->hwnd))
        return 0;
    // A timer message with a function in lParam calls that function in place of the window's
    // procedure.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0)
    {
        auto pfn = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        pfn(lpMsg->hwnd, WM_TIMER, static_cast<UINT_PTR>(lpMsg->wParam), TickNow());
        return 0;
    }
    return ::SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL TranslateMessage(const MSG*)
{
    // Characters are made from Qt's key events as they arrive.
    return FALSE;
}

void AfxRunApplicationLoop()
{
    // A quit that came before the loop is used up here, and the loop does not start at all.
    if (g_pendingQuit)
    {
        g_pendingQuit = false;
        return;
    }
    // The old value is put back at the end, not simply false, so an inner loop leaves the outer
    // one marked as running.
    const bool bWasInAppLoop = g_bInAppLoop;
    g_bInAppLoop = true;
    QCoreApplication::exec();
    g_bInAppLoop = bWasInAppLoop;
}

// Drops both forms a waiting quit can have: the flag left by one already dispatched, and WM_QUIT
// messages still in the queue. Without it, the next loop would end as soon as it began.
void AfxDiscardPendingQuit()
{
    g_pendingQuit = false;
    // Without the application its queue has gone with it; at exit the
    // queue's own static may be gone too.
    if (QCoreApplication::instance() == nullptr)
        return;
    MSG msg;
    // The condition does the work: each turn takes one WM_QUIT out, until none is left.
    while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
    {
    }
}

void AfxPumpOneMessage(const MSG& msg)
{
    // A copy, since PreTranslateMessage may change the message; what it changes is what gets
    // dispatched.
    MSG m = msg;
    if (m.hwnd != nullptr && AfxIsLiveWindow(m.hwnd) && CWnd::WalkPreTranslateTree(nullptr, &m))
        return;
    DispatchMessage(&m);
}

void AfxPumpPlatformEvents()
{
    // Handles what is waiting and returns; it does not wait for more to arrive.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The address of the record itself and not of a copy: its contents change as soon as another
// message is sent, and come back when that one is done.
const MSG* CWnd::GetCurrentMessage()
{
    return &g_currentMsg;
}

MSG& AfxCurrentMessage()
{
    return g_currentMsg;
}

DWORD GetMessagePos()
{
    // Each coordinate is cut to 16 bits. A negative one, as on a screen left of the main one,
    // survives only if it is read back signed, as GET_X_LPARAM does: -5 travels as 0xFFFB.
    return MAKELONG(static_cast<WORD>(g_currentMsg.pt.x), static_cast<WORD>(g_currentMsg.pt.y));
}

DWORD GetMessageTime()
{
    return g_currentMsg.time;
}

// The standard reaction to the message now being handled. It takes the parameters from the current
// message and not from the handler's arguments, so changing those has no effect on it. Outside a
// handler there is no message for it to repeat.
LRESULT CWnd::Default()
{
    return DefWindowProc(g_currentMsg.message, g_currentMsg.wParam, g_currentMsg.lParam);
}

// The default runs only for messages OnWndMsg did not take. The base handlers count as taking
// theirs, which is why they call Default() themselves.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // When the default is reached for the very message a toolkit event was turned into, the
    // program has left it alone, and the toolkit may handle the event as well.
    if (m_p->pTranslation != nullptr && m_p->pTranslation->message == message)
        m_p->pTranslation->bPassToQt = true;
    // The toolkit paints such a widget itself, so several defaults below do nothing for it.
    const bool bQtWidget = !m_p->bOwnPaint;
    switch (message)
    {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SETREDRAW:
        SetRedraw(static_cast<BOOL>(wParam != 0));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(&ps);
        EndPaint(&ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        // The answer 1 says the background has been filled, 0 that it has not.
        auto* pDC = reinterpret_cast<CDC*>(wParam);
        if (pDC == nullptr || bQtWidget)
            return 0;
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, GetSysColor(COLOR_WINDOW));
        return 1;
    }
    case WM_SETTEXT:
        m_p->strText = reinterpret_cast<LPCSTR>(lParam);
        if (m_p->widget)
            m_p->widget->setWindowTitle(ToQString(m_p->strText));
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0)
            return 0;
        auto* buf = reinterpret_cast<char*>(lParam);
        // One byte of the buffer is for the end mark, and lengths are in bytes. With a buffer of 4
        // and a text of two double-byte characters n is 3; the loop steps to 2, finds that the
        // next step would reach 4, and stops, so one whole character is copied and 2 is returned.
        int n = std::min(static_cast<int>(wParam) - 1, m_p->strText.GetLength());
        // Never cut a double-byte character in two.
        int safe = 0;
        while (safe < n)
        {
            const int next = NextCharIndex(m_p->strText, m_p->strText.GetLength(), safe);
            if (next > n)
                break;
            safe = next;
        }
        std::memcpy(buf, m_p->strText.GetString(), static_cast<size_t>(safe));
        buf[safe] = '\0';
        return safe;
    }
    // In bytes and without the end mark, so a buffer needs one more.
    case WM_GETTEXTLENGTH:
        return m_p->strText.GetLength();
    // WM_SIZE and WM_MOVE are sent from here. A window that handles WM_WINDOWPOSCHANGED without
    // calling the default does not get them for this change.
    case WM_WINDOWPOSCHANGED:
        m_p->ReportSizeAndMove(this);
        return 0;
    case WM_RBUTTONUP:
        if (!bQtWidget)
        {
            // The release made the menu: the toolkit must not hand it on to
            // the parent window, which would make a second one.
            if (m_p->pTranslation != nullptr && m_p->pTranslation->message == message)
                m_p->pTranslation->bPassToQt = false;
            // Button messages carry client coordinates, WM_CONTEXTMENU carries screen ones.
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(&pt);
            ::SendMessage(m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), AfxPackPoint(pt.x, pt.y));
        }
        return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // Each child hands the message to its parent, which does the same in its own default,
        // until a window handles it or a top-level window ends the chain.
        if (!bQtWidget && (m_dwStyle & WS_CHILD))
        {
            if (CWnd* pParent = GetParent())
                return ::SendMessage(pParent, message, wParam, lParam);
        }
        return 0;
    case WM_SETCURSOR:
        // The outer windows are asked first. TRUE from one of them means it has set the cursor,
        // and the child must leave it alone.
        if (m_dwStyle & WS_CHILD)
        {
            CWnd* pParent = GetParent();
            if (pParent != nullptr && ::SendMessage(pParent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
        }
        if (!bQtWidget)
        {
            // The sizing borders show which way they size.
            ::SetCursor(::LoadCursor(nullptr, AfxHitTestCursor(static_cast<SHORT>(LOWORD(lParam)))));
        }
        return FALSE;
    case WM_MOUSEACTIVATE:
        // The parent's answer wins. When no window on the way up decides, the topmost answers
        // MA_ACTIVATE.
        if (m_dwStyle & WS_CHILD)
        {
            CWnd* pParent = GetParent();
            if (pParent != nullptr)
            {
                const LRESULT r = ::SendMessage(pParent, WM_MOUSEACTIVATE, wParam, lParam);
                if (r != 0)
                    return r;
            }
        }
        return MA_ACTIVATE;
    case WM_CANCELMODE:
        // A menu this window tracks ends.
        AfxCancelMenus(this);
        return 0;
    case WM_NCCALCSIZE:
        // The whole window is client unless the window says otherwise.
        return 0;
    case WM_NCPAINT:
        if (!m_p->nc.isNull() && m_p->widget)
        {
            CWindowDC dc(this);
            const QRect inner = m_p->widget->rect().marginsRemoved(m_p->nc);
            // The part inside the frame, client area and bars, is cut out first, so that filling
            // the whole window colours only the frame.
            dc.ExcludeClipRect(inner.left(), inner.top(), inner.left() + inner.width(), inner.top() + inner.height());
            dc.FillSolidRect(0, 0, m_p->widget->width(), m_p->widget->height(), ::GetSysColor(COLOR_BTNFACE));
        }
        return 0;
    case WM_NCHITTEST:
        return AfxDefaultHitTest(this, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_NCLBUTTONDOWN: {
        const auto hit = static_cast<int>(wParam);
        // Remembered until the button is let go, when WM_NCLBUTTONUP compares it with the part
        // under the pointer.
        m_p->nNcPressHit = hit;
        // The title bar starts a move and the borders a sizing. The border codes 10 to 17 become
        // the edges 1 to 8: HTBOTTOMRIGHT gives 17 - 10 + 1 = 8. The edge goes into the low four
        // bits of the command, where CMoveSizeTracker reads it.
        if (hit == HTCAPTION)
            ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
            ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_SIZE | static_cast<UINT>(hit - HTLEFT + 1), lParam);
        return 0;
    }
    case WM_NCLBUTTONUP: {
        // The close box closes when pressed and let go on it.
        const int pressed = m_p->nNcPressHit;
        m_p->nNcPressHit = 0;
        if (pressed == HTCLOSE && static_cast<int>(wParam) == HTCLOSE)
            ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    }
    case WM_SYSCOMMAND:
        // A hook that answers other than 0 stops the command.
        if (AfxCallCbtHooks(HCBT_SYSCOMMAND, wParam, lParam) != 0)
            return 0;
        // The low four bits carry details, such as the edge of a sizing, and are masked off to
        // find the command.
        switch (wParam & 0xFFF0)
        {
        case SC_MOVE:
        case SC_SIZE:
            AfxStartMoveSize(this, static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            break;
        case SC_CLOSE:
            ::SendMessage(m_hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_MAXIMIZE);
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}

// Unpacks the parameters of the messages listed and calls the virtual handler for each; other
// messages go to DispatchMessageEntry. FALSE means nobody took the message and WindowProc must run
// the default. WM_COMMAND and WM_NOTIFY can come out that way too, when no handler on their route
// wants them.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    // Made for each message but meaningful only where lParam holds a position. The words are read
    // signed, so points left of or above the origin stay negative.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const UINT nFlags = static_cast<UINT>(wParam);
    switch (message)
    {
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam))
            return FALSE;
        lResult = 1;
        break;
    case WM_NOTIFY:
        if (!OnNotify(wParam, lParam, &lResult))
            return FALSE;
        break;
    case WM_CREATE:
        lResult = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_NCDESTROY:
        OnNcDestroy();
        break;
    case WM_CLOSE:
        OnClose();
        break;
    case WM_PAINT:
        OnPaint();
        break;
    case WM_ERASEBKGND:
        lResult = OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
        break;
    case WM_SIZE:
        // Extents are not negative, so these words are read unsigned and reach up to 65535.
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_MOVE:
        OnMove(point.x, point.y);
        break;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), reinterpret_cast<CWnd*>(lParam), HIWORD(wParam));
        break;
    case WM_MOUSEACTIVATE:
        lResult = OnMouseActivate(reinterpret_cast<CWnd*>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<CWnd*>(wParam));
        break;
    case WM_KILLFOCUS:
        OnKillFocus(reinterpret_cast<CWnd*>(wParam));
        break;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case WM_ENABLE:
        OnEnable(static_cast<BOOL>(wParam));
        break;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(nFlags, point);
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(nFlags, point);
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(nFlags, point);
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(nFlags, point);
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(nFlags, point);
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(nFlags, point);
        break;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(nFlags, point);
        break;
    case WM_MBUTTONDOWN:
        OnMButtonDown(nFlags, point);
        break;
    case WM_MBUTTONUP:
        OnMButtonUp(nFlags, point);
        break;
    case WM_MBUTTONDBLCLK:
        OnMButtonDblClk(nFlags, point);
        break;
    case WM_MOUSEWHEEL:
        lResult = OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), point);
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_KEYDOWN:
        OnKeyDown(nFlags, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_KEYUP:
        OnKeyUp(nFlags, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_CHAR:
        OnChar(nFlags, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(nFlags, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_SYSKEYUP:
        OnSysKeyUp(nFlags, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_SYSCHAR:
        OnSysChar(nFlags, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_CONTEXTMENU:
        OnContextMenu(reinterpret_cast<CWnd*>(wParam), point);
        break;
    case WM_SETCURSOR:
        lResult = OnSetCursor(reinterpret_cast<CWnd*>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_NCCALCSIZE:
        OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        break;
    case WM_NCPAINT:
        OnNcPaint();
        break;
    case WM_NCHITTEST:
        lResult = OnNcHitTest(point);
        break;
    case WM_NCMOUSEMOVE:
        OnNcMouseMove(nFlags, point);
        break;
    case WM_NCLBUTTONDOWN:
        OnNcLButtonDown(nFlags, point);
        break;
    case WM_NCLBUTTONUP:
        OnNcLButtonUp(nFlags, point);
        break;
    case WM_NCLBUTTONDBLCLK:
        OnNcLButtonDblClk(nFlags, point);
        break;
    case WM_NCRBUTTONDOWN:
        OnNcRButtonDown(nFlags, point);
        break;
    case WM_NCRBUTTONUP:
        OnNcRButtonUp(nFlags, point);
        break;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), reinterpret_cast<CScrollBar*>(lParam));
        break;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), reinterpret_cast<CScrollBar*>(lParam));
        break;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(reinterpret_cast<CWnd*>(lParam));
        break;
    case WM_CANCELMODE:
        OnCancelMode();
        break;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        break;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        break;
    case WM_SETTINGCHANGE:
        OnSettingChange(static_cast<UINT>(wParam), reinterpret_cast<LPCSTR>(lParam));
        break;
    default:
        if (!DispatchMessageEntry(message, wParam, lParam, &lResult))
            return FALSE;
        break;
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

// With a null lParam the command comes from a menu or a key, otherwise from the control whose
// handle it is. TRUE means the command is dealt with, which includes a disabled one.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    auto* hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr)
    {
        // Menus and keys: a disabled command is not carried out.
        if (nCode != 0 && nCode != 1)
            return FALSE;
        nCode = CN_COMMAND;
        // The command's update handler is asked at this moment, so a command that became disabled
        // after the menu or bar was last refreshed is still held back.
        CCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
    }
    else
    {
        // The control may deal with its own notification first; only if it does not is the command
        // routed.
        if (AfxIsLiveWindow(hWndCtrl) && hWndCtrl->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
        // Without an id there is nothing to route the notification by.
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR == nullptr)
        return FALSE;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    if (AfxIsLiveWindow(hWndCtrl) && hWndCtrl->OnChildNotify(WM_NOTIFY, 0, lParam, pResult))
        return TRUE;
    const UINT nID = static_cast<UINT>(pNMHDR->idFrom);
    // The routed code has WM_NOTIFY in its high word, so it cannot be mistaken for a control's
    // WM_COMMAND code, which has only 16 bits. The notification code is cut to its low word: -2
    // goes in as 0xFFFE, and a map entry must be built the same way to match.
    const int nCode = static_cast<int>(MAKELONG(static_cast<WORD>(pNMHDR->code), static_cast<WORD>(WM_NOTIFY)));
    AFX_NOTIFY extra{pNMHDR, pResult};
    return OnCmdMsg(nID, nCode, &extra, nullptr);
}

// A control overrides this to handle what it would report to its parent; FALSE leaves it to the
// parent.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

// TRUE from an override uses the message up, and it is not dispatched.
BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Offers the message to its target and then to each parent, up to and including hWndStop or the
// first top-level window. TRUE means it has been used up. The walk stops when a window does not
// survive its turn, as there is then no parent to ask.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (CWnd* pWnd = pMsg->hwnd; pWnd != nullptr; pWnd = pWnd->GetParent())
    {
        if (!AfxIsLiveWindow(pWnd))
            return FALSE;
        if (pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (pWnd == hWndStop || !AfxIsLiveWindow(pWnd))
            break;
        // GetParent of a top-level window is its owner, which must not see messages meant for
        // another window, so the walk ends here.
        if (pWnd->GetWidget() != nullptr && pWnd->GetWidget()->isWindow())
            break;
    }
    return FALSE;
}

// Goes to the direct children and, with bDeep, to theirs in turn; the window itself is left out.
// The second test is there because a child may be destroyed by the message it was just sent.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    for (CWnd* pChild : AfxChildWindows(GetWidget()))
    {
        if (!AfxIsLiveWindow(pChild))
            continue;
        ::SendMessage(pChild, message, wParam, lParam);
        if (bDeep && AfxIsLiveWindow(pChild))
            pChild->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

// ---------------------------------------------------------------------------
// default handlers

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // The default gives 0, which lets the creation go on; -1 from an override makes FinishCreate
    // destroy the window.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
// The order matters: the default still needs the window, Detach ends it, and PostNcDestroy may
// delete the object. An override calls this version as its last act. If it does not, DestroyWindow
// detaches the window itself, but PostNcDestroy is then not called.
void CWnd::OnNcDestroy()
{
    Default();
    Detach();
    PostNcDestroy();
}
// The default destroys the window, so an override that does not call this keeps it open.
void CWnd::OnClose()
{
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    return static_cast<int>(Default());
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnEnable(BOOL)
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDblClk(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseLeave()
{
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
void CWnd::OnCancelMode()
{
    Default();
    // ReleaseCapture acts on whichever window holds the capture, so the test keeps it from taking
    // another window's.
    if (g_pCapture == this)
        ReleaseCapture();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL)
{
    Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU)
{
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*)
{
    Default();
}
void CWnd::OnNcPaint()
{
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}
void CWnd::OnNcMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnSettingChange(UINT, LPCSTR)
{
    Default();
}

// ---------------------------------------------------------------------------
// hierarchy

CWnd* CWnd::GetParent() const
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr)
        return nullptr;
    // For a top-level window the answer is its owner, if that is still live; for a child it is the
    // nearest window above, past widgets that have none.
    if (!(m_dwStyle & WS_CHILD))
        return m_pOwner != nullptr && AfxIsLiveWindow(m_pOwner) ? m_pOwner : nullptr;
    return FromWidget(pWidget->parentWidget());
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    CWnd* pOld = GetParent();
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr)
        return nullptr;
    // Qt hides a widget whose parent changes, so its state is remembered and it is shown again
    // afterwards.
    const bool bVisible = pWidget->isVisible();
    QWidget* pNewParent = pWndNewParent != nullptr ? pWndNewParent->GetClientWidget() : nullptr;
    pWidget->setParent(pNewParent);
    if (pNewParent != nullptr)
        m_dwStyle |= WS_CHILD;
    if (bVisible)
        pWidget->show();
    return pOld;
}

// Climbs only while the style says child, so it ends at the first window that is not one and does
// not go on to that window's owner. A top-level window answers itself.
CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* pWnd = this;
    while (pWnd->m_dwStyle & WS_CHILD)
    {
        CWnd* pParent = pWnd->GetParent();
        if (pParent == nullptr)
            break;
        pWnd = pParent;
    }
    return const_cast<CWnd*>(pWnd);
}

// The search starts with the parent, so a frame does not find itself. From a top-level window it
// goes on through the owner, and a dialog thus finds the frame it belongs to.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* pWnd = GetParent(); pWnd != nullptr; pWnd = pWnd->GetParent())
    {
        if (pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

// Starts with this window if it is a frame, else with the nearest frame above, and goes outwards
// until no further frame encloses or owns the one reached. Null when there is none at all.
CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* pFrame =
        IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
    while (pFrame != nullptr)
    {
        CFrameWnd* pParent = pFrame->GetParentFrame();
        if (pParent == nullptr)
            break;
        pFrame = pParent;
    }
    return pFrame;
}

CWnd* CWnd::GetOwner() const
{
    return m_pOwner != nullptr ? m_pOwner : GetParent();
}

// Looks at direct children only. When several have the same id, the first in the child order is
// returned.
CWnd* CWnd::GetDlgItem(int nID) const
{
    for (CWnd* pChild : AfxChildWindows(GetWidget()))
    {
        if (pChild->m_nID == static_cast<UINT>(nID))
            return pChild;
    }
    return nullptr;
}

int CWnd::SetDlgCtrlID(int nID)
{
    const int nOld = static_cast<int>(m_nID);
    m_nID = static_cast<UINT>(nID);
    return nOld;
}

// First, last, next and previous follow the list that AfxChildWindows gives, made anew for each
// call. They need a child window with a parent; for others, and past either end of the list, the
// answer is null.
CWnd* CWnd::GetWindow(UINT nCmd) const
{
    if (nCmd == GW_CHILD)
    {
        const auto children = AfxChildWindows(GetWidget());
        return children.empty() ? nullptr : children.front();
    }
    if (nCmd == GW_OWNER)
        return m_pOwner;
    CWnd* pParent = GetParent();
    if (pParent == nullptr || !(m_dwStyle & WS_CHILD))
        return nullptr;
    const auto siblings = AfxChildWindows(pParent->GetWidget());
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (siblings.empty() || it == siblings.end())
        return nullptr;
    switch (nCmd)
    {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return (it + 1) != siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != siblings.begin() ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

// Compares each window above pWnd with this one, up to and including the first that is not a
// child. A window is not its own child, and null gives FALSE.
BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    for (const CWnd* p = pWnd != nullptr ? pWnd->GetParent() : nullptr; p != nullptr; p = p->GetParent())
    {
        if (p == this)
            return TRUE;
        if (!(p->m_dwStyle & WS_CHILD))
            break;
    }
    return FALSE;
}

// The point is in client coordinates. Outside the window the answer is null; inside it, where no
// child lies, the window itself.
CWnd* CWnd::ChildWindowFromPoint(POINT point) const
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr || !QRect(QPoint(0, 0), pWidget->size().shrunkBy(m_p->nc)).contains(point.x, point.y))
        return nullptr;
    const QPoint pt = QPoint(point.x, point.y) + m_p->ClientOrigin();
    // The first in the Z order: Qt keeps siblings bottom first.
    const std::vector<CWnd*> children = AfxChildWindows(pWidget);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        CWnd* pChild = *it;
        QWidget* w = pChild->GetWidget();
        // isVisibleTo asks whether the child would show if this window did, so the answer does not
        // depend on this window being visible itself.
        if (w != nullptr && w->isVisibleTo(pWidget) && QRect(w->mapTo(pWidget, QPoint(0, 0)), w->size()).contains(pt))
            return pChild;
    }
    return const_cast<CWnd*>(this);
}

// ---------------------------------------------------------------------------
// state

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    // Returns whether the style changed. A bit that is both removed and added ends up set. A
    // change of a scroll bar bit shows or hides that bar at once; other bits are only stored here,
    // so WS_VISIBLE, for one, does not show the window.
    const DWORD dwOld = m_dwStyle;
    m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd;
    if ((dwOld ^ m_dwStyle) & WS_HSCROLL)
        ShowScrollBar(SB_HORZ, (m_dwStyle & WS_HSCROLL) != 0);
    if ((dwOld ^ m_dwStyle) & WS_VSCROLL)
        ShowScrollBar(SB_VERT, (m_dwStyle & WS_VSCROLL) != 0);
    return dwOld != m_dwStyle;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    const DWORD dwOld = m_dwExStyle;
    m_dwExStyle = (m_dwExStyle & ~dwRemove) | dwAdd;
    return dwOld != m_dwExStyle;
}

// Answers whether the window was visible before, not whether the call worked. When the visibility
// changes, WM_SHOWWINDOW and WM_WINDOWPOSCHANGING go out before the widget is touched and
// WM_WINDOWPOSCHANGED follows.
BOOL CWnd::ShowWindow(int nCmdShow)
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr)
        return FALSE;
    // The style bit counts as well, because a child that has been shown is not visible to Qt while
    // its parent is hidden.
    const BOOL bWasVisible = pWidget->isVisible() || (m_dwStyle & WS_VISIBLE) != 0;
    const bool bShow = nCmdShow != SW_HIDE;
    const bool bChange = bShow != static_cast<bool>(bWasVisible);
    if (bChange)
        ::SendMessage(m_hWnd, WM_SHOWWINDOW, bShow, 0);
    if (m_hWnd == nullptr)
        return bWasVisible;
    // Inside SetWindowPos the caller tells the window once for all it did.
    const bool bTell = m_p->nPosChanging == 0;
    const UINT nFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                        (bChange ? (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) : 0);
    if (bTell && bChange)
    {
        WINDOWPOS wp{m_hWnd, nullptr, 0, 0, 0, 0, nFlags};
        ::SendMessage(m_hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        // A handler may have destroyed the window, or destroyed it and created it again with
        // another widget.
        if (m_hWnd == nullptr || GetWidget() != pWidget)
            return bWasVisible;
    }
    // Raised so that geometry changes that Qt makes while showing or hiding are not reported as
    // the toolkit's own.
    ++m_p->nPosChanging;
    switch (nCmdShow)
    {
    case SW_HIDE:
        pWidget->hide();
        m_dwStyle &= ~WS_VISIBLE;
        break;
    case SW_SHOWMAXIMIZED:
        pWidget->showMaximized();
        m_dwStyle |= WS_VISIBLE;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        pWidget->showMinimized();
        m_dwStyle |= WS_VISIBLE;
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        pWidget->showNormal();
        m_dwStyle |= WS_VISIBLE;
        break;
    default:
        pWidget->show();
        m_dwStyle |= WS_VISIBLE;
        break;
    }
    // The three commands named here leave the active window as it is; only a top-level window can
    // be activated.
    if (bShow && !(nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWNOACTIVATE || nCmdShow == SW_SHOWMINNOACTIVE) &&
        pWidget->isWindow())
        pWidget->activateWindow();
    // Showing can run handlers that destroy the window, and the count must not be lowered on one
    // that is gone.
    if (m_hWnd != nullptr)
    {
        --m_p->nPosChanging;
        if (bTell)
            AfxSendWindowPosChanged(this, nullptr, nFlags);
    }
    return bWasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* pWidget = GetWidget();
    return pWidget != nullptr && pWidget->isVisible();
}

// Answers whether the window was disabled before, not whether the call worked. WM_ENABLE is sent
// only on a change.
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr)
        return FALSE;
    const BOOL bWasDisabled = !pWidget->isEnabled();
    // Equal values mean a change: enabling a window that was disabled (1 and 1) or disabling one
    // that was not (0 and 0).
    if (static_cast<bool>(bEnable) == static_cast<bool>(bWasDisabled))
    {
        pWidget->setEnabled(bEnable != FALSE);
        if (bEnable)
            m_dwStyle &= ~WS_DISABLED;
        else
            m_dwStyle |= WS_DISABLED;
        ::SendMessage(m_hWnd, WM_ENABLE, bEnable, 0);
    }
    return bWasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    QWidget* pWidget = GetWidget();
    return pWidget != nullptr && pWidget->isEnabled();
}

BOOL CWnd::IsIconic() const
{
    QWidget* pWidget = GetWidget();
    return pWidget != nullptr && pWidget->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    QWidget* pWidget = GetWidget();
    return pWidget != nullptr && pWidget->isMaximized();
}

void CWnd::SetWindowText(LPCSTR lpszString)
{
    ::SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString != nullptr ? lpszString : ""));
}

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpszStringBuf)));
}

// The length comes first, and one byte more is reserved for the end mark. The buffer is then
// closed at the number of bytes really copied, which may be smaller than the length asked for.
void CWnd::GetWindowText(CString& rString) const
{
    const int n = GetWindowTextLength();
    char* buf = rString.GetBuffer(n + 1);
    const int got = GetWindowText(buf, n + 1);
    rString.ReleaseBuffer(got);
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // Only the pointer is kept, so the font must live for as long as the window uses it.
    m_pFont = pFont;
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont != nullptr ? pFont->m_hObject : nullptr), bRedraw);
}

// While updates are off Qt paints nothing of the widget; switching them on again makes it ask for
// a full repaint.
void CWnd::SetRedraw(BOOL bRedraw)
{
    m_p->bRedraw = bRedraw != FALSE;
    if (m_p->widget)
        m_p->widget->setUpdatesEnabled(m_p->bRedraw);
}

// ---------------------------------------------------------------------------
// geometry

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    QWidget* pWidget = GetWidget();
    if (lpRect == nullptr)
        return;
    if (pWidget == nullptr)
    {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    // A top-level window's rectangle includes the frame the desktop draws, unlike the one
    // AfxWindowPosRect gives and SetWindowPos works with.
    QRect r =
        pWidget->isWindow() ? pWidget->frameGeometry() : QRect(pWidget->mapToGlobal(QPoint(0, 0)), pWidget->size());
    *lpRect = ToRect(r);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (lpRect == nullptr)
        return;
    // In a window smaller than its scroll bars the extents can come out negative, so they are held
    // at 0.
    const QRect r = m_p->ClientQRect();
    *lpRect = RECT{0, 0, std::max(0, r.width()), std::max(0, r.height())};
}

// The client origin is added before the mapping, because Qt counts from the corner of the widget,
// frame included. Without a widget the point is left as it was.
void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr || lpPoint == nullptr)
        return;
    if (m_p->clientArea)
        pWidget = m_p->clientArea.data();
    const QPoint p = pWidget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y) + m_p->ClientOrigin());
    *lpPoint = POINT{p.x(), p.y()};
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    POINT pts[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
    ClientToScreen(&pts[0]);
    ClientToScreen(&pts[1]);
    *lpRect = RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

// The reverse of ClientToScreen, so the origin is taken off after the mapping.
void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr || lpPoint == nullptr)
        return;
    if (m_p->clientArea)
        pWidget = m_p->clientArea.data();
    const QPoint p = pWidget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y)) - m_p->ClientOrigin();
    *lpPoint = POINT{p.x(), p.y()};
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    POINT pts[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
    ScreenToClient(&pts[0]);
    ScreenToClient(&pts[1]);
    *lpRect = RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

// Goes by way of screen coordinates. With a null target they stay screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    for (UINT i = 0; i < nCount; ++i)
    {
        ClientToScreen(&lpPoint[i]);
        if (pwndTo != nullptr)
            pwndTo->ScreenToClient(&lpPoint[i]);
    }
}

// The rectangle is treated as two points, left with top and right with bottom, which relies on
// RECT holding its four numbers in that order.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

namespace
{
// A child goes after the other in its parent's list of children, which is
// the Z order GetWindow walks and the tab order; top-level windows stack
// under the other, as the window manager knows them.
void StackAfter(QWidget* pWidget, QWidget* pAfter)
{
    QWidget* pParent = pAfter->parentWidget();
    // Without a common parent there is no shared list of children to place the widget in.
    if (pParent == nullptr || pWidget->parentWidget() != pParent)
    {
        pWidget->stackUnder(pAfter);
        return;
    }
    const QObjectList& children = pParent->children();
    const qsizetype nAt = children.indexOf(pAfter);
    // Qt can put a widget under another but not above one, so "after pAfter" becomes "under the
    // next widget behind it". With children A, B, C, placing A after B puts it under C and gives
    // B, A, C. With nothing behind pAfter the widget is raised to the end.
    for (qsizetype i = nAt + 1; nAt >= 0 && i < children.size(); ++i)
    {
        auto* pNext = qobject_cast<QWidget*>(children[i]);
        if (pNext == nullptr || pNext == pWidget)
            continue;
        pWidget->stackUnder(pNext);
        return;
    }
    pWidget->raise();
}
} // namespace

// Moves, sizes, restacks, shows and hides in one step, with WM_WINDOWPOSCHANGING before and
// WM_WINDOWPOSCHANGED after. Position and size are in the parent's client coordinates for a child.
// When nothing would change it answers TRUE and sends nothing.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr)
        return FALSE;
    const QRect before = AfxWindowPosRect(pWidget);
    const bool bWasVisible = pWidget->isVisible() || (m_dwStyle & WS_VISIBLE) != 0;
    // Parts of the request that match the present state are flagged as no change, here and below,
    // so the window is not told of things that do not happen.
    if (x == before.x() && y == before.y())
        nFlags |= SWP_NOMOVE;
    if (cx == before.width() && cy == before.height())
        nFlags |= SWP_NOSIZE;
    if (bWasVisible)
        nFlags &= ~SWP_SHOWWINDOW;
    else
        nFlags &= ~SWP_HIDEWINDOW;
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    if ((nFlags & kKeep) == kKeep && !(nFlags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)))
        return TRUE;
    WINDOWPOS wp{m_hWnd, const_cast<CWnd*>(pWndInsertAfter), x, y, cx, cy, nFlags};
    ::SendMessage(m_hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (m_hWnd == nullptr || GetWidget() != pWidget)
        return FALSE;
    // The handler may have altered the flags, the place, the size and the order, so from here on
    // wp counts and not the arguments.
    nFlags = wp.flags;
    pWndInsertAfter = wp.hwndInsertAfter;
    // ShowWindow, called below, sees the count and leaves the report to this function; changes
    // noticed by the toolkit are kept back by it too.
    ++m_p->nPosChanging;
    const QPoint parentOrigin = pWidget->isWindow() ? QPoint(0, 0) : AfxClientOriginOf(pWidget->parentWidget());
    if (!(nFlags & SWP_NOMOVE))
        pWidget->move(wp.x + parentOrigin.x(), wp.y + parentOrigin.y());
    if (!(nFlags & SWP_NOSIZE))
        ResizeWidget(pWidget, QSize(wp.cx, wp.cy));
    // Moving and sizing can run handlers that destroy the window, hence the test of m_hWnd before
    // each further step.
    if ((nFlags & SWP_FRAMECHANGED) && m_hWnd != nullptr)
    {
        // The non-client area is asked again and repainted.
        m_p->CalcNonClient(this);
        m_p->bNcInvalid = true;
        if (m_p->widget)
            m_p->widget->update();
    }
    if (!(nFlags & SWP_NOZORDER) && m_hWnd != nullptr)
    {
        // HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST are the fixed values 1, -1 and -2 and
        // HWND_TOP is null: none is a window, so they are sorted out before pWndInsertAfter is
        // followed.
        if (pWndInsertAfter == HWND_BOTTOM)
            pWidget->lower();
        else if (pWndInsertAfter == HWND_TOP || pWndInsertAfter == HWND_TOPMOST)
            pWidget->raise();
        else if (pWndInsertAfter != HWND_NOTOPMOST && pWndInsertAfter->GetWidget() != nullptr)
            StackAfter(pWidget, pWndInsertAfter->GetWidget());
    }
    if ((nFlags & SWP_SHOWWINDOW) && m_hWnd != nullptr)
        ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if ((nFlags & SWP_HIDEWINDOW) && m_hWnd != nullptr)
        ShowWindow(SW_HIDE);
    // On a window that is gone or made anew, the count is no longer the one raised above and is
    // left alone.
    if (m_hWnd == nullptr || GetWidget() != pWidget)
        return TRUE;
    --m_p->nPosChanging;
    AfxSendWindowPosChanged(this, const_cast<CWnd*>(pWndInsertAfter), nFlags);
    return TRUE;
}

void CWnd::BringWindowToTop()
{
    if (QWidget* pWidget = GetWidget())
    {
        pWidget->raise();
        if (pWidget->isWindow())
            pWidget->activateWindow();
    }
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr || lpwndpl == nullptr)
        return FALSE;
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    lpwndpl->flags = 0;
    lpwndpl->showCmd = pWidget->isMaximized()   ? SW_SHOWMAXIMIZED
                       : pWidget->isMinimized() ? SW_SHOWMINIMIZED
                       : pWidget->isVisible()   ? SW_SHOWNORMAL
                                                : SW_HIDE;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    // The place before maximising or minimising, to which the window would return. Where Qt has
    // none, the present geometry stands in.
    const QRect normal = pWidget->isWindow() ? pWidget->normalGeometry() : pWidget->geometry();
    lpwndpl->rcNormalPosition = ToRect(normal.isValid() ? normal : pWidget->geometry());
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr || lpwndpl == nullptr)
        return FALSE;
    // Place before state, so that a window shown maximised already has its normal rectangle to go
    // back to.
    SetWidgetGeometry(pWidget, ToQRect(lpwndpl->rcNormalPosition));
    ShowWindow(static_cast<int>(lpwndpl->showCmd));
    return TRUE;
}

// ---------------------------------------------------------------------------
// painting

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

// The rectangle is in client coordinates and cut to the client area; null means all of it. A
// window that paints itself records the part in invalid and asks Qt for a paint; for a toolkit
// widget Qt keeps the record alone.
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    if (m_hWnd == nullptr || !m_p->widget)
        return;
    const QRect client = m_p->bOwnPaint ? m_p->ClientQRect() : m_p->widget->rect();
    const QRect r = lpRect != nullptr ? ToQRect(*lpRect).intersected(client) : client;
    if (r.isEmpty())
        return;
    if (!m_p->bOwnPaint)
    {
        m_p->widget->update(r);
        return;
    }
    m_p->invalid += r;
    // A call without bErase does not take back an earlier request: erasing stays due until nothing
    // is invalid any more.
    if (bErase)
        m_p->bErase = true;
    m_p->Flush(r);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    if (pRgn == nullptr || pRgn->m_hObject == nullptr)
    {
        Invalidate(bErase);
        return;
    }
    // The bounding box stands in for the region, so more may be repainted than was asked for: two
    // small squares in opposite corners invalidate everything between them.
    CRect box;
    pRgn->GetRgnBox(&box);
    InvalidateRect(&box, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    if (lpRect == nullptr)
        m_p->invalid = QRegion();
    else
        m_p->invalid -= ToQRect(*lpRect);
    // With nothing left to paint, a background erase that was asked for is dropped too.
    if (m_p->invalid.isEmpty())
        m_p->bErase = false;
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    if (pRgn == nullptr || pRgn->m_hObject == nullptr)
    {
        ValidateRect(nullptr);
        return;
    }
    CRect box;
    pRgn->GetRgnBox(&box);
    ValidateRect(&box);
}

// Paints at once and does not wait for the event loop, if the window is visible and, when it
// paints itself, has something invalid. The region is moved from client to widget coordinates for
// Qt.
void CWnd::UpdateWindow()
{
    if (m_hWnd == nullptr || !m_p->widget || !m_p->widget->isVisible())
        return;
    if (m_p->bOwnPaint && m_p->invalid.isEmpty())
        return;
    m_p->widget->repaint(m_p->bOwnPaint ? m_p->invalid.translated(m_p->ClientOrigin()) : QRegion(m_p->widget->rect()));
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    if (m_hWnd == nullptr)
        return FALSE;
    // The flags work in a fixed order: invalidate, frame, validate, then paint now. Painting comes
    // last so that it covers what the earlier steps marked.
    if (flags & RDW_INVALIDATE)
    {
        if (prgnUpdate != nullptr)
            InvalidateRgn(prgnUpdate, (flags & RDW_ERASE) != 0);
        else
            InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) != 0);
        if (flags & RDW_ALLCHILDREN)
        {
            // RDW_UPDATENOW is not handed down.
            for (CWnd* pChild : AfxChildWindows(GetWidget()))
                pChild->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
        }
    }
    if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE) && !m_p->nc.isNull() && m_p->widget)
    {
        m_p->bNcInvalid = true;
        // The frame alone: the whole widget less the part inside the margins.
        const QRegion ring = QRegion(m_p->widget->rect()) - QRegion(m_p->widget->rect().marginsRemoved(m_p->nc));
        if (flags & RDW_UPDATENOW)
            m_p->widget->repaint(ring);
        else
            m_p->widget->update(ring);
    }
    if (flags & RDW_VALIDATE)
        ValidateRect(lpRectUpdate);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

// The smallest rectangle around the invalid parts, in client coordinates; FALSE and an empty
// rectangle when nothing is due.
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL)
{
    const QRect r = m_p->invalid.boundingRect();
    if (lpRect != nullptr)
        *lpRect = r.isEmpty() ? RECT{0, 0, 0, 0} : ToRect(r);
    return !r.isEmpty();
}

// The window owns the context it hands out. ReleaseDC deletes it, and Detach deletes those never
// given back, so the pointer must not be used after either.
CDC* CWnd::GetDC()
{
    if (m_hWnd == nullptr || !m_p->widget)
        return nullptr;
    auto pDC = std::make_unique<CClientDC>(this);
    CDC* pResult = pDC.get();
    m_p->dcs.push_back(std::move(pDC));
    return pResult;
}

CDC* CWnd::GetWindowDC()
{
    if (m_hWnd == nullptr || !m_p->widget)
        return nullptr;
    auto pDC = std::make_unique<CWindowDC>(this);
    CDC* pResult = pDC.get();
    m_p->dcs.push_back(std::move(pDC));
    return pResult;
}

// A context that this window did not hand out is not deleted, and the answer is 0.
int CWnd::ReleaseDC(CDC* pDC)
{
    auto it = std::find_if(m_p->dcs.begin(), m_p->dcs.end(), [pDC](const auto& p) { return p.get() == pDC; });
    if (it == m_p->dcs.end())
        return 0;
    m_p->dcs.erase(it);
    return 1;
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
    if (m_hWnd == nullptr || !m_p->widget || lpPaint == nullptr)
        return nullptr;
    // The context is kept among the window's others until EndPaint finds it again through the hdc
    // copied into lpPaint, so that field must be left as it is between the two calls.
    auto pDC = std::make_unique<CPaintDC>(this);
    *lpPaint = pDC->m_ps;
    CDC* pResult = pDC.get();
    m_p->dcs.push_back(std::move(pDC));
    return pResult;
}

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint)
{
    if (lpPaint != nullptr)
        ReleaseDC(lpPaint->hdc);
}

// Shifts the picture in the backing image and moves everything that refers to it in the same way:
// the invalid region, the region asked of Qt and the pixels Qt shows. All regions here are in
// client coordinates and only what goes to Qt is moved by the origin.
void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    if (m_hWnd == nullptr || !m_p->widget)
        return;
    if (!m_p->bOwnPaint)
    {
        m_p->widget->scroll(xAmount, yAmount);
        return;
    }
    QImage& image = m_p->Backing();
    const QRect client = m_p->ClientQRect();
    QRect area = lpRect != nullptr ? ToQRect(*lpRect).intersected(client) : client;
    if (lpClipRect != nullptr)
        area = area.intersected(ToQRect(*lpClipRect));
    if (area.isEmpty() || (xAmount == 0 && yAmount == 0))
        return;
    // In place: a copy of the area would be allocated and filled each step.
    AfxShiftPixels(image, area, xAmount, yAmount);
    // The strip no shifted pixel covers. An area 50 high scrolled by -10 moves to the rows -10 to
    // 39, which leaves the rows 40 to 49.
    const QRegion uncovered = QRegion(area) - area.translated(xAmount, yAmount);
    // What was due within the area moves with its pixels; the rest stays.
    const auto moved = [&](const QRegion& region) {
        return (region - area) + region.intersected(area).translated(xAmount, yAmount);
    };
    // Three parts: what was due inside the area, moved and cut to the area; what was due outside
    // it, unmoved; and the strip uncovered.
    m_p->invalid = (moved(m_p->invalid) & area) + (m_p->invalid - area) + uncovered;
    // The toolkit moves what it was asked to paint as this does.
    m_p->requested = moved(m_p->requested);
    m_p->bErase = true;
    QWidget* pWidget = m_p->widget.data();
    if (!pWidget->isVisible())
        return;
    // The toolkit moves the pixels it shows as well (and what it was to
    // paint with them) and paints only the strip uncovered.
    const QPoint origin = m_p->ClientOrigin();
    pWidget->scroll(xAmount, yAmount, area.translated(origin));
    // Children stay where they are but their pixels went with the area:
    // where they went is painted again, and they are shown where they are.
    QRegion children;
    QRegion childrenMoved;
    for (QObject* pObject : pWidget->children())
    {
        auto* pChild = qobject_cast<QWidget*>(pObject);
        if (pChild == nullptr || pChild->isWindow() || !pChild->isVisible())
            continue;
        // Qt gives the child's place from the widget's corner, while area is in client
        // coordinates.
        const QRect rc = pChild->geometry().translated(-origin);
        if (!rc.intersects(area))
            continue;
        children += rc;
        childrenMoved += rc.translated(xAmount, yAmount);
    }
    // Only where the children's pixels landed does this window have to paint again; the places
    // where they stand are merely shown once more by the Flush below.
    m_p->invalid += childrenMoved & area;
    m_p->Flush(((children + childrenMoved) & area) + uncovered);
}

// ---------------------------------------------------------------------------
// focus, capture, activation

CWnd* CWnd::SetFocus()
{
    CWnd* pOld = GetFocus();
    if (QWidget* pWidget = GetWidget())
        pWidget->setFocus(Qt::OtherFocusReason);
    return pOld;
}

CWnd* CWnd::GetFocus()
{
    // The widget with the focus may be an inner part of a control; the answer is the window around
    // it, or null when no widget of this application has the focus.
    return FromWidget(QApplication::focusWidget());
}

HWND GetFocus()
{
    return CWnd::GetFocus();
}

HWND SetFocus(HWND hWnd)
{
    // Null takes the focus away from whichever widget has it.
    if (hWnd == nullptr)
    {
        HWND hOld = GetFocus();
        if (QWidget* pFocus = QApplication::focusWidget())
            pFocus->clearFocus();
        return hOld;
    }
    return AfxIsLiveWindow(hWnd) ? hWnd->SetFocus() : nullptr;
}

CWnd* CWnd::SetCapture()
{
    return ::SetCapture(m_hWnd);
}

CWnd* CWnd::GetCapture()
{
    return g_pCapture;
}

HWND GetCapture()
{
    return g_pCapture;
}

// Answers the window that had the capture before. A dead handle, or the window that already has
// it, changes nothing and sends nothing.
HWND SetCapture(HWND hWnd)
{
    CWnd* pOld = g_pCapture;
    if (!AfxIsLiveWindow(hWnd) || pOld == hWnd)
        return pOld;
    if (pOld != nullptr && pOld->GetWidget() != nullptr)
        pOld->GetWidget()->releaseMouse();
    if (pOld != nullptr)
        ClipCursor(nullptr);
    // Set before WM_CAPTURECHANGED is sent, so a handler that asks for the capture finds the new
    // holder.
    g_pCapture = hWnd;
    // The mouse is grabbed only for a visible widget; a hidden one still counts as the holder for
    // GetCapture.
    if (QWidget* pWidget = hWnd->GetWidget(); pWidget != nullptr && pWidget->isVisible())
        pWidget->grabMouse();
    if (AfxIsLiveWindow(pOld))
        ::SendMessage(pOld, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return pOld;
}

BOOL ReleaseCapture()
{
    CWnd* pOld = g_pCapture;
    if (pOld == nullptr)
        return TRUE;
    // Cleared before the message, so a handler that releases the capture again finds nothing to
    // release.
    g_pCapture = nullptr;
    ClipCursor(nullptr);
    if (pOld->GetWidget() != nullptr)
        pOld->GetWidget()->releaseMouse();
    if (AfxIsLiveWindow(pOld))
        ::SendMessage(pOld, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

CWnd* CWnd::SetActiveWindow()
{
    CWnd* pOld = GetActiveWindow();
    // Only top-level windows can be active, so a child activates the window around it.
    if (QWidget* pWidget = GetWidget())
        pWidget->window()->activateWindow();
    return pOld;
}

CWnd* CWnd::GetActiveWindow()
{
    return FromWidget(QApplication::activeWindow());
}

HWND GetActiveWindow()
{
    return CWnd::GetActiveWindow();
}

BOOL CWnd::SetForegroundWindow()
{
    SetActiveWindow();
    return TRUE;
}

BOOL CWnd::TrackMouseLeave()
{
    if (m_hWnd == nullptr)
        return FALSE;
    m_p->bTrackLeave = true;
    return TRUE;
}

// ---------------------------------------------------------------------------
// timers

namespace
{
constexpr const char* kClockCookie = "tivaneTestClockTimer";

// Under a test clock the timer fires when the test moves the clock, not in
// real time; it leaves the clock with its QTimer.
void StartTimer(QTimer& timer, UINT uElapse, const std::function<void()>& fire)
{
    // Connected under both clocks, but under a test clock the timer is not started: there the
    // function is called when the test moves the clock.
    QObject::connect(&timer, &QTimer::timeout, fire);
    if (!IsTestClockRunning())
    {
        timer.start();
        return;
    }
    // The same least interval as in SetTimer: 0 or 5 milliseconds become 10.
    const int nCookie = AddTestClockTimer(std::max(uElapse, 10u), fire);
    timer.setProperty(kClockCookie, nCookie);
    QObject::connect(&timer, &QObject::destroyed, [nCookie]() { RemoveTestClockTimer(nCookie); });
}

// A killed timer stops at once, also on the test clock.
void StopTimer(QTimer& timer)
{
    timer.stop();
    // The handler of destroyed removes the entry as well, but KillTimer deletes the timer later,
    // and until then the test clock could still fire it.
    const QVariant cookie = timer.property(kClockCookie);
    if (cookie.isValid())
        RemoveTestClockTimer(cookie.toInt());
}
} // namespace

// Answers the timer's id, or 0 on failure. For a window that is the id the caller chose; without a
// window a new one is given out and the caller's is not used.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    if (QCoreApplication::instance() == nullptr)
        return 0;
    if (hWnd != nullptr && !AfxIsLiveWindow(hWnd))
        return 0;
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(static_cast<int>(std::max(uElapse, 10u)));
    if (hWnd == nullptr)
    {
        // A timer of the thread: it has its own id and needs its function.
        if (lpTimerFunc == nullptr)
            return 0;
        const UINT_PTR id = ++g_nextThreadTimer;
        StartTimer(*timer, uElapse, [id, lpTimerFunc]() {
            // What a timer's handler changes shows in the bars, as after input.
            AfxWakeIdle();
            lpTimerFunc(nullptr, WM_TIMER, id, TickNow());
        });
        g_threadTimers[id].timer = std::move(timer);
        return id;
    }
    StartTimer(*timer, uElapse, [hWnd, nIDEvent, lpTimerFunc]() {
        // The handle is held as a plain pointer, so it is tested each time the timer fires.
        if (!AfxIsLiveWindow(hWnd))
            return;
        AfxWakeIdle();
        if (lpTimerFunc != nullptr)
            lpTimerFunc(hWnd, WM_TIMER, nIDEvent, TickNow());
        else
            ::SendMessage(hWnd, WM_TIMER, nIDEvent, 0);
    });
    // Setting an id again replaces the timer.
    hWnd->m_p->timers[nIDEvent] = std::move(timer);
    // The timer is kept under the id given, also under 0; the answer is then 1, since 0 would read
    // as a failure.
    return nIDEvent == 0 ? 1 : nIDEvent;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    if (hWnd == nullptr)
    {
        auto it = g_threadTimers.find(uIDEvent);
        if (it == g_threadTimers.end())
            return FALSE;
        StopTimer(*it->second.timer);
        // Not deleted here: the timer may be the one whose signal runs now.
        it->second.timer.release()->deleteLater();
        g_threadTimers.erase(it);
        return TRUE;
    }
    if (!AfxIsLiveWindow(hWnd))
        return FALSE;
    auto& timers = hWnd->m_p->timers;
    auto it = timers.find(uIDEvent);
    if (it == timers.end())
        return FALSE;
    // Stopped by hand because the deletion comes only later, when control is back in the event
    // loop.
    StopTimer(*it->second);
    it->second.release()->deleteLater();
    timers.erase(it);
    return TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return m_hWnd != nullptr ? ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return m_hWnd != nullptr && ::KillTimer(m_hWnd, nIDEvent);
}

// ---------------------------------------------------------------------------
// window scroll bars

void AfxApplyScrollInfo(QScrollBar* pBar, const SCROLLINFO& info)
{
    if (pBar == nullptr)
        return;
    // Setting the bar from here must not come back as a scroll message, so its signals are held
    // back.
    const QSignalBlocker block(pBar);
    const int page = static_cast<int>(info.nPage);
    const int maxPos = page > 0 ? std::max(info.nMin, info.nMax - page + 1) : info.nMax;
    pBar->setRange(info.nMin, maxPos);
    pBar->setPageStep(std::max(1, page));
    pBar->setSingleStep(1);
    // The box can stand away from the bar's value while an action is being handled, so both are
    // set.
    pBar->setSliderPosition(info.nPos);
    pBar->setValue(info.nPos);
}

void AfxConnectScrollBar(QScrollBar* pBar, CWnd* pNotify, CWnd* pCtl, CWndScrollBar* pState, bool bVert)
{
    // Turns the bar's signals into WM_VSCROLL or WM_HSCROLL. pCtl is the scroll bar control, or
    // null for a window's own bar, and goes along as lParam. The connections keep pState by
    // address, so it must stay where it is for as long as the bar exists.
    const UINT message = bVert ? WM_VSCROLL : WM_HSCROLL;
    // A control tells its parent; a window's own bar tells the window.
    auto target = [pNotify, pCtl]() -> CWnd* {
        // Looked up anew for each message, because the control may get another parent and either
        // window may go.
        if (pNotify != nullptr)
            return AfxIsLiveWindow(pNotify) ? pNotify : nullptr;
        return AfxIsLiveWindow(pCtl) ? pCtl->GetParent() : nullptr;
    };
    auto send = [target, pCtl, message](UINT code, int pos) {
        CWnd* pTarget = target();
        if (pTarget == nullptr)
            return;
        ::SendMessage(pTarget, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                      reinterpret_cast<LPARAM>(pCtl));
    };
    // While the box is dragged the bar (or the window) holds the capture.
    QObject::connect(pBar, &QAbstractSlider::sliderPressed, pBar, [pNotify, pCtl]() {
        CWnd* pHolder = pCtl != nullptr ? pCtl : pNotify;
        if (AfxIsLiveWindow(pHolder))
            ::SetCapture(pHolder);
    });
    // Qt emits this signal when the box has moved but the value has not yet followed. Putting the
    // box back at the end therefore leaves the bar where it was until the window sets a new
    // position.
    QObject::connect(pBar, &QAbstractSlider::actionTriggered, pBar, [pBar, pState, send](int action) {
        UINT code = SB_ENDSCROLL;
        int pos = 0;
        switch (action)
        {
        case QAbstractSlider::SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = SB_TOP;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = SB_BOTTOM;
            break;
        case QAbstractSlider::SliderMove:
            code = SB_THUMBTRACK;
            pos = pBar->sliderPosition();
            // Kept in full because the message has room for 16 bits only: a position of 70000
            // arrives there as 4464. A window with a larger range asks GetScrollInfo for
            // nTrackPos.
            pState->info.nTrackPos = pos;
            break;
        default:
            return;
        }
        send(code, pos);
        // The window moves the box itself (SetScrollPos), as on the platform.
        if (code != SB_THUMBTRACK)
            pBar->setSliderPosition(pState->info.nPos);
    });
    // The capture is given up first, then the window hears the final position and the end of the
    // scroll. After that the bar takes the stored position, so the box goes back if the window did
    // not accept the new one.
    QObject::connect(pBar, &QAbstractSlider::sliderReleased, pBar, [pBar, pState, send, pNotify, pCtl]() {
        CWnd* pHolder = pCtl != nullptr ? pCtl : pNotify;
        if (pHolder != nullptr && ::GetCapture() == pHolder)
            ::ReleaseCapture();
        send(SB_THUMBPOSITION, pBar->sliderPosition());
        send(SB_ENDSCROLL, 0);
        AfxApplyScrollInfo(pBar, pState->info);
    });
}

CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    return nullptr;
}

// Makes a bar when it is first shown and afterwards only shows or hides it, so its scroll data
// stay. Only windows that paint themselves have such bars. SB_BOTH matches both turns of the loop,
// 0 for the horizontal and 1 for the vertical bar.
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr || !m_p->bOwnPaint)
        return;
    for (int i = 0; i < 2; ++i)
    {
        if (!(nBar == static_cast<UINT>(i) || nBar == SB_BOTH))
            continue;
        CWndScrollBar& bar = m_p->bars[i];
        if (bShow && bar.pBar == nullptr)
        {
            bar.pBar = new QScrollBar(i == SB_VERT ? Qt::Vertical : Qt::Horizontal, pWidget);
            AfxConnectScrollBar(bar.pBar, this, nullptr, &bar, i == SB_VERT);
            AfxApplyScrollInfo(bar.pBar, bar.info);
        }
        bar.bShown = bShow != FALSE;
        if (bar.pBar != nullptr)
            bar.pBar->setVisible(bar.bShown);
    }
    m_p->LayoutBars();
    // A bar that comes or goes changes the client area: the window hears
    // its new size, as on the platform (not while it is being created).
    if (m_p->lastSize.isValid())
        m_p->ReportSize(this);
}

// Stores the parts that fMask names, brings the position into range, shows or hides the bar if the
// range or page was given, and last passes the result to the Qt bar, if there is one. The data are
// kept even while no bar exists.
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL)
{
    if (lpScrollInfo == nullptr || nBar < 0 || nBar > 1)
        return FALSE;
    SCROLLINFO& info = m_p->bars[nBar].info;
    if (lpScrollInfo->fMask & SIF_RANGE)
    {
        info.nMin = lpScrollInfo->nMin;
        info.nMax = lpScrollInfo->nMax;
    }
    if (lpScrollInfo->fMask & SIF_PAGE)
        info.nPage = lpScrollInfo->nPage;
    if (lpScrollInfo->fMask & SIF_POS)
        info.nPos = lpScrollInfo->nPos;
    // The position stays within the range the page leaves.
    const int maxPos = info.nPage > 0 ? std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1) : info.nMax;
    // With a range of 0 to 99 and a page of 10, a position of 95 becomes 90. The inner max keeps
    // the upper bound from falling below nMin, which std::clamp requires.
    info.nPos = std::clamp(info.nPos, info.nMin, std::max(info.nMin, maxPos));
    CWndScrollBar& bar = m_p->bars[nBar];
    // The bar comes and goes by itself only in a window whose style asks for it.
    if ((lpScrollInfo->fMask & (SIF_RANGE | SIF_PAGE)) && (m_dwStyle & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)))
    {
        // Needed when the page does not hold the whole range. The range 0 to 9 has 10 lines: a
        // page of 10 needs no bar, as 10 <= 9 is false, and a page of 9 does.
        const bool bNeeded =
            info.nMax > info.nMin && (info.nPage == 0 || static_cast<int>(info.nPage) <= info.nMax - info.nMin);
        const bool bShow = bNeeded || (lpScrollInfo->fMask & SIF_DISABLENOSCROLL);
        // ShowScrollBar lays the window out again and may send WM_SIZE, so it is called only when
        // the bar's state changes.
        if (bShow != bar.bShown)
        {
            ShowScrollBar(static_cast<UINT>(nBar), bShow);
            if (bar.pBar != nullptr)
                bar.pBar->setEnabled(bNeeded);
        }
    }
    AfxApplyScrollInfo(bar.pBar, info);
    return TRUE;
}

BOOL CopyScrollInfo(const SCROLLINFO& info, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    // A mask of 0 leaves the choice to the fMask in the caller's structure; fields not chosen are
    // left as they were.
    const UINT mask = nMask != 0 ? nMask : lpScrollInfo->fMask;
    if (mask & SIF_RANGE)
    {
        lpScrollInfo->nMin = info.nMin;
        lpScrollInfo->nMax = info.nMax;
    }
    if (mask & SIF_PAGE)
        lpScrollInfo->nPage = info.nPage;
    if (mask & SIF_POS)
        lpScrollInfo->nPos = info.nPos;
    if (mask & SIF_TRACKPOS)
        lpScrollInfo->nTrackPos = info.nTrackPos;
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    if (lpScrollInfo == nullptr || nBar < 0 || nBar > 1)
        return FALSE;
    return CopyScrollInfo(m_p->bars[nBar].info, lpScrollInfo, nMask);
}

// Goes through SetScrollInfo, so the position is held within the range. The answer is the position
// before.
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    const int nOld = GetScrollPos(nBar);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(nBar, &si, bRedraw);
    return nOld;
}

int CWnd::GetScrollPos(int nBar) const
{
    return nBar >= 0 && nBar <= 1 ? m_p->bars[nBar].info.nPos : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    SetScrollInfo(nBar, &si, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    // Starts with zeros, so a bar number other than 0 or 1 gives the range 0 to 0.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    GetScrollInfo(nBar, &si, SIF_RANGE);
    if (lpMinPos != nullptr)
        *lpMinPos = si.nMin;
    if (lpMaxPos != nullptr)
        *lpMaxPos = si.nMax;
}

// ---------------------------------------------------------------------------
// menus and boxes

CMenu* CWnd::GetMenu() const
{
    return m_pMenu;
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    // Only the pointer is kept, so the menu must exist for as long as the window refers to it.
    m_pMenu = pMenu;
    DrawMenuBar();
    return TRUE;
}

void CWnd::DrawMenuBar() {}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(AfxGetSystemMenu(const_cast<CWnd*>(this), bRevert));
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return ::MessageBox(GetWidget(), lpszText, lpszCaption != nullptr ? lpszCaption : "", nType);
}

// ---------------------------------------------------------------------------
// window words

LONG_PTR CWnd::GetWindowLongPtr(int nIndex) const
{
    // An index without a case here, GWLP_HINSTANCE for one, gives 0.
    switch (nIndex)
    {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(m_pfnWndProc);
    case GWLP_ID:
        return static_cast<LONG_PTR>(m_nID);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(m_dwStyle);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(m_dwExStyle);
    case GWLP_USERDATA:
        return m_userData;
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(GetParent());
    default:
        return 0;
    }
}

LONG_PTR CWnd::SetWindowLongPtr(int nIndex, LONG_PTR dwNewLong)
{
    // The old value is what a caller that replaces the procedure has to keep, to pass messages on
    // with CallWindowProc.
    const LONG_PTR old = GetWindowLongPtr(nIndex);
    switch (nIndex)
    {
    case GWLP_WNDPROC:
        // Zero puts the default procedure back, so SendMessage has one to call in any case.
        m_pfnWndProc = dwNewLong != 0 ? reinterpret_cast<WNDPROC>(dwNewLong) : &AfxWndProc;
        break;
    case GWLP_ID:
        m_nID = static_cast<UINT>(dwNewLong);
        break;
    case GWL_STYLE:
        // All old bits are taken off and the new ones set. ModifyStyle is used so that the scroll
        // bars follow their style bits.
        ModifyStyle(~static_cast<DWORD>(0), static_cast<DWORD>(dwNewLong));
        break;
    case GWL_EXSTYLE:
        m_dwExStyle = static_cast<DWORD>(dwNewLong);
        break;
    case GWLP_USERDATA:
        m_userData = dwNewLong;
        break;
    default:
        return 0;
    }
    return old;
}

// ---------------------------------------------------------------------------
// free functions over handles

BOOL IsWindow(HWND hWnd)
{
    // The registry is asked first, since m_hWnd may only be read on an object known to exist.
    return AfxIsLiveWindow(hWnd) && hWnd->m_hWnd != nullptr;
}
// This function and those that follow answer FALSE, 0 or null for a handle that is not a window,
// and otherwise leave the work to the method of the same name.
BOOL IsWindowVisible(HWND hWnd)
{
    return IsWindow(hWnd) && hWnd->IsWindowVisible();
}
BOOL IsWindowEnabled(HWND hWnd)
{
    return IsWindow(hWnd) && hWnd->IsWindowEnabled();
}
HWND GetParent(HWND hWnd)
{
    return IsWindow(hWnd) ? hWnd->GetParent() : nullptr;
}
LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex)
{
    return IsWindow(hWnd) ? hWnd->GetWindowLongPtr(nIndex) : 0;
}
LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    return IsWindow(hWnd) ? hWnd->SetWindowLongPtr(nIndex, dwNewLong) : 0;
}
int GetDlgCtrlID(HWND hWnd)
{
    return IsWindow(hWnd) ? hWnd->GetDlgCtrlID() : 0;
}
HWND GetDlgItem(HWND hWnd, int nID)
{
    return IsWindow(hWnd) ? hWnd->GetDlgItem(nID) : nullptr;
}
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    if (!IsWindow(hWnd))
        return FALSE;
    hWnd->GetWindowRect(lpRect);
    return TRUE;
}
BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    if (!IsWindow(hWnd))
        return FALSE;
    hWnd->GetClientRect(lpRect);
    return TRUE;
}
BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase)
{
    if (!IsWindow(hWnd))
        return FALSE;
    hWnd->InvalidateRect(lpRect, bErase);
    return TRUE;
}
BOOL UpdateWindow(HWND hWnd)
{
    if (!IsWindow(hWnd))
        return FALSE;
    hWnd->UpdateWindow();
    return TRUE;
}

int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    if (!IsWindow(hWnd) || lpClassName == nullptr || nMaxCount <= 0)
        return 0;
    const CString& name = hWnd->m_p->strClassName;
    // nMaxCount includes the end mark: the name AfxWnd in a buffer of 4 is cut to Afx, and 3 is
    // returned.
    int len = std::min(name.GetLength(), nMaxCount - 1);
    std::memcpy(lpClassName, name.GetString(), static_cast<size_t>(len));
    lpClassName[len] = '\0';
    return len;
}

UINT RegisterWindowMessage(LPCSTR lpString)
{
    return AfxRegisterAtom(lpString);
}

namespace
{
AFX_BEEP_HOOK g_pBeepHook = nullptr;
} // namespace

void MessageBeep(UINT uType)
{
    // A hook takes the place of the sound; the toolkit's beep is then not made.
    if (g_pBeepHook != nullptr)
        g_pBeepHook(uType);
    else
        QApplication::beep();
}

// Answers the hook set before, so that a caller can put it back; null brings back the plain beep.
AFX_BEEP_HOOK AfxSetBeepHook(AFX_BEEP_HOOK pHook)
{
    AFX_BEEP_HOOK pOld = g_pBeepHook;
    g_pBeepHook = pHook;
    return pOld;
}

// ---------------------------------------------------------------------------
// bars round the client area

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    // The one record is sent to the bars in turn with WM_SIZEPARENT. Each takes its strip from the
    // rectangle that the ones before it have left, so the order of the children decides which bar
    // lies outermost.
    AFX_SIZEPARENTPARAMS layout;
    layout.bStretch = bStretch;
    // Without hDWP the bars only work out their places and do not move, which is what a query
    // wants.
    layout.hDWP = (nFlag & reposQuery) ? nullptr : this;
    if (lpRectClient != nullptr)
        layout.rect = *lpRectClient;
    else
        GetClientRect(&layout.rect);
    CWnd* pLeftOver = nullptr;
    for (CWnd* pChild : AfxChildWindows(GetClientWidget()))
    {
        if (!AfxIsLiveWindow(pChild))
            continue;
        const UINT nID = static_cast<UINT>(pChild->GetDlgCtrlID());
        // Tested before the range, so the window for the remaining space is not laid out as a bar
        // even if its id lies within it.
        if (nID == nIDLeftOver)
            pLeftOver = pChild;
        else if (nID >= nIDFirst && nID <= nIDLast)
            ::SendMessage(pChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (nFlag & reposQuery)
    {
        if (lpRectParam != nullptr)
        {
            // With stretching the answer is the rectangle the bars leave over, without it the
            // total size they need, placed at 0, 0.
            if (bStretch)
                *lpRectParam = layout.rect;
            else
                *lpRectParam = RECT{0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy};
        }
        return;
    }
    // lpRectParam is not a rectangle here but four margins: a left of 5 and a right of 5 make the
    // remaining space 10 pixels narrower.
    if ((nFlag & reposExtra) && lpRectParam != nullptr)
    {
        layout.rect.left += lpRectParam->left;
        layout.rect.top += lpRectParam->top;
        layout.rect.right -= lpRectParam->right;
        layout.rect.bottom -= lpRectParam->bottom;
    }
    if (pLeftOver != nullptr && AfxIsLiveWindow(pLeftOver))
        AfxRepositionWindow(&layout, pLeftOver, &layout.rect);
}

// ---------------------------------------------------------------------------
// the non-client area's default hit test and the move / size loop

namespace
{
// How far along an edge from a corner the corner's sizing reaches.
constexpr int kCornerReach = 16;
} // namespace

// Names the edge or corner under a point counted from the window's own corner, or HTNOWHERE inside
// the border. Corners are tested first and reach 16 pixels along each edge. In a window of 200 x
// 100 with a border of 4, (10, 2) is HTTOPLEFT, (50, 2) is HTTOP and (2, 50) is HTLEFT.
int AfxSizingBorderHitTest(QPoint pt, QSize size, int border)
{
    const bool bLeft = pt.x() < border;
    const bool bRight = pt.x() >= size.width() - border;
    const bool bTop = pt.y() < border;
    const bool bBottom = pt.y() >= size.height() - border;
    const bool bNearLeft = pt.x() < kCornerReach;
    const bool bNearRight = pt.x() >= size.width() - kCornerReach;
    const bool bNearTop = pt.y() < kCornerReach;
    const bool bNearBottom = pt.y() >= size.height() - kCornerReach;
    if ((bTop && bNearLeft) || (bLeft && bNearTop))
        return HTTOPLEFT;
    if ((bTop && bNearRight) || (bRight && bNearTop))
        return HTTOPRIGHT;
    if ((bBottom && bNearLeft) || (bLeft && bNearBottom))
        return HTBOTTOMLEFT;
    if ((bBottom && bNearRight) || (bRight && bNearBottom))
        return HTBOTTOMRIGHT;
    if (bLeft)
        return HTLEFT;
    if (bRight)
        return HTRIGHT;
    if (bTop)
        return HTTOP;
    if (bBottom)
        return HTBOTTOM;
    return HTNOWHERE;
}

// Sorts a screen point from the inside out: the client area and its bars, then the sizing border,
// the title bar and the rest of the frame. HTNOWHERE means outside the window or no widget.
int AfxDefaultHitTest(CWnd* pWnd, CPoint ptScreen)
{
    QWidget* pWidget = pWnd != nullptr ? pWnd->GetWidget() : nullptr;
    if (pWidget == nullptr)
        return HTNOWHERE;
    CWndPrivate* p = AfxGetWndPrivate(pWnd);
    const QPoint pt = pWidget->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    const QRect window = pWidget->rect();
    if (!window.contains(pt))
        return HTNOWHERE;
    const QRect inner = window.marginsRemoved(p->nc);
    if (inner.contains(pt))
    {
        // ClientQRect starts at 0, 0, while pt counts from the widget's corner, so the offset of
        // the frame is added before comparing.
        if (p->bars[SB_VERT].bShown && pt.x() > p->ClientQRect().right() + inner.left())
            return HTVSCROLL;
        if (p->bars[SB_HORZ].bShown && pt.y() > p->ClientQRect().bottom() + inner.top())
            return HTHSCROLL;
        return HTCLIENT;
    }
    const DWORD dwStyle = pWnd->GetStyle();
    // The top margin is not among the sides compared for the thickness, since the title bar is
    // part of it.
    if (dwStyle & WS_THICKFRAME)
    {
        // The sizing border is as thick as the thinnest side of the frame.
        const int border = std::max(1, std::min({p->nc.left(), p->nc.right(), p->nc.bottom()}));
        if (const int nHit = AfxSizingBorderHitTest(pt, window.size(), border); nHit != HTNOWHERE)
            return nHit;
    }
    // Whatever lies above the client area and was not taken by the sizing border belongs to the
    // title bar.
    if ((dwStyle & WS_CAPTION) == WS_CAPTION && pt.y() < inner.top())
        return HTCAPTION;
    return HTBORDER;
}

namespace
{

// The system's move and size loop: the window follows the pointer until the
// button is let go; Escape puts it back.
class CMoveSizeTracker : public QObject
{
public:
    CMoveSizeTracker(CWnd* pWnd, UINT nCommand, QPoint ptStart) : m_pWnd(pWnd), m_nCommand(nCommand), m_ptStart(ptStart)
    {
        QWidget* w = pWnd->GetWidget();
        // A top-level window is remembered by pos(), which includes the desktop's frame, because
        // Apply puts it back with move(), which counts the same way.
        m_rectStart = w->isWindow() ? QRect(w->pos(), w->size()) : w->geometry();
    }

    // Installed on the whole application. Mouse moves, buttons and key presses are used up here
    // while the loop runs and reach no widget; other events, painting among them, go on as usual.
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::MouseMove: {
            const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            Track(pMouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease:
            Finish(false);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape)
                Finish(true);
            return true;
        default:
            return false;
        }
    }

    void Finish(bool bCancel);

private:
    void Track(QPoint ptGlobal)
    {
        // The window can be destroyed while it is being dragged; the loop then ends without
        // touching it.
        if (!AfxIsLiveWindow(m_pWnd) || m_pWnd->GetWidget() == nullptr)
        {
            Finish(true);
            return;
        }
        // The whole way from the starting point is applied to the starting rectangle each time. A
        // step that was limited is therefore not lost when the pointer comes back.
        const QPoint d = ptGlobal - m_ptStart;
        QRect r = m_rectStart;
        if ((m_nCommand & 0xFFF0) == SC_MOVE)
        {
            r.translate(d);
        }
        else
        {
            // WMSZ_LEFT (1) ... WMSZ_BOTTOMRIGHT (8), as HTLEFT ... HTBOTTOMRIGHT.
            const UINT edge = m_nCommand & 0x000F;
            // The edges are numbered left 1, right 2, top 3, top left 4, top right 5, bottom 6,
            // bottom left 7 and bottom right 8. Edge 5, for example, moves the top and the right
            // side.
            const bool bLeft = edge == 1 || edge == 4 || edge == 7;
            const bool bRight = edge == 2 || edge == 5 || edge == 8;
            const bool bTop = edge == 3 || edge == 4 || edge == 5;
            const bool bBottom = edge == 6 || edge == 7 || edge == 8;
            // A side cannot be drawn past the opposite one. QRect counts its right and bottom as
            // inside, so the smallest result is one pixel and not zero.
            if (bLeft)
                r.setLeft(std::min(r.left() + d.x(), r.right()));
            if (bRight)
                r.setRight(std::max(r.right() + d.x(), r.left()));
            if (bTop)
                r.setTop(std::min(r.top() + d.y(), r.bottom()));
            if (bBottom)
                r.setBottom(std::max(r.bottom() + d.y(), r.top()));
        }
        Apply(r);
    }

    void Apply(const QRect& r)
    {
        QWidget* w = m_pWnd->GetWidget();
        // A top-level window is set through Qt directly. A child goes through SetWindowPos, which
        // sends the position messages and wants the parent's client coordinates.
        if (w->isWindow())
        {
            w->move(r.topLeft());
            ResizeWidget(w, r.size());
            return;
        }
        const QPoint origin = AfxClientOriginOf(w->parentWidget());
        m_pWnd->SetWindowPos(nullptr, r.left() - origin.x(), r.top() - origin.y(), r.width(), r.height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }

    CWnd* m_pWnd;
    UINT m_nCommand;
    QPoint m_ptStart;
    QRect m_rectStart;
};

// The loop now running, or null; there is at most one, as AfxStartMoveSize ends the old one first.
CMoveSizeTracker* g_pMoveSize = nullptr;

void CMoveSizeTracker::Finish(bool bCancel)
{
    // Only the loop in progress can be finished. The pointer is cleared next, so a handler that
    // leads back here during the steps below does nothing.
    if (g_pMoveSize != this)
        return;
    g_pMoveSize = nullptr;
    qApp->removeEventFilter(this);
    if (AfxIsLiveWindow(m_pWnd) && m_pWnd->GetWidget() != nullptr)
    {
        if (bCancel)
            Apply(m_rectStart);
        ::SendMessage(m_pWnd, WM_EXITSIZEMOVE, 0, 0);
    }
    // Deleted later, because this is called from the object's own event filter, which has yet to
    // return.
    deleteLater();
}

} // namespace

void AfxStartMoveSize(CWnd* pWnd, UINT nCommand, CPoint ptScreen)
{
    if (pWnd == nullptr || pWnd->GetWidget() == nullptr || QCoreApplication::instance() == nullptr)
        return;
    // A loop still running is cancelled, which puts its window back where it started.
    if (g_pMoveSize != nullptr)
        g_pMoveSize->Finish(true);
    ::SendMessage(pWnd, WM_ENTERSIZEMOVE, 0, 0);
    // The handler of WM_ENTERSIZEMOVE may have destroyed the window.
    if (!AfxIsLiveWindow(pWnd))
        return;
    // The call returns at once; the tracker follows the pointer from the event filter until the
    // button is let go or Escape is pressed, and then removes itself.
    g_pMoveSize = new CMoveSizeTracker(pWnd, nCommand, QPoint(ptScreen.x, ptScreen.y));
    qApp->installEventFilter(g_pMoveSize);
}

BOOL AfxIsMovingOrSizing()
{
    return g_pMoveSize != nullptr;
}
