// CCreatePartDialog (540): the name and category of a new user part. The
// combo lists the palette's categories (Other left out) in palette order,
// each with its number; a typed name that no line has is a new category,
// given a number no category uses. OK only while both texts are filled.
#pragma once

#include "document/PartsConfig.h"
#include "framework/win/Dialog.h"

#include <vector>

class CCreatePartDialog : public CDialog
{
public:
    // nCurrent is the palette's current category, -1 (or beyond the list:
    // Other) for none.
    CCreatePartDialog(std::vector<PartsCategory> categories, int nCurrent, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strName;
    CString m_strCategory;
    LONG m_nNumber = 0;

protected:
    void OnNameChange();
    void OnCategoryEdit();
    void OnCategorySelect();

    DECLARE_COMMAND_MAP()

private:
    CString CategoryText() const;
    void UpdateOK();

    // The line chosen last, or -1 once the box's text was typed.
    int SelectedLine() const;

    std::vector<PartsCategory> m_categories;
    int m_nCurrent;
    bool m_bTyped = false;
};
