/*
 * Builds the version text by splitting a dotted file version into up to four parts and putting
 * them into the caller's format or a built-in layout. The program's own version goes through the
 * same function as any given one.
 */
#include "foundation/files/Version.h"

#include "foundation/text/StringTokenizer.h"

CString GetProgramVersionText(const char* pszFormat, bool bFourthPart, CString* pTrademark)
{
    return FormatVersionText(TIVANE_FILE_VERSION, TIVANE_SPECIAL_BUILD, nullptr, pszFormat, bFourthPart, pTrademark);
}

CString FormatVersionText(const char* pszFileVersion, const char* pszSpecialBuild, const char* pszTrademark,
                          const char* pszFormat, bool bFourthPart, CString* pTrademark)
{
    if (pszFileVersion == nullptr || pszFileVersion[0] == '\0')
        return CString();
    CStringTokenizer tokens(pszFileVersion, ".");
    CString parts[4];
    // Missing parts stay empty, so "1.2" without a format gives "1.2." with its last point kept.
    for (int i = 0; i < 4 && i < tokens.GetCount(); ++i)
        parts[i] = tokens.GetAt(i);
    const CString strSpecial(pszSpecialBuild);

    CString strText;
    if (pszFormat != nullptr)
    {
        // The fourth part is only handed over when asked for, so a format
        // with one "%s" too many still reads a valid text.
        strText.Format(pszFormat, parts[0].GetString(), parts[1].GetString(), parts[2].GetString(),
                       strSpecial.GetString(), bFourthPart ? parts[3].GetString() : "");
    }
    else if (bFourthPart)
        strText.Format("%s.%s.%s - %s", parts[0].GetString(), parts[1].GetString(), parts[2].GetString(),
                       parts[3].GetString());
    else
        strText.Format("%s.%s.%s", parts[0].GetString(), parts[1].GetString(), parts[2].GetString());

    if (pTrademark != nullptr && pszTrademark != nullptr)
        *pTrademark = pszTrademark;
    return strText;
}
