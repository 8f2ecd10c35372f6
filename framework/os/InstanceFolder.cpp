/*
 * Gives a running instance a private folder and lets other instances tell whether it is still in
 * use. The sign of use is an flock on the open folder: Create takes it and m_fd keeps it, while
 * the sweep and IsHeld try the same lock without waiting. The system drops the lock when the
 * process ends, so a folder left by a crash can be taken and cleared. GetUserRoot supplies the
 * checked root, against which the path functions at the end test their files.
 */
#include "framework/os/InstanceFolder.h"

#include "framework/core/CodePage.h"
#include "framework/core/Types.h"
#include "framework/os/SpecialFolders.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr char kInstancePrefix[] = "instance-";
// The product's name, as the per-user data folder has it.
constexpr char kUserRootName[] = "Tivane";

// Makes the folder and any missing folder above it, each private; folders
// that exist are left as they are.
bool MakeFolderChain(const std::string& path)
{
    // Starts after the leading slash: for "/home/u/.cache" the loop makes "/home" and "/home/u",
    // and the last mkdir makes the full path.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    {
        if (path[slash - 1] != '/' && mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also given for a plain file of that name; GetUserRoot finds that out when it opens
    // the path as a folder.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

int OpenFolder(const std::string& path)
{
    // O_NOFOLLOW refuses a link in the last place, and O_CLOEXEC keeps a started program from
    // inheriting the descriptor and with it the lock.
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Tries to take the folder's lock without waiting; the descriptor stays open
// (and the lock held) on success.
int TryLockFolder(const std::string& path)
{
    const int fd = OpenFolder(path);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CInstanceFolder::~CInstanceFolder()
{
    if (m_fd < 0)
        return;
    // Removes the folder only when it is empty, and before the close, so no sweep can take it in
    // between. A folder with files left in it stays for a later sweep.
    rmdir(m_nativePath.c_str());
    close(m_fd);
}

bool CInstanceFolder::StillExists() const
{
    struct stat st
    {
    };
    // A removed folder keeps no link, even while it is held open.
    return m_fd >= 0 && fstat(m_fd, &st) == 0 && st.st_nlink > 0;
}

void CInstanceFolder::Forget()
{
    // Lets the lock go but leaves the folder on disk; the destructor then has nothing to do.
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_strPath.Empty();
    m_nativePath.clear();
}

CString CInstanceFolder::GetUserRoot()
{
    const std::string cache = GetXdgBaseFolderNative("XDG_CACHE_HOME", ".cache");
    if (cache.empty())
        return CString();
    const std::string root = (cache == "/" ? "" : cache) + "/" + kUserRootName;
    if (root.size() >= PATH_MAX || !MakeFolderChain(root))
        return CString();
    const int fd = OpenFolder(root);
    if (fd < 0)
        return CString();
    struct stat st
    {
    };
    // Asked of the open descriptor, so the answer is about the very folder that was opened. Any
    // right for group or others refuses it: 0750 & 077 leaves 050.
    const bool bSafe = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
    close(fd);
    if (!bSafe)
        return CString();

    bool bLossless = true;
    CString s = NameFromUtf8(root, &bLossless);
    // A shortened or altered name would lead elsewhere, so such a root counts as none.
    return bLossless ? s : CString();
}

bool CInstanceFolder::Create(const CString& strRoot)
{
    if (m_fd >= 0 || strRoot.IsEmpty())
        return false;
    const std::string root = Cp932ToUtf8(strRoot.Str());
    // A sweeping instance may take and remove a new folder in the moment
    // before its creator locks it; then the creator simply makes another.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        // mkdtemp overwrites the X's, so each attempt needs a new template.
        std::string path = root + "/" + kInstancePrefix + "XXXXXX";
        if (mkdtemp(path.data()) == nullptr)
            return false;
        const int fd = TryLockFolder(path);
        if (fd < 0)
            continue;
        struct stat held
        {
        }, named{};
        // The lock may have been won on a folder a sweep had just removed. Equal device and inode
        // numbers show that the name still leads to the folder locked here.
        if (fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
        {
            m_fd = fd;
            m_strPath = NameFromUtf8(path);
            m_nativePath = path;
            return true;
        }
        close(fd);
    }
    return false;
}

void CInstanceFolder::ForEachStaleFolder(const CString& strRoot, const std::function<void(const CString&)>& fn)
{
    if (strRoot.IsEmpty())
        return;
    const std::string root = Cp932ToUtf8(strRoot.Str());
    // Names are gathered first, so the folder is not changed while it is being read.
    std::vector<std::string> names;
    if (DIR* dir = opendir(root.c_str()))
    {
        while (const dirent* e = readdir(dir))
        {
            if (std::strncmp(e->d_name, kInstancePrefix, sizeof kInstancePrefix - 1) == 0)
                names.emplace_back(e->d_name);
        }
        closedir(dir);
    }
    for (const std::string& name : names)
    {
        const std::string path = root + "/" + name;
        const int fd = TryLockFolder(path);
        if (fd < 0)
            continue; // held by a running instance, or not a folder
        // Runs under the lock, so no other instance sweeps the same folder. fn has to empty it for
        // the rmdir to succeed.
        fn(NameFromUtf8(path));
        rmdir(path.c_str());
        close(fd);
    }
}

bool CInstanceFolder::IsHeld(const CString& strFolder)
{
    const std::string path = Cp932ToUtf8(strFolder.Str());
    const int fd = OpenFolder(path);
    if (fd < 0)
        return false;
    // A shared lock lets several askers test at once without taking each other for the holder.
    // Errors other than EWOULDBLOCK count as not held.
    const bool bHeld = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return bHeld;
}

CString CInstanceFolder::FileNameInInstanceFolder(const CString& strPath)
{
    const CString root = GetUserRoot();
    if (root.IsEmpty())
        return CString();
    const std::string path(strPath.GetString());
    const std::string prefix = std::string(root.GetString()) + "/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return CString();
    const std::string rest = path.substr(prefix.size());
    const size_t slash = rest.find('/');
    // Exactly one slash may remain: "instance-ab/x.txt" passes, "x.txt" and "instance-ab/d/x.txt"
    // do not. Second bytes in code page 932 start at 0x40, so a '/' found here is a real
    // separator.
    if (slash == std::string::npos || slash == 0 || rest.find('/', slash + 1) != std::string::npos)
        return CString();
    const std::string folder = rest.substr(0, slash);
    const std::string name = rest.substr(slash + 1);
    // ".." would match the prefix as text and still lead out of the root.
    if (folder == "." || folder == ".." || name.empty())
        return CString();
    struct stat st
    {
    };
    const std::string folderPath = prefix + folder;
    // lstat makes a link fail the type test, here for the folder and below for the file.
    if (lstat(folderPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return CString();
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
        return CString();
    return CString(name.c_str());
}

CString CInstanceFolder::FolderOfInstanceFile(const CString& strPath)
{
    const CString strName = FileNameInInstanceFolder(strPath);
    if (strName.IsEmpty())
        return CString();
    // The extra 1 is the slash: "/r/instance-ab/x.txt" has 20 characters, and 20 - 5 - 1 = 14
    // leaves "/r/instance-ab".
    return strPath.Left(strPath.GetLength() - strName.GetLength() - 1);
}
