// The page-view tool with the program's own dialog: a click with the tool
// asks which page the new element shows; OK puts it on the page showing the
// chosen page, Cancel makes nothing.
#include "shell/app/ProgramDiagramDialogs.h"

#include "framework/win/ComboBox.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/PresentationDialogs.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/DialogInput.h"
#include "tests/support/MouseInput.h"
#include "views/presentation/PageViewDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_view_tool_test
{

namespace
{

constexpr UINT kPageViewTool = 33564;

// SetDialogs is static, so the dialogs are shared by whatever diagram view a test opens. SetUp
// installs them once the harness is ready, and TearDown takes them away before the harness closes
// down, so the next test starts without them.
class PageViewToolTest : public AppCommandsHarness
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

std::vector<COlvoObject*> PageViews(COlvoDoc& doc)
{
    std::vector<COlvoObject*> out;
    for (COlvoObject* p = doc.GetFirstObject(); p != nullptr; p = p->GetNext())
        if (p->IsPageView(true))
            out.push_back(p);
    return out;
}

LONG ShownId(const COlvoObject& element)
{
    LONG nId = 0;
    // The shown page's id lies in the first bytes of the raw property block. Copying it out avoids
    // reading a LONG through a pointer that may not be aligned for one.
    std::memcpy(&nId, element.m_ObjectData.Property.Bytes, sizeof nId);
    return nId;
}

} // namespace

TEST_F(PageViewToolTest, AClickWithTheToolAsksForThePageAndOkPlacesTheElement)
{
    m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
    PumpPending();
    const std::vector<COlvoDoc*> docs = Documents();
    ASSERT_FALSE(docs.empty());
    COlvoDoc* pDoc = docs.back();
    POSITION pos = pDoc->GetFirstViewPosition();
    auto* pView = pos != nullptr ? dynamic_cast<CDiagramView*>(pDoc->GetNextView(pos)) : nullptr;
    ASSERT_NE(pView, nullptr);
    // These two loops bring the document to exactly three pages, however many a new one starts
    // with, so the page numbers used below hold.
    while (pDoc->GetPageCount() > 3)
        pDoc->DeletePage(pDoc->GetPageCount() - 1);
    while (pDoc->GetPageCount() < 3)
        pDoc->InsertPage(pDoc->GetPageCount(), "page");
    pDoc->SelectPage(0);
    pDoc->SetModifiedFlag(FALSE);

    struct Row
    {
        const char* name;
        int nEnd;
        size_t nViews;
        bool bModified;
    } rows[] = {{"cancel", IDCANCEL, 0, false}, {"ok", IDOK, 1, true}};
    // Cancel runs first because the document carries over: once OK has placed its element, neither
    // zero views nor an unmodified document could be expected.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        bool bOurs = false;
        int nListed = 0;
        // The dialog runs inside the mouse click further down, so the answer to it has to be set
        // up beforehand.
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            bOurs = dynamic_cast<CPageViewSettingDialog*>(&dlg) != nullptr;
            nListed = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_PAGE_VIEW_PAGES))->GetCount();
            // With page 0 current, the list holds pages 1 and 2, so entry 1 is page 2, whose id
            // the new element must carry.
            ChooseItem(dlg, IDC_PAGE_VIEW_PAGES, 1);
            ClickItem(dlg, row.nEnd);
        });
        pView->SendMessage(WM_COMMAND, MAKEWPARAM(kPageViewTool, 0), 0);
        PumpPending();
        MouseClick(pView->GetWidget(), QPoint(200, 150));
        PumpPending();
        EXPECT_TRUE(bOurs);
        EXPECT_EQ(nListed, 2) << "the other two pages";
        const std::vector<COlvoObject*> views = PageViews(*pDoc);
        ASSERT_EQ(views.size(), row.nViews);
        EXPECT_EQ(pDoc->IsModified() != FALSE, row.bModified);
        if (!views.empty())
        {
            EXPECT_EQ(ShownId(*views.back()), pDoc->GetPage(2)->GetPageId());
        }
    }
}

} // namespace page_view_tool_test
