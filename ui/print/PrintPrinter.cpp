#include "ui/print/PrintPrinter.h"

#include "framework/core/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{

PrintPrinterQueries DefaultQueries()
{
    PrintPrinterQueries q;
    q.papers = [](const CString&) {
        std::vector<PrintPaperInfo> out;
        for (const CPaperKind& kind : AfxPaperKinds())
            out.push_back({kind.code, Utf8ToCp932(kind.name), kind.width, kind.length});
        return out;
    };
    q.bins = [](const CString&) { return std::vector<PrintBinInfo>(); };
    q.leastMargins = [](const CString&, const DEVMODE&) { return CRect(0, 0, 0, 0); };
    q.properties = [](CWnd*, const CString&, DEVMODE&) { return false; };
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
    if ((dm.dmFields & DM_PAPERWIDTH) && (dm.dmFields & DM_PAPERLENGTH) && dm.dmPaperWidth > 0 && dm.dmPaperLength > 0)
        return bPortrait ? CSize(dm.dmPaperWidth, dm.dmPaperLength) : CSize(dm.dmPaperLength, dm.dmPaperWidth);
    return PrintPaperSize(PrintDeviceName(dm), dm.dmPaperSize, bPortrait);
}

CSize ScaledFormSize(const FormData& form, int nScale)
{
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
    if (dm.dmOrientation == DMORIENT_LANDSCAPE)
        least = CRect(least.top, least.right, least.bottom, least.left);
    return CSize(std::max(0, int(paper.cx - least.left - least.right)),
                 std::max(0, int(paper.cy - least.top - least.bottom)));
}
