// The shell-link (".lnk") file format, read and written by our own code so
// that folder links keep their names and targets on Linux.
//
// A link is a 76-byte header (size 0x4C, class id
// 00021401-0000-0000-C000-000000000046, flags, the target's attributes,
// times and size, icon index, show command, hot key), then, as the flags
// say, a target id list, a link-info block, and the texts name, relative
// path, working folder, arguments and icon location, each a 16-bit count of
// characters and the characters: UTF-16LE when the flags say Unicode, else
// code page 932 bytes (the count is then in bytes). Extra data blocks may
// follow; they are not read.
//
// The target path is the link info's local base path followed by its common
// path suffix; where the link info holds the Unicode forms too, they are
// preferred. Links that name their target only by a network path or by the
// id list give no target here. The id list is skipped, never interpreted.
//
// Everything read is hostile: every count, size and offset is checked
// against the bytes there are, and a link whose parts do not fit is refused
// whole.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <optional>
#include <vector>

struct CShellLink
{
    // Link flags of the header.
    enum : DWORD
    {
        HasLinkTargetIDList = 0x0001,
        HasLinkInfo = 0x0002,
        HasName = 0x0004,
        HasRelativePath = 0x0008,
        HasWorkingDir = 0x0010,
        HasArguments = 0x0020,
        HasIconLocation = 0x0040,
        IsUnicode = 0x0080,
        ForceNoLinkInfo = 0x0100,
    };
    static constexpr DWORD kHeaderSize = 0x4C;
    // Larger files are no links: real ones hold a few kilobytes.
    static constexpr size_t kMaxFileSize = 1024 * 1024;
    static constexpr DWORD kAttributeDirectory = 0x10;
    static constexpr DWORD kAttributeArchive = 0x20;
    static constexpr DWORD kShowNormal = 1;

    // Header fields. Times are FILETIMEs (100 ns units since 1601).
    DWORD dwFlags = 0; // as read; written flags follow the fields below
    DWORD dwFileAttributes = 0;
    ULONGLONG ftCreationTime = 0;
    ULONGLONG ftAccessTime = 0;
    ULONGLONG ftWriteTime = 0;
    DWORD nFileSize = 0;
    int nIconIndex = 0;
    DWORD nShowCommand = kShowNormal;
    WORD wHotKey = 0;

    // Texts are written as UTF-16LE when set, else as code page 932.
    bool bUnicode = true;

    // Absent when the file does not hold it. Texts stop at a zero character.
    std::optional<CString> target;
    std::optional<CString> name;
    std::optional<CString> relativePath;
    std::optional<CString> workingDir;
    std::optional<CString> arguments;
    std::optional<CString> iconLocation;
};

// Reads a link from its bytes; false, with the link left as it was, when the
// bytes are no link or any part of it runs past them.
bool ParseShellLink(const BYTE* pData, size_t nSize, CShellLink& link);

// The file bytes of the link: the header, the link info when there is a
// target, and the texts that are set. Empty when a text is too long for its
// 16-bit count.
std::vector<BYTE> BuildShellLink(const CShellLink& link);

// ParseShellLink of a file's bytes; false when the file cannot be read, is
// no regular file or is larger than kMaxFileSize.
bool LoadShellLink(const char* pszPath, CShellLink& link);
