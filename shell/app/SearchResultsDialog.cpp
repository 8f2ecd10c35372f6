/*
 * Lists saved searches and loads a chosen one back into the search sheet. OnInitDialog scans the
 * search folder and AddEntry makes a row from the first line of each result file, attaching a heap
 * copy of the file's path as the item's data. OnOK and OnDelete find the file through that
 * pointer, and OnDeleteItem frees it when the row goes. Paths are held in code page 932 and
 * converted to UTF-8 where the system is asked about a file.
 */
#include "shell/app/SearchResultsDialog.h"

#include "foundation/text/JapaneseText.h"
#include "foundation/window/WindowUtil.h"
#include "framework/core/CodePage.h"
#include "framework/core/DateTime.h"
#include "framework/core/FileBytes.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/WinApp.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ShellDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

constexpr size_t kMaxLineBytes = 4096;
constexpr ULONGLONG kMaxFileBytes = 64 * 1024 * 1024;

bool EndsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The first line of a file, without its line end, at most kMaxLineBytes.
CString FirstLine(const CString& strPath)
{
    std::ifstream in(Cp932ToUtf8(strPath.GetString()), std::ios::binary);
    std::string line;
    char c;
    // The length is tested before the next byte is read, so a file without line ends costs at most
    // kMaxLineBytes here, however large it is.
    while (line.size() < kMaxLineBytes && in.get(c) && c != '\n')
        line += c;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return CString(line);
}

// The tab-separated field n of a line, empty when the line has fewer.
CString Field(const CString& strLine, int n)
{
    int nStart = 0;
    for (int i = 0; i < n; ++i)
    {
        nStart = strLine.Find('\t', nStart);
        if (nStart < 0)
            return CString();
        ++nStart;
    }
    const int nEnd = strLine.Find('\t', nStart);
    return nEnd < 0 ? strLine.Mid(nStart) : strLine.Mid(nStart, nEnd - nStart);
}

bool IsPlainFile(const CString& strPath)
{
    struct stat st = {};
    // stat follows symbolic links, so a link to a regular file passes; a folder or a path that
    // cannot be examined does not.
    return stat(Cp932ToUtf8(strPath.GetString()).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

CSearchResultsDialog::CSearchResultsDialog(CSearchSheet* pSheet, CWnd* pParent)
    : CDialog(IDD_SEARCH_RESULTS, pParent), m_pSheet(pSheet)
{
}

BEGIN_COMMAND_MAP(CSearchResultsDialog, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_SEARCH_RESULTS_LIST, &CSearchResultsDialog::OnItemChanged),
    ON_NOTIFY(LVN_DELETEITEM, IDC_SEARCH_RESULTS_LIST, &CSearchResultsDialog::OnDeleteItem),
    ON_BN_CLICKED(IDC_SEARCH_RESULTS_DELETE, &CSearchResultsDialog::OnDelete),
    END_COMMAND_MAP()

        CListCtrl& CSearchResultsDialog::List()
{
    return *static_cast<CListCtrl*>(GetDlgItem(IDC_SEARCH_RESULTS_LIST));
}

BOOL CSearchResultsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetListColumnsFromString(&List(), 40278);
    const CString strFolder = m_pSheet != nullptr ? m_pSheet->GetSearchFolder() : CString();
    if (!strFolder.IsEmpty())
    {
        if (DIR* dir = opendir(Cp932ToUtf8(strFolder.GetString()).c_str()))
        {
            int nListed = 0;
            while (const dirent* entry = readdir(dir))
            {
                const std::string name = entry->d_name;
                if (!EndsWith(name, ".result"))
                    continue;
                const CString strPath = strFolder + "/" + NameFromUtf8(name);
                // A folder may carry the ending too, so the name alone is not enough. Entries
                // refused here do not count towards kMaxEntries.
                if (!IsPlainFile(strPath))
                    continue;
                AddEntry(strPath);
                if (++nListed >= kMaxEntries)
                    break;
            }
            closedir(dir);
        }
    }
    UpdateButtons();
    return TRUE;
}

void CSearchResultsDialog::AddEntry(const CString& strPath)
{
    CListCtrl& list = List();
    const CString strLine = FirstLine(strPath);
    const int nItem = list.InsertItem(list.GetItemCount(), Field(strLine, 0));
    // Leaving before the path is allocated matters: without an item there would be nothing to own
    // and later free it.
    if (nItem < 0)
        return;
    const CString strTime = Field(strLine, 1);
    char* end = nullptr;
    const unsigned long long t = std::strtoull(strTime.GetString(), &end, 16);
    // The whole field must be one hexadecimal number of at most 32 bits. "5F000000" is taken as
    // 1593835520 seconds, while "5F00zz" stops at the first "z", so *end is not the terminator and
    // the column stays empty.
    if (!strTime.IsEmpty() && end != nullptr && *end == '\0' && t <= 0xFFFFFFFFULL)
    {
        CString strDate = CTime(static_cast<std::time_t>(t)).Format(LoadProgramString(40254));
        list.SetItemText(nItem, 1, LocalizeDateTimeText(strDate));
    }
    list.SetItemText(nItem, 2, Field(strLine, 2));
    // The item owns its path until LVN_DELETEITEM.
    list.SetItemData(nItem, reinterpret_cast<DWORD_PTR>(new CString(strPath)));
}

int CSearchResultsDialog::Selected()
{
    return List().GetNextItem(-1, LVNI_SELECTED);
}

void CSearchResultsDialog::UpdateButtons()
{
    const BOOL bSelected = Selected() >= 0;
    GetDlgItem(IDOK)->EnableWindow(bSelected);
    GetDlgItem(IDC_SEARCH_RESULTS_DELETE)->EnableWindow(bSelected);
}

void CSearchResultsDialog::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    UpdateButtons();
    *pResult = 0;
}

void CSearchResultsDialog::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pInfo = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // Item data is a bare number to the list, so the path has to be freed here. Clearing it
    // afterwards leaves no stale pointer behind in the item.
    delete reinterpret_cast<CString*>(List().GetItemData(pInfo->iItem));
    List().SetItemData(pInfo->iItem, 0);
    *pResult = 0;
}

void CSearchResultsDialog::OnOK()
{
    m_pSheet->ClearResults();
    const int nItem = Selected();
    if (nItem < 0)
        return;
    const auto* pPath = reinterpret_cast<const CString*>(List().GetItemData(nItem));
    std::vector<BYTE> bytes;
    if (pPath != nullptr && ReadFileBytes(*pPath, bytes, kMaxFileBytes))
    {
        const std::string text(bytes.begin(), bytes.end());
        // Finding the first line end skips the description line; a file without one yields no
        // paths.
        size_t nStart = text.find('\n');
        // nStart stands on the line end before the path to read. In "head\nA\r\nB" it is 4, so the
        // line runs from 5 to 7 and loses its "\r"; nStart then becomes 7, and "B" is read up to
        // the end of the text, which ends the loop. nPaths counts lines read, including those left
        // out. A line with a NUL byte is dropped because AddResult takes a C string, which would
        // end at that byte and name another path.
        for (int nPaths = 0; nStart != std::string::npos && nPaths < kMaxPaths; ++nPaths)
        {
            ++nStart;
            const size_t nEnd = text.find('\n', nStart);
            std::string line = text.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Files deleted since the search are left out.
            if (!line.empty() && line.find('\0') == std::string::npos && IsPlainFile(CString(line)))
                m_pSheet->AddResult(line.c_str());
            nStart = nEnd;
        }
    }
    // The number shown is asked of the sheet after the loading, so it can be lower than the hit
    // count saved in the first line.
    CString strStatus;
    strStatus.Format(LoadProgramString(40273), m_pSheet->GetResultCount());
    m_pSheet->SetStatusText(strStatus);
    m_pSheet->ShowResultList();
    CDialog::OnOK();
}

void CSearchResultsDialog::OnDelete()
{
    const int nItem = Selected();
    if (nItem < 0)
        return;
    if (AfxMessageBox(LoadProgramString(40279), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // The file goes before the row: DeleteItem leads to OnDeleteItem, which frees the string pPath
    // points to.
    if (const auto* pPath = reinterpret_cast<const CString*>(List().GetItemData(nItem)))
        DeleteFile(*pPath);
    List().DeleteItem(nItem);
    // The selected row has just been removed, so neither button has anything to act on until
    // another is selected.
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    GetDlgItem(IDC_SEARCH_RESULTS_DELETE)->EnableWindow(FALSE);
}
