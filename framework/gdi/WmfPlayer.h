// Windows metafiles (the 16-bit record format): placeable files with their
// 22-byte header, metafile handles over plain bits, the METAFILEPICT form,
// and their conversion into enhanced metafiles, through which they play (so
// one player, one enumeration, one set of record rewrites serves both).
//
// Kept from the platform: the object table takes each new object into its
// lowest free slot, and an object that cannot be made still takes its slot;
// parameters are read in their stored (reversed) order; a placeable file's
// bounding box in units per inch becomes the picture frame; a monochrome
// bitmap draws in the text and background colours.
// Where this differs: the picture maps its window onto its frame, so map
// modes and viewport records are skipped; regions, clip regions included,
// are in the metafile's logical units, and bits set to the device draw one
// source pixel to one logical unit, so that both scale with the picture;
// a character extra becomes advances measured while converting;
// device-dependent bitmaps other than monochrome ones, palettes and escapes
// are skipped. Input is hostile: record sizes and counts are checked.
#pragma once

#include "framework/gdi/Dc.h"
#include "framework/gdi/EmfPlayer.h"

#include <cstddef>
#include <vector>

constexpr DWORD PLACEABLE_WMF_KEY = 0x9AC6CDD7;

#pragma pack(push, 1)
struct PLACEABLEMETAHEADER
{
    DWORD key;
    WORD hmf;
    SHORT left;
    SHORT top;
    SHORT right;
    SHORT bottom;
    WORD inch; // metafile units per inch
    DWORD reserved;
    WORD checksum; // XOR of the ten words before it
};
static_assert(sizeof(PLACEABLEMETAHEADER) == 22);
static_assert(offsetof(PLACEABLEMETAHEADER, inch) == 14);

struct METAHEADER
{
    WORD mtType;       // 1 memory, 2 disk
    WORD mtHeaderSize; // in words: 9
    WORD mtVersion;
    DWORD mtSize; // in words
    WORD mtNoObjects;
    DWORD mtMaxRecord;
    WORD mtNoParameters;
};
static_assert(sizeof(METAHEADER) == 18);

// The stored form of METAFILEPICT (a clipboard or element picture): mapping
// mode, extents and a 32-bit handle slot, followed by the metafile bits.
struct METAFILEPICT32
{
    LONG mm;
    LONG xExt;
    LONG yExt;
    DWORD hMF;
};
static_assert(sizeof(METAFILEPICT32) == 16);
#pragma pack(pop)

struct MetaFileData
{
    std::vector<BYTE> bytes; // METAHEADER first
};
using HMETAFILE = MetaFileData*;

struct METAFILEPICT
{
    LONG mm;
    LONG xExt; // hundredths of a millimetre for MM_ANISOTROPIC and MM_ISOTROPIC
    LONG yExt;
    HMETAFILE hMF;
};

HMETAFILE SetMetaFileBitsEx(UINT nSize, const BYTE* lpData);
UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT nSize, LPVOID lpData);
BOOL DeleteMetaFile(HMETAFILE hmf);

// Converts plain metafile bits. The picture's extent comes from lpMFP (its
// extents in hundredths of a millimetre) when given, else from the window
// extent the metafile sets, at the reference context's resolution.
HENHMETAFILE SetWinMetaFileBits(UINT nSize, const BYTE* lpMeta16Data, HDC hdcRef, const METAFILEPICT* lpMFP);

// A placeable file (header, then the metafile): null when the key, the
// checksum-independent header fields or the records are not sound.
bool ReadPlaceableHeader(const BYTE* data, size_t size, PLACEABLEMETAHEADER& header);
HENHMETAFILE PlaceableWmfToEnhMetaFile(const BYTE* data, size_t size);

// The stored METAFILEPICT form: header plus metafile bits.
std::vector<BYTE> MakeMetafilePictBlock(const METAFILEPICT& mfp);
bool ReadMetafilePictBlock(const BYTE* data, size_t size, METAFILEPICT32& header, std::vector<BYTE>& bits);
HENHMETAFILE MetafilePictBlockToEnhMetaFile(const BYTE* data, size_t size);
