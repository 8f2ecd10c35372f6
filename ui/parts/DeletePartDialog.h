// CDeletePartDialog (912): whether a part leaves the current palette only or
// its file is deleted.
#pragma once

#include "framework/gdi/Icon.h"
#include "framework/win/Dialog.h"

class CDeletePartDialog : public CDialog
{
public:
    enum Choice
    {
        RemoveFromPalette = 0,
        DeleteFile = 1
    };

    explicit CDeletePartDialog(const char* pszPartName, CWnd* pParent = nullptr);
    ~CDeletePartDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nChoice = RemoveFromPalette;

private:
    CString m_strPartName;
    HICON m_hIcon = nullptr;
};
