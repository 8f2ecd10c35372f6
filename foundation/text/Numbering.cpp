/*
 * Writes numbers as code page 932 text and reads number texts. FormatOrdinal is the hub for
 * writing: it screens the value and picks a helper by style, and the helpers rely on that
 * screening instead of checking ranges themselves. FormatListLabel walks a format and calls
 * FormatOrdinal for its placeholders. On the reading side, ParseDecimalPair cuts a text into
 * fields for ParseScaledDecimal, which reads integers through the saturating ReadInt, while
 * ToHalfWidthNumber and ParseNumberText share the full-width digit test. No state is kept between
 * calls.
 */
#include "foundation/text/Numbering.h"
#include "framework/core/CodePage.h"

#include "resources/Tamble/Tamble.h"

#include <climits>
#include <cstring>
#include <string>

namespace
{

// The stage label is the resource library's text, not the program's: the
// program's table uses the same id for another text.
constexpr UINT IDS_STAGE_LABEL = 40014; // "第%d段階"

// Full-width digits and both letter cases share this lead byte and lie in unbroken runs, so a
// character is its run's first trail byte plus an index: digit 7 is 0x4F + 7 = 0x56, letter c is
// 0x81 + 2 = 0x83.
constexpr BYTE kFullWidthLead = 0x82;
constexpr BYTE kFullWidthZeroTrail = 0x4F;  // ０
constexpr BYTE kFullWidthUpperTrail = 0x60; // Ａ
constexpr BYTE kFullWidthLowerTrail = 0x81; // ａ

// 一 to 九
constexpr const char* kKanjiDigits[10] = {
    "", "\x88\xEA", "\x93\xF1", "\x8E\x4F", "\x8E\x6C", "\x8C\xDC", "\x98\x5A", "\x8E\xB5", "\x94\xAA", "\x8B\xE3",
};
constexpr const char kKanjiTen[] = "\x8F\x5C";      // 十
constexpr const char kKanjiHundred[] = "\x95\x53";  // 百
constexpr const char kKanjiThousand[] = "\x90\xE7"; // 千

// A plain range test takes a char of either sign; isdigit would need bytes from 0x80 up converted
// to unsigned first.
bool IsAsciiDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// The full-width digit 0 to 9 at p, or -1.
int FullWidthDigitAt(const char* p)
{
    // Both bytes are read before any test, so p must not stand on the terminator.
    const BYTE lead = static_cast<BYTE>(p[0]);
    const BYTE trail = static_cast<BYTE>(p[1]);
    if (lead == kFullWidthLead && trail >= kFullWidthZeroTrail && trail <= kFullWidthZeroTrail + 9)
        return trail - kFullWidthZeroTrail;
    return -1;
}

// atoi that saturates instead of overflowing.
int ReadInt(const char* p)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; IsAsciiDigit(*p); ++p)
    {
        // Past INT_MAX, further digits are skipped over but not added, so value stays below
        // INT_MAX * 10 + 10 and cannot overflow long long. The limits are applied after the sign,
        // which lets -2147483648 through exactly.
        if (value <= INT_MAX)
            value = value * 10 + (*p - '0');
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int ClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void AppendFullWidth(CString& rText, BYTE trail)
{
    rText += static_cast<char>(kFullWidthLead);
    rText += static_cast<char>(trail);
}

CString FullWidthDigits(int nValue)
{
    // Needs a value of 0 or more: a minus sign would be turned into a trail byte outside the digit
    // run.
    CString digits;
    digits.Format("%d", nValue);
    CString text;
    for (int i = 0; i < digits.GetLength(); ++i)
        AppendFullWidth(text, static_cast<BYTE>(kFullWidthZeroTrail + (digits[i] - '0')));
    return text;
}

// One decimal digit with the letters for one, five and ten of its decade.
void AppendRomanDigit(CString& rText, int nDigit, char one, char five, char ten)
{
    // 9 and 4 come apart from the rest because they put the smaller letter first. 8 is five and
    // three ones; 0 appends nothing, so an empty decade leaves no trace.
    if (nDigit == 9)
    {
        rText += one;
        rText += ten;
    }
    else if (nDigit >= 5)
    {
        rText += five;
        for (int i = 5; i < nDigit; ++i)
            rText += one;
    }
    else if (nDigit == 4)
    {
        rText += one;
        rText += five;
    }
    else
    {
        for (int i = 0; i < nDigit; ++i)
            rText += one;
    }
}

CString RomanNumeral(int nValue, bool bUpper)
{
    const char* letters = bUpper ? "IVXLCDM" : "ivxlcdm";
    CString text;
    // There is no letter above M, so thousands are simply repeated: 9999 starts with nine of them.
    // 1994 is built as M, CM, XC, IV.
    for (int i = 0; i < nValue / 1000; ++i)
        text += letters[6];
    AppendRomanDigit(text, nValue / 100 % 10, letters[4], letters[5], letters[6]);
    AppendRomanDigit(text, nValue / 10 % 10, letters[2], letters[3], letters[4]);
    AppendRomanDigit(text, nValue % 10, letters[0], letters[1], letters[2]);
    return text;
}

CString KanjiNumeral(int nValue)
{
    if (nValue == 0)
        return CString("\x82\x4F"); // ０
    CString text;
    int rest = nValue;
    const int divisors[3] = {1000, 100, 10};
    const char* words[3] = {kKanjiThousand, kKanjiHundred, kKanjiTen};
    for (int i = 0; i < 3; ++i)
    {
        // The digit indexes kKanjiDigits, so the value must not exceed 9999; 10000 would give 10,
        // one past the table's end.
        const int digit = rest / divisors[i];
        rest %= divisors[i];
        if (digit == 0)
            continue;
        // A one before thousand, hundred or ten is not written: 110 is hundred, ten, while 205 is
        // two, hundred, five.
        if (digit != 1)
            text += kKanjiDigits[digit];
        text += words[i];
        if (rest == 0)
            return text;
    }
    text += kKanjiDigits[rest];
    return text;
}

// Bijective base 26: 1 is a, 26 z, 27 aa, 702 zz, 703 aaa. Index 0 is a;
// the most significant letter comes first.
std::string LetterIndices(int nValue)
{
    std::string indices;
    // Taking 1 off before both the remainder and the division is what leaves no zero letter: 28
    // gives 27 % 26 = 1 (b), then 27 / 26 = 1 gives 0 (a), so ab. A value of 0 skips the loop and
    // gives no letters.
    for (long long n = nValue; n > 0; n = (n - 1) / 26)
        indices.insert(indices.begin(), static_cast<char>((n - 1) % 26));
    return indices;
}

CString Letters(int nValue, char first)
{
    CString text;
    for (const char index : LetterIndices(nValue))
        text += static_cast<char>(first + index);
    return text;
}

CString FullWidthLetters(int nValue, BYTE firstTrail)
{
    CString text;
    for (const char index : LetterIndices(nValue))
        AppendFullWidth(text, static_cast<BYTE>(firstTrail + index));
    return text;
}

} // namespace

CString FormatOrdinal(int nValue, int nStyle)
{
    // Decimal is handled before the sign test, so it is the one style that can show negative
    // values.
    if (nStyle == NUMBERING_DECIMAL)
    {
        CString text;
        text.Format("%d", nValue);
        return text;
    }
    if (nValue < 0)
        return CString();
    switch (nStyle)
    {
    case NUMBERING_FULLWIDTH:
        return FullWidthDigits(nValue);
    case NUMBERING_ROMAN_LOWER:
    case NUMBERING_ROMAN_UPPER:
        return nValue <= 9999 ? RomanNumeral(nValue, nStyle == NUMBERING_ROMAN_UPPER) : CString();
    case NUMBERING_KANJI:
        return nValue <= 9999 ? KanjiNumeral(nValue) : CString();
    case NUMBERING_LETTER_LOWER:
        return Letters(nValue, 'a');
    case NUMBERING_LETTER_UPPER:
        return Letters(nValue, 'A');
    case NUMBERING_FULLWIDTH_LOWER:
        return FullWidthLetters(nValue, kFullWidthLowerTrail);
    case NUMBERING_FULLWIDTH_UPPER:
        return FullWidthLetters(nValue, kFullWidthUpperTrail);
    default:
        return CString();
    }
}

CString ToHalfWidthNumber(const char* pszText)
{
    if (!pszText)
        return CString();
    const int length = static_cast<int>(std::strlen(pszText));
    CString result;
    bool hasPoint = false;
    for (int i = 0; i < length; i = NextCharIndex(pszText, length, i))
    {
        char ch = pszText[i];
        if (NextCharIndex(pszText, length, i) - i == 2)
        {
            const int digit = FullWidthDigitAt(pszText + i);
            // MAKEWORD takes the low byte first, so the trail byte goes in before the lead: 0x81
            // followed by 0x44 compares as 0x8144.
            const WORD code = MAKEWORD(static_cast<BYTE>(pszText[i + 1]), static_cast<BYTE>(pszText[i]));
            if (digit >= 0)
                ch = static_cast<char>('0' + digit);
            else if (code == 0x8144) // ．
                ch = '.';
            else if (code == 0x817B) // ＋
                ch = '+';
            else if (code == 0x817C) // －
                ch = '-';
            else
                return CString();
        }
        // A sign is taken only while the result is empty and a point only once. "1-2" and "1.2.3"
        // therefore give an empty text, and the digits gathered so far are dropped.
        if (IsAsciiDigit(ch))
            result += ch;
        else if ((ch == '+' || ch == '-') && result.IsEmpty())
            result += ch;
        else if (ch == '.' && !hasPoint)
        {
            hasPoint = true;
            result += ch;
        }
        else
            return CString();
    }
    return result;
}

double ParseNumberText(const char* pszText)
{
    if (!pszText)
        return 0;
    const char* p = pszText;
    // The digit at p and how many bytes it takes, or -1.
    auto digitAt = [](const char* q, int& rBytes) {
        if (IsAsciiDigit(*q))
        {
            rBytes = 1;
            return *q - '0';
        }
        rBytes = 2;
        return *q ? FullWidthDigitAt(q) : -1;
    };
    double value = 0;
    int bytes = 0;
    // The step follows the width digitAt reports, so ASCII and full-width digits may be mixed in
    // one number. Signs are not read: "-5" stops here at once and gives 0.
    for (int digit = digitAt(p, bytes); digit >= 0; digit = digitAt(p, bytes))
    {
        value = value * 10 + digit;
        p += bytes;
    }
    // The point needs no digit before it: ".5" gives 0.5.
    if (*p == '.')
        ++p;
    else if (std::strncmp(p, "\x81\x44", 2) == 0 || std::strncmp(p, "\x81\x42", 2) == 0) // ． 。
        p += 2;
    else
        return value;
    // Each digit weighs a tenth of the one before: "12.34" is 12 + 3 * 0.1 + 4 * 0.01, summed in
    // binary floating point, so compare results with a tolerance.
    double scale = 0.1;
    for (int digit = digitAt(p, bytes); digit >= 0; digit = digitAt(p, bytes))
    {
        value += digit * scale;
        scale /= 10;
        p += bytes;
    }
    return value;
}

bool IsNumericText(const char* pszText)
{
    if (!pszText)
        return true;
    for (const char* p = pszText; *p; ++p)
    {
        // Points are not counted, so "1.2.3" passes, while signs and full-width digits fail. A
        // null text passes too; callers that need a value must test for emptiness themselves.
        if (!IsAsciiDigit(*p) && *p != '.')
            return false;
    }
    return true;
}

int ParseScaledDecimal(const char* pszText, int nScale)
{
    if (!pszText)
        return 0;
    const long long whole = ReadInt(pszText);
    const char* point = std::strchr(pszText, '.');
    const long long fraction = point ? ReadInt(point + 1) : 0;
    // The product of two ints plus a third fits in long long, so the sum is exact until it is
    // clamped.
    return ClampToInt(whole * nScale + fraction);
}

CPoint ParseDecimalPair(const char* pszText, int nScale)
{
    if (!pszText || !std::strchr(pszText, ' '))
        return CPoint(0, 0);
    // Fields are taken apart at single blanks; a field counts only when a
    // blank ends it, so "A4 210 x 297" (no unit) reads the last field as 0.
    CString fields[4];
    bool ended[4] = {false, false, false, false};
    int field = 0;
    for (const char* p = pszText; *p && field < 4; ++p)
    {
        // Two blanks in a row make an empty field and shift the later ones. In "A0 840 x 1188 mm"
        // fields 1 and 3 are 840 and 1188, and the blank before "mm" sets ended[3] and stops the
        // loop.
        if (*p == ' ')
            ended[field++] = true;
        else
            fields[field] += *p;
    }
    const int x = ParseScaledDecimal(fields[1], nScale);
    const int y = ended[3] ? ParseScaledDecimal(fields[3], nScale) : 0;
    return CPoint(x, y);
}

CString FormatStageLabel(int nStage)
{
    CString text;
    // The loaded text is itself the format, so it must hold exactly one placeholder, for an int.
    text.Format(OlvoLoadString(IDS_STAGE_LABEL), nStage);
    return text;
}

CString FormatFileSize(ULONGLONG nBytes, bool bExact)
{
    // The format's own type, whatever width ULONGLONG has here.
    const unsigned long long nSize = nBytes;
    CString text;
    if (nSize < 1024)
    {
        text.Format("%lluB", nSize);
        return text;
    }
    // The division drops the remainder: 2047 bytes count as 1 KB.
    const unsigned long long kb = nSize / 1024;
    if (kb < 1000)
    {
        if (!bExact)
        {
            text.Format("%lluKB", kb);
            return text;
        }
        text.Format("%llu.%lluKB(", kb, nSize % 1024);
    }
    else if (kb < 1000000)
        text.Format("%llu,%03lluKB", kb / 1000, kb % 1000);
    else
        text.Format("%llu,%03llu,%03lluKB", kb / 1000000, kb % 1000000 / 1000, kb % 1000);
    if (!bExact)
        return text;
    // The branch below 1000 KB has already written its opening parenthesis.
    if (kb >= 1000)
        text += '(';
    // The byte count with a comma every three digits.
    CString digits;
    digits.Format("%llu", nSize);
    for (int i = 0; i < digits.GetLength(); ++i)
    {
        // A comma goes in where the digits still to come are a multiple of three: 1536000 gets one
        // before index 1 and index 4, giving 1,536,000.
        if (i > 0 && (digits.GetLength() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    text += "B)";
    return text;
}

CString FormatListLabel(const char* pszFormat, int nStyle, int nNumber)
{
    CString out;
    if (pszFormat == nullptr)
        return out;
    const int n = static_cast<int>(std::strlen(pszFormat));
    for (int i = 0; i < n; ++i)
    {
        // The byte must be unsigned: as a negative char, a lead byte would pass the test for
        // control characters. Byte 5 asks for style 4; a line feed (10) asks for the unknown style
        // 9 and so vanishes.
        const auto b = static_cast<BYTE>(pszFormat[i]);
        if (b == '#')
            out += FormatOrdinal(nNumber, nStyle);
        else if (b < 0x20)
            out += FormatOrdinal(nNumber, b - 1);
        else if (IsDBCSLeadByte(b) && i + 1 < n)
        {
            // The pair is copied in one step because a trail byte can look like a lead byte and
            // would then swallow the character after it. A lead byte at the very end is copied
            // alone.
            out += static_cast<char>(b);
            out += pszFormat[++i];
        }
        else
            out += static_cast<char>(b);
    }
    return out;
}
