/*
 * Draws a column of four places and turns mouse clicks into folder changes. The constructor fills
 * the entries with icons, label ids and the paths known at that time. The mouse handlers then only
 * update the hot, pressed and selected indexes, where -1 means none, and ask for a repaint;
 * OnPaint derives the look of each cell from those three. A completed click goes through
 * ChoosePlace to the handler set by the owner, and the owner reports the folder shown back through
 * SelectPlaceByPath.
 */
#include "folders/dialogs/PlaceBar.h"

#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Icon.h"
#include "framework/gdi/SysColor.h"
#include "framework/os/SpecialFolders.h"
#include "framework/win/PaintDc.h"
#include "resources/Tamble/Tamble.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CPlaceBar, CWnd)

namespace
{

// The artwork, the image list and the cell layout all rely on this one size.
constexpr int kIconSize = 32;

struct PlaceDef
{
    UINT nLabel;
    UINT nFolderValue; // 0: no folder value
};

// The position in this table is the place's index, which also picks the drawing in PlaceIcon. The
// ids 40132 and 40127 are compared by value further down, so changing them here means changing
// those tests too.
constexpr PlaceDef kPlaces[CPlaceBar::kPlaceCount] = {
    {40130, 40132}, // 最近使ったファイル, "Recent"
    {40091, 40135}, // マイ ドキュメント, "Personal"
    {40127, 0},     // マイ コンピュータ
    {40521, 0},     // マイ ネットワーク
};

// Our own artwork for the four places, drawn at the system icon size.
QImage PlaceIcon(int nPlace)
{
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    switch (nPlace)
    {
    // The ellipse spans 14.5 to 29.5 both ways, so its centre is (22, 22), where both hands start.
    case 0: // a document with a clock
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(5.5, 3.5, 17, 23));
        p.setBrush(QColor(255, 214, 90));
        p.drawEllipse(QRectF(14.5, 14.5, 15, 15));
        p.drawLine(QPointF(22, 22), QPointF(22, 17));
        p.drawLine(QPointF(22, 22), QPointF(26, 22));
        break;
    // Painting order makes the picture: the front panel, drawn last from y 13.5, covers the lower
    // part of the page, which reaches down to 18.5.
    case 1: // a folder holding a page
    {
        p.setBrush(QColor(236, 190, 80));
        p.drawRect(QRectF(2.5, 8.5, 27, 19));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(7.5, 4.5, 16, 14));
        p.setBrush(QColor(246, 206, 104));
        p.drawRect(QRectF(2.5, 13.5, 27, 14));
        break;
    }
    case 2: // a monitor
        p.setBrush(QColor(90, 140, 210));
        p.drawRect(QRectF(3.5, 4.5, 25, 17));
        p.setBrush(QColor(180, 180, 180));
        p.drawRect(QRectF(12.5, 21.5, 7, 4));
        p.drawRect(QRectF(7.5, 25.5, 17, 3));
        break;
    default: // a globe over two linked monitors
        p.setBrush(QColor(120, 190, 120));
        p.drawEllipse(QRectF(9.5, 2.5, 13, 13));
        p.drawLine(QPointF(16, 2.5), QPointF(16, 15.5));
        p.drawLine(QPointF(9.5, 9), QPointF(22.5, 9));
        p.setBrush(QColor(90, 140, 210));
        p.drawRect(QRectF(1.5, 18.5, 11, 8));
        p.drawRect(QRectF(19.5, 18.5, 11, 8));
        p.drawLine(QPointF(12.5, 22.5), QPointF(19.5, 22.5));
        break;
    }
    return image;
}

bool IsFolder(const CString& path)
{
    struct stat st
    {
    };
    // stat follows links, so a link to a folder counts as a folder; any failure of stat counts as
    // no folder.
    return !path.IsEmpty() && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

CPlaceBar::CPlaceBar()
{
    m_images.Create(kIconSize, kIconSize, ILC_COLOR32, kPlaceCount, 0);
    for (int i = 0; i < kPlaceCount; ++i)
    {
        // The handle is needed only for the Add call, and the index Add returns is what DrawPlace
        // uses later.
        HICON hIcon = CreateIconFromImage(PlaceIcon(i));
        m_places[i].nIcon = m_images.Add(hIcon);
        DestroyIcon(hIcon);
        m_places[i].nLabel = kPlaces[i].nLabel;
        // One place uses the recent folder, which this call may create on disk, and another looks
        // its folder up by the name held in the string resource. A value of 0 leaves strPath
        // empty, and GetPlaceFolder then finds the folder on demand.
        if (kPlaces[i].nFolderValue == 40132)
            m_places[i].strPath = GetRecentFolder();
        else if (kPlaces[i].nFolderValue != 0)
            m_places[i].strPath = GetUserShellFolder(OlvoLoadString(kPlaces[i].nFolderValue));
    }
}

CPlaceBar::~CPlaceBar() = default;

// The second IsFolder test accepts a folder that another process made between the first test and
// mkdir. mkdir creates the last level only, so the parent must already exist.
CString CPlaceBar::GetRecentFolder()
{
    const CString strFolder = GetAppDataFilePath("Recent");
    if (strFolder.IsEmpty())
        return CString();
    // Private to the user: it names the documents the user worked on.
    if (!IsFolder(strFolder) && ::mkdir(strFolder, 0700) != 0 && !IsFolder(strFolder))
        return CString();
    return strFolder;
}

CString CPlaceBar::GetNetworkFolder()
{
    // The desktop's mounts of network shares live in the user's runtime
    // folder.
    CString strFolder;
    // Only an absolute path is accepted from the environment. Otherwise the usual location is
    // built from the user id, so user 1000 gets /run/user/1000/gvfs.
    if (const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR"); pszRuntime != nullptr && pszRuntime[0] == '/')
        strFolder = CString(pszRuntime) + "/gvfs";
    else
        strFolder.Format("/run/user/%u/gvfs", static_cast<unsigned>(::getuid()));
    return IsFolder(strFolder) ? strFolder : CString();
}

// Links are named after the last path component, so adding /a/plan.txt and then /b/plan.txt leaves
// one link, to the second.
bool CPlaceBar::AddRecentDocument(LPCSTR lpszPath)
{
    const CString strFolder = GetRecentFolder();
    if (strFolder.IsEmpty() || lpszPath == nullptr || lpszPath[0] != '/')
        return false;
    // The leading '/' checked above guarantees that strrchr finds something. A path ending in '/'
    // gives an empty name and is refused.
    const char* pszName = std::strrchr(lpszPath, '/') + 1;
    if (*pszName == '\0')
        return false;
    // An existing link of that name is removed first, because symlink fails when the name is
    // taken.
    const CString strLink = JoinPath(strFolder, pszName);
    ::unlink(strLink);
    return ::symlink(lpszPath, strLink) == 0;
}

BOOL CPlaceBar::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(WS_EX_CLIENTEDGE, "PlaceBar", "", WS_CHILD | WS_VISIBLE, rect, pParentWnd, nID);
}

CString CPlaceBar::GetPlaceLabel(int nIndex) const
{
    if (nIndex < 0 || nIndex >= kPlaceCount)
        return CString();
    const CString strLabel = OlvoLoadString(m_places[nIndex].nLabel);
    const int nBlank = strLabel.Find(' ');
    // Only the first blank splits the text, so "a b c" becomes "b c"; a text without one is
    // returned whole.
    return nBlank < 0 ? strLabel : strLabel.Mid(nBlank + 1);
}

CString CPlaceBar::GetPlaceFolder(int nIndex) const
{
    if (nIndex < 0 || nIndex >= kPlaceCount)
        return CString();
    if (!m_places[nIndex].strPath.IsEmpty())
        return m_places[nIndex].strPath;
    // The network folder is looked up at each call, so shares mounted after the bar was built are
    // found.
    return m_places[nIndex].nLabel == 40127 ? CString("/") : GetNetworkFolder();
}

void CPlaceBar::SelectPlaceByPath(LPCSTR lpszPath)
{
    // Entries without a stored path are skipped, and a null path matches nothing, which clears the
    // selection. The whole path must match; a subfolder of a place does not select it.
    int nFound = -1;
    for (int i = 0; i < kPlaceCount && lpszPath != nullptr; ++i)
        if (!m_places[i].strPath.IsEmpty() && m_places[i].strPath.CompareNoCase(lpszPath) == 0)
        {
            nFound = i;
            break;
        }
    if (nFound == m_nSelected)
        return;
    m_nSelected = nFound;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

CRect CPlaceBar::GetPlaceRect(int nIndex) const
{
    CRect rc;
    GetClientRect(&rc);
    // Integer division may leave pixels below the last cell: a height of 226 gives cells of 56 and
    // 2 spare rows, for which PlaceFromPoint returns -1.
    const int nHeight = rc.Height() / kPlaceCount;
    return CRect(0, nIndex * nHeight, rc.Width(), (nIndex + 1) * nHeight);
}

int CPlaceBar::PlaceFromPoint(CPoint point) const
{
    // PtInRect leaves out the bottom edge, so a point on the border of two cells belongs to the
    // lower one only.
    for (int i = 0; i < kPlaceCount; ++i)
        if (GetPlaceRect(i).PtInRect(point))
            return i;
    return -1;
}

LRESULT CPlaceBar::OnNcHitTest(CPoint)
{
    // The bar's edge counts as client area too, so the mouse handlers also receive points outside
    // the client rectangle and test for them.
    return HTCLIENT;
}

void CPlaceBar::DrawPlace(CDC* pDC, int nIndex, bool bSunken)
{
    const CRect rcCell = GetPlaceRect(nIndex);
    pDC->FillSolidRect(rcCell, GetSysColor(COLOR_BTNSHADOW));
    CFont* pOldFont = static_cast<CFont*>(pDC->SelectStockObject(DEFAULT_GUI_FONT));
    pDC->SetTextColor(GetSysColor(COLOR_WINDOW));
    pDC->SetBkMode(TRANSPARENT);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int nShift = bSunken ? 1 : 0;
    // Icon and label are centred as one block: a cell of 56 with text 16 high puts the icon at 4
    // and the label at 36. A sunken cell shifts both by one pixel right and down.
    const int nTop = rcCell.top + (rcCell.Height() - tm.tmHeight - kIconSize) / 2 + nShift;
    m_images.Draw(pDC, m_places[nIndex].nIcon, CPoint(rcCell.left + (rcCell.Width() - kIconSize) / 2 + nShift, nTop),
                  ILD_TRANSPARENT);
    CRect rcText(rcCell.left + nShift, nTop + kIconSize, rcCell.right + nShift, nTop + kIconSize + tm.tmHeight);
    pDC->DrawText(GetPlaceLabel(nIndex), rcText, DT_CENTER | DT_SINGLELINE);
    if (bSunken)
        pDC->Draw3dRect(rcCell, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    // The old font goes back because OnPaint uses the same device context for the other cells.
    pDC->SelectObject(pOldFont);
}

void CPlaceBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, GetSysColor(COLOR_BTNSHADOW));
    // A pressed cell is sunken only while the pointer is on it, so dragging away raises it again
    // and dragging back sinks it. The raised frame below is left out during a press and on the
    // selected cell.
    for (int i = 0; i < kPlaceCount; ++i)
        DrawPlace(&dc, i, i == m_nSelected || (i == m_nPressed && i == m_nHot));
    if (m_nHot >= 0 && m_nHot != m_nSelected && m_nPressed < 0)
        dc.Draw3dRect(GetPlaceRect(m_nHot), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
}

void CPlaceBar::RedrawPlaces()
{
    // No erase is needed, as OnPaint fills the whole client area itself.
    Invalidate(FALSE);
}

void CPlaceBar::OnLButtonDown(UINT, CPoint point)
{
    // With the capture held, the button's release arrives here even when it happens outside the
    // bar.
    SetCapture();
    m_nHot = PlaceFromPoint(point);
    m_nPressed = m_nHot;
    RedrawPlaces();
}

void CPlaceBar::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    const int nCell = rc.PtInRect(point) ? PlaceFromPoint(point) : -1;
    // With no press under way the capture serves hovering: it keeps moves coming after the pointer
    // leaves, so the hot cell can be cleared and the capture given up. During a press only m_nHot
    // changes, and the capture stays until the button is released.
    if (!(nFlags & MK_LBUTTON) || m_nPressed < 0)
    {
        if (GetCapture() == nullptr)
            SetCapture();
        if (nCell < 0)
        {
            if (GetCapture() == this)
                ReleaseCapture();
            m_nHot = -1;
            RedrawPlaces();
        }
        else if (nCell != m_nHot)
        {
            m_nHot = nCell;
            RedrawPlaces();
        }
        return;
    }
    if (nCell != m_nHot)
    {
        m_nHot = nCell;
        RedrawPlaces();
    }
}

void CPlaceBar::OnLButtonUp(UINT, CPoint point)
{
    // Without the capture, this release does not end a press that the bar is tracking.
    if (GetCapture() != this)
        return;
    ReleaseCapture();
    CRect rc;
    GetClientRect(&rc);
    m_nHot = rc.PtInRect(point) ? PlaceFromPoint(point) : -1;
    // Pressing on cell 1 and releasing on cell 2 chooses nothing. The pressed index is cleared
    // only after this test has used it.
    if (m_nPressed >= 0 && m_nPressed == m_nHot)
        ChoosePlace(m_nPressed);
    m_nHot = -1;
    m_nPressed = -1;
    Invalidate();
}

void CPlaceBar::ChoosePlace(int nIndex)
{
    // Stored before the handler runs, so a SelectPlaceByPath call made during the handler has the
    // last word. OnLButtonUp repaints afterwards.
    m_nSelected = nIndex;
    const CString strFolder = GetPlaceFolder(nIndex);
    if (!strFolder.IsEmpty() && m_onPlace)
        m_onPlace(strFolder);
}
