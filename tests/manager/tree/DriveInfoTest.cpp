// The drives of the folder tree over a volume table of the test's own: what
// kind each volume is, its name and type text, and the list the main frame
// reads ahead with a disc's first folders.
#include "manager/tree/DriveInfo.h"
#include "manager/tree/DriveList.h"

#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestVolumeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace drive_info_test
{

namespace fs = std::filesystem;

class DriveInfoTest : public ::testing::Test
{
protected:
    std::string Point(const std::string& name)
    {
        fs::create_directories(scratch.Root() / name);
        return (scratch.Root() / name).string();
    }

    ProgramStrings strings;
    CScratchFolder scratch;
    CTestVolumeTable table{scratch.Root()};
};

// One row per kind of mount: the floppy and removable media are never
// touched (their mount points need not exist), a medium that cannot be read
// keeps a name and answers false, a volume that does not keep case shows
// its label lower-cased after the first letter, and the system's own
// memory and kernel mounts are no drives.
TEST_F(DriveInfoTest, ClassifiesEachKindOfMount)
{
    table.Label("ABC", "/dev/null");
    table.Label("MY\\x20DISC", "/dev/zero");
    struct Case
    {
        std::string point;
        const char* type;
        const char* source;
        int nKind;
        const char* name; // "%s" stands for the mount point
        const char* typeText;
        int nCase;
        BOOL bResult;
    };
    const Case cases[] = {
        {"/", "overlay", "overlay", kKindFixedDrive, "ローカル ディスク (%s)", "ローカル ディスク", 1, TRUE},
        {"/media/floppy", "vfat", "/dev/fd0", kKindFloppy, "3.5 インチ FD (%s)", "3.5 インチ フロッピー ディスク", 0,
         TRUE},
        {"/media/usb stick", "vfat", "/dev/sdb1", kKindRemovable, "リムーバブル ディスク (%s)", "リムーバブル ディスク",
         0, TRUE},
        {Point("fat"), "vfat", "/dev/null", kKindFixedDrive, "Abc (%s)", "ローカル ディスク", 0, TRUE},
        {Point("ext"), "ext4", "/dev/sda9", kKindFixedDrive, "ローカル ディスク (%s)", "ローカル ディスク", 1, TRUE},
        {Point("cd"), "iso9660", "/dev/zero", kKindCdRom, "MY DISC (%s)", "CD-ROM", 1, TRUE},
        {(scratch.Root() / "no-disc").string(), "udf", "/dev/sr1", kKindCdRom, "CD-ROM (%s)", "CD-ROM", 1, FALSE},
        {(scratch.Root() / "gone").string(), "ext4", "/dev/sdc1", kKindFixedDrive, "ローカル ディスク (%s)",
         "ローカル ディスク", 0, FALSE},
        {Point("ram"), "tmpfs", "tmpfs", kKindRamDisk, "ローカル ディスク (%s)", "RAM ディスク", 1, TRUE},
        {"/dev/shm", "tmpfs", "tmpfs", kKindNone, "", "", 0, FALSE},
        {"/run/user/1000", "tmpfs", "tmpfs", kKindNone, "", "", 0, FALSE},
        {Point("share"), "cifs", "//SERVER/Docs", kKindNetworkDrive, "'Server' の Docs (%s)", "ネットワーク接続", 1,
         TRUE},
        {Point("nfs"), "nfs4", "Host:/Export", kKindNetworkDrive, "Host:/export (%s)", "ネットワーク接続", 1, TRUE},
        {Point("ssh"), "fuse.sshfs", "me@box:/", kKindNetworkDrive, "me@box:/ (%s)", "ネットワーク接続", 1, TRUE},
        {"/proc", "proc", "proc", kKindNone, "", "", 0, FALSE},
        {"/snap/core/1", "squashfs", "/dev/loop0", kKindNone, "", "", 0, FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.point + " " + c.type);
        CMountedVolume volume;
        volume.strRoot = c.point;
        volume.strFileSystem = c.type;
        volume.strSource = c.source;
        table.Add(c.point, c.type, c.source);
        // The label comes through the table, as the listing reads it.
        for (const CMountedVolume& listed : ListMountedVolumes())
        {
            if (listed.strRoot == c.point)
                volume = listed;
        }
        int nKind = -2;
        CString strName, strType;
        BYTE bCase = 9;
        EXPECT_EQ(GetDriveInfo(volume, nKind, strName, strType, bCase), c.bResult);
        EXPECT_EQ(nKind, c.nKind);
        std::string expected = c.name;
        if (const size_t at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, c.point);
        EXPECT_EQ(U(strName), expected);
        EXPECT_EQ(U(strType), c.typeText);
        EXPECT_EQ(bCase, c.nCase);
    }
}

// The list the frame reads ahead: drives only, in the table's order, and a
// disc's first folders with the folder rules (lower-cased after the first
// letter where case is not kept, the trash by its name, empty or full).
TEST_F(DriveInfoTest, DriveListHoldsDrivesAndADiscsFolders)
{
    const std::string cd = Point("cd");
    fs::create_directories(fs::path(cd) / "DOCS" / "Inner");
    fs::create_directories(fs::path(cd) / (".Trash-" + std::to_string(::getuid())) / "files");
    fs::create_directories(fs::path(cd) / "RECYCLED");
    table.Add("/", "ext4", "/dev/sda1");
    table.Add("/proc", "proc", "proc");
    table.Add(cd, "iso9660", "/dev/sr0");
    table.Add("/media/stick", "vfat", "/dev/sdb1");

    const std::vector<CDriveNode> drives = CDriveList::ListDrives(nullptr);
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].strPath, "/");
    EXPECT_EQ(drives[0].nImage, kKindFixedDrive);
    EXPECT_EQ(drives[1].strPath, CString((cd + "/").c_str()));
    EXPECT_EQ(drives[1].nImage, kKindCdRom);
    EXPECT_EQ(drives[2].nImage, kKindRemovable);
    EXPECT_TRUE(drives[2].children.empty());
    for (const CDriveNode& drive : drives)
        EXPECT_EQ(drive.nImage, drive.nSelectedImage);

    auto lines = [&](bool bKeepCase) {
        std::vector<std::string> out;
        for (const CDriveNode& node : CDriveList::ListDriveFolders(CString(cd.c_str()), bKeepCase, nullptr))
        {
            out.push_back(U(node.strName) + " " + std::to_string(node.nImage) + "/" +
                          std::to_string(node.nSelectedImage));
            EXPECT_TRUE(node.children.empty());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::string trash = ".Trash-" + std::to_string(::getuid());
    EXPECT_EQ(lines(true), (std::vector<std::string>{trash + " 22/22", "DOCS 17/19", "RECYCLED 17/19"}));
    // A disc keeps case; the list's own rule lower-cases where it does not.
    std::ofstream(fs::path(cd) / trash / "files" / "gone.txt") << "x";
    std::string lowered = trash;
    std::transform(lowered.begin() + 1, lowered.end(), lowered.begin() + 1, ::tolower);
    EXPECT_EQ(lines(false), (std::vector<std::string>{lowered + " 23/23", "Docs 17/19", "Recycled 17/19"}));
    // The disc's folders came with the drive.
    EXPECT_EQ(drives[1].children.size(), 3u);
}

// Built at once (a start without the start screen) the list is complete;
// one never started is not.
TEST_F(DriveInfoTest, BuiltListIsReady)
{
    table.Add("/", "ext4", "/dev/sda1");
    CDriveList list;
    list.Build();
    EXPECT_TRUE(list.IsReady());
    ASSERT_EQ(list.GetDrives().size(), 1u);
    CDriveList stopped;
    stopped.Join(true);
    EXPECT_FALSE(stopped.IsReady());
}

} // namespace drive_info_test
