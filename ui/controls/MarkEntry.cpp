/*
 * Edits a table cell through a combo box and writes each change straight into the cell, with no
 * separate commit step. Create places the box, hooks the Tab key and fills the list from the
 * cell's data block; after that, typing and picking arrive as reflected notifications in
 * OnChildNotify, which store the text and set m_bChanged. Tab goes from the event filter to
 * OnTabKey and on to the element services. The cell is held by a plain pointer that the box never
 * deletes, so it must outlive the editing.
 */
#include "ui/controls/MarkEntry.h"

#include "foundation/text/StringTokenizer.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Messages.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CMarkEntry, CComboBox)

namespace
{

// The list hangs below the cell by this much.
constexpr int kListHeight = 256;

// Tab and Shift+Tab reach the box before the toolkit moves the focus.
class CTabFilter : public QObject
{
public:
    CTabFilter(CMarkEntry* pEntry, QObject* pParent) : QObject(pParent), m_pEntry(pEntry) {}

protected:
    // Returning true swallows the key; false lets it go on to its usual handling, as when OnTabKey
    // finds no field to move to.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // A key left unhandled travels on to the parents: Tab is looked at
        // once, where it was typed.
        if (pObject != QApplication::focusWidget())
            return false;
        // The filter is a child of the box's widget, which goes with the box.
        if (pEvent->type() != QEvent::KeyPress)
            return false;
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->key() == Qt::Key_Tab && (pKey->modifiers() & Qt::ShiftModifier) == 0)
            return m_pEntry->OnTabKey(false);
        // Qt usually reports Shift+Tab as a key of its own, Backtab, but both forms are taken as a
        // step back.
        if (pKey->key() == Qt::Key_Backtab || (pKey->key() == Qt::Key_Tab && (pKey->modifiers() & Qt::ShiftModifier)))
            return m_pEntry->OnTabKey(true);
        return false;
    }

private:
    CMarkEntry* m_pEntry;
};

} // namespace

CMarkEntry::CMarkEntry() = default;
CMarkEntry::~CMarkEntry() = default;

BOOL CMarkEntry::Create(COlvoObject* pCell, CWnd* pParent, DWORD dwStyle, const RECT& rect)
{
    // The members are set before the window exists because the item heights and FillMarks below
    // read them.
    m_pCell = pCell;
    m_rcCell = rect;
    m_bChanged = false;
    CRect rcBox(rect);
    // A combo box's creation height includes its dropped list: a cell 20 high gives a box of 276.
    rcBox.bottom += kListHeight;
    if (!CComboBox::Create(dwStyle | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           rcBox, pParent, static_cast<UINT>(-1)))
        return FALSE;
    InstallTabFilter();
    // Index 0 sets the height of the list's items, -1 that of the edit part. A cell 20 high gives
    // 14 for both, and one of 6 or less still gets 1.
    SetItemHeight(0, static_cast<UINT>(std::max(1, m_rcCell.Height() - 6)));
    SetItemHeight(-1, static_cast<UINT>(std::max(1, m_rcCell.Height() - 6)));
    FillMarks();
    return TRUE;
}

// Takes the first tab-separated field of each line as a mark: "A", tab, "x", newline, "B" gives
// the items A and B. The cell's present text is looked up only after the list is filled, since the
// search runs over the items.
void CMarkEntry::FillMarks()
{
    if (m_pCell == nullptr)
        return;
    const DWORD nSize = m_pCell->m_ObjectData.InherentDataSize;
    if (m_pCell->m_pInherentData != nullptr && nSize > 0)
    {
        // The block need not end with a NUL.
        const std::string block(reinterpret_cast<const char*>(m_pCell->m_pInherentData), nSize);
        CStringTokenizer lines(block.c_str(), "\n");
        while (lines.HasMore())
        {
            CStringTokenizer fields(lines.GetNext(), "\t");
            // A line whose first field is empty adds no item.
            if (fields.GetCount() > 0 && fields.GetAt(0)[0] != '\0')
                AddString(fields.GetAt(0));
        }
    }
    const char* pszText = m_pCell->GetText();
    const CString text(pszText != nullptr ? pszText : "");
    const int nFound = FindStringExact(-1, text);
    if (nFound >= 0)
        SetCurSel(nFound);
    else
        SetWindowText(text);
}

void CMarkEntry::StoreText()
{
    if (m_pCell == nullptr)
        return;
    CString text;
    GetWindowText(text);
    // This runs at each edit change, so the cell holds even a half-typed text.
    m_pCell->SetText(text);
    m_bChanged = true;
}

BOOL CMarkEntry::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_EDITCHANGE)
    {
        StoreText();
        // FALSE lets the parent see the notification as well; the box has only taken its share of
        // it.
        return FALSE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE)
    {
        // The edit part shows the pick only after this notification, so the
        // picked item's own text is stored.
        const int nSel = GetCurSel();
        if (nSel >= 0 && m_pCell != nullptr)
        {
            CString text;
            GetLBText(nSel, text);
            m_pCell->SetText(text);
            m_bChanged = true;
        }
        return FALSE;
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

// Without a cell or services the key is not taken and the filter passes it on. Otherwise the
// answer of the service decides.
bool CMarkEntry::OnTabKey(bool bShift)
{
    IElementServices* pServices = GetElementServices();
    if (m_pCell == nullptr || pServices == nullptr)
        return false;
    return bShift ? pServices->EditPreviousField(*m_pCell) : pServices->EditNextField(*m_pCell);
}

void CMarkEntry::InstallTabFilter()
{
    // Installed last, so it sees Tab before the window layer's own key
    // handling turns it into dialog navigation.
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr)
        return;
    auto* pFilter = new CTabFilter(this, pWidget);
    pWidget->installEventFilter(pFilter);
    // In an editable box the focus may lie in the inner line edit, and the filter looks only at
    // the focused object, so both get it. Line edits made later would not be covered.
    for (QLineEdit* pEdit : pWidget->findChildren<QLineEdit*>())
        pEdit->installEventFilter(pFilter);
}

void CMarkEntry::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (lpDIS == nullptr)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (pDC == nullptr)
        return;
    CRect rc(lpDIS->rcItem);
    // DrawFocusRect inverts pixels, so drawing it a second time removes it. A pure focus change
    // therefore needs no repainting of the item.
    if (lpDIS->itemAction == ODA_FOCUS)
    {
        pDC->DrawFocusRect(&rc);
        return;
    }
    int nBack = COLOR_WINDOW;
    int nText = COLOR_WINDOWTEXT;
    // Disabled is tested first and so wins over selected.
    if ((lpDIS->itemState & ODS_DISABLED) != 0)
    {
        nBack = COLOR_BTNFACE;
        nText = COLOR_BTNSHADOW;
    }
    else if ((lpDIS->itemState & ODS_SELECTED) != 0)
    {
        nBack = COLOR_HIGHLIGHT;
        nText = COLOR_HIGHLIGHTTEXT;
    }
    pDC->FillSolidRect(&rc, GetSysColor(nBack));
    CString text;
    const int nItem = static_cast<int>(lpDIS->itemID);
    // An itemID of -1 stands for the edit part, which shows the window text; list items are set in
    // by one space.
    if (nItem < 0)
        GetWindowText(text);
    else if (nItem < GetCount())
    {
        GetLBText(nItem, text);
        text = " " + text;
    }
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(nText));
    pDC->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    if ((lpDIS->itemState & ODS_FOCUS) != 0)
        pDC->DrawFocusRect(&rc);
}

// The heights are fixed in Create, so there is nothing to measure.
void CMarkEntry::MeasureItem(LPMEASUREITEMSTRUCT) {}

int CMarkEntry::CompareItem(LPCOMPAREITEMSTRUCT)
{
    // Items count as equal, so this comparison puts them in no order.
    return 0;
}
