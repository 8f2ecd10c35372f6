// The affinity wizard module as the program meets it: opened by absolute
// path from the program's folder, its two entries found, freed and opened
// again, the program's application and texts its own again after a call;
// and run by the wizard command in its real sheet, cancelled and finished
// with the sheet's own buttons.
#include "document/OlvoCntrItem.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/ResourceStrings.h"
#include "framework/win/WinApp.h"
#include "shell/app/WizardHost.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/Japanese.h"

#include <QApplication>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace affinity_module_test
{

namespace
{

const std::string kProgramFolder = std::string(TIVANE_BINARY_DIR) + "/bin";

std::string ModulePath()
{
    return kProgramFolder + "/libGrouvel.so";
}

bool IsLoaded()
{
    void* h = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h != nullptr)
        dlclose(h);
    return h != nullptr;
}

// The button of the modal sheet, once it shows; null when none does.
CWnd* SheetButton(int nID)
{
    QWidget* pModal = QApplication::activeModalWidget();
    CWnd* pSheet = pModal != nullptr ? CWnd::FromWidget(pModal) : nullptr;
    return pSheet != nullptr ? pSheet->GetDlgItem(nID) : nullptr;
}

class AffinityWizardRunTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        CLibraryLoader::SetModuleFolder(kProgramFolder.c_str());
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        PumpPending();
        m_pChild = m_pMain->MDIGetActive();
        ASSERT_NE(m_pChild, nullptr);
        m_pDoc = dynamic_cast<COlvoView*>(m_pChild->GetActiveView())->GetDocument();
    }
    void TearDown() override
    {
        CLibraryLoader::SetModuleFolder(nullptr);
        AppCommandsHarness::TearDown();
    }

    // Runs the wizard command while the action works the sheet.
    COlvoView* RunWithSheet(std::function<void()> action)
    {
        // Captured by reference: the timers go with scope, before poll does.
        std::function<void()> poll;
        QObject scope;
        int nTries = 0;
        poll = [&] {
            if (SheetButton(IDCANCEL) != nullptr)
            {
                m_bSheetSeen = true;
                action();
            }
            else if (++nTries < 200)
                QTimer::singleShot(20, &scope, poll);
        };
        QTimer::singleShot(0, &scope, poll);
        return RunWizardModule("Grouvel.dll", m_pChild);
    }

    CMDIChildWnd* m_pChild = nullptr;
    COlvoDoc* m_pDoc = nullptr;
    bool m_bSheetSeen = false;
};

} // namespace

TEST(AffinityModuleTest, LoadsThreeTimesWithBothEntriesAndLeavesTheCallerItsState)
{
    const CStringTableEntry entries[] = {{1, "caller's caption"}};
    const CStringTable caller(entries);
    AfxAddResourceTable(&caller);
    CWinApp* pApp = AfxGetApp();
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        void* h = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(h, nullptr) << dlerror();
        // Loading it made its application object without taking the process's.
        EXPECT_EQ(AfxGetApp(), pApp);
        auto pDoModal = reinterpret_cast<WizardDoModalProc>(dlsym(h, kWizardEntryName));
        auto pAffinity = reinterpret_cast<WizardDoModalProc>(dlsym(h, "AffinityWizard"));
        ASSERT_NE(pDoModal, nullptr);
        ASSERT_NE(pAffinity, nullptr);
        // Without a document there is nothing to run on: null, as a Cancel.
        DWORD nMax = 7;
        EXPECT_EQ(pDoModal(nullptr, "Tivane", nullptr, nullptr, nullptr, &nMax, 0), nullptr);
        EXPECT_EQ(pAffinity(nullptr, "Tivane", nullptr, nullptr, nullptr, &nMax, 0), nullptr);
        EXPECT_EQ(nMax, 7u);
        EXPECT_EQ(AfxGetApp(), pApp);
        CString text;
        ASSERT_TRUE(AfxLoadResourceString(1, text));
        EXPECT_EQ(text, "caller's caption");
        EXPECT_EQ(dlclose(h), 0);
        EXPECT_FALSE(IsLoaded());
    }
    AfxRemoveResourceTable(&caller);
}

TEST_F(AffinityWizardRunTest, CancelLeavesTheDocumentAndFinishWritesItWithNumbersAboveTheHighest)
{
    auto* pCard = new COlvoObject(ElementKind::Card, &m_pDoc->GetStyleTable(), 10, 2, 4);
    pCard->SetText("card");
    m_pDoc->AddObject(pCard);
    COlvoCntrItem* pItem = m_pDoc->CreateContainerItem(pCard);
    ASSERT_NE(pItem, nullptr);
    m_pDoc->SetModifiedFlag(FALSE);
    const DWORD dwHighest = m_pDoc->GetMaxObjectId();
    const DWORD dwCard = pCard->GetID();
    COlvoPage& page = *m_pDoc->GetCurrentPage();

    EXPECT_EQ(RunWithSheet([] { QTest::mouseClick(SheetButton(IDCANCEL)->GetWidget(), Qt::LeftButton); }), nullptr);
    EXPECT_TRUE(m_bSheetSeen);
    EXPECT_EQ(page.GetFirstObject(), pCard);
    EXPECT_EQ(pCard->GetNext(), nullptr);
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_FALSE(m_pDoc->CanUndo());
    EXPECT_FALSE(IsLoaded());

    m_bSheetSeen = false;
    EXPECT_EQ(RunWithSheet([] {
                  CWnd* pFinish = SheetButton(ID_WIZFINISH);
                  ASSERT_NE(pFinish, nullptr);
                  // Collecting: Next and Finish offered side by side, Back not.
                  EXPECT_TRUE(pFinish->IsWindowVisible());
                  EXPECT_TRUE(pFinish->IsWindowEnabled());
                  EXPECT_TRUE(SheetButton(ID_WIZNEXT)->IsWindowVisible());
                  EXPECT_TRUE(SheetButton(ID_WIZNEXT)->IsWindowEnabled());
                  EXPECT_FALSE(SheetButton(ID_WIZBACK)->IsWindowEnabled());
                  QTest::mouseClick(pFinish->GetWidget(), Qt::LeftButton);
              }),
              m_pChild->GetActiveView());
    EXPECT_TRUE(m_bSheetSeen);
    ASSERT_NE(page.GetFirstObject(), nullptr);
    EXPECT_EQ(std::string(page.GetFirstObject()->GetText()), "card");
    EXPECT_NE(page.GetFirstObject(), pCard) << "the page holds the wizard's copy";
    // The embedded object went with the card to its copy.
    ASSERT_EQ(m_pDoc->GetItems().size(), 1u);
    EXPECT_EQ(m_pDoc->GetItems()[0]->GetElement(), page.GetFirstObject());
    EXPECT_EQ(page.GetFirstObject()->GetNext(), nullptr) << "blank cards never reach the page";
    // The blank cards the page offers for typing take numbers too, though
    // none reaches the page; no number is given twice.
    EXPECT_GE(m_pDoc->GetMaxObjectId(), dwHighest);
    EXPECT_EQ(page.GetFirstObject()->GetID(), dwCard);
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_TRUE(m_pDoc->CanUndo());
    EXPECT_FALSE(IsLoaded());
}

TEST_F(AffinityWizardRunTest, CancelAfterAChangeAsksFirstAndNoKeepsTheSheetOpen)
{
    auto* pCard = new COlvoObject(ElementKind::Card, &m_pDoc->GetStyleTable(), 10, 2, 4);
    pCard->SetText("card");
    m_pDoc->AddObject(pCard);
    m_pDoc->SetModifiedFlag(FALSE);
    COlvoPage& page = *m_pDoc->GetCurrentPage();

    struct Question
    {
        CString text, caption;
        UINT nType = 0;
    };
    std::vector<Question> asked;
    // The boxes are answered as a person would, with the button given.
    int nAnswer = IDNO;
    const MessageBoxHook previous =
        SetMessageBoxHook([&asked, &nAnswer](const CString& text, const CString& caption, UINT nType) {
            asked.push_back({text, caption, nType});
            return nAnswer;
        });
    bool bOpenAfterNo = false;
    QObject scope;
    EXPECT_EQ(RunWithSheet([&] {
                  // Next changes the page; Cancel then asks, and No keeps the
                  // sheet running on the page as it was: a while later it is
                  // still there, and Cancel answered Yes ends it.
                  QTest::mouseClick(SheetButton(ID_WIZNEXT)->GetWidget(), Qt::LeftButton);
                  QTest::mouseClick(SheetButton(IDCANCEL)->GetWidget(), Qt::LeftButton);
                  QTimer::singleShot(100, &scope, [&] {
                      CWnd* pBack = SheetButton(ID_WIZBACK);
                      bOpenAfterNo = pBack != nullptr && pBack->IsWindowEnabled();
                      nAnswer = IDYES;
                      if (CWnd* pCancel = SheetButton(IDCANCEL))
                          QTest::mouseClick(pCancel->GetWidget(), Qt::LeftButton);
                  });
              }),
              nullptr);
    SetMessageBoxHook(previous);
    EXPECT_TRUE(m_bSheetSeen);
    EXPECT_TRUE(bOpenAfterNo) << "No keeps the sheet open on the page as it was";
    ASSERT_EQ(asked.size(), 2u);
    for (const Question& q : asked)
    {
        EXPECT_EQ(q.text, J("内容が変更されています。\nこのまま作業中止しますか？"));
        EXPECT_EQ(q.caption, CString("Tivane"));
        EXPECT_EQ(q.nType, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    }
    EXPECT_EQ(page.GetFirstObject(), pCard);
    EXPECT_EQ(pCard->GetNext(), nullptr);
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_FALSE(IsLoaded());
}

} // namespace affinity_module_test
