// Byte-level text helpers: double-byte character counting and byte kinds,
// abbreviation of a text to a width, and the formatting of tenths.
//
// The character functions take the code page of the font the text is shown
// in; CP_ACP (the default) means the system code page, 932 here.
#pragma once

#include "framework/core/CodePage.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <cstddef>
#include <functional>

class CDC;

// Number of characters, a lead byte and its following byte counting as one.
int CountCharsForFont(const CString& str, UINT codePage = CP_ACP);
int CountCharsForFontSz(const char* psz, UINT codePage = CP_ACP);

// Kind of the byte at nPos, found by walking the text by characters: 1 a lead
// byte, 2 the byte after a lead byte (0 instead when that byte is below 32),
// 0 a single-byte character, -1 when nPos lies outside the text.
int GetDBCSByteKind(const CString& str, int nPos, UINT codePage = CP_ACP);
int GetDBCSByteKindSz(const char* psz, int nPos, UINT codePage = CP_ACP);

// Answers false for every byte; the RTF writer asks it beside the lead-byte
// test.
bool IsSpecialTextByte(BYTE b);

// Moves the string in the buffer right by the length of the text and copies
// the text in front. Returns false and leaves the buffer alone when the
// result and its terminator would not fit in cbBuffer bytes.
bool InsertStringAtFront(char* pszBuffer, size_t cbBuffer, const char* pszText);

// Width in device units of the first nLength bytes of a text, as the device
// context that shows it measures them.
using TextExtentFunction = std::function<int(const char* pch, int nLength)>;

// The text unchanged (the same pointer) when it is empty or its extent plus
// the margin fits the width; otherwise the text shortened from the end, one
// whole character at a time, until it fits with "..." appended (or one
// character is left), followed by "...". The shortened text lives in a
// per-thread buffer that the next call on the same thread overwrites.
const char* AbbreviateText(const char* pszText, int nWidth, int nMargin, const TextExtentFunction& textExtent);
// The same measured in the device context's current font. Without a
// context nothing can be measured: the text is returned unchanged.
const char* AbbreviateText(CDC* pDC, const char* pszText, int nWidth, int nMargin);

// "%d.%d" of tenths, or "%d" when the value is whole: 125 gives "12.5", 120
// gives "12". Negative values keep their sign in front ("-0.5"). The text
// lives in a per-thread buffer that the next call on the same thread
// overwrites.
const char* FormatTenths(int nTenths);

// What atoi reads (blanks, a sign, digits), saturating at the int range
// instead of overflowing; 0 without a number.
int ReadLeadingInt(const char* psz);
