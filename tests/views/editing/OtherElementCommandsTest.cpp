// The other element commands without a window: select all and all of a
// kind, animation effects, the work-card exchange, what a hyperlink may
// open, partial-diagram page names and the heading assistant's texts.
#include "views/editing/OtherElementCommands.h"
#include "tests/views/editing/EditingTestSupport.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace other_element_commands_test
{

namespace
{

class OtherElementCommands : public EditingTest
{
};

TEST_F(OtherElementCommands, SelectAllTakesVisibleFreeElementsAndMakesTheLastCurrent)
{
    COlvoObject* a = Add(ElementKind::Card, CRect(0, 0, 10, 10));
    COlvoObject* pProtected = Add(ElementKind::Rectangle, CRect(20, 0, 30, 10));
    pProtected->SetProtected(true);
    COlvoObject* pDeleted = Add(ElementKind::Rectangle, CRect(40, 0, 50, 10));
    pDeleted->SetDeleted(true);
    COlvoObject* b = Add(ElementKind::Ellipse, CRect(60, 0, 70, 10));
    COlvoObject* pHidden = Add(ElementKind::Rectangle, CRect(80, 0, 90, 10));
    pHidden->SetStatusBits(ObjectData::StatusHidden, true);
    // An island brings two elements, itself and the card in it. With a and b that makes the four
    // expected below.
    COlvoObject* pIsland = AddIsland(CRect(100, 0, 110, 10), {CRect(100, 20, 110, 30)});

    CEditContext c = Context();
    CEditFeedback f;
    EXPECT_EQ(SelectAllElements(c, f), 4);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_TRUE(pIsland->IsSelected());
    EXPECT_TRUE(pIsland->GetChild()->IsSelected());
    EXPECT_FALSE(pProtected->IsSelected());
    EXPECT_FALSE(pDeleted->IsSelected());
    EXPECT_FALSE(pHidden->IsSelected());
    // The island's card comes last in page order, so it becomes current and not the island.
    EXPECT_EQ(f.GetCurrent(), pIsland->GetChild());
    EXPECT_TRUE(f.HasSelectionChanged());

    // With protection off the protected one is taken too.
    c.bIgnoreProtection = true;
    CEditFeedback f2;
    // Ignoring protection adds one element, giving five. The deleted and the hidden one are still
    // left out.
    EXPECT_EQ(SelectAllElements(c, f2), 5);
    EXPECT_TRUE(pProtected->IsSelected());
}

TEST_F(OtherElementCommands, SelectAllOfTheSameKind)
{
    COlvoObject* pCard = Add(ElementKind::Card, CRect(0, 0, 10, 10));
    COlvoObject* pCard2 = Add(ElementKind::Card, CRect(20, 0, 30, 10));
    COlvoObject* pRect = Add(ElementKind::Rectangle, CRect(40, 0, 50, 10));
    COlvoObject* pRect2 = Add(ElementKind::Rectangle, CRect(60, 0, 70, 10));
    COlvoObject* pLine = Add(ElementKind::Line, CRect(0, 40, 50, 40));
    COlvoObject* pArrow = Add(ElementKind::ConnectLine, CRect(0, 60, 50, 60));
    Select({pRect});
    CEditContext c = Context(pRect);
    CEditFeedback f;
    // The count includes the element selected at the start. It also stays current, although the
    // other rectangle comes later on the page.
    EXPECT_EQ(SelectAllOfSameKind(c, f), 2);
    EXPECT_TRUE(pRect2->IsSelected());
    EXPECT_FALSE(pCard->IsSelected());
    EXPECT_FALSE(pLine->IsSelected());
    EXPECT_EQ(f.GetCurrent(), pRect);

    Doc().DeselectAll();
    Select({pLine});
    CEditContext lc = Context(pLine);
    CEditFeedback lf;
    // A plain line and a connecting line count as one kind here, so selecting from the line takes
    // the arrow too.
    EXPECT_EQ(SelectAllOfSameKind(lc, lf), 2);
    EXPECT_TRUE(pArrow->IsSelected());
    EXPECT_FALSE(pCard2->IsSelected());
}

TEST_F(OtherElementCommands, AnimationEffectOfTheSelectionIsOneUndoStep)
{
    COlvoObject* a = Add(ElementKind::Card, CRect(0, 0, 10, 10));
    COlvoObject* b = Add(ElementKind::Rectangle, CRect(20, 0, 30, 10));
    COlvoObject* pOther = Add(ElementKind::Rectangle, CRect(40, 0, 50, 10));
    // A setting left over from an earlier effect. Giving the element a new effect must put it back
    // to 0.
    a->m_ObjectData.Animation.Config = 3;
    Select({a, b});
    CEditContext c = Context();
    CEditFeedback f;
    const size_t nUndo = UndoCount();
    ASSERT_TRUE(SetSelectionAnimationEffect(c, f, 5));
    EXPECT_EQ(a->GetAnimationEffect(), 5);
    EXPECT_EQ(a->GetAnimationConfig(), 0);
    EXPECT_EQ(b->GetAnimationEffect(), 5);
    EXPECT_EQ(pOther->GetAnimationEffect(), 0);
    EXPECT_EQ(UndoCount(), nUndo + 1);
    EXPECT_EQ(U(Doc().GetUndoNames().front()), "属性変更");
    EXPECT_TRUE(f.HasChanged());
    // The summary in the context was taken before the change, so it has to be refreshed before it
    // can report the new common effect.
    c.Refresh();
    EXPECT_EQ(c.sel.nCommonAnimation, 5);

    CEditFeedback f2;
    // The value 13 is refused though two elements are selected; after that an accepted value is
    // refused because nothing is selected. Neither adds an undo step, as the count at the end
    // shows.
    EXPECT_FALSE(SetSelectionAnimationEffect(c, f2, 13));
    Doc().DeselectAll();
    c.Refresh();
    EXPECT_FALSE(SetSelectionAnimationEffect(c, f2, 1));
    EXPECT_EQ(UndoCount(), nUndo + 1);
}

TEST_F(OtherElementCommands, ExchangingWorkCardsSwapsTheirDataAndClearsProgress)
{
    COlvoObject* a = Add(ElementKind::WorkCard, CRect(0, 0, 60, 40));
    COlvoObject* b = Add(ElementKind::WorkCard, CRect(100, 0, 160, 40));
    COlvoObject* pCard = Add(ElementKind::Card, CRect(200, 0, 210, 10));
    a->SetWorkCard(J("1 設計"), 3, J("佐藤"));
    b->SetWorkCard(J("2 試験"), 5, J("鈴木"));
    a->m_ObjectData.Property.OperationCard.Complete = 2;
    b->m_ObjectData.Property.OperationCard.StepMargin = 4;

    // Two elements are selected, but one is an ordinary card, so the exchange isn't offered.
    // Select adds to the selection, which is why a stays selected when b is added below.
    Select({a, pCard});
    EXPECT_FALSE(CanExchangeWorkCards(Context()));
    pCard->SetSelect(false);
    Select({b});
    CEditContext c = Context();
    ASSERT_TRUE(CanExchangeWorkCards(c));
    CEditFeedback f;
    const size_t nUndo = UndoCount();
    ASSERT_TRUE(ExchangeWorkCards(c, f));
    CString text, person;
    // GetWorkCard returns the number and fills in both texts. The three values change places
    // together while the elements stay where they are: a now has 5 with b's texts.
    EXPECT_EQ(a->GetWorkCard(&text, &person), 5);
    EXPECT_EQ(U(text), "2 試験");
    EXPECT_EQ(U(person), "鈴木");
    EXPECT_EQ(b->GetWorkCard(&text, &person), 3);
    EXPECT_EQ(U(text), "1 設計");
    EXPECT_EQ(U(person), "佐藤");
    EXPECT_EQ(a->m_ObjectData.Property.OperationCard.Complete, 0);
    EXPECT_EQ(b->m_ObjectData.Property.OperationCard.StepMargin, 0);
    EXPECT_EQ(UndoCount(), nUndo + 1);
    EXPECT_TRUE(f.HasChanged());
}

TEST_F(OtherElementCommands, HyperlinksNeverRunPrograms)
{
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/tivane-linkXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string dir = folder;
    auto write = [&](const char* name, bool bExec) {
        const std::string path = dir + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is written
        // before its mode is set.
        std::ofstream(path) << "x";
        ::chmod(path.c_str(), bExec ? 0755 : 0644);
        return path;
    };
    const std::string doc = write("notes.txt", false);
    const std::string prog = write("tool", true);
    // An ordinary mode, without the execute bit, shows that these two are refused by their name
    // endings, while "tool" has no ending and is refused by its mode.
    write("start.desktop", false);
    write("run.sh", false);

    struct Case
    {
        std::string link;
        HyperlinkAction action;
        std::string target;
    };
    // Relative names are resolved against the folder passed in. The document files don't exist, so
    // their endings decide, in upper or lower case. A file link is taken with an empty host and
    // refused with another one. The folder /bin opens, though folders carry execute bits too.
    const std::vector<Case> cases = {
        {"", HyperlinkAction::None, ""},
        {"https://example.org/a?b=1", HyperlinkAction::OpenDesktop, "https://example.org/a?b=1"},
        {"mailto:someone@example.org", HyperlinkAction::OpenDesktop, "mailto:someone@example.org"},
        {doc, HyperlinkAction::OpenDesktop, doc},
        {"notes.txt", HyperlinkAction::OpenDesktop, doc},
        {"file://" + doc, HyperlinkAction::OpenDesktop, doc},
        {"plan.tvx", HyperlinkAction::OpenDocument, dir + "/plan.tvx"},
        {"/x/PLAN.DVT", HyperlinkAction::OpenDocument, "/x/PLAN.DVT"},
        {prog, HyperlinkAction::Refused, ""},
        {"start.desktop", HyperlinkAction::Refused, ""},
        {"run.sh", HyperlinkAction::Refused, ""},
        {"/nowhere/setup.EXE", HyperlinkAction::Refused, ""},
        {"javascript:alert(1)", HyperlinkAction::Refused, ""},
        {"file://otherhost/share/a.txt", HyperlinkAction::Refused, ""},
        {"/bin", HyperlinkAction::OpenDesktop, "/bin"},
    };
    for (const Case& k : cases)
    {
        CString target;
        EXPECT_EQ(ClassifyHyperlink(k.link.c_str(), dir.c_str(), target), k.action) << k.link;
        // The target is left unchecked for a refused link; callers should go by the action first.
        if (k.action != HyperlinkAction::Refused)
        {
            EXPECT_EQ(std::string(target.GetString()), k.target) << k.link;
        }
    }
    // rmdir removes empty folders only, so the four files have to go before it.
    for (const char* name : {"notes.txt", "tool", "start.desktop", "run.sh"})
        std::remove((dir + "/" + name).c_str());
    ::rmdir(folder);
}

TEST_F(OtherElementCommands, PartialDiagramNamesCountAndSkipTakenNames)
{
    // The counter is passed by reference and ends one past the number used: 1 gives name 1 and
    // leaves 2. It moves on even if the name isn't used for a page. With 3 taken, the call
    // starting at 3 returns 4 and leaves 5.
    int nCounter = 1;
    EXPECT_EQ(U(NextPartialDiagramName(Doc(), nCounter)), "部分図解1");
    EXPECT_EQ(nCounter, 2);
    Doc().InsertPage(1, NextPartialDiagramName(Doc(), nCounter).GetString());
    EXPECT_EQ(U(CString(Doc().GetPageName(1))), "部分図解2");
    // A page already named 3 is skipped.
    Doc().InsertPage(2, J("部分図解3").GetString());
    EXPECT_EQ(U(NextPartialDiagramName(Doc(), nCounter)), "部分図解4");
    EXPECT_EQ(nCounter, 5);
}

TEST_F(OtherElementCommands, PartialDiagramPagesAndUnusedPages)
{
    COlvoObject* pHead = AddIsland(CRect(0, 0, 10, 10), {CRect(0, 20, 10, 30)});
    COlvoPage* pPage = Doc().InsertPage(1, "p");
    Doc().InsertPage(2, "q");
    // Page 0 holds the island, so the search from 0 finds page 1. Once that has a card the answer
    // is 2, and a start at the page count finds nothing.
    EXPECT_EQ(FindUnusedPageFrom(Doc(), 0), 1);
    pPage->AppendObject(new COlvoObject(ElementKind::Card, &Doc().GetStyleTable()));
    EXPECT_EQ(FindUnusedPageFrom(Doc(), 0), 2);
    EXPECT_EQ(FindUnusedPageFrom(Doc(), Doc().GetPageCount()), -1);

    EXPECT_EQ(FindPartialDiagramPage(Doc(), *pHead), -1);
    // The heading refers to its page by the page's id, not its index. When page 1 is deleted, page
    // "q" moves to index 1, yet the search gives -1 because its id differs.
    pHead->SetPartID(static_cast<DWORD>(pPage->GetPageId()));
    EXPECT_EQ(FindPartialDiagramPage(Doc(), *pHead), 1);
    ASSERT_TRUE(Doc().DeletePage(1));
    EXPECT_EQ(FindPartialDiagramPage(Doc(), *pHead), -1);
}

TEST_F(OtherElementCommands, HeadingAssistantTextsAndMemoTarget)
{
    COlvoObject* pHead = AddIsland(CRect(0, 0, 10, 10), {CRect(0, 20, 10, 30), CRect(0, 40, 10, 50)});
    pHead->GetChild()->SetText(J("一"));
    pHead->GetChild()->GetYounger()->SetText(J("二"));
    // The texts are joined in sibling order with a line break between them and none after the
    // last.
    EXPECT_EQ(U(IslandChildTexts(*pHead)), "一\r\n二");

    Select({pHead});
    EXPECT_EQ(MemoTarget(Context(pHead)), pHead);
    COlvoObject* pFrame = Add(ElementKind::Grid, CRect(300, 300, 579, 480));
    pHead->SetSelect(false);
    Select({pFrame});
    // With a cell selected in a frame, the memo belongs to that cell and not to the frame. An
    // island head is its own target.
    pFrame->SelectGridCell(5, true);
    EXPECT_EQ(MemoTarget(Context(pFrame)), pFrame->GetGridCell(5));
}

} // namespace

} // namespace other_element_commands_test
