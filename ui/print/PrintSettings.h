// The diagram view's print settings: one record per view, filled by the
// print dialog and its hook, with the résumé (n-up) values kept in the
// profile section "PackedPrint" and the n-up grid they give.
#pragma once

#include "framework/core/Types.h"
#include "model/settings/PageForm.h"

class COlvoDoc;

// Bits of PrintSettings::flags.
constexpr int PRINT_MONOCHROME = 0x1; // island lines and text black, backgrounds white
constexpr int PRINT_FIT = 0x2;        // fit the page to the paper

// Bits of PrintSettings::rangeFlags (the print dialog's range flags).
constexpr int PRINT_RANGE_CURRENT = 0x1;
constexpr int PRINT_RANGE_PAGES = 0x2;
constexpr int PRINT_RANGE_COLLATE = 0x10;
constexpr int PRINT_RANGE_TO_FILE = 0x20;

// Layouts: two, four or eight cells (with a memo one, two or three pages).
constexpr int NUP_LAYOUT_2 = 1301;
constexpr int NUP_LAYOUT_4 = 1302;
constexpr int NUP_LAYOUT_8 = 1303;
// Separators between the cells.
constexpr int NUP_SEPARATOR_NONE = 1305;
constexpr int NUP_SEPARATOR_BOUNDARY = 1306;
constexpr int NUP_SEPARATOR_PARTITION = 1307;
constexpr int NUP_SEPARATOR_FRAME = 1308;
constexpr int NUP_SEPARATOR_SHADOW = 1309;
// Sheet margins of n-up and split printing, millimetres.
constexpr int NUP_MARGIN_MAX = 999;

constexpr int PRINT_ORIENT_PORTRAIT = 1;
constexpr int PRINT_ORIENT_LANDSCAPE = 2;

struct PrintSettings
{
    COlvoDoc* document;
    int flags;
    int nupEnabled;
    int Layout;
    short Memo;
    short PrintHeaderFooter;
    short Separator;
    short Orientation; // of the pages on the sheet
    int MarginLeft;
    int MarginTop;
    int MarginRight;
    int MarginBottom;
    // The n-up sheet's header and footer: one block laid out as a page's.
    HeaderFooterData sheetHeader;
    HeaderFooterData sheetFooter;
    short sheetPageType;
    short sheetFixedPos;
    int printPercent; // split printing
    int columns;
    int rows;
    int paperOrientation; // handed to the printer
    int rotated;          // the sheet is turned against Orientation
    int printerIndex;
    int paperSize;
    int paperSource;
    int rangeFlags;
    int fromPage;
    int toPage;
    int copies;
    int accepted; // closed with the hook's own OK
    const FormData* pageForm;
};

// The sheet header and footer as one block, as the n-up dialog edits it.
PageInfoData GetSheetInfo(const PrintSettings& settings);
void SetSheetInfo(PrintSettings& settings, const PageInfoData& info);

// A zeroed record with the "PackedPrint" values loaded; n-up off, empty
// sheet header and footer. A stored value out of its range reads as its
// default: the profile is outside input.
void ClearPrintSettings(PrintSettings& settings);
void ReadPackedPrint(PrintSettings& settings);
// Writes the nine values; FALSE when the profile could not take one.
BOOL WritePackedPrint(const PrintSettings& settings);
BOOL WritePackedPrintInt(LPCSTR lpszKey, int nValue);

// The n-up grid for a layout, memo and page orientation.
struct NupGrid
{
    int columns;
    int rows;
    bool rotated;
    int pagesPerSheet;
    int paperOrientation;
};
NupGrid GetNupGrid(int nLayout, bool bMemo, int nOrientation);
// Sets columns, rows, rotated and paperOrientation: the grid when n-up is
// on, else 1 × 1, not rotated and the given orientation.
void ApplyNupGrid(PrintSettings& settings, int nOrientationWhenOff);
