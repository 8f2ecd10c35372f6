// The framework's own texts (untitled, "save changes?", open and save
// failures, data exchange's refusals): a module's string table may give
// them; otherwise the framework's own Japanese texts are used.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

bool AfxLoadFrameworkString(UINT nID, CString& rString);
