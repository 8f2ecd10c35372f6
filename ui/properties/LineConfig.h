// CLineConfig: the element sheet's "構成" page of lines and relation
// symbols: width, line style, arrowhead position and shape, line colour and
// transparency of the selected elements and their combination members. The
// arrow positions read by the line's direction (left and right ends, top
// and bottom ends), and a line drawn backwards shows its ends swapped.
//
// CLineConfigPage: the style sheet's form of it, width, line style and line
// colour of the style being edited, written straight into its block.
//
// CLineTextAlign: the "テキスト" page of lines: whether the text follows the
// line's angle, where it starts, its alignment and the vertical font.
#pragma once

#include "framework/win/Slider.h"
#include "ui/controls/ArrowComboBox.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/LineComboBoxes.h"
#include "ui/properties/FigurePageCommon.h"

class CLineConfig : public CFigurePageBase
{
public:
    explicit CLineConfig(COlvoObject* pList);
    ~CLineConfig() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    bool CanResetToStyle() override { return true; }
    // Width, line style, colour and transparency; the colour's box stays.
    void ResetToStyle(StyleEntry* pEntry) override;

    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

    bool IsReversed() const { return m_bReversed; }
    int GetArrowPosition() const { return m_nArrowPos; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    void OnWidthChange();
    void OnStyleChange();
    void OnPositionChange();
    void OnShapeChange();
    void OnHasColor();
    void OnColor();

    DECLARE_COMMAND_MAP()

private:
    void TakeValues(const COlvoObject& element, bool bFirst);
    void ShowColor();

    int m_nWidth = kMixedValue;
    int m_nStyle = kMixedValue;
    int m_nArrowPos = kMixedValue;
    int m_nArrowShape = kMixedValue;
    int m_nColorState = 0;
    int m_nColor = kMixedValue;
    int m_nTransparent = kMixedValue;
    bool m_bFixedStyle = false;
    bool m_bReversed = false;
    COlvoObject* m_pSingle = nullptr;
    CLineWidthComboBox m_width;
    CLineStyleComboBox m_style;
    CArrowPositionComboBox m_position;
    CArrowFormComboBox m_shape;
    CColorButton m_color;
    CSliderCtrl m_transparency;
};

class CLineConfigPage : public CStyleOutlinePage
{
public:
    CLineConfigPage();
    ~CLineConfigPage() override;

    void ResetToStyle(StyleEntry* pEntry) override;

    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void OnWidthChange();
    void OnStyleChange();
    void OnHasColor();
    void OnColor();

    DECLARE_COMMAND_MAP()

private:
    CColorButton m_color;
};

class CLineTextAlign : public CFigurePageBase
{
public:
    explicit CLineTextAlign(COlvoObject* pList);
    ~CLineTextAlign() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

protected:
    void OnAngle();
    void OnStart(UINT nID);
    void OnAlign(UINT nID);
    void OnFont(UINT nID);

    DECLARE_COMMAND_MAP()

private:
    void EnableDependents();

    int m_nAngle = 0;
    int m_nStart = 0;
    int m_nAlign = 0;
    int m_nFont = 0;
    COlvoObject* m_pSingle = nullptr;
};
