/*
 * Puts up the two-page settings sheet over one document, without an Apply button. The constructor
 * makes both pages from the same document pointer; storing is left to the pages, and
 * RunPresentationSetup reports only how the sheet ended.
 */
#include "views/presentation/PresentationSetup.h"

#include "document/OlvoDoc.h"
#include "foundation/window/WindowUtil.h"
#include "views/presentation/PresentationSetupPages.h"

IMPLEMENT_DYNAMIC(CPresentationSetup, COlvoPropertySheet)

namespace
{
// 40469 "プレゼンテーション設定"
constexpr UINT kCaption = 40469;

} // namespace

CPresentationSetup::CPresentationSetup(COlvoDoc* pDoc, CWnd* pParentWnd, UINT iSelectPage)
    : COlvoPropertySheet(kCaption, pParentWnd, iSelectPage), m_pConfig(std::make_unique<CPresentationConfig>(pDoc)),
      m_pEffect(std::make_unique<CPresentationEffect>(pDoc))
{
    // The order of adding gives the indexes that iSelectPage counts: 0 for the configuration, 1
    // for the effect.
    AddPage(m_pConfig.get());
    AddPage(m_pEffect.get());
}

CPresentationSetup::~CPresentationSetup()
{
    // The pages go first, while the sheet they may still tell is whole.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CPresentationSetup::OnInitDialog()
{
    const BOOL bResult = COlvoPropertySheet::OnInitDialog();
    CWnd* pOK = GetDlgItem(IDOK);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    CWnd* pApply = GetDlgItem(ID_APPLY_NOW);
    if (pOK == nullptr || pCancel == nullptr || pApply == nullptr)
        return bResult;
    // No Apply: OK and Cancel move down into the places of Cancel and Apply.
    CRect rcCancel;
    CRect rcApply;
    // Both rectangles are taken before a button moves, so neither depends on the order of the
    // moves below.
    GetWindowRectInParent(pCancel, &rcCancel);
    GetWindowRectInParent(pApply, &rcApply);
    pApply->ShowWindow(SW_HIDE);
    pOK->MoveWindow(&rcCancel);
    pCancel->MoveWindow(&rcApply);
    return bResult;
}

bool RunPresentationSetup(COlvoDoc* pDoc, CWnd* pParent)
{
    // The pages use the document pointer without checking it, so null has to stop here.
    if (pDoc == nullptr)
        return false;
    CPresentationSetup sheet(pDoc, pParent);
    return sheet.DoModal() == IDOK;
}
