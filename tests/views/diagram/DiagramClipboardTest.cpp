// Copy, cut and paste sent to a real diagram view: the selection goes
// through the clipboard and comes back as new elements under one undo
// step, at the menu's point when a context menu sent the command; while a
// text is edited in place the editor has the commands.
#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "framework/win/Clipboard.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Edit.h"
#include "framework/win/GlobalMemory.h"
#include "framework/win/Messages.h"
#include "model/settings/ProgramSettings.h"
#include "tests/support/Japanese.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "views/diagram/DiagramElementServices.h"
#include "views/editing/ClipboardCommands.h"

#include <cstring>
#include <filesystem>

// This file's own names, apart from those of the files built with it.
namespace diagram_clipboard_test
{

namespace
{

struct CEnableCmdUI : CCmdUI
{
};

class DiagramClipboardTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        SetElementServices(&editors);
        COlvoObject::ResetEditState();
        GetProgramSettings() = ProgramSettings();
        std::error_code ec;
        std::filesystem::create_directories(GetTempFolder().GetString(), ec);
    }
    void TearDown() override
    {
        CUndoStore::WaitForWriters();
        GetProgramSettings() = ProgramSettings();
        DiagramHarness::TearDown();
    }
    // The real in-place editors.
    CDiagramElementServices editors;
    void Command(UINT nID)
    {
        m_pDiagram->SendMessage(WM_COMMAND, nID, 0);
        PumpPending();
    }
    bool Enabled(UINT nID)
    {
        CEnableCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pDiagram, FALSE);
        return ui.m_bEnabled != FALSE;
    }
    static void PutText(const CString& text)
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(CF_TEXT, AfxGlobalFromBytes(text.GetString(), static_cast<size_t>(text.GetLength()) + 1));
        CloseClipboard();
    }
};

TEST_F(DiagramClipboardTest, CopyAndPasteTwiceLandCentredOnTopOfEachOther)
{
    CDiagramView& view = OpenDiagram();
    m_doc->SetPercentage(100);
    COlvoObject* pCard = AddElement(ElementKind::Card, CRect(20, 30, 120, 70));
    pCard->SetText(J("写す"));
    pCard->SetSelect(true);
    view.CountSelection();
    ASSERT_TRUE(Enabled(ID_EDIT_COPY));
    Command(ID_EDIT_COPY);
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    const size_t nSteps = m_doc->GetUndoNames().size();
    Command(ID_EDIT_PASTE);
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(m_doc->GetObjectCount(), 3);
    COlvoObject* pFirst = pCard->GetNext();
    COlvoObject* pSecond = pFirst->GetNext();
    EXPECT_EQ(U(CString(pSecond->GetText(false))), "写す");
    EXPECT_EQ(pFirst->GetRect(100, true, false, true, false), pSecond->GetRect(100, true, false, true, false));
    // Only the last paste is selected, and it is the view's current element.
    EXPECT_FALSE(pCard->IsSelected());
    EXPECT_FALSE(pFirst->IsSelected());
    EXPECT_TRUE(pSecond->IsSelected());
    EXPECT_EQ(view.GetTopLevelCount(), 1);
    CUndoStore::WaitForWriters();
    const std::vector<CString> names = m_doc->GetUndoNames();
    ASSERT_EQ(names.size(), nSteps + 2);
    EXPECT_EQ(U(names.back()), "貼り付け");
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(DiagramClipboardTest, PasteFromAContextMenuGoesToTheMenuPoint)
{
    CDiagramView& view = OpenDiagram();
    m_doc->SetPercentage(100);
    COlvoObject* pCard = AddElement(ElementKind::Card, CRect(20, 30, 120, 70));
    pCard->SetSelect(true);
    view.CountSelection();
    Command(ID_EDIT_COPY);
    PointerState& ps = CDiagramView::Pointer();
    ps.bMenuOpen = true;
    ps.ptMenu = CPoint(300, 200);
    Command(ID_EDIT_PASTE);
    ps.bMenuOpen = false;
    ASSERT_EQ(m_doc->GetObjectCount(), 2);
    const CRect rc = pCard->GetNext()->GetRect(100, true, false, true, false);
    EXPECT_EQ(ClientOf(rc.TopLeft()), CPoint(300, 200));
}

// Cut copies and hands the selection to the delete command; with nothing
// copyable it is off and leaves everything in place.
TEST_F(DiagramClipboardTest, CutWithNothingCopyableLeavesTheElements)
{
    CDiagramView& view = OpenDiagram();
    AddElement(ElementKind::Card, CRect(20, 30, 120, 70));
    view.CountSelection();
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    Command(ID_EDIT_CUT);
    EXPECT_EQ(m_doc->GetObjectCount(), 1);
    EXPECT_FALSE(IsClipboardFormatAvailable(GetElementClipboardFormat()));
}

// While a card's text is edited in place, paste is on only with text on the
// clipboard, and it goes into the editor, not onto the page.
TEST_F(DiagramClipboardTest, InPlaceEditorTakesPasteOnlyWithText)
{
    CDiagramView& view = OpenDiagram();
    m_doc->SetPercentage(100);
    COlvoObject* pShape = AddElement(ElementKind::Rectangle, CRect(200, 30, 260, 70));
    pShape->SetSelect(true);
    view.CountSelection();
    Command(ID_EDIT_COPY); // a shape without text: no text form
    COlvoObject* pCard = AddElement(ElementKind::Card, CRect(20, 30, 120, 70));
    ASSERT_TRUE(view.BeginTextEdit(pCard));
    PumpPending();
    ASSERT_NE(view.GetClipboardEditor(), nullptr);
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    PutText(J("貼る"));
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(m_doc->GetObjectCount(), 2);
    CString typed;
    view.GetClipboardEditor()->GetWindowText(typed);
    EXPECT_EQ(U(typed), "貼る");
    view.EndInPlaceEdit(false);
}

} // namespace

} // namespace diagram_clipboard_test
