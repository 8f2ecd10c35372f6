// The undo store: the step limit, discarding the history on a new edit,
// joined steps, undo while a writer runs, failed restores that leave the
// document and the history untouched, a failed write that drops its step,
// recovery copies, the holes of the "Progress File" list, and random
// edit/undo/redo sequences checked against the states they passed through.
#include "document/UndoStore.h"
#include "document/OlvoDoc.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/Archive.h"
#include "framework/core/CodePage.h"
#include "framework/core/File.h"
#include "framework/os/InstanceFolder.h"
#include "framework/os/Profile.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/ProgressFileList.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/OtherInstance.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace undo_store_test
{

namespace
{

// A card with the text on the document's current page.
COlvoObject* AddCardTo(COlvoDoc& doc, const char* pszText)
{
    auto* p = new COlvoObject(ElementKind::Card, &doc.GetStyleTable());
    p->SetText(pszText);
    doc.GetCurrentPage()->AppendObject(p);
    return p;
}

// Pages, their names and ids, and each element's number, kind and text.
std::string StateOf(const COlvoDoc& doc)
{
    std::string s = std::to_string(doc.GetCurrentPageIndex()) + "|";
    for (int i = 0; i < doc.GetPageCount(); ++i)
    {
        COlvoPage* pPage = doc.GetPage(i);
        s += "[" + std::to_string(pPage->GetPageId()) + ":" + pPage->GetName() + ":" +
             std::to_string(pPage->GetObjectCount());
        for (COlvoObject* p = pPage->GetFirstObject(); p; p = p->GetNext())
            s += " " + std::to_string(p->GetID()) + "/" + std::to_string(p->GetType()) + "/" + p->GetText();
        s += "]";
    }
    return s;
}

// The document as the unpacked snapshot layout wrote it: per page its id,
// name, record, highest node number, every element's stream with its
// selection cleared, focus element, order arrays, background pictures, names
// and texts. Two states that write the same bytes are the same to undo.
std::string RawStateOf(COlvoDoc& doc)
{
    CMemFile mem(1u << 16);
    {
        CArchive ar(&mem, CArchive::store);
        ar << static_cast<LONG>(doc.GetCurrentPageIndex()) << static_cast<LONG>(doc.GetPageCount());
        for (int i = 0; i < doc.GetPageCount(); ++i)
        {
            COlvoPage& page = *doc.GetPage(i);
            ar << static_cast<LONG>(page.GetPageId());
            const std::string name = page.GetName();
            ar.Write(name.c_str(), static_cast<UINT>(name.size() + 1));
            PageRecord record = page.GetRecord();
            for (PageModeData* pMode : {&record.ModeA, &record.ModeB, &record.ModeC})
                pMode->Form.BackgroundData = 0;
            ar.Write(&record, sizeof record);
            ar << static_cast<LONG>(page.GetMaxNodeNumber()) << static_cast<LONG>(page.GetObjectCount());
            for (COlvoObject* p = page.GetFirstObject(); p; p = p->GetNext())
            {
                const auto select = p->m_ObjectData.Select;
                p->m_ObjectData.Select = 0;
                p->Serialize(ar, FALSE);
                p->m_ObjectData.Select = select;
            }
            // Only the current page's focus comes back.
            const COlvoObject* pFocus = i == doc.GetCurrentPageIndex() ? page.GetFocusObject() : nullptr;
            ar << static_cast<DWORD>(pFocus ? pFocus->GetID() : 0);
            for (const std::vector<WORD>* pOrder : {&page.GetDocumentOrder(), &page.GetPresentationOrder()})
            {
                ar << static_cast<DWORD>(pOrder->size());
                for (WORD w : *pOrder)
                    ar << w;
            }
            for (int b = 0; b < 3; ++b)
            {
                const std::vector<BYTE>& bytes = page.GetBackgroundImage(b);
                ar << static_cast<DWORD>(bytes.size());
                if (!bytes.empty())
                    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
            }
            page.GetNameList().Serialize(ar, FALSE);
            for (const std::string& text : page.GetTextList())
                ar.Write(text.c_str(), static_cast<UINT>(text.size() + 1));
        }
        ar.Close();
    }
    const size_t n = static_cast<size_t>(mem.GetLength());
    BYTE* p = mem.Detach();
    std::string bytes(reinterpret_cast<const char*>(p), n);
    std::free(p);
    return bytes;
}

// One random edit of the kinds a session makes: cards, island children,
// connecting lines, tables, texts, moves and colours, deletions, page names,
// pictures and the current page.
void RandomEdit(COlvoDoc& doc, std::mt19937& rng)
{
    COlvoPage* pPage = doc.GetCurrentPage();
    std::vector<COlvoObject*> cards;
    for (COlvoObject* p = pPage->GetFirstObject(); p; p = p->GetNext())
        if (p->IsCard(true) && !p->IsDeleted())
            cards.push_back(p);
    auto anyCard = [&] { return cards[rng() % cards.size()]; };
    const std::string text = "t" + std::to_string(rng() % 1000);
    switch (cards.empty() ? 0 : rng() % 9)
    {
    case 0: {
        COlvoObject* p = AddCardTo(doc, text.c_str());
        const int x = static_cast<int>(rng() % 2000), y = static_cast<int>(rng() % 2000);
        p->m_ObjectData.Rect = RECT{x, y, x + 160, y + 40};
        break;
    }
    case 1:
        if (COlvoObject* pChild = pPage->AddChildCard(anyCard()))
            pChild->SetText(text.c_str());
        break;
    case 2: {
        auto* pLine = new COlvoObject(ElementKind::Line, &doc.GetStyleTable());
        pPage->AppendObject(pLine);
        pLine->SetLinkFrom(anyCard(), 0);
        pLine->SetLinkTo(anyCard(), 0);
        pLine->RecalcLinkLine();
        break;
    }
    case 3: {
        auto* pTable = new COlvoObject(ElementKind::Table, &doc.GetStyleTable());
        pTable->m_ObjectData.Rect = RECT{100, 100, 500, 350};
        pPage->AppendObject(pTable);
        pTable->SetTableSize(1 + static_cast<int>(rng() % 3), 1 + static_cast<int>(rng() % 3), true);
        if (COlvoObject* pCell = pTable->GetCell(0, 0))
            pCell->SetText(text.c_str());
        pTable->UpdateLayout(false);
        break;
    }
    case 4:
        anyCard()->SetText(text.c_str());
        break;
    case 5:
        anyCard()->OffsetBy(static_cast<int>(rng() % 50), static_cast<int>(rng() % 50));
        anyCard()->SetFillColor(0, static_cast<COLORREF>(rng() & 0xFFFFFF));
        break;
    case 6:
        anyCard()->SetDeleted(true);
        break;
    case 7:
        pPage->SetName(text.c_str());
        pPage->SetBackgroundImage(static_cast<int>(rng() % 3), std::vector<BYTE>(1 + rng() % 64, 0x42));
        break;
    default:
        doc.GetPageList().SetCurrent(static_cast<int>(rng() % static_cast<unsigned>(doc.GetPageCount())));
        break;
    }
    // Levels as the program keeps them after an edit.
    pPage->UpdateOverviewFlags(true);
}

// Undo and redo come back while a writer runs; here nobody posts them.
int UndoNowOn(COlvoDoc& doc)
{
    int r;
    while ((r = doc.Undo()) == CUndoStore::ResultPosted)
        CUndoStore::WaitForWriters();
    return r;
}
int RedoNowOn(COlvoDoc& doc)
{
    int r;
    while ((r = doc.Redo()) == CUndoStore::ResultPosted)
        CUndoStore::WaitForWriters();
    return r;
}

int RunChild(const char* pszMode);

// One private temporary folder for the whole run: the process forms it once.
// A child started by CChildProcess keeps its parent's folders and does only
// its part.
class ScratchEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (const char* pszMode = std::getenv("TIVANE_UNDO_CHILD"))
            _exit(RunChild(pszMode));
        m_pScratch = new CScratchFolder();
    }
    void TearDown() override
    {
        CUndoStore::WaitForWriters();
        delete m_pScratch;
    }

private:
    CScratchFolder* m_pScratch = nullptr;
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new ScratchEnvironment);

bool Exists(const CString& file)
{
    return !file.IsEmpty() && std::filesystem::exists(Cp932ToUtf8(file.Str()));
}

// ---- a second instance: this test program run again as a child process,
// with an instance folder of its own as a second running program has

// The child's side of the pipes, found in its environment.
int ChildFd(const char* pszVar)
{
    const char* psz = std::getenv(pszVar);
    return psz != nullptr ? std::atoi(psz) : -1;
}

void Tell(int fd, char c)
{
    while (write(fd, &c, 1) < 0 && errno == EINTR)
    {
    }
}

class CChildProcess
{
public:
    CChildProcess(const char* pszMode, const std::string& arg)
    {
        if (pipe(m_toParent) != 0 || pipe(m_toChild) != 0)
            return;
        // Everything the child needs is made before the fork: after it only
        // async-signal-safe calls until exec.
        std::vector<std::string> env;
        for (char** pp = environ; *pp; ++pp)
            env.emplace_back(*pp);
        env.push_back(std::string("TIVANE_UNDO_CHILD=") + pszMode);
        env.push_back("TIVANE_UNDO_ARG=" + arg);
        env.push_back("TIVANE_UNDO_OUT=" + std::to_string(m_toParent[1]));
        env.push_back("TIVANE_UNDO_IN=" + std::to_string(m_toChild[0]));
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe";
        std::string filter = "--gtest_filter=ProgressFileListTest.*";
        char* argv[] = {self.data(), filter.data(), nullptr};
        m_pid = fork();
        if (m_pid == 0)
        {
            close(m_toParent[0]);
            close(m_toChild[1]);
            execve(self.c_str(), argv, envp.data());
            _exit(127);
        }
        close(m_toParent[1]);
        close(m_toChild[0]);
        m_toParent[1] = m_toChild[0] = -1;
    }
    ~CChildProcess()
    {
        Kill();
        for (int fd : {m_toParent[0], m_toParent[1], m_toChild[0], m_toChild[1]})
            if (fd >= 0)
                close(fd);
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // The next byte from the child; 0 when none came within a minute.
    char Read()
    {
        pollfd pfd{m_toParent[0], POLLIN, 0};
        char c = 0;
        if (poll(&pfd, 1, 60000) == 1 && read(m_toParent[0], &c, 1) == 1)
            return c;
        return 0;
    }
    void Send(char c) { Tell(m_toChild[1], c); }
    // Ends the child at once, as a crash would.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    // The child's exit status; -1 when it did not exit by itself.
    int Wait()
    {
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int m_toParent[2] = {-1, -1};
    int m_toChild[2] = {-1, -1};
    pid_t m_pid = -1;
};

// A document saved under a path and entered in the recovery list as the
// application enters it; eight more steps write its recovery copy. Then the
// child reports and waits to be killed.
int RunRecoveryChild(const std::string& docPath)
{
    GetProgramSettings().SystemConfig.BackgroundSave = TRUE;
    auto* pDoc = new COlvoDoc(); // never freed: the process is killed
    pDoc->GetHeader().Version = DocumentSettings::CurrentVersion;
    AddCardTo(*pDoc, "saved");
    if (!pDoc->DoSave(docPath.c_str(), TRUE))
        return 10;
    const CString temp = MakeTempFileName("Back");
    const int n = AddProgressFileEntry(docPath.c_str(), temp);
    if (temp.IsEmpty() || n == 0)
        return 11;
    pDoc->SetRecoveryIndex(n);
    for (int i = 0; i < 8; ++i)
    {
        pDoc->RecordUndo(40239);
        AddCardTo(*pDoc, "unsaved");
    }
    Tell(ChildFd("TIVANE_UNDO_OUT"), 'r');
    char c;
    for (;;)
        if (read(ChildFd("TIVANE_UNDO_IN"), &c, 1) <= 0 && errno != EINTR)
            pause();
}

// Runs of edits as a program makes them, from its start (which deletes the
// snapshot files of its own folder and of ended instances) to its exit (the
// same again), each checked by undoing and redoing every step. "" when all
// went well, else what failed.
std::string SnapshotSessions(int nSessions)
{
    const CString folder = GetTempFolder();
    if (folder.IsEmpty())
        return "no temporary folder";
    for (int session = 0; session < nSessions; ++session)
    {
        const std::string where = "session " + std::to_string(session) + ": ";
        CUndoStore::DeleteSnapshotFiles();
        {
            COlvoDoc doc;
            std::vector<std::string> states{StateOf(doc)};
            for (int i = 0; i < 10; ++i)
            {
                if (!doc.RecordUndo(40239))
                    return where + "record " + std::to_string(i);
                if (doc.GetUndoStore().GetStepFile(i).Left(folder.GetLength()) != folder)
                    return where + "a snapshot outside the instance's folder";
                AddCardTo(doc, std::to_string(session * 100 + i).c_str());
                states.push_back(StateOf(doc));
            }
            for (int i = 10; i > 0; --i)
                if (UndoNowOn(doc) != CUndoStore::ResultDone || StateOf(doc) != states[static_cast<size_t>(i - 1)])
                    return where + "undo to " + std::to_string(i - 1) + ", failure " +
                           std::to_string(doc.GetUndoFailure());
            for (int i = 1; i <= 10; ++i)
                if (RedoNowOn(doc) != CUndoStore::ResultDone || StateOf(doc) != states[static_cast<size_t>(i)])
                    return where + "redo to " + std::to_string(i) + ", failure " + std::to_string(doc.GetUndoFailure());
            CUndoStore::WaitForWriters();
        }
        CUndoStore::DeleteSnapshotFiles();
    }
    return "";
}

int RunChild(const char* pszMode)
{
    ProgramStrings strings;
    OpenProgramProfile();
    GetProgramSettings() = ProgramSettings();
    const std::string mode = pszMode;
    const char* pszArg = std::getenv("TIVANE_UNDO_ARG");
    if (mode == "recovery")
        return RunRecoveryChild(pszArg != nullptr ? pszArg : "");
    if (mode == "exit")
    {
        // Ends as a program does with its writers' jobs not yet collected
        // (some perhaps still writing): one for a document closed meanwhile,
        // one for a document still open.
        auto* pClosed = new COlvoDoc();
        auto* pOpen = new COlvoDoc(); // never freed: the program ends
        for (int i = 0; i < 1000; ++i)
        {
            AddCardTo(*pClosed, "card");
            AddCardTo(*pOpen, "card");
        }
        if (!pClosed->RecordUndo(40239) || !pOpen->RecordUndo(40239))
            return 40;
        delete pClosed;
        std::exit(0);
    }
    if (mode == "snapshots")
    {
        Tell(ChildFd("TIVANE_UNDO_OUT"), 'r');
        char c = 0;
        if (read(ChildFd("TIVANE_UNDO_IN"), &c, 1) != 1)
            return 20;
        const std::string failure = SnapshotSessions(std::atoi(pszArg != nullptr ? pszArg : "0"));
        if (!failure.empty())
            std::fprintf(stderr, "child: %s\n", failure.c_str());
        CUndoStore::WaitForWriters();
        return failure.empty() ? 0 : 21;
    }
    return 30;
}

class UndoStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenProgramProfile();
        GetProgramSettings() = ProgramSettings();
        m_pDoc = std::make_unique<COlvoDoc>();
    }
    void TearDown() override
    {
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        CloseProfile();
    }

    COlvoDoc& Doc() { return *m_pDoc; }
    CUndoStore& Store() { return m_pDoc->GetUndoStore(); }

    COlvoObject* AddCard(const char* pszText) { return AddCardTo(Doc(), pszText); }
    std::string State() { return StateOf(Doc()); }
    int UndoNow() { return UndoNowOn(Doc()); }
    int RedoNow() { return RedoNowOn(Doc()); }

    ProgramStrings m_strings;
    std::unique_ptr<COlvoDoc> m_pDoc;
};

TEST_F(UndoStoreTest, LimitKeepsTheNewestSteps)
{
    GetProgramSettings().SystemConfig.UndoCount = 3;
    std::vector<CString> files;
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(Doc().RecordUndo(40241));
        files.push_back(Store().GetStepFile(Store().GetStepCount() - 1));
        AddCard("x");
    }
    CUndoStore::WaitForWriters();
    ASSERT_EQ(Store().GetStepCount(), 3);
    EXPECT_EQ(Store().GetPosition(), 3);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Exists(files[static_cast<size_t>(i)]), i >= 2);
    }
    EXPECT_EQ(Store().GetStepFile(0), files[2]);

    // The text edit's step is limited only when the edit ends.
    ASSERT_TRUE(Doc().RecordUndo(40240));
    EXPECT_EQ(Store().GetStepCount(), 4);
    Doc().ApplyUndoLimit();
    EXPECT_EQ(Store().GetStepCount(), 2);
}

TEST_F(UndoStoreTest, NewEditAfterUndoDiscardsTheWholeHistory)
{
    std::vector<CString> files;
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(Doc().RecordUndo(40239));
        files.push_back(Store().GetStepFile(i));
        AddCard(std::to_string(i).c_str());
    }
    const std::string after5 = State();
    ASSERT_EQ(UndoNow(), CUndoStore::ResultDone);
    ASSERT_EQ(UndoNow(), CUndoStore::ResultDone);
    EXPECT_EQ(Doc().GetObjectCount(), 3);
    const CString current = Store().GetCurrentStateFile();
    EXPECT_TRUE(Exists(current));
    EXPECT_TRUE(Doc().CanRedo());

    ASSERT_TRUE(Doc().RecordUndo(40241));
    EXPECT_EQ(Store().GetStepCount(), 1);
    EXPECT_EQ(Store().GetPosition(), 1);
    EXPECT_FALSE(Doc().CanRedo());
    EXPECT_FALSE(Exists(current));
    for (const CString& file : files)
        EXPECT_FALSE(Exists(file));
    EXPECT_NE(State(), after5);
}

TEST_F(UndoStoreTest, JoinedStepsUndoAndRedoTogether)
{
    const std::string before = State();
    ASSERT_TRUE(Doc().RecordUndo(40239, FALSE));
    AddCard("a");
    ASSERT_TRUE(Doc().RecordUndo(40241, TRUE));
    AddCard("b");
    const std::string after = State();
    EXPECT_EQ(Doc().GetUndoNames().size(), 1u);

    ASSERT_EQ(UndoNow(), CUndoStore::ResultDone);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Store().GetPosition(), 0);
    EXPECT_EQ(Doc().GetRedoNames().size(), 1u);
    ASSERT_EQ(RedoNow(), CUndoStore::ResultDone);
    EXPECT_EQ(State(), after);
    // Back at the top the state before the undo is no longer kept.
    EXPECT_TRUE(Store().GetCurrentStateFile().IsEmpty());
}

TEST_F(UndoStoreTest, UndoWhileAWriterRunsIsPostedAndReadsNothing)
{
    for (int i = 0; i < 3000; ++i)
        AddCard("card");
    ASSERT_TRUE(Doc().RecordUndo(40239));
    CUndoStore::WaitForWriters();
    AddCard("last");
    const std::string now = State();
    // The writer of the state before the undo is still at work when the undo
    // looks.
    CUndoStore::HoldWriters(true);
    const int result = Doc().Undo();
    CUndoStore::HoldWriters(false);
    ASSERT_EQ(result, CUndoStore::ResultPosted);
    EXPECT_EQ(State(), now);
    EXPECT_EQ(Store().GetPosition(), 1);
    CUndoStore::WaitForWriters();
    ASSERT_EQ(Doc().Undo(), CUndoStore::ResultDone);
    EXPECT_EQ(Doc().GetObjectCount(), 3000);
}

TEST_F(UndoStoreTest, FailedRestoreLeavesDocumentAndHistory)
{
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(Doc().RecordUndo(40239));
        AddCard(std::to_string(i).c_str());
    }
    CUndoStore::WaitForWriters();
    const std::string now = State();

    struct Row
    {
        const char* name;
        void (*spoil)(const std::string&);
        int failure;
        UINT message;
    };
    const Row rows[] = {
        {"removed", [](const std::string& f) { std::filesystem::remove(f); }, CUndoStore::FailureFileNotFound, 40148},
        {"cut short", [](const std::string& f) { std::filesystem::resize_file(f, 100); }, CUndoStore::FailureDamaged,
         40366},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const CString file = Store().GetStepFile(2);
        const std::string native = Cp932ToUtf8(file.Str());
        const std::string saved = native + ".saved";
        std::filesystem::copy_file(native, saved, std::filesystem::copy_options::overwrite_existing);
        row.spoil(native);
        EXPECT_EQ(UndoNow(), CUndoStore::ResultFailed);
        EXPECT_EQ(Doc().GetUndoFailure(), row.failure);
        EXPECT_EQ(Doc().GetUndoFailureMessage(), row.message);
        EXPECT_EQ(State(), now);
        EXPECT_EQ(Store().GetPosition(), 3);
        EXPECT_EQ(Store().GetStepCount(), 3);
        EXPECT_TRUE(Exists(Store().GetStepFile(0)));
        EXPECT_TRUE(Exists(Store().GetStepFile(1)));
        std::filesystem::rename(saved, native);
    }
    // With the file back, the same undo works.
    ASSERT_EQ(UndoNow(), CUndoStore::ResultDone);
    EXPECT_EQ(Doc().GetObjectCount(), 2);
}

TEST_F(UndoStoreTest, SnapshotFilesArePrivateAndUnforeseeable)
{
    ASSERT_TRUE(Doc().RecordUndo(40239));
    ASSERT_TRUE(Doc().RecordUndo(40239));
    CUndoStore::WaitForWriters();
    const CString a = Store().GetStepFile(0);
    const CString b = Store().GetStepFile(1);
    const CString folder = GetTempFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(a.Left(folder.GetLength()), folder);
    EXPECT_EQ(a.Mid(folder.GetLength(), 4), CString("Olvo"));
    EXPECT_EQ(a.Right(5), CString(".undo"));
    // More than a counter follows the prefix.
    EXPECT_GT(a.GetLength() - folder.GetLength(), 4 + 4 + 5 + 8);
    EXPECT_NE(a, b);
    struct stat st
    {
    };
    ASSERT_EQ(stat(Cp932ToUtf8(a.Str()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const CString recovery = [&] {
        AddCard("x");
        return Doc().MakeRecoveryCopy("/somewhere/else");
    }();
    EXPECT_EQ(recovery.Left(folder.GetLength()), folder);
    EXPECT_EQ(recovery.Right(4), CString(".tmp"));
}

TEST_F(UndoStoreTest, EmptyPageGivesNoRecoveryCopy)
{
    EXPECT_TRUE(Doc().MakeRecoveryCopy(nullptr).IsEmpty());
    EXPECT_TRUE(Doc().GetRecoveryPath().IsEmpty());
}

TEST_F(UndoStoreTest, EveryEighthStepWritesTheRecoveryCopy)
{
    AddCard("x");
    const CString path = Doc().MakeRecoveryCopy(nullptr);
    ASSERT_FALSE(path.IsEmpty());
    const std::string native = Cp932ToUtf8(path.Str());
    auto stamp = [&] {
        struct stat st
        {
        };
        stat(native.c_str(), &st);
        return st.st_ino;
    };
    auto last = stamp();
    for (int i = 1; i <= 16; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Doc().RecordUndo(40241));
        const auto now = stamp();
        // A save replaces the file, so a new copy is a new file.
        EXPECT_EQ(now != last, i % 8 == 0);
        last = now;
    }
    GetProgramSettings().SystemConfig.BackgroundSave = FALSE;
    for (int i = 0; i < 8; ++i)
        Doc().RecordUndo(40241);
    EXPECT_EQ(stamp(), last);
}

TEST_F(UndoStoreTest, RandomEditsUndoAndRedoPassThroughTheSameStates)
{
    std::mt19937 rng(20261215);
    for (int sequence = 0; sequence < 200; ++sequence)
    {
        SCOPED_TRACE(sequence);
        m_pDoc = std::make_unique<COlvoDoc>();
        // states[i] is the document after i edits of the live branch.
        std::vector<std::string> states{State()};
        size_t pos = 0;
        for (int step = 0; step < 12; ++step)
        {
            const int op = static_cast<int>(rng() % 4);
            if (op == 0 && pos > 0)
            {
                ASSERT_EQ(UndoNow(), CUndoStore::ResultDone);
                --pos;
            }
            else if (op == 1 && pos + 1 < states.size())
            {
                ASSERT_EQ(RedoNow(), CUndoStore::ResultDone);
                ++pos;
            }
            else
            {
                ASSERT_TRUE(Doc().RecordUndo(40240));
                COlvoPage* pPage = Doc().GetCurrentPage();
                const int kind = static_cast<int>(rng() % 4);
                if (kind == 0 || pPage->GetObjectCount() == 0)
                    AddCard(("c" + std::to_string(rng() % 100)).c_str());
                else if (kind == 1)
                {
                    COlvoObject* p = pPage->GetFirstObject();
                    for (unsigned n = rng() % static_cast<unsigned>(pPage->GetObjectCount()); n; --n)
                        p = p->GetNext();
                    pPage->RemoveObject(p);
                    delete p;
                }
                else if (kind == 2)
                    pPage->GetLastObject()->SetText(("t" + std::to_string(rng() % 100)).c_str());
                else
                {
                    pPage->SetName(("p" + std::to_string(rng() % 100)).c_str());
                    Doc().GetPageList().SetCurrent(static_cast<int>(rng() % 4));
                }
                // An edit after an undo starts the history again from the
                // state it was made in.
                if (pos + 1 < states.size())
                {
                    states = {states[pos]};
                    pos = 0;
                }
                states.push_back(State());
                ++pos;
            }
            ASSERT_EQ(State(), states[pos]) << "after step " << step;
            EXPECT_EQ(Doc().CanUndo() != FALSE, pos > 0);
            EXPECT_EQ(Doc().CanRedo() != FALSE, pos + 1 < states.size())
                << "op " << op << " position " << Store().GetPosition() << " of " << Store().GetStepCount() << " model "
                << pos << " of " << states.size();
        }
    }
}

TEST_F(UndoStoreTest, RandomEditsComeBackByteForByte)
{
    // Every state an undo or redo reaches writes, element for element, the
    // bytes the document wrote when that state was recorded.
    GetProgramSettings().SystemConfig.UndoCount = 100;
    std::mt19937 rng(45);
    for (int sequence = 0; sequence < 40; ++sequence)
    {
        SCOPED_TRACE(sequence);
        m_pDoc = std::make_unique<COlvoDoc>();
        std::vector<std::string> states{RawStateOf(Doc())};
        size_t pos = 0;
        for (int step = 0; step < 30; ++step)
        {
            const unsigned op = rng() % 5;
            if (op == 0 && pos > 0)
            {
                ASSERT_EQ(UndoNow(), CUndoStore::ResultDone);
                --pos;
            }
            else if (op == 1 && pos + 1 < states.size())
            {
                ASSERT_EQ(RedoNow(), CUndoStore::ResultDone);
                ++pos;
            }
            else
            {
                ASSERT_TRUE(Doc().RecordUndo(40241));
                RandomEdit(Doc(), rng);
                // With redo steps the whole history goes.
                if (pos + 1 < states.size())
                {
                    states = {states[pos]};
                    pos = 0;
                }
                states.push_back(RawStateOf(Doc()));
                ++pos;
            }
            ASSERT_TRUE(RawStateOf(Doc()) == states[pos]) << "after step " << step;
        }
        // All the way down and up again.
        while (pos > 0)
        {
            ASSERT_EQ(UndoNow(), CUndoStore::ResultDone);
            ASSERT_TRUE(RawStateOf(Doc()) == states[--pos]);
        }
        while (pos + 1 < states.size())
        {
            ASSERT_EQ(RedoNow(), CUndoStore::ResultDone);
            ASSERT_TRUE(RawStateOf(Doc()) == states[++pos]);
        }
    }
}

TEST_F(UndoStoreTest, SnapshotsWhileTheMainThreadEdits)
{
    // Each writer works on its own copy: editing at once, while it writes,
    // neither races with it nor reaches its file. (Run under ThreadSanitizer
    // too.)
    for (int i = 0; i < 200; ++i)
        AddCard("base");
    std::vector<std::string> states{State()};
    for (int i = 0; i < 40; ++i)
    {
        ASSERT_TRUE(Doc().RecordUndo(40241));
        const std::string text = "t" + std::to_string(i);
        for (COlvoObject* p = Doc().GetCurrentPage()->GetFirstObject(); p; p = p->GetNext())
            p->SetText(text.c_str());
        AddCard(text.c_str());
        Doc().GetCurrentPage()->SetName(text.c_str());
        states.push_back(State());
    }
    for (int i = 40; i > 0; --i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(UndoNow(), CUndoStore::ResultDone);
        ASSERT_EQ(State(), states[static_cast<size_t>(i - 1)]);
    }
}

TEST_F(UndoStoreTest, KilledAfterARecoveryCopyLeavesACopyThatOpens)
{
    CUndoStore::WaitForWriters();
    const std::string docPath = std::string(std::getenv("HOME")) + "/killed.tvx";
    {
        CChildProcess child("recovery", docPath);
        ASSERT_EQ(child.Read(), 'r');
        child.Kill();
    }
    // What the next start reads.
    CloseProfile();
    OpenProgramProfile();
    CString temp;
    int nIndex = 0;
    for (const ProgressFileEntry& entry : ReadProgressFileEntries())
        if (entry.strFile == CString(docPath.c_str()))
        {
            temp = entry.strTemp;
            nIndex = entry.nIndex;
        }
    ASSERT_NE(nIndex, 0);
    ASSERT_FALSE(temp.IsEmpty());
    // In the ended instance's own folder, which nobody holds any more.
    EXPECT_FALSE(CInstanceFolder::FileNameInInstanceFolder(temp).IsEmpty());
    EXPECT_NE(temp.Left(GetTempFolder().GetLength()), GetTempFolder());
    const std::filesystem::path folder = std::filesystem::path(Cp932ToUtf8(temp.Str())).parent_path();
    EXPECT_FALSE(CInstanceFolder::IsHeld(folder.string().c_str()));

    COlvoDoc copy;
    ASSERT_TRUE(copy.OnOpenDocument(temp));
    EXPECT_EQ(copy.GetFileVersion(), 0);
    // The saved card and the seven edits before the eighth step.
    EXPECT_EQ(copy.GetObjectCount(), 8);
    EXPECT_EQ(CString(copy.GetFirstObject()->GetText()), CString("saved"));
    RemoveProgressFileEntry(nIndex);
}

TEST_F(UndoStoreTest, TwoInstancesSnapshottingAtOnceKeepToTheirOwnFiles)
{
    CUndoStore::WaitForWriters();
    // Both start, edit, undo, redo and exit eight times over at once; each
    // start and exit deletes snapshot files, and each undo and redo reads
    // them back.
    CChildProcess child("snapshots", "8");
    ASSERT_EQ(child.Read(), 'r');
    child.Send('g');
    EXPECT_EQ(SnapshotSessions(8), "");
    EXPECT_EQ(child.Wait(), 0);
}

TEST_F(UndoStoreTest, ProgramEndingWhileWritersRunEndsCleanly)
{
    CUndoStore::WaitForWriters();
    CChildProcess child("exit", "");
    EXPECT_EQ(child.Wait(), 0);
}

TEST_F(UndoStoreTest, SaveAsWritesTheListedRecoveryCopy)
{
    const std::string home = std::getenv("HOME");
    const CString temp = MakeTempFileName("Back");
    ASSERT_FALSE(temp.IsEmpty());
    const std::string nativeTemp = Cp932ToUtf8(temp.Str());
    const int n = AddProgressFileEntry((home + "/before.tvx").c_str(), temp);
    ASSERT_NE(n, 0);
    Doc().SetRecoveryIndex(n);
    Doc().GetHeader().Version = DocumentSettings::CurrentVersion;
    AddCard("x");

    // A save-copy-as leaves the copy alone.
    ASSERT_TRUE(Doc().DoSave((home + "/copy.tvx").c_str(), FALSE));
    EXPECT_EQ(std::filesystem::file_size(nativeTemp), 0u);

    ASSERT_TRUE(Doc().DoSave((home + "/after.tvx").c_str(), TRUE));
    COlvoDoc copy;
    ASSERT_TRUE(copy.OnOpenDocument(temp));
    EXPECT_EQ(copy.GetFileVersion(), 0);
    EXPECT_EQ(copy.GetObjectCount(), 1);
    // The document itself is as the save-as left it.
    EXPECT_EQ(Doc().GetPathName(), CString((home + "/after.tvx").c_str()));
    EXPECT_FALSE(Doc().IsModified());
    RemoveProgressFileEntry(n);
}

TEST_F(UndoStoreTest, ClosingRemovesItsOwnEntryOnly)
{
    const std::string home = std::getenv("HOME");
    std::vector<CString> temps;
    for (int i = 1; i <= 3; ++i)
    {
        temps.push_back(MakeTempFileName("Back"));
        ASSERT_EQ(AddProgressFileEntry((home + "/" + std::to_string(i) + ".tvx").c_str(), temps.back()), i);
    }
    // An entry another running instance took over names a copy in its
    // folder; a copy outside every instance's folder is nobody else's.
    COtherInstance other(CInstanceFolder::GetUserRoot(), {"Back0001.tmp"});
    ASSERT_FALSE(other.Folder().empty());
    const std::string foreign = other.Folder() + "/Back0001.tmp";
    WriteProgressFileEntry(3, (home + "/3.tvx").c_str(), foreign.c_str());
    const std::string loose = home + "/loose.tmp";
    std::ofstream(loose) << "x";
    ASSERT_EQ(AddProgressFileEntry((home + "/4.tvx").c_str(), loose.c_str()), 4);

    auto close = [](int nIndex) {
        auto* pDoc = new COlvoDoc(); // the close deletes it
        pDoc->SetRecoveryIndex(nIndex);
        pDoc->OnCloseDocument();
    };
    close(2);
    EXPECT_FALSE(Exists(temps[1]));
    EXPECT_TRUE(Exists(temps[0]));
    EXPECT_EQ(GetProgressFileCount(), 3);
    ASSERT_EQ(ReadProgressFileEntries().size(), 3u);
    EXPECT_EQ(ReadProgressFileEntries()[1].nIndex, 3);

    close(3);
    EXPECT_TRUE(std::filesystem::exists(foreign));
    EXPECT_EQ(GetProgressFilePath(3), CString((home + "/3.tvx").c_str()));

    close(4);
    EXPECT_FALSE(std::filesystem::exists(loose));
    close(1);
    EXPECT_FALSE(Exists(temps[0]));
    ASSERT_EQ(ReadProgressFileEntries().size(), 1u);
    RemoveProgressFileEntry(3);
    EXPECT_EQ(other.End(), 0);
}

TEST(ProgressFileListTest, RemovedEntriesHideNothingAfterThem)
{
    CScratchFolder scratch;
    ProgramStrings strings;
    OpenProgramProfile();
    EXPECT_EQ(AddProgressFileEntry("/d/a.tvx", "/t/Back1.tmp"), 1);
    EXPECT_EQ(AddProgressFileEntry("/d/b.tvx", "/t/Back2.tmp"), 2);
    EXPECT_EQ(AddProgressFileEntry("/d/c.tvx", "/t/Back3.tmp"), 3);
    RemoveProgressFileEntry(1);
    EXPECT_EQ(GetProgressFileCount(), 2);
    const std::vector<ProgressFileEntry> entries = ReadProgressFileEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].nIndex, 2);
    EXPECT_EQ(entries[1].nIndex, 3);
    EXPECT_EQ(entries[1].strFile, CString("/d/c.tvx"));
    EXPECT_EQ(entries[1].strTemp, CString("/t/Back3.tmp"));
    EXPECT_TRUE(GetProgressFileTemp(1).IsEmpty());
    // The hole is used again; the others keep their indexes.
    EXPECT_EQ(AddProgressFileEntry("/d/d.tvx", "/t/Back4.tmp"), 1);
    EXPECT_EQ(GetProgressFileCount(), 3);
    EXPECT_EQ(GetProgressFilePath(3), CString("/d/c.tvx"));
    CloseProfile();
}

// Last: it stops the writers for the rest of the process.
TEST_F(UndoStoreTest, StepWhoseWriteFailedIsDropped)
{
    ASSERT_TRUE(Doc().RecordUndo(40239));
    CUndoStore::WaitForWriters();
    CUndoStore::StopWriters();
    const CString file = [&] {
        Doc().RecordUndo(40241);
        return Store().GetStepFile(1);
    }();
    CUndoStore::WaitForWriters();
    EXPECT_EQ(Store().GetStepCount(), 1);
    EXPECT_EQ(Store().GetPosition(), 1);
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(Exists(Store().GetStepFile(0)));
}

} // namespace

} // namespace undo_store_test
