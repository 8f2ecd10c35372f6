/*
 * Answers queries for system sizes, mouse timing, the work area and the non-client metrics. Most
 * sizes are constants; the screen size, drag distance and double-click time are read from Qt, with
 * fixed fallbacks when there is no screen or application object. The work area is the one piece of
 * state: AfxSetWorkArea stores a replacement, and SystemParametersInfo prefers it to the screen's
 * own.
 */
#include "framework/win/SystemMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

#include <cstring>

namespace
{

// One face and size serve all the non-client fonts, and only the weight differs. The braces zero
// the fields not set here.
LOGFONT UiFont(LONG lfWeight)
{
    LOGFONT lf{};
    // A negative height asks for the character height without internal leading: 12 pixels, which
    // is 9 points at 96 dpi (9 * 96 / 72).
    lf.lfHeight = -12;
    lf.lfWeight = lfWeight;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_MODERN;
    // The escapes keep the name's bytes independent of the encoding this source is saved in.
    std::strcpy(lf.lfFaceName, "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"); // ＭＳ Ｐゴシック
    return lf;
}

// Measures the primary screen only. Without one it gives 1024 by 768, the same size the work area
// falls back to, so the two agree.
int ScreenSide(bool bWidth)
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    if (pScreen == nullptr)
        return bWidth ? 1024 : 768;
    return bWidth ? pScreen->geometry().width() : pScreen->geometry().height();
}

// The flag, not the rectangle, says whether a replacement is in force, so even an empty rectangle
// can be one.
bool g_bOwnWorkArea = false;
RECT g_rectWorkArea{0, 0, 0, 0};

} // namespace

void AfxSetWorkArea(const RECT* pRect)
{
    // The rectangle is copied, so the caller's may go away afterwards. Null just drops the flag;
    // the old values stay behind but are no longer read.
    g_bOwnWorkArea = pRect != nullptr;
    if (pRect != nullptr)
        g_rectWorkArea = *pRect;
}

int GetSystemMetrics(int nIndex)
{
    switch (nIndex)
    {
    case SM_CXSCREEN:
        return ScreenSide(true);
    case SM_CYSCREEN:
        return ScreenSide(false);
    case SM_CYMENU:
        return 19;
    case SM_CXVSCROLL:
        return 16;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYSMCAPTION:
        return 16;
    case SM_CYCAPTION:
        return 22;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDRAG:
    case SM_CYDRAG:
        // The desktop's own start-drag distance, as Qt reads it.
        return QGuiApplication::instance() != nullptr ? QGuiApplication::styleHints()->startDragDistance() : 4;
    case SM_CYHSCROLL:
        return 16;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

// 500 ms stands in when no application object exists.
UINT GetDoubleClickTime()
{
    return QGuiApplication::instance() != nullptr
               ? static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval())
               : 500;
}

BOOL SystemParametersInfo(UINT uiAction, UINT, void* pvParam, UINT)
{
    if (uiAction == SPI_GETWORKAREA && pvParam != nullptr)
    {
        RECT& rect = *static_cast<RECT*>(pvParam);
        // Tested before the screen is asked, so a replacement works even where there is no screen.
        if (g_bOwnWorkArea)
        {
            rect = g_rectWorkArea;
            return TRUE;
        }
        const QScreen* pScreen = QGuiApplication::primaryScreen();
        const QRect area = pScreen != nullptr ? pScreen->availableGeometry() : QRect(0, 0, 1024, 768);
        // QRect's right and bottom are the last pixels inside, so a 1024 wide area at 0 has
        // right() 1023 and needs 1 added for the RECT.
        rect = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
        return TRUE;
    }
    if (uiAction != SPI_GETNONCLIENTMETRICS || pvParam == nullptr)
        return FALSE;
    auto* pMetrics = static_cast<NONCLIENTMETRICS*>(pvParam);
    // The caller must set cbSize before the call. On a mismatch nothing is written, as the fields
    // might not lie where this code expects them.
    if (pMetrics->cbSize != sizeof(NONCLIENTMETRICS))
        return FALSE;
    pMetrics->iBorderWidth = 1;
    pMetrics->iScrollWidth = 16;
    pMetrics->iScrollHeight = 16;
    pMetrics->iCaptionWidth = 18;
    pMetrics->iCaptionHeight = 18;
    pMetrics->lfCaptionFont = UiFont(FW_BOLD);
    pMetrics->iSmCaptionWidth = 12;
    pMetrics->iSmCaptionHeight = 15;
    pMetrics->lfSmCaptionFont = UiFont(FW_BOLD);
    pMetrics->iMenuWidth = 18;
    pMetrics->iMenuHeight = 18;
    pMetrics->lfMenuFont = UiFont(FW_NORMAL);
    pMetrics->lfStatusFont = UiFont(FW_NORMAL);
    pMetrics->lfMessageFont = UiFont(FW_NORMAL);
    return TRUE;
}
