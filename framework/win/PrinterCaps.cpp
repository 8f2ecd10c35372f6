/*
 * Answers what a printer offers and sets a QPrinter up for a device setting. Each query first
 * looks for the device among the printers a test described; while such a list is set, other
 * devices count as unknown, otherwise Qt supplies the papers and the CUPS library the bins.
 * AfxGetPrinterPageInfo measures the page on a QPrinter that AfxSetUpPrinter has prepared, so
 * measuring and printing can share one setup.
 */
#include "framework/win/PrinterCaps.h"

#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/GlobalMemory.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace
{

// An empty list differs from nullopt: with it no printer is known at all, while nullopt means Qt's
// printers are used.
std::optional<std::vector<CTestPrinter>> g_testPrinters;

// A paper of Qt's list with the platform's code where one matches.
struct PaperEntry
{
    short code;
    CString name;
    int width;
    int length;
};

// Sizes are compared in tenths of a millimetre, rounded, with 0.2 mm of play on each side: 210 x
// 297 mm becomes 2100 x 2970 and matches a kind whose width is 2098 to 2102 and length 2968 to
// 2972. The first match wins, and width and length are not swapped to find one.
short PaperCodeOf(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const int w = static_cast<int>(mm.width() * 10 + 0.5), l = static_cast<int>(mm.height() * 10 + 0.5);
    for (const CPaperKind& kind : AfxPaperKinds())
        if (std::abs(kind.width - w) <= 2 && std::abs(kind.length - l) <= 2)
            return kind.code;
    return DMPAPER_USER;
}

// Gives an empty list for a printer Qt does not know. Several papers may carry DMPAPER_USER, so
// the code alone does not identify an entry; its position does.
std::vector<PaperEntry> PapersOf(const CString& strDevice)
{
    std::vector<PaperEntry> papers;
    if (const CTestPrinter* p = AfxFindTestPrinter(strDevice))
    {
        for (const CTestPrinter::Paper& paper : p->papers)
            papers.push_back({paper.code, paper.name, paper.width, paper.length});
        return papers;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(ToQString(strDevice));
    if (info.isNull())
        return papers;
    for (const QPageSize& size : info.supportedPageSizes())
    {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        papers.push_back({PaperCodeOf(size), FromQString(size.name()), static_cast<int>(mm.width() * 10 + 0.5),
                          static_cast<int>(mm.height() * 10 + 0.5)});
    }
    return papers;
}

struct BinEntry
{
    short code;
    CString name;
};

// The printer's media sources as CUPS lists them ("media-source-supported"),
// from the CUPS library opened at first use.
std::vector<CString> CupsMediaSources(const CString& strDevice)
{
    using GetNamedDest = void* (*)(void*, const char*, const char*);
    using CopyDestInfo = void* (*)(void*, void*);
    using FindDestSupported = void* (*)(void*, void*, void*, const char*);
    using GetCount = int (*)(void*);
    using GetString = const char* (*)(void*, int, const char**);
    using FreeDestInfo = void (*)(void*);
    using FreeDests = void (*)(int, void*);
    // Opened once and kept for the life of the process. Without the library a printer simply has
    // no bins.
    static void* const pLibrary = dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
    std::vector<CString> sources;
    if (pLibrary == nullptr)
        return sources;
    auto getNamedDest = reinterpret_cast<GetNamedDest>(dlsym(pLibrary, "cupsGetNamedDest"));
    auto copyDestInfo = reinterpret_cast<CopyDestInfo>(dlsym(pLibrary, "cupsCopyDestInfo"));
    auto findSupported = reinterpret_cast<FindDestSupported>(dlsym(pLibrary, "cupsFindDestSupported"));
    auto getCount = reinterpret_cast<GetCount>(dlsym(pLibrary, "ippGetCount"));
    auto getString = reinterpret_cast<GetString>(dlsym(pLibrary, "ippGetString"));
    auto freeDestInfo = reinterpret_cast<FreeDestInfo>(dlsym(pLibrary, "cupsFreeDestInfo"));
    auto freeDests = reinterpret_cast<FreeDests>(dlsym(pLibrary, "cupsFreeDests"));
    // All functions are needed, the freeing ones included, so nothing is called unless each was
    // found.
    if (!getNamedDest || !copyDestInfo || !findSupported || !getCount || !getString || !freeDestInfo || !freeDests)
        return sources;
    void* pDest = getNamedDest(nullptr, strDevice, nullptr);
    if (pDest == nullptr)
        return sources;
    if (void* pInfo = copyDestInfo(nullptr, pDest))
    {
        if (void* pAttr = findSupported(nullptr, pDest, pInfo, "media-source"))
        {
            // The attribute belongs to pInfo, so the names are taken into CStrings before
            // freeDestInfo, and the attribute is not freed by itself. The count is capped at 4096
            // entries.
            const int nCount = std::min(getCount(pAttr), 4096);
            for (int i = 0; i < nCount; ++i)
                if (const char* pName = getString(pAttr, i, nullptr))
                    sources.emplace_back(pName);
        }
        freeDestInfo(pInfo);
    }
    freeDests(1, pDest);
    return sources;
}

// The platform's number of a CUPS media source; others count from 256.
short BinCode(const CString& source, int nIndex)
{
    static const struct
    {
        const char* name;
        short code;
    } kBins[] = {{"auto", 7},   {"main", 1},     {"top", 1},          {"tray-1", 1},
                 {"bottom", 2}, {"tray-2", 2},   {"middle", 3},       {"tray-3", 3},
                 {"manual", 4}, {"envelope", 5}, {"by-pass-tray", 4}, {"large-capacity", 11}};
    for (const auto& bin : kBins)
        if (source == bin.name)
            return bin.code;
    // The index is the place in the whole source list, known sources included: for "main" followed
    // by an unlisted keyword, the codes are 1 and 257. Known codes can repeat, as "main", "top"
    // and "tray-1" all give 1.
    return static_cast<short>(256 + nIndex);
}

std::vector<BinEntry> BinsOf(const CString& strDevice)
{
    std::vector<BinEntry> bins;
    if (const CTestPrinter* p = AfxFindTestPrinter(strDevice))
    {
        for (const CTestPrinter::Bin& bin : p->bins)
            bins.push_back({bin.code, bin.name});
        return bins;
    }
    const std::vector<CString> sources = CupsMediaSources(strDevice);
    for (size_t i = 0; i < sources.size(); ++i)
        bins.push_back({BinCode(sources[i], static_cast<int>(i)), sources[i]});
    return bins;
}

bool KnownPrinter(const CString& strDevice)
{
    if (g_testPrinters)
        return AfxFindTestPrinter(strDevice) != nullptr;
    return !QPrinterInfo::printerInfo(ToQString(strDevice)).isNull();
}

// Fills a fixed-size field: the rest is zeroed and at most nLength - 1 bytes are copied, so the
// field ends in a zero. A 30-byte bin name keeps its first 23 bytes in a 24-byte field.
void CopyName(LPSTR pOut, const CString& name, int nLength)
{
    std::memset(pOut, 0, nLength);
    std::memcpy(pOut, static_cast<LPCSTR>(name), std::min(name.GetLength(), nLength - 1));
}

} // namespace

void AfxSetTestPrinters(std::optional<std::vector<CTestPrinter>> printers, CString strDefault)
{
    if (!printers)
    {
        g_testPrinters.reset();
        AfxSetPrinterNames(std::nullopt);
        return;
    }
    // The names are collected before the list is moved away. Without a given default the first
    // printer becomes the default.
    std::vector<CString> names;
    for (const CTestPrinter& p : *printers)
        names.push_back(p.name);
    g_testPrinters = std::move(printers);
    AfxSetPrinterNames(names, strDefault.IsEmpty() && !names.empty() ? names.front() : strDefault);
}

// The pointer leads into g_testPrinters and is valid only until AfxSetTestPrinters is called
// again.
const CTestPrinter* AfxFindTestPrinter(const CString& strDevice)
{
    if (!g_testPrinters)
        return nullptr;
    for (const CTestPrinter& p : *g_testPrinters)
        if (p.name == strDevice)
            return &p;
    return nullptr;
}

// The list is built anew on each call, so the count of one call fits the buffer of the next only
// while the printer's papers or bins stay the same. The port and the device mode are not looked
// at.
int DeviceCapabilities(LPCSTR pDevice, LPCSTR, WORD fwCapability, LPSTR pOutput, const DEVMODE*)
{
    if (pDevice == nullptr || !KnownPrinter(pDevice))
        return -1;
    const CString device(pDevice);
    const CTestPrinter* pTest = AfxFindTestPrinter(device);
    switch (fwCapability)
    {
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES: {
        const std::vector<PaperEntry> papers = PapersOf(device);
        if (pOutput != nullptr)
            for (size_t i = 0; i < papers.size(); ++i)
            {
                if (fwCapability == DC_PAPERS)
                {
                    const WORD code = static_cast<WORD>(papers[i].code);
                    // Entries lie packed at i times their size, and memcpy is used because a char
                    // buffer need not be aligned for WORD or POINT. The third paper name (i = 2)
                    // starts at byte 128.
                    std::memcpy(pOutput + i * sizeof(WORD), &code, sizeof code);
                }
                else if (fwCapability == DC_PAPERSIZE)
                {
                    const POINT size{papers[i].width, papers[i].length};
                    std::memcpy(pOutput + i * sizeof(POINT), &size, sizeof size);
                }
                else
                    CopyName(pOutput + i * kPaperNameLength, papers[i].name, kPaperNameLength);
            }
        return static_cast<int>(papers.size());
    }
    case DC_BINS:
    case DC_BINNAMES: {
        const std::vector<BinEntry> bins = BinsOf(device);
        if (pOutput != nullptr)
            for (size_t i = 0; i < bins.size(); ++i)
            {
                if (fwCapability == DC_BINS)
                {
                    const WORD code = static_cast<WORD>(bins[i].code);
                    std::memcpy(pOutput + i * sizeof(WORD), &code, sizeof code);
                }
                else
                    CopyName(pOutput + i * kBinNameLength, bins[i].name, kBinNameLength);
            }
        return static_cast<int>(bins.size());
    }
    case DC_COPIES:
        // A described printer reports 1 copy unless it copies by itself; any other known printer
        // is taken to manage 9999 copies and collation.
        return pTest != nullptr ? (pTest->copiesItself ? 9999 : 1) : 9999;
    case DC_COLLATE:
        return pTest != nullptr ? (pTest->copiesItself ? 1 : 0) : 1;
    default:
        return -1;
    }
}

// On failure info is left untouched. The resolution is read after the setup, since that may change
// it, and both rectangles are measured in that resolution.
bool AfxGetPrinterPageInfo(HGLOBAL hDevNames, HGLOBAL hDevMode, CPrinterPageInfo& info)
{
    const CString device = AfxDevNamesDevice(hDevNames);
    if (device.IsEmpty() || !KnownPrinter(device))
        return false;
    QPrinter printer(QPrinter::HighResolution);
    AfxSetUpPrinter(printer, hDevNames, hDevMode);
    const int dpi = printer.resolution();
    const QRect full = printer.pageLayout().fullRectPixels(dpi);
    const QRect paint = printer.pageLayout().paintRectPixels(dpi);
    info.dpi = dpi;
    info.physical = CSize(full.width(), full.height());
    // QRect's right and bottom name the last dot inside, CRect's the one after it. A paint area
    // from 50 and 2380 dots wide has right() 2429, stored as 2430, so Width() gives 2380.
    info.printable = CRect(paint.left(), paint.top(), paint.right() + 1, paint.bottom() + 1);
    return true;
}

void AfxSetUpPrinter(QPrinter& printer, HGLOBAL hDevNames, HGLOBAL hDevMode, const CString& strOutputFile)
{
    const CTestPrinter* pTest = AfxFindTestPrinter(AfxDevNamesDevice(hDevNames));
    // A described printer goes to PDF even without a file name from the caller, and then uses its
    // own output file; a real one goes to PDF only when a file is named.
    if (pTest != nullptr || !strOutputFile.IsEmpty())
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(
            ToQString(strOutputFile.IsEmpty() && pTest != nullptr ? pTest->outputFile : strOutputFile));
    }
    if (pTest != nullptr)
        printer.setResolution(pTest->dpi);
    AfxApplyPrinterSetting(printer, hDevNames, hDevMode);
    if (pTest != nullptr)
    {
        // A described printer's paper comes from its own list.
        const DEVMODE* pdm = hDevMode != nullptr && GlobalSize(hDevMode) >= sizeof(DEVMODE)
                                 ? static_cast<const DEVMODE*>(GlobalLock(hDevMode))
                                 : nullptr;
        const short code = pdm != nullptr && (pdm->dmFields & DM_PAPERSIZE) ? pdm->dmPaperSize : pTest->defaultPaper;
        const bool custom = pdm != nullptr && (pdm->dmFields & DM_PAPERWIDTH) && (pdm->dmFields & DM_PAPERLENGTH) &&
                            pdm->dmPaperWidth > 0 && pdm->dmPaperLength > 0;
        // A custom size in the device mode wins over the paper code, so the paper is left as it
        // stands here. So it is when no paper of the list has the code.
        if (!custom)
            for (const CTestPrinter::Paper& paper : pTest->papers)
                if (paper.code == code)
                {
                    printer.setPageSize(
                        QPageSize(QSizeF(paper.width / 10.0, paper.length / 10.0), QPageSize::Millimeter));
                    break;
                }
        if (pdm != nullptr)
            GlobalUnlock(hDevMode);
        // Margins follow the paper because Qt checks them against the page size. A margin of 42
        // means 4.2 mm.
        const CRect& m = pTest->leastMargins;
        printer.setPageMargins(QMarginsF(m.left / 10.0, m.top / 10.0, m.right / 10.0, m.bottom / 10.0),
                               QPageLayout::Millimeter);
    }
}
