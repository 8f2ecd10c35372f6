/*
 * Checks wildcard matching, the finder that lists a real folder, and the counts of folders and
 * document types built on such a finder. CountFolderContents has a full mode, which looks at every
 * entry and adds up sizes, and a quick mode, which asks only for certain extensions and returns 0.
 * Entries reach it through the finder that SetFolderFinder installed, so the last test can swap in
 * a fixed list and record the patterns asked for.
 */
#include "foundation/files/FolderContents.h"
#include "foundation/files/FolderFinder.h"
#include "foundation/files/Shortcut.h"
#include "framework/core/ResourceStrings.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace folder_contents_test
{

namespace fs = std::filesystem;

namespace
{

void WriteSized(const fs::path& path, size_t size)
{
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// The target need not exist, which is how a dangling link is made. ASSERT_TRUE in here leaves only
// this helper; the calling test runs on after a failure.
void Link(const CScratchFolder& scratch, const std::string& name, const CString& target)
{
    ShortcutInfo info;
    info.m_strTargetPath = target;
    ASSERT_TRUE(CreateShortcut(scratch.Path(name), info));
}

std::string Counts(const FolderContentCounts& c)
{
    return std::to_string(c.m_nFolders) + " folders, " + std::to_string(c.m_nTvxFiles) + " tvx, " +
           std::to_string(c.m_nOlvFiles) + " olv, " + std::to_string(c.m_nDvpFiles) + " dvp, " +
           std::to_string(c.m_nDvtFiles) + " dvt";
}

TEST(FolderFinder, MatchesFindPattern)
{
    // "?" takes one character, not one byte, and "*" may take none, as ".tvx" shows. The last row
    // has no match but very many ways to share the a's among the stars, so a matcher that tried
    // them all would take far too long.
    const struct
    {
        const char* name;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"a.tvx", "*.tvx", true},
        {"A.TVX", "*.tvx", true},
        {"a.tvx.bak", "*.tvx", false},
        {".tvx", "*.tvx", true},
        {"a.tv", "*.tvx", false},
        {"anything", "*", true},
        {"", "*", true},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"a\x95\x5C", "a?", true}, // 表 is one character
        {"\x95\x5C.tvx", "*.tvx", true},
        {"x\x95\x74vx", "*tvx", false}, // "t" here is the trail byte of a character
        {"aXbXc", "a*b*c", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(MatchesFindPattern(c.name, c.pattern), c.expected);
    }
}

TEST(FolderFinder, DirectFinderLeavesOutWhatIsNoFileOrFolder)
{
    CScratchFolder scratch;
    const fs::path d = scratch.Root() / "d";
    fs::create_directory(d);
    fs::create_directory(d / "sub.tvx");
    WriteSized(d / "a.tvx", 3);
    // The pipe's name fits the pattern, so it can be left out only for being neither file nor
    // folder.
    ASSERT_EQ(mkfifo((d / "pipe.tvx").c_str(), 0600), 0);
    fs::create_symlink(d / "gone", d / "broken.tvx");
    // The link is followed: alias.tvx is reported with 3 bytes, the size of a.tvx, while the link
    // without a target is not reported at all.
    fs::create_symlink(d / "a.tvx", d / "alias.tvx");
    std::vector<std::string> names;
    CDirectFolderFinder finder;
    ASSERT_TRUE(finder.FindFiles(scratch.Path("d"), "*.TVX", [&](const FoundFile& f) {
        names.push_back(f.m_strName.Str() + (f.m_bDirectory ? "/" : ":" + std::to_string(f.m_nSize)));
    }));
    // A directory gives its entries in no set order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.tvx:3", "alias.tvx:3", "sub.tvx/"}));
    EXPECT_FALSE(finder.FindFiles(scratch.Path("missing"), "*", [](const FoundFile&) {}));
}

// A folder with one of everything the counts tell apart.
void MakeFolder(const CScratchFolder& scratch)
{
    const fs::path d = scratch.Root() / "d";
    fs::create_directory(d);
    fs::create_directory(d / "sub");
    fs::create_directory(d / "dir.tvx"); // a folder, whatever its name
    // Beside d rather than inside it, so t.dvp can add its 700 bytes only through doc.lnk.
    fs::create_directory(scratch.Root() / "elsewhere");
    WriteSized(d / "a.tvx", 10);
    WriteSized(d / "b.TVX", 20);
    WriteSized(d / "c.olv", 30);
    WriteSized(d / "d.dvp", 40);
    WriteSized(d / "e.dvt", 50);
    WriteSized(d / "f.txt", 60);
    WriteSized(scratch.Root() / "elsewhere" / "t.dvp", 700);
    WriteSized(d / "broken.lnk", 5); // named as a link, but none
    Link(scratch, "d/folder.lnk", scratch.Path("elsewhere"));
    Link(scratch, "d/doc.lnk", scratch.Path("elsewhere/t.dvp"));
    Link(scratch, "d/missing.lnk", scratch.Path("elsewhere/gone.olv"));
}

TEST(FolderContents, FullAndQuickCounts)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    MakeFolder(scratch);
    const CString folder = scratch.Path("d");
    // The full total is 915: 210 for the six plain files, 700 for t.dvp and 5 for broken.lnk. A
    // link that can be read adds nothing for its own file. The two dvp are d.dvp and the linked
    // t.dvp.
    const struct
    {
        const char* name;
        CString folder;
        bool full;
        std::string counts;
        ULONGLONG total;
    } cases[] = {
        // Full: sub, dir.tvx and the link to a folder are folders; the link
        // to t.dvp counts it with its size; the dangling link counts its
        // target's type with no size; every other file adds its size.
        {"full", folder, true, "3 folders, 2 tvx, 2 olv, 2 dvp, 1 dvt", 10 + 20 + 30 + 40 + 50 + 60 + 700 + 5 + 0},
        {"full, trailing separator", folder + "/", true, "3 folders, 2 tvx, 2 olv, 2 dvp, 1 dvt",
         10 + 20 + 30 + 40 + 50 + 60 + 700 + 5},
        // Quick: files by extension only, links by their targets' types,
        // nothing for the link to a folder or for folders.
        {"quick", folder, false, "0 folders, 2 tvx, 2 olv, 2 dvp, 1 dvt", 0},
        {"missing folder", scratch.Path("none"), true, "0 folders, 0 tvx, 0 olv, 0 dvp, 0 dvt", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FolderContentCounts counts;
        // The missing folder expects 0 dvt too, so the record is cleared even when nothing can be
        // listed.
        counts.m_nDvtFiles = 99; // reset by the call
        EXPECT_EQ(CountFolderContents(c.folder, counts, c.full), c.total);
        EXPECT_EQ(Counts(counts), c.counts);
    }
}

TEST(FolderContents, ShortcutToAFolder)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    fs::create_directory(scratch.Root() / "d");
    fs::create_directory(scratch.Root() / "target");
    WriteSized(scratch.Root() / "target" / "inside.tvx", 100);
    Link(scratch, "d/to-folder.lnk", scratch.Path("target"));
    FolderContentCounts counts;
    // A link to a folder counts as one folder and is not entered: inside.tvx and its 100 bytes
    // stay out.
    EXPECT_EQ(CountFolderContents(scratch.Path("d"), counts, true), 0u);
    EXPECT_EQ(Counts(counts), "1 folders, 0 tvx, 0 olv, 0 dvp, 0 dvt");
    EXPECT_EQ(CountFolderContents(scratch.Path("d"), counts, false), 0u);
    EXPECT_EQ(Counts(counts), "0 folders, 0 tvx, 0 olv, 0 dvp, 0 dvt");
}

// Answers from a fixed list, as the helper process's finder would.
class CListFinder : public CFolderFinder
{
public:
    std::vector<std::string> patterns;
    // Ignores the folder, so "/nowhere" need not exist, but filters by pattern as a real finder
    // does. The patterns pile up over both counts.
    bool FindFiles(const char*, const char* pszPattern, const std::function<void(const FoundFile&)>& onFound) override
    {
        patterns.emplace_back(pszPattern);
        for (const char* name : {"x.tvx", "y.olv", "z.txt"})
        {
            if (MatchesFindPattern(name, pszPattern))
                onFound(FoundFile{CString(name), false, 1000});
        }
        return true;
    }
};

TEST(FolderContents, CountsThroughTheInstalledFinder)
{
    ProgramStrings strings;
    CListFinder finder;
    // The finder is a local object installed by address, so it must be taken out again before the
    // test ends. The checks wait until that is done.
    SetFolderFinder(&finder);
    FolderContentCounts counts;
    const ULONGLONG full = CountFolderContents("/nowhere", counts, true);
    const std::string fullCounts = Counts(counts);
    CountFolderContents("/nowhere", counts, false);
    SetFolderFinder(nullptr);
    EXPECT_EQ(full, 3000u);
    EXPECT_EQ(fullCounts, "0 folders, 1 tvx, 1 olv, 0 dvp, 0 dvt");
    EXPECT_EQ(Counts(counts), "0 folders, 1 tvx, 1 olv, 0 dvp, 0 dvt");
    // Full mode asks once for "*" and gets three files of 1000 bytes; quick mode asks once for
    // each of five extensions, so z.txt never reaches it.
    EXPECT_EQ(finder.patterns, (std::vector<std::string>{"*", "*.tvx", "*.olv", "*.dvp", "*.dvt", "*.lnk"}));
    // With nullptr installed, the getter returns a lasting default finder, the same object on both
    // calls.
    EXPECT_EQ(&GetFolderFinder(), &GetFolderFinder());
    EXPECT_EQ(dynamic_cast<CListFinder*>(&GetFolderFinder()), nullptr);
}

} // namespace

} // namespace folder_contents_test
