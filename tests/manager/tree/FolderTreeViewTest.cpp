// The folder tree in a stand-in folder window, over scratch folders (the
// desktop, the documents) and a volume table of the test's own: kinds and
// icons, case on volumes that do not keep it, a medium that went, the
// context menus per kind, renaming, dragging documents in, drives coming
// and going, the commands' greying, deleting to the trash, and the folder
// kept in the profile.
#include "manager/tree/FolderTreeView.h"

#include "folders/dialogs/ShellIconCache.h"
#include "foundation/files/FileFindEx.h"
#include "foundation/files/Paths.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/Profile.h"
#include "framework/win/CmdUI.h"
#include "framework/win/FrameWnd.h"
#include "manager/tree/FolderWindow.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestVolumeTable.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace folder_tree_view_test
{

namespace fs = std::filesystem;

// The folder window as far as the tree sees it.
class CStandInFolderWindow : public CFrameWnd, public IFolderWindow
{
public:
    CShellIconCache& GetIconCache() override { return m_cache; }
    CString GetStartFolder() override { return m_strStart; }
    CString GetListFolder() override { return m_strListFolder; }
    BOOL DropOnFileList(COleDataObject*, DROPEFFECT, CPoint) override
    {
        ++m_nListDrops;
        return TRUE;
    }
    void ShowFolderProperties(LPCSTR lpszName, LPCSTR, int nImage) override
    {
        m_properties.push_back(std::string(lpszName) + " " + std::to_string(nImage));
    }

    CShellIconCache m_cache;
    CString m_strStart;
    CString m_strListFolder;
    int m_nListDrops = 0;
    std::vector<std::string> m_properties;
};

class FolderTreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources(); // the context menus
        SetProfileName("TivaneTest", "Tivanex");
        desktop = GetDesktopFolder().GetString();
        documents = GetMyDocumentsFolder().GetString();
        ASSERT_FALSE(desktop.empty());
        fs::create_directories(desktop);
        fs::create_directories(documents);
        fs::create_directories(fs::path(documents) / "Plans" / "2027");
        table.Add("/", "ext4", "/dev/sda1");
    }
    void TearDown() override
    {
        if (m_pFrame != nullptr)
            m_pFrame->DestroyWindow();
        CloseProfile();
    }

    CFolderTreeView* MakeTree(const std::string& start = std::string())
    {
        m_pFrame = new CStandInFolderWindow;
        m_pFrame->m_strStart = start.c_str();
        if (!m_pFrame->Create(nullptr, "folders", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 600)))
            return nullptr;
        m_pTree = new CFolderTreeView;
        CRect client;
        m_pFrame->GetClientRect(&client);
        if (!m_pTree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, m_pFrame, 0xE900 + 1))
            return nullptr;
        QApplication::processEvents();
        return m_pTree;
    }
    CTreeCtrl& Tree() { return m_pTree->GetTreeCtrl(); }
    HTREEITEM Child(HTREEITEM hParent, const std::string& text)
    {
        for (HTREEITEM h = Tree().GetChildItem(hParent); h != nullptr; h = Tree().GetNextSiblingItem(h))
        {
            if (U(Tree().GetItemText(h)) == text)
                return h;
        }
        return nullptr;
    }
    HTREEITEM Drive(const std::string& point)
    {
        for (HTREEITEM h = Tree().GetChildItem(m_pTree->GetMyComputerItem()); h != nullptr;
             h = Tree().GetNextSiblingItem(h))
        {
            if (m_pTree->GetItemPath(h) == CString((point == "/" ? point : point + "/").c_str()))
                return h;
        }
        return nullptr;
    }
    std::vector<std::string> Texts(HTREEITEM hParent)
    {
        std::vector<std::string> texts;
        for (HTREEITEM h = Tree().GetChildItem(hParent); h != nullptr; h = Tree().GetNextSiblingItem(h))
            texts.push_back(U(Tree().GetItemText(h)) + " " + std::to_string(m_pTree->GetItemKind(h)));
        return texts;
    }
    std::string Point(const std::string& name)
    {
        fs::create_directories(scratch.Root() / name);
        return (scratch.Root() / name).string();
    }
    // The command ids of the context menu the item shows (empty: none).
    std::vector<UINT> MenuOf(HTREEITEM hItem)
    {
        std::vector<UINT> ids;
        CRect rc;
        Tree().GetItemRect(hItem, &rc, TRUE);
        QTest::mouseMove(Tree().GetWidget(), QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
        CPoint pt = rc.CenterPoint();
        Tree().ClientToScreen(&pt);
        WhenPopupShown([&ids](QMenu* pMenu) {
            for (QAction* a : pMenu->actions())
            {
                if (a->data().isValid())
                    ids.push_back(a->data().toUInt());
                else if (a->menu() != nullptr)
                    ids.push_back(0); // a submenu
            }
            pMenu->close();
        });
        m_pTree->OnContextMenu(m_pTree, pt);
        QApplication::processEvents();
        return ids;
    }

    ProgramStrings strings;
    CScratchFolder scratch;
    CTestVolumeTable table{scratch.Root()};
    std::string desktop;
    std::string documents;
    CStandInFolderWindow* m_pFrame = nullptr;
    CFolderTreeView* m_pTree = nullptr;
};

// The top of the tree, every kind of drive, the trash empty and full, and
// the names on a volume that does not keep case.
TEST_F(FolderTreeViewTest, ShowsEveryKindAndTheTrash)
{
    const std::string uid = std::to_string(::getuid());
    fs::create_directories(fs::path(desktop) / (".Trash-" + uid) / "files");
    fs::create_directories(fs::path(desktop) / "Ideas");
    const std::string fat = Point("fat");
    fs::create_directories(fs::path(fat) / "ABC");
    fs::create_directories(fs::path(fat) / "日本DOCS");
    const std::string cd = Point("cd");
    fs::create_directories(fs::path(cd) / "Disc folder");
    table.Add(fat, "vfat", "/dev/sdx1");
    table.Add(cd, "iso9660", "/dev/sr0");
    table.Add("/media/floppy", "vfat", "/dev/fd0");
    table.Add("/media/stick", "vfat", "/dev/sdb1");
    table.Add(Point("ram"), "tmpfs", "tmpfs");
    table.Add(Point("net"), "cifs", "//server/share");
    ASSERT_NE(MakeTree(documents), nullptr);

    HTREEITEM hRoot = Tree().GetRootItem();
    EXPECT_EQ(m_pTree->GetItemKind(hRoot), kKindDesktop);
    std::vector<int> topKinds;
    for (HTREEITEM h = Tree().GetChildItem(hRoot); h != nullptr; h = Tree().GetNextSiblingItem(h))
        topKinds.push_back(m_pTree->GetItemKind(h));
    // The computer and the network keep their places; the rest by path.
    EXPECT_EQ(topKinds,
              (std::vector<int>{kKindMyComputer, kKindRecycleEmpty, kKindNetwork, kKindFolder, kKindMyDocuments}));
    // The start folder is selected.
    EXPECT_EQ(Tree().GetSelectedItem(), m_pTree->GetMyDocumentsItem());
    EXPECT_EQ(Texts(m_pTree->GetMyDocumentsItem()), (std::vector<std::string>{"Plans 17"}));

    std::vector<int> driveKinds;
    for (HTREEITEM h = Tree().GetChildItem(m_pTree->GetMyComputerItem()); h != nullptr;
         h = Tree().GetNextSiblingItem(h))
        driveKinds.push_back(m_pTree->GetItemKind(h));
    EXPECT_EQ(driveKinds, (std::vector<int>{7, 7, 9, 5, 13, 11, 15}));
    // The disc came with its folders; the others wait behind a placeholder.
    EXPECT_EQ(Texts(Drive(cd)), (std::vector<std::string>{"Disc folder 17"}));
    EXPECT_TRUE(m_pTree->IsPlaceholder(Tree().GetChildItem(Drive(fat))));

    Tree().Expand(Drive(fat), TVE_EXPAND);
    EXPECT_EQ(Texts(Drive(fat)), (std::vector<std::string>{"Abc 17", "日本docs 17"}));

    // A file in the trash fills it: a refresh shows it full.
    Touch(fs::path(desktop) / (".Trash-" + uid) / "files" / "old.tvx");
    fs::remove_all(fs::path(desktop) / (".Trash-" + uid));
    fs::create_directories(fs::path(desktop) / (".Trash-" + uid) / "files" / "x");
    m_pTree->BuildTree(CString(desktop.c_str()));
    EXPECT_EQ(Tree().GetSelectedItem(), Tree().GetRootItem());
    HTREEITEM hTrash = Child(Tree().GetRootItem(), ".Trash-" + uid);
    ASSERT_NE(hTrash, nullptr);
    EXPECT_EQ(m_pTree->GetItemKind(hTrash), kKindRecycleFull);
    EXPECT_EQ(Texts(Drive(cd)), (std::vector<std::string>{"Disc folder 17"}));

    const QImage shot = m_pFrame->GetWidget()->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(TIVANE_BINARY_DIR "/folder-tree.png")));
}

// A medium that went away: Retry asks again, Cancel leaves the drive
// closed with its placeholder; once it reads, it opens.
TEST_F(FolderTreeViewTest, VanishedMediumAsksRetryOrCancel)
{
    const std::string gone = (scratch.Root() / "gone").string();
    table.Add(gone, "ext4", "/dev/sdc1");
    ASSERT_NE(MakeTree(), nullptr);
    HTREEITEM hDrive = Drive(gone);
    ASSERT_NE(hDrive, nullptr);
    {
        CMessageCapture messages;
        messages.answer = IDCANCEL;
        EXPECT_FALSE(Tree().Expand(hDrive, TVE_EXPAND) && (Tree().GetItemState(hDrive, TVIS_EXPANDED) != 0));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(Cp932ToUtf8(messages[0]), gone + "/ にアクセスできません。\n\nデバイスの状態を確認してください。");
        EXPECT_TRUE(m_pTree->IsPlaceholder(Tree().GetChildItem(hDrive)));
        // Selecting it is refused the same way.
        EXPECT_FALSE(Tree().SelectItem(hDrive) && Tree().GetSelectedItem() == hDrive);
        EXPECT_EQ(messages.size(), 2u);
    }
    fs::create_directories(fs::path(gone) / "Back");
    CMessageCapture messages;
    Tree().Expand(hDrive, TVE_EXPAND);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Texts(hDrive), (std::vector<std::string>{"Back 17"}));
}

// The menu follows the kind; only a plain folder is renamed.
TEST_F(FolderTreeViewTest, MenusAndRenamingByKind)
{
    fs::create_directories(fs::path(desktop) / "Ideas");
    ASSERT_NE(MakeTree(), nullptr);
    HTREEITEM hIdeas = Child(Tree().GetRootItem(), "Ideas");
    ASSERT_NE(hIdeas, nullptr);
    struct Case
    {
        const char* name;
        HTREEITEM hItem;
        std::vector<UINT> ids;
        bool bRename;
    };
    const Case cases[] = {
        {"desktop", Tree().GetRootItem(), {}, false},
        {"computer", m_pTree->GetMyComputerItem(), {33027, 33029}, false},
        {"drive", Drive("/"), {33027, 33310, 33029}, false},
        {"documents", m_pTree->GetMyDocumentsItem(), {33027, 33310, 33029}, false},
        {"folder", hIdeas, {33027, 33310, 0, 33030, 33305, 33029}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.hItem, nullptr);
        std::vector<UINT> ids = MenuOf(c.hItem);
        ids.erase(std::remove(ids.begin(), ids.end(), 0u), ids.end()); // separators
        std::vector<UINT> expected = c.ids;
        expected.erase(std::remove(expected.begin(), expected.end(), 0u), expected.end());
        EXPECT_EQ(ids, expected);
        EXPECT_EQ(Tree().EditLabel(c.hItem) != nullptr, c.bRename);
        Tree().EndEditLabelNow(TRUE);
    }
}

// Documents dragged in: a text file shows no effect, a tvx with Ctrl and
// Shift a link; dropped on the file list's own folder it goes to the list.
TEST_F(FolderTreeViewTest, DraggingDocumentsIn)
{
    fs::create_directories(fs::path(desktop) / "Ideas");
    Touch(scratch.Root() / "note.txt");
    Touch(scratch.Root() / "plan.tvx");
    ASSERT_NE(MakeTree(), nullptr);
    HTREEITEM hIdeas = Child(Tree().GetRootItem(), "Ideas");
    ASSERT_NE(hIdeas, nullptr);
    CRect rc;
    Tree().GetItemRect(hIdeas, &rc, TRUE);
    const QPoint at(rc.CenterPoint().x, rc.CenterPoint().y);
    QWidget* pWidget = m_pTree->GetWidget();
    auto drag = [&](const fs::path& file, Qt::KeyboardModifiers modifiers) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(pWidget, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(pWidget, &move);
        const bool bAccepted = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
        const Qt::DropAction action = move.dropAction();
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                        modifiers);
        QCoreApplication::sendEvent(pWidget, &drop);
        return bAccepted ? action : Qt::IgnoreAction;
    };
    EXPECT_EQ(drag(scratch.Root() / "note.txt", Qt::ControlModifier | Qt::ShiftModifier), Qt::IgnoreAction);
    EXPECT_TRUE(fs::is_empty(fs::path(desktop) / "Ideas"));
    EXPECT_EQ(drag(scratch.Root() / "plan.tvx", Qt::ControlModifier | Qt::ShiftModifier), Qt::LinkAction);
    EXPECT_FALSE(fs::is_empty(fs::path(desktop) / "Ideas"));
    EXPECT_TRUE(fs::exists(scratch.Root() / "plan.tvx"));
    m_pFrame->m_strListFolder = CString((fs::path(desktop) / "Ideas").c_str());
    EXPECT_EQ(drag(scratch.Root() / "plan.tvx", Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(m_pFrame->m_nListDrops, 1);
}

// A volume mounted and one gone: a refresh of the computer follows, the new
// drive in the order of the mount points.
TEST_F(FolderTreeViewTest, RefreshFollowsTheVolumes)
{
    const std::string b = Point("b-vol");
    const std::string c = Point("c-vol");
    table.Add(c, "ext4", "/dev/sdc1");
    ASSERT_NE(MakeTree(), nullptr);
    ASSERT_NE(Drive(c), nullptr);
    table.Add(b, "ext4", "/dev/sdb1");
    table.Remove(c);
    m_pTree->RefreshItem(m_pTree->GetMyComputerItem(), FALSE);
    EXPECT_EQ(Drive(c), nullptr);
    ASSERT_NE(Drive(b), nullptr);
    EXPECT_EQ(Tree().GetPrevSiblingItem(Drive(b)), Drive("/"));
    // A folder made and one removed on disk: a deep refresh of the folder.
    Tree().Expand(m_pTree->GetMyDocumentsItem(), TVE_EXPAND);
    fs::create_directories(fs::path(documents) / "Notes");
    fs::remove_all(fs::path(documents) / "Plans");
    m_pTree->RefreshItem(m_pTree->GetMyDocumentsItem(), TRUE);
    EXPECT_EQ(Texts(m_pTree->GetMyDocumentsItem()), (std::vector<std::string>{"Notes 17"}));
    // A folder just made below the selected item is appended at once.
    Tree().SelectItem(m_pTree->GetMyDocumentsItem());
    fs::create_directories(fs::path(documents) / "Fresh");
    HTREEITEM hFresh = m_pTree->InsertNewFolder(CString((fs::path(documents) / "Fresh").c_str()));
    ASSERT_NE(hFresh, nullptr);
    EXPECT_EQ(Texts(m_pTree->GetMyDocumentsItem()), (std::vector<std::string>{"Notes 17", "Fresh 17"}));
    EXPECT_EQ(m_pTree->GetItemPath(hFresh), CString((fs::path(documents) / "Fresh").c_str()));
    EXPECT_EQ(Tree().GetChildItem(hFresh), nullptr);
}

// Properties are greyed on the desktop; delete only on a plain folder, to
// the trash after the question, and for good with Shift.
TEST_F(FolderTreeViewTest, CommandsGreyingAndDelete)
{
    fs::create_directories(fs::path(documents) / "Old" / "inner");
    fs::create_directories(fs::path(documents) / "Gone");
    ASSERT_NE(MakeTree(documents), nullptr);
    auto enabled = [this](UINT nID) {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pTree, TRUE);
        return ui.m_bEnabled != FALSE;
    };
    Tree().SelectItem(Tree().GetRootItem());
    EXPECT_FALSE(enabled(33029));
    EXPECT_FALSE(enabled(33030));
    EXPECT_FALSE(enabled(33301)); // no removable medium mounted
    // A floppy mounted: the selected folder is sent there whole.
    const std::string floppy = Point("floppy");
    table.Add(floppy, "vfat", "/dev/fd0");
    Tree().SelectItem(m_pTree->FindItem(CString((fs::path(documents) / "Old").c_str()), TRUE));
    EXPECT_TRUE(enabled(33301));
    m_pTree->OnSendToFloppy();
    EXPECT_TRUE(fs::is_directory(fs::path(floppy) / "Old" / "inner"));
    table.Remove(floppy);
    Tree().SelectItem(m_pTree->GetMyDocumentsItem());
    EXPECT_TRUE(enabled(33029));
    EXPECT_FALSE(enabled(33030));
    m_pTree->OnDelete();
    EXPECT_TRUE(fs::exists(documents));

    HTREEITEM hOld = m_pTree->FindItem(CString((fs::path(documents) / "Old").c_str()), TRUE);
    ASSERT_NE(hOld, nullptr);
    Tree().SelectItem(hOld);
    EXPECT_TRUE(enabled(33030));
    {
        CMessageCapture messages;
        messages.answer = IDNO;
        m_pTree->OnDelete();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_TRUE(fs::exists(fs::path(documents) / "Old"));
        messages.answer = IDYES;
        m_pTree->OnDelete();
    }
    EXPECT_FALSE(fs::exists(fs::path(documents) / "Old"));
    std::string listed;
    ASSERT_TRUE(RunCommand("trash-list", listed)) << listed;
    EXPECT_NE(listed.find((fs::path(documents) / "Old").string()), std::string::npos) << listed;

    HTREEITEM hGone = m_pTree->FindItem(CString((fs::path(documents) / "Gone").c_str()), TRUE);
    ASSERT_NE(hGone, nullptr);
    Tree().SelectItem(hGone);
    QTest::keyPress(Tree().GetWidget(), Qt::Key_Shift);
    {
        CMessageCapture messages;
        messages.answer = IDYES;
        m_pTree->OnDelete();
    }
    QTest::keyRelease(Tree().GetWidget(), Qt::Key_Shift);
    EXPECT_FALSE(fs::exists(fs::path(documents) / "Gone"));
    ASSERT_TRUE(RunCommand("trash-list", listed)) << listed;
    EXPECT_EQ(listed.find((fs::path(documents) / "Gone").string()), std::string::npos) << listed;
}

// The folder selected last is kept in the profile, as an INI reader sees it.
TEST_F(FolderTreeViewTest, SelectedFolderKeptInTheProfile)
{
    ASSERT_NE(MakeTree(), nullptr);
    const std::string plans = (fs::path(documents) / "Plans").string();
    HTREEITEM hPlans = m_pTree->FindItem(CString(plans.c_str()), TRUE);
    ASSERT_NE(hPlans, nullptr);
    Tree().SelectItem(hPlans);
    m_pFrame->DestroyWindow();
    m_pFrame = nullptr;
    CloseProfile();
    const std::string ini = GetProfileFilePath().GetString();
    std::string value;
    ASSERT_TRUE(RunCommand("python3 -c " +
                               Quoted("import configparser,sys\nc=configparser.RawConfigParser()\nc.optionxform=str\n"
                                      "c.read(sys.argv[1])\nprint(c['Folder']['Default'])") +
                               " " + Quoted(ini),
                           value))
        << value;
    EXPECT_EQ(value, plans + "\n");
}

} // namespace folder_tree_view_test
