// A workbook (Office Open XML, ".xlsx") of one sheet holding one picture
// at its top-left cell, the picture at its own size: how a page is handed
// to the spreadsheet program. Built in memory and written through
// CSafeSaveFile, so a failure leaves no half-written workbook.
#pragma once

#include "framework/core/Exceptions.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

class CXlsxPictureWriter
{
public:
    // A picture shows at most this many pixels on a side.
    static constexpr int kMaxSide = 1 << 16;

    // The picture's PNG bytes and its size in screen pixels (96 per inch).
    // False when there are no bytes or the size is not 1..kMaxSide.
    bool SetPicture(std::vector<BYTE> png, int cx, int cy);
    // The package's bytes; false without a picture or when zipping fails.
    bool Encode(std::vector<BYTE>& out) const;
    bool Save(const CString& path, CFileException* pError = nullptr) const;

private:
    std::vector<BYTE> m_png;
    int m_cx = 0;
    int m_cy = 0;
};
