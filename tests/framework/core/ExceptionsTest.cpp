/*
 * Checks the framework's exceptions from throw to message: which cause an errno becomes, what the
 * throwing helpers store, how handlers catch by class, and what text the user reads. Exceptions
 * travel as pointers, so whoever catches one releases it through Delete, which frees only objects
 * marked for it. The cause alone is too coarse for the messages, since several errno values share
 * one, so the stored system error picks the wording within a cause.
 */
#include "framework/core/Exceptions.h"
#include "tests/support/Japanese.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace exceptions_test
{

// Several errno values fall on one cause, such as ENOSPC and EDQUOT on diskFull, and 0 means no
// error. EINVAL stands for a value without a cause of its own, which ends as generic.
TEST(FileException, ErrnoMapsToTheFrameworkCauses)
{
    const struct
    {
        int err;
        int cause;
    } cases[] = {
        {0, CFileException::none},
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::badPath},
        {ENAMETOOLONG, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},
        {EEXIST, CFileException::accessDenied},
        {EBADF, CFileException::invalidFile},
        {ESPIPE, CFileException::badSeek},
        {EIO, CFileException::hardIO},
        {ETXTBSY, CFileException::sharingViolation},
        {ENOLCK, CFileException::lockViolation},
        {ENOSPC, CFileException::diskFull},
        {EDQUOT, CFileException::diskFull},
        {EINVAL, CFileException::generic},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.err), c.cause) << c.err;
}

TEST(FileException, ThrowersCarryCauseErrorAndName)
{
    // ASSERT_TRUE guards the lines after it: CatchException gives back an empty result when
    // nothing was thrown, and the test must stop before reading through it. With no system error
    // given, m_lOsError is -1, which keeps it apart from 0, no error.
    auto e = CatchException<CFileException>([] { AfxThrowFileException(CFileException::generic); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, CFileException::generic);
    EXPECT_EQ(e->m_lOsError, -1);
    EXPECT_TRUE(e->m_strFileName.IsEmpty());

    // ThrowOsError derives the cause from the errno and keeps the errno too; the message later
    // needs both.
    e = CatchException<CFileException>([] { CFileException::ThrowOsError(ENOSPC, "out.tvx"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    EXPECT_EQ(e->m_lOsError, ENOSPC);
    EXPECT_EQ(e->m_strFileName, "out.tvx");

    e = CatchException<CFileException>([] { CFileException::ThrowErrno(EACCES); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, CFileException::accessDenied);

    // No error, no exception.
    EXPECT_FALSE(CatchException<CFileException>([] { CFileException::ThrowOsError(0); }));

    auto a =
        CatchException<CArchiveException>([] { AfxThrowArchiveException(CArchiveException::badSchema, "doc.tvx"); });
    ASSERT_TRUE(a);
    EXPECT_EQ(a->m_cause, CArchiveException::badSchema);
    EXPECT_EQ(a->m_strFileName, "doc.tvx");
}

TEST(Exception, ClassesAndCatchingByBase)
{
    // The lambdas capture nothing, so they convert to plain function pointers and the table can
    // hold them.
    const struct
    {
        void (*thrower)();
        const CRuntimeClass* cls;
    } cases[] = {
        {[] { AfxThrowFileException(CFileException::generic); }, RUNTIME_CLASS(CFileException)},
        {[] { AfxThrowArchiveException(CArchiveException::generic); }, RUNTIME_CLASS(CArchiveException)},
        {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
        {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
        {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cls->m_lpszClassName);
        // Caught through the base class, the object must still report the class it was thrown as;
        // the check compares the runtime class descriptors by address.
        auto e = CatchException<CException>(c.thrower);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetRuntimeClass(), c.cls);
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CObject)));
    }
    // A catch of another class lets the exception through.
    try
    {
        CatchException<CFileException>([] { AfxThrowUserException(); });
        ADD_FAILURE() << "not thrown";
    }
    catch (CUserException* e)
    {
        // The exception passed through CatchException untouched, so this handler owns it and has
        // to release it.
        e->Delete();
    }
}

TEST(Exception, DeleteSparesExceptionsNotOnTheHeap)
{
    CFileException onStack(CFileException::badPath, -1, nullptr);
    // Delete looks at this flag. Left on, it would hand a stack address to the heap; reading
    // m_cause afterwards shows that the object is still there.
    onStack.m_bAutoDelete = false;
    onStack.Delete(); // must not free
    EXPECT_EQ(onStack.m_cause, CFileException::badPath);
}

TEST(Exception, ErrorMessages)
{
    CFileException e(CFileException::fileNotFound, ENOENT, "a.tvx");
    const CString text = e.GetErrorMessage();
    EXPECT_NE(text.Find("a.tvx"), -1);

    char buf[64];
    // Starts at a value other than 0 so that the check below proves the call wrote to it.
    UINT help = 99;
    EXPECT_TRUE(e.GetErrorMessage(buf, sizeof buf, &help));
    EXPECT_EQ(text, buf);
    EXPECT_EQ(help, 0u);

    // Truncation never leaves half a double-byte character.
    CFileException jp(CFileException::fileNotFound, ENOENT, "\x95\x5C\x95\x5C");
    // Room for three bytes and the terminator. The message opens with the file name, whose
    // characters take two bytes each, so the third byte would be the lone lead byte 0x95; the text
    // has to stop after two.
    char small[4];
    EXPECT_TRUE(jp.GetErrorMessage(small, sizeof small));
    EXPECT_STREQ(small, "\x95\x5C");

    // An exception without a message returns FALSE and must also empty the buffer, which still
    // holds the text of the earlier call.
    CUserException user;
    EXPECT_FALSE(user.GetErrorMessage(buf, sizeof buf));
    EXPECT_STREQ(buf, "");
    EXPECT_FALSE(CFileException().GetErrorMessage(buf, sizeof buf));
    EXPECT_TRUE(CArchiveException(CArchiveException::badClass).GetErrorMessage(buf, sizeof buf));
}

// The messages a save or export shows: Japanese, the file named, and what
// stopped the write told apart (a read-only file, folder or disk; a full
// disk, the user's quota, the file-size limit).
TEST(Exception, MessagesSayInJapaneseWhatStoppedTheFile)
{
    // The pairs show how cause and errno combine. EACCES keeps readOnly, readOnlyFolder and
    // accessDenied apart, while EROFS gives the read-only disk message for readOnly and
    // accessDenied alike. Under diskFull the errno chooses between full disk, quota and size
    // limit. A null name gives a sentence without a file name.
    const struct
    {
        int cause;
        LONG err;
        const char* name;
        const char* utf8;
    } cases[] = {
        {CFileException::readOnly, EACCES, "plan.tvx",
         "plan.tvx は読み取り専用のため、書き込むことができませんでした。"},
        {CFileException::readOnlyFolder, EACCES, "plan.tvx",
         "plan.tvx の保存先のフォルダは読み取り専用のため、書き込むことができませんでした。"},
        {CFileException::readOnly, EROFS, "plan.tvx",
         "plan.tvx は読み取り専用のディスクにあるため、書き込むことができませんでした。"},
        {CFileException::accessDenied, EROFS, "plan.tvx",
         "plan.tvx は読み取り専用のディスクにあるため、書き込むことができませんでした。"},
        {CFileException::accessDenied, EACCES, "plan.tvx", "plan.tvx へのアクセスが拒否されました。"},
        {CFileException::diskFull, ENOSPC, "plan.tvx",
         "ディスクの空き容量が不足しているため、plan.tvx に書き込むことができませんでした。"},
        {CFileException::diskFull, EDQUOT, "plan.tvx",
         "ディスクの使用量の制限を超えるため、plan.tvx に書き込むことができませんでした。"},
        {CFileException::diskFull, EFBIG, "plan.tvx",
         "ファイルサイズの上限を超えるため、plan.tvx に書き込むことができませんでした。"},
        {CFileException::fileNotFound, ENOENT, nullptr, "ファイルが見つかりませんでした。"},
        {CFileException::generic, -1, "plan.tvx", "plan.tvx へのアクセス中に予期しないエラーが発生しました。"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(U(CFileException(c.cause, c.err, c.name).GetErrorMessage()), c.utf8);
    }
    EXPECT_EQ(U(CArchiveException(CArchiveException::badSchema, "plan.tvx").GetErrorMessage()),
              "plan.tvx には、このプログラムで扱うことのできないバージョンのデータが含まれています。");
    EXPECT_EQ(U(CMemoryException().GetErrorMessage()), "メモリが不足しているため処理を続行することができません。");
}

} // namespace exceptions_test
