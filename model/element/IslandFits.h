// Fitting island frames after their members moved, once instead of after
// every move.
#pragma once

class COlvoObject;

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
