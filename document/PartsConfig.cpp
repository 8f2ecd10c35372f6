/*
 * Reads, edits and writes the palette's categories as numbered lists in a private-profile file.
 * The "-CATEGORY-" list gives each category's number, and that number, printed in decimal, names
 * the section with its patterns and file names. Readers fetch one value per profile call and stop
 * at the first empty one, so an edit has to keep its list free of gaps. Small edits go key by key
 * through the profile calls, while the full rewrite builds the text in memory and replaces the
 * file at once. No state is kept between calls.
 */
#include "document/PartsConfig.h"

#include "foundation/files/FolderFinder.h"
#include "foundation/files/Paths.h"
#include "foundation/text/ToolText.h"
#include "framework/core/Exceptions.h"
#include "framework/os/PrivateProfile.h"
#include "framework/os/SafeSaveFile.h"

#include <algorithm>
#include <cstring>

namespace
{

// Values are read into buffers of this size, as the file's writers expect.
constexpr DWORD kValueBuffer = 256;

// A missing key and an empty value both come back as "", which the list loops take as the end of
// the list.
CString ReadValue(const char* pszConfigPath, const char* pszSection, int nKey)
{
    char key[16];
    std::snprintf(key, sizeof key, "%d", nKey);
    char value[kValueBuffer];
    GetPrivateProfileString(pszSection, key, "", value, kValueBuffer, pszConfigPath);
    return CString(value);
}

CString SectionName(LONG nNumber)
{
    CString section;
    section.Format("%d", static_cast<int>(nNumber));
    return section;
}

// A null pszValue makes the profile call delete the key; RemoveCategoryFileName uses this to drop
// the last entry.
bool WriteValue(const char* pszConfigPath, const char* pszSection, int nKey, const char* pszValue)
{
    char key[16];
    std::snprintf(key, sizeof key, "%d", nKey);
    return WritePrivateProfileString(pszSection, key, pszValue, pszConfigPath) != FALSE;
}

} // namespace

void SplitCategoryValue(const char* pszValue, CString& strName, LONG& nNumber)
{
    const CString value(pszValue != nullptr ? pszValue : "");
    // Searching from the right lets a name contain commas: "Screws, M4, 100" gives the name
    // "Screws, M4" and the number 100.
    const int nComma = value.ReverseFind(',');
    strName = nComma >= 0 ? value.Left(nComma) : CString();
    strName.TrimRight();
    nNumber = ReadLeadingInt(static_cast<const char*>(value) + (nComma >= 0 ? nComma + 1 : 0));
}

bool IsPlainPartsFileName(const char* pszName)
{
    if (pszName == nullptr || *pszName == '\0' || std::strcmp(pszName, ".") == 0 || std::strcmp(pszName, "..") == 0)
        return false;
    return FindLastSeparator(pszName) == nullptr;
}

std::vector<CString> SplitPartsPatterns(const char* pszPatterns)
{
    std::vector<CString> patterns;
    const char* p = pszPatterns != nullptr ? pszPatterns : "";
    for (;;)
    {
        const char* pEnd = std::strchr(p, ',');
        CString pattern(p, static_cast<int>(pEnd != nullptr ? pEnd - p : std::strlen(p)));
        pattern.TrimLeft();
        pattern.TrimRight();
        if (!pattern.IsEmpty())
            patterns.push_back(pattern);
        // Tested only after the piece is stored, so the text behind the last comma counts too and
        // p never moves past the terminator. "a*.iop, ,b*.iop" gives two patterns.
        if (pEnd == nullptr)
            break;
        p = pEnd + 1;
    }
    return patterns;
}

std::vector<CString> FindPartsFiles(const char* pszFolder, const std::vector<CString>& patterns)
{
    std::vector<CString> found;
    for (const CString& pattern : patterns)
    {
        // A pattern names files of the folder only.
        if (FindLastSeparator(pattern) != nullptr)
            continue;
        GetFolderFinder().FindFiles(pszFolder, pattern, [&](const FoundFile& file) {
            // A file that matches several patterns keeps the place of its first match, so the
            // order of the patterns decides the order of the result.
            if (!file.m_bDirectory && std::find(found.begin(), found.end(), file.m_strName) == found.end())
                found.push_back(file.m_strName);
        });
    }
    return found;
}

std::vector<PartsCategory> ReadPartsCategories(const char* pszConfigPath)
{
    std::vector<PartsCategory> categories;
    // With keys 1, 2 and 4 in the file, only the first two categories are returned.
    for (int nKey = 1;; ++nKey)
    {
        const CString value = ReadValue(pszConfigPath, kPartsCategorySection, nKey);
        if (value.IsEmpty())
            break;
        PartsCategory category;
        SplitCategoryValue(value, category.strName, category.nNumber);
        categories.push_back(category);
    }
    return categories;
}

CString ReadCategoryPatterns(const char* pszConfigPath, LONG nNumber)
{
    return ReadValue(pszConfigPath, SectionName(nNumber), 0);
}

std::vector<CString> ReadCategoryFileNames(const char* pszConfigPath, LONG nNumber)
{
    const CString section = SectionName(nNumber);
    std::vector<CString> names;
    for (int nKey = 1;; ++nKey)
    {
        const CString value = ReadValue(pszConfigPath, section, nKey);
        if (value.IsEmpty())
            break;
        // A refused name is skipped without ending the list, so a position in the result need not
        // match the key in the file.
        if (IsPlainPartsFileName(value))
            names.push_back(value);
    }
    return names;
}

std::vector<PartsCategory> ReadPartsConfig(const char* pszConfigPath)
{
    std::vector<PartsCategory> categories = ReadPartsCategories(pszConfigPath);
    for (PartsCategory& category : categories)
    {
        category.strPatterns = ReadCategoryPatterns(pszConfigPath, category.nNumber);
        category.fileNames = ReadCategoryFileNames(pszConfigPath, category.nNumber);
    }
    return categories;
}

std::string FormatPartsConfig(const std::vector<PartsCategory>& categories)
{
    std::string text;
    auto line = [&text](const CString& s) {
        text.append(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
        text.append("\r\n");
    };
    CString s;
    s.Format("[%s]", kPartsCategorySection);
    line(s);
    int i = 1;
    for (const PartsCategory& category : categories)
    {
        s.Format("%d=%s, %d", i++, static_cast<const char*>(category.strName), static_cast<int>(category.nNumber));
        line(s);
    }
    for (const PartsCategory& category : categories)
    {
        text.append("\r\n");
        s.Format("[%d]", static_cast<int>(category.nNumber));
        line(s);
        std::vector<CString> entries{category.strPatterns};
        entries.insert(entries.end(), category.fileNames.begin(), category.fileNames.end());
        // The key is the position in entries, not a count of lines written: with empty patterns
        // the "0" line is missing, yet the first file name still gets key 1.
        for (size_t k = 0; k < entries.size(); ++k)
        {
            if (entries[k].IsEmpty())
                continue;
            s.Format("%d=%s", static_cast<int>(k), static_cast<const char*>(entries[k]));
            line(s);
        }
    }
    return text;
}

bool WritePartsConfig(const char* pszConfigPath, const std::vector<PartsCategory>& categories, CFileException* pError)
{
    const std::string text = FormatPartsConfig(categories);
    return SaveFileBytes(pszConfigPath, text.data(), text.size(), pError);
}

// The step is done on a DWORD because signed overflow is undefined; 0x7FFFFFFF goes on to
// 0x80000000. For a tick of 0xFFFFFFFE with -2 in use, the search passes -2 and -1 and returns 0.
LONG MakeCategoryNumber(DWORD dwTick, const std::vector<LONG>& inUse)
{
    auto n = static_cast<LONG>(dwTick);
    // Fewer numbers are in use than a LONG holds, so this ends.
    while (n == -1 || std::find(inUse.begin(), inUse.end(), n) != inUse.end())
        n = static_cast<LONG>(static_cast<DWORD>(n) + 1);
    return n;
}

std::vector<LONG> ReadUsedCategoryNumbers(const char* pszConfigPath)
{
    std::vector<LONG> numbers;
    for (const PartsCategory& category : ReadPartsCategories(pszConfigPath))
        numbers.push_back(category.nNumber);
    // A numbered section may exist without an entry in "-CATEGORY-"; counting it keeps a new
    // category from taking over its old contents. A number found both ways appears twice, which
    // does no harm to a membership test.
    for (const CString& section : GetPrivateProfileSectionNames(pszConfigPath))
    {
        const char* p = section;
        if (*p == '-')
            ++p;
        // One leading minus is allowed, since ticks above 0x7FFFFFFF give negative numbers.
        // "-CATEGORY-" fails here because no digit follows its minus.
        if (*p == '\0' || std::strspn(p, "0123456789") != std::strlen(p))
            continue;
        numbers.push_back(ReadLeadingInt(section));
    }
    return numbers;
}

int AddPartsCategory(const char* pszConfigPath, const char* pszName, LONG nNumber)
{
    const int nKey = static_cast<int>(ReadPartsCategories(pszConfigPath).size()) + 1;
    CString value;
    value.Format("%s, %d", pszName, static_cast<int>(nNumber));
    return WriteValue(pszConfigPath, kPartsCategorySection, nKey, value) ? nKey : 0;
}

int AddCategoryFileName(const char* pszConfigPath, LONG nNumber, const char* pszFileName)
{
    const CString section = SectionName(nNumber);
    int nKey = 1;
    // Raw values are tested rather than the filtered names, because a name that
    // ReadCategoryFileNames leaves out still occupies its key.
    while (!ReadValue(pszConfigPath, section, nKey).IsEmpty())
        ++nKey;
    return WriteValue(pszConfigPath, section, nKey, pszFileName) ? nKey : 0;
}

bool RemoveCategoryFileName(const char* pszConfigPath, LONG nNumber, const char* pszFileName)
{
    // The values are collected unfiltered, so that index k in the vector is always key k + 1 in
    // the file.
    const CString section = SectionName(nNumber);
    std::vector<CString> values;
    for (int nKey = 1;; ++nKey)
    {
        CString value = ReadValue(pszConfigPath, section, nKey);
        if (value.IsEmpty())
            break;
        values.push_back(value);
    }
    const auto it =
        std::find_if(values.begin(), values.end(), [&](const CString& v) { return v.CompareNoCase(pszFileName) == 0; });
    if (it == values.end())
        return false;
    // Removing the first of a, b, c writes b to key 1 and c to key 2; key 3, now a duplicate, is
    // deleted by the final write.
    for (auto k = static_cast<int>(it - values.begin()); k + 1 < static_cast<int>(values.size()); ++k)
        if (!WriteValue(pszConfigPath, section, k + 1, values[static_cast<size_t>(k) + 1]))
            return false;
    return WriteValue(pszConfigPath, section, static_cast<int>(values.size()), nullptr);
}
