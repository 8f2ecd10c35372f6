/*
 * Offers a zoom by preset, by fit or as a typed percentage, with the percent edit as the meeting
 * point. A preset writes its number there, and the edit's change notification checks the matching
 * radio button. OK takes the basis from the checked button and the zoom from the edit, and stores
 * both only when the number is in range.
 */
#include "ui/dialogs/ZoomDialog.h"

#include "framework/core/String.h"
#include "framework/win/Button.h"
#include "resources/Program/ProgramDialogs.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{

struct Preset
{
    UINT nID;
    int nZoom;
};

constexpr std::array<Preset, 9> kPresets{{{IDC_ZOOM_25, 25},
                                          {IDC_ZOOM_50, 50},
                                          {IDC_ZOOM_75, 75},
                                          {IDC_ZOOM_100, 100},
                                          {IDC_ZOOM_150, 150},
                                          {IDC_ZOOM_200, 200},
                                          {IDC_ZOOM_400, 400},
                                          {IDC_ZOOM_600, 600},
                                          {IDC_ZOOM_800, 800}}};

// Only exact matches count: 150 gives IDC_ZOOM_150, while 151 gives IDC_ZOOM_OTHER.
UINT RadioOfZoom(int nZoom)
{
    for (const Preset& p : kPresets)
    {
        if (p.nZoom == nZoom)
            return p.nID;
    }
    return IDC_ZOOM_OTHER;
}

// CheckRadioButton clears, and GetCheckedRadioButton searches, the IDs from first to last, so the
// fit and whole buttons must have IDs within this range.
constexpr UINT kFirstRadio = IDC_ZOOM_25;
constexpr UINT kLastRadio = IDC_ZOOM_OTHER;

} // namespace

CZoomDialog::CZoomDialog(CWnd* pParent) : CDialog(IDD_ZOOM, pParent) {}

BEGIN_COMMAND_MAP(CZoomDialog, CDialog)
CCmdEntry{CCmdEntry::Command,
          IDC_ZOOM_25,
          IDC_ZOOM_800,
          BN_CLICKED,
          nullptr,
          [](CCmdTarget* p, UINT nID, void*, LRESULT*) {
              static_cast<CZoomDialog*>(p)->OnPreset(nID);
              return TRUE;
          }},
    ON_BN_CLICKED(IDC_ZOOM_FIT, &CZoomDialog::OnFit), ON_BN_CLICKED(IDC_ZOOM_WHOLE, &CZoomDialog::OnWhole),
    ON_EN_CHANGE(IDC_ZOOM_PERCENT, &CZoomDialog::OnChangePercent),
    END_COMMAND_MAP()

        BOOL CZoomDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString strFit;
    // Chosen by which zoom is larger, the one OnFit writes; equal zooms take the first string.
    strFit.LoadString(m_nFitHeightZoom >= m_nFitWidthZoom ? 40033 : 40032);
    SetDlgItemText(IDC_ZOOM_FIT, strFit);
    AfxSubclassDlgItem(&m_percent, IDC_ZOOM_PERCENT, this);
    m_percent.SetRange(kMinZoom, kMaxZoom);
    WritePercent(m_nZoom);
    UINT nRadio = RadioOfZoom(m_nZoom);
    if (m_nBasis == BasisFit)
        nRadio = IDC_ZOOM_FIT;
    else if (m_nBasis == BasisWhole)
        nRadio = IDC_ZOOM_WHOLE;
    // Comes after WritePercent, whose change notification may check a button by number alone: a
    // whole-page basis at 100 would otherwise show as the 100 preset.
    CheckRadioButton(kFirstRadio, kLastRadio, static_cast<int>(nRadio));
    return TRUE;
}

void CZoomDialog::WritePercent(int nZoom)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", nZoom);
    m_percent.SetWindowText(buf);
}

void CZoomDialog::OnPreset(UINT nID)
{
    for (const Preset& p : kPresets)
    {
        if (p.nID == nID)
            WritePercent(p.nZoom);
    }
}

void CZoomDialog::OnFit()
{
    // The edit sends its change notification during the write, so the flag need only be set around
    // it. With a width zoom of 80 and a height zoom of 120, this writes 120 and OnWhole writes 80.
    m_bFitChosen = true;
    WritePercent(std::max(m_nFitWidthZoom, m_nFitHeightZoom));
    m_bFitChosen = false;
}

void CZoomDialog::OnWhole()
{
    m_bFitChosen = true;
    WritePercent(std::min(m_nFitWidthZoom, m_nFitHeightZoom));
    m_bFitChosen = false;
}

void CZoomDialog::OnChangePercent()
{
    // The handle is null until OnInitDialog has attached the edit.
    if (m_bFitChosen || m_percent.GetSafeHwnd() == nullptr)
        return;
    // Checking a radio button moves neither the caret nor the selection.
    CheckRadioButton(kFirstRadio, kLastRadio, static_cast<int>(RadioOfZoom(m_percent.GetValue())));
}

void CZoomDialog::OnOK()
{
    const int nChecked = GetCheckedRadioButton(kFirstRadio, kLastRadio);
    const int nBasis = nChecked == IDC_ZOOM_FIT ? BasisFit : nChecked == IDC_ZOOM_WHOLE ? BasisWhole : BasisPercent;
    const int nZoom = m_percent.GetValue();
    // The range also binds the fit zooms: 4 or 1001 brings the message, and the dialog stays open
    // with its members unchanged.
    if (nZoom < kMinZoom || nZoom > kMaxZoom)
    {
        MessageBeep(MB_ICONINFORMATION);
        CString strMessage;
        strMessage.LoadString(40031);
        CString strCaption;
        GetWindowText(strCaption);
        MessageBox(strMessage, strCaption, MB_ICONINFORMATION);
        return;
    }
    m_nBasis = nBasis;
    m_nZoom = nZoom;
    CDialog::OnOK();
}
