// CImageList: a list of images of one size, each with an optional mask,
// drawn into any CDC. The images live in one colour bitmap and the masks in
// one monochrome bitmap (1 = transparent), four images to a row, as the
// platform keeps them; GetImageInfo hands out these bitmaps.
//
// Kept from the platform: a transparent draw is the mask ANDed onto the
// target and the image ORed over it (so Add with a mask whose image is not
// black under the mask shows the image's colours ORed there, while the mask
// colour forms black the image under the mask); ILD_NORMAL puts the list's
// background colour under the mask unless that colour is CLR_NONE;
// ILD_SELECTED (ILD_BLEND50) and ILD_FOCUS (ILD_BLEND25) dither the
// highlight colour (or DrawEx's foreground colour) over every other pixel,
// or every fourth, counted from the image's top-left corner, and CLR_NONE as
// that colour makes those pixels transparent; ILD_MASK draws the mask in
// black (the image) and white; a bitmap strip adds as many images as whole
// widths it holds; Remove(-1) empties the list.
// Where this differs: colours are kept at 24 bits whatever ILC_COLORxx asks
// for; overlay images and ILD_ROP are not built.
//
// Drag images (BeginDrag ... EndDrag): one per process, as on the platform.
// Instead of being drawn into the locked window's pixels it shows on an
// overlay window of its own (a frameless tool window that takes no mouse and
// no focus, object name "AfxDragImage"), opaque where the mask is not.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/ModuleApi.h"
#include "framework/core/Object.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/Icon.h"

struct CImageListData;
using HIMAGELIST = CImageListData*;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_BLEND = ILD_BLEND50;

struct IMAGEINFO
{
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
};

class CDC;
class CWnd;
class QWidget;

class TIVANE_MODULE_API CImageList : public CObject
{
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList() = default;
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    // The object that holds the handle (made, attached or copied through
    // CImageList); null for a handle no object holds.
    static CImageList* FromHandle(HIMAGELIST hImageList);
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    // An empty list of cx x cy images; nGrow is how many places it adds
    // when full.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // A list holding the images of a bitmap strip (its height is the image
    // height), masked by crMask unless that is CLR_NONE.
    BOOL Create(CBitmap* pStrip, int cx, int nGrow, COLORREF crMask);
    // A list holding the images of a strip with a monochrome mask strip.
    BOOL Create(CBitmap* pStrip, CBitmap* pMask, int cx, int nGrow);
    // A copy of another list.
    BOOL Create(CImageList* pImageList);

    int GetImageCount() const;
    BOOL SetImageCount(UINT uNewCount);
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;

    // Each returns the index of the first image added, -1 on failure.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon);
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    // nImage -1 appends; returns the image's index, -1 on failure.
    int Replace(int nImage, HICON hIcon);
    // nImage -1 removes every image.
    BOOL Remove(int nImage);

    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    // sz (0, 0) is the whole image; clrBk and clrFg CLR_DEFAULT take the
    // list's background colour and the highlight colour.
    BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle);
    // A new icon of image nImage, transparent where its mask is (the caller
    // destroys it).
    HICON ExtractIcon(int nImage);

    // ---- the drag image
    // Copies image nImage as the drag image with its hot spot (the point of
    // the image that follows the cursor); ends a drag under way first.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    // Shows the drag image with its hot spot at point, in coordinates of
    // pWndLock's window rectangle (null: the screen); DragMove takes the same
    // coordinates until DragLeave.
    static BOOL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL DragMove(CPoint pt);
    static BOOL DragLeave(CWnd* pWndLock);
    static BOOL DragShowNolock(BOOL bShow);
    static void EndDrag();
    // The overlay window while a drag image exists, else null.
    static QWidget* GetDragImageWindow();
};
