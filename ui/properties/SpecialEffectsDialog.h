// CSpecialEffectsDialog (611 "特殊効果"): the text shadow and the special
// text background of a style block, with a preview. Each value may be
// unset (mixed selections): such a value is shown as nothing chosen and
// stays unset unless the user sets it.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/NumericEdit.h"
#include "ui/controls/ShadeComboBox.h"

struct StyleData;
class CSpecialEffectsDialog;

// The preview box: paints what the dialog's values give.
class CEffectsPreview : public CWnd
{
public:
    explicit CEffectsPreview(CSpecialEffectsDialog& owner) : m_owner(owner) {}
    void OnPaint() override;

private:
    CSpecialEffectsDialog& m_owner;
};

class CSpecialEffectsDialog : public CDialog
{
public:
    // Shadow check states, background kinds.
    enum : int
    {
        ShadowOff = 0,
        ShadowOn = 1,
        ShadowMixed = 2,
        KindMixed = -1,
        KindNone = 0,
        KindRectangle = 1,
        KindEdged = 2,
        KindSunken = 3,
        KindRaised = 4,
    };
    static constexpr int kMinDepth = 1;
    static constexpr int kMaxDepth = 16;
    static constexpr int kMinWidth = 1;
    static constexpr int kMaxWidth = 4;

    explicit CSpecialEffectsDialog(CWnd* pParent = nullptr);

    // The state of a block: kind from the Effect bits, the shown depth and
    // width one above the stored ones. A block without a text shadow gives
    // the defaults tone 2 and depth 2.
    void LoadFrom(const StyleData& style);
    // Every set value into the block: shadow unless mixed, tone unless -1,
    // depth and width unless 0, kind unless -1, colour unless -1.
    void StoreInto(StyleData& style) const;
    // Another block's state compared with this one: what differs becomes
    // unset.
    void MergeMixed(const StyleData& style);

    int m_nBackKind = KindNone;
    int m_nShadow = ShadowOff;
    int m_nTone = 2;
    int m_nDepth = 2;
    COLORREF m_clrBack = RGB(255, 255, 255);
    int m_nEdgeWidth = 1;

    void DrawPreview(CDC* pDC, const CRect& rcClient);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_COMMAND_MAP()

private:
    void OnShadow();
    void OnTone();
    void OnDepth();
    void OnKind();
    void OnBackColor();
    void OnEdgeWidth();
    // The edits' values; an out-of-range one is refused with the message,
    // the edit focused.
    bool CheckValues();
    int CheckedKind() const;
    void EnableBackControls();
    void RepaintPreview();

    CShadeComboBox m_tone;
    CNumericEdit m_depth;
    CNumericEdit m_width;
    CColorButton m_back;
    CEffectsPreview m_preview;
    bool m_bLoading = false;
};
