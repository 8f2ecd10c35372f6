// Dock states: captured from a frame, stored, read back and applied to a
// frame whose bars stand elsewhere; stored states read as outside input.
#include "framework/win/DockState.h"

#include "framework/os/Profile.h"
#include "framework/win/ControlBar.h"
#include "framework/win/DockBar.h"
#include "framework/win/FrameWnd.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace dock_state_test
{

namespace
{

class CStateTestBar : public CControlBar
{
public:
    using CWnd::Create;
    BOOL Create(CWnd* pParent, DWORD dwStyle, UINT nID)
    {
        m_dwStyle = dwStyle & CBRS_ALL;
        return CWnd::CreateEx(0, nullptr, "bar", (dwStyle & ~CBRS_ALL) | WS_CHILD, CRect(0, 0, 0, 0), pParent, nID);
    }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        CSize size = bHorz ? CSize(100, 24) : CSize(24, 100);
        if (bStretch && bHorz)
            size.cx = 32767;
        if (bStretch && !bHorz)
            size.cy = 32767;
        return size;
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

constexpr const char kName[] = "ToolBar\\Test\\";

class DockStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetProfileName("TivaneTest", "DockState");
        pFrame = new CFrameWnd;
        ASSERT_TRUE(pFrame->Create(nullptr, "bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
        pFrame->EnableDocking(CBRS_ALIGN_ANY);
        for (size_t i = 0; i < bars.size(); ++i)
        {
            ASSERT_TRUE(bars[i].Create(pFrame, WS_VISIBLE | CBRS_TOP, static_cast<UINT>(0xE880 + i)));
            bars[i].EnableDocking(CBRS_ALIGN_ANY);
        }
    }
    void TearDown() override
    {
        pFrame->DestroyWindow();
        CloseProfile();
    }
    // Row and place of every docked bar of the dock bar, as "id@row.pos".
    std::vector<std::string> Rows(UINT nDockBarID)
    {
        std::vector<std::string> out;
        auto* pDock = static_cast<CDockBar*>(pFrame->GetControlBar(nDockBarID));
        int nRow = 0, nPos = 0;
        for (int i = 1; i < pDock->m_arrBars.GetSize(); ++i)
        {
            auto* pBar = static_cast<CControlBar*>(pDock->m_arrBars[i]);
            if (pBar == nullptr)
            {
                ++nRow;
                nPos = 0;
                continue;
            }
            out.push_back(std::to_string(pBar->GetDlgCtrlID() - 0xE880) + "@" + std::to_string(nRow) + "." +
                          std::to_string(nPos++));
        }
        return out;
    }

    CScratchFolder scratch;
    CFrameWnd* pFrame = nullptr;
    std::array<CStateTestBar, 4> bars;
};

// Two bars on one row at the top, one on the left, one floating and hidden:
// stored, read back and applied to a frame whose bars were moved about, the
// same places come back.
TEST_F(DockStateTest, RoundTripRestoresRowsSidesFloatingAndVisibility)
{
    pFrame->DockControlBar(&bars[0], AFX_IDW_DOCKBAR_TOP);
    pFrame->DockControlBar(&bars[1], AFX_IDW_DOCKBAR_TOP);
    pFrame->RecalcLayout();
    // The second bar joins the first one's row.
    CRect rc;
    bars[0].GetWindowRect(&rc);
    rc.OffsetRect(rc.Width() + 10, 0);
    pFrame->DockControlBar(&bars[1], AFX_IDW_DOCKBAR_TOP, &rc);
    pFrame->DockControlBar(&bars[2], AFX_IDW_DOCKBAR_LEFT);
    pFrame->FloatControlBar(&bars[3], CPoint(300, 200));
    pFrame->ShowControlBar(&bars[3], FALSE, FALSE);
    pFrame->RecalcLayout();
    const std::vector<std::string> topBefore = Rows(AFX_IDW_DOCKBAR_TOP);
    ASSERT_EQ(topBefore, (std::vector<std::string>{"0@0.0", "1@0.1"}));

    CDockState saved;
    saved.GetDockState(pFrame);
    ASSERT_EQ(saved.m_arrBarInfo.size(), 4u);
    saved.SaveState(kName);
    ASSERT_TRUE(FlushProfile());

    CDockState loaded;
    loaded.LoadState(kName);
    EXPECT_EQ(loaded.m_arrBarInfo, saved.m_arrBarInfo);

    // Everything moved: all on the bottom, the floating one shown and docked.
    for (auto& bar : bars)
        pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
    pFrame->ShowControlBar(&bars[3], TRUE, FALSE);
    pFrame->RecalcLayout();
    ASSERT_TRUE(Rows(AFX_IDW_DOCKBAR_TOP).empty());

    loaded.SetDockState(pFrame);
    pFrame->RecalcLayout();
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_TOP), topBefore);
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_LEFT), (std::vector<std::string>{"2@0.0"}));
    EXPECT_TRUE(Rows(AFX_IDW_DOCKBAR_BOTTOM).empty());
    EXPECT_TRUE(bars[3].IsFloating());
    EXPECT_FALSE(bars[3].IsVisible());
    EXPECT_TRUE(bars[0].IsVisible());
    CDockState again;
    again.GetDockState(pFrame);
    EXPECT_EQ(again.m_arrBarInfo, saved.m_arrBarInfo);
}

// A stored state is outside input: what each damaged profile reads as.
// A state saved over the one stored writes only the bars that differ and
// takes away the bars past its end, so an exit that changed nothing writes
// nothing; what is read back is the state saved.
TEST_F(DockStateTest, SavingOverAStoredStateWritesWhatChanged)
{
    pFrame->DockControlBar(&bars[0], AFX_IDW_DOCKBAR_TOP);
    pFrame->DockControlBar(&bars[1], AFX_IDW_DOCKBAR_LEFT);
    pFrame->DockControlBar(&bars[2], AFX_IDW_DOCKBAR_BOTTOM);
    pFrame->DockControlBar(&bars[3], AFX_IDW_DOCKBAR_RIGHT);
    pFrame->RecalcLayout();
    CDockState all;
    all.GetDockState(pFrame);
    const size_t nAll = all.m_arrBarInfo.size();
    ASSERT_GE(nAll, 4u);
    all.SaveState(kName);
    // A note in each stored bar's section shows which were written again.
    const CString bar0 = CString(kName) + "-Bar0";
    const CString barLast = CString(kName) + "-Bar" + CString(std::to_string(nAll - 1).c_str());
    WriteProfileString(bar0, "Note", "kept");
    WriteProfileString(barLast, "Note", "kept");

    all.SaveState(kName);
    EXPECT_TRUE(ProfileKeyExists(bar0, "Note"));
    EXPECT_TRUE(ProfileKeyExists(barLast, "Note"));

    // The last bar changed: it alone is written.
    CDockState changed = all;
    changed.m_arrBarInfo.back().bVisible = !changed.m_arrBarInfo.back().bVisible;
    changed.SaveState(kName);
    EXPECT_TRUE(ProfileKeyExists(bar0, "Note"));
    CDockState loaded;
    loaded.LoadState(kName);
    EXPECT_EQ(loaded.m_arrBarInfo, changed.m_arrBarInfo);

    // A shorter state leaves nothing of the bars past its end.
    CDockState shorter = all;
    shorter.m_arrBarInfo.resize(2);
    shorter.SaveState(kName);
    ASSERT_TRUE(FlushProfile());
    for (size_t i = 2; i < nAll; ++i)
        EXPECT_FALSE(ProfileKeyExists(CString(kName) + "-Bar" + CString(std::to_string(i).c_str()), "State")) << i;
    loaded.LoadState(kName);
    EXPECT_EQ(loaded.m_arrBarInfo, shorter.m_arrBarInfo);

    // Deleted, nothing of it is left to read.
    CDockState::DeleteState(kName);
    loaded.LoadState(kName);
    EXPECT_TRUE(loaded.m_arrBarInfo.empty());
    EXPECT_FALSE(ProfileKeyExists(bar0, "State"));
    EXPECT_FALSE(ProfileKeyExists(bar0, "Note"));
}

TEST_F(DockStateTest, DamagedProfilesReadAsLittleOrNothing)
{
    const std::string summary = std::string(kName) + "-Summary";
    auto bar = [](int i) { return std::string(kName) + "-Bar" + std::to_string(i); };
    struct Case
    {
        const char* pszWhat;
        const char* pszCount;
        std::vector<const char*> lines;
        std::vector<UINT> ids; // the bars read, in order
    };
    const Case cases[] = {
        {"no state", nullptr, {}, {}},
        {"negative count", "-1", {"59520,1,0,59419,0,0,0,0,100,24"}, {}},
        {"count beyond the bound", "100000", {"59520,1,0,59419,0,0,0,0,100,24"}, {}},
        {"count not a number", "abc", {"59520,1,0,59419,0,0,0,0,100,24"}, {}},
        {"count larger than the lines", "3", {"59520,1,0,59419,0,0,0,0,100,24"}, {59520}},
        {"garbage line skipped",
         "3",
         {"59520,1,0,59419,0,0,0,0,100,24", "x,y", "59521,1,0,59420,0,0,0,0,24,100"},
         {59520, 59521}},
        {"trailing text", "1", {"59520,1,0,59419,0,0,0,0,100,24,7"}, {}},
        {"unknown dock bar", "1", {"59520,1,0,1234,0,0,0,0,100,24"}, {}},
        {"flag not 0 or 1", "1", {"59520,2,0,59419,0,0,0,0,100,24"}, {}},
        {"id out of range", "2", {"0,1,0,59419,0,0,0,0,100,24", "70000,1,0,59419,0,0,0,0,100,24"}, {}},
        {"duplicate id keeps the first", "2", {"59520,1,0,59419,0,0,0,0,100,24", "59520,0,1,0,0,0,5,5,9,9"}, {59520}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        DeleteProfileTree("ToolBar");
        if (c.pszCount != nullptr)
            WriteProfileString(summary.c_str(), "Bars", c.pszCount);
        for (size_t i = 0; i < c.lines.size(); ++i)
            WriteProfileString(bar(static_cast<int>(i)).c_str(), "State", c.lines[i]);
        CDockState state;
        state.LoadState(kName);
        std::vector<UINT> ids;
        for (const CControlBarInfo& info : state.m_arrBarInfo)
            ids.push_back(info.nBarID);
        EXPECT_EQ(ids, c.ids);
    }
}

// Values out of range are held to what a screen can use.
TEST_F(DockStateTest, SizesAndPointsAreClamped)
{
    CControlBarInfo info;
    ASSERT_TRUE(CDockState::ParseBar("59520,1,1,0,999999,-5,-99999999,99999999,99999999,-3", info));
    EXPECT_TRUE(info.bFloating);
    EXPECT_EQ(info.nDockBarID, 0u);
    EXPECT_EQ(info.nRow, CDockState::kMaxBars);
    EXPECT_EQ(info.nPos, 0);
    EXPECT_EQ(info.ptFloat, CPoint(-CDockState::kMaxCoord, CDockState::kMaxCoord));
    EXPECT_EQ(info.size, CSize(CDockState::kMaxSize, 0));
    // What is written reads back the same.
    CControlBarInfo back;
    ASSERT_TRUE(CDockState::ParseBar(CDockState::FormatBar(info), back));
    EXPECT_EQ(back, info);
}

// What the frame cannot take is passed over: bars it does not have, edges
// a bar may not dock at; a floating point off the desktop comes back on it.
TEST_F(DockStateTest, WhatTheFrameCannotTakeIsPassedOver)
{
    pFrame->DockControlBar(&bars[0], AFX_IDW_DOCKBAR_TOP);
    bars[1].EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    pFrame->DockControlBar(&bars[1], AFX_IDW_DOCKBAR_TOP);
    pFrame->RecalcLayout();
    auto info = [](UINT nID, UINT nDock) {
        CControlBarInfo i;
        i.nBarID = nID;
        i.bVisible = true;
        i.nDockBarID = nDock;
        return i;
    };
    CControlBarInfo far = info(0xE882, 0);
    far.bFloating = true;
    far.ptFloat = CPoint(30000, -30000);
    CDockState state;
    state.m_arrBarInfo = {info(0xEF00, AFX_IDW_DOCKBAR_LEFT), info(0xE880, AFX_IDW_DOCKBAR_RIGHT),
                          info(0xE881, AFX_IDW_DOCKBAR_LEFT), far};
    state.SetDockState(pFrame);
    pFrame->RecalcLayout();
    EXPECT_TRUE(Rows(AFX_IDW_DOCKBAR_LEFT).empty());
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_RIGHT), (std::vector<std::string>{"0@0.0"}));
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_TOP), (std::vector<std::string>{"1@0.0"}));
    ASSERT_TRUE(bars[2].IsFloating());
    CRect rcFloat;
    bars[2].GetParent()->GetParent()->GetWindowRect(&rcFloat);
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_TRUE(desk.contains(rcFloat.left, rcFloat.top)) << rcFloat.left << "," << rcFloat.top;
}

} // namespace

} // namespace dock_state_test
