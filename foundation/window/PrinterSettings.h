// Printer settings, print headers and sheet counts: the paper of a printer
// setting whatever its driver gives, the sheets a page needs when printed
// larger than the paper, the header and footer texts with their codes, and
// two questions about printers and device contexts the views' printing
// asks. Lengths on paper are in tenths of a millimetre.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/win/GlobalMemory.h"
#include "framework/win/PrintDialog.h"

#include <cstddef>
#include <vector>

class CDC;
class CWnd;

// The pair of blocks the print dialog fills.
struct PrinterSetting
{
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
};

// The size and margins of a page form (tenths of a millimetre).
struct PrintFormSize
{
    LONG Width = 0;
    LONG Height = 0;
    RECT Margin{}; // left, top, right, bottom
};

// The document's texts a header or footer may show; the document fills it.
struct PrintHeaderTexts
{
    std::vector<CString> PageNames; // by page number from 1
    CString FullPath;
    CString CurrentPageTheme;
    CString Title;
};

// One header or footer line as it is drawn.
struct PrintHeaderItem
{
    CString Text;     // with "&" codes
    int Position = 0; // 0 left, 1 centred, 2 right
    bool Separator = false;
    CString FaceName;
    int Size = 0; // tenths of a point
    bool Bold = false;
    bool Italic = false;
};

// The longest expanded header text, terminator included.
constexpr size_t kHeaderTextBuffer = 1024;

// The paper (width, length), portrait; (0, 0) when nothing gives it.
CSize GetPrinterPaperSize(const PrinterSetting& setting);
CSize OrientSize(int nWidth, int nHeight, bool bPortrait);
CSize GetPaperSizeOriented(const PrinterSetting& setting);
// The printable size for a paper of (nWidth, nHeight) on the setting's printer.
CSize GetPrinterPageMetrics(const PrinterSetting& setting, int nWidth, int nHeight, bool bPortrait);
// DocumentProperties on the setting's device mode (in and out); IDCANCEL
// when the printer is unknown.
LONG PrinterDocumentProperties(const PrinterSetting& setting, CWnd* pParent, DWORD fMode);
// The device name, in a buffer every call shares.
const char* GetPrinterDeviceName(const PrinterSetting& setting);
bool IsEpsonPrinter(const PrinterSetting& setting);
bool IsMonochromeDC(CDC* pDC);

// The paper a form needs at a print percentage.
CPoint GetRequiredPaperSize(const PrintFormSize& form, int nPercentage);
// Sheets across and down.
CSize ComputePrintSheets(const PrinterSetting& setting, int nPaperWidth, int nPaperLength, bool bPortrait,
                         const PrintFormSize& form, int nPercentage);
CSize CountPrintSheets(const PrinterSetting& setting, const PrintFormSize& form, int nPercentage);
// The same for the setting the print dialog holds.
CSize GetPrintPageLayout(const PRINTDLG& pd, const PrintFormSize& form, int nPercentage);

// Expands the codes of a header text into pOut (nOutSize bytes, zero
// ended): the text is cut at a whole character where it would not fit.
// The length written.
int ExpandHeaderText(const PrintHeaderTexts& texts, const CString& strText, int nStyle, int nPage, int nPageCount,
                     char* pOut, size_t nOutSize);
CString ExpandHeaderText(const PrintHeaderTexts& texts, const CString& strText, int nStyle, int nPage, int nPageCount);
bool HeaderHasPageCode(const CString& strText);
void DrawPrintHeader(CDC* pDC, const PrintHeaderTexts& texts, const PrintHeaderItem& item, int nStyle, int nPage,
                     int nPageCount, int nWidth, int nHeight, int nEdgeX, int nEdgeY, int nScale, bool bVertical);
