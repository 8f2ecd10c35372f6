// What the list box and the combo box share: their items, the platform's
// search and sort rules over code page 932 texts, and owner drawing through
// the parent. Not for code above the framework.
#pragma once

#include "framework/core/String.h"
#include "framework/win/OwnerDraw.h"
#include "framework/win/Wnd.h"

#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QPainter;

struct CListItem
{
    CString strText;
    DWORD_PTR data = 0;
    int nHeight = 0; // a variable owner-drawn item's measured height
};

// The platform compares item texts without regard to ASCII case, byte by
// byte otherwise (double-byte characters in code page 932 order).
int AfxCompareItemText(const CString& a, const CString& b);
// The first item from after nStart (wrapping round; -1: from the top) whose
// text starts with (bExact: equals) the text, ignoring ASCII case; with
// bByData the item data is compared with data instead. -1 when none.
int AfxFindListItem(const std::vector<CListItem>& items, int nStart, LPCSTR pszText, DWORD_PTR data, bool bByData,
                    bool bExact);

// Sends an owner-draw message to the control's parent; a parent that leaves
// it alone (answers 0) lets the control handle it (reflection).
LRESULT AfxSendOwnerDrawMessage(CWnd* pCtl, UINT message, void* pStruct);

// Item nIndex's text, asked through the control's length and text messages
// (LB_GETTEXTLEN/LB_GETTEXT or CB_GETLBTEXTLEN/CB_GETLBTEXT); empty when
// there is no such item.
CString AfxGetListItemText(CWnd* pCtl, UINT nGetLen, UINT nGetText, int nIndex);

// Where item goes in a sorted list: by text, or asked of the owner through
// WM_COMPAREITEM (nCtlType ODT_LISTBOX or ODT_COMBOBOX) when the list keeps
// no strings. -1 when the control went away while the owner was asked.
int AfxSortedInsertIndex(CWnd* pCtl, UINT nCtlType, const std::vector<CListItem>& items, const CListItem& item,
                         bool bHasStrings);
// The owner-draw messages reflected to the control itself (a list box or
// combo box): each goes to its handler; true when it was one of them.
template <class TControl> bool AfxReflectOwnerDraw(TControl& ctl, UINT message, LPARAM lParam, LRESULT* pResult)
{
    switch (message)
    {
    case WM_DRAWITEM:
        ctl.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        ctl.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM:
        if (pResult != nullptr)
            *pResult = ctl.CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return true;
    case WM_DELETEITEM:
        ctl.DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    default:
        return false;
    }
    if (pResult != nullptr)
        *pResult = TRUE;
    return true;
}

// Draws one owner-drawn item: the DC given to WM_DRAWITEM draws on an image
// of the item (in the control's client coordinates) that is then painted.
void AfxDrawOwnerItem(CWnd* pCtl, QPainter* pPainter, const QRect& rect, DRAWITEMSTRUCT di, const QColor& background);

// The item painter of an owner-drawn list: painting and sizes come from
// the control.
class CListItemDelegate : public QStyledItemDelegate
{
public:
    using PaintFn = std::function<void(QPainter*, const QStyleOptionViewItem&, int)>;
    using SizeFn = std::function<int(int)>;
    CListItemDelegate(PaintFn paint, SizeFn height, QObject* pParent)
        : QStyledItemDelegate(pParent), m_paint(std::move(paint)), m_height(std::move(height))
    {
    }
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PaintFn m_paint;
    SizeFn m_height;
};
