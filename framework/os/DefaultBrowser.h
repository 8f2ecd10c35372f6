// The user's default web browser, as the desktop names it: xdg-settings
// gives its desktop entry, whose command line is taken with its field codes
// (%u, %f, ...) left out, so it starts showing its own start page.
#pragma once

#include <string>
#include <vector>

// The browser's program (a full name) and arguments; empty when the desktop
// names none or its entry cannot be read.
std::vector<std::string> DefaultBrowserCommand();

// Starts the default browser; false when there is none or it would not start.
bool StartDefaultBrowser();

// The words of a desktop entry's Exec value, its quoting undone and its
// field codes left out; empty when the value is malformed.
std::vector<std::string> SplitDesktopExec(const std::string& exec);
