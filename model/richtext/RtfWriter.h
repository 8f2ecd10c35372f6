// Writes a QTextDocument as RTF in the rich-edit control's dialect:
// \ansicpg932, a font table with the faces' code-page-932 bytes, a colour
// table whose entry 0 is the automatic colour, text above 0x7F as \'xx bytes
// of its code-page-932 form and characters that code page cannot hold as
// \uN?.
#pragma once

#include <QByteArray>

class QTextDocument;

class CRtfWriter
{
public:
    static QByteArray Write(const QTextDocument& doc);
};
