/*
 * Edits the line, colour, roundness and transparency of the selected brackets. OnInitDialog reads
 * the elements into plain members, with kMixedValue standing for a value that differs between
 * them, and UpdateControls shows those members. Each handler copies its control back into a member
 * and calls Changed, which redraws the sample. The elements themselves are written in OnOK,
 * through the same ApplyToSample that prepares the sample, so preview and result follow one set of
 * rules.
 */
#include "ui/properties/BracketConfig.h"

#include "framework/gdi/Dc.h"
#include "framework/win/ComboBox.h"
#include "framework/win/DataExchange.h"
#include "framework/win/ScrollBar.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/CellDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace
{

constexpr int kBracketBlack = 0x000000;
constexpr int kMaxBracketTransparency = 9;

COlvoObjectPropertyPage* MakeBracketConfig(const PropertyPageArgs& args)
{
    return new CBracketConfig(args.pList);
}

const PropertyPageRegistration s_bracketConfigRegistration(PropertyPageKind::BracketConfig, &MakeBracketConfig);

// Null passes through the cast unchanged, so callers test the result before using it.
CComboBox* UnitBox(CWnd& page)
{
    return static_cast<CComboBox*>(page.GetDlgItem(IDC_BRACKET_ROUND_UNIT));
}

} // namespace

// The transparency slider has no entry here: its moves arrive as scroll messages in OnHScroll.
BEGIN_COMMAND_MAP(CBracketConfig, CFigurePageBase)
ON_CBN_SELCHANGE(IDC_BRACKET_WIDTH, &CBracketConfig::OnWidthChange),
    ON_CBN_SELCHANGE(IDC_BRACKET_STYLE, &CBracketConfig::OnStyleChange),
    ON_BN_CLICKED(IDC_BRACKET_COLOR, &CBracketConfig::OnColor),
    ON_EN_CHANGE(IDC_BRACKET_ROUND, &CBracketConfig::OnAmountChange),
    ON_CBN_SELCHANGE(IDC_BRACKET_ROUND_UNIT, &CBracketConfig::OnUnitChange),
    END_COMMAND_MAP()

        CBracketConfig::CBracketConfig(COlvoObject* pList)
    : CFigurePageBase(IDD_BRACKET_CONFIG, pList)
{
}

// Members are destroyed after this body has run, so the window goes while the controls bound to it
// still exist.
CBracketConfig::~CBracketConfig()
{
    DestroyWindow();
}

void CBracketConfig::DoDataExchange(CDataExchange* pDX)
{
    CFigurePageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BRACKET_WIDTH, m_width);
    DDX_Control(pDX, IDC_BRACKET_STYLE, m_style);
    DDX_Control(pDX, IDC_BRACKET_COLOR, m_color);
    DDX_Control(pDX, IDC_CELL_PAGE_TRANSPARENCY, m_transparency);
}

BOOL CBracketConfig::OnInitDialog()
{
    // Filling the controls can send the same change messages as typing does. While this is set,
    // OnAmountChange and OnUnitChange ignore them, so loading does not overwrite the merged
    // values.
    m_bLoading = true;
    CFigurePageBase::OnInitDialog();
    AfxSubclassDlgItem(&m_amount, IDC_BRACKET_ROUND, this);
    m_amount.SetRange(kMinRound, kMaxRound);
    m_transparency.SetRange(0, kMaxBracketTransparency);
    const std::vector<COlvoObject*> elements = Elements(false);
    // With nothing selected the colour becomes black, while the other values stay at kMixedValue.
    if (elements.empty())
        m_nColor = kBracketBlack;
    bool bFirst = true;
    for (const COlvoObject* p : elements)
    {
        const StyleData& s = *p->GetStyle();
        const int nRound = p->GetFigureWidth();
        // A damaged record may hold the one value without a magnitude: no
        // amount to show or write back.
        const int nAmount = nRound == INT_MIN ? kMixedValue : std::abs(nRound);
        // The sign carries the unit: 30 reads as 30 percent and -30 as 30 pixels.
        const int nUnit = nRound < 0 ? kUnitPixels : kUnitPercent;
        if (bFirst)
        {
            m_nWidth = WidthCode(s);
            m_nStyle = s.Style;
            m_nColor = static_cast<int>(s.Foreground);
            m_nAmount = nAmount;
            m_nUnit = nUnit;
            m_nTransparent = s.TransparentRate;
            bFirst = false;
            continue;
        }
        MergeValue(m_nWidth, WidthCode(s));
        MergeValue(m_nStyle, s.Style);
        MergeValue(m_nColor, static_cast<int>(s.Foreground));
        MergeValue(m_nTransparent, s.TransparentRate);
        // Amounts compare only within one unit.
        if (m_nUnit == kMixedValue)
            continue;
        // A 30 followed by -30 agrees in magnitude but not in unit, so both members turn mixed. A
        // 30 followed by 40 keeps percent and mixes the amount alone.
        if (m_nUnit != nUnit)
            m_nUnit = m_nAmount = kMixedValue;
        else
            MergeValue(m_nAmount, nAmount);
    }
    m_pFirst = elements.empty() ? nullptr : elements.front();
    // Set for a lone element only; DrawSample then starts from a copy of it.
    m_pSingle = elements.size() == 1 ? elements.front() : nullptr;
    UpdateControls();
    ClearFlags(false);
    m_bLoading = false;
    return TRUE;
}

void CBracketConfig::UpdateControls()
{
    // The flag is put back to what it was, not cleared, because OnInitDialog calls this while it
    // is still loading.
    const bool bLoading = m_bLoading;
    m_bLoading = true;
    m_width.SelectWidth(m_nWidth);
    m_style.SetCurSel(m_nStyle);
    m_color.SetColor(m_nColor != kMixedValue ? static_cast<COLORREF>(m_nColor) : kBracketBlack);
    m_color.ShowColor(m_nColor != kMixedValue);
    // With mixed units, neither the amount box nor the unit list is filled.
    if (m_nUnit != kMixedValue)
    {
        if (m_nAmount != kMixedValue)
            m_amount.SetValue(m_nAmount);
        if (CComboBox* pUnit = UnitBox(*this))
            pUnit->SetCurSel(m_nUnit);
    }
    if (m_nTransparent >= 0)
        m_transparency.SetPos(m_nTransparent);
    m_bLoading = bLoading;
    RedrawSample();
}

void CBracketConfig::Changed()
{
    SetPageChanged();
    RedrawSample();
}

void CBracketConfig::OnWidthChange()
{
    m_nWidth = m_width.GetSelectedWidth();
    Changed();
}

void CBracketConfig::OnStyleChange()
{
    m_nStyle = m_style.GetCurSel();
    Changed();
}

void CBracketConfig::OnColor()
{
    m_nColor = static_cast<int>(m_color.GetColor());
    m_color.ShowColor(true);
    Changed();
}

void CBracketConfig::OnAmountChange()
{
    if (m_bLoading || m_amount.GetSafeHwnd() == nullptr)
        return;
    // An empty box is no amount; one past the range is held to it.
    m_nAmount = m_amount.GetWindowTextLength() == 0 ? kMixedValue : m_amount.GetValue();
    // A value of 250 is kept as 100, while 0 becomes kMixedValue, which ApplyToSample does not
    // write.
    if (m_nAmount != kMixedValue)
        m_nAmount = m_nAmount < kMinRound ? kMixedValue : std::min(m_nAmount, kMaxRound);
    Changed();
}

void CBracketConfig::OnUnitChange()
{
    if (m_bLoading)
        return;
    if (CComboBox* pUnit = UnitBox(*this))
        m_nUnit = pUnit->GetCurSel() < 0 ? kMixedValue : pUnit->GetCurSel();
    Changed();
}

void CBracketConfig::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Other scroll bars, and messages that name none, go to the base page.
    if (pScrollBar == nullptr || pScrollBar->GetDlgCtrlID() != IDC_CELL_PAGE_TRANSPARENCY)
    {
        CFigurePageBase::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    m_nTransparent = m_transparency.GetPos();
    Changed();
}

// Writes the known values into one element; a mixed value leaves the element's own in place. OnOK
// passes the selected elements, DrawSample a temporary one.
StyleData* CBracketConfig::ApplyToSample(COlvoObject* pElement)
{
    COlvoObject& e = *pElement;
    StyleData& s = *e.GetStyle();
    // The frame group's bit alone: the font, alignment and grid bits stay.
    MarkModified(s, StyleData::ModifiedFrame);
    s.Width = KnownOr(s.Width, m_nWidth);
    s.Style = KnownOr(s.Style, m_nStyle);
    s.Foreground = KnownOr(s.Foreground, m_nColor);
    // Amount and unit share one word, so both must be known before it is written. An amount of 30
    // is stored as -30 for pixels and 30 for percent; a unit chosen while the amounts still differ
    // writes nothing.
    if (m_nAmount > 0 && m_nUnit != kMixedValue)
        e.SetFigureWidth(m_nUnit == kUnitPixels ? -m_nAmount : m_nAmount);
    if (m_nTransparent >= 0)
        e.SetTransparentRate(m_nTransparent);
    return &s;
}

void CBracketConfig::OnOK()
{
    CFigurePageBase::OnOK();
    for (COlvoObject* p : Elements(false))
        ApplyToSample(p);
}

void CBracketConfig::DrawSample(CDC* pDC)
{
    const CRect rc = DrawSampleBackground(pDC, GetSampleRect());
    if (rc.IsRectEmpty())
        return;
    auto pSample =
        std::make_unique<COlvoObject>(ElementKind::VertBrace, &GetAppStyleTable(), COlvoObject::DefaultCardChars,
                                      COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize);
    // The copy comes before ApplyToSample; the other way round it would overwrite the page's
    // values with the element's stored ones.
    if (m_pSingle != nullptr)
        pSample->CopyFrom(*m_pSingle);
    ApplyToSample(pSample.get());
    pSample->DrawPreview(pDC, rc, false, false, true);
}
