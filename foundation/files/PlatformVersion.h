// Tests of the platform version that the window code uses to pick metrics.
#pragma once

// True when the platform's major version is above 5.
bool IsWindowsVistaOrLater();
// True for version 6.1 exactly.
bool IsWindows7();
