// The program's menu bar as the screen shows it, on the real main frame: a
// document opened from the start frame switches the layout, and a document
// window restored with the menu bar's button and maximised again with its
// own leaves the bar as it was, with nothing of an earlier paint left on it.
#include "framework/core/Color.h"
#include "framework/gdi/SysColor.h"
#include "tests/shell/frame/ProgramFrameTest.h"
#include "ui/bars/OlvoMenuBar.h"

#include <QGuiApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace menu_bar_repaint_test
{

namespace
{

namespace fs = std::filesystem;

class MenuBarRepaintTest : public CProgramFrameTest
{
protected:
    // The program started without a document (the start layout), shown.
    void Start()
    {
        StartProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame->GetWidget()));
    }
    void OpenDocument()
    {
        OpenSample();
        ASSERT_EQ(m_pFrame->GetCurrentMenuBar(), m_pFrame->GetMenuBar(CMainFrame::kLayoutDiagram));
    }

    COlvoMenuBar* Bar() const { return m_pFrame->GetCurrentMenuBar(); }

    // What the screen shows of the bar: the main window's image, not a
    // paint made for the asking.
    QImage Shown() const
    {
        QWidget* pMain = m_pFrame->GetWidget();
        QWidget* pBar = Bar()->GetWidget();
        const QRect rc(pBar->mapTo(pMain, QPoint(0, 0)), pBar->size());
        const QPixmap shot = pMain->screen()->grabWindow(pMain->winId(), rc.x(), rc.y(), rc.width(), rc.height());
        return shot.toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The bar painted anew, frame and all, as the screen then shows it.
    QImage Repainted() const
    {
        Bar()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        PumpPending();
        return Shown();
    }
    // The shown bar equals the bar painted anew; both are kept for a look
    // when they differ.
    void ExpectNoStalePaint(const char* pszName) const
    {
        const QImage shown = Shown();
        const QImage fresh = Repainted();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown, fresh) << pszName;
        if (shown != fresh)
        {
            const QString base = QString::fromUtf8(TIVANE_BINARY_DIR) + "/" + pszName;
            shown.save(base + "-shown.png");
            fresh.save(base + "-fresh.png");
        }
    }

    // The raised grip bars the screen shows up to the end of the first
    // title, on its middle line: their highlight columns.
    int GripBarsShown() const
    {
        CRect rcTitle;
        Bar()->GetItemRect(0, &rcTitle);
        CPoint pt(rcTitle.right, rcTitle.CenterPoint().y);
        Bar()->ClientToScreen(&pt);
        const QPoint at = Bar()->GetWidget()->mapFromGlobal(QPoint(pt.x, pt.y));
        const QImage shown = Shown();
        const COLORREF cr = GetSysColor(COLOR_BTNHIGHLIGHT);
        const QRgb hilite = qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
        int nBars = 0;
        bool bInBar = false;
        for (int x = 0; x < at.x() && x < shown.width(); ++x)
        {
            const bool bHilite = (shown.pixel(x, at.y()) & 0xFFFFFF) == (hilite & 0xFFFFFF);
            nBars += bHilite && !bInBar ? 1 : 0;
            bInBar = bHilite;
        }
        return nBars;
    }

    // A click as the user makes it on the menu bar at a point of its client
    // area.
    void ClickBar(CPoint pt) const
    {
        Bar()->ClientToScreen(&pt);
        QWidget* pBar = Bar()->GetWidget();
        QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->mapFromGlobal(QPoint(pt.x, pt.y)));
        Settle();
    }
    // A click on the document window's own maximise button in its caption.
    void ClickChildMaximize() const
    {
        QMdiSubWindow* pSub = Sub();
        QStyleOptionTitleBar option;
        option.initFrom(pSub);
        option.rect = QRect(0, 0, pSub->width(), pSub->contentsMargins().top());
        option.titleBarFlags = pSub->windowFlags();
        option.titleBarState = static_cast<int>(pSub->windowState());
        option.subControls = QStyle::SC_All;
        const QRect rc =
            pSub->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarMaxButton, pSub);
        ASSERT_FALSE(rc.isEmpty());
        // The pointer comes onto the button before it is pressed.
        QTest::mouseMove(pSub, rc.center());
        QTest::mouseClick(pSub, Qt::LeftButton, Qt::NoModifier, rc.center());
        Settle();
    }
};

// The start layout's bars leave nothing on the document layout's menu bar.
TEST_F(MenuBarRepaintTest, LayoutSwitchLeavesNoStalePaint)
{
    Start();
    // The movable bar's grip: two raised bars, nothing more beside them.
    EXPECT_EQ(GripBarsShown(), 2);
    ExpectNoStalePaint("menu-bar-start");
    OpenDocument();
    ExpectNoStalePaint("menu-bar-after-layout-switch");
}

// Restored by the menu bar's button, maximised again by the window's own:
// the bar shows the child's icon and buttons again, exactly as before, and
// at each step shows only what it paints.
TEST_F(MenuBarRepaintTest, RestoreAndMaximiseAgainLeaveTheBarAsItWas)
{
    Start();
    OpenDocument();
    if (!m_pChild->IsZoomed())
    {
        m_pChild->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
        Settle();
    }
    ASSERT_TRUE(Sub()->isMaximized());
    const CRect rcRestore = Bar()->GetCaptionButtonRect(1);
    ASSERT_FALSE(rcRestore.IsRectEmpty());
    ExpectNoStalePaint("menu-bar-maximised");
    const QImage maximised = Shown();

    ClickBar(rcRestore.CenterPoint());
    ASSERT_FALSE(Sub()->isMaximized());
    EXPECT_TRUE(Bar()->GetCaptionButtonRect(1).IsRectEmpty());
    EXPECT_EQ(GripBarsShown(), 2);
    ExpectNoStalePaint("menu-bar-restored");

    ClickChildMaximize();
    ASSERT_TRUE(Sub()->isMaximized());
    EXPECT_EQ(Bar()->GetCaptionButtonRect(1), rcRestore);
    const QImage again = Shown();
    EXPECT_EQ(again, maximised);
    if (again != maximised)
        again.save(QString::fromUtf8(TIVANE_BINARY_DIR) + "/menu-bar-maximised-again.png");
    ExpectNoStalePaint("menu-bar-maximised-again");
}

} // namespace

} // namespace menu_bar_repaint_test
