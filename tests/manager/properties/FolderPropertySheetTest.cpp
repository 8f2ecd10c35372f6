// The file and folder property sheet over scratch files and folders, listed
// through the helper process: the attribute boxes of several items and what
// OK writes with each state, a folder's contents, the summary of a document
// and a folder, an item at the root level, the creation time, the boxes this
// system has no attribute for, an item that goes while the sheet is open,
// and the tree's properties command opening the sheet for a folder.
#include "manager/properties/FolderPropertySheet.h"

#include "folders/dialogs/ShellIconCache.h"
#include "foundation/files/FileFindEx.h"
#include "foundation/files/FolderFinder.h"
#include "foundation/files/Paths.h"
#include "foundation/files/Shortcut.h"
#include "framework/win/Button.h"
#include "framework/win/FrameWnd.h"
#include "manager/tree/FolderTreeView.h"
#include "manager/tree/FolderWindow.h"
#include "resources/Program/FolderPropertyDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestVolumeTable.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

// This file's own names, apart from those of the files built with it.
namespace folder_property_sheet_test
{

namespace fs = std::filesystem;

bool Writable(const fs::path& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0;
}

void MakeReadOnly(const fs::path& path)
{
    chmod(path.c_str(), 0444);
}

void WriteFile(const fs::path& path, size_t nBytes)
{
    std::ofstream(path, std::ios::binary) << std::string(nBytes, 'x');
}

class FolderPropertySheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        // The helper listens in a runtime folder of the test's own.
        const fs::path runtime = m_scratch.Root() / "runtime";
        fs::create_directory(runtime);
        chmod(runtime.c_str(), 0700);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_savedRuntime = old != nullptr ? old : "";
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        SetFolderFinder(&m_finder);
        m_root = m_scratch.Root() / "items";
        fs::create_directory(m_root);
    }
    void TearDown() override
    {
        SetFolderFinder(nullptr);
        CFileFindEx::CloseHelper();
        if (m_savedRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_savedRuntime.c_str(), 1);
        // Read-only items would outlive the scratch folder's removal.
        for (const auto& entry : fs::recursive_directory_iterator(m_scratch.Root()))
            chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    }

    CString Path(const char* name) const { return CString((m_root / name).c_str()); }
    CString Path(const std::string& name) const { return Path(name.c_str()); }
    static std::string Text(CWnd& page, int nID)
    {
        CString text;
        page.GetDlgItem(nID)->GetWindowText(text);
        return U(text);
    }
    static CButton& Box(CWnd& page, int nID) { return *static_cast<CButton*>(page.GetDlgItem(nID)); }

    // Opens the sheet; the action works it (the page shown) and closes it.
    static INT_PTR Run(CFolderPropertySheet& sheet, const std::function<void(CFolderProperty&)>& action)
    {
        return RunModal(sheet, [&] {
            PumpPending();
            action(sheet.GetGeneralPage());
        });
    }

    CScratchFolder m_scratch;
    CHelperFolderFinder m_finder;
    std::string m_savedRuntime;
    fs::path m_root;
};

// Two files, one read-only: the box is indeterminate; what OK writes
// follows the clicks on the three-state box (indeterminate, unchecked,
// checked in turn), and the untouched box keeps each file as it was.
TEST_F(FolderPropertySheetTest, SeveralItemsShowAMixedReadOnlyMarkAndOkWritesTheBoxState)
{
    const struct
    {
        int nClicks;
        bool bFirstWritable, bSecondWritable;
    } cases[] = {{0, false, true}, {1, true, true}, {2, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nClicks);
        WriteFile(m_root / "a.tvx", 10);
        WriteFile(m_root / "b.txt", 10);
        MakeReadOnly(m_root / "a.tvx");
        chmod((m_root / "b.txt").c_str(), 0644);
        CStringArray paths;
        paths.Add(Path("a.tvx"));
        paths.Add(Path("b.txt"));
        CFolderPropertySheet sheet(paths);
        const INT_PTR result = Run(sheet, [&](CFolderProperty& page) {
            EXPECT_EQ(Box(page, IDC_FOLDER_PROPERTY_READONLY).GetCheck(), CFolderProperty::Indeterminate);
            for (int i = 0; i < c.nClicks; ++i)
                ClickItem(page, IDC_FOLDER_PROPERTY_READONLY);
            ClickItem(sheet, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Writable(m_root / "a.tvx"), c.bFirstWritable);
        EXPECT_EQ(Writable(m_root / "b.txt"), c.bSecondWritable);
    }
}

// One folder: two documents, a shortcut to a dvp document elsewhere and a
// subfolder; the size is what the count returns, the shortcut counting with
// its target.
TEST_F(FolderPropertySheetTest, AFolderShowsItsContentsByType)
{
    const fs::path folder = m_root / "folder";
    fs::create_directories(folder / "sub");
    WriteFile(folder / "one.tvx", 1000);
    WriteFile(folder / "two.TVX", 1000);
    WriteFile(m_root / "far.dvp", 48);
    ShortcutInfo link;
    link.m_strTargetPath = Path("far.dvp");
    ASSERT_TRUE(CreateShortcut(CString((folder / "far.lnk").c_str()), link));

    CStringArray paths;
    paths.Add(Path("folder"));
    CFolderPropertySheet sheet(paths);
    Run(sheet, [&](CFolderProperty& page) {
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_NAME), "folder");
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_TYPE), "フォルダ");
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_LOCATION), m_root.string());
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_CONTENTS),
                  "フォルダ数: 1\r\nTivane: 2、Olvo: 0、Dorv: 1、テキスト: 0");
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_SIZE), "2.0KB(2,048B)");
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_SHORTNAME), "");
        QDir().mkpath(QStringLiteral(TIVANE_BINARY_DIR "/folder-property-shots"));
        SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/folder-property-shots/folder-property-542.png"));
        ClickItem(sheet, IDCANCEL);
    });
}

// The summary of several items: the counts, the types in their order, the
// location of the first item, the sizes added; the summary template has no
// contents, short name or creation rows.
TEST_F(FolderPropertySheetTest, SeveralItemsShowTheirCountsAndTypes)
{
    WriteFile(m_root / "a.tvx", 100);
    WriteFile(m_root / "b.dvt", 20);
    fs::create_directory(m_root / "c");
    const struct
    {
        std::vector<const char*> names;
        const char* count;
        const char* type;
    } cases[] = {
        {{"a.tvx", "c"}, "ファイル数: 1, フォルダ数: 1", "Tivane, フォルダ"},
        {{"b.dvt", "a.tvx"}, "ファイル数: 2", "Tivane, Dorvテキスト"},
        {{"c", "c"}, "フォルダ数: 2", "フォルダ"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        CStringArray paths;
        for (const char* name : c.names)
            paths.Add(Path(name));
        CFolderPropertySheet sheet(paths);
        Run(sheet, [&](CFolderProperty& page) {
            EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_NAME), c.count);
            EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_TYPE), c.type);
            EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_LOCATION), m_root.string());
            EXPECT_EQ(page.GetDlgItem(IDC_FOLDER_PROPERTY_CONTENTS), nullptr);
            EXPECT_EQ(page.GetDlgItem(IDC_FOLDER_PROPERTY_CREATED), nullptr);
            if (&c == &cases[0])
            {
                QDir().mkpath(QStringLiteral(TIVANE_BINARY_DIR "/folder-property-shots"));
                SaveDialogScreenshot(
                    sheet, QStringLiteral(TIVANE_BINARY_DIR "/folder-property-shots/folder-property-543.png"));
            }
            ClickItem(sheet, IDCANCEL);
        });
    }
}

// An item at the root level shows the root as its location; one that
// cannot be read counts as a file of no size, with no creation time.
TEST_F(FolderPropertySheetTest, AnItemAtTheRootLevelIsLocatedAtTheRoot)
{
    CStringArray paths;
    paths.Add("/tivane-no-such-item.tvx");
    CFolderPropertySheet sheet(paths);
    Run(sheet, [&](CFolderProperty& page) {
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_NAME), "tivane-no-such-item.tvx");
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_LOCATION), "/");
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_TYPE), "Tivane");
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_SIZE), "0B");
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_CREATED), "");
        ClickItem(sheet, IDCANCEL);
    });
}

// The name the caller gives stands for the file name; the creation time is
// the birth time where the file system keeps one, and empty where not; the
// hidden box shows a name with a leading point; only read-only can change.
TEST_F(FolderPropertySheetTest, OneItemShowsItsNameCreationTimeAndWhichBoxesCanChange)
{
    WriteFile(m_root / ".hidden.dvp", 5);
    struct statx stx
    {
    };
    ASSERT_EQ(statx(AT_FDCWD, (m_root / ".hidden.dvp").c_str(), 0, STATX_BTIME, &stx), 0);
    const bool bBirth = (stx.stx_mask & STATX_BTIME) != 0;

    CFolderPropertySheet sheet(J("見本"), Path(".hidden.dvp"), nullptr);
    Run(sheet, [&](CFolderProperty& page) {
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_NAME), "見本");
        EXPECT_EQ(Text(page, IDC_FOLDER_PROPERTY_TYPE), "Dorv");
        const std::string created = Text(page, IDC_FOLDER_PROPERTY_CREATED);
        if (bBirth)
            EXPECT_TRUE(
                std::regex_match(created, std::regex("\\d{4}年 \\d\\d月 \\d\\d日 "
                                                     "(日|月|火|水|木|金|土)曜日 午(前|後) \\d\\d:\\d\\d:\\d\\d")))
                << created;
        else
            EXPECT_EQ(created, "");
        EXPECT_EQ(Box(page, IDC_FOLDER_PROPERTY_HIDDEN).GetCheck(), CFolderProperty::Checked);
        const struct
        {
            int nID;
            bool bEnabled;
        } boxes[] = {{IDC_FOLDER_PROPERTY_READONLY, true},
                     {IDC_FOLDER_PROPERTY_HIDDEN, false},
                     {IDC_FOLDER_PROPERTY_ARCHIVE, false},
                     {IDC_FOLDER_PROPERTY_SYSTEM, false},
                     {IDC_FOLDER_PROPERTY_COMPRESSED, false}};
        for (const auto& box : boxes)
            EXPECT_EQ(page.GetDlgItem(box.nID)->IsWindowEnabled() != FALSE, box.bEnabled) << box.nID;
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_TRUE(fs::exists(m_root / ".hidden.dvp"));
}

// The keys: Alt+R ticks read-only, Enter is OK. An item that went while the
// sheet was open is named in one message, and the others are still written.
TEST_F(FolderPropertySheetTest, ItemsThatCannotBeChangedAreNamedAndTheOthersChanged)
{
    for (const char* name : {"a.tvx", "gone.tvx", "c.tvx"})
        WriteFile(m_root / name, 1);
    CMessageCapture messages;
    CStringArray paths;
    for (const char* name : {"a.tvx", "gone.tvx", "c.tvx"})
        paths.Add(Path(name));
    CFolderPropertySheet sheet(paths);
    const INT_PTR result = Run(sheet, [&](CFolderProperty& page) {
        fs::remove(m_root / "gone.tvx");
        SendKey(ItemWidget(page, IDC_FOLDER_PROPERTY_READONLY), Qt::Key_R, Qt::AltModifier, QStringLiteral("r"));
        EXPECT_EQ(Box(page, IDC_FOLDER_PROPERTY_READONLY).GetCheck(), CFolderProperty::Checked);
        SendKey(ItemWidget(page, IDC_FOLDER_PROPERTY_READONLY), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(Writable(m_root / "a.tvx"));
    EXPECT_FALSE(Writable(m_root / "c.tvx"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(U(CString(messages[0].c_str())),
              "次のファイルの属性を変更できませんでした。\n" + (m_root / "gone.tvx").string());
}

// The folder window as the tree reaches it: its properties seam runs the
// sheet with the icon of the item's kind, as the folder window will.
class CSheetFolderWindow : public CFrameWnd, public IFolderWindow
{
public:
    CShellIconCache& GetIconCache() override { return m_cache; }
    CString GetStartFolder() override { return m_strStart; }
    CString GetListFolder() override { return CString(); }
    BOOL DropOnFileList(COleDataObject*, DROPEFFECT, CPoint) override { return FALSE; }
    void ShowFolderProperties(LPCSTR lpszName, LPCSTR lpszPath, int nImage) override
    {
        const HICON hIcon = m_cache.ExtractIcon(nImage);
        CFolderPropertySheet sheet(lpszName, lpszPath, hIcon, this);
        if (m_onSheet)
            RunModal(sheet, [&] {
                PumpPending();
                m_onSheet(sheet.GetGeneralPage());
            });
        DestroyIcon(hIcon);
    }

    CShellIconCache m_cache;
    CString m_strStart;
    std::function<void(CFolderProperty&)> m_onSheet;
};

TEST_F(FolderPropertySheetTest, TheTreesPropertiesCommandOpensTheSheetOnTheFolder)
{
    CTestVolumeTable table{m_scratch.Root()};
    table.Add("/", "ext4", "/dev/sda1");
    const fs::path documents(GetMyDocumentsFolder().GetString());
    fs::create_directories(documents / "Plans" / "2027");
    fs::create_directories(GetDesktopFolder().GetString());
    WriteFile(documents / "Plans" / "week.tvx", 10);

    auto* pFrame = new CSheetFolderWindow;
    pFrame->m_strStart = documents.c_str();
    ASSERT_TRUE(pFrame->Create(nullptr, "folders", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 600)));
    auto* pTree = new CFolderTreeView;
    CRect client;
    pFrame->GetClientRect(&client);
    ASSERT_TRUE(pTree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, pFrame, 0xE900 + 1));
    PumpPending();
    HTREEITEM hPlans = pTree->FindItem(CString((documents / "Plans").c_str()), TRUE);
    ASSERT_NE(hPlans, nullptr);
    pTree->GetTreeCtrl().SelectItem(hPlans);

    std::vector<std::string> shown;
    pFrame->m_onSheet = [&](CFolderProperty& page) {
        for (int nID : {IDC_FOLDER_PROPERTY_NAME, IDC_FOLDER_PROPERTY_TYPE, IDC_FOLDER_PROPERTY_CONTENTS})
            shown.push_back(Text(page, nID));
        ClickItem(*page.GetParent(), IDCANCEL);
    };
    constexpr UINT ID_TREE_PROPERTIES = 33029;
    pTree->SendMessage(WM_COMMAND, ID_TREE_PROPERTIES);
    EXPECT_EQ(shown, (std::vector<std::string>{"Plans", "フォルダ",
                                               "フォルダ数: 1\r\nTivane: 1、Olvo: 0、Dorv: 0、テキスト: 0"}));
    pFrame->DestroyWindow();
}

} // namespace folder_property_sheet_test
