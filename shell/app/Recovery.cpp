#include "document/OlvoDoc.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/CodePage.h"
#include "framework/core/FileBytes.h"
#include "framework/os/InstanceFolder.h"
#include "framework/os/Profile.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/ProgressFileList.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/OlvoApp.h"
#include "shell/app/RecoveryDialog.h"

#include <algorithm>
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
        const CString strName = Utf8ToCp932(name.c_str(), &bLossless);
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

    // The "Back" copies of the documents "Progress File" lists.
    const int nCount = GetProgressFileCount();
    int nSeen = 0;
    for (const ProgressFileEntry& entry : ReadProgressFileEntries())
    {
        if (nSeen >= nCount)
            break;
        ++nSeen;
        if (!entry.strTemp.IsEmpty() && IsOfferableBackCopy(entry.strTemp, strOwn))
            add(entry.strTemp);
    }
    WriteProfileInt(LoadProgramString(IDS_SECTION_PROGRESS_FILE), "Count", 0);
    return HasRecoveryCopies();
}

bool COlvoApp::HasRecoveryCopies() const
{
    return !m_recoveryPaths.empty();
}

int COlvoApp::ShowRecoveryDialog()
{
    CRecoveryDialog dlg(this, m_recoveryPaths, m_recoveryTimes, AfxGetMainWnd());
    return static_cast<int>(dlg.DoModal());
}

void COlvoApp::OnRecoveryFiles()
{
    ShowRecoveryDialog();
}

COlvoDoc* COlvoApp::RestoreRecoveryCopy(const CString& strPath)
{
    COlvoDoc* pDoc = OpenDocumentEx(strPath, AppOpenNormal);
    if (pDoc == nullptr)
        return nullptr;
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
