// CString: the framework's string as a byte string in code page 932.
// Lengths, indices and limits are in bytes. Searching never matches inside a
// double-byte character and case folding touches ASCII bytes only, so no trail
// byte is ever changed. Conversion to Unicode lives in CodePage.h, not here.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/core/Types.h"

#include <cstdarg>
#include <string>
#include <string_view>

class TIVANE_MODULE_API CString
{
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const char* psz);              // null gives an empty string
    CString(const char* pch, int nLength); // nLength bytes, zeros included
    CString(const unsigned char* psz);
    CString(char ch, int nRepeat = 1);
    explicit CString(std::string_view sv);

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* psz);
    CString& operator=(char ch);

    // Length and access
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int nIndex) const;    // std::out_of_range outside [0, GetLength())
    void SetAt(int nIndex, char ch); // std::out_of_range outside [0, GetLength())
    char operator[](int nIndex) const { return GetAt(nIndex); }
    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& Str() const { return m_str; }

    // Direct buffer access: the buffer holds at least nMinBufLength bytes plus
    // a terminator until ReleaseBuffer (-1 means up to the first zero byte).
    char* GetBuffer(int nMinBufLength = 0);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);

    // Concatenation and comparison (byte order, as strcmp)
    CString& operator+=(const CString& s);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);
    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const; // ASCII letters only are folded
    int Collate(const char* psz) const { return Compare(psz); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
    friend bool operator>(const CString& a, const CString& b) { return b < a; }
    friend bool operator<=(const CString& a, const CString& b) { return !(b < a); }
    friend bool operator>=(const CString& a, const CString& b) { return !(a < b); }

    // Extraction (counts clamp to the string, as the framework does)
    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;

    // Searching: double-byte aware, -1 when not found
    int Find(char ch, int nStart = 0) const;
    int Find(const char* pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    // Editing
    int Replace(char chOld, char chNew);
    int Replace(const char* pszOld, const char* pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, const char* psz);
    int Delete(int nIndex, int nCount = 1);
    void MakeUpper();
    void MakeLower();
    void MakeReverse(); // keeps double-byte characters in their byte order
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(const char* pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(const char* pszTargets);
    CString& Trim() { return TrimLeft().TrimRight(); }

    // printf-style formatting with the C library's rules
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* pszFormat, va_list args);
    void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    // Loads the text of a string id through the resource chain (see
    // ResourceStrings.h). Returns false and leaves the string empty when no
    // table of the chain has the id.
    bool LoadString(UINT nID);

private:
    std::string m_str;
};

// The double-byte rules of the string above, for code that walks bytes itself.
bool IsLeadByte932(BYTE b);
// Index of the character that follows the one starting at nIndex.
int NextCharIndex(const char* psz, int nLength, int nIndex);
