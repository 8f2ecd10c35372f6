/*
 * Builds a 16-bit metafile, byte by byte, that shows an icon with up to two lines of text under
 * it. The label is first measured and split with the GUI font, which fixes the size of the
 * picture; then the window, the two icon blits, the font and the text lines are written as records
 * in that order. A small writer keeps the byte buffer and the size of the largest record, both
 * needed for the header, which is filled in last. The finished bytes become a metafile handle, and
 * the pixel size is converted to hundredths of a millimetre.
 */
#include "framework/gdi/IconLabelMetafile.h"

#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

constexpr WORD META_SETBKMODE = 0x0102;
constexpr WORD META_SETTEXTALIGN = 0x012E;
constexpr WORD META_SELECTOBJECT = 0x012D;
constexpr WORD META_DELETEOBJECT = 0x01F0;
constexpr WORD META_SETTEXTCOLOR = 0x0209;
constexpr WORD META_SETWINDOWORG = 0x020B;
constexpr WORD META_SETWINDOWEXT = 0x020C;
constexpr WORD META_CREATEFONTINDIRECT = 0x02FB;
constexpr WORD META_EXTTEXTOUT = 0x0A32;
constexpr WORD META_DIBSTRETCHBLT = 0x0B41;
constexpr WORD META_EOF = 0x0000;

// Wider labels wrap: the icon stays the larger part of the picture.
constexpr int kMaxLabelWidth = 96;
// Between the icon and its label, pixels.
constexpr int kLabelGap = 2;
// The 16-bit records hold coordinates and counts as signed words.
constexpr int kMaxLabelCoord = 0x7FFF;

// Collects records behind room left for the header. Use Begin, the Put methods, then End for one
// record at a time: a single start offset is kept, so records cannot nest. Finish adds the end
// record and fills the header.
class CRecordWriter
{
public:
    CRecordWriter() { m_bytes.resize(sizeof(METAHEADER)); }

    void Begin(WORD fn)
    {
        m_nStart = m_bytes.size();
        // The record's size is not known yet; End writes it over this zero.
        PutDword(0);
        PutWord(fn);
    }
    void PutWord(WORD w)
    {
        m_bytes.push_back(static_cast<BYTE>(w & 0xFF));
        m_bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    void PutShort(int v)
    {
        // Clamped before narrowing, so that a large value stops at 32767 instead of wrapping to a
        // negative one; -32768 becomes -32767.
        PutWord(static_cast<WORD>(static_cast<SHORT>(std::clamp(v, -kMaxLabelCoord, kMaxLabelCoord))));
    }
    void PutDword(DWORD d)
    {
        PutWord(static_cast<WORD>(d & 0xFFFF));
        PutWord(static_cast<WORD>(d >> 16));
    }
    void PutBytes(const void* p, size_t n)
    {
        const auto* b = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
        // Records are counted in words, so an odd run of bytes gets one zero behind it: 5 bytes
        // occupy 6.
        if (n % 2 != 0)
            m_bytes.push_back(0);
    }
    void End()
    {
        // The size counts its own four bytes and the function word: a record with two shorts is 10
        // bytes, so 5 words.
        const DWORD nWords = static_cast<DWORD>((m_bytes.size() - m_nStart) / 2);
        std::memcpy(m_bytes.data() + m_nStart, &nWords, sizeof(nWords));
        m_nMaxRecord = std::max(m_nMaxRecord, nWords);
    }
    std::vector<BYTE> Finish(WORD nObjects)
    {
        // The end record must be in place before the header is filled, since both the total size
        // and the largest record take it into account.
        Begin(META_EOF);
        End();
        METAHEADER h{};
        h.mtType = 1;
        h.mtHeaderSize = sizeof(METAHEADER) / 2;
        h.mtVersion = 0x0300;
        h.mtSize = static_cast<DWORD>(m_bytes.size() / 2);
        h.mtNoObjects = nObjects;
        h.mtMaxRecord = m_nMaxRecord;
        h.mtNoParameters = 0;
        std::memcpy(m_bytes.data(), &h, sizeof(h));
        // The buffer is moved out, header room included, so the writer cannot be used again.
        return std::move(m_bytes);
    }

private:
    std::vector<BYTE> m_bytes;
    size_t m_nStart = 0;
    DWORD m_nMaxRecord = 0;
};

// A bottom-up DIB of the icon: its mask (1 = transparent) or its colours
// (black where transparent, so that the XOR leaves the page).
std::vector<BYTE> IconDib(const QImage& image, bool bMask)
{
    const int w = image.width();
    const int h = image.height();
    const int nBits = bMask ? 1 : 24;
    // DIB rows are padded to 4 bytes: 17 pixels of 24 bits need 51 bytes and take 52.
    const int nStride = ((w * nBits + 31) / 32) * 4;
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof(bih);
    bih.biWidth = w;
    bih.biHeight = h;
    bih.biPlanes = 1;
    bih.biBitCount = static_cast<WORD>(nBits);
    bih.biSizeImage = static_cast<DWORD>(nStride * h);
    bih.biClrUsed = bMask ? 2 : 0;
    std::vector<BYTE> dib(sizeof(bih));
    std::memcpy(dib.data(), &bih, sizeof(bih));
    if (bMask)
    {
        // Bit 1 stands for white, which leaves the page unchanged under SRCAND; bit 0 is black and
        // clears it.
        const RGBQUAD palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        const auto* p = reinterpret_cast<const BYTE*>(palette);
        dib.insert(dib.end(), p, p + sizeof(palette));
    }
    const size_t nPixels = dib.size();
    dib.resize(nPixels + static_cast<size_t>(nStride) * h, 0);
    // Icon pixels are held premultiplied; this gives back the full colour of half-transparent
    // ones.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
    {
        // The first image row goes last: with h = 32, y = 0 lands in stored row 31.
        BYTE* row = dib.data() + nPixels + static_cast<size_t>(nStride) * (h - 1 - y);
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x)
        {
            // Mask and colours use the same threshold, so a pixel is either kept from the page or
            // replaced, not mixed. Rows start as zeros, so skipped pixels are opaque in the mask
            // and black in the colours.
            const bool bOpaque = qAlpha(src[x]) >= 128;
            if (bMask)
            {
                if (!bOpaque)
                    row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
            else if (bOpaque)
            {
                row[x * 3] = static_cast<BYTE>(qBlue(src[x]));
                row[x * 3 + 1] = static_cast<BYTE>(qGreen(src[x]));
                row[x * 3 + 2] = static_cast<BYTE>(qRed(src[x]));
            }
        }
    }
    return dib;
}

void PutIconBlt(CRecordWriter& w, const std::vector<BYTE>& dib, DWORD dwRop, int x, int y, int cx, int cy)
{
    w.Begin(META_DIBSTRETCHBLT);
    w.PutDword(dwRop);
    // Parameters stand in the reverse of the call's order, height before width and y before x.
    // Source and destination sizes are equal, so playing the record in its own window does not
    // scale the icon.
    w.PutShort(cy); // source
    w.PutShort(cx);
    w.PutShort(0);
    w.PutShort(0);
    w.PutShort(cy); // destination
    w.PutShort(cx);
    w.PutShort(y);
    w.PutShort(x);
    w.PutBytes(dib.data(), dib.size());
    w.End();
}

void PutTextLine(CRecordWriter& w, const CString& line, int x, int y)
{
    if (line.IsEmpty())
        return;
    w.Begin(META_EXTTEXTOUT);
    w.PutShort(y);
    w.PutShort(x);
    // The count is the length without the padding byte, so a reader does not show the added zero.
    w.PutShort(line.GetLength());
    w.PutWord(0); // no options, so no rectangle
    w.PutBytes(line.GetString(), static_cast<size_t>(line.GetLength()));
    w.End();
}

} // namespace

IconLabelLines SplitIconLabel(const CString& label, int nMaxWidth, const std::function<int(const CString&)>& measure)
{
    IconLabelLines lines;
    if (measure(label) <= nMaxWidth)
    {
        lines.first = label;
        return lines;
    }
    const char* psz = label.GetString();
    const int n = label.GetLength();
    int nFit = 0;   // bytes of the longest prefix that fits
    int nBreak = 0; // bytes up to and with the last blank or separator in it
    for (int i = 0; i < n;)
    {
        // Steps over whole characters, so a cut cannot fall between a lead byte and its trail
        // byte. A lead byte at the very end counts as a single byte.
        const int nChar = IsLeadByte932(static_cast<BYTE>(psz[i])) && i + 1 < n ? 2 : 1;
        if (measure(label.Left(i + nChar)) > nMaxWidth)
            break;
        i += nChar;
        nFit = i;
        // The trail byte of a double-byte character can equal a backslash, so only single-byte
        // characters count as breaks.
        if (nChar == 1 && (psz[i - 1] == ' ' || psz[i - 1] == '\\' || psz[i - 1] == '/'))
            nBreak = i;
    }
    // If "C:\docs\rep" is the longest prefix of "C:\docs\report.txt" that fits, nBreak is 8: the
    // first line is "C:\docs\" and the second "report.txt". Without a break the cut falls at nFit.
    int nCut = nBreak > 0 ? nBreak : nFit;
    // One character always goes on the first line, however narrow the width.
    if (nCut == 0)
        nCut = IsLeadByte932(static_cast<BYTE>(psz[0])) && n > 1 ? 2 : 1;
    lines.first = label.Left(nCut);
    lines.second = label.Mid(nCut);
    return lines;
}

METAFILEPICT OleMetafilePictFromIconAndLabel(HICON hIcon, LPCSTR lpszLabel)
{
    METAFILEPICT mfp{MM_ANISOTROPIC, 0, 0, nullptr};
    const QImage image = GetIconImage(hIcon);
    if (image.isNull())
        return mfp;
    const CString label(lpszLabel != nullptr ? lpszLabel : "");

    LOGFONT lf{};
    ::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    CFont font;
    font.CreateFontIndirect(&lf);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* pOldFont = dc.SelectObject(&font);
    // Measures with the font selected in dc, so the calls must come before the old font is put
    // back.
    auto measure = [&dc](const CString& s) { return dc.GetTextExtent(s).cx; };
    const IconLabelLines lines = label.IsEmpty() ? IconLabelLines{} : SplitIconLabel(label, kMaxLabelWidth, measure);
    const int cxFirst = measure(lines.first);
    const int cxSecond = measure(lines.second);
    const int cyLine = label.IsEmpty() ? 0 : dc.GetTextExtent("Ag", 2).cy;
    // At least 1, as both values are divisors when the extents are converted.
    const int nPixelsX = std::max(1, dc.GetDeviceCaps(LOGPIXELSX));
    const int nPixelsY = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
    dc.SelectObject(pOldFont);

    const int cxIcon = std::min(image.width(), kMaxLabelCoord);
    const int cyIcon = std::min(image.height(), kMaxLabelCoord);
    const int nLines = lines.second.IsEmpty() ? (lines.first.IsEmpty() ? 0 : 1) : 2;
    // The second line is not limited by kMaxLabelWidth, so it can make the picture wider than the
    // icon and the first line.
    const int cx = std::min(std::max({cxIcon, cxFirst, cxSecond}), kMaxLabelCoord);
    // An icon 32 high with two lines of 12 gives 32 + 2 + 24 = 58.
    const int cy = std::min(cyIcon + (nLines > 0 ? kLabelGap + nLines * cyLine : 0), kMaxLabelCoord);

    CRecordWriter w;
    w.Begin(META_SETWINDOWORG);
    w.PutShort(0);
    w.PutShort(0);
    w.End();
    w.Begin(META_SETWINDOWEXT);
    w.PutShort(cy);
    w.PutShort(cx);
    w.End();
    const int xIcon = (cx - cxIcon) / 2;
    PutIconBlt(w, IconDib(image, true), SRCAND, xIcon, 0, cxIcon, cyIcon);
    PutIconBlt(w, IconDib(image, false), SRCINVERT, xIcon, 0, cxIcon, cyIcon);
    WORD nObjects = 0;
    if (nLines > 0)
    {
        w.Begin(META_CREATEFONTINDIRECT);
        for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight})
            w.PutShort(static_cast<int>(v));
        const BYTE flags[8] = {lf.lfItalic,       lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                               lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
        w.PutBytes(flags, sizeof(flags));
        char face[LF_FACESIZE] = {};
        // One byte less than the buffer, so that the name ends in a zero even if the source fills
        // its field.
        std::memcpy(face, lf.lfFaceName, LF_FACESIZE - 1);
        w.PutBytes(face, sizeof(face));
        w.End();
        nObjects = 1;
        w.Begin(META_SELECTOBJECT);
        // Object 0 is the font, the first and only object the records create.
        w.PutWord(0);
        w.End();
        w.Begin(META_SETBKMODE);
        w.PutWord(TRANSPARENT);
        w.End();
        w.Begin(META_SETTEXTCOLOR);
        w.PutDword(RGB(0, 0, 0));
        w.End();
        w.Begin(META_SETTEXTALIGN);
        w.PutWord(TA_LEFT | TA_TOP);
        w.End();
        const int yText = cyIcon + kLabelGap;
        PutTextLine(w, lines.first, (cx - cxFirst) / 2, yText);
        PutTextLine(w, lines.second, (cx - cxSecond) / 2, yText + cyLine);
        w.Begin(META_DELETEOBJECT);
        w.PutWord(0);
        w.End();
    }
    const std::vector<BYTE> bits = w.Finish(nObjects);
    // 96 pixels at 96 per inch give 2540, one inch in hundredths of a millimetre.
    mfp.xExt = MulDiv(cx, 2540, nPixelsX);
    mfp.yExt = MulDiv(cy, 2540, nPixelsY);
    mfp.hMF = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
    return mfp;
}
