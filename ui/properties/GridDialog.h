// CGridDialog: whether the document's grid shows, its unit, step, shape and
// colour; OK writes them through the document.
#pragma once

#include "framework/win/ComboBox.h"
#include "framework/win/Dialog.h"
#include "ui/controls/ColorComboBox.h"
#include "ui/controls/NumericEdit.h"

class COlvoDoc;

class CGridDialog : public CDialog
{
public:
    // Units: the index in the unit list, 0 being pixels.
    static constexpr int kPixelUnit = 0;
    static constexpr int kMinStep = 1;
    static constexpr int kMaxStep = 99;

    CGridDialog(COlvoDoc* pDoc, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    void OnChoice();
    void OnSelChangeUnit();

    DECLARE_COMMAND_MAP()

private:
    void ShowStepControls(bool bPixels);

    COlvoDoc* m_pDoc;
    CComboBox m_unit;
    CColorComboBox m_color;
    CNumericEdit m_step;
    int m_nStepValue = 0;
};
