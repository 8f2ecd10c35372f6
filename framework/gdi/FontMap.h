// The one table from face names that documents store ("ＭＳ ゴシック",
// "ＭＳ Ｐ明朝", "Arial", ...) to the faces installed here: the Japanese
// faces of the platform to the IPA fonts, the Latin ones to Liberation. A
// name that is neither in the table nor installed goes to a stand-in chosen
// by character set and pitch and family, and fontconfig picks a face when
// even that is missing. A leading "@" (vertical writing) is not part of the
// face looked up.
#pragma once

#include "framework/gdi/GdiDefs.h"

#include <string>
#include <vector>

struct CMappedFace
{
    std::string family;    // UTF-8 family to ask fontconfig for
    bool japanese = false; // the stand-in covers Japanese
};

// The face for a LOGFONT's name, character set and pitch and family.
CMappedFace MapFaceName(const char* pszFaceName, BYTE nCharSet, BYTE nPitchAndFamily);

// The Japanese face to take characters from that a face lacks (Gothic, or
// Mincho for FF_ROMAN), and the Latin one.
std::string JapaneseFallbackFamily(BYTE nPitchAndFamily);
std::string LatinFallbackFamily(BYTE nPitchAndFamily);

// One face as the font enumeration reports it.
struct CEnumFace
{
    char faceName[LF_FACESIZE]; // code page 932
    BYTE charSet;
    BYTE pitchAndFamily;
};
// The platform faces of the table (those whose stand-in is installed), the
// installed families whose names code page 932 can hold, and the "@" face of
// each Japanese one.
std::vector<CEnumFace> EnumerableFaces();
