// A window that writes down the commands it is sent, standing in for the
// main window that controls pass commands on to.
#pragma once

#include "framework/win/Wnd.h"

#include <vector>

class CMainRecorder : public CWnd
{
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};
