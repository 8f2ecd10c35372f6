// CColorDialog: the colour dialog over Qt's own (non-native) colour dialog,
// with the platform's CHOOSECOLOR in m_cc. Its 16 custom colours come from
// m_cc.lpCustColors, which by default is the process's own array
// (GetSavedCustomColors), and go back into it when the dialog closes, so
// colours a user adds in one dialog are there in the next one opened with
// the same array. A program that keeps its own array (its own initial
// colours) points m_cc.lpCustColors at it.
//
// Where this differs: the custom colours are written back when the dialog
// closes, also when it is cancelled (the user did add them); Qt's dialog
// is always fully open (CC_FULLOPEN and CC_PREVENTFULLOPEN change nothing),
// and help buttons and templates are not built.
#pragma once

#include "framework/win/CommonDialog.h"

class QColorDialog;

struct CHOOSECOLOR
{
    DWORD lStructSize;
    HWND hwndOwner;
    COLORREF rgbResult;
    COLORREF* lpCustColors; // 16 colours
    DWORD Flags;
    LPARAM lCustData;
};

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

class CColorDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    CHOOSECOLOR m_cc;

    // The colour chosen (after OK), or the one the dialog starts with.
    COLORREF GetColor() const { return m_cc.rgbResult; }
    // While the dialog runs: the colour shown.
    void SetCurrentColor(COLORREF clr);
    // The process's 16 custom colours (white until a dialog changes them).
    static COLORREF* GetSavedCustomColors();

    QColorDialog* GetColorDialogWidget() const;

protected:
    QDialog* CreateQtDialog(QWidget* pParentWidget) override;
    BOOL OnDialogClosed(BOOL bAccepted) override;
};
