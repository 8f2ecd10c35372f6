// The user's locale settings that formatting code reads.
#pragma once

#include "framework/core/String.h"

// The locale's short date pattern in the platform's letters ("yyyy/MM/dd").
CString GetLocaleShortDateFormat();
