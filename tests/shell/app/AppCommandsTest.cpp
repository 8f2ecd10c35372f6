// The application's commands as the main frame routes them: their update
// rules, help opening the guide shipped with the program, Scroll Lock as
// the window layer's toggle.
#include "framework/win/FileDialog.h"
#include "framework/win/Keys.h"
#include "framework/win/PrintDialog.h"
#include "resources/Program/CommandIds.h"
#include "tests/shell/app/AppCommandsHarness.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

// This file's own names, apart from those of the files built with it.
namespace app_commands_test
{

namespace
{

class AppCommandsTest : public AppCommandsHarness
{
protected:
    CCmdUI Update(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_app.get(), FALSE);
        return ui;
    }
    void Command(UINT nID)
    {
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpPending();
    }
    void TearDown() override
    {
        AfxSetPrinterNames(std::nullopt);
        AppCommandsHarness::TearDown();
    }
};

} // namespace

TEST_F(AppCommandsTest, HelpOpensTheShippedGuide)
{
    CFakeOpener opener(scratch.Root());
    const CString strGuide = COlvoApp::GetHelpFilePath();
    ASSERT_FALSE(strGuide.IsEmpty()) << "the guide lies beside the program";
    EXPECT_TRUE(Update(ID_HELP_INDEX).m_bEnabled);
    EXPECT_TRUE(Update(ID_HELP_FINDER).m_bEnabled);
    Command(ID_HELP_INDEX);
    EXPECT_EQ(opener.Opened(), strGuide.GetString());
}

TEST_F(AppCommandsTest, ScrollLockTogglesTheKeyTheViewsRead)
{
    COlvoApp::SetScrollLock(false);
    EXPECT_EQ(Update(ID_SCROLL_LOCK).m_nCheck, 0);
    Command(ID_SCROLL_LOCK);
    EXPECT_NE(GetKeyState(VK_SCROLL) & 1, 0);
    EXPECT_EQ(Update(ID_SCROLL_LOCK).m_nCheck, 1);
    Command(ID_SCROLL_LOCK);
    EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, 0);
    EXPECT_EQ(Update(ID_SCROLL_LOCK).m_nCheck, 0);
}

// The command is on when the first ask found a default printer, and stays
// as it was when printers come or go later.
TEST_F(AppCommandsTest, PrintSetupFollowsTheDefaultPrinterOfStartUp)
{
    // The machine's printers never reach a test: none is seen here.
    EXPECT_FALSE(Update(ID_FILE_PRINT_SETUP).m_bEnabled);
    AfxSetPrinterNames(std::vector<CString>{"Plain"}, "Plain");
    EXPECT_FALSE(Update(ID_FILE_PRINT_SETUP).m_bEnabled);
}

TEST_F(AppCommandsTest, PrintSetupIsOnWithADefaultPrinterAtStartUp)
{
    AfxSetPrinterNames(std::vector<CString>{"Plain"}, "Plain");
    EXPECT_TRUE(Update(ID_FILE_PRINT_SETUP).m_bEnabled);
    AfxSetPrinterNames(std::vector<CString>{});
    EXPECT_TRUE(Update(ID_FILE_PRINT_SETUP).m_bEnabled);
}

TEST_F(AppCommandsTest, FileNewCountsEachNewDocument)
{
    Command(ID_FILE_NEW);
    Command(ID_FILE_NEW);
    EXPECT_EQ(m_app->CountedDocuments(), 2);
    EXPECT_EQ(Documents().size(), 2u);
    Documents().front()->OnCloseDocument();
    EXPECT_EQ(m_app->CountedDocuments(), 1);
}

// File Open through the window layer's file dialog: the program's filter,
// and its read-only box asks for a read-only document.
TEST_F(AppCommandsTest, FileOpenOffersTheProgramsFilesAndItsReadOnlyChoice)
{
    const std::filesystem::path path = scratch.Root() / "plan.tvx";
    SaveDocument(path, "テーマ");
    struct Seen
    {
        std::vector<std::string> types;
        bool bReadOnlyBox = false;
    } seen;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        auto* pFile = dynamic_cast<CFileDialog*>(&dlg);
        if (pFile == nullptr)
        {
            dlg.EndDialog(IDCANCEL);
            return;
        }
        QFileDialog* pWidget = pFile->GetFileDialogWidget();
        if (auto* pTypes = pWidget->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < pTypes->count(); ++i)
                seen.types.push_back(pTypes->itemText(i).toStdString());
        if (auto* pBox = pWidget->findChild<QCheckBox*>())
        {
            seen.bReadOnlyBox = pBox->isVisible();
            pBox->setChecked(true);
        }
        pWidget->setDirectory(QString::fromStdString(path.parent_path().string()));
        PumpPending();
        pWidget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("plan.tvx"));
        pFile->GetQtDialog()->accept();
    });
    // A dialog the action missed is closed, so a failure cannot hang.
    QObject scope;
    QTimer::singleShot(8000, &scope, [] {
        if (auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            pModal->reject();
    });
    Command(ID_FILE_OPEN);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    ASSERT_EQ(seen.types.size(), 6u);
    EXPECT_EQ(seen.types.front(), "Tivane ファイル (*.tvx)");
    EXPECT_EQ(seen.types.back(), "すべてのファイル(*.*)");
    EXPECT_TRUE(seen.bReadOnlyBox);
    const std::vector<COlvoDoc*> docs = Documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->GetPathName(), CString(path.c_str()));
    EXPECT_TRUE(docs[0]->IsReadOnly());
}

} // namespace app_commands_test
