/*
 * Offers a message box to the first taker: the hook, then the presenter, and failing both writes
 * it to standard error and returns 0. The hook is a std::function and so is guarded by a mutex,
 * while the presenter is a plain function pointer kept in an atomic. The cautious answer is worked
 * out from the button bits alone and touches neither.
 */
#include "framework/core/MessageBoxCore.h"

#include "framework/core/CodePage.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace
{

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

// Set while the library is being loaded, before anything can show a box.
std::atomic<MessageBoxPresenter> g_presenter{nullptr};

} // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    return std::exchange(Hook(), std::move(hook));
}

MessageBoxHook CurrentMessageBoxHook()
{
    std::lock_guard<std::mutex> lock(HookMutex());
    return Hook();
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    g_presenter.store(presenter);
}

int ShowMessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    const CString text(lpszText), caption(lpszCaption);
    // The hook runs on a copy with the mutex already released, so it may set another hook or show
    // a box itself without deadlock.
    if (MessageBoxHook hook = CurrentMessageBoxHook())
        return hook(text, caption, nType);
    if (MessageBoxPresenter presenter = g_presenter.load())
        return presenter(text, caption, nType);
    std::fprintf(stderr, "%s: %s\n", Cp932ToUtf8(std::string_view(caption, caption.GetLength())).c_str(),
                 Cp932ToUtf8(std::string_view(text, text.GetLength())).c_str());
    return 0;
}

int CautiousMessageBoxAnswer(UINT nType)
{
    switch (nType & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}
