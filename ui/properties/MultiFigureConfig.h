// CMultiFigureConfig (828): the element sheet's "構成" page of a selection
// that mixes frame-like elements and figures: outline (a frame kind's Shape,
// another element's Foreground), fill colour and transparency.
//
// CMultiLineConfig (829): width, line style and colour of several lines.
// No sheet adds it.
#pragma once

#include "framework/win/Slider.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/LineComboBoxes.h"
#include "ui/properties/FigurePageCommon.h"

class CMultiFigureConfig : public CFigurePageBase
{
public:
    explicit CMultiFigureConfig(COlvoObject* pList);
    ~CMultiFigureConfig() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    void OnFrameNone();
    void OnFrameShown();
    void OnWidthChange();
    void OnStyleChange();
    void OnFrameColor();
    void OnBackColor();

    DECLARE_COMMAND_MAP()

private:
    bool Checked(UINT nID) const { return IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED; }
    // After a frame control: "あり" checked when "なし" was.
    void CheckShownAfterNone();

    int m_nOutline = kMixedValue;
    int m_nWidth = kMixedValue;
    int m_nStyle = kMixedValue;
    int m_nForeground = kMixedValue;
    int m_nBackground = kMixedValue;
    int m_nTransparent = kMixedValue;
    CLineWidthComboBox m_width;
    CLineStyleComboBox m_style;
    CColorButton m_frameColor;
    CColorButton m_backColor;
    CSliderCtrl m_transparency;
};

class CMultiLineConfig : public CFigurePageBase
{
public:
    explicit CMultiLineConfig(COlvoObject* pList);
    ~CMultiLineConfig() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void OnWidthChange();
    void OnStyleChange();
    void OnColor();

    DECLARE_COMMAND_MAP()

private:
    int m_nWidth = kMixedValue;
    int m_nStyle = kMixedValue;
    int m_nForeground = kMixedValue;
    CLineWidthComboBox m_width;
    CLineStyleComboBox m_style;
    CColorButton m_color;
};
