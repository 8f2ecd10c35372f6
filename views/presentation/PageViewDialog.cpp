/*
 * Lets the user pick a page for an object to show and writes that page's id into the object's
 * property bytes. The list is filled when the dialog opens, and OK turns the chosen entry back
 * into a page through the index stored with it.
 */
#include "views/presentation/PageViewDialog.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/ComboBox.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/PresentationDialogs.h"

#include <cstring>

CPageViewSettingDialog::CPageViewSettingDialog(COlvoObject* pElement, COlvoDoc* pDoc, CWnd* pParent)
    : CDialog(IDD_PAGE_VIEW_SETTING, pParent), m_pElement(pElement), m_pDoc(pDoc)
{
}

BOOL CPageViewSettingDialog::OnInitDialog()
{
    const BOOL bResult = CDialog::OnInitDialog();
    auto* pList = static_cast<CComboBox*>(GetDlgItem(IDC_PAGE_VIEW_PAGES));
    if (pList != nullptr && m_pDoc != nullptr)
    {
        const int nCurrent = m_pDoc->GetCurrentPageIndex();
        for (int i = 0; i < m_pDoc->GetPageCount(); ++i)
        {
            const COlvoPage* pPage = m_pDoc->GetPage(i);
            if (i == nCurrent || pPage == nullptr || pPage->HasPageView())
                continue;
            // Skipped pages make list positions differ from page indices, so each entry carries
            // its index: with pages 0 to 2 and page 0 current, page 1 can be entry 0.
            const int nItem = pList->AddString(pPage->GetName());
            if (nItem >= 0)
                pList->SetItemData(nItem, static_cast<DWORD_PTR>(i));
        }
        pList->SetCurSel(0);
    }
    if (pList == nullptr || pList->GetCount() <= 0)
    {
        if (CWnd* pOK = GetDlgItem(IDOK))
            pOK->EnableWindow(FALSE);
    }
    return bResult;
}

void CPageViewSettingDialog::OnOK()
{
    const auto* pList = static_cast<const CComboBox*>(GetDlgItem(IDC_PAGE_VIEW_PAGES));
    const int nSel = pList != nullptr ? pList->GetCurSel() : CB_ERR;
    // A missing list gives CB_ERR, which is negative, so pList is only dereferenced when it
    // exists.
    const COlvoPage* pPage =
        nSel >= 0 && m_pDoc != nullptr ? m_pDoc->GetPage(static_cast<int>(pList->GetItemData(nSel))) : nullptr;
    // Nothing chosen (no page qualifies): nothing to show, as Cancel.
    if (pPage == nullptr || m_pElement == nullptr)
    {
        EndDialog(IDCANCEL);
        return;
    }
    const LONG nId = pPage->GetPageId();
    // Overwrites only the first sizeof(LONG) property bytes; any reader must take the id from
    // there as a LONG.
    std::memcpy(m_pElement->m_ObjectData.Property.Bytes, &nId, sizeof nId);
    EndDialog(IDOK);
}
