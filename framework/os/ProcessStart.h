// Starting another program: by an argument vector, never through a shell, so
// no text handed over can change what runs. The program is looked up on PATH
// once by whoever needs it and started by its full name.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The full name of an executable file called pszName in one of PATH's
// folders (the first that holds one), or "" when none does. A name holding a
// '/' is not looked up.
std::string FindProgramOnPath(const char* pszName);

class CStartedProcess
{
public:
    CStartedProcess() = default;
    CStartedProcess(const CStartedProcess&) = delete;
    CStartedProcess& operator=(const CStartedProcess&) = delete;
    // A process still running is released (see Release).
    ~CStartedProcess();

    // Starts program (a full name) with args as argv[1..], its standard
    // input from /dev/null. False, errno set, when it could not be started.
    bool Start(const std::string& program, const std::vector<std::string>& args);
    // Whether the process has ended; its exit status goes to *pnStatus (128
    // plus the signal's number when a signal ended it). Does not wait.
    bool HasEnded(int* pnStatus);
    // Leaves a running process to itself; it is reaped in the background
    // when it ends, so it leaves no zombie behind.
    void Release();
    // Asks the process to end (SIGTERM) and releases it; only this
    // process's own child is ever signalled.
    void Terminate();
    bool IsRunning() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};
