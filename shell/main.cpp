// Entry point of Tivanex. The editor's windows are not built yet; what runs
// today is export mode ("Tivanex /e document [output [page]]"), which needs
// no window. Any other command line reports the version.
#include "TivaneVersion.h"
#include "framework/os/ProcessArguments.h"
#include "shell/ExportMode.h"
#include "shell/ExportStartup.h"
#include "shell/OlvoCommandLineInfo.h"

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
    // File names arrive in UTF-8; the program keeps them in code page 932.
    const CProcessArguments args(argc, argv);
    COlvoCommandLineInfo cmdInfo;
    cmdInfo.ParseCommandLine(args.Count(), args.Argv());
    if (cmdInfo.m_bExport)
    {
        if (args.FirstUnrepresentable() >= 0)
        {
            // A name with '?' in place of a character would open or write
            // some other file.
            std::fprintf(stderr, "Tivanex: argument %d (%s) holds a character Shift-JIS cannot represent\n",
                         args.FirstUnrepresentable(), argv[args.FirstUnrepresentable()]);
            return ExportBadArgument;
        }
        // Export mode shows nothing, so it needs no display at all.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(ExportModeQtMessages);
        QApplication app(argc, argv);
        return RunExportProcess(cmdInfo, DrawPageForExport, stderr);
    }
    std::printf("Tivanex %s\n", TIVANE_VERSION);
    std::printf("This build has no diagram editor yet; it exports pages: Tivanex /e document [output [page]]\n");
    return 0;
}
