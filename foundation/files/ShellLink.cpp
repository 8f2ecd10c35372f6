/*
 * Converts between the bytes of a shortcut file and a CShellLink, in both directions.
 * LoadShellLink reads a file and hands its bytes to ParseShellLink, which walks header, item list,
 * link info and strings in file order, carrying one position from block to block because each
 * block starts where the previous one ends. BuildShellLink writes the same order back, without an
 * item list. Numbers are stored low byte first whatever the host's byte order, and one flag
 * decides whether the strings are UTF-16 or code page 932.
 */
#include "foundation/files/ShellLink.h"

#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/File.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// 00021401-0000-0000-C000-000000000046 as stored.
constexpr BYTE kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Link-info layout.
constexpr DWORD kLinkInfoHeaderAnsi = 0x1C;
// Eight bytes more than the short header: the two offsets of the UTF-16 texts, at 28 and 32.
constexpr DWORD kLinkInfoHeaderUnicode = 0x24;
constexpr DWORD kVolumeIdAndLocalBasePath = 0x1;
// Four DWORDs: size, drive type, serial number and label offset. A label placed right behind them
// therefore has this same number as its offset.
constexpr DWORD kVolumeIdMinSize = 0x10;
constexpr DWORD kDriveFixed = 3;

constexpr size_t kMaxCount = 0xFFFF;

// A bounded view of the bytes; every read checks its end.
class CReader
{
public:
    CReader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}

    // Testing nPos first keeps the subtraction from wrapping, and nPos + nBytes, which could wrap,
    // is never formed. With 10 bytes, position 8 and length 4 fail because 4 > 2.
    bool Has(size_t nPos, size_t nBytes) const { return nPos <= m_n && nBytes <= m_n - nPos; }
    // On failure the output keeps its value, here and in the wider reads, so callers start from
    // zero.
    bool Word(size_t nPos, WORD& w) const
    {
        if (!Has(nPos, 2))
            return false;
        w = static_cast<WORD>(m_p[nPos] | (m_p[nPos + 1] << 8));
        return true;
    }
    bool DWord(size_t nPos, DWORD& d) const
    {
        if (!Has(nPos, 4))
            return false;
        d = static_cast<DWORD>(m_p[nPos]) | (static_cast<DWORD>(m_p[nPos + 1]) << 8) |
            (static_cast<DWORD>(m_p[nPos + 2]) << 16) | (static_cast<DWORD>(m_p[nPos + 3]) << 24);
        return true;
    }
    bool QWord(size_t nPos, ULONGLONG& q) const
    {
        DWORD lo = 0;
        DWORD hi = 0;
        if (!DWord(nPos, lo) || !DWord(nPos + 4, hi))
            return false;
        q = (static_cast<ULONGLONG>(hi) << 32) | lo;
        return true;
    }
    // Makes no check itself: callers first establish the range with Has or against Size. The
    // pointer leads into the caller's buffer, which must outlive the reader.
    const BYTE* At(size_t nPos) const { return m_p + nPos; }
    size_t Size() const { return m_n; }

private:
    const BYTE* m_p;
    size_t m_n;
};

// nUnits UTF-16LE units as code page 932, up to the first zero unit.
CString FromUtf16(const BYTE* p, size_t nUnits)
{
    std::u16string units;
    units.reserve(nUnits);
    for (size_t i = 0; i < nUnits; ++i)
    {
        // The unit is put together from single bytes because a text may start at an odd address.
        const char16_t u = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (u == 0)
            break;
        units.push_back(u);
    }
    return NameFromQString(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())));
}

// nBytes code page 932 bytes, up to the first zero byte.
CString FromAnsi(const BYTE* p, size_t nBytes)
{
    const void* zero = std::memchr(p, 0, nBytes);
    const size_t n = zero != nullptr ? static_cast<size_t>(static_cast<const BYTE*>(zero) - p) : nBytes;
    return CString(reinterpret_cast<const char*>(p), static_cast<int>(n));
}

// A zero-terminated text inside [nPos, nEnd); false when it has no end there.
bool TerminatedAnsi(const CReader& r, size_t nPos, size_t nEnd, CString& s)
{
    if (nPos >= nEnd || nEnd > r.Size())
        return false;
    const void* zero = std::memchr(r.At(nPos), 0, nEnd - nPos);
    if (zero == nullptr)
        return false;
    s = FromAnsi(r.At(nPos), static_cast<size_t>(static_cast<const BYTE*>(zero) - r.At(nPos)));
    return true;
}

// The same for UTF-16. Stepping by whole units from nPos keeps the high byte of one unit and the
// low byte of the next from passing as the end: in 41 00 00 30 00 00 the text is two units long,
// not one.
bool TerminatedUnicode(const CReader& r, size_t nPos, size_t nEnd, CString& s)
{
    if (nPos >= nEnd || nEnd > r.Size())
        return false;
    for (size_t i = nPos; i + 1 < nEnd; i += 2)
    {
        if (r.At(i)[0] == 0 && r.At(i)[1] == 0)
        {
            s = FromUtf16(r.At(nPos), (i - nPos) / 2);
            return true;
        }
    }
    return false;
}

// The base path and its suffix as one path.
CString JoinTarget(const CString& strBase, const CString& strSuffix)
{
    if (strSuffix.IsEmpty())
        return strBase;
    // The suffix's first byte is a character's; the base's last byte may be
    // the trail byte 0x5C of a double-byte character.
    if (strBase.IsEmpty() || EndsWithSeparator(strBase) || strSuffix[0] == '\\' || strSuffix[0] == '/')
        return strBase + strSuffix;
    return strBase + "\\" + strSuffix;
}

// The link-info block at nPos; moves nPos past it. The target is left
// absent when the block names none the way this reader understands.
bool ParseLinkInfo(const CReader& r, size_t& nPos, std::optional<CString>& target)
{
    DWORD size = 0;
    DWORD headerSize = 0;
    DWORD flags = 0;
    if (!r.DWord(nPos, size) || !r.DWord(nPos + 4, headerSize) || !r.DWord(nPos + 8, flags))
        return false;
    // With these bounds met, the fixed fields up to byte 27 lie inside the data, so the offset
    // reads below need no check of their own.
    if (size < kLinkInfoHeaderAnsi || !r.Has(nPos, size) || headerSize < kLinkInfoHeaderAnsi || headerSize > size)
        return false;
    // Offsets count from the start of the block, and every text must end before this point, so
    // none can run on into the string data that follows.
    const size_t end = nPos + size;
    DWORD volumeOffset = 0;
    DWORD baseOffset = 0;
    DWORD suffixOffset = 0;
    r.DWord(nPos + 12, volumeOffset);
    r.DWord(nPos + 16, baseOffset);
    r.DWord(nPos + 24, suffixOffset);
    DWORD baseOffsetUnicode = 0;
    DWORD suffixOffsetUnicode = 0;
    // In a block with the short header, byte 28 already belongs to what follows the header, so
    // these offsets are read only when the header is long enough to hold them.
    if (headerSize >= kLinkInfoHeaderUnicode)
    {
        r.DWord(nPos + 28, baseOffsetUnicode);
        r.DWord(nPos + 32, suffixOffsetUnicode);
    }

    CString strSuffix;
    if (suffixOffset != 0 && !TerminatedAnsi(r, nPos + suffixOffset, end, strSuffix))
        return false;
    // An offset of zero means the text is absent. When both forms are present, the UTF-16 one
    // replaces the other, but each must be terminated or the block is refused.
    if (suffixOffsetUnicode != 0 && !TerminatedUnicode(r, nPos + suffixOffsetUnicode, end, strSuffix))
        return false;

    // Without this flag the block is still accepted and only the target stays absent.
    if ((flags & kVolumeIdAndLocalBasePath) != 0)
    {
        DWORD volumeSize = 0;
        // The offset is compared first so that size - volumeOffset cannot wrap. Nothing but the
        // volume's size is looked at; its contents are not kept.
        if (volumeOffset >= size || !r.DWord(nPos + volumeOffset, volumeSize) || volumeSize < kVolumeIdMinSize ||
            volumeSize > size - volumeOffset)
            return false;
        CString strBase;
        if (!TerminatedAnsi(r, nPos + baseOffset, end, strBase))
            return false;
        if (baseOffsetUnicode != 0 && !TerminatedUnicode(r, nPos + baseOffsetUnicode, end, strBase))
            return false;
        target = JoinTarget(strBase, strSuffix);
    }
    // The recorded size decides where the next block starts, so parts of this one that were not
    // read are skipped too.
    nPos = end;
    return true;
}

// One counted text of the string data; moves nPos past it.
bool ParseStringData(const CReader& r, size_t& nPos, bool bUnicode, std::optional<CString>& text)
{
    WORD count = 0;
    if (!r.Word(nPos, count))
        return false;
    // The count is in units, not bytes: 5 units of UTF-16 take 10 bytes, and with the count itself
    // the position moves by 12.
    const size_t bytes = bUnicode ? 2 * static_cast<size_t>(count) : count;
    if (!r.Has(nPos + 2, bytes))
        return false;
    // A zero inside the text cuts the result short, yet the position still advances by the full
    // count, which keeps the next string aligned.
    text = bUnicode ? FromUtf16(r.At(nPos + 2), count) : FromAnsi(r.At(nPos + 2), count);
    nPos += 2 + bytes;
    return true;
}

class CWriter
{
public:
    void Word(WORD w)
    {
        m_bytes.push_back(static_cast<BYTE>(w));
        m_bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    void DWord(DWORD d)
    {
        Word(static_cast<WORD>(d));
        Word(static_cast<WORD>(d >> 16));
    }
    void QWord(ULONGLONG q)
    {
        DWord(static_cast<DWORD>(q));
        DWord(static_cast<DWORD>(q >> 32));
    }
    void Bytes(const void* p, size_t n)
    {
        const BYTE* b = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    // Overwrites four bytes that must already have been written; it does not grow the vector.
    void PutDWord(size_t nPos, DWORD d)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[nPos + i] = static_cast<BYTE>(d >> (8 * i));
    }
    size_t Size() const { return m_bytes.size(); }
    std::vector<BYTE>& Result() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

std::u16string ToUtf16(const CString& s)
{
    const QString q = ToQString(s);
    return std::u16string(reinterpret_cast<const char16_t*>(q.utf16()), static_cast<size_t>(q.size()));
}

void WriteUtf16(CWriter& w, const std::u16string& units)
{
    for (char16_t u : units)
        w.Word(static_cast<WORD>(u));
}

// Offsets are worked out before anything is written, so the order of writes below must match them.
// For the 6-byte target C:\a.b without UTF-16: header 28, volume 17, base path at 45, suffix at
// 52, block size 53. With UTF-16 the header is 36, the byte texts start at 53 and 60, the wide
// ones at 61 and 75, and the size is 77.
void WriteLinkInfo(CWriter& w, const CString& strTarget, bool bUnicode)
{
    const size_t start = w.Size();
    const DWORD headerSize = bUnicode ? kLinkInfoHeaderUnicode : kLinkInfoHeaderAnsi;
    const DWORD volumeSize = kVolumeIdMinSize + 1; // an empty label
    const DWORD baseOffset = headerSize + volumeSize;
    const DWORD suffixOffset = baseOffset + static_cast<DWORD>(strTarget.GetLength()) + 1;
    const DWORD baseOffsetUnicode = suffixOffset + 1;
    w.DWord(0); // size, set below
    w.DWord(headerSize);
    w.DWord(kVolumeIdAndLocalBasePath);
    // The volume's offset: it follows the header directly, so the header's size serves.
    w.DWord(headerSize);
    w.DWord(baseOffset);
    w.DWord(0); // no network link
    w.DWord(suffixOffset);
    const std::u16string unicode = ToUtf16(strTarget);
    if (bUnicode)
    {
        w.DWord(baseOffsetUnicode);
        w.DWord(baseOffsetUnicode + 2 * static_cast<DWORD>(unicode.size() + 1));
    }
    w.DWord(volumeSize);
    w.DWord(kDriveFixed);
    w.DWord(0);                // serial number
    w.DWord(kVolumeIdMinSize); // label offset
    w.Bytes("", 1);
    // The extra byte is the terminator, which suffixOffset has counted and the parser needs to
    // find the end.
    w.Bytes(strTarget.GetString(), static_cast<size_t>(strTarget.GetLength()) + 1);
    w.Bytes("", 1); // common path suffix
    if (bUnicode)
    {
        WriteUtf16(w, unicode);
        w.Word(0);
        w.Word(0); // common path suffix
    }
    w.PutDWord(start, static_cast<DWORD>(w.Size() - start));
}

// Writes the count and then the text without a terminator. False, with nothing written, when the
// length does not fit the 16-bit count; for UTF-16 it is measured after conversion.
bool WriteStringData(CWriter& w, const CString& s, bool bUnicode)
{
    if (bUnicode)
    {
        const std::u16string units = ToUtf16(s);
        if (units.size() > kMaxCount)
            return false;
        w.Word(static_cast<WORD>(units.size()));
        WriteUtf16(w, units);
        return true;
    }
    if (static_cast<size_t>(s.GetLength()) > kMaxCount)
        return false;
    w.Word(static_cast<WORD>(s.GetLength()));
    w.Bytes(s.GetString(), static_cast<size_t>(s.GetLength()));
    return true;
}

} // namespace

// The result is gathered in a local object and moved out at the end, so on failure the caller's
// link is unchanged.
bool ParseShellLink(const BYTE* pData, size_t nSize, CShellLink& link)
{
    if (pData == nullptr)
        return false;
    const CReader r(pData, nSize);
    DWORD headerSize = 0;
    if (!r.DWord(0, headerSize) || headerSize != CShellLink::kHeaderSize || !r.Has(0, headerSize) ||
        std::memcmp(r.At(4), kLinkClsid, sizeof kLinkClsid) != 0)
        return false;

    CShellLink out;
    DWORD iconIndex = 0;
    // The whole header is known to be present here, so the results of these reads can be ignored.
    r.DWord(20, out.dwFlags);
    r.DWord(24, out.dwFileAttributes);
    r.QWord(28, out.ftCreationTime);
    r.QWord(36, out.ftAccessTime);
    r.QWord(44, out.ftWriteTime);
    r.DWord(52, out.nFileSize);
    r.DWord(56, iconIndex);
    r.DWord(60, out.nShowCommand);
    r.Word(64, out.wHotKey);
    out.nIconIndex = static_cast<int>(iconIndex);
    out.bUnicode = (out.dwFlags & CShellLink::IsUnicode) != 0;

    size_t pos = headerSize;
    // The item list is stepped over by its recorded size and not kept, so a link parsed and built
    // again has none.
    if ((out.dwFlags & CShellLink::HasLinkTargetIDList) != 0)
    {
        WORD idListSize = 0;
        if (!r.Word(pos, idListSize) || !r.Has(pos + 2, idListSize))
            return false;
        pos += 2 + static_cast<size_t>(idListSize);
    }
    if ((out.dwFlags & CShellLink::HasLinkInfo) != 0)
    {
        std::optional<CString> target;
        // The block is parsed even when the flags say to disregard it, since the strings start
        // only where it ends.
        if (!ParseLinkInfo(r, pos, target))
            return false;
        if ((out.dwFlags & CShellLink::ForceNoLinkInfo) == 0)
            out.target = target;
    }
    // The strings carry no tag in the file; only their order and the flags tell them apart, so the
    // rows must stay in this order, here and in BuildShellLink.
    const struct
    {
        DWORD flag;
        std::optional<CString>* text;
    } texts[] = {
        {CShellLink::HasName, &out.name},
        {CShellLink::HasRelativePath, &out.relativePath},
        {CShellLink::HasWorkingDir, &out.workingDir},
        {CShellLink::HasArguments, &out.arguments},
        {CShellLink::HasIconLocation, &out.iconLocation},
    };
    for (const auto& t : texts)
    {
        if ((out.dwFlags & t.flag) != 0 && !ParseStringData(r, pos, out.bUnicode, *t.text))
            return false;
    }
    link = std::move(out);
    return true;
}

// Gives an empty vector when the target or one of the texts is over the limit.
std::vector<BYTE> BuildShellLink(const CShellLink& link)
{
    // Flags are worked out from what the link holds, not taken from dwFlags, so they agree with
    // the blocks written below.
    DWORD flags = link.bUnicode ? static_cast<DWORD>(CShellLink::IsUnicode) : 0;
    if (link.target)
        flags |= CShellLink::HasLinkInfo;
    const struct
    {
        DWORD flag;
        const std::optional<CString>* text;
    } texts[] = {
        {CShellLink::HasName, &link.name},
        {CShellLink::HasRelativePath, &link.relativePath},
        {CShellLink::HasWorkingDir, &link.workingDir},
        {CShellLink::HasArguments, &link.arguments},
        {CShellLink::HasIconLocation, &link.iconLocation},
    };
    for (const auto& t : texts)
    {
        if (t.text->has_value())
            flags |= t.flag;
    }

    CWriter w;
    w.DWord(CShellLink::kHeaderSize);
    w.Bytes(kLinkClsid, sizeof kLinkClsid);
    w.DWord(flags);
    w.DWord(link.dwFileAttributes);
    w.QWord(link.ftCreationTime);
    w.QWord(link.ftAccessTime);
    w.QWord(link.ftWriteTime);
    w.DWord(link.nFileSize);
    w.DWord(static_cast<DWORD>(link.nIconIndex));
    w.DWord(link.nShowCommand);
    w.Word(link.wHotKey);
    // These ten zero bytes bring the header from 66 to its full 76.
    w.Word(0);
    w.DWord(0);
    w.DWord(0);
    if (link.target)
    {
        // The link info's offsets are 32-bit and its text has no count, so
        // only the sane limit bounds it.
        if (static_cast<size_t>(link.target->GetLength()) > kMaxCount)
            return {};
        WriteLinkInfo(w, *link.target, link.bUnicode);
    }
    for (const auto& t : texts)
    {
        if (t.text->has_value() && !WriteStringData(w, **t.text, link.bUnicode))
            return {};
    }
    w.DWord(0); // no extra data
    // Result gives a reference, so without the move the whole vector would be copied.
    return std::move(w.Result());
}

bool LoadShellLink(const char* pszPath, CShellLink& link)
{
    if (pszPath == nullptr || pszPath[0] == '\0')
        return false;
    struct stat st
    {
    };
    const int fd = OpenPlainFileForReading(Cp932ToUtf8(pszPath), &st);
    if (fd < 0)
        return false;
    // The size is checked before the buffer is allocated from it.
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > CShellLink::kMaxFileSize)
    {
        close(fd);
        return false;
    }
    std::vector<BYTE> bytes(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // The header first, so that other files (folders are counted by trying
    // every file as a link) cost one small read.
    const size_t firstRead = std::min<size_t>(bytes.size(), CShellLink::kHeaderSize);
    size_t want = firstRead;
    while (done < bytes.size())
    {
        const ssize_t n = read(fd, bytes.data() + done, want - done);
        // A read interrupted by a signal is repeated; another error or the end of the file stops
        // the loop with what has arrived.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
        // True once, when the first part is complete. A 500-byte file is read up to 76, checked,
        // and then read up to 500; a 40-byte file stops here as too short, and the parser refuses
        // it.
        if (done == firstRead && want == firstRead)
        {
            if (done < CShellLink::kHeaderSize || std::memcmp(bytes.data() + 4, kLinkClsid, sizeof kLinkClsid) != 0)
                break;
            want = bytes.size();
        }
    }
    close(fd);
    // A file that shrank meanwhile is read as far as it goes.
    return ParseShellLink(bytes.data(), done, link);
}
