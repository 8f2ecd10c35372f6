/*
 * Edits the shadow and background effect of one or more style blocks through a single set of
 * values and paints a sample of the result. LoadFrom must take the first block, because MergeMixed
 * compares each further block with the values already held and marks differences as unset. The
 * dialog shows those values, OnOK reads the controls back into them, and StoreInto then writes the
 * set ones to a block. While the controls exist the preview is drawn from their current state, so
 * it follows edits that the members do not hold yet.
 */
#include "ui/properties/SpecialEffectsDialog.h"

#include "foundation/device/ColorUtil.h"
#include "foundation/draw/StyleData.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/PaintDc.h"
#include "framework/win/WinApp.h"
#include "resources/Program/FontDialogs.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr UINT IDS_DEPTH_NAME = 40316;
constexpr UINT IDS_WIDTH_NAME = 40317;
constexpr UINT IDS_RANGE = 40318;
constexpr COLORREF kWhite = RGB(255, 255, 255);

constexpr DWORD kShadowBit = 4;
// Indexed by kind less one, so the order must match the Kind constants: KindSunken (3) uses entry
// 2, 0x20.
constexpr DWORD kKindBits[] = {0x8, 0x10, 0x20, 0x40};
constexpr DWORD kAllKindBits = 0x8 | 0x10 | 0x20 | 0x40;

// Indexed by kind itself, starting at KindNone. CheckRadioButton also takes the first and last of
// these as the ends of its group.
constexpr UINT kKindRadios[] = {IDC_EFFECT_NONE, IDC_EFFECT_RECT, IDC_EFFECT_EDGED, IDC_EFFECT_SUNKEN,
                                IDC_EFFECT_RAISED};

// The lowest kind bit wins when several are set: 0x18 holds both 0x8 and 0x10 and gives 1,
// KindRectangle. No kind bit gives 0, KindNone.
int KindOf(DWORD dwEffect)
{
    for (int k = 0; k < 4; ++k)
        if (dwEffect & kKindBits[k])
            return k + 1;
    return 0;
}

// Tones count from 0 as in the tone list once its first entry is gone. Everything but 0 and 1 is
// drawn dark gray, including the unset tone -1.
COLORREF ToneColor(int nTone)
{
    if (nTone == 0)
        return GetLightGrayColor();
    if (nTone == 1)
        return GetGrayColor();
    return GetDarkGrayColor();
}

} // namespace

void CEffectsPreview::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    m_owner.DrawPreview(&dc, rc);
}

CSpecialEffectsDialog::CSpecialEffectsDialog(CWnd* pParent) : CDialog(IDD_SPECIAL_EFFECTS, pParent), m_preview(*this) {}

BEGIN_COMMAND_MAP(CSpecialEffectsDialog, CDialog)
ON_BN_CLICKED(IDC_EFFECT_SHADOW, &CSpecialEffectsDialog::OnShadow),
    ON_CBN_SELCHANGE(IDC_EFFECT_TONE, &CSpecialEffectsDialog::OnTone),
    ON_EN_CHANGE(IDC_EFFECT_DEPTH, &CSpecialEffectsDialog::OnDepth),
    ON_BN_CLICKED(IDC_EFFECT_NONE, &CSpecialEffectsDialog::OnKind),
    ON_BN_CLICKED(IDC_EFFECT_RECT, &CSpecialEffectsDialog::OnKind),
    ON_BN_CLICKED(IDC_EFFECT_EDGED, &CSpecialEffectsDialog::OnKind),
    ON_BN_CLICKED(IDC_EFFECT_SUNKEN, &CSpecialEffectsDialog::OnKind),
    ON_BN_CLICKED(IDC_EFFECT_RAISED, &CSpecialEffectsDialog::OnKind),
    ON_BN_CLICKED(IDC_EFFECT_BACK_COLOR, &CSpecialEffectsDialog::OnBackColor),
    ON_EN_CHANGE(IDC_EFFECT_EDGE_WIDTH, &CSpecialEffectsDialog::OnEdgeWidth),
    END_COMMAND_MAP()

        void CSpecialEffectsDialog::LoadFrom(const StyleData& style)
{
    m_nShadow = (style.Effect & kShadowBit) ? ShadowOn : ShadowOff;
    m_nTone = m_nShadow == ShadowOn ? static_cast<int>(style.ShadowColor) : 2;
    // Depth and width are held one above the stored number, which frees 0 to mean unset: a stored
    // depth of 0 is shown as 1, and the highest shown depth, 16, is stored as 15.
    m_nDepth = m_nShadow == ShadowOn ? static_cast<int>(style.ShadowDepth) + 1 : 2;
    m_nBackKind = KindOf(style.Effect);
    m_clrBack = style.BackColor;
    m_nEdgeWidth = static_cast<int>(style.EdgeWidth) + 1;
}

// A value already unset stays unset, since no later block turns it back into a set one.
void CSpecialEffectsDialog::MergeMixed(const StyleData& style)
{
    const bool bShadow = (style.Effect & kShadowBit) != 0;
    // Tone and depth are compared only for a block that has a shadow; one without it can make the
    // shadow state mixed but leaves both of them alone.
    if (bShadow)
    {
        if (m_nShadow == ShadowOff)
            m_nShadow = ShadowMixed;
        if (m_nTone != static_cast<int>(style.ShadowColor))
            m_nTone = -1;
        if (m_nDepth != static_cast<int>(style.ShadowDepth) + 1)
            m_nDepth = 0;
    }
    else if (m_nShadow == ShadowOn)
        m_nShadow = ShadowMixed;
    if (m_nBackKind != KindOf(style.Effect))
        m_nBackKind = KindMixed;
    if (m_clrBack != style.BackColor)
        m_clrBack = CLR_NONE;
    if (m_nEdgeWidth != static_cast<int>(style.EdgeWidth) + 1)
        m_nEdgeWidth = 0;
}

// Unset values leave the block's own untouched, so blocks that differed keep their differences.
// Tone and depth are written even when the shadow is off.
void CSpecialEffectsDialog::StoreInto(StyleData& style) const
{
    if (m_nShadow == ShadowOn)
        style.Effect |= kShadowBit;
    else if (m_nShadow == ShadowOff)
        style.Effect &= ~kShadowBit;
    if (m_nTone != -1)
        style.ShadowColor = m_nTone;
    if (m_nDepth != 0)
        style.ShadowDepth = m_nDepth - 1;
    if (m_nBackKind != KindMixed)
    {
        // The kinds exclude one another, so all four bits are cleared before one is set; KindNone
        // just leaves them cleared.
        style.Effect &= ~kAllKindBits;
        if (m_nBackKind >= KindRectangle && m_nBackKind <= KindRaised)
            style.Effect |= kKindBits[m_nBackKind - 1];
    }
    if (m_clrBack != CLR_NONE)
        style.BackColor = m_clrBack;
    // A background kind needs a colour to be drawn in.
    if ((style.Effect & kAllKindBits) != 0 && style.BackColor == CLR_NONE)
        style.BackColor = kWhite;
    if (m_nEdgeWidth != 0)
        style.EdgeWidth = m_nEdgeWidth - 1;
}

BOOL CSpecialEffectsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Filling the edits below sends EN_CHANGE, which without this flag would run the change
    // handlers on a half-filled dialog.
    m_bLoading = true;
    AfxSubclassDlgItem(&m_tone, IDC_EFFECT_TONE, this);
    AfxSubclassDlgItem(&m_depth, IDC_EFFECT_DEPTH, this);
    AfxSubclassDlgItem(&m_width, IDC_EFFECT_EDGE_WIDTH, this);
    AfxSubclassDlgItem(&m_back, IDC_EFFECT_BACK_COLOR, this);
    AfxSubclassDlgItem(&m_preview, IDC_FONT_SAMPLE, this);
    // The tone list has no "none".
    if (m_tone.GetCount() == CShadeComboBox::ShadeCount)
        m_tone.DeleteString(0);
    // A tone outside the list selects nothing. OnOK then reads -1 back, and StoreInto leaves the
    // block's tone as it is.
    m_tone.SetCurSel(m_nTone >= 0 && m_nTone < m_tone.GetCount() ? m_nTone : -1);
    m_depth.SetRange(kMinDepth, kMaxDepth);
    m_width.SetRange(kMinWidth, kMaxWidth);
    if (m_nDepth != 0)
        m_depth.SetValue(m_nDepth);
    else
        m_depth.SetWindowText("");
    if (m_nEdgeWidth != 0)
        m_width.SetValue(m_nEdgeWidth);
    else
        m_width.SetWindowText("");
    if (auto* pShadow = static_cast<CButton*>(GetDlgItem(IDC_EFFECT_SHADOW)))
    {
        // The third state is offered only for a mixed shadow, so the user can return to it.
        // ShadowOff and ShadowOn have the values of BST_UNCHECKED and BST_CHECKED and go to
        // SetCheck directly.
        if (m_nShadow == ShadowMixed)
            pShadow->SetButtonStyle(BS_AUTO3STATE);
        pShadow->SetCheck(m_nShadow == ShadowMixed ? BST_INDETERMINATE : m_nShadow);
    }
    // An unset colour is set as white but not shown; OnOK takes the colour only when it is shown,
    // so this white is not mistaken for a choice.
    m_back.SetColor(m_clrBack == CLR_NONE ? kWhite : m_clrBack);
    m_back.ShowColor(m_clrBack != CLR_NONE);
    if (m_nBackKind >= KindNone && m_nBackKind <= KindRaised)
        CheckRadioButton(IDC_EFFECT_NONE, IDC_EFFECT_RAISED, static_cast<int>(kKindRadios[m_nBackKind]));
    EnableBackControls();
    m_bLoading = false;
    return TRUE;
}

// Reads the radios rather than m_nBackKind. With none checked, as for a mixed selection, it gives
// KindMixed.
int CSpecialEffectsDialog::CheckedKind() const
{
    for (int k = 0; k <= KindRaised; ++k)
        if (IsDlgButtonChecked(static_cast<int>(kKindRadios[k])) == BST_CHECKED)
            return k;
    return KindMixed;
}

void CSpecialEffectsDialog::EnableBackControls()
{
    // A mixed kind counts as on, so colour and width can be set for differing blocks without
    // choosing a kind.
    const bool bOn = CheckedKind() != KindNone;
    m_back.EnableWindow(bOn);
    m_width.EnableWindow(bOn);
    m_width.GetSpin().EnableWindow(bOn);
}

void CSpecialEffectsDialog::RepaintPreview()
{
    if (m_preview.GetSafeHwnd() != nullptr)
        m_preview.Invalidate();
}

void CSpecialEffectsDialog::OnShadow()
{
    if (auto* pShadow = static_cast<CButton*>(GetDlgItem(IDC_EFFECT_SHADOW)))
        m_nShadow = pShadow->GetCheck() == BST_INDETERMINATE ? ShadowMixed : pShadow->GetCheck();
    RepaintPreview();
}

void CSpecialEffectsDialog::OnTone()
{
    m_nTone = m_tone.GetCurSel();
    // Choosing a tone implies wanting a shadow, but only once the user can see the dialog.
    // CheckDlgButton sends no click, so m_nShadow has to be set here as well.
    if (!m_bLoading && IsWindowVisible())
    {
        CheckDlgButton(IDC_EFFECT_SHADOW, BST_CHECKED);
        m_nShadow = ShadowOn;
    }
    RepaintPreview();
}

void CSpecialEffectsDialog::OnDepth()
{
    if (m_bLoading || m_depth.GetSafeHwnd() == nullptr)
        return;
    // Typing a depth turns the shadow on, as choosing a tone does. The number itself is not kept
    // here: the preview reads the edit, and OnOK stores it.
    if (IsWindowVisible())
    {
        CheckDlgButton(IDC_EFFECT_SHADOW, BST_CHECKED);
        m_nShadow = ShadowOn;
    }
    RepaintPreview();
}

void CSpecialEffectsDialog::OnKind()
{
    // Shared by all five radios, so the group is asked which one is checked.
    m_nBackKind = CheckedKind();
    EnableBackControls();
    RepaintPreview();
}

void CSpecialEffectsDialog::OnBackColor()
{
    m_clrBack = m_back.GetColor();
    RepaintPreview();
}

void CSpecialEffectsDialog::OnEdgeWidth()
{
    if (!m_bLoading)
        RepaintPreview();
}

// Stops at the first bad edit, depth before width, so one message appears at a time.
bool CSpecialEffectsDialog::CheckValues()
{
    struct Field
    {
        CNumericEdit& edit;
        UINT nName;
        int nLow;
        int nHigh;
    };
    for (const Field& f :
         {Field{m_depth, IDS_DEPTH_NAME, kMinDepth, kMaxDepth}, Field{m_width, IDS_WIDTH_NAME, kMinWidth, kMaxWidth}})
    {
        // An empty edit keeps its value unset.
        if (f.edit.GetWindowTextLength() == 0 || f.edit.IsValueInRange())
            continue;
        CString name, format, text;
        name.LoadString(f.nName);
        format.LoadString(IDS_RANGE);
        text.Format(format, name.GetString(), f.nLow, f.nHigh);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        // Selecting the whole text lets the next keystroke replace the refused number.
        f.edit.SetFocus();
        f.edit.SetSel(0, -1);
        return false;
    }
    return true;
}

void CSpecialEffectsDialog::OnOK()
{
    // Must come before the reads below: on a refusal the dialog stays open and no out-of-range
    // number reaches m_nDepth or m_nEdgeWidth.
    if (!CheckValues())
        return;
    if (auto* pShadow = static_cast<CButton*>(GetDlgItem(IDC_EFFECT_SHADOW)))
        m_nShadow = pShadow->GetCheck() == BST_INDETERMINATE ? ShadowMixed : pShadow->GetCheck();
    m_nTone = m_tone.GetCurSel();
    // An empty edit becomes 0, the unset mark that StoreInto skips; the width below works the same
    // way.
    m_nDepth = m_depth.GetWindowTextLength() == 0 ? 0 : m_depth.GetValue();
    m_nBackKind = CheckedKind();
    if (m_back.IsColorShown())
        m_clrBack = m_back.GetColor();
    m_nEdgeWidth = m_width.GetWindowTextLength() == 0 ? 0 : m_width.GetValue();
    CDialog::OnOK();
}

// Paints from back to front: rectangle, shadow, edges, then the black text, so each layer covers
// the one before.
void CSpecialEffectsDialog::DrawPreview(CDC* pDC, const CRect& rcClient)
{
    CRect rc = rcClient;
    rc.DeflateRect(2, 2);
    pDC->FillSolidRect(&rc, kWhite);
    CString text;
    m_preview.GetWindowText(text);
    LOGFONT lf{};
    if (CFont* pDialogFont = GetFont())
        pDialogFont->GetLogFont(&lf);
    // A negative height asks for the character height without internal leading. It is half the
    // inner box but at least 8: a client height of 40 leaves 36 after deflating and gives 18.
    // Width 0 lets GDI keep the font's proportions.
    lf.lfHeight = -std::max(8, rc.Height() / 2);
    lf.lfWidth = 0;
    lf.lfWeight = FW_BOLD;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = pDC->SelectObject(&font);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const CSize size = pDC->GetTextExtent(text);
    const CPoint at(rc.left + (rc.Width() - size.cx) / 2, rc.top + (rc.Height() - size.cy) / 2);

    // Values being typed count once they are in range.
    const bool bLive = m_depth.GetSafeHwnd() != nullptr;
    // Otherwise the last held number is used: an unset depth becomes 0, which puts the shadow
    // right under the text, and an unset width becomes 1.
    const int nDepth = bLive && m_depth.IsValueInRange() ? m_depth.GetValue() : std::max(m_nDepth, 0);
    const int nWidth = bLive && m_width.IsValueInRange() ? m_width.GetValue() : std::max(m_nEdgeWidth, 1);
    const int nKind = bLive ? CheckedKind() : m_nBackKind;
    const COLORREF clrBack = bLive ? m_back.GetColor() : (m_clrBack == CLR_NONE ? kWhite : m_clrBack);
    int nShadow = m_nShadow;
    if (auto* pShadow = bLive ? static_cast<CButton*>(GetDlgItem(IDC_EFFECT_SHADOW)) : nullptr)
        nShadow = pShadow->GetCheck();
    const int nTone = bLive ? m_tone.GetCurSel() : m_nTone;

    // Thickens the text by drawing it at every offset up to nWidth each way: width 1 takes 9
    // copies, width 4 takes 81.
    const auto stamp = [&](CPoint p, COLORREF clr) {
        pDC->SetTextColor(clr);
        for (int dx = -nWidth; dx <= nWidth; ++dx)
            for (int dy = -nWidth; dy <= nWidth; ++dy)
                pDC->TextOut(p.x + dx, p.y + dy, text);
    };
    const bool bStamp = nKind >= KindEdged && nKind <= KindRaised;
    // The rectangle grows by the depth to the right and below, so it also lies behind the shadow:
    // a text of 100 x 20 at depth 3 gets 103 x 23.
    if (nKind == KindRectangle)
        pDC->FillSolidRect(at.x, at.y, size.cx + nDepth, size.cy + nDepth, clrBack);
    // A mixed shadow is drawn as none.
    if (nShadow == ShadowOn)
    {
        const CPoint shadowAt(at.x + nDepth, at.y + nDepth);
        // An edged, sunken or raised text is wider than its letters, so its shadow is thickened by
        // the same width.
        if (bStamp)
            stamp(shadowAt, ToneColor(nTone));
        else
        {
            pDC->SetTextColor(ToneColor(nTone));
            pDC->TextOut(shadowAt.x, shadowAt.y, text);
        }
    }
    if (nKind == KindEdged)
        stamp(at, clrBack);
    else if (nKind == KindSunken || nKind == KindRaised)
    {
        const COLORREF dark = GetDarkEdgeColor(clrBack);
        const COLORREF light = GetLightEdgeColor(clrBack);
        // Sunken puts the dark edge at the upper left and the light one at the lower right; raised
        // swaps them.
        const bool bSunken = nKind == KindSunken;
        pDC->SetTextColor(bSunken ? dark : light);
        pDC->TextOut(at.x - nWidth, at.y - nWidth, text);
        pDC->SetTextColor(bSunken ? light : dark);
        pDC->TextOut(at.x + nWidth, at.y + nWidth, text);
    }
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->TextOut(at.x, at.y, text);
    pDC->SetBkMode(oldMode);
    // The font must be out of the device context before its CFont is destroyed at the end of this
    // method, as GDI does not delete a selected font.
    pDC->SelectObject(pOldFont);
}
