/*
 * Runs the slide show window: it turns keys, mouse, commands and timers into steps, page changes,
 * magnifier and toolbar actions. Two page buffers take turns, and raising m_nCounter swaps which
 * one is current and which one prepares the next page. Advancing, going back and jumping share one
 * path: the current buffer holds the finished page, PlayTransition brings it to the screen,
 * TakeCurrentBuffer adopts its geometry and steps and repaints, and PrepareNext starts on the page
 * after it. An advance that finds the next page still rendering is counted and run when the
 * drawing thread reports its end. A buffer must be idle before it is given another page.
 */
#include "views/presentation/SlideShowWnd.h"

#include "document/OlvoDoc.h"
#include "framework/core/CodePage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/Icon.h"
#include "framework/os/Profile.h"
#include "framework/os/Sleep.h"
#include "framework/os/TickCount.h"
#include "framework/win/CmdUI.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Cursor.h"
#include "framework/win/Dialog.h"
#include "framework/win/GdiFlush.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Static.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinApp.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/SlideShowResources.h"
#include "ui/bars/DialogToolBar.h"
#include "views/presentation/PageTransition.h"
#include "views/presentation/ThumbnailStrip.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace
{

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// OnNotify tells the strip's notifications from others by this ID.
constexpr UINT kStripId = 1;

// Set while a transition plays: it keeps End from finishing and the right
// button from acting.
bool g_bTransition = false;

CString ProgramString(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

CSlideShowNotice::CSlideShowNotice() : CDialog(IDD_SLIDE_SHOW_PREPARING, nullptr) {}

// The icon was created in OnInitDialog and is held by this object, so it is destroyed here.
CSlideShowNotice::~CSlideShowNotice()
{
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

BOOL CSlideShowNotice::OnInitDialog()
{
    CDialog::OnInitDialog();
    const QIcon info = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    m_hIcon = CreateIconFromImage(info.pixmap(32, 32).toImage());
    if (auto* pIcon = static_cast<CStatic*>(GetDlgItem(IDC_SLIDE_SHOW_PREPARING_ICON));
        pIcon != nullptr && m_hIcon != nullptr)
        pIcon->SetIcon(m_hIcon);
    // Centred on the screen.
    CRect rc;
    GetWindowRect(&rc);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - rc.Width()) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - rc.Height()) / 2;
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

namespace
{
// A right button press on the toolbar acts as one on the show: it hides the
// toolbar.
class CSlideShowToolBar : public CDialogToolBar
{
public:
    void OnRButtonDown(UINT nFlags, CPoint point) override
    {
        CWnd* pShow = GetOwner();
        if (pShow == nullptr || pShow->GetSafeHwnd() == nullptr)
        {
            CDialogToolBar::OnRButtonDown(nFlags, point);
            return;
        }
        // The point is in toolbar coordinates; it goes through screen coordinates to become one of
        // the show's.
        ClientToScreen(&point);
        pShow->ScreenToClient(&point);
        pShow->SendMessage(WM_RBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
    }
};
} // namespace

// The magnification list's notifications reach this frame, but their handlers stand in the show's
// command map, so they are sent on to the owner. Other commands take the frame's usual way.
BOOL CSlideShowToolFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_SLIDE_SHOW_MAGNIFICATION && GetOwner() != nullptr)
    {
        GetOwner()->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

// A range entry sends a run of IDs to one handler, which tells them apart by the ID it is given.
// The IDs inside such a range must therefore stay together, with no unrelated command among them.
BEGIN_COMMAND_MAP(CSlideShowWnd, CWnd)
ON_COMMAND(ID_SLIDE_SHOW_END, &CSlideShowWnd::OnEnd), ON_COMMAND(ID_SLIDE_SHOW_NEXT, &CSlideShowWnd::OnAdvance),
    ON_COMMAND(ID_SLIDE_SHOW_PREVIOUS, &CSlideShowWnd::OnGoBack),
    ON_COMMAND(ID_SLIDE_SHOW_STRIP, &CSlideShowWnd::OnStrip),
    ON_COMMAND_RANGE(ID_PEN_BLACK, ID_PEN_WHITE, &CSlideShowWnd::OnPenColor),
    ON_COMMAND_RANGE(ID_PEN_THIN, ID_PEN_THICK, &CSlideShowWnd::OnPenWidth),
    ON_COMMAND(ID_PEN_ERASE, &CSlideShowWnd::OnErase), ON_COMMAND(ID_MAGNIFIER, &CSlideShowWnd::OnMagnifier),
    ON_COMMAND_RANGE(ID_MAGNIFY_50, ID_MAGNIFY_200, &CSlideShowWnd::OnStep),
    ON_COMMAND(ID_MAGNIFY_LARGER, &CSlideShowWnd::OnLarger), ON_COMMAND(ID_MAGNIFY_SMALLER, &CSlideShowWnd::OnSmaller),
    ON_UPDATE_COMMAND_UI(ID_SLIDE_SHOW_NEXT, &CSlideShowWnd::OnUpdateAdvance),
    ON_UPDATE_COMMAND_UI(ID_SLIDE_SHOW_PREVIOUS, &CSlideShowWnd::OnUpdateGoBack),
    ON_UPDATE_COMMAND_UI(ID_SLIDE_SHOW_STRIP, &CSlideShowWnd::OnUpdateStrip),
    ON_CBN_DROPDOWN(IDC_SLIDE_SHOW_MAGNIFICATION, &CSlideShowWnd::OnListOpened),
    ON_CBN_CLOSEUP(IDC_SLIDE_SHOW_MAGNIFICATION, &CSlideShowWnd::OnListClosed),
    ON_CBN_SELCHANGE(IDC_SLIDE_SHOW_MAGNIFICATION, &CSlideShowWnd::OnListChanged),
    END_COMMAND_MAP()

        CSlideShowWnd::CSlideShowWnd(COlvoDoc* pDoc)
    : m_pDoc(pDoc)
{
    m_buffers[0] = std::make_unique<CSlideShowBuffer>(this, pDoc);
    m_buffers[1] = std::make_unique<CSlideShowBuffer>(this, pDoc);
    // Both buffers report to this window, since after each swap the other one does the preparing.
    for (auto& pBuffer : m_buffers)
        pBuffer->SetNotifyMessage(kRenderedMessage);
    m_pStrip = std::make_unique<CThumbnailStrip>(pDoc, 0, 4, true);
    m_nMagnification = static_cast<int>(GetProfileInt("Presentation", "Percentage", 100));
    // A stored value off the steps takes the next step up.
    bool bStep = false;
    for (int nStep : kSteps)
        bStep = bStep || nStep == m_nMagnification;
    if (!bStep)
        m_nMagnification = NextLargerStep(m_nMagnification);
    m_logPen.lopnStyle = PS_SOLID;
    m_logPen.lopnWidth.x = 2;
    m_logPen.lopnColor = RGB(255, 0, 0);
}

CSlideShowWnd::~CSlideShowWnd()
{
    // The drawing threads are stopped and joined first: they read m_images, which is cleared
    // below, and draw into the buffers.
    for (auto& pBuffer : m_buffers)
    {
        pBuffer->Cancel();
        pBuffer->WaitForRender();
    }
    ErasePenStrokes();
    m_images.Clear();
    WriteProfileInt("Presentation", "Percentage", m_nMagnification);
    if (m_pStrip != nullptr && m_pStrip->GetSafeHwnd() != nullptr)
        m_pStrip->DestroyWindow();
    DestroyToolbar();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    // The pointer may still be confined to the magnified picture or hidden. Both states outlast
    // the window, so they are undone here.
    ClipCursor(nullptr);
    if (m_bPointerHidden)
        ShowCursor(TRUE);
}

// Prepares the whole show behind a notice: window, toolbar, strip, element pictures, then the
// first page. That page is rendered on this thread, so a finished picture exists before the window
// can be shown. Answers FALSE when the window cannot be created.
BOOL CSlideShowWnd::Create(DWORD dwStyle, const RECT& rect)
{
    CSlideShowNotice notice;
    notice.Create(CSlideShowNotice::IDD, AfxGetMainWnd());
    notice.ShowWindow(SW_SHOW);
    notice.UpdateWindow();

    m_hPen = ProgramResources().LoadCursor(MAKEINTRESOURCE(IDC_SLIDE_SHOW_PEN));
    const CString title = ProgramString(IDS_SLIDE_SHOW_TITLE);
    // WS_VISIBLE is held back, because showing the window runs TakeCurrentBuffer, which needs the
    // first page rendered.
    if (!CreateEx(0, nullptr, title, (dwStyle & ~WS_VISIBLE) | WS_POPUP, rect, nullptr, 0))
    {
        notice.DestroyWindow();
        return FALSE;
    }
    CreateToolbar();
    CRect rc = ClientRect();
    m_client = rc.Size();
    m_pStrip->Create(rc, this, kStripId);
    m_pStrip->ShowWindow(SW_HIDE);

    // Page numbers in this class count from 0 within this range, not within the document.
    m_pDoc->GetPresentationData().GetRange(m_pDoc->GetPageCount(), m_nFirst, m_nCount);
    // The pictures must be complete before a drawing thread starts, as the threads read the map
    // without a lock.
    m_images.Build(*m_pDoc, m_client);
    {
        CPageTransition once(this);
    }
    m_nCounter = 0;
    m_nPage = 0;
    GetCurrentBuffer().SetPage(0, &m_images);
    GetCurrentBuffer().Render();
    // A single page leaves the other buffer undrawn; DoAdvance renders it when such a show loops.
    if (m_nCount > 1)
    {
        GetOtherBuffer().SetPage(1, &m_images);
        GetOtherBuffer().StartRenderThread();
    }
    // The pointer's present place becomes the point from which the first mouse move is measured.
    GetCursorPos(&m_ptLast);
    ScreenToClient(&m_ptLast);
    if ((dwStyle & WS_VISIBLE) != 0)
        ShowWindow(SW_SHOW);
    SetTimer(kTimerIdle, kIdleDelay);
    notice.DestroyWindow();
    return TRUE;
}

// Moves the show to the screen that holds pWnd before making it full screen. Without such a screen
// the window keeps the geometry it has.
void CSlideShowWnd::ShowFullScreenOn(CWnd* pWnd)
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr)
        return;
    QScreen* pScreen = pWnd != nullptr && pWnd->GetWidget() != nullptr ? pWnd->GetWidget()->screen() : nullptr;
    if (pScreen != nullptr)
    {
        pWidget->setGeometry(pScreen->geometry());
        pWidget->setScreen(pScreen);
    }
    // Shown through the window layer, so the show hears WM_SHOWWINDOW and
    // takes its first page (and invalidates the client for it) as any
    // showing does: without it the first paint may find nothing due.
    pWidget->setWindowState((pWidget->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) |
                            Qt::WindowFullScreen);
    ShowWindow(SW_SHOW);
    SetActiveWindow();
    SetFocus();
}

// Builds the floating toolbar with its magnification list, sizes the frame to its contents and
// puts it at the lower left of the screen. On failure it returns early, so other methods check the
// toolbar, its frame and the list before use.
void CSlideShowWnd::CreateToolbar()
{
    m_pToolFrame = new CSlideShowToolFrame;
    if (!m_pToolFrame->CreateEx(0, nullptr, nullptr, WS_POPUP | WS_DLGFRAME, CRect(0, 0, 100, 30), this, 0))
    {
        // Only a frame whose creation failed is deleted here; a created one is ended with
        // DestroyWindow in DestroyToolbar.
        delete m_pToolFrame;
        m_pToolFrame = nullptr;
        return;
    }
    m_pToolFrame->SetOwner(this);
    m_pToolBar = std::make_unique<CSlideShowToolBar>();
    if (!m_pToolBar->CreateEx(m_pToolFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, TBSTYLE_FLAT) ||
        !m_pToolBar->LoadToolBar(IDR_SLIDE_SHOW))
        return;
    m_pToolBar->SetOwner(this);
    // Before the separator that precedes the previous-page button.
    const int nAt = m_pToolBar->GetCount() - 6;
    m_pToolBar->InsertSeparator(nAt);
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    // Room for the text "200%", an arrow as wide as a scroll bar, and 8 pixels to spare.
    const int cx = dc.GetTextExtent("200%", 4).cx + GetSystemMetrics(SM_CXVSCROLL) + 8;
    dc.SelectObject(pOld);
    m_pCombo = m_pToolBar->AddComboBox(nAt + 1, IDC_SLIDE_SHOW_MAGNIFICATION, cx, 256, CBS_DROPDOWNLIST | WS_VSCROLL);
    if (m_pCombo != nullptr)
    {
        m_pCombo->SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
        // Its place is as wide as the box, which stands there.
        const int nPlace = m_pToolBar->CommandToIndex(IDC_SLIDE_SHOW_MAGNIFICATION);
        m_pToolBar->SetButtonInfo(nPlace, IDC_SLIDE_SHOW_MAGNIFICATION, TBBS_SEPARATOR, cx);
        CRect place;
        m_pToolBar->GetItemRect(nPlace, &place);
        m_pCombo->SetWindowPos(nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The items stand in one row, so widths add up and the tallest sets the height: items of 24 x
    // 22, 8 x 22 and 70 x 24 pixels give 102 x 24.
    int cxAll = 0, cyAll = 0;
    for (int i = 0; i < m_pToolBar->GetCount(); ++i)
    {
        CRect item;
        m_pToolBar->GetItemRect(i, &item);
        cxAll += item.Width();
        cyAll = std::max(cyAll, item.Height());
    }
    // The frame's border is what its window rectangle holds beyond its
    // client area.
    CRect outer, inner;
    m_pToolFrame->GetWindowRect(&outer);
    m_pToolFrame->GetClientRect(&inner);
    const int cxFrame = cxAll + outer.Width() - inner.Width();
    const int cyFrame = cyAll + outer.Height() - inner.Height();
    const int nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    m_pToolFrame->SetWindowPos(nullptr, 0, nScreenHeight - cyFrame, cxFrame, cyFrame, SWP_NOZORDER | SWP_NOACTIVATE);
    // The bar starts 2 pixels above the frame's client area and is 2 pixels taller, so its lower
    // edge still falls at cyAll.
    m_pToolBar->MoveWindow(0, -2, cxAll, cyAll + 2);
    UpdateToolbarChecks();
}

CRect CSlideShowWnd::ClientRect() const
{
    CRect rc;
    GetClientRect(&rc);
    return rc;
}

bool CSlideShowWnd::IsTransitionPlaying()
{
    return g_bTransition;
}

bool CSlideShowWnd::IsStripShown() const
{
    return m_pStrip != nullptr && m_pStrip->GetSafeHwnd() != nullptr && m_pStrip->IsWindowVisible();
}

bool CSlideShowWnd::IsToolbarShown() const
{
    return m_pToolFrame != nullptr && m_pToolFrame->GetSafeHwnd() != nullptr && m_pToolFrame->IsWindowVisible();
}

// With the loop option even the last page has a next one. Callers wrap the number: in a show of 5
// pages, page 4 goes on to (4 + 1) % 5 = 0.
bool CSlideShowWnd::HasNextPage() const
{
    return m_nPage + 1 < m_nCount || m_pDoc->GetPresentationData().Has(PresentationData::OptionLoop);
}

// ---- page changes

void CSlideShowWnd::Advance()
{
    // In these states the request is dropped, not kept for later.
    if (m_bMagnified || IsStripShown() || m_bBusy)
        return;
    // An advance asked for while the next page still renders waits its turn
    // behind those already waiting; a step of this page plays at once.
    if (m_nWaitingAdvances > 0 || (!HasStepLeft() && HasNextPage() && GetOtherBuffer().IsBusy()))
    {
        ++m_nWaitingAdvances;
        return;
    }
    // The steps left may all have been passed over: the advance then waits
    // for the next page like any other.
    if (!DoAdvance())
        ++m_nWaitingAdvances;
}

// Plays one step of the page or, when none plays, turns to the next page. Answers false only when
// that page is still rendering, and Advance then counts the request as waiting. Reaching the end
// of the show counts as done and answers true.
bool CSlideShowWnd::DoAdvance()
{
    // While this is set, Advance, GoBack and the loop in OnRendered do nothing, so a message
    // handled during an animation cannot start a second page change.
    m_bBusy = true;
    HideToolbar();
    HidePointer();
    KillTimer(kTimerStep);
    if (m_bMagnifier)
        MagnifierOff();
    // The whole step, pauses and animation included, is under the busy flag.
    if (HasStepLeft() && PlayStep())
    {
        m_bBusy = false;
        return true;
    }
    const PresentationData& data = m_pDoc->GetPresentationData();
    // Past the last page, a preview or automatic show posts the end command, which is handled
    // after this method has returned and the busy flag is clear. Other shows put up the notice and
    // stay on the page.
    if (HasNextPage() && m_nCount > 0)
    {
        if (GetOtherBuffer().IsBusy())
        {
            m_bBusy = false;
            return false;
        }
        // A one-page show that loops turns to a buffer it has never drawn.
        if (!GetOtherBuffer().IsRendered())
        {
            GetOtherBuffer().SetPage((m_nPage + 1) % m_nCount, &m_images);
            GetOtherBuffer().Render();
        }
        // This comes before the counter is raised: erasing the notice repaints from the current
        // buffer, which must still be the old page. After the swap the new page would flash up
        // there ahead of its transition.
        EraseEndNotice();
        StopPictureAnimations();
        ++m_nCounter;
        m_nStep = 0;
        m_nPage = (m_nPage + 1) % m_nCount;
        PlayTransition(data.GetTransitionEffect(), true);
        TakeCurrentBuffer();
        if (HasNextPage())
            PrepareNext(false);
        StartStepTimer();
    }
    else if (data.Has(PresentationData::OptionPreview) || data.Has(PresentationData::OptionAutomatic))
        PostMessage(WM_COMMAND, ID_SLIDE_SHOW_END);
    else
        ShowEndNotice();
    m_bBusy = false;
    return true;
}

// Gives the other buffer the page after the shown one, wrapping at the end of the range. An
// automatic show renders it on this thread, so it is finished before the timer asks for it.
void CSlideShowWnd::PrepareNext(bool bHere)
{
    const bool bAutomatic = m_pDoc->GetPresentationData().Has(PresentationData::OptionAutomatic);
    // A buffer may only be given a new page while idle.
    StopOtherRender();
    GetOtherBuffer().RenderNext((m_nPage + 1) % m_nCount, &m_images, m_nPage, bHere || bAutomatic);
}

void CSlideShowWnd::OnRendered()
{
    // The drawing thread has ended: the advances that waited for it run now,
    // each needing the page the one before it starts to draw.
    GetOtherBuffer().WaitForRender();
    // Turning a page normally starts the next render, which makes the other buffer busy and ends
    // the loop; the message of that render carries on. With 2 advances waiting and no steps, the
    // first runs now and the second after the next render.
    while (m_nWaitingAdvances > 0 && !m_bBusy && !GetOtherBuffer().IsBusy())
    {
        if (m_bMagnified || IsStripShown())
        {
            // Advances asked for before the strip opened or the picture was magnified are
            // forgotten, so the page does not change later by surprise.
            m_nWaitingAdvances = 0;
            break;
        }
        --m_nWaitingAdvances;
        DoAdvance();
    }
}

// Cancel only asks the thread to stop, so this waits until the buffer is idle and then joins the
// thread. A picture cut short this way does not count as rendered and has to be drawn again.
void CSlideShowWnd::StopOtherRender()
{
    CSlideShowBuffer& other = GetOtherBuffer();
    if (other.IsBusy())
    {
        other.Cancel();
        while (other.IsBusy())
            Sleep(10);
    }
    other.WaitForRender();
}

// The buffers must be swapped already: the transition takes its picture and the paper's place from
// the current buffer, which holds the new page.
void CSlideShowWnd::PlayTransition(int nEffect, bool bForward)
{
    // An automatic show must not advance during the transition; OnPaint sets the timer again with
    // the repaint that follows.
    KillTimer(kTimerAutomatic);
    g_bTransition = true;
    CPageTransition transition(this);
    transition.Play(GetCurrentBuffer().GetGeometry().PaperRect(), GetCurrentBuffer().GetImage(), nEffect,
                    bForward ? TRUE : FALSE);
    g_bTransition = false;
}

// Takes back a step of the page if there is one, else renders the page before and plays the
// transition backwards. Unlike an advance, it never waits for a render: the page is drawn on this
// thread.
void CSlideShowWnd::GoBack()
{
    if (m_bMagnified || IsStripShown() || m_bBusy)
        return;
    m_bBusy = true;
    m_nWaitingAdvances = 0;
    HideToolbar();
    HidePointer();
    KillTimer(kTimerStep);
    // The notice appears only on the last page, so there is nothing to erase on others.
    if (m_nPage == m_nCount - 1)
        EraseEndNotice();
    if (m_bMagnifier)
        MagnifierOff();
    if (AnimationsUsed() && StepBack())
    {
        m_bBusy = false;
        return;
    }
    if (m_nPage > 0)
    {
        StopPictureAnimations();
        ++m_nCounter;
        // After the swap this is the buffer that was preparing the next page. That render is no
        // longer wanted and has to end before the buffer can take the previous page, while the
        // other buffer keeps the page being left.
        CSlideShowBuffer& current = GetCurrentBuffer();
        if (current.IsBusy())
        {
            current.Cancel();
            while (current.IsBusy())
                Sleep(10);
        }
        current.WaitForRender();
        --m_nPage;
        m_nStep = 0;
        current.SetPage(m_nPage, &m_images);
        current.Render();
        PlayTransition(m_pDoc->GetPresentationData().GetTransitionEffect(), false);
        TakeCurrentBuffer();
        // The page just left shows its played steps: drawn anew, it starts
        // from its first step when it comes again.
        if (HasNextPage())
            PrepareNext(false);
    }
    m_bBusy = false;
}

// Shows a page picked in the strip. It is rendered into the current buffer without a swap, and the
// transition runs with effect 0 instead of the show's own. A number outside the range is ignored.
void CSlideShowWnd::JumpTo(int nPage)
{
    if (nPage < 0 || nPage >= m_nCount)
        return;
    m_nWaitingAdvances = 0;
    StopPictureAnimations();
    m_nPage = nPage;
    m_nStep = 0;
    m_pStrip->ShowWindow(SW_HIDE);
    CSlideShowBuffer& current = GetCurrentBuffer();
    current.WaitForRender();
    current.SetPage(nPage, &m_images);
    current.Render();
    PlayTransition(0, true);
    TakeCurrentBuffer();
    const PresentationData& data = m_pDoc->GetPresentationData();
    if (HasNextPage() || data.Has(PresentationData::OptionAutomatic))
        PrepareNext(false);
    StartStepTimer();
}

void CSlideShowWnd::End()
{
    KillTimer(kTimerAutomatic);
    KillTimer(kTimerStep);
    // With no advance left waiting, the message of a render stopped below cannot turn a page.
    m_nWaitingAdvances = 0;
    StopOtherRender();
    if (g_bTransition)
    {
        // The command is posted again and tried anew, until it arrives when no transition is
        // playing.
        PostMessage(WM_COMMAND, ID_SLIDE_SHOW_END);
        return;
    }
    // The main window ends the show when it becomes active, which may
    // destroy this window: nothing of it is touched afterwards.
    if (m_endHandler)
        m_endHandler();
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && pMain != this)
        pMain->SetForegroundWindow();
}

// Makes the current buffer's page the shown one: geometry, magnification and steps are taken over,
// then the window is painted at once. The buffer must be rendered by now.
void CSlideShowWnd::TakeCurrentBuffer()
{
    CSlideShowBuffer& current = GetCurrentBuffer();
    m_geometry = current.GetGeometry();
    const int F = m_geometry.nZoom;
    // The magnification is raised to at least the fit zoom, so that the lens does not shrink the
    // page. With a fit zoom of 120 a setting of 100 moves up step by step until it reaches 120 or
    // more. The search ends at 200, or when there is no larger step.
    while (m_nMagnification < F && m_nMagnification < 200)
    {
        const int nNext = NextLargerStep(m_nMagnification);
        if (nNext == m_nMagnification)
            break;
        m_nMagnification = nNext;
    }
    FillMagnificationList();
    SetMagnification(m_nMagnification);
    m_steps = current.GetSteps();
    // The strokes belong to the page just left and must be gone before the repaint draws the list.
    ErasePenStrokes();
    if (GetSafeHwnd() != nullptr)
    {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

// Centred on the lower edge of the window: in a client area of 1920 x 1080, a text of 200 x 16
// pixels gives left 860, top 1064, right 1060 and bottom 1080. It is measured in the font the
// notice is drawn with.
CRect CSlideShowWnd::GetEndNoticeRect() const
{
    CClientDC dc(const_cast<CSlideShowWnd*>(this));
    CFont* pOld = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    const CString text = ProgramString(IDS_SLIDE_SHOW_LAST_PAGE);
    const CSize size = dc.GetTextExtent(text);
    dc.SelectObject(pOld);
    const CRect rc = ClientRect();
    const int x = (rc.Width() - size.cx) / 2;
    return CRect(x, rc.bottom - size.cy, x + size.cx, rc.bottom);
}

void CSlideShowWnd::ShowEndNotice()
{
    // The notice is drawn straight onto the window here; the flag makes later repaints draw it
    // again until it is erased.
    m_bEndNotice = true;
    CRect rc = GetEndNoticeRect();
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    dc.SetTextColor(kWhite);
    dc.SetBkColor(kBlack);
    dc.FillSolidRect(&rc, kBlack);
    dc.DrawText(ProgramString(IDS_SLIDE_SHOW_LAST_PAGE), &rc, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOld);
    // Sends the batched drawing out now, so the notice does not wait for later GDI calls.
    GdiFlush();
    SetTimer(kTimerEndNotice, kEndNoticeDelay);
}

void CSlideShowWnd::EraseEndNotice()
{
    KillTimer(kTimerEndNotice);
    if (!m_bEndNotice)
        return;
    // Cleared before the repaint, or OnPaint would put the notice back.
    m_bEndNotice = false;
    const CRect rc = GetEndNoticeRect();
    InvalidateRect(&rc, FALSE);
    UpdateWindow();
}

// ---- messages

LRESULT CSlideShowWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRenderedMessage)
    {
        OnRendered();
        return 0;
    }
    // Pen strokes are drawn straight onto the screen: the live pictures hold
    // still while the button is down, then run on over the page repainted.
    if (message == WM_LBUTTONDOWN)
        StopPictureAnimations();
    if (message == WM_LBUTTONUP)
    {
        // The release is handled first, so the repaint below already shows the page as the handler
        // left it, magnified or not.
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        if (GetSafeHwnd() != nullptr && GetCurrentBuffer().HasPictureAnimations())
        {
            StartPictureAnimations();
            ForgetPictureWindows();
            Invalidate(FALSE);
            UpdateWindow();
        }
        return lResult;
    }
    // The context menu belongs to the main window, which passes its menu
    // preparation on while the show is active.
    if (message == WM_INITMENU)
    {
        CMenu* pMenu = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam));
        OnInitMenu(pMenu);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CSlideShowWnd::PreTranslateMessage(MSG* pMsg)
{
    // No accelerator acts while the show has the keys.
    if (pMsg->message == WM_KEYDOWN)
    {
        // The key goes straight to the handler, with the repeat count and flags unpacked from
        // lParam, and the message is not dispatched any further.
        OnKeyDown(static_cast<UINT>(pMsg->wParam), LOWORD(pMsg->lParam), HIWORD(pMsg->lParam));
        return TRUE;
    }
    if (pMsg->message == WM_KEYUP)
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

// The strip sends the picked page as the notification code. Standard notifications such as
// NM_CLICK have negative codes, so the unsigned field is read as signed and those are left to the
// base class.
BOOL CSlideShowWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
    if (pHeader != nullptr && pHeader->idFrom == kStripId && static_cast<int>(pHeader->code) >= 0)
    {
        JumpTo(static_cast<int>(pHeader->code));
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

// Called from both OnDestroy and the destructor, so a second call must find nothing to do. The
// list goes with the toolbar's window, and its pointer is cleared along with it.
void CSlideShowWnd::DestroyToolbar()
{
    if (m_pToolBar != nullptr && m_pToolBar->GetSafeHwnd() != nullptr)
        m_pToolBar->DestroyWindow();
    m_pCombo = nullptr;
    if (m_pToolFrame != nullptr && m_pToolFrame->GetSafeHwnd() != nullptr)
        m_pToolFrame->DestroyWindow();
    m_pToolFrame = nullptr;
}

void CSlideShowWnd::OnDestroy()
{
    // The page's live pictures draw no more frames here.
    StopPictureAnimations();
    ForgetPictureWindows();
    DestroyToolbar();
    // This relies on consecutive timer IDs: a new timer has to lie between these two to be stopped
    // here.
    for (UINT_PTR id = kTimerIdle; id <= kTimerEndNotice; ++id)
        KillTimer(id);
    CWnd::OnDestroy();
}

// Nothing is erased, because OnPaint covers the area from the finished picture; filling it first
// would flicker.
BOOL CSlideShowWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CSlideShowWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    if (bShow)
    {
        TakeCurrentBuffer();
        HidePointer();
        StartStepTimer();
    }
}

// Paints in layers, each over the one before: the page's picture, pen strokes, moving elements and
// live pictures, the end notice, and last the lens outline or the magnified picture.
void CSlideShowWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc = dc.m_ps.rcPaint;
    if (rc.IsRectEmpty())
        rc = ClientRect();
    // Live pictures pause while the page beneath them is copied. They start again below, but not
    // under a magnified picture.
    StopPictureAnimations();
    GetCurrentBuffer().CopyTo(&dc, rc);
    DrawPenStrokes(&dc);
    ResetSnapshot();
    if (!m_bMagnified)
    {
        DrawHidingMotion1(&dc);
        StartPictureAnimations();
    }
    if (m_bEndNotice)
    {
        CRect notice = GetEndNoticeRect();
        CFont* pOld = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
        dc.SetTextColor(kWhite);
        dc.SetBkColor(kBlack);
        dc.FillSolidRect(&notice, kBlack);
        dc.DrawText(ProgramString(IDS_SLIDE_SHOW_LAST_PAGE), &notice, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc.SelectObject(pOld);
    }
    if (m_bMagnifier && !m_bMagnified)
        OutlineLens(&dc);
    if (m_bMagnified)
        DrawMagnified(&dc);
    const PresentationData& data = m_pDoc->GetPresentationData();
    // Each repaint starts the wait afresh, one second longer than the page interval: an interval
    // of 5 gives 6000 ms.
    if (data.Has(PresentationData::OptionAutomatic))
        SetTimer(kTimerAutomatic, static_cast<UINT>(data.GetPageInterval()) * 1000 + 1000);
}

void CSlideShowWnd::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent)
    {
    case kTimerIdle:
        if (CWinApp* pApp = AfxGetApp(); pApp != nullptr)
        {
            // OnIdle answers whether it has more to do. The count then grows for the next tick,
            // else it starts again from 0.
            if (!pApp->OnIdle(m_nIdleCount))
                m_nIdleCount = 0;
            else
                ++m_nIdleCount;
        }
        break;
    case kTimerPointer:
        // While the pointer rests on the toolbar the timer keeps running and looks again later.
        // Once the pointer has left, the toolbar is hidden. Without a toolbar only the pointer
        // disappears.
        if (IsToolbarShown())
        {
            POINT pt{};
            GetCursorPos(&pt);
            CRect rcFrame;
            m_pToolFrame->GetWindowRect(&rcFrame);
            if (rcFrame.PtInRect(pt))
                break;
            KillTimer(kTimerPointer);
            HideToolbar();
            // The lens moves by the distance from m_ptLast, so the pointer returns there first;
            // otherwise the lens would jump with the next move.
            if (m_bMagnifier && !m_bMagnified)
                PointerToRemembered();
        }
        else
            HidePointer();
        break;
    case kTimerAutomatic:
        // The timer is left running, so the show tries again after another interval.
        if (IsStripShown() || m_bMagnified)
            break;
        {
            KillTimer(kTimerAutomatic);
            const DWORD dwStart = GetTickCount();
            Advance();
            const DWORD dwTook = GetTickCount() - dwStart;
            const DWORD dwFull = static_cast<DWORD>(m_pDoc->GetPresentationData().GetPageInterval()) * 1000 + 1000;
            // The time the advance took is taken off the wait, replacing the timer OnPaint may
            // have set meanwhile. With a full wait of 6000 ms, an advance of 2500 ms leaves 3500.
            // One of 6000 or more gives 1 ms, as the unsigned difference must not fall below zero.
            SetTimer(kTimerAutomatic, dwTook >= dwFull ? 1 : dwFull - dwTook);
        }
        break;
    case kTimerStep:
        Advance();
        break;
    case kTimerEndNotice:
        EraseEndNotice();
        break;
    default:
        CWnd::OnTimer(nIDEvent);
    }
}

// Arrow keys move the magnified picture when there is one, and otherwise go through the show like
// Enter and Backspace.
void CSlideShowWnd::OnKeyDown(UINT nChar, UINT, UINT)
{
    switch (nChar)
    {
    case VK_RETURN:
    case VK_SPACE:
        Advance();
        break;
    case VK_RIGHT:
        m_bMagnified ? Pan(kPanStep, 0) : Advance();
        break;
    case VK_DOWN:
        m_bMagnified ? Pan(0, kPanStep) : Advance();
        break;
    case VK_BACK:
        GoBack();
        break;
    case VK_LEFT:
        m_bMagnified ? Pan(-kPanStep, 0) : GoBack();
        break;
    case VK_UP:
        m_bMagnified ? Pan(0, -kPanStep) : GoBack();
        break;
    case 43:
    case VK_ADD:
    case 187:
        OnLarger();
        break;
    case 45:
    case VK_SUBTRACT:
    case 189:
        OnSmaller();
        break;
    case VK_ESCAPE:
        // Escape leaves one layer at a time: the strip, then the magnified picture, then the lens,
        // and at last the show.
        if (IsStripShown())
            m_pStrip->ShowWindow(SW_HIDE);
        else if (m_bMagnified)
            EndMagnified();
        else if (m_bMagnifier)
            OnMagnifier();
        else
            PostMessage(WM_COMMAND, ID_SLIDE_SHOW_END);
        break;
    default:
        break;
    }
}

void CSlideShowWnd::OnRButtonDown(UINT, CPoint)
{
    if (g_bTransition)
        return;
    if (IsToolbarShown())
    {
        HideToolbar();
        PointerToRemembered();
    }
    else
        ShowToolbar();
}

void CSlideShowWnd::OnRButtonUp(UINT, CPoint point)
{
    m_ptRightUp = point;
}

// Over a magnified picture each wheel message moves it by one fixed step, whatever the size of
// zDelta, and sideways with Ctrl or the middle button held. Otherwise the strip gets the wheel if
// it is open, and pages do not turn.
BOOL CSlideShowWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (m_bMagnified)
    {
        const int n = zDelta < 0 ? kPanStep : -kPanStep;
        if ((nFlags & (MK_CONTROL | MK_MBUTTON)) != 0)
            Pan(n, 0);
        else
            Pan(0, n);
        return TRUE;
    }
    if (IsStripShown())
        return m_pStrip->OnMouseWheel(nFlags, zDelta, pt);
    return TRUE;
}

void CSlideShowWnd::OnContextMenu(CWnd*, CPoint)
{
    if (IsStripShown())
        return;
    const CRect rc = ClientRect();
    ShowContextMenu(rc.CenterPoint());
}

void CSlideShowWnd::ShowContextMenu(CPoint point)
{
    // Keeps HideToolbar from hiding the pointer, which the menu needs.
    m_bMenuOpen = true;
    HideToolbar();
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    SetCursorPos(ptScreen.x, ptScreen.y);
    UINT nCommand = 0;
    CMenu menu;
    if (menu.LoadMenu(IDR_SLIDE_SHOW))
    {
        if (CMenu* pPopup = menu.GetSubMenu(0))
        {
            // The last item closes the menu and does nothing: it has no
            // command.
            pPopup->AppendMenu(MF_SEPARATOR, 0, nullptr);
            pPopup->AppendMenu(MF_STRING, 0, Utf8ToCp932("キャンセル\tEsc"));
            CWnd* pOwner = AfxGetMainWnd() != nullptr ? AfxGetMainWnd() : this;
            // TPM_RETURNCMD makes the call answer the chosen command instead of sending it, or 0
            // when the menu is cancelled.
            nCommand = static_cast<UINT>(
                pPopup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, pOwner));
        }
    }
    MSG msg;
    // Mouse moves queued for the show are thrown away, or they would bring the pointer back or
    // shift the lens.
    while (::PeekMessage(&msg, GetSafeHwnd(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
    {
    }
    m_bMenuOpen = false;
    HidePointer();
    // Posted, so the command runs after the menu object is gone. A 0 matches no entry of the
    // command map and does nothing.
    PostMessage(WM_COMMAND, nCommand);
}

BOOL CSlideShowWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this)
    {
        ::SetCursor(m_hPen);
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- the pointer and the toolbar

void CSlideShowWnd::HidePointer()
{
    // ShowCursor counts its calls, so the flag makes sure that one hide is matched by one show.
    if (!m_bPointerHidden)
    {
        ShowCursor(FALSE);
        m_bPointerHidden = true;
    }
}

void CSlideShowWnd::ShowPenCursor()
{
    if (m_bPointerHidden)
    {
        ShowCursor(TRUE);
        m_bPointerHidden = false;
    }
    ::SetCursor(m_hPen);
}

void CSlideShowWnd::PointerToRemembered()
{
    CPoint pt = m_ptLast;
    ClientToScreen(&pt);
    SetCursorPos(pt.x, pt.y);
}

// Shows the toolbar with the pointer on its magnifier button. The current step's timer is held
// meanwhile unless the lens is out, and HideToolbar starts it again.
void CSlideShowWnd::ShowToolbar()
{
    if (m_pToolFrame == nullptr || m_pToolFrame->GetSafeHwnd() == nullptr)
        return;
    if (!m_bMagnifier)
        KillTimer(kTimerStep);
    if (m_commandImage)
    {
        if (HBITMAP hImage = m_commandImage(ID_PEN_BLACK))
        {
            CBitmap image;
            image.Attach(hImage);
            m_pToolBar->SetButtonBitmap(ID_PEN_BLACK, &image);
        }
    }
    // Shown without being activated, so the keys stay with the show.
    m_pToolFrame->ShowWindow(SW_SHOWNA);
    SetTimer(kTimerPointer, kPointerDelay);
    // The pointer was confined to the magnified picture and could not reach the toolbar;
    // HideToolbar confines it again.
    if (m_bMagnified)
        ClipCursor(nullptr);
    if (m_bPointerHidden)
    {
        ShowCursor(TRUE);
        m_bPointerHidden = false;
    }
    const int nIndex = m_pToolBar->CommandToIndex(ID_MAGNIFIER);
    if (nIndex >= 0)
    {
        CRect item;
        m_pToolBar->GetItemRect(nIndex, &item);
        m_pToolBar->ClientToScreen(&item);
        SetCursorPos(item.CenterPoint().x, item.CenterPoint().y);
    }
}

// Hides the pointer even when no toolbar is up, so callers need not check first. The remaining
// steps undo what ShowToolbar changed.
void CSlideShowWnd::HideToolbar()
{
    if (!m_bMenuOpen)
        HidePointer();
    if (!IsToolbarShown())
        return;
    m_pToolFrame->ShowWindow(SW_HIDE);
    // The area the toolbar covered is repainted now, before a caller draws straight onto the
    // window.
    UpdateWindow();
    if (m_bMagnified)
        ConfineToPicture();
    // Showing the toolbar held the current step's own start.
    if (!m_bMagnifier)
        StartStepTimer();
}

void CSlideShowWnd::UpdateToolbarChecks()
{
    if (m_pToolBar == nullptr || m_pToolBar->GetSafeHwnd() == nullptr)
        return;
    const UINT nColor = PenColorCommand(m_logPen.lopnColor);
    const UINT nWidth = PenWidthCommand(m_logPen.lopnWidth.x);
    for (int i = 0; i < m_pToolBar->GetCount(); ++i)
    {
        const UINT nID = m_pToolBar->GetItemID(i);
        const UINT nStyle = m_pToolBar->GetButtonStyle(i);
        // The place of the magnification list is a separator too and carries no check.
        if ((nStyle & TBBS_SEPARATOR) != 0)
            continue;
        const bool bCheck = nID == nColor || nID == nWidth || (nID == ID_MAGNIFIER && m_bMagnifier);
        m_pToolBar->SetButtonStyle(i, bCheck ? (nStyle | TBBS_CHECKED) : (nStyle & ~TBBS_CHECKED));
    }
}

// ---- commands

void CSlideShowWnd::OnEnd()
{
    End();
}

void CSlideShowWnd::OnAdvance()
{
    Advance();
}

void CSlideShowWnd::OnGoBack()
{
    GoBack();
}

void CSlideShowWnd::OnStrip()
{
    HideToolbar();
    if (IsStripShown())
        m_pStrip->ShowWindow(SW_HIDE);
    else
    {
        // This has to follow HideToolbar, which may have started the step timer again; the page
        // must not advance under the open strip.
        KillTimer(kTimerStep);
        m_pStrip->ShowWindow(SW_SHOW);
        m_pStrip->ScrollToPage(m_nPage);
        if (m_bPointerHidden)
        {
            ShowCursor(TRUE);
            m_bPointerHidden = false;
        }
    }
}

void CSlideShowWnd::OnUpdateAdvance(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nPage + 1 < m_nCount);
}

void CSlideShowWnd::OnUpdateGoBack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nPage > 0);
}

void CSlideShowWnd::OnUpdateStrip(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsStripShown() ? 1 : 0);
}

void CSlideShowWnd::OnListOpened()
{
    m_bListOpen = true;
    // The toolbar must not be hidden while its list is open.
    KillTimer(kTimerPointer);
}

void CSlideShowWnd::OnListClosed()
{
    m_bListOpen = false;
    SetTimer(kTimerPointer, kPointerDelay);
    // The list had the keyboard; the show takes it back so that its keys work again.
    SetFocus();
}

// An entry's item data is the command of its magnification step, so a choice here runs the same
// handler as the menu. Without a selection nothing is sent.
void CSlideShowWnd::OnListChanged()
{
    if (m_pCombo == nullptr)
        return;
    const int nSel = m_pCombo->GetCurSel();
    if (nSel < 0)
        return;
    SendMessage(WM_COMMAND, static_cast<WPARAM>(m_pCombo->GetItemData(nSel)));
}
