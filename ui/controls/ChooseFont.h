// CChooseFont: the font dialog as the program shows it (header and footer
// fonts, text fonts of pages): screen and printer faces, scalable only, no
// vertical ("@") faces and no script choice, the program's own sample text.
// Built from a face (empty: the default normal font), a size in tenths of a
// point (0: 10 points) and the bold and italic flags; after DoModal the
// caller reads GetFaceName, GetSize, GetWeight (700 bold) and IsItalic.
#pragma once

#include "framework/win/FontDialog.h"

class CChooseFont : public CFontDialog
{
    DECLARE_DYNAMIC(CChooseFont)
public:
    CChooseFont(LPCSTR lpszFaceName, int nPointSize, BOOL bBold, BOOL bItalic, CWnd* pParentWnd = nullptr);
    ~CChooseFont() override;

    // The LOGFONT the dialog starts from.
    const LOGFONT& GetStartFont() const { return m_lfStart; }

private:
    static LOGFONT MakeLogFont(LPCSTR lpszFaceName, int nPointSize, BOOL bBold, BOOL bItalic);

    LOGFONT m_lfStart;
};
