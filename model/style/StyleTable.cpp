#include "model/style/StyleTable.h"

#include "foundation/records/ZeroRunBlock.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

constexpr int kStoredIntCount = 6;
constexpr ULONGLONG kRawEntrySize = sizeof(StyleData) + kStoredIntCount * sizeof(LONG);
// A zero-run block of 280 bytes takes at least its length word and two runs.
constexpr ULONGLONG kMinPackedEntrySize = sizeof(DWORD) + 4 + kStoredIntCount * sizeof(LONG);

// The entry's ints in their stored order (NoSpecialEffects is not stored).
constexpr LONG StyleEntry::*kStoredInts[] = {&StyleEntry::ReservedLock,  &StyleEntry::LockShape,
                                             &StyleEntry::LockLineStyle, &StyleEntry::LockFill,
                                             &StyleEntry::FillRequired,  &StyleEntry::LockShadow};

} // namespace

CStyleTable::CStyleTable(int nCount, const char* pszDefaultName, const char* pszNumberedFormat)
    : m_strDefaultName(pszDefaultName), m_strNumberedFormat(pszNumberedFormat)
{
    SetCount(nCount);
}

void CStyleTable::SetCount(int nCount)
{
    std::vector<StyleEntry> entries(static_cast<size_t>(std::max(nCount, 0)));
    m_entries.swap(entries);
}

StyleEntry* CStyleTable::GetAt(int i)
{
    if (i < 0 || i >= GetCount())
        return nullptr;
    return &m_entries[static_cast<size_t>(i)];
}

const StyleEntry* CStyleTable::GetAt(int i) const
{
    return const_cast<CStyleTable*>(this)->GetAt(i);
}

int CStyleTable::FindIndex(const char* pszName) const
{
    const char* name = pszName != nullptr ? pszName : "";
    const size_t nLength = std::strlen(name);
    for (int i = 0; i < GetCount(); i++)
    {
        const StyleEntry& entry = m_entries[static_cast<size_t>(i)];
        // Folding keeps every byte in its place, so only names of the same
        // length can match; most lookups find their name written alike.
        const int nEntryLength = entry.GetNameLength();
        if (static_cast<size_t>(nEntryLength) != nLength)
            continue;
        if (std::memcmp(entry.Name, name, nLength) == 0 || CString(entry.Name, nEntryLength).CompareNoCase(name) == 0)
            return i;
    }
    return -1;
}

StyleEntry* CStyleTable::Find(const char* pszName)
{
    return GetAt(FindIndex(pszName));
}

const StyleEntry* CStyleTable::Find(const char* pszName) const
{
    return GetAt(FindIndex(pszName));
}

CString CStyleTable::FormatNumberedName(int n) const
{
    // The format comes from documents, so it is never handed to printf: only
    // the first integer placeholder (flags and a short width allowed) takes
    // the number, "%%" gives "%", and anything else is kept as written.
    const char* fmt = m_strNumberedFormat;
    const int nLength = m_strNumberedFormat.GetLength();
    CString result;
    bool bNumberPlaced = false;
    int i = 0;
    while (i < nLength)
    {
        if (fmt[i] != '%')
        {
            const int nNext = NextCharIndex(fmt, nLength, i);
            result += CString(fmt + i, nNext - i);
            i = nNext;
            continue;
        }
        if (i + 1 < nLength && fmt[i + 1] == '%')
        {
            result += '%';
            i += 2;
            continue;
        }
        int j = i + 1;
        while (j < nLength && fmt[j] != '\0' && std::strchr("-+ 0", fmt[j]) != nullptr)
            j++;
        const int nWidthStart = j;
        while (j < nLength && fmt[j] >= '0' && fmt[j] <= '9')
            j++;
        // Short flags and width only, so the rebuilt conversion stays small.
        const bool bSmallConversion = nWidthStart - i <= 5 && j - nWidthStart <= 2;
        if (!bNumberPlaced && bSmallConversion && j < nLength && (fmt[j] == 'd' || fmt[j] == 'i'))
        {
            char conversion[16] = {};
            std::snprintf(conversion, sizeof(conversion), "%.*sd", j - i, fmt + i);
            char number[128] = {};
            std::snprintf(number, sizeof(number), conversion, n);
            result += number;
            bNumberPlaced = true;
            i = j + 1;
            continue;
        }
        result += '%';
        i++;
    }
    return result;
}

StyleEntry* CStyleTable::AddStyle(BOOL bUserDefine, const char* pszName, const char* pszJapanFace,
                                  const char* pszLatinFace, int nFontSize, COLORREF crText, COLORREF crBack,
                                  DWORD dwEffect, int nUnderline, int nStrikeOut, int nAlignHorz, int nAlignVert,
                                  int nShape, int nLineStyle, int nLineWidth, COLORREF crForeground,
                                  COLORREF crBackground, int nShadow, int nDepth, int nGridMode, BOOL bHideOnDoc)
{
    // Built aside first: the arguments may point into this table, whose
    // array moves when it grows.
    StyleEntry entry;
    entry.SetName(pszName);
    if (FindIndex(entry.Name) >= 0)
        return nullptr;
    entry.UserDefine = bUserDefine;
    CopyFixedString(entry.Japan.Name, sizeof(entry.Japan.Name), pszJapanFace);
    entry.Japan.CharSet = 128;
    if (pszLatinFace != nullptr)
    {
        CopyFixedString(entry.AlNum.Name, sizeof(entry.AlNum.Name), pszLatinFace);
        const bool bSameFace = pszJapanFace != nullptr && std::strcmp(pszLatinFace, pszJapanFace) == 0;
        entry.AlNum.CharSet = bSameFace ? 128 : 0;
    }
    entry.FontSize = static_cast<SHORT>(nFontSize);
    entry.Width = static_cast<SHORT>(nLineWidth);
    entry.Effect = dwEffect;
    entry.Underline = nUnderline;
    entry.StrikeOut = nStrikeOut;
    entry.TextColor = crText;
    entry.BackColor = crBack;
    entry.AlignHorz = nAlignHorz;
    entry.AlignVert = nAlignVert;
    entry.Shape = nShape;
    entry.Style = nLineStyle;
    entry.Foreground = crForeground;
    entry.Background = crBackground;
    entry.Shadow = nShadow;
    entry.Depth = nDepth;
    entry.GridMode = nGridMode;
    entry.HideOnDoc = bHideOnDoc;
    m_entries.push_back(entry);
    return &m_entries.back();
}

int CStyleTable::AddEntry(const StyleEntry& entry)
{
    char name[sizeof(entry.Name) + 1] = {};
    std::memcpy(name, entry.Name, static_cast<size_t>(entry.GetNameLength()));
    const int nExisting = FindIndex(name);
    if (nExisting >= 0)
    {
        m_entries[static_cast<size_t>(nExisting)].NoSpecialEffects = entry.NoSpecialEffects;
        return -1;
    }
    const StyleEntry copy = entry; // entry may lie in this table
    m_entries.push_back(copy);
    return GetCount() - 1;
}

void CStyleTable::RemoveAt(int i)
{
    if (i < 0 || i >= GetCount())
        return;
    m_entries.erase(m_entries.begin() + i);
}

void CStyleTable::Copy(const CStyleTable& other)
{
    if (&other == this)
        return;
    *this = other;
}

void CStyleTable::Serialize(CArchive& ar, int bPacked)
{
    if (ar.IsLoading())
    {
        Load(ar, bPacked);
        return;
    }
    ar << static_cast<LONG>(GetCount());
    ar << m_strDefaultName;
    ar << m_strNumberedFormat;
    for (StyleEntry& entry : m_entries)
    {
        if (bPacked != 0)
            WriteZeroRunBlock(ar, &entry, sizeof(StyleData));
        else
            ar.Write(&entry, sizeof(StyleData));
        for (LONG StyleEntry::*member : kStoredInts)
            ar << entry.*member;
    }
}

void CStyleTable::Load(CArchive& ar, int bPacked)
{
    LONG nCount = 0;
    ar >> nCount;
    if (nCount < 0 || nCount > MaxCount)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    CString strDefaultName;
    CString strNumberedFormat;
    ar >> strDefaultName;
    ar >> strNumberedFormat;

    // Refuse a count the rest of the stream cannot hold before allocating.
    const ULONGLONG nRemaining = ar.GetRemainingLength();
    const ULONGLONG nMinEntrySize = bPacked != 0 ? kMinPackedEntrySize : kRawEntrySize;
    if (static_cast<ULONGLONG>(nCount) > nRemaining / nMinEntrySize)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);

    // Read into a copy so that a failure leaves the table as it was. A table
    // of the same count is overwritten in place, which keeps each entry's
    // NoSpecialEffects; otherwise the entries start cleared.
    std::vector<StyleEntry> entries;
    if (nCount == GetCount())
        entries = m_entries;
    else
        entries.resize(static_cast<size_t>(nCount));
    for (StyleEntry& entry : entries)
    {
        StyleData block = {};
        if (bPacked != 0)
            ReadZeroRunBlock(ar, &block, sizeof(StyleData));
        else if (ar.Read(&block, sizeof(StyleData)) != sizeof(StyleData))
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        std::memcpy(static_cast<void*>(static_cast<StyleData*>(&entry)), &block, sizeof(StyleData));
        for (LONG StyleEntry::*member : kStoredInts)
        {
            LONG value = 0;
            ar >> value;
            entry.*member = value;
        }
    }
    std::erase_if(entries, [](const StyleEntry& entry) { return !entry.HasName(); });

    m_entries.swap(entries);
    m_strDefaultName = strDefaultName;
    m_strNumberedFormat = strNumberedFormat;
}
