// The dialogs the program gives the diagram view: text editing started on a
// theme frame opens the theme dialog on that very element, and its answer
// reaches the page (named after the step name with 1410) and the element
// (refitted); Cancel leaves both.
#include "shell/app/ProgramDiagramDialogs.h"
#include "document/PartsConfig.h"
#include "document/PartsFile.h"
#include "foundation/files/Paths.h"
#include "model/element/ObjectData.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/GanttDialogs.h"
#include "resources/Program/NoteDialogs.h"
#include "resources/Program/PartsDialogs.h"
#include "resources/Program/ShellDialogs.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalDialog.h"
#include "ui/dialogs/NewDocumentDialog.h"
#include "ui/dialogs/ThemeDialog.h"
#include "ui/gantt/WorkCardDialog.h"
#include "ui/parts/PartsList.h"
#include "ui/parts/PartsPalette.h"
#include "ui/properties/DataInfoDialog.h"
#include "views/base/FrameServices.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include <memory>

// This file's own names, apart from those of the files built with it.
namespace program_diagram_dialogs_test
{

namespace
{

// Gives the tests a diagram view wired to the program's dialogs. A test arms WhenDialogShown, then
// starts the command or text edit that opens the dialog, and checks the document once that call is
// back.
class ProgramDiagramDialogsTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        CDiagramView::SetDialogs(&ProgramDiagramDialogs());
    }
    void TearDown() override
    {
        CDiagramView::SetDialogs(nullptr);
        AppCommandsHarness::TearDown();
    }

    // Creates a document through the main frame's command and takes the last one listed as the new
    // one. Null comes back when there is no document, no view, or a view of another type, so
    // callers assert on it first.
    CDiagramView* NewDiagram()
    {
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        PumpPending();
        const std::vector<COlvoDoc*> docs = Documents();
        if (docs.empty())
            return nullptr;
        POSITION pos = docs.back()->GetFirstViewPosition();
        return pos != nullptr ? dynamic_cast<CDiagramView*>(docs.back()->GetNextView(pos)) : nullptr;
    }

    static void TypeStepName(CDialog& dlg, const char* utf8)
    {
        auto* pCombo = qobject_cast<QComboBox*>(ItemWidget(dlg, IDC_THEME_STEP_NAME));
        ASSERT_NE(pCombo, nullptr);
        pCombo->lineEdit()->setFocus();
        pCombo->lineEdit()->selectAll();
        // An input method commit delivers the Japanese text as one piece, without key presses. It
        // replaces the selection, which is why the whole line is selected first.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QCoreApplication::sendEvent(pCombo->lineEdit(), &commit);
        PumpPending();
    }
};

TEST_F(ProgramDiagramDialogsTest, TextEditOnAThemeFrameRunsTheThemeDialogOnTheElement)
{
    CDiagramView* pView = NewDiagram();
    ASSERT_NE(pView, nullptr);
    COlvoDoc* pDoc = pView->GetDocument();
    auto* pTheme = new COlvoObject(ElementKind::Theme, &pDoc->GetStyleTable());
    // A 10 by 10 frame is far too small for the text typed later, so the refit is bound to change
    // the rectangle.
    pTheme->SetRect(CRect(40, 40, 50, 50));
    pTheme->SetText(Utf8ToCp932("古いテーマ"));
    pDoc->AddObject(pTheme);
    const CRect rcBefore(pTheme->m_ObjectData.Rect);

    struct Row
    {
        const char* name;
        int button;
        bool changed;
    } rows[] = {{"cancel", IDCANCEL, false}, {"step_to_page", IDC_THEME_STEP_TO_PAGE, true}};
    // Both rounds type the same texts and differ in the button alone, so the Cancel round shows
    // that typed text is thrown away. It goes first because the second round expects to find the
    // old theme in the dialog again.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string shownTheme;
        bool bThemeDialog = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            bThemeDialog = dynamic_cast<CThemeDialog*>(&dlg) != nullptr;
            shownTheme = Utf8(ItemText(dlg, IDC_THEME_TEXT));
            TypeStepName(dlg, "S5) 解決策立案");
            TypeInto(dlg, IDC_THEME_TEXT, "会議を短くする");
            ClickItem(dlg, row.button);
        });
        // The dialog is modal, so the callback above runs inside this call. The result tells
        // whether the edit took effect: false after Cancel, true after the button that applies it.
        EXPECT_EQ(pView->BeginTextEdit(pTheme), row.changed);
        PumpPending();
        EXPECT_TRUE(bThemeDialog);
        EXPECT_EQ(shownTheme, "古いテーマ");
        if (!row.changed)
        {
            EXPECT_STREQ(pTheme->GetText(false), Utf8ToCp932("古いテーマ").GetString());
            EXPECT_EQ(CRect(pTheme->m_ObjectData.Rect), rcBefore);
            // The flag was never reset in this test, so this also relies on AddObject leaving the
            // document unmarked.
            EXPECT_FALSE(pDoc->IsModified());
        }
    }
    // These checks see the outcome of the second round. One dialog feeds two places: the step name
    // goes to the element and the page's name, the theme to the element and the page's theme.
    EXPECT_EQ(Utf8(pTheme->GetStepName()), "S5) 解決策立案");
    EXPECT_EQ(Utf8(pTheme->GetText(false)), "会議を短くする");
    EXPECT_NE(CRect(pTheme->m_ObjectData.Rect), rcBefore);
    EXPECT_EQ(Utf8(pDoc->GetPage(pDoc->GetCurrentPageIndex())->GetName()), "S5) 解決策立案");
    EXPECT_EQ(Utf8(pDoc->GetPageTheme()), "会議を短くする");
    EXPECT_TRUE(pDoc->IsModified());
}

// Text editing started on a note opens the note dialog on it: OK stores the
// typed item text and marks the document; Cancel changes nothing.
TEST_F(ProgramDiagramDialogsTest, TextEditOnANoteRunsTheNoteDialog)
{
    CDiagramView* pView = NewDiagram();
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(ProgramDiagramDialogs().HasDialog(DiagramDialog::Note));
    COlvoDoc* pDoc = pView->GetDocument();
    auto* pNote = new COlvoObject(ElementKind::Note, &pDoc->GetStyleTable());
    pNote->SetRect(CRect(40, 40, 200, 120));
    pDoc->AddObject(pNote);
    ApplyDataInfoItems(pNote);

    // Cancel first, since the item text and the modified flag would both stay set after OK.
    for (const int nButton : {IDCANCEL, IDOK})
    {
        SCOPED_TRACE(nButton);
        bool bNoteDialog = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            bNoteDialog = dynamic_cast<CDataInfoDialog*>(&dlg) != nullptr;
            TypeInto(static_cast<const CWnd&>(dlg), IDC_DATA_INFO_EDIT2, "会議室");
            ClickItem(dlg, nButton);
        });
        EXPECT_EQ(pView->BeginTextEdit(pNote), nButton == IDOK);
        PumpPending();
        EXPECT_TRUE(bNoteDialog);
        DataInfoItems items;
        // Reading the items back from the element shows what was stored, not what the dialog held.
        // The second edit box is texts[1], as the ids count from one and the array from zero.
        items.Read(*pNote);
        EXPECT_EQ(Utf8(items.texts[1]) == "会議室", nButton == IDOK);
        EXPECT_EQ(pDoc->IsModified() != FALSE, nButton == IDOK);
    }
}

// Insert > Template: the template menu over the program's menu file lists
// the templates; the one clicked is imported into the page as an outline and
// the page's note gets the document information items.
class CTemplateMenuApp : public CRecordingApp
{
public:
    void SetTemplateFile(const std::string& path) { m_strTemplateData = path.c_str(); }
};

TEST_F(ProgramDiagramDialogsTest, InsertTemplateImportsTheChosenTemplateAndFillsTheNote)
{
    // The application knows the menu file only when it is there.
    const std::string name = "insert-template-" + std::to_string(getpid());
    // The menu names its template relative to the wizard templates folder, so the files must lie
    // beneath it. The process id in the name keeps runs side by side from sharing a folder.
    const std::filesystem::path folder = std::filesystem::path(GetWizardTemplatesFolder().GetString()) / name;
    std::filesystem::create_directories(folder);
    // The destructor clears the folder even when an ASSERT leaves the test early. The error_code
    // form reports file errors without throwing, as an exception leaving a destructor would end
    // the program.
    struct CRemove
    {
        std::filesystem::path path;
        ~CRemove()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } remove{folder};
    // A text tree: its theme, its step name, then the cards.
    WriteBytes(folder / "plan.dvt", Utf8ToCp932("テーマ\n手順\n会議\n\t短くする\n\t減らす\n").GetString());
    const std::filesystem::path menu = folder / "menu.dat";
    // Item1 and Item2 each name a section further down the same file, which makes the expected
    // count of 2. The first section points at the template just written; the second has no
    // Template line.
    WriteBytes(menu, Utf8ToCp932("[Menu]\nItem1=見本\nItem2=白紙\n[見本]\nTemplate=" + name +
                                 "/plan.dvt\nToolBox=連関図(R)\n[白紙]\nNew=Story\n")
                         .GetString());
    auto pApp = std::make_unique<CTemplateMenuApp>();
    pApp->SetTemplateFile(menu.string());
    pApp->AddDocTemplate(
        new COlvoDocTemplate(129, RUNTIME_CLASS(COlvoDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CDiagramView)));
    // The main window outlives the old application, so the link is cut before that one is
    // destroyed and set again on its successor. The document is created after the exchange, so
    // that it belongs to the new application.
    m_app->m_pMainWnd = nullptr;
    m_app.reset();
    m_app = std::move(pApp);
    m_app->m_pMainWnd = m_pMain;

    CDiagramView* pView = NewDiagram();
    ASSERT_NE(pView, nullptr);
    COlvoDoc* pDoc = pView->GetDocument();
    auto* pNote = new COlvoObject(ElementKind::Note, &pDoc->GetStyleTable());
    pNote->SetRect(CRect(400, 40, 600, 120));
    pDoc->AddObject(pNote);
    const int nBefore = pDoc->GetPageCount();

    bool bMenu = false;
    int nItems = 0;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        auto* pMenu = dynamic_cast<CNewDocumentDialog*>(&dlg);
        bMenu = pMenu != nullptr;
        nItems = bMenu ? pMenu->GetItemCount() : 0;
        // Item buttons are numbered upward from kItemButtonBase, so the base itself is the first
        // item, 見本, the one with the template.
        ClickItem(dlg, static_cast<int>(CNewDocumentDialog::kItemButtonBase));
    });
    pView->SendMessage(WM_COMMAND, MAKEWPARAM(ID_INSERT_TEMPLATE, 0), 0);
    PumpPending();
    EXPECT_TRUE(bMenu);
    EXPECT_EQ(nItems, 2);

    // The tree's theme and cards are in the document now.
    std::vector<std::string> texts;
    // The search covers all pages because the import may add some; the test does not settle which
    // page the outline lands on.
    for (int i = 0; i < pDoc->GetPageCount(); ++i)
    {
        for (COlvoObject* p = pDoc->GetFirstObjectOf(i); p != nullptr; p = p->GetNext())
            texts.push_back(Utf8(p->GetText(false)));
    }
    for (const char* line : {"テーマ", "会議", "短くする", "減らす"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line << " of " << nBefore;
    // The note of the page shown now has its items.
    if (COlvoObject* pShownNote = FirstVisibleNote(*pDoc))
    {
        DataInfoItems items;
        items.Read(*pShownNote);
        EXPECT_FALSE(items.names[0].IsEmpty());
    }
}

TEST_F(ProgramDiagramDialogsTest, MakePartHandsThePageToTheMainFramesPartsPalette)
{
    CDiagramView* pView = NewDiagram();
    ASSERT_NE(pView, nullptr);
    // A palette with a category of its own, which the category box opens on.
    CreateFolders(GetPartsFolderPath());
    ASSERT_NE(AddPartsCategory(GetPartsConfigPath(), Utf8ToCp932("基本").GetString(), 1), 0);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "palette host", WS_POPUP | WS_VISIBLE, CRect(20, 100, 420, 400), nullptr, 0));
    auto palette = std::make_unique<CPartsPalette>();
    ASSERT_TRUE(palette->Create(WS_VISIBLE, CRect(0, 0, 400, 300), &host, 1));
    CPartsPalette* pPalette = palette.get();
    // The frame gets a plain pointer while the unique_ptr keeps ownership, so the pointer must be
    // cleared before the palette goes.
    m_pMain->pPartsPalette = pPalette;
    COlvoDoc* pDoc = pView->GetDocument();
    auto* pCard = new COlvoObject(ElementKind::Card, &pDoc->GetStyleTable(), 20, 4, 8);
    pCard->SetText("part");
    pDoc->AddObject(pCard);
    pCard->SetSelect(true);
    // The card was selected directly and not through the view, so the view is brought into step
    // before the command runs.
    pView->SyncSelection();

    bool bShown = false;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        bShown = true;
        TypeInto(dlg, IDC_PARTS_NAME, "自作の部品");
        auto* pCategory = qobject_cast<QComboBox*>(ItemWidget(dlg, IDC_PARTS_CATEGORY));
        ASSERT_NE(pCategory, nullptr);
        pCategory->lineEdit()->setFocus();
        // The box opens holding the current category's name; a user replaces it.
        pCategory->lineEdit()->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("自作"));
        QCoreApplication::sendEvent(pCategory->lineEdit(), &commit);
        ClickItem(dlg, IDOK);
    });
    pView->SendMessage(WM_COMMAND, MAKEWPARAM(ID_MAKE_PART, 0), 0);
    PumpPending();

    ASSERT_TRUE(bShown) << "the palette asks for the part's name";
    CString strFoundIn;
    // The new category's position is not assumed: each list is searched, null ones are skipped,
    // and the name of the list holding the part is kept. If the part is nowhere, the name stays
    // empty and the comparison fails.
    for (int n = 0; n < pPalette->GetCategoryCount(); ++n)
        if (CPartsList* pList = pPalette->GetCategory(n))
            for (int i = 0; i < pList->GetItemCount(); ++i)
                if (pList->GetItemText(i, 0) == Utf8ToCp932("自作の部品"))
                    strFoundIn = pList->GetName();
    EXPECT_EQ(strFoundIn, Utf8ToCp932("自作")) << "the new part is in the category typed";
    EXPECT_TRUE(messages.empty());
    m_pMain->pPartsPalette = nullptr;
    // Child before parent: destroying the host first would take the palette's window with it.
    palette->DestroyWindow();
    host.DestroyWindow();
}

} // namespace

// Text editing started on a work card opens the work-card dialog on the
// card's three values: OK writes what was typed ("-1.5" man-hours are -15
// tenths) and marks the document; Cancel changes nothing.
TEST_F(ProgramDiagramDialogsTest, TextEditOnAWorkCardRunsTheWorkCardDialog)
{
    CDiagramView* pView = NewDiagram();
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(ProgramDiagramDialogs().HasDialog(DiagramDialog::WorkCard));
    COlvoDoc* pDoc = pView->GetDocument();
    auto* pCard = new COlvoObject(ElementKind::WorkCard, &pDoc->GetStyleTable());
    pCard->SetRect(CRect(40, 40, 200, 100));
    pDoc->AddObject(pCard);
    pCard->SetWorkCard("design", 25, "sato");
    // Filling in the card may mark the document, so the flag is cleared to make the Cancel round's
    // check mean something.
    pDoc->SetModifiedFlag(FALSE);

    for (const int nButton : {IDCANCEL, IDOK})
    {
        SCOPED_TRACE(nButton);
        bool bShown = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            bShown = dynamic_cast<CWorkCardDialog*>(&dlg) != nullptr;
            // Volumes are held in tenths, so 25 shows as 2.5. It is expected in both rounds: the
            // second proves that the -1.5 typed before Cancel was not kept.
            EXPECT_EQ(ItemText(dlg, IDC_WORK_CARD_VOLUME), CString("2.5"));
            TypeInto(static_cast<const CWnd&>(dlg), IDC_WORK_CARD_VOLUME, "-1.5");
            TypeInto(static_cast<const CWnd&>(dlg), IDC_WORK_CARD_PERSON, "鈴木");
            ClickItem(dlg, nButton);
        });
        EXPECT_EQ(pView->BeginTextEdit(pCard), nButton == IDOK);
        PumpPending();
        EXPECT_TRUE(bShown);
        CString text, person;
        const int nVolume = pCard->GetWorkCard(&text, &person);
        EXPECT_EQ(nVolume, nButton == IDOK ? -15 : 25);
        EXPECT_EQ(Utf8(person), nButton == IDOK ? "鈴木" : "sato");
        EXPECT_EQ(pDoc->IsModified() != FALSE, nButton == IDOK);
    }
}

} // namespace program_diagram_dialogs_test
