// The style block every element carries (twice) and every style-table entry
// begins with, its font records, and the table entry itself. The block and the
// font record are stored byte for byte in documents, so their layout is a file
// format: packed, little-endian, sizes and offsets pinned below.
#pragma once

#include "framework/core/Types.h"
#include "framework/gdi/GdiDefs.h"

#include <bit>
#include <cstddef>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "style records are stored in memory order");

#pragma pack(push, 1)

struct FontRecord
{
    char Name[32]; // face name, zero-terminated; empty = no face chosen
    BYTE CharSet;
    BYTE OutPrecision;
    BYTE ClipPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    BYTE Reserved[3];

    // The face name as a bounded string length (a stored record need not
    // hold its terminator).
    int GetNameLength() const;
};

struct StyleData
{
    // Bits of Modified: the attribute groups changed by hand on an element.
    enum : DWORD
    {
        ModifiedFrame = 0x1,
        ModifiedFont = 0x2,
        ModifiedAlign = 0x4,
        ModifiedGrid = 0x8
    };

    // Outline forms of Shape. The values from 2 up other than the ellipse are
    // rounded rectangles whose corners grow with the value (6 and up go on
    // growing); the painters count a negative value as a rectangle.
    enum : LONG
    {
        ShapeNone = 0,
        ShapeRectangle = 1,
        ShapeRoundSmall = 2,
        ShapeRoundMedium = 3,
        ShapeRoundLarge = 4,
        ShapeEllipse = 5
    };

    char Name[48]; // style name, zero-terminated, at most 47 bytes
    LONG UserDefine;
    FontRecord Japan;
    FontRecord AlNum;
    SHORT FontSize;  // tenths of a point; 0 = fit the text to its box
    SHORT FontWidth; // percent of the normal width; 0 = standard
    DWORD Effect;
    LONG ShadowColor;
    LONG ShadowDepth;
    LONG EdgeWidth;
    LONG Underline;
    LONG StrikeOut;
    COLORREF TextColor;
    COLORREF BackColor;
    LONG AlignHorz;
    LONG AlignVert;
    LONG Shape; // one of the Shape values above
    LONG Style;
    SHORT Width; // line width code; 0x8000 = double line
    // High word of the stored 32-bit width slot. Style code neither reads nor
    // copies it (the drawing code's working copies put the fill pattern here);
    // it is kept so that a block survives a load and save unchanged.
    WORD WidthHigh;
    COLORREF Foreground;
    COLORREF Background;
    LONG Shadow;
    LONG Depth;
    LONG GridMode;
    LONG HideOnDoc;
    DWORD Modified;
    LONG FontSpace;
    LONG TransparentRate;
    BYTE Reserved[56];

    // The style name as a bounded string length.
    int GetNameLength() const;
    bool HasName() const { return Name[0] != '\0'; }
    // Replaces the name: zero-filled, cut to 47 bytes without splitting a
    // double-byte character.
    void SetName(const char* pszName);

    // Face and the five font bytes to and from a LOGFONT (AlNum when bLatin,
    // else Japan); height, width and weight are not part of a font record.
    void GetLogFont(LOGFONT& lf, bool bLatin) const;
    void SetLogFont(const LOGFONT& lf, bool bLatin);

    void CopyFrameGroupFrom(const StyleData& source);
    void CopyFontGroupFrom(const StyleData& source);
};

// One entry of a style table: the block followed by seven ints. Only the
// first six are stored; NoSpecialEffects comes from the application's table.
struct StyleEntry : StyleData
{
    LONG ReservedLock;
    LONG LockShape;
    LONG LockLineStyle;
    LONG LockFill;
    LONG FillRequired;
    LONG LockShadow;
    LONG NoSpecialEffects;

    StyleEntry() { Clear(); }

    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof(StyleEntry)); }
    // Clear, then the block; the ints stay zero.
    void SetStyle(const StyleData& style);
    // Clear, then the whole entry.
    void Copy(const StyleEntry& entry);
    // Clear, then both fonts, the size from the Japanese font's height, bold
    // and italic, and the default colours.
    void SetFromLogFonts(const LOGFONT& lfJapan, const LOGFONT& lfLatin);
};

#pragma pack(pop)

static_assert(sizeof(FontRecord) == 40);
static_assert(offsetof(FontRecord, Name) == 0);
static_assert(offsetof(FontRecord, CharSet) == 32);
static_assert(offsetof(FontRecord, OutPrecision) == 33);
static_assert(offsetof(FontRecord, ClipPrecision) == 34);
static_assert(offsetof(FontRecord, Quality) == 35);
static_assert(offsetof(FontRecord, PitchAndFamily) == 36);
static_assert(offsetof(FontRecord, Reserved) == 37);

static_assert(sizeof(StyleData) == 280);
static_assert(offsetof(StyleData, Name) == 0);
static_assert(offsetof(StyleData, UserDefine) == 48);
static_assert(offsetof(StyleData, Japan) == 52);
static_assert(offsetof(StyleData, AlNum) == 92);
static_assert(offsetof(StyleData, FontSize) == 132);
static_assert(offsetof(StyleData, FontWidth) == 134);
static_assert(offsetof(StyleData, Effect) == 136);
static_assert(offsetof(StyleData, ShadowColor) == 140);
static_assert(offsetof(StyleData, ShadowDepth) == 144);
static_assert(offsetof(StyleData, EdgeWidth) == 148);
static_assert(offsetof(StyleData, Underline) == 152);
static_assert(offsetof(StyleData, StrikeOut) == 156);
static_assert(offsetof(StyleData, TextColor) == 160);
static_assert(offsetof(StyleData, BackColor) == 164);
static_assert(offsetof(StyleData, AlignHorz) == 168);
static_assert(offsetof(StyleData, AlignVert) == 172);
static_assert(offsetof(StyleData, Shape) == 176);
static_assert(offsetof(StyleData, Style) == 180);
static_assert(offsetof(StyleData, Width) == 184);
static_assert(offsetof(StyleData, WidthHigh) == 186);
static_assert(offsetof(StyleData, Foreground) == 188);
static_assert(offsetof(StyleData, Background) == 192);
static_assert(offsetof(StyleData, Shadow) == 196);
static_assert(offsetof(StyleData, Depth) == 200);
static_assert(offsetof(StyleData, GridMode) == 204);
static_assert(offsetof(StyleData, HideOnDoc) == 208);
static_assert(offsetof(StyleData, Modified) == 212);
static_assert(offsetof(StyleData, FontSpace) == 216);
static_assert(offsetof(StyleData, TransparentRate) == 220);
static_assert(offsetof(StyleData, Reserved) == 224);

// The entry derives from the block, which makes it formally not
// standard-layout; with single non-virtual inheritance the compiler lays it
// out plainly, and these asserts hold it to that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(StyleEntry) == 308);
static_assert(offsetof(StyleEntry, ReservedLock) == 280);
static_assert(offsetof(StyleEntry, LockShape) == 284);
static_assert(offsetof(StyleEntry, LockLineStyle) == 288);
static_assert(offsetof(StyleEntry, LockFill) == 292);
static_assert(offsetof(StyleEntry, FillRequired) == 296);
static_assert(offsetof(StyleEntry, LockShadow) == 300);
static_assert(offsetof(StyleEntry, NoSpecialEffects) == 304);
#pragma GCC diagnostic pop

// Copies a zero-terminated byte string into a fixed field of nSize bytes:
// zero-filled, at most nSize - 1 bytes, never ending inside a double-byte
// character. pszSource may be null (an empty string) and may lie inside pDest.
void CopyFixedString(char* pDest, int nSize, const char* pszSource);

// Group copies, source first and target second. None of them touches the
// target's Modified.
void CopyFrameGroup(const StyleData& source, StyleData& target);
void CopyFontGroup(const StyleData& source, StyleData& target);
void CopyAlignGroup(const StyleData& source, StyleData& target);
void CopyGridGroup(const StyleData& source, StyleData& target);
// All four groups, whatever the target's Modified says.
void CopyStyleGroups(const StyleData& source, StyleData& target);
// Each group whose bit in the target's Modified is clear.
void MergeStyleGroups(const StyleData& source, StyleData& target);
// The source's name into the target, then MergeStyleGroups.
void ApplyStyle(const StyleData& source, StyleData& target);
