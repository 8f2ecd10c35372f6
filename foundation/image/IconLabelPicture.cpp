#include "foundation/image/IconLabelPicture.h"

#include "framework/gdi/Dib.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr WORD kExtTextOut = 0x0A32;
constexpr WORD kDibStretchBlt = 0x0B41;
constexpr WORD kEndOfFile = 0x0000;
constexpr WORD kOptionsWithRect = 0x0006; // ETO_OPAQUE | ETO_CLIPPED
constexpr size_t kHeaderBytes = 18;

WORD Word(const BYTE* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}

SHORT Short(const BYTE* p)
{
    return static_cast<SHORT>(Word(p));
}

DWORD Dword(const BYTE* p)
{
    return static_cast<DWORD>(Word(p)) | static_cast<DWORD>(Word(p + 2)) << 16;
}

struct StretchedImage
{
    QImage image;
    bool bMonochrome = false;
};

// The image of a stretch record (parameters after the function word) at its
// destination size; false when it holds no image or a bad one.
bool ReadStretch(const BYTE* p, size_t n, StretchedImage& out)
{
    // Raster operation, source height, width, y, x, destination height,
    // width, y, x, then the DIB.
    constexpr size_t kFixed = 4 + 8 * 2;
    if (n <= kFixed)
        return false;
    const int cy = std::abs(static_cast<int>(Short(p + 12)));
    const int cx = std::abs(static_cast<int>(Short(p + 14)));
    if (cx == 0 || cy == 0 || cx > kMaxLabelIconSide || cy > kMaxLabelIconSide)
        return false;
    const BYTE* pDib = p + kFixed;
    const size_t nDib = n - kFixed;
    Dib::Info info;
    if (!Dib::ReadInfo(pDib, nDib, info))
        return false;
    QImage image;
    if (!Dib::PackedToImage(pDib, nDib, image) || image.isNull())
        return false;
    out.image = image.width() == cx && image.height() == cy ? image : image.scaled(cx, cy);
    out.bMonochrome = info.bitCount == 1;
    return true;
}

} // namespace

IconLabelContent ReadIconLabelPicture(const BYTE* pBits, size_t nSize)
{
    IconLabelContent content;
    if (pBits == nullptr || nSize < kHeaderBytes || Word(pBits + 2) != kHeaderBytes / 2)
        return content;
    // The metafile's own size bounds its records when it is the smaller.
    const size_t nWords = Dword(pBits + 6);
    const size_t nEnd = nWords * 2 >= kHeaderBytes ? std::min(nSize, nWords * 2) : nSize;
    QImage mask;
    QImage colour;
    bool bBad = false;
    for (size_t pos = kHeaderBytes; nEnd - pos >= 6;)
    {
        const size_t nRecord = static_cast<size_t>(Dword(pBits + pos)) * 2;
        if (nRecord < 6 || nRecord > nEnd - pos)
            break;
        const WORD fn = Word(pBits + pos + 4);
        const BYTE* p = pBits + pos + 6;
        const size_t n = nRecord - 6;
        pos += nRecord;
        if (fn == kEndOfFile)
            break;
        if (fn == kDibStretchBlt)
        {
            // A record of the bare parameters stretches no image of its own.
            if (nRecord == ((kDibStretchBlt >> 8) + 3U) * 2)
                continue;
            StretchedImage stretched;
            if (!ReadStretch(p, n, stretched))
            {
                bBad = true;
                continue;
            }
            (stretched.bMonochrome ? mask : colour) = stretched.image;
        }
        else if (fn == kExtTextOut && n >= 8)
        {
            const int nCount = Short(p + 4);
            const WORD wOptions = Word(p + 6);
            const size_t nText = (wOptions & kOptionsWithRect) != 0 ? 16 : 8;
            if (nCount <= 0 || n < nText || static_cast<size_t>(nCount) > n - nText)
                continue;
            // Up to a NUL, within the room left, never half a character.
            const auto* psz = reinterpret_cast<const char*>(p + nText);
            const int nRoom = kMaxIconLabel - content.label.GetLength();
            int nTake = 0;
            while (nTake < nCount && psz[nTake] != '\0')
            {
                const int nChar = IsLeadByte932(static_cast<BYTE>(psz[nTake])) && nTake + 1 < nCount ? 2 : 1;
                if (nTake + nChar > nRoom)
                    break;
                nTake += nChar;
            }
            if (nTake > 0)
                content.label += CString(psz, nTake);
        }
    }
    if (bBad || mask.isNull() || colour.isNull() || mask.size() != colour.size())
        return content;
    // The mask's white pixels leave the page showing: they are transparent.
    QImage icon = colour.convertToFormat(QImage::Format_ARGB32);
    const QImage m = mask.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < icon.height(); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(icon.scanLine(y));
        const auto* mrow = reinterpret_cast<const QRgb*>(m.constScanLine(y));
        for (int x = 0; x < icon.width(); ++x)
            row[x] = qGray(mrow[x]) >= 128 ? qRgba(0, 0, 0, 0) : (row[x] | 0xFF000000U);
    }
    content.icon = icon;
    return content;
}
