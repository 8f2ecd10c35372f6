// Whether the program runs with a manifest beside its executable on the
// platform generation (major version 5) where such a file turned on the
// themed look, which the main frame lays out its status bar by.
#pragma once

#include "framework/core/Types.h"

// FALSE: this build answers as a later platform generation (see
// PlatformVersion.h), on which the answer is FALSE whether or not a
// "<executable>.manifest" file exists.
BOOL IsManifestPresent();
