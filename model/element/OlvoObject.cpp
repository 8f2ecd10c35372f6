/*
 * Makes, fills and frees elements, and supplies the memory they live in. Each constructor first
 * resets the members, then copies another element, builds a kind with its defaults, or takes over
 * a stored record. Tables and grids own further elements as their cells, and what is set on the
 * parent, such as the style table, is passed on to them. Rich text, table sizes and layout go
 * through one process-wide services pointer, which may be null; those steps are then skipped. The
 * class's own new and delete take slots from a pool of 2 MB blocks that all threads share under
 * one mutex.
 */
#include "model/element/OlvoObject.h"

#include "foundation/calendar/Holiday.h"
#include "framework/win/Wnd.h"
#include "model/element/ElementInternal.h"
#include "model/element/ElementServices.h"
#include "model/element/ShareSplit.h"
#include "model/style/StyleTable.h"
#include "resources/Tamble/Tamble.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <string>
#include <sys/mman.h>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
// Without the sanitizer's header these become no-ops that still evaluate their arguments, so the
// pool code below needs no conditions of its own.
#define ASAN_POISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#define ASAN_UNPOISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#endif

namespace
{

// Not owned here. It should be set before elements are made: CreateKind tests it and, when it is
// null, leaves out a rich text box's control and a table's first size, and nothing here makes up
// for that later.
IElementServices* g_pServices = nullptr;

// String ids of the kinds' default styles.
enum : UINT
{
    // OlvoLoadString turns each number into a style name, which is then looked up by name. The
    // numbers must therefore match the string resources.
    StyleTheme = 40009,
    StyleNote = 40010,
    StyleCard = 40011,
    StyleStandard = 40090,
    StyleManHours = 40108,
    StyleWorkCard = 40109,
    StyleTextFrame = 40112,
    StylePictureFrame = 40113,
    StyleGrid = 40139,
    StyleRelation = 40158,
    StyleRipple = 40159,
    StyleFactorLine = 40330
};

// In tenths of a unit of Rect, as SetHeightTenths takes them: 640 is a height of 64 and 1920 one
// of 192.
constexpr int RelationHeightTenths = 640;
constexpr int RippleHeightTenths = 1920;
constexpr int BracketDepth = 50;
constexpr int TextFrameMargin = 3;
constexpr int RoundCornerSize = 12;

// The range covers theme, card, island and note, the kinds 1 to 4. The result decides only which
// default style a kind gets when GetDefaultStyleId does not name it.
bool KindIsFrame(int k)
{
    using namespace ElementKind;
    return (k >= Theme && k <= Note) || k == TextBox || k == WorkCard || k == ManHours || k == RichTextBox ||
           k == PictureBox || k == FileIcon || k == MacroButton || k == SealFrame || k == Table || k == Grid ||
           k == PageView;
}

// Now in local time, as COleDateTime::GetCurrentTime gives it. Every element
// made asks, and breaking the time down was a few percent of a load, so the
// answer is kept for its second and its time zone setting.
COleDateTime CurrentDateTime()
{
    // Kept per thread, so no lock is needed. The second -1 stands for nothing kept yet.
    thread_local std::time_t keptSecond = -1;
    thread_local std::string keptZone;
    thread_local bool bKeptZoneSet = false;
    thread_local COleDateTime kept;
    const std::time_t now = std::time(nullptr);
    const char* pszZone = std::getenv("TZ");
    // An unset TZ and an empty one are different settings, the system's zone and UTC, so whether
    // it is set is kept apart from its text.
    const bool bZoneSet = pszZone != nullptr;
    if (now != keptSecond || bZoneSet != bKeptZoneSet || (bZoneSet && keptZone != pszZone))
    {
        kept = COleDateTime(now);
        keptSecond = now;
        bKeptZoneSet = bZoneSet;
        // Keeps a copy of the text, because the buffer getenv returns can change with the
        // environment. Comparing pointers could miss such a change.
        keptZone = bZoneSet ? pszZone : "";
    }
    return kept;
}

} // namespace

IElementServices* GetElementServices()
{
    return g_pServices;
}

// The default for services that do not override it: the view's scroll bar positions, or no
// scrolling when there is no view.
CPoint IElementServices::GetViewScroll(CWnd* pView)
{
    return pView ? CPoint(pView->GetScrollPos(SB_HORZ), pView->GetScrollPos(SB_VERT)) : CPoint(0, 0);
}

void SetElementServices(IElementServices* pServices)
{
    g_pServices = pServices;
}

UINT GetDefaultStyleId(int nKind)
{
    using namespace ElementKind;
    switch (nKind)
    {
    case Theme:
        return StyleTheme;
    case Card:
        return StyleCard;
    case Note:
        return StyleNote;
    case CauseEffect:
    case Opposition:
    case MutualRelation:
    case Correlation:
        return StyleRelation;
    case PictureBox:
    case PageView:
        return StylePictureFrame;
    case FactorLine:
        return StyleFactorLine;
    case WorkCard:
        return StyleWorkCard;
    case ManHours:
        return StyleManHours;
    case Ripple:
        return StyleRipple;
    case Grid:
        return StyleGrid;
    default:
        // Other frames, such as a text box, a table or a file icon, get the text frame style.
        // Shapes, lines and unknown numbers get the standard one.
        return KindIsFrame(nKind) ? StyleTextFrame : StyleStandard;
    }
}

// A null source is allowed and gives an element with a zeroed record.
COlvoObject::COlvoObject(const COlvoObject* pSource)
{
    InitMembers();
    InitData(pSource);
}

COlvoObject::COlvoObject(int nKind, CStyleTable* pStyleTable, int nCardChars, int nCardLines, int nHandleSize,
                         CWnd* pParentWnd)
{
    InitMembers();
    CreateKind(nKind, pStyleTable, nCardChars, nCardLines, nHandleSize, pParentWnd);
}

COlvoObject::COlvoObject(const ObjectData* pData, const void* pInherentData, int nCardChars, int nCardLines,
                         int nHandleSize)
{
    InitMembers();
    InitFromRecord(pData, pInherentData, nCardChars, nCardLines, nHandleSize);
}

COlvoObject::~COlvoObject()
{
    // This comes while the record is still intact, because FreeKindData reads the kind from it to
    // choose the right way to free. The tree and link pointers belong to other elements and are
    // not followed.
    FreeOwnedBlocks();
    // A backup holds copies of its own (CopyFrom), never the element's blocks.
    delete m_pBackup;
    m_pBackup = nullptr;
    ClearDrawCache();
}

// Every constructor calls this first, so that later code can test and free pointers. It overwrites
// them without freeing and must not be used on an element that already owns blocks. It leaves
// m_ObjectData alone; the caller fills that next.
void COlvoObject::InitMembers()
{
    m_pStyleTable = nullptr;
    m_pPrev = m_pNext = nullptr;
    m_pParent = m_pChild = m_pElder = m_pYounger = nullptr;
    m_pCombineHead = m_pCombineNext = m_pCombinePrev = nullptr;
    m_pLinkFrom = m_pLinkTo = nullptr;
    m_pOwner = m_pBorrowed = m_pAttachedGrid = nullptr;
    m_bMarked = 0;
    m_rcDisplayPosition = RECT{0, 0, 0, 0};
    m_pInherentData = nullptr;
    m_tableCells.clear();
    m_pKindData = nullptr;
    m_nKindDataSize = 0;
    m_pFileIconPicture.reset();
    m_pRichTextBox = nullptr;
    m_ptDrawOrigin = POINT{0, 0};
    m_nHandleSize = DefaultHandleSize;
    m_nCardChars = DefaultCardChars;
    m_nCardLines = DefaultCardLines;
    m_pEditWnd = m_pActiveEditWnd = nullptr;
    m_bEditModified = 0;
    m_hMemo = nullptr;
    m_bSingleSelect = 0;
    m_dtValue = CurrentDateTime();
    m_pBackup = nullptr;
    m_nBackupDepth = 0;
    m_bDeepBackup = 0;
    m_strText.Empty();
    m_nAnimStep[0] = m_nAnimStep[1] = 0;
    m_nThicknessCount = 0;
    m_arrLineBreaks.clear();
    m_pDrawCache = nullptr;
    m_nDrawCacheZoom = 100;
    // Zero is a valid column and row, so -1 marks no focus.
    m_nFocusCol = m_nFocusRow = -1;
    m_bDisposeCache = 1;
    m_nSavedRichTextZoom = 0;
}

void COlvoObject::InitData(const COlvoObject* pSource)
{
    if (pSource)
        CopyFrom(*pSource);
    else
        std::memset(static_cast<void*>(&m_ObjectData), 0, sizeof(m_ObjectData));
    // Whatever the copy left here, a new element starts without a backup. After the other branch
    // the pointer is still null, and deleting that does nothing.
    delete m_pBackup;
    m_pBackup = nullptr;
}

// pData must not be null. The inherent data is copied, so the caller keeps its own block. The
// style table stays null until SetStyleTable is called.
void COlvoObject::InitFromRecord(const ObjectData* pData, const void* pInherentData, int nCardChars, int nCardLines,
                                 int nHandleSize)
{
    m_nCardChars = nCardChars;
    m_nCardLines = nCardLines;
    m_nHandleSize = nHandleSize;
    m_ObjectData = *pData;
    // No memo comes with the record and m_hMemo is null, so a stored size would describe a block
    // that is not there.
    m_ObjectData.MemoBuffSize = 0;
    if (m_ObjectData.InherentDataSize != 0 && !pInherentData)
        m_ObjectData.InherentDataSize = 0;
    if (m_ObjectData.InherentDataSize != 0)
    {
        m_pInherentData = new BYTE[m_ObjectData.InherentDataSize];
        std::memcpy(m_pInherentData, pInherentData, m_ObjectData.InherentDataSize);
    }
    // The loader's records come from older files; refusing one would lose the
    // document it is part of.
    ElementInternal::HoldRecordGeometry(*this, true);
}

// The order counts: the record is zeroed and its Type set, since the kind tests depend on it; then
// come the styles and the kind's defaults, and the fit to content last, when all that it may use
// is in place. Several defaults share bytes in the property union, so a later step can overwrite
// an earlier one on purpose.
void COlvoObject::CreateKind(int nKind, CStyleTable* pStyleTable, int nCardChars, int nCardLines, int nHandleSize,
                             CWnd* pParentWnd)
{
    using namespace ElementKind;
    m_pStyleTable = pStyleTable;
    m_nCardChars = nCardChars;
    m_nCardLines = nCardLines;
    m_nHandleSize = nHandleSize;
    std::memset(static_cast<void*>(&m_ObjectData), 0, sizeof(m_ObjectData));
    m_ObjectData.Type = nKind;
    // A negative kind gives a bare element: zeroed record, no styles and no fitting.
    if (nKind < 0)
        return;

    FigureProperty& fig = m_ObjectData.Property.Figure;
    const UINT nStyle = GetDefaultStyleId(nKind);
    switch (nKind)
    {
    case Card:
        SetStyleById(nStyle, TRUE);
        SetDocumentStyleById(nStyle, TRUE);
        // The document style applied after the switch replaces the level
        // style chosen here.
        UpdateSiblingLevels();
        SetCardSizeAndMinimum(nCardChars, nCardLines);
        break;
    case Note:
        // The note's block is rewritten whole before it is read.
        m_ObjectData.InherentDataSize = 8;
        m_pInherentData = new BYTE[8]();
        break;
    case CauseEffect:
    case Opposition:
    case MutualRelation:
    case Correlation:
        // Type is already set, so this stores 640 in Figure.Width if the kind counts as a relation
        // symbol or can rotate, and otherwise makes the rectangle 64 high.
        SetHeightTenths(RelationHeightTenths);
        fig.Brush = 1;
        break;
    case Ripple:
        SetHeightTenths(RippleHeightTenths);
        fig.Brush = 1;
        break;
    case Theme:
    case PictureBox:
    case PageView:
    case FactorLine:
    case WorkCard:
    case ManHours:
    case Grid:
        break;
    default:
        // A table must not get the brush: Figure.Brush shares byte 48 with TableSheet.PersonCol,
        // so the 1 would appear there as a column number.
        if (!IsLineShape(true) && nKind != PictureBox && nKind != Table)
            fig.Brush = 1;
        break;
    }
    // A card already got its diagram style in the switch, before its level was set; applying the
    // default again could undo what UpdateSiblingLevels did.
    if (nKind != Card)
        SetStyleById(nStyle, TRUE);
    SetDocumentStyleById(nStyle, TRUE);

    // Lines start with an empty block, whatever was written to it before. Ripple is left out
    // because its height and brush were set in the switch. The automatic ends of a connect line
    // must be set after the clearing.
    if (IsLineShape(true) && nKind != Ripple)
    {
        std::memset(&m_ObjectData.Property, 0, sizeof(m_ObjectData.Property));
        if (nKind == ConnectLine)
        {
            fig.LinkFromAuto = 1;
            fig.LinkToAuto = 1;
        }
    }
    if (nKind == TextBox || nKind == RichTextBox)
    {
        TextBoxProperty& tb = m_ObjectData.Property.TextBox;
        // Also overwrites the brush that the switch's default case may have set: its byte 48 is
        // the right margin here, which would otherwise be 1.
        tb.Margin = RECT{TextFrameMargin, TextFrameMargin, TextFrameMargin, TextFrameMargin};
        tb.ListFormat[0] = '\0';
    }
    if (nKind == RoundRect)
    {
        fig.End.x = 0;
        fig.Start = POINT{RoundCornerSize, RoundCornerSize};
    }
    // Relies on the four brace and bracket kinds having consecutive numbers, 31 to 34.
    if (nKind >= VertBrace && nKind <= HorzSquareBracket)
        fig.Width = BracketDepth;
    if (nKind == RichTextBox && g_pServices)
    {
        g_pServices->CreateRichTextBox(*this, pParentWnd);
        g_pServices->UpdateLayout(*this, 1);
    }
    if (nKind == Table)
    {
        if (g_pServices)
            g_pServices->SetTableSize(*this, 1, 1, 1);
        // Set after the table has its size, and set even without services, since the zeroed value
        // would mean the first cell.
        m_ObjectData.Property.TableSheet.CurrentCell = -1;
    }
    if (nKind == QRCode)
    {
        // Removes the brush value from the switch's default case, which would otherwise be read as
        // EntryType 1.
        std::memset(&m_ObjectData.Property, 0, sizeof(m_ObjectData.Property));
        m_ObjectData.Property.QrCode.ErrorLevel = 1;
    }
    FitToContent();
}

// Makes the cells once: a table that already has inherent data, or a grid that already has kind
// data, is left as it is. The cells are owned by this element and freed by DeleteTableCells or
// DeleteGridCells.
void COlvoObject::CreateCells()
{
    if (IsTable(true) && !m_pInherentData)
    {
        const int c = m_ObjectData.Property.TableSheet.ColCount;
        const int r = m_ObjectData.Property.TableSheet.RowCount;
        // A damaged count would make a block of any size; a real table is
        // small (its current-cell index is a 16-bit word).
        if (c > 0 && r > 0 && static_cast<long long>(c) * r <= 0x7FFF)
        {
            const int n = c * r;
            // Two rows of three columns make 6 entries of 12 bytes, 72 in all. The block is
            // zeroed, so each CellSlot is stored as 0.
            m_ObjectData.InherentDataSize = static_cast<DWORD>(n) * sizeof(TableCellEntry);
            m_pInherentData = new BYTE[m_ObjectData.InherentDataSize]();
            m_tableCells.assign(n, nullptr);
            TableCellEntry* pEntries = GetTableEntries();
            COlvoObject* pPrev = nullptr;
            for (int i = 0; i < n; ++i)
            {
                auto* pCell = new COlvoObject(ElementKind::TextBox, m_pStyleTable, m_nCardChars, m_nCardLines,
                                              m_nHandleSize, nullptr);
                pCell->m_ObjectData.ID = static_cast<DWORD>(-1);
                pCell->SetParent(this);
                pCell->SetAlignment(0, 1);
                m_tableCells[i] = pCell;
                if (pPrev)
                {
                    // The cells are chained in index order, row by row, separately from any chain
                    // the table itself is in.
                    pPrev->m_pNext = pCell;
                    pCell->m_pPrev = pPrev;
                }
                pPrev = pCell;
            }
            // The column split starts again for each row, so all rows get the same widths, while
            // the row split advances once per row, so all cells of a row get one height. With 3
            // columns, row 1 and column 2 is entry 5.
            CShareSplit cols(c);
            CShareSplit rows(r);
            for (int j = 0; j < r; ++j)
            {
                cols.Restart();
                const int h = rows.Next();
                for (int k = 0; k < c; ++k)
                {
                    pEntries[j * c + k].WidthShare = cols.Next();
                    pEntries[j * c + k].HeightShare = h;
                }
            }
        }
    }
    else if (IsGrid(false) && !m_pKindData)
    {
        auto** ppCells = new COlvoObject*[GridCellCount];
        COlvoObject* pPrev = nullptr;
        for (int i = 0; i < GridCellCount; ++i)
        {
            auto* pCell = new COlvoObject(ElementKind::TextBox, m_pStyleTable, m_nCardChars, m_nCardLines,
                                          m_nHandleSize, nullptr);
            pCell->m_ObjectData.ID = static_cast<DWORD>(-1);
            pCell->SetParent(this);
            pCell->m_ObjectData.DiagramStyle = m_ObjectData.DiagramStyle;
            ppCells[i] = pCell;
            if (pPrev)
            {
                pPrev->m_pNext = pCell;
                pCell->m_pPrev = pPrev;
            }
            pPrev = pCell;
        }
        m_pKindData = ppCells;
        // Counts 4 bytes per cell whatever the size of a pointer is, so it does not give the
        // array's length in memory. Loops over the cells use GridCellCount.
        m_nKindDataSize = GridCellCount * static_cast<int>(sizeof(DWORD));
        // The grid's own text goes into this cell, which alone gets a different background; the
        // style copied above stays in the others.
        COlvoObject* pCentre = ppCells[4];
        pCentre->SetText(m_ObjectData.Text);
        pCentre->m_ObjectData.DiagramStyle.Background = GridCentreBackground;
    }
    if (g_pServices)
        g_pServices->UpdateLayout(*this, 1);
}

// Each pointer is cleared once its block is freed, so a second call finds nothing to do. Deleting
// the cells runs this for each of them in turn.
void COlvoObject::FreeOwnedBlocks()
{
    // Cells belong to the table that made or copied them, whatever its
    // record says now.
    DeleteTableCells();
    delete[] m_pInherentData;
    m_pInherentData = nullptr;
    delete[] m_hMemo;
    m_hMemo = nullptr;
    FreeKindData();
}

// m_pKindData is an untyped pointer, so it has to be cast back to what the kind stored there;
// deleting it as the wrong type would skip the destructors of calendars and grid cells.
void COlvoObject::FreeKindData()
{
    if (!m_pKindData)
        return;
    // Judged by the kind alone: a combined grid or chart owns the same data.
    // A table's only kind data is its Gantt chart's calendar.
    if (IsTable(true))
        delete static_cast<CHolidayCalendar*>(m_pKindData);
    else if (IsGrid(true))
        DeleteGridCells();
    else if (IsPictureBox(true) && FreePictureKindData())
        return;
    else
        delete[] static_cast<BYTE*>(m_pKindData);
    m_pKindData = nullptr;
    m_nKindDataSize = 0;
}

void COlvoObject::DeleteTableCells()
{
    for (COlvoObject* pCell : m_tableCells)
        delete pCell;
    m_tableCells.clear();
}

// The caller has checked that the array exists and clears m_pKindData afterwards.
void COlvoObject::DeleteGridCells()
{
    auto** ppCells = static_cast<COlvoObject**>(m_pKindData);
    for (int i = 0; i < GridCellCount; ++i)
        delete ppCells[i];
    delete[] ppCells;
}

// Cells hold their own pointer to the style table, so each one has to be told. A table's slot may
// be empty and is tested first.
void COlvoObject::SetStyleTable(CStyleTable* pStyleTable)
{
    m_pStyleTable = pStyleTable;
    if (IsTable(true))
    {
        for (COlvoObject* pCell : m_tableCells)
            if (pCell)
                pCell->SetStyleTable(pStyleTable);
    }
    else if (IsGrid(true) && m_pKindData)
    {
        for (int i = 0; i < GridCellCount; ++i)
            GetGridCell(i)->SetStyleTable(pStyleTable);
    }
}

void COlvoObject::SetHandleSize(int nSize)
{
    m_nHandleSize = nSize;
    if (IsTable(true))
    {
        for (COlvoObject* pCell : m_tableCells)
            if (pCell)
                pCell->SetHandleSize(nSize);
    }
    else if (IsGrid(false) && m_pKindData)
    {
        for (int i = 0; i < GridCellCount; ++i)
            GetGridCell(i)->SetHandleSize(nSize);
    }
}

// Meaningful for tables only; other kinds keep other data in this block. The entry type is packed,
// so the byte array needs no special alignment.
TableCellEntry* COlvoObject::GetTableEntries() const
{
    return reinterpret_cast<TableCellEntry*>(m_pInherentData);
}

// Rounds down: 80 bytes hold 6 entries, and the 8 bytes left over are ignored.
int COlvoObject::GetTableEntryCount() const
{
    return m_pInherentData ? static_cast<int>(m_ObjectData.InherentDataSize / sizeof(TableCellEntry)) : 0;
}

COlvoObject* COlvoObject::GetTableCell(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_tableCells.size()))
        return nullptr;
    return m_tableCells[i];
}

// The kind is tested as well, because the same pointer holds a calendar, picture state or raw
// bytes in other kinds.
COlvoObject* COlvoObject::GetGridCell(int i) const
{
    if (!m_pKindData || i < 0 || i >= GridCellCount || !IsGrid(true))
        return nullptr;
    return static_cast<COlvoObject* const*>(m_pKindData)[i];
}

void COlvoObject::SetStyleById(UINT nStringId, BOOL bRaw)
{
    SetStyleByName(OlvoLoadString(nStringId), bRaw);
}

void COlvoObject::SetDocumentStyleById(UINT nStringId, BOOL bRaw)
{
    SetDocumentStyleByName(OlvoLoadString(nStringId), bRaw);
}

void COlvoObject::SetAlignment(int nHorz, int nVert)
{
    SetAlignHorz(nHorz);
    SetAlignVert(nVert);
}

void COlvoObject::SetCardSizeAndMinimum(int nChars, int nLines)
{
    CardProperty& card = m_ObjectData.Property.Card;
    card.CharCount = card.MinimumCharCount = nChars;
    card.LineCount = card.MinimumLineCount = nLines;
}

// Kinds that keep their height in the figure block return it with its tenths. For the others it
// comes from the rectangle and is a multiple of 10.
int COlvoObject::GetHeightTenths() const
{
    if (CanRotate(true) || IsRelationSymbol(true))
        return m_ObjectData.Property.Figure.Width;
    return (m_ObjectData.Rect.bottom - m_ObjectData.Rect.top) * 10;
}

// Where the rectangle holds the height, the tenths are cut off: 645 gives a height of 64 and reads
// back as 640.
void COlvoObject::SetHeightTenths(int nTenths)
{
    if (CanRotate(true) || IsRelationSymbol(true))
        m_ObjectData.Property.Figure.Width = nTenths;
    else
        m_ObjectData.Rect.bottom = m_ObjectData.Rect.top + nTenths / 10;
}

// ---- the memory elements live in: slots in large blocks, so that opening a
// document of many thousand elements touches a few large pages of fresh
// memory instead of one small page per element

namespace
{

// One large page: the block's first touch costs one fault where the kernel
// gives large pages, and the address of a slot finds its block.
constexpr std::size_t kElementBlockSize = std::size_t{2} << 20;
constexpr std::size_t kElementSlotAlign = 16;
// Rounded up to a multiple of 16, so that every slot starts aligned: an object of 1000 bytes would
// take 1008.
constexpr std::size_t kElementSlotSize =
    (sizeof(COlvoObject) + kElementSlotAlign - 1) / kElementSlotAlign * kElementSlotAlign;

// The header at the start of each block, with the slots behind it. A block is in one of three
// states: listed while it has a free slot, on no list while it is full, or empty among the spares,
// where pNext links it.
struct CElementBlock
{
    CElementBlock* pPrev = nullptr; // among the blocks with a free slot
    CElementBlock* pNext = nullptr;
    void* pFree = nullptr; // slots given back, each holding the next
    std::size_t nUsed = 0; // slots ever handed out, from the front
    std::size_t nLive = 0; // slots in use
    bool bListed = false;
};

constexpr std::size_t kFirstElementSlot =
    (sizeof(CElementBlock) + kElementSlotAlign - 1) / kElementSlotAlign * kElementSlotAlign;
constexpr std::size_t kElementSlots = (kElementBlockSize - kFirstElementSlot) / kElementSlotSize;
// Empty blocks kept for the next document, as the heap keeps what is freed:
// opening a document again costs no fresh memory.
constexpr std::size_t kSpareElementBlocks = 32;
static_assert(kElementSlots >= 64, "an element is far smaller than a block");

char* ElementSlotAt(CElementBlock* b, std::size_t i)
{
    return reinterpret_cast<char*>(b) + kFirstElementSlot + i * kElementSlotSize;
}

// m_pOpen leads only to blocks with room, so Allocate never searches. Full blocks are on no list
// and are found again from the address of a slot that is given back. The private list functions
// expect the lock to be held.
class CElementPool
{
public:
    void* Allocate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        CElementBlock* b = m_pOpen;
        if (b == nullptr)
        {
            b = m_pSpare != nullptr ? TakeSpare() : NewBlock();
            if (b == nullptr)
                throw std::bad_alloc();
            List(b);
        }
        void* p = nullptr;
        // A slot given back is used before an untouched one, so no fresh memory is touched while
        // old slots are free.
        if (b->pFree != nullptr)
        {
            p = b->pFree;
            // Free marked the slot as unreadable, so this must come before the link in it is read.
            // The link must be read now, as the new object will overwrite it.
            ASAN_UNPOISON_MEMORY_REGION(p, kElementSlotSize);
            b->pFree = *static_cast<void**>(p);
        }
        else
            p = ElementSlotAt(b, b->nUsed++);
        ASAN_UNPOISON_MEMORY_REGION(p, kElementSlotSize);
        ++b->nLive;
        ++m_nLive;
        // Full once no slot is waiting for reuse and the last one has been handed out. Leaving the
        // block listed would make the next call hand out a slot beyond its end.
        if (b->pFree == nullptr && b->nUsed == kElementSlots)
            Unlist(b);
        return p;
    }

    void Free(void* p)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Blocks are aligned to their size, so clearing the low 21 bits of a slot's address gives
        // its header: 0x40012340 becomes 0x40000000. A pointer that did not come from Allocate
        // would lead to a false header.
        auto* b = reinterpret_cast<CElementBlock*>(reinterpret_cast<std::uintptr_t>(p) & ~(kElementBlockSize - 1));
        *static_cast<void**>(p) = b->pFree;
        b->pFree = p;
        ASAN_POISON_MEMORY_REGION(p, kElementSlotSize);
        --b->nLive;
        --m_nLive;
        // A full block was taken off the list; with this slot free it can serve again.
        if (!b->bListed)
            List(b);
        if (b->nLive != 0)
            return;
        Unlist(b);
        // At most 32 empty blocks, 64 MB, are kept. Reset drops the chain of freed slots, so a
        // spare is filled from the front again.
        if (m_nSpare < kSpareElementBlocks)
        {
            Reset(b);
            b->pNext = m_pSpare;
            m_pSpare = b;
            ++m_nSpare;
        }
        else
        {
            // The address range may be used for something else later, so the marks must be gone
            // before it is given back.
            ASAN_UNPOISON_MEMORY_REGION(b, kElementBlockSize);
            UnmapBlock(b);
        }
    }

    std::size_t LiveCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nLive;
    }

private:
    static CElementBlock* NewBlock()
    {
        void* p = MapBlock();
        if (p == nullptr)
            return nullptr;
        auto* b = new (p) CElementBlock;
        Reset(b);
        return b;
    }
#if defined(__SANITIZE_ADDRESS__)
    // From the heap, where the leak checker looks for the pointers elements
    // hold.
    static void* MapBlock()
    {
        return std::aligned_alloc(kElementBlockSize, kElementBlockSize);
    }
    static void UnmapBlock(CElementBlock* b)
    {
        std::free(b);
    }
#else
    // Mapped apart from the heap, so that its large page never backs the
    // heap's own small allocations, and aligned to its size.
    static void* MapBlock()
    {
        // Twice the size is mapped because mmap aligns only to small pages; any 4 MB range
        // contains an aligned block of 2 MB.
        void* p = mmap(nullptr, 2 * kElementBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        // For a mapping at 0x300000 the block starts at 0x400000. The 1 MB before it and the 1 MB
        // from 0x600000 on are given back. The front part can be empty, which munmap refuses,
        // hence the test; the tail never is.
        const std::uintptr_t aligned = (at + kElementBlockSize - 1) & ~(kElementBlockSize - 1);
        if (aligned > at)
            munmap(p, aligned - at);
        munmap(reinterpret_cast<void*>(aligned + kElementBlockSize), at + kElementBlockSize - aligned);
        void* pBlock = reinterpret_cast<void*>(aligned);
        madvise(pBlock, kElementBlockSize, MADV_HUGEPAGE); // only advice: small pages serve as well
        return pBlock;
    }
    static void UnmapBlock(CElementBlock* b)
    {
        munmap(b, kElementBlockSize);
    }
#endif
    static void Reset(CElementBlock* b)
    {
        b->pFree = nullptr;
        b->nUsed = 0;
        b->nLive = 0;
        // Marks only the slots; the header stays readable for the pool itself.
        ASAN_POISON_MEMORY_REGION(ElementSlotAt(b, 0), kElementSlots * kElementSlotSize);
    }
    CElementBlock* TakeSpare()
    {
        CElementBlock* b = m_pSpare;
        m_pSpare = b->pNext;
        b->pNext = nullptr;
        --m_nSpare;
        return b;
    }
    // The most recently opened block is used first.
    void List(CElementBlock* b)
    {
        b->pPrev = nullptr;
        b->pNext = m_pOpen;
        if (m_pOpen != nullptr)
            m_pOpen->pPrev = b;
        m_pOpen = b;
        b->bListed = true;
    }
    // The block must be on the list. For one that is not, the null pPrev would look like the head
    // and m_pOpen would lose the blocks it leads to.
    void Unlist(CElementBlock* b)
    {
        if (b->pPrev != nullptr)
            b->pPrev->pNext = b->pNext;
        else
            m_pOpen = b->pNext;
        if (b->pNext != nullptr)
            b->pNext->pPrev = b->pPrev;
        b->pPrev = b->pNext = nullptr;
        b->bListed = false;
    }

    std::mutex m_mutex;
    CElementBlock* m_pOpen = nullptr;
    CElementBlock* m_pSpare = nullptr; // linked by pNext
    std::size_t m_nSpare = 0;
    std::size_t m_nLive = 0;
};

// Never destroyed: elements may still be freed by other objects' static
// destructors at exit.
CElementPool& ElementPool()
{
    static CElementPool* pPool = new CElementPool;
    return *pPool;
}

} // namespace

// A larger derived class does not fit a slot and goes to the global heap.
void* COlvoObject::operator new(std::size_t n)
{
    return n <= kElementSlotSize ? ElementPool().Allocate() : ::operator new(n);
}

// Uses the same size test as operator new to tell where the memory came from, so n must be the
// size that was allocated.
void COlvoObject::operator delete(void* p, std::size_t n) noexcept
{
    if (p == nullptr)
        return;
    if (n <= kElementSlotSize)
        ElementPool().Free(p);
    else
        ::operator delete(p);
}

// Counts table and grid cells too, but not objects too large for a slot.
std::size_t COlvoObject::GetPooledCount()
{
    return ElementPool().LiveCount();
}
