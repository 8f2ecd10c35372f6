// The affinity wizard's dialog templates, registered with the module's
// state for the length of a call.
#pragma once

#include "framework/win/DialogTemplate.h"

constexpr UINT IDD_AFFINITY_PAGE = 106;
constexpr UINT IDD_KEYWORD_PROGRESS = 888;
constexpr UINT IDD_KEYWORD = 5027;

constexpr UINT IDC_KEYWORD_PROGRESS = 1725;
constexpr UINT IDC_KEYWORD_LIST = 5051;
constexpr UINT IDC_KEYWORD_COUNT = 5058;

const CDialogTemplateTable& AffinityDialogTemplates();
