// CFigureConfig: the element sheet's "構成" page of figures: outline, fill
// (none, plain or patterned, gradient), transparency and a rounded
// rectangle's corners of the selected elements and their combination
// members. Fills reach only members with an inside: a line keeps its
// arrowheads, which share the pattern's fields.
//
// CFigureConfigPage: the style sheet's form of it, outline and plain fill of
// the style being edited, written straight into its block.
#pragma once

#include "framework/win/Slider.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/LineComboBoxes.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PatternDropList.h"

#include <memory>

class CGradientDialog;
class CRoundRectDialog;

class CFigureConfig : public CFigurePageBase
{
public:
    explicit CFigureConfig(COlvoObject* pList);
    ~CFigureConfig() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    bool CanResetToStyle() override { return true; }
    // Takes the outline and transparency; the fill stays.
    void ResetToStyle(StyleEntry* pEntry) override;

    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

    CGradientDialog& GetGradientDialog() { return *m_pGradient; }
    // Null unless every element is a rounded rectangle.
    CRoundRectDialog* GetRoundRectDialog() const { return m_pRoundRect.get(); }
    CPatternDropList& GetPatternList() { return m_patterns; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    void OnFrameNone();
    void OnFrameShown();
    void OnStyleChange();
    void OnWidthChange();
    void OnFrameColor();
    void OnFillOff();
    void OnFillPlain();
    void OnBackColor();
    void OnPatternChange();
    void OnPatternColor();
    void OnGradient();
    void OnRoundCorner();

    DECLARE_COMMAND_MAP()

private:
    void TakeValues(const COlvoObject& element, bool bFirst, bool bFirstInside);
    void SelectPattern();
    // Enabled for a plain fill with a pattern that has a foreground.
    void ShowPatternColor();
    // After a frame control: the combos and the swatch follow "あり".
    void ShowFrame();
    // After a fill control: the swatches and the pattern follow "塗り潰す".
    void ShowPlainFill();
    void HideFill();
    bool Checked(UINT nID) const { return IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED; }

    int m_nKind = kMixedValue;
    int m_nFrame = kMixedValue;
    int m_nWidth = kMixedValue;
    int m_nStyle = kMixedValue;
    int m_nForeground = kMixedValue;
    int m_nFillType = kMixedValue;
    int m_nBackground = kMixedValue;
    int m_nPatternColor = kMixedValue;
    int m_nPattern = kMixedValue;
    int m_nTransparent = kMixedValue;
    int m_nRoundUnit = kMixedValue;
    int m_nRoundX = kMixedValue;
    int m_nRoundY = kMixedValue;
    // The one selected element, null with several.
    COlvoObject* m_pSingle = nullptr;
    std::unique_ptr<CGradientDialog> m_pGradient;
    std::unique_ptr<CRoundRectDialog> m_pRoundRect;
    CLineWidthComboBox m_width;
    CLineStyleComboBox m_style;
    CColorButton m_frameColor;
    CColorButton m_backColor;
    CColorButton m_patternColor;
    CPatternDropList m_patterns;
    CSliderCtrl m_transparency;
};

class CFigureConfigPage : public CStyleOutlinePage
{
public:
    CFigureConfigPage();
    ~CFigureConfigPage() override;

    void ResetToStyle(StyleEntry* pEntry) override;

    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void OnFrameNone();
    void OnFrameShown();
    void OnWidthChange();
    void OnStyleChange();
    void OnFrameColor();
    void OnFill();
    void OnBackColor();

    DECLARE_COMMAND_MAP()

private:
    CColorButton m_frameColor;
    CColorButton m_backColor;
};
