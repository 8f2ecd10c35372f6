// The holds by which running instances tell that a document is open in
// another one: a shared hold of any process makes the exclusive test fail
// until that process lets go or ends; saves of a held file go through and
// leave it held.
#include "framework/os/FileHold.h"
#include "framework/os/SafeSaveFile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace file_hold_test
{

namespace
{

// A child process that holds the file until it is killed.
class HoldingChild
{
public:
    explicit HoldingChild(const std::string& path)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            close(ready[0]);
            CFileHold hold;
            const char c = hold.Hold(path.c_str()) ? 'y' : 'n';
            if (write(ready[1], &c, 1) != 1)
                _exit(1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char c = 0;
        m_bHolding = m_pid > 0 && read(ready[0], &c, 1) == 1 && c == 'y';
        close(ready[0]);
    }
    ~HoldingChild() { End(); }
    void End()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    bool Holding() const { return m_bHolding; }

private:
    pid_t m_pid = -1;
    bool m_bHolding = false;
};

} // namespace

TEST(FileHoldTest, AnotherProcessHoldingTheFileMakesItHeldUntilItEnds)
{
    CScratchFolder scratch;
    const std::string path = (scratch.Root() / "plan.tvx").string();
    std::ofstream(path) << "x";
    EXPECT_EQ(TestFileExclusive(path.c_str()), FileExclusiveFree);

    HoldingChild child(path);
    ASSERT_TRUE(child.Holding());
    EXPECT_EQ(TestFileExclusive(path.c_str()), FileExclusiveHeld);
    // Two holders may share a file (two read-only opens).
    CFileHold mine;
    EXPECT_TRUE(mine.Hold(path.c_str()));
    mine.Release();

    child.End(); // a crash lets go as well
    EXPECT_EQ(TestFileExclusive(path.c_str()), FileExclusiveFree);
}

TEST(FileHoldTest, WhatCannotBeOpenedFails)
{
    CScratchFolder scratch;
    const std::string fifo = (scratch.Root() / "pipe.tvx").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct
    {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", (scratch.Root() / "missing.tvx").string()},
        {"folder", scratch.Root().string()},
        {"fifo", fifo},
        {"empty name", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TestFileExclusive(c.path.c_str()), FileExclusiveFailed) << c.name;
        CFileHold hold;
        EXPECT_FALSE(hold.Hold(c.path.c_str())) << c.name;
        EXPECT_FALSE(hold.IsHolding()) << c.name;
    }
}

TEST(FileHoldTest, SavesOfAHeldFileGoThroughAndLeaveItHeld)
{
    CScratchFolder scratch;
    const std::string path = (scratch.Root() / "plan.tvx").string();
    std::ofstream(path) << "old";
    CFileHold hold;
    ASSERT_TRUE(hold.Hold(path.c_str()));

    // The save locks the file itself and replaces it by a rename.
    CSafeSaveFile file;
    CFileException fe;
    ASSERT_TRUE(file.Begin(path.c_str(), &fe, 200)) << fe.m_cause;
    file.Write("new", 3);
    file.Commit();
    std::ifstream in(path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");

    HoldingChild child(path);
    ASSERT_TRUE(child.Holding()) << "holds share the file";
    child.End();
    EXPECT_EQ(TestFileExclusive(path.c_str()), FileExclusiveHeld) << "the hold outlasts the rename";
    // The same file through a link is the same file.
    const std::string link = (scratch.Root() / "link.tvx").string();
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    EXPECT_EQ(TestFileExclusive(link.c_str()), FileExclusiveHeld);
    hold.Release();
    EXPECT_EQ(TestFileExclusive(link.c_str()), FileExclusiveFree);
}

} // namespace file_hold_test
