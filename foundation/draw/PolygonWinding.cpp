#include "foundation/draw/PolygonWinding.h"

bool IsPointInPolygonWinding(const POINT* pts, int count, POINT pt)
{
    // Winding number of a ray running from the point toward +x. An edge
    // counts when it spans the ray's row half-open (lower end included) and
    // crosses strictly to the right of the point.
    int winding = 0;
    for (int i = 0; i < count; ++i)
    {
        const POINT& a = pts[i];
        const POINT& b = pts[(i + 1) % count];
        const bool down = a.y <= pt.y && pt.y < b.y;
        const bool up = b.y <= pt.y && pt.y < a.y;
        if (!down && !up)
            continue;
        // pt.x < a.x + (pt.y - a.y)(b.x - a.x)/(b.y - a.y), with the
        // denominator's sign folded in so no division is needed.
        const long long dy = static_cast<long long>(b.y) - a.y;
        const long long lhs = (static_cast<long long>(pt.x) - a.x) * dy;
        const long long rhs = (static_cast<long long>(pt.y) - a.y) * (static_cast<long long>(b.x) - a.x);
        const bool right = dy > 0 ? lhs < rhs : lhs > rhs;
        if (right)
            winding += down ? 1 : -1;
    }
    return winding != 0;
}
