// The mount-table watch: a change of the table's text is heard once, an
// unchanged table never, and the timer does the reading on its own.
#include "framework/os/MountWatch.h"

#include "tests/support/ScratchFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// This file's own names, apart from those of the files built with it.
namespace mount_watch_test
{

namespace
{

void WriteTable(const std::filesystem::path& path, const char* pszText)
{
    std::ofstream out(path, std::ios::trunc);
    out << pszText;
}

TEST(MountWatchTest, HearsEachChangeOfTheTableOnce)
{
    CScratchFolder scratch;
    const auto table = scratch.Root() / "mountinfo";
    WriteTable(table, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    int nChanges = 0;
    CMountWatch watch;
    watch.Start([&] { ++nChanges; }, table.c_str(), 60000);

    watch.Check();
    EXPECT_EQ(nChanges, 0);
    WriteTable(table, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n");
    watch.Check();
    watch.Check();
    EXPECT_EQ(nChanges, 1);
    // Unmounted again: back to the first text is a change too.
    WriteTable(table, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    watch.Check();
    EXPECT_EQ(nChanges, 2);
    // A table that cannot be read any more reads as empty: one change.
    std::filesystem::remove(table);
    watch.Check();
    watch.Check();
    EXPECT_EQ(nChanges, 3);
}

TEST(MountWatchTest, TheTimerReadsTheTable)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    CScratchFolder scratch;
    const auto table = scratch.Root() / "mounts";
    WriteTable(table, "a\n");
    int nChanges = 0;
    CMountWatch watch;
    watch.Start([&] { ++nChanges; }, table.c_str(), 20);
    WriteTable(table, "a\nb\n");
    QElapsedTimer clock;
    clock.start();
    while (nChanges == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(nChanges, 1);
    watch.Stop();
}

} // namespace

} // namespace mount_watch_test
