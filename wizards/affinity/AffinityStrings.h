// The affinity wizard's own string table (code page 932). The module's entry
// puts it first in the process's chain while it runs; the model reads its
// texts from it directly, so the same ids of the program never stand in.
#pragma once

#include "framework/core/ResourceStrings.h"
#include "framework/core/String.h"

const CStringTable& AffinityStringTable();

constexpr UINT IDS_AFFINITY_CAPTION = 1;
constexpr UINT IDS_AFFINITY_TRASH = 6;
constexpr UINT IDS_AFFINITY_PAGE = 106;
constexpr UINT IDS_AFFINITY_ISLAND_HEADING = 32967;
constexpr UINT IDS_AFFINITY_UNSORTED = 32969;
constexpr UINT IDS_AFFINITY_QUERY_CANCEL = 32975;
constexpr UINT IDS_KEYWORD_COLUMN = 32976;
constexpr UINT IDS_KEYWORD_CARDS_COLUMN = 32977;
constexpr UINT IDS_AFFINITY_APP_NAME = 57344;

// The text of the id in the wizard's own table; empty when it has none.
inline CString AffinityString(UINT nID)
{
    CString str;
    AffinityStringTable().Lookup(nID, str);
    return str;
}
