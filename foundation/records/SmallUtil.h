// Small helpers used across the program.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

// Removes every entry equal to nValue from the first *pCount entries,
// keeping the others in order at the start; the places freed at the end are
// zeroed and *pCount becomes the number kept. A value outside 0-65535
// matches nothing.
void RemoveWordValue(WORD* pArray, int* pCount, int nValue);

// The value formatted with a printf format for one int ("%d", "%02d").
CString FormatInt(int nValue, const char* pszFormat);
