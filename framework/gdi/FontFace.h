// Font files as the text layer reads them: one face of a TrueType or
// OpenType file, opened through FreeType, with the metrics, advances,
// character map, vertical substitutions ('vert' and 'vrt2') and glyph
// outlines that measuring and drawing need. Everything but the outlines is
// read when the face opens, so measuring needs no lock; outlines are made
// under the engine's lock and kept.
//
// Faces are found through fontconfig (FindFaceFile), and fonts that the
// program brings along are added to it (AddFontFile).
#pragma once

#include "framework/gdi/CoverageRaster.h"

#include <QPainterPath>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class CFontFace
{
public:
    ~CFontFace();
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    // The face of a file, opened once per process and kept; null when the
    // file cannot be read as a font.
    static std::shared_ptr<const CFontFace> Open(const std::string& path, int index);

    const std::string& Path() const { return m_path; }
    int FaceIndex() const { return m_index; }
    const std::string& Family() const { return m_family; }
    int UnitsPerEm() const { return m_unitsPerEm; }
    int WinAscent() const { return m_winAscent; }
    int WinDescent() const { return m_winDescent; }
    int LineGap() const { return m_lineGap; }   // hhea ascent - descent + gap beyond the win metrics
    int EmAscent() const { return m_emAscent; } // top of the ideographic em box above the baseline
    int AvgCharWidth() const { return m_avgCharWidth; }
    int MaxAdvance() const { return m_maxAdvance; }
    int UnderlinePosition() const { return m_underlinePos; } // above the baseline (negative: below)
    int UnderlineThickness() const { return m_underlineThick; }
    int StrikeoutPosition() const { return m_strikePos; }
    int StrikeoutSize() const { return m_strikeSize; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    bool IsFixedPitch() const { return m_fixedPitch; }
    bool IsJapanese() const { return m_japanese; }

    // 0 when the face has no glyph for the character.
    unsigned GlyphIndex(char32_t ch) const;
    // The vertical form of a glyph, or the glyph itself.
    unsigned VerticalGlyph(unsigned glyph) const;
    // Advance in font units.
    int Advance(unsigned glyph) const;
    // The outline in font units with y growing downwards, emboldened by
    // nEmbolden font units when asked (synthetic bold).
    QPainterPath Outline(unsigned glyph, int nEmbolden) const;
    // The same outline's elements, kept as long as the face.
    const COutlineElements& OutlineElements(unsigned glyph, int nEmbolden) const;
    // The bytes of one of the face's tables ('head', 'name'...); empty when
    // it has none.
    std::string SfntTable(unsigned long tag) const;

private:
    CFontFace() = default;
    bool Load(const std::string& path, int index);
    void ReadVerticalSubstitutions(const unsigned char* p, size_t n);

    std::string m_path;
    int m_index = 0;
    std::string m_family;
    void* m_face = nullptr; // FT_Face
    int m_unitsPerEm = 1000;
    int m_winAscent = 800, m_winDescent = 200, m_lineGap = 0, m_emAscent = 880;
    int m_avgCharWidth = 500, m_maxAdvance = 1000;
    int m_underlinePos = -100, m_underlineThick = 50, m_strikePos = 300, m_strikeSize = 50;
    bool m_bold = false, m_italic = false, m_fixedPitch = false, m_japanese = false;
    std::unordered_map<unsigned, unsigned> m_vertical;
    unsigned m_glyphCount = 0;
    // The character map and the advances are read at first use: listing
    // the installed faces opens every one of them only for its metrics.
    void LoadGlyphTables() const;
    const CFontFace& GlyphTables() const
    {
        if (!m_glyphTablesRead.load(std::memory_order_acquire))
            LoadGlyphTables();
        return *this;
    }
    mutable std::atomic<bool> m_glyphTablesRead{false};
    mutable std::unordered_map<char32_t, unsigned> m_cmap;
    mutable std::vector<int> m_advances;
    struct Kept
    {
        QPainterPath path;
        COutlineElements elements;
    };
    const Kept& KeptOutline(unsigned glyph, int nEmbolden) const; // under the engine lock
    mutable std::unordered_map<unsigned long long, Kept> m_outlines;
};

// A face file that fontconfig chooses for a family name and style.
struct CFaceMatch
{
    std::string path;
    int index = 0;
    std::string family; // the matched face's first family name
    bool exact = false; // the file bears the family name asked for
    bool bold = false;  // the file's own weight is bold
    bool italic = false;
};
// bJapanese asks for a face that covers Japanese when the family is unknown.
CFaceMatch FindFaceFile(const std::string& familyUtf8, bool bBold, bool bItalic, bool bJapanese);

// Whether the desktop smooths the family's glyphs at pixelSize device pixels
// to the em: fontconfig's antialias for that font, as the toolkit reads it
// (on when the configuration says nothing).
bool DesktopAntialiasesFace(const std::string& familyUtf8, double pixelSize);

// Installed families (UTF-8), with whether each covers Japanese and is of fixed pitch.
struct CInstalledFamily
{
    std::string family;
    bool japanese = false;
    bool fixedPitch = false;
    bool serif = false;
};
std::vector<CInstalledFamily> InstalledFamilies();

// Makes a font file known to this process (the platform's AddFontResourceEx
// with FR_PRIVATE). False when fontconfig cannot read it.
bool AddFontFile(const std::string& path);
