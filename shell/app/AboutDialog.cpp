/*
 * Fills and paints the version dialog and builds the system report behind its button. OnInitDialog
 * prepares what the painting needs: the bold font, and the placeholder control handed to
 * m_picture, whose OnPaint then reaches back through m_owner for that font. The report takes a
 * separate path, from memory into a private file and from there to the desktop's viewer.
 * DrawPicture and WriteSystemInformationFile are static and use no dialog state.
 */
#include "shell/app/AboutDialog.h"

#include "foundation/files/TempFiles.h"
#include "foundation/files/Version.h"
#include "framework/core/CodePage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/os/DesktopOpen.h"
#include "framework/os/SafeSaveFile.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "resources/Program/AppCommandDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/CrashReport.h"
#include "shell/app/OlvoApp.h"
#include "ui/dialogs/SystemInfoDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr UINT IDS_PRODUCT_NAME = 128;
// The folder and the name are joined with nothing between them, so the folder's text has to end in
// its own separator.
constexpr char kSystemInfoName[] = "%sSysInfo.txt";
// The picture's own size; it is scaled into the placeholder.
constexpr int kPictureWidth = 440;
constexpr int kPictureHeight = 140;

} // namespace

CAboutDialog::CAboutDialog(CWnd* pParent) : CDialog(IDD_ABOUT, pParent) {}

CAboutDialog::~CAboutDialog() = default;

BEGIN_COMMAND_MAP(CAboutDialog, CDialog)
ON_BN_CLICKED(IDC_ABOUT_SYSTEM_INFO, &CAboutDialog::OnSystemInfo), END_COMMAND_MAP()

                                                                       BOOL CAboutDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* pProduct = GetDlgItem(IDC_ABOUT_PRODUCT);
    if (CFont* pFont = GetFont(); pFont != nullptr && pProduct != nullptr)
    {
        LOGFONT lf{};
        pFont->GetLogFont(&lf);
        // A negative height asks for characters 20 units high, not for a line cell of that height.
        lf.lfHeight = -20;
        lf.lfWeight = FW_BOLD;
        const CString face = Utf8ToCp932("ＭＳ Ｐゴシック");
        // strncpy leaves no closing zero when the name fills the field, so the next line sets the
        // last byte itself.
        std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
        lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
        if (m_fontProduct.CreateFontIndirect(&lf))
            pProduct->SetFont(&m_fontProduct);
    }
    if (pProduct != nullptr)
        pProduct->SetWindowText(LoadProgramString(IDS_PRODUCT_NAME));

    if (CWnd* pVersion = GetDlgItem(IDC_ABOUT_VERSION))
    {
        // The control's own text serves as the format and is then overwritten by the result, so
        // this can run only once per dialog.
        CString strFormat;
        pVersion->GetWindowText(strFormat);
        pVersion->SetWindowText(GetProgramVersionText(strFormat, true));
    }

    AfxSubclassDlgItem(&m_picture, IDC_ABOUT_PICTURE, this);

    // The picture carries the name; the controls only give it its place.
    CWnd* pBitmap = GetDlgItem(IDC_ABOUT_BITMAP);
    if (pProduct != nullptr && pBitmap != nullptr)
    {
        // SetWindowPos wants a child's place in the dialog's client coordinates, hence the
        // conversion of rcName. Of rcBitmap only the size is used, so it may stay in screen
        // coordinates. A name centred at (100, 40) puts a 60 by 20 bitmap at (70, 30).
        CRect rcName;
        pProduct->GetWindowRect(&rcName);
        ScreenToClient(&rcName);
        CRect rcBitmap;
        pBitmap->GetWindowRect(&rcBitmap);
        const CPoint centre = rcName.CenterPoint();
        pBitmap->SetWindowPos(nullptr, centre.x - rcBitmap.Width() / 2, centre.y - rcBitmap.Height() / 2, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pBitmap->ShowWindow(SW_HIDE);
    }
    if (pProduct != nullptr)
        pProduct->ShowWindow(SW_HIDE);
    return TRUE;
}

void CAboutDialog::CPicture::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // OnEraseBkgnd erases nothing, so the white ground has to be laid here before the picture.
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    DrawPicture(&dc, rc, m_owner.m_fontProduct.GetSafeHandle() != nullptr ? &m_owner.m_fontProduct : m_owner.GetFont());
}

void CAboutDialog::DrawPicture(CDC* pDC, const CRect& rcTarget, CFont* pNameFont)
{
    if (rcTarget.IsRectEmpty())
        return;
    // The smaller ratio in steps of 1/10000, so the picture keeps its shape.
    const int nRatio =
        std::min(MulDiv(rcTarget.Width(), 10000, kPictureWidth), MulDiv(rcTarget.Height(), 10000, kPictureHeight));
    // A target of 220 by 140 gives ratios of 5000 and 10000; the smaller makes the picture 220 by
    // 70, with 35 units left free above and below.
    const int cx = MulDiv(kPictureWidth, nRatio, 10000);
    const int cy = MulDiv(kPictureHeight, nRatio, 10000);
    const int x0 = rcTarget.left + (rcTarget.Width() - cx) / 2;
    const int y0 = rcTarget.top + (rcTarget.Height() - cy) / 2;
    const auto X = [&](int x) { return x0 + MulDiv(x, nRatio, 10000); };
    const auto Y = [&](int y) { return y0 + MulDiv(y, nRatio, 10000); };

    // Restored at the end, which takes linePen and themeBrush out of the device context before
    // their destructors run.
    const int nSaved = pDC->SaveDC();
    CPen linePen;
    // The pen is never thinner than 1: at a ratio of 1000 the scaled width rounds to 0.
    linePen.CreatePen(PS_SOLID, std::max(1, MulDiv(3, nRatio, 10000)), RGB(90, 110, 140));
    pDC->SelectObject(&linePen);
    // A theme card heading three cards, as a diagram of the program shows.
    const POINT theme = {220, 38};
    const POINT cards[3] = {{70, 112}, {220, 112}, {370, 112}};
    // Each line starts at y 62, inside the theme card that ends at 64, and the card drawn
    // afterwards covers the joint. It runs down to 76, across, and down to the small card's top at
    // 96.
    for (const POINT& card : cards)
    {
        pDC->MoveTo(X(theme.x), Y(theme.y + 24));
        pDC->LineTo(X(theme.x), Y(76));
        pDC->LineTo(X(card.x), Y(76));
        pDC->LineTo(X(card.x), Y(card.y - 16));
    }
    CBrush themeBrush;
    themeBrush.CreateSolidBrush(RGB(46, 92, 158));
    pDC->SelectObject(&themeBrush);
    // The difference of two mapped points gives a scaled length without the offset x0 or y0, as
    // the corner sizes need.
    pDC->RoundRect(X(theme.x - 120), Y(theme.y - 26), X(theme.x + 120), Y(theme.y + 26), X(16) - X(0), Y(16) - Y(0));
    const COLORREF cardColours[3] = {RGB(250, 214, 120), RGB(160, 210, 150), RGB(240, 160, 150)};
    for (int i = 0; i < 3; ++i)
    {
        CBrush brush;
        brush.CreateSolidBrush(cardColours[i]);
        pDC->SelectObject(&brush);
        pDC->RoundRect(X(cards[i].x - 56), Y(cards[i].y - 16), X(cards[i].x + 56), Y(cards[i].y + 16), X(10) - X(0),
                       Y(10) - Y(0));
        // The brush dies at the end of each turn, so it must be out of the device context by then.
        pDC->SelectStockObject(NULL_BRUSH);
    }
    if (pNameFont != nullptr)
        pDC->SelectObject(pNameFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    CRect rcName(X(theme.x - 120), Y(theme.y - 26), X(theme.x + 120), Y(theme.y + 26));
    const CString strName = LoadProgramString(IDS_PRODUCT_NAME);
    pDC->DrawText(strName, strName.GetLength(), &rcName, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->RestoreDC(nSaved);
}

void CAboutDialog::OnOK()
{
    // GetKeyState is negative while the key is down. A dialog that was shown keeps this one open.
    if (GetKeyState(VK_CONTROL) < 0 && ShowSystemInformationDialog())
        return;
    CDialog::OnOK();
}

bool CAboutDialog::ShowSystemInformationDialog()
{
    CSystemInfoDialog dlg(this);
    const COlvoApp* pApp = GetOlvoApp();
    dlg.m_nOpenDocuments = pApp != nullptr ? pApp->CountedDocuments() : 0;
    return dlg.DoModal() != -1;
}

CString CAboutDialog::WriteSystemInformationFile()
{
    const CString strFolder = GetTempFolder();
    if (strFolder.IsEmpty())
        return CString();
    CString strPath;
    strPath.Format(kSystemInfoName, strFolder.GetString());

    // The report is written to memory first, then saved whole.
    char* pBuffer = nullptr;
    // The stream sets pBuffer and nSize for good only when it is closed, so neither may be read
    // before fclose. The buffer then belongs to this function and is freed below.
    size_t nSize = 0;
    std::FILE* pMemory = open_memstream(&pBuffer, &nSize);
    if (pMemory == nullptr)
        return CString();
    WriteSystemReport(pMemory);
    std::fclose(pMemory);

    // Made for the user alone first; the save keeps the file's mode.
    CreatePrivateFile(strPath);
    bool bSaved = false;
    CSafeSaveFile file;
    CFileException fe;
    if (file.Begin(strPath, &fe))
    {
        // bSaved turns true only after Commit returns; an exception from Write or Commit drops the
        // save and the caller gets "".
        try
        {
            if (nSize > 0)
                file.Write(pBuffer, static_cast<UINT>(nSize));
            file.Commit();
            bSaved = true;
        }
        catch (CException* e)
        {
            file.Abort();
            e->Delete();
        }
    }
    std::free(pBuffer);
    return bSaved ? strPath : CString();
}

// There is no system-information program on this system: the report the
// crash handler writes stands in, opened with the desktop's viewer.
void CAboutDialog::OnSystemInfo()
{
    const CString strPath = WriteSystemInformationFile();
    if (!strPath.IsEmpty())
        OpenWithDesktop(strPath);
}
