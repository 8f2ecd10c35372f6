// CIconListBox: an owner-drawn list box of icons in columns. The items are
// icon handles (the item data), which the list destroys as items go. Whole
// rows of system-sized icons fill the list's height: the item height and
// the column width are the client height divided by the number of icon
// rows that fit.
#pragma once

#include "framework/win/ListBox.h"

class CIconListBox : public CListBox
{
    DECLARE_DYNAMIC(CIconListBox)
public:
    CIconListBox();
    ~CIconListBox() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
};

// Draws an icon item as the icon lists do: unless only the focus changes,
// the face colour (bDisabled), the highlight colour (selected) or the window
// colour under the icon, centred; a focused item gets a focus rectangle.
void DrawIconListItem(LPDRAWITEMSTRUCT lpDrawItemStruct, bool bDisabled);
