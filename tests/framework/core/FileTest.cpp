/*
 * Runs CFile on real files in a scratch folder and CMemFile on allocated and attached buffers. The
 * disk tests open the same path several times, ending one CFile before the next one looks at what
 * it left. Expected exceptions are caught into a holder that tests false when nothing was thrown,
 * so a test checks first that it holds one and then which cause it carries. The memory tests watch
 * allocated size, length and position separately, since a write, a seek and a change of length
 * affect them differently.
 */
#include "framework/core/File.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace file_test
{

namespace fs = std::filesystem;

namespace
{
// PathOf appends "" to the root, which leaves a trailing separator, then adds the name as raw
// bytes. The name never passes through fs::path, so its code page 932 bytes reach CFile unchanged,
// and PathOf("") names the folder itself.
class FileTest : public ::testing::Test
{
protected:
    // Our names are code page 932 bytes; the scratch folder is ASCII.
    CString PathOf(const char* name) const { return CString((m_scratch.Root() / "").string().c_str()) + name; }

    CScratchFolder m_scratch;
};

template <class F> CAutoException<CFileException> CatchFile(F&& f)
{
    return CatchException<CFileException>(std::forward<F>(f));
}
} // namespace

TEST_F(FileTest, CreateWriteReadSeekAndLength)
{
    const CString path = PathOf("data.bin");
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareDenyWrite);
        f.Write("hello world", 11);
        EXPECT_EQ(f.GetPosition(), 11u);
        EXPECT_EQ(f.GetLength(), 11u);
        f.Close();
    }
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeReadWrite | CFile::shareDenyNone));
    EXPECT_EQ(f.GetFilePath(), path);
    EXPECT_EQ(f.GetFileName(), "data.bin");
    char buf[32] = {};
    // Asking for 32 bytes returns the 11 that exist, and a read at the end returns 0 without
    // throwing. The buffer started as zeros, so the text is terminated.
    EXPECT_EQ(f.Read(buf, sizeof buf), 11u);
    EXPECT_STREQ(buf, "hello world");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);

    // Seek returns the new position from the start. From 6, two back is 4; reading "o w" moves on
    // to 7; five before the end of 11 is 6.
    EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
    EXPECT_EQ(f.Seek(-2, CFile::current), 4u);
    EXPECT_EQ(f.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "o w");
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    EXPECT_EQ(f.SeekToEnd(), 11u);
    f.SeekToBegin();
    EXPECT_EQ(f.GetPosition(), 0u);

    f.SetLength(5);
    EXPECT_EQ(f.GetLength(), 5u);
    // Growing from 5 to 8 must add zeros, not bring back the bytes cut off before. The position is
    // still 0 from SeekToBegin, so the read below sees the whole file.
    f.SetLength(8);
    // Fills the buffer with something other than zero, so the three zeros must come from the file.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(f.Read(buf, sizeof buf), 8u);
    EXPECT_EQ(std::string(buf, 8), std::string("hello\0\0\0", 8));

    // A position before the start throws, and the file stays open for the Flush and Close that
    // follow.
    auto e = CatchFile([&] { f.Seek(-1, CFile::begin); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, CFileException::badSeek);
    f.Flush();
    f.Close();
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);
}

TEST_F(FileTest, CreateTruncatesUnlessNoTruncate)
{
    const CString path = PathOf("t.txt");
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        f.Write("abcdef", 6);
    }
    {
        // modeNoTruncate keeps the six old bytes and writing starts at 0, so "XY" replaces "ab"
        // and the rest stays.
        CFile f(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 6u);
        f.Write("XY", 2);
    }
    {
        CFile f(path, CFile::modeRead);
        char buf[8] = {};
        EXPECT_EQ(f.Read(buf, 8), 6u);
        EXPECT_STREQ(buf, "XYcdef");
    }
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 0u);
    }
}

TEST_F(FileTest, OpenFailuresCarryTheirCause)
{
    const CString missing = PathOf("missing.bin");
    CFile f;
    CFileException e;
    // With an exception object passed in, Open returns false and fills it. The handle stays null,
    // so the same CFile can be tried again in the loop below.
    EXPECT_FALSE(f.Open(missing, CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, ENOENT);
    EXPECT_EQ(e.m_strFileName, missing);
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);

    // The constructor throws the same.
    auto thrown = CatchFile([&] { CFile g(missing, CFile::modeRead); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(thrown->m_strFileName, missing);

    // A missing folder gives the same cause as a missing file, since the system reports ENOENT for
    // both. A plain file used as a folder is badPath.
    const struct
    {
        CString path;
        UINT flags;
        int cause;
    } cases[] = {
        {PathOf("nofolder/x.bin"), CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound},
        {PathOf(""), CFile::modeRead, CFileException::accessDenied}, // a folder
        {PathOf("data.bin/x"), CFile::modeRead, CFileException::badPath},
        // A pipe without a writer: opening it to read would wait forever.
        {PathOf("pipe"), CFile::modeRead, CFileException::generic},
    };
    {
        // "data.bin" must exist as a plain file before the loop, or "data.bin/x" would fail as not
        // found.
        CFile g(PathOf("data.bin"), CFile::modeCreate | CFile::modeWrite);
    }
    ASSERT_EQ(mkfifo((m_scratch.Root() / "pipe").c_str(), 0600), 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path.GetString());
        CFileException err;
        EXPECT_FALSE(f.Open(c.path, c.flags, &err));
        EXPECT_EQ(err.m_cause, c.cause);
    }
}

TEST_F(FileTest, JapaneseNamesBecomeUtf8OnDisk)
{
    // "表.txt": the trail byte of 表 is '\'.
    const CString name("\x95\x5C.txt");
    const CString path = PathOf(name);
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        // Splitting at the "\" inside the double-byte character would give ".txt" instead.
        EXPECT_EQ(f.GetFileName(), name);
        f.Write("x", 1);
    }
    EXPECT_TRUE(fs::exists(m_scratch.Root() / u8"表.txt"));

    const CString renamed = PathOf("\x82\xA0.txt"); // "あ.txt"
    CFile::Rename(path, renamed);
    EXPECT_TRUE(fs::exists(m_scratch.Root() / u8"あ.txt"));
    CFile::Remove(renamed);
    EXPECT_FALSE(fs::exists(m_scratch.Root() / u8"あ.txt"));

    auto e = CatchFile([&] { CFile::Remove(renamed); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    // The exception carries the name as the caller gave it, in code page 932, not the UTF-8 form
    // used on disk.
    EXPECT_EQ(e->m_strFileName, renamed);
    e = CatchFile([&] { CFile::Rename(path, renamed); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
}

TEST(FileName, LastComponentWithEitherSeparator)
{
    // The last separator of either kind ends the folder part, so a path that ends in one has an
    // empty name.
    const struct
    {
        const char* path;
        const char* name;
    } cases[] = {
        {"/a/b/c.tvx", "c.tvx"},
        {"C:\\docs\\plan.tvx", "plan.tvx"},
        {"dir/sub\\mixed.txt", "mixed.txt"},
        {"\x95\x5C\\\x95\x5C.txt", "\x95\x5C.txt"}, // 表\表.txt
        {"plain", "plain"},
        {"ends/", ""},
    };
    for (const auto& c : cases)
    {
        CFile f;
        f.SetFilePath(c.path);
        EXPECT_EQ(f.GetFileName(), c.name) << c.path;
    }
}

TEST(FileClosed, OperationsOnAClosedFileThrowInvalidFile)
{
    CFile f;
    char b;
    auto e = CatchException<CFileException>([&] { f.Read(&b, 1); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, CFileException::invalidFile);
    e = CatchException<CFileException>([&] { f.Write(&b, 1); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, CFileException::invalidFile);
}

// ---------------------------------------------------------------------------

namespace
{
// Shows the allocated size.
class CTestMemFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    size_t BufferSize() const { return m_nBufferSize; }
};

// Rewinds first and leaves the position at the end. Cutting the string to the count really read
// makes a short read show up as a shorter string.
std::string ReadAll(CFile& f)
{
    std::string s(static_cast<size_t>(f.GetLength()), '\0');
    f.SeekToBegin();
    s.resize(f.Read(s.data(), static_cast<UINT>(s.size())));
    return s;
}
} // namespace

TEST(MemFile, GrowsInStepsAndReadsShortAtTheEnd)
{
    // The buffer grows in steps of 16: 10 bytes fit in 16, 20 need 32, and 50 need 64 because 48
    // is too small.
    CTestMemFile f(16);
    EXPECT_EQ(f.GetLength(), 0u);
    f.Write("0123456789", 10);
    EXPECT_EQ(f.BufferSize(), 16u);
    f.Write("0123456789", 10);
    EXPECT_EQ(f.BufferSize(), 32u);
    f.Write(std::string(30, 'z').data(), 30);
    EXPECT_EQ(f.BufferSize(), 64u);
    EXPECT_EQ(f.GetLength(), 50u);
    EXPECT_EQ(f.GetPosition(), 50u);

    f.Seek(45, CFile::begin);
    char buf[16];
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    // Seeking past the end is allowed and leaves the length alone; reading there returns 0.
    f.Seek(100, CFile::begin);
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    EXPECT_EQ(f.GetLength(), 50u);

    auto e = CatchException<CFileException>([&] { f.Seek(-1, CFile::begin); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, CFileException::badSeek);
    EXPECT_EQ(f.GetPosition(), 100u);
}

TEST(MemFile, GapAfterTheEndReadsAsZeros)
{
    CMemFile f(8);
    f.Write("ab", 2);
    // Three past the end of 2 is position 5. Writing one byte there makes the length 6, with zeros
    // at 2 to 4.
    f.Seek(3, CFile::end);
    f.Write("c", 1);
    EXPECT_EQ(ReadAll(f), std::string("ab\0\0\0c", 6));

    // ReadAll left the position at 6, beyond the new end, so it is pulled back to 3.
    f.SetLength(3);
    EXPECT_EQ(f.GetPosition(), 3u);
    f.SetLength(5);
    EXPECT_EQ(ReadAll(f), std::string("ab\0\0\0", 5));
}

TEST(MemFile, AttachedBufferWithoutGrowIsTheFile)
{
    BYTE buf[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    // Without a growth step the attached bytes are the content, so the length is 6 at once and
    // writes land in buf itself.
    CMemFile f(buf, sizeof buf);
    EXPECT_EQ(f.GetLength(), 6u);
    EXPECT_EQ(ReadAll(f), "abcdef");
    f.Seek(2, CFile::begin);
    f.Write("XY", 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), "abXYef");

    f.Seek(5, CFile::begin);
    // One byte is left at position 5. The write of two throws and stores nothing, not even the
    // byte that would fit.
    auto e = CatchException<CMemoryException>([&] { f.Write("12", 2); });
    EXPECT_TRUE(e);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), "abXYef");

    EXPECT_EQ(f.Detach(), buf);
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST(MemFile, AttachedBufferWithGrowStartsEmptyAndGrows)
{
    // A file that grows may have to reallocate its buffer, so the block comes from malloc and not
    // from the stack.
    auto* mem = static_cast<BYTE*>(std::malloc(4));
    CTestMemFile f;
    // With a growth step the 4 bytes are only room, and the length starts at 0. Three bytes fit;
    // eight need one step, 4 + 8 = 12.
    f.Attach(mem, 4, 8);
    EXPECT_EQ(f.GetLength(), 0u);
    f.Write("abc", 3);
    EXPECT_EQ(f.BufferSize(), 4u);
    f.Write("defgh", 5);
    EXPECT_EQ(f.BufferSize(), 12u);
    // Detach hands the block to the caller. Growth may have moved it, so p is freed and not mem.
    BYTE* p = f.Detach();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p), 8), "abcdefgh");
    std::free(p);
}

TEST(MemFile, CannotBeOpenedByName)
{
    CMemFile f;
    EXPECT_TRUE(CatchException<CNotSupportedException>([&] { f.Open("x", CFile::modeRead); }));
}

} // namespace file_test
