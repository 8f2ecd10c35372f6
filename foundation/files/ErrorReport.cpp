#include "foundation/files/ErrorReport.h"

#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/String.h"
#include "resources/Tamble/Tamble.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace
{
// The resource library's application title, the caption of its boxes.
constexpr UINT kTambleTitleId = 57344;

// strerror_r comes in two forms, the GNU one returning the text and the
// POSIX one filling the buffer.
[[maybe_unused]] const char* ErrorText(const char* pszResult, const char*)
{
    return pszResult;
}
[[maybe_unused]] const char* ErrorText(int nResult, const char* pszBuffer)
{
    return nResult == 0 ? pszBuffer : "";
}

// The name after the last separator of either platform.
const char* FileNameOf(const char* pszPath)
{
    if (pszPath == nullptr)
        return "";
    const char* pSep = FindLastSeparator(pszPath);
    return pSep != nullptr ? pSep + 1 : pszPath;
}
} // namespace

void ReportLastError(const char* pszSourceFile, int nLine, const char* pszExtra)
{
    const int error = errno;
    if (error == 0)
        return;
    char buffer[256] = {};
    const char* pszText = ErrorText(strerror_r(error, buffer, sizeof buffer), buffer);
    // The system's text is in the locale's encoding, UTF-8 or plain ASCII.
    const CString text = Utf8ToCp932(std::string_view(pszText, strnlen(pszText, sizeof buffer - 1)));
    CString message;
    message.Format("%s(%d): %d - %s", FileNameOf(pszSourceFile), nLine, error, text.GetString());
    if (pszExtra != nullptr)
        message.AppendFormat("\n\n%s", pszExtra);
    ShowMessageBox(message, OlvoLoadString(kTambleTitleId), MB_OK | MB_ICONWARNING);
    errno = error;
}

void ReportErrorCode(const char* pszSourceFile, int nLine, DWORD dwValue)
{
    CString extra;
    extra.Format("%08lX(%lu)", static_cast<unsigned long>(dwValue), static_cast<unsigned long>(dwValue));
    ReportLastError(pszSourceFile, nLine, extra);
}
