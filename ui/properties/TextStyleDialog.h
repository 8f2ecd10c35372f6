// CTextStyleDialog: the "スタイル" dialog over a style table. It lists the
// system styles in table order, then the user styles in name order, and
// describes and shows the selected one; Add and Modify run the style sheet,
// Delete asks first. The table is written only on OK and Apply: the list's
// entries in list order. Apply also hands back the chosen style's name and
// ends the dialog with the Apply button's id.
#pragma once

#include "framework/win/Dialog.h"
#include "framework/win/ImageList.h"
#include "framework/win/ListCtrl.h"
#include "ui/properties/StyleSampleStatic.h"

class CStyleTable;

class CTextStyleDialog : public CDialog
{
public:
    // pStyleName (the caller's): the name to select; Apply puts the chosen
    // name there. Without it there is no Apply button.
    explicit CTextStyleDialog(CStyleTable* pTable, CString* pStyleName = nullptr, CWnd* pParent = nullptr);
    ~CTextStyleDialog() override;

    // The styles as the list holds them (system styles first).
    int GetStyleCount() const;
    int GetSystemStyleCount() const { return m_nSystemCount; }
    const StyleEntry* GetStyleAt(int nItem) const;
    // The first item other than nExcept whose name equals pszName, letter
    // case ignored; -1 when none.
    int FindStyleName(const char* pszName, int nExcept) const;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy() override;

    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnItemClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnApply();

    DECLARE_COMMAND_MAP()

private:
    CListCtrl& List() const;
    StyleEntry* EntryAt(int nItem) const;
    int SelectedItem() const;
    // A user style goes after the system styles, in name order.
    int InsertUserStyle(const StyleEntry& entry);
    void DescribeSelected();
    void WriteBack();

    CStyleTable* m_pTable;
    CString* m_pStyleName;
    int m_nSystemCount = 0;
    CImageList m_images;
    CStyleSampleStatic m_sample;
};
