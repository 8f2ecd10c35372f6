// Imports into a page: template pages (".dvm", with and without the "ODVM"
// header), Shift-JIS text trees (".dvt") and the older products' documents
// (".dvp", through the loader library) imported into pages that already
// hold elements get numbers above the document's and keep every link, also
// through a save and reopen; damaged and oversized files fail and leave the
// page as it was; other files are refused with their messages.
//
// The fixtures in tests/fixtures/document/import are this file's generators'
// output; TIVANE_WRITE_FIXTURES=1 writes them again.
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"

#include "foundation/files/ResString.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MessageBoxCore.h"
#include "model/element/OlvoObject.h"
#include "model/settings/SettingsProfile.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_import_test
{

namespace fs = std::filesystem;
using namespace ElementKind;

namespace
{

// Builds import files in memory, writes them to a scratch folder, imports them into a document
// that usually holds cards already, and compares text, numbers and links with what is expected.
// The checking helpers walk the pointers and compare them with the stored numbers, so a link
// renumbered in one form only is noticed. Successful imports are in several tests saved and read
// back by a second document. Failures come in two forms: damaged templates and text trees throw,
// while an unreadable ".dvp" returns false with one message. In both the page must stay as it was.
const fs::path kFixtures = fs::path(TIVANE_FIXTURES) / "document" / "import";

// A file that cannot be opened gives an empty vector rather than an error, so callers have to
// compare the content or check for emptiness.
std::vector<BYTE> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Binary mode keeps the CR LF line ends of the text fixture as they are on any platform, and
// truncation removes the rest of a longer earlier file.
void WriteBytes(const fs::path& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<BYTE> Bytes(const std::string& s)
{
    return std::vector<BYTE>(s.begin(), s.end());
}

// Walks the forward links only and without a bound; it takes for granted that the page's chain
// ends in null.
std::vector<COlvoObject*> Chain(const COlvoPage& page)
{
    std::vector<COlvoObject*> v;
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
        v.push_back(p);
    return v;
}

// Page by page, and within a page in chain order. Used where numbers must be unique over the
// document rather than on one page.
std::vector<COlvoObject*> AllElements(const COlvoDoc& doc)
{
    std::vector<COlvoObject*> v;
    for (int i = 0; i < doc.GetPageCount(); ++i)
        for (COlvoObject* p : Chain(*doc.GetPage(i)))
            v.push_back(p);
    return v;
}

// Compares in UTF-8 after converting the element's own text, so Japanese literals can be written
// plainly here. The first match wins, and null means none.
COlvoObject* ByText(const COlvoPage& page, const char* utf8)
{
    for (COlvoObject* p : Chain(page))
        if (U(p->GetText()) == utf8)
            return p;
    return nullptr;
}

COlvoObject* OfKind(const COlvoPage& page, int nKind, int nSkip = 0)
{
    // The kind is tested first, so nSkip counts down on matching elements only: nSkip = 1 returns
    // the second element of that kind.
    for (COlvoObject* p : Chain(page))
        if (p->GetType() == nKind && nSkip-- == 0)
            return p;
    return nullptr;
}

// True when f throws one of the framework's exceptions.
bool Throws(const std::function<void()>& f)
{
    // The framework throws pointers, which the catcher has to release with Delete. An exception of
    // another type is not caught here and fails the test.
    try
    {
        f();
    }
    catch (CException* e)
    {
        e->Delete();
        return true;
    }
    return false;
}

// ---- generators of the fixtures

// A template page: an island card with children A and B, a line from A to
// B, a combination of two rectangles, a junction point with its man-hours
// label, and order arrays naming A, B and the line. Numbered 1 to 8 in chain
// order; with bDuplicate a ninth rectangle repeats number 1.
std::vector<BYTE> MakeTemplatePage(int nVersion, bool bHeader, bool bDuplicate = false, bool bEmpty = false)
{
    // This document only lends its style table to the elements. It is declared before the page so
    // that it is destroyed after it, while the elements still point at the table.
    COlvoDoc styles;
    CStyleTable* pStyles = &styles.GetStyleTable();
    // With no counter of a document, the page numbers from 1, which is what the order arrays below
    // and the numbering cases rely on.
    COlvoPage page(nullptr, nullptr, nullptr);
    page.SetName(J("テンプレート"));
    page.SetTheme(J("雛形"));
    auto add = [&](int nKind, const char* utf8, RECT rc) {
        auto* p = new COlvoObject(nKind, pStyles);
        if (utf8 != nullptr)
            p->SetText(J(utf8));
        p->SetRect(rc);
        page.AppendObject(p);
        return p;
    };
    if (!bEmpty)
    {
        COlvoObject* pIsland = add(Card, "島", {0, 0, 300, 200});
        COlvoObject* pA = add(Card, "A", {10, 40, 90, 70});
        COlvoObject* pB = add(Card, "B", {10, 100, 90, 130});
        // Only the links downwards and to the younger sibling are made here. Describe later
        // expects the parent and elder links as well, on both sides of the import.
        pIsland->SetChild(pA);
        pA->SetYounger(pB);
        COlvoObject* pLine = add(Line, nullptr, {90, 55, 90, 115});
        pLine->SetLinkFrom(pA, 0);
        pLine->SetLinkTo(pB, 0);
        COlvoObject* pHead = add(Rectangle, "R1", {400, 0, 450, 50});
        COlvoObject* pMember = add(Rectangle, "R2", {460, 0, 510, 50});
        // The combination joins numbers 5 and 6, so it adds a stored number in a field of its own
        // that must be shifted too.
        pHead->SetCombineNext(pMember);
        COlvoObject* pJunction = add(JunctionPoint, nullptr, {400, 200, 420, 220});
        COlvoObject* pLabel = add(ManHours, "0\n0", {390, 160, 430, 190});
        pLabel->SetOwner(pJunction);
        // Numbers, not pointers: A, B and the line. The import has to translate them along with
        // the elements, or the order would name others.
        page.GetDocumentOrder() = {2, 3, 4};
        page.GetPresentationOrder() = {3, 2};
        if (bDuplicate)
            add(Rectangle, "dup", {600, 0, 650, 50})->SetID(1);
    }
    return StoreToBytes([&](CArchive& ar) {
        // The header is four letters and a four-byte version, so the version stands at offset 4
        // and the page's own data begins at offset 8. The test of damaged files patches these
        // places.
        if (bHeader)
        {
            ar.Write("ODVM", 4);
            ar << static_cast<LONG>(nVersion);
        }
        page.Serialize(ar, nVersion, TRUE);
    });
}

// Five levels of Shift-JIS cards under a theme and a step name that is one
// byte too long for its field, with CR LF line ends, a blank line and
// trailing blanks.
std::vector<BYTE> MakeOutlineText()
{
    // The first line is the theme and the second the step name; the cards follow, one tab for each
    // level. The step name has 16 characters of two bytes, 32 in all. Nine cards remain once the
    // blank line is left out.
    const char* lines[] = {"販売計画",       "第一段階の手順を示す長い名前です",
                           "売上",           "\t国内",
                           "\t\t東日本",     "\t\t\t東京都",
                           "\t\t\t\t新宿区", "\t\t\t\t渋谷区 \t ",
                           "  \t ",          "\t\t西日本",
                           "\t海外",         "利益"};
    std::string text;
    for (const char* line : lines)
        text += std::string(J(line).GetString()) + "\r\n";
    return Bytes(text);
}

// "売上(国内(東日本),海外)": each card with its children in sibling order,
// checking on the way that every stored number names the linked element.
std::string Describe(COlvoObject* p)
{
    std::string s = U(p->GetText());
    const ObjectData& d = p->m_ObjectData;
    EXPECT_EQ(d.ParentID, COlvoObject::GetIDOf(p->GetParent())) << s;
    EXPECT_EQ(d.ChildID, COlvoObject::GetIDOf(p->GetChild())) << s;
    EXPECT_EQ(d.ElderID, COlvoObject::GetIDOf(p->GetElder())) << s;
    EXPECT_EQ(d.YoungerID, COlvoObject::GetIDOf(p->GetYounger())) << s;
    if (COlvoObject* pChild = p->GetChild())
    {
        s += "(";
        for (COlvoObject* c = pChild; c != nullptr; c = c->GetYounger())
        {
            // The first child is reached from the parent but the others through their elder
            // sibling, so the parent link of each is checked separately.
            EXPECT_EQ(c->GetParent(), p) << U(c->GetText());
            s += Describe(c) + (c->GetYounger() ? "," : "");
        }
        s += ")";
    }
    return s;
}

// The cards above number dwAbove that have no parent, described in chain
// order.
std::string DescribeTree(const COlvoPage& page, DWORD dwAbove)
{
    std::string s;
    for (COlvoObject* p : Chain(page))
        if (p->GetType() == Card && p->GetID() > dwAbove && p->GetParent() == nullptr)
            s += (s.empty() ? "" : ",") + Describe(p);
    return s;
}

// 0 means no number. The last check matters for later work: an element above the counter would
// sooner or later share its number with a new one.
void ExpectUniqueNumbers(const COlvoDoc& doc)
{
    std::set<DWORD> ids;
    for (COlvoObject* p : AllElements(doc))
    {
        EXPECT_NE(p->GetID(), 0u);
        EXPECT_TRUE(ids.insert(p->GetID()).second) << "number " << p->GetID() << " twice";
        EXPECT_LE(p->GetID(), doc.GetMaxObjectId());
    }
}

// The template page's relations, numbered from dwFirst in chain order; the
// older formats keep no presentation order.
void ExpectTemplateLinks(const COlvoPage& page, DWORD dwFirst, bool bPresentationOrder = true)
{
    COlvoObject* pIsland = ByText(page, "島");
    COlvoObject* pA = ByText(page, "A");
    COlvoObject* pB = ByText(page, "B");
    COlvoObject* pLine = OfKind(page, Line);
    COlvoObject* pHead = ByText(page, "R1");
    COlvoObject* pMember = ByText(page, "R2");
    COlvoObject* pJunction = OfKind(page, JunctionPoint);
    COlvoObject* pLabel = OfKind(page, ManHours);
    // Leaves this helper before a null is used. It does not end the calling test, which goes on
    // with its next statement.
    ASSERT_TRUE(pIsland && pA && pB && pLine && pHead && pMember && pJunction && pLabel);
    EXPECT_EQ(pIsland->GetID(), dwFirst);
    // The label is the eighth element of the chain. Checking the first and the eighth shows that
    // the numbers were moved together without gaps.
    EXPECT_EQ(pLabel->GetID(), dwFirst + 7);

    EXPECT_EQ(Describe(pIsland), "島(A,B)");
    EXPECT_EQ(pLine->GetLinkFromObject(), pA);
    EXPECT_EQ(pLine->GetLinkToObject(), pB);
    EXPECT_EQ(pLine->m_ObjectData.Property.Figure.LinkFromID, pA->GetID());
    EXPECT_EQ(pLine->m_ObjectData.Property.Figure.LinkToID, pB->GetID());
    EXPECT_EQ(pHead->GetCombineNext(true), pMember);
    EXPECT_EQ(pHead->m_ObjectData.CombineNextID, pMember->GetID());
    EXPECT_EQ(pLabel->GetOwner(), pJunction);
    EXPECT_EQ(pLabel->m_ObjectData.OwnerID, pJunction->GetID());

    // The two order getters are not const, although nothing is changed here.
    COlvoPage& p = const_cast<COlvoPage&>(page);
    // Derived from the elements' present numbers: the file's 2, 3, 4 become 53, 54, 55 when the
    // island is 52, and its 3, 2 become 54, 53.
    const std::vector<WORD> documentOrder = {static_cast<WORD>(pA->GetID()), static_cast<WORD>(pB->GetID()),
                                             static_cast<WORD>(pLine->GetID())};
    std::vector<WORD> presentationOrder = {static_cast<WORD>(pB->GetID()), static_cast<WORD>(pA->GetID())};
    if (!bPresentationOrder)
        presentationOrder.clear();
    EXPECT_EQ(p.GetDocumentOrder(), documentOrder);
    EXPECT_EQ(p.GetPresentationOrder(), presentationOrder);
}

class PageImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The import and the documents here work with the element services, so they are set before
        // a test makes its first document.
        SetElementServices(&services);
    }
    // Withdraws the pointer while the services member still exists; it is destroyed with the
    // fixture right after this.
    void TearDown() override { SetElementServices(nullptr); }

    // Page 0 holds two cards and page 1 one, the highest number being h.
    void Populate(COlvoDoc& doc, DWORD h)
    {
        // Appending gives the numbers 1, 2 and 3. The third, on page 1, is then moved to h, so the
        // highest number belongs to a page the import does not touch.
        for (int nPage : {0, 0, 1})
        {
            auto* p = new COlvoObject(Card, &doc.GetStyleTable());
            p->SetText("old");
            doc.GetPage(nPage)->AppendObject(p);
        }
        doc.GetPage(1)->GetFirstObject()->SetID(h);
        // The counter only goes up, so h has to be at least 3. Tests that need a lower highest
        // number fill their document themselves.
        doc.UpdateMaxObjectId(doc.GetPage(1)->GetFirstObject());
        ASSERT_EQ(doc.GetMaxObjectId(), h);
    }

    fs::path Write(const char* name, const std::vector<BYTE>& bytes) { return scratch.WriteFile(name, bytes); }

    CScratchFolder scratch;
    CProgramElementServices services;
    CMessageCapture messages;
};

// Ties the stored files to the generators: a change in the format or in a generator shows up here
// as a difference in bytes.
TEST_F(PageImportTest, FixturesAreTheGeneratorsOutput)
{
    struct Fixture
    {
        const char* name;
        std::vector<BYTE> bytes;
    };
    const Fixture fixtures[] = {{"template-v2.dvm", MakeTemplatePage(2, true)},
                                {"template-v1.dvm", MakeTemplatePage(1, false)},
                                {"outline-sjis.dvt", MakeOutlineText()}};
    const char* pszWrite = std::getenv("TIVANE_WRITE_FIXTURES");
    for (const Fixture& f : fixtures)
    {
        SCOPED_TRACE(f.name);
        // Writes only for the exact value 1. The comparison follows in either case, so a file that
        // was just written is read back and checked too.
        if (pszWrite != nullptr && std::string(pszWrite) == "1")
        {
            fs::create_directories(kFixtures);
            WriteBytes(kFixtures / f.name, f.bytes);
        }
        EXPECT_EQ(FileBytes(kFixtures / f.name), f.bytes);
    }
}

TEST_F(PageImportTest, TemplateIntoPageHoldingElements)
{
    struct Source
    {
        const char* label;
        std::vector<BYTE> bytes;
        bool bPresentationOrder;
    };
    // A file without the four letters is read as version 1. Below version 2 the presentation order
    // is not stored, so it must come out empty there while the other links are kept.
    const Source sources[] = {
        {"ODVM version 2 fixture", FileBytes(kFixtures / "template-v2.dvm"), true},
        {"version 1 without header fixture", FileBytes(kFixtures / "template-v1.dvm"), false},
        {"ODVM version 1", MakeTemplatePage(1, true), false},
        {"ODVM version 0", MakeTemplatePage(0, true), false},
    };
    for (const Source& s : sources)
    {
        SCOPED_TRACE(s.label);
        // Tells a missing fixture apart from a failed import.
        ASSERT_FALSE(s.bytes.empty());
        const fs::path path = Write("page.dvm", s.bytes);
        const fs::path saved = scratch.Root() / "saved.tvx";
        {
            // The inner scope ends the first document before the second opens the file, so what is
            // checked afterwards can only come from the disk.
            COlvoDoc doc;
            doc.GetHeader().Version = DocumentSettings::CurrentVersion;
            Populate(doc, 50);
            // The page's id belongs to the document and must outlast the import, although name and
            // theme are taken from the file.
            const LONG nPageId = doc.GetPage(0)->GetPageId();
            ASSERT_TRUE(doc.ImportPageFile(0, path.c_str()));
            COlvoPage& page = *doc.GetPage(0);
            EXPECT_EQ(doc.GetPageCount(), 4);
            EXPECT_EQ(page.GetPageId(), nPageId);
            EXPECT_EQ(U(page.GetName()), "テンプレート");
            EXPECT_EQ(U(page.GetTheme()), "雛形");
            // The template's elements replace the page's, numbered 52 to 59.
            EXPECT_EQ(page.GetObjectCount(), 8);
            EXPECT_EQ(ByText(page, "old"), nullptr);
            EXPECT_EQ(doc.GetMaxObjectId(), 59u);
            ExpectTemplateLinks(page, 52, s.bPresentationOrder);
            ExpectUniqueNumbers(doc);
            // Elements read from a file must use the styles of the document they are now in, not a
            // table that ends with the import.
            for (COlvoObject* p : Chain(page))
                EXPECT_EQ(p->m_pStyleTable, &doc.GetStyleTable());
            ASSERT_TRUE(doc.OnSaveDocument(saved.c_str()));
        }
        COlvoDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(saved.c_str()));
        ExpectTemplateLinks(*reopened.GetPage(0), 52, s.bPresentationOrder);
        ExpectUniqueNumbers(reopened);
    }
}

TEST_F(PageImportTest, TemplateNumbering)
{
    struct Case
    {
        const char* label;
        DWORD h;         // the document's highest number
        bool bDuplicate; // the file repeats a number
        DWORD dwFirst;   // the island's number after the import
        DWORD dwMaxAfter;
    };
    // With s the file's smallest number and h the document's highest, numbers stay if s > h;
    // otherwise h + 2 - s is added. For h = 1 this is 2, so 1 to 8 become 3 to 10. With a repeated
    // number a shift cannot help, so the nine elements are counted from h + 1: 51 to 59.
    const Case cases[] = {
        {"numbers above the document's keep theirs", 0, false, 1, 8},
        {"the smallest equal to the highest shifts", 1, false, 3, 10},
        {"numbers below shift by h + 2 - s", 50, false, 52, 59},
        {"a repeated number numbers all anew", 50, true, 51, 59},
        {"a repeated number above the document's too", 0, true, 1, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        COlvoDoc doc;
        // For 0 the document stays empty. Otherwise one card on another page is appended first and
        // given its number after, since appending would overwrite it.
        if (c.h != 0)
        {
            auto* p = new COlvoObject(Card, &doc.GetStyleTable());
            doc.GetPage(1)->AppendObject(p);
            p->SetID(c.h);
            doc.UpdateMaxObjectId(p);
        }
        const fs::path path = Write("page.dvm", MakeTemplatePage(2, true, c.bDuplicate));
        ASSERT_TRUE(doc.ImportPageFile(0, path.c_str()));
        // In the cases with a repeated number, 1 names both the island and the ninth rectangle.
        // The children must still find the island, the first to carry it.
        ExpectTemplateLinks(*doc.GetPage(0), c.dwFirst);
        ExpectUniqueNumbers(doc);
        EXPECT_EQ(doc.GetMaxObjectId(), c.dwMaxAfter);
    }

    // An empty template page empties the page and leaves the highest number.
    COlvoDoc doc;
    Populate(doc, 50);
    const fs::path path = Write("empty.dvm", MakeTemplatePage(2, true, false, true));
    ASSERT_TRUE(doc.ImportPageFile(0, path.c_str()));
    EXPECT_EQ(doc.GetPage(0)->GetObjectCount(), 0);
    EXPECT_EQ(doc.GetMaxObjectId(), 50u);
}

// Starts from a page that reads well and spoils it in one place at a time. The import has to
// finish reading before it replaces anything, for many of these files fail only near their end.
TEST_F(PageImportTest, DamagedTemplatesFailAndLeaveThePage)
{
    const std::vector<BYTE> whole = MakeTemplatePage(2, true);
    const size_t n = whole.size();
    struct Case
    {
        std::string label;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    // The first cuts fall into the letters, between letters and version, into the version and
    // right behind it; the later ones fall into the page's data, down to a single missing byte.
    for (size_t cut :
         {size_t{0}, size_t{2}, size_t{4}, size_t{6}, size_t{8}, size_t{40}, n / 4, n / 2, 3 * n / 4, n - 1})
        cases.push_back({"cut at " + std::to_string(cut), std::vector<BYTE>(whole.begin(), whole.begin() + cut)});
    auto patched = [&](size_t at, LONG v) {
        std::vector<BYTE> b = whole;
        std::memcpy(b.data() + at, &v, sizeof v);
        return b;
    };
    cases.push_back({"version 3", patched(4, 3)});
    cases.push_back({"version -1", patched(4, -1)});
    // Offset 8 is the beginning of the page's data. A size this large has to be refused before
    // memory is taken or bytes are copied by it.
    cases.push_back({"packed record of a wrong size", patched(8, 0x7FFFFFFF)});
    // Lacking the letters, this text is tried as a page without header and has to fail there.
    cases.push_back({"text, not a page", Bytes("hello, this is not a template page at all\r\n")});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        COlvoDoc doc;
        Populate(doc, 50);
        COlvoPage* pBefore = doc.GetPage(0);
        const std::string name = pBefore->GetName();
        COlvoObject* pFirst = pBefore->GetFirstObject();
        const fs::path path = Write("bad.dvm", c.bytes);
        EXPECT_TRUE(Throws([&] { doc.ImportPageFile(0, path.c_str()); }));
        EXPECT_EQ(doc.GetPage(0), pBefore);
        EXPECT_EQ(pBefore->GetName(), name);
        // Compares the pointer, not the content: the old elements themselves must still be there,
        // not copies of them.
        EXPECT_EQ(pBefore->GetFirstObject(), pFirst);
        EXPECT_EQ(pBefore->GetObjectCount(), 2);
        EXPECT_EQ(doc.GetMaxObjectId(), 50u);
    }
}

// Unlike a template page, a text tree adds to the page. The theme gets number 51 and the nine
// cards 52 to 60, in the order of the lines.
TEST_F(PageImportTest, JapaneseOutlineOfFiveLevels)
{
    const fs::path saved = scratch.Root() / "outline.tvx";
    const std::string expected = "売上(国内(東日本(東京都(新宿区,渋谷区)),西日本),海外),利益";
    {
        COlvoDoc doc;
        Populate(doc, 50);
        ASSERT_TRUE(doc.ImportPageFile(0, (kFixtures / "outline-sjis.dvt").c_str()));
        COlvoPage& page = *doc.GetPage(0);
        // The page's own elements stay; the import comes after them.
        EXPECT_EQ(page.GetObjectCount(), 2 + 1 + 9);
        EXPECT_EQ(Chain(page)[0]->GetText(), std::string("old"));
        COlvoObject* pTheme = Chain(page)[2];
        ASSERT_EQ(pTheme->GetType(), Theme);
        EXPECT_EQ(pTheme->GetID(), 51u);
        EXPECT_EQ(U(pTheme->GetText()), "販売計画");
        EXPECT_EQ(U(page.GetTheme()), "販売計画");
        // 32 bytes for a field of 31: the last character goes whole.
        EXPECT_EQ(U(page.GetStepName()), "第一段階の手順を示す長い名前で");
        EXPECT_EQ(U(pTheme->GetStepName()), "第一段階の手順を示す長い名前で");
        EXPECT_EQ(DescribeTree(page, 50), expected);
        EXPECT_NE(ByText(page, "渋谷区"), nullptr) << "trailing blanks trimmed";
        EXPECT_EQ(doc.GetMaxObjectId(), 60u);
        // The deepest cards carry four tabs, so there are four levels above them; the level count
        // leaves the lowest level out.
        EXPECT_EQ(page.GetLevelCount(), 4);
        ExpectUniqueNumbers(doc);
        ASSERT_TRUE(doc.OnSaveDocument(saved.c_str()));
    }
    COlvoDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(saved.c_str()));
    EXPECT_EQ(DescribeTree(*reopened.GetPage(0), 50), expected);
}

TEST_F(PageImportTest, TextTreeShapes)
{
    struct Case
    {
        const char* label;
        std::string text;
        bool bTheme;
        const char* tree;
    };
    // Depth is the number of leading tabs. A card hangs under the nearest card before it that is
    // less deep: after A, both B with three tabs and C with one become children of A. An indented
    // first card finds none and stays at the top. An empty file succeeds and adds nothing, not
    // even a theme.
    const Case cases[] = {
        {"siblings and children", "T\nS\nA\n\tB\n\t\tC\n\tD\nE\n", true, "A(B(C),D),E"},
        {"one line: a theme frame alone", "T\n", true, ""},
        {"a first card indented has no parent", "T\nS\n\tX\nY\n", true, "X,Y"},
        {"a jump of levels hangs under the last card", "T\nS\nA\n\t\t\tB\n\tC\n", true, "A(B,C)"},
        {"CR line ends, no final line end", "T\rS\rA\r\tB", true, "A(B)"},
        {"blank lines between", "T\nS\n\nA\n \t \n\tB\n", true, "A(B)"},
        {"an empty file", "", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        COlvoDoc doc;
        Populate(doc, 50);
        const fs::path path = Write("tree.dvt", Bytes(c.text));
        ASSERT_TRUE(doc.ImportPageFile(0, path.c_str()));
        COlvoPage& page = *doc.GetPage(0);
        EXPECT_EQ(DescribeTree(page, 50), c.tree);
        EXPECT_EQ(OfKind(page, Theme) != nullptr, c.bTheme);
        ExpectUniqueNumbers(doc);
    }
}

// Three limits, each passed by just one: 65 tabs, 65536 cards, and a text longer than 16 MiB. The
// first and second are noticed only while lines are read, so the page may not be filled on the
// way.
TEST_F(PageImportTest, OversizedTextFailsAndLeavesThePage)
{
    std::string deep = "T\nS\nA\n" + std::string(65, '\t') + "B\n";
    std::string many = "T\nS\n";
    for (int i = 0; i < 0x10000; ++i)
        many += "x\n";
    std::string huge = "T\nS\n" + std::string((16u << 20) + 1, 'x');
    struct Case
    {
        const char* label;
        // A reference, so that the text of over 16 MiB is not copied once more. The strings are
        // declared outside the loop and outlive the list.
        const std::string& text;
    };
    for (const Case& c :
         {Case{"65 levels", deep}, Case{"more cards than a page holds", many}, Case{"a file beyond 16 MiB", huge}})
    {
        SCOPED_TRACE(c.label);
        COlvoDoc doc;
        Populate(doc, 50);
        const fs::path path = Write("big.dvt", Bytes(c.text));
        EXPECT_TRUE(Throws([&] { doc.ImportPageFile(0, path.c_str()); }));
        EXPECT_EQ(doc.GetPage(0)->GetObjectCount(), 2);
        // The theme stands in the first line, long before the place that fails, so this shows that
        // it was not set early.
        EXPECT_STREQ(doc.GetPage(0)->GetTheme(), "");
        EXPECT_EQ(doc.GetMaxObjectId(), 50u);
    }

    // 64 levels are still an outline.
    COlvoDoc doc;
    const fs::path path = Write("deep.dvt", Bytes("T\nS\nA\n" + std::string(64, '\t') + "B\n"));
    ASSERT_TRUE(doc.ImportPageFile(0, path.c_str()));
    // The document was empty, so nothing has to be left out and the limit is 0. B hangs under A in
    // spite of its 64 tabs, as in the jump of levels above.
    EXPECT_EQ(DescribeTree(*doc.GetPage(0), 0), "A(B)");
}

// The text would be a good tree; it is the ending of the name that is refused, with a message that
// contains the path. A missing template throws, and a page number beyond the document returns
// false.
TEST_F(PageImportTest, OtherFilesAreRefused)
{
    COlvoDoc doc;
    Populate(doc, 50);
    const fs::path text = Write("notes.txt", Bytes("T\nS\nA\n"));
    EXPECT_FALSE(doc.ImportPageFile(0, text.c_str()));
    CString expected;
    expected.Format(LoadProgramString(40199), text.c_str());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], expected.GetString());

    EXPECT_TRUE(Throws([&] { doc.ImportPageFile(0, (scratch.Root() / "missing.dvm").c_str()); }));
    const fs::path tree = Write("tree.dvt", Bytes("T\nS\nA\n"));
    EXPECT_FALSE(doc.ImportPageFile(9, tree.c_str())) << "no such page";
    EXPECT_EQ(doc.GetPage(0)->GetObjectCount(), 2);
    EXPECT_EQ(doc.GetMaxObjectId(), 50u);
}

// ---- ".dvp" documents of the older products, through the loader library

// Old object kinds are the element kind less 5.
constexpr SHORT kDorvRectangle = Rectangle - 5;
// The kind of line that stores the two cards it joins, in contrast to the factor line below.
constexpr SHORT kDorvConnectLine = ConnectLine - 5;
constexpr SHORT kDorvFactorLine = FactorLine - 5;

// Gives a sample record a known font face and size, so that the figures do not depend on what the
// sample leaves there.
DorvObjectRecord DorvFigure(SHORT nKind, SHORT nId)
{
    DorvObjectRecord r = DorvSampleObject(nKind, nId);
    DorvSetText(r.Font.FaceName, "Face");
    r.FontSize = 10;
    return r;
}

// A theme over cards 5 "first" and 6 "second", card 7 "top" over card 8
// "leaf"; a combination of two rectangles (0x4001 the head, 0x4002), a line
// from "first" to "second" (0x4003) and a factor line without owner
// (0x4004); the theme becomes 0x4000. The paper is A4 in millimetres, with
// a second paper for the other layout when bPageSetup.
DorvBytes MakeDvp(bool bPageSetup = false, BYTE nLayout = DorvDocumentBlock::LayoutDiagram)
{
    // Children are given by card number, in order. The theme's own text is left empty; the tests
    // find "The caption" on the frame, which does not come from this card.
    DorvCardRecord theme = DorvSampleCard(1, DorvCardRecord::TypeTheme, "");
    theme.Children[0] = 5;
    theme.Children[1] = 6;
    DorvCardRecord top = DorvSampleCard(7, DorvCardRecord::TypeCard, "top");
    top.Children[0] = 8;
    const std::vector<DorvCardRecord> cards = {theme, DorvSampleCard(5, DorvCardRecord::TypeCard, "first"),
                                               DorvSampleCard(6, DorvCardRecord::TypeCard, "second"), top,
                                               DorvSampleCard(8, DorvCardRecord::TypeCard, "leaf")};
    DorvObjectRecord head = DorvFigure(kDorvRectangle, 1);
    // Both rectangles carry group 7, and the second has the high bit set as well, which marks it
    // as a member rather than the head.
    head.Group = 7;
    DorvObjectRecord member = DorvFigure(kDorvRectangle, 2);
    member.Group = 0x8007;
    DorvObjectRecord line = DorvFigure(kDorvConnectLine, 3);
    // For a connecting line the first two margins hold the numbers of the cards it runs between,
    // here 5 and 6.
    line.Margins[0] = 5;
    line.Margins[1] = 6;
    DorvObjectRecord factor = DorvFigure(kDorvFactorLine, 4);
    // A colour that no style in the tests uses, so it can be seen later that the file's colour
    // outlasts the spine's style.
    factor.LineColor = RGB(9, 9, 9);
    std::vector<DorvObjectRecord> objects = {head, member, line, factor};
    if (bPageSetup)
    {
        const DorvPageSetupRecord setup = DorvSamplePageSetup();
        // The page setup travels in the block of objects, as one more record of the same size. The
        // copy takes the size of an object record, so the two types must not differ in size.
        objects.push_back(reinterpret_cast<const DorvObjectRecord&>(setup));
    }
    return DorvDocumentBytes(
        {DorvRecordBytes(DorvSampleDocumentBlock(nLayout)), DorvCardBlockBytes(cards), DorvObjectBlockBytes(objects)});
}

// The file's relations on the page, every number shifted by d; each stored
// number names the element its link points at.
void ExpectDvpLinks(const COlvoPage& page, DWORD d)
{
    COlvoObject* pTheme = OfKind(page, Theme);
    COlvoObject* pFirst = ByText(page, "first");
    COlvoObject* pSecond = ByText(page, "second");
    COlvoObject* pTop = ByText(page, "top");
    // The two rectangles look alike and have no text to find them by, so they are looked up by
    // number.
    COlvoObject* pHead = page.FindObjectById(0x4001 + d);
    COlvoObject* pMember = page.FindObjectById(0x4002 + d);
    COlvoObject* pLine = OfKind(page, ConnectLine);
    ASSERT_TRUE(pTheme && pFirst && pSecond && pTop && pHead && pMember && pLine);
    EXPECT_EQ(pTheme->GetID(), 0x4000 + d);
    EXPECT_EQ(pFirst->GetID(), 5 + d);
    EXPECT_EQ(pLine->GetID(), 0x4003 + d);
    EXPECT_EQ(OfKind(page, FactorLine)->GetID(), 0x4004 + d);

    EXPECT_EQ(Describe(pTheme), "The caption(first,second)");
    EXPECT_EQ(Describe(pTop), "top(leaf)");
    EXPECT_EQ(pLine->GetLinkFromObject(), pFirst);
    EXPECT_EQ(pLine->GetLinkToObject(), pSecond);
    EXPECT_EQ(pLine->m_ObjectData.Property.Figure.LinkFromID, pFirst->GetID());
    EXPECT_EQ(pLine->m_ObjectData.Property.Figure.LinkToID, pSecond->GetID());
    EXPECT_TRUE(pHead->IsCombined());
    EXPECT_TRUE(pMember->IsCombined());
    // The member leads back to the head, so the links of this combination do not end in null as a
    // plain list would.
    EXPECT_EQ(pMember->m_ObjectData.CombineNextID, pHead->GetID());
    for (COlvoObject* p : {pHead, pMember})
        EXPECT_EQ(p->m_ObjectData.CombineNextID, COlvoObject::GetIDOf(p->m_pCombineNext)) << p->GetID();
}

// An outline of the older products: the cards under the theme frame are
// shown, and the note shows the items the file switched on.
TEST_F(PageImportTest, DvpOutlineShowsEveryCardAndTheItemsThatAreOn)
{
    const fs::path path = Write("outline.dvp", DorvOutlineSample::Bytes());
    COlvoDoc doc;
    ASSERT_TRUE(doc.ImportPageFile(0, path.c_str()));
    const COlvoPage& page = *doc.GetPage(0);
    ASSERT_EQ(page.GetObjectCount(), 5);
    COlvoObject* pTheme = OfKind(page, Theme);
    ASSERT_NE(pTheme, nullptr);
    for (const char* text : {"alpha", "beta", "gamma"})
    {
        SCOPED_TRACE(text);
        COlvoObject* pCard = ByText(page, text);
        ASSERT_NE(pCard, nullptr);
        EXPECT_EQ(pCard->GetParent(), pTheme);
        EXPECT_TRUE(pCard->IsVisible());
    }
    COlvoObject* pNote = OfKind(page, Note);
    ASSERT_NE(pNote, nullptr);
    EXPECT_TRUE(pNote->IsVisible());
    // The three arrays are filled together, one place for each item. They need room for at least
    // the number of items in a card record, over which the loop below runs.
    char shown[8] = {};
    CString names[8];
    CString texts[8];
    pNote->GetDataInfoItems(shown, names, texts, nullptr);
    for (int i = 0; i < DorvCardRecord::ItemCount; ++i)
        EXPECT_EQ(shown[i] != 0, DorvOutlineSample::kItemOn[i] != 0) << i;
}

// The document's style table, byte for byte.
std::vector<BYTE> StyleBytes(const CStyleTable& table)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(table.GetEntries());
    return p == nullptr ? std::vector<BYTE>() : std::vector<BYTE>(p, p + table.GetCount() * sizeof(StyleEntry));
}

TEST_F(PageImportTest, DvpIntoPageHoldingElements)
{
    struct Case
    {
        const char* label;
        DWORD h; // the document's highest number
        DWORD d; // the shift of the file's numbers
    };
    // The file's smallest number is 5, that of the card "first". For h = 5 the shift is 5 + 2 - 5
    // = 2, and for h = 50 it is 47, which turns 5 into 52 and 0x4001 into 0x4030. With h = 3
    // nothing has to move.
    const Case cases[] = {
        {"numbers above the document's keep theirs", 3, 0},
        {"the smallest equal to the highest shifts", 5, 2},
        {"numbers below shift by h + 2 - s", 50, 47},
        {"every number below shifts", 0x5000, 0x4FFD},
    };
    const fs::path path = Write("old.dvp", MakeDvp());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const fs::path saved = scratch.Root() / "saved.tvx";
        {
            COlvoDoc doc;
            doc.GetHeader().Version = DocumentSettings::CurrentVersion;
            Populate(doc, c.h);
            // The spine's style, when the document has one, goes to factor
            // lines without owner; what the file set (their line colour)
            // stays.
            StyleEntry spine;
            // The style is found by a name from the resources, so the test takes the same string
            // instead of writing it out.
            spine.SetName(LoadResString(40329));
            spine.Foreground = RGB(1, 2, 3);
            spine.TextColor = RGB(4, 5, 6);
            ASSERT_GE(doc.GetStyleTable().AddEntry(spine), 0);
            // Only the name is set. The file has a style of this name with its own size, which is
            // how the update is recognised further down.
            StyleEntry level;
            level.SetName("Level1");
            ASSERT_GE(doc.GetStyleTable().AddEntry(level), 0);
            COlvoPage* pPage = doc.GetPage(0);
            pPage->SetName("kept");
            const LONG nPageId = pPage->GetPageId();
            ASSERT_TRUE(doc.ImportPageFile(0, path.c_str()));
            EXPECT_TRUE(messages.empty());
            // The file's page takes the page's place: its elements, theme
            // and paper; the page's name and id stay.
            ASSERT_EQ(doc.GetPage(0), pPage);
            EXPECT_EQ(doc.GetPageCount(), 4);
            EXPECT_EQ(pPage->GetPageId(), nPageId);
            EXPECT_STREQ(pPage->GetName(), "kept");
            EXPECT_STREQ(pPage->GetTheme(), "The caption");
            EXPECT_EQ(ByText(*pPage, "old"), nullptr);
            // The theme, four cards and four figures; the page setup is not part of this file.
            EXPECT_EQ(pPage->GetObjectCount(), 9);
            EXPECT_EQ(doc.GetPage(1)->GetFirstObject()->GetID(), c.h);
            ExpectDvpLinks(*pPage, c.d);
            ExpectUniqueNumbers(doc);
            // The factor line has the file's highest number, so the counter ends there and the
            // next new element goes above it.
            EXPECT_EQ(doc.GetMaxObjectId(), 0x4004 + c.d);
            for (COlvoObject* p : Chain(*pPage))
                EXPECT_EQ(p->m_pStyleTable, &doc.GetStyleTable());
            // "top" over "leaf" is one level.
            EXPECT_EQ(pPage->GetLevelCount(), 1);
            // A factor line without owner draws as the spine.
            const COlvoObject* pFactor = OfKind(*pPage, FactorLine);
            EXPECT_STREQ(pFactor->m_ObjectData.DiagramStyle.Name, spine.Name);
            EXPECT_STREQ(pFactor->m_ObjectData.DocumentStyle.Name, spine.Name);
            // Style and file are merged: the line colour is the file's, the text colour the
            // spine's.
            EXPECT_EQ(pFactor->m_ObjectData.DiagramStyle.Foreground, RGB(9, 9, 9));
            EXPECT_EQ(pFactor->m_ObjectData.DiagramStyle.TextColor, RGB(4, 5, 6));
            // The file's "Level１" style (11 points) updates the document's.
            EXPECT_EQ(doc.GetStyleTable().Find("Level1")->FontSize, 110);
            ASSERT_TRUE(doc.OnSaveDocument(saved.c_str()));
        }
        COlvoDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(saved.c_str()));
        ExpectDvpLinks(*reopened.GetPage(0), c.d);
        ExpectUniqueNumbers(reopened);
    }
}

// The file gives millimetres and the page keeps tenths, so what is read has to be multiplied by
// ten. A paper the file did not give is in tenths already and would be ten times too large if it
// were scaled along.
TEST_F(PageImportTest, DvpScalesOnlyThePaperTheFileGave)
{
    struct Case
    {
        const char* label;
        bool bPageSetup;
        BYTE nLayout;
        bool bA; // record A took the document block's paper (A4)
        bool bC; // record C took a paper (A4, or B5 from the page setup)
    };
    const Case cases[] = {
        {"diagram layout alone", false, DorvDocumentBlock::LayoutDiagram, true, false},
        {"diagram layout and page setup", true, DorvDocumentBlock::LayoutDiagram, true, true},
        {"document layout alone", false, DorvDocumentBlock::LayoutDocument, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        COlvoDoc doc;
        Populate(doc, 50);
        // The page's own paper, in tenths.
        PageRecord& record = doc.GetPage(0)->GetRecord();
        // The same wide paper in all three records, with margins unlike those of the file, so that
        // a kept record and a replaced one cannot look the same.
        for (PageModeData* pMode : {&record.ModeA, &record.ModeB, &record.ModeC})
        {
            pMode->Form.Width = 2970;
            pMode->Form.Height = 2100;
            pMode->Form.Margin = {150, 160, 170, 180};
            pMode->Form.HedaerPos = 100;
        }
        // A copy, not a reference: the record itself is changed by the import.
        const PageRecord before = record;
        const fs::path path = Write("paper.dvp", MakeDvp(c.bPageSetup, c.nLayout));
        ASSERT_TRUE(doc.ImportPageFile(0, path.c_str()));
        const PageRecord& after = doc.GetPage(0)->GetRecord();

        // A4 with margins 13, 11, 14, 12 (left, top, right, bottom); the
        // page setup's B5 lies across, margins 23, 21, 24, 22.
        auto expectPaper = [](const FormData& form, LONG w, LONG h, RECT margin) {
            EXPECT_EQ(form.Width, w);
            EXPECT_EQ(form.Height, h);
            EXPECT_EQ(form.Margin.left, margin.left);
            EXPECT_EQ(form.Margin.top, margin.top);
            EXPECT_EQ(form.Margin.right, margin.right);
            EXPECT_EQ(form.Margin.bottom, margin.bottom);
            // The original margins have to follow the new ones exactly, so the two rectangles are
            // compared byte by byte.
            EXPECT_EQ(std::memcmp(&form.OriginalMargin, &form.Margin, sizeof(RECT)), 0);
            // The header position is the upper margin cut to one byte. The values here, 110 and
            // 210, fit, so the mask leaves them unchanged.
            EXPECT_EQ(form.HedaerPos, margin.top & 0xFF);
            EXPECT_EQ(form.FooterPos, margin.bottom & 0xFF);
        };
        auto expectKept = [](const FormData& form, const FormData& was) {
            EXPECT_EQ(form.Width, was.Width);
            EXPECT_EQ(form.Height, was.Height);
            EXPECT_EQ(std::memcmp(&form.Margin, &was.Margin, sizeof(RECT)), 0);
            EXPECT_EQ(form.HedaerPos, was.HedaerPos);
        };
        const RECT a4 = {130, 110, 140, 120};
        if (c.bA)
            expectPaper(after.ModeA.Form, 2100, 2970, a4);
        else
            expectKept(after.ModeA.Form, before.ModeA.Form);
        // The page setup is asked for first because it decides record C when it is present; bC
        // alone would not tell which of the two papers to expect.
        if (c.bPageSetup)
            expectPaper(after.ModeC.Form, 2570, 1820, {230, 210, 240, 220});
        else if (c.bC)
            expectPaper(after.ModeC.Form, 2100, 2970, a4);
        else
            expectKept(after.ModeC.Form, before.ModeC.Form);
        // No file describes record B.
        EXPECT_EQ(std::memcmp(&after.ModeB, &before.ModeB, sizeof(PageModeData)), 0);
    }
}

// Here the import answers false and shows one message instead of throwing. Page record, elements,
// counter and styles are compared, since each could have been changed before the failure was
// noticed.
TEST_F(PageImportTest, DvpThatCannotBeReadFailsAndLeavesThePage)
{
    const DorvBytes whole = MakeDvp(true);
    DorvBytes badSignature = whole;
    // The signature follows the 256-byte title.
    badSignature.at(256) ^= 0xFF;
    badSignature.at(257) ^= 0xFF;
    DorvCardRecord theme = DorvSampleCard(1, DorvCardRecord::TypeTheme, "");
    // The block holds one card but claims 500, so reading by the claimed count would run past its
    // end.
    const DorvBytes overCounted =
        DorvDocumentBytes({DorvRecordBytes(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram)),
                           DorvCardBlockBytes({theme}, 500), DorvObjectBlockBytes({})});
    struct Case
    {
        std::string label;
        DorvBytes bytes;
        DWORD h = 50;
    };
    // In the last case the file is sound. The shift would be 0xFFFFFFFB + 2 - 5 = 0xFFFFFFF8; 5
    // becomes 0xFFFFFFFD, which still fits, but 0x4004 would run over 32 bits, so the import has
    // to be refused before anything is renumbered.
    std::vector<Case> cases = {{"bad signature", badSignature},
                               {"empty", {}},
                               {"four bytes", Bytes("DORV")},
                               {"more cards than the block holds", overCounted},
                               {"no numbers left above the document's", whole, 0xFFFFFFFB}};
    for (size_t cut : {size_t{100}, size_t{300}, whole.size() / 2, whole.size() - 1})
        cases.push_back({"cut at " + std::to_string(cut), DorvBytes(whole.begin(), whole.begin() + cut)});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The messages of the case before would otherwise be counted too, and exactly one is
        // expected.
        messages.clear();
        COlvoDoc doc;
        Populate(doc, c.h);
        // A style the file would update.
        StyleEntry level;
        // Without an entry that the file would update, an early change to the styles could go
        // unnoticed.
        level.SetName("Level1");
        ASSERT_GE(doc.GetStyleTable().AddEntry(level), 0);
        COlvoPage* pPage = doc.GetPage(0);
        const PageRecord before = pPage->GetRecord();
        COlvoObject* pFirst = pPage->GetFirstObject();
        const std::vector<BYTE> styles = StyleBytes(doc.GetStyleTable());
        const fs::path path = Write("bad.dvp", c.bytes);
        EXPECT_FALSE(doc.ImportPageFile(0, path.c_str()));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], LoadResString(40149).GetString());
        EXPECT_EQ(doc.GetPage(0), pPage);
        EXPECT_EQ(std::memcmp(&pPage->GetRecord(), &before, sizeof before), 0);
        EXPECT_EQ(pPage->GetFirstObject(), pFirst);
        EXPECT_EQ(pPage->GetObjectCount(), 2);
        EXPECT_EQ(doc.GetMaxObjectId(), c.h);
        // Compared as bytes, so that a change in any field of any entry shows, not only in the
        // size.
        EXPECT_EQ(StyleBytes(doc.GetStyleTable()), styles);
    }

    // A missing file fails as any file that cannot be opened does, before
    // the loader is asked.
    messages.clear();
    COlvoDoc doc;
    Populate(doc, 50);
    COlvoObject* pFirst = doc.GetPage(0)->GetFirstObject();
    // Throws would only tell that something was thrown. Here the class is asked for, and it has to
    // be read before Delete releases the exception.
    bool bFileException = false;
    try
    {
        doc.ImportPageFile(0, (scratch.Root() / "missing.dvp").c_str());
    }
    catch (CException* e)
    {
        bFileException = e->IsKindOf(RUNTIME_CLASS(CFileException));
        e->Delete();
    }
    EXPECT_TRUE(bFileException);
    // A missing file is reported by the exception alone; a message on top would tell the user
    // twice.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(doc.GetPage(0)->GetFirstObject(), pFirst);
    EXPECT_EQ(doc.GetPage(0)->GetObjectCount(), 2);
    EXPECT_EQ(doc.GetMaxObjectId(), 50u);
}

} // namespace

} // namespace page_import_test
