/*
 * Loads the font values that the selected elements share into the base page's working entry and,
 * on OK, writes them back to the same elements. LoadStartValues takes the first member's values
 * and marks each one a later member contradicts, by -1, a zeroed face or a mixed flag. Apply then
 * leaves a field alone when its mark is set, or when the base page says the user did not touch it,
 * so differing values survive. A field added to one of the two methods therefore needs its
 * counterpart in the other.
 */
#include "ui/properties/FigureFont.h"

#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/FontDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CFigureFont, CFontPage)

namespace
{

// Bits of StyleData::Effect. Each has its own mixed flag, so one can be written while the other
// stays as it is in every element.
constexpr DWORD kBold = 1;
constexpr DWORD kItalic = 2;

COlvoObjectPropertyPage* MakeFigureFont(const PropertyPageArgs& args)
{
    return new CFigureFont(args.pList);
}

// Nothing here refers to this object: its construction at start-up ties the page kind to
// MakeFigureFont, so it must stay although it looks unused.
const PropertyPageRegistration s_registration(PropertyPageKind::FigureFont, &MakeFigureFont);

// Only the names count, not the other fields of the record. The bound keeps the comparison inside
// the array even when a name fills it without a terminator.
bool SameFace(const FontRecord& a, const FontRecord& b)
{
    return std::strncmp(a.Name, b.Name, sizeof a.Name) == 0;
}

} // namespace

CFigureFont::CFigureFont(COlvoObject* pList) : CFontPage(IDD_FONT_PAGE), m_pList(pList) {}

bool CFigureFont::IsFrameLike(const COlvoObject& element)
{
    return element.IsThemeCardOrNote(true) || element.IsIsland(true);
}

std::vector<COlvoObject*> CFigureFont::Members() const
{
    std::vector<COlvoObject*> members;
    // A combination member may be selected itself and so be reached twice; the search keeps it
    // from being merged and written twice.
    const auto add = [&](COlvoObject* p) {
        if (std::find(members.begin(), members.end(), p) == members.end())
            members.push_back(p);
    };
    for (COlvoObject* p = m_pList; p != nullptr; p = p->GetNext())
    {
        if (!p->IsSelected())
            continue;
        add(p);
        // The links may end in null or lead back to p, so both end the walk.
        for (COlvoObject* m = p->GetCombineNext(true); m != nullptr && m != p; m = m->GetCombineNext(true))
            add(m);
    }
    return members;
}

void CFigureFont::LoadStartValues()
{
    const std::vector<COlvoObject*> members = Members();
    if (members.empty())
    {
        CFontPage::LoadStartValues();
        return;
    }
    const StyleData& first = *members.front()->GetStyle();
    CopyFrameGroup(first, m_entry);
    CopyFontGroup(first, m_entry);
    m_entry.FontWidth = first.FontWidth;
    m_effects.LoadFrom(first);
    // A value once marked stays marked: with sizes 90, 105 and 90 the second member sets -1, and
    // the third differs from -1 and sets it again.
    for (size_t i = 1; i < members.size(); ++i)
    {
        const StyleData& s = *members[i]->GetStyle();
        if (!SameFace(s.Japan, m_entry.Japan))
            std::memset(&m_entry.Japan, 0, sizeof m_entry.Japan);
        if (!SameFace(s.AlNum, m_entry.AlNum))
            std::memset(&m_entry.AlNum, 0, sizeof m_entry.AlNum);
        if (s.FontSize != m_entry.FontSize)
            m_entry.FontSize = -1;
        if (s.FontWidth != m_entry.FontWidth)
            m_entry.FontWidth = -1;
        // Compared with the first member and not with m_entry, since a difference is kept in a
        // flag and does not change the entry.
        if ((s.Effect & kBold) != (first.Effect & kBold))
            m_bBoldMixed = true;
        if ((s.Effect & kItalic) != (first.Effect & kItalic))
            m_bItalicMixed = true;
        m_effects.MergeMixed(s);
        if (s.Underline != m_entry.Underline)
            m_entry.Underline = -1;
        if (s.StrikeOut != m_entry.StrikeOut)
            m_entry.StrikeOut = -1;
        // The entry keeps the first member's colour even when mixed; the flag alone stops Apply
        // from writing it. Spacing works the same way.
        if (s.TextColor != m_entry.TextColor)
            m_bColorMixed = true;
        if (s.FontSpace != m_entry.FontSpace)
            m_bSpaceMixed = true;
    }
    m_bMixedAllowed =
        std::any_of(members.begin(), members.end(), [](const COlvoObject* p) { return !IsFrameLike(*p); });
}

BOOL CFigureFont::OnInitDialog()
{
    CFontPage::OnInitDialog();
    const std::vector<COlvoObject*> members = Members();
    if (members.empty())
        return TRUE;
    // The page follows the first element: frame-like ones have a width,
    // the others the special effects.
    ShowWidthControls(IsFrameLike(*members.front()));
    // Members that are here only through a combination are passed over, so a single selected
    // element that is no plain card keeps the spacing controls usable.
    const bool bAllPlainCards = std::all_of(
        members.begin(), members.end(), [](const COlvoObject* p) { return !p->IsSelected() || p->IsPlainCard(true); });
    if (bAllPlainCards)
        for (UINT nID : {IDC_FONT_SPACE_LABEL, IDC_FONT_SPACE, IDC_FONT_SPACE_UNIT})
            if (CWnd* p = GetDlgItem(nID))
                p->EnableWindow(FALSE);
    if (bAllPlainCards)
        m_space.GetSpin().EnableWindow(FALSE);
    return TRUE;
}

void CFigureFont::Apply(COlvoObject& element, int nSizeTenths, bool bSize)
{
    element.ClearDrawCache();
    // A cell's table holds a draw cache of its own, which would still show the old font.
    if (element.IsTableCell() && element.GetParent() != nullptr)
        element.GetParent()->ClearDrawCache();
    StyleData& s = *element.GetStyle();
    // OnOK gets here only after a change or a named-style reset, so the else branch is a reset
    // without later changes: the element follows its style again and the bit goes.
    if (IsChanged())
        s.Modified |= StyleData::ModifiedFont;
    else
        s.Modified &= ~static_cast<DWORD>(StyleData::ModifiedFont);
    if (m_bJapanChosen)
        s.Japan = m_entry.Japan;
    if (m_bAlNumChosen)
        s.AlNum = m_entry.AlNum;
    // Zero stands for the automatic size. A text box given it also has its auto-expand setting put
    // to 0, while a frame-like element keeps the size it had.
    if (bSize && m_bSizeTouched)
    {
        if (nSizeTenths != 0)
            s.FontSize = static_cast<SHORT>(nSizeTenths);
        else if (!IsFrameLike(element))
        {
            s.FontSize = 0;
            if (element.IsTextBox(true))
                element.SetAutoExpand(0);
        }
    }
    if (m_entry.FontWidth >= 0)
        s.FontWidth = m_entry.FontWidth;
    if (!m_bSpaceMixed && !element.IsPlainCard(true))
        s.FontSpace = m_entry.FontSpace;
    // Only the bit in hand is replaced. With Effect 3, an entry of 0 and only bold mixed, bold is
    // skipped and italic cleared, which leaves 1.
    for (auto [dwBit, bMixed] : {std::pair{kBold, m_bBoldMixed}, std::pair{kItalic, m_bItalicMixed}})
        if (!bMixed)
            s.Effect = (s.Effect & ~dwBit) | (m_entry.Effect & dwBit);
    if (m_bEffectsTouched)
        m_effects.StoreInto(s);
    if (m_entry.Underline != -1)
        s.Underline = m_entry.Underline;
    if (m_entry.StrikeOut != -1)
        s.StrikeOut = m_entry.StrikeOut;
    if (!m_bColorMixed)
        s.TextColor = m_entry.TextColor;
    // Comes last, because the fit has to see the new font, size and spacing.
    element.FitToContent();
}

void CFigureFont::OnOK()
{
    CFontPage::OnOK();
    // Nothing touched, nothing written.
    if (!IsChanged() && !IsResetToNamedStyle())
        return;
    int nTenths = 0;
    // When the text is no valid size, bSize is false and keeps the 0 in nTenths from being taken
    // for the automatic size.
    const bool bSize = ReadSizeText(GetSizeText(), HasAutomaticEntry(), &nTenths) == SizeText::Valid;
    for (COlvoObject* p : Members())
        Apply(*p, nTenths, bSize);
    // A second pass, so that frames around children are fitted after all members have taken their
    // new font and extent.
    for (COlvoObject* p = m_pList; p != nullptr; p = p->GetNext())
        if (p->IsSelected() && p->GetChild() != nullptr)
            p->FitIslandFrame(true);
}
