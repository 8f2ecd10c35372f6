/*
 * A popup panel of four check buttons that opens below an anchor control. While open it holds the
 * mouse capture and a key filter on the whole application, so the panel itself works out which
 * button is pressed and toggles it. The states live in four members reached through StateOf: Show
 * copies them to the buttons, and Toggle changes member and button together. Create has to come
 * first, and an opened panel must be closed again through Show(false), because opening also stops
 * the active window from redrawing.
 */
#include "ui/controls/DirectionPicker.h"

#include "framework/win/Keys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <cctype>
#include <cstdio>

namespace
{

// The buttons are filled, hit-tested and searched for a mnemonic in this order. Each id needs a
// case in StateOf, whose result Show dereferences.
constexpr UINT kButtons[] = {IDC_GROW_UP, IDC_GROW_LEFT, IDC_GROW_RIGHT, IDC_GROW_DOWN};

// Keys of the whole application go to the panel while it is open.
class CPickerKeyHook : public QObject
{
public:
    explicit CPickerKeyHook(CDirectionPicker* pPicker) : m_pPicker(pPicker) {}

protected:
    bool eventFilter(QObject* pReceiver, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress && pEvent->type() != QEvent::KeyRelease)
            return false;
        // A key the focus widget leaves travels on to its parents: it is
        // seen once, where it was delivered.
        QWidget* pFocus = QApplication::focusWidget();
        auto* pWidget = qobject_cast<QWidget*>(pReceiver);
        // When no widget has the focus, the key is taken at the top-level window instead.
        if (pWidget == nullptr || (pFocus != nullptr ? pWidget != pFocus : !pWidget->isWindow()))
            return false;
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        const int key = pKey->key();
        const bool bSwallowed =
            key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Alt;
        // Releases of the four keys are swallowed while the filter is installed; those of letters
        // and digits go on.
        if (pEvent->type() == QEvent::KeyRelease)
            return bSwallowed;
        // Qt's codes for letters and digits are their ASCII characters, as the virtual-key codes
        // are, so they pass unchanged. A key that leaves this at 0 is not handled.
        UINT vk = 0;
        if (key == Qt::Key_Escape)
            vk = VK_ESCAPE;
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            vk = VK_RETURN;
        else if (key == Qt::Key_Alt)
            vk = VK_MENU;
        else if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
            vk = static_cast<UINT>(key);
        return vk != 0 && m_pPicker->KeyDown(vk);
    }

private:
    CDirectionPicker* m_pPicker;
};

} // namespace

CDirectionPicker::CDirectionPicker() = default;

CDirectionPicker::~CDirectionPicker()
{
    // The filter points back at the panel, so it must not stay installed after it.
    if (m_pHook && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(m_pHook.get());
}

CDialogTemplate CDirectionPicker::PanelTemplate()
{
    CDialogTemplate t;
    t.dwStyle = WS_POPUP | WS_BORDER;
    // This width centres the upper and lower buttons, which are 44 wide: (96 - 44) / 2 = 26.
    t.cx = 96;
    t.cy = 58;
    auto item = [](UINT id, const char* text, int x, int y) {
        CDialogItemTemplate i;
        i.strClass = "Button";
        i.nID = id;
        i.strText = text;
        i.dwStyle = WS_CHILD | WS_VISIBLE | BS_AUTO3STATE;
        i.x = x;
        i.y = y;
        i.cx = 44;
        i.cy = 12;
        return i;
    };
    // KeyDown looks for the "&" and letter in these captions, so a caption without them could not
    // be toggled by key.
    t.items = {
        item(IDC_GROW_UP, "\x8F\xE3\x82\xD6(&T)", 26, 4),     // 上へ(&T)
        item(IDC_GROW_LEFT, "\x8D\xB6\x82\xD6(&L)", 4, 23),   // 左へ(&L)
        item(IDC_GROW_RIGHT, "\x89\x45\x82\xD6(&R)", 50, 23), // 右へ(&R)
        item(IDC_GROW_DOWN, "\x89\xBA\x82\xD6(&B)", 26, 42),  // 下へ(&B)
    };
    return t;
}

BOOL CDirectionPicker::Create(CWnd* pParent, UINT nAnchorID)
{
    m_pParent = pParent;
    if (!CreateIndirect(PanelTemplate(), pParent))
        return FALSE;
    // Without an anchor the panel still works, but Show does not place it and Close posts nothing.
    m_pAnchor = pParent != nullptr ? pParent->GetDlgItem(static_cast<int>(nAnchorID)) : nullptr;
    ShowWindow(SW_HIDE);
    return TRUE;
}

int* CDirectionPicker::StateOf(UINT nID)
{
    switch (nID)
    {
    case IDC_GROW_UP:
        return &m_nUp;
    case IDC_GROW_LEFT:
        return &m_nLeft;
    case IDC_GROW_RIGHT:
        return &m_nRight;
    case IDC_GROW_DOWN:
        return &m_nDown;
    default:
        return nullptr;
    }
}

void CDirectionPicker::Show(bool bShow)
{
    if (GetSafeHwnd() == nullptr)
        return;
    if (bShow)
    {
        if (m_pAnchor != nullptr)
        {
            CRect rcAnchor, rcPanel;
            m_pAnchor->GetWindowRect(&rcAnchor);
            GetWindowRect(&rcPanel);
            // The right edges line up: an anchor ending at 300 and a panel 120 wide put the
            // panel's left edge at 180.
            SetWindowPos(nullptr, rcAnchor.right - rcPanel.Width(), rcAnchor.bottom, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        for (UINT id : kButtons)
            if (auto* pButton = static_cast<CButton*>(GetDlgItem(static_cast<int>(id))))
                pButton->SetCheck(*StateOf(id));
        // The active window is kept from redrawing while the panel is open. The panel leaves
        // itself out, since it has to be drawn.
        m_pFrozen = GetActiveWindow();
        if (m_pFrozen == this)
            m_pFrozen = nullptr;
        if (m_pFrozen != nullptr)
            m_pFrozen->SetRedraw(FALSE);
        // The active window keeps the activation, so keys reach the panel through the filter and
        // not through the focus.
        ShowWindow(SW_SHOWNOACTIVATE);
        // With the capture, clicks outside the panel arrive here too, and OnLButtonDown can close
        // it on them.
        SetCapture();
        if (!m_pHook)
            m_pHook = std::make_unique<CPickerKeyHook>(this);
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->installEventFilter(m_pHook.get());
        m_bOpen = true;
        return;
    }
    if (m_pHook && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(m_pHook.get());
    if (GetCapture() == this)
        ReleaseCapture();
    // The window may have been destroyed while the panel was open. If it still stands, it is
    // repainted in full, as it drew nothing in the meantime.
    if (m_pFrozen != nullptr && IsWindow(m_pFrozen))
    {
        m_pFrozen->SetRedraw(TRUE);
        m_pFrozen->Invalidate();
    }
    m_pFrozen = nullptr;
    m_pPressed = nullptr;
    ShowWindow(SW_HIDE);
    m_bOpen = false;
}

// Closes after a click outside. The panel gives up the capture first; the press is then posted to
// the anchor, so it is handled after the current mouse message. Escape calls Show(false) directly
// and posts no press.
void CDirectionPicker::Close()
{
    Show(false);
    if (m_pAnchor != nullptr && IsWindow(m_pAnchor))
        m_pAnchor->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
}

// Takes a point in the panel's client coordinates; disabled and hidden buttons are passed over.
CButton* CDirectionPicker::ButtonAt(CPoint point) const
{
    for (UINT id : kButtons)
    {
        auto* pButton = static_cast<CButton*>(GetDlgItem(static_cast<int>(id)));
        if (pButton == nullptr || !pButton->IsWindowEnabled() || !pButton->IsWindowVisible())
            continue;
        CRect rc;
        pButton->GetWindowRect(&rc);
        ScreenToClient(&rc);
        if (rc.PtInRect(point))
            return pButton;
    }
    return nullptr;
}

void CDirectionPicker::Toggle(CButton* pButton)
{
    int* pState = StateOf(static_cast<UINT>(pButton->GetDlgCtrlID()));
    if (pState == nullptr)
        return;
    const bool bThreeState = (pButton->GetButtonStyle() & BS_TYPEMASK) == BS_AUTO3STATE;
    int next = BST_UNCHECKED;
    // Three-state buttons go round from unchecked to indeterminate to checked and back to
    // unchecked; others just switch between checked and unchecked.
    if (bThreeState)
        next = *pState == BST_CHECKED ? BST_UNCHECKED : *pState == BST_UNCHECKED ? BST_INDETERMINATE : BST_CHECKED;
    else
        next = *pState == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    *pState = next;
    pButton->SetCheck(next);
}

void CDirectionPicker::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bOpen)
    {
        CDialog::OnLButtonDown(nFlags, point);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(point))
    {
        Close();
        return;
    }
    m_pPressed = ButtonAt(point);
    if (m_pPressed != nullptr)
        m_pPressed->SetState(TRUE);
}

void CDirectionPicker::OnMouseMove(UINT nFlags, CPoint point)
{
    // The pushed look follows the pointer: dragging off the button raises it, and coming back
    // sinks it again.
    if (m_bOpen && m_pPressed != nullptr)
        m_pPressed->SetState(ButtonAt(point) == m_pPressed);
    CDialog::OnMouseMove(nFlags, point);
}

void CDirectionPicker::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bOpen || m_pPressed == nullptr)
    {
        CDialog::OnLButtonUp(nFlags, point);
        return;
    }
    CButton* pButton = m_pPressed;
    m_pPressed = nullptr;
    pButton->SetState(FALSE);
    // A click counts only when the mouse is let go over the button it went down on.
    if (ButtonAt(point) == pButton)
        Toggle(pButton);
}

// The answer tells the key filter whether to swallow the key. Escape, Return and Alt are swallowed
// while the panel is open; letters and digits are answered with false, matched or not, and travel
// on.
bool CDirectionPicker::KeyDown(UINT nKey)
{
    if (!m_bOpen)
        return false;
    if (nKey == VK_ESCAPE)
    {
        Show(false);
        return true;
    }
    if (nKey == VK_RETURN || nKey == VK_MENU)
        return true;
    char mnemonic[3];
    // The key T gives "&T", which fills the three bytes with its terminator and is found in the
    // caption ending in "(&T)". Key and caption are both in upper case, so case does not matter.
    std::snprintf(mnemonic, sizeof(mnemonic), "&%c", static_cast<char>(std::toupper(static_cast<int>(nKey))));
    for (UINT id : kButtons)
    {
        auto* pButton = static_cast<CButton*>(GetDlgItem(static_cast<int>(id)));
        if (pButton == nullptr)
            continue;
        CString text;
        pButton->GetWindowText(text);
        text.MakeUpper();
        if (text.Find(mnemonic) >= 0)
        {
            Toggle(pButton);
            break;
        }
    }
    return false;
}
