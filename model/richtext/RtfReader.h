// Reads RTF in the rich-edit control's dialect (code page 932, font and colour
// tables, \'xx bytes, \uN) into a QTextDocument. The bytes come from
// documents and the clipboard, so every count, number and depth is bounded;
// a damaged stream leaves what was read so far in the document and the read
// reports failure.
#pragma once

#include <QByteArray>
#include <cstddef>

class QTextDocument;

class CRtfReader
{
public:
    // Limits on what a stream may ask for; beyond them the read fails.
    static constexpr int MaxDepth = 200;
    static constexpr int MaxFonts = 1024;
    static constexpr int MaxColors = 1024;
    static constexpr int MaxFontNameBytes = 256;

    // Replaces the document's contents. Returns false when the stream is not
    // RTF or is damaged (unbalanced groups, too deep, truncated).
    static bool Read(const char* pData, size_t nSize, QTextDocument& doc);
    static bool Read(const QByteArray& rtf, QTextDocument& doc)
    {
        return Read(rtf.constData(), static_cast<size_t>(rtf.size()), doc);
    }
};
