// Test helpers: POINT, SIZE and RECT as text, so that failures and the names of
// table rows show them.
#pragma once

#include "framework/core/Geometry.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const POINT& p)
{
    return os << "(" << p.x << ", " << p.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const SIZE& s)
{
    return os << s.cx << " x " << s.cy;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
