// Entry point of Tivanex. The editor's windows are not built yet; what runs
// today is export mode ("Tivanex /e document [output [page]]"), which needs
// no window. Any other command line reports the version.
#include "TivaneVersion.h"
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
    COlvoCommandLineInfo cmdInfo;
    cmdInfo.ParseCommandLine(argc, argv);
    if (cmdInfo.m_bExport)
    {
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
