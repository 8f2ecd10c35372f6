// What the bar tests share: a frame that writes down what reaches it (and
// a fixture that opens one), a dock context that writes down where drags would start, and where a bar's
// button is for mouse input and pictures of the bar's widget.
#pragma once

#include "framework/win/Cursor.h"
#include "framework/win/DockContext.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/ToolBar.h"
#include "tests/support/QtApp.h"

#include <QCursor>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Records what arrives: "C<id>" commands, "D<id>" drop-downs; answers the
// update of the commands in checks / disabled.
class CTestFrame : public CFrameWnd
{
public:
    std::vector<std::string> log;
    std::map<UINT, int> checks;
    std::map<UINT, bool> disabled;
    int nSizeParent = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SIZEPARENT && lParam == 0)
            ++nSizeParent;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr && (checks.count(nID) || disabled.count(nID)))
        {
            auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
            pCmdUI->Enable(!disabled[nID]);
            if (checks.count(nID))
                pCmdUI->SetCheck(checks[nID]);
            return TRUE;
        }
        if (nCode == CN_COMMAND && nID >= 32768)
        {
            // Asked whether a handler exists, it answers yes.
            if (pHandlerInfo == nullptr)
                log.push_back("C" + std::to_string(nID));
            return TRUE;
        }
        if (HIWORD(static_cast<UINT>(nCode)) == WM_NOTIFY &&
            static_cast<UINT>(static_cast<short>(LOWORD(nCode))) == static_cast<UINT>(static_cast<short>(TBN_DROPDOWN)))
        {
            auto* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
            log.push_back("D" + std::to_string(reinterpret_cast<NMTOOLBAR*>(pNotify->pNMHDR)->iItem));
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// Records where drags would start.
class CRecordingDockContext : public CDockContext
{
public:
    using CDockContext::CDockContext;
    std::vector<CPoint> starts;
    void StartDrag(CPoint pt) override { starts.push_back(pt); }
};

// Within the window, borders and gripper included, not the client area.
inline CRect ItemInWindow(CToolBar& bar, int nIndex)
{
    CRect rc;
    bar.GetItemRect(nIndex, &rc);
    bar.ClientToScreen(&rc);
    CRect rcWindow;
    bar.GetWindowRect(&rcWindow);
    rc.OffsetRect(-rcWindow.left, -rcWindow.top);
    return rc;
}

class BarFrameTest : public ::testing::Test
{
protected:
    CTestFrame* frame = nullptr;

    void SetUp() override
    {
        EnsureQtApp();
        // Hovering repaints a checked button: the pointer stays off the bars.
        ::SetCursorPos(3000, 3000);
        frame = new CTestFrame;
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 300)));
    }
    void TearDown() override
    {
        if (frame->GetSafeHwnd() != nullptr)
            frame->DestroyWindow();
    }
};
