// Suspends the calling thread.
#pragma once

#include "framework/core/Types.h"

void Sleep(DWORD dwMilliseconds);
