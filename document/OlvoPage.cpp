/*
 * Holds a page's fixed-size record and what is kept beside it: the background pictures and the
 * teardown of the element chain. The display settings are reached through GetForm, which picks one
 * of three view-mode records by the view mode, so changing the mode makes the same accessors
 * answer from another set of values. Grid and partition settings pack two 16-bit numbers into one
 * DWORD, split by Low and High and joined by Words. Picture bytes stay outside the record, which
 * carries just their size, so the two must change together.
 */
#include "document/OlvoPage.h"

#include "foundation/text/JapaneseText.h"
#include "framework/win/ControlBar.h"
#include "framework/win/FrameWnd.h"
#include "model/element/OlvoObject.h"

#include <cstring>
#include <utility>

namespace
{

WORD Low(DWORD v)
{
    return static_cast<WORD>(v & 0xFFFF);
}

WORD High(DWORD v)
{
    return static_cast<WORD>(v >> 16);
}

// Each half passes through WORD first, so a negative or oversized number cannot spill into the
// other half. Words(2, 3) gives 0x00030002, and Words(-1, 0) gives 0x0000FFFF, which reads back as
// 65535.
DWORD Words(int nLow, int nHigh)
{
    return static_cast<DWORD>(static_cast<WORD>(nLow)) | static_cast<DWORD>(static_cast<WORD>(nHigh)) << 16;
}

// N comes from the array itself, so each field is cut to its own size, one byte short of the whole
// field. Null is stored as empty text.
template <size_t N> void SetField(char (&field)[N], const char* pszText)
{
    CopyStringTruncated(field, pszText != nullptr ? pszText : "", static_cast<int>(N) - 1);
}

} // namespace

COlvoPage::COlvoPage(COlvoDoc* pDoc, DWORD* pMaxObjectId, const BYTE* pStop)
    : m_pDoc(pDoc), m_pMaxObjectId(pMaxObjectId), m_pStop(pStop)
{
    std::memset(static_cast<void*>(&m_record), 0, sizeof m_record);
    // Set after the clearing, which would otherwise wipe it.
    m_record.Size = PageRecord::RecordSize;
}

COlvoPage::~COlvoPage()
{
    FreeElements();
}

void COlvoPage::FreeElements()
{
    // Each element is deleted once, however its links were left.
    COlvoObject* p = m_pFirst;
    // The page lets go of the chain before the first delete, so it never points at a freed
    // element.
    m_pFirst = m_pLast = m_pFocus = nullptr;
    for (int n = 0; p != nullptr && n <= m_nObjectCount; ++n)
    {
        // The link is read first because it dies with the element.
        COlvoObject* pNext = p->GetNext();
        delete p;
        p = pNext;
    }
    m_nObjectCount = 0;
}

void COlvoPage::SetName(const char* pszName)
{
    SetField(m_record.Name, pszName);
}

void COlvoPage::SetTheme(const char* pszTheme)
{
    SetField(m_record.Theme, pszTheme);
}

void COlvoPage::SetStepName(const char* pszStepName)
{
    SetField(m_record.StepName, pszStepName);
}

// The const overload holds the switch. Casting the const away is allowed because this object is
// itself not const.
PageModeData* COlvoPage::GetForm()
{
    return const_cast<PageModeData*>(std::as_const(*this).GetForm());
}

const PageModeData* COlvoPage::GetForm() const
{
    switch (m_record.ViewMode)
    {
    case PageRecord::ViewDiagram:
    case PageRecord::ViewDiagramSecond:
        return &m_record.ModeA;
    case PageRecord::ViewDocument:
        return &m_record.ModeB;
    case PageRecord::ViewDocumentSecond:
        return &m_record.ModeC;
    // Can be reached, since SetViewMode stores whatever number it is given.
    default:
        return nullptr;
    }
}

int COlvoPage::GetDisplayBasis() const
{
    const PageModeData* p = GetForm();
    return p != nullptr ? p->DisplayBasis : 0;
}

void COlvoPage::SetDisplayBasis(int nBasis)
{
    if (PageModeData* p = GetForm())
        p->DisplayBasis = nBasis;
}

int COlvoPage::GetPercentage() const
{
    const PageModeData* p = GetForm();
    return p != nullptr ? p->Percentage : 0;
}

void COlvoPage::SetPercentage(int nPercentage)
{
    if (PageModeData* p = GetForm())
        p->Percentage = nPercentage;
}

CPoint COlvoPage::GetScrollPos() const
{
    const PageModeData* p = GetForm();
    return p != nullptr ? CPoint(p->ScrollPos) : CPoint(0, 0);
}

void COlvoPage::SetScrollPos(const POINT& pt)
{
    if (PageModeData* p = GetForm())
        p->ScrollPos = pt;
}

// Null pointers are skipped, and without a view-mode record the outputs stay untouched. With
// GridStep 0x00040002, unit 0 gives step 2 and another unit gives step 4.
int COlvoPage::GetGrid(int* pnUnit, int* pnType, int* pnStep, COLORREF* pColor) const
{
    const PageModeData* p = GetForm();
    if (p == nullptr)
        return 0;
    const int nUnit = High(p->GridMode);
    if (pnUnit != nullptr)
        *pnUnit = nUnit;
    if (pnType != nullptr)
        *pnType = p->GridType;
    if (pnStep != nullptr)
        *pnStep = nUnit != 0 ? High(p->GridStep) : Low(p->GridStep);
    if (pColor != nullptr)
        *pColor = p->GridColor;
    return Low(p->GridMode);
}

void COlvoPage::SetGrid(int nOn, int nUnit, int nType, int nStep, COLORREF color)
{
    PageModeData* p = GetForm();
    if (p == nullptr)
        return;
    p->GridMode = Words(nOn, nUnit);
    p->GridType = nType;
    // The other unit's step is kept, so it is still there when the unit changes back. Storing step
    // 5 for unit 0 into 0x00040002 gives 0x00040005.
    p->GridStep = nUnit != 0 ? Words(Low(p->GridStep), nStep) : Words(nStep, High(p->GridStep));
    p->GridColor = color;
}

int COlvoPage::GetHorzPartition() const
{
    const PageModeData* p = GetForm();
    return p != nullptr ? Low(p->HorzPartition) : 0;
}

int COlvoPage::GetHorzPartitionWidth() const
{
    const PageModeData* p = GetForm();
    return p != nullptr ? High(p->HorzPartition) : 0;
}

void COlvoPage::SetHorzPartition(int nCount, int nWidth)
{
    if (PageModeData* p = GetForm())
        p->HorzPartition = Words(nCount, nWidth);
}

int COlvoPage::GetVertPartition() const
{
    const PageModeData* p = GetForm();
    return p != nullptr ? Low(p->VertPartition) : 0;
}

int COlvoPage::GetVertPartitionWidth() const
{
    const PageModeData* p = GetForm();
    return p != nullptr ? High(p->VertPartition) : 0;
}

void COlvoPage::SetVertPartition(int nCount, int nWidth)
{
    if (PageModeData* p = GetForm())
        p->VertPartition = Words(nCount, nWidth);
}

bool COlvoPage::IsPartitioned() const
{
    const PageModeData* p = GetForm();
    if (p == nullptr)
        return false;
    // The flag lies in the first bytes of Reserved and is copied out, which needs no alignment. A
    // value other than 0 counts as set.
    LONG nShown = 0;
    std::memcpy(&nShown, p->Reserved, sizeof nShown);
    return nShown != 0;
}

void COlvoPage::SetPartitioned(bool bPartitioned)
{
    if (PageModeData* p = GetForm())
    {
        const LONG nShown = bPartitioned ? 1 : 0;
        std::memcpy(p->Reserved, &nShown, sizeof nShown);
    }
}

void COlvoPage::SetBackgroundImage(int i, std::vector<BYTE> bytes)
{
    if (i < 0 || i > 2)
        return;
    PageModeData* modes[3] = {&m_record.ModeA, &m_record.ModeB, &m_record.ModeC};
    // The size must be taken before the bytes are moved away below.
    modes[i]->Form.BackgroundSize = static_cast<DWORD>(bytes.size());
    modes[i]->Form.BackgroundData = 0;
    m_backgrounds[static_cast<size_t>(i)] = std::move(bytes);
}

int COlvoPage::AddBarId(DWORD dwId)
{
    for (int i = 0; i < PageRecord::BarSlotCount; ++i)
    {
        // Zero marks a free slot, so 0 cannot serve as an id. An id added twice takes two slots,
        // and RemoveBarId frees one of them per call.
        if (m_record.BarIds[i] == 0)
        {
            m_record.BarIds[i] = dwId;
            return i;
        }
    }
    return -1;
}

void COlvoPage::RemoveBarId(DWORD dwId)
{
    for (DWORD& slot : m_record.BarIds)
    {
        if (slot == dwId)
        {
            slot = 0;
            return;
        }
    }
}

void COlvoPage::ShowPageBars(const std::vector<CControlBar*>& bars, bool bShow) const
{
    CFrameWnd* pFrame = nullptr;
    for (const DWORD dwId : m_record.BarIds)
    {
        if (dwId == 0)
            continue;
        for (CControlBar* pBar : bars)
        {
            if (pBar == nullptr || static_cast<DWORD>(pBar->GetDlgCtrlID()) != dwId)
                continue;
            pFrame = pBar->GetDockingFrame();
            if (pFrame != nullptr)
                pFrame->ShowControlBar(pBar, bShow ? TRUE : FALSE, TRUE);
            break;
        }
    }
    // The layout waits until the bars are switched, so it runs once and not per bar.
    if (pFrame != nullptr)
        pFrame->RecalcLayout();
}

void COlvoPage::CopyFormsFrom(const COlvoPage& other)
{
    std::memcpy(m_record.Headings, other.m_record.Headings, sizeof m_record.Headings);
    m_record.ModeA = other.m_record.ModeA;
    m_record.ModeB = other.m_record.ModeB;
    m_record.ModeC = other.m_record.ModeC;
    // The pictures must go with the records, whose BackgroundSize describes them. The view mode is
    // not copied, so GetForm still follows this page's own.
    m_backgrounds = other.m_backgrounds;
}
