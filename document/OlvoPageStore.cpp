// The stored form of a page and of the page list inside the document
// stream, the conversion of view-mode records to and from the older format,
// and the pass that turns the element numbers of a loaded chain into links.
// Documents come from anywhere: every count and size read is checked against
// what the stream can still deliver before anything is allocated for it.
#include "document/OlvoPageList.h"

#include "foundation/records/ZeroRunBlock.h"
#include "foundation/text/JapaneseText.h"
#include "foundation/text/ToolText.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/os/MemoryPages.h"
#include "model/element/OlvoObject.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

namespace
{

constexpr ULONGLONG kUnknownLength = ~0ULL;
// The element code walks no more than this many elements of a page; a page
// that claims more is damaged.
constexpr DWORD kMaxElements = 0x10000;
// No real document has this many pages.
constexpr LONG kMaxPages = 0x10000;
// A background picture beyond this is no picture a page could show.
constexpr DWORD kMaxBackgroundSize = 256u << 20;
// A zero-run block that decodes to n bytes holds at least its length word
// and one marker pair per 256 zeros.
constexpr ULONGLONG MinPackedSize(ULONGLONG n)
{
    return 4 + 2 * ((n + 255) / 256);
}
// One coded byte pair stands for at most 256 zeros.
constexpr long long kMaxZeroRunExpansion = 128;
constexpr size_t kTextBlockSize = 256;
// Older formats keep the background kind at 452 and lengths in millimetres.
constexpr LONG kOldLengthFactor = 10;

// What the archive can still deliver.
ULONGLONG RemainingBytes(CArchive& ar)
{
    try
    {
        return ar.GetRemainingLength();
    }
    catch (CException* e)
    {
        // A file that cannot tell its length is bounded by its reads alone.
        e->Delete();
        return kUnknownLength;
    }
}

// Refuses n items of at least nMinEach bytes when the stream cannot hold them.
void CheckAvailable(CArchive& ar, ULONGLONG n, ULONGLONG nMinEach)
{
    if (n == 0)
        return;
    const ULONGLONG nLeft = RemainingBytes(ar);
    if (nLeft != kUnknownLength && nMinEach != 0 && n > nLeft / nMinEach)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void ReadExact(CArchive& ar, void* p, UINT n)
{
    if (ar.Read(p, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void WriteBlock(CArchive& ar, const void* p, size_t n, BOOL bPack)
{
    if (bPack)
        WriteZeroRunBlock(ar, p, static_cast<int>(n));
    else
        ar.Write(p, static_cast<UINT>(n));
}

// A fixed-size block read into p; both forms decode to exactly n bytes.
void ReadFixedBlock(CArchive& ar, void* p, size_t n, BOOL bPack)
{
    if (bPack)
        ReadZeroRunBlock(ar, p, static_cast<int>(n));
    else
        ReadExact(ar, p, static_cast<UINT>(n));
}

// A block of nSize bytes whose size came from the file: neither the size nor
// a packed block's coded length is trusted before the stream shows it holds
// that much.
std::vector<BYTE> ReadSizedBlock(CArchive& ar, DWORD nSize, BOOL bPack)
{
    if (nSize > kMaxBackgroundSize)
        AfxThrowArchiveException(CArchiveException::generic);
    std::vector<BYTE> bytes;
    if (!bPack)
    {
        CheckAvailable(ar, nSize, 1);
        bytes.resize(nSize);
        ReadExact(ar, bytes.data(), nSize);
        return bytes;
    }
    LONG nCoded = 0;
    ar >> nCoded;
    if (nCoded < 0 || nCoded > 2LL * nSize || static_cast<long long>(nSize) > kMaxZeroRunExpansion * nCoded)
        AfxThrowArchiveException(CArchiveException::generic);
    CheckAvailable(ar, static_cast<ULONGLONG>(nCoded), 1);
    // The coded length leads again, so the block decodes through the one
    // reader of the format.
    std::vector<BYTE> coded(sizeof(LONG) + static_cast<size_t>(nCoded));
    std::memcpy(coded.data(), &nCoded, sizeof(LONG));
    ReadExact(ar, coded.data() + sizeof(LONG), static_cast<UINT>(nCoded));
    bytes.resize(nSize);
    CMemFile mem(coded.data(), static_cast<UINT>(coded.size()));
    CArchive sub(&mem, CArchive::load);
    ReadZeroRunBlock(sub, bytes.data(), static_cast<int>(nSize));
    return bytes;
}

// A text field read from a file ends inside the field, cut at a whole
// character when the file left no terminator.
template <size_t N> void TerminateField(char (&field)[N])
{
    if (std::memchr(field, 0, N) != nullptr)
        return;
    char text[N + 1];
    std::memcpy(text, field, N);
    text[N] = '\0';
    CopyStringTruncated(field, text, static_cast<int>(N) - 1);
}

void TerminateForm(FormData& form)
{
    TerminateField(form.Name);
    TerminateField(form.PageInfo.Header.Text);
    TerminateField(form.PageInfo.Header.FaceName);
    TerminateField(form.PageInfo.Footer.Text);
    TerminateField(form.PageInfo.Footer.FaceName);
}

void TerminateRecord(PageRecord& r)
{
    TerminateField(r.Name);
    TerminateField(r.StepName);
    TerminateField(r.Theme);
    TerminateField(r.Author);
    for (HeadingFormat& h : r.Headings)
        TerminateField(h.Format);
    TerminateForm(r.ModeA.Form);
    TerminateForm(r.ModeB.Form);
    TerminateForm(r.ModeC.Form);
}

PageModeData* ModeOf(PageRecord& r, size_t i)
{
    PageModeData* modes[3] = {&r.ModeA, &r.ModeB, &r.ModeC};
    return modes[i];
}

LONG ScaleUp(LONG v)
{
    return static_cast<LONG>(static_cast<long long>(v) * kOldLengthFactor);
}

LONG ScaleDown(LONG v)
{
    return v / kOldLengthFactor;
}

template <class F> void ForEachLength(FormData& f, F scale)
{
    f.Width = scale(f.Width);
    f.Height = scale(f.Height);
    f.Margin.left = scale(f.Margin.left);
    f.Margin.top = scale(f.Margin.top);
    f.Margin.right = scale(f.Margin.right);
    f.Margin.bottom = scale(f.Margin.bottom);
    f.OriginalWidth = scale(f.OriginalWidth);
    f.OriginalHeight = scale(f.OriginalHeight);
    f.OriginalMargin.left = scale(f.OriginalMargin.left);
    f.OriginalMargin.top = scale(f.OriginalMargin.top);
    f.OriginalMargin.right = scale(f.OriginalMargin.right);
    f.OriginalMargin.bottom = scale(f.OriginalMargin.bottom);
}

DWORD WithHighWord(DWORD v, DWORD nHigh)
{
    return (v & 0xFFFF) | (nHigh & 0xFFFF) << 16;
}

bool IsVisibleThemeFrame(const COlvoObject& e)
{
    return e.GetType() == ElementKind::Theme && e.IsVisible() && !e.IsDeleted();
}

// The elements of a chain by number: an open-addressed table of the first
// with each number and, per element, the next with its number, built in
// two allocations whatever the length of the chain.
class CNumberIndex
{
public:
    static constexpr size_t kNone = ~size_t{0};

    explicit CNumberIndex(const std::vector<COlvoObject*>& chain) : m_chain(chain), m_next(chain.size(), kNone)
    {
        size_t nSlots = 16;
        while (nSlots < 2 * chain.size())
            nSlots *= 2;
        // The table of a page of many elements is fresh memory: brought in
        // at once, not a fault per memory page as it is cleared.
        m_slots.reserve(nSlots);
        PrefaultForWrite(m_slots.data(), nSlots * sizeof(Slot));
        m_slots.assign(nSlots, Slot{});
        // From the back, so each number's list runs in chain order.
        for (size_t i = chain.size(); i-- > 0;)
        {
            const DWORD dwId = chain[i]->GetID();
            if (dwId == 0)
                continue;
            Slot& slot = m_slots[Probe(dwId)];
            if (slot.dwId == dwId)
                m_next[i] = slot.nFirst;
            slot = Slot{dwId, static_cast<DWORD>(i)};
        }
    }

    size_t FirstIndex(DWORD dwId) const
    {
        if (dwId == 0)
            return kNone;
        const Slot& slot = m_slots[Probe(dwId)];
        return slot.dwId == dwId ? slot.nFirst : kNone;
    }
    size_t NextIndex(size_t i) const { return m_next[i]; }
    COlvoObject* First(DWORD dwId) const
    {
        const size_t i = FirstIndex(dwId);
        return i == kNone ? nullptr : m_chain[i];
    }

private:
    // Eight bytes, half the memory a size_t index takes; no chain comes
    // near 2^32 elements.
    struct Slot
    {
        DWORD dwId = 0;
        DWORD nFirst = 0; // meaningful once dwId is set
    };

    // The slot holding the number, or the empty one where it would go.
    size_t Probe(DWORD dwId) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t k = (dwId * size_t{0x9E3779B1}) & mask;; k = (k + 1) & mask)
            if (m_slots[k].dwId == dwId || m_slots[k].dwId == 0)
                return k;
    }

    const std::vector<COlvoObject*>& m_chain;
    std::vector<Slot> m_slots;
    std::vector<size_t> m_next;
};

void ThrowIfStopped(const BYTE* pStop)
{
    if (pStop != nullptr && *pStop != 0)
        AfxThrowUserException();
}

} // namespace

const BYTE* COlvoPage::SnapshotForm() const
{
    static BYTE buffer[SnapshotFormSize];
    std::memset(buffer, 0, sizeof buffer);
    const PageModeData* p = GetForm();
    if (p == nullptr)
        return buffer;
    std::memcpy(buffer, &p->Form, sizeof(FormData));
    const SHORT words[4] = {static_cast<SHORT>(p->HorzPartition & 0xFFFF), static_cast<SHORT>(p->HorzPartition >> 16),
                            static_cast<SHORT>(p->VertPartition & 0xFFFF), static_cast<SHORT>(p->VertPartition >> 16)};
    std::memcpy(buffer + sizeof(FormData), words, sizeof words);
    std::memcpy(buffer + sizeof(FormData) + sizeof words, p->Reserved, sizeof(LONG));
    return buffer;
}

void COlvoPage::ConvertFormUp(PageModeData& m)
{
    FormData& f = m.Form;
    f.Background = f.FooterPos;
    ForEachLength(f, ScaleUp);
    m.HorzPartition = WithHighWord(m.HorzPartition, (m.HorzPartition >> 16) * kOldLengthFactor);
    m.VertPartition = WithHighWord(m.VertPartition, (m.VertPartition >> 16) * kOldLengthFactor);
    f.HedaerPos = static_cast<SHORT>(f.Margin.top & 0xFF);
    f.FooterPos = static_cast<SHORT>(f.Margin.bottom & 0xFF);
}

void COlvoPage::ConvertFormDown(PageModeData& m)
{
    FormData& f = m.Form;
    f.FooterPos = f.Background;
    f.HedaerPos = 0;
    f.Background = 0;
    ForEachLength(f, ScaleDown);
    m.HorzPartition = WithHighWord(m.HorzPartition, 0);
    m.VertPartition = WithHighWord(m.VertPartition, 0);
}

void COlvoPage::Serialize(CArchive& ar, int nVersion, BOOL bPack)
{
    const bool bOldFormat = nVersion < 2;
    if (ar.IsStoring())
    {
        const size_t nTexts = std::min<size_t>(m_texts.size(), 0xFFFF);
        m_record.TextCount = static_cast<WORD>(nTexts);
        PageRecord stored = m_record;
        for (size_t i = 0; i < 3; ++i)
        {
            // The picture's address means nothing on disk; zero keeps saves
            // byte-identical.
            FormData& f = ModeOf(stored, i)->Form;
            f.BackgroundSize = static_cast<DWORD>(m_backgrounds[i].size());
            f.BackgroundData = 0;
            ModeOf(m_record, i)->Form.BackgroundSize = f.BackgroundSize;
            if (bOldFormat)
                ConvertFormDown(*ModeOf(stored, i));
        }
        WriteBlock(ar, &stored, sizeof stored, bPack);
        for (const std::vector<BYTE>& picture : m_backgrounds)
            if (!picture.empty())
                WriteBlock(ar, picture.data(), picture.size(), bPack);
        WriteObjectList(ar, bPack);
        ar << static_cast<LONG>(m_nMaxNodeNumber);
        m_names.Serialize(ar, bPack);
        const size_t nDocument = std::min<size_t>(m_documentOrder.size(), 0xFFFF);
        const size_t nPresentation = bOldFormat ? 0 : std::min<size_t>(m_presentationOrder.size(), 0xFFFF);
        ar << static_cast<DWORD>(nDocument | nPresentation << 16);
        for (size_t i = 0; i < nDocument; ++i)
            ar << m_documentOrder[i];
        for (size_t i = 0; i < nPresentation; ++i)
            ar << m_presentationOrder[i];
        for (size_t i = 0; i < nTexts; ++i)
        {
            char block[kTextBlockSize];
            CopyStringTruncated(block, m_texts[i].c_str(), static_cast<int>(kTextBlockSize) - 1);
            WriteBlock(ar, block, sizeof block, bPack);
        }
        return;
    }

    PageRecord read;
    ReadFixedBlock(ar, &read, sizeof read, bPack);
    if (read.Size != PageRecord::RecordSize)
    {
        std::memset(static_cast<void*>(&m_record), 0, sizeof m_record);
        AfxThrowUserException();
    }
    TerminateRecord(read);
    if (bOldFormat)
    {
        ConvertFormUp(read.ModeA);
        ConvertFormUp(read.ModeB);
        ConvertFormUp(read.ModeC);
    }
    m_record = read;
    for (size_t i = 0; i < 3; ++i)
    {
        ModeOf(m_record, i)->Form.BackgroundData = 0;
        m_backgrounds[i].clear();
    }
    for (size_t i = 0; i < 3; ++i)
    {
        PageModeData& mode = *ModeOf(m_record, i);
        if (mode.Form.BackgroundSize == 0)
            continue;
        try
        {
            m_backgrounds[i] = ReadSizedBlock(ar, mode.Form.BackgroundSize, bPack);
        }
        catch (CException* e)
        {
            e->Delete();
            m_backgrounds[i].clear();
            std::memset(static_cast<void*>(&mode), 0, sizeof mode);
            AfxThrowUserException();
        }
    }
    ThrowIfStopped(m_pStop);
    if (!ReadObjectList(ar, bPack))
        AfxThrowUserException();
    ThrowIfStopped(m_pStop);

    LONG nMaxNode = 0;
    ar >> nMaxNode;
    m_nMaxNodeNumber = nMaxNode;
    m_names.Serialize(ar, bPack);
    ThrowIfStopped(m_pStop);

    DWORD dwCounts = 0;
    ar >> dwCounts;
    const DWORD nDocument = dwCounts & 0xFFFF;
    const DWORD nPresentation = dwCounts >> 16;
    CheckAvailable(ar, static_cast<ULONGLONG>(nDocument) + nPresentation, sizeof(WORD));
    m_documentOrder.clear();
    m_presentationOrder.clear();
    m_documentOrder.reserve(nDocument);
    for (DWORD i = 0; i < nDocument; ++i)
    {
        WORD w = 0;
        ar >> w;
        m_documentOrder.push_back(w);
    }
    // Most pages keep no presentation order: their elements are not walked.
    std::unordered_set<DWORD> ids;
    if (nPresentation != 0)
        for (COlvoObject* p = m_pFirst; p != nullptr; p = p->GetNext())
            ids.insert(p->GetID());
    for (DWORD i = 0; i < nPresentation; ++i)
    {
        WORD w = 0;
        ar >> w;
        // An entry whose element is not on the page would present nothing.
        if (w != 0 && ids.count(w) != 0)
            m_presentationOrder.push_back(w);
    }
    ThrowIfStopped(m_pStop);

    const WORD nTexts = m_record.TextCount;
    CheckAvailable(ar, nTexts, bPack ? MinPackedSize(kTextBlockSize) : kTextBlockSize);
    m_texts.clear();
    m_texts.reserve(nTexts);
    for (WORD i = 0; i < nTexts; ++i)
    {
        char block[kTextBlockSize];
        ReadFixedBlock(ar, block, sizeof block, bPack);
        TerminateField(block);
        m_texts.emplace_back(block);
    }
}

void COlvoPage::WriteObjectList(CArchive& ar, BOOL bPack)
{
    std::vector<COlvoObject*> stored;
    for (COlvoObject* p = m_pFirst; p != nullptr; p = p->GetNext())
        if (!p->IsDeleted())
            stored.push_back(p);
    ar << static_cast<DWORD>(stored.size());
    for (COlvoObject* p : stored)
        p->Serialize(ar, bPack);
}

bool COlvoPage::ReadObjectList(CArchive& ar, BOOL bPack)
{
    // The chain being read is owned here until it is complete; the page
    // keeps its old one when anything goes wrong.
    std::vector<std::unique_ptr<COlvoObject>> read;
    try
    {
        DWORD nCount = 0;
        ar >> nCount;
        if (nCount > kMaxElements)
            AfxThrowArchiveException(CArchiveException::generic);
        CheckAvailable(ar, nCount, bPack ? MinPackedSize(sizeof(ObjectData)) : sizeof(ObjectData));
        read.reserve(nCount);
        for (DWORD i = 0; i < nCount; ++i)
        {
            if (m_pStop != nullptr && *m_pStop != 0)
                return false;
            read.push_back(std::make_unique<COlvoObject>());
            read.back()->Serialize(ar, bPack);
            if (i > 0)
                read[i - 1]->SetNext(read[i].get());
        }
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }

    FreeElements();
    COlvoObject* pFirst = read.empty() ? nullptr : read.front().get();
    for (auto& p : read)
        p.release();
    SetObjectList(pFirst);
    LinkObjects();
    return true;
}

void COlvoPage::SetObjectList(COlvoObject* pFirst)
{
    m_pFirst = pFirst;
    m_pLast = nullptr;
    m_nObjectCount = 0;
    m_bHasThemeFrame = false;
    const int nPageKind = GetPageKind();
    for (COlvoObject* p = pFirst; p != nullptr; p = p->GetNext())
    {
        ++m_nObjectCount;
        m_pLast = p;
        m_bHasThemeFrame = m_bHasThemeFrame || IsVisibleThemeFrame(*p);
        if (p->GetType() == ElementKind::JunctionPoint)
        {
            const LONG nNumber = ReadLeadingInt(p->GetText(false));
            if (nNumber > m_nMaxNodeNumber)
                m_nMaxNodeNumber = nNumber;
        }
        p->m_nThicknessCount = nPageKind;
        // A grid or table stored before it had cells gets them on joining
        // the page, as an appended one does.
        if ((p->GetType() == ElementKind::Grid && p->GetGridCell(0) == nullptr) ||
            (p->IsTable(true) && p->m_pInherentData == nullptr))
            p->CreateCells();
    }
    // Embedded items are attached to their elements by number when the
    // document has loaded; an element holds no item of its own to register.
}

void COlvoPage::LinkObjects()
{
    std::vector<COlvoObject*> chain;
    for (COlvoObject* p = m_pFirst; p != nullptr; p = p->GetNext())
        chain.push_back(p);
    // Every element with each number, in chain order: a lookup answers the
    // first, as a walk of the chain would.
    const CNumberIndex byId(chain);
    auto find = [&](DWORD dwId) { return byId.First(dwId); };
    // A number that names no element of the page links nothing, and the
    // record says so.
    auto link = [&](COlvoObject*& pLink, DWORD& dwId) {
        pLink = find(dwId);
        if (pLink == nullptr)
            dwId = 0;
    };

    // The tree first, so that the line ends below see every parent.
    for (COlvoObject* e : chain)
    {
        ObjectData& d = e->m_ObjectData;
        link(e->m_pParent, d.ParentID);
        link(e->m_pChild, d.ChildID);
        link(e->m_pElder, d.ElderID);
        link(e->m_pYounger, d.YoungerID);
    }

    for (COlvoObject* e : chain)
    {
        ObjectData& d = e->m_ObjectData;
        if (e->IsLinkableLine(true))
        {
            COlvoObject* pFrom = find(d.Property.Figure.LinkFromID);
            COlvoObject* pTo = find(d.Property.Figure.LinkToID);
            e->SetLinkFromObject(pFrom != e ? pFrom : nullptr);
            e->SetLinkToObject(pTo != e ? pTo : nullptr);
            // A line may not join elements of one island across parents.
            auto crossesIsland = [&](COlvoObject* pEnd) {
                return pEnd != nullptr && pEnd->GetParent() != e->GetParent() && e->IsSameRoot(pEnd);
            };
            const bool bFrom = crossesIsland(e->GetLinkFromObject());
            const bool bTo = crossesIsland(e->GetLinkToObject());
            if (bFrom || bTo)
            {
                COlvoObject* pParent = e->GetParent();
                const RECT rcParent = pParent != nullptr ? pParent->m_ObjectData.Rect : RECT{};
                if (bFrom)
                    e->SetLinkFromObject(nullptr);
                if (bTo)
                    e->SetLinkToObject(nullptr);
                if (pParent != nullptr)
                    pParent->m_ObjectData.Rect = rcParent;
            }
        }
        // A nine-cell frame's owner may lie on another page: the document
        // binds it once every page has loaded, so its number stays.
        if (e->IsGrid(true))
            e->m_pOwner = find(d.OwnerID);
        else
            link(e->m_pOwner, d.OwnerID);
        if (d.BorrowedObjectID != 0)
            link(e->m_pBorrowed, d.BorrowedObjectID);
    }

    // Combinations. A member already taken by a chain is no head candidate,
    // and no chain takes an element twice.
    auto isCandidate = [](const COlvoObject* p) { return p->m_pCombineHead == nullptr || p->m_pCombineHead == p; };
    for (COlvoObject* e : chain)
    {
        if (!isCandidate(e) || e->m_pCombinePrev != nullptr || e->m_ObjectData.CombineNextID == 0)
            continue;
        std::unordered_set<const COlvoObject*> inChain{e};
        COlvoObject* pCurrent = e;
        // A member that already leads on belongs to a chain built before.
        while (pCurrent->m_ObjectData.CombineNextID != 0 && pCurrent->m_pCombineNext == nullptr)
        {
            COlvoObject* pNext = nullptr;
            for (size_t i = byId.FirstIndex(pCurrent->m_ObjectData.CombineNextID); i != CNumberIndex::kNone;
                 i = byId.NextIndex(i))
                if (COlvoObject* p = chain[i]; isCandidate(p) && p->m_pCombinePrev == nullptr && inChain.count(p) == 0)
                {
                    pNext = p;
                    break;
                }
            if (pNext == nullptr)
            {
                // The rest of the chain is not on the page.
                pCurrent->m_ObjectData.CombineNextID = 0;
                break;
            }
            pCurrent->SetCombineNext(pNext);
            inChain.insert(pNext);
            pCurrent = pNext;
        }
    }
    // A chain read before the chain that took its head still names that old
    // head; each member answers to the real head, which carries the
    // protection of the whole.
    constexpr DWORD kProtection = ObjectData::ProtectSelect | ObjectData::ProtectContent;
    for (COlvoObject* e : chain)
    {
        if (e->m_pCombinePrev != nullptr || e->m_pCombineNext == nullptr)
            continue;
        e->m_pCombineHead = nullptr;
        DWORD dwProtect = e->m_ObjectData.Protect & kProtection;
        size_t n = 0;
        for (COlvoObject* p = e->m_pCombineNext; p != nullptr && n < chain.size(); p = p->m_pCombineNext, ++n)
        {
            p->m_pCombineHead = e;
            dwProtect |= p->m_ObjectData.Protect & kProtection;
            p->m_ObjectData.Protect &= ~kProtection;
        }
        e->m_ObjectData.Protect |= dwProtect;
    }

    // The satellites around each 3x3 grid hang from its outer cells.
    for (COlvoObject* e : chain)
    {
        if (e->GetType() != ElementKind::Grid)
            continue;
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        {
            COlvoObject* pCell = e->GetGridCell(i);
            if (i == 4 || pCell == nullptr || pCell->m_ObjectData.ChildID == 0)
                continue;
            COlvoObject* pChild = find(pCell->m_ObjectData.ChildID);
            if (pChild != nullptr && pChild != e && pChild->GetType() == ElementKind::Grid)
                pCell->SetChild(pChild);
            else
            {
                pCell->m_pChild = nullptr;
                pCell->m_ObjectData.ChildID = 0;
            }
        }
    }
}

void COlvoPageList::Serialize(CArchive& ar, int nVersion, BOOL bPack)
{
    if (ar.IsStoring())
    {
        ar << static_cast<LONG>(m_pages.size());
        for (auto& pPage : m_pages)
            pPage->Serialize(ar, nVersion, bPack);
        ar << static_cast<LONG>(m_nCurrent);
        return;
    }

    RemoveAll();
    m_nNextId = 1;
    m_nCurrent = 0;
    LONG nCount = 0;
    ar >> nCount;
    if (nCount < 0 || nCount > kMaxPages)
        AfxThrowArchiveException(CArchiveException::generic);
    // A page is at least its record and four words.
    CheckAvailable(ar, static_cast<ULONGLONG>(nCount),
                   (bPack ? MinPackedSize(sizeof(PageRecord)) : sizeof(PageRecord)) + 4 * sizeof(DWORD));
    for (LONG i = 0; i < nCount && m_bStop == 0; ++i)
    {
        // A page that fails to read is dropped with everything it read.
        auto pPage = std::make_unique<COlvoPage>(m_pDoc, m_pMaxObjectId, &m_bStop);
        pPage->Serialize(ar, nVersion, bPack);
        pPage->SetPageId(m_nNextId++);
        m_pages.push_back(std::move(pPage));
    }
    if (m_bStop != 0)
        return;
    LONG nCurrent = 0;
    ar >> nCurrent;
    SetCurrent(nCurrent);
}
