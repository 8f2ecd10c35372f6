// The object records of a ".dvp" document or an old-version parts file into
// 2344-byte element records with their data blocks (long text, picture
// bytes, point lists). Each record is first normalised in place, then a
// zero-filled element record is filled field by field.
#pragma once

#include "loader/wendro/DorvRecords.h"

struct ObjectData;

// The most points an object record's 1024-byte point area holds.
inline constexpr LONG kDorvMaxPoints = DorvObjectRecord::DataSize / 4;
// Picture bytes each continuation record carries.
inline constexpr size_t kDorvPictureChunk = 1382;
// The longest picture one record may claim; the bytes its continuation
// records do not carry read as zero, so the length alone would decide the
// allocation.
inline constexpr size_t kDorvMaxPictureLength = 16u << 20;

// False when a record's counts or lengths cannot be honoured: a point count
// outside the point area on a record whose font is present (without a font
// the count is zeroed before use), or a picture longer than
// kDorvMaxPictureLength. Such a file is damaged.
bool ValidateDorvObjectRecords(const DorvObjectRecord* pRecords, size_t nCount);

struct DorvObjectConversion
{
    // The format version: the document's, or for a parts file 3 when its
    // header says 3 or more, else 2.
    int nVersion = 0;
    // A document's conversion gives IDs, takes outline data from the card
    // records, marks its styles modified, drops "@" from vertical faces and
    // keeps the label record; a parts file's does none of these.
    bool bDocument = true;
    DorvCardRecord* pCards = nullptr;
    LONG nCardCount = 0;
    // Receives the label record's 144 bytes (document only; replaced by a
    // later one). May be null.
    char** ppLabelBlock = nullptr;
};

// Converts every object record (kind 0 or more), each with the continuation
// records after it, into ppObjects[k] and ppBlocks[k] for k from 0; both
// arrays hold at least nCount entries. Returns the number built. The records
// must have passed ValidateDorvObjectRecords; they are normalised in place.
int ConvertDorvObjects(DorvObjectRecord* pRecords, size_t nCount, const DorvObjectConversion& conversion,
                       ObjectData** ppObjects, void** ppBlocks);
