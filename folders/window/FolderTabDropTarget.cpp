/*
 * Carries files dragged over a tab control into the folder behind the tab under the pointer.
 * OnDragEnter asks the owner once whether the data will do, and OnDragOver answers from that
 * result and a hit test. OnDrop and OnDropEx both end in Drop, which tests the tab again, settles
 * the effect, finds the folder and then takes the file list. The drag flags live from OnDragEnter
 * until the drop, so Drop copies the button state before it clears them.
 */
#include "folders/window/FolderTabDropTarget.h"

#include "foundation/files/Paths.h"
#include "foundation/files/Shortcut.h"
#include "foundation/window/RuntimeMenus.h"
#include "foundation/window/ShellMenus.h"
#include "framework/win/Wnd.h"

#include <vector>

IMPLEMENT_DYNAMIC(CFolderTabDropTarget, COleDropTarget)

namespace
{

// The wait cursor while a drop runs, however it ends.
class CDropWaitCursor
{
public:
    explicit CDropWaitCursor(CCmdTarget* pTarget) : m_pTarget(pTarget) { m_pTarget->BeginWaitCursor(); }
    ~CDropWaitCursor() { m_pTarget->EndWaitCursor(); }
    CDropWaitCursor(const CDropWaitCursor&) = delete;
    CDropWaitCursor& operator=(const CDropWaitCursor&) = delete;

private:
    CCmdTarget* m_pTarget;
};

// The paths of a drop block, read before the transfer frees it. Names that
// do not fit the platform's buffer are left out: the transfer skips them too.
std::vector<CString> DroppedPaths(HDROP hDrop)
{
    std::vector<CString> paths;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT nCount = DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < nCount; ++i)
    {
        // Without a buffer the call returns the length without the terminator, so 259 characters
        // still fit the 260 of MAX_PATH and 260 do not.
        if (DragQueryFile(hDrop, i, nullptr, 0) >= static_cast<UINT>(MAX_PATH))
            continue;
        char szFile[MAX_PATH] = {};
        if (DragQueryFile(hDrop, i, szFile, MAX_PATH) > 0)
            paths.emplace_back(szFile);
    }
    return paths;
}

// A dismissed menu falls to the default and gives no effect, which Drop takes as a cancelled drop.
DROPEFFECT EffectOfMenuChoice(int nChoice)
{
    switch (nChoice)
    {
    case kDropMove:
        return DROPEFFECT_MOVE;
    case kDropCopy:
        return DROPEFFECT_COPY;
    case kDropLink:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}

// An effect may carry several bits. Move is tested first, so copy and move together count as a
// move; copy is what remains.
int OperationOfEffect(DROPEFFECT effect)
{
    if (effect & DROPEFFECT_MOVE)
        return kDropMove;
    if (effect & DROPEFFECT_LINK)
        return kDropLink;
    return kDropCopy;
}

} // namespace

CFolderTabDropTarget::CFolderTabDropTarget() = default;

CFolderTabDropTarget::~CFolderTabDropTarget() = default;

BOOL CFolderTabDropTarget::Register(IFolderTabs* pOwner)
{
    CWnd* pTabControl = pOwner != nullptr ? pOwner->GetTabControl() : nullptr;
    // The members are set after the base class has registered the control, so a failed
    // registration does not store the new owner.
    if (pTabControl == nullptr || !COleDropTarget::Register(pTabControl))
        return FALSE;
    m_pOwner = pOwner;
    m_pTabControl = pTabControl;
    return TRUE;
}

void CFolderTabDropTarget::Revoke()
{
    COleDropTarget::Revoke();
    // Without an owner the drag handlers and Drop answer with no effect.
    m_pOwner = nullptr;
    m_pTabControl = nullptr;
    m_bAcceptable = false;
    m_bRightDrag = false;
    m_bButtonKnown = false;
}

DROPEFFECT CFolderTabDropTarget::EffectOfKeys(DWORD dwKeyState)
{
    // The pair is tested before Ctrl alone, which would otherwise turn a link into a copy. Shift
    // alone falls through to a move.
    if ((dwKeyState & MK_CONTROL) && (dwKeyState & MK_SHIFT))
        return DROPEFFECT_LINK;
    if (dwKeyState & MK_CONTROL)
        return DROPEFFECT_COPY;
    return DROPEFFECT_MOVE;
}

DROPEFFECT CFolderTabDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    // Asked once a drag: the owner also keeps the file list at this call, and Drop collects it
    // later.
    m_bAcceptable = m_pOwner != nullptr && m_pOwner->IsAcceptableData(pDataObject);
    m_bRightDrag = false;
    m_bButtonKnown = false;
    return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT CFolderTabDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD dwKeyState, CPoint point)
{
    if (!m_bAcceptable || m_pOwner == nullptr)
        return DROPEFFECT_NONE;
    const int nTab = m_pOwner->HitTestTab(point);
    if (nTab < 0 || nTab == m_pOwner->GetCurrentTab())
        return DROPEFFECT_NONE;
    if (!m_bButtonKnown)
    {
        m_bRightDrag = (dwKeyState & MK_RBUTTON) != 0;
        m_bButtonKnown = true;
    }
    return EffectOfKeys(dwKeyState);
}

void CFolderTabDropTarget::OnDragLeave(CWnd*)
{
    m_bRightDrag = false;
    m_bButtonKnown = false;
}

BOOL CFolderTabDropTarget::OnDrop(CWnd* pWnd, COleDataObject*, DROPEFFECT dropEffect, CPoint point)
{
    // The proposed effect also serves as the list of allowed ones, so on this way a menu choice
    // has to match it to be carried out.
    return Drop(pWnd, dropEffect, dropEffect, point) != DROPEFFECT_NONE ? TRUE : FALSE;
}

DROPEFFECT CFolderTabDropTarget::OnDropEx(CWnd* pWnd, COleDataObject*, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                          CPoint point)
{
    // The effect done is reported here, whatever the drag proposed.
    return Drop(pWnd, dropDefault, dropList, point);
}

CString CFolderTabDropTarget::FolderOfTab(int nTab)
{
    const CString strShortcut = m_pOwner->GetTabShortcut(nTab);
    if (strShortcut.IsEmpty())
        return m_pOwner->GetTreeFolder();
    ShortcutInfo info;
    // An unreadable shortcut gives an empty folder, and Drop then leaves the files alone.
    if (!ReadShortcut(strShortcut, info))
        return CString();
    return info.m_strTargetPath;
}

DROPEFFECT CFolderTabDropTarget::Drop(CWnd* pWnd, DROPEFFECT dropEffect, DROPEFFECT dropList, CPoint point)
{
    const bool bRightDrag = m_bRightDrag;
    m_bRightDrag = false;
    m_bButtonKnown = false;
    if (!m_bAcceptable || m_pOwner == nullptr)
        return DROPEFFECT_NONE;
    // Another drop needs a new OnDragEnter first, since the file list can be taken once.
    m_bAcceptable = false;
    const CDropWaitCursor wait(this);
    const int nTab = m_pOwner->HitTestTab(point);
    if (nTab < 0 || nTab == m_pOwner->GetCurrentTab())
        return DROPEFFECT_NONE;

    DROPEFFECT effect = dropEffect;
    if (bRightDrag)
    {
        // The drop point is in client coordinates, while the menu is placed on the screen.
        CPoint at = point;
        if (pWnd != nullptr)
            pWnd->ClientToScreen(&at);
        effect = EffectOfMenuChoice(ShowDropActionMenu(pWnd, at.x, at.y));
        // A choice the source does not allow would act on files it keeps
        // to itself (and be reported to it as nothing done).
        if ((effect & dropList) == 0)
            return DROPEFFECT_NONE;
    }
    if (effect == DROPEFFECT_NONE)
        return DROPEFFECT_NONE;

    // The folder is found before the list is taken: the caller of TakeDroppedFiles has to free it,
    // so a return up to here leaves it with the owner.
    const CString strFolder = FolderOfTab(nTab);
    if (strFolder.IsEmpty())
        return DROPEFFECT_NONE;
    const HDROP hDrop = m_pOwner->TakeDroppedFiles();
    if (hDrop == nullptr)
        return DROPEFFECT_NONE;
    const std::vector<CString> dropped = DroppedPaths(hDrop);
    const int nOperation = OperationOfEffect(effect);
    if (!TransferDroppedFiles(m_pTabControl, hDrop, strFolder, nOperation, nullptr, nullptr))
        return DROPEFFECT_NONE;
    if (nOperation == kDropMove)
    {
        // A source that deletes what it moved must keep what stayed here.
        for (const CString& strFile : dropped)
        {
            if (FileExists(strFile))
                return DROPEFFECT_COPY;
        }
        return DROPEFFECT_MOVE;
    }
    return nOperation == kDropLink ? DROPEFFECT_LINK : DROPEFFECT_COPY;
}
