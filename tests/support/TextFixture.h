// Styles for the text tests, set in the bundled fixed-metric face (see
// tests/support/TextTestSupport.h): FontSize 134 gives a height of 20
// at 100 % (134 * 3 / 20), so single-byte characters are 10 wide,
// full-width ones 20, the ascent 16 and the tab width 40.
#pragma once

#include "foundation/draw/StyleData.h"
#include "tests/support/TextTestSupport.h"

#include <cstring>

inline StyleData TestStyle(const char* japanFace = nullptr, const char* latinFace = nullptr)
{
    StyleData s{};
    const char* testFace = TestFontFace(); // registers the face whatever is asked for
    const char* face = japanFace != nullptr ? japanFace : testFace;
    std::strncpy(s.Japan.Name, face, sizeof(s.Japan.Name) - 1);
    std::strncpy(s.AlNum.Name, latinFace != nullptr ? latinFace : face, sizeof(s.AlNum.Name) - 1);
    s.Japan.CharSet = SHIFTJIS_CHARSET;
    s.AlNum.CharSet = SHIFTJIS_CHARSET;
    s.FontSize = 134;
    s.TextColor = RGB(0, 0, 0);
    s.BackColor = RGB(255, 255, 255);
    return s;
}
