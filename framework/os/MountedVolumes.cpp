#include "framework/os/MountedVolumes.h"

#include <QStorageInfo>

#include <cstring>

namespace
{

bool IsPseudoFileSystem(const QByteArray& type)
{
    static const char* const kPseudo[] = {"proc",      "sysfs",   "devtmpfs", "devpts",   "cgroup",
                                          "cgroup2",   "tmpfs",   "overlay",  "squashfs", "securityfs",
                                          "debugfs",   "tracefs", "pstore",   "bpf",      "mqueue",
                                          "hugetlbfs", "fusectl", "configfs", "autofs",   "nsfs"};
    for (const char* pszPseudo : kPseudo)
    {
        if (type == pszPseudo)
            return true;
    }
    return false;
}

} // namespace

std::vector<CMountedVolume> ListMountedVolumes()
{
    std::vector<CMountedVolume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes())
    {
        if (!info.isValid() || !info.isReady())
            continue;
        const QByteArray type = info.fileSystemType();
        const QString root = info.rootPath();
        // The root is always a drive, whatever holds it (an overlay in a
        // container).
        if (IsPseudoFileSystem(type) && root != "/")
            continue;
        CMountedVolume volume;
        volume.strRoot = root.toStdString();
        volume.strDisplayName = info.displayName() == root ? std::string() : info.displayName().toStdString();
        volume.strFileSystem = type.toStdString();
        volume.bKeepCase = !(type == "vfat" || type == "msdos" || type == "exfat");
        if (type == "iso9660" || type == "udf")
            volume.kind = CMountedVolume::kOptical;
        else if (type.startsWith("nfs") || type == "cifs" || type == "smb3" || type.startsWith("fuse.sshfs"))
            volume.kind = CMountedVolume::kRemote;
        else if (root.startsWith("/media/") || root.startsWith("/run/media/"))
            volume.kind = CMountedVolume::kRemovable;
        volumes.push_back(std::move(volume));
    }
    return volumes;
}
