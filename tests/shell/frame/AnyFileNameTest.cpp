// Files and folders named with characters Shift-JIS lacks, in the program as
// a new user starts it: opened and saved through its own file dialogs,
// shown by their names in the window and the recent files (also after a
// restart), reopened from there; and what a save or an export writes holds
// none of the codes the program maps such characters to for one run.
#include "document/DocumentProbe.h"
#include "document/OlvoDoc.h"
#include "foundation/files/DocumentInfo.h"
#include "framework/core/CodePage.h"
#include "framework/win/CommandIds.h"
#include "framework/win/FileDialog.h"
#include "framework/win/Messages.h"
#include "framework/win/RecentFileList.h"
#include "tests/shell/frame/ProgramFrameTest.h"
#include "tests/support/ModalDialog.h"
#include "tests/ui/filedialogs/FileDialogTestSupport.h"
#include "views/export/PageExport.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace any_file_name_test
{

namespace
{

namespace fs = std::filesystem;

class AnyFileNameTest : public CProgramFrameTest
{
protected:
    void StartPlainProgram()
    {
        StartProgram();
        // The plain list, whose items a click selects.
        GetProgramSettings().FileDialogMode = 0;
    }

    // Types the text into the box as a keyboard and an input method give it:
    // keys (a layout's key with its text beyond ASCII) for the characters of
    // the basic plane, one committed string for each other one, which no
    // single key event carries.
    static void TypeText(QLineEdit* pEdit, const QString& text)
    {
        for (const char32_t ch : text.toUcs4())
        {
            const QString one = QString::fromUcs4(&ch, 1);
            if (ch < 0x80)
                QTest::keyClicks(pEdit, one);
            else if (ch < 0x10000)
                QTest::sendKeyEvent(QTest::Click, pEdit, Qt::Key_unknown, one, Qt::NoModifier);
            else
            {
                QInputMethodEvent commit;
                commit.setCommitString(one);
                QApplication::sendEvent(pEdit, &commit);
            }
        }
    }
    static QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }
    static QLineEdit* NameBox(CFileDialog& dlg)
    {
        return dlg.GetFileDialogWidget()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }

    // File > Open: the folder's path pasted and entered, the file selected in
    // its list and entered there.
    void OpenThroughDialog(const fs::path& path)
    {
        bool bShown = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            auto* pFile = dynamic_cast<CFileDialog*>(&dlg);
            ASSERT_NE(pFile, nullptr);
            bShown = true;
            QLineEdit* pName = NameBox(*pFile);
            pName->setFocus();
            pName->clear();
            QApplication::clipboard()->setText(Q(path.parent_path()));
            QTest::keyClick(pName, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(pName, Qt::Key_Return);
            ASSERT_TRUE(PumpUntil(
                [&] { return pFile->GetFileDialogWidget()->directory().absolutePath() == Q(path.parent_path()); },
                3000));
            ASSERT_TRUE(SelectListItem(*pFile, Q(path.filename())));
            QTest::keyClick(FileList(*pFile), Qt::Key_Return);
        });
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_OPEN, 0), 0);
        Settle();
        EXPECT_TRUE(bShown);
    }

    // File > Save As: the new name typed into the dialog, which opens in
    // the document's folder, and entered.
    void SaveAsThroughDialog(const QString& name)
    {
        bool bShown = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            auto* pFile = dynamic_cast<CFileDialog*>(&dlg);
            ASSERT_NE(pFile, nullptr);
            bShown = true;
            QLineEdit* pName = NameBox(*pFile);
            pName->setFocus();
            // The dialog proposes the document's name once its folder is read.
            PumpUntil([&] { return !pName->text().isEmpty(); }, 2000);
            QTest::keyClick(pName, Qt::Key_End);
            while (!pName->text().isEmpty() && pName->isVisible())
            {
                const QString before = pName->text();
                QTest::keyClick(pName, Qt::Key_Backspace);
                if (pName->text() == before)
                {
                    break;
                }
            }
            TypeText(pName, name);
            QTest::keyClick(pName, Qt::Key_Return);
        });
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE_AS, 0), 0);
        Settle();
        EXPECT_TRUE(bShown);
    }

    // The first name of the recent files (in UTF-8), opened with the
    // command of its menu item when bChoose.
    std::string FirstRecentFile(bool bChoose)
    {
        if (m_pApp->m_pRecentFileList == nullptr)
            return std::string();
        const std::string name = Cp932ToUtf8(m_pApp->m_pRecentFileList->GetAt(0).Str());
        if (bChoose)
            m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_MRU_FIRST, 0), 0);
        Settle();
        return name;
    }

    COlvoDoc* ActiveDocument() const
    {
        CMDIChildWnd* pChild = m_pFrame->MDIGetActive();
        return pChild != nullptr ? dynamic_cast<COlvoDoc*>(pChild->GetActiveDocument()) : nullptr;
    }
    std::string ActiveWindowTitle()
    {
        m_pChild = m_pFrame->MDIGetActive();
        return m_pChild != nullptr && Sub() != nullptr ? Sub()->windowTitle().toStdString() : std::string();
    }
    void CloseActiveDocument()
    {
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_CLOSE, 0), 0);
        Settle();
    }
};

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct NameCase
{
    const char* folder;
    const char* opened;
    const char* savedAs;
};
const NameCase kCases[] = {
    {"café ü", "naïve Größe.tvx", "über é.tvx"},
    {"회의 자료", "회의록.tvx", "메모 2.tvx"},
    {"予定😀", "plan😀.tvx", "😀 次.tvx"},
};

} // namespace

TEST_F(AnyFileNameTest, OpenSaveAsAndTheRecentFilesKeepTheRealName)
{
    for (const NameCase& c : kCases)
    {
        SCOPED_TRACE(c.opened);
        const fs::path folder = scratch.Root() / fs::u8path(c.folder);
        fs::create_directories(folder);
        const fs::path opened = folder / fs::u8path(c.opened);
        const fs::path saved = folder / fs::u8path(c.savedAs);
        fs::copy_file(Sample(), opened);
        const std::string stem = fs::u8path(c.savedAs).stem().string();

        StartPlainProgram();
        OpenThroughDialog(opened);
        COlvoDoc* pDoc = ActiveDocument();
        ASSERT_NE(pDoc, nullptr);
        EXPECT_EQ(Cp932ToUtf8(pDoc->GetPathName().Str()), opened.string());
        EXPECT_NE(ActiveWindowTitle().find(c.opened), std::string::npos) << ActiveWindowTitle();

        SaveAsThroughDialog(QString::fromUtf8(c.savedAs));
        ASSERT_TRUE(fs::exists(saved));
        EXPECT_EQ(Cp932ToUtf8(pDoc->GetPathName().Str()), saved.string());
        EXPECT_NE(ActiveWindowTitle().find(stem), std::string::npos) << ActiveWindowTitle();
        // Nothing was written under a name with '?' or '_' in place of a
        // character.
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_TRUE(entry.path() == opened || entry.path() == saved) << entry.path();

        // The recent files show the name, and open it again, also after a
        // restart, which reads them back from the profile.
        for (const bool bRestart : {false, true})
        {
            SCOPED_TRACE(bRestart ? "after a restart" : "same run");
            CloseActiveDocument();
            ASSERT_EQ(ActiveDocument(), nullptr);
            if (bRestart)
            {
                ExitProgram();
                StartPlainProgram();
            }
            EXPECT_EQ(FirstRecentFile(true), saved.string());
            pDoc = ActiveDocument();
            ASSERT_NE(pDoc, nullptr);
            EXPECT_EQ(Cp932ToUtf8(pDoc->GetPathName().Str()), saved.string());
            EXPECT_NE(ActiveWindowTitle().find(stem), std::string::npos) << ActiveWindowTitle();
        }
        ExitProgram();
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    }
}

// What a save and an export write is read by other programs and other runs:
// the caption and the title a document takes from its file's name hold "_"
// where the name has a character the program only maps for this run, and
// no written file holds such a code.
TEST_F(AnyFileNameTest, SavesAndExportsWriteNoMappedCode)
{
    const fs::path folder = scratch.Root() / fs::u8path("회의 é");
    fs::create_directories(folder);
    // An empty document file takes its caption and title from its name.
    const fs::path empty = folder / fs::u8path("café😀.tvx");
    std::ofstream(empty).close();
    const fs::path copy = folder / fs::u8path("Größe ü.tvx");
    fs::copy_file(Sample(), copy);
    StartPlainProgram();

    std::vector<fs::path> written;
    for (const fs::path& path : {empty, copy})
    {
        SCOPED_TRACE(path.filename().string());
        COlvoDoc* pDoc = dynamic_cast<COlvoDoc*>(m_pApp->OpenDocumentEx(NameFromUtf8(path.string()), AppOpenNormal));
        ASSERT_NE(pDoc, nullptr);
        Settle();
        pDoc->SetModifiedFlag(TRUE);
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE, 0), 0);
        Settle();
        written.push_back(path);
        // The title shows the name itself.
        EXPECT_NE(ActiveWindowTitle().find(path.stem().string()), std::string::npos) << ActiveWindowTitle();
        for (const char* extension : {".png", ".emf", ".wmf", ".pdf"})
        {
            const fs::path out = fs::path(path).replace_extension(extension);
            CString strError;
            EXPECT_TRUE(ExportPage(*pDoc, 0, NameFromUtf8(out.string()), 0, 0, static_cast<COLORREF>(-1),
                                   DrawPageForExport, &strError))
                << extension << " " << Cp932ToUtf8(strError.Str());
            written.push_back(out);
        }
    }
    SaveAsThroughDialog(QStringLiteral("naïve 회의😀.tvx"));
    written.push_back(folder / fs::u8path("naïve 회의😀.tvx"));
    ExitProgram();

    // Each name as the program holds it, and each mapped code with the
    // character before it.
    std::vector<std::string> needles;
    for (const char* name : {"café😀", "Größe ü", "naïve 회의😀"})
    {
        const std::string cp = NameFromUtf8(name).Str();
        ASSERT_TRUE(HasMappedNameCode(CString(cp.c_str())));
        needles.push_back(cp);
        for (size_t i = 1; i + 1 < cp.size(); ++i)
            if (static_cast<BYTE>(cp[i]) >= 0xF0 && static_cast<BYTE>(cp[i]) <= 0xF9 &&
                HasMappedNameCode(CString(cp.substr(i, 2).c_str())))
                needles.push_back(cp.substr(i - 1, 3));
    }
    for (const fs::path& path : written)
    {
        SCOPED_TRACE(path.filename().string());
        ASSERT_TRUE(fs::exists(path));
        const std::string bytes = ReadBytes(path);
        for (const std::string& needle : needles)
            EXPECT_EQ(bytes.find(needle), std::string::npos) << Cp932ToUtf8(needle);
        if (path.extension() != ".tvx")
            continue;
        // Read back as another run reads it.
        CString strCaption;
        ASSERT_TRUE(ReadDocumentCaption(NameFromUtf8(path.string()), &strCaption));
        EXPECT_FALSE(HasMappedNameCode(strCaption)) << Cp932ToUtf8(strCaption.Str());
        EXPECT_EQ(Cp932ToUtf8(strCaption.Str()),
                  Cp932ToUtf8(WithoutMappedNameCodes(NameFromUtf8(path.filename().string()), '_').Str()));
        DocumentFileInfo info;
        ASSERT_TRUE(GetDocumentFileInfo(NameFromUtf8(path.string()), info, true));
        EXPECT_FALSE(HasMappedNameCode(info.m_strTitle)) << Cp932ToUtf8(info.m_strTitle.Str());
    }
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
}

} // namespace any_file_name_test
