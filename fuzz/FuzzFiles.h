// Files for the fuzz targets whose readers take a path: one private folder
// for the process, memory-backed when the system has it, removed with
// everything in it at exit.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

inline const std::string& FuzzFolder()
{
    static std::string s_folder;
    if (s_folder.empty())
    {
        for (const char* base : {"/dev/shm", "/tmp"})
        {
            std::string pattern = std::string(base) + "/tivane-fuzz-XXXXXX";
            if (mkdtemp(pattern.data()) != nullptr)
            {
                s_folder = pattern;
                break;
            }
        }
        if (s_folder.empty())
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(s_folder, ec);
        });
    }
    return s_folder;
}

// Replaces the file's content; aborts when it cannot.
inline void WriteFuzzFile(const std::string& path, std::string_view bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            std::abort();
        done += static_cast<size_t>(n);
    }
    close(fd);
}

// The file's content; empty when it cannot be read.
inline std::string ReadFuzzFile(const std::string& path)
{
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        std::fclose(f);
    }
    return out;
}
