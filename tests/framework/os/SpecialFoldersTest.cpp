#include "framework/os/SpecialFolders.h"
#include "framework/core/CodePage.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace special_folders_test
{

namespace
{

TEST(SpecialFolders, DataHomeFollowsXdgThenHome)
{
    CScratchFolder scratch;
    EXPECT_EQ(GetXdgDataHome(), scratch.Path("data"));
    EXPECT_EQ(GetUserShellFolder("AppData"), scratch.Path("data"));

    setenv("XDG_DATA_HOME", (scratch.Root() / "data/").c_str(), 1);
    EXPECT_EQ(GetXdgDataHome(), scratch.Path("data")) << "no trailing separator";

    // A relative or empty setting is ignored, as the XDG rules ask.
    for (const char* value : {"relative/data", ""})
    {
        setenv("XDG_DATA_HOME", value, 1);
        EXPECT_EQ(GetXdgDataHome(), scratch.Path("home/.local/share")) << value;
    }
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GetXdgDataHome(), scratch.Path("home/.local/share"));

    // A folder named with characters code page 932 lacks is still that
    // folder; one whose name is not even UTF-8 is none.
    setenv("XDG_DATA_HOME", "/tmp/\xC3\xA9t\xC3\xA9", 1); // "été"
    EXPECT_EQ(Cp932ToUtf8(GetXdgDataHome().Str()), "/tmp/\xC3\xA9t\xC3\xA9");
    setenv("XDG_DATA_HOME", "/tmp/\xFF", 1);
    EXPECT_TRUE(GetXdgDataHome().IsEmpty());
    setenv("XDG_DATA_HOME", "/tmp/\xE8\xA1\xA8", 1); // "表"
    EXPECT_EQ(GetXdgDataHome(), "/tmp/\x95\x5C");
}

TEST(SpecialFolders, ShellFolderValuesMapToXdgUserFolders)
{
    CScratchFolder scratch;
    std::ofstream(scratch.Root() / "config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                               "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(GetUserShellFolder("Desktop"), scratch.Path("home/Schreibtisch"));
    EXPECT_EQ(GetUserShellFolder("Personal"), scratch.Path("home/Dokumente"));
    for (const char* none : {"Recent", "Favorites", "desktop", ""})
        EXPECT_TRUE(GetUserShellFolder(none).IsEmpty()) << none;
    EXPECT_TRUE(GetUserShellFolder(nullptr).IsEmpty());
}

TEST(SpecialFolders, ProgramAndLoadedModulePaths)
{
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(GetExecutablePath(), exe);

    // A library the test loads itself: the stand-in reader, which needs nothing of the program.
    void* hModule = dlopen(TIVANE_BINARY_DIR "/decoy-wendro/libWendro.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(hModule, nullptr) << dlerror();
    const CString module = GetLoadedModulePath("libWendro.so");
    EXPECT_EQ(std::filesystem::path(module.Str()),
              std::filesystem::canonical(TIVANE_BINARY_DIR "/decoy-wendro/libWendro.so"));
    dlclose(hModule);
    EXPECT_TRUE(GetLoadedModulePath("libNoSuchModule.so").IsEmpty());
    EXPECT_TRUE(GetLoadedModulePath("").IsEmpty());
}

} // namespace

} // namespace special_folders_test
