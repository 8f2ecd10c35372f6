/*
 * Implements the SysTreeView32 control over a QTreeView. The items are CTreeItemRecord nodes owned
 * by their parents under a hidden root; the Qt model hands out indexes that point straight at
 * them, and the delegate calls back into Paint. The public item members pack TVM_ messages, which
 * DefWindowProc answers through Insert, Delete, DoExpand, DoSelect, Sort and their helpers; these
 * change the records between the model's begin and end calls. Notifications run the program's code
 * in the middle of such steps, so code that goes on after one tests the window and its handles
 * again.
 */
#include "framework/win/TreeCtrl.h"

#include "framework/core/CodePage.h"
#include "framework/core/Color.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/ImageList.h"
#include "framework/win/ItemViewPrivate.h"
#include "framework/win/Keys.h"
#include "framework/win/ListControlPrivate.h"
#include "framework/win/WndPrivate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

struct CTreeItemRecord
{
    CString strText;
    int iImage = 0;
    int iSelectedImage = 0;
    // TVIS flags, with the state image's number in bits 12 to 15: 0x2002 is a selected item
    // showing state image 2.
    UINT state = 0;
    LPARAM lParam = 0;
    // Holds 0 or 1. With 1 the item gets a button before it has any child, and the program can
    // insert the children when TVN_ITEMEXPANDING arrives.
    int cChildren = 0;
    // Null for the hidden root alone; an item at the top level points at the root, so climbs must
    // stop there and not hand it out as an item.
    CTreeItemRecord* pParent = nullptr;
    // Owns the branch: erasing an entry frees that record and the ones below it, and their handles
    // dangle from then on.
    std::vector<std::unique_ptr<CTreeItemRecord>> children;
    int row = 0; // its place among its parent's children
};

// Where the parts of one row lie, in viewport coordinates. A part the item lacks stays an empty
// rectangle, which contains no point, so Hit can test the parts without asking whether they exist.
struct CTreeCtrl::Layout
{
    QRect row; // the whole row across the view
    QRect cell;
    QRect button;
    QRect state;
    QRect icon;
    QRect label;
};

namespace
{

// More than these is a runaway caller, not a tree.
constexpr size_t kMaxItems = 0x7FFFFF;
// Deepest chain of ancestors Insert accepts. It also bounds the recursion of CollectPostOrder.
constexpr int kMaxDepth = 0x400;
// Gap between the icon and the label.
constexpr int kPad = 2;
// Added to the width of the text to make the label; Paint starts the text half of it in, which
// leaves 2 pixels on either side.
constexpr int kLabelPad = 4;

// Restores the rule that a record's row is its index in the parent's children. Only places from
// the changed one on can be off: after inserting at 2 among five, rows 2 to 5 are written. The
// model builds its indexes from row, so this must run before the model's end call.
void Renumber(CTreeItemRecord* pParent, size_t from)
{
    for (size_t i = from; i < pParent->children.size(); ++i)
        pParent->children[i]->row = static_cast<int>(i);
}

// The items of a branch, the deepest first (the order of TVN_DELETEITEM).
void CollectPostOrder(CTreeItemRecord* pItem, std::vector<CTreeItemRecord*>& out)
{
    // Children before their parent: a branch A with a1 and a2 comes out as a1, a2, A. The depth
    // limit in Insert keeps the recursion short.
    for (auto& child : pItem->children)
        CollectPostOrder(child.get(), out);
    out.push_back(pItem);
}

// The comma expression gives the flag its value after the call, so the class name is registered
// while statics are initialised, before a dialog template can ask for it.
const bool s_registered =
    (AfxRegisterDialogControlClass("SysTreeView32", [] { return std::make_unique<CTreeCtrl>(); }), true);

} // namespace

// Presents the records to Qt without copying them. An index carries its record in internalPointer,
// the hidden root is the invalid index, and whoever changes a children vector must bracket the
// change with the matching begin and end calls here.
class CTreeCtrlModel : public QAbstractItemModel
{
public:
    CTreeCtrlModel(CTreeCtrl* pCtl, QObject* pParent) : QAbstractItemModel(pParent), m_pCtl(pCtl) {}

    CTreeCtrl* Control() const { return m_pCtl; }
    // Cuts the link to the control. With m_pCtl null the model has no rows, no columns and no
    // data, so a view that is still alive stops reaching for the control's records; the reset
    // makes it drop the indexes it holds.
    void Detach()
    {
        beginResetModel();
        m_pCtl = nullptr;
        endResetModel();
    }
    // Maps the invalid index to the hidden root, which lets the callers below treat top-level rows
    // like any others. Null means the control is detached.
    CTreeItemRecord* Node(const QModelIndex& index) const
    {
        if (m_pCtl == nullptr)
            return nullptr;
        return index.isValid() ? static_cast<CTreeItemRecord*>(index.internalPointer()) : m_pCtl->m_pRoot.get();
    }

    // Column and row are checked against the children as they are now, so a row out of range gives
    // an invalid index and not a read past the vector.
    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        CTreeItemRecord* p = Node(parent);
        if (p == nullptr || column != 0 || row < 0 || row >= static_cast<int>(p->children.size()))
            return {};
        return createIndex(row, 0, p->children[static_cast<size_t>(row)].get());
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (m_pCtl == nullptr || !child.isValid())
            return {};
        const CTreeItemRecord* p = static_cast<CTreeItemRecord*>(child.internalPointer())->pParent;
        // A top-level item has the hidden root as parent, and Qt expects an invalid index for
        // that.
        if (p == nullptr || p == m_pCtl->m_pRoot.get())
            return {};
        return createIndex(p->row, 0, const_cast<CTreeItemRecord*>(p));
    }
    int rowCount(const QModelIndex& parent) const override
    {
        // By Qt's convention only column 0 has children.
        if (parent.column() > 0)
            return 0;
        CTreeItemRecord* p = Node(parent);
        return p != nullptr ? static_cast<int>(p->children.size()) : 0;
    }
    int columnCount(const QModelIndex&) const override { return m_pCtl != nullptr ? 1 : 0; }
    // An item whose cChildren is set counts as having children although rowCount says 0; that is
    // what makes the view draw a button for a branch not yet filled.
    bool hasChildren(const QModelIndex& parent) const override
    {
        CTreeItemRecord* p = Node(parent);
        return p != nullptr && (!p->children.empty() || (parent.isValid() && p->cChildren != 0));
    }
    // Text is the one role answered; images, fonts and colours are drawn by CTreeCtrl::Paint from
    // the record itself.
    QVariant data(const QModelIndex& index, int role) const override
    {
        CTreeItemRecord* p = index.isValid() ? Node(index) : nullptr;
        if (p == nullptr || role != Qt::DisplayRole)
            return {};
        return ToQString(p->strText);
    }

    // Builds the index from the record's own row, without a search. A row that was not renumbered
    // would yield an index for the wrong place.
    QModelIndex IndexOf(CTreeItemRecord* p) const
    {
        if (m_pCtl == nullptr || p == nullptr || p == m_pCtl->m_pRoot.get())
            return {};
        return createIndex(p->row, 0, p);
    }
    // Call while the children are still unchanged; EndInsert follows once the record is in place
    // and its siblings are renumbered.
    void BeginInsert(CTreeItemRecord* pParent, int row) { beginInsertRows(IndexOf(pParent), row, row); }
    void EndInsert() { endInsertRows(); }
    // Likewise before the erase, while the row being removed can still be looked up.
    void BeginRemove(CTreeItemRecord* pParent, int row) { beginRemoveRows(IndexOf(pParent), row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void Changed(CTreeItemRecord* p)
    {
        const QModelIndex i = IndexOf(p);
        if (i.isValid())
            emit dataChanged(i, i);
    }
    // Children of one parent were put in a new order.
    void BeginReorder(CTreeItemRecord* pParent)
    {
        emit layoutAboutToBeChanged({QPersistentModelIndex(IndexOf(pParent))});
    }
    // Call after the new order is in place and renumbered. Persistent indexes, such as those
    // QTreeView keeps for expanded rows, still carry the old row numbers; each child of the parent
    // gets an index with its new row, so an open branch stays open when it moves.
    void EndReorder(CTreeItemRecord* pParent)
    {
        const QModelIndexList old = persistentIndexList();
        for (const QModelIndex& i : old)
        {
            auto* p = static_cast<CTreeItemRecord*>(i.internalPointer());
            if (p != nullptr && p->pParent == pParent)
                changePersistentIndex(i, createIndex(p->row, i.column(), p));
        }
        emit layoutChanged({QPersistentModelIndex(IndexOf(pParent))});
    }

private:
    CTreeCtrl* m_pCtl;
};

// Hands painting and the row height to the control. It asks the model for the control each time,
// so after Detach it paints nothing and falls back to a fixed height.
class CTreeCtrlDelegate : public QStyledItemDelegate
{
public:
    CTreeCtrlDelegate(CTreeCtrlModel* pModel, QObject* pParent) : QStyledItemDelegate(pParent), m_pModel(pModel) {}
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (CTreeCtrl* pCtl = m_pModel->Control())
            pCtl->Paint(pPainter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        CTreeCtrl* pCtl = m_pModel->Control();
        return {100, pCtl != nullptr ? pCtl->RowHeight() : 16};
    }

private:
    CTreeCtrlModel* m_pModel;
};

namespace
{

// Buttons only with TVS_HASBUTTONS, as the control's style says.
class CTreeCtrlWidget : public QTreeView
{
public:
    CTreeCtrlWidget(CWnd* pCtl, QWidget* pParent) : QTreeView(pParent), m_pCtl(pCtl) {}

protected:
    void drawBranches(QPainter* pPainter, const QRect& rect, const QModelIndex& index) const override
    {
        // Liveness comes first, since m_pCtl is a plain pointer and GetStyle reads through it.
        if (AfxIsLiveWindow(m_pCtl) && (m_pCtl->GetStyle() & TVS_HASBUTTONS))
            QTreeView::drawBranches(pPainter, rect, index);
    }

private:
    CWnd* m_pCtl;
};

} // namespace

// The root exists before any window does, so the item functions need no test for a missing root.
// Naming s_registered here marks it as used.
CTreeCtrl::CTreeCtrl() : m_pRoot(std::make_unique<CTreeItemRecord>())
{
    (void)s_registered;
}

// Done here and not left to the base: while this destructor runs, virtual calls still reach
// CTreeCtrl::DefWindowProc and the records still exist. From the destructor of CWnd the messages
// of the teardown would miss both.
CTreeCtrl::~CTreeCtrl()
{
    DestroyWindow();
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysTreeView32", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Takes the scroll bar styles away, as the inner view has its own bars, and keeps the style for
// CreateWidget, which works from m_dwCreateStyle.
BOOL CTreeCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style &= ~static_cast<LONG>(WS_HSCROLL | WS_VSCROLL);
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    return CWnd::PreCreateWindow(cs);
}

// Builds the host, the model and the inner view. Model, view, delegate and timer are children of
// the host or given it as parent, so they go with it. Items inserted earlier appear too, because
// the model reads the same records.
QWidget* CTreeCtrl::CreateWidget(QWidget* pParentWidget)
{
    const DWORD style = m_dwCreateStyle;
    m_pHost = new CItemViewHost(pParentWidget);
    m_pModel = new CTreeCtrlModel(this, m_pHost);
    m_pTree = new CTreeCtrlWidget(this, m_pHost);
    m_pTree->setModel(m_pModel);
    m_pTree->setItemDelegate(new CTreeCtrlDelegate(m_pModel, m_pHost));
    m_pTree->setHeaderHidden(true);
    m_pTree->header()->setStretchLastSection(true);
    // Lets the view take one height for all rows, which is why RowHeight depends on nothing
    // particular to an item.
    m_pTree->setUniformRowHeights(true);
    // The view must not open or close branches by itself, on a click, a key or a double click:
    // DoExpand does it, so that the notifications are sent and TVIS_EXPANDED stays in step. Calls
    // to setExpanded from code still work.
    m_pTree->setItemsExpandable(false);
    m_pTree->setExpandsOnDoubleClick(false);
    m_pTree->setAnimated(false);
    m_pTree->setIndentation(m_nIndent);
    m_pTree->setRootIsDecorated((style & TVS_LINESATROOT) != 0);
    m_pTree->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    const Qt::ScrollBarPolicy policy = (style & TVS_NOSCROLL) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    m_pTree->setHorizontalScrollBarPolicy(policy);
    m_pTree->setVerticalScrollBarPolicy(policy);
    AfxAdoptItemView(this, m_pHost, m_pTree);
    m_pHost->SetView(m_pTree);
    m_pEditTimer = new QTimer(m_pHost);
    m_pEditTimer->setSingleShot(true);
    // Fires one double-click time after the second click on a selected label. The handle is taken
    // and cleared first, then tested again: by now the item may be deleted, the selection
    // elsewhere or the focus lost, and in those cases no edit opens. With m_pHost as context the
    // connection ends with the host.
    QObject::connect(m_pEditTimer, &QTimer::timeout, m_pHost, [this]() {
        HTREEITEM hItem = m_hPendingEdit;
        m_hPendingEdit = nullptr;
        if (AfxIsLiveWindow(this) && Live(hItem) && hItem == m_hCaret && ::GetFocus() == this)
            EditLabel(hItem);
    });
    return m_pHost;
}

// ---- where items are

QModelIndex CTreeCtrl::IndexOf(HTREEITEM hItem) const
{
    // A dead handle, or a call before the widget exists, gives an invalid index, which the view
    // treats as no row.
    return m_pModel != nullptr && Live(hItem) ? m_pModel->IndexOf(hItem) : QModelIndex();
}

HTREEITEM CTreeCtrl::ItemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<HTREEITEM>(index.internalPointer()) : nullptr;
}

// Shown means that every ancestor is expanded, not that the row is scrolled into view. The climb
// stops before the hidden root, which carries no TVIS_EXPANDED flag.
bool CTreeCtrl::IsShown(HTREEITEM hItem) const
{
    if (!Live(hItem))
        return false;
    for (HTREEITEM p = hItem->pParent; p != nullptr && p != m_pRoot.get(); p = p->pParent)
        if (!(p->state & TVIS_EXPANDED))
            return false;
    return true;
}

// The row below, in display order. With A open over a1 and a2, and B after it: A gives a1, a1
// gives a2, a2 has no next sibling, so the climb to A finds B, and B gives null.
HTREEITEM CTreeCtrl::NextShown(HTREEITEM hItem) const
{
    if (!Live(hItem))
        return nullptr;
    if ((hItem->state & TVIS_EXPANDED) && !hItem->children.empty())
        return hItem->children.front().get();
    for (HTREEITEM p = hItem; p != nullptr && p != m_pRoot.get(); p = p->pParent)
    {
        const auto next = static_cast<size_t>(p->row) + 1;
        if (next < p->pParent->children.size())
            return p->pParent->children[next].get();
    }
    return nullptr;
}

// The mirror of NextShown: the previous sibling's last open descendant, or the parent for a first
// child. With A open over a1 and a2 and then B, B gives a2, a1 gives A, and A gives null because
// its parent is the hidden root.
HTREEITEM CTreeCtrl::PrevShown(HTREEITEM hItem) const
{
    if (!Live(hItem))
        return nullptr;
    if (hItem->row > 0)
    {
        HTREEITEM p = hItem->pParent->children[static_cast<size_t>(hItem->row) - 1].get();
        while ((p->state & TVIS_EXPANDED) && !p->children.empty())
            p = p->children.back().get();
        return p;
    }
    return hItem->pParent != m_pRoot.get() ? hItem->pParent : nullptr;
}

// Follows the last child down as long as the branches are open.
HTREEITEM CTreeCtrl::LastShown() const
{
    if (m_pRoot->children.empty())
        return nullptr;
    HTREEITEM p = m_pRoot->children.back().get();
    while ((p->state & TVIS_EXPANDED) && !p->children.empty())
        p = p->children.back().get();
    return p;
}

// Top-level items also need TVS_LINESATROOT, matching setRootIsDecorated in CreateWidget;
// otherwise Hit would report a button where none is drawn.
bool CTreeCtrl::HasButton(HTREEITEM hItem) const
{
    if (!Live(hItem) || !(GetStyle() & TVS_HASBUTTONS))
        return false;
    if (hItem->pParent == m_pRoot.get() && !(GetStyle() & TVS_LINESATROOT))
        return false;
    return !hItem->children.empty() || hItem->cChildren != 0;
}

QSize CTreeCtrl::IconSize() const
{
    return AfxImageListSize(m_hNormal);
}

// A state image list wins over the 16 by 16 box of TVS_CHECKBOXES. The default QSize is invalid
// with height -1, so it adds nothing in RowHeight and LayoutOf skips the part.
QSize CTreeCtrl::StateSize() const
{
    if (m_hState != nullptr)
        return AfxImageListSize(m_hState);
    if (GetStyle() & TVS_CHECKBOXES)
        return {16, 16};
    return {};
}

// A height set by TVM_SETITEMHEIGHT wins; otherwise the tallest need decides. Font height 13 with
// 16-pixel icons and no state images gives max(16, 17, 0) = 17. Before the host exists 13 stands
// in for the font.
int CTreeCtrl::RowHeight() const
{
    if (m_nItemHeight > 0)
        return m_nItemHeight;
    const int fh = m_pHost != nullptr ? QFontMetrics(m_pHost->font()).height() : 13;
    return std::max({fh + 3, IconSize().height() + 1, StateSize().height() + 1});
}

// Measures a row from the rectangle the view gives its cell, so Hit, Paint, the label edit and
// TVM_GETITEMRECT agree. Hidden items, or a missing view, give an empty layout: test cell before
// using the rest.
CTreeCtrl::Layout CTreeCtrl::LayoutOf(HTREEITEM hItem) const
{
    Layout lay;
    if (m_pTree == nullptr || !IsShown(hItem))
        return lay;
    const QRect cell = m_pTree->visualRect(IndexOf(hItem));
    if (!cell.isValid())
        return lay;
    lay.cell = cell;
    // At least as wide as the viewport, and wider when the cell runs on past it. QRect's right is
    // the last pixel inside, hence the + 1.
    lay.row = QRect(0, cell.top(), std::max(m_pTree->viewport()->width(), cell.right() + 1), cell.height());
    // The view draws an item's button in the one indentation step just left of its cell.
    lay.button = QRect(cell.left() - m_pTree->indentation(), cell.top(), m_pTree->indentation(), cell.height());
    // x moves right past each part that exists. A cell at 38 with a 16-pixel icon and no state
    // image puts the icon at 38 and the label at 38 + 16 + 2 = 56.
    int x = cell.left();
    const int cy = cell.center().y();
    const QSize state = StateSize();
    if (!state.isEmpty())
    {
        lay.state = QRect(x, cy - state.height() / 2, state.width(), state.height());
        x += state.width();
    }
    const QSize icon = IconSize();
    if (!icon.isEmpty())
    {
        lay.icon = QRect(x, cy - icon.height() / 2, icon.width(), icon.height());
        x += icon.width() + kPad;
    }
    QFont font = m_pHost->font();
    // Measured in the same weight Paint uses, or a bold text would outgrow its label.
    font.setBold((hItem->state & TVIS_BOLD) != 0);
    const int textWidth = QFontMetrics(font).horizontalAdvance(ToQString(hItem->strText));
    lay.label = QRect(x, cell.top(), textWidth + kLabelPad, cell.height());
    return lay;
}

// Finds the item and the part of it under a point in client coordinates. Outside the client area
// the item is null and the direction flags can combine: above and to the left gives TVHT_ABOVE |
// TVHT_TOLEFT. Inside, exactly one flag is set.
HTREEITEM CTreeCtrl::Hit(QPoint pt, UINT& flags) const
{
    flags = 0;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (pt.y() < 0)
        flags |= TVHT_ABOVE;
    if (pt.y() >= rcClient.bottom)
        flags |= TVHT_BELOW;
    if (pt.x() < 0)
        flags |= TVHT_TOLEFT;
    if (pt.x() >= rcClient.right)
        flags |= TVHT_TORIGHT;
    if (flags != 0)
        return nullptr;
    // Stays the answer when the point is on no row.
    flags = TVHT_NOWHERE;
    if (m_pTree == nullptr)
        return nullptr;
    // The view works in viewport coordinates, the caller in the control's.
    const QPoint vp = AfxToViewport(m_pHost, pt);
    if (!m_pTree->viewport()->rect().contains(vp))
        return nullptr;
    // The row under the point, whatever its indentation.
    HTREEITEM hItem = ItemOf(m_pTree->indexAt(QPoint(m_pTree->viewport()->width() - 1, vp.y())));
    // Probing at the right edge found no row, so the point itself is tried.
    if (hItem == nullptr)
        hItem = ItemOf(m_pTree->indexAt(vp));
    if (!Live(hItem))
        return nullptr;
    const Layout lay = LayoutOf(hItem);
    // Left of the cell lie the button and the indentation; a place without a button counts as
    // indentation even one step from the cell.
    if (vp.x() < lay.cell.left())
        flags = lay.button.contains(vp) && HasButton(hItem) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    else if (lay.state.contains(vp))
        flags = TVHT_ONITEMSTATEICON;
    else if (lay.icon.contains(vp))
        flags = TVHT_ONITEMICON;
    else if (lay.label.contains(vp))
        flags = TVHT_ONITEMLABEL;
    else
        flags = TVHT_ONITEMRIGHT;
    return hItem;
}

// Draws one row from its record, called through the delegate. Selection and drop highlight come
// from the record's state and not from the option, as the view's own selection is not used here.
void CTreeCtrl::Paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    HTREEITEM hItem = ItemOf(index);
    if (!Live(hItem))
        return;
    const Layout lay = LayoutOf(hItem);
    // An open label edit holds the focus itself, so the tree still counts as focused and its
    // selection keeps its colour.
    const bool bFocusWnd = m_pHost->hasFocus() || m_pEdit != nullptr;
    const bool bDrop = (hItem->state & TVIS_DROPHILITED) != 0;
    // While something is a drop target, the selection does not show.
    const bool bSelected = bDrop || ((hItem->state & TVIS_SELECTED) && m_hDrop == nullptr &&
                                     (bFocusWnd || (GetStyle() & TVS_SHOWSELALWAYS)));
    // Without focus the selection turns to the button colours; a drop target keeps the full
    // highlight in either case.
    const QColor highlight = bFocusWnd || bDrop ? AfxSysQColor(COLOR_HIGHLIGHT) : AfxSysQColor(COLOR_BTNFACE);
    const QColor highlightText = bFocusWnd || bDrop ? AfxSysQColor(COLOR_HIGHLIGHTTEXT) : AfxSysQColor(COLOR_BTNTEXT);
    const QColor base = m_pTree->palette().color(QPalette::Base);
    pPainter->save();
    QFont font = m_pHost->font();
    font.setBold((hItem->state & TVIS_BOLD) != 0);
    pPainter->setFont(font);
    // TVS_FULLROWSELECT has no effect together with TVS_HASLINES. Otherwise the bar runs from the
    // cell's left edge to the right end of the row; without the style it covers the label alone.
    const bool bFullRow = (GetStyle() & TVS_FULLROWSELECT) && !(GetStyle() & TVS_HASLINES);
    const QRect highlightRect =
        bFullRow ? QRect(lay.cell.left(), lay.cell.top(), option.rect.right() + 1 - lay.cell.left(), lay.cell.height())
                 : lay.label;
    if (bSelected)
        pPainter->fillRect(highlightRect, highlight);
    // Moves bits 12 to 15 down: a state of 0x2002 gives image 2, and 0 means no state image.
    const UINT nStateImage = (hItem->state & TVIS_STATEIMAGEMASK) >> 12;
    AfxDrawItemStateImage(pPainter, m_hState, static_cast<int>(nStateImage), nStateImage, lay.state, base,
                          IsWindowEnabled() != FALSE);
    if (!lay.icon.isEmpty())
    {
        // The caret item shows its selected image even while the highlight is hidden by a drop
        // target or a lost focus.
        const int nImage = hItem == m_hCaret ? hItem->iSelectedImage : hItem->iImage;
        const QImage image = AfxImageListImage(m_hNormal, nImage, bFullRow && bSelected ? highlight : base,
                                               (hItem->state & TVIS_CUT) ? ILD_SELECTED : ILD_NORMAL);
        if (!image.isNull())
            pPainter->drawImage(lay.icon.topLeft(), image);
    }
    pPainter->setPen(bSelected ? highlightText
                               : (IsWindowEnabled() ? AfxSysQColor(COLOR_WINDOWTEXT) : AfxSysQColor(COLOR_GRAYTEXT)));
    pPainter->drawText(lay.label.adjusted(kLabelPad / 2, 0, 0, 0),
                       static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                       ToQString(hItem->strText));
    // The focus mark needs real focus in the host, so it is absent while the label edit has it.
    if (hItem == m_hCaret && m_pHost->hasFocus())
        AfxDrawItemFocus(pPainter, m_pHost, highlightRect, bSelected ? highlight : base);
    pPainter->restore();
}

// ---- notifications

LRESULT CTreeCtrl::Notify(UINT nCode, NMHDR* pHeader)
{
    // The answer is the program's, and by the time it returns the window may be gone.
    return AfxSendNotify(this, nCode, pHeader);
}

// Fills an item for a notification. With a null or dead handle the mask is still set and the
// fields keep the zeros of the caller's struct, so the receiver sees a null item.
void CTreeCtrl::FillItem(TVITEM& tvi, HTREEITEM hItem) const
{
    tvi.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    if (!Live(hItem))
        return;
    tvi.hItem = hItem;
    tvi.state = hItem->state;
    tvi.stateMask = 0xFFFF;
    tvi.lParam = hItem->lParam;
}

// Sends a notification about an old and a new item; either may be null. The handles in it are good
// for the call alone.
LRESULT CTreeCtrl::NotifyTree(UINT nCode, UINT action, HTREEITEM hOld, HTREEITEM hNew, POINT pt)
{
    NMTREEVIEW nm{};
    nm.action = action;
    FillItem(nm.itemOld, hOld);
    FillItem(nm.itemNew, hNew);
    nm.ptDrag = pt;
    return Notify(nCode, &nm.hdr);
}

// Repaints one row after its record changed. It does not touch the order or number of rows.
void CTreeCtrl::ItemChanged(HTREEITEM hItem)
{
    if (m_pModel != nullptr && Live(hItem))
        m_pModel->Changed(hItem);
}

// For changes that alter sizes, such as a new image list or item height: the layout signals make
// the view measure its rows again, which a repaint would not.
void CTreeCtrl::Relayout()
{
    if (m_pModel != nullptr)
    {
        emit m_pModel->layoutAboutToBeChanged();
        emit m_pModel->layoutChanged();
    }
    if (m_pTree != nullptr)
        m_pTree->viewport()->update();
}

// ---- changing items

HTREEITEM CTreeCtrl::Insert(const TVINSERTSTRUCT& tvis)
{
    // TVI_ROOT is a marker value and not a record, so it is sorted out before Live or any access
    // through the handle.
    HTREEITEM hParent = tvis.hParent == nullptr || tvis.hParent == TVI_ROOT ? m_pRoot.get() : tvis.hParent;
    if (hParent != m_pRoot.get() && !Live(hParent))
        return nullptr;
    if (m_live.size() >= kMaxItems)
        return nullptr;
    // Counts the ancestors below the hidden root: 0 for a new top-level item. At 1024 the insert
    // is refused.
    int depth = 0;
    for (HTREEITEM p = hParent; p != m_pRoot.get(); p = p->pParent)
        ++depth;
    if (depth >= kMaxDepth)
        return nullptr;
    auto node = std::make_unique<CTreeItemRecord>();
    const TVITEM& tvi = tvis.item;
    // The pointer is tested first because the field may hold a marker in place of a text; such an
    // item starts with an empty text.
    if ((tvi.mask & TVIF_TEXT) && AfxIsItemTextPointer(tvi.pszText))
        node->strText = tvi.pszText;
    if (tvi.mask & TVIF_IMAGE)
        node->iImage = tvi.iImage;
    if (tvi.mask & TVIF_SELECTEDIMAGE)
        node->iSelectedImage = tvi.iSelectedImage;
    if (tvi.mask & TVIF_PARAM)
        node->lParam = tvi.lParam;
    // Any nonzero value is kept as 1.
    if (tvi.mask & TVIF_CHILDREN)
        node->cChildren = tvi.cChildren != 0 ? 1 : 0;
    // Selected and drop-highlighted belong to one item at a time, tracked in m_hCaret and m_hDrop,
    // so an insert cannot claim them; DoSelect and DoSelectDrop set them.
    if (tvi.mask & TVIF_STATE)
        node->state = tvi.state & tvi.stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
    // State image 1 is the unchecked box. An item that brings its own state image keeps it.
    if ((GetStyle() & TVS_CHECKBOXES) && !(node->state & TVIS_STATEIMAGEMASK))
        node->state |= INDEXTOSTATEIMAGEMASK(1);
    node->pParent = hParent;
    auto& siblings = hParent->children;
    // The end is the default, used also when hInsertAfter is dead or has another parent.
    size_t pos = siblings.size();
    if (tvis.hInsertAfter == TVI_FIRST)
        pos = 0;
    else if (tvis.hInsertAfter == TVI_SORT)
    {
        // After the last sibling whose text sorts no later.
        pos = 0;
        // Stops at the first sibling that sorts later, so the siblings should already be in order.
        // Inserting d among a, c, e: a sets 1, c sets 2, e breaks, and d lands at 2. An equal text
        // goes after its equals.
        for (size_t i = 0; i < siblings.size(); ++i)
            if (AfxCompareItemText(siblings[i]->strText, node->strText) <= 0)
                pos = i + 1;
            else
                break;
    }
    else if (tvis.hInsertAfter != TVI_LAST && Live(tvis.hInsertAfter) && tvis.hInsertAfter->pParent == hParent)
        pos = static_cast<size_t>(tvis.hInsertAfter->row) + 1;
    // Taken now, since node is empty after the move below.
    HTREEITEM hItem = node.get();
    if (m_pModel != nullptr)
        m_pModel->BeginInsert(hParent, static_cast<int>(pos));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(pos), std::move(node));
    // Rows and m_live must be right before EndInsert, as the view may ask for indexes and paint as
    // soon as it hears of the new row.
    Renumber(hParent, pos);
    m_live.insert(hItem);
    if (m_pModel != nullptr)
        m_pModel->EndInsert();
    // The view keeps its own record of open branches, so the flag given at the insert has to be
    // passed on to it.
    if ((hItem->state & TVIS_EXPANDED) && m_pTree != nullptr)
    {
        m_bSyncing = true;
        m_pTree->setExpanded(IndexOf(hItem), true);
        m_bSyncing = false;
    }
    // The parent's row is redrawn because a first child can give it a button.
    if (hParent != m_pRoot.get())
        ItemChanged(hParent);
    return hItem;
}

// Sends TVN_DELETEITEM for the records, in the order given. A handler may delete some of them
// itself, so a pointer is read only once Live has confirmed it. False means the window is gone and
// the caller must not touch this object again.
bool CTreeCtrl::NotifyDeleting(const std::vector<HTREEITEM>& doomed)
{
    for (CTreeItemRecord* p : doomed)
    {
        if (!Live(p))
            continue;
        NMTREEVIEW nm{};
        nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
        nm.itemOld.hItem = p;
        nm.itemOld.lParam = p->lParam;
        Notify(TVN_DELETEITEM, &nm.hdr);
        if (!AfxIsLiveWindow(this))
            return false;
    }
    return true;
}

// Removes a branch: notices first, then the handles, then the model's row with the records. It
// does not move the selection or close a label edit; Delete sees to those before calling it.
void CTreeCtrl::DeleteTree(HTREEITEM hItem, bool bNotify)
{
    std::vector<CTreeItemRecord*> doomed;
    CollectPostOrder(hItem, doomed);
    if (bNotify && !NotifyDeleting(doomed))
        return;
    if (!Live(hItem))
        return; // the parent deleted it meanwhile
    // Collected anew, as the handlers may have added or removed items below hItem since the first
    // pass.
    doomed.clear();
    CollectPostOrder(hItem, doomed);
    for (CTreeItemRecord* p : doomed)
    {
        // The whole branch leaves m_live and the remembered handles before any record is freed, so
        // nothing here keeps a pointer into it.
        m_live.erase(p);
        if (m_hCaret == p)
            m_hCaret = nullptr;
        if (m_hDrop == p)
            m_hDrop = nullptr;
        if (m_hPressItem == p)
            m_hPressItem = nullptr;
        if (m_hPendingEdit == p)
            m_hPendingEdit = nullptr;
    }
    // Read before the erase, which frees hItem and everything below it.
    HTREEITEM hParent = hItem->pParent;
    const int row = hItem->row;
    if (m_pModel != nullptr)
        m_pModel->BeginRemove(hParent, row);
    hParent->children.erase(hParent->children.begin() + row);
    Renumber(hParent, static_cast<size_t>(row));
    if (m_pModel != nullptr)
        m_pModel->EndRemove();
    if (hParent != m_pRoot.get())
    {
        // A branch with no children left cannot stay expanded, or inserting a child later would
        // show it at once without an expansion.
        if (hParent->children.empty())
            hParent->state &= ~TVIS_EXPANDED;
        ItemChanged(hParent);
    }
}

// Deletes one item with its branch, or all items for null and TVI_ROOT. False means a dead handle,
// or that a handler destroyed the window or already deleted the item.
bool CTreeCtrl::Delete(HTREEITEM hItem)
{
    if (hItem == nullptr || hItem == TVI_ROOT)
    {
        // Closed first, since the edit refers to an item about to go.
        EndEdit(false);
        std::vector<CTreeItemRecord*> doomed;
        for (auto& child : m_pRoot->children)
            CollectPostOrder(child.get(), doomed);
        if (!NotifyDeleting(doomed))
            return false;
        // A reset replaces row-by-row removal: the tree is emptied in one step and the view
        // forgets its indexes, open branches included.
        if (m_pModel != nullptr)
            m_pModel->BeginReset();
        m_pRoot->children.clear();
        m_live.clear();
        if (m_pModel != nullptr)
            m_pModel->EndReset();
        m_hCaret = m_hDrop = m_hPressItem = m_hPendingEdit = nullptr;
        return true;
    }
    if (!Live(hItem))
        return false;
    // Climbs from the edited item; the edit is cancelled if it is hItem itself or anything below
    // it.
    for (HTREEITEM p = m_hEditItem; p != nullptr; p = p->pParent)
        if (p == hItem)
        {
            EndEdit(false);
            break;
        }
    // Closing the edit sent TVN_ENDLABELEDIT, whose handler could have deleted the item.
    if (!AfxIsLiveWindow(this) || !Live(hItem))
        return false;
    bool bHadCaret = false;
    // The caret counts when it is anywhere in the branch, not just on hItem.
    for (HTREEITEM p = m_hCaret; p != nullptr; p = p->pParent)
        if (p == hItem)
            bHadCaret = true;
    if (bHadCaret)
    {
        // The selection moves off the branch before it goes.
        HTREEITEM hParent = hItem->pParent;
        HTREEITEM hNext = nullptr;
        const auto row = static_cast<size_t>(hItem->row);
        // The next sibling is preferred, then the previous one, then the parent. Deleting the only
        // top-level item leaves none.
        if (row + 1 < hParent->children.size())
            hNext = hParent->children[row + 1].get();
        else if (row > 0)
            hNext = hParent->children[row - 1].get();
        else if (hParent != m_pRoot.get())
            hNext = hParent;
        // With nowhere to go, or when the program refuses the change in TVN_SELCHANGING, the
        // selection is simply dropped: a refusal cannot keep the caret on an item that is going.
        if (hNext == nullptr || !DoSelect(hNext, TVC_UNKNOWN))
        {
            if (!AfxIsLiveWindow(this))
                return false;
            if (Live(m_hCaret))
            {
                m_hCaret->state &= ~TVIS_SELECTED;
                ItemChanged(m_hCaret);
            }
            m_hCaret = nullptr;
        }
        // DoSelect notifies too, so the item is tested once more before the branch is removed.
        if (!AfxIsLiveWindow(this) || !Live(hItem))
            return false;
    }
    DeleteTree(hItem, true);
    return true;
}

// Writes the fields named in the mask and leaves the others alone. No notification is sent,
// whatever changes.
BOOL CTreeCtrl::SetItemFromStruct(const TVITEM& tvi)
{
    HTREEITEM hItem = tvi.hItem;
    if (!Live(hItem))
        return FALSE;
    // Unlike in Insert, asking for text with a pointer that is no text empties the item's text.
    if (tvi.mask & TVIF_TEXT)
        hItem->strText = AfxIsItemTextPointer(tvi.pszText) ? CString(tvi.pszText) : CString();
    if (tvi.mask & TVIF_IMAGE)
        hItem->iImage = tvi.iImage;
    if (tvi.mask & TVIF_SELECTEDIMAGE)
        hItem->iSelectedImage = tvi.iSelectedImage;
    if (tvi.mask & TVIF_PARAM)
        hItem->lParam = tvi.lParam;
    if (tvi.mask & TVIF_CHILDREN)
        hItem->cChildren = tvi.cChildren != 0 ? 1 : 0;
    if (tvi.mask & TVIF_STATE)
    {
        // Expansion goes through Expand's rules only when asked for by
        // Expand; here the flag and the view simply follow.
        const UINT old = hItem->state;
        // Replaces just the bits in stateMask. Checking an item at 0x1002 passes 0x2000 under
        // 0xF000: 0x0002 is kept, 0x2000 comes in, and the result is 0x2002.
        hItem->state = (old & ~tvi.stateMask) | (tvi.state & tvi.stateMask);
        // The view is called only when the flag really flipped.
        if (((old ^ hItem->state) & TVIS_EXPANDED) && m_pTree != nullptr)
        {
            m_bSyncing = true;
            m_pTree->setExpanded(IndexOf(hItem), (hItem->state & TVIS_EXPANDED) != 0);
            m_bSyncing = false;
        }
        // One drop highlight at a time: setting it here takes it from the former target, and
        // clearing it on the current target empties m_hDrop, which in turn lets the selection show
        // again.
        if ((hItem->state & TVIS_DROPHILITED) && m_hDrop != hItem)
        {
            if (Live(m_hDrop))
            {
                m_hDrop->state &= ~TVIS_DROPHILITED;
                ItemChanged(m_hDrop);
            }
            m_hDrop = hItem;
        }
        else if (!(hItem->state & TVIS_DROPHILITED) && m_hDrop == hItem)
            m_hDrop = nullptr;
    }
    ItemChanged(hItem);
    if (m_pTree != nullptr)
        m_pTree->viewport()->update();
    return TRUE;
}

// ---- expanding, selecting, showing

bool CTreeCtrl::DoExpand(HTREEITEM hItem, UINT nCode, bool bUser)
{
    // Opens, closes or toggles a branch. True also when it already was as asked; false when it has
    // nothing to show, the program refused, or the item or window went away during a notification.
    if (!Live(hItem))
        return false;
    UINT action = nCode & TVE_ACTIONMASK;
    const bool bReset = (nCode & TVE_COLLAPSERESET) != 0;
    const bool bExpanded = (hItem->state & TVIS_EXPANDED) != 0;
    if (action == TVE_TOGGLE)
        action = bExpanded ? TVE_COLLAPSE : TVE_EXPAND;
    // The program hears of its own Expand only until the first expansion.
    const bool bNotify = bUser || !(hItem->state & TVIS_EXPANDEDONCE);
    // TVN_ITEMEXPANDING is sent first so that the program can refuse or fill the branch, and the
    // children are looked at again afterwards for that reason.
    if (action == TVE_EXPAND)
    {
        if (bExpanded)
            return true;
        // Neither children nor the promise of any: there is nothing to open, and the program is
        // not asked.
        if (hItem->children.empty() && hItem->cChildren == 0)
            return false;
        if (bNotify &&
            (NotifyTree(TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, hItem) != 0 || !AfxIsLiveWindow(this) || !Live(hItem)))
            return false;
        // Set even when the branch turns out empty, so later calls from the program no longer
        // notify.
        hItem->state |= TVIS_EXPANDEDONCE;
        if (hItem->children.empty())
        {
            // Nothing came to show: the button goes.
            hItem->cChildren = 0;
            ItemChanged(hItem);
            if (m_pTree != nullptr)
                m_pTree->viewport()->update();
            return false;
        }
        // Flag first, then view, so a repaint caused by the view finds the record already
        // expanded.
        hItem->state |= TVIS_EXPANDED;
        if (m_pTree != nullptr)
        {
            m_bSyncing = true;
            m_pTree->setExpanded(IndexOf(hItem), true);
            m_bSyncing = false;
        }
        if (bNotify)
            NotifyTree(TVN_ITEMEXPANDED, TVE_EXPAND, nullptr, hItem);
        return true;
    }
    if (action != TVE_COLLAPSE)
        return false;
    if (bExpanded)
    {
        // A nonzero answer keeps the branch open.
        if (bNotify && (NotifyTree(TVN_ITEMEXPANDING, TVE_COLLAPSE, nullptr, hItem) != 0 || !AfxIsLiveWindow(this) ||
                        !Live(hItem)))
            return false;
        hItem->state &= ~TVIS_EXPANDED;
        if (m_pTree != nullptr)
        {
            m_bSyncing = true;
            m_pTree->setExpanded(IndexOf(hItem), false);
            m_bSyncing = false;
        }
        // A selection hidden in the branch comes up to it.
        for (HTREEITEM p = Live(m_hCaret) ? m_hCaret->pParent : nullptr; p != nullptr; p = p->pParent)
        {
            if (p == hItem)
            {
                // DoSelect asks the program, which can refuse; then the caret stays on the hidden
                // item.
                DoSelect(hItem, TVC_UNKNOWN);
                if (!AfxIsLiveWindow(this) || !Live(hItem))
                    return false;
                break;
            }
        }
        if (bNotify)
            NotifyTree(TVN_ITEMEXPANDED, TVE_COLLAPSE, nullptr, hItem);
        if (!AfxIsLiveWindow(this) || !Live(hItem))
            return false;
    }
    // TVE_COLLAPSERESET also throws the children away, whether or not the branch was open.
    if (bReset)
    {
        // Taken from the back, so no sibling has to be renumbered. The condition is evaluated
        // afresh each round because TVN_DELETEITEM handlers can change the tree.
        while (Live(hItem) && !hItem->children.empty())
        {
            DeleteTree(hItem->children.back().get(), true);
            if (!AfxIsLiveWindow(this))
                return false;
        }
        // Clearing TVIS_EXPANDEDONCE makes the next expansion notify again, which is how the
        // program gets to refill the branch.
        if (Live(hItem))
            hItem->state &= ~(TVIS_EXPANDEDONCE | TVIS_EXPANDED);
    }
    return true;
}

// Moves the caret to an item, or to none for null. True when the item is the caret afterwards or
// already was; false for a dead handle, a refusal or a window destroyed on the way.
bool CTreeCtrl::DoSelect(HTREEITEM hItem, UINT action)
{
    if (hItem != nullptr && !Live(hItem))
        return false;
    // Nothing changes, so no notification; the item is just brought into view.
    if (hItem == m_hCaret)
    {
        if (hItem != nullptr)
            DoEnsureVisible(hItem);
        return true;
    }
    // The program is asked before anything changes, so a refusal needs no undoing.
    HTREEITEM hOld = Live(m_hCaret) ? m_hCaret : nullptr;
    if (NotifyTree(TVN_SELCHANGING, action, hOld, hItem) != 0 || !AfxIsLiveWindow(this))
        return false;
    if (hItem != nullptr && !Live(hItem))
        return false;
    // The old item may have been deleted by the handler.
    if (!Live(hOld))
        hOld = nullptr;
    if (hOld != nullptr)
    {
        hOld->state &= ~TVIS_SELECTED;
        ItemChanged(hOld);
    }
    // m_hCaret and the flags move together: one item has TVIS_SELECTED and it is the caret.
    m_hCaret = hItem;
    if (hItem != nullptr)
    {
        hItem->state |= TVIS_SELECTED;
        ItemChanged(hItem);
        DoEnsureVisible(hItem);
        // Opening ancestors inside DoEnsureVisible may have notified the program.
        if (!AfxIsLiveWindow(this))
            return false;
    }
    if (m_pTree != nullptr)
        m_pTree->viewport()->update();
    // Sent last, so a handler that asks for the selected item gets the new one. Handles that died
    // meanwhile are passed as null.
    NotifyTree(TVN_SELCHANGED, action, Live(hOld) ? hOld : nullptr, Live(hItem) ? hItem : nullptr);
    return true;
}

// Moves the drop highlight; null clears it. There is no notification and the caret does not move.
// The whole viewport is redrawn since Paint hides the selection while a target is set.
bool CTreeCtrl::DoSelectDrop(HTREEITEM hItem)
{
    if (hItem != nullptr && !Live(hItem))
        return false;
    if (Live(m_hDrop))
    {
        m_hDrop->state &= ~TVIS_DROPHILITED;
        ItemChanged(m_hDrop);
    }
    m_hDrop = hItem;
    if (hItem != nullptr)
    {
        hItem->state |= TVIS_DROPHILITED;
        ItemChanged(hItem);
    }
    if (m_pTree != nullptr)
        m_pTree->viewport()->update();
    return true;
}

// Opens the closed ancestors and scrolls to the item. True does not promise that the row shows:
// the program may have refused to expand an ancestor.
bool CTreeCtrl::DoEnsureVisible(HTREEITEM hItem)
{
    if (!Live(hItem))
        return false;
    std::vector<HTREEITEM> chain;
    for (HTREEITEM p = hItem->pParent; p != nullptr && p != m_pRoot.get(); p = p->pParent)
        chain.push_back(p);
    // From the outermost ancestor inwards. The chain is used after notifications without testing
    // its entries, which holds because deleting an ancestor deletes hItem too, and that is tested.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        if (!((*it)->state & TVIS_EXPANDED))
        {
            DoExpand(*it, TVE_EXPAND, false);
            if (!AfxIsLiveWindow(this) || !Live(hItem))
                return false;
        }
    }
    if (m_pTree != nullptr && IsShown(hItem))
        m_pTree->scrollTo(IndexOf(hItem), QAbstractItemView::EnsureVisible);
    return true;
}

// Sorts the direct children of one parent, by callback or by text. It sorts index numbers first
// and moves the records at the end, so the tree stays whole while the program's callback runs.
void CTreeCtrl::Sort(HTREEITEM hParent, PFNTVCOMPARE pfn, LPARAM lParam)
{
    HTREEITEM p = hParent == nullptr || hParent == TVI_ROOT ? m_pRoot.get() : hParent;
    if (p != m_pRoot.get() && !Live(p))
        return;
    const size_t n = p->children.size();
    if (n < 2)
        return;
    std::vector<HTREEITEM> order;
    std::vector<LPARAM> params;
    order.reserve(n);
    for (auto& child : p->children)
    {
        order.push_back(child.get());
        // Copied so that the comparison reads no record while the callback may be changing them.
        params.push_back(child->lParam);
    }
    std::vector<size_t> idx(n);
    for (size_t i = 0; i < n; ++i)
        idx[i] = i;
    // A merge sort stays within bounds whatever the callback answers.
    if (pfn != nullptr)
        std::stable_sort(idx.begin(), idx.end(),
                         [&](size_t a, size_t b) { return pfn(params[a], params[b], lParam) < 0; });
    else
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
            return AfxCompareItemText(order[a]->strText, order[b]->strText) < 0;
        });
    // The callback may have changed the tree; then the order is void.
    if (!AfxIsLiveWindow(this) || (p != m_pRoot.get() && !Live(p)) || p->children.size() != n)
        return;
    // Same children in the same places, or the sorted indexes would point at the wrong records.
    for (size_t i = 0; i < n; ++i)
        if (p->children[i].get() != order[i])
            return;
    if (m_pModel != nullptr)
        m_pModel->BeginReorder(p);
    std::vector<std::unique_ptr<CTreeItemRecord>> sorted;
    sorted.reserve(n);
    // Children C, A, B sort to the indexes 1, 2, 0, so A, B and C are moved over in that order,
    // and Renumber gives them rows 0, 1 and 2.
    for (size_t i = 0; i < n; ++i)
        sorted.push_back(std::move(p->children[idx[i]]));
    p->children = std::move(sorted);
    Renumber(p, 0);
    if (m_pModel != nullptr)
        m_pModel->EndReorder(p);
}

// ---- the user

void CTreeCtrl::ToggleCheck(HTREEITEM hItem)
{
    if (!Live(hItem))
        return;
    // State image 2 is checked and 1 unchecked: 0x1000 becomes 0x2000 and back. Any other number,
    // 0 included, becomes 2. No notification is sent.
    const UINT n = (hItem->state & TVIS_STATEIMAGEMASK) >> 12;
    hItem->state = (hItem->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(n == 2 ? 1 : 2);
    ItemChanged(hItem);
}

// Handles a key: tell the program, find the target, then select it. Keys that act on the caret
// item itself return early and leave the selection to the function they call.
void CTreeCtrl::OnKey(UINT nVKey)
{
    NMTVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(nVKey);
    Notify(TVN_KEYDOWN, &nm.hdr);
    if (!AfxIsLiveWindow(this))
        return;
    // Read after TVN_KEYDOWN, whose handler may have moved or deleted the caret.
    HTREEITEM hCaret = Live(m_hCaret) ? m_hCaret : nullptr;
    HTREEITEM hFirst = m_pRoot->children.empty() ? nullptr : m_pRoot->children.front().get();
    HTREEITEM hTarget = nullptr;
    switch (nVKey)
    {
    case VK_UP:
        hTarget = hCaret != nullptr ? PrevShown(hCaret) : hFirst;
        break;
    case VK_DOWN:
        hTarget = hCaret != nullptr ? NextShown(hCaret) : hFirst;
        break;
    case VK_HOME:
        hTarget = hFirst;
        break;
    case VK_END:
        hTarget = LastShown();
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        if (hCaret == nullptr)
        {
            hTarget = hFirst;
            break;
        }
        // One row less than fits, so that a row of the old page stays in sight: with 11 rows
        // visible the caret moves 10. The walk stops at the first or last shown item.
        const int page = std::max(1, static_cast<int>(GetVisibleCount()) - 1);
        hTarget = hCaret;
        for (int i = 0; i < page; ++i)
        {
            HTREEITEM h = nVKey == VK_PRIOR ? PrevShown(hTarget) : NextShown(hTarget);
            if (h == nullptr)
                break;
            hTarget = h;
        }
        break;
    }
    case VK_LEFT:
        if (hCaret == nullptr)
            return;
        // The first press closes an open branch, the next goes to the parent; at the top level it
        // does nothing more.
        if ((hCaret->state & TVIS_EXPANDED) && !hCaret->children.empty())
        {
            DoExpand(hCaret, TVE_COLLAPSE, true);
            return;
        }
        hTarget = hCaret->pParent != m_pRoot.get() ? hCaret->pParent : nullptr;
        break;
    case VK_RIGHT:
        if (hCaret == nullptr)
            return;
        // The mirror of VK_LEFT: open first, then step to the first child. An item with nothing
        // below it ignores the key.
        if (!(hCaret->state & TVIS_EXPANDED))
        {
            if (!hCaret->children.empty() || hCaret->cChildren != 0)
                DoExpand(hCaret, TVE_EXPAND, true);
            return;
        }
        hTarget = hCaret->children.empty() ? nullptr : hCaret->children.front().get();
        break;
    case VK_ADD:
    case VK_MULTIPLY:
        if (hCaret != nullptr)
            DoExpand(hCaret, TVE_EXPAND, true);
        return;
    case VK_SUBTRACT:
        if (hCaret != nullptr)
            DoExpand(hCaret, TVE_COLLAPSE, true);
        return;
    case VK_SPACE:
        if (hCaret != nullptr && (GetStyle() & TVS_CHECKBOXES))
            ToggleCheck(hCaret);
        return;
    case VK_RETURN: {
        NMHDR hdr{};
        Notify(NM_RETURN, &hdr);
        return;
    }
    default:
        return;
    }
    if (hTarget != nullptr)
        DoSelect(hTarget, TVC_BYKEYBOARD);
}

// Records the press; selecting waits for the release in OnButtonUp, so that a drag can start
// without moving the selection.
void CTreeCtrl::OnButtonDown(UINT message, WPARAM, QPoint pt)
{
    // Asked before SetFocus: a click that merely brings the focus here must not count as a click
    // to edit.
    const bool bHadFocus = ::GetFocus() == this;
    m_pEditTimer->stop();
    m_hPendingEdit = nullptr;
    if (!bHadFocus)
    {
        SetFocus();
        if (!AfxIsLiveWindow(this))
            return;
    }
    // A click in the tree accepts the label being edited. Hit runs after this, as the handler may
    // have changed the items.
    EndEdit(true);
    if (!AfxIsLiveWindow(this))
        return;
    UINT flags = 0;
    HTREEITEM hItem = Hit(pt, flags);
    const bool bLeft = message == WM_LBUTTONDOWN;
    // Remembered even when no item was hit, because a release over empty space still sends
    // NM_CLICK.
    m_nPressButton = message;
    m_ptPress = POINT{pt.x(), pt.y()};
    m_hPressItem = hItem;
    m_nPressFlags = flags;
    m_bDragging = false;
    m_bPressEdit = false;
    if (hItem == nullptr)
        return;
    if (bLeft && (flags & TVHT_ONITEMBUTTON))
    {
        // With 0 the release is ignored, so a click on the button neither notifies nor selects.
        m_nPressButton = 0; // the press was the button's
        DoExpand(hItem, TVE_TOGGLE, true);
        return;
    }
    if (bLeft && (flags & TVHT_ONITEMSTATEICON) && (GetStyle() & TVS_CHECKBOXES))
    {
        ToggleCheck(hItem);
        // OnButtonUp then sees a drag: it still sends NM_CLICK but does not select the item.
        m_bDragging = true; // spent: no drag from here
        m_hPressItem = nullptr;
        return;
    }
    // Editing needs a left press on the label of the item that is already the caret, in a tree
    // that already had the focus.
    m_bPressEdit =
        bLeft && bHadFocus && hItem == m_hCaret && (flags & TVHT_ONITEMLABEL) && (GetStyle() & TVS_EDITLABELS);
}

void CTreeCtrl::OnButtonUp(UINT message, WPARAM, QPoint pt)
{
    // The up message is the down message plus one for either button, so this drops a release whose
    // press was not seen here or was spent on an expand button. The release after a double click
    // ends here too.
    if (m_nPressButton == 0 || message != m_nPressButton + 1)
        return;
    // The press is copied and cleared before the notifications, so that a handler which runs its
    // own message loop finds no press pending.
    const bool bDragged = m_bDragging;
    HTREEITEM hItem = m_hPressItem;
    const UINT flags = m_nPressFlags;
    m_nPressButton = 0;
    m_hPressItem = nullptr;
    m_bDragging = false;
    NMHDR hdr{};
    if (message == WM_LBUTTONUP)
    {
        // A nonzero answer to NM_CLICK stops the selection.
        if (Notify(NM_CLICK, &hdr) != 0 || !AfxIsLiveWindow(this) || bDragged || !Live(hItem))
            return;
        // To the right of the label counts as the item only with TVS_FULLROWSELECT.
        const bool bOnItem = (flags & TVHT_ONITEM) || ((flags & TVHT_ONITEMRIGHT) && (GetStyle() & TVS_FULLROWSELECT));
        if (!bOnItem)
            return;
        if (hItem == m_hCaret && m_bPressEdit)
        {
            // Put off by the double-click time: a second press or a double click stops the timer,
            // so opening a branch by double click does not open an edit as well.
            m_hPendingEdit = hItem;
            m_pEditTimer->start(QApplication::doubleClickInterval());
            return;
        }
        DoSelect(hItem, TVC_BYMOUSE);
        return;
    }
    if (message == WM_RBUTTONUP && !bDragged)
    {
        // A right click leaves the selection alone. Unless the program answers nonzero, it goes on
        // as WM_CONTEXTMENU, which carries screen coordinates.
        if (Notify(NM_RCLICK, &hdr) != 0 || !AfxIsLiveWindow(this))
            return;
        POINT screen{pt.x(), pt.y()};
        ClientToScreen(&screen);
        ::SendMessage(this, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this), AfxPackPoint(screen.x, screen.y));
    }
}

// ---- label editing

CEdit* CTreeCtrl::BeginEdit(HTREEITEM hItem)
{
    // Opens the label edit in steps: close an older one, bring the item into view, create the edit
    // hidden, ask the program, then show it. Null when any step fails or the program refuses.
    if (!Live(hItem) || m_hWnd == nullptr)
        return nullptr;
    if (m_pEdit != nullptr)
    {
        EndEdit(true);
        if (!AfxIsLiveWindow(this) || !Live(hItem))
            return nullptr;
    }
    m_pEditTimer->stop();
    m_hPendingEdit = nullptr;
    // The label must have a place on screen before LayoutOf can measure it.
    DoEnsureVisible(hItem);
    if (!AfxIsLiveWindow(this) || !Live(hItem))
        return nullptr;
    const Layout lay = LayoutOf(hItem);
    const QPoint tl = AfxFromViewport(m_pHost, lay.label.topLeft());
    // Room to type: 16 pixels more than the label and at least 60. A label 30 wide gets 60, one of
    // 100 gets 116.
    const int height = std::max(lay.label.height(), QFontMetrics(m_pHost->font()).height() + 4);
    const CRect rc(tl.x(), tl.y(), tl.x() + std::max(lay.label.width() + 16, 60), tl.y() + height);
    auto pEdit = AfxCreateLabelEdit(this, ES_LEFT, rc, hItem->strText);
    if (pEdit == nullptr)
        return nullptr;
    CLabelEdit* pRaw = pEdit.get();
    // Stored before the notification, so the handler can reach the edit through GetEditControl,
    // for instance to limit its length.
    m_pEdit = std::move(pEdit);
    m_hEditItem = hItem;
    NMTVDISPINFO di{};
    // A copy, so that a handler writing to pszText does not change the item.
    CString text = hItem->strText;
    FillItem(di.item, hItem);
    di.item.mask |= TVIF_TEXT;
    di.item.pszText = text.GetBuffer();
    di.item.cchTextMax = text.GetLength() + 1;
    const LRESULT r = Notify(TVN_BEGINLABELEDIT, &di.hdr);
    text.ReleaseBuffer();
    // The handler may have ended this edit or begun another; then m_pEdit is no longer ours to
    // show.
    if (!AfxIsLiveWindow(this) || m_pEdit.get() != pRaw)
        return nullptr;
    // Nonzero refuses. The members are emptied before the window is destroyed, so EndEdit, if
    // called on the way, finds nothing to end.
    if (r != 0 || !Live(m_hEditItem))
    {
        std::unique_ptr<CLabelEdit> refused = std::move(m_pEdit);
        m_hEditItem = nullptr;
        refused->DestroyWindow();
        return nullptr;
    }
    AfxShowLabelEdit(pRaw, [this](bool bAccept) { EndEdit(bAccept); });
    return pRaw;
}

// Closes the label edit and stores its text if the user accepted it and the program agrees with a
// nonzero answer to TVN_ENDLABELEDIT. Without an edit it does nothing, so callers need not ask.
void CTreeCtrl::EndEdit(bool bAccept)
{
    if (m_pEdit == nullptr)
        return;
    // Taken out of the member first: closing the edit or the notification can lead back here, and
    // the second call must return at once.
    std::unique_ptr<CLabelEdit> pEdit = std::move(m_pEdit);
    HTREEITEM hItem = m_hEditItem;
    m_hEditItem = nullptr;
    CString text;
    const bool bHadFocus = AfxCloseLabelEdit(pEdit.get(), text);
    NMTVDISPINFO di{};
    // A dead item gives no state or lParam.
    FillItem(di.item, Live(hItem) ? hItem : nullptr);
    di.item.mask |= TVIF_TEXT;
    di.item.hItem = hItem;
    // A null text tells the program that the edit was cancelled.
    di.item.pszText = bAccept ? text.GetBuffer() : nullptr;
    di.item.cchTextMax = bAccept ? text.GetLength() + 1 : 0;
    const LRESULT r = Notify(TVN_ENDLABELEDIT, &di.hdr);
    if (bAccept)
        text.ReleaseBuffer();
    pEdit->DestroyWindow();
    // Kept instead of freed here, because this call may come from the edit itself through the
    // callback given to AfxShowLabelEdit, and its code still has to return.
    m_pRetiredEdit = std::move(pEdit);
    if (!AfxIsLiveWindow(this))
        return;
    if (bAccept && r != 0 && Live(hItem))
    {
        hItem->strText = text;
        ItemChanged(hItem);
    }
    // The focus goes back to the tree unless the handler started another edit, which should keep
    // it.
    if (bHadFocus && m_pEdit == nullptr)
        SetFocus();
}

// ---- the members send messages

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
    // This and the members below pack their arguments into a message, so a TVM_ message sent
    // directly and a member call take the same path through DefWindowProc.
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT tvis{};
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = nMask;
    // Insert reads the text and does not write through the pointer.
    tvis.item.pszText = const_cast<LPSTR>(lpszItem);
    tvis.item.iImage = nImage;
    tvis.item.iSelectedImage = nSelectedImage;
    tvis.item.state = nState;
    tvis.item.stateMask = nStateMask;
    tvis.item.lParam = lParam;
    return InsertItem(&tvis);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // The mask names the text alone, so the zeros passed for the other fields are ignored.
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::DeleteAllItems()
{
    return DeleteItem(TVI_ROOT);
}

UINT CTreeCtrl::GetCount() const
{
    // SendMessage is not const, hence the cast here and in the other getters.
    return static_cast<UINT>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETCOUNT));
}

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
    return static_cast<BOOL>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CTreeCtrl::SetItem(TVITEM* pItem)
{
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    TVITEM item{};
    item.hItem = hItem;
    item.mask = nMask;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // The message copies into a buffer of given size and does not say whether it cut the text, so
    // the buffer grows by four, from 256 up to 0x100000, until the text clearly fits.
    for (int cch = 256; cch <= 0x100000; cch *= 4)
    {
        CString str;
        TVITEM item{};
        item.hItem = hItem;
        item.mask = TVIF_TEXT;
        item.pszText = str.GetBuffer(cch);
        item.cchTextMax = cch;
        if (!GetItem(&item))
        {
            str.ReleaseBuffer(0);
            return str;
        }
        str.ReleaseBuffer();
        // The margin of two allows for a cut that drops a whole double-byte character. At 256 a
        // text of 253 bytes is returned, while 254 is asked for again with 1024.
        if (str.GetLength() < cch - 2)
            return str;
    }
    // Longer than the largest buffer: read from the record directly.
    return Live(hItem) ? hItem->strText : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem)
{
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEM item{};
    item.hItem = hItem;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    if (!GetItem(&item))
        return FALSE;
    nImage = item.iImage;
    nSelectedImage = item.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}

// Gives 0 for a dead handle as well as for bits that are clear.
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TVITEM item{};
    item.hItem = hItem;
    item.mask = TVIF_STATE;
    item.stateMask = nStateMask;
    return GetItem(&item) ? (item.state & nStateMask) : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}

// A dead handle also gives 0, so 0 does not prove that the item exists.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM item{};
    item.hItem = hItem;
    item.mask = TVIF_PARAM;
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}

// True also for an item that has no children yet but whose cChildren promises some.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM item{};
    item.hItem = hItem;
    item.mask = TVIF_CHILDREN;
    return GetItem(&item) ? item.cChildren != 0 : FALSE;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const
{
    // State image 2 is the checked box; ToggleCheck and SetCheck use the same numbers.
    return (GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) == 2 ? TRUE : FALSE;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck)
{
    return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK);
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return reinterpret_cast<HTREEITEM>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_CHILD);
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_NEXT);
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_PREVIOUS);
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_PARENT);
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    return GetNextItem(nullptr, TVGN_ROOT);
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    return GetNextItem(nullptr, TVGN_CARET);
}

HTREEITEM CTreeCtrl::GetDropHilightItem() const
{
    return GetNextItem(nullptr, TVGN_DROPHILITE);
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const
{
    return GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
}

HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_NEXTVISIBLE);
}

HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE);
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    return Select(hItem, TVGN_CARET);
}

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem)
{
    return Select(hItem, TVGN_DROPHILITE);
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem)));
}

// Whatever the result, the caller's rectangle is overwritten; on FALSE it holds no coordinates. An
// item inside a closed branch gives FALSE.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    if (lpRect == nullptr)
        return FALSE;
    // The platform's message takes the item in the rectangle it fills.
    *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
    return static_cast<BOOL>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly),
                                                                       reinterpret_cast<LPARAM>(lpRect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info{};
    info.pt = pt;
    HTREEITEM hItem = HitTest(&info);
    if (pFlags != nullptr)
        *pFlags = info.flags;
    return hItem;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const
{
    return reinterpret_cast<HTREEITEM>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}

UINT CTreeCtrl::GetVisibleCount() const
{
    return static_cast<UINT>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETVISIBLECOUNT));
}

UINT CTreeCtrl::GetIndent() const
{
    return static_cast<UINT>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETINDENT));
}

void CTreeCtrl::SetIndent(UINT nIndent)
{
    SendMessage(TVM_SETINDENT, nIndent);
}

CImageList* CTreeCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // Returns the list used before, which the tree does not destroy.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                    reinterpret_cast<LPARAM>(pImageList != nullptr ? pImageList->m_hImageList : nullptr))));
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort)
{
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(pSort)));
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    return reinterpret_cast<CEdit*>(SendMessage(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(hItem)));
}

// Null when no label is being edited.
CEdit* CTreeCtrl::GetEditControl() const
{
    return reinterpret_cast<CEdit*>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETEDITCONTROL));
}

BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave)
{
    return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, fCancelWithoutSave));
}

// ---- the procedure

LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Many of the messages carry the item in lParam. For the others this is just a number and must
    // not be read through.
    auto hItem = reinterpret_cast<HTREEITEM>(lParam);
    switch (message)
    {
    case TVM_INSERTITEM: {
        auto* pInsert = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
        return pInsert != nullptr ? reinterpret_cast<LRESULT>(Insert(*pInsert)) : 0;
    }
    case TVM_DELETEITEM:
        return Delete(hItem) ? TRUE : FALSE;
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(m_live.size());
    case TVM_GETITEM: {
        auto* pItem = reinterpret_cast<TVITEM*>(lParam);
        if (pItem == nullptr || !Live(pItem->hItem))
            return FALSE;
        HTREEITEM h = pItem->hItem;
        // Each field is copied only when the mask asks for it, and the text is cut to cchTextMax.
        if (pItem->mask & TVIF_TEXT)
            AfxCopyTextTruncated(h->strText, pItem->pszText, pItem->cchTextMax);
        if (pItem->mask & TVIF_IMAGE)
            pItem->iImage = h->iImage;
        if (pItem->mask & TVIF_SELECTEDIMAGE)
            pItem->iSelectedImage = h->iSelectedImage;
        if (pItem->mask & TVIF_PARAM)
            pItem->lParam = h->lParam;
        if (pItem->mask & TVIF_STATE)
            pItem->state = h->state & pItem->stateMask;
        // Reports 1 for real children or promised ones.
        if (pItem->mask & TVIF_CHILDREN)
            pItem->cChildren = !h->children.empty() || h->cChildren != 0 ? 1 : 0;
        return TRUE;
    }
    case TVM_SETITEM: {
        auto* pItem = reinterpret_cast<const TVITEM*>(lParam);
        return pItem != nullptr ? SetItemFromStruct(*pItem) : FALSE;
    }
    case TVM_GETNEXTITEM: {
        const bool bNull = hItem == nullptr || hItem == TVI_ROOT;
        // The codes handled first do without a live item; what falls through needs one and is
        // answered by the second switch.
        switch (wParam)
        {
        case TVGN_ROOT:
            return reinterpret_cast<LRESULT>(m_pRoot->children.empty() ? nullptr : m_pRoot->children.front().get());
        case TVGN_CARET:
            return reinterpret_cast<LRESULT>(m_hCaret);
        case TVGN_DROPHILITE:
            return reinterpret_cast<LRESULT>(m_hDrop);
        case TVGN_FIRSTVISIBLE:
            // The row just inside the top left corner of the viewport.
            return reinterpret_cast<LRESULT>(m_pTree != nullptr ? ItemOf(m_pTree->indexAt(QPoint(1, 1))) : nullptr);
        case TVGN_LASTVISIBLE:
            // The last row that scrolling could reach, not the last one now in the window.
            return reinterpret_cast<LRESULT>(LastShown());
        case TVGN_CHILD: {
            // Null and TVI_ROOT both ask for the first top-level item.
            HTREEITEM p = bNull ? m_pRoot.get() : hItem;
            if (!bNull && !Live(p))
                return 0;
            return reinterpret_cast<LRESULT>(p->children.empty() ? nullptr : p->children.front().get());
        }
        default:
            break;
        }
        if (!Live(hItem))
            return 0;
        switch (wParam)
        {
        case TVGN_NEXT: {
            const auto next = static_cast<size_t>(hItem->row) + 1;
            return reinterpret_cast<LRESULT>(
                next < hItem->pParent->children.size() ? hItem->pParent->children[next].get() : nullptr);
        }
        case TVGN_PREVIOUS:
            return reinterpret_cast<LRESULT>(
                hItem->row > 0 ? hItem->pParent->children[static_cast<size_t>(hItem->row) - 1].get() : nullptr);
        case TVGN_PARENT:
            return reinterpret_cast<LRESULT>(hItem->pParent != m_pRoot.get() ? hItem->pParent : nullptr);
        case TVGN_NEXTVISIBLE:
            // An item inside a closed branch has no place among the shown rows, so it has no
            // neighbour there.
            return reinterpret_cast<LRESULT>(IsShown(hItem) ? NextShown(hItem) : nullptr);
        case TVGN_PREVIOUSVISIBLE:
            return reinterpret_cast<LRESULT>(IsShown(hItem) ? PrevShown(hItem) : nullptr);
        default:
            return 0;
        }
    }
    case TVM_EXPAND:
        // False for bUser: a program's own call notifies only until the item was first expanded.
        return DoExpand(hItem, static_cast<UINT>(wParam), false) ? TRUE : FALSE;
    case TVM_SELECTITEM:
        switch (wParam)
        {
        case TVGN_CARET:
            return DoSelect(hItem, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
            return DoSelectDrop(hItem) ? TRUE : FALSE;
        case TVGN_FIRSTVISIBLE:
            if (!Live(hItem) || m_pTree == nullptr)
                return FALSE;
            // The ancestors have to be open before the view can put the row at the top.
            DoEnsureVisible(hItem);
            m_pTree->scrollTo(IndexOf(hItem), QAbstractItemView::PositionAtTop);
            return TRUE;
        default:
            return FALSE;
        }
    case TVM_ENSUREVISIBLE:
        return DoEnsureVisible(hItem) ? TRUE : FALSE;
    case TVM_GETITEMRECT: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        if (pRect == nullptr)
            return FALSE;
        // The item comes in through the memory the result goes out by, so it is read before
        // anything is written.
        HTREEITEM h = *reinterpret_cast<HTREEITEM*>(pRect);
        if (!IsShown(h))
            return FALSE;
        const Layout lay = LayoutOf(h);
        if (!lay.cell.isValid())
            return FALSE;
        // A nonzero wParam asks for the label alone, otherwise the whole row.
        const QRect r = wParam != 0 ? lay.label : lay.row;
        const QPoint tl = AfxFromViewport(m_pHost, r.topLeft());
        *pRect = RECT{tl.x(), tl.y(), tl.x() + r.width(), tl.y() + r.height()};
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* pInfo = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (pInfo == nullptr)
            return 0;
        pInfo->hItem = Hit(QPoint(pInfo->pt.x, pInfo->pt.y), pInfo->flags);
        return reinterpret_cast<LRESULT>(pInfo->hItem);
    }
    case TVM_GETVISIBLECOUNT:
        // Whole rows that fit: a viewport 200 high with rows of 17 gives 11. The max guards the
        // division.
        return m_pTree != nullptr ? m_pTree->viewport()->height() / std::max(1, RowHeight()) : 0;
    case TVM_GETINDENT:
        return m_nIndent;
    case TVM_SETINDENT:
        m_nIndent = std::clamp(static_cast<int>(wParam), 0, 255);
        if (m_pTree != nullptr)
            m_pTree->setIndentation(m_nIndent);
        return 0;
    case TVM_GETITEMHEIGHT:
        return RowHeight();
    case TVM_SETITEMHEIGHT: {
        const int old = RowHeight();
        // Read as a signed 16-bit number: 0 or less returns to the automatic height, and 300 is
        // held to 255. The height in force before is the answer.
        const auto cy = static_cast<SHORT>(LOWORD(wParam));
        m_nItemHeight = cy > 0 ? std::min<int>(cy, 255) : -1;
        Relayout();
        return old;
    }
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_NORMAL  ? m_hNormal
                                         : wParam == TVSIL_STATE ? m_hState
                                                                 : nullptr);
    case TVM_SETIMAGELIST: {
        CImageListData** pSlot = wParam == TVSIL_NORMAL ? &m_hNormal : wParam == TVSIL_STATE ? &m_hState : nullptr;
        if (pSlot == nullptr)
            return 0;
        // The slot is changed before Relayout, since the new image size can alter the row height.
        CImageListData* old = *pSlot;
        *pSlot = reinterpret_cast<HIMAGELIST>(lParam);
        Relayout();
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_SORTCHILDREN:
        Sort(hItem, nullptr, 0);
        return TRUE;
    case TVM_SORTCHILDRENCB: {
        auto* pSort = reinterpret_cast<const TVSORTCB*>(lParam);
        // Without a comparison function nothing is sorted, rather than falling back to sorting by
        // text.
        if (pSort == nullptr || pSort->lpfnCompare == nullptr)
            return FALSE;
        Sort(pSort->hParent, pSort->lpfnCompare, pSort->lParam);
        return TRUE;
    }
    case TVM_EDITLABEL:
        // Cast to CEdit first, as the members turn the number back into a CEdit pointer.
        return reinterpret_cast<LRESULT>(static_cast<CEdit*>(BeginEdit(hItem)));
    case TVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(static_cast<CEdit*>(m_pEdit.get()));
    case TVM_ENDEDITLABELNOW:
        if (m_pEdit == nullptr)
            return FALSE;
        // wParam is the cancel flag, the reverse of EndEdit's accept.
        EndEdit(wParam == 0);
        return TRUE;
    case WM_GETDLGCODE:
        // Asks a dialog to leave the arrow keys and characters to the tree instead of moving the
        // focus with them.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        OnButtonDown(message, wParam, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        OnButtonUp(message, wParam, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_MOUSEMOVE: {
        const QPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // A drag needs a press on the icon, label or state image of an item that still exists, and
        // enough movement: 3 across and 4 down count as 7.
        if (m_nPressButton != 0 && !m_bDragging && Live(m_hPressItem) && (m_nPressFlags & TVHT_ONITEM) &&
            (pt - QPoint(m_ptPress.x, m_ptPress.y)).manhattanLength() >= kItemDragDistance)
        {
            // Set before the notification, so one press starts at most one drag, and the release
            // will not select.
            m_bDragging = true;
            m_pEditTimer->stop();
            m_hPendingEdit = nullptr;
            if (!(GetStyle() & TVS_DISABLEDRAGDROP))
                NotifyTree(m_nPressButton == WM_LBUTTONDOWN ? TVN_BEGINDRAG : TVN_BEGINRDRAG, 0, nullptr, m_hPressItem,
                           m_ptPress);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
        // The first click may have started the edit timer.
        m_pEditTimer->stop();
        m_hPendingEdit = nullptr;
        const QPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        UINT flags = 0;
        HTREEITEM h = Hit(pt, flags);
        NMHDR hdr{};
        if (message == WM_RBUTTONDBLCLK)
        {
            Notify(NM_RDBLCLK, &hdr);
            return 0;
        }
        // Two quick clicks on a button arrive as a double click; the second toggles the branch
        // like a press, without NM_DBLCLK.
        if (h != nullptr && (flags & TVHT_ONITEMBUTTON))
        {
            DoExpand(h, TVE_TOGGLE, true);
            return 0;
        }
        // A nonzero answer keeps the branch as it is. The handler may also have deleted the item,
        // so it is tested before the toggle.
        if (Notify(NM_DBLCLK, &hdr) == 0 && AfxIsLiveWindow(this) && Live(h) && (flags & TVHT_ONITEM))
            DoExpand(h, TVE_TOGGLE, true);
        return 0;
    }
    case WM_CONTEXTMENU:
        return AfxPassContextMenu(this, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The base handles the focus change before the item view is told of it.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        AfxItemViewFocusChanged(this, m_pTree, message == WM_SETFOCUS);
        return r;
    }
    case WM_DESTROY:
        // The timer stops and the items go before the base handles the message; the root itself
        // stays until the object is destroyed.
        m_pEditTimer->stop();
        Delete(TVI_ROOT);
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_NCDESTROY:
        // The last link to go: from here on the model answers as empty.
        if (m_pModel != nullptr)
            m_pModel->Detach();
        return CWnd::DefWindowProc(message, wParam, lParam);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
