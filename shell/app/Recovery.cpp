#include "document/OlvoDoc.h"
#include "foundation/files/Paths.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/CodePage.h"
#include "framework/core/FileBytes.h"
#include "framework/os/FileCopy.h"
#include "framework/os/FileHold.h"
#include "framework/os/InstanceFolder.h"
#include "framework/os/Profile.h"
#include "framework/os/SafeSaveFile.h"
#include "framework/win/RecentFileList.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/ProgressFileList.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/LeftoverSweep.h"
#include "shell/app/OlvoApp.h"
#include "shell/app/RecoveryDialog.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace
{

constexpr UINT IDS_SECTION_PROGRESS_FILE = 40200;
constexpr UINT IDS_TIME_FORMAT = 40596;
constexpr char kCopyPrefix[] = "Olvo";
constexpr char kCopySuffix[] = ".tmp";
constexpr char kBackPrefix[] = "Back";
// A crashed run leaves a handful of copies; a folder holding thousands is
// not worth offering row by row.
constexpr size_t kMaxRecoveryCopies = 1024;

// The last-access time of a plain file (a link is not followed) as text; false
// for anything else.
bool CopyTimeText(const CString& strPath, CString* pText)
{
    struct stat st
    {
    };
    if (lstat(Cp932ToUtf8(strPath.Str()).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::tm tm{};
    const time_t t = st.st_atime;
    localtime_r(&t, &tm);
    char buf[64] = {};
    if (std::strftime(buf, sizeof buf, LoadProgramString(IDS_TIME_FORMAT), &tm) == 0)
        buf[0] = '\0';
    *pText = buf;
    return true;
}

bool IsCopyName(const std::string& name)
{
    const size_t nPrefix = sizeof kCopyPrefix - 1;
    const size_t nSuffix = sizeof kCopySuffix - 1;
    return name.size() > nPrefix + nSuffix && name.compare(0, nPrefix, kCopyPrefix) == 0 &&
           name.compare(name.size() - nSuffix, nSuffix, kCopySuffix) == 0;
}

// Folders the leftover sweep looks in, at most.
constexpr size_t kMaxLeftoverFolders = 64;

// The folder's document copies, in name order.
std::vector<CString> CopiesIn(const CString& strFolder)
{
    std::vector<std::string> names;
    const std::string folder = Cp932ToUtf8(strFolder.Str());
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (const dirent* e = readdir(dir))
        {
            if (IsCopyName(e->d_name))
                names.push_back(e->d_name);
            if (names.size() >= kMaxRecoveryCopies)
                break;
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::vector<CString> paths;
    for (const std::string& name : names)
    {
        bool bLossless = true;
        const CString strName = NameFromUtf8(name.c_str(), &bLossless);
        if (bLossless)
            paths.push_back(strFolder + "/" + strName);
    }
    return paths;
}

CString WithoutTrailingSlash(const CString& s)
{
    return !s.IsEmpty() && s[s.GetLength() - 1] == '/' ? s.Left(s.GetLength() - 1) : s;
}

// A "Back" copy a "Progress File" entry names, when it is a file some
// instance of the program wrote and no other running instance still uses.
bool IsOfferableBackCopy(const CString& strPath, const CString& strOwnFolder)
{
    const CString strFolder = CInstanceFolder::FolderOfInstanceFile(strPath);
    if (strFolder.IsEmpty())
        return false;
    return strFolder == strOwnFolder || !CInstanceFolder::IsHeld(strFolder);
}

} // namespace

bool COlvoApp::CollectRecoveryCopies()
{
    const auto add = [this](const CString& strPath) {
        if (m_recoveryPaths.size() >= kMaxRecoveryCopies)
            return;
        CString strTime;
        if (!CopyTimeText(strPath, &strTime))
            return;
        m_recoveryPaths.push_back(strPath);
        m_recoveryTimes.push_back(strTime);
    };

    // The document copies of this instance's folder and of the folders of
    // instances that have ended; a running instance's are its own business.
    const CString strOwn = WithoutTrailingSlash(GetTempFolder());
    if (!strOwn.IsEmpty())
    {
        for (const CString& strPath : CopiesIn(strOwn))
            add(strPath);
        const CString strRoot = CInstanceFolder::GetUserRoot();
        if (!strRoot.IsEmpty())
            CInstanceFolder::ForEachStaleFolder(strRoot, [&](const CString& strFolder) {
                for (const CString& strPath : CopiesIn(strFolder))
                    add(strPath);
            });
    }

    // The "Back" copies of the documents "Progress File" lists. Every entry
    // is looked at, not only "Count" many: the entries of instances that
    // ended unanswered stay from one run to the next, and the count written
    // below is no longer theirs.
    for (const ProgressFileEntry& entry : ReadProgressFileEntries())
    {
        if (!entry.strTemp.IsEmpty() && IsOfferableBackCopy(entry.strTemp, strOwn))
            add(entry.strTemp);
    }
    // Stored only when it changes: every store rewrites the whole profile.
    const CString strSection = LoadProgramString(IDS_SECTION_PROGRESS_FILE);
    if (GetProfileInt(strSection, "Count", -1) != 0)
        WriteProfileInt(strSection, "Count", 0);

    // Whole saves that killed processes left beside documents.
    for (const LeftoverSave& leftover : SweepLeftoverSaves(GetLeftoverFolders()))
    {
        const size_t nBefore = m_recoveryPaths.size();
        add(leftover.strPath);
        if (m_recoveryPaths.size() > nBefore)
            m_leftoverTargets[leftover.strPath.Str()] = leftover.strTarget;
    }
    return HasRecoveryCopies();
}

void COlvoApp::SweepLeftovers()
{
    SweepLeftoverSaves(GetLeftoverFolders());
}

std::vector<CString> COlvoApp::GetLeftoverFolders() const
{
    std::vector<CString> folders;
    const auto addFolderOf = [&folders](const CString& strPath) {
        if (!strPath.IsEmpty() && strPath[0] == '/' && folders.size() < kMaxLeftoverFolders)
            folders.push_back(LeftoverFolderOf(strPath));
    };
    const auto addFolder = [&folders](const CString& strFolder) {
        if (!strFolder.IsEmpty() && strFolder[0] == '/' && folders.size() < kMaxLeftoverFolders)
            folders.push_back(WithoutTrailingSlash(strFolder));
    };
    // The ended instances' folders: saves of their copies.
    const CString strRoot = CInstanceFolder::GetUserRoot();
    if (!strRoot.IsEmpty())
        CInstanceFolder::ForEachStaleFolder(strRoot, [&](const CString& strFolder) { addFolder(strFolder); });
    // The program's own data files and the profile.
    addFolder(GetAppDataFolder());
    addFolderOf(GetProfileFilePath());
    // Where the user's documents are saved, as far as the program knows.
    addFolderOf(m_cmdInfo.m_strFileName);
    if (m_pRecentFileList != nullptr)
        for (int i = 0; i < m_pRecentFileList->GetSize(); ++i)
            addFolderOf(m_pRecentFileList->GetAt(i));
    for (const ProgressFileEntry& entry : ReadProgressFileEntries())
        addFolderOf(entry.strFile);
    for (const CString& strFile : ReadEditingFiles())
        addFolderOf(strFile);
    addFolder(GetProgramSettings().DefaultFolder);
    // One look at each.
    std::vector<CString> unique;
    for (const CString& strFolder : folders)
        if (!strFolder.IsEmpty() && std::find(unique.begin(), unique.end(), strFolder) == unique.end())
            unique.push_back(strFolder);
    return unique;
}

bool COlvoApp::HasRecoveryCopies() const
{
    return !m_recoveryPaths.empty();
}

int COlvoApp::ShowRecoveryDialog()
{
    m_failedRestores.clear();
    CRecoveryDialog dlg(this, m_recoveryPaths, m_recoveryTimes, AfxGetMainWnd());
    const int nResult = static_cast<int>(dlg.DoModal());
    // Whatever the button, the dialog was the answer for every copy the scan
    // found (restored, or left to be deleted as its text says), and for
    // those it could not read as documents, which hold nothing to give back;
    // only a copy whose restore failed waits for another answer.
    for (const CString& strPath : m_recoveryPaths)
    {
        const bool bFailed =
            std::find(m_failedRestores.begin(), m_failedRestores.end(), strPath) != m_failedRestores.end();
        const auto it = std::find(m_answeredCopies.begin(), m_answeredCopies.end(), strPath);
        if (bFailed && it != m_answeredCopies.end())
            m_answeredCopies.erase(it);
        else if (!bFailed && it == m_answeredCopies.end())
            m_answeredCopies.push_back(strPath);
    }
    m_failedRestores.clear();
    return nResult;
}

bool COlvoApp::IsAnsweredCopy(const CString& strPath) const
{
    return !strPath.IsEmpty() &&
           std::find(m_answeredCopies.begin(), m_answeredCopies.end(), strPath) != m_answeredCopies.end();
}

void COlvoApp::RemoveAnsweredCopies()
{
    const CString strOwn = WithoutTrailingSlash(GetTempFolder());
    for (const CString& strPath : m_answeredCopies)
    {
        if (m_leftoverTargets.count(strPath.Str()) != 0)
        {
            // Still there unless it took its document's place; only while
            // no process holds it.
            CSafeSaveFile::RemoveAbandonedSave(strPath);
            continue;
        }
        // A copy of an instance that has ended (or of this one), and no
        // file anywhere else.
        const CString strFolder = CInstanceFolder::FolderOfInstanceFile(strPath);
        if (!strFolder.IsEmpty() && (strFolder == strOwn || !CInstanceFolder::IsHeld(strFolder)))
            DeleteFile(strPath);
    }
}

void COlvoApp::OnRecoveryFiles()
{
    ShowRecoveryDialog();
}

COlvoDoc* COlvoApp::RestoreRecoveryCopy(const CString& strPath)
{
    COlvoDoc* pDoc = nullptr;
    if (const auto it = m_leftoverTargets.find(strPath.Str()); it != m_leftoverTargets.end())
        pDoc = RestoreLeftoverSave(strPath, it->second);
    else if ((pDoc = OpenDocumentEx(strPath, AppOpenNormal)) != nullptr)
        pDoc = TakeRecoveredDocument(pDoc, strPath);
    if (pDoc == nullptr)
        m_failedRestores.push_back(strPath);
    return pDoc;
}

COlvoDoc* COlvoApp::RestoreLeftoverSave(const CString& strPath, const CString& strTarget)
{
    if (!IsWorkLeftover({strPath, strTarget}))
        return nullptr;
    // In the document's place, as the killed save would have put it, unless
    // that document is open somewhere (its next save would undo this) or is
    // a recovery copy itself.
    const CString strRoot = CInstanceFolder::GetUserRoot();
    const bool bCopyOfCopy = !strRoot.IsEmpty() && strTarget.GetLength() > strRoot.GetLength() &&
                             strncmp(strTarget, strRoot, static_cast<size_t>(strRoot.GetLength())) == 0 &&
                             strTarget[strRoot.GetLength()] == '/';
    if (!strTarget.IsEmpty() && !bCopyOfCopy && FindOpenDocument(strTarget) == nullptr &&
        TestFileExclusive(strTarget) != FileExclusiveHeld && CSafeSaveFile::CompleteAbandonedSave(strPath, strTarget))
        return OpenDocumentEx(strTarget, AppOpenNormal);
    // Otherwise its contents as an untitled document, through a copy of
    // this instance's own.
    const CString strCopy = MakeTempFileName(kCopyPrefix);
    if (strCopy.IsEmpty())
        return nullptr;
    COlvoDoc* pDoc = nullptr;
    if (CopyFile(strPath, strCopy, FALSE))
        pDoc = OpenDocumentEx(strCopy, AppOpenNormal);
    if (pDoc == nullptr)
    {
        DeleteFile(strCopy);
        return nullptr;
    }
    return TakeRecoveredDocument(pDoc, strCopy);
}

COlvoDoc* COlvoApp::TakeRecoveredDocument(COlvoDoc* pDoc, const CString& strPath)
{
    for (int n = 1; n <= MaxProgressFiles; ++n)
    {
        if (GetProgressFilePath(n) == strPath)
        {
            pDoc->SetRecoveryIndex(n);
            WriteProgressFileEntry(n, strPath, MakeTempFileName(kBackPrefix));
            return pDoc;
        }
    }
    // Saving must ask for a name: the copy is no place for the work.
    pDoc->ResetStorage();
    m_holds.erase(pDoc);
    pDoc->SetModifiedFlag(TRUE);
    pDoc->SetTitle(pDoc->GetPageTheme());
    return pDoc;
}

void COlvoApp::RegisterRecoveryEntry(COlvoDoc* pDoc)
{
    if (pDoc == nullptr)
        return;
    const CString strPath = pDoc->GetPathName();
    if (strPath.IsEmpty())
        return;
    // A document saved under a new name holds its new file from now on.
    if (auto it = m_holds.find(pDoc);
        it != m_holds.end() && it->second->GetCanonicalPath() != CanonicalFilePath(strPath))
    {
        if (!it->second->Hold(strPath))
            m_holds.erase(it);
    }
    int n = pDoc->GetRecoveryIndex();
    if (n != 0 && GetProgressFilePath(n) == strPath)
        return;
    CString strTemp;
    if (n != 0)
    {
        strTemp = GetProgressFileTemp(n);
        if (strTemp.IsEmpty())
            strTemp = MakeTempFileName(kBackPrefix);
        // The entry's keys reach the profile file in one store, not one each.
        CProfileWriteBatch batch;
        WriteProgressFileEntry(n, strPath, strTemp);
    }
    else
    {
        strTemp = MakeTempFileName(kBackPrefix);
        if (strTemp.IsEmpty())
            return;
        {
            CProfileWriteBatch batch;
            n = AddProgressFileEntry(strPath, strTemp);
        }
        if (n == 0)
        {
            DeleteFile(strTemp);
            return;
        }
        pDoc->SetRecoveryIndex(n);
    }
    pDoc->SaveRecoveryCopy(strTemp);
}
