#include "views/presentation/PresentationSetup.h"

#include "document/OlvoDoc.h"
#include "foundation/window/WindowUtil.h"
#include "views/presentation/PresentationSetupPages.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CPresentationSetup, COlvoPropertySheet)

namespace
{
// 40469 "プレゼンテーション設定"
constexpr UINT kCaption = 40469;

// The record's fields, little-endian 32-bit integers from its start.
constexpr size_t kEffectAt = 0;
constexpr size_t kOptionsAt = 4;
constexpr size_t kFirstAt = 8;
constexpr size_t kLastAt = 12;
constexpr size_t kIntervalAt = 16;

LONG ReadField(const BYTE* pRecord, size_t nAt)
{
    LONG n = 0;
    std::memcpy(&n, pRecord + nAt, sizeof n);
    return n;
}

void WriteField(BYTE* pRecord, size_t nAt, LONG n)
{
    std::memcpy(pRecord + nAt, &n, sizeof n);
}
} // namespace

PresentationSetupData PresentationSetupData::Read(COlvoDoc& doc)
{
    const auto* p = reinterpret_cast<const BYTE*>(&doc.GetHeader().Presentation);
    PresentationSetupData data;
    data.TransitionEffect = ReadField(p, kEffectAt);
    data.Options = ReadField(p, kOptionsAt);
    data.FirstPage = ReadField(p, kFirstAt);
    data.LastPage = ReadField(p, kLastAt);
    data.PageInterval = ReadField(p, kIntervalAt);
    return data;
}

void PresentationSetupData::Write(COlvoDoc& doc) const
{
    auto* p = reinterpret_cast<BYTE*>(&doc.GetHeader().Presentation);
    WriteField(p, kEffectAt, TransitionEffect);
    WriteField(p, kOptionsAt, Options);
    WriteField(p, kFirstAt, FirstPage);
    WriteField(p, kLastAt, LastPage);
    WriteField(p, kIntervalAt, PageInterval);
}

CPresentationSetup::CPresentationSetup(COlvoDoc* pDoc, CWnd* pParentWnd, UINT iSelectPage)
    : COlvoPropertySheet(kCaption, pParentWnd, iSelectPage), m_pConfig(std::make_unique<CPresentationConfig>(pDoc)),
      m_pEffect(std::make_unique<CPresentationEffect>(pDoc))
{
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
    GetWindowRectInParent(pCancel, &rcCancel);
    GetWindowRectInParent(pApply, &rcApply);
    pApply->ShowWindow(SW_HIDE);
    pOK->MoveWindow(&rcCancel);
    pCancel->MoveWindow(&rcApply);
    return bResult;
}

bool RunPresentationSetup(COlvoDoc* pDoc, CWnd* pParent)
{
    if (pDoc == nullptr)
        return false;
    CPresentationSetup sheet(pDoc, pParent);
    return sheet.DoModal() == IDOK;
}
