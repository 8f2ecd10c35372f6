/*
 * Checks path handling in two parts: functions that work on text alone, fed from tables of literal
 * bytes, and functions that look at or change the disk, run inside a scratch folder by the
 * PathsOnDisk fixture. Both slashes count as separators, and text is in code page 932, so many
 * cases place a character whose second byte looks like a separator or a bar where a bytewise
 * search would go wrong. Several functions take their wording from string tables, so those tests
 * set up a table before the first call. The disk tests also depend on order, since a file made in
 * one step changes the answer of the next.
 */
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/ResourceStrings.h"
#include "framework/os/SpecialFolders.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace paths_test
{

namespace fs = std::filesystem;

namespace
{

// 表 and ポ: double-byte characters whose trail bytes are "\" and "|".
#define HYO "\x95\x5C"
// These are macros so that they join with neighbouring literals. Keeping them separate also ends
// the hex escape: in HYO "a" the letter stays a letter, while "\x95\x5Ca" in one literal would
// read the a as a further hex digit.
#define PO "\x83\x7C"

// Names on disk are UTF-8.
void Touch(const CString& p)
{
    ::Touch(std::filesystem::path(Cp932ToUtf8(p.Str())));
}

// A separator is put in only when the folder is not empty and does not already end in one. An
// existing "\" is kept as it is, and the one added in these cases is "/".
TEST(Paths, JoinPath)
{
    const struct
    {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"", "a.tvx", "a.tvx"},
        {nullptr, "a.tvx", "a.tvx"},
        {"C:\\", "a", "C:\\a"},
        {"/home/u/", "a", "/home/u/a"},
        {"/home/u", "a", "/home/u/a"},
        {"/", "a", "/a"},
        {"/d/" HYO, "a", "/d/" HYO "/a"}, // the trail byte is no separator
        {"/d/" HYO "\\", "a", "/d/" HYO "\\a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.expected) << (c.folder ? c.folder : "(null)");

    ProgramStrings strings;
    // The third argument goes directly before the text found by number, so "*." and "tvx" give the
    // search pattern "*.tvx". Left out, the bare text becomes the last part of the path.
    EXPECT_EQ(JoinPathResString("/d", 40057, "*."), "/d/*.tvx");
    EXPECT_EQ(JoinPathResString("/d", 40057), "/d/tvx");
}

// The one scanner every path split goes through: 0x5C inside 表, 予, ソ is a
// trail byte, never a separator.
TEST(Paths, SeparatorsAreFoundByCharacter)
{
    // Positions count bytes, not characters. In HYO "\\" the character takes bytes 0 and 1, so the
    // separator is at 2; in "/d/" HYO PO "/" it is at 3 + 2 + 2 = 7.
    const struct
    {
        const char* path;
        int last; // index of the last separator, -1 for none
        bool endsWithOne;
    } cases[] = {
        {"", -1, false},
        {"plan.tvx", -1, false},
        {"/", 0, true},
        {"docs/plan.tvx", 4, false},
        {"C:\\d\\", 4, true},
        {"C:\\d/x", 4, false},
        {HYO, -1, false},
        {"docs/" HYO, 4, false},
        {"docs/" HYO "out.png", 4, false},
        {HYO "\\", 2, true},
        {"\x97\x5C\x92\xE8" HYO ".tvx", -1, false}, // 予定表.tvx
        {"/d/" HYO PO "/", 7, true},
        {"a\x81/b", 2, false}, // a lead byte never swallows a "/"
        {"a\x81/", 2, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const char* pSep = FindLastSeparator(c.path);
        // The result points into the text passed in, so the difference of the two pointers is the
        // index. A null result must be sorted out first, as it has no place in that text.
        EXPECT_EQ(pSep != nullptr ? static_cast<int>(pSep - c.path) : -1, c.last);
        EXPECT_EQ(EndsWithSeparator(c.path), c.endsWithOne);
    }
    EXPECT_EQ(FindLastSeparator(nullptr), nullptr);
    EXPECT_FALSE(EndsWithSeparator(nullptr));
}

TEST(Paths, FileNameAndTitle)
{
    // A colon ends a drive only in second place, so "a:b:c.d" loses "a:" and keeps the other
    // colon. The title runs up to the last dot of the name. A name without a dot has an empty
    // title, and a dot in a folder, as in "/x.y/z", does not count.
    const struct
    {
        const char* path;
        const char* name;
        const char* title;
    } cases[] = {
        {"C:x.txt", "x.txt", "x"},
        {"C:\\d\\name", "name", ""},
        {"/home/u/doc.tvx", "doc.tvx", "doc"},
        {"C:\\d/mixed\\a.b.c", "a.b.c", "a.b"},
        {"a.b.c", "a.b.c", "a.b"},
        {"/x.y/z", "z", ""},
        {"a:b:c.d", "b:c.d", "b:c"},
        {"/d/", "", ""},
        {"/d/" HYO ".tvx", HYO ".tvx", HYO},
        {HYO "a", HYO "a", ""}, // no separator: the trail byte is not one
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileTitle(c.path), c.title) << c.path;
    }
}

TEST(Paths, ReplaceFileNamePart)
{
    // Folder or drive and the last extension stay; what lies between is replaced. "a.b.c"
    // therefore becomes "new.c", not "new.b.c", and a name without an extension gets none.
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/d/old.tvx", "/d/new.tvx"}, {"C:\\d\\old.tvx", "C:\\d\\new.tvx"},
        {"C:old.txt", "C:new.txt"},   {"/d.x/noext", "/d.x/new"},
        {"a.b.c", "new.c"},           {"/d/" HYO ".tvx", "/d/new.tvx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceFileNamePart(c.path, "new"), c.expected) << c.path;
    // The folder part is 1 + 250 + 1 = 252 bytes. "b.tvx" brings it to 257, which fits;
    // "longer.tvx" brings it to 262, and the answer is then an empty text rather than a shortened
    // path that would name something else.
    const std::string longFolder = "/" + std::string(250, 'f') + "/";
    EXPECT_EQ(ReplaceFileNamePart((longFolder + "a.tvx").c_str(), "b").GetLength(), 257);
    EXPECT_TRUE(ReplaceFileNamePart((longFolder + "a.tvx").c_str(), "longer").IsEmpty()) << "past the path limit";
}

TEST(Paths, ValidFileNames)
{
    // The check and the repair follow different rules. "/home/u/new folder" is valid, yet the
    // repair turns its slashes into "_", while "\" stays. "ab:c" is not valid, as its first colon
    // is not in second place, yet the repair returns it unchanged.
    const struct
    {
        const char* name;
        bool valid;
        const char* repaired;
    } cases[] = {
        {"C:\\a\\b", true, "C:\\a\\b"},
        {"a:b", true, "a:b"},
        {"C:\\a:b", true, "C:\\a:b"}, // only the first colon counts
        {"ab:c", false, "ab:c"},
        {"x,y", false, "x_y"},
        {"/home/u/new folder", true, "_home_u_new folder"},
        {"a;b*c?d\"e<f>g|h", false, "a_b_c_d_e_f_g_h"},
        {PO, true, PO}, // trail byte 0x7C is no vertical bar
        {PO "|", false, PO "_"},
        {HYO "\\", true, HYO "\\"},
        {"a\x81/b", true, "a\x81_b"}, // a lead byte hides no "/"
        {"", true, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
        EXPECT_EQ(ToValidFileName(c.name), c.repaired) << c.name;
    }
}

TEST(Paths, ToWideString)
{
    // The size counts WCHARs and includes the closing zero. The five bytes of HYO "a" PO are three
    // characters and need four places; with a size of 3, two characters and the zero fit.
    WCHAR buf[8];
    ToWideString(HYO "a" PO, buf, 8);
    EXPECT_EQ(std::u16string(buf), u"表aポ");
    EXPECT_EQ(ToWideString(HYO "a" PO, buf, 3), buf);
    EXPECT_EQ(std::u16string(buf), u"表a");
    ToWideString(nullptr, buf, 8);
    EXPECT_EQ(buf[0], 0);
    // With a size of 0 there is no room even for the closing zero, so the buffer must not be
    // touched. The x shows whether it was.
    buf[0] = u'x';
    ToWideString("abc", buf, 0);
    EXPECT_EQ(buf[0], u'x');
}

class PathsOnDisk : public ::testing::Test
{
protected:
    // The data folder is kept for the process; each test forms it in its
    // own scratch home, and none keeps one that goes with its scratch.
    void SetUp() override { ResetAppDataFolderForTesting(); }
    // The framework calls this before it destroys the members, so the kept path is dropped while
    // m_scratch still exists.
    void TearDown() override { ResetAppDataFolderForTesting(); }

    CScratchFolder m_scratch;
};

TEST_F(PathsOnDisk, FileChecksAndReadingFiles)
{
    const CString file = m_scratch.Path("f.bin");
    std::ofstream(file.Str(), std::ios::binary) << std::string("ab\0c", 4);
    std::ofstream(m_scratch.Path("empty").Str());
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(IsDirectoryPath(file));
    // FileExists also says yes to a folder. A caller who needs to tell the two apart has to ask
    // IsDirectoryPath.
    EXPECT_TRUE(FileExists(m_scratch.Path()));
    EXPECT_TRUE(IsDirectoryPath(m_scratch.Path()));
    EXPECT_FALSE(FileExists(m_scratch.Path("no-such")));
    EXPECT_FALSE(IsDirectoryPath(m_scratch.Path("no-such")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(IsDirectoryPath(nullptr));

    // 99 is no length that occurs here, so a later 4 or 0 was set by the call, and a remaining 99
    // shows that the call left it alone.
    DWORD length = 99;
    auto data = ReadFileToBuffer(file, &length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), 4), std::string("ab\0c", 4));
    // An empty file is a success: the buffer is not null and the length is 0. A caller can thus
    // take null to mean failure.
    EXPECT_NE(ReadFileToBuffer(m_scratch.Path("empty"), &length), nullptr);
    EXPECT_EQ(length, 0u);

    length = 99;
    EXPECT_EQ(ReadFileToBuffer(m_scratch.Path("no-such"), &length), nullptr);
    EXPECT_EQ(ReadFileToBuffer(m_scratch.Path(), &length), nullptr) << "a folder";
    // An ordinary open for reading would wait here until some process opens the pipe for writing,
    // and the test would hang instead of failing.
    ASSERT_EQ(mkfifo((m_scratch.Root() / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(ReadFileToBuffer(m_scratch.Path("pipe"), &length), nullptr) << "a pipe without a writer";
    EXPECT_EQ(length, 99u) << "left alone on failure";
}

TEST_F(PathsOnDisk, AShortReadHandsBackWhatWasRead)
{
    // A kernel attribute file states a size of a page but holds a few bytes,
    // as a file that shrank while being read does.
    const char* path = "/sys/devices/system/cpu/online";
    // The word struct is needed because stat is also the name of a function. The empty braces set
    // the fields to zero.
    struct stat st
    {
    };
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The case can be tested only where the stated size is larger than the content, for example
    // 4096 against a handful of bytes. Elsewhere the test is skipped, not passed.
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) <= text.size())
        GTEST_SKIP() << path << " does not read short here";

    DWORD length = 99;
    auto data = ReadFileToBuffer(path, &length);
    ASSERT_NE(data, nullptr);
    // This has to stop the test on a mismatch, because the next line reads length bytes from the
    // buffer.
    ASSERT_EQ(length, text.size()) << "the length of what was read, not of the stated size";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), length), text);
}

TEST_F(PathsOnDisk, CreateFolders)
{
    const CString abc = m_scratch.Path("a/b/c");
    EXPECT_TRUE(CreateFolders(abc));
    // Going through the levels one at a time shows which one is missing if the call made only part
    // of the chain.
    for (const char* p : {"a", "a/b", "a/b/c"})
        EXPECT_TRUE(fs::is_directory(m_scratch.Root() / p)) << p;
    EXPECT_TRUE(CreateFolders(abc)) << "already there";
    EXPECT_TRUE(CreateFolders(m_scratch.Path("p/q/"))) << "a trailing separator";
    EXPECT_TRUE(fs::is_directory(m_scratch.Root() / "p/q"));
    EXPECT_TRUE(CreateFolders(m_scratch.Path("x//y")));
    EXPECT_TRUE(fs::is_directory(m_scratch.Root() / "x/y"));

    Touch(m_scratch.Path("file"));
    EXPECT_FALSE(CreateFolders(m_scratch.Path("file"))) << "a file is no folder";
    // Here the file stands in the middle of the path, where a folder would have to be made inside
    // it.
    EXPECT_FALSE(CreateFolders(m_scratch.Path("file/sub")));
    for (const char* bad : {"", "/", "//", "C:", "relative/path", "C:\\a\\b"})
        EXPECT_FALSE(CreateFolders(bad)) << bad;
    EXPECT_FALSE(CreateFolders(nullptr));
    // "relative/path" was among the refused paths. This makes sure that the refusal came before a
    // first level was made in the current folder.
    EXPECT_FALSE(fs::exists("relative"));
    EXPECT_FALSE(CreateFolders(m_scratch.Path(std::string(260, 'l'))));
}

TEST_F(PathsOnDisk, UniqueFileAndShortcutNames)
{
    // With true, the plain name is tried first, then the copy text, then numbers from 2 upwards.
    // Each Touch takes the name just returned and so forces the next step. With false, the plain
    // name comes back even when it is taken.
    ProgramStrings strings;
    const CString dir = m_scratch.Path();
    const CString copy1 = dir + "/" + J("コピー ～ a.tvx");
    const CString copy2 = dir + "/" + J("コピー (2) ～ a.tvx");
    EXPECT_EQ(MakeUniqueFileName(dir, "a", "tvx", true), dir + "/a.tvx");
    Touch(dir + "/a.tvx");
    EXPECT_EQ(MakeUniqueFileName(dir, "a", "tvx", false), dir + "/a.tvx");
    EXPECT_EQ(MakeUniqueFileName(dir, "a", "tvx", true), copy1);
    Touch(copy1);
    EXPECT_EQ(MakeUniqueFileName(dir, "a", "tvx", true), copy2);
    Touch(copy2);
    EXPECT_EQ(MakeUniqueFileName(dir + "/", "a", "tvx", true), dir + "/" + J("コピー (3) ～ a.tvx"));

    const CString link = dir + "/a.tvx" + J("へのショートカット");
    EXPECT_EQ(MakeUniqueShortcutName(dir, "a.tvx", true), link + ".lnk");
    Touch(link + ".lnk");
    EXPECT_EQ(MakeUniqueShortcutName(dir, "a.tvx", false), link + ".lnk");
    // Shortcut names have no separate second text: the number follows the first name directly,
    // again from 2.
    EXPECT_EQ(MakeUniqueShortcutName(dir, "a.tvx", true), link + " (2).lnk");
    Touch(link + " (2).lnk");
    EXPECT_EQ(MakeUniqueShortcutName(dir, "a.tvx", true), link + " (3).lnk");
}

// A name that never changes must not keep the search going: without the
// texts, or with a numbered text that ignores its number, the functions give
// up and say so with an empty name.
TEST_F(PathsOnDisk, UniqueNamesEndWhenNoNameCanBeFree)
{
    const CString dir = m_scratch.Path();
    Touch(dir + "/a.tvx");
    Touch(dir + "/a.tvx" + J("へのショートカット") + ".lnk");
    {
        SCOPED_TRACE("empty texts");
        // The first two numbers serve file names and the last two shortcut names. With empty texts
        // a new file name would again be "a.tvx", which is taken. A shortcut name cannot be formed
        // even with false, whereas the plain file name needs no text.
        const CStringTableEntry entries[] = {{40066, ""}, {40067, ""}, {40068, ""}, {40400, ""}};
        const CStringTable table(entries);
        const CLeadingStringTable leading(table);
        EXPECT_TRUE(MakeUniqueFileName(dir, "a", "tvx", true).IsEmpty());
        EXPECT_TRUE(MakeUniqueShortcutName(dir, "a.tvx", true).IsEmpty());
        EXPECT_TRUE(MakeUniqueShortcutName(dir, "a.tvx", false).IsEmpty());
        EXPECT_EQ(MakeUniqueFileName(dir, "a", "tvx", false), dir + "/a.tvx");
    }
    {
        SCOPED_TRACE("numbered texts without a number");
        // Whatever the number, these texts yield "copy of a.tvx" and "a.tvx link.lnk". Both are
        // made below, so counting on finds nothing free.
        const CStringTableEntry entries[] = {
            {40066, "copy of "}, {40067, "copy of "}, {40068, " link"}, {40400, " link"}};
        const CStringTable table(entries);
        const CLeadingStringTable leading(table);
        Touch(dir + "/copy of a.tvx");
        Touch(dir + "/a.tvx link.lnk");
        EXPECT_TRUE(MakeUniqueFileName(dir, "a", "tvx", true).IsEmpty());
        EXPECT_TRUE(MakeUniqueShortcutName(dir, "a.tvx", true).IsEmpty());
    }
    {
        SCOPED_TRACE("the last number tried");
        ProgramStrings strings;
        Touch(dir + "/" + J("コピー ～ a.tvx"));
        // Takes the numbers 2 to 9998 and leaves 9999 as the one free name. Once that is taken
        // too, the search ends with an empty name.
        for (int n = 2; n < 9999; ++n)
            Touch(dir + "/" + J(("コピー (" + std::to_string(n) + ") ～ a.tvx").c_str()));
        EXPECT_EQ(MakeUniqueFileName(dir, "a", "tvx", true), dir + "/" + J("コピー (9999) ～ a.tvx"));
        Touch(dir + "/" + J("コピー (9999) ～ a.tvx"));
        EXPECT_TRUE(MakeUniqueFileName(dir, "a", "tvx", true).IsEmpty());
    }
}

TEST_F(PathsOnDisk, AppDataFolderIsMadeOnceAndKept)
{
    ProgramStrings strings;
    const fs::path expected = m_scratch.Root() / "data/Tivane";
    fs::remove_all(m_scratch.Root() / "data"); // the XDG folder itself may be missing
    const CString folder = GetAppDataFolder();
    EXPECT_EQ(folder.Str(), expected.string());
    ASSERT_TRUE(fs::is_directory(expected));
    struct stat st
    {
    };
    ASSERT_EQ(stat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(GetAppDataFilePath("Holiday.dat").Str(), (expected / "Holiday.dat").string());

    // Deleted meanwhile: the kept path comes back and nothing is made again.
    fs::remove_all(expected);
    // A new lookup would now lead to "elsewhere", so getting the old folder back proves that the
    // path was kept and not worked out again.
    setenv("XDG_DATA_HOME", (m_scratch.Root() / "elsewhere").c_str(), 1);
    EXPECT_EQ(GetAppDataFolder(), folder);
    EXPECT_FALSE(fs::exists(expected));
}

TEST_F(PathsOnDisk, ShellAndProgramFolders)
{
    // Written before the first lookup. $HOME stands for the scratch home, which is why the
    // expected paths lie under "home".
    std::ofstream(m_scratch.Root() / "config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
                                                                 "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
    // The value names are the resource library's texts, though the program's
    // own table, searched first, gives other texts for the same numbers.
    ProgramStrings strings;
    EXPECT_EQ(GetDesktopFolder(), m_scratch.Path("home/Desk"));
    EXPECT_EQ(GetMyDocumentsFolder(), m_scratch.Path("home/Docs"));
    EXPECT_EQ(GetShellFolderPath("Personal"), m_scratch.Path("home/Docs"));
    EXPECT_TRUE(GetShellFolderPath("Recent").IsEmpty());

    const fs::path exe = fs::read_symlink("/proc/self/exe");
    const std::string exeFolder = exe.parent_path().string();
    EXPECT_EQ(GetModuleFolderFile("x.dat").Str(), exeFolder + "/x.dat");
    // A loaded library's own folder; a library not loaded falls back to the
    // program's folder.
    void* hModule = dlopen(TIVANE_BINARY_DIR "/decoy-wendro/libWendro.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(hModule, nullptr) << dlerror();
    // The path must be asked for while the library is loaded, so dlclose comes after the checks
    // that use it. "Wendro.dll" finds the loaded libWendro.so: the Windows form of the name is
    // matched to the local one.
    const fs::path library(GetLoadedModulePath("libWendro.so").Str());
    ASSERT_FALSE(library.empty());
    EXPECT_EQ(GetModuleFolderFile("x.dat", "Wendro.dll").Str(), library.parent_path().string() + "/x.dat");
    dlclose(hModule);
    EXPECT_EQ(GetModuleFolderFile("x.dat", "NoSuch.dll").Str(), exeFolder + "/x.dat");
    EXPECT_EQ(GetProgramFolderFile("Templates").Str(), exeFolder + "/Templates");
}

} // namespace

} // namespace paths_test
