/*
 * Fits a part into a small area and draws it there. DrawPartPreview takes its zoom from
 * GetPartPreviewZoom, and callers can ask for that zoom first to learn whether anything would be
 * drawn.
 */
#include "ui/parts/PartPreview.h"

#include "document/PartsFile.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"

#include <algorithm>

int GetPartPreviewZoom(const PartsFileHeader& header, int cx, int cy)
{
    if (header.Width <= 0 || header.Height <= 0)
        return 0;
    // A part of 100 by 50 in an area of 32 by 32 gives min(32, 64) - 1 = 31. One 10000 wide gives
    // -1, which DrawPartPreview treats like 0.
    return std::min(MulDiv(cx, 100, header.Width), MulDiv(cy, 100, header.Height)) - 1;
}

void DrawPartPreview(CDC* pDC, int cx, int cy, const PartsFileHeader& header, const CPartsChain& chain, DWORD dwFlags,
                     COLORREF crBack)
{
    pDC->FillSolidRect(0, 0, cx, cy, crBack);
    const int nZoom = GetPartPreviewZoom(header, cx, cy);
    if (chain.IsEmpty() || nZoom <= 0)
        return;
    const int cxScaled = MulDiv(header.Width, nZoom, 100);
    const int cyScaled = MulDiv(header.Height, nZoom, 100);
    // A negative origin shifts the drawing right and down. At zoom 31 the 100 by 50 part is 31 by
    // 16, so in 32 by 32 the origin is (0, -8).
    const CPoint old = pDC->SetWindowOrg((cxScaled - cx) / 2, (cyScaled - cy) / 2);
    for (COlvoObject* p : chain.GetObjects())
        p->DrawCombined(pDC, nZoom, dwFlags, true, nullptr, nullptr, false);
    pDC->SetWindowOrg(old);
}

void ReportPartsFileError(const CFileException& error)
{
    CString message = error.GetErrorMessage();
    if (message.IsEmpty())
        message = error.m_strFileName;
    AfxMessageBox(message, MB_ICONEXCLAMATION);
}
