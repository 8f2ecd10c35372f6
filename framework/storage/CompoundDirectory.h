// The directory of a compound file as its readers expect it: each storage's
// entries form a red-black tree in the format's order (shorter names first,
// then names of the same length compared in upper case, UTF-16 unit by
// unit). libgsf links every entry black in a list, which lenient readers take
// but strict ones refuse, so a file it wrote has its directory rebuilt here
// before it is saved.
#pragma once

#include "framework/core/Types.h"

#include <cstddef>
#include <cstdint>

// The format's order of two entry names (UTF-16 units, no terminator):
// negative, zero or positive.
int CompareCompoundNames(const uint16_t* pA, size_t nA, const uint16_t* pB, size_t nB);

// Rewrites, in place, the sibling and child links and the colours of every
// storage's entries as a balanced red-black tree: nodes on an incomplete
// last level red, all others black. Nothing else changes. False, with the
// bytes untouched, when the file is not a well-formed compound file (a
// sector or entry out of range, a loop in a chain or in the tree, an entry
// reached twice).
bool BalanceCompoundDirectory(BYTE* pFile, size_t nSize);
