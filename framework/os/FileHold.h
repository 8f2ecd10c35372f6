// Documents a running instance has open are held for as long as they stay
// open, so another instance can tell that a file is open elsewhere. A hold
// is a shared lock on one byte of the user's lock file in the private
// folder (framework/os/InstanceFolder.h), the byte chosen by the file's
// canonical path: it outlasts saves, which replace the file by a rename, and
// it never stands in the way of a save's own lock on the file. Another
// instance that wants the file for writing asks for that byte exclusively;
// when it cannot have it, the file is open elsewhere. The system drops the
// locks of a process that ends, however it ends.
#pragma once

#include "framework/core/String.h"

#include <string>

class CFileHold
{
public:
    CFileHold() = default;
    ~CFileHold() { Release(); }
    CFileHold(const CFileHold&) = delete;
    CFileHold& operator=(const CFileHold&) = delete;

    // Holds the file (a code-page-932 path), shared with other holders;
    // false when it is not a plain file that can be opened, or no lock can
    // be had. A hold already taken is released first.
    bool Hold(const char* pszPath);
    void Release();
    bool IsHolding() const { return m_fd >= 0; }
    // The canonical path held ("" while nothing is held).
    const std::string& GetCanonicalPath() const { return m_canonical; }

private:
    int m_fd = -1;
    std::string m_canonical;
};

enum FileExclusiveResult
{
    FileExclusiveFree = 0,
    FileExclusiveHeld = 1,   // a hold of another process, or of another object
    FileExclusiveFailed = 2, // missing, a folder, unreadable
};

// Opens the file for reading, asks for its hold exclusively without waiting,
// and lets both go again at once.
FileExclusiveResult TestFileExclusive(const char* pszPath);

// The canonical form of a path (links and "." / ".." resolved), as the holds
// key files; "" when the path does not lead to anything.
std::string CanonicalFilePath(const char* pszPath);
