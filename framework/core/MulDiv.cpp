/*
 * Multiplies in 64 bits, where the product of two 32-bit factors fits, then divides with rounding
 * and checks the range before narrowing.
 */
#include "framework/core/MulDiv.h"

#include <cstdint>
#include <limits>

int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    std::int64_t product = static_cast<std::int64_t>(nNumber) * nNumerator;
    std::int64_t divisor = nDenominator;
    // A positive divisor lets the rounding follow the sign of the product alone.
    if (divisor < 0)
    {
        divisor = -divisor;
        product = -product;
    }
    // Integer division truncates toward zero, so half is added away from it: -7 * 1 / 2 becomes
    // (-7 - 1) / 2 = -4.
    const std::int64_t half = divisor / 2;
    const std::int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}
