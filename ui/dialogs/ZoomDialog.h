// CZoomDialog: the display basis and zoom percentage of the current page.
// The caller sets the four values before DoModal and reads the basis and
// percentage after IDOK; the view applies them.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/NumericEdit.h"

class CZoomDialog : public CDialog
{
public:
    // Basis: 0 a percentage, 1 fit the narrower side of the page, 2 the whole page.
    enum
    {
        BasisPercent = 0,
        BasisFit = 1,
        BasisWhole = 2,
    };
    static constexpr int kMinZoom = 5;
    static constexpr int kMaxZoom = 1000;

    explicit CZoomDialog(CWnd* pParent = nullptr);

    int m_nBasis = BasisPercent;
    int m_nZoom = 100;
    int m_nFitWidthZoom = 100;
    int m_nFitHeightZoom = 100;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnPreset(UINT nID);
    void OnFit();
    void OnWhole();
    void OnChangePercent();

    DECLARE_COMMAND_MAP()

private:
    void WritePercent(int nZoom);

    CNumericEdit m_percent;
    // Keeps a fit choice from being undone by the edit's change notification.
    bool m_bFitChosen = false;
};
