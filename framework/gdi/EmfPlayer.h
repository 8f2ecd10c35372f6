// Enhanced metafiles as handles over their bytes, and their playback onto
// any device context, whole or record by record.
//
// Kept from the platform: the picture frame (hundredths of a millimetre on
// the reference device) is mapped onto the destination rectangle; records
// draw through the context's own state, which is saved before and restored
// after playing; objects the metafile makes (palettes too) are deleted at
// the end; the enumeration callback sees each record and may play it, a
// changed copy of it, or nothing; text records in UTF-16 are drawn as code
// page 932 text. Paths gather lines, curves and shapes while open and are
// filled, stroked, flattened, widened or made the clip; the metafile's clip
// region is its own (offsets move it alone), inside the clip the context had
// when playing began.
// Where this differs: the context has no world transform here, so the
// player maps every coordinate itself (the metafile's own mapping and world
// transform, the frame-to-rectangle mapping, then an optional extra turn
// given by the caller; a turn by quarter turns and whole units moves the
// pixels the unturned picture would have, pixel for pixel where the
// drawing layer draws symmetrically); text adds nothing to a path, and
// draws nothing while one is open; SAVEDC does not keep the path; widening
// outlines the pen's stroke without its dashes and with a fixed miter
// limit, in pieces that may overlap (such a path fills by winding whatever
// the fill mode); shapes given by a box stay upright under a turning world
// transform; palettes matter only to DIBs of palette indices (every device
// shows true colour); colour adjustment and colour spaces are skipped.
// Input is treated as hostile: every offset and count is checked against
// the record; a bitmap record draws only the part of its source inside the
// bitmap, onto that part's share of the destination.
#pragma once

#include "framework/gdi/Dc.h"
#include "framework/gdi/EmfRecords.h"

#include <vector>

struct EnhMetaFileData
{
    std::vector<BYTE> bytes; // header first, EOF record last
};
using HENHMETAFILE = EnhMetaFileData*;

struct ENHMETARECORD
{
    DWORD iType;
    DWORD nSize;
    DWORD dParm[1];
};

// The objects of one playback; callbacks hand it back to PlayEnhMetaFileRecord.
class CEmfPlayback;
struct HANDLETABLE
{
    CEmfPlayback* pPlayback;
};
using LPHANDLETABLE = HANDLETABLE*;

using ENHMFENUMPROC = int (*)(HDC hdc, HANDLETABLE* lpht, const ENHMETARECORD* lpmr, int nHandles, LPARAM data);

// A handle over a copy of the bytes; null when they are not an enhanced
// metafile (header, signature, record sizes).
HENHMETAFILE SetEnhMetaFileBits(UINT nSize, const BYTE* pb);
// Copies up to nSize bytes; returns the metafile's size (with pb null too).
UINT GetEnhMetaFileBits(HENHMETAFILE hemf, UINT nSize, BYTE* pb);
// A new handle; with a file name the bytes are also written there.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE hemf, LPCSTR lpszFile);
BOOL DeleteEnhMetaFile(HENHMETAFILE hemf);
// Reads a metafile file.
HENHMETAFILE GetEnhMetaFile(LPCSTR lpszFile);
// Copies up to nSize bytes of the header; returns the header's size.
UINT GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, ENHMETAHEADER* pHeader);

// Plays the metafile into the rectangle (logical units of the context).
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hemf, LPCRECT lpRect);
BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE hemf, ENHMFENUMPROC proc, LPARAM data, LPCRECT lpRect);
// The same with a transform applied after the frame is mapped onto the
// rectangle (a world transform of the context on the platform).
BOOL PlayEnhMetaFileTransformed(HDC hdc, HENHMETAFILE hemf, LPCRECT lpRect, const XFORM* pXform);
BOOL EnumEnhMetaFileTransformed(HDC hdc, HENHMETAFILE hemf, ENHMFENUMPROC proc, LPARAM data, LPCRECT lpRect,
                                const XFORM* pXform);
// Plays one record within an enumeration; nHandles as the callback got it.
BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* lpht, const ENHMETARECORD* lpmr, UINT nHandles);

// Frame of a header in reference-device pixels (left, top, right, bottom).
CRect EnhMetaFileFrameInPixels(const ENHMETAHEADER& header);
