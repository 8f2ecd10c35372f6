// The element in a document stream: the record, then each owned piece under
// its condition, nested cells by the same layout. Documents come from
// anywhere, so every size and count read is checked against what the stream
// can still deliver before anything is allocated for it.
#include "model/element/OlvoObject.h"

#include "foundation/calendar/Holiday.h"
#include "foundation/image/ImageFormat.h"
#include "foundation/records/ZeroRunBlock.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "model/element/ElementInternal.h"
#include "model/element/ElementServices.h"
#include "model/element/PrecodedRecords.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Blocks beyond this are read piece by piece, so a size that lies fails at
// the end of the stream without a matching allocation first.
constexpr UINT kReadChunk = 1u << 20;
// One coded byte pair stands for at most 256 zeros.
constexpr long long kMaxZeroRunExpansion = 128;
// Documents of an older version stored shares in 1/1000.
constexpr long long kOldShareWhole = 1000;

void ReadExact(CArchive& ar, void* p, UINT n)
{
    if (ar.Read(p, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

// nSize bytes, appended to v in chunks.
void ReadChunked(CArchive& ar, std::vector<BYTE>& v, size_t nSize)
{
    const size_t nBase = v.size();
    for (size_t done = 0; done < nSize;)
    {
        const UINT n = static_cast<UINT>(std::min<size_t>(kReadChunk, nSize - done));
        v.resize(nBase + done + n);
        ReadExact(ar, v.data() + nBase + done, n);
        done += n;
    }
}

// A raw block of nSize bytes, allocated the way the element frees it.
BYTE* ReadRawBlock(CArchive& ar, DWORD nSize)
{
    if (nSize <= kReadChunk)
    {
        auto p = std::make_unique<BYTE[]>(nSize);
        ReadExact(ar, p.get(), nSize);
        return p.release();
    }
    std::vector<BYTE> v;
    ReadChunked(ar, v, nSize);
    auto p = std::make_unique<BYTE[]>(nSize);
    std::memcpy(p.get(), v.data(), nSize);
    return p.release();
}

// A zero-run block decoding to nSize bytes. Its coded bytes are read first,
// so neither a lying coded length nor a decoded size the coded bytes cannot
// make costs an allocation of that size.
BYTE* ReadPackedBlock(CArchive& ar, DWORD nSize)
{
    if (nSize > static_cast<DWORD>(INT_MAX))
        AfxThrowFileException(CFileException::generic, -1);
    LONG nCoded = 0;
    ar >> nCoded;
    if (nCoded < 0 || nCoded > 2LL * nSize)
        AfxThrowFileException(CFileException::generic, -1);
    if (static_cast<long long>(nSize) > kMaxZeroRunExpansion * nCoded)
        AfxThrowFileException(CFileException::generic, -1);
    if (nSize <= kReadChunk)
    {
        // Small enough to hold before its bytes are seen, as a raw block is.
        auto p = std::make_unique<BYTE[]>(nSize);
        ReadZeroRunCoded(ar, nCoded, p.get(), static_cast<int>(nSize));
        return p.release();
    }
    // The coded length leads again, so the block decodes through the one
    // reader of the format.
    std::vector<BYTE> block(sizeof(LONG));
    std::memcpy(block.data(), &nCoded, sizeof(LONG));
    try
    {
        ReadChunked(ar, block, static_cast<size_t>(nCoded));
    }
    catch (CArchiveException* e)
    {
        // A short block is the coding's own error.
        e->Delete();
        AfxThrowFileException(CFileException::generic, -1);
    }
    auto p = std::make_unique<BYTE[]>(nSize);
    CMemFile mem(block.data(), static_cast<UINT>(block.size()));
    CArchive sub(&mem, CArchive::load);
    ReadZeroRunBlock(sub, p.get(), static_cast<int>(nSize));
    return p.release();
}

BYTE* ReadBlock(CArchive& ar, DWORD nSize, bool bRaw)
{
    return bRaw ? ReadRawBlock(ar, nSize) : ReadPackedBlock(ar, nSize);
}

void WriteBlock(CArchive& ar, const void* p, DWORD nSize, bool bRaw)
{
    if (bRaw)
        ar.Write(p, nSize);
    else
        WriteZeroRunBlock(ar, p, static_cast<int>(nSize));
}

// Stands in for a cell the element does not hold, so the stream keeps the
// count its record promises.
void WriteBlankCell(const COlvoObject& owner, CArchive& ar, BOOL bPack)
{
    COlvoObject blank(-1, owner.m_pStyleTable, owner.m_nCardChars, owner.m_nCardLines, owner.m_nHandleSize);
    blank.Serialize(ar, bPack);
}

COlvoObject* NewCell(const COlvoObject& owner)
{
    return new COlvoObject(-1, owner.m_pStyleTable, owner.m_nCardChars, owner.m_nCardLines, owner.m_nHandleSize);
}

CHolidayCalendar* ChartCalendar(const COlvoObject& e)
{
    return static_cast<CHolidayCalendar*>(e.m_pKindData);
}

void Store(COlvoObject& e, CArchive& ar, BOOL bPack)
{
    ObjectData& d = e.m_ObjectData;
    ElementInternal::PrepareRecordForStore(e);
    if (!bPack || !CPrecodedRecords::WriteNext(e, ar))
        WriteBlock(ar, &d, sizeof(ObjectData), !bPack);

    if (d.InherentDataSize)
    {
        const bool bRaw = !bPack || d.NotCompress;
        if (e.IsTable(true))
        {
            // The entries' pointer words mean nothing outside this process.
            std::vector<BYTE> entries(e.m_pInherentData, e.m_pInherentData + d.InherentDataSize);
            for (size_t i = 0; i + sizeof(TableCellEntry) <= entries.size(); i += sizeof(TableCellEntry))
                std::memset(&entries[i], 0, sizeof(DWORD));
            WriteBlock(ar, entries.data(), d.InherentDataSize, bRaw);
            const int n = e.GetTableEntryCount();
            for (int i = 0; i < n; ++i)
            {
                if (COlvoObject* pCell = e.GetTableCell(i))
                    pCell->Serialize(ar, bPack);
                else
                    WriteBlankCell(e, ar, bPack);
            }
        }
        else
            WriteBlock(ar, e.m_pInherentData, d.InherentDataSize, bRaw);
    }

    if (e.IsRichTextBox(true))
    {
        IElementServices* pServices = GetElementServices();
        if (!pServices || !pServices->SerializeRichText(e, ar))
            AfxThrowArchiveException(CArchiveException::generic);
    }

    if (e.IsFileIcon(true) && e.GetFigureBrush() < 0)
    {
        static const FileIconPicture kNone;
        const FileIconPicture& pic = e.m_pFileIconPicture ? *e.m_pFileIconPicture : kNone;
        // The header's last word is the length of the bits in the stream.
        ar << pic.nMapMode << pic.nExtentX << pic.nExtentY << static_cast<DWORD>(pic.bits.size());
        if (!pic.bits.empty())
            ar.Write(pic.bits.data(), static_cast<UINT>(pic.bits.size()));
    }

    if (e.IsGanttChart())
    {
        const int n = d.Property.TableSheet.HolidayCount;
        for (int i = 0; i < n; ++i)
            ChartCalendar(e)->GetAt(i)->Serialize(ar);
    }

    // Judged alone on both sides: the reader cannot tell a combined grid
    // from its record, so its cells are always stored (blank ones when the
    // grid has none yet).
    if (e.IsGrid(true))
    {
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        {
            if (COlvoObject* pCell = e.GetGridCell(i))
                pCell->Serialize(ar, bPack);
            else
                WriteBlankCell(e, ar, bPack);
        }
    }

    if (d.MemoBuffSize)
        WriteBlock(ar, e.m_hMemo, d.MemoBuffSize, !bPack);
}

void LoadTableCells(COlvoObject& e, CArchive& ar, BOOL bPack)
{
    ObjectData& d = e.m_ObjectData;
    const long long nCols = d.Property.TableSheet.ColCount;
    const int n = e.GetTableEntryCount();
    TableCellEntry* pEntries = e.GetTableEntries();
    e.m_tableCells.assign(static_cast<size_t>(n), nullptr);
    COlvoObject* pPrev = nullptr;
    for (int i = 0; i < n; ++i)
    {
        pEntries[i].CellSlot = 0;
        // Held before it is read, so a failure inside it is freed with the table.
        COlvoObject* pCell = NewCell(e);
        e.m_tableCells[static_cast<size_t>(i)] = pCell;
        pCell->Serialize(ar, bPack);
        pCell->SetParent(&e);
        if (pPrev)
            pPrev->SetNext(pCell);
        pPrev = pCell;
    }

    long long nFirstRow = 0;
    for (long long k = 0; k < nCols; ++k)
        nFirstRow += pEntries[k].WidthShare;
    if (nFirstRow <= kOldShareWhole)
    {
        for (int i = 0; i < n; ++i)
        {
            pEntries[i].WidthShare = static_cast<LONG>(pEntries[i].WidthShare * 10LL);
            pEntries[i].HeightShare = static_cast<LONG>(pEntries[i].HeightShare * 10LL);
        }
    }
    if (IElementServices* pServices = GetElementServices())
    {
        pServices->RemoveEmptyRowsAndColumns(e);
        pServices->RecalcTableSums(e);
    }
    const int nCurrent = d.Property.TableSheet.CurrentCell;
    const int nNowCols = d.Property.TableSheet.ColCount;
    if (nCurrent >= 0 && nNowCols > 0)
    {
        e.m_nFocusCol = nCurrent % nNowCols;
        e.m_nFocusRow = nCurrent / nNowCols;
    }
}

void LoadGridCells(COlvoObject& e, CArchive& ar, BOOL bPack)
{
    auto** ppCells = new COlvoObject* [COlvoObject::GridCellCount] {};
    e.m_pKindData = ppCells;
    e.m_nKindDataSize = COlvoObject::GridCellCount * static_cast<int>(sizeof(DWORD));
    bool bAllBlank = true;
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        COlvoObject* pCell = NewCell(e);
        ppCells[i] = pCell;
        pCell->Serialize(ar, bPack);
        pCell->SetParent(&e);
        if (i > 0)
            ppCells[i - 1]->SetNext(pCell);
        bAllBlank = bAllBlank && pCell->GetType() < 0;
    }
    // Stored without cells: the grid gets fresh ones when it joins its page.
    if (bAllBlank)
        e.FreeKindData();
}

void Load(COlvoObject& e, CArchive& ar, BOOL bPack)
{
    ObjectData& d = e.m_ObjectData;
    if (bPack)
        ReadZeroRunBlock(ar, &d, sizeof(ObjectData));
    else
        ReadExact(ar, &d, sizeof(ObjectData));
    ElementInternal::CheckRecordGeometry(d);
    // Held once the block, which may hold the shape's points, is in.
    if (!d.InherentDataSize)
        ElementInternal::HoldRecordGeometry(e, false);

    if (e.IsRichTextBox(true))
    {
        if (d.DiagramStyle.Background == CLR_NONE)
            d.DiagramStyle.Background = 0xFFFFFF;
        if (d.DocumentStyle.Background == CLR_NONE)
            d.DocumentStyle.Background = 0xFFFFFF;
    }

    if (d.InherentDataSize)
    {
        const bool bTable = e.IsTable(true);
        if (bTable)
        {
            // Every entry has its cell in the stream, and every cell its entry.
            const long long nRows = d.Property.TableSheet.RowCount;
            const long long nCols = d.Property.TableSheet.ColCount;
            const DWORD nSize = d.InherentDataSize;
            if (nRows <= 0 || nCols <= 0 || nSize % sizeof(TableCellEntry) != 0 ||
                nRows * nCols != static_cast<long long>(nSize / sizeof(TableCellEntry)))
                AfxThrowArchiveException(CArchiveException::generic);
        }
        e.m_pInherentData = ReadBlock(ar, d.InherentDataSize, !bPack || d.NotCompress);
        ElementInternal::HoldRecordGeometry(e, false);
        if (e.IsPictureBox(true))
        {
            d.Property.PictureBox.Type = GetImageFormat(e.m_pInherentData, d.InherentDataSize);
            e.BuildPictureKindData();
        }
        else if (bTable)
            LoadTableCells(e, ar, bPack);
    }

    if (e.IsRichTextBox(true))
    {
        IElementServices* pServices = GetElementServices();
        if (!pServices || !pServices->SerializeRichText(e, ar))
            AfxThrowArchiveException(CArchiveException::generic);
    }

    if (e.IsFileIcon(true) && e.GetFigureBrush() < 0)
    {
        auto pPicture = std::make_unique<FileIconPicture>();
        DWORD nBits = 0;
        ar >> pPicture->nMapMode >> pPicture->nExtentX >> pPicture->nExtentY >> nBits;
        ReadChunked(ar, pPicture->bits, nBits);
        e.m_pFileIconPicture = std::move(pPicture);
    }

    if (e.IsGanttChart())
    {
        const int n = d.Property.TableSheet.HolidayCount;
        if (n < 0)
            AfxThrowArchiveException(CArchiveException::generic);
        auto* pCalendar = new CHolidayCalendar();
        e.m_pKindData = pCalendar;
        e.m_nKindDataSize = 0;
        // Each rule is read before it is allocated room in the calendar, so
        // a count that lies fails at the end of the stream.
        for (int i = 0; i < n; ++i)
        {
            auto pHoliday = std::make_unique<CHoliday>();
            pHoliday->Serialize(ar);
            pCalendar->Add(pHoliday.release());
        }
    }

    if (e.IsGrid(true))
        LoadGridCells(e, ar, bPack);

    if (d.MemoBuffSize)
        e.m_hMemo = ReadBlock(ar, d.MemoBuffSize, !bPack);

    // Other programs may leave a figure's text unmeasured; an empty text box
    // would draw it reversed over itself. (A QR code's text is its data.)
    const FigureProperty& fig = d.Property.Figure;
    if (!e.IsFrameKind(true) && !e.IsQRCode(true) && (fig.TextWidth <= 0 || fig.TextHeight <= 0) && e.HasText())
        e.AutoSizeToText();
}

} // namespace

ObjectData ElementInternal::RecordAsStored(const COlvoObject& e)
{
    ObjectData d = e.m_ObjectData;
    MakeRecordAsStored(e, d);
    return d;
}

void ElementInternal::PrepareRecordForStore(COlvoObject& e)
{
    // The record is written first and promises every piece after it: make
    // its sizes and counts say what is really there (in place, as copies of
    // the large record were a good share of an undo snapshot's wait).
    MakeRecordAsStored(e, e.m_ObjectData);
    e.m_ObjectData.NotCompress = e.IsPictureBox(true) ? 1 : 0;
}

void ElementInternal::MakeRecordAsStored(const COlvoObject& e, ObjectData& d)
{
    if (!e.m_pInherentData)
        d.InherentDataSize = 0;
    if (!e.m_hMemo)
        d.MemoBuffSize = 0;
    // Cells made before their grid or table took its number still hold the
    // number it had then.
    if (e.m_pParent)
        d.ParentID = e.m_pParent->m_ObjectData.ID;
    if (e.IsGanttChart())
        d.Property.TableSheet.HolidayCount = static_cast<SHORT>(ChartCalendar(e) ? ChartCalendar(e)->GetCount() : 0);
}

namespace
{

LONG HoldWithin(LONG v, LONG nLimit)
{
    return std::clamp(v, -nLimit, nLimit);
}

void HoldRect(RECT& rc, LONG nLimit)
{
    rc = RECT{HoldWithin(rc.left, nLimit), HoldWithin(rc.top, nLimit), HoldWithin(rc.right, nLimit),
              HoldWithin(rc.bottom, nLimit)};
}

void HoldStyleGeometry(StyleData& s)
{
    constexpr LONG n = ElementInternal::MaxCoordinate;
    s.Depth = HoldWithin(s.Depth, n);
    s.ShadowDepth = HoldWithin(s.ShadowDepth, n);
    s.EdgeWidth = HoldWithin(s.EdgeWidth, n);
    s.Shape = HoldWithin(s.Shape, n);
}

} // namespace

void ElementInternal::HoldRecordGeometry(COlvoObject& e, bool bRects)
{
    using namespace ElementKind;
    constexpr LONG n = MaxCoordinate;
    // Heights and point lists are kept in tenths.
    constexpr LONG nTenths = 10 * MaxCoordinate;
    ObjectData& d = e.m_ObjectData;
    if (bRects)
    {
        HoldRect(d.Rect, n);
        HoldRect(d.DocumentDispPos, n);
    }
    HoldStyleGeometry(d.DiagramStyle);
    HoldStyleGeometry(d.DocumentStyle);

    bool bPoints = false;
    switch (d.Type)
    {
    case Card:
        HoldStyleGeometry(d.Property.Card.TitleStyle);
        bPoints = d.Moved != 0;
        break;
    case Theme:
    case Note:
    case TextBox:
    case PictureBox:
    case WorkCard:
    case ManHours:
    case RichTextBox: {
        // These kinds share the layout of the size and margin fields (a
        // picture's trim in the margin's place).
        TextBoxProperty& box = d.Property.TextBox;
        box.Width = HoldWithin(box.Width, n);
        box.Height = HoldWithin(box.Height, n);
        HoldRect(box.Margin, n);
        break;
    }
    case Table:
    case Grid:
    case QRCode:
    case FileIcon:
    case PageView:
        break;
    default: {
        if (d.Type < First || d.Type > Last)
            break;
        FigureProperty& fig = d.Property.Figure;
        fig.Start = POINT{HoldWithin(fig.Start.x, n), HoldWithin(fig.Start.y, n)};
        fig.End = POINT{HoldWithin(fig.End.x, n), HoldWithin(fig.End.y, n)};
        fig.Width = HoldWithin(fig.Width, nTenths);
        bPoints = d.Type == Polygon || d.Type == Polyline || d.Type == Bezier || d.Type == Line ||
                  d.Type == ConnectLine || d.Type == FactorLine;
        break;
    }
    }
    if (bPoints && e.m_pInherentData)
    {
        auto* pts = reinterpret_cast<POINT*>(e.m_pInherentData);
        const size_t nCount = d.InherentDataSize / sizeof(POINT);
        for (size_t i = 0; i < nCount; ++i)
            pts[i] = POINT{HoldWithin(pts[i].x, nTenths), HoldWithin(pts[i].y, nTenths)};
    }
}

void COlvoObject::Serialize(CArchive& ar, BOOL bPack)
{
    ElementInternal::CNestingGuard guard;
    if (ar.IsStoring())
        Store(*this, ar, bPack);
    else
        Load(*this, ar, bPack);
}
