// The attribute record every element keeps whole: kind, state, text, styles,
// tree links by ID and a kind-specific block. It is stored byte for byte in
// documents and undo snapshots, so its layout is a file format: packed,
// little-endian, every size and offset pinned below. Nothing here is a live
// pointer; links travel as element IDs and the element holds the pointers.
#pragma once

#include "foundation/draw/StyleData.h"
#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

#include <bit>
#include <cstddef>

// Records are copied to and from storage as raw memory with no byte swapping, so the machine's
// byte order must be the file's. On a big-endian machine the stored bytes 02 00 00 00 of a card's
// Type would read as 33554432 instead of 2.
static_assert(std::endian::native == std::endian::little, "element records are stored in memory order");

// The kinds of element (the record's Type).
namespace ElementKind
{
// These numbers are stored in ObjectData::Type, so a value in use must not be renumbered or given
// to another kind. Code also relies on neighbours: KindIsFrame tests Theme to Note as one range
// and CreateKind tests VertBrace to HorzSquareBracket as another, so a new kind belongs after the
// last one, with Last moved along.
enum : LONG
{
    Theme = 1,
    Card = 2,
    Island = 3, // never stored: a card that heads an open island reports it
    Note = 4,
    CauseEffect = 5,
    Opposition = 6,
    MutualRelation = 7,
    Bridge = 8,
    Ellipse = 9,
    Rectangle = 10,
    Line = 11,
    RoundRect = 12,
    Polygon = 13,
    Polyline = 14,
    TextBox = 15,
    PictureBox = 16,
    Sector = 17,
    Bow = 18,
    Arc = 19,
    Bezier = 20,
    FileIcon = 21,
    MacroButton = 22,
    SealFrame = 23,
    ConnectLine = 24,
    FactorLine = 25,
    JunctionPoint = 26,
    Table = 27,
    WorkCard = 28,
    ManHours = 29,
    RichTextBox = 30,
    VertBrace = 31,
    VertSquareBracket = 32,
    HorzBrace = 33,
    HorzSquareBracket = 34,
    Correlation = 35,
    Ripple = 36,
    Grid = 37,
    QRCode = 38,
    PageView = 39,

    // Both bounds are inclusive and repeat the values of Theme and PageView. A zeroed record has
    // Type 0, which lies outside them.
    First = 1,
    Last = 39
};
} // namespace ElementKind

#pragma pack(push, 1)

// Packing matters here: GroupLineCorrect lies at byte 310, which is no multiple of 4, so ordinary
// alignment would move it and everything behind it. At 322 bytes this is the largest of the named
// blocks in ElementProperty.
struct CardProperty
{
    WORD Reserved0[2];
    // SetCardSizeAndMinimum writes the size and its minimum together, so a new card starts exactly
    // at its minimum.
    LONG CharCount;
    LONG LineCount;
    LONG MinimumCharCount;
    LONG MinimumLineCount;
    LONG Expand;
    DWORD EditMode;
    // These two bytes are part of the stored layout: they put TitleStyle at byte 30, and without
    // them each later field would be read two bytes off.
    WORD Reserved1;
    // A whole StyleData of 280 bytes, from 30 to 309. Any change in the size of StyleData moves
    // the fields behind it, and the two styles in ObjectData as well.
    StyleData TitleStyle;
    LONG GroupLineCorrect;
    BOOL AutoAdjust;
    DWORD PartID;
};

// One block serves shapes, lines and relation symbols, and some fields change their meaning with
// the kind. Check the element's Type before reading Width, Start or End.
struct FigureProperty
{
    // LinkFromPos / LinkToPos value that lets the line pick its own side.
    static constexpr LONG LinkPosAuto = 15;
    // LinkType of a curve smoothed through its points.
    static constexpr LONG LinkTypeSmooth = 2;
    // Width of a file icon shown as its icon.
    static constexpr LONG AspectIcon = 4;

    // The links at both ends are element IDs; the live pointers are the element's m_pLinkFrom and
    // m_pLinkTo. A new connect line starts with LinkFromAuto and LinkToAuto at 1.
    DWORD LinkFromID;
    LONG LinkFromPos;
    BOOL LinkFromAuto;
    DWORD LinkToID;
    LONG LinkToPos;
    BOOL LinkToAuto;
    LONG LinkType;
    LONG TextDirection;
    LONG TextWidth;
    LONG TextHeight;
    DWORD EditMode;
    // The meaning depends on the kind. For relation symbols and elements that can rotate it is the
    // height in tenths, so 640 stands for 64; new braces and square brackets get their depth of 50
    // here; a file icon compares it with AspectIcon.
    LONG Width;
    LONG Brush;
    LONG SubColorCount;
    COLORREF SubColor0;
    COLORREF SubColor1;
    LONG GradationEffect;
    LONG GradationPosX;
    LONG GradationPosY;
    // Packing leaves this double at byte 76, which is not a multiple of 8. Read it through the
    // struct; a plain double pointer to it would be misaligned.
    double Angle;
    LONG FontType;
    // A new rounded rectangle keeps its corner size here, 12 by 12, so this is not a position for
    // every kind.
    POINT Start;
    POINT End;
};

// A sum over a range of a cell's row or column.
struct SumRange
{
    // Each range takes 12 bytes, so the row sum at byte 104 of a text box is followed by the
    // column sum at 116.
    BOOL Calc;
    LONG Start;
    LONG End;
};

// Up to byte 55 this block has the same layout as OperationCardProperty: reserved bytes,
// direction, width, height and margin. They part at byte 56, where this one has AutoExpand and the
// other has Complete.
struct TextBoxProperty
{
    BYTE Reserved[28];
    LONG Direction;
    LONG Width;
    LONG Height;
    // CreateKind sets all four sides to 3 for text boxes and rich text boxes. The right side lies
    // at byte 48, where FigureProperty has Brush, so a write through the wrong member of the union
    // changes the margin.
    RECT Margin;
    DWORD AutoExpand;
    char ListFormat[32];
    LONG ListPercentage;
    // The rule line and its colour are four single bytes at 96 to 99. The three colour bytes are
    // not a COLORREF and have to be put together from red, green and blue.
    BYTE RuleLine;
    BYTE RuleLineColorR;
    BYTE RuleLineColorG;
    BYTE RuleLineColorB;
    // Fills bytes 100 to 103 so that HorzSum starts at 104.
    BYTE Reserved2[4];
    SumRange HorzSum;
    SumRange VertSum;
};

struct OperationCardProperty
{
    // Bits of Complete.
    enum : LONG
    {
        CompleteRecorded = 0x1,
        CompleteExtra = 0x2
    };

    // The same 28 bytes open each block of the union except the card's and the figure's. They are
    // stored with the record and keep the first named field at byte 28.
    BYTE Reserved[28];
    LONG Direction;
    LONG Width;
    LONG Height;
    RECT Margin;
    // A set of bits, not a truth value: 3 means that both CompleteRecorded and CompleteExtra are
    // set. Test the single bit that is meant.
    LONG Complete;
    char Name[32];
    LONG StepVolume;
    LONG StepMargin;
    LONG OperationID;
    // Brings the block to 128 bytes, the size of TextBoxProperty.
    BYTE Reserved2[24];
};

// Two single bytes that fill 42 and 43, between GanttChart and the date at 44.
struct GanttGoal
{
    BYTE Type;
    BYTE Hour;
};

// Four bytes in all, with the year as a full number in a 16-bit word. This is a stored form of its
// own, not one of the system's date structures.
struct GanttDate
{
    WORD Year;
    BYTE Month;
    BYTE Day;
};

struct TableSheetProperty
{
    BYTE Reserved[28];
    // The cells are stored row by row: the cell in row j and column k has index j * ColCount + k.
    // CreateCells makes cells only when both counts are positive and their product is at most
    // 32767.
    LONG RowCount;
    LONG ColCount;
    LONG FloatPoint;
    SHORT GanttChart;
    GanttGoal Goal;
    GanttDate Date;
    SHORT PersonCol;
    SHORT StartCol;
    SHORT EndCol;
    SHORT TermCol;
    SHORT PrevOpeCol;
    SHORT AttainCol;
    SHORT BarCol;
    SHORT TotalTerm;
    SHORT TermUnit;
    SHORT MiddleUnit;
    SHORT MiddleFormat;
    SHORT SmallUnit;
    SHORT SmallFormat;
    SHORT DateType;
    SHORT WeekType;
    SHORT Exclusive;
    // Sixteen words for each of the two lists, at bytes 80 to 111 and 112 to 143. The arrays are
    // stored at full length, however many entries are in use.
    WORD ExclusiveDate[16];
    WORD InclusiveDate[16];
    SHORT HolidayCount;
    // A signed 16-bit index. CreateKind starts it at -1, because 0 is already the first cell.
    SHORT CurrentCell;
    SHORT StartHour;
    SHORT EndHour;
    SHORT ExclusiveHour[8];
};

struct TermBarProperty
{
    BYTE Reserved[28];
    LONG Type;
    LONG Total;
    LONG Term;
    LONG Margin;
    LONG Top;
    LONG Pos;
    LONG Filler;
    LONG CellType;
    // A fixed list of sixteen 2-byte entries, bytes 60 to 91, with its count behind it at 92. Next
    // and NextCount repeat the pattern from byte 96. A longer list has no room in the record.
    WORD Prev[16];
    LONG PrevCount;
    WORD Next[16];
    LONG NextCount;
    // Non-zero: the task is drawn as critical whatever its slack.
    DWORD ForceCritical;
};

struct PictureBoxProperty
{
    // Image types of Type.
    enum : LONG
    {
        ImageBmp = 0,
        ImageMetafile = 1,
        ImageJpeg = 2,
        ImageGif = 3,
        ImagePng = 4,
        ImageUnknown = 99
    };
    // Bits of Tile.
    enum : DWORD
    {
        TileTiled = 0x1,
        TileFlipHorz = 0x2,
        TileFlipVert = 0x4
    };

    BYTE Reserved[28];
    // Zero is ImageBmp, so a freshly zeroed block reads as a bitmap and not as an unknown picture;
    // ImageUnknown has to be written explicitly.
    LONG Type;
    LONG Width;
    LONG Height;
    RECT TrimSize;
    // The bits combine: 0x3 is a tiled picture flipped horizontally, and 0x6 is flipped both ways
    // without tiling.
    DWORD Tile;
    BOOL DisableAnimation;
    COLORREF TransparentColor;
    BYTE Reserved2[4];
};

// A QR code's settings (its own Part names the values).
struct QrCodeProperty
{
    BYTE Reserved[28];
    // CreateKind starts a new code at 1, level M, after clearing the rest of the block. The
    // cleared Version and MaskSetting then mean the smallest version and the best mask.
    LONG ErrorLevel; // 0 L, 1 M, 2 Q, 3 H
    LONG Version;    // 0 = smallest that holds the data
    LONG Flag;
    // Shifted by one so that zero can mean automatic: 1 forces pattern 0 and 8 forces pattern 7.
    LONG MaskSetting; // 0 = best, n = pattern n - 1
    LONG CarrierFormat;
    LONG EntryType;
};

// All members begin at the same byte, and Type decides which one is valid. Nothing converts
// between them: a 1 written to Figure.Brush at byte 48 is also QrCode.EntryType and the low half
// of it is TableSheet.PersonCol. Clear the block before it is used as another member.
union ElementProperty {
    CardProperty Card;
    FigureProperty Figure;
    TextBoxProperty TextBox;
    OperationCardProperty OperationCard;
    TableSheetProperty TableSheet;
    TermBarProperty TermBarProp;
    PictureBoxProperty PictureBox;
    QrCodeProperty QrCode;
    // Fixes the union at 512 bytes. Without it the size would be the card's 322, and
    // HyperLinkTitle would move from byte 1564 to 1374. It also leaves room for a member to grow
    // without moving the fields behind the union.
    BYTE Bytes[512];
};

// Eight bytes in all. Zeroed data means no effect, so an element made by CreateKind has none at
// first.
struct AnimationData
{
    BYTE Effect; // 0 = none
    BYTE Config; // the variant of the effect
    BYTE Property;
    BYTE Motion;
    WORD Auto; // 1 = starts by itself after Interval, else on a click
    WORD Interval;
};

// Plain data that can be copied by assignment or memcpy. The inherent data and the memo are
// separate blocks held by the element; only their sizes are in here, so a copied record does not
// bring the blocks with it.
struct ObjectData
{
    // Bits of Status.
    enum : DWORD
    {
        // Bits 0x8 and 0x20 have no name here. Set and clear single bits instead of assigning the
        // whole word, so that other stored bits survive; hidden and closed together are 0x11.
        StatusHidden = 0x1,
        StatusTextLocked = 0x2,
        StatusRemoved = 0x4,
        StatusIslandClosed = 0x10,
        StatusCollapsed = 0x40,
        StatusCombineEdit = 0x80,
        StatusWizardNew = 0x10000000,
        StatusWizardModified = 0x20000000
    };
    // Bits of Protect.
    enum : DWORD
    {
        ProtectSelect = 0x1,
        ProtectContent = 0x2
    };
    // Sizes in bytes, with room for the terminating zero. They are part of the file layout: a
    // longer Text would move every field from Category on.
    static constexpr int TextSize = 256;
    static constexpr int CategorySize = 64;
    static constexpr int CreaterSize = 64;
    static constexpr int HyperLinkSize = 256;

    // Unique only for elements of their own: the cells that CreateCells makes for tables and grids
    // carry 0xFFFFFFFF, so a cell cannot be found by its ID.
    DWORD ID;
    LONG Type;
    DWORD Status;
    DWORD Protect;
    BOOL Select;
    char Text[TextSize];
    char Category[CategorySize];
    // For kinds that keep no height of their own in the figure block, the height is bottom minus
    // top, and GetHeightTenths gives it times 10.
    RECT Rect;
    StyleData DiagramStyle;
    StyleData DocumentStyle;
    DWORD ParentID;
    DWORD ChildID;
    DWORD ElderID;
    DWORD YoungerID;
    DWORD CombineNextID;
    DWORD OwnerID;
    DWORD BorrowedObjectID;
    LONG LayerNo;
    LONG DocumetPageNo;
    LONG SaucerPageNo;
    BOOL Documented;
    LONG DocumentSeqNo;
    LONG DocumentLine;
    RECT DocumentDispPos;
    SHORT Level;
    SHORT GroupingLevel;
    char Creater[CreaterSize];
    ElementProperty Property;
    char HyperLinkTitle[HyperLinkSize];
    char HyperLink[HyperLinkSize];
    BOOL Moved;
    // Length in bytes of the element's inherent block. A note has 8; a table has 12 per cell, so 2
    // rows by 3 columns make 72. It must be 0 whenever there is no block.
    DWORD InherentDataSize;
    // InitFromRecord sets this to 0, since the record is handed over without a memo block.
    DWORD MemoBuffSize;
    BOOL NotCompress;
    AnimationData Animation;
    // Fills the record from byte 2100 to its stored size of 2344. A new field can be taken out of
    // these bytes, with the array made shorter by the same amount.
    BYTE Reserved[244];
};

// One entry of a table's inherent data: the cell slot is the original's
// pointer word, kept as stored and written as zero; the live cell pointer
// is held by the table element.
struct TableCellEntry
{
    DWORD CellSlot;
    // Both shares are of the whole table, so 5000 is half its width or height, whatever the
    // table's size is.
    LONG WidthShare;  // 1/10000 of the table
    LONG HeightShare; // 1/10000 of the table
};

#pragma pack(pop)

// When one of these checks fails, the structure has departed from the file format. Correct the
// structure, not the number, or stored documents will be read at wrong offsets.
static_assert(sizeof(CardProperty) == 322);
static_assert(offsetof(CardProperty, Reserved0) == 0);
static_assert(offsetof(CardProperty, CharCount) == 4);
static_assert(offsetof(CardProperty, LineCount) == 8);
static_assert(offsetof(CardProperty, MinimumCharCount) == 12);
static_assert(offsetof(CardProperty, MinimumLineCount) == 16);
static_assert(offsetof(CardProperty, Expand) == 20);
static_assert(offsetof(CardProperty, EditMode) == 24);
static_assert(offsetof(CardProperty, Reserved1) == 28);
static_assert(offsetof(CardProperty, TitleStyle) == 30);
static_assert(offsetof(CardProperty, GroupLineCorrect) == 310);
static_assert(offsetof(CardProperty, AutoAdjust) == 314);
static_assert(offsetof(CardProperty, PartID) == 318);

static_assert(sizeof(FigureProperty) == 104);
static_assert(offsetof(FigureProperty, LinkFromID) == 0);
static_assert(offsetof(FigureProperty, LinkFromPos) == 4);
static_assert(offsetof(FigureProperty, LinkFromAuto) == 8);
static_assert(offsetof(FigureProperty, LinkToID) == 12);
static_assert(offsetof(FigureProperty, LinkToPos) == 16);
static_assert(offsetof(FigureProperty, LinkToAuto) == 20);
static_assert(offsetof(FigureProperty, LinkType) == 24);
static_assert(offsetof(FigureProperty, TextDirection) == 28);
static_assert(offsetof(FigureProperty, TextWidth) == 32);
static_assert(offsetof(FigureProperty, TextHeight) == 36);
static_assert(offsetof(FigureProperty, EditMode) == 40);
static_assert(offsetof(FigureProperty, Width) == 44);
static_assert(offsetof(FigureProperty, Brush) == 48);
static_assert(offsetof(FigureProperty, SubColorCount) == 52);
static_assert(offsetof(FigureProperty, SubColor0) == 56);
static_assert(offsetof(FigureProperty, SubColor1) == 60);
static_assert(offsetof(FigureProperty, GradationEffect) == 64);
static_assert(offsetof(FigureProperty, GradationPosX) == 68);
static_assert(offsetof(FigureProperty, GradationPosY) == 72);
static_assert(offsetof(FigureProperty, Angle) == 76);
static_assert(offsetof(FigureProperty, FontType) == 84);
static_assert(offsetof(FigureProperty, Start) == 88);
static_assert(offsetof(FigureProperty, End) == 96);

static_assert(sizeof(SumRange) == 12);
static_assert(sizeof(TextBoxProperty) == 128);
static_assert(offsetof(TextBoxProperty, Reserved) == 0);
static_assert(offsetof(TextBoxProperty, Direction) == 28);
static_assert(offsetof(TextBoxProperty, Width) == 32);
static_assert(offsetof(TextBoxProperty, Height) == 36);
static_assert(offsetof(TextBoxProperty, Margin) == 40);
static_assert(offsetof(TextBoxProperty, AutoExpand) == 56);
static_assert(offsetof(TextBoxProperty, ListFormat) == 60);
static_assert(offsetof(TextBoxProperty, ListPercentage) == 92);
static_assert(offsetof(TextBoxProperty, RuleLine) == 96);
static_assert(offsetof(TextBoxProperty, RuleLineColorR) == 97);
static_assert(offsetof(TextBoxProperty, RuleLineColorG) == 98);
static_assert(offsetof(TextBoxProperty, RuleLineColorB) == 99);
static_assert(offsetof(TextBoxProperty, Reserved2) == 100);
static_assert(offsetof(TextBoxProperty, HorzSum) == 104);
static_assert(offsetof(TextBoxProperty, VertSum) == 116);

static_assert(sizeof(OperationCardProperty) == 128);
static_assert(offsetof(OperationCardProperty, Reserved) == 0);
static_assert(offsetof(OperationCardProperty, Direction) == 28);
static_assert(offsetof(OperationCardProperty, Width) == 32);
static_assert(offsetof(OperationCardProperty, Height) == 36);
static_assert(offsetof(OperationCardProperty, Margin) == 40);
static_assert(offsetof(OperationCardProperty, Complete) == 56);
static_assert(offsetof(OperationCardProperty, Name) == 60);
static_assert(offsetof(OperationCardProperty, StepVolume) == 92);
static_assert(offsetof(OperationCardProperty, StepMargin) == 96);
static_assert(offsetof(OperationCardProperty, OperationID) == 100);
static_assert(offsetof(OperationCardProperty, Reserved2) == 104);

static_assert(sizeof(TableSheetProperty) == 168);
static_assert(offsetof(TableSheetProperty, Reserved) == 0);
static_assert(offsetof(TableSheetProperty, RowCount) == 28);
static_assert(offsetof(TableSheetProperty, ColCount) == 32);
static_assert(offsetof(TableSheetProperty, FloatPoint) == 36);
static_assert(offsetof(TableSheetProperty, GanttChart) == 40);
static_assert(offsetof(TableSheetProperty, Goal) == 42);
static_assert(offsetof(TableSheetProperty, Date) == 44);
static_assert(offsetof(TableSheetProperty, PersonCol) == 48);
static_assert(offsetof(TableSheetProperty, StartCol) == 50);
static_assert(offsetof(TableSheetProperty, EndCol) == 52);
static_assert(offsetof(TableSheetProperty, TermCol) == 54);
static_assert(offsetof(TableSheetProperty, PrevOpeCol) == 56);
static_assert(offsetof(TableSheetProperty, AttainCol) == 58);
static_assert(offsetof(TableSheetProperty, BarCol) == 60);
static_assert(offsetof(TableSheetProperty, TotalTerm) == 62);
static_assert(offsetof(TableSheetProperty, TermUnit) == 64);
static_assert(offsetof(TableSheetProperty, MiddleUnit) == 66);
static_assert(offsetof(TableSheetProperty, MiddleFormat) == 68);
static_assert(offsetof(TableSheetProperty, SmallUnit) == 70);
static_assert(offsetof(TableSheetProperty, SmallFormat) == 72);
static_assert(offsetof(TableSheetProperty, DateType) == 74);
static_assert(offsetof(TableSheetProperty, WeekType) == 76);
static_assert(offsetof(TableSheetProperty, Exclusive) == 78);
static_assert(offsetof(TableSheetProperty, ExclusiveDate) == 80);
static_assert(offsetof(TableSheetProperty, InclusiveDate) == 112);
static_assert(offsetof(TableSheetProperty, HolidayCount) == 144);
static_assert(offsetof(TableSheetProperty, CurrentCell) == 146);
static_assert(offsetof(TableSheetProperty, StartHour) == 148);
static_assert(offsetof(TableSheetProperty, EndHour) == 150);
static_assert(offsetof(TableSheetProperty, ExclusiveHour) == 152);

static_assert(sizeof(TermBarProperty) == 136);
static_assert(offsetof(TermBarProperty, Reserved) == 0);
static_assert(offsetof(TermBarProperty, Type) == 28);
static_assert(offsetof(TermBarProperty, Total) == 32);
static_assert(offsetof(TermBarProperty, Term) == 36);
static_assert(offsetof(TermBarProperty, Margin) == 40);
static_assert(offsetof(TermBarProperty, Top) == 44);
static_assert(offsetof(TermBarProperty, Pos) == 48);
static_assert(offsetof(TermBarProperty, Filler) == 52);
static_assert(offsetof(TermBarProperty, CellType) == 56);
static_assert(offsetof(TermBarProperty, Prev) == 60);
static_assert(offsetof(TermBarProperty, PrevCount) == 92);
static_assert(offsetof(TermBarProperty, Next) == 96);
static_assert(offsetof(TermBarProperty, NextCount) == 128);
static_assert(offsetof(TermBarProperty, ForceCritical) == 132);

static_assert(sizeof(PictureBoxProperty) == 72);
static_assert(offsetof(PictureBoxProperty, Reserved) == 0);
static_assert(offsetof(PictureBoxProperty, Type) == 28);
static_assert(offsetof(PictureBoxProperty, Width) == 32);
static_assert(offsetof(PictureBoxProperty, Height) == 36);
static_assert(offsetof(PictureBoxProperty, TrimSize) == 40);
static_assert(offsetof(PictureBoxProperty, Tile) == 56);
static_assert(offsetof(PictureBoxProperty, DisableAnimation) == 60);
static_assert(offsetof(PictureBoxProperty, TransparentColor) == 64);
static_assert(offsetof(PictureBoxProperty, Reserved2) == 68);

static_assert(sizeof(ElementProperty) == 512);

static_assert(sizeof(AnimationData) == 8);
static_assert(offsetof(AnimationData, Effect) == 0);
static_assert(offsetof(AnimationData, Config) == 1);
static_assert(offsetof(AnimationData, Property) == 2);
static_assert(offsetof(AnimationData, Motion) == 3);
static_assert(offsetof(AnimationData, Auto) == 4);
static_assert(offsetof(AnimationData, Interval) == 6);

// GetTableEntryCount divides the inherent data size by this, so a change would alter the cell
// count of every stored table.
static_assert(sizeof(TableCellEntry) == 12);

static_assert(sizeof(ObjectData) == 2344);
static_assert(offsetof(ObjectData, ID) == 0);
static_assert(offsetof(ObjectData, Type) == 4);
static_assert(offsetof(ObjectData, Status) == 8);
static_assert(offsetof(ObjectData, Protect) == 12);
static_assert(offsetof(ObjectData, Select) == 16);
static_assert(offsetof(ObjectData, Text) == 20);
static_assert(offsetof(ObjectData, Category) == 276);
static_assert(offsetof(ObjectData, Rect) == 340);
static_assert(offsetof(ObjectData, DiagramStyle) == 356);
static_assert(offsetof(ObjectData, DocumentStyle) == 636);
static_assert(offsetof(ObjectData, ParentID) == 916);
static_assert(offsetof(ObjectData, ChildID) == 920);
static_assert(offsetof(ObjectData, ElderID) == 924);
static_assert(offsetof(ObjectData, YoungerID) == 928);
static_assert(offsetof(ObjectData, CombineNextID) == 932);
static_assert(offsetof(ObjectData, OwnerID) == 936);
static_assert(offsetof(ObjectData, BorrowedObjectID) == 940);
static_assert(offsetof(ObjectData, LayerNo) == 944);
static_assert(offsetof(ObjectData, DocumetPageNo) == 948);
static_assert(offsetof(ObjectData, SaucerPageNo) == 952);
static_assert(offsetof(ObjectData, Documented) == 956);
static_assert(offsetof(ObjectData, DocumentSeqNo) == 960);
static_assert(offsetof(ObjectData, DocumentLine) == 964);
static_assert(offsetof(ObjectData, DocumentDispPos) == 968);
static_assert(offsetof(ObjectData, Level) == 984);
static_assert(offsetof(ObjectData, GroupingLevel) == 986);
static_assert(offsetof(ObjectData, Creater) == 988);
static_assert(offsetof(ObjectData, Property) == 1052);
// 1052 for the union plus 30 inside the card block. This pins the title style's place in the whole
// record, which neither of the two separate checks states.
static_assert(offsetof(ObjectData, Property) + offsetof(CardProperty, TitleStyle) == 1082);
static_assert(offsetof(ObjectData, HyperLinkTitle) == 1564);
static_assert(offsetof(ObjectData, HyperLink) == 1820);
static_assert(offsetof(ObjectData, Moved) == 2076);
static_assert(offsetof(ObjectData, InherentDataSize) == 2080);
static_assert(offsetof(ObjectData, MemoBuffSize) == 2084);
static_assert(offsetof(ObjectData, NotCompress) == 2088);
static_assert(offsetof(ObjectData, Animation) == 2092);
static_assert(offsetof(ObjectData, Reserved) == 2100);

static_assert(sizeof(QrCodeProperty) == 52);
static_assert(offsetof(QrCodeProperty, ErrorLevel) == 28);
static_assert(offsetof(QrCodeProperty, Version) == 32);
static_assert(offsetof(QrCodeProperty, Flag) == 36);
static_assert(offsetof(QrCodeProperty, MaskSetting) == 40);
static_assert(offsetof(QrCodeProperty, CarrierFormat) == 44);
static_assert(offsetof(QrCodeProperty, EntryType) == 48);

// Whether presentation effect nEffect with variant nConfig makes the element
// disappear.
bool IsHidingAnimation(int nEffect, int nConfig);
