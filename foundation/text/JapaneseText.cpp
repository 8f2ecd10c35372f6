/*
 * Converts, compares, searches, cuts and parses text whose characters take one or two bytes, and
 * finds the code page that goes with a font. Searching, cutting and case changes walk from the
 * start by whole characters, because a trail byte can have the value of an ASCII letter and cannot
 * be told apart on its own. The font queries form a chain: a DC gives its font, the font its
 * charset, the charset a code page, and that decides which bytes lead a pair. A charset without a
 * listed code page travels along the chain as -1.
 */
#include "foundation/text/JapaneseText.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{

// Ids of the program's own string table.
constexpr UINT IDS_MORNING = 40255;
constexpr UINT IDS_AFTERNOON = 40256;
// Used while the program's table is not in the resource chain.
constexpr const char kMorningText[] = "\x8C\xDF\x91\x4F";   // 午前
constexpr const char kAfternoonText[] = "\x8C\xDF\x8C\xE3"; // 午後

constexpr const char kWeekdayMark[] = "\x97\x6A\x93\xFA"; // 曜日
// Indexed by the weekday digit that LocalizeDateTimeText finds, with 0 for Sunday. The byte
// escapes keep the text the same whatever encoding the source is compiled in.
constexpr const char* kWeekdayKanji[7] = {
    "\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85", "\x96\xD8", "\x8B\xE0", "\x93\x79", // 日月火水木金土
};

constexpr BYTE kVoicedMark = 0xDE;     // ﾞ
constexpr BYTE kSemiVoicedMark = 0xDF; // ﾟ

// Half-width form of the katakana 0x8340 to 0x8396 (index = trail - 0x40):
// the base letter, and 1 for a voiced or 2 for a semi-voiced one. A zero
// base marks the unused code 0x837F.
struct KanaForm
{
    BYTE base;
    BYTE mark;
};
// For example ガ is 0x834B, so index 0x0B gives {0xB6, 1}: the letter ｶ followed by the voiced
// mark. ヮ, ヰ, ヱ, ヵ and ヶ have no half-width form and take that of ワ, イ, エ, カ and ケ, so the
// conversion cannot be undone for them.
constexpr KanaForm kKatakana[0x57] = {
    {0xA7, 0}, {0xB1, 0}, {0xA8, 0}, {0xB2, 0}, {0xA9, 0}, {0xB3, 0}, {0xAA, 0}, {0xB4, 0}, // ァアィイゥウェエ
    {0xAB, 0}, {0xB5, 0}, {0xB6, 0}, {0xB6, 1}, {0xB7, 0}, {0xB7, 1}, {0xB8, 0}, {0xB8, 1}, // ォオカガキギクグ
    {0xB9, 0}, {0xB9, 1}, {0xBA, 0}, {0xBA, 1}, {0xBB, 0}, {0xBB, 1}, {0xBC, 0}, {0xBC, 1}, // ケゲコゴサザシジ
    {0xBD, 0}, {0xBD, 1}, {0xBE, 0}, {0xBE, 1}, {0xBF, 0}, {0xBF, 1}, {0xC0, 0}, {0xC0, 1}, // スズセゼソゾタダ
    {0xC1, 0}, {0xC1, 1}, {0xAF, 0}, {0xC2, 0}, {0xC2, 1}, {0xC3, 0}, {0xC3, 1}, {0xC4, 0}, // チヂッツヅテデト
    {0xC4, 1}, {0xC5, 0}, {0xC6, 0}, {0xC7, 0}, {0xC8, 0}, {0xC9, 0}, {0xCA, 0}, {0xCA, 1}, // ドナニヌネノハバ
    {0xCA, 2}, {0xCB, 0}, {0xCB, 1}, {0xCB, 2}, {0xCC, 0}, {0xCC, 1}, {0xCC, 2}, {0xCD, 0}, // パヒビピフブプヘ
    {0xCD, 1}, {0xCD, 2}, {0xCE, 0}, {0xCE, 1}, {0xCE, 2}, {0xCF, 0}, {0xD0, 0}, {0x00, 0}, // ベペホボポマミ(none)
    {0xD1, 0}, {0xD2, 0}, {0xD3, 0}, {0xAC, 0}, {0xD4, 0}, {0xAD, 0}, {0xD5, 0}, {0xAE, 0}, // ムメモャヤュユョ
    {0xD6, 0}, {0xD7, 0}, {0xD8, 0}, {0xD9, 0}, {0xDA, 0}, {0xDB, 0}, {0xDC, 0}, {0xDC, 0}, // ヨラリルレロヮワ
    {0xB2, 0}, {0xB4, 0}, {0xA6, 0}, {0xDD, 0}, {0xB3, 1}, {0xB6, 0}, {0xB9, 0},            // ヰヱヲンヴヵヶ
};

// The single byte a full-width sign, digit or letter becomes, or 0.
BYTE HalfWidthSign(WORD code)
{
    // Each of the three ranges runs in ASCII order, so an offset is enough: 0x8262 lies two past
    // 0x8260 and gives 'C'.
    if (code >= 0x824F && code <= 0x8258) // ０-９
        return static_cast<BYTE>('0' + (code - 0x824F));
    if (code >= 0x8260 && code <= 0x8279) // Ａ-Ｚ
        return static_cast<BYTE>('A' + (code - 0x8260));
    if (code >= 0x8281 && code <= 0x829A) // ａ-ｚ
        return static_cast<BYTE>('a' + (code - 0x8281));
    switch (code)
    {
    case 0x8140:
        return ' ';
    case 0x8141:
        return 0xA4; // 、
    case 0x8142:
        return 0xA1; // 。
    case 0x8143:
        return ',';
    case 0x8144:
        return '.';
    case 0x8145:
        return 0xA5; // ・
    case 0x8146:
        return ':';
    case 0x8147:
        return ';';
    case 0x8148:
        return '?';
    case 0x8149:
        return '!';
    case 0x814A:
        return kVoicedMark;
    case 0x814B:
        return kSemiVoicedMark;
    case 0x814F:
        return '^';
    case 0x8150:
        return '~';
    case 0x8151:
        return '_';
    case 0x815B:
        return 0xB0; // ー
    case 0x815E:
        return '/';
    case 0x8162:
        return '|';
    case 0x8165:
        return '`';
    case 0x8169:
        return '(';
    case 0x816A:
        return ')';
    case 0x816D:
        return '[';
    case 0x816E:
        return ']';
    case 0x816F:
        return '{';
    case 0x8170:
        return '}';
    case 0x8175:
        return 0xA2; // 「
    case 0x8176:
        return 0xA3; // 」
    case 0x817B:
        return '+';
    case 0x817C:
        return '-';
    case 0x8181:
        return '=';
    case 0x8183:
        return '<';
    case 0x8184:
        return '>';
    case 0x818C:
        return '\'';
    case 0x818D:
        return '"';
    // 0x5C is the backslash in ASCII, but Japanese fonts show it as the yen sign. The full-width
    // backslash 0x815F is not listed and so stays full-width.
    case 0x818F:
        return 0x5C; // ￥
    case 0x8190:
        return '$';
    case 0x8193:
        return '%';
    case 0x8194:
        return '#';
    case 0x8195:
        return '&';
    case 0x8196:
        return '*';
    case 0x8197:
        return '@';
    default:
        return 0;
    }
}

// A LEAD_BYTE has its TRAIL_BYTE right behind it, since ByteKinds sets the two together.
enum JapaneseByteKind
{
    SINGLE_BYTE,
    LEAD_BYTE,
    TRAIL_BYTE,
};

// The kind of every byte, found by walking the text from its start.
std::vector<JapaneseByteKind> ByteKinds(const char* pszText, int nLength)
{
    std::vector<JapaneseByteKind> kinds(static_cast<size_t>(nLength), SINGLE_BYTE);
    for (int i = 0; i < nLength; i = NextCharIndex(pszText, nLength, i))
    {
        if (NextCharIndex(pszText, nLength, i) - i == 2)
        {
            kinds[static_cast<size_t>(i)] = LEAD_BYTE;
            kinds[static_cast<size_t>(i) + 1] = TRAIL_BYTE;
        }
    }
    return kinds;
}

CString LoadText(UINT nID, const char* pszFallback)
{
    CString text;
    if (!text.LoadString(nID))
        text = pszFallback;
    return text;
}

constexpr int kSystemCodePage = 932;

// -1, the code page of a set that has none, has no lead bytes.
bool IsLeadByteInCodePage(int nCodePage, BYTE b)
{
    // The sign is tested before the cast, which would turn -1 into a huge code page number.
    return nCodePage > 0 && IsDBCSLeadByteEx(static_cast<UINT>(nCodePage), b);
}

bool IsJapaneseAsciiDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

CString ToHalfWidthText(const char* pszText)
{
    CString result;
    if (!pszText)
        return result;
    const int length = static_cast<int>(std::strlen(pszText));
    for (int i = 0; i < length; i = NextCharIndex(pszText, length, i))
    {
        // Single bytes, half-width katakana among them, pass through unchanged. Past this test
        // pszText[i + 1] belongs to the character and may be read.
        if (NextCharIndex(pszText, length, i) - i != 2)
        {
            result += pszText[i];
            continue;
        }
        const BYTE lead = static_cast<BYTE>(pszText[i]);
        const BYTE trail = static_cast<BYTE>(pszText[i + 1]);
        const WORD code = MAKEWORD(trail, lead);
        // The range test comes first because it bounds the index: trails 0x40 to 0x96 give 0 to
        // 0x56. The unused 0x837F falls through to HalfWidthSign, which answers 0, and is copied
        // as it is.
        if (code >= 0x8340 && code <= 0x8396 && kKatakana[trail - 0x40].base != 0)
        {
            const KanaForm& form = kKatakana[trail - 0x40];
            result += static_cast<char>(form.base);
            // A marked letter takes two bytes, as the pair did, so the result is never longer than
            // the input.
            if (form.mark != 0)
                result += static_cast<char>(form.mark == 1 ? kVoicedMark : kSemiVoicedMark);
        }
        else if (const BYTE half = HalfWidthSign(code); half != 0)
            result += static_cast<char>(half);
        else
        {
            result += pszText[i];
            result += pszText[i + 1];
        }
    }
    return result;
}

// Orders texts by character code, not byte by byte, and takes null as empty. A single byte sorts
// before every pair: 0xB1 comes before 0x82 0xA0, although its byte is the larger one.
int CompareMultiByteText(const char* pszA, const char* pszB)
{
    auto* pa = reinterpret_cast<const unsigned char*>(pszA != nullptr ? pszA : "");
    auto* pb = reinterpret_cast<const unsigned char*>(pszB != nullptr ? pszB : "");
    // A lead byte at the very end stands alone.
    const auto code = [](const unsigned char*& p) -> unsigned {
        if (IsDBCSLeadByte(p[0]) && p[1] != '\0')
        {
            const unsigned c = (static_cast<unsigned>(p[0]) << 8) | p[1];
            p += 2;
            return c;
        }
        return *p++;
    };
    while (*pa != '\0' || *pb != '\0')
    {
        // A text that has ended counts as 0, below every character, so a text sorts before any
        // longer one that begins with it.
        const unsigned ca = *pa != '\0' ? code(pa) : 0;
        const unsigned cb = *pb != '\0' ? code(pb) : 0;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

int FindTextPosition(const char* pszPattern, const char* pszText)
{
    // A null argument finds nothing, while an empty pattern is found at 0 even in an empty text.
    if (!pszPattern || !pszText)
        return -1;
    const size_t patternLength = std::strlen(pszPattern);
    if (patternLength == 0)
        return 0;
    // Walks the text by characters and stops at the first match, so a search
    // never reads past what it answers.
    for (int i = 0; pszText[i] != '\0';)
    {
        // The length is given as INT_MAX because the text is not measured; the loop's test for the
        // terminator ends the walk.
        const int next = NextCharIndex(pszText, INT_MAX, i);
        if (pszText[i] == pszPattern[0])
        {
            if (patternLength == 1)
            {
                // Past index 0 a one-byte pattern matches only a character that is itself a single
                // byte.
                if (i == 0 || next - i == 1)
                    return i;
            }
            else if (std::strncmp(pszText + i, pszPattern, patternLength) == 0)
                return i;
        }
        // Stepping by characters keeps trail bytes from matching: ア is 0x83 0x41, and a search for
        // "A" goes from 0 straight to 2 without testing the 0x41.
        i = next;
    }
    return -1;
}

bool FindInText(const char* pszPattern, const char* pszText)
{
    return FindTextPosition(pszPattern, pszText) >= 0;
}

bool ContainsText(const char* pszPattern, const char* pszText, bool bKeepWidth, bool bKeepCase)
{
    // Width is changed before case, so a full-width ａ first becomes 'a' and is then raised to 'A'.
    // Only the text is converted: the caller passes the pattern already in the form the two flags
    // ask for, so with bKeepCase false "abc" cannot match.
    CString text = bKeepWidth ? CString(pszText) : ToHalfWidthText(pszText);
    if (!bKeepCase)
        text.MakeUpper();
    return FindInText(pszPattern, text);
}

int CopyStringTruncated(char* pszOut, const char* pszText, int nLimit, UINT nCodePage)
{
    if (!pszOut || nLimit < 0)
        return 0;
    // pszOut must have room for nLimit + 1 bytes. All of them are zeroed, so the result is
    // terminated wherever the copy stops, and is empty for a null text.
    std::memset(pszOut, 0, static_cast<size_t>(nLimit) + 1);
    if (!pszText)
        return 0;
    int copied = 0;
    while (copied < nLimit && pszText[copied] != '\0')
    {
        const bool pair =
            IsDBCSLeadByteEx(nCodePage, static_cast<BYTE>(pszText[copied])) && pszText[copied + 1] != '\0';
        const int size = pair ? 2 : 1;
        // A pair that does not fit whole is left out: with a limit of 4, a single byte and two
        // pairs give 3 bytes, as the second pair would end at 5.
        if (copied + size > nLimit)
            break;
        std::memcpy(pszOut + copied, pszText + copied, static_cast<size_t>(size));
        copied += size;
    }
    return copied;
}

char* LowerCaseAfterFirst(char* pszText)
{
    if (!pszText || !*pszText)
        return pszText;
    const int length = static_cast<int>(std::strlen(pszText));
    // A single-byte first character is skipped and keeps its case, so "ABC" becomes "Abc". Any
    // other text starts at 0, because starting at 1 could land on the trail byte of a pair and put
    // the whole walk out of step.
    const int start = static_cast<BYTE>(pszText[0]) <= 0x7E ? 1 : 0;
    for (int i = start; i < length; i = NextCharIndex(pszText, length, i))
    {
        if (pszText[i] >= 'A' && pszText[i] <= 'Z' && NextCharIndex(pszText, length, i) - i == 1)
            pszText[i] = static_cast<char>(pszText[i] - 'A' + 'a');
    }
    return pszText;
}

// These are the sets for which CharsetToCodePage answers a double-byte code page; a set added to
// one belongs in the other.
bool IsFarEastCharset(int nCharset)
{
    return nCharset == 128 || nCharset == 129 || nCharset == 134 || nCharset == 136;
}

int CharsetToCodePage(int nCharset)
{
    switch (nCharset)
    {
    case 0:
        return 437;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    default:
        // Callers must test for -1 before using the answer as a code page, as IsLeadByteInCodePage
        // does.
        return -1;
    }
}

bool IsFarEastFont(const LOGFONT* pLogFont)
{
    return pLogFont != nullptr && IsFarEastCharset(pLogFont->lfCharSet);
}

int GetFontCodePage(HFONT hFont)
{
    LOGFONT lf{};
    // The object's type is checked before GetObject, so no other kind of object is read as a
    // LOGFONT. A handle that cannot be read gives 932, whereas a readable font with an unlisted
    // charset gives -1.
    if (hFont == nullptr || ::GetObjectType(hFont) != OBJ_FONT || ::GetObject(hFont, sizeof(lf), &lf) == 0)
        return kSystemCodePage;
    return CharsetToCodePage(lf.lfCharSet);
}

int GetDCCodePage(CDC* pDC)
{
    if (pDC == nullptr)
        return kSystemCodePage;
    const CFont* pFont = pDC->GetCurrentFont();
    // A DC without a current font passes a null handle on and so ends at 932, the same as no DC.
    return GetFontCodePage(pFont != nullptr ? static_cast<HFONT>(*pFont) : nullptr);
}

bool IsLeadByteForDC(BYTE b, CDC* pDC)
{
    return IsLeadByteInCodePage(GetDCCodePage(pDC), b);
}

bool IsLeadByteForFont(BYTE b, const CFont* pFont)
{
    // No code page leads with a lower byte: the font need not be read.
    if (b < 0x81)
        return false;
    // Without a font IsDBCSLeadByte decides, whereas IsLeadByteForDC falls back to code page 932.
    if (pFont == nullptr || pFont->m_hObject == nullptr)
        return IsDBCSLeadByte(b);
    return IsLeadByteInCodePage(GetFontCodePage(*pFont), b);
}

CString& LocalizeDateTimeText(CString& rText)
{
    const CString morning = LoadText(IDS_MORNING, kMorningText);
    const CString afternoon = LoadText(IDS_AFTERNOON, kAfternoonText);
    // Replace acts on every occurrence, inside words too, so rText has to be a formatted date or
    // time and not free text.
    rText.Replace("am", morning);
    rText.Replace("AM", morning);
    rText.Replace("pm", afternoon);
    rText.Replace("PM", afternoon);

    const int mark = rText.Find(kWeekdayMark);
    // The digit stands before the mark, so a mark at 0 has none, and -1 means no mark was found.
    // Only the first mark is handled: "3曜日" becomes "水曜日".
    if (mark > 0)
    {
        const std::vector<JapaneseByteKind> kinds = ByteKinds(rText, rText.GetLength());
        const char digit = rText[mark - 1];
        // Anything but a lone digit 0 to 6 is left as it is.
        if (kinds[static_cast<size_t>(mark) - 1] == SINGLE_BYTE && digit >= '0' && digit <= '6')
        {
            // The digit goes first, so the two-byte kanji is inserted at the same index, directly
            // before the mark.
            rText.Delete(mark - 1);
            rText.Insert(mark - 1, kWeekdayKanji[digit - '0']);
        }
    }
    return rText;
}

void FormatDataInfoValue(int nKind, CString& rValue, const char* pszAuthor, const char* pszPlace)
{
    // Any kind not handled below leaves the value empty.
    rValue.Empty();
    if (nKind >= DATAINFO_DATE_SLASH && nKind <= DATAINFO_DATE_KANJI)
    {
        const std::time_t now = std::time(nullptr);
        std::tm today{};
        localtime_r(&now, &today);
        static constexpr const char* kFormats[3] = {
            "%d/%d/%d", "%d.%d.%d",
            "%d\x94\x4E%d\x8C\x8E%d\x93\xFA", // %d年%d月%d日
        };
        // The kind's distance from DATAINFO_DATE_SLASH picks the format, so the date kinds must
        // stay consecutive and in the order of kFormats. tm_year counts from 1900 and tm_mon from
        // 0. Numbers are not padded, as in 2024/3/5.
        rValue.Format(kFormats[nKind - DATAINFO_DATE_SLASH], today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    }
    else if (nKind == DATAINFO_AUTHOR)
        rValue = pszAuthor;
    else if (nKind == DATAINFO_PLACE)
        rValue = pszPlace;
}

bool ParseDateText(const char* pszText, COleDateTime& rDate)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // Set before anything can fail, so the caller holds the current time whenever the answer is
    // false.
    rDate = now;
    // An empty text names no date.
    if (!pszText || !*pszText)
        return false;
    // Today's parts remain only when no field is read at all, which takes a text of one non-digit
    // character.
    int fields[3] = {now.GetYear(), now.GetMonth(), now.GetDay()};
    const int length = static_cast<int>(std::strlen(pszText));
    int pos = 0;
    for (int field = 0; field < 3 && pos < length; ++field)
    {
        int value = 0;
        if (pos == length - 1)
        {
            // The last character counts only when it is a digit.
            if (!IsJapaneseAsciiDigit(pszText[pos]))
                break;
            value = pszText[pos] - '0';
            pos = length;
        }
        else
        {
            // The field's first character is taken whatever it is (so a
            // sign counts), then its digits; the byte after them separates.
            const int start = pos++;
            while (pos < length && IsJapaneseAsciiDigit(pszText[pos]))
                ++pos;
            // strtoll stops at the limits of long long, and the next line narrows the result to
            // int, so a long row of digits cannot wrap into a plausible number. A field without
            // digits gives 0.
            const long long parsed = std::strtoll(CString(pszText + start, pos - start), nullptr, 10);
            value = static_cast<int>(parsed > INT_MAX ? INT_MAX : parsed < INT_MIN ? INT_MIN : parsed);
            if (pos < length)
                ++pos;
        }
        fields[field] = value;
        // Fields not given count as 1: "2024/3" means March 1, 2024. For "24/3/5" the passes read
        // 24, 3 and 5, the last one through the single-character branch.
        for (int later = field + 1; later < 3; ++later)
            fields[later] = 1;
    }
    int year = fields[0];
    // Every year below 100 is shifted, negative ones too: 24 becomes 2024 and -5 becomes 1995. The
    // test below then refuses what is still under 1900.
    if (year < 100)
        year += 2000;
    const int month = fields[1];
    const int day = fields[2];
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    // A day that does not exist in its month (February 30) is refused too.
    COleDateTime date;
    if (date.SetDate(year, month, day) != 0 || date.GetStatus() != COleDateTime::valid)
        return false;
    // rDate changes only here, once the date has proved valid.
    rDate = date;
    return true;
}
