#include "document/DocumentMail.h"

#include "document/OlvoDoc.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/mail/Mail.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/WinApp.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr UINT ID_PRESENTATION_SETUP = 33433;
constexpr UINT IDS_DOCUMENT_EXTENSION = 40056;
constexpr UINT IDS_NO_DISK_SPACE = 40413;
constexpr UINT kFailedMapiSend = 61842;
// Room for the extension, a "(n)" and the folder within a name's 255 bytes
// once it is UTF-8 (a double-byte character may become three bytes).
constexpr int kMaxBaseBytes = 150;
constexpr int kMaxMailFolders = 10000;

MailWizardProc& Wizard()
{
    static MailWizardProc s_proc;
    return s_proc;
}

MailPageExportProc& PageExport()
{
    static MailPageExportProc s_proc;
    return s_proc;
}

PresentationSetupProc& PresentationSetup()
{
    static PresentationSetupProc s_proc;
    return s_proc;
}

// The folders of attachments made in this run. The mail program may read
// its attachments long after it was started, so they stay until exit.
class CMailFolders
{
public:
    ~CMailFolders() { RemoveAll(); }
    void Add(std::string native) { m_folders.push_back(std::move(native)); }
    void RemoveAll()
    {
        for (const std::string& folder : m_folders)
        {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
        m_folders.clear();
    }

private:
    // Native names: the destructor may run after the code-page converters are gone.
    std::vector<std::string> m_folders;
};

CMailFolders& MailFolders()
{
    static CMailFolders s_folders;
    return s_folders;
}

// A new folder of this run's own inside the temporary folder, readable by
// the user alone; empty when none can be made.
CString MakeMailFolder()
{
    const CString strTemp = GetTempFolder();
    if (strTemp.IsEmpty())
        return CString();
    for (int n = 1; n < kMaxMailFolders; ++n)
    {
        CString strFolder;
        strFolder.Format("%sMail%04d", strTemp.GetString(), n);
        const int nResult = CreatePrivateFolder(strFolder);
        if (nResult > 0)
        {
            MailFolders().Add(Cp932ToUtf8(strFolder.GetString()));
            return strFolder;
        }
        if (nResult < 0)
            return CString();
    }
    return CString();
}

// The display name as a file name that every mail program quotes rightly:
// double-byte and half-width kana characters, ASCII letters and digits, "-",
// "_" and "." (not leading: no hidden file) stay; every other character
// (quotes, spaces, commas, path separators, control characters) becomes "_".
// Cut at a whole character.
CString SafeAttachmentBase(const CString& strName)
{
    CString strSafe;
    const int n = strName.GetLength();
    for (int i = 0; i < n;)
    {
        const auto b = static_cast<BYTE>(strName[i]);
        const int width = IsLeadByte932(b) && i + 1 < n ? 2 : 1;
        if (strSafe.GetLength() + width > kMaxBaseBytes)
            break;
        const bool bKept = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= 0xA1 && b <= 0xDF) || b == '-' || b == '_' || (b == '.' && !strSafe.IsEmpty());
        if (width == 2)
            strSafe += strName.Mid(i, 2);
        else
            strSafe += bKept ? static_cast<char>(b) : '_';
        i += width;
    }
    return strSafe.IsEmpty() ? CString("_") : strSafe;
}

struct Attachment
{
    CString strPath;
    CString strName;
};

// The attachments of one mail, named by their display names in a folder of
// their own; a repeated name gets "(2)", "(3)", ... before its extension.
class CMailAttachments
{
public:
    bool Open()
    {
        m_strFolder = MakeMailFolder();
        return !m_strFolder.IsEmpty();
    }
    // The path for the display name base.extension, taken by this mail.
    CString Take(const CString& strBase, const char* pszExtension)
    {
        const CString strSafe = SafeAttachmentBase(strBase);
        CString strName;
        for (int n = 1;; ++n)
        {
            if (n == 1)
                strName.Format("%s.%s", strSafe.GetString(), pszExtension);
            else
                strName.Format("%s(%d).%s", strSafe.GetString(), n, pszExtension);
            if (m_taken.insert(std::string(strName.GetString())).second)
                break;
        }
        return JoinPath(m_strFolder, strName);
    }
    void Add(const CString& strPath, const CString& strName) { m_files.push_back({strPath, strName}); }
    std::vector<Attachment>& Files() { return m_files; }
    // A mail that was not handed over leaves nothing behind.
    void Discard()
    {
        std::error_code ec;
        std::filesystem::remove_all(Cp932ToUtf8(m_strFolder.GetString()), ec);
        m_files.clear();
    }

private:
    CString m_strFolder;
    std::set<std::string> m_taken;
    std::vector<Attachment> m_files;
};

const char* PictureExtension(int nType)
{
    switch (nType)
    {
    case 2:
        return "jpg";
    case 3:
        return "gif";
    default:
        return "png";
    }
}

} // namespace

void SetMailWizard(MailWizardProc proc)
{
    Wizard() = std::move(proc);
}

void SetMailPageExport(MailPageExportProc proc)
{
    PageExport() = std::move(proc);
}

void SetPresentationSetup(PresentationSetupProc proc)
{
    PresentationSetup() = std::move(proc);
}

void DeleteMailAttachments()
{
    MailFolders().RemoveAll();
}

// clang-format off
BEGIN_COMMAND_MAP(COlvoDoc, CDocument)
    ON_COMMAND(ID_FILE_SEND_MAIL, &COlvoDoc::OnFileSendMail),
    ON_COMMAND(ID_PRESENTATION_SETUP, &COlvoDoc::OnPresentationSetup),
    ON_UPDATE_COMMAND_UI(ID_PRESENTATION_SETUP, &COlvoDoc::OnUpdatePresentationSetup),
END_COMMAND_MAP()
    // clang-format on

    BOOL COlvoDoc::SaveMailCopy(const char* pszPath, bool bOlderFormat)
{
    // A copy for the mail: the document's format version, modified state
    // and recovery copy are as before on every path out of here.
    const LONG nVersion = m_settings.Version;
    const BOOL bModified = IsModified();
    const CString strRecovery = m_strRecoveryPath;
    if (bOlderFormat)
        m_settings.Version = DocumentSettings::OlderVersion;
    CDocument::SetModifiedFlag(TRUE);
    m_strRecoveryPath.Empty();
    BOOL bSaved = FALSE;
    try
    {
        // The copy is what a save writes, its summary properties included,
        // although it is written under a temporary name first.
        SaveToStorage(pszPath, true);
        bSaved = TRUE;
    }
    catch (CException* e)
    {
        ReportSaveLoadException(pszPath, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
    }
    catch (const std::bad_alloc&)
    {
    }
    catch (...)
    {
        m_settings.Version = nVersion;
        CDocument::SetModifiedFlag(bModified);
        m_strRecoveryPath = strRecovery;
        throw;
    }
    m_settings.Version = nVersion;
    CDocument::SetModifiedFlag(bModified);
    m_strRecoveryPath = strRecovery;
    return bSaved;
}

void COlvoDoc::OnFileSendMail()
{
    if (!Wizard())
        return;
    MailAttachmentChoice choice;
    if (!Wizard()(AfxGetMainWnd(), 1, GetLastUsedPage(), choice))
        return;
    BeginWaitCursor();
    CMailAttachments attachments;
    bool bMade = attachments.Open();
    if (bMade && (choice.nType == 0 || choice.nType == 1))
    {
        // Saved under a temporary name first: a document saved to a name of
        // its own would take that name as its path.
        const CString strTemp = MakeTempFileName("afx");
        // The title's own ".tvx" or ".olv" stays; any other title gets ".tvx".
        CString strBase = m_strTitleText;
        CString strExtension = LoadProgramString(IDS_DOCUMENT_EXTENSION);
        if (HasFileExtension(strBase, "tvx") || HasFileExtension(strBase, "olv"))
        {
            strExtension = strBase.Right(3);
            strBase = strBase.Left(strBase.GetLength() - 4);
        }
        const CString strPath = attachments.Take(strBase, strExtension);
        bMade = !strTemp.IsEmpty() && SaveMailCopy(strTemp, choice.nType == 1) &&
                std::rename(Cp932ToUtf8(strTemp.GetString()).c_str(), Cp932ToUtf8(strPath.GetString()).c_str()) == 0;
        if (!strTemp.IsEmpty())
            std::remove(Cp932ToUtf8(strTemp.GetString()).c_str());
        if (bMade)
            attachments.Add(strPath, ExtractFileName(strPath));
    }
    else if (bMade)
    {
        int nFrom = choice.nFirst;
        int nTo = choice.nLast;
        if (nFrom > nTo)
            std::swap(nFrom, nTo);
        if (nFrom < 1 || nTo < 1)
            nFrom = nTo = GetCurrentPageIndex() + 1;
        nTo = std::min(nTo, GetPageCount());
        const char* pszExtension = PictureExtension(choice.nType);
        for (int n = nFrom; bMade && n <= nTo; ++n)
        {
            const char* pszName = GetPageName(n - 1);
            const CString strPath = attachments.Take(pszName != nullptr ? pszName : "", pszExtension);
            bMade = PageExport() && PageExport()(*this, n - 1, strPath);
            if (bMade)
                attachments.Add(strPath, ExtractFileName(strPath));
        }
        bMade = bMade && !attachments.Files().empty();
    }
    if (!bMade)
    {
        attachments.Discard();
        EndWaitCursor();
        AfxMessageBox(LoadProgramString(IDS_NO_DISK_SPACE), MB_ICONEXCLAMATION);
        return;
    }
    std::vector<MapiFileDesc> files(attachments.Files().size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        files[i].lpszPathName = attachments.Files()[i].strPath.GetBuffer();
        files[i].lpszFileName = attachments.Files()[i].strName.GetBuffer();
        files[i].nPosition = static_cast<ULONG>(-1);
    }
    CString strSubject = m_strTitleText;
    MapiMessage message;
    message.lpszSubject = strSubject.GetBuffer();
    message.nFileCount = static_cast<ULONG>(files.size());
    message.lpFiles = files.data();
    const BOOL bSent = SendMail(AfxGetMainWnd(), message, MAPI_LOGON_UI | MAPI_DIALOG);
    EndWaitCursor();
    if (!bSent)
    {
        attachments.Discard();
        AfxMessageBox(kFailedMapiSend, MB_ICONEXCLAMATION);
    }
}

void COlvoDoc::OnPresentationSetup()
{
    if (!PresentationSetup())
        return;
    if (PresentationSetup()(*this, AfxGetMainWnd()) == IDOK)
        SetModifiedFlag(TRUE);
}

void COlvoDoc::OnUpdatePresentationSetup(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(PresentationSetup() ? TRUE : FALSE);
}
