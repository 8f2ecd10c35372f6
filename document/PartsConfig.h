// "Parts.cfg": the categories of the parts palette, a private-profile file
// beside the Parts folder.
//
//   [-CATEGORY-]
//   1=矢印, 100          name, a comma, a blank and the category number
//   [100]
//   0=ar@*.iop           file patterns of the Parts folder, comma-separated
//   1=USR@1A2B.iop       files of the Parts folder listed by name
//
// Keys count from 1 (from 0 in a category's section) and a list ends at the
// first key that is missing or empty. Values are at most 255 bytes. A listed
// name that is not a plain name of the Parts folder (a separator in it, or
// "." or "..") is left out, so nothing read from the file reaches a file
// outside that folder.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <functional>
#include <string>
#include <vector>

class CFileException;

inline constexpr const char kPartsCategorySection[] = "-CATEGORY-";

struct PartsCategory
{
    CString strName;
    LONG nNumber = 0;
    CString strPatterns;            // key "0", possibly empty
    std::vector<CString> fileNames; // keys "1", "2", ...
};

// Splits a "-CATEGORY-" value at its last comma: the name before it without
// trailing blanks, the number after it as atol reads it (saturating at the
// 32-bit range). Without a comma the
// name is empty and the whole value is the number.
void SplitCategoryValue(const char* pszValue, CString& strName, LONG& nNumber);

// Whether the text names a file of the Parts folder itself.
bool IsPlainPartsFileName(const char* pszName);

// The patterns of a key "0" value, split at commas and trimmed; empty ones
// left out.
std::vector<CString> SplitPartsPatterns(const char* pszPatterns);
// The files of the folder that match one of the patterns, through the
// foundation's folder finder, each once, in the order found.
std::vector<CString> FindPartsFiles(const char* pszFolder, const std::vector<CString>& patterns);

// The categories of "-CATEGORY-" in key order (names and numbers only).
std::vector<PartsCategory> ReadPartsCategories(const char* pszConfigPath);
// Key "0" of the category's section, empty when missing.
CString ReadCategoryPatterns(const char* pszConfigPath, LONG nNumber);
// Keys "1", "2", ... of the section; names that are not plain left out.
std::vector<CString> ReadCategoryFileNames(const char* pszConfigPath, LONG nNumber);
// Categories with their patterns and file names.
std::vector<PartsCategory> ReadPartsConfig(const char* pszConfigPath);

// The whole file as the settings dialog writes it, lines ending in CR LF:
// "[-CATEGORY-]", "i=name, number" from 1, then for each category an empty
// line, "[number]" and "k=entry" for each entry that is not empty (entry 0
// the patterns, then the file names).
std::string FormatPartsConfig(const std::vector<PartsCategory>& categories);
// Replaces the file with that text in one step: on failure the old file is
// kept whole and pError says why.
bool WritePartsConfig(const char* pszConfigPath, const std::vector<PartsCategory>& categories,
                      CFileException* pError = nullptr);

// A category number from the tick count that no category in use has: the
// tick as a signed value, counted up past numbers in use and past -1 (the
// number of Other).
LONG MakeCategoryNumber(DWORD dwTick, const std::vector<LONG>& inUse);
// The numbers in use in the file: those of "-CATEGORY-" and every section
// named by a number.
std::vector<LONG> ReadUsedCategoryNumbers(const char* pszConfigPath);

// Enters a category in "-CATEGORY-" under the key after the listed ones;
// returns that key, or 0 when the file could not be written.
int AddPartsCategory(const char* pszConfigPath, const char* pszName, LONG nNumber);
// Writes the file name under the first missing or empty key of the
// category's section; returns the key, or 0 on failure.
int AddCategoryFileName(const char* pszConfigPath, LONG nNumber, const char* pszFileName);
// Removes the key naming the file (compared without regard to ASCII case)
// and moves every later key down by one, so the list stays without a gap.
// False when no key names it or the file could not be written.
bool RemoveCategoryFileName(const char* pszConfigPath, LONG nNumber, const char* pszFileName);
