/*
 * Walks texts by characters under a code page, shortens a text to a width and converts between
 * numbers and text. What a byte means in double-byte text depends on the bytes before it, so the
 * walkers start at the beginning of the text instead of looking at one position. The public
 * counting and kind functions settle the length and pass on to them, and AbbreviateText cuts with
 * the same kind of walk.
 */
#include "foundation/text/ToolText.h"

#include "framework/gdi/Dc.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
bool IsLead(BYTE b, UINT codePage)
{
    return codePage == CP_ACP ? IsDBCSLeadByte(b) : IsDBCSLeadByteEx(codePage, b);
}

int CountChars(const char* pch, int nLength, UINT codePage)
{
    int count = 0;
    for (int i = 0; i < nLength; ++count)
    {
        // A lead byte at the very end stands alone: never read past the text.
        i += (IsLead(static_cast<BYTE>(pch[i]), codePage) && i + 1 < nLength) ? 2 : 1;
    }
    return count;
}

int ByteKind(const char* pch, int nLength, int nPos, UINT codePage)
{
    if (nPos < 0 || nPos >= nLength)
        return -1;
    int i = 0;
    while (i < nLength)
    {
        if (!IsLead(static_cast<BYTE>(pch[i]), codePage))
        {
            if (i == nPos)
                return 0;
            ++i;
            continue;
        }
        if (i == nPos)
            return 1;
        // A control byte counts as a character of its own even behind a lead byte: a line feed
        // (10) there gives 0, not 2.
        if (i + 1 == nPos)
            return static_cast<BYTE>(pch[i + 1]) < 32 ? 0 : 2;
        i += 2;
    }
    return -1;
}

// Start of the character that ends just before nEnd.
int PreviousCharStart(const char* pch, int nEnd, UINT codePage)
{
    // Looking back from nEnd cannot tell a lead byte from a following one, so the walk runs from
    // the front and keeps the last start. In code page 932 the bytes 41 82 A0 with nEnd 3 have
    // starts 0 and 1, which gives 1.
    int i = 0;
    int last = 0;
    while (i < nEnd)
    {
        last = i;
        i += (IsLead(static_cast<BYTE>(pch[i]), codePage) && i + 1 < nEnd) ? 2 : 1;
    }
    return last;
}
} // namespace

int CountCharsForFont(const CString& str, UINT codePage)
{
    return CountChars(str, str.GetLength(), codePage);
}

int CountCharsForFontSz(const char* psz, UINT codePage)
{
    if (psz == nullptr)
        return 0;
    return CountChars(psz, static_cast<int>(std::strlen(psz)), codePage);
}

int GetDBCSByteKind(const CString& str, int nPos, UINT codePage)
{
    return ByteKind(str, str.GetLength(), nPos, codePage);
}

int GetDBCSByteKindSz(const char* psz, int nPos, UINT codePage)
{
    if (psz == nullptr)
        return -1;
    return ByteKind(psz, static_cast<int>(std::strlen(psz)), nPos, codePage);
}

bool IsSpecialTextByte(BYTE)
{
    return false;
}

bool InsertStringAtFront(char* pszBuffer, size_t cbBuffer, const char* pszText)
{
    const size_t textLength = std::strlen(pszText);
    const size_t stringLength = strnlen(pszBuffer, cbBuffer);
    // A length equal to cbBuffer means that no terminator was found. Otherwise one terminator is
    // counted: "cd" in front of "ab" needs 2 + 2 + 1 = 5 bytes.
    if (stringLength == cbBuffer || stringLength + textLength + 1 > cbBuffer)
        return false;
    // The old string has to move before the front is overwritten; the ranges may overlap, hence
    // memmove. The + 1 takes the terminator along.
    std::memmove(pszBuffer + textLength, pszBuffer, stringLength + 1);
    std::memcpy(pszBuffer, pszText, textLength);
    return true;
}

const char* AbbreviateText(const char* pszText, int nWidth, int nMargin, const TextExtentFunction& textExtent)
{
    static constexpr char kEllipsis[] = "...";
    if (pszText == nullptr || *pszText == '\0')
        return pszText;
    int length = static_cast<int>(std::strlen(pszText));
    if (textExtent(pszText, length) + nMargin <= nWidth)
        return pszText;

    // Cut whole characters only, so that no half of a double-byte character
    // is left before the ellipsis.
    const int ellipsis = textExtent(kEllipsis, 3);
    // With 10 units per character, 15 for the ellipsis, no margin and a width of 50, "ABCDEF"
    // shrinks from 75 over 65 and 55 to 45, which gives "ABC...".
    while (textExtent(pszText, length) + ellipsis + nMargin > nWidth)
    {
        const int shorter = PreviousCharStart(pszText, length, CP_ACP);
        if (shorter == 0)
            break;
        length = shorter;
    }
    thread_local std::string buffer;
    buffer.assign(pszText, length);
    buffer += kEllipsis;
    return buffer.c_str();
}

const char* AbbreviateText(CDC* pDC, const char* pszText, int nWidth, int nMargin)
{
    if (pDC == nullptr)
        return pszText;
    return AbbreviateText(pszText, nWidth, nMargin,
                          [pDC](const char* pch, int nLength) { return pDC->GetTextExtent(pch, nLength).cx; });
}

const char* FormatTenths(int nTenths)
{
    // Room for "-214748364.8" and the terminator.
    thread_local char buffer[16];
    const long long v = nTenths;
    // Negating in long long keeps INT_MIN from overflowing. The sign is written separately because
    // the whole part of -5 tenths is 0 and would lose it.
    const long long magnitude = v < 0 ? -v : v;
    const char* sign = v < 0 ? "-" : "";
    if (magnitude % 10 != 0)
        std::snprintf(buffer, sizeof buffer, "%s%lld.%lld", sign, magnitude / 10, magnitude % 10);
    else
        std::snprintf(buffer, sizeof buffer, "%s%lld", sign, magnitude / 10);
    return buffer;
}

int ReadLeadingInt(const char* p)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    long long v = 0;
    while (*p >= '0' && *p <= '9')
        v = std::min<long long>(v * 10 + (*p++ - '0'), static_cast<long long>(INT_MAX) + 1);
    return static_cast<int>(std::clamp<long long>(bNegative ? -v : v, INT_MIN, INT_MAX));
}
