// Private temporary folders. Each user gets one folder "Tivane", mode 0700,
// in the user's cache folder ($XDG_CACHE_HOME when it is an absolute path,
// else ~/.cache): no other user can make that name first, as anyone can in a
// shared folder such as /tmp, and it outlasts a crash and a restart, which
// recovery copies need. Inside it each running instance of the program has a
// folder of its own, which it holds with an advisory lock (flock) for as long
// as it runs. A folder whose lock nobody holds belongs to an instance
// that has ended, so its files may be cleared; a locked one is never touched.
// Keeping the instances apart also keeps their fixed name patterns
// ("Olvo0001.undo", "RICH0001.undo") from colliding.
//
// Paths are code-page-932 bytes without a trailing separator.
#pragma once

#include "framework/core/String.h"

#include <functional>
#include <string>

class CInstanceFolder
{
public:
    CInstanceFolder() = default;
    // Removes the folder when it is empty and releases the lock.
    ~CInstanceFolder();
    CInstanceFolder(const CInstanceFolder&) = delete;
    CInstanceFolder& operator=(const CInstanceFolder&) = delete;

    // The user's private folder, created when missing, with any missing
    // folder above it (mode 0700 each). Empty when it cannot be made or is
    // not safe: not a real folder, owned by another user, or open to the
    // group or to others.
    static CString GetUserRoot();

    // Makes a new folder inside the root and locks it. False when that fails
    // or the object already holds one.
    bool Create(const CString& strRoot);
    bool IsValid() const { return m_fd >= 0; }
    // Whether the folder held is still there: a cache cleaner may remove it
    // under a running instance.
    bool StillExists() const;
    // Lets go of a folder that is gone, so that Create can make a new one.
    void Forget();
    const CString& GetPath() const { return m_strPath; }

    // Calls fn with each instance folder of the root that no live instance
    // holds, while holding its lock, then removes that folder if fn left it
    // empty. Folders held by a running instance (this one included) are
    // skipped.
    static void ForEachStaleFolder(const CString& strRoot, const std::function<void(const CString&)>& fn);

    // Whether a running instance holds the folder.
    static bool IsHeld(const CString& strFolder);

    // The name of a plain file of this user directly inside a folder of this
    // user directly inside the root ("<root>/<folder>/<name>"), reached
    // without a symbolic link: a file some instance of the program wrote.
    // Empty otherwise.
    static CString FileNameInInstanceFolder(const CString& strPath);
    // The instance folder ("<root>/<folder>") of a file that
    // FileNameInInstanceFolder accepts; empty otherwise.
    static CString FolderOfInstanceFile(const CString& strPath);

private:
    int m_fd = -1;
    CString m_strPath;
    // Kept for the destructor, which may run at exit after the code-page
    // converters are gone.
    std::string m_nativePath;
};
