/*
 * Keeps one input method state for several in-place editors by counting them, and works out the
 * colours such an editor shows. The first AddInPlaceImeUser records the open status and the last
 * RemoveInPlaceImeUser acts on it, so the two calls must come in pairs. The colour rule stands
 * once, in InPlaceEditorCtlColor, and ApplyInPlaceEditorColors runs it on a scratch device context
 * to carry the result over to a widget palette.
 */
#include "ui/controls/InPlaceEditor.h"

#include "foundation/textlayout/FontContext.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/InputMethod.h"
#include "framework/win/Wnd.h"

#include <QPalette>
#include <QWidget>

namespace
{

int g_nImeUsers = 0;
bool g_bImeWasOpen = false;

} // namespace

void AddInPlaceImeUser(CWnd* pEditor)
{
    // The count rises even when there is no context; the state then counts as closed.
    if (g_nImeUsers++ > 0)
        return;
    HIMC hIMC = ImmGetContext(pEditor);
    g_bImeWasOpen = hIMC != nullptr && ImmGetOpenStatus(hIMC);
    if (hIMC != nullptr)
        ImmReleaseContext(pEditor, hIMC);
}

void RemoveInPlaceImeUser(CWnd* pEditor)
{
    // The order of the tests matters: the count drops only when above zero, so a surplus call
    // changes nothing. With two editors the first call leaves 1 and returns, and the second
    // reaches 0 and may close.
    if (g_nImeUsers <= 0 || --g_nImeUsers > 0 || g_bImeWasOpen)
        return;
    // The editor may be going already; the context is the program's one.
    HIMC hIMC = ImmGetContext(pEditor);
    if (hIMC != nullptr)
    {
        ImmSetOpenStatus(hIMC, FALSE);
        ImmReleaseContext(pEditor, hIMC);
    }
}

void SetInPlaceImeOpen(CWnd* pEditor, bool bOpen)
{
    HIMC hIMC = ImmGetContext(pEditor);
    if (hIMC == nullptr)
        return;
    if ((ImmGetOpenStatus(hIMC) != FALSE) != bOpen)
        ImmSetOpenStatus(hIMC, bOpen ? TRUE : FALSE);
    ImmReleaseContext(pEditor, hIMC);
}

void NotifyEditorEscape(CWnd* pEditor)
{
    CWnd* pParent = pEditor->GetParent();
    if (pParent == nullptr)
        return;
    NMHDR hdr{pEditor->m_hWnd, static_cast<UINT_PTR>(pEditor->GetDlgCtrlID()), NM_EDITOR_ESCAPE};
    // SendMessage returns only after the parent has handled it, so the header may live on the
    // stack.
    pParent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(pEditor->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&hdr));
}

HBRUSH InPlaceEditorCtlColor(CDC* pDC, const CFontContext* pContext, COLORREF crBack, CBrush& brBack)
{
    COLORREF text = pContext != nullptr ? pContext->m_TextColor : RGB(0, 0, 0);
    if (crBack == CLR_NONE || crBack == text)
        text = RGB(0, 0, 0);
    pDC->SetTextColor(text);
    if (crBack != CLR_NONE)
        pDC->SetBkColor(crBack);
    else
        pDC->SetBkMode(TRANSPARENT);
    // A brush already in brBack is used as it stands, even for another crBack, so a caller that
    // changes the colour must delete the brush first.
    if (crBack != CLR_NONE && brBack.GetSafeHandle() == nullptr)
        brBack.CreateSolidBrush(crBack);
    return brBack.GetSafeHandle() != nullptr ? static_cast<HBRUSH>(brBack.GetSafeHandle())
                                             : static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
}

void ApplyInPlaceEditorColors(CWnd* pEditor, const CFontContext* pContext, COLORREF crBack, CBrush& brBack)
{
    QWidget* pWidget = pEditor->GetWidget();
    if (pWidget == nullptr)
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    InPlaceEditorCtlColor(&dc, pContext, crBack, brBack);
    const COLORREF text = dc.GetTextColor();
    const QColor back =
        crBack == CLR_NONE ? QColor(Qt::transparent) : QColor(GetRValue(crBack), GetGValue(crBack), GetBValue(crBack));
    QPalette pal = pWidget->palette();
    pal.setColor(QPalette::Text, QColor(GetRValue(text), GetGValue(text), GetBValue(text)));
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Window, back);
    pWidget->setPalette(pal);
}
