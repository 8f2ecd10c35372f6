// The diagram view's in-place editing and view-settings commands on samples
// opened as the program opens them, with the real editors and dialogs: the
// undo step of an edit kept only for a change, the text tool, protection,
// the print mode, the grid and divide lines marking the document modified,
// the properties sheet's step dropped on Cancel, embedded files written only
// into the private folder, and the dialog seams.
#include "document/OpenDocument.h"
#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "foundation/image/BitmapDC.h"
#include "framework/win/BeepHook.h"
#include "framework/win/CmdUI.h"
#include "model/settings/PageForm.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ValueDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/controls/TextEntry.h"
#include "views/diagram/DiagramDialogs.h"
#include "views/diagram/DiagramElementServices.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace text_edit_command_test
{

namespace fs = std::filesystem;

namespace
{

using namespace ElementKind;

const fs::path kSamples = fs::path(TIVANE_SOURCE_DIR) / "samples";

// Esc in an editor: the editor goes with the press, so the release goes
// only to a widget that is still there.
void PressEscape(CWnd* pEditor)
{
    // A QPointer turns null when its widget is destroyed, which the press below may bring about. A
    // plain pointer would then be left dangling and the check after it would mean nothing.
    QPointer<QWidget> pWidget = pEditor->GetWidget();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &press);
    if (pWidget != nullptr)
    {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &release);
    }
    PumpPending();
}

// The beep hook is a plain function with no object to write to, so the count is kept globally.
// SetUp sets it to 0 for each test.
int g_nBeeps = 0;
void CountBeep(UINT)
{
    ++g_nBeeps;
}

// An update handler's answer, the text it gave included.
struct CRecordingCmdUI : CCmdUI
{
    std::string text;
    // A null text is recorded as empty, because assigning a null pointer to std::string is not
    // allowed.
    void SetText(LPCSTR lpszText) override { text = lpszText != nullptr ? lpszText : ""; }
};

// Editors that can never be opened, as at a zoom too small for them.
class CFailingEditors : public CDiagramElementServices
{
public:
    // Returning no window makes BeginTextEdit take its failure path while everything else works as
    // usual.
    CWnd* CreateEditorWindow(COlvoObject&, const EditorRequest&) override { return nullptr; }
};

// The dialog seams as a recording stand-in; only the dialogs listed exist.
class CStandInDialogs : public CDecliningDialogs
{
public:
    std::vector<DiagramDialog> present;
    std::vector<std::string> calls;
    int nThemeAnswer = IDOK;
    CString strNewTheme;
    DivideLineSettings seen;
    DivideLineSettings answer;
    bool bAnswer = true;

    bool HasDialog(DiagramDialog which) const override
    {
        return std::find(present.begin(), present.end(), which) != present.end();
    }
    int RunThemeDialog(CDiagramView&, CString& strStep, CString& strTheme) override
    {
        calls.push_back(std::string("theme ") + strTheme.GetString());
        // The caller's text is replaced only when the answer is not Cancel, so a cancelled dialog
        // leaves it as it came.
        if (nThemeAnswer != IDCANCEL)
            strTheme = strNewTheme;
        (void)strStep;
        return nThemeAnswer;
    }
    bool RunDivideLineDialog(CDiagramView&, DivideLineSettings& settings) override
    {
        calls.push_back("divide");
        seen = settings;
        if (bAnswer)
            settings = answer;
        return bAnswer;
    }
};

// Fixture for the editing commands. It installs real editor services, a counting beep hook and
// recording openers, so nothing is launched on the desktop, and it gives the tests helpers that
// send commands, update requests, clicks and keys to the view as the program would.
class TextEditCommandTest : public DiagramHarness
{
protected:
    // EdgeCasesOfEditingAndViewSettings also calls this directly, once per row after TearDown, so
    // everything a test changes has to be set again here or put back there.
    void SetUp() override
    {
        DiagramHarness::SetUp();
        SetElementServices(&editors);
        COlvoObject::ResetEditState();
        m_pOldBeep = AfxSetBeepHook(&CountBeep);
        g_nBeeps = 0;
        // Saved because a test changes AutoReturn in these process-wide settings; TearDown writes
        // the copy back.
        m_savedInfo = GetProgramSettings().SystemInformation;
        CDiagramView::SetDesktopOpener([this](const char* p) {
            desktopOpened.emplace_back(p);
            return true;
        });
        CDiagramView::SetDocumentOpener([this](const char* p) {
            documentOpened.emplace_back(p);
            return true;
        });
    }
    void TearDown() override
    {
        // An edit left open by a test is ended first, while the editor services and the view still
        // exist. The view is null when no sample was opened, as before the first row of the edge
        // cases.
        if (m_pDiagram != nullptr)
            m_pDiagram->EndInPlaceEdit(false);
        PumpPending();
        CDiagramView::SetDialogs(nullptr);
        CDiagramView::SetDesktopOpener(nullptr);
        CDiagramView::SetDocumentOpener(nullptr);
        AfxSetBeepHook(m_pOldBeep);
        GetProgramSettings().SystemInformation = m_savedInfo;
        DiagramHarness::TearDown();
        COlvoObject::ResetEditState();
    }

    // A sample opened through the program's open routine, shown in the view.
    void OpenSample(const char* pszName)
    {
        // A failing ASSERT leaves only this helper and not the test that called it.
        ASSERT_TRUE(OpenDocumentEx(*m_doc, (kSamples / pszName).string().c_str())) << pszName;
        // Starts each test unmodified, so a later modified mark comes from the command being
        // tested.
        m_doc->SetModifiedFlag(FALSE);
        OpenDiagram(CSize(900, 640));
    }
    // Takes one of the element's own kind checks as a member pointer, such as
    // &COlvoObject::IsQRCode, and returns the first element that passes it, or null.
    COlvoObject* Find(bool (COlvoObject::*pIs)(bool) const)
    {
        for (COlvoObject* p = m_doc->GetFirstObject(); p != nullptr; p = p->GetNext())
            if ((p->*pIs)(true))
                return p;
        return nullptr;
    }
    // A card of an island, not its heading.
    COlvoObject* MemberCard()
    {
        for (COlvoObject* p = m_doc->GetFirstObject(); p != nullptr; p = p->GetNext())
            if (p->GetKind() == Card && p->GetParent() != nullptr)
                return p;
        return nullptr;
    }
    int PageElements()
    {
        int n = 0;
        for (COlvoObject* p = m_doc->GetFirstObject(); p != nullptr; p = p->GetNext())
            ++n;
        return n;
    }
    int Steps() { return m_doc->GetUndoStore().GetStepCount(); }
    void Command(UINT nID)
    {
        // The command goes through the view's message handling, as from a menu. SendMessage
        // returns when the handler is done, so a command with a modal dialog comes back only after
        // that dialog closes.
        m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpPending();
    }
    CRecordingCmdUI Update(UINT nID)
    {
        CRecordingCmdUI ui;
        ui.m_nID = nID;
        // Runs the view's update handler for the command and returns the recorded state, so tests
        // read the enabled flag, the check mark and the text from one answer.
        ui.DoUpdate(m_pDiagram, FALSE);
        return ui;
    }
    // A click on the element's middle with the selection tool.
    void ClickOn(COlvoObject* p)
    {
        const CRect rc = p->GetRect(100, true, false, false, false);
        const CPoint at = ClientOf(rc.CenterPoint());
        Press(at);
        Release(at);
        PumpPending();
    }
    void Type(CWnd* pWnd, const char* pszText)
    {
        // Works for lower-case a to z only, since the key code is counted from 'a': 'x' is 23
        // letters on, which gives Qt::Key_X. The character itself travels as the event's text.
        for (const char* c = pszText; *c != '\0'; ++c)
            SendKey(pWnd->GetWidget(), Qt::Key_A + (*c - 'a'), Qt::NoModifier, QString(QChar(*c)));
        PumpPending();
    }

    // Belongs to the fixture so that it outlives the test body; the view goes on using it until
    // TearDown has ended any open edit.
    CDiagramElementServices editors;
    std::vector<std::string> desktopOpened;
    std::vector<std::string> documentOpened;
    AFX_BEEP_HOOK m_pOldBeep = nullptr;
    SystemInformationSettings m_savedInfo;
};

// ---- the Part's edge cases, one row each

TEST_F(TextEditCommandTest, EdgeCasesOfEditingAndViewSettings)
{
    const struct Case
    {
        const char* pszName;
        // The checks run inside lambdas, so a failing ASSERT ends its own row and the remaining
        // rows still run.
        std::function<void()> check;
    } cases[] = {
        {"ending an edit without changes leaves no undo step",
         [this] {
             COlvoObject* card = MemberCard();
             ASSERT_NE(card, nullptr);
             const int nBefore = Steps();
             ASSERT_TRUE(m_pDiagram->BeginTextEdit(card));
             // The step is recorded as soon as the edit opens, before it is known whether anything
             // will change. Ending the edit with the same text has to take it back again.
             EXPECT_EQ(Steps(), nBefore + 1);
             EXPECT_TRUE(m_pDiagram->EndInPlaceEdit(true));
             EXPECT_EQ(Steps(), nBefore);
             EXPECT_FALSE(m_doc->IsModified());
             EXPECT_EQ(CDiagramView::Pointer().pEdited, nullptr);
         }},
        {"an empty text typed with the text tool leaves no element and no step",
         [this] {
             const int nElements = PageElements();
             const int nBefore = Steps();
             m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TOOL_TEXT_EDIT, 0), 0);
             // The view is opened at 900 x 640, so this point lies inside it, near the
             // bottom-right corner.
             Press(CPoint(860, 600));
             Release(CPoint(860, 600));
             PumpPending();
             // An element made with the text tool is held in pNew while it is being typed; the
             // field is null again once the edit has ended.
             COlvoObject* pTyped = CDiagramView::Pointer().pNew;
             ASSERT_NE(pTyped, nullptr);
             ASSERT_NE(pTyped->GetEditWindow(), nullptr);
             // Esc in the entry ends the edit through the view.
             PressEscape(pTyped->GetEditWindow());
             EXPECT_EQ(CDiagramView::Pointer().pNew, nullptr);
             EXPECT_EQ(PageElements(), nElements);
             EXPECT_EQ(Steps(), nBefore);
             EXPECT_FALSE(m_doc->IsModified());
         }},
        {"protection off shows the text that turns it on",
         [this] {
             // The menu text names what choosing it will do next, not the present state. It offers
             // to disable protection while that is on and to enable it once it is off, when the
             // check mark appears as well.
             EXPECT_EQ(Update(ID_PROTECTION_OFF).text, J("保護機能を無効にする(&I)").GetString());
             EXPECT_EQ(Update(ID_PROTECTION_OFF).m_nCheck, 0);
             Command(ID_PROTECTION_OFF);
             EXPECT_TRUE(m_pDiagram->IgnoresProtection());
             const CRecordingCmdUI ui = Update(ID_PROTECTION_OFF);
             EXPECT_EQ(ui.text, J("保護機能を有効にする(&I)").GetString());
             EXPECT_EQ(ui.m_nCheck, 1);
             EXPECT_TRUE(ui.m_bEnabled);
         }},
        {"the print modes are disabled while the printer's paper is the page's within 12",
         [this] {
             const FormData& form = m_doc->GetCurrentPage()->GetForm()->Form;
             const struct
             {
                 // Differences from the page's form, which are compared on each axis without
                 // regard to sign. Exactly 12 still counts as the same paper, 13 does not, and one
                 // differing side is enough to enable the modes.
                 int dx, dy;
                 bool bEnabled;
             } papers[] = {{0, 0, false}, {12, -12, false}, {13, 0, true}, {0, -13, true}, {-500, 300, true}};
             for (const auto& p : papers)
             {
                 SCOPED_TRACE(std::to_string(p.dx) + "," + std::to_string(p.dy));
                 m_pDiagram->SetPrinterPaperSize(CSize(form.Width + p.dx, form.Height + p.dy));
                 const CRecordingCmdUI fit = Update(ID_PREVIEW_FORCE_PRINT);
                 const CRecordingCmdUI real = Update(ID_PREVIEW_ACTUAL_SIZE);
                 EXPECT_EQ(fit.m_bEnabled != FALSE, p.bEnabled);
                 EXPECT_EQ(real.m_bEnabled != FALSE, p.bEnabled);
                 // One of the two is marked, and only while they are enabled.
                 EXPECT_EQ(fit.m_nCheck + real.m_nCheck, p.bEnabled ? 1 : 0);
             }
             // The last row of the loop left a paper that differs from the page, so both modes are
             // enabled when these commands are sent.
             Command(ID_PREVIEW_ACTUAL_SIZE);
             EXPECT_FALSE(m_pDiagram->IsFitToPaper());
             EXPECT_EQ(Update(ID_PREVIEW_ACTUAL_SIZE).m_nCheck, 1);
             Command(ID_PREVIEW_FORCE_PRINT);
             EXPECT_TRUE(m_pDiagram->IsFitToPaper());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Each row gets a completely new fixture, so the steps, the modified mark and the paper
        // size of one row cannot affect the next.
        TearDown();
        SetUp();
        OpenSample("affinity-diagram.tvx");
        c.check();
    }
}

TEST_F(TextEditCommandTest, AChangedTextKeepsItsStepAndMarksTheDocument)
{
    OpenSample("affinity-diagram.tvx");
    COlvoObject* card = MemberCard();
    ASSERT_NE(card, nullptr);
    ClickOn(card);
    ASSERT_TRUE(Update(CDiagramView::kCmdEditText).m_bEnabled);
    const int nBefore = Steps();
    Command(CDiagramView::kCmdEditText);
    CWnd* pEntry = card->GetEditWindow();
    ASSERT_NE(dynamic_cast<CTextEntry*>(pEntry), nullptr);
    const std::vector<std::string> texts = m_pMain->Calls("SetMessageText");
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        std::string("SetMessageText ") + J("ESCで編集を終了できます").GetString()),
              texts.end());
    // While a card is typed the properties are not offered.
    EXPECT_FALSE(Update(ID_OBJECT_PROPERTIES).m_bEnabled);
    Type(pEntry, "xyz");
    SaveShot(Shown(), "textedit-card-typing");
    PressEscape(pEntry);
    EXPECT_FALSE(card->IsEditing());
    // Searches for the typed letters instead of comparing the whole text, so the result does not
    // depend on where in the card's text they went in.
    EXPECT_NE(std::string(card->GetText(false)).find("xyz"), std::string::npos);
    EXPECT_EQ(Steps(), nBefore + 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_doc->GetUndoNames().back(), J("編集"));
}

TEST_F(TextEditCommandTest, TextTypedWithTheTextToolBecomesOneElementAndOneStep)
{
    OpenSample("affinity-diagram.tvx");
    const int nElements = PageElements();
    const int nBefore = Steps();
    Command(ID_TOOL_TEXT_EDIT);
    Press(CPoint(860, 600));
    Release(CPoint(860, 600));
    PumpPending();
    COlvoObject* pTyped = CDiagramView::Pointer().pNew;
    ASSERT_NE(pTyped, nullptr);
    // A Japanese commit, as the input method gives it.
    QInputMethodEvent commit;
    // Text from an input method arrives as a commit event and not as key presses, so it takes a
    // different way into the entry than Type does.
    commit.setCommitString(QString::fromUtf8("文字"));
    QCoreApplication::sendEvent(pTyped->GetEditWindow()->GetWidget(), &commit);
    PumpPending();
    SaveShot(Shown(), "textedit-text-tool");
    EXPECT_TRUE(m_pDiagram->EndInPlaceEdit(true));
    EXPECT_EQ(PageElements(), nElements + 1);
    // Adding the element and typing its text share one step here, unlike the card tool, which
    // records an adding and an editing step.
    EXPECT_EQ(Steps(), nBefore + 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_STREQ(pTyped->GetText(false), J("文字").GetString());
    // With no edit open any more, ending it again reports false.
    EXPECT_FALSE(m_pDiagram->EndInPlaceEdit(true));
}

// The card tool stays chosen after a card ("AutoReturn" 0): each click on
// the paper ends the open edit and makes the next card to type into. Esc
// in a new card with nothing typed takes the card back with its step; a
// typed card stays.
TEST_F(TextEditCommandTest, EscInANewCardWithNothingTypedTakesTheCardBack)
{
    OpenSample("affinity-diagram.tvx");
    // Set after the sample is open, and put back by TearDown from the saved copy.
    GetProgramSettings().SystemInformation.AutoReturn = 0;
    const int nElements = PageElements();
    const int nBefore = Steps();
    Command(ID_TOOL_CARD);
    // Clicks the paper and returns the card then being edited. It answers null unless that element
    // is a plain card with an open editor, so one check by the caller covers all these conditions.
    auto newCard = [this](CPoint at) -> COlvoObject* {
        Press(at);
        Release(at);
        PumpPending();
        COlvoObject* pCard = CDiagramView::Pointer().pEdited;
        return pCard != nullptr && pCard->IsPlainCard(true) && pCard->GetEditWindow() != nullptr ? pCard : nullptr;
    };

    COlvoObject* pEmpty = newCard(CPoint(860, 600));
    ASSERT_NE(pEmpty, nullptr);
    // The card is already on the page before anything is typed, which is why Esc has to remove it
    // again.
    EXPECT_EQ(PageElements(), nElements + 1);
    PressEscape(pEmpty->GetEditWindow());
    EXPECT_EQ(PageElements(), nElements) << "an empty new card does not stay";
    EXPECT_EQ(Steps(), nBefore) << "nor does the step that added it";
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(CDiagramView::Pointer().pEdited, nullptr);
    EXPECT_EQ(m_pDiagram->GetCurrentTool(), ID_TOOL_CARD);

    // The same point is free again, because the empty card was taken back.
    COlvoObject* pTyped = newCard(CPoint(860, 600));
    ASSERT_NE(pTyped, nullptr);
    Type(pTyped->GetEditWindow(), "abc");
    // A click on the paper ends this edit and opens the next card.
    COlvoObject* pNext = newCard(CPoint(700, 600));
    ASSERT_NE(pNext, nullptr);
    EXPECT_NE(pNext, pTyped);
    EXPECT_FALSE(pTyped->IsEditing());
    EXPECT_STREQ(pTyped->GetText(false), "abc");
    PressEscape(pNext->GetEditWindow());
    // Only the typed card is left: the next one was empty and went with its own step on Esc.
    EXPECT_EQ(PageElements(), nElements + 1);
    const std::vector<CString> names = m_doc->GetUndoNames();
    // An ASSERT, because the two names below are read by index. The list has the newest step
    // first, so the edit stands before the adding of the card.
    ASSERT_EQ(Steps(), nBefore + 2);
    EXPECT_EQ(names[0], J("編集"));
    EXPECT_EQ(names[1], J("追加"));
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(TextEditCommandTest, AFailedEditorLeavesNoUndoStepAndSaysWhy)
{
    OpenSample("affinity-diagram.tvx");
    CFailingEditors failing;
    SetElementServices(&failing);
    COlvoObject* card = MemberCard();
    ASSERT_NE(card, nullptr);
    const int nBefore = Steps();
    messages.clear();
    EXPECT_FALSE(m_pDiagram->BeginTextEdit(card));
    // BeginTextEdit records a step when an edit opens, so a failure must leave the count where it
    // was.
    EXPECT_EQ(Steps(), nBefore);
    EXPECT_EQ(CDiagramView::Pointer().pEdited, nullptr);
    EXPECT_FALSE(card->IsEditing());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], J("テキスト編集に失敗しました。表示倍率を大きくして再度実行してください。").GetString());
    // One failure gives one message and one beep.
    EXPECT_EQ(g_nBeeps, 1);
    // The failing services are a local of this test, so the view is handed back the fixture's
    // before they go out of scope.
    SetElementServices(&editors);
}

// ---- grid and divide lines

TEST_F(TextEditCommandTest, AGridChangeMarksTheDocumentModified)
{
    OpenSample("affinity-diagram.tvx");
    // Everything below is checked against the state the sample came with, so the test holds
    // whether its grid is on or off.
    const bool bShown = m_doc->IsGridShown();
    EXPECT_EQ(Update(ID_GRID_SETTINGS).m_nCheck, bShown ? 1 : 0);

    // Cancel changes nothing.
    WhenDialogShown(nullptr, [](CDialog& dlg) {
        // The handler is arranged before the command is sent, because the command does not return
        // while the dialog is open. The box is changed before Cancel, so the test shows that a
        // changed value is thrown away.
        ClickItem(dlg, IDC_GRID_ON);
        ClickItem(dlg, IDCANCEL);
    });
    Command(ID_GRID_SETTINGS);
    EXPECT_EQ(m_doc->IsGridShown(), bShown);
    EXPECT_FALSE(m_doc->IsModified());

    WhenDialogShown(nullptr, [](CDialog& dlg) {
        ClickItem(dlg, IDC_GRID_ON);
        SaveDialogScreenshot(dlg, QString(TIVANE_BINARY_DIR) + "/textedit-grid-dialog.png");
        ClickItem(dlg, IDOK);
    });
    Command(ID_GRID_SETTINGS);
    EXPECT_EQ(m_doc->IsGridShown(), !bShown);
    EXPECT_TRUE(m_doc->IsModified());
    // The toolbar button is told the new state as well, as 1 or 0, so it stays in step with the
    // document.
    EXPECT_EQ(m_pMain->Last("SetToolButtonState"), "SetToolButtonState 32832 " + std::to_string(!bShown));
    EXPECT_EQ(Update(ID_GRID_SHOW).m_nCheck, bShown ? 0 : 1);

    // The toolbar button flips it back, modified too.
    m_doc->SetModifiedFlag(FALSE);
    Command(ID_GRID_SHOW);
    EXPECT_EQ(m_doc->IsGridShown(), bShown);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_pMain->Last("SetToolButtonState"), "SetToolButtonState 32832 " + std::to_string(bShown));
}

TEST_F(TextEditCommandTest, DivideLinesNeedTheirDialogAndMarkTheDocumentModified)
{
    OpenSample("affinity-diagram.tvx");
    EXPECT_FALSE(Update(ID_DIVIDING_LINES).m_bEnabled);
    CStandInDialogs dialogs;
    CDiagramView::SetDialogs(&dialogs);
    EXPECT_FALSE(Update(ID_DIVIDING_LINES).m_bEnabled);
    Command(ID_DIVIDING_LINES);
    EXPECT_TRUE(dialogs.calls.empty());

    dialogs.present = {DiagramDialog::DivideLine};
    EXPECT_TRUE(Update(ID_DIVIDING_LINES).m_bEnabled);
    dialogs.bAnswer = false;
    Command(ID_DIVIDING_LINES);
    EXPECT_FALSE(m_doc->IsModified());
    // The document counts dividing lines and the dialog counts sections, so the dialog is given
    // one more than the document holds.
    EXPECT_EQ(dialogs.seen.nHorzSections, m_doc->GetHorzPartition() + 1);

    dialogs.bAnswer = true;
    // Three sections across need 2 lines and two down need 1; the widths 5 and 7 are taken over as
    // they are.
    dialogs.answer = DivideLineSettings{3, 2, 5, 7, true};
    const int nBefore = Steps();
    Command(ID_DIVIDING_LINES);
    EXPECT_EQ(m_doc->GetHorzPartition(), 2);
    EXPECT_EQ(m_doc->GetVertPartition(), 1);
    EXPECT_EQ(m_doc->GetHorzPartitionWidth(), 5);
    EXPECT_EQ(m_doc->GetVertPartitionWidth(), 7);
    EXPECT_TRUE(m_doc->IsPartitioned());
    EXPECT_TRUE(m_doc->IsModified());
    // Divide lines mark the document as modified but are not recorded as an undo step.
    EXPECT_EQ(Steps(), nBefore);
    SaveShot(Shown(), "textedit-divide-lines");

    // Counts below one from the dialog are taken as one section.
    dialogs.answer = DivideLineSettings{0, -4, -1, 0, false};
    Command(ID_DIVIDING_LINES);
    EXPECT_EQ(m_doc->GetHorzPartition(), 0);
    EXPECT_EQ(m_doc->GetVertPartition(), 0);
    EXPECT_EQ(m_doc->GetHorzPartitionWidth(), 0);
}

// ---- the dialog kinds

TEST_F(TextEditCommandTest, AThemeFrameIsEditedOnlyThroughItsDialog)
{
    OpenSample("affinity-diagram.tvx");
    COlvoObject* theme = AddElement(Theme, CRect(40, 500, 400, 560));
    theme->SetText(J("旧テーマ"));
    const int nBefore = Steps();
    // Without the dialog nothing opens and no step stays.
    EXPECT_FALSE(m_pDiagram->BeginTextEdit(theme));
    EXPECT_EQ(Steps(), nBefore);
    EXPECT_FALSE(theme->IsEditing());

    CStandInDialogs dialogs;
    dialogs.present = {DiagramDialog::Theme};
    CDiagramView::SetDialogs(&dialogs);
    dialogs.nThemeAnswer = IDCANCEL;
    EXPECT_FALSE(m_pDiagram->BeginTextEdit(theme));
    EXPECT_EQ(Steps(), nBefore);
    // The test added the frame itself, yet the mark is still off: AddElement and SetText do not
    // set it, so a mark here could only come from the cancelled edit.
    EXPECT_FALSE(m_doc->IsModified());

    dialogs.nThemeAnswer = kThemeRenameToTheme;
    // With this answer the new theme goes beyond the frame: the page theme, the document title and
    // the page's name are all expected to follow it.
    dialogs.strNewTheme = J("新テーマ");
    EXPECT_TRUE(m_pDiagram->BeginTextEdit(theme));
    EXPECT_EQ(dialogs.calls.back(), std::string("theme ") + J("旧テーマ").GetString());
    EXPECT_STREQ(theme->GetText(false), J("新テーマ").GetString());
    EXPECT_STREQ(m_doc->GetPageTheme(), J("新テーマ").GetString());
    // rfind with position 0 matches only at the very start, so this tests that the title begins
    // with the new theme, whatever follows it.
    EXPECT_EQ(std::string(m_doc->GetTitle().GetString()).rfind(J("新テーマ").GetString(), 0), 0u);
    EXPECT_STREQ(m_doc->GetPage(0)->GetName(), J("新テーマ").GetString());
    // The edit's step, then the page name's.
    EXPECT_EQ(Steps(), nBefore + 2);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(TextEditCommandTest, EmbeddedFilesAreWrittenOnlyIntoThePrivateFolder)
{
    OpenSample("affinity-diagram.tvx");
    const CString folder = GetTempFolder();
    ASSERT_FALSE(folder.IsEmpty());
    const fs::path root(folder.GetString());
    const std::string bytes = "embedded file bytes";
    const struct
    {
        const char* pszText; // UTF-8
        // The name expected in the folder, which is what remains after the last slash or
        // backslash. Null means that neither opener may be called.
        const char* pszWritten;
        // Files of the program's own type go to the document opener, the others to the desktop
        // opener.
        bool bDocument;
    } cases[] = {
        {"../../x", "x", false},
        {"..\\..\\y.txt", "y.txt", false},
        {"/etc/passwd", "passwd", false},
        {"a/b/c.pdf", "c.pdf", false},
        {"ソフト表.txt", "ソフト表.txt", false}, // trail bytes 0x5C stay in the name
        {"plan.tvx", "plan.tvx", true},
        {"..", nullptr, false},
        {"dir/", nullptr, false},
        {"start.desktop", nullptr, false}, // the opener could run what it names
        {"", nullptr, false},
    };
    // Also creates the private folder itself should it be missing.
    fs::create_directories(root / "probe");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        // Both lists are cleared for each case, so one entry afterwards means exactly one file was
        // opened by this case.
        desktopOpened.clear();
        documentOpened.clear();
        COlvoObject* icon = AddElement(FileIcon, CRect(600, 40, 640, 80));
        icon->SetText(J(c.pszText));
        icon->SetInherentData(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                              static_cast<DWORD>(bytes.size()), true);
        const int nBefore = Steps();
        m_pDiagram->BeginTextEdit(icon);
        // Opening an embedded file is not an edit, so it leaves neither a step nor the modified
        // mark, whether the name was accepted or not.
        EXPECT_EQ(Steps(), nBefore);
        EXPECT_FALSE(m_doc->IsModified());
        if (c.pszWritten == nullptr)
        {
            EXPECT_TRUE(desktopOpened.empty());
            EXPECT_TRUE(documentOpened.empty());
            continue;
        }
        // The folder's text already ends with its separator, so the name is simply appended.
        const CString expected = folder + J(c.pszWritten);
        const std::vector<std::string>& opened = c.bDocument ? documentOpened : desktopOpened;
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], expected.GetString());
        EXPECT_TRUE((c.bDocument ? desktopOpened : documentOpened).empty());
        // The program keeps its strings in CP932 while the file on disk has a UTF-8 name. In CP932
        // the second byte of some characters is 0x5C, the same as a backslash, so the name must
        // not be cut byte by byte.
        std::ifstream in(Cp932ToUtf8(expected.Str()), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    }
    // Nothing climbed out of the folder.
    EXPECT_FALSE(fs::exists(root / ".." / ".." / "x"));
    EXPECT_FALSE(fs::exists(root.parent_path().parent_path() / "x"));

    // A file already in the folder (an earlier copy, or the program's own
    // undo snapshot) is never written over: the copy takes a free number.
    COlvoObject* icon = AddElement(FileIcon, CRect(600, 40, 640, 80));
    icon->SetText("again.bin");
    const std::string second = "second";
    // The size 6 is the length of "second". That is shorter than the old contents, so any write
    // into the existing file would be seen in the comparison below.
    icon->SetInherentData(reinterpret_cast<BYTE*>(const_cast<char*>(second.data())), 6, true);
    {
        std::ofstream old((root / "again.bin").string(), std::ios::binary);
        old << "old contents that are longer";
    }
    desktopOpened.clear();
    m_pDiagram->BeginTextEdit(icon);
    const auto Contents = [](const fs::path& path) {
        std::ifstream in(path.string(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(Contents(root / "again.bin"), "old contents that are longer");
    ASSERT_EQ(desktopOpened.size(), 1u);
    // The opener must be given the name that was really written; with the plain name the user
    // would see the older file.
    EXPECT_EQ(desktopOpened[0], (folder + "again (2).bin").GetString());
    EXPECT_EQ(Contents(root / "again (2).bin"), second);
    // Only the owner may read and write the copy; the bits for group, others and execution must
    // all be clear.
    EXPECT_EQ(fs::status(root / "again (2).bin").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(TextEditCommandTest, ThePropertiesSheetsStepIsDroppedOnCancel)
{
    OpenSample("affinity-diagram.tvx");
    COlvoObject* card = MemberCard();
    ASSERT_NE(card, nullptr);
    // Nothing is selected yet, so there is nothing whose properties could be shown.
    EXPECT_FALSE(Update(ID_OBJECT_PROPERTIES).m_bEnabled);
    ClickOn(card);
    ASSERT_TRUE(Update(ID_OBJECT_PROPERTIES).m_bEnabled);
    const int nBefore = Steps();

    // Shows that the sheet really opened. Without it, a command that did nothing at all would pass
    // the Cancel half of the test.
    bool bShown = false;
    WhenDialogShown(nullptr, [&bShown](CDialog& dlg) {
        bShown = true;
        SaveDialogScreenshot(dlg, QString(TIVANE_BINARY_DIR) + "/textedit-properties.png");
        ClickItem(dlg, IDCANCEL);
    });
    Command(ID_OBJECT_PROPERTIES);
    EXPECT_TRUE(bShown);
    EXPECT_EQ(Steps(), nBefore);
    EXPECT_FALSE(m_doc->IsModified());

    bShown = false;
    WhenDialogShown(nullptr, [&bShown](CDialog& dlg) {
        bShown = true;
        ClickItem(dlg, IDOK);
    });
    Command(ID_OBJECT_PROPERTIES);
    EXPECT_TRUE(bShown);
    // OK keeps the step even though no value in the sheet was touched; only Cancel takes it back.
    EXPECT_EQ(Steps(), nBefore + 1);
    EXPECT_EQ(m_doc->GetUndoNames().back(), J("属性変更"));
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(TextEditCommandTest, AQrCodeIsEditedInItsDialog)
{
    OpenSample("table-picture-qr.tvx");
    COlvoObject* code = Find(&COlvoObject::IsQRCode);
    ASSERT_NE(code, nullptr);
    const std::string before = code->GetText(false);
    const int nBefore = Steps();
    WhenDialogShown(nullptr, [](CDialog& dlg) { ClickItem(dlg, IDCANCEL); });
    // The dialog runs inside this call. Cancel makes it return false, and the step recorded for
    // the edit is gone again.
    EXPECT_FALSE(m_pDiagram->BeginTextEdit(code));
    EXPECT_EQ(Steps(), nBefore);
    EXPECT_FALSE(m_doc->IsModified());

    WhenDialogShown(nullptr, [](CDialog& dlg) {
        dlg.SetDlgItemText(IDC_QR_TEXT, "https://example.org/");
        SaveDialogScreenshot(dlg, QString(TIVANE_BINARY_DIR) + "/textedit-qr-dialog.png");
        ClickItem(dlg, IDOK);
    });
    // True means the dialog was confirmed. The edit is complete by then, so its step and the new
    // text can be checked at once, without ending an edit first.
    EXPECT_TRUE(m_pDiagram->BeginTextEdit(code));
    EXPECT_EQ(Steps(), nBefore + 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_STREQ(code->GetText(false), "https://example.org/");
}

TEST_F(TextEditCommandTest, TheTextEditCommandFollowsProtection)
{
    OpenSample("affinity-diagram.tvx");
    COlvoObject* card = MemberCard();
    ASSERT_NE(card, nullptr);
    // Without a selected element there is no text to edit, so the command is off before protection
    // plays any part.
    EXPECT_FALSE(Update(CDiagramView::kCmdEditText).m_bEnabled);
    ClickOn(card);
    EXPECT_TRUE(Update(CDiagramView::kCmdEditText).m_bEnabled);
    // The flag is set straight on the element's data, so no step or property dialog is involved.
    card->m_ObjectData.Protect |= ObjectData::ProtectContent;
    ASSERT_TRUE(card->IsContentProtected());
    EXPECT_FALSE(Update(CDiagramView::kCmdEditText).m_bEnabled);
    EXPECT_FALSE(m_pDiagram->EditCurrentText());
    // The card keeps its protection flag; the view merely stops heeding it, and that alone makes
    // the command available again.
    Command(ID_PROTECTION_OFF);
    EXPECT_TRUE(Update(CDiagramView::kCmdEditText).m_bEnabled);
    EXPECT_TRUE(m_pDiagram->EditCurrentText());
    EXPECT_TRUE(card->IsEditing());
}

TEST_F(TextEditCommandTest, AChangedPredecessorRedrawsTheChartWhileItIsEdited)
{
    OpenSample("gantt-chart.tvx");
    COlvoObject* chart = nullptr;
    for (COlvoObject* p = m_doc->GetFirstObject(); p != nullptr && chart == nullptr; p = p->GetNext())
        if (p->IsGanttChart())
            chart = p;
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(m_pDiagram->BeginTextEdit(chart));
    PumpPending();
    // The table stores its predecessor column in a form that GanttRoleColumn turns into a column
    // index. A result of 0 or less gives no usable column, so the test stops there.
    const int nPrevCol = COlvoObject::GanttRoleColumn(chart->m_ObjectData.Property.TableSheet.PrevOpeCol);
    ASSERT_GT(nPrevCol, 0);
    // The last task's predecessors: take them all away.
    const int nLastRow = chart->m_ObjectData.Property.TableSheet.RowCount - 1;
    COlvoObject* pCell = chart->GetCell(nPrevCol, nLastRow);
    ASSERT_NE(pCell, nullptr);
    auto snapshot = [chart] {
        auto* pCache = static_cast<CBitmapDC*>(static_cast<CDC*>(chart->m_pDrawCache));
        // copy() makes a picture of its own, so drawing into the cache later cannot change the one
        // taken before. Without a cache the result is a null image, which the checks below catch.
        return pCache != nullptr && pCache->GetPixels() != nullptr ? pCache->GetPixels()->copy() : QImage();
    };
    const QImage before = snapshot();
    ASSERT_FALSE(before.isNull());
    // Nothing is pumped between this change and the next snapshot, so the chart must be redrawn
    // during SetText itself and not by a later paint.
    pCell->SetText("");
    const QImage after = snapshot();
    // The picture the view last painted and the one editing takes may differ
    // by the edge the magnified editing adds; what both show is compared.
    ASSERT_LE(std::abs(after.width() - before.width()), 1);
    ASSERT_LE(std::abs(after.height() - before.height()), 1);
    // Images of different sizes would count as unequal in any case, so both are cut to the area
    // they share and a difference must then come from the drawing.
    const QRect common(0, 0, std::min(after.width(), before.width()), std::min(after.height(), before.height()));
    EXPECT_NE(after.copy(common), before.copy(common));
    SaveShot(Shown(), "textedit-gantt-predecessor");
}

} // namespace

} // namespace text_edit_command_test
