#include "framework/gdi/FontMap.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/FontFace.h"

#include <cstring>
#include <set>
#include <strings.h>

namespace
{

struct FaceEntry
{
    const char* name; // UTF-8
    const char* family;
    BYTE charSet;
    BYTE pitchAndFamily;
};

// Rows are tried from the top, and a row whose family is missing is passed over. The character set
// does double duty: it is reported by the enumeration and also decides the japanese flag of a
// mapped face.
const FaceEntry kFaces[] = {
    {"ＭＳ ゴシック", "IPAGothic", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN},
    {"MS Gothic", "IPAGothic", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN},
    {"ＭＳ Ｐゴシック", "IPAPGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_MODERN},
    {"MS PGothic", "IPAPGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_MODERN},
    {"MS UI Gothic", "IPAPGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_MODERN},
    {"メイリオ", "IPAPGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Meiryo", "IPAPGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Meiryo UI", "IPAPGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"ＭＳ 明朝", "IPAMincho", SHIFTJIS_CHARSET, FIXED_PITCH | FF_ROMAN},
    {"MS Mincho", "IPAMincho", SHIFTJIS_CHARSET, FIXED_PITCH | FF_ROMAN},
    {"ＭＳ Ｐ明朝", "IPAPMincho", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_ROMAN},
    {"MS PMincho", "IPAPMincho", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_ROMAN},
    {"System", "IPAPGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Terminal", "IPAGothic", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN},
    {"Fixedsys", "IPAGothic", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN},
    {"Arial", "Liberation Sans", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Helvetica", "Liberation Sans", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"MS Sans Serif", "Liberation Sans", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"MS Shell Dlg", "Liberation Sans", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Tahoma", "Liberation Sans", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Verdana", "Liberation Sans", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Times New Roman", "Liberation Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN},
    {"Times", "Liberation Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN},
    {"Century", "Liberation Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN},
    {"MS Serif", "Liberation Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN},
    {"Courier New", "Liberation Mono", ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {"Courier", "Liberation Mono", ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {"Lucida Console", "Liberation Mono", ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
};

// Fontconfig may answer with a substitute for an unknown family, so getting a file back proves
// nothing; only the exact flag does.
bool IsInstalled(const std::string& family)
{
    return FindFaceFile(family, false, false, false).exact;
}

} // namespace

std::string JapaneseFallbackFamily(BYTE nPitchAndFamily)
{
    bool roman = (nPitchAndFamily & 0xF0) == FF_ROMAN;
    bool fixed = (nPitchAndFamily & 3) == FIXED_PITCH;
    if (roman)
        return fixed ? "IPAMincho" : "IPAPMincho";
    return fixed ? "IPAGothic" : "IPAPGothic";
}

std::string LatinFallbackFamily(BYTE nPitchAndFamily)
{
    if ((nPitchAndFamily & 0xF0) == FF_ROMAN)
        return "Liberation Serif";
    // Roman was tested first, so 0x11 (fixed, roman) gives the serif face, while 0x30 gives the
    // monospaced one even without the fixed pitch bit.
    if ((nPitchAndFamily & 0xF0) == FF_MODERN || (nPitchAndFamily & 3) == FIXED_PITCH)
        return "Liberation Mono";
    return "Liberation Sans";
}

CMappedFace MapFaceName(const char* pszFaceName, BYTE nCharSet, BYTE nPitchAndFamily)
{
    std::string name;
    if (pszFaceName != nullptr)
    {
        const char* p = pszFaceName[0] == '@' ? pszFaceName + 1 : pszFaceName;
        // Reads at most 31 bytes, so a name field filled without a terminator is not overrun, even
        // when the start moved past the "@".
        name = Cp932ToUtf8(std::string_view(p, strnlen(p, LF_FACESIZE - 1)));
    }
    // The table outranks an installed font of the same name. The comparison ignores the case of
    // ASCII letters, so "arial" finds "Arial".
    for (const FaceEntry& e : kFaces)
        if (strcasecmp(e.name, name.c_str()) == 0 && IsInstalled(e.family))
            return CMappedFace{e.family, e.charSet == SHIFTJIS_CHARSET};
    if (!name.empty() && IsInstalled(name))
    {
        auto face = FindFaceFile(name, false, false, false);
        auto opened = CFontFace::Open(face.path, face.index);
        return CMappedFace{name, opened != nullptr && opened->IsJapanese()};
    }
    bool japanese = nCharSet == SHIFTJIS_CHARSET || (nCharSet == DEFAULT_CHARSET && name.empty());
    std::string standIn = japanese ? JapaneseFallbackFamily(nPitchAndFamily) : LatinFallbackFamily(nPitchAndFamily);
    // When the stand-in is missing too, fontconfig chooses by the name and language.
    return CMappedFace{IsInstalled(standIn) ? standIn : name, japanese};
}

std::vector<CEnumFace> EnumerableFaces()
{
    std::vector<CEnumFace> out;
    std::set<std::string> seen;
    auto add = [&](const CString& cpName, BYTE charSet, BYTE pitch) {
        // Inserting into the set comes last, so a rejected name is not recorded; the first entry
        // for a name wins.
        if (cpName.IsEmpty() || cpName.GetLength() >= LF_FACESIZE || !seen.insert(cpName.GetString()).second)
            return;
        CEnumFace f{};
        // The length is at most 31 and the record starts zeroed, so the terminator is already in
        // place.
        std::memcpy(f.faceName, cpName.GetString(), static_cast<size_t>(cpName.GetLength()));
        f.charSet = charSet;
        f.pitchAndFamily = pitch;
        out.push_back(f);
    };
    std::vector<CEnumFace> japanese;
    for (const FaceEntry& e : kFaces)
        if (IsInstalled(e.family))
            add(Utf8ToCp932(e.name), e.charSet, e.pitchAndFamily);
    for (const CInstalledFamily& f : InstalledFamilies())
    {
        bool lossless = true;
        CString cp = Utf8ToCp932(f.family, &lossless);
        if (!lossless)
            continue;
        BYTE family = f.serif ? FF_ROMAN : (f.fixedPitch ? FF_MODERN : FF_SWISS);
        add(cp, f.japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET,
            static_cast<BYTE>((f.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) | family));
    }
    // The count is taken before the loop because add appends to the same vector; without it the
    // new "@" faces would be visited too and gain a second "@".
    size_t n = out.size();
    for (size_t i = 0; i < n; ++i)
        if (out[i].charSet == SHIFTJIS_CHARSET)
        {
            CString v = CString("@") + out[i].faceName;
            add(v, out[i].charSet, out[i].pitchAndFamily);
        }
    return out;
}
