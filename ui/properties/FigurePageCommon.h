// What the pages that edit outlines and fills share (figure, line, link,
// frame and island pages):
// - the elements a page works on: the selected ones of its list, each with
//   the members of its combination where the page covers them;
// - working values taken from the first element visited; a later element
//   that differs makes the value -1 (a check box's state 2), which shows as
//   nothing chosen and is left alone on apply;
// - the page-changed and named-style flags that set or clear the page's
//   group bit in each style's Modified word;
// - the sample area (static 1047): a sunken frame, the 871 pattern, 7 pixels
//   in a temporary element drawn with DrawPreview, the real elements it
//   touches put back from their backups.
#pragma once

#include "foundation/draw/StyleData.h"
#include "framework/win/Static.h"
#include "ui/controls/LineComboBoxes.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

#include <vector>

class CDC;
class COlvoObject;

constexpr int kMixedValue = -1;
constexpr int kMixedCheck = 2;
constexpr UINT IDC_FIGURE_SAMPLE = 1047;
constexpr UINT IDB_SAMPLE_BACKGROUND = 871;
constexpr UINT IDC_STYLE_OUTLINE_WIDTH = 1078;
constexpr UINT IDC_STYLE_OUTLINE_STYLE = 1079;

// The selected elements of the list in list order, each followed by the
// members of its combination when bMembers; every element once.
std::vector<COlvoObject*> SelectedPageElements(COlvoObject* pList, bool bMembers);

// A later element's value merged into the working one.
inline void MergeValue(int& nWorking, int nValue)
{
    if (nWorking != nValue)
        nWorking = kMixedValue;
}
inline void MergeCheck(int& nState, int nValue)
{
    if (nState != nValue)
        nState = kMixedCheck;
}
// The value to store: a known one, or the field as it is for a mixed one.
// By value, as the records are packed and their fields may not be bound to
// references.
template <class T> T KnownOr(T field, int nValue)
{
    return nValue != kMixedValue ? static_cast<T>(nValue) : field;
}
// The width code as the pickers hold it (the double line is 0x8000, not a
// negative number).
inline int WidthCode(const StyleData& style)
{
    return static_cast<WORD>(style.Width);
}

// The page's group bit of Modified: a named style picked on the page clears
// it, a change made on the page sets it again.
void ApplyModifiedBit(StyleData& style, DWORD dwBit, bool bNamedStyle, bool bChanged);

// The sunken 3-D frame around rc; rc shrinks by 1 pixel.
void DrawSunkenSampleFrame(CDC* pDC, CRect& rc);
// The frame, the 871 pattern inside it; answers the rectangle 7 pixels
// further in, where the element goes.
CRect DrawSampleBackground(CDC* pDC, const CRect& rcSample);

class CFigurePageBase;

// The sample area: its page paints it.
class CFigureSampleArea : public CStatic
{
public:
    explicit CFigureSampleArea(CFigurePageBase& page) : m_page(page) {}

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    CFigurePageBase& m_page;
};

class CFigurePageBase : public COlvoObjectPropertyPage
{
public:
    // pList: the first element of the page's list, or null.
    CFigurePageBase(UINT nIDTemplate, COlvoObject* pList);
    ~CFigurePageBase() override;

    bool IsPageChanged() const { return m_bChanged; }
    bool IsNamedStyle() const { return m_bNamedStyle; }
    COlvoObject* GetList() const { return m_pList; }

    // Shows the working values.
    virtual void UpdateControls() {}
    // Paints the sample into pDC, whose origin is the sample area's corner.
    virtual void DrawSample(CDC* pDC);
    // Paints the sample at once.
    virtual void RedrawSample();
    // Gives the element the page's values; answers its style block.
    virtual StyleData* ApplyToSample(COlvoObject* pElement);

    // The sample area's rectangle in its own coordinates (empty without one).
    CRect GetSampleRect() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    std::vector<COlvoObject*> Elements(bool bMembers) const { return SelectedPageElements(m_pList, bMembers); }
    void SetPageChanged() { m_bChanged = true; }
    // After OnInitDialog's or a reset's loading.
    void ClearFlags(bool bNamedStyle)
    {
        m_bChanged = false;
        m_bNamedStyle = bNamedStyle;
    }
    void MarkModified(StyleData& style, DWORD dwBit) const
    {
        ApplyModifiedBit(style, dwBit, m_bNamedStyle, m_bChanged);
    }
    // The background, then the temporary element given the page's values
    // (ApplyToSample on it and each member of its combination) and drawn;
    // every element touched is put back afterwards.
    void DrawElementSample(CDC* pDC, const CRect& rcSample, COlvoObject& element);

    COlvoObject* m_pList;
    bool m_bChanged = false;
    bool m_bNamedStyle = false;
    CFigureSampleArea m_sample;
};

// The style sheet's outline pages: they edit a style block in place (their
// own entry until the sheet points them at the style being edited), with
// the width (1078, the double line added) and line style (1079) pickers.
class CStyleOutlinePage : public CFigurePageBase
{
public:
    explicit CStyleOutlinePage(UINT nIDTemplate);
    ~CStyleOutlinePage() override;

    void SetStyleBlock(StyleData* pStyle) { m_pStyle = pStyle; }
    StyleData* GetStyleBlock() const { return m_pStyle; }

    BOOL OnInitDialog() override;
    bool CanResetToStyle() override { return true; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool IsInitialized() const { return m_bInitialized && m_pStyle != nullptr; }

    StyleEntry m_entry;
    CLineWidthComboBox m_width;
    CLineStyleComboBox m_style;

private:
    bool m_bInitialized = false;
};
