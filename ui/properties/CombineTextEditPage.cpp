/*
 * Shows one status bit of the selected elements as a pair of choice buttons and writes the choice
 * back on OK. The static registration ties MakeCombineTextEditPage to
 * PropertyPageKind::CombinedText, so the page is made through the factory. When the elements
 * disagree neither button is checked, and OnOK then leaves their bits as they are.
 */
#include "ui/properties/CombineTextEditPage.h"

#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/OptionDialogs.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PropertyPageFactory.h"

namespace
{

COlvoObjectPropertyPage* MakeCombineTextEditPage(const PropertyPageArgs& args)
{
    return new CCombineTextEditPage(args.pList);
}

const PropertyPageRegistration s_combineTextEditRegistration(PropertyPageKind::CombinedText, &MakeCombineTextEditPage);

} // namespace

CCombineTextEditPage::CCombineTextEditPage(COlvoObject* pList)
    : COlvoObjectPropertyPage(IDD_COMBINE_TEXT_EDIT), m_pList(pList)
{
}

CCombineTextEditPage::~CCombineTextEditPage()
{
    DestroyWindow();
}

BOOL CCombineTextEditPage::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    // Bits 1, 1, 0 take the state through 1, 1, 2; no later bit equals 2, so a mixed state stays
    // mixed.
    int nState = -1; // -1 none seen, 0 clear, 1 set, 2 mixed
    for (const COlvoObject* p : SelectedPageElements(m_pList, false))
    {
        const int nBit = p->TestStatusBits(ObjectData::StatusCombineEdit) ? 1 : 0;
        nState = nState < 0 ? nBit : (nState == nBit ? nState : 2);
    }
    CheckDlgButton(IDC_COMBINE_TOP_ONLY, nState == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_COMBINE_ALL, nState == 1 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CCombineTextEditPage::OnOK()
{
    const bool bTop = IsDlgButtonChecked(IDC_COMBINE_TOP_ONLY) == BST_CHECKED;
    const bool bAll = IsDlgButtonChecked(IDC_COMBINE_ALL) == BST_CHECKED;
    if (bTop || bAll)
    {
        for (COlvoObject* p : SelectedPageElements(m_pList, false))
            p->SetStatusBits(ObjectData::StatusCombineEdit, bAll);
    }
    COlvoObjectPropertyPage::OnOK();
}
