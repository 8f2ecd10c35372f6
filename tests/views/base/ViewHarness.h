// What the base view's tests share: a main frame that writes down every
// service a view asks of it and every command it is sent, a small view
// derived from COlvoView that paints its page, and a fixture that opens a
// real document in a child frame of that main frame.
#pragma once

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "framework/gdi/Dc.h"
#include "framework/win/CmdUI.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/WinApp.h"
#include "model/render/ElementPaint.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ProgramToolBars.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/QtApp.h"
#include "views/PageDrawing.h"
#include "views/base/FrameServices.h"
#include "views/base/OlvoView.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The main frame as a view sees it, every call written down as one line.
class CRecordingFrame : public CMDIFrameWnd, public IMainFrameServices
{
public:
    // One line per recorded call, in the order the calls came: the method's name, then its
    // arguments parted by spaces. A bool goes through std::to_string, so it reads 0 or 1, as in
    // "EnableStyleCombo 1". Nothing here empties the list, so a test that wants only later calls
    // clears it first.
    std::vector<std::string> calls;
    // The ids of commands that reached this frame's OnCommand, in order, whether or not anything
    // handled them.
    std::vector<UINT> commands;
    bool bMonochrome = false;
    // How often the printer's colour was asked.
    mutable int nMonochromeAsked = 0;
    bool bEmbedding = false;
    // ShowOverviewBar keeps this in step, so a view that shows the bar and asks again gets the new
    // answer.
    bool bOverviewVisible = false;
    // Only a test changes this: FloatOverviewBar writes its line and leaves the flag alone.
    bool bOverviewFloating = false;
    // What GetActiveOlvoView answers.
    COlvoView* pActiveView = nullptr;
    // What GetPresentationWnd answers: the presentation's window while one
    // is open.
    CWnd* pPresentation = nullptr;
    // What GetPartsPalette answers.
    CWnd* pPartsPalette = nullptr;

    // The calls whose line starts with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
        {
            // rfind with start 0 can match at the very front only. The prefix need not be a whole
            // name: "UpdateZoom" finds both the UpdateZoomFitItems and the UpdateZoomMenu lines.
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        }
        return out;
    }
    std::string Last(const std::string& prefix) const
    {
        const std::vector<std::string> all = Calls(prefix);
        // With no matching call the answer is an empty string, so a comparison in a test fails
        // plainly instead of reading past an empty list.
        return all.empty() ? std::string() : all.back();
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word is the command id; the high word carries the notification code. The id is
        // written down before the base class routes the command, so it also stands ahead of any
        // command sent while this one is handled.
        commands.push_back(LOWORD(wParam));
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }

    bool IsEmbedding() const override { return bEmbedding; }
    bool HasDefaultPrinter() const override { return true; }
    bool IsMonochromePrinter() const override
    {
        // The method is const, which is why the counter is mutable.
        ++nMonochromeAsked;
        return bMonochrome;
    }
    COlvoView* GetActiveOlvoView() const override { return pActiveView; }
    void SetFormatBarView(COlvoView* pView) override
    {
        // Only whether there was a view is kept, so expected lines do not depend on a pointer's
        // value.
        calls.push_back(pView != nullptr ? "SetFormatBarView view" : "SetFormatBarView none");
    }
    void OnViewDeactivated() override { calls.push_back("OnViewDeactivated"); }
    void EnableStyleCombo(bool b) override { calls.push_back("EnableStyleCombo " + std::to_string(b)); }
    void EnableFontCombos(bool b) override { calls.push_back("EnableFontCombos " + std::to_string(b)); }
    void UpdateFontSizeCombo(const LOGFONT*, LPCSTR lpszSize, bool) override
    {
        // A null size leaves the line ending in the space after the name.
        calls.push_back(std::string("UpdateFontSizeCombo ") + (lpszSize != nullptr ? lpszSize : ""));
    }
    int FindFontInCombos(LPCSTR) const override { return -1; }
    void SelectStyleInCombos(LPCSTR lpszStyle) override
    {
        calls.push_back(std::string("SelectStyleInCombos ") + lpszStyle);
    }
    void SetStyleComboSel(int n) override { calls.push_back("SetStyleComboSel " + std::to_string(n)); }
    void FillStyleCombos(const CStyleTable&) override { calls.push_back("FillStyleCombos"); }
    void ShowZoomPercentage(int n) override
    {
        CString text;
        // The doubled percent sign prints one, so 100 is recorded as "ShowZoomPercentage 100%".
        text.Format("%d%%", n);
        calls.push_back(std::string("ShowZoomPercentage ") + static_cast<const char*>(text));
    }
    void UpdateZoomFitItems(int w, int h) override
    {
        calls.push_back("UpdateZoomFitItems " + std::to_string(w) + " " + std::to_string(h));
    }
    void UpdateZoomMenu(int nBasis, int nZoom, UINT nCaption) override
    {
        calls.push_back("UpdateZoomMenu " + std::to_string(nBasis) + " " + std::to_string(nZoom) + " " +
                        std::to_string(nCaption));
    }
    void UpdateToolButtonImage(const FormData& form) override
    {
        calls.push_back("UpdateToolButtonImage " + std::to_string(form.Width) + "x" + std::to_string(form.Height));
    }
    void PushStatusMessage(UINT nID) override { calls.push_back("PushStatusMessage " + std::to_string(nID)); }
    void PopStatusMessage() override { calls.push_back("PopStatusMessage"); }
    void SetMessageText(LPCSTR lpszText) override { calls.push_back(std::string("SetMessageText ") + lpszText); }
    void ShowIdleMessage() override { calls.push_back("ShowIdleMessage"); }
    void SetStatusInfoText(LPCSTR lpszText) override { calls.push_back(std::string("SetStatusInfoText ") + lpszText); }
    void EnterPreviewMode(COlvoView*) override { calls.push_back("EnterPreviewMode"); }
    void LeavePreviewMode() override { calls.push_back("LeavePreviewMode"); }
    HBITMAP GetCommandBitmap(UINT nID) override
    {
        calls.push_back("GetCommandBitmap " + std::to_string(nID));
        return nullptr;
    }
    std::vector<CControlBar*> GetToolBarArray() override { return {}; }
    std::vector<CControlBar*> GetDiagramToolBarArray() override { return {}; }
    void ShowDiagramToolBars(bool b) override { calls.push_back("ShowDiagramToolBars " + std::to_string(b)); }
    void SetGroupButtonTool(UINT nID, int nFlag) override
    {
        calls.push_back("SetGroupButtonTool " + std::to_string(nID) + " " + std::to_string(nFlag));
    }
    void HideToolWindow() override { calls.push_back("HideToolWindow"); }
    void RecalcFrameLayout(bool bDelay) override { calls.push_back("RecalcFrameLayout " + std::to_string(bDelay)); }
    bool IsOverviewBarVisible() const override { return bOverviewVisible; }
    bool IsOverviewBarFloating() const override { return bOverviewFloating; }
    void ShowOverviewBar(bool b) override
    {
        bOverviewVisible = b;
        calls.push_back("ShowOverviewBar " + std::to_string(b));
    }
    void FloatOverviewBar(bool b) override { calls.push_back("FloatOverviewBar " + std::to_string(b)); }
    void SetRedraw(bool b) override { calls.push_back("SetRedraw " + std::to_string(b)); }
    CWnd* GetOverviewWnd() override { return nullptr; }
    bool IsPartsPaletteShown() const override { return false; }
    bool IsOverPartsPalette(POINT) const override { return false; }
    CWnd* GetPartsPalette() override { return pPartsPalette; }
    CWnd* GetPresentationWnd() override { return pPresentation; }
    void SetToolButtonState(UINT nID, bool bPressed) override
    {
        calls.push_back("SetToolButtonState " + std::to_string(nID) + " " + std::to_string(bPressed));
    }
    void RefreshToolGroupButtons() override { calls.push_back("RefreshToolGroupButtons"); }
    void SetEasyConnectImage(HBITMAP) override { calls.push_back("SetEasyConnectImage"); }
};

// The smallest diagram-like view: the desk in grey, the current page on
// its paper at the page's zoom, scrolled as the bars say.
class CHarnessView : public COlvoView
{
    // OpenView passes the class on as a CRuntimeClass and the frame creates the view from that, so
    // the view needs dynamic creation and a constructor without arguments. A class derived from
    // this one needs its own declaration to be created as itself.
    DECLARE_DYNCREATE(CHarnessView)
public:
    // The desk around the paper, as the diagram view keeps it.
    CHarnessView()
    {
        m_nDeskSpaceX = 8;
        m_nDeskSpaceY = 8;
    }
    void OnDraw(CDC* pDC) override;
    void OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) override
    {
        // The position argument is dropped and no scrolling is done here; the handler only passes
        // the bar and the scroll code on.
        FreezeFrameForThumbTrack(pScrollBar, static_cast<int>(nSBCode));
    }
    void OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) override
    {
        FreezeFrameForThumbTrack(pScrollBar, static_cast<int>(nSBCode));
    }
    // As before the view's first scroll-bar update.
    void ForgetLastZoom() { m_nLastZoom = 0; }
};

// Defined in a header that several test sources may include, so it has to be inline to avoid
// duplicate definitions at link time.
inline void CHarnessView::OnDraw(CDC* pDC)
{
    {
        CRect rc;
        GetDrawingRect(&rc);
        // The desk is filled before the page is looked for, so a view without a document or
        // current page still paints grey.
        pDC->FillSolidRect(&rc, RGB(160, 160, 160));
        COlvoDoc* pDoc = GetDocument();
        COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
        if (pPage == nullptr)
            return;
        const int nZoom = std::max(pDoc->GetPercentage(), kMinZoom);
        const CPoint scroll = GetScrollPosition();
        // The clip is set while the window origin is still unshifted, because rc is in the view's
        // own coordinates. After the next line the same rectangle would be moved by the scroll
        // position.
        pDC->IntersectClipRect(&rc);
        // Makes the scrolled-to point the top left of the view: with the scroll at (30, 50), a
        // page point at (130, 150) is drawn at (100, 100).
        pDC->SetWindowOrg(scroll.x, scroll.y);
        CPageDrawing drawing(pDoc);
        drawing.DrawPaper(pDC, *pPage, nullptr, nZoom, static_cast<DWORD>(GetDisplayMode()), true);
        pDC->SetWindowOrg(0, 0);
    }
}

// SetUp makes the application, main frame and document but no view. The helpers that use m_pView
// or m_pChild may be called only after OpenView.
class ViewHarness : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterKindPainters();
        RegisterProgramResources();
        RegisterProgramToolBars();
        m_app = std::make_unique<CWinApp>("Tivane");
        m_pMain = new CRecordingFrame;
        // A failed ASSERT leaves SetUp at once, before the document exists. TearDown still runs
        // then, and resetting the empty m_doc does no harm.
        ASSERT_TRUE(m_pMain->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
        m_app->m_pMainWnd = m_pMain;
        m_doc = std::make_unique<COlvoDoc>();
        // m_doc owns the document. With auto-delete on, closing its last view would delete it too,
        // and OpenView could not open another view on it.
        m_doc->m_bAutoDelete = FALSE;
    }
    void TearDown() override
    {
        // Windows go before what they use: the view first, then the main frame, and the document
        // only after pending messages have been handled.
        CloseView();
        m_app->m_pMainWnd = nullptr;
        if (m_pMain != nullptr)
            m_pMain->DestroyWindow();
        m_pMain = nullptr;
        PumpPending();
        m_doc.reset();
        // Undo writers can still be at work when the document is gone, so they are waited for
        // before the application and the base fixture are taken down.
        CUndoStore::WaitForWriters();
        m_app.reset();
        CProgramDocumentTest::TearDown();
    }

    // The document's view in a child frame whose client is the size; the
    // class may be one derived from CHarnessView.
    CHarnessView& OpenView(CSize client = CSize(640, 480),
                           const CRuntimeClass* pViewClass = RUNTIME_CLASS(CHarnessView))
    {
        // One view at a time: a reference returned by an earlier OpenView is dead after this,
        // while the document and its contents stay.
        CloseView();
        CCreateContext context;
        context.m_pCurrentDoc = m_doc.get();
        context.m_pNewViewClass = pViewClass;
        m_pChild = new CMDIChildWnd;
        // The 40 and 60 are only a rough allowance for borders and caption; SetClientSize below
        // makes the size exact. EXPECT is used because gtest's ASSERT macros do not compile in a
        // function that returns a value.
        EXPECT_TRUE(m_pChild->Create(nullptr, "doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                     CRect(0, 0, client.cx + 40, client.cy + 60), m_pMain, &context));
        // The frame gives its view this id. The cast yields null if the class passed in does not
        // derive from CHarnessView.
        m_pView = dynamic_cast<CHarnessView*>(m_pChild->GetDlgItem(AFX_IDW_PANE_FIRST));
        EXPECT_NE(m_pView, nullptr);
        m_pChild->SetActiveView(m_pView);
        // The frame is created directly, not through a document template, so the initial update
        // has to be called by hand.
        m_pView->OnInitialUpdate();
        SetClientSize(client);
        return *m_pView;
    }
    void CloseView()
    {
        if (m_pChild != nullptr && m_pChild->GetSafeHwnd() != nullptr)
            m_pChild->DestroyWindow();
        // Clearing both pointers lets CloseView be called again, as TearDown does after a test has
        // closed the view itself.
        m_pChild = nullptr;
        m_pView = nullptr;
        PumpPending();
    }
    // Sizes the child frame until the view's client area is the size.
    void SetClientSize(CSize client)
    {
        CRect frame;
        m_pChild->GetWindowRect(&frame);
        CRect view;
        m_pView->GetClientRect(&view);
        // Adds the difference between wanted and present view size to the frame. With a frame 680
        // wide, a view 660 wide and 640 wanted, the frame becomes 660. This is one step, exact as
        // long as what surrounds the view keeps its size.
        m_pChild->SetWindowPos(nullptr, 0, 0, frame.Width() + client.cx - view.Width(),
                               frame.Height() + client.cy - view.Height(), SWP_NOMOVE | SWP_NOZORDER);
        PumpPending();
    }
    CSize ClientSize() const
    {
        CRect rc;
        m_pView->GetClientRect(&rc);
        return rc.Size();
    }
    void Command(UINT nID)
    {
        // Sent straight to the view, so the main frame's commands list gets the id only if it is
        // passed on there.
        m_pView->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpPending();
    }
    // Sends the command; once the modal dialog it opens is up, the action
    // works it. False when no dialog came up; one left open is cancelled
    // after a while, so a failure cannot hang.
    bool CommandWithModal(UINT nID, const std::function<void(CWnd* pDlg)>& action)
    {
        // Both timers hang on this object. When the function returns it is destroyed and a timer
        // still waiting goes with it, so the five-second one cannot cancel a later test's dialog
        // or touch locals that are gone.
        QObject scope;
        bool bShown = false;
        // Command blocks while a modal dialog is up, so the action is queued beforehand and runs
        // from the dialog's own event loop. Without a dialog it finds no modal widget and bShown
        // stays false.
        QTimer::singleShot(0, &scope, [&bShown, &action] {
            if (CWnd* pDlg = CWnd::FromWidget(QApplication::activeModalWidget()))
            {
                bShown = true;
                action(pDlg);
            }
        });
        QTimer::singleShot(5000, &scope, [] {
            if (CWnd* pDlg = CWnd::FromWidget(QApplication::activeModalWidget()))
                pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        Command(nID);
        return bShown;
    }
    // The enabled state an update handler gives the command.
    bool Enabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        // FALSE keeps DoUpdate from disabling a command merely because nothing handles it.
        ui.DoUpdate(m_pView, FALSE);
        return ui.m_bEnabled != FALSE;
    }
    int Checked(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pView, FALSE);
        return ui.m_nCheck;
    }
    SCROLLINFO Bar(bool bVertical) const
    {
        // Zeroed first, so fields that the call does not fill read as 0.
        SCROLLINFO si{};
        m_pView->GetScrollBarInfo(bVertical, &si);
        return si;
    }
    QImage Grab()
    {
        // Forces a repaint and handles what it posts before grabbing, so the image shows the
        // document's present state.
        m_pView->Invalidate(FALSE);
        m_pView->UpdateWindow();
        PumpPending();
        return m_pView->GetWidget()->grab().toImage();
    }

    std::unique_ptr<CWinApp> m_app;
    // Not owned by a smart pointer: TearDown ends it through DestroyWindow, never with delete.
    CRecordingFrame* m_pMain = nullptr;
    std::unique_ptr<COlvoDoc> m_doc;
    CMDIChildWnd* m_pChild = nullptr;
    CHarnessView* m_pView = nullptr;
};
