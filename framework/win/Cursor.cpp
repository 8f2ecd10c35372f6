/*
 * Keeps one current cursor for the process, shows it on a Qt widget, and handles the pointer's
 * position, clip and display count. LoadCursor hands out addresses of table entries; SetCursor
 * turns such an address back into a Qt shape, or builds a cursor from the handle's image, for the
 * window with the capture or else the last target set. GetCursorPos and SetCursorPos clamp through
 * AfxClipCursorPoint, while ClipCursor also brings in an application-wide filter that moves the
 * pointer back. The state is in globals without a lock, so these calls belong on the interface
 * thread.
 */
#include "framework/win/Cursor.h"

#include "framework/win/WndPrivate.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <map>

namespace
{

struct StandardCursor
{
    UINT_PTR id;
    Qt::CursorShape shape;
};

// The ids are the numeric values of the IDC_ names in the header, and the two lists have to agree:
// LoadCursor returns null for an id without a row here.
const StandardCursor kStandard[] = {
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},      {32651, Qt::WhatsThisCursor},
};

// One shared handle per standard cursor, owned here.
std::map<UINT_PTR, IconData>& StandardHandles()
{
    // A std::map does not move its entries when it grows, so the address of an entry can serve as
    // a lasting handle.
    static std::map<UINT_PTR, IconData> s_handles;
    return s_handles;
}

bool ShapeOf(HCURSOR hCursor, Qt::CursorShape& shape)
{
    // Handles are matched by address. The lookup uses find, since operator[] would create entries
    // for cursors that were never loaded.
    for (const StandardCursor& c : kStandard)
    {
        auto it = StandardHandles().find(c.id);
        if (it != StandardHandles().end() && &it->second == hCursor)
        {
            shape = c.shape;
            return true;
        }
    }
    return false;
}

HCURSOR g_hCurrent = nullptr;
// Not owned and possibly gone by the time it is used, so SetCursor checks that it is live.
CWnd* g_pTarget = nullptr;
bool g_bClip = false;
RECT g_rcClip{};

} // namespace

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (hInstance != nullptr)
        return nullptr;
    // The name is a number carried in a pointer and is never read as text. Loading the same id
    // twice gives the same handle.
    const auto id = reinterpret_cast<UINT_PTR>(lpCursorName);
    for (const StandardCursor& c : kStandard)
    {
        if (c.id != id)
            continue;
        IconData& data = StandardHandles()[id];
        data.m_bIcon = false;
        data.m_bShared = true;
        return &data;
    }
    return nullptr;
}

void AfxSetCursorTarget(CWnd* pWnd)
{
    g_pTarget = pWnd;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR hOld = g_hCurrent;
    // Recorded before the target is checked, so GetCursor reports the new cursor even when there
    // is no widget to show it on.
    g_hCurrent = hCursor;
    CWnd* pTarget = GetCapture() != nullptr ? GetCapture() : g_pTarget;
    if (!AfxIsLiveWindow(pTarget) || pTarget->GetWidget() == nullptr)
        return hOld;
    QWidget* pWidget = pTarget->GetWidget();
    Qt::CursorShape shape = Qt::ArrowCursor;
    // A handle that is neither standard nor has an image leaves the widget's cursor as it was.
    if (hCursor == nullptr)
        pWidget->setCursor(Qt::BlankCursor);
    else if (ShapeOf(hCursor, shape))
        pWidget->setCursor(shape);
    else if (!hCursor->m_image.isNull())
        pWidget->setCursor(QCursor(QPixmap::fromImage(hCursor->m_image), hCursor->m_hotspot.x, hCursor->m_hotspot.y));
    return hOld;
}

HCURSOR GetCursor()
{
    return g_hCurrent;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (lpPoint == nullptr)
        return FALSE;
    // Where the pointer cannot be moved back it may stand outside the clip:
    // the program sees it at the nearest point inside.
    *lpPoint = AfxClipCursorPoint(AfxLastCursorPos());
    return TRUE;
}

LPCSTR AfxHitTestCursor(int nHitTest)
{
    switch (nHitTest)
    {
    case HTLEFT:
    case HTRIGHT:
        return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
        return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return IDC_SIZENESW;
    default:
        return IDC_ARROW;
    }
}

BOOL SetCursorPos(int x, int y)
{
    const POINT pt = AfxClipCursorPoint(POINT{x, y});
    QCursor::setPos(pt.x, pt.y);
    AfxNoteCursorPos(pt);
    return TRUE;
}

BOOL ClipCursor(const RECT* lpRect)
{
    // An empty or inverted rectangle lifts the clip just as null does. That keeps the lower bound
    // from passing the upper one in AfxClipCursorPoint, which std::clamp requires.
    g_bClip = lpRect != nullptr && lpRect->right > lpRect->left && lpRect->bottom > lpRect->top;
    if (g_bClip)
    {
        g_rcClip = *lpRect;
        AfxHoldPointerInClip();
    }
    return TRUE;
}

BOOL GetClipCursor(LPRECT lpRect)
{
    if (!g_bClip || lpRect == nullptr)
        return FALSE;
    *lpRect = g_rcClip;
    return TRUE;
}

POINT AfxClipCursorPoint(POINT ptScreen)
{
    if (!g_bClip)
        return ptScreen;
    // Right and bottom lie outside the clip, hence the minus one: with left 0 and right 100, an x
    // of 150 becomes 99.
    return POINT{std::clamp(ptScreen.x, g_rcClip.left, g_rcClip.right - 1),
                 std::clamp(ptScreen.y, g_rcClip.top, g_rcClip.bottom - 1)};
}

// ---- the pointer's display count and its confinement

namespace
{
int g_nShowCount = 0;

// Moves the pointer back into the clip when it leaves it, where the window
// system lets a program move the pointer.
class CClipHolder : public QObject
{
public:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (g_bClip && pEvent->type() == QEvent::MouseMove)
        {
            const QPoint global = static_cast<QMouseEvent*>(pEvent)->globalPosition().toPoint();
            const POINT clipped = AfxClipCursorPoint(POINT{global.x(), global.y()});
            // The move event is passed on in either case. If the warp brings a new move event, its
            // point is already inside, so the two do not chase each other.
            if (clipped.x != global.x() || clipped.y != global.y())
                AfxWarpPointer(clipped);
        }
        return QObject::eventFilter(pObject, pEvent);
    }
};
} // namespace

int ShowCursor(BOOL bShow)
{
    const int nOld = g_nShowCount;
    g_nShowCount += bShow ? 1 : -1;
    if (qGuiApp != nullptr)
    {
        // Qt stacks override cursors, so only crossing between 0 and -1 acts: 0 to -1 pushes the
        // blank cursor, -1 to -2 pushes nothing, and the way back to 0 pops once. The shape is
        // checked before popping so that an override from other code is not removed instead.
        if (nOld >= 0 && g_nShowCount < 0)
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        else if (nOld < 0 && g_nShowCount >= 0 && QGuiApplication::overrideCursor() != nullptr &&
                 QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor)
            QGuiApplication::restoreOverrideCursor();
    }
    return g_nShowCount;
}

bool AfxCanWarpPointer()
{
    // Compared by prefix, since Qt has several Wayland platform names, such as "wayland-egl".
    return qGuiApp != nullptr && !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool AfxWarpPointer(POINT ptScreen)
{
    if (!AfxCanWarpPointer())
        return false;
    QCursor::setPos(ptScreen.x, ptScreen.y);
    AfxNoteCursorPos(ptScreen);
    return true;
}

void AfxHoldPointerInClip()
{
    if (qGuiApp == nullptr)
        return;
    // Installed on first use and left in place; with no clip set the filter only passes events on,
    // so lifting the clip need not remove it.
    static CClipHolder* s_pHolder = nullptr;
    if (s_pHolder == nullptr)
    {
        s_pHolder = new CClipHolder;
        qGuiApp->installEventFilter(s_pHolder);
    }
    // The clip is set seldom (a drag begins): the pointer itself is asked,
    // since no event may have told where it went.
    const QPoint now = QCursor::pos();
    const POINT clipped = AfxClipCursorPoint(POINT{now.x(), now.y()});
    if (clipped.x != now.x() || clipped.y != now.y())
        AfxWarpPointer(clipped);
}
