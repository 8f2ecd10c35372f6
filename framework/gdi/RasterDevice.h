// The raster device: draws into 32-bit images pixel by pixel with the
// platform's pixel rules and bitwise raster operations. Its surface is either
// a fixed image (a window's backing image) or, for memory device contexts,
// the bitmap selected into the context. It reports itself as the display:
// 32 bits per pixel, 96 pixels per inch, and the screen size below.
#pragma once

#include "framework/gdi/DrawDevice.h"

class CRasterDevice : public CDrawDevice
{
public:
    // pTarget null: a memory device (draws into the selected bitmap).
    explicit CRasterDevice(QImage* pTarget = nullptr) : m_pTarget(pTarget) {}

    int GetDeviceCaps(int nIndex, const CDCState& st) const override;
    CRect SurfaceRect(const CDCState& st) const override;
    bool IsMonochrome(const CDCState& st) const override;
    QImage* Pixels(const CDCState& st) override;

    void DrawShape(const CDeviceShape& shape, const CDCState& st) override;
    void FillRegion(const CRegionData& rgn, HBRUSH hBrush, int rop2, const CDCState& st) override;
    void InvertRegion(const CRegionData& rgn, const CDCState& st) override;
    void PatBlt(const RECT& rc, DWORD rop, const CDCState& st) override;
    void StretchBlt(int x, int y, int w, int h, const CBltSource& src, int sx, int sy, int sw, int sh, DWORD rop,
                    const CDCState& st) override;
    COLORREF SetPixel(int x, int y, COLORREF c, const CDCState& st) override;
    COLORREF GetPixel(int x, int y, const CDCState& st) override;
    COLORREF GetNearestColor(COLORREF c, const CDCState& st) const override;
    // Coverage of the outlines (anti-aliased or whole pixels) blended in the
    // text colour; a monochrome surface takes pixels at least half covered.
    void DrawText(const CDeviceText& text, const CDCState& st) override;

    // The screen the display device stands for.
    static constexpr int kScreenWidth = 1920;
    static constexpr int kScreenHeight = 1080;
    static constexpr int kScreenDpi = 96;

private:
    const QImage* Surface(const CDCState& st) const;
    // Clip region and surface together; null pointer result when all of the surface.
    CRegionData VisibleRegion(const CDCState& st) const;

    QImage* m_pTarget;
};
