// The diagram view's divide-line command with the program's own dialog: it
// shows the current page's division on the page's paper, and OK writes what
// was typed into the page; Cancel leaves the page.
#include "shell/app/ProgramDiagramDialogs.h"

#include "model/settings/PageRecord.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/OptionDialogs.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/DialogInput.h"
#include "ui/pages/DivideLine.h"

#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace divide_line_command_test
{

namespace
{

// The view keeps its dialogs in a static setting that outlives the fixture. SetUp installs the
// program's own, and TearDown clears them before the harness is taken down, so no later test finds
// them still set.
class DivideLineCommandTest : public AppCommandsHarness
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
};

std::string Text(const CWnd& dlg, int nID)
{
    CString text;
    dlg.GetDlgItem(nID)->GetWindowText(text);
    return text.GetString();
}

} // namespace

TEST_F(DivideLineCommandTest, TheCommandEditsTheCurrentPagesDivision)
{
    m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
    PumpPending();
    const std::vector<COlvoDoc*> docs = Documents();
    ASSERT_FALSE(docs.empty());
    COlvoDoc* pDoc = docs.back();
    POSITION pos = pDoc->GetFirstViewPosition();
    auto* pView = pos != nullptr ? dynamic_cast<CDiagramView*>(pDoc->GetNextView(pos)) : nullptr;
    ASSERT_NE(pView, nullptr);
    // Widths are held in tenths of what the dialog shows, so 30 appears as "3" and a typed "2.5"
    // is stored as 25.
    pDoc->SetHorzPartition(1, 30);
    pDoc->SetModifiedFlag(FALSE);

    // The order matters: the second row expects the same "2x1 3" as the first, which holds only if
    // Cancel wrote nothing. The dialog counts parts and the document counts one less, so a stored
    // 1 shows as 2.
    struct Row
    {
        const char* name;
        int nEnd;
        const char* shown;
        int nVert;
        int nVertWidth;
        bool bModified;
    } rows[] = {{"cancel", IDCANCEL, "2x1 3", 1, 0, false}, {"ok", IDOK, "2x1 3", 4, 25, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string shown;
        bool bOurs = false;
        // Both rows type the same values and differ only in the closing button. The command below
        // returns after the dialog has closed, so the locals captured by reference are still
        // there.
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            bOurs = dynamic_cast<CDivideLineDialog*>(&dlg) != nullptr;
            shown =
                Text(dlg, IDC_DIVIDE_HORZ) + "x" + Text(dlg, IDC_DIVIDE_VERT) + " " + Text(dlg, IDC_DIVIDE_HORZ_WIDTH);
            TypeInto(dlg, IDC_DIVIDE_VERT, "4");
            TypeInto(dlg, IDC_DIVIDE_VERT_WIDTH, "2.5");
            ClickItem(dlg, row.nEnd);
        });
        pView->SendMessage(WM_COMMAND, MAKEWPARAM(ID_DIVIDING_LINES, 0), 0);
        PumpPending();
        EXPECT_TRUE(bOurs);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(pDoc->GetHorzPartition(), 1);
        EXPECT_EQ(pDoc->GetHorzPartitionWidth(), 30);
        // Adding one turns the stored number back into the typed one: 4 is kept as 3.
        EXPECT_EQ(pDoc->GetVertPartition() + 1, row.nVert);
        EXPECT_EQ(pDoc->GetVertPartitionWidth(), row.nVertWidth);
        EXPECT_EQ(pDoc->IsModified() != FALSE, row.bModified);
    }
}

} // namespace divide_line_command_test
