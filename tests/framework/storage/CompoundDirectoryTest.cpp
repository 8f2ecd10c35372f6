// Saved compound files carry a directory every reader takes: each storage's
// entries a valid red-black tree in the format's order, checked by a strict
// reader of the test's own, while the contents read back the same here and
// in Debian's olefile; a directory that is not well formed is refused
// untouched.
#include "framework/storage/CompoundDirectory.h"
#include "framework/storage/Storage.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StrictCompoundTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace compound_directory_test
{

namespace fs = std::filesystem;
using strict_compound_tree::CheckCompoundTree;
using strict_compound_tree::Checker;

namespace
{

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Path in the file (storages joined by "/") -> the stream's bytes.
using Contents = std::map<std::string, std::string>;

// Names that exercise the order: lengths from 1 to 31, upper and lower case
// letters that sort together, digits, and Japanese (code page 932).
std::string NameFor(std::mt19937& random, int i)
{
    static const char* const kJapanese[] = {"\x83\x4A\x81\x5B\x83\x68", "\x95\x5C", "\x97\x5C\x92\xE8\x95\x5C"};
    switch (random() % 4)
    {
    case 0:
        return std::string(kJapanese[random() % 3]) + std::to_string(i);
    case 1:
        return std::string(1 + random() % 20, static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 26)) +
               std::to_string(i);
    default: {
        std::string name = "Item" + std::to_string(i);
        for (char& c : name)
            c = random() % 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        return name;
    }
    }
}

// Fills the storage with nStreams streams and, while depth remains, a few
// storages filled the same way; what was written goes into contents.
void Fill(CStorage& storage, const std::string& path, int nStreams, int nDepth, std::mt19937& random,
          Contents& contents)
{
    int n = 0;
    for (int i = 0; i < nStreams; ++i)
    {
        const std::string name = NameFor(random, n++);
        std::string bytes(random() % 5000, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        storage.WriteStream(name.c_str(), bytes.data(), bytes.size());
        contents[path + name] = bytes;
    }
    if (nDepth == 0)
        return;
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = NameFor(random, n++);
        CStorage* pChild = storage.CreateStorage(name.c_str());
        ASSERT_NE(pChild, nullptr);
        Fill(*pChild, path + name + "/", static_cast<int>(random() % 12), nDepth - 1, random, contents);
    }
}

void ReadBack(CStorage& storage, const std::string& path, Contents& contents)
{
    for (const StorageEntry& e : storage.List())
    {
        const std::string name = e.strName.Str();
        if (e.bStorage)
        {
            CStorage* pChild = storage.OpenStorage(name.c_str());
            ASSERT_NE(pChild, nullptr) << path << name;
            ReadBack(*pChild, path + name + "/", contents);
            continue;
        }
        std::vector<BYTE> bytes;
        ASSERT_TRUE(storage.ReadStream(name.c_str(), bytes)) << path << name;
        contents[path + name] = std::string(bytes.begin(), bytes.end());
    }
}

class CompoundDirectoryTest : public ::testing::Test
{
protected:
    // Saves a file of nStreams streams at the root (and storages below it
    // when nDepth > 0) through the program's storage; what it holds.
    Contents Save(const fs::path& path, int nStreams, int nDepth, unsigned seed)
    {
        std::mt19937 random(seed);
        Contents contents;
        CRootStorage root;
        EXPECT_TRUE(root.Create(path.c_str()));
        Fill(root, "", nStreams, nDepth, random, contents);
        root.Commit();
        return contents;
    }

    CScratchFolder m_scratch;
};

} // namespace

TEST_F(CompoundDirectoryTest, EverySavedStoragesTreeIsAValidRedBlackTree)
{
    // Tree sizes around every shape: empty, full levels (1, 3, 7, 15, 31),
    // one more and one less, and large.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 16, 30, 31, 33, 100, 300})
    {
        SCOPED_TRACE(n);
        const fs::path path = m_scratch.Root() / ("flat" + std::to_string(n) + ".tvx");
        const Contents written = Save(path, n, 0, static_cast<unsigned>(n));
        Checker checker;
        EXPECT_EQ(checker.Check(ReadAll(path)), "");
        EXPECT_EQ(checker.m_nLargestTree, static_cast<size_t>(n));

        CRootStorage root;
        ASSERT_TRUE(root.Open(path.c_str()));
        Contents read;
        ReadBack(root, "", read);
        EXPECT_EQ(read, written);
    }
}

TEST_F(CompoundDirectoryTest, NestedStoragesReadBackHereAndInOlefile)
{
    const fs::path path = m_scratch.Root() / "nested.tvx";
    const Contents written = Save(path, 40, 3, 7);
    ASSERT_GT(written.size(), 60u);
    EXPECT_EQ(CheckCompoundTree(ReadAll(path)), "");

    CRootStorage root;
    ASSERT_TRUE(root.Open(path.c_str()));
    Contents read;
    ReadBack(root, "", read);
    EXPECT_EQ(read, written);
    // The bytes in memory are the bytes of the file.
    const std::vector<BYTE> memory = root.SaveToMemory();
    EXPECT_EQ(CheckCompoundTree(std::string(memory.begin(), memory.end())), "");

    ASSERT_TRUE(ToolWorks(Python() + " -c 'import olefile'", "python3-olefile"));
    // Every stream: its path in code page 932 and its bytes, both in hex.
    const std::string out = RunScript(m_scratch.Root(), Python(), R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
for entry in ole.listdir(streams=True, storages=False):
    print('/'.join(entry).encode('cp932').hex(), ole.openstream(entry).read().hex())
)",
                                      "'" + path.string() + "'");
    Contents olefile;
    for (size_t at = 0; at < out.size();)
    {
        const size_t end = std::min(out.find('\n', at), out.size());
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        const size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        olefile[FromHex(line.substr(0, blank))] = FromHex(line.substr(blank + 1));
    }
    EXPECT_EQ(olefile, written);
}

TEST_F(CompoundDirectoryTest, NamesOrderByLengthThenUpperCase)
{
    const struct
    {
        std::u16string a, b;
        int sign;
    } cases[] = {
        {u"B", u"AA", -1},         // shorter first, whatever the letters
        {u"abc", u"ABD", -1},      // letters of either case sort together
        {u"Item", u"ITEM", 0},     // the same name to the format
        {u"_", u"a", 1},           // "_" is above "A" but below "a"
        {u"\u00e9", u"\u00c9", 0}, // not only ASCII has case
        {u"\u8868", u"\u4e88", 1},
    };
    for (const auto& c : cases)
    {
        const int got = CompareCompoundNames(reinterpret_cast<const uint16_t*>(c.a.data()), c.a.size(),
                                             reinterpret_cast<const uint16_t*>(c.b.data()), c.b.size());
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
        EXPECT_EQ(Checker::Compare(c.a, c.b), c.sign);
    }
}

TEST_F(CompoundDirectoryTest, DirectoryThatIsNotWellFormedIsLeftUntouched)
{
    const fs::path path = m_scratch.Root() / "base.tvx";
    Save(path, 20, 1, 3);
    const std::string good = ReadAll(path);
    ASSERT_EQ(CheckCompoundTree(good), "");
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    const uint32_t nDirectory = strict_compound_tree::Le32(good, 0x30);
    const size_t nRootEntry = (static_cast<size_t>(nDirectory) + 1) * 512;
    const uint32_t nFirstChild = strict_compound_tree::Le32(good, nRootEntry + 0x4C);
    const size_t nChildEntry = nRootEntry + 128 * nFirstChild;
    const struct
    {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"cut inside the header", [](std::string& s) { s.resize(300); }},
        {"cut before the directory", [&](std::string& s) { s.resize(nRootEntry); }},
        {"sector size not of the format", [](std::string& s) { s[0x1E] = 10; }},
        {"more table sectors than the file has", [&](std::string& s) { put32(s, 0x2C, 0x10000); }},
        {"directory sector past the end", [&](std::string& s) { put32(s, 0x30, 0x7FFFFFF0); }},
        {"directory chain in a loop",
         [&](std::string& s) {
             // The directory's entry in the table points back at itself.
             const uint32_t fat = strict_compound_tree::Le32(s, 0x4C);
             put32(s, (static_cast<size_t>(fat) + 1) * 512 + 4 * nDirectory, nDirectory);
         }},
        {"child out of range", [&](std::string& s) { put32(s, nRootEntry + 0x4C, 0x00FFFFFF); }},
        {"entry reached twice", [&](std::string& s) { put32(s, nChildEntry + 0x44, nFirstChild); }},
        {"root entry inside a tree", [&](std::string& s) { put32(s, nChildEntry + 0x48, 0); }},
        {"name length of no name", [&](std::string& s) { s[nChildEntry + 0x40] = 66; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        c.damage(bad);
        const std::string before = bad;
        EXPECT_FALSE(BalanceCompoundDirectory(reinterpret_cast<BYTE*>(bad.data()), bad.size()));
        EXPECT_TRUE(bad == before);
    }
    // The well-formed file is balanced again to the same bytes.
    std::string again = good;
    EXPECT_TRUE(BalanceCompoundDirectory(reinterpret_cast<BYTE*>(again.data()), again.size()));
    EXPECT_TRUE(again == good);
}

} // namespace compound_directory_test
