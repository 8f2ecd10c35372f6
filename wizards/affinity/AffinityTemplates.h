// The affinity wizard's dialog templates, registered with the module's
// state for the length of a call.
#pragma once

#include "framework/win/DialogTemplate.h"

constexpr UINT IDD_AFFINITY_PAGE = 106;

const CDialogTemplateTable& AffinityDialogTemplates();
