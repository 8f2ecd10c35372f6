/*
 * Keeps the frame's bars in step with the active view: it writes the status panes, sets the
 * toolbar combos and buttons, and shows, places and docks the tool boxes. Toolbar work goes
 * through BarsOf, which gathers the system and the user bars anew per call; setters reach both
 * sets, while lookups prefer the system bars' answer. Combo notifications run the other way: a
 * handler reads the sending combo, applies the choice to the active view and writes the text back
 * to the bars. Colour and pattern choices are stored in the program settings before their command
 * is posted.
 */
#include "shell/frame/MainFrame.h"

#include "foundation/text/JapaneseText.h"
#include "foundation/text/Numbering.h"
#include "foundation/text/ToolText.h"
#include "foundation/window/RuntimeMenus.h"
#include "framework/win/ComboBox.h"
#include "framework/win/DockBar.h"
#include "framework/win/Progress.h"
#include "framework/win/SystemMetrics.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/CommandIds.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/bars/StatusBarEx.h"
#include "ui/bars/ToolBarSets.h"
#include "ui/controls/DisplayPercentageComboBox.h"
#include "ui/controls/FontComboBoxes.h"
#include "ui/controls/UndoTextList.h"
#include "ui/parts/PartsPalette.h"
#include "ui/properties/PatternDropList.h"
#include "views/base/OlvoView.h"
#include "views/navigator/PageNavigator.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{

// The message text's limit in bytes.
constexpr int kMaxMessageBytes = 256;
// The information pane is the extended-selection indicator's, the second.
constexpr int kStatusInfoPane = 1;
// Room beside the information text.
constexpr int kInfoPaneMargin = 6;
// The idle prompt.
constexpr UINT IDS_IDLE_MESSAGE = 57345;
// Zoom limits of the zoom combo.
constexpr int kMinComboZoom = 10;
// A typed 900 becomes 800 and a typed 5 becomes 10. The clamp covers typed numbers only; the data
// of a matching list entry is passed on unclamped.
constexpr int kMaxComboZoom = 800;
// A typed font size above 0 is at least a point.
constexpr int kMinFontTenths = 10;
// The floating easy-connect palette's distance below the client area's top,
// beside the frame's border.
constexpr int kEasyConnectTopGap = 20;

// Where the overview tool box was docked before it was floated.
UINT g_nOverviewDockBar = 0;
// Screen rectangle of the docked box, saved by FloatOverviewBar(true) and handed to DockControlBar
// by FloatOverviewBar(false). It belongs together with g_nOverviewDockBar, so both are written in
// the same step.
CRect g_rcOverview;

// The paper names of menu 415 and their commands, in the order they are
// compared: B5, A4, B4, A3, B3, A2, A1, A0.
struct PaperRow
{
    // Id of the program string whose text is compared with the form's name.
    UINT nName;
    // Command returned when the form's Portrait is set; nLandscape is returned otherwise.
    // UpdateToolButtonImage uses the command to find the picture for the paper button.
    UINT nPortrait;
    UINT nLandscape;
};
// The first matching row wins, so the order matters when a short name is the beginning of more
// than one text.
constexpr PaperRow kPapers[] = {
    {40207, 33178, 33170}, {40156, 33175, 33167}, {40157, 33177, 33169}, {40158, 33174, 33166},
    {40211, 33176, 33168}, {40208, 33173, 33165}, {40209, 33172, 33164}, {40210, 33171, 33163},
};
// The same papers twice as wide ("横倍").
struct DoublePaperRow
{
    UINT nName;
    UINT nCommand;
};
// Searched after kPapers has found nothing. A row holds a single command, so the form's Portrait
// plays no part in the choice.
constexpr DoublePaperRow kDoublePapers[] = {
    {40575, 33546}, {40572, 33543}, {40574, 33545}, {40571, 33542},
    {40573, 33544}, {40570, 33541}, {40569, 33540}, {40568, 33539},
};

// Turns a bar list into the plain pointer array that the toolbar helpers take. A null list gives
// an empty vector, so callers can pass GetUserToolBars() unchecked and the loops over it simply do
// nothing. The bars stay owned elsewhere; the vector only borrows them and should not outlive the
// call that built it.
std::vector<COlvoToolBar*> BarsOf(const std::vector<CToolBarEntry>* pList)
{
    std::vector<COlvoToolBar*> bars;
    if (pList != nullptr)
    {
        for (const CToolBarEntry& entry : *pList)
            bars.push_back(entry.pBar);
    }
    return bars;
}

int Count(const std::vector<COlvoToolBar*>& bars)
{
    return static_cast<int>(bars.size());
}

// The combos with the id on the bars.
template <class TCombo, class Fn> void ForEachCombo(const std::vector<COlvoToolBar*>& bars, UINT nID, Fn fn)
{
    // A null bar or one without a window is passed over, and so is a bar whose control with this
    // id is missing or of another class: dynamic_cast gives null in both cases. fn therefore
    // receives only real combos of type TCombo.
    for (COlvoToolBar* pBar : bars)
    {
        if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr)
            continue;
        if (auto* pCombo = dynamic_cast<TCombo*>(pBar->GetDlgItem(static_cast<int>(nID))))
            fn(pCombo);
    }
}

// The text of the combo's selected entry, or its edit text when none is
// selected.
CString ChosenText(CComboBox* pCombo)
{
    // While a selection change is being notified, the edit text of a combo may still be the old
    // one, so the selected list entry takes precedence. The edit text counts only when GetCurSel
    // gives -1, as it does for a typed value that is not selected in the list.
    CString text;
    const int nSel = pCombo->GetCurSel();
    if (nSel >= 0)
        pCombo->GetLBText(nSel, text);
    else
        pCombo->GetWindowText(text);
    return text;
}

// The combo that sent the notification being handled; null for another
// window.
template <class TCombo> TCombo* SendingCombo()
{
    const MSG* pMsg = CWnd::GetCurrentMessage();
    if (pMsg == nullptr || pMsg->lParam == 0)
        return nullptr;
    auto* pWnd = reinterpret_cast<CWnd*>(pMsg->lParam);
    return ::IsWindow(pWnd) ? dynamic_cast<TCombo*>(pWnd) : nullptr;
}

// A typed font size in tenths of a point: the number's further fraction is
// dropped (a hair over, so 2.3 is not taken for 2.29...), and a size above 0
// is at least a point.
int FontSizeTenths(const char* pszText)
{
    // Examples: "10.57" becomes 105.7 and is cut to 105, so 10.5 points; "0.5" becomes 5 and is
    // raised to 10, so one point. Zero stays zero, which OnFontSizeComboChange tests for.
    const double value = ParseNumberText(pszText) * 10.0 + 1e-6;
    // Converting a double beyond the int range is undefined in C++, so a huge number is held at
    // INT_MAX before the cast.
    int nTenths = value >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(value);
    if (nTenths > 0)
        nTenths = std::max(nTenths, kMinFontTenths);
    return nTenths;
}

// The first bytes of both texts agree over the name's whole length.
bool NameMatches(const char* pszName, size_t nLength, UINT nStringID)
{
    // Only nLength bytes are compared, so the program string may go on after the name. A name
    // longer than the string does not match, because the string's end differs from the name's next
    // byte. A length of 0 would match every string; PaperCommandForForm rules that out beforehand.
    const CString text = LoadProgramString(nStringID);
    return std::strncmp(pszName, text, nLength) == 0;
}

} // namespace

// ---- status bar

void CMainFrame::SetStatusText(LPCSTR lpszText)
{
    // Without a status bar window nothing is stored either, so m_strMessageText changes only
    // together with the pane.
    if (m_pStatusBar == nullptr || m_pStatusBar->GetSafeHwnd() == nullptr)
        return;
    // One byte more than the limit, for the terminating zero. A null text is shown as an empty
    // one.
    char buffer[kMaxMessageBytes + 1];
    CopyStringTruncated(buffer, lpszText != nullptr ? lpszText : "", kMaxMessageBytes);
    m_strMessageText = buffer;
    m_pStatusBar->SetPaneText(0, m_strMessageText);
}

void CMainFrame::ShowIdleStatus()
{
    // The framework has no context-help mode, so its prompt (57346) is
    // never the one shown.
    SetStatusText(LoadProgramString(IDS_IDLE_MESSAGE));
}

// Shows the string nID in the message pane after remembering what stood there; an nID of 0 puts
// the remembered text back. There is one remembered text, not a stack: of two calls with nonzero
// ids in a row, the second remembers the first one's message.
void CMainFrame::PushStatus(UINT nID)
{
    if (nID == 0)
    {
        SetStatusText(m_strPushedMessage);
        return;
    }
    // The text must be read before SetStatusText overwrites the pane below.
    if (m_pStatusBar != nullptr && m_pStatusBar->GetSafeHwnd() != nullptr)
        m_strPushedMessage = m_pStatusBar->GetPaneText(0);
    SetStatusText(LoadProgramString(nID));
}

void CMainFrame::SetInfoText(LPCSTR lpszText)
{
    // Fits the information pane to its text: a text 40 pixels wide makes the pane 46 wide, and a
    // null or empty text closes it to width 0.
    if (m_pStatusBar == nullptr || m_pStatusBar->GetSafeHwnd() == nullptr)
        return;
    const bool bEmpty = lpszText == nullptr || *lpszText == '\0';
    const int cxWidth = bEmpty ? 0 : m_pStatusBar->GetTextWidth(lpszText) + kInfoPaneMargin;
    m_pStatusBar->SetPaneWidth(kStatusInfoPane, cxWidth);
    m_pStatusBar->SetPaneText(kStatusInfoPane, bEmpty ? "" : lpszText);
}

// The 7-pane layout with an extra pane after the message, whose indicators
// are each as wide as their text, was the Windows XP visual styles' case
// only; the frame always has the 6 panes here.
void CMainFrame::LayoutStatusPanes()
{
    // Stretches the progress bar over the panes right of the message, from the left edge of pane 1
    // to the right edge of the last pane. The rectangles are in the status bar's client
    // coordinates and go to MoveWindow unchanged, which relies on the progress bar being a child
    // of the status bar.
    if (m_pStatusBar == nullptr || m_pStatusBar->GetSafeHwnd() == nullptr || m_pProgress == nullptr ||
        m_pProgress->GetSafeHwnd() == nullptr)
        return;
    const int nLast = m_pStatusBar->GetCount() - 1;
    // With the message pane alone there is no room to cover.
    if (nLast < 1)
        return;
    CRect rcFirst;
    CRect rcLast;
    m_pStatusBar->GetItemRect(1, &rcFirst);
    m_pStatusBar->GetItemRect(nLast, &rcLast);
    m_pProgress->MoveWindow(rcFirst.left, rcFirst.top, rcLast.right - rcFirst.left, rcLast.bottom - rcFirst.top);
}

// ---- combos

BOOL CMainFrame::GetFontComboLogFont(LOGFONT& lf)
{
    // Clears the caller's structure, then asks the system bars, and the user bars only if those
    // have no selected font. The result is FALSE when neither set has one.
    std::memset(&lf, 0, sizeof(lf));
    const std::vector<COlvoToolBar*> system = BarsOf(&GetSystemToolBars());
    if (GetToolBarsSelectedFont(system.data(), Count(system), &lf))
        return TRUE;
    const std::vector<COlvoToolBar*> user = BarsOf(GetUserToolBars());
    return GetToolBarsSelectedFont(user.data(), Count(user), &lf);
}

int CMainFrame::FindFontName(LPCSTR lpszFace)
{
    // The index belongs to the combo that had the name: one on the system bars if found there,
    // otherwise one on the user bars. It is -1 when neither has it.
    const std::vector<COlvoToolBar*> system = BarsOf(&GetSystemToolBars());
    const int nIndex = FindToolBarsComboString(system.data(), Count(system), ID_TOOLBAR_FONTNAME, lpszFace);
    if (nIndex != -1)
        return nIndex;
    const std::vector<COlvoToolBar*> user = BarsOf(GetUserToolBars());
    return FindToolBarsComboString(user.data(), Count(user), ID_TOOLBAR_FONTNAME, lpszFace);
}

int CMainFrame::GetFontNameSel()
{
    // A system combo with nothing selected gives -1, and then the user bars are asked.
    const std::vector<COlvoToolBar*> system = BarsOf(&GetSystemToolBars());
    const int nIndex = GetToolBarsComboSel(system.data(), Count(system), ID_TOOLBAR_FONTNAME);
    if (nIndex != -1)
        return nIndex;
    const std::vector<COlvoToolBar*> user = BarsOf(GetUserToolBars());
    return GetToolBarsComboSel(user.data(), Count(user), ID_TOOLBAR_FONTNAME);
}

int CMainFrame::SelectFontName(LPCSTR lpszFace)
{
    // Builds a LOGFONT from the name alone, cut to the 31 bytes that lfFaceName holds beside its
    // terminator, with DEFAULT_CHARSET since the caller names no character set.
    LOGFONT lf{};
    CopyStringTruncated(lf.lfFaceName, lpszFace != nullptr ? lpszFace : "", LF_FACESIZE - 1);
    lf.lfCharSet = DEFAULT_CHARSET;
    const std::vector<COlvoToolBar*> system = BarsOf(&GetSystemToolBars());
    const std::vector<COlvoToolBar*> user = BarsOf(GetUserToolBars());
    // Both calls are made before the result is chosen, so the user bars are selected even when the
    // system bars already had the font. Folding them into one conditional expression would leave
    // the user combos behind.
    const int nSystem = SelectToolBarsFontName(system.data(), Count(system), lf);
    const int nUser = SelectToolBarsFontName(user.data(), Count(user), lf);
    return nSystem != -1 ? nSystem : nUser;
}

void CMainFrame::SetFontNameSel(int nIndex)
{
    // Both vectors are built first and live in the braced list until the loop ends, so the data
    // pointers stay valid in the body. The other setters use the same loop.
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        SetToolBarsComboSel(bars.data(), Count(bars), ID_TOOLBAR_FONTNAME, nIndex);
}

void CMainFrame::SetFontNameText(LPCSTR lpszText)
{
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        SetToolBarsControlText(bars.data(), Count(bars), ID_TOOLBAR_FONTNAME, lpszText);
}

void CMainFrame::SetFontSizeText(LPCSTR lpszText)
{
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        SetToolBarsControlText(bars.data(), Count(bars), ID_TOOLBAR_FONTSIZE, lpszText);
}

void CMainFrame::SetFontSizeSel(int nIndex)
{
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        SetToolBarsComboSel(bars.data(), Count(bars), ID_TOOLBAR_FONTSIZE, nIndex);
}

bool CMainFrame::IsFontNameEnabled()
{
    // One enabled font name combo on either set is enough; with no such combo the answer is false.
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
    {
        if (IsToolBarsControlEnabled(bars.data(), Count(bars), ID_TOOLBAR_FONTNAME))
            return true;
    }
    return false;
}

void CMainFrame::SelectStyleName(LPCSTR lpszName)
{
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        SelectToolBarsComboString(bars.data(), Count(bars), ID_TOOLBAR_STYLE, lpszName);
}

void CMainFrame::SetStyleSel(int nIndex)
{
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        SetToolBarsComboSel(bars.data(), Count(bars), ID_TOOLBAR_STYLE, nIndex);
}

void CMainFrame::ShowZoomPercent(int nPercent)
{
    CString text;
    text.Format("%d%%", nPercent);
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
    {
        // UpdateWindow repaints the box at once, so the new percentage shows before any lengthy
        // redraw of the page. For 125 the text is "125%".
        ForEachCombo<CComboBox>(bars, ID_TOOLBAR_ZOOM, [&](CComboBox* pCombo) {
            pCombo->SetWindowText(text);
            pCombo->UpdateWindow();
        });
    }
}

// ---- buttons

void CMainFrame::SetFontColor(COLORREF color)
{
    // The colour goes into the settings as well as onto the buttons. OnColorCommand relies on this
    // being finished before it posts the command.
    GetProgramSettings().SystemInformation.FontColor = static_cast<int>(color);
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        UpdateToolBarsButton(bars.data(), Count(bars), ID_FORMAT_FONT_COLOR, color);
}

void CMainFrame::SetFillColor(COLORREF color)
{
    GetProgramSettings().SystemInformation.ObjectColor = static_cast<int>(color);
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        UpdateToolBarsButton(bars.data(), Count(bars), ID_FILL_COLOR, color);
}

void CMainFrame::SetLineColor(COLORREF color)
{
    GetProgramSettings().SystemInformation.FrameColor = static_cast<int>(color);
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        UpdateToolBarsButton(bars.data(), Count(bars), ID_LINE_COLOR, color);
}

void CMainFrame::SetFillPattern(int nPattern)
{
    GetProgramSettings().SystemInformation.HatchPattern = nPattern;
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        SetToolBarsPattern(bars.data(), Count(bars), static_cast<UINT>(nPattern));
}

UINT CMainFrame::PaperCommandForForm(const FormData& form)
{
    // A paper scaled by the shrink and enlarge commands is the user's own.
    if (form.Percentage != 0 && form.Percentage != 100)
        return kUserPaperCommand;
    // A name read from a file may fill its field without an end; an empty
    // one names no paper.
    const size_t nLength = strnlen(form.Name, sizeof(form.Name));
    if (nLength == 0)
        return kUserPaperCommand;
    // The extra zeroed byte ends the copy even when the name fills its field completely.
    char name[sizeof(form.Name) + 1] = {};
    std::memcpy(name, form.Name, nLength);
    for (const PaperRow& paper : kPapers)
    {
        // A name that begins the text of string 40207 gives 33178 in portrait and 33170 in
        // landscape.
        if (NameMatches(name, nLength, paper.nName))
            return form.Portrait ? paper.nPortrait : paper.nLandscape;
    }
    for (const DoublePaperRow& paper : kDoublePapers)
    {
        if (NameMatches(name, nLength, paper.nName))
            return paper.nCommand;
    }
    return kUserPaperCommand;
}

void CMainFrame::PlaceEasyConnectBar()
{
    // Puts the floating palette at the right edge of the client area, and does nothing while it is
    // docked or has no window. With the client's right edge at screen x 1000 and a palette 120
    // wide, its left edge goes to 880.
    if (m_wndEasyConnectBar.GetSafeHwnd() == nullptr || !m_wndEasyConnectBar.IsFloating())
        return;
    CWnd* pFloat = m_wndEasyConnectBar.GetDockingFrame();
    // The docking frame of a docked bar is the main frame itself, and moving that would move the
    // whole program window.
    if (pFloat == nullptr || pFloat == this)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    CRect rcFloat;
    pFloat->GetWindowRect(&rcFloat);
    pFloat->SetWindowPos(nullptr, rcClient.right - rcFloat.Width(),
                         rcClient.top + GetSystemMetrics(SM_CYFRAME) + kEasyConnectTopGap, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moves the floating parts box into the MDI client area, once. While the frame or the box is not
// ready to be measured, it returns with m_bPartsBoxKept unset, so a later call tries again.
void CMainFrame::KeepPartsBoxInFrame()
{
    // Not before the frame itself shows: its place is not yet known.
    if (m_bPartsBoxKept || !IsWindowVisible() || m_wndPartsBox.GetSafeHwnd() == nullptr ||
        !m_wndPartsBox.IsFloating() || !m_wndPartsBox.IsVisible() || IsIconic())
        return;
    CWnd* pFloat = m_wndPartsBox.GetDockingFrame();
    CWnd* pClient = GetMDIClient();
    if (pFloat == nullptr || pFloat == this || pClient == nullptr || pClient->GetSafeHwnd() == nullptr)
        return;
    // Set before the position is looked at, so a box that already lies inside also counts as done
    // and later moves by the user are left alone.
    m_bPartsBoxKept = true;
    m_bPartsBoxPending = false;
    // Its table places it in screen terms, which over a frame elsewhere on
    // the screen hangs outside it or covers the docked bars.
    CRect rcFree;
    pClient->GetClientRect(&rcFree);
    pClient->ClientToScreen(&rcFree);
    CRect rcFloat;
    pFloat->GetWindowRect(&rcFloat);
    CRect rcInside;
    // The intersection equals the box only when the box lies wholly inside; an empty client area
    // gives nothing to move into.
    if (rcFree.IsRectEmpty() || (rcInside.IntersectRect(&rcFloat, &rcFree) && rcInside == rcFloat))
        return;
    // Example: with a free area from 100 to 900 and a box 200 wide at 850, min gives 700 and max
    // keeps 700. The outer max comes last, so a box wider or taller than the area keeps its left
    // or top edge inside and overhangs on the other side.
    const int x = std::max<int>(rcFree.left, std::min<int>(rcFloat.left, rcFree.right - rcFloat.Width()));
    const int y = std::max<int>(rcFree.top, std::min<int>(rcFloat.top, rcFree.bottom - rcFloat.Height()));
    pFloat->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Selects the category with this name and returns its index, or -1 with the selection untouched
// when there is no palette, name or match.
int CMainFrame::SelectPartsCategory(LPCSTR lpszName)
{
    if (m_pPartsPalette == nullptr || m_pPartsPalette->GetSafeHwnd() == nullptr || lpszName == nullptr)
        return -1;
    CString name(lpszName);
    // Anything from the first "(" on is dropped, so "Flow(2)" looks for "Flow". The rest must
    // equal the entry exactly, including any space left before the parenthesis.
    const int nParen = name.Find('(');
    if (nParen >= 0)
        name = name.Left(nParen);
    CComboBox& combo = m_pPartsPalette->GetCombo();
    for (int i = 0; i < combo.GetCount(); ++i)
    {
        CString text;
        combo.GetLBText(i, text);
        if (text == name)
        {
            m_pPartsPalette->SelectCategory(i);
            return i;
        }
    }
    return -1;
}

// ---- the step list

void CMainFrame::CloseStepList()
{
    // Hides the list but keeps its window for the next opening. The frame is repainted at once
    // where the list had covered it.
    if (m_pStepList != nullptr && m_pStepList->GetSafeHwnd() != nullptr && m_pStepList->IsWindowVisible())
    {
        m_pStepList->ShowWindow(SW_HIDE);
        UpdateWindow();
    }
    // Cleared even when no list was showing, so the flag cannot stay set after this call.
    s_bStepListOpen = false;
}

LRESULT CMainFrame::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Laying out the diagram layout's top dock bar moves the button the
    // step list hangs from, so the list closes.
    if (message == WM_SIZEPARENT)
    {
        CloseStepList();
        return 0;
    }
    return CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
}

// ---- combo notifications

void CMainFrame::OnStyleComboChange()
{
    COlvoView* pView = GetActiveOlvoView();
    auto* pCombo = SendingCombo<CComboBox>();
    if (pView == nullptr || pCombo == nullptr)
        return;
    // The text is read before ApplyStyle and written to the style combos afterwards, so they all
    // show the chosen name whatever the view did to them meanwhile.
    const CString text = ChosenText(pCombo);
    pView->ApplyStyle(text);
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
    {
        ForEachCombo<CComboBox>(bars, ID_TOOLBAR_STYLE, [&](CComboBox* pStyle) {
            pStyle->SetWindowText(text);
            pStyle->UpdateWindow();
        });
    }
}

void CMainFrame::OnFontNameComboChange()
{
    COlvoView* pView = GetActiveOlvoView();
    auto* pCombo = SendingCombo<CFontNameComboBox>();
    if (pView == nullptr || pCombo == nullptr)
        return;
    LOGFONT lf{};
    // When the combo has no font for its selection, neither the view nor the boxes change.
    if (!pCombo->GetSelectedLogFont(pCombo->GetCurSel(), &lf))
        return;
    CFontFaceEntry face;
    // strnlen bounds the copy to LF_FACESIZE, so a face name that fills the array without a
    // terminator is not read past its end.
    face.strFace = CString(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE)));
    face.nCharSet = lf.lfCharSet;
    // The font type comes from the combo's own record; without a record the entry keeps its
    // initial value.
    if (const CFontNameComboBox::Record* pRecord = pCombo->GetRecord(pCombo->GetCurSel()))
        face.nFontType = pRecord->nFontType;
    pView->SetFont(face);
    SetFontNameText(face.strFace);
}

void CMainFrame::OnFontSizeComboChange()
{
    COlvoView* pView = GetActiveOlvoView();
    auto* pCombo = SendingCombo<CComboBox>();
    if (pView == nullptr || pCombo == nullptr)
        return;
    // Kept for the end of the method, where it is written back to the size boxes. "10.5" gives 105
    // tenths for the view, while the boxes go on showing "10.5".
    const CString text = ChosenText(pCombo);
    const int nTenths = FontSizeTenths(text);
    if (nTenths == 0)
        pCombo->SetCurSel(0);
    pView->SetFontSize(nTenths);
    // The view may have refilled the boxes; they show what the user gave.
    SetFontSizeText(text);
}

void CMainFrame::OnZoomComboChange()
{
    COlvoView* pView = GetActiveOlvoView();
    auto* pCombo = SendingCombo<CComboBox>();
    if (pView == nullptr || pCombo == nullptr)
        return;
    // Must be read before ShowZoomPercent, which overwrites the edit text of the zoom combos, this
    // one included. The lookup further down needs the original.
    const CString text = ChosenText(pCombo);
    // Holds the number within 10 to 800, so a text starting with 5 gives 10.
    int nZoom = std::clamp(ReadLeadingInt(text), kMinComboZoom, kMaxComboZoom);
    ShowZoomPercent(nZoom);
    pView->SetFocus();
    // The fit entries' texts are percentages; their data says what to fit.
    const int nEntry = pCombo->FindStringExact(-1, text);
    // A text that equals a list entry takes that entry's data instead of the number. The data is
    // unsigned; the cast through LONG_PTR keeps the sign of a negative value.
    if (nEntry >= 0)
        nZoom = static_cast<int>(static_cast<LONG_PTR>(pCombo->GetItemData(nEntry)));
    pView->ZoomTo(nZoom);
}

// ---- colour and pattern choices

void CMainFrame::OnColorCommand(UINT nID)
{
    // The colour goes to the button whose command is in s_nColorTarget. With any other target
    // nothing is stored and no command follows.
    const COLORREF color = ColorForCommand(nID);
    switch (s_nColorTarget)
    {
    case ID_FORMAT_FONT_COLOR:
        SetFontColor(color);
        break;
    case ID_FILL_COLOR:
        SetFillColor(color);
        break;
    case ID_LINE_COLOR:
        SetLineColor(color);
        break;
    default:
        return;
    }
    // Posted, not sent, so the command runs after this handler has returned and finds the new
    // colour already in the settings.
    PostMessage(WM_COMMAND, s_nColorTarget);
}

void CMainFrame::OnPatternListChange()
{
    if (m_pPatternList == nullptr || m_pPatternList->GetSafeHwnd() == nullptr)
        return;
    const int nSel = m_pPatternList->GetCurSel();
    if (nSel < 0)
        return;
    // The pattern number is the entry's item data, not its position in the list. It is stored
    // before the fill command is posted.
    SetFillPattern(static_cast<int>(m_pPatternList->GetItemData(nSel)));
    PostMessage(WM_COMMAND, ID_FILL_PATTERN);
}

// ---- bar commands

void CMainFrame::OnEasyConnectBar()
{
    if (m_wndEasyConnectBar.GetSafeHwnd() == nullptr)
        return;
    m_wndEasyConnectBar.ShowBar(!m_wndEasyConnectBar.IsVisible());
    // Runs after ShowBar, because the palette is placed by its frame's current size; for a docked
    // palette it does nothing.
    PlaceEasyConnectBar();
}

void CMainFrame::OnUpdateEasyConnectBar(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_wndEasyConnectBar.GetSafeHwnd() != nullptr);
    // The handle is tested again because Enable does not end the method, and a bar without a
    // window shows as unchecked.
    pCmdUI->SetCheck(m_wndEasyConnectBar.GetSafeHwnd() != nullptr && m_wndEasyConnectBar.IsVisible() ? 1 : 0);
}

void CMainFrame::OnPartsToolBox()
{
    if (m_wndPartsBox.GetSafeHwnd() == nullptr)
        return;
    m_wndPartsBox.ShowBar(!m_wndPartsBox.IsVisible());
}

void CMainFrame::OnUpdatePartsToolBox(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_wndPartsBox.GetSafeHwnd() != nullptr);
    pCmdUI->SetCheck(m_wndPartsBox.GetSafeHwnd() != nullptr && m_wndPartsBox.IsVisible() ? 1 : 0);
}

void CMainFrame::OnOverviewBar()
{
    ShowOverviewBar(!IsOverviewBarVisible());
}

void CMainFrame::OnUpdateOverviewBar(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_wndOverviewBox.GetSafeHwnd() != nullptr);
    pCmdUI->SetCheck(IsOverviewBarVisible() ? 1 : 0);
}

void CMainFrame::OnViewStatusBar()
{
    if (m_pStatusBar == nullptr || m_pStatusBar->GetSafeHwnd() == nullptr)
        return;
    // SW_SHOWNA shows the bar without activating it. RecalcLayout then gives its strip to the
    // client area, or takes it back.
    m_pStatusBar->ShowWindow(m_pStatusBar->IsWindowVisible() ? SW_HIDE : SW_SHOWNA);
    RecalcLayout();
}

void CMainFrame::OnUpdateViewStatusBar(CCmdUI* pCmdUI)
{
    const bool bBar = m_pStatusBar != nullptr && m_pStatusBar->GetSafeHwnd() != nullptr;
    // In full screen the command is greyed, though the check mark still tells whether the bar is
    // visible.
    pCmdUI->Enable(bBar && !IsFullScreen());
    pCmdUI->SetCheck(bBar && m_pStatusBar->IsWindowVisible() ? 1 : 0);
}

// ---- IMainFrameServices served here

void CMainFrame::EnableStyleCombo(bool bEnable)
{
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        EnableToolBarsControl(bars.data(), Count(bars), ID_TOOLBAR_STYLE, bEnable);
}

void CMainFrame::EnableFontCombos(bool bEnable)
{
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
    {
        EnableToolBarsControl(bars.data(), Count(bars), ID_TOOLBAR_FONTNAME, bEnable);
        EnableToolBarsControl(bars.data(), Count(bars), ID_TOOLBAR_FONTSIZE, bEnable);
    }
}

void CMainFrame::UpdateFontSizeCombo(const LOGFONT* pFont, LPCSTR lpszSize, bool bNonCard)
{
    // No font: a face-less one empties and disables the boxes.
    const LOGFONT none{};
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        SetToolBarsFontSize(bars.data(), Count(bars), pFont != nullptr ? pFont : &none, lpszSize, bNonCard);
}

int CMainFrame::FindFontInCombos(LPCSTR lpszFace) const
{
    // FindFontName is not a const method although it only looks the name up, hence the cast.
    return const_cast<CMainFrame*>(this)->FindFontName(lpszFace);
}

void CMainFrame::SelectStyleInCombos(LPCSTR lpszStyle)
{
    SelectStyleName(lpszStyle);
}

void CMainFrame::SetStyleComboSel(int nIndex)
{
    SetStyleSel(nIndex);
}

void CMainFrame::FillStyleCombos(const CStyleTable& styles)
{
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
        FillToolBarsStyleCombo(&styles, bars.data(), Count(bars));
}

void CMainFrame::ShowZoomPercentage(int nPercent)
{
    ShowZoomPercent(nPercent);
}

void CMainFrame::UpdateZoomFitItems(int nFitWidth, int nFitHeight)
{
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
    {
        ForEachCombo<CDisplayPercentageComboBox>(bars, ID_TOOLBAR_ZOOM, [&](CDisplayPercentageComboBox* pZoom) {
            pZoom->UpdateFitItems(nFitWidth, nFitHeight);
        });
    }
}

void CMainFrame::UpdateToolButtonImage(const FormData& form)
{
    // The returned bitmap is owned here and deleted at the end of the method; one image serves the
    // paper button on all bars. When the painter has none for the command, the buttons keep their
    // picture.
    std::unique_ptr<CBitmap> pImage(m_menuPainter.GetCommandBitmap(PaperCommandForForm(form), FALSE));
    if (pImage == nullptr)
        return;
    for (const auto& bars : {BarsOf(&GetSystemToolBars()), BarsOf(GetUserToolBars())})
    {
        for (COlvoToolBar* pBar : bars)
        {
            if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr)
                pBar->SetButtonBitmap(ID_PAPER_CHANGE, pImage.get());
        }
    }
}

void CMainFrame::PushStatusMessage(UINT nID)
{
    PushStatus(nID);
}

void CMainFrame::PopStatusMessage()
{
    PopStatus();
}

void CMainFrame::SetMessageText(LPCSTR lpszText)
{
    SetStatusText(lpszText);
}

void CMainFrame::ShowIdleMessage()
{
    ShowIdleStatus();
}

void CMainFrame::SetStatusInfoText(LPCSTR lpszText)
{
    SetInfoText(lpszText);
}

HBITMAP CMainFrame::GetCommandBitmap(UINT nID)
{
    std::unique_ptr<CBitmap> pImage(m_menuPainter.GetCommandBitmap(nID, FALSE));
    // Detach separates the handle from the CBitmap, which would otherwise delete it on return. The
    // caller owns the handle and has to delete it; null means there is no image.
    return pImage != nullptr ? static_cast<HBITMAP>(pImage->Detach()) : nullptr;
}

bool CMainFrame::IsOverviewBarVisible() const
{
    return m_wndOverviewBox.GetSafeHwnd() != nullptr && m_wndOverviewBox.IsVisible();
}

bool CMainFrame::IsOverviewBarFloating() const
{
    return m_wndOverviewBox.GetSafeHwnd() != nullptr && m_wndOverviewBox.IsFloating();
}

void CMainFrame::ShowOverviewBar(bool bShow)
{
    if (m_wndOverviewBox.GetSafeHwnd() == nullptr)
        return;
    m_wndOverviewBox.ShowBar(bShow);
    // Hiding ends here; the drawing, focus and closing rules below concern an overview that has
    // just opened.
    if (!bShow)
        return;
    // A box inside a hidden dock bar would stay invisible, so the dock bar is shown as well.
    if (m_wndOverviewBox.m_pDockBar != nullptr)
        m_wndOverviewBox.m_pDockBar->ShowWindow(SW_SHOWNA);
    COlvoView* pView = GetActiveOlvoView();
    if (m_pOverview != nullptr && m_pOverview->GetSafeHwnd() != nullptr)
        m_pOverview->RenderPage();
    // Opening the box must not keep the keyboard from the page, so the focus goes back to the
    // view.
    if (pView != nullptr)
        pView->SetFocus();
    // Opened by a control (a view's scroll thumb), the overview closes after
    // the drag.
    const MSG* pMsg = GetCurrentMessage();
    // A menu or accelerator command carries an lParam of 0, and the overview then stays open after
    // a drag.
    if (m_pOverview != nullptr)
        m_pOverview->SetCloseAfterDrag(pMsg != nullptr && pMsg->lParam != 0);
}

// Floats the overview box, or docks it back where it was. The side and the rectangle are saved on
// floating, so a call with true has to come before one with false for the old place to be
// restored.
void CMainFrame::FloatOverviewBar(bool bOn)
{
    if (m_wndOverviewBox.GetSafeHwnd() == nullptr)
        return;
    if (bOn)
    {
        // The alignment bits tell which side the box is docked on. They are read before
        // FloatControlBar, which changes them. With none set, 0 is kept, and DockControlBar then
        // picks a dock bar the box is allowed on.
        const DWORD dwAlign = m_wndOverviewBox.GetBarStyle();
        if (dwAlign & CBRS_ALIGN_LEFT)
            g_nOverviewDockBar = AFX_IDW_DOCKBAR_LEFT;
        else if (dwAlign & CBRS_ALIGN_TOP)
            g_nOverviewDockBar = AFX_IDW_DOCKBAR_TOP;
        else if (dwAlign & CBRS_ALIGN_RIGHT)
            g_nOverviewDockBar = AFX_IDW_DOCKBAR_RIGHT;
        else if (dwAlign & CBRS_ALIGN_BOTTOM)
            g_nOverviewDockBar = AFX_IDW_DOCKBAR_BOTTOM;
        else
            g_nOverviewDockBar = 0;
        m_wndOverviewBox.GetWindowRect(&g_rcOverview);
        // The box floats at the top left corner of the frame's client area, converted to screen
        // coordinates as FloatControlBar expects.
        CPoint ptOrigin(0, 0);
        ClientToScreen(&ptOrigin);
        FloatControlBar(&m_wndOverviewBox, ptOrigin, CBRS_ALIGN_TOP);
    }
    else
    {
        DockControlBar(&m_wndOverviewBox, g_nOverviewDockBar, &g_rcOverview);
    }
}

void CMainFrame::SetEasyConnectImage(HBITMAP hBitmap)
{
    if (m_wndEasyConnectBar.GetSafeHwnd() == nullptr || hBitmap == nullptr)
        return;
    // FromHandle only wraps the handle in a temporary object that does not own it, so the bitmap
    // is not deleted here and remains the caller's.
    m_wndEasyConnectBar.SetButtonBitmap(ID_EASY_LINK_OBJECT, CBitmap::FromHandle(hBitmap));
}

// ---- the new-document wizard

void CMainFrame::ShowWizardChoice(LPCSTR lpszToolBar, LPCSTR lpszPartsCategory)
{
    // The two steps are independent: a parts category that is null or not found leaves the
    // palette's selection as it was, and the toolbar request is made all the same.
    ShowToolBarByTitle(lpszToolBar);
    SelectPartsCategory(lpszPartsCategory);
}
