/*
 * Loads the whole tips file into m_text and walks it by m_nPos, one line per ReadLine and one tip
 * per ShowNextTip. Opening the dialog skips the version line and as many tips as the stored index
 * says, then shows the one after them; at the end of the text the walk starts over from the first
 * tip. m_nIndex and m_nPos must advance together, since the index is what OK stores for the next
 * time.
 */
#include "ui/dialogs/OnePointDialog.h"

#include "foundation/files/Paths.h"
#include "framework/core/FileBytes.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/Icon.h"
#include "framework/gdi/SysColor.h"
#include "framework/os/Profile.h"
#include "framework/win/Static.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr const char* kSection = "OnePoint";
// A tips file is a page of text; a larger one is not ours.
constexpr ULONGLONG kMaxTipsBytes = 1 << 20;
constexpr int kIconSize = 48;

// Null and empty paths are turned down before any file is read. The bytes are kept unconverted;
// they can still be split at line feeds, because no two-byte character of code page 932 contains
// that byte.
bool ReadTips(const char* pszPath, std::string& text)
{
    std::vector<BYTE> bytes;
    if (pszPath == nullptr || *pszPath == '\0' || !ReadFileBytes(pszPath, bytes, kMaxTipsBytes))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// The first line of the text without its line end.
std::string FirstLine(const std::string& text)
{
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

COnePointDialog::COnePointDialog(CWnd* pParent)
    : CDialog(IDD_ONE_POINT, pParent), m_strTipsFile(GetProgramFolderFile("OnePoint.txt"))
{
}

COnePointDialog::~COnePointDialog()
{
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

BEGIN_COMMAND_MAP(COnePointDialog, CDialog)
ON_BN_CLICKED(IDC_ONE_POINT_NEXT, &COnePointDialog::OnNext),
    END_COMMAND_MAP()

        bool COnePointDialog::IsDueAtStartup(const char* pszTipsFile)
{
    std::string text;
    if (!ReadTips(pszTipsFile, text))
        return false;
    const std::string version = FirstLine(text);
    if (CString(version.c_str()) != GetProfileString(kSection, "Version", ""))
    {
        // The index goes back to 0 because a position in the old file says nothing about the new
        // one. Recording the version lets the next start fall through to "Show".
        WriteProfileInt(kSection, "Show", 1);
        WriteProfileInt(kSection, "Index", 0);
        WriteProfileString(kSection, "Version", version.c_str());
        return true;
    }
    return GetProfileInt(kSection, "Show", 1) != 0;
}

bool COnePointDialog::ReadLine(std::string& line)
{
    if (m_nPos >= m_text.size())
        return false;
    size_t nEnd = m_text.find('\n', m_nPos);
    if (nEnd == std::string::npos)
        nEnd = m_text.size();
    line.assign(m_text, m_nPos, nEnd - m_nPos);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Steps over the line feed. For a last line without one this gives size + 1, which the test at
    // the top still takes as the end.
    m_nPos = nEnd + 1;
    return true;
}

void COnePointDialog::Rewind()
{
    m_nPos = 0;
}

BOOL COnePointDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CFont* pFont = GetFont(); pFont != nullptr)
    {
        LOGFONT lf{};
        pFont->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        lf.lfHeight *= 2;
        if (m_fontTitle.CreateFontIndirect(&lf))
            GetDlgItem(IDC_ONE_POINT_TITLE)->SetFont(&m_fontTitle);
    }
    m_brushShadow.CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    m_brushWhite.CreateSolidBrush(RGB(255, 255, 255));
    m_hIcon = static_cast<HICON>(OlvoLoadImage(352, IMAGE_ICON, kIconSize, kIconSize, 0));
    if (auto* pIcon = static_cast<CStatic*>(GetDlgItem(IDC_ONE_POINT_ICON)); pIcon != nullptr && m_hIcon != nullptr)
        pIcon->SetIcon(m_hIcon);
    if (CWnd* pFrame = GetDlgItem(IDC_ONE_POINT_FRAME))
    {
        CRect rc;
        pFrame->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.InflateRect(1, 1);
        pFrame->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
    }

    CheckDlgButton(IDC_ONE_POINT_SHOW, GetProfileInt(kSection, "Show", 0) != 0 ? BST_CHECKED : BST_UNCHECKED);
    m_nIndex = std::max(0, static_cast<int>(GetProfileInt(kSection, "Index", 0)));

    m_bOpen = ReadTips(m_strTipsFile, m_text);
    if (!m_bOpen)
    {
        // The template's text says the tips are missing.
        m_nIndex = -1;
        return TRUE;
    }
    std::string line;
    ReadLine(line); // the version
    // Each pass skips one tip by reading up to its empty line: with index 2, two empty lines are
    // passed and m_nPos stands on the third tip. When the text ends first, the index drops to 0
    // and ShowNextTip, finding nothing left to read, starts again from the first tip.
    for (int i = 0; i < m_nIndex; ++i)
    {
        bool bEnded = true;
        while (ReadLine(line))
        {
            if (line.empty())
            {
                bEnded = false;
                break;
            }
        }
        if (bEnded)
        {
            m_nIndex = 0;
            break;
        }
    }
    ShowNextTip();
    return TRUE;
}

bool COnePointDialog::ShowNextTip()
{
    bool bOk = true;
    std::string line;
    if (!ReadLine(line))
    {
        m_nIndex = 0;
        Rewind();
        ReadLine(line); // the version
        bOk = false;
        if (!ReadLine(line))
            line.clear();
    }
    std::string tip;
    // The empty line that ends a tip is consumed here, so the next call starts on the following
    // tip's first line.
    while (!line.empty())
    {
        tip += line;
        tip += '\n';
        if (!ReadLine(line))
            break;
    }
    SetDlgItemText(IDC_ONE_POINT_TEXT, tip.c_str());
    return bOk;
}

void COnePointDialog::OnNext()
{
    if (!m_bOpen)
        return;
    // Counted before the call, because ShowNextTip sets the index back to 0 when it wraps.
    ++m_nIndex;
    ShowNextTip();
}

void COnePointDialog::OnOK()
{
    WriteProfileInt(kSection, "Show", IsDlgButtonChecked(IDC_ONE_POINT_SHOW) == BST_CHECKED ? 1 : 0);
    // Stores the tip after the one shown: 4 becomes 5, and the -1 of an unreadable file becomes 0.
    WriteProfileInt(kSection, "Index", m_nIndex + 1);
    CDialog::OnOK();
}

HBRUSH COnePointDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    switch (pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0)
    {
    case IDC_ONE_POINT_TITLE_BACK:
    case IDC_ONE_POINT_TEXT_BACK:
    case IDC_ONE_POINT_TITLE:
    case IDC_ONE_POINT_TEXT:
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkColor(RGB(255, 255, 255));
        // The brushes are members because the handle returned here is used after this call has
        // ended.
        return m_brushWhite;
    case IDC_ONE_POINT_ICON:
        pDC->SetBkColor(GetSysColor(COLOR_BTNSHADOW));
        return m_brushShadow;
    default:
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
}
