// CLinkTargetDialog (308): the list a link page picks one end's element
// from: a "no element" row, then the page's elements that can take a line,
// filtered by three check boxes and sorted by a click on a column header.
// A double click acts as OK.
#pragma once

#include "framework/win/Dialog.h"

class CImageList;
class COlvoObject;
struct NMHDR;

class CLinkTargetDialog : public CDialog
{
    DECLARE_DYNAMIC(CLinkTargetDialog)
public:
    explicit CLinkTargetDialog(CWnd* pParent = nullptr);

    // Filled by the page before DoModal.
    // 1: the line's start, 0: its end.
    int m_nStart = 1;
    // The page's kind image list; its last image stands for no element.
    CImageList* m_pImages = nullptr;
    COlvoObject* m_pList = nullptr;
    COlvoObject* m_pLine = nullptr;
    // In and out: the element at this end, null for none.
    COlvoObject* m_pChosen = nullptr;
    COlvoObject* m_pOther = nullptr;
    int m_nSortColumn = 0;
    int m_nAscending = 1;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void FillList();
    void OnFilter();
    void OnColumnClick(NMHDR* pNotify, LRESULT* pResult);
    void OnDoubleClick(NMHDR* pNotify, LRESULT* pResult);
    void Sort();
    // Whether an element may stand in the list as the filters are set.
    bool IsListed(COlvoObject& element) const;

    DECLARE_COMMAND_MAP()
};
