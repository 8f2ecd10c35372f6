// The full-screen menu strip: hidden at first under its fixed title, it
// drops when the pointer touches its last 2 pixels and collapses at the
// timer's first tick that finds the pointer gone, not while a window holds
// the capture; its menu's commands and menu messages reach the main frame;
// and a screenshot of the dropped strip->
#include "ui/bars/MenuStripFrame.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Menu.h"
#include "framework/win/SystemMetrics.h"
#include "tests/support/MouseInput.h"
#include "tests/support/QtApp.h"

#include <QCursor>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace menu_strip_frame_test
{

namespace
{

constexpr UINT ID_OPEN = 32801;
constexpr UINT ID_SAVE = 32802;

// The main frame: records "C<id>" for commands and "P" for each popup
// about to open.
class CMainTestFrame : public CFrameWnd
{
public:
    std::vector<std::string> log;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // A look for a handler (the update of a popup asks) is not a command.
        if (nCode == CN_COMMAND && nID >= 32768 && pHandlerInfo == nullptr)
        {
            log.push_back("C" + std::to_string(nID));
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override
    {
        log.push_back("P");
        CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    }
};

class MenuStripFrameTest : public ::testing::Test
{
protected:
    CMainTestFrame* frame = nullptr; // deletes itself with its window
    CMenu menu;
    CMenuStripFrame* strip = nullptr; // deletes itself with its window
    CRect collapsed;

    void SetUp() override
    {
        EnsureQtApp();
        ::SetCursorPos(400, 300);
        frame = new CMainTestFrame;
        ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 100, 640, 480)));
        CMenu file;
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, ID_OPEN, "&Open");
        file.AppendMenu(MF_STRING, ID_SAVE, "&Save");
        menu.CreateMenu();
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
        frame->SetMenu(&menu);
        collapsed = CRect(-12, -20, GetSystemMetrics(SM_CXSCREEN) + 16, 2);
        strip = new CMenuStripFrame;
        ASSERT_TRUE(strip->Create(frame, collapsed));
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        if (::IsWindow(strip))
            strip->DestroyWindow();
        if (::IsWindow(frame))
        {
            frame->SetMenu(nullptr);
            frame->DestroyWindow();
        }
        menu.DestroyMenu();
        PumpPending();
    }

    CRect StripRect() const
    {
        CRect rect;
        strip->GetWindowRect(&rect);
        return rect;
    }
    // What the strip shows, its bar included.
    QImage Shot() const { return strip->GetWidget()->grab().toImage(); }
    static QRgb RgbOf(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
    // The pointer comes to the strip's last line on the screen.
    void Touch()
    {
        QWidget* w = strip->GetWidget();
        ::SetCursorPos(300, 1);
        QTest::mouseMove(w, w->mapFromGlobal(QPoint(300, 1)));
    }
};

} // namespace

TEST_F(MenuStripFrameTest, HiddenAtFirstUnderItsTitleWithTheFramesMenu)
{
    EXPECT_FALSE(strip->IsWindowVisible());
    CString title;
    strip->GetWindowText(title);
    EXPECT_EQ(title, CString(kMenuStripTitle));
    EXPECT_EQ(StripRect(), collapsed);
    EXPECT_EQ(strip->GetParent(), frame);
    // Its bar shows the frame's menu; the strip keeps no menu of its own.
    ASSERT_NE(strip->GetMenuBar().GetMenu(), nullptr);
    EXPECT_EQ(strip->GetMenuBar().GetMenu()->GetSafeHmenu(), menu.GetSafeHmenu());
    EXPECT_EQ(strip->GetMenu(), nullptr);
    // A hidden strip does not drop.
    Touch();
    EXPECT_FALSE(strip->IsDropped());
}

// Touching drops it; it stays while the pointer is on it, and collapses at
// the first tick after the pointer left.
TEST_F(MenuStripFrameTest, DropsOnTouchAndCollapsesAfterThePointerLeaves)
{
    strip->ShowWindow(SW_SHOWNA);
    Touch();
    ASSERT_TRUE(strip->IsDropped());
    EXPECT_EQ(StripRect(), CRect(collapsed.left, -2, collapsed.right, -2 + collapsed.Height()));

    // On the strip the ticks leave it dropped.
    ::SetCursorPos(300, 8);
    QTest::qWait(2 * CMenuStripFrame::kCollapseDelay + 100);
    EXPECT_TRUE(strip->IsDropped());

    // Gone: not before a tick, then at one.
    ::SetCursorPos(300, 200);
    QTest::qWait(100);
    EXPECT_TRUE(strip->IsDropped());
    EXPECT_TRUE(PumpUntil([&] { return !strip->IsDropped(); }, 3000));
    EXPECT_EQ(StripRect(), collapsed);

    // It drops again at the next touch.
    Touch();
    EXPECT_TRUE(strip->IsDropped());
}

// An open menu holds the capture: the strip waits for it.
TEST_F(MenuStripFrameTest, StaysDroppedWhileAWindowHoldsTheCapture)
{
    strip->ShowWindow(SW_SHOWNA);
    Touch();
    ASSERT_TRUE(strip->IsDropped());
    frame->SetCapture();
    ::SetCursorPos(300, 200);
    QTest::qWait(2 * CMenuStripFrame::kCollapseDelay + 100);
    EXPECT_TRUE(strip->IsDropped());
    ::ReleaseCapture();
    EXPECT_TRUE(PumpUntil([&] { return !strip->IsDropped(); }, 3000));
}

// A command of the strip's menu collapses it and arrives at the main frame;
// so do the menu messages.
TEST_F(MenuStripFrameTest, CommandsAndMenuMessagesGoToTheMainFrame)
{
    strip->ShowWindow(SW_SHOWNA);
    Touch();
    ASSERT_TRUE(strip->IsDropped());
    // A command the bar gives (a choice in one of its popups) reaches the
    // strip and goes on to the main frame.
    COlvoMenuBar& bar = strip->GetMenuBar();
    ASSERT_EQ(bar.GetTitleCount(), 1);
    bar.SendMessage(WM_COMMAND, ID_SAVE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !frame->log.empty(); }));
    EXPECT_FALSE(strip->IsDropped());
    EXPECT_EQ(frame->log, std::vector<std::string>{"C" + std::to_string(ID_SAVE)});

    frame->log.clear();
    CMenu* pFile = menu.GetSubMenu(0);
    strip->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pFile->GetSafeHmenu()), 0);
    strip->SendMessage(WM_COMMAND, ID_OPEN, 0);
    EXPECT_EQ(frame->log, (std::vector<std::string>{"P", "C" + std::to_string(ID_OPEN)}));
}

// With a source menu bar the strip shows that bar's menu, brought up to
// date when it drops.
TEST_F(MenuStripFrameTest, ShowsTheSourceBarsMenu)
{
    CMenu other;
    other.CreateMenu();
    CMenu edit;
    edit.CreatePopupMenu();
    edit.AppendMenu(MF_STRING, ID_OPEN, "&Copy");
    other.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(edit.Detach()), "&Edit");
    other.AppendMenu(MF_STRING, ID_SAVE, "&Help");
    COlvoMenuBar source;
    frame->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(source.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
    strip->SetMenuSource(&source);
    EXPECT_EQ(strip->GetMenuBar().GetMenu()->GetSafeHmenu(), menu.GetSafeHmenu());
    source.SetMenu(other.GetSafeHmenu());
    strip->ShowWindow(SW_SHOWNA);
    Touch();
    ASSERT_TRUE(strip->IsDropped());
    EXPECT_EQ(strip->GetMenuBar().GetMenu()->GetSafeHmenu(), other.GetSafeHmenu());
    EXPECT_EQ(strip->GetMenuBar().GetTitleCount(), 2);
    strip->SetMenuSource(nullptr);
    source.DestroyWindow();
    other.DestroyMenu();
}

// The strip paints its own face: the line below its bar is button face
// while collapsed and the raised edge's dark outer line once dropped (the
// rest of the edge lies under the bar and off the screen's sides).
TEST_F(MenuStripFrameTest, PaintsTheFaceAndARaisedEdgeWhenDropped)
{
    const QRgb face = RgbOf(GetSysColor(COLOR_BTNFACE)) | 0xFF000000u;
    const QRgb dark = RgbOf(GetSysColor(COLOR_3DDKSHADOW)) | 0xFF000000u;
    ASSERT_NE(face, dark);
    strip->ShowWindow(SW_SHOWNA);
    PumpPending();
    // The strip's own lines: the bar covers the others.
    CRect bar;
    strip->GetMenuBar().GetWindowRect(&bar);
    const int nBarBottom = bar.bottom - StripRect().top;
    QImage shot = Shot();
    ASSERT_LT(nBarBottom, shot.height());
    auto ownLine = [&](const QImage& image) {
        std::vector<QRgb> line;
        for (int x = 0; x < image.width(); x += 16)
            line.push_back(image.pixel(x, image.height() - 1) | 0xFF000000u);
        return line;
    };
    const int nSamples = static_cast<int>(ownLine(shot).size());
    EXPECT_EQ(ownLine(shot), std::vector<QRgb>(nSamples, face));

    Touch();
    ASSERT_TRUE(strip->IsDropped());
    PumpPending();
    shot = Shot();
    EXPECT_EQ(ownLine(shot), std::vector<QRgb>(nSamples, dark));

    // Collapsed again, the edge is gone.
    strip->Collapse();
    PumpPending();
    EXPECT_EQ(ownLine(Shot()), std::vector<QRgb>(nSamples, face));
}

// The dropped strip, for a person to look at.
TEST_F(MenuStripFrameTest, Screenshot)
{
    strip->ShowWindow(SW_SHOWNA);
    Touch();
    ASSERT_TRUE(strip->IsDropped());
    PumpPending();
    const QImage shot = strip->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.copy(0, 0, std::min(shot.width(), 640), shot.height())
                    .save(QStringLiteral(TIVANE_BINARY_DIR "/ui-bars-menu-strip.png")));
}

} // namespace menu_strip_frame_test
