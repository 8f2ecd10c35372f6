// The pick-up wizard's dialog templates, registered with the module's state
// for the length of a call.
#pragma once

#include "framework/win/DialogTemplate.h"

constexpr UINT IDD_PICKUP_PAGE = 5025;
constexpr UINT IDD_PICKUP_NOTICE = 5030;

constexpr UINT IDC_PICKUP_LIST = 5051;
constexpr UINT IDC_PICKUP_THEME = 5052;
constexpr UINT IDC_PICKUP_THEME_STATIC = 5056;
constexpr UINT IDC_PICKUP_THEME_LABEL = 5057;
constexpr UINT IDC_PICKUP_NOTICE_HIDE = 5058;
constexpr UINT IDC_PICKUP_NOTICE_ICON = 5059;

const CDialogTemplateTable& PickupDialogTemplates();
