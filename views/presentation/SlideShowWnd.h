// CSlideShowWnd: the document's pages one at a time over the whole screen,
// each centred on black at the largest zoom that fits. Two page buffers take
// turns: while one is shown the other prepares the next page, normally on a
// drawing thread. Pages change with the document's transition; the presenter
// can draw over the page with a pen and magnify a part of it, and has a
// floating toolbar, a context menu and a page overview (the thumbnail strip).
//
// CSlideShowToolFrame: the floating popup frame that holds the toolbar; the
// magnification list's command goes to the show.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/Dialog.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Wnd.h"
#include "views/presentation/SlideShowBuffer.h"

#include <functional>
#include <memory>
#include <vector>

class CComboBox;
class CDialogToolBar;
class CMenu;
class COlvoDoc;
class COlvoObject;
class COlvoPage;
class CThumbnailStrip;

// One straight piece of a pen stroke, in the page view's client coordinates,
// with the pen it was drawn with.
struct PenStroke
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    LOGPEN pen{};
};

// The strokes drawn since the last erase, in drawing order.
std::vector<PenStroke>& PenStrokes();
void ErasePenStrokes();
// Draws every stroke: points p become origin + (p - lensOrigin) * M / F
// (the page view itself: M = F, no origins).
void DrawPenStrokes(CDC* pDC, CPoint lensOrigin = CPoint(0, 0), CPoint origin = CPoint(0, 0), int nMagnification = 1,
                    int nZoom = 1);

// The modeless notice (909) that stands while the show prepares its pages.
class CSlideShowNotice : public CDialog
{
public:
    enum
    {
        IDD = 909
    };
    CSlideShowNotice();
    ~CSlideShowNotice() override;
    BOOL OnInitDialog() override;

private:
    HICON m_hIcon = nullptr;
};

class CSlideShowToolFrame : public CFrameWnd
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CSlideShowWnd : public CWnd
{
    DECLARE_COMMAND_MAP()
public:
    enum : UINT_PTR
    {
        kTimerIdle = 1,
        kTimerPointer = 2,
        kTimerAutomatic = 3,
        kTimerStep = 4,
        kTimerEndNotice = 5,
    };
    static constexpr UINT kIdleDelay = 100;
    static constexpr UINT kPointerDelay = 3000;
    static constexpr UINT kEndNoticeDelay = 3000;
    static constexpr int kPanStep = 16;
    static constexpr int kStepCount = 6;
    static constexpr int kSteps[kStepCount] = {50, 75, 100, 125, 150, 200};
    // The message the drawing thread's end is reported by.
    static constexpr UINT kRenderedMessage = WM_APP + 0x171;

    explicit CSlideShowWnd(COlvoDoc* pDoc);
    ~CSlideShowWnd() override;

    // Builds the window and everything it shows; the first page is ready
    // when it returns.
    using CWnd::Create;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect);
    // Shows the window full screen on the screen the window stands on.
    void ShowFullScreenOn(CWnd* pWnd);
    // Called once the show has handed the main window the top (End); the
    // main frame ends the show from there.
    void SetEndHandler(std::function<void()> handler) { m_endHandler = std::move(handler); }
    // Where the toolbar takes the black pen button's image as the main
    // window's menus draw it, each time it shows (a new bitmap the show
    // deletes; null keeps the button's own).
    void SetCommandImageSource(std::function<HBITMAP(UINT nID)> source) { m_commandImage = std::move(source); }

    void Advance();
    void GoBack();
    void End();

    // ---- the state, for the main frame and for tests
    int GetRangeFirst() const { return m_nFirst; }
    int GetRangeCount() const { return m_nCount; }
    COlvoDoc* GetDocument() const { return m_pDoc; }
    int GetCurrentPage() const { return m_nPage; }
    int GetWaitingAdvances() const { return m_nWaitingAdvances; }
    CSlideShowBuffer& GetCurrentBuffer() { return *m_buffers[m_nCounter & 1]; }
    CSlideShowBuffer& GetOtherBuffer() { return *m_buffers[(m_nCounter + 1) & 1]; }
    const SlideGeometry& GetGeometry() const { return m_geometry; }
    bool IsEndNoticeShown() const { return m_bEndNotice; }
    CRect GetEndNoticeRect() const;
    bool IsToolbarShown() const;
    CSlideShowToolFrame* GetToolFrame() { return m_pToolFrame; }
    CDialogToolBar* GetToolBar() { return m_pToolBar.get(); }
    CComboBox* GetMagnificationList() { return m_pCombo; }
    CThumbnailStrip* GetStrip() { return m_pStrip.get(); }
    bool IsStripShown() const;
    static bool IsTransitionPlaying();

    // ---- element animation steps
    // The current page's steps (element IDs in playing order) and the next
    // one's index; empty without element animations.
    const std::vector<WORD>& GetSteps() const { return m_steps; }
    int GetStepIndex() const { return m_nStep; }
    // The paper as it now stands, without pen strokes and live pictures.
    CBitmap* GetSnapshot() { return m_snapshot.GetSafeHandle() != nullptr ? &m_snapshot : nullptr; }
    bool ArePicturesStarted() const { return m_bPicturesStarted; }

    // ---- pen and magnifier
    const LOGPEN& GetPen() const { return m_logPen; }
    bool IsMagnifierOn() const { return m_bMagnifier; }
    bool IsMagnified() const { return m_bMagnified; }
    int GetMagnification() const { return m_nMagnification; }
    const CRect& GetLens() const { return m_rcLens; }
    const CRect& GetMagnifiedRect() const { return m_rcMagnified; }
    void SetMagnification(int nPercent);
    void ClampLens();
    // The step after / before M (M itself when there is none).
    static int NextLargerStep(int nPercent);
    static int NextSmallerStep(int nPercent);

    // ---- messages
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnInitMenu(CMenu* pMenu);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;

    void ShowToolbar();
    void HideToolbar();
    void ShowContextMenu(CPoint point);

private:
    // Commands.
    void OnEnd();
    void OnAdvance();
    void OnGoBack();
    void OnStrip();
    void OnPenColor(UINT nID);
    void OnPenWidth(UINT nID);
    void OnErase();
    void OnMagnifier();
    void OnStep(UINT nID);
    void OnLarger();
    void OnSmaller();
    void OnUpdateAdvance(CCmdUI* pCmdUI);
    void OnUpdateGoBack(CCmdUI* pCmdUI);
    void OnUpdateStrip(CCmdUI* pCmdUI);
    void OnListOpened();
    void OnListClosed();
    void OnListChanged();

    bool HasNextPage() const;
    bool DoAdvance();
    void OnRendered();
    void StopOtherRender();
    void PrepareNext(bool bAlways);
    void PlayTransition(int nEffect, bool bForward);
    void TakeCurrentBuffer();
    void ShowEndNotice();
    void EraseEndNotice();
    void JumpTo(int nPage);
    void UpdateToolbarChecks();
    void CreateToolbar();
    void DestroyToolbar();
    void HidePointer();
    void ShowPenCursor();
    void PointerToRemembered();
    CRect ClientRect() const;

    // Element animation steps (AnimationSteps.cpp).
    bool AnimationsUsed() const;
    COlvoPage* CurrentPage() const;
    COlvoObject* StepElement(int nStep) const;
    bool HasStepLeft() const;
    bool PlayStep();
    bool StepBack();
    void RedrawStep();
    // The page before step nStep drawn into the snapshot.
    void DrawStepState(int nStep);
    void ResetSnapshot();
    void SnapshotToScreen(const CRect* pPageRect);
    void PrepareScreenDC(CDC* pDC) const;
    void PrepareSnapshotDC(CDC* pDC) const;
    void ClipEarlierSteps(CDC* pDC, COlvoObject& element);
    void DrawHidingMotion1(CDC* pDC);
    void DrawIslandMembers(CDC* pDC, COlvoObject& island);
    void StartStepTimer();
    void StartPictureAnimations();
    void StopPictureAnimations();
    void RedrawPictureSurroundings();
    void ForgetPictureWindows();

    // Pen and magnifier.
    void SetPen(COLORREF cr, int nWidth);
    void MagnifierOn();
    void MagnifierOff();
    void Magnify();
    void EndMagnified();
    void Pan(int dx, int dy);
    void OutlineLens(CDC* pDC);
    void RestoreArea(CDC* pDC, const CRect& rc);
    void DrawMagnified(CDC* pDC);
    void ConfineToPicture();
    void FillMagnificationList();
    void SelectMagnificationItem();

    COlvoDoc* m_pDoc;
    int m_nFirst = 0;
    int m_nCount = 0;
    int m_nPage = 0;
    int m_nCounter = 0;
    std::unique_ptr<CSlideShowBuffer> m_buffers[2];
    CElementImageMap m_images;
    SlideGeometry m_geometry;
    CSize m_client;
    std::vector<WORD> m_steps;
    int m_nStep = 0;
    CBitmap m_snapshot;
    bool m_bPicturesStarted = false;

    bool m_bBusy = false;
    bool m_bMagnifier = false;
    bool m_bMagnified = false;
    bool m_bStrokeDrawn = false;
    bool m_bMenuOpen = false;
    bool m_bListOpen = false;
    bool m_bEndNotice = false;
    bool m_bPointerHidden = false;
    bool m_bLensDown = false;
    // Advances asked for while the next page was still rendering: each one
    // runs once the drawing thread reports.
    int m_nWaitingAdvances = 0;

    CRect m_rcLens;
    CSize m_lensSize;
    CRect m_rcMagnified;
    int m_nMagnification = 100;
    CPoint m_ptLast;
    CPoint m_ptRightUp;
    HCURSOR m_hPen = nullptr;
    LOGPEN m_logPen{};

    CSlideShowToolFrame* m_pToolFrame = nullptr; // deletes itself when destroyed
    std::unique_ptr<CDialogToolBar> m_pToolBar;
    CComboBox* m_pCombo = nullptr; // owned by the toolbar
    std::unique_ptr<CThumbnailStrip> m_pStrip;
    std::function<void()> m_endHandler;
    std::function<HBITMAP(UINT)> m_commandImage;
    LONG m_nIdleCount = 0;
    // The images on the context menu's pen popups, kept while it shows them.
    std::unique_ptr<CBitmap> m_pColorMenuImage;
    std::unique_ptr<CBitmap> m_pWidthMenuImage;
};
