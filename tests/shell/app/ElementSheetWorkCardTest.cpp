// The element sheet's work-card page, reached as a user reaches it: the
// properties command of the diagram view on a selected line, relation symbol
// or ripple symbol shows the "作業カード" page; the card chosen there becomes
// the element's work card on OK, and a card chosen for another element is
// taken from the element that had it.
#include "framework/win/PropertySheet.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ValueDialogs.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/DialogInput.h"
#include "ui/properties/ObjectListPage.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

#include <cstdio>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_sheet_work_card_test
{

namespace
{

// The test starts from the document File New makes and from its diagram view. Elements are put
// straight into the document, while the sheet is reached through the view's command. Both pointers
// are borrowed, so nothing here deletes them.
class ElementSheetWorkCardTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        PumpPending();
        const std::vector<COlvoDoc*> docs = Documents();
        // A fatal check in SetUp makes gtest skip the test body, so the helpers can use both
        // pointers without testing them.
        ASSERT_FALSE(docs.empty());
        m_pDoc = docs.back();
        POSITION pos = m_pDoc->GetFirstViewPosition();
        m_pView = pos != nullptr ? dynamic_cast<CDiagramView*>(m_pDoc->GetNextView(pos)) : nullptr;
        ASSERT_NE(m_pView, nullptr);
    }

    COlvoObject* Add(LONG nKind, const CRect& rc)
    {
        auto* p = new COlvoObject(nKind, &m_pDoc->GetStyleTable());
        p->SetRect(rc);
        m_pDoc->AddObject(p);
        return p;
    }
    COlvoObject* AddWorkCard(const char* pszName, const CRect& rc)
    {
        COlvoObject* p = Add(ElementKind::WorkCard, rc);
        p->SetWorkCard(pszName, 10, "");
        return p;
    }
    void SelectOnly(COlvoObject* pElement)
    {
        // The walk covers the whole list, which clears the element selected in the pass before.
        // The flags are set on the elements themselves, so the view has to be told afterwards.
        for (COlvoObject* p = m_pDoc->GetFirstObject(); p != nullptr; p = p->GetNext())
            p->SetSelect(p == pElement);
        m_pView->SyncSelection();
    }
    bool PropertiesEnabled() const
    {
        CCmdUI ui;
        ui.m_nID = ID_OBJECT_PROPERTIES;
        ui.DoUpdate(m_pView, FALSE);
        return ui.m_bEnabled != FALSE;
    }

    COlvoDoc* m_pDoc = nullptr;
    CDiagramView* m_pView = nullptr;
};

QTabWidget* Tabs(const CWnd& sheet)
{
    // Only direct children are searched, so a tab widget nested inside a page is not mistaken for
    // the sheet's own.
    return sheet.GetWidget()->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

TEST_F(ElementSheetWorkCardTest, LinesAndSymbolsChooseTheirWorkCardOnTheSheet)
{
    COlvoObject* pDesign = AddWorkCard("design", CRect(400, 40, 560, 100));
    COlvoObject* pBuild = AddWorkCard("build", CRect(400, 140, 560, 200));
    COlvoObject* pLine = Add(ElementKind::Line, CRect(40, 40, 240, 40));
    COlvoObject* pSymbol = Add(ElementKind::CauseEffect, CRect(40, 120, 240, 180));
    COlvoObject* pRipple = Add(ElementKind::Ripple, CRect(40, 220, 240, 300));
    // A row shows the card's ID padded to three digits and then its name: ID 7 gives "007:
    // design". The ID is read from the document, so the test does not depend on its numbering.
    const auto rowText = [](const COlvoObject* pCard, const char* pszName) {
        char text[64];
        std::snprintf(text, sizeof text, "%03d: %s", static_cast<int>(pCard->GetID()), pszName);
        return std::string(text);
    };
    const std::string design = rowText(pDesign, "design");
    const std::string build = rowText(pBuild, "build");
    // Cleared after the elements are added, so the modified flag seen after the first sheet comes
    // from that sheet.
    m_pDoc->SetModifiedFlag(FALSE);

    // The order matters: the last row takes the card that the first row gave away. Row 0 of the
    // list is the entry for no card, so pick 1 is design and pick 2 is build.
    struct Row
    {
        const char* name;
        COlvoObject* pElement;
        int nPick; // the row clicked on the page
        COlvoObject* pCard;
    } rows[] = {
        {"line", pLine, 1, pDesign},
        {"symbol", pSymbol, 2, pBuild},
        // The design card moves from the line to the ripple symbol.
        {"ripple", pRipple, 1, pDesign},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SelectOnly(row.pElement);
        ASSERT_TRUE(PropertiesEnabled());
        bool bPage = false;
        std::vector<std::string> listed;
        // Qt gives -1 when a list has no current row, so -2 means the list was never reached.
        int nShown = -2;
        // Registered before the command is sent, because the send does not return until the modal
        // sheet has closed. The results leave through the captured variables and are checked after
        // that.
        WhenDialogShown(nullptr, [&](CDialog& sheet) {
            // Whatever is missing ends the sheet with Cancel, so nothing
            // waits on it.
            QTabWidget* pTabs = Tabs(sheet);
            int nTab = -1;
            for (int i = 0; pTabs != nullptr && i < pTabs->count(); ++i)
                if (pTabs->tabText(i) == QString::fromUtf8("作業カード"))
                    nTab = i;
            auto* pSheet = dynamic_cast<CPropertySheet*>(&sheet);
            if (nTab < 0 || pSheet == nullptr)
            {
                ClickItem(sheet, IDCANCEL);
                return;
            }
            QTabBar* pBar = pTabs->tabBar();
            QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->tabRect(nTab).center());
            PumpPending();
            bPage = dynamic_cast<CObjectListPage*>(pSheet->GetActivePage()) != nullptr;
            auto* pList =
                bPage ? qobject_cast<QListWidget*>(ItemWidget(*pSheet->GetActivePage(), IDC_WORK_CARD_LIST)) : nullptr;
            if (pList == nullptr || pList->count() <= row.nPick)
            {
                ClickItem(sheet, IDCANCEL);
                return;
            }
            // The rows and the current row are read before the click, which changes the current
            // row.
            for (int i = 0; i < pList->count(); ++i)
                listed.push_back(pList->item(i)->text().toStdString());
            nShown = pList->currentRow();
            // Item views take the mouse on their viewport, and visualItemRect gives its rectangle
            // in the viewport's coordinates.
            QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                              pList->visualItemRect(pList->item(row.nPick)).center());
            ClickItem(sheet, IDOK);
        });
        m_pView->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OBJECT_PROPERTIES, 0), 0);
        PumpPending();
        EXPECT_TRUE(bPage) << "the sheet shows the work-card page";
        // Both cards are offered in each pass, including a card that another element already
        // holds.
        EXPECT_EQ(listed, (std::vector<std::string>{" － 選択しない － ", design, build}));
        EXPECT_EQ(nShown, 0) << "the element had no card";
        // The link is checked from both ends: the element finds its card, and the card names the
        // element as its owner.
        EXPECT_EQ(row.pElement->FindWorkCard(), row.pCard);
        EXPECT_EQ(row.pCard->GetOwner(), row.pElement);
        EXPECT_TRUE(m_pDoc->IsModified());
        const auto names = m_pDoc->GetUndoNames();
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(Utf8(names.back()), "属性変更");
    }
    EXPECT_EQ(pLine->FindWorkCard(), nullptr) << "its card went to the ripple symbol";
    EXPECT_EQ(pSymbol->FindWorkCard(), pBuild);
    EXPECT_TRUE(messages.empty());
}

} // namespace element_sheet_work_card_test
