// CPageSetupDialog: the page setup dialog (our own Qt widgets) with the
// platform's PAGESETUPDLG in m_psd: the paper, the orientation and the four
// margins, read back in the units the flags ask for (hundredths of a
// millimetre with PSD_INHUNDREDTHSOFMILLIMETERS, thousandths of an inch with
// PSD_INTHOUSANDTHSOFINCHES; neither gives millimetres, the measure of this
// system's locale, and the flag is set on return). The paper size is given
// as laid out (landscape exchanges width and length); the printer setting
// is m_psd.hDevMode / hDevNames as in the print dialog.
//
// Kept from the platform: PSD_MARGINS starts from rtMargin (else 25 mm),
// PSD_MINMARGINS keeps the margins at least rtMinMargin, margins that leave
// no paper are refused with a message, PSD_DISABLEMARGINS / PAPER /
// ORIENTATION disable those parts, PSD_RETURNDEFAULT fills the default
// printer's setting without a dialog.
//
// Where this differs: there is no sample page picture and no printer
// button (the print setup dialog chooses the printer).
#pragma once

#include "framework/win/PrintDialog.h"

struct PAGESETUPDLG
{
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    DWORD Flags;
    POINT ptPaperSize;
    RECT rtMinMargin;
    RECT rtMargin;
    LPARAM lCustData;
};

constexpr DWORD PSD_DEFAULTMINMARGINS = 0x00000000;
constexpr DWORD PSD_INWININIINTLMEASURE = 0x00000000;
constexpr DWORD PSD_MINMARGINS = 0x00000001;
constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_DISABLEMARGINS = 0x00000010;
constexpr DWORD PSD_DISABLEPRINTER = 0x00000020;
constexpr DWORD PSD_NOWARNING = 0x00000080;
constexpr DWORD PSD_DISABLEORIENTATION = 0x00000100;
constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PSD_DISABLEPAPER = 0x00000200;

class CPageSetupDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CPageSetupDialog)
public:
    explicit CPageSetupDialog(DWORD dwFlags = PSD_MARGINS | PSD_INWININIINTLMEASURE, CWnd* pParentWnd = nullptr);

    PAGESETUPDLG m_psd;

    INT_PTR DoModal() override;
    // The paper as laid out and the margins, in m_psd's units.
    CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
    void GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const;
    LPDEVMODE GetDevMode() const;
    CString GetDeviceName() const;

protected:
    QDialog* CreateQtDialog(QWidget* pParentWidget) override;
    BOOL OnDialogClosed(BOOL bAccepted) override;

private:
    class CQtPageSetupDialog;
    friend class CQtPageSetupDialog;

    // Units of m_psd per millimetre, as a numerator over 100 (hundredths of
    // a millimetre: 100 / 1; thousandths of an inch: 1000 / 25.4).
    bool InInches() const { return (m_psd.Flags & PSD_INTHOUSANDTHSOFINCHES) != 0; }
    int ToUnits(double mm) const;
    double ToMillimetres(int units) const;
    void Store(short paper, short orientation, const double marginsMm[4]);
};
