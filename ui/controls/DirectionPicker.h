// CDirectionPicker: a drop-down panel of four three-state buttons, up,
// left, right and down, for the directions in which a frame grows. It is
// opened under an anchor control; while open it has the mouse: a press
// outside closes it, a click on a button toggles it, the button's letter
// toggles it too, and Escape closes it.
#pragma once

#include "framework/win/Button.h"
#include "framework/win/Dialog.h"

#include <memory>

class QObject;

constexpr UINT IDD_DIRECTION_PICKER = 615;
constexpr UINT IDC_GROW_UP = 1290;
constexpr UINT IDC_GROW_LEFT = 1107;
constexpr UINT IDC_GROW_RIGHT = 1108;
constexpr UINT IDC_GROW_DOWN = 1110;

class CDirectionPicker : public CDialog
{
public:
    CDirectionPicker();
    ~CDirectionPicker() override;

    using CDialog::Create;
    // The panel as a modeless dialog of the parent, opened under the
    // parent's control nAnchorID.
    BOOL Create(CWnd* pParent, UINT nAnchorID);
    void Show(bool bShow);
    // Hides the panel and gives the anchor the click that closed it.
    void Close();
    bool IsOpen() const { return m_bOpen; }

    // The states of the buttons (BST_UNCHECKED, BST_CHECKED,
    // BST_INDETERMINATE): up, left, right, down.
    int m_nUp = BST_UNCHECKED;
    int m_nLeft = BST_UNCHECKED;
    int m_nRight = BST_UNCHECKED;
    int m_nDown = BST_UNCHECKED;

    // The template the panel is made from.
    static CDialogTemplate PanelTemplate();

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

    // A key going down while open; true when it is swallowed.
    bool KeyDown(UINT nKey);

private:
    int* StateOf(UINT nID);
    CButton* ButtonAt(CPoint point) const;
    void Toggle(CButton* pButton);

    CWnd* m_pParent = nullptr;
    CWnd* m_pAnchor = nullptr;
    CWnd* m_pFrozen = nullptr;
    CButton* m_pPressed = nullptr;
    bool m_bOpen = false;
    std::unique_ptr<QObject> m_pHook;
};
