// CObjectInformation (374 "情報"): a hidden page of the element sheet, made
// once the record-description library is loaded, that looks into an
// element's stored record field by field. It lists the elements of the
// sheet's list, shows one element's relatives (a click on one shows it),
// and shows the application's style table, the element's record and its
// display rectangle as a tree whose names, types and sizes come from the
// library's field descriptions. Leaf values are edited in place; OK writes
// the edited ones back into the element's record and display rectangle
// (never into the style table), within the record's and the rectangle's
// sizes; fields that size memory the element owns are not editable.
// Cancel drops the edited marks.
#pragma once

#include "foundation/records/FieldDescriptor.h"
#include "framework/win/ComboBoxEx.h"
#include "framework/win/ListBox.h"
#include "ui/controls/TreeListCtrl.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

#include <initializer_list>
#include <set>

class COlvoObject;

class CObjectInformation : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(CObjectInformation)
public:
    // hLibrary: the loaded record-description library (may lack GetDataTable).
    CObjectInformation(COlvoObject* pList, void* hLibrary);
    ~CObjectInformation() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnKillActive() override;
    BOOL OnQueryCancel() override;
    bool CanResetToStyle() override { return false; }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

    void ShowElement(COlvoObject* pElement);
    COlvoObject* GetShownElement() const { return m_pShown; }
    CTreeListCtrl& GetTreeList() { return m_tree; }
    // The top-level item of that name, null when none.
    HTREEITEM FindTopItem(const char* pszName);
    // The item of a path of names below the top ("m_ObjectData", "Text").
    HTREEITEM FindItem(std::initializer_list<const char*> path);
    bool IsEditing() const { return m_hEditItem != nullptr; }

protected:
    void OnSelChangeElement();
    void OnCallRelative(int nRelative);
    void OnCallOwner() { OnCallRelative(0); }
    void OnCallParent() { OnCallRelative(1); }
    void OnCallChild() { OnCallRelative(2); }
    void OnCallElder() { OnCallRelative(3); }
    void OnCallYounger() { OnCallRelative(4); }
    void OnKillFocusBoolList();

    DECLARE_COMMAND_MAP()

private:
    static COlvoObject* Relative(COlvoObject* pElement, int nRelative);
    void AddRows(const CObArray& table, HTREEITEM hParent, int nDepth);
    size_t FillValues(HTREEITEM hItem, const BYTE* pBase, size_t nOffset, size_t nAvail, int nDepth);
    size_t StoreValues(HTREEITEM hItem, BYTE* pBase, size_t nOffset, size_t nAvail, int nDepth);
    void ClearMarks(HTREEITEM hItem, int nDepth);
    FieldDescriptor* Field(HTREEITEM hItem);
    bool BeginEdit(HTREEITEM hItem, int nColumn);
    void EndEdit(HTREEITEM hItem, int nColumn, const char* pszText);
    // Ends an edit under way as the tree's editor or the list would.
    void FinishEdit();

    COlvoObject* m_pList;
    COlvoObject* m_pShown = nullptr;
    GetDataTableFunction* m_pfnGetDataTable = nullptr;
    CObArray* m_pRoot = nullptr;
    CComboBoxEx m_elements;
    CTreeListCtrl m_tree;
    CListBox m_boolList;
    HTREEITEM m_hEditItem = nullptr;
    int m_nEditColumn = 0;
    bool m_bListEditing = false;
    // The items edited: a description may serve several rows (a rectangle's
    // fields under the record and under the display rectangle), so its own
    // mark alone cannot tell which row to write.
    std::set<HTREEITEM> m_edited;
};
