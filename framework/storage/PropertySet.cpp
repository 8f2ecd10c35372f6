// The property-set stream: a header (byte order 0xFFFE, format version,
// system id, class id, section count and one format id with offset per
// section), then sections of a size, a property count, id/offset pairs and
// typed values padded to 4 bytes. Every count, offset and size is checked
// against the bytes there are before it is used.
#include "framework/core/CodePage.h"
#include "framework/storage/Storage.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <set>

namespace
{

constexpr WORD VT_I2 = 2;
constexpr WORD VT_LPSTR = 30;
constexpr WORD VT_LPWSTR = 31;
constexpr WORD kByteOrder = 0xFFFE;
constexpr size_t kHeaderSize = 28;
constexpr size_t kSectionEntrySize = 20;
// Sections of a stream: the summary sets have one or two.
constexpr DWORD kMaxSections = 16;
constexpr DWORD kDefaultSystemId = 0x00020006; // Win32, as the usual writers say

WORD Get16(const BYTE* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}

DWORD Get32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

void Put16(std::vector<BYTE>& out, WORD v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void Put32(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void Set32(std::vector<BYTE>& out, size_t at, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<BYTE>(v >> (8 * i));
}

void PutGuid(std::vector<BYTE>& out, const GUID& g)
{
    Put32(out, g.Data1);
    Put16(out, g.Data2);
    Put16(out, g.Data3);
    out.insert(out.end(), g.Data4, g.Data4 + 8);
}

GUID GetGuid(const BYTE* p)
{
    GUID g;
    g.Data1 = Get32(p);
    g.Data2 = Get16(p + 4);
    g.Data3 = Get16(p + 6);
    std::memcpy(g.Data4, p + 8, 8);
    return g;
}

void Pad4(std::vector<BYTE>& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// The first nMax bytes at most, not cut inside a double-byte character.
CString CutCp932(const std::string& s, size_t nMax)
{
    if (s.size() <= nMax)
        return CString(s);
    size_t n = 0;
    while (n < nMax)
    {
        const size_t step = IsDBCSLeadByte(static_cast<BYTE>(s[n])) && n + 1 < s.size() ? 2 : 1;
        if (n + step > nMax)
            break;
        n += step;
    }
    return CString(std::string_view(s.data(), n));
}

// Narrow text of a set written in another code page, in code page 932.
CString NarrowToCp932(const BYTE* p, size_t n, WORD codePage)
{
    const size_t end = std::find(p, p + n, BYTE{0}) - p;
    const char* text = reinterpret_cast<const char*>(p);
    switch (codePage)
    {
    case 65001:
        return Utf8ToCp932(std::string_view(text, end));
    case 1200: {
        // Code page 1200 keeps even the narrow strings in UTF-16.
        std::u16string wide;
        for (size_t i = 0; i + 1 < n; i += 2)
        {
            const char16_t c = static_cast<char16_t>(p[i] | p[i + 1] << 8);
            if (c == 0)
                break;
            wide.push_back(c);
        }
        return FromQString(QString::fromStdU16String(wide));
    }
    case 1252:
    case 28591:
        return FromQString(QString::fromLatin1(text, static_cast<qsizetype>(end)));
    default:
        return CString(text, static_cast<int>(end));
    }
}

} // namespace

CPropertySet::CPropertySet(const FMTID& fmtid) : m_fmtid(fmtid) {}

CString CPropertySet::GetStreamName() const
{
    if (m_fmtid == FMTID_SummaryInformation)
        return kSummaryInformationStream;
    if (m_fmtid == FMTID_DocSummaryInformation)
        return kDocSummaryInformationStream;
    return CString();
}

void CPropertySet::RemoveAll()
{
    m_properties.clear();
    m_otherSections.clear();
    m_clsid = GUID_NULL;
    m_nSystemId = kDefaultSystemId;
    m_nCodePage = kCodePage932;
}

bool CPropertySet::Parse(const BYTE* pData, size_t nSize)
{
    RemoveAll();
    if (!ParseStream(pData, nSize))
    {
        RemoveAll();
        return false;
    }
    return true;
}

bool CPropertySet::ParseStream(const BYTE* p, size_t n)
{
    if (p == nullptr || n < kHeaderSize || Get16(p) != kByteOrder)
        return false;
    const WORD version = Get16(p + 2);
    if (version > 1)
        return false;
    m_nSystemId = Get32(p + 4);
    m_clsid = GetGuid(p + 8);
    const DWORD nSections = Get32(p + 24);
    if (nSections == 0 || nSections > kMaxSections || nSections > (n - kHeaderSize) / kSectionEntrySize)
        return false;
    bool bFound = false;
    for (DWORD s = 0; s < nSections; ++s)
    {
        const BYTE* entry = p + kHeaderSize + s * kSectionEntrySize;
        const FMTID fmtid = GetGuid(entry);
        const DWORD offset = Get32(entry + 16);
        if (offset > n || n - offset < 8)
            return false;
        const DWORD size = Get32(p + offset);
        if (size < 8 || size > n - offset)
            return false;
        if (fmtid == m_fmtid && !bFound)
        {
            if (!ParseSection(p + offset, size))
                return false;
            bFound = true;
        }
        else
        {
            m_otherSections.push_back({fmtid, std::vector<BYTE>(p + offset, p + offset + size)});
        }
    }
    return bFound;
}

bool CPropertySet::ParseSection(const BYTE* p, size_t size)
{
    const DWORD count = Get32(p + 4);
    if (count > (size - 8) / 8)
        return false;
    // Each value runs to the next value's offset or the section's end: that
    // keeps values of any type whole without knowing their layout.
    std::set<DWORD> offsets;
    for (DWORD i = 0; i < count; ++i)
    {
        const DWORD offset = Get32(p + 8 + 8 * i + 4);
        if (offset < 8 + 8 * count || offset > size)
            return false;
        offsets.insert(offset);
    }
    // The code page comes first: it decides how the strings read.
    for (DWORD i = 0; i < count; ++i)
    {
        const DWORD id = Get32(p + 8 + 8 * i);
        const DWORD offset = Get32(p + 8 + 8 * i + 4);
        if (id == PID_CODEPAGE && size - offset >= 6 && Get16(p + offset) == VT_I2)
            m_nCodePage = Get16(p + offset + 4);
    }
    for (DWORD i = 0; i < count; ++i)
    {
        const DWORD id = Get32(p + 8 + 8 * i);
        const DWORD offset = Get32(p + 8 + 8 * i + 4);
        const auto next = offsets.upper_bound(offset);
        const DWORD end = next == offsets.end() ? static_cast<DWORD>(size) : *next;
        const BYTE* value = p + offset;
        const size_t extent = end - offset;
        if (id == PID_CODEPAGE)
            continue; // written anew
        // The type is read within the section, not the value's extent:
        // values may overlap, and a string must not pass for another type.
        const WORD type = size - offset >= 2 ? Get16(value) : 0;
        Property prop;
        if (id != 0 && (type == VT_LPSTR || type == VT_LPWSTR))
        {
            if (size - offset < 8)
                return false;
            const DWORD nChars = Get32(value + 4);
            const size_t room = size - offset - 8; // a string may run into padding only
            const size_t nBytes = type == VT_LPWSTR ? static_cast<size_t>(nChars) * 2 : nChars;
            if (nChars > room || nBytes > room)
                return false;
            if (type == VT_LPWSTR)
                prop.strValue = NarrowToCp932(value + 8, nBytes, 1200);
            else
                prop.strValue = NarrowToCp932(value + 8, nBytes, m_nCodePage);
            prop.strValue = CutCp932(prop.strValue.Str(), kMaxString);
        }
        else if (extent < 4)
        {
            continue; // no typed value is that short: nothing to keep
        }
        else
        {
            prop.bRaw = true;
            prop.rawBytes.assign(value, value + extent);
        }
        m_properties[id] = std::move(prop);
    }
    return true;
}

std::vector<BYTE> CPropertySet::Serialize() const
{
    std::vector<BYTE> out;
    Put16(out, kByteOrder);
    Put16(out, 0);
    Put32(out, m_nSystemId);
    PutGuid(out, m_clsid);
    Put32(out, static_cast<DWORD>(1 + m_otherSections.size()));
    std::vector<size_t> offsetSlots;
    PutGuid(out, m_fmtid);
    offsetSlots.push_back(out.size());
    Put32(out, 0);
    for (const auto& other : m_otherSections)
    {
        PutGuid(out, other.fmtid);
        offsetSlots.push_back(out.size());
        Put32(out, 0);
    }

    // Our section: the code page, then every property in id order.
    const size_t start = out.size();
    Set32(out, offsetSlots[0], static_cast<DWORD>(start));
    const DWORD count = static_cast<DWORD>(1 + m_properties.size());
    Put32(out, 0); // size, set below
    Put32(out, count);
    const size_t table = out.size();
    out.resize(out.size() + 8 * count);
    size_t slot = table;
    auto beginValue = [&](DWORD id) {
        Set32(out, slot, id);
        Set32(out, slot + 4, static_cast<DWORD>(out.size() - start));
        slot += 8;
    };
    beginValue(PID_CODEPAGE);
    Put16(out, VT_I2);
    Put16(out, 0);
    Put16(out, kCodePage932);
    Pad4(out);
    for (const auto& [id, prop] : m_properties)
    {
        beginValue(id);
        if (!prop.bRaw)
        {
            const std::string& s = prop.strValue.Str();
            Put16(out, VT_LPSTR);
            Put16(out, 0);
            Put32(out, static_cast<DWORD>(s.size() + 1));
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
        }
        else
        {
            out.insert(out.end(), prop.rawBytes.begin(), prop.rawBytes.end());
        }
        Pad4(out);
    }
    Set32(out, start, static_cast<DWORD>(out.size() - start));

    for (size_t i = 0; i < m_otherSections.size(); ++i)
    {
        Pad4(out);
        Set32(out, offsetSlots[i + 1], static_cast<DWORD>(out.size()));
        out.insert(out.end(), m_otherSections[i].bytes.begin(), m_otherSections[i].bytes.end());
    }
    return out;
}

bool CPropertySet::Load(CStorage& storage)
{
    RemoveAll();
    const CString name = GetStreamName();
    std::vector<BYTE> bytes;
    if (name.IsEmpty() || !storage.ReadStream(name, bytes))
        return false;
    return Parse(bytes.data(), bytes.size());
}

void CPropertySet::Save(CStorage& storage) const
{
    const CString name = GetStreamName();
    if (name.IsEmpty())
        AfxThrowNotSupportedException();
    const std::vector<BYTE> bytes = Serialize();
    storage.WriteStream(name, bytes.data(), bytes.size());
}

bool CPropertySet::HasProperty(DWORD nId) const
{
    return nId == PID_CODEPAGE || m_properties.count(nId) != 0;
}

CString CPropertySet::GetString(DWORD nId) const
{
    const auto it = m_properties.find(nId);
    if (it == m_properties.end() || it->second.bRaw)
        return CString();
    return it->second.strValue;
}

void CPropertySet::SetString(DWORD nId, const CString& strValue)
{
    // Ids 0 (the dictionary) and 1 (the code page) are no strings.
    if (nId <= PID_CODEPAGE)
        AfxThrowNotSupportedException();
    Property prop;
    // Other programs read these: a code mapped for this run alone (a title
    // taken from a file's name) would be some other character to them.
    prop.strValue = CutCp932(WithoutMappedNameCodes(strValue, '_').Str(), kMaxString);
    m_properties[nId] = std::move(prop);
}

void CPropertySet::RemoveProperty(DWORD nId)
{
    m_properties.erase(nId);
}
