// CInfluenceMarkConfig: the element sheet's "構成" page of ripple symbols:
// line width, line colour, ripple spacing, curvature and transparency of the
// selected symbols (their combination members are not visited). The symbol
// keeps spacing in Shape and curvature in Style. Width and colour count as a
// change of the frame group; the track bars alone do not.
//
// CInfluenceConfigPage: the style sheet's form of it, without transparency,
// written straight into the block of the style being edited.
#pragma once

#include "framework/win/Slider.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/LineComboBoxes.h"
#include "ui/properties/FigurePageCommon.h"

class CInfluenceMarkConfig : public CFigurePageBase
{
public:
    explicit CInfluenceMarkConfig(COlvoObject* pList);
    ~CInfluenceMarkConfig() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    bool CanResetToStyle() override { return true; }
    void ResetToStyle(StyleEntry* pEntry) override;

    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    void OnWidthChange();
    void OnColor();

    DECLARE_COMMAND_MAP()

private:
    int m_nWidth = kMixedValue;
    int m_nColor = kMixedValue;
    int m_nSpacing = kMixedValue;
    int m_nCurve = kMixedValue;
    int m_nTransparent = kMixedValue;
    COlvoObject* m_pFirst = nullptr;
    COlvoObject* m_pSingle = nullptr;
    CLineWidthComboBox m_width;
    CColorButton m_color;
    CSliderCtrl m_spacing;
    CSliderCtrl m_curve;
    CSliderCtrl m_transparency;
};

class CInfluenceConfigPage : public CFigurePageBase
{
public:
    CInfluenceConfigPage();
    ~CInfluenceConfigPage() override;

    void SetStyleBlock(StyleData* pStyle) { m_pStyle = pStyle; }
    StyleData* GetStyleBlock() const { return m_pStyle; }

    BOOL OnInitDialog() override;
    bool CanResetToStyle() override { return true; }
    // Spacing, curvature, width and colour of the entry; null: spacing 8,
    // curvature 8, width 1, black.
    void ResetToStyle(StyleEntry* pEntry) override;

    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    void OnWidthChange();
    void OnColor();

    DECLARE_COMMAND_MAP()

private:
    bool IsInitialized() const { return m_bInitialized && m_pStyle != nullptr; }

    StyleEntry m_entry;
    bool m_bInitialized = false;
    CLineWidthComboBox m_width;
    CColorButton m_color;
    CSliderCtrl m_spacing;
    CSliderCtrl m_curve;
};
