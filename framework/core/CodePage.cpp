#include "framework/core/CodePage.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

bool IsDBCSLeadByteEx(UINT codePage, BYTE b)
{
    switch (codePage)
    {
    case CP_ACP:
    case 932:
        return IsLeadByte932(b);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return false;
    }
}

bool IsDBCSLeadByte(BYTE b)
{
    return IsLeadByte932(b);
}

namespace
{

// Bytes 1 to 127 stand for the same characters in code page 932 and UTF-8.
bool IsPlainAscii(std::string_view s)
{
    for (const char c : s)
    {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0')
            return false;
    }
    return true;
}

bool IsTrailByte932(BYTE b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The user-defined area: lead bytes 0xF0-0xF9, each with the 188 trail bytes.
constexpr int kTrailsPerLead = 188;

void AppendSlotCode(int nSlot, std::string& out, size_t& used)
{
    const int nTrail = nSlot % kTrailsPerLead;
    out[used++] = static_cast<char>(0xF0 + nSlot / kTrailsPerLead);
    out[used++] = static_cast<char>(nTrail < 63 ? 0x40 + nTrail : 0x80 + nTrail - 63);
}

// The slot of a user-defined code, or -1 for any other pair.
int SlotOfCode(BYTE lead, BYTE trail)
{
    if (lead < 0xF0 || lead > 0xF9 || !IsTrailByte932(trail))
        return -1;
    return (lead - 0xF0) * kTrailsPerLead + (trail < 0x7F ? trail - 0x40 : trail - 0x80 + 63);
}

// The characters given user-defined codes, in the order first seen. Slots are
// written once under the lock and read without it.
class CNameCodeTable
{
public:
    static CNameCodeTable& Get()
    {
        // Never destroyed: names may still be converted while statics go.
        static CNameCodeTable* pTable = new CNameCodeTable;
        return *pTable;
    }

    // The slot of the character, assigned now if it has none; -1 once every
    // slot is taken.
    int SlotOf(char32_t ch)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_slots.find(ch);
        if (it != m_slots.end())
            return it->second;
        const int n = m_nUsed.load(std::memory_order_relaxed);
        if (n >= kMappedNameCodes)
            return -1;
        m_chars[n].store(ch, std::memory_order_relaxed);
        m_slots.emplace(ch, n);
        m_nUsed.store(n + 1, std::memory_order_release);
        return n;
    }

    // The character of a slot, or 0 for a slot not assigned.
    char32_t CharOf(int nSlot) const
    {
        if (nSlot < 0 || nSlot >= m_nUsed.load(std::memory_order_acquire))
            return 0;
        return m_chars[nSlot].load(std::memory_order_relaxed);
    }

    bool IsEmpty() const { return m_nUsed.load(std::memory_order_acquire) == 0; }

private:
    std::mutex m_mutex;
    std::unordered_map<char32_t, int> m_slots;
    std::atomic<char32_t> m_chars[kMappedNameCodes] = {};
    std::atomic<int> m_nUsed{0};
};

// Calls fn(position, character) for each assigned user-defined code of a
// code page 932 text, stepping over double-byte characters as iconv does;
// stops when fn returns false.
template <class Fn> void ForEachMappedCode(std::string_view s, Fn fn)
{
    const CNameCodeTable& table = CNameCodeTable::Get();
    if (table.IsEmpty())
        return;
    size_t i = 0;
    while (i < s.size())
    {
        const BYTE b = static_cast<BYTE>(s[i]);
        if (!IsLeadByte932(b) || i + 1 >= s.size() || !IsTrailByte932(static_cast<BYTE>(s[i + 1])))
        {
            ++i;
            continue;
        }
        const char32_t ch = table.CharOf(SlotOfCode(b, static_cast<BYTE>(s[i + 1])));
        if (ch != 0 && !fn(i, ch))
            return;
        i += 2;
    }
}

void AppendUtf8(char32_t ch, std::string& out, size_t& used)
{
    if (ch < 0x80)
        out[used++] = static_cast<char>(ch);
    else if (ch < 0x800)
    {
        out[used++] = static_cast<char>(0xC0 | (ch >> 6));
        out[used++] = static_cast<char>(0x80 | (ch & 0x3F));
    }
    else if (ch < 0x10000)
    {
        out[used++] = static_cast<char>(0xE0 | (ch >> 12));
        out[used++] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out[used++] = static_cast<char>(0x80 | (ch & 0x3F));
    }
    else
    {
        out[used++] = static_cast<char>(0xF0 | (ch >> 18));
        out[used++] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out[used++] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out[used++] = static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// An iconv descriptor carries conversion state, so each thread keeps its own.
class CIconv
{
public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~CIconv() { iconv_close(m_cd); }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    // Converts as much as it can; returns false with errno set when it stops.
    bool Run(const char*& in, size_t& inLeft, std::string& out, size_t& used)
    {
        char* pIn = const_cast<char*>(in);
        char* pOut = out.data() + used;
        size_t outLeft = out.size() - used;
        const size_t r = iconv(m_cd, &pIn, &inLeft, &pOut, &outLeft);
        const int err = errno;
        in = pIn;
        used = static_cast<size_t>(pOut - out.data());
        errno = err;
        return r != static_cast<size_t>(-1);
    }
    void Reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

CIconv& ToUtf8()
{
    thread_local CIconv cd("UTF-8", "CP932");
    return cd;
}

CIconv& FromUtf8()
{
    thread_local CIconv cd("CP932", "UTF-8");
    return cd;
}

void Reserve(std::string& out, size_t used, size_t more)
{
    if (out.size() - used < more)
        out.resize(std::max(out.size() * 2, used + more));
}

// Bytes to skip at p for one unconvertible character: a whole well-formed
// UTF-8 sequence, or the longest start of one that is cut short (at least
// one byte), so that one broken character gives one '?' and the character
// after it survives.
size_t Utf8SkipLength(const unsigned char* p, size_t n)
{
    const unsigned char b = p[0];
    size_t len = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        len = 2;
    else if (b >= 0xE0 && b <= 0xEF)
    {
        len = 3;
        if (b == 0xE0)
            lo = 0xA0; // overlong
        if (b == 0xED)
            hi = 0x9F; // surrogates
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
        len = 4;
        if (b == 0xF0)
            lo = 0x90; // overlong
        if (b == 0xF4)
            hi = 0x8F; // beyond U+10FFFF
    }
    else
        return 1;
    size_t i = 1;
    for (; i < len && i < n; ++i)
    {
        if (p[i] < (i == 1 ? lo : 0x80) || p[i] > (i == 1 ? hi : 0xBF))
            break;
    }
    return i;
}

// The character of the well-formed sequence of n bytes at p, or 0.
char32_t DecodeUtf8(const unsigned char* p, size_t n)
{
    const unsigned char b = p[0];
    const size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (len == 1 || n != len)
        return 0;
    char32_t ch = b & (0x7F >> len);
    for (size_t i = 1; i < len; ++i)
        ch = (ch << 6) | (p[i] & 0x3F);
    return ch;
}

// Appends the user-defined code of a character code page 932 lacks, or '?'
// once the table is full.
void AppendMapped(char32_t ch, std::string& out, size_t& used, bool& lossless)
{
    Reserve(out, used, 2);
    const int nSlot = CNameCodeTable::Get().SlotOf(ch);
    if (nSlot < 0)
    {
        out[used++] = '?';
        lossless = false;
        return;
    }
    AppendSlotCode(nSlot, out, used);
}

// Converts well-formed or ill-formed UTF-8 to code page 932, one '?' for each
// character iconv refuses (or, for names, its mapped code) and for each byte
// that starts no valid sequence.
void Utf8SegmentToCp932(std::string_view s, std::string& out, size_t& used, bool& lossless, bool bNames)
{
    CIconv& cd = FromUtf8();
    cd.Reset();
    const char* in = s.data();
    size_t inLeft = s.size();
    while (inLeft > 0)
    {
        // Every input byte gives at most two output bytes.
        Reserve(out, used, inLeft * 2 + 16);
        if (cd.Run(in, inLeft, out, used))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: an unmapped character or ill-formed input.
        const auto* p = reinterpret_cast<const unsigned char*>(in);
        const size_t skip = Utf8SkipLength(p, inLeft);
        const char32_t ch = bNames ? DecodeUtf8(p, skip) : 0;
        if (ch != 0)
            AppendMapped(ch, out, used, lossless);
        else
        {
            Reserve(out, used, 1);
            out[used++] = '?';
            lossless = false;
        }
        in += skip;
        inLeft -= skip;
        cd.Reset();
    }
}

} // namespace

namespace
{

void Cp932SegmentToUtf8(std::string_view s, std::string& out, size_t& used)
{
    CIconv& cd = ToUtf8();
    cd.Reset();
    const char* in = s.data();
    size_t inLeft = s.size();
    while (inLeft > 0)
    {
        // Every input byte gives at most three output bytes (U+FFFD included).
        Reserve(out, used, inLeft * 3 + 16);
        if (cd.Run(in, inLeft, out, used))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: an invalid or truncated code. A lead byte with a
        // valid trail byte is one unassigned character; otherwise the byte
        // after the lead is a character of its own and is kept.
        static constexpr char kReplacement[] = "\xEF\xBF\xBD";
        Reserve(out, used, 3);
        std::memcpy(out.data() + used, kReplacement, 3);
        used += 3;
        size_t skip = 1;
        if (IsLeadByte932(static_cast<BYTE>(in[0])) && inLeft >= 2 && IsTrailByte932(static_cast<BYTE>(in[1])))
            skip = 2;
        in += skip;
        inLeft -= skip;
        cd.Reset();
    }
}

} // namespace

std::string Cp932ToUtf8(std::string_view s)
{
    // ASCII is the same in both, and most texts (keys, paths, numbers) are
    // nothing else.
    if (IsPlainAscii(s))
        return std::string(s);
    std::string out;
    size_t used = 0;
    size_t done = 0;
    ForEachMappedCode(s, [&](size_t pos, char32_t ch) {
        Cp932SegmentToUtf8(s.substr(done, pos - done), out, used);
        Reserve(out, used, 4);
        AppendUtf8(ch, out, used);
        done = pos + 2;
        return true;
    });
    Cp932SegmentToUtf8(s.substr(done), out, used);
    out.resize(used);
    return out;
}

namespace
{

// Characters iconv converts but must not: the yen sign and the overline,
// which it folds into '\\' and '~' (no character may turn into a path
// separator or change its meaning in a path), and the tag characters, which
// it drops. For names also those it folds into another character's code
// (their own would come back as that character) and the private-use ones it
// gives the user-defined codes, which the table hands out to others.
bool IsFolded(char32_t ch, bool bNames)
{
    if (ch == 0xA5 || ch == 0x203E || (ch >= 0xE0000 && ch <= 0xE007F))
        return true;
    if (!bNames)
        return false;
    switch (ch)
    {
    case 0xA2:
    case 0xA3:
    case 0xAC:
    case 0x2014:
    case 0x2016:
    case 0x2212:
    case 0x301C:
        return true;
    default:
        return ch >= 0xE000 && ch <= 0xE757;
    }
}

// The position of the next folded character from pos, or npos, with the
// length of its sequence and the character.
size_t FindFolded(std::string_view s, size_t pos, bool bNames, size_t& len, char32_t& ch)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = pos; i < s.size(); ++i)
    {
        if (p[i] < 0xC2)
            continue;
        const size_t n = Utf8SkipLength(p + i, s.size() - i);
        const char32_t c = DecodeUtf8(p + i, n);
        if (c != 0 && IsFolded(c, bNames))
        {
            len = n;
            ch = c;
            return i;
        }
        i += n - 1;
    }
    return std::string_view::npos;
}

CString Utf8ToCp932Impl(std::string_view s, bool* pLossless, bool bNames)
{
    if (IsPlainAscii(s))
    {
        if (pLossless)
            *pLossless = true;
        return CString(s);
    }
    std::string out;
    size_t used = 0;
    bool lossless = true;
    size_t pos = 0;
    while (pos < s.size())
    {
        size_t len = 0;
        char32_t ch = 0;
        const size_t next = FindFolded(s, pos, bNames, len, ch);
        Utf8SegmentToCp932(s.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos), out,
                           used, lossless, bNames);
        if (next == std::string_view::npos)
            break;
        if (bNames)
            AppendMapped(ch, out, used, lossless);
        else
        {
            Reserve(out, used, 1);
            out[used++] = '?';
            lossless = false;
        }
        pos = next + len;
    }
    out.resize(used);
    if (pLossless)
        *pLossless = lossless;
    return CString(std::string_view(out));
}

CString FromQStringImpl(const QString& s, bool* pLossless, bool bNames)
{
    // QString may hold unpaired surrogates, which have no code anywhere;
    // toUtf8 would quietly replace them.
    bool paired = true;
    for (qsizetype i = 0; i < s.size(); ++i)
    {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            paired = false;
    }
    const QByteArray utf8 = s.toUtf8();
    bool lossless = true;
    CString r =
        Utf8ToCp932Impl(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), &lossless, bNames);
    if (pLossless)
        *pLossless = lossless && paired;
    return r;
}

} // namespace

CString Utf8ToCp932(std::string_view s, bool* pLossless)
{
    return Utf8ToCp932Impl(s, pLossless, false);
}

CString NameFromUtf8(std::string_view s, bool* pLossless)
{
    return Utf8ToCp932Impl(s, pLossless, true);
}

QString Cp932ToQString(const char* pch, int nLength)
{
    if (!pch)
        return QString();
    const size_t n = nLength < 0 ? std::strlen(pch) : static_cast<size_t>(nLength);
    if (IsPlainAscii(std::string_view(pch, n)))
        return QString::fromLatin1(pch, static_cast<qsizetype>(n));
    const std::string utf8 = Cp932ToUtf8(std::string_view(pch, n));
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString ToQString(const CString& s)
{
    return Cp932ToQString(s.GetString(), s.GetLength());
}

CString FromQString(const QString& s, bool* pLossless)
{
    return FromQStringImpl(s, pLossless, false);
}

CString NameFromQString(const QString& s, bool* pLossless)
{
    return FromQStringImpl(s, pLossless, true);
}

bool CanRepresentIn932(const QString& s)
{
    bool lossless = true;
    FromQString(s, &lossless);
    return lossless;
}

bool HasMappedNameCode(std::string_view s)
{
    bool bFound = false;
    ForEachMappedCode(s, [&](size_t, char32_t) {
        bFound = true;
        return false;
    });
    return bFound;
}

CString WithoutMappedNameCodes(const CString& s, char cReplacement)
{
    std::string out(s.GetString(), static_cast<size_t>(s.GetLength()));
    size_t nRemoved = 0;
    ForEachMappedCode(std::string_view(s.GetString(), static_cast<size_t>(s.GetLength())), [&](size_t pos, char32_t) {
        out[pos - nRemoved] = cReplacement;
        out.erase(pos - nRemoved + 1, 1);
        ++nRemoved;
        return true;
    });
    return CString(std::string_view(out));
}
