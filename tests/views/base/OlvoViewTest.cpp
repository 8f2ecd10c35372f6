// The base view in a child frame over a real document: its children and
// their layout, the splitter dragged with the mouse, the state word through
// a saved and reopened document, the display modes, what it asks of the
// main frame, the corner, and screenshots at three zooms.
#include "tests/views/base/ViewHarness.h"

#include "framework/win/SystemMetrics.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/MouseInput.h"

#include <QPainter>

#include <filesystem>

// The harness view's class record, for every test of this folder.
IMPLEMENT_DYNCREATE(CHarnessView, COlvoView)

// This file's own names, apart from those of the files built with it.
namespace olvo_view_test
{

namespace
{

class OlvoViewTest : public ViewHarness
{
protected:
    static int V() { return GetSystemMetrics(SM_CXVSCROLL); }
    static int H() { return GetSystemMetrics(SM_CYHSCROLL); }

    // A child's rectangle in the view's client coordinates.
    CRect ChildRect(UINT nID) const
    {
        CWnd* pChild = m_pView->GetDlgItem(static_cast<int>(nID));
        EXPECT_NE(pChild, nullptr) << nID;
        if (pChild == nullptr)
            return CRect();
        CRect rc;
        pChild->GetWindowRect(&rc);
        m_pView->ScreenToClient(&rc);
        return rc;
    }
    // Drags the splitter with the mouse from its middle by dx pixels. The
    // splitter moves under the pointer, so each event is placed from the
    // pointer's screen position, as the toolkit places it.
    void DragSplitter(int dx)
    {
        QWidget* pSplitter = m_pView->GetSplitter().GetWidget();
        const QPoint start = pSplitter->mapToGlobal(QPoint(2, H() / 2));
        MousePress(pSplitter, pSplitter->mapFromGlobal(start));
        for (const QPoint& global : {start + QPoint(dx / 2, 0), start + QPoint(dx, 0)})
            MouseMove(pSplitter, pSplitter->mapFromGlobal(global), Qt::LeftButton);
        MouseRelease(pSplitter, pSplitter->mapFromGlobal(start + QPoint(dx, 0)));
        PumpPending();
    }
    std::filesystem::path SaveAndReopen()
    {
        const std::filesystem::path path = scratch.Root() / "state.tvx";
        EXPECT_TRUE(m_doc->OnSaveDocument(path.c_str()));
        CloseView();
        m_doc = std::make_unique<COlvoDoc>();
        m_doc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(m_doc->OnOpenDocument(path.c_str()));
        return path;
    }
};

TEST_F(OlvoViewTest, MakesItsChildrenWithOneTabPerPage)
{
    COlvoView& view = OpenView();
    for (UINT nID : {IDW_VIEW_HSCROLL, IDW_VIEW_VSCROLL, IDW_VIEW_CORNER, IDW_VIEW_PAGETABS, IDW_VIEW_SPLITTER})
    {
        CWnd* pChild = view.GetDlgItem(static_cast<int>(nID));
        ASSERT_NE(pChild, nullptr) << nID;
        EXPECT_TRUE(pChild->IsWindowVisible()) << nID;
    }
    EXPECT_EQ(view.GetScrollBarCtrl(SB_VERT), view.GetDlgItem(IDW_VIEW_VSCROLL));
    EXPECT_EQ(view.GetScrollBarCtrl(SB_HORZ), view.GetDlgItem(IDW_VIEW_HSCROLL));
    EXPECT_TRUE(view.GetStyle() & WS_CLIPCHILDREN);
    ASSERT_EQ(view.GetPageTabs().GetTabCount(), m_doc->GetPageCount());
    for (int i = 0; i < m_doc->GetPageCount(); ++i)
        EXPECT_STREQ(view.GetPageTabs().GetTabText(i), m_doc->GetPageName(i));
    EXPECT_EQ(view.GetPageTabs().GetCurSel(), m_doc->GetCurrentPageIndex());
    EXPECT_TRUE(view.IsInitialized());
    // The corner's picture is the frame's image of the overview command.
    EXPECT_EQ(m_pMain->Calls("GetCommandBitmap 32918").size(), 1u);
}

TEST_F(OlvoViewTest, LaysTheBottomRowOutByTheSplitRatio)
{
    COlvoView& view = OpenView(CSize(640, 480));
    const CSize client = ClientSize();
    const int W = client.cx;
    const int Hc = client.cy;
    struct Case
    {
        int nRatio;
        int nBar; // the horizontal bar's width
    };
    const int wide = (W - V()) * 1000 / 1000 - 5;
    const int half = (W - V()) * 500 / 1000 - 5;
    for (const Case& c : {Case{500, half}, Case{1000, wide}, Case{50, 2 * V()}})
    {
        SCOPED_TRACE(c.nRatio);
        view.SetSplitRatio(c.nRatio);
        const int t = W - c.nBar - V() - 5;
        EXPECT_EQ(ChildRect(IDW_VIEW_HSCROLL), CRect(t + 5, Hc - H(), t + 5 + c.nBar, Hc));
        EXPECT_EQ(ChildRect(IDW_VIEW_SPLITTER), CRect(t, Hc - H(), t + 5, Hc));
        EXPECT_EQ(ChildRect(IDW_VIEW_PAGETABS), CRect(0, Hc - H(), t, Hc));
        EXPECT_EQ(ChildRect(IDW_VIEW_VSCROLL), CRect(W - V(), 0, W, Hc - H()));
        EXPECT_EQ(ChildRect(IDW_VIEW_CORNER), CRect(W - V(), Hc - H(), W, Hc));
    }
    CRect drawing;
    view.GetDrawingRect(&drawing);
    EXPECT_EQ(drawing, CRect(0, 0, W - V(), Hc - H()));
}

TEST_F(OlvoViewTest, SplitterDragsShareTheBottomRow)
{
    COlvoView& view = OpenView(CSize(640, 480));
    EXPECT_EQ(view.GetSplitRatio(), 500);
    // Far left: the whole row but the splitter goes to the scroll bar.
    DragSplitter(-2000);
    EXPECT_EQ(view.GetSplitRatio(), 1000);
    EXPECT_EQ(ChildRect(IDW_VIEW_PAGETABS).Width(), 0);
    // Far right: the least share, and the bar keeps two bar widths.
    DragSplitter(2000);
    EXPECT_EQ(view.GetSplitRatio(), 50);
    EXPECT_EQ(ChildRect(IDW_VIEW_HSCROLL).Width(), 2 * V());
    // A drag to the middle of the drawing area shares it about evenly.
    const CRect splitter = ChildRect(IDW_VIEW_SPLITTER);
    CRect drawing;
    view.GetDrawingRect(&drawing);
    DragSplitter(drawing.right / 2 - splitter.left - 2);
    EXPECT_NEAR(view.GetSplitRatio(), 500, 2);
    // The state word the document will save follows.
    EXPECT_EQ(m_doc->GetViewState() & 0xFFFF, static_cast<DWORD>(view.GetSplitRatio()));
}

TEST_F(OlvoViewTest, StateWordSurvivesASavedAndReopenedDocument)
{
    COlvoView& view = OpenView();
    view.SetSplitRatio(321);
    Command(ID_VIEW_GRAYSCALE);
    EXPECT_EQ(view.GetDisplayMode(), 2);
    SaveAndReopen();
    COlvoView& again = OpenView();
    EXPECT_EQ(again.GetSplitRatio(), 321);
    EXPECT_EQ(again.GetDisplayMode(), 2);
    EXPECT_EQ(Checked(ID_VIEW_GRAYSCALE), 1);
    EXPECT_EQ(Checked(ID_VIEW_NORMAL), 0);
}

// The printer is asked for its colour when a state word is first made, not
// while a document whose file holds one opens.
TEST_F(OlvoViewTest, PreviewModeFollowsThePrinterUnlessTheFileHoldsOne)
{
    m_pMain->bMonochrome = true;
    COlvoView& view = OpenView();
    EXPECT_EQ(m_doc->GetViewState() >> 20 & 0xF, 2u);
    EXPECT_EQ(view.GetPreviewDisplayMode(), 2);
    SaveAndReopen();
    m_pMain->bMonochrome = false;
    const int nAsked = m_pMain->nMonochromeAsked;
    COlvoView& again = OpenView();
    EXPECT_EQ(again.GetPreviewDisplayMode(), 2);
    EXPECT_EQ(m_pMain->nMonochromeAsked, nAsked);
}

TEST_F(OlvoViewTest, StateWordFromAFileIsBroughtWithinRange)
{
    struct Case
    {
        DWORD dwStored;
        int nRatio;
        int nDisplay;
        int nPreview;
    };
    const Case cases[] = {
        {0x00210190, 400, 1, 2},  // all in range
        {0x000F0014, 50, 0, 0},   // ratio 20 and display mode 15
        {0x00F007D0, 1000, 0, 0}, // ratio 2000 and preview mode 15
        {0xFF30FFFF, 50, 0, 0},   // ratio -1, preview mode 3, high byte ignored
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dwStored);
        OpenView();
        m_doc->SetViewState(c.dwStored);
        SaveAndReopen();
        COlvoView& view = OpenView();
        EXPECT_EQ(view.GetSplitRatio(), c.nRatio);
        EXPECT_EQ(view.GetDisplayMode(), c.nDisplay);
        EXPECT_EQ(view.GetPreviewDisplayMode(), c.nPreview);
    }
}

TEST_F(OlvoViewTest, DisplayModeCommandsSetTheModeTheyName)
{
    COlvoView& view = OpenView();
    const struct
    {
        UINT nID;
        int nMode;
    } cases[] = {{ID_VIEW_MONOCHROME, 1}, {ID_VIEW_GRAYSCALE, 2}, {ID_VIEW_NORMAL, 0}};
    for (const auto& c : cases)
    {
        Command(c.nID);
        EXPECT_EQ(view.GetDisplayMode(), c.nMode);
        for (const auto& other : cases)
            EXPECT_EQ(Checked(other.nID), other.nID == c.nID ? 1 : 0);
    }
    m_pMain->bMonochrome = true;
    view.UpdateDisplayMode();
    EXPECT_EQ(view.GetPreviewDisplayMode(), 2);
    EXPECT_EQ(view.GetDisplayMode(), 0);
}

TEST_F(OlvoViewTest, AsksTheMainFrameThroughItsServices)
{
    COlvoView& view = OpenView();
    m_pMain->calls.clear();
    view.ShowViewControls(true, false);
    EXPECT_FALSE(m_pMain->Calls("SetFormatBarView view").empty());
    EXPECT_FALSE(m_pMain->Calls("FillStyleCombos").empty());
    EXPECT_FALSE(m_pMain->Calls("UpdateZoomFitItems").empty());
    EXPECT_FALSE(m_pMain->Calls("ShowZoomPercentage").empty());
    view.ShowViewControls(false, false);
    EXPECT_EQ(m_pMain->Last("SetFormatBarView"), "SetFormatBarView none");
    EXPECT_FALSE(view.GetHorzScrollBar().IsWindowVisible());
    EXPECT_FALSE(view.GetPageTabs().IsWindowEnabled());
    view.ShowViewControls(true, false);

    // The paper button follows the page's form.
    m_pMain->calls.clear();
    view.ApplyPageForm();
    const FormData& form = m_doc->GetPageForm()->Form;
    EXPECT_EQ(m_pMain->Last("UpdateToolButtonImage"),
              "UpdateToolButtonImage " + std::to_string(form.Width) + "x" + std::to_string(form.Height));

    // Losing activation to another view tells the frame.
    m_pMain->calls.clear();
    CHarnessView other;
    view.OnActivateView(FALSE, &other, &view);
    EXPECT_EQ(m_pMain->Calls("OnViewDeactivated").size(), 1u);

    // The corner button asks the frame for the overview.
    m_pMain->commands.clear();
    view.SendMessage(WM_COMMAND, MAKEWPARAM(IDW_VIEW_CORNER, BN_CLICKED),
                     reinterpret_cast<LPARAM>(view.GetCornerButton().GetSafeHwnd()));
    PumpPending();
    EXPECT_EQ(std::count(m_pMain->commands.begin(), m_pMain->commands.end(), ID_VIEW_OVERVIEW), 1);
}

TEST_F(OlvoViewTest, ThumbTrackingShowsTheOverviewWithTheFrameHeld)
{
    COlvoView& view = OpenView(CSize(400, 300));
    view.SetZoom(0, 200, nullptr);
    ASSERT_TRUE(view.HasScrollRange(false));
    m_pMain->calls.clear();
    CScrollBar& bar = view.GetHorzScrollBar();
    const LPARAM lBar = reinterpret_cast<LPARAM>(bar.GetSafeHwnd());
    view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), lBar);
    view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20), lBar);
    EXPECT_EQ(m_pMain->calls,
              (std::vector<std::string>{"SetRedraw 0", "ShowOverviewBar 1", "FloatOverviewBar 1", "SetRedraw 1"}));
    m_pMain->calls.clear();
    view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), lBar);
    EXPECT_EQ(m_pMain->calls,
              (std::vector<std::string>{"SetRedraw 0", "FloatOverviewBar 0", "ShowOverviewBar 0", "SetRedraw 1"}));
    // An overview the user opened stays as it is.
    m_pMain->bOverviewVisible = true;
    m_pMain->calls.clear();
    view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), lBar);
    view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), lBar);
    EXPECT_TRUE(m_pMain->calls.empty());
}

TEST_F(OlvoViewTest, TheCornerSizesTheChildFrameWhenItsButtonIsHidden)
{
    COlvoView& view = OpenView(CSize(400, 300));
    view.GetCornerButton().ShowWindow(SW_HIDE);
    const CRect corner(ClientSize().cx - V(), ClientSize().cy - H(), ClientSize().cx, ClientSize().cy);
    CPoint pt = corner.CenterPoint();
    view.ClientToScreen(&pt);
    EXPECT_EQ(view.OnNcHitTest(pt), HTBOTTOMRIGHT);
    CPoint inside(10, 10);
    view.ClientToScreen(&inside);
    EXPECT_EQ(view.OnNcHitTest(inside), HTCLIENT);
    m_pMain->bEmbedding = true;
    EXPECT_EQ(view.OnNcHitTest(pt), HTGROWBOX);
    m_pMain->bEmbedding = false;

    // The corner cell is painted, grip and all, where the button was.
    const QImage shot = Grab();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_BINARY_DIR "/views-base-view-grip.png")));
    EXPECT_EQ(shot.pixelColor(corner.left + 1, corner.top + 1), QColor(0xC0, 0xC0, 0xC0));
    bool bGrip = false;
    for (int y = corner.top; y < corner.bottom; ++y)
        for (int x = corner.left; x < corner.right; ++x)
            bGrip = bGrip || shot.pixelColor(x, y) != QColor(0xC0, 0xC0, 0xC0);
    EXPECT_TRUE(bGrip);

    CRect before;
    m_pChild->GetWindowRect(&before);
    QWidget* pWidget = view.GetWidget();
    const QPoint at(corner.CenterPoint().x, corner.CenterPoint().y);
    MousePress(pWidget, at);
    MouseMove(pWidget, at + QPoint(30, 20), Qt::LeftButton);
    MouseRelease(pWidget, at + QPoint(30, 20));
    PumpPending();
    CRect after;
    m_pChild->GetWindowRect(&after);
    EXPECT_EQ(after.Width(), before.Width() + 30);
    EXPECT_EQ(after.Height(), before.Height() + 20);
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
}

TEST_F(OlvoViewTest, SelectionCacheFollowsThePage)
{
    ASSERT_TRUE(
        m_doc->OnOpenDocument((std::filesystem::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx").c_str()));
    COlvoView& view = OpenView();
    COlvoPage* pPage = m_doc->GetCurrentPage();
    std::vector<COlvoObject*> objects;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
        objects.push_back(p);
    ASSERT_GE(objects.size(), 3u);
    m_doc->DeselectAll();
    objects[0]->SetSelect(true);
    objects[2]->SetSelect(true);
    pPage->SetFocusObject(nullptr);
    view.SyncSelection();
    EXPECT_EQ(view.GetSelectedCount(), 2);
    EXPECT_EQ(view.GetCurrentObject(), objects[2]);
    // The page remembers its current element, which wins next time.
    EXPECT_EQ(pPage->GetFocusObject(), objects[2]);
    pPage->SetFocusObject(objects[1]);
    view.SyncSelection();
    EXPECT_EQ(view.GetCurrentObject(), objects[1]);
    EXPECT_EQ(view.GetActiveItem(), nullptr);

    EXPECT_TRUE(view.DeselectAll(true, true));
    EXPECT_EQ(view.GetSelectedCount(), 0);
    EXPECT_EQ(view.GetCurrentObject(), nullptr);
    EXPECT_FALSE(objects[0]->IsSelected());
    // Nothing left selected: the cache is left alone.
    EXPECT_FALSE(view.DeselectAll(false, false));
}

TEST_F(OlvoViewTest, PageSetupAppliesTheFormOnOk)
{
    RegisterProgramDialogs();
    OpenView();
    m_doc->SetModified(FALSE);
    m_pMain->calls.clear();
    const bool bShown = CommandWithModal(
        ID_FILE_PAGE_SETUP, [](CWnd* pSheet) { pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    ASSERT_TRUE(bShown);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_FALSE(m_pMain->Calls("ShowZoomPercentage").empty());
}

TEST_F(OlvoViewTest, ScreenshotsAtThreeZoomsWithTwelveTabs)
{
    ASSERT_TRUE(
        m_doc->OnOpenDocument((std::filesystem::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx").c_str()));
    while (m_doc->GetPageCount() < 12)
        m_doc->InsertPage(m_doc->GetPageCount(), J(("ページ" + std::to_string(m_doc->GetPageCount() + 1)).c_str()));
    COlvoView& view = OpenView(CSize(720, 480));
    view.SetSplitRatio(300);
    ASSERT_EQ(view.GetPageTabs().GetTabCount(), 12);
    std::vector<QImage> shots;
    for (int nZoom : {25, 50, 100})
    {
        view.SetZoom(0, nZoom, nullptr);
        shots.push_back(Grab());
        const QString path = QStringLiteral(TIVANE_BINARY_DIR "/views-base-view-%1.png").arg(nZoom);
        ASSERT_TRUE(shots.back().save(path));
    }
    // The desk shows around the paper at 25 % and not at 100 %.
    EXPECT_EQ(shots[0].pixelColor(5, 5), QColor(160, 160, 160));
    EXPECT_NE(shots[2].pixelColor(shots[2].width() / 2, shots[2].height() / 2), QColor(160, 160, 160));
}

} // namespace

} // namespace olvo_view_test
