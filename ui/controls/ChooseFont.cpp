/*
 * Sets up a font dialog from a face name, a size and two style flags, by way of a LOGFONT that the
 * dialog object itself holds.
 */
#include "ui/controls/ChooseFont.h"

#include "foundation/text/JapaneseText.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CChooseFont, CFontDialog)

namespace
{

constexpr UINT IDS_FONT_SAMPLE = 40018;
constexpr int kDefaultPointSize = 100;
constexpr int kScreenPixelsPerInch = 96;

} // namespace

LOGFONT CChooseFont::MakeLogFont(LPCSTR lpszFaceName, int nPointSize, BOOL bBold, BOOL bItalic)
{
    LOGFONT lf{};
    // Zero is replaced before the clamp, which would turn it into 1.
    if (nPointSize == 0)
        nPointSize = kDefaultPointSize;
    // Sizes come from settings files: keep them to what a font can be.
    nPointSize = std::clamp(std::abs(nPointSize), 1, 16380);
    // An inch has 720 tenths of a point, so 100 gives 100 * 96 / 720, rounded to 13. The minus
    // sign asks for character height, not cell height.
    lf.lfHeight = -MulDiv(nPointSize, kScreenPixelsPerInch, 720);
    lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = bItalic ? 1 : 0;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    CString face = lpszFaceName != nullptr ? CString(lpszFaceName) : CString();
    if (face.IsEmpty())
        face = GetDefaultNormalFont();
    // LF_FACESIZE counts the terminating zero.
    CopyStringTruncated(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

CChooseFont::CChooseFont(LPCSTR lpszFaceName, int nPointSize, BOOL bBold, BOOL bItalic, CWnd* pParentWnd)
    : CFontDialog(nullptr, CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOOEMFONTS | CF_SCALABLEONLY,
                  nullptr, pParentWnd),
      m_lfStart(MakeLogFont(lpszFaceName, nPointSize, bBold, bItalic))
{
    // The base is constructed before m_lfStart, so it was given null and gets the pointer only
    // here.
    m_cf.lpLogFont = &m_lfStart;
    m_cf.Flags = CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOOEMFONTS | CF_SCALABLEONLY;
    CString sample;
    if (sample.LoadString(IDS_FONT_SAMPLE))
        SetSampleText(sample);
}

CChooseFont::~CChooseFont() = default;
