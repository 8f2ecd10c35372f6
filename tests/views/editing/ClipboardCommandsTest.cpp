// Copy and paste of elements through the program's own clipboard form, its
// text form and its metafile, without a window.
#include "views/editing/ClipboardCommands.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/WmfPlayer.h"
#include "framework/win/Clipboard.h"
#include "framework/win/GlobalMemory.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramDocumentTest.h"
#include "views/editing/ClipboardFormat.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <climits>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace clipboard_commands_test
{

namespace
{

const std::filesystem::path kFixture =
    std::filesystem::path(TIVANE_SOURCE_DIR) / "tests/fixtures/editing/own-element-block.bin";

class ClipboardCommands : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterKindPainters();
        doc = std::make_unique<COlvoDoc>();
        page = doc->GetPage(0);
        settings.pStyleTable = &doc->GetStyleTable();
    }
    void TearDown() override
    {
        doc.reset();
        CUndoStore::WaitForWriters();
        CProgramDocumentTest::TearDown();
    }
    // The clipboard emptied and holding one text, as another program leaves
    // it.
    static void PutText(const char* pszCp932)
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(CF_TEXT, AfxGlobalFromBytes(pszCp932, std::strlen(pszCp932) + 1));
        CloseClipboard();
    }

    COlvoObject* Add(COlvoPage& onPage, int nKind, const CRect& rc, const char* pszText = nullptr)
    {
        auto* p = new COlvoObject(nKind, &doc->GetStyleTable(), 20, 4, 8);
        p->SetRect(rc);
        if (pszText != nullptr)
            p->SetText(J(pszText));
        onPage.AppendObject(p);
        return p;
    }
    COlvoObject* Line(COlvoPage& onPage, COlvoObject* pFrom, COlvoObject* pTo)
    {
        COlvoObject* p = Add(onPage, ElementKind::ConnectLine, CRect(0, 0, 10, 10));
        p->SetLinkFrom(pFrom, 15);
        if (pTo != nullptr)
            p->SetLinkTo(pTo, 15);
        p->RecalcLinkLine();
        return p;
    }

    // The page of the golden block: an island of two cards with a line
    // between them, and a factor line with its label.
    struct Sample
    {
        COlvoObject *pHead, *pCard1, *pCard2, *pLine, *pFactor, *pLabel;
    };
    Sample BuildSample(COlvoPage& onPage)
    {
        Sample s{};
        s.pHead = Add(onPage, ElementKind::Card, CRect(100, 100, 260, 160), "島の見出し");
        s.pCard1 = onPage.AddChildCard(s.pHead);
        s.pCard1->SetText(J("カード一"));
        s.pCard2 = onPage.AddChildCard(s.pHead);
        s.pCard2->SetText(J("カード二"));
        s.pLine = Line(onPage, s.pCard1, s.pCard2);
        s.pFactor = Add(onPage, ElementKind::FactorLine, CRect(400, 300, 700, 300));
        s.pLabel = Add(onPage, ElementKind::TextBox, CRect(420, 260, 520, 290), "要因");
        s.pLabel->SetOwner(s.pFactor);
        for (COlvoObject* p : {s.pHead, s.pLine, s.pFactor})
            p->SetSelect(true);
        return s;
    }

    std::vector<BYTE> CopyBlock(COlvoPage& onPage) { return WriteElementBlock(onPage, GetCopiedElements(onPage)); }

    PasteResult Paste(COlvoDoc& into, const std::vector<BYTE>& block, std::vector<COlvoObject*>* pSelected = nullptr)
    {
        return PasteElementBlock(into, 0, block.data(), block.size(), settings, place, 100, pSelected, nullptr);
    }

    // The page from element nFrom on, one line per element: kind, text,
    // and its links as positions in that list ("-" for none).
    static std::string Describe(COlvoPage& onPage, int nFrom)
    {
        std::vector<COlvoObject*> list;
        int i = 0;
        for (COlvoObject* p = onPage.GetFirstObject(); p != nullptr; p = p->GetNext(), ++i)
        {
            if (i >= nFrom)
                list.push_back(p);
        }
        auto pos = [&](const COlvoObject* q) -> std::string {
            for (size_t k = 0; k < list.size(); ++k)
            {
                if (list[k] == q)
                    return std::to_string(k);
            }
            return q == nullptr ? "-" : "outside";
        };
        std::ostringstream out;
        for (COlvoObject* p : list)
        {
            out << p->GetType() << " '" << U(CString(p->GetText(false))) << "' parent " << pos(p->GetParent())
                << " child " << pos(p->GetChild()) << " younger " << pos(p->GetYounger()) << " owner "
                << pos(p->GetOwner()) << " from " << pos(p->GetLinkFromObject()) << " to " << pos(p->GetLinkToObject())
                << " combine " << pos(p->GetCombineNext(true)) << " sel " << p->IsSelected() << "\n";
        }
        return out.str();
    }

    std::unique_ptr<COlvoDoc> doc;
    COlvoPage* page = nullptr;
    ElementBlockSettings settings;
    PastePlacement place{CRect(0, 0, 800, 600), false, CPoint()};
};

// ---- a block made by hand, record by record, as the form is laid out

class CHandBlock
{
public:
    explicit CHandBlock(CStyleTable* pStyles) : m_pStyles(pStyles) {}
    void Count(DWORD n) { Put(&n, 4); }
    void Byte(BYTE b) { m_bytes.push_back(b); }
    // A record of an element of the kind, its numbers set as given.
    ObjectData& Record(int nKind, const char* pszText, const CRect& rc)
    {
        m_elements.push_back(std::make_unique<COlvoObject>(nKind, m_pStyles, 20, 4, 8));
        COlvoObject& e = *m_elements.back();
        e.SetRect(rc);
        if (pszText != nullptr)
            e.SetText(J(pszText));
        return e.m_ObjectData;
    }
    // Writes the next record not yet written.
    void Next()
    {
        COlvoObject& e = *m_elements.at(m_nWritten++);
        std::vector<BYTE> image(e.GetSaveToMemorySize());
        e.SaveToMemory(image.data());
        m_bytes.insert(m_bytes.end(), image.begin(), image.end());
    }
    // Writes the records made since the last call, in order.
    void Flush()
    {
        for (; m_nWritten < m_elements.size(); ++m_nWritten)
        {
            COlvoObject& e = *m_elements[m_nWritten];
            std::vector<BYTE> image(e.GetSaveToMemorySize());
            e.SaveToMemory(image.data());
            m_bytes.insert(m_bytes.end(), image.begin(), image.end());
        }
    }
    const std::vector<BYTE>& Bytes()
    {
        Flush();
        return m_bytes;
    }

private:
    void Put(const void* p, size_t n)
    {
        const auto* b = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    CStyleTable* m_pStyles;
    std::vector<std::unique_ptr<COlvoObject>> m_elements;
    size_t m_nWritten = 0;
    std::vector<BYTE> m_bytes;
};

// The own form of the sample page is the committed block, byte for byte;
// a block laid out by hand from the form's table pastes the same elements
// with the same links.
TEST_F(ClipboardCommands, OwnFormOfAPageIsTheGoldenBlockAndAHandMadeBlockPastesTheSame)
{
    BuildSample(*page);
    const std::vector<BYTE> block = CopyBlock(*page);
    ASSERT_FALSE(block.empty());
    if (std::getenv("TIVANE_WRITE_GOLDEN") != nullptr)
    {
        std::filesystem::create_directories(kFixture.parent_path());
        std::ofstream(kFixture, std::ios::binary)
            .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    }
    std::ifstream in(kFixture, std::ios::binary);
    const std::vector<BYTE> golden((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(golden.empty()) << kFixture;
    EXPECT_TRUE(block == golden) << "the own form changed: " << block.size() << " bytes, the fixture " << golden.size();

    // Three groups: the island with its cards, the line, the factor line
    // with its label.
    CHandBlock hand(&doc->GetStyleTable());
    hand.Count(3);
    ObjectData& head = hand.Record(ElementKind::Card, "島の見出し", CRect(100, 100, 260, 160));
    head.ID = 501;
    head.ChildID = 502;
    ObjectData& card1 = hand.Record(ElementKind::Card, "カード一", CRect(6, 40, 86, 80));
    card1.ID = 502;
    card1.ParentID = 501;
    card1.YoungerID = 503;
    ObjectData& card2 = hand.Record(ElementKind::Card, "カード二", CRect(6, 90, 86, 130));
    card2.ID = 503;
    card2.ParentID = 501;
    card2.ElderID = 502;
    ObjectData& line = hand.Record(ElementKind::ConnectLine, nullptr, CRect(0, 0, 10, 10));
    line.ID = 504;
    line.Property.Figure.LinkFromID = 502;
    line.Property.Figure.LinkToID = 503;
    ObjectData& factor = hand.Record(ElementKind::FactorLine, nullptr, CRect(400, 300, 700, 300));
    factor.ID = 505;
    hand.Flush();
    hand.Byte(1);
    ObjectData& label = hand.Record(ElementKind::TextBox, "要因", CRect(420, 260, 520, 290));
    label.ID = 506;
    label.OwnerID = 505;
    hand.Flush();
    hand.Byte(0);

    COlvoDoc fromGolden, fromHand;
    ASSERT_EQ(Paste(fromGolden, golden), PasteResult::Pasted);
    ASSERT_EQ(Paste(fromHand, hand.Bytes()), PasteResult::Pasted);
    const std::string expected = "2 '島の見出し' parent - child 1 younger - owner - from - to - combine - sel 1\n"
                                 "2 'カード一' parent 0 child - younger 2 owner - from - to - combine - sel 0\n"
                                 "2 'カード二' parent 0 child - younger - owner - from - to - combine - sel 0\n"
                                 "24 '' parent - child - younger - owner - from 1 to 2 combine - sel 1\n"
                                 "25 '' parent - child - younger - owner - from - to - combine - sel 1\n"
                                 "15 '要因' parent - child - younger - owner 4 from - to - combine - sel 1\n";
    EXPECT_EQ(Describe(*fromGolden.GetPage(0), 0), expected);
    EXPECT_EQ(Describe(*fromHand.GetPage(0), 0), expected);
}

// A copied island brings its cards, a line between copied cards is linked to
// the copies, and a line to an element left behind arrives with that end
// free. Two pastes land centred on the same spot, on top of each other.
TEST_F(ClipboardCommands, IslandCopiesRelinkInnerLinesAndOuterOnesArriveUnattached)
{
    Sample s = BuildSample(*page);
    COlvoObject* pOutside = Add(*page, ElementKind::Card, CRect(600, 50, 700, 90), "外");
    COlvoObject* pOuter = Line(*page, s.pCard2, pOutside);
    pOuter->SetSelect(true);
    const std::vector<BYTE> block = CopyBlock(*page);
    const int nBefore = page->GetObjectCount();

    std::vector<COlvoObject*> first, second;
    ASSERT_EQ(Paste(*doc, block, &first), PasteResult::Pasted);
    const int nAfterFirst = page->GetObjectCount();
    ASSERT_EQ(Paste(*doc, block, &second), PasteResult::Pasted);
    EXPECT_EQ(page->GetObjectCount() - nAfterFirst, nAfterFirst - nBefore);

    const std::string described = Describe(*page, nBefore);
    const std::string once = "2 '島の見出し' parent - child 1 younger - owner - from - to - combine - sel 0\n"
                             "2 'カード一' parent 0 child - younger 2 owner - from - to - combine - sel 0\n"
                             "2 'カード二' parent 0 child - younger - owner - from - to - combine - sel 0\n"
                             "24 '' parent - child - younger - owner - from 1 to 2 combine - sel 0\n"
                             "25 '' parent - child - younger - owner - from - to - combine - sel 0\n"
                             "15 '要因' parent - child - younger - owner 4 from - to - combine - sel 0\n"
                             "24 '' parent - child - younger - owner - from 2 to - combine - sel 0\n";
    // Only the second paste stays selected; its links lead to its own copies.
    std::string expected = once;
    std::istringstream lines(once);
    int n = 0;
    for (std::string l; std::getline(lines, l); ++n)
    {
        // Shift every position of the second copy by seven.
        std::string shifted;
        std::istringstream words(l);
        for (std::string w, prev; words >> w; prev = w)
        {
            if (!shifted.empty())
                shifted += ' ';
            const bool bLink = prev == "parent" || prev == "child" || prev == "younger" || prev == "owner" ||
                               prev == "from" || prev == "to" || prev == "combine";
            if (bLink && w != "-")
                w = std::to_string(std::stoi(w) + 7);
            if (prev == "sel")
                w = n == 0 || n == 3 || n == 4 || n == 5 || n == 6 ? "1" : "0";
            shifted += w;
        }
        expected += shifted + "\n";
    }
    EXPECT_EQ(described, expected);

    // The originals keep their links.
    EXPECT_EQ(s.pLine->GetLinkFromObject(), s.pCard1);
    EXPECT_EQ(pOuter->GetLinkToObject(), pOutside);
    // Both copies centred in the visible area: the same place.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i]->GetRect(100, true, false, true, false), second[i]->GetRect(100, true, false, true, false));
}

// The block is centred in the visible part with truncating halves, or put
// with its corner at the pointer.
TEST_F(ClipboardCommands, PlacementCentresTruncatingOrGoesToThePointer)
{
    struct Case
    {
        CRect rcBlock, rcVisible;
        bool bAtPointer;
        CPoint ptPointer, expected;
    };
    const Case cases[] = {
        {CRect(0, 0, 101, 101), CRect(0, 0, 200, 200), false, {}, CPoint(49, 49)},
        {CRect(10, 20, 111, 121), CRect(0, 0, 200, 200), false, {}, CPoint(39, 29)},
        {CRect(0, 0, 301, 100), CRect(50, 60, 250, 260), false, {}, CPoint(0, 110)},
        {CRect(0, 0, 301, 101), CRect(0, 0, 200, 200), false, {}, CPoint(-50, 49)},
        {CRect(40, 50, 90, 90), CRect(0, 0, 200, 200), true, CPoint(300, 10), CPoint(260, -40)},
        // A damaged block spanning more than a coordinate holds: the offset
        // is worked out wide and held, never wrapped.
        {CRect(-33362683, 0, 2130939898, 10), CRect(0, 0, 200, 200), false, {}, CPoint(-1048788507, 95)},
        {CRect(INT_MIN, INT_MIN, 0, 0), CRect(0, 0, 200, 200), true, CPoint(INT_MAX, 0),
         CPoint(INT_MAX / 2, INT_MAX / 2)},
    };
    for (const Case& c : cases)
    {
        const PastePlacement p{c.rcVisible, c.bAtPointer, c.ptPointer};
        EXPECT_EQ(PasteOffset(c.rcBlock, p), c.expected) << c.rcBlock.left << "," << c.rcBlock.right;
    }
}

// A block whose centring would carry an element past the coordinates a page
// holds is pasted where its elements were.
TEST_F(ClipboardCommands, BlockThatWouldLeaveThePageStaysWhereItWas)
{
    CHandBlock h(&doc->GetStyleTable());
    h.Count(2);
    h.Record(ElementKind::Rectangle, nullptr, CRect(-1000000, 0, -999900, 50)).ID = 1;
    h.Record(ElementKind::Rectangle, nullptr, CRect(999000, 0, 999900, 50)).ID = 2;
    std::vector<COlvoObject*> selected;
    ASSERT_EQ(Paste(*doc, h.Bytes(), &selected), PasteResult::Pasted);
    ASSERT_EQ(selected.size(), 2u);
    const RECT& a = selected[0]->m_ObjectData.Rect;
    const RECT& b = selected[1]->m_ObjectData.Rect;
    EXPECT_EQ(std::vector<LONG>({a.left, a.right, b.left, b.right}),
              std::vector<LONG>({-1000000, -999900, 999000, 999900}));
    // What was pasted copies and pastes again.
    EXPECT_EQ(Paste(*doc, CopyBlock(*page)), PasteResult::Pasted);
}

// A theme frame pasted onto a page that holds one is left out; the rest is
// pasted and an element linked to it arrives unattached.
TEST_F(ClipboardCommands, SecondThemeFrameIsLeftOut)
{
    COlvoObject* pTheme = Add(*page, ElementKind::Theme, CRect(10, 10, 300, 60), "テーマ");
    COlvoObject* pCard = Add(*page, ElementKind::Card, CRect(10, 100, 90, 140), "カード");
    COlvoObject* pLine = Line(*page, pTheme, pCard);
    for (COlvoObject* p : {pTheme, pCard, pLine})
        p->SetSelect(true);
    const std::vector<BYTE> block = CopyBlock(*page);
    const int nBefore = page->GetObjectCount();
    bool bDropped = false;
    ASSERT_EQ(PasteElementBlock(*doc, 0, block.data(), block.size(), settings, place, 100, nullptr, &bDropped),
              PasteResult::Pasted);
    EXPECT_TRUE(bDropped);
    EXPECT_EQ(Describe(*page, nBefore), "2 'カード' parent - child - younger - owner - from - to - combine - sel 1\n"
                                        "24 '' parent - child - younger - owner - from - to 0 combine - sel 1\n");

    // Onto a page without one it is pasted and names the page and the
    // document.
    COlvoPage* pOther = doc->GetPage(0);
    COlvoDoc fresh;
    ASSERT_EQ(PasteElementBlock(fresh, 0, block.data(), block.size(), settings, place, 100, nullptr, &bDropped),
              PasteResult::Pasted);
    EXPECT_FALSE(bDropped);
    EXPECT_EQ(U(CString(fresh.GetPage(0)->GetTheme())), "テーマ");
    EXPECT_EQ(U(fresh.GetTitleText()), "テーマ");
    (void)pOther;
}

// A combination is written once, member after member, and pasted chained.
TEST_F(ClipboardCommands, CombinationTravelsAsOneGroup)
{
    COlvoObject* a = Add(*page, ElementKind::Rectangle, CRect(10, 10, 50, 50));
    COlvoObject* b = Add(*page, ElementKind::Ellipse, CRect(60, 10, 100, 50));
    COlvoObject* c = Add(*page, ElementKind::Rectangle, CRect(110, 10, 150, 50));
    a->SetCombineNext(b);
    b->SetCombineNext(c);
    for (COlvoObject* p : {a, b, c})
        p->SetSelect(true);
    const std::vector<BYTE> block = CopyBlock(*page);
    DWORD nCount = 0;
    std::memcpy(&nCount, block.data(), 4);
    EXPECT_EQ(nCount, 1u);
    const int nBefore = page->GetObjectCount();
    ASSERT_EQ(Paste(*doc, block), PasteResult::Pasted);
    EXPECT_EQ(Describe(*page, nBefore), "10 '' parent - child - younger - owner - from - to - combine 1 sel 1\n"
                                        "9 '' parent - child - younger - owner - from - to - combine 2 sel 0\n"
                                        "10 '' parent - child - younger - owner - from - to - combine - sel 0\n");
}

// A factor line goes with what it owns, down the factor lines it owns: each
// owned element is written once inside its owner's group, and pastes owned
// by the copy of its owner, selected with it.
TEST_F(ClipboardCommands, FactorLinesTakeWhatTheyOwnAlongNested)
{
    COlvoObject* pSpine = Add(*page, ElementKind::FactorLine, CRect(0, 300, 400, 300));
    COlvoObject* pBone = Add(*page, ElementKind::FactorLine, CRect(100, 200, 150, 300));
    pBone->SetOwner(pSpine);
    COlvoObject* pCause = Add(*page, ElementKind::TextBox, CRect(60, 170, 140, 195), "原因");
    pCause->SetOwner(pBone);
    COlvoObject* pHidden = Add(*page, ElementKind::TextBox, CRect(160, 170, 240, 195), "消えた");
    pHidden->SetOwner(pBone);
    pHidden->SetDeleted(true);
    pSpine->SetSelect(true);
    pCause->SetSelect(true); // inside a selected container: no group of its own
    const std::vector<BYTE> block = CopyBlock(*page);
    DWORD nCount = 0;
    std::memcpy(&nCount, block.data(), 4);
    EXPECT_EQ(nCount, 1u);
    EXPECT_EQ(block.size(), 4 + 3 * sizeof(ObjectData) + 4) << "three records, two lists of owned elements";

    COlvoDoc other;
    std::vector<COlvoObject*> selected;
    ASSERT_EQ(Paste(other, block, &selected), PasteResult::Pasted);
    EXPECT_EQ(Describe(*other.GetPage(0), 0),
              "25 '' parent - child - younger - owner - from - to - combine - sel 1\n"
              "25 '' parent - child - younger - owner 0 from - to - combine - sel 1\n"
              "15 '原因' parent - child - younger - owner 1 from - to - combine - sel 1\n");
    EXPECT_EQ(selected.size(), 3u);
}

// Blocks that break the form's rules paste nothing and leave the page as it
// was: counts past the end, owned flags other than 0 and 1, links that close
// an owner, parent or sibling cycle, nesting past the bound, cut records.
TEST_F(ClipboardCommands, DamagedBlocksPasteNothing)
{
    CStyleTable* pStyles = &doc->GetStyleTable();
    struct Case
    {
        const char* name;
        std::function<std::vector<BYTE>()> make;
    };
    auto factorWithTwo = [pStyles](std::function<void(ObjectData&, ObjectData&)> link, BYTE flag2 = 1) {
        CHandBlock h(pStyles);
        h.Count(1);
        h.Record(ElementKind::FactorLine, nullptr, CRect(0, 0, 100, 0)).ID = 1;
        ObjectData& a = h.Record(ElementKind::TextBox, "a", CRect(0, 0, 20, 20));
        a.ID = 2;
        a.OwnerID = 1;
        ObjectData& b = h.Record(ElementKind::TextBox, "b", CRect(0, 0, 20, 20));
        b.ID = 3;
        b.OwnerID = 1;
        link(a, b);
        h.Next();
        h.Byte(1);
        h.Next();
        h.Byte(flag2);
        h.Next();
        h.Byte(0);
        return h.Bytes();
    };
    const Case cases[] = {
        {"empty", [] { return std::vector<BYTE>{}; }},
        {"count past the end",
         [pStyles] {
             CHandBlock h(pStyles);
             h.Count(2);
             h.Record(ElementKind::Card, "x", CRect(0, 0, 10, 10));
             return h.Bytes();
         }},
        {"huge count",
         [pStyles] {
             CHandBlock h(pStyles);
             h.Count(0xFFFFFFFFu);
             h.Record(ElementKind::Card, "x", CRect(0, 0, 10, 10));
             return h.Bytes();
         }},
        {"record cut short",
         [pStyles] {
             CHandBlock h(pStyles);
             h.Count(1);
             h.Record(ElementKind::Card, "x", CRect(0, 0, 10, 10));
             std::vector<BYTE> b = h.Bytes();
             b.resize(b.size() - 100);
             return b;
         }},
        {"owned flag 2", [&] { return factorWithTwo([](ObjectData&, ObjectData&) {}, 2); }},
        {"owned list without its end",
         [&] {
             std::vector<BYTE> b = factorWithTwo([](ObjectData&, ObjectData&) {});
             b.pop_back();
             return b;
         }},
        {"parent cycle",
         [&] {
             return factorWithTwo([](ObjectData& a, ObjectData& b) {
                 a.ParentID = 3;
                 b.ParentID = 2;
             });
         }},
        {"sibling cycle",
         [&] {
             return factorWithTwo([](ObjectData& a, ObjectData& b) {
                 a.YoungerID = 3;
                 b.YoungerID = 2;
             });
         }},
        {"own younger sibling", [&] { return factorWithTwo([](ObjectData& a, ObjectData&) { a.YoungerID = 2; }); }},
        {"child that is its parent's parent",
         [&] {
             return factorWithTwo([](ObjectData& a, ObjectData& b) {
                 a.ChildID = 3;
                 b.ChildID = 2;
             });
         }},
        {"owner cycle",
         [pStyles] {
             CHandBlock h(pStyles);
             h.Count(2);
             ObjectData& a = h.Record(ElementKind::Card, "a", CRect(0, 0, 10, 10));
             a.ID = 7;
             a.OwnerID = 8;
             ObjectData& b = h.Record(ElementKind::Card, "b", CRect(0, 0, 10, 10));
             b.ID = 8;
             b.OwnerID = 7;
             return h.Bytes();
         }},
        {"nested past the bound",
         [pStyles] {
             CHandBlock h(pStyles);
             h.Count(1);
             for (int i = 0; i <= kMaxElementBlockDepth + 1; ++i)
             {
                 ObjectData& d = h.Record(ElementKind::Card, "n", CRect(0, 0, 10, 10));
                 d.ID = static_cast<DWORD>(i + 1);
                 d.ChildID = static_cast<DWORD>(i + 2);
             }
             return h.Bytes();
         }},
        {"a kind no element has",
         [pStyles] {
             CHandBlock h(pStyles);
             h.Count(1);
             h.Record(ElementKind::Card, "x", CRect(0, 0, 10, 10)).Type = 0;
             return h.Bytes();
         }},
        {"combination that never ends",
         [pStyles] {
             CHandBlock h(pStyles);
             h.Count(1);
             for (int i = 0; i < 3; ++i)
                 h.Record(ElementKind::Rectangle, nullptr, CRect(0, 0, 10, 10)).CombineNextID = 9;
             return h.Bytes();
         }},
    };
    COlvoObject* pKeep = Add(*page, ElementKind::Card, CRect(0, 0, 80, 40), "残る");
    pKeep->SetSelect(true);
    for (const Case& c : cases)
    {
        const std::vector<BYTE> block = c.make();
        EXPECT_EQ(Paste(*doc, block), PasteResult::Damaged) << c.name;
        EXPECT_EQ(page->GetObjectCount(), 1) << c.name;
        EXPECT_TRUE(pKeep->IsSelected()) << c.name;
    }
    // The same shapes without the fault paste.
    EXPECT_EQ(Paste(*doc, factorWithTwo([](ObjectData& a, ObjectData&) { a.YoungerID = 3; })), PasteResult::Pasted);
    EXPECT_EQ(page->GetObjectCount(), 4);
}

// The text form: trimmed texts on lines of their own, island cards indented
// by their depth, a nine-cell frame's outer cells clockwise, and a factor
// line's elements with those of the factor lines it owns one tab deeper,
// also when nothing came before them.
TEST_F(ClipboardCommands, TextFormListsIslandsFramesAndFactorLines)
{
    COlvoObject* pHead = Add(*page, ElementKind::Card, CRect(0, 0, 100, 40), "  見出し ");
    COlvoObject* c1 = page->AddChildCard(pHead);
    c1->SetText(J("子一"));
    COlvoObject* c11 = page->AddChildCard(c1);
    c11->SetText(J("孫"));
    COlvoObject* c2 = page->AddChildCard(pHead);
    c2->SetText(J("子二"));
    pHead->SetSelect(true);
    EXPECT_EQ(U(MakeSelectionText(*page)), "見出し\r\n\t子一\r\n\t\t孫\r\n\t子二");

    // A factor line without text whose first owned element is a factor line
    // without text: the nested label still appears.
    COlvoDoc other;
    COlvoPage& p2 = *other.GetPage(0);
    COlvoObject* pFactor = Add(p2, ElementKind::FactorLine, CRect(0, 100, 300, 100));
    COlvoObject* pBone = Add(p2, ElementKind::FactorLine, CRect(50, 50, 100, 100));
    pBone->SetOwner(pFactor);
    COlvoObject* pDeep = Add(p2, ElementKind::TextBox, CRect(50, 20, 120, 40), "深い要因");
    pDeep->SetOwner(pBone);
    COlvoObject* pLabel = Add(p2, ElementKind::TextBox, CRect(150, 20, 220, 40), " 要因 ");
    pLabel->SetOwner(pFactor);
    pFactor->SetSelect(true);
    EXPECT_EQ(U(MakeSelectionText(p2)), "\t深い要因\r\n要因");

    // Nothing selected: no text.
    pFactor->SetSelect(false);
    EXPECT_TRUE(MakeSelectionText(p2).IsEmpty());
}

// The metafile form plays in libwmf, which knows nothing of this program:
// it reads the picture of a copied card and draws its text.
TEST_F(ClipboardCommands, MetafilePlaysInAnIndependentReader)
{
    const QString svgTool = QStandardPaths::findExecutable("wmf2svg");
    if (svgTool.isEmpty())
        GTEST_SKIP() << "libwmf-bin is not installed";
    COlvoObject* pCard = Add(*page, ElementKind::Card, CRect(100, 100, 300, 180), "Copied");
    pCard->SetSelect(true);
    const std::vector<COlvoObject*> copied = GetCopiedElements(*page);
    const CRect rc = GetCopiedBounds(copied);
    EXPECT_EQ(rc.left, pCard->GetRect(100, true, true, true, false).left - 6);
    const std::vector<BYTE> bits = MakeCopyMetafileBits(copied, rc);
    ASSERT_GT(bits.size(), sizeof(METAHEADER));
    LONG mm = 0, cx = 0, cy = 0;
    GetCopyMetafileExtent(rc, mm, cx, cy);
    EXPECT_EQ(mm, 8);
    EXPECT_EQ(cx, MulDiv(rc.Width(), 254, 860) * 100);

    PLACEABLEMETAHEADER ph{};
    ph.key = PLACEABLE_WMF_KEY;
    ph.right = static_cast<SHORT>(rc.Width());
    ph.bottom = static_cast<SHORT>(rc.Height());
    ph.inch = 96;
    const auto* w = reinterpret_cast<const WORD*>(&ph);
    for (int i = 0; i < 10; ++i)
        ph.checksum ^= w[i];
    const std::filesystem::path dir(TIVANE_BINARY_DIR);
    const std::filesystem::path wmf = dir / "clipboard-copy.wmf";
    {
        std::ofstream out(wmf, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&ph), sizeof(ph));
        out.write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
    }
    const std::filesystem::path svg = dir / "clipboard-copy.svg";
    std::filesystem::remove(svg);
    ASSERT_EQ(
        QProcess::execute(svgTool, {"-o", QString::fromStdString(svg.string()), QString::fromStdString(wmf.string())}),
        0);
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The card's frame, and its text (libwmf writes a text element per
    // character).
    EXPECT_NE(text.find("<rect "), std::string::npos) << text.substr(0, 2000);
    std::string shown;
    for (size_t at = text.find("\t>"); at != std::string::npos; at = text.find("\t>", at + 2))
        shown += text.substr(at + 2, text.find("</text>", at) - at - 2);
    EXPECT_EQ(shown, "Copied") << text.substr(0, 2000);
}

// The extent of the metafile's header in both of its forms.
TEST_F(ClipboardCommands, MetafileExtentFallsBackToIsotropicWhenNotPositive)
{
    LONG mm = 0, cx = 0, cy = 0;
    GetCopyMetafileExtent(CRect(0, 0, 860, 430), mm, cx, cy);
    EXPECT_EQ(mm, 8);
    EXPECT_EQ(cx, 25400);
    EXPECT_EQ(cy, 12700);
    GetCopyMetafileExtent(CRect(0, 0, 860, 1), mm, cx, cy);
    EXPECT_EQ(mm, 7);
    EXPECT_EQ(cx, -2540);
    EXPECT_EQ(cy, 0);
}

// Copy puts the text, a bitmap, a metafile and the own form; paste takes the
// own form back under one undo step "貼り付け" and selects what it added.
TEST_F(ClipboardCommands, CopyAndPasteThroughTheClipboard)
{
    BuildSample(*page);
    CEditContext c = CEditContext::ForPage(doc.get());
    c.rcVisible = CRect(0, 0, 800, 600);
    ASSERT_TRUE(CanCopySelection(c));
    ASSERT_TRUE(CopySelectionToClipboard(c, nullptr));
    ASSERT_TRUE(OpenClipboard(nullptr));
    for (UINT nFormat : {CF_TEXT, CF_BITMAP, CF_METAFILEPICT, GetElementClipboardFormat()})
        EXPECT_TRUE(IsClipboardFormatAvailable(nFormat)) << nFormat;
    HANDLE hText = GetClipboardData(CF_TEXT);
    ASSERT_NE(hText, nullptr);
    EXPECT_EQ(U(CString(static_cast<const char*>(GlobalLock(hText)))),
              "島の見出し\r\n\tカード一\r\n\tカード二\r\n要因");
    GlobalUnlock(hText);
    // The bitmap, for a person to look at: the island, the line and the
    // factor line with its label on white.
    HANDLE hDib = GetClipboardData(CF_DIB);
    ASSERT_NE(hDib, nullptr);
    QImage picture;
    ASSERT_TRUE(Dib::PackedToImage(GlobalLock(hDib), GlobalSize(hDib), picture));
    GlobalUnlock(hDib);
    const CRect rcBounds = GetCopiedBounds(GetCopiedElements(*page));
    EXPECT_EQ(picture.width(), rcBounds.Width());
    EXPECT_EQ(picture.height(), rcBounds.Height());
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    picture.save(QString::fromStdString((std::filesystem::path(TIVANE_BINARY_DIR) / "clipboard-copy.png").string()));
    CloseClipboard();
    EXPECT_TRUE(CanPasteFromClipboard());

    const size_t nUndo = doc->GetUndoNames().size();
    const int nBefore = page->GetObjectCount();
    CEditFeedback f;
    ASSERT_TRUE(PasteFromClipboard(c, f, false, nullptr));
    EXPECT_EQ(page->GetObjectCount(), nBefore + 6);
    ASSERT_EQ(doc->GetUndoNames().size(), nUndo + 1);
    EXPECT_EQ(U(doc->GetUndoNames().back()), "貼り付け");
    EXPECT_TRUE(f.HasSelectionChanged());
    EXPECT_TRUE(f.HasChanged());
    EXPECT_TRUE(f.GetMessages().empty());
    EXPECT_EQ(c.sel.nSelectCount, 4); // the head, the line, the factor line and its label
}

// The bitmap is drawn from the copied block only when someone asks for it,
// and shows the page as it was at the copy, pixel for pixel.
TEST_F(ClipboardCommands, CopysBitmapIsDrawnWhenAskedAsThePageWasAtTheCopy)
{
    Sample s = BuildSample(*page);
    Add(*page, ElementKind::Rectangle, CRect(300, 120, 380, 200))->SetSelect(true);
    Add(*page, ElementKind::Ellipse, CRect(320, 220, 420, 260), "楕円")->SetSelect(true);
    // Styles as the program keeps them (the last card of a branch thinnest).
    for (COlvoObject* p = page->GetFirstObject(); p != nullptr; p = p->GetNext())
        p->ReapplyNamedStyles();
    s.pLine->RecalcLinkLine();
    const std::vector<COlvoObject*> copied = GetCopiedElements(*page);
    const CRect rcBounds = GetCopiedBounds(copied);
    auto clipboardPicture = [] {
        QImage picture;
        EXPECT_TRUE(OpenClipboard(nullptr));
        if (HANDLE hDib = GetClipboardData(CF_DIB))
        {
            EXPECT_TRUE(Dib::PackedToImage(GlobalLock(hDib), GlobalSize(hDib), picture));
            GlobalUnlock(hDib);
        }
        CloseClipboard();
        return picture;
    };
    // What drawing the live page gives.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_BITMAP, MakeCopyBitmap(copied, rcBounds)), nullptr);
    CloseClipboard();
    const QImage drawnNow = clipboardPicture();
    ASSERT_FALSE(drawnNow.isNull());

    CEditContext c = CEditContext::ForPage(doc.get());
    ASSERT_TRUE(CopySelectionToClipboard(c, nullptr));
    // The page changes after the copy; the picture does not follow.
    s.pCard1->SetText(J("後で変えた"));
    s.pHead->OffsetBy(40, 40);
    EXPECT_EQ(clipboardPicture(), drawnNow);
}

// A damaged block pastes nothing, drops its undo step and says so with the
// program's own message; a block that only repeats the page's theme frame
// pastes nothing either, with the warning beep and message 40448.
TEST_F(ClipboardCommands, RefusedPastesLeaveNoUndoStep)
{
    COlvoObject* pTheme = Add(*page, ElementKind::Theme, CRect(10, 10, 300, 60), "テーマ");
    pTheme->SetSelect(true);
    const std::vector<BYTE> themeOnly = CopyBlock(*page);
    CEditContext c = CEditContext::ForPage(doc.get());
    const size_t nUndo = doc->GetUndoNames().size();

    std::vector<BYTE> damaged = themeOnly;
    damaged[0] = 9; // nine groups promised, one there
    CEditFeedback f;
    EXPECT_FALSE(PasteElementsCommand(c, f, damaged.data(), damaged.size(), false));
    EXPECT_EQ(doc->GetUndoNames().size(), nUndo);
    ASSERT_EQ(f.GetMessages().size(), 1u);
    EXPECT_EQ(f.GetMessages()[0].nStringId, IDS_PASTE_DAMAGED);
    EXPECT_EQ(U(LoadProgramString(IDS_PASTE_DAMAGED)),
              "クリップボードにコピーされているオブジェクトが壊れているため、貼り付けられませんでした。");

    CEditFeedback g;
    EXPECT_FALSE(PasteElementsCommand(c, g, themeOnly.data(), themeOnly.size(), false));
    EXPECT_EQ(doc->GetUndoNames().size(), nUndo);
    EXPECT_EQ(g.GetBeepCount(), 1);
    ASSERT_EQ(g.GetMessages().size(), 1u);
    EXPECT_EQ(g.GetMessages()[0].nStringId, IDS_PASTE_SECOND_THEME);
    EXPECT_EQ(page->GetObjectCount(), 1);
    EXPECT_TRUE(pTheme->IsSelected());
}

// Text from another program becomes a text frame fitting it, centred,
// selected and current; with nothing usable paste is off and does nothing.
TEST_F(ClipboardCommands, TextBecomesATextFrame)
{
    CEditContext c = CEditContext::ForPage(doc.get());
    c.rcVisible = CRect(100, 200, 900, 800);
    PutText(J("メモ").GetString());
    ASSERT_TRUE(CanPasteFromClipboard());
    CEditFeedback f;
    ASSERT_TRUE(PasteFromClipboard(c, f, false, nullptr));
    COlvoObject* pFrame = page->GetLastObject();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetType(), ElementKind::TextBox);
    EXPECT_EQ(U(CString(pFrame->GetText(false))), "メモ");
    EXPECT_TRUE(pFrame->IsSelected());
    EXPECT_EQ(f.GetCurrent(), pFrame);
    const CRect rc = pFrame->GetRect(100, true, false, true, false);
    EXPECT_EQ(rc.left, 100 + (800 - rc.Width()) / 2);
    EXPECT_EQ(rc.top, 200 + (600 - rc.Height()) / 2);
    EXPECT_EQ(U(doc->GetUndoNames().back()), "貼り付け");

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(CanPasteFromClipboard());
    const size_t nUndo = doc->GetUndoNames().size();
    CEditFeedback g;
    EXPECT_FALSE(PasteFromClipboard(c, g, false, nullptr));
    EXPECT_EQ(doc->GetUndoNames().size(), nUndo);
}

// Copy and cut need a selection, and not the cells of a table.
TEST_F(ClipboardCommands, CopyNeedsASelectionThatIsNotTableCells)
{
    EXPECT_FALSE(CanCopySelection(CEditContext::ForPage(doc.get())));
    COlvoObject* pTable = Add(*page, ElementKind::Table, CRect(0, 0, 200, 100));
    pTable->SetSelect(true);
    EXPECT_TRUE(CanCopySelection(CEditContext::ForPage(doc.get())));
    if (pTable->GetCellAt(0) != nullptr)
    {
        pTable->SelectCell(0, true);
        EXPECT_FALSE(CanCopySelection(CEditContext::ForPage(doc.get())));
    }
}

} // namespace

} // namespace clipboard_commands_test
