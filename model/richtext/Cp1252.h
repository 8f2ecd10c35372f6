// Code page 1252, the one a font with \fcharset0 (ANSI) uses for its \'xx
// bytes: a Western font's "é" is one byte there and no character of code
// page 932 at all.
#pragma once

#include <QByteArray>
#include <QString>

namespace Cp1252
{

// Every byte is a character: the five codes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// value, as the platform's conversion does, so they survive a round trip.
QString Decode(const char* pData, int nSize);

// The byte of one character, or -1 when the code page cannot hold it.
int Encode(char16_t ch);

} // namespace Cp1252
