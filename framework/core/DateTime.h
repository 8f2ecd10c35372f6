// Date and time values of the framework.
//
// COleDateTime keeps the automation date: days since 1899-12-30 as a double,
// the fraction being the time of day. Before 1899-12-30 the integer part is
// the (negative) day and the fraction still counts forward, so -1.25 is
// 1899-12-29 06:00. Valid dates run from 100-01-01 to 9999-12-31; building a
// date outside that range or one that does not exist (Feb 30, 24:00) leaves
// the value invalid. Breaking a value down rounds to the nearest second.
// Knowing differences from the platform: comparisons and arithmetic work on
// the linear time (so they are right before 1899 as well), and every time of
// the first and the last valid day breaks down.
//
// CTime keeps a time_t and breaks it down in local time.
//
// Format takes strftime codes as the platform's C library has them in the
// "C" locale (English names, "AM"/"PM"), with the "#" flag dropping leading
// zeros (%#d) or asking for the long form (%#c, %#x). A code it does not know
// is copied to the result unchanged, so callers can expand their own codes
// afterwards.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <ctime>

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus
    {
        valid = 0,
        invalid = 1,
        null = 2,
    };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc) {}
    COleDateTimeSpan(long lDays, int nHours, int nMins, int nSecs) { SetDateTimeSpan(lDays, nHours, nMins, nSecs); }

    void SetDateTimeSpan(long lDays, int nHours, int nMins, int nSecs);
    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    double GetTotalDays() const { return m_span; }
    // Rounded to the nearest second, so that a difference of two dates gives
    // the whole seconds it stands for.
    double GetTotalHours() const { return static_cast<double>(RoundedSeconds()) / 3600; }
    double GetTotalMinutes() const { return static_cast<double>(RoundedSeconds()) / 60; }
    double GetTotalSeconds() const { return static_cast<double>(RoundedSeconds()); }
    // Components of the span rounded to the nearest second; negative for a
    // negative span.
    long GetDays() const;
    long GetHours() const;
    long GetMinutes() const;
    long GetSeconds() const;

    operator double() const { return m_span; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }
    COleDateTimeSpan operator-() const;

    bool operator==(const COleDateTimeSpan& other) const
    {
        return m_status == other.m_status && m_span == other.m_span;
    }
    bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }
    bool operator>(const COleDateTimeSpan& other) const { return m_span > other.m_span; }
    bool operator<=(const COleDateTimeSpan& other) const { return m_span <= other.m_span; }
    bool operator>=(const COleDateTimeSpan& other) const { return m_span >= other.m_span; }

    double m_span = 0;
    DateTimeSpanStatus m_status = valid;

private:
    long long RoundedSeconds() const;
};

class COleDateTime
{
public:
    enum DateTimeStatus
    {
        valid = 0,
        invalid = 1,
        null = 2,
    };

    // Component getters return this for an invalid or null value.
    static constexpr int kError = -1;

    COleDateTime() = default;
    COleDateTime(double dtSrc) { *this = dtSrc; }
    COleDateTime(std::time_t timeSrc) { *this = timeSrc; }
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
    {
        SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
    }

    COleDateTime& operator=(double dtSrc);
    // Local time of the given moment, to the second.
    COleDateTime& operator=(std::time_t timeSrc);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // Each returns 0 on success and 1 when the value was left invalid.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
    // A time alone is a value on 1899-12-30.
    int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

    int GetYear() const;
    int GetMonth() const;     // 1..12
    int GetDay() const;       // 1..31
    int GetHour() const;      // 0..23
    int GetMinute() const;    // 0..59
    int GetSecond() const;    // 0..59
    int GetDayOfWeek() const; // 1 = Sunday .. 7 = Saturday
    int GetDayOfYear() const; // 1 = January 1st

    operator double() const { return m_dt; }

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& date) const;

    bool operator==(const COleDateTime& date) const { return m_status == date.m_status && m_dt == date.m_dt; }
    bool operator!=(const COleDateTime& date) const { return !(*this == date); }
    bool operator<(const COleDateTime& date) const;
    bool operator>(const COleDateTime& date) const { return date < *this; }
    bool operator<=(const COleDateTime& date) const { return !(date < *this); }
    bool operator>=(const COleDateTime& date) const { return !(*this < date); }

    // Empty for a null value, "Invalid DateTime" for an invalid one.
    CString Format(const char* pFormat) const;

    double m_dt = 0;
    DateTimeStatus m_status = valid;
};

class CTimeSpan
{
public:
    CTimeSpan() = default;
    CTimeSpan(std::time_t time) : m_timeSpan(time) {}
    CTimeSpan(long lDays, int nHours, int nMins, int nSecs)
        : m_timeSpan(((static_cast<std::time_t>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs)
    {
    }

    long long GetDays() const { return m_timeSpan / (24 * 3600); }
    long long GetTotalHours() const { return m_timeSpan / 3600; }
    int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
    long long GetTotalMinutes() const { return m_timeSpan / 60; }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
    long long GetTotalSeconds() const { return m_timeSpan; }
    int GetSeconds() const { return static_cast<int>(GetTotalSeconds() - GetTotalMinutes() * 60); }

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_timeSpan + other.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_timeSpan - other.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan other)
    {
        m_timeSpan += other.m_timeSpan;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan other)
    {
        m_timeSpan -= other.m_timeSpan;
        return *this;
    }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    std::time_t m_timeSpan = 0;
};

class CTime
{
public:
    CTime() = default;
    CTime(std::time_t time) : m_time(time) {}
    // Local time; nDST < 0 lets the C library decide whether daylight saving
    // applies. Out-of-range fields are normalised as mktime does.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday .. 7 = Saturday

    CString Format(const char* pFormat) const;

    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTotalSeconds()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTotalSeconds()); }
    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime& operator+=(CTimeSpan span)
    {
        m_time += span.GetTotalSeconds();
        return *this;
    }
    CTime& operator-=(CTimeSpan span)
    {
        m_time -= span.GetTotalSeconds();
        return *this;
    }
    auto operator<=>(const CTime&) const = default;

private:
    std::tm LocalTm() const;

    std::time_t m_time = 0;
};
