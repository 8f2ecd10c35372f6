// The platform's millisecond tick counter: time since the system started,
// wrapping after about 49.7 days like the 32-bit original.
#pragma once

#include "framework/core/Types.h"

DWORD GetTickCount();
