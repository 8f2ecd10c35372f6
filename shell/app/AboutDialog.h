// CAboutDialog: the version dialog (100 "バージョン情報"): the product's
// picture, the version line filled from the program's file version, and
// the button that writes a system report and opens it.
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Dialog.h"

class CAboutDialog : public CDialog
{
public:
    explicit CAboutDialog(CWnd* pParent = nullptr);
    ~CAboutDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;

    // Writes the system report into "SysInfo.txt" of the private temporary
    // folder; its path, "" when it could not be written.
    static CString WriteSystemInformationFile();
    // Draws the product's picture scaled into the rectangle, centred.
    static void DrawPicture(CDC* pDC, const CRect& rcTarget, CFont* pNameFont);

protected:
    void OnSystemInfo();
    // The system information dialog that Ctrl+OK shows; false while there
    // is none, and OK then closes as usual.
    virtual bool ShowSystemInformationDialog() { return false; }

    DECLARE_COMMAND_MAP()

private:
    CFont m_fontProduct;
};
