// The passes of the schedule over the task graph. The chart's own rules are
// written as a walk over every path from every first task; here each task is
// settled once, in topological order, from what its predecessors settled.
// The results are those of the walk: minima and maxima do not care in which
// order paths arrive, and the horizon comes from the last path in walk order
// (the first one found when the walk runs backwards). The one step that
// depends on the order, a critical task's delay cut to the slack it had
// before its first critical path, follows the first critical paths in walk
// order and, at each place a path leaves them, the paths from there in graph
// order, so no path is walked one by one.
// A typed start is the exception: the walk sets it from whichever path came
// last, which can start it before another predecessor ends; here it follows
// the latest end.
#include "model/gantt/GanttScheduleGraph.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <queue>

namespace GanttScheduleGraph
{

namespace
{

constexpr long long None = LLONG_MIN;

struct Frame
{
    int node;
    size_t child;
};

// The other half of a dropped link: its entry in the Prev list.
void DropPredecessor(Task& t, int from)
{
    const auto it = std::find(t.prev.begin(), t.prev.end(), from);
    if (it == t.prev.end())
        return;
    t.prev.erase(it);
    if (t.PrevListed > 0)
        --t.PrevListed;
}

} // namespace

int BreakCycles(Network& net)
{
    const size_t n = net.tasks.size();
    // 0 unseen, 1 on the walk's path, 2 done.
    std::vector<unsigned char> state(n, 0);
    std::vector<Frame> stack;
    int nDropped = 0;
    for (size_t root = 0; root < n; ++root)
    {
        if (state[root])
            continue;
        state[root] = 1;
        stack.push_back({static_cast<int>(root), 0});
        while (!stack.empty())
        {
            Frame& f = stack.back();
            std::vector<int>& next = net.tasks[static_cast<size_t>(f.node)].next;
            if (f.child == next.size())
            {
                state[static_cast<size_t>(f.node)] = 2;
                stack.pop_back();
                continue;
            }
            int& c = next[f.child++];
            if (c < 0 || static_cast<size_t>(c) >= n || state[static_cast<size_t>(c)] == 1)
            {
                if (c >= 0 && static_cast<size_t>(c) < n)
                    DropPredecessor(net.tasks[static_cast<size_t>(c)], f.node);
                c = -1;
                ++nDropped;
            }
            else if (state[static_cast<size_t>(c)] == 0)
            {
                state[static_cast<size_t>(c)] = 1;
                stack.push_back({c, 0});
            }
        }
    }
    if (nDropped)
        for (Task& t : net.tasks)
            t.next.erase(std::remove(t.next.begin(), t.next.end(), -1), t.next.end());
    return nDropped;
}

std::vector<int> TopologicalOrder(const Network& net)
{
    const size_t n = net.tasks.size();
    std::vector<int> incoming(n, 0);
    for (const Task& t : net.tasks)
        for (int c : t.next)
            ++incoming[static_cast<size_t>(c)];
    std::vector<int> order;
    order.reserve(n);
    for (size_t v = 0; v < n; ++v)
        if (incoming[v] == 0)
            order.push_back(static_cast<int>(v));
    for (size_t i = 0; i < order.size(); ++i)
        for (int c : net.tasks[static_cast<size_t>(order[i])].next)
            if (--incoming[static_cast<size_t>(c)] == 0)
                order.push_back(c);
    return order;
}

std::vector<long long> LongestPaths(const Network& net, const std::vector<int>& order)
{
    std::vector<long long> lp(net.tasks.size(), 0);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        const Task& t = net.tasks[static_cast<size_t>(*it)];
        long long best = None;
        for (int c : t.next)
            best = std::max(best, lp[static_cast<size_t>(c)]);
        lp[static_cast<size_t>(*it)] = t.Term + (best == None ? 0 : best);
    }
    return lp;
}

long long Schedule(Network& net)
{
    BreakCycles(net);
    std::vector<Task>& tasks = net.tasks;
    const size_t n = tasks.size();
    const std::vector<int> order = TopologicalOrder(net);
    const std::vector<long long> lp = LongestPaths(net, order);

    long long a = 0;
    for (size_t v = 0; v < n; ++v)
        if (!tasks[v].HasPrev())
            a = std::max(a, lp[v]);

    for (size_t v = 0; v < n; ++v)
    {
        Task& t = tasks[v];
        if (!t.HasBar)
            continue;
        if (!t.Filler)
            t.Top = 0;
        if (t.HasPrev() || !t.next.empty())
            t.Margin = lp[v] != 0 ? NoMargin : 0;
        else
            t.Margin = a - t.Term;
        t.Total = a;
    }

    std::vector<int> roots;
    for (size_t v = 0; v < n; ++v)
        if (!tasks[v].HasPrev() && lp[v] != 0)
            roots.push_back(static_cast<int>(v));

    // Slack: the project length less the longest path through the task,
    // that is the longest way to it plus its own longest path.
    std::vector<char> reached(n, 0);
    std::vector<long long> before(n, None);
    for (int r : roots)
    {
        reached[static_cast<size_t>(r)] = 1;
        before[static_cast<size_t>(r)] = 0;
    }
    for (int v : order)
    {
        if (!reached[static_cast<size_t>(v)])
            continue;
        const Task& t = tasks[static_cast<size_t>(v)];
        for (int c : t.next)
        {
            reached[static_cast<size_t>(c)] = 1;
            before[static_cast<size_t>(c)] =
                std::max(before[static_cast<size_t>(c)], before[static_cast<size_t>(v)] + t.Term);
        }
    }

    // A delay is cut to the slack each time a path narrows it, except while
    // the slack is 0. So it ends cut to the slack left, or, for a critical
    // task, to the slack it had just before its first critical path came;
    // when that path came first it keeps its delay.
    std::vector<long long> startMargin(n, 0);
    std::vector<char> waiting(n, 0);
    int nWaiting = 0;
    for (size_t v = 0; v < n; ++v)
    {
        if (!reached[v])
            continue;
        Task& t = tasks[v];
        startMargin[v] = t.Margin;
        t.Margin = std::min(t.Margin, a - before[v] - lp[v]);
        if (t.Filler || startMargin[v] == 0)
            continue;
        if (t.Margin != 0)
            t.Pos = std::min(t.Pos, t.Margin);
        else if (t.Pos > 0)
        {
            waiting[v] = 1;
            ++nWaiting;
        }
    }
    if (nWaiting)
    {
        // Only paths towards a waiting task matter.
        std::vector<char> leads(n, 0);
        for (auto it = order.rbegin(); it != order.rend(); ++it)
        {
            char l = waiting[static_cast<size_t>(*it)];
            for (int c : tasks[static_cast<size_t>(*it)].next)
                l |= leads[static_cast<size_t>(c)];
            leads[static_cast<size_t>(*it)] = l;
        }
        // The walk's first critical path to a task runs over critical tasks
        // and the links that keep the length, and it is the one a depth-first
        // search over those finds first. Every other path leaves it once; all
        // the paths through one such exit come in one stretch of the walk,
        // before the critical tasks the search finds later and after those it
        // found before. A task found already needs nothing from a later
        // path: its first critical path brought less slack to all below it.
        std::vector<int> rank(n, 0);
        for (size_t i = 0; i < order.size(); ++i)
            rank[static_cast<size_t>(order[i])] = static_cast<int>(i);
        std::vector<long long> bestSlack(n, LLONG_MAX);
        std::vector<char> found(n, 0);
        std::vector<char> queued(n, 0);
        std::priority_queue<int, std::vector<int>, std::greater<>> byRank;
        auto offer = [&](int v, long long horizon) {
            const size_t i = static_cast<size_t>(v);
            const long long slack = horizon - lp[i];
            if (!leads[i] || found[i] || slack >= bestSlack[i])
                return;
            bestSlack[i] = slack;
            if (!queued[i])
            {
                queued[i] = 1;
                byRank.push(rank[i]);
            }
        };
        // The paths through one exit, each task settled once in graph order
        // and entered only when they bring it less slack than before.
        auto leave = [&](int v, long long horizon) {
            offer(v, horizon);
            while (!byRank.empty())
            {
                const int u = order[static_cast<size_t>(byRank.top())];
                byRank.pop();
                queued[static_cast<size_t>(u)] = 0;
                const Task& t = tasks[static_cast<size_t>(u)];
                const long long h = bestSlack[static_cast<size_t>(u)] + lp[static_cast<size_t>(u)] - t.Term;
                for (int c : t.next)
                    offer(c, h);
            }
        };
        std::vector<Frame> stack;
        auto find = [&](int v) {
            const size_t i = static_cast<size_t>(v);
            found[i] = 1;
            stack.push_back({v, 0});
            if (!waiting[i])
                return;
            waiting[i] = 0;
            --nWaiting;
            if (bestSlack[i] != LLONG_MAX)
                tasks[i].Pos = std::min(tasks[i].Pos, std::min(startMargin[i], bestSlack[i]));
        };
        auto isCritical = [&](int v) {
            const size_t i = static_cast<size_t>(v);
            return leads[i] && !found[i] && a - before[i] - lp[i] == 0;
        };
        for (size_t r = 0; r < roots.size() && nWaiting; ++r)
        {
            if (isCritical(roots[r]))
                find(roots[r]);
            else
                leave(roots[r], a);
            while (!stack.empty() && nWaiting)
            {
                Frame& f = stack.back();
                const int v = f.node;
                const Task& t = tasks[static_cast<size_t>(v)];
                if (f.child == t.next.size())
                {
                    stack.pop_back();
                    continue;
                }
                const int c = t.next[f.child++];
                const long long reach = before[static_cast<size_t>(v)] + t.Term;
                if (isCritical(c) && reach == before[static_cast<size_t>(c)])
                    find(c);
                else
                    leave(c, a - reach);
            }
            stack.clear();
        }
    }

    // Earliest starts: the latest end among the predecessors. A typed start
    // follows its predecessors and keeps its own delay.
    std::vector<long long> earliest(n, None);
    for (int r : roots)
        earliest[static_cast<size_t>(r)] = 0;
    for (int v : order)
    {
        if (!reached[static_cast<size_t>(v)])
            continue;
        Task& t = tasks[static_cast<size_t>(v)];
        const long long e = earliest[static_cast<size_t>(v)];
        t.Top = t.Filler ? e : std::max(t.Top, e);
        for (int c : t.next)
            earliest[static_cast<size_t>(c)] = std::max(earliest[static_cast<size_t>(c)], t.Top + t.Term);
    }

    // The horizon of the last path in walk order: walking backwards (roots
    // and lists reversed), the first path that finds a task is that path.
    {
        std::vector<long long> lastBefore(n, None);
        std::vector<Frame> stack;
        auto discover = [&](int v, long long prefix) {
            lastBefore[static_cast<size_t>(v)] = prefix;
            tasks[static_cast<size_t>(v)].Total = a - prefix;
            stack.push_back({v, tasks[static_cast<size_t>(v)].next.size()});
        };
        for (auto r = roots.rbegin(); r != roots.rend(); ++r)
        {
            if (lastBefore[static_cast<size_t>(*r)] != None)
                continue;
            discover(*r, 0);
            while (!stack.empty())
            {
                Frame& f = stack.back();
                if (f.child == 0)
                {
                    stack.pop_back();
                    continue;
                }
                const Task& t = tasks[static_cast<size_t>(f.node)];
                const int c = t.next[--f.child];
                if (lastBefore[static_cast<size_t>(c)] == None)
                    discover(c, lastBefore[static_cast<size_t>(f.node)] + t.Term);
            }
        }
    }

    // The delay pass: a predecessor's actual end pushes the task's delay,
    // which stays within its slack unless the task is critical.
    std::vector<long long> pushedEnd(n, None);
    std::vector<long long> pushedStart(n, None);
    for (int r : roots)
    {
        pushedEnd[static_cast<size_t>(r)] = 0;
        pushedStart[static_cast<size_t>(r)] = 0;
    }
    for (int v : order)
    {
        if (!reached[static_cast<size_t>(v)])
            continue;
        Task& t = tasks[static_cast<size_t>(v)];
        const long long e = pushedStart[static_cast<size_t>(v)];
        if (!t.Filler)
        {
            const long long d = std::max(0LL, pushedEnd[static_cast<size_t>(v)] - t.Top);
            t.Top = std::max(t.Top, e);
            t.Pos = std::max(t.Pos, d);
            if (t.Margin != 0 && t.Pos > t.Margin)
                t.Pos = t.Margin;
        }
        else
        {
            if (e < t.Top)
                t.Pos += t.Top - e;
            t.Top = e;
        }
        for (int c : t.next)
        {
            pushedEnd[static_cast<size_t>(c)] = std::max(pushedEnd[static_cast<size_t>(c)], t.Top + t.Pos + t.Term);
            pushedStart[static_cast<size_t>(c)] = std::max(pushedStart[static_cast<size_t>(c)], t.Top + t.Term);
        }
    }
    return a;
}

void PushLinks(Network& net)
{
    BreakCycles(net);
    const std::vector<int> order = TopologicalOrder(net);
    std::vector<long long> acc(net.tasks.size(), None);
    for (size_t v = 0; v < net.tasks.size(); ++v)
        if (net.tasks[v].PrevListed == 0 && net.tasks[v].Term != 0)
            acc[v] = 0;
    for (int v : order)
    {
        const long long at = acc[static_cast<size_t>(v)];
        if (at == None)
            continue;
        Task& t = net.tasks[static_cast<size_t>(v)];
        t.Top = std::max(t.Top, at);
        for (int c : t.next)
            acc[static_cast<size_t>(c)] = std::max(acc[static_cast<size_t>(c)], at + t.Term);
    }
}

} // namespace GanttScheduleGraph
