// An Office Open XML package in memory: the parts zipped through libzip,
// which is opened at the first package written.
#pragma once

#include "framework/core/Types.h"

#include <cstddef>
#include <string>
#include <vector>

// One part: its name in the package and its bytes, which the caller keeps
// alive until the package is encoded.
struct CZipPart
{
    std::string name;
    const void* data;
    size_t size;
};

// The zip archive of the parts in their order; false when the library
// cannot be opened or a part cannot be added.
bool EncodeZipPackage(const std::vector<CZipPart>& parts, std::vector<BYTE>& out);

class CString;
class CFileException;
// Saves a package encode wrote (bEncoded) through the safe save; a package
// that could not be encoded fails as out of memory.
bool SaveZipPackage(bool bEncoded, const std::vector<BYTE>& bytes, const CString& path, CFileException* pError);
