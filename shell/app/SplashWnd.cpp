/*
 * Puts a popup on the screen during start-up and paints it with GDI calls, without loading a
 * picture. One file-level pointer holds the current splash: Create sets it once the window exists,
 * then pumps events until the desktop exposes the window and forces a repaint. OnPaint draws the
 * picture first and the version text over it. Destroy closes the window, and PostNcDestroy then
 * clears the pointer and frees the object, so callers do not delete it.
 */
#include "shell/app/SplashWnd.h"

#include "foundation/files/Version.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinDefs.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace
{

CSplashWnd* g_pSplash = nullptr;

// How long the splash waits for the desktop to show it.
constexpr qint64 kExposeWaitMs = 2000;

// Mixes two colours channel by channel in whole numbers: part 0 gives a, and nWhole must not be
// zero. For the red of the ground, 16 towards 6 at 128 of 260 is 16 + (-1280 / 260) = 12.
COLORREF Blend(COLORREF a, COLORREF b, int nPart, int nWhole)
{
    auto mix = [&](int x, int y) { return x + (y - x) * nPart / nWhole; };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

// The picture: a deep blue ground, a few linked cards as the program draws
// them, and the product's name.
void DrawPicture(CDC& dc, const CRect& rc)
{
    const COLORREF top = RGB(16, 42, 96);
    const COLORREF bottom = RGB(6, 18, 48);
    for (int y = rc.top; y < rc.bottom; y += 4)
        dc.FillSolidRect(rc.left, y, rc.Width(), 4, Blend(top, bottom, y - rc.top, rc.Height()));

    CPen link;
    link.CreatePen(PS_SOLID, 2, RGB(120, 170, 230));
    CPen* pOldPen = dc.SelectObject(&link);
    const POINT cards[] = {{40, 150}, {130, 190}, {230, 160}, {320, 200}, {330, 120}};
    for (size_t i = 1; i < sizeof(cards) / sizeof(cards[0]); ++i)
    {
        // The offsets 24 and 10 are half a card's 48 by 20, so links run from centre to centre.
        // The cards are filled afterwards and cover the line ends.
        dc.MoveTo(cards[i - 1].x + 24, cards[i - 1].y + 10);
        dc.LineTo(cards[i].x + 24, cards[i].y + 10);
    }
    CBrush card;
    card.CreateSolidBrush(RGB(250, 236, 160));
    CPen edge;
    edge.CreatePen(PS_SOLID, 1, RGB(200, 170, 60));
    dc.SelectObject(&edge);
    CBrush* pOldBrush = dc.SelectObject(&card);
    for (const POINT& pt : cards)
        dc.RoundRect(pt.x, pt.y, pt.x + 48, pt.y + 20, 6, 6);
    dc.SelectObject(pOldBrush);
    // pOldPen is the pen from before the link pen; putting it back leaves neither local pen
    // selected when both are destroyed.
    dc.SelectObject(pOldPen);

    CFont name;
    name.CreateFont(-44, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    CFont* pOldFont = dc.SelectObject(&name);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    CRect rcName(rc.left + 28, rc.top + 24, rc.right, rc.top + 80);
    dc.DrawText(LoadProgramString(57344), &rcName, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOldFont);
}

} // namespace

CString CSplashWnd::VersionText()
{
    return GetProgramVersionText("%s.%s.%s %s");
}

bool CSplashWnd::Create(const char* pszTitle)
{
    if (g_pSplash != nullptr)
        return false;
    auto* pWnd = new CSplashWnd;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    if (!pWnd->CreateEx(0, nullptr, pszTitle, WS_POPUP, CRect(x, y, x + kWidth, y + kHeight), nullptr, 0))
    {
        delete pWnd;
        return false;
    }
    g_pSplash = pWnd;
    pWnd->ShowWindow(SW_SHOW);
    // The desktop shows a new window once it has answered its mapping, and
    // start-up runs on without the event loop for seconds: the picture is
    // painted as soon as the window is on the screen, not after start-up.
    QWidget* pWidget = pWnd->GetWidget();
    QWindow* pWindow = pWidget != nullptr ? pWidget->windowHandle() : nullptr;
    QElapsedTimer waited;
    waited.start();
    // Without a native window there is nothing to wait for. User input is held back here, so no
    // click or key is handled while start-up is half done.
    while (pWindow != nullptr && !pWindow->isExposed() && waited.elapsed() < kExposeWaitMs)
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!pWindow->isExposed())
            QThread::msleep(5);
    }
    // repaint paints at once, where update would wait for an event loop that is not running yet.
    if (pWidget != nullptr)
        pWidget->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void CSplashWnd::Destroy()
{
    // The pointer is already null when DestroyWindow returns, because PostNcDestroy runs inside
    // it.
    if (g_pSplash != nullptr)
        g_pSplash->DestroyWindow();
}

CWnd* CSplashWnd::Get()
{
    return g_pSplash != nullptr && g_pSplash->GetSafeHwnd() != nullptr ? g_pSplash : nullptr;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    const CRect rc(0, 0, kWidth, kHeight);
    DrawPicture(dc, rc);

    // The version: twice the current font's height, bold italic.
    LOGFONT lf{};
    // DrawPicture has put the old font back by now, so this reads the context's own font and not
    // the large one of the name.
    if (CFont* pFont = dc.GetCurrentFont())
        pFont->GetLogFont(&lf);
    // A height of -12 becomes -24; with no height to go by, -12 is assumed and gives the same.
    lf.lfHeight = (lf.lfHeight != 0 ? lf.lfHeight : -12) * 2;
    lf.lfWidth = 0;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = TRUE;
    lf.lfCharSet = ANSI_CHARSET;
    std::strcpy(lf.lfFaceName, "Trebuchet MS");
    CFont font;
    if (!font.CreateFontIndirect(&lf))
    {
        std::strcpy(lf.lfFaceName, "Arial");
        font.CreateFontIndirect(&lf);
    }
    CFont* pOldFont = dc.SelectObject(&font);
    dc.SetTextColor(RGB(192, 192, 192));
    dc.SetBkMode(TRANSPARENT);
    CRect rcText = rc;
    dc.DrawText(VersionText(), &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOldFont);
}

void CSplashWnd::PostNcDestroy()
{
    // Cleared before the delete, so that Get and Destroy do not reach a freed object.
    if (g_pSplash == this)
        g_pSplash = nullptr;
    delete this;
}
