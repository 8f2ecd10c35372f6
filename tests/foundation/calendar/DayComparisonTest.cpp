#include "foundation/calendar/DayComparison.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace day_comparison_test
{

namespace
{
TEST(DayComparisonTest, WholeDaysThenCalendarDayThenHour)
{
    struct Case
    {
        COleDateTime a, b;
        int expected;
    };
    const Case cases[] = {
        {COleDateTime(2024, 3, 12, 0, 0, 0), COleDateTime(2024, 3, 10, 23, 0, 0), 1},
        {COleDateTime(2024, 3, 10, 23, 0, 0), COleDateTime(2024, 3, 12, 0, 0, 0), -1},
        // Less than a day apart on neighbouring days.
        {COleDateTime(2024, 3, 10, 1, 0, 0), COleDateTime(2024, 3, 9, 23, 0, 0), 1},
        {COleDateTime(2024, 3, 9, 23, 0, 0), COleDateTime(2024, 3, 10, 1, 0, 0), -1},
        // The same day: hours decide, minutes do not.
        {COleDateTime(2024, 3, 10, 8, 0, 0), COleDateTime(2024, 3, 10, 5, 59, 0), 1},
        {COleDateTime(2024, 3, 10, 8, 0, 0), COleDateTime(2024, 3, 10, 8, 59, 59), 0},
        {COleDateTime(2024, 3, 10, 7, 0, 0), COleDateTime(2024, 3, 10, 8, 0, 0), -1},
        // Across the end of a month and of a year.
        {COleDateTime(2024, 4, 1, 1, 0, 0), COleDateTime(2024, 3, 31, 23, 0, 0), 1},
        {COleDateTime(2024, 3, 31, 23, 0, 0), COleDateTime(2024, 4, 1, 1, 0, 0), -1},
        {COleDateTime(2025, 1, 1, 0, 30, 0), COleDateTime(2024, 12, 31, 22, 0, 0), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a.GetYear() << "-" << c.a.GetMonth() << "-" << c.a.GetDay() << " "
                                        << c.a.GetHour() << "h vs " << c.b.GetMonth() << "-" << c.b.GetDay() << " "
                                        << c.b.GetHour() << "h");
        EXPECT_EQ(CompareDays(c.a, c.b), c.expected);
    }
}
} // namespace

} // namespace day_comparison_test
