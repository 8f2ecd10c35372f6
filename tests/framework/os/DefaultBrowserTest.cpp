// The default browser's command line from its desktop entry: quoting undone,
// field codes left out, a malformed line giving nothing.
#include "framework/os/DefaultBrowser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
