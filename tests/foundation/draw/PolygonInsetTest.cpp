#include "foundation/draw/PolygonInset.h"

#include "foundation/draw/PolygonWinding.h"
#include "framework/core/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace polygon_inset_test
{

namespace
{
constexpr double kPi = std::numbers::pi;

bool Inside(const std::vector<POINT>& polygon, POINT p)
{
    return IsPointInPolygonWinding(polygon.data(), static_cast<int>(polygon.size()), p);
}

TEST(PolygonInsetTest, WindingInsideTestIsHalfOpenLikeARegion)
{
    const std::vector<POINT> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case
    {
        POINT p;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},    {{5, 5}, true},   {{9, 9}, true}, {{10, 5}, false}, {{5, 10}, false},
        {{10, 10}, false}, {{-1, 5}, false}, {{0, 9}, true}, {{9, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(Inside(square, c.p), c.inside);
        // The listing direction does not matter under the winding rule.
        std::vector<POINT> reversed(square.rbegin(), square.rend());
        EXPECT_EQ(Inside(reversed, c.p), c.inside);
    }

    // A pentagram: its centre is wound twice, which the winding rule fills
    // (the alternate rule would leave it out).
    const std::vector<POINT> star = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    EXPECT_TRUE(Inside(star, {50, 50}));
    EXPECT_TRUE(Inside(star, {50, 10}));
    EXPECT_FALSE(Inside(star, {10, 10}));

    // Slanted edges: exact, no rounding.
    const std::vector<POINT> triangle = {{0, 0}, {30, 0}, {0, 30}};
    EXPECT_TRUE(Inside(triangle, {14, 15}));
    EXPECT_FALSE(Inside(triangle, {15, 15}));
    EXPECT_TRUE(Inside(triangle, {0, 29}));
}

TEST(PolygonInsetTest, VertexBisector)
{
    double h = 0, theta = 0;
    // The top-right corner of a square listed clockwise on screen.
    GetVertexBisector({0, 0}, {10, 0}, {10, 10}, h, theta);
    EXPECT_NEAR(h, kPi / 4, 1e-12);
    EXPECT_NEAR(theta, 7 * kPi / 4, 1e-12); // down and to the left: inward
    // Listed the other way round the bisector points outward.
    GetVertexBisector({10, 10}, {10, 0}, {0, 0}, h, theta);
    EXPECT_NEAR(h, 3 * kPi / 4, 1e-12);
    EXPECT_NEAR(theta, 3 * kPi / 4, 1e-12);
    // A straight vertex.
    GetVertexBisector({0, 0}, {0, 10}, {0, 20}, h, theta);
    EXPECT_NEAR(h, kPi / 2, 1e-12);
    EXPECT_NEAR(theta, 3 * kPi / 2, 1e-12);
}

TEST(PolygonInsetTest, ConvexAndDegeneratePolygonsGetNoVectors)
{
    const struct
    {
        const char* name;
        std::vector<POINT> polygon;
    } cases[] = {
        {"rectangle", {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {"closed rectangle", {{0, 50}, {0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {"pentagon", {{50, 0}, {100, 40}, {80, 100}, {20, 100}, {0, 40}}},
        {"triangle", {{0, 0}, {100, 0}, {50, 80}}},
        {"no height", {{0, 0}, {100, 0}, {200, 0}, {50, 0}}},
        {"too few points", {{0, 0}, {100, 100}}},
        {"two distinct points", {{0, 0}, {100, 100}, {0, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ComputePolygonInsetVectors(c.polygon.data(), static_cast<int>(c.polygon.size())).empty());
    }
    EXPECT_TRUE(ComputePolygonInsetVectors(nullptr, 0).empty());
}

// An L: the lower-left arm is 40 wide, the upper arm 100 x 40.
const std::vector<POINT> kL = {{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}};

void ExpectInsetAlongBisectors(const std::vector<POINT>& polygon, const std::vector<POINT>& vectors)
{
    ASSERT_EQ(vectors.size(), polygon.size());
    const int n = static_cast<int>(polygon.size());
    for (int i = 0; i < n; ++i)
    {
        SCOPED_TRACE(i);
        const POINT p = polygon[i];
        const POINT v = vectors[i];
        EXPECT_TRUE(v.x != 0 || v.y != 0);
        EXPECT_TRUE(Inside(polygon, {p.x + v.x, p.y + v.y}));
        double h = 0, theta = 0;
        GetVertexBisector(polygon[(i + n - 1) % n], p, polygon[(i + 1) % n], h, theta);
        // Along the bisector line (either way round), within the rounding.
        const double len = std::hypot(v.x, v.y);
        const double across = v.x * std::cos(theta) - v.y * std::sin(theta);
        EXPECT_LE(std::abs(across), 1.0) << v.x << ", " << v.y << " len " << len;
    }
}

TEST(PolygonInsetTest, LShapeGetsInwardVectorsAlongTheBisectors)
{
    const std::vector<POINT> vectors = ComputePolygonInsetVectors(kL.data(), static_cast<int>(kL.size()));
    ExpectInsetAlongBisectors(kL, vectors);
    // The top-left bisector leaves at (40, 40) once R(k sin 45) reaches 40,
    // at k = 56; half of that is 28, or (20, 20).
    ASSERT_FALSE(vectors.empty());
    EXPECT_EQ(vectors[0].x, 20);
    EXPECT_EQ(vectors[0].y, 20);
}

TEST(PolygonInsetTest, LShapeVectorsStepByStep)
{
    // Worked by hand. March (a probe k along a 45-degree bisector is
    // R(0.7071 k) on each axis): the convex corners of the 40-wide arms
    // leave at k = 56, d = 28; the inner corner (40, 40) and the corners
    // looking at a far edge leave at k = 59, d = 29, (-20, -20).
    // Neighbours: the sine rule over the 40-long edges gives R(28.28) = 28,
    // which brings their ends that stood at 29 down to 28, (-19, -19). Far
    // pairs: the meeting points are outside, farther than d, or on lines of
    // equal slope.
    // Peaks: the one vertex still at 29 between two 28s comes down to 28.
    // Inner edges stay inside the outline. Last, the inner edges cut one
    // vector short: listed clockwise, the closing edge (20, 81)-(20, 20)
    // (a "vertical" slope of -61) meets the bisector of (40, 100) at
    // X = 1241 / 62 = 20.02, Y = 100 + R(-19.98) = 81; listed the other way
    // round, the closing edge (20, 20)-(20, 81) (slope 61) meets the bisector
    // of (40, 40) at X = 1200 / 60 = 20, Y = 40 + R(-20) = 21.
    const std::vector<POINT> reversed(kL.rbegin(), kL.rend());
    const struct
    {
        const char* name;
        const std::vector<POINT>& polygon;
        std::vector<POINT> expected;
    } cases[] = {
        {"clockwise", kL, {{20, 20}, {-19, 20}, {-19, -19}, {-19, -19}, {-20, -19}, {20, -19}}},
        // The first march finds only outward bisectors (the corner (0, 0)
        // reaches d = 1); the second round runs them inward.
        {"counter-clockwise", reversed, {{20, -19}, {-19, -19}, {-20, -19}, {-19, -19}, {-19, 20}, {20, 20}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<POINT> vectors =
            ComputePolygonInsetVectors(c.polygon.data(), static_cast<int>(c.polygon.size()));
        ASSERT_EQ(vectors.size(), c.expected.size());
        for (size_t i = 0; i < vectors.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(vectors[i].x, c.expected[i].x);
            EXPECT_EQ(vectors[i].y, c.expected[i].y);
        }
    }
}

TEST(PolygonInsetTest, ReversedListingRunsInwardOnTheSecondRound)
{
    std::vector<POINT> reversed(kL.rbegin(), kL.rend());
    const std::vector<POINT> vectors = ComputePolygonInsetVectors(reversed.data(), static_cast<int>(reversed.size()));
    ExpectInsetAlongBisectors(reversed, vectors);
}

TEST(PolygonInsetTest, ExplicitlyClosedPolygonRepeatsTheFirstVector)
{
    std::vector<POINT> closed = kL;
    closed.push_back(kL[0]);
    const std::vector<POINT> open = ComputePolygonInsetVectors(kL.data(), static_cast<int>(kL.size()));
    const std::vector<POINT> vectors = ComputePolygonInsetVectors(closed.data(), static_cast<int>(closed.size()));
    ASSERT_EQ(vectors.size(), closed.size());
    for (size_t i = 0; i < open.size(); ++i)
    {
        EXPECT_EQ(vectors[i].x, open[i].x) << i;
        EXPECT_EQ(vectors[i].y, open[i].y) << i;
    }
    EXPECT_EQ(vectors.back().x, vectors.front().x);
    EXPECT_EQ(vectors.back().y, vectors.front().y);
}

TEST(PolygonInsetTest, StraightTriangleVectorsMeetWhereTheFirstTwoBisectorsDo)
{
    // The first corner lies on the line between the other two.
    const std::vector<POINT> triangle = {{5, 10}, {15, 30}, {0, 0}};
    double h = 0, theta = 0;
    GetVertexBisector(triangle[2], triangle[0], triangle[1], h, theta);
    ASSERT_EQ(2 * h, kPi);
    // The first corner's bisector stands across the line there, the second
    // corner's runs along it: they meet at the first corner.
    const std::vector<POINT> vectors = ComputePolygonInsetVectors(triangle.data(), 3);
    ASSERT_EQ(vectors.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(triangle[i].x + vectors[i].x, 5) << i;
        EXPECT_EQ(triangle[i].y + vectors[i].y, 10) << i;
    }
}

TEST(PolygonInsetTest, ThinPolygonRaisesTheUserException)
{
    // Arms 2 wide: every bisector leaves within 5 units in either orientation.
    const std::vector<POINT> thin = {{0, 0}, {60, 0}, {60, 2}, {2, 2}, {2, 60}, {0, 60}};
    const struct
    {
        const char* name;
        std::vector<POINT> polygon;
    } orders[] = {{"clockwise", thin}, {"counter-clockwise", std::vector<POINT>(thin.rbegin(), thin.rend())}};
    for (const auto& [name, polygon] : orders)
    {
        SCOPED_TRACE(name);
        bool thrown = false;
        try
        {
            ComputePolygonInsetVectors(polygon.data(), static_cast<int>(polygon.size()));
        }
        catch (CUserException* e)
        {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown);
    }
}
} // namespace

} // namespace polygon_inset_test
