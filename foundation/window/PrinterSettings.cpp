/*
 * Works out paper sizes, printable sizes and sheet counts from the two global memory blocks of a
 * printer setting, and expands and draws header lines. The blocks are locked only while they are
 * read or handed to the driver, and most functions work on copies. Sheet counting joins the parts:
 * the paper and its orientation come from the device mode, the form is scaled to the size it
 * needs, and the two are divided. Header drawing first expands the codes of the text, then
 * measures and places the result beside an optional line.
 */
#include "foundation/window/PrinterSettings.h"

#include "foundation/draw/DrawingUtil.h"
#include "foundation/text/Numbering.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/win/PrintDialog.h"
#include "framework/win/PrinterCaps.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace
{

// The code is matched against dmPaperSize; width and length are in tenths of a millimetre, so code
// 9 gives 2100 by 2970, or 210 by 297 mm.
struct PaperSize
{
    short code;
    int width;
    int length;
};

constexpr PaperSize kPapers[] = {
    {1, 2159, 2794},  {2, 2159, 2794},   {3, 2794, 4318},  {4, 4318, 2794},  {5, 2159, 3556},  {6, 1397, 2159},
    {7, 1854, 2667},  {8, 2970, 4200},   {9, 2100, 2970},  {10, 2100, 2970}, {11, 1480, 2100}, {12, 2570, 3640},
    {13, 1820, 2570}, {14, 2159, 3302},  {15, 2150, 2750}, {16, 2540, 3556}, {17, 2794, 4318}, {18, 2159, 2794},
    {19, 990, 2260},  {20, 1041, 2413},  {21, 1143, 2641}, {22, 1219, 2794}, {23, 1270, 2921}, {24, 4318, 5588},
    {25, 5588, 8636}, {26, 8636, 11176}, {27, 1100, 2200}, {28, 1620, 2290}, {29, 3240, 4580}, {30, 2290, 3240},
    {31, 1140, 1620}, {32, 1140, 2290},  {33, 2500, 3530}, {34, 1760, 2500}, {35, 1760, 1250}, {36, 1100, 2300},
    {37, 990, 1905},  {38, 914, 1651},   {39, 3784, 2794}, {40, 2159, 3048}, {41, 2032, 3302},
};

// A driver never lists more papers than this; a larger count is not read.
constexpr int kMaxDriverPapers = 4096;

// The device mode copied out of the setting (the part this program knows).
bool ReadDevMode(const PrinterSetting& setting, DEVMODE& dm)
{
    if (setting.hDevMode == nullptr)
        return false;
    const SIZE_T size = GlobalSize(setting.hDevMode);
    const void* p = GlobalLock(setting.hDevMode);
    if (p == nullptr)
        return false;
    // Cleared first, because a block shorter than DEVMODE fills only part of it; the remaining
    // fields then read as zero.
    std::memset(&dm, 0, sizeof dm);
    std::memcpy(&dm, p, std::min<SIZE_T>(size, sizeof dm));
    GlobalUnlock(setting.hDevMode);
    // The block must reach at least to dmScale. The fields, orientation, paper size, length and
    // width that the callers read all lie before it.
    return size >= offsetof(DEVMODE, dmScale);
}

// Picks the device or the port name out of the block by its offset from the block's start. The
// result is a copy, so it outlives the unlock; a missing or too small block gives an empty string.
CString DevNamesText(HGLOBAL hDevNames, bool bPort)
{
    if (hDevNames == nullptr)
        return CString();
    const SIZE_T size = GlobalSize(hDevNames);
    const auto* p = static_cast<const char*>(GlobalLock(hDevNames));
    CString text;
    if (p != nullptr && size >= sizeof(DEVNAMES))
    {
        DEVNAMES names;
        std::memcpy(&names, p, sizeof names);
        const size_t at = bPort ? names.wOutputOffset : names.wDeviceOffset;
        // The search for the terminator ends with the block, so a name without one is cut there.
        if (at < size)
            text = CString(p + at, static_cast<int>(strnlen(p + at, size - at)));
    }
    if (p != nullptr)
        GlobalUnlock(hDevNames);
    return text;
}

// Appends up to nLength bytes of pText, never more than the output holds,
// and never half of a double-byte character.
void Append(char* pOut, size_t nOutSize, size_t& nAt, const char* pText, size_t nLength)
{
    if (nOutSize == 0)
        return;
    size_t i = 0;
    while (i < nLength)
    {
        // A lead byte at the very end of the text has no partner and counts as one byte.
        const size_t nChar = IsLeadByte932(static_cast<BYTE>(pText[i])) && i + 1 < nLength ? 2 : 1;
        // Room for the terminator is kept. With 8 bytes and 6 used, a double-byte character stops
        // here (6 + 2 >= 8), while a single byte still fits.
        if (nAt + nChar >= nOutSize)
            break;
        std::memcpy(pOut + nAt, pText + i, nChar);
        nAt += nChar;
        i += nChar;
    }
    pOut[nAt] = '\0';
}

void Append(char* pOut, size_t nOutSize, size_t& nAt, const CString& text)
{
    Append(pOut, nOutSize, nAt, text.GetString(), static_cast<size_t>(text.GetLength()));
}

// A dot at the start does not count as an extension: "plan.txt" becomes "plan", but ".plan" stays
// whole.
CString WithoutExtension(const CString& title)
{
    const int nDot = title.ReverseFind('.');
    return nDot > 0 ? title.Left(nDot) : title;
}

} // namespace

CSize OrientSize(int nWidth, int nHeight, bool bPortrait)
{
    return bPortrait ? CSize(nWidth, nHeight) : CSize(nHeight, nWidth);
}

// Tries its sources from the most specific to the least: explicit measures, the table of known
// codes, the driver's list, and at last the driver's own merge.
CSize GetPrinterPaperSize(const PrinterSetting& setting)
{
    DEVMODE dm;
    if (!ReadDevMode(setting, dm))
        return CSize(0, 0);
    // Both flags are needed; one measure alone does not describe a paper.
    if ((dm.dmFields & DM_PAPERLENGTH) && (dm.dmFields & DM_PAPERWIDTH))
        return CSize(dm.dmPaperWidth, dm.dmPaperLength);
    for (const PaperSize& p : kPapers)
        if (p.code == dm.dmPaperSize)
            return CSize(p.width, p.length);
    const CString device = DevNamesText(setting.hDevNames, false);
    const CString port = DevNamesText(setting.hDevNames, true);
    // Without a buffer the driver only returns the number of papers, which sizes the vector. The
    // second call has to return the same number before the list is used.
    const int nCount = DeviceCapabilities(device, port, DC_PAPERSIZE, nullptr, nullptr);
    if (dm.dmPaperSize > 0 && nCount >= dm.dmPaperSize && nCount <= kMaxDriverPapers)
    {
        std::vector<POINT> sizes(static_cast<size_t>(nCount));
        if (DeviceCapabilities(device, port, DC_PAPERSIZE, reinterpret_cast<LPSTR>(sizes.data()), nullptr) == nCount)
            return CSize(sizes[dm.dmPaperSize - 1].x, sizes[dm.dmPaperSize - 1].y);
    }
    // Last, the driver merges the setting into its own and says.
    DEVMODE copy = dm;
    // The copy is both input and output, so the setting's own block stays unchanged.
    if (DocumentProperties(nullptr, device, &copy, &copy, DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK)
        return CSize(copy.dmPaperWidth, copy.dmPaperLength);
    return CSize(0, 0);
}

CSize GetPaperSizeOriented(const PrinterSetting& setting)
{
    const CSize size = GetPrinterPaperSize(setting);
    DEVMODE dm;
    // A setting that cannot be read counts as portrait.
    const bool bPortrait = !ReadDevMode(setting, dm) || dm.dmOrientation == DMORIENT_PORTRAIT;
    return OrientSize(size.cx, size.cy, bPortrait);
}

CSize GetPrinterPageMetrics(const PrinterSetting& setting, int nWidth, int nHeight, bool bPortrait)
{
    const CSize oriented = OrientSize(nWidth, nHeight, bPortrait);
    CPrinterPageInfo info;
    int nPrintableWidth = 0, nPrintableHeight = 0;
    // Without page information the printable lengths stay 0; the dpi test also keeps the divisions
    // below from dividing by zero.
    if (AfxGetPrinterPageInfo(setting.hDevNames, setting.hDevMode, info) && info.dpi > 0)
    {
        // Millimetres, as the printer's context reports them.
        nPrintableWidth = info.printable.Width() * 254 / (info.dpi * 10);
        // At 300 dpi, 3000 pixels give 3000 * 254 / 3000 = 254 mm, which is ten inches.
        nPrintableHeight = info.printable.Height() * 254 / (info.dpi * 10);
    }
    DEVMODE dm;
    if (ReadDevMode(setting, dm) && dm.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(nPrintableWidth, nPrintableHeight);
    const CSize paper = GetPrinterPaperSize(setting);
    return CSize(oriented.cx + nPrintableWidth - paper.cx / 10, oriented.cy + nPrintableHeight - paper.cy / 10);
}

LONG PrinterDocumentProperties(const PrinterSetting& setting, CWnd* pParent, DWORD fMode)
{
    // The driver writes a whole DEVMODE back into this block, so a smaller one is turned away.
    if (setting.hDevMode == nullptr || GlobalSize(setting.hDevMode) < sizeof(DEVMODE))
        return IDCANCEL;
    auto* pdm = static_cast<DEVMODE*>(GlobalLock(setting.hDevMode));
    if (pdm == nullptr)
        return IDCANCEL;
    // Input and output are the same locked block, so what the user changes in the driver's dialog
    // lands directly in the setting.
    const LONG result = DocumentProperties(pParent, DevNamesText(setting.hDevNames, false), pdm, pdm, fMode);
    GlobalUnlock(setting.hDevMode);
    // Driver errors are negative; callers see them as a cancel.
    return result < 0 ? IDCANCEL : result;
}

// Names longer than 255 bytes are cut. The text holds only until the next call, including the one
// IsEpsonPrinter makes, so a caller that keeps it must copy it.
const char* GetPrinterDeviceName(const PrinterSetting& setting)
{
    static char buffer[256];
    const CString name = DevNamesText(setting.hDevNames, false);
    const size_t n = std::min<size_t>(static_cast<size_t>(name.GetLength()), sizeof buffer - 1);
    std::memcpy(buffer, name.GetString(), n);
    buffer[n] = '\0';
    return buffer;
}

bool IsEpsonPrinter(const PrinterSetting& setting)
{
    // Compares the first five letters without regard to case; a name with the word further in does
    // not match.
    return strncasecmp(GetPrinterDeviceName(setting), "EPSON", 5) == 0;
}

bool IsMonochromeDC(CDC* pDC)
{
    // One bit per pixel in one plane gives 1; more bits or more planes give a larger product.
    return pDC != nullptr && pDC->GetDeviceCaps(BITSPIXEL) * pDC->GetDeviceCaps(PLANES) == 1;
}

// Only the area inside the margins is scaled; the margins keep their size. A width of 2100 with
// margins of 100 each at 200 percent needs 200 + 1900 * 200 / 100 = 4000. The wide type keeps the
// product from overflowing before the division.
CPoint GetRequiredPaperSize(const PrintFormSize& form, int nPercentage)
{
    const long long nLeftRight = static_cast<long long>(form.Margin.left) + form.Margin.right;
    const long long nTopBottom = static_cast<long long>(form.Margin.top) + form.Margin.bottom;
    return CPoint(static_cast<int>(nLeftRight + (form.Width - nLeftRight) * nPercentage / 100),
                  static_cast<int>(nTopBottom + (form.Height - nTopBottom) * nPercentage / 100));
}

CSize ComputePrintSheets(const PrinterSetting& setting, int nPaperWidth, int nPaperLength, bool bPortrait,
                         const PrintFormSize& form, int nPercentage)
{
    const CPoint need = GetRequiredPaperSize(form, nPercentage);
    const CSize paper = OrientSize(nPaperWidth, nPaperLength, bPortrait);
    // The extra 5 carries through to the result, so each printable length grows by half a
    // millimetre and a form that is over by no more than that stays on one sheet.
    const CSize printable = GetPrinterPageMetrics(setting, nPaperWidth + 5, nPaperLength + 5, bPortrait);
    // A page always takes a sheet; a printer without a printable area
    // prints it on one.
    auto count = [](int nNeed, int nPaper, int nPrintable) {
        // A form exactly as large as the paper takes one sheet, even though the printable area may
        // be smaller than the paper.
        if (nNeed == nPaper || nPrintable <= 0 || nNeed <= 0)
            return 1;
        // Rounds up: a need of 4000 on 1950 printable gives (4000 + 1949) / 1950 = 3, since two
        // sheets cover only 3900.
        return std::max(1, (nNeed + nPrintable - 1) / nPrintable);
    };
    return CSize(count(need.x, paper.cx, printable.cx), count(need.y, paper.cy, printable.cy));
}

CSize CountPrintSheets(const PrinterSetting& setting, const PrintFormSize& form, int nPercentage)
{
    const CSize paper = GetPrinterPaperSize(setting);
    DEVMODE dm;
    const bool bPortrait = !ReadDevMode(setting, dm) || dm.dmOrientation == DMORIENT_PORTRAIT;
    return ComputePrintSheets(setting, paper.cx, paper.cy, bPortrait, form, nPercentage);
}

CSize GetPrintPageLayout(const PRINTDLG& pd, const PrintFormSize& form, int nPercentage)
{
    // The handles are only borrowed; they are not freed here and stay with the dialog's structure.
    PrinterSetting setting;
    setting.hDevMode = pd.hDevMode;
    setting.hDevNames = pd.hDevNames;
    return CountPrintSheets(setting, form, nPercentage);
}

int ExpandHeaderText(const PrintHeaderTexts& texts, const CString& strText, int nStyle, int nPage, int nPageCount,
                     char* pOut, size_t nOutSize)
{
    if (pOut == nullptr || nOutSize == 0)
        return 0;
    pOut[0] = '\0';
    size_t nAt = 0;
    // The time is taken once, so the date and the clock in one text belong to the same moment.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32], clock[16];
    std::strftime(date, sizeof date, "%Y/%m/%d", &local);
    std::strftime(clock, sizeof clock, "%H:%M", &local);

    const char* p = strText.GetString();
    const int nLength = strText.GetLength();
    int i = 0;
    while (i < nLength)
    {
        int nNext = i;
        // Finds the end of the plain run up to the next "&", stepping by whole characters. The run
        // is copied as it is; then the code is replaced, so "&&p" comes out as "&p".
        while (nNext < nLength && p[nNext] != '&')
            nNext = NextCharIndex(p, nLength, nNext);
        Append(pOut, nOutSize, nAt, p + i, static_cast<size_t>(nNext - i));
        if (nNext >= nLength)
            break;
        // "&" and the character after it.
        if (nNext + 1 >= nLength)
            break;
        switch (p[nNext + 1])
        {
        case '&':
            Append(pOut, nOutSize, nAt, "&", 1);
            break;
        case 'a':
            // Page numbers start at 1 and the vector at 0; a page without a name adds nothing.
            if (nPage >= 1 && static_cast<size_t>(nPage) <= texts.PageNames.size())
                Append(pOut, nOutSize, nAt, texts.PageNames[static_cast<size_t>(nPage) - 1]);
            break;
        case 'd':
            Append(pOut, nOutSize, nAt, date, std::strlen(date));
            break;
        case 'f':
            Append(pOut, nOutSize, nAt, texts.FullPath);
            break;
        case 'n':
            // The current page's theme comes first; the title without its extension stands in when
            // the theme is empty.
            Append(pOut, nOutSize, nAt,
                   texts.CurrentPageTheme.IsEmpty() ? WithoutExtension(texts.Title) : texts.CurrentPageTheme);
            break;
        case 'o':
            Append(pOut, nOutSize, nAt, FormatOrdinal(nPageCount, nStyle));
            break;
        case 'p':
            Append(pOut, nOutSize, nAt, FormatOrdinal(nPage, nStyle));
            break;
        case 't':
            Append(pOut, nOutSize, nAt, clock, std::strlen(clock));
            break;
        // An unknown code vanishes together with its "&".
        default:
            break;
        }
        // Steps over the whole character after "&", so a double-byte one is not split.
        i = NextCharIndex(p, nLength, nNext + 1);
    }
    return static_cast<int>(nAt);
}

CString ExpandHeaderText(const PrintHeaderTexts& texts, const CString& strText, int nStyle, int nPage, int nPageCount)
{
    char buffer[kHeaderTextBuffer];
    const int n = ExpandHeaderText(texts, strText, nStyle, nPage, nPageCount, buffer, sizeof buffer);
    return CString(buffer, n);
}

bool HeaderHasPageCode(const CString& strText)
{
    const char* p = strText.GetString();
    const int nLength = strText.GetLength();
    for (int i = 0; i + 1 < nLength; ++i)
    {
        if (p[i] != '&')
            continue;
        if (p[i + 1] == 'p')
            return true;
        // Skips the character after "&", as the expansion does. In "&&p" the second "&" is thus
        // used up and the p is plain text, so the answer is false.
        ++i;
    }
    return false;
}

void DrawPrintHeader(CDC* pDC, const PrintHeaderTexts& texts, const PrintHeaderItem& item, int nStyle, int nPage,
                     int nPageCount, int nWidth, int nHeight, int nEdgeX, int nEdgeY, int nScale, bool bVertical)
{
    if (pDC == nullptr)
        return;
    pDC->SetBkMode(TRANSPARENT);
    const int nDpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    // The gap grows with the scale in percent: at 600 dpi MulDiv gives 7, so 7 pixels at 100 and
    // 14 at 200.
    const int nGap = nScale * MulDiv(nDpiY, 1, 86) / 100;
    const CString text = ExpandHeaderText(texts, item.Text, nStyle, nPage, nPageCount);
    if (!text.IsEmpty())
    {
        LOGFONT lf{};
        FindFont(pDC, item.FaceName, &lf, DEFAULT_CHARSET);
        // 72000 is 72 points to the inch times 10 for tenths of a point times 100 for percent.
        // Size 120 at scale 100 and 600 dpi gives 100; the minus sign asks for character height,
        // not cell height. The fields are set after FindFont has been given the structure, so the
        // item's values are the ones that hold.
        lf.lfHeight = -MulDiv(item.Size * nScale, nDpiY, 72000);
        lf.lfWidth = 0;
        lf.lfWeight = item.Bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = item.Italic ? 1 : 0;
        // Angles are in tenths of a degree, so 2700 makes the text run downwards.
        lf.lfEscapement = lf.lfOrientation = bVertical ? 2700 : 0;
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOld = pDC->SelectObject(&font);
        const CSize extent = pDC->GetTextExtent(text);
        auto place = [&](int nRoom) {
            // In a room of 1000, a text 300 long starts at 350 when centred and at 700 when right
            // aligned. One longer than the room starts at 0 rather than before the edge.
            const int n = item.Position == 1 ? (nRoom - extent.cx) / 2 : item.Position == 2 ? nRoom - extent.cx : 0;
            return std::max(n, 0);
        };
        int x, y;
        if (bVertical)
        {
            x = item.Separator ? nEdgeX + nGap : nEdgeX;
            y = place(nHeight);
        }
        else
        {
            x = place(nWidth);
            y = item.Separator ? nEdgeY - nGap : nEdgeY;
        }
        pDC->TextOut(x, y, text);
        // The old font goes back before the new one is destroyed at the end of this block; a font
        // still selected into a context must not be deleted.
        pDC->SelectObject(pOld);
    }
    if (item.Separator)
    {
        // Scale 100 gives a pen of width 1; a scale below 100 gives 0, which GDI draws one pixel
        // wide.
        CPen pen(PS_SOLID, nScale / 100, RGB(0, 0, 0));
        CPen* pOld = pDC->SelectObject(&pen);
        if (bVertical)
        {
            pDC->MoveTo(nEdgeX, 0);
            // LineTo leaves out its end point, hence the one more.
            pDC->LineTo(nEdgeX, nHeight + 1);
        }
        else
        {
            pDC->MoveTo(0, nEdgeY);
            pDC->LineTo(nWidth + 1, nEdgeY);
        }
        pDC->SelectObject(pOld);
    }
}
