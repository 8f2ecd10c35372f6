// Tests of the platform version that the window code uses to pick metrics.
#pragma once

#include "framework/core/ModuleApi.h"

// True when the platform's major version is above 5.
TIVANE_MODULE_API bool IsWindowsVistaOrLater();
// True for version 6.1 exactly.
bool IsWindows7();
