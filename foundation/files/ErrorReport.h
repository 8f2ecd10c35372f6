// The report of a failed system call: the system's text for the thread's
// last error (errno) and the place in the source, in a warning box.
#pragma once

#include "framework/core/Types.h"

// With errno 0 nothing is shown. Otherwise a warning box shows
// "file(line): errno - text", and the extra text (when given) after an empty
// line; the file is the source path cut to its name. errno is left as it
// was found, whatever the box does.
void ReportLastError(const char* pszSourceFile, int nLine, const char* pszExtra = nullptr);
// ReportLastError with the value as the extra text, "%08lX(%lu)": eight
// hexadecimal digits, then the value in decimal in parentheses. Like it,
// shows nothing while errno is 0.
void ReportErrorCode(const char* pszSourceFile, int nLine, DWORD dwValue);
