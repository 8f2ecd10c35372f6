// CComboBoxEx: the extended combo box ("ComboBoxEx32"), a combo box whose
// items carry an image and a selected image from an image list beside their
// text and item data. The CB_xxx messages (selection, count, item data,
// CB_RESETCONTENT, CB_DELETESTRING) work as on a combo box, and the parent
// hears the combo box's notifications under the control's id.
//
// Kept from the platform: items are inserted, read and changed through
// COMBOBOXEXITEM (CBEM_INSERTITEM, CBEM_GETITEM, CBEM_SETITEM) with the
// CBEIF_xxx mask; the image list stays the caller's (CBEM_SETIMAGELIST
// returns the one it replaces); an index -1 appends.
// Where this differs: the control is the combo box itself (CBEM_GETCOMBOCONTROL
// answers the control), so there is no child combo window; indents and
// overlay images are kept but not drawn; the edit variant (CBS_DROPDOWN) and
// the CBES_EX_ styles are not built.
#pragma once

#include "framework/win/ComboBox.h"

class CImageList;

constexpr UINT CBEM_INSERTITEM = WM_USER + 1;
constexpr UINT CBEM_SETIMAGELIST = WM_USER + 2;
constexpr UINT CBEM_GETIMAGELIST = WM_USER + 3;
constexpr UINT CBEM_GETITEM = WM_USER + 4;
constexpr UINT CBEM_SETITEM = WM_USER + 5;
constexpr UINT CBEM_DELETEITEM = CB_DELETESTRING;
constexpr UINT CBEM_GETCOMBOCONTROL = WM_USER + 6;

constexpr UINT CBEIF_TEXT = 0x00000001;
constexpr UINT CBEIF_IMAGE = 0x00000002;
constexpr UINT CBEIF_SELECTEDIMAGE = 0x00000004;
constexpr UINT CBEIF_OVERLAY = 0x00000008;
constexpr UINT CBEIF_INDENT = 0x00000010;
constexpr UINT CBEIF_LPARAM = 0x00000020;

struct COMBOBOXEXITEM
{
    UINT mask;
    INT_PTR iItem;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int iOverlay;
    int iIndent;
    LPARAM lParam;
};
using PCOMBOBOXEXITEM = COMBOBOXEXITEM*;

class CComboBoxEx : public CComboBox
{
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    CComboBoxEx();
    ~CComboBoxEx() override;

    using CComboBox::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The index of the new item, -1 on failure.
    int InsertItem(const COMBOBOXEXITEM* pCBItem);
    using CComboBox::DeleteItem;
    int DeleteItem(int iIndex);
    BOOL GetItem(COMBOBOXEXITEM* pCBItem);
    int SetItem(const COMBOBOXEXITEM* pCBItem);
    // Returns the list it replaces.
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;
    CComboBox* GetComboBoxCtrl() { return this; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool StoreItem(int nIndex, const COMBOBOXEXITEM& item);
    void ShowImages(int nIndex);

    CImageList* m_pImageList = nullptr;
};
