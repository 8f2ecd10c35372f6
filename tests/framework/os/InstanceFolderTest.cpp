#include "framework/os/InstanceFolder.h"
#include "tests/support/OtherInstance.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

class InstanceFolderTest : public ::testing::Test
{
protected:
    fs::path UserRoot() const { return m_scratch.Root() / "tmp" / ("tivane-" + std::to_string(geteuid())); }

    std::vector<std::string> StaleFolders(const CString& root)
    {
        std::vector<std::string> seen;
        CInstanceFolder::ForEachStaleFolder(root, [&](const CString& s) { seen.push_back(s.Str()); });
        return seen;
    }

    CScratchFolder m_scratch;
};

TEST_F(InstanceFolderTest, UserRootIsPrivateAndMadeOnce)
{
    const CString root = CInstanceFolder::GetUserRoot();
    EXPECT_EQ(root.Str(), UserRoot().string());
    struct stat st
    {
    };
    ASSERT_EQ(lstat(root, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(CInstanceFolder::GetUserRoot(), root);
}

TEST_F(InstanceFolderTest, UnsafeUserRootIsRefused)
{
    const fs::path root = UserRoot();
    const fs::path elsewhere = m_scratch.Root() / "elsewhere";
    fs::create_directory(elsewhere);
    chmod(elsewhere.c_str(), 0700);

    struct Case
    {
        const char* what;
        void (*make)(const fs::path& root, const fs::path& elsewhere);
    } cases[] = {
        {"group-readable", [](const fs::path& r, const fs::path&) { mkdir(r.c_str(), 0700), chmod(r.c_str(), 0750); }},
        {"world-writable", [](const fs::path& r, const fs::path&) { mkdir(r.c_str(), 0700), chmod(r.c_str(), 0703); }},
        {"symbolic link", [](const fs::path& r, const fs::path& e) { fs::create_directory_symlink(e, r); }},
        {"plain file", [](const fs::path& r, const fs::path&) { Touch(r); }},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(root);
        c.make(root, elsewhere);
        EXPECT_TRUE(CInstanceFolder::GetUserRoot().IsEmpty()) << c.what;
        CInstanceFolder folder;
        EXPECT_FALSE(folder.Create(CInstanceFolder::GetUserRoot())) << c.what;
    }
    fs::remove_all(root);
    EXPECT_FALSE(CInstanceFolder::GetUserRoot().IsEmpty());
}

TEST_F(InstanceFolderTest, LiveFoldersAreHeldAndSkipped)
{
    const CString root = CInstanceFolder::GetUserRoot();
    ASSERT_FALSE(root.IsEmpty());
    CInstanceFolder first;
    auto second = std::make_unique<CInstanceFolder>();
    ASSERT_TRUE(first.Create(root));
    ASSERT_TRUE(second->Create(root));
    EXPECT_FALSE(first.Create(root)) << "one folder per object";
    EXPECT_NE(first.GetPath(), second->GetPath());
    struct stat st
    {
    };
    ASSERT_EQ(stat(first.GetPath(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_TRUE(CInstanceFolder::IsHeld(first.GetPath()));
    EXPECT_TRUE(CInstanceFolder::IsHeld(second->GetPath()));
    EXPECT_TRUE(StaleFolders(root).empty());

    // The second instance ends, leaving a file behind: its folder is stale
    // now, and stays until the file is gone.
    const std::string secondPath = second->GetPath().Str();
    Touch(secondPath + "/left.tmp");
    second.reset();
    ASSERT_TRUE(fs::exists(secondPath));
    EXPECT_FALSE(CInstanceFolder::IsHeld(secondPath.c_str()));
    EXPECT_EQ(StaleFolders(root), std::vector<std::string>{secondPath});
    EXPECT_TRUE(fs::exists(secondPath));

    CInstanceFolder::ForEachStaleFolder(root, [](const CString& s) { fs::remove(s.Str() + "/left.tmp"); });
    EXPECT_FALSE(fs::exists(secondPath));
    EXPECT_TRUE(fs::exists(first.GetPath().Str()));
}

TEST_F(InstanceFolderTest, AnotherProcessHoldsItsFolderUntilItEnds)
{
    const CString root = CInstanceFolder::GetUserRoot();
    ASSERT_FALSE(root.IsEmpty());
    COtherInstance other(root, {"busy.tmp"});
    const std::string childFolder = other.Folder();
    ASSERT_FALSE(childFolder.empty());

    EXPECT_TRUE(CInstanceFolder::IsHeld(childFolder.c_str()));
    EXPECT_TRUE(StaleFolders(root).empty());

    EXPECT_EQ(other.End(), 0);
    EXPECT_FALSE(CInstanceFolder::IsHeld(childFolder.c_str()));
    EXPECT_EQ(StaleFolders(root), std::vector<std::string>{childFolder});
}

} // namespace
