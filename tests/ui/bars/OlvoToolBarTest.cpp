// The program's toolbar in a frame: its ids, where clicks and drop-downs
// arrive, the list of live bars, the update of checks (the indeterminate
// mark in pixels), large mode there and back, combo boxes in the bar and the
// tooltip's restyling; and a screenshot of the bar in both sizes.
#include "ui/bars/OlvoToolBar.h"

#include "BarTestSupport.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/DockContext.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/ToolTipCtrl.h"
#include "framework/win/WinApp.h"
#include "tests/support/MouseInput.h"
#include "tests/support/QtApp.h"
#include "ui/bars/MenuPainter.h"

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace olvo_tool_bar_test
{

namespace
{

// These values turn up as text in the frame's log, a letter followed by the decimal id, so a click
// on bold reads C32987. A change here has to be carried into the expected strings of the tests
// below.
constexpr UINT ID_BOLD = 32987, ID_COLOR = 32990, ID_ITALIC = 32988, ID_FONTNAME = 32978;

// A 16 x 15 image: a colour with a black square, or black stripes.
QImage Picture(QRgb colour)
{
    QImage img(16, 15, QImage::Format_RGB32);
    img.fill(colour);
    // The painter is a temporary, so painting has ended by the semicolon and the image can be
    // returned. The square covers x 4 to 11 and y 3 to 10, which is 64 pixels; the test of the
    // indeterminate mark counts on that number.
    QPainter(&img).fillRect(4, 3, 8, 8, Qt::black);
    return img;
}

// Callers pass on the raw pointer of the returned temporary, so the CBitmap object is destroyed at
// the end of that statement, before the bar is painted and compared.
std::unique_ptr<CBitmap> Bitmap(const QImage& img)
{
    auto pBitmap = std::make_unique<CBitmap>();
    pBitmap->CreateFromImage(img);
    return pBitmap;
}

// COLORREF keeps red in the lowest byte and QRgb keeps it in the third, so the parts are taken out
// and packed anew. qRgb sets the alpha byte to 0xFF; the mask removes it, and the pixels compared
// with the result are masked in the same way.
QRgb Rgb(COLORREF cr)
{
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)) & 0xFFFFFF;
}

class OlvoToolBarTest : public BarFrameTest
{
protected:
    // A bar of bold, colour (a drop-down), italic.
    std::unique_ptr<COlvoToolBar> MakeBar(DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_ALIGN_TOP)
    {
        auto pBar = std::make_unique<COlvoToolBar>();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(pBar->CreateEx(frame, dwStyle, TBSTYLE_FLAT));
        const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 255)};
        const UINT ids[] = {ID_BOLD, ID_COLOR, ID_ITALIC};
        for (int i = 0; i < 3; ++i)
            pBar->InsertButton(i, ids[i], Bitmap(Picture(colours[i])).get());
        // Must come before Place, as the arrow part widens the button and moves those after it:
        // colour becomes 23 + GetDropDownWidth() pixels wide, and italic starts that much further
        // right.
        pBar->SetDropDownButton(ID_COLOR);
        Place(*pBar);
        return pBar;
    }
    void Place(COlvoToolBar& bar, int y = 0)
    {
        // LM_COMMIT makes the bar keep the layout it works out instead of only reporting the size.
        const CSize size = bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
        // At least 200 pixels wide, which leaves empty bar to the right of the three buttons; the
        // click test presses there at x = 190. The template argument is spelled out because cx and
        // 200 need not have the same type.
        bar.MoveWindow(0, y, std::max<int>(size.cx, 200), size.cy);
        PumpPending();
    }
    // Within the bar's widget, where the mouse and the pictures are.
    static CRect Item(COlvoToolBar& bar, int i) { return ItemInWindow(bar, i); }
    static QImage Shot(COlvoToolBar& bar)
    {
        PumpPending();
        // grab() renders the widget itself and does not read the screen, so other windows lying
        // over the bar cannot get into the picture.
        return bar.GetWidget()->grab().toImage();
    }
};

} // namespace

TEST_F(OlvoToolBarTest, BarIdsCountFromTheFirstAndStartAgainAfterAReset)
{
    // The counter is shared by the whole process, so bars made by earlier tests would shift the
    // ids expected here.
    SetNextBarId(kFirstBarId);
    auto a = MakeBar();
    auto b = MakeBar();
    EXPECT_EQ(a->GetDlgCtrlID(), 59520);
    EXPECT_EQ(b->GetDlgCtrlID(), 59521);
    // Bars a and b are still alive, so c receives the same id as a: the counter simply goes on
    // from the value it was given and does not look for ids in use.
    SetNextBarId(59520);
    auto c = MakeBar();
    EXPECT_EQ(c->GetDlgCtrlID(), 59520);
    EXPECT_EQ(GetNextBarId(), 59521u);
}

TEST_F(OlvoToolBarTest, DestroyedBarsLeaveTheListOfBars)
{
    auto a = MakeBar();
    auto b = MakeBar();
    // MakeBar puts each bar at the top left. Moving b down to y = 40 separates the two rectangles,
    // so that a point belongs to one bar only.
    Place(*b, 40);
    CRect rcA, rcB;
    a->GetWindowRect(&rcA);
    b->GetWindowRect(&rcB);
    EXPECT_EQ(COlvoToolBar::FindToolBarAt(rcA.CenterPoint()), a.get());
    EXPECT_EQ(COlvoToolBar::FindToolBarAt(rcB.CenterPoint()), b.get());
    // Only the window goes here, the C++ object lives on until the end of the test. Leaving the
    // list must therefore happen with the window and not wait for the destructor.
    a->DestroyWindow();
    EXPECT_EQ(std::count(g_toolBars.begin(), g_toolBars.end(), a.get()), 0);
    EXPECT_EQ(COlvoToolBar::FindToolBarAt(rcA.CenterPoint()), nullptr);
    // Kept as a plain address to look for in the list; it is not dereferenced after the reset.
    COlvoToolBar* pB = b.get();
    b.reset(); // deleted with its window
    EXPECT_EQ(std::count(g_toolBars.begin(), g_toolBars.end(), pB), 0);
    EXPECT_EQ(COlvoToolBar::FindToolBarAt(rcB.CenterPoint()), nullptr);
    // A bar whose window was never made is not listed either.
    COlvoToolBar unmade;
    EXPECT_EQ(std::count(g_toolBars.begin(), g_toolBars.end(), &unmade), 0);
}

TEST_F(OlvoToolBarTest, ClicksArriveAtTheFrameAsCommandsAndDropDowns)
{
    auto bar = MakeBar();
    QWidget* w = bar->GetWidget();
    const CRect rcColor = Item(*bar, 1);
    EXPECT_EQ(rcColor.Width(), 23 + GetDropDownWidth());
    MouseClick(w, QPoint(Item(*bar, 0).left + 5, 5));
    MouseClick(w, QPoint(rcColor.left + 5, 5));
    // Three pixels in from the right edge lies in the arrow part, which logs D for a drop-down;
    // the body at the left logs C for a command.
    MouseClick(w, QPoint(rcColor.right - 3, 5));
    // A checked drop-down works the same.
    bar->SendMessage(TB_CHECKBUTTON, ID_COLOR, TRUE);
    MouseClick(w, QPoint(rcColor.right - 3, 5));
    MouseClick(w, QPoint(rcColor.left + 5, 5));
    // A disabled one takes nothing.
    bar->SendMessage(TB_ENABLEBUTTON, ID_ITALIC, FALSE);
    MouseClick(w, QPoint(Item(*bar, 2).left + 5, 5));
    // Six clicks give five entries: bold, colour's body, its arrow, then arrow and body again
    // while checked. The click on the disabled italic button adds nothing.
    EXPECT_EQ(frame->log, (std::vector<std::string>{"C32987", "C32990", "D32990", "D32990", "C32990"}));

    // Empty space of a bar without a gripper is no handle to drag it by.
    MousePress(w, QPoint(190, 5));
    // Looked at while the mouse button is still down, since the release would end a capture and
    // hide a drag that had begun.
    EXPECT_NE(CWnd::GetCapture(), bar.get());
    MouseRelease(w, QPoint(190, 5));
}

TEST_F(OlvoToolBarTest, DockedWithAGripperCommandsStillReachTheFrame)
{
    frame->EnableDocking(CBRS_ALIGN_ANY);
    auto bar = MakeBar(0x5040283C);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar.get());
    frame->RecalcLayout();
    PumpPending();
    // The docked bar has another window as its parent, so the log below shows that commands and
    // drop-downs get past that window to the frame.
    EXPECT_NE(bar->GetParent(), frame);
    // The buttons start after the double gripper.
    const CRect rc = Item(*bar, 0);
    EXPECT_GE(rc.left, 2 + 3 + 2 + 2);
    MouseClick(bar->GetWidget(), QPoint(rc.left + 5, rc.top + 5));
    MouseClick(bar->GetWidget(), QPoint(Item(*bar, 1).right - 3, rc.top + 5));
    EXPECT_EQ(frame->log, (std::vector<std::string>{"C32987", "D32990"}));
}

TEST_F(OlvoToolBarTest, ShowBarKeepsTheAskedVisibilityDockedAndFloating)
{
    // Without a window the bar has to answer FALSE instead of relying on a handle.
    COlvoToolBar unmade;
    EXPECT_FALSE(unmade.IsVisible());
    frame->EnableDocking(CBRS_ALIGN_ANY);
    auto bar = MakeBar(0x5040283C);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar.get());
    EXPECT_TRUE(bar->IsVisible());
    bar->ShowBar(FALSE);
    EXPECT_FALSE(bar->IsVisible());
    bar->ShowBar(TRUE);
    EXPECT_TRUE(bar->IsVisible());
    frame->FloatControlBar(bar.get(), CPoint(300, 300));
    CFrameWnd* pFloat = bar->GetDockingFrame();
    // ASSERT, because the checks below would look at the main frame if the bar had not been moved
    // into a frame of its own.
    ASSERT_NE(pFloat, frame);
    bar->ShowBar(FALSE);
    // Hiding a floating bar has to hide the frame round it as well, or an empty floating window
    // would stay on the screen.
    EXPECT_FALSE(pFloat->IsWindowVisible());
    EXPECT_FALSE(bar->IsVisible());
    bar->ShowBar(TRUE);
    EXPECT_TRUE(pFloat->IsWindowVisible());
    EXPECT_TRUE(bar->IsVisible());
}

TEST_F(OlvoToolBarTest, OnlyABarWithAGripperIsDraggedByItsEmptySpace)
{
    frame->EnableDocking(CBRS_ALIGN_ANY);
    for (const bool bGripper : {false, true})
    {
        SCOPED_TRACE(bGripper);
        // The two styles differ in the bit 0x00400000 alone, so the gripper is the only thing that
        // can change the outcome between the passes.
        auto bar = MakeBar(bGripper ? 0x5040283C : 0x5000283C);
        // The items are now bold, colour, separator, italic, so index 2 is the gap.
        bar->InsertSeparator(2);
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar.get());
        frame->RecalcLayout();
        PumpPending();
        // The recorder stands in for the bar's own drag object and notes each start. It is a local
        // destroyed before the bar, so the original pointer is put back at the end of the pass;
        // otherwise the bar would be left with a dangling one.
        CDockContext* pOwn = bar->m_pDockContext;
        CRecordingDockContext recorder(bar.get());
        bar->m_pDockContext = &recorder;
        frame->log.clear();
        // Between the buttons: the separator.
        const CRect rcGap = Item(*bar, 2);
        MouseClick(bar->GetWidget(), QPoint(rcGap.CenterPoint().x, rcGap.top + 5));
        EXPECT_EQ(recorder.starts.size(), bGripper ? 1u : 0u);
        // A press on a button is the button's either way.
        MouseClick(bar->GetWidget(), QPoint(Item(*bar, 0).left + 5, rcGap.top + 5));
        // Still the count from the separator click: pressing a button adds no start, with or
        // without a gripper.
        EXPECT_EQ(recorder.starts.size(), bGripper ? 1u : 0u);
        EXPECT_EQ(frame->log, std::vector<std::string>{"C32987"});
        bar->m_pDockContext = pOwn;
    }
}

TEST_F(OlvoToolBarTest, FloatingFrameGetsTheFloatHookAndLosesItWhenDockedAgain)
{
    frame->EnableDocking(CBRS_ALIGN_ANY);
    // Made by hand because MakeBar also places the bar, and the state before the first placing is
    // what is checked first.
    auto bar = std::make_unique<COlvoToolBar>();
    ASSERT_TRUE(bar->CreateEx(frame, 0x5040283C, TBSTYLE_FLAT));
    EXPECT_EQ(bar->GetFloatHookWindow(), bar.get()); // until the bar is first placed
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar.get());
    // Called directly after each move, as this test runs no layout; the next test leaves the bar
    // to notice the move by itself.
    bar->FollowDockingFrame();
    EXPECT_EQ(bar->GetFloatHookWindow(), nullptr); // docked in its own frame
    frame->FloatControlBar(bar.get(), CPoint(300, 300));
    bar->FollowDockingFrame();
    CFrameWnd* pFloat = bar->GetDockingFrame();
    ASSERT_NE(pFloat, frame);
    EXPECT_EQ(bar->GetFloatHookWindow(), pFloat);
    frame->DockControlBar(bar.get());
    bar->FollowDockingFrame();
    EXPECT_EQ(bar->GetFloatHookWindow(), nullptr);
}

TEST_F(OlvoToolBarTest, FloatHookFollowsTheBarWhereverItIsMovedAndADragOfItsFrameLaysOutTheMainWindow)
{
    frame->EnableDocking(CBRS_ALIGN_ANY);
    CWinApp app;
    // Tells the framework which window is the main one; the layout after the drag is expected
    // there. It is cleared again at the end, before the application object goes.
    app.m_pMainWnd = frame;
    auto bar = MakeBar(0x5040283C);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar.get());
    frame->RecalcLayout();
    EXPECT_EQ(bar->GetFloatHookWindow(), nullptr);
    frame->FloatControlBar(bar.get(), CPoint(300, 300));
    CFrameWnd* pFloat = bar->GetDockingFrame();
    ASSERT_NE(pFloat, frame);
    EXPECT_EQ(bar->GetFloatHookWindow(), pFloat);

    // The user drags the floating frame: the main window lays out its bars.
    frame->nSizeParent = 0;
    QWidget* w = pFloat->GetWidget();
    w->move(w->pos() + QPoint(40, 10));
    EXPECT_GE(frame->nSizeParent, 1);

    frame->DockControlBar(bar.get());
    frame->RecalcLayout();
    EXPECT_EQ(bar->GetFloatHookWindow(), nullptr);
    app.m_pMainWnd = nullptr;
}

TEST_F(OlvoToolBarTest, HoverOverACheckedDropDownRepaintsOncePerPart)
{
    auto bar = MakeBar();
    bar->SendMessage(TB_CHECKBUTTON, ID_COLOR, TRUE);
    const CRect rc = Item(*bar, 1);
    QWidget* w = bar->GetWidget();
    int paints = 0;
    // Sits in front of the bar's window procedure and counts WM_PAINT before handing every message
    // on, so the bar paints as usual.
    class CCount : public CSubclassWnd
    {
    public:
        int* pCount = nullptr;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_PAINT)
                ++*pCount;
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        }
    } count;
    // Has to be set before the hook goes in, because the first WM_PAINT to arrive increments
    // through this pointer.
    count.pCount = &paints;
    count.HookWindow(bar.get());
    const QRgb face = Rgb(GetSysColor(COLOR_BTNFACE)), shadow = Rgb(GetSysColor(COLOR_BTNSHADOW)),
               hilite = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
    // At rest: the body sunken, the arrow part flat.
    const QImage rest = Shot(*bar);
    // A sunken edge is shadow at the top left and highlight at the bottom right. The body is 23
    // pixels wide, so its last column is rc.left + 22; the arrow part beyond it shows the plain
    // face colour at its corners.
    EXPECT_EQ(rest.pixel(rc.left, rc.top) & 0xFFFFFF, shadow);
    EXPECT_EQ(rest.pixel(rc.left + 22, rc.bottom - 1) & 0xFFFFFF, hilite);
    EXPECT_EQ(rest.pixel(rc.right - 1, rc.top) & 0xFFFFFF, face);
    EXPECT_EQ(rest.pixel(rc.right - 1, rc.bottom - 1) & 0xFFFFFF, face);
    // Moves the real pointer and also sends the event, so code that asks for the cursor's position
    // and code that reads the message see the same place.
    auto moveTo = [w](QPoint at) {
        MovePointer(w->mapToGlobal(at));
        MouseMove(w, at);
    };
    moveTo(QPoint(rc.left + 3, 5));
    // The values seen in this test are 0 over the body, 1 over the arrow part and -1 once the
    // pointer is on another button.
    EXPECT_EQ(g_nDropArrowState, 0);
    const int afterBody = paints;
    moveTo(QPoint(rc.left + 6, 6));
    // The pointer stayed within the body, so the count must not have grown since it entered.
    EXPECT_EQ(paints, afterBody);
    moveTo(QPoint(rc.right - 3, 5));
    EXPECT_EQ(g_nDropArrowState, 1);
    EXPECT_GT(paints, afterBody);
    // Over the arrow part: a raised frame round it, one pixel wider at the left.
    const QImage over = Shot(*bar);
    // Column 22 belongs to the body at rest; the raised frame begins there, one pixel before the
    // arrow part.
    EXPECT_EQ(over.pixel(rc.left + 23 - 1, rc.top) & 0xFFFFFF, hilite);
    EXPECT_EQ(over.pixel(rc.right - 1, rc.bottom - 1) & 0xFFFFFF, shadow);
    moveTo(QPoint(Item(*bar, 2).left + 5, 5));
    EXPECT_EQ(g_nDropArrowState, -1);
    ::SetCursorPos(3000, 3000);
    // The hook is taken out by hand because the counter object is destroyed before the bar and
    // must receive no messages after that.
    count.HookWindow(static_cast<HWND>(nullptr));
}

TEST_F(OlvoToolBarTest, UpdateChecksEnablesAndMarksIndeterminate)
{
    auto bar = MakeBar();
    // In this map 2 stands for indeterminate, 1 for checked and 0 for unchecked.
    frame->checks = {{ID_BOLD, 2}, {ID_ITALIC, 1}};
    frame->disabled = {{ID_COLOR, true}};
    // Pressed beforehand so that the update has something to release: a disabled button must not
    // stay pushed in.
    bar->SendMessage(TB_PRESSBUTTON, ID_COLOR, TRUE);
    bar->OnUpdateCmdUI(frame, FALSE);
    EXPECT_EQ(bar->GetButtonStyle(0), TBBS_CHECKED | kIndeterminateMark | TBBS_CHECKBOX);
    EXPECT_EQ(bar->GetButtonStyle(1), TBBS_DISABLED | TBBS_DROPDOWN); // released too
    EXPECT_EQ(bar->GetButtonStyle(2), TBBS_CHECKED | TBBS_CHECKBOX);

    // The image's black square thinned on a checkerboard to the shadow colour.
    const QImage shot = Shot(*bar);
    const CRect rc = Item(*bar, 0);
    const QRgb shadow = Rgb(GetSysColor(COLOR_BTNSHADOW));
    int thinned = 0, kept = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
    {
        for (int x = rc.left; x < rc.right; ++x)
        {
            const QRgb c = shot.pixel(x, y) & 0xFFFFFF;
            // x counts from the button's edge and y from the widget's. Column 5 in row 4 has
            // unlike parities, so black may stay there; column 4 in row 4 has equal ones and must
            // have been thinned.
            const bool bEven = ((x - rc.left) % 2) == (y % 2);
            if (c == 0)
            {
                ++kept;
                EXPECT_FALSE(bEven) << x << "," << y;
            }
            thinned += (c == shadow && bEven) ? 1 : 0;
        }
    }
    EXPECT_EQ(kept, 32); // half of the 8 x 8 square
    // A lower bound only, because the sunken edge of the checked button is drawn in the shadow
    // colour too and adds to the count.
    EXPECT_GE(thinned, 32);

    frame->checks[ID_BOLD] = 0;
    bar->OnUpdateCmdUI(frame, FALSE);
    // Unchecking removes both the checked state and the indeterminate mark, while the check box
    // style stays.
    EXPECT_EQ(bar->GetButtonStyle(0), TBBS_CHECKBOX);
}

TEST_F(OlvoToolBarTest, LargeModeDoublesImagesAndComesBackTwice)
{
    auto bar = MakeBar();
    const CSize normal = bar->GetButtonSize();
    EXPECT_EQ(normal, CSize(23, 22));
    auto pixelsOf = [this, &bar](int i, int scale) {
        const QImage shot = Shot(*bar);
        const CRect rc = Item(*bar, i);
        const CSize size = bar->GetButtonSize();
        // The image is centred in the button. Normal size gives (23 - 16) / 2 = 3 and (22 - 15) /
        // 2 = 3; large gives (39 - 32) / 2 = 3 and (37 - 30) / 2 = 3, so the margin is the same in
        // both.
        const int x0 = rc.left + (size.cx - 16 * scale) / 2, y0 = rc.top + (size.cy - 15 * scale) / 2;
        return shot.copy(x0, y0, 16 * scale, 15 * scale);
    };
    const QImage red = Picture(qRgb(255, 0, 0)).convertToFormat(QImage::Format_RGB32);
    const QImage yellow = Picture(qRgb(255, 255, 0)).convertToFormat(QImage::Format_RGB32);
    auto same = [](const QImage& a, const QImage& b) {
        // QImage's comparison also looks at the pixel format, so both sides are brought to one
        // format first.
        return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
    };
    // The default scaling does not smooth: each pixel becomes a 2 x 2 block, and the comparison
    // can be exact.
    auto doubled = [](const QImage& img) { return img.scaled(img.width() * 2, img.height() * 2); };
    EXPECT_TRUE(same(pixelsOf(0, 1), red));
    // The first round starts from red and swaps in yellow while large. The second shows that the
    // swapped image survives the way back and is doubled afresh from its normal size.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        bar->SetLargeButtons(TRUE);
        EXPECT_TRUE(bar->IsLargeButtons());
        EXPECT_EQ(bar->GetButtonSize(), CSize(23 + 16, 22 + 15));
        Place(*bar);
        EXPECT_TRUE(same(pixelsOf(0, 2), doubled(round == 0 ? red : yellow)));
        if (round == 0)
        {
            // Replaced in large mode: shown doubled, and kept for normal mode.
            bar->SetButtonBitmap(ID_BOLD, Bitmap(yellow).get());
            EXPECT_TRUE(same(pixelsOf(0, 2), doubled(yellow)));
            // A button inserted in large mode is doubled too.
            bar->InsertButton(3, 33000, Bitmap(Picture(qRgb(0, 200, 200))).get());
            Place(*bar);
            EXPECT_TRUE(same(pixelsOf(3, 2), doubled(Picture(qRgb(0, 200, 200)))));
        }
        bar->SetLargeButtons(FALSE);
        EXPECT_EQ(bar->GetButtonSize(), normal);
        Place(*bar);
        EXPECT_TRUE(same(pixelsOf(0, 1), yellow));
        EXPECT_TRUE(same(pixelsOf(3, 1), Picture(qRgb(0, 200, 200))));
        // The bitmap returned here belongs to the caller, hence the unique_ptr.
        std::unique_ptr<CBitmap> pBack(bar->GetButtonBitmap(ID_BOLD));
        ASSERT_NE(pBack, nullptr);
        EXPECT_TRUE(same(pBack->ToImage(), yellow));
    }
}

TEST_F(OlvoToolBarTest, ComboBoxesStandInTheirPlacesAndGoWithThem)
{
    auto bar = MakeBar();
    // Inserted at index 1, which pushes colour to 2 and italic to 3.
    CComboBox* pCombo = bar->AddComboBox(1, ID_FONTNAME, 120, 200, CBS_DROPDOWN);
    ASSERT_NE(pCombo, nullptr);
    Place(*bar);
    CRect rcCombo, rcPlace;
    bar->GetItemRect(1, &rcPlace);
    pCombo->GetWindowRect(&rcCombo);
    // GetWindowRect answers in screen coordinates and GetItemRect in the bar's own, so the combo
    // box is converted before the two are compared.
    bar->ScreenToClient(&rcCombo);
    EXPECT_EQ(rcPlace.Width(), rcCombo.Width());
    EXPECT_EQ(rcCombo.left, rcPlace.left);
    EXPECT_EQ(Item(*bar, 2).left, rcPlace.right);
    // Wrapping never breaks at the combo box: in 100 pixels the rows break
    // at the buttons round it.
    const CSize size = bar->CalcDynamicLayout(100, LM_HORZ | LM_COMMIT);
    // The combo box alone is 120 wide, so the bar cannot come down to the 100 asked for.
    EXPECT_GE(size.cx, 120);
    EXPECT_EQ(bar->GetButtonStyle(1) & TBBS_WRAPPED, 0u);
    // Deleting the place must take the child window with it, and the three buttons remain.
    bar->DeleteButton(1);
    EXPECT_EQ(bar->GetDlgItem(ID_FONTNAME), nullptr);
    EXPECT_EQ(bar->GetCount(), 3);
}

TEST_F(OlvoToolBarTest, TooltipIsRestyledOnceWhenItFirstAsks)
{
    auto bar = MakeBar();
    auto* pTip = reinterpret_cast<CToolTipCtrl*>(bar->SendMessage(TB_GETTOOLTIPS));
    ASSERT_NE(pTip, nullptr);
    // The starting point: without it the later comparison could pass on a tooltip that had this
    // colour all along.
    EXPECT_NE(pTip->GetTipBkColor(), kToolTipColor);
    NMTTDISPINFO di{};
    // Sends by hand the request a tooltip makes when it needs its text, with lpszText pointing at
    // the structure's own buffer as usual.
    di.hdr = NMHDR{pTip, ID_BOLD, TTN_NEEDTEXT};
    di.lpszText = di.szText;
    bar->SendMessage(WM_NOTIFY, ID_BOLD, reinterpret_cast<LPARAM>(&di));
    EXPECT_EQ(pTip->GetTipBkColor(), kToolTipColor);
    LOGFONT lf{};
    ASSERT_NE(pTip->GetFont(), nullptr);
    pTip->GetFont()->GetLogFont(&lf);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    CFont* pFont = pTip->GetFont();
    bar->SendMessage(WM_NOTIFY, ID_BOLD, reinterpret_cast<LPARAM>(&di));
    EXPECT_EQ(pTip->GetFont(), pFont); // done once
}

TEST_F(OlvoToolBarTest, LoadsAToolBarResourceThroughTheLoader)
{
    // Answers for resource 531 only, which is why loading 999 fails below. Three items share two
    // images: the 0 is a separator and takes none from the strip.
    const auto previous = AfxSetToolBarResourceLoader([](UINT nID, CToolBarTemplate& t) {
        if (nID != 531)
            return false;
        t.items = {ID_BOLD, 0, ID_ITALIC};
        QImage strip(32, 15, QImage::Format_RGB32);
        strip.fill(qRgb(192, 192, 192));
        QPainter(&strip).fillRect(16, 0, 16, 15, Qt::blue);
        CBitmap bm;
        bm.CreateFromImage(strip);
        // Detach gives the handle away; otherwise the local CBitmap would delete the image on
        // return.
        t.hBitmap = static_cast<HBITMAP>(bm.Detach());
        return true;
    });
    CMenuPainter painter;
    // Installed before the bar loads, so the painter is there to take up the bar's images.
    ASSERT_TRUE(painter.Install(frame));
    COlvoToolBar bar;
    EXPECT_EQ(bar.GetImageStrip(), nullptr);
    ASSERT_TRUE(bar.CreateEx(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, TBSTYLE_FLAT));
    EXPECT_FALSE(bar.LoadToolBar(999));
    ASSERT_TRUE(bar.LoadToolBar(531));
    // Menus show the loaded bar's images.
    EXPECT_EQ(painter.GetCommandImage(ID_BOLD), 0);
    std::unique_ptr<CBitmap> pMenuItalic(painter.GetCommandBitmap(ID_ITALIC, TRUE));
    ASSERT_NE(pMenuItalic, nullptr);
    EXPECT_EQ(QColor(pMenuItalic->ToImage().pixel(8, 7)), QColor(Qt::blue));
    EXPECT_EQ(bar.GetCount(), 3);
    EXPECT_EQ(bar.GetItemID(1), 0u);
    EXPECT_EQ(bar.GetButtonSize(), CSize(23, 22));
    EXPECT_EQ(bar.GetImageSize(), CSize(16, 15));
    UINT nID = 0, nStyle = 0;
    int iImage = -1;
    bar.GetButtonInfo(2, nID, nStyle, iImage);
    EXPECT_EQ(nID, static_cast<UINT>(ID_ITALIC));
    // The button's index is 2 but its image is 1, because the separator before it does not use up
    // an image.
    EXPECT_EQ(iImage, 1);
    EXPECT_EQ(nStyle, TBBS_BUTTON);
    std::unique_ptr<CBitmap> pItalic(bar.GetButtonBitmap(ID_ITALIC));
    ASSERT_NE(pItalic, nullptr);
    EXPECT_EQ(QColor(pItalic->ToImage().pixel(8, 7)), QColor(Qt::blue));
    std::unique_ptr<CBitmap> pStrip(bar.GetImageStrip());
    ASSERT_NE(pStrip, nullptr);
    const QImage strip = pStrip->ToImage();
    EXPECT_EQ(strip.size(), QSize(32, 15));
    // The strip's grey of 192 has been replaced by the current face colour. QColor built from a
    // QRgb ignores alpha, so the masked value from Rgb compares equal.
    EXPECT_EQ(QColor(strip.pixel(0, 0)), QColor(Rgb(GetSysColor(COLOR_BTNFACE)))); // the mask shows the face
    EXPECT_EQ(QColor(strip.pixel(20, 7)), QColor(Qt::blue));
    // The loader is global, so the former one goes back in for the tests that follow.
    AfxSetToolBarResourceLoader(previous);
}

// The bar at rest and in large mode with a checked drop-down beside a
// disabled one, written for a person to look at.
TEST_F(OlvoToolBarTest, Screenshot)
{
    auto bar = MakeBar(0x5040283C);
    bar->InsertButton(3, 33055, Bitmap(Picture(qRgb(255, 160, 0))).get());
    bar->SetDropDownButton(33055);
    bar->SendMessage(TB_CHECKBUTTON, ID_COLOR, TRUE);
    bar->SendMessage(TB_ENABLEBUTTON, 33055, FALSE);
    Place(*bar);
    const QImage normal = Shot(*bar);
    bar->SetLargeButtons(TRUE);
    Place(*bar);
    const QImage large = Shot(*bar);
    bar->SetLargeButtons(FALSE);
    // Wide enough for the larger picture, with a white gap of 8 pixels between the two.
    QImage sheet(std::max(normal.width(), large.width()), normal.height() + large.height() + 8, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&sheet);
        p.drawImage(0, 0, normal);
        p.drawImage(0, normal.height() + 8, large);
    }
    ASSERT_TRUE(sheet.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-bars-toolbar.png")));
    // The disabled drop-down's arrow is embossed, not drawn in the text colour.
    const CRect rc = Item(*bar, 3);
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.right - GetDropDownWidth(); x < rc.right; ++x)
            EXPECT_NE(normal.pixel(x, y) & 0xFFFFFF, Rgb(GetSysColor(COLOR_BTNTEXT))) << x << "," << y;
}

} // namespace olvo_tool_bar_test
