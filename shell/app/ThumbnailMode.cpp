#include "shell/app/ThumbnailMode.h"

#include "document/OlvoDoc.h"
#include "document/OpenDocument.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/ProcessArguments.h"
#include "framework/os/SafeSaveFile.h"
#include "shell/ExportStartup.h"
#include "views/export/PageExport.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace
{

void Say(std::FILE* pErr, const std::string& text)
{
    std::fprintf(pErr, "Tivanex: %s\n", text.c_str());
    std::fflush(pErr);
}

// SIZE as a plain decimal number in range; 0 when it is not.
int ParseSize(const char* psz)
{
    long nValue = 0;
    if (psz == nullptr || *psz == '\0')
        return 0;
    for (const char* p = psz; *p != '\0'; ++p)
    {
        if (*p < '0' || *p > '9')
            return 0;
        nValue = nValue * 10 + (*p - '0');
        if (nValue > kThumbnailMaxSize)
            return 0;
    }
    return static_cast<int>(nValue);
}

std::string FolderOf(const std::string& path)
{
    const size_t nSlash = path.rfind('/');
    if (nSlash == std::string::npos)
        return ".";
    return nSlash == 0 ? std::string("/") : path.substr(0, nSlash);
}

// The child: opens the document and writes its first page, fitted, into
// the work folder. Everything it might write of its own (settings, caches,
// instance folders) is sent into the work folder too, which the parent
// removes.
int DrawThumbnail(int argc, char** argv, const CString& strInput, const std::string& workUtf8, const CString& strWork,
                  int nSize, std::FILE* pErr)
{
    for (const char* pszVar :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
        setenv(pszVar, workUtf8.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    // No dialog can be answered here: a message is a line, the answer the
    // one that changes nothing.
    SetMessageBoxHook([pErr](const CString& text, const CString&, UINT nType) {
        Say(pErr, Cp932ToUtf8(text.GetString()));
        return CautiousMessageBoxAnswer(nType);
    });
    InstallProgramServices();
    COlvoDoc doc;
    if (!OpenDocumentEx(doc, strInput, OpenDocumentReadOnly) || doc.GetPageCount() < 1)
    {
        Say(pErr, "the document could not be opened");
        return ThumbnailFailed;
    }
    doc.SelectPage(0);
    doc.SetViewMode(0);
    const CString strPage = strWork + "/page.png";
    CString strError;
    if (!ExportPage(doc, 0, strPage, nSize, nSize, static_cast<COLORREF>(-1), DrawPageForExport, &strError))
    {
        Say(pErr, "the page could not be drawn: " + std::string(Cp932ToUtf8(strError.GetString())));
        return ThumbnailFailed;
    }
    // The export's zoom is a whole percentage, so its longer side may fall
    // a little short of SIZE: the picture is brought to it exactly.
    QImage page(QString::fromStdString(workUtf8 + "/page.png"), "PNG");
    if (page.isNull() || page.width() > nSize || page.height() > nSize)
    {
        Say(pErr, "the page could not be drawn");
        return ThumbnailFailed;
    }
    if (std::max(page.width(), page.height()) != nSize)
        page = page.width() >= page.height() ? page.scaledToWidth(nSize, Qt::SmoothTransformation)
                                             : page.scaledToHeight(nSize, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!page.save(&buffer, "PNG"))
        return ThumbnailFailed;
    try
    {
        CSafeSaveFile file;
        if (!file.Begin(strWork + "/thumbnail.png"))
            return ThumbnailFailed;
        file.Write(bytes.constData(), static_cast<UINT>(bytes.size()));
        file.Commit();
    }
    catch (CException* e)
    {
        e->Delete();
        return ThumbnailFailed;
    }
    return ThumbnailWritten;
}

// Waits for the child until the deadline, then ends it.
int WaitForChild(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + kThumbnailDeadline;
    int nStatus = 0;
    for (;;)
    {
        const pid_t r = waitpid(pid, &nStatus, WNOHANG);
        if (r == pid)
            return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : ThumbnailFailed;
        if (r < 0 && errno != EINTR)
            return ThumbnailFailed;
        if (std::chrono::steady_clock::now() >= deadline)
        {
            kill(pid, SIGKILL);
            while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR)
            {
            }
            return ThumbnailTimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

bool IsThumbnailCommand(int argc, const char* const* argv)
{
    return argc >= 2 && argv[1] != nullptr && (argv[1][0] == '/' || argv[1][0] == '-') &&
           strcasecmp(argv[1] + 1, "thumbnail") == 0;
}

int RunThumbnailMode(int argc, char** argv, std::FILE* pErr)
{
    if (argc != 5)
    {
        Say(pErr, "usage: Tivanex /thumbnail SIZE INPUT OUTPUT");
        return ThumbnailUsage;
    }
    const int nSize = ParseSize(argv[2]);
    if (nSize < 1)
    {
        Say(pErr,
            "the size \"" + std::string(argv[2]) + "\" is not a number from 1 to " + std::to_string(kThumbnailMaxSize));
        return ThumbnailUsage;
    }
    const CProcessArguments args(argc, argv);
    if (args.FirstUnrepresentable() >= 0)
    {
        // A name with '?' in place of a character would name another file.
        Say(pErr, "argument " + std::to_string(args.FirstUnrepresentable()) + " is not a name the program can hold");
        return ThumbnailRefusedInput;
    }
    const std::string input = argv[3];
    const std::string output = argv[4];
    // A pipe would hold the open up, a device be read; a huge file is no
    // thumbnail's business.
    struct stat st
    {
    };
    if (stat(input.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    {
        Say(pErr, input + " is not a regular file");
        return ThumbnailRefusedInput;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kThumbnailMaxInputBytes)
    {
        Say(pErr, input + " is larger than 64 MB");
        return ThumbnailRefusedInput;
    }

    // The page is written in a private folder beside OUTPUT and renamed
    // over it whole: a child ended at the deadline leaves no part of it.
    const std::string outputFolder = FolderOf(output);
    const CString strOutputFolder = Utf8ToCp932(outputFolder.c_str());
    std::string workUtf8;
    CString strWork;
    for (int nTry = 0; nTry < 16 && workUtf8.empty(); ++nTry)
    {
        char suffix[64];
        std::snprintf(
            suffix, sizeof(suffix), "/.Tivanex-thumbnail-%d-%08lx", static_cast<int>(getpid()),
            static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count() + nTry * 7919));
        const CString strCandidate = strOutputFolder + suffix;
        const int nMade = CreatePrivateFolder(strCandidate);
        if (nMade < 0)
            break;
        if (nMade == 1)
        {
            workUtf8 = outputFolder + suffix;
            strWork = strCandidate;
        }
    }
    if (workUtf8.empty())
    {
        Say(pErr, "no work folder could be made beside " + output);
        return ThumbnailFailed;
    }

    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        // The child goes with its parent.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(ThumbnailFailed);
        int nStatus = ThumbnailFailed;
        try
        {
            nStatus = DrawThumbnail(argc, argv, args.Argv()[3], workUtf8, strWork, nSize, pErr);
        }
        catch (...)
        {
            nStatus = ThumbnailFailed;
        }
        std::fflush(nullptr);
        // The parent removes whatever is left; the toolkit's teardown is
        // not waited for.
        _exit(nStatus);
    }
    int nStatus = ThumbnailFailed;
    if (pid > 0)
        nStatus = WaitForChild(pid);
    std::error_code ec;
    if (nStatus == ThumbnailWritten)
    {
        std::filesystem::rename(workUtf8 + "/thumbnail.png", output, ec);
        if (ec)
        {
            Say(pErr, "cannot write " + output + ": " + ec.message());
            nStatus = ThumbnailFailed;
        }
    }
    else if (nStatus == ThumbnailTimedOut)
        Say(pErr, "no thumbnail of " + input + " within " + std::to_string(kThumbnailDeadline.count()) + " seconds");
    std::filesystem::remove_all(workUtf8, ec);
    return nStatus;
}
