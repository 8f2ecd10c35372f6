// Painter devices: a PDF page (QPdfWriter) or a printer page (QPrinter),
// drawn through QPainter in the page's own resolution, so one device unit is
// one dot of the writer or printer.
//
// Raster operations cannot combine bits on these pages: R2_NOP draws
// nothing, R2_BLACK and R2_WHITE draw black and white, R2_NOTCOPYPEN the
// inverted colour, and every other ROP2 draws as R2_COPYPEN. Blits that read
// a source copy it (SRCCOPY and friends alike); PATCOPY-like blits fill with
// the brush; BLACKNESS and WHITENESS fill; DSTINVERT, PATINVERT and other
// blits that only change the existing page are left out. Pixels cannot be
// read back (GetPixel gives CLR_INVALID).
// The PDF device reports itself as a metafile device (DT_METAFILE): the
// drawing code chooses the recorded-page forms of its output for it, as it
// did when its PDF pages were recorded as metafiles.
#pragma once

#include "framework/gdi/DrawDevice.h"

#include <memory>

class QPaintDevice;
class QPainter;
class QPainterPath;
struct BrushData;
class QPdfWriter;
class QPagedPaintDevice;

class CPainterDevice : public CDrawDevice
{
public:
    static std::unique_ptr<CPainterDevice> ForPdf(QPdfWriter* pWriter);
    // A printer page (a QPrinter): the toolkit's printing module stays with
    // the code that prints, so drawing links no widget library.
    static std::unique_ptr<CPainterDevice> ForPrinter(QPagedPaintDevice* pPrinter);
    ~CPainterDevice() override;

    int GetDeviceCaps(int nIndex, const CDCState& st) const override;
    CRect SurfaceRect(const CDCState& st) const override;

    void DrawShape(const CDeviceShape& shape, const CDCState& st) override;
    void FillRegion(const CRegionData& rgn, HBRUSH hBrush, int rop2, const CDCState& st) override;
    void InvertRegion(const CRegionData&, const CDCState&) override {}
    void PatBlt(const RECT& rc, DWORD rop, const CDCState& st) override;
    void StretchBlt(int x, int y, int w, int h, const CBltSource& src, int sx, int sy, int sw, int sh, DWORD rop,
                    const CDCState& st) override;
    COLORREF SetPixel(int x, int y, COLORREF c, const CDCState& st) override;
    // Text stays text: glyph runs of the font files, embedded in the page;
    // outlines where the toolkit cannot draw a face from its file.
    void DrawText(const CDeviceText& text, const CDCState& st) override;
    bool KeepsTextAsText() const override { return true; }
    void Flush() override;
    // The painter starts with the document; a page ended is followed by a
    // new sheet when the next page starts, which takes the paper and
    // orientation the printer holds then.
    bool StartDoc();
    bool StartPage();
    bool EndPage();

private:
    static std::unique_ptr<CPainterDevice> ForPage(QPagedPaintDevice* pPage, int nTechnology);
    CPainterDevice(QPaintDevice* pDevice, int technology, int dpi, CRect page, CSize physical, CPoint offset);
    QPainter* Begin(const CDCState& st);
    // Device units in one pixel of the screen: cosmetic dashes and hatches
    // keep their size on the screen.
    double ScreenPixel() const;
    // Fills an area with a brush; hatches as the screen's, scaled to the page.
    void PaintBrush(QPainter* p, const QPainterPath& area, const BrushData* b, int rop2, bool bOpaqueHatch,
                    const CDCState& st);

    QPaintDevice* m_pDevice;
    int m_technology;
    int m_dpi;
    CRect m_page;     // printable area in device units
    CSize m_physical; // whole sheet
    CPoint m_offset;  // printable area's offset on the sheet
    std::unique_ptr<QPainter> m_painter;
    QPagedPaintDevice* m_pPaged = nullptr;
    bool m_bPageEnded = false;
    bool m_bInPage = false;

    void ReadLayout();
};
