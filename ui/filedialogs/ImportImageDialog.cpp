/*
 * Previews the picture file selected in an open dialog. A new selection loads the picture into
 * m_image, UpdatePreview works out the scaled size and makes the drawing surface, and DrawPicture
 * paints one frame and hands the bitmap to the static control. A frame with a delay sets the
 * timer, whose tick steps m_nFrame and calls DrawPicture again. These members carry the state from
 * step to step, so a new selection stops the timer and clears them before it loads anything.
 */
#include "ui/filedialogs/ImportImageDialog.h"

#include "foundation/files/FileTypes.h"
#include "foundation/image/ImageFormat.h"
#include "foundation/image/PictureDraw.h"
#include "foundation/image/PngReader.h"
#include "framework/core/FileBytes.h"
#include "framework/gdi/SysColor.h"
#include "framework/os/FileAttributes.h"
#include "framework/win/ControlDefs.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>

IMPLEMENT_DYNAMIC(CImportImageDialog, CPreviewFileDialog)

CImportImageDialog::CImportImageDialog(LPCSTR lpszTitle, LPCSTR lpszFilter, LPCSTR lpszFileName, CWnd* pParentWnd)
    : CPreviewFileDialog(TRUE, nullptr, lpszFileName, OFN_DONTADDTORECENT, lpszFilter, pParentWnd)
{
    if (lpszTitle != nullptr)
    {
        m_strTitle = lpszTitle;
        m_ofn.lpstrTitle = m_strTitle;
    }
}

CImportImageDialog::~CImportImageDialog() = default;

BOOL CImportImageDialog::OnInitDialog()
{
    CPreviewFileDialog::OnInitDialog();
    SetControlText(chx1, LoadProgramString(40119));
    // Created with an empty rectangle, as DrawPicture sizes and places the window for each
    // picture.
    if (GetPreviewPane().GetSafeHwnd() != nullptr)
        m_picture.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(0, 0, 0, 0), &GetPreviewPane(), kPictureId);
    return TRUE;
}

void CImportImageDialog::ClearPicture()
{
    m_bShown = false;
    if (m_picture.GetSafeHwnd() != nullptr)
    {
        m_picture.SetBitmap(nullptr);
        m_picture.ShowWindow(SW_HIDE);
    }
}

void CImportImageDialog::OnFileNameChange()
{
    // Replaces the base's: a picture's selection neither moves the place
    // bar nor takes items out of the list.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A timer left from the former GIF would otherwise step m_nFrame on the new picture.
    KillTimer(kAnimationTimer);
    m_bAnimating = false;
    ClearPicture();
    m_image.clear();
    m_displaySize = CSize(0, 0);

    const CString strPath = GetPathName();
    ULONGLONG nLength = 0;
    if (RegularFileLength(strPath, nLength) && nLength > 0 && nLength <= kMaxPictureBytes)
    {
        if (HasFileExtension(strPath, "png"))
        {
            std::vector<BYTE> bytes;
            int cx = 0;
            int cy = 0;
            // The size is read before decoding, so a small file with huge dimensions is not
            // unpacked. The product is taken in 64 bits: 4096 x 4096 is exactly the limit and
            // passes, 5000 x 4000 is over it and leaves m_image empty.
            if (ReadFileBytes(strPath, bytes, kMaxPictureBytes) && ReadPngSize(bytes.data(), bytes.size(), cx, cy) &&
                cx > 0 && cy > 0 && static_cast<long long>(cx) * cy <= kMaxPreviewPixels)
                m_image = DecodePngBytes(bytes.data(), bytes.size());
        }
        else if (!ReadFileBytes(strPath, m_image, kMaxPictureBytes))
            m_image.clear();
        UpdatePreview();
    }
    QApplication::restoreOverrideCursor();
}

void CImportImageDialog::UpdatePreview()
{
    if (m_image.empty() || GetPreviewPane().GetSafeHwnd() == nullptr)
        return;
    CSize size = GetImageSize(m_image.data(), m_image.size());
    CRect rcPane;
    GetPreviewPane().GetClientRect(&rcPane);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    if (size.cx > rcPane.Width() || size.cy > rcPane.Height())
    {
        // Integer percent, as both sides are scaled alike.
        const long long p = std::min(static_cast<long long>(rcPane.Height()) * 100 / size.cy,
                                     static_cast<long long>(rcPane.Width()) * 100 / size.cx);
        // A 1000 x 500 picture in a 200 x 200 pane gets the smaller of 40 and 20 percent and
        // becomes 200 x 100.
        size.cx = static_cast<int>(size.cx * p / 100);
        size.cy = static_cast<int>(size.cy * p / 100);
    }
    m_displaySize = size;
    KillTimer(kAnimationTimer);
    m_bAnimating = false;
    m_nFrame = 0;
    m_nDelay = 0;
    // Rounding down can leave a side of 0: 10000 x 3 in a 200 x 200 pane gives 2 percent and a
    // height of 0. Nothing is shown then, nor when the surface cannot be made.
    if (size.cx <= 0 || size.cy <= 0 ||
        !m_display.CreateFilled(nullptr, size.cx, size.cy, GetSysColor(COLOR_BTNHIGHLIGHT)))
    {
        m_displaySize = CSize(0, 0);
        ClearPicture();
        return;
    }
    DrawPicture();
}

void CImportImageDialog::DrawPicture()
{
    if (m_image.empty() || m_displaySize.cx <= 0 || m_displaySize.cy <= 0)
        return;
    const bool bGif = GetImageFormat(m_image.data(), m_image.size()) == ImageKindGif;
    // Later GIF frames are drawn over the earlier ones, since a frame may hold only the part that
    // changed. A first frame or a still picture starts on a plain background.
    if (!(bGif && m_bAnimating && m_nFrame > 0))
        m_display.FillSolidRect(0, 0, m_displaySize.cx, m_displaySize.cy, GetSysColor(COLOR_BTNHIGHLIGHT));
    const CRect rcDest(0, 0, m_displaySize.cx, m_displaySize.cy);
    int nDelay = 0;
    CSize drawn = DrawImageData(&m_display, rcDest, nullptr, m_image.data(), m_image.size(), 0, 100, m_nFrame, &nDelay);
    // Nothing was drawn. At frame 0 the picture itself cannot be drawn; at a later one the frames
    // have run out.
    if (drawn.cx == 0 && drawn.cy == 0)
    {
        if (m_nFrame == 0)
            return;
        // Past the last frame: the animation starts again.
        m_nFrame = 0;
        m_display.FillSolidRect(0, 0, m_displaySize.cx, m_displaySize.cy, GetSysColor(COLOR_BTNHIGHLIGHT));
        nDelay = 0;
        drawn = DrawImageData(&m_display, rcDest, nullptr, m_image.data(), m_image.size(), 0, 100, 0, &nDelay);
        if (drawn.cx == 0 && drawn.cy == 0)
            return;
    }
    m_nDelay = nDelay;
    if (nDelay != 0)
    {
        m_bAnimating = true;
        // GIF delays count hundredths of a second and SetTimer takes milliseconds, so a delay of
        // 10 becomes 100.
        SetTimer(kAnimationTimer, static_cast<UINT>(nDelay) * 10);
    }
    if (m_picture.GetSafeHwnd() == nullptr)
        return;
    CRect rcPane;
    GetPreviewPane().GetClientRect(&rcPane);
    m_picture.MoveWindow((rcPane.Width() - m_displaySize.cx) / 2, (rcPane.Height() - m_displaySize.cy) / 2,
                         m_displaySize.cx, m_displaySize.cy);
    m_picture.SetBitmap(*m_display.GetBitmap());
    m_picture.ShowWindow(SW_SHOW);
    m_picture.Invalidate();
    m_picture.UpdateWindow();
    m_bShown = true;
}

void CImportImageDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kAnimationTimer)
    {
        CPreviewFileDialog::OnTimer(nIDEvent);
        return;
    }
    // Stopped first because DrawPicture sets it again with the next frame's own delay; a frame
    // without one leaves it stopped.
    KillTimer(kAnimationTimer);
    ++m_nFrame;
    DrawPicture();
}
