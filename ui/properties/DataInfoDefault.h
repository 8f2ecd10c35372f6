// CDataInfoDefault (460 "注記"), a page of the preferences sheet: the
// default items new notes receive (a list of up to eight, each a name, an
// initial value kind and an input line count, edited through
// CDataInfoItemDialog), and the place and author that feed them. OK writes
// them into the program's settings, which the program stores at exit.
#pragma once

#include "framework/win/ListCtrl.h"
#include "framework/win/PropertyPage.h"

class CDataInfoDefault : public CPropertyPage
{
public:
    CDataInfoDefault();
    ~CDataInfoDefault() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();

    DECLARE_COMMAND_MAP()

private:
    CListCtrl& List() const;
    int SelectedRow() const;
    void SetRow(int nRow, bool bInsert, const CString& strName, int nKind, const CString& strLines);
    void SelectRow(int nRow);
    void UpdateButtons();
};
