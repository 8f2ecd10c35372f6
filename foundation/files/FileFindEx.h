// The file finder every listing of the program goes through: the framework's
// finder interface, with the records listed by the helper process (the
// program "Rummo" beside this one, framework/os/RummoExchange.h) and copied
// into the finder at FindFile, so that the loop afterwards makes no system
// call. FindNextFile after the last record stays FALSE.
#pragma once

#include "foundation/files/FolderFinder.h"
#include "framework/core/FileFind.h"

#include <vector>

class CFileFindEx : public CFileFind
{
public:
    CFileFindEx() = default;
    ~CFileFindEx() override;

    // A pattern of 260 bytes or more fails with ERROR_BAD_ARGUMENTS; a
    // relative one (or none: "*.*") is read against the current folder.
    // FALSE with the last error set when nothing matches or the helper
    // failed; a result is whole or none.
    BOOL FindFile(const char* pszName = nullptr, DWORD dwUnused = 0) override;
    BOOL FindNextFile() override;
    void Close();

    // The process's connection to the helper: opened at start-up (else at
    // the first request), closed at exit; the helper itself ends when its
    // last client has gone.
    static BOOL OpenHelper();
    static void CloseHelper();

protected:
    void CloseContext() override {}

private:
    std::vector<WIN32_FIND_DATAA> m_records;
    size_t m_nIndex = 0;
};

// The program's folder finder (SetFolderFinder), listing through the helper.
class CHelperFolderFinder : public CFolderFinder
{
public:
    bool FindFiles(const char* pszFolder, const char* pszPattern,
                   const std::function<void(const FoundFile&)>& onFound) override;
};
