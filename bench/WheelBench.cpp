// Wheel notches over the diagram view of samples/affinity-diagram.tvx in
// Tivanex's main frame (bench/ProgramRun.h). Under Xvfb each notch is a
// button 4 or 5 click xdotool makes through XTEST at the view's centre;
// offscreen a wheel event reaches the main window as the platform hands it
// on. A notch is timed from the click until the view has painted (the flush
// to the screen is part of the paint) and the program's idle pass after it
// has ended; what the program draws when the wheel has rested (the
// scroll's end, once a turn of the wheel) is timed apart, after each notch.
// Reports the main thread's CPU a notch (goal 4 ms) and, under
// Xvfb, the X server's CPU a notch against a plain Qt scroll area scrolling
// a picture of the same page in the same run (goal at most 3x). The
// direction turns wherever the page ends, so every timed notch scrolls.
#include "bench/ProgramRun.h"
#include "document/OlvoDoc.h"
#include "foundation/image/BitmapDC.h"
#include "views/PageDrawing.h"
#include "views/base/OlvoView.h"
#include "views/diagram/DiagramView.h"
#include "views/export/PageExport.h"

#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include <cstdio>
#include <spawn.h>
#include <string>

namespace
{

constexpr double kGoalMsPerNotch = 4.0;
constexpr double kGoalXRatio = 3.0;
constexpr int kNotches = 30;

struct Totals
{
    int nNotches = 0;
    long long threadNs = 0;
    long long xNs = 0;
    long long idleNs = 0; // of threadNs, inside OnIdle
    long nIdleCalls = 0;
    // The scroll's end, drawn once the wheel has rested (the program's
    // timer): once a turn of the wheel, not once a notch.
    int nEnds = 0;
    long long endThreadNs = 0;
    long long endXNs = 0;
};

// One notch at the widget's centre, as the user makes it.
void SendNotch(QWidget* pWidget, bool bDown)
{
    const QPoint local = pWidget->rect().center();
    const QPoint global = pWidget->mapToGlobal(local);
    if (ProgramRun::UnderX() && ProgramRun::OnPath("xdotool"))
    {
        std::string x = std::to_string(global.x()), y = std::to_string(global.y());
        std::string tool = "xdotool", move = "mousemove", click = "click", button = bDown ? "5" : "4";
        char* argv[] = {tool.data(), move.data(), x.data(), y.data(), click.data(), button.data(), nullptr};
        // Spawned without copying this process (a fork would charge the
        // copy of its page tables to the main thread being timed).
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv, environ) == 0)
            waitpid(pid, nullptr, 0);
        return;
    }
    QWidget* pTop = pWidget->window();
    QWindow* pWindow = pTop->windowHandle();
    const QPointF inWindow = pWidget->mapTo(pTop, QPointF(local));
    QCoreApplication::postEvent(pWindow,
                                new QWheelEvent(inWindow, QPointF(global), QPoint(), QPoint(0, bDown ? -120 : 120),
                                                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
}

// Notches until kNotches of them have painted. With the program's
// application (null for the scroll area) a notch is over when the idle pass
// after it has ended, and the pass its scroll's end starts is timed apart.
Totals Scroll(QWidget* pWidget, const std::function<long()>& paints, const ProgramRun::CWatchedApp* pApp)
{
    Totals totals;
    const pid_t xserver = ProgramRun::XServerPid();
    bool bDown = true;
    int nTurns = 0;
    while (totals.nNotches < kNotches && nTurns < 4)
    {
        const long p0 = paints();
        const long i0 = pApp != nullptr ? pApp->nIdleEnded : 0;
        const long long idle0 = pApp != nullptr ? pApp->idleNs : 0;
        const long calls0 = pApp != nullptr ? pApp->nIdleCalls : 0;
        const long long t0 = ProgramRun::ThreadCpuNs();
        const long long x0 = ProgramRun::ProcessCpuNs(xserver);
        SendNotch(pWidget, bDown);
        if (!ProgramRun::WaitFor([&]() { return paints() > p0; }, 1000))
        {
            // The page ended: the other way.
            bDown = !bDown;
            ++nTurns;
            continue;
        }
        // The idle pass may have ended with the paint already.
        if (pApp != nullptr)
            ProgramRun::WaitFor([&]() { return pApp->nIdleEnded > i0; }, 500);
        else
            ProgramRun::Wait(0);
        const long long t1 = ProgramRun::ThreadCpuNs();
        // The X server draws what the flush sent it after the program is done.
        if (xserver > 0)
            ProgramRun::Wait(30);
        totals.threadNs += t1 - t0;
        totals.xNs += ProgramRun::ProcessCpuNs(xserver) - x0;
        ++totals.nNotches;
        if (pApp == nullptr)
            continue;
        totals.idleNs += pApp->idleNs - idle0;
        totals.nIdleCalls += pApp->nIdleCalls - calls0;
        const long i1 = pApp->nIdleEnded;
        const long long e0 = ProgramRun::ThreadCpuNs();
        const long long ex0 = ProgramRun::ProcessCpuNs(xserver);
        if (ProgramRun::WaitFor([&]() { return pApp->nIdleEnded > i1; }, 1500))
        {
            const long long e1 = ProgramRun::ThreadCpuNs();
            if (xserver > 0)
                ProgramRun::Wait(30);
            totals.endThreadNs += e1 - e0;
            totals.endXNs += ProgramRun::ProcessCpuNs(xserver) - ex0;
            ++totals.nEnds;
        }
    }
    return totals;
}

// The page the view shows, drawn as exports draw it at the view's zoom.
QPixmap PagePicture(CDiagramView& view)
{
    COlvoDoc* pDoc = view.GetDocument();
    const int nPage = pDoc->GetCurrentPageIndex();
    const int nZoom = view.GetZoom();
    const PagePixels px = CPageDrawing::MeasurePage(*pDoc->GetPage(nPage), nZoom);
    CBitmapDC dc;
    if (px.nPaperWidth <= 0 || px.nPaperHeight <= 0 ||
        !dc.CreateFilled(nullptr, px.nPaperWidth, px.nPaperHeight, RGB(255, 255, 255)))
        return {};
    dc.SetWindowOrg(-px.nLeft, -px.nTop);
    DrawPageForExport(dc, *pDoc, nPage, nZoom, RECT{0, 0, px.nPaperWidth, px.nPaperHeight});
    return QPixmap::fromImage(dc.GetBitmap()->ToImage());
}

void Print(const char* pszWhat, const Totals& t)
{
    if (t.nNotches == 0)
    {
        std::printf("%s: no notch scrolled\n", pszWhat);
        return;
    }
    std::printf("%s: %d notches, main thread %.2f ms a notch", pszWhat, t.nNotches, t.threadNs / 1e6 / t.nNotches);
    if (ProgramRun::UnderX())
        std::printf(", X server %.2f ms a notch", t.xNs / 1e6 / t.nNotches);
    std::printf("\n");
}

void Wheel(ProgramRun::Program& program)
{
    auto* pView = dynamic_cast<CDiagramView*>(program.pView);
    if (pView == nullptr)
    {
        std::printf("the active view is no diagram view\n");
        return;
    }
    // The whole screen and the page at full size, so the page is larger
    // than the view both ways.
    // (Without a window manager a window is maximised by its size.)
    program.app.m_pMainWnd->GetWidget()->window()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    pView->SetZoom(0, 100, nullptr);
    ProgramRun::Wait(1000);
    QWidget* pWidget = pView->GetWidget();
    std::printf("view %d x %d at zoom %d%%, input %s\n", pWidget->width(), pWidget->height(), pView->GetZoom(),
                ProgramRun::UnderX() && ProgramRun::OnPath("xdotool") ? "xdotool (XTEST)" : "wheel events");
    const Totals program_ = Scroll(
        pWidget, [&]() { return program.paints.nPaints; }, &program.app);
    Print("Tivanex diagram view", program_);
    if (program_.nNotches > 0)
        std::printf("  of which the idle pass %.2f ms (%.1f calls of OnIdle), the wheel's handling, the paint and the "
                    "flush %.2f ms\n",
                    program_.idleNs / 1e6 / program_.nNotches,
                    static_cast<double>(program_.nIdleCalls) / program_.nNotches,
                    (program_.threadNs - program_.idleNs) / 1e6 / program_.nNotches);
    if (program_.nEnds > 0)
    {
        std::printf("  the scroll's end after a notch, once a turn of the wheel: main thread %.2f ms",
                    program_.endThreadNs / 1e6 / program_.nEnds);
        if (ProgramRun::UnderX())
            std::printf(", X server %.2f ms", program_.endXNs / 1e6 / program_.nEnds);
        std::printf("\n");
    }

    // The program's window steps aside, so that nothing of it (its
    // deactivation, say) is counted with the scroll area.
    QWidget* pMain = program.app.m_pMainWnd->GetWidget()->window();
    pMain->hide();
    ProgramRun::Wait(300);

    // A plain scroll area over a picture of the page, the same size as the
    // view and where it stands.
    QScrollArea area;
    area.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    area.setFrameShape(QFrame::NoFrame);
    auto* pLabel = new QLabel;
    // The wheel reaches the viewport as it reaches the view (a wheel event
    // the platform did not make does not travel up from a child).
    pLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    pLabel->setPixmap(PagePicture(*pView));
    pLabel->resize(pLabel->pixmap().size());
    area.setWidget(pLabel);
    area.setGeometry(QRect(pWidget->mapToGlobal(QPoint(0, 0)), pWidget->size()));
    area.show();
    ProgramRun::CPaintCounter areaPaints;
    areaPaints.pTarget = pLabel;
    qApp->installEventFilter(&areaPaints);
    ProgramRun::Wait(500);
    std::printf("scroll area %d x %d over a picture %d x %d, range %d\n", area.viewport()->width(),
                area.viewport()->height(), pLabel->width(), pLabel->height(), area.verticalScrollBar()->maximum());
    const Totals widget = Scroll(
        area.viewport(), [&]() { return areaPaints.nPaints; }, nullptr);
    qApp->removeEventFilter(&areaPaints);
    Print("Qt scroll area, the same page as a picture", widget);
    area.hide();
    pMain->show();
    ProgramRun::Wait(300);

    if (program_.nNotches > 0)
    {
        const double ms = program_.threadNs / 1e6 / program_.nNotches;
        std::printf("main thread %.2f ms a notch (goal at most %.1f): %s\n", ms, kGoalMsPerNotch,
                    ms <= kGoalMsPerNotch ? "met" : "NOT met");
    }
    if (ProgramRun::UnderX() && program_.nNotches > 0 && widget.nNotches > 0 && widget.xNs > 0)
    {
        const double ratio = (static_cast<double>(program_.xNs) / program_.nNotches) /
                             (static_cast<double>(widget.xNs) / widget.nNotches);
        std::printf("X server a notch, program / scroll area %.2f (goal at most %.1f): %s\n", ratio, kGoalXRatio,
                    ratio <= kGoalXRatio ? "met" : "NOT met");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramRun::Main(argc, argv, "affinity-diagram.tvx", Wheel);
}
