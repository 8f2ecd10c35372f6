// CBracketConfig (349 "　　構成　　"): width, line style, colour, roundness
// and transparency of the selected brackets. The roundness is the Figure
// Width word: its magnitude the amount (1 to 100), its sign the unit
// (positive percent, negative pixels). A change made on the page sets the
// frame group's bit of Modified and leaves the other bits alone.
#pragma once

#include "framework/win/Slider.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/LineComboBoxes.h"
#include "ui/controls/NumericEdit.h"
#include "ui/properties/FigurePageCommon.h"

class CBracketConfig : public CFigurePageBase
{
public:
    explicit CBracketConfig(COlvoObject* pList);
    ~CBracketConfig() override;

    static constexpr int kUnitPercent = 0;
    static constexpr int kUnitPixels = 1;
    static constexpr int kMinRound = 1;
    static constexpr int kMaxRound = 100;

    BOOL OnInitDialog() override;
    void OnOK() override;
    bool CanResetToStyle() override { return false; }

    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

    int GetAmount() const { return m_nAmount; }
    int GetUnit() const { return m_nUnit; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    void OnWidthChange();
    void OnStyleChange();
    void OnColor();
    void OnAmountChange();
    void OnUnitChange();

    DECLARE_COMMAND_MAP()

private:
    void Changed();

    int m_nWidth = kMixedValue;
    int m_nStyle = kMixedValue;
    int m_nColor = kMixedValue;
    int m_nAmount = kMixedValue;
    int m_nUnit = kMixedValue;
    int m_nTransparent = kMixedValue;
    bool m_bLoading = false;
    COlvoObject* m_pFirst = nullptr;
    COlvoObject* m_pSingle = nullptr;
    CLineWidthComboBox m_width;
    CLineStyleComboBox m_style;
    CColorButton m_color;
    CNumericEdit m_amount;
    CSliderCtrl m_transparency;
};
