// Refilling the folder window's file list (CFileListView::Refill, beside the
// real folder tree, offscreen) on a folder of 100,000 files holding 1,000
// documents and 100 shortcuts to them, listed through the helper process.
// Goal: 1 s. Printed with the split of its parts, each timed alone as the
// refill runs it: the five requests to the helper, the documents'
// information (and the shortcuts' reading), and the list's insertion of the
// items with their texts and one sort. Best of five runs, after one warm-up.
#include "folders/dialogs/ShellIconCache.h"
#include "foundation/files/DocumentInfo.h"
#include "foundation/files/FileFindEx.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "foundation/files/Shortcut.h"
#include "framework/core/CodePage.h"
#include "framework/win/FrameWnd.h"
#include "manager/list/FileListView.h"
#include "manager/tree/FolderTreeView.h"
#include "manager/tree/FolderWindow.h"
#include "resources/Program/ProgramResources.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
constexpr int kFiles = 100000;
constexpr int kDocuments = 1000;
constexpr int kShortcuts = 100;
constexpr int kRuns = 5;
constexpr double kGoalSeconds = 1.0;

// The parent of the tree and the list, answering what they ask of a folder window with an icon
// cache and a start folder of its own. Drops are refused and a request for properties does
// nothing, so nothing outside the two views adds to the timings.
class CBenchFolderWindow : public CFrameWnd, public IFolderWindow
{
public:
    CShellIconCache& GetIconCache() override { return m_cache; }
    CString GetStartFolder() override { return m_strStart; }
    CString GetListFolder() override { return CString(); }
    BOOL DropOnFileList(COleDataObject*, DROPEFFECT, CPoint) override { return FALSE; }
    void ShowFolderProperties(LPCSTR, LPCSTR, int) override {}

    CShellIconCache m_cache;
    CString m_strStart;
};

double Seconds(const std::chrono::steady_clock::duration& d)
{
    return std::chrono::duration<double>(d).count();
}

template <class F> double Best(F&& f)
{
    // The untimed call leaves its results behind like any other run. The path listing relies on
    // this: after Best returns, paths holds what the last run collected, and the next two
    // measurements read it.
    f();
    // In seconds, so far above any real run that the first timed one replaces it.
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
    }
    return best;
}

// Makes an empty file that only its owner can read and write. There is no O_TRUNC, so a file
// already there would keep its content.
void Touch(const fs::path& path)
{
    close(open(path.c_str(), O_CREAT | O_WRONLY, 0600));
}

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment, so the bench can also
    // be watched on a real screen. It must come before QApplication, which reads the variable when
    // it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters in
    // place.
    char scratch[] = "/tmp/tivane-filelist-bench-XXXXXX";
    if (mkdtemp(scratch) == nullptr)
        return 1;
    const fs::path root = scratch;
    for (const char* sub : {"runtime", "home", "data", "config", "cache"})
        fs::create_directory(root / sub);
    // A runtime directory must be closed to other users; Qt complains about one with wider
    // permissions.
    chmod((root / "runtime").c_str(), 0700);
    // Here the last argument 1 replaces the user's own values. All five are set before
    // QApplication and before the first folder lookup, so code that reads them finds the scratch
    // folders and not the real home.
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    QApplication app(argc, argv);
    RegisterProgramStringTables();

    const fs::path documents = GetMyDocumentsFolder().GetString();
    const fs::path folder = documents / "Large";
    fs::create_directories(GetDesktopFolder().GetString());
    fs::create_directories(folder);
    const fs::path sample = fs::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx";
    // copy_file throws if the sample is missing or the target exists; in the fresh scratch folder
    // each target is new.
    for (int i = 0; i < kDocuments; ++i)
        fs::copy_file(sample, folder / ("theme-" + std::to_string(i) + ".tvx"));
    for (int i = 0; i < kShortcuts; ++i)
    {
        ShortcutInfo info;
        // Every seventh document gets a shortcut: link-99 points at theme-693. With 1,000
        // documents the step of 7 stays in range up to link-142 (theme-994), so raising kShortcuts
        // above 143 would need a smaller step.
        info.m_strTargetPath = (folder / ("theme-" + std::to_string(i * 7) + ".tvx")).c_str();
        CreateShortcut((folder / ("link-" + std::to_string(i) + ".lnk")).c_str(), info);
    }
    // The count starts at 1,100, so 98,900 empty files bring the folder to kFiles in all. Their
    // .txt names match none of the patterns requested below; they are there only to be passed
    // over.
    for (int i = kDocuments + kShortcuts; i < kFiles; ++i)
        Touch(folder / ("other-" + std::to_string(i) + ".txt"));

    auto* pFrame = new CBenchFolderWindow;
    pFrame->m_strStart = folder.c_str();
    pFrame->Create(nullptr, "folders", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 600));
    auto* pTree = new CFolderTreeView;
    pTree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 250, 560), pFrame, 0xE901);
    auto* pList = new CFileListView;
    pList->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(250, 0, 880, 560), pFrame, 0xE902);
    // Handles the events left over from creating the windows, so that they don't fall into the
    // first measurement.
    QApplication::processEvents();

    const CString strFolder = folder.c_str();
    std::vector<CString> paths;
    const double requests = Best([&] {
        // Best calls this six times; without the clearing, paths would end up with six copies of
        // each file.
        paths.clear();
        for (const char* pattern : {"*.tvx", "*.olv", "*.dvp", "*.dvt", "*.lnk"})
        {
            CFileFindEx finder;
            // FindFile only says whether there is a first match; FindNextFile steps onto a match
            // and returns whether another follows. The path is therefore taken even when bMore has
            // just become FALSE, or the last file of each pattern would be lost.
            for (BOOL bMore = finder.FindFile(JoinPath(strFolder, pattern)); bMore;)
            {
                bMore = finder.FindNextFile();
                paths.push_back(finder.GetFilePath());
            }
        }
    });
    const double information = Best([&] {
        for (const CString& path : paths)
        {
            DocumentFileInfo info;
            ShortcutInfo link;
            // A shortcut costs two reads, its own and that of the document it points to. One that
            // can't be read falls through to the else branch and is asked about as a plain file.
            if (IsShortcutFile(path) && ReadShortcut(path, link))
                GetDocumentFileInfo(link.m_strTargetPath, info, true);
            else
                GetDocumentFileInfo(path, info, true);
        }
    });
    // The items as the refill inserts them: a record each, the name, three
    // column texts, then one sort.
    CListCtrl& list = pList->GetListCtrl();
    const double insertion = Best([&] {
        list.SetRedraw(FALSE);
        list.DeleteAllItems();
        for (const CString& path : paths)
        {
            auto* pData = new FileItemData;
            // Title and path are real, but the document flag, the icon and the column texts are
            // constants, so no file is read here and only the list's own work is timed.
            pData->DisplayName = ExtractFileTitle(path);
            pData->ItemPath = path;
            pData->IsDocument = 1;
            // Inserting at the current count appends the row. The texts go to the index that
            // InsertItem returns, and sorting waits until all rows are in, since it moves them.
            const int nItem =
                list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, list.GetItemCount(), pData->DisplayName, 0, 0,
                                kKindTvxDocument, reinterpret_cast<LPARAM>(pData));
            list.SetItemText(nItem, 1, "12KB");
            list.SetItemText(nItem, 2, "Tivane");
            list.SetItemText(nItem, 3, "26/12/18 PM 01:05");
        }
        pList->SortBy(pList->GetSortColumn());
        // Drawing is switched on again before the events are handled, so a repaint they bring is
        // part of the time.
        list.SetRedraw(TRUE);
        QApplication::processEvents();
    });
    // The whole refill, and the only figure held against the goal. It runs last, so the item count
    // printed below is the one it left in the list, not that of the insertion loop above.
    const double refill = Best([&] {
        pList->SetTreeAndRefill(pTree);
        QApplication::processEvents();
    });

    std::printf("%d files, %d documents, %d shortcuts: %d items listed\n", kFiles, kDocuments, kShortcuts,
                pList->GetListCtrl().GetItemCount());
    std::printf("refill:                  %8.1f ms (goal %.0f ms)%s\n", refill * 1000, kGoalSeconds * 1000,
                refill <= kGoalSeconds ? "" : "  OVER THE GOAL");
    std::printf("  five requests:         %8.1f ms\n", requests * 1000);
    std::printf("  document information:  %8.1f ms\n", information * 1000);
    std::printf("  list insertion:        %8.1f ms\n", insertion * 1000);

    // The order matters: the window goes first, then the helper process, and only then the folder
    // they worked on. The error_code overload of remove_all doesn't throw, so a failed cleanup
    // leaves the exit code alone.
    pFrame->DestroyWindow();
    CFileFindEx::CloseHelper();
    std::error_code ec;
    fs::remove_all(root, ec);
    // 0 means the goal was met, exactly 1 s included, and 2 that it was missed; 1 is returned
    // above when no scratch folder could be made.
    return refill <= kGoalSeconds ? 0 : 2;
}
