// CString over std::string. Every search and edit walks characters from the
// start of the string with the lead-byte table of code page 932, because a
// byte alone cannot tell whether it is a trail byte: 0x40-0x7E and 0x80-0xFC
// are both single characters and trail bytes ("ソ" is 0x83 0x5C, and 0x5C is
// also the path separator).
//
// Index errors in GetAt/SetAt throw std::out_of_range, where the platform
// only asserted.
#include "framework/core/String.h"

#include "framework/core/ResourceStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

// The bytes 0xA1 to 0xDF between the two ranges are single-byte half-width katakana, so 0xB1
// stands alone while 0x83 starts a pair.
bool IsLeadByte932(BYTE b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Steps from one character boundary to the next: in 83 5C 41 the walk goes 0, 2, 3. nIndex must
// itself be a boundary, because a trail byte can look like a lead byte and would shift all later
// steps. Below nLength the result is larger than nIndex, so a loop up to nLength ends.
int NextCharIndex(const char* psz, int nLength, int nIndex)
{
    if (nIndex < 0)
        return 0;
    if (nIndex >= nLength)
        return nLength;
    // A lead byte at the very end or before a zero byte stands alone, so a
    // truncated character never swallows the byte that follows it.
    if (IsLeadByte932(static_cast<BYTE>(psz[nIndex])) && nIndex + 1 < nLength && psz[nIndex + 1] != '\0')
        return nIndex + 2;
    return nIndex + 1;
}

namespace
{

int ClampInt(int v, int lo, int hi)
{
    return std::max(lo, std::min(v, hi));
}

// The fixed comparison depends on no locale and takes bytes from 0x80 up, which may be negative as
// char, without trouble.
bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Gives 1 or 2 for a boundary inside the string and 0 at its end, so a loop that adds this length
// must stop before the end.
int CharLen(std::string_view s, int i)
{
    return NextCharIndex(s.data(), static_cast<int>(s.size()), i) - i;
}

// Whether the character s[i, i+len) is one of the characters of the set.
// The set is walked as characters too, so a trail byte of the set never
// matches a single-byte character of the string.
bool InCharSet(std::string_view s, int i, int len, std::string_view set)
{
    const std::string_view ch = s.substr(static_cast<size_t>(i), static_cast<size_t>(len));
    const int n = static_cast<int>(set.size());
    for (int j = 0; j < n; j = NextCharIndex(set.data(), n, j))
    {
        const int lj = CharLen(set, j);
        if (set.substr(static_cast<size_t>(j), static_cast<size_t>(lj)) == ch)
            return true;
    }
    return false;
}

// Null reads as empty text. The view only points at the caller's bytes and must not outlive them.
std::string_view View(const char* psz)
{
    return psz ? std::string_view(psz) : std::string_view();
}

// First character boundary at or after nStart where sub matches, or -1.
int FindSub(std::string_view s, std::string_view sub, int nStart)
{
    const int n = static_cast<int>(s.size());
    // A start past the end fails even for an empty sub, whereas a start equal to the length can
    // still match one.
    if (nStart > n)
        return -1;
    nStart = std::max(nStart, 0);
    // The loop also visits n, so that an empty sub is found at the very end. From there it steps
    // to n + 1 by hand, because NextCharIndex would return n again and the loop would not end.
    for (int i = 0; i <= n; i = (i == n) ? n + 1 : NextCharIndex(s.data(), n, i))
    {
        // Earlier boundaries are walked but not tested, since nStart may fall inside a pair: in 83
        // 5C 41 a search from 1 tests index 2 next.
        if (i < nStart)
            continue;
        if (s.substr(static_cast<size_t>(i)).starts_with(sub))
            return i;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

CString::CString(const char* psz) : m_str(psz ? psz : "") {}

CString::CString(const char* pch, int nLength)
{
    // Exactly nLength bytes are copied, zero bytes included, so pch needs no terminator. Null or a
    // length of 0 or less leaves the string empty.
    if (pch && nLength > 0)
        m_str.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<const char*>(psz)) {}

CString::CString(char ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString::CString(std::string_view sv) : m_str(sv) {}

CString& CString::operator=(const char* psz)
{
    m_str = psz ? psz : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

// ---------------------------------------------------------------------------
// Access

char CString::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetLength())
        throw std::out_of_range("CString::GetAt: index out of range");
    return m_str[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch)
{
    // The index counts bytes, so overwriting one half of a pair can change where the following
    // characters begin.
    if (nIndex < 0 || nIndex >= GetLength())
        throw std::out_of_range("CString::SetAt: index out of range");
    m_str[static_cast<size_t>(nIndex)] = ch;
}

// The buffer is the string itself, grown with zero bytes; the writable area
// is [0, size()] where byte size() is the terminator std::string keeps.
char* CString::GetBuffer(int nMinBufLength)
{
    // Growing may move the text, which makes pointers from earlier calls invalid. Until
    // ReleaseBuffer is called the padding counts as text: "ab" after GetBuffer(10) has length 10.
    if (nMinBufLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinBufLength), '\0');
    return m_str.data();
}

char* CString::GetBufferSetLength(int nNewLength)
{
    // A longer string is cut here as well as a shorter one padded; a negative length counts as 0.
    m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)), '\0');
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length means that the text ends at its first zero byte; strnlen looks no further
    // than the current size.
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_str.data(), m_str.size()));
    // The minimum means this call can shorten the string but not lengthen it: ReleaseBuffer(20) on
    // a 10-byte buffer keeps 10 bytes.
    m_str.resize(static_cast<size_t>(std::min(nNewLength, GetLength())));
}

// ---------------------------------------------------------------------------
// Concatenation and comparison

CString& CString::operator+=(const CString& s)
{
    m_str += s.m_str;
    return *this;
}

CString& CString::operator+=(const char* psz)
{
    m_str += View(psz);
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b)
{
    CString r(a);
    // A null b passes through View and adds nothing.
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

int CString::Compare(const char* psz) const
{
    // The order is that of unsigned byte values, so 0x83 sorts after 'z', and null compares as
    // empty text. The next line reduces the result to -1, 0 or 1.
    const int r = std::string_view(m_str).compare(View(psz));
    return (r > 0) - (r < 0);
}

int CString::CompareNoCase(const char* psz) const
{
    // Single-byte characters lower-cased, double-byte ones as they are; each
    // string is folded a byte at a time along its own character boundaries,
    // so nothing is copied.
    struct CFolded
    {
        std::string_view s;
        int nNext = 0;
        bool bSingle = false;
        // Must be called with i rising by one from 0. At each boundary it measures the character
        // there, and bSingle then holds for all its bytes: in 83 41 the second byte stays 0x41
        // instead of being folded to 0x61.
        unsigned char At(int i)
        {
            if (i == nNext)
            {
                nNext = NextCharIndex(s.data(), static_cast<int>(s.size()), i);
                bSingle = nNext - i == 1;
            }
            const char c = s[static_cast<size_t>(i)];
            return static_cast<unsigned char>(bSingle ? AsciiLower(c) : c);
        }
    };
    CFolded a{m_str}, b{View(psz)};
    const int n = static_cast<int>(std::min(a.s.size(), b.s.size()));
    for (int i = 0; i < n; ++i)
    {
        const unsigned char x = a.At(i), y = b.At(i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When the common part is equal the shorter string sorts first: "ab" against "ABC" gives 0 - 1
    // = -1.
    return (a.s.size() > b.s.size()) - (a.s.size() < b.s.size());
}

// ---------------------------------------------------------------------------
// Extraction

CString CString::Left(int nCount) const
{
    // Counts are bytes, not characters, so a cut may split a pair: Left(1) of 83 5C is the lone
    // byte 83. Limits from a Find result fall on boundaries.
    nCount = ClampInt(nCount, 0, GetLength());
    return CString(std::string_view(m_str).substr(0, static_cast<size_t>(nCount)));
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    nFirst = ClampInt(nFirst, 0, GetLength());
    // nFirst is clamped first because the room left depends on it, and substr would throw on a
    // start past the end. With length 5, Mid(3, 10) becomes (3, 2) and Mid(9, 1) becomes (5, 0),
    // which is empty. A negative start moves to 0 without shortening the count.
    nCount = ClampInt(nCount, 0, GetLength() - nFirst);
    return CString(std::string_view(m_str).substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const
{
    nCount = ClampInt(nCount, 0, GetLength());
    return CString(std::string_view(m_str).substr(static_cast<size_t>(GetLength() - nCount)));
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    const std::string_view set = View(pszCharSet);
    const int n = GetLength();
    int i = 0;
    // i advances by whole characters, so the cut below does not split a pair. With an empty or
    // null set nothing matches and the result is empty.
    while (i < n && InCharSet(m_str, i, CharLen(m_str, i), set))
        i += CharLen(m_str, i);
    return Left(i);
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    const std::string_view set = View(pszCharSet);
    const int n = GetLength();
    int i = 0;
    // With an empty or null set nothing stops the walk and the whole string is returned.
    while (i < n && !InCharSet(m_str, i, CharLen(m_str, i), set))
        i += CharLen(m_str, i);
    return Left(i);
}

// ---------------------------------------------------------------------------
// Searching

int CString::Find(char ch, int nStart) const
{
    const int n = GetLength();
    for (int i = 0; i < n; i = NextCharIndex(m_str.data(), n, i))
    {
        // The walk begins at 0 even for a later nStart, because boundaries are known only from the
        // start. The length test keeps a search for '|' (0x7C) from matching the second byte of 83
        // 7C.
        if (i >= nStart && CharLen(m_str, i) == 1 && m_str[static_cast<size_t>(i)] == ch)
            return i;
    }
    return -1;
}

int CString::Find(const char* pszSub, int nStart) const
{
    return FindSub(m_str, View(pszSub), nStart);
}

int CString::ReverseFind(char ch) const
{
    const int n = GetLength();
    int found = -1;
    for (int i = 0; i < n; i = NextCharIndex(m_str.data(), n, i))
    {
        // Each match overwrites the last one, so the forward walk ends with the rightmost; going
        // backward could not tell a trail byte from a character.
        if (CharLen(m_str, i) == 1 && m_str[static_cast<size_t>(i)] == ch)
            found = i;
    }
    return found;
}

int CString::FindOneOf(const char* pszCharSet) const
{
    const std::string_view set = View(pszCharSet);
    const int n = GetLength();
    for (int i = 0; i < n; i = NextCharIndex(m_str.data(), n, i))
    {
        // A double-byte character of the set matches as a unit, not by either of its bytes.
        if (InCharSet(m_str, i, CharLen(m_str, i), set))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Editing

int CString::Replace(char chOld, char chNew)
{
    // Equal characters give 0 even where they occur, as the result counts changes and not
    // occurrences.
    if (chOld == chNew)
        return 0;
    int nCount = 0;
    const int n = GetLength();
    for (int i = 0; i < n; i = NextCharIndex(m_str.data(), n, i))
    {
        if (CharLen(m_str, i) == 1 && m_str[static_cast<size_t>(i)] == chOld)
        {
            m_str[static_cast<size_t>(i)] = chNew;
            ++nCount;
        }
    }
    return nCount;
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    const std::string_view oldSub = View(pszOld);
    const std::string_view newSub = View(pszNew);
    // An empty pattern would match everywhere without moving i, and the loop would not end.
    if (oldSub.empty())
        return 0;
    std::string result;
    int nCount = 0;
    const int n = GetLength();
    for (int i = 0; i < n;)
    {
        if (std::string_view(m_str).substr(static_cast<size_t>(i)).starts_with(oldSub))
        {
            result += newSub;
            // The search resumes after the match in the old text, so inserted text is not searched
            // again: replacing "a" with "aa" in "aba" gives "aabaa" and a count of 2.
            i += static_cast<int>(oldSub.size());
            ++nCount;
        }
        else
        {
            const int len = CharLen(m_str, i);
            result.append(m_str, static_cast<size_t>(i), static_cast<size_t>(len));
            i += len;
        }
    }
    // m_str is unchanged up to this point, so pszOld and pszNew may point into this same string.
    if (nCount > 0)
        m_str = std::move(result);
    return nCount;
}

int CString::Remove(char ch)
{
    std::string result;
    result.reserve(m_str.size());
    int nCount = 0;
    const int n = GetLength();
    for (int i = 0; i < n;)
    {
        const int len = CharLen(m_str, i);
        // A pair whose second byte equals ch has length 2 and is copied whole.
        if (len == 1 && m_str[static_cast<size_t>(i)] == ch)
            ++nCount;
        else
            result.append(m_str, static_cast<size_t>(i), static_cast<size_t>(len));
        i += len;
    }
    m_str = std::move(result);
    return nCount;
}

int CString::Insert(int nIndex, char ch)
{
    // A position outside the string means its nearer end. It counts bytes, so the caller must pick
    // a boundary to keep pairs together.
    nIndex = ClampInt(nIndex, 0, GetLength());
    m_str.insert(static_cast<size_t>(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz)
{
    nIndex = ClampInt(nIndex, 0, GetLength());
    m_str.insert(static_cast<size_t>(nIndex), View(psz));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    // A negative index becomes 0 without shortening nCount, so Delete(-2, 3) removes the first
    // three bytes. A count reaching past the end is cut to what is there.
    nIndex = std::max(nIndex, 0);
    if (nCount > 0 && nIndex < GetLength())
        m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(std::min(nCount, GetLength() - nIndex)));
    return GetLength();
}

void CString::MakeUpper()
{
    const int n = GetLength();
    for (int i = 0; i < n; i = NextCharIndex(m_str.data(), n, i))
    {
        // Pairs are skipped because a trail byte may have the value of a letter, and changing it
        // would give another character. Only ASCII letters change, so full-width letters keep
        // their case.
        if (CharLen(m_str, i) == 1)
            m_str[static_cast<size_t>(i)] = AsciiUpper(m_str[static_cast<size_t>(i)]);
    }
}

void CString::MakeLower()
{
    const int n = GetLength();
    for (int i = 0; i < n; i = NextCharIndex(m_str.data(), n, i))
    {
        if (CharLen(m_str, i) == 1)
            m_str[static_cast<size_t>(i)] = AsciiLower(m_str[static_cast<size_t>(i)]);
    }
}

void CString::MakeReverse()
{
    std::string result(m_str.size(), '\0');
    const int n = GetLength();
    for (int i = 0; i < n;)
    {
        const int len = CharLen(m_str, i);
        // The character at i goes to n - i - len with its own bytes in order: 41 83 5C becomes 83
        // 5C 41, where 41 lands at 3 - 0 - 1 = 2.
        std::copy_n(m_str.begin() + i, len, result.begin() + (n - i - len));
        i += len;
    }
    m_str = std::move(result);
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    // Stepping by bytes is enough here: the walk starts on a boundary and no whitespace byte is a
    // lead byte, so each one skipped is a whole character.
    while (i < m_str.size() && IsAsciiSpace(m_str[i]))
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    const int n = GetLength();
    int i = 0;
    while (i < n && CharLen(m_str, i) == 1 && m_str[static_cast<size_t>(i)] == chTarget)
        ++i;
    m_str.erase(0, static_cast<size_t>(i));
    return *this;
}

CString& CString::TrimLeft(const char* pszTargets)
{
    const std::string_view set = View(pszTargets);
    const int n = GetLength();
    int i = 0;
    while (i < n && InCharSet(m_str, i, CharLen(m_str, i), set))
        i += CharLen(m_str, i);
    m_str.erase(0, static_cast<size_t>(i));
    return *this;
}

// Trimming from the right walks forward from the start, because only that
// walk knows whether the last byte is a trail byte.
CString& CString::TrimRight()
{
    const int n = GetLength();
    int keep = 0;
    for (int i = 0; i < n; i = NextCharIndex(m_str.data(), n, i))
    {
        // keep marks the end of the last character that must stay: for "a b" followed by two
        // spaces it becomes 1, then 3, and remains 3. A string of spaces alone leaves it at 0 and
        // is emptied.
        if (!(CharLen(m_str, i) == 1 && IsAsciiSpace(m_str[static_cast<size_t>(i)])))
            keep = NextCharIndex(m_str.data(), n, i);
    }
    m_str.resize(static_cast<size_t>(keep));
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    const int n = GetLength();
    int keep = 0;
    for (int i = 0; i < n; i = NextCharIndex(m_str.data(), n, i))
    {
        if (!(CharLen(m_str, i) == 1 && m_str[static_cast<size_t>(i)] == chTarget))
            keep = NextCharIndex(m_str.data(), n, i);
    }
    m_str.resize(static_cast<size_t>(keep));
    return *this;
}

CString& CString::TrimRight(const char* pszTargets)
{
    const std::string_view set = View(pszTargets);
    const int n = GetLength();
    int keep = 0;
    for (int i = 0; i < n; i = NextCharIndex(m_str.data(), n, i))
    {
        // Targets are compared as whole characters, so a set holding the full-width space 81 40
        // trims that pair but not a single '@' (0x40).
        if (!InCharSet(m_str, i, CharLen(m_str, i), set))
            keep = NextCharIndex(m_str.data(), n, i);
    }
    m_str.resize(static_cast<size_t>(keep));
    return *this;
}

// ---------------------------------------------------------------------------
// Formatting

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    // Formats into a separate buffer: an argument may be this string's own text.
    std::string result;
    if (pszFormat)
    {
        // A va_list can be read only once, so measuring and writing each use a copy of args.
        va_list probe;
        va_copy(probe, args);
        // This pass writes nothing and returns the length without the terminator. A result of 0 or
        // a negative error leaves the buffer, and so the string, empty.
        const int n = std::vsnprintf(nullptr, 0, pszFormat, probe);
        va_end(probe);
        if (n > 0)
        {
            result.resize(static_cast<size_t>(n));
            va_list fill;
            va_copy(fill, args);
            // The extra 1 makes room for the terminator, which falls on the zero byte that
            // std::string keeps at size().
            std::vsnprintf(result.data(), result.size() + 1, pszFormat, fill);
            va_end(fill);
        }
    }
    m_str = std::move(result);
}

void CString::AppendFormat(const char* pszFormat, ...)
{
    // The new text is built apart, so arguments may point at this string's text, and a failed
    // format appends nothing.
    CString more;
    va_list args;
    va_start(args, pszFormat);
    more.FormatV(pszFormat, args);
    va_end(args);
    m_str += more.m_str;
}

// ---------------------------------------------------------------------------
// Resources

bool CString::LoadString(UINT nID)
{
    CString text;
    if (!AfxLoadResourceString(nID, text))
    {
        // A miss clears the string, although AfxLoadResourceString leaves its output alone, so
        // callers cannot fall back on the earlier text.
        Empty();
        return false;
    }
    *this = std::move(text);
    return true;
}
