/*
 * Edits background colour, pattern and pattern colour of the selected elements through three
 * working integers. Opening the page merges the elements' values into them, with kMixedValue where
 * they differ; the handlers change only these integers and redraw the sample, and OnOK writes them
 * back. The pattern colour is the element's text background colour, and the pattern is kept in
 * WidthHigh of its style. The pattern list and the brush number patterns one higher than the
 * element does.
 */
#include "ui/properties/BackgroundConfig.h"

#include "foundation/draw/PatternBrush.h"
#include "framework/gdi/Dc.h"
#include "framework/win/DataExchange.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/CellDialogs.h"

namespace
{

constexpr COLORREF kBackgroundConfigWhite = 0xFFFFFF;
constexpr COLORREF kBackgroundConfigBlack = 0x000000;
// Patterns above this one are drawn in two colours.
constexpr int kLastPlainPattern = 1;

int PatternWord(const COlvoObject& e)
{
    return e.GetStyle(true)->WidthHigh;
}

} // namespace

BEGIN_COMMAND_MAP(CBackgroundConfig, CFigurePageBase)
ON_BN_CLICKED(IDC_BACK_COLOR, &CBackgroundConfig::OnBackColor),
    ON_BN_CLICKED(IDC_BACK_PATTERN_COLOR, &CBackgroundConfig::OnPatternColor),
    ON_CBN_SELCHANGE(IDC_BACK_PATTERN, &CBackgroundConfig::OnPatternChange),
    END_COMMAND_MAP()

        CBackgroundConfig::CBackgroundConfig(COlvoObject* pList)
    : CFigurePageBase(IDD_BACKGROUND_CONFIG, pList)
{
}

// The window is destroyed here, while the page's own members still exist; they go only after this
// body has run.
CBackgroundConfig::~CBackgroundConfig()
{
    DestroyWindow();
}

void CBackgroundConfig::DoDataExchange(CDataExchange* pDX)
{
    CFigurePageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BACK_COLOR, m_backColor);
    DDX_Control(pDX, IDC_BACK_PATTERN_COLOR, m_patternColor);
}

BOOL CBackgroundConfig::OnInitDialog()
{
    CFigurePageBase::OnInitDialog();
    // The pattern list takes the placeholder's place, id and tab position.
    if (CWnd* pHolder = GetDlgItem(IDC_BACK_PATTERN))
    {
        CRect rc;
        pHolder->GetWindowRect(&rc);
        ScreenToClient(&rc);
        // Created while the placeholder still exists, because its rectangle and its place in the
        // window order are both needed.
        m_patterns.Create(rc, this, IDC_BACK_PATTERN, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP);
        if (CFont* pFont = GetFont())
            m_patterns.SetFont(pFont);
        // Inserting the list directly behind the placeholder gives it the same tab position; this
        // has to come before the placeholder is destroyed.
        m_patterns.SetWindowPos(pHolder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        pHolder->DestroyWindow();
    }
    bool bFirst = true;
    for (const COlvoObject* p : Elements(false))
    {
        const int values[] = {static_cast<int>(p->GetBackground()), static_cast<int>(p->GetTextBackColor()),
                              PatternWord(*p)};
        int* working[] = {&m_nBackground, &m_nPatternColor, &m_nPattern};
        for (int i = 0; i < 3; ++i)
        {
            // The first element sets the working values outright. Merging it too would compare it
            // with whatever the members held before.
            if (bFirst)
                *working[i] = values[i];
            else
                MergeValue(*working[i], values[i]);
        }
        bFirst = false;
    }
    UpdateControls();
    return TRUE;
}

void CBackgroundConfig::UpdateControls()
{
    // A mixed colour gets white as a substitute but is not shown, so the button does not suggest
    // that the elements share it.
    m_backColor.SetColor(m_nBackground != kMixedValue ? static_cast<COLORREF>(m_nBackground) : kBackgroundConfigWhite);
    m_backColor.ShowColor(m_nBackground != kMixedValue);
    m_patternColor.SetColor(m_nPatternColor != kMixedValue ? static_cast<COLORREF>(m_nPatternColor)
                                                           : kBackgroundConfigBlack);
    m_patternColor.ShowColor(m_nPatternColor != kMixedValue);
    // A pattern the list does not contain leaves no item selected, yet m_nPattern keeps it, so OK
    // does not change it.
    if (m_nPattern == kMixedValue || m_patterns.SelectString(-1, static_cast<ULONG_PTR>(m_nPattern + 1)) < 0)
        m_patterns.SetCurSel(-1);
    EnablePatternColor();
    RedrawSample();
}

void CBackgroundConfig::EnablePatternColor()
{
    // Pattern 1 and below use no second colour, so its controls are disabled; from 2 up they are
    // enabled. Mixed patterns enable them as well, since some of the elements may need the colour.
    const BOOL bEnable = m_nPattern == kMixedValue || m_nPattern > kLastPlainPattern ? TRUE : FALSE;
    for (int nID : {IDC_BACK_PATTERN_COLOR_LABEL, IDC_BACK_PATTERN_COLOR})
        if (CWnd* pItem = GetDlgItem(nID))
            pItem->EnableWindow(bEnable);
}

void CBackgroundConfig::OnBackColor()
{
    // Picking a colour ends the mixed state, so it is shown from now on and OK gives it to all the
    // elements.
    m_nBackground = static_cast<int>(m_backColor.GetColor());
    m_backColor.ShowColor(true);
    RedrawSample();
}

void CBackgroundConfig::OnPatternColor()
{
    m_nPatternColor = static_cast<int>(m_patternColor.GetColor());
    m_patternColor.ShowColor(true);
    RedrawSample();
}

void CBackgroundConfig::OnPatternChange()
{
    const int nSel = m_patterns.GetCurSel();
    // Item data is one above the stored pattern: item 3 is pattern 2. Without a selection the
    // working value stays.
    if (nSel >= 0)
        m_nPattern = static_cast<int>(m_patterns.GetItemData(nSel)) - 1;
    EnablePatternColor();
    RedrawSample();
}

void CBackgroundConfig::DrawSample(CDC* pDC)
{
    const CRect rc = GetSampleRect();
    if (rc.IsRectEmpty())
        return;
    const COLORREF clrBack =
        m_nBackground != kMixedValue ? static_cast<COLORREF>(m_nBackground) : kBackgroundConfigWhite;
    const COLORREF clrPattern =
        m_nPatternColor != kMixedValue ? static_cast<COLORREF>(m_nPatternColor) : kBackgroundConfigBlack;
    // Mixed values are drawn with substitutes, brush pattern 1 on white, which affect the sample
    // only and are not stored.
    CPatternBrush brush(m_nPattern != kMixedValue ? static_cast<UINT>(m_nPattern + 1) : 1U, clrBack, clrPattern);
    pDC->FillRect(&rc, &brush);
}

void CBackgroundConfig::OnOK()
{
    CFigurePageBase::OnOK();
    // A value still mixed is skipped, so each element keeps its own; the other values go to every
    // element, changed or not.
    for (COlvoObject* p : Elements(false))
    {
        if (m_nBackground != kMixedValue)
            p->SetBackground(static_cast<COLORREF>(m_nBackground));
        if (m_nPatternColor != kMixedValue)
            p->SetTextBackColor(static_cast<COLORREF>(m_nPatternColor));
        if (m_nPattern != kMixedValue)
            p->GetStyle(true)->WidthHigh = static_cast<WORD>(m_nPattern);
    }
}
