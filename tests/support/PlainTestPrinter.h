// The one stand-in printer the printing tests start from: "Plain", A4 at
// the test device's resolution with small least margins, as the default.
#pragma once

#include "framework/win/AppPrinter.h"
#include "framework/win/PrinterCaps.h"

#include <vector>

inline void UsePlainA4TestPrinter()
{
    CTestPrinter printer;
    printer.name = "Plain";
    printer.papers = {{DMPAPER_A4, "A4", 2100, 2970}};
    printer.leastMargins = CRect(50, 42, 50, 42);
    AfxSetTestPrinters(std::vector<CTestPrinter>{printer}, "Plain");
    AfxFreeAppPrinterSetting();
}
