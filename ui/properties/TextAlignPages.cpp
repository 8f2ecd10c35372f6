/*
 * Fills the text property pages from the selected elements and writes the edits back on OK. The
 * alignment and margin pages merge the selection into one set of values, marking those that differ
 * as mixed, while the theme page works on the first theme frame it finds. On the text frame and
 * note pages, handlers store each edit, flag it as touched and repaint a sample made by applying
 * the page's values to a scratch element. OK sends the real elements through the same apply
 * method, which then writes just what was touched, changed or reset, so untouched differences
 * survive.
 */
#include "ui/properties/TextAlignPages.h"

#include "foundation/window/WindowUtil.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "framework/win/Edit.h"
#include "framework/win/PaintDc.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/TextAlignDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace
{

constexpr UINT IDS_NONE = 40020;
constexpr UINT IDS_NUMBER_STYLES = 40232;
// The ids run on from here in the order left, right, up, down. ShowExpandSummary adds the side's
// index, so down is 40329 + 3 = 40332.
constexpr UINT IDS_EXPAND_LEFT = 40329;
constexpr UINT IDS_EXPAND_NEVER = 40333;

// The direction buttons by the code each selects.
constexpr UINT kDirectionButtons[7] = {IDC_TA_DIR_NORMAL,      IDC_TA_DIR_VERT_DOWN, IDC_TA_DIR_VERT,
                                       IDC_TA_DIR_VERT_TURNED, IDC_TA_DIR_DOWN,      IDC_TA_DIR_UP,
                                       IDC_TA_DIR_TURNED};
// These controls are hidden as a group when the selection holds a table cell.
constexpr UINT kBulletControls[] = {IDC_TA_BULLET_GROUP, IDC_TA_BULLET_LABEL, IDC_TA_BULLET,
                                    IDC_TA_BULLET_HINT,  IDC_TA_NUMBER_LABEL, IDC_TA_NUMBER_STYLE};
// The AutoExpand bits of the flags left, right, up and down.
constexpr DWORD kExpandBits[4] = {1, 2, 4, 8};
// The third state of an expand flag, beside 0 for off and 1 for on: the selected elements disagree
// about that side.
constexpr int kMixedFlag = 2;
constexpr int kNumberStyles = 7;

COlvoObjectPropertyPage* MakeTextAlign(const PropertyPageArgs& args)
{
    return new CTextAlign(args.pList);
}
COlvoObjectPropertyPage* MakeTitleAlign(const PropertyPageArgs& args)
{
    return new CTitleAlign(args.pList);
}
COlvoObjectPropertyPage* MakeDataInfoAlign(const PropertyPageArgs& args)
{
    return new CDataInfoAlign(args.pList);
}
COlvoObjectPropertyPage* MakeTextMargin(const PropertyPageArgs& args)
{
    return new CTextMargin(args.pList);
}
COlvoObjectPropertyPage* MakeThemeBoxText(const PropertyPageArgs& args)
{
    return new CThemeBoxText(args.pList);
}

// Constructing these objects at start-up ties each page kind to its maker, so the pages can be
// created without naming their classes elsewhere.
const PropertyPageRegistration s_textAlign(PropertyPageKind::TextAlign, &MakeTextAlign);
const PropertyPageRegistration s_titleAlign(PropertyPageKind::TitleAlign, &MakeTitleAlign);
const PropertyPageRegistration s_dataInfoAlign(PropertyPageKind::DataInfoAlign, &MakeDataInfoAlign);
const PropertyPageRegistration s_textMargin(PropertyPageKind::TextMargin, &MakeTextMargin);
const PropertyPageRegistration s_themeBoxText(PropertyPageKind::ThemeBoxText, &MakeThemeBoxText);

// The order left, top, right, bottom is the one CMarginBoxes::IdOf uses, so one index means the
// same side in the values, the boxes and the touched flags.
std::array<int, 4> SidesOf(const RECT& rc)
{
    return {static_cast<int>(rc.left), static_cast<int>(rc.top), static_cast<int>(rc.right),
            static_cast<int>(rc.bottom)};
}

// Each side merges on its own: margins 2,2,2,2 and 2,5,2,2 leave just the top mixed.
void MergeSides(std::array<int, 4>& sides, const RECT& rc)
{
    const std::array<int, 4> other = SidesOf(rc);
    for (size_t i = 0; i < sides.size(); ++i)
        MergeValue(sides[i], other[i]);
}

// Only the sides typed on the page count.
std::array<int, 4> TouchedSides(const std::array<int, 4>& sides, const std::array<bool, 4>& touched)
{
    std::array<int, 4> result = sides;
    // An untouched side becomes -1, which MergeMargin skips. With sides 2,5,2,2 and just the top
    // touched, the result is -1,5,-1,-1.
    for (size_t i = 0; i < result.size(); ++i)
        if (!touched[i])
            result[i] = -1;
    return result;
}

void ShowControl(CWnd& page, UINT nID, bool bShow)
{
    if (CWnd* p = page.GetDlgItem(static_cast<int>(nID)))
        p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void EnableControl(CWnd& page, UINT nID, bool bEnable)
{
    if (CWnd* p = page.GetDlgItem(static_cast<int>(nID)))
        p->EnableWindow(bEnable ? TRUE : FALSE);
}

// The white sample rectangle in its sunken frame, 4 pixels in: where a note
// or theme frame sample stands.
CRect DrawFramedWhite(CDC* pDC, const CRect& rcArea)
{
    CRect rc = rcArea;
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    pDC->Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    rc.DeflateRect(4, 4);
    return rc;
}

// A copy to draw: unhooked from its parent, so fitting it lays out no real
// island around it.
std::unique_ptr<COlvoObject> SampleCopy(const COlvoObject& source)
{
    auto pCopy = std::make_unique<COlvoObject>(&source);
    pCopy->SetParent(nullptr);
    return pCopy;
}

void DrawFittedSample(CDC* pDC, const CRect& rc, COlvoObject& element)
{
    if (rc.IsRectEmpty())
        return;
    // The element is resized to its content before it is drawn, which changes it, so callers pass
    // a copy or a fresh element and not one from the document.
    element.FitToContent();
    // The saved state confines the clip to this sample; without the restore, later drawing on the
    // same context would stay clipped.
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rc);
    element.DrawPreview(pDC, rc, true, false, true);
    pDC->RestoreDC(nSaved);
}

// The alignments of the selection written once changed or reset: a reset
// alone leaves the alignment group to the named style.
void WriteAlignments(COlvoObject& e, int nHorz, int nVert, bool bChanged, bool bReset)
{
    if (!bChanged && !bReset)
        return;
    if (nHorz != kMixedValue)
        e.SetAlignHorz(nHorz);
    if (nVert != kMixedValue)
        e.SetAlignVert(nVert);
    // The modified bit is updated if at least one alignment was written. When both are mixed,
    // nothing was set and the element's style keeps its bit as it is.
    if (nHorz != kMixedValue || nVert != kMixedValue)
        ApplyModifiedBit(*e.GetStyle(), StyleData::ModifiedAlign, bReset, bChanged);
}

} // namespace

// ---------------------------------------------------------------------------

QWidget* CTextSampleArea::CreateWidget(QWidget* pParentWidget)
{
    // A plain window, painted through OnPaint.
    return CWnd::CreateWidget(pParentWidget);
}

void CTextSampleArea::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The page supplies the drawing as a callback that captures it, so the area must not paint
    // after the page's members are gone.
    if (m_paint)
        m_paint(&dc, rc);
}

BOOL CTextSampleArea::OnEraseBkgnd(CDC*)
{
    // Reporting the background as erased avoids a flash before each repaint. In return the
    // callback has to fill the whole client area itself, as the DrawSample methods do first.
    return TRUE;
}

// ---------------------------------------------------------------------------

UINT CMarginBoxes::IdOf(int nSide)
{
    constexpr UINT ids[4] = {IDC_TA_MARGIN_LEFT, IDC_TA_MARGIN_TOP, IDC_TA_MARGIN_RIGHT, IDC_TA_MARGIN_BOTTOM};
    return ids[nSide];
}

void CMarginBoxes::Attach(CDataExchange* pDX)
{
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, static_cast<int>(IdOf(i)), m_edits[static_cast<size_t>(i)]);
}

void CMarginBoxes::SetRange(int nLower, int nUpper)
{
    for (CNumericEdit& edit : m_edits)
        edit.SetRange(nLower, nUpper);
}

// A negative side blanks its box, which is how a mixed margin is shown. Zero is a real margin and
// appears as a number.
void CMarginBoxes::Show(const std::array<int, 4>& sides)
{
    for (size_t i = 0; i < sides.size(); ++i)
    {
        if (m_edits[i].GetSafeHwnd() == nullptr)
            continue;
        if (sides[i] >= 0)
            m_edits[i].SetValue(sides[i]);
        else
            m_edits[i].SetWindowText("");
    }
}

// An empty box reads as -1 and a typed 0 as 0, so the text is tested before the number is taken.
// Callers depend on this to tell "leave the side alone" from "no margin". A box without a window
// also gives -1.
std::array<int, 4> CMarginBoxes::Read() const
{
    std::array<int, 4> sides{-1, -1, -1, -1};
    for (size_t i = 0; i < sides.size(); ++i)
    {
        if (m_edits[i].GetSafeHwnd() == nullptr)
            continue;
        CString text;
        m_edits[i].GetWindowText(text);
        text.Trim();
        if (!text.IsEmpty())
            sides[i] = std::max(0, m_edits[i].GetValue());
    }
    return sides;
}

// Sides below zero keep the value of the given rectangle. Margins 1,2,3,4 merged with -1,8,-1,-1
// give 1,8,3,4, so elements with different margins can take one new side and keep the rest.
RECT MergeMargin(RECT rc, const std::array<int, 4>& sides)
{
    if (sides[CMarginBoxes::Left] >= 0)
        rc.left = sides[CMarginBoxes::Left];
    if (sides[CMarginBoxes::Top] >= 0)
        rc.top = sides[CMarginBoxes::Top];
    if (sides[CMarginBoxes::Right] >= 0)
        rc.right = sides[CMarginBoxes::Right];
    if (sides[CMarginBoxes::Bottom] >= 0)
        rc.bottom = sides[CMarginBoxes::Bottom];
    return rc;
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CTextAlign, CTextAlignPage)
ON_COMMAND_RANGE(IDC_TA_DIR_NORMAL, IDC_TA_DIR_TURNED, &CTextAlign::OnDirection),
    ON_EN_CHANGE(IDC_TA_MARGIN_LEFT, &CTextAlign::OnMarginChange),
    ON_EN_CHANGE(IDC_TA_MARGIN_TOP, &CTextAlign::OnMarginChange),
    ON_EN_CHANGE(IDC_TA_MARGIN_RIGHT, &CTextAlign::OnMarginChange),
    ON_EN_CHANGE(IDC_TA_MARGIN_BOTTOM, &CTextAlign::OnMarginChange),
    ON_EN_CHANGE(IDC_TA_BULLET, &CTextAlign::OnBulletChange),
    ON_CBN_SELCHANGE(IDC_TA_NUMBER_STYLE, &CTextAlign::OnBulletChange),
    ON_CBN_SELCHANGE(IDC_TA_RULE_LINE, &CTextAlign::OnRuleLine),
    ON_BN_CLICKED(IDC_TA_RULE_COLOR, &CTextAlign::OnRuleColor),
    ON_CONTROL(PCN_DROPDOWN, IDC_TA_EXPAND, &CTextAlign::OnExpandDrop),
    ON_CONTROL(PCN_CLOSEUP, IDC_TA_EXPAND, &CTextAlign::OnExpandClosed),
    END_COMMAND_MAP()

        CTextAlign::CTextAlign(COlvoObject* pList)
    : CTextAlignPage(IDD_TEXT_FRAME_ALIGN), m_pList(pList),
      m_area([this](CDC* pDC, const CRect& rc) { DrawSample(pDC, rc); })
{
}

// The picker and the page window are closed here, while the controls held as members still exist.
// The base destructor runs after those members are destroyed, which would be too late.
CTextAlign::~CTextAlign()
{
    m_picker.Show(false);
    m_picker.DestroyWindow();
    DestroyWindow();
}

void CTextAlign::DoDataExchange(CDataExchange* pDX)
{
    // The page paints its own sample; the base's sample control is not used.
    COlvoObjectPropertyPage::DoDataExchange(pDX);
    for (size_t i = 0; i < m_directions.size(); ++i)
        DDX_Control(pDX, static_cast<int>(kDirectionButtons[i]), m_directions[i]);
    m_marginBoxes.Attach(pDX);
    DDX_Control(pDX, IDC_TA_RULE_LINE, m_ruleLine);
    DDX_Control(pDX, IDC_TA_RULE_COLOR, m_ruleColor);
    DDX_Control(pDX, IDC_TA_SAMPLE, m_area);
}

// Swaps the template's placeholder for the custom drop-down box. Position, tab order and enabled
// state are taken from the placeholder, so it can be destroyed only after they are copied. The new
// box takes over its id, which keeps the command map entries working. If the template has no
// placeholder, neither box nor picker is created, and the code that uses them tests for a window
// first.
void CTextAlign::ReplaceExpandBox()
{
    CWnd* pHolder = GetDlgItem(IDC_TA_EXPAND);
    if (pHolder == nullptr)
        return;
    CRect rc;
    GetWindowRectInParent(pHolder, &rc);
    m_expandBox.Create(WS_VISIBLE | WS_TABSTOP | WS_GROUP, rc, this, IDC_TA_EXPAND);
    // Placing the box right behind the placeholder in the window order gives it the same place in
    // the tab order.
    m_expandBox.SetWindowPos(pHolder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_expandBox.EnableWindow(pHolder->IsWindowEnabled());
    pHolder->DestroyWindow();
    m_picker.Create(this, IDC_TA_EXPAND);
}

BOOL CTextAlign::OnInitDialog()
{
    // Filling the edits and combos can send change notifications. The handlers for margins,
    // bullets and rule lines return while this flag is set, so nothing is marked as touched by the
    // page itself.
    m_bLoading = true;
    CTextAlignPage::OnInitDialog();

    for (size_t i = 0; i < m_directions.size(); ++i)
        m_directions[i].SetDirection(static_cast<int>(i));
    m_marginBoxes.SetRange(0, 99);
    if (auto* pBullet = static_cast<CEdit*>(GetDlgItem(IDC_TA_BULLET)))
        pBullet->LimitText(32);
    if (auto* pStyles = static_cast<CComboBox*>(GetDlgItem(IDC_TA_NUMBER_STYLE)))
    {
        // One string holds all the style names, separated by line feeds. For "A\nB" the first pass
        // adds "A" and moves to 2, the second finds no line feed and adds "B" up to the end at 3.
        // Later passes start at the end and add empty rows, so the list gets its seven rows and a
        // row number stays usable as a style number.
        const CString all = LoadProgramString(IDS_NUMBER_STYLES);
        int nStart = 0;
        for (int i = 0; i < kNumberStyles; ++i)
        {
            int nEnd = all.Find('\n', nStart);
            if (nEnd < 0)
                nEnd = all.GetLength();
            pStyles->AddString(all.Mid(nStart, nEnd - nStart));
            nStart = std::min(nEnd + 1, all.GetLength());
        }
    }
    m_strNone = LoadProgramString(IDS_NONE);
    m_ruleLine.Fill();
    // Putting the "none" entry in row 0 moves the filled rows down by one, so the row number is
    // the rule line value and 0 means no line.
    const int nNone = m_ruleLine.InsertString(0, m_strNone.GetString());
    // The item data points into m_strNone's own buffer, so that string must stay unchanged for as
    // long as the combo may use it.
    if (nNone >= 0)
        m_ruleLine.SetItemData(nNone, reinterpret_cast<DWORD_PTR>(m_strNone.GetString()));
    m_ruleLine.SetCurSel(0);
    ReplaceExpandBox();

    bool bFirst = true;
    for (COlvoObject* p : SelectedPageElements(m_pList, false))
    {
        int nHorz = 0, nVert = 0;
        p->GetAlignment(nHorz, nVert);
        CString strBullet;
        int nStyle = 0;
        p->GetListFormat(strBullet, nStyle);
        const DWORD dwExpand = p->GetAutoExpand();
        std::array<int, 4> expand{};
        // Each bit becomes a flag of its own so that the sides can be merged separately. A value
        // of 5 is 1 + 4, which gives 1,0,1,0: left and up.
        for (size_t i = 0; i < expand.size(); ++i)
            expand[i] = (dwExpand & kExpandBits[i]) != 0 ? 1 : 0;
        if (bFirst)
        {
            m_nAlignHorz = nHorz;
            m_nAlignVert = nVert;
            m_nDirection = p->GetTextDirection();
            m_margins = SidesOf(p->GetTextMargin());
            m_strBullet = strBullet;
            m_nNumberStyle = nStyle;
            m_nRuleLine = p->GetRuleLine();
            m_clrRule = p->GetRuleLineColor();
            m_expand = expand;
            bFirst = false;
        }
        else
        {
            MergeValue(m_nAlignHorz, nHorz);
            MergeValue(m_nAlignVert, nVert);
            MergeValue(m_nDirection, p->GetTextDirection());
            MergeSides(m_margins, p->GetTextMargin());
            // Bullet text and number style are set by one call, so they count as a single value: a
            // difference in either makes both mixed.
            if (strBullet != m_strBullet || nStyle != m_nNumberStyle)
            {
                m_strBullet.Empty();
                m_nNumberStyle = kMixedValue;
            }
            MergeValue(m_nRuleLine, p->GetRuleLine());
            if (m_clrRule != p->GetRuleLineColor())
                m_clrRule = static_cast<COLORREF>(kMixedValue);
            // Once a side is mixed it stays so, because 2 equals neither of the flag values 0 and
            // 1 that a later element can bring.
            for (size_t i = 0; i < expand.size(); ++i)
                if (m_expand[i] != expand[i])
                    m_expand[i] = kMixedFlag;
        }
        // One cell in the selection is enough to hide the bullet and expand controls for the whole
        // page.
        if (p->IsTableCell())
            m_bCells = true;
    }
    // Kept for ApplyToElement, which compares it with the flags at OK to tell whether the user
    // changed the expansion.
    m_expandAtStart = m_expand;
    m_picker.m_nLeft = m_expand[0];
    m_picker.m_nRight = m_expand[1];
    m_picker.m_nUp = m_expand[2];
    m_picker.m_nDown = m_expand[3];

    // Shown.
    ShowDirection();
    m_marginBoxes.Show(m_margins);
    SetDlgItemText(IDC_TA_BULLET, m_strBullet);
    if (auto* pStyles = static_cast<CComboBox*>(GetDlgItem(IDC_TA_NUMBER_STYLE)))
        pStyles->SetCurSel(m_nNumberStyle);
    // A mixed value or one outside the listed rows selects nothing. Row kIndexedItems is still
    // valid because of the extra "none" row at the top.
    m_ruleLine.SetCurSel(m_nRuleLine >= 0 && m_nRuleLine <= CLineComboBase::kIndexedItems ? m_nRuleLine : -1);
    const bool bColorKnown = m_clrRule != static_cast<COLORREF>(kMixedValue) && m_nRuleLine != kMixedValue;
    if (m_clrRule != static_cast<COLORREF>(kMixedValue))
        m_ruleColor.SetColor(m_clrRule);
    // The colour stays blank when the selected elements differ in colour or in rule line.
    m_ruleColor.ShowColor(bColorKnown);

    if (m_bCells)
    {
        for (UINT nID : kBulletControls)
            ShowControl(*this, nID, false);
        ShowControl(*this, IDC_TA_EXPAND_LABEL, false);
        if (m_expandBox.GetSafeHwnd() != nullptr)
            m_expandBox.ShowWindow(SW_HIDE);
    }
    else
        ShowExpandSummary();
    // The base class showed its default alignments before the selection had been read, so the
    // radios are set again from the merged values, and the flags are cleared after that.
    UpdateControls();
    m_bChanged = false;
    m_bReset = false;
    m_bLoading = false;
    return TRUE;
}

// The pressed look of the buttons shows the current direction. A mixed direction matches no index
// and leaves all seven released. UpdateRuleLineControls reads this state back, so it has to be set
// before the sample is updated.
void CTextAlign::ShowDirection()
{
    for (size_t i = 0; i < m_directions.size(); ++i)
        if (m_directions[i].GetSafeHwnd() != nullptr)
            m_directions[i].SetState(static_cast<int>(i) == m_nDirection ? TRUE : FALSE);
}

void CTextAlign::UpdateControls()
{
    CTextAlignPage::UpdateControls();
}

void CTextAlign::UpdateSample()
{
    if (GetSafeHwnd() == nullptr)
        return;
    // The base class calls UpdateSample after each alignment click, so refreshing here also keeps
    // the rule line controls right when centring is turned on or off.
    UpdateRuleLineControls();
    if (m_area.GetSafeHwnd() != nullptr)
    {
        m_area.Invalidate();
        m_area.UpdateWindow();
    }
}

// Allows rule lines only while the text is neither centred nor justified across its lines. For
// direction codes 1, 4 and 5 the horizontal radios decide, for the other codes the vertical ones.
// Code 0 with the middle radio checked disables the controls, while code 1 with middle checked
// leaves them enabled. With no button pressed, as for a mixed direction, they stay enabled.
void CTextAlign::UpdateRuleLineControls()
{
    int nChecked = -1;
    // This tests the pressed state that ShowDirection sets on the chosen button.
    for (size_t i = 0; i < m_directions.size(); ++i)
        if (m_directions[i].GetSafeHwnd() != nullptr && (m_directions[i].GetState() & 0x0004) != 0)
            nChecked = static_cast<int>(i);
    bool bAllowed = true;
    if (nChecked == 1 || nChecked == 4 || nChecked == 5)
        bAllowed = IsDlgButtonChecked(IDC_TEXT_ALIGN_CENTER) != BST_CHECKED &&
                   IsDlgButtonChecked(IDC_TEXT_ALIGN_JUSTIFY) != BST_CHECKED;
    else if (nChecked >= 0)
        bAllowed = IsDlgButtonChecked(IDC_TEXT_ALIGN_MIDDLE) != BST_CHECKED &&
                   IsDlgButtonChecked(IDC_TEXT_ALIGN_VJUSTIFY) != BST_CHECKED;
    EnableControl(*this, IDC_TA_RULE_LABEL, bAllowed);
    EnableControl(*this, IDC_TA_RULE_LINE, bAllowed);
    // A colour needs a line to apply to, so "none" disables it. A mixed rule line does not, since
    // some elements may have a line.
    EnableControl(*this, IDC_TA_RULE_COLOR, bAllowed && m_nRuleLine != 0);
}

// One mixed side leaves the box empty, because no single summary fits the selection. Otherwise the
// sides that are on are joined by commas: flags 1,0,0,1 give the left and down names. With no side
// on, the "never" text is shown.
void CTextAlign::ShowExpandSummary()
{
    if (m_expandBox.GetSafeHwnd() == nullptr)
        return;
    CString text;
    if (std::find(m_expand.begin(), m_expand.end(), kMixedFlag) == m_expand.end())
    {
        for (size_t i = 0; i < m_expand.size(); ++i)
        {
            if (m_expand[i] != 1)
                continue;
            if (!text.IsEmpty())
                text += ", ";
            text += LoadProgramString(IDS_EXPAND_LEFT + static_cast<UINT>(i));
        }
        if (text.IsEmpty())
            text = LoadProgramString(IDS_EXPAND_NEVER);
    }
    m_expandBox.SetText(text);
}

void CTextAlign::OnDirection(UINT nID)
{
    // The position in the table is the direction code, so the button ids need not follow the order
    // of the codes.
    const auto* it = std::find(std::begin(kDirectionButtons), std::end(kDirectionButtons), nID);
    if (it == std::end(kDirectionButtons))
        return;
    m_nDirection = static_cast<int>(it - std::begin(kDirectionButtons));
    m_bDirectionTouched = true;
    // A push button springs back after a click, so the chosen one is pressed again before
    // UpdateSample reads the states.
    ShowDirection();
    UpdateSample();
}

void CTextAlign::OnMarginChange()
{
    if (m_bLoading)
        return;
    const std::array<int, 4> typed = m_marginBoxes.Read();
    // The four boxes share this handler, and comparing with the stored values finds the one that
    // changed. With 2,2,2,2 stored and 5 typed at the top, just the top is stored and flagged. A
    // flag stays set even if the old number is typed again. An emptied box is stored as -1, which
    // later leaves the element's own side in place.
    for (size_t i = 0; i < typed.size(); ++i)
        if (typed[i] != m_margins[i])
        {
            m_margins[i] = typed[i];
            m_marginTouched[i] = true;
        }
    UpdateSample();
}

void CTextAlign::OnBulletChange()
{
    if (m_bLoading)
        return;
    GetDlgItemText(IDC_TA_BULLET, m_strBullet);
    if (auto* pStyles = static_cast<CComboBox*>(GetDlgItem(IDC_TA_NUMBER_STYLE)))
        m_nNumberStyle = pStyles->GetCurSel();
    m_bBulletTouched = true;
    UpdateSample();
}

void CTextAlign::OnRuleLine()
{
    if (m_bLoading)
        return;
    m_nRuleLine = m_ruleLine.GetCurSel();
    m_bRuleTouched = true;
    UpdateSample();
}

void CTextAlign::OnRuleColor()
{
    m_clrRule = m_ruleColor.GetColor();
    // The colour may have been left blank for a mixed selection; once the user picks one it is
    // known and can be shown.
    m_ruleColor.ShowColor(true);
    m_bRuleColorTouched = true;
    UpdateSample();
}

// A drop on the box means one of three things. With the picker open, it closes the picker and
// takes over the choice. With the picker already closed by itself but still marked as shown, it
// just folds up the box. Otherwise it opens the picker and marks it as shown, so that the next
// drop can be told apart.
void CTextAlign::OnExpandDrop()
{
    if (m_picker.GetSafeHwnd() == nullptr)
        return;
    if (m_picker.IsOpen())
    {
        m_picker.Show(false);
        m_bPickerShown = false;
        OnExpandClosed();
        return;
    }
    if (m_bPickerShown)
    {
        // The picker closed itself, and the click it gave the box dropped
        // a box that had already closed up (it lost the focus to the
        // picker): this drop ends the choice.
        m_bPickerShown = false;
        m_expandBox.CloseUp(TRUE);
        return;
    }
    m_picker.Show(true);
    m_bPickerShown = true;
}

void CTextAlign::ReadPicker()
{
    // The order left, right, up, down has to match kExpandBits, since ApplyToElement pairs the two
    // by index.
    m_expand = {m_picker.m_nLeft, m_picker.m_nRight, m_picker.m_nUp, m_picker.m_nDown};
}

void CTextAlign::OnExpandClosed()
{
    // The box also closes up when it loses the focus to the picker. The mark is kept while the
    // picker is open, so OnExpandDrop can still recognise the drop that follows.
    if (!m_picker.IsOpen())
        m_bPickerShown = false;
    ReadPicker();
    ShowExpandSummary();
    UpdateSample();
}

// Writes the page's values to one element in either of two ways. With bAll, as the sample uses it,
// each value that is not mixed is applied, so the sample shows the page as it stands. Without it,
// a value also has to be touched, changed or reset, which lets a selection with different settings
// take one edit and keep the rest.
void CTextAlign::ApplyToElement(COlvoObject* pElement, bool bAll)
{
    if (pElement == nullptr)
        return;
    COlvoObject& e = *pElement;
    const bool bCell = e.IsTableCell();
    // Cached drawings would still show the old settings. A cell's parent may hold a drawing that
    // includes the cell, so its cache is dropped too.
    e.ClearDrawCache();
    if (bCell && e.GetParent() != nullptr)
        e.GetParent()->ClearDrawCache();

    if (bAll)
    {
        if (m_nAlignHorz != kMixedValue)
            e.SetAlignHorz(m_nAlignHorz);
        if (m_nAlignVert != kMixedValue)
            e.SetAlignVert(m_nAlignVert);
    }
    else
        WriteAlignments(e, m_nAlignHorz, m_nAlignVert, m_bChanged, m_bReset);
    if (m_nDirection != kMixedValue && (bAll || m_bDirectionTouched))
        e.SetTextDirection(m_nDirection);
    const std::array<int, 4> sides = bAll ? m_margins : TouchedSides(m_margins, m_marginTouched);
    // The margin is set only if some side has a value, so an element without a margin edit gets no
    // call that could alter its state.
    if (std::any_of(sides.begin(), sides.end(), [](int n) { return n >= 0; }))
        e.SetTextMargin(MergeMargin(e.GetTextMargin(), sides));
    if (m_nNumberStyle != kMixedValue && (bAll || m_bBulletTouched))
        e.SetListFormat(m_strBullet, m_nNumberStyle);
    if (m_nRuleLine != kMixedValue && (bAll || m_bRuleTouched))
        e.SetRuleLine(static_cast<BYTE>(m_nRuleLine));
    if (m_clrRule != static_cast<COLORREF>(kMixedValue) && (bAll || m_bRuleColorTouched))
        e.SetRuleLineColor(m_clrRule);

    // Cells do not take the expand flags. Other elements skip them at OK when the flags are the
    // same as when the page opened.
    if (bCell || (!bAll && m_expand == m_expandAtStart))
        return;
    // Starting from the element's own bits preserves the mixed sides. With 5 on the element and
    // flags 0,2,1,1, left is cleared, right is kept off, up stays on and down is added, giving 4 +
    // 8 = 12.
    DWORD dwExpand = e.GetAutoExpand();
    for (size_t i = 0; i < m_expand.size(); ++i)
    {
        if (m_expand[i] == 0)
            dwExpand &= ~kExpandBits[i];
        else if (m_expand[i] == 1)
            dwExpand |= kExpandBits[i];
    }
    // A growing frame needs a size to grow by.
    StyleData* pDiagram = e.GetStyle(false);
    if (dwExpand != 0 && pDiagram != nullptr && static_cast<WORD>(pDiagram->FontSize) == 0)
        pDiagram->FontSize = static_cast<short>(e.GetFontHeight());
    e.SetAutoExpand(dwExpand);
}

void CTextAlign::DrawSample(CDC* pDC, const CRect& rcArea)
{
    CRect rc = rcArea;
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    DrawSunkenSampleFrame(pDC, rc);
    // The last column and row are left out so that the sample does not draw over that part of the
    // frame.
    rc.right -= 1;
    rc.bottom -= 1;
    if (rc.IsRectEmpty())
        return;
    // The sample is a temporary text box with the application's styles, so values that are mixed
    // on the page fall back to its defaults and no selected element is altered.
    COlvoObject sample(ElementKind::TextBox, &GetAppStyleTable());
    ApplyToElement(&sample, true);
    // Expansion is turned off after the page's values are applied; otherwise the sample could
    // outgrow the rectangle it is meant to fill.
    sample.SetAutoExpand(0);
    sample.SetStyleForeground(CLR_NONE, true);
    CString text;
    // The sample's text is the caption of the area control, so the dialog template decides what is
    // shown.
    m_area.GetWindowText(text);
    sample.SetText(text);
    sample.SetRect(rc);
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rc);
    sample.DrawPreview(pDC, rc, true, false, true);
    pDC->RestoreDC(nSaved);
}

void CTextAlign::OnOK()
{
    if (m_picker.GetSafeHwnd() != nullptr)
    {
        // OK can arrive while the picker is still open, before OnExpandClosed has read it. The
        // picker is hidden and read here so that its last choice is included.
        if (m_picker.IsOpen())
            m_picker.Show(false);
        ReadPicker();
    }
    for (COlvoObject* p : SelectedPageElements(m_pList, false))
        ApplyToElement(p);
    CTextAlignPage::OnOK();
}

// ---------------------------------------------------------------------------

CTitleAlign::CTitleAlign(COlvoObject* pList) : CTextAlignPage(IDD_TITLE_ALIGN), m_pList(pList)
{
    // The heading's text stands centred up and down; the sample shows so.
    m_nAlignVert = 1;
    SetVertLocked(true);
}

CTitleAlign::~CTitleAlign()
{
    DestroyWindow();
}

BOOL CTitleAlign::OnInitDialog()
{
    CTextAlignPage::OnInitDialog();
    bool bFirst = true;
    for (COlvoObject* p : SelectedPageElements(m_pList, false))
    {
        if (bFirst)
        {
            m_nAlignHorz = p->GetAlignHorz();
            bFirst = false;
        }
        else
            MergeValue(m_nAlignHorz, p->GetAlignHorz());
    }
    // The base class set the radios from its default before the selection was merged, so they are
    // set again here.
    UpdateControls();
    m_bChanged = false;
    m_bReset = false;
    return TRUE;
}

void CTitleAlign::OnOK()
{
    // Passing the mixed value for the vertical alignment makes WriteAlignments skip it, so the
    // fixed centring used for the sample never reaches a heading.
    for (COlvoObject* p : SelectedPageElements(m_pList, false))
        WriteAlignments(*p, m_nAlignHorz, kMixedValue, m_bChanged, m_bReset);
    CTextAlignPage::OnOK();
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CDataInfoAlign, CTextAlignPage)
ON_EN_CHANGE(IDC_TA_MARGIN_LEFT, &CDataInfoAlign::OnMarginChange),
    ON_EN_CHANGE(IDC_TA_MARGIN_TOP, &CDataInfoAlign::OnMarginChange),
    ON_EN_CHANGE(IDC_TA_MARGIN_RIGHT, &CDataInfoAlign::OnMarginChange),
    ON_EN_CHANGE(IDC_TA_MARGIN_BOTTOM, &CDataInfoAlign::OnMarginChange),
    END_COMMAND_MAP()

        CDataInfoAlign::CDataInfoAlign(COlvoObject* pList)
    : CTextAlignPage(IDD_DATA_INFO_ALIGN), m_pList(pList),
      m_area([this](CDC* pDC, const CRect& rc) { DrawSample(pDC, rc); })
{
    // Notes have no vertical alignment here.
    SetVertLocked(true);
}

CDataInfoAlign::~CDataInfoAlign()
{
    // The sample area's callback calls into this page, so its window is closed before the members
    // it draws from are destroyed.
    DestroyWindow();
}

void CDataInfoAlign::DoDataExchange(CDataExchange* pDX)
{
    // The direct base is passed over on purpose in this call: it would attach m_sample, whereas
    // this page draws in m_area.
    COlvoObjectPropertyPage::DoDataExchange(pDX);
    m_marginBoxes.Attach(pDX);
    DDX_Control(pDX, IDC_TA_SAMPLE, m_area);
}

BOOL CDataInfoAlign::OnInitDialog()
{
    // Set until the boxes are filled, so that the change notifications from Show do not flag
    // margins as typed.
    m_bLoading = true;
    CTextAlignPage::OnInitDialog();
    m_marginBoxes.SetRange(0, 99);
    bool bFirst = true;
    for (COlvoObject* p : SelectedPageElements(m_pList, false))
    {
        if (bFirst)
        {
            m_nAlignHorz = p->GetAlignHorz();
            m_margins = SidesOf(p->GetTextMargin());
            bFirst = false;
            continue;
        }
        MergeValue(m_nAlignHorz, p->GetAlignHorz());
        MergeSides(m_margins, p->GetTextMargin());
    }
    m_marginBoxes.Show(m_margins);
    UpdateControls();
    m_bChanged = false;
    m_bReset = false;
    m_bLoading = false;
    return TRUE;
}

void CDataInfoAlign::UpdateSample()
{
    // The base version is not called because its sample control has no window on this page. The
    // test for a window matters too, as updates can come before the controls are attached.
    if (m_area.GetSafeHwnd() != nullptr)
    {
        m_area.Invalidate();
        m_area.UpdateWindow();
    }
}

void CDataInfoAlign::OnMarginChange()
{
    if (m_bLoading)
        return;
    const std::array<int, 4> typed = m_marginBoxes.Read();
    for (size_t i = 0; i < typed.size(); ++i)
        if (typed[i] != m_margins[i])
        {
            m_margins[i] = typed[i];
            m_marginTouched[i] = true;
        }
    UpdateSample();
}

// Follows the same scheme as the text frame page for alignment and margins: everything known for
// the sample, and just the edits for the real notes. The vertical alignment is passed as mixed and
// so stays as the note has it.
void CDataInfoAlign::ApplyToElement(COlvoObject* pNote, bool bAll)
{
    if (pNote == nullptr)
        return;
    if (bAll)
    {
        if (m_nAlignHorz != kMixedValue)
            pNote->SetAlignHorz(m_nAlignHorz);
    }
    else
        WriteAlignments(*pNote, m_nAlignHorz, kMixedValue, m_bChanged, m_bReset);
    const std::array<int, 4> sides = bAll ? m_margins : TouchedSides(m_margins, m_marginTouched);
    if (std::any_of(sides.begin(), sides.end(), [](int n) { return n >= 0; }))
        pNote->SetTextMargin(MergeMargin(pNote->GetTextMargin(), sides));
}

void CDataInfoAlign::DrawSample(CDC* pDC, const CRect& rcArea)
{
    const CRect rc = DrawFramedWhite(pDC, rcArea);
    const std::vector<COlvoObject*> notes = SelectedPageElements(m_pList, false);
    // A single selected note is copied so that the sample shows its own content. For none or
    // several there is no one note to show, and a new note with the application's styles stands
    // in.
    std::unique_ptr<COlvoObject> pSample = notes.size() == 1
                                               ? SampleCopy(*notes.front())
                                               : std::make_unique<COlvoObject>(ElementKind::Note, &GetAppStyleTable());
    ApplyToElement(pSample.get(), true);
    DrawFittedSample(pDC, rc, *pSample);
}

void CDataInfoAlign::OnOK()
{
    for (COlvoObject* p : SelectedPageElements(m_pList, false))
        ApplyToElement(p);
    CTextAlignPage::OnOK();
}

// ---------------------------------------------------------------------------

CTextMargin::CTextMargin(COlvoObject* pList) : COlvoObjectPropertyPage(IDD_TEXT_MARGIN), m_pList(pList) {}

CTextMargin::~CTextMargin()
{
    DestroyWindow();
}

void CTextMargin::DoDataExchange(CDataExchange* pDX)
{
    COlvoObjectPropertyPage::DoDataExchange(pDX);
    m_marginBoxes.Attach(pDX);
}

BOOL CTextMargin::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    m_marginBoxes.SetRange(0, 99);
    bool bFirst = true;
    for (COlvoObject* p : SelectedPageElements(m_pList, false))
    {
        if (bFirst)
        {
            // The values shown are kept, because OnOK finds the edited boxes by comparing with
            // them instead of using touched flags.
            m_shown = SidesOf(p->GetTextMargin());
            bFirst = false;
            continue;
        }
        MergeSides(m_shown, p->GetTextMargin());
    }
    // With nothing selected the boxes are blank instead of showing margins that belong to no
    // element.
    if (bFirst)
        m_shown = {-1, -1, -1, -1};
    m_marginBoxes.Show(m_shown);
    return TRUE;
}

void CTextMargin::OnOK()
{
    // A box as it was shown changes nothing.
    std::array<int, 4> sides = m_marginBoxes.Read();
    // With 2,2,2,2 shown and 5 typed at the top, the result is -1,5,-1,-1, so just the top is
    // written. A mixed side was shown blank as -1 and, if left blank, stays -1.
    for (size_t i = 0; i < sides.size(); ++i)
        if (sides[i] == m_shown[i])
            sides[i] = -1;
    if (std::any_of(sides.begin(), sides.end(), [](int n) { return n >= 0; }))
        for (COlvoObject* p : SelectedPageElements(m_pList, false))
            p->SetTextMargin(MergeMargin(p->GetTextMargin(), sides));
    COlvoObjectPropertyPage::OnOK();
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CThemeBoxText, COlvoObjectPropertyPage)
ON_BN_CLICKED(IDC_TA_VERTICAL, &CThemeBoxText::OnVertical),
    ON_EN_CHANGE(IDC_TA_MARGIN_LEFT, &CThemeBoxText::OnMarginChange),
    ON_EN_CHANGE(IDC_TA_MARGIN_TOP, &CThemeBoxText::OnMarginChange),
    ON_EN_CHANGE(IDC_TA_MARGIN_RIGHT, &CThemeBoxText::OnMarginChange),
    ON_EN_CHANGE(IDC_TA_MARGIN_BOTTOM, &CThemeBoxText::OnMarginChange),
    END_COMMAND_MAP()

        CThemeBoxText::CThemeBoxText(COlvoObject* pList)
    : COlvoObjectPropertyPage(IDD_THEME_BOX_TEXT), m_pList(pList),
      m_area([this](CDC* pDC, const CRect& rc) { DrawSample(pDC, rc); })
{
}

CThemeBoxText::~CThemeBoxText()
{
    DestroyWindow();
}

void CThemeBoxText::DoDataExchange(CDataExchange* pDX)
{
    COlvoObjectPropertyPage::DoDataExchange(pDX);
    m_marginBoxes.Attach(pDX);
    DDX_Control(pDX, IDC_TA_SAMPLE, m_area);
}

BOOL CThemeBoxText::OnInitDialog()
{
    m_bLoading = true;
    COlvoObjectPropertyPage::OnInitDialog();
    // The search stops at the first theme frame, which alone is shown and written. If there is
    // none the pointer stays null, and the other methods test for that.
    m_pTheme = nullptr;
    for (COlvoObject* p : SelectedPageElements(m_pList, false))
        if (p->GetKind() == ElementKind::Theme)
        {
            m_pTheme = p;
            break;
        }
    UpdateControls();
    m_bLoading = false;
    return TRUE;
}

void CThemeBoxText::UpdateControls()
{
    if (m_pTheme == nullptr)
    {
        m_shown = {-1, -1, -1, -1};
        m_marginBoxes.Show(m_shown);
        CheckDlgButton(IDC_TA_VERTICAL, BST_UNCHECKED);
        return;
    }
    const TextBoxProperty& tb = m_pTheme->m_ObjectData.Property.TextBox;
    // The box stands for direction code 1; other codes appear unchecked. ApplyTo therefore does
    // not take an unchecked box as a wish for code 0 until it has been clicked.
    CheckDlgButton(IDC_TA_VERTICAL, tb.Direction == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_shown = SidesOf(tb.Margin);
    m_marginBoxes.Show(m_shown);
}

void CThemeBoxText::OnVertical()
{
    // The click is recorded because the check state alone cannot tell an untouched box from one
    // that was cleared.
    m_bVerticalTouched = true;
    m_area.Invalidate();
}

void CThemeBoxText::OnMarginChange()
{
    // The sample reads the boxes when it paints, so a repaint is enough and no value is stored
    // here. Changes made while the page is filling are ignored.
    if (!m_bLoading && m_area.GetSafeHwnd() != nullptr)
        m_area.Invalidate();
}

// The direction is written only after a click, so a frame with code 3 keeps it when just the
// margins were edited. The boxes are read directly, which means the page's controls must still
// exist when this runs.
void CThemeBoxText::ApplyTo(COlvoObject& element) const
{
    TextBoxProperty& tb = element.m_ObjectData.Property.TextBox;
    if (m_bVerticalTouched)
        tb.Direction = IsDlgButtonChecked(IDC_TA_VERTICAL) == BST_CHECKED ? 1 : 0;
    // An emptied box keeps its side.
    tb.Margin = MergeMargin(tb.Margin, m_marginBoxes.Read());
}

void CThemeBoxText::DrawSample(CDC* pDC, const CRect& rcArea)
{
    const CRect rc = DrawFramedWhite(pDC, rcArea);
    std::unique_ptr<COlvoObject> pSample = m_pTheme != nullptr
                                               ? SampleCopy(*m_pTheme)
                                               : std::make_unique<COlvoObject>(ElementKind::Theme, &GetAppStyleTable());
    TextBoxProperty& tb = pSample->m_ObjectData.Property.TextBox;
    // A checked box gives 1, and an unchecked one gives 0 only after a click. A copied frame with
    // code 3 is therefore drawn with 3 until the box is used, in line with what ApplyTo would
    // write.
    tb.Direction = IsDlgButtonChecked(IDC_TA_VERTICAL) == BST_CHECKED ? 1 : (m_bVerticalTouched ? 0 : tb.Direction);
    tb.Margin = MergeMargin(tb.Margin, m_marginBoxes.Read());
    DrawFittedSample(pDC, rc, *pSample);
}

void CThemeBoxText::OnOK()
{
    // Without a theme frame there is nothing to write into.
    if (m_pTheme != nullptr)
        ApplyTo(*m_pTheme);
    COlvoObjectPropertyPage::OnOK();
}
