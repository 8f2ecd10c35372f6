/*
 * Implements the platform's combo box messages over Qt widgets: a QComboBox for the drop-down
 * kinds, an edit above a list for the simple kind. The public methods send messages, and
 * DefWindowProc answers them from m_items and m_nCurSel, which are the authority; the Qt widgets
 * are brought in line with signals blocked. User actions come the other way, from the widgets
 * through UserSelect, EditEdited and the Popup methods, which update the state and then notify the
 * parent. A parent may destroy the combo while it handles a message, so code that goes on
 * afterwards checks AfxIsLiveWindow first.
 */
#include "framework/win/ComboBox.h"

#include "framework/core/CodePage.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/Keys.h"
#include "framework/win/WndPrivate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace
{

// Insert answers CB_ERRSPACE once the list holds this many items.
constexpr size_t kMaxItems = 0x7FFFFF;
// The limit stored when a program asks for 0 or for more than this.
constexpr int kNoLimit = 0x7FFFFFFE;

// Turns a Qt character index into a byte offset by converting the text before it: in "aあb", index
// 2 gives 3, as あ takes two bytes. An index outside the text is clamped.
int ByteIndexOf(const QString& text, int nIndex)
{
    return FromQString(text.left(std::clamp(nIndex, 0, static_cast<int>(text.size())))).GetLength();
}

// The inverse of ByteIndexOf. An offset inside a double-byte character moves to the character
// after it: in "aあb", byte 1 gives index 1, while bytes 2 and 3 both give 2. An offset past the
// end gives the text's length.
int QtIndexOf(const QString& text, int nByte)
{
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i)
    {
        if (bytes >= nByte)
            return i;
        // Counts at least one byte per character, so the walk advances even if a lone unit
        // converts to nothing.
        bytes += std::max(1, FromQString(QString(text[i])).GetLength());
    }
    return static_cast<int>(text.size());
}

// The edit part takes what code page 932 holds, up to the limit in bytes.
class CComboEditValidator : public QValidator
{
public:
    CComboEditValidator(CComboBox* pCombo, QObject* pParent) : QValidator(pParent), m_pCombo(pCombo) {}
    State validate(QString& input, int&) const override
    {
        if (!AfxIsLiveWindow(m_pCombo))
            return Acceptable;
        bool bLossless = true;
        const CString bytes = FromQString(input, &bLossless);
        // Qt drops an edit that validates as Invalid, so a character the code page lacks does not
        // enter the field.
        if (!bLossless)
            return Invalid;
        // The limit counts bytes: with a limit of 4, two double-byte characters fit and a third is
        // refused. Text put in by setText is not validated.
        return bytes.GetLength() > m_pCombo->ByteLimit() ? Invalid : Acceptable;
    }

private:
    CComboBox* m_pCombo;
};

// The drop-down kinds: the combo box hears when the list drops and closes,
// and which item (if any) the user picked.
class CComboWidget : public QComboBox
{
public:
    CComboWidget(CComboBox* pCombo, QWidget* pParent) : QComboBox(pParent), m_pCombo(pCombo) {}

    void showPopup() override
    {
        // A second call while the list is open must not notify the parent of another drop.
        if (!AfxIsLiveWindow(m_pCombo) || m_bOpen)
            return;
        // The parent hears of the drop before the list shows, so it can still fill it; it may also
        // destroy the combo, hence the check that follows.
        m_pCombo->PopupOpening();
        if (!AfxIsLiveWindow(m_pCombo))
            return;
        if (!m_bFiltered)
        {
            // Qt runs the filter installed last first. Installing after view() has made the popup
            // puts this one ahead of the popup's own.
            m_bFiltered = true;
            view()->installEventFilter(this);
            view()->viewport()->installEventFilter(this);
        }
        // Forgets the pick of the previous opening; a list closed without a new pick then counts
        // as cancelled.
        m_nPicked = -1;
        m_bOpen = true;
        QComboBox::showPopup();
        // The list can have closed again while it was being shown.
        if (m_bOpen && AfxIsLiveWindow(m_pCombo))
            m_pCombo->PopupShown();
    }
    void hidePopup() override
    {
        // The popup is gone before the parent is told.
        QComboBox::hidePopup();
        if (!m_bOpen)
            return;
        // Cleared before PopupClosed, so repeated hide calls notify once and handlers see the list
        // as closed. Nothing may follow that call, as the parent can destroy this widget in it.
        m_bOpen = false;
        if (AfxIsLiveWindow(m_pCombo))
            m_pCombo->PopupClosed(m_nPicked);
    }
    bool IsOpen() const { return m_bOpen; }

protected:
    // Runs before the toolkit's own filter of the popup, which closes it.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pObject == view()->viewport() && pEvent->type() == QEvent::MouseButtonRelease)
        {
            const QModelIndex at = view()->indexAt(static_cast<QMouseEvent*>(pEvent)->position().toPoint());
            // A release beside the items gives -1, which PopupClosed reports as a cancel.
            m_nPicked = at.isValid() ? at.row() : -1;
        }
        // The toolkit's popup takes Enter already as a shortcut override.
        else if (pObject == view() &&
                 (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride))
        {
            const int key = static_cast<QKeyEvent*>(pEvent)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_nPicked = view()->currentIndex().row();
        }
        return QComboBox::eventFilter(pObject, pEvent);
    }
    void paintEvent(QPaintEvent* pEvent) override
    {
        // Only an owner-drawn combo without an edit field paints its field here; the others leave
        // it to Qt.
        if (!AfxIsLiveWindow(m_pCombo) || !m_pCombo->OwnerDrawn() || isEditable())
        {
            QComboBox::paintEvent(pEvent);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Text and icon are emptied so the style draws just the frame and arrow, and the owner's
        // drawing fills the field.
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        m_pCombo->PaintItem(&painter, field, m_pCombo->GetCurSel(), hasFocus(), hasFocus(), true);
    }

private:
    CComboBox* m_pCombo;
    // The row picked in this opening, -1 for none; PopupClosed receives it.
    int m_nPicked = -1;
    bool m_bOpen = false;
    bool m_bFiltered = false;
};

// CBS_SIMPLE: the edit over an always shown list.
class CSimpleComboWidget : public QWidget
{
public:
    CSimpleComboWidget(CComboBox* pCombo, QWidget* pParent) : QWidget(pParent), m_pCombo(pCombo)
    {
        auto* pLayout = new QVBoxLayout(this);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->setSpacing(1);
        edit = new QLineEdit(this);
        list = new QListWidget(this);
        // Clicking the list must leave the focus in the edit, where the focus events and arrow
        // keys are watched.
        list->setFocusPolicy(Qt::NoFocus);
        pLayout->addWidget(edit);
        pLayout->addWidget(list, 1);
        // Focus given to the combo as a whole lands in the edit.
        setFocusProxy(edit);
        setFocusPolicy(Qt::StrongFocus);
        edit->installEventFilter(this);
    }

    QLineEdit* edit;
    QListWidget* list;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // Returning false lets the event go on to its widget.
        if (pObject != edit || !AfxIsLiveWindow(m_pCombo))
            return false;
        switch (pEvent->type())
        {
        case QEvent::FocusIn:
            m_pCombo->EditFocus(true);
            break;
        case QEvent::FocusOut:
            m_pCombo->EditFocus(false);
            break;
        case QEvent::KeyPress: {
            // The arrows in the edit move through the list.
            const int key = static_cast<QKeyEvent*>(pEvent)->key();
            // Sent to the combo as WM_KEYDOWN, so the arrows follow the same selection code as the
            // other kinds. Returning true keeps the key from the edit.
            if (key == Qt::Key_Up || key == Qt::Key_Down)
            {
                ::SendMessage(m_pCombo, WM_KEYDOWN, key == Qt::Key_Up ? VK_UP : VK_DOWN, 0);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    CComboBox* m_pCombo;
};

} // namespace

CComboBox::CComboBox() = default;

CComboBox::~CComboBox()
{
    // Must happen here: once the base destructor runs, virtual calls no longer reach this class,
    // and its WM_DESTROY handling would be skipped.
    DestroyWindow();
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ComboBox", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    // Style and text are kept here because CreateWidget takes neither as a parameter, yet picks
    // the kind of widget and its first text by them.
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    m_strCreateText = cs.lpszName != nullptr ? cs.lpszName : "";
    return CWnd::PreCreateWindow(cs);
}

QWidget* CComboBox::CreateWidget(QWidget* pParentWidget)
{
    const DWORD style = m_dwCreateStyle;
    // The low two bits hold the kind: simple, drop-down or drop-down list.
    const DWORD type = style & 0x3;
    const bool bOwnerDraw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    QLineEdit* pEdit = nullptr;
    QWidget* pResult = nullptr;
    QAbstractItemView* pView = nullptr;
    if (type == CBS_SIMPLE)
    {
        auto* pSimple = new CSimpleComboWidget(this, pParentWidget);
        pEdit = pSimple->edit;
        pView = pSimple->list;
        // The code's own changes to the list run under a signal blocker, so a row arriving here is
        // the user's. The comparison with m_nCurSel drops a repeat of the current selection.
        QObject::connect(pSimple->list, &QListWidget::currentRowChanged, pSimple, [this](int row) {
            if (AfxIsLiveWindow(this) && row >= 0 && row != m_nCurSel)
                UserSelect(row);
        });
        QObject::connect(pSimple->list, &QListWidget::itemDoubleClicked, pSimple, [this]() {
            if (AfxIsLiveWindow(this))
                AfxNotifyParent(this, CBN_DBLCLK);
        });
        pResult = pSimple;
    }
    else
    {
        auto* pCombo = new CComboWidget(this, pParentWidget);
        // Only CBS_DROPDOWN gets an edit field; a drop-down list has no line edit, and EditPart
        // returns null for it.
        pCombo->setEditable(type == CBS_DROPDOWN);
        // Otherwise Enter would add the typed text to Qt's list, which must match m_items row for
        // row.
        pCombo->setInsertPolicy(QComboBox::NoInsert);
        pCombo->setMaxVisibleItems(30);
        if (pCombo->lineEdit() != nullptr)
        {
            // Qt's completer would extend what the user types.
            pCombo->setCompleter(nullptr);
            pEdit = pCombo->lineEdit();
        }
        // A pick outside the popup (the mouse wheel): the user's selection.
        QObject::connect(pCombo, &QComboBox::activated, pCombo, [this, pCombo](int index) {
            // While the list is open, the pick is left to PopupClosed, which notifies in the
            // platform's order. An index equal to m_nCurSel has already been dealt with.
            if (AfxIsLiveWindow(this) && !pCombo->IsOpen() && index >= 0 && index != m_nCurSel &&
                index < static_cast<int>(m_items.size()))
                UserSelect(index);
        });
        pView = pCombo->view();
        pResult = pCombo;
    }
    if (pEdit != nullptr)
    {
        // Qt's own limit counts characters; it is lifted so the validator's byte limit decides
        // alone.
        pEdit->setMaxLength(std::numeric_limits<int>::max());
        pEdit->setValidator(new CComboEditValidator(this, pEdit));
        pEdit->setText(ToQString(m_strCreateText));
        // textEdited fires for the user's edits and not for setText, so text set by the program
        // sends no CBN_EDITUPDATE or CBN_EDITCHANGE.
        QObject::connect(pEdit, &QLineEdit::textEdited, pEdit, [this]() {
            if (AfxIsLiveWindow(this))
                EditEdited();
        });
    }
    if (bOwnerDraw && pView != nullptr)
    {
        // Rows of the list are painted and measured by the same methods that serve the closed
        // field and the messages.
        pView->setItemDelegate(new CListItemDelegate(
            [this](QPainter* p, const QStyleOptionViewItem& o, int row) {
                PaintItem(p, o.rect, row, (o.state & QStyle::State_Selected) != 0,
                          (o.state & QStyle::State_HasFocus) != 0, false);
            },
            [this](int row) { return GetItemHeight(row); }, pView));
    }
    return pResult;
}

QComboBox* CComboBox::Combo() const
{
    // Null for a simple combo as well as before the widget exists; callers use it to tell the
    // kinds apart.
    return qobject_cast<QComboBox*>(GetWidget());
}

QListWidget* CComboBox::SimpleList() const
{
    auto* pSimple = dynamic_cast<CSimpleComboWidget*>(GetWidget());
    return pSimple != nullptr ? pSimple->list : nullptr;
}

// The list when it is on screen: that of a simple combo, or an open drop-down. Null tells the top
// index messages to use the kept m_nTopIndex.
QAbstractItemView* CComboBox::ShownList() const
{
    if (QListWidget* pList = SimpleList())
        return pList;
    auto* pCombo = dynamic_cast<CComboWidget*>(Combo());
    return pCombo != nullptr && pCombo->IsOpen() ? pCombo->view() : nullptr;
}

QLineEdit* CComboBox::EditPart() const
{
    if (QComboBox* pCombo = Combo())
        return pCombo->lineEdit();
    auto* pSimple = dynamic_cast<CSimpleComboWidget*>(GetWidget());
    return pSimple != nullptr ? pSimple->edit : nullptr;
}

bool CComboBox::OwnerDrawn() const
{
    return (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

// Decides what an item is: when false, the lParam of an insert or search is the item's data and
// not a pointer to text.
bool CComboBox::HasStrings() const
{
    return !OwnerDrawn() || (GetStyle() & CBS_HASSTRINGS);
}

int CComboBox::DefaultItemHeight() const
{
    QWidget* w = GetWidget();
    return w != nullptr ? QFontMetrics(w->font()).height() + 2 : 15;
}

// Asks the parent once for the heights of an owner-drawn combo, as late as the first opening or
// the first height query.
void CComboBox::MeasureFixed()
{
    if (m_bMeasured || !OwnerDrawn())
        return;
    // Set before the messages go out, so a parent that asks for a height while measuring does not
    // start this again.
    m_bMeasured = true;
    // The selection field (-1) and, for a fixed list, every item (0).
    for (int id : {-1, 0})
    {
        // With variable heights each item was measured when it was inserted.
        if (id == 0 && !(GetStyle() & CBS_OWNERDRAWFIXED))
            break;
        MEASUREITEMSTRUCT mi{ODT_COMBOBOX,
                             static_cast<UINT>(GetDlgCtrlID()),
                             static_cast<UINT>(id),
                             0,
                             static_cast<UINT>(DefaultItemHeight()),
                             0};
        AfxSendOwnerDrawMessage(this, WM_MEASUREITEM, &mi);
        if (!AfxIsLiveWindow(this))
            return;
        // Starts from the default height if the parent leaves the structure alone, and is held to
        // 1 to 255.
        const int h = static_cast<int>(std::clamp<UINT>(mi.itemHeight, 1, 255));
        // A height already set through CB_SETITEMHEIGHT is not zero and wins over the measured
        // one.
        if (id == -1 && m_nFieldHeight == 0)
            m_nFieldHeight = h;
        else if (id == 0 && m_nItemHeight == 0)
            m_nItemHeight = h;
    }
}

void CComboBox::PaintItem(QPainter* pPainter, const QRect& rect, int nItem, bool bSelected, bool bFocus, bool bField)
{
    const int count = static_cast<int>(m_items.size());
    // A list row must exist, but the field is also drawn with nothing selected, then with item id
    // -1 and data 0.
    if (!bField && (nItem < 0 || nItem >= count))
        return;
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_COMBOBOX;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID());
    di.itemID = nItem >= 0 && nItem < count ? static_cast<UINT>(nItem) : static_cast<UINT>(-1);
    di.itemAction = ODA_DRAWENTIRE;
    if (bSelected)
        di.itemState |= ODS_SELECTED;
    if (bFocus)
        di.itemState |= ODS_FOCUS;
    if (bField)
        di.itemState |= ODS_COMBOBOXEDIT;
    if (!IsWindowEnabled())
        di.itemState |= ODS_DISABLED;
    di.itemData = nItem >= 0 && nItem < count ? m_items[static_cast<size_t>(nItem)].data : 0;
    // The base colour of the palette is handed over along with the request.
    AfxDrawOwnerItem(this, pPainter, rect, di, GetWidget()->palette().color(QPalette::Base));
}

// Adds an item and returns its index, or CB_ERR or CB_ERRSPACE. Everything that can fail or reach
// the parent comes before m_items changes, so a failure leaves the list as it was.
int CComboBox::Insert(int nIndex, LPARAM lParam, bool bSorted)
{
    if (GetWidget() == nullptr)
        return CB_ERR;
    if (m_items.size() >= kMaxItems)
        return CB_ERRSPACE;
    const int count = static_cast<int>(m_items.size());
    CListItem item;
    if (HasStrings())
        item.strText = lParam != 0 ? CString(reinterpret_cast<LPCSTR>(lParam)) : CString();
    else
        item.data = static_cast<DWORD_PTR>(lParam);
    if (bSorted)
    {
        // The position comes from comparing items; a negative answer abandons the insert.
        nIndex = AfxSortedInsertIndex(this, ODT_COMBOBOX, m_items, item, HasStrings());
        if (nIndex < 0)
            return CB_ERR;
    }
    else if (nIndex < 0 || nIndex > count)
    {
        // -1 means append, which is also how an unsorted CB_ADDSTRING arrives; other positions
        // outside 0 to count are errors.
        if (nIndex != -1)
            return CB_ERR;
        nIndex = count;
    }
    if (GetStyle() & CBS_OWNERDRAWVARIABLE)
    {
        // Measured before it is in the list, so the item's data travels in the structure.
        MEASUREITEMSTRUCT mi{ODT_COMBOBOX,
                             static_cast<UINT>(GetDlgCtrlID()),
                             static_cast<UINT>(nIndex),
                             0,
                             static_cast<UINT>(DefaultItemHeight()),
                             item.data};
        AfxSendOwnerDrawMessage(this, WM_MEASUREITEM, &mi);
        if (!AfxIsLiveWindow(this))
            return CB_ERR;
        item.nHeight = static_cast<int>(std::clamp<UINT>(mi.itemHeight, 1, 255));
    }
    const QString text = HasStrings() ? ToQString(item.strText) : QString();
    m_items.insert(m_items.begin() + nIndex, std::move(item));
    // Keeps the same item selected: with 2 selected, inserting at 2 makes it 3, and inserting at 3
    // leaves it 2.
    if (m_nCurSel >= nIndex)
        ++m_nCurSel;
    if (QComboBox* pCombo = Combo())
    {
        const QSignalBlocker block(pCombo);
        // Setting Qt's current index rewrites the edit field, so the user's text is saved and put
        // back.
        const QString edit = pCombo->lineEdit() != nullptr ? pCombo->lineEdit()->text() : QString();
        pCombo->insertItem(nIndex, text);
        // Qt may select the first item added to an empty combo by itself; m_nCurSel decides
        // instead.
        pCombo->setCurrentIndex(m_nCurSel);
        if (pCombo->lineEdit() != nullptr)
            pCombo->lineEdit()->setText(edit);
    }
    else if (QListWidget* pList = SimpleList())
    {
        const QSignalBlocker block(pList);
        pList->insertItem(nIndex, text);
        pList->setCurrentRow(m_nCurSel);
    }
    return nIndex;
}

// The index must be valid; the callers check it or take the last item. The selection follows its
// item: with 3 selected, deleting 1 makes it 2, and deleting 3 leaves none.
void CComboBox::Delete(int nIndex)
{
    // A copy, because the data is still needed for WM_DELETEITEM after the item has left the list.
    const CListItem item = m_items[static_cast<size_t>(nIndex)];
    m_items.erase(m_items.begin() + nIndex);
    if (m_nCurSel == nIndex)
        m_nCurSel = -1;
    else if (m_nCurSel > nIndex)
        --m_nCurSel;
    if (QComboBox* pCombo = Combo())
    {
        const QSignalBlocker block(pCombo);
        const QString edit = pCombo->lineEdit() != nullptr ? pCombo->lineEdit()->text() : QString();
        pCombo->removeItem(nIndex);
        pCombo->setCurrentIndex(m_nCurSel);
        if (pCombo->lineEdit() != nullptr)
            pCombo->lineEdit()->setText(edit);
    }
    else if (QListWidget* pList = SimpleList())
    {
        const QSignalBlocker block(pList);
        // takeItem hands the row over to the caller, who must delete it.
        delete pList->takeItem(nIndex);
        pList->setCurrentRow(m_nCurSel);
    }
    if (OwnerDrawn())
    {
        DELETEITEMSTRUCT di{ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(nIndex), this,
                            item.data};
        // Sent last, when list and widget agree again; the parent may query or destroy the combo
        // in it.
        AfxSendOwnerDrawMessage(this, WM_DELETEITEM, &di);
    }
}

// Sets the selection without telling the parent, as a program's CB_SETCURSEL requires; an index
// out of range selects nothing. UserSelect adds the notification.
void CComboBox::Select(int nIndex)
{
    const int count = static_cast<int>(m_items.size());
    m_nCurSel = nIndex >= 0 && nIndex < count ? nIndex : -1;
    const CString text = m_nCurSel >= 0 && HasStrings() ? m_items[static_cast<size_t>(m_nCurSel)].strText : CString();
    if (QComboBox* pCombo = Combo())
    {
        const QSignalBlocker block(pCombo);
        pCombo->setCurrentIndex(m_nCurSel);
        // Setting an unchanged index paints nothing, so the repaint is asked for explicitly.
        pCombo->update();
    }
    else if (QListWidget* pList = SimpleList())
    {
        const QSignalBlocker block(pList);
        pList->setCurrentRow(m_nCurSel);
        if (m_nCurSel < 0)
            pList->clearSelection();
    }
    if (QLineEdit* pEdit = EditPart())
    {
        // Selecting nothing keeps what the user typed, as on the platform.
        if (m_nCurSel >= 0)
        {
            const QSignalBlocker block(pEdit);
            pEdit->setText(ToQString(text));
            pEdit->selectAll();
            // The stored window text must follow the edit, since the blocked signal reports
            // nothing.
            AfxGetWndPrivate(this)->strText = text;
        }
    }
    else
        AfxGetWndPrivate(this)->strText = text;
}

void CComboBox::UserSelect(int nIndex)
{
    // The state changes first, so a parent that asks for the selection in CBN_SELCHANGE gets the
    // new one.
    Select(nIndex);
    AfxNotifyParent(this, CBN_SELCHANGE);
}

void CComboBox::EditEdited()
{
    QLineEdit* pEdit = EditPart();
    if (pEdit == nullptr)
        return;
    // Stored before the notifications, so the parent reads the new text in either of them.
    AfxGetWndPrivate(this)->strText = FromQString(pEdit->text());
    // Typing over a closed list leaves no entry selected, as on the
    // platform: the text is the user's own now.
    auto* pCombo = dynamic_cast<CComboWidget*>(Combo());
    if (pCombo != nullptr && !pCombo->IsOpen())
        m_nCurSel = -1;
    AfxNotifyParent(this, CBN_EDITUPDATE);
    if (AfxIsLiveWindow(this))
        AfxNotifyParent(this, CBN_EDITCHANGE);
}

void CComboBox::EditFocus(bool bIn)
{
    QWidget* pWidget = GetWidget();
    if (!bIn)
    {
        // Moving between the parts of a simple combo is no loss of focus.
        QWidget* pNow = QApplication::focusWidget();
        if (pNow != nullptr && pWidget != nullptr && pWidget->isAncestorOf(pNow))
            return;
    }
    AfxNotifyParent(this, bIn ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

void CComboBox::PopupOpening()
{
    // Row heights must be known before the list is laid out. Measuring and CBN_DROPDOWN both reach
    // the parent, hence the two checks.
    MeasureFixed();
    if (AfxIsLiveWindow(this))
        AfxNotifyParent(this, CBN_DROPDOWN);
    if (QComboBox* pCombo = Combo(); pCombo != nullptr && AfxIsLiveWindow(this))
    {
        if (m_nDroppedWidth > 0)
            pCombo->view()->setMinimumWidth(m_nDroppedWidth);
        const QSignalBlocker block(pCombo);
        pCombo->setCurrentIndex(m_nCurSel);
    }
}

// The dropped list starts at the kept top index, with the selection in
// view.
void CComboBox::PopupShown()
{
    QComboBox* pCombo = Combo();
    const int count = static_cast<int>(m_items.size());
    // Without a usable kept index, the list stays where Qt opened it.
    if (pCombo == nullptr || m_nTopIndex <= 0 || m_nTopIndex >= count)
        return;
    // The order matters: the kept row goes to the top first, then the list scrolls only as far as
    // the selection needs to be seen.
    pCombo->view()->scrollTo(pCombo->model()->index(m_nTopIndex, 0), QAbstractItemView::PositionAtTop);
    if (m_nCurSel >= 0 && m_nCurSel < count)
        pCombo->view()->scrollTo(pCombo->model()->index(m_nCurSel, 0), QAbstractItemView::EnsureVisible);
}

// Ends an opening in a fixed order: CBN_SELENDOK or CBN_SELENDCANCEL, then CBN_CLOSEUP, then
// CBN_SELCHANGE if the pick differs from the selection. During the first two, CB_GETCURSEL still
// gives the old one.
void CComboBox::PopupClosed(int nPicked)
{
    const int count = static_cast<int>(m_items.size());
    const bool bPicked = nPicked >= 0 && nPicked < count;
    AfxNotifyParent(this, bPicked ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!AfxIsLiveWindow(this))
        return;
    AfxNotifyParent(this, CBN_CLOSEUP);
    if (!AfxIsLiveWindow(this))
        return;
    // Without a new pick, Select puts Qt's index back to m_nCurSel, as Qt may have moved its own
    // while the list was open.
    if (bPicked && nPicked != m_nCurSel)
        UserSelect(nPicked);
    else
        Select(m_nCurSel);
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = static_cast<int>(m_items.size());
    // The sign is kept, because -1 has a meaning in several messages: append, select nothing, the
    // selection field.
    const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const bool bValid = index >= 0 && index < count;
    switch (message)
    {
    case WM_CREATE:
        // The height a drop-down combo is made with includes its dropped
        // list; the closed control is one field high.
        if (QWidget* w = GetWidget(); w != nullptr && Type() != CBS_SIMPLE)
            w->resize(w->width(), w->sizeHint().height());
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (EditPart() != nullptr ? DLGC_HASSETSEL : 0);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        // A simple combo hears of its edit's focus itself.
        if (Type() != CBS_SIMPLE)
            AfxNotifyParent(this, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return r;
    }
    case WM_SETTEXT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (QLineEdit* pEdit = EditPart())
        {
            // The base class has stored the text; the edit is set to match it. m_nCurSel does not
            // change.
            const QSignalBlocker block(pEdit);
            pEdit->setText(ToQString(CString(reinterpret_cast<LPCSTR>(lParam))));
        }
        return r;
    }
    case WM_KEYDOWN: {
        auto* pCombo = dynamic_cast<CComboWidget*>(Combo());
        // An open list handles its keys itself and reports the pick when it closes.
        if (pCombo != nullptr && pCombo->IsOpen())
            return CWnd::DefWindowProc(message, wParam, lParam);
        const bool bList = Type() == CBS_DROPDOWNLIST;
        int next = m_nCurSel;
        switch (static_cast<int>(wParam))
        {
        case VK_UP:
            next = m_nCurSel < 0 ? 0 : std::max(0, m_nCurSel - 1);
            break;
        case VK_DOWN:
            // With nothing selected (-1), this gives 0, the first item; in an empty list it gives
            // -1, which the range test below rejects.
            next = std::min(count - 1, m_nCurSel + 1);
            break;
        case VK_HOME:
        case VK_PRIOR:
            // Where there is an edit field, Home, End and the page keys are left to the base
            // class; in a drop-down list they jump to its ends.
            if (!bList)
                return CWnd::DefWindowProc(message, wParam, lParam);
            next = 0;
            break;
        case VK_END:
        case VK_NEXT:
            if (!bList)
                return CWnd::DefWindowProc(message, wParam, lParam);
            next = count - 1;
            break;
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
        // Down on the last item or Up on the first changes nothing and sends no CBN_SELCHANGE.
        if (next >= 0 && next < count && next != m_nCurSel)
            UserSelect(next);
        return 0;
    }
    case WM_DESTROY:
        if (OwnerDrawn() && AfxIsLiveWindow(GetParent()))
        {
            // The parent gets the chance to release the data of each item before the list is
            // cleared; the loop stops if the combo goes away meanwhile.
            for (int i = 0; i < count && AfxIsLiveWindow(this); ++i)
            {
                DELETEITEMSTRUCT di{ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(i), this,
                                    m_items[static_cast<size_t>(i)].data};
                AfxSendOwnerDrawMessage(this, WM_DELETEITEM, &di);
            }
        }
        m_items.clear();
        return CWnd::DefWindowProc(message, wParam, lParam);
    case CB_ADDSTRING:
        return Insert(-1, lParam, (GetStyle() & CBS_SORT) != 0);
    case CB_INSERTSTRING:
        // An explicit position is honoured even with CBS_SORT.
        return Insert(index, lParam, false);
    case CB_DELETESTRING:
        if (!bValid)
            return CB_ERR;
        Delete(index);
        return static_cast<LRESULT>(m_items.size());
    case CB_RESETCONTENT:
        m_nTopIndex = 0;
        // Goes through Delete one by one, from the end, so an owner-drawn combo sends
        // WM_DELETEITEM for each item.
        while (!m_items.empty() && AfxIsLiveWindow(this))
            Delete(static_cast<int>(m_items.size()) - 1);
        // The edit part is emptied with the list, as on the platform.
        if (EditPart() != nullptr && AfxIsLiveWindow(this))
            DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        return CB_OKAY;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return m_nCurSel;
    case CB_SETCURSEL:
        Select(index);
        // Selecting -1 clears the selection and yet returns CB_ERR, as on the platform.
        return bValid ? index : CB_ERR;
    case CB_GETLBTEXTLEN:
        if (!bValid)
            return CB_ERR;
        // Without strings the "text" is the item's data, so its length is the size of that value,
        // matching what CB_GETLBTEXT copies.
        return HasStrings() ? m_items[static_cast<size_t>(index)].strText.GetLength()
                            : static_cast<LRESULT>(sizeof(DWORD_PTR));
    case CB_GETLBTEXT: {
        if (!bValid || lParam == 0)
            return CB_ERR;
        const CListItem& item = m_items[static_cast<size_t>(index)];
        if (!HasStrings())
        {
            std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof(item.data));
            return sizeof(item.data);
        }
        // Copies the terminator too: the caller's buffer must hold the length from CB_GETLBTEXTLEN
        // plus one.
        std::memcpy(reinterpret_cast<char*>(lParam), item.strText.GetString(),
                    static_cast<size_t>(item.strText.GetLength()) + 1);
        return item.strText.GetLength();
    }
    case CB_GETITEMDATA:
        return bValid ? static_cast<LRESULT>(m_items[static_cast<size_t>(index)].data) : CB_ERR;
    case CB_SETITEMDATA:
        if (!bValid)
            return CB_ERR;
        m_items[static_cast<size_t>(index)].data = static_cast<DWORD_PTR>(lParam);
        return TRUE;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
        // lParam is passed both as text and as data; the flag from HasStrings says which one
        // counts.
        const int found = AfxFindListItem(m_items, index, reinterpret_cast<LPCSTR>(lParam),
                                          static_cast<DWORD_PTR>(lParam), !HasStrings(), message == CB_FINDSTRINGEXACT);
        // Selects without CBN_SELCHANGE, as the request came from the program.
        if (message == CB_SELECTSTRING && found >= 0)
            Select(found);
        return found;
    }
    case CB_GETTOPINDEX:
        // The row at the list's top corner; no row there gives -1, reported as 0.
        if (QAbstractItemView* pList = ShownList())
            return std::max(0, pList->indexAt(QPoint(1, 1)).row());
        // The kept index may be stale: 7 in a list that has shrunk to 5 items is reported as 4,
        // and an empty list gives 0.
        return std::clamp(m_nTopIndex, 0, std::max(0, count - 1));
    case CB_SETTOPINDEX:
        if (!bValid)
            return CB_ERR;
        // Kept even when the list is closed, for PopupShown to apply at the next opening.
        m_nTopIndex = index;
        if (QAbstractItemView* pList = ShownList())
            pList->scrollTo(pList->model()->index(index, 0), QAbstractItemView::PositionAtTop);
        return CB_OKAY;
    case CB_LIMITTEXT:
    case EM_LIMITTEXT:
        if (EditPart() == nullptr)
            return CB_ERR;
        // Text already in the field stays as it is; the validator reads the limit at the next
        // edit.
        m_nLimit = wParam == 0 || wParam > static_cast<WPARAM>(kNoLimit) ? kNoLimit : static_cast<int>(wParam);
        return TRUE;
    case EM_GETLIMITTEXT:
        return m_nLimit;
    case CB_GETEDITSEL: {
        QLineEdit* pEdit = EditPart();
        if (pEdit == nullptr)
            return CB_ERR;
        const QString text = pEdit->text();
        // Without a selection, both ends are the caret.
        int start = pEdit->cursorPosition(), end = start;
        if (pEdit->hasSelectedText())
        {
            start = pEdit->selectionStart();
            end = pEdit->selectionEnd();
        }
        // The platform counts in bytes: with あ selected in "aあb", Qt's 1 and 2 become 1 and 3.
        const int b0 = ByteIndexOf(text, start), b1 = ByteIndexOf(text, end);
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(b0);
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b1);
        // The packed result has 16 bits for each end, so larger offsets are capped at 0xFFFF; the
        // two pointers receive them whole.
        return MAKELONG(static_cast<WORD>(std::min(b0, 0xFFFF)), static_cast<WORD>(std::min(b1, 0xFFFF)));
    }
    case CB_SETEDITSEL:
    case EM_SETSEL: {
        QLineEdit* pEdit = EditPart();
        if (pEdit == nullptr)
            return CB_ERR;
        int nStart = 0, nEnd = 0;
        if (message == CB_SETEDITSEL)
        {
            // Both ends share lParam here; the cast to SHORT turns 0xFFFF back into -1. EM_SETSEL
            // has a full parameter for each end.
            nStart = static_cast<SHORT>(LOWORD(lParam));
            nEnd = static_cast<SHORT>(HIWORD(lParam));
        }
        else
        {
            nStart = static_cast<int>(static_cast<LONG>(wParam));
            nEnd = static_cast<int>(static_cast<LONG>(lParam));
        }
        const QString text = pEdit->text();
        const int len = FromQString(text).GetLength();
        if (nStart == -1)
        {
            pEdit->deselect();
            return TRUE;
        }
        // A negative end means up to the end of the text.
        if (nEnd < 0 || nEnd > len)
            nEnd = len;
        nStart = std::clamp(nStart, 0, len);
        const int a = QtIndexOf(text, nStart), b = QtIndexOf(text, nEnd);
        // Qt wants a start and a length: bytes 1 to 3 of "aあb" become characters 1 to 2, so length
        // 1.
        pEdit->setSelection(a, b - a);
        return TRUE;
    }
    case CB_SHOWDROPDOWN:
        if (QComboBox* pCombo = Combo())
        {
            if (wParam)
                pCombo->showPopup();
            else
                pCombo->hidePopup();
        }
        return TRUE;
    case CB_GETDROPPEDSTATE: {
        auto* pCombo = dynamic_cast<CComboWidget*>(Combo());
        return pCombo != nullptr && pCombo->IsOpen();
    }
    case CB_GETDROPPEDCONTROLRECT: {
        if (lParam == 0)
            return CB_ERR;
        CRect rc;
        GetWindowRect(&rc);
        if (QComboBox* pCombo = Combo())
        {
            // An empty list still counts as one row, and a long one stops at the visible maximum:
            // 50 items of height 16 add 30 * 16 + 2 = 482 to the bottom.
            const int rows = std::min(std::max(count, 1), pCombo->maxVisibleItems());
            rc.bottom += rows * std::max(1, GetItemHeight(0)) + 2;
        }
        *reinterpret_cast<RECT*>(lParam) = rc;
        return TRUE;
    }
    case CB_SETITEMHEIGHT: {
        const auto height = static_cast<int>(LOWORD(lParam));
        if (height <= 0 || height > 255 || index < -1)
            return CB_ERR;
        if (index == -1)
        {
            m_nFieldHeight = height;
            // The closed control is made 6 higher than its field: a field height of 20 gives 26.
            if (QWidget* w = GetWidget(); w != nullptr && Type() != CBS_SIMPLE)
                w->setFixedHeight(height + 6);
        }
        else if (GetStyle() & CBS_OWNERDRAWVARIABLE)
        {
            // With variable heights the index names one item; otherwise the height applies to the
            // whole list, whatever the index.
            if (!bValid)
                return CB_ERR;
            m_items[static_cast<size_t>(index)].nHeight = height;
        }
        else
            m_nItemHeight = height;
        return CB_OKAY;
    }
    case CB_GETITEMHEIGHT:
        // May send WM_MEASUREITEM the first time, so the parent's height is known before an answer
        // is given.
        MeasureFixed();
        if (index == -1)
            return m_nFieldHeight > 0 ? m_nFieldHeight : DefaultItemHeight();
        if ((GetStyle() & CBS_OWNERDRAWVARIABLE) && bValid && m_items[static_cast<size_t>(index)].nHeight > 0)
            return m_items[static_cast<size_t>(index)].nHeight;
        return m_nItemHeight > 0 ? m_nItemHeight : DefaultItemHeight();
    case CB_GETDROPPEDWIDTH:
        // 0 stands for no width set, in which case the control's own width is the answer.
        return m_nDroppedWidth > 0 ? m_nDroppedWidth : (GetWidget() != nullptr ? GetWidget()->width() : 0);
    case CB_SETDROPPEDWIDTH:
        m_nDroppedWidth = std::clamp(index, 0, 0x4000);
        return m_nDroppedWidth;
    case WM_CLEAR:
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
        if (QLineEdit* pEdit = EditPart())
        {
            if (message == WM_CLEAR)
                pEdit->del();
            else if (message == WM_COPY)
                pEdit->copy();
            else if (message == WM_CUT)
                pEdit->cut();
            else
                pEdit->paste();
        }
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// Like the methods after it, sends the message instead of reading m_items, so checks and return
// values are those of DefWindowProc.
int CComboBox::GetCount() const
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0));
}
int CComboBox::GetCurSel() const
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0));
}
int CComboBox::GetTopIndex() const
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETTOPINDEX, 0, 0));
}
int CComboBox::SetTopIndex(int nIndex)
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_SETTOPINDEX, static_cast<WPARAM>(nIndex), 0));
}
int CComboBox::SetCurSel(int nSelect)
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}
DWORD CComboBox::GetEditSel() const
{
    return static_cast<DWORD>(::SendMessage(m_hWnd, CB_GETEDITSEL, 0, 0));
}
BOOL CComboBox::LimitText(int nMaxChars)
{
    // A negative number becomes 0, which CB_LIMITTEXT takes as no limit.
    return static_cast<BOOL>(::SendMessage(m_hWnd, CB_LIMITTEXT, static_cast<WPARAM>(std::max(0, nMaxChars)), 0));
}
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    // Each end is cut to 16 bits; -1 survives as 0xFFFF and is read back as -1.
    return static_cast<BOOL>(::SendMessage(m_hWnd, CB_SETEDITSEL, 0,
                                           MAKELPARAM(static_cast<WORD>(nStartChar), static_cast<WORD>(nEndChar))));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    // The two messages are given so the helper can ask for the length before the text; the cast is
    // needed because it takes a window that is not const.
    rString = AfxGetListItemText(const_cast<CComboBox*>(this), CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex);
}
int CComboBox::GetLBTextLen(int nIndex) const
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // The height travels in the low word, where CB_SETITEMHEIGHT reads it.
    return static_cast<int>(
        ::SendMessage(m_hWnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELONG(cyItemHeight, 0)));
}
int CComboBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0));
}
void CComboBox::ShowDropDown(BOOL bShowIt)
{
    ::SendMessage(m_hWnd, CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt), 0);
}
BOOL CComboBox::GetDroppedState() const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0));
}
void CComboBox::GetDroppedControlRect(LPRECT lprect) const
{
    ::SendMessage(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
}
int CComboBox::GetDroppedWidth() const
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETDROPPEDWIDTH, 0, 0));
}
int CComboBox::SetDroppedWidth(UINT nWidth)
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_SETDROPPEDWIDTH, nWidth, 0));
}
int CComboBox::AddString(LPCSTR lpszString)
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex)
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_DELETESTRING, nIndex, 0));
}
int CComboBox::InsertString(int nIndex, LPCSTR lpszString)
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::ResetContent()
{
    ::SendMessage(m_hWnd, CB_RESETCONTENT, 0, 0);
}
int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart),
                                          reinterpret_cast<LPARAM>(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString)
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::Clear()
{
    ::SendMessage(m_hWnd, WM_CLEAR, 0, 0);
}
void CComboBox::Copy()
{
    ::SendMessage(m_hWnd, WM_COPY, 0, 0);
}
void CComboBox::Cut()
{
    ::SendMessage(m_hWnd, WM_CUT, 0, 0);
}
void CComboBox::Paste()
{
    ::SendMessage(m_hWnd, WM_PASTE, 0, 0);
}

// Empty, like MeasureItem and DeleteItem below: drawing an owner-drawn item is up to a derived
// class or the parent.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    // 0 means equal, so without an override this gives no order to sort by.
    return 0;
}

void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Owner-draw messages that come back from the parent are tried first; those not taken go on to
    // the base class.
    if (AfxReflectOwnerDraw(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
