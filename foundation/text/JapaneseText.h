// Japanese text in code page 932: width folding for searches, searching and
// copying at character boundaries, the double-byte character sets, and the
// date texts of the file lists and note elements.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/core/ModuleApi.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/gdi/GdiDefs.h"

class CDC;
class CFont;

// Full-width ASCII signs, digits, letters and katakana become their
// half-width forms (a voiced katakana becomes its base and a sound mark);
// everything else is copied. The result is never longer than the text.
CString ToHalfWidthText(const char* pszText);

// The byte position of the first occurrence of the pattern in the text that
// starts at a character boundary, so a pattern never matches the trail byte
// of a double-byte character (a one-byte pattern matches a lead byte only at
// position 0); -1 when there is none, 0 for an empty pattern. Reads the text
// only up to the match.
TIVANE_MODULE_API int FindTextPosition(const char* pszPattern, const char* pszText);
// The two texts compared character by character on their codes, a
// double-byte character read whole (lead byte times 256 plus trail), so
// single-byte characters, half-width kana among them, come before every
// double-byte one: below 0, 0 or above 0.
TIVANE_MODULE_API int CompareMultiByteText(const char* pszA, const char* pszB);
// FindTextPosition found the pattern.
bool FindInText(const char* pszPattern, const char* pszText);

// FindInText of the pattern in the text folded to half width (unless
// bKeepWidth) and upper case (unless bKeepCase). The caller folds the
// pattern the same way.
bool ContainsText(const char* pszPattern, const char* pszText, bool bKeepWidth, bool bKeepCase);

// Clears nLimit + 1 bytes of pszOut and copies at most nLimit bytes of the
// text into it without splitting a double-byte character of the code page.
// Returns the bytes copied.
TIVANE_MODULE_API int CopyStringTruncated(char* pszOut, const char* pszText, int nLimit, UINT nCodePage = 932);

// Lower-cases the text in place from its second byte when the first byte is
// ASCII, else whole; double-byte characters are left alone. Returns the text.
char* LowerCaseAfterFirst(char* pszText);

// Character sets whose text is double-byte: Shift-JIS, Hangul, GB2312, Big5.
bool IsFarEastCharset(int nCharset);
// The code page of a character set; -1 (no lead bytes) for the others,
// DEFAULT_CHARSET among them.
int CharsetToCodePage(int nCharset);
// IsFarEastCharset of the font's character set; false for no font.
bool IsFarEastFont(const LOGFONT* pLogFont);
// The code page of the font's character set. Without a font (a null handle
// or one that is no font) the system code page, 932.
int GetFontCodePage(HFONT hFont);
// GetFontCodePage of the context's current font; 932 without a context.
int GetDCCodePage(CDC* pDC);
// Lead-byte tests in the code page of the context's current font, or of the
// font; without a context or font, the system code page. A character set
// with no code page has no lead bytes.
bool IsLeadByteForDC(BYTE b, CDC* pDC);
bool IsLeadByteForFont(BYTE b, const CFont* pFont);

// Turns "AM"/"PM" into the Japanese morning and afternoon words and the
// weekday digit (0 Sunday) before the first "曜日" into its kanji.
// Changes the text in place and returns it.
CString& LocalizeDateTimeText(CString& rText);

// Kinds of the document-information items of a note element.
enum
{
    DATAINFO_NONE = 0,
    DATAINFO_DATE_SLASH = 1, // yyyy/mm/dd
    DATAINFO_DATE_DOT = 2,   // yyyy.mm.dd
    DATAINFO_DATE_KANJI = 3, // yyyy年mm月dd日
    DATAINFO_AUTHOR = 4,
    DATAINFO_PLACE = 5,
};

// The value text of an item of the given kind: today's date without leading
// zeros for the date kinds, the author or place text of the settings for
// those kinds, empty otherwise.
void FormatDataInfoValue(int nKind, CString& rValue, const char* pszAuthor, const char* pszPlace);

// Reads "year/month/day" (any single non-digit separates; missing trailing
// fields are 1, a year below 100 is taken as 20xx). True and rDate at
// midnight of that day when the date exists from 1900 on; otherwise false
// and rDate holds the current date and time.
bool ParseDateText(const char* pszText, COleDateTime& rDate);
