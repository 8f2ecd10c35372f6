// A card is sized in characters and lines; these turn its counts and its
// style's font size into pixels, with the frame margin and the size of the
// marks at line ends.
#include "model/element/OlvoObject.h"

#include <cstdint>

namespace
{

// v at zoom percent z, skipped at 100. Wide arithmetic: counts come from
// documents, and a product past 32 bits wraps as the stored int did.
int ScaleLength(std::int64_t v, int nZoom)
{
    if (nZoom != 100)
        v = v * nZoom / 100;
    return static_cast<int>(v);
}

constexpr WORD HeavyLineCode = 0x8000;

} // namespace

void COlvoObject::SetCharLineCount(int nChars, int nLines)
{
    m_ObjectData.Property.Card.CharCount = nChars;
    m_ObjectData.Property.Card.LineCount = nLines;
}

CSize COlvoObject::GetCardCharLineCount() const
{
    return CSize(m_ObjectData.Property.Card.CharCount, m_ObjectData.Property.Card.LineCount);
}

CSize COlvoObject::GetCardMinimumSize() const
{
    return CSize(m_ObjectData.Property.Card.MinimumCharCount, m_ObjectData.Property.Card.MinimumLineCount);
}

CSize COlvoObject::GetCardTextSize(int nZoom) const
{
    const int f = GetStyle()->FontSize;
    const CardProperty& card = m_ObjectData.Property.Card;
    // A character is half a line high in width: a half-width character.
    const std::int64_t w = static_cast<std::int64_t>(f * 3 / 4 / 10) * card.CharCount;
    const std::int64_t h = static_cast<std::int64_t>(f * 3 / 2 / 10) * card.LineCount;
    return CSize(ScaleLength(w, nZoom), ScaleLength(h, nZoom));
}

CSize COlvoObject::GetFrameMargin(int nZoom) const
{
    const StyleData* pStyle = GetStyle();
    const int f = pStyle->FontSize;
    const LONG s = pStyle->Shape;
    std::int64_t m = f * 3 / 4 / 2 / 10;
    if (s == StyleData::ShapeRectangle)
        m = 0;
    else if (s > StyleData::ShapeRoundSmall)
        m = (static_cast<std::int64_t>(s) - 1) * m * 8;
    const int n = ScaleLength(m, nZoom);
    return CSize(n, n);
}

int COlvoObject::GetLineEndSize(int nZoom) const
{
    int w = static_cast<WORD>(GetStyle()->Width);
    if (w == 0)
        w = 1;
    else if (w == HeavyLineCode)
        w = 3;
    return static_cast<int>(static_cast<std::int64_t>(nZoom) * (w + 10) / 100);
}
