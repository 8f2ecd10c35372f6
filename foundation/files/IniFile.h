// Values in the program's INI files: integers written as "%d", colours as
// "0x%06X" (the COLORREF, blue in the high byte); both read back with
// automatic base, as strtoul reads them with base 0: decimal, "0x"
// hexadecimal, octal after a leading 0 ("010" is 8). Texts are at most 255
// bytes.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

BOOL WriteIniInt(LPCSTR lpSection, LPCSTR lpKey, int nValue, LPCSTR lpFileName);
BOOL WriteIniColor(LPCSTR lpSection, LPCSTR lpKey, COLORREF crValue, LPCSTR lpFileName);

// The value read, or the default when the key is missing.
int ReadIniInt(LPCSTR lpSection, LPCSTR lpKey, int nDefault, LPCSTR lpFileName);
COLORREF ReadIniColor(LPCSTR lpSection, LPCSTR lpKey, COLORREF crDefault, LPCSTR lpFileName);
CString ReadIniString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, LPCSTR lpFileName);

// strtoul with base 0 as on the 32-bit platform the files come from: a value
// beyond 32 bits gives 0xFFFFFFFF, a minus sign negates modulo 2^32, and
// text that is no number gives 0.
DWORD ParseIniNumber(const char* psz);
