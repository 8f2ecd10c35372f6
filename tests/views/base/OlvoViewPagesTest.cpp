// The view's page commands over a real document in the harness view: the
// insert, rename, delete and duplicate commands with their dialogs, tab
// drags that move and copy pages, every step undone and redone with the
// tabs equal to the pages; the only page kept; the default new name; next
// and previous page; the tab menus; a failed undo; redo bringing back the
// page form; page numbers; the outline text in a file and on the clipboard.
#include "tests/views/base/ViewHarness.h"

#include "document/UndoStore.h"
#include "framework/win/Clipboard.h"
#include "framework/win/GlobalMemory.h"
#include "framework/win/Menu.h"
#include "model/element/ObjectData.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/PageDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/shell/ExportTestDocument.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "views/base/PageOutline.h"

#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

// This file's own names, apart from those of the files built with it.
namespace olvo_view_pages_test
{

namespace
{

class OlvoViewPagesTest : public ViewHarness
{
protected:
    void SetUp() override
    {
        ViewHarness::SetUp();
        RegisterProgramDialogs();
        RegisterProgramMenus();
    }

    // The document's pages named so, the first current.
    void Pages(std::vector<const char*> names)
    {
        while (m_doc->GetPageCount() > 1)
            m_doc->DeletePage(m_doc->GetPageCount() - 1);
        for (size_t i = 1; i < names.size(); ++i)
            m_doc->InsertPage(static_cast<int>(i), J(names[i]));
        m_doc->SetPageName(0, J(names[0]));
        m_doc->GetPageList().SetCurrent(0);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_doc->GetPageCount(); ++i)
            names.push_back(U(m_doc->GetPageName(i)));
        return names;
    }
    std::vector<std::string> Tabs() const
    {
        std::vector<std::string> tabs;
        for (int i = 0; i < m_pView->GetPageTabs().GetTabCount(); ++i)
            tabs.push_back(U(m_pView->GetPageTabs().GetTabText(i)));
        return tabs;
    }
    // The tabs show the pages and the selected tab is the current page.
    void ExpectTabsArePages()
    {
        EXPECT_EQ(Tabs(), Names());
        EXPECT_EQ(m_pView->GetPageTabs().GetCurSel(), m_doc->GetCurrentPageIndex());
    }

    QWidget* Strip() { return m_pView->GetPageTabs().GetStrip().GetWidget(); }
    QPoint TabCentre(int nTab)
    {
        const CRect rc = m_pView->GetPageTabs().GetStrip().GetTabRect(nTab);
        return QPoint(rc.CenterPoint().x, rc.CenterPoint().y);
    }
    void DragTab(int nFrom, int nTo, bool bCopy)
    {
        QTest::mousePress(Strip(), Qt::LeftButton, Qt::NoModifier, TabCentre(nFrom));
        QTest::mouseMove(Strip(), TabCentre(nFrom) + QPoint(3, 0));
        QTest::mouseMove(Strip(), TabCentre(nTo));
        if (bCopy)
        {
            SendKey(Strip(), Qt::Key_Control, Qt::ControlModifier);
            QTest::mouseRelease(Strip(), Qt::LeftButton, Qt::ControlModifier, TabCentre(nTo));
        }
        else
            QTest::mouseRelease(Strip(), Qt::LeftButton, Qt::NoModifier, TabCentre(nTo));
        PumpPending();
    }

    // Runs the command whose name dialog gets the name typed and OK, with
    // the position's radio button clicked when given.
    void CommandWithName(UINT nID, const char* utf8, int nRadio = 0)
    {
        WhenDialogShown(m_pView, [utf8, nRadio](CDialog& dlg) {
            QWidget* w = ItemWidget(dlg, IDC_PAGE_NAME);
            w->setFocus();
            dlg.SendDlgItemMessage(IDC_PAGE_NAME, EM_SETSEL, 0, -1);
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(utf8));
            QCoreApplication::sendEvent(w, &commit);
            if (nRadio != 0)
                ClickItem(dlg, nRadio);
            ClickItem(dlg, IDOK);
        });
        Command(nID);
    }

    // The first undo since a change writes the present state first and
    // comes back through the main window once the writer is done.
    void Undo() { Restore(ID_EDIT_UNDO); }
    void Redo() { Restore(ID_EDIT_REDO); }
    void Restore(UINT nID)
    {
        CUndoStore::WaitForWriters();
        Command(nID);
        CUndoStore::WaitForWriters();
        PumpPending();
    }
};

// Every page operation, through its command, dialog or drag, keeps the tabs
// equal to the pages; each one undone in turn gives back the pages before
// it, and each redone the pages after it.
TEST_F(OlvoViewPagesTest, PageOperationsAreUndoneAndRedone)
{
    Pages({"A", "B", "C"});
    OpenView();
    ExpectTabsArePages();
    std::vector<std::vector<std::string>> states{Names()};
    std::vector<std::string> steps;
    auto done = [&](const char* what) {
        SCOPED_TRACE(what);
        ExpectTabsArePages();
        states.push_back(Names());
        steps.push_back(what);
    };

    CommandWithName(ID_PAGE_ADD, "末尾");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "末尾"}));
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 3);
    done("add");

    m_pView->SelectPage(1);
    CommandWithName(ID_PAGE_INSERT, "後", IDC_PAGE_AFTER);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "後", "C", "末尾"}));
    done("insert after the shown page");

    m_pView->RenamePage(0, CString("x\r\ny"));
    EXPECT_EQ(Names()[0], "xy");
    done("rename");

    m_pView->SelectPage(3);
    Command(ID_PAGE_DELETE);
    EXPECT_EQ(Names(), (std::vector<std::string>{"xy", "B", "後", "末尾"}));
    done("delete");

    m_pView->DuplicatePage(1, -1, true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"xy", "B", "B(1)", "後", "末尾"}));
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 2);
    done("duplicate");

    DragTab(0, 3, false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "B(1)", "xy", "後", "末尾"}));
    done("tab moved");

    DragTab(3, 1, true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "後(1)", "B(1)", "xy", "後", "末尾"}));
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 1);
    done("tab copied");

    EXPECT_EQ(m_doc->GetUndoNames().size(), steps.size());
    for (size_t i = steps.size(); i-- > 0;)
    {
        SCOPED_TRACE("undo " + steps[i]);
        Undo();
        EXPECT_EQ(Names(), states[i]);
        ExpectTabsArePages();
    }
    EXPECT_FALSE(m_doc->CanUndo());
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE("redo " + steps[i]);
        Redo();
        EXPECT_EQ(Names(), states[i + 1]);
        ExpectTabsArePages();
    }
    EXPECT_FALSE(m_doc->CanRedo());
}

// The document keeps its only page: the view keeps the tab and no step is
// left that would undo nothing.
TEST_F(OlvoViewPagesTest, TheOnlyPageStays)
{
    Pages({"Only"});
    OpenView();
    EXPECT_FALSE(m_pView->DeletePage(0));
    Command(ID_PAGE_DELETE);
    CUndoStore::WaitForWriters();
    EXPECT_FALSE(m_doc->CanUndo());
    EXPECT_EQ(Tabs(), std::vector<std::string>{"Only"});
    ExpectTabsArePages();
}

// The default name skips the numbers pages have; next and previous page
// stop at the ends; a tab dropped onto its own place records no step.
TEST_F(OlvoViewPagesTest, NamesStepsAndDropsInPlace)
{
    Pages({"ページ1", "ページ2", "ページ3", "ページ5"});
    OpenView(CSize(800, 400));
    EXPECT_EQ(U(m_pView->GetNewPageName()), "ページ6");
    EXPECT_FALSE(m_pView->IsPageNameUnique(J("ページ3"), -1));
    EXPECT_TRUE(m_pView->IsPageNameUnique(J("ページ3"), 2));

    struct Case
    {
        int nFrom;
        UINT nCommand;
        int nCurrent;
    };
    const Case cases[] = {
        {0, ID_VIEW_NEXT_PAGE, 1},
        {3, ID_VIEW_NEXT_PAGE, 3},
        {3, ID_VIEW_PREV_PAGE, 2},
        {0, ID_VIEW_PREV_PAGE, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nFrom * 100000 + c.nCommand);
        m_pView->SelectPage(c.nFrom);
        Command(c.nCommand);
        EXPECT_EQ(m_doc->GetCurrentPageIndex(), c.nCurrent);
        ExpectTabsArePages();
    }

    const std::vector<std::string> before = Names();
    // Onto itself and just after itself.
    for (int nTo : {1, 2})
        m_pView->GetPageTabs().Notify(PTN_MOVE, 1, 0, 0, nTo);
    EXPECT_FALSE(m_doc->CanUndo());
    EXPECT_EQ(Names(), before);
}

// The tab menu on another tab selects it first, greys delete for the only
// page and sends the chosen command back; the page menu outside the tabs
// lists twelve pages with 1 to 9, then A, B, C, the current one checked.
TEST_F(OlvoViewPagesTest, TabAndPageMenus)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i)
        names.push_back("P" + std::to_string(i));
    std::vector<const char*> pointers;
    for (const std::string& n : names)
        pointers.push_back(n.c_str());
    Pages(pointers);
    OpenView(CSize(800, 400));
    m_pView->SelectPage(4);

    std::vector<std::string> texts;
    std::vector<bool> checked;
    WhenPopupShown([&](QMenu* pMenu) {
        for (QAction* a : pMenu->actions())
        {
            texts.push_back(a->text().toStdString());
            checked.push_back(a->isChecked());
        }
        pMenu->close();
    });
    m_pView->GetPageTabs().Notify(PTN_RUP, -1, 100, 100, 0);
    PumpPending();
    ASSERT_EQ(texts.size(), 14u);
    const char* mnemonics[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C"};
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i], std::string("(&") + mnemonics[i] + ")P" + std::to_string(i + 1));
        EXPECT_EQ(checked[i], i == 4);
    }
    EXPECT_EQ(texts[13], "ページ一覧(&L)...");

    // The tab menu on tab 7: page 7 becomes current, and delete deletes it.
    std::vector<std::string> items;
    std::vector<bool> enabled;
    WhenPopupShown([&](QMenu* pMenu) {
        for (QAction* a : pMenu->actions())
        {
            items.push_back(a->text().toStdString());
            enabled.push_back(a->isEnabled());
        }
        for (QAction* a : pMenu->actions())
        {
            if (a->data().toUInt() == ID_PAGE_DELETE)
            {
                a->trigger();
                break;
            }
        }
        pMenu->close();
    });
    m_pView->GetPageTabs().Notify(PTN_RDOWN, 7, 100, 100, 0);
    PumpPending();
    EXPECT_EQ(items,
              (std::vector<std::string>{"挿入(&I)...", "削除(&D)", "名前の変更(&R)...", "", "ページ一覧(&P)..."}));
    EXPECT_EQ(enabled[1], true);
    EXPECT_EQ(m_doc->GetPageCount(), 11);
    EXPECT_EQ(U(m_doc->GetPageName(7)), "P9");
    ExpectTabsArePages();

    // With one page delete is grey.
    Pages({"Only"});
    m_pView->RebuildPageTabs();
    enabled.clear();
    WhenPopupShown([&](QMenu* pMenu) {
        for (QAction* a : pMenu->actions())
            enabled.push_back(a->isEnabled());
        pMenu->close();
    });
    m_pView->GetPageTabs().Notify(PTN_RDOWN, 0, 100, 100, 0);
    PumpPending();
    ASSERT_EQ(enabled.size(), 5u);
    EXPECT_FALSE(enabled[1]);
}

// An undo whose snapshot file is gone shows the store's cause and leaves
// the document as it is; redo brings back the page form it restores.
TEST_F(OlvoViewPagesTest, FailedUndoAndRedoOfAForm)
{
    Pages({"A", "B"});
    OpenView();
    m_pView->RenamePage(1, CString("C"));
    CUndoStore::WaitForWriters();
    const CString strFile = m_doc->GetUndoStore().GetStepFile(0);
    ASSERT_FALSE(strFile.IsEmpty());
    std::filesystem::remove(strFile.GetString());
    Undo();
    EXPECT_EQ(messages, std::vector<std::string>{J("指定されたファイルが見つかりませんでした。").GetString()});
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
    ExpectTabsArePages();
    messages.clear();

    // A paper change recorded as a step: undo and redo each show their form.
    m_doc->RecordUndo(40505);
    FormData& form = m_doc->GetPageForm()->Form;
    const LONG nWidth = form.Width;
    form.Width = nWidth + 1000;
    m_pView->ApplyPageForm();
    Undo();
    EXPECT_EQ(m_doc->GetPageForm()->Form.Width, nWidth);
    m_pMain->calls.clear();
    Redo();
    EXPECT_EQ(m_doc->GetPageForm()->Form.Width, nWidth + 1000);
    EXPECT_EQ(m_pMain->Last("UpdateToolButtonImage"), "UpdateToolButtonImage " + std::to_string(nWidth + 1000) + "x" +
                                                          std::to_string(m_doc->GetPageForm()->Form.Height));
    EXPECT_TRUE(messages.empty());

    // A redo whose file is gone tells that, not a lack of memory.
    Undo();
    ASSERT_TRUE(m_doc->CanRedo());
    CUndoStore& store = m_doc->GetUndoStore();
    for (int i = 0; i < store.GetStepCount(); ++i)
        std::filesystem::remove(store.GetStepFile(i).GetString());
    std::filesystem::remove(store.GetCurrentStateFile().GetString());
    Redo();
    EXPECT_EQ(messages, std::vector<std::string>{J("指定されたファイルが見つかりませんでした。").GetString()});
    EXPECT_EQ(m_doc->GetPageForm()->Form.Width, nWidth);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
}

// Page numbers: the first number and the total follow the header's or the
// footer's first page and page code.
TEST_F(OlvoViewPagesTest, PageNumbers)
{
    Pages({"1", "2", "3", "4", "5"});
    // Every page holds an element, so every page counts.
    for (int i = 0; i < 5; ++i)
    {
        m_doc->GetPageList().SetCurrent(i);
        AddElement(*m_doc, ElementKind::Card, "x", {10, 10, 50, 50});
    }
    m_doc->GetPageList().SetCurrent(0);
    OpenView();
    m_doc->GetHeader().Reserved1 = 9;
    struct Case
    {
        const char* header;
        int nHeaderStart;
        const char* footer;
        int nFooterStart;
        int nEnd; // -1 none
        int nPage;
        int nFirst, nTotal;
    };
    const Case cases[] = {
        {"&p", 0, "", 0, -1, 3, 13, 5},   {"&P", 1, "", 0, -1, 3, 13, 5},     {"&&p", 1, "", 0, -1, 3, 13, 5},
        {"&&&p", 1, "", 0, -1, 3, 12, 4}, {"", 0, "- &p -", 2, -1, 4, 12, 3}, {"&p", 3, "", 0, -1, 2, 10, 2},
        {"&p", 3, "", 0, -1, 4, 11, 2},   {"&p", 1, "", 0, 2, 2, 11, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.header) + "|" + c.footer + "|" + std::to_string(c.nPage));
        HeaderFooterData& header = m_doc->GetPageFormAt(0)->Form.PageInfo.Header;
        HeaderFooterData& footer = m_doc->GetPageFormAt(0)->Form.PageInfo.Footer;
        std::strcpy(header.Text, c.header);
        std::strcpy(footer.Text, c.footer);
        header.StartPage = static_cast<BYTE>(c.nHeaderStart);
        footer.StartPage = static_cast<BYTE>(c.nFooterStart);
        header.Separator = c.nEnd >= 0 ? HeaderFooterData::HasEndPage : 0;
        header.EndPage = static_cast<BYTE>(std::max(c.nEnd, 0));
        m_pView->CalcPageNumbers(c.nPage, false);
        EXPECT_EQ(m_pView->GetFirstPageNumber(), c.nFirst);
        EXPECT_EQ(m_pView->GetPageTotal(), c.nTotal);
    }
}

// Header and footer lines go to the print-header painter only on the pages
// their ranges cover, the header aligned to its bottom at the top, the footer
// to its top at the height, with the page numbers worked out last; a fixed
// position keeps them upright.
TEST_F(OlvoViewPagesTest, HeaderAndFooterGoToThePainterOnTheirPages)
{
    Pages({"1", "2", "3", "4"});
    OpenView();
    struct Call
    {
        bool bHeader;
        UINT nAlign;
        int nPage, nTotal, y;
        bool bVertical;
    };
    std::vector<Call> calls;
    COlvoView::SetPrintHeaderPainter([&](CDC* pDC, COlvoDoc*, const HeaderFooterData& item, int, int nPage, int nTotal,
                                         int, int, int, int y, int, bool bVertical) {
        calls.push_back(
            {std::strcmp(item.Text, "H") == 0, pDC->GetTextAlign() & TA_VMASK, nPage, nTotal, y, bVertical});
    });
    PageInfoData& info = m_doc->GetPageFormAt(0)->Form.PageInfo;
    std::strcpy(info.Header.Text, "H");
    std::strcpy(info.Footer.Text, "F");
    info.Header.StartPage = 1;
    info.Header.Separator = HeaderFooterData::HasEndPage;
    info.Header.EndPage = 2;
    info.Footer.StartPage = 0;
    info.Footer.Separator = 0;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetTextAlign(TA_BASELINE);
    struct Case
    {
        int nPage;
        bool bHeader, bFooter;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, true}, Case{3, false, true}})
    {
        SCOPED_TRACE(c.nPage);
        calls.clear();
        m_pView->CalcPageNumbers(c.nPage, false);
        m_pView->DrawHeaderFooter(&dc, 500, 700, c.nPage, 100, true, 0);
        ASSERT_EQ(calls.size(), static_cast<size_t>(c.bHeader) + static_cast<size_t>(c.bFooter));
        for (const Call& call : calls)
        {
            EXPECT_EQ(call.nAlign, call.bHeader ? TA_BOTTOM : TA_TOP);
            EXPECT_EQ(call.y, call.bHeader ? 0 : 700);
            EXPECT_EQ(call.nPage, m_pView->GetFirstPageNumber());
            EXPECT_EQ(call.nTotal, m_pView->GetPageTotal());
            EXPECT_TRUE(call.bVertical);
        }
        EXPECT_EQ(dc.GetTextAlign() & TA_VMASK, TA_BASELINE);
    }
    info.FixedPos = 1;
    calls.clear();
    m_pView->DrawHeaderFooter(&dc, 500, 700, 1, 100, true, 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].bVertical);
    COlvoView::SetPrintHeaderPainter(nullptr);
}

// The outline text in a ".dvt" file lists every card of the islands, read
// back as code page 932 with CR LF; on the clipboard a closed island's
// members are left out and the text ends in a zero byte.
TEST_F(OlvoViewPagesTest, OutlineTextInAFileAndOnTheClipboard)
{
    Pages({"P"});
    FillExportDocument(*m_doc);
    COlvoObject* pTheme = m_doc->GetCurrentPage()->GetFirstObject();
    pTheme->SetText(J("計画"));
    COlvoObject* pHead = pTheme->GetNext();
    ASSERT_NE(pHead->GetChild(), nullptr);
    pHead->SetStatusBits(ObjectData::StatusIslandClosed, true);
    OpenView();

    const std::filesystem::path path = scratch.Path("page.DVT").GetString();
    EXPECT_FALSE(m_pView->ExportPage(0, scratch.Path("page.png")));
    ASSERT_TRUE(m_pView->ExportCurrentPage(path.string().c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(file,
              std::string(J("計画").GetString()) + "\r\nStep1\r\nHead\r\n\tChild\r\n\t\tDeep\r\nline\r\nLoose\r\n");

    ASSERT_TRUE(OpenClipboard(m_pView->GetSafeHwnd()));
    EmptyClipboard();
    EXPECT_TRUE(m_pView->WritePageOutline(0, nullptr));
    CloseClipboard();
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL hText = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
    ASSERT_NE(hText, nullptr);
    const char* pText = static_cast<const char*>(GlobalLock(hText));
    const std::string clip(pText, GlobalSize(hText));
    GlobalUnlock(hText);
    CloseClipboard();
    EXPECT_EQ(clip.substr(0, clip.find('\0') + 1),
              std::string(J("計画").GetString()) + "\r\nStep1\r\nHead\r\nLoose\r\n" + std::string(1, '\0'));
}

// Undo and redo follow the history; the print preview is offered, as the
// frame has a default printer; the format buttons want a selection.
TEST_F(OlvoViewPagesTest, CommandStates)
{
    Pages({"A", "B"});
    OpenView();
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    m_pView->RenamePage(0, CString("Z"));
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    Undo();
    EXPECT_TRUE(Enabled(ID_EDIT_REDO));
    EXPECT_TRUE(Enabled(ID_FILE_PRINT_PREVIEW));
    for (UINT nID : {ID_FORMAT_BOLD, ID_TEXT_ALIGN_JUSTIFY, ID_TEXT_ALIGN_TOP, ID_TEXT_ALIGN_VERT_JUSTIFY})
        EXPECT_FALSE(Enabled(nID)) << nID;
}

} // namespace

namespace
{

// The format bar follows the selection: two cards of one style show its
// name and size with the style box disabled; a rectangle beside them with
// another size leaves the size undetermined and marks the selection as not
// cards only; nothing chosen empties and disables both.
TEST_F(OlvoViewPagesTest, FormatBarFollowsTheSelection)
{
    Pages({"P"});
    COlvoObject* pCard1 = AddElement(*m_doc, ElementKind::Card, "a", {10, 10, 80, 40});
    COlvoObject* pCard2 = AddElement(*m_doc, ElementKind::Card, "b", {100, 10, 180, 40});
    COlvoObject* pBox = AddElement(*m_doc, ElementKind::Rectangle, "c", {10, 100, 80, 140});
    pCard1->SetFontSize(120);
    pCard2->SetFontSize(120);
    pBox->SetFontSize(105);
    pCard1->SetSelect(true);
    pCard2->SetSelect(true);
    OpenView();
    m_pView->SyncSelection();
    const std::string strName = pCard1->GetStyleName() != nullptr ? pCard1->GetStyleName() : "";

    m_pMain->calls.clear();
    EXPECT_EQ(m_pView->UpdateFormatToolBar(pCard1, pCard1), 0);
    EXPECT_EQ(m_pMain->calls, (std::vector<std::string>{"EnableStyleCombo 0", "SelectStyleInCombos " + strName,
                                                        "UpdateFontSizeCombo 12", "EnableFontCombos 1"}));

    pBox->SetSelect(true);
    m_pMain->calls.clear();
    m_pView->UpdateFormatToolBar(pCard1, pCard1);
    EXPECT_EQ(m_pMain->Last("UpdateFontSizeCombo"), "UpdateFontSizeCombo ");
    EXPECT_EQ(m_pMain->Last("EnableFontCombos"), "EnableFontCombos 1");

    m_pMain->calls.clear();
    m_pView->UpdateFormatToolBar(nullptr, nullptr);
    EXPECT_EQ(m_pMain->calls, (std::vector<std::string>{"EnableStyleCombo 0", "SetStyleComboSel -1",
                                                        "UpdateFontSizeCombo ", "EnableFontCombos 0"}));
}

} // namespace

} // namespace olvo_view_pages_test
