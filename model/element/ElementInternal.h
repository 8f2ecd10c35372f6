// Small helpers the element's own source files share; not for callers.
#pragma once

#include "framework/core/Types.h"

#include <limits>

namespace ElementInternal
{

// A wide intermediate brought back to a coordinate; only hostile records get
// near the limits.
inline LONG ToCoord(long long v)
{
    if (v > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    if (v < std::numeric_limits<LONG>::min())
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(v);
}

} // namespace ElementInternal
