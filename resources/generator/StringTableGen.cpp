// Writes a module's string table as C++ from its UTF-8 data file, at build
// time:
//
//   StringTableGen <data file> <output .cpp> <header> <function> <max bytes>
//
// The data file holds one text per line, "id<TAB>text"; lines starting with
// '#' and empty lines are skipped. The output includes <header> and defines
// `const CStringTable& <function>()` over the texts in code page 932, sorted
// by id. Texts have no escapes: a control character or a backslash in a text
// is refused, so a line always means what it shows.
//
// Any fault fails the build with "file:line: message" and writes nothing: a
// text code page 932 cannot hold (or gives back as another character), a
// text longer than <max bytes> there, an id outside 1..65535 or repeated, a
// line without a tab or with an empty text.
#include "framework/core/CodePage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace
{

// Bounds on the input, far above any real table.
constexpr std::size_t kMaxFileBytes = 8u << 20;
constexpr std::size_t kMaxLineBytes = 4096;
constexpr unsigned kMaxId = 65535;

struct Fault
{
    std::string message;
};

std::string ReadFile(const std::string& path)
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

bool IsIdentifier(std::string_view s)
{
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return !s.empty() && alpha(s[0]) && std::all_of(s.begin(), s.end(), [&](char c) { return alpha(c) || digit(c); });
}

// The texts by id, in code page 932.
std::map<unsigned, std::string> Parse(const std::string& path, const std::string& data, std::size_t maxBytes)
{
    std::map<unsigned, std::string> texts;
    std::map<unsigned, std::size_t> lineOf;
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

        if (line.size() > kMaxLineBytes)
            fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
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
        if (const auto it = lineOf.find(static_cast<unsigned>(id)); it != lineOf.end())
            fail("id " + std::to_string(id) + " is already used on line " + std::to_string(it->second));

        const std::string_view utf8 = line.substr(tab + 1);
        if (utf8.empty())
            fail("empty text");
        for (const char c : utf8)
        {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b == 0x7F)
                fail("control character in the text");
            if (c == '\\')
                fail("backslash in the text (reserved for escapes)");
        }

        bool lossless = false;
        const CString cp932 = Utf8ToCp932(utf8, &lossless);
        if (!lossless)
            fail("the text has a character that code page 932 cannot hold (or is not UTF-8)");
        const std::string bytes(cp932.GetString(), static_cast<std::size_t>(cp932.GetLength()));
        if (Cp932ToUtf8(bytes) != utf8)
            fail("the text comes back from code page 932 with another character (e.g. U+301C becomes U+FF5E)");
        if (bytes.size() > maxBytes)
            fail("the text is " + std::to_string(bytes.size()) + " bytes in code page 932, more than " +
                 std::to_string(maxBytes));

        texts.emplace(static_cast<unsigned>(id), bytes);
        lineOf.emplace(static_cast<unsigned>(id), lineNo);
    }
    return texts;
}

// A C string literal of code page 932 bytes: printable ASCII as itself,
// both bytes of a double-byte character and any other byte as \xNN.
std::string Literal(const std::string& bytes)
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

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Generate(const std::map<unsigned, std::string>& texts, const std::string& source, const std::string& header,
                     const std::string& function)
{
    std::ostringstream out;
    out << "// Generated by StringTableGen from " << BaseName(source) << "; edit that file.\n"
        << "// Texts are code page 932 bytes.\n"
        << "#include \"" << header << "\"\n\n";
    if (texts.empty())
    {
        out << "const CStringTable& " << function << "()\n{\n"
            << "    static const CStringTable table(nullptr, 0);\n"
            << "    return table;\n}\n";
        return out.str();
    }
    out << "namespace\n{\n\n"
        << "const CStringTableEntry kEntries[] = {\n";
    for (const auto& [id, bytes] : texts)
        out << "    {" << id << ", " << Literal(bytes) << "}, // " << Cp932ToUtf8(bytes) << "\n";
    out << "};\n\n} // namespace\n\n"
        << "const CStringTable& " << function << "()\n{\n"
        << "    static const CStringTable table(kEntries);\n"
        << "    return table;\n}\n";
    return out.str();
}

void Run(int argc, char** argv)
{
    if (argc != 6)
        throw Fault{"usage: StringTableGen <data file> <output .cpp> <header> <function> <max bytes>"};
    const std::string input = argv[1];
    const std::string output = argv[2];
    const std::string header = argv[3];
    const std::string function = argv[4];
    const std::string_view maxText = argv[5];
    if (header.empty() || header.find_first_of("\"\n") != std::string::npos)
        throw Fault{"bad header name: " + header};
    if (!IsIdentifier(function))
        throw Fault{"bad function name: " + function};
    std::size_t maxBytes = 0;
    const auto [end, ec] = std::from_chars(maxText.data(), maxText.data() + maxText.size(), maxBytes);
    if (ec != std::errc() || end != maxText.data() + maxText.size() || maxBytes == 0 || maxBytes > kMaxLineBytes)
        throw Fault{"bad byte bound: " + std::string(maxText)};

    const std::string text = Generate(Parse(input, ReadFile(input), maxBytes), input, header, function);

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
    {
        std::remove(output.c_str());
        throw Fault{output + ": cannot be written"};
    }
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        Run(argc, argv);
    }
    catch (const Fault& f)
    {
        std::fprintf(stderr, "%s\n", f.message.c_str());
        return 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "StringTableGen: %s\n", e.what());
        return 1;
    }
    return 0;
}
