/*
 * Shows the header of a part file and lets its name be changed. OnInitDialog fills the controls
 * from the header, and OnOK reads the whole file again, replaces the header at its start and saves
 * the buffer under the same path.
 */
#include "ui/parts/PartPropertyDialog.h"

#include "document/PartsFile.h"
#include "foundation/files/Paths.h"
#include "framework/core/Exceptions.h"
#include "framework/os/SafeSaveFile.h"
#include "framework/win/Edit.h"
#include "resources/Program/PartsDialogs.h"
#include "ui/parts/PartPreview.h"

#include <cstring>

namespace
{

constexpr UINT kSystemDefined = 40312;
constexpr UINT kUserDefined = 40313;

} // namespace

CPartPropertyDialog::CPartPropertyDialog(const char* pszPath, bool bSystemDefined, CWnd* pParent)
    : CDialog(IDD_PART_PROPERTY, pParent), m_strPath(pszPath), m_bSystemDefined(bSystemDefined)
{
}

BOOL CPartPropertyDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Zeroed first, so fields that a failed read leaves alone show as 0 or empty.
    PartsFileHeader header{};
    ReadPartsHeader(m_strPath, header);
    // One less than the field's size leaves room for the closing zero.
    static_cast<CEdit*>(GetDlgItem(IDC_PARTS_NAME))->LimitText(PartsFileHeader::NameSize - 1);
    SetDlgItemText(IDC_PARTS_NAME, GetPartsName(header));
    CString text;
    text.Format("%d x %d", header.Width, header.Height);
    SetDlgItemText(IDC_PARTS_SIZE, text);
    text.Format("%d", header.Version);
    SetDlgItemText(IDC_PARTS_VERSION, text);
    text.LoadString(m_bSystemDefined ? kSystemDefined : kUserDefined);
    SetDlgItemText(IDC_PARTS_KIND, text);
    SetDlgItemText(IDC_PARTS_FILE_NAME, ExtractFileName(m_strPath));
    return TRUE;
}

void CPartPropertyDialog::OnOK()
{
    CString strName;
    GetDlgItemText(IDC_PARTS_NAME, strName);
    DWORD nLength = 0;
    std::unique_ptr<BYTE[]> bytes = ReadFileToBuffer(m_strPath, &nLength);
    // The error is prepared before the tests, so a file that cannot be read or is shorter than a
    // header has something to report. SaveFileBytes gets the same object.
    CFileException error(CFileException::invalidFile, -1, m_strPath);
    if (bytes != nullptr && nLength >= sizeof(PartsFileHeader))
    {
        PartsFileHeader header;
        std::memcpy(&header, bytes.get(), sizeof header);
        SetPartsName(header, strName);
        std::memcpy(bytes.get(), &header, sizeof header);
        if (SaveFileBytes(m_strPath, bytes.get(), nLength, &error))
        {
            // The name comes back from the header and not from the edit, so the caller shows what
            // the file now holds.
            m_strName = GetPartsName(header);
            EndDialog(IDOK);
            return;
        }
    }
    ReportPartsFileError(error);
}
