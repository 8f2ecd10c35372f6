// The level styles looked up once for many level passes.
#pragma once

#include <memory>

class CLevelStyles;

// While one lives on this thread, the level passes (every card that heads
// an island for the first time sets the levels of its whole page) share the
// styles they look up for each level instead of looking them up again per
// pass: code that builds a deep island card by card holds one. The style
// table must stay as it is while one lives.
class CShareLevelStyles
{
public:
    CShareLevelStyles();
    ~CShareLevelStyles();
    CShareLevelStyles(const CShareLevelStyles&) = delete;
    CShareLevelStyles& operator=(const CShareLevelStyles&) = delete;

private:
    std::unique_ptr<CLevelStyles> m_pStyles;
    CLevelStyles* m_pOuter;
};
