/*
 * Implements the report, icon, small icon and list views with two Qt item views over one shared
 * model and delegate. Public members send LVM_ messages; DefWindowProc carries them out on m_items
 * and m_columns, which hold the data. Paint draws selection and focus from each item's state bits.
 * Item changes go through Change, which asks the parent with LVN_ITEMCHANGING and reports with
 * LVN_ITEMCHANGED. A parent may alter the list or destroy the window during a notification, so
 * code that goes on afterwards has to test AfxIsLiveWindow and Valid again.
 */
#include "framework/win/ListCtrl.h"

#include "framework/core/CodePage.h"
#include "framework/core/Color.h"
#include "framework/gdi/SysColor.h"
#include "framework/os/TickCount.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/ImageList.h"
#include "framework/win/ItemViewPrivate.h"
#include "framework/win/Keys.h"
#include "framework/win/ListControlPrivate.h"
#include "framework/win/WndPrivate.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <numeric>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace
{

// More than these is a runaway caller, not a list.
constexpr size_t kMaxItems = 0x7FFFFF;
// LVM_INSERTCOLUMN answers -1 once this many columns exist.
constexpr size_t kMaxColumns = 0x400;
// Sub-item numbers stay below this. SetItemFromStruct grows an item's texts up to the number asked
// for, so the limit also bounds that memory.
constexpr int kMaxSubItem = 0x400;
// The largest positive signed 16-bit number, the form in which LVM_SETCOLUMNWIDTH receives its
// width.
constexpr int kMaxWidth = 0x7FFF;
// A column inserted without a width gets room for about ten characters.
constexpr int kDefaultColumnWidth = 60;
// Pixels kept free at the start of a cell and behind the icon.
constexpr int kPad = 2;
// Pixels added to the width of a label's text; Paint gives half of them to each side of the text.
constexpr int kLabelPad = 6;
// Typed characters find items while they come quicker than this.
constexpr DWORD kSearchPause = 1000;

// The comma expression runs the registration while static objects are set up and leaves true in
// the variable. The factory makes a CListCtrl for the class name.
const bool s_listCtrlRegistered =
    (AfxRegisterDialogControlClass("SysListView32", [] { return std::make_unique<CListCtrl>(); }), true);

} // namespace

// Where the parts of one item lie, in viewport coordinates. LayoutOf fills it, and Paint, Hit,
// BeginEdit and LVM_GETITEMRECT read it, so what is drawn and what is hit agree. A part the item
// lacks stays an empty rectangle.
struct CListCtrl::Layout
{
    // The full header length in report view, the start of the cell to the end of the label in list
    // and small icon view, the whole cell in icon view.
    QRect bounds;
    QRect state;
    QRect icon;
    QRect label;
};

// The rows the views show: the control's items; columns are its columns.
class CListCtrlModel : public QAbstractTableModel
{
public:
    // Keeps no rows itself but reads the control's vectors at each call. Rows may therefore be
    // added or removed only between the matching Begin and End calls below, or the views would
    // hold indexes that no longer fit.
    CListCtrlModel(CListCtrl* pCtl, QObject* pParent) : QAbstractTableModel(pParent), m_pCtl(pCtl) {}

    CListCtrl* Control() const { return m_pCtl; }
    // Cuts the link when the window goes. The model belongs to the host widget and may still be
    // asked afterwards; without a control it answers zero rows, and the reset makes the views
    // forget the rows they knew.
    void Detach()
    {
        beginResetModel();
        m_pCtl = nullptr;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() || m_pCtl == nullptr ? 0 : static_cast<int>(m_pCtl->m_items.size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        if (parent.isValid() || m_pCtl == nullptr)
            return 0;
        // A list without columns still reports one, because the icon and list views show column 0.
        return std::max(1, static_cast<int>(m_pCtl->m_columns.size()));
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (m_pCtl == nullptr || role != Qt::DisplayRole || !m_pCtl->Valid(index.row()))
            return {};
        const size_t col = static_cast<size_t>(index.column());
        // A column shows the sub-item that iSubItem names, not the one at its own position: if
        // column 1 has iSubItem 2, it shows text 2.
        const int sub = col < m_pCtl->m_columns.size() ? m_pCtl->m_columns[col].iSubItem : 0;
        return ToQString(m_pCtl->TextOf(index.row(), sub));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (m_pCtl == nullptr || orientation != Qt::Horizontal || section < 0 ||
            section >= static_cast<int>(m_pCtl->m_columns.size()))
            return {};
        const auto& col = m_pCtl->m_columns[static_cast<size_t>(section)];
        if (role == Qt::DisplayRole)
            return ToQString(col.strText);
        if (role == Qt::TextAlignmentRole)
        {
            const int fmt = col.fmt & LVCFMT_JUSTIFYMASK;
            return QVariant::fromValue(Qt::Alignment((fmt == LVCFMT_RIGHT    ? Qt::AlignRight
                                                      : fmt == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                             : Qt::AlignLeft) |
                                                     Qt::AlignVCenter));
        }
        return {};
    }

    void BeginInsert(int nFirst, int nLast) { beginInsertRows(QModelIndex(), nFirst, nLast); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int nFirst, int nLast) { beginRemoveRows(QModelIndex(), nFirst, nLast); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    // Makes the views lay out again while the rows stay the same, for changes of images, styles or
    // colours.
    void Relayout()
    {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }
    void Changed(int nFirst, int nLast)
    {
        // After Detach columnCount is 0, and the max keeps the last column from becoming -1.
        emit dataChanged(index(nFirst, 0), index(nLast, std::max(0, columnCount(QModelIndex()) - 1)));
    }

private:
    CListCtrl* m_pCtl;
};

// Hands the painting and sizes of both views to the control. It reaches the control through the
// model, so after Detach it paints nothing and answers a one pixel size.
class CListCtrlDelegate : public QStyledItemDelegate
{
public:
    CListCtrlDelegate(CListCtrlModel* pModel, QObject* pParent) : QStyledItemDelegate(pParent), m_pModel(pModel) {}
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (CListCtrl* pCtl = m_pModel->Control())
            pCtl->Paint(pPainter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        CListCtrl* pCtl = m_pModel->Control();
        if (pCtl == nullptr)
            return {1, 1};
        const size_t col = static_cast<size_t>(index.column());
        // The default width serves the single column that the model reports for a list without
        // columns.
        const int cx = col < pCtl->m_columns.size() ? pCtl->m_columns[col].cx : kDefaultColumnWidth;
        return {std::max(1, cx), pCtl->RowHeight()};
    }

private:
    CListCtrlModel* m_pModel;
};

CListCtrl::CListCtrl()
    : m_crBk(GetSysColor(COLOR_WINDOW)), m_crText(GetSysColor(COLOR_WINDOWTEXT)), m_crTextBk(CLR_NONE)
{
    (void)s_listCtrlRegistered;
}

CListCtrl::~CListCtrl()
{
    // Must happen here, while the object is still a CListCtrl: WM_DESTROY has to reach this
    // class's DefWindowProc, which a base class destructor could no longer call.
    DestroyWindow();
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysListView32", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CListCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // The views scroll themselves; window scroll bars would stand beside them.
    cs.style &= ~static_cast<LONG>(WS_HSCROLL | WS_VSCROLL);
    // Kept for CreateWidget, which builds the views from it; this must have run before.
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    return CWnd::PreCreateWindow(cs);
}

// Builds both views at once, and the style merely decides which of them the host shows. The model,
// delegate, views and timers are children of m_pHost or are placed in it, so they go when Qt
// deletes the host.
QWidget* CListCtrl::CreateWidget(QWidget* pParentWidget)
{
    const DWORD style = m_dwCreateStyle;
    m_pHost = new CItemViewHost(pParentWidget);
    m_pModel = new CListCtrlModel(this, m_pHost);
    auto* pDelegate = new CListCtrlDelegate(m_pModel, m_pHost);
    const QFrame::Shape frame = (style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame;

    m_pReport = new QTreeView(m_pHost);
    m_pReport->setModel(m_pModel);
    m_pReport->setItemDelegate(pDelegate);
    m_pReport->setRootIsDecorated(false);
    m_pReport->setItemsExpandable(false);
    // Holds because RowHeight gives the same height whatever the item; the view need not measure
    // row by row.
    m_pReport->setUniformRowHeights(true);
    m_pReport->setIndentation(0);
    m_pReport->setFrameShape(frame);
    m_pReport->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* pHeader = m_pReport->header();
    pHeader->setStretchLastSection(false);
    pHeader->setSectionsMovable(false);
    pHeader->setFocusPolicy(Qt::NoFocus);
    pHeader->setSectionResizeMode(QHeaderView::Interactive);
    // Columns may be 0 wide, and the header's own minimum would widen them.
    pHeader->setMinimumSectionSize(0);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A view style set without a message (ModifyStyle) shows at the next paint.
    auto sync = [this]() {
        if (AfxIsLiveWindow(this))
            SyncView();
    };
    AfxAdoptItemView(this, m_pHost, m_pReport, sync);
    // A width dragged by the user goes straight into m_columns. While ApplyColumnLooks sets the
    // widths itself, m_bApplyingColumns keeps the header's signals from writing back.
    QObject::connect(pHeader, &QHeaderView::sectionResized, m_pHost, [this](int nCol, int, int cx) {
        if (!m_bApplyingColumns && nCol >= 0 && nCol < static_cast<int>(m_columns.size()))
            m_columns[static_cast<size_t>(nCol)].cx = cx;
    });
    // Reports the click with item -1 and the column's index as the sub-item. The order of the
    // items is left to the parent.
    QObject::connect(pHeader, &QHeaderView::sectionClicked, m_pHost, [this](int nCol) {
        if (AfxIsLiveWindow(this) && !(GetStyle() & LVS_NOSORTHEADER))
            NotifyList(LVN_COLUMNCLICK, -1, nCol, 0, 0, 0);
    });

    m_pIcons = new QListView(m_pHost);
    m_pIcons->setModel(m_pModel);
    m_pIcons->setItemDelegate(pDelegate);
    m_pIcons->setUniformItemSizes(true);
    m_pIcons->setFrameShape(frame);
    AfxAdoptItemView(this, m_pHost, m_pIcons, sync);

    // Runs between the click on a selected label and the edit it opens. OnButtonUp starts it; a
    // new press, a drag, a double click or the end of the window stops it.
    m_pEditTimer = new QTimer(m_pHost);
    m_pEditTimer->setSingleShot(true);
    QObject::connect(m_pEditTimer, &QTimer::timeout, m_pHost, [this]() {
        // The index is cleared before EditLabel runs, so the request is used up. The user may have
        // moved on while the timer ran, so the item must still exist and have the focus, and so
        // must the window.
        const int nItem = m_nPendingEdit;
        m_nPendingEdit = -1;
        if (AfxIsLiveWindow(this) && Valid(nItem) && ::GetFocus() == this &&
            (m_items[static_cast<size_t>(nItem)].state & LVIS_FOCUSED))
            EditLabel(nItem);
    });
    // Fires when control returns to the event loop, so a thousand insertions in a row lead to one
    // ApplyGrid instead of measuring the labels a thousand times.
    m_pLayoutTimer = new QTimer(m_pHost);
    m_pLayoutTimer->setSingleShot(true);
    m_pLayoutTimer->setInterval(0);
    QObject::connect(m_pLayoutTimer, &QTimer::timeout, m_pHost, [this]() {
        if (AfxIsLiveWindow(this))
            ApplyGrid();
    });
    // No masked view type has this value, so the ApplyStyle call below cannot return early and
    // does choose a view.
    m_dwShownType = 0xFFFFFFFF;
    m_dwShownStyle = style;
    ApplyStyle(style);
    return m_pHost;
}

// Null until CreateWidget has made the host, so callers test the result.
QAbstractItemView* CListCtrl::View() const
{
    if (m_pHost == nullptr)
        return nullptr;
    return m_pHost->View();
}

// Catches style bits that were changed without a message, by comparing the window's style with the
// one last shown. The new style is stored before ApplyStyle runs, so a nested call finds nothing
// left to do.
void CListCtrl::SyncView()
{
    if (m_pHost == nullptr || m_hWnd == nullptr)
        return;
    const DWORD style = GetStyle();
    if (style != m_dwShownStyle)
    {
        m_dwShownStyle = style;
        ApplyStyle(style);
    }
}

// The header, its clicks and the scroll bars follow each change of style, but the view is set up
// again only when the type bits differ from m_dwShownType.
void CListCtrl::ApplyStyle(DWORD style)
{
    const DWORD type = style & LVS_TYPEMASK;
    m_pReport->setHeaderHidden((style & LVS_NOCOLUMNHEADER) != 0);
    m_pReport->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
    const Qt::ScrollBarPolicy policy = (style & LVS_NOSCROLL) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    for (QAbstractItemView* pView :
         {static_cast<QAbstractItemView*>(m_pReport), static_cast<QAbstractItemView*>(m_pIcons)})
    {
        pView->setHorizontalScrollBarPolicy(policy);
        pView->setVerticalScrollBarPolicy(policy);
    }
    if (type == m_dwShownType)
        return;
    m_dwShownType = type;
    if (type == LVS_REPORT)
    {
        m_pHost->SetView(m_pReport);
        return;
    }
    // Three view types share this one QListView. Icons and small icons fill rows from left to
    // right, the list type fills columns from top to bottom, and wrapping starts the next row or
    // column at the edge.
    m_pIcons->setViewMode(type == LVS_ICON ? QListView::IconMode : QListView::ListMode);
    m_pIcons->setFlow(type == LVS_LIST ? QListView::TopToBottom : QListView::LeftToRight);
    m_pIcons->setWrapping(true);
    m_pIcons->setMovement(QListView::Static);
    m_pIcons->setResizeMode(QListView::Adjust);
    m_pIcons->setSpacing(0);
    ApplyGrid();
    m_pHost->SetView(m_pIcons);
}

// The size of one grid cell outside report view. It must not be called before CreateWidget, since
// it measures with the font of m_pIcons.
QSize CListCtrl::CellSize() const
{
    const QFontMetrics fm(m_pIcons->font());
    const DWORD type = ViewType();
    if (type == LVS_ICON)
    {
        const QSize icon = AfxImageListSize(m_hNormal);
        // With 32 pixel icons and a font 13 high this gives max(75, 32 + 12) = 75 wide and 32 + 26
        // + 10 = 68 high, which holds the icon and two lines of label.
        return {std::max(75, icon.width() + 2 * kLabelPad), std::max(icon.height(), 32) + 2 * fm.height() + 10};
    }
    // A width set through LVM_SETCOLUMNWIDTH goes before the measured one; 0 means measure.
    int cx = m_cxList;
    if (cx <= 0)
    {
        // Wide enough for the widest label, as the platform lays out lists;
        // measured again only after labels changed.
        if (m_cxWidestLabel < 0)
        {
            int widest = 0;
            for (const Item& item : m_items)
                widest = std::max(widest, fm.horizontalAdvance(ToQString(item.texts[0])));
            m_cxWidestLabel = widest;
        }
        // With a widest label of 100, 16 pixel icons and check boxes this is 100 + 16 + 16 + 6 + 6
        // = 144. The clamp keeps one very long label from widening the cells without limit.
        cx = std::clamp(m_cxWidestLabel, 40, 400) + IconSize().width() + StateSize().width() + 3 * kPad + kLabelPad;
    }
    return {cx, RowHeight()};
}

// Report view has rows and header sections instead of a grid, so there is nothing to set.
void CListCtrl::ApplyGrid()
{
    if (m_pIcons == nullptr || ViewType() == LVS_REPORT)
        return;
    m_pIcons->setGridSize(CellSize());
}

// Call this after labels or the number of items changed. The measured width is dropped in report
// view too, so that a later switch to list view measures afresh; the timer is needed only where a
// grid is shown.
void CListCtrl::ScheduleLayout()
{
    m_cxWidestLabel = -1;
    if (m_pLayoutTimer != nullptr && ViewType() != LVS_REPORT && !m_pLayoutTimer->isActive())
        m_pLayoutTimer->start();
}

// Items hold as many texts as were set, so a missing sub-item is normal and reads as empty. The
// static string allows a reference to be returned in that case. The reference to a real text is
// good only until the item changes or moves.
const CString& CListCtrl::TextOf(int nItem, int nSubItem) const
{
    static const CString s_empty;
    if (!Valid(nItem) || nSubItem < 0)
        return s_empty;
    const auto& texts = m_items[static_cast<size_t>(nItem)].texts;
    return static_cast<size_t>(nSubItem) < texts.size() ? texts[static_cast<size_t>(nSubItem)] : s_empty;
}

// The large images belong to icon view; the other three types use the small ones.
HIMAGELIST CListCtrl::IconList() const
{
    return ViewType() == LVS_ICON ? m_hNormal : m_hSmall;
}

QSize CListCtrl::IconSize() const
{
    return AfxImageListSize(IconList());
}

// Check boxes count as state images even when no state image list was set.
bool CListCtrl::HasStateImages() const
{
    return m_hState != nullptr || (m_dwExStyle & LVS_EX_CHECKBOXES);
}

QSize CListCtrl::StateSize() const
{
    // A state image list goes before the built-in 16 pixel boxes, so the room reserved fits what
    // it draws.
    if (m_hState != nullptr)
        return AfxImageListSize(m_hState);
    if (m_dwExStyle & LVS_EX_CHECKBOXES)
        return {16, 16};
    return {};
}

// The tallest of text, small icon and state image decides. With a font 13 high, 16 pixel icons and
// check boxes it is max(15, 17, 17) = 17. Before the widget exists, 13 stands in for the font
// height.
int CListCtrl::RowHeight() const
{
    const QWidget* w = m_pHost;
    const int fh = w != nullptr ? QFontMetrics(w->font()).height() : 13;
    const QSize icon = AfxImageListSize(m_hSmall);
    return std::max({fh + 2, icon.height() + 1, StateSize().height() + 1});
}

// Answers an empty Layout when there is no view, no such item or no cell for it; callers test the
// rectangles. It depends on the scroll position, so a Layout must not be kept across scrolling.
CListCtrl::Layout CListCtrl::LayoutOf(int nItem) const
{
    Layout lay;
    QAbstractItemView* pView = View();
    if (pView == nullptr || !Valid(nItem))
        return lay;
    const QRect cell = pView->visualRect(m_pModel->index(nItem, 0));
    if (!cell.isValid())
        return lay;
    const Item& item = m_items[static_cast<size_t>(nItem)];
    const DWORD type = ViewType();
    const QFontMetrics fm(pView->font());
    const int textWidth = fm.horizontalAdvance(ToQString(item.texts[0]));
    const QSize icon = IconSize();
    const QSize state = HasStateImages() ? StateSize() : QSize();
    if (type == LVS_ICON)
    {
        lay.bounds = cell;
        lay.icon = QRect(cell.center().x() - icon.width() / 2, cell.top() + kPad, icon.width(), icon.height());
        // The state image stands left of the icon with their bottoms level: for an icon on rows 2
        // to 33, a 16 pixel state image starts at 33 + 1 - 16 = 18.
        if (!state.isEmpty())
            lay.state = QRect(lay.icon.left() - state.width(), lay.icon.bottom() + 1 - state.height(), state.width(),
                              state.height());
        // In a cell 75 wide the label may take 71. A text of 50 gives a label 56 wide and one line
        // high; a text of 90 is cut to 71 and keeps the height of two lines, in which Paint wraps
        // it.
        const int cx = std::min(cell.width() - 2 * kPad, textWidth + kLabelPad);
        lay.label = QRect(cell.center().x() - cx / 2, lay.icon.bottom() + 3, cx, 2 * fm.height() + 2);
        if (textWidth + kLabelPad <= cell.width() - 2 * kPad)
            lay.label.setHeight(fm.height() + 2);
        return lay;
    }
    // From here x moves along the cell past indent, state image and icon, and what remains belongs
    // to the label. A missing image takes no room.
    int x = cell.left() + kPad;
    // One step of indent is an icon's width, but at least 16 pixels: iIndent 2 with 16 pixel icons
    // shifts the item by 32. The clamp stops a wild value from overflowing.
    if (type == LVS_REPORT)
        x += std::clamp(item.iIndent, 0, 100) * std::max(icon.width(), 16);
    const int cy = cell.center().y();
    if (!state.isEmpty())
    {
        lay.state = QRect(x, cy - state.height() / 2, state.width(), state.height());
        x += state.width();
    }
    if (!icon.isEmpty())
    {
        lay.icon = QRect(x, cy - icon.height() / 2, icon.width(), icon.height());
        x += icon.width() + kPad;
    }
    if (type == LVS_REPORT)
    {
        // QRect::right() is the last pixel inside, hence the + 1. The max covers a column narrower
        // than its images, where the remaining width would be negative.
        lay.label = QRect(x, cell.top(), std::max(0, cell.right() + 1 - x), cell.height());
        const int total = m_pReport->header()->length();
        lay.bounds = QRect(cell.left(), cell.top(), total, cell.height());
    }
    else
    {
        // The label is just as wide as its text plus padding, so a click beside a short label
        // misses the item.
        lay.label =
            QRect(x, cell.top(), std::min(textWidth + kLabelPad, std::max(0, cell.right() + 1 - x)), cell.height());
        lay.bounds = QRect(cell.left(), cell.top(), lay.label.right() + 1 - cell.left(), cell.height());
    }
    return lay;
}

// Takes a point in client coordinates and answers the item there or -1, with flags telling which
// part was hit. A point outside the client area can set two flags at once, such as LVHT_ABOVE with
// LVHT_TOLEFT.
int CListCtrl::Hit(QPoint pt, UINT& flags, int* pSubItem) const
{
    if (pSubItem != nullptr)
        *pSubItem = 0;
    flags = 0;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (pt.y() < 0)
        flags |= LVHT_ABOVE;
    if (pt.y() >= rcClient.bottom)
        flags |= LVHT_BELOW;
    if (pt.x() < 0)
        flags |= LVHT_TOLEFT;
    if (pt.x() >= rcClient.right)
        flags |= LVHT_TORIGHT;
    if (flags != 0)
        return -1;
    // Stays in place for the returns of -1 below; LVM_SUBITEMHITTEST relies on it to tell a miss
    // inside the list from a point outside.
    flags = LVHT_NOWHERE;
    QAbstractItemView* pView = View();
    if (pView == nullptr)
        return -1;
    // The viewport starts below the report header, so the point is converted first. A point on the
    // header then lies outside the viewport and hits nothing.
    const QPoint vp = AfxToViewport(m_pHost, pt);
    if (!pView->viewport()->rect().contains(vp))
        return -1;
    const QModelIndex index = pView->indexAt(vp);
    if (!index.isValid() || !Valid(index.row()))
        return -1;
    const int nItem = index.row();
    const Layout lay = LayoutOf(nItem);
    // The sub-item is filled in before the test for full row selection, so a caller learns the
    // column even when the answer is -1.
    if (ViewType() == LVS_REPORT && index.column() > 0)
    {
        if (pSubItem != nullptr && static_cast<size_t>(index.column()) < m_columns.size())
            *pSubItem = m_columns[static_cast<size_t>(index.column())].iSubItem;
        if (!(m_dwExStyle & LVS_EX_FULLROWSELECT))
            return -1;
        flags = LVHT_ONITEMLABEL;
        return nItem;
    }
    // The parts are tried from left to right. With full row selection the blank rest of the first
    // cell counts as its label.
    if (lay.state.contains(vp))
        flags = LVHT_ONITEMSTATEICON;
    else if (lay.icon.contains(vp))
        flags = LVHT_ONITEMICON;
    else if (lay.label.contains(vp))
        flags = LVHT_ONITEMLABEL;
    else if (ViewType() == LVS_REPORT && (m_dwExStyle & LVS_EX_FULLROWSELECT))
        flags = LVHT_ONITEMLABEL;
    else
        return -1;
    return nItem;
}

// Draws one cell, so in report view it runs once for each visible column of a row. Highlight,
// check box and focus come from the item's state bits. The painter is saved once, and each way out
// below that must restore it.
void CListCtrl::Paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const int nItem = index.row();
    if (!Valid(nItem))
        return;
    const Item& item = m_items[static_cast<size_t>(nItem)];
    const DWORD type = ViewType();
    const bool bReport = type == LVS_REPORT;
    const int nCol = index.column();
    const QRect cell = option.rect;
    // An open label edit has taken the keyboard focus from the list, yet the list is still drawn
    // as the active one.
    const bool bFocusWnd = m_pHost->hasFocus() || (m_pEdit != nullptr);
    const bool bDrop = (item.state & LVIS_DROPHILITED) != 0;
    // Without the focus a selection shows only with LVS_SHOWSELALWAYS, and then in the button
    // colours. A drop target gets the full highlight in either case.
    const bool bSelected = bDrop || ((item.state & LVIS_SELECTED) && (bFocusWnd || (GetStyle() & LVS_SHOWSELALWAYS)));
    const QColor highlight = bFocusWnd || bDrop ? AfxSysQColor(COLOR_HIGHLIGHT) : AfxSysQColor(COLOR_BTNFACE);
    const QColor highlightText = bFocusWnd || bDrop ? AfxSysQColor(COLOR_HIGHLIGHTTEXT) : AfxSysQColor(COLOR_BTNTEXT);
    const QColor base = AfxQColor(m_crBk);
    const QColor text = IsWindowEnabled() ? AfxQColor(m_crText) : AfxSysQColor(COLOR_GRAYTEXT);
    const bool bFullRow = bReport && (m_dwExStyle & LVS_EX_FULLROWSELECT);
    const bool bGrid = bReport && (m_dwExStyle & LVS_EX_GRIDLINES);
    // Draws the right and bottom edge only; the cells to the left and above supply the other two.
    // It comes last so that a highlight does not cover the lines.
    auto drawGrid = [&]() {
        if (!bGrid)
            return;
        pPainter->setPen(AfxSysQColor(COLOR_BTNFACE));
        pPainter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        pPainter->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    };
    pPainter->save();
    pPainter->setFont(m_pHost->font());
    if (bReport && (GetStyle() & LVS_OWNERDRAWFIXED))
    {
        // The owner paints the whole row in one go when column 0 is drawn. The calls for the other
        // columns must leave their cells alone.
        if (nCol == 0)
        {
            const Layout lay = LayoutOf(nItem);
            DRAWITEMSTRUCT di{};
            di.CtlType = ODT_LISTVIEW;
            di.CtlID = static_cast<UINT>(GetDlgCtrlID());
            di.itemID = static_cast<UINT>(nItem);
            di.itemAction = ODA_DRAWENTIRE;
            if (item.state & LVIS_SELECTED)
                di.itemState |= ODS_SELECTED;
            if ((item.state & LVIS_FOCUSED) && bFocusWnd)
                di.itemState |= ODS_FOCUS;
            if (!IsWindowEnabled())
                di.itemState |= ODS_DISABLED;
            di.itemData = static_cast<ULONG_PTR>(item.lParam);
            // The saved state is put back before the owner is asked. By now di holds what is
            // needed, since the handler may change the items and item must not be read afterwards.
            pPainter->restore();
            AfxDrawOwnerItem(this, pPainter, lay.bounds.isValid() ? lay.bounds : cell, di, base);
            return;
        }
        pPainter->restore();
        return;
    }
    if (bReport && nCol > 0)
    {
        const auto& col = m_columns[std::min(static_cast<size_t>(nCol), m_columns.size() - 1)];
        if (bFullRow && bSelected)
            pPainter->fillRect(cell, highlight);
        const int fmt = col.fmt & LVCFMT_JUSTIFYMASK;
        const Qt::Alignment align = (fmt == LVCFMT_RIGHT    ? Qt::AlignRight
                                     : fmt == LVCFMT_CENTER ? Qt::AlignHCenter
                                                            : Qt::AlignLeft) |
                                    Qt::AlignVCenter;
        // Texts of further columns keep the full padding on both sides.
        const QRect r = cell.adjusted(kLabelPad, 0, -kLabelPad, 0);
        pPainter->setPen(bFullRow && bSelected ? highlightText : text);
        const QString s = pPainter->fontMetrics().elidedText(ToQString(TextOf(nItem, col.iSubItem)), Qt::ElideRight,
                                                             std::max(0, r.width()));
        pPainter->drawText(r, static_cast<int>(align | Qt::TextSingleLine), s);
        drawGrid();
        pPainter->restore();
        return;
    }
    const Layout lay = LayoutOf(nItem);
    const QString label = ToQString(item.texts[0]);
    const QFontMetrics fm = pPainter->fontMetrics();
    QRect textRect = lay.label;
    QRect highlightRect = textRect;
    if (bReport)
    {
        // Without full row selection the highlight covers the text and not the column: a text of
        // 50 in a column of 200 gets a bar 56 wide, unless images leave less room.
        highlightRect.setWidth(std::min(textRect.width(), fm.horizontalAdvance(label) + kLabelPad));
        if (bFullRow)
            highlightRect = QRect(cell.left(), cell.top(), cell.width(), cell.height());
    }
    if (bSelected)
        pPainter->fillRect(highlightRect, highlight);
    // The state image number sits in bits 12 to 15: 0x1000 is image 1, the empty box, and 0x2000
    // is image 2, the checked one. 0 means no image.
    const UINT nStateImage = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    // A list's state image 1 is the first image of its list.
    AfxDrawItemStateImage(pPainter, m_hState, static_cast<int>(nStateImage) - 1, nStateImage, lay.state,
                          bFullRow && bSelected ? highlight : base, IsWindowEnabled() != FALSE);
    if (!lay.icon.isEmpty())
    {
        const QColor behind = bFullRow && bSelected ? highlight : base;
        UINT nStyle = ILD_NORMAL;
        // Cut items use the selected look of their icon at all times, selected ones only while the
        // list is active.
        if ((item.state & LVIS_CUT) || (bSelected && bFocusWnd))
            nStyle = ILD_SELECTED;
        const QImage image = AfxImageListImage(IconList(), item.iImage, behind, nStyle);
        if (!image.isNull())
            pPainter->drawImage(lay.icon.topLeft(), image);
    }
    pPainter->setPen(bSelected ? highlightText : text);
    if (type == LVS_ICON)
    {
        pPainter->drawText(textRect.adjusted(1, 1, -1, -1),
                           static_cast<int>(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap), label);
    }
    else
    {
        const QRect r = textRect.adjusted(kLabelPad / 2, 0, -kLabelPad / 2, 0);
        pPainter->drawText(r, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                           fm.elidedText(label, Qt::ElideRight, std::max(0, r.width())));
    }
    // Tests the real focus and not bFocusWnd, so no focus frame is drawn while a label edit is
    // open.
    if ((item.state & LVIS_FOCUSED) && m_pHost->hasFocus())
        AfxDrawItemFocus(pPainter, m_pHost, highlightRect, bSelected ? highlight : base);
    drawGrid();
    pPainter->restore();
}

// ---- notifications

LRESULT CListCtrl::Notify(UINT nCode, NMHDR* pHeader)
{
    return AfxSendNotify(this, nCode, pHeader);
}

// Looks up the item's lParam itself, so it must be called while the item still exists; item -1 is
// sent with lParam 0. The result is the parent's answer, whose meaning depends on nCode.
LRESULT CListCtrl::NotifyList(UINT nCode, int nItem, int nSubItem, UINT uNewState, UINT uOldState, UINT uChanged,
                              POINT pt)
{
    NMLISTVIEW nm{};
    nm.iItem = nItem;
    nm.iSubItem = nSubItem;
    nm.uNewState = uNewState;
    nm.uOldState = uOldState;
    nm.uChanged = uChanged;
    nm.ptAction = pt;
    nm.lParam = Valid(nItem) ? m_items[static_cast<size_t>(nItem)].lParam : 0;
    return Notify(nCode, &nm.hdr);
}

// Like NotifyList, but with the key flags that click notifications carry in NMITEMACTIVATE.
LRESULT CListCtrl::NotifyActivate(UINT nCode, int nItem, int nSubItem, POINT pt, UINT uKeyFlags)
{
    NMITEMACTIVATE nm{};
    nm.iItem = nItem;
    nm.iSubItem = nSubItem;
    nm.ptAction = pt;
    nm.lParam = Valid(nItem) ? m_items[static_cast<size_t>(nItem)].lParam : 0;
    nm.uKeyFlags = uKeyFlags;
    return Notify(nCode, &nm.hdr);
}

// ---- changing items

void CListCtrl::ItemsChanged(int nFirst, int nLast)
{
    // Tests both ends, so a call for an empty list or a stale index does nothing.
    if (m_pModel != nullptr && Valid(nFirst) && Valid(nLast))
        m_pModel->Changed(nFirst, nLast);
}

// For changes that touch the look or size of the whole list, such as new images. It does not
// measure the labels again; ScheduleLayout is for that.
void CListCtrl::Refresh()
{
    if (m_pModel != nullptr)
        m_pModel->Relayout();
    ApplyGrid();
    if (QAbstractItemView* pView = View())
        pView->viewport()->update();
}

// Applies the fields named in uChanged to one item, asking the parent before and telling it after.
// False means that the parent refused, or that the item or the window went away meanwhile. Fields
// not named in uChanged are not read.
bool CListCtrl::Change(int nItem, const Item& changed, UINT uChanged)
{
    if (!Valid(nItem))
        return false;
    const UINT uOld = m_items[static_cast<size_t>(nItem)].state;
    NMLISTVIEW nm{};
    nm.iItem = nItem;
    nm.uChanged = uChanged;
    nm.uOldState = uOld;
    // When the state is not among the changes, old and new state are reported as equal.
    nm.uNewState = (uChanged & LVIF_STATE) ? changed.state : uOld;
    nm.lParam = m_items[static_cast<size_t>(nItem)].lParam;
    // A nonzero answer forbids the change. The reference to the item is taken only after this
    // call, because a handler that inserts or deletes items would leave an earlier one dangling.
    if (Notify(LVN_ITEMCHANGING, &nm.hdr) != 0 || !AfxIsLiveWindow(this) || !Valid(nItem))
        return false;
    Item& item = m_items[static_cast<size_t>(nItem)];
    if (uChanged & LVIF_TEXT)
        item.texts[0] = changed.texts[0];
    if (uChanged & LVIF_IMAGE)
        item.iImage = changed.iImage;
    if (uChanged & LVIF_PARAM)
        item.lParam = changed.lParam;
    if (uChanged & LVIF_INDENT)
        item.iIndent = changed.iIndent;
    if (uChanged & LVIF_STATE)
        item.state = changed.state;
    // A new label may be the widest, so the cell width has to be measured again.
    if (uChanged & LVIF_TEXT)
        ScheduleLayout();
    ItemsChanged(nItem, nItem);
    NMLISTVIEW told{};
    told.iItem = nItem;
    told.uChanged = uChanged;
    told.uOldState = uOld;
    told.uNewState = item.state;
    told.lParam = item.lParam;
    // The last step on purpose: the handler may delete the item or the window, and neither is
    // touched after it.
    Notify(LVN_ITEMCHANGED, &told.hdr);
    return true;
}

// The state bits are the record of who has the focus, so this searches them; -1 when no item has
// it.
int CListCtrl::FocusedItem() const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].state & LVIS_FOCUSED)
            return static_cast<int>(i);
    return -1;
}

// Sets the bits in nMask to those of nState and keeps the others: with state selected and focused
// (3), mask LVIS_SELECTED (2) and nState 0 the result is 1, focused only. An unchanged state
// counts as success and notifies nobody.
bool CListCtrl::ChangeState(int nItem, UINT nState, UINT nMask)
{
    if (!Valid(nItem))
        return false;
    UINT uOld = m_items[static_cast<size_t>(nItem)].state;
    UINT uNew = (uOld & ~nMask) | (nState & nMask);
    if (uNew == uOld)
        return true;
    // One item has the focus; one is selected without multiple selection.
    if ((uNew & LVIS_FOCUSED) && !(uOld & LVIS_FOCUSED))
    {
        const int nOld = FocusedItem();
        if (nOld >= 0 && nOld != nItem)
        {
            // The old item loses its focus through this same method, so the parent is asked about
            // it as well. The call goes no deeper, since taking a focus away does not enter this
            // branch.
            ChangeState(nOld, 0, LVIS_FOCUSED);
            if (!AfxIsLiveWindow(this) || !Valid(nItem))
                return false;
            // The old item kept its focus: the new one goes without.
            if (Valid(nOld) && (m_items[static_cast<size_t>(nOld)].state & LVIS_FOCUSED))
                nState &= ~LVIS_FOCUSED;
        }
    }
    if ((uNew & LVIS_SELECTED) && !(uOld & LVIS_SELECTED) && (GetStyle() & LVS_SINGLESEL))
    {
        // The other items are deselected before this one is selected, so the parent does not see
        // two selected at once.
        DeselectAllBut(nItem);
        if (!AfxIsLiveWindow(this) || !Valid(nItem))
            return false;
    }
    // Read again, because the handlers called above may have changed this item, and nState may
    // have lost its focus bit.
    uOld = m_items[static_cast<size_t>(nItem)].state;
    uNew = (uOld & ~nMask) | (nState & nMask);
    if (uNew == uOld)
        return true;
    // LVIF_STATE alone is passed, so the other members of changed are not looked at.
    Item changed;
    changed.state = uNew;
    return Change(nItem, changed, LVIF_STATE);
}

// With -1 no item is spared and the whole selection goes. The size is tested in each round, as a
// handler may delete items.
void CListCtrl::DeselectAllBut(int nItem)
{
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        if (static_cast<int>(i) != nItem && (m_items[i].state & LVIS_SELECTED))
        {
            ChangeState(static_cast<int>(i), 0, LVIS_SELECTED);
            if (!AfxIsLiveWindow(this))
                return;
        }
    }
}

// Selects as a click or key would. Shift selects the range from m_nMark, Ctrl flips one item, and
// otherwise the item becomes the only one selected. Shift and Ctrl have no effect in a list with
// LVS_SINGLESEL, and Shift has none without a valid mark.
void CListCtrl::SelectByUser(int nItem, bool bCtrl, bool bShift)
{
    if (!Valid(nItem))
        return;
    const bool bSingle = (GetStyle() & LVS_SINGLESEL) != 0;
    if (bShift && !bSingle && Valid(m_nMark))
    {
        const int lo = std::min(m_nMark, nItem);
        const int hi = std::max(m_nMark, nItem);
        // The mark does not move in a Shift selection. With the mark on 2, Shift and a click on 5
        // selects 2 to 5; a following one on 3 takes 4 and 5 out again. With Ctrl held, items
        // outside the range stay selected.
        if (!bCtrl)
        {
            for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
            {
                if ((i < lo || i > hi) && (m_items[static_cast<size_t>(i)].state & LVIS_SELECTED))
                {
                    ChangeState(i, 0, LVIS_SELECTED);
                    if (!AfxIsLiveWindow(this))
                        return;
                }
            }
        }
        for (int i = lo; i <= hi && i < static_cast<int>(m_items.size()); ++i)
        {
            if (i != nItem)
            {
                ChangeState(i, LVIS_SELECTED, LVIS_SELECTED);
                if (!AfxIsLiveWindow(this))
                    return;
            }
        }
        // The item clicked comes last and also gets the focus.
        ChangeState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return;
    }
    if (bCtrl && !bSingle)
    {
        const UINT uOld = m_items[static_cast<size_t>(nItem)].state;
        // The exclusive or flips the selection bit, while the focus bit is set in either case.
        ChangeState(nItem, (uOld ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_nMark = nItem;
        return;
    }
    DeselectAllBut(nItem);
    if (!AfxIsLiveWindow(this) || !Valid(nItem))
        return;
    ChangeState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_nMark = nItem;
}

// Carries out LVM_SETITEM and LVM_SETITEMTEXT. Fields equal to what the item already has are left
// out, so setting the same image again sends no notification.
BOOL CListCtrl::SetItemFromStruct(const LVITEM& lvi)
{
    const int nItem = lvi.iItem;
    if (!Valid(nItem))
        return FALSE;
    if (lvi.iSubItem != 0)
    {
        // Sub-items hold a text only and change without asking anyone.
        if (lvi.iSubItem < 0 || lvi.iSubItem >= kMaxSubItem || !(lvi.mask & LVIF_TEXT))
            return lvi.iSubItem > 0 && lvi.iSubItem < kMaxSubItem;
        auto& texts = m_items[static_cast<size_t>(nItem)].texts;
        // Texts grow when needed: setting sub-item 3 of an item with one text resizes to 4 and
        // leaves sub-items 1 and 2 empty.
        if (texts.size() <= static_cast<size_t>(lvi.iSubItem))
            texts.resize(static_cast<size_t>(lvi.iSubItem) + 1);
        texts[static_cast<size_t>(lvi.iSubItem)] = AfxIsItemTextPointer(lvi.pszText) ? CString(lvi.pszText) : CString();
        ItemsChanged(nItem, nItem);
        return TRUE;
    }
    // The changes are gathered in a copy, so the item itself stays as it is until the parent has
    // agreed.
    Item changed = m_items[static_cast<size_t>(nItem)];
    UINT uChanged = 0;
    if (lvi.mask & LVIF_TEXT)
    {
        changed.texts[0] = AfxIsItemTextPointer(lvi.pszText) ? CString(lvi.pszText) : CString();
        if (changed.texts[0] != m_items[static_cast<size_t>(nItem)].texts[0])
            uChanged |= LVIF_TEXT;
    }
    if ((lvi.mask & LVIF_IMAGE) && lvi.iImage != changed.iImage)
    {
        changed.iImage = lvi.iImage;
        uChanged |= LVIF_IMAGE;
    }
    if ((lvi.mask & LVIF_PARAM) && lvi.lParam != changed.lParam)
    {
        changed.lParam = lvi.lParam;
        uChanged |= LVIF_PARAM;
    }
    if ((lvi.mask & LVIF_INDENT) && lvi.iIndent != changed.iIndent)
    {
        changed.iIndent = lvi.iIndent;
        uChanged |= LVIF_INDENT;
    }
    if (uChanged != 0 && !Change(nItem, changed, uChanged))
        return FALSE;
    if (!AfxIsLiveWindow(this))
        return FALSE;
    // The state goes separately through ChangeState, which keeps the rules for focus and single
    // selection. One call can thus send two rounds of notifications.
    if (lvi.mask & LVIF_STATE)
        return ChangeState(nItem, lvi.state, lvi.stateMask) ? TRUE : FALSE;
    return TRUE;
}

// Answers the index at which the item was really put, which in a sorted list need not be the one
// asked for, or -1 when refused. An index past the end appends.
int CListCtrl::Insert(const LVITEM& lvi)
{
    if (m_items.size() >= kMaxItems || lvi.iSubItem != 0 || lvi.iItem < 0)
        return -1;
    Item item;
    // Text 0 must exist in each item; measuring, painting and sorting read it without testing the
    // size.
    item.texts.resize(1);
    if ((lvi.mask & LVIF_TEXT) && AfxIsItemTextPointer(lvi.pszText))
        item.texts[0] = lvi.pszText;
    if (lvi.mask & LVIF_IMAGE)
        item.iImage = lvi.iImage;
    if (lvi.mask & LVIF_PARAM)
        item.lParam = lvi.lParam;
    if (lvi.mask & LVIF_INDENT)
        item.iIndent = lvi.iIndent;
    if (lvi.mask & LVIF_STATE)
        item.state = lvi.state & lvi.stateMask;
    // With check boxes on, an item without a state image starts with image 1, unchecked.
    if ((m_dwExStyle & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK))
        item.state |= INDEXTOSTATEIMAGEMASK(1);
    const int count = static_cast<int>(m_items.size());
    int nPos = std::min(lvi.iItem, count);
    const DWORD style = GetStyle();
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))
    {
        const bool bDown = (style & LVS_SORTDESCENDING) != 0;
        // Needs the items to be in this order already. An equal text goes behind those present:
        // "b" inserted into "A", "B", "C" lands at index 2.
        const auto it = std::upper_bound(m_items.begin(), m_items.end(), item, [bDown](const Item& a, const Item& b) {
            const int cmp = AfxCompareItemText(a.texts[0], b.texts[0]);
            return bDown ? cmp > 0 : cmp < 0;
        });
        nPos = static_cast<int>(it - m_items.begin());
    }
    // The new item brings the focus with it, so the old holder loses it here, without a
    // notification.
    if (item.state & LVIS_FOCUSED)
    {
        const int nOld = FocusedItem();
        if (nOld >= 0)
            m_items[static_cast<size_t>(nOld)].state &= ~LVIS_FOCUSED;
    }
    if (m_pModel != nullptr)
        m_pModel->BeginInsert(nPos, nPos);
    m_items.insert(m_items.begin() + nPos, std::move(item));
    if (m_pModel != nullptr)
        m_pModel->EndInsert();
    // Remembered indexes at or behind the new place move along: with the mark on 4, an insertion
    // at 2 makes it 5. An unset -1 stays, because nPos is not negative.
    if (m_nMark >= nPos)
        ++m_nMark;
    if (m_nEditItem >= nPos)
        ++m_nEditItem;
    ScheduleLayout();
    NotifyList(LVN_INSERTITEM, nPos, 0, 0, 0, 0);
    return nPos;
}

// Removes one item and corrects the indexes kept elsewhere. False when there is no such item, or
// when it or the window went away during the notification.
bool CListCtrl::Delete(int nItem, bool bNotify)
{
    if (!Valid(nItem))
        return false;
    // The edit is cancelled while its item still exists, since EndEdit reports the item's index
    // and lParam.
    if (nItem == m_nEditItem)
        EndEdit(false);
    if (bNotify)
    {
        // Sent before the item is erased, so the parent still gets its lParam and can release what
        // belongs to it.
        NotifyList(LVN_DELETEITEM, nItem, 0, 0, 0, 0);
        if (!AfxIsLiveWindow(this) || !Valid(nItem))
            return false;
    }
    if (m_pModel != nullptr)
        m_pModel->BeginRemove(nItem, nItem);
    m_items.erase(m_items.begin() + nItem);
    if (m_pModel != nullptr)
        m_pModel->EndRemove();
    // The mark and the pressed item go with their item, and those behind it move down by one.
    if (m_nMark == nItem)
        m_nMark = -1;
    else if (m_nMark > nItem)
        --m_nMark;
    if (m_nEditItem > nItem)
        --m_nEditItem;
    if (m_nPressItem == nItem)
        m_nPressItem = -1;
    else if (m_nPressItem > nItem)
        --m_nPressItem;
    // The index might now mean another item. A timer still running finds -1 and opens nothing.
    m_nPendingEdit = -1;
    ScheduleLayout();
    return true;
}

// Empties the list for LVM_DELETEALLITEMS (bAsk true) and WM_DESTROY (bAsk false). With bAsk a
// nonzero answer to LVN_DELETEALLITEMS spares the parent the LVN_DELETEITEM for each item; without
// it they are sent whatever the answer.
void CListCtrl::DeleteAll(bool bAsk)
{
    EndEdit(false);
    if (m_items.empty())
        return;
    const LRESULT r = NotifyList(LVN_DELETEALLITEMS, -1, 0, 0, 0, 0);
    if (!AfxIsLiveWindow(this))
        return;
    if (!(bAsk && r != 0))
    {
        const size_t count = m_items.size();
        // The items stay in place while they are reported, so each notification carries the right
        // lParam. The current size is tested too, as a handler may delete items itself.
        for (size_t i = 0; i < count && i < m_items.size(); ++i)
        {
            NotifyList(LVN_DELETEITEM, static_cast<int>(i), 0, 0, 0, 0);
            if (!AfxIsLiveWindow(this))
                return;
        }
    }
    if (m_pModel != nullptr)
        m_pModel->BeginReset();
    m_items.clear();
    if (m_pModel != nullptr)
        m_pModel->EndReset();
    m_nMark = -1;
    m_nPressItem = -1;
    m_nPendingEdit = -1;
    ScheduleLayout();
}

// ---- the user

int CListCtrl::Neighbour(int nItem, UINT nDirection) const
{
    // Works by counting indexes, not by measuring places, since the items fill the grid without
    // gaps. Answers -1 at an edge, so callers need not know the number of items in a row.
    const int count = static_cast<int>(m_items.size());
    if (!Valid(nItem))
        return -1;
    QAbstractItemView* pView = View();
    const DWORD type = ViewType();
    int step = 1;
    bool bAcross = false; // the direction moves along the flow of items
    switch (type)
    {
    case LVS_REPORT:
        if (nDirection == LVNI_TOLEFT || nDirection == LVNI_TORIGHT)
            return -1;
        bAcross = true;
        break;
    case LVS_LIST: {
        // Left and right jump by a whole column: a viewport 200 high with cells of 17 has 11 rows,
        // so right of item 3 is item 14.
        const QSize cellSize = CellSize();
        const int rows =
            pView != nullptr ? std::max(1, pView->viewport()->height() / std::max(1, cellSize.height())) : 1;
        bAcross = nDirection == LVNI_ABOVE || nDirection == LVNI_BELOW;
        step = bAcross ? 1 : rows;
        break;
    }
    default: {
        // Up and down jump by a whole row: a viewport 300 wide with cells of 75 has 4 columns, so
        // below item 5 is item 9.
        const QSize cellSize = CellSize();
        const int cols = pView != nullptr ? std::max(1, pView->viewport()->width() / std::max(1, cellSize.width())) : 1;
        bAcross = nDirection == LVNI_TOLEFT || nDirection == LVNI_TORIGHT;
        step = bAcross ? 1 : cols;
        break;
    }
    }
    const bool bBack = nDirection == LVNI_ABOVE || nDirection == LVNI_TOLEFT;
    const int target = bBack ? nItem - step : nItem + step;
    // A target past the end is refused and not moved to the last item.
    return target >= 0 && target < count ? target : -1;
}

void CListCtrl::ToggleCheck(int nItem)
{
    if (!Valid(nItem))
        return;
    // Image 2 is the checked box and goes back to 1; whatever else is there becomes 2.
    const UINT nImage = (m_items[static_cast<size_t>(nItem)].state & LVIS_STATEIMAGEMASK) >> 12;
    ChangeState(nItem, INDEXTOSTATEIMAGEMASK(nImage == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// Tells the parent of the key first and acts on it afterwards, so count and focus are read only
// after the handler has run. Most keys just choose a target, which the end of the method selects
// and scrolls to.
void CListCtrl::OnKey(UINT nVKey)
{
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(nVKey);
    Notify(LVN_KEYDOWN, &nm.hdr);
    if (!AfxIsLiveWindow(this))
        return;
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    const bool bShift = GetKeyState(VK_SHIFT) < 0;
    const int count = static_cast<int>(m_items.size());
    const int nFocus = FocusedItem();
    int target = -1;
    switch (nVKey)
    {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT: {
        if (count == 0)
            return;
        // With no item focused, the first arrow key goes to item 0 whatever its direction.
        if (nFocus < 0)
        {
            target = 0;
            break;
        }
        const UINT dir = nVKey == VK_UP     ? LVNI_ABOVE
                         : nVKey == VK_DOWN ? LVNI_BELOW
                         : nVKey == VK_LEFT ? LVNI_TOLEFT
                                            : LVNI_TORIGHT;
        target = Neighbour(nFocus, dir);
        if (target < 0)
        {
            // A report has no neighbours to the side, so left and right scroll it by a step
            // instead.
            if (ViewType() == LVS_REPORT && (nVKey == VK_LEFT || nVKey == VK_RIGHT) && m_pReport != nullptr)
            {
                QScrollBar* pBar = m_pReport->horizontalScrollBar();
                pBar->setValue(pBar->value() + (nVKey == VK_LEFT ? -pBar->singleStep() : pBar->singleStep()));
            }
            return;
        }
        break;
    }
    case VK_HOME:
        target = count > 0 ? 0 : -1;
        break;
    case VK_END:
        target = count - 1;
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        if (count == 0)
            return;
        // One row of the old page stays in sight: with 10 rows to a page, item 20 goes to 29 or
        // 11. In the icon views a page counts as the whole list, so these keys go to its ends.
        const int page = std::max(1, GetCountPerPage());
        const int from = std::max(0, nFocus);
        target = std::clamp(nVKey == VK_PRIOR ? from - (page - 1) : from + (page - 1), 0, count - 1);
        break;
    }
    case VK_SPACE:
        if (!Valid(nFocus))
            return;
        if (m_dwExStyle & LVS_EX_CHECKBOXES)
        {
            const UINT nImage = (m_items[static_cast<size_t>(nFocus)].state & LVIS_STATEIMAGEMASK) >> 12;
            const UINT nNew = INDEXTOSTATEIMAGEMASK(nImage == 2 ? 1 : 2);
            // The selected items follow the focused one.
            ChangeState(nFocus, nNew, LVIS_STATEIMAGEMASK);
            // Other items are set to the focused item's new image, not flipped one by one, and
            // only if the focused item is itself selected.
            for (int i = 0; i < static_cast<int>(m_items.size()) && AfxIsLiveWindow(this); ++i)
                if (i != nFocus && (m_items[static_cast<size_t>(i)].state & LVIS_SELECTED) &&
                    (m_items[static_cast<size_t>(nFocus)].state & LVIS_SELECTED))
                    ChangeState(i, nNew, LVIS_STATEIMAGEMASK);
            return;
        }
        // Ctrl flips the selection of the focused item; a plain space selects it but does not
        // deselect it.
        if (bCtrl)
            SelectByUser(nFocus, true, false);
        else if (!(m_items[static_cast<size_t>(nFocus)].state & LVIS_SELECTED))
            SelectByUser(nFocus, false, bShift);
        return;
    case VK_RETURN: {
        NMHDR hdr{};
        Notify(NM_RETURN, &hdr);
        return;
    }
    default:
        return;
    }
    if (!Valid(target))
        return;
    // Ctrl alone moves the focus and leaves the selection as it is. With Shift the selection is
    // extended from the mark.
    if (bCtrl && !bShift)
        ChangeState(target, LVIS_FOCUSED, LVIS_FOCUSED);
    else
        SelectByUser(target, false, bShift);
    if (AfxIsLiveWindow(this))
        EnsureVisible(target, FALSE);
}

void CListCtrl::OnTypeChar(BYTE ch)
{
    if (ch < 0x20 || m_items.empty())
        return;
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // it is 0x200, or 512 milliseconds.
    if (now - m_dwSearchTime > kSearchPause)
        m_strSearch.Empty();
    m_dwSearchTime = now;
    // Holding a key down would otherwise let the search text grow without end.
    if (m_strSearch.GetLength() >= 64)
        return;
    m_strSearch += static_cast<char>(ch);
    // Wait for the second byte of a double-byte character.
    int i = 0;
    const int n = m_strSearch.GetLength();
    // Steps by whole characters from the start. A lone lead byte such as 0x82 takes i to 2 while n
    // is 1, so the text is incomplete and nothing is searched yet.
    while (i < n)
        i += IsLeadByte932(static_cast<BYTE>(m_strSearch[i])) ? 2 : 1;
    if (i > n)
        return;
    const int nFocus = FocusedItem();
    LVFINDINFO find{};
    // The search begins behind the index given. With the focus on item 3, a start of 2 tries item
    // 3 first and a start of 3 tries item 4. Without a focus the start is -2, which the handler
    // takes as the top.
    find.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
    find.psz = m_strSearch.GetString();
    // A first character looks beyond the focused item, more stay on it.
    const int nFound = FindItem(&find, m_strSearch.GetLength() > 1 || nFocus < 0 ? nFocus - 1 : nFocus);
    if (nFound < 0)
        return;
    SelectByUser(nFound, false, false);
    if (AfxIsLiveWindow(this))
        EnsureVisible(nFound, FALSE);
}

// Records the press for WM_MOUSEMOVE and OnButtonUp, and makes the part of the selection that is
// due at once. Taking the focus, ending an edit and selecting all notify the parent, so the order
// matters and liveness is tested in between.
void CListCtrl::OnButtonDown(UINT message, WPARAM wParam, QPoint pt)
{
    // Noted before SetFocus: a click that merely brings the list the focus must not lead to a
    // label edit.
    const bool bHadFocus = ::GetFocus() == this;
    m_pEditTimer->stop();
    m_nPendingEdit = -1;
    if (!bHadFocus)
    {
        SetFocus();
        if (!AfxIsLiveWindow(this))
            return;
    }
    // Comes before the hit test, because an accepted label may change the layout and the parent
    // may change the list.
    EndEdit(true);
    if (!AfxIsLiveWindow(this))
        return;
    const bool bLeft = message == WM_LBUTTONDOWN;
    const bool bCtrl = (wParam & MK_CONTROL) != 0;
    const bool bShift = (wParam & MK_SHIFT) != 0;
    UINT flags = 0;
    int nSubItem = 0;
    const int nItem = Hit(pt, flags, &nSubItem);
    m_nPressButton = message;
    m_ptPress = pt;
    m_pressFlags = wParam;
    m_bDragging = false;
    m_nPressItem = nItem;
    m_bPressWasSelected = false;
    m_bPressEdit = false;
    if (nItem < 0)
    {
        // A press on empty space clears the selection, unless Ctrl or Shift shows that it is being
        // built up.
        if (!bCtrl && !bShift)
            DeselectAllBut(-1);
        return;
    }
    if (bLeft && (flags & LVHT_ONITEMSTATEICON) && (m_dwExStyle & LVS_EX_CHECKBOXES))
    {
        ToggleCheck(nItem);
        m_bDragging = true; // the press is spent; no drag, no selection on release
        return;
    }
    const UINT state = m_items[static_cast<size_t>(nItem)].state;
    m_bPressWasSelected = (state & LVIS_SELECTED) != 0;
    if (bLeft)
    {
        // An edit follows only a plain press on the label of an item that already was selected and
        // focused.
        m_bPressEdit = bHadFocus && (state & LVIS_SELECTED) && (state & LVIS_FOCUSED) && (flags & LVHT_ONITEMLABEL) &&
                       (GetStyle() & LVS_EDITLABELS) && !bCtrl && !bShift;
        // Pressing a selected item keeps the others until the button is
        // let go, so that a drag takes them all.
        if (!(m_bPressWasSelected && !bCtrl && !bShift))
            SelectByUser(nItem, bCtrl, bShift);
        return;
    }
    // The right button keeps an existing selection, so that a context menu can apply to all of it;
    // only the focus moves.
    if (!m_bPressWasSelected)
        SelectByUser(nItem, false, false);
    else
        ChangeState(nItem, LVIS_FOCUSED, LVIS_FOCUSED);
}

void CListCtrl::OnButtonUp(UINT message, WPARAM, QPoint pt)
{
    // The number of each button's up message is one above its down message (0x0201 and 0x0202,
    // 0x0204 and 0x0205). Releasing the other button, or a release without a press in the list, is
    // ignored.
    if (m_nPressButton == 0 || message != m_nPressButton + 1)
        return;
    const bool bLeft = message == WM_LBUTTONUP;
    const bool bDragged = m_bDragging;
    // The press is copied and cleared before the notifications below, whose handlers may start a
    // message loop and bring new presses.
    const int nItem = m_nPressItem;
    const bool bCtrl = (m_pressFlags & MK_CONTROL) != 0;
    const bool bShift = (m_pressFlags & MK_SHIFT) != 0;
    m_nPressButton = 0;
    m_nPressItem = -1;
    m_bDragging = false;
    UINT flags = 0;
    int nSubItem = 0;
    Hit(pt, flags, &nSubItem);
    const POINT ptAction{pt.x(), pt.y()};
    const UINT uKeyFlags = (bCtrl ? 0x0001u : 0u) | (bShift ? 0x0004u : 0u); // LVKF_CONTROL, LVKF_SHIFT
    if (bLeft)
    {
        // Does what OnButtonDown put off: the press was no drag, so now the other items lose their
        // selection.
        if (!bDragged && Valid(nItem) && m_bPressWasSelected && !bCtrl && !bShift)
        {
            SelectByUser(nItem, false, false);
            if (!AfxIsLiveWindow(this))
                return;
            if (m_bPressEdit)
            {
                m_nPendingEdit = nItem;
                // Waits as long as a second click could still make a double click, which stops the
                // timer.
                m_pEditTimer->start(QApplication::doubleClickInterval());
            }
        }
        // The item is the one that was pressed; the sub-item is the one under the release.
        NotifyActivate(NM_CLICK, nItem, nSubItem, ptAction, uKeyFlags);
        return;
    }
    if (message == WM_RBUTTONUP && !bDragged)
    {
        // A nonzero answer means the parent has dealt with the click, and no context menu message
        // follows.
        if (NotifyActivate(NM_RCLICK, nItem, nSubItem, ptAction, uKeyFlags) != 0 || !AfxIsLiveWindow(this))
            return;
        // WM_CONTEXTMENU carries screen coordinates, while the mouse message had client ones.
        POINT screen = ptAction;
        ClientToScreen(&screen);
        ::SendMessage(this, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this), AfxPackPoint(screen.x, screen.y));
    }
}

// ---- label editing

CEdit* CListCtrl::BeginEdit(int nItem)
{
    // Opens an edit over the label, then asks the parent, which may refuse. Answers null if
    // refused, if the item or window went away, or if another edit took its place.
    if (!Valid(nItem) || m_hWnd == nullptr)
        return nullptr;
    if (m_pEdit != nullptr)
    {
        EndEdit(true);
        if (!AfxIsLiveWindow(this) || !Valid(nItem))
            return nullptr;
    }
    m_pEditTimer->stop();
    m_nPendingEdit = -1;
    // Scrolls before the layout is taken; otherwise the edit would stand where the label was
    // before.
    EnsureVisible(nItem, FALSE);
    const Layout lay = LayoutOf(nItem);
    QRect r = lay.label;
    // In icon view the edit takes the width of the cell, as the text may grow beyond the old
    // label. Elsewhere it starts from the label, and both get a few pixels more than the font's
    // height.
    if (ViewType() == LVS_ICON)
        r = QRect(lay.bounds.left(), lay.label.top(), lay.bounds.width(), QFontMetrics(m_pHost->font()).height() + 6);
    else
        r.setHeight(std::max(r.height(), QFontMetrics(m_pHost->font()).height() + 4));
    const QPoint topLeft = AfxFromViewport(m_pHost, r.topLeft());
    // A short or empty label still gives an edit 40 pixels wide.
    const CRect rc(topLeft.x(), topLeft.y(), topLeft.x() + std::max(r.width(), 40), topLeft.y() + r.height());
    auto pEdit = AfxCreateLabelEdit(this, ViewType() == LVS_ICON ? ES_CENTER : ES_LEFT, rc,
                                    m_items[static_cast<size_t>(nItem)].texts[0]);
    if (pEdit == nullptr)
        return nullptr;
    // Used after the notification to tell whether m_pEdit still is this edit; the handler may have
    // ended it or begun another.
    CLabelEdit* pRaw = pEdit.get();
    // Stored before the parent is asked, so that LVM_GETEDITCONTROL already works inside its
    // LVN_BEGINLABELEDIT handler.
    m_pEdit = std::move(pEdit);
    m_nEditItem = nItem;
    NMLVDISPINFO di{};
    // A copy, so the pointer given to the parent does not lead into the item's own text.
    CString text = m_items[static_cast<size_t>(nItem)].texts[0];
    di.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    di.item.iItem = nItem;
    di.item.state = m_items[static_cast<size_t>(nItem)].state;
    di.item.pszText = text.GetBuffer();
    di.item.cchTextMax = text.GetLength() + 1;
    di.item.lParam = m_items[static_cast<size_t>(nItem)].lParam;
    const LRESULT r2 = Notify(LVN_BEGINLABELEDIT, &di.hdr);
    text.ReleaseBuffer();
    if (!AfxIsLiveWindow(this))
        return nullptr;
    if (m_pEdit.get() != pRaw)
        return nullptr; // the parent began another edit meanwhile
    // Tests m_nEditItem and not nItem, because Insert and Delete keep it right when the handler
    // changes the list.
    if (r2 != 0 || !Valid(m_nEditItem))
    {
        // Taken out of m_pEdit before it is destroyed, so an EndEdit during the destruction finds
        // no edit and returns.
        std::unique_ptr<CLabelEdit> refused = std::move(m_pEdit);
        m_nEditItem = -1;
        refused->DestroyWindow();
        return nullptr;
    }
    AfxShowLabelEdit(pRaw, [this](bool bAccept) { EndEdit(bAccept); });
    return pRaw;
}

void CListCtrl::EndEdit(bool bAccept)
{
    if (m_pEdit == nullptr)
        return;
    // Taking the edit out first makes a second call return at once, such as when closing it moves
    // the focus.
    std::unique_ptr<CLabelEdit> pEdit = std::move(m_pEdit);
    const int nItem = m_nEditItem;
    m_nEditItem = -1;
    CString text;
    const bool bHadFocus = AfxCloseLabelEdit(pEdit.get(), text);
    NMLVDISPINFO di{};
    di.item.mask = LVIF_TEXT | LVIF_PARAM;
    di.item.iItem = nItem;
    // A null text tells the parent that the edit was cancelled.
    di.item.pszText = bAccept ? text.GetBuffer() : nullptr;
    di.item.cchTextMax = bAccept ? text.GetLength() + 1 : 0;
    di.item.lParam = Valid(nItem) ? m_items[static_cast<size_t>(nItem)].lParam : 0;
    const LRESULT r = Notify(LVN_ENDLABELEDIT, &di.hdr);
    if (bAccept)
        text.ReleaseBuffer();
    // The edit may be inside its own message; it goes at the next end.
    pEdit->DestroyWindow();
    m_pRetiredEdit = std::move(pEdit);
    if (!AfxIsLiveWindow(this))
        return;
    // The label changes only if the edit was accepted and the parent answered nonzero. SetItemText
    // then sends its message, so the usual change notifications follow.
    if (bAccept && r != 0 && Valid(nItem))
        SetItemText(nItem, 0, text);
    // The focus goes back to the list only if the edit had it, and not if a handler has opened a
    // new edit meanwhile.
    if (AfxIsLiveWindow(this) && bHadFocus && m_pEdit == nullptr)
        SetFocus();
}

CEdit* CListCtrl::EditLabel(int nItem)
{
    // Goes through the message, as a click on a label does too, so a procedure in front can see or
    // stop the edit.
    return reinterpret_cast<CEdit*>(SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(nItem)));
}

CEdit* CListCtrl::GetEditControl() const
{
    return reinterpret_cast<CEdit*>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETEDITCONTROL));
}

// ---- sorting

void CListCtrl::SortBy(const std::vector<size_t>& order)
{
    // order gives the old indexes in their new sequence and must name each item exactly once,
    // since the items are moved out: {2, 0, 1} puts the old item 2 first.
    if (m_pModel != nullptr)
        emit m_pModel->layoutAboutToBeChanged();
    std::vector<Item> sorted;
    sorted.reserve(m_items.size());
    int nMark = -1;
    for (size_t i = 0; i < order.size(); ++i)
    {
        // The mark stays with its item: an old mark of 2 becomes 0 with the order {2, 0, 1}.
        if (static_cast<int>(order[i]) == m_nMark)
            nMark = static_cast<int>(i);
        sorted.push_back(std::move(m_items[order[i]]));
    }
    m_items = std::move(sorted);
    m_nMark = nMark;
    if (m_pModel != nullptr)
        emit m_pModel->layoutChanged();
}

// The callback gets the lParam values of two items, not their indexes, together with dwData.
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    return static_cast<BOOL>(
        SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
}

// ---- the members send messages

int CListCtrl::GetItemCount() const
{
    // SendMessage is not const, so the asking members cast the const away; the messages they send
    // leave the items as they are.
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMCOUNT));
}

int CListCtrl::InsertItem(const LVITEM* pItem)
{
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    // The mask decides which arguments count: the shorter overloads pass 0 for fields their mask
    // does not name. The const is cast off the text because LVITEM also serves for reading;
    // inserting copies it.
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem)));
}

BOOL CListCtrl::DeleteAllItems()
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS));
}

BOOL CListCtrl::GetItem(LVITEM* pItem) const
{
    return static_cast<BOOL>(
        const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CListCtrl::SetItem(const LVITEM* pItem)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                        LPARAM lParam)
{
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    if (m_hWnd == nullptr)
        return {};
    // Asked through the procedure, growing the buffer as the platform's
    // framework does, so a procedure in front sees the messages.
    for (int cch = 256; cch <= 0x100000; cch *= 4)
    {
        CString str;
        LVITEM item{};
        item.iSubItem = nSubItem;
        item.pszText = str.GetBuffer(cch);
        item.cchTextMax = cch;
        const int n = static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(
            LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
        str.ReleaseBuffer(std::max(0, n));
        // A text that nearly fills the buffer may have been cut, so it is asked for again in a
        // buffer four times as large. With 256 bytes a length of 253 is accepted and 254 is not.
        if (n < cch - 2)
            return str;
    }
    // Reached when the largest buffer of 0x100000 bytes was still too small; then the text is read
    // directly.
    return TextOf(nItem, nSubItem);
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const
{
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem),
                                                                      reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // An item that does not exist also gives 0, so callers cannot tell it from an item whose data
    // is 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return static_cast<UINT>(
        const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    // No mask is set, because LVM_SETITEMSTATE reads only state and stateMask.
    LVITEM item{};
    item.state = nState;
    item.stateMask = nMask;
    return SetItemState(nItem, &item);
}

BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem)
{
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem)));
}

BOOL CListCtrl::GetCheck(int nItem) const
{
    // State image 2 becomes 1, checked, and image 1 becomes 0, unchecked.
    return static_cast<BOOL>(((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1));
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem),
                                                                      MAKELPARAM(static_cast<WORD>(nFlags), 0)));
}

UINT CListCtrl::GetSelectedCount() const
{
    return static_cast<UINT>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETSELECTEDCOUNT));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int nItem = GetNextItem(-1, LVNI_SELECTED);
    // The position is the index plus one, so item 0 gives 1 and "none", -1, gives null, which ends
    // the caller's loop.
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(nItem + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // Takes the one off again and stores the position of the next selected item. With items 0 and
    // 4 selected, position 1 answers 0 and becomes 5, then 5 answers 4 and becomes null.
    const int nItem = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    const int nNext = GetNextItem(nItem, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(nNext + 1));
    return nItem;
}

int CListCtrl::GetSelectionMark() const
{
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETSELECTIONMARK));
}

int CListCtrl::SetSelectionMark(int iIndex)
{
    return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(iIndex)));
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    // A width or sub-item of -1 is left out of the mask, and LVM_INSERTCOLUMN fills in the default
    // width or the column's position.
    if (nWidth != -1)
    {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1)
    {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)));
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    return static_cast<BOOL>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(nCol),
                                                                       reinterpret_cast<LPARAM>(pColumn)));
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)));
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    // The width travels in 16 bits. The negative LVSCW_ values survive because the handler reads
    // it as signed: -1 goes as 0xFFFF and comes back as -1.
    return static_cast<BOOL>(
        SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(static_cast<WORD>(cx), 0)));
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        const_cast<CListCtrl*>(this)->SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // A null pImageList takes the current list away; the former one is answered.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                    reinterpret_cast<LPARAM>(pImageList != nullptr ? pImageList->m_hImageList : nullptr))));
}

DWORD CListCtrl::GetExtendedStyle() const
{
    return static_cast<DWORD>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}

COLORREF CListCtrl::GetBkColor() const
{
    return static_cast<COLORREF>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETBKCOLOR));
}

BOOL CListCtrl::SetBkColor(COLORREF cr)
{
    return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)));
}

COLORREF CListCtrl::GetTextColor() const
{
    return static_cast<COLORREF>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETTEXTCOLOR));
}

BOOL CListCtrl::SetTextColor(COLORREF cr)
{
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)));
}

COLORREF CListCtrl::GetTextBkColor() const
{
    return static_cast<COLORREF>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETTEXTBKCOLOR));
}

BOOL CListCtrl::SetTextBkColor(COLORREF cr)
{
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)));
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const
{
    // The search begins behind nStart, so -1 searches from the top.
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_FINDITEM, static_cast<WPARAM>(nStart),
                                                                      reinterpret_cast<LPARAM>(pFindInfo)));
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const
{
    return static_cast<int>(
        const_cast<CListCtrl*>(this)->SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info{};
    info.pt = pt;
    const int nItem = HitTest(&info);
    if (pFlags != nullptr)
        *pFlags = info.flags;
    return nItem;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* pInfo)
{
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo)));
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (lpRect == nullptr)
        return FALSE;
    // The wanted part is passed in the left member, which LVM_GETITEMRECT reads before it
    // overwrites the rectangle.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem),
                                                                       reinterpret_cast<LPARAM>(lpRect)));
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
}

int CListCtrl::GetTopIndex() const
{
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETTOPINDEX));
}

int CListCtrl::GetCountPerPage() const
{
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETCOUNTPERPAGE));
}

int CListCtrl::GetStringWidth(LPCSTR lpsz) const
{
    return static_cast<int>(
        const_cast<CListCtrl*>(this)->SendMessage(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(lpsz)));
}

BOOL CListCtrl::Arrange(UINT nCode)
{
    return static_cast<BOOL>(SendMessage(LVM_ARRANGE, nCode));
}

BOOL CListCtrl::RedrawItems(int nFirst, int nLast)
{
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast));
}

BOOL CListCtrl::Update(int nItem)
{
    return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(nItem)));
}

// ---- the procedure

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs before each message, so the message is already handled in the view that fits the
    // present style.
    SyncView();
    const int count = static_cast<int>(m_items.size());
    // Goes through INT_PTR so that an index of -1, sent as a WPARAM with all bits set, is -1
    // again.
    const auto nIndex = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message)
    {
    case LVM_GETITEMCOUNT:
        return count;
    case LVM_INSERTITEM: {
        auto* pItem = reinterpret_cast<const LVITEM*>(lParam);
        return pItem != nullptr ? Insert(*pItem) : -1;
    }
    case LVM_DELETEITEM:
        return Delete(nIndex, true) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS:
        DeleteAll(true);
        return TRUE;
    case LVM_GETITEM: {
        auto* pItem = reinterpret_cast<LVITEM*>(lParam);
        if (pItem == nullptr || !Valid(pItem->iItem) || pItem->iSubItem < 0)
            return FALSE;
        const Item& item = m_items[static_cast<size_t>(pItem->iItem)];
        if (pItem->mask & LVIF_TEXT)
            AfxCopyTextTruncated(TextOf(pItem->iItem, pItem->iSubItem), pItem->pszText, pItem->cchTextMax);
        if (pItem->mask & LVIF_IMAGE)
            pItem->iImage = item.iImage;
        if (pItem->mask & LVIF_PARAM)
            pItem->lParam = item.lParam;
        if (pItem->mask & LVIF_STATE)
            pItem->state = item.state & pItem->stateMask;
        if (pItem->mask & LVIF_INDENT)
            pItem->iIndent = item.iIndent;
        return TRUE;
    }
    case LVM_SETITEM: {
        auto* pItem = reinterpret_cast<const LVITEM*>(lParam);
        return pItem != nullptr ? SetItemFromStruct(*pItem) : FALSE;
    }
    case LVM_GETITEMTEXT: {
        auto* pItem = reinterpret_cast<LVITEM*>(lParam);
        if (pItem == nullptr || pItem->pszText == nullptr || pItem->cchTextMax <= 0)
            return 0;
        // TextOf answers an empty text for an item or sub-item that does not exist, so the length
        // is 0 then.
        AfxCopyTextTruncated(TextOf(nIndex, pItem->iSubItem), pItem->pszText, pItem->cchTextMax);
        return static_cast<LRESULT>(std::strlen(pItem->pszText));
    }
    case LVM_SETITEMTEXT: {
        auto* pItem = reinterpret_cast<const LVITEM*>(lParam);
        if (pItem == nullptr)
            return FALSE;
        LVITEM lvi{};
        lvi.mask = LVIF_TEXT;
        lvi.iItem = nIndex;
        lvi.iSubItem = pItem->iSubItem;
        lvi.pszText = pItem->pszText;
        return SetItemFromStruct(lvi);
    }
    case LVM_GETITEMSTATE:
        // lParam is the mask of the bits asked for.
        return Valid(nIndex) ? static_cast<LRESULT>(m_items[static_cast<size_t>(nIndex)].state & lParam) : 0;
    case LVM_SETITEMSTATE: {
        auto* pItem = reinterpret_cast<const LVITEM*>(lParam);
        if (pItem == nullptr)
            return FALSE;
        if (nIndex == -1)
        {
            // Every item, as the platform's index -1 means.
            for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
            {
                ChangeState(i, pItem->state, pItem->stateMask);
                if (!AfxIsLiveWindow(this))
                    return FALSE;
            }
            return TRUE;
        }
        if (!Valid(nIndex))
            return FALSE;
        const bool bOk = ChangeState(nIndex, pItem->state, pItem->stateMask);
        // Selecting a single item by message moves the mark as a click does, so a later Shift
        // click starts there.
        if (bOk && (pItem->stateMask & pItem->state & LVIS_SELECTED))
            m_nMark = nIndex;
        return bOk ? TRUE : FALSE;
    }
    case LVM_GETNEXTITEM: {
        const UINT flags = LOWORD(lParam);
        const UINT dir = flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT);
        const UINT need = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
        if (dir != 0)
        {
            // Walks in the given direction until an item has all the wanted bits. Each step moves
            // at least one index the same way, so the walk ends at an edge.
            for (int i = Neighbour(nIndex, dir); i >= 0; i = Neighbour(i, dir))
                if ((m_items[static_cast<size_t>(i)].state & need) == need)
                    return i;
            return -1;
        }
        // Starts behind nIndex, so -1 starts at item 0. With no state bits wanted, the next item
        // matches whatever its state.
        for (int i = std::max(0, nIndex + 1); i < count; ++i)
            if ((m_items[static_cast<size_t>(i)].state & need) == need)
                return i;
        return -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(m_items.begin(), m_items.end(),
                             [](const Item& item) { return (item.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
        return m_nMark;
    case LVM_SETSELECTIONMARK: {
        const int nOld = m_nMark;
        // An index that names no item clears the mark.
        m_nMark = Valid(static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
        return nOld;
    }
    case LVM_FINDITEM: {
        auto* pFind = reinterpret_cast<const LVFINDINFO*>(lParam);
        if (pFind == nullptr || count == 0)
            return -1;
        const bool bWrap = (pFind->flags & LVFI_WRAP) != 0;
        // With 5 items, a start of 4 gives first = 5: with LVFI_WRAP that becomes item 0, and
        // without it the loop ends at once.
        const int first = nIndex < -1 || nIndex >= count ? 0 : nIndex + 1;
        const CString text =
            (pFind->flags & (LVFI_STRING | LVFI_PARTIAL)) && pFind->psz != nullptr ? CString(pFind->psz) : CString();
        for (int k = 0; k < count; ++k)
        {
            const int i = first + k;
            if (i >= count && !bWrap)
                break;
            const Item& item = m_items[static_cast<size_t>(i % count)];
            bool bMatch = false;
            // Searching by lParam goes before any text flag, and a partial match before a full
            // one.
            if (pFind->flags & LVFI_PARAM)
                bMatch = item.lParam == pFind->lParam;
            else if (pFind->flags & LVFI_PARTIAL)
            {
                // A prefix never splits a double-byte character of the item.
                const CString& label = item.texts[0];
                int n = 0;
                while (n < text.GetLength() && n < label.GetLength())
                    n += IsLeadByte932(static_cast<BYTE>(label[n])) ? 2 : 1;
                bMatch = n == text.GetLength() && AfxCompareItemText(label.Left(n), text) == 0;
            }
            else if (pFind->flags & LVFI_STRING)
                bMatch = AfxCompareItemText(item.texts[0], text) == 0;
            if (bMatch)
                return i % count;
        }
        return -1;
    }
    case LVM_INSERTCOLUMN: {
        auto* pColumn = reinterpret_cast<const LVCOLUMN*>(lParam);
        if (pColumn == nullptr || nIndex < 0 || m_columns.size() >= kMaxColumns)
            return -1;
        Column col;
        // An index past the end appends: 9 with two columns present gives 2.
        const int at = std::min(nIndex, static_cast<int>(m_columns.size()));
        // Without LVCF_SUBITEM a column shows the sub-item numbered like the place where it is
        // inserted.
        col.iSubItem = at;
        col.cx = kDefaultColumnWidth;
        if (pColumn->mask & LVCF_FMT)
            col.fmt = pColumn->fmt;
        if (pColumn->mask & LVCF_WIDTH)
            col.cx = std::clamp(pColumn->cx, 0, kMaxWidth);
        if ((pColumn->mask & LVCF_TEXT) && AfxIsItemTextPointer(pColumn->pszText))
            col.strText = pColumn->pszText;
        if (pColumn->mask & LVCF_SUBITEM)
            col.iSubItem = std::clamp(pColumn->iSubItem, 0, kMaxSubItem - 1);
        // The first column's text always starts at the left.
        if (at == 0)
            col.fmt &= ~LVCFMT_JUSTIFYMASK;
        m_columns.insert(m_columns.begin() + at, std::move(col));
        ApplyColumns();
        return at;
    }
    case LVM_DELETECOLUMN:
        if (nIndex < 0 || nIndex >= static_cast<int>(m_columns.size()))
            return FALSE;
        // Only the column goes. The items keep their texts, which show again if a column for that
        // sub-item is inserted.
        m_columns.erase(m_columns.begin() + nIndex);
        ApplyColumns();
        return TRUE;
    case LVM_GETCOLUMN: {
        auto* pColumn = reinterpret_cast<LVCOLUMN*>(lParam);
        if (pColumn == nullptr || nIndex < 0 || nIndex >= static_cast<int>(m_columns.size()))
            return FALSE;
        const Column& col = m_columns[static_cast<size_t>(nIndex)];
        if (pColumn->mask & LVCF_FMT)
            pColumn->fmt = col.fmt;
        if (pColumn->mask & LVCF_WIDTH)
            pColumn->cx = col.cx;
        if (pColumn->mask & LVCF_TEXT)
            AfxCopyTextTruncated(col.strText, pColumn->pszText, pColumn->cchTextMax);
        if (pColumn->mask & LVCF_SUBITEM)
            pColumn->iSubItem = col.iSubItem;
        return TRUE;
    }
    case LVM_SETCOLUMN: {
        auto* pColumn = reinterpret_cast<const LVCOLUMN*>(lParam);
        if (pColumn == nullptr || nIndex < 0 || nIndex >= static_cast<int>(m_columns.size()))
            return FALSE;
        Column& col = m_columns[static_cast<size_t>(nIndex)];
        if (pColumn->mask & LVCF_FMT)
            col.fmt = nIndex == 0 ? (pColumn->fmt & ~LVCFMT_JUSTIFYMASK) : pColumn->fmt;
        if (pColumn->mask & LVCF_WIDTH)
            col.cx = std::clamp(pColumn->cx, 0, kMaxWidth);
        if (pColumn->mask & LVCF_TEXT)
            col.strText = AfxIsItemTextPointer(pColumn->pszText) ? CString(pColumn->pszText) : CString();
        if (pColumn->mask & LVCF_SUBITEM)
            col.iSubItem = std::clamp(pColumn->iSubItem, 0, kMaxSubItem - 1);
        // The number of columns stays the same, so no model reset is needed.
        ApplyColumnLooks();
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        // List view has no columns; its one width is that of the cells, whatever the index.
        if (ViewType() == LVS_LIST)
            return CellSize().width();
        if (nIndex < 0 || nIndex >= static_cast<int>(m_columns.size()))
            return 0;
        return m_columns[static_cast<size_t>(nIndex)].cx;
    case LVM_SETCOLUMNWIDTH: {
        const int cx = static_cast<SHORT>(LOWORD(lParam));
        if (ViewType() == LVS_LIST)
        {
            if (nIndex != 0)
                return FALSE;
            // Zero or less goes back to the width measured from the labels.
            m_cxList = cx > 0 ? std::min(cx, kMaxWidth) : 0;
            ApplyGrid();
            return TRUE;
        }
        if (nIndex < 0 || nIndex >= static_cast<int>(m_columns.size()))
            return FALSE;
        int width = cx;
        if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
            width = AutoWidth(nIndex, cx == LVSCW_AUTOSIZE_USEHEADER);
        // Clamped after AutoWidth too, as a very long text may measure more than the limit.
        m_columns[static_cast<size_t>(nIndex)].cx = std::clamp(width, 0, kMaxWidth);
        ApplyColumnLooks();
        return TRUE;
    }
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(nIndex == LVSIL_NORMAL  ? m_hNormal
                                         : nIndex == LVSIL_SMALL ? m_hSmall
                                         : nIndex == LVSIL_STATE ? m_hState
                                                                 : nullptr);
    case LVM_SETIMAGELIST: {
        CImageListData** pSlot = nIndex == LVSIL_NORMAL  ? &m_hNormal
                                 : nIndex == LVSIL_SMALL ? &m_hSmall
                                 : nIndex == LVSIL_STATE ? &m_hState
                                                         : nullptr;
        if (pSlot == nullptr)
            return 0;
        // Here the pointers are merely exchanged; the former list goes back to the caller.
        CImageListData* old = *pSlot;
        *pSlot = reinterpret_cast<HIMAGELIST>(lParam);
        Refresh();
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(m_dwExStyle);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        // A mask of 0 replaces the whole style. With LVS_EX_GRIDLINES as the mask just that bit
        // follows lParam and the others stay.
        const DWORD dwMask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
        const DWORD old = m_dwExStyle;
        m_dwExStyle = (m_dwExStyle & ~dwMask) | (static_cast<DWORD>(lParam) & dwMask);
        // When check boxes are turned on, items without a state image become unchecked, directly
        // and without notifications. Images set earlier are kept.
        if ((m_dwExStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
            for (Item& item : m_items)
                if (!(item.state & LVIS_STATEIMAGEMASK))
                    item.state |= INDEXTOSTATEIMAGEMASK(1);
        Refresh();
        return static_cast<LRESULT>(old);
    }
    case LVM_GETBKCOLOR:
        return static_cast<LRESULT>(m_crBk);
    case LVM_SETBKCOLOR:
        // CLR_NONE is turned into the window colour, because Paint needs a real colour behind
        // icons and text.
        m_crBk = static_cast<COLORREF>(lParam) == CLR_NONE ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(lParam);
        for (QAbstractItemView* pView :
             {static_cast<QAbstractItemView*>(m_pReport), static_cast<QAbstractItemView*>(m_pIcons)})
        {
            QPalette pal = pView->palette();
            // The views fill the area behind and below the items with this palette colour. Both
            // get it, so a change of view type keeps it.
            pal.setColor(QPalette::Base, AfxQColor(m_crBk));
            pView->setPalette(pal);
        }
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(m_crText);
    case LVM_SETTEXTCOLOR:
        m_crText = static_cast<COLORREF>(lParam);
        Refresh();
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return static_cast<LRESULT>(m_crTextBk);
    case LVM_SETTEXTBKCOLOR:
        m_crTextBk = static_cast<COLORREF>(lParam);
        Refresh();
        return TRUE;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* pInfo = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (pInfo == nullptr)
            return -1;
        int nSubItem = 0;
        pInfo->iItem = Hit(QPoint(pInfo->pt.x, pInfo->pt.y), pInfo->flags, &nSubItem);
        if (message == LVM_SUBITEMHITTEST)
        {
            pInfo->iSubItem = nSubItem;
            // A sub-item is hit wherever its cell is, whatever the selection style.
            if (pInfo->iItem < 0 && ViewType() == LVS_REPORT && m_pReport != nullptr && pInfo->flags == LVHT_NOWHERE)
            {
                const QModelIndex index = m_pReport->indexAt(AfxToViewport(m_pHost, QPoint(pInfo->pt.x, pInfo->pt.y)));
                if (index.isValid() && index.column() > 0)
                {
                    pInfo->iItem = index.row();
                    pInfo->flags = LVHT_ONITEMLABEL;
                }
            }
        }
        return pInfo->iItem;
    }
    case LVM_GETITEMRECT: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        if (pRect == nullptr || !Valid(nIndex))
            return FALSE;
        const Layout lay = LayoutOf(nIndex);
        QRect r;
        // On entry the left member holds the code of the part wanted.
        switch (pRect->left)
        {
        case LVIR_ICON:
            // Without an icon the answer is a rectangle of no width at the left edge of the label,
            // still as high as the label.
            r = lay.icon.isEmpty() ? QRect(lay.label.left(), lay.label.top(), 0, lay.label.height()) : lay.icon;
            break;
        case LVIR_LABEL:
            r = lay.label;
            break;
        case LVIR_SELECTBOUNDS:
            r = lay.icon.isEmpty() ? lay.label : lay.icon.united(lay.label);
            break;
        default:
            r = lay.bounds;
            break;
        }
        // Such a rectangle does not count as valid for QRect, so the call fails only if the item
        // has no bounds either.
        if (!r.isValid() && !lay.bounds.isValid())
            return FALSE;
        const QPoint tl = AfxFromViewport(m_pHost, r.topLeft());
        *pRect = RECT{tl.x(), tl.y(), tl.x() + r.width(), tl.y() + r.height()};
        return TRUE;
    }
    case LVM_ENSUREVISIBLE:
        if (!Valid(nIndex) || View() == nullptr)
            return FALSE;
        View()->scrollTo(m_pModel->index(nIndex, 0), QAbstractItemView::EnsureVisible);
        return TRUE;
    case LVM_GETTOPINDEX: {
        if (ViewType() != LVS_REPORT && ViewType() != LVS_LIST)
            return 0;
        // The item under the pixel just inside the top left corner is the first one shown; 0 if
        // none is there.
        const QModelIndex index = View() != nullptr ? View()->indexAt(QPoint(1, 1)) : QModelIndex();
        return index.isValid() ? index.row() : 0;
    }
    case LVM_GETCOUNTPERPAGE: {
        QAbstractItemView* pView = View();
        if (pView == nullptr)
            return 0;
        const QSize cell = ViewType() == LVS_REPORT ? QSize(1, RowHeight()) : CellSize();
        const int rows = std::max(1, pView->viewport()->height() / std::max(1, cell.height()));
        if (ViewType() == LVS_REPORT)
            return rows;
        // The icon views have no pages, so the whole list counts as one.
        if (ViewType() != LVS_LIST)
            return count;
        // With 11 rows and room for 2 columns of cells a page holds 22 items.
        return rows * std::max(1, pView->viewport()->width() / std::max(1, cell.width()));
    }
    case LVM_GETSTRINGWIDTH: {
        auto* psz = reinterpret_cast<LPCSTR>(lParam);
        if (psz == nullptr || m_pHost == nullptr)
            return 0;
        return QFontMetrics(m_pHost->font()).horizontalAdvance(Cp932ToQString(psz));
    }
    case LVM_ARRANGE:
        ApplyGrid();
        if (View() != nullptr)
            View()->doItemsLayout();
        return TRUE;
    case LVM_REDRAWITEMS:
        // In an empty list both ends become 0, which ItemsChanged refuses.
        ItemsChanged(std::clamp(nIndex, 0, std::max(0, count - 1)),
                     std::clamp(static_cast<int>(lParam), 0, std::max(0, count - 1)));
        return TRUE;
    case LVM_UPDATE:
        if (!Valid(nIndex))
            return FALSE;
        ScheduleLayout();
        ItemsChanged(nIndex, nIndex);
        return TRUE;
    case LVM_SORTITEMS: {
        auto pfn = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (pfn == nullptr)
            return FALSE;
        // Sorting moves the items, so the index of an open edit would name another one.
        EndEdit(false);
        // The sort works on copies of the lParam values and on indexes, so m_items stays untouched
        // while the callback runs. Values 30, 10, 20 in ascending order give the order {1, 2, 0}.
        std::vector<LPARAM> params;
        params.reserve(m_items.size());
        for (const Item& item : m_items)
            params.push_back(item.lParam);
        std::vector<size_t> order(params.size());
        std::iota(order.begin(), order.end(), size_t{0});
        const auto data = static_cast<LPARAM>(wParam);
        // A merge sort stays within bounds whatever the callback answers.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return pfn(params[a], params[b], data) < 0; });
        // If the callback changed the number of items, the order no longer fits them and must not
        // be applied.
        if (!AfxIsLiveWindow(this) || m_items.size() != params.size())
            return FALSE;
        SortBy(order);
        return TRUE;
    }
    case LVM_EDITLABEL:
        return reinterpret_cast<LRESULT>(static_cast<CEdit*>(BeginEdit(nIndex)));
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(static_cast<CEdit*>(m_pEdit.get()));
    case WM_GETDLGCODE:
        // Asks the dialog to leave arrow keys and characters to the list, which would otherwise
        // use them to move between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        OnTypeChar(static_cast<BYTE>(wParam));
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
        if (m_nPressButton != 0 && !m_bDragging && Valid(m_nPressItem) &&
            (pt - m_ptPress).manhattanLength() >= kItemDragDistance)
        {
            // Set before the parent is told, so that one press reports one drag, and the release
            // does not reduce the selection.
            m_bDragging = true;
            m_pEditTimer->stop();
            m_nPendingEdit = -1;
            // Gives the point of the press, where the drag began, and not the present one.
            NotifyList(m_nPressButton == WM_LBUTTONDOWN ? LVN_BEGINDRAG : LVN_BEGINRDRAG, m_nPressItem, 0, 0, 0, 0,
                       POINT{m_ptPress.x(), m_ptPress.y()});
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
        // The release of the first click may have started the timer. The release after this
        // message is ignored, as m_nPressButton is 0 by now.
        m_pEditTimer->stop();
        m_nPendingEdit = -1;
        const QPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        UINT flags = 0;
        int nSubItem = 0;
        const int nItem = Hit(pt, flags, &nSubItem);
        if (message == WM_LBUTTONDBLCLK && nItem >= 0 && (flags & LVHT_ONITEMSTATEICON) &&
            (m_dwExStyle & LVS_EX_CHECKBOXES))
            ToggleCheck(nItem); // the second click of a double click on a box
        if (AfxIsLiveWindow(this))
            NotifyActivate(message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RDBLCLK, nItem, nSubItem, POINT{pt.x(), pt.y()},
                           0);
        return 0;
    }
    case WM_CONTEXTMENU:
        return AfxPassContextMenu(this, wParam, lParam);
    case WM_STYLECHANGED:
        return 0; // SyncView above has shown the new style
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The base class goes first and the view follows, as Paint chooses its colours by the
        // focus.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        AfxItemViewFocusChanged(this, View(), message == WM_SETFOCUS);
        return r;
    }
    case WM_DESTROY:
        m_pEditTimer->stop();
        // The window can still notify its parent here, so the data of each item can be released.
        DeleteAll(false);
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_NCDESTROY:
        // The widgets may outlast the control; from here on the model must not reach into it.
        if (m_pModel != nullptr)
            m_pModel->Detach();
        return CWnd::DefWindowProc(message, wParam, lParam);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// The width that fits a column's texts; nCol must be a valid index. A widest text of 80 gives 80 +
// 12 = 92, and the first column adds its images: with 16 pixel icons and check boxes 92 + 16 + 16
// + 4 = 128.
int CListCtrl::AutoWidth(int nCol, bool bHeader) const
{
    const QFontMetrics fm(m_pHost != nullptr ? m_pHost->font() : QFont());
    const Column& col = m_columns[static_cast<size_t>(nCol)];
    int widest = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(ToQString(TextOf(static_cast<int>(i), col.iSubItem))));
    widest += 2 * kLabelPad;
    if (nCol == 0)
        widest += IconSize().width() + StateSize().width() + 2 * kPad;
    if (bHeader)
    {
        // The title needs a little more room than a text: a title of 90 asks for 90 + 18 = 108.
        widest = std::max(widest, fm.horizontalAdvance(ToQString(col.strText)) + 3 * kLabelPad);
        // The last column fills what is left of the list.
        if (nCol == static_cast<int>(m_columns.size()) - 1 && m_pReport != nullptr)
        {
            // In a viewport 300 wide whose other columns take 180, the last column gets at least
            // 120.
            int left = 0;
            for (int i = 0; i < nCol; ++i)
                left += m_columns[static_cast<size_t>(i)].cx;
            widest = std::max(widest, m_pReport->viewport()->width() - left);
        }
    }
    return widest;
}

// For a changed number of columns. The views learn that number from the reset, and only then are
// there sections whose widths can be set.
void CListCtrl::ApplyColumns()
{
    if (m_pModel == nullptr)
        return;
    m_pModel->BeginReset();
    m_pModel->EndReset();
    ApplyColumnLooks();
}

void CListCtrl::ApplyColumnLooks()
{
    if (m_pReport == nullptr)
        return;
    // resizeSection makes the header send sectionResized; the flag keeps that handler from
    // treating these widths as the user's.
    m_bApplyingColumns = true;
    QHeaderView* pHeader = m_pReport->header();
    for (size_t i = 0; i < m_columns.size(); ++i)
        pHeader->resizeSection(static_cast<int>(i), m_columns[i].cx);
    // The model still reports one column when there are none, and its header section is made to
    // take no room.
    if (m_columns.empty())
        pHeader->resizeSection(0, 0);
    m_bApplyingColumns = false;
    if (m_pModel != nullptr)
        emit m_pModel->headerDataChanged(Qt::Horizontal, 0, std::max(0, static_cast<int>(m_columns.size()) - 1));
    m_pReport->viewport()->update();
}
