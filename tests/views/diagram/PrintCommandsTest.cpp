// The diagram view's print command with copies, the page settings, the
// page view's page choice and jump and the find dialog, driven through the
// real view as the program runs it.
#include "tests/views/diagram/DiagramHarness.h"

#include "framework/win/AppPrinter.h"
#include "framework/win/FindReplaceDialog.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrinterCaps.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace
{

using namespace ElementKind;

class PrintCommands : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        StartAsTheProgram();
    }

    CDiagramView& Open()
    {
        CDiagramView& view = OpenDiagram();
        view.SetZoom(0, 100, nullptr);
        PumpPending();
        return view;
    }

    static LONG ShownId(const COlvoObject& pageView)
    {
        LONG nId = 0;
        std::memcpy(&nId, pageView.m_ObjectData.Property.Bytes, sizeof nId);
        return nId;
    }
};

TEST_F(PrintCommands, JobNamesAreCutAtWholeCharacters)
{
    const std::string a16 = [] {
        std::string s;
        for (int i = 0; i < 16; ++i)
            s += "あ";
        return s;
    }();
    const std::string a14 = a16.substr(0, 14 * 3);
    struct Case
    {
        const char* what;
        std::string title; // UTF-8
        std::string expected;
    } cases[] = {
        {"empty", "", ""},
        {"31 bytes stay", std::string(31, 'x'), std::string(31, 'x')},
        {"32 bytes: 29 and dots", std::string(32, 'x'), std::string(29, 'x') + "..."},
        {"40 bytes", std::string(40, 'y'), std::string(29, 'y') + "..."},
        {"byte 29 would split a character: 28", a16, a14 + "..."},
        {"byte 29 ends a character: 29", "a" + a16, "a" + a14 + "..."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CString name = CDiagramView::MakePrintJobName(J(c.title.c_str()));
        EXPECT_EQ(U(name), c.expected);
        EXPECT_LE(name.GetLength(), 32);
    }
}

TEST_F(PrintCommands, APageViewsPageChoiceMarksTheDocumentModifiedAndItsJumpFollows)
{
    m_doc->InsertPage(1, "two");
    m_doc->InsertPage(2, "three");
    CDiagramView& view = Open();
    COlvoObject* pPageView = AddElement(PageView, CRect(100, 100, 300, 250));
    ClickWith(ClientOf(CPoint(200, 170)), Qt::NoModifier);
    ASSERT_EQ(view.GetCurrentObject(), pPageView);
    ASSERT_EQ(view.GetSelectedCount(), 1);
    const size_t nUndo = UndoNames().size();

    struct Step
    {
        const char* what;
        UINT nID;
        int nShownPage; // -1: unchanged
        bool bModified;
    } steps[] = {
        {"page 3", ID_PAGE_VIEW_PAGE_FIRST + 2, 2, true},
        {"the same page again", ID_PAGE_VIEW_PAGE_FIRST + 2, 2, false},
        {"page 2", ID_PAGE_VIEW_PAGE_FIRST + 1, 1, true},
        {"a page the document does not have", ID_PAGE_VIEW_PAGE_FIRST + 9, 1, false},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        m_doc->SetModified(FALSE);
        Command(s.nID);
        EXPECT_EQ(ShownId(*pPageView), m_doc->GetPage(s.nShownPage)->GetPageId());
        EXPECT_EQ(m_doc->IsModified() != FALSE, s.bModified);
    }
    EXPECT_EQ(UndoNames().size(), nUndo);

    Command(ID_PAGE_VIEW_JUMP);
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 1);

    // Nothing selected: the commands do nothing.
    m_pDiagram->SelectPage(0);
    PumpPending();
    m_doc->SetModified(FALSE);
    ClickWith(ClientOf(CPoint(600, 500)), Qt::NoModifier);
    ASSERT_EQ(m_pDiagram->GetSelectedCount(), 0);
    Command(ID_PAGE_VIEW_PAGE_FIRST);
    Command(ID_PAGE_VIEW_JUMP);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 0);
}

TEST_F(PrintCommands, PageSettingsMarkTheDocumentModifiedWithoutAnUndoStep)
{
    RegisterProgramDialogs();
    Open();
    AddElement(Card, CRect(100, 100, 200, 160));
    const size_t nUndo = UndoNames().size();
    m_doc->SetModified(FALSE);
    for (UINT nID : {ID_FILE_PAGE_SETUP, ID_PAPER_CHANGE})
    {
        SCOPED_TRACE(nID);
        m_doc->SetModified(FALSE);
        const bool bShown = CommandWithModal(
            nID, [](CWnd* pSheet) { pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
        ASSERT_TRUE(bShown);
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(UndoNames().size(), nUndo);
    }
    // Cancel changes nothing.
    m_doc->SetModified(FALSE);
    ASSERT_TRUE(CommandWithModal(ID_FILE_PAGE_SETUP, [](CWnd* pSheet) {
        pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }));
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(PrintCommands, FindOpensOneFindOnlyDialogThatTheViewForgetsWhenItCloses)
{
    CDiagramView& view = Open();
    Command(ID_EDIT_FIND);
    CFindReplaceDialog* pFind = view.GetFindDialog();
    ASSERT_NE(pFind, nullptr);
    QDialog* pDialog = pFind->GetQtDialog();
    ASSERT_TRUE(pDialog->isVisible());
    EXPECT_EQ(pDialog->windowTitle(), QString::fromUtf8("検索"));
    EXPECT_EQ(pDialog->findChild<QLineEdit*>(QStringLiteral("replaceWith")), nullptr);
    EXPECT_TRUE(pDialog->findChild<QRadioButton*>(QStringLiteral("down"))->isChecked());
    auto* pNext = pDialog->findChild<QPushButton*>(QStringLiteral("findNext"));
    EXPECT_FALSE(pNext->isEnabled());
    // A second Find brings no second dialog.
    Command(ID_EDIT_FIND);
    EXPECT_EQ(view.GetFindDialog(), pFind);

    QTest::keyClicks(pDialog->findChild<QLineEdit*>(QStringLiteral("findWhat")), "plan");
    QTest::mouseClick(pDialog->findChild<QCheckBox*>(QStringLiteral("matchCase")), Qt::LeftButton);
    ASSERT_TRUE(pNext->isEnabled());
    QTest::mouseClick(pNext, Qt::LeftButton);
    // The notification reached the view, which keeps the dialog.
    EXPECT_EQ(view.GetFindDialog(), pFind);
    EXPECT_EQ(U(pFind->GetFindString()), "plan");
    EXPECT_TRUE(pFind->MatchCase());
    EXPECT_TRUE(pFind->FindNext());
    EXPECT_TRUE(pFind->SearchDown());
    PumpPending();
    SaveShot(pDialog->grab().toImage(), "views-diagram-find-dialog");

    QTest::mouseClick(pDialog->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    EXPECT_EQ(view.GetFindDialog(), nullptr);
    PumpPending();

    // A dialog open when the view goes leaves nothing behind.
    Command(ID_EDIT_FIND);
    ASSERT_NE(view.GetFindDialog(), nullptr);
    CloseView();
    PumpPending();
}

TEST_F(PrintCommands, PrintingNamesTheJobAfterTheTitleCut)
{
    ASSERT_TRUE(ToolWorks("/usr/bin/pdfinfo -v", "poppler-utils"));
    CTestPrinter printer;
    printer.name = "Plain";
    printer.papers = {{DMPAPER_A4, "A4", 2100, 2970}};
    printer.leastMargins = CRect(50, 50, 50, 50);
    AfxSetTestPrinters(std::vector<CTestPrinter>{printer});
    AfxSetAppPrinterSetting(AfxMakeDevNames("CUPS", "Plain", "Plain", TRUE), AfxMakeDevMode("Plain"));
    CScratchFolder scratch;
    const std::filesystem::path pdf = scratch.Root() / "diagram.pdf";

    m_doc->SetTitle(std::string(40, 'T').c_str());
    CDiagramView& view = Open();
    CPrintInfo info;
    info.m_bDirect = TRUE;
    info.m_strOutputFile = pdf.string().c_str();
    info.SetMaxPage(1);
    const BOOL bPrinted = view.PrintDiagram(info);
    AfxFreeAppPrinterSetting();
    AfxSetTestPrinters(std::nullopt);
    ASSERT_TRUE(bPrinted);
    std::string out;
    ASSERT_TRUE(RunCommand("/usr/bin/pdfinfo " + Quoted(pdf.string()), out));
    EXPECT_NE(out.find("Title:          " + std::string(29, 'T') + "...\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Pages:          1\n"), std::string::npos) << out;
}

} // namespace
