// The schedule of a Gantt chart seen as a graph: one node per task row, the
// links of its Next list as edges. The chart code reads the bar cells into it,
// runs the passes and writes the results back; the tests and the benchmark
// drive it directly. Values are tenths of a term, held wide so that damaged
// records cannot overflow the sums.
#pragma once

#include <vector>

namespace GanttScheduleGraph
{

struct Task
{
    long long Term = 0;
    long long Total = 0;
    long long Margin = 0;
    long long Top = 0;
    long long Pos = 0;
    // The start was typed: the passes move Top and keep the task's own delay.
    bool Filler = false;
    // Type 1 or a duration: rows without one are only passed through.
    bool HasBar = false;
    // Its Prev list: the tasks in it that exist, as node indices, and how
    // many IDs it holds, existing or not.
    std::vector<int> prev;
    int PrevListed = 0;
    // Successors in list order, as node indices; a task listed twice is
    // walked twice, as the stored list says.
    std::vector<int> next;

    bool HasPrev() const { return !prev.empty(); }
};

struct Network
{
    std::vector<Task> tasks;
};

// The largest 32-bit value, which the schedule gives every linked task as
// its slack before the passes narrow it.
inline constexpr long long NoMargin = 0x7FFFFFFF;

// Takes out the links that close a cycle, found by a depth-first walk over
// the tasks in row order and each Next list in order: of A -> B -> C -> A,
// the walk from A drops C -> A. A dropped link leaves both lists, so the
// task it led to is a first task again when nothing else precedes it.
// Returns how many links were taken out.
int BreakCycles(Network& net);

// The order in which every task comes after all its predecessors (the
// network must be free of cycles).
std::vector<int> TopologicalOrder(const Network& net);

// Per task: its duration plus the longest path of its successors.
std::vector<long long> LongestPaths(const Network& net, const std::vector<int>& order);

// The whole schedule: the project length, each task's slack, earliest start
// and delay, and the horizon of the last path through it. Returns the
// project length. The result is that of walking every path from the first
// tasks in row and list order, with one exception: a typed start follows the
// latest end among its predecessors, where the walk would leave it after
// whichever path came last, possibly before another predecessor ends. The
// cost is that of a few passes over the tasks and links, plus, when a
// critical task carries a delay, one more over the paths that leave the
// critical ones before it, in graph order, entering a task again only when
// such a path brings it less slack than every one before.
long long Schedule(Network& net);

// Pushes earliest starts forward along the links from the tasks that list no
// predecessor and have a duration, leaving slack and delays alone.
void PushLinks(Network& net);

} // namespace GanttScheduleGraph
