/*
 * Edits the line, fill, shadow and line correction of the page's elements, with a sample that
 * shows the result. OnInitDialog merges the elements' values into members, where a value that
 * differs becomes mixed, and ShowControls displays them. The handlers keep members and controls in
 * step. ApplyValues then writes the known values to an element: a temporary one in DrawSample, the
 * real ones in OnOK. It reads the fill box and the shadow choice from the controls, so these must
 * exist when it runs.
 */
#include "ui/properties/GroupConfig.h"

#include "foundation/window/WindowUtil.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/FrameDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <iterator>
#include <memory>

IMPLEMENT_DYNAMIC(CGroupConfig, COlvoObjectPropertyPage)

namespace
{

constexpr COLORREF kGroupBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Without a single island the sample's line is drawn this wide.
constexpr int kSampleWidth = 3;

COlvoObjectPropertyPage* MakeGroupConfig(const PropertyPageArgs& args)
{
    return new CGroupConfig(args.pList);
}

// The constructor of this static object registers the page, so the factory can create it by kind
// without naming the class.
const PropertyPageRegistration s_groupConfigRegistration(PropertyPageKind::GroupConfig, &MakeGroupConfig);

// Turns a stored correction value into its position in kCorrections, which is also its position in
// the combo box. A value not in the table is treated as mixed.
int CorrectionIndex(int nValue)
{
    const auto* p = std::find(std::begin(CGroupConfig::kCorrections), std::end(CGroupConfig::kCorrections), nValue);
    return p != std::end(CGroupConfig::kCorrections) ? static_cast<int>(p - std::begin(CGroupConfig::kCorrections))
                                                     : kMixedValue;
}

} // namespace

BEGIN_COMMAND_MAP(CGroupConfig, CFramePageBase)
ON_BN_CLICKED(IDC_ISLAND_LINE_AUTO, &CGroupConfig::OnAuto),
    ON_BN_CLICKED(IDC_ISLAND_LINE_SET, &CGroupConfig::OnSpecified),
    ON_CBN_SELCHANGE(IDC_FRAME_WIDTH, &CGroupConfig::OnWidth), ON_BN_CLICKED(IDC_FRAME_COLOR, &CGroupConfig::OnColor),
    ON_BN_CLICKED(IDC_FILL, &CGroupConfig::OnFill), ON_BN_CLICKED(IDC_FILL_COLOR, &CGroupConfig::OnFillColor),
    ON_CBN_SELCHANGE(IDC_SHADOW_SHADE, &CGroupConfig::OnShade), ON_EN_CHANGE(IDC_SHADOW_DEPTH, &CGroupConfig::OnDepth),
    ON_BN_CLICKED(IDC_SHADOW_SHOWN, &CGroupConfig::OnShadowShown),
    ON_BN_CLICKED(IDC_SHADOW_NONE, &CGroupConfig::OnShadowNone),
    ON_CBN_SELCHANGE(IDC_ISLAND_CORRECTION, &CGroupConfig::OnCorrection),
    ON_BN_CLICKED(IDC_ISLAND_NEAR_RECT, &CGroupConfig::OnNearRect),
    END_COMMAND_MAP()

        CGroupConfig::CGroupConfig(COlvoObject* pList)
    : CFramePageBase(IDD_GROUP_CONFIG, pList)
{
}

BOOL CGroupConfig::OnInitDialog()
{
    CFramePageBase::OnInitDialog();
    InitFramePage();
    auto* pCorrection = static_cast<CComboBox*>(GetDlgItem(IDC_ISLAND_CORRECTION));
    for (const CString& item : GroupLineCorrectItems())
        pCorrection->AddString(item);
    const std::vector<COlvoObject*> elements = Elements(false);
    // With no elements the merged members are not filled, so ShowControls is skipped.
    if (elements.empty())
    {
        m_frameColor.SetColor(kGroupBlack);
        return TRUE;
    }
    bool bFirst = true;
    for (COlvoObject* p : elements)
    {
        const StyleData* pTitle = p->GetTitleStyle();
        // An element with a title style is described by that style, any other by its own.
        const StyleData& s = pTitle != nullptr ? *pTitle : *p->GetStyle();
        // Mode 1 is the automatic line, stored as no shape; mode 0 is a line set by the user.
        const int nMode = s.Shape == StyleData::ShapeNone ? 1 : 0;
        const int nCorrection = CorrectionIndex(p->GetGroupLineCorrect());
        const int nAuto = p->GetAutoAdjust() ? BST_CHECKED : BST_UNCHECKED;
        if (bFirst)
        {
            bFirst = false;
            // Stays set just when there is a single element, because the second one clears it
            // below. DrawSample then bases the sample on that element.
            m_pSingle = p;
            m_nMode = nMode;
            m_nWidth = WidthCode(s);
            m_nForeground = static_cast<int>(s.Foreground);
            m_nBackground = static_cast<int>(s.Background);
            m_nShadow = s.Shadow;
            m_nDepth = s.Depth;
            m_nTransparent = s.TransparentRate;
            m_nCorrection = nCorrection;
            m_nAutoAdjust = nAuto;
            continue;
        }
        m_pSingle = nullptr;
        MergeValue(m_nMode, nMode);
        MergeValue(m_nWidth, WidthCode(s));
        MergeValue(m_nForeground, static_cast<int>(s.Foreground));
        // The fill has its own mixed mark because CLR_NONE is a real value here, meaning no fill.
        // ShowControls has to tell the two apart.
        if (m_nBackground != static_cast<int>(s.Background))
            m_nBackground = kMixedFill;
        MergeValue(m_nShadow, s.Shadow);
        MergeValue(m_nDepth, s.Depth);
        MergeValue(m_nTransparent, s.TransparentRate);
        MergeValue(m_nCorrection, nCorrection);
        MergeCheck(m_nAutoAdjust, nAuto);
    }
    ShowControls();
    ClearFlags(false);
    // With a mixed mode neither radio button is checked, so the focus is placed by hand. The
    // return value is then FALSE, which tells the dialog manager not to move the focus.
    if (m_nMode == kMixedValue)
        GotoDlgCtrl(GetDlgItem(IDC_ISLAND_LINE_AUTO));
    return m_nMode != kMixedValue;
}

// Locking ticks the fill box and disables it, so the fill cannot be removed while a shadow is
// shown. Unlocking just enables the box again and leaves the tick and the colour as they are.
void CGroupConfig::SetFillLocked(bool bLocked)
{
    if (bLocked)
        CheckDlgButton(IDC_FILL, BST_CHECKED);
    GetDlgItem(IDC_FILL)->EnableWindow(!bLocked);
    if (bLocked)
        m_fillColor.ShowColor(true);
}

void CGroupConfig::ShowControls()
{
    CheckPair(*this, IDC_ISLAND_LINE_AUTO, IDC_ISLAND_LINE_SET,
              m_nMode == 1   ? static_cast<UINT>(IDC_ISLAND_LINE_AUTO)
              : m_nMode == 0 ? static_cast<UINT>(IDC_ISLAND_LINE_SET)
                             : 0U);
    if (m_nMode == 0)
        m_width.SelectWidth(m_nWidth);
    // The button gets black when the colour is mixed, but that black is not shown. The colour is
    // visible just for a user-set line whose colour is known.
    m_frameColor.SetColor(m_nForeground != kMixedValue ? static_cast<COLORREF>(m_nForeground) : kGroupBlack);
    m_frameColor.ShowColor(m_nMode == 0 && m_nForeground != kMixedValue);
    const bool bKnownFill = m_nBackground != kMixedFill;
    const bool bFilled = bKnownFill && m_nBackground != static_cast<int>(CLR_NONE);
    // The box has three states: ticked for a known fill, empty for no fill, and indeterminate when
    // the elements differ.
    SetButtonCheck(GetDlgItem(IDC_FILL), bKnownFill ? (bFilled ? BST_CHECKED : BST_UNCHECKED) : BST_INDETERMINATE);
    // White is loaded even when there is no fill, because OnFill takes the button's colour when
    // the user ticks the box.
    m_fillColor.SetColor(bFilled ? static_cast<COLORREF>(m_nBackground) : kWhite);
    m_fillColor.ShowColor(bFilled);
    ShowTransparency();
    m_shadow.Show();
    // Must follow the fill settings above, since locking overrides the state of the box and shows
    // the colour.
    if (m_nShadow != 0 && m_nShadow != kMixedValue)
        SetFillLocked(true);
    static_cast<CComboBox*>(GetDlgItem(IDC_ISLAND_CORRECTION))->SetCurSel(m_nCorrection);
    SetButtonCheck(GetDlgItem(IDC_ISLAND_NEAR_RECT), m_nAutoAdjust);
}

void CGroupConfig::OnAuto()
{
    m_nMode = 1;
    // Just the display is cleared. m_nWidth and m_nForeground keep their values, so OnSpecified
    // can bring them back.
    m_width.SetCurSel(-1);
    m_frameColor.ShowColor(false);
    Changed();
}

void CGroupConfig::OnSpecified()
{
    m_nMode = 0;
    m_width.SelectWidth(m_nWidth);
    m_frameColor.ShowColor(m_nForeground != kMixedValue);
    Changed();
}

void CGroupConfig::OnWidth()
{
    // Choosing a width implies a user-set line, so the radio button is switched as well. The new
    // width is stored before OnSpecified, which selects m_nWidth in the list again.
    CheckPair(*this, IDC_ISLAND_LINE_AUTO, IDC_ISLAND_LINE_SET, IDC_ISLAND_LINE_SET);
    m_nWidth = m_width.GetSelectedWidth();
    OnSpecified();
}

void CGroupConfig::OnColor()
{
    CheckPair(*this, IDC_ISLAND_LINE_AUTO, IDC_ISLAND_LINE_SET, IDC_ISLAND_LINE_SET);
    m_nForeground = static_cast<int>(m_frameColor.GetColor());
    OnSpecified();
}

void CGroupConfig::OnFill()
{
    // Clearing the box leaves m_nBackground alone: ApplyValues looks at the box first and writes
    // CLR_NONE when it is empty.
    const UINT nState = IsDlgButtonChecked(IDC_FILL);
    if (nState == BST_CHECKED)
        m_nBackground = static_cast<int>(m_fillColor.GetColor());
    m_fillColor.ShowColor(nState == BST_CHECKED);
    Changed();
}

void CGroupConfig::OnFillColor()
{
    m_nBackground = static_cast<int>(m_fillColor.GetColor());
    m_fillColor.ShowColor(true);
    CheckDlgButton(IDC_FILL, BST_CHECKED);
    Changed();
}

void CGroupConfig::ShadowChanged()
{
    // Also taken when the shadow choice is mixed, not just when there is none.
    if (!m_shadow.IsShown())
    {
        SetFillLocked(false);
        return;
    }
    // The box shows a fill: one that had none takes the button's colour.
    if (m_nBackground == static_cast<int>(CLR_NONE))
        m_nBackground = static_cast<int>(m_fillColor.GetColor());
    SetFillLocked(true);
}

void CGroupConfig::OnCorrection()
{
    m_nCorrection = static_cast<CComboBox*>(GetDlgItem(IDC_ISLAND_CORRECTION))->GetCurSel();
    Changed();
}

void CGroupConfig::OnNearRect()
{
    m_nAutoAdjust = static_cast<int>(IsDlgButtonChecked(IDC_ISLAND_NEAR_RECT));
    Changed();
}

// Writes the page's known values to one element. bOnPage is false for the sample, which skips the
// correction and the automatic adjustment, as these matter to the layout on the page. A mixed mode
// enters neither branch below, so shape, width and line colour stay as they are.
void CGroupConfig::ApplyValues(COlvoObject& element, bool bOnPage)
{
    StyleData& s = *element.GetStyle();
    MarkModified(s, StyleData::ModifiedFrame);
    if (m_nMode == 1)
    {
        s.Shape = StyleData::ShapeNone;
        // The program's style of the island's name gives the line; without
        // one the line keeps what it has.
        const CString name(s.Name, s.GetNameLength());
        if (const StyleEntry* pEntry = GetAppStyleTable().Find(name))
        {
            s.Width = pEntry->Width;
            s.Foreground = pEntry->Foreground;
        }
    }
    else if (m_nMode == 0)
    {
        s.Shape = StyleData::ShapeRectangle;
        s.Width = KnownOr(s.Width, m_nWidth);
        s.Foreground = KnownOr(s.Foreground, m_nForeground);
    }
    // An indeterminate box leaves the fill alone. So does a ticked box while m_nBackground is
    // still mixed, which happens when a shadow locks the box over differing fills.
    const UINT nFill = IsDlgButtonChecked(IDC_FILL);
    if (nFill == BST_UNCHECKED)
        s.Background = CLR_NONE;
    else if (nFill == BST_CHECKED && m_nBackground != kMixedFill)
        s.Background = static_cast<COLORREF>(m_nBackground);
    // A mixed shadow choice is neither none nor shown, so the element keeps its shadow and depth.
    if (m_shadow.IsNone())
    {
        s.Shadow = 0;
    }
    else if (m_shadow.IsShown())
    {
        s.Shadow = KnownOr(s.Shadow, m_nShadow);
        s.Depth = KnownOr(s.Depth, m_nDepth);
    }
    if (m_nTransparent >= 0)
        element.SetTransparentRate(m_nTransparent);
    if (!bOnPage)
        return;
    bool bRelayout = false;
    // The range check keeps a mixed or empty selection from indexing the table.
    if (m_nCorrection >= 0 && m_nCorrection < static_cast<int>(std::size(kCorrections)) &&
        kCorrections[m_nCorrection] != element.GetGroupLineCorrect())
    {
        element.SetGroupLineCorrect(kCorrections[m_nCorrection]);
        bRelayout = true;
    }
    // Both sides are reduced to true or false before comparing, so a different nonzero value does
    // not count as a change.
    if (m_nAutoAdjust != BST_INDETERMINATE && (m_nAutoAdjust != 0) != (element.GetAutoAdjust() != 0))
    {
        element.SetAutoAdjust(m_nAutoAdjust);
        bRelayout = true;
    }
    // Reached just when one of the two layout settings really changed. Pressing OK without
    // touching them therefore leaves Moved as it was.
    if (bRelayout)
    {
        element.m_ObjectData.Moved = 0;
        if (COlvoObject* pRoot = element.GetRoot())
            pRoot->InvalidateBounds();
    }
}

StyleData* CGroupConfig::ApplyToSample(COlvoObject* pElement)
{
    if (pElement == nullptr)
        return nullptr;
    ApplyValues(*pElement, false);
    return pElement->GetStyle();
}

void CGroupConfig::OnOK()
{
    CFramePageBase::OnOK();
    for (COlvoObject* p : Elements(false))
    {
        ApplyValues(*p, true);
        // Runs after the new width, shadow and depth are written, so bounds worked out later use
        // them. The root was handled in ApplyValues just for layout changes.
        p->InvalidateBounds();
    }
}

void CGroupConfig::DrawSample(CDC* pDC)
{
    const CRect rcSample = GetSampleRect();
    if (rcSample.IsRectEmpty())
        return;
    const CRect rc = DrawSampleBackground(pDC, rcSample);
    std::unique_ptr<COlvoObject> pElement;
    if (m_pSingle != nullptr)
    {
        // The settings go to a new object built from the element, so drawing the sample does not
        // call for a change to the element itself.
        pElement = std::make_unique<COlvoObject>(m_pSingle);
    }
    else
    {
        pElement = std::make_unique<COlvoObject>(ElementKind::RoundRect, &GetAppStyleTable());
        pElement->SetRect(rc);
    }
    ApplyToSample(pElement.get());
    // Must come after ApplyToSample, which may write a width of its own. With several elements or
    // none, the fixed width is the one drawn.
    if (m_pSingle == nullptr)
        pElement->SetLineWidth(kSampleWidth);
    pElement->DrawPreview(pDC, rc, true, false, false);
}

void CGroupConfig::ResetToStyle(StyleEntry* pEntry)
{
    if (pEntry != nullptr)
    {
        // The same mapping as in OnInitDialog, but from one style, so none of these members stays
        // mixed. The correction and the automatic adjustment are not part of a style and keep
        // their values.
        m_nMode = pEntry->Shape == StyleData::ShapeNone ? 1 : 0;
        m_nWidth = WidthCode(*pEntry);
        m_nForeground = static_cast<int>(pEntry->Foreground);
        m_nBackground = static_cast<int>(pEntry->Background);
        m_nShadow = pEntry->Shadow;
        m_nDepth = pEntry->Depth;
        m_nTransparent = pEntry->TransparentRate;
    }
    // Done for a null entry as well: the values stay, but the flags are reset and the sample is
    // redrawn.
    ClearFlags(true);
    RedrawSample();
}
