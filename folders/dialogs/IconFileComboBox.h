// CIconFileComboBox: a combo box of icon files whose first two entries
// (program strings 40305 and 40306) stand for the program's icon library
// and the system-style one, and which fills an icon list box with the icons
// of the file it shows. Its window text, while entry 0 or 1 is selected, is
// the full path of that library rather than the entry's text; setting the
// text to an entry's text or to a library's path (in any letter case)
// selects that entry.
//
// The two libraries live in the program folder only: they are never looked
// for on a search path or by their bare names in the current folder.
#pragma once

#include "framework/core/String.h"
#include "framework/win/ComboBox.h"

class CListBox;

// The known icon files: 0 the program's library "DorvIcon.lib", 1 the
// system-style library "Shell32.dll", both as full paths in the program
// folder; empty for any other index.
CString GetKnownIconFile(int nIndex);

// Empties the list and fills it with the file's icons (item data: the icon
// handle, which the list's owner destroys when the item goes), selecting
// item 0. Returns the number of icons.
int FillIconList(CListBox* pList, LPCSTR lpszFile);

class CIconFileComboBox : public CComboBox
{
    DECLARE_DYNAMIC(CIconFileComboBox)
public:
    CIconFileComboBox();
    ~CIconFileComboBox() override;

    void SetIconList(CListBox* pList) { m_pIconList = pList; }
    CListBox* GetIconList() const { return m_pIconList; }
    // Selects the entry; the icon list is filled from the combo box's text,
    // or emptied when nothing is selected.
    int SetCurSel(int nSelect);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

private:
    // The window text: the known file of entries 0 and 1, else the edit text.
    CString ShownText() const;
    void FillFromText();

    CListBox* m_pIconList = nullptr;
    bool m_bTyped = false; // the text was typed after the last selection
};
