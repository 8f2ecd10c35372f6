// The stored layout of enhanced metafiles: record types and the packed
// little-endian records the recorder writes and the player reads. Every
// record starts with its type and its size in bytes (a multiple of 4).
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/GdiDefs.h"

#include <cstddef>

namespace Emr
{
// These numbers are the values stored in the file, so they can't be renumbered or closed up. The
// sequence has gaps (16, 23, 28, 53, 58, 69, 78 and 79 have no constant here), so a switch over
// types needs a default.
constexpr DWORD HEADER = 1;
constexpr DWORD POLYBEZIER = 2;
constexpr DWORD POLYGON = 3;
constexpr DWORD POLYLINE = 4;
constexpr DWORD POLYBEZIERTO = 5;
constexpr DWORD POLYLINETO = 6;
constexpr DWORD POLYPOLYLINE = 7;
constexpr DWORD POLYPOLYGON = 8;
constexpr DWORD SETWINDOWEXTEX = 9;
constexpr DWORD SETWINDOWORGEX = 10;
constexpr DWORD SETVIEWPORTEXTEX = 11;
constexpr DWORD SETVIEWPORTORGEX = 12;
constexpr DWORD SETBRUSHORGEX = 13;
// The trailing underscore keeps the name clear of the standard library's EOF macro.
constexpr DWORD EOF_ = 14;
constexpr DWORD SETPIXELV = 15;
constexpr DWORD SETMAPMODE = 17;
constexpr DWORD SETBKMODE = 18;
constexpr DWORD SETPOLYFILLMODE = 19;
constexpr DWORD SETROP2 = 20;
constexpr DWORD SETSTRETCHBLTMODE = 21;
constexpr DWORD SETTEXTALIGN = 22;
constexpr DWORD SETTEXTCOLOR = 24;
constexpr DWORD SETBKCOLOR = 25;
constexpr DWORD OFFSETCLIPRGN = 26;
constexpr DWORD MOVETOEX = 27;
constexpr DWORD EXCLUDECLIPRECT = 29;
constexpr DWORD INTERSECTCLIPRECT = 30;
constexpr DWORD SCALEVIEWPORTEXTEX = 31;
constexpr DWORD SCALEWINDOWEXTEX = 32;
constexpr DWORD SAVEDC = 33;
constexpr DWORD RESTOREDC = 34;
constexpr DWORD SETWORLDTRANSFORM = 35;
constexpr DWORD MODIFYWORLDTRANSFORM = 36;
constexpr DWORD SELECTOBJECT = 37;
constexpr DWORD CREATEPEN = 38;
constexpr DWORD CREATEBRUSHINDIRECT = 39;
constexpr DWORD DELETEOBJECT = 40;
constexpr DWORD ANGLEARC = 41;
constexpr DWORD ELLIPSE = 42;
constexpr DWORD RECTANGLE = 43;
constexpr DWORD ROUNDRECT = 44;
constexpr DWORD ARC = 45;
constexpr DWORD CHORD = 46;
constexpr DWORD PIE = 47;
constexpr DWORD SELECTPALETTE = 48;
constexpr DWORD CREATEPALETTE = 49;
constexpr DWORD SETPALETTEENTRIES = 50;
constexpr DWORD RESIZEPALETTE = 51;
constexpr DWORD REALIZEPALETTE = 52;
constexpr DWORD LINETO = 54;
constexpr DWORD ARCTO = 55;
constexpr DWORD POLYDRAW = 56;
constexpr DWORD SETARCDIRECTION = 57;
constexpr DWORD BEGINPATH = 59;
constexpr DWORD ENDPATH = 60;
constexpr DWORD CLOSEFIGURE = 61;
constexpr DWORD FILLPATH = 62;
constexpr DWORD STROKEANDFILLPATH = 63;
constexpr DWORD STROKEPATH = 64;
constexpr DWORD FLATTENPATH = 65;
constexpr DWORD WIDENPATH = 66;
constexpr DWORD SELECTCLIPPATH = 67;
constexpr DWORD ABORTPATH = 68;
constexpr DWORD GDICOMMENT = 70;
constexpr DWORD FILLRGN = 71;
constexpr DWORD FRAMERGN = 72;
constexpr DWORD INVERTRGN = 73;
constexpr DWORD PAINTRGN = 74;
constexpr DWORD EXTSELECTCLIPRGN = 75;
constexpr DWORD BITBLT = 76;
constexpr DWORD STRETCHBLT = 77;
constexpr DWORD SETDIBITSTODEVICE = 80;
constexpr DWORD STRETCHDIBITS = 81;
constexpr DWORD EXTCREATEFONTINDIRECTW = 82;
constexpr DWORD EXTTEXTOUTA = 83;
constexpr DWORD EXTTEXTOUTW = 84;
// The 16 forms store their points as POINTS16, 4 bytes instead of 8. A triangle takes 28 + 3 * 4 =
// 40 bytes as POLYGON16 and 52 as POLYGON.
constexpr DWORD POLYBEZIER16 = 85;
constexpr DWORD POLYGON16 = 86;
constexpr DWORD POLYLINE16 = 87;
constexpr DWORD POLYBEZIERTO16 = 88;
constexpr DWORD POLYLINETO16 = 89;
constexpr DWORD POLYPOLYLINE16 = 90;
constexpr DWORD POLYPOLYGON16 = 91;
constexpr DWORD POLYDRAW16 = 92;
constexpr DWORD CREATEMONOBRUSH = 93;
constexpr DWORD CREATEDIBPATTERNBRUSHPT = 94;
constexpr DWORD EXTCREATEPEN = 95;
} // namespace Emr

// Stored little-endian, the value gives the bytes 20 45 4D 46, so the blank comes first in the
// file.
constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520; // " EMF"
// The top bit separates stock objects from numbers in the metafile's handle table: 0x80000005 is
// stock object 5, while 5 is the object created under that number.
constexpr DWORD ENHMETA_STOCK_OBJECT = 0x80000000;
constexpr int GM_COMPATIBLE = 1;
constexpr int GM_ADVANCED = 2;
constexpr DWORD MWT_IDENTITY = 1;
// The record's matrix is the left factor, so it acts on a point before the current transform;
// MWT_RIGHTMULTIPLY acts after it.
constexpr DWORD MWT_LEFTMULTIPLY = 2;
constexpr DWORD MWT_RIGHTMULTIPLY = 3;
constexpr DWORD MWT_SET = 4;
constexpr DWORD RDH_RECTANGLES = 1;
// Point types of POLYDRAW records (and of paths).
constexpr BYTE PT_CLOSEFIGURE = 0x01;
constexpr BYTE PT_LINETO = 0x02;
constexpr BYTE PT_BEZIERTO = 0x04;
// This equals PT_LINETO | PT_BEZIERTO, so testing single bits would take a move for a line. Mask
// off PT_CLOSEFIGURE and compare the rest: 0x03 is a line that closes its figure.
constexpr BYTE PT_MOVETO = 0x06;

#pragma pack(push, 1)

// A point maps to x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy. With eM11 2,
// eM22 3, eDx 10 and the rest 0, (4, 5) becomes (18, 15).
struct XFORM
{
    float eM11;
    float eM12;
    float eM21;
    float eM22;
    float eDx;
    float eDy;
};
// The size and offset checks stop the build when a field is added, widened or moved, which would
// otherwise shift all the bytes after it in the file.
static_assert(sizeof(XFORM) == 24);

// Coordinates outside -32768 to 32767 don't fit and need the 32-bit form of the record.
struct POINTS16
{
    SHORT x;
    SHORT y;
};
static_assert(sizeof(POINTS16) == 4);

struct EMR
{
    DWORD iType;
    // Counts these 8 bytes too, so a value below 8 can't be valid, and adding it to the record's
    // start gives the next record.
    DWORD nSize;
};
static_assert(sizeof(EMR) == 8);

struct ENHMETAHEADER
{
    // The type and size stand where EMR has them, so the header can be stepped over like another
    // record.
    DWORD iType;
    DWORD nSize;
    RECT rclBounds; // device pixels, inclusive
    RECT rclFrame;  // hundredths of a millimetre, inclusive
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    // Includes the header and the end-of-file record.
    DWORD nRecords;
    // Entry 0 of the handle table is counted, so three objects alive at once need 4.
    WORD nHandles;
    WORD sReserved;
    // Counted in UTF-16 units, not bytes, with the terminator included; the offset is from the
    // start of the header.
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    // The pixel and millimetre sizes belong together: 1920 pixels over 480 mm make 4 pixels per
    // millimetre.
    SIZE szlDevice;
    SIZE szlMillimeters;
    DWORD cbPixelFormat;
    DWORD offPixelFormat;
    DWORD bOpenGL;
    SIZE szlMicrometers;
};
static_assert(sizeof(ENHMETAHEADER) == 108);
static_assert(offsetof(ENHMETAHEADER, dSignature) == 40);
static_assert(offsetof(ENHMETAHEADER, nHandles) == 56);
static_assert(offsetof(ENHMETAHEADER, szlDevice) == 72);
static_assert(offsetof(ENHMETAHEADER, szlMicrometers) == 100);
// 88 is the offset of cbPixelFormat. In a header that short, the bytes from there on belong to
// what follows and must not be read as these fields.
constexpr DWORD ENHMETAHEADER_MIN = 88; // the first form, without the extensions

struct EMRDWORD // every record of one 32-bit argument (modes, colours, handles, SELECTCLIPPATH)
{
    EMR emr;
    DWORD value;
};
static_assert(sizeof(EMRDWORD) == 12);

struct EMRPOINT // MOVETOEX, LINETO, SETWINDOWORGEX, SETWINDOWEXTEX, OFFSETCLIPRGN, ...
{
    EMR emr;
    // For the extent records x and y hold a width and a height.
    POINT pt;
};
static_assert(sizeof(EMRPOINT) == 16);

// Each extent is multiplied by its numerator and divided by its denominator: 300 with 2 and 3
// becomes 200. A zero denominator has to be caught before the division.
struct EMRSCALEEXT
{
    EMR emr;
    LONG xNum;
    LONG xDenom;
    LONG yNum;
    LONG yDenom;
};
static_assert(sizeof(EMRSCALEEXT) == 24);

struct EMRXFORM
{
    EMR emr;
    XFORM xform;
    // SETWORLDTRANSFORM therefore ends after 32 bytes, and a size check against the whole struct
    // would refuse it.
    DWORD iMode; // MODIFYWORLDTRANSFORM only
};
static_assert(sizeof(EMRXFORM) == 36);

struct EMRRECT // RECTANGLE, ELLIPSE, INTERSECTCLIPRECT, EXCLUDECLIPRECT, FILLPATH, STROKEPATH, ...
{
    EMR emr;
    RECT rcl;
};
static_assert(sizeof(EMRRECT) == 24);

struct EMRROUNDRECT
{
    EMR emr;
    RECT rclBox;
    SIZE szlCorner;
};
static_assert(sizeof(EMRROUNDRECT) == 32);

struct EMRARC // ARC, ARCTO, CHORD, PIE
{
    EMR emr;
    RECT rclBox;
    // The two points only give directions from the centre of the box; they need not lie on the
    // ellipse.
    POINT ptlStart;
    POINT ptlEnd;
};
static_assert(sizeof(EMRARC) == 40);

struct EMRSETPIXELV
{
    EMR emr;
    POINT ptlPixel;
    COLORREF crColor;
};
static_assert(sizeof(EMRSETPIXELV) == 20);

struct EMRPOLY // POLYLINE..., followed by the points (POINT or POINTS16)
{
    EMR emr;
    RECT rclBounds;
    // Compare this with the room left in nSize by dividing. Multiplying can wrap in 32 bits:
    // 0x20000000 points of 8 bytes give 0.
    DWORD cpt;
};
static_assert(sizeof(EMRPOLY) == 28);

// POLYDRAW and POLYDRAW16 are EMRPOLY followed by the points, then one type
// byte per point, padded to 4 bytes.

struct EMRANGLEARC
{
    EMR emr;
    POINT ptlCenter;
    DWORD nRadius;
    float eStartAngle; // degrees
    // Relative to the start angle, not an end angle: a start of 30 with a sweep of 90 ends at 120.
    float eSweepAngle;
};
static_assert(sizeof(EMRANGLEARC) == 28);
static_assert(offsetof(EMRANGLEARC, eStartAngle) == 20);

struct EMRPOLYPOLY // POLYPOLYLINE..., followed by the counts, then the points
{
    EMR emr;
    RECT rclBounds;
    DWORD nPolys;
    // The total over all the figures. Two figures of 3 and 4 points have cpt 7, and their points
    // begin at 32 + 2 * 4 = 40.
    DWORD cpt;
};
static_assert(sizeof(EMRPOLYPOLY) == 32);

struct LOGBRUSH32
{
    UINT lbStyle;
    COLORREF lbColor;
    // Kept at 32 bits, because the pointer-sized field of the native LOGBRUSH would make the
    // record longer in a 64-bit build.
    DWORD lbHatch;
};
static_assert(sizeof(LOGBRUSH32) == 12);

struct EMRCREATEPEN
{
    EMR emr;
    DWORD ihPen;
    LOGPEN lopn;
};
static_assert(sizeof(EMRCREATEPEN) == 28);
// The packing here doesn't reach inside LOGPEN, so the sum also checks its inner layout: 12 bytes
// before it and 12 within it.
static_assert(offsetof(EMRCREATEPEN, lopn) + offsetof(LOGPEN, lopnColor) == 24);

struct EMREXTCREATEPEN // followed by the style entries
{
    EMR emr;
    DWORD ihPen;
    // Offsets here and in the bitmap records count from the start of the record, not from the end
    // of the fixed part.
    DWORD offBmi;
    DWORD cbBmi;
    DWORD offBits;
    DWORD cbBits;
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    DWORD elpHatch;
    DWORD elpNumEntries;
};
static_assert(sizeof(EMREXTCREATEPEN) == 52);

struct EMRCREATEBRUSHINDIRECT
{
    EMR emr;
    DWORD ihBrush;
    LOGBRUSH32 lb;
};
static_assert(sizeof(EMRCREATEBRUSHINDIRECT) == 24);
static_assert(offsetof(EMRCREATEBRUSHINDIRECT, lb) + offsetof(LOGBRUSH32, lbColor) == 16);

struct EMRCREATEDIBPATTERNBRUSHPT // also CREATEMONOBRUSH
{
    EMR emr;
    DWORD ihBrush;
    DWORD iUsage;
    DWORD offBmi;
    DWORD cbBmi;
    DWORD offBits;
    DWORD cbBits;
};
static_assert(sizeof(EMRCREATEDIBPATTERNBRUSHPT) == 32);

struct EMRCREATEPALETTE // followed by the entries (PALETTEENTRY)
{
    EMR emr;
    DWORD ihPal;
    WORD palVersion;
    // Entries are 4 bytes, so three of them make a record of 28 bytes.
    WORD palNumEntries;
};
static_assert(sizeof(EMRCREATEPALETTE) == 16);

struct EMRSETPALETTEENTRIES // followed by the entries
{
    EMR emr;
    DWORD ihPal;
    DWORD iStart;
    DWORD cEntries;
};
static_assert(sizeof(EMRSETPALETTEENTRIES) == 20);

struct EMRRESIZEPALETTE
{
    EMR emr;
    DWORD ihPal;
    DWORD cEntries;
};
static_assert(sizeof(EMRRESIZEPALETTE) == 16);

struct LOGFONTW
{
    // Negative values give the height of the characters, positive ones that of the whole cell, and
    // 0 asks for a default.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // The size of 92 holds only with 2-byte units, 28 + 32 * 2; a 4-byte wchar_t would break it.
    WCHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTW) == 92);

struct EMREXTCREATEFONTINDIRECTW // LOGFONTW, usually followed by more description
{
    EMR emr;
    DWORD ihFont;
    LOGFONTW elfw;
};
static_assert(sizeof(EMREXTCREATEFONTINDIRECTW) == 104);

struct EMREXTTEXTOUT // A and W; the string and the advances follow
{
    EMR emr;
    RECT rclBounds;
    DWORD iGraphicsMode;
    // The scales matter only when iGraphicsMode is GM_COMPATIBLE.
    float exScale;
    float eyScale;
    POINT ptlReference;
    // Characters, not bytes: EXTTEXTOUTW has twice as many bytes of text.
    DWORD nChars;
    DWORD offString;
    DWORD fOptions;
    RECT rcl;
    DWORD offDx;
};
static_assert(sizeof(EMREXTTEXTOUT) == 76);
static_assert(offsetof(EMREXTTEXTOUT, ptlReference) == 36);

struct RGNDATAHEADER
{
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    // The rectangles alone, 16 bytes apiece. The cbRgnData of the records below covers this header
    // too: three rectangles give 48 here and 80 there.
    DWORD nRgnSize;
    RECT rcBound;
};
static_assert(sizeof(RGNDATAHEADER) == 32);

struct EMRFILLRGN // also PAINTRGN and INVERTRGN, which have no brush (ihBrush absent)
{
    EMR emr;
    RECT rclBounds;
    DWORD cbRgnData;
    // In PAINTRGN and INVERTRGN the region data starts at this offset, 28, rather than at 32.
    DWORD ihBrush;
};
static_assert(sizeof(EMRFILLRGN) == 32);

struct EMRFRAMERGN
{
    EMR emr;
    RECT rclBounds;
    DWORD cbRgnData;
    DWORD ihBrush;
    SIZE szlStroke;
};
static_assert(sizeof(EMRFRAMERGN) == 40);

struct EMREXTSELECTCLIPRGN
{
    EMR emr;
    DWORD cbRgnData;
    DWORD iMode;
};
static_assert(sizeof(EMREXTSELECTCLIPRGN) == 16);

struct EMRBITBLT // STRETCHBLT adds the source size
{
    EMR emr;
    RECT rclBounds;
    LONG xDest;
    LONG yDest;
    LONG cxDest;
    LONG cyDest;
    DWORD dwRop;
    LONG xSrc;
    LONG ySrc;
    XFORM xformSrc;
    COLORREF crBkColorSrc;
    DWORD iUsageSrc;
    DWORD offBmiSrc;
    // Zero when the raster operation uses no source bitmap.
    DWORD cbBmiSrc;
    DWORD offBitsSrc;
    DWORD cbBitsSrc;
};
static_assert(sizeof(EMRBITBLT) == 100);
static_assert(offsetof(EMRBITBLT, dwRop) == 40);
static_assert(offsetof(EMRBITBLT, iUsageSrc) == 80);
static_assert(offsetof(EMRBITBLT, offBmiSrc) == 84);
static_assert(offsetof(EMRBITBLT, offBitsSrc) == 92);

struct EMRSTRETCHBLT
{
    // The whole BITBLT record comes first, so code reading its 100 bytes serves both types.
    EMRBITBLT blt;
    LONG cxSrc;
    LONG cySrc;
};
static_assert(sizeof(EMRSTRETCHBLT) == 108);

struct EMRSTRETCHDIBITS
{
    EMR emr;
    RECT rclBounds;
    LONG xDest;
    LONG yDest;
    LONG xSrc;
    LONG ySrc;
    LONG cxSrc;
    LONG cySrc;
    DWORD offBmiSrc;
    DWORD cbBmiSrc;
    DWORD offBitsSrc;
    DWORD cbBitsSrc;
    DWORD iUsageSrc;
    DWORD dwRop;
    // Unlike in EMRBITBLT, the destination size stands at the end and the source size in the
    // middle.
    LONG cxDest;
    LONG cyDest;
};
static_assert(sizeof(EMRSTRETCHDIBITS) == 80);
static_assert(offsetof(EMRSTRETCHDIBITS, offBmiSrc) == 48);
static_assert(offsetof(EMRSTRETCHDIBITS, iUsageSrc) == 64);
static_assert(offsetof(EMRSTRETCHDIBITS, cxDest) == 72);

struct EMRSETDIBITSTODEVICE
{
    EMR emr;
    RECT rclBounds;
    LONG xDest;
    LONG yDest;
    LONG xSrc;
    LONG ySrc;
    LONG cxSrc;
    LONG cySrc;
    DWORD offBmiSrc;
    DWORD cbBmiSrc;
    DWORD offBitsSrc;
    DWORD cbBitsSrc;
    DWORD iUsageSrc;
    // Up to iUsageSrc the layout matches EMRSTRETCHDIBITS; at offset 68 that one has its raster
    // operation. No destination size is stored, as the pixels are not scaled.
    DWORD iStartScan;
    DWORD cScans;
};
static_assert(sizeof(EMRSETDIBITSTODEVICE) == 76);

struct EMREOF
{
    EMR emr;
    DWORD nPalEntries;
    DWORD offPalEntries;
    // The last four bytes of the record, so palette entries come before it. The struct matches the
    // bytes only when there are none.
    DWORD nSizeLast;
};
static_assert(sizeof(EMREOF) == 20);

#pragma pack(pop)
