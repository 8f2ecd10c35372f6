#include "foundation/files/PlatformVersion.h"

namespace
{
// This build runs with the metrics of the newest platform generation the
// layout code knows, so it answers as version 10.0.
constexpr int kMajorVersion = 10;
constexpr int kMinorVersion = 0;
} // namespace

bool IsWindowsVistaOrLater()
{
    return kMajorVersion > 5;
}

bool IsWindows7()
{
    return kMajorVersion == 6 && kMinorVersion == 1;
}
