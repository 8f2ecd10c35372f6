// The entries of "Progress File", the recovery list: "File%d" a document's
// path, "Temp%d" its recovery copy, for n from 1 to 255, and "Count" the
// number of entries. Closing a document removes its entry and leaves a hole;
// readers therefore look at every index, so no entry hides behind a hole,
// and an open document keeps its index.
#pragma once

#include "framework/core/String.h"

#include <vector>

struct ProgressFileEntry
{
    int nIndex = 0;
    CString strFile;
    CString strTemp;
};

// Entry n's "File%d" and "Temp%d" ("" when the index is outside 1..255 or
// the entry is empty).
CString GetProgressFilePath(int n);
CString GetProgressFileTemp(int n);
// Every entry with a path, in index order, holes skipped.
std::vector<ProgressFileEntry> ReadProgressFileEntries();
// Puts an entry at the first free index and raises "Count"; answers the
// index, 0 when all 255 are taken.
int AddProgressFileEntry(const char* pszFile, const char* pszTemp);
// Rewrites the entry at index n (1..255) without touching "Count".
void WriteProgressFileEntry(int n, const char* pszFile, const char* pszTemp);
// Removes entry n and lowers "Count" (never below 0); the other entries keep
// their indexes.
void RemoveProgressFileEntry(int n);
