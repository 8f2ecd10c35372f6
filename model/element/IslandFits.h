// Fitting island frames after their members moved, once instead of after
// every move.
#pragma once

#include <memory>

class COlvoObject;
namespace ElementInternal
{
struct CAssembly;
}

// While one lives on this thread, a moved or refitted element leaves the
// island frames above it as they are, and its cached rectangles are dropped
// only for what hangs on it, not for its siblings: code that moves many
// members of one island at a time fits the frames itself when it is done,
// instead of after every move, which costs the whole island each time.
class CDeferIslandFits
{
public:
    CDeferIslandFits();
    ~CDeferIslandFits();
    CDeferIslandFits(const CDeferIslandFits&) = delete;
    CDeferIslandFits& operator=(const CDeferIslandFits&) = delete;
    static bool Active();
};

// The island frames above the element fitted again, each once, from the
// nearest up, as any change of the element ends.
void FitAncestorIslands(COlvoObject& element);

// While one lives on this thread, islands are assembled bottom up on one
// page from cards made for them: each card takes its children while it
// stands at the top of the page, and nothing else changes the page
// meanwhile. An append then costs what it changes: frames cached below the
// card follow its moves instead of being measured again, and a level pass
// sets again only the levels that change. Use it inside CDeferIslandFits and
// CShareLevelStyles, and fit and level the islands once it has ended.
class CAssembleIslands
{
public:
    CAssembleIslands();
    ~CAssembleIslands();
    CAssembleIslands(const CAssembleIslands&) = delete;
    CAssembleIslands& operator=(const CAssembleIslands&) = delete;

private:
    std::unique_ptr<ElementInternal::CAssembly> m_pAssembly;
    ElementInternal::CAssembly* m_pOuter;
};
