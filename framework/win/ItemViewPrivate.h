// What the list view and the tree view share: the widget that stands for the
// control (the Qt item views inside it take no focus, so every key reaches
// the control's procedure first), the views' mouse as the control's own
// messages, the in-place label editor and image-list images for painting.
// Not for code above the framework.
#pragma once

#include "framework/win/Edit.h"
#include "framework/win/ImageList.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractItemView;
class QPainter;

// The control's widget; the item view shown fills it.
class CItemViewHost : public QWidget
{
public:
    explicit CItemViewHost(QWidget* pParent);
    void SetView(QAbstractItemView* pView);
    QAbstractItemView* View() const { return m_pView; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    QAbstractItemView* m_pView = nullptr;
};

// Puts a view inside the host, without focus of its own, and hands its
// viewport's presses, releases, double clicks and moves to the control's
// procedure as WM_xBUTTONxxx / WM_MOUSEMOVE in the control's client
// coordinates, so that Qt never selects or expands anything itself.
// onPaint, when given, runs (later, from the event loop) whenever the
// viewport paints.
void AfxAdoptItemView(CWnd* pCtl, CItemViewHost* pHost, QAbstractItemView* pView,
                      std::function<void()> onPaint = nullptr);

// A point of the control's client area in the view's viewport, and back.
QPoint AfxToViewport(const CItemViewHost* pHost, QPoint pt);
QPoint AfxFromViewport(const CItemViewHost* pHost, QPoint pt);

// The size of an image list's images; empty without a list.
QSize AfxImageListSize(HIMAGELIST hList);
// Image nImage of a list, drawn transparently (ILD_ flags added) on a
// background colour; null when there is no such image.
QImage AfxImageListImage(HIMAGELIST hList, int nImage, const QColor& background, UINT nStyle);

// The check box the platform draws for state images 1 and 2 when the
// program gave no state image list, centred in the state image's place.
void AfxDrawItemCheckBox(QPainter* pPainter, const QRect& place, bool bChecked, bool bEnabled);

// What the control does on gaining or losing the focus besides the window's
// default: the items repaint (the focused one shows it) and the parent hears
// NM_SETFOCUS / NM_KILLFOCUS.
void AfxItemViewFocusChanged(CWnd* pCtl, QAbstractItemView* pView, bool bGained);
// WM_CONTEXTMENU of a child control goes on to its parent; 0 when none.
LRESULT AfxPassContextMenu(CWnd* pCtl, WPARAM wParam, LPARAM lParam);

// An item's state image nStateImage (1 up; 0 draws nothing) at its place:
// image nImage of the state image list, or without a list the check box
// of state images 1 and 2.
void AfxDrawItemStateImage(QPainter* pPainter, HIMAGELIST hState, int nImage, UINT nStateImage, const QRect& place,
                           const QColor& behind, bool bEnabled);
// The focus rectangle round an item, in the host's style.
void AfxDrawItemFocus(QPainter* pPainter, QWidget* pHost, const QRect& rect, const QColor& background);

// The edit of a label being edited: Enter ends it keeping the text, Escape
// ends it dropping the text, and so does losing the focus (keeping it); it
// wants every key so that a dialog does not take Enter or Escape.
class CLabelEdit : public CEdit
{
public:
    std::function<void(bool bAccept)> onEnd;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void End(bool bAccept);
};

// Whether an item's text pointer holds a text: (LPSTR)-1 asks the parent
// for the text, which is not built.
inline bool AfxIsItemTextPointer(LPCSTR p)
{
    return p != nullptr && p != reinterpret_cast<LPCSTR>(static_cast<INT_PTR>(-1));
}

// The editor of an item's label, made hidden at rc (the control's client
// coordinates) with the label's text; null when it cannot be made.
std::unique_ptr<CLabelEdit> AfxCreateLabelEdit(CWnd* pCtl, DWORD dwStyle, const CRect& rc, const CString& strText);
// Shows an editor the parent let begin, raised, focused, its whole text
// selected; onEnd runs when it ends.
void AfxShowLabelEdit(CLabelEdit* pEdit, std::function<void(bool bAccept)> onEnd);

// Hides an editor that ends, its onEnd cleared, and gives its text; true
// when it had the focus (which then goes back to the control).
bool AfxCloseLabelEdit(CLabelEdit* pEdit, CString& strText);

// How far the pointer moves with a button down before a drag begins.
constexpr int kItemDragDistance = 4;
