// The program's menus, key tables and default toolbars as the build writes
// them from their data files: they load through the window layer, name only
// known commands, agree with the main frame's keys, and hold their texts in
// code page 932 as an independent decoder (iconv) reads them.
#include "resources/Program/ProgramMenus.h"
#include "framework/core/CodePage.h"
#include "framework/win/Accelerators.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "framework/win/MenuResource.h"
#include "resources/Program/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace program_menus_test
{

namespace
{

// Returns the text as code page 932 bytes, with the mnemonic mark and, after a tab, the key text
// still in it. The buffer holds at most 511 bytes plus the closing zero. An item without text,
// such as a separator, gives an empty string.
std::string ItemText(HMENU hMenu, int nPos)
{
    char buffer[512] = {};
    GetMenuString(hMenu, static_cast<UINT>(nPos), buffer, sizeof buffer, MF_BYPOSITION);
    return buffer;
}

// Every item of a menu tree, depth first, with the path of popup texts.
void ForEachItem(HMENU hMenu, const std::string& path, const std::function<void(HMENU, int, const std::string&)>& visit)
{
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
    {
        // The item is visited before its popup is entered, so a popup is reported with the path of
        // the menu that holds it, and its own text joins the path only for the items inside.
        // GetSubMenu gives null for commands and separators, which ends the descent.
        visit(hMenu, i, path);
        if (HMENU hSub = GetSubMenu(hMenu, i))
            ForEachItem(hSub, path + "/" + Cp932ToUtf8(ItemText(hMenu, i)), visit);
    }
}

// A menu text through iconv's CP932 table, which this code base did not write.
std::string IconvDecode(const std::string& cp932)
{
    // mkstemp writes the chosen name over the X's in place, so this must be a writable array, and
    // from then on it holds the real path.
    char name[] = "/tmp/tivane-menu-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return {};
    FILE* file = fdopen(fd, "wb");
    std::fwrite(cp932.data(), 1, cp932.size(), file);
    // Closing flushes the buffered bytes and releases the descriptor. It has to come before iconv
    // starts, or iconv could read an empty or partial file.
    std::fclose(file);
    std::string decoded;
    if (FILE* pipe = popen(("iconv -f CP932 -t UTF-8 " + std::string(name)).c_str(), "r"))
    {
        char chunk[4096];
        std::size_t n = 0;
        // fread returns 0 at the end of the pipe. Each round appends only the n bytes just read,
        // so the decoded text may be longer than one chunk.
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            decoded.append(chunk, n);
        pclose(pipe);
    }
    std::remove(name);
    return decoded;
}

// The shell returns a non-zero status when it can't find the program. The menu test then leaves
// out the iconv comparison instead of failing on a machine without it.
bool HaveIconv()
{
    return std::system("iconv --version > /dev/null 2>&1") == 0;
}

// Registration runs once, before the first test of this suite, so that LoadMenu and
// AfxLoadAccelerators can find the program's tables by id. Tests declared with plain TEST don't
// get this set-up.
class ProgramMenusTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterProgramMenus(); }
};

TEST_F(ProgramMenusTest, EveryMenuLoadsIntoACMenu)
{
    // With an empty list the loop below would run no checks and the test would pass without having
    // tested anything.
    ASSERT_FALSE(ProgramMenuResources().empty());
    std::set<UINT> seen;
    for (const CMenuResource& res : ProgramMenuResources())
    {
        SCOPED_TRACE("menu " + std::to_string(res.nID));
        // insert reports false in second when the id is already in the set, so two menus with the
        // same id fail here.
        EXPECT_TRUE(seen.insert(res.nID).second);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(res.nID));
        EXPECT_GT(menu.GetMenuItemCount(), 0);
        // Every top-level entry is a popup; no popup is empty.
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            EXPECT_NE(menu.GetSubMenu(i), nullptr) << i;
        // The walk reaches popups at every depth, so an empty one nested inside another popup is
        // found too. The path in the message tells where it hangs.
        ForEachItem(menu, "", [](HMENU h, int i, const std::string& path) {
            if (HMENU hSub = GetSubMenu(h, i))
            {
                EXPECT_GT(GetMenuItemCount(hSub), 0) << path << "/" << i;
            }
        });
    }
}

TEST_F(ProgramMenusTest, EveryCommandOfAMenuKeyOrToolbarIsInTheCommandTable)
{
    for (const CMenuResource& res : ProgramMenuResources())
    {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(res.nID));
        ForEachItem(menu, "menu " + std::to_string(res.nID), [](HMENU h, int i, const std::string& path) {
            // GetMenuItemID gives 0 for a separator and -1 for an item that opens a popup. Neither
            // is a command, so they leave before the lookup.
            const UINT id = GetMenuItemID(h, i);
            if (id == 0 || id == static_cast<UINT>(-1))
                return; // a separator or a popup
            EXPECT_NE(FindProgramCommand(id), nullptr) << path << ": " << id;
        });
    }
    for (const CAcceleratorResource& table : ProgramAcceleratorResources())
        for (std::size_t i = 0; i < table.nCount; ++i)
            EXPECT_NE(FindProgramCommand(table.pEntries[i].cmd), nullptr)
                << "key table " << table.nID << ": " << table.pEntries[i].cmd;
    for (const CToolBarResource& bar : ProgramToolBarResources())
        for (std::size_t i = 0; i < bar.nCount; ++i)
        {
            // A toolbar marks its gaps with ID_SEPARATOR in the same array as the commands, so
            // those entries are passed over.
            if (bar.pButtons[i] != ID_SEPARATOR)
            {
                EXPECT_NE(FindProgramCommand(bar.pButtons[i]), nullptr)
                    << "toolbar " << bar.nID << ": " << bar.pButtons[i];
            }
        }

    // The table is sorted and names each id once.
    const auto commands = ProgramCommands();
    // is_sorted accepts equal neighbours, so it can't prove that ids are unique. The adjacent_find
    // after it does, and it relies on the order checked here, because only in a sorted table do
    // equal ids stand side by side.
    EXPECT_TRUE(std::is_sorted(commands.begin(), commands.end(),
                               [](const CProgramCommand& a, const CProgramCommand& b) { return a.nID < b.nID; }));
    EXPECT_EQ(std::adjacent_find(commands.begin(), commands.end(),
                                 [](const CProgramCommand& a, const CProgramCommand& b) { return a.nID == b.nID; }),
              commands.end());
    ASSERT_NE(FindProgramCommand(ID_ISLAND_GROUP), nullptr);
    // Ties the number 32838 to its name, so renumbering the command shows up here. The line after
    // it checks that an id without an entry gives null and not a neighbouring entry.
    EXPECT_STREQ(FindProgramCommand(32838)->pszName, "ID_ISLAND_GROUP");
    EXPECT_EQ(FindProgramCommand(32769), nullptr);
}

// The mnemonic of an item text ("&&" is a plain ampersand), upper-cased.
char Mnemonic(const std::string& text)
{
    // The bound keeps text[i + 1] inside the string, so an ampersand in the last place counts as
    // no mnemonic, and an empty text never enters the loop.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
    {
        // The cast matters because char may be signed, which would turn bytes from 0x80 up into
        // negative values. The extra step here and the loop's own step together pass both bytes,
        // so the scan stays on the first byte of each character.
        if (IsDBCSLeadByte(static_cast<BYTE>(text[i])))
        {
            ++i;
            continue;
        }
        if (text[i] == '&')
        {
            // In "a&&b(&X)" the first ampersand is followed by another, both are passed over, and
            // the scan goes on to find X.
            if (text[i + 1] == '&')
            {
                ++i;
                continue;
            }
            // Small letters are raised, so "&m" and "&M" count as the same key: 'm' - 'a' + 'A' is
            // 'M'. Anything else, such as a digit, is returned as it stands.
            const char c = text[i + 1];
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    // Zero stands for "no mnemonic"; the caller tests it as false and doesn't count the item.
    return 0;
}

TEST_F(ProgramMenusTest, NoTwoItemsOfOnePopupShareAMnemonicBeyondTheKnownOnes)
{
    // The scan steps over the second byte of a double-byte character.
    EXPECT_EQ(Mnemonic(Utf8ToCp932("名前の変更(&m)").GetString()), 'M');
    EXPECT_EQ(Mnemonic(Utf8ToCp932("a&&b(&X)").GetString()), 'X');
    // A letter in brackets without an ampersand is only text and gives no mnemonic.
    EXPECT_EQ(Mnemonic(Utf8ToCp932("列幅を均等にする(L)").GetString()), 0);

    // Popups whose own texts repeat a mnemonic, kept as given ("<menu>/<popup
    // path> &<letter>"): the context menus of the diagram view gather
    // commands whose menu texts share letters (properties and point edit,
    // cut and the table pop-up, the nine-cell frame's commands); the view
    // prunes most of them before a menu shows.
    const std::set<std::string> known = {
        "137/オブジェクトを単独で選択しているとき &P",
        "294/カードを選択しているとき &I",
        "295/オブジェクトを複数選択しているとき &C",
        "406/多角形を単独で選択しているとき &P",
        "407/多角線ポイント編集用のメニュー &P",
        "408/多角形ポイント編集用のメニュー &P",
        "409/図版枠を単独で選択しているとき &P",
        "411/扇形を単独で選択しているとき &P",
        "469/見出しを選択しているとき/島の操作(&O) &R",
        "474/表を単独で選択しているとき &P",
        "474/表を単独で選択しているとき &T",
        "485/編集不可能なオブジェクトを単独で選択しているとき &P",
        "488/表のセルを単独で選択しているとき &T",
        "498/接続線を単独で選択しているとき &P",
        "501/図形を単独で選択しているとき &A",
        "501/図形を単独で選択しているとき &P",
        "502/かっこを単独で選択しているとき &H",
        "502/かっこを単独で選択しているとき &P",
        "521/関係記号を単独で選択しているとき &A",
        "521/関係記号を単独で選択しているとき &P",
        "825/多角線を単独で選択しているとき &A",
        "825/多角線を単独で選択しているとき &P",
        "826/ベジェのポイント編集用のメニュー &P",
        "826/ベジェのポイント編集用のメニュー &R",
        "863/ページビューを単独で選択しているとき &P",
        "864/中央の連想枠を単独で選択しているとき &O",
        "864/中央の連想枠を単独で選択しているとき &T",
        "864/中央の連想枠を単独で選択しているとき &V",
        "864/中央の連想枠を単独で選択しているとき &Z",
        "952/中央以外の連想枠を単独で選択しているとき &O",
        "952/中央以外の連想枠を単独で選択しているとき &T",
        "952/中央以外の連想枠を単独で選択しているとき &V",
        "952/中央以外の連想枠を単独で選択しているとき &Z",
    };
    std::set<std::string> found;
    for (const CMenuResource& res : ProgramMenuResources())
    {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(res.nID));
        // The lambda calls itself for popups inside popups, which needs a std::function that it
        // can capture by reference. The count map is made anew for each call, so a letter used in
        // a popup and again in one of its sub-popups isn't taken for a clash.
        std::function<void(HMENU, const std::string&)> check = [&](HMENU h, const std::string& path) {
            std::map<char, int> count;
            for (int i = 0; i < GetMenuItemCount(h); ++i)
            {
                if (const char m = Mnemonic(ItemText(h, i)))
                {
                    // Recorded when the count reaches exactly 2, so a letter used three times
                    // still gives one entry. A clash on P in the popup "X" of menu 137 becomes
                    // "137/X &P", the form of the known list.
                    if (++count[m] == 2)
                        found.insert(path + " &" + m);
                }
                if (HMENU hSub = GetSubMenu(h, i))
                    check(hSub, path + "/" + Cp932ToUtf8(ItemText(h, i)));
            }
        };
        check(menu, std::to_string(res.nID));
    }
    // The two sets are compared in both directions, so each difference is named: a new clash fails
    // here, and a known one that has gone fails in the next loop and must then be taken off the
    // list.
    for (const std::string& f : found)
        EXPECT_TRUE(known.count(f)) << "new shared mnemonic: " << f;
    for (const std::string& k : known)
        EXPECT_TRUE(found.count(k)) << "no longer shared: " << k;
}

// The key of a key text such as "Ctrl+Shift+F6", as a key-table entry would
// hold it; fVirt 0 when the text names no key.
ACCEL KeyOfText(std::string text)
{
    ACCEL a{FVIRTKEY, 0, 0};
    for (;;)
    {
        // rfind with position 0 matches only at the start of the text. Each round removes one
        // modifier, so they may come in any order. "Ctrl+Shift+F6" sets FCONTROL and FSHIFT and
        // leaves "F6".
        if (text.rfind("Ctrl+", 0) == 0)
            a.fVirt |= FCONTROL, text.erase(0, 5);
        else if (text.rfind("Shift+", 0) == 0)
            a.fVirt |= FSHIFT, text.erase(0, 6);
        else if (text.rfind("Alt+", 0) == 0)
            a.fVirt |= FALT, text.erase(0, 4);
        else
            break;
    }
    static const std::map<std::string, WORD> kNames = {
        {"Delete", VK_DELETE},     {"Insert", VK_INSERT}, {"Enter", VK_RETURN},  {"Esc", VK_ESCAPE},
        {"ScrollLock", VK_SCROLL}, {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT}, {"Backspace", VK_BACK}};
    // The virtual-key code of a capital letter is its character code. "F" alone is therefore the
    // letter, and a function key needs at least one digit after it: "F6" gives VK_F1 + 6 - 1,
    // which is VK_F6. Any text that fits no branch clears fVirt, even if modifiers had been read.
    if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z')
        a.key = static_cast<WORD>(text[0]);
    else if (text.size() >= 2 && text[0] == 'F' && std::all_of(text.begin() + 1, text.end(), ::isdigit))
        a.key = static_cast<WORD>(VK_F1 + std::stoi(text.substr(1)) - 1);
    else if (kNames.count(text))
        a.key = kNames.at(text);
    else
        a.fVirt = 0;
    return a;
}

TEST_F(ProgramMenusTest, KeyTextsOfTheFrameMenusMatchTheMainKeyTable)
{
    HACCEL hAccel = AfxLoadAccelerators(128);
    ASSERT_NE(hAccel, nullptr);
    // With a null buffer CopyAcceleratorTable only returns the number of entries. That sizes the
    // vector which the second call fills.
    std::vector<ACCEL> entries(static_cast<std::size_t>(CopyAcceleratorTable(hAccel, nullptr, 0)));
    CopyAcceleratorTable(hAccel, entries.data(), static_cast<int>(entries.size()));
    // The comparisons below rest on this: KeyOfText yields virtual keys only, and it never sets
    // FNOINVERT, which is therefore masked out of the table's flags.
    for (const ACCEL& a : entries)
        EXPECT_EQ(a.fVirt & (FVIRTKEY | FNOINVERT), FVIRTKEY | FNOINVERT) << a.cmd;

    // Items whose key text the table does not carry out, as the menus give them.
    const std::set<std::string> known = {
        "129 32899 Delete",
        "129 33430 ScrollLock",
        "444 57632 Delete",
        "392 32931 F1",
    };
    std::set<std::string> found;
    for (const UINT nMenu : {128u, 129u, 444u, 392u})
    {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(nMenu));
        ForEachItem(menu, "", [&](HMENU h, int i, const std::string&) {
            const std::string text = ItemText(h, i);
            const std::size_t tab = text.find('\t');
            // Only an item with a tab in its text shows a key, and a popup has no command to
            // compare.
            if (tab == std::string::npos || GetSubMenu(h, i) != nullptr)
                return;
            const std::string keyText = text.substr(tab + 1);
            const ACCEL key = KeyOfText(keyText);
            const UINT id = GetMenuItemID(h, i);
            const auto match = std::find_if(entries.begin(), entries.end(), [&](const ACCEL& a) {
                return a.key == key.key && (a.fVirt & ~FNOINVERT) == key.fVirt;
            });
            // The order of the tests matters: match may be read only once it's known not to be the
            // end. An item is recorded when its text names no key, when the table lacks that key,
            // or when the key runs another command.
            if (key.fVirt == 0 || match == entries.end() || match->cmd != id)
                found.insert(std::to_string(nMenu) + " " + std::to_string(id) + " " + keyText);
        });
    }
    // Equality works both ways: an entry that starts to match the key table must be removed from
    // the known list, just as a new mismatch fails.
    EXPECT_EQ(found, known);

    // A key of the table does what its menu item says, and Ctrl+F is no search.
    const auto command = [&](const char* text) {
        // The first entry with the same key and modifiers decides. Without one the result is 0,
        // which equals none of the commands expected below.
        const ACCEL key = KeyOfText(text);
        for (const ACCEL& a : entries)
            if (a.key == key.key && (a.fVirt & ~FNOINVERT) == key.fVirt)
                return static_cast<UINT>(a.cmd);
        return 0u;
    };
    EXPECT_EQ(command("Ctrl+F"), ID_BRING_FORWARD);
    EXPECT_EQ(command("Ctrl+B"), ID_SEND_BACKWARD);
    EXPECT_EQ(command("Ctrl+Insert"), ID_EDIT_COPY);
    EXPECT_EQ(command("Alt+Backspace"), ID_EDIT_UNDO);
    EXPECT_EQ(command("Esc"), ID_VIEW_CANCEL);
    EXPECT_EQ(command("Ctrl+PageDown"), ID_VIEW_NEXT_PAGE);
}

TEST_F(ProgramMenusTest, DiagramFileMenuShowsItsItemsInOrder)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(129));
    ASSERT_EQ(ItemText(menu, 0), Utf8ToCp932("ファイル(&F)").GetString());
    CMenu* pFile = menu.GetSubMenu(0);
    ASSERT_NE(pFile, nullptr);
    struct Row
    {
        UINT id; // 0: separator, -1: popup
        const char* text;
    };
    // The texts are written in UTF-8 and converted to code page 932 for the comparison. A tab
    // parts the item's name from its key text.
    const Row rows[] = {
        {57600, "新規作成(&N)\tCtrl+N"},
        {57601, "開く(&O)...\tCtrl+O"},
        {57602, "閉じる(&C)\tCtrl+W"},
        {57603, "上書き保存(&S)\tCtrl+S"},
        {57604, "名前を付けて保存(&A)..."},
        {0, ""},
        {33161, "インポート(&I)..."},
        {32960, "エクスポート(&E)..."},
        {0, ""},
        {57605, "ページ設定(&T)..."},
        {57609, "印刷プレビュー(&V)"},
        {57607, "印刷(&P)...\tCtrl+P"},
        {57606, "プリンタの設定(&R)..."},
        {0, ""},
        {33352, "ファイル情報(&M)..."},
        {0, ""},
        {33007, "フォルダの表示(&F)"},
        {0, ""},
        {static_cast<UINT>(-1), "最近使用したテーマ"},
        {0, ""},
        {57612, "メール送信(&D)..."},
        {0, ""},
        {57665, "アプリケーションの終了(&X)"},
    };
    // The loop takes one menu position for each row, so the counts must agree before it starts.
    ASSERT_EQ(pFile->GetMenuItemCount(), static_cast<int>(std::size(rows)));
    // Asked once before the loop, because each call starts a process.
    const bool iconv = HaveIconv();
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i)
    {
        SCOPED_TRACE("item " + std::to_string(i) + " " + rows[i].text);
        EXPECT_EQ(pFile->GetMenuItemID(i), rows[i].id);
        const std::string text = ItemText(*pFile, i);
        EXPECT_EQ(text, Utf8ToCp932(rows[i].text).GetString());
        if (rows[i].id == 0)
        {
            EXPECT_NE(pFile->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR, 0u);
        }
        else if (iconv)
        {
            // The check above uses this code base's own conversion. Decoding the menu's bytes with
            // iconv back to the UTF-8 row would reveal a wrong entry in that table, which could
            // otherwise sit in both sides of the first comparison.
            EXPECT_EQ(IconvDecode(text), rows[i].text);
        }
    }
    // The recent-file popup: the hidden marker and the framework's list start.
    CMenu* pRecent = pFile->GetSubMenu(18);
    // Position 18 is the popup row of the table above, counted from 0 with the separators
    // included.
    ASSERT_NE(pRecent, nullptr);
    ASSERT_EQ(pRecent->GetMenuItemCount(), 2);
    EXPECT_EQ(pRecent->GetMenuItemID(0), ID_FILE_MRU_PLACEHOLDER);
    EXPECT_NE(pRecent->GetMenuState(0, MF_BYPOSITION) & MF_DISABLED, 0u);
    EXPECT_EQ(pRecent->GetMenuItemID(1), ID_FILE_MRU_FIRST);
    EXPECT_NE(pRecent->GetMenuState(1, MF_BYPOSITION) & MF_GRAYED, 0u);
}

TEST_F(ProgramMenusTest, ReferencedPopupsAreCopiesOfTheirSource)
{
    // "as in menu N": the help popup of 393, 129 and 444 is the one of 128,
    // and 444's zoom popup is 129's.
    const auto texts = [](HMENU h) {
        std::vector<std::string> v;
        // The walk starts with an empty path, so the strings don't depend on which menu the popup
        // hangs in. Two lists are equal only if order, nesting, ids and texts all agree.
        ForEachItem(h, "", [&](HMENU m, int i, const std::string& path) {
            v.push_back(path + "|" + std::to_string(GetMenuItemID(m, i)) + "|" + ItemText(m, i));
        });
        return v;
    };
    CMenu start, folder, diagram, document;
    ASSERT_TRUE(start.LoadMenu(128) && folder.LoadMenu(393) && diagram.LoadMenu(129) && document.LoadMenu(444));
    // The help popup is taken as the last top-level entry of each menu, so a popup added after it
    // would break these comparisons.
    const auto help = texts(*start.GetSubMenu(start.GetMenuItemCount() - 1));
    EXPECT_EQ(texts(*folder.GetSubMenu(folder.GetMenuItemCount() - 1)), help);
    EXPECT_EQ(texts(*diagram.GetSubMenu(diagram.GetMenuItemCount() - 1)), help);
    EXPECT_EQ(texts(*document.GetSubMenu(document.GetMenuItemCount() - 1)), help);
    // Only the print-preview menu offers the version check.
    for (CMenu* pMenu : {&start, &folder, &diagram, &document})
        EXPECT_EQ(pMenu->GetMenuState(ID_CHECK_VERSION, MF_BYCOMMAND), static_cast<UINT>(-1));
    CMenu preview;
    ASSERT_TRUE(preview.LoadMenu(392));
    // By command, GetMenuState also searches the popups below the menu, and it returns -1 when the
    // id is nowhere in them.
    EXPECT_NE(preview.GetMenuState(ID_CHECK_VERSION, MF_BYCOMMAND), static_cast<UINT>(-1));
    // Delete in the document layout's Edit menu is the framework's clear.
    EXPECT_NE(document.GetMenuState(ID_EDIT_CLEAR, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(document.GetMenuState(ID_OBJECT_DELETE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

// An unknown toolbar id gives an empty list, so a caller can't tell it from a toolbar without
// buttons.
std::vector<UINT> Buttons(UINT nID)
{
    const CToolBarResource* pBar = FindProgramToolBar(nID);
    return pBar == nullptr ? std::vector<UINT>{} : std::vector<UINT>(pBar->pButtons, pBar->pButtons + pBar->nCount);
}

TEST_F(ProgramMenusTest, ToolBarsHoldTheirDefaultButtons)
{
    for (const CToolBarResource& bar : ProgramToolBarResources())
    {
        SCOPED_TRACE("toolbar " + std::to_string(bar.nID));
        EXPECT_EQ(bar.cxButton, 16);
        EXPECT_EQ(bar.cyButton, 15);
        // This has to hold before the first and last buttons are read: with a count of 0, nCount -
        // 1 would wrap round to a huge index.
        ASSERT_GT(bar.nCount, 0u);
        EXPECT_NE(bar.pButtons[0], ID_SEPARATOR);
        EXPECT_NE(bar.pButtons[bar.nCount - 1], ID_SEPARATOR);
    }
    // The start toolbar has five buttons.
    const auto start = Buttons(128);
    EXPECT_EQ(std::count_if(start.begin(), start.end(), [](UINT id) { return id != ID_SEPARATOR; }), 5);

    // The per-page toolbars show toolbar 193's arrangement buttons, without
    // its grid button.
    auto run = Buttons(193);
    ASSERT_EQ(run.back(), ID_GRID_SHOW);
    // Drops the grid button and the entry in front of it. The next check confirms that what is
    // left ends with the last arrangement button.
    run.resize(run.size() - 2);
    ASSERT_EQ(run.back(), ID_SEND_BACKWARD);
    for (const UINT nBar : {790u, 798u, 800u, 802u})
    {
        SCOPED_TRACE("toolbar " + std::to_string(nBar));
        const auto buttons = Buttons(nBar);
        // std::search asks for the whole run in one piece and in the same order, so a button
        // missing from it or put in between fails.
        EXPECT_NE(std::search(buttons.begin(), buttons.end(), run.begin(), run.end()), buttons.end());
        EXPECT_EQ(std::find(buttons.begin(), buttons.end(), ID_GRID_SHOW), buttons.end());
    }
    EXPECT_EQ(Buttons(798).back(), ID_CALCULATE);

    // The easy-connect palette: three rows of three, the link object centred.
    const CToolBarResource* pPalette = FindProgramToolBar(462);
    ASSERT_NE(pPalette, nullptr);
    EXPECT_EQ(pPalette->nColumns, 3);
    ASSERT_EQ(pPalette->nCount, 9u);
    // With three columns, index 4 lies in row 4 / 3 = 1 and column 4 % 3 = 1, counted from 0,
    // which is the middle cell.
    EXPECT_EQ(pPalette->pButtons[4], ID_EASY_LINK_OBJECT);
    EXPECT_EQ(Buttons(286), std::vector<UINT>{ID_FULL_SCREEN_END});
    // 129 is a menu but not a toolbar: the same number in another kind of resource must not be
    // found here.
    EXPECT_EQ(FindProgramToolBar(129), nullptr);
}

TEST_F(ProgramMenusTest, ContextMenusOfTheDiagramView)
{
    // The drop menu: a move, a move onto a card, a handle drag; the handle
    // drag's item 1 is the relation popup.
    CMenu drop;
    ASSERT_TRUE(drop.LoadMenu(293));
    ASSERT_EQ(drop.GetMenuItemCount(), 3);
    EXPECT_EQ(drop.GetSubMenu(0)->GetMenuItemID(0), ID_DROP_MOVE_HERE);
    EXPECT_EQ(drop.GetSubMenu(1)->GetMenuItemID(0), ID_DROP_MOVE_BESIDE);
    CMenu* pRelate = drop.GetSubMenu(2)->GetSubMenu(1);
    ASSERT_NE(pRelate, nullptr);
    EXPECT_EQ(ItemText(*drop.GetSubMenu(2), 1), Utf8ToCp932("関係付け(&L)").GetString());
    EXPECT_EQ(pRelate->GetMenuItemID(0), ID_RELATE_CENTRE);

    // The card arrangements: "自動(&A)", a separator and the commands of
    // that island size.
    const std::pair<UINT, int> sizes[] = {{449, 2}, {450, 3}, {451, 4}, {452, 3}, {453, 3},
                                          {454, 4}, {466, 3}, {467, 5}, {468, 6}};
    for (const auto& [nMenu, nCommands] : sizes)
    {
        SCOPED_TRACE("menu " + std::to_string(nMenu));
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(nMenu));
        EXPECT_EQ(ItemText(menu, 0), Utf8ToCp932("カードの配置(&C)").GetString());
        CMenu* pPopup = menu.GetSubMenu(0);
        ASSERT_NE(pPopup, nullptr);
        EXPECT_EQ(pPopup->GetMenuItemID(0), ID_ISLAND_REARRANGE);
        EXPECT_NE(pPopup->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
        // The 2 stands for the automatic item and the separator. Menu 468 with its 6 commands must
        // therefore have 8 items.
        EXPECT_EQ(pPopup->GetMenuItemCount(), 2 + nCommands);
    }
}

// The generator refuses faulty data and writes nothing.
TEST(MenuTableGenTest, RefusesFaultyData)
{
    const std::filesystem::path gen = TIVANE_MENUTABLEGEN;
    // A missing program would also make the command fail, and every case that expects a refusal
    // would then pass for the wrong reason.
    ASSERT_TRUE(std::filesystem::exists(gen));
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tivane-menutablegen-test";
    std::filesystem::create_directories(dir);
    // These four texts form a valid set of input. Each faulty case replaces just one of them, so a
    // refusal can be traced to that text. A doubled backslash puts a backslash and a letter into
    // the data, not a real tab or line end.
    const std::string goodMenus = "menu 1\n- \"File(&F)\": 57600 \"New(&N)\\tCtrl+N\", -, 57665 \"Exit(&X)\".\n";
    const std::string goodKeys = "accelerators 1\nCtrl+N\t57600\n";
    const std::string goodBars = "- 1: 57600 \"New\", -, 57665.\n";
    const std::string goodStrings = "57600\tMake a file\\nNew\n";
    struct Case
    {
        const char* name;
        std::string menus, keys, bars, strings;
        bool ok;
    };
    // Some cases work as pairs: a bare 57600 is refused, but passes once a "special" line declares
    // it. The emoji has no place in code page 932, nor has the wave dash U+301C, since that code
    // page maps its similar character to U+FF5E. 65536 is one more than 16 bits can hold.
    const Case cases[] = {
        {"good", goodMenus, goodKeys, goodBars, goodStrings, true},
        {"bare id not special", "menu 1\n- \"F\": 57600.\n", goodKeys, goodBars, goodStrings, false},
        {"special id", "special 57600 \"x\" grayed\nmenu 1\n- \"F\": 57600.\n", goodKeys, goodBars, goodStrings, true},
        {"empty popup", "menu 1\n- \"F\": submenu \"S\" (), 1 \"x\".\n", goodKeys, goodBars, goodStrings, false},
        {"menu twice", goodMenus + goodMenus, goodKeys, goodBars, goodStrings, false},
        {"as in unknown menu", "menu 1\n- \"F\": as in menu 2.\n", goodKeys, goodBars, goodStrings, false},
        {"not code page 932", "menu 1\n- \"F\": 1 \"\xF0\x9F\x98\x80\".\n", goodKeys, goodBars, goodStrings, false},
        {"wave dash", "menu 1\n- \"F\": 1 \"\xE3\x80\x9C\".\n", goodKeys, goodBars, goodStrings, false},
        {"other escape", "menu 1\n- \"F\": 1 \"a\\nb\".\n", goodKeys, goodBars, goodStrings, false},
        {"unknown key", goodMenus, "accelerators 1\nCtrl+Enterprise\t57600\n", goodBars, goodStrings, false},
        {"key twice", goodMenus, "accelerators 1\nCtrl+N, Ctrl+N\t57600\n", goodBars, goodStrings, false},
        {"tool tip differs", goodMenus, goodKeys, "- 1: 57600 \"Old\".\n", goodStrings, false},
        {"tool tip without string", goodMenus, goodKeys, "- 1: 57601 \"Open\".\n", goodStrings, false},
        {"unknown run", goodMenus, goodKeys, "- 1: 57600, the missing run.\n", goodStrings, false},
        {"id out of range", "menu 1\n- \"F\": 65536 \"x\".\n", goodKeys, goodBars, goodStrings, false},
        {"nesting too deep",
         "menu 1\n- \"F\": " +
             [] {
                 // Builds twelve popups, one inside the other, around a single item. The brackets
                 // balance, so the depth is the only thing to refuse.
                 std::string s;
                 for (int i = 0; i < 12; ++i)
                     s += "submenu \"S\" (";
                 s += "1 \"x\"";
                 for (int i = 0; i < 12; ++i)
                     s += ")";
                 return s;
             }() +
             ".\n",
         goodKeys, goodBars, goodStrings, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Writes one input file and returns its path for the command line. The stream is a
        // temporary that closes at the end of its statement, so the file is complete before the
        // generator reads it.
        const auto write = [&](const char* name, const std::string& text) {
            std::ofstream(dir / name, std::ios::binary) << text;
            return (dir / name).string();
        };
        const std::string out = (dir / "out.cpp").string();
        // An output left by the case before would make a refusal look as if it had written
        // something.
        std::filesystem::remove(out);
        // The generator takes the menus, keys, toolbars and strings in this order and then the
        // output path. Its error messages go to a file, which keeps the expected ones out of the
        // test's own output.
        const std::string command = gen.string() + " " + write("m.txt", c.menus) + " " + write("k.txt", c.keys) + " " +
                                    write("t.txt", c.bars) + " " + write("s.txt", c.strings) + " " + out + " 2> " +
                                    (dir / "err.txt").string();
        // The exit status and the output file must tell the same story: success with a file, or
        // failure without one.
        EXPECT_EQ(std::system(command.c_str()) == 0, c.ok);
        EXPECT_EQ(std::filesystem::exists(out), c.ok);
    }
    std::filesystem::remove_all(dir);
}

} // namespace

} // namespace program_menus_test
