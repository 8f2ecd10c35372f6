// A frame's toolbars as one set: the same boxes and buttons (font name and
// size, style, zoom, colour and pattern buttons) may stand on whichever bar
// the user put them, so a change goes to every bar that has the control and
// a question goes to the first one that has it. A set is the frame's array
// of bar pointers with its count; null entries and bars without a window
// are passed over. Also the four boxes a bar can be given.
#pragma once

#include "framework/gdi/GdiDefs.h"
#include "resources/Program/CommandIds.h"
#include "ui/bars/OlvoToolBar.h"

class CStyleTable;
class CDisplayPercentageComboBox;
class CFontNameComboBox;
class CFontSizeComboBox;

// The boxes the frames keep on their bars (the pattern button is
// ID_FILL_PATTERN).
constexpr UINT ID_TOOLBAR_FONTNAME = 32978;
constexpr UINT ID_TOOLBAR_FONTSIZE = 32979;
constexpr UINT ID_TOOLBAR_STYLE = 32995;
constexpr UINT ID_TOOLBAR_ZOOM = 32997;
// The bitmap of the face box's font-type icons.
constexpr UINT IDB_FONT_TYPES = 383;

COlvoToolBar* FindToolBarById(COlvoToolBar* const* ppBars, int nCount, UINT nID);
void UpdateToolBarsButton(COlvoToolBar* const* ppBars, int nCount, UINT nID, COLORREF color);
void SetToolBarsPattern(COlvoToolBar* const* ppBars, int nCount, UINT nPattern);
void EnableToolBarsControl(COlvoToolBar* const* ppBars, int nCount, UINT nID, BOOL bEnable);
void SelectToolBarsComboString(COlvoToolBar* const* ppBars, int nCount, UINT nID, LPCSTR pszText);
// The bar count.
int SetToolBarsComboSel(COlvoToolBar* const* ppBars, int nCount, UINT nID, int nIndex);
// -1 when no bar has the box.
int FindToolBarsComboString(COlvoToolBar* const* ppBars, int nCount, UINT nID, LPCSTR pszText);
int GetToolBarsComboSel(COlvoToolBar* const* ppBars, int nCount, UINT nID);
// True when at least one bar has the control.
BOOL SetToolBarsControlText(COlvoToolBar* const* ppBars, int nCount, UINT nID, LPCSTR pszText);
// The index the last face box selected; -1 when no bar has one.
int SelectToolBarsFontName(COlvoToolBar* const* ppBars, int nCount, const LOGFONT& lf);
// The font of the first face box's text; false when no bar has the box.
BOOL GetToolBarsSelectedFont(COlvoToolBar* const* ppBars, int nCount, LOGFONT* pLogFont);
// A font with an empty face empties and disables every size box; otherwise
// each refills for the font (bTrueType: the automatic entry first) and shows
// the size text, a zero size then meaning the first entry. The bar count.
int SetToolBarsFontSize(COlvoToolBar* const* ppBars, int nCount, const LOGFONT* pLogFont, LPCSTR pszSize,
                        BOOL bTrueType);
// False when no bar has the control.
BOOL IsToolBarsControlEnabled(COlvoToolBar* const* ppBars, int nCount, UINT nID);
// Every style box lists the table's style names in order.
void FillToolBarsStyleCombo(const CStyleTable* pTable, COlvoToolBar* const* ppBars, int nCount);
// The button's image on every bar, and its check.
void SetToolBarsColorButton(COlvoToolBar* const* ppBars, int nCount, UINT nID, CBitmap* pBitmap, BOOL bCheck);
// Checks or unchecks the button and releases it, on every bar.
void SetToolBarsButtonState(COlvoToolBar* const* ppBars, int nCount, UINT nID, BOOL bCheck);

// The boxes a bar can stand at button index nIndex, nWidth pixels wide with
// a 256-pixel list; null when the bar cannot place them.
CDisplayPercentageComboBox* CreateZoomCombo(COlvoToolBar* pBar, int nIndex, int nWidth);
CComboBox* CreateStyleCombo(COlvoToolBar* pBar, int nIndex, int nWidth);
CFontNameComboBox* CreateFontNameCombo(COlvoToolBar* pBar, int nIndex, int nWidth);
CFontSizeComboBox* CreateFontSizeCombo(COlvoToolBar* pBar, int nIndex, int nWidth);
