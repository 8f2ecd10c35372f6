// Test helpers: source files are UTF-8 while the system's text is code page
// 932, so tests write Japanese as UTF-8 and convert at the assertion.
#pragma once

#include "framework/core/CodePage.h"
#include "framework/core/String.h"

#include <string>

// The UTF-8 form of a code page 932 string, for readable comparisons.
inline std::string U(const CString& s)
{
    return Cp932ToUtf8(s.Str());
}

// The code page 932 form of a UTF-8 literal.
inline CString J(const char* utf8)
{
    return Utf8ToCp932(utf8);
}
