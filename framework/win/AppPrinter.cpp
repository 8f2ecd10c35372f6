/*
 * Holds the application's printer setting as two global memory blocks beside a QPrinter, all in
 * one static state. The DEVMODE is edited through LockDevMode, which first makes the default
 * setting if none is held. AfxGetAppPrinter applies the blocks to the QPrinter at each call, so an
 * edit takes effect with the next call. Choosing a printer by index or name replaces both blocks
 * through AfxSetAppPrinterSetting.
 */
#include "framework/win/AppPrinter.h"

#include <QPrinter>

#include <algorithm>
#include <memory>

namespace
{

struct AppPrinterState
{
    HGLOBAL hDevNames = nullptr;
    HGLOBAL hDevMode = nullptr;
    std::unique_ptr<QPrinter> printer;
};

AppPrinterState& PrinterState()
{
    static AppPrinterState state;
    return state;
}

// The setting locked for writing, or null.
DEVMODE* LockDevMode()
{
    if (!AfxGetPrinterDeviceDefaults())
        return nullptr;
    HGLOBAL h = PrinterState().hDevMode;
    // A block shorter than DEVMODE is refused, since writing its fields would run past the end.
    // Each non-null result needs a matching GlobalUnlock.
    if (GlobalSize(h) < sizeof(DEVMODE))
        return nullptr;
    return static_cast<DEVMODE*>(GlobalLock(h));
}

} // namespace

bool AfxGetPrinterDeviceDefaults()
{
    AppPrinterState& st = PrinterState();
    // The device-mode block alone decides whether a setting is held. Once it has been cleared, the
    // next request starts again from whatever printer is the default then.
    if (st.hDevMode != nullptr)
        return true;
    const CString device = AfxDefaultPrinterName();
    if (device.IsEmpty())
        return false;
    st.hDevNames = AfxMakeDevNames("CUPS", device, device, TRUE);
    st.hDevMode = AfxMakeDevMode(device);
    return st.hDevMode != nullptr;
}

HGLOBAL AfxGetAppDevNames()
{
    return PrinterState().hDevNames;
}

HGLOBAL AfxGetAppDevMode()
{
    return PrinterState().hDevMode;
}

void AfxSetAppPrinterSetting(HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    AppPrinterState& st = PrinterState();
    // Print setup may hand back the very block it was given; freeing that one would leave a dead
    // handle stored below.
    if (st.hDevNames != nullptr && st.hDevNames != hDevNames)
        GlobalFree(st.hDevNames);
    if (st.hDevMode != nullptr && st.hDevMode != hDevMode)
        GlobalFree(st.hDevMode);
    st.hDevNames = hDevNames;
    st.hDevMode = hDevMode;
}

void AfxFreeAppPrinterSetting()
{
    // AppPrinterState does not free its handles itself, so they are released by storing null in
    // their place.
    AfxSetAppPrinterSetting(nullptr, nullptr);
    PrinterState().printer.reset();
}

QPrinter& AfxGetAppPrinter()
{
    AppPrinterState& st = PrinterState();
    if (!st.printer)
        st.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    AfxGetPrinterDeviceDefaults();
    // Runs even without a printer, with whatever handles are held, null included. The reference
    // returned stays valid until AfxFreeAppPrinterSetting, and later calls set up the same object
    // again.
    AfxApplyPrinterSetting(*st.printer, st.hDevNames, st.hDevMode);
    return *st.printer;
}

void SetPrinterOrientation(short nOrientation)
{
    if (DEVMODE* pdm = LockDevMode())
    {
        pdm->dmOrientation = nOrientation;
        GlobalUnlock(PrinterState().hDevMode);
    }
}

void SetPrinterPaper(short nPaperSize, short nPaperSource, short nOrientation)
{
    if (DEVMODE* pdm = LockDevMode())
    {
        pdm->dmPaperSize = nPaperSize;
        pdm->dmDefaultSource = nPaperSource;
        pdm->dmOrientation = nOrientation;
        pdm->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_DEFAULTSOURCE;
        // A marked length or width takes precedence over dmPaperSize in a DEVMODE, so an earlier
        // custom size would otherwise override the paper chosen here.
        pdm->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
        GlobalUnlock(PrinterState().hDevMode);
    }
}

LPDEVMODE LockPrinterSettings()
{
    return LockDevMode();
}

void UnlockPrinterSettings()
{
    if (PrinterState().hDevMode != nullptr)
        GlobalUnlock(PrinterState().hDevMode);
}

bool IsPrinterMonochrome()
{
    const DEVMODE* pdm = LockDevMode();
    if (pdm == nullptr)
        return true;
    // dmColor counts only when DM_COLOR marks it as set; otherwise the QPrinter's colour mode
    // decides.
    const bool bMono = (pdm->dmFields & DM_COLOR) != 0 && pdm->dmColor == DMCOLOR_MONOCHROME;
    GlobalUnlock(PrinterState().hDevMode);
    return bMono || AfxGetAppPrinter().colorMode() == QPrinter::GrayScale;
}

namespace
{

// Both blocks are made anew for the device, so paper and orientation written earlier are lost.
void SetAppPrinterTo(const CString& device)
{
    AfxSetAppPrinterSetting(AfxMakeDevNames("CUPS", device, device, device == AfxDefaultPrinterName()),
                            AfxMakeDevMode(device));
}

} // namespace

bool ApplyPrinterSettingSilently(int nIndex)
{
    const std::vector<CString> names = AfxPrinterNames();
    if (nIndex < 0 || nIndex >= int(names.size()))
        return false;
    SetAppPrinterTo(names[size_t(nIndex)]);
    return true;
}

bool ApplyPrinterSettingByName(LPCSTR lpszDevice)
{
    if (lpszDevice == nullptr || *lpszDevice == '\0')
        return false;
    const std::vector<CString> names = AfxPrinterNames();
    // The exact spelling is tried first: with queues "Lab" and "LAB" listed in that order, asking
    // for "LAB" finds the second, which a search without case alone would miss.
    auto it = std::find(names.begin(), names.end(), CString(lpszDevice));
    if (it == names.end())
        it = std::find_if(names.begin(), names.end(),
                          [lpszDevice](const CString& name) { return name.CompareNoCase(lpszDevice) == 0; });
    if (it == names.end())
        return false;
    SetAppPrinterTo(*it);
    return true;
}
