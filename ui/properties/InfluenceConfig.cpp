/*
 * Two pages built on one dialog template edit the width, colour, spacing and curvature of ripple
 * lines. The page for elements merges the selected elements into working members, where differing
 * values become mixed, and writes them back on OK. The page for styles keeps no working values:
 * its handlers change the block behind m_pStyle at once. Both pass an element through
 * ApplyToSample before drawing the sample, so the sample shows the values that would be stored.
 */
#include "ui/properties/InfluenceConfig.h"

#include "framework/gdi/Dc.h"
#include "framework/win/DataExchange.h"
#include "framework/win/ScrollBar.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/CellDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

#include <memory>

namespace
{

constexpr int kInfluenceBlack = 0x000000;
constexpr int kMaxBend = 16;
constexpr int kMaxInfluenceTransparency = 9;
constexpr int kDefaultSpacing = 8;
constexpr int kDefaultCurve = 8;
constexpr int kDefaultWidth = 1;

COlvoObjectPropertyPage* MakeInfluenceMarkConfig(const PropertyPageArgs& args)
{
    return new CInfluenceMarkConfig(args.pList);
}

// Nothing calls this object; constructing it at program start ties the page kind to its factory.
const PropertyPageRegistration s_registration(PropertyPageKind::InfluenceMarkConfig, &MakeInfluenceMarkConfig);

std::unique_ptr<COlvoObject> NewSample(int nKind)
{
    return std::make_unique<COlvoObject>(nKind, &GetAppStyleTable(), COlvoObject::DefaultCardChars,
                                         COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize);
}

} // namespace

BEGIN_COMMAND_MAP(CInfluenceMarkConfig, CFigurePageBase)
ON_CBN_SELCHANGE(IDC_RIPPLE_WIDTH, &CInfluenceMarkConfig::OnWidthChange),
    ON_BN_CLICKED(IDC_RIPPLE_COLOR, &CInfluenceMarkConfig::OnColor),
    END_COMMAND_MAP()

        CInfluenceMarkConfig::CInfluenceMarkConfig(COlvoObject* pList)
    : CFigurePageBase(IDD_INFLUENCE_CONFIG, pList)
{
}

CInfluenceMarkConfig::~CInfluenceMarkConfig()
{
    // The window goes here, while the control members bound in DoDataExchange still exist and this
    // class still handles its messages.
    DestroyWindow();
}

void CInfluenceMarkConfig::DoDataExchange(CDataExchange* pDX)
{
    CFigurePageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RIPPLE_WIDTH, m_width);
    DDX_Control(pDX, IDC_RIPPLE_COLOR, m_color);
    DDX_Control(pDX, IDC_RIPPLE_SPACING, m_spacing);
    DDX_Control(pDX, IDC_RIPPLE_CURVE, m_curve);
    DDX_Control(pDX, IDC_CELL_PAGE_TRANSPARENCY, m_transparency);
}

BOOL CInfluenceMarkConfig::OnInitDialog()
{
    CFigurePageBase::OnInitDialog();
    // The ranges come before UpdateControls, because a track bar holds its position within the
    // range it has at that moment.
    m_spacing.SetRange(0, kMaxBend);
    m_curve.SetRange(0, kMaxBend);
    m_transparency.SetRange(0, kMaxInfluenceTransparency);
    const std::vector<COlvoObject*> elements = Elements(false);
    // With no elements the colour becomes black and the other values stay mixed.
    if (elements.empty())
    {
        m_nColor = kInfluenceBlack;
        m_color.SetColor(kInfluenceBlack);
    }
    bool bFirst = true;
    for (const COlvoObject* p : elements)
    {
        // Each entry pairs a reference to a working member with this element's value, so one loop
        // serves them all. The first element sets the members and later ones are merged in: widths
        // 2, 2 and 3 end as mixed.
        const StyleData& s = *p->GetStyle();
        const struct
        {
            int& working;
            int value;
        } values[] = {
            {m_nWidth, WidthCode(s)}, {m_nColor, static_cast<int>(s.Foreground)}, {m_nSpacing, s.Shape},
            {m_nCurve, s.Style},      {m_nTransparent, s.TransparentRate},
        };
        for (const auto& v : values)
        {
            if (bFirst)
                v.working = v.value;
            else
                MergeValue(v.working, v.value);
        }
        bFirst = false;
    }
    m_pFirst = elements.empty() ? nullptr : elements.front();
    // DrawSample copies this element when exactly one is selected.
    m_pSingle = elements.size() == 1 ? elements.front() : nullptr;
    UpdateControls();
    ClearFlags(false);
    return TRUE;
}

void CInfluenceMarkConfig::UpdateControls()
{
    m_width.SelectWidth(m_nWidth);
    // Black only fills the button while the colour is mixed; ShowColor below keeps it from being
    // shown as the real one.
    m_color.SetColor(m_nColor != kMixedValue ? static_cast<COLORREF>(m_nColor) : kInfluenceBlack);
    m_color.ShowColor(m_nColor != kMixedValue);
    // A mixed value leaves the thumb where it stands.
    if (m_nSpacing >= 0)
        m_spacing.SetPos(m_nSpacing);
    if (m_nCurve >= 0)
        m_curve.SetPos(m_nCurve);
    if (m_nTransparent >= 0)
        m_transparency.SetPos(m_nTransparent);
    RedrawSample();
}

void CInfluenceMarkConfig::OnWidthChange()
{
    m_nWidth = m_width.GetSelectedWidth();
    SetPageChanged();
    RedrawSample();
}

void CInfluenceMarkConfig::OnColor()
{
    m_nColor = static_cast<int>(m_color.GetColor());
    // Picking a colour ends the mixed state, so the button may show it again.
    m_color.ShowColor(true);
    SetPageChanged();
    RedrawSample();
}

void CInfluenceMarkConfig::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Track bars report through the scroll message and are told apart by their control ID; a
    // message without a control gets 0 and goes to the base class. The position is read from the
    // control because nPos carries it for the thumb codes only.
    const int nID = pScrollBar != nullptr ? pScrollBar->GetDlgCtrlID() : 0;
    if (nID == IDC_RIPPLE_SPACING)
        m_nSpacing = m_spacing.GetPos();
    else if (nID == IDC_RIPPLE_CURVE)
        m_nCurve = m_curve.GetPos();
    else if (nID == IDC_CELL_PAGE_TRANSPARENCY)
        m_nTransparent = m_transparency.GetPos();
    else
    {
        CFigurePageBase::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    RedrawSample();
}

// Writes into whichever element it is given: the sample, a copy, or a selected element on OK. A
// mixed value keeps the element's own. With widths 1 and 3 selected and only the colour chosen,
// both elements take the colour and keep their widths.
StyleData* CInfluenceMarkConfig::ApplyToSample(COlvoObject* pElement)
{
    StyleData& s = *pElement->GetStyle();
    MarkModified(s, StyleData::ModifiedFrame);
    s.Width = KnownOr(s.Width, m_nWidth);
    s.Foreground = KnownOr(s.Foreground, m_nColor);
    s.Shape = KnownOr(s.Shape, m_nSpacing);
    s.Style = KnownOr(s.Style, m_nCurve);
    s.TransparentRate = KnownOr(s.TransparentRate, m_nTransparent);
    return &s;
}

void CInfluenceMarkConfig::OnOK()
{
    CFigurePageBase::OnOK();
    for (COlvoObject* p : Elements(false))
    {
        ApplyToSample(p);
        // The layout is updated after the style values are in place, since it is to follow the new
        // ones.
        p->UpdateLayout(true);
    }
}

void CInfluenceMarkConfig::ResetToStyle(StyleEntry* pEntry)
{
    // A null entry leaves the working values alone; the flags are still cleared and the controls
    // filled again.
    if (pEntry != nullptr)
    {
        m_nWidth = WidthCode(*pEntry);
        m_nColor = static_cast<int>(pEntry->Foreground);
        m_nSpacing = pEntry->Shape;
        m_nCurve = pEntry->Style;
        m_nTransparent = pEntry->TransparentRate;
    }
    ClearFlags(true);
    // Before the dialog is created there are no controls to fill, and the members alone take the
    // values.
    if (GetSafeHwnd() != nullptr)
        UpdateControls();
}

void CInfluenceMarkConfig::DrawSample(CDC* pDC)
{
    const CRect rc = DrawSampleBackground(pDC, GetSampleRect());
    if (rc.IsRectEmpty())
        return;
    if (m_pSingle != nullptr)
    {
        // A copy takes the page's values; the symbol changes only on OK.
        COlvoObject copy(m_pSingle);
        // Applied after the copy is made, so the page's values win over those copied from the
        // element.
        ApplyToSample(&copy);
        copy.DrawPreview(pDC, rc, true, false, true);
        return;
    }
    std::unique_ptr<COlvoObject> pSample = NewSample(ElementKind::Rectangle);
    ApplyToSample(pSample.get());
    pSample->DrawPreview(pDC, rc, false, false, true);
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CInfluenceConfigPage, CFigurePageBase)
ON_CBN_SELCHANGE(IDC_RIPPLE_WIDTH, &CInfluenceConfigPage::OnWidthChange),
    ON_BN_CLICKED(IDC_RIPPLE_COLOR, &CInfluenceConfigPage::OnColor),
    END_COMMAND_MAP()

        CInfluenceConfigPage::CInfluenceConfigPage()
    : CFigurePageBase(IDD_INFLUENCE_CONFIG, nullptr)
{
    // The page starts on its own entry, so the handlers have a block to write to before
    // SetStyleBlock is called. A block passed there is not owned and has to outlive its use by the
    // page.
    m_pStyle = &m_entry;
}

CInfluenceConfigPage::~CInfluenceConfigPage()
{
    DestroyWindow();
}

void CInfluenceConfigPage::DoDataExchange(CDataExchange* pDX)
{
    CFigurePageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RIPPLE_WIDTH, m_width);
    DDX_Control(pDX, IDC_RIPPLE_COLOR, m_color);
    DDX_Control(pDX, IDC_RIPPLE_SPACING, m_spacing);
    DDX_Control(pDX, IDC_RIPPLE_CURVE, m_curve);
}

BOOL CInfluenceConfigPage::OnInitDialog()
{
    CFigurePageBase::OnInitDialog();
    m_spacing.SetRange(0, kMaxBend);
    m_curve.SetRange(0, kMaxBend);
    // A style carries no transparency.
    for (int nID : {IDC_RIPPLE_TRANSPARENCY_LABEL, IDC_CELL_PAGE_TRANSPARENCY, IDC_RIPPLE_TRANSPARENCY_LOW,
                    IDC_RIPPLE_TRANSPARENCY_HIGH})
        if (CWnd* pItem = GetDlgItem(nID))
            pItem->ShowWindow(SW_HIDE);
    // Set once the controls are bound and have their ranges. Until then UpdateControls returns at
    // once, so ResetToStyle may run before the dialog exists and just change the block.
    m_bInitialized = true;
    UpdateControls();
    return TRUE;
}

void CInfluenceConfigPage::UpdateControls()
{
    if (!IsInitialized())
        return;
    m_width.SelectWidth(WidthCode(*m_pStyle));
    m_color.SetColor(m_pStyle->Foreground);
    m_spacing.SetPos(m_pStyle->Shape);
    m_curve.SetPos(m_pStyle->Style);
    RedrawSample();
}

void CInfluenceConfigPage::OnWidthChange()
{
    // The block keeps its width when the combo box yields no known one.
    m_pStyle->Width = KnownOr(m_pStyle->Width, m_width.GetSelectedWidth());
    RedrawSample();
}

void CInfluenceConfigPage::OnColor()
{
    m_pStyle->Foreground = m_color.GetColor();
    RedrawSample();
}

void CInfluenceConfigPage::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    const int nID = pScrollBar != nullptr ? pScrollBar->GetDlgCtrlID() : 0;
    // The value goes into the block as the thumb moves, with no later step on OK. Without a block
    // the message is left to the base class.
    if (nID == IDC_RIPPLE_SPACING && m_pStyle != nullptr)
        m_pStyle->Shape = m_spacing.GetPos();
    else if (nID == IDC_RIPPLE_CURVE && m_pStyle != nullptr)
        m_pStyle->Style = m_curve.GetPos();
    else
    {
        CFigurePageBase::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    RedrawSample();
}

// Overwrites the block itself, so the edited style changes immediately. The controls are filled
// afterwards from the block, not from the entry.
void CInfluenceConfigPage::ResetToStyle(StyleEntry* pEntry)
{
    if (m_pStyle == nullptr)
        return;
    m_pStyle->Shape = pEntry != nullptr ? pEntry->Shape : kDefaultSpacing;
    m_pStyle->Style = pEntry != nullptr ? pEntry->Style : kDefaultCurve;
    m_pStyle->Width = pEntry != nullptr ? pEntry->Width : static_cast<SHORT>(kDefaultWidth);
    m_pStyle->Foreground = pEntry != nullptr ? pEntry->Foreground : static_cast<COLORREF>(kInfluenceBlack);
    UpdateControls();
}

StyleData* CInfluenceConfigPage::ApplyToSample(COlvoObject* pElement)
{
    StyleData& s = *pElement->GetStyle();
    if (m_pStyle != nullptr)
    {
        // Plain assignments are enough here: a block holds one definite value for each setting,
        // with no mixed state.
        s.Width = m_pStyle->Width;
        s.Foreground = m_pStyle->Foreground;
        s.Shape = m_pStyle->Shape;
        s.Style = m_pStyle->Style;
    }
    return &s;
}

void CInfluenceConfigPage::DrawSample(CDC* pDC)
{
    CRect rc = GetSampleRect();
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    rc = DrawSampleBackground(pDC, rc);
    if (rc.IsRectEmpty())
        return;
    std::unique_ptr<COlvoObject> pSample = NewSample(ElementKind::Ripple);
    // The sample is a line of no height through the middle: a rectangle from 10 to 51 has height
    // 41 and gives y = 30.
    const int y = rc.top + rc.Height() / 2;
    pSample->SetRect(CRect(rc.left, y, rc.right, y));
    ApplyToSample(pSample.get());
    pSample->DrawPreview(pDC, rc, false, false, true);
}
