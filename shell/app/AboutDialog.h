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

    // Writes the system report into "SysInfo.txt" of the private temporary
    // folder; its path, "" when it could not be written.
    static CString WriteSystemInformationFile();
    // Draws the product's picture scaled into the rectangle, centred.
    static void DrawPicture(CDC* pDC, const CRect& rcTarget, CFont* pNameFont);

protected:
    void OnSystemInfo();
    // The system information dialog that Ctrl+OK shows, over the version
    // dialog, which stays open; false when it could not be shown, and OK
    // then closes as usual.
    virtual bool ShowSystemInformationDialog();

    DECLARE_COMMAND_MAP()

private:
    // The placeholder, painted with the picture.
    class CPicture : public CWnd
    {
    public:
        explicit CPicture(CAboutDialog& owner) : m_owner(owner) {}
        void OnPaint() override;
        BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    private:
        CAboutDialog& m_owner;
    };

    CFont m_fontProduct;
    CPicture m_picture{*this};
};
