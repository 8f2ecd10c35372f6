// A keystroke in a cell of a 40 x 40 table being edited in place: the key
// reaches the cell's entry, which fits itself, then the text is stored into
// the cell (which refits it) and the cell is repainted into the table's
// editing snapshot. Goal: within 4 ms a keystroke; the ratio is printed.
#include "bench/FastestReporter.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "model/settings/StyleSettings.h"
#include "resources/Tamble/Tamble.h"
#include "ui/controls/TextEntry.h"
#include "views/diagram/DiagramElementServices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

constexpr double kGoalSeconds = 0.004;

void BM_CellKeystroke(benchmark::State& state)
{
    CWnd view;
    view.CreateEx(0, nullptr, "diagram", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 1600, 1200), nullptr, 0);
    auto table = std::make_unique<COlvoObject>(ElementKind::Table, &GetAppStyleTable());
    table->m_ObjectData.Rect = RECT{20, 20, 20 + 40 * 60, 20 + 40 * 24};
    table->m_ObjectData.Property.TableSheet.ColCount = 40;
    table->m_ObjectData.Property.TableSheet.RowCount = 40;
    table->CreateCells();
    table->SetTableSize(40, 40, true);
    table->UpdateLayout(false);
    for (int i = 0; i < table->GetTableEntryCount(); ++i)
        table->GetTableCell(i)->SetText("123");
    CWnd* pEditor = table->BeginInPlaceEdit(&view, 100, false, false);
    auto* pEntry = dynamic_cast<CTextEntry*>(pEditor);
    if (!pEntry || !table->m_pDrawCache)
    {
        state.SkipWithError("no entry or snapshot");
        return;
    }
    QWidget* pWidget = pEntry->GetWidget();
    int n = 0;
    for (auto _ : state)
    {
        // Long texts would measure the wrapping of one cell, not a keystroke.
        if (++n % 8 == 0)
        {
            state.PauseTiming();
            pEntry->SetWindowText("");
            state.ResumeTiming();
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
        QCoreApplication::sendEvent(pWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, "5");
        QCoreApplication::sendEvent(pWidget, &release);
        pEntry->StoreText();
    }
    // What was typed reached the cell.
    if (std::strchr(pEntry->GetObject()->GetText(false), '5') == nullptr)
        state.SkipWithError("the keystrokes did not reach the cell");
    table->EndInPlaceEdit();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_CellKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    CDiagramElementServices services;
    SetElementServices(&services);
    RegisterKindPainters();
    if (GetAppStyleTable().Find(OlvoLoadString(40205)) == nullptr)
        AddBuiltInStyles(GetAppStyleTable());
    benchmark::Initialize(&argc, argv);
    CFastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double seconds = 0;
    if (reporter.Fastest("BM_CellKeystroke", seconds))
        std::printf("keystroke in a 40 x 40 table cell: %.3f ms, goal %.1f ms (%.2f of the goal)\n", seconds * 1000,
                    kGoalSeconds * 1000, seconds / kGoalSeconds);
    benchmark::Shutdown();
    SetElementServices(nullptr);
    return 0;
}
