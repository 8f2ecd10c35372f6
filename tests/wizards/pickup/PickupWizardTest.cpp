// The pick-up wizard as the program meets it: libHarvel.so opened from the
// program's folder by the wizard command, its sheet worked with clicks and
// keys over a page of cards, the hidden bits and texts read from the cards
// afterwards; its notice, its second entry over a caller's cards, a label
// typed in place through the input method, and the toolbar's clipboard
// commands on that label.
#include "document/OlvoPage.h"
#include "framework/core/Array.h"
#include "framework/os/Profile.h"
#include "framework/win/BeepHook.h"
#include "framework/win/Button.h"
#include "framework/win/Dialog.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/StatusBar.h"
#include "model/element/ObjectData.h"
#include "shell/app/WizardHost.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MouseInput.h"
#include "tests/support/RunCommand.h"
#include "ui/bars/DialogToolBar.h"
#include "ui/wizard/WizardSheet.h"
#include "wizards/pickup/HarvelEntries.h"
#include "wizards/pickup/PickupSheet.h"
#include "wizards/pickup/PickupTemplates.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace pickup_wizard_test
{

namespace
{

// SetUp gives this folder to the module loader and ModulePath builds the dlopen path from it, so
// the command and the directly called entries use the module of one folder.
const std::string kProgramFolder = std::string(TIVANE_BINARY_DIR) + "/bin";
// Global because the beep hook is a plain function pointer and cannot carry a test object. A test
// sets it to 0 before it installs the hook.
int g_nBeeps = 0;

void CountBeep(UINT)
{
    ++g_nBeeps;
}

std::string ModulePath()
{
    return kProgramFolder + "/libHarvel.so";
}

// Empty pieces are dropped, so two spaces in a row in a plan make no empty step: "tick:A  next"
// gives "tick:A" and "next". A card text named in a plan can therefore hold no space.
std::vector<std::string> Words(const std::string& s, char sep = ' ')
{
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; std::getline(in, w, sep);)
        if (!w.empty())
            out.push_back(w);
    return out;
}

// Null while no modal window is up. Pollers can pass the result straight to dynamic_cast, which
// answers null for null.
CWnd* ModalWindow()
{
    QWidget* pModal = QApplication::activeModalWidget();
    return pModal != nullptr ? CWnd::FromWidget(pModal) : nullptr;
}

// Looked up through the active page on each call, because Next and Back change what is shown; a
// list pointer kept from before such a click might not be the one on view.
CListCtrl* ListOf(CWizardSheet& sheet)
{
    CPropertyPage* pPage = sheet.GetActivePage();
    return pPage != nullptr ? dynamic_cast<CListCtrl*>(pPage->GetDlgItem(IDC_PICKUP_LIST)) : nullptr;
}

// The list as "text" per item, "*" after a ticked one.
std::string Listed(CWizardSheet& sheet)
{
    // Without a list the result is the empty string, the same as for a list with no items.
    CListCtrl* pList = ListOf(sheet);
    std::string out;
    for (int i = 0; pList != nullptr && i < pList->GetItemCount(); ++i)
    {
        // The state image index sits in bits 12 to 15 of the item state. For a list with check
        // boxes 1 is unticked and 2 ticked, so a state of 0x2000 shifts down to 2 and gets the
        // "*".
        out += (i > 0 ? "," : "") + U(pList->GetItemText(i, 0));
        if (((pList->GetItemState(i, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) == 2)
            out += "*";
    }
    return out;
}

// The first item with this text wins, so cards that a plan names need distinct texts. The answer
// is -1 when there is no list or no such item, and callers must check it before asking for a
// rectangle.
int ItemOf(CWizardSheet& sheet, const std::string& text)
{
    CListCtrl* pList = ListOf(sheet);
    for (int i = 0; pList != nullptr && i < pList->GetItemCount(); ++i)
        if (U(pList->GetItemText(i, 0)) == text)
            return i;
    return -1;
}

void ClickButton(CWizardSheet& sheet, int nID)
{
    CWnd* pButton = sheet.GetDlgItem(nID);
    ASSERT_NE(pButton, nullptr);
    // Checked before the click because a click on a hidden or disabled button would simply do
    // nothing, and the plan would fail at some later step instead of here. A failed ASSERT leaves
    // only this helper; Work notices it through HasFatalFailure.
    ASSERT_TRUE(pButton->IsWindowVisible()) << nID;
    ASSERT_TRUE(pButton->IsWindowEnabled()) << nID;
    QTest::mouseClick(pButton->GetWidget(), Qt::LeftButton);
    PumpPending();
}

// A click on the item's check box.
void ClickCheck(CWizardSheet& sheet, const std::string& text)
{
    CListCtrl* pList = ListOf(sheet);
    const int nItem = ItemOf(sheet, text);
    ASSERT_GE(nItem, 0) << text;
    CRect rc;
    ASSERT_TRUE(pList->GetItemRect(nItem, &rc, LVIR_BOUNDS));
    // Eight pixels in from the row's left edge, at half its height. The hit test below proves that
    // this point is on the check box of the right item before the mouse is used, so a changed
    // layout fails here and not as a wrong tick.
    const CPoint at(rc.left + 8, rc.CenterPoint().y);
    UINT nHit = 0;
    ASSERT_EQ(pList->HitTest(at, &nHit), nItem);
    ASSERT_NE(nHit & LVHT_ONITEMSTATEICON, 0u);
    MouseClick(pList->GetWidget(), QPoint(at.x, at.y));
    PumpPending();
}

// The item selected with a click on its label, then Space.
void SpaceOn(CWizardSheet& sheet, const std::string& text)
{
    CListCtrl* pList = ListOf(sheet);
    const int nItem = ItemOf(sheet, text);
    ASSERT_GE(nItem, 0) << text;
    CRect rc;
    // The label's rectangle, not the whole row's, keeps the click off the check box: the click
    // only selects, and the tick must come from the Space key.
    ASSERT_TRUE(pList->GetItemRect(nItem, &rc, LVIR_LABEL));
    MouseClick(pList->GetWidget(), QPoint(rc.left + 4, rc.CenterPoint().y));
    // Past the double-click time, so the next click is no double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    SendKey(pList->GetWidget(), Qt::Key_Space, Qt::NoModifier, " ");
    PumpPending();
}

// A click on the toolbar's button once the idle update has enabled it.
void ClickTool(CWizardSheet& sheet, UINT nID)
{
    CDialogToolBar* pBar = sheet.GetToolBar();
    ASSERT_NE(pBar, nullptr);
    QTest::qWait(250);
    // The toolbar is asked in two ways: the enabled state goes by command ID, the rectangle by
    // button index. A negative index means the bar has no such command.
    const int nButton = pBar->CommandToIndex(nID);
    ASSERT_GE(nButton, 0) << nID;
    ASSERT_TRUE(pBar->SendMessage(TB_ISBUTTONENABLED, nID, 0)) << nID;
    CRect rc;
    pBar->GetItemRect(nButton, &rc);
    MouseClick(pBar->GetWidget(), QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    PumpPending();
}

// Starts editing the item's label as a user does: a click selects it, a
// second one past the double-click time opens the edit.
CWnd* BeginLabelEdit(CWizardSheet& sheet, const std::string& text)
{
    CListCtrl* pList = ListOf(sheet);
    const int nItem = ItemOf(sheet, text);
    // EXPECT with an early return, since ASSERT can only be used in a function that returns void.
    EXPECT_GE(nItem, 0) << text;
    if (nItem < 0)
        return nullptr;
    CRect rc;
    pList->GetItemRect(nItem, &rc, LVIR_LABEL);
    const QPoint at(rc.left + 4, rc.CenterPoint().y);
    MouseClick(pList->GetWidget(), at);
    // Without this wait the two clicks would count as a double click and not as a second click on
    // a selected label.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    MouseClick(pList->GetWidget(), at);
    // Polls for at most 40 times 25 ms, one second. If no edit has opened by then the result is
    // null, which callers must test.
    for (int i = 0; i < 40 && pList->GetEditControl() == nullptr; ++i)
        QTest::qWait(25);
    return reinterpret_cast<CWnd*>(pList->GetEditControl());
}

// Text composed and committed by the input method, as a Japanese user types.
void CommitThroughInputMethod(QWidget* pWidget, const char* utf8)
{
    const QString text = QString::fromUtf8(utf8);
    // The first event only shows the text as a composition. The second has an empty composition
    // and a commit string, so it replaces the composed text with the final one. Without the commit
    // nothing would be entered.
    QInputMethodEvent compose(text, {});
    QCoreApplication::sendEvent(pWidget, &compose);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(pWidget, &commit);
    PumpPending();
}

void ClickOk(CDialog& dialog)
{
    QTest::mouseClick(dialog.GetDlgItem(IDOK)->GetWidget(), Qt::LeftButton);
}

std::string StatusOf(CWizardSheet& sheet)
{
    CStatusBar* pBar = sheet.GetStatusBar();
    // Pane 1 holds the ticked and total counts, such as "2/3". The word for a sheet without a bar
    // makes a comparison fail readably where a null pointer would crash.
    return pBar != nullptr ? std::string(pBar->GetPaneText(1).GetString()) : std::string("(none)");
}

// The defaults let a row give only what matters: {"A"} is a visible loose card, {"B", true} a
// hidden one, {"h", false, "H"} a visible one under H.
struct CardSpec
{
    const char* pszText;
    bool bHidden = false;
    // Text of the card heading this one's island; null for none.
    const char* pszHead = nullptr;
};

// The wizard runs modally, so the call that starts it does not return until the sheet closes. Each
// test therefore arms a poll first, the poll works the notice and the sheet from inside the modal
// event loop, and the cards are checked after the call has returned.
class PickupWizardTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        CLibraryLoader::SetModuleFolder(kProgramFolder.c_str());
        NewDocument();
        // The toolbar test expects Paste to be disabled at first, so text left on the clipboard by
        // an earlier test must go.
        QApplication::clipboard()->clear();
    }
    void NewDocument()
    {
        // One document at a time: the last row's goes first.
        if (m_pDoc != nullptr)
        {
            m_pDoc->SetModifiedFlag(FALSE);
            m_pDoc->OnCloseDocument();
            PumpPending();
        }
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        PumpPending();
        m_pChild = m_pMain->MDIGetActive();
        ASSERT_NE(m_pChild, nullptr);
        m_pDoc = dynamic_cast<COlvoView*>(m_pChild->GetActiveView())->GetDocument();
        // The map holds bare pointers to cards of the document closed above, so none may stay. The
        // notice count restarts here and not in OnModal: it adds up over all runs on one document.
        m_cards.clear();
        m_nNotices = 0;
    }
    void TearDown() override
    {
        CLibraryLoader::SetModuleFolder(nullptr);
        AppCommandsHarness::TearDown();
    }

    // Cards in creation order on the current page; a head closes its island.
    void MakeCards(const std::vector<CardSpec>& cards)
    {
        for (const CardSpec& spec : cards)
        {
            auto* pCard = new COlvoObject(ElementKind::Card, &m_pDoc->GetStyleTable(), 10, 2, 4);
            pCard->SetText(J(spec.pszText));
            m_pDoc->AddObject(pCard);
            pCard->SetStatusBits(ObjectData::StatusHidden, spec.bHidden);
            // The key is the text the card was made with and stays so when the wizard changes the
            // text. Of two cards with the same text only the later one can be found.
            m_cards[spec.pszText] = pCard;
            if (spec.pszHead != nullptr)
            {
                // The head must come earlier in the list than its cards: at() throws for a text
                // not yet made. The link is then set in both directions.
                COlvoObject* pHead = m_cards.at(spec.pszHead);
                pHead->SetChild(pCard);
                pCard->SetParent(pHead);
                pHead->SetStatusBits(ObjectData::StatusIslandClosed, true);
            }
        }
        // Cleared last, after all the changes made here, so that a modified document afterwards is
        // the wizard's doing.
        m_pDoc->SetModifiedFlag(FALSE);
    }

    // The texts of the hidden cards, in creation order.
    std::string Hidden() const
    {
        std::string out;
        for (COlvoObject* p = m_pDoc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
            if (p->IsHidden())
                out += (out.empty() ? "" : ",") + U(p->GetText());
        return out;
    }

    // Waits for the notice or the sheet: the notice gets its action (OK
    // when none), the sheet its own once laid out.
    void OnModal(std::function<void(CWizardSheet&)> sheetAction, std::function<void(CDialog&)> noticeAction = {})
    {
        // Kept in a member because the poll schedules itself again. It goes on after the notice,
        // which is followed by the sheet, and ends once the sheet has been worked.
        m_poll = [this, sheetAction, noticeAction] {
            CWnd* pModal = ModalWindow();
            if (auto* pSheet = dynamic_cast<CWizardSheet*>(pModal); pSheet != nullptr && pSheet->IsInitialized())
            {
                QTest::qWait(60);
                m_bSheetSeen = true;
                // Work sets this at its finish and cancel steps. In other cases, such as an empty
                // action or a plan stopped by a failure, the sheet is cancelled below; otherwise
                // the modal call would never return and the test would hang.
                m_bEnded = false;
                sheetAction(*pSheet);
                // Whatever the action left open is cancelled.
                if (!m_bEnded && ModalWindow() == pSheet)
                    QTest::mouseClick(pSheet->GetDlgItem(IDCANCEL)->GetWidget(), Qt::LeftButton);
                return;
            }
            if (auto* pNotice = dynamic_cast<CDialog*>(pModal);
                pNotice != nullptr && pNotice->GetDlgItem(IDC_PICKUP_NOTICE_HIDE) != nullptr && !m_bNoticeHandled)
            {
                // Set before the action, because the notice can still be the modal window when the
                // poll next fires and must not be answered or counted twice.
                m_bNoticeHandled = true;
                ++m_nNotices;
                QTest::qWait(30);
                if (noticeAction)
                    noticeAction(*pNotice);
                else
                    QTest::mouseClick(pNotice->GetDlgItem(IDOK)->GetWidget(), Qt::LeftButton);
            }
            // Gives up after 400 rounds of 20 ms, about eight seconds. A sheet that never appears
            // then shows as m_bSheetSeen still false.
            if (++m_nTries < 400)
                QTimer::singleShot(20, &m_scope, m_poll);
        };
        m_bSheetSeen = false;
        m_bNoticeHandled = false;
        m_nTries = 0;
        // Only queued here; it fires when an event loop next runs, which is the dialog's own. So
        // OnModal has to be called before whatever opens the dialog.
        QTimer::singleShot(0, &m_scope, m_poll);
    }

    // Answers the view the module returns: the tests expect one after Finish and null after
    // Cancel.
    COlvoView* RunCommand(std::function<void(CWizardSheet&)> sheetAction,
                          std::function<void(CDialog&)> noticeAction = {})
    {
        OnModal(std::move(sheetAction), std::move(noticeAction));
        return RunWizardModule("Harvel.dll", m_pChild);
    }

    // Carries out the plan's steps on the sheet; false at the first that fails.
    void Work(CWizardSheet& sheet, const std::string& plan)
    {
        for (const std::string& step : Words(plan))
        {
            SCOPED_TRACE(step);
            // Split at the first colon: "tick:A" gives the verb "tick" and the argument "A". A
            // step without a colon, such as "next", is all verb.
            const auto colon = step.find(':');
            const std::string verb = step.substr(0, colon);
            const std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
            if (verb == "tick")
                ClickCheck(sheet, arg);
            else if (verb == "space")
                SpaceOn(sheet, arg);
            else if (verb == "next")
                ClickButton(sheet, ID_WIZNEXT);
            else if (verb == "back")
                ClickButton(sheet, ID_WIZBACK);
            else if (verb == "finish" || verb == "cancel")
            {
                m_bEnded = true;
                ClickButton(sheet, verb == "finish" ? ID_WIZFINISH : IDCANCEL);
            }
            else if (verb == "list")
                EXPECT_EQ(Listed(sheet), arg);
            else if (verb == "status")
                EXPECT_EQ(StatusOf(sheet), arg);
            else if (verb == "buttons")
            {
                // Back, Next and Finish: "+" enabled, "-" not.
                std::string shown;
                for (int nID : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH})
                    shown += sheet.GetDlgItem(nID)->IsWindowEnabled() ? "+" : "-";
                EXPECT_EQ(shown, arg);
            }
            else if (verb == "tool")
                ClickTool(sheet, static_cast<UINT>(std::stoul(arg)));
            else if (verb == "edit")
            {
                // edit:old=new, typed through the input method, Enter ends it.
                const auto eq = arg.find('=');
                CWnd* pEdit = BeginLabelEdit(sheet, arg.substr(0, eq));
                ASSERT_NE(pEdit, nullptr);
                // Selects the old text so that the committed text replaces it: edit:b=z must leave
                // "z" and not "bz".
                SendKey(pEdit->GetWidget(), Qt::Key_A, Qt::ControlModifier);
                CommitThroughInputMethod(pEdit->GetWidget(), arg.substr(eq + 1).c_str());
                SendKey(pEdit->GetWidget(), Qt::Key_Return);
                PumpPending();
            }
            else
                FAIL() << "unknown step";
            // A fatal failure in a helper returns only from that helper, so it is looked up here
            // to end the plan. It covers the whole running test, earlier rows included. A mismatch
            // in list, status or buttons is not fatal, and the plan goes on.
            if (HasFatalFailure())
                return;
        }
    }

    CMDIChildWnd* m_pChild = nullptr;
    COlvoDoc* m_pDoc = nullptr;
    std::map<std::string, COlvoObject*> m_cards;
    bool m_bSheetSeen = false;
    bool m_bNoticeHandled = false;
    bool m_bEnded = false;
    int m_nNotices = 0;
    int m_nTries = 0;
    std::function<void()> m_poll;
    // Context object of the timers: a shot still pending is dropped when it dies. Declared after
    // m_poll, it is destroyed first, so no timer outlives the poll and the flags it uses.
    QObject m_scope;
};

} // namespace

TEST_F(PickupWizardTest, PassesOfTheWizardCommandSetTheHiddenBitsAndTexts)
{
    struct Row
    {
        const char* pszName;
        std::vector<CardSpec> cards;
        const char* pszPlan;
        // Stands for two results: whether the command answers a view and whether the document is
        // modified. Even a Finish that changes no card is expected to leave the document modified.
        bool bFinished;
        const char* pszHiddenAfter;
        const char* pszTextsAfter; // every card's text, in creation order
        int nNotices = 0;
    };
    // Toolbar: 32799 descending, 32800 ascending, 32802 creation order, 32803 reset.
    const Row rows[] = {
        {"Finish at once changes nothing and answers the page", {{"A"}, {"B"}}, "finish", true, "", "A,B"},
        {"a card nobody edited keeps its line break", {{"one\r\ntwo"}, {"B"}}, "finish", true, "", "one\r\ntwo,B"},
        {"nothing ticked, Finish at the first pass shows every card",
         {{"A", true}, {"B"}, {"C", true}},
         // The hidden cards mark the last pick: its pass comes first.
         "list:B status:0/1 buttons:+-+ back list:A,B*,C status:1/3 buttons:-+- tick:B list:A,B,C status:0/3 "
         "buttons:--+ finish",
         true,
         "",
         "A,B,C"},
        {"A and C ticked, one Next, Finish hides B",
         {{"A"}, {"B"}, {"C"}},
         "status:0/3 buttons:--+ tick:A space:C list:A*,B,C* status:2/3 buttons:-+- next list:A,C status:0/2 "
         "buttons:+-+ finish",
         true,
         "B",
         "A,B,C"},
        {"a second run starts at the pick; Back shows the set with the pick ticked",
         {{"A"}, {"B", true}, {"C"}},
         "list:A,C status:0/2 buttons:+-+ back list:A*,B,C* status:2/3 buttons:-+- next list:A,C tick:C next "
         "list:C back list:A,C* back list:A*,B,C* cancel",
         false,
         "B",
         "A,B,C"},
        {"a card heading a closed island is no item and keeps its bit and text",
         {{"H"}, {"h", false, "H"}, {"A"}, {"B"}},
         "list:A,B tick:B next finish",
         true,
         "A",
         "H,h,A,B",
         1},
        {"a text edited in the list and Cancel leave every text",
         {{"A"}, {"B"}},
         "edit:A=あいう list:あいう,B cancel",
         false,
         "",
         "A,B"},
        {"an edited text goes into its card at Finish",
         {{"A"}, {"B"}},
         "edit:B=かきく list:A,かきく tick:A next finish",
         true,
         "かきく",
         "A,かきく"},
        {"creation order stays the cards' whatever their texts",
         {{"b"}, {"c"}, {"a"}},
         "edit:b=z list:z,c,a tool:32800 list:a,c,z tool:32799 list:z,c,a tool:32802 list:z,c,a finish",
         true,
         "",
         "z,c,a"},
        {"texts compare by whole characters: a half-width kana before any double-byte one",
         {{"亜"}, {"ｱ"}, {"a"}},
         "tool:32800 list:a,ｱ,亜 tool:32799 list:亜,ｱ,a finish",
         true,
         "",
         "亜,ｱ,a"},
        {"descending puts the higher text first, ascending the lower; ticks travel; reset",
         {{"b"}, {"a"}, {"c"}},
         "tick:a tool:32799 list:c,b,a* tool:32800 list:a*,b,c tick:c tool:32803 list:a,b,c buttons:--+ "
         "status:0/3 finish",
         true,
         "",
         "b,a,c"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pszName);
        NewDocument();
        MakeCards(row.cards);
        // Remembered to show that sorting the list leaves the page alone: the first object must be
        // the same afterwards, and the texts are collected by walking on from it.
        COlvoObject* pFirst = m_pDoc->GetCurrentPage()->GetFirstObject();
        const COlvoView* pResult = RunCommand([&](CWizardSheet& sheet) { Work(sheet, row.pszPlan); });
        EXPECT_TRUE(m_bSheetSeen);
        EXPECT_EQ(pResult != nullptr, row.bFinished);
        EXPECT_EQ(m_pDoc->GetCurrentPage()->GetFirstObject(), pFirst);
        EXPECT_EQ(Hidden(), row.pszHiddenAfter);
        std::string texts;
        for (COlvoObject* p = pFirst; p != nullptr; p = p->GetNext())
            texts += (texts.empty() ? "" : ",") + U(p->GetText());
        EXPECT_EQ(texts, row.pszTextsAfter);
        EXPECT_EQ(m_pDoc->IsModified() != FALSE, row.bFinished);
        EXPECT_EQ(m_nNotices, row.nNotices);
    }
}

TEST_F(PickupWizardTest, TheNoticeShowsForIslandsOnlyAndItsTickKeepsItAwayInBothEntries)
{
    EXPECT_EQ(GetProfileInt("PickupWizard", "HideInformation", 0), 0u);
    // No grouped card: no notice.
    MakeCards({{"A"}, {"B"}});
    // With an empty action OnModal cancels the sheet by itself, so this run only shows whether a
    // notice came up.
    RunCommand([](CWizardSheet&) {});
    EXPECT_TRUE(m_bSheetSeen);
    EXPECT_EQ(m_nNotices, 0);

    // Grouped cards: the notice first, its box ticked, then OK.
    NewDocument();
    MakeCards({{"H"}, {"h", false, "H"}, {"A"}});
    g_nBeeps = 0;
    const AFX_BEEP_HOOK oldBeep = AfxSetBeepHook(&CountBeep);
    // A notice action takes the place of the default click on OK, so it has to close the notice
    // itself, as the last line of the lambda does. The notice is handled only once, and left open
    // it would block the command for good.
    RunCommand([](CWizardSheet&) {},
               [&](CDialog& notice) {
                   CString strCaption;
                   notice.GetWindowText(strCaption);
                   EXPECT_EQ(U(strCaption), "注意");
                   auto* pBox = dynamic_cast<CButton*>(notice.GetDlgItem(IDC_PICKUP_NOTICE_HIDE));
                   ASSERT_NE(pBox, nullptr);
                   CString strBox;
                   pBox->GetWindowText(strBox);
                   EXPECT_EQ(U(strBox), "次回から、このメッセージを表示しない");
                   EXPECT_EQ(g_nBeeps, 1) << "it sounds as it shows";
                   QTest::mouseClick(pBox->GetWidget(), Qt::LeftButton);
                   ClickOk(notice);
               });
    // The hook is process-wide, so the former one goes back in before anything else runs.
    AfxSetBeepHook(oldBeep);
    EXPECT_EQ(m_nNotices, 1);
    EXPECT_TRUE(m_bSheetSeen);

    // As another program reads the profile.
    CloseProfile();
    // The script keeps the key's upper and lower case, which configparser would otherwise fold to
    // lower case, takes percent signs literally and accepts repeated sections or keys.
    const std::string script = R"(import configparser, sys
c = configparser.ConfigParser(interpolation=None, strict=False)
c.optionxform = str
c.read(sys.argv[1], encoding='utf-8')
print(c['PickupWizard']['HideInformation'])
)";
    EXPECT_EQ(RunScript(scratch.Root(), Python(), script, "'" + std::string(GetProfileFilePath().GetString()) + "'"),
              "1\n");

    // For good, in both entries.
    NewDocument();
    // Islands again, so the notice would be due but for the stored tick. The new document has also
    // set the notice count back to 0.
    MakeCards({{"H"}, {"h", false, "H"}, {"A"}});
    RunCommand([](CWizardSheet&) {});
    EXPECT_TRUE(m_bSheetSeen);
    EXPECT_EQ(m_nNotices, 0);
    void* h = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    auto pDoModal2 = reinterpret_cast<PickupDoModal2Proc>(dlsym(h, kPickupEntry2Name));
    ASSERT_NE(pDoModal2, nullptr);
    CObArray cards;
    // The array holds object pointers of another type, so the card's address goes in by a plain
    // reinterpretation, and whoever reads it must cast it back the same way.
    cards.Add(reinterpret_cast<CObject*>(m_cards.at("h")));
    OnModal([](CWizardSheet&) {});
    // An answer of 0 means cancelled, which is how OnModal ends a sheet with an empty action.
    EXPECT_EQ(pDoModal2(m_pChild, "theme", &cards, 0), 0);
    EXPECT_TRUE(m_bSheetSeen);
    EXPECT_EQ(m_nNotices, 0);
    EXPECT_EQ(dlclose(h), 0);
}

TEST_F(PickupWizardTest, TheSecondEntryListsTheCallersCardsInTheirOrderWithoutAToolbar)
{
    MakeCards({{"c"}, {"a"}, {"b"}, {"x"}});
    void* h = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    auto pDoModal2 = reinterpret_cast<PickupDoModal2Proc>(dlsym(h, kPickupEntry2Name));
    auto pPickup2 = reinterpret_cast<PickupDoModal2Proc>(dlsym(h, "PickupWizard2"));
    ASSERT_NE(pDoModal2, nullptr);
    ASSERT_NE(pPickup2, nullptr);
    CObArray cards;
    // The order b, c, a is neither creation order (c, a, b) nor sorted, so the list can only have
    // it from this array. Card x is left out: it must not be listed, nor hidden by Finish.
    for (const char* psz : {"b", "c", "a"})
        cards.Add(reinterpret_cast<CObject*>(m_cards.at(psz)));
    // The module exports this entry under two names, and both must act alike. Each is run once to
    // Cancel and once to Finish.
    for (PickupDoModal2Proc pEntry : {pDoModal2, pPickup2})
    {
        for (const bool bFinish : {false, true})
        {
            SCOPED_TRACE(bFinish);
            OnModal([&](CWizardSheet& sheet) {
                EXPECT_EQ(sheet.GetToolBar(), nullptr);
                EXPECT_FALSE(sheet.GetActivePage()->GetDlgItem(IDC_PICKUP_THEME)->IsWindowVisible());
                CString strTheme;
                sheet.GetActivePage()->GetDlgItem(IDC_PICKUP_THEME_STATIC)->GetWindowText(strTheme);
                EXPECT_EQ(U(strTheme), "テーマ: 分類の名前");
                Work(sheet, bFinish ? "list:b,c,a tick:c next list:c finish" : "list:b,c,a tick:c next cancel");
            });
            EXPECT_EQ(pEntry(m_pChild, J("分類の名前"), &cards, 1), bFinish ? 1 : 0);
            EXPECT_TRUE(m_bSheetSeen);
            // Finish keeps c, so the other listed cards are hidden. They read "a,b" because Hidden
            // walks the page in creation order and not in the caller's.
            EXPECT_EQ(Hidden(), bFinish ? "a,b" : "");
            // The same four cards serve every run, so they are shown again before the next one.
            for (const char* psz : {"a", "b"})
                m_cards.at(psz)->SetStatusBits(ObjectData::StatusHidden, false);
        }
    }
    // Only after the last call, since the function pointers taken from the module are no longer
    // valid once it is unloaded.
    EXPECT_EQ(dlclose(h), 0);
}

TEST_F(PickupWizardTest, TheToolbarCutsCopiesAndPastesTheLabelBeingEdited)
{
    MakeCards({{"alpha"}, {"B"}});
    RunCommand([&](CWizardSheet& sheet) {
        CWnd* pEdit = BeginLabelEdit(sheet, "alpha");
        ASSERT_NE(pEdit, nullptr);
        CDialogToolBar* pBar = sheet.GetToolBar();
        // The buttons are enabled by the idle update, so their state is read only after it has had
        // time to run.
        QTest::qWait(250);
        // The whole label is selected as the edit opens.
        EXPECT_TRUE(pBar->SendMessage(TB_ISBUTTONENABLED, ID_PICKUP_COPY, 0));
        EXPECT_FALSE(pBar->SendMessage(TB_ISBUTTONENABLED, ID_PICKUP_PASTE, 0)) << "the clipboard is empty";
        ClickTool(sheet, ID_PICKUP_COPY);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "alpha");
        // ClickTool insists on an enabled button, so this also shows that Copy left the label
        // selected.
        ClickTool(sheet, ID_PICKUP_CUT);
        CString strLeft;
        pEdit->GetWindowText(strLeft);
        EXPECT_EQ(strLeft, "");
        QTest::qWait(250);
        EXPECT_FALSE(pBar->SendMessage(TB_ISBUTTONENABLED, ID_PICKUP_CUT, 0)) << "nothing is selected";
        // The first paste fills the emptied label and leaves the caret behind the text with
        // nothing selected, so the second adds to it: "alpha", then "alphaalpha".
        ClickTool(sheet, ID_PICKUP_PASTE);
        ClickTool(sheet, ID_PICKUP_PASTE);
        SendKey(pEdit->GetWidget(), Qt::Key_Return);
        PumpPending();
        Work(sheet, "list:alphaalpha,B finish");
    });
    EXPECT_TRUE(m_bSheetSeen);
    // Still found under its first text, although the card now holds the new one.
    EXPECT_EQ(U(m_cards.at("alpha")->GetText()), "alphaalpha");
}

} // namespace pickup_wizard_test
