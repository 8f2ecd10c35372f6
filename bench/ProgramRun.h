// The real program in the benchmark's process: Tivanex's main frame started
// as its main() starts it, with a sample document, driven from inside the
// program's own loop (CWinApp::Run). A benchmark's main hands its script to
// ProgramRun::Main, which runs it once offscreen and, where the machine has
// Xvfb, once more under an X server of its own (started on a free display),
// each time in a fresh child process, since the toolkit's platform is chosen
// once per process. Times are CPU times: the main thread's, and the X
// server's from /proc.
#pragma once

#include "bench/OwnXServer.h"
#include "framework/os/Profile.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Messages.h"
#include "framework/win/View.h"
#include "model/settings/SettingsProfile.h"
#include "shell/app/MainFrameFactory.h"
#include "shell/app/OlvoApp.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"
#include "tests/support/ScratchFolder.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ProgramRun
{

inline long long ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// CPU time of every thread of a process: schedstat's run time (nanoseconds),
// or stat's user and system ticks where the kernel keeps no schedstat.
inline long long ProcessCpuNs(pid_t pid)
{
    if (pid <= 0)
        return 0;
    long long total = 0;
    bool bSched = false;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(tasks.c_str()))
    {
        while (dirent* e = readdir(d))
        {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
            long long ns = 0;
            if (in >> ns)
            {
                total += ns;
                bSched = true;
            }
        }
        closedir(d);
    }
    if (bSched)
        return total;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i)
    {
        if (i == 14)
            utime = std::atoll(field.c_str());
        else if (i == 15)
        {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return (utime + stime) * (1000000000LL / sysconf(_SC_CLK_TCK));
}

// The X server this run draws on (0 offscreen).
inline pid_t XServerPid()
{
    const char* p = std::getenv("TIVANE_BENCH_XSERVER");
    return p != nullptr ? static_cast<pid_t>(std::atol(p)) : 0;
}

inline bool UnderX()
{
    return XServerPid() > 0;
}

inline bool OnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
    {
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// Runs the events of the program's own loop for ms milliseconds.
inline void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the events until done() holds or ms milliseconds have passed; false
// on the timeout.
inline bool WaitFor(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    bool bTimedOut = false;
    QTimer::singleShot(ms, &loop, [&]() {
        bTimedOut = true;
        loop.quit();
    });
    if (done())
        return true;
    // The check runs between events, each time the loop has run dry.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&]() {
        if (done())
            loop.quit();
    });
    loop.exec();
    return !bTimedOut || done();
}

// The program's application object, watched: it counts the idle passes that
// have ended (OnIdle wanted no more) and the paints of one widget.
class CWatchedApp : public COlvoApp
{
public:
    long nIdleEnded = 0;
    long nIdleCalls = 0;
    long long idleNs = 0; // main-thread CPU inside OnIdle
    BOOL OnIdle(LONG lCount) override
    {
        ++nIdleCalls;
        const long long t0 = ThreadCpuNs();
        const BOOL bMore = COlvoApp::OnIdle(lCount);
        idleNs += ThreadCpuNs() - t0;
        if (!bMore)
            ++nIdleEnded;
        return bMore;
    }
};

class CPaintCounter : public QObject
{
public:
    QWidget* pTarget = nullptr;
    long nPaints = 0;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint && pWatched == pTarget)
            ++nPaints;
        return false;
    }
};

struct Program
{
    explicit Program(CWatchedApp& a) : app(a) {}

    CWatchedApp& app;
    CView* pView = nullptr;
    CPaintCounter paints;
};

// The active view of the main frame, or null.
inline CView* ActiveView(CWinApp& app)
{
    auto* pFrame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    CFrameWnd* pActive = pFrame != nullptr ? pFrame->GetActiveFrame() : nullptr;
    return pActive != nullptr ? pActive->GetActiveView() : nullptr;
}

// In the child: starts the program as main() does with the sample, waits
// for the view's first paint, runs the script inside the program's loop and
// leaves through the exit command.
inline int RunChild(int argc, char** argv, const std::string& sample, const std::function<void(Program&)>& script)
{
    // The platform's notes (offscreen has no raise()) would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    QApplication qapp(argc, argv);
    CWatchedApp theApp;
    SetMainFrameFactory([]() -> CMDIFrameWnd* { return new CMainFrame; });
    SetChildFrameClass(RUNTIME_CLASS(CChildFrame));
    std::vector<std::string> args{argv[0], sample};
    std::vector<char*> pArgs;
    for (std::string& a : args)
        pArgs.push_back(a.data());
    pArgs.push_back(nullptr);
    theApp.SetCommandLine(static_cast<int>(args.size()), pArgs.data());
    Program program{theApp};
    qapp.installEventFilter(&program.paints);
    if (!theApp.InitInstance())
    {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    program.pView = ActiveView(theApp);
    if (program.pView == nullptr || program.pView->GetWidget() == nullptr)
    {
        std::fprintf(stderr, "no view for %s\n", sample.c_str());
        return 1;
    }
    program.paints.pTarget = program.pView->GetWidget();
    int nResult = 0;
    QTimer::singleShot(0, [&]() {
        if (!WaitFor([&]() { return program.paints.nPaints > 0; }, 20000))
        {
            std::fprintf(stderr, "the view never painted\n");
            nResult = 1;
        }
        else
            script(program);
        if (theApp.m_pMainWnd != nullptr)
            theApp.m_pMainWnd->PostMessage(WM_COMMAND, 57665);
    });
    theApp.Run();
    return nResult;
}

inline int RunSelf(char** argv, const std::vector<std::pair<std::string, std::string>>& env)
{
    const pid_t child = fork();
    if (child == 0)
    {
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        setenv("TIVANE_BENCH_CHILD", "1", 1);
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The benchmark's main: in a child, the script; otherwise a scratch home with
// a profile that names an author (so no dialog waits) and one child offscreen
// and one under Xvfb.
inline int Main(int argc, char** argv, const char* pszSample, const std::function<void(Program&)>& script)
{
    const std::string sample = (std::filesystem::path(TIVANE_SOURCE_DIR) / "samples" / pszSample).string();
    if (std::getenv("TIVANE_BENCH_CHILD") != nullptr)
        return RunChild(argc, argv, sample, script);
    CScratchFolder scratch;
    OpenProgramProfile();
    WriteProfileString("SystemInformation", "Author", "bench");
    WriteProfileInt("SystemConfig", "IgnoreRegisterFailed", 1);
    FlushProfile();
    CloseProfile();
    std::printf("== offscreen\n");
    std::fflush(stdout);
    int nResult = RunSelf(argv, {{"QT_QPA_PLATFORM", "offscreen"}});
    if (!OnPath("Xvfb"))
    {
        std::printf("== no Xvfb on this machine: the X server's share is not measured\n");
        return nResult;
    }
    std::string display;
    const pid_t xvfb = StartXvfb("1024x768x24", display);
    if (xvfb < 0)
    {
        std::printf("== Xvfb did not start\n");
        return nResult;
    }
    std::printf("== Xvfb %s\n", display.c_str());
    std::fflush(stdout);
    nResult |= RunSelf(
        argv, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}, {"TIVANE_BENCH_XSERVER", std::to_string(xvfb)}});
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return nResult;
}

} // namespace ProgramRun
