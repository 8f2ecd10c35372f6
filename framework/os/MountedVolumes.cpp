/*
 * Turns the text of the kernel's mount table into a list of volumes, with labels found through a
 * folder of device links. ListMountedVolumes picks the paths under a lock, reads the table and
 * hands its text to ParseMountTable, which splits each line, drops partial bind mounts and keeps
 * the last mount on each mount point. Labels are matched by comparing resolved device paths, and
 * the label folder is read at most once per parse.
 */
#include "framework/os/MountedVolumes.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <limits.h>
#include <stdlib.h>

namespace
{

constexpr const char* kProcessTable = "/proc/self/mountinfo";
constexpr const char* kLabelFolder = "/dev/disk/by-label";

// Guards the two strings below, which SetMountTableForTests may change while another thread lists
// volumes.
std::mutex g_tableLock;
std::string g_strTestTable;
std::string g_strTestLabels;

// The kernel writes space, tab, newline and backslash in names as octal
// escapes; udev's label links use "\xHH".
std::string Unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' && text[i + 2] >= '0' &&
            text[i + 2] <= '7' && text[i + 3] >= '0' && text[i + 3] <= '7')
        {
            // The first digit is at most 3, so the value fits in a byte: "\040" gives 0 * 64 + 4 *
            // 8 + 0 = 32, a space.
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        }
        else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 3])))
        {
            out += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        }
        else
            out += text[i];
    }
    return out;
}

std::string ReadTable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Sized to the cap up front, since files under /proc report no size; gcount then cuts it to
    // what arrived, which is nothing when the file cannot be opened.
    std::string text(kMaxMountTableBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Resolves links, so a label link and a mount source that name one device differently compare
// equal. Empty when the path does not resolve.
std::string CanonicalOf(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// Label -> device, read once per listing; a folder of more links than this
// is read in part.
constexpr size_t kMaxLabels = 1024;

std::string LabelOf(const std::string& source, const char* pszLabelFolder,
                    std::vector<std::pair<std::string, std::string>>& labels, bool& bRead)
{
    if (!bRead)
    {
        // Set before the folder is opened, so a missing one is not tried again for each volume.
        bRead = true;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(pszLabelFolder, ec), end; !ec && it != end; it.increment(ec))
        {
            if (labels.size() >= kMaxLabels)
                break;
            const std::string device = CanonicalOf(it->path().string());
            if (!device.empty())
                labels.emplace_back(device, Unescape(it->path().filename().string()));
        }
    }
    // Sources such as "tmpfs" or "host:/export" are not local paths and have no label link.
    if (source.empty() || source[0] != '/')
        return std::string();
    const std::string device = CanonicalOf(source);
    for (const auto& [path, label] : labels)
    {
        if (!device.empty() && path == device)
            return label;
    }
    return std::string();
}

} // namespace

std::vector<CMountedVolume> ParseMountTable(const std::string& strTable, const char* pszLabelFolder)
{
    std::vector<CMountedVolume> volumes;
    std::vector<std::pair<std::string, std::string>> labels;
    bool bLabelsRead = pszLabelFolder == nullptr;
    std::istringstream lines(strTable);
    std::string line;
    while (std::getline(lines, line) && volumes.size() < kMaxMountedVolumes)
    {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::istringstream words(line);
        std::vector<std::string> fields;
        std::string word;
        while (words >> word && fields.size() < 64)
            fields.push_back(word);
        // Six fixed fields come first, then any number of optional ones up to the "-". In "25 1
        // 8:2 / /data rw shared:3 - ext4 /dev/sdb1 rw" the search starts at field 6, finds the
        // dash at 7, and so takes the type from 8 and the source from 9.
        size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        // Without a dash the index equals the field count, so this test drops that line too.
        if (fields.size() < 5 || dash + 2 >= fields.size())
            continue;
        CMountedVolume volume;
        // Unescaped only after the split, as a space in the name would otherwise break it into two
        // fields.
        volume.strRoot = Unescape(fields[4]);
        // Only an absolute path names a place; an escaped zero would cut it.
        if (volume.strRoot.empty() || volume.strRoot[0] != '/' || volume.strRoot.find('\0') != std::string::npos)
            continue;
        volume.strFileSystem = fields[dash + 1];
        volume.strSource = Unescape(fields[dash + 2]);
        // A bind mount of a part of a volume (a container's /etc/hosts) is
        // not a drive; btrfs mounts its subvolumes that way.
        if (fields[3] != "/" && volume.strRoot != "/" && volume.strFileSystem != "btrfs")
            continue;
        const std::string& type = volume.strFileSystem;
        volume.bKeepCase = !(type == "vfat" || type == "msdos" || type == "exfat");
        if (pszLabelFolder != nullptr)
            volume.strLabel = LabelOf(volume.strSource, pszLabelFolder, labels, bLabelsRead);
        // A volume mounted over another hides it: the later entry stands.
        for (auto it = volumes.begin(); it != volumes.end(); ++it)
        {
            if (it->strRoot == volume.strRoot)
            {
                volumes.erase(it);
                break;
            }
        }
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::vector<CMountedVolume> ListMountedVolumes()
{
    std::string table;
    std::string labels;
    {
        // Held only while the paths are copied; the file reads run without it.
        std::lock_guard<std::mutex> lock(g_tableLock);
        table = g_strTestTable.empty() ? kProcessTable : g_strTestTable;
        // A test table set without a label folder leaves this empty, which turns labels off
        // instead of mixing in the machine's own.
        labels = g_strTestTable.empty() ? kLabelFolder : g_strTestLabels;
    }
    return ParseMountTable(ReadTable(table), labels.empty() ? nullptr : labels.c_str());
}

void SetMountTableForTests(const char* pszTable, const char* pszLabelFolder)
{
    std::lock_guard<std::mutex> lock(g_tableLock);
    g_strTestTable = pszTable != nullptr ? pszTable : "";
    g_strTestLabels = pszLabelFolder != nullptr ? pszLabelFolder : "";
}
