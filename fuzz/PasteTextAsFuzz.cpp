// Text another program put on the clipboard, pasted by the diagram view's
// "paste as" commands: the first byte picks the command (cards and islands
// from tab-indented lines, a text frame, a rich-text frame, a row of work
// cards, a nine-cell frame with lower frames) and how the rest is read as
// text. The view is a real one in a child frame of a plain main
// window, over a new document each time; the document is written
// afterwards, so a paste that left it inconsistent shows up too.
#include "FuzzDocument.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/WinApp.h"
#include "model/render/ElementPaint.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramResources.h"
#include "views/diagram/DiagramView.h"

#include <QApplication>
#include <QClipboard>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{

const UINT kCommands[] = {ID_PASTE_AS_CARDS, ID_PASTE_AS_TEXT_FRAME, ID_PASTE_AS_RICH_TEXT, ID_PASTE_AS_WORK_CARDS,
                          ID_PASTE_AS_NINE_CELL_FRAME};

CMDIFrameWnd* g_pMain = nullptr;

void Pump()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartDocumentFuzzing(argc, argv, true);
    RegisterKindPainters();
    RegisterProgramResources();
    static CWinApp s_app("Tivane");
    g_pMain = new CMDIFrameWnd;
    if (!g_pMain->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 760)))
        std::abort();
    s_app.m_pMainWnd = g_pMain;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // UTF-8, or UTF-16 for any text a program can offer.
    const auto* pText = reinterpret_cast<const char*>(data + 1);
    const size_t nText = size - 1;
    std::vector<char16_t> units(data[0] & 0x80 ? nText / 2 : 0);
    if (!units.empty())
        std::memcpy(units.data(), pText, units.size() * 2);
    QGuiApplication::clipboard()->setText(data[0] & 0x80
                                              ? QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()))
                                              : QString::fromUtf8(pText, static_cast<qsizetype>(nText)));

    COlvoDoc doc;
    doc.m_bAutoDelete = FALSE;
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    context.m_pNewViewClass = RUNTIME_CLASS(CDiagramView);
    auto* pChild = new CMDIChildWnd;
    if (!pChild->Create(nullptr, "doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 840, 660), g_pMain,
                        &context))
        std::abort();
    auto* pView = dynamic_cast<CDiagramView*>(pChild->GetDlgItem(AFX_IDW_PANE_FIRST));
    if (pView == nullptr)
        std::abort();
    pChild->SetActiveView(pView);
    pView->OnInitialUpdate();

    pView->SendMessage(WM_COMMAND, kCommands[data[0] % std::size(kCommands)], 0);
    // No more elements than lines: a card, work card or frame each.
    const QString text = QGuiApplication::clipboard()->text();
    if (doc.GetPage(0)->GetObjectCount() > text.count(QLatin1Char('\n')) + 1)
        std::abort();
    Pump();
    pChild->DestroyWindow();
    Pump();
    StoreDocumentInMemory(doc);
    return 0;
}
