#include "manager/tree/DriveInfo.h"

#include "foundation/text/JapaneseText.h"
#include "framework/core/CodePage.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <sys/statvfs.h>

#include <cstring>
#include <string_view>

namespace
{

constexpr UINT kTypeFloppy = 40263;
constexpr UINT kTypeFixed = 40264;
constexpr UINT kTypeCdRom = 40265;
constexpr UINT kTypeRamDisk = 40266;
constexpr UINT kTypeRemote = 40267;
constexpr UINT kTypeRemovable = 40395;

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsAtOrBelow(const std::string& path, std::string_view folder)
{
    return path == folder || (StartsWith(path, folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

// Memory file systems the system mounts for itself (its run-time state,
// devices, shared memory, its temporary folder) are no RAM disks of the
// user's.
bool IsSystemMountPoint(const std::string& root)
{
    for (std::string_view folder : {"/dev", "/run", "/sys", "/proc", "/var/run", "/var/lock"})
    {
        if (IsAtOrBelow(root, folder))
            return true;
    }
    return root == "/tmp" || root == "/var/tmp";
}

bool IsOneOf(const std::string& type, std::initializer_list<std::string_view> types)
{
    for (std::string_view t : types)
    {
        if (type == t)
            return true;
    }
    return false;
}

int KindOf(const CMountedVolume& volume)
{
    const std::string& type = volume.strFileSystem;
    const std::string& root = volume.strRoot;
    if (StartsWith(volume.strSource, "/dev/fd"))
        return kKindFloppy;
    if (IsOneOf(type, {"iso9660", "udf"}))
        return kKindCdRom;
    if (IsOneOf(type, {"tmpfs", "ramfs"}))
        return IsSystemMountPoint(root) ? kKindNone : kKindRamDisk;
    if (StartsWith(type, "nfs") || IsOneOf(type, {"cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs"}))
        return kKindNetworkDrive;
    // The root is a drive whatever holds it (an overlay in a container).
    if (root == "/")
        return kKindFixedDrive;
    if (!StartsWith(volume.strSource, "/dev/") || IsSystemMountPoint(root) ||
        IsOneOf(type, {"squashfs", "overlay", "autofs", "devtmpfs", "proc", "sysfs"}))
        return kKindNone;
    if (StartsWith(root, "/media/") || StartsWith(root, "/run/media/"))
        return kKindRemovable;
    return kKindFixedDrive;
}

CString Lowered(CString text)
{
    LowerCaseAfterFirst(text.GetBuffer());
    text.ReleaseBuffer();
    return text;
}

} // namespace

bool DriveRootPath(const CMountedVolume& volume, CString& strRoot)
{
    bool bLossless = true;
    strRoot = NameFromUtf8(volume.strRoot, &bLossless);
    if (!bLossless || strRoot.IsEmpty())
        return false;
    if (strRoot.Right(1) != "/")
        strRoot += "/";
    return true;
}

BOOL GetDriveInfo(const CMountedVolume& volume, int& nKind, CString& strName, CString& strTypeText,
                  BYTE& bCasePreserved)
{
    nKind = KindOf(volume);
    bCasePreserved = 0;
    strName.Empty();
    strTypeText.Empty();
    UINT nType = 0;
    switch (nKind)
    {
    case kKindFloppy:
        nType = kTypeFloppy;
        break;
    case kKindRemovable:
        nType = kTypeRemovable;
        break;
    case kKindFixedDrive:
        nType = kTypeFixed;
        break;
    case kKindNetworkDrive:
        nType = kTypeRemote;
        break;
    case kKindCdRom:
        nType = kTypeCdRom;
        break;
    case kKindRamDisk:
        nType = kTypeRamDisk;
        break;
    default:
        return FALSE;
    }
    strTypeText = LoadProgramString(nType);
    const CString strPoint = NameFromUtf8(volume.strRoot);
    if (nKind == kKindFloppy)
    {
        strName.Format(Utf8ToCp932("3.5 インチ FD (%s)").GetString(), strPoint.GetString());
        return TRUE;
    }
    if (nKind == kKindRemovable)
    {
        strName.Format(Utf8ToCp932("リムーバブル ディスク (%s)").GetString(), strPoint.GetString());
        return TRUE;
    }
    struct statvfs fs
    {
    };
    if (::statvfs(volume.strRoot.c_str(), &fs) != 0)
    {
        if (nKind == kKindCdRom)
        {
            bCasePreserved = 1;
            strName.Format(Utf8ToCp932("CD-ROM (%s)").GetString(), strPoint.GetString());
        }
        else
            strName.Format(Utf8ToCp932("ローカル ディスク (%s)").GetString(), strPoint.GetString());
        return FALSE;
    }
    bCasePreserved = (nKind == kKindCdRom || volume.bKeepCase) ? 1 : 0;
    if (nKind == kKindNetworkDrive)
    {
        const CString strRemote = NameFromUtf8(volume.strSource);
        // "//server/share/rest" is a share; anything else is named whole.
        const int nSlash = strRemote.Left(2) == "//" ? strRemote.Find('/', 2) : -1;
        if (nSlash > 2)
            strName.Format(Utf8ToCp932("'%s' の %s (%s)").GetString(),
                           Lowered(strRemote.Mid(2, nSlash - 2)).GetString(),
                           Lowered(strRemote.Mid(nSlash + 1)).GetString(), strPoint.GetString());
        else
            strName.Format("%s (%s)", Lowered(strRemote).GetString(), strPoint.GetString());
        return TRUE;
    }
    if (!volume.strLabel.empty())
    {
        CString strLabel = NameFromUtf8(volume.strLabel.substr(0, 64 * 3));
        if (bCasePreserved == 0)
            strLabel = Lowered(strLabel);
        strName.Format("%s (%s)", strLabel.GetString(), strPoint.GetString());
    }
    else if (nKind == kKindCdRom)
        strName.Format(Utf8ToCp932("CD-ROM (%s)").GetString(), strPoint.GetString());
    else
        strName.Format(Utf8ToCp932("ローカル ディスク (%s)").GetString(), strPoint.GetString());
    return TRUE;
}
