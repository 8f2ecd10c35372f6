/*
 * Converts between code page 1252 bytes and UTF-16 through the one table High, which Decode
 * indexes by byte and Encode searches by character.
 */
#include "model/richtext/Cp1252.h"

namespace
{

// 0x80-0x9F; the rest of the code page is Latin-1.
constexpr char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                               0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

namespace Cp1252
{

QString Decode(const char* pData, int nSize)
{
    QString s;
    s.reserve(nSize);
    for (int i = 0; i < nSize; ++i)
    {
        const auto b = static_cast<unsigned char>(pData[i]);
        s.append(QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : static_cast<char16_t>(b)));
    }
    return s;
}

int Encode(char16_t ch)
{
    // The range 0x80 to 0x9F is left to the table, so U+0081 gives 0x81 but U+0080, which is not
    // in it, gives -1.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i)
        if (High[i] == ch)
            return 0x80 + i;
    return -1;
}

} // namespace Cp1252
