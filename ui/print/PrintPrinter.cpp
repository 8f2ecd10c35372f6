/*
 * Gives the print dialogs their paper lists, bins, unreachable edges and properties dialog through
 * one shared table of functions, and does the size arithmetic built on them. The table is filled
 * with the window layer's queries at first use, and replacing it changes what later lookups see.
 * Paper sizes come from a setting or from the table; a form and a scale give a printed size, which
 * divided by the printable part of a sheet gives the sheet count.
 */
#include "ui/print/PrintPrinter.h"

#include "framework/core/CodePage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/win/GlobalMemory.h"
#include "framework/win/PrinterCaps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{

// The fallback list. Names are converted from UTF-8 to code page 932 so that they match the
// program's other strings.
std::vector<PrintPaperInfo> FrameworkPaperKinds()
{
    std::vector<PrintPaperInfo> out;
    for (const CPaperKind& kind : AfxPaperKinds())
        out.push_back({kind.code, Utf8ToCp932(kind.name), kind.width, kind.length});
    return out;
}

// A printer's own list is believed only up to this length.
constexpr int kMaxListed = 4096;

// Asks for the number of entries only, by passing no output buffer. A failed query (-1), an empty
// list and one above kMaxListed all give 0, so callers can size their buffers from the result
// without further checks.
int ListedCount(const CString& device, WORD query)
{
    const int n = DeviceCapabilities(device, "", query, nullptr, nullptr);
    return n > 0 && n <= kMaxListed ? n : 0;
}

// The name fields have a fixed width and carry no terminator when the name fills them, so the
// length is bounded by the field.
CString FixedName(const char* p, int nLength)
{
    return CString(p, static_cast<int>(strnlen(p, static_cast<size_t>(nLength))));
}

std::vector<PrintPaperInfo> PrinterPapers(const CString& device)
{
    const int n = ListedCount(device, DC_PAPERS);
    // Codes, sizes and names are parallel lists joined by index. Unless all three counts agree,
    // entry i of one could belong to another paper, so the fallback list is used instead.
    if (n == 0 || ListedCount(device, DC_PAPERSIZE) != n || ListedCount(device, DC_PAPERNAMES) != n)
        return FrameworkPaperKinds();
    std::vector<WORD> codes(static_cast<size_t>(n));
    std::vector<POINT> sizes(static_cast<size_t>(n));
    std::vector<char> names(static_cast<size_t>(n) * kPaperNameLength);
    DeviceCapabilities(device, "", DC_PAPERS, reinterpret_cast<LPSTR>(codes.data()), nullptr);
    DeviceCapabilities(device, "", DC_PAPERSIZE, reinterpret_cast<LPSTR>(sizes.data()), nullptr);
    DeviceCapabilities(device, "", DC_PAPERNAMES, names.data(), nullptr);
    std::vector<PrintPaperInfo> out;
    for (size_t i = 0; i < codes.size(); ++i)
        out.push_back({static_cast<short>(codes[i]), FixedName(&names[i * kPaperNameLength], kPaperNameLength),
                       static_cast<int>(sizes[i].x), static_cast<int>(sizes[i].y)});
    return out;
}

std::vector<PrintBinInfo> PrinterBins(const CString& device)
{
    const int n = ListedCount(device, DC_BINS);
    // Bins have no fallback: an empty list is a valid answer, and the split dialog then disables
    // its bin box.
    if (n == 0 || ListedCount(device, DC_BINNAMES) != n)
        return {};
    std::vector<WORD> codes(static_cast<size_t>(n));
    std::vector<char> names(static_cast<size_t>(n) * kBinNameLength);
    DeviceCapabilities(device, "", DC_BINS, reinterpret_cast<LPSTR>(codes.data()), nullptr);
    DeviceCapabilities(device, "", DC_BINNAMES, names.data(), nullptr);
    std::vector<PrintBinInfo> out;
    for (size_t i = 0; i < codes.size(); ++i)
        out.push_back({static_cast<short>(codes[i]), FixedName(&names[i * kBinNameLength], kBinNameLength)});
    return out;
}

// Builds temporary device names and a copy of the setting, because the page query takes global
// handles; both are freed here. When the query fails the margins stay zero, which makes the whole
// paper count as printable.
CRect PrinterLeastMargins(const CString& device, const DEVMODE& dm)
{
    HGLOBAL hNames = AfxMakeDevNames("CUPS", device, device, FALSE);
    HGLOBAL hMode = GlobalAlloc(GHND, sizeof(DEVMODE));
    CRect margins(0, 0, 0, 0);
    if (auto* p = static_cast<DEVMODE*>(GlobalLock(hMode)))
    {
        *p = dm;
        GlobalUnlock(hMode);
        CPrinterPageInfo info;
        if (AfxGetPrinterPageInfo(hNames, hMode, info) && info.dpi > 0)
        {
            // Dots to tenths of a millimetre, 254 to the inch: 100 dots at 600 dpi give 42.
            // Negative distances become 0.
            const auto tenths = [&](int dots) { return std::max(0, MulDiv(dots, 254, info.dpi)); };
            margins = CRect(tenths(info.printable.left), tenths(info.printable.top),
                            tenths(info.physical.cx - info.printable.right),
                            tenths(info.physical.cy - info.printable.bottom));
        }
    }
    GlobalFree(hMode);
    GlobalFree(hNames);
    return margins;
}

// By default the dialogs ask the window layer's printers.
PrintPrinterQueries DefaultQueries()
{
    PrintPrinterQueries q;
    q.papers = PrinterPapers;
    q.bins = PrinterBins;
    q.leastMargins = PrinterLeastMargins;
    q.properties = [](CWnd* pParent, const CString& device, DEVMODE& dm) {
        // The dialog writes to a separate copy, so a cancelled or failed dialog leaves the
        // caller's setting as it was.
        DEVMODE out = dm;
        if (DocumentProperties(pParent, device, &out, &dm, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER) != IDOK)
            return false;
        dm = out;
        return true;
    };
    return q;
}

PrintPrinterQueries& Queries()
{
    static PrintPrinterQueries queries = DefaultQueries();
    return queries;
}

} // namespace

PrintPrinterQueries& GetPrintPrinterQueries()
{
    return Queries();
}

// Functions left empty are filled from the defaults, so a caller may replace just one, and an
// empty table restores them all.
void SetPrintPrinterQueries(PrintPrinterQueries queries)
{
    const PrintPrinterQueries defaults = DefaultQueries();
    if (!queries.papers)
        queries.papers = defaults.papers;
    if (!queries.bins)
        queries.bins = defaults.bins;
    if (!queries.leastMargins)
        queries.leastMargins = defaults.leastMargins;
    if (!queries.properties)
        queries.properties = defaults.properties;
    Queries() = std::move(queries);
}

CString PrintDeviceName(const DEVMODE& dm)
{
    return CString(dm.dmDeviceName, static_cast<int>(strnlen(dm.dmDeviceName, CCHDEVICENAME)));
}

// The first paper with the code wins. Widths and lengths are listed for portrait, so landscape
// swaps them: 2100 × 2970 becomes 2970 × 2100.
CSize PrintPaperSize(const CString& device, short paper, bool bPortrait)
{
    for (const PrintPaperInfo& p : Queries().papers(device))
        if (p.code == paper)
            return bPortrait ? CSize(p.width, p.length) : CSize(p.length, p.width);
    return CSize(0, 0);
}

CSize PrintPaperSize(const DEVMODE& dm)
{
    const bool bPortrait = dm.dmOrientation != DMORIENT_LANDSCAPE;
    // The setting's own size counts only when both field bits are set and both lengths are
    // positive; otherwise the paper code is looked up in the device's list.
    if ((dm.dmFields & DM_PAPERWIDTH) && (dm.dmFields & DM_PAPERLENGTH) && dm.dmPaperWidth > 0 && dm.dmPaperLength > 0)
        return bPortrait ? CSize(dm.dmPaperWidth, dm.dmPaperLength) : CSize(dm.dmPaperLength, dm.dmPaperWidth);
    return PrintPaperSize(PrintDeviceName(dm), dm.dmPaperSize, bPortrait);
}

CSize ScaledFormSize(const FormData& form, int nScale)
{
    // Computed in 64 bits, since size times scale can exceed an int. A width of 2100 with margins
    // of 100 on both sides at 200 percent gives 200 + 1900 * 2 = 4000.
    const int64_t mx = int64_t(form.Margin.left) + form.Margin.right;
    const int64_t my = int64_t(form.Margin.top) + form.Margin.bottom;
    const int64_t w = mx + (int64_t(form.Width) - mx) * nScale / 100;
    const int64_t h = my + (int64_t(form.Height) - my) * nScale / 100;
    auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT32_MAX)); };
    return CSize(clamp(w), clamp(h));
}

CSize SplitSheetCount(const FormData& form, int nScale, CSize paper, CSize printable)
{
    // No sheet count is sensible past this; it keeps the product bounded.
    constexpr int64_t kMaxSheets = 9999;
    const CSize size = ScaledFormSize(form, nScale);
    auto count = [&](int64_t printed, int64_t whole, int64_t part) -> int {
        // A page exactly as large as the paper takes one sheet although the printable part is
        // smaller; the second test also prevents a division by zero. Otherwise 4000 over a
        // printable 1900 is 2 with a rest of 200, so 3 sheets.
        if (printed == whole || part <= 0)
            return 1;
        const int64_t n = printed / part + (printed % part != 0 ? 1 : 0);
        return static_cast<int>(std::clamp<int64_t>(n, 1, kMaxSheets));
    };
    return CSize(count(size.cx, paper.cx, printable.cx), count(size.cy, paper.cy, printable.cy));
}

CSize PrintableSize(const CString& device, const DEVMODE& dm, CSize paper)
{
    CRect least = Queries().leastMargins(device, dm);
    // The margins are taken as those of the upright paper and turned with it: left, top, right,
    // bottom of 10, 20, 30, 40 become 20, 30, 40, 10, so the width loses 60 and the height 40.
    if (dm.dmOrientation == DMORIENT_LANDSCAPE)
        least = CRect(least.top, least.right, least.bottom, least.left);
    return CSize(std::max(0, int(paper.cx - least.left - least.right)),
                 std::max(0, int(paper.cy - least.top - least.bottom)));
}
