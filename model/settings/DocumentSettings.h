// DocumentSettings: the fixed record of document-level settings every
// document carries, first after the magic and file version in its stream. It
// is a file format: packed, little-endian, every offset pinned below. Texts
// are zero-terminated code-page-932 bytes inside their fields.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"
#include "model/settings/PresentationData.h"

#include <bit>
#include <cstddef>

static_assert(std::endian::native == std::endian::little, "document records are stored in memory order");

class CArchive;

#pragma pack(push, 1)

struct DocumentSettings
{
    // The record's size, also its first field.
    static constexpr LONG RecordSize = 1472;
    // Format versions (Version): the current one, the older one with page
    // lengths in millimetres, and the oldest.
    static constexpr LONG CurrentVersion = 2;
    static constexpr LONG OlderVersion = 1;
    static constexpr LONG OldestVersion = 0;
    // Bits of Reserved0, the arrow diagram's display flags.
    static constexpr DWORD ShowCardNumber = 0x1;
    static constexpr DWORD ShowCardOwner = 0x2;

    // Zero but for Size (1472), CardCharMax (20) and CardLineMax (4).
    DocumentSettings();

    // Writes or reads the whole record: raw, or as one zero-run block when
    // bPacked. A read record whose Size is not 1472 throws CUserException; a
    // packed block that does not decode to 1472 bytes throws CFileException.
    void Serialize(CArchive& ar, BOOL bPacked);

    void SetCardMax(int nChars, int nLines)
    {
        CardCharMax = nChars;
        CardLineMax = nLines;
    }
    // Width in characters, height in lines.
    CSize GetCardMax() const { return CSize(CardCharMax, CardLineMax); }

    LONG Size;
    LONG Version;
    char Caption[256];
    char Owner[256];
    LONG Protect;
    char Password[16];
    BOOL HidePageTab;
    DWORD Reserved0; // ShowCardNumber, ShowCardOwner
    LONG CardCharMax;
    LONG CardLineMax;
    // The first page number of headers and footers, less one.
    LONG Reserved1;
    char IconFileName[256];
    LONG IconNo;
    BYTE ReservedA[396]; // carried unchanged
    // The slide show's settings.
    PresentationData Presentation;
    BYTE ReservedB[224]; // carried unchanged
};

#pragma pack(pop)

static_assert(sizeof(DocumentSettings) == DocumentSettings::RecordSize);
static_assert(offsetof(DocumentSettings, Size) == 0);
static_assert(offsetof(DocumentSettings, Version) == 4);
static_assert(offsetof(DocumentSettings, Caption) == 8);
static_assert(offsetof(DocumentSettings, Owner) == 264);
static_assert(offsetof(DocumentSettings, Protect) == 520);
static_assert(offsetof(DocumentSettings, Password) == 524);
static_assert(offsetof(DocumentSettings, HidePageTab) == 540);
static_assert(offsetof(DocumentSettings, Reserved0) == 544);
static_assert(offsetof(DocumentSettings, CardCharMax) == 548);
static_assert(offsetof(DocumentSettings, CardLineMax) == 552);
static_assert(offsetof(DocumentSettings, Reserved1) == 556);
static_assert(offsetof(DocumentSettings, IconFileName) == 560);
static_assert(offsetof(DocumentSettings, IconNo) == 816);
static_assert(offsetof(DocumentSettings, ReservedA) == 820);
static_assert(offsetof(DocumentSettings, Presentation) == 1216);
static_assert(offsetof(DocumentSettings, ReservedB) == 1248);
