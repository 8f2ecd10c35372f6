// The application's one open routine: a document already shown is
// activated, the limit of nine, a file another instance holds, the load
// errors, the titles of empty and read-only documents, the recent-file
// filter and the recovery entry of a native document.
#include "foundation/files/Shortcut.h"
#include "framework/os/FileHold.h"
#include "model/settings/ProgressFileList.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/CompoundFileBytes.h"

#include <gtest/gtest.h>

#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace app_open_document_test
{

namespace fs = std::filesystem;

namespace
{

// Formats the program's own string for nID with the path, so a test compares the whole message
// shown and not just that one appeared. The wording stays in the program's strings and is not
// repeated here.
std::string PathMessage(UINT nID, const fs::path& path)
{
    CString text;
    text.Format(LoadProgramString(nID), path.c_str());
    return text.GetString();
}

// A "Contents" stream as the oldest format writes it: the magic, version 0
// and the raw settings record.
std::string RawContents(const char* magic, LONG nVersion, size_t nRecordBytes = DocumentSettings::RecordSize)
{
    // A default settings record in memory gives the bytes; only its version is replaced, so a case
    // differs from a valid stream in the one thing it is about.
    DocumentSettings settings;
    settings.Version = nVersion;
    std::string s(magic, 4);
    // Built by count, because a literal of zero bytes would end at the first one.
    s += std::string(2, '\0');
    // Copies straight out of the record's memory, so nRecordBytes must not exceed the record's
    // size. A smaller count gives a stream cut short: with 100, the result is 4 + 2 + 100 = 106
    // bytes.
    s += std::string(reinterpret_cast<const char*>(&settings), nRecordBytes);
    return s;
}

class AppOpenDocumentTest : public AppCommandsHarness
{
protected:
    // Saves a themed document under the scratch folder and returns its path. The document that
    // writes it is a local of SaveDocument and is gone before the path comes back, so the
    // application starts with a file on disk and no open document for it. A failed save marks the
    // test as failed, but the path is still returned.
    fs::path SavedTvx(const char* name)
    {
        const fs::path path = scratch.Root() / name;
        SaveDocument(path, "テーマ");
        return path;
    }
};

} // namespace

TEST_F(AppOpenDocumentTest, NativeDocumentOpensCountedHeldAndRecorded)
{
    const fs::path path = SavedTvx("plan.tvx");
    COlvoDoc* pDoc = m_app->OpenDocumentEx(path.c_str(), AppOpenNormal);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Title(pDoc), "plan.tvx");
    EXPECT_EQ(pDoc->GetPathName(), CString(path.c_str()));
    EXPECT_FALSE(pDoc->IsReadOnly());
    EXPECT_EQ(m_app->CountedDocuments(), 1);
    EXPECT_EQ(m_app->recent, std::vector<std::string>{path.string()});

    // Recorded for recovery, its "Back" copy in this instance's folder.
    const std::vector<ProgressFileEntry> entries = ReadProgressFileEntries();
    // Stops the test here if the list is empty, since the lines below index its first entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].strFile, CString(path.c_str()));
    // Compares only as many leading characters as the folder name has, because the rest of the
    // copy's name is not fixed.
    EXPECT_EQ(entries[0].strTemp.Left(GetTempFolder().GetLength()), GetTempFolder());
    // The document carries the index of its own entry, which ties the two together.
    EXPECT_EQ(pDoc->GetRecoveryIndex(), entries[0].nIndex);

    // Held while open: another open of the file cannot have it alone; a
    // save neither waits for the hold nor ends it.
    EXPECT_EQ(TestFileExclusive(path.c_str()), FileExclusiveHeld);
    EXPECT_TRUE(pDoc->OnSaveDocument(path.c_str()));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(TestFileExclusive(path.c_str()), FileExclusiveHeld);
    // Closing ends both the hold and the count. pDoc is not used again after this, as closing a
    // framework document deletes it.
    pDoc->OnCloseDocument();
    EXPECT_EQ(TestFileExclusive(path.c_str()), FileExclusiveFree);
    EXPECT_EQ(m_app->CountedDocuments(), 0);
}

TEST_F(AppOpenDocumentTest, SamePathTwiceActivatesTheOpenDocument)
{
    const fs::path path = SavedTvx("plan.tvx");
    COlvoDoc* pFirst = m_app->OpenDocumentEx(path.c_str(), AppOpenNormal);
    ASSERT_NE(pFirst, nullptr);
    // The same file named with other letter cases is the same document.
    std::string upper = path.string();
    // "plan.tvx" is eight characters, so only the file name changes case and the folder before it
    // keeps its letters. The number has to follow the name if that is changed.
    upper.replace(upper.size() - 8, 8, "PLAN.TVX");
    struct Case
    {
        const char* name;
        std::string path;
        int nMode;
        bool bReadOnly;
    };
    // The rows run in turn on one open document, so their order matters: the first two expect it
    // still writable, and the read-only request comes last because it changes that state. The
    // title checked after the loop shows the state this row leaves.
    const Case cases[] = {
        {"same path", path.string(), AppOpenNormal, false},
        {"other case", upper, AppOpenNormal, false},
        {"read-only request", path.string(), AppOpenReadOnly, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Compares pointers: the answer must be the very document opened first, with no second one
        // in the template, the count or the recovery list.
        EXPECT_EQ(m_app->OpenDocumentEx(c.path.c_str(), c.nMode), pFirst);
        EXPECT_EQ(pFirst->IsReadOnly(), c.bReadOnly);
        EXPECT_EQ(Documents().size(), 1u);
        EXPECT_EQ(m_app->CountedDocuments(), 1);
        EXPECT_EQ(ReadProgressFileEntries().size(), 1u);
    }
    EXPECT_EQ(Title(pFirst), "plan.tvx <読み取り専用>");
    EXPECT_TRUE(messages.empty());

    // A copy is never the open document.
    COlvoDoc* pCopy = m_app->OpenDocumentEx(path.c_str(), AppOpenCopy);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy, pFirst);
    EXPECT_TRUE(pCopy->GetPathName().IsEmpty());
    EXPECT_FALSE(pCopy->IsReadOnly());
    EXPECT_EQ(ReadProgressFileEntries().size(), 1u) << "a copy has no path to recover";
}

TEST_F(AppOpenDocumentTest, TenthDocumentIsRefusedUntilOneCloses)
{
    for (int i = 0; i < COlvoApp::kMaxOpenDocuments; ++i)
        m_app->OnAppFileNew();
    // The literal nine pins the limit itself; the loop above would follow kMaxOpenDocuments to
    // whatever value it had.
    ASSERT_EQ(m_app->CountedDocuments(), 9);
    const fs::path path = SavedTvx("tenth.tvx");
    const std::string limit = LoadProgramString(40373).GetString();

    EXPECT_EQ(m_app->OpenDocumentEx(path.c_str(), AppOpenNormal), nullptr);
    m_app->OnAppFileNew();
    m_app->OnAppFileOpen(); // refused before its dialog
    // One message for each of the three refused ways in: opening a path, File New and File Open.
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.end()),
              (std::vector<std::string>{limit, limit, limit}));
    EXPECT_EQ(Documents().size(), 9u);
    EXPECT_TRUE(ReadProgressFileEntries().empty());

    // Nine less one leaves room for a single document, so the same path that was refused now opens
    // and brings the count back to nine.
    Documents().front()->OnCloseDocument();
    messages.clear();
    COlvoDoc* pDoc = m_app->OpenDocumentEx(path.c_str(), AppOpenNormal);
    EXPECT_NE(pDoc, nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(m_app->CountedDocuments(), 9);
}

TEST_F(AppOpenDocumentTest, FileHeldByAnotherInstanceOpensReadOnlyOnOk)
{
    const fs::path path = SavedTvx("shared.tvx");
    // Another instance's open routine holds the file as long as it has it.
    CFileHold other;
    // The hold is taken by a separate object in this same process, which is enough for the open
    // routine to see the file as taken.
    ASSERT_TRUE(other.Hold(path.c_str()));
    const std::string question = PathMessage(40407, path);

    // The answer is set before the open, because the question is asked and answered inside that
    // call.
    messages.answer = IDCANCEL;
    EXPECT_EQ(m_app->OpenDocumentEx(path.c_str(), AppOpenNormal), nullptr);
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.end()), std::vector<std::string>{question});
    EXPECT_TRUE(Documents().empty());
    // Cancelling leaves nothing behind: no document, and no place used up in the count.
    EXPECT_EQ(m_app->CountedDocuments(), 0);

    messages.clear();
    messages.answer = IDOK;
    COlvoDoc* pDoc = m_app->OpenDocumentEx(path.c_str(), AppOpenNormal);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.end()), std::vector<std::string>{question});
    EXPECT_TRUE(pDoc->IsReadOnly());
    EXPECT_EQ(Title(pDoc), "shared.tvx <読み取り専用>");

    // Read-only and copy requests do not ask.
    other.Release();
    // The read-only document has to be closed first. While it is open, a further request for the
    // path would only activate it and never reach the held file.
    pDoc->OnCloseDocument();
    ASSERT_TRUE(other.Hold(path.c_str()));
    messages.clear();
    EXPECT_NE(m_app->OpenDocumentEx(path.c_str(), AppOpenReadOnly), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AppOpenDocumentTest, LoadErrorsShowTheirOneMessage)
{
    // Each file below fails at a different stage: five plain bytes are no compound file, then come
    // a sound container with a wrong magic, one with a version one above the current, and one
    // whose record ends after 100 bytes.
    const fs::path notCompound = scratch.WriteFile("text.tvx", std::vector<BYTE>{'h', 'e', 'l', 'l', 'o'});
    const fs::path wrongMagic = scratch.Root() / "magic.tvx";
    WriteBytes(wrongMagic, TablesFirstCompoundFile(RawContents("Xlvo", DocumentSettings::CurrentVersion)));
    const fs::path newer = scratch.Root() / "newer.tvx";
    WriteBytes(newer, TablesFirstCompoundFile(RawContents("Olvo", DocumentSettings::CurrentVersion + 1)));
    const fs::path cut = scratch.Root() / "cut.tvx";
    WriteBytes(cut, TablesFirstCompoundFile(RawContents("Olvo", DocumentSettings::CurrentVersion, 100)));
    const fs::path missing = scratch.Root() / "missing.tvx";
    const fs::path other = scratch.WriteFile("notes.xyz", std::vector<BYTE>{'x'});
    const fs::path folder = scratch.Root() / "folder.tvx";
    fs::create_directory(folder);

    struct Case
    {
        const char* name;
        fs::path path;
        int nMode;
        std::string message;
    };
    // A wrong magic gives the same message as a file that is no compound file, while a newer
    // version and a cut record each have their own. A missing file gives one message in all three
    // modes, and a folder counts as missing even with the right extension.
    const Case cases[] = {
        {"not a compound file", notCompound, AppOpenNormal, PathMessage(40367, notCompound)},
        {"wrong magic", wrongMagic, AppOpenNormal, PathMessage(40367, wrongMagic)},
        {"newer version", newer, AppOpenNormal, PathMessage(40368, newer)},
        {"cut short", cut, AppOpenNormal, PathMessage(40366, cut)},
        {"missing", missing, AppOpenNormal, PathMessage(40408, missing)},
        {"missing, read-only", missing, AppOpenReadOnly, PathMessage(40408, missing)},
        {"missing, as a copy", missing, AppOpenCopy, PathMessage(40408, missing)},
        {"a folder", folder, AppOpenNormal, PathMessage(40408, folder)},
        {"another kind of file", other, AppOpenNormal, PathMessage(40365, other)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so the comparison below proves exactly one message for that row.
        messages.clear();
        EXPECT_EQ(m_app->OpenDocumentEx(c.path.c_str(), c.nMode), nullptr);
        EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.end()), std::vector<std::string>{c.message});
        EXPECT_TRUE(Documents().empty());
        // A failed load must give its place back, or repeated failures would use up the limit of
        // nine.
        EXPECT_EQ(m_app->CountedDocuments(), 0);
        EXPECT_TRUE(m_app->recent.empty());
    }
    EXPECT_TRUE(ReadProgressFileEntries().empty());
}

TEST_F(AppOpenDocumentTest, EmptyTvxOpensAsANewDocumentNamedAfterTheFile)
{
    const fs::path path = scratch.Root() / "新しいテーマ.tvx";
    WriteBytes(path, "");
    // The open routine takes its path in code page 932, so the Japanese name is converted first.
    // The plain ASCII file names of the other tests read the same in both encodings.
    COlvoDoc* pDoc = m_app->OpenDocumentEx(Utf8ToCp932(path.string()), AppOpenNormal);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(messages.empty());
    // The title drops the extension here, unlike that of a loaded file, which reads "plan.tvx".
    EXPECT_EQ(Title(pDoc), "新しいテーマ");
    EXPECT_STREQ(Cp932ToUtf8(pDoc->GetHeader().Caption).c_str(), "新しいテーマ");
    EXPECT_EQ(m_app->CountedDocuments(), 1);
    EXPECT_GT(pDoc->GetPageCount(), 0);
    EXPECT_EQ(ReadProgressFileEntries().size(), 1u);
}

TEST_F(AppOpenDocumentTest, TemporaryFilesNeverEnterTheRecentFiles)
{
    const struct
    {
        const char* path;
        bool bCandidate;
    } cases[] = {
        {"/home/u/plan.tvx", true},   {"/home/u/Olvo0001.tmp", false}, {"/home/u/Back0001.TMP", false},
        {"/home/u/notes.Tmp", false}, {"/home/u/tmp", true},           {"", false},
    };
    // The ending decides, in any letter case, and it needs its dot: "/home/u/tmp" is a candidate,
    // "notes.Tmp" is not. An empty path is refused.
    for (const auto& c : cases)
        EXPECT_EQ(COlvoApp::IsRecentFileCandidate(c.path), c.bCandidate) << c.path;

    // A recovery copy opened as a document stays out of the list.
    const fs::path copy = fs::path(GetTempFolder().GetString()) / "Olvo00ABCDEF.tmp";
    SaveDocument(copy, "コピー");
    COlvoDoc* pDoc = m_app->OpenDocumentEx(copy.c_str(), AppOpenNormal);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(m_app->recent.empty());
    EXPECT_TRUE(ReadProgressFileEntries().empty()) << "only a .tvx is recorded for recovery";
}

TEST_F(AppOpenDocumentTest, OutlineTextIsImportedIntoANewDocument)
{
    const fs::path path =
        scratch.WriteFile("tree.dvt", std::vector<BYTE>{'T', 'h', 'e', 'm', 'e', '\n', 'S', '\n', 'A', '\n'});
    COlvoDoc* pDoc = m_app->OpenDocumentEx(path.c_str(), AppOpenNormal);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(messages.empty());
    // The title comes from the first line of the outline, not from the file name "tree.dvt".
    EXPECT_EQ(Title(pDoc), "Theme");
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
    EXPECT_FALSE(pDoc->IsModified());
    // The imported file enters the recent files although the document itself has no path.
    EXPECT_EQ(m_app->recent, std::vector<std::string>{path.string()});
    EXPECT_TRUE(ReadProgressFileEntries().empty());
}

TEST_F(AppOpenDocumentTest, ShortcutOpensItsTargetOnce)
{
    const fs::path path = SavedTvx("plan.tvx");
    ShortcutInfo link;
    link.m_strTargetPath = path.c_str();
    const fs::path lnk = scratch.Root() / "plan.lnk";
    ASSERT_TRUE(CreateShortcut(lnk.c_str(), link));
    COlvoDoc* pDoc = m_app->OpenDocumentEx(lnk.c_str(), AppOpenNormal);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetPathName(), CString(path.c_str()));
    EXPECT_EQ(m_app->OpenDocumentEx(path.c_str(), AppOpenNormal), pDoc);
    EXPECT_EQ(m_app->OpenDocumentEx(lnk.c_str(), AppOpenNormal), pDoc);
    EXPECT_EQ(Documents().size(), 1u);
    // The recorder appends on every call, so a single entry shows that the target's path was
    // added, not the shortcut's, and that the two later opens added nothing.
    EXPECT_EQ(m_app->recent, std::vector<std::string>{path.string()});
}

// A new document from a file: an outline imported into its current page;
// not as a template, without the default background, which the next new
// document has again.
TEST_F(AppOpenDocumentTest, NewDocumentFromAFileDropsTheBackgroundOnlyForThatDocument)
{
    // A default background is needed first; without one, a document that dropped it would look
    // like any other.
    GetProgramSettings().DiagramForm.Background = PageBackgroundFill;
    const fs::path path = scratch.WriteFile(
        "tree.dvt", std::vector<BYTE>{'T', 'h', 'e', 'm', 'e', '\n', 'S', '\n', 'A', '\n', '\t', 'B', '\n'});
    COlvoDoc* pDoc = m_app->NewDocumentFrom(path.c_str(), FALSE);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_GT(pDoc->GetCurrentPage()->GetObjectCount(), 0);
    EXPECT_EQ(pDoc->GetCurrentPage()->GetRecord().ModeA.Form.Background, PageBackgroundNone);
    // The program's setting must read as before once the call returns, since the next new document
    // takes its background from it.
    EXPECT_EQ(GetProgramSettings().DiagramForm.Background, PageBackgroundFill);

    // No file and TRUE give an ordinary new document, which shows the fill again.
    COlvoDoc* pPlain = m_app->NewDocumentFrom(nullptr, TRUE);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->GetCurrentPage()->GetRecord().ModeA.Form.Background, PageBackgroundFill);
    EXPECT_TRUE(messages.empty());
}

} // namespace app_open_document_test
