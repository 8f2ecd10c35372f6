/*
 * Edits the frame, fill, transparency and rounded corners of the selected figures, and on a
 * second, smaller page the frame and fill of one style block. CFigureConfig merges the elements'
 * values into working members, where a difference becomes kMixedValue; its handlers update those
 * members and the radios, and ApplyToSample writes them to an element, which is also how OnOK
 * stores them. The radios themselves hold the choice of frame and fill, so ApplyToSample depends
 * on their current state. CFigureConfigPage has no working copy: its handlers write straight into
 * the style block and redraw the sample.
 */
#include "ui/properties/FigureConfig.h"

#include "framework/gdi/Dc.h"
#include "framework/win/DataExchange.h"
#include "framework/win/ScrollBar.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/FigureDialogs.h"
#include "ui/controls/ComboItemData.h"
#include "ui/properties/GradientDialog.h"
#include "ui/properties/PropertyPageFactory.h"
#include "ui/properties/RoundRectDialog.h"

namespace
{

constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;
constexpr int kMaxTransparency = 9;
// Patterns below this number have no colour of their own: 1 leaves the pattern colour button
// disabled, 2 enables it.
constexpr int kFirstColouredPattern = 2;

COlvoObjectPropertyPage* MakeFigureConfig(const PropertyPageArgs& args)
{
    return new CFigureConfig(args.pList);
}

const PropertyPageRegistration s_figureConfigRegistration(PropertyPageKind::FigureConfig, &MakeFigureConfig);

// Colours are kept as int so that they can be merged and marked as mixed like the other values.
int ColorValue(COLORREF clr)
{
    return static_cast<int>(clr);
}

} // namespace

// The "none" and "gradient" radios share OnFillOff, since both blank the plain fill's controls;
// ApplyToSample tells them apart by the radio that is checked.
BEGIN_COMMAND_MAP(CFigureConfig, CFigurePageBase)
ON_BN_CLICKED(IDC_FIG_FRAME_NONE, &CFigureConfig::OnFrameNone),
    ON_BN_CLICKED(IDC_FIG_FRAME_SHOWN, &CFigureConfig::OnFrameShown),
    ON_CBN_SELCHANGE(IDC_FIG_STYLE, &CFigureConfig::OnStyleChange),
    ON_CBN_SELCHANGE(IDC_FIG_WIDTH, &CFigureConfig::OnWidthChange),
    ON_BN_CLICKED(IDC_FIG_FRAME_COLOR, &CFigureConfig::OnFrameColor),
    ON_BN_CLICKED(IDC_FIG_FILL_NONE, &CFigureConfig::OnFillOff),
    ON_BN_CLICKED(IDC_FIG_FILL_GRADIENT, &CFigureConfig::OnFillOff),
    ON_BN_CLICKED(IDC_FIG_FILL_PLAIN, &CFigureConfig::OnFillPlain),
    ON_BN_CLICKED(IDC_FIG_BACK_COLOR, &CFigureConfig::OnBackColor),
    ON_CBN_SELCHANGE(IDC_FIG_PATTERN, &CFigureConfig::OnPatternChange),
    ON_BN_CLICKED(IDC_FIG_PATTERN_COLOR, &CFigureConfig::OnPatternColor),
    ON_BN_CLICKED(IDC_FIG_GRADIENT, &CFigureConfig::OnGradient),
    ON_BN_CLICKED(IDC_FIG_ROUND_CORNER, &CFigureConfig::OnRoundCorner),
    END_COMMAND_MAP()

        CFigureConfig::CFigureConfig(COlvoObject* pList)
    : CFigurePageBase(IDD_FIGURE_CONFIG, pList), m_pGradient(std::make_unique<CGradientDialog>(pList))
{
}

CFigureConfig::~CFigureConfig()
{
    // The controls go with the window, before the objects they point at.
    DestroyWindow();
}

void CFigureConfig::DoDataExchange(CDataExchange* pDX)
{
    CFigurePageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIG_WIDTH, m_width);
    DDX_Control(pDX, IDC_FIG_STYLE, m_style);
    DDX_Control(pDX, IDC_FIG_FRAME_COLOR, m_frameColor);
    DDX_Control(pDX, IDC_FIG_BACK_COLOR, m_backColor);
    DDX_Control(pDX, IDC_FIG_PATTERN_COLOR, m_patternColor);
    DDX_Control(pDX, IDC_FIG_TRANSPARENCY, m_transparency);
}

// Takes one element's values into the working members, seeding them from the first element and
// merging the later ones. The fill has its own first flag because the first element may be a line:
// the first element with an inside must then seed the fill, not be merged with the members'
// initial values.
void CFigureConfig::TakeValues(const COlvoObject& e, bool bFirst, bool bFirstInside)
{
    const StyleData& s = *e.GetStyle();
    int x = 0, y = 0;
    const int nUnit = e.GetRoundCorner(x, y);
    // The references let one loop seed or merge all these members.
    const struct
    {
        int& working;
        int value;
    } outline[] = {
        {m_nKind, e.GetKind()},
        {m_nFrame, s.Foreground != CLR_NONE ? 1 : 0},
        {m_nWidth, WidthCode(s)},
        {m_nStyle, s.Style},
        {m_nForeground, ColorValue(s.Foreground)},
        {m_nTransparent, s.TransparentRate},
        {m_nRoundUnit, nUnit},
        {m_nRoundX, x},
        {m_nRoundY, y},
    };
    for (const auto& v : outline)
    {
        if (bFirst)
            v.working = v.value;
        else
            MergeValue(v.working, v.value);
    }
    // A line's fill fields hold its arrowheads: only an inside has a fill.
    if (!e.HasArea(true))
        return;
    // Fill types are 0 none, 1 plain and 2 gradient. The test for no background comes first, so it
    // wins over sub colours. The pattern colour is kept in the element's raw auto-expand value,
    // and ApplyToSample writes it back there.
    const struct
    {
        int& working;
        int value;
    } fill[] = {
        {m_nFillType, e.IsBackgroundNone() ? 0
                      : e.HasSubColors()   ? 2
                                           : 1},
        {m_nBackground, ColorValue(s.Background)},
        {m_nPatternColor, static_cast<int>(e.GetAutoExpandRaw())},
        {m_nPattern, e.GetFigureBrush()},
    };
    for (const auto& v : fill)
    {
        if (bFirstInside)
            v.working = v.value;
        else
            MergeValue(v.working, v.value);
    }
}

BOOL CFigureConfig::OnInitDialog()
{
    CFigurePageBase::OnInitDialog();
    m_width.AddDoubleLine();
    m_transparency.SetRange(0, kMaxTransparency);
    // The pattern list takes the placeholder's place, id and tab position.
    if (CWnd* pHolder = GetDlgItem(IDC_FIG_PATTERN))
    {
        CRect rc;
        pHolder->GetWindowRect(&rc);
        // Create expects coordinates relative to the page, while GetWindowRect answers screen
        // coordinates.
        ScreenToClient(&rc);
        m_patterns.Create(rc, this, IDC_FIG_PATTERN, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP);
        // A control created at run time does not take over the dialog's font by itself.
        if (CFont* pFont = GetFont())
            m_patterns.SetFont(pFont);
        // The tab order follows the window order, so the list is placed right behind the holder
        // while the holder still exists. Once the holder is destroyed, the id belongs to the list
        // alone.
        m_patterns.SetWindowPos(pHolder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        pHolder->DestroyWindow();
    }
    const std::vector<COlvoObject*> elements = Elements(true);
    // Without elements there is nothing to merge, so the colour buttons just get default colours.
    if (elements.empty())
    {
        m_frameColor.SetColor(kBlack);
        m_backColor.SetColor(kWhite);
        m_patternColor.SetColor(kBlack);
        return TRUE;
    }
    bool bFirst = true;
    bool bFirstInside = true;
    for (const COlvoObject* p : elements)
    {
        TakeValues(*p, bFirst, bFirstInside);
        bFirst = false;
        // Stays true until an element with an inside has been taken. For a line followed by two
        // rectangles, TakeValues gets true, true, false: the first rectangle seeds the fill and
        // the second is merged.
        bFirstInside = bFirstInside && !p->HasArea(true);
    }
    const std::vector<COlvoObject*> selected = Elements(false);
    m_pSingle = selected.size() == 1 ? selected.front() : nullptr;
    // The kind is merged too, so this holds only when all the elements are rounded rectangles.
    // Otherwise the button goes and m_pRoundRect stays null, which OnRoundCorner and ApplyToSample
    // test for.
    if (m_nKind == ElementKind::RoundRect)
        m_pRoundRect = std::make_unique<CRoundRectDialog>(m_nRoundUnit, m_nRoundX, m_nRoundY, this);
    else if (CWnd* pButton = GetDlgItem(IDC_FIG_ROUND_CORNER))
        pButton->DestroyWindow();
    UpdateControls();
    ClearFlags(false);
    return TRUE;
}

void CFigureConfig::UpdateControls()
{
    if (m_nFrame == 0)
    {
        // Without a frame the member holds CLR_NONE, which is no colour to draw with. Black takes
        // its place, so switching the frame on starts with a black line.
        m_nForeground = kBlack;
        CheckRadioButton(IDC_FIG_FRAME_NONE, IDC_FIG_FRAME_SHOWN, IDC_FIG_FRAME_NONE);
    }
    else if (m_nFrame == 1)
    {
        m_width.SelectWidth(m_nWidth);
        m_style.SetCurSel(m_nStyle);
        CheckRadioButton(IDC_FIG_FRAME_NONE, IDC_FIG_FRAME_SHOWN, IDC_FIG_FRAME_SHOWN);
    }
    else
    {
        // A mixed frame leaves both radios unchecked, and ApplyToSample then does not touch the
        // frame's width, style or colour.
        CheckDlgButton(IDC_FIG_FRAME_NONE, BST_UNCHECKED);
        CheckDlgButton(IDC_FIG_FRAME_SHOWN, BST_UNCHECKED);
    }
    m_frameColor.SetColor(m_nForeground != kMixedValue ? static_cast<COLORREF>(m_nForeground) : kBlack);
    // Reads the radio, so it has to follow the branches above.
    m_frameColor.ShowColor(Checked(IDC_FIG_FRAME_SHOWN) && m_nForeground != kMixedValue);

    // Cleared first because a mixed fill type matches none of the branches below; with no radio
    // checked, ApplyToSample leaves the fill alone.
    for (UINT nID : {IDC_FIG_FILL_NONE, IDC_FIG_FILL_PLAIN, IDC_FIG_FILL_GRADIENT})
        CheckDlgButton(static_cast<int>(nID), BST_UNCHECKED);
    if (m_nFillType == 0)
    {
        // White replaces CLR_NONE for the same reason as black does for the frame.
        m_nBackground = kWhite;
        CheckDlgButton(IDC_FIG_FILL_NONE, BST_CHECKED);
    }
    else if (m_nFillType == 1)
    {
        SelectPattern();
        CheckDlgButton(IDC_FIG_FILL_PLAIN, BST_CHECKED);
    }
    else if (m_nFillType == 2)
        CheckDlgButton(IDC_FIG_FILL_GRADIENT, BST_CHECKED);
    m_backColor.SetColor(m_nBackground != kMixedValue ? static_cast<COLORREF>(m_nBackground) : kWhite);
    m_backColor.ShowColor(Checked(IDC_FIG_FILL_PLAIN) && m_nBackground != kMixedValue);
    m_patternColor.SetColor(m_nPatternColor != kMixedValue ? static_cast<COLORREF>(m_nPatternColor) : kBlack);
    // Depends on the plain fill radio set above.
    ShowPatternColor();

    // A mixed rate leaves the slider where it is, and ApplyToSample skips it by the same test.
    if (m_nTransparent >= 0)
        m_transparency.SetPos(m_nTransparent);
    RedrawSample();
}

// Entries are found by their item data, the pattern number, and not by position. A mixed pattern,
// or one the list does not have, clears the selection.
void CFigureConfig::SelectPattern()
{
    if (m_nPattern == kMixedValue || m_patterns.SelectString(-1, static_cast<ULONG_PTR>(m_nPattern)) < 0)
        m_patterns.SetCurSel(-1);
}

// The button is enabled only for a plain fill with a coloured pattern. With pattern 5 and mixed
// colours it is enabled but shows no colour, so the user can still pick one for all.
void CFigureConfig::ShowPatternColor()
{
    const bool bEnable =
        Checked(IDC_FIG_FILL_PLAIN) && m_nPattern != kMixedValue && m_nPattern >= kFirstColouredPattern;
    m_patternColor.EnableWindow(bEnable ? TRUE : FALSE);
    m_patternColor.ShowColor(bEnable && m_nPatternColor != kMixedValue);
}

// Brings back from the working members what OnFrameNone has blanked.
void CFigureConfig::ShowFrame()
{
    m_width.SelectWidth(m_nWidth);
    m_style.SetCurSel(m_nStyle);
    m_frameColor.ShowColor(m_nForeground != kMixedValue);
    SetPageChanged();
}

void CFigureConfig::ShowPlainFill()
{
    m_backColor.ShowColor(m_nBackground != kMixedValue);
    SelectPattern();
    ShowPatternColor();
    SetPageChanged();
}

// Blanks the controls but keeps m_nBackground, m_nPattern and m_nPatternColor, so ShowPlainFill
// can show them again when the user returns to a plain fill.
void CFigureConfig::HideFill()
{
    m_backColor.ShowColor(false);
    m_patterns.SetCurSel(-1);
    m_patternColor.EnableWindow(FALSE);
    SetPageChanged();
}

// Only the controls are emptied; width, style and colour stay in the members for OnFrameShown.
void CFigureConfig::OnFrameNone()
{
    m_width.SetCurSel(-1);
    m_style.SetCurSel(-1);
    m_frameColor.ShowColor(false);
    SetPageChanged();
    RedrawSample();
}

void CFigureConfig::OnFrameShown()
{
    ShowFrame();
    RedrawSample();
}

// Choosing a line style implies a frame. Checking the radio from code sends no click, so
// OnFrameShown is called directly. The new style must be stored before that, because ShowFrame
// selects m_nStyle in the list again.
void CFigureConfig::OnStyleChange()
{
    CheckRadioButton(IDC_FIG_FRAME_NONE, IDC_FIG_FRAME_SHOWN, IDC_FIG_FRAME_SHOWN);
    m_nStyle = m_style.GetCurSel();
    OnFrameShown();
}

void CFigureConfig::OnWidthChange()
{
    CheckRadioButton(IDC_FIG_FRAME_NONE, IDC_FIG_FRAME_SHOWN, IDC_FIG_FRAME_SHOWN);
    m_nWidth = m_width.GetSelectedWidth();
    OnFrameShown();
}

void CFigureConfig::OnFrameColor()
{
    CheckRadioButton(IDC_FIG_FRAME_NONE, IDC_FIG_FRAME_SHOWN, IDC_FIG_FRAME_SHOWN);
    m_nForeground = ColorValue(m_frameColor.GetColor());
    OnFrameShown();
}

void CFigureConfig::OnFillOff()
{
    HideFill();
    RedrawSample();
}

void CFigureConfig::OnFillPlain()
{
    ShowPlainFill();
    RedrawSample();
}

// Picking a colour switches to the plain fill; the range given covers the three fill radios, so
// the other two are cleared.
void CFigureConfig::OnBackColor()
{
    CheckRadioButton(IDC_FIG_FILL_NONE, IDC_FIG_FILL_GRADIENT, IDC_FIG_FILL_PLAIN);
    m_nBackground = ColorValue(m_backColor.GetColor());
    OnFillPlain();
}

void CFigureConfig::OnPatternChange()
{
    CheckRadioButton(IDC_FIG_FILL_NONE, IDC_FIG_FILL_GRADIENT, IDC_FIG_FILL_PLAIN);
    const int nSel = m_patterns.GetCurSel();
    // Without a selection the former pattern is kept.
    if (nSel >= 0)
        m_nPattern = static_cast<int>(m_patterns.GetItemData(nSel));
    OnFillPlain();
}

void CFigureConfig::OnPatternColor()
{
    // The pattern's colour alone does not count as a change of the frame group.
    m_nPatternColor = ColorValue(m_patternColor.GetColor());
    // A mixed colour was not shown until now; the picked one is known.
    m_patternColor.ShowColor(true);
    RedrawSample();
}

// The fill switches to gradient only on OK, so cancelling keeps the former choice. The dialog
// object lives as long as the page, and ApplyToSample reads the chosen gradient from its members.
void CFigureConfig::OnGradient()
{
    if (m_pGradient->DoModal() == IDOK)
    {
        CheckRadioButton(IDC_FIG_FILL_NONE, IDC_FIG_FILL_GRADIENT, IDC_FIG_FILL_GRADIENT);
        HideFill();
    }
    RedrawSample();
}

void CFigureConfig::OnRoundCorner()
{
    // The dialog object keeps the corner values after it closes, for ApplyToSample to read.
    if (m_pRoundRect != nullptr && m_pRoundRect->DoModal() == IDOK)
        SetPageChanged();
    RedrawSample();
}

// The slider reports through this message with itself as pScrollBar; everything else goes to the
// base class. The position is read from the control because nPos is valid only for the thumb
// codes.
void CFigureConfig::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr || pScrollBar->GetDlgCtrlID() != IDC_FIG_TRANSPARENCY)
    {
        CFigurePageBase::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    m_nTransparent = m_transparency.GetPos();
    SetPageChanged();
    RedrawSample();
}

// Writes the page's choices to one element. An unchecked radio group or a mixed value leaves the
// element's own value, so one property can be changed across a varied selection without levelling
// the others.
StyleData* CFigureConfig::ApplyToSample(COlvoObject* pElement)
{
    COlvoObject& e = *pElement;
    StyleData& s = *e.GetStyle();
    MarkModified(s, StyleData::ModifiedFrame);
    if (Checked(IDC_FIG_FRAME_NONE))
        s.Foreground = CLR_NONE;
    else if (Checked(IDC_FIG_FRAME_SHOWN))
    {
        s.Width = KnownOr(s.Width, m_nWidth);
        s.Style = KnownOr(s.Style, m_nStyle);
        s.Foreground = KnownOr(s.Foreground, m_nForeground);
    }
    if (e.HasArea(true))
    {
        if (Checked(IDC_FIG_FILL_NONE))
        {
            e.ClearSubColors();
            e.SetBackgroundNone();
        }
        else if (Checked(IDC_FIG_FILL_PLAIN))
        {
            // Sub colours are what makes TakeValues see a gradient, so a plain fill has to drop
            // them.
            e.ClearSubColors();
            s.Background = KnownOr(s.Background, m_nBackground);
            if (m_nPatternColor != kMixedValue)
            {
                e.SetAutoExpandRaw(static_cast<DWORD>(m_nPatternColor));
                // Happens when an element without a fill is part of a mixed selection: the mixed
                // background leaves CLR_NONE in place, and the element would stay unfilled
                // although "plain" is checked.
                if (s.Background == CLR_NONE)
                    s.Background = kWhite;
            }
            if (m_nPattern != kMixedValue)
                e.SetFigureBrush(m_nPattern);
        }
        else if (Checked(IDC_FIG_FILL_GRADIENT))
        {
            // The gradient dialog has separate markers for unknown values: kMixed for the count
            // and direction, kNoColor for a colour, kMixedPos for a position. Fields holding one
            // are skipped.
            const CGradientDialog& g = *m_pGradient;
            if (g.m_nColorCount != CGradientDialog::kMixed)
                e.SetColorCount(g.m_nColorCount);
            for (int i = 0; i < 3; ++i)
                if (g.m_colors[static_cast<size_t>(i)] != CGradientDialog::kNoColor)
                    e.SetFillColor(i, g.m_colors[static_cast<size_t>(i)]);
            if (g.m_nDirection != CGradientDialog::kMixed)
                e.SetGradationEffect(g.m_nDirection);
            if (g.m_nPosX != CGradientDialog::kMixedPos)
                e.SetGradationPosX(g.m_nPosX);
            if (g.m_nPosY != CGradientDialog::kMixedPos)
                e.SetGradationPosY(g.m_nPosY);
        }
    }
    // Outside the area test, so lines take the transparency as well.
    if (m_nTransparent >= 0)
        e.SetTransparentRate(m_nTransparent);
    if (m_pRoundRect != nullptr)
    {
        int x = 0, y = 0;
        // The setter takes all three values at once, so the element's own fill in for the mixed
        // ones. With own corners of 10 by 20, a dialog width of 15 and a mixed height, the result
        // is 15 by 20.
        const int nUnit = e.GetRoundCorner(x, y);
        const CRoundRectDialog& r = *m_pRoundRect;
        e.SetRoundCorner(r.m_nUnit != kMixedValue ? r.m_nUnit : nUnit, r.m_nHorz != kMixedValue ? r.m_nHorz : x,
                         r.m_nVert != kMixedValue ? r.m_nVert : y);
    }
    e.UpdateLayout(true);
    return &s;
}

void CFigureConfig::OnOK()
{
    CFigurePageBase::OnOK();
    // The same list that OnInitDialog merged its values from.
    for (COlvoObject* p : Elements(true))
        ApplyToSample(p);
}

// The sample object is temporary and is freed on return.
void CFigureConfig::DrawSample(CDC* pDC)
{
    // One element shows itself; several a plain rectangle.
    std::unique_ptr<COlvoObject> pSample =
        m_pSingle != nullptr
            ? std::make_unique<COlvoObject>(m_pSingle)
            : std::make_unique<COlvoObject>(ElementKind::Rectangle, &GetAppStyleTable(), COlvoObject::DefaultCardChars,
                                            COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize);
    DrawElementSample(pDC, GetSampleRect(), *pSample);
}

// Takes over the frame and the transparency; fill and corners stay as they are. Without an entry
// the values stay, but the flags are still set. The controls are refreshed only when the window
// exists.
void CFigureConfig::ResetToStyle(StyleEntry* pEntry)
{
    if (pEntry != nullptr)
    {
        m_nFrame = pEntry->Foreground != CLR_NONE ? 1 : 0;
        m_nWidth = WidthCode(*pEntry);
        m_nStyle = pEntry->Style;
        m_nForeground = ColorValue(pEntry->Foreground);
        m_nTransparent = pEntry->TransparentRate;
    }
    ClearFlags(true);
    if (GetSafeHwnd() != nullptr)
        UpdateControls();
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CFigureConfigPage, CStyleOutlinePage)
ON_BN_CLICKED(IDC_FIG_FRAME_NONE, &CFigureConfigPage::OnFrameNone),
    ON_BN_CLICKED(IDC_FIG_FRAME_SHOWN, &CFigureConfigPage::OnFrameShown),
    ON_CBN_SELCHANGE(IDC_FIG_WIDTH, &CFigureConfigPage::OnWidthChange),
    ON_CBN_SELCHANGE(IDC_FIG_STYLE, &CFigureConfigPage::OnStyleChange),
    ON_BN_CLICKED(IDC_FIG_FRAME_COLOR, &CFigureConfigPage::OnFrameColor),
    ON_BN_CLICKED(IDC_FIG_FILL, &CFigureConfigPage::OnFill),
    ON_BN_CLICKED(IDC_FIG_BACK_COLOR, &CFigureConfigPage::OnBackColor),
    END_COMMAND_MAP()

        CFigureConfigPage::CFigureConfigPage()
    : CStyleOutlinePage(IDD_FIGURE_CONFIG_PAGE)
{
}

// Closes the window while the control members attached to it still exist.
CFigureConfigPage::~CFigureConfigPage()
{
    DestroyWindow();
}

void CFigureConfigPage::DoDataExchange(CDataExchange* pDX)
{
    CStyleOutlinePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIG_FRAME_COLOR, m_frameColor);
    DDX_Control(pDX, IDC_FIG_BACK_COLOR, m_backColor);
}

// Fills the controls from the style block, and does nothing before the page is initialised.
void CFigureConfigPage::UpdateControls()
{
    if (!IsInitialized())
        return;
    if (m_pStyle->Foreground == CLR_NONE)
    {
        // While the frame is off, the button is what remembers its colour: OnFrameShown reads it
        // back, so black becomes the frame colour when the user switches the frame on.
        m_frameColor.SetColor(kBlack);
        CheckRadioButton(IDC_FIG_FRAME_NONE, IDC_FIG_FRAME_SHOWN, IDC_FIG_FRAME_NONE);
    }
    else
    {
        m_frameColor.SetColor(m_pStyle->Foreground);
        m_width.SelectWidth(WidthCode(*m_pStyle));
        m_style.SetCurSel(m_pStyle->Style);
        CheckRadioButton(IDC_FIG_FRAME_NONE, IDC_FIG_FRAME_SHOWN, IDC_FIG_FRAME_SHOWN);
    }
    CheckDlgButton(IDC_FIG_FILL, m_pStyle->Background != CLR_NONE ? BST_CHECKED : BST_UNCHECKED);
    m_backColor.SetColor(m_pStyle->Background != CLR_NONE ? m_pStyle->Background : static_cast<COLORREF>(kWhite));
    RedrawSample();
}

// The colour button is left alone, so OnFrameShown can restore the former colour from it.
void CFigureConfigPage::OnFrameNone()
{
    m_pStyle->Foreground = CLR_NONE;
    RedrawSample();
}

void CFigureConfigPage::OnFrameShown()
{
    m_pStyle->Foreground = m_frameColor.GetColor();
    RedrawSample();
}

void CFigureConfigPage::OnWidthChange()
{
    CheckRadioButton(IDC_FIG_FRAME_NONE, IDC_FIG_FRAME_SHOWN, IDC_FIG_FRAME_SHOWN);
    // The style may still hold CLR_NONE, which means no frame; checking the radio alone would not
    // change that.
    m_pStyle->Foreground = m_frameColor.GetColor();
    // The former width is kept when the list gives no known one.
    m_pStyle->Width = KnownOr(m_pStyle->Width, m_width.GetSelectedWidth());
    RedrawSample();
}

void CFigureConfigPage::OnStyleChange()
{
    CheckRadioButton(IDC_FIG_FRAME_NONE, IDC_FIG_FRAME_SHOWN, IDC_FIG_FRAME_SHOWN);
    m_pStyle->Foreground = m_frameColor.GetColor();
    m_pStyle->Style = KnownOr(m_pStyle->Style, m_style.GetCurSel());
    RedrawSample();
}

void CFigureConfigPage::OnFrameColor()
{
    CheckRadioButton(IDC_FIG_FRAME_NONE, IDC_FIG_FRAME_SHOWN, IDC_FIG_FRAME_SHOWN);
    m_pStyle->Foreground = m_frameColor.GetColor();
    RedrawSample();
}

void CFigureConfigPage::OnFill()
{
    // Unticking stores CLR_NONE, but the button keeps its colour, so ticking the box again brings
    // the same fill back.
    m_pStyle->Background = IsDlgButtonChecked(IDC_FIG_FILL) == BST_CHECKED ? m_backColor.GetColor() : CLR_NONE;
    RedrawSample();
}

void CFigureConfigPage::OnBackColor()
{
    CheckDlgButton(IDC_FIG_FILL, BST_CHECKED);
    m_pStyle->Background = m_backColor.GetColor();
    RedrawSample();
}

// Without an entry the style becomes a black line of width 1 and style 0 with no fill.
// UpdateControls checks for itself whether the page is ready.
void CFigureConfigPage::ResetToStyle(StyleEntry* pEntry)
{
    if (m_pStyle == nullptr)
        return;
    m_pStyle->Foreground = pEntry != nullptr ? pEntry->Foreground : kBlack;
    m_pStyle->Width = pEntry != nullptr ? pEntry->Width : static_cast<SHORT>(1);
    m_pStyle->Style = pEntry != nullptr ? pEntry->Style : 0;
    m_pStyle->Background = pEntry != nullptr ? pEntry->Background : CLR_NONE;
    UpdateControls();
}

// Copies the block's four fields as they are; without a block the element keeps its own style.
StyleData* CFigureConfigPage::ApplyToSample(COlvoObject* pElement)
{
    StyleData& s = *pElement->GetStyle();
    if (m_pStyle != nullptr)
    {
        s.Foreground = m_pStyle->Foreground;
        s.Width = m_pStyle->Width;
        s.Style = m_pStyle->Style;
        s.Background = m_pStyle->Background;
    }
    return &s;
}

void CFigureConfigPage::DrawSample(CDC* pDC)
{
    const CRect rc = DrawSampleBackground(pDC, GetSampleRect());
    // No room is left for a sample inside the background.
    if (rc.IsRectEmpty())
        return;
    COlvoObject sample(ElementKind::Rectangle, &GetAppStyleTable(), COlvoObject::DefaultCardChars,
                       COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize);
    sample.SetRect(rc);
    ApplyToSample(&sample);
    sample.DrawPreview(pDC, rc, false, false, true);
}
