// The borders and gripper round a toolbar's buttons: each way a bar stands
// (docked along the top or the left, with all four borders, floating, the
// framework's plain bar) drawn pixel for pixel as the golden pictures have
// it, with its buttons at the same places within the window, a click there
// reaching the frame and a press on the gripper starting a drag.
#include "ui/bars/OlvoToolBar.h"

#include "BarTestSupport.h"

#include "tests/support/GoldenPicture.h"
#include "tests/support/MouseInput.h"
#include "tests/support/QtApp.h"

#include <QCursor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tool_bar_frame_test
{

namespace
{

constexpr UINT kIds[] = {32987, 32988, 0, 32990};
constexpr DWORD kGripperTop = 0x5040283C; // visible child, gripper, top, bottom border, tooltips

QImage Picture(QRgb colour)
{
    QImage img(16, 15, QImage::Format_RGB32);
    img.fill(colour);
    QPainter(&img).fillRect(4, 3, 8, 8, Qt::black);
    return img;
}

std::string Layout(CToolBar& bar)
{
    CRect rcWindow;
    bar.GetWindowRect(&rcWindow);
    std::string text = std::to_string(rcWindow.Width()) + "x" + std::to_string(rcWindow.Height()) + ":";
    for (int i = 0; i < bar.GetCount(); ++i)
    {
        const CRect rc = ItemInWindow(bar, i);
        text += " " + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
                std::to_string(rc.bottom);
    }
    return text;
}

std::filesystem::path Golden(const std::string& name)
{
    return std::filesystem::path(TIVANE_FIXTURES) / "toolbar-frames" / (name + ".png");
}

} // namespace

class ToolBarFrameTest : public BarFrameTest
{
protected:
    void SetUp() override
    {
        BarFrameTest::SetUp();
        frame->EnableDocking(CBRS_ALIGN_ANY);
    }
};

// How each bar is made and placed.
struct BarCase
{
    const char* name;
    DWORD dwStyle;
    // 0: placed in the frame by hand; else the dock bar, or -1 floating.
    int nDock;
    bool bFramework; // the framework's bar rather than the program's
};

TEST_F(ToolBarFrameTest, BordersAndGripperKeepTheirPixelsAndTheButtonsTheirPlaces)
{
    const BarCase cases[] = {
        {"docked-top", kGripperTop, AFX_IDW_DOCKBAR_TOP, false},
        {"docked-left", kGripperTop, AFX_IDW_DOCKBAR_LEFT, false},
        {"all-borders", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_ANY, 0, false},
        {"floating", kGripperTop, -1, false},
        {"framework-docked-top", kGripperTop, AFX_IDW_DOCKBAR_TOP, true},
        {"framework-all-borders", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_ANY | CBRS_GRIPPER, 0, true},
    };
    std::string layouts;
    for (const BarCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CToolBar> pBar;
        if (c.bFramework)
        {
            auto pPlain = std::make_unique<CToolBar>();
            ASSERT_TRUE(pPlain->CreateEx(frame, TBSTYLE_FLAT, c.dwStyle, CRect(0, 0, 0, 0), 0xE900));
            QImage strip(16 * 3, 15, QImage::Format_RGB32);
            {
                QPainter p(&strip);
                const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 255)};
                for (int i = 0; i < 3; ++i)
                    p.drawImage(16 * i, 0, Picture(colours[i]));
            }
            CBitmap bitmap;
            bitmap.CreateFromImage(strip);
            ASSERT_TRUE(pPlain->SetBitmap(static_cast<HBITMAP>(bitmap.Detach())));
            ASSERT_TRUE(pPlain->SetButtons(kIds, 4));
            pBar = std::move(pPlain);
        }
        else
        {
            auto pOlvo = std::make_unique<COlvoToolBar>();
            ASSERT_TRUE(pOlvo->CreateEx(frame, c.dwStyle, TBSTYLE_FLAT));
            const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 160, 0), 0, qRgb(0, 0, 255)};
            for (int i = 0; i < 4; ++i)
            {
                CBitmap bitmap;
                bitmap.CreateFromImage(Picture(colours[i]));
                pOlvo->InsertButton(i, kIds[i], &bitmap);
            }
            pBar = std::move(pOlvo);
        }
        CToolBar& bar = *pBar;
        if (c.nDock == 0)
        {
            const CSize size = bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
            bar.MoveWindow(10, 200, size.cx, size.cy);
        }
        else
        {
            bar.EnableDocking(CBRS_ALIGN_ANY);
            if (c.nDock > 0)
                frame->DockControlBar(&bar, static_cast<UINT>(c.nDock));
            else
                frame->FloatControlBar(&bar, CPoint(300, 300));
            frame->RecalcLayout();
        }
        PumpPending();
        QWidget* w = bar.GetWidget();
        EXPECT_TRUE(
            MatchesGoldenPicture(w->grab().toImage(), Golden(c.name), std::string("toolbar-frame-failures/") + c.name));
        layouts += std::string(c.name) + " " + Layout(bar) + "\n";

        // A click in the middle of each button is that button's command.
        frame->log.clear();
        for (int i : {0, 1, 3})
            MouseClick(w, QPoint(ItemInWindow(bar, i).CenterPoint().x, ItemInWindow(bar, i).CenterPoint().y));
        EXPECT_EQ(frame->log, (std::vector<std::string>{"C32987", "C32988", "C32990"}));

        // A press on the gripper, or on the border of a bar without one,
        // drags a docked bar; the floating bar is dragged by its caption.
        if (c.nDock > 0)
        {
            CRecordingDockContext recorder(&bar);
            CDockContext* pOwn = bar.m_pDockContext;
            bar.m_pDockContext = &recorder;
            const CRect first = ItemInWindow(bar, 0);
            const QPoint onGripper = c.nDock == static_cast<int>(AFX_IDW_DOCKBAR_LEFT)
                                         ? QPoint(first.CenterPoint().x, 4)
                                         : QPoint(4, first.CenterPoint().y);
            MouseClick(w, onGripper);
            EXPECT_EQ(recorder.starts.size(), 1u);
            bar.m_pDockContext = pOwn;
        }
        pBar->DestroyWindow();
        pBar.reset();
        frame->RecalcLayout();
    }
    const std::filesystem::path layoutFile = std::filesystem::path(TIVANE_FIXTURES) / "toolbar-frames" / "layouts.txt";
    QFile file(QString::fromStdString(layoutFile.string()));
    if (UpdatingGolden())
    {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(layouts.c_str());
    }
    else
    {
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(layouts, file.readAll().toStdString());
    }
}

} // namespace tool_bar_frame_test
