/*
 * Holds the rules for page names: cutting them to length, dropping control characters, testing for
 * duplicates and finding a free default name.
 */
#include "views/base/PageOperations.h"

#include "document/OlvoDoc.h"
#include "foundation/text/JapaneseText.h"

#include <cstring>

namespace
{

constexpr UINT kNewPageName = 40060; // "ページ%d"

} // namespace

CString FitPageName(LPCSTR lpszName)
{
    // One byte more than the limit, for the terminating zero.
    char buffer[kPageNameMax + 1];
    CopyStringTruncated(buffer, lpszName != nullptr ? lpszName : "", kPageNameMax);
    return CString(buffer);
}

CString CleanPageName(LPCSTR lpszName)
{
    CString strClean;
    for (const char* p = lpszName != nullptr ? lpszName : ""; *p != '\0'; ++p)
    {
        // Compared as an unsigned byte, because the high bytes of Japanese characters would be
        // negative as signed chars and get dropped.
        if (static_cast<BYTE>(*p) >= 32)
            strClean += *p;
    }
    // Cutting comes last, so dropped bytes do not use up any of the length.
    return FitPageName(strClean);
}

bool IsPageNameUniqueIn(const COlvoDoc& doc, LPCSTR lpszName, int nExcept)
{
    const char* pszName = lpszName != nullptr ? lpszName : "";
    for (int i = 0; i < doc.GetPageCount(); ++i)
    {
        const char* pszPage = doc.GetPageName(i);
        // The comparison is byte for byte, so names differing only in case are distinct.
        if (i != nExcept && pszPage != nullptr && std::strcmp(pszPage, pszName) == 0)
            return false;
    }
    return true;
}

CString MakeNewPageName(const COlvoDoc& doc, int nFirst)
{
    CString strFormat;
    strFormat.LoadString(kNewPageName);
    // Each page can take one n, so one past the pages always ends the walk.
    CString strName;
    // With pages 1 and 3 named this way and nFirst 1, the gap at 2 is taken.
    for (int n = nFirst;; ++n)
    {
        strName.Format(strFormat, n);
        if (IsPageNameUniqueIn(doc, strName, -1))
            return strName;
    }
}
