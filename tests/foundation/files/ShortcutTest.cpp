/*
 * Tests shortcut files at two levels: CShellLink, which mirrors the content of a link and is
 * turned into bytes and back, and ShortcutInfo, the smaller set of fields that CreateShortcut and
 * ReadShortcut exchange with a file. The levels are crossed on purpose: links created at the upper
 * level are examined at the lower one, and odd links built at the lower level are given to the
 * upper one. Refusals are tested by patching a good link at fixed offsets, so those helpers depend
 * on the exact layout that BuildShellLink produces.
 */
#include "foundation/files/Shortcut.h"
#include "foundation/files/ShellLink.h"
#include "framework/core/ResourceStrings.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace shortcut_test
{

namespace fs = std::filesystem;

namespace
{

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// when the caller reads it. A failed write is not reported here and shows up in the later load.
void WriteBytes(const fs::path& path, const std::vector<BYTE>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

fs::path Fixture(const char* name)
{
    return fs::path(TIVANE_FIXTURES) / "shortcuts" / name;
}

// The three times differ from each other and the icon index is negative, so swapped fields or a
// lost sign show up in the comparison. The same texts also go through the ANSI form, so a text
// added here has to exist in code page 932.
CShellLink FullLink(bool bUnicode)
{
    CShellLink link;
    link.bUnicode = bUnicode;
    link.dwFileAttributes = CShellLink::kAttributeArchive;
    link.ftCreationTime = 0x01D0000000000010ULL;
    link.ftAccessTime = 0x01D0000000000020ULL;
    link.ftWriteTime = 0x01D0000000000030ULL;
    link.nFileSize = 4321;
    link.nIconIndex = -3;
    link.wHotKey = 0x0241;
    link.target = J("/home/u/文書/計画表.tvx");
    link.name = J("計画のメモ ～ 表");
    link.relativePath = J("文書/計画表.tvx");
    link.workingDir = J("/home/u/文書");
    link.arguments = CString("--view \"a b\"");
    link.iconLocation = J("/usr/share/icons/表.png");
    return link;
}

// Uses checks that carry on after a failure, so one run lists all the fields that differ. Optional
// texts are equal when both are absent, or both present with the same content. A field added to
// the link needs a line here, or the round trip will not cover it.
void ExpectSameLink(const CShellLink& a, const CShellLink& b)
{
    EXPECT_EQ(a.target, b.target);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.relativePath, b.relativePath);
    EXPECT_EQ(a.workingDir, b.workingDir);
    EXPECT_EQ(a.arguments, b.arguments);
    EXPECT_EQ(a.iconLocation, b.iconLocation);
    EXPECT_EQ(a.bUnicode, b.bUnicode);
    EXPECT_EQ(a.dwFileAttributes, b.dwFileAttributes);
    EXPECT_EQ(a.ftCreationTime, b.ftCreationTime);
    EXPECT_EQ(a.ftAccessTime, b.ftAccessTime);
    EXPECT_EQ(a.ftWriteTime, b.ftWriteTime);
    EXPECT_EQ(a.nFileSize, b.nFileSize);
    EXPECT_EQ(a.nIconIndex, b.nIconIndex);
    EXPECT_EQ(a.nShowCommand, b.nShowCommand);
    EXPECT_EQ(a.wHotKey, b.wHotKey);
}

// The flags follow the 4 bytes of header size and the 16 of class id, hence offset 20. The vector
// must hold at least 24 bytes, which is not checked here.
DWORD Flags(const std::vector<BYTE>& bytes)
{
    DWORD flags = 0;
    std::memcpy(&flags, bytes.data() + 20, 4);
    return flags;
}

TEST(ShellLink, RoundTripsAnsiAndUnicodeTexts)
{
    for (const bool bUnicode : {false, true})
    {
        SCOPED_TRACE(bUnicode ? "Unicode" : "ANSI");
        CScratchFolder scratch;
        const CShellLink link = FullLink(bUnicode);
        const std::vector<BYTE> bytes = BuildShellLink(link);
        // An empty result has to end the test here, because Flags reads at a fixed offset.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ((Flags(bytes) & CShellLink::IsUnicode) != 0, bUnicode);
        WriteBytes(scratch.Root() / "a.lnk", bytes);

        CShellLink read;
        ASSERT_TRUE(LoadShellLink(scratch.Path("a.lnk"), read));
        ExpectSameLink(link, read);
    }
}

TEST(ShellLink, TextsAreStoredInTheFormTheFlagsChoose)
{
    CShellLink link;
    link.target = CString("/t");
    link.name = J("表");
    link.bUnicode = false;
    std::vector<BYTE> ansi = BuildShellLink(link);
    // The name is the last text, before the empty extra data: a count of
    // bytes, then 表 in code page 932.
    EXPECT_EQ(std::string(ansi.end() - 8, ansi.end() - 4), std::string("\x02\x00\x95\x5C", 4));

    link.bUnicode = true;
    std::vector<BYTE> wide = BuildShellLink(link);
    // In this form the count is in characters: 1, not 2. The character follows with its low byte
    // first, 68 88. Count and text again take four bytes, so the same distance from the end works
    // for both forms.
    EXPECT_EQ(std::string(wide.end() - 8, wide.end() - 4), std::string("\x01\x00\x68\x88", 4)); // U+8868
}

TEST(ShellLink, AbsentTextsStayAbsent)
{
    CShellLink link;
    link.target = CString("/t");
    // Assigning an empty text still fills the optional, which is different from never setting it.
    // The difference has to survive the trip through the bytes.
    link.arguments = CString(); // present though empty
    CShellLink read;
    const std::vector<BYTE> bytes = BuildShellLink(link);
    ASSERT_TRUE(ParseShellLink(bytes.data(), bytes.size(), read));
    EXPECT_FALSE(read.name.has_value());
    EXPECT_FALSE(read.iconLocation.has_value());
    ASSERT_TRUE(read.arguments.has_value());
    EXPECT_TRUE(read.arguments->IsEmpty());
}

TEST(ShellLink, ReadsTheHandMadeFixtures)
{
    {
        SCOPED_TRACE("unicode.lnk: id list, labelled volume, Unicode texts, extra data");
        CShellLink link;
        ASSERT_TRUE(LoadShellLink(Fixture("unicode.lnk").string().c_str(), link));
        EXPECT_TRUE(link.bUnicode);
        EXPECT_EQ(U(*link.target), "C:\\文書\\計画表.tvx");
        EXPECT_EQ(U(*link.name), "計画のメモ");
        EXPECT_EQ(U(*link.relativePath), "..\\文書\\計画表.tvx");
        EXPECT_EQ(U(*link.workingDir), "C:\\文書");
        EXPECT_EQ(U(*link.arguments), "/p \"x y\"");
        EXPECT_EQ(U(*link.iconLocation), "C:\\icons\\doc.ico");
        EXPECT_EQ(link.nIconIndex, 2);
        EXPECT_EQ(link.nFileSize, 1234u);
        EXPECT_EQ(link.ftWriteTime, 0x01D0000000000002ULL);
    }
    {
        SCOPED_TRACE("ansi.lnk: base path and suffix, code-page-932 texts");
        CShellLink link;
        ASSERT_TRUE(LoadShellLink(Fixture("ansi.lnk").string().c_str(), link));
        EXPECT_FALSE(link.bUnicode);
        EXPECT_EQ(U(*link.target), "/home/u/資料/会議.dvt");
        EXPECT_EQ(U(*link.name), "会議の記録");
        EXPECT_EQ(*link.arguments, "-x");
        EXPECT_FALSE(link.relativePath.has_value());
        EXPECT_FALSE(link.iconLocation.has_value());
    }
}

// An older link: no texts, link info with a code-page-932 base path and
// common path suffix, as make_shortcuts.py lays out ansi.lnk.
std::vector<BYTE> AnsiLinkWithSuffix(const CString& strBase, const CString& strSuffix)
{
    // An empty link supplies a correct size and class id. Everything after the header is cut off,
    // so that the link info can be laid out by hand behind it.
    std::vector<BYTE> bytes = BuildShellLink(CShellLink{});
    bytes.resize(CShellLink::kHeaderSize);
    const DWORD flags = CShellLink::HasLinkInfo;
    // Replaces all the flags at once, so neither texts nor the Unicode form are announced and the
    // link info is the sole block after the header.
    std::memcpy(bytes.data() + 20, &flags, 4);
    // Offsets count from the start of the link info. The volume id is four values and one label
    // byte, 0x11 in all, so the base path starts at 28 + 17 = 45. A base of 7 bytes puts the
    // suffix at 45 + 7 + 1 = 53, and a suffix of 8 bytes makes the block 53 + 8 + 1 = 62 bytes
    // long.
    const DWORD headerSize = 0x1C;
    const DWORD volumeSize = 0x11; // no label
    const DWORD base = headerSize + volumeSize;
    const DWORD suffix = base + static_cast<DWORD>(strBase.GetLength()) + 1;
    const DWORD size = suffix + static_cast<DWORD>(strSuffix.GetLength()) + 1;
    // The first seven values are the link info header, the last four the volume id. headerSize
    // appears twice because the volume id starts right where the header ends. The order is the
    // file format and must agree with the offsets worked out above.
    for (const DWORD d : {size, headerSize, DWORD{1}, headerSize, base, DWORD{0}, suffix, volumeSize, DWORD{3},
                          DWORD{0x12345678}, DWORD{0x10}})
        bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&d), reinterpret_cast<const BYTE*>(&d) + 4);
    bytes.push_back(0); // the empty label
    // The + 1 takes in the closing zero, which the offsets above have counted and which a reader
    // needs to find the end of the text.
    bytes.insert(bytes.end(), strBase.GetString(), strBase.GetString() + strBase.GetLength() + 1);
    bytes.insert(bytes.end(), strSuffix.GetString(), strSuffix.GetString() + strSuffix.GetLength() + 1);
    return bytes;
}

// The target is the base path and the suffix with one separator between
// them; a base ending in 表 or 予 ends in the byte 0x5C, which is no
// separator.
TEST(ShellLink, TargetJoinsBaseAndSuffixByCharacter)
{
    // Covers a separator missing, at the end of the base, and at the start of the suffix; each
    // time exactly one must remain. An empty suffix adds nothing, so "C:\\予定表" keeps its form
    // without a separator at the end.
    const struct
    {
        const char* base;
        const char* suffix;
        const char* target;
    } cases[] = {
        {"C:\\資料", "会議.dvt", "C:\\資料\\会議.dvt"},     {"C:\\資料\\", "会議.dvt", "C:\\資料\\会議.dvt"},
        {"C:\\予定表", "会議.dvt", "C:\\予定表\\会議.dvt"}, {"C:\\予定表\\", "会議.dvt", "C:\\予定表\\会議.dvt"},
        {"C:\\予", "\\ソフト.dvt", "C:\\予\\ソフト.dvt"},   {"C:\\予定表", "", "C:\\予定表"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.base) + " + " + c.suffix);
        const std::vector<BYTE> bytes = AnsiLinkWithSuffix(J(c.base), J(c.suffix));
        CShellLink link;
        ASSERT_TRUE(ParseShellLink(bytes.data(), bytes.size(), link));
        ASSERT_TRUE(link.target.has_value());
        EXPECT_EQ(U(*link.target), c.target);
    }
}

// Offsets into the ANSI link built by DamagedLinkBase.
constexpr size_t kLinkInfo = CShellLink::kHeaderSize;

// Gives a link with header, link info, one text and four closing bytes. The damage cases count on
// this: "name" in ANSI form takes four bytes, so its two-byte count starts 4 + 4 + 2 = 10 bytes
// before the end. Another name or the Unicode form would move it.
std::vector<BYTE> DamagedLinkBase()
{
    CShellLink link;
    link.bUnicode = false;
    link.target = CString("/home/u/a.tvx");
    link.name = CString("name");
    return BuildShellLink(link);
}

// Overwrites four bytes in place and does not grow the vector, so pos + 4 must lie within it.
void PutDWord(std::vector<BYTE>& b, size_t pos, DWORD v)
{
    std::memcpy(b.data() + pos, &v, 4);
}

TEST(ShellLink, DamagedLinksReadAsNoLink)
{
    // The undamaged link must be read first. Otherwise a refusal further down could come from the
    // base itself and not from the damage.
    const std::vector<BYTE> good = DamagedLinkBase();
    CShellLink check;
    ASSERT_TRUE(ParseShellLink(good.data(), good.size(), check));

    const struct
    {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing and do all their
        // work on the copy handed to them.
        void (*damage)(std::vector<BYTE>&);
    } cases[] = {
        {"empty", [](std::vector<BYTE>& b) { b.clear(); }},
        {"header size not 0x4C", [](std::vector<BYTE>& b) { b[0] = 0x4D; }},
        {"foreign class id", [](std::vector<BYTE>& b) { b[19] = 0x47; }},
        {"id list flagged, its size past the end",
         [](std::vector<BYTE>& b) {
             // Setting the flag alone would make the reader take the start of the link info for
             // the list. The two inserted bytes give the list its own size, 0x7FFF or 32767, far
             // more than what follows.
             PutDWord(b, 20, Flags(b) | CShellLink::HasLinkTargetIDList);
             b.insert(b.begin() + kLinkInfo, {0xFF, 0x7F});
         }},
        {"link info larger than the file", [](std::vector<BYTE>& b) { PutDWord(b, kLinkInfo, 0x7FFFFFF0); }},
        {"link info smaller than its header", [](std::vector<BYTE>& b) { PutDWord(b, kLinkInfo, 8); }},
        {"link info header larger than the block", [](std::vector<BYTE>& b) { PutDWord(b, kLinkInfo + 4, 0x1000); }},
        {"volume id offset past the block", [](std::vector<BYTE>& b) { PutDWord(b, kLinkInfo + 12, 0xFFFFFFF0); }},
        {"volume id size past the block", [](std::vector<BYTE>& b) { PutDWord(b, kLinkInfo + 0x1C, 0xFFFF); }},
        {"volume id size too small", [](std::vector<BYTE>& b) { PutDWord(b, kLinkInfo + 0x1C, 4); }},
        {"base path offset past the block", [](std::vector<BYTE>& b) { PutDWord(b, kLinkInfo + 16, 0x80000000); }},
        {"base path without its terminator",
         [](std::vector<BYTE>& b) {
             // The base path runs to the block's end: its zero and the
             // suffix's become letters.
             const DWORD size = b[kLinkInfo] | (b[kLinkInfo + 1] << 8);
             // Starts behind the 0x1C bytes of header and the 0x11 of volume id, so the sizes and
             // offsets stay intact and the missing zero is the only damage. Two bytes are enough
             // for the size of so short a block.
             for (size_t i = kLinkInfo + 0x1C + 0x11; i < kLinkInfo + size; ++i)
                 if (b[i] == 0)
                     b[i] = 'x';
         }},
        {"suffix offset past the block", [](std::vector<BYTE>& b) { PutDWord(b, kLinkInfo + 24, 0x10000); }},
        {"text count past the end", [](std::vector<BYTE>& b) { b[b.size() - 10] = 0xFF; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = good;
        c.damage(bytes);
        CShellLink link;
        // A refused link must leave the caller's object as it was, so a text is put in beforehand
        // and looked for afterwards.
        link.name = CString("kept");
        EXPECT_FALSE(ParseShellLink(bytes.data(), bytes.size(), link));
        EXPECT_EQ(link.name, CString("kept")); // untouched
    }

    // Every cut of a good link is refused, up to the end of its texts.
    for (size_t n = 0; n + 4 < good.size(); ++n)
    {
        // The last length tried is five bytes short of the whole. The final four bytes are the
        // empty extra data behind the texts, and a cut there is left out. Adding 4 to n avoids a
        // subtraction that would wrap around on a short vector.
        SCOPED_TRACE(n);
        CShellLink link;
        EXPECT_FALSE(ParseShellLink(good.data(), n, link));
    }
}

TEST(ShellLink, FilesThatAreNoLinks)
{
    CScratchFolder scratch;
    fs::create_directory(scratch.Root() / "folder.lnk");
    std::ofstream(scratch.Root() / "text.lnk") << "not a link";
    WriteBytes(scratch.Root() / "huge.lnk", std::vector<BYTE>(CShellLink::kMaxFileSize + 1));
    std::vector<BYTE> big = DamagedLinkBase();
    // Unlike the file of zeros above, this one begins as a good link, so it is the size limit,
    // passed by one byte, that is put to the test.
    big.resize(CShellLink::kMaxFileSize + 1);
    WriteBytes(scratch.Root() / "big.lnk", big);
    // Loading has to turn the pipe down without waiting for a writer, or the test would not end.
    ASSERT_EQ(mkfifo((scratch.Root() / "pipe.lnk").c_str(), 0600), 0);
    for (const char* name : {"missing.lnk", "folder.lnk", "text.lnk", "huge.lnk", "big.lnk", "pipe.lnk"})
    {
        SCOPED_TRACE(name);
        CShellLink link;
        EXPECT_FALSE(LoadShellLink(scratch.Path(name), link));
    }
}

TEST(Shortcut, CreateAndReadRoundTrip)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    Touch(scratch.Root() / "plan.tvx");
    ShortcutInfo info;
    info.m_strTargetPath = scratch.Path("plan.tvx");
    info.m_strDescription = J("計画表へのショートカット");
    info.m_strIconFile = CString("/usr/share/icons/tivane.png");
    info.m_nIconIndex = 5;
    info.m_strArguments = CString("-p");
    // Starts from an error value so that the 0 checked below must come from CreateShortcut itself.
    // On success a caller finds errno cleared.
    errno = EBADF;
    ASSERT_TRUE(CreateShortcut(scratch.Path("plan.lnk"), info));
    EXPECT_EQ(errno, 0);

    ShortcutInfo read;
    ASSERT_TRUE(ReadShortcut(scratch.Path("plan.lnk"), read));
    EXPECT_EQ(read.m_strTargetPath, info.m_strTargetPath);
    EXPECT_EQ(U(read.m_strDescription), "計画表へのショートカット");
    EXPECT_EQ(read.m_strIconFile, info.m_strIconFile);
    EXPECT_EQ(read.m_nIconIndex, 5);
    EXPECT_EQ(read.m_strArguments, "-p");
    EXPECT_TRUE(IsShortcutToDocument(scratch.Path("plan.lnk")));

    // The header describes the target as the platform's links do.
    CShellLink link;
    // Reads the same file at the lower level, as size and attributes have no place in
    // ShortcutInfo. The size of 1 is that of the file Touch made, so the target is looked up when
    // the link is created.
    ASSERT_TRUE(LoadShellLink(scratch.Path("plan.lnk"), link));
    EXPECT_TRUE(link.bUnicode);
    EXPECT_EQ(link.nFileSize, 1u);
    EXPECT_EQ(link.dwFileAttributes, CShellLink::kAttributeArchive);
}

TEST(Shortcut, EmptyFieldsAreNotWrittenAndReadingKeepsThem)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    ShortcutInfo info;
    info.m_strTargetPath = scratch.Path("folder");
    // The folder has to exist before CreateShortcut runs, since the directory attribute checked
    // below is taken from the disk.
    fs::create_directory(scratch.Root() / "folder");
    ASSERT_TRUE(CreateShortcut(scratch.Path("f.lnk"), info));
    CShellLink link;
    ASSERT_TRUE(LoadShellLink(scratch.Path("f.lnk"), link));
    EXPECT_FALSE(link.name || link.arguments || link.iconLocation);
    EXPECT_EQ(link.dwFileAttributes, CShellLink::kAttributeDirectory);

    ShortcutInfo read;
    // ReadShortcut sets only the fields the link contains. The icon index stays at 7 too, because
    // the link names no icon. A caller who reuses an info for several links therefore has to clear
    // it in between.
    read.m_strDescription = "before";
    read.m_strIconFile = "icon";
    read.m_nIconIndex = 7;
    read.m_strArguments = "args";
    ASSERT_TRUE(ReadShortcut(scratch.Path("f.lnk"), read));
    EXPECT_EQ(read.m_strTargetPath, scratch.Path("folder"));
    EXPECT_EQ(read.m_strDescription, "before");
    EXPECT_EQ(read.m_strIconFile, "icon");
    EXPECT_EQ(read.m_nIconIndex, 7);
    EXPECT_EQ(read.m_strArguments, "args");
    EXPECT_FALSE(IsShortcutToDocument(scratch.Path("f.lnk")));
}

TEST(Shortcut, LimitsOfThePlatformBuffers)
{
    CScratchFolder scratch;
    // A description over the limit is cut on a character boundary: 表 is two
    // bytes, so 130 of them (260 bytes) cut to 129.
    CShellLink link;
    link.target = CString("/t.tvx");
    CString strLong;
    for (int i = 0; i < 130; ++i)
        strLong += J("表");
    link.name = CString("x") + strLong; // 261 bytes: the cut falls inside a character
    WriteBytes(scratch.Root() / "long.lnk", BuildShellLink(link));
    ShortcutInfo read;
    ASSERT_TRUE(ReadShortcut(scratch.Path("long.lnk"), read));
    // Kept are the x and 129 whole characters, 259 bytes. The 130th would take bytes 260 and 261,
    // and half of it must not be left at the end.
    EXPECT_EQ(read.m_strDescription.GetLength(), 1 + 2 * 129);

    // A target over the limit would name another file when cut: refused.
    link.target = CString('a', MAX_PATH);
    WriteBytes(scratch.Root() / "longtarget.lnk", BuildShellLink(link));
    ShortcutInfo untouched;
    untouched.m_strTargetPath = "kept";
    // The refusal comes before the info is changed, so the caller still has the former target.
    EXPECT_FALSE(ReadShortcut(scratch.Path("longtarget.lnk"), untouched));
    EXPECT_EQ(untouched.m_strTargetPath, "kept");

    // A link with no link info has no target for us.
    link.target.reset();
    // The name is still set from above, so this is a link with content, and the refusal rests on
    // the target alone.
    WriteBytes(scratch.Root() / "notarget.lnk", BuildShellLink(link));
    EXPECT_FALSE(ReadShortcut(scratch.Path("notarget.lnk"), untouched));
}

TEST(Shortcut, CreateFailures)
{
    CScratchFolder scratch;
    // The two bad targets are reported as EINVAL. The last case has a usable target but no folder
    // to write into, and ENOENT shows that CreateShortcut does not make folders.
    const struct
    {
        const char* name;
        CString target;
        std::string file;
        int err;
    } cases[] = {
        {"empty target", CString(), "a.lnk", EINVAL},
        {"target too long", CString('a', MAX_PATH), "a.lnk", EINVAL},
        {"missing folder", CString("/t.tvx"), "no/such/a.lnk", ENOENT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShortcutInfo info;
        info.m_strTargetPath = c.target;
        // Cleared each time, so that the value left by the case before cannot satisfy the check.
        errno = 0;
        EXPECT_FALSE(CreateShortcut(scratch.Path(c.file), info));
        EXPECT_EQ(errno, c.err);
        // A failed call must not leave a partly written link behind.
        EXPECT_FALSE(fs::exists(scratch.Root() / c.file));
    }
}

TEST(Shortcut, CreateReplacesAnOldLink)
{
    CScratchFolder scratch;
    ShortcutInfo info;
    // Neither this target nor the second one is made in the test: a link can be created for a file
    // that is not there.
    info.m_strTargetPath = "/old.tvx";
    ASSERT_TRUE(CreateShortcut(scratch.Path("a.lnk"), info));
    info.m_strTargetPath = "/new.olv";
    ASSERT_TRUE(CreateShortcut(scratch.Path("a.lnk"), info));
    ShortcutInfo read;
    ASSERT_TRUE(ReadShortcut(scratch.Path("a.lnk"), read));
    EXPECT_EQ(read.m_strTargetPath, "/new.olv");
    // Counts the entries to make sure that replacing the link left no extra file beside it. The
    // other four belong to the scratch folder itself, so this number has to follow if its layout
    // changes.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Root()), fs::directory_iterator()), 5); // a.lnk + 4
}

TEST(Shortcut, IsShortcutToDocument)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    const struct
    {
        // The targets are not made, so the answer comes from the name alone. Case does not matter,
        // as "a.OLV" shows, and the ending needs its dot: "/d/tvx" is a name without an extension.
        const char* target;
        bool expected;
    } cases[] = {
        {"/d/a.tvx", true},  {"/d/a.OLV", true},  {"/d/a.dvp", true}, {"/d/a.dvt", true},
        {"/d/a.dvm", false}, {"/d/a.png", false}, {"/d/tvx", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        ShortcutInfo info;
        info.m_strTargetPath = c.target;
        // The same link file is replaced in each round, so the creation has to succeed or the
        // check would judge the target of the round before.
        ASSERT_TRUE(CreateShortcut(scratch.Path("x.lnk"), info));
        EXPECT_EQ(IsShortcutToDocument(scratch.Path("x.lnk")), c.expected);
    }
    // A link that cannot be read counts as not leading to a document; there is no separate error.
    EXPECT_FALSE(IsShortcutToDocument(scratch.Path("missing.lnk")));
}

} // namespace

} // namespace shortcut_test
