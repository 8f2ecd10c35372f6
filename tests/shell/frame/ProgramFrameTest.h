// The program as a new user starts it, for the tests of its frames: a fresh
// profile that names its author (so no question waits), the program's main
// and child frames, started without a document (the start layout), and a
// copy of a sample opened as the open command opens it.
#pragma once

#include "document/UndoStore.h"
#include "foundation/files/Paths.h"
#include "framework/os/Profile.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "shell/app/MainFrameFactory.h"
#include "shell/app/OlvoApp.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "ui/dialogs/OnePointDialog.h"

#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

class CProgramFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        savedSettings = GetProgramSettings();
        savedStyles = GetAppStyleTable();
        GetProgramSettings() = ProgramSettings();
        GetAppStyleTable() = CStyleTable();
        ResetAppDataFolderForTesting();
        SetMainFrameFactory([]() -> CMDIFrameWnd* { return new CMainFrame; });
        SetChildFrameClass(RUNTIME_CLASS(CChildFrame));
        // The questions of a first start answered before it: the author, the
        // tips (whose version is noted as seen), the desktop registration.
        OpenProgramProfile();
        WriteProfileString("SystemInformation", "Author", "tester");
        WriteProfileInt("SystemConfig", "IgnoreRegisterFailed", 1);
        WriteProfileInt("SystemConfig", "NewWizard", 0);
        COnePointDialog::IsDueAtStartup(GetProgramFolderFile("OnePoint.txt"));
        WriteProfileInt("OnePoint", "Show", 0);
        FlushProfile();
        CloseProfile();
        std::filesystem::copy_file(Sample(), Copy());
    }
    void TearDown() override
    {
        ExitProgram();
        CUndoStore::WaitForWriters();
        CloseProfile();
        ResetAppDataFolderForTesting();
        SetMainFrameFactory(nullptr);
        SetChildFrameClass(nullptr);
        GetAppStyleTable() = savedStyles;
        GetProgramSettings() = savedSettings;
    }

    static std::filesystem::path Sample()
    {
        return std::filesystem::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx";
    }
    std::filesystem::path Copy() const { return scratch.Root() / "affinity-diagram.tvx"; }

    // Started without a document: the start layout.
    void StartProgram()
    {
        m_pApp = std::make_unique<COlvoApp>();
        const char* argv[] = {"Tivanex"};
        m_pApp->SetCommandLine(1, argv);
        ASSERT_TRUE(m_pApp->InitInstance());
        PumpPending();
        m_pFrame = dynamic_cast<CMainFrame*>(m_pApp->m_pMainWnd);
        ASSERT_NE(m_pFrame, nullptr);
        ASSERT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutStart));
    }
    // Ended as the closing of its main window ends it.
    void ExitProgram()
    {
        if (m_pApp == nullptr)
            return;
        if (m_pApp->m_pMainWnd != nullptr)
            m_pApp->m_pMainWnd->SendMessage(WM_CLOSE);
        PumpPending();
        m_pApp->ExitInstance();
        m_pApp.reset();
        m_pFrame = nullptr;
        m_pChild = nullptr;
    }
    // The sample's copy opened as the open command opens it.
    void OpenSample()
    {
        ASSERT_NE(m_pApp->OpenDocumentEx(Copy().c_str(), AppOpenNormal), nullptr);
        Settle();
        m_pChild = m_pFrame->MDIGetActive();
        ASSERT_NE(m_pChild, nullptr);
    }
    // Pending events, then the pass the program's loop makes at idle.
    void Settle() const
    {
        PumpPending();
        m_pApp->RunIdle();
        PumpPending();
    }
    QMdiSubWindow* Sub() const { return qobject_cast<QMdiSubWindow*>(m_pChild->GetWidget()); }

    CScratchFolder scratch;
    CMessageCapture messages;
    std::unique_ptr<COlvoApp> m_pApp;
    CMainFrame* m_pFrame = nullptr;
    CMDIChildWnd* m_pChild = nullptr;
    ProgramSettings savedSettings;
    CStyleTable savedStyles;
};
