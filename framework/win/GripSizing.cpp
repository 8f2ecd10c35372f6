/*
 * Lets a grip in a child window size the frame above it. Both entry points ask the window by
 * WM_NCHITTEST and go on only for a sizing border with a frame up the parent chain, then send that
 * frame a size command or set the matching cursor.
 */
#include "framework/win/GripSizing.h"

#include "framework/win/Cursor.h"
#include "framework/win/Messages.h"
#include "framework/win/Wnd.h"

namespace
{

bool IsSizingBorder(LRESULT hit)
{
    // Relies on the eight sizing codes being consecutive, from HTLEFT (10) to HTBOTTOMRIGHT (17).
    return hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
}

HCURSOR SizingCursor(LRESULT hit)
{
    switch (hit)
    {
    case HTLEFT:
    case HTRIGHT:
        return ::LoadCursor(nullptr, IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM:
        return ::LoadCursor(nullptr, IDC_SIZENS);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return ::LoadCursor(nullptr, IDC_SIZENESW);
    default:
        return ::LoadCursor(nullptr, IDC_SIZENWSE);
    }
}

} // namespace

CWnd* AfxFindSizingFrame(const CWnd* pWnd)
{
    for (CWnd* p = pWnd->GetParent(); p != nullptr; p = p->GetParent())
    {
        const DWORD style = p->GetStyle();
        // All bits of one mask must be set; a window with only some is passed over.
        if ((style & 0x00CF0000) == 0x00CF0000 || (style & 0x80880000) == 0x80880000)
            return p;
    }
    return nullptr;
}

BOOL AfxSizeFrameFromGrip(CWnd* pWnd, CPoint ptClient)
{
    CPoint ptScreen = ptClient;
    pWnd->ClientToScreen(&ptScreen);
    const LRESULT hit =
        pWnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(ptScreen.x), static_cast<WORD>(ptScreen.y)));
    if (!IsSizingBorder(hit))
        return FALSE;
    CWnd* pFrame = AfxFindSizingFrame(pWnd);
    if (pFrame == nullptr)
        return FALSE;
    // SC_SIZE takes the direction in its low bits, counted from 1: HTLEFT gives 1, HTBOTTOMRIGHT
    // 8.
    pFrame->SendMessage(WM_SYSCOMMAND, SC_SIZE | static_cast<UINT>(hit - HTLEFT + 1),
                        MAKELPARAM(static_cast<WORD>(ptScreen.x), static_cast<WORD>(ptScreen.y)));
    return TRUE;
}

BOOL AfxSetGripCursor(CWnd* pWnd)
{
    CPoint pt;
    if (!GetCursorPos(&pt))
        return FALSE;
    const LRESULT hit =
        pWnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    // Needs a frame too, so the sizing cursor is not shown where a press would find nothing to
    // size.
    if (!IsSizingBorder(hit) || AfxFindSizingFrame(pWnd) == nullptr)
        return FALSE;
    ::SetCursor(SizingCursor(hit));
    return TRUE;
}
