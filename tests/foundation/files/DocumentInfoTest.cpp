#include "foundation/files/DocumentInfo.h"
#include "foundation/files/Paths.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/ResourceStrings.h"
#include "framework/storage/Storage.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace document_info_test
{

namespace fs = std::filesystem;

namespace
{

// Hooks installed for one test and removed after it.
class InstalledHooks
{
public:
    InstalledHooks(DvpFileInfoReader pReader, OpenDocumentCaptionFinder pFinder)
    {
        SetDvpFileInfoReader(pReader);
        SetOpenDocumentCaptionFinder(pFinder);
    }
    ~InstalledHooks()
    {
        SetDvpFileInfoReader(nullptr);
        SetOpenDocumentCaptionFinder(nullptr);
    }
};

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A dvp header: the title field, "CF", then the rest of the 1024 bytes.
std::string DvpBytes(const std::string& title, const char* mark = "CF")
{
    std::string bytes(1024, '\0');
    bytes.replace(0, title.size(), title);
    bytes.replace(256, 2, mark);
    return bytes;
}

void MakeCompoundFile(const CString& path, bool bWithSets)
{
    CRootStorage root;
    ASSERT_TRUE(root.Create(path));
    const char contents[] = "document body";
    root.WriteStream("Contents", contents, sizeof contents);
    if (bWithSets)
    {
        CPropertySet summary(FMTID_SummaryInformation);
        summary.SetString(CPropertySet::PIDSI_TITLE, J("計画"));
        summary.SetString(CPropertySet::PIDSI_SUBJECT, "subject");
        summary.SetString(CPropertySet::PIDSI_AUTHOR, J("山田"));
        summary.SetString(CPropertySet::PIDSI_KEYWORDS, "keys");
        summary.SetString(CPropertySet::PIDSI_COMMENTS, "comments");
        summary.Save(root);
        CPropertySet document(FMTID_DocSummaryInformation);
        document.SetString(CPropertySet::PIDDSI_MANAGER, "manager");
        document.SetString(CPropertySet::PIDDSI_COMPANY, "company");
        document.SetString(CPropertySet::PIDDSI_CATEGORY, "category");
        document.Save(root);
    }
    root.Commit();
}

DocumentFileInfo Sentinels()
{
    DocumentFileInfo info;
    info.m_strSubject = "s0";
    info.m_strAuthor = "a0";
    info.m_strManager = "m0";
    info.m_strCompany = "c0";
    info.m_strKeywords = "k0";
    info.m_strCategory = "g0";
    info.m_strComments = "n0";
    return info;
}

void ExpectSentinels(const DocumentFileInfo& info)
{
    EXPECT_EQ(info.m_strSubject, "s0");
    EXPECT_EQ(info.m_strAuthor, "a0");
    EXPECT_EQ(info.m_strManager, "m0");
    EXPECT_EQ(info.m_strCompany, "c0");
    EXPECT_EQ(info.m_strKeywords, "k0");
    EXPECT_EQ(info.m_strCategory, "g0");
    EXPECT_EQ(info.m_strComments, "n0");
}

TEST(DocumentInfo, StatusAndDisplayName)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    WriteFile(scratch.Root() / "notes.txt", "12345");
    DocumentFileInfo info;
    ASSERT_TRUE(GetDocumentFileInfo(scratch.Path("notes.txt"), info, false));
    EXPECT_EQ(info.m_strPath, scratch.Path("notes.txt"));
    EXPECT_EQ(info.m_strDisplayName, "notes");
    EXPECT_EQ(info.m_strTitle, "notes");
    EXPECT_EQ(info.m_status.m_size, 5u);
    EXPECT_STREQ(info.m_status.m_szFullName, scratch.Path("notes.txt"));
    EXPECT_EQ(info.m_status.m_attribute & CFileStatus::directory, 0);
    EXPECT_FALSE(GetDocumentFileInfo(scratch.Path("missing.tvx"), info, true));
}

TEST(DocumentInfo, DvpHeaderWithoutDetails)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    const struct
    {
        const char* name;
        std::string bytes;
        bool ok;
        std::string title;
    } cases[] = {
        {"title", DvpBytes(J("会議\t資料").Str()), true, "会議資料"},
        {"title filling its field", DvpBytes(std::string(256, 'T')), true, std::string(256, 'T')},
        {"257 bytes", DvpBytes("t").substr(0, 257), false, ""},
        {"no CF", DvpBytes("t", "CG"), false, ""},
        {"258 bytes", DvpBytes("t").substr(0, 258), true, "t"},
        {"a lead byte before the zero", DvpBytes(J("会").Str() + "\x82"), true, "会"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(scratch.Root() / "doc.dvp", c.bytes);
        DocumentFileInfo info;
        EXPECT_EQ(GetDocumentFileInfo(scratch.Path("doc.dvp"), info, false), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(U(info.m_strTitle), c.title);
            EXPECT_EQ(U(info.m_strDisplayName), c.title + " - doc");
        }
    }
}

bool FakeLoader(CArchive& ar, char* pszTitle, char* pszAuthor)
{
    char header[256];
    if (ar.Read(header, sizeof header) != sizeof header)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    std::memcpy(pszTitle, header, 256);
    std::memset(pszAuthor, 'A', 256); // no terminator: the field's end bounds it
    return true;
}

bool NoLoader(CArchive&, char*, char*)
{
    return false;
}

bool WindowShowsIt(const char* pszPath, CString& strCaption)
{
    strCaption = CString("open:") + ExtractFileName(pszPath);
    return true;
}

TEST(DocumentInfo, DvpDetailsComeFromTheLoader)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    WriteFile(scratch.Root() / "doc.dvp", DvpBytes("Plan\x01"));
    DocumentFileInfo info;
    {
        SCOPED_TRACE("no loader installed");
        EXPECT_FALSE(GetDocumentFileInfo(scratch.Path("doc.dvp"), info, true));
    }
    {
        SCOPED_TRACE("a loader that is not available");
        InstalledHooks hooks(NoLoader, nullptr);
        EXPECT_FALSE(GetDocumentFileInfo(scratch.Path("doc.dvp"), info, true));
    }
    {
        SCOPED_TRACE("the loader reads title and author");
        InstalledHooks hooks(FakeLoader, nullptr);
        ASSERT_TRUE(GetDocumentFileInfo(scratch.Path("doc.dvp"), info, true));
        EXPECT_EQ(info.m_strTitle, "Plan");
        EXPECT_EQ(info.m_strAuthor, CString('A', 256));
        EXPECT_EQ(info.m_strDisplayName, "Plan - doc");
    }
    {
        SCOPED_TRACE("the loader fails, a window shows the file");
        WriteFile(scratch.Root() / "short.dvp", "x");
        InstalledHooks hooks(FakeLoader, WindowShowsIt);
        DocumentFileInfo shown;
        ASSERT_TRUE(GetDocumentFileInfo(scratch.Path("short.dvp"), shown, true));
        EXPECT_EQ(shown.m_strTitle, "open:short.dvp");
        EXPECT_EQ(shown.m_strDisplayName, "short - open:short.dvp");
    }
}

TEST(DocumentInfo, DvtTitleIsTheFirstLine)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    const struct
    {
        const char* name;
        std::string bytes;
        std::string title;
    } cases[] = {
        {"tab and title", "\t" + J("会議").Str() + "\r\n\tsecond\n", "会議"},
        {"empty file", "", ""},
        {"no line end", "only", "only"},
        {"long line cut at 255 bytes", std::string(300, 'x') + "\n", std::string(255, 'x')},
        // 表 across the limit: byte 255 would be its lead byte alone.
        {"cut never halves a character", std::string(254, 'x') + J("表").Str() + "\n", std::string(254, 'x')},
        {"a line end after a lead byte", "abc\x82\r\nnext\n", "abc"},
        {"a dropped byte after a lead byte", "abc\xE8\x01", "abc"},
        {"a zero after a lead byte", "abc\xE8" + std::string(10, '\0'), "abc"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(scratch.Root() / "memo.dvt", c.bytes);
        DocumentFileInfo info;
        ASSERT_TRUE(GetDocumentFileInfo(scratch.Path("memo.dvt"), info, false));
        EXPECT_EQ(U(info.m_strTitle), c.title);
        EXPECT_EQ(U(info.m_strDisplayName), c.title + " - memo");
    }
}

TEST(DocumentInfo, SummaryPropertiesOfACompoundFile)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    MakeCompoundFile(scratch.Path("plan.tvx"), true);
    DocumentFileInfo info = Sentinels();
    ASSERT_TRUE(GetDocumentFileInfo(scratch.Path("plan.tvx"), info, true));
    EXPECT_EQ(U(info.m_strTitle), "計画");
    EXPECT_EQ(info.m_strSubject, "subject");
    EXPECT_EQ(U(info.m_strAuthor), "山田");
    EXPECT_EQ(info.m_strKeywords, "keys");
    EXPECT_EQ(info.m_strComments, "comments");
    EXPECT_EQ(info.m_strManager, "manager");
    EXPECT_EQ(info.m_strCompany, "company");
    EXPECT_EQ(info.m_strCategory, "category");
    EXPECT_EQ(info.m_strDisplayName, "plan");

    // Without details only the name is used.
    DocumentFileInfo quick = Sentinels();
    ASSERT_TRUE(GetDocumentFileInfo(scratch.Path("plan.tvx"), quick, false));
    EXPECT_EQ(quick.m_strTitle, "plan");
    ExpectSentinels(quick);
}

TEST(DocumentInfo, FilesWithoutSummaryKeepTheirFields)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    MakeCompoundFile(scratch.Path("bare.tvx"), false);
    WriteFile(scratch.Root() / "text.tvx", "not a compound file");
    for (const char* name : {"bare.tvx", "text.tvx"})
    {
        SCOPED_TRACE(name);
        DocumentFileInfo info = Sentinels();
        ASSERT_TRUE(GetDocumentFileInfo(scratch.Path(name), info, true));
        EXPECT_EQ(info.m_strTitle, ExtractFileTitle(name));
        ExpectSentinels(info);
    }
}

// A pipe under a document's name is never opened: opening it would wait
// for a writer that never comes. Each read runs in a child that a timer
// ends, so a read that waits fails the test instead of stopping the run.
TEST(DocumentInfo, PipesAreNotRead)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    for (const char* name : {"pipe.dvt", "pipe.dvp", "pipe.tvx"})
    {
        for (const bool bDetails : {false, true})
        {
            SCOPED_TRACE(std::string(name) + (bDetails ? " with details" : ""));
            const fs::path pipe = scratch.Root() / name;
            if (!fs::exists(pipe))
            {
                ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
            }
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                alarm(10);
                DocumentFileInfo info;
                const bool bGot = GetDocumentFileInfo(scratch.Path(name), info, bDetails);
                // Only a compound file's name reads no bytes for its title.
                _exit(bGot == (std::strcmp(name, "pipe.tvx") == 0) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_FALSE(WIFSIGNALED(status)) << "the read waited on the pipe";
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }
}

TEST(DocumentInfo, WriteDocumentPropertiesRoundTrip)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    MakeCompoundFile(scratch.Path("plan.olv"), false);
    DocumentFileInfo written;
    written.m_strTitle = J("新しい題");
    written.m_strSubject = "S";
    written.m_strAuthor = "A";
    written.m_strKeywords = "K";
    written.m_strComments = J("注記");
    written.m_strManager = "M";
    written.m_strCompany = "C";
    written.m_strCategory = "G";
    ASSERT_TRUE(WriteDocumentProperties(scratch.Path("plan.olv"), written));

    DocumentFileInfo read;
    ASSERT_TRUE(GetDocumentFileInfo(scratch.Path("plan.olv"), read, true));
    EXPECT_EQ(read.m_strTitle, written.m_strTitle);
    EXPECT_EQ(read.m_strSubject, "S");
    EXPECT_EQ(read.m_strAuthor, "A");
    EXPECT_EQ(read.m_strKeywords, "K");
    EXPECT_EQ(read.m_strComments, written.m_strComments);
    EXPECT_EQ(read.m_strManager, "M");
    EXPECT_EQ(read.m_strCompany, "C");
    EXPECT_EQ(read.m_strCategory, "G");

    // The document's own stream is carried through.
    CRootStorage root;
    ASSERT_TRUE(root.Open(scratch.Path("plan.olv")));
    std::vector<BYTE> contents;
    ASSERT_TRUE(root.ReadStream("Contents", contents));
    EXPECT_EQ(std::string(contents.begin(), contents.end()), std::string("document body", 14));
}

// A file whose entry of one set is a storage (another program's damage)
// cannot take that set; the other set is still written and kept, and the
// answer is the second set's.
TEST(DocumentInfo, WriteDocumentPropertiesKeepsTheSetThatCouldBeWritten)
{
    ProgramStrings strings;
    struct Case
    {
        const char* name;
        const char* blockedEntry;
        bool result, summaryKept, documentKept;
    } cases[] = {
        {"second set blocked", "\005DocumentSummaryInformation", false, true, false},
        {"first set blocked", "\005SummaryInformation", true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScratchFolder scratch;
        {
            CRootStorage root;
            ASSERT_TRUE(root.Create(scratch.Path("plan.tvx")));
            root.WriteStream("Contents", "body", 4);
            ASSERT_NE(root.CreateStorage(c.blockedEntry), nullptr);
            root.Commit();
        }
        DocumentFileInfo written;
        written.m_strTitle = J("題名");
        written.m_strManager = "M";
        EXPECT_EQ(WriteDocumentProperties(scratch.Path("plan.tvx"), written), c.result);

        DocumentFileInfo read;
        ASSERT_TRUE(GetDocumentFileInfo(scratch.Path("plan.tvx"), read, true));
        EXPECT_EQ(read.m_strTitle == written.m_strTitle, c.summaryKept) << read.m_strTitle.GetString();
        EXPECT_EQ(read.m_strManager == "M", c.documentKept);
    }
}

TEST(DocumentInfo, WriteDocumentPropertiesRefusals)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    WriteFile(scratch.Root() / "doc.dvp", DvpBytes("t"));
    WriteFile(scratch.Root() / "text.tvx", "not a compound file");
    MakeCompoundFile(scratch.Path("real.dvt"), false);
    DocumentFileInfo info;
    info.m_strTitle = "x";
    for (const char* name : {"doc.dvp", "text.tvx", "real.dvt", "missing.tvx"})
    {
        SCOPED_TRACE(name);
        const std::string before = ReadFile(scratch.Root() / name);
        EXPECT_FALSE(WriteDocumentProperties(scratch.Path(name), info));
        EXPECT_EQ(ReadFile(scratch.Root() / name), before);
    }
}

} // namespace

} // namespace document_info_test
