// The window layer's private state of a window and the helpers the files of
// framework/win share. Not for code above the framework.
#pragma once

#include "framework/win/Wnd.h"

#include <QEvent>
#include <QImage>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QKeyEvent;
class QScrollBar;
class QTimer;

// The one event filter of every window's widget.
class CWndEventFilter : public QObject
{
public:
    static CWndEventFilter* Instance();
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
};

struct CWndScrollBar
{
    QScrollBar* pBar = nullptr;
    SCROLLINFO info{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
    bool bShown = false;
};

struct CWndPrivate
{
    QPointer<QWidget> widget;
    bool bOwnPaint = false;  // a plain widget painted through OnPaint
    bool bOwnsWidget = true; // the widget goes when the window does
    bool bDestroying = false;
    CString strText;
    CString strClassName;

    // Painting: the window's own image, what needs WM_PAINT, and what was
    // asked of Qt for repainting (so that Qt's own exposures can be told apart).
    QImage backing;
    QRegion invalid;
    bool bErase = false;
    QRegion requested;
    QRegion paintRegion; // the region of the WM_PAINT being handled
    bool bInPaint = false;
    bool bRedraw = true;
    std::vector<std::unique_ptr<CDC>> dcs; // GetDC / BeginPaint contexts

    // The message whose default handling may hand the event back to Qt.
    struct Translation
    {
        UINT message;
        bool bPassToQt;
    };
    Translation* pTranslation = nullptr;

    std::map<UINT_PTR, std::unique_ptr<QTimer>> timers;
    QSize lastSize{-1, -1};
    QPoint lastPos{INT_MIN, INT_MIN};
    // The rectangle WM_WINDOWPOSCHANGED last told of, and whether
    // SetWindowPos or ShowWindow is at work on the window (Qt's move and
    // resize events then wait for its one message).
    // The start value is a rectangle no window has (and whose corners fit
    // in an int).
    QRect lastRect{INT_MIN / 2, INT_MIN / 2, -1, -1};
    int nPosChanging = 0;
    bool bTrackLeave = false;
    CWndScrollBar bars[2];

    // The non-client area: the client's inset within the widget, as the
    // window's WM_NCCALCSIZE answered. Client coordinates start at its top
    // left; a window without one is all client.
    QMargins nc;
    bool bNcInvalid = true; // WM_NCPAINT is due
    int nNcPressHit = 0;    // the hit code a non-client press was on
    QImage clientView;      // the client part of the image
    // A frame's client area when it is a widget of its own (the one its
    // bars and view share).
    QPointer<QWidget> clientArea;
    QPoint ClientOrigin() const { return QPoint(nc.left(), nc.top()); }
    // Asks the window for its client area; true when the inset changed.
    bool CalcNonClient(CWnd* pWnd);

    // The image client painting draws on (client coordinates).
    QImage& Backing();
    // The image of the whole window, non-client area included.
    QImage& WindowBacking();
    // Asks Qt to show what was drawn on the image outside WM_PAINT.
    void Flush(const QRegion& region);
    QRect ClientQRect() const;
    // Lays the window's scroll bars along the right and bottom edges.
    void LayoutBars();
    // WM_SIZE and WM_MOVE for what changed since they were last sent.
    // WM_SIZE when the client area's size changed; false when the window
    // went away meanwhile.
    bool ReportSize(CWnd* pWnd);
    void ReportSizeAndMove(CWnd* pWnd);
};

CWndPrivate* AfxGetWndPrivate(const CWnd* pWnd);

// A window's rectangle as SetWindowPos takes it: in its parent's client
// coordinates, the screen's for a top-level window.
QRect AfxWindowPosRect(const QWidget* pWidget);
// WM_WINDOWPOSCHANGED with what changed since the window was last told;
// nFlags carry what else the caller did (SWP_SHOWWINDOW, SWP_FRAMECHANGED,
// SWP_NOZORDER ...). Nothing is sent when nothing changed.
void AfxSendWindowPosChanged(CWnd* pWnd, HWND hWndInsertAfter, UINT nFlags);
// Qt moved or resized a window itself (the window manager, a layout): the
// window hears WM_WINDOWPOSCHANGING, whose answer is applied, and then
// WM_WINDOWPOSCHANGED.
void AfxWindowPosChangedByToolkit(CWnd* pWnd);

// Marks a widget as handling a Qt event, so that destroying it (or an
// ancestor) meanwhile defers the widget's deletion.
struct AfxEventScope
{
    explicit AfxEventScope(const QObject* pObject);
    ~AfxEventScope();
    AfxEventScope(const AfxEventScope&) = delete;
    AfxEventScope& operator=(const AfxEventScope&) = delete;
};

// Where the client area of the window standing on a widget starts within
// it; (0, 0) for any other widget. Child windows stand at client
// coordinates plus this.
QPoint AfxClientOriginOf(const QWidget* pWidget);

// The default WM_NCHITTEST of a window at a screen point: HTCLIENT, the
// sizing borders (WS_THICKFRAME) with corners, HTCAPTION above the client
// (WS_CAPTION), HTBORDER elsewhere on the frame.
int AfxDefaultHitTest(CWnd* pWnd, CPoint ptScreen);
// The sizing border or corner a point of a window of the given size lies on,
// with a border of the given thickness; HTNOWHERE when on none.
int AfxSizingBorderHitTest(QPoint pt, QSize size, int border);
// The move (SC_MOVE) or size (SC_SIZE | WMSZ_xxx) loop from a screen point,
// until the left button is let go; Escape puts the window back.
void AfxStartMoveSize(CWnd* pWnd, UINT nCommand, CPoint ptScreen);
BOOL AfxIsMovingOrSizing();

// A key message's lParam for a key event: repeat count 1, scan code, the
// Alt context, previous-state and transition bits.
LPARAM AfxKeyLParam(const QKeyEvent* pEvent, bool bUp, bool bAlt);

// Runs the application's event loop until a WM_QUIT. One handed out while
// that loop did not run (by a modal loop before it, say) waits for it and
// ends it at once: telling Qt to quit then would be lost to the loop and
// make every later modal loop end as it starts.
void AfxRunApplicationLoop();
// Drops a quit that waits and any WM_QUIT still posted, for an application
// that goes without running its loop.
void AfxDiscardPendingQuit();

// Watches the application's input events (InputWatch.cpp); idempotent.
void AfxWatchInput();
// The key state as the events being dispatched leave it (KeyState.cpp): a
// key event's key and modifiers, a pointer event's modifiers.
void AfxNoteKeyEvent(const QKeyEvent* pEvent);
void AfxNoteModifiers(Qt::KeyboardModifiers mods);
// The pointer's screen position as the input event being handled, or the
// last one seen, placed it; the program's own warps count too.
POINT AfxLastCursorPos();
void AfxNoteCursorPos(POINT ptScreen);
// Grows with every input event and posted message that makes idle work due
// again (not paints, timers, or pointer moves that do not move).
unsigned long AfxIdleSerial();
void AfxWakeIdle();

// Windows alive now.
bool AfxIsLiveWindow(const CWnd* pWnd);
// Registers a widget of a window (after CreateWidget or AttachWidget).
void AfxMapWidget(QObject* pWidget, CWnd* pWnd);
void AfxUnmapWidget(QObject* pWidget);
// Windows with widgets below a widget, nearest first, in creation order.
std::vector<CWnd*> AfxChildWindows(const QWidget* pWidget);
// Sends a translated message; false when its default handling gave the
// event back to Qt.
bool AfxSendTranslated(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult = nullptr);
// Wires a scroll bar widget to send WM_HSCROLL / WM_VSCROLL to a window
// (pCtl: the scroll bar control itself, or null for a window's bar).
void AfxConnectScrollBar(QScrollBar* pBar, CWnd* pNotify, CWnd* pCtl, CWndScrollBar* pState, bool bVert);
// A point or size as a message's lParam (x low, y high, each signed 16 bits).
LPARAM AfxPackPoint(int x, int y);
// The MK_ flags of buttons and modifiers.
WPARAM AfxMouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
// WM_xBUTTONDOWN / UP / DBLCLK for a press, release or double click of the
// left, right or middle button; 0 for anything else.
UINT AfxButtonMessage(QEvent::Type type, Qt::MouseButton button);
// Applies a SCROLLINFO to a scroll bar widget's range, page and position.
void AfxApplyScrollInfo(QScrollBar* pBar, const SCROLLINFO& info);
// Copies the fields of a bar's SCROLLINFO that the mask (or, when 0, the
// caller's fMask) asks for.
BOOL CopyScrollInfo(const SCROLLINFO& info, LPSCROLLINFO lpScrollInfo, UINT nMask);
