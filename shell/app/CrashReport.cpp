/*
 * Gathers facts about the machine and the loaded modules while the program is healthy, and in a
 * second process runs the dialogs that finish a report. PrepareReportTexts forms the text blocks
 * and hands them to the crash handler; installing, announcing a module and writing a system report
 * each run it again, so the handler holds what was true at the latest call. g_mutex guards the
 * program's path and that preparation. In the report process RunCrashReporterIfAsked checks the
 * file name, takes the file over, acknowledges it, and only then shows dialogs and rewrites the
 * report through WriteDescribedReport.
 */
#include "shell/app/CrashReport.h"

#include "TivaneVersion.h"
#include "foundation/files/TempFiles.h"
#include "foundation/files/Version.h"
#include "foundation/text/JapaneseText.h"
#include "framework/core/CodePage.h"
#include "framework/core/FileBytes.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/crash/CrashHandler.h"
#include "framework/os/InstanceFolder.h"
#include "framework/os/SafeSaveFile.h"
#include "framework/win/Progress.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogs.h"
#include "shell/app/CrashDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <link.h>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace
{

constexpr char kReportFlag[] = "--crash-report";
constexpr char kSupportAddress[] = "support@selvark.example";
constexpr char kDevelopersAddress[] = "develop@selvark.example";
// This bound also keeps the casts of the report's size to int and UINT lossless, as 16777216 fits
// in both.
constexpr ULONGLONG kMaxReportBytes = 16 * 1024 * 1024;
// The program's own entry counts towards this, since LoadedModules starts its list with it.
constexpr size_t kMaxModules = 512;

// Guards the two strings below and the forming of the report texts. The helpers in this namespace
// don't lock it themselves: the public functions take it before calling them, and a helper that
// locked it again would deadlock.
std::mutex g_mutex;
std::string g_strProgram; // the running executable, a real path
std::string g_strArgv0;

std::string ReadExecutable()
{
    // readlink adds no terminating zero, so the string is built from the returned length. A failed
    // call gives an empty string, which callers take as "program unknown".
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string FolderOf(const std::string& path)
{
    const size_t sep = path.rfind('/');
    return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

std::string BaseOf(const std::string& path)
{
    const size_t sep = path.rfind('/');
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// "%-12s: %s".
std::string ModuleLine(const std::string& name, const CString& version)
{
    // Short names are padded so that the colons line up: an 8-letter name gets 4 blanks. Names of
    // 12 characters or more are kept whole and push the colon to the right.
    std::string line = name;
    if (line.size() < 12)
        line.append(12 - line.size(), ' ');
    return line + ": " + version.GetString() + "\n";
}

std::string OwnFileVersionText()
{
    CString text;
    text.Format("%s %s", TIVANE_FILE_VERSION, TIVANE_SPECIAL_BUILD);
    return text.GetString();
}

// The program and the other loaded modules, by their file names.
std::vector<std::string> LoadedModules()
{
    // The program goes in first, so g_strProgram must be set before this runs. The callback
    // compares each path with the front entry to keep the program from being listed twice.
    std::vector<std::string> modules{g_strProgram};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* list = static_cast<std::vector<std::string>*>(data);
            // The program itself comes without a name; the kernel's page
            // without a path.
            if (list->size() < kMaxModules && info->dlpi_name != nullptr && info->dlpi_name[0] == '/' &&
                info->dlpi_name != list->front())
                list->push_back(info->dlpi_name);
            // Zero lets dl_iterate_phdr go on; any other value would end the listing at this
            // module.
            return 0;
        },
        &modules);
    return modules;
}

// The version of a system library from its real file name
// ("libQt6Core.so.6.4.2" gives "6.4.2"); empty without one.
std::string SoVersion(const std::string& path)
{
    // A library is usually loaded through a link that carries only the major number, such as
    // "libz.so.1". Following it to the real file gives the full number, and if that fails the name
    // as loaded is used.
    char real[PATH_MAX];
    const std::string base = BaseOf(realpath(path.c_str(), real) != nullptr ? std::string(real) : path);
    const size_t so = base.find(".so.");
    return so == std::string::npos ? std::string() : base.substr(so + 4);
}

// Modules beside the program count as parts of it and share its version text. For others the blank
// after the number stands where "%s %s" would put an empty special-build text, so "6.4.2" becomes
// "6.4.2 ".
CString VersionTextOfPath(const std::string& path, const std::string& programFolder)
{
    if (path == g_strProgram || FolderOf(path) == programFolder)
        return OwnFileVersionText().c_str();
    // Other libraries have no special-build text.
    const std::string version = SoVersion(path);
    return version.empty() ? CString() : CString((version + " ").c_str());
}

std::string OwnerLines()
{
    std::string owner;
    if (const passwd* pw = getpwuid(getuid()))
    {
        // The full name of the account's comment field, else its name.
        owner = pw->pw_gecos != nullptr ? pw->pw_gecos : "";
        // The comment field is a comma-separated list whose first part is the full name: "Full
        // Name,Room 5" gives "Full Name". Without a comma find returns npos and substr keeps the
        // whole field.
        owner = owner.substr(0, owner.find(','));
        if (owner.empty() && pw->pw_name != nullptr)
            owner = pw->pw_name;
    }
    char text[128];
    // The report is CP932 text, so the UTF-8 name is converted before it is cut; the limit of 127
    // leaves room in the buffer for the terminating zero.
    CopyStringTruncated(text, Utf8ToCp932(owner).GetString(), 127);
    return std::string("User Name   : ") + text + "\nCompany     : \n";
}

// Decodes the processor signature of CPUID leaf 1. On other architectures, or when the leaf is not
// available, the line still appears, as "x86" with three zeros.
std::string CpuLine()
{
    unsigned family = 0, model = 0, stepping = 0;
    bool bPentiumClass = false;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
    {
        family = (eax >> 8) & 0xF;
        model = (eax >> 4) & 0xF;
        stepping = eax & 0xF;
        // The extended family is added only when the base family is 15, while the extended model
        // supplies the high four bits of the model. Signature 0x906EA gives family 6, model 0x9E
        // (158), stepping 10; 0x800F11 gives family 15 + 8 = 23, model 1, stepping 1.
        if (family == 0xF)
            family += (eax >> 20) & 0xFF;
        if (family == 6 || family >= 0xF)
            model |= ((eax >> 16) & 0xF) << 4;
        bPentiumClass = family >= 5;
    }
#endif
    char line[128];
    std::snprintf(line, sizeof(line), "CPU         : %s Family %u Model %u Stepping %u\n",
                  bPentiumClass ? "Pentium" : "x86", family, model, stepping);
    return line;
}

// The system's name and version: the distribution's name and the kernel's.
std::string SystemDescription()
{
    std::string pretty;
    std::ifstream osRelease("/etc/os-release");
    // Reading ends at the first PRETTY_NAME with a value, at the file's end, or at a line of 1024
    // characters or more. In the last two cases the kernel's text alone is used.
    for (std::string line; pretty.empty() && std::getline(osRelease, line) && line.size() < 1024;)
    {
        if (line.rfind("PRETTY_NAME=", 0) == 0)
        {
            pretty = line.substr(12);
            if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\''))
                pretty = pretty.substr(1, pretty.size() - 2);
        }
    }
    utsname names{};
    std::string kernel;
    if (uname(&names) == 0)
        kernel = std::string(names.sysname) + " " + names.release + " " + names.machine;
    const std::string text = pretty.empty() ? kernel : pretty + " (" + kernel + ")";
    char description[256];
    CopyStringTruncated(description, Utf8ToCp932(text).GetString(), 255);
    return description;
}

std::string DisplayLine()
{
    int cx = 0, cy = 0, bits = 0;
    // Without a GUI application there is no screen to ask, so a plain core application or none at
    // all leaves the three values at zero.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
        {
            // Qt's geometry is in logical pixels; the ratio turns it into device pixels, so 1280 x
            // 720 at 1.5 is reported as 1920 x 1080.
            const QSize size = screen->geometry().size() * screen->devicePixelRatio();
            cx = size.width();
            cy = size.height();
            bits = screen->depth();
        }
    }
    char line[96];
    std::snprintf(line, sizeof(line), "Display     : %d x %d x %d x %d\n", cx, cy, bits, 1);
    return line;
}

// Forms the texts the report needs and hands them to the handler.
void PrepareReportTexts()
{
    // All of this allocates memory, reads files or walks the module list, none of which a
    // fatal-signal handler may do. The texts are therefore formed ahead, and the handler needs
    // only finished strings.
    if (g_strProgram.empty())
        g_strProgram = ReadExecutable();
    const std::string programFolder = FolderOf(g_strProgram);
    std::string after = "OS          : " + SystemDescription() + "\n" + DisplayLine();
    for (const std::string& module : LoadedModules())
        after += ModuleLine(BaseOf(module), VersionTextOfPath(module, programFolder));
    SetCrashReportTexts((OwnerLines() + CpuLine()).c_str(), after.c_str());
    const std::time_t now = std::time(nullptr);
    // The handler cannot call localtime_r either, so it gets the offset in seconds east of UTC,
    // for example 32400 for UTC+9.
    std::tm local{};
    localtime_r(&now, &local);
    SetCrashReportUtcOffset(local.tm_gmtoff);
}

bool IsCrashReportName(const CString& strPath)
{
    // The name must be longer than its extension, end in ".dmp" exactly in that case, and lie in
    // an instance folder.
    const int nLength = strPath.GetLength();
    return nLength > 4 && strPath.Right(4) == ".dmp" && !CInstanceFolder::FileNameInInstanceFolder(strPath).IsEmpty();
}

// Takes the report into this process's own temporary folder, so no other
// instance clears it while it is shown; the name it has then.
CString TakeReport(const CString& strPath)
{
    const CString strFolder = GetTempFolder();
    if (strFolder.IsEmpty())
        return strPath;
    const int nSep = strPath.ReverseFind('/');
    // The folder's text ends with its separator, so the bare file name is appended directly. A
    // path without '/' gives nSep = -1, and Mid(0) then takes all of it.
    const CString strTarget = strFolder + strPath.Mid(nSep + 1);
    // A link is made only where no file is, then the old name goes.
    const std::string from = Cp932ToUtf8(strPath.GetString());
    const std::string to = Cp932ToUtf8(strTarget.GetString());
    // link fails when the target exists or lies on another file system. The report then stays
    // where it is and the caller works on the given path.
    if (link(from.c_str(), to.c_str()) != 0)
        return strPath;
    unlink(from.c_str());
    return strTarget;
}

// Tells the process at the other end of the pipe, with one byte, that the file's name is settled.
// The text must be a whole decimal number above 2: "7" is tried, while "7x", "" and "2" are
// ignored. The range check comes before the casts to int, and a descriptor that is not open fails
// in fstat.
void Acknowledge(const char* pszDescriptor)
{
    char* end = nullptr;
    const long fd = std::strtol(pszDescriptor, &end, 10);
    struct stat st = {};
    // Only the pipe the handler handed over.
    if (end == pszDescriptor || *end != '\0' || fd <= STDERR_FILENO || fd > INT_MAX ||
        fstat(static_cast<int>(fd), &st) != 0 || !S_ISFIFO(st.st_mode))
        return;
    const char ok = 1;
    [[maybe_unused]] const ssize_t n = write(static_cast<int>(fd), &ok, 1);
    close(static_cast<int>(fd));
}

// The start of the stack lines: after the empty lines that end the dash
// lines, the fault and the registers; the text's end when there are none.
int StackStart(const CString& strReport)
{
    // Only a dash line followed at once by an empty line matches. Each of the three steps then
    // moves past the next empty line: the one after the dashes, the one after the fault and the
    // one after the registers.
    int nAt = strReport.Find(CString('-', kCrashDashCount) + "\n\n");
    for (int nBlank = 0; nAt >= 0 && nBlank < 3; ++nBlank)
    {
        const int nNext = strReport.Find("\n\n", nAt);
        nAt = nNext < 0 ? -1 : nNext + 2;
    }
    return nAt >= 0 ? nAt : strReport.GetLength();
}

} // namespace

bool WriteDescribedReport(const CString& strPath, const CString& strDescription)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(strPath, bytes, kMaxReportBytes))
        return false;
    const CString strReport(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    const CString strDescribed = InsertCrashDescription(strReport, strDescription);
    // The stack is looked for after the description has been inserted, as the insertion shifts
    // every later position.
    const int nStack = StackStart(strDescribed);
    int nLines = 0;
    for (int i = nStack; i < strDescribed.GetLength(); ++i)
        nLines += strDescribed[i] == '\n' ? 1 : 0;

    CCrashProgressDialog progress;
    progress.CreateCentred();
    CProgressCtrl* pBar = progress.Progress();
    // The bar needs a range above zero even when the report has no stack lines.
    if (pBar != nullptr)
        pBar->SetRange32(0, nLines > 0 ? nLines : 1);
    CSafeSaveFile file;
    bool bSaved = file.Begin(strPath);
    try
    {
        // Everything before the stack goes out in one piece; only stack lines move the bar.
        if (bSaved)
            file.Write(strDescribed.GetString(), static_cast<UINT>(nStack));
        for (int nAt = nStack; bSaved && nAt < strDescribed.GetLength();)
        {
            int nEnd = strDescribed.Find('\n', nAt);
            nEnd = nEnd < 0 ? strDescribed.GetLength() : nEnd + 1;
            file.Write(strDescribed.GetString() + nAt, static_cast<UINT>(nEnd - nAt));
            nAt = nEnd;
            if (pBar != nullptr)
                pBar->StepIt();
            // No event loop runs during this work, so events are handled here to let the modeless
            // dialog repaint.
            QCoreApplication::processEvents();
        }
        if (bSaved)
            file.Commit();
    }
    catch (CException* e)
    {
        // A failed Write or Commit throws and ends up here. The exception is an allocated
        // MFC-style object and has to be released with Delete.
        file.Abort();
        e->Delete();
        bSaved = false;
    }
    progress.DestroyWindow();
    return bSaved;
}

void InstallCrashReporting(const char* argv0)
{
    // Without a known executable or a temporary folder this returns early and no handler is
    // installed.
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_strProgram = ReadExecutable();
    g_strArgv0 = argv0 != nullptr && argv0[0] != '\0' ? argv0 : BaseOf(g_strProgram);
    const CString strFolder = GetTempFolder();
    if (g_strProgram.empty() || strFolder.IsEmpty())
        return;
    // "%s%s.dmp": the temporary folder and the program's name without its
    // extension.
    std::string name = BaseOf(g_strProgram);
    // "prog.bin" gives "prog"; a name whose only dot comes first, such as ".prog", stays whole.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    CCrashSetup setup;
    setup.reportPath = Cp932ToUtf8(strFolder.GetString()) + name + ".dmp";
    setup.program = g_strProgram;
    setup.args = {g_strArgv0, kReportFlag};
    // The texts must be in place before the handler is, or a signal arriving between the two calls
    // would find none.
    PrepareReportTexts();
    InstallCrashHandler(setup);
}

void AddCrashModule(const char*)
{
    // Every loaded module is listed; a new one only has to be seen.
    const std::lock_guard<std::mutex> lock(g_mutex);
    // Forms the texts anew from the list of loaded modules, so the call has to come after the
    // module was loaded; the argument plays no part.
    PrepareReportTexts();
}

CString GetModuleVersionText(const char* pszModule)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_strProgram.empty())
        g_strProgram = ReadExecutable();
    const std::string programFolder = FolderOf(g_strProgram);
    if (pszModule == nullptr)
        return OwnFileVersionText().c_str();
    const std::string name = Cp932ToUtf8(pszModule);
    // A name without '/' is compared with the modules' file names, one with '/' with their full
    // paths.
    const bool bBare = name.find('/') == std::string::npos;
    for (const std::string& module : LoadedModules())
    {
        if (module == name || (bBare && BaseOf(module) == name))
            return VersionTextOfPath(module, programFolder);
    }
    // A module that is not loaded still gets the program's version if it is a regular file in the
    // program's folder.
    const std::string path = bBare ? programFolder + "/" + name : name;
    struct stat st = {};
    if (!programFolder.empty() && FolderOf(path) == programFolder && stat(path.c_str(), &st) == 0 &&
        S_ISREG(st.st_mode))
        return OwnFileVersionText().c_str();
    return CString();
}

void WriteSystemReport(std::FILE* pFile)
{
    if (pFile == nullptr)
        return;
    {
        // The lock covers only the forming of the texts and is released before the write.
        const std::lock_guard<std::mutex> lock(g_mutex);
        PrepareReportTexts();
    }
    // The report is written to the descriptor, past the stream's buffer. Flushing first keeps text
    // already printed to pFile ahead of it.
    std::fflush(pFile);
    WriteCrashSystemReport(fileno(pFile));
}

int GetCrashMailRecipients(const char* pszVersionText, CString* pRecipients, int nMax)
{
    int n = 0;
    // nMax bounds each write to the array, so with nMax = 0 nothing is stored and 0 is returned.
    if (n < nMax)
        pRecipients[n++] = CString("SMTP:") + kSupportAddress;
    const CString strVersion(pszVersionText != nullptr ? pszVersionText : "");
    // Version texts are CP932, so the UTF-8 literal has to be converted before the search.
    const bool bTrial = strVersion.Find(Utf8ToCp932("β")) >= 0 || strVersion.Find("RC") >= 0;
    if (bTrial && n < nMax)
        pRecipients[n++] = CString("SMTP:") + kDevelopersAddress;
    return n;
}

CString InsertCrashDescription(const CString& strReport, const CString& strDescription)
{
    const CString strDashes = CString('-', kCrashDashCount) + "\n";
    // A dash line counts only at the start of a line: either at the very beginning of the text or
    // after a line break. In the second case the match includes that break, hence the extra 1 when
    // nAt is moved past the line.
    int nAt = strReport.Left(strDashes.GetLength()) == strDashes ? 0 : strReport.Find("\n" + strDashes);
    if (nAt < 0)
        return strReport;
    nAt += nAt == 0 ? strDashes.GetLength() : strDashes.GetLength() + 1;
    CString strLines;
    CString strText = strDescription;
    // Pairs are replaced first; otherwise "\r\n" would become two breaks and add an empty line.
    strText.Replace("\r\n", "\n");
    strText.Replace('\r', '\n');
    // A final line break ends the last line rather than starting another.
    if (!strText.IsEmpty() && strText[strText.GetLength() - 1] == '\n')
        strText = strText.Left(strText.GetLength() - 1);
    // The "<=" keeps an empty last line: "a\n\n" has lost one break above, and "a\n" then gives
    // "a" and an empty line. An empty description adds nothing.
    for (int nStart = 0; !strText.IsEmpty() && nStart <= strText.GetLength();)
    {
        int nEnd = strText.Find('\n', nStart);
        if (nEnd < 0)
            nEnd = strText.GetLength();
        CString strLine = strText.Mid(nStart, nEnd - nStart);
        strLine.Trim();
        strLines += strLine + "\n";
        nStart = nEnd + 1;
    }
    return strReport.Left(nAt) + strLines + strReport.Mid(nAt);
}

bool RunCrashReporterIfAsked(int argc, char** argv, int* pnExit)
{
    if (argc < 3 || argv == nullptr || std::strcmp(argv[1], kReportFlag) != 0)
        return false;
    int nExit = -1;
    const CString strGiven = Utf8ToCp932(argv[2]);
    // Only a report some instance of the program wrote, in its private
    // folder: the name comes from outside.
    if (!IsCrashReportName(strGiven))
    {
        // A refused name ends with status 2, unlike the dialog paths, which give -1. The pipe is
        // answered here too, so the other end need not wait.
        std::fprintf(stderr, "%s: %s is not a crash report of this program\n", argv[0], argv[2]);
        if (argc > 3)
            Acknowledge(argv[3]);
        *pnExit = 2;
        return true;
    }
    const CString strPath = TakeReport(strGiven);
    // Acknowledged only after TakeReport, when the file has been moved if it could be, and before
    // the dialogs, which may stay open for long.
    if (argc > 3)
        Acknowledge(argv[3]);

    std::unique_ptr<QApplication> pOwnApp;
    if (QCoreApplication::instance() == nullptr)
    {
        // QApplication keeps references to the count and the array for its whole life, so both are
        // static. Only argv[0] is passed on, which hides the report arguments from Qt.
        static int nArgs = 1;
        static char* args[] = {argv[0], nullptr};
        pOwnApp = std::make_unique<QApplication>(nArgs, args);
    }
    RegisterProgramDialogs();

    CCrashReportDialog report;
    if (report.DoModal() != IDOK)
    {
        // Declining the first dialog discards the report.
        DeleteFile(strPath);
        *pnExit = nExit;
        return true;
    }
    if (!WriteDescribedReport(strPath, report.m_strDescription))
    {
        ShowMessageBox("Can not create dump file.", "", MB_OK);
        *pnExit = nExit;
        return true;
    }
    CString strFirstLine = report.m_strDescription;
    // Either kind of line break ends the first line: "a\r\nb" and "a\nb" both give "a".
    strFirstLine.Replace('\r', '\n');
    if (const int nBreak = strFirstLine.Find('\n'); nBreak >= 0)
        strFirstLine = strFirstLine.Left(nBreak);
    strFirstLine.Trim();
    CCrashFinishedDialog finished(strPath, strFirstLine, GetProgramVersionText("%s.%s.%s %s"));
    finished.DoModal();
    *pnExit = nExit;
    return true;
}
