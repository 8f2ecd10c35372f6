// The injectable "today" of the Gantt engine.
#include "model/gantt/GanttToday.h"

#include <mutex>
#include <utility>

namespace GanttToday
{
namespace
{

std::mutex g_mutex;
std::function<COleDateTime()> g_source;

COleDateTime DateOnly(const COleDateTime& t)
{
    if (t.GetStatus() != COleDateTime::valid)
        return t;
    return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

std::function<COleDateTime()> Exchange(std::function<COleDateTime()> source)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_source, source);
    return source;
}

} // namespace

COleDateTime Today()
{
    std::function<COleDateTime()> source;
    {
        std::lock_guard lock(g_mutex);
        source = g_source;
    }
    return DateOnly(source ? source() : COleDateTime::GetCurrentTime());
}

void SetSource(std::function<COleDateTime()> source)
{
    Exchange(std::move(source));
}

ScopedToday::ScopedToday(const COleDateTime& date) : m_previous(Exchange([date] { return date; })) {}

ScopedToday::~ScopedToday()
{
    Exchange(std::move(m_previous));
}

} // namespace GanttToday
