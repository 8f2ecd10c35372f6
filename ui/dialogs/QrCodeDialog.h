// CQrCodeDialog: what a QR code element encodes and how. The content is a
// plain text, or for the telephone formats an address-book entry, a mail or
// a bookmark typed field by field on one of three pages in a tab control;
// with the error-correction level and the version it shows a live preview.
// The caller fills the values before DoModal and reads them after IDOK;
// OK refuses a content that no code of the level and version holds.
#pragma once

#include "framework/win/ComboBox.h"
#include "framework/win/Dialog.h"
#include "framework/win/Static.h"
#include "framework/win/TabCtrl.h"
#include "ui/controls/ImeEdit.h"
#include "ui/controls/NumericEdit.h"

#include <array>
#include <memory>

class CBitmapDC;
class CQREncoder;

// The preview: paints its off-screen picture, white where no code is drawn.
class CQrCodePreview : public CStatic
{
public:
    CQrCodePreview();
    ~CQrCodePreview() override;

    // Makes the picture the size of the client area, white.
    void Reset();
    // Draws the code centred in whole pixels per module, or leaves the
    // picture white when the shorter side has fewer pixels than modules.
    void Show(const CQREncoder* pCode);
    // The width of one module in pixels; 0 when nothing is shown.
    int GetModulePixels() const { return m_nModule; }

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnPaint() override;

private:
    std::unique_ptr<CBitmapDC> m_pPicture;
    int m_nModule = 0;
};

class CQrCodeDialog : public CDialog
{
public:
    explicit CQrCodeDialog(CWnd* pParent = nullptr);
    ~CQrCodeDialog() override;

    // The plain text, or the fields of the content type joined with "\n".
    CString m_strText;
    int m_nCarrier = 0;   // 0 text, 1 DoCoMo, 2 SoftBank, 3 au, 4 mixed
    int m_nEntryType = 0; // 0 address book, 1 mail, 2 bookmark
    int m_nLevel = 0;     // 0-3
    int m_nVersion = 0;   // 0 automatic, else 1-40
    int m_nMask = 0;      // the mask number plus one; 0 chooses
    int m_nCarried = 0;   // kept for the element, not shown

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    // The payload of the shown values, as the preview encodes it.
    CString GetPayload();
    CQrCodePreview& GetPreview() { return m_preview; }
    CDialog* GetPage(int nType) const { return m_pages[static_cast<size_t>(nType)].get(); }

protected:
    void OnCarrierChanged();
    void OnLevelChanged();
    void OnVersionChanged();
    void OnTextChanged();
    void OnFieldChanged();
    void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_COMMAND_MAP()

private:
    void CreatePages();
    void FillFields();
    void ApplyCarrier();
    void ShowPage(int nType, bool bShow);
    // Reads the controls into the members.
    void Gather();
    // Encodes the gathered values; true when a code holds them.
    bool Encode(CQREncoder& encoder);
    void RenewPreview();

    CComboBox m_carrier;
    CComboBox m_level;
    CNumericEdit m_version;
    CTabCtrl m_tabs;
    CQrCodePreview m_preview;
    std::array<std::unique_ptr<CDialog>, 3> m_pages;
    CImeEdit m_name;
    CImeNativeEdit m_kana;
    bool m_bOpen = false;
};
