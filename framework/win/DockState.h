// CDockState: where a frame's control bars stand (docked at which dock bar and
// row, floating where, shown or hidden), captured from a frame, applied to it
// again, and kept in the profile as our own strings.
#pragma once

class CDockState
{
public:
    CDockState() = default;
};
