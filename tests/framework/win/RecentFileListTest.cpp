// The recent-file list: its order, its profile section, the File menu's
// items, and the application's shell commands and recent-file commands.
#include "framework/win/RecentFileList.h"
#include "framework/os/Profile.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/Document.h"
#include "framework/win/Menu.h"
#include "framework/win/WinApp.h"
#include "framework/win/WinDefs.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace recent_file_list_test
{

namespace
{

// Gives the tests a profile of their own to read and write. The scratch folder member is built
// before SetUp and destroyed after TearDown, so it exists for as long as the profile is in use.
class RecentFileListTest : public ::testing::Test
{
protected:
    void SetUp() override { SetProfileName("Selvark", "Tivane"); }
    void TearDown() override { CloseProfile(); }

    static std::vector<std::string> Names(const CRecentFileList& list)
    {
        // GetSize counts the places in the list rather than the files, so unused places appear as
        // empty strings at the end.
        std::vector<std::string> names;
        for (int i = 0; i < list.GetSize(); ++i)
            names.emplace_back(list[i].GetString());
        return names;
    }

    CScratchFolder m_scratch;
};

TEST_F(RecentFileListTest, NewestFirstWithoutDoublesAndTheOldestFallsOff)
{
    CRecentFileList list(ID_FILE_MRU_FIRST, "Recent File List", "File%d", 4);
    // Adding /a.tvx again moves it to the front, giving a, c, b. Then d and e push in, and b, now
    // the oldest, falls off the four places. The empty path is ignored.
    for (const char* path : {"/a.tvx", "/b.tvx", "/c.tvx", "/a.tvx", "/d.tvx", "/e.tvx", ""})
        list.Add(path);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/e.tvx", "/d.tvx", "/a.tvx", "/c.tvx"}));
    // Letter case names another file here.
    list.Add("/C.tvx");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/C.tvx", "/e.tvx", "/d.tvx", "/a.tvx"}));
    // The entries behind the removed one move up, and the last place becomes empty.
    list.Remove(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/C.tvx", "/d.tvx", "/a.tvx", ""}));
}

TEST_F(RecentFileListTest, ReadsAndWritesItsSectionLeavingOutWhatCannotBeAPath)
{
    // File2 is empty and File3 holds 400 characters, so both are skipped. File5 lies beyond the
    // list's four places.
    WriteProfileString("Recent File List", "File1", "/one.tvx");
    WriteProfileString("Recent File List", "File2", "");
    WriteProfileString("Recent File List", "File3", std::string(400, 'x').c_str());
    WriteProfileString("Recent File List", "File4", "/four.tvx");
    WriteProfileString("Recent File List", "File5", "/five.tvx");
    CRecentFileList list(ID_FILE_MRU_FIRST, "Recent File List", "File%d", 4);
    list.ReadList();
    // The usable entries close up, so /four.tvx moves from the fourth place to the second.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/one.tvx", "/four.tvx", "", ""}));
    list.WriteList();
    EXPECT_EQ(std::string(GetProfileString("Recent File List", "File2")), "/four.tvx");
    // Writing also removes the keys of empty places; otherwise the old File3 and File4 would come
    // back at the next read.
    EXPECT_FALSE(ProfileKeyExists("Recent File List", "File3"));
    EXPECT_FALSE(ProfileKeyExists("Recent File List", "File4"));
}

TEST_F(RecentFileListTest, FillsTheMenuInPlaceOfItsFirstItem)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_FILE_OPEN, "&Open...");
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_FILE_MRU_FIRST, "Recent files");
    menu.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    CRecentFileList list(ID_FILE_MRU_FIRST, "Recent File List", "File%d", 4);
    // Imitates the framework's menu update. The index must be the position of the first
    // recent-file item, which stays 1 because the items before it do not change.
    auto update = [&] {
        CCmdUI state;
        state.m_pMenu = &menu;
        state.m_nIndex = 1;
        state.m_nID = ID_FILE_MRU_FIRST;
        list.UpdateMenu(&state);
    };
    auto texts = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        {
            CString text;
            menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            out.emplace_back(text.GetString());
        }
        return out;
    };
    list.Add("/b&w.tvx");
    list.Add("/plan.tvx");
    update();
    // The number gets the mnemonic. An ampersand in a file name is doubled so that the menu shows
    // it instead of taking it for a mnemonic.
    EXPECT_EQ(texts(), (std::vector<std::string>{"&Open...", "&1 /plan.tvx", "&2 /b&&w.tvx", "E&xit"}));
    // Ids run on from the first, so an id less ID_FILE_MRU_FIRST is the entry's index.
    EXPECT_EQ(menu.GetMenuItemID(2), ID_FILE_MRU_FIRST + 1);
    // Emptied, the first item comes back as it was.
    list.Remove(0);
    // Index 0 again, since the second entry has moved up.
    list.Remove(0);
    update();
    EXPECT_EQ(texts(), (std::vector<std::string>{"&Open...", "Recent files", "E&xit"}));
    EXPECT_TRUE(menu.GetMenuState(ID_FILE_MRU_FIRST, MF_BYCOMMAND) & MF_GRAYED);
    menu.DestroyMenu();
}

// An application whose documents open when their name says so.
class CShellApp : public CWinApp
{
public:
    CShellApp() : CWinApp("Tivane") {}
    std::vector<std::string> opened;
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override
    {
        // Noted before the outcome is known, so failed attempts count as well.
        opened.emplace_back(lpszFileName != nullptr ? lpszFileName : "");
        // One static document serves all successful calls and outlives them; callers just need a
        // pointer that is not null.
        static CDocument doc;
        return std::string(lpszFileName != nullptr ? lpszFileName : "").find("good") != std::string::npos ? &doc
                                                                                                          : nullptr;
    }
};

TEST_F(RecentFileListTest, ShellCommandsAnswerWhetherTheProgramGoesOn)
{
    EnsureQtApp();
    struct Case
    {
        int nCommand;
        const char* file;
        BOOL bGoesOn;
        bool bOpens;
    };
    // A file that fails to open stops the program although the attempt was made. Printing opens
    // the file but ends afterwards, and DDE goes on without opening anything.
    const Case cases[] = {
        {CWinApp::ShellFileOpen, "/good.tvx", TRUE, true},   {CWinApp::ShellFileOpen, "/bad.tvx", FALSE, true},
        {CWinApp::ShellFilePrint, "/good.tvx", FALSE, true}, {CWinApp::ShellFileDDE, "", TRUE, false},
        {CWinApp::ShellAppUnregister, "", FALSE, false},
    };
    for (const Case& c : cases)
    {
        // A new application per case, so that opened starts empty.
        CShellApp app;
        EXPECT_EQ(app.ProcessShellCommand(c.nCommand, c.file), c.bGoesOn) << c.nCommand << " " << c.file;
        EXPECT_EQ(!app.opened.empty(), c.bOpens) << c.nCommand;
        if (c.nCommand == CWinApp::ShellFilePrint)
        {
            EXPECT_EQ(app.m_nCmdShow, SW_HIDE);
        }
    }
}

TEST_F(RecentFileListTest, TheAppOpensAnEntryAndDropsOneThatNoLongerOpens)
{
    EnsureQtApp();
    WriteProfileString("Recent File List", "File1", "/good.tvx");
    WriteProfileString("Recent File List", "File2", "/bad.tvx");
    CShellApp app;
    app.LoadStdProfileSettings(4);
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    // The second entry, /bad.tvx, is tried first. The command counts as handled even though
    // nothing opens, and the entry leaves the list.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FIRST + 1, 0, nullptr, nullptr));
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FIRST, 0, nullptr, nullptr));
    EXPECT_EQ(app.opened, (std::vector<std::string>{"/bad.tvx", "/good.tvx"}));
    app.AddToRecentFileList("/new.tvx");
    // This writes the list back. With /bad.tvx gone and /new.tvx in front two entries remain, so
    // no File3 may exist.
    app.ExitInstance();
    EXPECT_EQ(std::string(GetProfileString("Recent File List", "File1")), "/new.tvx");
    EXPECT_EQ(std::string(GetProfileString("Recent File List", "File2")), "/good.tvx");
    EXPECT_FALSE(ProfileKeyExists("Recent File List", "File3"));
}

} // namespace

} // namespace recent_file_list_test
