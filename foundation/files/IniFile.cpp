/*
 * Stores numbers and colours as text in INI files and reads them back. The readers turn the
 * default into text too, so a stored value and a missing key take the same path through
 * ParseIniNumber.
 */
#include "foundation/files/IniFile.h"

#include "framework/os/PrivateProfile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr DWORD kValueBuffer = 256;

} // namespace

BOOL WriteIniInt(LPCSTR lpSection, LPCSTR lpKey, int nValue, LPCSTR lpFileName)
{
    char text[16];
    // The longest result, "-2147483648", takes 12 bytes with its terminator.
    std::snprintf(text, sizeof text, "%d", nValue);
    return WritePrivateProfileString(lpSection, lpKey, text, lpFileName);
}

BOOL WriteIniColor(LPCSTR lpSection, LPCSTR lpKey, COLORREF crValue, LPCSTR lpFileName)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned int>(crValue));
    return WritePrivateProfileString(lpSection, lpKey, text, lpFileName);
}

int ReadIniInt(LPCSTR lpSection, LPCSTR lpKey, int nDefault, LPCSTR lpFileName)
{
    char def[16];
    std::snprintf(def, sizeof def, "%d", nDefault);
    char value[kValueBuffer];
    GetPrivateProfileString(lpSection, lpKey, def, value, kValueBuffer, lpFileName);
    // The cast restores negative numbers: "-5" parses to 0xFFFFFFFB, which becomes -5 again.
    return static_cast<int>(ParseIniNumber(value));
}

COLORREF ReadIniColor(LPCSTR lpSection, LPCSTR lpKey, COLORREF crDefault, LPCSTR lpFileName)
{
    char def[16];
    std::snprintf(def, sizeof def, "0x%06X", static_cast<unsigned int>(crDefault));
    char value[kValueBuffer];
    GetPrivateProfileString(lpSection, lpKey, def, value, kValueBuffer, lpFileName);
    return ParseIniNumber(value);
}

CString ReadIniString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, LPCSTR lpFileName)
{
    char value[kValueBuffer];
    const DWORD n = GetPrivateProfileString(lpSection, lpKey, lpDefault, value, kValueBuffer, lpFileName);
    return CString(value, static_cast<int>(n));
}

DWORD ParseIniNumber(const char* psz)
{
    if (psz == nullptr)
        return 0;
    while (std::isspace(static_cast<unsigned char>(*psz)))
        ++psz;
    bool bNegative = false;
    if (*psz == '+' || *psz == '-')
        bNegative = *psz++ == '-';
    // strtoull would itself skip blanks and accept a second sign, so text such as "--5" has to be
    // stopped here.
    if (!std::isdigit(static_cast<unsigned char>(*psz)))
        return 0;
    errno = 0;
    const unsigned long long v = std::strtoull(psz, nullptr, 0);
    // The 64-bit parse lets values just past 32 bits be seen and capped: "4294967296" gives
    // 0xFFFFFFFF. The cap ignores a minus sign.
    if (errno == ERANGE || v > 0xFFFFFFFFULL)
        return 0xFFFFFFFFu;
    const DWORD d = static_cast<DWORD>(v);
    return bNegative ? static_cast<DWORD>(0u - d) : d;
}
