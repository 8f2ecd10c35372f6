// A font realised from a LOGFONT: the face chosen through the face map,
// its size, width and style, its metrics, and the width and outline of
// each code-page-932 character.
//
// Sizes are worked out in logical units, not device pixels: a font measures
// the same on the screen, in bitmaps, in PDF and on paper, and only the
// outlines are scaled to the device. Advances are whole logical units
// (unhinted design widths, rounded per character).
//
// Kept from the platform: a negative lfHeight is the character (em) height,
// a positive one the cell height (ascent + descent), 0 a default size;
// lfWidth is the average character width (the face's natural width when
// 0); weights of 600 and up are bold, made synthetically (emboldened
// outlines, wider advances) when the face has no bold file; italic without
// an italic file is slanted; TrueType fonts report no overhang. A face named
// with a leading "@" is the vertical form: double-byte characters turn a
// quarter to the left in their cell (upright once the line runs down the
// page at escapement 2700) and take their vertical forms; single-byte
// characters stay as they are. Characters a face lacks come from the
// Japanese or Latin stand-in face.
// Where it differs: lfOrientation is not used (every glyph turns with the
// escapement, as in the platform's compatible graphics mode); there are no
// raster or device fonts; the character set reported is the one asked for
// (DEFAULT_CHARSET reports the face's own).
#pragma once

#include "framework/gdi/GdiDefs.h"

#include <QPainterPath>
#include <QTransform>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

class CFontFace;
struct CDeviceGlyph;

class CRealFont
{
public:
    // Shared, immutable realisations of equal LOGFONTs.
    static std::shared_ptr<const CRealFont> Get(const LOGFONT& lf);
    // Lets go of the fonts Get keeps alive after their last user, so that a
    // face added since is chosen when they are realised again.
    static void ReleaseKept();

    const LOGFONT& LogFont() const { return m_lf; }
    const TEXTMETRIC& Metrics() const { return m_tm; }
    bool IsVertical() const { return m_bVertical; }
    // The quality's own meaning, for surfaces not shown on the screen:
    // draft, proof and non-antialiased qualities draw whole pixels.
    bool IsAntialiased() const;
    // On a surface shown on the screen, at pixelEm device pixels to the em:
    // the antialiased and ClearType qualities always smooth and the
    // non-antialiased quality never does; the others follow the desktop's
    // smoothing of the face while the program follows the desktop, and their
    // own meaning otherwise.
    bool IsAntialiasedOnScreen(double pixelEm) const;
    // Whether text shown on the screen follows the desktop's smoothing. Off
    // until the program, running on a desktop, turns it on: nothing else
    // reads the desktop's settings.
    static void FollowDesktopSmoothing(bool bFollow);
    // The face actually used (UTF-8 family).
    const std::string& FaceFamily() const;
    double EmSize() const { return m_em; }

    // Width of one character in logical units: a single byte, or a lead byte
    // in the high byte and its trail byte in the low byte.
    int CharWidth(UINT code) const;
    // Adds the outline of the character, its pen position penX along the
    // line (baseline at y 0, y growing downwards), mapped by t.
    void AddCharOutline(UINT code, double penX, const QTransform& t, QPainterPath& path) const;
    // The same character as a glyph of its font file; false when no face has it.
    bool CharGlyph(UINT code, double penX, const QTransform& t, CDeviceGlyph& out) const;
    // Underline and strike-out bars of the LOGFONT over [x0, x1) of the line.
    void AddDecorations(double x0, double x1, double minThickness, const QTransform& t, QPainterPath& path) const;

    // The code-page-932 character's Unicode value.
    static char32_t ToUnicode(UINT code);

private:
    struct Glyph
    {
        const CFontFace* face = nullptr;
        unsigned index = 0;
        int advance = 0;   // logical units
        bool turn = false; // vertical face: turned upright
    };
    CRealFont() = default;
    void Realise(const LOGFONT& lf);
    Glyph Lookup(UINT code) const;
    int EmboldenOf(const Glyph& g) const;
    // Font units of the glyph to line coordinates at pen position penX.
    QTransform GlyphTransform(const Glyph& g, double penX) const;
    const Glyph& GlyphOf(UINT code) const;

    LOGFONT m_lf{};
    TEXTMETRIC m_tm{};
    bool m_bVertical = false;
    double m_em = 16;        // em in logical units
    double m_scaleY = 0;     // logical units per font unit of the main face
    double m_widthScale = 1; // lfWidth against the natural width
    int m_embolden = 0;      // synthetic bold in font units of the main face (0: none)
    bool m_oblique = false;  // synthetic italic
    std::shared_ptr<const CFontFace> m_face, m_japanese, m_latin;
    // Single-byte codes, looked up together on first use: realising a font
    // only for its metrics (as enumerating the faces does) leaves the
    // character maps unread.
    mutable Glyph m_single[256];
    mutable std::once_flag m_singleOnce;
    mutable std::mutex m_lock;
    mutable std::unordered_map<UINT, Glyph> m_double;
    // The desktop's last answer: its generation, the size asked for and the
    // answer, packed (see IsAntialiasedOnScreen); 0 when none.
    mutable std::atomic<std::uint64_t> m_desktopSmoothing{0};
};
