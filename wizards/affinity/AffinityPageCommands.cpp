// The affinity page's toolbar commands that the panes make meaningful; the
// others stay greyed until they are built.
#include "framework/win/CmdUI.h"
#include "framework/win/Messages.h"
#include "model/element/OlvoObject.h"
#include "wizards/affinity/AffinityModel.h"
#include "wizards/affinity/AffinityPageWnd.h"
#include "wizards/affinity/Create.h"
#include "wizards/affinity/KeywordDialog.h"
#include "wizards/affinity/SourceCardPane.h"

#include <QApplication>

namespace
{

constexpr UINT kNewCard = 32773;
constexpr UINT kTextEdit = 32778;
constexpr UINT kCardSelect = 32798;
constexpr UINT kPack = 32784;
constexpr UINT kKeywords = 32801;

} // namespace

// Serves three kinds of call for the five ids: a handler query (pHandlerInfo set) gets TRUE
// without running anything, an update sets the button's state, and a command acts. Other ids, or
// these while there are no panes or page state, go to the base class.
BOOL CCreate::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    auto* pWnd = dynamic_cast<CAffinityPageWnd*>(m_pPanes);
    CAffinityPage* pPage = GetCurrentPageState();
    const bool bKnown = nID == kNewCard || nID == kTextEdit || nID == kCardSelect || nID == kPack || nID == kKeywords;
    if (!bKnown || pWnd == nullptr || pPage == nullptr)
        return CPropertyPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (pHandlerInfo != nullptr)
        return TRUE;
    CSourceCardPane& pane = *pWnd->GetSourcePane();
    if (nCode == CN_UPDATE_COMMAND_UI)
    {
        // pExtra is read as a CCmdUI under this notification code alone, so the cast has to stay
        // inside this branch.
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if (pCmdUI == nullptr)
            return FALSE;
        switch (nID)
        {
        case kNewCard:
        case kPack:
            pCmdUI->Enable(!IsCollecting());
            break;
        case kTextEdit:
        case kCardSelect:
            // Comparing two booleans checks exactly one of the pair: in text edit mode kTextEdit
            // gives true == true, so 1, and kCardSelect gives true == false, so 0.
            pCmdUI->Enable(TRUE);
            // Left as it is while the button is held, so it does not flicker.
            if ((QApplication::mouseButtons() & Qt::LeftButton) == 0)
                pCmdUI->SetCheck((GetTextEditMode() != 0) == (nID == kTextEdit) ? 1 : 0);
            break;
        default:
            pCmdUI->Enable(TRUE);
            break;
        }
        return TRUE;
    }
    if (nCode != CN_COMMAND)
        return FALSE;
    switch (nID)
    {
    case kNewCard: {
        // The greyed button is not relied on: the command itself also does nothing while
        // collecting.
        if (IsCollecting())
            return TRUE;
        // Committed before NewCard adds an entry and Refill runs, so text in an open cell goes to
        // the card it was typed for.
        pane.CommitCellEdits();
        const int nEntry = pPage->NewCard(pPage->nCurrentCategory, m_pHighestId);
        pane.Refill();
        pane.UpdateCategoryTab(pPage->nCurrentCategory);
        pane.Invalidate();
        pane.UpdateWindow();
        pane.EditCard(nEntry);
        SetChanged();
        break;
    }
    case kTextEdit:
        SetTextEditMode(TRUE);
        // While collecting, the entries of every category, the trash included, lose their
        // selection when text editing starts.
        if (IsCollecting())
            for (const auto& pCategory : pPage->categories)
                for (const auto& pEntry : pCategory->cards)
                    pEntry->pElement->SetSelect(false);
        pane.ShowCellEdits(TRUE);
        pane.Invalidate();
        break;
    case kCardSelect:
        SetTextEditMode(FALSE);
        pane.ShowCellEdits(FALSE);
        pane.Invalidate();
        break;
    case kPack:
        if (!IsCollecting())
            PackCategory(*pPage);
        break;
    case kKeywords: {
        CKeywordDialog dlg(this, this);
        dlg.DoModal();
        break;
    }
    default:
        break;
    }
    return TRUE;
}
