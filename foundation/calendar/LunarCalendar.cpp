/*
 * Turns a civil date into its lunar month and day and its place in a cycle of six names. Both
 * public functions lock one shared cache holding the tables of a single year and look the date up
 * through FindDay; another year makes Build replace the tables. Build works in a fixed order: it
 * finds new moons and solar terms from the sun and moon series, corrects them, lays them over 600
 * civil days, numbers the months, then applies the years set by hand. Day rows point at months and
 * terms by index, so the lock must be held while a row is in use.
 */
#include "foundation/calendar/LunarCalendar.h"

#include <climits>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

namespace
{

// The order is the cycle itself: GetRokuyo uses a remainder of 6 as the index. Entry 0 is also its
// answer for a date without a usable row.
constexpr const char* kRokuyoNames[6] = {
    "\x90\xE6\x8F\x9F", // 先勝
    "\x97\x46\x88\xF8", // 友引
    "\x90\xE6\x95\x89", // 先負
    "\x95\xA7\x96\xC5", // 仏滅
    "\x91\xE5\x88\xC0", // 大安
    "\x90\xD4\x8C\xFB", // 赤口
};

// 600 days from November 1st of the year before reach into June of the year after, so the asked
// year lies wholly inside, with months on both sides to number it from.
constexpr int kMaxMonths = 20;
constexpr int kMaxTerms = 40;
constexpr int kDays = 600;

// One row of a periodic series: A x (T when timed) x cos((W x T) mod 360 + P).
struct SeriesRow
{
    double amplitude;
    bool timed;
    double rate;  // degrees per Julian century
    double phase; // degrees
};

// Rows with rate and phase 0 have cos 0 = 1 and so add a plain constant, or a constant times T
// when timed. The small rows stand first, so they are summed before the large ones.
constexpr SeriesRow kSunSeries[] = {
    {-0.0004, false, 72002, 111},      {0.0004, false, 31557, 161}, {0.0004, false, 29930, 48},
    {0.0005, false, 2281, 221},        {0.0005, false, 155, 118},   {0.0006, false, 33718, 316},
    {0.0007, false, 9038, 64},         {0.0007, false, 3035, 110},  {0.0007, false, 65929, 45},
    {0.0013, false, 22519, 352},       {0.0015, false, 45038, 254}, {0.0018, false, 445267, 208},
    {0.0018, false, 19, 159},          {0.002, false, 32964, 158},  {0.0048, false, 1934, 145},
    {-0.0048, true, 35999.05, 267.52}, {-0.00569, false, 0, 0},     {0.02, false, 71998.1, 265.1},
    {1.9147, false, 35999.05, 267.52}, {280.4659, false, 0, 0},     {36000.7695, true, 0, 0},
};

constexpr SeriesRow kMoonSeries[] = {
    {0.0003, false, 2322131, 191},       {0.0003, false, 4067, 70},         {0.0003, false, 549197, 220},
    {0.0003, false, 1808933, 58},        {0.0003, false, 349472, 337},      {0.0003, false, 381404, 354},
    {0.0003, false, 958465, 340},        {0.0004, false, 12006, 187},       {0.0004, false, 39871, 223},
    {0.0005, false, 509131, 242},        {0.0005, false, 1745069, 24},      {0.0005, false, 1908795, 90},
    {0.0006, false, 2258267, 156},       {0.0006, false, 111869, 38},       {0.0007, false, 27864, 127},
    {0.0007, false, 485333, 186},        {0.0007, false, 405201, 50},       {0.0007, false, 790672, 114},
    {0.0008, false, 1403732, 98},        {0.0009, false, 858602, 129},      {0.0011, false, 1920802, 186},
    {0.0012, false, 1267871, 249},       {0.0016, false, 1856938, 152},     {0.0018, false, 401329, 274},
    {0.0021, false, 341337, 16},         {0.0021, false, 71998, 85},        {0.0021, false, 990397, 357},
    {0.0022, false, 818536, 151},        {0.0023, false, 922466, 163},      {0.0024, false, 99863, 122},
    {0.0026, false, 1379739, 17},        {0.0027, false, 918399, 182},      {0.0028, false, 1934, 145},
    {0.0037, false, 541062, 259},        {0.0038, false, 1781068, 21},      {0.004, false, 133, 29},
    {0.004, false, 1331734, 283},        {0.004, false, 1844932, 56},       {0.005, false, 481266, 205},
    {0.0052, false, 31932, 107},         {0.0068, false, 926533, 323},      {0.0079, false, 449334, 188},
    {0.0085, false, 826671, 111},        {0.01, false, 1431597, 315},       {0.0107, false, 1303870, 246},
    {0.011, false, 489205, 142},         {0.0125, false, 1443603, 52},      {0.0154, false, 75870, 41},
    {0.0304, false, 513197.9, 222.5},    {0.0347, false, 445267.1, 27.9},   {0.0409, false, 441199.8, 47.4},
    {0.0458, false, 854535.2, 148.2},    {0.0533, false, 1367733.1, 280.7}, {0.0571, false, 377336.3, 13.2},
    {0.0588, false, 63863.5, 124.2},     {0.1144, false, 966404, 276.5},    {0.1851, false, 35999.05, 87.53},
    {0.2136, false, 954397.74, 179.93},  {0.6583, false, 890534.22, 145.7}, {1.274, false, 413335.35, 10.74},
    {6.2888, false, 477198.868, 44.963}, {218.3162, false, 0, 0},           {481267.8809, true, 0, 0},
};

// Days to add to a computed day (a new-moon day, or a solar-term day), in the
// calendar in force. Only the rows known here are kept; they concern dates
// before 1885 alone.
struct Correction
{
    int year;
    int month;
    int day;
    int days;
};

// Each row names the day as the series gives it, before the shift: {1825, 9, 12, 1} moves a new
// moon computed for September 12th to the 13th.
constexpr Correction kNewMoonCorrections[] = {
    {692, 12, 14, -1}, {696, 12, 29, 1}, {697, 2, 27, -1}, {697, 6, 24, 1},
    {1825, 9, 12, 1},  {1850, 10, 5, 1}, {1866, 5, 14, 1}, {1884, 4, 25, 1},
};

constexpr Correction kSolarTermCorrections[] = {
    {1202, 12, 15, 1},
    {1281, 9, 14, 1},
};

// Years whose months are fixed by hand: the month after which the leap month
// follows, or -1 for a year without one.
struct LeapMonthRow
{
    int year;
    int afterMonth;
};

constexpr LeapMonthRow kLeapMonths[] = {
    {1773, 3}, {1775, 12}, {1786, 10}, {1947, 3}, {2033, -1},
};

// The position in the cache's list is the month's identity, since day rows store it as monthIndex;
// entries must not be moved or removed once the day table is filled.
struct MonthRecord
{
    double jd;          // the new-moon day
    int number = 0;     // 1 to 12, 0 while unassigned
    int leapOffset = 0; // for a leap month, the length of the month before it
    int big = 0;        // 1 when the month has a 30th day
};

struct TermRecord
{
    double jd;
    int number; // 1 to 24
};

// An index of -1 means that no new moon or term has been reached yet, or that the table was cut
// off before this day. Both day counts start at 1 on the starting day itself.
struct DayRecord
{
    double jd;
    int year;
    int month;
    int day;
    int monthIndex = -1;
    int lunarDay = 0;
    int termIndex = -1;
    int daysSinceTerm = 0;
};

struct Cache
{
    std::mutex mutex;
    bool built = false;
    int year = 0;
    std::vector<MonthRecord> months;
    std::vector<TermRecord> terms;
    std::vector<DayRecord> days;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

// C++ division rounds towards zero, but the calendar formulas need rounding down for negative
// values: -1 / 4 gives 0 here, with remainder -1 and differing signs, so the result becomes -1.
long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

bool IsGregorianDate(int nYear, int nMonth, int nDay)
{
    // Packing the date as yyyymmdd makes one integer comparison order dates; 1582-10-15 gives
    // exactly 15821015. The 64-bit product keeps a large year from overflowing.
    return (static_cast<long long>(nYear) * 100 + nMonth) * 100 + nDay >= 15821015;
}

// JD of midnight starting the day, in the Gregorian or the Julian calendar.
double DateToJd(int nYear, int nMonth, int nDay, bool bGregorian)
{
    long long m = nMonth;
    long long y = nYear;
    // The year is counted from March, so that a leap day falls at its very end and does not shift
    // any later month. January and February become months 10 and 11 of the year before.
    if (m > 2)
        m -= 3;
    else
    {
        m += 9;
        y -= 1;
    }
    // (153 * m + 2) / 5 is the number of days before month m: 0 for March, 31 for April, 61 for
    // May. For 2000-01-01, m = 10 and y = 1999 give 306 + 499 + 1 + 729635 = 730441, the Gregorian
    // part takes off 13, and the result is 2451544.5.
    long long days = FloorDiv(153 * m + 2, 5) + FloorDiv(y, 4) + nDay + 365 * y;
    if (bGregorian)
        days += FloorDiv(y, 400) - FloorDiv(y, 100) + 2;
    return static_cast<double>(days) + 1721116.5;
}

double DateToJdInForce(int nYear, int nMonth, int nDay)
{
    return DateToJd(nYear, nMonth, nDay, IsGregorianDate(nYear, nMonth, nDay));
}

constexpr double kGregorianStartJd = 2299160.5; // 1582-10-15

// The civil date of the day containing jd, in the calendar in force.
void JdToDate(double jd, int& rYear, int& rMonth, int& rDay)
{
    // The small addend keeps a value just under a whole day, through rounding, from falling to the
    // day before.
    const long long n = static_cast<long long>(std::floor(jd - 1721116.5 + 1e-6));
    long long y = 0;
    long long d = 0; // day of the year counted from March 1st
    if (jd >= kGregorianStartJd)
    {
        // DateToJd gives day count 3 to March 1st of year 0 in the Gregorian calendar and 1 in the
        // Julian, hence n - 3 here and n - 1 below: both make that day number 0.
        const long long days = n - 3;
        const long long c = FloorDiv(4 * days + 3, 146097);
        const long long rest = days - FloorDiv(146097 * c, 4);
        const long long yc = FloorDiv(4 * rest + 3, 1461);
        d = rest - FloorDiv(1461 * yc, 4);
        y = 100 * c + yc;
    }
    else
    {
        const long long days = n - 1;
        y = FloorDiv(4 * days + 3, 1461);
        d = days - (365 * y + FloorDiv(y, 4));
    }
    // The inverse of the month formula in DateToJd. Day 306 gives m = 10 and day of month 1, which
    // is January 1st of the following civil year.
    const long long m = (5 * d + 2) / 153; // 0 is March
    rDay = static_cast<int>(d - (153 * m + 2) / 5 + 1);
    rMonth = static_cast<int>(m < 10 ? m + 3 : m - 9);
    rYear = static_cast<int>(m < 10 ? y : y + 1);
}

double Normalize360(double degrees)
{
    // fmod keeps the sign of its first argument, so -30 stays -30 and needs the turn added to
    // become 330.
    double r = std::fmod(degrees, 360.0);
    if (r < 0)
        r += 360.0;
    return r;
}

template <size_t N> double Series(const SeriesRow (&rows)[N], double jd)
{
    // Julian centuries from JD 2451545.0. Timed rows vanish at that moment and change sign before
    // it.
    const double t = (jd - 2451545.0) / 36525.0;
    double sum = 0;
    for (const SeriesRow& row : rows)
    {
        // Whole turns are dropped before the phase is added, which keeps the argument of the
        // cosine small even for rates of millions of degrees.
        const double angle = std::fmod(row.rate * t, 360.0) + row.phase;
        sum += row.amplitude * (row.timed ? t : 1.0) * std::cos(angle * std::numbers::pi / 180.0);
    }
    return Normalize360(sum);
}

void Build(Cache& cache, int nYear)
{
    cache.months.clear();
    cache.terms.clear();
    cache.days.clear();

    // New moons and solar terms, looked at every local (UTC+9) midnight.
    const double scanStart = DateToJd(nYear - 1, 11, 1, true);
    double previousAge = 0;
    double previousTermAngle = 0;
    for (int k = 0; k < kDays; ++k)
    {
        const double d = scanStart + k;
        // JD counts in universal time; local midnight at UTC+9 comes 9 hours earlier, which is
        // 0.375 of a day.
        const double t = d - 0.375;
        const double sun = Series(kSunSeries, t);
        const double moon = Series(kMoonSeries, t);
        const double age = Normalize360(moon - sun) * 0.082029413;
        // The shift by 45 degrees puts the start of term 1 at solar longitude 315. The spring
        // equinox, longitude 0, becomes 45 and so term 45 / 15 + 1 = 4.
        const double termAngle = Normalize360(sun + 45);
        if (k > 0)
        {
            // The moon's lead over the sun grows until it wraps from 360 to 0 at new moon, so a
            // drop between two midnights means the new moon fell in the day that began at d - 1.
            if (age < previousAge)
                cache.months.push_back({d - 1});
            // The sun moves about one degree a day, so the remainder by 15 drops only when a term
            // boundary is passed; 44.6 to 45.6 gives 14.6 to 0.6. As with the moon, the event
            // belongs to the day just ended.
            if (std::fmod(previousTermAngle, 15.0) > std::fmod(termAngle, 15.0))
                cache.terms.push_back({d - 1, static_cast<int>(termAngle / 15) + 1});
            if (static_cast<int>(cache.months.size()) == kMaxMonths ||
                static_cast<int>(cache.terms.size()) == kMaxTerms)
                break;
        }
        previousAge = age;
        previousTermAngle = termAngle;
    }

    for (const Correction& row : kNewMoonCorrections)
    {
        if (row.year < nYear - 1 || row.year > nYear + 1)
            continue;
        const double jd = DateToJdInForce(row.year, row.month, row.day);
        for (MonthRecord& month : cache.months)
        {
            // Exact comparison of doubles works here because both sides are day starts, whole
            // numbers plus one half, which a double holds exactly.
            if (month.jd == jd)
                month.jd += row.days;
        }
    }
    for (const Correction& row : kSolarTermCorrections)
    {
        if (row.year < nYear - 1 || row.year > nYear + 1)
            continue;
        const double jd = DateToJdInForce(row.year, row.month, row.day);
        for (TermRecord& term : cache.terms)
        {
            if (term.jd == jd)
                term.jd += row.days;
        }
    }

    // Unlike the scan, the table starts at November 1st of the calendar in force. Consecutive JDs
    // then carry it over the 1582 change, where October 4th is followed by the 15th.
    const double dayStart = DateToJdInForce(nYear - 1, 11, 1);
    cache.days.resize(kDays);
    for (int k = 0; k < kDays; ++k)
    {
        DayRecord& day = cache.days[static_cast<size_t>(k)];
        day.jd = dayStart + k;
        JdToDate(day.jd, day.year, day.month, day.day);
    }

    // Lunar months and days. Before 1583 the scan starts some days ahead of
    // the day table, so a first new moon there already runs into the table.
    {
        const int count = static_cast<int>(cache.months.size());
        int next = 0;
        int index = -1;
        int lunarDay = 0;
        while (next < count && cache.months[static_cast<size_t>(next)].jd < dayStart)
        {
            index = next++;
            // The loop below adds one before storing. A new moon three days before the table gives
            // 3 here and lunar day 4 on the first row, unless a new month starts there.
            lunarDay = static_cast<int>(dayStart - cache.months[static_cast<size_t>(index)].jd);
        }
        for (DayRecord& day : cache.days)
        {
            const bool starts = next < count && cache.months[static_cast<size_t>(next)].jd >= day.jd &&
                                cache.months[static_cast<size_t>(next)].jd < day.jd + 1;
            if (starts)
            {
                index = next++;
                lunarDay = 1;
            }
            else if (index >= 0)
                ++lunarDay;
            day.monthIndex = index;
            day.lunarDay = index >= 0 ? lunarDay : 0;
            // The scan stops at the last month allowed, so its end is unknown. The rows after its
            // first day keep index -1 and FindDay refuses them.
            if (starts && index == kMaxMonths - 1)
                break;
        }
    }
    {
        const int count = static_cast<int>(cache.terms.size());
        int next = 0;
        int index = -1;
        int since = 0;
        while (next < count && cache.terms[static_cast<size_t>(next)].jd < dayStart)
        {
            // The same walk as for the months, with the day of the term itself counted as 1, which
            // the numbering below relies on to find term days.
            index = next++;
            since = static_cast<int>(dayStart - cache.terms[static_cast<size_t>(index)].jd);
        }
        for (DayRecord& day : cache.days)
        {
            const bool starts = next < count && cache.terms[static_cast<size_t>(next)].jd >= day.jd &&
                                cache.terms[static_cast<size_t>(next)].jd < day.jd + 1;
            if (starts)
            {
                index = next++;
                since = 1;
            }
            else if (index >= 0)
                ++since;
            day.termIndex = index;
            day.daysSinceTerm = index >= 0 ? since : 0;
            if (starts && index == kMaxTerms - 1)
                break;
        }
    }

    // Month numbers from the principal terms; a month holding an equinox or
    // a solstice keeps its number when a second principal term falls in it.
    std::vector<MonthRecord>& months = cache.months;
    for (int k = 1; k < kDays; ++k)
    {
        const DayRecord& day = cache.days[static_cast<size_t>(k)];
        const DayRecord& before = cache.days[static_cast<size_t>(k) - 1];
        if (day.daysSinceTerm != 1 || before.daysSinceTerm == 1 || day.termIndex < 0 || day.monthIndex < 0)
            continue;
        const int term = cache.terms[static_cast<size_t>(day.termIndex)].number;
        MonthRecord& month = months[static_cast<size_t>(day.monthIndex)];
        // Even terms are the principal ones and give the month half their number: term 4 makes
        // month 2, term 22 month 11. Months 2, 5, 8 and 11 hold the equinoxes and solstices, so a
        // month already numbered 11 is not turned into 12 by term 24, while a 10 does give way to
        // 11.
        if (term % 2 == 0 && month.number % 3 != 2)
            month.number = term / 2;
    }
    for (const DayRecord& day : cache.days)
    {
        if (day.monthIndex >= 0 && day.lunarDay == 30)
            months[static_cast<size_t>(day.monthIndex)].big = 1;
    }

    auto following = [](int number) { return number % 12 + 1; };
    const int count = static_cast<int>(months.size());
    // 16 is the last position with three months after it in a full list of 20.
    for (int n = 0; n <= 16 && n < count; ++n)
    {
        MonthRecord& month = months[static_cast<size_t>(n)];
        // Two such months three places apart leave room for just two ordinary months, which are
        // numbered in sequence whatever terms they hold: 11, then 12 and 1, then 2. This must come
        // before the test for 0 reaches them, or one without a principal term would count as leap.
        if (n + 3 < count && month.number % 3 == 2 && months[static_cast<size_t>(n) + 3].number % 3 == 2)
        {
            months[static_cast<size_t>(n) + 1].number = following(month.number);
            months[static_cast<size_t>(n) + 2].number = following(months[static_cast<size_t>(n) + 1].number);
        }
        // With four places between such months, one is a leap month and still has no number. In
        // 11, 0, 12, 1, 2 the 0 becomes a leap 11. The first month of the list has none before it
        // to copy and may stay 0.
        if (n > 0 && month.number == 0)
        {
            const MonthRecord& previous = months[static_cast<size_t>(n) - 1];
            month.number = previous.number;
            month.leapOffset = 29 + previous.big;
        }
    }

    for (const LeapMonthRow& row : kLeapMonths)
    {
        if (row.year != nYear)
            continue;
        // Months before the first number 1 belong to the end of the previous lunar year and keep
        // their numbers.
        int index = 0;
        while (index < count && months[static_cast<size_t>(index)].number != 1)
            ++index;
        for (int number = 1; number <= 12 && index < count; ++number)
        {
            MonthRecord& month = months[static_cast<size_t>(index++)];
            month.number = number;
            month.leapOffset = 0;
            // {1947, 3} gives 1, 2, 3, leap 3, 4 and so on to 12. With -1 no number matches, so
            // twelve months follow without a leap month, and offsets set earlier are cleared.
            if (number == row.afterMonth && index < count)
            {
                MonthRecord& leap = months[static_cast<size_t>(index++)];
                leap.number = number;
                leap.leapOffset = 29 + month.big;
            }
        }
    }

    cache.year = nYear;
    cache.built = true;
}

// The day record of the date, building the cache for its year when needed.
// Called with the cache locked.
const DayRecord* FindDay(Cache& cache, const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return nullptr;
    const int year = date.GetYear();
    const int month = date.GetMonth();
    const int day = date.GetDay();
    if (year < 0)
        return nullptr;
    // One year only is kept. A rebuild empties the day list, so a row pointer from an earlier call
    // must not be used after it.
    if (!cache.built || cache.year != year)
        Build(cache, year);
    for (const DayRecord& record : cache.days)
    {
        // The dates dropped in 1582, October 5th to 14th, match no row and end in null as well.
        if (record.year == year && record.month == month && record.day == day)
            return record.monthIndex >= 0 ? &record : nullptr;
    }
    return nullptr;
}

} // namespace

CString GetRokuyo(const COleDateTime& date)
{
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    const DayRecord* day = FindDay(cache, date);
    if (!day)
        return CString(kRokuyoNames[0]);
    const MonthRecord& month = cache.months[static_cast<size_t>(day->monthIndex)];
    // The 4 makes day 1 of month 1 start the cycle: 1 + 0 + 1 + 4 = 6, remainder 0. In a leap
    // month the offset lets the count run on from the month before: after a 29-day month 1, day 29
    // gives 34 and leap day 1 gives 35.
    return CString(kRokuyoNames[(month.number + month.leapOffset + day->lunarDay + 4) % 6]);
}

bool GetLunarDate(const COleDateTime& date, LunarDate& rLunar)
{
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    const DayRecord* day = FindDay(cache, date);
    // On failure rLunar is left as the caller passed it.
    if (!day)
        return false;
    const MonthRecord& month = cache.months[static_cast<size_t>(day->monthIndex)];
    rLunar.nMonth = month.number;
    rLunar.nDay = day->lunarDay;
    rLunar.bLeap = month.leapOffset != 0;
    return true;
}
