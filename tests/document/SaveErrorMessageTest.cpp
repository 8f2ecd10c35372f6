// The save command's report of a file it may not write, in the program's
// Japanese: a read-only document and a document in a read-only folder are
// named and called read-only, not merely "not accessible".
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "framework/win/CmdTarget.h"
#include "framework/win/CommandIds.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace save_error_message_test
{

namespace fs = std::filesystem;

namespace
{

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SaveErrorMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetElementServices(&services);
        fs::create_directory(m_docs);
    }
    void TearDown() override { SetElementServices(nullptr); }

    // A saved document of one card, changed since, whose window is gone.
    std::unique_ptr<COlvoDoc> SavedDocument()
    {
        auto pDoc = std::make_unique<COlvoDoc>();
        pDoc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(pDoc->OnNewDocument());
        EXPECT_TRUE(pDoc->OnSaveDocument(m_doc.c_str()));
        pDoc->SetPathName(m_doc.c_str(), FALSE);
        auto* pCard = new COlvoObject(ElementKind::Card, &pDoc->GetStyleTable());
        pCard->SetText("Card");
        pCard->SetRect({10, 10, 110, 40});
        pDoc->AddObject(pCard);
        pDoc->SetModifiedFlag(TRUE);
        return pDoc;
    }

    // The save command, as the menu and Ctrl+S send it; the messages shown.
    static std::vector<std::string> SaveCommand(COlvoDoc& doc)
    {
        CMessageCapture messages;
        doc.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
        return messages;
    }

    CProgramElementServices services;
    CScratchFolder m_scratch;
    fs::path m_docs = m_scratch.Root() / "docs";
    fs::path m_doc = m_docs / "plan.tvx";
};

} // namespace

TEST_F(SaveErrorMessageTest, ReadOnlyDocumentIsNamedAndCalledReadOnly)
{
    std::unique_ptr<COlvoDoc> pDoc = SavedDocument();
    const std::string before = ReadAll(m_doc);
    ASSERT_EQ(chmod(m_doc.c_str(), 0444), 0);

    const std::vector<std::string> messages = SaveCommand(*pDoc);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(U(CString(messages[0].c_str())),
              m_doc.string() + " は読み取り専用のため、書き込むことができませんでした。");
    EXPECT_EQ(ReadAll(m_doc), before);
    EXPECT_TRUE(pDoc->IsModified());
}

// A folder nobody but its owner may write: as root, who may write any
// folder, the save runs in a child that has become nobody.
TEST_F(SaveErrorMessageTest, DocumentInAReadOnlyFolderSaysTheFolderIsReadOnly)
{
    std::unique_ptr<COlvoDoc> pDoc = SavedDocument();
    const std::string before = ReadAll(m_doc);
    ASSERT_EQ(chmod(m_doc.c_str(), 0666), 0);
    const std::string expected =
        m_doc.string() + " の保存先のフォルダは読み取り専用のため、書き込むことができませんでした。";
    if (geteuid() != 0)
    {
        ASSERT_EQ(chmod(m_docs.c_str(), 0555), 0);
        const std::vector<std::string> messages = SaveCommand(*pDoc);
        chmod(m_docs.c_str(), 0755);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(U(CString(messages[0].c_str())), expected);
    }
    else
    {
        ASSERT_EQ(chmod(m_scratch.Root().c_str(), 0755), 0);
        ASSERT_EQ(chmod(m_docs.c_str(), 0755), 0);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            close(fds[0]);
            std::string report;
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                report = "cannot become nobody";
            else if (access(m_docs.c_str(), X_OK) != 0)
                report = "cannot reach the folder";
            else
            {
                const std::vector<std::string> messages = SaveCommand(*pDoc);
                report = messages.size() == 1 ? U(CString(messages[0].c_str()))
                                              : std::to_string(messages.size()) + " messages";
            }
            [[maybe_unused]] const ssize_t n = write(fds[1], report.data(), report.size());
            _exit(0);
        }
        close(fds[1]);
        std::string report;
        char buffer[1024];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (report == "cannot reach the folder")
            GTEST_SKIP() << "the scratch folder lies where nobody may not go";
        EXPECT_EQ(report, expected);
    }
    EXPECT_EQ(ReadAll(m_doc), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_docs), fs::directory_iterator()), 1);
}

} // namespace save_error_message_test
