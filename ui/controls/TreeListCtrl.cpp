/*
 * Shows a tree with further text columns under a header, and lets the cells of those columns be
 * edited in place. The outer control creates the header and an inner tree on first need and
 * forwards item and column calls to them. The inner tree keeps a record per item with the uncut
 * text, the column texts and the cell rectangles of the last paint. The tree draws the first
 * column from a shortened text, and an event filter paints the other columns over it. Edits are
 * reported to the outer control's parent, whose answers decide whether they start and what stays.
 */
#include "ui/controls/TreeListCtrl.h"

#include "foundation/text/JapaneseText.h"
#include "foundation/text/ToolText.h"
#include "framework/core/CodePage.h"
#include "framework/core/Color.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Edit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CTreeListInner, CTreeCtrl)
IMPLEMENT_DYNAMIC(CTreeListCtrl, CWnd)

namespace
{

constexpr UINT kHeaderId = 1;
constexpr UINT kTreeId = 2;
// The same number as the tree's does not clash, because the edit is a child of the tree and the
// tree a child of the outer control.
constexpr UINT kEditId = 2;
// Posted by the tree to itself as a WM_COMMAND with a zero lParam, which sets it apart from a
// child's notification.
constexpr WORD kDeleteRetiredEdit = 3;

QColor TreeListSysColor(int nIndex)
{
    const COLORREF cr = GetSysColor(nIndex);
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// The view is looked up below the control's widget on each call; callers must cope with null when
// there is no widget or no view in it.
QTreeView* ViewOf(const CWnd* pWnd)
{
    QWidget* pWidget = pWnd->GetWidget();
    return pWidget != nullptr ? pWidget->findChild<QTreeView*>() : nullptr;
}

// Paints the further columns after the tree has painted its own.
class CColumnPainter : public QObject
{
public:
    CColumnPainter(CTreeListInner* pTree, QObject* pParent) : QObject(pParent), m_pTree(pTree) {}

    // Sends the paint event to the viewport a second time, with m_bInside letting it pass, so the
    // tree has drawn fully before the columns go on top. Returning true stops the first delivery;
    // otherwise the tree would paint again over the columns.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::Paint || m_bInside)
            return false;
        m_bInside = true;
        QCoreApplication::sendEvent(pObject, pEvent);
        m_bInside = false;
        m_pTree->PaintColumns(pObject);
        return true;
    }

private:
    CTreeListInner* m_pTree;
    bool m_bInside = false;
};

} // namespace

// ---------------------------------------------------------------- inner tree

CTreeListInner::CTreeListInner(CWnd* pOuter, CHeaderCtrl* pHeader) : m_pOuter(pOuter), m_pHeader(pHeader) {}

CTreeListInner::~CTreeListInner()
{
    // A view the toolkit deletes later must not paint through a gone tree.
    delete m_pPainter.data();
}

BOOL CTreeListInner::PreCreateWindow(CREATESTRUCT& cs)
{
    // The inner tree edits cells, never its own labels.
    cs.style &= ~static_cast<LONG>(TVS_EDITLABELS);
    return CTreeCtrl::PreCreateWindow(cs);
}

int CTreeListInner::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Read from the outer control, since PreCreateWindow has taken the flag out of this window's
    // own style.
    m_bEditable = (m_pOuter->GetStyle() & TVS_EDITLABELS) != 0;
    if (QTreeView* pView = ViewOf(this))
    {
        // The view is the painter's parent and deletes it with itself; the pointer kept here
        // serves the case where the tree goes first.
        auto* pPainter = new CColumnPainter(this, pView);
        pView->viewport()->installEventFilter(pPainter);
        m_pPainter = pPainter;
    }
    return CTreeCtrl::OnCreate(lpCreateStruct);
}

// Inserts the item with its full text, then cuts that text to the room left in the first column.
// With the column's right edge at 120 and the text starting at 36, 84 pixels remain. Without
// columns the text stays whole until InsertColumn calls Abbreviate.
HTREEITEM CTreeListInner::InsertRecordItem(LPCSTR lpszText, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    auto record = std::make_unique<Record>();
    record->strFullText = lpszText != nullptr ? lpszText : "";
    // The tree's own item data is the record's address, but m_records owns the record. If the
    // insertion fails, the local pointer frees it.
    HTREEITEM hItem = InsertItem(TVIF_TEXT | TVIF_PARAM, record->strFullText, 0, 0, 0, 0,
                                 reinterpret_cast<LPARAM>(record.get()), hParent, hInsertAfter);
    if (hItem == nullptr)
        return nullptr;
    m_records[hItem] = std::move(record);
    // The indentation is known only once the item is in the tree.
    CRect rcText;
    if (m_pHeader->GetItemCount() > 0 && GetItemRect(hItem, &rcText, TRUE))
        SetItemText(hItem, AbbreviateFor(m_records[hItem]->strFullText, FirstColumnRight() - rcText.left));
    return hItem;
}

CTreeListInner::Record* CTreeListInner::RecordOf(HTREEITEM hItem) const
{
    auto it = m_records.find(hItem);
    return it != m_records.end() ? it->second.get() : nullptr;
}

// Must run when the tree deletes an item. An edit still open on it then finds no record, so its
// later changes and its end are not reported.
void CTreeListInner::Forget(HTREEITEM hItem)
{
    if (hItem == m_hEditItem)
        m_hEditItem = nullptr;
    m_records.erase(hItem);
}

void CTreeListInner::ForgetAll()
{
    m_hEditItem = nullptr;
    m_records.clear();
}

void CTreeListInner::RepaintRow(HTREEITEM hItem)
{
    CRect rc;
    QTreeView* pView = ViewOf(this);
    if (pView == nullptr || !GetItemRect(hItem, &rc, FALSE))
        return;
    // Item rectangles are in the control's coordinates and update() wants the viewport's: with the
    // viewport 2 pixels down, a row at 40 is repainted at 38. The full width is taken so that the
    // further columns are redrawn too.
    const QPoint offset = pView->viewport()->mapTo(GetWidget(), QPoint(0, 0));
    pView->viewport()->update(QRect(0, rc.top - offset.y(), pView->viewport()->width(), rc.Height()));
}

void CTreeListInner::RepaintAll()
{
    if (QTreeView* pView = ViewOf(this))
        pView->viewport()->update();
}

int CTreeListInner::FirstColumnRight() const
{
    CRect rc;
    return ColumnRect(0, rc) ? rc.right : 0;
}

// Header positions serve as horizontal positions in the tree as well, which holds because Layout
// gives both the same left edge and width.
bool CTreeListInner::ColumnRect(int nColumn, CRect& rect) const
{
    if (nColumn < 0 || nColumn >= m_pHeader->GetItemCount())
        return false;
    return m_pHeader->GetItemRect(nColumn, &rect) != FALSE;
}

CString CTreeListInner::AbbreviateFor(const CString& strText, int nWidth) const
{
    const QTreeView* pView = ViewOf(this);
    if (pView == nullptr)
        return strText;
    // Widths are measured in the view's font. The text is code page 932 bytes, so each piece is
    // converted before measuring, and a negative width counts as zero.
    const QFontMetrics metrics(pView->font());
    return CString(AbbreviateText(strText, std::max(nWidth, 0), 2, [&metrics](const char* pch, int nLength) {
        return metrics.horizontalAdvance(Cp932ToQString(pch, nLength));
    }));
}

// Starts from the stored full text, not the shown one, so a widened column brings the cut part
// back. Items without a rectangle, such as those under a collapsed parent, get the full text and
// are cut when an expansion calls this again.
void CTreeListInner::Abbreviate()
{
    if (m_pHeader->GetItemCount() == 0)
        return;
    const int nRight = FirstColumnRight();
    for (auto& [hItem, record] : m_records)
    {
        CRect rcText;
        if (GetItemRect(hItem, &rcText, TRUE))
            SetItemText(hItem, AbbreviateFor(record->strFullText, nRight - rcText.left));
        else
            SetItemText(hItem, record->strFullText);
    }
    RepaintAll();
}

void CTreeListInner::PaintColumns(QObject* pViewport)
{
    auto* pWidget = qobject_cast<QWidget*>(pViewport);
    if (pWidget == nullptr)
        return;
    const int nColumns = m_pHeader->GetItemCount();
    QPainter painter(pWidget);
    // The painter works in viewport coordinates, while header and item rectangles are in the
    // control's. Shifting by the offset lets the rest of the method use the control's coordinates
    // throughout.
    const QPoint offset = pWidget->mapTo(GetWidget(), QPoint(0, 0));
    painter.translate(-offset);
    QRect client(offset, pWidget->size());
    QRegion clip(client);
    // The selected label is taken out of the clip so that grid lines and column texts do not run
    // over its highlight.
    if (HTREEITEM hSelected = GetSelectedItem())
    {
        CRect rcLabel;
        if (GetItemRect(hSelected, &rcLabel, TRUE))
            clip -= QRect(rcLabel.left, rcLabel.top, rcLabel.Width(), rcLabel.Height());
    }
    painter.setClipRegion(clip);
    painter.setFont(pWidget->font());
    const QFontMetrics metrics(pWidget->font());
    const QColor text = TreeListSysColor(COLOR_WINDOWTEXT);
    const QPen grid(TreeListSysColor(COLOR_BTNHIGHLIGHT), 1);

    for (HTREEITEM hItem = GetFirstVisibleItem(); hItem != nullptr; hItem = GetNextVisibleItem(hItem))
    {
        CRect row;
        if (!GetItemRect(hItem, &row, FALSE))
            continue;
        // QRect::bottom() is the last row inside, so one is added: from top 20 with height 100 it
        // gives 119, and rows starting at 120 or lower end the loop.
        if (row.top >= client.bottom() + 1)
            break;
        Record* pRecord = RecordOf(hItem);
        for (int i = 1; pRecord != nullptr && i < nColumns; ++i)
        {
            // Text i - 1 belongs to header column i, as column 0 is the tree itself. An item with
            // two texts stops at column 3, leaving that cell without text or vertical lines.
            if (static_cast<int>(pRecord->columns.size()) < i)
                break;
            CRect col;
            if (!ColumnRect(i, col))
                break;
            const CRect area(col.left + 2, row.top, col.right - 2, row.bottom);
            const CString shown = AbbreviateFor(pRecord->columns[static_cast<size_t>(i - 1)], area.Width());
            const QString qs = ToQString(shown);
            painter.setPen(text);
            painter.drawText(QRect(area.left, area.top, std::max(area.Width(), 0), area.Height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, qs);
            // Remembers the cell as wide as its drawn text, for EditCell and GetCellRect. In a
            // column from 100 to 180 the text starts at 102; 30 pixels of text give 102 to 132,
            // and longer text is capped at 178. An empty text leaves an empty rectangle.
            CRect measured(area.left, row.top, area.left + metrics.horizontalAdvance(qs), row.bottom);
            measured.right = std::min(measured.right, col.right - 2);
            pRecord->cells[static_cast<size_t>(i - 1)] = measured;
            painter.setPen(grid);
            painter.drawLine(col.left - 1, row.top, col.left - 1, row.bottom - 1);
            painter.drawLine(col.right - 1, row.top, col.right - 1, row.bottom - 1);
        }
        painter.setPen(grid);
        painter.drawLine(client.left(), row.bottom - 1, client.right(), row.bottom - 1);
    }
}

void CTreeListInner::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click anywhere in the tree first finishes the open edit, before the selection can move.
    EndCellEdit();
    // Clicks beyond the first column select the row here and are not passed to the tree. The
    // column count matters because FirstColumnRight is 0 without columns.
    if (m_bEditable && point.x >= FirstColumnRight() && m_pHeader->GetItemCount() > 1)
    {
        SetFocus();
        if (HTREEITEM hItem = HitTest(point))
            SelectItem(hItem);
        return;
    }
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

void CTreeListInner::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_bEditable && point.x >= FirstColumnRight() && m_pHeader->GetItemCount() > 1)
    {
        HDHITTESTINFO hit{};
        // Only the horizontal position picks the column; 1 is a height inside the header. The row
        // is the selected item, which the first click of the pair has set.
        hit.pt = POINT{point.x, 1};
        const int nColumn = m_pHeader->HitTest(&hit);
        HTREEITEM hItem = GetSelectedItem();
        if (nColumn >= 1 && hItem != nullptr)
            EditCell(hItem, nColumn);
        return;
    }
    CTreeCtrl::OnLButtonDblClk(nFlags, point);
}

void CTreeListInner::FillItem(TVITEM& tvi, HTREEITEM hItem, LPSTR pszText, int cchText) const
{
    tvi = TVITEM{};
    tvi.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_TEXT;
    tvi.hItem = hItem;
    tvi.stateMask = 0xFFFFFFFF;
    tvi.state = GetItemState(hItem, 0xFFFFFFFF);
    const Record* pRecord = RecordOf(hItem);
    // The owner receives the item's kind as lParam, not the record address that the tree itself
    // holds there.
    tvi.lParam = pRecord != nullptr ? static_cast<LPARAM>(pRecord->nKind) : 0;
    tvi.pszText = pszText;
    tvi.cchTextMax = cchText;
}

// Sends the notice in the outer control's name and id, so the owner deals with one control.
// Columns count as in the header, with 1 the first after the tree. Without a parent the answer is
// 0, which EditCell takes as consent.
LRESULT CTreeListInner::NotifyOwner(UINT nCode, HTREEITEM hItem, int nColumn, LPSTR pszText)
{
    CWnd* pOwner = m_pOuter->GetParent();
    if (pOwner == nullptr)
        return 0;
    NMTREELISTCELL nm{};
    nm.hdr.hwndFrom = m_pOuter;
    nm.hdr.idFrom = static_cast<UINT_PTR>(m_pOuter->GetDlgCtrlID());
    nm.hdr.code = nCode;
    FillItem(nm.item, hItem, pszText, pszText != nullptr ? static_cast<int>(std::strlen(pszText)) + 1 : 0);
    nm.iColumn = nColumn;
    return pOwner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

BOOL CTreeListInner::EditCell(HTREEITEM hItem, int nColumn)
{
    // Ending the previous edit runs the owner's handler, which may change or delete items, so the
    // record is looked up afterwards.
    EndCellEdit();
    Record* pRecord = RecordOf(hItem);
    if (pRecord == nullptr || nColumn < 1 || nColumn > static_cast<int>(pRecord->columns.size()))
        return FALSE;
    CRect col;
    CRect row;
    if (!ColumnRect(nColumn, col) || !GetItemRect(hItem, &row, FALSE))
        return FALSE;
    // The cell as last painted; a short text still gets an edit as wide as
    // its column, so there is room to type.
    CRect cell = pRecord->cells[static_cast<size_t>(nColumn - 1)];
    // The painted rectangle is stale once the row has moved, which shows in its top; then the cell
    // is worked out afresh from column and row.
    if (cell.IsRectEmpty() || cell.top != row.top)
        cell = CRect(col.left + 2, row.top, col.right - 2, row.bottom);
    cell.right = std::max(cell.right, col.right - 2);
    cell.InflateRect(2, 2);

    // The description carries the cell text in a buffer of 256 bytes.
    char buffer[256];
    CopyStringTruncated(buffer, pRecord->columns[static_cast<size_t>(nColumn - 1)], sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    m_hEditItem = hItem;
    m_nEditColumn = nColumn;
    auto pEdit = std::make_unique<CEdit>();
    // While this is set, EditTextChanged ignores changes, so filling in the starting text is not
    // reported as typing.
    m_bSettingUpEdit = true;
    if (!pEdit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, cell, this, kEditId))
    {
        m_bSettingUpEdit = false;
        return FALSE;
    }
    if (CFont* pFont = GetFont())
        pEdit->SetFont(pFont);
    pEdit->SetWindowText(pRecord->columns[static_cast<size_t>(nColumn - 1)]);
    m_rcEditCell = cell;
    m_pEdit = std::move(pEdit);
    m_bSettingUpEdit = false;

    const QPointer<QObject> guard(GetWidget());
    // A nonzero answer refuses the edit. The handler may also destroy the window or end the edit,
    // hence the checks here and below.
    if (NotifyOwner(TLN_BEGINCELLEDIT, hItem, nColumn, buffer) != 0 || guard.isNull())
    {
        if (m_pEdit)
        {
            // Taken out of the member first, so that messages sent during destruction no longer
            // find a current edit.
            std::unique_ptr<CEdit> pRefused = std::move(m_pEdit);
            pRefused->DestroyWindow();
        }
        m_hEditItem = nullptr;
        return FALSE;
    }
    if (!m_pEdit || RecordOf(hItem) == nullptr)
        return FALSE;
    // Read again from the record, because the owner may have set another text while handling the
    // notice. EndCellEdit puts this text back.
    m_strEditStart = RecordOf(hItem)->columns[static_cast<size_t>(nColumn - 1)];
    RepaintRow(hItem);
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->GetWidget()->raise();
    m_pEdit->SetFocus();
    return TRUE;
}

void CTreeListInner::EditTextChanged()
{
    if (m_bSettingUpEdit || !m_pEdit)
        return;
    CString text;
    m_pEdit->GetWindowText(text);
    // The edit follows its text, never narrower than the cell it covers.
    if (QWidget* pWidget = m_pEdit->GetWidget())
    {
        // Ten pixels are added to the text width. Over a cell from 100 to 180, a text of 95 moves
        // the right edge to 205; starting from the saved cell each time lets the edit shrink
        // again.
        const int nWidth = QFontMetrics(pWidget->font()).horizontalAdvance(ToQString(text)) + 2 * 2 + 6;
        CRect rc = m_rcEditCell;
        rc.right = std::max(rc.right, rc.left + nWidth);
        m_pEdit->MoveWindow(&rc);
    }
    Record* pRecord = RecordOf(m_hEditItem);
    if (pRecord == nullptr)
        return;
    // The record follows the typing at once, so a repaint or GetColumnText during the edit sees
    // the new text.
    pRecord->columns[static_cast<size_t>(m_nEditColumn - 1)] = text;
    m_pEdit->SetModify(TRUE);
    NotifyOwner(TLN_CELLTEXTCHANGED, m_hEditItem, m_nEditColumn, const_cast<LPSTR>(static_cast<LPCSTR>(text)));
}

void CTreeListInner::EndCellEdit()
{
    if (!m_pEdit)
        return;
    // The member is emptied before anything else: hiding the edit takes its focus away, and the
    // resulting EN_KILLFOCUS calls this method again, which then returns at once.
    std::unique_ptr<CEdit> pEdit = std::move(m_pEdit);
    HTREEITEM hItem = m_hEditItem;
    m_hEditItem = nullptr;
    // EditCell shows the edit only after the owner has agreed, so one ended before that closes
    // without a notice.
    if (pEdit->IsWindowVisible())
    {
        CString text;
        pEdit->GetWindowText(text);
        const bool bModified = pEdit->GetModify() != FALSE;
        pEdit->ShowWindow(SW_HIDE);
        // The owner decides the final value.
        if (Record* pRecord = RecordOf(hItem))
        {
            // The typed text is withdrawn before the owner is told. To keep it, the owner has to
            // store it with SetColumnText; a null text in the notice means nothing was typed.
            pRecord->columns[static_cast<size_t>(m_nEditColumn - 1)] = m_strEditStart;
            NotifyOwner(TLN_ENDCELLEDIT, hItem, m_nEditColumn,
                        bModified ? const_cast<LPSTR>(static_cast<LPCSTR>(text)) : nullptr);
        }
    }
    if (IsWindow(m_hWnd))
        RepaintRow(hItem);
    pEdit->DestroyWindow();
    // This may be running inside a notification from the edit itself, so the object is kept until
    // the posted command arrives, after the current handler has returned.
    m_retired.push_back(std::move(pEdit));
    PostMessage(WM_COMMAND, MAKEWPARAM(kDeleteRetiredEdit, 0), 0);
}

BOOL CTreeListInner::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD nId = LOWORD(wParam);
    const WORD nCode = HIWORD(wParam);
    if (lParam == 0 && nId == kDeleteRetiredEdit)
    {
        m_retired.clear();
        return TRUE;
    }
    // Matches the current edit alone; a retired one is no longer in m_pEdit, so its late messages
    // go to the base class.
    if (m_pEdit && reinterpret_cast<CWnd*>(lParam) == m_pEdit.get())
    {
        if (nCode == EN_CHANGE)
            EditTextChanged();
        else if (nCode == EN_KILLFOCUS)
            EndCellEdit();
        return TRUE;
    }
    return CTreeCtrl::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- outer control

CTreeListCtrl::CTreeListCtrl() = default;

// Destroying the window here, while the object is still a CTreeListCtrl, lets its own OnDestroy
// run and close the children.
CTreeListCtrl::~CTreeListCtrl()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CTreeListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(nullptr, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CTreeListCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style &= ~static_cast<LONG>(WS_HSCROLL | WS_VSCROLL);
    return CWnd::PreCreateWindow(cs);
}

// Creates both children together or neither, and fails until the outer window exists. The header
// comes first because the tree is built with a pointer to it; if the tree fails, the header is
// dropped so that a later call can start again. The height of 20 is provisional until Layout runs.
bool CTreeListCtrl::EnsureChildren()
{
    if (m_pTree)
        return true;
    if (m_hWnd == nullptr)
        return false;
    CRect client;
    GetClientRect(&client);
    auto pHeader = std::make_unique<CHeaderCtrl>();
    if (!pHeader->Create(WS_CHILD | WS_VISIBLE | HDS_FULLDRAG, CRect(0, 0, client.Width(), 20), this, kHeaderId))
        return false;
    if (CFont* pFont = GetFont())
        pHeader->SetFont(pFont);
    m_pHeader = std::move(pHeader);
    auto pTree = std::make_unique<CTreeListInner>(this, m_pHeader.get());
    // The tree takes over the outer control's style, but not its tab stop or group: the outer
    // window is the one tabbed to, and OnSetFocus hands the focus on.
    const DWORD dwStyle = (GetStyle() & ~(WS_TABSTOP | WS_GROUP | WS_POPUP)) | WS_CHILD | WS_VISIBLE;
    if (!pTree->Create(dwStyle, CRect(0, 20, client.Width(), client.Height()), this, kTreeId))
    {
        m_pHeader.reset();
        return false;
    }
    if (CFont* pFont = GetFont())
        pTree->SetFont(pFont);
    m_pTree = std::move(pTree);
    Layout();
    return true;
}

void CTreeListCtrl::Layout()
{
    if (!m_pTree)
        return;
    CRect client;
    GetClientRect(&client);
    const QFontMetrics metrics(GetWidget()->font());
    // The header is as high as a line of text plus 4 pixels, so 16 gives 20. The tree gets the
    // rest, or zero height when nothing is left.
    const int nHeaderHeight = metrics.height() + 4;
    m_pHeader->MoveWindow(0, 0, client.Width(), nHeaderHeight);
    CRect header;
    m_pHeader->GetWindowRect(&header);
    ScreenToClient(&header);
    m_pTree->MoveWindow(header.left, header.bottom, header.Width(), std::max(client.bottom - header.bottom, 0));
}

CHeaderCtrl* CTreeListCtrl::GetHeader()
{
    EnsureChildren();
    return m_pHeader.get();
}

CTreeListInner* CTreeListCtrl::GetTree()
{
    EnsureChildren();
    return m_pTree.get();
}

int CTreeListCtrl::InsertColumn(int nIndex, HDITEM* pItem)
{
    if (!EnsureChildren())
        return -1;
    const int n = m_pHeader->InsertItem(nIndex, pItem);
    // A new column can move the first column's right edge, so the tree's texts are cut anew.
    m_pTree->Abbreviate();
    return n;
}

HTREEITEM CTreeListCtrl::InsertItem(LPCSTR lpszText, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    if (!EnsureChildren())
        return nullptr;
    return m_pTree->InsertRecordItem(lpszText, hParent, hInsertAfter);
}

BOOL CTreeListCtrl::AddColumnText(HTREEITEM hItem, LPCSTR lpszText)
{
    if (!EnsureChildren())
        return FALSE;
    CTreeListInner::Record* pRecord = m_pTree->RecordOf(hItem);
    if (pRecord == nullptr)
        return FALSE;
    // Text and rectangle are added as a pair, since painting and editing use one index for both
    // lists. The rectangle stays empty until the cell is painted.
    pRecord->columns.emplace_back(lpszText != nullptr ? lpszText : "");
    pRecord->cells.emplace_back();
    m_pTree->RepaintRow(hItem);
    return TRUE;
}

// Columns count from 0 among the further ones here, as in GetColumnText and GetCellRect; 0 is the
// cell that EditCell and the notices call column 1.
BOOL CTreeListCtrl::SetColumnText(HTREEITEM hItem, int nColumn, LPCSTR lpszText)
{
    if (!EnsureChildren())
        return FALSE;
    CTreeListInner::Record* pRecord = m_pTree->RecordOf(hItem);
    if (pRecord == nullptr || nColumn < 0 || nColumn >= static_cast<int>(pRecord->columns.size()))
        return FALSE;
    pRecord->columns[static_cast<size_t>(nColumn)] = lpszText != nullptr ? lpszText : "";
    m_pTree->RepaintRow(hItem);
    return TRUE;
}

CString CTreeListCtrl::GetColumnText(HTREEITEM hItem, int nColumn)
{
    if (!EnsureChildren())
        return CString();
    const CTreeListInner::Record* pRecord = m_pTree->RecordOf(hItem);
    if (pRecord == nullptr || nColumn < 0 || nColumn >= static_cast<int>(pRecord->columns.size()))
        return CString();
    return pRecord->columns[static_cast<size_t>(nColumn)];
}

// An unknown item also answers 0, so it cannot be told from an item whose kind is 0.
DWORD_PTR CTreeListCtrl::GetItemKind(HTREEITEM hItem)
{
    if (!EnsureChildren())
        return 0;
    const CTreeListInner::Record* pRecord = m_pTree->RecordOf(hItem);
    return pRecord != nullptr ? pRecord->nKind : 0;
}

BOOL CTreeListCtrl::SetItemKind(HTREEITEM hItem, DWORD_PTR nKind)
{
    if (!EnsureChildren())
        return FALSE;
    CTreeListInner::Record* pRecord = m_pTree->RecordOf(hItem);
    if (pRecord == nullptr)
        return FALSE;
    pRecord->nKind = nKind;
    return TRUE;
}

// Gives the rectangle of the last paint in the inner tree's coordinates; it covers the drawn text,
// not the whole column, and is empty before the first paint.
BOOL CTreeListCtrl::GetCellRect(HTREEITEM hItem, int nColumn, LPRECT lpRect)
{
    if (!EnsureChildren() || lpRect == nullptr)
        return FALSE;
    const CTreeListInner::Record* pRecord = m_pTree->RecordOf(hItem);
    if (pRecord == nullptr || nColumn < 0 || nColumn >= static_cast<int>(pRecord->cells.size()))
        return FALSE;
    *lpRect = pRecord->cells[static_cast<size_t>(nColumn)];
    return TRUE;
}

CEdit* CTreeListCtrl::GetEditWindow()
{
    if (!EnsureChildren())
        return nullptr;
    return m_pTree->GetCellEdit();
}

BOOL CTreeListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (m_pTree && pHeader != nullptr)
    {
        if (pHeader->hwndFrom == m_pHeader.get())
        {
            if (pHeader->code == HDN_ITEMCHANGED)
            {
                m_pTree->Abbreviate();
                m_pTree->RepaintAll();
            }
            return CWnd::OnNotify(wParam, lParam, pResult);
        }
        if (pHeader->hwndFrom == m_pTree.get())
        {
            // Expanding shows children whose texts Abbreviate had to leave whole, so they are cut
            // now. A deleted item's record goes with it.
            if (pHeader->code == TVN_ITEMEXPANDED)
                m_pTree->Abbreviate();
            else if (pHeader->code == TVN_DELETEITEM)
                m_pTree->Forget(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemOld.hItem);
            return CWnd::OnNotify(wParam, lParam, pResult);
        }
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

void CTreeListCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Layout();
}

void CTreeListCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    if (m_pTree)
        m_pTree->SetFocus();
}

void CTreeListCtrl::OnDestroy()
{
    if (m_pTree)
    {
        // The edit is ended first, while the tree and its records can still serve the owner's
        // handler. Records are cleared last, after the tree window has gone.
        m_pTree->EndCellEdit();
        m_pTree->DestroyWindow();
        m_pTree->ForgetAll();
    }
    CWnd::OnDestroy();
}

LRESULT CTreeListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Asks a dialog to leave arrow keys and characters to this control instead of using them to
    // move between controls.
    if (message == WM_GETDLGCODE)
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    return CWnd::DefWindowProc(message, wParam, lParam);
}
