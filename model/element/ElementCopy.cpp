// Copies of elements: the deep copy everything else rests on, clones for the
// clipboard, the parts palette and the undo store, the nested backups the
// view restores after a temporary change, and lookup by ID.
#include "model/element/ElementInternal.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"

#include "foundation/calendar/Holiday.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace ElementKind;

namespace
{

using ElementInternal::CTreeWalk;
using ElementInternal::MaxTreeWalk;

// Backups recurse into children; no real island nests this deep, and the
// stack stays well inside its limit.
constexpr int MaxBackupNesting = 1000;

// A picture's kind data is made from its bytes by the picture code.
bool HasPictureKindData(const COlvoObject& e)
{
    if (!e.IsPictureBox(true))
        return false;
    const LONG nType = e.m_ObjectData.Property.PictureBox.Type;
    return nType == PictureBoxProperty::ImageBmp || nType == PictureBoxProperty::ImageGif ||
           nType == PictureBoxProperty::ImagePng;
}

// Kinds whose inherent data is their point list, which a shallow backup keeps.
bool HasPointList(const COlvoObject& e)
{
    return e.IsPolygonOrPolyline(true) || e.IsBentLine(true) || e.IsBezierCurve(true) || e.IsIslandCard(true);
}

// Blocks an element owns, taken out of it for the time of a copy so that the
// copy neither duplicates nor frees them, and put back afterwards (also when
// the copy throws).
class CTakenBlocks
{
public:
    explicit CTakenBlocks(COlvoObject& e) : m_e(e) {}
    ~CTakenBlocks() { PutBack(); }
    CTakenBlocks(const CTakenBlocks&) = delete;
    CTakenBlocks& operator=(const CTakenBlocks&) = delete;

    void TakeInherentData()
    {
        m_bInherent = true;
        m_pInherent = std::exchange(m_e.m_pInherentData, nullptr);
        m_nInherentSize = std::exchange(m_e.m_ObjectData.InherentDataSize, 0);
        m_cells.swap(m_e.m_tableCells);
    }
    void TakeKindData()
    {
        m_bKindData = true;
        m_pKindData = std::exchange(m_e.m_pKindData, nullptr);
        m_nKindDataSize = std::exchange(m_e.m_nKindDataSize, 0);
    }
    void TakeFileIconPicture()
    {
        m_bPicture = true;
        m_pPicture = std::move(m_e.m_pFileIconPicture);
    }
    void TakeRichTextBox()
    {
        m_bRichText = true;
        m_richTextOwner = std::move(m_e.m_richTextBoxOwner);
        m_pRichText = std::exchange(m_e.m_pRichTextBox, nullptr);
    }

    // What the copy put in the taken blocks' place is freed first.
    void PutBack()
    {
        if (m_bInherent)
        {
            for (COlvoObject* pCell : m_e.m_tableCells)
                delete pCell;
            m_e.m_tableCells.swap(m_cells);
            m_cells.clear();
            delete[] m_e.m_pInherentData;
            m_e.m_pInherentData = std::exchange(m_pInherent, nullptr);
            m_e.m_ObjectData.InherentDataSize = m_nInherentSize;
            m_bInherent = false;
        }
        if (m_bKindData)
        {
            m_e.FreeKindData();
            m_e.m_pKindData = std::exchange(m_pKindData, nullptr);
            m_e.m_nKindDataSize = m_nKindDataSize;
            m_bKindData = false;
        }
        if (m_bPicture)
        {
            m_e.m_pFileIconPicture = std::move(m_pPicture);
            m_bPicture = false;
        }
        if (m_bRichText)
        {
            m_e.m_richTextBoxOwner = std::move(m_richTextOwner);
            m_e.m_pRichTextBox = std::exchange(m_pRichText, nullptr);
            m_bRichText = false;
        }
    }

private:
    COlvoObject& m_e;
    bool m_bInherent = false;
    BYTE* m_pInherent = nullptr;
    DWORD m_nInherentSize = 0;
    std::vector<COlvoObject*> m_cells;
    bool m_bKindData = false;
    void* m_pKindData = nullptr;
    int m_nKindDataSize = 0;
    bool m_bPicture = false;
    std::unique_ptr<FileIconPicture> m_pPicture;
    bool m_bRichText = false;
    std::shared_ptr<void> m_richTextOwner;
    void* m_pRichText = nullptr;
};

// A copy of a cell of source's, owned by its new table or grid e.
COlvoObject* CopyCell(const COlvoObject* pSource, COlvoObject& e)
{
    if (!pSource)
        return nullptr;
    auto* pCell = new COlvoObject(pSource);
    pCell->SetParent(&e);
    return pCell;
}

void CopyKindData(COlvoObject& e, const COlvoObject& s)
{
    // No OLE on this system: an element never holds an OLE item, so there is
    // none to clone.
    if (!s.m_pKindData)
        return;
    if (HasPictureKindData(s))
    {
        // The transparency record, GIF animation or decoded PNG is rebuilt
        // from the copied picture bytes by the picture code; until it plugs in
        // here the copy has none.
        return;
    }
    if (s.IsRichTextBox(true))
    {
        // A rich-text frame's box is duplicated by the rich-text code.
        return;
    }
    if (s.IsTable(true))
    {
        e.m_pKindData = new CHolidayCalendar(*static_cast<const CHolidayCalendar*>(s.m_pKindData));
        e.m_nKindDataSize = s.m_nKindDataSize;
        return;
    }
    if (s.IsGrid(true))
    {
        // Held by the grid from the start, so a failed copy frees what it made.
        auto** ppCells = new COlvoObject*[COlvoObject::GridCellCount]();
        e.m_pKindData = ppCells;
        e.m_nKindDataSize = COlvoObject::GridCellCount * static_cast<int>(sizeof(DWORD));
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        {
            ppCells[i] = CopyCell(s.GetGridCell(i), e);
            if (ppCells[i])
                ppCells[i]->m_ObjectData.ID = static_cast<DWORD>(-1);
        }
        COlvoObject::ChainCells(ppCells, COlvoObject::GridCellCount);
        return;
    }
    if (s.m_nKindDataSize > 0)
    {
        e.m_pKindData = new BYTE[s.m_nKindDataSize];
        e.m_nKindDataSize = s.m_nKindDataSize;
        std::memcpy(e.m_pKindData, s.m_pKindData, static_cast<size_t>(s.m_nKindDataSize));
    }
}

void CopyInherentData(COlvoObject& e, const COlvoObject& s)
{
    const DWORD nSize = s.m_ObjectData.InherentDataSize;
    if (!nSize || !s.m_pInherentData)
        return;
    e.m_pInherentData = new BYTE[nSize];
    e.m_ObjectData.InherentDataSize = nSize;
    std::memcpy(e.m_pInherentData, s.m_pInherentData, nSize);
    if (!s.IsTable(true) || s.m_tableCells.empty())
        return;
    e.m_tableCells.assign(s.m_tableCells.size(), nullptr);
    for (size_t i = 0; i < s.m_tableCells.size(); ++i)
        e.m_tableCells[i] = CopyCell(s.m_tableCells[i], e);
    COlvoObject::ChainCells(e.m_tableCells.data(), e.m_tableCells.size());
}

// Each element is entered once per call, so a damaged tree whose links loop
// is backed up and restored once as well.
void SaveBackupAt(COlvoObject* pStart, bool bDeep, int nDepth, CTreeWalk& walk)
{
    for (COlvoObject* p = pStart; p && walk.Enter(*p); p = p->m_pCombineNext)
    {
        if (p->m_pBackup)
        {
            ++p->m_nBackupDepth;
            return;
        }
        auto pBackup = std::make_unique<COlvoObject>();
        if (bDeep)
            pBackup->CopyFrom(*p);
        else
        {
            CTakenBlocks taken(*p);
            taken.TakeKindData();
            taken.TakeFileIconPicture();
            taken.TakeRichTextBox();
            if (!HasPointList(*p))
                taken.TakeInherentData();
            pBackup->CopyFrom(*p);
        }
        pBackup->m_bDeepBackup = bDeep;
        p->m_pBackup = pBackup.release();
        ++p->m_nBackupDepth;
        if (nDepth < MaxBackupNesting)
        {
            int k = 0;
            for (COlvoObject* c = p->m_pChild; c && k < MaxTreeWalk; c = c->m_pYounger, ++k)
                SaveBackupAt(c, bDeep, nDepth + 1, walk);
        }
    }
}

// Copies the backup back into e and frees it.
void RestoreFrom(COlvoObject& e)
{
    const std::unique_ptr<COlvoObject> pBackup(std::exchange(e.m_pBackup, nullptr));
    COlvoObject& b = *pBackup;
    {
        // Blocks the element keeps through the restore, and blocks of the
        // backup that are not to be copied back (freed with the backup).
        CTakenBlocks kept(e);
        CTakenBlocks skipped(b);
        if (b.m_bDeepBackup)
        {
            // A table keeps its chart's calendar and a 3x3 grid its cells;
            // every other block comes back from the backup.
            if ((e.IsTable(true) && b.IsTable(true)) || (e.IsGrid(true) && b.IsGrid(true)))
            {
                kept.TakeKindData();
                skipped.TakeKindData();
            }
        }
        else
        {
            kept.TakeKindData();
            kept.TakeFileIconPicture();
            kept.TakeRichTextBox();
            // The backup holds a point list only when the element had one;
            // then it comes back even if the element has lost its points since.
            if (!HasPointList(e) && !b.m_pInherentData)
                kept.TakeInherentData();
        }
        e.CopyFrom(b);
    }
    if (IElementServices* pServices = GetElementServices())
        pServices->UpdateLayout(e, 1);
}

void RestoreBackupAt(COlvoObject* pStart, int nDepth, CTreeWalk& walk)
{
    for (COlvoObject* p = pStart; p && walk.Enter(*p);)
    {
        // An unbalanced restore finds nothing to undo.
        if (p->m_nBackupDepth <= 0 || --p->m_nBackupDepth != 0 || !p->m_pBackup)
            return;
        COlvoObject* pNext = p->m_pCombineNext;
        if (nDepth < MaxBackupNesting)
        {
            int k = 0;
            for (COlvoObject* c = p->m_pChild; c && k < MaxTreeWalk; c = c->m_pYounger, ++k)
                RestoreBackupAt(c, nDepth + 1, walk);
        }
        RestoreFrom(*p);
        p = pNext;
    }
}

} // namespace

void COlvoObject::CopyFrom(const COlvoObject& s)
{
    if (&s == this)
        return;
    // What the element owned is replaced; its kind decides how the kind data
    // is freed, so this comes before the record is copied.
    FreeOwnedBlocks();
    m_pFileIconPicture.reset();

    m_ObjectData = s.m_ObjectData;
    // The sizes follow the blocks as they are made.
    m_ObjectData.InherentDataSize = 0;
    m_ObjectData.MemoBuffSize = 0;
    m_pStyleTable = s.m_pStyleTable;
    m_pPrev = s.m_pPrev;
    m_pNext = s.m_pNext;
    m_pParent = s.m_pParent;
    m_pChild = s.m_pChild;
    m_pElder = s.m_pElder;
    m_pYounger = s.m_pYounger;
    m_pCombineHead = s.m_pCombineHead;
    m_pCombineNext = s.m_pCombineNext;
    m_pCombinePrev = s.m_pCombinePrev;
    m_pLinkFrom = s.m_pLinkFrom;
    m_pLinkTo = s.m_pLinkTo;
    m_pOwner = s.m_pOwner;
    m_bMarked = s.m_bMarked;
    m_rcDisplayPosition = s.m_rcDisplayPosition;
    m_ptDrawOrigin = s.m_ptDrawOrigin;
    m_nHandleSize = s.m_nHandleSize;
    m_nCardChars = s.m_nCardChars;
    m_nCardLines = s.m_nCardLines;
    m_bSingleSelect = s.m_bSingleSelect;
    m_nThicknessCount = s.m_nThicknessCount;
    m_nFocusCol = s.m_nFocusCol;
    m_nFocusRow = s.m_nFocusRow;

    const DWORD nMemo = s.m_ObjectData.MemoBuffSize;
    if (nMemo && s.m_hMemo)
    {
        m_hMemo = new BYTE[nMemo]();
        m_ObjectData.MemoBuffSize = nMemo;
        std::memcpy(m_hMemo, s.m_hMemo, nMemo);
    }
    if (s.m_pFileIconPicture)
        m_pFileIconPicture = std::make_unique<FileIconPicture>(*s.m_pFileIconPicture);
    // The element's own box goes; the copy gets a duplicate of the source's.
    m_richTextBoxOwner.reset();
    m_pRichTextBox = nullptr;
    if (s.m_pRichTextBox)
    {
        if (IElementServices* pServices = GetElementServices())
            pServices->DuplicateRichTextBox(*this, s);
    }
    CopyKindData(*this, s);
    CopyInherentData(*this, s);
    // A picture's decoded state is never shared: the copy decodes its own.
    EnsurePictureKindData();
}

COlvoObject* COlvoObject::Clone(bool /*bWithOle*/, bool bBorrow)
{
    auto* pCopy = new COlvoObject(this);
    if (bBorrow)
    {
        if (m_ObjectData.BorrowedObjectID)
            pCopy->m_pBorrowed = m_pBorrowed;
        else
        {
            pCopy->m_ObjectData.BorrowedObjectID = GetID();
            pCopy->m_pBorrowed = this;
        }
    }
    return pCopy;
}

COlvoObject* COlvoObject::CloneList(bool bWithOle, bool bRelink)
{
    std::vector<COlvoObject*> sources;
    std::vector<std::unique_ptr<COlvoObject>> copies;
    CTreeWalk walk;
    for (COlvoObject* p = this; p && walk.Enter(*p); p = p->m_pNext)
    {
        sources.push_back(p);
        copies.emplace_back(p->Clone(bWithOle, false));
    }
    for (size_t i = 0; i < copies.size(); ++i)
    {
        copies[i]->m_pPrev = i ? copies[i - 1].get() : nullptr;
        copies[i]->m_pNext = i + 1 < copies.size() ? copies[i + 1].get() : nullptr;
    }

    if (bRelink)
    {
        // The first copy of each ID, as a walk of the copied list finds it.
        std::unordered_map<DWORD, COlvoObject*> byID;
        for (auto& pCopy : copies)
            if (pCopy->GetID())
                byID.emplace(pCopy->GetID(), pCopy.get());
        auto copyOf = [&](const COlvoObject* pSource) -> COlvoObject* {
            const DWORD dwID = GetIDOf(pSource);
            const auto it = dwID ? byID.find(dwID) : byID.end();
            return it == byID.end() ? nullptr : it->second;
        };
        // The setters also reach the element they are given and its old
        // neighbours: none of the sources may be among them.
        for (auto& pCopy : copies)
        {
            COlvoObject& c = *pCopy;
            c.m_pOwner = c.m_pParent = c.m_pChild = c.m_pElder = c.m_pYounger = nullptr;
            c.m_pCombineHead = c.m_pCombineNext = c.m_pCombinePrev = nullptr;
            c.m_ObjectData.ElderID = 0;
        }
        for (size_t i = 0; i < copies.size(); ++i)
        {
            const COlvoObject& s = *sources[i];
            COlvoObject& c = *copies[i];
            c.SetOwner(copyOf(s.m_pOwner));
            c.SetParent(copyOf(s.m_pParent));
            c.SetChild(copyOf(s.m_pChild));
            c.SetYounger(copyOf(s.m_pYounger));
            if (s.m_pCombineNext)
            {
                if (s.m_pCombineHead)
                    c.SetCombineHead(copyOf(s.m_pCombineHead));
                c.SetCombineNext(copyOf(s.m_pCombineNext));
            }
        }
    }
    COlvoObject* pFirst = copies.empty() ? nullptr : copies.front().get();
    for (auto& pCopy : copies)
        pCopy.release();
    return pFirst;
}

void COlvoObject::SaveBackup(bool bDeep)
{
    CTreeWalk walk;
    SaveBackupAt(this, bDeep, 0, walk);
}

void COlvoObject::RestoreBackup()
{
    CTreeWalk walk;
    RestoreBackupAt(this, 0, walk);
}

COlvoObject* COlvoObject::FindByID(DWORD dwID)
{
    if (dwID == 0)
        return nullptr;
    int n = 0;
    for (COlvoObject* p = this; p && n < MaxTreeWalk; p = p->m_pNext, ++n)
        if (p->GetID() == dwID)
            return p;
    return nullptr;
}

void COlvoObject::ChainCells(COlvoObject* const* ppCells, size_t nCount)
{
    COlvoObject* pPrev = nullptr;
    for (size_t i = 0; i < nCount; ++i)
    {
        COlvoObject* pCell = ppCells[i];
        if (!pCell)
            continue;
        pCell->m_pPrev = pPrev;
        pCell->m_pNext = nullptr;
        if (pPrev)
            pPrev->m_pNext = pCell;
        pPrev = pCell;
    }
}
