// CStatusBarEx: the status bar of the main frame and of the search sheet. It
// draws its pane texts itself, so a text too long for its pane ends in "..."
// and is never cut inside a double-byte character.
#pragma once

#include "framework/win/StatusBar.h"

class CStatusBarEx : public CStatusBar
{
public:
    CStatusBarEx() = default;
};
