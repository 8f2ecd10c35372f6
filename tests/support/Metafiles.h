// Test helpers for metafiles: the fixture files, pictures recorded on an
// enhanced-metafile context, and their bytes.
#pragma once

#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/MetaFileDC.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// The bytes of tests/fixtures/metafiles/<name>; none when it cannot be read.
inline std::vector<BYTE> ReadMetafileFixture(const std::string& name)
{
    std::ifstream in(std::string(TIVANE_FIXTURES) + "/metafiles/" + name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frame, in .01 mm, of a w x h pixel page at the screen's resolution.
inline RECT ScreenPageFrame(int w, int h)
{
    return ScreenPixelFrame(w, h);
}

// What draw draws, recorded on an enhanced-metafile context with the frame
// given (or the one the recorder works out); null when no context was made.
inline HENHMETAFILE RecordMetafile(const std::function<void(CDC&)>& draw, const RECT* pFrame = nullptr)
{
    CMetaFileDC mf;
    if (!mf.CreateEnhanced(nullptr, nullptr, pFrame, nullptr))
        return nullptr;
    draw(mf);
    return mf.CloseEnhanced();
}

// The bytes of an enhanced metafile.
inline std::vector<BYTE> EmfBits(HENHMETAFILE h)
{
    std::vector<BYTE> bits(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, static_cast<UINT>(bits.size()), bits.data());
    return bits;
}
