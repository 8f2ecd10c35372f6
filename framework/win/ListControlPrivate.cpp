/*
 * Compares, searches and places list items, and lets an owner draw them. CompareBytes works on
 * code page 932 bytes; the search and the text sort both rest on it. Questions for the owner go
 * through AfxSendOwnerDrawMessage, first to the parent and then back to the control. A handler may
 * destroy the control during such a call, so liveness is tested before the control is used again.
 */
#include "framework/win/ListControlPrivate.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/win/WndPrivate.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace
{

BYTE Fold(BYTE b)
{
    return b >= 'a' && b <= 'z' ? static_cast<BYTE>(b - 'a' + 'A') : b;
}

// Compares the first n bytes (or all, n < 0) without regard to ASCII case;
// a trail byte is never folded.
int CompareBytes(const CString& a, const CString& b, int n)
{
    const int la = a.GetLength(), lb = b.GetLength();
    const int limit = n < 0 ? std::max(la, lb) : n;
    bool bTrail = false;
    for (int i = 0; i < limit; ++i)
    {
        // A text that ends first sorts first: "AB" against "ABC" reaches i = 2, where just a has
        // ended, and gives 0 - 1 = -1.
        if (i >= la || i >= lb)
            return (i >= la ? 0 : 1) - (i >= lb ? 0 : 1);
        auto ca = static_cast<BYTE>(a[i]), cb = static_cast<BYTE>(b[i]);
        if (!bTrail)
        {
            ca = Fold(ca);
            cb = Fold(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // A trail byte may have the value of a small letter. Folding 0x61 to 0x41 there would make
        // two different characters compare equal.
        bTrail = !bTrail && IsLeadByte932(static_cast<BYTE>(a[i]));
    }
    return 0;
}

} // namespace

int AfxCompareItemText(const CString& a, const CString& b)
{
    return CompareBytes(a, b, -1);
}

int AfxFindListItem(const std::vector<CListItem>& items, int nStart, LPCSTR pszText, DWORD_PTR data, bool bByData,
                    bool bExact)
{
    const int n = static_cast<int>(items.size());
    if (n == 0)
        return -1;
    const CString text = pszText != nullptr && !bByData ? CString(pszText) : CString();
    // The search begins behind nStart. With n = 5, nStart = 4 gives first = 5, which the modulo
    // below turns into 0; a start out of range begins at the top. The start item itself is tried
    // last.
    const int first = nStart < -1 || nStart >= n ? 0 : nStart + 1;
    for (int k = 0; k < n; ++k)
    {
        const int i = (first + k) % n;
        const CListItem& item = items[static_cast<size_t>(i)];
        if (bByData)
        {
            if (item.data == data)
                return i;
            continue;
        }
        if (bExact ? CompareBytes(item.strText, text, -1) == 0
                   : item.strText.GetLength() >= text.GetLength() &&
                         CompareBytes(item.strText, text, text.GetLength()) == 0)
            return i;
    }
    return -1;
}

LRESULT AfxSendOwnerDrawMessage(CWnd* pCtl, UINT message, void* pStruct)
{
    if (!AfxIsLiveWindow(pCtl))
        return 0;
    const auto wParam = static_cast<WPARAM>(pCtl->GetDlgCtrlID());
    const auto lParam = reinterpret_cast<LPARAM>(pStruct);
    CWnd* pParent = pCtl->GetParent();
    LRESULT r = pParent != nullptr ? ::SendMessage(pParent, message, wParam, lParam) : 0;
    // The parent may have destroyed the control in its handler, and the reflection below calls
    // into pCtl.
    if (r != 0 || !AfxIsLiveWindow(pCtl))
        return r;
    r = 0;
    pCtl->OnChildNotify(message, wParam, lParam, &r);
    return r;
}

void AfxDrawOwnerItem(CWnd* pCtl, QPainter* pPainter, const QRect& rect, DRAWITEMSTRUCT di, const QColor& background)
{
    if (rect.isEmpty() || rect.width() > 0x4000 || rect.height() > 0x4000)
        return;
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(background);
    {
        CDC dc;
        dc.CreateForImage(&image);
        // The owner draws in client coordinates, so the origin moves: an item at (0, 40) lands on
        // pixel (0, 0) of the image.
        dc.SetViewportOrg(-rect.left(), -rect.top());
        di.hwndItem = pCtl;
        di.hDC = &dc;
        // QRect's right and bottom are the last pixels inside, while RECT's lie one past them.
        di.rcItem = {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
        AfxSendOwnerDrawMessage(pCtl, WM_DRAWITEM, &di);
    }
    pPainter->drawImage(rect.topLeft(), image);
}

void CListItemDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    m_paint(pPainter, option, index.row());
}

QSize CListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {option.rect.width() > 0 ? option.rect.width() : 10, std::max(1, m_height(index.row()))};
}

int AfxSortedInsertIndex(CWnd* pCtl, UINT nCtlType, const std::vector<CListItem>& items, const CListItem& item,
                         bool bHasStrings)
{
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i)
    {
        int cmp = 0;
        if (bHasStrings)
            cmp = AfxCompareItemText(item.strText, items[static_cast<size_t>(i)].strText);
        else
        {
            // The new item has no index yet and is passed as -1, with its data; the owner compares
            // by the data.
            COMPAREITEMSTRUCT ci{nCtlType,
                                 static_cast<UINT>(pCtl->GetDlgCtrlID()),
                                 pCtl,
                                 static_cast<UINT>(-1),
                                 item.data,
                                 static_cast<UINT>(i),
                                 items[static_cast<size_t>(i)].data,
                                 0};
            cmp = static_cast<int>(AfxSendOwnerDrawMessage(pCtl, WM_COMPAREITEM, &ci));
            if (!AfxIsLiveWindow(pCtl))
                return -1;
        }
        // The item goes in front of the first greater one, so equal items stay in the order they
        // were added.
        if (cmp < 0)
            return i;
    }
    return count;
}

CString AfxGetListItemText(CWnd* pCtl, UINT nGetLen, UINT nGetText, int nIndex)
{
    const auto len = static_cast<int>(::SendMessage(pCtl, nGetLen, static_cast<WPARAM>(nIndex), 0));
    if (len < 0)
        return CString();
    // Room for a list without strings, which answers with its item data.
    std::vector<char> buffer(static_cast<size_t>(len) + 1 + sizeof(DWORD_PTR), '\0');
    ::SendMessage(pCtl, nGetText, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data(), std::min(len, static_cast<int>(std::strlen(buffer.data()))));
}
