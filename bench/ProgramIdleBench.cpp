// The program left alone: Tivanex's main frame with samples/affinity-diagram.tvx
// open (bench/ProgramRun.h), nothing happening. After the first paint and a
// second to settle, the CPU the main thread and, under Xvfb, the X server
// spend in four idle seconds. Goal: at most 10 ms of CPU a second, main
// thread and X server together.
#include "bench/ProgramRun.h"

#include <cstdio>

namespace
{

constexpr double kGoalMsPerSecond = 10.0;
constexpr int kSettleMs = 1000;
constexpr int kIdleMs = 4000;

void Idle(ProgramRun::Program& program)
{
    ProgramRun::Wait(kSettleMs);
    const pid_t xserver = ProgramRun::XServerPid();
    const long long thread0 = ProgramRun::ThreadCpuNs();
    const long long process0 = ProgramRun::ProcessCpuNs(getpid());
    const long long x0 = ProgramRun::ProcessCpuNs(xserver);
    const long idle0 = program.app.nIdleEnded;
    ProgramRun::Wait(kIdleMs);
    const double seconds = kIdleMs / 1000.0;
    const double thread = (ProgramRun::ThreadCpuNs() - thread0) / 1e6 / seconds;
    const double process = (ProgramRun::ProcessCpuNs(getpid()) - process0) / 1e6 / seconds;
    const double x = xserver > 0 ? (ProgramRun::ProcessCpuNs(xserver) - x0) / 1e6 / seconds : 0.0;
    std::printf("idle with the document open: main thread %.2f ms/s (whole process %.2f ms/s), idle passes "
                "ended %.1f/s\n",
                thread, process, (program.app.nIdleEnded - idle0) / seconds);
    if (xserver > 0)
        std::printf("X server %.2f ms/s\n", x);
    const double total = thread + x;
    std::printf("main thread%s %.2f ms/s (goal at most %.0f): %s\n", xserver > 0 ? " and X server" : "", total,
                kGoalMsPerSecond, total <= kGoalMsPerSecond ? "met" : "NOT met");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramRun::Main(argc, argv, "affinity-diagram.tvx", Idle);
}
