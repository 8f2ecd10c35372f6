/*
 * Draws a stored picture of whatever kind its bytes show. DrawImageData offers the bytes to one
 * drawer after another until a size other than (0, 0) comes back. A metafile is turned into an
 * enhanced-metafile handle and played through PlayMetafileAnisotropic and PlayMetafileInRect,
 * which in the grey modes send its records through GreyRecordProc. GIF, JPEG and PNG pictures
 * become packed bitmaps that DrawDIB puts on the context; the latter two pass through DrawDecoded,
 * which picks the part and size to decode and asks the shared cache for it.
 */
#include "foundation/image/PictureDraw.h"

#include "foundation/device/DeviceKind.h"
#include "foundation/device/DisplayColor.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/image/DrawDib.h"
#include "foundation/image/GifReader.h"
#include "foundation/image/ImageFormat.h"
#include "foundation/image/JpegImage.h"
#include "foundation/image/PictureCache.h"
#include "foundation/image/PngReader.h"

#include "framework/core/MessageBoxCore.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/WmfPlayer.h"
#include "framework/jpeg/Jpeg.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

bool IsGreyMode(DWORD flags)
{
    // The mode sits in the low four bits, so other flags do not disturb it: 0x1002 is still mode
    // 2.
    DWORD mode = flags & 0xF;
    return mode == 1 || mode == 2 || mode == 9;
}

// A copy of a bitmap record whose picture is grey: the source part as a
// 32-bit top-down DIB. Empty when the record's bitmap cannot be read.
std::vector<BYTE> GreyBitmapRecord(const ENHMETARECORD* rec)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(rec);
    size_t size = rec->nSize;
    // The length of the record's fixed part. It is compared with the record's size before the
    // structure is copied out, so a short record is not read past its end.
    size_t fixed = 0;
    DWORD offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0, usage = 0;
    if (rec->iType == Emr::BITBLT || rec->iType == Emr::STRETCHBLT)
    {
        fixed = rec->iType == Emr::BITBLT ? sizeof(EMRBITBLT) : sizeof(EMRSTRETCHBLT);
        if (size < fixed)
            return {};
        // A STRETCHBLT record begins with the same fields as a BITBLT record and adds the source
        // extent after them, so one structure serves to read both.
        EMRBITBLT b;
        std::memcpy(&b, p, sizeof(b));
        offBmi = b.offBmiSrc, cbBmi = b.cbBmiSrc, offBits = b.offBitsSrc, cbBits = b.cbBitsSrc, usage = b.iUsageSrc;
    }
    else
    {
        fixed = sizeof(EMRSTRETCHDIBITS);
        if (size < fixed)
            return {};
        EMRSTRETCHDIBITS s;
        std::memcpy(&s, p, sizeof(s));
        offBmi = s.offBmiSrc, cbBmi = s.cbBmiSrc, offBits = s.offBitsSrc, cbBits = s.cbBitsSrc, usage = s.iUsageSrc;
    }
    // Subtracting from the size, after the offset has been compared with it, keeps a huge offset
    // plus length from wrapping round. A blit without a source bitmap has no header bytes and also
    // ends here; the caller then plays the record as it is.
    if (cbBmi == 0 || offBmi > size || cbBmi > size - offBmi || offBits > size || cbBits > size - offBits)
        return {};
    Dib::Info info;
    QImage img;
    if (!Dib::ReadInfo(p + offBmi, cbBmi, info) || !Dib::ToImage(p + offBmi, p + offBits, cbBits, img, usage))
        return {};
    img = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
        {
            // Bitmaps are greyed without lightening in every grey mode; the lighten flag reaches
            // only the colour records.
            COLORREF g = ColorToGray(RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x])), false);
            row[x] = qRgb(GetRValue(g), GetGValue(g), GetBValue(g));
        }
    }
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = img.width();
    // A negative height marks the rows as running from the top, which is the order in which the
    // image's scan lines are appended below.
    h.biHeight = -img.height();
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    size_t bytes = static_cast<size_t>(img.width()) * 4 * static_cast<size_t>(img.height());
    // The copy starts with the record's fixed part, so the destination and the raster operation
    // stay as recorded. The new header and pixels follow directly, and only the fields that locate
    // them are rewritten.
    std::vector<BYTE> out(p, p + fixed);
    DWORD newOffBmi = static_cast<DWORD>(fixed), newCbBmi = sizeof(h);
    DWORD newOffBits = newOffBmi + newCbBmi, newCbBits = static_cast<DWORD>(bytes);
    const auto* hb = reinterpret_cast<const BYTE*>(&h);
    out.insert(out.end(), hb, hb + sizeof(h));
    for (int y = 0; y < img.height(); ++y)
        out.insert(out.end(), img.constScanLine(y), img.constScanLine(y) + img.width() * 4);
    DWORD total = static_cast<DWORD>(out.size());
    // Bytes 4 to 7 of a record hold its size, which must match the rebuilt length because the new
    // pixels seldom take the room of the old ones.
    std::memcpy(out.data() + 4, &total, 4);
    auto put = [&](size_t at, DWORD v) { std::memcpy(out.data() + at, &v, 4); };
    DWORD rgb = DIB_RGB_COLORS;
    if (rec->iType == Emr::STRETCHDIBITS)
    {
        put(offsetof(EMRSTRETCHDIBITS, offBmiSrc), newOffBmi);
        put(offsetof(EMRSTRETCHDIBITS, cbBmiSrc), newCbBmi);
        put(offsetof(EMRSTRETCHDIBITS, offBitsSrc), newOffBits);
        put(offsetof(EMRSTRETCHDIBITS, cbBitsSrc), newCbBits);
        put(offsetof(EMRSTRETCHDIBITS, iUsageSrc), rgb);
        // Source rows now count from the top.
        EMRSTRETCHDIBITS s;
        std::memcpy(&s, p, sizeof(s));
        // A bottom-up source counted ySrc from its last row. With height 100, ySrc 10 and cySrc 30
        // the part starts at row 100 - 10 - 30 = 60 from the top. A top-down source already
        // counted that way and keeps its value.
        if (!info.topDown)
            put(offsetof(EMRSTRETCHDIBITS, ySrc), static_cast<DWORD>(info.height - s.ySrc - s.cySrc));
    }
    else
    {
        // The offsets of the BITBLT structure hold for STRETCHBLT too, as the fields written here
        // lie in their common beginning. The source position is left as recorded.
        put(offsetof(EMRBITBLT, offBmiSrc), newOffBmi);
        put(offsetof(EMRBITBLT, cbBmiSrc), newCbBmi);
        put(offsetof(EMRBITBLT, offBitsSrc), newOffBits);
        put(offsetof(EMRBITBLT, cbBitsSrc), newCbBits);
        put(offsetof(EMRBITBLT, iUsageSrc), rgb);
    }
    return out;
}

bool PlayTile(CDC* pDC, HENHMETAFILE hemf, const RECT& rc, DWORD flags, const XFORM* pTurn)
{
    // Mode 9 is the grey mode that lightens: it passes 1 to GreyRecordProc, modes 1 and 2 pass 0.
    if (IsGreyMode(flags))
        return EnumEnhMetaFileTransformed(pDC, hemf, GreyRecordProc, (flags & 0xF) == 9 ? 1 : 0, &rc, pTurn) != FALSE;
    return PlayEnhMetaFileTransformed(pDC, hemf, &rc, pTurn) != FALSE;
}

} // namespace

// Plays one record with its colour or bitmap turned grey. The record belongs to the metafile and
// is const, so changes are made in a copy that lives until the record has been played. The result
// is 1 on every path, so one record that fails does not stop the enumeration.
int GreyRecordProc(HDC hdc, HANDLETABLE* lpht, const ENHMETARECORD* lpmr, int nHandles, LPARAM data)
{
    bool lighten = data != 0;
    UINT n = static_cast<UINT>(nHandles);
    // Byte offset of the COLORREF in the record, 0 for records without one handled here. Type and
    // size take the first 8 bytes; a pen adds its handle index (4), style (4) and width as a point
    // (8), giving 24; a brush adds index and style, giving 16.
    size_t colourAt = 0;
    switch (lpmr->iType)
    {
    case Emr::SETTEXTCOLOR:
    case Emr::SETBKCOLOR:
        colourAt = 8;
        break;
    case Emr::CREATEPEN:
        colourAt = 24;
        break;
    case Emr::CREATEBRUSHINDIRECT:
        colourAt = 16;
        break;
    case Emr::BITBLT:
    case Emr::STRETCHBLT:
    case Emr::STRETCHDIBITS: {
        std::vector<BYTE> grey = GreyBitmapRecord(lpmr);
        // An empty result means that the bitmap could not be read or that there was none; the
        // original record is played so that the drawing is not lost.
        if (!grey.empty())
            PlayEnhMetaFileRecord(hdc, lpht, reinterpret_cast<const ENHMETARECORD*>(grey.data()), n);
        else
            PlayEnhMetaFileRecord(hdc, lpht, lpmr, n);
        return 1;
    }
    default:
        break;
    }
    // A record too short to hold the colour falls through and is played unchanged.
    if (colourAt != 0 && lpmr->nSize >= colourAt + 4)
    {
        std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(lpmr), reinterpret_cast<const BYTE*>(lpmr) + lpmr->nSize);
        COLORREF c;
        std::memcpy(&c, copy.data() + colourAt, 4);
        c = ColorToGray(c, lighten);
        std::memcpy(copy.data() + colourAt, &c, 4);
        PlayEnhMetaFileRecord(hdc, lpht, reinterpret_cast<const ENHMETARECORD*>(copy.data()), n);
        return 1;
    }
    PlayEnhMetaFileRecord(hdc, lpht, lpmr, n);
    return 1;
}

BOOL PlayMetafileInRect(CDC* pDC, HENHMETAFILE hemf, const RECT& rc, int tileWidth, int tileHeight, DWORD flags,
                        const XFORM* pTurn)
{
    if (pDC == nullptr || hemf == nullptr)
        return FALSE;
    if (!(flags & DrawPictureTile))
        return PlayTile(pDC, hemf, rc, flags, pTurn) ? TRUE : FALSE;
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // Tile sizes become the loop steps below, so a zero would never end. Nothing to fill counts as
    // success.
    if (height <= 0 || tileWidth <= 0 || tileHeight <= 0)
        return TRUE;
    for (int dy = 0; dy < height; dy += tileHeight)
        for (int dx = 0; dx < width; dx += tileWidth)
        {
            // Tiles are not cut to the rectangle: with width 250 and tile width 100 they start at
            // 0, 100 and 200, and the last reaches 300. The caller's clipping has to hold back the
            // excess.
            RECT tile{rc.left + dx, rc.top + dy, rc.left + dx + tileWidth, rc.top + dy + tileHeight};
            if (!PlayTile(pDC, hemf, tile, flags, pTurn))
                return FALSE;
        }
    return TRUE;
}

BOOL PlayMetafileAnisotropic(CDC* pDC, HENHMETAFILE hemf, const RECT& rc, int tileWidth, int tileHeight, DWORD flags,
                             const XFORM* pTurn)
{
    if (pDC == nullptr)
        return FALSE;
    // The old mode is put back after a failed play as well.
    int old = pDC->SetMapMode(MM_ANISOTROPIC);
    BOOL r = PlayMetafileInRect(pDC, hemf, rc, tileWidth, tileHeight, flags, pTurn);
    pDC->SetMapMode(old);
    return r;
}

// A point goes to x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy. For the quarter turn in a
// rectangle 0, 0, 200, 100 that is x' = 200 - y, y' = x: a picture laid out 100 wide and 200 high
// lands exactly on the rectangle, its top-left corner at the top right. The half turn maps the
// rectangle onto itself.
XFORM MetafileTurnTransform(DWORD flags, const RECT& rc)
{
    auto l = static_cast<float>(rc.left), t = static_cast<float>(rc.top), r = static_cast<float>(rc.right),
         b = static_cast<float>(rc.bottom);
    switch (flags & DrawMetafileTurnMask)
    {
    case DrawMetafileQuarterTurn:
        return XFORM{0, 1, -1, 0, r + t, t - l};
    case DrawMetafileHalfTurn:
        return XFORM{-1, 0, 0, -1, r + l, b + t};
    case DrawMetafileThreeQuarterTurn:
        return XFORM{0, -1, 1, 0, l - t, l + b};
    default:
        return XFORM{1, 0, 0, 1, 0, 0};
    }
}

CSize DrawMetafileImage(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags,
                        int zoom)
{
    if (pDC == nullptr || data == nullptr)
        return CSize(0, 0);
    RECT play = rcDest;
    // The margins are in the units of rcDest and widen the rectangle played into: left 10 with a
    // left margin of 5 starts at 5.
    if (pCrop != nullptr)
        play = RECT{rcDest.left - pCrop->left, rcDest.top - pCrop->top, rcDest.right + pCrop->right,
                    rcDest.bottom + pCrop->bottom};
    const auto* bytes = static_cast<const BYTE*>(data);
    bool placeable = size >= 4 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 && bytes[3] == 0x9A;
    // The four signature bytes lie at offset 40 of the enhanced header, hence at least 44 bytes.
    bool enhanced = size >= 44 && std::memcmp(bytes + 40, " EMF", 4) == 0;
    if (!placeable && !enhanced)
        return CSize(0, 0);

    // An empty rectangle draws nothing anywhere: the display path below
    // reports the size then, and so must a preview.
    const int playW = play.right - play.left, playH = play.bottom - play.top;
    if (IsPrintPreviewDC(pDC) && playW > 0 && playH > 0)
    {
        CBitmapDC bdc(pDC, playW, playH, RGB(255, 255, 255));
        // The page as it stands is copied in first, so places the metafile does not paint keep
        // their look when the bitmap goes back.
        bdc.BitBlt(0, 0, playW, playH, pDC, play.left, play.top, SRCCOPY);
        // The destination sits inside the bitmap so that the same margins
        // widen it back to the whole bitmap, not beyond it.
        RECT inner{rcDest.left - play.left, rcDest.top - play.top, rcDest.right - play.left, rcDest.bottom - play.top};
        // With rcDest.left 10 and a margin of 5, play.left is 5 and inner.left 5; the call takes
        // the margin off again and plays from 0. The recursion relies on the bitmap's context not
        // counting as a preview.
        CSize s = DrawMetafileImage(&bdc, inner, pCrop, data, size, flags, zoom);
        pDC->BitBlt(play.left, play.top, playW, playH, &bdc, 0, 0, SRCCOPY);
        return s;
    }

    HENHMETAFILE hemf = nullptr;
    CSize natural(0, 0);
    if (placeable)
    {
        PLACEABLEMETAHEADER ph;
        // The units per inch are a divisor just below, so zero is refused before a handle exists.
        if (!ReadPlaceableHeader(bytes, size, ph) || ph.inch == 0)
            return CSize(0, 0);
        hemf = PlaceableWmfToEnhMetaFile(bytes, size);
        // An extent of 2880 at 1440 units per inch gives 2880 x 86 / 5760 = 43. The absolute value
        // allows for a frame recorded with swapped edges.
        natural = CSize(MulDiv(std::abs(ph.right - ph.left), 86, 4 * ph.inch),
                        MulDiv(std::abs(ph.bottom - ph.top), 86, 4 * ph.inch));
    }
    else
    {
        hemf = SetEnhMetaFileBits(static_cast<UINT>(size), bytes);
        if (hemf != nullptr)
        {
            ENHMETAHEADER h{};
            GetEnhMetaFileHeader(hemf, sizeof(h), &h);
            natural = CSize(h.rclBounds.right - h.rclBounds.left, h.rclBounds.bottom - h.rclBounds.top);
        }
    }
    if (hemf == nullptr)
        return CSize(0, 0);

    int saved = pDC->SaveDC();
    // Clips one unit inside the edges, so 0 to 100 leaves 1 to 99. The saved state brings the
    // former clipping back after the play.
    pDC->IntersectClipRect(play.left + 1, play.top + 1, play.right - 1, play.bottom - 1);
    XFORM turn{};
    const XFORM* pTurn = nullptr;
    RECT rc = play;
    if (flags & DrawMetafileTurnMask)
    {
        turn = MetafileTurnTransform(flags, play);
        pTurn = &turn;
        // A quarter turn exchanges the sides. For a target 200 by 100 the metafile is laid out 100
        // by 200 from the same corner, and the transform carries it onto the target; a half turn
        // needs no exchange.
        if ((flags & DrawMetafileTurnMask) != DrawMetafileHalfTurn)
            rc = RECT{play.left, play.top, play.left + (play.bottom - play.top), play.top + (play.right - play.left)};
    }
    PlayMetafileAnisotropic(pDC, hemf, rc, natural.cx, natural.cy, flags, pTurn);
    pDC->RestoreDC(saved);
    // The handle was made in this function, so it is freed here; the returns above leave before
    // there is one.
    DeleteEnhMetaFile(hemf);
    return natural;
}

CSize DrawGifImage(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags,
                   int zoom, int gifFrame, int* pGifDelay)
{
    if (pDC == nullptr || data == nullptr || GetImageFormat(data, size) != ImageKindGif)
        return CSize(0, 0);
    CSize screen = GetImageSize(data, size);
    if (screen.cx <= 0 || screen.cy <= 0)
        return CSize(0, 0);
    // Only a real display asks for the mask. On paper and in the preview the frame is drawn
    // opaque.
    bool display = IsDisplayDC(pDC) && !IsPrintPreviewDC(pDC);
    GifFrameInfo info;
    CPackedDib mask;
    CPackedDib frame = DecodeGifImage(data, size, gifFrame, display ? &mask : nullptr, &info);
    if (frame.empty())
        return CSize(0, 0);
    // The first frame, or one whose disposal asks for the background, starts on a filled
    // rectangle. Other frames are laid over what is already on the screen.
    if (display && (gifFrame == 0 || info.disposal == 2))
    {
        CBrush bk(pDC->GetBkColor());
        pDC->FillRect(&rcDest, &bk);
    }
    int dw = rcDest.right - rcDest.left, dh = rcDest.bottom - rcDest.top;
    // A frame may cover just part of the GIF's screen, so its edges are scaled like the whole.
    // With a screen 200 wide drawn 100 wide from 10, a frame edge at 50 falls on 50 x 100 / 200 +
    // 10 = 35.
    RECT rc{MulDiv(info.rect.left, dw, screen.cx) + rcDest.left, MulDiv(info.rect.top, dh, screen.cy) + rcDest.top,
            MulDiv(info.rect.right, dw, screen.cx) + rcDest.left, MulDiv(info.rect.bottom, dh, screen.cy) + rcDest.top};
    if (!mask.empty())
    {
        // AND first blackens the target where the mask is black, then OR sets the frame's colours
        // there. In the other order the mask would cut into the frame just drawn.
        DrawDIB(pDC, rc, pCrop, mask.data(), mask.size(), flags, zoom, SRCAND);
        DrawDIB(pDC, rc, pCrop, frame.data(), frame.size(), flags, zoom, SRCPAINT);
    }
    else
        DrawDIB(pDC, rc, pCrop, frame.data(), frame.size(), flags, zoom, SRCCOPY);
    if (pGifDelay != nullptr)
        *pGifDelay = info.delay;
    return CSize(info.rect.Width(), info.rect.Height());
}

namespace
{

constexpr UINT IDS_OUT_OF_MEMORY = 40150;

// A JPEG or PNG of the natural size drawn opaque from its decoded form: the
// part shown at most at the size it covers on the device (tiles repeat the
// whole picture at its own size). The natural size, or (0, 0) when the bytes
// do not decode (known once some of the picture is to be drawn). A picture
// past the budget is not drawn; the user is told once.
CSize DrawDecoded(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags, int zoom,
                  CSize natural, PictureDecoder decode)
{
    if (natural.cx <= 0 || natural.cy <= 0)
        return CSize(0, 0);
    // Tiles use this sampling unchanged, together with the caller's rectangle and crop.
    DibSampling sampling = WholePicture(natural.cx, natural.cy);
    CRect rcDraw(rcDest);
    const RECT* pDrawCrop = pCrop;
    if (!(flags & DrawDibTile))
    {
        const DibPlacement place = PlaceDib(rcDest, pCrop, natural.cx, natural.cy);
        POINT corners[2] = {{place.dst.left, place.dst.top}, {place.dst.right, place.dst.bottom}};
        // The corners are needed in device pixels, whatever the mapping mode; the absolute
        // difference allows for an axis that runs the other way.
        pDC->LPtoDP(corners, 2);
        int deviceW = std::abs(corners[1].x - corners[0].x), deviceH = std::abs(corners[1].y - corners[0].y);
        // The picture was recognised but covers nothing, so its size is returned; (0, 0) would
        // send DrawImageData on to the next drawer.
        if (place.srcW <= 0 || place.srcH <= 0 || deviceW == 0 || deviceH == 0)
            return natural;
        // A recording is played later onto paper or a PDF page, finer than
        // the screen it is measured in: keep print detail there.
        if (IsMetafileDC(pDC))
        {
            // Multiplied in 64 bits and capped, so that a large extent cannot overflow an int.
            deviceW = static_cast<int>(std::min<long long>(INT_MAX, 4LL * deviceW));
            deviceH = static_cast<int>(std::min<long long>(INT_MAX, 4LL * deviceH));
        }
        // A part of 4000 by 3000 pixels shown on 800 by 600 is decoded at 800 by 600, while one of
        // 400 by 300 keeps its own size and DrawDIB enlarges it.
        sampling = DibSampling{place.srcX,
                               place.srcY,
                               place.srcW,
                               place.srcH,
                               std::min(place.srcW, deviceW),
                               std::min(place.srcH, deviceH)};
        rcDraw = place.dst;
        // The placement has already taken the crop into account; passing it on would crop twice.
        pDrawCrop = nullptr;
    }
    CPictureCache& cache = CPictureCache::Instance();
    PictureFetch result = PictureFetch::Undecodable;
    // The pointer is held until the drawing is done, since another thread may push the entry out
    // of the cache meanwhile.
    const std::shared_ptr<const CPackedDib> form = cache.Get(data, size, sampling, decode, &result);
    if (result == PictureFetch::OverBudget)
    {
        if (cache.FirstRefusal(data, size))
            ErrMsgBox(IDS_OUT_OF_MEMORY, MB_OK);
        return natural;
    }
    if (form == nullptr)
        return CSize(0, 0);
    DrawDIB(pDC, rcDraw, pDrawCrop, form->data(), form->size(), flags, zoom, SRCCOPY);
    return natural;
}

} // namespace

CSize DrawJpegImage(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags,
                    int zoom)
{
    Jpeg::Params params;
    // Only the parameters are read here, for the size; the pixels are decoded when the cache has
    // no form for the sampling.
    if (pDC == nullptr || data == nullptr || !Jpeg::ReadParams(data, size, params))
        return CSize(0, 0);
    return DrawDecoded(pDC, rcDest, pCrop, data, size, flags, zoom, CSize(params.width, params.height),
                       DecodeJpegSampled);
}

CSize DrawPngImage(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags,
                   int zoom)
{
    // The reader finds a PNG after a 128-byte header too, which the format
    // test would not.
    int width = 0, height = 0;
    if (pDC == nullptr || data == nullptr || !ReadPngSize(data, size, width, height))
        return CSize(0, 0);
    return DrawDecoded(pDC, rcDest, pCrop, data, size, flags, zoom, CSize(width, height), DecodePngSampled);
}

// Only the GIF drawer writes *pGifDelay, so for other pictures it keeps the caller's value.
CSize DrawImageData(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags,
                    int zoom, int gifFrame, int* pGifDelay)
{
    CSize s = DrawMetafileImage(pDC, rcDest, pCrop, data, size, flags, zoom);
    if (s.cx == 0 && s.cy == 0)
        s = DrawDIB(pDC, rcDest, pCrop, data, size, flags, zoom, SRCCOPY);
    if (s.cx == 0 && s.cy == 0)
        s = DrawGifImage(pDC, rcDest, pCrop, data, size, flags, zoom, gifFrame, pGifDelay);
    if (s.cx == 0 && s.cy == 0)
        s = DrawJpegImage(pDC, rcDest, pCrop, data, size, flags, zoom);
    if (s.cx == 0 && s.cy == 0)
        s = DrawPngImage(pDC, rcDest, pCrop, data, size, flags, zoom);
    return s;
}
