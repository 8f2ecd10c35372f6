/*
 * Keeps copies of a save dialog's title and filter and derives the default extension from the
 * filter's text. The constructor uses the first type, and OnTypeChange works the extension out
 * again for the type chosen. After each change m_ofn is pointed at the member's text anew, since
 * it holds only a pointer.
 */
#include "ui/filedialogs/ExportFileDialog.h"

#include "framework/core/CodePage.h"

IMPLEMENT_DYNAMIC(CExportFileDialog, CNewFileDialog)

CExportFileDialog::CExportFileDialog(LPCSTR lpszTitle, LPCSTR lpszFilter, CWnd* pParentWnd)
    : CNewFileDialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, lpszFilter, pParentWnd)
{
    if (lpszTitle != nullptr)
    {
        m_strTitle = lpszTitle;
        m_ofn.lpstrTitle = m_strTitle;
    }
    if (lpszFilter != nullptr)
    {
        m_strFilter = lpszFilter;
        m_strDefExt = ExtensionOfType(m_strFilter, 1);
    }
    m_ofn.lpstrDefExt = m_strDefExt;
}

CExportFileDialog::~CExportFileDialog() = default;

CString CExportFileDialog::ExtensionOfType(const CString& strFilter, int nType)
{
    if (nType < 1)
        return CString();
    // The pattern is piece 2 x type - 1 of the text split at "|"; a '|'
    // inside a double-byte character does not split.
    const int nWanted = 2 * nType - 1;
    // In "PNG|*.png|JPEG|*.jpeg;*.jpg", type 2 wants piece 3, which is "*.jpeg;*.jpg".
    int nPiece = 0;
    CString strPiece;
    const char* p = strFilter.GetString();
    for (;; ++p)
    {
        if (*p == '\0' || *p == '|')
        {
            if (nPiece == nWanted)
                break;
            // The text ended before the wanted piece, so the filter has no such type.
            if (*p == '\0')
                return CString();
            ++nPiece;
            strPiece.Empty();
            continue;
        }
        strPiece += *p;
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0')
            strPiece += *++p;
    }
    if (strPiece.GetLength() < 2)
        return CString();
    CString strExt = strPiece.Mid(2);
    const int nSemicolon = strExt.Find(';');
    if (nSemicolon >= 0)
        strExt = strExt.Left(nSemicolon);
    strExt.Trim();
    return strExt;
}

void CExportFileDialog::OnTypeChange()
{
    CNewFileDialog::OnTypeChange();
    if (m_strFilter.IsEmpty())
        return;
    // nFilterIndex counts from 1, as ExtensionOfType expects.
    m_strDefExt = ExtensionOfType(m_strFilter, static_cast<int>(m_ofn.nFilterIndex));
    m_ofn.lpstrDefExt = m_strDefExt;
}
