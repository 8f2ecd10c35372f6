/*
 * Builds the desktop's files (menu entries, thumbnailer, MIME package, icons) in memory from
 * resources inside the program and installs them under the user's data folder. Files whose bytes
 * already match are left alone. Then the MIME and menu caches are rebuilt when their sources were
 * just written or are newer than the cache. The start-up function drives all this and turns a
 * failure into a notice that the user can switch off; the reason travels up as text through
 * pFailure.
 */
#include "shell/desktop/DesktopRegistration.h"

#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FileBytes.h"
#include "framework/os/ProcessStart.h"
#include "framework/os/SafeSaveFile.h"
#include "framework/os/Sleep.h"
#include "framework/os/SpecialFolders.h"
#include "model/settings/ProgramSettings.h"
#include "ui/dialogs/OleRegistrationNoticeDialog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <chrono>

namespace
{

// Paths are relative to the user's data folder. Registration compares these same constants with
// each saved file's path to choose which cache to rebuild, so a file must be listed under its
// constant.
constexpr const char* kDesktopEntry = "applications/tivane.desktop";
constexpr const char* kViewerEntry = "applications/tivane-viewer.desktop";
constexpr const char* kThumbnailer = "thumbnailers/tivane.thumbnailer";
constexpr const char* kMimePackage = "mime/packages/tivane.xml";
constexpr const char* kIconFolder = "icons/hicolor/scalable/";
constexpr const char* kMimeIcons[] = {
    "application-x-tivane-document", "application-x-olvo-document",        "application-x-dorv-document",
    "text-x-dorv-outline",           "application-x-tivane-page-template",
};
// Ours are a few kilobytes; anything larger there is not ours and is
// replaced unread.
constexpr ULONGLONG kMaxOldFileBytes = 1 << 20;
// A cache rebuild takes a moment; one that hangs must not hold start-up.
constexpr auto kToolTimeout = std::chrono::seconds(30);

// Gives an empty string when the resource cannot be opened. For the three templates that shows up
// later as a missing marker.
std::string Resource(const char* pszName)
{
    QFile file(QStringLiteral(":/tivane-desktop/") + QString::fromUtf8(pszName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Literals here are UTF-8, while CString texts hold code page 932. When the result is a Format
// argument, the temporary lives until that call has ended.
CString Utf8Text(const char* utf8)
{
    return Utf8ToCp932(utf8);
}

// False also when the file cannot be read, so the caller writes it anew. Sizes are compared first,
// or std::equal could run past the end of bytes. The cast matters where char is signed: 0xE3 is
// 227 as a BYTE but -29 as a char.
bool SameContents(const CString& strPath, const std::string& bytes)
{
    std::vector<BYTE> old;
    return ReadFileBytes(strPath, old, kMaxOldFileBytes) && old.size() == bytes.size() &&
           std::equal(old.begin(), old.end(), bytes.begin(), [](BYTE a, char b) { return a == BYTE(b); });
}

// Whether the cache file is missing or older than the source it is built from.
bool CacheIsStale(const CString& strCache, const CString& strSource)
{
    const QFileInfo cache(ToQString(strCache));
    // Equal times count as fresh.
    return !cache.exists() || cache.lastModified() < QFileInfo(ToQString(strSource)).lastModified();
}

// Runs a cache tool on a folder when it is installed. False, with the
// reason, when it ran and failed.
bool RunCacheTool(const char* pszTool, const CString& strFolder, CString* pFailure)
{
    const std::string tool = FindProgramOnPath(pszTool);
    // A desktop without the tool is no failure: registration goes on and no reason is set.
    if (tool.empty())
        return true;
    CStartedProcess process;
    int nStatus = -1;
    bool bEnded = false;
    if (process.Start(tool, {Cp932ToUtf8(strFolder.GetString())}))
    {
        const auto deadline = std::chrono::steady_clock::now() + kToolTimeout;
        // The process is asked before the clock, so a tool that has ended by the last poll still
        // counts. After a failed start or a timeout bEnded stays false.
        while (!(bEnded = process.HasEnded(&nStatus)) && std::chrono::steady_clock::now() < deadline)
            Sleep(20);
    }
    if (bEnded && nStatus == 0)
        return true;
    if (pFailure != nullptr)
    {
        CString text;
        // A tool that did not start and one that ran out of time share this text; the other one
        // reports the exit status.
        if (!bEnded)
            text.Format(Utf8Text("%s を実行できませんでした。").GetString(), pszTool);
        else
            text.Format(Utf8Text("%s が終了コード %d で失敗しました。").GetString(), pszTool, nStatus);
        *pFailure = text;
    }
    return false;
}

} // namespace

// Makes one quoted Exec argument: /opt/a$b%c becomes "/opt/a\\$b%%c". Control characters are
// refused, since a line break would end the Exec line. On false, quoted holds a partial result and
// must not be used.
bool QuoteDesktopExec(std::string_view program, std::string& quoted)
{
    quoted = "\"";
    for (const char c : program)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
        switch (c)
        {
        // Escaped inside the quotes, and the backslash of that escape is
        // itself escaped as the entry's strings want.
        case '"':
        case '`':
        case '$':
            quoted += "\\\\";
            quoted += c;
            break;
        // Four for one: reading the entry's string halves them to two, and reading the quoted
        // argument halves those to one.
        case '\\':
            quoted += "\\\\\\\\";
            break;
        // A field code otherwise.
        case '%':
            quoted += "%%";
            break;
        default:
            quoted += c;
        }
    }
    quoted += '"';
    return true;
}

// Writes nothing to disk. The program's path must be absolute; null counts as empty and is
// refused. Use files only after true, as a later failure leaves the first entry in the list.
bool MakeDesktopFiles(const char* pszProgram, std::vector<CDesktopFile>& files, CString* pFailure)
{
    files.clear();
    const std::string program = Cp932ToUtf8(pszProgram != nullptr ? pszProgram : "");
    std::string exec;
    if (program.empty() || program[0] != '/' || !QuoteDesktopExec(program, exec))
    {
        if (pFailure != nullptr)
            *pFailure = Utf8Text("プログラムのパスをメニュー項目に書けません。");
        return false;
    }
    std::string entry = Resource("tivane.desktop.in");
    const size_t nAt = entry.find("@EXEC@");
    if (nAt == std::string::npos)
    {
        if (pFailure != nullptr)
            *pFailure = Utf8Text("メニュー項目のひな形が見つかりません。");
        return false;
    }
    // The 6 is the length of the marker @EXEC@, as 9 is that of @TRYEXEC@ below. Only the first
    // occurrence is replaced.
    entry.replace(nAt, 6, exec);
    files.push_back({kDesktopEntry, std::move(entry)});
    // The viewer Glimra lies beside the program; file managers draw the
    // documents' first pages through the program's thumbnail mode.
    std::string viewerExec;
    std::string viewer = Resource("tivane-viewer.desktop.in");
    std::string thumbnailer = Resource("tivane.thumbnailer.in");
    const size_t nViewerAt = viewer.find("@EXEC@");
    const size_t nThumbAt = thumbnailer.find("@EXEC@");
    const size_t nTryAt = thumbnailer.find("@TRYEXEC@");
    // Keeps the program's folder with its slash: /opt/x/prog gives /opt/x/ before the viewer's
    // name. The check for a leading slash above ensures that rfind finds one.
    if (nViewerAt == std::string::npos || nThumbAt == std::string::npos || nTryAt == std::string::npos ||
        !QuoteDesktopExec(program.substr(0, program.rfind('/') + 1) + "Glimra", viewerExec))
    {
        if (pFailure != nullptr)
            *pFailure = Utf8Text("メニュー項目のひな形が見つかりません。");
        return false;
    }
    viewer.replace(nViewerAt, 6, viewerExec);
    files.push_back({kViewerEntry, std::move(viewer)});
    // This may shift the text behind it, so the other marker is searched for again below; nTryAt
    // only proves that it exists.
    thumbnailer.replace(nThumbAt, 6, exec);
    // TryExec is a plain path: the file is skipped, not misread, when the
    // program has moved.
    thumbnailer.replace(thumbnailer.find("@TRYEXEC@"), 9, program);
    files.push_back({kThumbnailer, std::move(thumbnailer)});
    files.push_back({kMimePackage, Resource("tivane-mime.xml")});
    files.push_back({std::string(kIconFolder) + "apps/tivane.svg", Resource("icons/tivane.svg")});
    for (const char* pszIcon : kMimeIcons)
        files.push_back({std::string(kIconFolder) + "mimetypes/" + pszIcon + ".svg",
                         Resource((std::string("icons/") + pszIcon + ".svg").c_str())});
    return true;
}

bool RegisterDesktopIntegration(const char* pszProgram, CString* pFailure)
{
    return RegisterDesktopIntegration(pszProgram, pFailure, nullptr);
}

// Stops at the first failure and keeps the files already saved; the next run finds them equal and
// goes on from there. *pbWritten becomes true once a file is saved or an installed cache tool is
// about to run, so it can be true although the result is false.
bool RegisterDesktopIntegration(const char* pszProgram, CString* pFailure, bool* pbWritten)
{
    if (pbWritten != nullptr)
        *pbWritten = false;
    std::vector<CDesktopFile> files;
    if (!MakeDesktopFiles(pszProgram, files, pFailure))
        return false;
    const CString strDataHome = GetXdgDataHome();
    if (strDataHome.IsEmpty())
    {
        if (pFailure != nullptr)
            *pFailure = Utf8Text("ユーザーのデータフォルダが見つかりません。");
        return false;
    }
    bool bMimeChanged = false;
    bool bEntryChanged = false;
    for (const CDesktopFile& file : files)
    {
        const CString strPath = JoinPath(strDataHome, file.m_strPath.c_str());
        // Skipping also keeps the file's time, so an unchanged source does not make its cache look
        // stale.
        if (SameContents(strPath, file.m_bytes))
            continue;
        // The pointer difference is the folder's length: in /d/mime/a.xml the last separator is at
        // 7, which leaves /d/mime.
        const CString strFolder = strPath.Left(int(FindLastSeparator(strPath) - strPath.GetString()));
        CFileException fe;
        if (!CreateFolders(strFolder))
        {
            if (pFailure != nullptr)
                pFailure->Format(Utf8Text("フォルダ %s を作成できませんでした。").GetString(), strFolder.GetString());
            return false;
        }
        if (!SaveFileBytes(strPath, file.m_bytes.data(), file.m_bytes.size(), &fe))
        {
            if (pFailure != nullptr)
                pFailure->Format(Utf8Text("%s を書き込めませんでした。\n%s").GetString(), strPath.GetString(),
                                 fe.GetErrorMessage().GetString());
            return false;
        }
        if (pbWritten != nullptr)
            *pbWritten = true;
        // Collected over all files so that each tool runs at most once. Icons and the thumbnailer
        // set neither flag.
        bMimeChanged = bMimeChanged || file.m_strPath == kMimePackage;
        bEntryChanged = bEntryChanged || file.m_strPath == kDesktopEntry || file.m_strPath == kViewerEntry;
    }
    // A cache a failed or missing tool left behind is rebuilt on the next start.
    const CString strMime = JoinPath(strDataHome, "mime");
    // The flag is needed beside the time check, which misses a package saved with the same time as
    // its cache.
    if (bMimeChanged || CacheIsStale(JoinPath(strMime, "mime.cache"), JoinPath(strDataHome, kMimePackage)))
    {
        // Looked up here because RunCacheTool also answers true for a missing tool and so cannot
        // tell whether anything ran.
        if (pbWritten != nullptr && !FindProgramOnPath("update-mime-database").empty())
            *pbWritten = true;
        if (!RunCacheTool("update-mime-database", strMime, pFailure))
            return false;
    }
    const CString strApplications = JoinPath(strDataHome, "applications");
    if (bEntryChanged ||
        CacheIsStale(JoinPath(strApplications, "mimeinfo.cache"), JoinPath(strDataHome, kDesktopEntry)))
    {
        if (pbWritten != nullptr && !FindProgramOnPath("update-desktop-database").empty())
            *pbWritten = true;
        if (!RunCacheTool("update-desktop-database", strApplications, pFailure))
            return false;
    }
    return true;
}

// A failure does not stop start-up. Registration is tried even when the user has silenced the
// notice; the setting suppresses only the dialog.
void RegisterDesktopAtStartup(const char* pszProgram)
{
    CString strFailure;
    if (RegisterDesktopIntegration(pszProgram, &strFailure))
        return;
    SystemConfigSettings& config = GetProgramSettings().SystemConfig;
    if (config.IgnoreRegisterFailed == TRUE)
        return;
    COleRegistrationNoticeDialog dlg(strFailure);
    dlg.DoModal();
    // The check box is taken over however the dialog was closed, as DoModal's answer is not looked
    // at.
    config.IgnoreRegisterFailed = dlg.m_bDontShowAgain ? TRUE : FALSE;
}
