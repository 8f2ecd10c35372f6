/*
 * Implements a combo box whose items show pictures from an image list. The item and image-list
 * methods just pack their arguments into CBEM_ messages and DefWindowProc does the work, so a
 * method call and a direct SendMessage behave alike. Text and item data go through the base
 * class's CB_ messages, while image numbers, overlay and indent live in the QComboBox's item
 * roles. StoreItem writes the fields a mask selects, then ShowImages rebuilds the icon from the
 * stored numbers and m_pImageList. The icons are rendered copies, so a change of list has to
 * redraw them.
 */
#include "framework/win/ComboBoxEx.h"

#include "framework/gdi/Dc.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/ImageList.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <memory>

IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

namespace
{

// What an item keeps beside its text and data, in the widget's item roles
// so that it moves with the item.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;
constexpr int kOverlayRole = Qt::UserRole + 3;
constexpr int kIndentRole = Qt::UserRole + 4;

// The comma expression gives the bool a value, so the registration runs during static
// initialization. Create relies on it, since it asks for the control by this class name.
const bool s_registered =
    (AfxRegisterDialogControlClass("ComboBoxEx32", [] { return std::make_unique<CComboBoxEx>(); }), true);

// Renders one image of the list onto a solid background. A null pixmap means no picture: no list,
// an index outside 0 to count - 1 (so -1 works as "none"), or a size outside 1 to 256 pixels
// either way.
QPixmap ImageOf(CImageList* pList, int nImage, const QColor& background)
{
    if (pList == nullptr || nImage < 0 || nImage >= pList->GetImageCount())
        return {};
    IMAGEINFO info{};
    if (!pList->GetImageInfo(nImage, &info))
        return {};
    const int cx = info.rcImage.right - info.rcImage.left;
    const int cy = info.rcImage.bottom - info.rcImage.top;
    if (cx <= 0 || cy <= 0 || cx > 256 || cy > 256)
        return {};
    // RGB32 carries no alpha, so the transparent parts of the image show the background filled in
    // here. That is why a caller needs one rendering per background colour.
    QImage image(cx, cy, QImage::Format_RGB32);
    image.fill(background);
    {
        // The inner block destroys the DC before the image is converted, so nothing is still
        // drawing on it by then.
        CDC dc;
        dc.CreateForImage(&image);
        pList->Draw(&dc, nImage, POINT{0, 0}, ILD_TRANSPARENT);
    }
    return QPixmap::fromImage(image);
}

} // namespace

CComboBoxEx::CComboBoxEx() = default;

CComboBoxEx::~CComboBoxEx()
{
    // Runs while this class's overrides still exist; once the base destructors run, virtual calls
    // no longer reach them. The image list is left alone, as it belongs to the caller.
    DestroyWindow();
}

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ComboBoxEx32", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CComboBoxEx::InsertItem(const COMBOBOXEXITEM* pCBItem)
{
    return static_cast<int>(::SendMessage(this, CBEM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pCBItem)));
}

int CComboBoxEx::DeleteItem(int iIndex)
{
    // CBEM_DELETEITEM has the value of CB_DELETESTRING, so this lands in the default branch of
    // DefWindowProc and the base class deletes the item, its roles going with it.
    return static_cast<int>(::SendMessage(this, CBEM_DELETEITEM, static_cast<WPARAM>(iIndex), 0));
}

BOOL CComboBoxEx::GetItem(COMBOBOXEXITEM* pCBItem)
{
    return static_cast<BOOL>(::SendMessage(this, CBEM_GETITEM, 0, reinterpret_cast<LPARAM>(pCBItem)));
}

int CComboBoxEx::SetItem(const COMBOBOXEXITEM* pCBItem)
{
    return static_cast<int>(::SendMessage(this, CBEM_SETITEM, 0, reinterpret_cast<LPARAM>(pCBItem)));
}

CImageList* CComboBoxEx::SetImageList(CImageList* pImageList)
{
    return reinterpret_cast<CImageList*>(
        ::SendMessage(this, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList)));
}

CImageList* CComboBoxEx::GetImageList() const
{
    return reinterpret_cast<CImageList*>(::SendMessage(const_cast<CComboBoxEx*>(this), CBEM_GETIMAGELIST, 0, 0));
}

// Writes just the fields named in item.mask and leaves the others as they were. Text is not
// handled here: the CBEM_ handlers set it first. False means there is no combo widget or the index
// is out of range.
bool CComboBoxEx::StoreItem(int nIndex, const COMBOBOXEXITEM& item)
{
    auto* pCombo = qobject_cast<QComboBox*>(GetWidget());
    if (pCombo == nullptr || nIndex < 0 || nIndex >= pCombo->count())
        return false;
    // Goes through the base class, so that CB_GETITEMDATA reads back the same value.
    if (item.mask & CBEIF_LPARAM)
        CComboBox::DefWindowProc(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), item.lParam);
    if (item.mask & CBEIF_IMAGE)
        pCombo->setItemData(nIndex, item.iImage, kImageRole);
    if (item.mask & CBEIF_SELECTEDIMAGE)
        pCombo->setItemData(nIndex, item.iSelectedImage, kSelectedImageRole);
    if (item.mask & CBEIF_OVERLAY)
        pCombo->setItemData(nIndex, item.iOverlay, kOverlayRole);
    if (item.mask & CBEIF_INDENT)
        pCombo->setItemData(nIndex, item.iIndent, kIndentRole);
    ShowImages(nIndex);
    return true;
}

// Rebuilds an item's icon from its stored numbers. Without a normal image the icon stays empty,
// which also clears an earlier one.
void CComboBoxEx::ShowImages(int nIndex)
{
    auto* pCombo = qobject_cast<QComboBox*>(GetWidget());
    if (pCombo == nullptr || nIndex < 0 || nIndex >= pCombo->count())
        return;
    const QVariant image = pCombo->itemData(nIndex, kImageRole);
    const QVariant selected = pCombo->itemData(nIndex, kSelectedImageRole);
    const QPalette& palette = pCombo->palette();
    QIcon icon;
    const QPixmap normal = ImageOf(m_pImageList, image.isValid() ? image.toInt() : -1, palette.color(QPalette::Base));
    if (!normal.isNull())
    {
        icon.addPixmap(normal, QIcon::Normal);
        // Drawn on the highlight colour to match a selected row. The normal number stands in when
        // no selected one was stored; a stored -1 yields no separate selected picture.
        const QPixmap chosen = ImageOf(m_pImageList, selected.isValid() ? selected.toInt() : image.toInt(),
                                       palette.color(QPalette::Highlight));
        if (!chosen.isNull())
            icon.addPixmap(chosen, QIcon::Selected);
    }
    pCombo->setItemIcon(nIndex, icon);
    if (m_pImageList != nullptr && m_pImageList->GetImageCount() > 0)
    {
        // The combo box has one icon size for all its items, taken from the list's first image.
        IMAGEINFO info{};
        if (m_pImageList->GetImageInfo(0, &info))
            pCombo->setIconSize(QSize(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top));
    }
}

LRESULT CComboBoxEx::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case CBEM_INSERTITEM: {
        const auto* pItem = reinterpret_cast<const COMBOBOXEXITEM*>(lParam);
        if (pItem == nullptr)
            return -1;
        const char* pszText = (pItem->mask & CBEIF_TEXT) && pItem->pszText != nullptr ? pItem->pszText : "";
        const auto nAt = static_cast<int>(CComboBox::DefWindowProc(CB_INSERTSTRING, static_cast<WPARAM>(pItem->iItem),
                                                                   reinterpret_cast<LPARAM>(pszText)));
        if (nAt < 0)
            return -1;
        // Works on a copy because the caller's item is const. Both image fields are forced into
        // the mask so a new item has definite numbers: with neither given both become -1, and with
        // just iImage = 3 the selected image becomes 3 too.
        COMBOBOXEXITEM item = *pItem;
        item.mask |= CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        if (!(pItem->mask & CBEIF_IMAGE))
            item.iImage = -1;
        if (!(pItem->mask & CBEIF_SELECTEDIMAGE))
            item.iSelectedImage = item.iImage;
        // Uses the index the base class returned, not iItem, which may be -1 for an append.
        StoreItem(nAt, item);
        return nAt;
    }
    case CBEM_SETITEM: {
        const auto* pItem = reinterpret_cast<const COMBOBOXEXITEM*>(lParam);
        auto* pCombo = qobject_cast<QComboBox*>(GetWidget());
        if (pItem == nullptr || pCombo == nullptr || pItem->iItem < 0 || pItem->iItem >= pCombo->count())
            return FALSE;
        const int nIndex = static_cast<int>(pItem->iItem);
        if ((pItem->mask & CBEIF_TEXT) && pItem->pszText != nullptr)
        {
            // The text is the combo box's: replace the item, keeping its data and selection.
            const LRESULT data = CComboBox::DefWindowProc(CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0);
            const bool bSelected = GetCurSel() == nIndex;
            // Deleting the string drops the item's roles, so they are read out first. CBEIF_LPARAM
            // is left out of this mask because the item data is carried separately in data.
            COMBOBOXEXITEM old{};
            old.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT;
            old.iItem = nIndex;
            ::SendMessage(this, CBEM_GETITEM, 0, reinterpret_cast<LPARAM>(&old));
            CComboBox::DefWindowProc(CB_DELETESTRING, static_cast<WPARAM>(nIndex), 0);
            CComboBox::DefWindowProc(CB_INSERTSTRING, static_cast<WPARAM>(nIndex),
                                     reinterpret_cast<LPARAM>(pItem->pszText));
            CComboBox::DefWindowProc(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), data);
            StoreItem(nIndex, old);
            if (bSelected)
                CComboBox::DefWindowProc(CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
        }
        // Runs after the old values are back, so the new fields win. With image 3 stored and a
        // call giving text and iImage = 5, the item first regains 3 and then gets 5, while its
        // overlay and indent survive.
        return StoreItem(nIndex, *pItem) ? TRUE : FALSE;
    }
    case CBEM_GETITEM: {
        auto* pItem = reinterpret_cast<COMBOBOXEXITEM*>(lParam);
        auto* pCombo = qobject_cast<QComboBox*>(GetWidget());
        if (pItem == nullptr || pCombo == nullptr || pItem->iItem < -1 || pItem->iItem >= pCombo->count())
            return FALSE;
        // -1: the item in the selection field.
        const int nIndex = pItem->iItem < 0 ? GetCurSel() : static_cast<int>(pItem->iItem);
        // Reached when -1 was asked for and nothing is selected.
        if (nIndex < 0)
            return FALSE;
        // The caller supplies the buffer, and cchTextMax limits what is copied. Without a usable
        // buffer the text is skipped and the other fields are still filled.
        if ((pItem->mask & CBEIF_TEXT) && pItem->pszText != nullptr && pItem->cchTextMax > 0)
        {
            CString text;
            GetLBText(nIndex, text);
            AfxCopyTextTruncated(text, pItem->pszText, pItem->cchTextMax);
        }
        // Roles that were never set read as a default: -1 for the images, 0 for overlay and
        // indent.
        auto role = [&](int nRole, int nDefault) {
            const QVariant v = pCombo->itemData(nIndex, nRole);
            return v.isValid() ? v.toInt() : nDefault;
        };
        if (pItem->mask & CBEIF_IMAGE)
            pItem->iImage = role(kImageRole, -1);
        if (pItem->mask & CBEIF_SELECTEDIMAGE)
            pItem->iSelectedImage = role(kSelectedImageRole, -1);
        if (pItem->mask & CBEIF_OVERLAY)
            pItem->iOverlay = role(kOverlayRole, 0);
        if (pItem->mask & CBEIF_INDENT)
            pItem->iIndent = role(kIndentRole, 0);
        if (pItem->mask & CBEIF_LPARAM)
            pItem->lParam = static_cast<LPARAM>(GetItemData(nIndex));
        return TRUE;
    }
    case CBEM_SETIMAGELIST: {
        // The new list is kept even when there is no widget. A null list empties the icons of the
        // existing items, and the caller gets the old pointer back.
        CImageList* pOld = m_pImageList;
        m_pImageList = reinterpret_cast<CImageList*>(lParam);
        if (auto* pCombo = qobject_cast<QComboBox*>(GetWidget()))
        {
            for (int i = 0; i < pCombo->count(); ++i)
                ShowImages(i);
        }
        return reinterpret_cast<LRESULT>(pOld);
    }
    case CBEM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(m_pImageList);
    case CBEM_GETCOMBOCONTROL:
        return reinterpret_cast<LRESULT>(this);
    default:
        return CComboBox::DefWindowProc(message, wParam, lParam);
    }
}
