/*
 * Loads and stores the n-up part of the print settings in the profile and derives the sheet grid
 * from it. One key table holds names, defaults and ranges for both directions. The grid functions
 * turn layout, memo and page orientation into columns, rows and the orientation the printer gets;
 * ApplyNupGrid has to run again after any of these inputs or nupEnabled changes, as the results
 * are stored in the same record.
 */
#include "ui/print/PrintSettings.h"

#include "framework/os/Profile.h"
#include "model/settings/SettingsProfile.h"

#include <cstring>

namespace
{

constexpr const char* kSection = "PackedPrint";

// One profile value with its default and inclusive range. Positions in kKeys matter:
// ReadPackedPrint uses them as literal indexes and WritePackedPrint lists its values in the same
// order, so a new or moved key means changing all three.
struct PackedKey
{
    const char* key;
    int def;
    int min;
    int max;
};

// In the order the profile lists them.
constexpr PackedKey kKeys[] = {
    {"Layout", NUP_LAYOUT_2, NUP_LAYOUT_2, NUP_LAYOUT_8},
    {"Memo", 0, 0, 1},
    {"PrintHeaderFooter", 1, 0, 1},
    {"Separator", NUP_SEPARATOR_NONE, NUP_SEPARATOR_NONE, NUP_SEPARATOR_SHADOW},
    {"Orientation", PRINT_ORIENT_LANDSCAPE, PRINT_ORIENT_PORTRAIT, PRINT_ORIENT_LANDSCAPE},
    {"MarginLeft", 20, 0, NUP_MARGIN_MAX},
    {"MarginTop", 20, 0, NUP_MARGIN_MAX},
    {"MarginRight", 20, 0, NUP_MARGIN_MAX},
    {"MarginBottom", 20, 0, NUP_MARGIN_MAX},
};

int ReadKey(int index)
{
    const PackedKey& k = kKeys[index];
    return GetProfileIntInRange(kSection, k.key, k.def, k.min, k.max);
}

} // namespace

PageInfoData GetSheetInfo(const PrintSettings& settings)
{
    PageInfoData info;
    info.Header = settings.sheetHeader;
    info.Footer = settings.sheetFooter;
    info.PageType = settings.sheetPageType;
    info.FixedPos = settings.sheetFixedPos;
    return info;
}

void SetSheetInfo(PrintSettings& settings, const PageInfoData& info)
{
    settings.sheetHeader = info.Header;
    settings.sheetFooter = info.Footer;
    settings.sheetPageType = info.PageType;
    settings.sheetFixedPos = info.FixedPos;
}

void ClearPrintSettings(PrintSettings& settings)
{
    // This also clears the document and pageForm pointers, so the caller sets them afterwards. The
    // profile values must be read after the clearing, or they would be lost.
    std::memset(static_cast<void*>(&settings), 0, sizeof settings);
    ReadPackedPrint(settings);
}

void ReadPackedPrint(PrintSettings& settings)
{
    settings.Layout = ReadKey(0);
    settings.Memo = static_cast<short>(ReadKey(1));
    settings.PrintHeaderFooter = static_cast<short>(ReadKey(2));
    settings.Separator = static_cast<short>(ReadKey(3));
    settings.Orientation = static_cast<short>(ReadKey(4));
    settings.MarginLeft = ReadKey(5);
    settings.MarginTop = ReadKey(6);
    settings.MarginRight = ReadKey(7);
    settings.MarginBottom = ReadKey(8);
}

BOOL WritePackedPrintInt(LPCSTR lpszKey, int nValue)
{
    return WriteProfileInt(kSection, lpszKey, nValue);
}

BOOL WritePackedPrint(const PrintSettings& settings)
{
    const int values[] = {settings.Layout,    settings.Memo,        settings.PrintHeaderFooter,
                          settings.Separator, settings.Orientation, settings.MarginLeft,
                          settings.MarginTop, settings.MarginRight, settings.MarginBottom};
    CProfileWriteBatch batch;
    BOOL bOk = TRUE;
    // A key that fails does not stop the rest; the result only records that at least one was not
    // written.
    for (size_t i = 0; i < std::size(kKeys); ++i)
        if (!WritePackedPrintInt(kKeys[i].key, values[i]))
            bOk = FALSE;
    return bOk;
}

// A two-cell or eight-cell sheet lies across the page orientation, so paper is turned: two
// portrait pages stand side by side on landscape paper. Four cells keep the orientation, and an
// unknown layout gives one unrotated page.
NupGrid GetNupGrid(int nLayout, bool bMemo, int nOrientation)
{
    const bool portrait = nOrientation == PRINT_ORIENT_PORTRAIT;
    NupGrid grid{1, 1, false, 1, nOrientation};
    switch (nLayout)
    {
    case NUP_LAYOUT_2:
        grid = bMemo ? NupGrid{1, 1, true, 0, 0} : NupGrid{portrait ? 2 : 1, portrait ? 1 : 2, true, 0, 0};
        break;
    case NUP_LAYOUT_4:
        grid = NupGrid{2, 2, false, 0, 0};
        break;
    case NUP_LAYOUT_8:
        grid = bMemo ? NupGrid{2, 3, !portrait, 0, 0} : NupGrid{portrait ? 4 : 2, portrait ? 2 : 4, true, 0, 0};
        break;
    default:
        break;
    }
    grid.pagesPerSheet = grid.columns * grid.rows;
    // With a memo every second cell is for notes: 2 × 3 cells hold 3 pages and 2 × 2 hold 2. The
    // single cell of the two-page layout is not halved, which would give 0 pages.
    if (bMemo && grid.pagesPerSheet > 1)
        grid.pagesPerSheet /= 2;
    const int other = portrait ? PRINT_ORIENT_LANDSCAPE : PRINT_ORIENT_PORTRAIT;
    grid.paperOrientation = grid.rotated ? other : nOrientation;
    return grid;
}

void ApplyNupGrid(PrintSettings& settings, int nOrientationWhenOff)
{
    if (!settings.nupEnabled)
    {
        settings.columns = 1;
        settings.rows = 1;
        settings.rotated = 0;
        settings.paperOrientation = nOrientationWhenOff;
        return;
    }
    const NupGrid grid = GetNupGrid(settings.Layout, settings.Memo != 0, settings.Orientation);
    settings.columns = grid.columns;
    settings.rows = grid.rows;
    settings.rotated = grid.rotated ? 1 : 0;
    settings.paperOrientation = grid.paperOrientation;
}
