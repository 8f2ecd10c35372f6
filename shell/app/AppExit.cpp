// COlvoApp's exit, step by step in its fixed order.
#include "document/DocumentMail.h"
#include "document/UndoStore.h"
#include "foundation/files/FileFindEx.h"
#include "foundation/files/Paths.h"
#include "foundation/files/TempFiles.h"
#include "foundation/files/Version.h"
#include "framework/core/CodePage.h"
#include "framework/os/Profile.h"
#include "framework/win/Clipboard.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/ProgressFileList.h"
#include "model/settings/SettingsProfile.h"
#include "shell/app/OlvoApp.h"
#include "ui/filedialogs/OlvoFileDialog.h"

#include <climits>
#include <unistd.h>

namespace
{

constexpr UINT IDS_EXIT_SECTION_SYSTEM_ENVIRONMENT = 40089;
constexpr UINT IDS_EXIT_SECTION_PROGRESS_FILE = 40200;

CString CurrentFolderForProfile()
{
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr)
        return GetProgramSettings().DefaultFolder;
    bool bLossless = true;
    CString folder = NameFromUtf8(buffer, &bLossless);
    return bLossless && folder.GetLength() < MAX_PATH ? folder : GetProgramSettings().DefaultFolder;
}

// The folder part of a path ("" when it has none).
CString ExitFolderOf(const CString& strPath)
{
    const int n = strPath.ReverseFind('/');
    return n > 0 ? CString(strPath.Left(n)) : CString();
}

} // namespace

void COlvoApp::DeleteTemporaryFiles()
{
    // Recovery copies: this instance's own, and those of ended instances
    // only once the user answered for them here; the others wait for the
    // start that offers them. The other patterns reach this instance's
    // folder and those of ended instances, never a running one's, and take
    // the folders of ended instances that are left empty.
    RemoveAnsweredCopies();
    DeleteInstanceTempFiles("Olvo", "*");
    DeleteInstanceTempFiles("Back", "tmp");
    CUndoStore::DeleteSnapshotFiles();
    DeleteRichTextUndoFiles();
    const UINT cfElements = m_cfFormats[FormatElements];
    if (cfElements == 0 || !::IsClipboardFormatAvailable(cfElements))
        DeleteTempFiles("FileIcon", "tmp");
}

void COlvoApp::RemoveProgressEntries()
{
    // The list as it is now, with what other instances wrote meanwhile.
    CloseProfile();
    OpenProgramProfile();
    CString strOwn = GetTempFolder();
    if (!strOwn.IsEmpty())
        strOwn = strOwn.Left(strOwn.GetLength() - 1);
    // This instance's entries go, and those whose copy is gone or was
    // answered for; a running instance's stay for its own exit, and an ended
    // one's copy not yet offered stays for the next start.
    int nKept = 0;
    for (const ProgressFileEntry& entry : ReadProgressFileEntries())
    {
        const CString strFolder = ExitFolderOf(entry.strTemp);
        const bool bOwn = !strOwn.IsEmpty() && strFolder == strOwn;
        if (entry.strTemp.IsEmpty() || bOwn || IsAnsweredCopy(entry.strTemp) || !FileExists(entry.strTemp))
            RemoveProgressFileEntry(entry.nIndex);
        else
            ++nKept;
    }
    if (nKept == 0)
        ClearProgressFiles();
    else
        WriteProfileInt(LoadProgramString(IDS_EXIT_SECTION_PROGRESS_FILE), "Count", nKept);
    FlushProfile();
}

int COlvoApp::ExitInstance()
{
    // 1: every finished undo job.
    CUndoStore::WaitForWriters();
    {
        CProfileWriteBatch batch;
        // 3: the main frame's place, for an interactive start.
        if (!m_bEmbedded && !m_rectMainNormal.IsRectEmpty())
            WriteWindowPlacement(IDS_EXIT_SECTION_SYSTEM_ENVIRONMENT, m_rectMainNormal, m_bMainMaximized);
        // 2, 4-10: every settings section, the version and the dialogs'
        // folder. The toolbar's button count is written back as read until
        // the program's own main frame counts its buttons.
        WriteProgramSettings(GetToolBarButtonCount(), GetProgramVersionText("%s.%s"), CurrentFolderForProfile());
        m_backgroundPicture.clear();
    }
    // 12-13: temporary files, the recovery list.
    DeleteTemporaryFiles();
    // The attachments the mail program was handed, kept for it until now.
    DeleteMailAttachments();
    RemoveProgressEntries();
    // 16: this instance's connection to the folder helper; the helper itself
    // ends when its last client has gone, so other instances keep theirs.
    SetFolderFinder(nullptr);
    CFileFindEx::CloseHelper();
    // 18: the recent files.
    AfxSetFileDialogFactory(nullptr);
    COlvoFileDialog::SetOpenDocumentFinder(nullptr);
    return CWinApp::ExitInstance();
}
