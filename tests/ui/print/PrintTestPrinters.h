// Printers the print dialog tests describe: papers, bins and least margins
// through the dialogs' printer queries, and the names the print dialog lists.
#pragma once

#include "framework/core/CodePage.h"
#include "framework/win/PrintDialog.h"
#include "ui/print/PrintPrinter.h"

#include <cstdio>
#include <cstring>
#include <vector>

// "Office": A4, A3, B4 and two bins, odd least margins (tenths of a
// millimetre: 4.3, 5.1, 3.7, 12.9). "Plain": A4 and 150 made-up papers, no
// bins, no margins.
inline void InstallTestPrinters()
{
    AfxSetPrinterNames(std::vector<CString>{"Office", "Plain"}, "Office");
    PrintPrinterQueries q;
    q.papers = [](const CString& device) {
        std::vector<PrintPaperInfo> papers{{DMPAPER_A4, "A4", 2100, 2970}};
        if (std::strcmp(device, "Office") == 0)
        {
            papers.push_back({DMPAPER_A3, "A3", 2970, 4200});
            papers.push_back({DMPAPER_B4, Utf8ToCp932("B4 (JIS)"), 2570, 3640});
        }
        else
            for (int i = 0; i < 150; ++i)
            {
                char name[32];
                std::snprintf(name, sizeof name, "Roll %d", i + 1);
                papers.push_back({static_cast<short>(300 + i), name, 1000 + i * 10, 2000 + i * 10});
            }
        return papers;
    };
    q.bins = [](const CString& device) {
        std::vector<PrintBinInfo> bins;
        if (std::strcmp(device, "Office") == 0)
            bins = {{1, Utf8ToCp932("上段トレイ")}, {4, Utf8ToCp932("手差し")}};
        return bins;
    };
    q.leastMargins = [](const CString& device, const DEVMODE&) {
        return std::strcmp(device, "Office") == 0 ? CRect(43, 51, 37, 129) : CRect(0, 0, 0, 0);
    };
    SetPrintPrinterQueries(q);
}

inline void RemoveTestPrinters()
{
    AfxSetPrinterNames(std::nullopt);
    SetPrintPrinterQueries(PrintPrinterQueries{});
}

// A setting of the printer on a paper, in global memory the caller frees.
inline HGLOBAL MakeTestDevMode(const char* device, short paper, short orientation = DMORIENT_PORTRAIT)
{
    HGLOBAL h = AfxMakeDevMode(device);
    auto* pdm = static_cast<DEVMODE*>(GlobalLock(h));
    pdm->dmPaperSize = paper;
    pdm->dmOrientation = orientation;
    pdm->dmDefaultSource = 1;
    GlobalUnlock(h);
    return h;
}
