// The file list beside the real folder tree in a stand-in folder window,
// over scratch folders and a volume table of the test's own, listed through
// the helper: what each kind of entry lists as (documents, shortcuts to
// documents, folders, drives and special folders, files that are no
// shortcut), the columns of each mode, sorting by every column both ways
// (by header clicks too) and by the arrangement commands, and the size and
// date texts.
#include "manager/list/FileListView.h"

#include "folders/dialogs/ShellIconCache.h"
#include "foundation/files/DocumentInfo.h"
#include "foundation/files/Paths.h"
#include "foundation/files/Shortcut.h"
#include "foundation/text/Numbering.h"
#include "framework/os/Profile.h"
#include "framework/win/Edit.h"
#include "framework/win/FrameWnd.h"
#include "manager/tree/FolderTreeView.h"
#include "manager/tree/FolderWindow.h"
#include "resources/Program/CommandIds.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestVolumeTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/statvfs.h>
#include <utime.h>

// This file's own names, apart from those of the files built with it.
namespace file_list_view_test
{

namespace fs = std::filesystem;

// The folder window as far as the tree and the list see it.
class CStandInFolderWindow : public CFrameWnd, public IFolderWindow
{
public:
    CShellIconCache& GetIconCache() override { return m_cache; }
    CString GetStartFolder() override { return m_strStart; }
    CString GetListFolder() override { return CString(); }
    BOOL DropOnFileList(COleDataObject*, DROPEFFECT, CPoint) override { return FALSE; }
    void ShowFolderProperties(LPCSTR, LPCSTR, int) override {}
    void ShowSummary(LPCSTR lpszLabel, LPCSTR lpszFolder, const FolderContentCounts&) override
    {
        m_summaries.push_back(U(lpszLabel) + "|" + U(lpszFolder != nullptr ? lpszFolder : ""));
    }
    void SuppressNextChange() override { ++m_nSuppressed; }

    CShellIconCache m_cache;
    CString m_strStart;
    std::vector<std::string> m_summaries;
    int m_nSuppressed = 0;
};

// Dates are shown in local time: the tests fix the zone.
class CUtcZone
{
public:
    CUtcZone()
    {
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~CUtcZone()
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_saved;
};

struct Row
{
    std::string name;
    int kind;
    int icon;
    std::string type;
    std::string size;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os)
{
    *os << "{" << r.name << ", " << r.kind << ", " << r.icon << ", " << r.type << ", " << r.size << "}";
}

class FileListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetProfileName("TivaneTest", "Tivanex");
        desktop = GetDesktopFolder().GetString();
        documents = GetMyDocumentsFolder().GetString();
        ASSERT_FALSE(desktop.empty());
        fs::create_directories(desktop);
        fs::create_directories(documents);
        table.Add("/", "ext4", "/dev/sda1");
    }
    void TearDown() override
    {
        if (m_pFrame != nullptr)
            m_pFrame->DestroyWindow();
        CloseProfile();
    }

    // The tree opens at the start folder; the list shows its selection.
    CFileListView* MakeList(const std::string& start, DWORD dwView = LVS_REPORT)
    {
        m_pFrame = new CStandInFolderWindow;
        m_pFrame->m_strStart = start.c_str();
        if (!m_pFrame->Create(nullptr, "folders", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 600)))
            return nullptr;
        m_pTree = new CFolderTreeView;
        if (!m_pTree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 250, 560), m_pFrame, 0xE900 + 1))
            return nullptr;
        m_pList = new CFileListView;
        if (!m_pList->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | dwView, CRect(250, 0, 880, 560), m_pFrame,
                             0xE900 + 2))
            return nullptr;
        m_pList->SetTreeAndRefill(m_pTree);
        QApplication::processEvents();
        return m_pList;
    }
    CListCtrl& List() { return m_pList->GetListCtrl(); }
    void Select(HTREEITEM hItem)
    {
        ASSERT_NE(hItem, nullptr);
        m_pTree->GetTreeCtrl().SelectItem(hItem);
        m_pList->SetTreeAndRefill(m_pTree);
    }
    HTREEITEM TopItem(CShellIconCache::Folder folder)
    {
        CTreeCtrl& tree = m_pTree->GetTreeCtrl();
        const CString& name = m_pFrame->m_cache.GetDisplayName(folder);
        for (HTREEITEM h = tree.GetChildItem(tree.GetRootItem()); h != nullptr; h = tree.GetNextSiblingItem(h))
        {
            if (tree.GetItemText(h) == name)
                return h;
        }
        return nullptr;
    }
    std::vector<Row> Rows()
    {
        std::vector<Row> rows;
        for (int i = 0; i < List().GetItemCount(); ++i)
        {
            LVITEM item{};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            List().GetItem(&item);
            rows.push_back(Row{U(List().GetItemText(i, 0)), m_pList->GetItemKind(i), item.iImage,
                               U(List().GetItemText(i, 2)), U(List().GetItemText(i, 1))});
        }
        return rows;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < List().GetItemCount(); ++i)
            names.push_back(U(List().GetItemText(i, 0)));
        return names;
    }
    std::vector<std::string> Columns()
    {
        std::vector<std::string> columns;
        for (int i = 0;; ++i)
        {
            char text[64] = {};
            LVCOLUMN column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.pszText = text;
            column.cchTextMax = sizeof text;
            if (!List().GetColumn(i, &column))
                break;
            columns.push_back(U(text) + " " + std::to_string((column.fmt & LVCFMT_RIGHT) ? -column.cx : column.cx));
        }
        return columns;
    }
    // A copy of a sample document with the summary fields given.
    void MakeDocument(const fs::path& path, const char* author, const char* comment)
    {
        fs::copy_file(fs::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx", path);
        DocumentFileInfo info;
        info.m_strAuthor = J(author);
        info.m_strComments = J(comment);
        ASSERT_TRUE(WriteDocumentProperties(path.c_str(), info));
    }
    void MakeShortcut(const fs::path& path, const std::string& target, const std::string& iconFile = std::string(),
                      int nIconIndex = 0)
    {
        ShortcutInfo info;
        info.m_strTargetPath = J(target.c_str());
        info.m_strIconFile = iconFile.c_str();
        info.m_nIconIndex = nIconIndex;
        ASSERT_TRUE(CreateShortcut(J(path.c_str()), info));
    }
    static void WriteText(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A document of the other family: its title, and the mark at 256.
    static void WriteDvp(const fs::path& path, const std::string& title)
    {
        std::string bytes(258, '\0');
        bytes.replace(0, title.size(), title);
        bytes.replace(256, 2, "CF");
        WriteText(path, bytes);
    }
    static void SetTime(const fs::path& path, std::time_t t)
    {
        utimbuf times{t, t};
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }

    CUtcZone zone;
    ProgramStrings strings;
    CScratchFolder scratch;
    CTestVolumeTable table{scratch.Root()};
    std::string desktop;
    std::string documents;
    CStandInFolderWindow* m_pFrame = nullptr;
    CFolderTreeView* m_pTree = nullptr;
    CFileListView* m_pList = nullptr;
};

// Every kind of entry a folder lists: sub-folders from the tree, documents
// by their information, shortcuts to documents (their own icon when they
// name one), to folders, to a drive's root and to the documents folder;
// files that are no shortcut, and other files, are left out.
TEST_F(FileListViewTest, ListsEachKindOfEntryWithItsKindIconTypeAndName)
{
    const fs::path folder = fs::path(documents) / "Plans";
    fs::create_directories(folder / "2027");
    const fs::path fixed = scratch.Root() / "disk";
    fs::create_directories(fixed);
    table.Add(fixed.string(), "ext4", "/dev/sdb1");
    MakeDocument(folder / "plan.tvx", "Sato", "first plan");
    WriteText(folder / "old.olv", "not a compound file");
    WriteText(folder / "notes.dvt", J("会議メモ\n本文\n").GetString());
    WriteText(folder / "readme.txt", "text");
    WriteDvp(folder / "chart.dvp", "Chart");
    MakeShortcut(folder / "chart link.lnk", (folder / "chart.dvp").string());
    MakeShortcut(folder / "plan link.lnk", (folder / "plan.tvx").string());
    MakeShortcut(folder / "memo link.lnk", (folder / "notes.dvt").string());
    const CString strIconFile = CShellIconCache::SystemIconFile();
    MakeShortcut(folder / "own icon.lnk", (folder / "plan.tvx").string(), strIconFile.GetString(), 3);
    MakeShortcut(folder / "year.lnk", (folder / "2027").string());
    MakeShortcut(folder / "disk.lnk", fixed.string());
    MakeShortcut(folder / "mine.lnk", documents);
    MakeShortcut(folder / "picture.lnk", "/usr/share/pixmaps/none.png");
    WriteText(folder / "fake.lnk", std::string("\x4C\0\0\0garbage", 11));
    WriteText(folder / "tiny.lnk", "L");
    fs::create_directories(folder / "box.tvx");

    ASSERT_NE(MakeList(folder.string()), nullptr);
    EXPECT_EQ(m_pList->GetListMode(), CFileListView::kModeFolder);
    EXPECT_EQ(U(m_pList->GetCurrentFolder()), folder.string());
    ASSERT_FALSE(m_pFrame->m_summaries.empty());
    EXPECT_EQ(m_pFrame->m_summaries.back(), folder.string() + "|" + folder.string());

    const int nOwnIcon = m_pFrame->m_cache.GetIcon(strIconFile, 3, TRUE);
    ASSERT_GE(nOwnIcon, 0);
    const std::string sizeOfPlan = U(FormatFileSize(fs::file_size(folder / "plan.tvx"), false));
    const std::string sizeOfChart = U(FormatFileSize(fs::file_size(folder / "chart.dvp"), false));
    const std::string sizeOfNotes = U(FormatFileSize(fs::file_size(folder / "notes.dvt"), false));
    const std::string folderType = "フォルダ";
    // Sorted by name: folders first (the tree's, then the shortcuts to
    // folders), then the documents and their shortcuts.
    const std::vector<Row> expected = {
        {"2027", kKindFolder, kKindFolder, folderType, ""},
        // A folder named like a document is a folder.
        {"box.tvx", kKindFolder, kKindFolder, folderType, ""},
        {"disk", kKindFixedDrive + 1, kKindFixedDrive + 1, "ローカル ディスク", ""},
        {"mine", kKindMyDocuments + 1, kKindMyDocuments + 1,
         U(m_pFrame->m_cache.GetDisplayName(CShellIconCache::MyDocuments)), ""},
        {"year", kKindFolder + 1, kKindFolder + 1, folderType, ""},
        // The other family's documents show their title first, without
        // the loader that reads their details too.
        {"Chart - chart", kKindDvpDocument, kKindDvpDocument, "Dorv", sizeOfChart},
        {"Chart - chart link", kKindDvpDocument, kKindDvpDocument + 1, "Dorv", sizeOfChart},
        {"old", kKindOlvDocument, kKindOlvDocument, "Olvo", "19B"},
        {"own icon", kKindTvxDocument, nOwnIcon + 1, "Tivane", sizeOfPlan},
        {"plan", kKindTvxDocument, kKindTvxDocument, "Tivane", sizeOfPlan},
        {"plan link", kKindTvxDocument, kKindTvxDocument + 1, "Tivane", sizeOfPlan},
        {"会議メモ - memo link", kKindDvtDocument, kKindDvtDocument + 1, "Dorvテキスト", sizeOfNotes},
        {"会議メモ - notes", kKindDvtDocument, kKindDvtDocument, "Dorvテキスト", sizeOfNotes},
    };
    EXPECT_EQ(Rows(), expected);

    // What opening acts on, and what the record keeps of the information.
    for (int i = 0; i < List().GetItemCount(); ++i)
    {
        const FileItemData* pData = m_pList->GetItemRecord(i);
        ASSERT_NE(pData, nullptr);
        const std::string name = U(pData->DisplayName);
        if (name == "plan link")
        {
            EXPECT_EQ(U(pData->ItemPath), (folder / "plan link.lnk").string());
            EXPECT_EQ(U(pData->TargetPath), (folder / "plan.tvx").string());
            EXPECT_EQ(pData->IsDocument, 1);
            EXPECT_EQ(U(pData->Comment), "first plan");
            EXPECT_EQ(U(pData->Author), "Sato");
        }
        else if (name == "disk")
        {
            EXPECT_EQ(U(pData->TargetPath), fixed.string());
            EXPECT_EQ(pData->IsDocument, 0);
        }
        EXPECT_EQ(pData->EntryNumber, -1);
    }
}

// The columns of each mode, and what the drives and the special folders
// list as.
TEST_F(FileListViewTest, EachModeHasItsColumns)
{
    const fs::path cd = scratch.Root() / "cd-not-mounted";
    const fs::path fixed = scratch.Root() / "disk";
    fs::create_directories(fixed);
    table.Add(fixed.string(), "ext4", "/dev/sdb1");
    table.Add(cd.string(), "iso9660", "/dev/sr0");
    table.Add("/media/stick", "vfat", "/dev/sdc1");
    ASSERT_NE(MakeList(documents), nullptr);

    struct Case
    {
        std::optional<CShellIconCache::Folder> node; // none: the computer
        int mode;
        std::vector<std::string> columns;
    };
    const Case cases[] = {
        {std::nullopt, CFileListView::kModeDrives, {"名前 256", "種類 192", "合計サイズ -96", "空き容量 -96"}},
        {CShellIconCache::Network, CFileListView::kModeSpecial, {"名前 256", "コメント 256"}},
        {CShellIconCache::MyDocuments,
         CFileListView::kModeFolder,
         {"名前 384", "サイズ -64", "種類 96", "更新日時 128"}},
    };
    for (const Case& c : cases)
    {
        Select(c.node ? TopItem(*c.node) : m_pTree->GetMyComputerItem());
        EXPECT_EQ(m_pList->GetListMode(), c.mode);
        EXPECT_EQ(Columns(), c.columns);
    }

    // The drives: sizes of the drives that are asked (not of a removable
    // medium), empty where the query fails.
    Select(m_pTree->GetMyComputerItem());
    EXPECT_TRUE(m_pList->GetCurrentFolder().IsEmpty());
    struct statvfs fs
    {
    };
    ASSERT_EQ(::statvfs(fixed.c_str(), &fs), 0);
    const std::string total =
        U(CFileListView::FormatDriveSize(CFileListView::BytesToMiB(static_cast<ULONGLONG>(fs.f_blocks) * fs.f_frsize)));
    std::vector<std::string> drives;
    for (int i = 0; i < List().GetItemCount(); ++i)
    {
        const std::string path = U(m_pList->GetItemPath(i));
        if (path == "/")
            continue;
        drives.push_back(path + " " + std::to_string(m_pList->GetItemKind(i)) + " " + U(List().GetItemText(i, 1)) +
                         " [" + U(List().GetItemText(i, 2)) + "]" +
                         (List().GetItemText(i, 3).IsEmpty() ? "" : " free"));
    }
    std::sort(drives.begin(), drives.end());
    EXPECT_EQ(drives,
              (std::vector<std::string>{"/media/stick/ 13 リムーバブル ディスク []", cd.string() + "/ 9 CD-ROM []",
                                        fixed.string() + "/ 7 ローカル ディスク [" + total + "] free"}));

    // The drives sort by their roots, and by type, then name; both ways.
    const auto paths = [this] {
        std::vector<std::string> result;
        for (int i = 0; i < List().GetItemCount(); ++i)
            result.push_back(U(m_pList->GetItemPath(i)));
        return result;
    };
    struct SortCase
    {
        int column;
        std::vector<std::string> ascending;
    };
    const SortCase sorts[] = {
        {0, {"/", "/media/stick/", cd.string() + "/", fixed.string() + "/"}},
        {1, {cd.string() + "/", "/media/stick/", "/", fixed.string() + "/"}},
    };
    for (const SortCase& c : sorts)
    {
        SCOPED_TRACE(c.column);
        // The drives are listed in the tree's order; a sort puts them in order.
        m_pList->SortBy(c.column);
        if (!m_pList->IsSortAscending())
            m_pList->SortBy(c.column);
        EXPECT_EQ(paths(), c.ascending);
        m_pList->SortBy(c.column);
        EXPECT_EQ(paths(), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend()));
    }
}

// Sorting a folder by each column, both ways, by the header as a person
// clicks it and by the folder window's arrangement commands.
TEST_F(FileListViewTest, SortsByEveryColumnBothWays)
{
    const fs::path folder = fs::path(documents) / "Sorted";
    fs::create_directories(folder / "beta");
    fs::create_directories(folder / "Alpha");
    MakeDocument(folder / "b-plan.tvx", "Yamada", "");
    // A long comment makes this copy the larger one.
    MakeDocument(folder / "C-plan.tvx", "ito", std::string(6000, 'c').c_str());
    WriteText(folder / "a-notes.dvt", "a-notes\n" + std::string(3000, 'x'));
    WriteText(folder / "z.olv", "z");
    const std::time_t base = 1766000000;
    SetTime(folder / "beta", base + 50);
    SetTime(folder / "Alpha", base + 10);
    SetTime(folder / "b-plan.tvx", base + 40);
    SetTime(folder / "C-plan.tvx", base + 20);
    SetTime(folder / "a-notes.dvt", base + 30);
    SetTime(folder / "z.olv", base + 40);
    ASSERT_NE(MakeList(folder.string()), nullptr);

    const std::string notes = "a-notes - a-notes";
    struct Case
    {
        int column;
        std::vector<std::string> ascending;
    };
    const Case cases[] = {
        // Folders before documents, each by name whatever the case.
        {0, {"Alpha", "beta", notes, "b-plan", "C-plan", "z"}},
        // Size: folders (none) first, in their order.
        {1, {"Alpha", "beta", "z", notes, "b-plan", "C-plan"}},
        // Type, then name.
        {2, {notes, "z", "b-plan", "C-plan", "Alpha", "beta"}},
        // Time; equal times by name.
        {3, {"Alpha", "C-plan", notes, "b-plan", "z", "beta"}},
        // The arrangement by author: folders first, documents by author.
        {CFileListView::kSortByAuthor, {"Alpha", "beta", notes, "z", "C-plan", "b-plan"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.column);
        m_pList->SortBy(c.column);
        EXPECT_EQ(m_pList->GetSortColumn(), c.column);
        if (c.column == 0)
        {
            // The list starts sorted by name; the first call turns it.
            EXPECT_FALSE(m_pList->IsSortAscending());
            m_pList->SortBy(c.column);
        }
        EXPECT_TRUE(m_pList->IsSortAscending());
        if (c.column != 1)
        {
            EXPECT_EQ(Names(), c.ascending);
        }
        else
        {
            // Equal sizes keep their order, so only the documents' order is
            // fixed here.
            const std::vector<std::string> names = Names();
            EXPECT_EQ(std::vector<std::string>(names.begin() + 2, names.end()),
                      std::vector<std::string>(c.ascending.begin() + 2, c.ascending.end()));
        }
        m_pList->SortBy(c.column);
        EXPECT_FALSE(m_pList->IsSortAscending());
        std::vector<std::string> descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        if (c.column != 1)
        {
            EXPECT_EQ(Names(), descending);
        }
        else
        {
            const std::vector<std::string> names = Names();
            EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
                      std::vector<std::string>(descending.begin(), descending.begin() + 4));
        }
    }

    // The arrangement commands pick those columns; the date is the date
    // column's.
    EXPECT_EQ(m_pList->ArrangeColumn(ID_VIEW_BYNAME), 0);
    EXPECT_EQ(m_pList->ArrangeColumn(ID_FOLDER_SORT_BY_SIZE), 1);
    EXPECT_EQ(m_pList->ArrangeColumn(ID_FOLDER_SORT_BY_TYPE), 2);
    EXPECT_EQ(m_pList->ArrangeColumn(ID_FOLDER_SORT_BY_DATE), 3);
    EXPECT_EQ(m_pList->ArrangeColumn(ID_FOLDER_SORT_BY_AUTHOR), CFileListView::kSortByAuthor);

    // Clicking the size header twice sorts by size, larger first.
    QHeaderView* pHeader = List().GetWidget()->findChild<QHeaderView*>();
    ASSERT_NE(pHeader, nullptr);
    const QPoint ptSize(pHeader->sectionViewportPosition(1) + pHeader->sectionSize(1) / 2, pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, ptSize);
    EXPECT_EQ(m_pList->GetSortColumn(), 1);
    EXPECT_TRUE(m_pList->IsSortAscending());
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, ptSize);
    EXPECT_FALSE(m_pList->IsSortAscending());
    const std::vector<std::string> bySize = Names();
    EXPECT_EQ(std::vector<std::string>(bySize.begin(), bySize.begin() + 4),
              (std::vector<std::string>{"C-plan", "b-plan", notes, "z"}));
}

TEST_F(FileListViewTest, DriveSizesAndDatesAreWrittenAsTheListShowsThem)
{
    struct SizeCase
    {
        ULONGLONG mib;
        const char* text;
    };
    const SizeCase sizes[] = {{0, "0MB"},       {1023, "1023MB"},       {1024, "1.00GB"},      {1034, "1.00GB"},
                              {1536, "1.50GB"}, {1048575, "1023.99GB"}, {5242880, "5120.00GB"}};
    for (const SizeCase& c : sizes)
        EXPECT_EQ(CFileListView::FormatDriveSize(c.mib), c.text) << c.mib;

    struct MibCase
    {
        ULONGLONG bytes;
        ULONGLONG mib;
    };
    const MibCase mibs[] = {{0, 0},
                            {524287, 0},
                            {524288, 1},
                            {1048576 + 524287, 1},
                            {1536ULL * 1048576, 1536},
                            {(1ULL << 50) + 524288, (1ULL << 30) + 1}};
    for (const MibCase& c : mibs)
        EXPECT_EQ(CFileListView::BytesToMiB(c.bytes), c.mib) << c.bytes;

    struct TimeCase
    {
        std::time_t time;
        const char* text;
    };
    const TimeCase times[] = {{0, ""},
                              {1766063100, "25/12/18 午後 01:05"},
                              {1766016000, "25/12/18 午前 12:00"},
                              {1767225599, "25/12/31 午後 11:59"}};
    for (const TimeCase& c : times)
        EXPECT_EQ(U(CFileListView::FormatItemTime(c.time)), c.text) << c.time;

    // The date column of a listed document.
    const fs::path folder = fs::path(documents) / "Dated";
    fs::create_directories(folder);
    WriteText(folder / "dated.dvt", "dated\n");
    SetTime(folder / "dated.dvt", 1766063100);
    ASSERT_NE(MakeList(folder.string()), nullptr);
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(U(List().GetItemText(0, 3)), "25/12/18 午後 01:05");
}

// Items added one at a time, as new folders, documents and shortcuts are:
// the edit flag starts renaming and tells the folder window that the next
// change is its own.
TEST_F(FileListViewTest, AddedItemsStartRenamingWhenAsked)
{
    const fs::path folder = fs::path(documents) / "New";
    fs::create_directories(folder / "Sub");
    ASSERT_NE(MakeList(folder.string()), nullptr);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Sub"}));

    EXPECT_EQ(m_pList->AddDocumentItem(J((folder / "readme.txt").c_str()), J((folder / "readme.txt").c_str()), TRUE),
              -1);
    fs::create_directories(folder / "Made");
    const int nFolder = m_pList->AddFolderItem(J((folder / "Made").c_str()), nullptr, TRUE);
    ASSERT_EQ(nFolder, 1);
    EXPECT_EQ(m_pFrame->m_nSuppressed, 1);
    EXPECT_NE(List().GetEditControl(), nullptr);
    EXPECT_EQ(Rows()[1], (Row{"Made", kKindFolder, kKindFolder, "フォルダ", ""}));

    WriteText(folder / "new.dvt", J("新規\n").GetString());
    const int nDocument =
        m_pList->AddDocumentItem(J((folder / "new.dvt").c_str()), J((folder / "new.dvt").c_str()), TRUE);
    ASSERT_EQ(nDocument, 2);
    EXPECT_EQ(m_pFrame->m_nSuppressed, 2);
    EXPECT_EQ(Rows()[2], (Row{"新規 - new", kKindDvtDocument, kKindDvtDocument, "Dorvテキスト",
                              std::to_string(fs::file_size(folder / "new.dvt")) + "B"}));

    // The subfolders of a path, as the tab view asks for them.
    fs::create_directories(scratch.Root() / "elsewhere" / "one");
    fs::create_directories(scratch.Root() / "elsewhere" / "two");
    WriteText(scratch.Root() / "elsewhere" / "file.tvx", "");
    EXPECT_EQ(m_pList->AddSubfolders(J((scratch.Root() / "elsewhere").c_str())), 2);
    EXPECT_EQ(List().GetItemCount(), 5);
}

// The four views side by side over a folder of every kind, saved for a
// person to look at (manager-list-views.png in the build folder): in each
// view every item has its own place, with its icon inside the list.
TEST_F(FileListViewTest, EveryItemHasItsPlaceInEachOfTheFourViews)
{
    const fs::path folder = fs::path(documents) / "Every kind";
    fs::create_directories(folder / "Folder");
    const fs::path fixed = scratch.Root() / "disk";
    fs::create_directories(fixed);
    table.Add(fixed.string(), "ext4", "/dev/sdb1");
    MakeDocument(folder / "plan.tvx", "Sato", "");
    WriteText(folder / "idea.olv", "olv");
    WriteDvp(folder / "chart.dvp", "Chart");
    WriteText(folder / "notes.dvt", J("会議メモ\n").GetString());
    MakeShortcut(folder / "plan link.lnk", (folder / "plan.tvx").string());
    MakeShortcut(folder / "idea link.lnk", (folder / "idea.olv").string());
    MakeShortcut(folder / "chart link.lnk", (folder / "chart.dvp").string());
    MakeShortcut(folder / "notes link.lnk", (folder / "notes.dvt").string());
    MakeShortcut(folder / "folder link.lnk", (folder / "Folder").string());
    MakeShortcut(folder / "disk.lnk", fixed.string());
    MakeShortcut(folder / "documents.lnk", documents);
    ASSERT_NE(MakeList(folder.string(), LVS_ICON), nullptr);
    ASSERT_EQ(List().GetItemCount(), 12);

    // Three more lists, so that one picture shows the four views.
    const DWORD views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    std::vector<CFileListView*> lists{m_pList};
    m_pList->MoveWindow(250, 0, 420, 280);
    for (int i = 1; i < 4; ++i)
    {
        auto* pList = new CFileListView;
        ASSERT_TRUE(pList->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | views[i],
                                  CRect(250 + 420 * (i % 2), 280 * (i / 2), 250 + 420 * (i % 2 + 1), 280 * (i / 2 + 1)),
                                  m_pFrame, 0xE900 + 2 + i));
        pList->SetTreeAndRefill(m_pTree);
        lists.push_back(pList);
    }
    m_pFrame->MoveWindow(0, 0, 1100, 600);
    QApplication::processEvents();
    QTest::qWait(50);

    for (int v = 0; v < 4; ++v)
    {
        SCOPED_TRACE(v);
        CListCtrl& list = lists[v]->GetListCtrl();
        EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, views[v]);
        ASSERT_EQ(list.GetItemCount(), 12);
        CRect client;
        list.GetClientRect(&client);
        std::vector<CRect> places;
        for (int i = 0; i < list.GetItemCount(); ++i)
        {
            CRect icon;
            CRect bounds;
            ASSERT_TRUE(list.GetItemRect(i, &icon, LVIR_ICON));
            ASSERT_TRUE(list.GetItemRect(i, &bounds, LVIR_BOUNDS));
            EXPECT_FALSE(icon.IsRectEmpty()) << i;
            if (i < 4) // the first items lie inside the visible area
            {
                EXPECT_TRUE(client.PtInRect(icon.CenterPoint())) << i;
            }
            for (const CRect& other : places)
            {
                CRect overlap;
                EXPECT_FALSE(overlap.IntersectRect(&other, &bounds)) << i;
            }
            places.push_back(bounds);
        }
    }
    const QImage shot = m_pFrame->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_BINARY_DIR "/manager-list-views.png")));
}

} // namespace file_list_view_test
