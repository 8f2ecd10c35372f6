// The default browser's command line from its desktop entry: quoting undone,
// field codes left out, a malformed line giving nothing. The desktop's
// opener found on the path as it is at each use.
#include "framework/os/DefaultBrowser.h"
#include "framework/os/DesktopOpen.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace default_browser_test
{

TEST(DefaultBrowser, DesktopExecIsSplitWithoutFieldCodes)
{
    const std::pair<const char*, std::vector<std::string>> rows[] = {
        {"firefox %u", {"firefox"}},
        {"/usr/bin/browser --new-window %U", {"/usr/bin/browser", "--new-window"}},
        {"\"/opt/My Browser/run\" --x=\"a b\" %F", {"/opt/My Browser/run", "--x=a b"}},
        {"run 100%%", {"run", "100%"}},
        {"run --icon %i --name %c", {"run", "--icon", "--name"}},
        {"\"unterminated", {}},
        {"", {}},
    };
    for (const auto& [exec, want] : rows)
        EXPECT_EQ(SplitDesktopExec(exec), want) << exec;
}

// An opener installed, moved or removed while the program runs is seen at
// the next use; a path kept from before would start nothing or a gone file.
TEST(DesktopOpen, TheOpenerIsLookedForOnThePathAtEachUse)
{
    namespace fs = std::filesystem;
    CScratchFolder scratch;
    const char* pszOld = std::getenv("PATH");
    const std::string oldPath = pszOld != nullptr ? pszOld : "";
    const fs::path first = scratch.Root() / "first", second = scratch.Root() / "second";
    fs::create_directory(first);
    fs::create_directory(second);
    setenv("PATH", (first.string() + ":" + second.string()).c_str(), 1);
    const fs::path log = scratch.Root() / "opened";
    const auto install = [&](const fs::path& folder, const char* tag) {
        std::ofstream(folder / "xdg-open")
            << "#!/bin/sh\nprintf '" << tag << " %s\\n' \"$1\" >> '" << log.string() << "'\n";
        fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    };
    const auto opened = [&](const std::string& want) {
        for (int i = 0; i < 500; ++i)
        {
            std::ifstream in(log);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            if (text == want)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };

    EXPECT_FALSE(IsDesktopOpenerAvailable());
    EXPECT_FALSE(OpenWithDesktop("https://a.example/"));
    install(second, "second");
    EXPECT_TRUE(IsDesktopOpenerAvailable());
    EXPECT_TRUE(OpenWithDesktop("https://a.example/"));
    EXPECT_TRUE(opened("second https://a.example/\n"));
    // Moved to an earlier folder of the path.
    fs::rename(second / "xdg-open", first / "xdg-open");
    EXPECT_TRUE(OpenWithDesktop("https://b.example/"));
    EXPECT_TRUE(opened("second https://a.example/\nsecond https://b.example/\n"));
    fs::remove(first / "xdg-open");
    EXPECT_FALSE(IsDesktopOpenerAvailable());
    EXPECT_FALSE(OpenWithDesktop("https://c.example/"));

    setenv("PATH", oldPath.c_str(), 1);
}

} // namespace default_browser_test
