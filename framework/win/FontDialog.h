// CFontDialog: a font dialog of our own (Qt widgets), with the platform's
// CHOOSEFONT in m_cf and the LOGFONT in and out: the face list, the style
// list ("標準", "斜体", "太字", "太字 斜体"), the size box and list, the
// effects (strike-out, underline, colour) with CF_EFFECTS, and a sample.
// Sizes are in tenths of a point (m_cf.iPointSize); the LOGFONT's height is
// -MulDiv(size, 96, 720), the screen's, as the platform fills it.
//
// Kept from the platform: CF_INITTOLOGFONTSTRUCT starts from the LOGFONT
// (the size from its height), CF_LIMITSIZE refuses sizes outside
// nSizeMin..nSizeMax with a message, CF_FORCEFONTEXIST refuses a face that
// is not listed, CF_FIXEDPITCHONLY lists fixed-pitch faces only, and a
// typed face or size is taken as typed.
//
// Where this differs: there is no script list, no face beginning with "@"
// (vertical writing) is offered, and the sample text is fixed (the
// platform's Japanese sample unless SetSampleText gives another). Printer
// faces (CF_PRINTERFONTS) are the faces of the screen, since printing goes
// through the same font files here; every face is scalable, so
// CF_SCALABLEONLY, CF_TTONLY and CF_NOOEMFONTS take nothing away.
#pragma once

#include "framework/gdi/GdiDefs.h"
#include "framework/win/CommonDialog.h"

#include <vector>

class CDC;

struct CHOOSEFONT
{
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC; // printer, with CF_PRINTERFONTS
    LPLOGFONT lpLogFont;
    INT iPointSize; // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPSTR lpszStyle;
    WORD nFontType;
    INT nSizeMin; // points, with CF_LIMITSIZE
    INT nSizeMax;
};

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_APPLY = 0x00000200;
constexpr DWORD CF_ANSIONLY = 0x00000400;
constexpr DWORD CF_SCRIPTSONLY = CF_ANSIONLY;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_NOOEMFONTS = CF_NOVECTORFONTS;
constexpr DWORD CF_NOSIMULATIONS = 0x00001000;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
constexpr DWORD CF_WYSIWYG = 0x00008000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_SCALABLEONLY = 0x00020000;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOFACESEL = 0x00080000;
constexpr DWORD CF_NOSTYLESEL = 0x00100000;
constexpr DWORD CF_NOSIZESEL = 0x00200000;
constexpr DWORD CF_SELECTSCRIPT = 0x00400000;
constexpr DWORD CF_NOSCRIPTSEL = 0x00800000;
constexpr DWORD CF_NOVERTFONTS = 0x01000000;

// nFontType
constexpr WORD BOLD_FONTTYPE = 0x0100;
constexpr WORD ITALIC_FONTTYPE = 0x0200;
constexpr WORD REGULAR_FONTTYPE = 0x0400;
constexpr WORD SCREEN_FONTTYPE = 0x2000;
constexpr WORD PRINTER_FONTTYPE = 0x4000;

class CFontDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(LPLOGFONT lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);

    CHOOSEFONT m_cf;

    // After OK.
    void GetCurrentFont(LPLOGFONT lplf) const;
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    CString GetStyleName() const { return m_strStyle; }
    int GetSize() const { return m_cf.iPointSize; } // tenths of a point
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }
    BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }

    // The sample's text (code page 932), before DoModal or while it runs.
    void SetSampleText(LPCSTR lpszText);

    // The faces the list offers, code page 932, in the order shown.
    std::vector<CString> ListedFaces() const;
    // The sizes the list offers, in points.
    static const std::vector<int>& ListedSizes();

protected:
    QDialog* CreateQtDialog(QWidget* pParentWidget) override;

private:
    class CQtFontDialog;
    friend class CQtFontDialog;

    LOGFONT m_lf;
    CString m_strStyle;
    CString m_strSample;
    QWidget* m_pSample = nullptr;
};
