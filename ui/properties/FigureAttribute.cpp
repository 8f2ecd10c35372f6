/*
 * Edits the grid snap mode and the hidden flag of the selected elements or of one style block, and
 * on a second page the text alignment and writing direction of the selected elements. On opening,
 * both pages merge the elements' values into members, where a difference turns into a mixed
 * marker. The click handlers work on those members, and OnOK writes back the values that are not
 * mixed. The two static registrations make the pages available by kind.
 */
#include "ui/properties/FigureAttribute.h"

#include "foundation/window/WindowUtil.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/FigureDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PropertyPageFactory.h"

#include <iterator>

namespace
{

// The radios by snap mode.
constexpr struct
{
    UINT nID;
    int nMode;
} kSnaps[] = {
    {IDC_ATTR_TOP_LEFT, 0},     {IDC_ATTR_TOP_RIGHT, 1}, {IDC_ATTR_BOTTOM_LEFT, 2},
    {IDC_ATTR_BOTTOM_RIGHT, 3}, {IDC_ATTR_CENTRE, 4},    {IDC_ATTR_IGNORE_GRID, 9},
};

COlvoObjectPropertyPage* MakeFigureAttribute(const PropertyPageArgs& args)
{
    return new CFigureAttribute(args.pList);
}

COlvoObjectPropertyPage* MakeFigureTextAlign(const PropertyPageArgs& args)
{
    return new CFigureTextAlign(args.pList);
}

const PropertyPageRegistration s_attribute(PropertyPageKind::FigureAttribute, &MakeFigureAttribute);
const PropertyPageRegistration s_textAlign(PropertyPageKind::FigureTextAlign, &MakeFigureTextAlign);

// Answers the raw button state, so a three-state box can also report indeterminate; a missing
// control counts as unchecked.
int CheckStateOf(CWnd& page, UINT nID)
{
    CWnd* pButton = page.GetDlgItem(static_cast<int>(nID));
    return pButton != nullptr ? static_cast<int>(pButton->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

} // namespace

BEGIN_COMMAND_MAP(CFigureAttribute, COlvoObjectPropertyPage)
ON_COMMAND_RANGE(IDC_ATTR_TOP_LEFT, IDC_ATTR_IGNORE_GRID, &CFigureAttribute::OnSnap),
    ON_BN_CLICKED(IDC_ATTR_HIDE_ON_DOC, &CFigureAttribute::OnHide),
    END_COMMAND_MAP()

        CFigureAttribute::CFigureAttribute(COlvoObject* pList)
    : COlvoObjectPropertyPage(IDD_FIGURE_ATTRIBUTE), m_pList(pList)
{
}

CFigureAttribute::~CFigureAttribute()
{
    DestroyWindow();
}

BOOL CFigureAttribute::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    const std::vector<COlvoObject*> elements = SelectedPageElements(m_pList, false);
    if (!elements.empty())
    {
        // The first element seeds the values and the later ones are merged into them: modes 4 and
        // 4 stay 4, while 0 and 4 become mixed.
        bool bFirst = true;
        for (const COlvoObject* p : elements)
        {
            const int nHide = p->IsHiddenOnDoc() ? 1 : 0;
            if (bFirst)
            {
                m_nSnap = p->GetGridMode();
                m_nHide = nHide;
                bFirst = false;
                continue;
            }
            MergeValue(m_nSnap, p->GetGridMode());
            MergeCheck(m_nHide, nHide);
        }
    }
    else if (m_pStyle != nullptr && !m_bNamedStyle)
    {
        // The style sheet: the style being edited.
        m_nSnap = m_pStyle->GridMode;
        // Only a stored 1 counts as hidden; another value shows as unchecked.
        m_nHide = m_pStyle->HideOnDoc == 1 ? 1 : 0;
    }
    // Has to be set before the call below, which returns at once without it.
    m_bInitialized = true;
    UpdateControls();
    m_bChanged = false;
    return TRUE;
}

// Does nothing until OnInitDialog has filled the values, so ResetToStyle may call it while the
// page has no window.
void CFigureAttribute::UpdateControls()
{
    if (!m_bInitialized || GetSafeHwnd() == nullptr)
        return;
    // A mixed mode matches no entry, which leaves all the radios unchecked.
    for (const auto& snap : kSnaps)
        CheckDlgButton(static_cast<int>(snap.nID), snap.nMode == m_nSnap ? BST_CHECKED : BST_UNCHECKED);
    SetButtonCheck(GetDlgItem(IDC_ATTR_HIDE_ON_DOC), m_nHide);
}

// The command map sends the whole id range here; an id that is not in kSnaps changes nothing.
void CFigureAttribute::OnSnap(UINT nID)
{
    for (const auto& snap : kSnaps)
        if (snap.nID == nID)
        {
            m_nSnap = snap.nMode;
            m_bChanged = true;
        }
}

void CFigureAttribute::OnHide()
{
    m_nHide = CheckStateOf(*this, IDC_ATTR_HIDE_ON_DOC);
    m_bChanged = true;
}

void CFigureAttribute::OnOK()
{
    COlvoObjectPropertyPage::OnOK();
    // Untouched, the setters would still mark the grid group as set by hand.
    if ((m_nSnap == kMixedValue && m_nHide == kMixedCheck) || (!m_bChanged && !m_bNamedStyle))
        return;
    for (COlvoObject* p : SelectedPageElements(m_pList, false))
    {
        if (m_bNamedStyle)
            p->GetStyle(true)->Modified &= ~static_cast<DWORD>(StyleData::ModifiedGrid);
        // Each value is tested on its own: with mixed modes and a ticked box, the elements keep
        // their own modes and all become hidden.
        if (m_nSnap != kMixedValue)
            p->SetGridMode(m_nSnap);
        if (m_nHide != kMixedCheck)
            p->SetHideOnDoc(m_nHide == 1 ? 1 : 0);
    }
    if (m_pStyle != nullptr)
    {
        // A mixed mode leaves the block's own mode in place.
        m_pStyle->GridMode = KnownOr(m_pStyle->GridMode, m_nSnap);
        if (m_nHide != kMixedCheck)
            m_pStyle->HideOnDoc = m_nHide;
    }
}

// Without an entry the page falls back to mode 0 and not hidden. Although m_bChanged is cleared,
// OnOK still writes, because m_bNamedStyle lets it past its early return.
void CFigureAttribute::ResetToStyle(StyleEntry* pEntry)
{
    m_nSnap = pEntry != nullptr ? pEntry->GridMode : 0;
    m_nHide = pEntry != nullptr && pEntry->HideOnDoc == 1 ? 1 : 0;
    m_bChanged = false;
    m_bNamedStyle = true;
    UpdateControls();
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CFigureTextAlign, CTextAlignPage)
ON_BN_CLICKED(IDC_FIG_TEXT_VERTICAL, &CFigureTextAlign::OnVertical),
    END_COMMAND_MAP()

        CFigureTextAlign::CFigureTextAlign(COlvoObject* pList)
    : CTextAlignPage(IDD_FIGURE_TEXT_ALIGN), m_pList(pList)
{
}

CFigureTextAlign::~CFigureTextAlign()
{
    DestroyWindow();
}

BOOL CFigureTextAlign::OnInitDialog()
{
    CTextAlignPage::OnInitDialog();
    const std::vector<COlvoObject*> elements = SelectedPageElements(m_pList, false);
    m_pSingle = elements.size() == 1 ? elements.front() : nullptr;
    bool bFirst = true;
    for (const COlvoObject* p : elements)
    {
        int nHorz = 0, nVert = 0;
        p->GetAlignment(nHorz, nVert);
        if (bFirst)
        {
            m_nAlignHorz = nHorz;
            m_nAlignVert = nVert;
            m_nDirection = p->GetTextDirection();
            bFirst = false;
            continue;
        }
        MergeValue(m_nAlignHorz, nHorz);
        MergeValue(m_nAlignVert, nVert);
        MergeValue(m_nDirection, p->GetTextDirection());
    }
    UpdateControls();
    m_bChanged = false;
    m_bReset = false;
    return TRUE;
}

// A direction other than 0 or 1 shows as the third state of the box.
void CFigureTextAlign::UpdateControls()
{
    SetButtonCheck(GetDlgItem(IDC_FIG_TEXT_VERTICAL), m_nDirection == 0   ? BST_UNCHECKED
                                                      : m_nDirection == 1 ? BST_CHECKED
                                                                          : kMixedCheck);
    CTextAlignPage::UpdateControls();
}

// The reverse of UpdateControls: the indeterminate state goes back to kMixedValue, which OnOK does
// not write.
void CFigureTextAlign::OnVertical()
{
    const int nState = CheckStateOf(*this, IDC_FIG_TEXT_VERTICAL);
    m_nDirection = nState == BST_UNCHECKED ? 0 : nState == BST_CHECKED ? 1 : kMixedValue;
    m_bChanged = true;
    UpdateSample();
}

void CFigureTextAlign::OnOK()
{
    // Untouched, the setters would still mark the alignment as set by hand.
    const bool bWrite = m_bChanged || m_bReset;
    // When nothing was changed or reset the loop gets an empty list, but the base OnOK below still
    // runs.
    for (COlvoObject* p : bWrite ? SelectedPageElements(m_pList, false) : std::vector<COlvoObject*>())
    {
        if (m_nAlignHorz != kMixedValue)
            p->SetAlignHorz(m_nAlignHorz);
        if (m_nAlignVert != kMixedValue)
            p->SetAlignVert(m_nAlignVert);
        if (m_nDirection >= 0)
            p->SetTextDirection(m_nDirection);
    }
    CTextAlignPage::OnOK();
}
