/*
 * Finds programs on PATH and starts, polls, signals and reaps child processes with posix_spawn and
 * waitpid. A started object keeps the child's id in m_pid until the child is reaped or handed to a
 * background thread, then sets it to -1. That reset matters because the system may give a reaped
 * id to another process.
 */
#include "framework/os/ProcessStart.h"

#include <csignal>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

std::string FindProgramOnPath(const char* pszName)
{
    if (pszName == nullptr || *pszName == '\0' || std::strchr(pszName, '/') != nullptr)
        return {};
    const char* pszPath = std::getenv("PATH");
    if (pszPath == nullptr)
        return {};
    const std::string path = pszPath;
    size_t nStart = 0;
    // With "/usr/bin:/bin" (13 characters) the entries start at 0 and 9; then nStart becomes 14
    // and the loop ends.
    while (nStart <= path.size())
    {
        size_t nEnd = path.find(':', nStart);
        if (nEnd == std::string::npos)
            nEnd = path.size();
        // An empty entry would mean the current folder: never searched.
        if (nEnd > nStart && path[nStart] == '/')
        {
            std::string candidate = path.substr(nStart, nEnd - nStart) + '/' + pszName;
            struct stat st
            {
            };
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        nStart = nEnd + 1;
    }
    return {};
}

CStartedProcess::~CStartedProcess()
{
    Release();
}

bool CStartedProcess::Start(const std::string& program, const std::vector<std::string>& args)
{
    if (m_pid > 0)
    {
        errno = EBUSY;
        return false;
    }
    // The pointers borrow from program and args, which outlive the spawn call. The two extra
    // places are for the program name and the closing null.
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int nError = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (nError != 0)
    {
        // posix_spawn returns its error code, so it is put into errno for the caller.
        errno = nError;
        return false;
    }
    m_pid = pid;
    return true;
}

bool CStartedProcess::HasEnded(int* pnStatus)
{
    // With no child held, the answer is true and *pnStatus stays untouched.
    if (m_pid <= 0)
        return true;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == 0)
        return false;
    m_pid = -1;
    if (pnStatus != nullptr)
    {
        // A failed wait is reported as 127; a child ended by SIGTERM (15) gives 143.
        if (r < 0)
            *pnStatus = 127;
        else if (WIFEXITED(status))
            *pnStatus = WEXITSTATUS(status);
        else
            *pnStatus = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    return true;
}

void CStartedProcess::Release()
{
    if (m_pid <= 0)
        return;
    // The thread takes the id by value, because this object may be gone before the child ends.
    const pid_t pid = m_pid;
    m_pid = -1;
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
}

void CStartedProcess::Terminate()
{
    if (m_pid <= 0)
        return;
    int status = 0;
    // Not yet reaped, so the id is still our child's and no other process's.
    if (::waitpid(m_pid, &status, WNOHANG) == 0)
        ::kill(m_pid, SIGTERM);
    else
    {
        m_pid = -1;
        return;
    }
    Release();
}
