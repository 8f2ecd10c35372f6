// The two run codings of ".dvp" files. A 0x00 or 0xFF marker byte is followed
// by a count byte n, together a run of that byte: n + 1 bytes (1..256) in the
// blocks, n bytes (0..255) in the embedded file. Every other byte stands for
// itself; a marker that is the last encoded byte writes nothing.
#pragma once

#include "framework/core/Types.h"

#include <cstddef>
#include <vector>

class CArchive;
class CFile;

// Reads one block's encoded bytes (after its header) from the archive and
// decodes them into rOut, replacing its content. Output past what the block
// can hold is dropped while the encoded bytes are still read to their end,
// so the next block starts where it should:
// - nFixedLimit: the most bytes kept before the block's record count is
//   known (at bytes 4-5);
// - nRecordsOffset, nRecordSize: when nonzero, once the count is decoded the
//   limit becomes nRecordsOffset + count * nRecordSize (a count of 0 or less
//   keeps just the count).
// Returns the decoded length that was kept. A file that ends inside the
// encoded bytes throws CArchiveException (endOfFile).
struct DorvBlockLimit
{
    size_t nFixedLimit;
    size_t nRecordsOffset;
    size_t nRecordSize;
};
size_t DecodeDorvBlock(CArchive& ar, LONG nEncoded, const DorvBlockLimit& limit, std::vector<BYTE>& rOut);

// Decodes the embedded file's encoded bytes (second coding) into the file,
// writing at most nMaxBytes; a longer file throws CFileException (diskFull)
// so that a small input cannot fill the disk. Returns the bytes written.
ULONGLONG DecodeDorvEmbeddedFile(CArchive& ar, LONG nEncoded, CFile& file, ULONGLONG nMaxBytes);
