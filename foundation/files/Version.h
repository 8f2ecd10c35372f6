// The program's version. The file version has the platform's four dotted
// parts; the first three are the project version (CMakeLists.txt).
#pragma once

#include "TivaneVersion.h"
#include "framework/core/String.h"

// Text of a special build; empty for release builds.
inline constexpr char TIVANE_SPECIAL_BUILD[] = "";

// The version text: with a format, the format filled with the parts p1, p2,
// p3 and the special-build text, and p4 after them when bFourthPart is set;
// without one, "p1.p2.p3 - p4" with the flag and "p1.p2.p3" without. The
// program carries no trademark text, so *pTrademark is left as it is.
CString GetProgramVersionText(const char* pszFormat = nullptr, bool bFourthPart = false, CString* pTrademark = nullptr);

// The same from given values; an empty or null file version gives an empty
// text. pszTrademark, when not null, is copied to *pTrademark.
CString FormatVersionText(const char* pszFileVersion, const char* pszSpecialBuild, const char* pszTrademark,
                          const char* pszFormat, bool bFourthPart, CString* pTrademark);
