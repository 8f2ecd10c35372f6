// CPrintDialog: the print and print-setup dialogs (our own Qt widgets) over
// the printers Qt knows (QPrinterInfo: CUPS here), with the platform's
// PRINTDLG in m_pd and the printer setting as a DEVMODE and DEVNAMES in
// global memory (m_pd.hDevMode, m_pd.hDevNames), which the program keeps
// and hands to the next dialog. The print dialog chooses the printer, the
// range (all, selection, pages within nMinPage..nMaxPage), the copies and
// collation and printing to a file; the setup dialog (PD_PRINTSETUP or
// bPrintSetupOnly) chooses the printer, the paper and the orientation.
//
// Kept from the platform: PD_NOPAGENUMS / PD_NOSELECTION disable those
// ranges, PD_HIDEPRINTTOFILE / PD_DISABLEPRINTTOFILE, a page range outside
// nMinPage..nMaxPage is refused with a message, PD_USEDEVMODECOPIES keeps
// the copies in the DEVMODE, PD_RETURNDEFAULT fills the default printer's
// setting without a dialog, PD_RETURNDC makes the printer's DC, and with no
// printer the dialog fails with PDERR_NODEFAULTPRN (and says so unless
// PD_NOWARNING).
//
// With PD_ENABLEPRINTHOOK the print dialog is a template dialog whose
// controls are windows with the platform's ids (cmb4 1139, rad1..rad3
// 1056..1058, edt1..edt3 1152..1154, chx1 1040, chx2 1041, psh1 1025, the
// group boxes 1072..1075 and the label 1093), and lpfnPrintHook sees every
// message before the dialog does: a non-zero answer consumes it. It gets
// WM_INITDIALOG, with the PRINTDLG as lParam, after the dialog has filled its
// controls, and nothing before it. The dialog's own handling keeps the
// platform's: OK (1) checks the range and stores the choices, choosing
// another printer makes a new setting in m_pd.hDevMode, typing into a page
// box chooses the page range, Enter presses the default button.
//
// Where this differs: the DC of CreatePrinterDC belongs to the dialog
// object (it draws on the dialog's QPrinter, GetPrinter) and goes with it;
// driver names are "CUPS" and ports the printer's name; the driver's own
// property sheet, help, the setup hook and custom templates are not built.
#pragma once

#include "framework/gdi/GdiDefs.h"
#include "framework/win/CommonDialog.h"
#include "framework/win/GlobalMemory.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class CDC;
class QPrinter;

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

#pragma pack(push, 1)
struct DEVMODE
{
    char dmDeviceName[CCHDEVICENAME]; // code page 932
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength; // tenths of a millimetre
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    char dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODE) == 156);
static_assert(offsetof(DEVMODE, dmFields) == 40);
static_assert(offsetof(DEVMODE, dmOrientation) == 44);
static_assert(offsetof(DEVMODE, dmCollate) == 68);

// Offsets (in bytes from the start) of three zero-ended texts that follow.
struct DEVNAMES
{
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
#pragma pack(pop)
using LPDEVMODE = DEVMODE*;
using LPDEVNAMES = DEVNAMES*;

constexpr WORD DM_SPECVERSION = 0x0401;
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMCOLLATE_FALSE = 0;
constexpr short DMCOLLATE_TRUE = 1;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_TABLOID = 3;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;
constexpr short DMPAPER_B4 = 12; // JIS
constexpr short DMPAPER_B5 = 13; // JIS
constexpr short DMPAPER_JAPANESE_POSTCARD = 43;
constexpr short DMPAPER_A6 = 70;
constexpr short DMPAPER_USER = 256;
constexpr short DMBIN_AUTO = 7;

struct PRINTDLG
{
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    LPARAM lCustData;
    // Called with PD_ENABLEPRINTHOOK; non-zero consumes the message.
    UINT_PTR (*lpfnPrintHook)(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
};
using LPPRINTDLG = PRINTDLG*;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_NONETWORKBUTTON = 0x00200000;

// Control ids of the print dialogs, for tests and for code that finds them.
constexpr int chx1_printToFile = 1040;
constexpr int chx2_collate = 1041;
constexpr int rad1_all = 1056;
constexpr int rad2_selection = 1057;
constexpr int rad3_pages = 1058;
constexpr int edt1_from = 1152;
constexpr int edt2_to = 1153;
constexpr int edt3_copies = 1154;
constexpr int cmb4_printer = 1139;
constexpr int psh1_properties = 1025;
constexpr int grp1_range = 1072;
constexpr int grp2_copies = 1073;
constexpr int grp4_printer = 1075;
constexpr int stc_printerName = 1093;

// ---- the printers and their settings

// The printers to offer (Qt's, unless a test has given its own list).
std::vector<CString> AfxPrinterNames();
CString AfxDefaultPrinterName();
// Replaces the printer list for tests and headless runs; nullopt gives
// Qt's list back.
void AfxSetPrinterNames(std::optional<std::vector<CString>> names, CString strDefault = CString());

// A paper the dialogs offer: its DMPAPER code, name and size (tenths of a
// millimetre, portrait).
struct CPaperKind
{
    short code;
    const char* name; // UTF-8, as the list shows it
    int width;
    int length;
};
const std::vector<CPaperKind>& AfxPaperKinds();
const CPaperKind* AfxFindPaper(short code);

// A printer setting in global memory, as the dialogs hand it over.
HGLOBAL AfxMakeDevNames(LPCSTR lpszDriver, LPCSTR lpszDevice, LPCSTR lpszOutput, BOOL bDefault);
HGLOBAL AfxMakeDevMode(LPCSTR lpszDevice);
CString AfxDevNamesDevice(HGLOBAL hDevNames);
// The QPrinter for a setting (either handle may be null): printer, paper,
// orientation, copies and collation.
void AfxApplyPrinterSetting(QPrinter& printer, HGLOBAL hDevNames, HGLOBAL hDevMode);

class CPrintDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;

    PRINTDLG m_pd;

    INT_PTR DoModal() override;
    // The dialog with the hook (template controls): its own OK, Cancel,
    // keyboard and command handling.
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The default printer's setting into m_pd, without a dialog.
    BOOL GetDefaults();

    int GetCopies() const;
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
    // The setting chosen (locked; the handle stays the program's).
    LPDEVMODE GetDevMode() const;
    CString GetDriverName() const;
    CString GetDeviceName() const;
    CString GetPortName() const;
    // The printer DC (PD_RETURNDC), else null; it belongs to this object.
    HDC GetPrinterDC() const { return m_pd.hDC; }
    HDC CreatePrinterDC();
    // The Qt printer of the setting (made on first use).
    QPrinter* GetPrinter();

protected:
    QDialog* CreateQtDialog(QWidget* pParentWidget) override;
    BOOL OnDialogClosed(BOOL bAccepted) override;

private:
    class CQtPrintDialog;
    friend class CQtPrintDialog;

    bool HookMode() const { return m_bHookMode; }
    // The range of the template dialog's edits, with a message when wrong.
    bool CheckTemplateRange();
    // The template dialog's choices into m_pd.
    void StoreTemplateChoices();
    // Stores the printer's name and the device mode into m_pd's handles.
    void StoreSetting(const CString& device, short orientation, short paper, short copies, bool collate);

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<CDC> m_printerDC;
    bool m_bHookMode = false;
    bool m_bHookStarted = false; // the hook has had WM_INITDIALOG
};

// The print dialog's template (the platform's ids), as the hook sees it.
CDialogTemplate AfxPrintDialogTemplate();
