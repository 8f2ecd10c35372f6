// The keyword dialog over a real document's page: filled once when it
// shows, newest keyword first, with the cards that hold each; stopped while
// counting, it keeps what it found; its headers sort; the ticked keywords,
// as their labels read, become the page's categories on OK.
#include "wizards/affinity/KeywordDialog.h"
#include "framework/win/Edit.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/ModuleState.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "wizards/affinity/AffinityStrings.h"
#include "wizards/affinity/AffinityTemplates.h"
#include "wizards/affinity/Create.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTreeView>

#include <algorithm>

// This file's own names, apart from those of the files built with it.
namespace keyword_dialog_test
{

namespace
{

// Works in a fixed order: each test adds its cards to the page, then has Wizard() build the wizard
// over the document, then runs a dialog on that wizard. Values are copied out of the dialog's
// controls inside the RunModal action and mostly compared after it returns. CategoryNames() asks
// the wizard, not the page, so it may only be called once Wizard() has run.
class KeywordDialogTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        PumpPending();
        CMDIChildWnd* pChild = m_pMain->MDIGetActive();
        // A fatal failure here skips the test body, but TearDown still runs, with the wizard and
        // the guard still null.
        ASSERT_NE(pChild, nullptr);
        m_pDoc = dynamic_cast<COlvoView*>(pChild->GetActiveView())->GetDocument();
        m_pPage = m_pDoc->GetCurrentPage();
        // The module's own tables first, as while its entry runs.
        CModuleState state;
        state.pStrings = &AffinityStringTable();
        state.pTemplates = &AffinityDialogTemplates();
        // Held as a member so that the module's tables stay in force through the test body, not
        // just until SetUp returns.
        m_pGuard = std::make_unique<CModuleStateGuard>(state);
    }
    void TearDown() override
    {
        // The wizard holds addresses inside the document, so it goes before the harness takes the
        // program down. It also goes before the guard, the reverse of what the members' own
        // destruction order would give.
        m_pWizard.reset();
        m_pGuard.reset();
        AppCommandsHarness::TearDown();
    }

    // The text arrives already converted, while the category is converted here. All cards share
    // one rectangle, as the tests look only at their words.
    void AddCard(const CString& text, const char* pszCategory = "")
    {
        auto* p = new COlvoObject(ElementKind::Card, &m_pDoc->GetStyleTable(), 10, 2, 4);
        p->SetText(text);
        p->SetRect(CRect(0, 40, 60, 70));
        p->SetCategory(J(pszCategory));
        m_pDoc->AddObject(p);
    }

    // Five cards, one of them in the page's category 会議, and an empty one.
    void AddFiveCards()
    {
        m_pPage->GetNameList().AddName(J("会議"));
        // The words overlap on purpose: 問題 stands in three cards, 課題 in two and the others in one
        // each.
        for (const char* text : {"問題と課題", "予算の確保が必要です。", "会議で決める", "課題の問題", "ｶｰﾄﾞと問題"})
            AddCard(J(text), std::string(text) == "会議で決める" ? "会議" : "");
        AddCard("");
    }

    CCreate& Wizard()
    {
        // Each call replaces the wizard before it, so a reference or a dialog from an earlier call
        // must no longer be in use. A loop gets a fresh wizard each round from the same page.
        m_pWizard = std::make_unique<CCreate>("Tivane", &m_pDoc->GetHeader(), &m_pDoc->GetPageList(),
                                              &m_pDoc->GetStyleTable(), m_pDoc->GetMaxObjectIdAddress());
        m_pWizard->BuildWorkStates();
        return *m_pWizard;
    }

    static CListCtrl& List(CKeywordDialog& dlg) { return *dynamic_cast<CListCtrl*>(dlg.GetDlgItem(IDC_KEYWORD_LIST)); }

    static std::vector<std::string> Column(CKeywordDialog& dlg, int nColumn)
    {
        std::vector<std::string> out;
        for (int i = 0; i < List(dlg).GetItemCount(); ++i)
            out.push_back(U(List(dlg).GetItemText(i, nColumn)));
        return out;
    }

    // Once the extraction has written the number of keywords.
    static bool WaitFilled(CKeywordDialog& dlg)
    {
        // The label shows its template text until the number replaces it. On a page without
        // keywords it never changes, so this would run its full 20 seconds and return false.
        return PumpUntil([&] { return U(ItemText(dlg, IDC_KEYWORD_COUNT)) != "キーワードの数"; }, 20000);
    }

    // The view that takes the list's keys and clicks.
    static QTreeView* View(CKeywordDialog& dlg)
    {
        // Gives null when the list has no such view, which callers have to check.
        return qobject_cast<QTreeView*>(List(dlg).GetWidget()->findChildren<QAbstractItemView*>().value(0));
    }

    static void ClickHeader(CKeywordDialog& dlg, int nColumn)
    {
        QTreeView* pTree = View(dlg);
        ASSERT_NE(pTree, nullptr);
        QHeaderView* pHeader = pTree->header();
        // Ten pixels inside the section's left edge keeps the click off the border, where it would
        // start a resize instead of a sort.
        const QPoint pt(pHeader->sectionViewportPosition(nColumn) + 10, pHeader->height() / 2);
        QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, pt);
    }

    std::vector<std::string> CategoryNames()
    {
        std::vector<CString> names;
        m_pWizard->GetCategoryNames(names);
        std::vector<std::string> out;
        for (const CString& s : names)
            out.push_back(U(s));
        return out;
    }

    COlvoDoc* m_pDoc = nullptr;
    COlvoPage* m_pPage = nullptr;
    std::unique_ptr<CCreate> m_pWizard;
    std::unique_ptr<CModuleStateGuard> m_pGuard;
};

} // namespace

TEST_F(KeywordDialogTest, FillsOnceWhenShownNewestFirstWithTheCardsThatHoldEach)
{
    AddFiveCards();
    CKeywordDialog dlg(&Wizard());
    std::vector<std::string> keywords, counts, again;
    std::string number;
    bool bWasProgress = false;
    RunModal(dlg, [&] {
        ASSERT_TRUE(WaitFilled(dlg));
        keywords = Column(dlg, 0);
        counts = Column(dlg, 1);
        number = U(ItemText(dlg, IDC_KEYWORD_COUNT));
        bWasProgress = dlg.GetProgressDialog() != nullptr;
        // Shown again, or asked again: nothing is added or counted anew.
        List(dlg).SetItemText(0, 1, "x");
        // The "x" just written is a marker: a second fill or count would overwrite it or add rows,
        // so reading it back in seven rows shows that neither happened.
        dlg.ShowWindow(SW_HIDE);
        dlg.ShowWindow(SW_SHOW);
        dlg.PostMessage(WM_COMMAND, MAKEWPARAM(32801, 0), 0);
        PumpPending();
        again = Column(dlg, 1);
        ClickItem(dlg, IDCANCEL);
    });
    // No 会議 beside the category; the card of no text counts for nothing.
    EXPECT_EQ(keywords, (std::vector<std::string>{"ｶｰﾄﾞ", "決める", "必要", "確保", "予算", "課題", "問題"}));
    // 問題 was found first and so stands last, with 3 for 問題と課題, 課題の問題 and ｶｰﾄﾞと問題. Counts are
    // padded to three characters.
    EXPECT_EQ(counts, (std::vector<std::string>{"  1", "  1", "  1", "  1", "  1", "  2", "  3"}));
    EXPECT_EQ(number, "7");
    EXPECT_FALSE(bWasProgress);
    EXPECT_EQ(again, (std::vector<std::string>{"x", "  1", "  1", "  1", "  1", "  2", "  3"}));
    EXPECT_EQ(CategoryNames(), (std::vector<std::string>{"無分類", "会議"}));
}

TEST_F(KeywordDialogTest, APageWithoutTextKeepsTheTemplateNumber)
{
    AddCard("");
    CKeywordDialog dlg(&Wizard());
    std::string number;
    // Starts at -1 so that a 0 afterwards proves the list was really read.
    int nItems = -1;
    RunModal(dlg, [&] {
        // WaitFilled would time out here, as no number is ever written.
        PumpPending();
        number = U(ItemText(dlg, IDC_KEYWORD_COUNT));
        nItems = List(dlg).GetItemCount();
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(number, "キーワードの数");
    EXPECT_EQ(nItems, 0);
}

TEST_F(KeywordDialogTest, StopWhileCountingKeepsTheKeywordsUncounted)
{
    // Enough cards that counting outlasts a few rounds of events.
    constexpr int kCards = 3000;
    // Each card brings two words of its own, such as 費用7 and 時間7, so 3000 cards give 6000
    // different keywords.
    for (int i = 0; i < kCards; ++i)
        AddCard(J(("費用" + std::to_string(i) + "と時間" + std::to_string(i)).c_str()));
    CKeywordDialog dlg(&Wizard());
    bool bStopped = false;
    std::vector<std::string> counts;
    std::string number;
    int nItems = 0;
    // Pressed while the bar is past the extraction's half.
    QObject scope;
    // Declared after its parent, so it is destroyed first and the parent has nothing left to
    // delete.
    QTimer watch(&scope);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CKeywordProgressDialog* pProgress = dlg.GetProgressDialog();
        // Up to position 3000 the extraction is still running; from 3001 on the cards are being
        // counted. Ticks before the progress window exists, or after it has gone, do nothing.
        if (bStopped || pProgress == nullptr || pProgress->GetSafeHwnd() == nullptr ||
            pProgress->m_progress.GetPos() <= kCards)
            return;
        // Set before the click, so a tick arriving while the click is handled does not press
        // again.
        bStopped = true;
        ClickItem(*pProgress, IDOK);
    });
    // Has to start before RunModal, which does not return until the dialog ends.
    watch.start(1);
    RunModal(
        dlg,
        [&] {
            ASSERT_TRUE(WaitFilled(dlg));
            counts = Column(dlg, 1);
            nItems = List(dlg).GetItemCount();
            number = U(ItemText(dlg, IDC_KEYWORD_COUNT));
            ClickItem(dlg, IDCANCEL);
        },
        60000);
    // Without this, a run too quick to be stopped would not have tested anything.
    ASSERT_TRUE(bStopped);
    EXPECT_EQ(nItems, 2 * kCards);
    EXPECT_EQ(number, std::to_string(2 * kCards));
    EXPECT_EQ(std::count(counts.begin(), counts.end(), "?"), 2 * kCards);
    EXPECT_EQ(dlg.GetProgressDialog(), nullptr);
}

TEST_F(KeywordDialogTest, OkWhileExtractingStopsTheExtractionAndEnds)
{
    constexpr int kCards = 3000;
    for (int i = 0; i < kCards; ++i)
        AddCard(J(("費用" + std::to_string(i) + "と時間" + std::to_string(i)).c_str()));
    CKeywordDialog dlg(&Wizard());
    bool bPressed = false;
    bool bProgressGone = false;
    QObject scope;
    QTimer watch(&scope);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CKeywordProgressDialog* pProgress = dlg.GetProgressDialog();
        // Waits for the first step, so that OK surely lands while the work is under way.
        if (bPressed || pProgress == nullptr || pProgress->m_progress.GetPos() < 1)
            return;
        bPressed = true;
        ClickItem(dlg, IDOK);
        bProgressGone = pProgress->GetSafeHwnd() == nullptr;
    });
    watch.start(1);
    // The action is empty because the timer presses OK.
    const INT_PTR nResult = RunModal(
        dlg, [] {}, 60000);
    ASSERT_TRUE(bPressed);
    EXPECT_TRUE(bProgressGone);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.GetProgressDialog(), nullptr);
    // Nothing was ticked.
    EXPECT_EQ(CategoryNames(), (std::vector<std::string>{"無分類"}));
}

TEST_F(KeywordDialogTest, HeaderClicksSortByCharacterCodeAndByCount)
{
    AddFiveCards();
    CKeywordDialog dlg(&Wizard());
    std::vector<std::vector<std::string>> orders;
    RunModal(dlg, [&] {
        ASSERT_TRUE(WaitFilled(dlg));
        // Two clicks on each header: the second must turn the order round.
        for (int nColumn : {0, 0, 1, 1})
        {
            ClickHeader(dlg, nColumn);
            orders.push_back(Column(dlg, nColumn));
        }
        ClickItem(dlg, IDCANCEL);
    });
    // A failed wait leaves the action early with no orders stored, and the indexing below would
    // then run past the end.
    ASSERT_EQ(orders.size(), 4U);
    // Half-width kana are single bytes: before every double-byte character.
    const std::vector<std::string> ascending{"ｶｰﾄﾞ", "課題", "確保", "決める", "必要", "問題", "予算"};
    EXPECT_EQ(orders[0], ascending);
    EXPECT_EQ(orders[1], std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    // The first click on the counts puts the highest on top, unlike the names, which start
    // ascending. Only the counts are compared, so the order among equal ones is left open.
    EXPECT_EQ(orders[2], (std::vector<std::string>{"  3", "  2", "  1", "  1", "  1", "  1", "  1"}));
    EXPECT_EQ(orders[3], (std::vector<std::string>{"  1", "  1", "  1", "  1", "  1", "  2", "  3"}));
}

TEST_F(KeywordDialogTest, TickedKeywordsAsTheirLabelsReadBecomeCategoriesOnOk)
{
    // Row numbers refer to the unsorted list: 0 ｶｰﾄﾞ, 1 決める, 2 必要, 3 確保, 4 予算, 5 課題, 6 問題. Thus
    // {0, 3} with the top row renamed adds 新しい名前 and 確保. The third case shows that renaming alone
    // adds no category.
    const struct
    {
        const char* name;
        std::vector<int> ticked; // rows, from the top
        bool bRename;            // the top row's label renamed to 新しい名前
        int nButton;
        std::vector<std::string> categories;
    } rows[] = {
        {"ticked, one renamed", {0, 3}, true, IDOK, {"無分類", "会議", "新しい名前", "確保"}},
        {"ticked as found", {1, 6}, false, IDOK, {"無分類", "会議", "決める", "問題"}},
        {"nothing ticked", {}, true, IDOK, {"無分類", "会議"}},
        {"cancelled", {0, 1}, true, IDCANCEL, {"無分類", "会議"}},
    };
    AddFiveCards();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new wizard for each case, so categories taken over in one do not show up in the next.
        CKeywordDialog dlg(&Wizard());
        const INT_PTR nResult = RunModal(dlg, [&] {
            ASSERT_TRUE(WaitFilled(dlg));
            CListCtrl& list = List(dlg);
            for (int nRow : row.ticked)
            {
                // Space ticks the row that has the focus, so the focus is moved there first.
                list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                QTest::keyClick(list.GetWidget(), Qt::Key_Space);
            }
            if (row.bRename)
            {
                CEdit* pEdit = list.EditLabel(0);
                ASSERT_NE(pEdit, nullptr);
                // Typed over the whole label through the input method.
                pEdit->SetSel(0, -1);
                QInputMethodEvent commit;
                commit.setCommitString(QString::fromUtf8("新しい名前"));
                QCoreApplication::sendEvent(pEdit->GetWidget(), &commit);
                // Return ends the label edit, so the new name is in place before the dialog's
                // button is clicked.
                QTest::keyClick(pEdit->GetWidget(), Qt::Key_Return);
            }
            ClickItem(dlg, row.nButton);
        });
        EXPECT_EQ(nResult, row.nButton);
        EXPECT_EQ(CategoryNames(), row.categories);
    }
}

} // namespace keyword_dialog_test
