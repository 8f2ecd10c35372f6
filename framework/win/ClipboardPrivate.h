// What the clipboard and drag and drop share: the bytes of a global memory
// block and the texts it holds. Not for code above the framework.
#pragma once

#include "framework/win/GlobalMemory.h"

#include <QByteArray>
#include <QString>

// A copy of a block's bytes; empty when it cannot be locked.
QByteArray AfxBlockBytes(HGLOBAL h);
// The units of bytes (unit 1 or 2 bytes) from at up to the first zero unit,
// or the end of the bytes.
QByteArray AfxUntilZero(const QByteArray& bytes, int unit, qsizetype at = 0);
// A text format's block as text: code page 932, or UTF-16 when bWide, up to
// its terminator, with CR LF as LF.
QString AfxTextOfBlock(const QByteArray& bytes, bool bWide);
