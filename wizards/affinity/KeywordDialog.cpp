/*
 * Lists keywords found in the current page's cards, counts the cards for each, and on OK turns the
 * marked ones into categories of the owner page. Showing the dialog posts a command that runs
 * OnExtract, which serves window messages while it works, so the other handlers can run in the
 * middle of it. OK or Cancel pressed then is kept in m_nPendingEnd and carried out by OnExtract as
 * its last step. m_records owns the keyword records; the list items hold plain pointers to them,
 * so sorting moves rows and leaves records in place.
 */
#include "wizards/affinity/KeywordDialog.h"

#include "foundation/text/JapaneseText.h"
#include "foundation/window/MessagePump.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/SystemMetrics.h"
#include "model/element/OlvoObject.h"
#include "resources/Tamble/Tamble.h"
#include "wizards/affinity/AffinityStrings.h"
#include "wizards/affinity/AffinityTemplates.h"
#include "wizards/affinity/Create.h"
#include "wizards/affinity/keywords/KeywordExtraction.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNAMIC(CKeywordProgressDialog, CDialog)
IMPLEMENT_DYNAMIC(CKeywordDialog, CDialog)

namespace
{

constexpr UINT ID_KEYWORD_EXTRACT = 32801;

// Passed by address through the list's sort parameter to the comparison in Sort.
struct SortOrder
{
    int nColumn;
    bool bDescending;
};

} // namespace

// ---------------------------------------------------------------- 888

CKeywordProgressDialog::CKeywordProgressDialog() : CDialog(IDD_KEYWORD_PROGRESS) {}

CKeywordProgressDialog::~CKeywordProgressDialog()
{
    // The window is still there when the run ended without a cancel; OnExtract then destroys it by
    // resetting its pointer.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CKeywordProgressDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxSubclassDlgItem(&m_progress, IDC_KEYWORD_PROGRESS, this);
    return TRUE;
}

void CKeywordProgressDialog::OnOK()
{
    // Sets the flag that ServeEvents polls. Only the window goes here: the object stays with
    // OnExtract, which may still be calling Step and IsCancelled. The dialog is modeless, hence
    // DestroyWindow and not EndDialog.
    m_bCancelled = 1;
    DestroyWindow();
}

void CKeywordProgressDialog::OnCancel()
{
    // Escape and the close box stop it too: hidden, it could not be stopped.
    OnOK();
}

void CKeywordProgressDialog::Step()
{
    // Steps can still arrive after a cancel has destroyed the bar.
    if (m_progress.GetSafeHwnd() != nullptr)
        m_progress.SetPos(m_progress.GetPos() + 1);
}

// ---------------------------------------------------------------- 5027

BEGIN_COMMAND_MAP(CKeywordDialog, CDialog)
ON_COMMAND(ID_KEYWORD_EXTRACT, &CKeywordDialog::OnExtract),
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_KEYWORD_LIST, &CKeywordDialog::OnEndLabelEdit),
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_KEYWORD_LIST, &CKeywordDialog::OnColumnClick),
    END_COMMAND_MAP()

        CKeywordDialog::CKeywordDialog(CCreate* pOwner, CWnd* pParent)
    : CDialog(IDD_KEYWORD, pParent), m_pOwner(pOwner)
{
    // The order of adding matters: state images count from 1, so 1 is unchecked, 2 checked and 3
    // intermediate. End relies on 1 meaning unchecked.
    if (m_stateImages.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0))
    {
        m_stateImages.Add(LoadUncheckMark());
        m_stateImages.Add(LoadCheckMark());
        m_stateImages.Add(LoadIntermediateMark());
    }
}

CKeywordDialog::~CKeywordDialog() = default;

BOOL CKeywordDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxSubclassDlgItem(&m_list, IDC_KEYWORD_LIST, this);
    m_list.SetStateImageList(&m_stateImages);

    const CString strKeyword = AffinityString(IDS_KEYWORD_COLUMN);
    const CString strCards = AffinityString(IDS_KEYWORD_CARDS_COLUMN);
    // The count column fits four digits or its heading, whichever is wider. The keyword column
    // takes the rest less a scroll bar: with 300 pixels, w 40 and a bar of 17, the columns are 227
    // and 56, leaving 17 free.
    const int w = std::max(m_list.GetStringWidth("9999"), m_list.GetStringWidth(strCards));
    CRect rc;
    m_list.GetClientRect(&rc);
    m_list.InsertColumn(0, strKeyword, LVCFMT_LEFT,
                        static_cast<short>(rc.Width() - w - GetSystemMetrics(SM_CXVSCROLL) - 16));
    m_list.InsertColumn(1, strCards, LVCFMT_LEFT, static_cast<short>(w + 16));
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    return TRUE;
}

void CKeywordDialog::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    // After the window is up, so the user sees it fill.
    if (bShow)
        PostMessage(WM_COMMAND, MAKEWPARAM(ID_KEYWORD_EXTRACT, 0), 0);
}

std::vector<CString> CKeywordDialog::CardTexts() const
{
    std::vector<CString> texts;
    const CAffinityPage* pPage = m_pOwner != nullptr ? m_pOwner->GetCurrentPageState() : nullptr;
    if (pPage == nullptr)
        return texts;
    // Texts follow the element chain, and empty ones are kept; OnExtract counts those with text
    // itself.
    for (COlvoObject* p = pPage->pFirst; p != nullptr; p = p->GetNext())
    {
        if (p->IsPlainCard())
            texts.emplace_back(p->GetText(true));
    }
    return texts;
}

bool CKeywordDialog::ServeEvents()
{
    // Lets clicks and paints through during a long run, so any handler of this dialog may run
    // inside this call. The result is true once the run is to stop.
    SleepAndPumpMessage(0);
    return m_pProgress == nullptr || m_pProgress->IsCancelled();
}

void CKeywordDialog::InsertKeyword(const CString& strKeyword)
{
    // The item carries the record's address, which stays the same when the pointer moves into
    // m_records. If the insertion fails, the record is freed on return.
    auto pRecord = std::make_unique<CKeywordRecord>();
    pRecord->strKeyword = strKeyword;
    const int n =
        m_list.InsertItem(LVIF_TEXT | LVIF_PARAM, 0, strKeyword, 0, 0, 0, reinterpret_cast<LPARAM>(pRecord.get()));
    if (n < 0)
        return;
    m_records.push_back(std::move(pRecord));
    m_list.SetItemText(n, 1, "?");
    // Gives the row state image 1. Without it the state would be 0, which End would take as
    // marked.
    m_list.SetCheck(n, FALSE);
}

void CKeywordDialog::OnExtract()
{
    // Once per dialog; a command that arrives while it runs (its events are
    // served meanwhile) is not a second run.
    if (m_bExtracting || m_list.GetSafeHwnd() == nullptr || m_list.GetItemCount() > 0)
        return;
    const std::vector<CString> cards = CardTexts();
    const auto nTexts = std::count_if(cards.begin(), cards.end(), [](const CString& s) { return !s.IsEmpty(); });
    if (nTexts == 0)
        return;

    m_bExtracting = true;
    m_pProgress = std::make_unique<CKeywordProgressDialog>();
    if (m_pProgress->Create(IDD_KEYWORD_PROGRESS, this))
    {
        // Twice the number of cards with text, because the same events serve both Extract and
        // CountCards. The cap keeps the doubled value within an int: 0x3FFFFFFF * 2 is 0x7FFFFFFE.
        m_pProgress->m_progress.SetRange32(0, static_cast<int>(std::min<long>(nTexts, 0x3FFFFFFF) * 2));
        AfxShowCenteredOnScreen(*m_pProgress);
    }

    std::vector<CString> categories;
    if (m_pOwner != nullptr)
        m_pOwner->GetCategoryNames(categories);
    CKeywordExtraction extraction(categories);
    CKeywordExtraction::Events events;
    events.cardStarted = [this] {
        if (m_pProgress != nullptr)
            m_pProgress->Step();
    };
    events.serve = [this] { return ServeEvents(); };
    // When this returns false, the keywords found so far are still listed; only the counting is
    // skipped, and their count column keeps the "?".
    bool bDone = extraction.Extract(cards, events);
    // Found first, listed last: the newest keyword heads the list.
    for (const CString& strKeyword : extraction.GetKeywords())
        InsertKeyword(strKeyword);

    if (bDone)
    {
        // The labels as they read now, and their records: the user may sort
        // or rename while the cards are counted.
        std::vector<CString> keywords;
        // Label and record are taken from the same row, so index k joins them even if a sort moves
        // the rows while CountCards serves events.
        std::vector<CKeywordRecord*> records;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
        {
            keywords.push_back(m_list.GetItemText(i, 0));
            records.push_back(reinterpret_cast<CKeywordRecord*>(m_list.GetItemData(i)));
        }
        // Every plain card this time, those without text too.
        std::vector<CString> all;
        const CAffinityPage* pPage = m_pOwner != nullptr ? m_pOwner->GetCurrentPageState() : nullptr;
        for (COlvoObject* p = pPage != nullptr ? pPage->pFirst : nullptr; p != nullptr; p = p->GetNext())
        {
            if (p->IsPlainCard())
                all.emplace_back(p->GetText(true));
        }
        std::vector<int> counts;
        bDone = CKeywordExtraction::CountCards(all, keywords, counts, events);
        if (bDone)
        {
            for (size_t k = 0; k < records.size(); ++k)
                records[k]->nCount = counts[k];
            // Rows are read again in their present order, each finding its count through its own
            // record.
            for (int i = 0; i < m_list.GetItemCount(); ++i)
            {
                const auto* pRecord = reinterpret_cast<const CKeywordRecord*>(m_list.GetItemData(i));
                char szCount[16];
                std::snprintf(szCount, sizeof szCount, "%3d", pRecord->nCount);
                m_list.SetItemText(i, 1, szCount);
            }
        }
    }

    char szItems[16];
    std::snprintf(szItems, sizeof szItems, "%d", m_list.GetItemCount());
    SetDlgItemText(IDC_KEYWORD_COUNT, szItems);
    m_pProgress.reset();
    m_bExtracting = false;
    // Last on purpose: End frees the records and closes the dialog, which must wait until nothing
    // above uses them. m_bExtracting is already false by then.
    if (m_nPendingEnd != 0)
        End(m_nPendingEnd);
}

void CKeywordDialog::OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult)
{
    // The text is null when the edit was abandoned. A new label is set by hand, and the result 0
    // keeps the control from storing it itself.
    const LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(pNotify)->item;
    // The record keeps the keyword as found; the category takes the label.
    if (item.pszText != nullptr)
        m_list.SetItemText(item.iItem, 0, item.pszText);
    *pResult = 0;
}

void CKeywordDialog::OnColumnClick(NMHDR* pNotify, LRESULT* pResult)
{
    const int nColumn = reinterpret_cast<NMLISTVIEW*>(pNotify)->iSubItem;
    if (nColumn == m_nSortColumn)
    {
        // A second click on the same column turns the order round; another column starts
        // descending, so counts show the largest first.
        m_bSortDescending = m_bSortDescending != 0 ? 0 : 1;
    }
    else
    {
        m_nSortColumn = nColumn;
        m_bSortDescending = 1;
    }
    Sort();
    *pResult = 0;
}

void CKeywordDialog::Sort()
{
    // A local is enough, since SortItems returns only when the sort is done.
    const SortOrder order{m_nSortColumn, m_bSortDescending != 0};
    m_list.SortItems(
        [](LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) -> int {
            const auto* a = reinterpret_cast<const CKeywordRecord*>(lParam1);
            const auto* b = reinterpret_cast<const CKeywordRecord*>(lParam2);
            const auto* o = reinterpret_cast<const SortOrder*>(lParamSort);
            if (a == nullptr || b == nullptr)
                return 0;
            if (o->nColumn == 0)
            {
                // Compares the keyword as found, so a renamed row keeps its place by the old name.
                const int n = CompareMultiByteText(a->strKeyword, b->strKeyword);
                return o->bDescending ? -n : n;
            }
            if (a->nCount == b->nCount)
                return 0;
            // Descending with counts 5 and 2, a is 5: bFirst is true and -1 puts it ahead.
            const bool bFirst = o->bDescending ? a->nCount > b->nCount : a->nCount < b->nCount;
            return bFirst ? -1 : 1;
        },
        reinterpret_cast<DWORD_PTR>(&order));
}

void CKeywordDialog::OnOK()
{
    // OnExtract is further up the call stack here, so closing now would free records it still
    // points to. Cancelling the progress dialog makes ServeEvents report the stop.
    if (m_bExtracting)
    {
        m_nPendingEnd = IDOK;
        if (m_pProgress != nullptr)
            m_pProgress->OnOK();
        return;
    }
    End(IDOK);
}

void CKeywordDialog::OnCancel()
{
    // Same deferral as in OnOK; if both are pressed during a run, the later one decides.
    if (m_bExtracting)
    {
        m_nPendingEnd = IDCANCEL;
        if (m_pProgress != nullptr)
            m_pProgress->OnOK();
        return;
    }
    End(IDCANCEL);
}

void CKeywordDialog::End(int nResult)
{
    m_nPendingEnd = 0;
    if (nResult == IDOK && m_pOwner != nullptr && m_list.GetSafeHwnd() != nullptr)
    {
        // Redraw is held off while categories are added one by one, then the page is invalidated
        // once for them all. A page without a window skips both.
        const bool bWindow = m_pOwner->GetSafeHwnd() != nullptr;
        if (bWindow)
            m_pOwner->SetRedraw(FALSE);
        for (int i = 0; i < m_list.GetItemCount(); ++i)
        {
            // The state image index sits in bits 12 to 15. Whatever is not 1 counts as marked, the
            // intermediate mark included, and the category takes the label as it reads now.
            if ((m_list.GetItemState(i, LVIS_STATEIMAGEMASK) >> 12) != 1)
                m_pOwner->AddCategoryByName(m_list.GetItemText(i, 0));
        }
        if (bWindow)
        {
            m_pOwner->SetRedraw(TRUE);
            m_pOwner->Invalidate();
        }
    }
    // The items go before their records.
    if (m_list.GetSafeHwnd() != nullptr)
        m_list.DeleteAllItems();
    m_records.clear();
    EndDialog(nResult);
}
