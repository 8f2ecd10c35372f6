// CTransparencyDialog (866 "図版透過設定"): whether a bitmap picture is drawn
// with a transparent colour, and which. The picture is shown at its natural
// size, in a CImagePreviewWnd when it is larger than the dialog's area; a
// click on it picks the colour of the pixel under the pointer.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/Dialog.h"
#include "framework/win/Static.h"
#include "ui/controls/ColorButton.h"
#include "ui/properties/ImagePreviewWnd.h"

#include <memory>

// The picture: the dropper pointer over it; its clicks reach the dialog.
class CTransparencyPicture : public CStatic
{
public:
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
};

// The sunken frame of a picture that fits: it passes its picture's clicks on.
class CTransparencyFrame : public CStatic
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CTransparencyDialog : public CDialog
{
public:
    // dwValue: bit 31 transparency on, the low 24 bits the colour. The
    // bitmap stays the caller's.
    CTransparencyDialog(DWORD dwValue, CBitmap* pBitmap, CWnd* pParent = nullptr);
    ~CTransparencyDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    DWORD GetValue() const { return m_dwValue; }
    // The window the picture sits in: a CImagePreviewWnd, or the frame of
    // one that fits; null before OnInitDialog.
    CWnd* GetPictureHolder() const;
    CImagePreviewWnd* GetPreview() const { return m_pPreview.get(); }
    CStatic& GetPicture() { return m_picture; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void OnTransparentOn();
    void OnColor();
    void OnPictureClicked();

    DECLARE_COMMAND_MAP()

private:
    DWORD m_dwValue;
    CBitmap* m_pBitmap;
    CColorButton m_color;
    std::unique_ptr<CImagePreviewWnd> m_pPreview;
    CTransparencyFrame m_frame;
    CTransparencyPicture m_picture;
};
