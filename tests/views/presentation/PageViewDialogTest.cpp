// The page-view settings dialog over a real document: the pages it offers
// (never the current page nor one that shows a page view already, in the
// document's order, each remembering its page index), OK storing the chosen
// page's ID in the new element, and a dialog with nothing to offer, whose
// OK is greyed and which every way of closing cancels; with its picture.
#include "views/presentation/PageViewDialog.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "framework/win/ComboBox.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/PresentationDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_view_dialog_test
{

namespace
{

class PageViewDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        SetElementServices(&m_services);
    }
    void TearDown() override
    {
        m_pElement.reset();
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        SetElementServices(nullptr);
    }

    // A document of pages "P1".."Pn", page views on the pages given, the
    // current page nCurrent, and a new page view not yet on any page.
    void Make(int nPages, std::vector<int> withViews, int nCurrent)
    {
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        while (m_pDoc->GetPageCount() > 1)
            m_pDoc->DeletePage(m_pDoc->GetPageCount() - 1);
        while (m_pDoc->GetPageCount() < nPages)
            m_pDoc->InsertPage(m_pDoc->GetPageCount(), "page");
        for (int i = 0; i < nPages; ++i)
            m_pDoc->GetPage(i)->SetName(("P" + std::to_string(i + 1)).c_str());
        for (int i : withViews)
        {
            m_pDoc->SelectPage(i);
            m_pDoc->AddObject(NewPageView().release());
        }
        m_pDoc->SelectPage(nCurrent);
        m_pElement = NewPageView();
        std::memset(m_pElement->m_ObjectData.Property.Bytes, 0x77, 4);
    }

    std::unique_ptr<COlvoObject> NewPageView()
    {
        auto pElement = std::make_unique<COlvoObject>(ElementKind::PageView, &m_pDoc->GetStyleTable(), 20, 4, 8);
        pElement->SetRect(CRect(100, 100, 300, 250));
        return pElement;
    }

    LONG ShownId() const
    {
        LONG nId = 0;
        std::memcpy(&nId, m_pElement->m_ObjectData.Property.Bytes, sizeof nId);
        return nId;
    }

    // The list as "name:index" items.
    static std::vector<std::string> Listed(const CDialog& dlg)
    {
        const auto* pList = static_cast<const CComboBox*>(dlg.GetDlgItem(IDC_PAGE_VIEW_PAGES));
        std::vector<std::string> items;
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            CString text;
            pList->GetLBText(i, text);
            items.push_back(U(text) + ":" + std::to_string(pList->GetItemData(i)));
        }
        return items;
    }

    ProgramStrings m_strings;
    CProgramElementServices m_services;
    std::unique_ptr<COlvoDoc> m_pDoc;
    std::unique_ptr<COlvoObject> m_pElement;
};

TEST_F(PageViewDialogTest, OffersThePagesWithoutAPageViewButTheCurrentOne)
{
    struct Row
    {
        int nPages;
        std::vector<int> views;
        int nCurrent;
        std::vector<std::string> listed;
    } rows[] = {
        {1, {}, 0, {}},
        {4, {}, 0, {"P2:1", "P3:2", "P4:3"}},
        {5, {3}, 1, {"P1:0", "P3:2", "P5:4"}},
        {5, {0, 2}, 4, {"P2:1", "P4:3"}},
        {3, {0, 2}, 1, {}},
        {3, {1}, 1, {"P1:0", "P3:2"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nPages * 100 + row.nCurrent);
        Make(row.nPages, row.views, row.nCurrent);
        CPageViewSettingDialog dlg(m_pElement.get(), m_pDoc.get());
        std::vector<std::string> listed;
        int nSel = -2;
        bool bOK = false;
        RunModal(dlg, [&] {
            listed = Listed(dlg);
            nSel = static_cast<const CComboBox*>(dlg.GetDlgItem(IDC_PAGE_VIEW_PAGES))->GetCurSel();
            bOK = dlg.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
            ClickItem(dlg, IDCANCEL);
        });
        EXPECT_EQ(listed, row.listed);
        EXPECT_EQ(nSel, row.listed.empty() ? -1 : 0) << "the first item is chosen";
        EXPECT_EQ(bOK, !row.listed.empty());
        EXPECT_EQ(ShownId(), 0x77777777) << "Cancel leaves the element";
    }
}

TEST_F(PageViewDialogTest, OkStoresTheIdOfTheChosenPage)
{
    // Pages 1 and 3 (indices 0, 2) are left out: the list's positions are
    // not the page indices.
    struct Row
    {
        int nItem;
        int nPage;
    } rows[] = {{0, 1}, {1, 3}, {2, 4}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nItem);
        Make(5, {0}, 2);
        CPageViewSettingDialog dlg(m_pElement.get(), m_pDoc.get());
        const INT_PTR nResult = RunModal(dlg, [&] {
            ChooseItem(dlg, IDC_PAGE_VIEW_PAGES, row.nItem);
            ClickItem(dlg, IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(ShownId(), m_pDoc->GetPage(row.nPage)->GetPageId());
    }

    // The keyboard: the list's Down key, then Enter.
    Make(4, {}, 0);
    CPageViewSettingDialog dlg(m_pElement.get(), m_pDoc.get());
    const INT_PTR nResult = RunModal(dlg, [&] {
        QWidget* pList = ItemWidget(dlg, IDC_PAGE_VIEW_PAGES);
        pList->setFocus();
        QTest::keyClick(pList, Qt::Key_Down);
        QTest::keyClick(pList, Qt::Key_Return);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(ShownId(), m_pDoc->GetPage(2)->GetPageId());
}

TEST_F(PageViewDialogTest, WithNothingToOfferEveryWayOutCancels)
{
    const char* ways[] = {"cancel button", "escape", "enter", "ok command", "close"};
    for (const char* way : ways)
    {
        SCOPED_TRACE(way);
        Make(1, {}, 0);
        CPageViewSettingDialog dlg(m_pElement.get(), m_pDoc.get());
        const std::string how = way;
        const INT_PTR nResult = RunModal(dlg, [&] {
            if (how == "cancel button")
                ClickItem(dlg, IDCANCEL);
            else if (how == "escape")
                QTest::keyClick(dlg.GetWidget(), Qt::Key_Escape);
            else if (how == "enter")
            {
                // OK is greyed: Enter does nothing and the dialog stays.
                QTest::keyClick(ItemWidget(dlg, IDC_PAGE_VIEW_PAGES), Qt::Key_Return);
                ClickItem(dlg, IDOK);
                PumpPending();
                if (dlg.GetSafeHwnd() != nullptr)
                    ClickItem(dlg, IDCANCEL);
            }
            else if (how == "ok command")
                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            else
                dlg.SendMessage(WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(nResult, IDCANCEL);
        EXPECT_EQ(ShownId(), 0x77777777);
    }
}

TEST_F(PageViewDialogTest, Picture)
{
    Make(6, {3}, 0);
    CPageViewSettingDialog dlg(m_pElement.get(), m_pDoc.get());
    RunModal(dlg, [&] {
        const QString path = QStringLiteral(TIVANE_BINARY_DIR "/page-view-setting-947.png");
        EXPECT_TRUE(SaveDialogScreenshot(dlg, path));
        ClickItem(dlg, IDCANCEL);
    });
}

} // namespace

} // namespace page_view_dialog_test
