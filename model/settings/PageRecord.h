// The page record: a page's name, theme, view mode, control bars, outline
// heading formats and three view-mode records. Pages store it byte for byte
// (raw or zero-run packed), so its layout is a file format: packed,
// little-endian, every offset pinned below. Texts are zero-terminated
// code-page-932 bytes inside their fields.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"
#include "model/settings/PageForm.h"
#include "model/settings/ProgramSettings.h"

#include <cstddef>

#pragma pack(push, 1)

// What a page shows in one view mode: the paper form, zoom, scroll
// position, grid and partitions.
struct PageModeData
{
    // Grid types (GridType).
    enum : LONG
    {
        GridDots = 0,
        GridCrosses = 1,
        GridLines = 2,
        GridHidden = 3
    };

    FormData Form;
    // 0 zooms by Percentage; other values fit the page to the window.
    LONG DisplayBasis;
    LONG Percentage;
    POINT ScrollPos;
    // Low word: grid on (nonzero); high word: the unit (0 pixels with a
    // fixed step, 1 millimetres with a free step).
    DWORD GridMode;
    LONG GridType;
    // Low word: the fixed step's index 0..4 (4, 8, 16, 32, 64 pixels); high
    // word: the millimetre step less one.
    DWORD GridStep;
    COLORREF GridColor;
    // Low word: the partition count; high word: the partition line width.
    DWORD HorzPartition;
    DWORD VertPartition;
    BOOL ShowCardOwnerName;
    // The first 32 bits: nonzero when partition lines are shown.
    BYTE Reserved[36];
};

struct PageRecord
{
    static constexpr LONG RecordSize = 3004;
    static constexpr int BarSlotCount = 16;
    static constexpr int HeadingCount = HeadingLevelCount;

    // View modes (ViewMode): the diagram, the two document-view modes and a
    // second diagram mode. Modes 0 and 3 use ModeA, 1 ModeB, 2 ModeC.
    enum : SHORT
    {
        ViewDiagram = 0,
        ViewDocument = 1,
        ViewDocumentSecond = 2,
        ViewDiagramSecond = 3
    };

    LONG Size;
    LONG PageId; // while the program runs; not kept by a load
    char Name[256];
    char StepName[32];
    char Theme[256];
    char Author[256];
    SHORT ViewMode;
    SHORT PageKind; // a closed island's cards per step of thickness, 0 off
    SHORT Reserved;
    WORD TextCount;  // texts of the page's text list, set when stored
    LONG LevelCount; // deepest element level
    LONG CurrentLayer;
    DWORD BarIds[BarSlotCount]; // control bars shown with the page; 0 free
    HeadingFormat Headings[HeadingCount];
    PageModeData ModeA;
    PageModeData ModeB;
    PageModeData ModeC;
};

#pragma pack(pop)

static_assert(sizeof(PageModeData) == 572);
static_assert(offsetof(PageModeData, Form) == 0);
static_assert(offsetof(PageModeData, DisplayBasis) == 492);
static_assert(offsetof(PageModeData, Percentage) == 496);
static_assert(offsetof(PageModeData, ScrollPos) == 500);
static_assert(offsetof(PageModeData, GridMode) == 508);
static_assert(offsetof(PageModeData, GridType) == 512);
static_assert(offsetof(PageModeData, GridStep) == 516);
static_assert(offsetof(PageModeData, GridColor) == 520);
static_assert(offsetof(PageModeData, HorzPartition) == 524);
static_assert(offsetof(PageModeData, VertPartition) == 528);
static_assert(offsetof(PageModeData, ShowCardOwnerName) == 532);
static_assert(offsetof(PageModeData, Reserved) == 536);

static_assert(sizeof(PageRecord) == PageRecord::RecordSize);
static_assert(offsetof(PageRecord, Size) == 0);
static_assert(offsetof(PageRecord, PageId) == 4);
static_assert(offsetof(PageRecord, Name) == 8);
static_assert(offsetof(PageRecord, StepName) == 264);
static_assert(offsetof(PageRecord, Theme) == 296);
static_assert(offsetof(PageRecord, Author) == 552);
static_assert(offsetof(PageRecord, ViewMode) == 808);
static_assert(offsetof(PageRecord, PageKind) == 810);
static_assert(offsetof(PageRecord, Reserved) == 812);
static_assert(offsetof(PageRecord, TextCount) == 814);
static_assert(offsetof(PageRecord, LevelCount) == 816);
static_assert(offsetof(PageRecord, CurrentLayer) == 820);
static_assert(offsetof(PageRecord, BarIds) == 824);
static_assert(offsetof(PageRecord, Headings) == 888);
static_assert(offsetof(PageRecord, ModeA) == 1288);
static_assert(offsetof(PageRecord, ModeB) == 1860);
static_assert(offsetof(PageRecord, ModeC) == 2432);
