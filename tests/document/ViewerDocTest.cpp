// The preview documents: ".tvx" and ".olv" files (and "QMRL" streams) load
// on the loader thread with their pages and styles; every way a file can be
// wrong answers FALSE; a stop or the last view going during a load ends
// that load cleanly and the document is deleted exactly once; a ".dvp"
// loads through the loader library into one page, and one that cannot be
// read leaves no page to show; the paper of the older family is scaled.
#include "document/ViewerDoc.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"

#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/storage/Storage.h"
#include "framework/win/View.h"
#include "model/element/OlvoObject.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace viewer_doc_test
{

namespace fs = std::filesystem;

namespace
{

// A file that cannot be opened as a compound file gives an empty vector, not a test failure, so a
// caller that patches the bytes must check the size first.
std::vector<BYTE> ReadContents(const fs::path& path)
{
    std::vector<BYTE> bytes;
    CRootStorage root;
    if (root.Open(path.c_str()))
        root.ReadStream("Contents", bytes);
    return bytes;
}

// The stream name is a parameter so that a test can build a sound compound file with no "Contents"
// in it. A failing ASSERT here leaves only this helper; the calling test goes on.
void WriteCompound(const fs::path& path, const char* pszStream, const std::vector<BYTE>& bytes)
{
    CRootStorage root;
    ASSERT_TRUE(root.Create(path.c_str()));
    root.WriteStream(pszStream, bytes.data(), bytes.size());
    root.Commit();
}

// Writes the bytes as they are, with no storage around them: the form a ".dvp" has, and the way to
// make a ".tvx" that is not a compound file.
void WriteFile(const fs::path& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Counts its deletions, so that a test sees a document go exactly once.
std::atomic<int> g_nDeleted{0};

class CCountedOlvoFileDoc : public COlvoFileDoc
{
public:
    // The delete can come from the end of a load as well as from DetachView, while the test thread
    // reads the count; hence the atomic.
    ~CCountedOlvoFileDoc() override { ++g_nDeleted; }
};

// Stands in the document's view list and draws nothing. The tests keep it on the stack, so it must
// be detached before it goes out of scope.
class CPreviewView : public CView
{
public:
    void OnDraw(CDC*) override {}
};

class ViewerDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The services are registered by address and live in the fixture, so TearDown has to clear
        // the pointer before the fixture is destroyed.
        SetElementServices(&services);
        // Answers message boxes with OK at once, so that one raised during a load cannot hold up
        // the test waiting for a user.
        previousHook = SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
        // The counter is shared by all tests of the process, so each one starts it from zero.
        g_nDeleted = 0;
    }
    void TearDown() override
    {
        SetMessageBoxHook(previousHook);
        SetElementServices(nullptr);
    }

    // A document of nPages pages, page i holding i + nPerPage cards, saved
    // at the path.
    void SaveDocument(const fs::path& path, int nPages, int nPerPage)
    {
        // Page i gets i + nPerPage cards so that no two pages look alike: with nPages 3 and
        // nPerPage 2 the pages hold 2, 3 and 4 cards, and a page lost or swapped shows in the
        // counts.
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        while (doc.GetPageCount() < nPages)
            doc.GetPageList().AddPage();
        // Nothing is assumed about how many pages a new document starts with: the loop above fills
        // up to nPages, this one cuts from the end down to it.
        while (doc.GetPageCount() > nPages)
            doc.GetPageList().RemovePage(doc.GetPageCount() - 1);
        for (int i = 0; i < nPages; ++i)
        {
            // AddObject is given no page; the current page decides where the card goes.
            doc.GetPageList().SetCurrent(i);
            for (int j = 0; j < i + nPerPage; ++j)
            {
                auto* p = new COlvoObject(ElementKind::Card, &doc.GetStyleTable());
                p->SetText(("card " + std::to_string(i) + "." + std::to_string(j)).c_str());
                // Each card lies 10 units right of the one before it: card 0 spans 20 to 120, card
                // 3 spans 50 to 150.
                p->SetRect({20 + 10 * j, 20, 120 + 10 * j, 60});
                doc.AddObject(p);
            }
        }
        doc.GetPageList().SetCurrent(0);
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }

    // Loads on a loader thread and waits for it.
    static BOOL LoadOnThread(CViewerDoc* pDoc, const fs::path& path, bool* pbDeleted = nullptr)
    {
        // Holds the load's result and whether the document was deleted at its end. The callback
        // refers to this local, so it is declared before the thread and outlives it.
        std::promise<std::pair<BOOL, bool>> done;
        CViewerLoadThread thread;
        thread.Start(pDoc, path.c_str(), [&](BOOL bResult, bool bDeleted) { done.set_value({bResult, bDeleted}); });
        const auto result = done.get_future().get();
        // The future is ready as soon as set_value has stored the pair, while the callback may
        // still be running; joining keeps the promise alive until the thread is through with it.
        thread.Join();
        // When this comes back true, pDoc points to a deleted document and must not be used again.
        if (pbDeleted != nullptr)
            *pbDeleted = result.second;
        return result.first;
    }

    // Starts a load and returns once it runs.
    static void StartAndWaitForLoading(CViewerLoadThread& thread, CViewerDoc* pDoc, const fs::path& path,
                                       CViewerLoadThread::DoneCallback done)
    {
        thread.Start(pDoc, path.c_str(), std::move(done));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polls the loading flag for at most ten seconds and returns without an error if it never
        // sees it. A load that starts and ends between two polls is missed, so the file must be
        // large. The loop reads pDoc, so the last view may be detached only after this returns.
        while (!pDoc->IsLoading() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }

    fs::path Root() const { return scratch.Root(); }

    CScratchFolder scratch;
    CProgramElementServices services;
    MessageBoxHook previousHook;
};

TEST_F(ViewerDocTest, TvxAndOlvFilesLoadOnTheLoaderThread)
{
    for (const char* pszName : {"plain.tvx", "older.olv"})
    {
        SCOPED_TRACE(pszName);
        const fs::path path = Root() / pszName;
        SaveDocument(path, 3, 2);
        COlvoFileDoc doc;
        EXPECT_FALSE(doc.IsLoading());
        ASSERT_TRUE(LoadOnThread(&doc, path));
        EXPECT_FALSE(doc.IsLoading());
        EXPECT_FALSE(doc.IsQmrlFile());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.GetPathName(), CString(path.c_str()));
        // An ASSERT, because the loop below fetches pages by index and needs all three to be
        // there.
        ASSERT_EQ(doc.GetPageList().GetCount(), 3);
        for (int i = 0; i < 3; ++i)
        {
            COlvoPage* pPage = doc.GetPageList().GetPage(i);
            ASSERT_EQ(pPage->GetObjectCount(), i + 2);
            EXPECT_STREQ(pPage->GetFirstObject()->GetText(), ("card " + std::to_string(i) + ".0").c_str());
        }

        // A second file into the same document replaces the first.
        const fs::path other = Root() / (std::string("other-") + pszName);
        // The second file is smaller, one page against three, so pages left over from the first
        // would show in the count.
        SaveDocument(other, 1, 1);
        ASSERT_TRUE(LoadOnThread(&doc, other));
        ASSERT_EQ(doc.GetPageList().GetCount(), 1);
        EXPECT_EQ(doc.GetPageList().GetPage(0)->GetObjectCount(), 1);
        // A file that is gone shows nothing, not the file before it.
        EXPECT_FALSE(LoadOnThread(&doc, Root() / "gone.tvx"));
        EXPECT_EQ(doc.GetPageList().GetCount(), 0);
    }
}

// The first four bytes of the "Contents" stream are the magic. The body stays the same in all four
// cases, so only these bytes decide the outcome, and their case matters: "Olvo" loads, "OLVO" does
// not.
TEST_F(ViewerDocTest, MagicSelectsTheKindOrRefusesTheFile)
{
    const fs::path source = Root() / "source.tvx";
    SaveDocument(source, 2, 1);
    const std::vector<BYTE> contents = ReadContents(source);
    ASSERT_GT(contents.size(), 4u);
    struct Case
    {
        const char* name;
        const char* magic;
        BOOL bResult;
        bool bQmrl;
    };
    for (const Case& c : {Case{"Olvo", "Olvo", TRUE, false}, Case{"QMRL", "QMRL", TRUE, true},
                          Case{"other", "OLVO", FALSE, false}, Case{"lower", "qmrl", FALSE, false}})
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = contents;
        // Copies four characters without the terminating zero, which would overwrite the fifth
        // byte of the stream. The size check above keeps the copy in range.
        std::memcpy(bytes.data(), c.magic, 4);
        const fs::path path = Root() / (std::string(c.name) + ".tvx");
        WriteCompound(path, "Contents", bytes);
        COlvoFileDoc doc;
        EXPECT_EQ(doc.LoadFile(path.c_str()), c.bResult);
        EXPECT_EQ(doc.IsQmrlFile(), c.bQmrl);
        // A wrong magic is refused before any page is kept, so the count is 0 and not a part of
        // the 2 pages saved.
        EXPECT_EQ(doc.GetPageList().GetCount(), c.bResult ? 2 : 0);
    }
}

TEST_F(ViewerDocTest, FilesThatCannotBeReadAnswerFalse)
{
    const fs::path source = Root() / "source.tvx";
    // The pages hold 40 and 41 cards, enough for a cut of 1,000 bytes from the end to stay within
    // the second page.
    SaveDocument(source, 2, 40);
    const std::vector<BYTE> contents = ReadContents(source);

    const fs::path noContents = Root() / "no-contents.tvx";
    WriteCompound(noContents, "Other", contents);
    const fs::path notCompound = Root() / "not-compound.tvx";
    // These are the very bytes that load from inside a stream; here only the compound file around
    // them is lacking.
    WriteFile(notCompound, contents);
    const fs::path empty = Root() / "empty.tvx";
    WriteCompound(empty, "Contents", {});
    const fs::path unreadable = Root() / "unreadable.tvx";
    fs::copy_file(source, unreadable);
    // Permissions are taken from a copy, since the source file must stay readable.
    fs::permissions(unreadable, fs::perms::none);
    // Inside the second page (each holds some 2,500 packed bytes).
    const fs::path truncated = Root() / "truncated.tvx";
    WriteCompound(truncated, "Contents", std::vector<BYTE>(contents.begin(), contents.end() - 1000));

    struct Case
    {
        const char* name;
        fs::path path;
    };
    for (const Case& c : {Case{"missing", Root() / "missing.tvx"}, Case{"no Contents stream", noContents},
                          Case{"not a compound file", notCompound}, Case{"empty stream", empty},
                          Case{"truncated", truncated}, Case{"unreadable", unreadable}})
    {
        SCOPED_TRACE(c.name);
        // Permission bits do not stop root, for whom this file would load. The check asks for
        // actual access and passes over the case where it is granted.
        if (c.path == unreadable && access(unreadable.c_str(), R_OK) == 0)
            continue; // root reads everything
        COlvoFileDoc doc;
        EXPECT_FALSE(LoadOnThread(&doc, c.path));
        EXPECT_FALSE(doc.IsLoading());
    }
    // The pages read before the damage stay.
    COlvoFileDoc doc;
    // Called directly on the test thread: LoadFile does not depend on the loader thread. The first
    // page was complete before the cut, so one page remains although the answer is FALSE.
    ASSERT_FALSE(doc.LoadFile(truncated.c_str()));
    EXPECT_EQ(doc.GetPageList().GetCount(), 1);
}

TEST_F(ViewerDocTest, ANewerSettingsVersionIsRefused)
{
    const fs::path path = Root() / "newer.tvx";
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // One above the newest version this program knows. Saving still succeeds with it; the
        // refusal comes on loading.
        doc.GetHeader().Version = DocumentSettings::CurrentVersion + 1;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    COlvoFileDoc doc;
    EXPECT_FALSE(doc.LoadFile(path.c_str()));
    // Unlike the truncated file, which keeps its first page, a file of a newer version leaves no
    // page at all.
    EXPECT_EQ(doc.GetPageList().GetCount(), 0);
}

class ViewerDocLargeTest : public ViewerDocTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: SaveDocument builds card objects and needs the element
        // services in place.
        ViewerDocTest::SetUp();
        large = Root() / "large.tvx";
        // Big enough that a load runs long after the loading flag is up.
        SaveDocument(large, kPages, 150);
    }

    // With 150 cards as the base, the pages hold 150 to 209 cards, 10,770 in all.
    static constexpr int kPages = 60;
    fs::path large;
};

TEST_F(ViewerDocLargeTest, StopEndsTheRunningLoadOnly)
{
    COlvoFileDoc doc;
    // Outside a load a stop is not remembered for the next one.
    doc.StopLoading();
    ASSERT_TRUE(LoadOnThread(&doc, large));
    ASSERT_EQ(doc.GetPageList().GetCount(), kPages);

    std::promise<BOOL> done;
    CViewerLoadThread thread;
    StartAndWaitForLoading(thread, &doc, large, [&](BOOL bResult, bool) { done.set_value(bResult); });
    // Sent from the test thread while the loader thread is reading. The helper has returned, so
    // the loading flag is already up and the stop applies to this load.
    doc.StopLoading();
    EXPECT_FALSE(done.get_future().get());
    thread.Join();
    EXPECT_FALSE(doc.IsLoading());
    // Fewer pages than the file has prove that the load was cut short, and did not merely answer
    // FALSE after reading everything.
    EXPECT_LT(doc.GetPageList().GetCount(), kPages);

    // The stop ended with its load.
    ASSERT_TRUE(LoadOnThread(&doc, large));
    EXPECT_EQ(doc.GetPageList().GetCount(), kPages);
}

TEST_F(ViewerDocLargeTest, LastViewGoingDuringALoadDeletesTheDocumentOnceAtItsEnd)
{
    for (bool bStop : {false, true})
    {
        SCOPED_TRACE(bStop ? "stopped first" : "left to finish");
        // Reset for each round, because both rounds expect exactly one deletion.
        g_nDeleted = 0;
        auto* pDoc = new CCountedOlvoFileDoc;
        CPreviewView view;
        pDoc->AddView(&view);
        std::promise<bool> done;
        CViewerLoadThread thread;
        // The callback drops the load's result, as the two rounds may end differently; what counts
        // is that both report the document as deleted.
        StartAndWaitForLoading(thread, pDoc, large, [&](BOOL, bool bDeleted) { done.set_value(bDeleted); });
        if (bStop)
            pDoc->StopLoading();
        // With no view left the document has to go, but the loader thread is still filling it.
        // DetachView therefore leaves the deletion to the end of the load.
        pDoc->DetachView(&view);
        EXPECT_EQ(view.GetDocument(), nullptr);
        // Removing the last view did not delete it under the running load.
        EXPECT_EQ(g_nDeleted.load(), 0);
        // From here on pDoc is dangling; the test looks only at the counter and the view.
        EXPECT_TRUE(done.get_future().get());
        thread.Join();
        EXPECT_EQ(g_nDeleted.load(), 1);
    }
}

TEST_F(ViewerDocLargeTest, AViewGoingDuringALoadWhileAnotherStaysDeletesNothing)
{
    auto* pDoc = new CCountedOlvoFileDoc;
    CPreviewView first;
    CPreviewView second;
    pDoc->AddView(&first);
    pDoc->AddView(&second);
    std::promise<std::pair<BOOL, bool>> done;
    CViewerLoadThread thread;
    StartAndWaitForLoading(thread, pDoc, large, [&](BOOL bResult, bool bDeleted) {
        done.set_value({bResult, bDeleted});
    });
    // What leads to deletion is an empty view list, not a view leaving during a load. The second
    // view keeps the document alive, so pDoc may still be used below.
    pDoc->DetachView(&first);
    const auto result = done.get_future().get();
    thread.Join();
    EXPECT_TRUE(result.first);
    EXPECT_FALSE(result.second);
    EXPECT_EQ(g_nDeleted.load(), 0);
    EXPECT_EQ(pDoc->GetPageList().GetCount(), kPages);
    // The load is over, so the detaching of the last view deletes the document itself, before the
    // call returns.
    pDoc->DetachView(&second);
    EXPECT_EQ(g_nDeleted.load(), 1);
}

TEST_F(ViewerDocLargeTest, LastViewGoingOutsideALoadDeletesTheDocumentAtOnce)
{
    auto* pDoc = new CCountedOlvoFileDoc;
    CPreviewView view;
    pDoc->AddView(&view);
    // Starts as true so that the check below passes only if the load really reported false.
    bool bDeleted = true;
    ASSERT_TRUE(LoadOnThread(pDoc, large, &bDeleted));
    EXPECT_FALSE(bDeleted);
    EXPECT_EQ(g_nDeleted.load(), 0);
    pDoc->DetachView(&view);
    EXPECT_EQ(g_nDeleted.load(), 1);
}

TEST_F(ViewerDocLargeTest, ViewsComingAndGoingAroundLoadsDeleteEachDocumentOnce)
{
    // The view goes at every moment of a load, from before it starts to
    // after it ends: whoever deletes the document, it happens once.
    const fs::path small = Root() / "small.tvx";
    SaveDocument(small, 2, 3);
    constexpr int kRounds = 40;
    g_nDeleted = 0;
    for (int i = 0; i < kRounds; ++i)
    {
        auto* pDoc = new CCountedOlvoFileDoc;
        CPreviewView view;
        pDoc->AddView(&view);
        CViewerLoadThread thread;
        thread.Start(pDoc, small.c_str());
        // Moves the detach later from round to round: no yield in round 0, 50 in round 1, 1,950 in
        // round 39.
        for (int j = 0; j < i * 50; ++j)
            std::this_thread::yield();
        // The document may be deleted inside this call or at the end of the load, so pDoc is not
        // touched after it.
        pDoc->DetachView(&view);
        // Joined in every round, so that all deletions have happened when the total is compared.
        thread.Join();
    }
    EXPECT_EQ(g_nDeleted.load(), kRounds);
}

// ---- ".dvp" through the loader library

DorvBytes DvpWithCards()
{
    // Card 1 is the theme and names cards 2 and 3 as its children by their ids.
    DorvCardRecord theme = DorvSampleCard(1, DorvCardRecord::TypeTheme, "");
    theme.Children[0] = 2;
    theme.Children[1] = 3;
    const DorvCardRecord first = DorvSampleCard(2, DorvCardRecord::TypeCard, "first");
    const DorvCardRecord second = DorvSampleCard(3, DorvCardRecord::TypeCard, "second");
    DorvDocumentBlock block = DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram);
    block.CardWidth = 30;
    block.CardHeight = 6;
    // The blocks follow in the order document, cards, objects. Three cards and one object make the
    // four elements that the tests below expect.
    return DorvDocumentBytes({DorvRecordBytes(block), DorvCardBlockBytes({theme, first, second}),
                              DorvObjectBlockBytes({DorvSampleObject(5, 1)})});
}

TEST_F(ViewerDocTest, DvpLoadsIntoOnePageWithTheFilesCardSizeAndScaledPaper)
{
    const fs::path path = Root() / "cards.dvp";
    WriteFile(path, DvpWithCards());
    CDorvFileDoc doc;
    ASSERT_TRUE(LoadOnThread(&doc, path));
    ASSERT_EQ(doc.GetPageList().GetCount(), 1);
    COlvoPage* pPage = doc.GetPageList().GetPage(0);
    // The theme, its two child cards and the one object. The theme does not arrive as
    // ElementKind::Card, which is why the loop counts only 2 cards.
    ASSERT_EQ(pPage->GetObjectCount(), 4);
    int nCards = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        EXPECT_NE(p->GetFontSize(), 0);
        if (p->GetType() != ElementKind::Card)
            continue;
        ++nCards;
        EXPECT_EQ(p->GetCardCharLineCount(), CSize(30, 6)) << p->GetText();
    }
    EXPECT_EQ(nCards, 2);
    // Millimetres became tenths.
    const FormData& form = pPage->GetRecord().ModeA.Form;
    // Whole millimetres times ten always end in 0. The lower bound of 1000 tenths is 100 mm, which
    // an unscaled width would hardly reach.
    EXPECT_EQ(form.Width % 10, 0);
    EXPECT_GE(form.Width, 1000);
}

TEST_F(ViewerDocTest, LoadDocumentTakesTheCardSizeFromTheFileWithOrWithoutASettingsRecord)
{
    const fs::path path = Root() / "cards.dvp";
    WriteFile(path, DvpWithCards());
    for (bool bSettings : {true, false})
    {
        SCOPED_TRACE(bSettings ? "settings given" : "no settings");
        CDorvLibrary library;
        ASSERT_TRUE(library.Load());
        DWORD dwMaxId = 0;
        COlvoPageList pages;
        // The page list is given the address of dwMaxId, so the variable is declared first and
        // outlives the list.
        pages.Init(nullptr, &dwMaxId, 1);
        COlvoPage* pPage = pages.GetPage(0);
        DocumentSettings settings;
        CString strTemp;
        CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
        CArchive ar(&file, CArchive::load);
        // The return value is the number of elements built: three cards and one object. The
        // settings pointer may be null, and the cards must then still get their size from the
        // file.
        EXPECT_EQ(library.LoadDocument(ar, bSettings ? &settings : nullptr, nullptr, pPage, &strTemp), 4);
        // The archive works on the file, so it is closed before the file is.
        ar.Close();
        file.Close();
        if (bSettings)
        {
            EXPECT_EQ(settings.GetCardMax(), CSize(30, 6));
        }
        for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
        {
            if (p->GetType() == ElementKind::Card)
            {
                EXPECT_EQ(p->GetCardCharLineCount(), CSize(30, 6)) << p->GetText();
            }
        }
        // The temporary file is taken under the program's prefix.
        EXPECT_NE(strTemp.Find("OLVO"), -1) << strTemp.GetString();
        EXPECT_TRUE(fs::exists(strTemp.GetString()));
        // LoadDocument leaves its temporary file behind and hands back the path, so removing it
        // falls to the caller.
        fs::remove(strTemp.GetString());
    }
}

TEST_F(ViewerDocTest, DvpTextFramesOfAnUnownedFactorLineAreNotBuilt)
{
    // Old kinds: 20 a factor line, 10 a text frame.
    auto figure = [](SHORT nKind, SHORT nId, SHORT nOwner) {
        DorvObjectRecord r = DorvSampleObject(nKind, nId);
        DorvSetText(r.Font.FaceName, "Face");
        r.FontSize = 10;
        // The owner is given by the id of another object in the file; 0 means that there is none.
        r.OwnerId = nOwner;
        return r;
    };
    const DorvBytes bytes = DorvDocumentBytes(
        {DorvRecordBytes(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram)),
         DorvCardBlockBytes({DorvSampleCard(1, DorvCardRecord::TypeTheme, "")}),
         DorvObjectBlockBytes({figure(20, 1, 0), figure(10, 2, 1), figure(10, 3, 1), figure(10, 4, 0)})});
    const fs::path path = Root() / "factor.dvp";
    WriteFile(path, bytes);
    CDorvFileDoc doc;
    ASSERT_TRUE(LoadOnThread(&doc, path));
    ASSERT_EQ(doc.GetPageList().GetCount(), 1);
    std::vector<DWORD> frames;
    int nFactorLines = 0;
    for (COlvoObject* p = doc.GetPageList().GetPage(0)->GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        if (p->GetType() == ElementKind::TextBox)
            frames.push_back(p->GetID());
        nFactorLines += p->GetType() == ElementKind::FactorLine ? 1 : 0;
    }
    EXPECT_EQ(nFactorLines, 1);
    // The file's id 4 shows in the low digits of 0x4004. Comparing the whole list also proves that
    // frames 2 and 3 are absent.
    EXPECT_EQ(frames, std::vector<DWORD>{0x4004});
}

TEST_F(ViewerDocTest, DvpThatCannotBeReadLeavesNothingToPreview)
{
    DorvBytes damaged = DvpWithCards();
    // Half of the bytes are gone, so the file ends before its blocks are complete.
    damaged.resize(damaged.size() / 2);
    DorvBytes badSignature = DvpWithCards();
    // The signature follows the 256-byte title.
    badSignature.at(256) ^= 0xFF;
    // XOR with 0xFF flips every bit, so the byte differs from the right one whatever its value
    // was.
    badSignature.at(257) ^= 0xFF;
    struct Case
    {
        const char* name;
        DorvBytes bytes;
        // False leaves the file uncreated, which sets "missing" apart from "empty", a file of zero
        // bytes.
        bool bWrite;
    };
    for (const Case& c : {Case{"truncated", damaged, true}, Case{"bad signature", badSignature, true},
                          Case{"empty", {}, true}, Case{"missing", {}, false}})
    {
        SCOPED_TRACE(c.name);
        const fs::path path = Root() / (std::string(c.name) + ".dvp");
        if (c.bWrite)
            WriteFile(path, c.bytes);
        CDorvFileDoc doc;
        EXPECT_FALSE(LoadOnThread(&doc, path));
        // Nothing read before the damage is kept here, whereas a truncated ".tvx" keeps its
        // complete pages.
        EXPECT_EQ(doc.GetPageList().GetCount(), 0);
        EXPECT_FALSE(doc.IsLoading());
    }
}

// ---- the paper of the older family

TEST(ScalePaperUnitsTest, MillimetresBecomeTenthsAndTheHeaderAndFooterTakeTheLowByte)
{
    struct Case
    {
        const char* name;
        RECT margin;
        SHORT nHeader;
        SHORT nFooter;
    };
    // The margins are left, top, right, bottom. The header takes the low byte of the scaled top
    // margin, the footer that of the bottom one: 30 mm becomes 300, and 300 - 256 = 44, while 20
    // mm becomes 200 and fits. In the last case 10 and 25 mm give 100 and 250.
    for (const Case& c :
         {Case{"30 mm top and bottom", {20, 30, 20, 30}, 44, 44},
          Case{"20 mm top and bottom", {20, 20, 20, 20}, 200, 200}, Case{"different", {5, 10, 15, 25}, 100, 250}})
    {
        SCOPED_TRACE(c.name);
        PageModeData mode{};
        mode.Form.Width = 210;
        mode.Form.Height = 297;
        mode.Form.Margin = c.margin;
        mode.Form.OriginalWidth = 210;
        mode.Form.OriginalHeight = 297;
        mode.Percentage = 100;
        ScalePaperUnits(mode);
        EXPECT_EQ(mode.Form.Width, 2100);
        EXPECT_EQ(mode.Form.Height, 2970);
        EXPECT_EQ(mode.Form.Margin.left, c.margin.left * 10);
        EXPECT_EQ(mode.Form.Margin.top, c.margin.top * 10);
        EXPECT_EQ(mode.Form.Margin.right, c.margin.right * 10);
        EXPECT_EQ(mode.Form.Margin.bottom, c.margin.bottom * 10);
        // The original margin was zero before the call, so equality shows that it receives the
        // margin after scaling, not the millimetres. A RECT has no padding, so its bytes can be
        // compared.
        EXPECT_EQ(std::memcmp(&mode.Form.OriginalMargin, &mode.Form.Margin, sizeof(RECT)), 0);
        EXPECT_EQ(mode.Form.HedaerPos, c.nHeader);
        EXPECT_EQ(mode.Form.FooterPos, c.nFooter);
        // The original size is not the paper's to change.
        EXPECT_EQ(mode.Form.OriginalWidth, 210);
        EXPECT_EQ(mode.Form.OriginalHeight, 297);
        EXPECT_EQ(mode.Percentage, 100);
    }
    // A file's lengths near the limit stay in range instead of wrapping.
    PageModeData huge{};
    // Ten times this value does not fit into 32 bits; the result is held at the largest value.
    huge.Form.Width = 0x7FFFFFFF;
    huge.Form.Margin.top = -0x7FFFFFFF;
    ScalePaperUnits(huge);
    EXPECT_EQ(huge.Form.Width, 0x7FFFFFFF);
    // The lower limit, -2147483648, is written as a subtraction because the literal 0x80000000
    // would be unsigned.
    EXPECT_EQ(huge.Form.Margin.top, -0x7FFFFFFF - 1);
}

} // namespace

} // namespace viewer_doc_test
