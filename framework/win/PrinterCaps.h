// What a printer offers: its papers and bins (DeviceCapabilities), its
// printable area and resolution, and the device-mode editing of
// DocumentProperties (our own dialog). Printers come from Qt's printer
// information (CUPS here) unless a test has described its own: a described
// printer has papers, bins, least margins, a resolution and may copy and
// collate by itself; it prints to a PDF file.
//
// Kept from the platform: the DC_ query codes and their buffer layouts
// (papers as WORDs, sizes as POINTs in tenths of a millimetre, paper names
// 64 bytes each, bin names 24 bytes each), a null buffer asks for the count,
// -1 for an unknown printer or query.
// Where this differs: lists are never cut short; bins of a real printer are
// its CUPS media sources by their keywords, numbered DMBIN_ where the
// platform has a bin for them and from 256 otherwise.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/win/PrintDialog.h"

#include <optional>
#include <vector>

class CDC;
class CWnd;
class QPrinter;

constexpr WORD DC_PAPERS = 2;
constexpr WORD DC_PAPERSIZE = 3;
constexpr WORD DC_BINS = 6;
constexpr WORD DC_COPIES = 18;
constexpr WORD DC_BINNAMES = 12;
constexpr WORD DC_PAPERNAMES = 16;
constexpr WORD DC_COLLATE = 22;
constexpr int kPaperNameLength = 64;
constexpr int kBinNameLength = 24;

constexpr short DMBIN_UPPER = 1;
constexpr short DMBIN_LOWER = 2;
constexpr short DMBIN_MANUAL = 4;
constexpr short DMBIN_CASSETTE = 14;

// DocumentProperties modes.
constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_PROMPT = 4;
constexpr DWORD DM_IN_BUFFER = 8;

// A printer a test describes. Papers and bins keep their order.
struct CTestPrinter
{
    struct Paper
    {
        short code;
        CString name;
        int width; // tenths of a millimetre, portrait
        int length;
    };
    struct Bin
    {
        short code;
        CString name;
    };
    CString name;
    std::vector<Paper> papers;
    std::vector<Bin> bins;
    CRect leastMargins; // tenths of a millimetre: left, top, right, bottom
    int dpi = 300;
    bool copiesItself = false; // copies and collation done by the printer
    short defaultPaper = DMPAPER_A4;
    // The PDF file its jobs write when a job names none of its own (as a
    // queue whose device is a file).
    CString outputFile;
};

// Replaces the printers (and the printer names of the dialogs) with these;
// nullopt gives Qt's printers back.
void AfxSetTestPrinters(std::optional<std::vector<CTestPrinter>> printers, CString strDefault = CString());
const CTestPrinter* AfxFindTestPrinter(const CString& strDevice);

// The platform's query. pOutput may be null to ask for the count; otherwise
// it must hold the whole list (ask for the count first).
int DeviceCapabilities(LPCSTR pDevice, LPCSTR pPort, WORD fwCapability, LPSTR pOutput, const DEVMODE* pDevMode);

// The printer's paper, printable area and resolution for a setting, as its
// printer DC would report them (orientation applied). Lengths in dots.
struct CPrinterPageInfo
{
    int dpi = 0;
    CSize physical;  // whole sheet
    CRect printable; // on the sheet
};
bool AfxGetPrinterPageInfo(HGLOBAL hDevNames, HGLOBAL hDevMode, CPrinterPageInfo& info);

// Sets a QPrinter up for a setting: printer, paper, orientation; for a
// described printer also its least margins and resolution, and PDF output
// to strOutputFile, else to its own output file (a real printer takes
// strOutputFile as print-to-file).
void AfxSetUpPrinter(QPrinter& printer, HGLOBAL hDevNames, HGLOBAL hDevMode, const CString& strOutputFile = CString());

// Edits a device mode: DM_IN_BUFFER merges pDevModeInput, DM_IN_PROMPT
// shows the printer's properties dialog, DM_OUT_BUFFER writes pDevModeOutput.
// With fMode 0 the size a device mode needs. IDOK, IDCANCEL, or -1 for an
// unknown printer.
LONG DocumentProperties(CWnd* pParent, LPCSTR pDeviceName, DEVMODE* pDevModeOutput, const DEVMODE* pDevModeInput,
                        DWORD fMode);

// ResetDC: the running print job's context takes the device mode's paper
// and orientation from its next page on (StartPage). FALSE for a context
// that is not a running job's.
BOOL AfxResetPrinterDC(CDC* pDC, const DEVMODE* pDevMode);
