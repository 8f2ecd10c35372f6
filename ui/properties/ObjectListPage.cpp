/*
 * Lists the visible work cards under a "none" row and ties the first selected element to the row
 * picked. Each row's item data holds its card pointer, null for the none row, so OnOK needs no
 * lookup by text or ID. OnInitDialog records the selected element and its present card; OnOK
 * unties that card, then gives the chosen one its new owner.
 */
#include "ui/properties/ObjectListPage.h"

#include "framework/core/String.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/ValueDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

IMPLEMENT_DYNAMIC(CObjectListPage, COlvoObjectPropertyPage)

namespace
{

constexpr UINT kNoCard = 40206;

COlvoObjectPropertyPage* MakeObjectList(const PropertyPageArgs& args)
{
    return new CObjectListPage(args.pList);
}

const PropertyPageRegistration s_objectListRegistration(PropertyPageKind::ObjectList, &MakeObjectList);

} // namespace

CObjectListPage::CObjectListPage(COlvoObject* pFirst) : COlvoObjectPropertyPage(IDD_WORK_CARD_PAGE), m_pFirst(pFirst) {}

CObjectListPage::~CObjectListPage() = default;

BOOL CObjectListPage::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    AfxSubclassDlgItem(&m_list, IDC_WORK_CARD_LIST, this);
    for (COlvoObject* p = m_pFirst; p != nullptr; p = p->GetNext())
    {
        if (!p->IsVisible() || p->GetType() != ElementKind::WorkCard)
            continue;
        CString strText;
        p->GetWorkCard(&strText, nullptr);
        CString strRow;
        // ID 7 with the text "Plan" gives "007: Plan".
        strRow.Format("%03d: %s", static_cast<int>(p->GetID()), strText.GetString());
        const int nRow = m_list.AddString(strRow);
        // The index AddString returned is used because a sorting list box may not append at the
        // end.
        m_list.SetItemDataPtr(nRow, p);
    }
    CString strNone;
    strNone.LoadString(kNoCard);
    m_list.InsertString(0, strNone);
    m_list.SetItemDataPtr(0, nullptr);

    for (COlvoObject* p = m_pFirst; p != nullptr && m_pSelected == nullptr; p = p->GetNext())
    {
        if (p->IsSelected())
            m_pSelected = p;
    }
    m_pOldCard = m_pSelected != nullptr ? m_pSelected->FindWorkCard() : nullptr;
    int nCurrent = 0;
    // Row 0 is the none row, so the search starts at 1; without a match nCurrent stays 0.
    for (int i = 1; i < m_list.GetCount(); ++i)
    {
        if (m_list.GetItemDataPtr(i) == m_pOldCard && m_pOldCard != nullptr)
            nCurrent = i;
    }
    m_list.SetCurSel(nCurrent);
    return TRUE;
}

void CObjectListPage::OnOK()
{
    if (m_pOldCard != nullptr)
        m_pOldCard->SetOwner(nullptr);
    const int nRow = m_list.GetSafeHwnd() != nullptr ? m_list.GetCurSel() : LB_ERR;
    if (nRow != LB_ERR && m_pSelected != nullptr)
    {
        if (auto* pCard = static_cast<COlvoObject*>(m_list.GetItemDataPtr(nRow)))
            pCard->SetOwner(m_pSelected);
    }
    COlvoObjectPropertyPage::OnOK();
}
