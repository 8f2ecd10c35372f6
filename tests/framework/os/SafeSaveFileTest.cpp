// The safe save: names it never follows, links it keeps, files it refuses,
// saves it abandons without a trace, and savers that wait for each other.
#include "framework/os/SafeSaveFile.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "tests/support/SaveChecks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace safe_save_file_test
{

namespace fs = std::filesystem;
using namespace SaveChecks;

namespace
{

// Offers the names given first, then its own; remembers every name tried.
class CNamedSaveFile : public CSafeSaveFile
{
public:
    std::vector<std::string> m_first;
    std::vector<std::string> m_tried;

protected:
    std::string NewTemporaryName(const std::string& strTargetName, int nAttempt) override
    {
        std::string name = static_cast<size_t>(nAttempt) < m_first.size()
                               ? m_first[static_cast<size_t>(nAttempt)]
                               : CSafeSaveFile::NewTemporaryName(strTargetName, nAttempt);
        m_tried.push_back(name);
        return name;
    }
};

void Write(CFile& file, const std::string& bytes)
{
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// A saver in another process: begins, writes, says so, then commits
// when told (or is killed first).
struct CWriter
{
    pid_t pid = -1;
    int ready[2] = {-1, -1};
    int go[2] = {-1, -1};
    explicit CWriter(const fs::path& path, const std::string& bytes = std::string(1 << 20, 'w'))
    {
        if (pipe(ready) != 0 || pipe(go) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            CSafeSaveFile file;
            if (!file.Begin(CString(path.string())))
                _exit(1);
            Write(file, bytes);
            char c = 'r';
            if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
                _exit(2);
            file.Commit();
            _exit(0);
        }
        close(ready[1]);
        close(go[0]);
        char c;
        if (read(ready[0], &c, 1) != 1)
            pid = -1;
    }
    int Finish(bool bKill)
    {
        if (bKill)
            kill(pid, SIGKILL);
        else if (write(go[1], "g", 1) != 1)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        close(ready[0]);
        close(go[1]);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

class SafeSaveFileTest : public ::testing::Test
{
protected:
    SafeSaveFileTest()
    {
        fs::create_directory(m_docs);
        fs::create_directory(m_outside);
    }

    // Saves the bytes whole; the exception's cause when that fails, else -1.
    int Save(const fs::path& path, const std::string& bytes, DWORD dwWait = CSafeSaveFile::kDefaultLockWait)
    {
        CSafeSaveFile file;
        CFileException fe;
        if (!file.Begin(Utf8ToCp932(path.string()), &fe, dwWait))
            return fe.m_cause;
        Write(file, bytes);
        file.Commit();
        return -1;
    }

    std::vector<std::string> Names(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    CScratchFolder m_scratch;
    fs::path m_docs = m_scratch.Root() / "docs";
    fs::path m_outside = m_scratch.Root() / "outside";
    fs::path m_doc = m_docs / "plan.tvx";
};

TEST_F(SafeSaveFileTest, NamesAlreadyTakenAreSkippedAndNeverFollowed)
{
    WriteAll(m_doc, "old");
    WriteAll(m_outside / "victim", "victim");
    // Whatever sits at a name the save tries: links to a file outside, to a
    // name outside that does not exist yet, to the file being saved; a hard
    // link to a file outside; a folder; a FIFO.
    fs::create_symlink(m_outside / "victim", m_docs / "link-to-victim");
    fs::create_symlink(m_outside / "not-yet", m_docs / "link-to-nothing");
    fs::create_symlink(m_doc, m_docs / "link-to-doc");
    fs::create_hard_link(m_outside / "victim", m_docs / "hard-link");
    fs::create_directory(m_docs / "folder");
    ASSERT_EQ(mkfifo((m_docs / "fifo").c_str(), 0600), 0);
    const std::vector<std::string> taken = {"link-to-victim", "link-to-nothing", "link-to-doc",
                                            "hard-link",      "folder",          "fifo"};
    const TreePicture before = Without(PictureOf(m_scratch.Root()), {m_doc});

    CNamedSaveFile file;
    file.m_first = taken;
    ASSERT_TRUE(file.Begin(CString(m_doc.string())));
    Write(file, "new");
    file.Commit();

    EXPECT_EQ(ReadAll(m_doc), "new");
    EXPECT_EQ(Changes(before, Without(PictureOf(m_scratch.Root()), {m_doc})), NoChanges);
    ASSERT_EQ(file.m_tried.size(), taken.size() + 1);

    // With every name taken the save gives up, touching nothing.
    const TreePicture all = PictureOf(m_scratch.Root());
    CNamedSaveFile stuck;
    stuck.m_first.assign(1000, "link-to-nothing");
    CFileException fe;
    EXPECT_FALSE(stuck.Begin(CString(m_doc.string()), &fe));
    EXPECT_EQ(fe.m_cause, CFileException::accessDenied);
    EXPECT_LT(stuck.m_tried.size(), 1000u);
    EXPECT_EQ(Changes(all, PictureOf(m_scratch.Root())), NoChanges);
}

TEST_F(SafeSaveFileTest, OwnNamesAreHiddenUnguessableAndFitBesideLongNames)
{
    // 83 times "図" (three bytes in UTF-8) and ".tvx": 253 bytes, near the
    // most a name may have, so nothing may simply be added to it.
    std::string longName;
    for (int i = 0; i < 83; ++i)
        longName += "\xe5\x9b\xb3";
    longName += ".tvx";
    struct Case
    {
        const char* what;
        std::string name;
    } cases[] = {
        {"short name", "plan.tvx"},
        {"long Japanese name", longName},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path doc = m_docs / c.name;
        std::set<std::string> seen;
        for (int i = 0; i < 20; ++i)
        {
            CNamedSaveFile file;
            ASSERT_TRUE(file.Begin(Utf8ToCp932(doc.string())));
            ASSERT_EQ(file.m_tried.size(), 1u);
            const std::string& temp = file.m_tried[0];
            EXPECT_EQ(temp[0], '.');
            EXPECT_LE(temp.size(), 255u);
            EXPECT_TRUE(seen.insert(temp).second) << temp;
            // In the file's folder while the save runs; gone once it is abandoned.
            EXPECT_TRUE(fs::exists(m_docs / temp));
            file.Abort();
            EXPECT_FALSE(fs::exists(m_docs / temp));
        }
        EXPECT_EQ(Save(doc, "saved"), -1);
        EXPECT_EQ(ReadAll(doc), "saved");
        fs::remove(doc);
    }
}

TEST_F(SafeSaveFileTest, LinksAreFollowedToTheFileTheyNameOnlyWhenSafe)
{
    WriteAll(m_outside / "victim", "victim");
    const fs::path shared = m_scratch.Root() / "shared";
    fs::create_directory(shared);
    chmod(shared.c_str(), 01777);
    const bool bRoot = geteuid() == 0;

    struct Case
    {
        const char* what;
        fs::path link;
        std::function<void()> make;
        int cause; // -1: saved into the victim
        bool needsRoot;
    } cases[] = {
        {"our link in a shared folder", shared / "ours.tvx",
         [&] { fs::create_symlink(m_outside / "victim", shared / "ours.tvx"); }, -1, false},
        {"someone else's link in a shared folder", shared / "theirs.tvx",
         [&] {
             fs::create_symlink(m_outside / "victim", shared / "theirs.tvx");
             lchown((shared / "theirs.tvx").c_str(), 4321, 4321);
         },
         CFileException::accessDenied, true},
        {"someone else's link in their own shared folder", shared / "sub" / "theirs.tvx",
         [&] {
             fs::create_directory(shared / "sub");
             chmod((shared / "sub").c_str(), 01777);
             chown((shared / "sub").c_str(), 4321, 4321);
             fs::create_symlink(m_outside / "victim", shared / "sub" / "theirs.tvx");
             lchown((shared / "sub" / "theirs.tvx").c_str(), 4321, 4321);
         },
         -1, true},
        {"our folder link in a shared folder", shared / "our-folder" / "victim",
         [&] { fs::create_directory_symlink(m_outside, shared / "our-folder"); }, -1, false},
        {"someone else's folder link in a shared folder", shared / "their-folder" / "victim",
         [&] {
             fs::create_directory_symlink(m_outside, shared / "their-folder");
             lchown((shared / "their-folder").c_str(), 4321, 4321);
         },
         CFileException::accessDenied, true},
        {"our link leading through someone else's folder link", m_docs / "via.tvx",
         [&] {
             fs::create_directory_symlink(m_outside, shared / "their-way");
             lchown((shared / "their-way").c_str(), 4321, 4321);
             fs::create_symlink(shared / "their-way" / "victim", m_docs / "via.tvx");
         },
         CFileException::accessDenied, true},
        {"link to a folder", m_docs / "to-folder.tvx",
         [&] { fs::create_directory_symlink(m_outside, m_docs / "to-folder.tvx"); }, CFileException::accessDenied,
         false},
        {"links in a loop", m_docs / "loop-a.tvx",
         [&] {
             fs::create_symlink("loop-b.tvx", m_docs / "loop-a.tvx");
             fs::create_symlink("loop-a.tvx", m_docs / "loop-b.tvx");
         },
         CFileException::badPath, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !bRoot)
            continue;
        c.make();
        WriteAll(m_outside / "victim", "victim");
        const TreePicture before = PictureOf(m_scratch.Root());
        EXPECT_EQ(Save(c.link, "saved"), c.cause);
        if (c.cause == -1)
        {
            EXPECT_EQ(ReadAll(m_outside / "victim"), "saved");
            EXPECT_TRUE(fs::is_symlink(c.link) || fs::is_symlink(c.link.parent_path()));
            EXPECT_EQ(Changes(Without(before, {m_outside / "victim"}),
                              Without(PictureOf(m_scratch.Root()), {m_outside / "victim"})),
                      NoChanges);
        }
        else
        {
            EXPECT_EQ(Changes(before, PictureOf(m_scratch.Root())), NoChanges);
        }
    }
}

TEST_F(SafeSaveFileTest, FilesThatMayNotBeSavedAreRefusedUntouched)
{
    struct Case
    {
        const char* what;
        std::function<fs::path()> make;
        int cause;
    } cases[] = {
        {"read-only file", [&] { return WriteAll(m_doc, "old"), chmod(m_doc.c_str(), 0444), m_doc; },
         CFileException::readOnly},
        {"read-only file, not even readable", [&] { return WriteAll(m_doc, "old"), chmod(m_doc.c_str(), 0), m_doc; },
         CFileException::readOnly},
        {"read-only program", [&] { return WriteAll(m_doc, "old"), chmod(m_doc.c_str(), 0555), m_doc; },
         CFileException::readOnly},
        {"folder", [&] { return fs::create_directory(m_docs / "dir"), m_docs / "dir"; }, CFileException::accessDenied},
        {"FIFO without a reader", [&] { return mkfifo((m_docs / "fifo").c_str(), 0666), m_docs / "fifo"; },
         CFileException::accessDenied},
        {"name ending in a slash", [&] { return fs::path(m_docs.string() + "/new.tvx/"); },
         CFileException::accessDenied},
        {"missing folder", [&] { return m_docs / "missing" / "new.tvx"; }, CFileException::fileNotFound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path path = c.make();
        const TreePicture before = PictureOf(m_scratch.Root());
        EXPECT_EQ(Save(path, "new"), c.cause);
        EXPECT_EQ(Changes(before, PictureOf(m_scratch.Root())), NoChanges);
        std::error_code ec;
        fs::permissions(m_doc, fs::perms::owner_all, ec);
    }
}

TEST_F(SafeSaveFileTest, ModeOwnerAndGroupAreKept)
{
    const bool bRoot = geteuid() == 0;
    struct Case
    {
        mode_t mode;
        mode_t kept;
        uid_t uid; // 0: leave ours
    } cases[] = {
        {0600, 0600, 0}, {0644, 0644, 0}, {0751, 0751, 0}, {04755, 0755, 0}, {0660, 0660, 4321},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Octal(c.mode) + " uid " + std::to_string(c.uid));
        if (c.uid != 0 && !bRoot)
            continue;
        WriteAll(m_doc, "old");
        if (c.uid != 0)
        {
            ASSERT_EQ(chown(m_doc.c_str(), c.uid, c.uid), 0);
        }
        ASSERT_EQ(chmod(m_doc.c_str(), c.mode), 0);
        struct stat was
        {
        };
        ASSERT_EQ(stat(m_doc.c_str(), &was), 0);
        EXPECT_EQ(Save(m_doc, "new"), -1);
        struct stat st
        {
        };
        ASSERT_EQ(stat(m_doc.c_str(), &st), 0);
        EXPECT_NE(st.st_ino, was.st_ino);
        EXPECT_EQ(Octal(st.st_mode & 07777), Octal(c.kept));
        EXPECT_EQ(st.st_uid, was.st_uid);
        EXPECT_EQ(st.st_gid, was.st_gid);
        fs::remove(m_doc);
    }
}

TEST_F(SafeSaveFileTest, AbandonedSaveLeavesTheFileAndNothingElse)
{
    struct Case
    {
        const char* what;
        std::function<void(CSafeSaveFile&)> end;
    } cases[] = {
        {"Abort", [](CSafeSaveFile& f) { f.Abort(); }},
        {"destroyed unfinished", [](CSafeSaveFile&) {}},
        {"exception passing through", [](CSafeSaveFile&) { throw std::runtime_error("stop"); }},
        {"new file swapped for another before Commit",
         [this](CSafeSaveFile& f) {
             const std::string temp = static_cast<CNamedSaveFile&>(f).m_tried.back();
             fs::remove(m_docs / temp);
             WriteAll(m_docs / temp, "planted");
             auto e = CatchException<CFileException>([&] { f.Commit(); });
             ASSERT_TRUE(e);
             EXPECT_EQ(e->m_cause, CFileException::accessDenied);
             // What was planted is not ours to remove.
             fs::remove(m_docs / temp);
         }},
    };
    WriteAll(m_doc, "old");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TreePicture before = PictureOf(m_scratch.Root());
        try
        {
            CNamedSaveFile file;
            ASSERT_TRUE(file.Begin(CString(m_doc.string())));
            Write(file, "half of it");
            c.end(file);
        }
        catch (std::runtime_error&)
        {
        }
        EXPECT_EQ(Changes(before, PictureOf(m_scratch.Root())), NoChanges);
        // The lock went with it.
        EXPECT_EQ(Save(m_doc, "old", 0), -1);
    }
}

// A save's new file whose writer was killed goes at the next save of the
// file (or a sweep); one whose writer still runs stays, even when the next
// save is of a new file and so takes no lock the other holds.
TEST_F(SafeSaveFileTest, FilesOfKilledSavesAreSweptAndThoseOfRunningOnesKept)
{
    WriteAll(m_doc, "old");
    auto leftovers = [this] {
        std::vector<std::string> names = Names(m_docs);
        std::erase_if(names, [](const std::string& n) { return n.rfind(".", 0) != 0; });
        return names;
    };

    CWriter running(m_doc);
    ASSERT_GT(running.pid, 0);
    ASSERT_EQ(leftovers().size(), 1u);
    CSafeSaveFile::SweepAbandonedSaves(CString(m_doc.string()));
    EXPECT_EQ(leftovers().size(), 1u) << "a running save's file was removed";
    EXPECT_EQ(running.Finish(true), -1);
    EXPECT_EQ(leftovers().size(), 1u);
    EXPECT_EQ(Save(m_doc, "next"), -1);
    EXPECT_EQ(Names(m_docs), std::vector<std::string>{"plan.tvx"});

    // Two first saves of a new file at once: no lock keeps them apart.
    const fs::path fresh = m_docs / "fresh.tvx";
    CWriter first(fresh);
    ASSERT_GT(first.pid, 0);
    EXPECT_EQ(Save(fresh, "second"), -1);
    EXPECT_EQ(leftovers().size(), 1u) << "a running save's file was removed";
    EXPECT_EQ(first.Finish(false), 0);
    EXPECT_EQ(ReadAll(fresh), std::string(1 << 20, 'w'));

    // A killed save of the new file, swept when the program starts.
    CWriter killed(fresh);
    ASSERT_GT(killed.pid, 0);
    killed.Finish(true);
    EXPECT_EQ(leftovers().size(), 1u);
    CSafeSaveFile::SweepAbandonedSaves(CString(fresh.string()));
    EXPECT_EQ(Names(m_docs), (std::vector<std::string>{"fresh.tvx", "plan.tvx"}));
}

// Only our own plain files named as this file's saves name them, and only
// when no one holds them, are swept.
TEST_F(SafeSaveFileTest, TheSweepTakesNothingElse)
{
    WriteAll(m_doc, "old");
    const bool bRoot = geteuid() == 0;
    const std::string prefix = ".plan.tvx.~";
    struct Case
    {
        const char* what;
        std::string name;
        std::function<void(const fs::path&)> make;
        bool bSwept;
        bool bNeedsRoot = false;
    } cases[] = {
        {"left by a killed save", prefix + "abcdefABCDEF", [](const fs::path& p) { WriteAll(p, "half"); }, true},
        {"left empty long ago", prefix + "abcdefABCDE0",
         [](const fs::path& p) {
             WriteAll(p, "");
             const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
             utimensat(AT_FDCWD, p.c_str(), times, 0);
         },
         true},
        {"just made, not yet locked", prefix + "abcdefABCDE1", [](const fs::path& p) { WriteAll(p, ""); }, false},
        {"another file's", ".planning.tvx.~abcdefABCDEF", [](const fs::path& p) { WriteAll(p, "x"); }, false},
        {"a name of another length", prefix + "abcdefABCDE", [](const fs::path& p) { WriteAll(p, "x"); }, false},
        {"a name with other characters", prefix + "abcdef-BCDEF", [](const fs::path& p) { WriteAll(p, "x"); }, false},
        {"a link", prefix + "abcdefABCDE2", [this](const fs::path& p) { fs::create_symlink(m_outside / "victim", p); },
         false},
        {"a folder", prefix + "abcdefABCDE3", [](const fs::path& p) { fs::create_directory(p); }, false},
        {"someone else's", prefix + "abcdefABCDE4",
         [](const fs::path& p) {
             WriteAll(p, "theirs");
             chown(p.c_str(), 4321, 4321);
         },
         false, true},
    };
    WriteAll(m_outside / "victim", "victim");
    std::vector<std::string> kept = {"plan.tvx"};
    for (const Case& c : cases)
    {
        if (c.bNeedsRoot && !bRoot)
            continue;
        c.make(m_docs / c.name);
        if (!c.bSwept)
            kept.push_back(c.name);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Save(m_doc, "new"), -1);
    EXPECT_EQ(Names(m_docs), kept);
    EXPECT_EQ(ReadAll(m_outside / "victim"), "victim");
}

// Start-up looks at whole folders: it finds what killed saves of any file
// left there, tells which file each was for, and may put one in that file's
// place as its writer would have; a running save's file is neither found,
// removed nor moved.
TEST_F(SafeSaveFileTest, AFolderSweepFindsKilledSavesOfEveryFileAndCanFinishOne)
{
    WriteAll(m_doc, "old");
    // A name longer than the part of it a new file's name keeps.
    const std::string longName = std::string(70, 'n') + ".tvx";
    WriteAll(m_docs / longName, "long old");
    WriteAll(m_docs / "other.tvx", "other old");
    const auto leftoverOf = [this](const std::string& target) {
        for (const auto& entry : fs::directory_iterator(m_docs))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("." + target.substr(0, 64) + ".~", 0) == 0)
                return entry.path();
        }
        return fs::path();
    };
    const auto kill = [](const fs::path& path, const std::string& bytes) {
        CWriter writer(path, bytes);
        ASSERT_GT(writer.pid, 0);
        writer.Finish(true);
    };
    kill(m_doc, "new");
    kill(m_docs / longName, "long new");
    kill(m_docs / "fresh.tvx", "fresh");
    // The first save of a new file: no old file to lock, only its own.
    CWriter running(m_docs / "new.tvx", "new new");
    ASSERT_GT(running.pid, 0);
    const fs::path plan = leftoverOf("plan.tvx"), longer = leftoverOf(longName), fresh = leftoverOf("fresh.tvx"),
                   live = leftoverOf("new.tvx");
    ASSERT_FALSE(plan.empty() || longer.empty() || fresh.empty() || live.empty());

    std::set<std::pair<std::string, std::string>> found;
    for (const CSafeSaveFile::Abandoned& a : CSafeSaveFile::FindAbandonedSaves(CString(m_docs.string())))
        found.emplace(a.strPath.GetString(), a.strTarget.GetString());
    EXPECT_EQ(found, (std::set<std::pair<std::string, std::string>>{
                         {plan, m_doc}, {longer, m_docs / longName}, {fresh, m_docs / "fresh.tvx"}}));

    // Put in place: the new contents under the old name, nothing beside it.
    CFileException fe;
    EXPECT_FALSE(
        CSafeSaveFile::CompleteAbandonedSave(CString(plan.string()), CString((m_docs / "other.tvx").string()), &fe))
        << "another file's save";
    EXPECT_TRUE(CSafeSaveFile::CompleteAbandonedSave(CString(plan.string()), CString(m_doc.string())));
    EXPECT_EQ(ReadAll(m_doc), "new");
    EXPECT_FALSE(fs::exists(plan));
    EXPECT_TRUE(
        CSafeSaveFile::CompleteAbandonedSave(CString(fresh.string()), CString((m_docs / "fresh.tvx").string())));
    EXPECT_EQ(ReadAll(m_docs / "fresh.tvx"), "fresh");

    // A running save's file stays where it is, whatever is asked.
    EXPECT_FALSE(
        CSafeSaveFile::CompleteAbandonedSave(CString(live.string()), CString((m_docs / "new.tvx").string()), &fe));
    EXPECT_FALSE(CSafeSaveFile::RemoveAbandonedSave(CString(live.string())));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_FALSE(fs::exists(m_docs / "new.tvx"));
    EXPECT_TRUE(CSafeSaveFile::RemoveAbandonedSave(CString(longer.string())));
    EXPECT_FALSE(CSafeSaveFile::RemoveAbandonedSave(CString(m_doc.string()))) << "only a save's new file is removed";
    EXPECT_EQ(ReadAll(m_docs / longName), "long old");
    EXPECT_EQ(running.Finish(false), 0);
    EXPECT_EQ(ReadAll(m_docs / "new.tvx"), "new new");
    EXPECT_EQ(ReadAll(m_docs / "other.tvx"), "other old");
    EXPECT_EQ(Names(m_docs), (std::vector<std::string>{"fresh.tvx", "new.tvx", longName, "other.tvx", "plan.tvx"}));
}

TEST_F(SafeSaveFileTest, CloseCommitsAndOpeningByNameIsRefused)
{
    WriteAll(m_doc, "old");
    CSafeSaveFile file;
    file.Close(); // nothing under way
    EXPECT_TRUE(CatchException<CNotSupportedException>(
        [&] { file.Open(CString(m_doc.string()), CFile::modeCreate | CFile::modeWrite); }));
    ASSERT_TRUE(file.Begin(CString(m_doc.string())));
    // Written, then patched at the start, as a writer of a compound file does.
    Write(file, "XXXX-body");
    file.SeekToBegin();
    Write(file, "head");
    file.Close();
    EXPECT_EQ(ReadAll(m_doc), "head-body");
    EXPECT_EQ(Names(m_docs), std::vector<std::string>{"plan.tvx"});
}

TEST_F(SafeSaveFileTest, SecondSaverWaitsForTheFirstOrFailsAsLocked)
{
    WriteAll(m_doc, "old");
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    // The first saver, in another process: begins, waits to be told, commits.
    const pid_t child = fork();
    if (child == 0)
    {
        CSafeSaveFile file;
        if (!file.Begin(CString(m_doc.string())))
            _exit(1);
        Write(file, "first");
        char c = 'r';
        if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
            _exit(2);
        usleep(100 * 1000);
        file.Commit();
        _exit(0);
    }
    // Only the child writes here and reads there, so its end shows as such.
    close(ready[1]);
    close(go[0]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    EXPECT_EQ(Save(m_doc, "too soon", 50), CFileException::lockViolation);
    EXPECT_EQ(ReadAll(m_doc), "old");

    // Told to go, the first saver replaces the file while we wait for its
    // lock; we then lock the new file, not the one it replaced.
    ASSERT_EQ(write(go[1], "g", 1), 1);
    CSafeSaveFile second;
    ASSERT_TRUE(second.Begin(CString(m_doc.string())));
    EXPECT_EQ(ReadAll(m_doc), "first");
    EXPECT_EQ(Save(m_doc, "third", 0), CFileException::lockViolation);
    Write(second, "second");
    second.Commit();
    EXPECT_EQ(ReadAll(m_doc), "second");

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    close(go[1]);
    EXPECT_EQ(Names(m_docs), std::vector<std::string>{"plan.tvx"});
}

// Each saver reads the file under the lock and writes the next number: with
// the lock, no save is lost between reading and replacing.
TEST_F(SafeSaveFileTest, SaversInTwoProcessesTakeTurns)
{
    constexpr uint32_t kRounds = 50;
    WriteAll(m_doc, MakeRecord(0, 0));
    auto saver = [this](uint32_t id) {
        return [this, id]() {
            for (uint32_t i = 0; i < kRounds; ++i)
            {
                CSafeSaveFile file;
                if (!file.Begin(CString(m_doc.string()), nullptr, 30000))
                    return 10;
                const std::string old = ReadAll(m_doc);
                if (!IsWholeRecord(old))
                    return 11;
                const std::string next = MakeRecord(id, Get32(old.data() + 8) + 1);
                // Written with the header last, as compound files are.
                file.Seek(static_cast<LONGLONG>(kHeader), CFile::begin);
                file.Write(next.data() + kHeader, static_cast<UINT>(next.size() - kHeader));
                file.SeekToBegin();
                file.Write(next.data(), static_cast<UINT>(kHeader));
                file.Commit();
            }
            return 0;
        };
    };
    int reads = 0, mixed = 0;
    const std::vector<int> codes = RunInChildren({saver(1), saver(2)}, [&]() {
        ++reads;
        if (!IsWholeRecord(ReadAll(m_doc)))
            ++mixed;
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    const std::string last = ReadAll(m_doc);
    ASSERT_TRUE(IsWholeRecord(last));
    EXPECT_EQ(Get32(last.data() + 8), 2 * kRounds);
    EXPECT_EQ(Names(m_docs), std::vector<std::string>{"plan.tvx"});
}

} // namespace

} // namespace safe_save_file_test
