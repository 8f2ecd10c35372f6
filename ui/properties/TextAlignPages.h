// The element sheet's text pages, each for one kind of element:
// - CTextAlign (145): text frames and table cells: both alignments, the
//   text direction, margins, bullets, rule lines and automatic expansion;
// - CTitleAlign (284): island headings: the horizontal alignment;
// - CDataInfoAlign (861): notes: the horizontal alignment and margins;
// - CTextMargin (805): rich-text boxes: margins;
// - CThemeBoxText (857): the theme frame: vertical writing and margins.
// A value the selected elements do not share shows as nothing chosen and is
// left alone on OK; OK writes only what was changed on the page (the
// alignments also after a reset to a named style), so an untouched page
// leaves every record as it was.
#pragma once

#include "framework/win/Static.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/DirectionPicker.h"
#include "ui/controls/LineComboBoxes.h"
#include "ui/controls/NumericEdit.h"
#include "ui/controls/PopupComboBox.h"
#include "ui/properties/OlvoObjectPropertyPage.h"
#include "ui/properties/TextAlignPage.h"

#include <array>
#include <functional>
#include <vector>

class CDC;
class COlvoObject;

// A sample area its page paints: the control 1047 of the text pages.
class CTextSampleArea : public CStatic
{
public:
    explicit CTextSampleArea(std::function<void(CDC*, const CRect&)> paint) : m_paint(std::move(paint)) {}

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    std::function<void(CDC*, const CRect&)> m_paint;
};

// The four margin boxes, shown and read as one: a side below 0 is unknown
// (an empty box).
class CMarginBoxes
{
public:
    // Indices of the sides.
    enum
    {
        Left,
        Top,
        Right,
        Bottom
    };
    void Attach(CDataExchange* pDX);
    void SetRange(int nLower, int nUpper);
    void Show(const std::array<int, 4>& sides);
    // Each box's value; -1 for an empty one.
    std::array<int, 4> Read() const;
    static UINT IdOf(int nSide);

private:
    std::array<CNumericEdit, 4> m_edits;
};

// The margin of every side known, the others kept from rc.
RECT MergeMargin(RECT rc, const std::array<int, 4>& sides);

class CTextAlign : public CTextAlignPage
{
public:
    explicit CTextAlign(COlvoObject* pList);
    ~CTextAlign() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Writes the page's values into one element: only those changed on the
    // page, or, for the sample, every known one.
    void ApplyToElement(COlvoObject* pElement, bool bAll = false);
    // Enables the rule-line controls by the checked buttons.
    void UpdateRuleLineControls();
    // The expansion box's text from the four flags.
    void ShowExpandSummary();
    // Paints the sample into rc of pDC.
    void DrawSample(CDC* pDC, const CRect& rc);

    int GetTextDirection() const { return m_nDirection; }
    const std::array<int, 4>& GetMargins() const { return m_margins; }
    // Left, right, up, down: 0 off, 1 on, 2 mixed.
    const std::array<int, 4>& GetExpandFlags() const { return m_expand; }
    bool HasCells() const { return m_bCells; }
    CDirectionPicker& GetPicker() { return m_picker; }
    CPopupComboBox& GetExpandBox() { return m_expandBox; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateControls() override;
    void UpdateSample() override;

    void OnDirection(UINT nID);
    void OnMarginChange();
    void OnBulletChange();
    void OnRuleLine();
    void OnRuleColor();
    void OnExpandDrop();
    void OnExpandClosed();

    DECLARE_COMMAND_MAP()

private:
    void ReplaceExpandBox();
    void ShowDirection();
    void ReadPicker();

    COlvoObject* m_pList;
    int m_nDirection = 0;
    std::array<int, 4> m_margins{};
    CString m_strBullet;
    int m_nNumberStyle = 0;
    int m_nRuleLine = 0;
    COLORREF m_clrRule = 0;
    std::array<int, 4> m_expand{};
    bool m_bCells = false;
    bool m_bLoading = false;
    // Shown by a drop of the box and not yet taken back by a close-up.
    bool m_bPickerShown = false;
    // What the user changed.
    bool m_bDirectionTouched = false;
    bool m_bBulletTouched = false;
    bool m_bRuleTouched = false;
    bool m_bRuleColorTouched = false;
    std::array<bool, 4> m_marginTouched{};
    std::array<int, 4> m_expandAtStart{};

    std::array<CDirectionButton, 7> m_directions;
    CMarginBoxes m_marginBoxes;
    CLineStyleComboBox m_ruleLine;
    CColorButton m_ruleColor;
    CPopupComboBox m_expandBox;
    CDirectionPicker m_picker;
    CTextSampleArea m_area;
    CString m_strNone;
};

class CTitleAlign : public CTextAlignPage
{
public:
    explicit CTitleAlign(COlvoObject* pList);
    ~CTitleAlign() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    COlvoObject* m_pList;
};

class CDataInfoAlign : public CTextAlignPage
{
public:
    explicit CDataInfoAlign(COlvoObject* pList);
    ~CDataInfoAlign() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Writes the page's values into one note: the alignment once changed
    // or reset, the sides typed; or, for the sample, every known value.
    virtual void ApplyToElement(COlvoObject* pNote, bool bAll = false);
    void DrawSample(CDC* pDC, const CRect& rc);
    const std::array<int, 4>& GetMargins() const { return m_margins; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateSample() override;
    void OnMarginChange();

    DECLARE_COMMAND_MAP()

private:
    COlvoObject* m_pList;
    std::array<int, 4> m_margins{};
    std::array<bool, 4> m_marginTouched{};
    bool m_bLoading = false;
    CMarginBoxes m_marginBoxes;
    CTextSampleArea m_area;
};

class CTextMargin : public COlvoObjectPropertyPage
{
public:
    explicit CTextMargin(COlvoObject* pList);
    ~CTextMargin() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    COlvoObject* m_pList;
    std::array<int, 4> m_shown{};
    CMarginBoxes m_marginBoxes;
};

class CThemeBoxText : public COlvoObjectPropertyPage
{
public:
    explicit CThemeBoxText(COlvoObject* pList);
    ~CThemeBoxText() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Shows the theme frame's values.
    virtual void UpdateControls();
    void DrawSample(CDC* pDC, const CRect& rc);
    // The first selected theme frame; null when none is selected.
    COlvoObject* GetThemeFrame() const { return m_pTheme; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnVertical();
    void OnMarginChange();

    DECLARE_COMMAND_MAP()

private:
    // The direction and margins of the page into the element.
    void ApplyTo(COlvoObject& element) const;

    COlvoObject* m_pList;
    COlvoObject* m_pTheme = nullptr;
    bool m_bVerticalTouched = false;
    bool m_bLoading = false;
    std::array<int, 4> m_shown{};
    CMarginBoxes m_marginBoxes;
    CTextSampleArea m_area;
};
