/*
 * Checks MulDiv against two tables of worked results: one for rounding and operand signs, one for
 * a zero divisor and the limits of int. The rows have one shape, so a new case is a new row. The
 * operands are streamed into the failure message because the loop would not otherwise show which
 * row failed.
 */
#include "framework/core/MulDiv.h"

#include <gtest/gtest.h>

#include <climits>

// This file's own names, apart from those of the files built with it.
namespace mul_div_test
{

TEST(MulDivTest, RoundsHalvesAwayFromZeroWithOperandSigns)
{
    // Only the sign of the exact quotient decides the direction: 5*3/10 is 1.5 and gives 2,
    // -5*3/10 gives -2, while 100*96/72 is 133.33 and gives 133.
    struct Case
    {
        int number, numerator, denominator, expected;
    } const cases[] = {
        {1, 1, 2, 1},   {-1, 1, 2, -1},   {1, -1, 2, -1}, {1, 1, -2, -1},  {-1, -1, 2, 1},     {-1, 1, -2, 1},
        {1, -1, -2, 1}, {-1, -1, -2, -1}, {3, 1, 2, 2},   {3, 1, -2, -2},  {5, 1, 2, 3},       {-5, 1, 2, -3},
        {-5, 1, -2, 3}, {1, 1, 3, 0},     {2, 1, 3, 1},   {-2, 1, 3, -1},  {1, 1, 4, 0},       {3, 1, 4, 1},
        {-3, 1, 4, -1}, {7, 3, 10, 2},    {5, 3, 10, 2},  {-5, 3, 10, -2}, {100, 96, 72, 133}, {1000, 254, 100, 2540},
        {0, 5, 7, 0},   {5, 0, -7, 0},    {6, 7, 7, 6},   {-6, 7, 7, -6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << "*" << c.numerator << "/" << c.denominator;
}

TEST(MulDivTest, ZeroDivisorAndOverflowGiveMinusOne)
{
    // The product may exceed 32 bits as long as the quotient fits: INT_MAX*2/2 gives INT_MAX. A
    // result of -1 is not proof of failure, since it is also an ordinary quotient.
    struct Case
    {
        int number, numerator, denominator, expected;
    } const cases[] = {
        {1, 1, 0, -1},
        {0, 0, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MAX, 2, 2, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, 1, -1, -1}, // 2^31 does not fit
        {INT_MIN, -1, 1, -1},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MIN, INT_MIN, INT_MAX, -1},
        {INT_MIN, 1, 2, INT_MIN / 2},
        {INT_MIN, 1, INT_MIN, 1},
        {INT_MAX, 1, INT_MIN, -1}, // -0.99999... rounds to -1
        {1, 1, INT_MIN, 0},
        {INT_MAX, INT_MAX, 1, -1},
        {65536, 65536, 2, -1},       // 2^31
        {65536, 32768, 1, -1},       // 2^31
        {-65536, 32768, 1, INT_MIN}, // -2^31 fits
        {46341, 46341, 1, -1},
        {46340, 46340, 1, 2147395600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << "*" << c.numerator << "/" << c.denominator;
}

} // namespace mul_div_test
