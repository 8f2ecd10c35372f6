/*
 * Implements a list box whose calls go out as LB_ messages and are answered in DefWindowProc.
 * Text, item data and measured heights live in m_items, while the QListWidget holds the rows, the
 * selection and the scrolling. Row i of the widget is entry i of m_items, and Insert and Delete
 * keep the two in step. The widget's signals go to the parent as LBN_ notifications unless
 * m_bQuiet or a signal blocker holds them back. Owner-drawn lists also send the parent messages to
 * measure, draw, compare and delete items, and its handlers may destroy the list meanwhile.
 */
#include "framework/win/ListBox.h"

#include "framework/core/CodePage.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/WndPrivate.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace
{

// More items than this is a runaway caller, not a list.
constexpr size_t kMaxItems = 0x7FFFFF;

} // namespace

CListBox::CListBox() = default;

// The window is destroyed here because WM_DESTROY needs this class's DefWindowProc and m_items. By
// the time a base destructor runs, both are gone. Overrides in a derived class are already out of
// reach at this point.
CListBox::~CListBox()
{
    DestroyWindow();
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ListBox", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// CreateWidget is handed only the parent widget, so the style is kept here for it. A derived class
// that edits cs.style must do so before calling this, or the widget is built from the old style.
BOOL CListBox::PreCreateWindow(CREATESTRUCT& cs)
{
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    return CWnd::PreCreateWindow(cs);
}

// Turns the creation style into widget settings once; the notification lambdas ask GetStyle again
// at each signal.
QWidget* CListBox::CreateWidget(QWidget* pParentWidget)
{
    const DWORD style = m_dwCreateStyle;
    auto* pList = new QListWidget(pParentWidget);
    pList->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    // LBS_DISABLENOSCROLL wins over WS_VSCROLL: the bar then stays visible even when all the items
    // fit.
    pList->setVerticalScrollBarPolicy((style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn
                                      : (style & WS_VSCROLL)        ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
    pList->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The first match decides, so LBS_NOSEL beats LBS_EXTENDEDSEL, which beats LBS_MULTIPLESEL.
    if (style & LBS_NOSEL)
        pList->setSelectionMode(QAbstractItemView::NoSelection);
    else if (style & LBS_EXTENDEDSEL)
        pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & LBS_MULTIPLESEL)
        pList->setSelectionMode(QAbstractItemView::MultiSelection);
    else
        pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // With uniform sizes Qt measures one item and uses the result for all, which would be wrong
    // where each item has its own height.
    pList->setUniformItemSizes(!(style & LBS_OWNERDRAWVARIABLE));
    if (style & LBS_MULTICOLUMN)
    {
        // Items run down and wrap into a new column at the bottom edge; Adjust wraps them anew
        // when the list is resized. The list then grows sideways, so the vertical policy chosen
        // above is overridden.
        pList->setFlow(QListView::TopToBottom);
        pList->setWrapping(true);
        pList->setResizeMode(QListView::Adjust);
        pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pList->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
    {
        // The delegate comes back to this object for painting and for row heights, so m_items must
        // already hold a row when the widget asks about it.
        pList->setItemDelegate(
            new CListItemDelegate([this](QPainter* p, const QStyleOptionViewItem& o, int row) { PaintItem(p, o, row); },
                                  [this](int row) { return GetItemHeight(row); }, pList));
    }
    // The widget is the context object, so the connection ends with it. The lambda holds a bare
    // pointer to the list, hence the live check comes before any member is read.
    QObject::connect(pList, &QListWidget::itemSelectionChanged, pList, [this]() {
        if (AfxIsLiveWindow(this) && !m_bQuiet && (GetStyle() & LBS_NOTIFY))
            AfxNotifyParent(this, LBN_SELCHANGE);
    });
    QObject::connect(pList, &QListWidget::itemDoubleClicked, pList, [this]() {
        if (AfxIsLiveWindow(this) && (GetStyle() & LBS_NOTIFY))
            AfxNotifyParent(this, LBN_DBLCLK);
    });
    return pList;
}

QListWidget* CListBox::List() const
{
    return qobject_cast<QListWidget*>(GetWidget());
}

bool CListBox::OwnerDrawn() const
{
    return (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

bool CListBox::HasStrings() const
{
    // A list that is not owner-drawn has texts whatever its style says; an owner-drawn one has
    // them only with LBS_HASSTRINGS. Without texts, lParam of the add, insert and find messages is
    // a data value and not a pointer.
    return !OwnerDrawn() || (GetStyle() & LBS_HASSTRINGS);
}

bool CListBox::Multiple() const
{
    return (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// The font's height, or 13 while there is no widget to ask. Owners are offered this value before
// they measure.
int CListBox::DefaultItemHeight() const
{
    QWidget* w = GetWidget();
    return w != nullptr ? QFontMetrics(w->font()).height() : 13;
}

// Builds the DRAWITEMSTRUCT for one row from the Qt style state and the stored item data, and asks
// for the whole item to be drawn each time.
void CListBox::PaintItem(QPainter* pPainter, const QStyleOptionViewItem& option, int nRow)
{
    // The widget can briefly have one row more than m_items, because Delete erases the entry
    // first.
    if (nRow < 0 || nRow >= static_cast<int>(m_items.size()))
        return;
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_LISTBOX;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID());
    di.itemID = static_cast<UINT>(nRow);
    di.itemAction = ODA_DRAWENTIRE;
    if (option.state & QStyle::State_Selected)
        di.itemState |= ODS_SELECTED;
    // The focus mark needs both the item's own focus state and the keyboard focus on the list.
    if ((option.state & QStyle::State_HasFocus) && List()->hasFocus())
        di.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled())
        di.itemState |= ODS_DISABLED;
    di.itemData = m_items[static_cast<size_t>(nRow)].data;
    AfxDrawOwnerItem(this, pPainter, option.rect, di, List()->palette().color(QPalette::Base));
}

// Adds one item and returns its index, LB_ERR or LB_ERRSPACE. The position is settled first, then
// a variable-height item is measured, and only then do m_items and the widget change, so a failure
// leaves both as they were.
int CListBox::Insert(int nIndex, LPARAM lParam, bool bSorted)
{
    QListWidget* pList = List();
    if (pList == nullptr)
        return LB_ERR;
    if (m_items.size() >= kMaxItems)
        return LB_ERRSPACE;
    const int count = static_cast<int>(m_items.size());
    CListItem item;
    // A null text pointer gives an empty text; without strings, lParam itself becomes the item
    // data.
    if (HasStrings())
        item.strText = lParam != 0 ? CString(reinterpret_cast<LPCSTR>(lParam)) : CString();
    else
        item.data = static_cast<DWORD_PTR>(lParam);
    if (bSorted)
    {
        // Sorting ignores the index passed in; a negative result means no place was found.
        nIndex = AfxSortedInsertIndex(this, ODT_LISTBOX, m_items, item, HasStrings());
        if (nIndex < 0)
            return LB_ERR;
    }
    else if (nIndex < 0 || nIndex > count)
    {
        // Index -1 appends. With 3 items, 0 to 3 are accepted, 3 also being the end, while 4 and
        // -2 fail.
        if (nIndex != -1)
            return LB_ERR;
        nIndex = count;
    }
    if (GetStyle() & LBS_OWNERDRAWVARIABLE)
    {
        // The height starts at the default, so an owner that leaves it alone gets that one.
        MEASUREITEMSTRUCT mi{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID()),      static_cast<UINT>(nIndex),
                             0,           static_cast<UINT>(DefaultItemHeight()), item.data};
        AfxSendOwnerDrawMessage(this, WM_MEASUREITEM, &mi);
        // The owner's handler may have destroyed the list, and then neither the members nor pList
        // may be touched.
        if (!AfxIsLiveWindow(this))
            return LB_ERR;
        // Kept within 1 to 255: an answer of 0 becomes 1 and 400 becomes 255. A stored height
        // above 0 is also what marks the item as measured for LB_GETITEMHEIGHT.
        item.nHeight = static_cast<int>(std::clamp<UINT>(mi.itemHeight, 1, 255));
    }
    // The text is taken before the item is moved into the vector, which may leave its string
    // empty.
    const QString text = HasStrings() ? ToQString(item.strText) : QString();
    // The entry goes in before the widget's row, since inserting the row can make the delegate ask
    // for its height.
    m_items.insert(m_items.begin() + nIndex, std::move(item));
    // Keeps the insertion from reaching the parent as a selection change.
    const QSignalBlocker block(pList);
    pList->insertItem(nIndex, text);
    return nIndex;
}

// The index must be valid; callers check it. The owner hears of the deletion after the item has
// gone from both m_items and the widget.
void CListBox::Delete(int nIndex)
{
    // A copy, because WM_DELETEITEM below still needs the data after the entry is erased.
    CListItem item = m_items[static_cast<size_t>(nIndex)];
    m_items.erase(m_items.begin() + nIndex);
    if (QListWidget* pList = List())
    {
        const QSignalBlocker block(pList);
        // takeItem hands ownership to the caller, so the item has to be deleted here. The blocker
        // hides the selection change that removing a selected row causes.
        delete pList->takeItem(nIndex);
    }
    if (OwnerDrawn())
    {
        DELETEITEMSTRUCT di{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(nIndex), this, item.data};
        AfxSendOwnerDrawMessage(this, WM_DELETEITEM, &di);
    }
}

// Callers must have checked that the widget exists. A row the widget does not have is passed over.
void CListBox::SelectRow(int nIndex, bool bSelect)
{
    QListWidget* pList = List();
    if (QListWidgetItem* pItem = pList->item(nIndex))
        pItem->setSelected(bSelect);
}

// Answers the list box messages and leaves the others to CWnd. Messages that need the widget fail
// when there is none, while those that need only m_items still work.
LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QListWidget* pList = List();
    const int count = static_cast<int>(m_items.size());
    // Most item messages carry the index in wParam. The signed cast brings -1 back as -1, so it
    // fails the range check instead of looking like a huge index.
    const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const bool bValid = index >= 0 && index < count;
    switch (message)
    {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: {
        // The base class handles the focus change first, so the parent is told after that has been
        // done.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        AfxNotifyParent(this, LBN_SETFOCUS);
        return r;
    }
    case WM_KILLFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        AfxNotifyParent(this, LBN_KILLFOCUS);
        return r;
    }
    case WM_DESTROY:
        // The owner forgets owner-drawn items as the list goes.
        if (OwnerDrawn() && AfxIsLiveWindow(GetParent()))
        {
            // The entries stay in place during the loop, so the owner can still be given each
            // one's data; they are cleared together afterwards.
            for (int i = 0; i < count && AfxIsLiveWindow(this); ++i)
            {
                DELETEITEMSTRUCT di{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(i), this,
                                    m_items[static_cast<size_t>(i)].data};
                AfxSendOwnerDrawMessage(this, WM_DELETEITEM, &di);
            }
        }
        m_items.clear();
        return CWnd::DefWindowProc(message, wParam, lParam);
    case LB_ADDSTRING:
        // Index -1 appends when the list is not sorted.
        return Insert(-1, lParam, (GetStyle() & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        // An insertion at a given place does not sort, even with LBS_SORT.
        return Insert(index, lParam, false);
    case LB_DELETESTRING:
        if (!bValid)
            return LB_ERR;
        Delete(index);
        return static_cast<LRESULT>(m_items.size());
    case LB_RESETCONTENT:
        // Deletes from the end, so the remaining items keep their indexes and an owner-drawn list
        // reports each one.
        while (!m_items.empty() && AfxIsLiveWindow(this))
            Delete(static_cast<int>(m_items.size()) - 1);
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_GETTEXTLEN:
        if (!bValid)
            return LB_ERR;
        // Length without the terminating null. A list without strings reports the size of the data
        // value that LB_GETTEXT copies.
        return HasStrings() ? m_items[static_cast<size_t>(index)].strText.GetLength()
                            : static_cast<LRESULT>(sizeof(DWORD_PTR));
    // No buffer size comes with the message, so the caller must provide LB_GETTEXTLEN plus one
    // byte for a text, or room for a DWORD_PTR when the list has no strings.
    case LB_GETTEXT: {
        if (!bValid || lParam == 0)
            return LB_ERR;
        const CListItem& item = m_items[static_cast<size_t>(index)];
        if (!HasStrings())
        {
            std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof(item.data));
            return sizeof(item.data);
        }
        std::memcpy(reinterpret_cast<char*>(lParam), item.strText.GetString(),
                    static_cast<size_t>(item.strText.GetLength()) + 1);
        return item.strText.GetLength();
    }
    case LB_GETITEMDATA:
        return bValid ? static_cast<LRESULT>(m_items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!bValid)
            return LB_ERR;
        m_items[static_cast<size_t>(index)].data = static_cast<DWORD_PTR>(lParam);
        return TRUE;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        const bool bByData = !HasStrings();
        // The same lParam is passed as text and as data; bByData says which one counts.
        const int found = AfxFindListItem(m_items, index, reinterpret_cast<LPCSTR>(lParam),
                                          static_cast<DWORD_PTR>(lParam), bByData, message == LB_FINDSTRINGEXACT);
        if (message != LB_SELECTSTRING || found < 0)
            return found;
        // A match in a multiple-selection list is still an error here, because LB_SETCURSEL works
        // on single-selection lists only.
        if (Multiple())
            return LB_ERR;
        ::SendMessage(this, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        return found;
    }
    case LB_GETCURSEL: {
        if (pList == nullptr)
            return LB_ERR;
        // A multiple-selection list answers with the current row, selected or not, and 0 when
        // there is none.
        if (Multiple())
            return pList->currentRow() >= 0 ? pList->currentRow() : 0;
        const QList<QListWidgetItem*> sel = pList->selectedItems();
        return sel.isEmpty() ? LB_ERR : pList->row(sel.first());
    }
    case LB_SETCURSEL: {
        if (pList == nullptr || Multiple())
            return LB_ERR;
        // The flag covers both the clearing and the new selection, either of which would otherwise
        // send LBN_SELCHANGE.
        m_bQuiet = true;
        pList->clearSelection();
        if (bValid)
        {
            pList->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            pList->scrollToItem(pList->item(index));
        }
        m_bQuiet = false;
        // An index out of range, such as -1, clears the selection and still returns LB_ERR, so
        // that result does not mean nothing happened.
        return bValid ? index : LB_ERR;
    }
    case LB_GETSEL:
        if (pList == nullptr || !bValid)
            return LB_ERR;
        return pList->item(index)->isSelected() ? 1 : 0;
    case LB_SETSEL: {
        // Here the item is in lParam and wParam says whether to select, so bValid does not apply.
        // Item -1 means every item.
        const auto item = static_cast<int>(lParam);
        if (pList == nullptr || !Multiple() || item < -1 || item >= count)
            return LB_ERR;
        m_bQuiet = true;
        if (item == -1)
        {
            for (int i = 0; i < count; ++i)
                SelectRow(i, wParam != 0);
        }
        else
            SelectRow(item, wParam != 0);
        m_bQuiet = false;
        return LB_OKAY;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (pList == nullptr || !Multiple())
            return LB_ERR;
        int first = 0, last = 0;
        bool bSelect = true;
        if (message == LB_SELITEMRANGE)
        {
            // Both ends are packed into lParam: 0x00050002 covers items 2 to 5.
            first = LOWORD(lParam);
            last = HIWORD(lParam);
            bSelect = wParam != 0;
        }
        else
        {
            first = static_cast<int>(wParam);
            last = static_cast<int>(lParam);
            // A range given backwards deselects.
            if (first > last)
            {
                // For example, wParam 5 and lParam 2 become items 2 to 5, deselected.
                std::swap(first, last);
                bSelect = false;
            }
        }
        m_bQuiet = true;
        // The range is cut to the items there are: -1 to 9 in a list of 4 touches 0 to 3.
        for (int i = std::max(0, first); i <= std::min(last, count - 1); ++i)
            SelectRow(i, bSelect);
        m_bQuiet = false;
        return LB_OKAY;
    }
    case LB_GETSELCOUNT:
        if (pList == nullptr || !Multiple())
            return LB_ERR;
        return pList->selectedItems().size();
    case LB_GETSELITEMS: {
        if (pList == nullptr || !Multiple() || lParam == 0)
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        // The caller's array must hold this many ints. Indexes are written in ascending order and
        // the result is the number written, not the number selected.
        const int max = static_cast<int>(wParam);
        int n = 0;
        for (int i = 0; i < count && n < max; ++i)
            if (pList->item(i)->isSelected())
                out[n++] = i;
        return n;
    }
    case LB_GETCARETINDEX:
        return pList != nullptr ? std::max(0, pList->currentRow()) : LB_ERR;
    case LB_SETCARETINDEX:
        if (pList == nullptr || !bValid)
            return LB_ERR;
        m_bQuiet = true;
        // NoUpdate moves the current row and leaves the selection as it is.
        pList->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        m_bQuiet = false;
        return LB_OKAY;
    case LB_GETTOPINDEX: {
        if (pList == nullptr)
            return LB_ERR;
        // The point lies just inside the viewport's top left corner. An empty list finds no row
        // there, and -1 is turned into 0.
        const int row = pList->indexAt(QPoint(1, 1)).row();
        return std::max(0, row);
    }
    case LB_SETTOPINDEX:
        if (pList == nullptr || !bValid)
            return LB_ERR;
        pList->scrollToItem(pList->item(index), QAbstractItemView::PositionAtTop);
        return LB_OKAY;
    case LB_GETITEMRECT: {
        if (pList == nullptr || !bValid || lParam == 0)
            return LB_ERR;
        QRect r = pList->visualItemRect(pList->item(index));
        // Qt gives the rectangle relative to the viewport; callers get it relative to the list
        // widget, frame included.
        r.translate(pList->viewport()->pos());
        *reinterpret_cast<RECT*>(lParam) = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
        if (pList == nullptr)
            return MAKELONG(0, 1);
        // The opposite shift to LB_GETITEMRECT: from list coordinates to the viewport's.
        const QPoint pt = QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) - pList->viewport()->pos();
        const int row = pList->indexAt(pt).row();
        if (row >= 0)
            return MAKELONG(static_cast<WORD>(row), 0);
        // The high word 1 means outside any item. The low word is then the last item, wherever the
        // point lies, or 0 for an empty list.
        return MAKELONG(static_cast<WORD>(count > 0 ? count - 1 : 0), 1);
    }
    case LB_SETITEMHEIGHT: {
        const auto height = static_cast<int>(LOWORD(lParam));
        if (height <= 0 || height > 255)
            return LB_ERR;
        // With variable heights each item keeps its own; otherwise one height serves the whole
        // list and the index is ignored.
        if (GetStyle() & LBS_OWNERDRAWVARIABLE)
        {
            if (!bValid)
                return LB_ERR;
            m_items[static_cast<size_t>(index)].nHeight = height;
        }
        else
            m_nItemHeight = height;
        // The column grid contains the item height, so it is set again before the widget lays out
        // its rows.
        LayOutColumns();
        if (pList != nullptr)
            pList->doItemsLayout();
        return LB_OKAY;
    }
    case LB_SETCOLUMNWIDTH:
        if (!(GetStyle() & LBS_MULTICOLUMN))
            return 0;
        // Never stored below 1, because LayOutColumns reads 0 as not yet set.
        m_nColumnWidth = std::clamp(static_cast<int>(wParam), 1, 0x7FFF);
        LayOutColumns();
        return 0;
    case LB_GETITEMHEIGHT:
        // The item's own height comes first, then the shared one, then the widget's hint for row
        // 0, and last the font's height.
        if ((GetStyle() & LBS_OWNERDRAWVARIABLE) && bValid && m_items[static_cast<size_t>(index)].nHeight > 0)
            return m_items[static_cast<size_t>(index)].nHeight;
        if (m_nItemHeight == 0 && (GetStyle() & LBS_OWNERDRAWFIXED) && pList != nullptr)
        {
            // A fixed owner-drawn list asks its owner once, as it is first laid out.
            MEASUREITEMSTRUCT mi{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID()),      0,
                                 0,           static_cast<UINT>(DefaultItemHeight()), 0};
            // Set before the owner is asked, so a height query from within its handler gets the
            // default instead of sending WM_MEASUREITEM again.
            m_nItemHeight = DefaultItemHeight();
            AfxSendOwnerDrawMessage(this, WM_MEASUREITEM, &mi);
            m_nItemHeight = static_cast<int>(std::clamp<UINT>(mi.itemHeight, 1, 255));
            // This calls GetItemHeight again, which now returns the stored height at once.
            LayOutColumns();
        }
        if (m_nItemHeight > 0)
            return m_nItemHeight;
        if (pList != nullptr && count > 0)
            return std::max(1, pList->sizeHintForRow(0));
        return DefaultItemHeight();
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// Like the calls below, this goes through SendMessage, so a direct call and a message sent by
// other code get the same answer.
int CListBox::GetCount() const
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0));
}
int CListBox::GetCurSel() const
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETCURSEL, 0, 0));
}
int CListBox::SetCurSel(int nSelect)
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}
int CListBox::GetSel(int nIndex) const
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETSEL, static_cast<WPARAM>(nIndex), 0));
}
// The index travels in lParam and the flag in wParam, the reverse of most calls here; -1 addresses
// every item.
int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}
int CListBox::GetSelCount() const
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETSELCOUNT, 0, 0));
}
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    if (bSelect)
        return static_cast<int>(::SendMessage(m_hWnd, LB_SELITEMRANGEEX, static_cast<WPARAM>(nFirstItem), nLastItem));
    return static_cast<int>(::SendMessage(m_hWnd, LB_SELITEMRANGEEX, static_cast<WPARAM>(nLastItem), nFirstItem));
}
int CListBox::GetCaretIndex() const
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETCARETINDEX, 0, 0));
}
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll));
}
int CListBox::GetTopIndex() const
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0));
}
int CListBox::SetTopIndex(int nIndex)
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETTOPINDEX, static_cast<WPARAM>(nIndex), 0));
}
// A bad index gives LB_ERR converted to DWORD_PTR, all bits set, which cannot be told from an item
// storing that value.
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
// Takes the length and then the text by message. The const_cast is there because the helper is
// given a non-const window.
void CListBox::GetText(int nIndex, CString& rString) const
{
    rString = AfxGetListItemText(const_cast<CListBox*>(this), LB_GETTEXTLEN, LB_GETTEXT, nIndex);
}
int CListBox::GetTextLen(int nIndex) const
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}
// Only the low 16 bits of the height are sent, and the handler accepts 1 to 255.
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELONG(cyItemHeight, 0)));
}
int CListBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0));
}
// Splits the packed answer: for 0x00010004, bOutside is TRUE and the result is 4.
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    const auto r = static_cast<DWORD>(::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(r) != 0;
    return LOWORD(r);
}
// For an owner-drawn list without LBS_HASSTRINGS the argument is the item data cast to a pointer
// and is not read as text.
int CListBox::AddString(LPCSTR lpszItem)
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::DeleteString(UINT nIndex)
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_DELETESTRING, nIndex, 0));
}
int CListBox::InsertString(int nIndex, LPCSTR lpszItem)
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}
void CListBox::ResetContent()
{
    ::SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0);
}
int CListBox::FindString(int nStartAfter, LPCSTR lpszItem) const
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    return static_cast<int>(::SendMessage(m_hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart),
                                          reinterpret_cast<LPARAM>(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCSTR lpszItem)
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}

void CListBox::SetColumnWidth(int cxWidth)
{
    ::SendMessage(m_hWnd, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(cxWidth), 0);
}

// Every cell of a multiple-column list is one column wide and one item high.
void CListBox::LayOutColumns()
{
    QListWidget* pList = List();
    // Until a column width is set, no grid is imposed and the widget sizes the cells itself.
    if (pList == nullptr || m_nColumnWidth <= 0 || !(GetStyle() & LBS_MULTICOLUMN))
        return;
    // Asking for the height may send WM_MEASUREITEM the first time, for a fixed owner-drawn list.
    pList->setGridSize(QSize(m_nColumnWidth, GetItemHeight(0)));
}

// Does nothing unless a derived class draws its own items.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Calls every pair equal, so a derived class must override this to give a sorted list without
// strings an order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}

void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

// Offers the message to the owner-draw virtuals first. TRUE tells the caller it was handled, and
// what they do not take goes on to CWnd.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (AfxReflectOwnerDraw(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
