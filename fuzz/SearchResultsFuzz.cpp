// Saved searches: any bytes as a "%08X.result" file of the search folder,
// listed by the saved-search dialog, chosen and opened. The list holds that
// one file; what reaches the search sheet is only paths of plain files that
// exist, never more than the dialog reads, and the status tells their count.
#include "shell/app/SearchResultsDialog.h"

#include "framework/core/MessageBoxCore.h"
#include "framework/win/ListCtrl.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ShellDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include "FuzzFiles.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace
{

class CRecordingSheet : public CSearchSheet
{
public:
    CString GetSearchFolder() override { return CString((FuzzFolder() + "/Search").c_str()); }
    void ClearResults() override { results.clear(); }
    void AddResult(const char* pszPath) override { results.emplace_back(pszPath); }
    int GetResultCount() override { return static_cast<int>(results.size()); }
    void SetStatusText(const char* pszText) override { status = pszText; }
    void ShowResultList() override { bShown = true; }

    std::vector<std::string> results;
    std::string status;
    bool bShown = false;
};

bool IsPlainFile(const std::string& path)
{
    struct stat st = {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(*argc, *argv); // the dialog's widgets; lives as long as the run
    RegisterProgramDialogs();
    RegisterProgramStringTables();
    if (mkdir((FuzzFolder() + "/Search").c_str(), 0700) != 0)
        std::abort();
    // Nothing here deletes; a box would only wait for an answer.
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDNO; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    WriteFuzzFile(FuzzFolder() + "/Search/0000A001.result",
                  std::string_view(reinterpret_cast<const char*>(data), size));
    CRecordingSheet sheet;
    CSearchResultsDialog dlg(&sheet);
    if (!dlg.Create(IDD_SEARCH_RESULTS))
        std::abort();
    auto& list = *static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_SEARCH_RESULTS_LIST));
    if (list.GetItemCount() != 1)
        std::abort();
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    dlg.OnOK();
    if (!sheet.bShown || sheet.status.empty() ||
        sheet.results.size() > static_cast<size_t>(CSearchResultsDialog::kMaxPaths))
        std::abort();
    for (const std::string& path : sheet.results)
        if (path.empty() || !IsPlainFile(path))
            std::abort();
    dlg.DestroyWindow();
    return 0;
}
