// DocumentProperties: the printer's properties as our own dialog (paper,
// bin and orientation of the printer's own lists), editing a device mode.
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/CommonDialog.h"
#include "framework/win/CommonDialogPrivate.h"
#include "framework/win/PrinterCaps.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

namespace
{

struct PaperItem
{
    short code;
    CString name;
};

std::vector<PaperItem> Papers(LPCSTR pDevice)
{
    std::vector<PaperItem> items;
    const int n = DeviceCapabilities(pDevice, nullptr, DC_PAPERS, nullptr, nullptr);
    if (n <= 0)
        return items;
    std::vector<WORD> codes(n);
    std::vector<char> names(static_cast<size_t>(n) * kPaperNameLength);
    DeviceCapabilities(pDevice, nullptr, DC_PAPERS, reinterpret_cast<LPSTR>(codes.data()), nullptr);
    DeviceCapabilities(pDevice, nullptr, DC_PAPERNAMES, names.data(), nullptr);
    for (int i = 0; i < n; ++i)
        items.push_back(
            {static_cast<short>(codes[i]),
             CString(&names[static_cast<size_t>(i) * kPaperNameLength],
                     static_cast<int>(strnlen(&names[static_cast<size_t>(i) * kPaperNameLength], kPaperNameLength)))});
    return items;
}

std::vector<PaperItem> Bins(LPCSTR pDevice)
{
    std::vector<PaperItem> items;
    const int n = DeviceCapabilities(pDevice, nullptr, DC_BINS, nullptr, nullptr);
    if (n <= 0)
        return items;
    std::vector<WORD> codes(n);
    std::vector<char> names(static_cast<size_t>(n) * kBinNameLength);
    DeviceCapabilities(pDevice, nullptr, DC_BINS, reinterpret_cast<LPSTR>(codes.data()), nullptr);
    DeviceCapabilities(pDevice, nullptr, DC_BINNAMES, names.data(), nullptr);
    for (int i = 0; i < n; ++i)
        items.push_back(
            {static_cast<short>(codes[i]),
             CString(&names[static_cast<size_t>(i) * kBinNameLength],
                     static_cast<int>(strnlen(&names[static_cast<size_t>(i) * kBinNameLength], kBinNameLength)))});
    return items;
}

class CDocumentPropertiesDialog : public CCommonDialog
{
public:
    CDocumentPropertiesDialog(CWnd* pParent, const CString& device, DEVMODE& dm)
        : CCommonDialog(pParent), m_device(device), m_dm(dm)
    {
    }

protected:
    QDialog* CreateQtDialog(QWidget* pParentWidget) override
    {
        auto* pDialog = new QDialog(pParentWidget);
        pDialog->setObjectName(QStringLiteral("documentProperties"));
        pDialog->setWindowTitle(ToQString(m_device) + QString::fromUtf8(" のプロパティ"));
        auto* pLayout = new QVBoxLayout(pDialog);
        auto* pForm = new QFormLayout;
        m_pPaper = new QComboBox(pDialog);
        m_pPaper->setObjectName(QStringLiteral("paperCombo"));
        for (const PaperItem& p : Papers(m_device))
        {
            m_pPaper->addItem(ToQString(p.name), static_cast<int>(p.code));
            if ((m_dm.dmFields & DM_PAPERSIZE) && p.code == m_dm.dmPaperSize)
                m_pPaper->setCurrentIndex(m_pPaper->count() - 1);
        }
        pForm->addRow(QString::fromUtf8("用紙サイズ(&Z):"), m_pPaper);
        m_pBin = new QComboBox(pDialog);
        m_pBin->setObjectName(QStringLiteral("binCombo"));
        for (const PaperItem& b : Bins(m_device))
        {
            m_pBin->addItem(ToQString(b.name), static_cast<int>(b.code));
            if ((m_dm.dmFields & DM_DEFAULTSOURCE) && b.code == m_dm.dmDefaultSource)
                m_pBin->setCurrentIndex(m_pBin->count() - 1);
        }
        m_pBin->setEnabled(m_pBin->count() > 0);
        pForm->addRow(QString::fromUtf8("給紙方法(&S):"), m_pBin);
        pLayout->addLayout(pForm);
        pLayout->addWidget(AfxOrientationBox(pDialog, false, m_dm.dmOrientation, m_pPortrait, m_pLandscape));
        pLayout->addWidget(AfxOkCancelButtons(pDialog));
        return pDialog;
    }

    BOOL OnDialogClosed(BOOL bAccepted) override
    {
        if (!bAccepted)
            return TRUE;
        if (m_pPaper->currentIndex() >= 0)
        {
            m_dm.dmPaperSize = static_cast<short>(m_pPaper->currentData().toInt());
            m_dm.dmFields = (m_dm.dmFields | DM_PAPERSIZE) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
        }
        if (m_pBin->currentIndex() >= 0)
        {
            m_dm.dmDefaultSource = static_cast<short>(m_pBin->currentData().toInt());
            m_dm.dmFields |= DM_DEFAULTSOURCE;
        }
        m_dm.dmOrientation = m_pLandscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        m_dm.dmFields |= DM_ORIENTATION;
        return TRUE;
    }

private:
    CString m_device;
    DEVMODE& m_dm;
    QComboBox* m_pPaper = nullptr;
    QComboBox* m_pBin = nullptr;
    QRadioButton* m_pPortrait = nullptr;
    QRadioButton* m_pLandscape = nullptr;
};

// The printer's current paper written into the device mode (width and
// length too, as a driver's merged mode carries them).
void FillPaperSize(DEVMODE& dm, LPCSTR pDevice)
{
    const int n = DeviceCapabilities(pDevice, nullptr, DC_PAPERS, nullptr, nullptr);
    if (n <= 0)
        return;
    std::vector<WORD> codes(n);
    std::vector<POINT> sizes(n);
    DeviceCapabilities(pDevice, nullptr, DC_PAPERS, reinterpret_cast<LPSTR>(codes.data()), nullptr);
    DeviceCapabilities(pDevice, nullptr, DC_PAPERSIZE, reinterpret_cast<LPSTR>(sizes.data()), nullptr);
    for (int i = 0; i < n; ++i)
        if (static_cast<short>(codes[i]) == dm.dmPaperSize)
        {
            dm.dmPaperWidth = static_cast<short>(sizes[i].x);
            dm.dmPaperLength = static_cast<short>(sizes[i].y);
            return;
        }
}

} // namespace

LONG DocumentProperties(CWnd* pParent, LPCSTR pDeviceName, DEVMODE* pDevModeOutput, const DEVMODE* pDevModeInput,
                        DWORD fMode)
{
    if (pDeviceName == nullptr || DeviceCapabilities(pDeviceName, nullptr, DC_COPIES, nullptr, nullptr) < 0)
        return -1;
    if (fMode == 0)
        return sizeof(DEVMODE);
    // The printer's own defaults, then what the caller gives.
    DEVMODE dm{};
    if (HGLOBAL h = AfxMakeDevMode(pDeviceName))
    {
        std::memcpy(&dm, GlobalLock(h), sizeof dm);
        GlobalUnlock(h);
        GlobalFree(h);
    }
    if (const CTestPrinter* p = AfxFindTestPrinter(pDeviceName))
    {
        dm.dmPaperSize = p->defaultPaper;
        dm.dmFields |= DM_PAPERSIZE;
    }
    if ((fMode & DM_IN_BUFFER) && pDevModeInput != nullptr)
    {
        const WORD size = std::min<WORD>(pDevModeInput->dmSize, sizeof(DEVMODE));
        std::memcpy(&dm, pDevModeInput, size);
        dm.dmSize = sizeof(DEVMODE);
        dm.dmDriverExtra = 0;
    }
    LONG result = IDOK;
    if (fMode & DM_IN_PROMPT)
    {
        CDocumentPropertiesDialog dlg(pParent, pDeviceName, dm);
        result = dlg.DoModal() == IDOK ? IDOK : IDCANCEL;
    }
    FillPaperSize(dm, pDeviceName);
    if (result == IDOK && (fMode & DM_OUT_BUFFER) && pDevModeOutput != nullptr)
        std::memcpy(pDevModeOutput, &dm, sizeof dm);
    return result;
}
