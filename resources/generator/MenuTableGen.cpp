// Writes the program's menus, key tables and default toolbars as C++ from
// their UTF-8 data files, at build time:
//
//   MenuTableGen <menus> <keys> <toolbars> <command strings> <output .cpp>
//
// The output defines ProgramMenuResources(), ProgramAcceleratorResources() and
// ProgramToolBarResources() (resources/Program/ProgramMenus.h) with texts in
// code page 932. The formats are described at the top of each data file.
// The command strings are read only to check that every tool tip a toolbar
// line names is the part after the line feed of its command's string, so the
// two files cannot drift apart.
//
// Any fault fails the build with "file:line: message" and writes nothing: a
// text code page 932 cannot hold (or gives back as another character), an
// empty popup, a special item nobody declared, a menu, table or toolbar id
// used twice, a key that a table lists twice, an unknown key name, a tool tip
// that differs from the command's string.
#include "resources/generator/GeneratorSupport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using namespace ResourceGen;

// Bounds on the input, far above any real table.
constexpr std::size_t kMaxLineBytes = 16384;
// Counted in code page 932 bytes once "\t" has become one tab, so a double-byte character uses two
// of the 255.
constexpr std::size_t kMaxTextBytes = 255;
constexpr std::size_t kMaxItems = 512;
// A popup on a "- " line has depth 1 and each submenu written inside it adds one, so a ninth level
// fails. This bounds the recursion of Items and Item.
constexpr int kMaxDepth = 8;

// text points into the data string given to Lines, so that string must outlive the Line and any
// Cursor made from it.
struct Line
{
    std::size_t no;
    std::string_view text;
};

// The lines that are neither empty nor comments, with their numbers.
std::vector<Line> Lines(const std::string& path, const std::string& data)
{
    std::vector<Line> lines;
    std::size_t no = 0;
    std::size_t pos = 0;
    while (pos < data.size())
    {
        std::size_t end = data.find('\n', pos);
        if (end == std::string::npos)
            end = data.size();
        std::string_view line(data.data() + pos, end - pos);
        pos = end + 1;
        // Skipped lines count too, so a fault names the line number an editor shows.
        ++no;
        if (line.size() > kMaxLineBytes)
            throw Fault{path + ":" + std::to_string(no) + ": line longer than " + std::to_string(kMaxLineBytes) +
                        " bytes"};
        // The carriage return goes before the test for an empty line, so that a blank line of a
        // CRLF file is skipped. Left in, it would also cling to the last field of a line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        lines.push_back({no, line});
    }
    return lines;
}

// A cursor over one line; every fault names the file and line.
class Cursor
{
public:
    // The path is kept by reference and must outlive the cursor. The line is copied, but its text
    // still points into the file's data.
    Cursor(const std::string& path, const Line& line) : m_path(path), m_line(line), m_s(line.text) {}

    // Callers rely on this not returning: they use a pointer or iterator right after the test that
    // called it, and Quoted has no return after its catch.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw Fault{m_path + ":" + std::to_string(m_line.no) + ": " + what};
    }
    void SkipSpace()
    {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t'))
            ++m_pos;
    }
    bool AtEnd()
    {
        SkipSpace();
        return m_pos >= m_s.size();
    }
    // Compares a bare prefix and does not look for the end of a word. That is why the line
    // keywords carry their own trailing space, while after a word such as "grayed" the next call
    // has to refuse any leftover letters. Blanks are skipped even when the word does not match.
    bool Peek(std::string_view word)
    {
        SkipSpace();
        return m_s.substr(m_pos, word.size()) == word;
    }
    // Moves past the word only on a match, so a caller can try one alternative after another.
    bool Accept(std::string_view word)
    {
        if (!Peek(word))
            return false;
        m_pos += word.size();
        return true;
    }
    void Expect(std::string_view word)
    {
        if (!Accept(word))
            Fail("\"" + std::string(word) + "\" expected at \"" + std::string(Rest()) + "\"");
    }
    bool PeekNumber()
    {
        SkipSpace();
        return m_pos < m_s.size() && m_s[m_pos] >= '0' && m_s[m_pos] <= '9';
    }
    // Zero is refused like any number above maxValue. This leaves id 0 free to stand for a
    // separator among the toolbar buttons.
    unsigned Number(unsigned maxValue = kMaxId)
    {
        SkipSpace();
        std::size_t end = m_pos;
        while (end < m_s.size() && m_s[end] >= '0' && m_s[end] <= '9')
            ++end;
        if (end == m_pos)
            Fail("a number expected at \"" + std::string(Rest()) + "\"");
        // The start value is already out of range and stays so when there are more than 10 digits,
        // so such a number fails the test below without being converted. Up to 10 digits fit the
        // type: with the default bound 65535 passes, while 65536 is converted and then refused.
        unsigned long long value = maxValue + 1ull;
        if (end - m_pos <= 10)
            std::from_chars(m_s.data() + m_pos, m_s.data() + end, value);
        if (value < 1 || value > maxValue)
            Fail("number " + std::string(m_s.substr(m_pos, end - m_pos)) + " is outside 1.." +
                 std::to_string(maxValue));
        m_pos = end;
        return static_cast<unsigned>(value);
    }
    // A quoted text: UTF-8 in, code page 932 out; "\t" is the only escape.
    std::string Quoted(std::string* pUtf8 = nullptr)
    {
        Expect("\"");
        // The first quote after the opening one closes the text, so a text cannot contain a quote.
        const std::size_t close = m_s.find('"', m_pos);
        if (close == std::string_view::npos)
            Fail("a text without its closing quote");
        std::string utf8;
        for (std::size_t i = m_pos; i < close; ++i)
        {
            const char c = m_s[i];
            const auto b = static_cast<unsigned char>(c);
            if (c == '\\')
            {
                if (i + 1 < close && m_s[i + 1] == 't')
                {
                    utf8 += '\t';
                    ++i;
                    continue;
                }
                Fail("a backslash other than \"\\t\" in a text");
            }
            // The test uses the unsigned byte because UTF-8 bytes from 0x80 up are negative where
            // char is signed and would look like control characters.
            if (b < 0x20 || b == 0x7F)
                Fail("control character in a text");
            utf8 += c;
        }
        m_pos = close + 1;
        if (utf8.empty())
            Fail("empty text");
        // Run names and tool tips are kept in UTF-8. The conversion below still runs for them, so
        // they obey the same character and length limits as menu texts.
        if (pUtf8 != nullptr)
            *pUtf8 = utf8;
        // ToCp932 does not know where the text stands, so its fault is caught and thrown again
        // with the file and line.
        try
        {
            return ToCp932(utf8, kMaxTextBytes);
        }
        catch (const Fault& f)
        {
            Fail(f.message);
        }
    }
    // Words up to (not including) one of the stop characters.
    std::string_view Until(std::string_view stops)
    {
        SkipSpace();
        // Without a stop character find_first_of gives npos, which min turns into the end of the
        // line. The stop itself stays unread for the caller's next Accept or Expect.
        const std::size_t end = std::min(m_s.find_first_of(stops, m_pos), m_s.size());
        std::string_view words = m_s.substr(m_pos, end - m_pos);
        while (!words.empty() && words.back() == ' ')
            words.remove_suffix(1);
        m_pos = end;
        return words;
    }
    // The end of a line: an optional full stop, then nothing.
    void End()
    {
        Accept(".");
        if (!AtEnd())
            Fail("unexpected \"" + std::string(Rest()) + "\"");
    }
    std::string_view Rest() const { return m_s.substr(std::min(m_pos, m_s.size())); }

private:
    const std::string& m_path;
    Line m_line;
    std::string_view m_s;
    std::size_t m_pos = 0;
};

// A separator is written as an em dash, or as a plain hyphen.
bool AcceptDash(Cursor& c)
{
    return c.Accept("\xE2\x80\x94") || c.Accept("-");
}

// ---- menus

constexpr unsigned kFlagGrayed = 0x0001;   // MF_GRAYED
constexpr unsigned kFlagDisabled = 0x0002; // MF_DISABLED

// A node of the menu tree. Only a Popup fills items; a popup or separator keeps id 0, and a
// separator has no text. A state other than 0 comes only from a special item.
struct MenuItem
{
    enum Kind
    {
        Command,
        Separator,
        Popup
    } kind = Command;
    unsigned id = 0;
    unsigned state = 0;
    std::string text; // code page 932
    std::vector<MenuItem> items;
};

struct Menu
{
    unsigned id = 0;
    // The rest of the "menu" line; it is written as the comment above the menu's array.
    std::string words;
    std::vector<MenuItem> popups;
};

// What a menu item receives when its line gives only the number.
struct Special
{
    std::string text;
    unsigned state = 0;
};

// Searches depth first and tests a popup before its own items, so of several popups with the same
// text the first in file order wins. The texts are compared in code page 932. The result points
// into the given vector and is valid only while that is unchanged.
const MenuItem* FindPopup(const std::vector<MenuItem>& items, const std::string& text)
{
    for (const MenuItem& item : items)
    {
        if (item.kind != MenuItem::Popup)
            continue;
        if (item.text == text)
            return &item;
        if (const MenuItem* pFound = FindPopup(item.items, text))
            return pFound;
    }
    return nullptr;
}

// Reads the menu file in one pass, so the order of lines matters: a special item must be declared,
// and a menu named by "as in menu" must be given, above the line that uses it. Each "- " line adds
// a popup to the latest menu. The path is held by reference and must outlive the parser.
class MenuParser
{
public:
    explicit MenuParser(const std::string& path) : m_path(path) {}

    std::vector<Menu> Parse(const std::string& data)
    {
        for (const Line& line : Lines(m_path, data))
        {
            Cursor c(m_path, line);
            if (c.Accept("special "))
                ParseSpecial(c);
            else if (c.Accept("menu "))
            {
                Menu menu;
                menu.id = c.Number();
                menu.words = std::string(c.Rest());
                // The id becomes part of the array name kMenu<id> in the output, so a repeated id
                // would define the same array twice.
                if (FindMenu(menu.id) != nullptr)
                    c.Fail("menu " + std::to_string(menu.id) + " is already given");
                m_menus.push_back(std::move(menu));
            }
            else if (c.Accept("- "))
            {
                if (m_menus.empty())
                    c.Fail("a popup before the first \"menu\" line");
                MenuItem popup;
                popup.kind = MenuItem::Popup;
                popup.text = c.Quoted();
                c.Expect(":");
                // The popup joins its menu only after its items are parsed. A reference inside it
                // therefore cannot find the popup itself, and the tree stays finite.
                popup.items = ItemsOrReference(c, popup.text, 1);
                c.End();
                m_menus.back().popups.push_back(std::move(popup));
            }
            else
                c.Fail("a line must start with \"menu \", \"special \", \"- \" or \"#\"");
        }
        // A menu's popups stand on the lines after it, so this can be tested only when the whole
        // file has been read.
        for (const Menu& menu : m_menus)
        {
            if (menu.popups.empty())
                throw Fault{m_path + ": menu " + std::to_string(menu.id) + " has no popup"};
        }
        return m_menus;
    }

private:
    const Menu* FindMenu(unsigned id) const
    {
        for (const Menu& menu : m_menus)
        {
            if (menu.id == id)
                return &menu;
        }
        return nullptr;
    }

    // With neither word the state stays 0. Only one of the two is accepted, since End refuses
    // whatever follows it.
    void ParseSpecial(Cursor& c)
    {
        const unsigned id = c.Number();
        Special special;
        special.text = c.Quoted();
        if (c.Accept("grayed"))
            special.state = kFlagGrayed;
        else if (c.Accept("disabled"))
            special.state = kFlagDisabled;
        c.End();
        // emplace leaves an existing entry alone and reports false, which makes a second
        // declaration a fault instead of a silent change.
        if (!m_specials.emplace(id, special).second)
            c.Fail("special item " + std::to_string(id) + " is already declared");
    }

    // "as in menu <id>" (the popup of the same text there) or a list of items.
    std::vector<MenuItem> ItemsOrReference(Cursor& c, const std::string& text, int depth)
    {
        if (!c.Accept("as in menu "))
            return Items(c, depth);
        const unsigned id = c.Number();
        const Menu* pMenu = FindMenu(id);
        if (pMenu == nullptr)
            c.Fail("menu " + std::to_string(id) + " is not given above");
        const MenuItem* pPopup = FindPopup(pMenu->popups, text);
        if (pPopup == nullptr)
            c.Fail("menu " + std::to_string(id) + " has no popup \"" + Cp932ToUtf8(text) + "\"");
        // Returned as a copy, so the output holds the items in full and no link to the other menu.
        // For example, a popup "File" written "as in menu 5" gets the items of the first "File"
        // popup in menu 5, at whatever depth FindPopup meets it.
        return pPopup->items;
    }

    // Works in turn with Item, which comes back here through ItemsOrReference for a submenu. The
    // loop body runs before the comma test, so a list has at least one item, and a trailing comma
    // makes Item fail on what follows.
    std::vector<MenuItem> Items(Cursor& c, int depth)
    {
        if (depth > kMaxDepth)
            c.Fail("popups nested deeper than " + std::to_string(kMaxDepth));
        std::vector<MenuItem> items;
        do
        {
            if (items.size() >= kMaxItems)
                c.Fail("more than " + std::to_string(kMaxItems) + " items in one popup");
            items.push_back(Item(c, depth));
        } while (c.Accept(","));
        return items;
    }

    // Decides by how the item begins: a dash is a separator, "submenu" opens a nested list in
    // parentheses, and anything else must be a command number.
    MenuItem Item(Cursor& c, int depth)
    {
        MenuItem item;
        if (AcceptDash(c))
        {
            item.kind = MenuItem::Separator;
            return item;
        }
        if (c.Accept("submenu "))
        {
            item.kind = MenuItem::Popup;
            item.text = c.Quoted();
            c.Expect("(");
            item.items = ItemsOrReference(c, item.text, depth + 1);
            c.Expect(")");
            return item;
        }
        item.id = c.Number();
        if (c.Peek("\""))
        {
            item.text = c.Quoted();
            return item;
        }
        // A bare number takes both its text and its state from the special item. A number with its
        // own text returned above with state 0, even if a special item has the same id.
        const auto it = m_specials.find(item.id);
        if (it == m_specials.end())
            c.Fail("item " + std::to_string(item.id) + " has no text and is not a special item");
        item.text = it->second.text;
        item.state = it->second.state;
        return item;
    }

    const std::string& m_path;
    std::vector<Menu> m_menus;
    std::map<unsigned, Special> m_specials;
};

// ---- key tables

struct Key
{
    std::string flags; // C++ expression
    std::string key;   // C++ expression
    unsigned command = 0;
    std::string name; // as written, for faults and comments
};

struct KeyTable
{
    unsigned id = 0;
    std::string words;
    std::vector<Key> keys;
};

// The C++ name of a key, or empty when the name is unknown.
std::string KeyCode(std::string_view name)
{
    // The virtual-key code of a letter or digit equals its upper-case ASCII code, so a character
    // literal is enough. A lower-case letter is an unknown key.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return std::string("'") + name[0] + "'";
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F')
    {
        unsigned n = 0;
        const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        // The number must reach the end of the name, so "F1x" is unknown. F1 to F12 and F24 are
        // written by name, F13 to F23 as an offset: F13 gives "VK_F1 + 12".
        if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 24)
            return n <= 12 || n == 24 ? "VK_F" + std::to_string(n) : "VK_F1 + " + std::to_string(n - 1);
    }
    static const std::map<std::string_view, std::string_view> kNames = {
        {"Backspace", "VK_BACK"},    {"Tab", "VK_TAB"},         {"Enter", "VK_RETURN"},  {"Esc", "VK_ESCAPE"},
        {"Space", "VK_SPACE"},       {"PageUp", "VK_PRIOR"},    {"PageDown", "VK_NEXT"}, {"End", "VK_END"},
        {"Home", "VK_HOME"},         {"Left", "VK_LEFT"},       {"Up", "VK_UP"},         {"Right", "VK_RIGHT"},
        {"Down", "VK_DOWN"},         {"Insert", "VK_INSERT"},   {"Delete", "VK_DELETE"}, {"Pause", "VK_PAUSE"},
        {"ScrollLock", "VK_SCROLL"}, {"NumLock", "VK_NUMLOCK"}, {"Apps", "VK_APPS"}};
    const auto it = kNames.find(name);
    return it == kNames.end() ? std::string() : std::string(it->second);
}

// An "accelerators" line opens a table and the key lines after it add to that table. Each key in a
// comma list becomes an entry of its own with the same command.
std::vector<KeyTable> ParseKeys(const std::string& path, const std::string& data)
{
    std::vector<KeyTable> tables;
    for (const Line& line : Lines(path, data))
    {
        Cursor c(path, line);
        if (c.Accept("accelerators "))
        {
            KeyTable table;
            table.id = c.Number();
            table.words = std::string(c.Rest());
            for (const KeyTable& t : tables)
            {
                if (t.id == table.id)
                    c.Fail("key table " + std::to_string(table.id) + " is already given");
            }
            tables.push_back(std::move(table));
            continue;
        }
        if (tables.empty())
            c.Fail("a key before the first \"accelerators\" line");
        // "<key>[, <key>...]<TAB><command>[<TAB><words>]"
        const std::size_t tab = line.text.find('\t');
        // The fields are cut from line.text itself because the cursor skips tabs as blanks. From
        // here on the cursor serves only to report faults.
        if (tab == std::string_view::npos)
            c.Fail("no tab between the keys and the command");
        const std::string_view keyList = line.text.substr(0, tab);
        std::string_view commandText = line.text.substr(tab + 1);
        // Drops the words after a second tab. Without one, find gives npos and substr keeps the
        // whole field.
        commandText = commandText.substr(0, commandText.find('\t'));
        unsigned command = 0;
        const auto [end, ec] = std::from_chars(commandText.data(), commandText.data() + commandText.size(), command);
        // Comparing end with the end of the field refuses trailing characters, such as "12x" or a
        // number followed by a space.
        if (ec != std::errc() || end != commandText.data() + commandText.size() || command < 1 || command > kMaxId)
            c.Fail("the command is not a number in 1.." + std::to_string(kMaxId));
        std::size_t start = 0;
        // The test is <= so that a trailing comma is noticed. In "F1," the size is 3 and start is
        // 3 after the first key, so one more round finds an empty name and fails. After a last key
        // without a comma, start is size + 1 and the loop ends.
        while (start <= keyList.size())
        {
            std::size_t comma = keyList.find(',', start);
            if (comma == std::string_view::npos)
                comma = keyList.size();
            std::string_view written = keyList.substr(start, comma - start);
            while (!written.empty() && written.front() == ' ')
                written.remove_prefix(1);
            start = comma + 1;
            if (written.empty())
                c.Fail("an empty key name");
            Key key;
            key.command = command;
            key.name = std::string(written);
            key.flags = "FVIRTKEY | FNOINVERT";
            std::string_view rest = written;
            bool ctrl = false, shift = false, alt = false;
            // Takes the modifiers in whatever order they are written, each once. A repeated one
            // stops the loop and stays in rest, where KeyCode does not know it: "Ctrl+Ctrl+A" is a
            // fault.
            for (;;)
            {
                if (rest.substr(0, 5) == "Ctrl+" && !ctrl)
                    ctrl = true, rest.remove_prefix(5);
                else if (rest.substr(0, 6) == "Shift+" && !shift)
                    shift = true, rest.remove_prefix(6);
                else if (rest.substr(0, 4) == "Alt+" && !alt)
                    alt = true, rest.remove_prefix(4);
                else
                    break;
            }
            key.key = KeyCode(rest);
            if (key.key.empty())
                c.Fail("unknown key \"" + std::string(written) + "\"");
            // The flags are added in a fixed order, whatever the written one. "Ctrl+Shift+A" and
            // "Shift+Ctrl+A" thus give the same string, which the duplicate test below needs
            // because it compares strings.
            if (shift)
                key.flags += " | FSHIFT";
            if (ctrl)
                key.flags += " | FCONTROL";
            if (alt)
                key.flags += " | FALT";
            for (const Key& k : tables.back().keys)
            {
                if (k.flags == key.flags && k.key == key.key)
                    c.Fail("key " + key.name + " is already in the table");
            }
            if (tables.back().keys.size() >= kMaxItems)
                c.Fail("more than " + std::to_string(kMaxItems) + " keys in one table");
            tables.back().keys.push_back(std::move(key));
        }
    }
    // Tested at the end because a table's keys follow its header. A table without keys would
    // become an array without elements in the output.
    for (const KeyTable& t : tables)
    {
        if (t.keys.empty())
            throw Fault{path + ": key table " + std::to_string(t.id) + " has no key"};
    }
    return tables;
}

// ---- toolbars

struct Button
{
    unsigned id = 0; // 0: a separator
    // In UTF-8, unlike the menu texts. It serves only the comparison in CheckTips and is not
    // written to the output.
    std::optional<std::string> tip;
    // A button copied through a run keeps the line where it was first written, so a tool tip fault
    // points there and not at the line that uses the run.
    std::size_t lineNo = 0;
};

struct ToolBar
{
    unsigned id = 0;
    std::string words;
    // Stays 0 when the line has no "columns" and is written to the output like that.
    unsigned columns = 0;
    std::vector<Button> buttons;
};

struct ToolBarData
{
    // One size for every toolbar; a "size" line replaces it wherever it stands in the file, and
    // the last such line counts.
    unsigned cx = 16, cy = 15;
    std::vector<ToolBar> bars;
};

// Reads the file in one pass: a run can name only a toolbar given above it, and a toolbar can list
// only runs given above it.
ToolBarData ParseToolBars(const std::string& path, const std::string& data)
{
    ToolBarData result;
    // std::less<> lets find take the string_view from Until without building a string first.
    std::map<std::string, std::vector<Button>, std::less<>> runs;
    auto find = [&](unsigned id) -> const ToolBar* {
        for (const ToolBar& bar : result.bars)
        {
            if (bar.id == id)
                return &bar;
        }
        return nullptr;
    };
    for (const Line& line : Lines(path, data))
    {
        Cursor c(path, line);
        if (c.Accept("size "))
        {
            result.cx = c.Number(256);
            result.cy = c.Number(256);
            c.End();
        }
        else if (c.Accept("run "))
        {
            // run "<name>" = <toolbar> .. <last button>
            std::string name;
            c.Quoted(&name);
            c.Expect("=");
            const ToolBar* pBar = find(c.Number());
            if (pBar == nullptr)
                c.Fail("a run of a toolbar not given above");
            c.Expect("..");
            const unsigned last = c.Number();
            c.End();
            std::vector<Button> run;
            // Copies from the toolbar's first button through the first one with the id last,
            // separators included. If toolbar 5 holds 101, 102, 0, 103, 104, then "5 .. 103" gives
            // 101, 102, 0, 103.
            for (const Button& b : pBar->buttons)
            {
                run.push_back(b);
                if (b.id == last)
                    break;
            }
            // If the loop ran to the end without a match, the last copied button has another id. A
            // separator cannot match, since Number refuses 0.
            if (run.empty() || run.back().id != last)
                c.Fail("toolbar " + std::to_string(pBar->id) + " has no button " + std::to_string(last));
            if (!runs.emplace(name, std::move(run)).second)
                c.Fail("run \"" + name + "\" is already given");
        }
        else if (c.Accept("- "))
        {
            ToolBar bar;
            bar.id = c.Number();
            if (find(bar.id) != nullptr)
                c.Fail("toolbar " + std::to_string(bar.id) + " is already given");
            if (c.Accept("("))
            {
                bar.words = std::string(c.Until(")"));
                c.Expect(")");
            }
            if (c.Accept("columns "))
                bar.columns = c.Number(64);
            c.Expect(":");
            // A continue in a do loop goes on to the condition, so the comma after a separator or
            // a run is still read. The body runs before that test, which gives a toolbar at least
            // one entry.
            do
            {
                if (bar.buttons.size() >= kMaxItems)
                    c.Fail("more than " + std::to_string(kMaxItems) + " buttons");
                Button button;
                button.lineNo = line.no;
                if (AcceptDash(c))
                {
                    bar.buttons.push_back(button);
                    continue;
                }
                // An entry that does not begin with a digit is taken as a run name, up to the next
                // comma or full stop. A run is therefore listed without quotes, and its name must
                // contain neither of these characters to be found.
                if (!c.PeekNumber())
                {
                    const std::string_view name = c.Until(",.");
                    const auto it = runs.find(name);
                    if (it == runs.end())
                        c.Fail("\"" + std::string(name) + "\" is neither a button nor a run");
                    // The buttons are copied in place, so nothing of the run itself reaches the
                    // output.
                    bar.buttons.insert(bar.buttons.end(), it->second.begin(), it->second.end());
                    continue;
                }
                button.id = c.Number();
                if (c.Peek("\""))
                {
                    std::string utf8;
                    c.Quoted(&utf8);
                    button.tip = utf8;
                }
                bar.buttons.push_back(button);
            } while (c.Accept(","));
            c.End();
            result.bars.push_back(std::move(bar));
        }
        else
            c.Fail("a line must start with \"size \", \"run \", \"- \" or \"#\"");
    }
    return result;
}

// The tool tips of the command strings (the part after the first line
// feed), by command, in UTF-8; the string table's own build reads the same
// file with the same rules.
std::map<unsigned, std::string> CommandTips(const std::string& path, const std::string& data)
{
    StringTable table;
    ParseStringData(path, data, kMaxStringLineBytes, table);
    std::map<unsigned, std::string> tips;
    for (const auto& [id, cp932] : table.texts)
    {
        const std::string text = Cp932ToUtf8(cp932);
        // A command string "Opens a file\nOpen" gives the tip "Open". A string without a line feed
        // gets no entry, and CheckTips reports it if a button names a tip for that command.
        if (const std::size_t lf = text.find('\n'); lf != std::string::npos)
            tips.emplace(id, text.substr(lf + 1));
    }
    return tips;
}

// Stops at the first tip that has no counterpart or differs from it by even one byte. A button
// without a tip passes unchecked, because a toolbar line need not repeat the tip.
void CheckTips(const std::string& path, const ToolBarData& data, const std::string& stringsPath,
               const std::map<unsigned, std::string>& tips)
{
    for (const ToolBar& bar : data.bars)
    {
        for (const Button& b : bar.buttons)
        {
            if (!b.tip)
                continue;
            const auto it = tips.find(b.id);
            const std::string where = path + ":" + std::to_string(b.lineNo) + ": ";
            if (it == tips.end())
                throw Fault{where + "command " + std::to_string(b.id) + " has a tool tip but no \"prompt\\ntip\" in " +
                            stringsPath};
            if (it->second != *b.tip)
                throw Fault{where + "tool tip \"" + *b.tip + "\" of command " + std::to_string(b.id) +
                            " differs from \"" + it->second + "\" in " + stringsPath};
        }
    }
}

// ---- output

void WriteItems(std::ostringstream& out, const std::vector<MenuItem>& items, int depth)
{
    // Flattens the tree into rows: a popup's row comes first, then its items, then the popup's
    // next sibling. The order of the rows and MF_END alone carry the nesting; the indentation by
    // depth is only for the reader.
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const MenuItem& item = items[i];
        std::string flags;
        auto add = [&](const char* f) { flags += flags.empty() ? f : std::string(" | ") + f; };
        if (item.kind == MenuItem::Popup)
            add("MF_POPUP");
        if (item.kind == MenuItem::Separator)
            add("MF_SEPARATOR");
        if (item.state & kFlagGrayed)
            add("MF_GRAYED");
        if (item.state & kFlagDisabled)
            add("MF_DISABLED");
        // Marks the last row of its own level, not of the array. When a popup is the last of its
        // level, its row gets "MF_POPUP | MF_END" and its items still follow, closed by an MF_END
        // of their own.
        if (i + 1 == items.size())
            add("MF_END");
        if (flags.empty())
            flags = "0";
        out << "    " << std::string(static_cast<std::size_t>(depth) * 4, ' ') << "{" << flags << ", " << item.id
            << ", " << (item.kind == MenuItem::Separator ? std::string("nullptr") : Literal(item.text)) << "},";
        // A separator has no text to show. For the others the comment gives the readable text,
        // since Literal writes double-byte characters as hex escapes.
        if (item.kind != MenuItem::Separator)
            out << " // " << Shown(item.text);
        out << "\n";
        if (item.kind == MenuItem::Popup)
            WriteItems(out, item.items, depth + 1);
    }
}

// Visits popups at every depth. WriteItems sets MF_END on a list's last item, so an empty popup
// would have no row to end it, and the rows after it would be read as its items.
void CheckPopups(const std::string& path, const Menu& menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items)
    {
        if (item.kind != MenuItem::Popup)
            continue;
        if (item.items.empty())
            throw Fault{path + ": menu " + std::to_string(menu.id) + ": popup \"" + Cp932ToUtf8(item.text) +
                        "\" is empty"};
        CheckPopups(path, menu, item.items);
    }
}

// Builds the whole output in memory: first an array for each menu, key table and toolbar, then the
// lists that refer to these arrays by name and so must come after them, and last the three
// functions that return the lists. It relies on ids being unique within each kind, as the parsers
// ensure.
std::string Generate(const std::vector<Menu>& menus, const std::vector<KeyTable>& keys, const ToolBarData& bars,
                     const std::vector<std::string>& sources)
{
    std::ostringstream out;
    out << "// Generated by MenuTableGen from";
    // Only the file name after the last slash is written, so the output does not depend on the
    // directory the data files lie in.
    for (const std::string& s : sources)
        out << " " << s.substr(s.rfind('/') == std::string::npos ? 0 : s.rfind('/') + 1);
    out << "; edit those files.\n// Texts are code page 932 bytes.\n"
        << "#include \"resources/Program/ProgramMenus.h\"\n\n"
        << "#include \"framework/win/Keys.h\"\n\n"
        << "namespace\n{\n\n";
    for (const Menu& menu : menus)
    {
        out << "// " << menu.words << "\n"
            << "const MENUTEMPLATEITEM kMenu" << menu.id << "[] = {\n";
        WriteItems(out, menu.popups, 0);
        out << "};\n\n";
    }
    // std::size in these rows counts the whole flat array, nested items included, and not just the
    // popups at the top.
    out << "const CMenuResource kMenus[] = {\n";
    for (const Menu& menu : menus)
        out << "    {" << menu.id << ", nullptr, kMenu" << menu.id << ", std::size(kMenu" << menu.id << ")},\n";
    out << "};\n\n";

    for (const KeyTable& table : keys)
    {
        out << "// " << table.words << "\n"
            << "const ACCEL kKeys" << table.id << "[] = {\n";
        // The flags and key are C++ expressions already, so they are written without quotes; the
        // name as typed in the data file follows as a comment.
        for (const Key& k : table.keys)
            out << "    {" << k.flags << ", " << k.key << ", " << k.command << "}, // " << k.name << "\n";
        out << "};\n\n";
    }
    out << "const CAcceleratorResource kKeyTables[] = {\n";
    for (const KeyTable& table : keys)
        out << "    {" << table.id << ", kKeys" << table.id << ", std::size(kKeys" << table.id << ")},\n";
    out << "};\n\n";

    for (const ToolBar& bar : bars.bars)
    {
        if (!bar.words.empty())
            out << "// " << bar.words << "\n";
        out << "const UINT kToolBar" << bar.id << "[] = {";
        // Starts a new line after every 12 ids: i = 0, 12, 24 and so on. A separator appears as 0.
        for (std::size_t i = 0; i < bar.buttons.size(); ++i)
            out << (i % 12 == 0 ? "\n    " : " ") << bar.buttons[i].id << ",";
        out << "\n};\n\n";
    }
    // The common button size is repeated in each toolbar's row.
    out << "const CToolBarResource kToolBars[] = {\n";
    for (const ToolBar& bar : bars.bars)
        out << "    {" << bar.id << ", " << bars.cx << ", " << bars.cy << ", " << bar.columns << ", kToolBar" << bar.id
            << ", std::size(kToolBar" << bar.id << ")},\n";
    out << "};\n\n} // namespace\n\n"
        << "std::span<const CMenuResource> ProgramMenuResources()\n{\n"
        << "    return kMenus;\n}\n\n"
        << "std::span<const CAcceleratorResource> ProgramAcceleratorResources()\n{\n"
        << "    return kKeyTables;\n}\n\n"
        << "std::span<const CToolBarResource> ProgramToolBarResources()\n{\n"
        << "    return kToolBars;\n}\n";
    return out.str();
}

// Parses and checks the four inputs and builds the text before the output file is opened, so a
// fault in the data leaves an existing output as it was. The path strings are locals here because
// the parser and the cursors hold references to them.
void Run(int argc, char** argv)
{
    // argc counts the program's own name, so five arguments make 6.
    if (argc != 6)
        throw Fault{"usage: MenuTableGen <menus> <keys> <toolbars> <command strings> <output .cpp>"};
    const std::string menusPath = argv[1], keysPath = argv[2], barsPath = argv[3], stringsPath = argv[4];
    const std::string output = argv[5];

    MenuParser menuParser(menusPath);
    const std::vector<Menu> menus = menuParser.Parse(ReadFile(menusPath));
    // Must come before Generate, which writes popups without looking whether they are empty.
    for (const Menu& menu : menus)
        CheckPopups(menusPath, menu, menu.popups);
    const std::vector<KeyTable> keys = ParseKeys(keysPath, ReadFile(keysPath));
    const ToolBarData bars = ParseToolBars(barsPath, ReadFile(barsPath));
    CheckTips(barsPath, bars, stringsPath, CommandTips(stringsPath, ReadFile(stringsPath)));
    // Each of the three lists needs at least one entry, because Generate writes each as an array
    // and an array cannot be empty in C++.
    if (menus.empty() || keys.empty() || bars.bars.empty())
        throw Fault{"no menu, key table or toolbar given"};

    const std::string text = Generate(menus, keys, bars, {menusPath, keysPath, barsPath});
    WriteOutput(output, text);
}

} // namespace

int main(int argc, char** argv)
{
    // Run returns nothing and reports trouble only by throwing; RunGenerator turns that into a
    // message and exit status 1, which stops the build.
    return ResourceGen::RunGenerator("MenuTableGen", argc, argv, Run);
}
