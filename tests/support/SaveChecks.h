// Checks for the tests of saving files: contents that tell whether they were
// written whole by one writer, a picture of a folder tree to show that a save
// touched nothing but the file it saved, and writers in child processes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace SaveChecks
{

// What a save that must change nothing outside the file leaves.
inline const std::vector<std::string> NoChanges;

// A mode as the shell shows it, for messages.
inline std::string Octal(mode_t mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "0%o", static_cast<unsigned>(mode));
    return text;
}

// "TVSV", writer, round, payload length, FNV-1a of the payload, payload. The
// lengths differ from round to round, so bytes of two writers never make a
// record that checks.
constexpr char kMagic[4] = {'T', 'V', 'S', 'V'};
constexpr size_t kHeader = 4 + 4 + 4 + 4 + 8;

inline uint64_t Fnv1a(const char* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
    return h;
}

inline void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>(v >> (8 * i)));
}

inline uint32_t Get32(const char* p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

inline std::string MakeRecord(uint32_t writer, uint32_t round)
{
    const uint32_t length = 1000 + (writer * 7919u + round * 104729u) % 200000u;
    std::string payload(length, '\0');
    uint32_t x = writer * 2654435761u + round + 1;
    for (char& c : payload)
    {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
    }
    std::string s(kMagic, 4);
    Put32(s, writer);
    Put32(s, round);
    Put32(s, length);
    const uint64_t h = Fnv1a(payload.data(), payload.size());
    Put32(s, static_cast<uint32_t>(h));
    Put32(s, static_cast<uint32_t>(h >> 32));
    return s + payload;
}

// Whether the bytes are one whole record; the writer goes to *pWriter.
inline bool IsWholeRecord(const std::string& s, uint32_t* pWriter = nullptr)
{
    if (s.size() < kHeader || std::memcmp(s.data(), kMagic, 4) != 0)
        return false;
    const uint32_t length = Get32(s.data() + 12);
    if (s.size() != kHeader + length)
        return false;
    const uint64_t h = Get32(s.data() + 16) | (static_cast<uint64_t>(Get32(s.data() + 20)) << 32);
    if (h != Fnv1a(s.data() + kHeader, length))
        return false;
    if (pWriter != nullptr)
        *pWriter = Get32(s.data() + 4);
    return true;
}

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every entry under the root (links not followed), each with what would show
// that it changed: its kind, inode, mode, owner, time of change (not for
// folders) and its contents or link target.
using TreePicture = std::map<std::string, std::string>;

inline TreePicture PictureOf(const std::filesystem::path& root)
{
    TreePicture picture;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    {
        const std::string path = it->path().string();
        struct stat st
        {
        };
        if (lstat(path.c_str(), &st) != 0)
            continue;
        std::ostringstream what;
        what << std::oct << st.st_mode << std::dec << " ino " << st.st_ino << " uid " << st.st_uid;
        // A folder's times change with every name made in it; its entries
        // show what changed.
        if (!S_ISDIR(st.st_mode))
            what << " ctime " << st.st_ctim.tv_sec << "." << st.st_ctim.tv_nsec;
        if (S_ISLNK(st.st_mode))
            what << " -> " << std::filesystem::read_symlink(it->path(), ec).string();
        else if (S_ISREG(st.st_mode))
        {
            const std::string bytes = ReadAll(it->path());
            what << " bytes " << Fnv1a(bytes.data(), bytes.size()) << "/" << bytes.size();
        }
        picture[path] = what.str();
    }
    return picture;
}

// The entries of the picture that are not the named ones.
inline TreePicture Without(TreePicture picture, const std::vector<std::filesystem::path>& paths)
{
    for (const auto& p : paths)
        picture.erase(p.string());
    return picture;
}

// What differs between two pictures, one line per entry, for a readable
// failure; empty when nothing does.
inline std::vector<std::string> Changes(const TreePicture& before, const TreePicture& after)
{
    std::vector<std::string> changes;
    for (const auto& [path, was] : before)
    {
        const auto it = after.find(path);
        if (it == after.end())
            changes.push_back("gone: " + path);
        else if (it->second != was)
            changes.push_back("changed: " + path + ": " + was + " => " + it->second);
    }
    for (const auto& [path, is] : after)
        if (before.find(path) == before.end())
            changes.push_back("new: " + path + ": " + is);
    return changes;
}

// Runs each function in a child process of its own, all at once, calls
// whileWaiting over and over until they have all ended, and returns their
// exit codes (-1 for a child that did not exit normally).
inline std::vector<int> RunInChildren(const std::vector<std::function<int()>>& bodies,
                                      const std::function<void()>& whileWaiting = nullptr)
{
    std::vector<pid_t> children;
    for (const auto& body : bodies)
    {
        const pid_t pid = fork();
        if (pid == 0)
            _exit(body());
        children.push_back(pid);
    }
    std::vector<int> codes(children.size(), -1);
    std::vector<bool> ended(children.size(), false);
    for (size_t left = children.size(); left > 0;)
    {
        if (whileWaiting)
            whileWaiting();
        for (size_t i = 0; i < children.size(); ++i)
        {
            if (ended[i])
                continue;
            int status = 0;
            const pid_t got = children[i] < 0 ? children[i] : waitpid(children[i], &status, whileWaiting ? WNOHANG : 0);
            if (got == 0)
                continue;
            ended[i] = true;
            --left;
            if (got == children[i] && got > 0 && WIFEXITED(status))
                codes[i] = WEXITSTATUS(status);
        }
    }
    return codes;
}

} // namespace SaveChecks
