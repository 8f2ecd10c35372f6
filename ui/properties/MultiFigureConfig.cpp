/*
 * Two pages that set outline, line and fill values on several elements at once and show a sample.
 * OnInitDialog folds the elements' styles into members such as m_nWidth, where kMixedValue means
 * that they differ; the handlers overwrite a member with the user's choice and redraw the sample.
 * ApplyToSample writes only the members that are known, and OnOK runs it on each element. The
 * members hold the state rather than the controls, except for the frame radio buttons, which
 * ApplyToSample reads directly.
 */
#include "ui/properties/MultiFigureConfig.h"

#include "framework/gdi/Dc.h"
#include "framework/win/DataExchange.h"
#include "framework/win/ScrollBar.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/PictureDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

#include <memory>

namespace
{

constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;
constexpr int kMaxTransparency = 9;

COlvoObjectPropertyPage* MakeMultiFigureConfig(const PropertyPageArgs& args)
{
    return new CMultiFigureConfig(args.pList);
}

const PropertyPageRegistration s_multiFigureConfigRegistration(PropertyPageKind::MultiFigureConfig,
                                                               &MakeMultiFigureConfig);

// Colours are held as int so that they can go through Take and use kMixedValue like the other
// values.
int ColorValue(COLORREF clr)
{
    return static_cast<int>(clr);
}

// The first element's value replaces whatever the member held; later ones are merged into it.
// Widths 2 and 2 stay 2, while 2 and 3 end as kMixedValue.
void Take(int& nWorking, int nValue, bool bFirst)
{
    if (bFirst)
        nWorking = nValue;
    else
        MergeValue(nWorking, nValue);
}

// Width, line style and colour set where known; each one set gives a frame
// kind without a shape its rectangle again.
void ApplyOutline(COlvoObject& e, StyleData& s, int nWidth, int nStyle, int nForeground, bool bRestoreShape)
{
    bool bSet = false;
    if (nWidth != kMixedValue)
    {
        s.Width = static_cast<decltype(s.Width)>(nWidth);
        bSet = true;
    }
    if (nStyle != kMixedValue)
    {
        s.Style = static_cast<decltype(s.Style)>(nStyle);
        bSet = true;
    }
    if (nForeground != kMixedValue)
    {
        s.Foreground = static_cast<COLORREF>(nForeground);
        bSet = true;
    }
    // Without bSet, a call in which all three values are mixed would give a frame to an element
    // that has none. Other kinds hide their outline through the colour, so for them only a new
    // foreground brings it back.
    if (bRestoreShape && bSet && e.IsFrameKind(true) && s.Shape == StyleData::ShapeNone)
        s.Shape = StyleData::ShapeRectangle;
}

// The caller owns the sample and drops it after drawing; it is not in the page's element list, so
// OnOK does not reach it.
std::unique_ptr<COlvoObject> NewSample(int nKind)
{
    return std::make_unique<COlvoObject>(nKind, &GetAppStyleTable(), COlvoObject::DefaultCardChars,
                                         COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize);
}

} // namespace

BEGIN_COMMAND_MAP(CMultiFigureConfig, CFigurePageBase)
ON_BN_CLICKED(IDC_PIC_FRAME_NONE, &CMultiFigureConfig::OnFrameNone),
    ON_BN_CLICKED(IDC_PIC_FRAME_SHOWN, &CMultiFigureConfig::OnFrameShown),
    ON_CBN_SELCHANGE(IDC_PIC_WIDTH, &CMultiFigureConfig::OnWidthChange),
    ON_CBN_SELCHANGE(IDC_PIC_STYLE, &CMultiFigureConfig::OnStyleChange),
    ON_BN_CLICKED(IDC_PIC_FRAME_COLOR, &CMultiFigureConfig::OnFrameColor),
    ON_BN_CLICKED(IDC_PIC_BACK_COLOR, &CMultiFigureConfig::OnBackColor),
    END_COMMAND_MAP()

        CMultiFigureConfig::CMultiFigureConfig(COlvoObject* pList)
    : CFigurePageBase(IDD_MULTI_FIGURE_CONFIG, pList)
{
}

CMultiFigureConfig::~CMultiFigureConfig()
{
    DestroyWindow();
}

void CMultiFigureConfig::DoDataExchange(CDataExchange* pDX)
{
    CFigurePageBase::DoDataExchange(pDX);
    // The exchange can run more than once for a page, but a control may be attached only once, so
    // later runs stop here.
    if (m_width.GetSafeHwnd() != nullptr)
        return;
    DDX_Control(pDX, IDC_PIC_WIDTH, m_width);
    DDX_Control(pDX, IDC_PIC_STYLE, m_style);
    DDX_Control(pDX, IDC_PIC_FRAME_COLOR, m_frameColor);
    DDX_Control(pDX, IDC_PIC_BACK_COLOR, m_backColor);
    DDX_Control(pDX, IDC_PIC_TRANSPARENCY, m_transparency);
}

BOOL CMultiFigureConfig::OnInitDialog()
{
    CFigurePageBase::OnInitDialog();
    // The double line has to be in the box before UpdateControls looks for m_nWidth there.
    m_width.AddDoubleLine();
    m_transparency.SetRange(0, kMaxTransparency);
    const std::vector<COlvoObject*> elements = Elements(true);
    if (elements.empty())
    {
        m_frameColor.SetColor(kBlack);
        m_backColor.SetColor(kWhite);
        ClearFlags(false);
        return TRUE;
    }
    bool bFirst = true;
    for (COlvoObject* p : elements)
    {
        const StyleData& s = *p->GetStyle();
        // A frame kind without an outline has no shape, while other kinds have no foreground
        // colour, so each is asked in its own way.
        const bool bOutline = p->IsFrameKind(true) ? s.Shape != StyleData::ShapeNone : s.Foreground != CLR_NONE;
        Take(m_nOutline, bOutline ? 1 : 0, bFirst);
        Take(m_nWidth, WidthCode(s), bFirst);
        Take(m_nStyle, s.Style, bFirst);
        Take(m_nForeground, ColorValue(s.Foreground), bFirst);
        Take(m_nBackground, ColorValue(s.Background), bFirst);
        Take(m_nTransparent, s.TransparentRate, bFirst);
        bFirst = false;
    }
    UpdateControls();
    // Cleared after UpdateControls, so that nothing set while loading counts as a change by the
    // user.
    ClearFlags(false);
    return TRUE;
}

void CMultiFigureConfig::UpdateControls()
{
    if (m_nOutline == 0)
    {
        // Without an outline the colour counts as unknown: the button shows none, and ApplyOutline
        // writes none until the user picks one.
        m_nForeground = kMixedValue;
        CheckRadioButton(IDC_PIC_FRAME_NONE, IDC_PIC_FRAME_SHOWN, IDC_PIC_FRAME_NONE);
    }
    else if (m_nOutline == 1)
        CheckRadioButton(IDC_PIC_FRAME_NONE, IDC_PIC_FRAME_SHOWN, IDC_PIC_FRAME_SHOWN);
    else
    {
        // With both buttons clear, ApplyToSample still applies a width, style or colour but gives
        // no shape back, so elements without a frame stay without.
        CheckDlgButton(IDC_PIC_FRAME_NONE, BST_UNCHECKED);
        CheckDlgButton(IDC_PIC_FRAME_SHOWN, BST_UNCHECKED);
    }
    // SelectWidth fails for a width the box does not offer; the box is then left without a
    // selection, while m_nWidth keeps the value.
    if (m_nWidth == kMixedValue || !m_width.SelectWidth(m_nWidth))
        m_width.SetCurSel(-1);
    m_style.SetCurSel(m_nStyle);
    m_frameColor.SetColor(m_nForeground != kMixedValue ? static_cast<COLORREF>(m_nForeground) : kBlack);
    m_frameColor.ShowColor(m_nForeground != kMixedValue);
    m_backColor.SetColor(m_nBackground != kMixedValue ? static_cast<COLORREF>(m_nBackground) : kWhite);
    m_backColor.ShowColor(m_nBackground != kMixedValue);
    // A mixed rate leaves the bar where it is and the member negative, so ApplyToSample does not
    // touch the elements' own rates.
    if (m_nTransparent >= 0)
        m_transparency.SetPos(m_nTransparent);
    RedrawSample();
}

void CMultiFigureConfig::OnFrameNone()
{
    // Only the controls are cleared. The members keep their values, from which OnFrameShown fills
    // the controls again if the user turns the frame back on.
    m_width.SetCurSel(-1);
    m_style.SetCurSel(-1);
    m_frameColor.ShowColor(false);
    SetPageChanged();
    RedrawSample();
}

void CMultiFigureConfig::OnFrameShown()
{
    if (m_nWidth == kMixedValue || !m_width.SelectWidth(m_nWidth))
        m_width.SetCurSel(-1);
    m_style.SetCurSel(m_nStyle);
    m_frameColor.ShowColor(m_nForeground != kMixedValue);
    SetPageChanged();
    RedrawSample();
}

void CMultiFigureConfig::CheckShownAfterNone()
{
    // Picking a width, style or colour while "none" is checked implies a frame. When neither
    // button is checked, as for a mixed selection, both stay clear.
    if (Checked(IDC_PIC_FRAME_NONE))
        CheckRadioButton(IDC_PIC_FRAME_NONE, IDC_PIC_FRAME_SHOWN, IDC_PIC_FRAME_SHOWN);
}

void CMultiFigureConfig::OnWidthChange()
{
    CheckShownAfterNone();
    // The member must be set before OnFrameShown, which selects the controls again from the
    // members and would otherwise undo the pick.
    m_nWidth = m_width.GetSelectedWidth();
    OnFrameShown();
}

void CMultiFigureConfig::OnStyleChange()
{
    CheckShownAfterNone();
    m_nStyle = m_style.GetCurSel();
    OnFrameShown();
}

void CMultiFigureConfig::OnFrameColor()
{
    CheckShownAfterNone();
    m_nForeground = ColorValue(m_frameColor.GetColor());
    OnFrameShown();
}

void CMultiFigureConfig::OnBackColor()
{
    m_nBackground = ColorValue(m_backColor.GetColor());
    // After a mixed selection the button shows no colour, so it is switched on with the first
    // pick. The frame buttons are left alone, as the fill does not depend on them.
    m_backColor.ShowColor(true);
    SetPageChanged();
    RedrawSample();
}

void CMultiFigureConfig::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr || pScrollBar->GetDlgCtrlID() != IDC_PIC_TRANSPARENCY)
    {
        CFigurePageBase::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // The position is read from the bar itself because nPos is meaningful only for the thumb
    // codes.
    m_nTransparent = m_transparency.GetPos();
    SetPageChanged();
    RedrawSample();
}

StyleData* CMultiFigureConfig::ApplyToSample(COlvoObject* pElement)
{
    COlvoObject& e = *pElement;
    StyleData& s = *e.GetStyle();
    MarkModified(s, StyleData::ModifiedFrame);
    if (Checked(IDC_PIC_FRAME_NONE))
    {
        // The outline is taken away in the same way OnInitDialog detects it. Width and line style
        // stay in the style data, so they are still there when a frame is shown again.
        if (e.IsFrameKind(true))
            s.Shape = StyleData::ShapeNone;
        else
            s.Foreground = CLR_NONE;
    }
    else
        ApplyOutline(e, s, m_nWidth, m_nStyle, m_nForeground, Checked(IDC_PIC_FRAME_SHOWN));
    // This page cannot take a fill away.
    if (m_nBackground != kMixedValue)
        s.Background = static_cast<COLORREF>(m_nBackground);
    // Zero is a valid rate, so only a negative value means that nothing is to be set.
    if (m_nTransparent >= 0)
        e.SetTransparentRate(m_nTransparent);
    // Comes last, so that the layout is made from the finished style. The pointer returned points
    // into the element and is good only while the element lives.
    e.UpdateLayout(true);
    return &s;
}

void CMultiFigureConfig::OnOK()
{
    CFigurePageBase::OnOK();
    for (COlvoObject* p : Elements(true))
        ApplyToSample(p);
}

void CMultiFigureConfig::DrawSample(CDC* pDC)
{
    std::unique_ptr<COlvoObject> pSample = NewSample(ElementKind::Rectangle);
    DrawElementSample(pDC, GetSampleRect(), *pSample);
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CMultiLineConfig, CFigurePageBase)
ON_CBN_SELCHANGE(IDC_PIC_WIDTH, &CMultiLineConfig::OnWidthChange),
    ON_CBN_SELCHANGE(IDC_PIC_STYLE, &CMultiLineConfig::OnStyleChange),
    ON_BN_CLICKED(IDC_PIC_FRAME_COLOR, &CMultiLineConfig::OnColor),
    END_COMMAND_MAP()

        CMultiLineConfig::CMultiLineConfig(COlvoObject* pList)
    : CFigurePageBase(IDD_MULTI_LINE_CONFIG, pList)
{
}

CMultiLineConfig::~CMultiLineConfig()
{
    DestroyWindow();
}

void CMultiLineConfig::DoDataExchange(CDataExchange* pDX)
{
    CFigurePageBase::DoDataExchange(pDX);
    if (m_width.GetSafeHwnd() != nullptr)
        return;
    DDX_Control(pDX, IDC_PIC_WIDTH, m_width);
    DDX_Control(pDX, IDC_PIC_STYLE, m_style);
    DDX_Control(pDX, IDC_PIC_FRAME_COLOR, m_color);
}

BOOL CMultiLineConfig::OnInitDialog()
{
    CFigurePageBase::OnInitDialog();
    bool bFirst = true;
    // With no elements the loop does nothing and the members keep the values they had before.
    for (COlvoObject* p : Elements(true))
    {
        const StyleData& s = *p->GetStyle();
        Take(m_nWidth, WidthCode(s), bFirst);
        Take(m_nStyle, s.Style, bFirst);
        Take(m_nForeground, ColorValue(s.Foreground), bFirst);
        bFirst = false;
    }
    UpdateControls();
    ClearFlags(false);
    return TRUE;
}

void CMultiLineConfig::UpdateControls()
{
    if (m_nWidth == kMixedValue || !m_width.SelectWidth(m_nWidth))
        m_width.SetCurSel(-1);
    m_style.SetCurSel(m_nStyle);
    m_color.SetColor(m_nForeground != kMixedValue ? static_cast<COLORREF>(m_nForeground) : kBlack);
    m_color.ShowColor(m_nForeground != kMixedValue);
    RedrawSample();
}

void CMultiLineConfig::OnWidthChange()
{
    m_nWidth = m_width.GetSelectedWidth();
    SetPageChanged();
    RedrawSample();
}

void CMultiLineConfig::OnStyleChange()
{
    m_nStyle = m_style.GetCurSel();
    SetPageChanged();
    RedrawSample();
}

void CMultiLineConfig::OnColor()
{
    m_nForeground = ColorValue(m_color.GetColor());
    // The button shows no colour after a mixed selection, so a pick has to switch it on.
    m_color.ShowColor(true);
    SetPageChanged();
    RedrawSample();
}

StyleData* CMultiLineConfig::ApplyToSample(COlvoObject* pElement)
{
    COlvoObject& e = *pElement;
    StyleData& s = *e.GetStyle();
    MarkModified(s, StyleData::ModifiedFrame);
    // This page has no frame buttons to ask, so each value set may give a frame kind without a
    // shape its rectangle back.
    ApplyOutline(e, s, m_nWidth, m_nStyle, m_nForeground, true);
    e.UpdateLayout(true);
    return &s;
}

void CMultiLineConfig::OnOK()
{
    CFigurePageBase::OnOK();
    for (COlvoObject* p : Elements(true))
        ApplyToSample(p);
}

void CMultiLineConfig::DrawSample(CDC* pDC)
{
    CRect rc = GetSampleRect();
    if (rc.IsRectEmpty())
        return;
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    DrawSunkenSampleFrame(pDC, rc);
    // Takes 4 off each side to clear the sunken frame. An area 8 high has nothing left, which the
    // second test catches.
    rc.DeflateRect(4, 4);
    if (rc.IsRectEmpty())
        return;
    std::unique_ptr<COlvoObject> pSample = NewSample(ElementKind::Line);
    // A flat rectangle gives a level line through the middle: top 10 and height 30 put it at 25.
    const int y = rc.top + rc.Height() / 2;
    pSample->SetRect(CRect(rc.left, y, rc.right, y));
    // Follows SetRect, since ApplyToSample ends with UpdateLayout and the layout needs the final
    // rectangle.
    ApplyToSample(pSample.get());
    pSample->DrawPreview(pDC, rc, false, false, true);
}
