/*
 * Answers the help and version options, and holds back Qt's messages while the application starts.
 * FindProgramInfoOption picks the option and AnswerProgramInfoOption writes its text.
 * CDisplayStartGuard installs a message handler that collects into one shared GuardState; Started,
 * called directly or by the destructor, restores the former handler and replays what was held. A
 * fatal message before that ends the process with a single line.
 */
#include "shell/ProgramOptions.h"

#include "TivaneVersion.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The manual page (shell/desktop/data/Tivanex.1) lists the same options;
// a test holds the two together.
constexpr const char kHelp[] = R"(Usage: Tivanex [/nologo] [document]
  or:  Tivanex /e document [output [page]]
  or:  Tivanex /p document
Tivane: ideas on cards, affinity diagrams, outlines and Gantt charts.
With a document the editor opens it; without one it does the start action
chosen in its settings.

Options ("/" or "-" before a switch, in any letter case; -h, --help, -V and
--version only as written here):
  /e document [output [page]]
                 write one page of the document to the file output and end,
                 without a window. The output's extension picks the format:
                 .png, .jpg, .gif, .bmp, .emf, .wmf, .pdf, .pptx, .dvt
                 (outline text) or .dvm (page template). Without an output,
                 a .jpg beside the document; an output without a folder goes
                 into the document's folder. The page counts from 0 (the
                 first page when left out).
  /p document    print the document on the default printer and end, without
                 a window
  /nologo        start without the splash window
  -h, --help     show this help and end
  -V, --version  show the version and end

Exit status: 0 on success. An export ends with 0 only when the file was
written; otherwise one line on standard error says why. A start that finds
no display ends with 1.
)";

struct HeldMessage
{
    // The category is copied into a string of its own because Qt's context carries only a pointer,
    // which need not outlive the handler's call.
    QtMsgType type;
    std::string category;
    QString text;
};

// One guard at a time, for the one application object of the process.
struct GuardState
{
    std::FILE* pErr = nullptr;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
};
// Qt's handler is a plain function with no argument for an object, hence a global.
// HoldStartMessages uses it unchecked, so it must be set for as long as that handler is installed.
GuardState* g_pGuard = nullptr;

void HoldStartMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    GuardState& guard = *g_pGuard;
    if (type != QtFatalMsg)
    {
        guard.held.push_back({type, context.category != nullptr ? context.category : "", text});
        return;
    }
    // The window system's own note says which display failed ("could not
    // connect to display :5"); the fatal message itself is a paragraph.
    QString reason = text.section('\n', 0, 0);
    for (const HeldMessage& message : guard.held)
    {
        // The first held message that mentions a display wins; if none does, the first line of the
        // fatal text stands.
        if (message.text.contains(QLatin1String("display"), Qt::CaseInsensitive))
        {
            reason = message.text.section('\n', 0, 0);
            break;
        }
    }
    std::fprintf(guard.pErr, "Tivanex: cannot open the display: %s\n", reason.trimmed().toLocal8Bit().constData());
    std::fflush(guard.pErr);
    // Returning from a fatal message would let Qt abort the process. _Exit runs no destructors or
    // exit handlers and need not flush streams, hence the flush before it.
    std::_Exit(kNoDisplayExit);
}
} // namespace

// The first match in command-line order wins, wherever it stands: "plan.tvx -V --help" gives
// Version.
ProgramInfoOption FindProgramInfoOption(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* psz = argv[i];
        if (psz == nullptr)
            continue;
        if (std::strcmp(psz, "--help") == 0 || std::strcmp(psz, "-h") == 0)
            return ProgramInfoOption::Help;
        if (std::strcmp(psz, "--version") == 0 || std::strcmp(psz, "-V") == 0)
            return ProgramInfoOption::Version;
    }
    return ProgramInfoOption::None;
}

std::string ProgramHelpText()
{
    return kHelp;
}

std::string ProgramVersionText()
{
    return std::string("Tivanex (Tivane) ") + TIVANE_VERSION + "\n";
}

int AnswerProgramInfoOption(ProgramInfoOption option, std::FILE* pOut)
{
    if (option == ProgramInfoOption::None)
        return 0;
    const std::string text = option == ProgramInfoOption::Help ? ProgramHelpText() : ProgramVersionText();
    const bool bWritten = std::fwrite(text.data(), 1, text.size(), pOut) == text.size();
    // Buffered output may fail only when it is flushed, as on a full disk, so both steps must
    // succeed for a 0.
    return bWritten && std::fflush(pOut) == 0 ? 0 : 1;
}

CDisplayStartGuard::CDisplayStartGuard(std::FILE* pErr)
{
    g_pGuard = new GuardState;
    g_pGuard->pErr = pErr;
    g_pGuard->previous = qInstallMessageHandler(HoldStartMessages);
}

CDisplayStartGuard::~CDisplayStartGuard()
{
    Started();
}

void CDisplayStartGuard::Started()
{
    // Lets the destructor run after an explicit call without replaying anything twice.
    if (g_pGuard == nullptr)
        return;
    GuardState* pGuard = g_pGuard;
    // Restored before the pointer is cleared and the replay begins, so no new message reaches
    // HoldStartMessages without its state.
    qInstallMessageHandler(pGuard->previous);
    g_pGuard = nullptr;
    for (const HeldMessage& message : pGuard->held)
    {
        // The context borrows the category's characters, so the state is deleted only after the
        // loop. File, line and function were not kept and are passed on empty.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        if (pGuard->previous != nullptr)
            pGuard->previous(message.type, context, message.text);
    }
    delete pGuard;
}
