// A table of named styles: the application keeps one (in the profile) and
// every document keeps one (in its file). Entries are plain values in one
// contiguous array; a pointer into the table stays valid only until the next
// AddStyle, AddEntry, SetCount, Copy or loading Serialize.
#pragma once

#include "foundation/draw/StyleData.h"
#include "framework/core/ModuleApi.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

class CArchive;

class TIVANE_MODULE_API CStyleTable
{
public:
    // A damaged count is refused before anything is allocated: real tables
    // hold a few dozen styles.
    static constexpr int MaxCount = 0x7FFF;

    CStyleTable() = default;
    CStyleTable(int nCount, const char* pszDefaultName, const char* pszNumberedFormat);
    CStyleTable(const CStyleTable& other) = default;
    CStyleTable& operator=(const CStyleTable& other) = default;

    // Replaces the entries by nCount cleared ones (none for a negative count).
    void SetCount(int nCount);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // The first entry; null for an empty table.
    StyleEntry* GetEntries() { return m_entries.empty() ? nullptr : m_entries.data(); }
    const StyleEntry* GetEntries() const { return m_entries.empty() ? nullptr : m_entries.data(); }
    // Entry i; null when i is outside the table.
    StyleEntry* GetAt(int i);
    const StyleEntry* GetAt(int i) const;

    // The first entry whose name equals pszName, letter case of ASCII
    // letters ignored; null when none.
    StyleEntry* Find(const char* pszName);
    const StyleEntry* Find(const char* pszName) const;

    const CString& GetDefaultName() const { return m_strDefaultName; }
    StyleEntry* FindDefault() { return Find(m_strDefaultName); }
    const CString& GetNumberedFormat() const { return m_strNumberedFormat; }
    // The name format with n in place of its integer placeholder.
    CString FormatNumberedName(int n) const;
    StyleEntry* FindNumbered(int n) { return Find(FormatNumberedName(n)); }

    // Appends a style; null (and nothing changed) when the name exists.
    StyleEntry* AddStyle(BOOL bUserDefine, const char* pszName, const char* pszJapanFace, const char* pszLatinFace,
                         int nFontSize, COLORREF crText, COLORREF crBack, DWORD dwEffect, int nUnderline,
                         int nStrikeOut, int nAlignHorz, int nAlignVert, int nShape, int nLineStyle, int nLineWidth,
                         COLORREF crForeground, COLORREF crBackground, int nShadow, int nDepth, int nGridMode,
                         BOOL bHideOnDoc);
    // Appends a copy and returns its index; when the name exists, only the
    // entry's NoSpecialEffects is taken over and -1 returned.
    int AddEntry(const StyleEntry& entry);
    // Removes entry i; ignored outside the table.
    void RemoveAt(int i);
    // Entries and both names of the other table.
    void Copy(const CStyleTable& other);

    // The stored form: count, default name, name format, then each entry's
    // block (zero-run coded when bPacked) and its six stored ints. Loading
    // either succeeds or throws with the table unchanged.
    void Serialize(CArchive& ar, int bPacked);

private:
    int FindIndex(const char* pszName) const;
    void Load(CArchive& ar, int bPacked);

    std::vector<StyleEntry> m_entries;
    CString m_strDefaultName;
    CString m_strNumberedFormat;
};
