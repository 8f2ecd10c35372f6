/*
 * Shows two check boxes for the selected elements' protection and writes back what the user
 * changed. OnInitDialog merges the elements' states into one per box, the click handlers note
 * which box was used, and OnOK writes a box only when it was clicked and ends up plainly on or
 * off. Element protection goes down the whole tree through SetProtectedTree, while content
 * protection is set on the selected element itself.
 */
#include "ui/properties/ObjectProtect.h"

#include "foundation/window/WindowUtil.h"
#include "framework/win/Button.h"
#include "framework/win/ControlDefs.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/CardDialogs.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PropertyPageFactory.h"

#include <vector>

IMPLEMENT_DYNAMIC(CObjectProtect, COlvoObjectPropertyPage)

namespace
{

// A damaged tree may loop; no real page holds more elements than this.
constexpr size_t kMaxTreeVisits = 1U << 20;

COlvoObjectPropertyPage* MakeObjectProtect(const PropertyPageArgs& args)
{
    return new CObjectProtect(args.pList);
}

const PropertyPageRegistration s_objectProtectRegistration(PropertyPageKind::ObjectProtect, &MakeObjectProtect);

// A missing button reads as indeterminate, which OnOK takes as "write nothing".
int CheckState(CWnd& page, UINT nID)
{
    CWnd* pButton = page.GetDlgItem(static_cast<int>(nID));
    return pButton != nullptr ? static_cast<int>(pButton->SendMessage(BM_GETCHECK, 0, 0)) : BST_INDETERMINATE;
}

} // namespace

BEGIN_COMMAND_MAP(CObjectProtect, COlvoObjectPropertyPage)
ON_BN_CLICKED(IDC_PROTECT_OBJECT, &CObjectProtect::OnObject),
    ON_BN_CLICKED(IDC_PROTECT_CONTENT, &CObjectProtect::OnContent),
    END_COMMAND_MAP()

        CObjectProtect::CObjectProtect(COlvoObject* pList)
    : COlvoObjectPropertyPage(IDD_OBJECT_PROTECT), m_pList(pList)
{
}

CObjectProtect::~CObjectProtect()
{
    DestroyWindow();
}

BOOL CObjectProtect::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    bool bFirst = true;
    for (const COlvoObject* p : SelectedPageElements(m_pList, false))
    {
        const int nObject = p->IsProtected() ? BST_CHECKED : BST_UNCHECKED;
        const int nContent = p->IsContentProtected() ? BST_CHECKED : BST_UNCHECKED;
        if (bFirst)
        {
            bFirst = false;
            m_nObject = nObject;
            m_nContent = nContent;
            continue;
        }
        // Once indeterminate, a state stays so, since no single element yields that value:
        // checked, unchecked, checked gives checked, then indeterminate twice.
        if (m_nObject != nObject)
            m_nObject = BST_INDETERMINATE;
        if (m_nContent != nContent)
            m_nContent = BST_INDETERMINATE;
    }
    SetButtonCheck(GetDlgItem(IDC_PROTECT_OBJECT), m_nObject);
    SetButtonCheck(GetDlgItem(IDC_PROTECT_CONTENT), m_nContent);
    return TRUE;
}

void CObjectProtect::SetProtectedTree(COlvoObject& element, bool bOn)
{
    element.SetProtected(bOn);
    // Children and their younger siblings, depth first, without recursion.
    std::vector<COlvoObject*> pending;
    // The walk starts at the child, so the element's own siblings are left alone.
    if (element.GetChild() != nullptr)
        pending.push_back(element.GetChild());
    size_t nVisits = 0;
    // The visit count ends a walk round a loop after 1048576 elements; meeting an element twice
    // merely sets the same state again.
    while (!pending.empty() && ++nVisits <= kMaxTreeVisits)
    {
        COlvoObject* p = pending.back();
        pending.pop_back();
        p->SetProtected(bOn);
        if (p->GetYounger() != nullptr && p->GetYounger() != &element)
            pending.push_back(p->GetYounger());
        // The child is pushed after the sibling, so it is popped first and a branch is finished
        // before the next sibling starts.
        if (p->GetChild() != nullptr && p->GetChild() != &element)
            pending.push_back(p->GetChild());
    }
}

void CObjectProtect::OnOK()
{
    const int nObject = CheckState(*this, IDC_PROTECT_OBJECT);
    const int nContent = CheckState(*this, IDC_PROTECT_CONTENT);
    // A box left alone writes nothing: the elements inside a protected one
    // keep their own state until the user asks otherwise.
    const bool bObject = m_bObjectTouched && nObject != BST_INDETERMINATE;
    const bool bContent = m_bContentTouched && nContent != BST_INDETERMINATE;
    for (COlvoObject* p : SelectedPageElements(m_pList, false))
    {
        if (bObject)
            SetProtectedTree(*p, nObject == BST_CHECKED);
        if (bContent)
            p->SetContentProtected(nContent == BST_CHECKED);
    }
    COlvoObjectPropertyPage::OnOK();
}
