// CPrintInfo: what a print job or print preview tells the views and the
// document about itself while it runs. Kept from the platform: m_nCurPage
// counts the job's pages from 1 and the code that prints may move it on (the
// loop goes on from where it was left); m_bPreview tells a preview from a
// printout; m_bDirect prints without the print dialog; m_bContinuePrinting
// false ends the loop; m_rectDraw is the page's printable area in logical
// units while a page prints; the page range lives in the print dialog's
// PRINTDLG (min and max of the document, from and to of the user's range).
// Where this differs: m_strOutputFile names the PDF file the job writes when
// it prints to a file (the print-to-file prompt fills it, or the caller).
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <memory>

class CPrintDialog;

struct CPrintInfo
{
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage);
    void SetMaxPage(UINT nMaxPage);
    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    // The user's range, or the document's without one.
    UINT GetFromPage() const;
    UINT GetToPage() const;

    std::unique_ptr<CPrintDialog> m_pPD;
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc;
    void* m_lpUserData = nullptr;
    CRect m_rectDraw;
    CString m_strOutputFile;
};
