// Compound files: our writer against our reader and against independent
// ones (Debian's olefile reads what we write, Perl's OLE::Storage_Lite writes
// what we read), entries carried through a save, a save killed half-way and
// damaged files.
#include "framework/storage/Storage.h"
#include "framework/core/Archive.h"
#include "tests/support/CompoundFileBytes.h"
#include "tests/support/RunCommand.h"
#include "tests/support/SaveChecks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace storage_test
{

namespace fs = std::filesystem;

namespace
{

// "タイトル" and "作成者" in code page 932.
const char kTitle932[] = "\x83\x5E\x83\x43\x83\x67\x83\x8B";
const char kAuthor932[] = "\x8D\xEC\x90\xAC\x8E\xD2";
// olefile prints this id as 00020906-0000-0000-C000-000000000046, the text the dump is searched
// for.
const CLSID kObjectClass = {0x00020906, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Takes the length from the vector, so zero bytes stay in the text and count in comparisons.
std::string Text(const std::vector<BYTE>& v)
{
    return std::string(v.begin(), v.end());
}

// Bytes that show where each one came from, so a shifted or cut copy shows.
std::string Pattern(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    // The added 1 keeps seed 0 from giving the state 0, which the shifts below would never leave.
    unsigned x = seed * 2654435761u + 1;
    for (char& c : s)
    {
        // The bytes depend on the seed and the position alone, so a test can make the expected
        // contents again instead of keeping them.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

// The loop variable is unsigned so that bytes from 0x80 up give an index within the table: 0x8D
// becomes "8d".
std::string Hex(const std::string& s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s)
    {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

::testing::AssertionResult OlefileWorks()
{
    // An interpreter alone is not enough: the module itself has to import before a dump can be
    // relied on.
    return ToolWorks(Python() + " -c 'import olefile'", "python3-olefile");
}

// Runs the script with the file as its argument.
std::string RunScript(const fs::path& folder, const std::string& interpreter, const std::string& script,
                      const fs::path& file)
{
    // The leading colons pick the shared helper. Without them the string would convert to a path
    // and this function would call itself without end. The quotes keep a path with blanks in one
    // argument.
    return ::RunScript(folder, interpreter, script, "'" + file.string() + "'");
}

// Lists every stream of the file as "path hexbytes" and every storage as
// "path/ clsid", as olefile reads them.
const char kOlefileDump[] = R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
print("root", ole.root.clsid)
for entry in sorted(ole.listdir(streams=True, storages=True)):
    name = "/".join(entry)
    if ole.get_type(entry) == olefile.STGTY_STORAGE:
        print("storage", name, ole.getclsid(entry))
    else:
        print("stream", name, ole.openstream(entry).read().hex())
)";

// The line break at the end is part of what is searched for, so a stream with extra bytes behind
// the expected ones does not match.
std::string OlefileLine(const std::string& kind, const std::string& name, const std::string& value)
{
    return kind + " " + name + " " + value + "\n";
}

// The test framework makes a new fixture object for each test, so every test starts with a scratch
// folder of its own.
class StorageTest : public ::testing::Test
{
protected:
    CScratchFolder m_scratch;

    fs::path File(const std::string& name = "doc.tvx") const { return m_scratch.Root() / name; }

    // The document of the round trip: a "Contents" stream written through an
    // archive, a sub-storage with two streams and a class id, both sets.
    void WriteSample(const fs::path& path)
    {
        CRootStorage root;
        CFileException fe;
        ASSERT_TRUE(root.Create(path.c_str(), &fe));
        {
            // This block ends the archive and the stream before the root is committed, so that
            // nothing still held in the archive misses the save.
            CStorageStream stream;
            ASSERT_TRUE(stream.CreateStream(root, "Contents", &fe));
            CArchive ar(&stream, CArchive::store);
            // The first number is stored low byte first, as 4f 6c 76 6f, and the version follows
            // as 01 00. The olefile test looks for these six bytes at the start of the stream.
            ar << DWORD{0x6F766C4F} << WORD{1} << CString(kTitle932);
            ar.Close();
        }
        CStorage* sub = root.CreateStorage("Embedding 1");
        ASSERT_NE(sub, nullptr);
        sub->SetClassId(kObjectClass);
        const std::string big = Pattern(9000, 1); // past the small-block limit
        // Four bytes with zeros among them: a stream far below the small-block limit, so the
        // sample holds both kinds of stream. The length is given because the text cannot be
        // measured by its first zero.
        sub->WriteStream("\001Ole", "\001\000\000\002", 4);
        sub->WriteStream("CONTENTS", big.data(), big.size());

        CPropertySet summary(FMTID_SummaryInformation);
        summary.SetString(CPropertySet::PIDSI_TITLE, kTitle932);
        summary.SetString(CPropertySet::PIDSI_AUTHOR, kAuthor932);
        summary.SetString(CPropertySet::PIDSI_KEYWORDS, "k1 k2");
        summary.Save(root);
        CPropertySet docSummary(FMTID_DocSummaryInformation);
        docSummary.SetString(CPropertySet::PIDDSI_MANAGER, "Manager");
        docSummary.SetString(CPropertySet::PIDDSI_COMPANY, kAuthor932);
        // An empty string is still a property. The reading test expects it to be present and
        // empty, unlike the subject, which is not set at all.
        docSummary.SetString(CPropertySet::PIDDSI_CATEGORY, "");
        docSummary.Save(root);
        // The commit comes last so that the streams, the sub-storage and both property sets go
        // into one save.
        root.Commit();
    }
};

TEST_F(StorageTest, WrittenTreeAndPropertySetsReadBack)
{
    WriteSample(File());
    ASSERT_TRUE(StgIsStorageFile(File().c_str()));

    CRootStorage root;
    CFileException fe;
    ASSERT_TRUE(root.Open(File().c_str(), CRootStorage::modeRead, &fe)) << fe.m_cause;
    EXPECT_TRUE(root.IsReadOnly());
    std::vector<std::string> names;
    // The prefix keeps the kind beside the name, so a storage listed as a stream would show.
    for (const StorageEntry& e : root.List())
        names.push_back(std::string(e.bStorage ? "D:" : "S:") + e.strName.Str());
    // Both lists are sorted, so the test does not depend on the order in which List returns the
    // entries.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{"D:Embedding 1", "S:Contents", "S:\005DocumentSummaryInformation",
                                      "S:\005SummaryInformation"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    CStorageStream stream;
    ASSERT_TRUE(stream.OpenStream(root, "contents", CFile::modeRead, &fe)) << "names compare without case";
    CArchive ar(&stream, CArchive::load);
    DWORD magic = 0;
    WORD version = 0;
    CString title;
    ar >> magic >> version >> title;
    EXPECT_EQ(magic, 0x6F766C4Fu);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(title, CString(kTitle932));

    CStorage* sub = root.OpenStorage("Embedding 1");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetClassId(), kObjectClass);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(sub->ReadStream("CONTENTS", bytes));
    EXPECT_EQ(Text(bytes), Pattern(9000, 1));
    // The vector is used again: a read has to replace what it held, or the 9000 bytes from before
    // would still be there.
    ASSERT_TRUE(sub->ReadStream("\001Ole", bytes));
    EXPECT_EQ(Text(bytes), std::string("\001\000\000\002", 4));
    EXPECT_EQ(sub->List().size(), 2u);
    EXPECT_EQ(root.OpenStorage("Contents"), nullptr) << "a stream is no storage";
    EXPECT_FALSE(root.ReadStream("Embedding 1", bytes)) << "a storage is no stream";

    CPropertySet summary(FMTID_SummaryInformation);
    ASSERT_TRUE(summary.Load(root));
    EXPECT_EQ(summary.GetString(CPropertySet::PIDSI_TITLE), CString(kTitle932));
    EXPECT_EQ(summary.GetString(CPropertySet::PIDSI_AUTHOR), CString(kAuthor932));
    EXPECT_EQ(summary.GetString(CPropertySet::PIDSI_KEYWORDS), CString("k1 k2"));
    // The subject was left unset when the sample was written, so it has to be missing here and not
    // merely empty.
    EXPECT_FALSE(summary.HasProperty(CPropertySet::PIDSI_SUBJECT));
    EXPECT_EQ(summary.GetCodePage(), 932);
    CPropertySet docSummary(FMTID_DocSummaryInformation);
    ASSERT_TRUE(docSummary.Load(root));
    EXPECT_EQ(docSummary.GetString(CPropertySet::PIDDSI_MANAGER), CString("Manager"));
    EXPECT_EQ(docSummary.GetString(CPropertySet::PIDDSI_COMPANY), CString(kAuthor932));
    EXPECT_TRUE(docSummary.HasProperty(CPropertySet::PIDDSI_CATEGORY));
    EXPECT_EQ(docSummary.GetString(CPropertySet::PIDDSI_CATEGORY), CString(""));
}

TEST_F(StorageTest, OlefileReadsWhatWeWrite)
{
    ASSERT_TRUE(OlefileWorks());
    WriteSample(File());
    const std::string out = RunScript(m_scratch.Root(), Python(), kOlefileDump, File());
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // first line of the dump. The blank with nothing behind it is the empty class id.
    EXPECT_EQ(out.rfind("root \n", 0), 0u) << "no class id: " << out.substr(0, 100);
    EXPECT_NE(out.find(OlefileLine("storage", "Embedding 1", "00020906-0000-0000-C000-000000000046")),
              std::string::npos)
        << out.substr(0, 200);
    EXPECT_NE(out.find(OlefileLine("stream", "Embedding 1/CONTENTS", Hex(Pattern(9000, 1)))), std::string::npos)
        << "the big stream";
    EXPECT_NE(out.find(OlefileLine("stream", "Embedding 1/\001Ole", "01000002")), std::string::npos);
    // Only the beginning is compared; the title, in the archive's own string form, follows in the
    // same stream.
    EXPECT_NE(out.find("stream Contents 4f6c766f0100"), std::string::npos);

    // olefile's own property-set reader finds our summary texts, in code
    // page 932 as written.
    const std::string metadata = RunScript(m_scratch.Root(), Python(), R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
m = ole.get_metadata()
print(m.codepage, m.title.hex(), m.author.hex(), m.keywords, m.manager, m.company.hex())
)",
                                           File());
    // The module hands these texts over as bytes. Printed directly they appear as b'...', and the
    // Japanese ones are turned to hex so that no decoding comes between.
    EXPECT_EQ(metadata,
              "932 " + Hex(kTitle932) + " " + Hex(kAuthor932) + " b'k1 k2' b'Manager' " + Hex(kAuthor932) + "\n");
}

// What Perl's OLE::Storage_Lite writes: a root with "Contents", a storage
// holding a small and a big stream, and a nested storage.
const char kStorageLiteWriter[] = R"(use strict;
use OLE::Storage_Lite;
sub U { OLE::Storage_Lite::Asc2Ucs($_[0]) }
my $big = join('', map { chr(($_ * 7 + 3) % 256) } 0 .. 19999);
my $inner = OLE::Storage_Lite::PPS::Dir->new(U('Inner'), undef, undef,
    [OLE::Storage_Lite::PPS::File->new(U('Deep'), 'deep data')]);
my $obj = OLE::Storage_Lite::PPS::Dir->new(U('ObjectPool'), undef, undef,
    [OLE::Storage_Lite::PPS::File->new(U('Small'), 'small stream'),
     OLE::Storage_Lite::PPS::File->new(U('Big'), $big), $inner]);
my $root = OLE::Storage_Lite::PPS::Root->new(undef, undef,
    [OLE::Storage_Lite::PPS::File->new(U('Contents'), 'Olvo from perl'), $obj]);
$root->save($ARGV[0]) or die "save failed";
)";

// Has to follow the same formula as the Perl script. The bytes count up in sevens from 3 and wrap:
// number 36 is 255, number 37 is 262 - 256 = 6.
std::string StorageLiteBig()
{
    std::string s;
    for (int i = 0; i < 20000; ++i)
        s.push_back(static_cast<char>((i * 7 + 3) % 256));
    return s;
}

TEST_F(StorageTest, FileMadeByAnIndependentWriterOpensAndSurvivesOurSave)
{
    ASSERT_TRUE(ToolWorks("perl -MOLE::Storage_Lite -e 1", "libole-storage-lite-perl"));
    RunScript(m_scratch.Root(), "perl", kStorageLiteWriter, File());
    ASSERT_TRUE(StgIsStorageFile(File().c_str()));

    ASSERT_TRUE(OlefileWorks());
    // This dump from before the save becomes the expected one after it, with one stream replaced.
    // Comparing whole dumps covers every name, class id and byte that should not have changed.
    const std::string oleBefore = RunScript(m_scratch.Root(), Python(), kOlefileDump, File());
    {
        CRootStorage root;
        CFileException fe;
        ASSERT_TRUE(root.Open(File().c_str(), CRootStorage::modeReadWrite, &fe)) << fe.m_cause;
        std::vector<BYTE> bytes;
        ASSERT_TRUE(root.ReadStream("Contents", bytes));
        EXPECT_EQ(Text(bytes), "Olvo from perl");
        CStorage* pool = root.OpenStorage("ObjectPool");
        ASSERT_NE(pool, nullptr);
        ASSERT_TRUE(pool->ReadStream("Big", bytes));
        EXPECT_EQ(Text(bytes), StorageLiteBig());
        CStorage* inner = pool->OpenStorage("Inner");
        ASSERT_NE(inner, nullptr);
        ASSERT_TRUE(inner->ReadStream("Deep", bytes));
        EXPECT_EQ(Text(bytes), "deep data");

        // Only "Contents" changes; the pool is carried through unread.
        root.WriteStream("Contents", "Olvo changed", 12);
        root.Commit();
    }
    // The first root is gone by now, so what follows is read from the saved file and not from
    // anything that root still held.
    CRootStorage again;
    ASSERT_TRUE(again.Open(File().c_str()));
    std::vector<BYTE> bytes;
    ASSERT_TRUE(again.ReadStream("Contents", bytes));
    EXPECT_EQ(Text(bytes), "Olvo changed");
    std::string expected = oleBefore;
    const std::string from = "stream Contents " + Hex("Olvo from perl");
    // The line has to be there before it is replaced: a position of npos would make replace throw.
    ASSERT_NE(expected.find(from), std::string::npos) << oleBefore;
    expected.replace(expected.find(from), from.size(), "stream Contents " + Hex("Olvo changed"));
    EXPECT_EQ(RunScript(m_scratch.Root(), Python(), kOlefileDump, File()), expected);
}

TEST_F(StorageTest, UntouchedSubStorageSurvivesOpenAndCommitByteForByte)
{
    WriteSample(File());
    CRootStorage before;
    ASSERT_TRUE(before.Open(File().c_str()));
    std::vector<BYTE> small, big;
    // These copies are taken before the file is opened for writing, and are what the sub-storage
    // is compared with after two commits.
    ASSERT_TRUE(before.OpenStorage("Embedding 1")->ReadStream("\001Ole", small));
    ASSERT_TRUE(before.OpenStorage("Embedding 1")->ReadStream("CONTENTS", big));
    before.Close();

    {
        CRootStorage root;
        ASSERT_TRUE(root.Open(File().c_str(), CRootStorage::modeReadWrite));
        root.WriteStream("Contents", "new", 3);
        // The new storage forces the first commit to write a different tree around the untouched
        // one. It is removed again before the second.
        CStorage* added = root.CreateStorage("Embedding 2");
        added->WriteStream("x", "y", 1);
        root.Commit();
        // A second commit of the same root copies from the first file still.
        EXPECT_TRUE(root.DestroyElement("Embedding 2"));
        // Removing a name that is no longer there gives false; it does not throw.
        EXPECT_FALSE(root.DestroyElement("Embedding 2"));
        root.Commit();
    }
    // Opened afresh, so the checks below see the result of both commits as it stands in the file.
    CRootStorage after;
    ASSERT_TRUE(after.Open(File().c_str()));
    CStorage* sub = after.OpenStorage("Embedding 1");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetClassId(), kObjectClass);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(sub->ReadStream("\001Ole", bytes));
    EXPECT_EQ(bytes, small);
    ASSERT_TRUE(sub->ReadStream("CONTENTS", bytes));
    EXPECT_EQ(bytes, big);
    EXPECT_FALSE(after.HasStorage("Embedding 2"));
    ASSERT_TRUE(after.ReadStream("Contents", bytes));
    EXPECT_EQ(Text(bytes), "new");
    CPropertySet summary(FMTID_SummaryInformation);
    EXPECT_TRUE(summary.Load(after)) << "the property sets are carried through too";
}

TEST_F(StorageTest, CommitKeepsTheModeAndLeavesNothingBeside)
{
    WriteSample(File());
    // 0640 differs from 0600, common for temporary files, and from the 0644 that a usual umask
    // gives, so a new file put in place without the old mode would show.
    ASSERT_EQ(chmod(File().c_str(), 0640), 0);
    // The document is left out of both pictures, since its contents are meant to change; whatever
    // else appears in the folder counts as left behind.
    const auto before = SaveChecks::Without(SaveChecks::PictureOf(m_scratch.Root()), {File()});
    CRootStorage root;
    ASSERT_TRUE(root.Open(File().c_str(), CRootStorage::modeReadWrite));
    root.WriteStream("Contents", "x", 1);
    root.Commit();
    struct stat st;
    ASSERT_EQ(stat(File().c_str(), &st), 0);
    // The mask drops the bits for the kind of file and keeps the permissions, with the set-id and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(SaveChecks::Changes(before, SaveChecks::Without(SaveChecks::PictureOf(m_scratch.Root()), {File()})),
              SaveChecks::NoChanges);
}

TEST_F(StorageTest, ReadOnlyRootRefusesEveryChange)
{
    WriteSample(File());
    // Kept for the comparison after all the refused changes: refusing also means that not one byte
    // of the file is different.
    const std::string bytesBefore = SaveChecks::ReadAll(File());
    std::vector<BYTE> bytes;
    CRootStorage root;
    ASSERT_TRUE(root.Open(File().c_str(), CRootStorage::modeRead));
    CStorageStream stream;
    CFileException fe;
    // Opening reports a refusal by returning false with the cause in fe. The calls that change
    // something, further down, throw instead.
    EXPECT_FALSE(stream.OpenStream(root, "Contents", CFile::modeReadWrite, &fe));
    EXPECT_EQ(fe.m_cause, CFileException::accessDenied);
    EXPECT_FALSE(stream.CreateStream(root, "New", &fe));
    // A stream opened for reading is allowed on this root, and it is the later write that has to
    // fail.
    ASSERT_TRUE(stream.OpenStream(root, "Contents", CFile::modeRead));
    EXPECT_NE(CatchException<CFileException>([&] { stream.Write("x", 1); }), nullptr);
    EXPECT_NE(CatchException<CFileException>([&] { root.CreateStorage("S"); }), nullptr);
    EXPECT_NE(CatchException<CFileException>([&] { root.DestroyElement("Contents"); }), nullptr);
    EXPECT_NE(CatchException<CFileException>([&] { root.WriteStream("Contents", "x", 1); }), nullptr);
    EXPECT_NE(CatchException<CFileException>([&] { root.Commit(); }), nullptr);
    EXPECT_EQ(SaveChecks::ReadAll(File()), bytesBefore);

    // A closed root is empty and refuses changes.
    root.Close();
    EXPECT_TRUE(root.List().empty());
    EXPECT_FALSE(root.ReadStream("Contents", bytes));
    EXPECT_EQ(root.OpenStorage("Embedding 1"), nullptr);
    EXPECT_FALSE(stream.OpenStream(root, "Contents", CFile::modeRead, &fe));
    EXPECT_NE(CatchException<CFileException>([&] { root.CreateStorage("S"); }), nullptr);

    // A file nobody may write is not opened for writing.
    ASSERT_EQ(chmod(File().c_str(), 0444), 0);
    CRootStorage writer;
    // Here the file's own permissions stand in the way and not the mode of the root, yet the cause
    // is the same.
    EXPECT_FALSE(writer.Open(File().c_str(), CRootStorage::modeReadWrite, &fe));
    EXPECT_EQ(fe.m_cause, CFileException::accessDenied);
}

TEST_F(StorageTest, StreamsBehaveAsFiles)
{
    CRootStorage root;
    ASSERT_TRUE(root.Create(File().c_str()));
    CStorageStream stream;
    ASSERT_TRUE(stream.CreateStream(root, "S"));
    stream.Write("abcdef", 6);
    // Two bytes before the end of six is position 4, so the read of eight that follows gets only
    // the two bytes left.
    EXPECT_EQ(stream.Seek(-2, CFile::end), 4u);
    char buf[8] = {};
    EXPECT_EQ(stream.Read(buf, 8), 2u);
    EXPECT_EQ(std::string(buf, 2), "ef");
    // Position 10 lies past the end at 6. Writing one byte there stretches the stream to 11, with
    // a gap between.
    stream.Seek(10, CFile::begin);
    stream.Write("z", 1);
    EXPECT_EQ(stream.GetLength(), 11u);
    // From position 11 this would lead to -1, before the start of the stream, and is refused.
    EXPECT_NE(CatchException<CFileException>([&] { stream.Seek(-12, CFile::current); }), nullptr);
    // Cuts the stream back to "abc"; both the gap and the byte behind it go.
    stream.SetLength(3);
    stream.Close();
    std::vector<BYTE> bytes;
    ASSERT_TRUE(root.ReadStream("S", bytes));
    EXPECT_EQ(Text(bytes), "abc");
    // Create empties, modeNoTruncate keeps.
    ASSERT_TRUE(stream.OpenStream(root, "S", CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate));
    EXPECT_EQ(stream.GetLength(), 3u);
    ASSERT_TRUE(stream.CreateStream(root, "S"));
    EXPECT_EQ(stream.GetLength(), 0u);

    CFileException fe;
    // A name may not be empty, hold a separator of either kind or be too long: the last one has 34
    // characters, and the format has room for 31.
    for (const char* bad : {"", "a/b", "a\\b", "0123456789012345678901234567890123"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(stream.OpenStream(root, bad, CFile::modeReadWrite | CFile::modeCreate, &fe));
        EXPECT_EQ(fe.m_cause, CFileException::badPath);
    }
    EXPECT_FALSE(stream.OpenStream(root, "Missing", CFile::modeRead, &fe));
    EXPECT_EQ(fe.m_cause, CFileException::fileNotFound);
    // Streams and storages of one parent share their names: "S" is taken by a stream and "D" now
    // by a storage, so neither can be used for the other kind.
    root.CreateStorage("D");
    EXPECT_NE(CatchException<CFileException>([&] { root.CreateStorage("S"); }), nullptr) << "a stream has the name";
    EXPECT_FALSE(stream.OpenStream(root, "D", CFile::modeRead, &fe)) << "a storage has the name";

    // Storages nest only so deep.
    CStorage* s = &root;
    int depth = 0;
    // Every level is called "n", which is no clash because each lies within the one before. After
    // the loop s is the deepest storage allowed, and one more below it has to throw.
    while (depth < CStorage::kMaxDepth)
    {
        s = s->CreateStorage("n");
        ++depth;
    }
    EXPECT_NE(CatchException<CFileException>([&] { s->CreateStorage("n"); }), nullptr);
    root.Commit();
    // What the writer accepts at the full depth the reader has to accept as well, so the whole
    // chain is opened again from the file.
    CRootStorage again;
    ASSERT_TRUE(again.Open(File().c_str()));
    s = &again;
    for (int i = 0; i < CStorage::kMaxDepth; ++i)
        ASSERT_NE(s = s->OpenStorage("n"), nullptr) << i;
}

// Streams several read chunks long come back whole into their fresh
// buffers: a slip at a chunk's edge shifts or cuts the pattern.
TEST_F(StorageTest, LongStreamsReadBackWholeAcrossChunks)
{
    // The last spans whole large pages of its buffer.
    const size_t kSizes[] = {65535, 65536, 65537, 3 * 65536 + 17, (size_t{4} << 20) + 3};
    {
        CRootStorage root;
        ASSERT_TRUE(root.Create(File().c_str()));
        for (size_t i = 0; i < std::size(kSizes); ++i)
        {
            // Each stream gets its own seed, so one stream's bytes returned under another's name
            // would show as well as a shifted copy. The first three sizes lie just below, on and
            // just above 64 KiB.
            const std::string bytes = Pattern(kSizes[i], static_cast<unsigned>(i) + 7);
            root.WriteStream(("S" + std::to_string(i)).c_str(), bytes.data(), bytes.size());
        }
        root.Commit();
    }
    // The root that wrote the streams ended with the block above, so they are read from the file.
    CRootStorage root;
    ASSERT_TRUE(root.Open(File().c_str()));
    for (size_t i = 0; i < std::size(kSizes); ++i)
    {
        SCOPED_TRACE(kSizes[i]);
        std::vector<BYTE> bytes;
        ASSERT_TRUE(root.ReadStream(("S" + std::to_string(i)).c_str(), bytes));
        // The length is tested first because it gives a short message; the comparison of contents
        // below prints no bytes.
        ASSERT_EQ(bytes.size(), kSizes[i]);
        EXPECT_TRUE(Text(bytes) == Pattern(kSizes[i], static_cast<unsigned>(i) + 7)); // no megabyte diff
    }
}

TEST_F(StorageTest, StorageFileTest)
{
    WriteSample(File());
    // The stream object is a temporary and closes at the end of the statement, so the text is in
    // the file before it is tested.
    std::ofstream(File("text.txt")) << "not a compound file at all";
    // Opening it is enough to create the file; nothing is written.
    std::ofstream(File("empty"));
    // The signature followed by nothing a reader accepts.
    std::ofstream(File("signature")) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(504, '\0');
    fs::create_directory(File("folder"));
    ASSERT_EQ(mkfifo(File("pipe").c_str(), 0600), 0); // never opened: that would block
    const struct
    {
        const char* name;
        bool bStorage;
    } cases[] = {{"doc.tvx", true}, {"text.txt", false}, {"empty", false},  {"signature", false},
                 {"folder", false}, {"pipe", false},     {"missing", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The quick test and a real open have to agree on every case. A folder, a pipe or a
        // missing file is answered with false, without blocking.
        EXPECT_EQ(StgIsStorageFile(File(c.name).c_str()), c.bStorage);
        CRootStorage root;
        CFileException fe;
        EXPECT_EQ(root.Open(File(c.name).c_str(), CRootStorage::modeRead, &fe), c.bStorage);
        if (std::string(c.name) == "missing")
        {
            EXPECT_EQ(fe.m_cause, CFileException::fileNotFound);
        }
    }
}

TEST_F(StorageTest, JapaneseFileNamesAreCodePage932)
{
    // Path gives the folder for use in the program's own strings, while Root gives it as a file
    // system path. The name is made in code page 932 here and looked for by its Unicode characters
    // below.
    const CString name = m_scratch.Path() + "/\x95\xB6\x8F\x91.tvx"; // "文書.tvx"
    CRootStorage root;
    ASSERT_TRUE(root.Create(name));
    root.WriteStream("Contents", "x", 1);
    root.Commit();
    EXPECT_TRUE(fs::exists(m_scratch.Root() / fs::u8path("\u6587\u66F8.tvx")));
    EXPECT_TRUE(StgIsStorageFile(name));
    CRootStorage again;
    EXPECT_TRUE(again.Open(name, CRootStorage::modeReadWrite));
    // The path comes back in the form in which it was passed in.
    EXPECT_EQ(again.GetFilePath(), name);
}

// What the process writes to standard error while it lives.
class CStderrCapture
{
public:
    // The old descriptor is duplicated before it is replaced, so it can be put back. Working on
    // the descriptor also catches what a library writes without this program's streams. The flush
    // sends text from before the capture to its old place.
    CStderrCapture() : m_file(std::tmpfile()), m_saved(dup(2))
    {
        std::fflush(stderr);
        if (m_file != nullptr)
            dup2(fileno(m_file), 2);
    }
    // Puts standard error back even when a test ends early without asking for the text. After Text
    // has run, the second Restore does nothing.
    ~CStderrCapture()
    {
        Restore();
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    // A copy would close the same file and the same descriptor a second time.
    CStderrCapture(const CStderrCapture&) = delete;
    CStderrCapture& operator=(const CStderrCapture&) = delete;

    // Ends the capture and returns what was collected. Without a temporary file nothing was
    // redirected, and the text is empty.
    std::string Text()
    {
        Restore();
        std::string text;
        if (m_file == nullptr)
            return text;
        // The redirected descriptor shares its position with this file, which therefore stands at
        // the end after the writing.
        std::rewind(m_file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            text.append(buffer, n);
        return text;
    }

private:
    // Works once: the saved descriptor is set to -1 at the end, and a later call returns at the
    // top.
    void Restore()
    {
        if (m_saved < 0)
            return;
        // Text still in the buffer belongs to the capture, so it is flushed before the descriptor
        // is switched back.
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    FILE* m_file;
    int m_saved;
};

// Exceptions are thrown as pointers here, so the one caught has to be deleted. Only a file
// exception counts as a failed save; another kind would pass through.
bool CatchCommitFailure(CRootStorage& root)
{
    try
    {
        root.Commit();
    }
    catch (CFileException* e)
    {
        e->Delete();
        return true;
    }
    return false;
}

TEST_F(StorageTest, DamagedFilesFailCleanly)
{
    WriteSample(File());
    const std::string whole = SaveChecks::ReadAll(File());
    CStderrCapture stderrCapture;
    // Cut at every block boundary and a few odd places: open may fail, or
    // open and then refuse the streams it cannot read whole; never more.
    for (size_t cut = 0; cut < whole.size(); cut += (cut < 2048 ? 97 : 512))
    {
        SCOPED_TRACE(cut);
        SaveChecks::WriteAll(File("cut.tvx"), whole.substr(0, cut));
        CRootStorage root;
        CFileException fe;
        if (!root.Open(File("cut.tvx").c_str(), CRootStorage::modeRead, &fe))
        {
            // Begun as a compound file, it is a damaged one.
            EXPECT_EQ(fe.m_cause, cut >= 8 ? CFileException::endOfFile : CFileException::invalidFile);
            continue;
        }
        std::vector<BYTE> bytes;
        if (root.ReadStream("Contents", bytes))
        {
            // A stream cannot hold more than the file it was read from, whatever length the
            // directory gives for it.
            EXPECT_LE(bytes.size(), cut);
        }
        CStorage* sub = root.OpenStorage("Embedding 1");
        if (sub != nullptr && sub->ReadStream("CONTENTS", bytes))
        {
            EXPECT_EQ(Text(bytes), Pattern(9000, 1)) << "a stream read is whole or refused";
        }
        CPropertySet summary(FMTID_SummaryInformation);
        // A property set follows the same rule as the streams: it may fail to load, but once
        // loaded it has to hold the right title.
        if (summary.Load(root))
        {
            EXPECT_EQ(summary.GetString(CPropertySet::PIDSI_TITLE), CString(kTitle932));
        }
    }
    EXPECT_EQ(stderrCapture.Text(), "") << "libgsf's notes reached the terminal";
}

// A file whose tables come first, cut short in its stream's bytes, still
// lists the stream: the stream is damaged, not missing, and a save that
// would have to carry it through fails instead of dropping it.
TEST_F(StorageTest, AStreamCutShortIsDamagedNotMissing)
{
    CStderrCapture stderrCapture;
    // 1000 bytes are below the format's limit of 4096 and lie in small blocks; 9000 are above it
    // and lie in sectors of their own. Both ways of storing have to notice the cut.
    for (const size_t nSize : {size_t{1000}, size_t{9000}})
    {
        SCOPED_TRACE(nSize);
        const std::string contents = Pattern(nSize, 7);
        size_t at = 0;
        // The helper also sets the place in the file where the stream's bytes begin, from which
        // the cuts below are counted.
        const std::string whole = TablesFirstCompoundFile(contents, &at);
        ASSERT_FALSE(whole.empty());
        // The uncut file has to read back first, so that the failures below can only come from the
        // cut.
        SaveChecks::WriteAll(File("whole.tvx"), whole);
        {
            CRootStorage root;
            ASSERT_TRUE(root.Open(File("whole.tvx").c_str()));
            std::vector<BYTE> bytes;
            ASSERT_TRUE(root.ReadStream("Contents", bytes));
            EXPECT_EQ(Text(bytes), contents);
        }
        // Cut in the stream's last sector: libgsf does not list an entry
        // whose chain of sectors runs past the end of the file at all.
        for (const size_t cut : {at + nSize - 150, at + nSize - 1})
        {
            SCOPED_TRACE(cut);
            // Both cuts stay within the last sector of 512: 1000 bytes are one sector and 488
            // bytes, 9000 are seventeen and 296, each more than the 150 taken off. The second cut
            // loses just the last byte.
            const std::string cutBytes = whole.substr(0, cut);
            SaveChecks::WriteAll(File("cut.tvx"), cutBytes);
            CRootStorage root;
            ASSERT_TRUE(root.Open(File("cut.tvx").c_str(), CRootStorage::modeReadWrite));
            // The directory still names the stream, so it exists although its bytes cannot be
            // read.
            EXPECT_TRUE(root.HasStream("Contents"));
            CStorageStream stream;
            CFileException fe;
            EXPECT_FALSE(stream.OpenStream(root, "Contents", CFile::modeRead, &fe));
            EXPECT_EQ(fe.m_cause, CFileException::endOfFile);
            std::vector<BYTE> bytes;
            EXPECT_FALSE(root.ReadStream("Contents", bytes));
            // Changes another stream, so that the commit has to carry the damaged one through
            // unchanged, which it cannot.
            root.WriteStream("Other", "x", 1);
            EXPECT_TRUE(CatchCommitFailure(root));
            // The failed save has to leave the damaged file exactly as it was, so that nothing
            // more is lost.
            EXPECT_EQ(SaveChecks::ReadAll(File("cut.tvx")), cutBytes);
        }
    }
    EXPECT_EQ(stderrCapture.Text(), "") << "libgsf's notes reached the terminal";
}

TEST_F(StorageTest, PropertySetWithACountPastItsStreamIsIgnored)
{
    CRootStorage root;
    ASSERT_TRUE(root.Create(File().c_str()));
    CPropertySet summary(FMTID_SummaryInformation);
    summary.SetString(CPropertySet::PIDSI_TITLE, "T");
    std::vector<BYTE> bytes = summary.Serialize();
    // The lowest byte of the count turns from 2, for code page and title, to 255. A table of 255
    // entries would need 2040 bytes, far more than the section has.
    bytes[48 + 4] = 0xFF; // the section's property count
    // Writes the bytes as a plain stream, since saving through the property set would produce a
    // correct count again.
    root.WriteStream(kSummaryInformationStream, bytes.data(), bytes.size());
    root.Commit();

    CRootStorage again;
    ASSERT_TRUE(again.Open(File().c_str()));
    CPropertySet read(FMTID_SummaryInformation);
    EXPECT_FALSE(read.Load(again));
    EXPECT_FALSE(read.HasProperty(CPropertySet::PIDSI_TITLE));
    EXPECT_EQ(read.GetString(CPropertySet::PIDSI_TITLE), CString(""));
}

// One record (the first save's) or one save's run of the same record.
bool IsWholeSave(const std::string& text)
{
    if (text.size() < SaveChecks::kHeader)
        return false;
    // The record states its own length at offset 12 of its header. The first record thus gives the
    // step by which the rest of the text is compared.
    const size_t length = SaveChecks::kHeader + SaveChecks::Get32(text.data() + 12);
    // The record has to fit, the text has to be a whole number of such records, and the first one
    // has to be sound in itself.
    if (length > text.size() || text.size() % length != 0 || !SaveChecks::IsWholeRecord(text.substr(0, length)))
        return false;
    // Each further record has to equal the first byte for byte, so a text put together from two
    // saves with different records is refused.
    for (size_t at = length; at < text.size(); at += length)
        if (text.compare(at, length, text, 0, length) != 0)
            return false;
    return true;
}

// A save killed while it writes leaves the old file whole and readable: the
// child saves over and over, each time a whole record in "Contents", and is
// killed once a save has made its new file, a little later each round.
TEST_F(StorageTest, AKilledSaveLeavesTheOldFileIntact)
{
    const fs::path path = File();
    {
        CRootStorage root;
        ASSERT_TRUE(root.Create(path.c_str()));
        const std::string record = SaveChecks::MakeRecord(0, 0);
        root.WriteStream("Contents", record.data(), record.size());
        // The child leaves this storage alone, so every save has to carry it through. It shows
        // that more than the rewritten stream survives a kill.
        root.CreateStorage("Keep")->WriteStream("Data", "kept", 4);
        root.Commit();
    }
    int nKilledInSave = 0;
    // Three kills during a save are enough; twelve rounds are the limit, since a kill may also
    // come between two saves.
    for (int round = 0; round < 12 && nKilledInSave < 3; ++round)
    {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The child stays in this loop until it is killed or leaves by _exit, which skips the
            // clean-up of a normal exit. It must not return into the test, whose remaining part
            // belongs to the parent.
            for (uint32_t n = 1;; ++n)
            {
                CRootStorage root;
                if (!root.Open(path.c_str(), CRootStorage::modeReadWrite))
                    _exit(2);
                // A few megabytes, so the write takes a while.
                std::string record = SaveChecks::MakeRecord(1, n);
                // Repeats one record until there are at least 4 MiB, so the text is a run of equal
                // records, as IsWholeSave expects.
                while (record.size() < (4u << 20))
                    record += SaveChecks::MakeRecord(1, n);
                root.WriteStream("Contents", record.data(), record.size());
                try
                {
                    root.Commit();
                }
                catch (CException* e)
                {
                    e->Delete();
                    // 2 stands for a failed open and 3 for a failed commit; the parent prints the
                    // number if the child ends by itself.
                    _exit(3);
                }
            }
        }
        // The save's new file is a hidden one beside the document.
        auto newFileExists = [&] {
            // The rest of the hidden name is not fixed here, so only its beginning is compared.
            for (const auto& entry : fs::directory_iterator(m_scratch.Root()))
                if (entry.path().filename().string().rfind(".doc.tvx.~", 0) == 0)
                    return true;
            return false;
        };
        // The limit keeps the test from waiting forever when the child has ended without starting
        // a save.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!newFileExists() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        // Round 0 kills at once and round 11 waits 5.5 milliseconds, so the kills fall at
        // different points of the save.
        std::this_thread::sleep_for(std::chrono::microseconds(500 * round));
        kill(child, SIGKILL);
        int status = 0;
        // The child has to be gone before the folder is looked at; until then it could still
        // finish a save or rename its file.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
        // A new file still lying there means the save had not finished. Without one the kill came
        // between two saves and does not count.
        if (newFileExists())
            ++nKilledInSave;
        // A file left over from this round would make the next one believe that a save had already
        // begun, and kill too early.
        for (const auto& entry : fs::directory_iterator(m_scratch.Root()))
            if (entry.path().filename().string().rfind(".doc.tvx.~", 0) == 0)
                fs::remove(entry.path());

        CRootStorage root;
        CFileException fe;
        ASSERT_TRUE(root.Open(path.c_str(), CRootStorage::modeRead, &fe)) << fe.m_cause;
        std::vector<BYTE> bytes;
        ASSERT_TRUE(root.ReadStream("Contents", bytes));
        // Whether the kill came before or after a save was complete, the stream holds one save's
        // text in full: the first single record or a run of a later one.
        EXPECT_TRUE(IsWholeSave(Text(bytes))) << "the file holds a mixture";
        ASSERT_TRUE(root.OpenStorage("Keep") != nullptr);
        ASSERT_TRUE(root.OpenStorage("Keep")->ReadStream("Data", bytes));
        EXPECT_EQ(Text(bytes), "kept");
    }
    // If every kill had come between two saves, the checks above would have passed without testing
    // anything.
    EXPECT_GT(nKilledInSave, 0) << "no kill came during a save";
}

} // namespace

} // namespace storage_test
