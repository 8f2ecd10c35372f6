// Entry point of Tivanex: the editor, or export mode ("Tivanex /e document
// [output [page]]"), which shows no window and needs no display.
#include "framework/os/ProcessArguments.h"
#include "framework/win/ToolkitTranslations.h"
#include "shell/ExportMode.h"
#include "shell/ExportStartup.h"
#include "shell/OlvoCommandLineInfo.h"
#include "shell/app/CrashReport.h"
#include "shell/app/MainFrameFactory.h"
#include "shell/app/OlvoApp.h"
#include "shell/app/PaintWatch.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"

#include <QApplication>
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
} // namespace

int main(int argc, char** argv)
{
    int nReporterExit = 0;
    if (RunCrashReporterIfAsked(argc, argv, &nReporterExit))
        return nReporterExit;
    // File names arrive in UTF-8; the program keeps them in code page 932.
    const CProcessArguments args(argc, argv);
    if (args.FirstUnrepresentable() >= 0)
    {
        // A name with '?' in place of a character would open or write
        // some other file.
        std::fprintf(stderr, "Tivanex: argument %d (%s) holds a character Shift-JIS cannot represent\n",
                     args.FirstUnrepresentable(), argv[args.FirstUnrepresentable()]);
        return ExportBadArgument;
    }
    COlvoCommandLineInfo cmdInfo;
    cmdInfo.ParseCommandLine(args.Count(), args.Argv());
    if (cmdInfo.m_bExport)
    {
        // Export mode shows nothing, so it needs no display at all.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(ExportModeQtMessages);
        QApplication app(argc, argv);
        return RunExportProcess(cmdInfo, DrawPageForExport, stderr);
    }

    QApplication app(argc, argv);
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
