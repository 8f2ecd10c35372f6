// Numbering styles and the readers and writers of number texts: ordinals in
// nine styles (digits, full-width digits, Roman numerals, Kanji numerals,
// letters), numbers typed with full-width characters, paper-size texts and
// file-size texts. All text is code page 932.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

// Numbering styles of FormatOrdinal.
enum
{
    NUMBERING_DECIMAL = 0,         // 14
    NUMBERING_FULLWIDTH = 1,       // full-width digits
    NUMBERING_ROMAN_LOWER = 2,     // xiv
    NUMBERING_ROMAN_UPPER = 3,     // XIV
    NUMBERING_KANJI = 4,           // Kanji numerals
    NUMBERING_LETTER_LOWER = 5,    // n
    NUMBERING_LETTER_UPPER = 6,    // N
    NUMBERING_FULLWIDTH_LOWER = 7, // full-width n
    NUMBERING_FULLWIDTH_UPPER = 8, // full-width N
};

// The value written in a numbering style. The whole text is returned, so a
// long ordinal ("lxxxviii", four Kanji) is never cut to a caller's buffer.
// Styles 1 to 8 are meant for 1 to 9999; 0 gives full-width zero in styles 1
// and 4 and an empty text in the others. Letters go on past zz (702) with a
// third letter (703 is aaa). Roman and Kanji numerals above 9999, negative
// values outside style 0 and unknown styles give an empty text.
CString FormatOrdinal(int nValue, int nStyle);

// A numbered list's label for paragraph nNumber: each "#" of the format
// becomes the number in style nStyle, a control character c the number in
// style c - 1; other characters (double-byte ones whole) are copied.
CString FormatListLabel(const char* pszFormat, int nStyle, int nNumber);

// The number text in ASCII (digits, one point, a leading sign), converting
// full-width digits and signs; empty when the text holds anything else.
CString ToHalfWidthNumber(const char* pszText);

// The value of the leading number of the text, whose digits may be ASCII or
// full-width, with ".", full-width point or ideographic full stop as the
// decimal point. 0 when the text does not start with a number.
double ParseNumberText(const char* pszText);

// True when every character is a digit 0 to 9 or a point (also for "").
bool IsNumericText(const char* pszText);

// "210.5" with scale 10 gives 2105: the integer before the point times the
// scale plus the integer after it.
int ParseScaledDecimal(const char* pszText, int nScale);

// The pair read from a paper-size text such as "A0 840 x 1188 mm": the second
// and fourth blank-separated fields through ParseScaledDecimal. (0, 0) when
// the text has no blank.
CPoint ParseDecimalPair(const char* pszText, int nScale);

// The label of an idea-generation stage: "第%d段階" with the number.
CString FormatStageLabel(int nStage);

// The size text of the file lists: bytes, kilobytes with thousands commas,
// and with bExact the byte count in parentheses.
CString FormatFileSize(ULONGLONG nSize, bool bExact);
