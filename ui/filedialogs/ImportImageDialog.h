// CImportImageDialog: the open dialog for pictures, with a preview of the
// picture under the cursor scaled down to fit the pane (never enlarged) and
// centred, animated GIFs playing frame by frame at each frame's delay and
// starting again after the last. The read-only box becomes "ファイル名のみを
// 保存する(&R)"; the caller reads it through GetReadOnlyPref and then keeps
// only the file's name.
//
// Picture files are outside input: a file over kMaxPictureBytes, or a PNG
// that would decode to more than kMaxPreviewPixels, shows nothing rather
// than being read whole.
#pragma once

#include "folders/dialogs/PreviewFileDialog.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/Types.h"
#include "framework/win/Static.h"

#include <memory>
#include <vector>

class CImportImageDialog : public CPreviewFileDialog
{
    DECLARE_DYNAMIC(CImportImageDialog)
public:
    static constexpr ULONGLONG kMaxPictureBytes = 64ULL * 1024 * 1024;
    static constexpr long long kMaxPreviewPixels = 16LL * 1024 * 1024;
    static constexpr UINT_PTR kAnimationTimer = 1;
    static constexpr UINT kPictureId = 0xFFFF;

    CImportImageDialog(LPCSTR lpszTitle, LPCSTR lpszFilter, LPCSTR lpszFileName = nullptr, CWnd* pParentWnd = nullptr);
    ~CImportImageDialog() override;

    void UpdatePreview() override;

    // What the preview holds: the picture's bytes, the size it is shown at
    // ((0, 0) for none), and the GIF frame shown.
    const std::vector<BYTE>& GetImageBytes() const { return m_image; }
    CSize GetDisplaySize() const { return m_displaySize; }
    int GetFrameIndex() const { return m_nFrame; }
    bool IsAnimating() const { return m_bAnimating; }
    int GetFrameDelay() const { return m_nDelay; }
    CStatic& GetPictureWindow() { return m_picture; }
    // Whether the picture window shows a picture now.
    bool IsPictureShown() const { return m_bShown; }

protected:
    BOOL OnInitDialog() override;
    void OnFileNameChange() override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    void ClearPicture();
    void DrawPicture();

    CStatic m_picture;
    std::vector<BYTE> m_image;
    CBitmapDC m_display;
    CSize m_displaySize;
    bool m_bAnimating = false;
    int m_nFrame = 0;
    int m_nDelay = 0;
    bool m_bShown = false;
    CString m_strTitle;
};
