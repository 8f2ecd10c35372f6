// COnePointDialog: the tips of "OnePoint.txt" (the program folder's, read as
// code page 932 text lines), one at a time. The file's first line is its
// version; then come the tips, each one or more lines ended by an empty
// line or the end of the file. The profile's "OnePoint" section keeps
// "Show" (show the tips at start-up), "Index" (the tip to show next, from
// 0) and "Version" (the tips file's version last seen).
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/Dialog.h"

#include <string>

class COnePointDialog : public CDialog
{
public:
    explicit COnePointDialog(CWnd* pParent = nullptr);
    ~COnePointDialog() override;

    // Start-up's rule: a tips file of a new version turns the tips on from
    // the first one and records the version; otherwise "Show" decides.
    static bool IsDueAtStartup(const char* pszTipsFile);

    // The tips file; the program folder's unless changed before DoModal.
    CString m_strTipsFile;

    // The tip shown, from 0; -1 when the file could not be read.
    int GetIndex() const { return m_nIndex; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

protected:
    void OnNext();
    // Shows the next tip; false when the file had ended and the tips
    // started again from the first.
    bool ShowNextTip();

    DECLARE_COMMAND_MAP()

private:
    bool ReadLine(std::string& line);
    void Rewind();

    CFont m_fontTitle;
    CBrush m_brushShadow;
    CBrush m_brushWhite;
    HICON m_hIcon = nullptr;
    // The whole file, read once and bounded; m_bOpen when it could be read.
    std::string m_text;
    size_t m_nPos = 0;
    bool m_bOpen = false;
    int m_nIndex = 0;
};
