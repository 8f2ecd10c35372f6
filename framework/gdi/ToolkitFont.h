// The toolkit's own font for one of our font faces, so that pages that keep
// their text as text (PDF, printers) can draw our glyphs with it and embed
// the file. The toolkit only embeds fonts it loaded from their file, so the
// file is registered with it and the face whose tables equal ours is taken.
//
// Needs the application object and its thread (the toolkit's font database
// lives there); elsewhere, and when no face matches, the font is invalid and
// callers draw outlines instead.
#pragma once

#include <QRawFont>

class CFontFace;

// At a pixel size of the face's units per em, so that glyph positions are
// font units. Looked up once per face.
QRawFont ToolkitFontOf(const CFontFace& face);
