// Entry point of Tivanex: the editor, or export mode ("Tivanex /e document
// [output [page]]"), which shows no window and needs no display.
#include "framework/core/CodePage.h"
#include "framework/os/ProcessArguments.h"
#include "framework/win/ToolkitTranslations.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/ExportMode.h"
#include "shell/ExportStartup.h"
#include "shell/OlvoCommandLineInfo.h"
#include "shell/ProgramOptions.h"
#include "shell/app/CrashReport.h"
#include "shell/app/MainFrameFactory.h"
#include "shell/app/OlvoApp.h"
#include "shell/app/PaintWatch.h"
#include "shell/app/ThumbnailMode.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"

#include <QApplication>
#include <QMessageBox>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace
{
// In export mode standard error holds the program's own lines, one per
// message; the toolkit's notes (a missing runtime folder, say) would only
// bury them. Its critical and fatal messages still come through.
void ExportModeQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "Tivanex: %s\n", text.toLocal8Bit().constData());
}

void ShowStartFailure(int argc, char** argv, int nBad)
{
    // A display that does not answer must not turn the refusal into an abort.
    CDisplayStartGuard displayGuard;
    QApplication app(argc, argv);
    displayGuard.Started();
    RegisterProgramStringTables();
    const QString text = ToQString(LoadProgramString(40761))
                             .replace(QStringLiteral("%d"), QString::number(nBad))
                             .replace(QStringLiteral("%s"), QString::fromUtf8(argv[nBad]));
    QMessageBox::critical(nullptr, ToQString(LoadProgramString(128)), text);
}
} // namespace

int main(int argc, char** argv)
{
    int nReporterExit = 0;
    if (RunCrashReporterIfAsked(argc, argv, &nReporterExit))
        return nReporterExit;
    // Asked from a terminal, answered there: no display, no settings.
    if (const ProgramInfoOption option = FindProgramInfoOption(argc, argv); option != ProgramInfoOption::None)
        return AnswerProgramInfoOption(option, stdout);
    // The desktop's thumbnailer: no display, no settings, no window.
    if (IsThumbnailCommand(argc, argv))
        return RunThumbnailMode(argc, argv, stderr);
    // File names arrive in UTF-8; the program keeps them in code page 932.
    const CProcessArguments args(argc, argv);
    COlvoCommandLineInfo cmdInfo;
    cmdInfo.ParseCommandLine(args.Count(), args.Argv());
    if (const int nBad = args.FirstUnrepresentable(); nBad >= 0)
    {
        // A name with '?' in place of a character would open or write
        // some other file.
        std::fprintf(stderr, "Tivanex: argument %d (%s) is not a name the program can hold\n", nBad, argv[nBad]);
        // Started from the desktop, nobody reads standard error.
        if (!cmdInfo.m_bExport &&
            (qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")))
            ShowStartFailure(argc, argv, nBad);
        return ExportBadArgument;
    }
    if (cmdInfo.m_bExport)
    {
        // Export mode shows nothing, so it needs no display at all.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(ExportModeQtMessages);
        QApplication app(argc, argv);
        return RunExportProcess(cmdInfo, DrawPageForExport, stderr);
    }

    // Without a display the toolkit would abort; one line says why instead.
    CDisplayStartGuard displayGuard;
    QApplication app(argc, argv);
    displayGuard.Started();
    // The program's words are Japanese: so are the toolkit's own (its file
    // dialog's columns and buttons) when the system has them.
    AfxLoadToolkitTranslations("ja");
    COlvoApp theApp;
    SetMainFrameFactory([]() -> CMDIFrameWnd* { return new CMainFrame; });
    SetChildFrameClass(RUNTIME_CLASS(CChildFrame));
    theApp.SetCommandLine(args.Count(), args.Argv());
    // For the start-up benchmark and smoke runs: the exit command once the
    // program has painted.
    CPaintWatch watch(qgetenv("TIVANE_QUIT_AFTER_PAINT") == "1");
    if (!theApp.InitInstance())
    {
        if (theApp.m_pMainWnd != nullptr)
            theApp.m_pMainWnd->DestroyWindow();
        return theApp.ExitInstance();
    }
    watch.Arm(theApp);
    return theApp.Run();
}
