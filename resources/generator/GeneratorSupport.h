// What the build's resource generators share: reading data files with a
// bound, code page 932 texts that must come back unchanged, the string data
// format (string tables and the command strings the toolbars check), C
// literals, and writing the output only when it is whole. Every fault is a
// Fault whose message names the file and line where there is one; the
// generator then fails the build and writes nothing.
#pragma once

#include "framework/core/CodePage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

namespace ResourceGen
{

// Bounds on the input, far above any real table.
constexpr std::size_t kMaxFileBytes = 8u << 20;
constexpr std::size_t kMaxStringLineBytes = 4096;
constexpr unsigned kMaxId = 65535;

struct Fault
{
    std::string message;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Fault{path + ": cannot be read"};
    std::string text;
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxFileBytes)
            throw Fault{path + ": longer than " + std::to_string(kMaxFileBytes) + " bytes"};
    }
    if (in.bad())
        throw Fault{path + ": cannot be read"};
    return text;
}

// Code page 932 bytes of a UTF-8 text; a fault (without a place) when code
// page 932 cannot hold it, gives it back as another character, or needs more
// than maxBytes for it.
inline std::string ToCp932(std::string_view utf8, std::size_t maxBytes)
{
    bool lossless = false;
    const CString cp932 = Utf8ToCp932(utf8, &lossless);
    if (!lossless)
        throw Fault{"the text has a character that code page 932 cannot hold (or is not UTF-8)"};
    std::string bytes(cp932.GetString(), static_cast<std::size_t>(cp932.GetLength()));
    if (Cp932ToUtf8(bytes) != utf8)
        throw Fault{"the text comes back from code page 932 with another character (e.g. U+301C becomes U+FF5E)"};
    if (bytes.size() > maxBytes)
        throw Fault{"the text is " + std::to_string(bytes.size()) + " bytes in code page 932, more than " +
                    std::to_string(maxBytes)};
    return bytes;
}

// The texts by id, in code page 932, and where each was given.
struct StringTable
{
    std::map<unsigned, std::string> texts;
    std::map<unsigned, std::string> placeOf; // "file:line"
};

// Adds the texts of one string data file to the table: one text per line,
// "id<TAB>text", '#' lines and empty lines skipped; the escapes "\n", "\r",
// "\t" and "\\" and no other; ids 1..65535, each given once across all
// the files added; texts not empty and at most maxBytes in code page 932.
inline void ParseStringData(const std::string& path, const std::string& data, std::size_t maxBytes, StringTable& table)
{
    auto& texts = table.texts;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < data.size())
    {
        std::size_t end = data.find('\n', pos);
        if (end == std::string::npos)
            end = data.size();
        const std::string_view line(data.data() + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        auto fail = [&](const std::string& what) { throw Fault{path + ":" + std::to_string(lineNo) + ": " + what}; };

        if (line.size() > kMaxStringLineBytes)
            fail("line longer than " + std::to_string(kMaxStringLineBytes) + " bytes");
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            fail("no tab between the id and the text");

        const std::string_view idText = line.substr(0, tab);
        if (idText.empty() || !std::all_of(idText.begin(), idText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            fail("the id is not a decimal number");
        unsigned long long id = 0;
        if (idText.size() > 10)
            id = kMaxId + 1;
        else
            std::from_chars(idText.data(), idText.data() + idText.size(), id);
        if (id < 1 || id > kMaxId)
            fail("id " + std::string(idText) + " is outside 1.." + std::to_string(kMaxId));
        if (const auto it = table.placeOf.find(static_cast<unsigned>(id)); it != table.placeOf.end())
            fail("id " + std::to_string(id) + " is already used at " + it->second);

        const std::string_view raw = line.substr(tab + 1);
        if (raw.empty())
            fail("empty text");
        std::string utf8;
        for (std::size_t i = 0; i < raw.size(); ++i)
        {
            const auto b = static_cast<unsigned char>(raw[i]);
            if (b < 0x20 || b == 0x7F)
                fail("control character in the text (write \\n, \\r or \\t)");
            if (raw[i] != '\\')
            {
                utf8 += raw[i];
                continue;
            }
            const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
            switch (next)
            {
            case 'n':
                utf8 += '\n';
                break;
            case 'r':
                utf8 += '\r';
                break;
            case 't':
                utf8 += '\t';
                break;
            case '\\':
                utf8 += '\\';
                break;
            default:
                fail("unknown escape in the text (only \\n, \\r, \\t and \\\\)");
            }
            ++i;
        }

        std::string bytes;
        try
        {
            bytes = ToCp932(utf8, maxBytes);
        }
        catch (const Fault& f)
        {
            fail(f.message);
        }

        texts.emplace(static_cast<unsigned>(id), bytes);
        table.placeOf.emplace(static_cast<unsigned>(id), path + ":" + std::to_string(lineNo));
    }
}

// A C string literal of code page 932 bytes: printable ASCII as itself,
// both bytes of a double-byte character and any other byte as \xNN.
inline std::string Literal(const std::string& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string s = "\"";
    bool afterHex = false;
    auto escape = [&](unsigned char b) {
        s += "\\x";
        s += kHex[b >> 4];
        s += kHex[b & 0xF];
        afterHex = true;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (IsDBCSLeadByte(b) && i + 1 < bytes.size())
        {
            escape(b);
            escape(static_cast<unsigned char>(bytes[++i]));
        }
        else if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?')
        {
            // A hex escape would swallow a hex digit after it.
            if (afterHex && std::isxdigit(b))
                s += "\" \"";
            s += static_cast<char>(b);
            afterHex = false;
        }
        else
            escape(b);
    }
    return s + "\"";
}

// The text as it stands in a data file, quoted, for the comment beside its
// literal: a line break or a final backslash would end or splice the comment.
inline std::string Shown(const std::string& bytes)
{
    std::string s = "\"";
    for (const char c : Cp932ToUtf8(bytes))
    {
        switch (c)
        {
        case '\n':
            s += "\\n";
            break;
        case '\r':
            s += "\\r";
            break;
        case '\t':
            s += "\\t";
            break;
        case '\\':
            s += "\\\\";
            break;
        default:
            s += c;
        }
    }
    return s + "\"";
}

// Writes the whole output, or removes what was begun.
inline void WriteOutput(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
    {
        std::remove(path.c_str());
        throw Fault{path + ": cannot be written"};
    }
}

// main() of a generator: runs it and turns a fault into a message and exit
// status 1.
inline int RunGenerator(const char* name, int argc, char** argv, void (*run)(int, char**))
{
    try
    {
        run(argc, argv);
    }
    catch (const Fault& f)
    {
        std::fprintf(stderr, "%s\n", f.message.c_str());
        return 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
    return 0;
}

} // namespace ResourceGen
