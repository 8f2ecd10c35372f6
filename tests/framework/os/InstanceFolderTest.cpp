/*
 * Checks where the per-user folder root goes, when a root is refused, and how folders made under
 * it count as held or stale. The fixture redirects XDG_CACHE_HOME into a scratch folder, and
 * GetUserRoot then yields the root that CInstanceFolder objects create their folders in. A folder
 * is held while its object or process lives; after that ForEachStaleFolder reports it, and removes
 * it once the callback has emptied it. The environment variable is process-wide state, so tests
 * that change it midway rely on the fixture to restore it.
 */
#include "framework/os/InstanceFolder.h"
#include "tests/support/OtherInstance.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace instance_folder_test
{

namespace fs = std::filesystem;

namespace
{

// Points XDG_CACHE_HOME at a value (or unsets it, for null) for the life of
// the object, so that no test reaches the real cache folder.
class CCacheHomeVariable
{
public:
    explicit CCacheHomeVariable(const char* value)
    {
        // Copied into a string before Set runs, because setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("XDG_CACHE_HOME"))
            m_saved = old;
        Set(value);
    }
    ~CCacheHomeVariable() { Set(m_saved ? m_saved->c_str() : nullptr); }
    // A copy would restore the variable when it died, while the first object still needs its own
    // value in place.
    CCacheHomeVariable(const CCacheHomeVariable&) = delete;
    CCacheHomeVariable& operator=(const CCacheHomeVariable&) = delete;

    // Saves nothing itself, so a test may call it repeatedly and the destructor still brings back
    // the value from before the fixture.
    static void Set(const char* value)
    {
        if (value != nullptr)
            setenv("XDG_CACHE_HOME", value, 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }

private:
    // Empty optional means the variable was unset, which is restored by unsetting it; a variable
    // set to an empty string stays distinct.
    std::optional<std::string> m_saved;
};

class InstanceFolderTest : public ::testing::Test
{
protected:
    fs::path UserRoot() const { return m_scratch.Root() / "cache" / "Tivane"; }

    // Not a pure query: the callback deletes nothing, so folders with files in them survive the
    // walk, but an empty stale one need not.
    std::vector<std::string> StaleFolders(const CString& root)
    {
        std::vector<std::string> seen;
        CInstanceFolder::ForEachStaleFolder(root, [&](const CString& s) { seen.push_back(s.Str()); });
        return seen;
    }

    CScratchFolder m_scratch;
    // Must stay below m_scratch, whose path it uses: members are built in this order and destroyed
    // in reverse.
    CCacheHomeVariable m_cacheHome{(m_scratch.Root() / "cache").c_str()};
};

TEST_F(InstanceFolderTest, UserRootIsPrivateAndMadeOnce)
{
    const CString root = CInstanceFolder::GetUserRoot();
    EXPECT_EQ(root.Str(), UserRoot().string());
    struct stat st
    {
    };
    // lstat does not follow links, so a symbolic link to a folder would fail the S_ISDIR check.
    ASSERT_EQ(lstat(root, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(CInstanceFolder::GetUserRoot(), root);
}

TEST_F(InstanceFolderTest, UserRootLiesInTheUsersCacheFolder)
{
    const fs::path home = m_scratch.Root() / "home";
    const struct
    {
        const char* what;
        // nullopt unsets the variable, while an empty string sets it to nothing; both must fall
        // back to the home folder.
        std::optional<std::string> cacheHome;
        fs::path cache;
    } cases[] = {
        {"XDG_CACHE_HOME", (m_scratch.Root() / "xdg" / "deep" / "cache/").string(),
         m_scratch.Root() / "xdg" / "deep" / "cache"},
        {"relative XDG_CACHE_HOME ignored", std::string("relative/cache"), home / ".cache"},
        {"empty XDG_CACHE_HOME ignored", std::string(), home / ".cache"},
        {"no XDG_CACHE_HOME", std::nullopt, home / ".cache"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clearing both places makes each case create its folders anew; otherwise the later .cache
        // cases would find those of the case before.
        fs::remove_all(m_scratch.Root() / "xdg");
        fs::remove_all(home / ".cache");
        CCacheHomeVariable::Set(c.cacheHome ? c.cacheHome->c_str() : nullptr);
        const CString root = CInstanceFolder::GetUserRoot();
        EXPECT_EQ(root.Str(), (c.cache / "Tivane").string());
        // Every folder made on the way is private too.
        for (fs::path p = c.cache / "Tivane"; p != m_scratch.Root() && p != home; p = p.parent_path())
        {
            struct stat st
            {
            };
            // The first case checks Tivane, cache, deep and xdg; the others check Tivane and
            // .cache.
            ASSERT_EQ(lstat(p.c_str(), &st), 0) << p;
            EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
        }
    }

    // A cache folder the user keeps open to others is theirs to keep; only
    // the program's own folder in it must be private.
    CCacheHomeVariable::Set(nullptr);
    fs::remove_all(home / ".cache");
    fs::create_directory(home / ".cache");
    // An explicit chmod, since the mode create_directory gives depends on the umask.
    chmod((home / ".cache").c_str(), 0755);
    EXPECT_EQ(CInstanceFolder::GetUserRoot().Str(), (home / ".cache" / "Tivane").string());
}

TEST_F(InstanceFolderTest, NameTakenFirstInTheSharedTemporaryFolderDoesNotMatter)
{
    // Anyone can make a folder of a fixed name in /tmp before the user does.
    const fs::path shared = m_scratch.Root() / "tmp";
    for (const std::string& name : {"tivane-" + std::to_string(geteuid()), std::string("Tivane")})
    {
        mkdir((shared / name).c_str(), 0777);
        // With a umask of 022 the mkdir alone would give 0755, so the chmod is what opens the
        // folder to others.
        chmod((shared / name).c_str(), 0777);
    }
    const CString root = CInstanceFolder::GetUserRoot();
    ASSERT_FALSE(root.IsEmpty());
    EXPECT_EQ(root.Str(), UserRoot().string());
    CInstanceFolder folder;
    EXPECT_TRUE(folder.Create(root));
}

TEST_F(InstanceFolderTest, UnsafeUserRootIsRefused)
{
    const fs::path root = UserRoot();
    fs::create_directories(root.parent_path());
    const fs::path elsewhere = m_scratch.Root() / "elsewhere";
    fs::create_directory(elsewhere);
    // The link's target is itself private, so a refusal in that case is due to the link and not to
    // the target's mode.
    chmod(elsewhere.c_str(), 0700);

    struct Case
    {
        const char* what;
        // The modes split the check: 0750 gives rights to the group alone, 0703 to others alone.
        void (*make)(const fs::path& root, const fs::path& elsewhere);
    } cases[] = {
        {"group-readable", [](const fs::path& r, const fs::path&) { mkdir(r.c_str(), 0700), chmod(r.c_str(), 0750); }},
        {"world-writable", [](const fs::path& r, const fs::path&) { mkdir(r.c_str(), 0700), chmod(r.c_str(), 0703); }},
        {"symbolic link", [](const fs::path& r, const fs::path& e) { fs::create_directory_symlink(e, r); }},
        {"plain file", [](const fs::path& r, const fs::path&) { Touch(r); }},
    };
    for (const Case& c : cases)
    {
        // On a symbolic link this removes the link and leaves its target, so elsewhere outlasts
        // the loop.
        fs::remove_all(root);
        c.make(root, elsewhere);
        EXPECT_TRUE(CInstanceFolder::GetUserRoot().IsEmpty()) << c.what;
        CInstanceFolder folder;
        // A refused root comes back empty, and Create fails on it, so the result can be passed
        // straight on.
        EXPECT_FALSE(folder.Create(CInstanceFolder::GetUserRoot())) << c.what;
    }
    // A refusal is not remembered: with the obstacle gone the next call succeeds.
    fs::remove_all(root);
    EXPECT_FALSE(CInstanceFolder::GetUserRoot().IsEmpty());
}

TEST_F(InstanceFolderTest, LiveFoldersAreHeldAndSkipped)
{
    const CString root = CInstanceFolder::GetUserRoot();
    ASSERT_FALSE(root.IsEmpty());
    CInstanceFolder first;
    // On the heap so that reset can end this instance while first lives on.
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

    // Both holds belong to the asking process, so IsHeld must see those too; a query of ordinary
    // fcntl record locks would not report them.
    EXPECT_TRUE(CInstanceFolder::IsHeld(first.GetPath()));
    EXPECT_TRUE(CInstanceFolder::IsHeld(second->GetPath()));
    EXPECT_TRUE(StaleFolders(root).empty());

    // The second instance ends, leaving a file behind: its folder is stale
    // now, and stays until the file is gone.
    const std::string secondPath = second->GetPath().Str();
    // Written before the reset, so that the folder is not empty when its owner goes.
    Touch(secondPath + "/left.tmp");
    second.reset();
    ASSERT_TRUE(fs::exists(secondPath));
    EXPECT_FALSE(CInstanceFolder::IsHeld(secondPath.c_str()));
    EXPECT_EQ(StaleFolders(root), std::vector<std::string>{secondPath});
    EXPECT_TRUE(fs::exists(secondPath));

    // The callback deletes just the file; the folder's own removal is the walk's work.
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
    // Stops here if there is no folder name, as the checks below would otherwise ask about an
    // empty path.
    ASSERT_FALSE(childFolder.empty());

    EXPECT_TRUE(CInstanceFolder::IsHeld(childFolder.c_str()));
    EXPECT_TRUE(StaleFolders(root).empty());

    EXPECT_EQ(other.End(), 0);
    EXPECT_FALSE(CInstanceFolder::IsHeld(childFolder.c_str()));
    // Same call as before End, now with the folder listed: the hold went with the process, the
    // folder did not.
    EXPECT_EQ(StaleFolders(root), std::vector<std::string>{childFolder});
}

} // namespace

} // namespace instance_folder_test
