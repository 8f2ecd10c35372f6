// System colours of the drawing layer: one fixed classic scheme (grey 3-D
// faces, white highlights, black text), the same on every machine, so
// owner-drawn parts look as they were designed and tests can count on them.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/gdi/GdiDefs.h"

TIVANE_MODULE_API COLORREF GetSysColor(int nIndex);
// A stock solid brush of the colour; never deleted (deleting it does nothing).
HBRUSH GetSysColorBrush(int nIndex);
