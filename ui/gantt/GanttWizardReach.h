// What the links of Gantt tasks reach from a set of lists, walking each task
// once however the links cross (even stored data with a cycle ends), and
// whether a list on the way is full. Both link menus (the wizard's and the
// task page's) offer only tasks this walk does not reach.
#pragma once

#include <unordered_set>
#include <vector>

template <class Node> struct GanttWizardReach
{
    std::unordered_set<Node> seen;
    bool bFull = false;

    bool Reaches(const Node& n) const { return seen.count(n) != 0; }

    // Adds a list and everything its entries' lists reach. listOf answers a
    // task's list on the walked side, or null when the task is gone.
    template <class List, class ListOf> void Add(const List& list, ListOf listOf)
    {
        std::vector<Node> stack;
        Take(list, stack);
        while (!stack.empty())
        {
            const Node n = stack.back();
            stack.pop_back();
            if (const auto* pList = listOf(n))
                Take(*pList, stack);
        }
    }

    template <class List, class ListOf> static GanttWizardReach Walk(const List& roots, ListOf listOf)
    {
        GanttWizardReach r;
        r.Add(roots, listOf);
        return r;
    }

    static constexpr int kFull = 16;

private:
    template <class List> void Take(const List& list, std::vector<Node>& stack)
    {
        if (static_cast<int>(list.size()) >= kFull)
            bFull = true;
        for (const auto& n : list)
            if (seen.insert(Node(n)).second)
                stack.push_back(Node(n));
    }
};
