// The drawing device of a metafile context: it turns the primitives a CDC
// hands down (in device coordinates, with the state) into enhanced-metafile
// records, writing the state records and object records a primitive needs
// just before it. The metafile therefore carries no mapping records: its
// logical units are the recording context's device pixels, which is what
// makes playback at the recorded size give the same pixels.
#pragma once

#include "framework/gdi/DrawDevice.h"
#include "framework/gdi/EmfWriter.h"
#include "framework/gdi/GdiObjectData.h"

#include <memory>
#include <string>
#include <vector>

class CDC;

// A font's description as the enhanced metafile stores it: the face name in
// UTF-16.
LOGFONTW WideLogFont(const LOGFONT& lf);

// The string of a text record. Text is recorded in UTF-16, which every
// reader of the metafile understands whatever the font's character set: one
// unit for each character as a context splits the code page 932 bytes (a
// lead byte and the byte after it, unless that is a zero), a byte string
// that is no character becoming U+FFFD as the context draws it. A unit's
// advance is the sum of its bytes' advances (dx and *pWideDx may be null).
std::u16string WideText(const char* s, int n, const int* dx, std::vector<int>* pWideDx);
// And back to the bytes a context draws: a character's advance on its first
// byte and 0 on the second; a surrogate pair is one character. U+FFFD comes
// back as a byte that draws it, so playback draws what the bytes drew.
std::string NarrowText(const char16_t* w, size_t n, const int* dx, std::vector<int>* pByteDx);

class CEmfRecorder : public CDrawDevice
{
public:
    CEmfRecorder();
    ~CEmfRecorder() override;

    int GetDeviceCaps(int nIndex, const CDCState& st) const override;
    CRect SurfaceRect(const CDCState& st) const override;
    void DrawShape(const CDeviceShape& shape, const CDCState& st) override;
    void FillRegion(const CRegionData& rgn, HBRUSH hBrush, int rop2, const CDCState& st) override;
    void InvertRegion(const CRegionData& rgn, const CDCState& st) override;
    void PatBlt(const RECT& rc, DWORD rop, const CDCState& st) override;
    void StretchBlt(int x, int y, int w, int h, const CBltSource& src, int sx, int sy, int sw, int sh, DWORD rop,
                    const CDCState& st) override;
    COLORREF SetPixel(int x, int y, COLORREF c, const CDCState& st) override;
    // Text that reaches the device as outlines: recorded as filled polygons.
    void DrawText(const CDeviceText& text, const CDCState& st) override;
    // A rectangle (device pixels, right and bottom exclusive) painted in a
    // colour, as a bare polygon: every reader fills one, where some skip
    // the opaque rectangle of a text record without characters.
    void FillRect(const RECT& rc, COLORREF color, const CDCState& st);

    // Text as an ExtTextOutW record, from code page 932 bytes (at least
    // one) and one advance a byte: reference point, rectangle and advances
    // in device pixels, the font's height already scaled to them.
    void Text(const CDCState& st, POINT ref, UINT options, const RECT* pRect, const char* s, int n, const int* dx,
              LONG fontHeight, const RECT& bounds);

    // The finished bytes; frame in hundredths of a millimetre, or null for
    // the bounds drawn.
    std::vector<BYTE> Finish(const RECT* pFrame, const std::u16string& description);
    int Dpi() const { return m_dpi; }

private:
    // Adds a record after the text waiting to be joined.
    void Emit(CEmfRecord& r);
    void PutText(EMREXTTEXTOUT t, const std::u16string& w, const std::vector<int>& wideDx);
    void FlushText();
    void Sync(const CDCState& st, bool bPen, bool bBrush, int penWidth);
    void SyncClip(const CDCState& st);
    // Polygons (counts points each, inside box) filled in a colour
    // without an outline.
    void FillPolygons(const std::vector<POINT>& pts, const std::vector<int>& counts, const RECT& box, COLORREF color,
                      const CDCState& st);
    // The pattern of the context's brush over rc as a picture, for readers
    // that fill nothing with a pattern brush; those that do fill over it
    // with the same pixels. Nothing for other brushes.
    void PutPatternPicture(const RECT& rc, const CDCState& st);
    // The polygon records of filled polygons with the selected brush and pen.
    void PutPolygons(const std::vector<POINT>& pts, const std::vector<int>& counts, const RECT& box);
    void SyncDword(DWORD type, DWORD value, DWORD& last);
    DWORD BrushRecord(HBRUSH hBrush, const CDCState& st);
    void Select(DWORD ih);
    // Some readers outline a filled region or polygon with the selected pen;
    // the null pen is selected for fills, and the context's pen again when
    // a primitive draws with it.
    void PutPenAside();
    void Delete(DWORD ih);

    CEmfWriter m_w;
    std::unique_ptr<CDC> m_ref;
    int m_dpi = 96;
    SIZE m_res{0, 0};
    SIZE m_mm{0, 0};

    CGdiRef m_pen;
    int m_penWidth = -1;
    DWORD m_hPen = 0;
    bool m_penAside = false;
    CGdiRef m_brush;
    DWORD m_hBrush = 0;
    CGdiRef m_font;
    LONG m_fontHeight = 0;
    DWORD m_hFont = 0;

    DWORD m_rop2 = R2_COPYPEN;
    DWORD m_bkMode = OPAQUE;
    DWORD m_bkColor = 0xFFFFFF;
    DWORD m_textColor = 0;
    DWORD m_polyFill = ALTERNATE;
    DWORD m_stretch = BLACKONWHITE;
    DWORD m_arcDir = AD_COUNTERCLOCKWISE;
    DWORD m_textAlign = 0;
    POINT m_brushOrg{0, 0};
    bool m_hasClip = false;
    CRegionData m_clip;

    // The text record that the next character on its line may join.
    struct PendingText
    {
        bool active = false;
        EMREXTTEXTOUT t{};
        std::u16string chars;
        std::vector<int> dx;
        bool bGivenDx = false;
        LONG lastX = 0;
    };
    PendingText m_text;
};
