/*
 * Checks how dropped files are copied, moved or linked into a folder, and how the context menu and
 * the properties of a file work. The drop tests run on real files in a scratch folder and judge
 * the outcome by what lies on disk afterwards, by the returned list and by the questions asked.
 * The menu tests register a small menu table, act on the popup from a callback while it is open,
 * and read which commands reached a target window. The properties test starts a private session
 * bus and puts a fake file manager on it, which records the addresses it is asked to show.
 */
#include "foundation/window/ShellMenus.h"

#include "foundation/files/Shortcut.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/MenuResource.h"
#include "framework/win/Messages.h"
#include "framework/win/Wnd.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/prctl.h>
#include <sys/stat.h>

// This file's own names, apart from those of the files built with it.
namespace shell_menus_test
{

namespace fs = std::filesystem;

namespace
{

// A file that cannot be opened reads as an empty string, so the checks compare with contents that
// are not empty.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the file is flushed and closed before the next statement reads it.
// Earlier contents are replaced.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A drop of the files, as the window layer hands one to a target.
HDROP DropOf(const std::vector<fs::path>& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const fs::path& p : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(p.string()));
    data.setUrls(urls);
    COleDataObject object;
    object.Attach(&data);
    return object.GetGlobalData(CF_HDROP);
}

// Keeps the order of the list, so the comparisons check the order of the entries as well as the
// entries themselves.
std::vector<std::string> Names(const CStringArray& list)
{
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        names.push_back(U(list[i]));
    return names;
}

// The test framework makes a new fixture object for each test, so the files are laid out afresh
// and a test may move or overwrite them. The sources are two kinds of document, a text file, a
// folder and a shortcut to a document.
class DroppedFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        src = scratch.Root() / "src";
        dest = scratch.Root() / "dest";
        // The folder is named like a document, so a check of the extension alone would let it
        // through.
        fs::create_directories(src / "folder.tvx");
        fs::create_directories(dest);
        WriteText(src / "a.tvx", "A");
        WriteText(src / "b.olv", "B");
        WriteText(src / "notes.txt", "N");
        WriteText(src / "c.olv", "C");
        ShortcutInfo info;
        info.m_strTargetPath = CString((src / "c.olv").c_str());
        ASSERT_TRUE(CreateShortcut((src / "c.lnk").c_str(), info));
    }

    ProgramStrings strings;
    CScratchFolder scratch;
    fs::path src;
    fs::path dest;
};

TEST_F(DroppedFiles, OnlyDocumentsAndShortcutsToThemAreCopied)
{
    CStringArray list;
    const HDROP hDrop = DropOf({src / "folder.tvx", src / "a.tvx", src / "notes.txt", src / "c.lnk"});
    EXPECT_TRUE(TransferDroppedFiles(nullptr, hDrop, dest.c_str(), kDropCopy, &list, nullptr));
    // For a copy the list holds the source paths of the accepted files in the order of the drop,
    // not the paths of the copies.
    EXPECT_EQ(Names(list), (std::vector<std::string>{(src / "a.tvx").string(), (src / "c.lnk").string()}));
    EXPECT_EQ(ReadAll(dest / "a.tvx"), "A");
    // The shortcut itself, not its target.
    EXPECT_EQ(ReadAll(dest / "c.lnk"), ReadAll(src / "c.lnk"));
    EXPECT_FALSE(fs::exists(dest / "notes.txt"));
    EXPECT_FALSE(fs::exists(dest / "folder.tvx"));
    EXPECT_FALSE(fs::exists(dest / "c.olv"));
    EXPECT_TRUE(fs::exists(src / "a.tvx"));

    // Nothing acceptable: nothing done.
    EXPECT_FALSE(TransferDroppedFiles(nullptr, DropOf({src / "notes.txt"}), dest.c_str(), kDropCopy, &list, nullptr));
}

TEST_F(DroppedFiles, MoveTakesTheFileAwayAndAnyOtherOperationCopies)
{
    EXPECT_TRUE(TransferDroppedFiles(nullptr, DropOf({src / "b.olv"}), dest.c_str(), kDropMove, nullptr, nullptr));
    EXPECT_EQ(ReadAll(dest / "b.olv"), "B");
    EXPECT_FALSE(fs::exists(src / "b.olv"));

    // 7 is passed as neither the copy nor the move constant. The source staying in place shows
    // that such a value does not remove the file.
    EXPECT_TRUE(TransferDroppedFiles(nullptr, DropOf({src / "a.tvx"}), dest.c_str(), 7, nullptr, nullptr));
    EXPECT_TRUE(fs::exists(src / "a.tvx"));
    EXPECT_EQ(ReadAll(dest / "a.tvx"), "A");
}

// Answering No leaves out just the file asked about and goes on to b.olv. Cancel ends the whole
// drop, so b.olv is not reached and the result is FALSE.
TEST_F(DroppedFiles, ANameTakenAsksAndNothingIsOverwrittenUnasked)
{
    struct Case
    {
        const char* name;
        int answer;
        BOOL bResult;
        const char* aAfter; // dest/a.tvx afterwards
        bool bSecondCopied; // b.olv, dropped after a.tvx
    };
    const Case cases[] = {
        {"replace", IDYES, TRUE, "A", true},
        {"skip", IDNO, TRUE, "old", true},
        {"cancel", IDCANCEL, FALSE, "old", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteText(dest / "a.tvx", "old");
        // The cases share one destination. A b.olv left by the replace case would raise a second
        // question in the skip case, and would look like a copy in the cancel case.
        fs::remove(dest / "b.olv");
        // Made anew for each case, so the count of one message below belongs to this drop alone.
        CMessageCapture messages;
        messages.answer = c.answer;
        EXPECT_EQ(TransferDroppedFiles(nullptr, DropOf({src / "a.tvx", src / "b.olv"}), dest.c_str(), kDropCopy,
                                       nullptr, nullptr),
                  c.bResult);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(U(CString(messages[0].c_str())), "a.tvx は既にあります。\n置き換えますか?");
        EXPECT_EQ(ReadAll(dest / "a.tvx"), c.aAfter);
        EXPECT_EQ(fs::exists(dest / "b.olv"), c.bSecondCopied);
    }
}

// The name is taken here by the dropped file itself. That must neither raise a question nor let a
// move delete the only copy, so both operations return FALSE and leave the file as it was.
TEST_F(DroppedFiles, AFileDroppedOnItsOwnFolderStays)
{
    CMessageCapture messages;
    for (int op : {kDropCopy, kDropMove})
    {
        EXPECT_FALSE(TransferDroppedFiles(nullptr, DropOf({src / "a.tvx"}), src.c_str(), op, nullptr, nullptr));
        EXPECT_EQ(ReadAll(src / "a.tvx"), "A");
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(DroppedFiles, LinksAreNumberedWhenTheirNameIsTaken)
{
    // Occupies the first name a link to a.tvx would get. The link then takes the next one, with
    // the number put before the extension and counting from 2.
    const fs::path first = dest / "a.tvxへのショートカット.LNK";
    WriteText(first, "someone else's");
    CStringArray list;
    CString source = "stale";
    EXPECT_TRUE(
        TransferDroppedFiles(nullptr, DropOf({src / "a.tvx", src / "b.olv"}), dest.c_str(), kDropLink, &list, &source));
    const fs::path second = dest / "a.tvxへのショートカット(2).LNK";
    const fs::path other = dest / "b.olvへのショートカット.LNK";
    // Unlike for a copy, the list holds the paths of the links that were made.
    EXPECT_EQ(Names(list), (std::vector<std::string>{second.string(), other.string()}));
    // With two files dropped, the source that comes back is the last of them, and it replaces the
    // old value of the string.
    EXPECT_EQ(U(source), (src / "b.olv").string());
    EXPECT_EQ(ReadAll(first), "someone else's");
    ShortcutInfo info;
    ASSERT_TRUE(ReadShortcut(J(second.c_str()), info));
    EXPECT_EQ(U(info.m_strTargetPath), (src / "a.tvx").string());
    EXPECT_TRUE(fs::exists(src / "a.tvx"));
}

// One unsuitable file refuses the whole drop here, whereas TransferDroppedFiles passes over such
// files and takes the rest.
TEST_F(DroppedFiles, AcceptedOnlyWhenEveryFileIsADocument)
{
    struct Case
    {
        std::vector<fs::path> files;
        BOOL bAccepted;
    };
    const Case cases[] = {
        {{src / "a.tvx", src / "b.olv", src / "c.lnk"}, TRUE},
        {{src / "a.tvx", src / "notes.txt"}, FALSE},
        {{src / "folder.tvx"}, FALSE},
        {{}, FALSE},
    };
    for (const Case& c : cases)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const fs::path& p : c.files)
            urls << QUrl::fromLocalFile(QString::fromStdString(p.string()));
        data.setUrls(urls);
        // Gives the data something besides files, so the case without files is refused for lack of
        // files and not because the data is empty.
        data.setText("x");
        COleDataObject object;
        object.Attach(&data);
        EXPECT_EQ(CanAcceptDroppedFiles(&object), c.bAccepted) << c.files.size();
    }
}

constexpr UINT kMenuId = 9001;
// The rows form a tree: MF_POPUP opens a level and MF_END marks the last item of one. The
// placeholder ends the "send to" level, so "print" belongs to "file" again.
const MENUTEMPLATEITEM kFileMenu[] = {
    {MF_POPUP | MF_END, 0, "file"}, {0, 33027, "open"},  {MF_POPUP, 0, "send to"},
    {MF_END, 1, "placeholder"},     {0, 33028, "print"}, {MF_SEPARATOR, 0, nullptr},
    {MF_END, 33029, "properties"},
};
// Send To, as the program's table will give it.
const MENUTEMPLATEITEM kSendTo[] = {
    {MF_POPUP | MF_END, 0, "send to"},
    {0, 57612, "mail"},
    {MF_END, 33303, "desktop"},
};
// The tests pass only kMenuId to ShowFileContextMenu. Item 33303 exists in menu 543 alone, so
// finding it in the submenu proves that the submenu was filled from there.
const CMenuResource kMenus[] = {{kMenuId, nullptr, kFileMenu, std::size(kFileMenu)},
                                {543, nullptr, kSendTo, std::size(kSendTo)}};

// Records the command identifiers in order of arrival. TRUE reports each command as handled.
class CCommandWindow : public CWnd
{
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(static_cast<UINT>(LOWORD(wParam)));
        return TRUE;
    }
};

TEST(FileContextMenu, ChoicesGoToTheTarget)
{
    EnsureQtApp();
    ProgramStrings strings;
    const CMenuResourceTable table(kMenus);
    AfxAddMenuResourceTable(&table);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CCommandWindow target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));

    // The popup opens with its flag set and "open" the default item; a
    // choice from the Send To submenu, filled as it opens, reaches the target.
    bool bFlagWhileOpen = false;
    QString defaultText;
    // Set up before the call, because the popup is open only while ShowFileContextMenu runs.
    WhenPopupShown([&](QMenu* pMenu) {
        bFlagWhileOpen = IsFileContextMenuOpen();
        QMenu* pSendTo = nullptr;
        for (QAction* a : pMenu->actions())
        {
            // A bold font marks the default item. The texts are joined, so a second bold item
            // would spoil the comparison with "open".
            if (a->font().bold())
                defaultText += a->text();
            if (a->menu() != nullptr && pSendTo == nullptr)
                pSendTo = a->menu();
        }
        if (pSendTo != nullptr)
        {
            // Opening the submenu is what fills it, so its actions are read only after this call.
            pSendTo->popup(QPoint(0, 0));
            for (QAction* a : pSendTo->actions())
                if (a->data().toUInt() == 33303)
                    a->trigger();
            pSendTo->close();
        }
        // ShowFileContextMenu waits for the popup, so the callback has to close it for the test to
        // go on.
        pMenu->close();
    });
    // FALSE does not mean that nothing was chosen: in this call 33303 reaches the target.
    EXPECT_FALSE(ShowFileContextMenu(&owner, "/nowhere/a.tvx", 10, 10, kMenuId, &target));
    EXPECT_TRUE(bFlagWhileOpen);
    EXPECT_FALSE(IsFileContextMenuOpen());
    EXPECT_EQ(defaultText, "open");
    EXPECT_EQ(target.commands, std::vector<UINT>{33303});
    target.commands.clear();

    ChooseWhenShown(0); // nothing chosen
    EXPECT_FALSE(ShowFileContextMenu(&owner, "/nowhere/a.tvx", 10, 10, kMenuId, &target));
    EXPECT_TRUE(target.commands.empty());

    ChooseWhenShown(33028);
    EXPECT_FALSE(ShowFileContextMenu(&owner, "/nowhere/a.tvx", 10, 10, kMenuId, &target));
    EXPECT_EQ(target.commands, std::vector<UINT>{33028});

    target.DestroyWindow();
    owner.DestroyWindow();
    // The table is a local registered by its address, so it is taken off the list before it goes
    // out of scope.
    AfxRemoveMenuResourceTable(&table);
}

// Stands in for a file manager on the bus.
class CFakeFileManager : public QDBusVirtualObject
{
public:
    QStringList shown;
    QString introspect(const QString&) const override { return {}; }
    // Returning false lets the bus layer answer an unknown method with an error. A known one is
    // answered here, as the caller may be waiting for the reply. The addresses are appended, so
    // repeated requests add up in shown.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != "ShowItemProperties")
            return false;
        shown << message.arguments().value(0).toStringList();
        connection.send(message.createReply());
        return true;
    }
};

// A session bus of the tests' own, started once: the toolkit connects to the
// session bus once a process and never again, so the bus (and the address in
// the environment) lasts as long as the process. The daemon ends with it.
QByteArray TestSessionBusAddress()
{
    static const QByteArray s_address = [] {
        auto* pDaemon = new QProcess; // kept to the end of the process
        // Runs in the child before the daemon's program is loaded. The kernel then sends SIGTERM
        // when the parent ends, even by a crash, when no destructor would run.
        pDaemon->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // Without forking, the daemon stays the very process that gets the signal. Its address
        // goes to descriptor 1, the standard output that is read below.
        pDaemon->start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        // A failed start, or 5 seconds without output, gives an empty address. The static keeps
        // that result, so later calls do not try again.
        if (!pDaemon->waitForStarted(5000) || !pDaemon->waitForReadyRead(5000))
            return QByteArray();
        const QByteArray address = pDaemon->readLine().trimmed();
        if (!address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        return address;
    }();
    return s_address;
}

TEST(FileProperties, TheFileManagerOnTheSessionBusIsAskedAndNoneAnsweringIsFalse)
{
    EnsureQtApp();
    EXPECT_FALSE(ShowSpecialFolderProperties(nullptr, 17));

    // The process's first use of the session bus must find its address.
    const QByteArray address = TestSessionBusAddress();
    ASSERT_FALSE(address.isEmpty()) << "dbus-daemon is needed";
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());

    CScratchFolder scratch;
    // The name has a character outside ASCII and a space to test the encoding: 図 becomes %E5%9B%B3
    // and the space %20.
    const fs::path file = scratch.Root() / "図 1.tvx";
    WriteText(file, "x");
    // The bus is running but nobody owns the file manager's name yet, so the request has to fail.
    EXPECT_FALSE(ShowFileProperties(nullptr, J(file.c_str())));

    // A second, named connection makes the fake manager a separate client of the bus, apart from
    // the shared session connection.
    QDBusConnection other = QDBusConnection::connectToBus(QString::fromLatin1(address), "file-manager");
    ASSERT_TRUE(other.isConnected());
    CFakeFileManager manager;
    // The object comes before the service name, so whoever finds the name also finds something
    // that answers.
    ASSERT_TRUE(other.registerVirtualObject("/org/freedesktop/FileManager1", &manager));
    ASSERT_TRUE(other.registerService("org.freedesktop.FileManager1"));
    EXPECT_TRUE(ShowFileProperties(nullptr, J(file.c_str())));
    const QString url = QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(QUrl::FullyEncoded);
    EXPECT_EQ(manager.shown, QStringList{url});
    EXPECT_TRUE(url.contains("%E5%9B%B3%201.tvx")) << url.toStdString();

    // The file menu's last item is the file's properties, never a command
    // for the target.
    ProgramStrings strings;
    const CMenuResourceTable table(kMenus);
    AfxAddMenuResourceTable(&table);
    CCommandWindow target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    ChooseWhenShown(33029);
    // The properties item gives TRUE, and the second address in shown proves that the request went
    // to the file manager.
    EXPECT_TRUE(ShowFileContextMenu(&target, J(file.c_str()), 10, 10, kMenuId, &target));
    EXPECT_TRUE(target.commands.empty());
    EXPECT_EQ(manager.shown, (QStringList{url, url}));
    target.DestroyWindow();
    AfxRemoveMenuResourceTable(&table);

    // Taken down in reverse order: the name goes first, so no request can arrive for an object
    // already removed.
    other.unregisterService("org.freedesktop.FileManager1");
    other.unregisterObject("/org/freedesktop/FileManager1");
    QDBusConnection::disconnectFromBus("file-manager");
}

} // namespace

} // namespace shell_menus_test
