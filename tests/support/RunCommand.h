// Running the outside tools the tests check our files with, and programs
// of our own as a user would. Every outside tool is installed by
// scripts/install-deps.sh; a test that needs one fails, with the reason, when
// it is missing or cannot work: a check skipped or passed without the tool
// would hide a broken install.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A word for the shell: single-quoted, with any single quote inside kept.
inline std::string Quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command and gives what it printed; false when it failed.
inline bool RunCommand(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    return pclose(pipe) == 0;
}

// Debian's python, where python3-olefile installs.
inline std::string Python()
{
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// Whether an outside tool works here: the probe (a command that runs it, or
// loads the module) succeeds. The failure names the Debian package that
// brings it and what the probe printed.
//     ASSERT_TRUE(ToolWorks("/usr/bin/pdftoppm -v", "poppler-utils"));
inline ::testing::AssertionResult ToolWorks(const std::string& probe, const char* package)
{
    std::string output;
    if (RunCommand(probe + " 2>&1", output))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the outside reader does not work: `" << probe << "` failed (package "
                                         << package << ", installed by scripts/install-deps.sh): " << output;
}

// Writes a script into the folder and runs it with the interpreter and the
// arguments (quoted already); what it printed, stderr too. A failure of the
// script fails the test.
inline std::string RunScript(const std::filesystem::path& folder, const std::string& interpreter,
                             const std::string& script, const std::string& args)
{
    const std::filesystem::path scriptPath = folder / "script";
    FILE* f = fopen(scriptPath.c_str(), "w");
    if (f != nullptr)
    {
        fwrite(script.data(), 1, script.size(), f);
        fclose(f);
    }
    std::string out;
    EXPECT_TRUE(RunCommand(interpreter + " '" + scriptPath.string() + "' " + args + " 2>&1", out)) << out;
    return out;
}

// LibreOffice converts the files into outDir, each to <stem>.<format>, in one
// start of the program (it takes seconds to start). It runs as on a fresh
// machine: HOME and its profile are new folders under outDir. False, with
// what it printed, when it failed or left a file unconverted.
inline ::testing::AssertionResult ConvertWithLibreOffice(const std::vector<std::filesystem::path>& files,
                                                         const std::string& format, const std::filesystem::path& outDir)
{
    const char* soffice = "/usr/bin/soffice";
    if (access(soffice, X_OK) != 0)
        return ::testing::AssertionFailure() << soffice
                                             << " is missing (packages libreoffice-draw and libreoffice-impress-nogui, "
                                                "installed by scripts/install-deps.sh)";
    std::filesystem::create_directories(outDir / "home");
    std::string command = "HOME='" + (outDir / "home").string() + "' timeout 300 " + soffice +
                          " -env:UserInstallation=file://" + (outDir / "profile").string() +
                          " --headless --norestore --convert-to " + format + " --outdir '" + outDir.string() + "'";
    for (const std::filesystem::path& f : files)
        command += " '" + f.string() + "'";
    std::string output;
    const bool bRan = RunCommand(command + " 2>&1", output);
    for (const std::filesystem::path& f : files)
    {
        const std::filesystem::path out = outDir / f.stem().concat("." + format);
        if (!bRan || !std::filesystem::exists(out))
            return ::testing::AssertionFailure()
                   << "LibreOffice did not convert " << f << " to " << format << ": " << output;
    }
    return ::testing::AssertionSuccess();
}

// A program run directly (no shell), as the tests of the program itself run
// it: standard input empty, standard output dropped, standard error kept.
struct ProgramRun
{
    int nStatus = -1;       // the exit status; -1 when it did not exit by itself
    bool bTimedOut = false; // killed at the time limit
    std::string err;
};

struct ProgramLimits
{
    // Seconds before the program is killed, so a program that hangs fails
    // its test instead of stopping the run.
    int nSeconds = 60;
    // The largest file the program may write (RLIMIT_FSIZE); 0 for none.
    unsigned long long nFileSize = 0;
};

inline ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramLimits& limits = ProgramLimits())
{
    ProgramRun run;
    FILE* errFile = std::tmpfile();
    if (errFile == nullptr)
        return run;
    const int errFd = fileno(errFile);
    if (argv.empty())
    {
        std::fclose(errFile);
        return run;
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(errFd, 2);
        if (limits.nFileSize != 0)
        {
            const rlimit limit = {limits.nFileSize, limits.nFileSize};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid > 0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.nSeconds);
        int status = 0;
        for (;;)
        {
            const pid_t got = waitpid(pid, &status, WNOHANG);
            if (got == pid)
                break;
            if (got < 0 && errno != EINTR)
                break;
            if (std::chrono::steady_clock::now() >= deadline)
            {
                run.bTimedOut = true;
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            usleep(10000);
        }
        if (WIFEXITED(status) && !run.bTimedOut)
            run.nStatus = WEXITSTATUS(status);
    }
    lseek(errFd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = read(errFd, buffer, sizeof buffer)) > 0)
        run.err.append(buffer, static_cast<size_t>(n));
    std::fclose(errFile);
    return run;
}
