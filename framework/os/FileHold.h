// Documents a running instance has open are held with a shared advisory
// lock (flock) on their file for as long as they stay open. Another
// instance that wants a file for writing asks for the lock exclusively; when
// it cannot have it, the file is open elsewhere. Advisory locks bind only
// programs that ask for them, so this tells the program's own instances
// apart, which is what the exclusive open of a document is for.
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

    // Holds the file (a code-page-932 path) shared; false when it cannot be
    // opened or another process holds it exclusively. A hold already taken
    // is released first.
    bool Hold(const char* pszPath);
    void Release();
    bool IsHolding() const { return m_fd >= 0; }
    const std::string& GetNativePath() const { return m_nativePath; }

private:
    int m_fd = -1;
    std::string m_nativePath;
};

enum FileExclusiveResult
{
    FileExclusiveFree = 0,
    FileExclusiveHeld = 1,   // a hold of another open file description
    FileExclusiveFailed = 2, // missing, a folder, unreadable
};

// Opens the file for reading, asks for its lock exclusively without waiting,
// and closes it again at once.
FileExclusiveResult TestFileExclusive(const char* pszPath);
