/*
 * Edits the frame, fill, shadow and transparency of the selected cards. The frame has two modes:
 * automatic, where the line comes from a program style, and specified, where it comes from the
 * page's own controls. Values are merged into members on opening, changed by the handlers and
 * shown by UpdateControls. ApplyToCard turns them into a card's style, for the real cards in OnOK
 * and for a temporary one in DrawSample.
 */
#include "ui/properties/CardConfig.h"

#include "foundation/text/Numbering.h"
#include "foundation/window/MessageHelpers.h"
#include "foundation/window/WindowUtil.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Button.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/CardDialogs.h"
#include "resources/Program/FrameDialogs.h"
#include "resources/Tamble/Tamble.h"
#include "ui/properties/PropertyPageFactory.h"

#include <cstdlib>
#include <memory>

IMPLEMENT_DYNAMIC(CCardConfig, COlvoObjectPropertyPage)

namespace
{

constexpr COLORREF kCardBlack = RGB(0, 0, 0);
constexpr COLORREF kCardWhite = RGB(255, 255, 255);
constexpr UINT IDS_CARD_STYLE = 40011;
constexpr UINT IDS_LONE_CARD_STYLE = 40212;
constexpr UINT IDS_SHADOW_DEPTH_RANGE = 40387;
// The sample's card may not grow past this many lines while it is shrunk.
constexpr int kMaxSampleSteps = 64;

COlvoObjectPropertyPage* MakeCardConfig(const PropertyPageArgs& args)
{
    return new CCardConfig(args.pList);
}

const PropertyPageRegistration s_cardConfigRegistration(PropertyPageKind::CardConfig, &MakeCardConfig);

// The program style whose line an automatic card frame takes.
const StyleEntry* AutomaticFrameStyle(const COlvoObject& card)
{
    // A card with a level other than 0 uses the style named after that level. At level 0 the name
    // depends on whether the card has a parent. An unknown name falls back to the default style,
    // which may itself be missing, so the result can be null.
    CString name;
    if (card.GetLevel() != 0)
        name = FormatStageLabel(card.GetLevel());
    else
        name = OlvoLoadString(card.GetParent() != nullptr ? IDS_CARD_STYLE : IDS_LONE_CARD_STYLE);
    CStyleTable& table = GetAppStyleTable();
    const StyleEntry* pEntry = table.Find(name);
    return pEntry != nullptr ? pEntry : table.FindDefault();
}

// Reads the text itself so that an empty box can be told from a typed 0. Text that does not start
// with a number also gives 0, but with bEmpty false.
int TypedNumber(const CDialog& page, UINT nID, bool& bEmpty)
{
    CString text;
    page.GetDlgItemText(static_cast<int>(nID), text);
    text.Trim();
    bEmpty = text.IsEmpty();
    return std::atoi(text);
}

} // namespace

BEGIN_COMMAND_MAP(CCardConfig, CFramePageBase)
ON_BN_CLICKED(IDC_CARD_FRAME_AUTO, &CCardConfig::OnAuto), ON_BN_CLICKED(IDC_CARD_FRAME_SET, &CCardConfig::OnSpecified),
    ON_CBN_SELCHANGE(IDC_FRAME_SHAPE, &CCardConfig::OnShape), ON_CBN_SELCHANGE(IDC_FRAME_WIDTH, &CCardConfig::OnWidth),
    ON_CBN_SELCHANGE(IDC_FRAME_STYLE, &CCardConfig::OnLineStyle),
    ON_BN_CLICKED(IDC_FRAME_COLOR, &CCardConfig::OnFrameColor),
    ON_BN_CLICKED(IDC_FILL_COLOR, &CCardConfig::OnBackground),
    ON_BN_CLICKED(IDC_SHADOW_NONE, &CCardConfig::OnCardShadowNone),
    ON_BN_CLICKED(IDC_SHADOW_SHOWN, &CCardConfig::OnCardShadowShown),
    ON_CBN_SELCHANGE(IDC_SHADOW_SHADE, &CCardConfig::OnCardShade),
    ON_EN_CHANGE(IDC_SHADOW_DEPTH, &CCardConfig::OnCardDepth),
    END_COMMAND_MAP()

        CCardConfig::CCardConfig(COlvoObject* pList)
    : CFramePageBase(IDD_CARD_CONFIG, pList)
{
}

void CCardConfig::DoDataExchange(CDataExchange* pDX)
{
    // The depth is checked on leaving with the card's own message, so the
    // frame pages' range check is not run.
    CFigurePageBase::DoDataExchange(pDX);
    // Binds the controls on the first exchange only.
    if (m_width.GetSafeHwnd() == nullptr)
    {
        DDX_Control(pDX, IDC_FRAME_WIDTH, m_width);
        DDX_Control(pDX, IDC_FRAME_COLOR, m_frameColor);
        DDX_Control(pDX, IDC_FILL_COLOR, m_fillColor);
        DDX_Control(pDX, IDC_FRAME_SHAPE, m_shape);
        DDX_Control(pDX, IDC_FRAME_STYLE, m_lineStyle);
        m_shadow.Attach(*this);
    }
}

BOOL CCardConfig::OnInitDialog()
{
    CFramePageBase::OnInitDialog();
    InitFramePage();
    const std::vector<COlvoObject*> cards = Elements(false);
    // With no cards there is nothing to merge, so the members keep their initial values.
    if (cards.empty())
    {
        m_frameColor.SetColor(kCardBlack);
        return TRUE;
    }
    bool bFirst = true;
    for (COlvoObject* p : cards)
    {
        const StyleData& s = *p->GetStyle();
        // The mode is not stored as such: a card with ShapeNone counts as automatic (1), one with
        // any other shape as specified (0). A selection holding both kinds gives kMixedValue.
        const int nMode = s.Shape == StyleData::ShapeNone ? 1 : 0;
        if (bFirst)
        {
            bFirst = false;
            m_nMode = nMode;
            m_nShape = s.Shape;
            m_nWidth = WidthCode(s);
            m_nStyle = s.Style;
            m_nForeground = static_cast<int>(s.Foreground);
            m_nBackground = static_cast<int>(s.Background);
            m_nShadow = s.Shadow;
            m_nDepth = s.Depth;
            m_nTransparent = s.TransparentRate;
            continue;
        }
        MergeValue(m_nMode, nMode);
        MergeValue(m_nShape, s.Shape);
        MergeValue(m_nWidth, WidthCode(s));
        MergeValue(m_nStyle, s.Style);
        MergeValue(m_nForeground, static_cast<int>(s.Foreground));
        MergeValue(m_nBackground, static_cast<int>(s.Background));
        m_nShadow = m_nShadow == s.Shadow ? m_nShadow : kMixedValue;
        m_nDepth = m_nDepth == s.Depth ? m_nDepth : kMixedValue;
        m_nTransparent = m_nTransparent == s.TransparentRate ? m_nTransparent : kMixedValue;
    }
    UpdateControls();
    ClearFlags(false);
    // Neither mode button is checked here, so the focus is placed by hand. Returning FALSE keeps
    // the dialog from moving it to its default control.
    if (m_nMode == kMixedValue)
    {
        GotoDlgCtrl(GetDlgItem(IDC_CARD_FRAME_AUTO));
        return FALSE;
    }
    return TRUE;
}

// Shows the frame members in the controls. It may also change m_nShape, since a card coming from
// automatic mode has no shape to show.
void CCardConfig::ShowSpecified()
{
    // A card's frame is a small rounded rectangle unless chosen otherwise.
    if (m_nShape == StyleData::ShapeNone)
        m_nShape = StyleData::ShapeRoundSmall;
    SelectItemData(m_shape, m_nShape);
    m_width.SelectWidth(m_nWidth);
    m_lineStyle.SetCurSel(m_nStyle);
    m_frameColor.SetColor(m_nForeground != kMixedValue ? static_cast<COLORREF>(m_nForeground) : kCardBlack);
    m_frameColor.ShowColor(m_nForeground != kMixedValue);
}

void CCardConfig::UpdateControls()
{
    // Keeps OnCardDepth from taking the depth box's refilling for typing.
    m_bShowing = true;
    if (m_nMode == 0)
    {
        CheckPair(*this, IDC_CARD_FRAME_AUTO, IDC_CARD_FRAME_SET, IDC_CARD_FRAME_SET);
        ShowSpecified();
    }
    else
    {
        // Passing 0 for a mixed mode checks neither button.
        CheckPair(*this, IDC_CARD_FRAME_AUTO, IDC_CARD_FRAME_SET, m_nMode == 1 ? IDC_CARD_FRAME_AUTO : 0U);
        m_shape.SetCurSel(-1);
        m_width.SetCurSel(-1);
        m_lineStyle.SetCurSel(-1);
        m_frameColor.ShowColor(false);
    }
    m_fillColor.SetColor(m_nBackground != kMixedValue ? static_cast<COLORREF>(m_nBackground) : kCardWhite);
    m_fillColor.ShowColor(m_nBackground != kMixedValue);
    ShowTransparency();
    m_shadow.Show();
    m_bShowing = false;
    RedrawSample();
}

// Only the controls are blanked; shape, width, style and colour stay in the members, so going back
// to the specified mode shows them again.
void CCardConfig::OnAuto()
{
    m_nMode = 1;
    m_shape.SetCurSel(-1);
    m_width.SetCurSel(-1);
    m_lineStyle.SetCurSel(-1);
    m_frameColor.ShowColor(false);
    Changed();
}

void CCardConfig::OnSpecified()
{
    m_nMode = 0;
    ShowSpecified();
    Changed();
}

// Choosing a shape also leaves the automatic mode. The choice must be read before OnSpecified,
// because ShowSpecified refills the frame controls from the members and would replace it with the
// old shape. The width, line style and colour handlers keep the same order.
void CCardConfig::OnShape()
{
    CheckPair(*this, IDC_CARD_FRAME_AUTO, IDC_CARD_FRAME_SET, IDC_CARD_FRAME_SET);
    m_nShape = SelectedItemData(m_shape);
    OnSpecified();
}

void CCardConfig::OnWidth()
{
    CheckPair(*this, IDC_CARD_FRAME_AUTO, IDC_CARD_FRAME_SET, IDC_CARD_FRAME_SET);
    m_nWidth = m_width.GetSelectedWidth();
    OnSpecified();
}

void CCardConfig::OnLineStyle()
{
    CheckPair(*this, IDC_CARD_FRAME_AUTO, IDC_CARD_FRAME_SET, IDC_CARD_FRAME_SET);
    m_nStyle = m_lineStyle.GetCurSel();
    OnSpecified();
}

void CCardConfig::OnFrameColor()
{
    CheckPair(*this, IDC_CARD_FRAME_AUTO, IDC_CARD_FRAME_SET, IDC_CARD_FRAME_SET);
    m_nForeground = static_cast<int>(m_frameColor.GetColor());
    OnSpecified();
}

void CCardConfig::OnBackground()
{
    m_nBackground = static_cast<int>(m_fillColor.GetColor());
    m_fillColor.ShowColor(true);
    Changed();
}

void CCardConfig::OnCardShadowNone()
{
    // The flag is up while the shadow helper works, so a change it makes to the depth box does not
    // come back through OnCardDepth. The next two handlers do the same.
    m_bShowing = true;
    m_shadow.OnNone();
    m_bShowing = false;
    Changed();
}

void CCardConfig::OnCardShadowShown()
{
    m_bShowing = true;
    m_shadow.OnShown();
    m_bShowing = false;
    Changed();
}

void CCardConfig::OnCardShade()
{
    m_bShowing = true;
    m_shadow.OnShade();
    m_bShowing = false;
    Changed();
}

// Takes over a depth as it is typed and switches the shadow on. An empty or out-of-range number is
// passed over without a message, and m_nDepth keeps its last good value.
void CCardConfig::OnCardDepth()
{
    if (m_bShowing)
        return;
    bool bEmpty = false;
    const int nDepth = TypedNumber(*this, IDC_SHADOW_DEPTH, bEmpty);
    // A depth being typed may pass through values out of range; 0 is no depth.
    if (bEmpty || nDepth < CFrameShadow::kMinDepth || nDepth > CFrameShadow::kMaxDepth)
        return;
    m_nDepth = nDepth;
    CheckPair(*this, IDC_SHADOW_NONE, IDC_SHADOW_SHOWN, IDC_SHADOW_SHOWN);
    // Without a shade the shown button would have no effect, as ApplyToCard would still write a
    // Shadow of 0.
    if (m_nShadow == 0)
    {
        m_nShadow = ShadowFromDepth();
        SelectItemData(m_shadow.m_shade, m_nShadow);
    }
    Changed();
}

BOOL CCardConfig::OnKillActive()
{
    if (!CFramePageBase::OnKillActive())
        return FALSE;
    bool bEmpty = false;
    const int nDepth = TypedNumber(*this, IDC_SHADOW_DEPTH, bEmpty);
    // Looser than the check made while typing: an empty box reads as 0 and passes, so cards with
    // mixed depths do not hold the user on the page.
    if (nDepth < 0 || nDepth > CFrameShadow::kMaxDepth)
    {
        ShowMessageId(IDS_SHADOW_DEPTH_RANGE, MB_OK | MB_ICONEXCLAMATION, 0);
        GotoDlgCtrl(GetDlgItem(IDC_SHADOW_DEPTH));
        return FALSE;
    }
    return TRUE;
}

void CCardConfig::ApplyToCard(COlvoObject& card)
{
    StyleData& s = *card.GetStyle();
    MarkModified(s, StyleData::ModifiedFrame);
    // If the mode is still mixed, neither branch runs and each card keeps its own shape and line,
    // while fill, shadow and transparency are applied all the same.
    if (m_nMode == 1)
    {
        const StyleEntry* pFound = AutomaticFrameStyle(card);
        // ShapeNone is what OnInitDialog later reads back as the automatic mode, so it is written
        // even when no style is found for the line.
        s.Shape = StyleData::ShapeNone;
        if (pFound != nullptr)
        {
            // A card with a parent gets width 1 whatever the style says; only a card without one
            // takes the style's width.
            s.Width = card.GetParent() != nullptr ? 1 : pFound->Width;
            s.Style = pFound->Style;
            s.Foreground = pFound->Foreground;
        }
    }
    else if (m_nMode == 0)
    {
        s.Shape = KnownOr(s.Shape, m_nShape);
        s.Width = KnownOr(s.Width, m_nWidth);
        s.Style = KnownOr(s.Style, m_nStyle);
        s.Foreground = KnownOr(s.Foreground, m_nForeground);
    }
    s.Background = KnownOr(s.Background, m_nBackground);
    // With neither button checked, shadow and depth are left alone. Choosing none clears the
    // shadow but keeps the stored depth.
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
        card.SetTransparentRate(m_nTransparent);
}

// Each card is written first and only then has its cached drawing and bounds dropped, so they are
// rebuilt from the new style.
void CCardConfig::OnOK()
{
    CFramePageBase::OnOK();
    for (COlvoObject* p : Elements(false))
    {
        ApplyToCard(*p);
        p->ClearDrawCache();
        // The island around the card is laid out again.
        p->InvalidateBounds();
    }
}

void CCardConfig::DrawSample(CDC* pDC)
{
    const CRect rcSample = GetSampleRect();
    if (rcSample.IsRectEmpty())
        return;
    CRect rc = DrawSampleBackground(pDC, rcSample);
    // The card stands 5 pixels inside the pattern.
    rc.InflateRect(2, 2);
    if (rc.IsRectEmpty())
        return;
    auto pCard = std::make_unique<COlvoObject>(ElementKind::Card, &GetAppStyleTable());
    ApplyToCard(*pCard);
    // Shrinks the card one line at a time until it fits or has a single line. The characters fall
    // in proportion: 20 and 4 become 15 and 3. Multiplying before dividing matters, since 3 / 4
    // alone is 0 in integers.
    for (int i = 0; i < kMaxSampleSteps; ++i)
    {
        const CRect rcCard = pCard->GetRect(100, true, false, false, false);
        const CSize counts = pCard->GetCardCharLineCount();
        const int nLines = counts.cy;
        if ((rcCard.Width() <= rc.Width() && rcCard.Height() <= rc.Height()) || nLines <= 1)
            break;
        pCard->SetCharLineCount(counts.cx * (nLines - 1) / nLines, nLines - 1);
        // Without this the next GetRect could return the size measured for the old counts.
        pCard->InvalidateBounds();
    }
    pCard->DrawPreview(pDC, rc, false, false, true);
}

// Loads a style's values into the page; the cards change only in OnOK. A null entry keeps the
// present values but still resets the flags and refreshes the controls. If the style has a frame
// and the page holds ShapeNone, UpdateControls puts in the small rounded shape through
// ShowSpecified.
void CCardConfig::ResetToStyle(StyleEntry* pEntry)
{
    if (pEntry != nullptr)
    {
        // The shape shown is kept: a style's shape belongs to its frame kind.
        m_nMode = pEntry->Shape == StyleData::ShapeNone ? 1 : 0;
        m_nWidth = WidthCode(*pEntry);
        m_nStyle = pEntry->Style;
        m_nForeground = static_cast<int>(pEntry->Foreground);
        m_nBackground = static_cast<int>(pEntry->Background);
        m_nShadow = pEntry->Shadow;
        m_nDepth = pEntry->Depth;
        m_nTransparent = pEntry->TransparentRate;
    }
    ClearFlags(true);
    UpdateControls();
}
