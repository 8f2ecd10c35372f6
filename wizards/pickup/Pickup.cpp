#include "wizards/pickup/Pickup.h"

#include "document/OlvoPage.h"
#include "document/OlvoPageList.h"
#include "foundation/files/PlatformVersion.h"
#include "foundation/text/JapaneseText.h"
#include "framework/win/CmdUI.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Edit.h"
#include "framework/win/ListCtrl.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "resources/Tamble/Tamble.h"
#include "wizards/pickup/PickupSheet.h"
#include "wizards/pickup/PickupStrings.h"
#include "wizards/pickup/PickupTemplates.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

IMPLEMENT_DYNAMIC(CPickup, CPropertyPage)

namespace
{

// A damaged chain that loops is walked no further than this.
constexpr int kMaxChain = 1 << 22;
constexpr UINT_PTR kRepaintTimer = 0;
constexpr UINT kRepaintDelay = 100;
// Room Vista's wizard pages leave at their right edge.
constexpr int kVistaRightRoom = 8;
constexpr int kListGap = 4;

bool IsListable(const COlvoObject& card)
{
    return card.IsPlainCard() && card.GetParent() == nullptr && card.GetChild() == nullptr;
}

} // namespace

BEGIN_COMMAND_MAP(CPickup, CPropertyPage)
ON_NOTIFY(CLN_CHECKCHANGED, IDC_PICKUP_LIST, &CPickup::OnCheckChanged),
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_PICKUP_LIST, &CPickup::OnEndLabelEdit),
    ON_COMMAND(ID_PICKUP_SORT_CREATION, &CPickup::OnSortCreation),
    ON_COMMAND(ID_PICKUP_SORT_DESCENDING, &CPickup::OnSortDescending),
    ON_COMMAND(ID_PICKUP_SORT_ASCENDING, &CPickup::OnSortAscending),
    ON_UPDATE_COMMAND_UI(ID_PICKUP_SORT_CREATION, &CPickup::OnUpdateSortCreation),
    ON_UPDATE_COMMAND_UI(ID_PICKUP_SORT_DESCENDING, &CPickup::OnUpdateSortDescending),
    ON_UPDATE_COMMAND_UI(ID_PICKUP_SORT_ASCENDING, &CPickup::OnUpdateSortAscending),
    ON_COMMAND(ID_PICKUP_RESET, &CPickup::OnReset), ON_COMMAND(ID_PICKUP_CUT, &CPickup::OnCut),
    ON_COMMAND(ID_PICKUP_COPY, &CPickup::OnCopy), ON_COMMAND(ID_PICKUP_PASTE, &CPickup::OnPaste),
    ON_UPDATE_COMMAND_UI(ID_PICKUP_CUT, &CPickup::OnUpdateCutCopy),
    ON_UPDATE_COMMAND_UI(ID_PICKUP_COPY, &CPickup::OnUpdateCutCopy),
    ON_UPDATE_COMMAND_UI(ID_PICKUP_PASTE, &CPickup::OnUpdatePaste),
    END_COMMAND_MAP()

        CPickup::CPickup(const char* pszTitle, DocumentSettings* pSettings, COlvoPageList* pPages, CStyleTable* pStyles,
                         DWORD* pHighestId)
    : CPropertyPage(IDD_PICKUP_PAGE), m_pszTitle(pszTitle), m_pSettings(pSettings), m_pPages(pPages),
      m_pStyles(pStyles), m_pHighestId(pHighestId), m_pCards(&m_ownCards)
{
    COlvoPage* pPage = pPages != nullptr ? pPages->GetPage(pPages->GetCurrent()) : nullptr;
    int n = 0;
    for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr; p != nullptr && n < kMaxChain;
         p = p->GetNext(), ++n)
    {
        // COlvoObject is no CObject: the array carries the pointers as they are.
        if (p->IsPlainCard() && p->GetParent() == nullptr)
            m_ownCards.Add(reinterpret_cast<CObject*>(p));
    }
    BuildStateImages();
}

CPickup::CPickup(const char* pszTheme, CObArray* pCards)
    : CPropertyPage(IDD_PICKUP_PAGE), m_strTheme(pszTheme != nullptr ? pszTheme : ""), m_pCards(pCards)
{
    BuildStateImages();
}

CPickup::~CPickup()
{
    FreePasses();
}

void CPickup::BuildStateImages()
{
    if (m_stateImages.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0))
    {
        m_stateImages.Add(LoadUncheckMark());
        m_stateImages.Add(LoadCheckMark());
        m_stateImages.Add(LoadIntermediateMark());
    }
}

int CPickup::CardCount() const
{
    return m_pCards != nullptr ? m_pCards->GetSize() : 0;
}

COlvoObject* CPickup::CardAt(int nIndex) const
{
    return reinterpret_cast<COlvoObject*>(m_pCards->GetAt(nIndex));
}

COlvoObject* CPickup::ItemCard(int nItem) const
{
    return reinterpret_cast<COlvoObject*>(m_list.GetItemData(nItem));
}

CPickupWizardSheet* CPickup::Sheet() const
{
    return dynamic_cast<CPickupWizardSheet*>(GetParent());
}

BOOL CPickup::OnInitDialog()
{
    const BOOL bResult = CPropertyPage::OnInitDialog();
    AfxSubclassDlgItem(&m_list, IDC_PICKUP_LIST, this);
    m_list.SetStateImageList(&m_stateImages);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, 100);

    CWnd* pLabel = GetDlgItem(IDC_PICKUP_THEME_LABEL);
    CWnd* pTheme = GetDlgItem(IDC_PICKUP_THEME);
    CWnd* pStatic = GetDlgItem(IDC_PICKUP_THEME_STATIC);
    if (IsFirstMode())
    {
        if (pStatic != nullptr)
            pStatic->ShowWindow(SW_HIDE);
        const COlvoPage* pPage = m_pPages->GetPage(m_pPages->GetCurrent());
        if (pTheme != nullptr && pPage != nullptr)
            pTheme->SetWindowText(pPage->GetTheme());
    }
    else
    {
        if (pLabel != nullptr)
            pLabel->ShowWindow(SW_HIDE);
        if (pTheme != nullptr)
            pTheme->ShowWindow(SW_HIDE);
        CString strShown = PickupString(IDS_PICKUP_THEME_STATIC);
        strShown += m_strTheme;
        if (pStatic != nullptr)
            pStatic->SetWindowText(strShown);
    }

    bool bPreviousPick = false;
    for (int i = 0; i < CardCount(); ++i)
    {
        COlvoObject* pCard = CardAt(i);
        if (pCard == nullptr || !IsListable(*pCard))
            continue;
        const CString strText = pCard->GetText(true);
        m_texts[pCard->GetID()] = strText;
        const int n = m_list.InsertItem(LVIF_TEXT | LVIF_PARAM, m_list.GetItemCount(), strText, 0, 0, 0,
                                        reinterpret_cast<LPARAM>(pCard));
        if (n >= 0)
            m_list.SetCheck(n, FALSE);
        bPreviousPick = bPreviousPick || pCard->IsHidden();
    }
    if (bPreviousPick)
    {
        // The pick of the last run is this run's second pass.
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            m_list.SetCheck(i, ItemCard(i)->IsHidden() ? FALSE : TRUE);
        m_nTicked = CountTicked();
        OnWizardNext();
    }
    else
        ShowCounts();
    m_bInitialized = 1;
    CRect rc;
    GetClientRect(&rc);
    LayoutControls(rc.Width(), rc.Height());
    return bResult;
}

BOOL CPickup::OnSetActive()
{
    const BOOL bResult = CPropertyPage::OnSetActive();
    UpdateButtons();
    return bResult;
}

void CPickup::OnSize(UINT nType, int cx, int cy)
{
    CPropertyPage::OnSize(nType, cx, cy);
    if (m_bInitialized)
        LayoutControls(cx, cy);
}

void CPickup::LayoutControls(int cx, int cy)
{
    const int cxUsable = IsWindowsVistaOrLater() ? cx - kVistaRightRoom : cx;
    int yList = 0;
    for (UINT nID : {IDC_PICKUP_THEME, IDC_PICKUP_THEME_STATIC})
    {
        CWnd* pWnd = GetDlgItem(static_cast<int>(nID));
        if (pWnd == nullptr)
            continue;
        CRect rc;
        pWnd->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.right = std::max(rc.left, cxUsable);
        pWnd->MoveWindow(&rc);
        if (nID == IDC_PICKUP_THEME)
        {
            yList = rc.bottom + kListGap;
            // A text scrolled out of its start is shown from it again.
            const LRESULT nNearest = pWnd->SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(1, 1));
            if (LOWORD(nNearest) != 0)
            {
                CString strText;
                pWnd->GetWindowText(strText);
                pWnd->SetWindowText(strText);
            }
        }
    }
    if (m_list.GetSafeHwnd() != nullptr)
    {
        CRect rcList;
        m_list.GetWindowRect(&rcList);
        ScreenToClient(&rcList);
        m_list.MoveWindow(rcList.left, yList, std::max(0, cxUsable - rcList.left), std::max(0, cy - yList));
        CRect rcClient;
        m_list.GetClientRect(&rcClient);
        m_list.SetColumnWidth(0, rcClient.Width());
    }
    UpdateButtons();
}

void CPickup::EnableButton(UINT nID, bool bEnable)
{
    CWnd* pSheet = GetParent();
    if (CWnd* pButton = pSheet != nullptr ? pSheet->GetDlgItem(static_cast<int>(nID)) : nullptr)
        pButton->EnableWindow(bEnable ? TRUE : FALSE);
}

void CPickup::UpdateButtons()
{
    EnableButton(ID_WIZBACK, m_nPass > 0);
    EnableButton(ID_WIZNEXT, m_nTicked > 0);
    // Finish takes the cards listed as the pick: only while none is ticked.
    EnableButton(ID_WIZFINISH, m_nTicked == 0);
}

int CPickup::CountTicked() const
{
    int n = 0;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetCheck(i))
            ++n;
    return n;
}

void CPickup::ShowCounts()
{
    CString strStatus;
    strStatus.Format("%d/%d", m_nTicked, m_list.GetItemCount());
    if (CPickupWizardSheet* pSheet = Sheet())
        pSheet->SetStatusText(strStatus);
}

void CPickup::Fill(const Snapshot& records)
{
    m_list.DeleteAllItems();
    for (const PickRecord& record : records)
    {
        const auto it = m_texts.find(record.pCard->GetID());
        const CString strText = it != m_texts.end() ? it->second : CString(record.pCard->GetText(true));
        const int n = m_list.InsertItem(LVIF_TEXT | LVIF_PARAM, m_list.GetItemCount(), strText, 0, 0, 0,
                                        reinterpret_cast<LPARAM>(record.pCard));
        if (n >= 0)
            m_list.SetCheck(n, record.nCheck != 0 ? TRUE : FALSE);
    }
}

void CPickup::OnCheckChanged(NMHDR* /*pNotify*/, LRESULT* pResult)
{
    m_nTicked = CountTicked();
    ShowCounts();
    UpdateButtons();
    *pResult = 0;
}

void CPickup::OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult)
{
    const LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(pNotify)->item;
    *pResult = 0;
    if (item.pszText == nullptr || item.iItem < 0 || item.iItem >= m_list.GetItemCount())
        return;
    // The card itself takes the text at Finish only.
    m_texts[ItemCard(item.iItem)->GetID()] = item.pszText;
    m_list.SetItemText(item.iItem, 0, item.pszText);
}

LRESULT CPickup::OnWizardNext()
{
    // Next is offered only with a tick; a pass without one would list nothing.
    if (m_nTicked <= 0 && m_bInitialized)
        return -1;
    Snapshot snapshot;
    Snapshot ticked;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
    {
        const int nCheck = m_list.GetCheck(i) ? 1 : 0;
        snapshot.push_back({ItemCard(i), nCheck});
        if (nCheck != 0)
            ticked.push_back({ItemCard(i), 0});
    }
    m_passes.push_back(std::move(snapshot));
    Fill(ticked);
    ++m_nPass;
    m_nTicked = 0;
    ShowCounts();
    UpdateButtons();
    if (!m_bRepaintDone)
        SetTimer(kRepaintTimer, kRepaintDelay);
    CPropertyPage::OnWizardNext();
    // The one page stays shown.
    return -1;
}

void CPickup::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRepaintTimer)
    {
        CPropertyPage::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kRepaintTimer);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    m_bRepaintDone = 1;
}

LRESULT CPickup::OnWizardBack()
{
    if (m_passes.empty())
        return -1;
    const Snapshot snapshot = std::move(m_passes.back());
    m_passes.pop_back();
    Fill(snapshot);
    m_nTicked = 0;
    for (const PickRecord& record : snapshot)
        if (record.nCheck != 0)
            ++m_nTicked;
    ShowCounts();
    m_nPass = std::max(0, m_nPass - 1);
    UpdateButtons();
    CPropertyPage::OnWizardBack();
    return -1;
}

BOOL CPickup::OnWizardFinish()
{
    if (IsFirstMode())
    {
        if (COlvoPage* pPage = m_pPages->GetPage(m_pPages->GetCurrent()))
        {
            CString strTheme;
            if (CWnd* pTheme = GetDlgItem(IDC_PICKUP_THEME))
                pTheme->GetWindowText(strTheme);
            pPage->SetTheme(strTheme);
        }
    }
    for (int i = 0; i < CardCount(); ++i)
    {
        COlvoObject* pCard = CardAt(i);
        if (pCard == nullptr)
            continue;
        const auto it = m_texts.find(pCard->GetID());
        // Against the text as listed, so a card nobody edited keeps its own
        // (line breaks and all).
        if (it != m_texts.end() && CompareMultiByteText(it->second, pCard->GetText(true)) != 0)
            pCard->SetText(it->second);
    }
    if (m_nPass > 0 && !m_passes.empty())
    {
        // Only the cards of the first pass took part: those left out are
        // hidden, any other card keeps its hidden bit as it was.
        for (const PickRecord& record : m_passes.front())
            record.pCard->SetStatusBits(ObjectData::StatusHidden, true);
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            ItemCard(i)->SetStatusBits(ObjectData::StatusHidden, false);
    }
    else
    {
        for (int i = 0; i < CardCount(); ++i)
            if (COlvoObject* pCard = CardAt(i))
                pCard->SetStatusBits(ObjectData::StatusHidden, false);
    }
    FreePasses();
    return CPropertyPage::OnWizardFinish();
}

void CPickup::OnCancel()
{
    FreePasses();
    CPropertyPage::OnCancel();
}

void CPickup::FreePasses()
{
    m_passes.clear();
}

// ---- sorting

void CPickup::Sort(int nMode)
{
    m_nSortMode = nMode;
    struct Order
    {
        const CPickup* pPage;
        int nMode;
    };
    const Order order{this, nMode};
    m_list.SortItems(
        [](LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) -> int {
            const auto* pOrder = reinterpret_cast<const Order*>(lParamSort);
            const auto* a = reinterpret_cast<const COlvoObject*>(lParam1);
            const auto* b = reinterpret_cast<const COlvoObject*>(lParam2);
            if (pOrder->nMode == kSortCreation)
                return a->GetID() < b->GetID() ? -1 : 1;
            const auto& texts = pOrder->pPage->m_texts;
            const auto ia = texts.find(a->GetID());
            const auto ib = texts.find(b->GetID());
            const char* pszA = ia != texts.end() ? ia->second.GetString() : "";
            const char* pszB = ib != texts.end() ? ib->second.GetString() : "";
            return pOrder->nMode == kSortAscending ? CompareMultiByteText(pszA, pszB)
                                                   : CompareMultiByteText(pszB, pszA);
        },
        reinterpret_cast<DWORD_PTR>(&order));
}

void CPickup::OnSortCreation()
{
    Sort(kSortCreation);
}

void CPickup::OnSortDescending()
{
    Sort(kSortDescending);
}

void CPickup::OnSortAscending()
{
    Sort(kSortAscending);
}

void CPickup::OnUpdateSortCreation(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nSortMode == kSortCreation);
}

void CPickup::OnUpdateSortDescending(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nSortMode == kSortDescending);
}

void CPickup::OnUpdateSortAscending(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nSortMode == kSortAscending);
}

void CPickup::OnReset()
{
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetCheck(i, FALSE);
    m_nTicked = 0;
    ShowCounts();
    UpdateButtons();
}

// ---- the label being edited

CWnd* CPickup::LabelEdit() const
{
    if (m_list.GetSafeHwnd() == nullptr)
        return nullptr;
    CWnd* pEdit = reinterpret_cast<CWnd*>(m_list.GetEditControl());
    return pEdit != nullptr && pEdit->GetSafeHwnd() != nullptr ? pEdit : nullptr;
}

void CPickup::OnCut()
{
    if (CWnd* pEdit = LabelEdit())
        pEdit->SendMessage(WM_CUT);
}

void CPickup::OnCopy()
{
    if (CWnd* pEdit = LabelEdit())
        pEdit->SendMessage(WM_COPY);
}

void CPickup::OnPaste()
{
    if (CWnd* pEdit = LabelEdit())
        pEdit->SendMessage(WM_PASTE);
}

void CPickup::OnUpdateCutCopy(CCmdUI* pCmdUI)
{
    bool bSelection = false;
    if (CWnd* pEdit = LabelEdit())
    {
        DWORD dwStart = 0, dwEnd = 0;
        pEdit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
        bSelection = dwStart != dwEnd;
    }
    pCmdUI->Enable(bSelection);
}

void CPickup::OnUpdatePaste(CCmdUI* pCmdUI)
{
    const QMimeData* pData = LabelEdit() != nullptr ? QGuiApplication::clipboard()->mimeData() : nullptr;
    pCmdUI->Enable(pData != nullptr && pData->hasText());
}
