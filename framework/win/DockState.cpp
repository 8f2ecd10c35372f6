/*
 * Captures where a frame's control bars stand, puts them back, and keeps the result in the
 * profile. GetDockState fills the list of records from the live bars, and SaveState keeps each
 * record as one line in a section of its own; LoadState refills the list from those lines, and
 * SetDockState arranges the bars by it. Bars are matched by control id, so ids must stay the same
 * between saving and loading. FormatBar and ParseBar must agree on the order of the fields, and
 * the three profile methods on the section names.
 */
#include "framework/win/DockState.h"

#include "framework/os/Profile.h"
#include "framework/win/DockBar.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/WndPrivate.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{

CString SummaryName(LPCSTR lpszProfileName)
{
    CString str;
    str.Format("%s-Summary", lpszProfileName);
    return str;
}

CString BarName(LPCSTR lpszProfileName, int i)
{
    CString str;
    str.Format("%s-Bar%d", lpszProfileName, i);
    return str;
}

bool IsDockBarId(UINT nID)
{
    return nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_LEFT || nID == AFX_IDW_DOCKBAR_RIGHT ||
           nID == AFX_IDW_DOCKBAR_BOTTOM;
}

// The edge a dock bar stands for.
DWORD DockBarAlign(UINT nID)
{
    switch (nID)
    {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    default:
        return CBRS_ALIGN_BOTTOM;
    }
}

// A floating frame's corner moved onto the desktop, so a stored point
// cannot leave a bar where nobody can reach it.
CPoint OntoDesktop(CPoint pt)
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    if (pScreen == nullptr)
        return pt;
    const QRect desk = pScreen->virtualGeometry();
    constexpr int kKeep = 32; // what must stay on the desktop
    // On a desktop from 0 to 1919 a stored x of 5000 becomes 1919 - 32 = 1887. The inner max keeps
    // the upper bound from falling below the lower one on a tiny desktop, which std::clamp does
    // not allow.
    return CPoint(std::clamp(static_cast<int>(pt.x), desk.left(), std::max(desk.left(), desk.right() - kKeep)),
                  std::clamp(static_cast<int>(pt.y), desk.top(), std::max(desk.top(), desk.bottom() - kKeep)));
}

} // namespace

// The pointer goes into the vector, so it holds only until a record is added or the list is
// cleared.
CControlBarInfo* CDockState::Find(UINT nBarID)
{
    for (CControlBarInfo& info : m_arrBarInfo)
    {
        if (info.nBarID == nBarID)
            return &info;
    }
    return nullptr;
}

void CDockState::GetDockState(CFrameWnd* pFrame)
{
    m_arrBarInfo.clear();
    if (pFrame == nullptr)
        return;
    POSITION pos = pFrame->m_listControlBars.GetHeadPosition();
    while (pos != nullptr)
    {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        // ParseBar refuses id 0, so a bar without an id is left out here as well.
        if (!AfxIsLiveWindow(pBar) || pBar->IsDockBar() || pBar->GetDlgCtrlID() == 0)
            continue;
        CControlBarInfo info;
        info.nBarID = static_cast<UINT>(pBar->GetDlgCtrlID());
        info.bVisible = pBar->IsVisible() != FALSE;
        CRect rect;
        pBar->GetWindowRect(&rect);
        info.size = rect.Size();
        CDockBar* pDock = pBar->m_pDockBar;
        if (pDock == nullptr || !AfxIsLiveWindow(pDock))
            continue; // standing nowhere: nothing to restore
        if (pDock->m_bFloating)
        {
            info.bFloating = true;
            CRect rectFrame;
            if (CWnd* pFloat = pDock->GetParent())
                pFloat->GetWindowRect(&rectFrame);
            info.ptFloat = rectFrame.TopLeft();
            // For a bar with a dynamic layout the width stored is m_nMRUWidth, not the window's;
            // SetDockState puts it back before floating the bar.
            if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
                info.size.cx = static_cast<int>(std::min<UINT>(pBar->m_nMRUWidth, kMaxSize));
        }
        else
        {
            info.nDockBarID = static_cast<UINT>(pDock->GetDlgCtrlID());
            int nRow = 0, nInRow = 0;
            // Starts past the null entry that opens the list. In null, A, B, null, C, null the
            // second null raises the row to 1 and resets the place, so C gets row 1, place 0.
            for (int i = 1; i < pDock->m_arrBars.GetSize(); ++i)
            {
                void* p = pDock->m_arrBars[i];
                if (p == nullptr)
                {
                    ++nRow;
                    nInRow = 0;
                    continue;
                }
                if (p == pBar)
                {
                    info.nRow = nRow;
                    info.nPos = nInRow;
                    break;
                }
                ++nInRow;
            }
        }
        m_arrBarInfo.push_back(info);
    }
}

void CDockState::SetDockState(CFrameWnd* pFrame) const
{
    if (pFrame == nullptr)
        return;
    // Docked bars go to their dock bar row by row, in order.
    std::vector<const CControlBarInfo*> docked;
    for (const CControlBarInfo& info : m_arrBarInfo)
    {
        CControlBar* pBar = pFrame->GetControlBar(info.nBarID);
        if (pBar == nullptr || pBar->IsDockBar())
            continue;
        pBar->ShowWindow(info.bVisible ? SW_SHOWNA : SW_HIDE);
        // A show or hide still pending from before could undo the visibility just set.
        pBar->m_nStateFlags &= ~(CControlBar::delayHide | CControlBar::delayShow);
        if (info.bFloating)
        {
            if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
                pBar->m_nMRUWidth = static_cast<UINT>(std::clamp(info.size.cx, 1, kMaxSize));
            pFrame->FloatControlBar(pBar, OntoDesktop(info.ptFloat),
                                    (pBar->m_dwStyle & CBRS_ORIENT_VERT) && !(pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
                                        ? CBRS_ALIGN_LEFT
                                        : CBRS_ALIGN_TOP);
            // The floating frame shows while it holds a visible bar.
            if (pBar->m_pDockBar != nullptr && pBar->m_pDockBar->m_bFloating)
            {
                if (CWnd* pFloat = pBar->m_pDockBar->GetParent())
                    pFloat->ShowWindow(pBar->m_pDockBar->GetDockedVisibleCount() != 0 ? SW_SHOWNA : SW_HIDE);
            }
        }
        else if (CControlBar* pDock = pFrame->GetControlBar(info.nDockBarID); pDock != nullptr && pDock->IsDockBar())
        {
            // An edge the bar may not dock at leaves it where it is.
            if (pBar->m_dwDockStyle & DockBarAlign(info.nDockBarID))
                docked.push_back(&info);
        }
    }
    // Docking appends, so the bars must come in reading order: by dock bar, then row, then place.
    // Bars with equal keys keep their order in the state.
    std::stable_sort(docked.begin(), docked.end(), [](const CControlBarInfo* a, const CControlBarInfo* b) {
        if (a->nDockBarID != b->nDockBarID)
            return a->nDockBarID < b->nDockBarID;
        return a->nRow != b->nRow ? a->nRow < b->nRow : a->nPos < b->nPos;
    });
    // Out of their places first, so each dock bar is rebuilt from the state.
    for (const CControlBarInfo* pInfo : docked)
    {
        CControlBar* pBar = pFrame->GetControlBar(pInfo->nBarID);
        if (pBar->m_pDockBar != nullptr && AfxIsLiveWindow(pBar->m_pDockBar))
            pBar->m_pDockBar->RemoveControlBar(pBar);
        pBar->m_pDockBar = nullptr;
    }
    UINT nLastDock = 0;
    int nLastRow = -1;
    for (const CControlBarInfo* pInfo : docked)
    {
        CControlBar* pBar = pFrame->GetControlBar(pInfo->nBarID);
        auto* pDock = static_cast<CDockBar*>(pFrame->GetControlBar(pInfo->nDockBarID));
        // Without a rectangle the bar lands on a row of its own at the end. Rows are thus rebuilt
        // by order, not by number: bars stored on rows 0 and 2 alone end up on neighbouring rows.
        pFrame->DockControlBar(pBar, pDock);
        // A bar on the row of the one before joins that row: the row end
        // docking put between them goes.
        const bool bSameRow = pInfo->nDockBarID == nLastDock && pInfo->nRow == nLastRow;
        const int n = pDock->m_arrBars.GetSize();
        // With A docked alone the list is null, A, null; docking B makes it null, A, null, B,
        // null. Here n is 5, so entry 2 is the row end to drop and entry 3 is B, which leaves
        // null, A, B, null. The bound of 4 keeps n - 3 at 1 or more, so the null that opens the
        // list stays.
        if (bSameRow && n >= 4 && pDock->m_arrBars[n - 3] == nullptr && pDock->m_arrBars[n - 2] == pBar)
            pDock->m_arrBars.RemoveAt(n - 3);
        nLastDock = pInfo->nDockBarID;
        nLastRow = pInfo->nRow;
    }
    pFrame->DelayRecalcLayout();
}

// The ten fields stand in the order ParseBar reads them. A visible floating bar 200 at (10, 20),
// sized 300 by 40, gives 200,1,1,0,0,0,10,20,300,40.
CString CDockState::FormatBar(const CControlBarInfo& info)
{
    CString str;
    str.Format("%u,%d,%d,%u,%d,%d,%d,%d,%d,%d", info.nBarID, info.bVisible ? 1 : 0, info.bFloating ? 1 : 0,
               info.nDockBarID, info.nRow, info.nPos, static_cast<int>(info.ptFloat.x),
               static_cast<int>(info.ptFloat.y), static_cast<int>(info.size.cx), static_cast<int>(info.size.cy));
    return str;
}

// A line can still be refused after info has been partly filled, so its content counts only when
// the result is true.
bool CDockState::ParseBar(LPCSTR lpszLine, CControlBarInfo& info)
{
    if (lpszLine == nullptr)
        return false;
    long long v[10] = {};
    int nEnd = 0;
    // The %n stores how many characters were read and is not counted among the ten, so text left
    // after the last number, as in 40x, is noticed and refuses the line. That test runs only after
    // ten matches, when nEnd is set.
    if (std::sscanf(lpszLine, "%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld%n", &v[0], &v[1], &v[2], &v[3], &v[4],
                    &v[5], &v[6], &v[7], &v[8], &v[9], &nEnd) != 10 ||
        lpszLine[nEnd] != '\0')
        return false;
    // Bar ids are control ids; flags are 0 or 1.
    if (v[0] <= 0 || v[0] > 0xFFFF || (v[1] != 0 && v[1] != 1) || (v[2] != 0 && v[2] != 1))
        return false;
    info = CControlBarInfo{};
    info.nBarID = static_cast<UINT>(v[0]);
    info.bVisible = v[1] == 1;
    info.bFloating = v[2] == 1;
    if (!info.bFloating)
    {
        // Clamped before the cast, because a value 4294967296 above a dock bar id would otherwise
        // wrap round to that id.
        if (!IsDockBarId(static_cast<UINT>(std::clamp<long long>(v[3], 0, 0xFFFF))))
            return false;
        info.nDockBarID = static_cast<UINT>(v[3]);
    }
    // Out-of-range numbers are pulled in, not refused: row 9999 becomes 256, a coordinate of
    // -99999 becomes -32767 and a negative size becomes 0.
    info.nRow = static_cast<int>(std::clamp<long long>(v[4], 0, kMaxBars));
    info.nPos = static_cast<int>(std::clamp<long long>(v[5], 0, kMaxBars));
    info.ptFloat = CPoint(static_cast<int>(std::clamp<long long>(v[6], -kMaxCoord, kMaxCoord)),
                          static_cast<int>(std::clamp<long long>(v[7], -kMaxCoord, kMaxCoord)));
    info.size = CSize(static_cast<int>(std::clamp<long long>(v[8], 0, kMaxSize)),
                      static_cast<int>(std::clamp<long long>(v[9], 0, kMaxSize)));
    return true;
}

void CDockState::SaveState(LPCSTR lpszProfileName) const
{
    // Over the state stored, only what differs is written: an exit that
    // moved no bar changes nothing in the profile.
    CProfileWriteBatch batch;
    const CString strSummary = SummaryName(lpszProfileName);
    const int nStored = std::clamp(static_cast<int>(GetProfileInt(strSummary, "Bars", 0)), 0, kMaxBars);
    const int nBars = static_cast<int>(m_arrBarInfo.size());
    // A missing count reads as 0 too, so the key itself is looked for; an empty state then still
    // gets its count written.
    if (nStored != nBars || !ProfileKeyExists(strSummary, "Bars"))
        WriteProfileInt(strSummary, "Bars", nBars);
    for (int i = 0; i < nBars; ++i)
    {
        const CString strBar = BarName(lpszProfileName, i);
        const CString strState = FormatBar(m_arrBarInfo[static_cast<size_t>(i)]);
        if (i >= nStored || GetProfileString(strBar, "State") != strState)
            WriteProfileString(strBar, "State", strState);
    }
    // Null key and value drop the whole section. With 5 bars stored and 3 now, Bar3 and Bar4 go.
    for (int i = nBars; i < nStored; ++i)
        WriteProfileString(BarName(lpszProfileName, i), nullptr, nullptr);
}

void CDockState::LoadState(LPCSTR lpszProfileName)
{
    m_arrBarInfo.clear();
    const CString strSummary = SummaryName(lpszProfileName);
    const int nBars = static_cast<int>(GetProfileInt(strSummary, "Bars", 0));
    // A count out of range is a damaged state, not one to trust in part.
    if (nBars <= 0 || nBars > kMaxBars)
        return;
    for (int i = 0; i < nBars; ++i)
    {
        CControlBarInfo info;
        if (!ParseBar(GetProfileString(BarName(lpszProfileName, i), "State"), info))
            continue;
        // A bar named twice keeps its first place.
        if (Find(info.nBarID) == nullptr)
            m_arrBarInfo.push_back(info);
    }
}

void CDockState::DeleteState(LPCSTR lpszProfileName)
{
    const CString strSummary = SummaryName(lpszProfileName);
    // Read before the summary goes, as the count is what tells how many bar sections there are to
    // remove.
    const int nBars = std::clamp(static_cast<int>(GetProfileInt(strSummary, "Bars", 0)), 0, kMaxBars);
    // Section by section: a search of the whole profile for each bar would
    // make this quadratic in the bars stored.
    CProfileWriteBatch batch;
    for (int i = 0; i < nBars; ++i)
        WriteProfileString(BarName(lpszProfileName, i), nullptr, nullptr);
    WriteProfileString(strSummary, nullptr, nullptr);
}
