// The stored records of the older product family's ".dvp" documents and
// parts files. They are only read, never written: packed, little-endian,
// every size and offset pinned below. Texts are zero-terminated code-page-932
// bytes inside their fixed widths (not always terminated: copy them bounded).
#pragma once

#include "framework/core/Types.h"

#include <bit>
#include <cstddef>

static_assert(std::endian::native == std::endian::little, "dvp records are read in memory order");

#pragma pack(push, 1)

// The first 1024 bytes of a document file.
struct DorvFileHeader
{
    static constexpr WORD SignatureValue = 0x4643; // "CF"
    static constexpr SHORT MaxSections = 4;

    char Title[256]; // read by the file-information reader, not by the loader
    WORD Signature;
    BYTE Unread0[4];
    // Blocks that follow: SectionCount - 1 (none when below 2).
    SHORT SectionCount;
    BYTE Unread1[760];
};

// Precedes the encoded bytes of every block and of the embedded file.
struct DorvBlockHeader
{
    BYTE Unread0[266];
    LONG EncodedLength; // 0 or less: no bytes follow
    BYTE Unread1[242];
};

// A stored font: face, then the five LOGFONT bytes.
struct DorvFontRecord
{
    char FaceName[32];
    BYTE CharSet;
    BYTE OutPrecision;
    BYTE ClipPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
};

struct DorvStyleEntry
{
    char Name[40];
    DorvFontRecord Japan;
    DorvFontRecord AlNum;
    SHORT FontSize; // points
    SHORT Weight;   // 700 or more is bold
    WORD Italic;
    SHORT Underline;
    SHORT StrikeOut;
    BYTE Unread0[2];
    COLORREF TextColor;
    BYTE Unread1[20];
};

// Paper and margins, in millimetres.
struct DorvPaperRecord
{
    char Name[14]; // cut at its first blank
    SHORT Width;
    SHORT Length;
    SHORT TopMargin;
    SHORT BottomMargin;
    SHORT LeftMargin;
    SHORT RightMargin;
};

struct DorvListFormatEntry
{
    char Format[12];
    WORD Type;
    WORD Indent;
    BYTE Unread0[64];
};

// The decoded document block (block 0), as far as it is read.
struct DorvDocumentBlock
{
    static constexpr BYTE LayoutDiagram = 3;
    static constexpr BYTE LayoutDocument = 4;
    static constexpr int StyleCount = 10;
    static constexpr int ListFormatCount = 10;

    BYTE Unread0[4];
    WORD Version; // bit 15 is not part of it
    BYTE Unread1[2];
    BYTE LayoutKind;
    BYTE Unread2;
    char ListFormat[30];
    char Caption[740];
    DorvStyleEntry Styles[StyleCount];
    DorvPaperRecord Paper;
    BYTE Unread3[80];
    DorvListFormatEntry ListFormats[ListFormatCount];
    BYTE Unread4[2];
    char IconFileName[13];
    BYTE IconNo;
    BYTE ShowCardOwner;
    SHORT ScrollX;
    SHORT ScrollY;
    BYTE Unread5;
    BYTE GridMode;
    BYTE GridType;
    BYTE GridStep;   // less 2
    BYTE GridColor;  // index into the sixteen-colour palette
    BYTE Partitions; // low four bits horizontal, high four bits vertical
    BYTE Unread6[18];
    char Owner[61];
    BYTE Protect;
    BYTE CardWidth;  // characters
    BYTE CardHeight; // lines
    BYTE Unread7[2];
    WORD Zoom;
};

// The heads of the decoded card block (block 1) and object block (block 2):
// the record count, then the records from their own offsets.
struct DorvCardBlockHead
{
    static constexpr size_t RecordsOffset = 6;
    BYTE Unread0[4];
    SHORT Count;
};

struct DorvObjectBlockHead
{
    static constexpr size_t RecordsOffset = 1428;
    BYTE Unread0[4];
    SHORT Count;
};

// One card, note, theme or other outline item.
struct DorvCardRecord
{
    enum : SHORT
    {
        TypeEmpty = 0,
        TypeTheme = 1,
        TypeCard = 2,
        TypeDocumentInfo = 4
    };
    static constexpr int ChildCount = 10;
    static constexpr int ItemCount = 4;
    static constexpr int ItemSize = 61;

    SHORT Id;
    SHORT Type;
    WORD Level;
    BYTE Unread0[2];
    WORD Skip; // nonzero: not converted
    WORD RefersToPage;
    SHORT PageIndex; // from 0
    union {
        char Text[244];
        char Items[ItemCount][ItemSize]; // type 4: the note's item values
    };
    WORD ItemOn[ItemCount]; // type 4: 0 when the item is switched off
    BYTE Unread1[22];
    char Hyperlink[312];
    LONG Left;
    LONG Top;
    SHORT Width;
    SHORT Height;
    SHORT Children[ChildCount]; // ended by the first 0
    BYTE Unread2[2];
    BYTE Skip2; // nonzero: not converted
    BYTE Unread3;
    char StyleName[40];  // may hold full-width digits
    BYTE FrameShadow;    // low four bits frame shape, high four bits shadow
    BYTE LineStyleWidth; // low four bits line style, high four bits width less 1
    WORD GroupLevel;
    BYTE Unread4;
    BYTE InOutline;
    SHORT OutlineSequence;
    BYTE Unread5[6];
    BYTE Closed;
    BYTE Collapsed;
    BYTE Unread6;
    BYTE TitleAlign;
    BYTE Unread7[48];
    char Creator[50];
    SHORT OutlineLine;
    // Set in memory when an object record took this record's outline data.
    WORD TakenByObject;
    BYTE Unread8[2];
    char Password[120]; // type 4
    SHORT TitleFrameShape;
    COLORREF TitleLineColor;
    BYTE TitleLineWidth;
    BYTE TitleShadow;
    BYTE Unread9[6];
    SHORT OutlineTop;
    BYTE NoSelect;
    BYTE Protected;
    SHORT CardWidth;  // characters
    SHORT CardHeight; // lines
    BYTE Unread10[84];
};

// One diagram object, or a record of another kind (Kind below 0).
struct DorvObjectRecord
{
    enum : SHORT
    {
        KindContinuation = -1,
        KindPageSetup = -3,
        KindLabels = -11
    };
    static constexpr size_t DataSize = 1024;
    static constexpr LONG PolygonMarker = 0x000C000C;

    SHORT Kind; // 0 or more: the element kind less 5
    LONG X[4];
    LONG Y[4];
    DWORD FillColor; // pictures: the length of the picture data
    SHORT LineStyle;
    SHORT LineWidth; // -1: no line
    WORD FillPattern;
    char Text[256];
    DorvFontRecord Font;
    BYTE FontSize;
    BYTE Italic;
    BYTE Bold;
    SHORT TextWidth;
    SHORT TextHeight;
    BYTE AlignHorz;
    BYTE AlignVert;
    BYTE Shape[2]; // frame and line bytes, a figure's shape, or link ends
    BYTE EditMode;
    BYTE Moved;
    BYTE Selected;
    BYTE Unread0;
    BYTE Data[DataSize]; // text continued, a point list, or eight entries
    SHORT Margins[4];
    SHORT Id;
    COLORREF TextColor;
    BYTE StrikeOut;
    BYTE Underline;
    COLORREF TextBackColor;
    BYTE NoSelect;
    BYTE Protected;
    COLORREF LineColor;
    BYTE FillColorCount; // lines: the link type
    BYTE Gradation;      // text objects and lines: the text direction
    BYTE GradationX;     // bit 7 the sign, bits 0-6 the magnitude
    BYTE GradationY;
    COLORREF ExtraFill1;
    COLORREF ExtraFill2;
    WORD Group; // bit 15 set on the members, clear on the head
    BYTE Unread1[2];
    SHORT OwnerId;
    SHORT OutlineCardId;
};

// Carries on the text or data of the record before it.
struct DorvContinuationRecord
{
    static constexpr size_t DataSize = 1420;
    SHORT Kind;
    BYTE Data[DataSize];
};

// Header and footer text with its font.
struct DorvHeaderFooterRecord
{
    char Text[129];
    BYTE Position;
    WORD Separator;
    char FaceName[32];
    SHORT Size;
    SHORT Weight;
    WORD Italic;
};

// The object block's page setup record (Kind -3).
struct DorvPageSetupRecord
{
    SHORT Kind;
    BYTE Unread0[38];
    DorvPaperRecord Paper;
    DorvHeaderFooterRecord HeaderFooter;
    BYTE Unread1[170];
    WORD PageType;
    BYTE Unread2[1014];
};

// The object block's label record (Kind -11): the four item labels of the
// document-information note at 0, 12, 24 and 36 of its label block.
struct DorvLabelRecord
{
    static constexpr size_t LabelBlockSize = 144;
    SHORT Kind;
    BYTE Unread0[350];
    char LabelBlock[LabelBlockSize];
    BYTE Unread1[926];
};

// The head of a parts file; its records follow, not encoded.
struct DorvPartsHeader
{
    BYTE Unread0[66];
    SHORT RecordCount;
    WORD PaletteValue0;
    WORD PaletteValue1;
    WORD Version; // below 3 for this format
    BYTE Unread1[54];
};

#pragma pack(pop)

static_assert(sizeof(DorvFileHeader) == 1024);
static_assert(offsetof(DorvFileHeader, Signature) == 256);
static_assert(offsetof(DorvFileHeader, SectionCount) == 262);

static_assert(sizeof(DorvBlockHeader) == 512);
static_assert(offsetof(DorvBlockHeader, EncodedLength) == 266);

static_assert(sizeof(DorvFontRecord) == 37);
static_assert(offsetof(DorvFontRecord, CharSet) == 32);
static_assert(offsetof(DorvFontRecord, PitchAndFamily) == 36);

static_assert(sizeof(DorvStyleEntry) == 150);
static_assert(offsetof(DorvStyleEntry, Japan) == 40);
static_assert(offsetof(DorvStyleEntry, AlNum) == 77);
static_assert(offsetof(DorvStyleEntry, FontSize) == 114);
static_assert(offsetof(DorvStyleEntry, Weight) == 116);
static_assert(offsetof(DorvStyleEntry, Italic) == 118);
static_assert(offsetof(DorvStyleEntry, Underline) == 120);
static_assert(offsetof(DorvStyleEntry, StrikeOut) == 122);
static_assert(offsetof(DorvStyleEntry, TextColor) == 126);

static_assert(sizeof(DorvPaperRecord) == 26);
static_assert(offsetof(DorvPaperRecord, Width) == 14);
static_assert(offsetof(DorvPaperRecord, Length) == 16);
static_assert(offsetof(DorvPaperRecord, TopMargin) == 18);
static_assert(offsetof(DorvPaperRecord, BottomMargin) == 20);
static_assert(offsetof(DorvPaperRecord, LeftMargin) == 22);
static_assert(offsetof(DorvPaperRecord, RightMargin) == 24);

static_assert(sizeof(DorvListFormatEntry) == 80);
static_assert(offsetof(DorvListFormatEntry, Type) == 12);
static_assert(offsetof(DorvListFormatEntry, Indent) == 14);

static_assert(sizeof(DorvDocumentBlock) == 3299);
static_assert(offsetof(DorvDocumentBlock, Version) == 4);
static_assert(offsetof(DorvDocumentBlock, LayoutKind) == 8);
static_assert(offsetof(DorvDocumentBlock, ListFormat) == 10);
static_assert(offsetof(DorvDocumentBlock, Caption) == 40);
static_assert(offsetof(DorvDocumentBlock, Styles) == 780);
static_assert(offsetof(DorvDocumentBlock, Paper) == 2280);
static_assert(offsetof(DorvDocumentBlock, ListFormats) == 2386);
static_assert(offsetof(DorvDocumentBlock, IconFileName) == 3188);
static_assert(offsetof(DorvDocumentBlock, IconNo) == 3201);
static_assert(offsetof(DorvDocumentBlock, ShowCardOwner) == 3202);
static_assert(offsetof(DorvDocumentBlock, ScrollX) == 3203);
static_assert(offsetof(DorvDocumentBlock, ScrollY) == 3205);
static_assert(offsetof(DorvDocumentBlock, GridMode) == 3208);
static_assert(offsetof(DorvDocumentBlock, GridType) == 3209);
static_assert(offsetof(DorvDocumentBlock, GridStep) == 3210);
static_assert(offsetof(DorvDocumentBlock, GridColor) == 3211);
static_assert(offsetof(DorvDocumentBlock, Partitions) == 3212);
static_assert(offsetof(DorvDocumentBlock, Owner) == 3231);
static_assert(offsetof(DorvDocumentBlock, Protect) == 3292);
static_assert(offsetof(DorvDocumentBlock, CardWidth) == 3293);
static_assert(offsetof(DorvDocumentBlock, CardHeight) == 3294);
static_assert(offsetof(DorvDocumentBlock, Zoom) == 3297);

static_assert(offsetof(DorvCardBlockHead, Count) == 4);
static_assert(offsetof(DorvObjectBlockHead, Count) == 4);

static_assert(sizeof(DorvCardRecord) == 1024);
static_assert(offsetof(DorvCardRecord, Type) == 2);
static_assert(offsetof(DorvCardRecord, Level) == 4);
static_assert(offsetof(DorvCardRecord, Skip) == 8);
static_assert(offsetof(DorvCardRecord, RefersToPage) == 10);
static_assert(offsetof(DorvCardRecord, PageIndex) == 12);
static_assert(offsetof(DorvCardRecord, Text) == 14);
static_assert(offsetof(DorvCardRecord, Items) == 14);
static_assert(offsetof(DorvCardRecord, ItemOn) == 258);
static_assert(offsetof(DorvCardRecord, Hyperlink) == 288);
static_assert(offsetof(DorvCardRecord, Left) == 600);
static_assert(offsetof(DorvCardRecord, Top) == 604);
static_assert(offsetof(DorvCardRecord, Width) == 608);
static_assert(offsetof(DorvCardRecord, Height) == 610);
static_assert(offsetof(DorvCardRecord, Children) == 612);
static_assert(offsetof(DorvCardRecord, Skip2) == 634);
static_assert(offsetof(DorvCardRecord, StyleName) == 636);
static_assert(offsetof(DorvCardRecord, FrameShadow) == 676);
static_assert(offsetof(DorvCardRecord, LineStyleWidth) == 677);
static_assert(offsetof(DorvCardRecord, GroupLevel) == 678);
static_assert(offsetof(DorvCardRecord, InOutline) == 681);
static_assert(offsetof(DorvCardRecord, OutlineSequence) == 682);
static_assert(offsetof(DorvCardRecord, Closed) == 690);
static_assert(offsetof(DorvCardRecord, Collapsed) == 691);
static_assert(offsetof(DorvCardRecord, TitleAlign) == 693);
static_assert(offsetof(DorvCardRecord, Creator) == 742);
static_assert(offsetof(DorvCardRecord, OutlineLine) == 792);
static_assert(offsetof(DorvCardRecord, TakenByObject) == 794);
static_assert(offsetof(DorvCardRecord, Password) == 798);
static_assert(offsetof(DorvCardRecord, TitleFrameShape) == 918);
static_assert(offsetof(DorvCardRecord, TitleLineColor) == 920);
static_assert(offsetof(DorvCardRecord, TitleLineWidth) == 924);
static_assert(offsetof(DorvCardRecord, TitleShadow) == 925);
static_assert(offsetof(DorvCardRecord, OutlineTop) == 932);
static_assert(offsetof(DorvCardRecord, NoSelect) == 934);
static_assert(offsetof(DorvCardRecord, Protected) == 935);
static_assert(offsetof(DorvCardRecord, CardWidth) == 936);
static_assert(offsetof(DorvCardRecord, CardHeight) == 938);

static_assert(sizeof(DorvObjectRecord) == 1422);
static_assert(offsetof(DorvObjectRecord, X) == 2);
static_assert(offsetof(DorvObjectRecord, Y) == 18);
static_assert(offsetof(DorvObjectRecord, FillColor) == 34);
static_assert(offsetof(DorvObjectRecord, LineStyle) == 38);
static_assert(offsetof(DorvObjectRecord, LineWidth) == 40);
static_assert(offsetof(DorvObjectRecord, FillPattern) == 42);
static_assert(offsetof(DorvObjectRecord, Text) == 44);
static_assert(offsetof(DorvObjectRecord, Font) == 300);
static_assert(offsetof(DorvObjectRecord, FontSize) == 337);
static_assert(offsetof(DorvObjectRecord, Italic) == 338);
static_assert(offsetof(DorvObjectRecord, Bold) == 339);
static_assert(offsetof(DorvObjectRecord, TextWidth) == 340);
static_assert(offsetof(DorvObjectRecord, TextHeight) == 342);
static_assert(offsetof(DorvObjectRecord, AlignHorz) == 344);
static_assert(offsetof(DorvObjectRecord, AlignVert) == 345);
static_assert(offsetof(DorvObjectRecord, Shape) == 346);
static_assert(offsetof(DorvObjectRecord, EditMode) == 348);
static_assert(offsetof(DorvObjectRecord, Moved) == 349);
static_assert(offsetof(DorvObjectRecord, Selected) == 350);
static_assert(offsetof(DorvObjectRecord, Data) == 352);
static_assert(offsetof(DorvObjectRecord, Margins) == 1376);
static_assert(offsetof(DorvObjectRecord, Id) == 1384);
static_assert(offsetof(DorvObjectRecord, TextColor) == 1386);
static_assert(offsetof(DorvObjectRecord, StrikeOut) == 1390);
static_assert(offsetof(DorvObjectRecord, Underline) == 1391);
static_assert(offsetof(DorvObjectRecord, TextBackColor) == 1392);
static_assert(offsetof(DorvObjectRecord, NoSelect) == 1396);
static_assert(offsetof(DorvObjectRecord, Protected) == 1397);
static_assert(offsetof(DorvObjectRecord, LineColor) == 1398);
static_assert(offsetof(DorvObjectRecord, FillColorCount) == 1402);
static_assert(offsetof(DorvObjectRecord, Gradation) == 1403);
static_assert(offsetof(DorvObjectRecord, GradationX) == 1404);
static_assert(offsetof(DorvObjectRecord, GradationY) == 1405);
static_assert(offsetof(DorvObjectRecord, ExtraFill1) == 1406);
static_assert(offsetof(DorvObjectRecord, ExtraFill2) == 1410);
static_assert(offsetof(DorvObjectRecord, Group) == 1414);
static_assert(offsetof(DorvObjectRecord, OwnerId) == 1418);
static_assert(offsetof(DorvObjectRecord, OutlineCardId) == 1420);

static_assert(sizeof(DorvContinuationRecord) == sizeof(DorvObjectRecord));
static_assert(offsetof(DorvContinuationRecord, Data) == 2);

static_assert(sizeof(DorvHeaderFooterRecord) == 170);
static_assert(offsetof(DorvHeaderFooterRecord, Position) == 129);
static_assert(offsetof(DorvHeaderFooterRecord, Separator) == 130);
static_assert(offsetof(DorvHeaderFooterRecord, FaceName) == 132);
static_assert(offsetof(DorvHeaderFooterRecord, Size) == 164);
static_assert(offsetof(DorvHeaderFooterRecord, Weight) == 166);
static_assert(offsetof(DorvHeaderFooterRecord, Italic) == 168);

static_assert(sizeof(DorvPageSetupRecord) == sizeof(DorvObjectRecord));
static_assert(offsetof(DorvPageSetupRecord, Paper) == 40);
static_assert(offsetof(DorvPageSetupRecord, HeaderFooter) == 66);
static_assert(offsetof(DorvPageSetupRecord, Unread1) == 236);
static_assert(offsetof(DorvPageSetupRecord, PageType) == 406);

static_assert(sizeof(DorvLabelRecord) == sizeof(DorvObjectRecord));
static_assert(offsetof(DorvLabelRecord, LabelBlock) == 352);

static_assert(sizeof(DorvPartsHeader) == 128);
static_assert(offsetof(DorvPartsHeader, RecordCount) == 66);
static_assert(offsetof(DorvPartsHeader, PaletteValue0) == 68);
static_assert(offsetof(DorvPartsHeader, PaletteValue1) == 70);
static_assert(offsetof(DorvPartsHeader, Version) == 72);
