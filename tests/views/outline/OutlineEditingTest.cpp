// Typing into a paragraph in place: the entry over the paragraph, Japanese
// through the input method, live re-layout across sheets, ending with
// Escape, undo steps, and the theme frame's dialog.
#include "resources/Program/ShellDialogs.h"
#include "tests/support/PopupMenus.h"
#include "tests/views/outline/OutlineHarness.h"

#include <QInputMethodEvent>
#include <filesystem>

// This file's own names, apart from those of the files built with it.
namespace outline_editing_test
{

namespace
{

class OutlineViewEditing : public OutlineHarness
{
protected:
    CPoint TextPoint(const COlvoObject* p) const
    {
        const CRect rc(p->m_ObjectData.DocumentDispPos);
        return ClientOf(CPoint(rc.left + 4, rc.top + rc.Height() / 2));
    }
    QWidget* EntryWidget() const
    {
        CTextEntry* pEntry = m_pOutline->GetEntry();
        return pEntry != nullptr ? pEntry->GetWidget() : nullptr;
    }
    void Commit(const char* utf8)
    {
        QInputMethodEvent e;
        e.setCommitString(QString::fromUtf8(utf8));
        QApplication::sendEvent(EntryWidget(), &e);
        PumpPending();
    }
    void Escape()
    {
        QTest::keyClick(EntryWidget(), Qt::Key_Escape);
        PumpPending();
    }
};

TEST_F(OutlineViewEditing, ClickingATextOpensTheEntryAndEscapeKeepsWhatWasTyped)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* a = Card("見出し");
    Card("次");
    Paint();
    ClickOutline(TextPoint(a));
    ASSERT_NE(view.GetEntry(), nullptr);
    EXPECT_EQ(view.GetEntry()->GetDlgCtrlID(), static_cast<int>(IDC_OUTLINE_ENTRY));
    // Typing is not selecting: the margin selects.
    EXPECT_EQ(view.GetSelection(), nullptr);
    // The entry lies over the paragraph, one pixel down.
    CRect rc;
    view.GetEntry()->GetWindowRect(&rc);
    view.ScreenToClient(&rc);
    EXPECT_EQ(rc.TopLeft(),
              ClientOf(CPoint(a->m_ObjectData.DocumentDispPos.left, a->m_ObjectData.DocumentDispPos.top + 1)));
    QTest::keyClick(EntryWidget(), Qt::Key_End);
    Commit("の追記");
    QTest::keyClicks(EntryWidget(), "ab");
    PumpPending();
    // While typing the element keeps its own text.
    EXPECT_EQ(U(a->GetText(false)), "見出し");
    const QImage open = OutlineShown();
    SaveShot(open, "outline-entry-open");

    const size_t n = UndoNames().size();
    Escape();
    EXPECT_EQ(view.GetEntry(), nullptr);
    EXPECT_EQ(U(a->GetText(false)), "見出しの追記ab");
    EXPECT_EQ(UndoNames().size(), n + 1);
    EXPECT_EQ(LastUndo(), "編集");
    EXPECT_TRUE(m_doc->IsModified());

    // An entry closed without a change leaves no step.
    ClickOutline(TextPoint(a));
    ASSERT_NE(view.GetEntry(), nullptr);
    OutlineCommand(ID_OUTLINE_END_EDIT);
    EXPECT_EQ(view.GetEntry(), nullptr);
    EXPECT_EQ(UndoNames().size(), n + 1);
}

TEST_F(OutlineViewEditing, ARightClickOnATextSelectsTheParagraphInsteadOfTyping)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* a = Card("A");
    COlvoObject* b = Card("B");
    Paint();
    const CRect rcA(a->m_ObjectData.DocumentDispPos);
    ClickOutline(ClientOf(CPoint(rcA.left - 1, rcA.top + 2)));
    ASSERT_EQ(view.GetSelection(), a);
    EXPECT_EQ(view.GetEntry(), nullptr);
    // The right button: the paragraph is selected and the entry opens its
    // own menu.
    bool bMenu = false;
    WhenPopupShown([&bMenu](QMenu* pMenu) {
        bMenu = true;
        pMenu->close();
    });
    QTest::mousePress(OutlineWidget(), Qt::RightButton, Qt::NoModifier, QPoint(TextPoint(b).x, TextPoint(b).y));
    PumpPending();
    EXPECT_EQ(view.GetSelection(), b);
    ASSERT_NE(view.GetEntry(), nullptr);
    EXPECT_EQ(view.GetEntry()->GetObject(), b);
    EXPECT_TRUE(bMenu);
    QTest::mouseRelease(OutlineWidget(), Qt::RightButton, Qt::NoModifier, QPoint(TextPoint(b).x, TextPoint(b).y));
    PumpPending();
}

TEST_F(OutlineViewEditing, TypingThatPushesTheParagraphOntoTheNextSheetFollowsIt)
{
    CDocumentView& view = OpenOutline();
    std::vector<COlvoObject*> cards;
    for (int i = 0; i < 200; ++i)
        cards.push_back(Card(("段落 " + std::to_string(i + 1)).c_str()));
    Paint();
    ASSERT_GE(view.GetSheetTotal(), 2);
    // The last paragraph of sheet 1.
    COlvoObject* pLast = nullptr;
    for (COlvoObject* p : cards)
    {
        if (p->m_ObjectData.DocumetPageNo == 1)
            pLast = p;
    }
    ASSERT_NE(pLast, nullptr);
    // Scrolled to the sheet's bottom so the paragraph is in view.
    SCROLLINFO si{};
    view.GetScrollBarInfo(true, &si);
    view.SetScrollPosition(
        true, std::min(si.nMax - static_cast<int>(si.nPage), pLast->m_ObjectData.DocumentDispPos.top - 20), true);
    Repaint();
    ClickOutline(TextPoint(pLast));
    ASSERT_NE(view.GetEntry(), nullptr);
    for (int i = 0; i < 6 && view.GetCurrentSheet() == 1; ++i)
    {
        QTest::keyClick(EntryWidget(), Qt::Key_Return);
        Commit("行");
    }
    EXPECT_EQ(view.GetCurrentSheet(), 2);
    ASSERT_NE(view.GetEntry(), nullptr);
    CRect rc;
    view.GetEntry()->GetWindowRect(&rc);
    view.ScreenToClient(&rc);
    // The sheet from its top, the entry over the paragraph that now starts
    // it (the record keeps the old place until the edit ends).
    EXPECT_EQ(view.GetScrollPosition().y, 0);
    EXPECT_EQ(rc.top, 1 + 1);
    Escape();
    EXPECT_EQ(pLast->m_ObjectData.DocumetPageNo, 2);
}

TEST_F(OutlineViewEditing, TheThemeFramesDialogRenamesThePageOrDropsItsStep)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* pTheme = AddElement(ElementKind::Theme, CRect(10, 10, 200, 40));
    pTheme->SetText(J("新しい表題"));
    Paint();
    CScriptedOutlineDialogs dialogs;
    SetOutlineDialogs(&dialogs);
    const size_t n = UndoNames().size();
    dialogs.nThemeResult = IDCANCEL;
    ClickOutline(TextPoint(pTheme));
    EXPECT_EQ(UndoNames().size(), n);
    EXPECT_EQ(view.GetEntry(), nullptr);

    dialogs.nThemeResult = IDC_THEME_TEXT_TO_PAGE;
    ClickOutline(TextPoint(pTheme));
    EXPECT_EQ(U(CString(m_doc->GetCurrentPage()->GetName())), "新しい表題");
}

} // namespace

} // namespace outline_editing_test
