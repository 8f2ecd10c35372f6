// Running a built program as a child process with its standard input and
// output on /dev/null, standard error into a file (or /dev/null), and its
// address space limited if asked: its exit status and resource use.
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ChildRun
{
    int nStatus = -1; // the exit status; -1 when it did not exit
    rusage usage{};   // ru_maxrss: its peak resident memory, KB
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// addressLimit 0: no limit. Each thread's allocator arena would reserve 64 MB
// of address space: under a limit the child gets two. A program built with
// AddressSanitizer reserves terabytes for its shadow and cannot start under
// any limit: there the limit is left out, and the sanitizer watches memory.
inline ChildRun RunChildProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::string& errFile = "/dev/null", size_t addressLimit = 0)
{
    const pid_t child = fork();
    if (child == 0)
    {
        if (addressLimit != 0 && !kAddressSanitizer)
        {
            const rlimit limit{addressLimit, addressLimit};
            setrlimit(RLIMIT_AS, &limit);
            setenv("MALLOC_ARENA_MAX", "2", 1);
        }
        const int in = open("/dev/null", O_RDWR), err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(in, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ChildRun run;
    int status = 0;
    if (child > 0 && wait4(child, &status, 0, &run.usage) == child && WIFEXITED(status))
        run.nStatus = WEXITSTATUS(status);
    return run;
}
