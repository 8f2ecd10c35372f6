// CToolButtonDrag: a button or command dragged onto the frame's toolbars
// while the toolbar dialogs are open, and a toolbar combo box widened or
// narrowed by its right edge. The frame around the dragged button and the
// insertion marker are overlay windows above the screen; nothing is read
// back from the screen.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/win/DragOutline.h"
#include "framework/win/WinDefs.h"

#include <memory>

class COlvoToolBar;
class CComboBox;
class CWnd;
class IToolBarCustomizeHost;

class CToolButtonDrag
{
public:
    explicit CToolButtonDrag(IToolBarCustomizeHost* pHost);
    ~CToolButtonDrag();

    // The command being dragged, for the whole process (0: a separator).
    static inline UINT s_nCommand = 0;

    // Cursors: on a target, on a target with Ctrl held, and without one.
    static constexpr UINT kMoveCursor = 773;
    static constexpr UINT kCopyCursor = 774;
    static constexpr UINT kNoTargetCursor = 775;
    static constexpr UINT kComboSizeCursor = 357;
    // How close to a combo box's right edge its width is taken.
    static constexpr int kComboEdge = 4;
    static constexpr int kMaxComboWidth = 512;
    static constexpr int kMarkerWidth = 6;

    // The button of a visible bar under the screen point: its index, -1 for
    // none; pRect gets its screen rectangle.
    static int FindButtonAt(COlvoToolBar* pBar, CPoint ptScreen, CRect* pRect = nullptr);
    // A combo box of the bar whose right edge lies within kComboEdge pixels
    // of the point; its button index, -1 for none.
    static int FindComboEdgeAt(COlvoToolBar* pBar, CPoint ptScreen);
    // Where a drop at the point goes: 0 on a bar holding only the
    // placeholder, else before the first button above or left of the
    // point's middle on its row, else after the last.
    static int InsertionIndex(COlvoToolBar* pBar, CPoint ptScreen);
    static bool HoldsOnlyPlaceholder(COlvoToolBar* pBar);
    static bool IsBoxCommand(UINT nCommand);
    // The bar can take the command: not too wide for the screen already,
    // and no second box of a kind (pSource, when the box is moved within
    // its own bar, does not count as a second).
    static bool CanTake(COlvoToolBar* pBar, UINT nCommand, COlvoToolBar* pSource);
    static int ClampComboWidth(int cx);
    // Lays the bar out for how it stands (floating, docked vertically or
    // horizontally) and lets its frame place it.
    static void CommitLayout(COlvoToolBar* pBar);
    static void AddPlaceholder(COlvoToolBar* pBar);

    // A button of a toolbar; bFromList: a command of the command list.
    void BeginButton(COlvoToolBar* pBar, int nIndex, CPoint ptScreen, bool bCopy);
    void BeginCommand(UINT nCommand);
    // Follows the pointer: target, insertion marker, cursor.
    void Move(CPoint ptScreen, bool bCopy);
    // Ends the drag there; true when a toolbar changed.
    bool Drop(CPoint ptScreen, bool bCopy);
    void Cancel();
    bool IsDragging() const { return m_bDragging; }
    void UpdateCursor(bool bCopy) const;

    void BeginComboResize(COlvoToolBar* pBar, int nIndex, CPoint ptScreen);
    void MoveComboResize(CPoint ptScreen);
    bool DropComboResize(CPoint ptScreen);
    bool IsResizingCombo() const { return m_pComboBar != nullptr; }
    // The frame's rectangle now (screen).
    CRect GetComboFrame() const { return m_rcComboFrame; }

    // Between moves: set by a move over a combo box's right edge.
    bool m_bComboResize = false;

    COlvoToolBar* GetSource() const { return m_pSource; }
    COlvoToolBar* GetTarget() const { return m_pTarget; }
    int GetTargetIndex() const { return m_nTarget; }
    // The overlay windows (screenshots).
    QWidget* GetFrameOverlay() const { return m_pFrame.get(); }
    QWidget* GetMarkerOverlay() const { return m_pMarker.get(); }

private:
    void ShowFrame(const CRect& rc);
    void HideOverlays();
    void ShowMarker(COlvoToolBar* pBar, int nIndex);
    bool IsNoChange(COlvoToolBar* pBar, int nIndex) const;

    IToolBarCustomizeHost* m_pHost;
    bool m_bDragging = false;
    bool m_bFromList = false;
    COlvoToolBar* m_pSource = nullptr;
    int m_nSource = -1;
    COlvoToolBar* m_pTarget = nullptr;
    int m_nTarget = -1;
    CPoint m_ptPress;
    CRect m_rcButton;
    COlvoToolBar* m_pComboBar = nullptr;
    int m_nCombo = -1;
    CRect m_rcCombo;
    CRect m_rcComboFrame;
    std::unique_ptr<CDragOutline> m_pFrame;
    std::unique_ptr<QWidget> m_pMarker;
};
