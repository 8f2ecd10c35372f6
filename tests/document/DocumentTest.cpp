// The document's life and its "Contents" stream: construction and a new
// document, the load error kinds, file versions 1 and 0, the save-as name,
// the title marks, embedded items carried through a save, the repair of a
// sibling cycle, a failed save that changes nothing, and a document of every
// kind of element that loads back record for record and saves again byte
// for byte.
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"

#include "foundation/calendar/Holiday.h"
#include "framework/core/Archive.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/Profile.h"
#include "framework/storage/Storage.h"
#include "model/element/OlvoObject.h"
#include "model/gantt/GanttToday.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace document_test
{

namespace fs = std::filesystem;

namespace
{

// Gives an empty vector both when the file does not open and when "Contents" cannot be read.
// Callers that compare two results therefore check the size first, since two failed reads would
// count as equal.
std::vector<BYTE> ReadContents(const fs::path& path)
{
    CRootStorage root;
    std::vector<BYTE> bytes;
    if (root.Open(path.c_str()))
        root.ReadStream("Contents", bytes);
    return bytes;
}

// A compound file whose "Contents" holds the bytes.
void WriteContents(const fs::path& path, const std::vector<BYTE>& bytes)
{
    CRootStorage root;
    // ASSERT_TRUE returns only from the function it stands in, and needs that function to return
    // void. On a failure the calling test goes on, with the failure recorded.
    ASSERT_TRUE(root.Create(path.c_str()));
    root.WriteStream("Contents", bytes.data(), bytes.size());
    root.Commit();
}

// Reads the file on disk as it stands, so a comparison also covers what lies outside "Contents",
// such as the summary information. A file that cannot be opened gives an empty vector.
std::vector<BYTE> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Builds an element on the document's own style table and hands it over; nothing here deletes it.
// It lands on the page that is current at that moment, so a test that fills several pages must set
// the current page first. The returned pointer must not be used after the document is gone.
COlvoObject* Add(COlvoDoc& doc, int nKind, const char* pszText, RECT rc)
{
    auto* p = new COlvoObject(nKind, &doc.GetStyleTable());
    // Lines, tables and picture boxes are added with a null text, which leaves the element's text
    // as the constructor made it.
    if (pszText != nullptr)
        p->SetText(pszText);
    p->SetRect(rc);
    doc.AddObject(p);
    return p;
}

class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The services are registered through one global pointer to a member of the fixture, so
        // this must happen before a test body makes its first document.
        SetElementServices(&services);
    }
    // Runs after the test body, when its local documents are gone, and before the members are
    // destroyed. The global pointer thus does not outlive the services object it points to.
    void TearDown() override { SetElementServices(nullptr); }

    fs::path Root() const { return scratch.Root(); }

    CScratchFolder scratch;
    CProgramElementServices services;
    // Collects the messages that the program would show, so that tests can count and compare them.
    // Its answer field stands in for the user's choice where a question is asked.
    CMessageCapture messages;
};

TEST_F(DocumentTest, ConstructionAndNewDocument)
{
    COlvoDoc doc;
    // The constructor alone already makes the four pages; OnNewDocument has not run yet.
    ASSERT_EQ(doc.GetPageCount(), 4);
    const ProgramSettings& settings = GetProgramSettings();
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        CString name;
        // Page names count from one while the index counts from zero: index 0 is formatted with 1,
        // index 3 with 4.
        name.Format(LoadProgramString(40060), i + 1);
        EXPECT_STREQ(doc.GetPageName(i), name.GetString());
        const PageRecord& r = doc.GetPage(i)->GetRecord();
        EXPECT_EQ(r.ModeA.Form.Width, settings.DiagramForm.Width);
        EXPECT_EQ(r.ModeC.Form.Width, settings.DocumentForm.Width);
        EXPECT_EQ(r.ModeA.DisplayBasis, settings.WorkSpace.DiagramInitDispBasis);
        EXPECT_EQ(std::memcmp(r.Headings, settings.Headings, sizeof r.Headings), 0);
    }
    // Index 4 is one past the last of the four pages, and the answer is null rather than an empty
    // name.
    EXPECT_EQ(doc.GetPageName(4), nullptr);
    EXPECT_EQ(doc.GetFileVersion(), 1);
    EXPECT_FALSE(doc.GetRestoreScrollPos());

    ASSERT_TRUE(doc.OnNewDocument());
    const std::string caption = doc.GetHeader().Caption;
    const std::string theme = LoadProgramString(40022).GetString();
    // Only the start of the caption is compared, because a running number follows the theme text.
    // That number depends on how many new documents the process has made before, so no fixed value
    // is expected.
    ASSERT_EQ(caption.compare(0, theme.size(), theme), 0) << caption;
    EXPECT_EQ(doc.GetHeader().Version, 2);
    // Masking with the flag keeps the check free of whatever other bits Reserved0 holds.
    EXPECT_EQ(doc.GetHeader().Reserved0 & DocumentSettings::ShowCardOwner, DocumentSettings::ShowCardOwner);
    EXPECT_EQ(doc.GetTitleText().GetString(), caption);
    EXPECT_EQ(doc.GetDocumentInfo().m_strTitle.GetString(), caption);
    EXPECT_EQ(doc.GetDocumentInfo().m_strAuthor, settings.Author);
    EXPECT_STREQ(doc.GetPageTheme(), caption.c_str());
    EXPECT_STREQ(doc.GetPage(3)->GetTheme(), caption.c_str());
    EXPECT_EQ(doc.GetActiveView(), nullptr) << "no view exists yet";

    // The next new document counts on.
    COlvoDoc next;
    ASSERT_TRUE(next.OnNewDocument());
    // Reads the number behind the theme text. If the first caption ends in 5, the second document
    // must end in 6, although it is a separate object: the count is not kept in the document.
    const int n = std::atoi(caption.c_str() + theme.size());
    EXPECT_EQ(std::string(next.GetHeader().Caption), theme + std::to_string(n + 1));
}

TEST_F(DocumentTest, LoadErrorKinds)
{
    DocumentSettings tooNew;
    // A new document carries settings version 2, so 3 is the first number above what the program
    // writes.
    tooNew.Version = 3;
    // The fourth byte differs from the right mark "Olvo", and the two bytes behind it would read
    // as file version 0.
    std::vector<BYTE> badMagic = {'O', 'l', 'v', 'x', 0, 0};
    // Right mark, then file version 1 with its low byte first. Only the settings record follows,
    // with no pages behind it, yet the expected kind is the version error and not damage: the
    // settings version has to be judged before the lack of pages is noticed.
    std::vector<BYTE> newer = {'O', 'l', 'v', 'o', 1, 0};
    const std::vector<BYTE> settings = StoreToBytes([&](CArchive& ar) { tooNew.Serialize(ar, TRUE); });
    newer.insert(newer.end(), settings.begin(), settings.end());

    // A whole document cut short inside its pages.
    const fs::path whole = Root() / "whole.tvx";
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        Add(doc, ElementKind::Card, "one", {10, 10, 90, 40});
        Add(doc, ElementKind::Card, "two", {10, 60, 90, 90});
        ASSERT_TRUE(doc.OnSaveDocument(whole.c_str()));
    }
    std::vector<BYTE> cut = ReadContents(whole);
    // Makes sure that taking 40 bytes off the end still leaves the mark, the version and a good
    // part of the stream, so that the load gets past its first checks.
    ASSERT_GT(cut.size(), 200u);
    cut.resize(cut.size() - 40);

    struct Case
    {
        const char* label;
        std::vector<BYTE> contents;
        int nKind;
    };
    // The empty stream counts as not ours rather than damaged, since it does not even hold the
    // mark.
    const Case cases[] = {
        {"bad magic", badMagic, COlvoDoc::LoadErrorNotOurs},
        {"settings version 3", newer, COlvoDoc::LoadErrorVersion},
        {"truncated", cut, COlvoDoc::LoadErrorDamaged},
        {"empty stream", {}, COlvoDoc::LoadErrorNotOurs},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const fs::path path = Root() / "bad.tvx";
        WriteContents(path, c.contents);
        COlvoDoc doc;
        // The kind is static and outlives each document. The value 99 is none of the expected
        // kinds, so a load that forgot to set it could not pass on the result of the case before.
        COlvoDoc::SetLoadErrorKind(99);
        EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(COlvoDoc::GetLoadErrorKind(), c.nKind);
        // The open command tells the user by the kind; nothing else speaks.
        EXPECT_TRUE(messages.empty()) << messages.front();
        // EXPECT_TRUE does not stop the loop, so a message left over from one case would make the
        // next one fail as well.
        messages.clear();
        // The bytes of the "bad magic" case hold file version 0, so finding 1 here shows that a
        // refused file leaves no version behind.
        EXPECT_EQ(doc.GetFileVersion(), 1);
        // What is left is a fresh document.
        ASSERT_EQ(doc.GetPageCount(), 4);
        EXPECT_EQ(doc.GetFirstObjectOf(0), nullptr);
        EXPECT_TRUE(doc.GetItems().empty());
    }

    // A file that is no compound file, and one without "Contents".
    const fs::path text = Root() / "text.tvx";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the document opens it.
    std::ofstream(text) << "plain text, not a compound file";
    const fs::path noContents = Root() / "empty.tvx";
    {
        // A proper compound file with a single stream under another name, so that the refusal can
        // only come from the lack of "Contents". The block closes the storage before the document
        // opens the file.
        CRootStorage root;
        ASSERT_TRUE(root.Create(noContents.c_str()));
        root.WriteStream("Other", "x", 1);
        root.Commit();
    }
    for (const fs::path& path : {text, noContents})
    {
        SCOPED_TRACE(path.filename().string());
        COlvoDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(COlvoDoc::GetLoadErrorKind(), COlvoDoc::LoadErrorNotOurs);
    }
}

TEST_F(DocumentTest, LoadErrorMessagesNameThePath)
{
    // The string numbers do not run in step with the kinds: kind 3 takes 40366, which lies below
    // the number for kind 1. An offset added to the kind would pick the wrong text.
    const struct
    {
        int nKind;
        UINT nID;
    } rows[] = {{1, 40367}, {2, 40368}, {3, 40366}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.nKind);
        CString expected;
        expected.Format(LoadProgramString(row.nID), "/d/a.tvx");
        EXPECT_EQ(COlvoDoc::FormatLoadErrorMessage(row.nKind, "/d/a.tvx"), expected);
        // The equality above would also hold for a text without a placeholder, so this makes sure
        // that the path really appears.
        EXPECT_NE(expected.Find("/d/a.tvx"), -1);
    }
    // Kind 0 and a kind outside the table, such as 7, both fall back to one general text, which is
    // compared as it is loaded, with no path put in.
    EXPECT_EQ(COlvoDoc::FormatLoadErrorMessage(0, "/d/a.tvx"), LoadProgramString(40369));
    EXPECT_EQ(COlvoDoc::FormatLoadErrorMessage(7, "/d/a.tvx"), LoadProgramString(40369));
}

TEST_F(DocumentTest, FileVersionIsKeptAndGovernsPacking)
{
    const fs::path first = Root() / "first.tvx";
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        Add(doc, ElementKind::Card, "card", {10, 10, 90, 40});
        ASSERT_TRUE(doc.OnSaveDocument(first.c_str()));
    }
    // Both versions are made from the same first file: open it, set the version, save under a new
    // name. Only the version and the packing that goes with it should set the two results apart.
    for (int nVersion : {1, 0})
    {
        SCOPED_TRACE(nVersion);
        const fs::path path = Root() / ("v" + std::to_string(nVersion) + ".tvx");
        {
            COlvoDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(first.c_str()));
            doc.SetFileVersion(nVersion);
            ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        }
        // Must be read before the document below is saved, because that save goes to the same path
        // and replaces these bytes.
        const std::vector<BYTE> written = ReadContents(path);
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(doc.GetFileVersion(), nVersion);
        ASSERT_NE(doc.GetFirstObjectOf(0), nullptr);
        EXPECT_STREQ(doc.GetFirstObjectOf(0)->GetText(), "card");
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        const std::vector<BYTE> bytes = ReadContents(path);
        // The header checks below reach up to index 9.
        ASSERT_GT(bytes.size(), 10u);
        // The stream starts with four mark bytes, then the file version in two bytes, low byte
        // first: 1, 0 reads as 1. The four bytes from index 6 on are the first number of the
        // settings.
        EXPECT_EQ(bytes[4] | bytes[5] << 8, nVersion);
        // Raw settings begin with their size; packed ones with the packed length.
        const LONG nFirst = static_cast<LONG>(bytes[6] | bytes[7] << 8 | bytes[8] << 16 | bytes[9] << 24);
        if (nVersion == 0)
            EXPECT_EQ(nFirst, DocumentSettings::RecordSize);
        else
            EXPECT_LT(nFirst, DocumentSettings::RecordSize);
        // The comparison works because the path is the same for both saves. A save takes the file
        // name as the caption, so another name would change the settings and with them the bytes.
        EXPECT_TRUE(bytes == written) << "the version read is written back";
    }
}

TEST_F(DocumentTest, SaveAsProposesTheTitleUpToItsFirstStopCharacter)
{
    // Each stop character has its own row: space, #, %, semicolon, slash and backslash. "Plan A"
    // is cut at the space to "Plan", and then the extension is added. With an empty title only the
    // extension remains. In the last row the six bytes before the space are three two-byte
    // characters, and all of them survive.
    const struct
    {
        const char* title;
        const char* expected;
    } rows[] = {
        {"Plan A", "Plan.tvx"},
        {"Plan#2", "Plan.tvx"},
        {"a%b", "a.tvx"},
        {"a;b", "a.tvx"},
        {"a/b", "a.tvx"},
        {"a\\b", "a.tvx"},
        {"Whole", "Whole.tvx"},
        {"", ".tvx"},
        // "ソ" ends in 0x5C: a trail byte is no stop.
        {"\x83\x5C\x83\x74\x83\x67 x", "\x83\x5C\x83\x74\x83\x67.tvx"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.title);
        EXPECT_STREQ(COlvoDoc::ProposeSaveAsName(row.title, "tvx").GetString(), row.expected);
    }
}

TEST_F(DocumentTest, ModifiedAndReadOnlyMarks)
{
    // The read-only mark is a text from the string table and takes the place of " *": a read-only
    // title gets this one mark even when the document is modified.
    const CString readOnly = LoadProgramString(40410);
    struct Case
    {
        const char* label;
        const char* title;
        bool bReadOnly;
        std::string expected;
    };
    // A title that already ends in a star gets no second one, and an empty title stays empty
    // instead of turning into a lone mark.
    const Case cases[] = {
        {"plain", "Plan", false, "Plan *"},
        {"already marked", "Plan*", false, "Plan*"},
        {"read-only", "Plan", true, std::string("Plan") + readOnly.GetString()},
        {"no title", "", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        COlvoDoc doc;
        doc.SetReadOnly(c.bReadOnly);
        doc.SetTitle(c.title);
        doc.SetModified(TRUE);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(std::string(doc.GetTitle().GetString()), c.expected);
        EXPECT_STREQ(doc.GetTitleText().GetString(), c.title) << "the title text keeps no mark";
        // A second mark never comes, and clearing leaves the title.
        doc.SetModified(TRUE);
        EXPECT_EQ(std::string(doc.GetTitle().GetString()), c.expected);
        // Clears only the flag. The shown title keeps its mark until the title is set anew, which
        // is why the expected text below is the same as before.
        doc.SetModifiedFlag(FALSE);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(std::string(doc.GetTitle().GetString()), c.expected);
    }
    // Leaving read-only shows the title again without the mark.
    COlvoDoc doc;
    doc.SetReadOnly(true);
    doc.SetTitle("Plan");
    doc.SetReadOnly(false);
    EXPECT_STREQ(doc.GetTitle().GetString(), "Plan");
}

TEST_F(DocumentTest, EmbeddedItemsTravelWithTheirElementsAndStrayOnesAreDropped)
{
    const fs::path path = Root() / "items.tvx";
    const fs::path copy = Root() / "copy.tvx";
    // The zero bytes in the middle would cut the data short if it were handled as a C string
    // anywhere on the way.
    const std::vector<BYTE> payload = {1, 2, 3, 0, 0, 0, 250};
    DWORD dwCardId = 0;
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        COlvoObject* pIcon = Add(doc, ElementKind::FileIcon, "report.pdf", {10, 10, 50, 50});
        // The element's number ties item and element together in the file, so it has to exist
        // before the item is made. It is kept outside the block because the pointers die with the
        // document.
        dwCardId = pIcon->GetID();
        ASSERT_NE(dwCardId, 0u);
        COlvoCntrItem* pItem = doc.CreateContainerItem(pIcon);
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetItemNumber(), dwCardId);
        pItem->SetDrawAspect(COlvoCntrItem::DrawAspectIcon);
        // The item gets a stream of its own and a nested storage with another stream, so both
        // levels must survive the save. The name "\001Ole" begins with a control character.
        pItem->GetStorage().streams["\001Ole"] = payload;
        pItem->GetStorage().storages["Inner"] = std::make_unique<StoredStorage>();
        pItem->GetStorage().storages["Inner"]->streams["Data"] = {9, 9};
        // An item whose number no element has.
        auto stray = std::make_unique<COlvoCntrItem>();
        // The document has a single element, so a number 500 higher belongs to none.
        stray->SetItemNumber(dwCardId + 500);
        stray->GetStorage().streams["Data"] = {7};
        // Goes into the list directly, since CreateContainerItem takes an element and would tie
        // the item to it.
        doc.GetItems().push_back(std::move(stray));
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    {
        CRootStorage root;
        ASSERT_TRUE(root.Open(path.c_str()));
        CString name;
        // Each item has its own storage, named after its number: element 5 would give "Embedding
        // 5".
        name.Format("Embedding %lu", static_cast<unsigned long>(dwCardId));
        EXPECT_TRUE(root.HasStorage(name));
    }
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        // Only the state after save and load is checked, so the test does not tell which of the
        // two drops the stray item.
        ASSERT_EQ(doc.GetItems().size(), 1u) << "the stray item is dropped";
        COlvoCntrItem& item = *doc.GetItems().front();
        EXPECT_EQ(item.GetItemNumber(), dwCardId);
        // A pointer cannot come from the file, so the load has to find the element again by the
        // item's number.
        ASSERT_NE(item.GetElement(), nullptr);
        EXPECT_EQ(item.GetElement()->GetID(), dwCardId);
        EXPECT_EQ(doc.FindItemOf(item.GetElement()), &item);
        EXPECT_EQ(item.GetDrawAspect(), COlvoCntrItem::DrawAspectIcon);
        EXPECT_EQ(item.GetStorage().streams["\001Ole"], payload);
        ASSERT_EQ(item.GetStorage().storages.count("Inner"), 1u);
        // The round brackets around the braces are needed: a macro splits its arguments at commas
        // inside plain braces, but not at those inside round brackets.
        EXPECT_EQ(item.GetStorage().storages["Inner"]->streams["Data"], std::vector<BYTE>({9, 9}));
        // Saved under another name, the item's data comes along.
        ASSERT_TRUE(doc.OnSaveDocument(copy.c_str()));
        // Comes after the save, so the copy still holds the item. The reference named item must
        // not be used past this call, which takes the item out of the list that owns it.
        doc.RemoveItemOf(item.GetElement());
        EXPECT_TRUE(doc.GetItems().empty());
    }
    COlvoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(copy.c_str()));
    ASSERT_EQ(doc.GetItems().size(), 1u);
    EXPECT_EQ(doc.GetItems().front()->GetStorage().streams["\001Ole"], payload);
}

TEST_F(DocumentTest, SiblingCycleIsCutAfterTheChildThatLedBack)
{
    const fs::path path = Root() / "cycle.tvx";
    // The numbers are kept because the pointers end with the first document; the loaded one has to
    // be searched by number.
    DWORD idC = 0;
    DWORD idB = 0;
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        COlvoObject* pIsland = Add(doc, ElementKind::Card, "Island", {0, 0, 300, 300});
        COlvoObject* a = Add(doc, ElementKind::Card, "A", {10, 40, 90, 70});
        COlvoObject* b = Add(doc, ElementKind::Card, "B", {10, 80, 90, 110});
        COlvoObject* c = Add(doc, ElementKind::Card, "C", {10, 120, 90, 150});
        // A -> B -> C -> B under the island, as a damaged file holds it.
        pIsland->m_ObjectData.ChildID = a->GetID();
        for (COlvoObject* p : {a, b, c})
            p->m_ObjectData.ParentID = pIsland->GetID();
        a->m_ObjectData.YoungerID = b->GetID();
        b->m_ObjectData.ElderID = a->GetID();
        b->m_ObjectData.YoungerID = c->GetID();
        c->m_ObjectData.ElderID = b->GetID();
        // C names B as its younger sibling while B still names A as its elder. Following the
        // younger links gives A, B, C, B, C and so on without end, and the elder links alone do
        // not show it.
        c->m_ObjectData.YoungerID = b->GetID();
        idB = b->GetID();
        idC = c->GetID();
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    // Drops whatever building and saving may have reported, so that the count below covers the
    // load alone.
    messages.clear();
    COlvoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    COlvoObject* b = doc.FindObjectById(idB);
    COlvoObject* c = doc.FindObjectById(idC);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetYounger(), nullptr);
    // The stored number must go as well as the pointer. If it stayed, the next save would write
    // the cycle back into the file.
    EXPECT_EQ(c->m_ObjectData.YoungerID, 0u);
    EXPECT_EQ(b->GetYounger(), c) << "only the link that led back goes";
    CString expected;
    // The message names the page and the island, so that the user can find the place that was
    // changed.
    expected.Format(LoadProgramString(40420), doc.GetPageName(0), "Island");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front(), expected.GetString());
}

TEST_F(DocumentTest, SiblingChainsOfEveryShapeLoseOnlyTheLinkThatLedBack)
{
    // Chains of up to nine children whose last leads back to any of them,
    // or to none; the cards lie on the page in shuffled order.
    std::mt19937 rng(9);
    // A fixed seed repeats the same sequence of numbers on each run, so a round named in a failure
    // can be run again.
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path path = Root() / ("chain" + std::to_string(round) + ".tvx");
        // Gives 1 to 9 children. About three rounds in four get a cycle, and nBack is an index
        // from 0 to n - 1. With n = 1 a cycle is a child that names itself as its younger sibling.
        const size_t n = 1 + rng() % 9;
        const bool bCycle = rng() % 4 != 0;
        const size_t nBack = rng() % n;
        std::vector<DWORD> ids(n);
        {
            COlvoDoc doc;
            ASSERT_TRUE(doc.OnNewDocument());
            COlvoObject* pIsland = Add(doc, ElementKind::Card, "Island", {0, 0, 300, 300});
            std::vector<COlvoObject*> cards;
            for (size_t i = 0; i < n; ++i)
                cards.push_back(Add(doc, ElementKind::Card, "x", {10, 40, 90, 70}));
            // The cards were added in one order and are linked in another, so a load that relied
            // on the page order instead of the links would fail.
            std::shuffle(cards.begin(), cards.end(), rng);
            pIsland->m_ObjectData.ChildID = cards[0]->GetID();
            for (size_t i = 0; i < n; ++i)
            {
                ObjectData& d = cards[i]->m_ObjectData;
                d.ParentID = pIsland->GetID();
                d.ElderID = i > 0 ? cards[i - 1]->GetID() : 0;
                // Every child but the last leads to the next one; the last leads back to
                // cards[nBack] or to nothing. With n = 3 and nBack = 0 the links run 0, 1, 2, 0.
                // The ElderID of the card led back to still names its real elder, or 0 for the
                // first.
                d.YoungerID = i + 1 < n ? cards[i + 1]->GetID() : bCycle ? cards[nBack]->GetID() : 0;
                ids[i] = cards[i]->GetID();
            }
            ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        }
        messages.clear();
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        for (size_t i = 0; i < n; ++i)
        {
            const COlvoObject* p = doc.FindObjectById(ids[i]);
            ASSERT_NE(p, nullptr);
            // The expectation is the same with and without a cycle: each child keeps its follower
            // and the last one has none.
            const COlvoObject* pNext = i + 1 < n ? doc.FindObjectById(ids[i + 1]) : nullptr;
            EXPECT_EQ(p->GetYounger(), pNext) << "child " << i;
            EXPECT_EQ(p->m_ObjectData.YoungerID, pNext != nullptr ? ids[i + 1] : 0u) << "child " << i;
        }
        // One message for the one link that was cut, and silence for a sound chain.
        EXPECT_EQ(messages.size(), bCycle ? 1u : 0u);
    }
}

TEST_F(DocumentTest, FailedSaveChangesNothing)
{
    const fs::path good = Root() / "good.tvx";
    const fs::path folderTarget = Root() / "taken.tvx";
    // A folder already stands under the target name, so the file cannot be put there. The other
    // target fails because its parent folder does not exist.
    fs::create_directory(folderTarget);
    COlvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    Add(doc, ElementKind::Card, "kept", {10, 10, 90, 40});
    ASSERT_TRUE(doc.OnSaveDocument(good.c_str()));
    ASSERT_TRUE(doc.IsSaved());
    const std::vector<BYTE> before = FileBytes(good);
    const std::string caption = doc.GetHeader().Caption;
    // The first good save has made the file name the caption. A failed one must not leave "x.tvx"
    // or "taken.tvx" in its place.
    EXPECT_EQ(caption, "good.tvx");

    const fs::path missing = Root() / "no-such-folder" / "x.tvx";
    for (const fs::path& target : {missing, folderTarget})
    {
        SCOPED_TRACE(target.string());
        messages.clear();
        // Set again before each attempt, so that IsModified below shows that a failed save does
        // not clear the flag.
        doc.SetModified(TRUE);
        EXPECT_FALSE(doc.OnSaveDocument(target.c_str()));
        EXPECT_EQ(std::string(doc.GetHeader().Caption), caption);
        EXPECT_STREQ(doc.GetDocumentPath().GetString(), good.c_str());
        EXPECT_TRUE(doc.IsModified());
        EXPECT_FALSE(messages.empty()) << "a failure is reported";
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_TRUE(fs::is_directory(folderTarget));
    }
    // Checked after both attempts, and over the whole file, not only "Contents".
    EXPECT_EQ(FileBytes(good), before);
}

TEST_F(DocumentTest, ClosingWritesNothingAndForgetsTheRecoveryEntry)
{
    const fs::path path = Root() / "closed.tvx";
    const fs::path temp = Root() / "Back7.tmp";
    const fs::path recovery = Root() / "Olvo1.tmp";
    std::ofstream(temp) << "t";
    std::ofstream(recovery) << "r";
    // Made with new and not deleted here, because OnCloseDocument ends the document's life; pDoc
    // is not used after that call.
    auto* pDoc = new COlvoDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    pDoc->GetDocumentInfo().m_strTitle = "Saved title";
    ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
    const std::vector<BYTE> saved = FileBytes(path);
    // A session declined afterwards: its information must stay out.
    pDoc->GetDocumentInfo().m_strTitle = "Declined title";
    // With the document marked as modified, a close that saved on its own would change the file
    // and show up in the byte comparison.
    pDoc->SetModified(TRUE);
    OpenProgramProfile();
    const CString section = LoadProgramString(40200);
    // The count has to drop by one, from 3 to 2, while the keys to remove are found by the
    // recovery index: index 7 belongs to "File7" and "Temp7". Count and index are independent of
    // each other.
    WriteProfileInt(section, "Count", 3);
    WriteProfileString(section, "File7", path.c_str());
    WriteProfileString(section, "Temp7", temp.c_str());
    pDoc->SetRecoveryIndex(7);
    pDoc->SetRecoveryPath(recovery.c_str());
    pDoc->OnCloseDocument();

    EXPECT_EQ(FileBytes(path), saved);
    // Two files have to go: the one named by the "Temp7" entry and the one set as the document's
    // recovery path.
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(recovery));
    EXPECT_EQ(GetProfileInt(section, "Count", 0), 2u);
    EXPECT_FALSE(ProfileKeyExists(section, "File7"));
    EXPECT_FALSE(ProfileKeyExists(section, "Temp7"));

    CRootStorage root;
    ASSERT_TRUE(root.Open(path.c_str()));
    // Reads the title back from the file itself, where the declined one would stand if closing had
    // written the document information.
    CPropertySet summary(FMTID_SummaryInformation);
    ASSERT_TRUE(summary.Load(root));
    EXPECT_STREQ(summary.GetString(CPropertySet::PIDSI_TITLE).GetString(), "Saved title");
}

TEST_F(DocumentTest, SaveToATempNameKeepsCaptionAndPath)
{
    const fs::path real = Root() / "real.tvx";
    const fs::path temp = Root() / "Olvo12.tmp";
    COlvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    const std::string caption = doc.GetHeader().Caption;
    // The save succeeds and writes the file, but the document does not take on the name: caption,
    // saved state and path stay as they were before.
    ASSERT_TRUE(doc.OnSaveDocument(temp.c_str()));
    EXPECT_EQ(std::string(doc.GetHeader().Caption), caption);
    EXPECT_FALSE(doc.IsSaved());
    EXPECT_TRUE(doc.GetDocumentPath().IsEmpty());
    CRootStorage root;
    ASSERT_TRUE(root.Open(temp.c_str()));
    EXPECT_FALSE(root.HasStream(kSummaryInformationStream)) << "no information in a temporary copy";

    // The same document saved under an ordinary name does adopt it, so the earlier restraint came
    // from the temporary name and not from the document's state.
    ASSERT_TRUE(doc.OnSaveDocument(real.c_str()));
    EXPECT_STREQ(doc.GetHeader().Caption, "real.tvx");
    EXPECT_TRUE(doc.IsSaved());
    EXPECT_STREQ(doc.GetDocumentPath().GetString(), real.c_str());
    EXPECT_TRUE(doc.IsTvxDocument());
    EXPECT_FALSE(doc.IsOlvDocument());
}

TEST_F(DocumentTest, SavingAnOlderVersionAsksFirst)
{
    const CString question = LoadProgramString(40501);
    struct Case
    {
        const char* label;
        const char* name;
        int nAnswer;
        bool bAsked;
        BOOL bSaved;
        LONG nVersionAfter;
    };
    // Cancel writes no file and leaves version 1; No raises the header to 2 and saves; Yes saves
    // with version 1 kept. The backup row also answers Cancel, so if the question were asked
    // there, no file would appear and the case would fail.
    const Case cases[] = {
        {"cancel", "a.tvx", IDCANCEL, true, FALSE, 1},
        {"no: the current version", "b.tvx", IDNO, true, TRUE, 2},
        {"yes: the older version", "c.tvx", IDYES, true, TRUE, 1},
        {"a backup copy is not asked about", "Back3.tmp", IDCANCEL, false, TRUE, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // A new document has version 2; setting it to 1 is what brings up the question.
        doc.GetHeader().Version = 1;
        messages.clear();
        messages.answer = c.nAnswer;
        const fs::path path = Root() / c.name;
        EXPECT_EQ(doc.DoSave(path.c_str(), TRUE), c.bSaved);
        // Counts as asked only if the first message is this very question, so any other message
        // does not pass for it.
        EXPECT_EQ(!messages.empty() && messages.front() == question.GetString(), c.bAsked);
        EXPECT_EQ(fs::exists(path), c.bSaved != FALSE);
        EXPECT_EQ(doc.GetHeader().Version, c.nVersionAfter);
    }
}

TEST_F(DocumentTest, ReadOnlyDocumentAsksBeforeSaveAs)
{
    const fs::path path = Root() / "ro.tvx";
    COlvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // Saved once first, so the document has a path, and the question that follows comes from the
    // read-only mark and not from the lack of a name.
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    const std::vector<BYTE> before = FileBytes(path);
    doc.SetReadOnly(true);
    doc.SetModified(TRUE);
    messages.clear();
    // Cancelling must leave things as they were: no save, the document still read-only and the
    // file untouched.
    messages.answer = IDCANCEL;
    EXPECT_FALSE(doc.DoFileSave());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front(), LoadProgramString(40409).GetString());
    EXPECT_TRUE(doc.IsReadOnly());
    EXPECT_EQ(FileBytes(path), before);
}

// ---- a document of every kind of element

class FullDocumentTest : public DocumentTest
{
protected:
    // The order of the calls fixes the order of the elements on each page, and the list of
    // expected kinds in the round trip test follows it. Being void, it may use ASSERT, but a
    // failure there leaves only this method and the test goes on with a half-built document.
    void Build(COlvoDoc& doc)
    {
        ASSERT_TRUE(doc.OnNewDocument());
        // Page 1: cards, an island and a line between two cards.
        COlvoObject* pIsland = Add(doc, ElementKind::Card, "Island", {20, 20, 320, 220});
        COlvoObject* pFirst = doc.AddChildCard(pIsland);
        ASSERT_NE(pFirst, nullptr);
        pFirst->SetText("child one");
        COlvoObject* pSecond = doc.AddChildCard(pIsland);
        ASSERT_NE(pSecond, nullptr);
        pSecond->SetText("child two");
        COlvoObject* pLeft = Add(doc, ElementKind::Card, "left", {400, 40, 480, 80});
        COlvoObject* pRight = Add(doc, ElementKind::Card, "right", {600, 40, 680, 80});
        COlvoObject* pLine = Add(doc, ElementKind::Line, nullptr, {480, 60, 600, 60});
        pLine->SetLinkFrom(pLeft, 0);
        pLine->SetLinkTo(pRight, 0);
        // Runs after both ends are set, because the line's course depends on the two cards.
        pLine->RecalcLinkLine();
        // Page 2: a table and a Gantt chart.
        doc.GetPageList().SetCurrent(1);
        COlvoObject* pTable = Add(doc, ElementKind::Table, nullptr, {20, 20, 220, 120});
        // Columns come first, then rows: three columns and two rows here. The chart below has nine
        // columns and two task rows beneath the rows that come before GanttFirstTaskRow.
        pTable->SetTableSize(3, 2, true);
        pTable->GetCell(0, 0)->SetText("cell");
        pTable->UpdateLayout(false);
        COlvoObject* pChart = Add(doc, ElementKind::Table, nullptr, {20, 200, 620, 400});
        pChart->SetTableSize(9, COlvoObject::GanttFirstTaskRow + 2, true);
        {
            // Pins today's date while the chart is set up, so that the result does not depend on
            // the day the test runs. The real date is back at the end of the block.
            GanttToday::ScopedToday fixed(COleDateTime(2026, 1, 5, 0, 0, 0));
            pChart->InitGanttChart(calendar, 2, 3, 4, 5, 6, 7);
            pChart->SetGanttGoal(0, COleDateTime(2026, 1, 5, 0, 0, 0));
        }
        pChart->GetCell(1, COlvoObject::GanttFirstTaskRow)->SetText("task");
        pChart->RenumberGanttTasks(false);
        pChart->RecalcGanttSchedule();
        // Page 3: a picture box and a QR code.
        doc.GetPageList().SetCurrent(2);
        Add(doc, ElementKind::PictureBox, nullptr, {20, 20, 120, 120});
        Add(doc, ElementKind::QRCode, "https://example.invalid/q", {200, 20, 300, 120});
        doc.GetPageList().SetCurrent(0);
        // A load gives every top element the page's deepest island level;
        // editing does the same as it goes, so the built pages are settled
        // that way before they are saved.
        for (int i = 0; i < doc.GetPageCount(); ++i)
            if (COlvoObject* p = doc.GetFirstObjectOf(i))
                p->UpdateSiblingLevels();
    }

    // A member of the fixture, so it outlives the documents that the test bodies declare.
    CHolidayCalendar calendar;
};

TEST_F(FullDocumentTest, SavesLoadsBackRecordForRecordAndSavesAgainByteForByte)
{
    const fs::path first = Root() / "full.tvx";
    // The same file name: a save takes it as the caption.
    fs::create_directory(Root() / "again");
    const fs::path second = Root() / "again" / "full.tvx";
    COlvoDoc original;
    Build(original);
    ASSERT_TRUE(original.OnSaveDocument(first.c_str()));

    COlvoDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(first.c_str()));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(loaded.GetRestoreScrollPos());
    ASSERT_EQ(loaded.GetPageCount(), original.GetPageCount());
    // Compares raw memory, captions included; they agree because the save wrote "full.tvx" into
    // the original's header too.
    EXPECT_EQ(std::memcmp(&loaded.GetHeader(), &original.GetHeader(), sizeof(DocumentSettings)), 0);
    for (int i = 0; i < original.GetPageCount(); ++i)
    {
        SCOPED_TRACE("page " + std::to_string(i));
        const PageRecord& a = original.GetPage(i)->GetRecord();
        const PageRecord& b = loaded.GetPage(i)->GetRecord();
        // Page ids are handed out again on load; the rest is as saved.
        EXPECT_EQ(std::memcmp(a.Name, b.Name, sizeof(PageRecord) - offsetof(PageRecord, Name)), 0);
        // Both lists are walked in step and the loop stops when either one ends. The two null
        // checks after it then fail if one page holds more elements than the other.
        COlvoObject* p = original.GetFirstObjectOf(i);
        COlvoObject* q = loaded.GetFirstObjectOf(i);
        int n = 0;
        for (; p != nullptr && q != nullptr; p = p->GetNext(), q = q->GetNext(), ++n)
        {
            SCOPED_TRACE("element " + std::to_string(n) + " kind " + std::to_string(p->GetType()));
            // The load rebinds every element to the document's table; no
            // style of these kinds is rewritten (only theme frames, notes and
            // oldest-format work cards take named styles on load).
            const BYTE* x = reinterpret_cast<const BYTE*>(&p->m_ObjectData);
            const BYTE* y = reinterpret_cast<const BYTE*>(&q->m_ObjectData);
            // Counts the equal bytes from the start, so a failure names the offset of the first
            // difference. It also means that ObjectData may hold no address or other value that
            // differs between two documents with the same content.
            size_t k = 0;
            while (k < sizeof(ObjectData) && x[k] == y[k])
                ++k;
            EXPECT_EQ(k, sizeof(ObjectData)) << "the records differ first at offset " << k;
        }
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(q, nullptr);
    }
    // Every kind the document was built with came back.
    std::vector<int> kinds;
    // A Gantt chart is an element of kind Table as well, so -1 stands for it here to tell the two
    // apart.
    for (int i = 0; i < loaded.GetPageCount(); ++i)
        for (COlvoObject* p = loaded.GetFirstObjectOf(i); p != nullptr; p = p->GetNext())
            kinds.push_back(p->IsGanttChart() ? -1 : p->GetType());
    const std::vector<int> expectedKinds = {
        ElementKind::Card,       ElementKind::Card,  ElementKind::Card,  ElementKind::Card,
        ElementKind::Card,       ElementKind::Line,  ElementKind::Table, -1,
        ElementKind::PictureBox, ElementKind::QRCode};
    EXPECT_EQ(kinds, expectedKinds);
    // The line found its ends again.
    COlvoObject* pLine = loaded.GetFirstObjectOf(0);
    while (pLine != nullptr && pLine->GetType() != ElementKind::Line)
        pLine = pLine->GetNext();
    ASSERT_NE(pLine, nullptr);
    ASSERT_NE(pLine->GetLinkFromObject(), nullptr);
    EXPECT_STREQ(pLine->GetLinkFromObject()->GetText(), "left");
    // The highest number must not fall on load, or elements added later could get a number that is
    // already in use.
    EXPECT_GE(loaded.GetMaxObjectId(), original.GetMaxObjectId());

    ASSERT_TRUE(loaded.OnSaveDocument(second.c_str()));
    const std::vector<BYTE> a = ReadContents(first);
    const std::vector<BYTE> b = ReadContents(second);
    // Two failed reads would give two equal empty vectors, so the first is checked to hold data.
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "Contents differ: " << a.size() << " and " << b.size() << " bytes";
}

TEST_F(FullDocumentTest, ProgressIsReportedPageByPage)
{
    const fs::path path = Root() / "progress.tvx";
    {
        COlvoDoc doc;
        Build(doc);
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    COlvoDoc doc;
    std::vector<std::pair<int, int>> calls;
    // Set before the open call, because the whole load, and with it the reporting, happens inside
    // that call.
    doc.SetLoadProgress([&](int nDone, int nTotal) { calls.emplace_back(nDone, nTotal); });
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    // One call for each of the four pages. The last one is (4, 4), so the first number counts
    // pages done and reaches the total.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.back(), std::make_pair(4, 4));
}

} // namespace

} // namespace document_test
