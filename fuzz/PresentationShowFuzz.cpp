// A document's presentation over its own pages: any bytes opened as a
// ".tvx" document, then shown as the slide show shows it (its range, loop
// and automatic options, transitions, the element animation steps of each
// page's presentation order), advanced through steps and pages, stepped
// back, and ended, on a test clock so that pauses and timers cost nothing.
// The range and the page shown always lie within the document's pages.
#include "FuzzDocument.h"
#include "FuzzFiles.h"
#include "document/OlvoDoc.h"
#include "document/UndoStore.h"
#include "framework/os/Profile.h"
#include "framework/os/TestClock.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramResources.h"
#include "views/presentation/PageTransition.h"
#include "views/presentation/SlideShowWnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

// Advances and steps back an input takes at most; a looping show has no end.
constexpr int kMaxMoves = 48;

// Runs events until the next page is drawn and no advance waits, at most a
// few seconds of real time.
void Settle(CSlideShowWnd& show)
{
    QElapsedTimer timer;
    timer.start();
    while ((show.GetWaitingAdvances() != 0 || show.GetOtherBuffer().IsBusy()) && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CheckWithin(const CSlideShowWnd& show, int nPages)
{
    const int nFirst = show.GetRangeFirst();
    const int nCount = show.GetRangeCount();
    if (nFirst < 0 || nCount < 0 || nFirst + nCount > nPages || show.GetCurrentPage() < 0 ||
        show.GetCurrentPage() >= nPages)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("XDG_CONFIG_HOME", (FuzzFolder() + "/config").c_str(), 1);
    StartDocumentFuzzing(argc, argv, true);
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    OpenProgramProfile();
    ReadProgramSettings();
    RegisterKindPainters();
    RegisterProgramResources();
    // Every transition in two frames, and the machine type as a profile
    // would hold it: the trials time themselves by the tick count, which
    // the test clock moves only by their own readings.
    CPageTransition::SetFixedFrameCount(2);
    CPageTransition::SetMachineType(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = FuzzFolder() + "/show.tvx";
    WriteFuzzFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    COlvoDoc doc;
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnOpenDocument(path.c_str()) || doc.GetPageCount() <= 0)
    {
        CUndoStore::WaitForWriters();
        return 0;
    }
    const int nPages = doc.GetPageCount();
    {
        CTestClock clock(0, 1);
        CSlideShowWnd show(&doc);
        bool bEnded = false;
        show.SetEndHandler([&bEnded] { bEnded = true; });
        if (show.Create(WS_VISIBLE, CRect(0, 0, 320, 240)))
        {
            Settle(show);
            CheckWithin(show, nPages);
            for (int i = 0; i < kMaxMoves && !bEnded && show.GetSafeHwnd() != nullptr; ++i)
            {
                if (i % 5 == 4)
                    show.GoBack();
                else
                    show.Advance();
                clock.Advance(1000);
                Settle(show);
                CheckWithin(show, nPages);
            }
            if (show.GetSafeHwnd() != nullptr)
                show.DestroyWindow();
        }
    }
    CUndoStore::WaitForWriters();
    return 0;
}
