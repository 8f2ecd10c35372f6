/*
 * Three pages edit lines: the line and arrows of selected elements, the line of a style, and the
 * placing of text along lines. The two for elements merge the selection into working members in
 * OnInitDialog; their handlers change a member, mark the page changed and redraw the sample, and
 * OnOK writes the members through ApplyToSample. The style page writes to the block behind
 * m_pStyle at once. Samples go through the same ApplyToSample, so it must not assume that it was
 * given a selected element.
 */
#include "ui/properties/LineConfig.h"

#include "foundation/device/ColorUtil.h"
#include "foundation/window/WindowUtil.h"
#include "framework/gdi/Dc.h"
#include "framework/win/DataExchange.h"
#include "framework/win/ScrollBar.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/FigureDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace
{

constexpr int kBlack = 0x000000;
constexpr int kMaxTransparency = 9;
constexpr UINT IDS_ARROW_NONE = 40023;
constexpr UINT IDS_ARROW_START = 40024;
constexpr UINT IDS_ARROW_END = 40025;
constexpr UINT IDS_ARROW_LEFT = 40026;
constexpr UINT IDS_ARROW_RIGHT = 40027;
constexpr UINT IDS_ARROW_TOP = 40028;
constexpr UINT IDS_ARROW_BOTTOM = 40029;
constexpr UINT IDS_ARROW_BOTH = 40030;
constexpr double kPi = std::numbers::pi;

COlvoObjectPropertyPage* MakeLineConfig(const PropertyPageArgs& args)
{
    return new CLineConfig(args.pList);
}

COlvoObjectPropertyPage* MakeLineTextAlign(const PropertyPageArgs& args)
{
    return new CLineTextAlign(args.pList);
}

const PropertyPageRegistration s_config(PropertyPageKind::LineConfig, &MakeLineConfig);
const PropertyPageRegistration s_textAlign(PropertyPageKind::LineTextAlign, &MakeLineTextAlign);

// Positions 1 (start) and 2 (end) trade places; none and both stay.
int SwapEnds(int nPosition)
{
    // Swapping twice restores the value, so OnInitDialog uses this to turn a stored position into
    // a shown one and ApplyToSample to turn it back. A mixed value passes unchanged.
    return nPosition == 1 ? 2 : nPosition == 2 ? 1 : nPosition;
}

int CheckStateOf(CWnd& page, UINT nID)
{
    CWnd* pButton = page.GetDlgItem(static_cast<int>(nID));
    // The result is 0, 1 or, for the undetermined state, 2, the form in which the check members
    // are kept. A missing button counts as unchecked.
    return pButton != nullptr ? static_cast<int>(pButton->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

std::unique_ptr<COlvoObject> NewSampleLine()
{
    return std::make_unique<COlvoObject>(ElementKind::Line, &GetAppStyleTable(), COlvoObject::DefaultCardChars,
                                         COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize);
}

// A horizontal line through the middle of rc, left to right.
void SetAcross(COlvoObject& line, const CRect& rc)
{
    const int y = rc.top + rc.Height() / 2;
    // Top and bottom are equal, so the line is level: a top of 7 and a height of 40 give y = 27.
    line.SetRect(CRect(rc.left, y, rc.right, y));
}

} // namespace

BEGIN_COMMAND_MAP(CLineConfig, CFigurePageBase)
ON_CBN_SELCHANGE(IDC_FIG_WIDTH, &CLineConfig::OnWidthChange),
    ON_CBN_SELCHANGE(IDC_FIG_STYLE, &CLineConfig::OnStyleChange),
    ON_CBN_SELCHANGE(IDC_LINE_ARROW_POSITION, &CLineConfig::OnPositionChange),
    ON_CBN_SELCHANGE(IDC_LINE_ARROW_SHAPE, &CLineConfig::OnShapeChange),
    ON_BN_CLICKED(IDC_LINE_HAS_COLOR, &CLineConfig::OnHasColor), ON_BN_CLICKED(IDC_LINE_COLOR, &CLineConfig::OnColor),
    END_COMMAND_MAP()

        CLineConfig::CLineConfig(COlvoObject* pList)
    : CFigurePageBase(IDD_LINE_CONFIG, pList)
{
}

CLineConfig::~CLineConfig()
{
    DestroyWindow();
}

void CLineConfig::DoDataExchange(CDataExchange* pDX)
{
    CFigurePageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIG_WIDTH, m_width);
    DDX_Control(pDX, IDC_FIG_STYLE, m_style);
    DDX_Control(pDX, IDC_LINE_ARROW_POSITION, m_position);
    DDX_Control(pDX, IDC_LINE_ARROW_SHAPE, m_shape);
    DDX_Control(pDX, IDC_LINE_COLOR, m_color);
    DDX_Control(pDX, IDC_FIG_TRANSPARENCY, m_transparency);
}

void CLineConfig::TakeValues(const COlvoObject& e, bool bFirst)
{
    const StyleData& s = *e.GetStyle();
    // CLR_NONE in the style means no line colour, so the check box state is derived from the
    // colour and not stored by itself.
    const int nColorState = s.Foreground != CLR_NONE ? 1 : 0;
    // For a line the arrow position is kept in the figure width and the arrow shape in the figure
    // brush; ApplyToSample writes them back to the same places.
    const struct
    {
        int& working;
        int value;
    } values[] = {
        {m_nWidth, WidthCode(s)},
        {m_nStyle, s.Style},
        {m_nArrowPos, e.GetFigureWidth()},
        {m_nArrowShape, e.GetFigureBrush()},
        {m_nColor, static_cast<int>(s.Foreground)},
        {m_nTransparent, s.TransparentRate},
    };
    for (const auto& v : values)
    {
        if (bFirst)
            v.working = v.value;
        else
            MergeValue(v.working, v.value);
    }
    // The check state has its own mixed value and so its own merge. One coloured and one
    // colourless line leave the box undetermined.
    if (bFirst)
        m_nColorState = nColorState;
    else
        MergeCheck(m_nColorState, nColorState);
    // A single element of this sort fixes the style for the whole page, whatever the others are.
    if (e.IsBezierCurve(false) || e.IsLinkType3())
        m_bFixedStyle = true;
}

BOOL CLineConfig::OnInitDialog()
{
    CFigurePageBase::OnInitDialog();
    // Added before UpdateControls selects a width, so that the double line is there to be
    // selected.
    m_width.AddDoubleLine();
    m_transparency.SetRange(0, kMaxTransparency);
    // The values are merged over the members of combinations too, the same set that OnOK writes
    // to.
    const std::vector<COlvoObject*> elements = Elements(true);
    if (elements.empty())
    {
        m_nColor = kBlack;
        m_color.SetColor(kBlack);
        return TRUE;
    }
    bool bFirst = true;
    for (const COlvoObject* p : elements)
    {
        TakeValues(*p, bFirst);
        bFirst = false;
    }
    const std::vector<COlvoObject*> selected = Elements(false);
    COlvoObject* pFirst = selected.front();
    // An element that belongs to a combination does not count as single even when it alone is
    // selected, because the page's values then cover its other members as well.
    m_pSingle =
        selected.size() == 1 && pFirst->GetCombineHead(true) == nullptr && pFirst->GetCombineNext(true) == nullptr
            ? pFirst
            : nullptr;

    CString strStart = LoadText(IDS_ARROW_START);
    CString strEnd = LoadText(IDS_ARROW_END);
    // Only for a single element without points can the ends be named by direction; otherwise the
    // labels stay start and end.
    if (m_pSingle != nullptr && m_pSingle->GetPointCount() == 0)
    {
        if (m_pSingle->IsLine(false))
        {
            // Negative angles are brought into the range from 0 to 2 pi before the comparisons:
            // -pi/2 becomes 3 pi/2.
            double a = m_pSingle->GetAngle();
            if (a < 0)
                a += 2 * kPi;
            // Angles within 45 degrees of pi/2 or 3 pi/2 count as level and get left and right;
            // the rest, the limits included, get top and bottom.
            const bool bAcross = (a > kPi / 4 && a < 3 * kPi / 4) || (a > 5 * kPi / 4 && a < 7 * kPi / 4);
            strStart = LoadText(bAcross ? IDS_ARROW_LEFT : IDS_ARROW_TOP);
            strEnd = LoadText(bAcross ? IDS_ARROW_RIGHT : IDS_ARROW_BOTTOM);
            // In this half of the circle the line starts at its right or lower end, while the
            // first label names the left or upper one. At 3 pi/2 a stored position 1 is therefore
            // shown as item 2, right.
            m_bReversed = a > 3 * kPi / 4 && a < 7 * kPi / 4;
        }
        else
            std::swap(strStart, strEnd);
    }
    // The combo box is disabled as well as set to 0, and ApplyToSample tests that: the 0 is only
    // shown, and the element's own style is not overwritten by it.
    if (m_bFixedStyle)
    {
        m_nStyle = 0;
        m_style.EnableWindow(FALSE);
    }
    // The order matters, since the item index is the arrow position itself: 0 none, 1 and 2 one
    // end, 3 both.
    const CString texts[] = {LoadText(IDS_ARROW_NONE), strStart, strEnd, LoadText(IDS_ARROW_BOTH)};
    for (int i = 0; i < 4; ++i)
        m_position.SetItemText(i, texts[i]);
    // From here on m_nArrowPos is the item shown and no longer the stored position.
    if (m_bReversed)
        m_nArrowPos = SwapEnds(m_nArrowPos);
    // The member holds CLR_NONE at this point. Replacing it with black means that ticking the box
    // gives a real colour.
    if (m_nColorState == 0)
        m_nColor = kBlack;
    if (m_nTransparent >= 0)
        m_transparency.SetPos(m_nTransparent);
    UpdateControls();
    ClearFlags(false);
    return TRUE;
}

void CLineConfig::UpdateControls()
{
    m_width.SelectWidth(m_nWidth);
    // A mixed value is no item index, so the combo box shows no selection; the same goes for the
    // arrow combo boxes below.
    m_style.SetCurSel(m_nStyle);
    m_position.SetCurSel(m_nArrowPos);
    m_shape.SetCurSel(m_nArrowShape);
    // A mixed position keeps the shape enabled, because some of the elements may have arrows.
    m_shape.EnableWindow(m_nArrowPos != 0 ? TRUE : FALSE);
    SetButtonCheck(GetDlgItem(IDC_LINE_HAS_COLOR), m_nColorState);
    ShowColor();
    RedrawSample();
}

void CLineConfig::ShowColor()
{
    m_color.SetColor(m_nColor != kMixedValue ? static_cast<COLORREF>(m_nColor) : kBlack);
    // The colour is shown only when the box is fully ticked and the elements agree on it;
    // otherwise the black set above stays hidden.
    m_color.ShowColor(m_nColorState == 1 && m_nColor != kMixedValue);
}

void CLineConfig::OnWidthChange()
{
    m_nWidth = m_width.GetSelectedWidth();
    SetPageChanged();
    RedrawSample();
}

void CLineConfig::OnStyleChange()
{
    m_nStyle = m_style.GetCurSel();
    SetPageChanged();
    RedrawSample();
}

void CLineConfig::OnPositionChange()
{
    m_nArrowPos = m_position.GetCurSel();
    // Without an arrow there is no shape to choose. The shape value is kept, so it is back when a
    // position is chosen again.
    m_shape.EnableWindow(m_nArrowPos != 0 ? TRUE : FALSE);
    SetPageChanged();
    RedrawSample();
}

void CLineConfig::OnShapeChange()
{
    m_nArrowShape = m_shape.GetCurSel();
    SetPageChanged();
    RedrawSample();
}

void CLineConfig::OnHasColor()
{
    // Unticking leaves m_nColor alone, so ticking the box again brings back the former colour.
    m_nColorState = CheckStateOf(*this, IDC_LINE_HAS_COLOR);
    ShowColor();
    SetPageChanged();
    RedrawSample();
}

void CLineConfig::OnColor()
{
    // Picking a colour implies having one. The member is set along with the check box because
    // ApplyToSample goes by the member.
    m_nColorState = 1;
    SetButtonCheck(GetDlgItem(IDC_LINE_HAS_COLOR), BST_CHECKED);
    m_nColor = static_cast<int>(m_color.GetColor());
    ShowColor();
    SetPageChanged();
    RedrawSample();
}

void CLineConfig::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr || pScrollBar->GetDlgCtrlID() != IDC_FIG_TRANSPARENCY)
    {
        CFigurePageBase::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    m_nTransparent = m_transparency.GetPos();
    // Here the track bar marks the page as changed, unlike those on the ripple page.
    SetPageChanged();
    RedrawSample();
}

StyleData* CLineConfig::ApplyToSample(COlvoObject* pElement)
{
    COlvoObject& e = *pElement;
    StyleData& s = *e.GetStyle();
    MarkModified(s, StyleData::ModifiedFrame);
    s.Width = KnownOr(s.Width, m_nWidth);
    // A disabled combo box means the style is fixed and stays the element's own. Without a window
    // there is nothing to ask and the working value is used.
    if (m_style.GetSafeHwnd() == nullptr || m_style.IsWindowEnabled())
        s.Style = KnownOr(s.Style, m_nStyle);
    // Turns the shown item back into the stored position: item 2, right, on a line running
    // leftwards is stored as 1.
    if (m_nArrowPos != kMixedValue)
        e.SetFigureWidth(m_bReversed ? SwapEnds(m_nArrowPos) : m_nArrowPos);
    if (m_nArrowShape != kMixedValue)
        e.SetFigureBrush(m_nArrowShape);
    // An undetermined box matches neither branch, so coloured and colourless lines each keep what
    // they have.
    if (m_nColorState == 0)
        s.Foreground = CLR_NONE;
    else if (m_nColorState == 1)
        s.Foreground = KnownOr(s.Foreground, m_nColor);
    if (m_nTransparent >= 0)
        e.SetTransparentRate(m_nTransparent);
    return &s;
}

void CLineConfig::OnOK()
{
    CFigurePageBase::OnOK();
    // Members of combinations are included. Values still mixed leave each element's own in place,
    // so nothing is evened out unasked.
    for (COlvoObject* p : Elements(true))
        ApplyToSample(p);
}

void CLineConfig::DrawSample(CDC* pDC)
{
    const CRect rc = DrawSampleBackground(pDC, GetSampleRect());
    if (rc.IsRectEmpty())
        return;
    // The values go into a new element, so the selected one stays untouched until OK. They are
    // applied after CopyFrom, which would otherwise overwrite them.
    std::unique_ptr<COlvoObject> pSample = NewSampleLine();
    if (m_pSingle != nullptr)
        pSample->CopyFrom(*m_pSingle);
    else
        SetAcross(*pSample, rc);
    ApplyToSample(pSample.get());
    pSample->DrawPreview(pDC, rc, false, false, true);
}

void CLineConfig::ResetToStyle(StyleEntry* pEntry)
{
    // An entry supplies width, style, colour and transparency; the arrow position and shape stay
    // as they are. A null entry changes none of the values.
    if (pEntry != nullptr)
    {
        m_nWidth = WidthCode(*pEntry);
        m_nStyle = m_bFixedStyle ? 0 : static_cast<int>(pEntry->Style);
        m_nColor = static_cast<int>(pEntry->Foreground);
        m_nTransparent = pEntry->TransparentRate;
    }
    ClearFlags(true);
    if (GetSafeHwnd() != nullptr)
        UpdateControls();
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CLineConfigPage, CStyleOutlinePage)
ON_CBN_SELCHANGE(IDC_FIG_WIDTH, &CLineConfigPage::OnWidthChange),
    ON_CBN_SELCHANGE(IDC_FIG_STYLE, &CLineConfigPage::OnStyleChange),
    ON_BN_CLICKED(IDC_LINE_HAS_COLOR, &CLineConfigPage::OnHasColor),
    ON_BN_CLICKED(IDC_LINE_COLOR, &CLineConfigPage::OnColor),
    END_COMMAND_MAP()

        CLineConfigPage::CLineConfigPage()
    : CStyleOutlinePage(IDD_LINE_CONFIG_PAGE)
{
}

CLineConfigPage::~CLineConfigPage()
{
    DestroyWindow();
}

void CLineConfigPage::DoDataExchange(CDataExchange* pDX)
{
    CStyleOutlinePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINE_COLOR, m_color);
}

void CLineConfigPage::UpdateControls()
{
    // Until the page is initialized the controls are not to be touched; the block alone carries
    // the values.
    if (!IsInitialized())
        return;
    m_width.SelectWidth(WidthCode(*m_pStyle));
    m_style.SetCurSel(m_pStyle->Style);
    CheckDlgButton(IDC_LINE_HAS_COLOR, m_pStyle->Foreground != CLR_NONE ? BST_CHECKED : BST_UNCHECKED);
    // For a style without a colour the button is given black, and that is what OnHasColor stores
    // when the box is ticked.
    m_color.SetColor(m_pStyle->Foreground != CLR_NONE ? m_pStyle->Foreground : static_cast<COLORREF>(kBlack));
    RedrawSample();
}

void CLineConfigPage::OnWidthChange()
{
    m_pStyle->Width = KnownOr(m_pStyle->Width, m_width.GetSelectedWidth());
    RedrawSample();
}

void CLineConfigPage::OnStyleChange()
{
    m_pStyle->Style = KnownOr(m_pStyle->Style, m_style.GetCurSel());
    RedrawSample();
}

void CLineConfigPage::OnHasColor()
{
    // The button serves as the memory of the colour: unticking puts CLR_NONE into the block but
    // leaves the button's colour, and ticking reads it back.
    m_pStyle->Foreground = IsDlgButtonChecked(IDC_LINE_HAS_COLOR) == BST_CHECKED ? m_color.GetColor() : CLR_NONE;
    RedrawSample();
}

void CLineConfigPage::OnColor()
{
    // Ticked along with the new colour, so that the box agrees with a block that now has one.
    CheckDlgButton(IDC_LINE_HAS_COLOR, BST_CHECKED);
    m_pStyle->Foreground = m_color.GetColor();
    RedrawSample();
}

void CLineConfigPage::ResetToStyle(StyleEntry* pEntry)
{
    if (m_pStyle == nullptr)
        return;
    // Without an entry the style goes back to width 1, line style 0 and black, written straight
    // into the block.
    m_pStyle->Width = pEntry != nullptr ? pEntry->Width : static_cast<SHORT>(1);
    m_pStyle->Style = pEntry != nullptr ? pEntry->Style : 0;
    m_pStyle->Foreground = pEntry != nullptr ? pEntry->Foreground : kBlack;
    UpdateControls();
}

StyleData* CLineConfigPage::ApplyToSample(COlvoObject* pElement)
{
    StyleData& s = *pElement->GetStyle();
    if (m_pStyle != nullptr)
    {
        // The values are copied as they stand, CLR_NONE included, so a colourless style gives a
        // colourless sample.
        s.Width = m_pStyle->Width;
        s.Style = m_pStyle->Style;
        s.Foreground = m_pStyle->Foreground;
    }
    return &s;
}

void CLineConfigPage::DrawSample(CDC* pDC)
{
    CRect rc = GetSampleRect();
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    DrawSunkenSampleFrame(pDC, rc);
    // Keeps the line clear of the frame: 100 by 40 leaves 86 by 26, and a side of 14 or less
    // leaves nothing to draw in.
    rc.DeflateRect(7, 7);
    if (rc.IsRectEmpty())
        return;
    std::unique_ptr<COlvoObject> pSample = NewSampleLine();
    SetAcross(*pSample, rc);
    ApplyToSample(pSample.get());
    pSample->DrawPreview(pDC, rc, false, false, true);
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CLineTextAlign, CFigurePageBase)
ON_BN_CLICKED(IDC_LINE_TEXT_ANGLE, &CLineTextAlign::OnAngle),
    ON_COMMAND_RANGE(IDC_LINE_TEXT_FROM_LEFT, IDC_LINE_TEXT_FROM_END, &CLineTextAlign::OnStart),
    ON_COMMAND_RANGE(IDC_TEXT_ALIGN_LEFT, IDC_TEXT_ALIGN_JUSTIFY, &CLineTextAlign::OnAlign),
    ON_COMMAND_RANGE(IDC_LINE_TEXT_FONT_NEVER, IDC_LINE_TEXT_FONT_ALWAYS, &CLineTextAlign::OnFont),
    END_COMMAND_MAP()

        CLineTextAlign::CLineTextAlign(COlvoObject* pList)
    : CFigurePageBase(IDD_LINE_TEXT_ALIGN, pList)
{
}

CLineTextAlign::~CLineTextAlign()
{
    DestroyWindow();
}

BOOL CLineTextAlign::OnInitDialog()
{
    CFigurePageBase::OnInitDialog();
    const std::vector<COlvoObject*> elements = Elements(false);
    // The sample is drawn for a single element only, so DrawSample tests this pointer without
    // using the element.
    m_pSingle = elements.size() == 1 ? elements.front() : nullptr;
    bool bFirst = true;
    for (const COlvoObject* p : elements)
    {
        // The element's edit mode is what the angle check box stands for; ApplyToSample writes it
        // back with SetEditMode.
        const int nAngle = p->HasEditMode() ? 1 : 0;
        if (bFirst)
        {
            m_nAngle = nAngle;
            m_nStart = p->GetTextDirection();
            m_nAlign = p->GetAlignHorz();
            m_nFont = p->GetFigureFontType();
            bFirst = false;
            continue;
        }
        MergeCheck(m_nAngle, nAngle);
        MergeValue(m_nStart, p->GetTextDirection());
        MergeValue(m_nAlign, p->GetAlignHorz());
        MergeValue(m_nFont, p->GetFigureFontType());
    }
    UpdateControls();
    ClearFlags(false);
    return TRUE;
}

void CLineTextAlign::UpdateControls()
{
    SetButtonCheck(GetDlgItem(IDC_LINE_TEXT_ANGLE), m_nAngle);
    // A group is described by its first button's ID, and the value is the offset from it, so the
    // IDs within a group must be consecutive. An alignment of 2 checks the third of four buttons;
    // a mixed value matches none and leaves the group blank.
    const struct
    {
        UINT nFirst;
        int nCount;
        int nValue;
    } groups[] = {
        {IDC_LINE_TEXT_FROM_LEFT, 3, m_nStart},
        {IDC_TEXT_ALIGN_LEFT, 4, m_nAlign},
        {IDC_LINE_TEXT_FONT_NEVER, 3, m_nFont},
    };
    for (const auto& g : groups)
        for (int i = 0; i < g.nCount; ++i)
            if (GetDlgItem(static_cast<int>(g.nFirst) + i) != nullptr)
                CheckDlgButton(static_cast<int>(g.nFirst) + i, i == g.nValue ? BST_CHECKED : BST_UNCHECKED);
    EnableDependents();
    RedrawSample();
}

void CLineTextAlign::EnableDependents()
{
    // An undetermined box counts as on, since some elements use the angle. The alignment buttons
    // do not depend on it and are left out.
    const BOOL bEnable = m_nAngle != 0 ? TRUE : FALSE;
    for (UINT nID :
         {IDC_LINE_TEXT_START_GROUP, IDC_LINE_TEXT_FROM_LEFT, IDC_LINE_TEXT_FROM_START, IDC_LINE_TEXT_FROM_END,
          IDC_LINE_TEXT_FONT_GROUP, IDC_LINE_TEXT_FONT_NEVER, IDC_LINE_TEXT_FONT_BY_ANGLE, IDC_LINE_TEXT_FONT_ALWAYS})
        if (CWnd* p = GetDlgItem(static_cast<int>(nID)))
            p->EnableWindow(bEnable);
}

void CLineTextAlign::OnAngle()
{
    m_nAngle = CheckStateOf(*this, IDC_LINE_TEXT_ANGLE);
    EnableDependents();
    SetPageChanged();
    RedrawSample();
}

void CLineTextAlign::OnStart(UINT nID)
{
    // The inverse of UpdateControls: the offset from the first ID becomes the value, so the first
    // button gives 0. OnAlign and OnFont work the same way.
    m_nStart = static_cast<int>(nID - IDC_LINE_TEXT_FROM_LEFT);
    SetPageChanged();
    RedrawSample();
}

void CLineTextAlign::OnAlign(UINT nID)
{
    m_nAlign = static_cast<int>(nID - IDC_TEXT_ALIGN_LEFT);
    SetPageChanged();
    RedrawSample();
}

void CLineTextAlign::OnFont(UINT nID)
{
    m_nFont = static_cast<int>(nID - IDC_LINE_TEXT_FONT_NEVER);
    SetPageChanged();
    RedrawSample();
}

StyleData* CLineTextAlign::ApplyToSample(COlvoObject* pElement)
{
    COlvoObject& e = *pElement;
    // A setting still mixed is not written, so each element keeps its own. The style is returned
    // but not changed here.
    if (m_nAngle != kMixedCheck)
        e.SetEditMode(static_cast<DWORD>(m_nAngle));
    if (m_nStart != kMixedValue)
        e.SetTextDirection(m_nStart);
    if (m_nAlign != kMixedValue)
        e.SetAlignHorz(m_nAlign);
    if (m_nFont != kMixedValue)
        e.SetFigureFontType(m_nFont);
    return e.GetStyle();
}

void CLineTextAlign::OnOK()
{
    CFigurePageBase::OnOK();
    // Untouched, the setters would still mark the alignment as set by hand.
    if (!IsPageChanged())
        return;
    for (COlvoObject* p : Elements(false))
        ApplyToSample(p);
}

void CLineTextAlign::DrawSample(CDC* pDC)
{
    if (m_pSingle == nullptr)
        return;
    CRect rc = GetSampleRect();
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    DrawSunkenSampleFrame(pDC, rc);
    rc.DeflateRect(2, 2);
    if (rc.IsRectEmpty())
        return;
    // Paired with RestoreDC at the end, which also removes the clipping; a return added in between
    // would leave the device context clipped.
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rc);
    std::unique_ptr<COlvoObject> pSample = NewSampleLine();
    // The grey line stays in the background of the text. ApplyToSample on this page does not set
    // the colour, so it survives the next call.
    pSample->GetStyle()->Foreground = GetLightGrayColor();
    ApplyToSample(pSample.get());
    const char* pszText = pSample->GetText();
    // An element without text would show nothing of the alignment, so the sample control's own
    // text is used.
    if (pszText == nullptr || *pszText == '\0')
    {
        CString text;
        m_sample.GetWindowText(text);
        pSample->SetText(text);
    }
    const CPoint c = rc.CenterPoint();
    // Half the shorter side, so the lines fit in both directions.
    const int r = std::min(rc.Width() / 2, rc.Height() / 2);
    for (int i = 0; i < 12; ++i)
    {
        // Twelve lines, 30 degrees apart, show the text at different angles. The angle counts from
        // straight down: i = 0 runs from 8 to r pixels below the centre, and i = 3 runs to the
        // right.
        const double t = i * kPi / 6;
        const CPoint from(c.x + static_cast<int>(8 * std::sin(t)), c.y + static_cast<int>(8 * std::cos(t)));
        const CPoint to(c.x + static_cast<int>(r * std::sin(t)), c.y + static_cast<int>(r * std::cos(t)));
        // The element gets the unsorted corners, because their order carries the line's direction.
        // For i = 9 the line runs left and right is less than left, so the target rectangle is a
        // separate, normalized one.
        pSample->SetRect(CRect(from, to));
        CRect target(from, to);
        target.NormalizeRect();
        pSample->DrawPreview(pDC, target, true, true, true);
    }
    pDC->RestoreDC(nSaved);
}
