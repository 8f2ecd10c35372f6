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

// Checks one of two radio buttons (0: neither, as for a mixed value).
void CheckPair(CDialog& page, UINT nFirst, UINT nSecond, UINT nChecked);
// Selects the item holding the data; a mixed value (or none holding it)
// selects nothing.
void SelectItemData(CComboBox& combo, int nData);
// The selected item's data; -1 for none.
int SelectedItemData(const CComboBox& combo);

// The shadow group: "なし" and "あり", the shades 1 to 4 (the combo's "none"
// taken out) and the depth, 1 to 32, over the shadow and depth it is bound
// to (a page's working values or a style's fields; -1 mixed).
class CFrameShadow
{
public:
    static constexpr int kMinDepth = 1;
    static constexpr int kMaxDepth = 32;

    // Takes the template's shade combo and depth edit over.
    void Attach(CDialog& page);
    void Bind(LONG* pShadow, LONG* pDepth)
    {
        m_pShadow = pShadow;
        m_pDepth = pDepth;
    }
    // 0 checks "なし", a shade checks "あり" with its depth (unless mixed),
    // mixed checks neither; the depth is emptied first.
    void Show();
    // Whether the radio buttons say none or a shadow.
    bool IsNone() const;
    bool IsShown() const;
    // A typed depth outside the range refuses the page with the range message.
    void Validate(CDataExchange* pDX) const;

    // The handlers. "なし": no shade, no depth shown. "あり": unless mixed, a
    // shadow of none becomes the middle grey; the depth shown. A shade:
    // taken, "あり" checked. A typed depth (0 for empty or not a number
    // changes nothing; answers whether it was taken): "あり" checked, a
    // shadow of none becomes nFromNone.
    void OnNone();
    void OnShown();
    void OnShade();
    bool OnDepth(LONG nFromNone);

    CShadeComboBox m_shade;
    CNumericEdit m_depth;

private:
    void SelectShade();
    void ShowDepth();
    int TypedDepth() const;

    CDialog* m_pPage = nullptr;
    LONG* m_pShadow = nullptr;
    LONG* m_pDepth = nullptr;
    // Set while the page writes the depth itself.
    bool m_bShowing = false;
};

// What the element sheet's frame and island pages share: the outline width
// and colour, the fill colour, the shadow group and the transparency.
class CFramePageBase : public CFigurePageBase
{
public:
    CFramePageBase(UINT nIDTemplate, COlvoObject* pList);

    bool CanResetToStyle() override { return true; }
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    // Working values shared by both pages (-1 mixed).
    LONG m_nTransparent = 0;
    LONG m_nShadow = 0;
    LONG m_nDepth = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The double line, the transparency's range.
    void InitFramePage();
    void ShowTransparency();
    void Changed();
    void OnShadowNone();
    void OnShadowShown();
    void OnShade();
    void OnDepth();
    // The shadow a typed depth gives a shadow of none.
    virtual LONG ShadowFromDepth() const = 0;
    // After the shadow radio buttons changed.
    virtual void ShadowChanged() {}

    CLineWidthComboBox m_width;
    CColorButton m_frameColor;
    CColorButton m_fillColor;
    CFrameShadow m_shadow;

    DECLARE_COMMAND_MAP()
};

class CFrameConfig : public CFramePageBase
{
    DECLARE_DYNAMIC(CFrameConfig)
public:
    explicit CFrameConfig(COlvoObject* pList);

    void ResetToStyle(StyleEntry* pEntry) override;
    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The working values (-1 mixed; the fill state 2 mixed).
    int m_nShape = 0, m_nWidth = 0, m_nStyle = 0, m_nForeground = 0;
    int m_nFill = 0, m_nBackground = 0;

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
    LONG ShadowFromDepth() const override { return 1; }

    COlvoObject* m_pSingle = nullptr;
    CShapeComboBox m_shape;
    CLineStyleComboBox m_lineStyle;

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
    CShapeComboBox m_shape;
    CLineWidthComboBox m_width;
    CLineStyleComboBox m_lineStyle;
    CColorButton m_frameColor;
    CColorButton m_fillColor;
    CFrameShadow m_shadow;

    DECLARE_COMMAND_MAP()
};
