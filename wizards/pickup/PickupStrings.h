// The pick-up wizard's own string table (code page 932). The module's entry
// puts it first in the process's chain while it runs; the page reads its
// texts from it directly, so the same ids of the program never stand in.
#pragma once

#include "framework/core/ResourceStrings.h"
#include "framework/core/String.h"

const CStringTable& PickupStringTable();

constexpr UINT IDS_PICKUP_CAPTION = 1;
constexpr UINT IDS_PICKUP_PAGE = 5025;
constexpr UINT IDS_PICKUP_NOTICE_CAPTION = 5030;
constexpr UINT IDS_PICKUP_NOTICE_TEXT = 5031;
constexpr UINT IDS_PICKUP_NOTICE_HIDE = 5058;
constexpr UINT IDS_PICKUP_THEME_LABEL = 5057;
constexpr UINT IDS_PICKUP_THEME_STATIC = 5056;
constexpr UINT IDS_PICKUP_APP_NAME = 57344;

// The text of the id in the wizard's own table; empty when it has none.
inline CString PickupString(UINT nID)
{
    CString str;
    PickupStringTable().Lookup(nID, str);
    return str;
}
