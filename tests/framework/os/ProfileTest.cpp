#include "framework/os/Profile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QLockFile>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace profile_test
{

namespace
{

// "設定" and "キー" in code page 932.
constexpr const char* kJapaneseSection = "\x90\xdd\x92\xe8";
constexpr const char* kJapaneseKey = "\x83\x4c\x81\x5b";

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { SetProfileName("Selvark", "Tivane"); }
    void TearDown() override { CloseProfile(); }

    std::filesystem::path File() const { return m_scratch.Root() / "config" / "Selvark" / "Tivane.ini"; }
    void WriteFile(const std::string& text)
    {
        CloseProfile();
        std::filesystem::create_directories(File().parent_path());
        std::ofstream(File(), std::ios::binary) << text;
    }
    // Drops what this process holds, so the next read is the file's.
    static void Reopen()
    {
        CloseProfile();
        SetProfileName("Selvark", "Tivane");
    }

    CScratchFolder m_scratch;
};

TEST_F(ProfileTest, LivesInTheUsersConfigurationFolder)
{
    EXPECT_EQ(std::string(GetProfileFilePath()), File().string());
    EXPECT_TRUE(WriteProfileInt("SystemConfig", "AutoSave", 1));
    EXPECT_TRUE(std::filesystem::exists(File()));
}

TEST_F(ProfileTest, MissingKeysGiveTheDefault)
{
    EXPECT_EQ(static_cast<int>(GetProfileInt("Nowhere", "Key", -5)), -5);
    EXPECT_EQ(GetProfileString("Nowhere", "Key", "dflt"), "dflt");
    EXPECT_EQ(GetProfileString("Nowhere", "Key"), "");
    WriteProfileInt("Somewhere", "Other", 3);
    EXPECT_EQ(static_cast<int>(GetProfileInt("Somewhere", "Key", 9)), 9);
    EXPECT_FALSE(ProfileKeyExists("Somewhere", "Key"));
    EXPECT_TRUE(ProfileKeyExists("Somewhere", "Other"));
}

TEST_F(ProfileTest, ValuesComeBackAfterTheProfileIsOpenedAgain)
{
    EXPECT_TRUE(WriteProfileInt("SystemConfig", "SaveInterval", 15));
    EXPECT_TRUE(WriteProfileInt("WorkSpace", "GridColor", -1));
    EXPECT_TRUE(WriteProfileString("SystemInformation", "AutoEntry", "1, 4, 2, 15, 30, 28"));
    EXPECT_TRUE(WriteProfileString("StyleTable\\Style - 0", kJapaneseKey, "\x83\x4a\x81\x5b\x83\x68"));
    EXPECT_TRUE(WriteProfileString(kJapaneseSection, kJapaneseKey, "@at first"));
    EXPECT_TRUE(WriteProfileString("Progress File", "File1", "/home/u/a b.tvx"));
    EXPECT_TRUE(WriteProfileString("SystemInformation", "Author", ""));
    EXPECT_TRUE(WriteProfileString("", "Version", "1.0"));
    Reopen();
    EXPECT_EQ(GetProfileInt("SystemConfig", "SaveInterval", 0), 15u);
    EXPECT_EQ(GetProfileInt("WorkSpace", "GridColor", 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetProfileString("SystemInformation", "AutoEntry"), "1, 4, 2, 15, 30, 28");
    EXPECT_EQ(GetProfileString("StyleTable\\Style - 0", kJapaneseKey), "\x83\x4a\x81\x5b\x83\x68");
    EXPECT_EQ(GetProfileString(kJapaneseSection, kJapaneseKey), "@at first");
    EXPECT_EQ(GetProfileString("Progress File", "File1"), "/home/u/a b.tvx");
    EXPECT_TRUE(ProfileKeyExists("SystemInformation", "Author"));
    EXPECT_EQ(GetProfileString("SystemInformation", "Author", "dflt"), "");
    EXPECT_EQ(GetProfileString("", "Version"), "1.0");
    // A section whose name continues another one's is its own section.
    EXPECT_FALSE(ProfileKeyExists("StyleTable", "Style - 0"));
}

TEST_F(ProfileTest, IntegersReadAsTheFrameworkReadsThem)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        {"15", 15},         {"  -3", -3},       {"+7", 7},         {"0x1F", 31},
        {"0XfF", 255},      {"12abc", 12},      {"abc", 0},        {"", 0},
        {"0xFFFFFFFF", -1}, {"4294967295", -1}, {"4294967296", 0}, {"-2147483648", INT32_MIN},
        {"010", 10},        {"1, 2, 3", 1},     {"0x", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseProfileInt(c.text), c.value);
        WriteProfileString("Numbers", "Value", c.text);
        // A key that is there but holds no number is 0, not the default.
        EXPECT_EQ(static_cast<int>(GetProfileInt("Numbers", "Value", 99)), c.value);
    }
}

TEST_F(ProfileTest, HandEditedFilesAreRead)
{
    WriteFile("[SystemConfig]\nAutoSave=2\nList=1, 4, 2\nQuoted=\"a, b\"\n\n[Broken\nKey=1\n");
    Reopen();
    EXPECT_EQ(GetProfileInt("SystemConfig", "AutoSave", 1), 2u);
    EXPECT_EQ(GetProfileString("SystemConfig", "List"), "1, 4, 2");
    EXPECT_EQ(GetProfileString("SystemConfig", "Quoted"), "a, b");
    EXPECT_EQ(GetProfileInt("SystemConfig", "List", 9), 1u);
    // A damaged file still takes writes, and keeps what it held.
    EXPECT_TRUE(WriteProfileInt("SystemConfig", "SaveInterval", 30));
    Reopen();
    EXPECT_EQ(GetProfileInt("SystemConfig", "SaveInterval", 0), 30u);
    EXPECT_EQ(GetProfileInt("SystemConfig", "AutoSave", 1), 2u);
}

TEST_F(ProfileTest, NullValueDeletesTheKeyAndNullKeyTheSection)
{
    WriteProfileString("StepName", "0", "a");
    WriteProfileString("StepName", "1", "b");
    WriteProfileString("StepName2", "0", "kept");
    WriteProfileString("StepName\\Sub", "0", "kept");
    EXPECT_TRUE(WriteProfileString("StepName", "0", nullptr));
    EXPECT_FALSE(ProfileKeyExists("StepName", "0"));
    EXPECT_TRUE(ProfileKeyExists("StepName", "1"));
    EXPECT_TRUE(WriteProfileString("StepName", nullptr, nullptr));
    Reopen();
    EXPECT_FALSE(ProfileKeyExists("StepName", "1"));
    EXPECT_EQ(GetProfileString("StepName2", "0"), "kept");
    EXPECT_EQ(GetProfileString("StepName\\Sub", "0"), "kept");
    // Deleting a key that is not there is no failure.
    EXPECT_TRUE(WriteProfileString("StepName", "7", nullptr));
}

TEST_F(ProfileTest, NamelessEntriesAndTheWholeProfileAreRefused)
{
    WriteProfileString("Progress File", "Count", "2");
    EXPECT_FALSE(WriteProfileString("Progress File", "", "x"));
    EXPECT_TRUE(WriteProfileString("Progress File", "", nullptr));
    EXPECT_FALSE(WriteProfileString("", nullptr, nullptr));
    EXPECT_EQ(GetProfileString("Progress File", "", "dflt"), "dflt");
    EXPECT_EQ(GetProfileString("Progress File", "Count"), "2");
}

TEST_F(ProfileTest, AFailedStoreIsTriedAgainWithTheNextOne)
{
    // A plain file where the company folder belongs: nothing can be stored.
    std::filesystem::create_directories(File().parent_path().parent_path());
    std::ofstream(File().parent_path()) << "in the way";
    EXPECT_FALSE(WriteProfileInt("Retry", "First", 1));
    EXPECT_EQ(GetProfileInt("Retry", "First", 0), 1u);
    EXPECT_FALSE(FlushProfile());

    std::filesystem::remove(File().parent_path());
    EXPECT_TRUE(WriteProfileInt("Retry", "Second", 2));
    Reopen();
    EXPECT_EQ(GetProfileInt("Retry", "First", 0), 1u);
    EXPECT_EQ(GetProfileInt("Retry", "Second", 0), 2u);
}

TEST_F(ProfileTest, ABatchIsStoredWhenItEnds)
{
    {
        CProfileWriteBatch batch;
        WriteProfileInt("Batch", "A", 1);
        {
            CProfileWriteBatch inner;
            WriteProfileInt("Batch", "B", 2);
        }
        EXPECT_FALSE(std::filesystem::exists(File()));
        EXPECT_EQ(GetProfileInt("Batch", "B", 0), 2u);
    }
    ASSERT_TRUE(std::filesystem::exists(File()));
    Reopen();
    EXPECT_EQ(GetProfileInt("Batch", "A", 0), 1u);
    EXPECT_EQ(GetProfileInt("Batch", "B", 0), 2u);
}

// Writing what the profile holds already stores nothing: the file is not
// written again, alone or in a batch; a new value is.
TEST_F(ProfileTest, WritingTheValueHeldLeavesTheFileAlone)
{
    ASSERT_TRUE(WriteProfileInt("Same", "Number", 1));
    ASSERT_TRUE(WriteProfileString("Same", "Text", "words"));
    struct stat before = {};
    ASSERT_EQ(stat(File().c_str(), &before), 0);
    EXPECT_TRUE(WriteProfileInt("Same", "Number", 1));
    EXPECT_TRUE(WriteProfileString("Same", "Text", "words"));
    {
        CProfileWriteBatch batch;
        WriteProfileInt("Same", "Number", 1);
    }
    struct stat after = {};
    ASSERT_EQ(stat(File().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    EXPECT_TRUE(WriteProfileInt("Same", "Number", 2));
    ASSERT_EQ(stat(File().c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    Reopen();
    EXPECT_EQ(GetProfileInt("Same", "Number", 0), 2u);
    EXPECT_STREQ(GetProfileString("Same", "Text", ""), "words");
}

// Stores nKeys keys with one marker text in a single batch.
void StoreMarkedKeys(const char* section, const char* prefix, int nKeys, const std::string& marker)
{
    CProfileWriteBatch batch;
    for (int i = 0; i < nKeys; i++)
        WriteProfileString(section, (std::string(prefix) + std::to_string(i)).c_str(), marker.c_str());
}

// The one marker every key of the set holds; "" when the keys differ or one
// is missing.
std::string CommonMarker(const char* section, const char* prefix, int nKeys)
{
    std::string common;
    for (int i = 0; i < nKeys; i++)
    {
        const CString value = GetProfileString(section, (std::string(prefix) + std::to_string(i)).c_str(), "");
        if (value.IsEmpty() || (i > 0 && common != value.Str()))
            return std::string();
        common = value.Str();
    }
    return common;
}

std::string Marker(int n)
{
    return std::to_string(n) + std::string(200, static_cast<char>('a' + n % 26));
}

TEST_F(ProfileTest, AKilledWriterLeavesTheOldFileWhole)
{
    constexpr int kKeys = 3000; // some 600 kB a store
    StoreMarkedKeys("Big", "k", kKeys, Marker(0));
    int nKilledInStore = 0;
    for (int round = 0; round < 12 && nKilledInStore < 3; round++)
    {
        SCOPED_TRACE(round);
        CloseProfile();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            SetProfileName("Selvark", "Tivane");
            for (int n = 1;; n++)
                StoreMarkedKeys("Big", "k", kKeys, Marker(n));
        }
        // A store holds QSettings' lock file while it runs: the kill comes
        // once a store has begun, a little later each round, so that it falls
        // at different points of the store however fast the build runs.
        std::filesystem::path lock = File();
        lock += ".lock";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(lock) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        // A lock left behind means the writer died inside a store.
        if (std::filesystem::exists(lock))
            nKilledInStore++;
        Reopen();
        EXPECT_NE(CommonMarker("Big", "k", kKeys), "") << "the file holds a mixture or lost keys";
        // The dead writer's lock does not block the next store.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(WriteProfileInt("After", "Round", round));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        Reopen();
        EXPECT_EQ(static_cast<int>(GetProfileInt("After", "Round", -1)), round);
    }
    EXPECT_GT(nKilledInStore, 0) << "no kill came during a store";
}

TEST_F(ProfileTest, AnEmptyLockLeftByAWriterKilledWhileTakingItIsCleared)
{
    // What a writer leaves when it dies after creating the lock file and
    // before writing its owner into it.
    WriteProfileInt("Lock", "Before", 1);
    std::filesystem::path lock = File();
    lock += ".lock";
    std::ofstream(lock).close();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(WriteProfileInt("Lock", "After", 2));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    Reopen();
    EXPECT_EQ(GetProfileInt("Lock", "After", 0), 2u);
}

// A store killed part way leaves its temporary file beside the profile for
// good; the start-up sweep takes it, but never while a store under way
// elsewhere holds the profile's lock, and never anything else.
TEST_F(ProfileTest, TemporaryFilesOfKilledStoresAreSweptAndALiveStoresKept)
{
    EXPECT_TRUE(WriteProfileInt("Sweep", "Before", 1));
    const std::filesystem::path folder = File().parent_path();
    const auto plant = [&](const std::string& name) { std::ofstream(folder / name) << "partial"; };
    const auto names = [&] {
        std::set<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            all.insert(entry.path().filename().string());
        return all;
    };
    plant("Tivane.ini.AbCdEf");
    plant("Tivane.ini.ZyXwVu");
    plant("Other.ini.AbCdEf");
    plant("Tivane.ini.AbCd");
    plant("Tivane.ini.AbCdEf.bak");
    plant("Tivane.ini.backup");
    std::filesystem::create_directory(folder / "Tivane.ini.Folder");
    std::set<std::string> kept = {"Tivane.ini",        "Other.ini.AbCdEf", "Tivane.ini.AbCd", "Tivane.ini.AbCdEf.bak",
                                  "Tivane.ini.backup", "Tivane.ini.Folder"};
    if (geteuid() == 0)
    {
        plant("Tivane.ini.Theirs");
        ASSERT_EQ(chown((folder / "Tivane.ini.Theirs").c_str(), 4321, 4321), 0);
        kept.insert("Tivane.ini.Theirs");
    }

    // Another process in the middle of a store: it holds the lock.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t storing = fork();
    ASSERT_GE(storing, 0);
    if (storing == 0)
    {
        QLockFile lock(QString::fromStdString(File().string() + ".lock"));
        char c = 'r';
        if (!lock.lock() || write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
            _exit(1);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    SweepAbandonedProfileWrites();
    std::set<std::string> withLock = kept;
    withLock.insert({"Tivane.ini.AbCdEf", "Tivane.ini.ZyXwVu", "Tivane.ini.lock"});
    EXPECT_EQ(names(), withLock) << "a store under way lost its file";

    // Killed inside its store: its lock names a dead process and is taken over.
    kill(storing, SIGKILL);
    int status = 0;
    waitpid(storing, &status, 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        close(fd);
    SweepAbandonedProfileWrites();
    EXPECT_EQ(names(), kept);
    EXPECT_TRUE(WriteProfileInt("Sweep", "After", 2));
    Reopen();
    EXPECT_EQ(GetProfileInt("Sweep", "Before", 0), 1u);
    EXPECT_EQ(GetProfileInt("Sweep", "After", 0), 2u);
}

TEST_F(ProfileTest, TwoProcessesStoringAtOnceLoseNothing)
{
    constexpr int kKeys = 300;
    constexpr int kStores = 15;
    CloseProfile();
    pid_t children[2];
    for (int c = 0; c < 2; c++)
    {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0)
        {
            SetProfileName("Selvark", "Tivane");
            const char* own = c == 0 ? "a" : "b";
            for (int n = 0; n < kStores; n++)
            {
                CProfileWriteBatch batch;
                StoreMarkedKeys("Own", own, kKeys, Marker(n));
                StoreMarkedKeys("Shared", "s", kKeys, Marker(100 * (c + 1) + n));
            }
            CloseProfile();
            _exit(0);
        }
    }
    for (pid_t child : children)
    {
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Reopen();
    // Each store merged into what the other had stored: both key sets are
    // there in full, with their last values.
    EXPECT_EQ(CommonMarker("Own", "a", kKeys), Marker(kStores - 1));
    EXPECT_EQ(CommonMarker("Own", "b", kKeys), Marker(kStores - 1));
    // The keys both wrote come from one store, not a mixture of two.
    const std::string shared = CommonMarker("Shared", "s", kKeys);
    EXPECT_TRUE(shared == Marker(100 + kStores - 1) || shared == Marker(200 + kStores - 1)) << shared.substr(0, 4);
}

} // namespace

} // namespace profile_test
