// Saving a document: the archive's bytes replace the file whole or not at
// all, through no name that someone else could have planted, keeping the
// file's link and mode, refusing a read-only file, and with two processes
// saving the same document at once.
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/Document.h"
#include "tests/support/SaveChecks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace document_save_test
{

namespace fs = std::filesystem;
using namespace SaveChecks;

namespace
{

// Saves a document through the framework and checks the file system around it. The document class
// here writes its bytes in two halves, so a save can be stopped between them by an exception of
// either kind. The fixture runs it through OnSaveDocument and collects the message boxes the save
// puts up. Most tests picture the scratch folder before and after a save and demand that nothing
// but the document differs. The last one has two child processes save the same file while the
// parent reads it.
class CBytesDoc : public CDocument
{
public:
    enum Failure
    {
        none,
        frameworkError, // a CFileException halfway through
        otherError      // a C++ exception the framework does not catch
    };

    std::string m_bytes;
    Failure m_failure = none;

    void Serialize(CArchive& ar) override
    {
        // Loading does nothing, so a test reads results from the file itself and not through the
        // document.
        if (!ar.IsStoring())
            return;
        // The half rounds down and the second write takes the rest: 5 bytes go out as 2 and then
        // 3.
        const UINT half = static_cast<UINT>(m_bytes.size() / 2);
        ar.Write(m_bytes.data(), half);
        // Thrown with the first half already handed to the archive, so a save that wrote straight
        // into the document would leave it cut short.
        if (m_failure == frameworkError)
            AfxThrowFileException(CFileException::diskFull, 28);
        if (m_failure == otherError)
            throw std::runtime_error("stopped");
        ar.Write(m_bytes.data() + half, static_cast<UINT>(m_bytes.size()) - half);
    }
};

class DocumentSaveTest : public ::testing::Test
{
protected:
    // Both folders sit under the scratch root, so one picture of the root also shows writes that
    // escape the document's folder.
    void SetUp() override
    {
        fs::create_directory(m_docs);
        fs::create_directory(m_outside);
        // Answering IDOK at once keeps a save from waiting on a user. The hook holds this
        // fixture's address, so TearDown must put the previous one back before the fixture goes.
        m_previousHook = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
            m_messages.push_back(text.Str());
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxHook(m_previousHook); }

    // Saves the bytes through a document; the document's result.
    BOOL Save(const fs::path& path, const std::string& bytes, CBytesDoc::Failure failure = CBytesDoc::none)
    {
        CBytesDoc doc;
        // The document lives on the stack and must not be deleted by the framework.
        doc.m_bAutoDelete = FALSE;
        doc.m_bytes = bytes;
        doc.m_failure = failure;
        return doc.OnSaveDocument(CString(path.string()));
    }

    // Members are initialized in the order declared: the folders need the scratch root and the
    // document path needs its folder, so this order has to stay.
    CScratchFolder m_scratch;
    fs::path m_docs = m_scratch.Root() / "docs";
    fs::path m_outside = m_scratch.Root() / "outside";
    fs::path m_doc = m_docs / "report.tvx";
    std::vector<std::string> m_messages;
    MessageBoxHook m_previousHook;
};

TEST_F(DocumentSaveTest, LinksPlantedAtNamesTheSaveCouldUseAreNeverFollowed)
{
    WriteAll(m_doc, "old");
    // Links to files outside the folder, and links to names there that do
    // not exist yet, at the old fixed name, at lock and backup names editors
    // use, and at a batch of mkstemp-style names.
    std::vector<std::string> names = {"report.tvx.~save", ".report.tvx.lock", ".~lock.report.tvx#", "report.tvx~",
                                      "~report.tvx",      "report.tvx.tmp",   ".report.tvx.swp",    ".report.tvx.~"};
    // A fixed seed gives the same names on every run, so a failure can be repeated.
    std::mt19937 random(17);
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 300; ++i)
    {
        std::string tail;
        for (int k = 0; k < 6; ++k)
            tail += alphabet[random() % 62];
        names.push_back((i % 2 ? "report.tvx." : ".report.tvx.") + tail);
    }
    for (size_t i = 0; i < names.size(); ++i)
    {
        const fs::path victim = m_outside / ("victim" + std::to_string(i));
        // Links at even places point to a file that exists, those at odd places to nothing.
        // Following the first kind would change a victim, following the second would create one,
        // and both show in the picture.
        if (i % 2 == 0)
            WriteAll(victim, "victim " + std::to_string(i));
        fs::create_symlink(victim, m_docs / names[i]);
    }
    // The document is left out because it is meant to change; the planted links and their victims
    // stay in.
    const TreePicture before = Without(PictureOf(m_scratch.Root()), {m_doc});

    const std::string record = MakeRecord(1, 1);
    EXPECT_TRUE(Save(m_doc, record));

    EXPECT_EQ(Changes(before, Without(PictureOf(m_scratch.Root()), {m_doc})), NoChanges);
    EXPECT_FALSE(fs::is_symlink(m_doc));
    EXPECT_EQ(ReadAll(m_doc), record);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(DocumentSaveTest, SymlinkedDocumentKeepsItsLinkAndTheTargetGetsTheBytes)
{
    struct Case
    {
        const char* what;
        // A null target stands for the absolute path of the file, which is known only at run time.
        const char* link;   // in docs
        const char* target; // what the link says
        const char* file;   // the file that gets the bytes, from the root
        bool exists;
    } cases[] = {
        {"absolute link", "a.tvx", nullptr, "outside/a-real.tvx", true},
        {"relative link into another folder", "b.tvx", "../outside/b-real.tvx", "outside/b-real.tvx", true},
        {"link to a link", "c.tvx", "c-hop.tvx", "outside/c-real.tvx", true},
        {"link to a file not made yet", "d.tvx", "../outside/d-new.tvx", "outside/d-new.tvx", false},
    };
    // The middle link of the chain.
    fs::create_symlink("../outside/c-real.tvx", m_docs / "c-hop.tvx");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path link = m_docs / c.link;
        const fs::path file = m_scratch.Root() / c.file;
        // In the last case the file stays missing, so the save has to create it at the far end of
        // a dangling link.
        if (c.exists)
        {
            WriteAll(file, "old");
            chmod(file.c_str(), 0640);
        }
        fs::create_symlink(c.target != nullptr ? fs::path(c.target) : file, link);
        // The text is compared as written, so a relative link replaced by an absolute one to the
        // same file would fail.
        const std::string linkText = fs::read_symlink(link).string();
        const TreePicture before = Without(PictureOf(m_scratch.Root()), {file});

        // The first letter of the case's text numbers the record, 'a' giving 97. Two cases share
        // 'l', which does no harm since each writes its own file.
        const std::string record = MakeRecord(2, static_cast<uint32_t>(c.what[0]));
        EXPECT_TRUE(Save(link, record));

        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), linkText);
        EXPECT_EQ(ReadAll(file), record);
        struct stat st
        {
        };
        // lstat does not follow links, so a target that had itself become a link would be noticed.
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        if (c.exists)
        {
            EXPECT_EQ(Octal(st.st_mode & 07777), "0640");
        }
        // Nothing else was made or changed, in either folder.
        EXPECT_EQ(Changes(before, Without(PictureOf(m_scratch.Root()), {file})), NoChanges);
    }
}

TEST_F(DocumentSaveTest, ModeOfTheDocumentIsKept)
{
    for (mode_t mode : {0600, 0640, 0604, 0755, 0660})
    {
        SCOPED_TRACE(Octal(mode));
        WriteAll(m_doc, "old");
        ASSERT_EQ(chmod(m_doc.c_str(), mode), 0);
        EXPECT_TRUE(Save(m_doc, MakeRecord(3, mode)));
        struct stat st
        {
        };
        ASSERT_EQ(stat(m_doc.c_str(), &st), 0);
        EXPECT_EQ(Octal(st.st_mode & 07777), Octal(mode));
        EXPECT_EQ(ReadAll(m_doc), MakeRecord(3, mode));
    }
    // A new document gets the usual mode for new files.
    for (mode_t mask : {022, 077, 002})
    {
        SCOPED_TRACE("umask " + Octal(mask));
        // With the file gone, the save has no earlier mode to keep and must choose one.
        fs::remove(m_doc);
        const mode_t old = umask(mask);
        const BOOL saved = Save(m_doc, "new");
        // The mask belongs to the whole process, so it is put back before anything is checked.
        umask(old);
        EXPECT_TRUE(saved);
        struct stat st
        {
        };
        ASSERT_EQ(stat(m_doc.c_str(), &st), 0);
        // For example, mask 022 gives 0644, 077 gives 0600 and 002 gives 0664.
        EXPECT_EQ(Octal(st.st_mode & 07777), Octal(0666 & ~mask));
    }
}

TEST_F(DocumentSaveTest, ReadOnlyDocumentIsRefusedAndLeftAsItWas)
{
    for (mode_t mode : {0444, 0400, 0440})
    {
        SCOPED_TRACE(Octal(mode));
        WriteAll(m_doc, "old");
        ASSERT_EQ(chmod(m_doc.c_str(), mode), 0);
        // The document is part of this picture, so its bytes must also stay as they were.
        const TreePicture before = PictureOf(m_scratch.Root());
        m_messages.clear();

        EXPECT_FALSE(Save(m_doc, MakeRecord(4, mode)));

        EXPECT_EQ(Changes(before, PictureOf(m_scratch.Root())), NoChanges);
        const CString expected =
            CFileException(CFileException::readOnly, 13, CString(m_doc.string())).GetErrorMessage();
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], expected.Str());
        // Gives the owner write permission again so that the next round can rewrite the file.
        chmod(m_doc.c_str(), 0600);
    }
}

TEST_F(DocumentSaveTest, FailedSaveLeavesTheDocumentAndNoTemporaryFile)
{
    struct Case
    {
        const char* what;
        CBytesDoc::Failure failure;
    } cases[] = {
        {"framework exception, reported", CBytesDoc::frameworkError},
        {"other exception, passed on", CBytesDoc::otherError},
    };
    WriteAll(m_doc, "old");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TreePicture before = PictureOf(m_scratch.Root());
        m_messages.clear();
        // A framework exception ends inside the save as one message and a FALSE result; any other
        // must reach the caller, with the folder left just as clean.
        if (c.failure == CBytesDoc::otherError)
            EXPECT_THROW(Save(m_doc, MakeRecord(5, 1), c.failure), std::runtime_error);
        else
        {
            EXPECT_FALSE(Save(m_doc, MakeRecord(5, 1), c.failure));
            EXPECT_EQ(m_messages.size(), 1u);
        }
        EXPECT_EQ(Changes(before, PictureOf(m_scratch.Root())), NoChanges);
    }
}

TEST_F(DocumentSaveTest, TwoProcessesSavingOneDocumentNeverMixTheirBytes)
{
    constexpr int kRounds = 50;
    // A whole record is there from the start, so a read that comes before the first save does not
    // count as mixed.
    WriteAll(m_doc, MakeRecord(0, 0));
    auto writer = [this](uint32_t id) {
        // The inner function copies the id, because the outer call has returned by the time a
        // child runs it.
        return [this, id]() {
            for (uint32_t round = 1; round <= kRounds; ++round)
            {
                if (!Save(m_doc, MakeRecord(id, round)))
                    return 10;
                // The other writer may have saved in between, so only wholeness is checked, not
                // whose record it is. Exit codes 10 and 11 tell a failed save from a mixed file.
                if (!IsWholeRecord(ReadAll(m_doc)))
                    return 11;
            }
            return 0;
        };
    };
    // Meanwhile this process reads the document: every read is one writer's.
    int reads = 0, mixed = 0;
    const std::vector<int> codes = RunInChildren({writer(1), writer(2)}, [&]() {
        ++reads;
        if (!IsWholeRecord(ReadAll(m_doc)))
            ++mixed;
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    uint32_t last = 0;
    EXPECT_TRUE(IsWholeRecord(ReadAll(m_doc), &last));
    // The starting record carries 0, so 1 or 2 also proves that a writer's save took its place.
    EXPECT_TRUE(last == 1 || last == 2);
    // Nothing but the document is left in its folder.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_docs))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"report.tvx"}));
}

} // namespace

} // namespace document_save_test
