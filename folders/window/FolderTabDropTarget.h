// CFolderTabDropTarget: files dragged onto one of the folder window's tabs
// are copied, moved or linked into that tab's folder. A tab stands for the
// target of the shortcut file it carries or, for the tab without one, for
// the folder selected in the folder tree.
//
// The effect follows the keys: Ctrl and Shift link, Ctrl copies, anything
// else moves. A drag with the right button asks at the drop with the
// drop-action menu instead. The tab already shown takes no drop.
//
// What the source hears is what was done: no effect when the drop was
// cancelled, its folder could not be found or nothing was transferred, so a
// source that deletes its files after a move keeps them. A move that left
// any dropped file where it was (a name conflict skipped, a file of a kind
// not transferred) is reported as a copy for the same reason.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/win/DragDrop.h"

class CWnd;

// The folder window as its tab drop target sees it.
class IFolderTabs
{
public:
    virtual ~IFolderTabs() = default;

    // The tab control the target serves.
    virtual CWnd* GetTabControl() = 0;
    // The tab at a point of the tab control's client area, -1 for none.
    virtual int HitTestTab(CPoint point) = 0;
    virtual int GetCurrentTab() = 0;
    // The shortcut file a tab carries; empty for a tab without one.
    virtual CString GetTabShortcut(int nTab) = 0;
    // The folder selected in the folder tree; empty when it has none.
    virtual CString GetTreeFolder() = 0;
    // Whether the dragged data can be dropped; the dropped file list is kept
    // for TakeDroppedFiles.
    virtual BOOL IsAcceptableData(COleDataObject* pDataObject) = 0;
    // The file list IsAcceptableData kept, handed over (the caller frees it);
    // null when none is kept.
    virtual HDROP TakeDroppedFiles() = 0;
};

class CFolderTabDropTarget : public COleDropTarget
{
    DECLARE_DYNAMIC(CFolderTabDropTarget)
public:
    CFolderTabDropTarget();
    ~CFolderTabDropTarget() override;

    // Serves the owner's tab control; FALSE when it cannot take drops.
    BOOL Register(IFolderTabs* pOwner);
    using COleDropTarget::Register;
    void Revoke() override;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override;

private:
    // The effect of the keys of a drag (MK_ flags).
    static DROPEFFECT EffectOfKeys(DWORD dwKeyState);
    // The folder the tab stands for; empty when it cannot be found.
    CString FolderOfTab(int nTab);
    // Carries the drop out; the effect done, DROPEFFECT_NONE for nothing.
    DROPEFFECT Drop(CWnd* pWnd, DROPEFFECT dropEffect, DROPEFFECT dropList, CPoint point);

    IFolderTabs* m_pOwner = nullptr;
    CWnd* m_pTabControl = nullptr;
    bool m_bAcceptable = false;
    // The drag's right-button state, taken over the first tab that can take
    // the drop: the button is up again by the time of the drop.
    bool m_bRightDrag = false;
    bool m_bButtonKnown = false;
};
