/*
 * When one of these controls gains the focus, the input method's open status is noted in
 * m_bWasOpen and the input method is opened; when the focus goes, that note decides whether it is
 * closed again. The combo box and CImeEdit share the two helpers below, while CImeNativeEdit works
 * inline because it also saves and returns the conversion and sentence modes. The base class
 * handler runs first on gaining the focus and last on losing it.
 */
#include "ui/controls/ImeEdit.h"

#include "framework/win/InputMethod.h"

IMPLEMENT_DYNAMIC(CImeNativeEdit, CEdit)
IMPLEMENT_DYNAMIC(CImeComboBox, CComboBox)
IMPLEMENT_DYNAMIC(CImeEdit, CEdit)

namespace
{

// Opens the input method for a window; the open status found, or nothing
// when the window has no input context.
bool OpenNoting(CWnd* pWnd, BOOL& bWasOpen)
{
    // Without a context the function leaves before writing bWasOpen, so the caller's earlier value
    // stands.
    HIMC hIMC = ImmGetContext(pWnd->GetSafeHwnd());
    if (hIMC == nullptr)
        return false;
    bWasOpen = ImmGetOpenStatus(hIMC);
    if (!bWasOpen)
        ImmSetOpenStatus(hIMC, TRUE);
    ImmReleaseContext(pWnd->GetSafeHwnd(), hIMC);
    return true;
}

void CloseIfWasClosed(CWnd* pWnd, BOOL bWasOpen)
{
    HIMC hIMC = ImmGetContext(pWnd->GetSafeHwnd());
    if (hIMC == nullptr)
        return;
    // The status is asked again because the user may have closed the input method in the meantime.
    if (!bWasOpen && ImmGetOpenStatus(hIMC))
        ImmSetOpenStatus(hIMC, FALSE);
    ImmReleaseContext(pWnd->GetSafeHwnd(), hIMC);
}

} // namespace

// ---------------------------------------------------------------- CImeNativeEdit

CImeNativeEdit::CImeNativeEdit() = default;

CImeNativeEdit::~CImeNativeEdit() = default;

void CImeNativeEdit::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    HIMC hIMC = ImmGetContext(m_hWnd);
    if (hIMC == nullptr)
        return;
    m_bWasOpen = ImmGetOpenStatus(hIMC);
    if (!m_bWasOpen)
        ImmSetOpenStatus(hIMC, TRUE);
    // The modes must be read before the next call overwrites them, as OnKillFocus can return only
    // what was saved here.
    ImmGetConversionStatus(hIMC, &m_dwConversion, &m_dwSentence);
    ImmSetConversionStatus(hIMC, IME_CMODE_NATIVE, IME_SMODE_NONE);
    ImmReleaseContext(m_hWnd, hIMC);
}

void CImeNativeEdit::OnKillFocus(CWnd* pNewWnd)
{
    if (HIMC hIMC = ImmGetContext(m_hWnd))
    {
        ImmSetConversionStatus(hIMC, m_dwConversion, m_dwSentence);
        if (!m_bWasOpen)
            ImmSetOpenStatus(hIMC, FALSE);
        ImmReleaseContext(m_hWnd, hIMC);
    }
    CEdit::OnKillFocus(pNewWnd);
}

// ---------------------------------------------------------------- CImeComboBox

CImeComboBox::CImeComboBox() = default;

CImeComboBox::~CImeComboBox() = default;

void CImeComboBox::OnSetFocus(CWnd* pOldWnd)
{
    CComboBox::OnSetFocus(pOldWnd);
    OpenNoting(this, m_bWasOpen);
}

void CImeComboBox::OnKillFocus(CWnd* pNewWnd)
{
    CloseIfWasClosed(this, m_bWasOpen);
    CComboBox::OnKillFocus(pNewWnd);
}

// ---------------------------------------------------------------- CImeEdit

CImeEdit::CImeEdit() = default;

CImeEdit::~CImeEdit() = default;

void CImeEdit::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    if (!OpenNoting(this, m_bWasOpen))
        return;
    // OpenNoting has already released its context, so a new one is taken for the mode.
    if (HIMC hIMC = ImmGetContext(m_hWnd))
    {
        ImmSetConversionStatus(hIMC, IME_CMODE_ROMAN | IME_CMODE_FULLSHAPE | IME_CMODE_NATIVE, IME_SMODE_PHRASEPREDICT);
        ImmReleaseContext(m_hWnd, hIMC);
    }
}

void CImeEdit::OnKillFocus(CWnd* pNewWnd)
{
    CloseIfWasClosed(this, m_bWasOpen);
    CEdit::OnKillFocus(pNewWnd);
}
