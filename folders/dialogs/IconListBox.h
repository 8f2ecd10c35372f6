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

// A dialog's owner-drawn icon list (control nID) of icons cx by cy: whole
// rows of icons fill its height, the spare height going to the rows.
void FitIconListRows(CListBox& list, int cx, int cy);
// The list's measure, draw and delete messages answered for its dialog;
// false for any other message.
bool HandleIconListMessage(UINT nID, int cx, int cy, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
