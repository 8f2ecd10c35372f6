/*
 * Classifies a device context by its runtime class, its printing flag and the technology its
 * device reports. The display and printer tests first rule out metafiles through the shared
 * metafile test.
 */
#include "foundation/device/DeviceKind.h"

#include "framework/gdi/Dc.h"

#include <cstring>

namespace
{
int AttribTechnology(const CDC* pDC)
{
    // The attribute context answers questions about the device; without one the object is asked
    // itself.
    const CDC* attrib = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC;
    return attrib->GetDeviceCaps(TECHNOLOGY);
}
} // namespace

bool IsMetaFileDCObject(const CDC* pDC)
{
    if (pDC == nullptr)
        return false;
    // By name: the metafile context is a class of its own further up.
    for (const CRuntimeClass* c = pDC->GetRuntimeClass(); c != nullptr; c = c->m_pBaseClass)
        if (std::strcmp(c->m_lpszClassName, "CMetaFileDC") == 0)
            return true;
    return false;
}

bool IsMetafileDC(const CDC* pDC)
{
    return pDC != nullptr && (IsMetaFileDCObject(pDC) || AttribTechnology(pDC) == DT_METAFILE);
}

bool IsDisplayDC(const CDC* pDC)
{
    // A metafile object may have a display as its attribute context, so technology alone would not
    // be enough.
    return pDC != nullptr && !IsMetafileDC(pDC) && AttribTechnology(pDC) == DT_RASDISPLAY;
}

bool IsPrinterDC(const CDC* pDC)
{
    return pDC != nullptr && !IsMetafileDC(pDC) && AttribTechnology(pDC) == DT_RASPRINTER;
}

bool IsPrintPreviewDC(const CDC* pDC)
{
    if (pDC == nullptr || !pDC->m_bPrinting)
        return false;
    // Here the output context decides, not the attribute context, which may describe the printer
    // during a preview.
    const CDC* out = pDC->m_hDC != nullptr ? pDC->m_hDC : pDC;
    return out->GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER;
}
