// What the tests of the application's commands share: a COlvoApp with the
// program's document template (documents, the window layer's child frames,
// diagram views) over a main frame, in a scratch home whose private
// temporary folder is the test's own; the recent-file list written down.
#pragma once

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/CodePage.h"
#include "framework/win/DocTemplate.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ProgramToolBars.h"
#include "shell/app/OlvoApp.h"
#include "shell/app/OlvoDocTemplate.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/views/base/ViewHarness.h"
#include "views/diagram/DiagramView.h"

#include <QImage>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class CRecordingApp : public COlvoApp
{
public:
    std::vector<std::string> recent;

protected:
    void AddToFrameworkRecentFileList(LPCSTR pszPath) override { recent.push_back(pszPath); }
};

class AppCommandsHarness : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterKindPainters();
        RegisterProgramResources();
        RegisterProgramToolBars();
        RegisterProgramDialogs();
        m_app = std::make_unique<CRecordingApp>();
        m_app->AddDocTemplate(new COlvoDocTemplate(129, RUNTIME_CLASS(COlvoDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                   RUNTIME_CLASS(CDiagramView)));
        m_pMain = new CRecordingFrame;
        ASSERT_TRUE(m_pMain->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
        m_app->m_pMainWnd = m_pMain;
    }
    void TearDown() override
    {
        m_app->CloseAllDocuments(TRUE);
        PumpPending();
        m_app->m_pMainWnd = nullptr;
        if (m_pMain != nullptr)
            m_pMain->DestroyWindow();
        m_pMain = nullptr;
        PumpPending();
        CUndoStore::WaitForWriters();
        m_app.reset();
        CProgramDocumentTest::TearDown();
    }

    // A new document saved at the path, its first page's theme set.
    static void SaveDocument(const std::filesystem::path& path, const char* pszTheme = nullptr,
                             const char* pszCaption = nullptr)
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        if (pszTheme != nullptr)
            doc.SetPageTheme(Utf8ToCp932(pszTheme));
        // A save names the caption after the file; a ".tmp" copy keeps this.
        if (pszCaption != nullptr)
            std::strncpy(doc.GetHeader().Caption, Utf8ToCp932(pszCaption), sizeof doc.GetHeader().Caption - 1);
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    static std::string ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The documents the template holds.
    std::vector<COlvoDoc*> Documents() const
    {
        std::vector<COlvoDoc*> docs;
        POSITION pos = m_app->GetFirstDocTemplatePosition();
        CDocTemplate* pTemplate = m_app->GetNextDocTemplate(pos);
        POSITION doc = pTemplate->GetFirstDocPosition();
        while (doc != nullptr)
            docs.push_back(dynamic_cast<COlvoDoc*>(pTemplate->GetNextDoc(doc)));
        return docs;
    }
    static std::string Title(const CDocument* pDoc) { return Cp932ToUtf8(pDoc->GetTitle().Str()); }
    static std::string Utf8(const CString& s) { return Cp932ToUtf8(s.Str()); }

    std::unique_ptr<CRecordingApp> m_app;
    CRecordingFrame* m_pMain = nullptr;
};

// A picture for people to look at, written into the build folder.
inline void SaveAppShot(const CWnd& wnd, const char* pszName)
{
    SaveDialogScreenshot(
        wnd,
        QString::fromStdString((std::filesystem::path(TIVANE_BINARY_DIR) / (std::string(pszName) + ".png")).string()));
}

// A stand-in for the desktop's opener first on PATH: it writes the target
// it was given into a file and ends. Made before the first open of the
// process, which looks the opener up once.
class CFakeOpener
{
public:
    explicit CFakeOpener(const std::filesystem::path& folder) : m_record(folder / "opened.txt")
    {
        const std::filesystem::path bin = folder / "bin";
        std::filesystem::create_directories(bin);
        const std::filesystem::path script = bin / "xdg-open";
        {
            std::ofstream out(script);
            out << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << m_record.string() << ".part'\nmv '" << m_record.string()
                << ".part' '" << m_record.string() << "'\n";
        }
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* old = std::getenv("PATH");
        setenv("PATH", (bin.string() + ":" + (old != nullptr ? old : "/usr/bin:/bin")).c_str(), 1);
    }
    // The target the opener was given ("" when it did not run within a few
    // seconds).
    std::string Opened() const
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(m_record); ++i)
            QTest::qWait(10);
        std::ifstream in(m_record);
        std::string line;
        std::getline(in, line);
        return line;
    }

private:
    std::filesystem::path m_record;
};
