/*
 * Keeps a single input-method state for the whole program and offers it through IMM-style calls,
 * acting on Qt underneath. Every live window gets the same context, so a change made through one
 * window holds for the others. Changes to the open or conversion state end in ApplyTo, which turns
 * them into a Latin-preference hint on the focused widget, and a focus handler applies the same
 * state to the next one. Composition text comes in through AfxNoteComposition, is read with
 * ImmGetCompositionString and is ended by ImmNotifyIME.
 */
#include "framework/win/InputMethod.h"

#include "framework/core/CodePage.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/Wnd.h"
#include "framework/win/WndPrivate.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstring>

struct CInputContext
{
    bool bOpen = false;
    DWORD dwConversion = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN;
    DWORD dwSentence = IME_SMODE_PHRASEPREDICT;
    CString strComposition;
    CString strResult;
    // A QPointer turns null by itself if the widget is destroyed in mid-composition, so
    // ImmNotifyIME can test it before sending events.
    QPointer<QWidget> pComposing; // the widget showing the composition
};

namespace
{

// The program's one default context (the user-interface thread's).
CInputContext g_default;

// Marks the widgets whose Latin hint is ours, so a hint the widget set
// itself is never taken away.
constexpr const char* kOurHint = "tivane.imeLatinHint";

// Either condition is enough: a closed context wants Latin even with IME_CMODE_NATIVE set, and so
// does an open one with that bit cleared.
bool WantsLatin(const CInputContext& ctx)
{
    return !ctx.bOpen || !(ctx.dwConversion & IME_CMODE_NATIVE);
}

void ApplyTo(QWidget* pWidget)
{
    if (pWidget == nullptr)
        return;
    const Qt::InputMethodHints hints = pWidget->inputMethodHints();
    const bool bOurs = pWidget->property(kOurHint).toBool();
    if (WantsLatin(g_default))
    {
        // A hint already present is left unmarked. If the widget set it, the branch below then
        // finds no mark and leaves it alone.
        if (hints & Qt::ImhPreferLatin)
            return;
        pWidget->setInputMethodHints(hints | Qt::ImhPreferLatin);
        pWidget->setProperty(kOurHint, true);
    }
    else if (bOurs)
    {
        pWidget->setInputMethodHints(hints & ~Qt::ImhPreferLatin);
        pWidget->setProperty(kOurHint, false);
    }
    else
        return;
    if (pWidget->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImHints);
}

// The state follows the focus, as the shared context does on the platform.
void TrackFocus()
{
    static bool s_bTracking = false;
    auto* pApp = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The flag is set only once an application exists, so a call made too early is retried by the
    // next one. After that it prevents a second connection, which would run ApplyTo twice for each
    // focus change.
    if (s_bTracking || pApp == nullptr)
        return;
    s_bTracking = true;
    QObject::connect(pApp, &QApplication::focusChanged, pApp, [](QWidget*, QWidget* pNow) { ApplyTo(pNow); });
}

void Changed()
{
    TrackFocus();
    ApplyTo(QApplication::focusWidget());
}

// Returns a byte count and writes no terminating null. A zero length or null buffer asks for the
// size needed.
LONG CopyOut(const CString& text, void* lpBuf, DWORD dwBufLen)
{
    const auto n = static_cast<DWORD>(text.GetLength());
    if (dwBufLen == 0 || lpBuf == nullptr)
        return static_cast<LONG>(n);
    DWORD copied = std::min(n, dwBufLen);
    // Never half a double-byte character.
    DWORD i = 0;
    // Walks whole characters up to the limit. With a one-byte character followed by a double-byte
    // one and a 2-byte buffer, i reaches 1, the next step would end at 3, and 1 byte is copied.
    while (i < copied)
    {
        const DWORD step = IsLeadByte932(static_cast<BYTE>(text[static_cast<int>(i)])) ? 2 : 1;
        if (i + step > copied)
            break;
        i += step;
    }
    copied = i;
    std::memcpy(lpBuf, text.GetString(), copied);
    return static_cast<LONG>(copied);
}

} // namespace

HIMC ImmGetContext(HWND hWnd)
{
    if (!AfxIsLiveWindow(hWnd))
        return nullptr;
    TrackFocus();
    return &g_default;
}

// The context is static, so there is nothing to free or count; only the arguments are tested.
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC)
{
    return hWnd != nullptr && hIMC != nullptr;
}

BOOL ImmGetOpenStatus(HIMC hIMC)
{
    return hIMC != nullptr && hIMC->bOpen;
}

BOOL ImmSetOpenStatus(HIMC hIMC, BOOL bOpen)
{
    if (hIMC == nullptr)
        return FALSE;
    hIMC->bOpen = bOpen != FALSE;
    // Closing drops what was being composed, as on the platform.
    if (!hIMC->bOpen && !hIMC->strComposition.IsEmpty())
        ImmNotifyIME(hIMC, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    Changed();
    return TRUE;
}

BOOL ImmGetConversionStatus(HIMC hIMC, DWORD* pdwConversion, DWORD* pdwSentence)
{
    if (hIMC == nullptr)
        return FALSE;
    if (pdwConversion != nullptr)
        *pdwConversion = hIMC->dwConversion;
    if (pdwSentence != nullptr)
        *pdwSentence = hIMC->dwSentence;
    return TRUE;
}

BOOL ImmSetConversionStatus(HIMC hIMC, DWORD dwConversion, DWORD dwSentence)
{
    if (hIMC == nullptr)
        return FALSE;
    hIMC->dwConversion = dwConversion;
    hIMC->dwSentence = dwSentence;
    // Both values are stored whole, but only the IME_CMODE_NATIVE bit affects the hint.
    Changed();
    return TRUE;
}

// Errors are negative, which keeps them apart from 0, the length of an empty string.
LONG ImmGetCompositionString(HIMC hIMC, DWORD dwIndex, void* lpBuf, DWORD dwBufLen)
{
    if (hIMC == nullptr)
        return -1; // IMM_ERROR_GENERAL
    switch (dwIndex)
    {
    case GCS_COMPSTR:
        return CopyOut(hIMC->strComposition, lpBuf, dwBufLen);
    case GCS_RESULTSTR:
        return CopyOut(hIMC->strResult, lpBuf, dwBufLen);
    default:
        return -2; // IMM_ERROR_NODATA
    }
}

BOOL ImmNotifyIME(HIMC hIMC, DWORD dwAction, DWORD dwIndex, DWORD)
{
    if (hIMC == nullptr || dwAction != NI_COMPOSITIONSTR)
        return FALSE;
    // Taken before the cases below clear pComposing, since the widget is still needed for the
    // event.
    QWidget* pWidget = hIMC->pComposing;
    const bool bFocused = pWidget != nullptr && pWidget->hasFocus();
    switch (dwIndex)
    {
    case CPS_CANCEL: {
        // The state is emptied before Qt is called, so code run from reset() or the event finds no
        // composition left.
        hIMC->strComposition.Empty();
        hIMC->pComposing = nullptr;
        if (bFocused)
            QGuiApplication::inputMethod()->reset();
        // The edit stops showing it, whether or not an input method told it.
        if (pWidget != nullptr)
        {
            // A default-constructed event has empty preedit and commit strings, so it removes the
            // shown composition and enters nothing.
            QInputMethodEvent clear;
            QCoreApplication::sendEvent(pWidget, &clear);
        }
        return TRUE;
    }
    case CPS_COMPLETE:
        // commit() may deliver the text at once and empty strComposition through
        // AfxNoteComposition. The test below therefore comes after it, or the text could be
        // entered twice.
        if (bFocused)
            QGuiApplication::inputMethod()->commit();
        // An input method that commits nothing (or none at all) leaves the
        // composition as typed text.
        if (!hIMC->strComposition.IsEmpty() && pWidget != nullptr)
        {
            // Copied because the member is emptied before the event that carries the text is sent.
            const CString text = hIMC->strComposition;
            hIMC->strComposition.Empty();
            hIMC->pComposing = nullptr;
            QInputMethodEvent commit;
            commit.setCommitString(ToQString(text));
            QCoreApplication::sendEvent(pWidget, &commit);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void AfxNoteComposition(HWND hWnd, const CString& strComposition, const CString& strResult)
{
    if (!AfxIsLiveWindow(hWnd))
        return;
    g_default.strComposition = strComposition;
    // An empty composition also drops the widget, so the text and its owner are set and cleared
    // together.
    g_default.pComposing = strComposition.IsEmpty() ? nullptr : hWnd->GetWidget();
    // An empty result keeps the previous one, which stays readable through GCS_RESULTSTR.
    if (!strResult.IsEmpty())
        g_default.strResult = strResult;
}

// For a window that is not live, the state is returned as default-constructed.
AfxInputMethodState AfxGetInputMethodState(HWND hWnd)
{
    AfxInputMethodState state;
    HIMC hIMC = ImmGetContext(hWnd);
    if (hIMC == nullptr)
        return state;
    state.bHasContext = true;
    state.bOpen = hIMC->bOpen;
    state.dwConversion = hIMC->dwConversion;
    state.dwSentence = hIMC->dwSentence;
    ImmReleaseContext(hWnd, hIMC);
    return state;
}

void AfxResetInputMethod()
{
    // These values repeat the initialisers of CInputContext and must be changed along with them.
    g_default.bOpen = false;
    g_default.dwConversion = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN;
    g_default.dwSentence = IME_SMODE_PHRASEPREDICT;
    g_default.strComposition.Empty();
    g_default.strResult.Empty();
    g_default.pComposing = nullptr;
    if (QCoreApplication::instance() != nullptr)
        Changed();
}
