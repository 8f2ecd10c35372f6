#include "foundation/draw/ShapePoints.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace hexagon_points_test
{

namespace
{

struct HexagonCase
{
    const char* name;
    RECT box;
    std::vector<POINT> want;
};

// Names the row instead of dumping its bytes.
void PrintTo(const HexagonCase& c, std::ostream* os)
{
    *os << c.name;
}

class HexagonPointsTest : public ::testing::TestWithParam<HexagonCase>
{
};

TEST_P(HexagonPointsTest, CutsEachEndByTheRuleOfTheBox)
{
    const HexagonCase& c = GetParam();
    POINT pts[6] = {};
    EXPECT_EQ(MakeHexagonPoints(c.box.left, c.box.top, c.box.right, c.box.bottom, pts), 6);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_EQ(pts[i].x, c.want[i].x);
        EXPECT_EQ(pts[i].y, c.want[i].y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, HexagonPointsTest,
    ::testing::Values(
        // Flat: each end cut by half the height.
        HexagonCase{"flat", {0, 0, 100, 20}, {{10, 0}, {90, 0}, {100, 10}, {90, 20}, {10, 20}, {0, 10}}},
        // Height at least half the width: cut by a quarter of the width.
        HexagonCase{"tall", {0, 0, 100, 60}, {{25, 0}, {75, 0}, {100, 30}, {75, 60}, {25, 60}, {0, 30}}},
        // |2h| = 22 >= |g| = 21 switches to g / 2 = 10, not h = 11.
        HexagonCase{"at the switch", {0, 0, 42, 22}, {{10, 0}, {32, 0}, {42, 11}, {32, 22}, {10, 22}, {0, 11}}},
        HexagonCase{"just below the switch", {0, 0, 42, 21}, {{10, 0}, {32, 0}, {42, 10}, {32, 21}, {10, 21}, {0, 10}}},
        // Halves truncate toward zero.
        HexagonCase{"odd sizes", {0, 0, 7, 3}, {{1, 0}, {6, 0}, {7, 1}, {6, 3}, {1, 3}, {0, 1}}},
        // A box given right to left keeps the cut pointing inwards.
        HexagonCase{"right to left", {100, 0, 0, 20}, {{90, 0}, {10, 0}, {0, 10}, {10, 20}, {90, 20}, {100, 10}}},
        HexagonCase{"bottom to top", {0, 20, 100, 0}, {{10, 20}, {90, 20}, {100, 10}, {90, 0}, {10, 0}, {0, 10}}}),
    [](const ::testing::TestParamInfo<HexagonCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += (*p == ' ') ? '_' : *p;
        return name;
    });

TEST(HexagonPointsCountTest, AnswersSixWithoutABuffer)
{
    EXPECT_EQ(MakeHexagonPoints(0, 0, 100, 20, nullptr), 6);
}

} // namespace

} // namespace hexagon_points_test
