// INI files: reading sections and keys back, and writing into a file of any
// content. The input is the file's bytes, optionally followed by two zero
// bytes and a write as zero-separated fields: section, key, value (a missing
// value deletes the key, a missing key the section).
//
// Every accepted write must read back and must not grow the file when it is
// repeated: a name the writer accepts is one the reader finds.
#include "framework/os/PrivateProfile.h"

#include "FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace
{

const std::string& FilePath()
{
    static const std::string s_file = FuzzFolder() + "/f.ini";
    return s_file;
}

// Reads a key with a buffer of the given size; the count must be the length
// of the text handed back and fit the buffer.
std::string Get(const char* section, const char* key, DWORD size)
{
    std::vector<char> buf(size > 0 ? size : 1, '\x7F');
    const DWORD n = GetPrivateProfileString(section, key, "dflt", buf.data(), size, FilePath().c_str());
    if (size == 0)
    {
        if (n != 0)
            std::abort();
        return std::string();
    }
    if (n >= size || std::strlen(buf.data()) != n)
        std::abort();
    return std::string(buf.data(), n);
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The names the file appears to hold, found loosely: the reader must cope
// with whatever these turn out to be.
std::vector<std::string> NamesIn(std::string_view text)
{
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < text.size() && names.size() < 64)
    {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos)
            nl = text.size();
        const std::string_view line = TrimBlanks(text.substr(pos, nl - pos));
        if (!line.empty() && line.front() == '[')
            names.emplace_back(line.substr(1, line.find(']', 1) - 1));
        else if (const size_t eq = line.find('='); eq != std::string_view::npos)
            names.emplace_back(line.substr(0, eq));
        pos = nl + 1;
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find(std::string_view("\0\0", 2));
    const std::string_view fileBytes = input.substr(0, split);
    const std::string& path = FilePath();
    WriteFuzzFile(path, fileBytes);

    // Every name against every section seen, with buffers of several sizes.
    const std::vector<std::string> names = NamesIn(fileBytes);
    static constexpr DWORD kSizes[] = {0, 1, 2, 3, 8, 300};
    size_t round = 0;
    for (size_t i = 0; i < names.size() && i < 16; ++i)
    {
        for (size_t j = 0; j < names.size() && j < 16; ++j)
            Get(names[i].c_str(), names[j].c_str(), kSizes[round++ % std::size(kSizes)]);
    }
    Get("", "", 300);

    if (split == std::string_view::npos)
        return 0;

    // The write: up to three fields after the two zero bytes.
    std::vector<std::string> fields;
    std::string_view rest = input.substr(split + 2);
    while (fields.size() < 3)
    {
        const size_t zero = rest.find('\0');
        fields.emplace_back(rest.substr(0, zero));
        if (zero == std::string_view::npos)
            break;
        rest.remove_prefix(zero + 1);
    }
    const char* section = fields[0].c_str();
    const char* key = fields.size() > 1 ? fields[1].c_str() : nullptr;
    const char* value = fields.size() > 2 ? fields[2].c_str() : nullptr;
    if (!WritePrivateProfileString(section, key, value, path.c_str()) || key == nullptr || value == nullptr)
        return 0;

    // The value as it reads back: blanks dropped, then a pair of matching
    // quotes.
    std::string_view expected = TrimBlanks(value);
    if (expected.size() >= 2 && (expected.front() == '"' || expected.front() == '\'') &&
        expected.back() == expected.front())
        expected = expected.substr(1, expected.size() - 2);
    if (Get(section, key, static_cast<DWORD>(std::strlen(value) + 1)) != expected)
        std::abort();

    const std::string once = ReadFuzzFile(path);
    if (!WritePrivateProfileString(section, key, value, path.c_str()) || ReadFuzzFile(path) != once)
        std::abort();
    return 0;
}
