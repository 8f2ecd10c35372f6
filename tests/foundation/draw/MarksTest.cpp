#include "foundation/draw/Marks.h"

#include "tests/support/GdiTestSupport.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace marks_test
{

TEST(Marks, CrossAndXMarks)
{
    RasterFixture fx(16, 8);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    fx.dc.SelectObject(&pen);
    DrawCrossMark(&fx.dc, 3, 3, 2);
    DrawXMark(&fx.dc, 11, 3, 2);
    // A line leaves out its last pixel: the plus lacks its right and bottom
    // ends, the X reaches all four corners.
    EXPECT_EQ(fx.Picture(0, 0, 16, 7), (std::vector<std::string>{
                                           "................",
                                           "...#.....#...#..",
                                           "...#......#.#...",
                                           ".####......#....",
                                           "...#......#.#...",
                                           ".........#...#..",
                                           "................",
                                       }));
}

} // namespace marks_test
