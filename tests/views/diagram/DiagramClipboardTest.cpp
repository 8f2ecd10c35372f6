// Copy, cut and paste sent to a real diagram view: the selection goes
// through the clipboard and comes back as new elements under one undo
// step, at the menu's point when a context menu sent the command; while a
// text is edited in place the editor has the commands.
#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/CodePage.h"
#include "framework/win/Clipboard.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Edit.h"
#include "framework/win/GlobalMemory.h"
#include "framework/win/Messages.h"
#include "model/richtext/RichTextBox.h"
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

// A rich-text frame opened by a double click: copy and cut take the text
// selected in it as rich text and text, paste puts them in at the caret
// with their bold and colour; with nothing selected in it, copy takes the
// frame with the whole of its rich text.
TEST_F(DiagramClipboardTest, ARichTextFrameInPlaceCopiesCutsAndPastesItsText)
{
    CDiagramView& view = OpenDiagram();
    m_doc->SetPercentage(100);
    auto* pFrame = new COlvoObject(ElementKind::RichTextBox, &m_doc->GetStyleTable(), COlvoObject::DefaultCardChars,
                                   COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize, &view);
    pFrame->SetRect(CRect(40, 40, 300, 160));
    m_doc->AddObject(pFrame);
    CRichTextBox* pBox = GetRichTextBox(*pFrame);
    ASSERT_NE(pBox, nullptr);
    pBox->ReplaceSel(QString::fromUtf8("abc 文字"));
    view.RedrawAll();
    PumpPending();
    DoubleClick(ClientOf(CPoint(170, 100)));
    ASSERT_EQ(view.GetEditedElement(), pFrame);
    ASSERT_TRUE(pFrame->IsEditing());
    QWidget* pText = pBox->GetWidget();
    ASSERT_NE(pText, nullptr);
    // The caret to the start, then Shift+Right over n characters.
    auto selectFromStart = [&](int n) {
        QTest::keyClick(pText, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < n; ++i)
            QTest::keyClick(pText, Qt::Key_Right, Qt::ShiftModifier);
        PumpPending();
    };
    const UINT cfRtf = RegisterClipboardFormat("Rich Text Format");
    auto clipboard = [](UINT nFormat) {
        std::string bytes;
        if (OpenClipboard(nullptr))
        {
            if (HANDLE h = GetClipboardData(nFormat))
                bytes = static_cast<const char*>(GlobalLock(h));
            CloseClipboard();
        }
        return bytes;
    };
    PutText("old");

    // The first three characters made bold and red, then copied.
    selectFromStart(3);
    GetProgramSettings().SystemInformation.FontColor = static_cast<int>(RGB(200, 0, 0));
    Command(ID_FORMAT_BOLD);
    Command(ID_FORMAT_FONT_COLOR);
    ASSERT_TRUE(Enabled(ID_EDIT_COPY));
    ASSERT_TRUE(Enabled(ID_EDIT_CUT));
    Command(ID_EDIT_COPY);
    EXPECT_EQ(Cp932ToUtf8(clipboard(CF_TEXT).c_str()), "abc");
    const std::string rtf = clipboard(cfRtf);
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("\\b"), std::string::npos) << rtf;
    EXPECT_FALSE(IsClipboardFormatAvailable(GetElementClipboardFormat())) << "the text, not the frame";
    EXPECT_EQ(pBox->GetText().toStdString(), "abc 文字");
    EXPECT_EQ(view.GetEditedElement(), pFrame);

    // Pasted at the end, the text comes in bold and red.
    QTest::keyClick(pText, Qt::Key_End, Qt::ControlModifier);
    PumpPending();
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(pBox->GetText().toStdString(), "abc 文字abc");
    pBox->SetSel(6, 9);
    const QTextCharFormat pasted = pBox->GetSelectionFormat();
    EXPECT_GT(pasted.fontWeight(), QFont::Normal);
    EXPECT_EQ(pasted.foreground().color(), QColor(200, 0, 0));
    EXPECT_EQ(m_doc->GetObjectCount(), 1) << "no element pasted";

    // Cut takes the selection only, and the frame stays in its edit.
    selectFromStart(4);
    Command(ID_EDIT_CUT);
    EXPECT_EQ(pBox->GetText().toStdString(), "文字abc");
    EXPECT_EQ(Cp932ToUtf8(clipboard(CF_TEXT).c_str()), "abc ");
    EXPECT_EQ(m_doc->GetObjectCount(), 1);
    EXPECT_EQ(view.GetEditedElement(), pFrame);

    // Plain text from elsewhere comes in as text.
    PutText(J("外"));
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(pBox->GetText().toStdString(), "外文字abc");

    // Nothing selected in the text: cut waits, copy takes the frame itself
    // with its rich text.
    QTest::keyClick(pText, Qt::Key_Home, Qt::ControlModifier);
    PumpPending();
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    ASSERT_TRUE(Enabled(ID_EDIT_COPY));
    Command(ID_EDIT_COPY);
    EXPECT_TRUE(IsClipboardFormatAvailable(GetElementClipboardFormat()));
    EXPECT_NE(clipboard(cfRtf).find("abc"), std::string::npos);
    view.EndInPlaceEdit(true);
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
