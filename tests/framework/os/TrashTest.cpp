// The desktop's trash in a scratch data folder: what the program moves there
// is what the trash's own lister reads back, and a trash folder tells empty
// from full.
#include "framework/os/Trash.h"

#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace trash_test
{

namespace fs = std::filesystem;

TEST(TrashTest, MovedFolderIsListedByTheTrash)
{
    CScratchFolder scratch;
    const fs::path doomed = scratch.Root() / "home" / "Old plans";
    fs::create_directories(doomed / "inner");
    Touch(doomed / "inner" / "a.tvx");

    ASSERT_TRUE(MoveToTrash(scratch.Path("home/Old plans")));
    EXPECT_FALSE(fs::exists(doomed));
    std::string listed;
    // The lister finds the user's trash through the scratch data folder.
    ASSERT_TRUE(RunCommand("trash-list", listed)) << listed;
    EXPECT_NE(listed.find(doomed.string()), std::string::npos) << listed;

    // Nothing there to move: false, and the trash holds one entry still.
    EXPECT_FALSE(MoveToTrash(scratch.Path("home/Old plans")));
    EXPECT_FALSE(MoveToTrash(""));
}

TEST(TrashTest, TellsTrashFoldersEmptyOrFull)
{
    CScratchFolder scratch;
    const std::string uid = std::to_string(::getuid());
    const fs::path volumeTrash = scratch.Root() / (".Trash-" + uid);
    const fs::path sharedTrash = scratch.Root() / ".Trash";
    const fs::path homeTrash = scratch.Root() / "data" / "Trash";
    for (const fs::path& p : {volumeTrash / "files", sharedTrash / uid / "files", homeTrash / "files"})
        fs::create_directories(p);
    fs::create_directories(scratch.Root() / "Trash" / "files");
    fs::create_directories(scratch.Root() / ".Trash-0x");

    struct Case
    {
        fs::path folder;
        TrashFolderState empty;
    };
    const Case cases[] = {
        {volumeTrash, TrashFolderState::Empty},
        {sharedTrash, TrashFolderState::Empty},
        {homeTrash, TrashFolderState::Empty},
        {scratch.Root() / "Trash", TrashFolderState::NotTrash},
        {scratch.Root() / ".Trash-0x", TrashFolderState::NotTrash},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder.string());
        EXPECT_EQ(GetTrashFolderState(c.folder.c_str()), c.empty);
        if (c.empty == TrashFolderState::NotTrash)
            continue;
        const fs::path files = c.folder == sharedTrash ? c.folder / uid / "files" : c.folder / "files";
        fs::create_directories(files / ".hidden-folder");
        EXPECT_EQ(GetTrashFolderState(c.folder.c_str()), TrashFolderState::Full);
    }
}

} // namespace trash_test
