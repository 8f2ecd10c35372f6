// CSafeSaveFile: the one way a file is saved. The new contents go to a new
// file beside the old one, created exclusively under an unpredictable name,
// and only Commit puts them in the old one's place, by a rename, so the file
// is always either the old one or the new one, whole, whatever fails or
// whoever saves it at the same moment.
//
//     CSafeSaveFile file;
//     CFileException fe;
//     if (!file.Begin(path, &fe)) { report fe; }
//     try { write through the CFile interface (or file.m_hFile); file.Commit(); }
//     catch (CException* e) { file.Abort(); report e; e->Delete(); }
//
// Begin and Commit do the following:
// - A file reached through a symbolic link is saved in the link's target, so
//   the link stays a link. A link in a sticky folder open to everyone (/tmp)
//   is followed only when it is ours or the folder owner's, the kernel's own
//   rule for such folders, so nobody can aim a save through a link planted
//   there. The rule holds for every link on the path, folders included: the
//   path is walked one name at a time and the kernel never follows a link
//   for us.
// - A file nobody may write (no write permission bit at all, which holds for
//   root too, or one the system will not open for writing for us) is refused
//   as read-only (readOnly), and so is a file whose folder will not take the
//   new file (readOnlyFolder); anything that is not a plain file is refused
//   as access denied.
// - The new file keeps the old one's permission bits (not set-id or sticky
//   bits) and, where the system allows, its owner and group; a new file gets
//   0666 less the umask, as files usually do.
// - While the save runs the old file is locked (flock), so a second saver of
//   the same file waits up to dwLockWait and then fails as locked rather than
//   racing. The lock is on the old file itself, so no lock file is left
//   beside it; since the rename replaces that file, a waiter that gets the
//   lock checks that the name still leads to the file it locked and starts
//   over when it does not. A new file has nothing to lock: two first saves at
//   once still each put a whole file in place. File systems that keep no
//   locks save unlocked.
// - Commit flushes the new file to the disk before the rename and the folder
//   after it.
// - Until Commit has renamed, any failure, Abort, or destruction (an
//   exception passing through, say) removes the new file and leaves the old
//   one untouched.
// - The new file (".NAME.~" and 12 letters or digits) is locked (flock) by
//   its writer for as long as it exists. A writer killed outright leaves it
//   behind, but the system drops the lock with the process, so the next
//   save of the file (and SweepAbandonedSaves) removes every such file of
//   ours that nobody holds. A lock tells a dead writer apart on every host
//   that shares the folder and cannot be fooled by a reused process id. An
//   empty one is left for a minute, since its writer locks it just after
//   making it; on file systems without locks nothing is removed.
// Other hard links to the old file keep the old contents, as with any save
// by rename. Extended attributes and access control lists are not copied.
//
// The object is a CFile over the new file (m_hFile): archives write into it,
// and a writer that seeks and rewrites, as compound files do, may use it as
// any file. A writer that needs the old contents while it writes (a compound
// file carrying unknown parts through) reads them by the file's path between
// Begin and Commit, while the lock keeps other saves out.
//
// File names are code-page-932 byte strings, as for CFile; messages name the
// file as the caller gave it.
#pragma once

#include "framework/core/File.h"
#include "framework/core/Types.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

class CSafeSaveFile : public CFile
{
    DECLARE_DYNAMIC(CSafeSaveFile)
public:
    static constexpr DWORD kDefaultLockWait = 5000;

    CSafeSaveFile();
    // An unfinished save is abandoned.
    ~CSafeSaveFile() override;

    // Starts saving the file: takes its lock and creates the new file. False
    // (with pError filled) when the file may not be saved, the lock stayed
    // taken for dwLockWait milliseconds (lockViolation), or the new file
    // could not be made; nothing is left behind then.
    bool Begin(const char* lpszFileName, CFileException* pError = nullptr, DWORD dwLockWait = kDefaultLockWait);

    // Puts what was written in place of the file and ends the save. Throws
    // CFileException; a failure before the rename abandons the save, one
    // after it (the folder could not be flushed) leaves the new file in place.
    void Commit();

    // Close commits (doing nothing when no save is under way); Abort
    // abandons the save and never throws.
    void Close() override;
    void Abort() override;

    // Removes the new files that saves of this file left beside it when
    // their writers died (see above); Begin does the same.
    static void SweepAbandonedSaves(const char* lpszFileName);

    // A new file whose writer died, and the file it was to replace ("" when
    // the shortened name in the new file's name fits no file of the folder,
    // or more than one). Code-page-932 paths.
    struct Abandoned
    {
        CString strPath;
        CString strTarget;
    };
    // The new files of saves into the folder whose writers died: this user's
    // plain files that nobody holds the lock of (see above), at most
    // nMaxNames names of the folder looked at. Nothing is removed.
    static std::vector<Abandoned> FindAbandonedSaves(const char* lpszFolder, size_t nMaxNames = 65536);
    // Removes such a file when it still is one; false otherwise.
    static bool RemoveAbandonedSave(const char* lpszPath);
    // Puts such a file in place of the file it was to replace, as its
    // writer's Commit would have: the old file locked as by a save, the new
    // one locked so that no sweep takes it meanwhile. False (with pError
    // filled) when it is no longer abandoned, is not a new file of a save of
    // that file, or the rename failed; nothing changes then.
    static bool CompleteAbandonedSave(const char* lpszPath, const char* lpszFileName, CFileException* pError = nullptr);

    // A save is started with Begin; opening by name is not supported.
    bool Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

protected:
    // The name, in the file's folder, of the new file to try next (attempt
    // counts from 0 as names are found taken). Native bytes, no "/".
    virtual std::string NewTemporaryName(const std::string& strTargetName, int nAttempt);

private:
    using Deadline = std::chrono::steady_clock::time_point;

    [[noreturn]] void Fail(int nCause, int nErrno) const;
    // Walks to the file and locks it; with bSweep the new files that dead
    // savers of it left go too.
    void Start(const std::string& strPath, Deadline deadline, bool bSweep = true);
    // True when the lock is held (or there is no old file to lock), false
    // when the name changed under us and the caller must start over.
    bool LockTarget(Deadline deadline);
    void CreateTemporary();
    bool TemporaryIsOurs() const;
    // Closes the folder and releases the lock.
    void Release();

    int m_hFolder = -1;   // the file's folder, where the new file is made
    int m_hLock = -1;     // the old file, locked; -1 for a new file
    int m_hTempLock = -1; // holds the new file's lock through the rename
    std::string m_strTargetName;
    std::string m_strTempName; // empty once renamed or removed
    dev_t m_tempDev = 0;
    ino_t m_tempIno = 0;
    mode_t m_targetMode = 0;
    uid_t m_targetUid = 0;
    gid_t m_targetGid = 0;
};

// Writes the bytes as the whole new content of the file through the safe
// save. False, with pError filled and the old file kept, when it could not.
bool SaveFileBytes(const char* lpszFileName, const void* pData, size_t nSize, CFileException* pError = nullptr);
