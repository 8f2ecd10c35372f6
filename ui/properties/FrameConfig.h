// The frame pages: CFrameConfig (181), the element sheet's page for the
// frame shape, outline, fill, shadow and transparency of frame-like
// elements and their combination members, and CConfigPage (389), the style
// sheet's page for the same values of the named style edited, within the
// style's locks. CFrameShadow is the shadow group the frame and island
// pages share.
#pragma once

#include "framework/win/Slider.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/LineComboBoxes.h"
#include "ui/controls/NumericEdit.h"
#include "ui/controls/ShadeComboBox.h"
#include "ui/properties/FigurePageCommon.h"

class CDataExchange;

// The shadow group: "なし" and "あり", the shades 1 to 4 (the combo's "none"
// taken out) and the depth, 1 to 32.
class CFrameShadow
{
public:
    static constexpr int kMinDepth = 1;
    static constexpr int kMaxDepth = 32;

    // Takes the template's shade combo and depth edit over.
    void Attach(CDialog& page);
    // 0 checks "なし", a shade checks "あり" with its depth (unless mixed),
    // mixed checks neither; the depth is emptied first.
    void Show(int nShadow, int nDepth);
    void SelectShade(int nShadow);
    void ShowDepth(int nDepth);
    // The shade chosen, -1 for none.
    int GetShade() const;
    // The depth typed; 0 for empty or not a number.
    int GetTypedDepth() const;
    bool IsShown() const;
    bool IsNone() const;
    // A typed depth outside the range refuses the page with the range message.
    void Validate(CDataExchange* pDX) const;

    CShadeComboBox m_shade;
    CNumericEdit m_depth;

private:
    CDialog* m_pPage = nullptr;
};

class CFrameConfig : public CFigurePageBase
{
    DECLARE_DYNAMIC(CFrameConfig)
public:
    explicit CFrameConfig(COlvoObject* pList);

    bool CanResetToStyle() override { return true; }
    void ResetToStyle(StyleEntry* pEntry) override;
    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    // The working values (-1 mixed; the fill state 2 mixed).
    int m_nShape = 0, m_nWidth = 0, m_nStyle = 0, m_nForeground = 0;
    int m_nFill = 0, m_nBackground = 0, m_nTransparent = 0, m_nShadow = 0, m_nDepth = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadFromElements();
    void ShowFrame();
    void OnFrameNone();
    void OnFrameShown();
    void OnShape();
    void OnWidth();
    void OnLineStyle();
    void OnFrameColor();
    void OnFill();
    void OnFillColor();
    void OnShadowNone();
    void OnShadowShown();
    void OnShade();
    void OnDepth();
    void Changed();

    COlvoObject* m_pSingle = nullptr;
    bool m_bUpdating = false;
    CShapeComboBox m_shape;
    CLineWidthComboBox m_width;
    CLineStyleComboBox m_lineStyle;
    CColorButton m_frameColor;
    CColorButton m_fillColor;
    CFrameShadow m_shadow;

    DECLARE_COMMAND_MAP()
};

class CConfigPage : public CFigurePageBase
{
    DECLARE_DYNAMIC(CConfigPage)
public:
    CConfigPage();

    // The style the page edits in place, with its locks; until set, the
    // page's own entry.
    void SetEditedStyle(StyleEntry* pEntry) { m_pEntry = pEntry; }
    StyleEntry* GetEditedStyle() const { return m_pEntry; }

    bool CanResetToStyle() override { return true; }
    void ResetToStyle(StyleEntry* pEntry) override;
    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnFrameAuto();
    void OnFrameSet();
    void OnShape();
    void OnWidth();
    void OnLineStyle();
    void OnFrameColor();
    void OnFillColor();
    void OnFill();
    void OnShadowNone();
    void OnShadowShown();
    void OnShade();
    void OnDepth();

    StyleEntry m_ownEntry;
    StyleEntry* m_pEntry;
    bool m_bUpdating = false;
    CShapeComboBox m_shape;
    CLineWidthComboBox m_width;
    CLineStyleComboBox m_lineStyle;
    CColorButton m_frameColor;
    CColorButton m_fillColor;
    CFrameShadow m_shadow;

    DECLARE_COMMAND_MAP()
};
