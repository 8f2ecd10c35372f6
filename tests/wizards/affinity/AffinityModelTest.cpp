// The affinity wizard's page model on a real document: cards sorted into
// the page's stored categories, islands turned into heading cards level by
// level and back, and every page written back on Finish, saved and opened
// again; Cancel leaves the document as it was.
#include "document/OlvoPageList.h"
#include "model/element/ObjectData.h"
#include "model/richtext/RichTextBox.h"
#include "shell/app/WizardHost.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/Japanese.h"
#include "wizards/affinity/Create.h"

#include <QWidget>
#include <algorithm>
#include <sstream>

// This file's own names, apart from those of the files built with it.
namespace affinity_model_test
{

namespace
{

namespace fs = std::filesystem;

// Keeps the order of the list, so comparing the result checks how cards are sorted as well as
// which cards are there. The element's text goes through U, because the expected literals in the
// tests are UTF-8.
std::vector<std::string> Texts(const std::vector<std::unique_ptr<CCardEntry>>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(U(CString(e->pElement->GetText())));
    return out;
}

// The page's chain as stored fields, for before-and-after checks.
std::vector<std::string> Snapshot(COlvoPage& page)
{
    // One line for each object in chain order. An object with ID 5, text a, its corner at 0,40 and
    // every other field zero or empty reads "5 a 0,40 L0 G0 P0 C S0". Right and bottom are left
    // out, so a change of size alone does not show.
    std::vector<std::string> out;
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        const CRect rc(p->m_ObjectData.Rect);
        std::ostringstream line;
        // The parent is written as its ID, or 0 without one, and not as an address. That lets the
        // chain of a reopened document compare equal to the chain that was saved.
        line << p->GetID() << ' ' << U(CString(p->GetText())) << ' ' << rc.left << ',' << rc.top << " L"
             << p->GetLevel() << " G" << p->GetGroupingLevel() << " P" << (p->GetParent() ? p->GetParent()->GetID() : 0)
             << " C" << U(CString(p->GetCategory())) << " S" << p->m_ObjectData.Status;
        out.push_back(line.str());
    }
    return out;
}

// Gives each test a new document with a view, and drives the wizard's model by calling its
// methods, without running the sheet. Cards go into the document first, then MakeWizard builds the
// working states from them; a card added later would not be in those states.
class AffinityModelTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        // The document is made by the File New command. Pending events are pumped before the
        // active child is asked for, so that the new window stands by then.
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        PumpPending();
        CMDIChildWnd* pChild = m_pMain->MDIGetActive();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with null document pointers.
        ASSERT_NE(pChild, nullptr);
        m_pDoc = dynamic_cast<COlvoView*>(pChild->GetActiveView())->GetDocument();
        // The page object outlives Finish, which replaces the elements in it. Tests may go on
        // using m_pPage after WritePagesBack, but not element pointers taken before it.
        m_pPage = m_pDoc->GetCurrentPage();
    }

    // Each card is 60 wide and 30 high with its top at 40; x sets the left edge, so x = 100 gives
    // 100,40 to 160,70. The returned pointer belongs to the document, and the caller uses it just
    // to set more fields.
    COlvoObject* AddCard(const char* pszUtf8, int x, const char* pszCategory = "")
    {
        auto* p = new COlvoObject(ElementKind::Card, &m_pDoc->GetStyleTable(), 10, 2, 4);
        p->SetText(J(pszUtf8));
        p->SetRect(CRect(x, 40, x + 60, 70));
        p->SetCategory(J(pszCategory));
        m_pDoc->AddObject(p);
        return p;
    }

    std::unique_ptr<CCreate> MakeWizard()
    {
        // The wizard gets the address of the document's highest ID, not its value. Numbers it
        // takes for heading cards therefore count in the document at once.
        auto p = std::make_unique<CCreate>("Tivane", &m_pDoc->GetHeader(), &m_pDoc->GetPageList(),
                                           &m_pDoc->GetStyleTable(), m_pDoc->GetMaxObjectIdAddress());
        // The page states that the tests fetch with GetPageState are built here, so this comes
        // before the wizard is handed out.
        p->BuildWorkStates();
        return p;
    }

    // Puts the unsorted card of that text into the island.
    static void PlaceInIsland(CAffinityPage& page, const char* pszUtf8, int nIsland)
    {
        // Every category is searched, the trash too, and the first card with that text wins, so a
        // test must give the card a text of its own. nIsland has to be a valid index, as it is not
        // checked here.
        for (auto& pCategory : page.categories)
            for (auto& pEntry : pCategory->cards)
                if (U(CString(pEntry->pElement->GetText())) == pszUtf8)
                {
                    // The number is set before the entry is copied, so the category's entry and
                    // the island's copy both carry it. The entry stays in its category; being in
                    // an island is marked by the number, not by removal.
                    pEntry->nIsland = nIsland;
                    page.islands[nIsland].cards.push_back(std::make_unique<CCardEntry>(*pEntry));
                    return;
                }
        // Reached when no card matched. The failure is recorded and ends this helper, while the
        // calling test goes on.
        FAIL() << pszUtf8 << " is in no category";
    }

    // Saves the document and opens the file in a second document.
    std::unique_ptr<COlvoDoc> SavedAndReopened()
    {
        const fs::path path = scratch.Root() / "affinity.tvx";
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
        // void.
        EXPECT_TRUE(m_pDoc->OnSaveDocument(path.c_str()));
        // The second document is built on its own, without a frame or view, and the caller owns
        // it. What it holds can have come only from the file.
        auto pDoc = std::make_unique<COlvoDoc>();
        EXPECT_TRUE(pDoc->OnOpenDocument(path.c_str()));
        return pDoc;
    }

    // Neither pointer is owned here: the document belongs to the application that the harness
    // runs, and the page to the document.
    COlvoDoc* m_pDoc = nullptr;
    COlvoPage* m_pPage = nullptr;
};

} // namespace

// Covers the choice of category. A card goes to the stored category whose name it carries, and to
// the unsorted one when the name is empty, unknown or that of a built-in category. Hidden and
// removed cards go to the trash whatever their category says.
TEST_F(AffinityModelTest, CardsFindTheirStoredCategoriesAndPagesStartWithEightIslands)
{
    m_pPage->GetNameList().AddName(J("費用"));
    m_pPage->GetNameList().AddName(J("人"));
    AddCard("予算が足りない", 0, "費用");
    AddCard("人が足りない", 100, "人");
    AddCard("名のない分類", 200, "時間");
    AddCard("無分類の名", 300, "無分類");
    AddCard("ごみ箱の名", 400, "ごみ箱");
    // This card carries a stored category as well as the hidden status, and is expected in the
    // trash: the status decides before the name does.
    AddCard("隠れた", 500, "費用")->SetStatusBits(ObjectData::StatusHidden, true);
    AddCard("消えた", 600)->SetStatusBits(ObjectData::StatusRemoved, true);
    const std::vector<std::string> before = Snapshot(*m_pPage);

    auto pWizard = MakeWizard();
    CAffinityPage& page = *pWizard->GetPageState(0);
    // Two stored names, with the unsorted category before them and the trash after them, make
    // four. The check is fatal because the loop below indexes all four.
    ASSERT_EQ(page.GetCategoryCount(), 4);
    const struct
    {
        const char* name;
        std::vector<std::string> cards;
    } expected[] = {
        {"無分類", {"名のない分類", "無分類の名", "ごみ箱の名"}},
        {"費用", {"予算が足りない"}},
        {"人", {"人が足りない"}},
        {"ごみ箱", {"隠れた", "消えた"}},
    };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(U(page.categories[i]->strName), expected[i].name);
        EXPECT_EQ(Texts(page.categories[i]->cards), expected[i].cards);
    }
    ASSERT_EQ(page.GetIslandCount(), 8);
    // Headings count from 1 while islands are indexed from 0, so island 0 is 見出し1 and island 7 is
    // 見出し8.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(U(page.islands[i].strHeading), "見出し" + std::to_string(i + 1));
    EXPECT_TRUE(pWizard->IsCollecting());

    // A long keyword made a category keeps a name its cards can hold.
    const int nLong = page.AddCategory(J("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもや"));
    // The keyword has 36 kana, which at two bytes each are 72 bytes. The kept 62 bytes are 31
    // whole characters, so the cut does not split one.
    EXPECT_EQ(std::strlen(page.categories[nLong]->strName), 62u);

    // Cancel: the copies go, the document's chain is as it was.
    pWizard->DropWorkStates();
    // The chain is compared after the wizard object is gone too, so damage done by its destructor
    // would show as well.
    pWizard.reset();
    EXPECT_EQ(Snapshot(*m_pPage), before);
}

// Walks one level up and down again. Cards a to d go into islands 0, 2 and 5 with gaps between
// them, so the test can tell island order from a plain count of filled islands.
TEST_F(AffinityModelTest, NextMakesHeadingsInIslandOrderAndBackRestoresTheIslands)
{
    for (const char* text : {"a", "b", "c", "d", "e", "f"})
        AddCard(text, 0);
    // A reference to the document's own counter, so later reads see every number the wizard takes.
    DWORD& highest = *m_pDoc->GetMaxObjectIdAddress();
    const DWORD nHighestBefore = highest;
    auto pWizard = MakeWizard();
    CAffinityPage& page = *pWizard->GetPageState(0);
    // The first Next ends collecting and makes no headings. Islands are filled after it, because
    // they take cards in the grouping stage.
    pWizard->OnWizardNext();
    ASSERT_EQ(page.nStage, 1);
    ASSERT_EQ(page.GetIslandCount(), 8);
    PlaceInIsland(page, "a", 0);
    PlaceInIsland(page, "b", 0);
    PlaceInIsland(page, "c", 2);
    PlaceInIsland(page, "d", 5);
    // Only island 2 gets a heading and a place of its own. Islands 0 and 5 keep their default
    // headings, which is why 見出し1 and 見出し6 are expected beside 見出しC.
    page.islands[2].strHeading = J("見出しC");
    page.islands[2].rcHeading = CRect(700, 80, 800, 130);

    pWizard->OnWizardNext();
    // At the new level the category lists e and f, followed by the headings of islands 0, 2 and 5.
    // Cards a to d are no longer listed, since they now stand under those headings.
    EXPECT_EQ(page.nShownLevel, 1);
    // The three headings in island order, then the two cards that joined no
    // island, raised a level.
    EXPECT_EQ(Texts(page.categories[0]->cards), (std::vector<std::string>{"e", "f", "見出し1", "見出しC", "見出し6"}));
    // One number for each of the three filled islands. Empty islands take none, and raised cards
    // keep their own.
    EXPECT_EQ(highest, nHighestBefore + 3);
    for (const auto& e : page.categories[0]->cards)
        EXPECT_EQ(e->pElement->GetLevel(), 1);
    for (const CIsland& island : page.islands)
        EXPECT_FALSE(island.HasCards());

    pWizard->OnWizardBack();
    // This Back takes back the level alone. The page is still in the grouping stage, and a second
    // Back is needed to reach collecting.
    EXPECT_EQ(page.nShownLevel, 0);
    EXPECT_EQ(page.nStage, 1);
    EXPECT_EQ(Texts(page.islands[0].cards), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Texts(page.islands[2].cards), (std::vector<std::string>{"c"}));
    EXPECT_EQ(Texts(page.islands[5].cards), (std::vector<std::string>{"d"}));
    // The islands were emptied by Next, so heading text and place have to be recovered from the
    // heading card before it goes.
    EXPECT_EQ(U(page.islands[2].strHeading), "見出しC");
    EXPECT_EQ(page.islands[2].rcHeading, CRect(700, 80, 800, 130));
    // Counts the wizard's working chain, not the document's. It held nine cards at level 1, the
    // six and three headings, and must be back to six.
    int nCards = 0;
    for (COlvoObject* p = page.pFirst; p != nullptr; p = p->GetNext())
        ++nCards;
    EXPECT_EQ(nCards, 6) << "the heading cards are gone";

    // Back once more: collecting, islands empty, every card kept.
    pWizard->OnWizardBack();
    EXPECT_TRUE(pWizard->IsCollecting());
    EXPECT_FALSE(page.AnyIslandHasCards());
    EXPECT_EQ(page.categories[0]->GetCardCount(), 6);
}

// SaucerPageNo is the number by which a card finds its island again when a level is undone. Both a
// missing number, 0, and one far out of range must lead to the first empty island.
TEST_F(AffinityModelTest, HeadingWithoutOrWithDamagedIslandNumberGoesToTheFirstEmptyIsland)
{
    for (const long nSaucer : {0L, 2000000000L})
    {
        SCOPED_TRACE(nSaucer);
        // A page as an earlier run left it: a heading of level 1 over two
        // cards, and a lone card raised with it.
        // Last first, so that no element outlives the parent it unlinks from.
        std::vector<COlvoObject*> old;
        // The chain is gathered into a list first, because GetNext cannot be asked of an element
        // already deleted. It matters from the second round on, when the cards of the first round
        // are still there.
        for (COlvoObject* p = m_pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
            old.push_back(p);
        for (auto it = old.rbegin(); it != old.rend(); ++it)
        {
            m_pPage->RemoveObject(*it);
            delete *it;
        }
        COlvoObject* pHead = AddCard("見出し", 0);
        COlvoObject* pA = AddCard("a", 100);
        COlvoObject* pB = AddCard("b", 200);
        AddCard("c", 300)->SetLevel(1);
        // The first child hangs on the heading and each further one on its elder sibling, so b is
        // reached through a.
        pHead->SetChild(pA);
        pA->SetYounger(pB);
        pHead->SetGroupingLevel(1);
        pHead->SetLevel(1);
        pA->m_ObjectData.SaucerPageNo = nSaucer;
        pB->m_ObjectData.SaucerPageNo = nSaucer;
        // These two record fields bring the wizard back to where a page was left: Reserved is read
        // as nStage and LevelCount as nShownLevel, as the assertions below show.
        m_pPage->GetRecord().Reserved = 2;
        m_pPage->GetRecord().LevelCount = 1;

        auto pWizard = MakeWizard();
        CAffinityPage& page = *pWizard->GetPageState(0);
        ASSERT_EQ(page.nShownLevel, 1);
        ASSERT_EQ(page.nStage, 2);
        EXPECT_EQ(Texts(page.categories[0]->cards), (std::vector<std::string>{"見出し", "c"}));
        pWizard->UndoLevel();
        EXPECT_EQ(page.nShownLevel, 0);
        // The number 2000000000 must not be taken as a count of islands to create. Eight standard
        // islands and at most one more are allowed.
        ASSERT_LE(page.GetIslandCount(), 9);
        EXPECT_EQ(U(page.islands[0].strHeading), "見出し");
        EXPECT_EQ(Texts(page.islands[0].cards), (std::vector<std::string>{"a", "b"}));
    }
}

// Follows four cards, one heading and one new category through Finish and through a file. The
// islands are filled directly here, so the page's changed mark is set by hand before writing back.
TEST_F(AffinityModelTest, FinishWritesThePagesBackAndTheyReopenSo)
{
    m_pPage->GetNameList().AddName(J("費用"));
    // The rectangle is copied out at once, because Finish puts the wizard's copies in place of the
    // document's elements and the returned pointer is not to be used after that.
    const CRect rcSame1(AddCard("同じ", 10)->m_ObjectData.Rect);
    const CRect rcSame2(AddCard("同じ", 300)->m_ObjectData.Rect);
    AddCard("島に", 500);
    AddCard("独り", 700, "費用");
    auto pWizard = MakeWizard();
    CAffinityPage& page = *pWizard->GetPageState(0);
    // A blank card offered while collecting never reaches the document.
    ASSERT_TRUE(page.EnsureCardSlots(0, 4, pWizard->GetHighestId()));
    pWizard->OnWizardNext();
    PlaceInIsland(page, "島に", 3);
    page.islands[3].strHeading = J("まとめ");
    page.islands[3].rcHeading = CRect(900, 40, 960, 70);
    const int nRenamed = page.AddCategory(J("新しい分類"));
    // Index 2 comes after the unsorted category, 0, and 費用, 1. The trash moves up to make room.
    ASSERT_EQ(nRenamed, 2);
    page.bIslandsChanged = 1;
    pWizard->m_nModeDevelop = 0;
    pWizard->WritePagesBack();

    EXPECT_EQ(m_pPage->GetRecord().Reserved, 2);
    EXPECT_EQ(m_pPage->GetViewState()[kWizardPageChanged], 1);
    EXPECT_EQ(m_pPage->GetViewState()[kWizardPageKeepLayout], 0);
    const std::vector<std::string> after = Snapshot(*m_pPage);
    // The four cards and one heading make five. The blank card is not among them.
    ASSERT_EQ(after.size(), 5u) << ::testing::PrintToString(after);
    // Cards of equal text go back to their own places.
    EXPECT_EQ(CRect(m_pPage->GetFirstObject()->m_ObjectData.Rect), rcSame1);
    EXPECT_EQ(CRect(m_pPage->GetFirstObject()->GetNext()->m_ObjectData.Rect), rcSame2);
    // The chain is the two equal cards, 島に, 独り and then the heading, so index 3 is 独り. The C
    // before the name is the mark that Snapshot puts before the category.
    EXPECT_NE(after[3].find("C費用"), std::string::npos) << after[3];
    // The heading card over its island, at the island's heading place.
    COlvoObject* pHeading = m_pPage->GetLastObject();
    EXPECT_EQ(U(CString(pHeading->GetText())), "まとめ");
    EXPECT_EQ(CRect(pHeading->m_ObjectData.Rect), CRect(900, 40, 960, 70));
    ASSERT_NE(pHeading->GetChild(), nullptr);
    EXPECT_EQ(U(CString(pHeading->GetChild()->GetText())), "島に");
    EXPECT_EQ(pHeading->GetLevel(), 1);
    // The card was in island 3, yet the field is 0 after Finish. The island number is not carried
    // into the document.
    EXPECT_EQ(pHeading->GetChild()->m_ObjectData.SaucerPageNo, 0);
    // Just the stored name and the new one are written. The unsorted category and the trash have
    // no entry in the name list.
    ASSERT_EQ(m_pPage->GetNameList().GetCount(), 2);
    EXPECT_EQ(U(CString(m_pPage->GetNameList().GetAt(1))), "新しい分類");
    ASSERT_EQ(m_pPage->GetTextList().size(), 1u);
    EXPECT_EQ(U(CString(m_pPage->GetTextList()[0].c_str())), "まとめ");

    std::unique_ptr<COlvoDoc> pReopened = SavedAndReopened();
    COlvoPage& reopened = *pReopened->GetPageList().GetPage(0);
    reopened.GetViewState()[kWizardPageChanged] = 1;
    m_pPage->GetViewState()[kWizardPageChanged] = 1;
    // Equal lines mean that IDs, levels, parents, categories and status all came through the file.
    EXPECT_EQ(Snapshot(reopened), after);
    EXPECT_EQ(reopened.GetRecord().Reserved, 2);
    EXPECT_EQ(reopened.GetNameList().GetCount(), 2);
    EXPECT_EQ(reopened.GetTextList(), m_pPage->GetTextList());
}

// An open rich text box is a live window tied to its frame. Finish replaces the frame by the
// wizard's copy, so the box has to change owner and the duplicate made for the copy has to go.
TEST_F(AffinityModelTest, FinishHandsARichTextFramesOpenBoxToTheFramesCopy)
{
    AddCard("カード", 0);
    auto* pFrame = new COlvoObject(ElementKind::RichTextBox, &m_pDoc->GetStyleTable());
    pFrame->SetRect(CRect(200, 40, 400, 140));
    m_pDoc->AddObject(pFrame);
    CView* pView = m_pMain->MDIGetActive()->GetActiveView();
    CRichTextBox* pBox = CreateRichTextBoxFor(*pFrame, pView);
    ASSERT_NE(pBox->GetSafeHwnd(), nullptr);
    // The frame is replaced on Finish, so its number is kept to find the copy by; pFrame is not
    // read after that.
    const DWORD dwFrame = pFrame->GetID();
    ASSERT_NE(dwFrame, 0u);
    // The boxes whose windows stand under the view, by address only: a box
    // freed with its frame is never read.
    auto boxesUnderView = [pView] {
        std::vector<const CWnd*> boxes;
        // The search goes through all depths below the view, and several widgets may lead to the
        // same window object. The find keeps each box once, so the sizes compared below count
        // boxes and not widgets.
        for (QWidget* pChild : pView->GetWidget()->findChildren<QWidget*>())
            if (const CWnd* pWnd = CWnd::FromWidget(pChild); dynamic_cast<const CRichTextBox*>(pWnd) != nullptr &&
                                                             std::find(boxes.begin(), boxes.end(), pWnd) == boxes.end())
                boxes.push_back(pWnd);
        return boxes;
    };

    auto pWizard = MakeWizard();
    // The working copy was given a duplicate of its own.
    EXPECT_EQ(boxesUnderView().size(), 2u);
    pWizard->OnWizardNext();
    pWizard->WritePagesBack();

    COlvoObject* pCopy = nullptr;
    // The copy carries the same number as the frame it replaces, which is how it is recognised
    // here.
    for (COlvoObject* p = m_pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
        if (p->GetID() == dwFrame)
            pCopy = p;
    ASSERT_NE(pCopy, nullptr);
    // Compares addresses: it must be the very box opened before the wizard ran, not a new one with
    // the same content.
    ASSERT_EQ(GetRichTextBox(*pCopy), pBox) << "the open box went to the copy";
    EXPECT_EQ(pBox->GetOwner(), pCopy);
    EXPECT_NE(pBox->GetSafeHwnd(), nullptr);
    EXPECT_EQ(boxesUnderView(), std::vector<const CWnd*>{pBox}) << "the copy's duplicate went";
}

} // namespace affinity_model_test
