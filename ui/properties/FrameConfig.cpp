/*
 * Edits the outline, fill, shadow and transparency of drawing elements, and most of the same
 * values of a style entry, through dialog controls. The element page merges the selection into
 * working values, one value standing for "mixed"; its handlers change those values, and OK writes
 * them back through ApplyToSample. The style page keeps no working copy: its handlers write
 * straight into the entry it points at. Both pages leave the shadow controls to a shared helper
 * that reads and writes through two bound pointers, so it must be attached and bound before its
 * handlers run.
 */
#include "ui/properties/FrameConfig.h"

#include "foundation/window/WindowUtil.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Button.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/FrameDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

IMPLEMENT_DYNAMIC(CFrameConfig, COlvoObjectPropertyPage)
IMPLEMENT_DYNAMIC(CConfigPage, COlvoObjectPropertyPage)

namespace
{

constexpr COLORREF kFrameBlack = RGB(0, 0, 0);
constexpr COLORREF kFrameWhite = RGB(255, 255, 255);
constexpr int kMaxRate = 9;

COlvoObjectPropertyPage* MakeFrameConfig(const PropertyPageArgs& args)
{
    return new CFrameConfig(args.pList);
}

// Constructed during static initialisation, which ties the page kind to MakeFrameConfig without an
// explicit call from elsewhere. Nothing refers to the object by name, yet removing it would drop
// that tie.
const PropertyPageRegistration s_frameConfigRegistration(PropertyPageKind::FrameConfig, &MakeFrameConfig);

// An indeterminate button compares unequal to BST_CHECKED and so counts as not checked. The
// ApplyToSample methods build on this: when both radio buttons of a pair answer false, the value
// they stand for is left as the element has it.
bool IsFrameChecked(const CDialog& page, UINT nID)
{
    return page.IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED;
}

// A table cell's parent has a draw cache of its own, so a restyled cell needs both cleared;
// otherwise the parent could go on drawing the cell's former look.
void ClearTableCellCache(COlvoObject& element)
{
    element.ClearDrawCache();
    if (element.IsTableCell() && element.GetParent() != nullptr)
        element.GetParent()->ClearDrawCache();
}

// The sample's temporary element: a text frame on the program's styles.
std::unique_ptr<COlvoObject> NewSampleFrame(const CRect& rc)
{
    auto p = std::make_unique<COlvoObject>(ElementKind::TextBox, &GetAppStyleTable());
    p->SetRect(rc);
    return p;
}

} // namespace

// ---------------------------------------------------------------------------

void CheckPair(CDialog& page, UINT nFirst, UINT nSecond, UINT nChecked)
{
    // CheckDlgButton does not clear the other button of a group, so both are set explicitly. An
    // nChecked that matches neither ID, such as 0, leaves the pair unchecked.
    page.CheckDlgButton(static_cast<int>(nFirst), nChecked == nFirst ? BST_CHECKED : BST_UNCHECKED);
    page.CheckDlgButton(static_cast<int>(nSecond), nChecked == nSecond ? BST_CHECKED : BST_UNCHECKED);
}

void SelectItemData(CComboBox& combo, int nData)
{
    int nFound = -1;
    // Items are matched by their data, not their position, so the lookup still works after
    // CFrameShadow::Attach has deleted the first shade. The mixed value ends the loop before its
    // first pass, so an item that happened to carry the same number could not be selected. With
    // nothing found, SetCurSel(-1) clears the selection.
    for (int i = 0; nData != kMixedValue && i < combo.GetCount() && nFound < 0; ++i)
        if (static_cast<int>(combo.GetItemData(i)) == nData)
            nFound = i;
    combo.SetCurSel(nFound);
}

int SelectedItemData(const CComboBox& combo)
{
    // GetCurSel answers a negative number without a selection; that becomes the mixed value, so an
    // empty combo box and a mixed value look the same to the callers.
    const int n = combo.GetCurSel();
    return n >= 0 ? static_cast<int>(combo.GetItemData(n)) : kMixedValue;
}

// ---------------------------------------------------------------------------

void CFrameShadow::Attach(CDialog& page)
{
    m_pPage = &page;
    // The controls have to be subclassed before their members can be used, so the range and the
    // list are set up afterwards. The count test below lets the first entry go just while the list
    // is still complete, so attaching to an already shortened list would not remove a real shade.
    AfxSubclassDlgItem(&m_shade, IDC_SHADOW_SHADE, &page);
    AfxSubclassDlgItem(&m_depth, IDC_SHADOW_DEPTH, &page);
    m_depth.SetRange(kMinDepth, kMaxDepth);
    // The pages offer the four shades; "なし" is the radio button.
    if (m_shade.GetCount() == CShadeComboBox::ShadeCount)
        m_shade.DeleteString(0);
}

void CFrameShadow::SelectShade()
{
    SelectItemData(m_shade, *m_pShadow);
}

void CFrameShadow::ShowDepth()
{
    // A mixed depth leaves the edit box as it is. Show has emptied it by then, so the user sees a
    // blank field.
    if (*m_pDepth == kMixedValue)
        return;
    // Writing to an edit control sends EN_CHANGE before the call returns, which leads to OnDepth.
    // The flag makes OnDepth ignore that echo; without it, filling the page would count as typing,
    // check the radio button and mark the page changed.
    m_bShowing = true;
    m_depth.SetValue(*m_pDepth);
    m_bShowing = false;
}

void CFrameShadow::Show()
{
    m_bShowing = true;
    m_depth.SetWindowText("");
    m_bShowing = false;
    const LONG nShadow = *m_pShadow;
    if (nShadow == 0 || nShadow == kMixedValue)
    {
        // A mixed shadow passes 0 and so checks neither button, which later makes ApplyToSample
        // leave the shadow and depth of the elements alone.
        CheckPair(*m_pPage, IDC_SHADOW_NONE, IDC_SHADOW_SHOWN, nShadow == 0 ? IDC_SHADOW_NONE : 0U);
        m_shade.SetCurSel(-1);
        return;
    }
    SelectShade();
    ShowDepth();
    CheckPair(*m_pPage, IDC_SHADOW_NONE, IDC_SHADOW_SHOWN, IDC_SHADOW_SHOWN);
}

int CFrameShadow::TypedDepth() const
{
    CString text;
    m_depth.GetWindowText(text);
    // atoi gives 0 for empty text and for text that does not start with a number, and it stops at
    // the first character that does not fit, so "12x" counts as 12.
    return std::atoi(text);
}

bool CFrameShadow::IsShown() const
{
    return IsFrameChecked(*m_pPage, IDC_SHADOW_SHOWN);
}

bool CFrameShadow::IsNone() const
{
    return IsFrameChecked(*m_pPage, IDC_SHADOW_NONE);
}

void CFrameShadow::Validate(CDataExchange* pDX) const
{
    // Runs on each data exchange, but checks just when values are being saved and the edit box is
    // attached.
    if (!pDX->m_bSaveAndValidate || m_depth.GetSafeHwnd() == nullptr)
        return;
    const int nDepth = TypedDepth();
    // 0 stands for "not typed" and changes nothing.
    if (nDepth == 0)
        return;
    // PrepareEditCtrl has to come before the range check, because it names the control that gets
    // the focus back when the check fails. A typed 40 lies above the maximum of 32, so the check
    // reports it and aborts the exchange.
    pDX->PrepareEditCtrl(IDC_SHADOW_DEPTH);
    DDV_MinMaxInt(pDX, nDepth, kMinDepth, kMaxDepth);
}

// The bound shadow value is not touched here. The element page uses that: it reads the radio
// button when applying, so switching back to "あり" brings the former shade back. The style page
// sets its value to 0 itself.
void CFrameShadow::OnNone()
{
    m_shade.SetCurSel(-1);
    m_bShowing = true;
    m_depth.SetWindowText("");
    m_bShowing = false;
}

void CFrameShadow::OnShown()
{
    // With mixed shadows the radio button alone changes. The working value stays mixed, so the
    // elements keep their own shades when the page is applied.
    if (*m_pShadow == kMixedValue)
        return;
    if (*m_pShadow == 0)
        *m_pShadow = 2;
    SelectShade();
    ShowDepth();
}

void CFrameShadow::OnShade()
{
    *m_pShadow = SelectedItemData(m_shade);
    CheckPair(*m_pPage, IDC_SHADOW_NONE, IDC_SHADOW_SHOWN, IDC_SHADOW_SHOWN);
    ShowDepth();
}

// The result tells the page whether to redraw, so a programmatic write or an empty field causes no
// further work. With a bound shadow of 0, a typed 4 and nFromNone 1, the depth becomes 4, "あり" is
// checked and the shadow becomes 1. A mixed shadow stays mixed and just the depth is taken. The
// range is checked in Validate, not here.
bool CFrameShadow::OnDepth(LONG nFromNone)
{
    if (m_bShowing)
        return false;
    const int nDepth = TypedDepth();
    if (nDepth == 0)
        return false;
    *m_pDepth = nDepth;
    CheckPair(*m_pPage, IDC_SHADOW_NONE, IDC_SHADOW_SHOWN, IDC_SHADOW_SHOWN);
    if (*m_pShadow == 0)
    {
        *m_pShadow = nFromNone;
        SelectShade();
    }
    return true;
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CFramePageBase, CFigurePageBase)
ON_BN_CLICKED(IDC_SHADOW_NONE, &CFramePageBase::OnShadowNone),
    ON_BN_CLICKED(IDC_SHADOW_SHOWN, &CFramePageBase::OnShadowShown),
    ON_CBN_SELCHANGE(IDC_SHADOW_SHADE, &CFramePageBase::OnShade),
    ON_EN_CHANGE(IDC_SHADOW_DEPTH, &CFramePageBase::OnDepth),
    END_COMMAND_MAP()

        CFramePageBase::CFramePageBase(UINT nIDTemplate, COlvoObject* pList)
    : CFigurePageBase(nIDTemplate, pList)
{
    // The targets are members of this page, so they live as long as the helper and one binding in
    // the constructor is enough. Derived pages can replace the values at will, as long as they
    // call Show afterwards.
    m_shadow.Bind(&m_nShadow, &m_nDepth);
}

void CFramePageBase::DoDataExchange(CDataExchange* pDX)
{
    CFigurePageBase::DoDataExchange(pDX);
    // The exchange runs again for each UpdateData call, in both directions, while a control may be
    // subclassed once only. The missing window handle marks the first run. Validate stays outside
    // the test because it has to run on each save.
    if (m_width.GetSafeHwnd() == nullptr)
    {
        DDX_Control(pDX, IDC_FRAME_WIDTH, m_width);
        DDX_Control(pDX, IDC_FRAME_COLOR, m_frameColor);
        DDX_Control(pDX, IDC_FILL_COLOR, m_fillColor);
        m_shadow.Attach(*this);
    }
    m_shadow.Validate(pDX);
}

void CFramePageBase::InitFramePage()
{
    // Needs the width combo box attached, so derived pages call this after the base OnInitDialog
    // has run the first data exchange.
    m_width.AddDoubleLine();
    if (auto* pRate = static_cast<CSliderCtrl*>(GetDlgItem(IDC_TRANSPARENCY)))
        pRate->SetRange(0, kMaxRate);
}

void CFramePageBase::ShowTransparency()
{
    // The slider cannot show a mixed value, so -1 is drawn at position 0. m_nTransparent itself
    // stays -1, and the elements keep their own rates until the user moves the slider.
    if (auto* pRate = static_cast<CSliderCtrl*>(GetDlgItem(IDC_TRANSPARENCY)))
        pRate->SetPos(std::max(m_nTransparent, 0));
}

void CFramePageBase::Changed()
{
    SetPageChanged();
    RedrawSample();
}

void CFramePageBase::OnShadowNone()
{
    m_shadow.OnNone();
    ShadowChanged();
    Changed();
}

void CFramePageBase::OnShadowShown()
{
    m_shadow.OnShown();
    ShadowChanged();
    Changed();
}

void CFramePageBase::OnShade()
{
    m_shadow.OnShade();
    Changed();
}

void CFramePageBase::OnDepth()
{
    if (m_shadow.OnDepth(ShadowFromDepth()))
        Changed();
}

void CFramePageBase::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A slider reports through the same message as a scroll bar, and the pointer then refers to
    // the slider window. The two classes are unrelated, hence the comparison as CWnd pointers. The
    // position is read from the control because nPos is meaningful just for the thumb codes. Other
    // senders go to the base class.
    if (auto* pRate = static_cast<CSliderCtrl*>(GetDlgItem(IDC_TRANSPARENCY));
        pRate != nullptr && reinterpret_cast<CWnd*>(pScrollBar) == pRate)
    {
        m_nTransparent = pRate->GetPos();
        Changed();
        return;
    }
    CFigurePageBase::OnHScroll(nSBCode, nPos, pScrollBar);
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CFrameConfig, CFramePageBase)
ON_BN_CLICKED(IDC_FRAME_NONE, &CFrameConfig::OnFrameNone), ON_BN_CLICKED(IDC_FRAME_SHOWN, &CFrameConfig::OnFrameShown),
    ON_CBN_SELCHANGE(IDC_FRAME_SHAPE, &CFrameConfig::OnShape),
    ON_CBN_SELCHANGE(IDC_FRAME_WIDTH, &CFrameConfig::OnWidth),
    ON_CBN_SELCHANGE(IDC_FRAME_STYLE, &CFrameConfig::OnLineStyle),
    ON_BN_CLICKED(IDC_FRAME_COLOR, &CFrameConfig::OnFrameColor), ON_BN_CLICKED(IDC_FILL, &CFrameConfig::OnFill),
    ON_BN_CLICKED(IDC_FILL_COLOR, &CFrameConfig::OnFillColor),
    END_COMMAND_MAP()

        CFrameConfig::CFrameConfig(COlvoObject* pList)
    : CFramePageBase(IDD_FRAME_CONFIG, pList)
{
}

void CFrameConfig::DoDataExchange(CDataExchange* pDX)
{
    CFramePageBase::DoDataExchange(pDX);
    if (m_shape.GetSafeHwnd() == nullptr)
    {
        DDX_Control(pDX, IDC_FRAME_SHAPE, m_shape);
        DDX_Control(pDX, IDC_FRAME_STYLE, m_lineStyle);
    }
}

void CFrameConfig::LoadFromElements()
{
    const std::vector<COlvoObject*> elements = Elements(true);
    if (elements.empty())
        return;
    COlvoObject* pFirst = elements.front();
    const StyleData& s = *pFirst->GetStyle();
    // The outline values start from the first element, since each element has them. The frame-only
    // values cannot, because the first element may not be frame-like; they are taken from the
    // first one that is, wherever it stands in the list.
    m_nWidth = WidthCode(s);
    m_nStyle = s.Style;
    m_nForeground = static_cast<int>(s.Foreground);
    // Without a frame-like element the frame-only values start mixed and
    // are left as they are.
    m_nShape = m_nBackground = m_nTransparent = m_nShadow = m_nDepth = kMixedValue;
    m_nFill = kMixedCheck;
    bool bFrameSeen = false;
    for (COlvoObject* p : elements)
    {
        const StyleData& e = *p->GetStyle();
        MergeValue(m_nWidth, WidthCode(e));
        MergeValue(m_nStyle, e.Style);
        MergeValue(m_nForeground, static_cast<int>(e.Foreground));
        if (!p->IsFrameKind(true))
            continue;
        // CLR_NONE turned into an int is -1, the same number as a mixed colour. m_nFill is
        // therefore merged on its own: it tells "no fill" (unchecked) from "different fills"
        // (mixed), which m_nBackground alone cannot.
        const int nFill = e.Background != CLR_NONE ? BST_CHECKED : BST_UNCHECKED;
        if (!bFrameSeen)
        {
            bFrameSeen = true;
            m_nShape = e.Shape;
            m_nFill = nFill;
            m_nBackground = static_cast<int>(e.Background);
            m_nTransparent = e.TransparentRate;
            m_nShadow = e.Shadow;
            m_nDepth = e.Depth;
            continue;
        }
        MergeValue(m_nShape, e.Shape);
        MergeCheck(m_nFill, nFill);
        MergeValue(m_nBackground, static_cast<int>(e.Background));
        MergeValue(m_nTransparent, e.TransparentRate);
        MergeValue(m_nShadow, e.Shadow);
        MergeValue(m_nDepth, e.Depth);
    }
    const size_t nSelected = Elements(false).size();
    // Left null for several elements or a combination, in which case DrawSample falls back on a
    // plain text frame.
    m_pSingle = nSelected == 1 && !pFirst->IsCombined() ? pFirst : nullptr;

    const bool bAllRichText =
        std::all_of(elements.begin(), elements.end(), [](COlvoObject* p) { return p->IsRichTextBox(false); });
    const bool bFillRequired =
        std::any_of(elements.begin(), elements.end(), [](COlvoObject* p) { return p->GetKindStyleFlag() != 0; });
    // Where the fill is not optional, a plain label takes the place of the check box. One element
    // with a kind style flag is enough for that, while rich text boxes need the whole selection to
    // be of their kind.
    const bool bLabel = bAllRichText || bFillRequired;
    GetDlgItem(IDC_FILL)->ShowWindow(bLabel ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_FILL_LABEL)->ShowWindow(bLabel ? SW_SHOW : SW_HIDE);
}

BOOL CFrameConfig::OnInitDialog()
{
    CFramePageBase::OnInitDialog();
    InitFramePage();
    // Without a selection there is nothing to merge, so the working values keep their zero
    // defaults, and OnOK likewise returns without applying them.
    if (Elements(false).empty())
    {
        m_frameColor.SetColor(kFrameBlack);
        GetDlgItem(IDC_FILL_LABEL)->ShowWindow(SW_HIDE);
        return TRUE;
    }
    LoadFromElements();
    UpdateControls();
    ClearFlags(false);
    return TRUE;
}

void CFrameConfig::ShowFrame()
{
    SelectItemData(m_shape, m_nShape);
    m_width.SelectWidth(m_nWidth);
    // The line style is used directly as the list index, and OnLineStyle stores the index back, so
    // the order of the list must match the Style values. The shape goes through item data instead.
    // A mixed style of -1 clears the selection.
    m_lineStyle.SetCurSel(m_nStyle);
    m_frameColor.ShowColor(m_nForeground != kMixedValue);
}

void CFrameConfig::UpdateControls()
{
    if (m_nShape == 0)
    {
        CheckPair(*this, IDC_FRAME_NONE, IDC_FRAME_SHOWN, IDC_FRAME_NONE);
    }
    else if (m_nShape != kMixedValue)
    {
        SelectItemData(m_shape, m_nShape);
        m_width.SelectWidth(m_nWidth);
        m_lineStyle.SetCurSel(m_nStyle);
        CheckPair(*this, IDC_FRAME_NONE, IDC_FRAME_SHOWN, IDC_FRAME_SHOWN);
    }
    else
    {
        CheckPair(*this, IDC_FRAME_NONE, IDC_FRAME_SHOWN, 0);
    }
    m_frameColor.SetColor(m_nForeground != kMixedValue ? static_cast<COLORREF>(m_nForeground) : kFrameBlack);
    // Reads the radio button, so it has to follow the CheckPair calls above: the outline colour is
    // shown just when "shown" is checked and the colour is not mixed.
    m_frameColor.ShowColor(IsFrameChecked(*this, IDC_FRAME_SHOWN) && m_nForeground != kMixedValue);
    SetButtonCheck(GetDlgItem(IDC_FILL), m_nFill);
    // White stands in for a missing or mixed fill colour. OnFill later takes whatever the button
    // holds, so checking the box on an unfilled element starts from white.
    m_fillColor.SetColor(m_nBackground != kMixedValue ? static_cast<COLORREF>(m_nBackground) : kFrameWhite);
    m_fillColor.ShowColor(m_nBackground != kMixedValue);
    ShowTransparency();
    m_shadow.Show();
    RedrawSample();
}

// Clears the controls but keeps the working values, so OnFrameShown can restore the former shape,
// width and style. ApplyToSample goes by the radio button and writes ShapeNone meanwhile.
void CFrameConfig::OnFrameNone()
{
    m_shape.SetCurSel(-1);
    m_width.SetCurSel(-1);
    m_lineStyle.SetCurSel(-1);
    m_frameColor.ShowColor(false);
    Changed();
}

void CFrameConfig::OnFrameShown()
{
    if (m_nShape == 0)
        m_nShape = StyleData::ShapeRectangle;
    ShowFrame();
    Changed();
}

void CFrameConfig::OnShape()
{
    CheckPair(*this, IDC_FRAME_NONE, IDC_FRAME_SHOWN, IDC_FRAME_SHOWN);
    m_nShape = SelectedItemData(m_shape);
    OnFrameShown();
}

void CFrameConfig::OnWidth()
{
    // The button is checked before anything is redrawn, because ApplyToSample reads it to decide
    // whether the outline counts. Picking a width on a frameless element therefore also turns the
    // frame on: OnFrameShown changes a shape of 0 into a rectangle. The other outline handlers
    // follow the same order.
    CheckPair(*this, IDC_FRAME_NONE, IDC_FRAME_SHOWN, IDC_FRAME_SHOWN);
    m_nWidth = m_width.GetSelectedWidth();
    OnFrameShown();
}

void CFrameConfig::OnLineStyle()
{
    CheckPair(*this, IDC_FRAME_NONE, IDC_FRAME_SHOWN, IDC_FRAME_SHOWN);
    m_nStyle = m_lineStyle.GetCurSel();
    OnFrameShown();
}

void CFrameConfig::OnFrameColor()
{
    CheckPair(*this, IDC_FRAME_NONE, IDC_FRAME_SHOWN, IDC_FRAME_SHOWN);
    m_nForeground = static_cast<int>(m_frameColor.GetColor());
    OnFrameShown();
}

void CFrameConfig::OnFill()
{
    m_nFill = static_cast<int>(IsDlgButtonChecked(IDC_FILL));
    if (m_nFill == BST_CHECKED)
        m_nBackground = static_cast<int>(m_fillColor.GetColor());
    else
        m_nBackground = static_cast<int>(CLR_NONE);
    m_fillColor.ShowColor(m_nFill == BST_CHECKED);
    Changed();
}

void CFrameConfig::OnFillColor()
{
    // Choosing a colour implies a fill, so the state and the check box are set along with it.
    // CheckDlgButton sends no click, so OnFill does not run a second time.
    m_nFill = BST_CHECKED;
    m_nBackground = static_cast<int>(m_fillColor.GetColor());
    m_fillColor.ShowColor(true);
    CheckDlgButton(IDC_FILL, BST_CHECKED);
    Changed();
}

// Besides a sample, this also receives the real elements from OnOK, so whatever it writes ends up
// in the document. Mixed values must not overwrite anything: KnownOr gets the element's own value
// to fall back on, and colours are tested separately. Elements that are not frame-like take the
// outline without regard to the radio buttons, and no fill or shadow.
StyleData* CFrameConfig::ApplyToSample(COlvoObject* pElement)
{
    if (pElement == nullptr)
        return nullptr;
    ClearTableCellCache(*pElement);
    StyleData& s = *pElement->GetStyle();
    MarkModified(s, StyleData::ModifiedFrame);
    const auto applyOutline = [&] {
        s.Shape = KnownOr(s.Shape, m_nShape);
        s.Width = KnownOr(s.Width, m_nWidth);
        s.Style = KnownOr(s.Style, m_nStyle);
        if (m_nForeground != kMixedValue)
            pElement->SetStyleForeground(static_cast<COLORREF>(m_nForeground));
    };
    if (pElement->IsFrameKind(true))
    {
        if (IsFrameChecked(*this, IDC_FRAME_NONE))
            s.Shape = StyleData::ShapeNone;
        else if (IsFrameChecked(*this, IDC_FRAME_SHOWN))
            applyOutline();
        if (m_nFill == BST_CHECKED && m_nBackground != kMixedValue)
            pElement->SetStyleBackground(static_cast<COLORREF>(m_nBackground));
        else if (m_nFill == BST_UNCHECKED && !pElement->IsRichTextBox(false))
            s.Background = CLR_NONE;
        if (m_shadow.IsNone())
            s.Shadow = 0;
        else if (m_shadow.IsShown())
        {
            s.Shadow = KnownOr(s.Shadow, m_nShadow);
            s.Depth = KnownOr(s.Depth, m_nDepth);
        }
    }
    else
    {
        applyOutline();
    }
    if (m_nTransparent >= 0)
        pElement->SetTransparentRate(m_nTransparent);
    return &s;
}

void CFrameConfig::OnOK()
{
    CFramePageBase::OnOK();
    if (Elements(false).empty())
        return;
    // Two passes: the styles are written to the whole list first, so the layout pass works with
    // final values and not with a half-updated selection.
    for (COlvoObject* p : Elements(true))
        ApplyToSample(p);
    for (COlvoObject* p : Elements(false))
        p->UpdateLayout(true);
}

void CFrameConfig::DrawSample(CDC* pDC)
{
    const CRect rcSample = GetSampleRect();
    if (rcSample.IsRectEmpty())
        return;
    // The preview is drawn from a temporary that is freed on return, so trying out values does not
    // touch the selected element before OK.
    std::unique_ptr<COlvoObject> pElement;
    if (m_pSingle != nullptr)
        pElement = std::make_unique<COlvoObject>(m_pSingle);
    else
        pElement = NewSampleFrame(rcSample);
    DrawElementSample(pDC, rcSample, *pElement);
}

void CFrameConfig::ResetToStyle(StyleEntry* pEntry)
{
    // Fills the working values alone; the elements get them in OnOK. Without an entry the values
    // stay, but the flags are cleared and the controls refreshed all the same.
    if (pEntry != nullptr)
    {
        m_nShape = pEntry->Shape;
        m_nWidth = WidthCode(*pEntry);
        m_nStyle = pEntry->Style;
        m_nForeground = static_cast<int>(pEntry->Foreground);
        m_nFill = pEntry->Background != CLR_NONE ? BST_CHECKED : BST_UNCHECKED;
        m_nBackground = static_cast<int>(pEntry->Background);
        m_nTransparent = pEntry->TransparentRate;
        m_nShadow = pEntry->Shadow;
        m_nDepth = pEntry->Depth;
    }
    ClearFlags(true);
    UpdateControls();
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CConfigPage, CFigurePageBase)
ON_BN_CLICKED(IDC_STYLE_FRAME_AUTO, &CConfigPage::OnFrameAuto),
    ON_BN_CLICKED(IDC_STYLE_FRAME_SET, &CConfigPage::OnFrameSet),
    ON_CBN_SELCHANGE(IDC_STYLE_SHAPE, &CConfigPage::OnShape), ON_CBN_SELCHANGE(IDC_STYLE_WIDTH, &CConfigPage::OnWidth),
    ON_CBN_SELCHANGE(IDC_STYLE_LINE_STYLE, &CConfigPage::OnLineStyle),
    ON_BN_CLICKED(IDC_STYLE_FRAME_COLOR, &CConfigPage::OnFrameColor),
    ON_BN_CLICKED(IDC_STYLE_FILL_COLOR, &CConfigPage::OnFillColor), ON_BN_CLICKED(IDC_STYLE_FILL, &CConfigPage::OnFill),
    ON_BN_CLICKED(IDC_SHADOW_NONE, &CConfigPage::OnShadowNone),
    ON_BN_CLICKED(IDC_SHADOW_SHOWN, &CConfigPage::OnShadowShown),
    ON_CBN_SELCHANGE(IDC_SHADOW_SHADE, &CConfigPage::OnShade), ON_EN_CHANGE(IDC_SHADOW_DEPTH, &CConfigPage::OnDepth),
    END_COMMAND_MAP()

        CConfigPage::CConfigPage()
    : CFigurePageBase(IDD_STYLE_FRAME_CONFIG, nullptr), m_pEntry(&m_ownEntry)
{
}

void CConfigPage::DoDataExchange(CDataExchange* pDX)
{
    CFigurePageBase::DoDataExchange(pDX);
    if (m_shape.GetSafeHwnd() == nullptr)
    {
        DDX_Control(pDX, IDC_STYLE_SHAPE, m_shape);
        DDX_Control(pDX, IDC_STYLE_WIDTH, m_width);
        DDX_Control(pDX, IDC_STYLE_LINE_STYLE, m_lineStyle);
        DDX_Control(pDX, IDC_STYLE_FRAME_COLOR, m_frameColor);
        DDX_Control(pDX, IDC_STYLE_FILL_COLOR, m_fillColor);
        m_shadow.Attach(*this);
    }
    m_shadow.Validate(pDX);
}

BOOL CConfigPage::OnInitDialog()
{
    CFigurePageBase::OnInitDialog();
    // The helper keeps the addresses of these two fields, so the edited style has to be set before
    // the dialog is initialised and must outlive the page's use of it. The binding also has to
    // come before UpdateControls, whose shadow handlers write through the pointers.
    m_shadow.Bind(&m_pEntry->Shadow, &m_pEntry->Depth);
    m_width.AddDoubleLine();
    const StyleEntry& e = *m_pEntry;
    if (e.LockShape)
        m_shape.EnableWindow(FALSE);
    if (e.LockLineStyle)
        m_lineStyle.EnableWindow(FALSE);
    if (e.LockFill)
    {
        GetDlgItem(IDC_STYLE_FILL)->EnableWindow(FALSE);
        m_fillColor.EnableWindow(FALSE);
    }
    if (e.FillRequired)
    {
        GetDlgItem(IDC_STYLE_FILL)->EnableWindow(FALSE);
        GetDlgItem(IDC_STYLE_FILL)->ShowWindow(SW_HIDE);
    }
    if (e.LockShadow)
        for (UINT nID : {IDC_SHADOW_NONE, IDC_SHADOW_SHOWN, IDC_SHADOW_SHADE, IDC_SHADOW_DEPTH})
            GetDlgItem(static_cast<int>(nID))->EnableWindow(FALSE);
    UpdateControls();
    return TRUE;
}

void CConfigPage::UpdateControls()
{
    // ResetToStyle may run before the page has a window. The entry is then already changed, and
    // OnInitDialog shows it later; returning here also keeps the shadow helper from being used
    // unbound.
    if (GetSafeHwnd() == nullptr)
        return;
    const StyleEntry& e = *m_pEntry;
    if (e.Shape != 0)
    {
        CheckPair(*this, IDC_STYLE_FRAME_AUTO, IDC_STYLE_FRAME_SET, IDC_STYLE_FRAME_SET);
        // The click handlers double as display code. The radio button is set first because their
        // redraw reads it, and since the shape is not 0 here, OnFrameSet keeps it as it is.
        OnFrameSet();
    }
    else
    {
        CheckPair(*this, IDC_STYLE_FRAME_AUTO, IDC_STYLE_FRAME_SET, IDC_STYLE_FRAME_AUTO);
        OnFrameAuto();
    }
    CheckDlgButton(IDC_STYLE_FILL, e.Background != CLR_NONE ? BST_CHECKED : BST_UNCHECKED);
    m_fillColor.SetColor(e.Background != CLR_NONE ? e.Background : kFrameWhite);
    m_fillColor.ShowColor(e.Background != CLR_NONE);
    if (e.Shadow != 0)
    {
        CheckPair(*this, IDC_SHADOW_NONE, IDC_SHADOW_SHOWN, IDC_SHADOW_SHOWN);
        OnShadowShown();
    }
    else
    {
        CheckPair(*this, IDC_SHADOW_NONE, IDC_SHADOW_SHOWN, IDC_SHADOW_NONE);
        OnShadowNone();
    }
    RedrawSample();
}

void CConfigPage::OnFrameAuto()
{
    // Unlike the element page, this writes the shape at once, so the former one is lost: switching
    // the frame back on gives a rectangle. Width and style remain in the entry.
    m_pEntry->Shape = StyleData::ShapeNone;
    m_shape.SetCurSel(-1);
    m_width.SetCurSel(-1);
    m_lineStyle.SetCurSel(-1);
    m_frameColor.ShowColor(false);
    RedrawSample();
}

void CConfigPage::OnFrameSet()
{
    StyleEntry& e = *m_pEntry;
    if (e.Shape == 0)
        e.Shape = StyleData::ShapeRectangle;
    SelectItemData(m_shape, e.Shape);
    m_width.SelectWidth(WidthCode(e));
    m_lineStyle.SetCurSel(e.Style);
    m_frameColor.SetColor(e.Foreground != CLR_NONE ? e.Foreground : kFrameBlack);
    m_frameColor.ShowColor(e.Foreground != CLR_NONE);
    RedrawSample();
}

void CConfigPage::OnShape()
{
    CheckPair(*this, IDC_STYLE_FRAME_AUTO, IDC_STYLE_FRAME_SET, IDC_STYLE_FRAME_SET);
    m_pEntry->Shape = KnownOr(m_pEntry->Shape, SelectedItemData(m_shape));
    OnFrameSet();
}

void CConfigPage::OnWidth()
{
    CheckPair(*this, IDC_STYLE_FRAME_AUTO, IDC_STYLE_FRAME_SET, IDC_STYLE_FRAME_SET);
    m_pEntry->Width = KnownOr(m_pEntry->Width, m_width.GetSelectedWidth());
    OnFrameSet();
}

void CConfigPage::OnLineStyle()
{
    CheckPair(*this, IDC_STYLE_FRAME_AUTO, IDC_STYLE_FRAME_SET, IDC_STYLE_FRAME_SET);
    m_pEntry->Style = KnownOr(m_pEntry->Style, m_lineStyle.GetCurSel());
    OnFrameSet();
}

void CConfigPage::OnFrameColor()
{
    CheckPair(*this, IDC_STYLE_FRAME_AUTO, IDC_STYLE_FRAME_SET, IDC_STYLE_FRAME_SET);
    m_pEntry->Foreground = m_frameColor.GetColor();
    OnFrameSet();
}

void CConfigPage::OnFillColor()
{
    m_pEntry->Background = m_fillColor.GetColor();
    CheckDlgButton(IDC_STYLE_FILL, BST_CHECKED);
    m_fillColor.ShowColor(true);
    RedrawSample();
}

void CConfigPage::OnFill()
{
    // The colour button keeps its colour while the fill is off, so checking the box again takes up
    // the last one, or the white set by UpdateControls for a style without fill.
    if (IsDlgButtonChecked(IDC_STYLE_FILL) == BST_CHECKED)
    {
        m_fillColor.SetFocus();
        m_pEntry->Background = m_fillColor.GetColor();
    }
    else
    {
        m_pEntry->Background = CLR_NONE;
    }
    m_fillColor.ShowColor(m_pEntry->Background != CLR_NONE);
    RedrawSample();
}

void CConfigPage::OnShadowNone()
{
    m_pEntry->Shadow = 0;
    m_shadow.OnNone();
    RedrawSample();
}

void CConfigPage::OnShadowShown()
{
    m_shadow.OnShown();
    RedrawSample();
}

void CConfigPage::OnShade()
{
    m_shadow.OnShade();
    RedrawSample();
}

void CConfigPage::OnDepth()
{
    // A depth typed while the style has no shadow switches on shade 1, whereas the "あり" button
    // gives shade 2.
    if (m_shadow.OnDepth(1))
        RedrawSample();
}

void CConfigPage::ResetToStyle(StyleEntry* pEntry)
{
    StyleEntry& e = *m_pEntry;
    if (pEntry != nullptr)
    {
        if (!e.LockShape)
            e.Shape = pEntry->Shape;
        if (!e.LockLineStyle)
            e.Style = pEntry->Style;
        e.Width = pEntry->Width;
        e.Foreground = pEntry->Foreground;
        // A style that requires a fill refuses to take over "no fill": with FillRequired set and a
        // source background of CLR_NONE, the entry keeps its own colour. A locked fill is kept
        // whatever the source holds.
        if (!e.LockFill && (!e.FillRequired || pEntry->Background != CLR_NONE))
            e.Background = pEntry->Background;
        if (!e.LockShadow)
            e.Shadow = pEntry->Shadow;
        e.Depth = pEntry->Depth;
    }
    else
    {
        e.Shape = StyleData::ShapeRectangle;
        e.Style = 0;
        e.Width = 1;
        e.Foreground = kFrameBlack;
        e.Background = kFrameWhite;
        e.Shadow = 0;
        e.Depth = 4;
    }
    UpdateControls();
}

StyleData* CConfigPage::ApplyToSample(COlvoObject* pElement)
{
    if (pElement == nullptr)
        return nullptr;
    ClearTableCellCache(*pElement);
    StyleData& s = *pElement->GetStyle();
    const StyleEntry& e = *m_pEntry;
    if (IsFrameChecked(*this, IDC_STYLE_FRAME_AUTO))
    {
        s.Shape = StyleData::ShapeNone;
    }
    else if (IsFrameChecked(*this, IDC_STYLE_FRAME_SET))
    {
        s.Shape = KnownOr(s.Shape, e.Shape);
        s.Width = e.Width;
        s.Style = KnownOr(s.Style, e.Style);
        // Real colours fit in 24 bits and stay positive as an int, while CLR_NONE becomes -1. The
        // sign test thus skips a style without a colour, and the sample keeps its own; the
        // background below is tested the same way.
        if (static_cast<int>(e.Foreground) >= 0)
            s.Foreground = e.Foreground;
    }
    // A style without fill leaves the sample's own.
    if (static_cast<int>(e.Background) >= 0)
        s.Background = e.Background;
    if (m_shadow.IsNone())
    {
        s.Shadow = 0;
    }
    else if (m_shadow.IsShown())
    {
        s.Shadow = KnownOr(s.Shadow, e.Shadow);
        s.Depth = KnownOr(s.Depth, e.Depth);
    }
    return &s;
}

void CConfigPage::DrawSample(CDC* pDC)
{
    CRect rc = GetSampleRect();
    if (rc.IsRectEmpty())
        return;
    pDC->FillSolidRect(&rc, kFrameWhite);
    DrawSunkenSampleFrame(pDC, rc);
    // Leaves a margin of 8 on each side between the sunken border and the sample, so an area of
    // 100 by 60 leaves 84 by 44 for the frame.
    rc.DeflateRect(8, 8);
    std::unique_ptr<COlvoObject> pElement = NewSampleFrame(rc);
    ApplyToSample(pElement.get());
    pElement->DrawPreview(pDC, rc, false, false, false);
}
