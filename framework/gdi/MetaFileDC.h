// CMetaFileDC: a device context that records an enhanced metafile, or a
// Windows metafile (the 16-bit form, WmfConverter.h) made from one. Every
// primitive goes to the recording device (EmfRecorder.h) in device pixels;
// text goes out as ExtTextOutW records (UTF-16, as the platform's own
// recording writes even for byte strings, since readers other than its GDI
// ignore the font's character set) with the selected font, so that it stays
// text when the metafile is played or turned into PDF.
//
// Kept from the platform: CreateEnhanced takes a reference context, an
// optional file name, the picture frame in hundredths of a millimetre (null:
// the bounds of what was drawn) and a description; CloseEnhanced hands over
// the metafile and writes the file. Where this differs: the mapping of the
// context is applied while recording, so the metafile holds no mapping
// records; a Windows metafile's window is the box of what was drawn.
#pragma once

#include "framework/gdi/Dc.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/WmfPlayer.h"

class CEmfRecorder;

class CMetaFileDC : public CDC
{
    DECLARE_DYNAMIC(CMetaFileDC)
public:
    CMetaFileDC() = default;
    ~CMetaFileDC() override = default;

    BOOL CreateEnhanced(CDC* pDCRef, LPCSTR lpszFileName, LPCRECT lpBounds, LPCSTR lpszDescription);
    // The metafile (the caller deletes it), or null when nothing was
    // created or the file could not be written.
    HENHMETAFILE CloseEnhanced();

    // A Windows metafile, written to the file too when a name is given.
    BOOL Create(LPCSTR lpszFileName = nullptr);
    // The metafile (the caller deletes it), or null when the context was
    // not made by Create or the file could not be written.
    HMETAFILE Close();

    using CDC::TextOut;
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount) override;
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                    LPINT lpDxWidths) override;

protected:
    // Every line of text the context draws (DrawText, TabbedTextOut too)
    // becomes an ExtTextOutW record.
    int OutputText(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, int nCount, const int* lpDx,
                   bool bDraw) override;

private:
    CEmfRecorder* Recorder() const;

    CString m_fileName;
    bool m_bWindows = false;
    bool m_hasFrame = false;
    RECT m_frame{0, 0, 0, 0};
    std::u16string m_description;
};

// The picture frame (hundredths of a millimetre) of cx by cy pixels of the
// screen, the reference every recording is made on: given to
// CreateEnhanced, it encloses exactly what was drawn there, so every reader
// scales the whole of it into the place it gives the picture.
RECT ScreenPixelFrame(int cx, int cy);
