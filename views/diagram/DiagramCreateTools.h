// The undo step names the creation code knows by number.
#pragma once

#include "framework/core/Types.h"
#include "resources/Program/CommandIds.h"

namespace DiagramCreateTools
{
constexpr UINT kUndoAdd = 40239;
constexpr UINT kUndoEdit = 40240;
} // namespace DiagramCreateTools
