// What the print dialogs ask of the printer: its papers and bins, its least
// margins and its properties dialog, through replaceable functions (the
// window layer's printer queries, or printers a test describes), and the
// paper and split-sheet arithmetic the dialogs share.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/win/PrintDialog.h"
#include "model/settings/PageForm.h"

#include <functional>
#include <vector>

class CWnd;

struct PrintPaperInfo
{
    short code;
    CString name;
    int width; // tenths of a millimetre, portrait
    int length;
};

struct PrintBinInfo
{
    short code;
    CString name;
};

struct PrintPrinterQueries
{
    // Every paper and bin of the printer, in its order; none is dropped.
    std::function<std::vector<PrintPaperInfo>(const CString& device)> papers;
    std::function<std::vector<PrintBinInfo>(const CString& device)> bins;
    // What the printer cannot reach at each edge of the setting's paper,
    // tenths of a millimetre (left, top, right, bottom).
    std::function<CRect(const CString& device, const DEVMODE& dm)> leastMargins;
    // The printer's properties dialog on dm; true when confirmed.
    std::function<bool(CWnd* pParent, const CString& device, DEVMODE& dm)> properties;
};

// The queries in use; the defaults ask the window layer's printers (its
// paper kinds for a printer it does not list).
PrintPrinterQueries& GetPrintPrinterQueries();
void SetPrintPrinterQueries(PrintPrinterQueries queries);

// The device named by a setting.
CString PrintDeviceName(const DEVMODE& dm);
// The setting's paper (its own size when it gives one), tenths of a
// millimetre, turned for a landscape orientation; empty for an unknown paper.
CSize PrintPaperSize(const DEVMODE& dm);
CSize PrintPaperSize(const CString& device, short paper, bool bPortrait);

// A page's printed size at a print scale: its margins as they are, the rest
// of the paper scaled (tenths of a millimetre).
CSize ScaledFormSize(const FormData& form, int nScale);

// The sheets a page takes when split at a scale over the paper whose
// printable area is printable: in each direction one when the printed size
// equals the paper's, else the printed size over the printable one, a rest
// counting as one sheet more. Never below 1 and bounded for absurd inputs.
CSize SplitSheetCount(const FormData& form, int nScale, CSize paper, CSize printable);
// The printable part of one sheet of the setting's paper.
CSize PrintableSize(const CString& device, const DEVMODE& dm, CSize paper);
