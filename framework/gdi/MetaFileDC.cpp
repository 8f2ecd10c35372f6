/*
 * Records drawing calls into an enhanced metafile, or into a Windows metafile converted from one
 * on closing. CreateEnhanced attaches the recording device, and Create does the same and marks the
 * context as the 16-bit kind; the matching close method takes the bytes from the recorder, drops
 * the device and writes the file if one was named. Text is measured by the base class, turned into
 * device units here and handed to the recorder with the box it covers. Closing with the method of
 * the other kind returns null and leaves the recording running.
 */
#include "framework/gdi/MetaFileDC.h"

#include "framework/core/CodePage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/EmfRecorder.h"
#include "framework/gdi/WmfConverter.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

RECT ScreenPixelFrame(int cx, int cy)
{
    // The recording's header gives the screen one resolution for both axes.
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // The horizontal resolution serves both axes: at 96 per inch, 96 by 48 pixels give a frame of
    // 2540 by 1270.
    const int dpi = std::max(1, screen.GetDeviceCaps(LOGPIXELSX));
    return RECT{0, 0, MulDiv(cx, 2540, dpi), MulDiv(cy, 2540, dpi)};
}

BOOL CMetaFileDC::CreateEnhanced(CDC*, LPCSTR lpszFileName, LPCRECT lpBounds, LPCSTR lpszDescription)
{
    // One recording at a time: a context that still has a device must be closed before it is used
    // again.
    if (GetDevice() != nullptr)
        return FALSE;
    m_fileName = lpszFileName != nullptr ? CString(lpszFileName) : CString();
    m_bWindows = false;
    m_hasFrame = lpBounds != nullptr;
    if (m_hasFrame)
        m_frame = *lpBounds;
    m_description.clear();
    if (lpszDescription != nullptr)
    {
        // The platform's form: application, a zero, picture name, two zeros.
        int n = 0;
        // Stops at the first of two zeros in a row, so the text must end in a pair. For
        // application "App" and picture "Pic" n is 7, and the n + 1 = 8 characters kept include
        // the zero after each name.
        while (lpszDescription[n] != 0 || lpszDescription[n + 1] != 0)
            ++n;
        QString d = Cp932ToQString(lpszDescription, n + 1);
        m_description.assign(reinterpret_cast<const char16_t*>(d.utf16()), static_cast<size_t>(d.size()));
    }
    return AttachDevice(std::make_unique<CEmfRecorder>());
}

CEmfRecorder* CMetaFileDC::Recorder() const
{
    return static_cast<CEmfRecorder*>(GetDevice());
}

HENHMETAFILE CMetaFileDC::CloseEnhanced()
{
    CEmfRecorder* rec = Recorder();
    if (rec == nullptr || m_bWindows)
        return nullptr;
    // The bytes and the frame are taken before DeleteDC, while the recorder is still attached.
    std::vector<BYTE> bytes = rec->Finish(m_hasFrame ? &m_frame : nullptr, m_description);
    DeleteDC();
    HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    if (h != nullptr && !m_fileName.IsEmpty())
    {
        // The copy is made for its file; its handle is dropped at once and the caller gets the one
        // in memory. If the file fails, that one is freed too, so nothing is left for the caller
        // to delete.
        HENHMETAFILE copy = CopyEnhMetaFile(h, m_fileName.GetString());
        if (copy == nullptr)
        {
            DeleteEnhMetaFile(h);
            return nullptr;
        }
        DeleteEnhMetaFile(copy);
    }
    return h;
}

BOOL CMetaFileDC::Create(LPCSTR lpszFileName)
{
    if (!CreateEnhanced(nullptr, lpszFileName, nullptr, nullptr))
        return FALSE;
    // Set after the call, because CreateEnhanced clears it.
    m_bWindows = true;
    return TRUE;
}

HMETAFILE CMetaFileDC::Close()
{
    CEmfRecorder* rec = Recorder();
    if (rec == nullptr || !m_bWindows)
        return nullptr;
    std::vector<BYTE> emf = rec->Finish(nullptr, m_description);
    DeleteDC();
    m_bWindows = false;
    ENHMETAHEADER h{};
    // Copies no more than was recorded; what is missing from a short recording stays zero.
    std::memcpy(&h, emf.data(), std::min(emf.size(), sizeof(h)));
    // The header's bounds include their last pixel while a RECT excludes it: 0 to 99 becomes a
    // window 100 wide.
    const RECT window{h.rclBounds.left, h.rclBounds.top, h.rclBounds.right + 1, h.rclBounds.bottom + 1};
    std::vector<BYTE> bits = EnhMetaFileToWmfBits(emf.data(), emf.size(), &window);
    HMETAFILE hmf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
    if (hmf != nullptr && !m_fileName.IsEmpty())
    {
        QFile f(Cp932ToQString(m_fileName.GetString()));
        const auto len = static_cast<qint64>(bits.size());
        // A short write or a failed flush counts as failure, and then the partial file is removed
        // along with the metafile.
        bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  f.write(reinterpret_cast<const char*>(bits.data()), len) == len && f.flush();
        f.close();
        if (!ok)
        {
            f.remove();
            DeleteMetaFile(hmf);
            return nullptr;
        }
    }
    return hmf;
}

BOOL CMetaFileDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    // A negative count means a string that ends in a zero.
    if (lpszString != nullptr && nCount < 0)
        nCount = static_cast<int>(strlen(lpszString));
    return ExtTextOut(x, y, 0, nullptr, lpszString, static_cast<UINT>(std::max(0, nCount)), nullptr);
}

BOOL CMetaFileDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                             LPINT lpDxWidths)
{
    CEmfRecorder* rec = Recorder();
    if (rec == nullptr)
        return FALSE;
    int n = lpszString != nullptr ? static_cast<int>(nCount) : 0;
    // Both options speak of the rectangle, so without one they are dropped.
    UINT options = lpRect != nullptr ? nOptions & (ETO_OPAQUE | ETO_CLIPPED) : 0;
    const CDCState& st = State();
    if (n == 0)
    {
        // A background rectangle alone (a fill of a solid colour) is
        // recorded as a filled rectangle: other readers skip text records
        // without characters.
        if (options & ETO_OPAQUE)
            rec->FillRect(st.MapRect(*lpRect), st.bkColor, st);
        return TRUE;
    }
    // With TA_UPDATECP the text starts at the current position and x and y are ignored.
    POINT ref = (st.textAlign & TA_UPDATECP) ? st.curPos : POINT{x, y};
    // Measures without drawing; the result is in logical units.
    int width = CDC::OutputText(x, y, 0, nullptr, lpszString, n, lpDxWidths, false);

    // Advances in device pixels, from running sums so that rounding does
    // not drift; given ones, or the font's when a character extra applies.
    std::vector<int> dx;
    if (lpDxWidths != nullptr || st.textCharacterExtra != 0)
    {
        std::vector<int> logical(static_cast<size_t>(n), 0);
        for (int i = 0; i < n;)
        {
            bool dbcs = IsDBCSLeadByte(static_cast<BYTE>(lpszString[i])) && i + 1 < n && lpszString[i + 1] != 0;
            int bytes = dbcs ? 2 : 1;
            if (lpDxWidths != nullptr)
            {
                // A double-byte character has its whole advance at its lead byte and 0 at its
                // trail byte, so dx keeps one entry a byte.
                logical[static_cast<size_t>(i)] = lpDxWidths[i] + (dbcs ? lpDxWidths[i + 1] : 0);
            }
            else
                logical[static_cast<size_t>(i)] = GetTextExtent(lpszString + i, bytes).cx;
            i += bytes;
        }
        double sx = std::abs(st.ScaleX());
        long long sum = 0;
        int prev = 0;
        for (int v : logical)
        {
            sum += v;
            // Three advances of 3 at scale 0.5 have the sums 1.5, 3 and 4.5, rounded to 2, 3 and
            // 5, which gives 2, 1, 2. Rounding each alone would give 2, 2, 2 and a line too long.
            int at = static_cast<int>(std::lround(sum * sx));
            dx.push_back(at - prev);
            prev = at;
        }
    }

    TEXTMETRIC tm{};
    GetTextMetrics(&tm);
    LOGFONT lf{};
    if (CFont* f = GetCurrentFont())
        f->GetLogFont(&lf);
    LONG height = static_cast<LONG>(std::lround(lf.lfHeight * std::abs(st.ScaleY())));
    // Height 0 asks for a default size, so a tiny font keeps one unit and its sign, which tells
    // character height from cell height.
    if (height == 0 && lf.lfHeight != 0)
        height = lf.lfHeight < 0 ? -1 : 1;

    POINT dref = st.Map(ref);
    RECT drect = lpRect != nullptr ? st.MapRect(*lpRect) : RECT{0, 0, 0, 0};
    // Bounds: the line's box around the reference point (alignments as drawn).
    int w = static_cast<int>(std::lround(width * std::abs(st.ScaleX())));
    int h = static_cast<int>(std::lround(tm.tmHeight * std::abs(st.ScaleY())));
    int left = dref.x, top = dref.y;
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider
    // values are compared whole and first.
    if ((st.textAlign & TA_CENTER) == TA_CENTER)
        left -= w / 2;
    else if (st.textAlign & TA_RIGHT)
        left -= w;
    if ((st.textAlign & TA_BASELINE) == TA_BASELINE)
        top -= static_cast<int>(std::lround(tm.tmAscent * std::abs(st.ScaleY())));
    else if (st.textAlign & TA_BOTTOM)
        top -= h;
    RECT bounds{left, top, left + std::max(1, w), top + std::max(1, h)};
    if (options & ETO_OPAQUE)
        bounds = RECT{std::min(bounds.left, drect.left), std::min(bounds.top, drect.top),
                      std::max(bounds.right, drect.right), std::max(bounds.bottom, drect.bottom)};
    rec->Text(st, dref, options, lpRect != nullptr ? &drect : nullptr, lpszString, n, dx.empty() ? nullptr : dx.data(),
              height, bounds);

    if (st.textAlign & TA_UPDATECP)
    {
        // As the context does: the position moves along the line.
        if ((st.textAlign & TA_CENTER) != TA_CENTER)
            m_st.curPos.x += (st.textAlign & TA_RIGHT) ? -width : width;
    }
    return TRUE;
}

int CMetaFileDC::OutputText(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, int nCount, const int* lpDx,
                            bool bDraw)
{
    int width = CDC::OutputText(x, y, nOptions, lpRect, lpszString, nCount, lpDx, false);
    // Passes the text on for recording without ETO_OPAQUE. ExtTextOut measures through the base
    // class by name, so the two do not call each other in a circle.
    if (bDraw)
        ExtTextOut(x, y, nOptions & ETO_CLIPPED, lpRect, lpszString, static_cast<UINT>(std::max(0, nCount)),
                   const_cast<LPINT>(lpDx));
    return width;
}
