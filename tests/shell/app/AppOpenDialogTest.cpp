// File Open runs the program's open dialog, and what the dialog's list menu
// chose decides how the document opens; Save As names the recent file.
#include "framework/win/FileDialog.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "ui/filedialogs/OlvoFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace app_open_dialog_test
{

namespace
{

class AppOpenDialogTest : public AppCommandsHarness
{
protected:
    // Runs File Open; the dialog shows the path's folder and the menu's
    // command nVerb is chosen for the file. False when the dialog was not
    // the program's.
    bool OpenThroughMenu(const std::filesystem::path& path, UINT nVerb)
    {
        bool bOurs = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            auto* pFile = dynamic_cast<COlvoFileDialog*>(&dlg);
            if (pFile == nullptr)
            {
                dlg.EndDialog(IDCANCEL);
                return;
            }
            bOurs = true;
            QFileDialog* pWidget = pFile->GetFileDialogWidget();
            pWidget->setDirectory(QString::fromStdString(path.parent_path().string()));
            pWidget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromStdString(path.filename().string()));
            CMINVOKECOMMANDINFO info;
            info.lpVerb = MAKEINTRESOURCE(nVerb);
            GetContextMenuHandler()->InvokeCommand(&info);
        });
        QObject scope;
        QTimer::singleShot(8000, &scope, [] {
            if (auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                pModal->reject();
        });
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_OPEN, 0), 0);
        PumpPending();
        return bOurs;
    }
};

} // namespace

TEST_F(AppOpenDialogTest, TheMenusReadOnlyAndCopyChoicesChooseTheOpenMode)
{
    GetProgramSettings().FileDialogMode = 0;
    const std::filesystem::path path = scratch.Root() / "plan.tvx";
    SaveDocument(path, "テーマ");

    ASSERT_TRUE(OpenThroughMenu(path, 0));
    std::vector<COlvoDoc*> docs = Documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->GetPathName(), CString(path.c_str()));
    EXPECT_TRUE(docs[0]->IsReadOnly());

    // As a copy: a new untitled document beside the one open.
    ASSERT_TRUE(OpenThroughMenu(path, 1));
    docs = Documents();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_TRUE(docs[1]->GetPathName().IsEmpty());
    EXPECT_FALSE(docs[1]->IsReadOnly());
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
}

// The name a Save As dialog answers with: this test is about what the save
// does with the name, not about the dialog.
std::string g_chosenName;

class CChosenNameDialog : public CFileDialog
{
public:
    using CFileDialog::CFileDialog;
    INT_PTR DoModal() override
    {
        if (m_ofn.lpstrFile == nullptr || g_chosenName.size() >= m_ofn.nMaxFile)
            return IDCANCEL;
        std::memcpy(m_ofn.lpstrFile, g_chosenName.c_str(), g_chosenName.size() + 1);
        return IDOK;
    }
};

std::unique_ptr<CFileDialog> MakeChosenNameDialog(BOOL bOpen, LPCSTR pszDefExt, LPCSTR pszFileName, DWORD dwFlags,
                                                  LPCSTR pszFilter, CWnd* pParent)
{
    return std::make_unique<CChosenNameDialog>(bOpen, pszDefExt, pszFileName, dwFlags, pszFilter, pParent);
}

TEST_F(AppOpenDialogTest, SaveAsPutsTheNewNameFirstInTheRecentFiles)
{
    const std::filesystem::path path = scratch.Root() / "plan.tvx";
    SaveDocument(path, "テーマ");
    COlvoDoc* pDoc = m_app->OpenDocumentEx(path.c_str(), AppOpenNormal);
    ASSERT_NE(pDoc, nullptr);
    ASSERT_EQ(m_app->recent, std::vector<std::string>{path.string()});

    // File > Save As, answered with a new name.
    const std::filesystem::path renamed = scratch.Root() / "renamed.tvx";
    g_chosenName = renamed.string();
    AfxSetFileDialogFactory(&MakeChosenNameDialog);
    m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE_AS, 0), 0);
    AfxSetFileDialogFactory(nullptr);
    PumpPending();
    ASSERT_TRUE(std::filesystem::exists(renamed));
    EXPECT_EQ(pDoc->GetPathName(), CString(renamed.c_str()));
    // The framework's list puts the latest name first; the old name stays
    // below it.
    EXPECT_EQ(m_app->recent, (std::vector<std::string>{path.string(), renamed.string()}));
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
}

} // namespace app_open_dialog_test
