// CDockState: where a frame's control bars stand (docked at which dock bar and
// row, floating where, shown or hidden), captured from a frame, applied to it
// again, and kept in the profile as our own strings.
//
// The stored form is the section "<name>-Summary" (key "Bars", the count)
// and one section "<name>-Bar<i>" per bar (key "State", one line), read as
// outside input: the count is bounded, a bar line that does not parse is
// skipped, sizes and points are clamped, and a state that is damaged as a
// whole reads as empty, which leaves the frame's bars where the program put
// them.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

class CFrameWnd;

struct CControlBarInfo
{
    UINT nBarID = 0;
    bool bVisible = false;
    bool bFloating = false;
    UINT nDockBarID = 0; // AFX_IDW_DOCKBAR_xxx, 0 when floating
    int nRow = 0;        // the row within the dock bar
    int nPos = 0;        // the place within the row
    CPoint ptFloat;      // the floating frame's screen position
    CSize size;          // the bar's size where it stands

    bool operator==(const CControlBarInfo&) const = default;
};

class CDockState
{
public:
    // More bars than this make a stored state damaged.
    static constexpr int kMaxBars = 256;
    // Sizes are held to this, points to plus or minus kMaxCoord.
    static constexpr int kMaxSize = 8192;
    static constexpr int kMaxCoord = 32767;

    CDockState() = default;

    bool IsEmpty() const { return m_arrBarInfo.empty(); }
    void Clear() { m_arrBarInfo.clear(); }
    CControlBarInfo* Find(UINT nBarID);

    // The bars of the frame's list that are not dock bars.
    void GetDockState(CFrameWnd* pFrame);
    // Bars the frame does not have are passed over; the others are docked,
    // floated, shown or hidden as the state says.
    void SetDockState(CFrameWnd* pFrame) const;

    // Profile sections "<name>-Summary" and "<name>-Bar<i>".
    // Writes only what differs from the state stored under the name, and
    // removes the stored bars past this state's end.
    void SaveState(LPCSTR lpszProfileName) const;
    void LoadState(LPCSTR lpszProfileName);
    // Removes what SaveState wrote under the name.
    static void DeleteState(LPCSTR lpszProfileName);

    // One bar as its stored line; false for a line that does not parse.
    static CString FormatBar(const CControlBarInfo& info);
    static bool ParseBar(LPCSTR lpszLine, CControlBarInfo& info);

    std::vector<CControlBarInfo> m_arrBarInfo;
};
