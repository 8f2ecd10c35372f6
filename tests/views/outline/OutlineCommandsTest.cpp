// The document view's commands: moving paragraphs, opening and closing them
// with the slide, levels, character formatting, undo names, update rules,
// the context menu, scrolling and export.
#include "framework/os/TestClock.h"
#include "resources/Program/FontDialogs.h"
#include "resources/Program/NoteDialogs.h"
#include "resources/Program/OperationDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/views/outline/OutlineHarness.h"
#include "ui/dialogs/HeadingDialogs.h"
#include "ui/properties/DataInfoDialog.h"
#include "ui/properties/DocumentProperty.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>

// This file's own names, apart from those of the files built with it.
namespace outline_commands_test
{

namespace
{

// Sends commands, clicks and wheel turns to a document view and compares the painted paragraphs,
// their records and the undo names before and after. A typical test builds cards, paints so that
// they have positions, selects one by its margin, runs a command and repaints before reading the
// painted order. Undo steps are counted against a reading taken just before the command, so steps
// from the setup do not matter. The dialog tests register a handler before the command that opens
// the dialog, because the handler has to work its controls and close it while the command is still
// running.
class OutlineViewCommands : public OutlineHarness
{
protected:
    // Selects the paragraph by a click in its left margin.
    void Select(COlvoObject* p)
    {
        // One unit left of the paragraph is margin. A click on the text itself would open the
        // entry and select nothing.
        const CRect rc(p->m_ObjectData.DocumentDispPos);
        ClickOutline(ClientOf(CPoint(rc.left - 1, rc.top + rc.Height() / 2)));
        // A failed assertion here leaves only this helper, and the calling test goes on with its
        // next line.
        ASSERT_EQ(m_pOutline->GetSelection(), p);
    }
    size_t Steps() const { return UndoNames().size(); }
    void Shoot(const QImage& image, const std::string& name) { SaveShot(image, name); }
};

TEST_F(OutlineViewCommands, MovesExchangePlacesAndAMoveThatExchangesNothingLeavesNoStep)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* a = Card("A");
    COlvoObject* b = Card("B");
    COlvoObject* c = Card("C");
    COlvoObject* c1 = Child(c, "c1");
    COlvoObject* c2 = Child(c, "c2");
    Paint();
    struct Case
    {
        COlvoObject* p;
        UINT nCmd;
        bool bMoves;
        std::vector<std::string> painted;
    };
    // Each case starts from the order the one before left. The first four ask for a move past the
    // first or last sibling and change nothing: c1 does not climb out of C, nor does c2 leave it
    // downwards. The other four are two pairs that cancel each other, so B goes above A and back,
    // then c1 goes below c2 and back.
    const Case cases[] = {
        {a, ID_PARAGRAPH_UP, false, {"A", "B", "C", "c1", "c2"}},
        {c1, ID_PARAGRAPH_UP, false, {"A", "B", "C", "c1", "c2"}},
        {c, ID_PARAGRAPH_DOWN, false, {"A", "B", "C", "c1", "c2"}},
        {c2, ID_PARAGRAPH_DOWN, false, {"A", "B", "C", "c1", "c2"}},
        {b, ID_PARAGRAPH_UP, true, {"B", "A", "C", "c1", "c2"}},
        {b, ID_PARAGRAPH_DOWN, true, {"A", "B", "C", "c1", "c2"}},
        {c1, ID_PARAGRAPH_DOWN, true, {"A", "B", "C", "c2", "c1"}},
        {c1, ID_PARAGRAPH_UP, true, {"A", "B", "C", "c1", "c2"}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(U(k.p->GetText(false)) + " " + std::to_string(k.nCmd));
        Select(k.p);
        // Read after the selecting click, so the difference below is the command's alone.
        const size_t n = Steps();
        OutlineCommand(k.nCmd);
        Repaint();
        EXPECT_EQ(Painted(), k.painted);
        EXPECT_EQ(Steps(), n + (k.bMoves ? 1 : 0));
        if (k.bMoves)
        {
            EXPECT_EQ(LastUndo(), "段落の移動");
        }
    }
    (void)view;
}

TEST_F(OutlineViewCommands, UpdateRulesFollowTheSelection)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* pTheme = AddElement(ElementKind::Theme, CRect(10, 10, 200, 40));
    pTheme->SetText(J("表題"));
    COlvoObject* a = Card("A");
    Paint();
    // With nothing selected, neither the paragraph commands nor the properties have a target.
    for (UINT n : {ID_PARAGRAPH_UP, ID_PARAGRAPH_DOWN, ID_PARAGRAPH_OPEN, ID_PARAGRAPH_CLOSE, ID_OBJECT_PROPERTIES})
        EXPECT_FALSE(OutlineEnabled(n)) << n;
    Select(a);
    for (UINT n : {ID_PARAGRAPH_UP, ID_PARAGRAPH_DOWN, ID_PARAGRAPH_OPEN, ID_PARAGRAPH_CLOSE})
        EXPECT_TRUE(OutlineEnabled(n)) << n;
    Select(pTheme);
    // A theme frame can be selected like a paragraph but not moved.
    EXPECT_FALSE(OutlineEnabled(ID_PARAGRAPH_UP));
    // Properties want a paragraph, any one; the heading formats are the
    // page's; copy without an entry copies the whole outline.
    EXPECT_TRUE(OutlineEnabled(ID_OBJECT_PROPERTIES));
    EXPECT_TRUE(OutlineEnabled(ID_HEADING_FORMAT));
    EXPECT_TRUE(OutlineEnabled(ID_EDIT_COPY));
    // The margin click opened no entry, and cut and paste work on an entry.
    EXPECT_FALSE(OutlineEnabled(ID_EDIT_CUT));
    EXPECT_FALSE(OutlineEnabled(ID_EDIT_PASTE));
    (void)view;
}

TEST_F(OutlineViewCommands, LevelsShowThatManyLevels)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* a = Card("A");
    COlvoObject* a1 = Child(a, "a1");
    COlvoObject* a11 = Child(a1, "a11");
    Child(a11, "a111");
    Card("B");
    Paint();
    const std::vector<std::string> all{"A", "a1", "a11", "a111", "B"};
    EXPECT_EQ(Painted(), all);
    struct Case
    {
        UINT nCmd;
        std::vector<std::string> painted;
        bool bStep;
    };
    // Adding k to the first level's command shows k + 1 levels, so + 2 paints down to a11 and
    // hides a111. The order 1, 3, 2 makes the outline both open and close, and the undo name is
    // the same in both directions. Showing everything at the end is expected to leave no step.
    const Case cases[] = {
        {ID_LEVEL_1, {"A", "B"}, true},
        {ID_LEVEL_1 + 2, {"A", "a1", "a11", "B"}, true},
        {ID_LEVEL_1 + 1, {"A", "a1", "B"}, true},
        {ID_LEVEL_ALL, all, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCmd);
        const size_t n = Steps();
        OutlineCommand(c.nCmd);
        Repaint();
        EXPECT_EQ(Painted(), c.painted);
        EXPECT_EQ(Steps(), n + (c.bStep ? 1 : 0));
        if (c.bStep)
        {
            EXPECT_EQ(LastUndo(), "島を開く");
        }
    }
    (void)view;
}

TEST_F(OutlineViewCommands, TheWindowAfterASlideIsAFreshPaint)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* a = Card("見出し");
    for (int i = 0; i < 5; ++i)
        Child(a, ("子 " + std::to_string(i + 1)).c_str());
    Card("後の段落");
    Paint();
    // Ten frames, timed on the test clock: a reading moves it 10 ms on.
    CTestClock clock(0, 10);

    const size_t n = Steps();
    // Only the heading has children, so the first mark is the one that closes and opens it.
    ClickOutline(ClientOf(view.GetMarkRects().front().CenterPoint()));
    EXPECT_TRUE(a->TestStatusBits(ObjectData::StatusCollapsed));
    // Closing by the mark leaves no undo step, whereas the opening further down is expected to be
    // the last one named.
    EXPECT_EQ(Steps(), n);
    // Taken before the repaint, so it holds what the slide's last frame left on the window. If the
    // slide left stale pixels behind, the picture after the full repaint would differ.
    const QImage afterClose = OutlineShown();
    Repaint();
    EXPECT_EQ(afterClose, OutlineShown());
    EXPECT_EQ(Painted(), (std::vector<std::string>{"見出し", "後の段落"}));
    // Readings show that the slide ran on this clock. Without this check the pictures could agree
    // simply because nothing had slid.
    EXPECT_GT(clock.GetReadings(), 0);

    ClickOutline(ClientOf(view.GetMarkRects().front().CenterPoint()));
    EXPECT_FALSE(a->TestStatusBits(ObjectData::StatusCollapsed));
    EXPECT_EQ(LastUndo(), "島を開く");
    const QImage afterOpen = OutlineShown();
    Repaint();
    EXPECT_EQ(afterOpen, OutlineShown());
    // Seven is the heading, its five children and the paragraph after them.
    EXPECT_EQ(Painted().size(), 7u);
}

TEST_F(OutlineViewCommands, CharacterFormattingChangesTheDocumentStyle)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* a = Card("A");
    Paint();
    // Nothing selected: nothing happens.
    const size_t n0 = Steps();
    OutlineCommand(ID_FORMAT_BOLD);
    EXPECT_EQ(Steps(), n0);
    Select(a);
    // A reference into the card's record, so the checks below see each command's effect at once.
    // It must not be used after the undo, which puts the elements back and makes the card be
    // looked up again.
    StyleData& style = a->m_ObjectData.DocumentStyle;
    const DWORD effect = style.Effect;
    struct Case
    {
        UINT nCmd;
        std::function<bool()> check;
    };
    // The cases build on one another. Exclusive-or with the starting value leaves only the flipped
    // bits: bold gives 0x1, and italic on top of it gives 0x3. Underline is a field of its own,
    // and the second press turns it back to 0.
    const Case cases[] = {
        {ID_FORMAT_BOLD, [&] { return (style.Effect ^ effect) == 0x1; }},
        {ID_FORMAT_ITALIC, [&] { return (style.Effect ^ effect) == 0x3; }},
        {ID_FORMAT_UNDERLINE, [&] { return style.Underline == 1; }},
        {ID_FORMAT_UNDERLINE, [&] { return style.Underline == 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCmd);
        const size_t n = Steps();
        OutlineCommand(c.nCmd);
        EXPECT_TRUE(c.check());
        EXPECT_EQ(Steps(), n + 1);
        EXPECT_EQ(LastUndo(), "属性変更");
        // The font flag has to be set after each press, also when underline is taken away again.
        EXPECT_NE(style.Modified & StyleData::ModifiedFont, 0u);
    }
    view.SetFontSize(240);
    EXPECT_EQ(style.FontSize, 240);
    // Read without a paint in between, so the comparison after the undo holds only if setting the
    // size has already measured the paragraph again.
    const int nTall = a->m_ObjectData.DocumentDispPos.bottom - a->m_ObjectData.DocumentDispPos.top;
    // Undo takes the size back and measures the numbers again.
    OutlineCommand(ID_EDIT_UNDO);
    Paint();
    // Undo puts the page's elements back as they were: the card is found
    // anew.
    a = m_doc->GetCurrentPage()->GetFirstObject();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->m_ObjectData.DocumentStyle.FontSize, 240);
    EXPECT_LT(a->m_ObjectData.DocumentDispPos.bottom - a->m_ObjectData.DocumentDispPos.top, nTall);
}

TEST_F(OutlineViewCommands, TheContextMenuOffersTheParagraphCommands)
{
    CDocumentView& view = OpenOutline();
    Card("A");
    COlvoObject* b = Card("B");
    Paint();
    Select(b);
    std::vector<std::string> items;
    // Registered before the right click, since the handler has to be waiting when the menu shows.
    WhenPopupShown([&items, this](QMenu* pMenu) {
        for (QAction* a : pMenu->actions())
            items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        Shoot(pMenu->grab().toImage(), "outline-menu-815");
        // The item is found by the command number in its data, so neither its text nor its place
        // in the menu matters here.
        for (QAction* a : pMenu->actions())
        {
            if (a->data().isValid() && a->data().toUInt() == ID_PARAGRAPH_UP)
            {
                a->trigger();
                break;
            }
        }
        // Triggering an action from code does not close the menu, so it has to be closed
        // explicitly.
        pMenu->close();
    });
    const CRect rc(b->m_ObjectData.DocumentDispPos);
    // The point lies in the margin on purpose. A right click on the text would open an entry with
    // a menu of its own.
    const CPoint at = ClientOf(CPoint(rc.left - 1, rc.top + 2));
    QTest::mousePress(OutlineWidget(), Qt::RightButton, Qt::NoModifier, QPoint(at.x, at.y));
    QTest::mouseRelease(OutlineWidget(), Qt::RightButton, Qt::NoModifier, QPoint(at.x, at.y));
    PumpPending();
    // Separators are counted too, stored as "-". The assertion also keeps the fixed indexes below
    // inside the list.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0], "上へ移動(&U)");
    EXPECT_EQ(items[2], "-");
    EXPECT_EQ(items[6], "プロパティ(&P)...");
    Repaint();
    EXPECT_EQ(Painted(), (std::vector<std::string>{"B", "A"}));
    (void)view;
}

TEST_F(OutlineViewCommands, TheWheelScrollsTheBarThatCanScroll)
{
    // The window is small and the list long, so that the view can scroll both down and sideways.
    CDocumentView& view = OpenOutline(CSize(300, 200));
    for (int i = 0; i < 30; ++i)
        Card(("段落 " + std::to_string(i)).c_str());
    Paint();
    // Both turns are the same vertical notch of 120, negative for downwards. Only the Control key
    // makes the second one move the view sideways.
    auto wheel = [this](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(50, 50), OutlineWidget()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(OutlineWidget(), &e);
        PumpPending();
    };
    const CPoint before = view.GetScrollPosition();
    wheel(-120, Qt::NoModifier);
    EXPECT_GT(view.GetScrollPosition().y, before.y);
    EXPECT_EQ(view.GetScrollPosition().x, before.x);
    // The second turn is measured from here: the height must stay where the first turn left it
    // while the sideways position changes.
    const CPoint mid = view.GetScrollPosition();
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(view.GetScrollPosition().y, mid.y);
    EXPECT_NE(view.GetScrollPosition().x, mid.x);
}

TEST_F(OutlineViewCommands, ExportToTabIndentedTextWritesTheFile)
{
    CDocumentView& view = OpenOutline();
    Card("一つ目");
    Card("二つ目");
    Paint();
    CScriptedOutlineDialogs dialogs;
    SetOutlineDialogs(&dialogs);
    const std::filesystem::path path = scratch.Root() / "outline.dvt";
    // The scripted dialog answers the export with this path, so no file dialog waits for a user.
    dialogs.strExportPath = path.string().c_str();
    OutlineCommand(ID_FILE_EXPORT);
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find(std::string(J("一つ目"))), std::string::npos);
    EXPECT_NE(text.find(std::string(J("二つ目"))), std::string::npos);
    (void)view;
}

// The program's own sheet and dialog, reached through the view's commands.
class OutlineViewDialogs : public OutlineViewCommands
{
protected:
    // Types over the font page's size box as the keyboard does.
    static void TypeSize(CWnd& page, const char* text)
    {
        auto* pCombo = qobject_cast<QComboBox*>(ItemWidget(page, IDC_FONT_SIZE));
        ASSERT_NE(pCombo, nullptr);
        // A combo box has a line edit only when it is editable.
        ASSERT_NE(pCombo->lineEdit(), nullptr);
        pCombo->lineEdit()->setFocus();
        // With the old size selected, the typed digits replace it and are not added to it.
        pCombo->lineEdit()->selectAll();
        QTest::keyClicks(pCombo->lineEdit(), QString::fromLatin1(text));
        PumpPending();
    }
    // Reads the record, so a new font shows here only once the outline has been measured again.
    int Height(const COlvoObject* p) const
    {
        return p->m_ObjectData.DocumentDispPos.bottom - p->m_ObjectData.DocumentDispPos.top;
    }
};

// The sheet edits a copy of the paragraph's document style while the
// paragraph is marked; Cancel changes nothing, OK takes the copy, measures
// the outline again and leaves one undo step. A paragraph made bold by the
// format button before keeps what the sheet sets.
TEST_F(OutlineViewDialogs, PropertiesRunTheSheetOnTheParagraphsDocumentStyle)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* a = Card("A");
    Card("B");
    Paint();
    Select(a);
    // Bold is set first so that the OK case can show that the sheet keeps an effect it was not
    // asked to change.
    OutlineCommand(ID_FORMAT_BOLD);
    // Cleared after the setup, so that the modified flag tells only what the sheet did.
    m_doc->SetModifiedFlag(FALSE);
    // A copy and not a reference, because it is compared with the record after each run.
    const StyleData before = a->m_ObjectData.DocumentStyle;
    const int nHeight = Height(a);
    const size_t nSteps = Steps();
    struct Case
    {
        int nButton;
        bool bByMenu; // the context menu's item rather than the command
    };
    // Cancel comes first, since its checks and those of the OK case both start from the values
    // read above.
    for (const Case c : {Case{IDCANCEL, false}, Case{IDOK, true}})
    {
        SCOPED_TRACE(c.nButton);
        bool bSheet = false;
        bool bMarked = false;
        // The command returns only when the sheet has closed, so everything done to the sheet
        // happens in this handler. The flags it sets are checked afterwards and also show that it
        // ran.
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            auto* pSheet = dynamic_cast<CDocumentProperty*>(&dlg);
            bSheet = pSheet != nullptr && pSheet->GetFontPage() != nullptr;
            // Has to be read while the sheet is open, because the mark is gone once it closes.
            bMarked = a->IsSelected();
            if (bSheet)
            {
                TypeSize(*pSheet->GetFontPage(), "24");
                if (c.nButton == IDOK)
                    Shoot(dlg.GetWidget()->grab().toImage(), "outline-properties");
            }
            // Outside the test for the sheet's type, so that an unexpected dialog is closed as
            // well and cannot keep the test waiting.
            ClickItem(dlg, c.nButton);
        });
        if (c.bByMenu)
        {
            WhenPopupShown([](QMenu* pMenu) {
                for (QAction* pAction : pMenu->actions())
                {
                    if (pAction->data().isValid() && pAction->data().toUInt() == ID_OBJECT_PROPERTIES)
                    {
                        pAction->trigger();
                        break;
                    }
                }
                pMenu->close();
            });
            const CRect rc(a->m_ObjectData.DocumentDispPos);
            const CPoint at = ClientOf(CPoint(rc.left - 1, rc.top + 2));
            QTest::mousePress(OutlineWidget(), Qt::RightButton, Qt::NoModifier, QPoint(at.x, at.y));
            QTest::mouseRelease(OutlineWidget(), Qt::RightButton, Qt::NoModifier, QPoint(at.x, at.y));
            PumpPending();
        }
        else
            OutlineCommand(ID_OBJECT_PROPERTIES);
        EXPECT_TRUE(bSheet);
        EXPECT_TRUE(bMarked);
        EXPECT_FALSE(a->IsSelected());
        const StyleData& style = a->m_ObjectData.DocumentStyle;
        if (c.nButton == IDCANCEL)
        {
            // Comparing the whole block of bytes also catches a change in a field the test does
            // not name.
            EXPECT_EQ(std::memcmp(&style, &before, sizeof(StyleData)), 0);
            EXPECT_EQ(Steps(), nSteps);
            EXPECT_FALSE(m_doc->IsModified());
            EXPECT_EQ(Height(a), nHeight);
            continue;
        }
        // Sizes are stored in tenths, so the 24 typed into the box becomes 240.
        EXPECT_EQ(style.FontSize, 240);
        EXPECT_EQ(style.Effect, before.Effect);
        EXPECT_NE(style.Modified & StyleData::ModifiedFont, 0u);
        EXPECT_EQ(Steps(), nSteps + 1);
        EXPECT_EQ(LastUndo(), "属性変更");
        EXPECT_TRUE(m_doc->IsModified());
        // No paint comes before this, so OK itself must have measured the outline again.
        EXPECT_GT(Height(a), nHeight);
    }
    (void)view;
}

// The format buttons set the style block's bold and italic bits as the rest
// of the program reads them: the paragraph's sheet ticks what the buttons
// set, and a saved document reads back bold, not italic.
TEST_F(OutlineViewDialogs, BoldAndItalicAreTheBitsTheSheetAndTheFileRead)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* a = Card("A");
    Paint();
    Select(a);
    // Both bits must be clear at the start, because the buttons toggle and the cases below count
    // on that.
    ASSERT_EQ(a->m_ObjectData.DocumentStyle.Effect & 0x3, 0u);
    struct Case
    {
        UINT nCmd;
        UINT nBold;
        UINT nItalic;
    };
    // The state carries over from press to press: bold alone, then bold with italic, then the
    // second italic press clears that bit. What is left is 0x1, the value the saved file is
    // checked for.
    for (const Case c :
         {Case{ID_FORMAT_BOLD, BST_CHECKED, BST_UNCHECKED}, Case{ID_FORMAT_ITALIC, BST_CHECKED, BST_CHECKED},
          Case{ID_FORMAT_ITALIC, BST_CHECKED, BST_UNCHECKED}})
    {
        SCOPED_TRACE(c.nCmd);
        OutlineCommand(c.nCmd);
        // 99 is not a button state, so the comparisons fail if the handler never reaches the font
        // page.
        UINT nBold = 99;
        UINT nItalic = 99;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            if (auto* pSheet = dynamic_cast<CDocumentProperty*>(&dlg); pSheet != nullptr && pSheet->GetFontPage())
            {
                nBold = IsDlgButtonChecked(pSheet->GetFontPage()->GetSafeHwnd(), IDC_FONT_BOLD);
                nItalic = IsDlgButtonChecked(pSheet->GetFontPage()->GetSafeHwnd(), IDC_FONT_ITALIC);
            }
            // Cancelling means the sheet only reports the style and does not change it between
            // presses.
            ClickItem(dlg, IDCANCEL);
        });
        OutlineCommand(ID_OBJECT_PROPERTIES);
        EXPECT_EQ(nBold, c.nBold);
        EXPECT_EQ(nItalic, c.nItalic);
    }

    const std::filesystem::path path = scratch.Root() / "bold.tvx";
    ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));
    COlvoDoc reread;
    // The document is a local variable here, so it must not delete itself when it is closed.
    reread.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reread.OnOpenDocument(path.c_str()));
    const COlvoObject* pRead = nullptr;
    // The loaded document has objects of its own, so the paragraph is found by its text and not by
    // the old pointer.
    for (COlvoObject* p = reread.GetFirstObject(); p != nullptr; p = p->GetNext())
        if (std::strcmp(p->GetText(false), "A") == 0)
            pRead = p;
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->m_ObjectData.DocumentStyle.Effect & 0x3, 0x1u) << "bold, not italic";
    (void)view;
}

// The heading format dialog edits the page's levels: Cancel and an OK that
// changes nothing leave the document as it was; a changed level is kept,
// marks the document and numbers the outline anew.
TEST_F(OutlineViewDialogs, HeadingFormatsEditThePagesLevels)
{
    CDocumentView& view = OpenOutline();
    Card("A");
    Card("B");
    Paint();
    m_doc->SetModifiedFlag(FALSE);
    // Points into the page's record, so it shows the current formats after each dialog. Index 0 is
    // level 1.
    HeadingFormat* pLevels = m_doc->GetCurrentPage()->GetRecord().Headings;
    const QImage shownBefore = OutlineShown();
    struct Case
    {
        const char* name;
        int nButton;
        const char* typed; // into level 1's format, none: no change
        std::string want;
        bool bModified;
    };
    // The changing case is last, because the others expect the original "#." and the original
    // picture. Cancel types a new format too, which shows that a level already changed in the
    // dialog is dropped with it.
    const Case cases[] = {
        {"cancel", IDCANCEL, "X#", "#.", false},
        {"ok_unchanged", IDOK, nullptr, "#.", false},
        {"ok_changed", IDOK, "第#章", std::string(J("第#章").GetString()), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool bDialog = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            bDialog = dynamic_cast<CHeadingFormatDialog*>(&dlg) != nullptr;
            auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_HEADING_LIST));
            if (c.typed != nullptr && pList != nullptr)
            {
                CRect rc;
                // Row 0 of the list is level 1, and clicking it chooses the level that the change
                // button edits.
                pList->GetItemRect(0, &rc, LVIR_BOUNDS);
                QWidget* w = pList->GetWidget();
                QWidget* pViewport = w->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
                // Qt item views take the mouse on their viewport and not on the outer widget, so
                // the point is mapped from the list into it.
                QWidget* target = pViewport != nullptr ? pViewport : w;
                QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                                  target->mapFrom(w, QPoint(rc.left + 10, rc.CenterPoint().y)));
                PumpPending();
                // Queued before the change button is clicked, because that click opens a second
                // modal dialog and does not return until it closes. The timer fires inside the
                // second dialog's event loop, types the format and presses its OK.
                QTimer::singleShot(0, [&c] {
                    auto* pFormat = dynamic_cast<CFormatDialog*>(CWnd::FromWidget(QApplication::activeModalWidget()));
                    if (pFormat == nullptr)
                        return;
                    TypeInto(*pFormat, IDC_FORMAT_TEXT, c.typed);
                    ClickItem(*pFormat, IDOK);
                });
                ClickItem(dlg, IDC_HEADING_CHANGE);
            }
            // The format dialog has closed by now. This button decides whether the changed level
            // goes on to the page or is dropped.
            ClickItem(dlg, c.nButton);
        });
        OutlineCommand(ID_HEADING_FORMAT);
        EXPECT_TRUE(bDialog);
        EXPECT_EQ(std::string(pLevels[0].Format), c.want);
        EXPECT_EQ(m_doc->IsModified() != FALSE, c.bModified);
        // The picture is always compared with the first one, which works because the first two
        // cases leave it as it was.
        EXPECT_EQ(OutlineShown() != shownBefore, c.bModified);
    }
    (void)view;
}
} // namespace

namespace
{

// The program's own dialogs: the note items' dialog opens on the note and
// its OK stores what was typed into the note.
TEST_F(OutlineViewCommands, TheProgramsNoteDialogEditsTheNote)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* pNote = AddElement(ElementKind::Note, CRect(300, 40, 500, 120));
    ApplyDataInfoItems(pNote);
    // The base class itself and not the scripted one, so the program's real dialog runs. It is
    // called directly, without a command to the view.
    IOutlineDialogs dialogs;
    // Cancel has to come first: after OK the note already holds the typed text, and a cancelled
    // run could no longer be told from a stored one.
    for (const int nButton : {IDCANCEL, IDOK})
    {
        SCOPED_TRACE(nButton);
        bool bNoteDialog = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            bNoteDialog = dynamic_cast<CDataInfoDialog*>(&dlg) != nullptr;
            TypeInto(static_cast<const CWnd&>(dlg), IDC_DATA_INFO_EDIT2, "会議室");
            ClickItem(dlg, nButton);
        });
        EXPECT_EQ(dialogs.RunNoteDialog(view, *pNote), nButton == IDOK);
        EXPECT_TRUE(bNoteDialog);
        DataInfoItems items;
        // Read afresh from the note each round, so the comparison sees what was stored and not
        // what the dialog showed. The second edit box comes back as texts[1], converted from code
        // page 932 before it is compared.
        items.Read(*pNote);
        EXPECT_EQ(Cp932ToUtf8(items.texts[1].GetString()) == "会議室", nButton == IDOK);
    }
}

} // namespace

} // namespace outline_commands_test
