// The user's locale settings that formatting code reads.
#pragma once

#include "framework/core/String.h"

// The short date pattern of a locale in Qt's letters ("yyyy/MM/dd"): the
// user's locale for null, else the named one ("de_DE", from Qt's own locale
// data, whatever the machine has installed). Direction marks, which code
// page 932 cannot hold, are left out.
CString GetLocaleShortDateFormat(const char* pszLocale = nullptr);
