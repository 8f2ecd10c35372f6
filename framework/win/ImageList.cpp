/*
 * Stores equally sized images as cells of one wide colour bitmap, with a second bitmap as mask
 * when ILC_MASK is set, and draws them through device contexts. CImageListData does the cell work
 * (growing, storing, moving, copying), while CImageList checks arguments, owns the handle and
 * registers itself in Holders() so that FromHandle can find it. Adding reserves room first, then
 * stores the pixels, then raises the count. Drag support is separate: one overlay window shared by
 * all lists, created by BeginDrag, made visible by DragEnter and destroyed by EndDrag.
 */
#include "framework/win/ImageList.h"

#include "framework/core/Color.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Wnd.h"

#include <QBitmap>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace
{

// Images to a row of the bitmaps, as the platform lays them out.
constexpr int kColumns = 4;
// Bounds that keep a hostile strip or count from asking for absurd memory.
constexpr int kMaxSide = 2048;
constexpr int kMaxImages = 0x10000;
// Opaque black. It also serves as a bit mask: OR-ing it into a pixel forces full alpha and leaves
// the colour alone.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

QRgb ToRgb(COLORREF c)
{
    // The two types order their bytes differently: RGB(255, 0, 0) is 0x0000FF as a COLORREF and
    // 0xFFFF0000 as a QRgb, so values cannot be compared without this.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The pixels of a bitmap while this lives (selected into a memory context).
class CBitmapPixels
{
public:
    explicit CBitmapPixels(CBitmap& bm)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_dc.SelectObject(&bm);
        // The pointer comes from the context, so it must not be kept beyond this object. Check
        // Valid() before using the operators.
        m_pImage = m_dc.GetPixels();
    }
    QImage* operator->() const { return m_pImage; }
    QImage& operator*() const { return *m_pImage; }
    bool Valid() const { return m_pImage != nullptr && !m_pImage->isNull(); }
    CDC& DC() { return m_dc; }

private:
    CDC m_dc;
    QImage* m_pImage = nullptr;
};

// The image with a 32-bit word per pixel whose colour bits are what
// QImage::pixel gives, read a row at a time: toolbar strips are stored
// hundreds of images at a start, and a call per pixel was most of it.
QImage AsRgbWords(const QImage& img)
{
    switch (img.format())
    {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return img; // pixel() reads these words as they are
    default:
        return img.convertToFormat(QImage::Format_ARGB32);
    }
}

bool MakeMono(CBitmap& bm, int w, int h)
{
    return bm.CreateBitmap(w, h, 1, 1, nullptr) != FALSE;
}

bool MakeColour(CBitmap& bm, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kBlack);
    return bm.CreateFromImage(img) != FALSE;
}

std::map<HIMAGELIST, CImageList*>& Holders()
{
    // Maps each attached handle to the object that holds it. Attach and Detach keep it current,
    // and a handle that is not listed yields null from FromHandle.
    static std::map<HIMAGELIST, CImageList*> s_holders;
    return s_holders;
}

} // namespace

// The data behind an HIMAGELIST. Cells 0 to count - 1 hold images; those up to capacity - 1 are
// allocated but their contents mean nothing. The image and mask bitmaps share one layout, so Cell
// serves both.
struct CImageListData
{
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int count = 0;
    int capacity = 0;
    int grow = 4;
    COLORREF bk = CLR_NONE;
    CBitmap image;
    CBitmap mask; // only with ILC_MASK

    bool Masked() const { return (flags & ILC_MASK) != 0; }
    // With 16 by 16 images, image 5 is in column 1 of row 1, so its cell starts at (16, 16).
    QPoint Cell(int i) const { return QPoint((i % kColumns) * cx, (i / kColumns) * cy); }

    // Room for at least n images; the bitmaps are made anew and the images
    // kept.
    bool Reserve(int n)
    {
        if (n <= capacity && image.GetSafeHandle() != nullptr)
            return true;
        if (n > kMaxImages)
            return false;
        const auto fits = [this](int images) {
            // Rounds up to whole rows: 5 images need (5 + 3) / 4 = 2. The long long makes the
            // whole product 64-bit, so large cells cannot overflow it before the comparison.
            const long long rows = (images + kColumns - 1) / kColumns;
            return rows * cy * kColumns * cx <= Dib::kMaxPixels;
        };
        // At least doubled, so a list filled one image at a time is copied
        // a logarithmic number of times; the asked size where that is too big.
        int want = std::min(kMaxImages, std::max({n, capacity + std::max(grow, 1), 2 * capacity, 1}));
        // With capacity 16, grow 4 and 17 images asked for, the first choice is 32. If 32 images
        // would exceed the pixel limit, this settles for 20.
        if (!fits(want))
            want = std::min(kMaxImages, std::max({n, capacity + std::max(grow, 1), 1}));
        if (!fits(want))
            return false;
        const int rows = (want + kColumns - 1) / kColumns;
        // The new bitmaps are complete before the old ones are touched, so a failure up to here
        // leaves the list as it was.
        CBitmap newImage, newMask;
        if (!MakeColour(newImage, kColumns * cx, rows * cy))
            return false;
        if (Masked() && !MakeMono(newMask, kColumns * cx, rows * cy))
            return false;
        if (image.GetSafeHandle() != nullptr)
        {
            Copy(image, newImage, count);
            if (Masked())
                Copy(mask, newMask, count);
        }
        // Growing replaces the bitmaps, so handles that GetImageInfo gave out earlier are no
        // longer valid afterwards.
        image.DeleteObject();
        image.Attach(newImage.Detach());
        if (Masked())
        {
            mask.DeleteObject();
            mask.Attach(newMask.Detach());
        }
        capacity = want;
        return true;
    }

    // Both bitmaps have four images to a row, so rows copy whole.
    void Copy(CBitmap& from, CBitmap& to, int n) const
    {
        CBitmapPixels src(from), dst(to);
        if (!src.Valid() || !dst.Valid())
            return;
        // Five images 16 pixels high take 32 pixel rows. The height of the smaller bitmap limits
        // this, so a copy cannot run past either one.
        const int rows = std::min((n + kColumns - 1) / kColumns * cy, std::min(src->height(), dst->height()));
        const int bytes = std::min(src->bytesPerLine(), dst->bytesPerLine());
        for (int y = 0; y < rows; ++y)
            memcpy(dst->scanLine(y), src->constScanLine(y), static_cast<size_t>(bytes));
    }

    // Puts pixels into cell i: colour from img (at sx), mask from maskImg
    // (white = transparent) or, without one, opaque.
    void Store(int i, const QImage& img, int sx, const QImage* maskImg)
    {
        // The cell must already be reserved, as nothing here checks i against capacity. The count
        // is left to the caller.
        const QPoint at = Cell(i);
        {
            CBitmapPixels px(image);
            if (!px.Valid())
                return;
            const QImage colour = AsRgbWords(img);
            for (int y = 0; y < cy; ++y)
            {
                // Addressing pixels as QRgb requires the bitmap to keep 32 bits for each of them.
                // The mask below is written the same way.
                auto* row = reinterpret_cast<QRgb*>(px->scanLine(at.y() + y)) + at.x();
                const QRgb* from =
                    y < colour.height() ? reinterpret_cast<const QRgb*>(colour.constScanLine(y)) : nullptr;
                for (int x = 0; x < cx; ++x)
                    row[x] = from != nullptr && sx + x < colour.width() ? (from[sx + x] | kBlack) : kBlack;
            }
        }
        if (!Masked())
            return;
        CBitmapPixels px(mask);
        if (!px.Valid())
            return;
        const QImage maskWords = maskImg != nullptr ? AsRgbWords(*maskImg) : QImage();
        for (int y = 0; y < cy; ++y)
        {
            auto* row = reinterpret_cast<QRgb*>(px->scanLine(at.y() + y)) + at.x();
            const QRgb* from =
                y < maskWords.height() ? reinterpret_cast<const QRgb*>(maskWords.constScanLine(y)) : nullptr;
            for (int x = 0; x < cx; ++x)
            {
                // Just pure white counts as transparent. Pixels beyond the edge of the mask image,
                // or with no mask image at all, become opaque.
                const bool transparent =
                    from != nullptr && sx + x < maskWords.width() && (from[sx + x] & 0xFFFFFF) == 0xFFFFFF;
                row[x] = transparent ? kWhite : kBlack;
            }
        }
    }

    // Overwrites the target cell and leaves the source cell unchanged, so the order of several
    // moves matters to the caller.
    void MoveCell(int from, int to)
    {
        const QPoint a = Cell(from), b = Cell(to);
        auto move = [&](CBitmap& bm) {
            CBitmapPixels px(bm);
            if (!px.Valid())
                return;
            for (int y = 0; y < cy; ++y)
                memmove(reinterpret_cast<QRgb*>(px->scanLine(b.y() + y)) + b.x(),
                        reinterpret_cast<const QRgb*>(px->constScanLine(a.y() + y)) + a.x(),
                        static_cast<size_t>(cx) * sizeof(QRgb));
        };
        move(image);
        if (Masked())
            move(mask);
    }

    QImage CellImage(CBitmap& bm, int i)
    {
        CBitmapPixels px(bm);
        if (!px.Valid())
            return {};
        const QPoint at = Cell(i);
        // A deep copy, so the result stays usable after the context that gave access to the pixels
        // is gone.
        return px->copy(at.x(), at.y(), cx, cy);
    }

    // Image i with full alpha, transparent where the mask is.
    QImage CellArgb(int i)
    {
        const QImage img = CellImage(image, i);
        const QImage maskImg = Masked() ? CellImage(mask, i) : QImage();
        QImage out(cx, cy, QImage::Format_ARGB32);
        for (int y = 0; y < cy; ++y)
        {
            for (int x = 0; x < cx; ++x)
            {
                // Any mask colour other than black makes the pixel fully transparent. The rest get
                // full alpha, so the result has no partly transparent pixels.
                const bool transparent = !maskImg.isNull() && (maskImg.pixel(x, y) & 0xFFFFFF) != 0;
                out.setPixel(x, y, transparent ? 0u : (img.pixel(x, y) | kBlack));
            }
        }
        return out;
    }
};

CImageList::~CImageList()
{
    // The object owns its list, so a list that should live on must be detached before this point.
    DeleteImageList();
}

CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    auto it = Holders().find(hImageList);
    return it != Holders().end() ? it->second : nullptr;
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // A list already held is not replaced: the call fails and the caller keeps responsibility for
    // the new handle.
    if (m_hImageList != nullptr || hImageList == nullptr)
        return FALSE;
    m_hImageList = hImageList;
    Holders()[hImageList] = this;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    // Ownership passes to the caller, and FromHandle no longer finds the list.
    HIMAGELIST h = m_hImageList;
    if (h != nullptr)
        Holders().erase(h);
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    // Detached before it is freed, so that Holders() does not keep an entry for a dead handle.
    HIMAGELIST h = Detach();
    if (h == nullptr)
        return FALSE;
    delete h;
    return TRUE;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    if (m_hImageList != nullptr || cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide)
        return FALSE;
    auto p = std::make_unique<CImageListData>();
    p->cx = cx;
    p->cy = cy;
    p->flags = nFlags;
    p->grow = std::clamp(nGrow, 1, kMaxImages);
    // At least one cell is reserved even when nInitial is 0, so a created list has its bitmaps
    // from the start.
    if (!p->Reserve(std::clamp(nInitial, 1, kMaxImages)))
        return FALSE;
    Attach(p.release());
    return TRUE;
}

BOOL CImageList::Create(CBitmap* pStrip, int cx, int nGrow, COLORREF crMask)
{
    BITMAP bm{};
    if (pStrip == nullptr || pStrip->GetBitmap(&bm) == 0 || cx <= 0 || bm.bmWidth < cx)
        return FALSE;
    // The strip's height becomes the image height. A strip 70 pixels wide with cx 16 gives 4
    // images, and the 6 columns left over are ignored.
    if (!Create(cx, bm.bmHeight, ILC_COLOR24 | (crMask != CLR_NONE ? ILC_MASK : 0), bm.bmWidth / cx, nGrow))
        return FALSE;
    const int added = crMask != CLR_NONE ? Add(pStrip, crMask) : Add(pStrip, static_cast<CBitmap*>(nullptr));
    // A failed Add would leave an empty but attached list, so that list is deleted and the object
    // can be created again.
    if (added < 0)
    {
        DeleteImageList();
        return FALSE;
    }
    return TRUE;
}

BOOL CImageList::Create(CBitmap* pStrip, CBitmap* pMask, int cx, int nGrow)
{
    BITMAP bm{};
    if (pStrip == nullptr || pStrip->GetBitmap(&bm) == 0 || cx <= 0 || bm.bmWidth < cx)
        return FALSE;
    if (!Create(cx, bm.bmHeight, ILC_COLOR24 | (pMask != nullptr ? ILC_MASK : 0), bm.bmWidth / cx, nGrow))
        return FALSE;
    if (Add(pStrip, pMask) < 0)
    {
        DeleteImageList();
        return FALSE;
    }
    return TRUE;
}

BOOL CImageList::Create(CImageList* pImageList)
{
    CImageListData* src = pImageList != nullptr ? pImageList->m_hImageList : nullptr;
    // This object must be empty, so copying a list onto itself fails here, before anything is
    // altered.
    if (src == nullptr || !Create(src->cx, src->cy, src->flags, std::max(src->capacity, 1), src->grow))
        return FALSE;
    if (!m_hImageList->Reserve(src->capacity))
    {
        DeleteImageList();
        return FALSE;
    }
    // Whole rows can be copied because both lists have the same cell size and the same number of
    // columns.
    m_hImageList->Copy(src->image, m_hImageList->image, src->count);
    if (src->Masked())
        m_hImageList->Copy(src->mask, m_hImageList->mask, src->count);
    m_hImageList->count = src->count;
    m_hImageList->bk = src->bk;
    return TRUE;
}

int CImageList::GetImageCount() const
{
    return m_hImageList != nullptr ? m_hImageList->count : 0;
}

BOOL CImageList::SetImageCount(UINT uNewCount)
{
    CImageListData* p = m_hImageList;
    // The limit is tested while the value is still unsigned; a huge count would turn negative in
    // the cast. Lowering the count frees nothing, it just puts the later cells out of use.
    if (p == nullptr || uNewCount > static_cast<UINT>(kMaxImages) || !p->Reserve(static_cast<int>(uNewCount)))
        return FALSE;
    // New places hold black, opaque images.
    for (int i = p->count; i < static_cast<int>(uNewCount); ++i)
        p->Store(i, QImage(), 0, nullptr);
    p->count = static_cast<int>(uNewCount);
    return TRUE;
}

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
{
    CImageListData* p = m_hImageList;
    if (p == nullptr || pImageInfo == nullptr || nImage < 0 || nImage >= p->count)
        return FALSE;
    *pImageInfo = IMAGEINFO{};
    // The list still owns both handles, so the caller must not delete them. The rectangle locates
    // the image within the bitmaps and its right and bottom edges are exclusive.
    pImageInfo->hbmImage = static_cast<HBITMAP>(p->image.GetSafeHandle());
    pImageInfo->hbmMask = p->Masked() ? static_cast<HBITMAP>(p->mask.GetSafeHandle()) : nullptr;
    const QPoint at = p->Cell(nImage);
    pImageInfo->rcImage = RECT{at.x(), at.y(), at.x() + p->cx, at.y() + p->cy};
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    if (m_hImageList == nullptr)
        return CLR_NONE;
    const COLORREF old = m_hImageList->bk;
    // CLR_NONE means no background and has bits above the 24 of a colour, so it is kept apart from
    // the masking.
    m_hImageList->bk = cr == CLR_NONE ? CLR_NONE : (cr & 0xFFFFFF);
    return old;
}

COLORREF CImageList::GetBkColor() const
{
    return m_hImageList != nullptr ? m_hImageList->bk : CLR_NONE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    CImageListData* p = m_hImageList;
    if (p == nullptr || pbmImage == nullptr)
        return -1;
    const QImage img = pbmImage->ToImage();
    const int n = img.width() / p->cx;
    // A bitmap narrower than one image adds nothing and gives -1. The count rises after all the
    // cells are stored, and the result is the index of the first new image.
    if (n <= 0 || !p->Reserve(p->count + n))
        return -1;
    QImage maskImg;
    if (pbmMask != nullptr)
        maskImg = pbmMask->ToImage();
    const int first = p->count;
    for (int k = 0; k < n; ++k)
        p->Store(first + k, img, k * p->cx, pbmMask != nullptr ? &maskImg : nullptr);
    p->count += n;
    return first;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    CImageListData* p = m_hImageList;
    if (p == nullptr || pbmImage == nullptr)
        return -1;
    if (!p->Masked())
        return Add(pbmImage, static_cast<CBitmap*>(nullptr));
    QImage img = pbmImage->ToImage().convertToFormat(QImage::Format_RGB32);
    const int n = img.width() / p->cx;
    if (n <= 0 || !p->Reserve(p->count + n))
        return -1;
    // The mask colour becomes the mask and is blackened in the image, so the
    // OR of a transparent draw leaves the target there.
    const QRgb key = ToRgb(crMask) & 0xFFFFFF;
    QImage maskImg(img.size(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        auto* mrow = reinterpret_cast<QRgb*>(maskImg.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
        {
            // The match is exact, so a shade that differs from the key by a single step stays
            // opaque.
            const bool transparent = (row[x] & 0xFFFFFF) == key;
            mrow[x] = transparent ? kWhite : kBlack;
            if (transparent)
                row[x] = kBlack;
        }
    }
    const int first = p->count;
    for (int k = 0; k < n; ++k)
        p->Store(first + k, img, k * p->cx, &maskImg);
    p->count += n;
    return first;
}

int CImageList::Add(HICON hIcon)
{
    // Index -1 tells Replace to append, and the result is the new image's index or -1.
    return Replace(-1, hIcon);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    CImageListData* p = m_hImageList;
    if (p == nullptr || pbmImage == nullptr || nImage < 0 || nImage >= p->count)
        return FALSE;
    const QImage img = pbmImage->ToImage();
    QImage maskImg;
    if (pbmMask != nullptr)
        maskImg = pbmMask->ToImage();
    // Takes one image from the left edge of the bitmap. Anything beyond the cell size is cut off,
    // and missing parts turn black.
    p->Store(nImage, img, 0, pbmMask != nullptr ? &maskImg : nullptr);
    return TRUE;
}

int CImageList::Replace(int nImage, HICON hIcon)
{
    CImageListData* p = m_hImageList;
    const QImage icon = GetIconImage(hIcon);
    if (p == nullptr || icon.isNull() || nImage < -1 || nImage >= p->count)
        return -1;
    if (nImage == -1)
    {
        if (!p->Reserve(p->count + 1))
            return -1;
        // Raised after Reserve has succeeded; the new cell gets its pixels at the end of this
        // method.
        nImage = p->count++;
    }
    QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    // An icon of another size is stretched to the cell without keeping its proportions. The fast
    // mode picks existing pixels, so no new in-between alpha values appear.
    if (argb.width() != p->cx || argb.height() != p->cy)
        argb = argb.scaled(p->cx, p->cy, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // A list without masks keeps the icon over its background colour.
    const QRgb under = p->bk != CLR_NONE ? ToRgb(p->bk) : kBlack;
    QImage img(p->cx, p->cy, QImage::Format_RGB32), maskImg(p->cx, p->cy, QImage::Format_RGB32);
    for (int y = 0; y < p->cy; ++y)
    {
        for (int x = 0; x < p->cx; ++x)
        {
            const QRgb c = argb.pixel(x, y);
            // The mask has no partial transparency, so alpha is cut at the middle: 127 becomes
            // transparent and 128 opaque.
            const bool transparent = qAlpha(c) < 128;
            maskImg.setPixel(x, y, transparent ? kWhite : kBlack);
            img.setPixel(x, y, transparent ? (p->Masked() ? kBlack : under) : (c | kBlack));
        }
    }
    p->Store(nImage, img, 0, &maskImg);
    return nImage;
}

BOOL CImageList::Remove(int nImage)
{
    CImageListData* p = m_hImageList;
    if (p == nullptr || nImage < -1 || nImage >= p->count)
        return FALSE;
    if (nImage == -1)
    {
        // Emptying keeps the bitmaps and the capacity for later images.
        p->count = 0;
        return TRUE;
    }
    // The upward order matters, because each cell must be read before it is overwritten. Removing
    // image 1 of 4 moves 2 to 1 and then 3 to 2, so the later images change index.
    for (int i = nImage + 1; i < p->count; ++i)
        p->MoveCell(i, i - 1);
    --p->count;
    return TRUE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return DrawEx(pDC, nImage, pt, SIZE{0, 0}, CLR_DEFAULT, CLR_DEFAULT, nStyle);
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle)
{
    CImageListData* p = m_hImageList;
    if (p == nullptr || pDC == nullptr || nImage < 0 || nImage >= p->count)
        return FALSE;
    // A requested size can crop the image but not stretch it: 40 on a 16-pixel image draws 16, and
    // zero or less means the full size.
    const int w = sz.cx > 0 ? std::min<int>(sz.cx, p->cx) : p->cx;
    const int h = sz.cy > 0 ? std::min<int>(sz.cy, p->cy) : p->cy;
    const COLORREF bk = clrBk == CLR_DEFAULT ? p->bk : clrBk;
    QPoint src = p->Cell(nImage);

    // Blending works on a copy of the image: the chosen pixels take the
    // blend colour, or become transparent when that is CLR_NONE.
    CBitmap blendImage, blendMask;
    CBitmap* pImage = &p->image;
    CBitmap* pMask = p->Masked() ? &p->mask : nullptr;
    const UINT blend = nStyle & (ILD_BLEND25 | ILD_BLEND50);
    // Drawing the mask alone does not use the image's colours, so blending is skipped for it.
    if (blend != 0 && !(nStyle & ILD_MASK))
    {
        const COLORREF fg = clrFg == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : clrFg;
        QImage img = p->CellImage(p->image, nImage);
        // A list without masks gets an all-opaque one here, because blending with CLR_NONE needs
        // somewhere to mark its holes.
        QImage maskImg = pMask != nullptr ? p->CellImage(p->mask, nImage) : QImage(p->cx, p->cy, QImage::Format_RGB32);
        if (pMask == nullptr)
            maskImg.fill(kBlack);
        for (int y = 0; y < p->cy; ++y)
        {
            for (int x = 0; x < p->cx; ++x)
            {
                // ILD_BLEND50 picks a checkerboard, half of the pixels. ILD_BLEND25 picks a
                // quarter: x = 0, 4, 8 on even rows and x = 2, 6, 10 on odd ones.
                const bool chosen = (blend & ILD_BLEND50) ? ((x + y) % 2 == 0) : (y % 2 == 0 ? x % 4 == 0 : x % 4 == 2);
                if (!chosen || (maskImg.pixel(x, y) & 0xFFFFFF) != 0)
                    continue;
                if (fg == CLR_NONE)
                {
                    maskImg.setPixel(x, y, kWhite);
                    img.setPixel(x, y, kBlack);
                }
                else
                    img.setPixel(x, y, ToRgb(fg));
            }
        }
        if (!blendImage.CreateFromImage(img) || !MakeMono(blendMask, p->cx, p->cy))
            return FALSE;
        {
            CBitmapPixels px(blendMask);
            if (px.Valid())
                *px = maskImg.convertToFormat(px->format());
        }
        pImage = &blendImage;
        // The copy's mask is needed if the list had one or if CLR_NONE has just made holes.
        // Otherwise the image is drawn as a plain opaque block.
        pMask = (pMask != nullptr || fg == CLR_NONE) ? &blendMask : nullptr;
        // The copy holds a single cell, so the source position moves to its origin.
        src = QPoint(0, 0);
    }

    CDC imageDC;
    imageDC.CreateCompatibleDC(pDC);
    CBitmap* pOldImage = imageDC.SelectObject(pImage);
    CDC maskDC;
    CBitmap* pOldMask = nullptr;
    if (pMask != nullptr)
    {
        maskDC.CreateCompatibleDC(pDC);
        pOldMask = maskDC.SelectObject(pMask);
    }
    // A monochrome mask ANDs as white (transparent) and black (the image).
    const COLORREF oldText = pDC->SetTextColor(RGB(0, 0, 0));
    const COLORREF oldBk = pDC->SetBkColor(RGB(255, 255, 255));
    BOOL ok = TRUE;
    if (nStyle & ILD_MASK)
    {
        if (pMask != nullptr)
            ok = pDC->BitBlt(pt.x, pt.y, w, h, &maskDC, src.x(), src.y(), SRCCOPY);
        else
            ok = pDC->PatBlt(pt.x, pt.y, w, h, BLACKNESS);
    }
    else if (pMask == nullptr || (nStyle & ILD_IMAGE))
        ok = pDC->BitBlt(pt.x, pt.y, w, h, &imageDC, src.x(), src.y(), SRCCOPY);
    else
    {
        if (!(nStyle & ILD_TRANSPARENT) && bk != CLR_NONE)
        {
            pDC->FillSolidRect(pt.x, pt.y, w, h, bk);
            // FillSolidRect leaves its colour as the background colour, and the mask blit needs
            // white there, so it is set again.
            pDC->SetBkColor(RGB(255, 255, 255));
        }
        // For a target T and image colour C, a transparent pixel gives (T AND white) OR black = T,
        // and an opaque one gives (T AND black) OR C = C. This relies on the image being black
        // wherever the mask is transparent; any other colour there would be mixed into the target.
        ok = pDC->BitBlt(pt.x, pt.y, w, h, &maskDC, src.x(), src.y(), SRCAND) &&
             pDC->BitBlt(pt.x, pt.y, w, h, &imageDC, src.x(), src.y(), SRCPAINT);
    }
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBk);
    // The list's own bitmaps were selected here, and a bitmap can be in one context at a time, so
    // they are released for the next use.
    imageDC.SelectObject(pOldImage);
    if (pMask != nullptr)
        maskDC.SelectObject(pOldMask);
    return ok;
}

HICON CImageList::ExtractIcon(int nImage)
{
    CImageListData* p = m_hImageList;
    if (p == nullptr || nImage < 0 || nImage >= p->count)
        return nullptr;
    return CreateIconFromImage(p->CellArgb(nImage).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// ---- the drag image

namespace
{

// The overlay that shows the drag image; its mask keeps it to the image's
// opaque pixels, so windows beneath show through without a compositor.
class CDragImageWindow : public QWidget
{
public:
    CDragImageWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setObjectName("AfxDragImage");
        // The overlay sits under the pointer during a drag. Ignoring the mouse lets the events
        // reach the widgets beneath, and showing without activation leaves the focus where it is.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }
    void SetImage(const QImage& img)
    {
        m_image = img;
        resize(img.size());
        // CellArgb yields pixels that are either fully opaque or fully clear, so the one-bit
        // window mask loses nothing.
        const QImage alpha = img.createAlphaMask();
        setMask(alpha.isNull() ? QBitmap() : QBitmap::fromImage(alpha));
    }
    const QImage& Image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

// There is one drag for the whole process, whichever list began it. The overlay is visible only
// while bEntered and bShown are both true, and pWindow is null when no drag is running.
struct DragState
{
    std::unique_ptr<CDragImageWindow> pWindow;
    QPoint hotSpot;
    QPoint origin; // the lock window's top-left on the screen
    QPoint last;   // the last point, in lock coordinates
    bool bEntered = false;
    bool bShown = true;
};

DragState& Drag()
{
    // Never destroyed: the overlay must not outlive the application object
    // in a static destructor.
    static DragState* s_pDrag = new DragState;
    return *s_pDrag;
}

void PlaceDragImage()
{
    DragState& d = Drag();
    if (d.pWindow == nullptr)
        return;
    // With the origin at (100, 200), the last point at (30, 10) and a hot spot of (8, 8), the
    // window goes to (122, 202), which puts the hot spot under the point.
    d.pWindow->move(d.origin + d.last - d.hotSpot);
    if (d.bEntered && d.bShown)
    {
        d.pWindow->show();
        d.pWindow->raise();
    }
    else
        d.pWindow->hide();
}

} // namespace

BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    CImageListData* p = m_hImageList;
    if (p == nullptr || nImage < 0 || nImage >= p->count)
        return FALSE;
    EndDrag();
    DragState& d = Drag();
    d.pWindow = std::make_unique<CDragImageWindow>();
    // The overlay keeps its own copy of the pixels, so the list may change or be deleted during
    // the drag.
    d.pWindow->SetImage(p->CellArgb(nImage));
    d.hotSpot = QPoint(ptHotSpot.x, ptHotSpot.y);
    // The overlay stays hidden until DragEnter supplies a position.
    d.bEntered = false;
    d.bShown = true;
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    DragState& d = Drag();
    if (d.pWindow == nullptr)
        return FALSE;
    // Without a lock window the points are screen coordinates. With one they count from its outer
    // top-left corner, borders included. The origin is read just here, so a window that moves
    // during the drag needs another DragEnter.
    d.origin = QPoint(0, 0);
    if (pWndLock != nullptr)
    {
        CRect rc;
        pWndLock->GetWindowRect(&rc);
        d.origin = QPoint(rc.left, rc.top);
    }
    d.last = QPoint(point.x, point.y);
    d.bEntered = true;
    PlaceDragImage();
    return TRUE;
}

BOOL CImageList::DragMove(CPoint pt)
{
    DragState& d = Drag();
    if (d.pWindow == nullptr)
        return FALSE;
    // Uses the origin from the last DragEnter, so the point must be in the same coordinates as the
    // one given there.
    d.last = QPoint(pt.x, pt.y);
    PlaceDragImage();
    return TRUE;
}

BOOL CImageList::DragLeave(CWnd*)
{
    DragState& d = Drag();
    if (d.pWindow == nullptr)
        return FALSE;
    // Hides the overlay but keeps the drag alive, and a later DragEnter shows it again.
    d.bEntered = false;
    PlaceDragImage();
    return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL bShow)
{
    DragState& d = Drag();
    if (d.pWindow == nullptr)
        return FALSE;
    // Kept apart from bEntered, so hiding the image for a repaint and showing it again does not
    // disturb the entered state.
    d.bShown = bShow != FALSE;
    PlaceDragImage();
    return TRUE;
}

void CImageList::EndDrag()
{
    // Destroys the overlay window; without a drag this has no effect, so BeginDrag can call it
    // unconditionally.
    Drag().pWindow.reset();
    Drag().bEntered = false;
}

QWidget* CImageList::GetDragImageWindow()
{
    // The drag state keeps ownership. The pointer is null without a drag and becomes invalid at
    // EndDrag or at the next successful BeginDrag.
    return Drag().pWindow.get();
}
