#include "framework/core/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <stdexcept>
#include <string>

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

// Converts well-formed or ill-formed UTF-8 to code page 932, one '?' for each
// character iconv refuses and for each byte that starts no valid sequence.
void Utf8SegmentToCp932(std::string_view s, std::string& out, size_t& used, bool& lossless)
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
        Reserve(out, used, 1);
        out[used++] = '?';
        lossless = false;
        const size_t skip = Utf8SkipLength(reinterpret_cast<const unsigned char*>(in), inLeft);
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
    CIconv& cd = ToUtf8();
    cd.Reset();
    const char* in = s.data();
    size_t inLeft = s.size();
    size_t used = 0;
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
    out.resize(used);
    return out;
}

CString Utf8ToCp932(std::string_view s, bool* pLossless)
{
    // iconv folds these two into ASCII bytes ('\' and '~'); they are refused
    // instead so that no character turns into a path separator or changes
    // its meaning in a path. The sequences cannot occur inside another one.
    static constexpr std::string_view kYen = "\xC2\xA5";
    static constexpr std::string_view kOverline = "\xE2\x80\xBE";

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
        const size_t yen = s.find(kYen, pos);
        const size_t overline = s.find(kOverline, pos);
        const size_t next = std::min(yen, overline);
        Utf8SegmentToCp932(s.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos), out,
                           used, lossless);
        if (next == std::string_view::npos)
            break;
        Reserve(out, used, 1);
        out[used++] = '?';
        lossless = false;
        pos = next + (next == yen ? kYen.size() : kOverline.size());
    }
    out.resize(used);
    if (pLossless)
        *pLossless = lossless;
    return CString(std::string_view(out));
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
    CString r = Utf8ToCp932(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), &lossless);
    if (pLossless)
        *pLossless = lossless && paired;
    return r;
}

bool CanRepresentIn932(const QString& s)
{
    bool lossless = true;
    FromQString(s, &lossless);
    return lossless;
}
