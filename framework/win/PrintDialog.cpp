/*
 * Runs the print and print setup dialogs and turns the user's choices into m_pd: flags, page
 * range, copies and the DEVNAMES and DEVMODE blocks. DoModal picks one of two routes: Qt widgets
 * made in CreateQtDialog and read back in OnDialogClosed, or, with a print hook, a template filled
 * in OnInitDialog and read back in StoreTemplateChoices. Both end in StoreSetting, which rewrites
 * the two blocks and updates a QPrinter already made. The free functions supply the printer list,
 * the paper table and the blocks, and carry a finished setting over to Qt.
 */
#include "framework/win/PrintDialog.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/win/ComboBox.h"
#include "framework/win/CommonDialogPrivate.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DialogItem.h"
#include "framework/win/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace
{

// While this holds a value, even an empty list, it is used in place of the system's printers, and
// g_strDefaultPrinter in place of the system's default; nullopt asks Qt.
std::optional<std::vector<CString>> g_printerNames;
CString g_strDefaultPrinter;

// The literals here are UTF-8, while message boxes and template texts take a CString in code page
// 932.
CString Text932(const char* utf8)
{
    return Utf8ToCp932(utf8);
}

// A printer name as the program holds it; names code page 932 cannot hold
// are left out (they could not be named again).
std::optional<CString> ToProgramName(const QString& name)
{
    bool lossless = true;
    CString s = FromQString(name, &lossless);
    if (!lossless || s.IsEmpty())
        return std::nullopt;
    return s;
}

// Picks the paper in three steps: a width and length if both are announced and positive, else the
// table entry for the code, else A4. Lengths are in tenths of a millimetre, so 2100 by 2970
// becomes 210.0 by 297.0 mm.
QPageSize PageSizeOf(short code, const DEVMODE* pdm)
{
    if (pdm != nullptr && (pdm->dmFields & DM_PAPERWIDTH) && (pdm->dmFields & DM_PAPERLENGTH) &&
        pdm->dmPaperWidth > 0 && pdm->dmPaperLength > 0)
        return QPageSize(QSizeF(pdm->dmPaperWidth / 10.0, pdm->dmPaperLength / 10.0), QPageSize::Millimeter);
    if (const CPaperKind* p = AfxFindPaper(code))
        return QPageSize(QSizeF(p->width / 10.0, p->length / 10.0), QPageSize::Millimeter);
    return QPageSize(QPageSize::A4);
}

// Refuses a page number outside the dialog's range, as the platform does.
void RangeMessage(QWidget* pOwner, WORD lo, WORD hi, const CString& strTitle)
{
    CString text;
    text.Format(Text932("この値はページ範囲外です。\n%u から %u までの値を入力してください。"),
                static_cast<unsigned>(lo), static_cast<unsigned>(hi));
    ::MessageBox(pOwner, text, strTitle, MB_OK | MB_ICONEXCLAMATION);
}

// A page number as typed: digits only, else nullopt.
std::optional<unsigned> PageNumber(const QString& text)
{
    bool ok = false;
    const uint n = text.trimmed().toUInt(&ok);
    // Five digits can spell 99999, but a number above 65535 would not fit the WORD page fields of
    // m_pd. Empty text fails the conversion and ends here too.
    if (!ok || n > 0xFFFF)
        return std::nullopt;
    return n;
}

} // namespace

// ---------------------------------------------------------------------------

std::vector<CString> AfxPrinterNames()
{
    // A list set by AfxSetPrinterNames goes out as it is; the filter for code page 932 below
    // applies to Qt's names.
    if (g_printerNames)
        return *g_printerNames;
    std::vector<CString> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        if (auto s = ToProgramName(name))
            names.push_back(*s);
    return names;
}

// The preferred name counts if it is in the list, so that the dialogs can select it; otherwise the
// first printer is taken. With an empty list the result is empty, which GetDefaults reports as an
// error.
CString AfxDefaultPrinterName()
{
    const std::vector<CString> names = AfxPrinterNames();
    CString preferred =
        g_printerNames ? g_strDefaultPrinter : ToProgramName(QPrinterInfo::defaultPrinterName()).value_or(CString());
    if (std::find(names.begin(), names.end(), preferred) != names.end())
        return preferred;
    return names.empty() ? CString() : names.front();
}

// Both globals change together, because AfxDefaultPrinterName reads the default whenever the list
// has a value. Passing nullopt returns to the system's printers.
void AfxSetPrinterNames(std::optional<std::vector<CString>> names, CString strDefault)
{
    g_printerNames = std::move(names);
    g_strDefaultPrinter = strDefault;
}

// Portrait width and length in tenths of a millimetre, the unit of dmPaperWidth and dmPaperLength:
// letter is 215.9 by 279.4 mm. The names are UTF-8, and the paper combo box follows this order.
const std::vector<CPaperKind>& AfxPaperKinds()
{
    static const std::vector<CPaperKind> kinds = {
        {DMPAPER_A3, "A3", 2970, 4200},
        {DMPAPER_A4, "A4", 2100, 2970},
        {DMPAPER_A5, "A5", 1480, 2100},
        {DMPAPER_A6, "A6", 1050, 1480},
        {DMPAPER_B4, "B4 (JIS)", 2570, 3640},
        {DMPAPER_B5, "B5 (JIS)", 1820, 2570},
        {DMPAPER_JAPANESE_POSTCARD, "はがき", 1000, 1480},
        {DMPAPER_LETTER, "レター", 2159, 2794},
        {DMPAPER_LEGAL, "リーガル", 2159, 3556},
        {DMPAPER_TABLOID, "タブロイド", 2794, 4318},
    };
    return kinds;
}

// The pointer leads into the static table, so it stays valid while the program runs; null means
// the code is not listed.
const CPaperKind* AfxFindPaper(short code)
{
    for (const CPaperKind& kind : AfxPaperKinds())
        if (kind.code == code)
            return &kind;
    return nullptr;
}

// Lays out one block: the DEVNAMES header, then driver, device and output, each with its
// terminating zero. With an 8-byte header, the texts CUPS, LP and LP lie at offsets 8, 13 and 16
// and the block needs 19 bytes. Null strings count as empty. The caller owns the handle.
HGLOBAL AfxMakeDevNames(LPCSTR lpszDriver, LPCSTR lpszDevice, LPCSTR lpszOutput, BOOL bDefault)
{
    const std::string driver = lpszDriver != nullptr ? lpszDriver : "";
    const std::string device = lpszDevice != nullptr ? lpszDevice : "";
    const std::string output = lpszOutput != nullptr ? lpszOutput : "";
    const size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + output.size() + 3;
    // The offsets are WORDs, so texts in a block over 65535 bytes could not be addressed.
    if (size > 0xFFFF)
        return nullptr;
    HGLOBAL h = GlobalAlloc(GHND, size);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    if (p == nullptr)
        return nullptr;
    // The header is built in a local and copied in last, once the three offsets are known.
    DEVNAMES names{};
    size_t at = sizeof(DEVNAMES);
    names.wDriverOffset = static_cast<WORD>(at);
    std::memcpy(p + at, driver.c_str(), driver.size() + 1);
    at += driver.size() + 1;
    names.wDeviceOffset = static_cast<WORD>(at);
    std::memcpy(p + at, device.c_str(), device.size() + 1);
    at += device.size() + 1;
    names.wOutputOffset = static_cast<WORD>(at);
    std::memcpy(p + at, output.c_str(), output.size() + 1);
    names.wDefault = bDefault ? 1 : 0;
    std::memcpy(p, &names, sizeof(names));
    GlobalUnlock(h);
    return h;
}

// The caller owns the returned handle. dmFields tells AfxApplyPrinterSetting which members to
// apply.
HGLOBAL AfxMakeDevMode(LPCSTR lpszDevice)
{
    HGLOBAL h = GlobalAlloc(GHND, sizeof(DEVMODE));
    auto* pdm = static_cast<DEVMODE*>(GlobalLock(h));
    if (pdm == nullptr)
        return nullptr;
    // Zeroing also keeps dmDeviceName terminated, since strncpy adds no zero to a name that is cut
    // at CCHDEVICENAME - 1 characters.
    std::memset(pdm, 0, sizeof(DEVMODE));
    if (lpszDevice != nullptr)
        std::strncpy(pdm->dmDeviceName, lpszDevice, CCHDEVICENAME - 1);
    pdm->dmSpecVersion = DM_SPECVERSION;
    pdm->dmSize = sizeof(DEVMODE);
    pdm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE | DM_DEFAULTSOURCE;
    pdm->dmOrientation = DMORIENT_PORTRAIT;
    pdm->dmPaperSize = DMPAPER_A4;
    pdm->dmCopies = 1;
    pdm->dmCollate = DMCOLLATE_FALSE;
    pdm->dmDefaultSource = DMBIN_AUTO;
    pdm->dmScale = 100;
    GlobalUnlock(h);
    return h;
}

namespace
{

// The setting a caller handed in, over dm's defaults; the printer its names
// give, else the one the device mode names.
CString ReadHandedInSetting(HGLOBAL hDevNames, HGLOBAL hDevMode, DEVMODE& dm)
{
    // dm must hold the caller's defaults on entry: a missing block, or one smaller than DEVMODE,
    // leaves it untouched, and a big enough one replaces it whole. The names block wins for the
    // printer, as dmDeviceName has room for a cut name at most CCHDEVICENAME long.
    CString device = AfxDevNamesDevice(hDevNames);
    if (hDevMode != nullptr && GlobalSize(hDevMode) >= sizeof(DEVMODE))
    {
        std::memcpy(&dm, GlobalLock(hDevMode), sizeof(dm));
        GlobalUnlock(hDevMode);
        if (device.IsEmpty())
            device = CString(dm.dmDeviceName, static_cast<int>(strnlen(dm.dmDeviceName, CCHDEVICENAME)));
    }
    return device;
}
// The device mode handed in, over A4 portrait and one copy: what the
// setting said before, for what a dialog does not show.
DEVMODE HandedInModeOrDefaults(HGLOBAL hDevMode)
{
    DEVMODE dm;
    std::memset(&dm, 0, sizeof(dm));
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmCopies = 1;
    ReadHandedInSetting(nullptr, hDevMode, dm);
    return dm;
}

// The name of the printer listed at the index, empty when there is none.
CString PrinterNameAt(int index)
{
    // The combo boxes are filled in the order of AfxPrinterNames, so their index is an index here;
    // -1, no selection, gives the empty name.
    const std::vector<CString> names = AfxPrinterNames();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : CString();
}

// One of the texts of a DEVNAMES, bounded by the block's size.
CString DevNamesText(HGLOBAL hDevNames, int which)
{
    // The value of which is 0 for the driver and 1 for the device; other values give the output.
    if (hDevNames == nullptr)
        return CString();
    const size_t size = GlobalSize(hDevNames);
    const auto* p = static_cast<const BYTE*>(GlobalLock(hDevNames));
    if (p == nullptr || size < sizeof(DEVNAMES))
    {
        if (p != nullptr)
            GlobalUnlock(hDevNames);
        return CString();
    }
    DEVNAMES names;
    std::memcpy(&names, p, sizeof(names));
    const WORD offset = which == 0 ? names.wDriverOffset : which == 1 ? names.wDeviceOffset : names.wOutputOffset;
    CString out;
    // An offset inside the header or past the end yields an empty text. strnlen stops at the end
    // of the block, so a text without a terminator is cut there: from offset 13 of 19 bytes, at
    // most 6 characters are read.
    if (offset >= sizeof(DEVNAMES) && offset < size)
    {
        const auto* text = reinterpret_cast<const char*>(p + offset);
        out = CString(text, static_cast<int>(strnlen(text, size - offset)));
    }
    GlobalUnlock(hDevNames);
    return out;
}
} // namespace

CString AfxDevNamesDevice(HGLOBAL hDevNames)
{
    return DevNamesText(hDevNames, 1);
}

// Members of the DEVMODE count when their dmFields bit is set, so the printer keeps its own values
// for the rest. A missing or too small block leaves just the printer name applied.
void AfxApplyPrinterSetting(QPrinter& printer, HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    const CString device = AfxDevNamesDevice(hDevNames);
    // Names from a list set by AfxSetPrinterNames need not exist in the system, so the QPrinter
    // then keeps the printer it has.
    if (!device.IsEmpty() && !g_printerNames)
        printer.setPrinterName(ToQString(device));
    const auto* pdm = hDevMode != nullptr && GlobalSize(hDevMode) >= sizeof(DEVMODE)
                          ? static_cast<const DEVMODE*>(GlobalLock(hDevMode))
                          : nullptr;
    if (pdm == nullptr)
        return;
    if (pdm->dmFields & (DM_PAPERSIZE | DM_PAPERWIDTH))
        printer.setPageSize(PageSizeOf(pdm->dmPaperSize, pdm));
    if (pdm->dmFields & DM_ORIENTATION)
        printer.setPageOrientation(pdm->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
    // Zero and negative counts are skipped; the cap of 9999 is the highest count the dialogs
    // accept.
    if ((pdm->dmFields & DM_COPIES) && pdm->dmCopies > 0)
        printer.setCopyCount(std::min<int>(pdm->dmCopies, 9999));
    if (pdm->dmFields & DM_COLLATE)
        printer.setCollateCopies(pdm->dmCollate == DMCOLLATE_TRUE);
    GlobalUnlock(hDevMode);
}

// ---------------------------------------------------------------------------

// The dialog's widgets; OK checks the page range before it closes.
class CPrintDialog::CQtPrintDialog : public QDialog
{
public:
    CQtPrintDialog(CPrintDialog* pOwner, QWidget* pParent) : QDialog(pParent), m_pOwner(pOwner) {}

    // Closing is held back while Check fails, so the page numbers that OnDialogClosed reads after
    // an accepted close have passed it.
    void accept() override
    {
        if (Check())
            QDialog::accept();
    }

    bool Check()
    {
        // The setup form has no range buttons, so m_pPages is null there. With another range
        // chosen, the page fields may hold anything.
        if (m_pPages == nullptr || !m_pPages->isChecked())
            return true;
        const PRINTDLG& pd = m_pOwner->m_pd;
        // The caller may give the two limits in either order.
        const WORD lo = std::min(pd.nMinPage, pd.nMaxPage);
        const WORD hi = std::max(pd.nMinPage, pd.nMaxPage);
        // The first field is tested first, so the second is compared with a number known to be
        // good. With limits 1 to 10, from 5 and to 3 brings the message and puts the focus on the
        // second field, its text selected for retyping.
        for (QLineEdit* pEdit : {m_pFrom, m_pTo})
        {
            const std::optional<unsigned> n = PageNumber(pEdit->text());
            if (!n || *n < lo || *n > hi || (pEdit == m_pTo && *n < PageNumber(m_pFrom->text()).value_or(0)))
            {
                RangeMessage(this, lo, hi, FromQString(windowTitle()));
                pEdit->setFocus();
                pEdit->selectAll();
                return false;
            }
        }
        return true;
    }

    // CreateQtDialog makes the widgets as descendants of the dialog, so Qt frees them with it.
    // Those of the form not shown stay null: range and copies in setup, paper and orientation in
    // print, and m_pToFile also under PD_HIDEPRINTTOFILE.
    CPrintDialog* m_pOwner;
    QComboBox* m_pPrinter = nullptr;
    QRadioButton* m_pAll = nullptr;
    QRadioButton* m_pSelection = nullptr;
    QRadioButton* m_pPages = nullptr;
    QLineEdit* m_pFrom = nullptr;
    QLineEdit* m_pTo = nullptr;
    QSpinBox* m_pCopies = nullptr;
    QCheckBox* m_pCollate = nullptr;
    QCheckBox* m_pToFile = nullptr;
    QComboBox* m_pPaper = nullptr;
    QRadioButton* m_pPortrait = nullptr;
    QRadioButton* m_pLandscape = nullptr;
};

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    std::memset(&m_pd, 0, sizeof(m_pd));
    m_pd.lStructSize = sizeof(m_pd);
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
    m_pd.nCopies = 1;
    // 0xFFFF as a first or last page leaves that field blank; as nMaxPage it is the highest page a
    // WORD can hold.
    m_pd.nFromPage = m_pd.nToPage = 0xFFFF;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
}

CPrintDialog::~CPrintDialog()
{
    // The context draws on m_printer, so it has to go before the printer does.
    m_printerDC.reset();
}

// Fills m_pd for the default printer without a dialog: A4 portrait, one uncollated copy. A big
// enough device mode block already in m_pd is reused, so members that StoreSetting does not write
// keep their values.
BOOL CPrintDialog::GetDefaults()
{
    SetExtendedError(0);
    const CString device = AfxDefaultPrinterName();
    if (device.IsEmpty())
    {
        SetExtendedError(PDERR_NODEFAULTPRN);
        return FALSE;
    }
    StoreSetting(device, DMORIENT_PORTRAIT, DMPAPER_A4, 1, false);
    if (m_pd.Flags & PD_RETURNDC)
        CreatePrinterDC();
    return TRUE;
}

INT_PTR CPrintDialog::DoModal()
{
    if (m_pd.Flags & PD_RETURNDEFAULT)
        return GetDefaults() ? IDOK : IDCANCEL;
    // The hook applies to the print form; with PD_PRINTSETUP the call takes the Qt route even if a
    // hook is set.
    const bool bHook =
        (m_pd.Flags & PD_ENABLEPRINTHOOK) && m_pd.lpfnPrintHook != nullptr && !(m_pd.Flags & PD_PRINTSETUP);
    // Without a printer there would be nothing to choose. PD_NOWARNING silences the message, but
    // the error code is set either way.
    if (AfxPrinterNames().empty())
    {
        if (!(m_pd.Flags & PD_NOWARNING))
            ::MessageBox(
                OwnerWidget(),
                Text932("プリンタがインストールされていません。\nプリンタをインストールしてから実行してください。"),
                Text932("印刷"), MB_OK | MB_ICONEXCLAMATION);
        SetExtendedError(PDERR_NODEFAULTPRN);
        return IDCANCEL;
    }
    INT_PTR result = IDCANCEL;
    if (bHook)
    {
        SetExtendedError(0);
        // -1 tells the caller that no dialog ran, because this object already has a window or the
        // template was not accepted.
        if (GetSafeHwnd() != nullptr || !InitModalIndirect(AfxPrintDialogTemplate(), m_pParentWnd))
            return -1;
        // m_bHookMode steers the overridden handlers to the template controls, so it must be set
        // before the window is made and cleared after it ends. CDialog::DoModal is called directly
        // to pass by the Qt dialog.
        m_bHookMode = true;
        m_bHookStarted = false;
        result = CDialog::DoModal();
        m_bHookMode = false;
        // A hook can end the dialog with a code of its own; anything but IDOK and the failure code
        // -1 is reported as a cancel.
        if (result != IDOK && result != -1)
            result = IDCANCEL;
    }
    else
        result = CCommonDialog::DoModal();
    if (result == IDOK && (m_pd.Flags & PD_RETURNDC))
        CreatePrinterDC();
    return result;
}

QDialog* CPrintDialog::CreateQtDialog(QWidget* pParentWidget)
{
    const bool bSetup = (m_pd.Flags & PD_PRINTSETUP) != 0;
    auto* d = new CQtPrintDialog(this, pParentWidget);
    d->setWindowTitle(QString::fromUtf8(bSetup ? "プリンタの設定" : "印刷"));
    auto* pLayout = new QVBoxLayout(d);

    // The setting handed in, else the default printer's.
    DEVMODE dm;
    // These defaults show when no usable device mode was handed in; otherwise ReadHandedInSetting
    // overwrites them.
    std::memset(&dm, 0, sizeof(dm));
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmCopies = 1;
    CString device = ReadHandedInSetting(m_pd.hDevNames, m_pd.hDevMode, dm);
    // A printer that is no longer listed gives way to the default one, while the paper,
    // orientation and copies read into dm still fill the form.
    const std::vector<CString> names = AfxPrinterNames();
    if (std::find(names.begin(), names.end(), device) == names.end())
        device = AfxDefaultPrinterName();

    auto* pPrinterBox = new QGroupBox(QString::fromUtf8("プリンタ"), d);
    auto* pPrinterRow = new QHBoxLayout(pPrinterBox);
    auto* pPrinterLabel = new QLabel(QString::fromUtf8("プリンタ名(&N):"), pPrinterBox);
    d->m_pPrinter = new QComboBox(pPrinterBox);
    d->m_pPrinter->setObjectName(QStringLiteral("printerCombo"));
    pPrinterLabel->setBuddy(d->m_pPrinter);
    for (const CString& name : names)
        d->m_pPrinter->addItem(ToQString(name));
    // The items were added in list order, so the distance from begin is the combo index.
    d->m_pPrinter->setCurrentIndex(static_cast<int>(std::find(names.begin(), names.end(), device) - names.begin()));
    pPrinterRow->addWidget(pPrinterLabel);
    pPrinterRow->addWidget(d->m_pPrinter, 1);
    pLayout->addWidget(pPrinterBox);

    if (bSetup)
    {
        QGroupBox* pPaperBox = AfxPaperBox(d, dm.dmPaperSize, d->m_pPaper);
        QGroupBox* pOrientBox = AfxOrientationBox(d, false, dm.dmOrientation, d->m_pPortrait, d->m_pLandscape);
        auto* pRow = new QHBoxLayout;
        pRow->addWidget(pPaperBox, 1);
        pRow->addWidget(pOrientBox);
        pLayout->addLayout(pRow);
    }
    else
    {
        auto* pRangeBox = new QGroupBox(QString::fromUtf8("印刷範囲"), d);
        auto* pRange = new QGridLayout(pRangeBox);
        d->m_pAll = new QRadioButton(QString::fromUtf8("すべて(&A)"), pRangeBox);
        d->m_pAll->setObjectName(QStringLiteral("rangeAll"));
        d->m_pSelection = new QRadioButton(QString::fromUtf8("選択した部分(&S)"), pRangeBox);
        d->m_pSelection->setObjectName(QStringLiteral("rangeSelection"));
        d->m_pPages = new QRadioButton(QString::fromUtf8("ページ指定(&G)"), pRangeBox);
        d->m_pPages->setObjectName(QStringLiteral("rangePages"));
        d->m_pFrom = new QLineEdit(pRangeBox);
        d->m_pFrom->setObjectName(QStringLiteral("fromPage"));
        d->m_pTo = new QLineEdit(pRangeBox);
        d->m_pTo->setObjectName(QStringLiteral("toPage"));
        for (QLineEdit* pEdit : {d->m_pFrom, d->m_pTo})
        {
            pEdit->setMaxLength(5);
            pEdit->setMaximumWidth(60);
        }
        auto* pFromLabel = new QLabel(QString::fromUtf8("開始(&F):"), pRangeBox);
        pFromLabel->setBuddy(d->m_pFrom);
        auto* pToLabel = new QLabel(QString::fromUtf8("終了(&T):"), pRangeBox);
        pToLabel->setBuddy(d->m_pTo);
        pRange->addWidget(d->m_pAll, 0, 0, 1, 5);
        pRange->addWidget(d->m_pSelection, 1, 0, 1, 5);
        pRange->addWidget(d->m_pPages, 2, 0);
        pRange->addWidget(pFromLabel, 2, 1);
        pRange->addWidget(d->m_pFrom, 2, 2);
        pRange->addWidget(pToLabel, 2, 3);
        pRange->addWidget(d->m_pTo, 2, 4);
        d->m_pSelection->setEnabled(!(m_pd.Flags & PD_NOSELECTION));
        const bool bPages = !(m_pd.Flags & PD_NOPAGENUMS);
        // The list type is spelled out because the pointers are of different classes, from which
        // no common type would be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{d->m_pPages, d->m_pFrom, d->m_pTo, pFromLabel, pToLabel})
            w->setEnabled(bPages);
        if (bPages && m_pd.nFromPage != 0xFFFF)
            d->m_pFrom->setText(QString::number(m_pd.nFromPage));
        if (bPages && m_pd.nToPage != 0xFFFF)
            d->m_pTo->setText(QString::number(m_pd.nToPage));
        // The selection flag goes before the page flag, and a flag whose button is disabled is
        // passed over: PD_SELECTION with PD_NOSELECTION and PD_PAGENUMS chooses the page range, or
        // the whole document if that is disabled too.
        QRadioButton* pChecked = d->m_pAll;
        if ((m_pd.Flags & PD_SELECTION) && !(m_pd.Flags & PD_NOSELECTION))
            pChecked = d->m_pSelection;
        else if ((m_pd.Flags & PD_PAGENUMS) && bPages)
            pChecked = d->m_pPages;
        pChecked->setChecked(true);
        // Typing a page number chooses the page range.
        for (QLineEdit* pEdit : {d->m_pFrom, d->m_pTo})
            QObject::connect(pEdit, &QLineEdit::textEdited, d, [d] { d->m_pPages->setChecked(true); });

        auto* pCopiesBox = new QGroupBox(QString::fromUtf8("印刷部数"), d);
        auto* pCopies = new QGridLayout(pCopiesBox);
        auto* pCopiesLabel = new QLabel(QString::fromUtf8("部数(&C):"), pCopiesBox);
        d->m_pCopies = new QSpinBox(pCopiesBox);
        d->m_pCopies->setObjectName(QStringLiteral("copies"));
        d->m_pCopies->setRange(1, 9999);
        const bool bDevModeCopies = (m_pd.Flags & PD_USEDEVMODECOPIES) != 0;
        // PD_USEDEVMODECOPIES decides whether the count comes from the DEVMODE or from nCopies,
        // and OnDialogClosed writes to the same place. A count of 0 shows as 1, and the spin box
        // caps larger ones at 9999.
        d->m_pCopies->setValue(std::max(1, bDevModeCopies ? static_cast<int>(dm.dmCopies) : int(m_pd.nCopies)));
        pCopiesLabel->setBuddy(d->m_pCopies);
        d->m_pCollate = new QCheckBox(QString::fromUtf8("部単位で印刷(&O)"), pCopiesBox);
        d->m_pCollate->setObjectName(QStringLiteral("collate"));
        d->m_pCollate->setChecked(bDevModeCopies ? dm.dmCollate == DMCOLLATE_TRUE : (m_pd.Flags & PD_COLLATE) != 0);
        pCopies->addWidget(pCopiesLabel, 0, 0);
        pCopies->addWidget(d->m_pCopies, 0, 1);
        pCopies->addWidget(d->m_pCollate, 1, 0, 1, 2);
        auto* pRow = new QHBoxLayout;
        pRow->addWidget(pRangeBox, 1);
        pRow->addWidget(pCopiesBox);
        pLayout->addLayout(pRow);

        if (!(m_pd.Flags & PD_HIDEPRINTTOFILE))
        {
            d->m_pToFile = new QCheckBox(QString::fromUtf8("ファイルへ出力(&L)"), d);
            d->m_pToFile->setObjectName(QStringLiteral("printToFile"));
            d->m_pToFile->setChecked((m_pd.Flags & PD_PRINTTOFILE) != 0);
            d->m_pToFile->setEnabled(!(m_pd.Flags & PD_DISABLEPRINTTOFILE));
            pLayout->addWidget(d->m_pToFile);
        }
    }

    pLayout->addWidget(AfxOkCancelButtons(d));
    return d;
}

BOOL CPrintDialog::OnDialogClosed(BOOL bAccepted)
{
    if (!bAccepted)
        return TRUE;
    // The cast holds because CreateQtDialog makes no other class.
    auto* d = static_cast<CQtPrintDialog*>(GetQtDialog());
    const CString device = PrinterNameAt(d->m_pPrinter->currentIndex());
    // StoreSetting writes all four values below, so those the form does not show are carried over:
    // printing with A3 landscape handed in stores A3 landscape again. This has to be read before
    // StoreSetting overwrites the block.
    const DEVMODE before = HandedInModeOrDefaults(m_pd.hDevMode);
    short orientation = before.dmOrientation;
    short paper = before.dmPaperSize;
    short copies = before.dmCopies;
    bool collate = before.dmCollate == DMCOLLATE_TRUE;
    if (m_pd.Flags & PD_PRINTSETUP)
    {
        // The item data is the DMPAPER code that AfxPaperBox attached, so the choice does not
        // depend on the item's position.
        paper = static_cast<short>(d->m_pPaper->currentData().toInt());
        orientation = d->m_pLandscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }
    else
    {
        // Cleared first, so that a flag passed in by the caller does not outlive a different
        // choice.
        m_pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
        if (d->m_pSelection->isChecked())
            m_pd.Flags |= PD_SELECTION;
        else if (d->m_pPages->isChecked())
        {
            m_pd.Flags |= PD_PAGENUMS;
            // Check has made sure that both numbers parse and fit a WORD. For the other ranges
            // nFromPage and nToPage stay as they were.
            m_pd.nFromPage = static_cast<WORD>(d->m_pFrom->text().trimmed().toUInt());
            m_pd.nToPage = static_cast<WORD>(d->m_pTo->text().trimmed().toUInt());
        }
        if (d->m_pToFile != nullptr && d->m_pToFile->isChecked())
            m_pd.Flags |= PD_PRINTTOFILE;
        const bool bCollate = d->m_pCollate->isChecked();
        // The count goes to one place, so that it is not applied twice: with the flag, 3 copies
        // give dmCopies 3 and nCopies 1; without it nCopies is 3 and the DEVMODE keeps its earlier
        // count.
        if (m_pd.Flags & PD_USEDEVMODECOPIES)
        {
            copies = static_cast<short>(d->m_pCopies->value());
            collate = bCollate;
            m_pd.nCopies = 1;
        }
        else
        {
            m_pd.nCopies = static_cast<WORD>(d->m_pCopies->value());
            if (bCollate)
                m_pd.Flags |= PD_COLLATE;
        }
    }
    StoreSetting(device, orientation, paper, copies, collate);
    return TRUE;
}

// Replaces the names block, so a handle copied from m_pd.hDevNames earlier is no longer valid
// afterwards. The device mode is written in place when its block is big enough, and made anew
// otherwise.
void CPrintDialog::StoreSetting(const CString& device, short orientation, short paper, short copies, bool collate)
{
    if (m_pd.hDevNames != nullptr)
        GlobalFree(m_pd.hDevNames);
    // The device name serves as the output name too, so GetPortName returns the printer's name.
    m_pd.hDevNames = AfxMakeDevNames("CUPS", device, device, device == AfxDefaultPrinterName());
    AfxEnsureDevMode(m_pd.hDevMode, device);
    if (auto* pdm = static_cast<DEVMODE*>(GlobalLock(m_pd.hDevMode)))
    {
        // Wiped first because strncpy below does not touch the last byte, which must be zero when
        // a long name is cut.
        std::memset(pdm->dmDeviceName, 0, sizeof(pdm->dmDeviceName));
        std::strncpy(pdm->dmDeviceName, device, CCHDEVICENAME - 1);
        pdm->dmSpecVersion = DM_SPECVERSION;
        pdm->dmSize = sizeof(DEVMODE);
        // The bits are added, not assigned, so other settings in a block handed in stay announced.
        pdm->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
        pdm->dmOrientation = orientation;
        // PageSizeOf prefers an explicit width and length to the paper code, so they are dropped
        // when the code changes; otherwise a newly chosen A4 would still print on the old custom
        // size. If the code is the same, they stay.
        if (paper != pdm->dmPaperSize)
            pdm->dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
        pdm->dmPaperSize = paper;
        pdm->dmCopies = std::max<short>(1, copies);
        pdm->dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
        GlobalUnlock(m_pd.hDevMode);
    }
    // A printer not yet made needs nothing here, as GetPrinter applies the blocks when it creates
    // one.
    if (m_printer)
        AfxApplyPrinterSetting(*m_printer, m_pd.hDevNames, m_pd.hDevMode);
}

int CPrintDialog::GetCopies() const
{
    // GetDevMode hands the block over locked, so the count is copied and the lock released before
    // returning. Without the flag, or without a usable block, nCopies answers.
    if (m_pd.Flags & PD_USEDEVMODECOPIES)
        if (const DEVMODE* pdm = GetDevMode())
        {
            const int copies = pdm->dmCopies;
            GlobalUnlock(m_pd.hDevMode);
            return copies;
        }
    return m_pd.nCopies;
}

// The block comes back locked, and the caller has to release it with GlobalUnlock on
// m_pd.hDevMode. For a missing block, or one smaller than DEVMODE, the result is null and no lock
// is held.
LPDEVMODE CPrintDialog::GetDevMode() const
{
    if (m_pd.hDevMode == nullptr || GlobalSize(m_pd.hDevMode) < sizeof(DEVMODE))
        return nullptr;
    return static_cast<LPDEVMODE>(GlobalLock(m_pd.hDevMode));
}

CString CPrintDialog::GetDriverName() const
{
    return DevNamesText(m_pd.hDevNames, 0);
}

CString CPrintDialog::GetDeviceName() const
{
    return DevNamesText(m_pd.hDevNames, 1);
}

CString CPrintDialog::GetPortName() const
{
    return DevNamesText(m_pd.hDevNames, 2);
}

// Made on first use and owned by the dialog, so the pointer must not outlive it. The blocks are
// applied at creation and again by StoreSetting, not on each call.
QPrinter* CPrintDialog::GetPrinter()
{
    if (!m_printer)
    {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        AfxApplyPrinterSetting(*m_printer, m_pd.hDevNames, m_pd.hDevMode);
    }
    return m_printer.get();
}

// m_printerDC owns the context and m_pd.hDC merely points to it, so a second successful call
// destroys the one handed out before. On failure the result is null and m_pd.hDC stays as it was.
HDC CPrintDialog::CreatePrinterDC()
{
    QPrinter* pPrinter = GetPrinter();
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateForPrinter(pPrinter))
        return nullptr;
    m_printerDC = std::move(dc);
    m_pd.hDC = m_printerDC.get();
    return m_pd.hDC;
}

// Hands the combo box back through pCombo; the group box owns it. The paper code travels as item
// data, which lets the table be reordered without touching the readers.
QGroupBox* AfxPaperBox(QWidget* pParent, short paper, QComboBox*& pCombo)
{
    auto* pBox = new QGroupBox(QString::fromUtf8("用紙"), pParent);
    auto* pRow = new QHBoxLayout(pBox);
    auto* pLabel = new QLabel(QString::fromUtf8("サイズ(&Z):"), pBox);
    pCombo = new QComboBox(pBox);
    pCombo->setObjectName(QStringLiteral("paperCombo"));
    pLabel->setBuddy(pCombo);
    for (const CPaperKind& kind : AfxPaperKinds())
    {
        pCombo->addItem(QString::fromUtf8(kind.name), kind.code);
        if (kind.code == paper)
            pCombo->setCurrentIndex(pCombo->count() - 1);
    }
    pRow->addWidget(pLabel);
    pRow->addWidget(pCombo, 1);
    return pBox;
}

// The two buttons share a parent, which makes Qt treat them as exclusive. A value other than
// DMORIENT_LANDSCAPE, 0 included, checks portrait.
QGroupBox* AfxOrientationBox(QWidget* pParent, bool bVertical, short orientation, QRadioButton*& pPortrait,
                             QRadioButton*& pLandscape)
{
    auto* pBox = new QGroupBox(QString::fromUtf8("印刷の向き"), pParent);
    // The cast gives the two branches a common type, which the layout classes do not offer by
    // themselves.
    QBoxLayout* pLayout = bVertical ? static_cast<QBoxLayout*>(new QVBoxLayout(pBox)) : new QHBoxLayout(pBox);
    pPortrait = new QRadioButton(QString::fromUtf8("縦(&O)"), pBox);
    pPortrait->setObjectName(QStringLiteral("portrait"));
    pLandscape = new QRadioButton(QString::fromUtf8("横(&A)"), pBox);
    pLandscape->setObjectName(QStringLiteral("landscape"));
    (orientation == DMORIENT_LANDSCAPE ? pLandscape : pPortrait)->setChecked(true);
    pLayout->addWidget(pPortrait);
    pLayout->addWidget(pLandscape);
    return pBox;
}

// A block that is big enough is kept with its content, whatever printer it names. A smaller one is
// freed and replaced, so the caller's handle may change; device is used for a new block alone.
void AfxEnsureDevMode(HGLOBAL& hDevMode, const CString& device)
{
    if (hDevMode != nullptr && GlobalSize(hDevMode) >= sizeof(DEVMODE))
        return;
    if (hDevMode != nullptr)
        GlobalFree(hDevMode);
    hDevMode = AfxMakeDevMode(device);
}

// ---------------------------------------------------------------------------
// The print dialog with the hook.

CDialogTemplate AfxPrintDialogTemplate()
{
    // Positions and sizes are in dialog units. The ids follow the platform's print dialog, so a
    // hook can reach the controls by them.
    auto item = [](const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy) {
        return MakeDialogItem(cls, id, Text932(utf8), style, x, y, cx, cy);
    };
    // Shared by labels that no code here looks up.
    constexpr UINT kNone = 0xFFFF;
    constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
    constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    CDialogTemplate t;
    t.strCaption = Text932("印刷");
    t.dwStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.nPointSize = 9;
    t.cx = 440;
    t.cy = 154;
    // The order of the items matters: it sets the tab order, and a label's mnemonic leads to the
    // control after it. WS_GROUP opens a group that runs to the next item with that style, so the
    // three radio buttons form one group, which ends at the first page field.
    t.items = {
        item("Button", grp4_printer, "プリンタ", BS_GROUPBOX, 7, 4, 426, 52),
        item("Static", stc_printerName, "プリンタ名(&N):", SS_LEFT, 14, 20, 54, 8),
        item("ComboBox", cmb4_printer, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 70, 18, 290, 120),
        item("Button", psh1_properties, "プロパティ(&P)", BS_PUSHBUTTON | WS_TABSTOP, 366, 17, 60, 14),
        item("Button", chx1_printToFile, "ファイルへ出力(&L)", kCheck, 14, 40, 100, 10),
        item("Button", grp1_range, "印刷範囲", BS_GROUPBOX, 7, 60, 250, 66),
        item("Button", rad1_all, "すべて(&A)", kRadio | WS_GROUP | WS_TABSTOP, 14, 73, 110, 10),
        item("Button", rad2_selection, "選択した部分(&S)", kRadio, 14, 88, 110, 10),
        item("Button", rad3_pages, "ページ指定(&G)", kRadio, 14, 105, 70, 10),
        item("Static", kNone, "開始(&F):", SS_LEFT, 88, 106, 30, 8),
        item("Edit", edt1_from, "", kEdit | ES_NUMBER | WS_GROUP, 120, 104, 28, 12),
        item("Static", kNone, "終了(&T):", SS_LEFT, 156, 106, 30, 8),
        item("Edit", edt2_to, "", kEdit | ES_NUMBER, 188, 104, 28, 12),
        item("Button", grp2_copies, "印刷部数", BS_GROUPBOX, 263, 60, 170, 66),
        item("Static", kNone, "部数(&C):", SS_LEFT, 270, 75, 34, 8),
        item("Edit", edt3_copies, "", kEdit | ES_NUMBER | WS_GROUP, 306, 73, 32, 12),
        item("Button", chx2_collate, "部単位で印刷(&O)", kCheck, 270, 96, 100, 10),
        item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 325, 134, 52, 14),
        item("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 381, 134, 52, 14),
    };
    return t;
}

BOOL CPrintDialog::OnInitDialog()
{
    if (!m_bHookMode)
        return CCommonDialog::OnInitDialog();
    // The base class sets up first, then the controls are filled from m_pd; the hook gets its
    // WM_INITDIALOG after both, from WindowProc.
    CCommonDialog::OnInitDialog();
    DEVMODE dm;
    std::memset(&dm, 0, sizeof(dm));
    dm.dmCopies = 1;
    CString device = ReadHandedInSetting(m_pd.hDevNames, m_pd.hDevMode, dm);
    const std::vector<CString> names = AfxPrinterNames();
    // In this case, and when either block is missing, StoreSetting runs now, so that the hook
    // finds both handles filled.
    if (std::find(names.begin(), names.end(), device) == names.end())
    {
        // A printer no longer there: its setting goes with it.
        device = AfxDefaultPrinterName();
        StoreSetting(device, DMORIENT_PORTRAIT, DMPAPER_A4, 1, false);
    }
    else if (m_pd.hDevMode == nullptr || m_pd.hDevNames == nullptr)
        StoreSetting(device, m_pd.hDevMode != nullptr ? dm.dmOrientation : DMORIENT_PORTRAIT,
                     m_pd.hDevMode != nullptr ? dm.dmPaperSize : DMPAPER_A4, std::max<short>(1, dm.dmCopies),
                     dm.dmCollate == DMCOLLATE_TRUE);
    for (const CString& name : names)
        SendDlgItemMessage(cmb4_printer, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(name)));
    SendDlgItemMessage(cmb4_printer, CB_SETCURSEL,
                       static_cast<WPARAM>(std::find(names.begin(), names.end(), device) - names.begin()));

    const bool bPages = !(m_pd.Flags & PD_NOPAGENUMS);
    const bool bSelection = !(m_pd.Flags & PD_NOSELECTION);
    if (CWnd* p = GetDlgItem(rad2_selection))
        p->EnableWindow(bSelection);
    for (int id : {rad3_pages, edt1_from, edt2_to})
        if (CWnd* p = GetDlgItem(id))
            p->EnableWindow(bPages);
    if (bPages && m_pd.nFromPage != 0xFFFF)
        SetDlgItemInt(edt1_from, m_pd.nFromPage, FALSE);
    if (bPages && m_pd.nToPage != 0xFFFF)
        SetDlgItemInt(edt2_to, m_pd.nToPage, FALSE);
    // Same precedence as in CreateQtDialog, so the same flags give the same starting range by
    // either route.
    int checked = rad1_all;
    if ((m_pd.Flags & PD_SELECTION) && bSelection)
        checked = rad2_selection;
    else if ((m_pd.Flags & PD_PAGENUMS) && bPages)
        checked = rad3_pages;
    CheckRadioButton(rad1_all, rad3_pages, checked);
    const bool bDevModeCopies = (m_pd.Flags & PD_USEDEVMODECOPIES) != 0;
    SetDlgItemInt(edt3_copies, std::max(1, bDevModeCopies ? static_cast<int>(dm.dmCopies) : int(m_pd.nCopies)), FALSE);
    CheckDlgButton(chx2_collate, (bDevModeCopies ? dm.dmCollate == DMCOLLATE_TRUE : (m_pd.Flags & PD_COLLATE) != 0)
                                     ? BST_CHECKED
                                     : BST_UNCHECKED);
    CheckDlgButton(chx1_printToFile, (m_pd.Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* p = GetDlgItem(chx1_printToFile))
    {
        // The box is hidden rather than left out, unlike in the Qt form, so its id still answers
        // to the hook and to StoreTemplateChoices.
        p->EnableWindow(!(m_pd.Flags & PD_DISABLEPRINTTOFILE));
        if (m_pd.Flags & PD_HIDEPRINTTOFILE)
            p->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

// In hook mode the hook sees a message before the dialog does, and a nonzero result ends the
// handling with 0. WM_INITDIALOG goes the other way round, and without hook mode the base class
// gets everything.
LRESULT CPrintDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* pHook = m_bHookMode ? m_pd.lpfnPrintHook : nullptr;
    if (pHook == nullptr)
        return CCommonDialog::WindowProc(message, wParam, lParam);
    if (message == WM_INITDIALOG)
    {
        // The hook starts from the filled dialog; what filling it sent is
        // not the hook's.
        m_bHookStarted = false;
        const LRESULT result = CCommonDialog::WindowProc(message, wParam, lParam);
        m_bHookStarted = true;
        // The window may have closed while it was being filled. The hook receives m_pd through
        // lParam, as on the platform, and can change the setting there.
        if (m_hWnd != nullptr)
            pHook(m_hWnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&m_pd));
        return result;
    }
    // Copied before the call because the hook may destroy the window, which clears m_hWnd.
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr && m_bHookStarted && pHook(hWnd, message, wParam, lParam) != 0)
        return 0;
    // With the window gone there is nothing left to handle the message; WM_NCDESTROY still goes
    // on, for the base class's final cleanup.
    if (m_hWnd == nullptr && message != WM_NCDESTROY)
        return 0;
    return CCommonDialog::WindowProc(message, wParam, lParam);
}

BOOL CPrintDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    if (m_bHookMode && m_bHookStarted && (nID == edt1_from || nID == edt2_to) && HIWORD(wParam) == EN_CHANGE)
    {
        // Typing a page number chooses the page range.
        CWnd* pEdit = GetDlgItem(nID);
        // Setting the text from code sends EN_CHANGE too, so the focus test keeps such changes
        // from switching the range.
        if (pEdit != nullptr && CWnd::GetFocus() == pEdit && IsDlgButtonChecked(rad3_pages) != BST_CHECKED)
            CheckRadioButton(rad1_all, rad3_pages, rad3_pages);
    }
    if (m_bHookMode && nID == cmb4_printer && HIWORD(wParam) == CBN_SELCHANGE)
    {
        // Another printer: its own default setting.
        const std::vector<CString> names = AfxPrinterNames();
        const int index = static_cast<int>(SendDlgItemMessage(cmb4_printer, CB_GETCURSEL));
        if (index >= 0 && index < static_cast<int>(names.size()))
        {
            // The old block is dropped so that StoreSetting has to make a fresh one.
            // AfxEnsureDevMode would otherwise keep it, along with the previous printer's values
            // for members that StoreSetting does not write.
            if (m_pd.hDevMode != nullptr)
                GlobalFree(m_pd.hDevMode);
            m_pd.hDevMode = nullptr;
            StoreSetting(names[index], DMORIENT_PORTRAIT, DMPAPER_A4, 1, false);
        }
        return TRUE;
    }
    return CCommonDialog::OnCommand(wParam, lParam);
}

void CPrintDialog::OnOK()
{
    if (!m_bHookMode)
    {
        CCommonDialog::OnOK();
        return;
    }
    // A refused range leaves the dialog open with no choices stored. Storing comes before
    // EndDialog, while the controls can still be read.
    if (!CheckTemplateRange())
        return;
    StoreTemplateChoices();
    EndDialog(IDOK);
}

void CPrintDialog::OnCancel()
{
    if (!m_bHookMode)
        CCommonDialog::OnCancel();
    else
        EndDialog(IDCANCEL);
}

BOOL CPrintDialog::PreTranslateMessage(MSG* pMsg)
{
    // The template dialog has the platform's dialog keyboard.
    return m_bHookMode ? CDialog::PreTranslateMessage(pMsg) : CCommonDialog::PreTranslateMessage(pMsg);
}

// The template's counterpart of CQtPrintDialog::Check: the same limits and message, with the
// fields read as text so that blank or oversized numbers are noticed.
bool CPrintDialog::CheckTemplateRange()
{
    if (IsDlgButtonChecked(rad3_pages) != BST_CHECKED)
        return true;
    const WORD lo = std::min(m_pd.nMinPage, m_pd.nMaxPage);
    const WORD hi = std::max(m_pd.nMinPage, m_pd.nMaxPage);
    CString from, to;
    GetDlgItemText(edt1_from, from);
    GetDlgItemText(edt2_to, to);
    const std::optional<unsigned> nFrom = PageNumber(ToQString(from));
    const std::optional<unsigned> nTo = PageNumber(ToQString(to));
    // Holds the id of the field to correct, or 0 when both pass. The first field is judged first,
    // so nFrom is known to be valid when nTo is compared with it: with limits 1 to 20, from 8 and
    // to 6 marks the second field.
    int bad = 0;
    if (!nFrom || *nFrom < lo || *nFrom > hi)
        bad = edt1_from;
    else if (!nTo || *nTo < lo || *nTo > hi || *nTo < *nFrom)
        bad = edt2_to;
    if (bad == 0)
        return true;
    CString title;
    GetWindowText(title);
    RangeMessage(GetWidget(), lo, hi, title);
    if (CWnd* p = GetDlgItem(bad))
    {
        // The selection from 0 to -1 covers the whole text, so typing replaces it.
        GotoDlgCtrl(p);
        p->SendMessage(EM_SETSEL, 0, -1);
    }
    return false;
}

void CPrintDialog::StoreTemplateChoices()
{
    const CString device = PrinterNameAt(static_cast<int>(SendDlgItemMessage(cmb4_printer, CB_GETCURSEL)));
    // Read at this point because a change of printer, or the hook, may have replaced the block
    // since the dialog opened. Paper and orientation have no controls in the template and are
    // carried over from it.
    const DEVMODE before = HandedInModeOrDefaults(m_pd.hDevMode);
    short orientation = before.dmOrientation;
    short paper = before.dmPaperSize;
    short copies = before.dmCopies;
    bool collate = before.dmCollate == DMCOLLATE_TRUE;
    m_pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
    if (IsDlgButtonChecked(rad2_selection) == BST_CHECKED)
        m_pd.Flags |= PD_SELECTION;
    else if (IsDlgButtonChecked(rad3_pages) == BST_CHECKED)
    {
        m_pd.Flags |= PD_PAGENUMS;
        // OnOK has run CheckTemplateRange before, so both numbers are known to fit a WORD.
        m_pd.nFromPage = static_cast<WORD>(GetDlgItemInt(edt1_from, nullptr, FALSE));
        m_pd.nToPage = static_cast<WORD>(GetDlgItemInt(edt2_to, nullptr, FALSE));
    }
    if (IsDlgButtonChecked(chx1_printToFile) == BST_CHECKED)
        m_pd.Flags |= PD_PRINTTOFILE;
    // An empty field reads as 0 and becomes 1, and 12000 becomes 9999; the limits are those of the
    // Qt spin box.
    const int nCopies = std::clamp(static_cast<int>(GetDlgItemInt(edt3_copies, nullptr, FALSE)), 1, 9999);
    const bool bCollate = IsDlgButtonChecked(chx2_collate) == BST_CHECKED;
    if (m_pd.Flags & PD_USEDEVMODECOPIES)
    {
        copies = static_cast<short>(nCopies);
        collate = bCollate;
        m_pd.nCopies = 1;
    }
    else
    {
        m_pd.nCopies = static_cast<WORD>(nCopies);
        if (bCollate)
            m_pd.Flags |= PD_COLLATE;
    }
    // Without PD_USEDEVMODECOPIES, copies and collate still hold the old block's values here, and
    // the user's count travels in nCopies and PD_COLLATE.
    StoreSetting(device, orientation, paper, copies, collate);
}
