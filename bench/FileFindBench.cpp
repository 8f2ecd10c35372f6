// Listing a folder of 100,000 files through the helper process (CFileFindEx:
// the request, the helper's match, status reads and one shared block, the
// copy and every FindNextFile) against `ls -f` (names only, unsorted) and
// `ls -f -l` (with each file's status) on the same folder. Goal: within 3x
// of `ls -f`. Best of seven runs each, after one warm-up of each.
#include "foundation/files/FileFindEx.h"
#include "framework/os/RummoExchange.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

namespace fs = std::filesystem;
constexpr int kFiles = 100000;
constexpr int kRuns = 7;

double Seconds(const std::chrono::steady_clock::duration& d)
{
    return std::chrono::duration<double>(d).count();
}

// One run of ls with its output thrown away.
void RunLs(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ls", &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

template <class F> double Best(F&& f)
{
    f();
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
    }
    return best;
}

} // namespace

int main()
{
    char scratch[] = "/tmp/tivane-filefind-bench-XXXXXX";
    if (mkdtemp(scratch) == nullptr)
        return 1;
    const fs::path root = scratch;
    const fs::path runtime = root / "runtime";
    const fs::path folder = root / "files";
    fs::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    fs::create_directory(folder);
    for (int i = 0; i < kFiles; ++i)
        close(open((folder / ("document-" + std::to_string(i) + ".tvx")).c_str(), O_CREAT | O_WRONLY, 0600));

    size_t nListed = 0;
    const CString strPattern = CString(folder.c_str()) + "/*.*";
    const double helper = Best([&] {
        CFileFindEx finder;
        nListed = 0;
        for (BOOL bMore = finder.FindFile(strPattern); bMore;)
        {
            bMore = finder.FindNextFile();
            nListed += finder.GetLength() == 0 ? 1 : 0;
        }
    });
    const double lsNames = Best([&] { RunLs({"ls", "-f", folder.string()}); });
    const double lsLong = Best([&] { RunLs({"ls", "-f", "-l", folder.string()}); });
    CFileFindEx::CloseHelper();
    std::printf("%d files, %zu listed\n", kFiles, nListed);
    std::printf("CFileFindEx through the helper: %8.1f ms\n", helper * 1000);
    std::printf("ls -f:                          %8.1f ms (ratio %.2f, goal within 3)\n", lsNames * 1000,
                helper / lsNames);
    std::printf("ls -f -l:                       %8.1f ms (ratio %.2f)\n", lsLong * 1000, helper / lsLong);
    // The helper may be removing its socket as it ends.
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
