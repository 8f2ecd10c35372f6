// An X server of a benchmark's own, on a display nobody uses.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts Xvfb with one screen of the given geometry ("1024x768x24"); its pid
// and the display (":N"), or -1 when none could be started.
inline pid_t StartXvfb(const char* pszScreen, std::string& display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        // Its notes on the displays it tried are of no interest.
        if (FILE* pNull = std::freopen("/dev/null", "w", stderr); pNull == nullptr)
            _exit(127);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", pszScreen, "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buf[32];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0 && text.size() < 64)
    {
        text.append(buf, static_cast<size_t>(n));
        if (text.find('\n') != std::string::npos)
            break;
    }
    close(fds[0]);
    if (pid < 0 || text.empty() || text[0] < '0' || text[0] > '9')
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        return -1;
    }
    display = ":" + std::to_string(std::atoi(text.c_str()));
    return pid;
}
