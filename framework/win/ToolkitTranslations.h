// The toolkit's own words (the file dialog's column headers and its button
// for a typed folder, the standard buttons, the edit boxes' menus) in the
// program's language, from the translations the system installs for Qt.
#pragma once

#include "framework/core/Types.h"

// Loads "qtbase_<language>.qm" ("ja") from the system's Qt translations
// folder for the whole process; a language already loaded is kept. FALSE,
// changing nothing, when the file is not installed or cannot be read.
BOOL AfxLoadToolkitTranslations(const char* pszLanguage);
