#include "foundation/calendar/LunarCalendar.h"

#include "tests/support/Japanese.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace lunar_calendar_test
{

namespace
{
struct LunarCase
{
    int year, month, day;
    int lunarMonth, lunarDay;
    bool leap;
    const char* rokuyo;
};

const LunarCase kCases[] = {
    // First days of month 1.
    {2009, 1, 26, 1, 1, false, "先勝"},
    {2010, 2, 14, 1, 1, false, "先勝"},
    {2012, 1, 23, 1, 1, false, "先勝"},
    {2025, 1, 29, 1, 1, false, "先勝"},
    {2026, 2, 17, 1, 1, false, "先勝"},
    // A January day late in the previous lunar year.
    {2024, 1, 1, 11, 20, false, "赤口"},
    // Leap months continue the cycle of the month before: by one day after a
    // 29-day month (fifth month of 2017), unchanged after a 30-day one.
    {2017, 5, 26, 5, 1, false, "大安"},
    {2017, 6, 24, 5, 1, true, "仏滅"},
    {2017, 6, 25, 5, 2, true, "大安"},
    {2017, 7, 23, 6, 1, false, "赤口"},
    {2023, 3, 22, 2, 1, true, "友引"},
    {2014, 10, 24, 9, 1, true, "先負"},
    {2020, 5, 23, 4, 1, true, "仏滅"},
    // Fixed by hand: a leap third month in 1773, and the new moon of
    // 1884-04-25 that falls a day later.
    {1773, 4, 22, 3, 1, true, "先負"},
    {1884, 4, 25, 3, 30, false, "友引"},
    {1884, 4, 26, 4, 1, false, "仏滅"},
    // Before 1582-10-15 the date is read in the Julian calendar, which runs
    // on without a gap into the Gregorian one.
    {1582, 10, 4, 9, 18, false, "友引"},
    {1582, 10, 15, 9, 19, false, "先負"},
};
} // namespace

TEST(LunarCalendar, GivesLunarDateAndRokuyo)
{
    for (const LunarCase& c : kCases)
    {
        const COleDateTime date(c.year, c.month, c.day, 15, 30, 0);
        LunarDate lunar;
        ASSERT_TRUE(GetLunarDate(date, lunar)) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(lunar.nMonth, c.lunarMonth) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(lunar.nDay, c.lunarDay) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(lunar.bLeap, c.leap) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(U(GetRokuyo(date)), c.rokuyo) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(LunarCalendar, Year2033HasTwelveMonthsAndNoLeapMonth)
{
    std::vector<int> firstDays;
    for (COleDateTime date(2033, 1, 1, 0, 0, 0); date.GetYear() == 2033; date += COleDateTimeSpan(1, 0, 0, 0))
    {
        LunarDate lunar;
        ASSERT_TRUE(GetLunarDate(date, lunar)) << date.GetMonth() << "-" << date.GetDay();
        EXPECT_FALSE(lunar.bLeap) << date.GetMonth() << "-" << date.GetDay();
        if (lunar.nDay == 1)
            firstDays.push_back(lunar.nMonth);
    }
    EXPECT_EQ(firstDays, (std::vector<int>{12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(LunarCalendar, DatesTheCalendarDoesNotReachGiveSensho)
{
    // Days dropped when the Gregorian calendar began.
    EXPECT_EQ(U(GetRokuyo(COleDateTime(1582, 10, 10, 0, 0, 0))), "先勝");
    LunarDate lunar;
    EXPECT_FALSE(GetLunarDate(COleDateTime(1582, 10, 10, 0, 0, 0), lunar));
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(U(GetRokuyo(invalid)), "先勝");
}

TEST(LunarCalendar, AlternatingYearsGiveTheSameAnswers)
{
    for (int round = 0; round < 3; ++round)
    {
        for (const LunarCase& c : kCases)
        {
            EXPECT_EQ(U(GetRokuyo(COleDateTime(c.year, c.month, c.day, 0, 0, 0))), c.rokuyo)
                << c.year << "-" << c.month << "-" << c.day << " in round " << round;
        }
    }
}

TEST(LunarCalendar, ThreadsRebuildingTheCacheDoNotDisturbEachOther)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 25; ++i)
            {
                const LunarCase& c = kCases[(t * 5 + i) % std::size(kCases)];
                if (U(GetRokuyo(COleDateTime(c.year, c.month, c.day, 0, 0, 0))) != c.rokuyo)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace lunar_calendar_test
