#include "framework/os/PrivateProfile.h"

#include "framework/core/CodePage.h"
#include "framework/core/String.h"
#include "framework/os/SafeSaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace
{

enum class LineKind
{
    other,
    section,
    key
};

struct Line
{
    size_t begin = 0; // first byte of the line
    size_t end = 0;   // one past its line break
    LineKind kind = LineKind::other;
    bool blank = false;
    std::string_view name;  // section or key name
    std::string_view value; // value of a key line
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Index of the first single-byte ch in s, walking double-byte characters
// whole; npos when there is none.
size_t FindChar(std::string_view s, char ch)
{
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n; i = NextCharIndex(s.data(), n, i))
    {
        if (s[static_cast<size_t>(i)] == ch)
            return static_cast<size_t>(i);
    }
    return std::string_view::npos;
}

char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    const int n = static_cast<int>(a.size());
    for (int i = 0; i < n;)
    {
        const int next = NextCharIndex(a.data(), n, i);
        if (next - i == 1)
        {
            if (FoldAscii(a[static_cast<size_t>(i)]) != FoldAscii(b[static_cast<size_t>(i)]))
                return false;
        }
        else if (a.substr(static_cast<size_t>(i), 2) != b.substr(static_cast<size_t>(i), 2))
            return false;
        i = next;
    }
    return true;
}

std::vector<Line> ParseLines(const std::string& text)
{
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size())
    {
        Line line;
        line.begin = pos;
        const size_t nl = text.find('\n', pos);
        line.end = nl == std::string::npos ? text.size() : nl + 1;
        std::string_view body(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
        body = Trim(body);
        line.blank = body.empty();
        if (!body.empty() && body.front() == '[')
        {
            body.remove_prefix(1);
            const size_t close = FindChar(body, ']');
            line.kind = LineKind::section;
            line.name = Trim(close == std::string_view::npos ? body : body.substr(0, close));
        }
        else if (!body.empty() && body.front() != ';')
        {
            const size_t eq = FindChar(body, '=');
            if (eq != std::string_view::npos)
            {
                line.kind = LineKind::key;
                line.name = Trim(body.substr(0, eq));
                line.value = Trim(body.substr(eq + 1));
            }
        }
        lines.push_back(line);
        pos = line.end;
    }
    return lines;
}

bool ReadWholeFile(const char* pszFileName, std::string& out)
{
    const std::string path = Cp932ToUtf8(pszFileName);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[8192];
    for (;;)
    {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            const int err = errno;
            close(fd);
            errno = err;
            return n == 0;
        }
        out.append(buf, static_cast<size_t>(n));
    }
}

// The section's header line and the lines up to the next header, as indexes
// [header, end); header is -1 when the file has no such section.
struct SectionSpan
{
    int header = -1;
    int end = -1;
};

SectionSpan FindSection(const std::vector<Line>& lines, std::string_view section)
{
    SectionSpan span;
    const int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i)
    {
        if (lines[static_cast<size_t>(i)].kind == LineKind::section &&
            SameName(lines[static_cast<size_t>(i)].name, section))
        {
            span.header = i;
            span.end = i + 1;
            while (span.end < n && lines[static_cast<size_t>(span.end)].kind != LineKind::section)
                ++span.end;
            return span;
        }
    }
    return span;
}

int FindKey(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key)
{
    for (int i = span.header + 1; i < span.end; ++i)
    {
        if (lines[static_cast<size_t>(i)].kind == LineKind::key && SameName(lines[static_cast<size_t>(i)].name, key))
            return i;
    }
    return -1;
}

// Copies s into the buffer, cut to nSize - 1 bytes at a character boundary.
// A zero byte read from the file ends the text, so that the count is the
// length the caller sees.
DWORD CopyOut(std::string_view s, LPSTR lpOut, DWORD nSize)
{
    if (lpOut == nullptr || nSize == 0)
        return 0;
    s = s.substr(0, s.find('\0'));
    const int limit = static_cast<int>(std::min<size_t>(s.size(), nSize - 1));
    int len = 0;
    while (len < limit)
    {
        const int next = NextCharIndex(s.data(), static_cast<int>(s.size()), len);
        if (next > limit)
            break;
        len = next;
    }
    std::memcpy(lpOut, s.data(), static_cast<size_t>(len));
    lpOut[len] = '\0';
    return static_cast<DWORD>(len);
}

// New lines follow the file's first line break; CR LF in a new file.
const char* LineBreakOf(const std::string& text)
{
    const size_t nl = text.find('\n');
    return (nl == std::string::npos || (nl > 0 && text[nl - 1] == '\r')) ? "\r\n" : "\n";
}

bool HasLineBreak(LPCSTR psz)
{
    return psz != nullptr && std::strpbrk(psz, "\r\n") != nullptr;
}

// Whether the name's last character is a lead byte without its trail byte,
// which would take the "=" or "]" written after it as its own.
bool EndsInLoneLeadByte(std::string_view s)
{
    const int n = static_cast<int>(s.size());
    int last = 0;
    for (int i = 0; i < n; i = NextCharIndex(s.data(), n, i))
        last = i;
    return n > 0 && last == n - 1 && IsLeadByte932(static_cast<BYTE>(s.back()));
}

// Whether a section name, as written between brackets, reads back as itself.
bool IsWritableSection(LPCSTR psz)
{
    return psz != nullptr && !HasLineBreak(psz) && FindChar(psz, ']') == std::string_view::npos &&
           !EndsInLoneLeadByte(Trim(psz));
}

// Whether a key, as written before "=", reads back as itself: not empty, and
// not read as a section header, a comment or part of a double-byte character.
bool IsWritableKey(LPCSTR psz)
{
    if (psz == nullptr || HasLineBreak(psz) || FindChar(psz, '=') != std::string_view::npos)
        return false;
    const std::string_view key = Trim(psz);
    return !key.empty() && key.front() != '[' && key.front() != ';' && !EndsInLoneLeadByte(key);
}

// Saves the new text in the file's place, so readers see the old file or the
// new one. The edit reads the old text under the save's lock: two writers of
// one file, in two processes, never lose each other's keys. An edit that
// changes nothing returns false and leaves the file as it was.
template <typename Edit> BOOL EditProfileFile(const char* pszFileName, Edit edit)
{
    CSafeSaveFile file;
    CFileException fe;
    if (!file.Begin(pszFileName, &fe))
    {
        errno = fe.m_lOsError > 0 ? static_cast<int>(fe.m_lOsError) : EIO;
        return FALSE;
    }
    std::string text;
    if (!ReadWholeFile(pszFileName, text) && errno != ENOENT)
    {
        const int err = errno;
        file.Abort();
        errno = err;
        return FALSE;
    }
    std::string out;
    if (!edit(text, out))
    {
        file.Abort();
        return TRUE;
    }
    try
    {
        file.Write(out.data(), static_cast<UINT>(out.size()));
        file.Commit();
        return TRUE;
    }
    catch (CFileException* e)
    {
        const int err = e->m_lOsError > 0 ? static_cast<int>(e->m_lOsError) : EIO;
        e->Delete();
        file.Abort();
        errno = err;
        return FALSE;
    }
}

} // namespace

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize,
                              LPCSTR lpFileName)
{
    std::string_view def = lpDefault != nullptr ? lpDefault : "";
    while (!def.empty() && def.back() == ' ')
        def.remove_suffix(1);
    if (lpAppName == nullptr || lpKeyName == nullptr || lpFileName == nullptr)
        return CopyOut(def, lpReturnedString, nSize);

    std::string text;
    if (!ReadWholeFile(lpFileName, text))
        return CopyOut(def, lpReturnedString, nSize);
    const std::vector<Line> lines = ParseLines(text);
    const SectionSpan span = FindSection(lines, Trim(lpAppName));
    if (span.header < 0)
        return CopyOut(def, lpReturnedString, nSize);
    const int k = FindKey(lines, span, Trim(lpKeyName));
    if (k < 0)
        return CopyOut(def, lpReturnedString, nSize);

    std::string_view value = lines[static_cast<size_t>(k)].value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return CopyOut(value, lpReturnedString, nSize);
}

std::vector<CString> GetPrivateProfileSectionNames(LPCSTR lpFileName)
{
    std::vector<CString> names;
    std::string text;
    if (lpFileName == nullptr || !ReadWholeFile(lpFileName, text))
        return names;
    std::vector<std::string_view> seen;
    for (const Line& line : ParseLines(text))
    {
        if (line.kind != LineKind::section)
            continue;
        const std::string_view name = line.name.substr(0, line.name.find('\0'));
        if (name.empty() ||
            std::any_of(seen.begin(), seen.end(), [&](std::string_view s) { return SameName(s, name); }))
            continue;
        seen.push_back(name);
        names.emplace_back(name);
    }
    return names;
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName)
{
    if (lpFileName == nullptr || lpFileName[0] == '\0' || !IsWritableSection(lpAppName) ||
        (lpKeyName != nullptr && !IsWritableKey(lpKeyName)) || HasLineBreak(lpString))
    {
        errno = EINVAL;
        return FALSE;
    }
    const std::string_view section = Trim(lpAppName);
    return EditProfileFile(lpFileName, [&](const std::string& text, std::string& out) {
        const std::vector<Line> lines = ParseLines(text);
        const SectionSpan span = FindSection(lines, section);

        if (lpKeyName == nullptr)
        {
            if (span.header < 0)
                return false; // nothing to delete
            out = text.substr(0, lines[static_cast<size_t>(span.header)].begin);
            if (span.end < static_cast<int>(lines.size()))
                out += text.substr(lines[static_cast<size_t>(span.end)].begin);
            return true;
        }

        const std::string_view key = Trim(lpKeyName);
        const std::string entry = std::string(key) + "=" + std::string(lpString != nullptr ? lpString : "");
        const char* eol = LineBreakOf(text);
        if (span.header < 0)
        {
            if (lpString == nullptr)
                return false;
            out = text;
            if (!out.empty() && out.back() != '\n')
                out += eol;
            out += "[" + std::string(section) + "]" + eol + entry + eol;
            return true;
        }

        const int k = FindKey(lines, span, key);
        if (k >= 0)
        {
            const Line& line = lines[static_cast<size_t>(k)];
            out = text.substr(0, line.begin);
            if (lpString != nullptr)
            {
                // Keep the line's own line break.
                const bool bCrLf = line.end >= 2 && text[line.end - 1] == '\n' && text[line.end - 2] == '\r';
                const bool bLf = line.end >= 1 && text[line.end - 1] == '\n';
                out += entry + (bCrLf ? "\r\n" : bLf ? "\n" : "");
            }
            out += text.substr(line.end);
            return true;
        }
        if (lpString == nullptr)
            return false;

        // A new key goes after the section's last non-blank line.
        int after = span.header;
        for (int i = span.header + 1; i < span.end; ++i)
        {
            if (!lines[static_cast<size_t>(i)].blank)
                after = i;
        }
        const Line& prev = lines[static_cast<size_t>(after)];
        out = text.substr(0, prev.end);
        if (out.empty() || out.back() != '\n')
            out += eol;
        out += entry + eol;
        out += text.substr(prev.end);
        return true;
    });
}
