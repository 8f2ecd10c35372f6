// Wendro's own string table (code page 932), read by the library itself and
// never put in the process's resource chain, so the caller's texts of the
// same ids stay the caller's.
#pragma once

#include "framework/core/ResourceStrings.h"

const CStringTable& WendroStringTable();

// String ids of the table.
constexpr UINT IDS_WENDRO_STANDARD_STYLE = 1;
constexpr UINT IDS_WENDRO_HEADING = 2;
constexpr UINT IDS_WENDRO_NOTE_LABELS = 3;
