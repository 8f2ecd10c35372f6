// Links in eight directions and card arrangements: the easy-connect
// palette's commands, its link-object menu, and the island's card
// arrangements, thin handlers over the editing command layer.
#include "document/OlvoDoc.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Cursor.h"
#include "framework/win/Menu.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/ProgramMenus.h"
#include "ui/bars/OlvoToolBar.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/CardArrangements.h"
#include "views/editing/LinkCommands.h"

namespace
{

// "ラクラク接続用のメニュー": the kinds of the new element and the arrow heads.
constexpr UINT kLinkObjectMenu = 464;

// The screen rectangle of the command's button on the first shown toolbar
// that has it: the easy-connect palette of the main frame, or of the
// in-place frame while the document is edited in place.
bool FindShownButton(UINT nID, CRect& rcScreen)
{
    for (COlvoToolBar* pBar : g_toolBars)
    {
        if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr || !pBar->IsVisible())
            continue;
        const int nIndex = pBar->CommandToIndex(nID);
        if (nIndex < 0)
            continue;
        pBar->GetItemRect(nIndex, &rcScreen);
        pBar->ClientToScreen(&rcScreen);
        return true;
    }
    return false;
}

} // namespace

void CDiagramView::OnCreateLinkedObject(UINT nID)
{
    const int nDirection = LinkDirectionOfCommand(nID);
    if (nDirection >= 0)
        CreateLinkedObject(nDirection);
}

void CDiagramView::OnUpdateLinkCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanCreateLinkedElement(MakeEditContext()));
}

COlvoObject* CDiagramView::CreateLinkedObject(int nDirection)
{
    if (!CanCreateLinkedElement(MakeEditContext()))
        return nullptr;
    CLinkedElement made;
    {
        CEditingCommand command(*this, 0);
        CEditContext c = MakeEditContext();
        CEditFeedback f;
        made = CreateLinkedElement(c, f, nDirection, m_nLastShapeTool, m_nEasyConnectArrowMode,
                                   [this](UINT nTool) { return CreateObjectForToolAt(nTool, 0, 0, false); });
        if (made.pElement != nullptr)
        {
            // What clearing the selection forgets: the table border under
            // the pointer.
            Pointer().nBorderCol = -1;
            Pointer().nBorderRow = -1;
        }
        ApplyFeedback(f, &command);
    }
    if (made.pElement == nullptr)
        return nullptr;
    EditTextIfTextKind(made.pElement);
    return made.pElement;
}

void CDiagramView::OnLinkObjectMenu()
{
    if (!CanCreateLinkedElement(MakeEditContext()))
        return;
    RegisterProgramMenus();
    CMenu menu;
    if (!menu.LoadMenu(kLinkObjectMenu))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    // Under the palette's centre button; at the pointer when the palette is
    // not shown.
    CPoint at;
    CRect rcButton;
    if (FindShownButton(ID_EASY_LINK_OBJECT, rcButton))
        at = CPoint(rcButton.left, rcButton.bottom);
    else
        ::GetCursorPos(&at);
    // A drawing tool chosen now names the element the link commands make
    // instead of becoming the current tool; the choice arrives after the
    // menu closed, so the flag stays a little longer.
    Pointer().bToolPicking = true;
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, AfxGetMainWnd());
    if (GetSafeHwnd() != nullptr)
        SetTimer(kPointerPendingTimer, kLinkPickDelay, nullptr);
    else
        Pointer().bToolPicking = false;
}

void CDiagramView::OnArrangeCards(UINT nID)
{
    if (!CanArrangeCards(MakeEditContext(), nID))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    ArrangeCards(c, f, nID);
    ApplyFeedback(f, &command);
}
