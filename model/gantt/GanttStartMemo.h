// A drawing asks for a chart's start date and length for every bar and link
// and changes nothing: while one of these lives on a thread, each chart's are
// worked out once.
#pragma once

#include <memory>

class CGanttStartMemo
{
public:
    // Inside another one it changes nothing: the outer one serves.
    CGanttStartMemo();
    ~CGanttStartMemo();
    CGanttStartMemo(const CGanttStartMemo&) = delete;
    CGanttStartMemo& operator=(const CGanttStartMemo&) = delete;

    struct State;

private:
    std::unique_ptr<State> m_pState;
};
