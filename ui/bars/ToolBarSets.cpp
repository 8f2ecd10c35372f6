/*
 * Applies one change or question to a whole set of toolbars, passed as an array of bar pointers
 * and a count, so that the same command's button or box stays alike on each bar showing it. Bars
 * without a window are passed over, and a bar lacking the wanted control is left alone. Changes to
 * a control go to each bar that has it, while questions about it are answered by the first such
 * bar. The creating functions at the end put in boxes under the ids, and mostly of the classes,
 * that the updating functions look for. Nothing is remembered here between calls.
 */
#include "ui/bars/ToolBarSets.h"

#include "framework/win/ImageList.h"
#include "model/style/StyleTable.h"
#include "resources/Program/ProgramResources.h"
#include "ui/controls/DisplayPercentageComboBox.h"
#include "ui/controls/FontComboBoxes.h"
#include "ui/controls/ToolbarSwatches.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace
{

// Height handed over for each box; for a drop-down combo box Windows counts the opened list in it,
// not just the closed field.
constexpr int kDropHeight = 256;

// The bars of the set that have a window.
void ForEachBar(COlvoToolBar* const* ppBars, int nCount, const std::function<void(COlvoToolBar*)>& fn)
{
    // A null array counts as an empty set, so callers need no check of their own.
    if (ppBars == nullptr)
        return;
    for (int i = 0; i < nCount; ++i)
    {
        // Array slots may be null, and a bar object may exist before its window does; messages and
        // child lookups need the window.
        if (ppBars[i] != nullptr && ppBars[i]->GetSafeHwnd() != nullptr)
            fn(ppBars[i]);
    }
}

CWnd* ControlOf(COlvoToolBar* pBar, UINT nID)
{
    return pBar->GetDlgItem(static_cast<int>(nID));
}

// The control of the first bar that has it.
CWnd* FirstControl(COlvoToolBar* const* ppBars, int nCount, UINT nID)
{
    CWnd* pFound = nullptr;
    // The walk cannot be stopped early, so the null test keeps the first hit from being replaced
    // by later bars.
    ForEachBar(ppBars, nCount, [&](COlvoToolBar* pBar) {
        if (pFound == nullptr)
            pFound = ControlOf(pBar, nID);
    });
    return pFound;
}

void ForEachControl(COlvoToolBar* const* ppBars, int nCount, UINT nID, const std::function<void(CWnd*)>& fn)
{
    ForEachBar(ppBars, nCount, [&](COlvoToolBar* pBar) {
        if (CWnd* pControl = ControlOf(pBar, nID))
            fn(pControl);
    });
}

// Gives null for a null control and also for one of another class under the same id, so one test
// by the caller covers both.
template <class TCombo> TCombo* ComboOf(CWnd* pControl)
{
    return dynamic_cast<TCombo*>(pControl);
}

// A size text reads as a number other than zero.
bool IsNonZeroSize(LPCSTR pszSize)
{
    return std::strtod(pszSize, nullptr) != 0.0;
}

// Builds the box and hands its ownership to the bar. The result is a borrowed pointer, null when
// there is no bar or the insertion fails.
template <class TCombo> TCombo* Place(COlvoToolBar* pBar, int nIndex, UINT nID, int nWidth, DWORD dwStyle)
{
    if (pBar == nullptr)
        return nullptr;
    auto pCombo = std::make_unique<TCombo>();
    // Must be taken before the move below, which leaves pCombo empty.
    TCombo* pPlaced = pCombo.get();
    return pBar->InsertComboBox(nIndex, nID, std::move(pCombo), nWidth, kDropHeight, dwStyle) ? pPlaced : nullptr;
}

} // namespace

COlvoToolBar* FindToolBarById(COlvoToolBar* const* ppBars, int nCount, UINT nID)
{
    COlvoToolBar* pFound = nullptr;
    ForEachBar(ppBars, nCount, [&](COlvoToolBar* pBar) {
        if (pFound == nullptr && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID)
            pFound = pBar;
    });
    return pFound;
}

void UpdateToolBarsButton(COlvoToolBar* const* ppBars, int nCount, UINT nID, COLORREF color)
{
    ForEachBar(ppBars, nCount, [&](COlvoToolBar* pBar) { SetToolbarButtonColor(pBar, nID, color); });
}

void SetToolBarsPattern(COlvoToolBar* const* ppBars, int nCount, UINT nPattern)
{
    ForEachBar(ppBars, nCount, [&](COlvoToolBar* pBar) { SetToolbarButtonLine(pBar, ID_FILL_PATTERN, nPattern); });
}

void EnableToolBarsControl(COlvoToolBar* const* ppBars, int nCount, UINT nID, BOOL bEnable)
{
    ForEachControl(ppBars, nCount, nID, [&](CWnd* pControl) { pControl->EnableWindow(bEnable); });
}

void SelectToolBarsComboString(COlvoToolBar* const* ppBars, int nCount, UINT nID, LPCSTR pszText)
{
    // CB_SELECTSTRING matches the beginning of an entry, ignoring case, and -1 starts the search
    // at the top: "Head" can select "Heading". Without a match the selection stays as it was.
    ForEachControl(ppBars, nCount, nID, [&](CWnd* pControl) {
        pControl->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(pszText));
    });
}

int SetToolBarsComboSel(COlvoToolBar* const* ppBars, int nCount, UINT nID, int nIndex)
{
    ForEachControl(ppBars, nCount, nID,
                   [&](CWnd* pControl) { pControl->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nIndex)); });
    // The size of the set as passed in, not the number of boxes changed.
    return nCount;
}

int FindToolBarsComboString(COlvoToolBar* const* ppBars, int nCount, UINT nID, LPCSTR pszText)
{
    CWnd* pControl = FirstControl(ppBars, nCount, nID);
    if (pControl == nullptr)
        return -1;
    // Unlike the selecting function above, this needs the whole entry to match, and it leaves the
    // selection alone.
    return static_cast<int>(
        pControl->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(pszText)));
}

int GetToolBarsComboSel(COlvoToolBar* const* ppBars, int nCount, UINT nID)
{
    CWnd* pControl = FirstControl(ppBars, nCount, nID);
    // -1 means either that no bar has the box or that nothing is selected in it.
    return pControl != nullptr ? static_cast<int>(pControl->SendMessage(CB_GETCURSEL)) : -1;
}

BOOL SetToolBarsControlText(COlvoToolBar* const* ppBars, int nCount, UINT nID, LPCSTR pszText)
{
    BOOL bFound = FALSE;
    ForEachControl(ppBars, nCount, nID, [&](CWnd* pControl) {
        pControl->SetWindowText(pszText);
        bFound = TRUE;
    });
    return bFound;
}

int SelectToolBarsFontName(COlvoToolBar* const* ppBars, int nCount, const LOGFONT& lf)
{
    // With several font boxes the last one's result is returned; -1 stays if there is none.
    int nResult = -1;
    ForEachControl(ppBars, nCount, ID_TOOLBAR_FONTNAME, [&](CWnd* pControl) {
        if (auto* pFace = ComboOf<CFontNameComboBox>(pControl))
            nResult = pFace->SelectFaceName(lf);
    });
    return nResult;
}

BOOL GetToolBarsSelectedFont(COlvoToolBar* const* ppBars, int nCount, LOGFONT* pLogFont)
{
    auto* pFace = ComboOf<CFontNameComboBox>(FirstControl(ppBars, nCount, ID_TOOLBAR_FONTNAME));
    // On FALSE the caller's LOGFONT is untouched. Only the first control with the id is tried,
    // even if a later bar holds one of the right class.
    if (pFace == nullptr || pLogFont == nullptr)
        return FALSE;
    pFace->GetSelectedLogFont(-1, pLogFont);
    return TRUE;
}

int SetToolBarsFontSize(COlvoToolBar* const* ppBars, int nCount, const LOGFONT* pLogFont, LPCSTR pszSize,
                        BOOL bTrueType)
{
    // Only a given font with an empty face name counts as no face; a null pLogFont still goes on
    // to fill the sizes.
    const bool bNoFace = pLogFont != nullptr && pLogFont->lfFaceName[0] == '\0';
    ForEachControl(ppBars, nCount, ID_TOOLBAR_FONTSIZE, [&](CWnd* pControl) {
        auto* pSize = ComboOf<CFontSizeComboBox>(pControl);
        if (pSize == nullptr)
            return;
        if (bNoFace)
        {
            pSize->ResetContent();
            pSize->EnableWindow(FALSE);
            return;
        }
        // Filling comes before the text is set, so that the new list cannot disturb the size
        // shown.
        pSize->FillSizes(pLogFont, bTrueType, nullptr);
        if (pszSize != nullptr)
        {
            // With bTrueType set, "12" is shown as text, but "0" or an unreadable text selects the
            // first listed size instead. Without bTrueType the text is shown as it stands, even
            // "0". A null pszSize skips this choice.
            if (!bTrueType || IsNonZeroSize(pszSize))
                pSize->SetWindowText(pszSize);
            else
                pSize->SetCurSel(0);
        }
        // Undoes the disabling done by an earlier call without a face.
        pSize->EnableWindow(TRUE);
    });
    return nCount;
}

BOOL IsToolBarsControlEnabled(COlvoToolBar* const* ppBars, int nCount, UINT nID)
{
    CWnd* pControl = FirstControl(ppBars, nCount, nID);
    return pControl != nullptr && pControl->IsWindowEnabled();
}

void FillToolBarsStyleCombo(const CStyleTable* pTable, COlvoToolBar* const* ppBars, int nCount)
{
    ForEachControl(ppBars, nCount, ID_TOOLBAR_STYLE, [&](CWnd* pControl) {
        auto* pCombo = ComboOf<CComboBox>(pControl);
        if (pCombo == nullptr)
            return;
        pCombo->ResetContent();
        // A null table leaves the box emptied. Names go in by table order.
        for (int i = 0; pTable != nullptr && i < pTable->GetCount(); ++i)
        {
            // A name read from a file may fill its field without an end.
            const StyleEntry* pEntry = pTable->GetAt(i);
            // The length is capped at the field's size, which works because Name is an array
            // inside the entry; for a pointer, sizeof would give the pointer's size.
            const CString name(pEntry->Name, static_cast<int>(strnlen(pEntry->Name, sizeof(pEntry->Name))));
            pCombo->AddString(name);
        }
    });
}

void SetToolBarsColorButton(COlvoToolBar* const* ppBars, int nCount, UINT nID, CBitmap* pBitmap, BOOL bCheck)
{
    ForEachBar(ppBars, nCount, [&](COlvoToolBar* pBar) {
        pBar->SetButtonBitmap(nID, pBitmap);
        // Reduced to 1 or 0 because MAKELPARAM keeps only the low 16 bits: a BOOL of 0x10000 would
        // otherwise arrive as unchecked.
        pBar->SendMessage(TB_CHECKBUTTON, nID, MAKELPARAM(bCheck ? 1 : 0, 0));
    });
}

void SetToolBarsButtonState(COlvoToolBar* const* ppBars, int nCount, UINT nID, BOOL bCheck)
{
    ForEachBar(ppBars, nCount, [&](COlvoToolBar* pBar) {
        pBar->SendMessage(TB_CHECKBUTTON, nID, MAKELPARAM(bCheck ? 1 : 0, 0));
        // The pressed look is cleared whatever bCheck is, so only the check mark tells the state.
        pBar->SendMessage(TB_PRESSBUTTON, nID, MAKELPARAM(0, 0));
    });
}

CDisplayPercentageComboBox* CreateZoomCombo(COlvoToolBar* pBar, int nIndex, int nWidth)
{
    return Place<CDisplayPercentageComboBox>(pBar, nIndex, ID_TOOLBAR_ZOOM, nWidth, CBS_DROPDOWN);
}

CComboBox* CreateStyleCombo(COlvoToolBar* pBar, int nIndex, int nWidth)
{
    // The bar makes a plain combo box itself here, so the null check that Place does for the
    // others is repeated.
    return pBar != nullptr ? pBar->AddComboBox(nIndex, ID_TOOLBAR_STYLE, nWidth, kDropHeight, CBS_DROPDOWN) : nullptr;
}

CFontNameComboBox* CreateFontNameCombo(COlvoToolBar* pBar, int nIndex, int nWidth)
{
    auto* pFace = Place<CFontNameComboBox>(pBar, nIndex, ID_TOOLBAR_FONTNAME, nWidth,
                                           CBS_DROPDOWN | CBS_OWNERDRAWVARIABLE | CBS_SORT);
    if (pFace == nullptr)
        return nullptr;
    CBitmap strip;
    // The pictures are optional: if the strip cannot be loaded or cut up, the box is still
    // returned, just without them.
    if (strip.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(IDB_FONT_TYPES))))
    {
        auto pImages = std::make_unique<CImageList>();
        // Cuts the strip into images 16 pixels wide, with yellow as the transparent colour.
        if (pImages->Create(&strip, 16, 0, RGB(255, 255, 0)))
            pFace->SetImageList(pImages.release(), TRUE);
    }
    return pFace;
}

CFontSizeComboBox* CreateFontSizeCombo(COlvoToolBar* pBar, int nIndex, int nWidth)
{
    return Place<CFontSizeComboBox>(pBar, nIndex, ID_TOOLBAR_FONTSIZE, nWidth, CBS_DROPDOWN);
}
