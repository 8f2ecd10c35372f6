/*
 * Lets the user choose paper, orientation and margins and keeps the result in m_psd. The dialog
 * works in millimetres; ToUnits and ToMillimetres convert to and from the unit the flags name.
 * DoModal settles that unit, then either stores defaults without a dialog or runs the base class's
 * modal loop. CreateQtDialog fills the controls from m_psd, and OnDialogClosed reads them back
 * after OK. Both ways end in Store, which also brings the device names and the DEVMODE into line.
 */
#include "framework/win/PageSetupDialog.h"

#include "framework/core/CodePage.h"
#include "framework/win/CommonDialogPrivate.h"
#include "framework/win/MessageBox.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(CPageSetupDialog, CCommonDialog)

namespace
{

// The platform's margins when none are given: one inch, in millimetres.
constexpr double kDefaultMarginMm = 25.0;
// Margins are read in whole tenths of a millimetre.
constexpr double kMaxMarginMm = 1000.0;

CString PageSetupText932(const char* utf8)
{
    return Utf8ToCp932(utf8);
}

} // namespace

// Holds the controls CreateQtDialog makes, so that the margin check and OnDialogClosed can read
// them.
class CPageSetupDialog::CQtPageSetupDialog : public QDialog
{
public:
    CQtPageSetupDialog(CPageSetupDialog* pOwner, QWidget* pParent) : QDialog(pParent), m_pOwner(pOwner) {}

    // OK closes the dialog only when the margins fit; otherwise it stays open for correction.
    void accept() override
    {
        if (Check())
            QDialog::accept();
    }

    // The paper laid out, in millimetres.
    QSizeF PaperMm() const
    {
        const CPaperKind* p = AfxFindPaper(static_cast<short>(m_pPaper->currentData().toInt()));
        // The table holds tenths of a millimetre, so 2100 by 2970 is 210 by 297. An unknown paper
        // counts as A4.
        QSizeF size = p != nullptr ? QSizeF(p->width / 10.0, p->length / 10.0) : QSizeF(210, 297);
        if (m_pLandscape->isChecked())
            size.transpose();
        return size;
    }

    bool Check()
    {
        // On upright A4, left 100 and right 110 add up to the full 210 and are refused, since no
        // width would remain.
        const QSizeF paper = PaperMm();
        // Left + right and top + bottom must leave some paper.
        if (m_pMargins[0]->value() + m_pMargins[2]->value() >= paper.width() ||
            m_pMargins[1]->value() + m_pMargins[3]->value() >= paper.height())
        {
            ::MessageBox(this, PageSetupText932("余白の値が大きすぎます。用紙に収まる値を指定してください。"),
                         FromQString(windowTitle()), MB_OK | MB_ICONEXCLAMATION);
            m_pMargins[0]->setFocus();
            return false;
        }
        return true;
    }

    CPageSetupDialog* m_pOwner;
    QComboBox* m_pPaper = nullptr;
    QRadioButton* m_pPortrait = nullptr;
    QRadioButton* m_pLandscape = nullptr;
    QDoubleSpinBox* m_pMargins[4] = {}; // left, top, right, bottom
};

// Zeroing leaves both handles null, which Store takes as no printer or DEVMODE given.
CPageSetupDialog::CPageSetupDialog(DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    std::memset(&m_psd, 0, sizeof(m_psd));
    m_psd.lStructSize = sizeof(m_psd);
    m_psd.Flags = dwFlags;
}

// 25 mm becomes 2500 hundredths of a millimetre, or 984 thousandths of an inch (984.25 rounded).
int CPageSetupDialog::ToUnits(double mm) const
{
    return static_cast<int>(std::lround(InInches() ? mm * 1000.0 / 25.4 : mm * 100.0));
}

// 984 thousandths of an inch give 24.99 mm, which the one-decimal margin box shows as 25.0.
double CPageSetupDialog::ToMillimetres(int units) const
{
    return InInches() ? units * 25.4 / 1000.0 : units / 100.0;
}

// The unit flag must be set before any value is converted, so it comes ahead of both branches.
INT_PTR CPageSetupDialog::DoModal()
{
    // This system measures in millimetres.
    if (!(m_psd.Flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)))
        m_psd.Flags |= PSD_INHUNDREDTHSOFMILLIMETERS;
    // Defaults are A4 upright with 25 mm margins. Without a default printer nothing is stored and
    // the extended error gives the reason.
    if (m_psd.Flags & PSD_RETURNDEFAULT)
    {
        SetExtendedError(0);
        if (AfxDefaultPrinterName().IsEmpty())
        {
            SetExtendedError(PDERR_NODEFAULTPRN);
            return IDCANCEL;
        }
        const double margins[4] = {kDefaultMarginMm, kDefaultMarginMm, kDefaultMarginMm, kDefaultMarginMm};
        Store(DMPAPER_A4, DMORIENT_PORTRAIT, margins);
        return IDOK;
    }
    return CCommonDialog::DoModal();
}

QDialog* CPageSetupDialog::CreateQtDialog(QWidget* pParentWidget)
{
    auto* d = new CQtPageSetupDialog(this, pParentWidget);
    d->setWindowTitle(QString::fromUtf8("ページ設定"));
    auto* pLayout = new QVBoxLayout(d);

    short paper = DMPAPER_A4;
    short orientation = DMORIENT_PORTRAIT;
    // A block smaller than a full DEVMODE is not read. A paper the table lacks stays A4, and any
    // orientation other than landscape counts as portrait.
    if (m_psd.hDevMode != nullptr && GlobalSize(m_psd.hDevMode) >= sizeof(DEVMODE))
    {
        const auto* pdm = static_cast<const DEVMODE*>(GlobalLock(m_psd.hDevMode));
        if (AfxFindPaper(pdm->dmPaperSize) != nullptr)
            paper = pdm->dmPaperSize;
        orientation = pdm->dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        GlobalUnlock(m_psd.hDevMode);
    }

    QGroupBox* pPaperBox = AfxPaperBox(d, paper, d->m_pPaper);
    // A disabled group still shows its values, and OnDialogClosed stores them like the others.
    pPaperBox->setEnabled(!(m_psd.Flags & PSD_DISABLEPAPER));
    pLayout->addWidget(pPaperBox);

    auto* pRow = new QHBoxLayout;
    QGroupBox* pOrientBox = AfxOrientationBox(d, true, orientation, d->m_pPortrait, d->m_pLandscape);
    pOrientBox->setEnabled(!(m_psd.Flags & PSD_DISABLEORIENTATION));
    pRow->addWidget(pOrientBox);

    auto* pMarginBox = new QGroupBox(QString::fromUtf8("余白 (mm)"), d);
    auto* pMargins = new QGridLayout(pMarginBox);
    // The arrays share the order left, top, right, bottom; Check relies on it when it pairs 0 with
    // 2 and 1 with 3.
    const char* labels[4] = {"左(&L):", "上(&T):", "右(&R):", "下(&B):"};
    const char* names[4] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
    const LONG given[4] = {m_psd.rtMargin.left, m_psd.rtMargin.top, m_psd.rtMargin.right, m_psd.rtMargin.bottom};
    const LONG least[4] = {m_psd.rtMinMargin.left, m_psd.rtMinMargin.top, m_psd.rtMinMargin.right,
                           m_psd.rtMinMargin.bottom};
    for (int i = 0; i < 4; ++i)
    {
        auto* pLabel = new QLabel(QString::fromUtf8(labels[i]), pMarginBox);
        auto* pSpin = new QDoubleSpinBox(pMarginBox);
        pSpin->setObjectName(QString::fromLatin1(names[i]));
        pSpin->setDecimals(1);
        // Negative minimums count as 0, and the cap in setRange keeps the lower bound from passing
        // the upper one.
        const double minimum = (m_psd.Flags & PSD_MINMARGINS) ? std::max(0.0, ToMillimetres(least[i])) : 0.0;
        pSpin->setRange(std::min(minimum, kMaxMarginMm), kMaxMarginMm);
        // Set after the range, because the spin box clamps to it: a given margin below the minimum
        // is raised.
        pSpin->setValue((m_psd.Flags & PSD_MARGINS) ? ToMillimetres(given[i]) : kDefaultMarginMm);
        pLabel->setBuddy(pSpin);
        // Two label and box pairs fill each row: left and top in row 0, right and bottom in row 1.
        // For i = 3 the label lands in column 2 and the box in column 3.
        pMargins->addWidget(pLabel, i / 2, (i % 2) * 2);
        pMargins->addWidget(pSpin, i / 2, (i % 2) * 2 + 1);
        d->m_pMargins[i] = pSpin;
    }
    pMarginBox->setEnabled(!(m_psd.Flags & PSD_DISABLEMARGINS));
    pRow->addWidget(pMarginBox, 1);
    pLayout->addLayout(pRow);

    pLayout->addWidget(AfxOkCancelButtons(d));
    return d;
}

// Cancel leaves the caller's paper, margins and handles as they were.
BOOL CPageSetupDialog::OnDialogClosed(BOOL bAccepted)
{
    if (!bAccepted)
        return TRUE;
    auto* d = static_cast<CQtPageSetupDialog*>(GetQtDialog());
    double margins[4];
    for (int i = 0; i < 4; ++i)
        margins[i] = d->m_pMargins[i]->value();
    Store(static_cast<short>(d->m_pPaper->currentData().toInt()),
          d->m_pLandscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT, margins);
    return TRUE;
}

void CPageSetupDialog::Store(short paper, short orientation, const double marginsMm[4])
{
    const CPaperKind* kind = AfxFindPaper(paper);
    double width = kind != nullptr ? kind->width / 10.0 : 210.0;
    double length = kind != nullptr ? kind->length / 10.0 : 297.0;
    // Only the reported size is turned: landscape A4 gives 29700 by 21000 in hundredths of a
    // millimetre. The DEVMODE gets the paper kind and the orientation separately.
    if (orientation == DMORIENT_LANDSCAPE)
        std::swap(width, length);
    m_psd.ptPaperSize.x = ToUnits(width);
    m_psd.ptPaperSize.y = ToUnits(length);
    m_psd.rtMargin.left = ToUnits(marginsMm[0]);
    m_psd.rtMargin.top = ToUnits(marginsMm[1]);
    m_psd.rtMargin.right = ToUnits(marginsMm[2]);
    m_psd.rtMargin.bottom = ToUnits(marginsMm[3]);

    // A printer the caller already named is kept; the default printer fills in only when no name
    // is found.
    CString device = AfxDevNamesDevice(m_psd.hDevNames);
    if (device.IsEmpty())
        device = AfxDefaultPrinterName();
    if (m_psd.hDevNames == nullptr)
        m_psd.hDevNames = AfxMakeDevNames("CUPS", device, device, TRUE);
    AfxEnsureDevMode(m_psd.hDevMode, device);
    if (auto* pdm = static_cast<DEVMODE*>(GlobalLock(m_psd.hDevMode)))
    {
        pdm->dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
        // An explicit width and length belong to the old paper, so a new kind drops their flags.
        // The comparison must come before dmPaperSize is overwritten.
        if (paper != pdm->dmPaperSize)
            pdm->dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
        pdm->dmPaperSize = paper;
        pdm->dmOrientation = orientation;
        GlobalUnlock(m_psd.hDevMode);
    }
}

// The values are in the unit chosen by the flags, and either pointer may be null.
void CPageSetupDialog::GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const
{
    if (lpRectMargins != nullptr)
        *lpRectMargins = m_psd.rtMargin;
    if (lpRectMinMargins != nullptr)
        *lpRectMinMargins = m_psd.rtMinMargin;
}

// The block stays locked on return, so the caller has to balance it with GlobalUnlock on
// m_psd.hDevMode. Null means there is no block or it is too small.
LPDEVMODE CPageSetupDialog::GetDevMode() const
{
    if (m_psd.hDevMode == nullptr || GlobalSize(m_psd.hDevMode) < sizeof(DEVMODE))
        return nullptr;
    return static_cast<LPDEVMODE>(GlobalLock(m_psd.hDevMode));
}

CString CPageSetupDialog::GetDeviceName() const
{
    return AfxDevNamesDevice(m_psd.hDevNames);
}
