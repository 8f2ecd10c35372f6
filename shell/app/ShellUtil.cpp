/*
 * Collects independent helpers for the application: disk space warnings, starting programs,
 * clearing saved bar state, fetching text over HTTP and reading program strings. Most refuse null
 * or unusable arguments by returning false, an empty string or nothing done, and leave it to the
 * caller to go on. The HTTP calls form a chain in which HttpGet takes its address from
 * GetHttpGetHost and passes it to HttpGetFrom, which checks it, fetches and joins the lines. The
 * one setting they share is the optional host kept in HostOverride.
 */
#include "shell/app/ShellUtil.h"

#include "foundation/files/Paths.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/FreeSpace.h"
#include "framework/os/HttpGet.h"
#include "framework/os/ProcessStart.h"
#include "framework/os/Profile.h"
#include "framework/os/Sleep.h"
#include "framework/win/WinApp.h"
#include "model/settings/SettingsProfile.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <unistd.h>

namespace
{

constexpr UINT IDS_LOW_DISK = 40489;
constexpr UINT IDS_WEB_HOST = 40559;
// This is 100 * 1024 * 1024, the same limit that kLowDiskMB gives in the message, so the two have
// to be changed together.
constexpr ULONGLONG kLowDiskBytes = 104857600;
constexpr int kLowDiskMB = 100;
// A started program that has not failed by then is taken as ready.
constexpr auto kStartSettle = std::chrono::milliseconds(500);
// A damaged profile cannot make the bar reset loop for long.
constexpr int kMaxSavedBars = 4096;

// The optional tells "no override" from an override with empty text; only a null passed to
// SetHttpGetHost removes it.
std::optional<CString>& HostOverride()
{
    static std::optional<CString> host;
    return host;
}

// The lines of the text joined by "\n", as a reader that takes one line at a
// time and drops its end would give them.
CString JoinLines(const QByteArray& body)
{
    // A final line end makes split add one empty element, which is dropped: "a\r\nb\n" gives
    // "a\r", "b" and "", and the result is "a\nb". Just one is removed, so a blank line before the
    // end is kept.
    QList<QByteArray> lines = body.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray text;
    for (qsizetype i = 0; i < lines.size(); ++i)
    {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (i > 0)
            text += '\n';
        text += line;
    }
    return CString(text.constData(), int(text.size()));
}

} // namespace

void ShowLowDiskWarning()
{
    const CString strFolder = GetTempFolder();
    ULONGLONG nFree = 0;
    if (strFolder.IsEmpty() || !GetFolderFreeSpace(strFolder, &nFree))
        return;
    ShowLowDiskWarningFor(strFolder, &nFree);
}

bool ShowLowDiskWarningFor(const char* pszFolder, const ULONGLONG* pnFreeBytes)
{
    // Exactly 100 MB free is still enough; the warning needs at least one byte less.
    if (pszFolder == nullptr || pnFreeBytes == nullptr || *pnFreeBytes >= kLowDiskBytes)
        return false;
    CString strPlace(pszFolder);
    // With a drive letter the message names only the drive, so "C:\Temp" becomes "C:". Other
    // folders, such as "/tmp", are shown whole.
    if (strPlace.GetLength() >= 2 && std::isalpha(static_cast<unsigned char>(strPlace[0])) && strPlace[1] == ':')
        strPlace = strPlace.Left(2);
    CString text;
    text.Format(LoadProgramString(IDS_LOW_DISK).GetString(), strPlace.GetString(), kLowDiskMB);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

bool IsWizardDllPresent(const char* pszName)
{
    // A name, never a path: the module must lie in the program folder.
    if (pszName == nullptr || *pszName == '\0' || FindLastSeparator(pszName) != nullptr)
        return false;
    const CString strPath = GetProgramFolderFile(ModuleFileName(pszName));
    return !strPath.IsEmpty() && FileExists(strPath);
}

bool StartProgramWaitIdle(const char* pszCommandLine)
{
    return StartProgramWaitIdle(pszCommandLine, {});
}

bool StartProgramWaitIdle(const char* pszProgram, const std::vector<CString>& args)
{
    if (pszProgram == nullptr || *pszProgram == '\0')
        return false;
    std::string program = Cp932ToUtf8(pszProgram);
    // A relative path would depend on the current folder.
    if (program.find('/') == std::string::npos)
        program = FindProgramOnPath(program.c_str());
    else if (program[0] != '/')
        return false;
    if (program.empty() || ::access(program.c_str(), X_OK) != 0)
        return false;
    std::vector<std::string> argv;
    for (const CString& arg : args)
        argv.push_back(Cp932ToUtf8(arg.GetString()));
    CStartedProcess process;
    if (!process.Start(program, argv))
        return false;
    // Polls every 10 ms until kStartSettle has passed. A program that ends within that time is
    // judged by its exit status, and one still running counts as started. The steady clock keeps a
    // change of the system time from stretching or cutting the wait.
    const auto deadline = std::chrono::steady_clock::now() + kStartSettle;
    int nStatus = 0;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (process.HasEnded(&nStatus))
            return nStatus == 0;
        Sleep(10);
    }
    process.Release();
    return true;
}

void DeleteAppRegistryTree(const char* pszKey)
{
    if (pszKey != nullptr && *pszKey != '\0')
        DeleteProfileTree(pszKey);
}

void DeleteBarState(const char* pszLayout)
{
    if (pszLayout == nullptr || *pszLayout == '\0')
        return;
    CString strSummary;
    strSummary.Format("%s-Summary", pszLayout);
    // The count has to be read before the summary section is deleted, since it is stored there. A
    // layout "Main" with Bars = 2 loses "Main-Bar0", "Main-Bar1" and then "Main-Summary". A
    // negative count deletes no bars, only the summary.
    const int nBars = std::min(int(GetProfileInt(strSummary, "Bars", 0)), kMaxSavedBars);
    // Stays in scope until the function returns, so it spans the deletion of the bars and of the
    // summary.
    CProfileWriteBatch batch;
    for (int i = 0; i < nBars; ++i)
    {
        CString strBar;
        strBar.Format("%s-Bar%d", pszLayout, i);
        DeleteAppRegistryTree(strBar);
    }
    DeleteAppRegistryTree(strSummary);
}

void SetHttpGetHost(const char* pszBase)
{
    if (pszBase != nullptr)
        HostOverride() = CString(pszBase);
    else
        HostOverride().reset();
}

CString GetHttpGetHost()
{
    return HostOverride() ? *HostOverride() : LoadProgramString(IDS_WEB_HOST);
}

CString HttpGet(const char* pszPath)
{
    return HttpGetFrom(GetHttpGetHost(), pszPath);
}

CString HttpGetFrom(const char* pszBase, const char* pszPath, int nTimeoutMs, long long nMaxBytes)
{
    // The path must start with "/" so that it replaces the whole path of the base address. Without
    // a Qt application object no request is attempted.
    if (QCoreApplication::instance() == nullptr || pszBase == nullptr || pszPath == nullptr || pszPath[0] != '/' ||
        nMaxBytes <= 0)
        return CString();
    const QString base = Cp932ToQString(pszBase).trimmed();
    const QUrl baseUrl(base.contains(QLatin1String("://")) ? base : QStringLiteral("http://") + base);
    const QString scheme = baseUrl.scheme();
    if (!baseUrl.isValid() || baseUrl.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return CString();
    const QUrl url = baseUrl.resolved(QUrl(Cp932ToQString(pszPath)));
    // A path such as "//elsewhere/" would name another host.
    if (url.scheme() != scheme || url.host() != baseUrl.host() || url.port() != baseUrl.port())
        return CString();

    HttpGetOptions options;
    options.nIdleMs = 0;
    // The caller's timeout is set as the limit for the whole request, not for a pause between
    // pieces of data.
    options.nTotalMs = nTimeoutMs;
    options.nMaxBytes = static_cast<ULONGLONG>(nMaxBytes);
    options.bCutAtMax = true;
    options.redirects = HttpRedirects::SameOrigin;
    options.bSystemProxy = true;
    std::vector<BYTE> bytes;
    int nStatus = 0;
    // A failure gives the same empty string as an answer without text, so callers cannot tell the
    // two apart.
    if (HttpGetBytes(FromQString(url.toString(QUrl::FullyEncoded)), bytes, nStatus, options) != HttpGetFailure::None)
        return CString();
    return JoinLines(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

void LoadStringList(std::vector<CString>& items, UINT nID)
{
    // The call with one argument is the overload that returns a list, not this function again. Its
    // items are moved behind those already in the vector, which are kept.
    for (CString& item : LoadStringList(nID))
        items.push_back(std::move(item));
}

const CLSID& GetDocumentClassId()
{
    static const CLSID clsid{0xEE9F1E3C, 0x9A68, 0x4B61, {0xB5, 0x26, 0xAF, 0xB2, 0x76, 0x7F, 0xC1, 0xC0}};
    return clsid;
}

CString GetDocumentClassIdText()
{
    const CLSID& c = GetDocumentClassId();
    CString text;
    // The first two bytes of Data4 form the fourth group and the other six the last one. The fixed
    // widths keep leading zeros, so the text always has 38 characters, braces included.
    text.Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(c.Data1), unsigned(c.Data2),
                unsigned(c.Data3), c.Data4[0], c.Data4[1], c.Data4[2], c.Data4[3], c.Data4[4], c.Data4[5], c.Data4[6],
                c.Data4[7]);
    return text;
}
