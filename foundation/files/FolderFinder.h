// The file finder through which the foundation lists a folder. The program's
// own finder enumerates through the helper process; until one is installed,
// the direct finder reads the folder itself.
#pragma once

#include "framework/core/FileFind.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <functional>

// One entry found.
struct FoundFile
{
    CString m_strName; // the file name alone, code page 932
    bool m_bDirectory = false;
    ULONGLONG m_nSize = 0; // files only
};

class CFolderFinder
{
public:
    virtual ~CFolderFinder() = default;

    // Calls onFound for every entry of the folder whose name matches the
    // pattern: "*" any run of characters, "?" one character, letters
    // compared without regard to ASCII case. "." and "..", and entries that
    // are neither files nor folders (the platform's system files), are left
    // out. False when the folder cannot be read.
    virtual bool FindFiles(const char* pszFolder, const char* pszPattern,
                           const std::function<void(const FoundFile&)>& onFound) = 0;
};

// Reads the folder in this process. Symbolic links are followed; a link
// whose target is missing is left out, and so is a name that code page 932
// cannot hold, since no path of ours could name it again.
class CDirectFolderFinder : public CFolderFinder
{
public:
    bool FindFiles(const char* pszFolder, const char* pszPattern,
                   const std::function<void(const FoundFile&)>& onFound) override;
};

// The finder in use: the one installed, else a direct one.
CFolderFinder& GetFolderFinder();
// Installs the program's finder (not owned; it must outlive its use); null
// goes back to the direct finder.
void SetFolderFinder(CFolderFinder* pFinder);
