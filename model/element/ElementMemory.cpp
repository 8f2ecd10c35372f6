// The element's memory image: its record and owned pieces laid end to end,
// cells and holidays after their table. It carries copied elements through
// the clipboard, where any program can put bytes, so reading checks every
// size and count against the bytes the image really has.
#include "model/element/OlvoObject.h"

#include "foundation/calendar/Holiday.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/Exceptions.h"
#include "framework/os/InstanceFolder.h"
#include "model/element/ElementInternal.h"
#include "model/element/ElementServices.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The file-name field of a file icon's image.
constexpr size_t kOleNameSize = 260;
// Month, day or week number, and weekday of a holiday, before its name.
constexpr size_t kHolidayHeadSize = 3 * sizeof(LONG);

[[noreturn]] void ThrowDamaged()
{
    AfxThrowArchiveException(CArchiveException::generic);
}

// m_pKindData has no type of its own: a grid keeps its cell array in the same pointer. The cast
// holds only for a Gantt chart, so test IsGanttChart() first.
CHolidayCalendar* ChartCalendar(const COlvoObject& e)
{
    return static_cast<CHolidayCalendar*>(e.m_pKindData);
}

std::vector<BYTE> RichTextImage(COlvoObject& e)
{
    std::vector<BYTE> image;
    IElementServices* pServices = GetElementServices();
    // The length is written as a LONG and a negative one is refused on reading, so an image above
    // the largest positive LONG fails here rather than being cut.
    if (!pServices || !pServices->SaveRichTextToMemory(e, image) || image.size() > 0x7FFFFFFFu)
        AfxThrowArchiveException(CArchiveException::generic);
    return image;
}

// The three numbers of a holiday as its constructor takes them back: a
// weekday of -1 makes a fixed date, a day of 0 an equinox.
void HolidayNumbers(const CHoliday& h, LONG numbers[3])
{
    numbers[0] = h.m_Month;
    numbers[1] = h.m_Kind == CHoliday::kindAuto ? 0 : h.m_Day;
    numbers[2] = h.m_Kind == CHoliday::kindFixed ? -1 : h.m_Weekday;
}

// Appends without knowing where the buffer ends, so the caller must supply at least the bytes
// GetSaveToMemorySize() counted.
class CImageWriter
{
public:
    explicit CImageWriter(BYTE* pDest) : m_p(pDest) {}
    void Put(const void* p, size_t n)
    {
        // An absent piece arrives as a null pointer with size 0, and memcpy must not be given a
        // null pointer even for no bytes.
        if (n)
            std::memcpy(m_p + m_nPos, p, n);
        m_nPos += n;
    }
    BYTE* Here() const { return m_p + m_nPos; }
    void Advance(size_t n) { m_nPos += n; }
    size_t Position() const { return m_nPos; }

private:
    BYTE* m_p;
    size_t m_nPos = 0;
};

// Keeps m_nPos at or below m_n, since Take is the one place that moves it. Take(0) returns the
// current address without moving.
class CImageReader
{
public:
    CImageReader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}
    const BYTE* Take(size_t n)
    {
        // Compared with what is left instead of adding to m_nPos, because a huge n could wrap the
        // sum. With 100 bytes and 40 read, 60 passes and 61 throws.
        if (n > m_n - m_nPos)
            ThrowDamaged();
        const BYTE* p = m_p + m_nPos;
        m_nPos += n;
        return p;
    }
    void Get(void* p, size_t n) { std::memcpy(p, Take(n), n); }
    LONG GetLong()
    {
        LONG v = 0;
        Get(&v, sizeof v);
        return v;
    }
    size_t Remaining() const { return m_n - m_nPos; }
    size_t Position() const { return m_nPos; }

private:
    const BYTE* m_p;
    size_t m_n;
    size_t m_nPos = 0;
};

// True for "FileIcon" and eight hexadecimal digits and ".tmp".
bool IsOleItemFileName(const std::string& name)
{
    static const char kPrefix[] = "FileIcon";
    static const char kSuffix[] = ".tmp";
    const size_t nPrefix = sizeof kPrefix - 1, nSuffix = sizeof kSuffix - 1;
    // The length is tested first, so a name that passes is exactly 8 + 8 + 4 = 20 characters, such
    // as FileIcon0000002A.tmp. The comparison minds case.
    if (name.size() != nPrefix + 8 + nSuffix || name.compare(0, nPrefix, kPrefix) != 0 ||
        name.compare(nPrefix + 8, nSuffix, kSuffix) != 0)
        return false;
    for (size_t i = nPrefix; i < nPrefix + 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

} // namespace

bool IsPastableOleItemPath(const char* pszPath)
{
    // Only a file this user's instances wrote for a copy.
    if (!pszPath)
        return false;
    const CString name = CInstanceFolder::FileNameInInstanceFolder(CString(pszPath));
    return !name.IsEmpty() && IsOleItemFileName(name.GetString());
}

// Counts what SaveToMemory writes and must take the same branches in the same order: a piece added
// to one and not the other makes the buffer too small or leaves a tail nobody wrote. Cells are
// counted by recursion, the holidays of a chart last.
size_t COlvoObject::GetSaveToMemorySize()
{
    ElementInternal::CNestingGuard guard;
    const ObjectData d = ElementInternal::RecordAsStored(*this);
    size_t n = sizeof(ObjectData) + d.InherentDataSize + d.MemoBuffSize;
    if (IsRichTextBox(true))
        return n + sizeof(LONG) + RichTextImage(*this).size();
    if (IsFileIcon(true))
        return n + kOleNameSize;
    if (IsGrid(true))
    {
        for (int i = 0; i < GridCellCount; ++i)
        {
            if (COlvoObject* pCell = GetGridCell(i))
                n += pCell->GetSaveToMemorySize();
            else
                n += sizeof(ObjectData);
        }
        return n;
    }
    if (IsTable(true) && m_pInherentData)
    {
        const int nCells = GetTableEntryCount();
        for (int i = 0; i < nCells; ++i)
        {
            if (COlvoObject* pCell = GetTableCell(i))
                n += pCell->GetSaveToMemorySize();
            else
                n += sizeof(ObjectData);
        }
        if (IsGanttChart() && ChartCalendar(*this))
        {
            const CHolidayCalendar& cal = *ChartCalendar(*this);
            // Three LONGs, the name and its NUL: a six-letter name takes 12 + 6 + 1 = 19 bytes.
            for (int i = 0; i < cal.GetCount(); ++i)
                n += kHolidayHeadSize + static_cast<size_t>(cal.GetAt(i)->m_Name.GetLength()) + 1;
        }
    }
    return n;
}

namespace
{

// A cell the element does not hold is written as a blank record, so the
// image keeps the count its record promises.
void SaveCell(COlvoObject* pCell, const COlvoObject& owner, CImageWriter& out)
{
    if (pCell)
    {
        out.Advance(pCell->SaveToMemory(out.Here()));
        return;
    }
    COlvoObject blank(-1, owner.m_pStyleTable, owner.m_nCardChars, owner.m_nCardLines, owner.m_nHandleSize);
    out.Advance(blank.SaveToMemory(out.Here()));
}

} // namespace

// Writes the image at pDest and returns its length, which SaveCell uses to step over a nested
// cell. The element must not change between the size call and this one, because nothing here
// checks for room.
size_t COlvoObject::SaveToMemory(BYTE* pDest)
{
    ElementInternal::CNestingGuard guard;
    CImageWriter out(pDest);
    const ObjectData d = ElementInternal::RecordAsStored(*this);
    out.Put(&d, sizeof d);
    // Remembered because the table's entries are cleared in the image later, when the writer has
    // already moved on to the cells. The element's own block stays as it is.
    BYTE* pBlock = out.Here();
    out.Put(m_pInherentData, d.InherentDataSize);
    out.Put(m_hMemo, d.MemoBuffSize);

    if (IsRichTextBox(true))
    {
        const std::vector<BYTE> image = RichTextImage(*this);
        const LONG n = static_cast<LONG>(image.size());
        out.Put(&n, sizeof n);
        out.Put(image.data(), image.size());
        return out.Position();
    }
    if (IsFileIcon(true))
    {
        CString name;
        const CString folder = GetTempFolder();
        // An ID of 42 gives FileIcon0000002A.tmp, the form IsOleItemFileName accepts; change the
        // two together. The format adds no separator, so the folder has to end in one.
        if (!folder.IsEmpty())
            name.Format("%sFileIcon%08X.tmp", folder.GetString(), static_cast<unsigned>(GetID()));
        IElementServices* pServices = GetElementServices();
        // At most 259 characters fit beside the NUL. When there is no folder, no service or no
        // stored file, the name goes out empty and the icon is read back without its item.
        if (name.IsEmpty() || static_cast<size_t>(name.GetLength()) >= kOleNameSize || !pServices ||
            !pServices->StoreOleItemFile(*this, name))
            name.Empty();
        // The field is written whole; only its text and NUL mean anything.
        std::memset(out.Here(), 0, kOleNameSize);
        std::memcpy(out.Here(), name.GetString(), static_cast<size_t>(name.GetLength()));
        out.Advance(kOleNameSize);
        return out.Position();
    }
    if (IsGrid(true))
    {
        for (int i = 0; i < GridCellCount; ++i)
            SaveCell(GetGridCell(i), *this, out);
        return out.Position();
    }
    if (IsTable(true) && m_pInherentData)
    {
        const int nCells = GetTableEntryCount();
        for (int i = 0; i < nCells; ++i)
            SaveCell(GetTableCell(i), *this, out);
        // The cell slots mean nothing outside this process.
        for (size_t i = 0; i + sizeof(TableCellEntry) <= d.InherentDataSize; i += sizeof(TableCellEntry))
            std::memset(pBlock + i, 0, sizeof(DWORD));
        if (IsGanttChart() && ChartCalendar(*this))
        {
            // The number of holidays is not written here: the reader takes it from HolidayCount in
            // the record, so the two must agree.
            const CHolidayCalendar& cal = *ChartCalendar(*this);
            for (int i = 0; i < cal.GetCount(); ++i)
            {
                const CHoliday& h = *cal.GetAt(i);
                LONG numbers[3];
                HolidayNumbers(h, numbers);
                out.Put(numbers, sizeof numbers);
                out.Put(h.m_Name.GetString(), static_cast<size_t>(h.m_Name.GetLength()) + 1);
            }
        }
    }
    return out.Position();
}

namespace
{

// Reads one cell at the reader's position. Take(0) gives the address, the nested load gets only
// the bytes that remain, and Take(n) then steps over what it used. The cell is freed if the load
// throws; otherwise the caller owns it.
COlvoObject* LoadCell(COlvoObject& owner, CImageReader& in, CWnd* pView)
{
    auto pCell = std::make_unique<COlvoObject>(-1, owner.m_pStyleTable, 20, 4, 8);
    const size_t n = pCell->LoadFromMemory(in.Take(0), in.Remaining(), pView);
    in.Take(n);
    pCell->SetParent(&owner);
    return pCell.release();
}

void LoadTableCells(COlvoObject& e, CImageReader& in, CWnd* pView)
{
    const ObjectData& d = e.m_ObjectData;
    // Multiplied as 64-bit numbers, because in 32 bits 65536 rows by 65536 columns would come out
    // as 0.
    const long long nRows = d.Property.TableSheet.RowCount;
    const long long nCols = d.Property.TableSheet.ColCount;
    if (nRows <= 0 || nCols <= 0 || d.InherentDataSize % sizeof(TableCellEntry) != 0 ||
        nRows * nCols != static_cast<long long>(d.InherentDataSize / sizeof(TableCellEntry)))
        ThrowDamaged();
    const int n = e.GetTableEntryCount();
    // Every cell is at least a record: a count the image cannot hold fails
    // before anything is made for it.
    if (static_cast<size_t>(n) > in.Remaining() / sizeof(ObjectData))
        ThrowDamaged();
    TableCellEntry* pEntries = e.GetTableEntries();
    // Filled with nulls first, so that an exception half way leaves real cells or nulls in the
    // list and nothing undefined.
    e.m_tableCells.assign(static_cast<size_t>(n), nullptr);
    COlvoObject* pPrev = nullptr;
    for (int i = 0; i < n; ++i)
    {
        // Whatever number the image has in the slot is dropped; the cell's pointer goes into
        // m_tableCells.
        pEntries[i].CellSlot = 0;
        COlvoObject* pCell = LoadCell(e, in, pView);
        e.m_tableCells[static_cast<size_t>(i)] = pCell;
        if (pPrev)
            pPrev->SetNext(pCell);
        pPrev = pCell;
    }

    if (!e.IsGanttChart())
        return;
    const int nHolidays = d.Property.TableSheet.HolidayCount;
    // The shortest holiday has an empty name and takes 12 + 1 = 13 bytes, so 100 remaining bytes
    // allow a count of 7 at most.
    if (nHolidays < 0 || static_cast<size_t>(nHolidays) > in.Remaining() / (kHolidayHeadSize + 1))
        ThrowDamaged();
    auto* pCalendar = new CHolidayCalendar();
    // Attached to the element before it is filled, so the calendar is not lost if a damaged
    // holiday throws.
    e.m_pKindData = pCalendar;
    e.m_nKindDataSize = 0;
    for (int i = 0; i < nHolidays; ++i)
    {
        LONG numbers[3];
        in.Get(numbers, sizeof numbers);
        const BYTE* pName = in.Take(0);
        // The search stops at the end of the image, so a name without its NUL is refused instead
        // of being read past the end.
        const void* pEnd = std::memchr(pName, 0, in.Remaining());
        if (!pEnd)
            ThrowDamaged();
        const size_t nName = static_cast<size_t>(static_cast<const BYTE*>(pEnd) - pName);
        const std::string name(reinterpret_cast<const char*>(in.Take(nName + 1)), nName);
        pCalendar->Add(new CHoliday(name.c_str(), numbers[0], numbers[1], numbers[2]));
    }
}

void LoadGridCells(COlvoObject& e, CImageReader& in, CWnd* pView)
{
    // The braces null the pointers, so the element can hold the array while its cells are still
    // being read.
    auto** ppCells = new COlvoObject* [COlvoObject::GridCellCount] {};
    e.m_pKindData = ppCells;
    // Counts one DWORD for each cell, which is not the array's length in bytes where pointers are
    // wider.
    e.m_nKindDataSize = COlvoObject::GridCellCount * static_cast<int>(sizeof(DWORD));
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        ppCells[i] = LoadCell(e, in, pView);
        if (i > 0)
            ppCells[i - 1]->SetNext(ppCells[i]);
    }
}

} // namespace

// Replaces the element with the image at pSource and returns the bytes used, which can be fewer
// than nAvailable. If it throws, the old content is already gone and the new one is partly read,
// so the caller should discard the element.
size_t COlvoObject::LoadFromMemory(const BYTE* pSource, size_t nAvailable, CWnd* pView)
{
    ElementInternal::CNestingGuard guard;
    CImageReader in(pSource, nAvailable);
    // Must come before the record is read, which overwrites the sizes and the kind that describe
    // the old blocks.
    FreeOwnedBlocks();
    ObjectData& d = m_ObjectData;
    in.Get(&d, sizeof d);
    if (!ElementInternal::IsRectInRange(d.Rect) || !ElementInternal::IsRectInRange(d.DocumentDispPos))
        ThrowDamaged();
    const DWORD nBlock = d.InherentDataSize, nMemo = d.MemoBuffSize;
    // Until its pieces are read the element owns none of them.
    d.InherentDataSize = 0;
    d.MemoBuffSize = 0;
    // LoadTableCells works on the entries in this block, so a table without one cannot go on.
    if (IsTable(true) && nBlock == 0)
        ThrowDamaged();

    if (nBlock)
    {
        const BYTE* pBlock = in.Take(nBlock);
        // Copies: the image is the caller's.
        if (IsPictureBox(true))
            SetPictureData(const_cast<BYTE*>(pBlock), nBlock, true);
        else
            SetInherentData(const_cast<BYTE*>(pBlock), nBlock, true);
    }
    ElementInternal::HoldRecordGeometry(*this, false);
    if (nMemo)
    {
        // Taken before the allocation, so a size the image cannot back fails before memory is
        // asked for it.
        const BYTE* pMemo = in.Take(nMemo);
        m_hMemo = new BYTE[nMemo]();
        std::memcpy(m_hMemo, pMemo, nMemo);
        d.MemoBuffSize = nMemo;
    }

    IElementServices* pServices = GetElementServices();
    if (IsRichTextBox(true))
    {
        const LONG n = in.GetLong();
        // Tested before the cast, which would turn -1 into an enormous size.
        if (n < 0)
            ThrowDamaged();
        const BYTE* pImage = in.Take(static_cast<size_t>(n));
        if (!pServices || !pServices->LoadRichTextFromMemory(*this, pImage, static_cast<size_t>(n), pView))
            ThrowDamaged();
    }
    else if (IsFileIcon(true))
    {
        const BYTE* pName = in.Take(kOleNameSize);
        const void* pEnd = std::memchr(pName, 0, kOleNameSize);
        if (!pEnd)
            ThrowDamaged();
        const std::string path(reinterpret_cast<const char*>(pName),
                               static_cast<size_t>(static_cast<const BYTE*>(pEnd) - pName));
        // An empty name: the copy had no item to carry.
        if (!path.empty())
        {
            // The path is judged before the service is asked to open it, and a refusal is a file
            // error, not a damaged archive.
            if (!IsPastableOleItemPath(path.c_str()))
                AfxThrowFileException(CFileException::accessDenied, -1, path.c_str());
            if (!pServices || !pServices->LoadOleItemFile(*this, CString(path.c_str()), pView))
                AfxThrowFileException(CFileException::fileNotFound, -1, path.c_str());
        }
    }
    else if (IsGrid(true))
        LoadGridCells(*this, in, pView);
    else if (IsTable(true))
        LoadTableCells(*this, in, pView);

    // Comes last because the layout needs the cells in place.
    if ((IsTable(true) || IsGrid(true)) && pServices)
        pServices->UpdateLayout(*this, 0);
    return in.Position();
}
