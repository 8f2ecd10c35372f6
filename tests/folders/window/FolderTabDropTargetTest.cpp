// Files dragged onto the folder window's tabs, driven through the window
// layer's drop target with the drag events Qt's loop would send, over a real
// tab control and scratch folders. The source after each drop acts as a file
// manager that moves by copying and deleting: it deletes the files whenever
// the drop reports a move.
#include "folders/window/FolderTabDropTarget.h"

#include "foundation/files/Shortcut.h"
#include "framework/win/TabCtrl.h"
#include "framework/win/Wnd.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace folder_tab_drop_target_test
{

namespace fs = std::filesystem;

namespace
{

// Everything a source can offer. With this default the source never limits the target's choice;
// the test that narrows it to a copy passes its own set.
constexpr Qt::DropActions kAllActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// A file that is missing or can't be opened gives an empty string, so comparing the result with a
// non-empty text also proves that the file exists.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary, destroyed at the end of the statement, so the text is on disk before
// the caller goes on. An existing file is emptied first.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The folder window as the target sees it: a real tab control, a shortcut
// file per tab (none for the tree's tab) and a tree folder; it keeps the
// dropped file list when the drag carries files.
class CTabsOwner : public IFolderTabs
{
public:
    // A list that was fetched on entering but never taken, as after a refused drag, is still held
    // here and has to be freed.
    ~CTabsOwner() override
    {
        if (m_hDrop != nullptr)
            DragFinish(m_hDrop);
    }

    CWnd* GetTabControl() override { return &tabs; }
    // The point is in the tab control's client coordinates. A point off the tabs gives -1, which
    // callers must not use as an index.
    int HitTestTab(CPoint point) override
    {
        TCHITTESTINFO info{point, 0};
        return tabs.HitTest(&info);
    }
    int GetCurrentTab() override { return tabs.GetCurSel(); }
    // An index out of range, -1 included, gives an empty string, the same answer as for the tree's
    // tab.
    CString GetTabShortcut(int nTab) override
    {
        return nTab >= 0 && nTab < static_cast<int>(shortcuts.size()) ? shortcuts[nTab] : CString();
    }
    CString GetTreeFolder() override { return treeFolder; }
    // Fetches the file list anew on each call and frees the one held before, so a drag that ends
    // without a drop leaks nothing. Data without files leaves the member null and answers FALSE.
    // The count lets tests check how often the data is examined.
    BOOL IsAcceptableData(COleDataObject* pDataObject) override
    {
        ++nExamined;
        if (m_hDrop != nullptr)
            DragFinish(m_hDrop);
        m_hDrop = pDataObject->GetGlobalData(CF_HDROP);
        return m_hDrop != nullptr ? TRUE : FALSE;
    }
    // Ownership passes to the caller. The member is cleared so that neither the destructor nor the
    // next drag frees the list a second time; a second call gives null.
    HDROP TakeDroppedFiles() override
    {
        const HDROP hDrop = m_hDrop;
        m_hDrop = nullptr;
        return hDrop;
    }

    CTabCtrl tabs;
    std::vector<CString> shortcuts;
    CString treeFolder;
    int nExamined = 0;

private:
    HDROP m_hDrop = nullptr;
};

// What the right-button menu showed, and the item a person chose in it.
struct MenuSeen
{
    // Id and UTF-8 label of each item in menu order, separators left out.
    std::vector<std::pair<UINT, std::string>> items;
    // Id of the item drawn in bold, or 0 when none is.
    UINT nDefault = 0;
    QPoint at;
    // Stays false when no popup menu came up before the wait ran out, so a test can tell an absent
    // menu from one closed without a choice.
    bool bShown = false;
};

// Picks nID (0: closes the menu) once the popup is shown.
void ChooseInMenu(UINT nID, MenuSeen& seen, const QString& screenshot = QString())
{
    // Must be called before the drop: the drop returns after the menu is closed, so the choice has
    // to come from a timer that fires while the menu is open. The timer has no parent and deletes
    // itself; seen is held by reference and must outlive it.
    auto* pTimer = new QTimer;
    pTimer->setInterval(5);
    // Shared because the lambda isn't mutable: an int captured by value couldn't be counted up
    // from one tick to the next.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, nID, &seen, screenshot, ticks]() {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Being visible isn't enough: the menu's native window must exist and hold the focus
        // before the menu is read and answered.
        const bool bShown = pMenu != nullptr && pMenu->isVisible() && pMenu->windowHandle() != nullptr &&
                            QGuiApplication::focusWindow() == pMenu->windowHandle();
        // Ticks are counted while the menu isn't ready. At 5 ms each, the 400th, after about two
        // seconds, falls through: a menu that never got the focus is still used, and with no menu
        // at all the function gives up below.
        if (!bShown && ++*ticks < 400)
            return;
        // Stopped first so that no further tick comes while the menu is being handled. The
        // deletion is deferred because this code runs inside the timer's own signal.
        pTimer->stop();
        pTimer->deleteLater();
        if (pMenu == nullptr)
            return;
        seen.bShown = true;
        seen.at = pMenu->pos();
        QAction* pChoice = nullptr;
        for (QAction* a : pMenu->actions())
        {
            if (a->isSeparator())
                continue;
            const UINT id = a->data().toUInt();
            seen.items.emplace_back(id, U(J(a->text().toUtf8().constData())));
            if (a->font().bold())
                seen.nDefault = id;
            if (id == nID)
                pChoice = a;
        }
        if (!screenshot.isEmpty())
            pMenu->grab().save(screenshot);
        // The choice is triggered before the menu closes, since closing it first would count as
        // choosing nothing. An id that matches no item, such as 0, leaves pChoice null and the
        // menu simply closes.
        if (pChoice != nullptr)
            pChoice->trigger();
        pMenu->close();
    });
    pTimer->start();
}

// Builds a frame with a real tab control and registers the target on it. Drag events are sent to
// the control's widget, reach the target from there, and the target asks the owner about tabs,
// shortcuts and files. The results are read back from the scratch folders.
class FolderTabDrop : public ::testing::Test
{
protected:
    // The values are tab indices, so their order must match both the names and the shortcuts
    // listed in SetUp.
    enum Tab
    {
        kTreeTab,
        kLinkedTab,
        kDeadTab,
        kDamagedTab,
        kFileTab,
        kTabCount
    };

    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        src = scratch.Root() / "src";
        tree = scratch.Root() / "tree";
        linked = scratch.Root() / "linked";
        for (const fs::path& p : {src, tree, linked})
            fs::create_directories(p);
        ResetSources();

        ShortcutInfo info;
        info.m_strTargetPath = CString(linked.c_str());
        ASSERT_TRUE(CreateShortcut((scratch.Root() / "linked.lnk").c_str(), info));
        // The folder "gone" is never created, so this shortcut is well formed but leads nowhere.
        info.m_strTargetPath = CString((scratch.Root() / "gone").c_str());
        ASSERT_TRUE(CreateShortcut((scratch.Root() / "dead.lnk").c_str(), info));
        // The explicit length keeps the zero bytes; built from the literal alone, the string would
        // end after the "L".
        WriteText(scratch.Root() / "damaged.lnk", std::string("L\0\0\0", 4) + "not a link");
        WriteText(scratch.Root() / "plain.txt", "P");
        info.m_strTargetPath = CString((scratch.Root() / "plain.txt").c_str());
        ASSERT_TRUE(CreateShortcut((scratch.Root() / "file.lnk").c_str(), info));

        ASSERT_TRUE(
            frame.CreateEx(0, nullptr, "folder", WS_OVERLAPPED | WS_VISIBLE, CRect(40, 30, 560, 330), nullptr, 0));
        // Taller than the row of tabs needs, which leaves a display area inside the control where
        // a test can point beside the tabs.
        ASSERT_TRUE(owner.tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 200), &frame, 100));
        const char* names[kTabCount] = {"tree", "linked", "dead", "damaged", "file"};
        for (int i = 0; i < kTabCount; ++i)
            owner.tabs.InsertItem(i, names[i]);
        owner.shortcuts = {
            CString(), CString((scratch.Root() / "linked.lnk").c_str()), CString((scratch.Root() / "dead.lnk").c_str()),
            CString((scratch.Root() / "damaged.lnk").c_str()), CString((scratch.Root() / "file.lnk").c_str())};
        owner.treeFolder = CString(tree.c_str());
        owner.tabs.SetCurSel(kTreeTab);
        // Comes last because the target is attached to the tab control, whose window must exist by
        // then.
        ASSERT_TRUE(target.Register(&owner));
    }

    void TearDown() override
    {
        // The target is detached while the control still has its window; then the child window
        // goes before its parent.
        target.Revoke();
        owner.tabs.DestroyWindow();
        frame.DestroyWindow();
    }

    // Restores the starting state between the rows of a table, since a move takes files out of
    // src. The shortcuts and plain.txt lie in the scratch root and are left alone, so the tabs
    // keep their targets. The .tvx and .olv files are of kinds the folders take, notes.txt is not.
    void ResetSources()
    {
        for (const fs::path& p : {src, tree, linked})
        {
            fs::remove_all(p);
            fs::create_directories(p);
        }
        WriteText(src / "a.tvx", "A");
        WriteText(src / "b.olv", "B");
        WriteText(src / "notes.txt", "N");
    }

    // In the control's client coordinates, the same ones the drag events carry.
    QPoint TabCentre(int nTab) const
    {
        CRect rect;
        EXPECT_TRUE(owner.tabs.GetItemRect(nTab, &rect));
        return QPoint(rect.CenterPoint().x, rect.CenterPoint().y);
    }

    // The order of the files is kept; the tests of name clashes rely on a.tvx being handled before
    // b.olv.
    static std::unique_ptr<QMimeData> FilesData(const std::vector<fs::path>& files)
    {
        auto pData = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const fs::path& p : files)
            urls << QUrl::fromLocalFile(QString::fromStdString(p.string()));
        pData->setUrls(urls);
        return pData;
    }

    // What the event held after the target handled it. A refusal shows as IgnoreAction.
    struct Answer
    {
        bool bAccepted;
        Qt::DropAction action;
    };

    // The data isn't copied into the event, so the caller keeps it alive until the drop is over.
    Answer Enter(QPoint at, const QMimeData* pData, Qt::KeyboardModifiers keys = Qt::NoModifier,
                 Qt::MouseButtons buttons = Qt::LeftButton, Qt::DropActions allowed = kAllActions)
    {
        QDragEnterEvent e(at, allowed, pData, buttons, keys);
        QCoreApplication::sendEvent(owner.tabs.GetWidget(), &e);
        return {e.isAccepted(), e.dropAction()};
    }
    Answer Move(QPoint at, const QMimeData* pData, Qt::KeyboardModifiers keys = Qt::NoModifier,
                Qt::MouseButtons buttons = Qt::LeftButton, Qt::DropActions allowed = kAllActions)
    {
        QDragMoveEvent e(at, allowed, pData, buttons, keys);
        QCoreApplication::sendEvent(owner.tabs.GetWidget(), &e);
        return {e.isAccepted(), e.dropAction()};
    }
    // The drop, then the source's part: a reported move deletes the files.
    Qt::DropAction Drop(QPoint at, const QMimeData* pData, const std::vector<fs::path>& files,
                        Qt::KeyboardModifiers keys = Qt::NoModifier, Qt::DropActions allowed = kAllActions)
    {
        // The button is already released at a drop, so the event carries none. That a drag was
        // made with the right button can be known only from the enter and move events before it.
        QDropEvent e(QPointF(at), allowed, pData, Qt::NoButton, keys);
        QCoreApplication::sendEvent(owner.tabs.GetWidget(), &e);
        // An event nobody accepted counts as no drop, whatever action it still carries.
        const Qt::DropAction action = e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
        // Files the target has already moved are gone by now, and fs::remove merely returns false
        // for them. Files left behind would be lost here, which is why a wrongly reported move
        // shows up as a missing source file.
        if (action == Qt::MoveAction)
        {
            for (const fs::path& p : files)
                fs::remove(p);
        }
        return action;
    }
    // A whole drag onto a tab.
    Qt::DropAction DragOnto(int nTab, const std::vector<fs::path>& files, Qt::KeyboardModifiers keys = Qt::NoModifier,
                            Qt::MouseButtons buttons = Qt::LeftButton, Qt::DropActions allowed = kAllActions)
    {
        const std::unique_ptr<QMimeData> pData = FilesData(files);
        // Enters one pixel beside the centre so that the move that follows really changes the
        // position.
        Enter(TabCentre(nTab) + QPoint(1, 0), pData.get(), keys, buttons, allowed);
        Move(TabCentre(nTab), pData.get(), keys, buttons, allowed);
        return Drop(TabCentre(nTab), pData.get(), files, keys, allowed);
    }

    ProgramStrings strings;
    CScratchFolder scratch;
    fs::path src;
    fs::path tree;
    fs::path linked;
    CWnd frame;
    CTabsOwner owner;
    // Declared after owner, so it is destroyed first and never outlives the object it was
    // registered with.
    CFolderTabDropTarget target;
};

TEST_F(FolderTabDrop, TheKeysChooseMoveCopyOrLinkIntoTheShortcutsFolder)
{
    struct Row
    {
        const char* name;
        Qt::KeyboardModifiers keys;
        Qt::DropAction action;
    };
    const Row rows[] = {
        {"no key moves", Qt::NoModifier, Qt::MoveAction},
        {"Shift moves", Qt::ShiftModifier, Qt::MoveAction},
        {"Alt moves", Qt::AltModifier, Qt::MoveAction},
        {"Ctrl copies", Qt::ControlModifier, Qt::CopyAction},
        {"Ctrl+Alt copies", Qt::ControlModifier | Qt::AltModifier, Qt::CopyAction},
        {"Ctrl+Shift links", Qt::ControlModifier | Qt::ShiftModifier, Qt::LinkAction},
    };
    // The new shortcut's name is built on the whole file name, extension included.
    const fs::path link = linked / "a.tvxへのショートカット.LNK";
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ResetSources();
        const std::unique_ptr<QMimeData> pData = FilesData({src / "a.tvx"});
        const Answer entered = Enter(TabCentre(kLinkedTab), pData.get(), row.keys);
        EXPECT_TRUE(entered.bAccepted);
        EXPECT_EQ(entered.action, row.action);
        const Answer over = Move(TabCentre(kLinkedTab), pData.get(), row.keys);
        EXPECT_EQ(over.action, row.action);
        EXPECT_EQ(Drop(TabCentre(kLinkedTab), pData.get(), {src / "a.tvx"}, row.keys), row.action);

        // Copying and linking leave the source in place; after a move it is gone, whether the
        // target or the source's part of Drop removed it.
        EXPECT_EQ(fs::exists(src / "a.tvx"), row.action != Qt::MoveAction);
        if (row.action == Qt::LinkAction)
        {
            EXPECT_FALSE(fs::exists(linked / "a.tvx"));
            ShortcutInfo info;
            ASSERT_TRUE(ReadShortcut(J(link.c_str()), info));
            EXPECT_EQ(U(info.m_strTargetPath), (src / "a.tvx").string());
        }
        else
        {
            EXPECT_EQ(ReadAll(linked / "a.tvx"), "A");
            EXPECT_FALSE(fs::exists(link));
        }
        EXPECT_TRUE(fs::is_empty(tree));
    }
    // Six rows give six examinations, although each also sends a move and a drop: the data is
    // examined on entering alone.
    EXPECT_EQ(owner.nExamined, static_cast<int>(std::size(rows)));
}

TEST_F(FolderTabDrop, TheTabWithoutAShortcutTakesTheTreesFolder)
{
    // SetUp leaves the tree's tab current, and the current tab refuses drops, so another one is
    // selected first.
    owner.tabs.SetCurSel(kLinkedTab);
    EXPECT_EQ(DragOnto(kTreeTab, {src / "a.tvx", src / "b.olv"}, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(ReadAll(tree / "a.tvx"), "A");
    EXPECT_EQ(ReadAll(tree / "b.olv"), "B");
    EXPECT_TRUE(fs::exists(src / "a.tvx"));
    EXPECT_TRUE(fs::is_empty(linked));
}

TEST_F(FolderTabDrop, TheCurrentTabTheSpaceBesideTheTabsAndForeignDataAreRefused)
{
    const std::unique_ptr<QMimeData> pData = FilesData({src / "a.tvx"});
    // The current tab, the display area below the tabs.
    EXPECT_EQ(Enter(TabCentre(kTreeTab), pData.get()).action, Qt::IgnoreAction);
    // Inside the 500 by 200 control but below its row of tabs, so no tab is hit.
    EXPECT_EQ(Move(QPoint(250, 150), pData.get()).action, Qt::IgnoreAction);
    // The same drag is taken over another tab and refused again over the
    // current one, where it is dropped.
    EXPECT_EQ(Move(TabCentre(kLinkedTab), pData.get()).action, Qt::MoveAction);
    EXPECT_EQ(Move(TabCentre(kTreeTab), pData.get()).action, Qt::IgnoreAction);
    EXPECT_EQ(Drop(TabCentre(kTreeTab), pData.get(), {src / "a.tvx"}), Qt::IgnoreAction);
    EXPECT_EQ(ReadAll(src / "a.tvx"), "A");
    EXPECT_TRUE(fs::is_empty(tree));
    EXPECT_TRUE(fs::is_empty(linked));
    EXPECT_EQ(owner.nExamined, 1); // once, on entering

    // A drag without files is refused everywhere.
    QMimeData text;
    text.setText("a.tvx");
    // This enter also frees the list kept from the drag before, so no old files can be dropped by
    // mistake.
    EXPECT_EQ(Enter(TabCentre(kLinkedTab), &text).action, Qt::IgnoreAction);
    EXPECT_EQ(Move(TabCentre(kLinkedTab), &text).action, Qt::IgnoreAction);
    EXPECT_EQ(Drop(TabCentre(kLinkedTab), &text, {}), Qt::IgnoreAction);
    EXPECT_TRUE(fs::is_empty(linked));
}

TEST_F(FolderTabDrop, ARightButtonDragAsksWithTheDropActionMenuWhateverTheKeys)
{
    struct Row
    {
        const char* name;
        UINT nChoice;
        Qt::DropAction action;
    };
    const Row rows[] = {
        {"move here", 33411, Qt::MoveAction},     {"copy here", 33412, Qt::CopyAction},
        {"shortcut here", 33413, Qt::LinkAction}, {"cancel", 33414, Qt::IgnoreAction},
        {"menu closed", 0, Qt::IgnoreAction},
    };
    const fs::path link = linked / "a.tvxへのショートカット.LNK";
    bool bFirst = true;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ResetSources();
        MenuSeen seen;
        // Set up before the drag, because Drop below doesn't return until the menu has been
        // answered. The picture is taken in the first row alone.
        ChooseInMenu(row.nChoice, seen,
                     bFirst ? QStringLiteral(TIVANE_BINARY_DIR "/folder-tab-drop-menu.png") : QString());
        bFirst = false;
        // Ctrl+Shift would link; the menu decides.
        const std::unique_ptr<QMimeData> pData = FilesData({src / "a.tvx"});
        // The right button is given on entering and moving. While dragging, the pointer's action
        // still follows the keys, hence the link expected next, whatever the menu later decides.
        Enter(TabCentre(kLinkedTab), pData.get(), Qt::ControlModifier | Qt::ShiftModifier, Qt::RightButton);
        EXPECT_EQ(
            Move(TabCentre(kLinkedTab), pData.get(), Qt::ControlModifier | Qt::ShiftModifier, Qt::RightButton).action,
            Qt::LinkAction);
        EXPECT_EQ(Drop(TabCentre(kLinkedTab), pData.get(), {src / "a.tvx"}, Qt::ControlModifier | Qt::ShiftModifier),
                  row.action);

        ASSERT_TRUE(seen.bShown);
        const std::vector<std::pair<UINT, std::string>> items = {{33411, "ここに移動(&M)"},
                                                                 {33412, "ここにコピー(&C)"},
                                                                 {33413, "ショートカットをここに作成(&S)"},
                                                                 {33414, "キャンセル"}};
        EXPECT_EQ(seen.items, items);
        EXPECT_EQ(seen.nDefault, 33411u);
        // The menu is expected exactly at the drop point, converted here from client to screen
        // coordinates.
        CPoint at(TabCentre(kLinkedTab).x(), TabCentre(kLinkedTab).y());
        owner.tabs.ClientToScreen(&at);
        EXPECT_EQ(seen.at, QPoint(at.x, at.y));

        // In the two rows without a choice all three checks together mean that nothing changed:
        // the source is there, and the folder has neither a copy nor a shortcut.
        EXPECT_EQ(fs::exists(src / "a.tvx"), row.action != Qt::MoveAction);
        EXPECT_EQ(fs::exists(linked / "a.tvx"), row.action == Qt::MoveAction || row.action == Qt::CopyAction);
        EXPECT_EQ(fs::exists(link), row.action == Qt::LinkAction);
    }

    // A left-button drag after a right one is not asked.
    ResetSources();
    EXPECT_EQ(DragOnto(kLinkedTab, {src / "a.tvx"}, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_TRUE(fs::exists(linked / "a.tvx"));
}

TEST_F(FolderTabDrop, AMenuChoiceTheSourceDoesNotAllowDoesNothing)
{
    MenuSeen seen;
    ChooseInMenu(33411, seen);
    // Ctrl makes the drag a copy, which the source allows, so it gets as far as the menu. Choosing
    // the move there then asks for something the source didn't offer.
    EXPECT_EQ(DragOnto(kLinkedTab, {src / "a.tvx"}, Qt::ControlModifier, Qt::RightButton, Qt::CopyAction),
              Qt::IgnoreAction);
    // Shows that the refusal came after the menu and not from the drag being turned away earlier.
    EXPECT_TRUE(seen.bShown);
    EXPECT_EQ(ReadAll(src / "a.tvx"), "A");
    EXPECT_TRUE(fs::is_empty(linked));
}

TEST_F(FolderTabDrop, ADropThatFindsNoFolderMovesNothingAndReportsNoDrop)
{
    struct Row
    {
        const char* name;
        int nTab;
        bool bEmptyTree;
    };
    const Row rows[] = {
        {"the shortcut's folder is gone", kDeadTab, false},
        {"the shortcut is damaged", kDamagedTab, false},
        {"the shortcut leads to a file", kFileTab, false},
        {"the tree has no folder selected", kTreeTab, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ResetSources();
        // The tab dropped on must not be the current one, or the drag would be refused on entering
        // and the missing folder never reached.
        owner.tabs.SetCurSel(row.nTab == kTreeTab ? kLinkedTab : kTreeTab);
        owner.treeFolder = row.bEmptyTree ? CString() : CString(tree.c_str());
        const std::unique_ptr<QMimeData> pData = FilesData({src / "a.tvx", src / "b.olv"});
        // The tab takes the drag; the drop then finds nowhere to put it.
        EXPECT_EQ(Enter(TabCentre(row.nTab), pData.get()).action, Qt::MoveAction);
        EXPECT_EQ(Drop(TabCentre(row.nTab), pData.get(), {src / "a.tvx", src / "b.olv"}), Qt::IgnoreAction);
        EXPECT_EQ(ReadAll(src / "a.tvx"), "A");
        EXPECT_EQ(ReadAll(src / "b.olv"), "B");
        // The missing folder must not be created to make the drop work, nor the file that a
        // shortcut leads to be overwritten.
        EXPECT_FALSE(fs::exists(scratch.Root() / "gone"));
        EXPECT_EQ(ReadAll(scratch.Root() / "plain.txt"), "P");
        EXPECT_TRUE(fs::is_empty(tree));
        EXPECT_TRUE(fs::is_empty(linked));
    }
}

TEST_F(FolderTabDrop, AMoveThatLeavesFilesBehindIsReportedAsACopy)
{
    // A file of a kind the folders do not take stays where it was.
    EXPECT_EQ(DragOnto(kLinkedTab, {src / "a.tvx", src / "notes.txt"}), Qt::CopyAction);
    // The report was a copy, so Drop deleted nothing: the target itself removed the file it moved.
    // Reporting a move would have made the source delete notes.txt too.
    EXPECT_FALSE(fs::exists(src / "a.tvx"));
    EXPECT_EQ(ReadAll(linked / "a.tvx"), "A");
    EXPECT_EQ(ReadAll(src / "notes.txt"), "N");
    EXPECT_FALSE(fs::exists(linked / "notes.txt"));

    // Nothing of a kind the folders take: no drop.
    EXPECT_EQ(DragOnto(kLinkedTab, {src / "notes.txt"}), Qt::IgnoreAction);
    EXPECT_EQ(ReadAll(src / "notes.txt"), "N");

    // A name already taken in the folder: kept, replaced, or the drop
    // cancelled after the first file went.
    struct Row
    {
        const char* name;
        bool bAlone; // b.olv dropped alone, else after a.tvx
        // The answer given to the question about the name already taken.
        int answer;
        Qt::DropAction action;
        // What b.olv in the folder holds after the drop: "old" if it was kept, "B" if it was
        // replaced.
        const char* inFolder;
        bool bSourceKept;
    };
    // With a.tvx moved first, keeping the old b.olv leaves one file behind, so the move is
    // reported as a copy. Alone, nothing moves and there is no drop. Replacing moves both files, a
    // full move. Cancelling reports no drop even though a.tvx has already gone.
    const Row rows[] = {
        {"kept", false, IDNO, Qt::CopyAction, "old", true},
        {"kept, nothing else moved", true, IDNO, Qt::IgnoreAction, "old", true},
        {"replaced", false, IDYES, Qt::MoveAction, "B", false},
        {"cancelled", false, IDCANCEL, Qt::IgnoreAction, "old", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ResetSources();
        WriteText(linked / "b.olv", "old");
        CMessageCapture messages;
        messages.answer = row.answer;
        std::vector<fs::path> files{src / "a.tvx", src / "b.olv"};
        // Takes a.tvx off the front, leaving b.olv alone.
        if (row.bAlone)
            files.erase(files.begin());
        EXPECT_EQ(DragOnto(kLinkedTab, files), row.action);
        // One question per drop, since b.olv is the single name that clashes.
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(ReadAll(linked / "b.olv"), row.inFolder);
        EXPECT_EQ(fs::exists(src / "b.olv"), row.bSourceKept);
        // Holds for the cancelled row too: a file moved before the cancel stays in the folder and
        // isn't brought back.
        EXPECT_EQ(fs::exists(linked / "a.tvx"), !row.bAlone);
    }
}

} // namespace

} // namespace folder_tab_drop_target_test
