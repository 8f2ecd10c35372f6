// The diagram view's print command with copies, the page settings, the
// page view's page choice and jump and the find dialog, driven through the
// real view as the program runs it.
#include "tests/views/diagram/DiagramHarness.h"

#include "foundation/files/TempFiles.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/CmdUI.h"
#include "framework/win/FindReplaceDialog.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrinterCaps.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"
#include "views/export/PageExport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace print_commands_test
{

namespace
{

using namespace ElementKind;

// Commands go to the view as WM_COMMAND messages and their menu states are asked through CCmdUI,
// so the tests pass through the view's own routing instead of calling its handlers.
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

    void Command(UINT nID)
    {
        // SendMessage returns once the command is handled; the pump then lets events it posted run
        // before a test looks at the result.
        m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpPending();
    }
    // The command, with its modal dialog ended by the button once it is up;
    // false when none came up.
    bool CommandEndingModal(UINT nID, UINT nButton)
    {
        // The timer's context object: if the timer has not fired when this function returns,
        // destroying scope cancels it, so the lambda cannot write to a bShown that is gone.
        QObject scope;
        bool bShown = false;
        // Queued before the command, which blocks while its dialog is up; the dialog's own event
        // loop then fires the timer and the button message ends it.
        QTimer::singleShot(0, &scope, [&bShown, nButton] {
            if (CWnd* pDlg = CWnd::FromWidget(QApplication::activeModalWidget()))
            {
                bShown = true;
                pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
            }
        });
        Command(nID);
        return bShown;
    }
    // The command's state as a menu would ask for it.
    CCmdUI Update(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pDiagram, FALSE);
        return ui;
    }

    static LONG ShownId(const COlvoObject& pageView)
    {
        LONG nId = 0;
        // The shown page is kept as a page id, not an index, in the first bytes of the property
        // data. Copying the bytes avoids any demand on their alignment.
        std::memcpy(&nId, pageView.m_ObjectData.Property.Bytes, sizeof nId);
        return nId;
    }
};

TEST_F(PrintCommands, JobNamesAreCutAtWholeCharacters)
{
    // Each character is three bytes in UTF-8, hence 14 * 3 below, but the expected cuts count two
    // bytes for it once J() has converted the text. So a16 is 32 bytes there and too long to stay
    // whole.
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
        // The longest result is 29 bytes and three dots, 32 in all. For a16 a cut at 29 would fall
        // inside the fifteenth character, so 14 characters or 28 bytes stay and the name has 31.
        EXPECT_LE(name.GetLength(), 32);
    }
}

TEST_F(PrintCommands, APageViewsPageChoiceMarksTheDocumentModifiedAndItsJumpFollows)
{
    m_doc->InsertPage(1, "two");
    m_doc->InsertPage(2, "three");
    CDiagramView& view = Open();
    COlvoObject* pPageView = AddElement(PageView, CRect(100, 100, 300, 250));
    // The point lies inside the page view's rectangle, so the click selects it; the page commands
    // act on the selected object.
    ClickWith(ClientOf(CPoint(200, 170)), Qt::NoModifier);
    ASSERT_EQ(view.GetCurrentObject(), pPageView);
    ASSERT_EQ(view.GetSelectedCount(), 1);
    const size_t nUndo = UndoNames().size();

    // The steps build on each other: the second is a repeat only because the first chose page 3,
    // and the last must leave page 2 from the step before. A command's offset from
    // ID_PAGE_VIEW_PAGE_FIRST is the page's index, so + 2 is page 3.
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
        {"a page the document does not have", ID_PAGE_VIEW_PAGE_LAST, 1, false},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        // Cleared before each command, so the flag checked below tells of this step alone.
        m_doc->SetModified(FALSE);
        Command(s.nID);
        EXPECT_EQ(ShownId(*pPageView), m_doc->GetPage(s.nShownPage)->GetPageId());
        EXPECT_EQ(m_doc->IsModified() != FALSE, s.bModified);
    }
    // The choices marked the document modified but added no undo step.
    EXPECT_EQ(UndoNames().size(), nUndo);

    // The menu shows the page the view shows; pages the document lacks
    // are greyed.
    EXPECT_TRUE(Update(ID_PAGE_VIEW_PAGE_FIRST + 1).m_bRadio);
    EXPECT_FALSE(Update(ID_PAGE_VIEW_PAGE_FIRST).m_bRadio);
    ASSERT_LT(m_doc->GetPageCount(), 16);
    // With three pages the indexes are 0 to 2, so the command at + 3 is the first without a page.
    EXPECT_FALSE(Update(ID_PAGE_VIEW_PAGE_FIRST + static_cast<UINT>(m_doc->GetPageCount())).m_bEnabled);
    EXPECT_TRUE(Update(ID_PAGE_VIEW_JUMP).m_bEnabled);

    Command(ID_PAGE_VIEW_JUMP);
    // Index 1 is the page chosen by the last step that had an effect.
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 1);

    // Nothing selected: the commands do nothing.
    m_pDiagram->SelectPage(0);
    PumpPending();
    m_doc->SetModified(FALSE);
    // The click falls outside the page view and clears the selection. The modified flag was reset
    // before it, so the check below covers the click as well as the two commands.
    ClickWith(ClientOf(CPoint(600, 500)), Qt::NoModifier);
    ASSERT_EQ(m_pDiagram->GetSelectedCount(), 0);
    EXPECT_FALSE(Update(ID_PAGE_VIEW_PAGE_FIRST).m_bEnabled);
    EXPECT_FALSE(Update(ID_PAGE_VIEW_JUMP).m_bEnabled);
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
    // Counted after the card is added, so a step of its own cannot be taken for one made by the
    // settings.
    const size_t nUndo = UndoNames().size();
    m_doc->SetModified(FALSE);
    for (UINT nID : {ID_FILE_PAGE_SETUP, ID_PAPER_CHANGE})
    {
        SCOPED_TRACE(nID);
        m_doc->SetModified(FALSE);
        // OK is pressed with no setting touched, and that alone must mark the document modified.
        ASSERT_TRUE(CommandEndingModal(nID, IDOK));
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(UndoNames().size(), nUndo);
    }
    // Cancel changes nothing.
    m_doc->SetModified(FALSE);
    ASSERT_TRUE(CommandEndingModal(ID_FILE_PAGE_SETUP, IDCANCEL));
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
    // The missing replacement field is what tells a find-only dialog from one that also replaces.
    EXPECT_EQ(pDialog->findChild<QLineEdit*>(QStringLiteral("replaceWith")), nullptr);
    EXPECT_TRUE(pDialog->findChild<QRadioButton*>(QStringLiteral("down"))->isChecked());
    auto* pNext = pDialog->findChild<QPushButton*>(QStringLiteral("findNext"));
    // Find Next stays disabled while the search text is empty; typing "plan" below enables it.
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
    // The flags still describe the last request after the click, so they can be read here once the
    // view has been notified.
    EXPECT_TRUE(pFind->FindNext());
    EXPECT_TRUE(pFind->SearchDown());
    PumpPending();
    SaveShot(pDialog->grab().toImage(), "views-diagram-find-dialog");

    QTest::mouseClick(pDialog->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    // Checked before events are pumped: the view must have dropped its pointer by the time the
    // click returns, not in some later event.
    EXPECT_EQ(view.GetFindDialog(), nullptr);
    PumpPending();

    // A dialog open when the view goes leaves nothing behind.
    Command(ID_EDIT_FIND);
    ASSERT_NE(view.GetFindDialog(), nullptr);
    // The view is closed with the dialog still up, and the pump then runs whatever both left
    // queued.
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
    // The test printers and the printer setting belong to the whole process, so they are undone
    // below, before later tests can meet them.
    AfxSetTestPrinters(std::vector<CTestPrinter>{printer});
    AfxSetAppPrinterSetting(AfxMakeDevNames("CUPS", "Plain", "Plain", TRUE), AfxMakeDevMode("Plain"));
    CScratchFolder scratch;
    const std::filesystem::path pdf = scratch.Root() / "diagram.pdf";

    m_doc->SetTitle(std::string(40, 'T').c_str());
    CDiagramView& view = Open();
    CPrintInfo info;
    // A direct job with an output file prints to that path, which pdfinfo reads afterwards.
    info.m_bDirect = TRUE;
    info.m_strOutputFile = pdf.string().c_str();
    info.SetMaxPage(1);
    // The result is kept and asserted only after the printer state is restored, since a failing
    // ASSERT returns at once and would leave the test printer in place.
    const BOOL bPrinted = view.PrintDiagram(info);
    AfxFreeAppPrinterSetting();
    AfxSetTestPrinters(std::nullopt);
    ASSERT_TRUE(bPrinted);
    std::string out;
    ASSERT_TRUE(RunCommand("/usr/bin/pdfinfo " + Quoted(pdf.string()), out));
    // "Title:" and "Pages:" lines, their values after the spaces.
    auto value = [&out](const char* key) {
        // For "Pages:   1" the search skips the key and the spaces and takes the text up to the
        // line's end, "1". A missing key gives an empty string, which fails the comparison.
        const size_t at = out.find(key);
        if (at == std::string::npos)
            return std::string();
        const size_t from = out.find_first_not_of(' ', at + std::strlen(key));
        return out.substr(from, out.find('\n', from) - from);
    };
    // The title of 40 letters is over 32 bytes, so the job name keeps 29 and adds dots.
    EXPECT_EQ(value("Title:"), std::string(29, 'T') + "...");
    EXPECT_EQ(value("Pages:"), "1");
}

TEST_F(PrintCommands, CopyToSpreadsheetOpensThePageAsAWorkbookLeavingClipboardAndSelection)
{
    ASSERT_TRUE(ToolWorks(Python() + " -c 'import zipfile'", "python3"));
    CDiagramView& view = Open();
    COlvoObject* pCard = AddElement(Card, CRect(100, 100, 200, 160));
    ClickWith(ClientOf(CPoint(150, 130)), Qt::NoModifier);
    ASSERT_EQ(view.GetCurrentObject(), pCard);
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    std::vector<std::string> opened;
    // The opener stands in for starting a spreadsheet program and records the path. It is static
    // and refers to the local vector, so it must be reset before this test returns.
    CDiagramView::SetSpreadsheetOpener([&opened](const char* pszPath) {
        opened.emplace_back(pszPath);
        return true;
    });

    // Without a spreadsheet handler the command is greyed and does nothing.
    CDiagramView::SetSpreadsheetHandlerFound(false);
    EXPECT_FALSE(Update(ID_COPY_TO_EXCEL).m_bEnabled);
    Command(ID_COPY_TO_EXCEL);
    EXPECT_TRUE(opened.empty());

    CDiagramView::SetSpreadsheetHandlerFound(true);
    EXPECT_TRUE(Update(ID_COPY_TO_EXCEL).m_bEnabled);
    Command(ID_COPY_TO_EXCEL);
    CDiagramView::SetSpreadsheetHandlerFound(false);
    // Both hooks are put back before the next ASSERT, which could otherwise leave the test with
    // the opener still pointing at a dead vector.
    CDiagramView::SetSpreadsheetOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    const std::filesystem::path book = opened[0];
    EXPECT_EQ(book.extension(), ".xlsx");
    // The temp folder's name ends in a slash and parent_path() does not, so one is added before
    // comparing.
    EXPECT_EQ(book.parent_path().string() + "/", std::string(GetTempFolder().GetString()));
    // Only the workbook is left of the work.
    for (const auto& entry : std::filesystem::directory_iterator(book.parent_path()))
    {
        // Files made on the way would share the workbook's stem under another extension; other
        // files in the folder are ignored.
        if (entry.path().stem() == book.stem())
        {
            EXPECT_EQ(entry.path(), book);
        }
    }

    SIZE size{};
    POINT margin{};
    ASSERT_TRUE(GetPagePixelGeometry(*m_doc, 0, size, margin));
    // A PNG holds its width and height as big-endian numbers in bytes 16 to 23. The anchor's
    // extent is in EMU, 914400 to the inch, which makes 9525 to a pixel at 96 dpi: 7620000 becomes
    // 800.
    const std::string out = RunScript(std::filesystem::path(GetTempFolder().GetString()), Python(), R"(
import sys, zipfile, struct
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
png = z.read('xl/media/image1.png')
w, h = struct.unpack('>II', png[16:24])
ns = {'xdr': 'http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing'}
ext = ET.fromstring(z.read('xl/drawings/drawing1.xml')).find('xdr:oneCellAnchor/xdr:ext', ns)
print(png[:4] == b'\x89PNG', w, h, int(ext.get('cx')) // 9525, int(ext.get('cy')) // 9525)
)",
                                      Quoted(book.string()));
    // The picture's own size and the size it is shown at must both equal the page's pixel size, so
    // the sheet shows it unscaled.
    EXPECT_EQ(out, "True " + std::to_string(size.cx) + " " + std::to_string(size.cy) + " " + std::to_string(size.cx) +
                       " " + std::to_string(size.cy) + "\n");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(view.GetCurrentObject(), pCard);
    EXPECT_EQ(view.GetSelectedCount(), 1);
    // The command leaves the workbook in the temp folder, so the test removes it.
    std::filesystem::remove(book);
}

} // namespace

} // namespace print_commands_test
