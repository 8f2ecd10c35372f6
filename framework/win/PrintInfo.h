// CPrintInfo: what a print job or print preview tells the views and the
// document about itself while it runs. Kept from the platform: m_nCurPage
// counts the job's pages from 1 and the code that prints may move it on (the
// loop goes on from where it was left); m_bPreview tells a preview from a
// printout. Where this differs: only the members the program uses so far are
// here; the print loop that fills them comes with the views' printing.
#pragma once

#include "framework/core/Types.h"

struct CPrintInfo
{
    BOOL m_bPreview = FALSE;
    UINT m_nCurPage = 1;
};
