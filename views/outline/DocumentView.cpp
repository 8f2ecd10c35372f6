/*
 * Lays the current page's elements out as numbered text on paper sheets and paints one sheet at a
 * time. Layout measures first, leaving heights in each element's DocumentDispPos and number boxes
 * in m_numberRects. Painting goes from OnDraw through PaintSheet and DrawScaled to DrawParagraph,
 * which stacks those heights from sheet 1 onward, starts new sheets and draws what falls on the
 * current one. Changed text or zoom therefore needs Layout before a paint. A sheet total of 0
 * means not yet counted, and the next window paint counts it.
 */
#include "views/outline/DocumentView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/device/ColorUtil.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/Icon.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Tamble/Tamble.h"
#include "ui/controls/TextEntry.h"
#include "views/base/FrameServices.h"
#include "views/outline/OutlineParagraphs.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNCREATE(CDocumentView, COlvoView)

int CDocumentView::s_nSlideStepsForTesting = 0;

namespace
{
// The system colour of the application's workspace (the desk).
constexpr int kColorAppWorkspace = 12;
// The colours of the stock dark-grey and light-grey brushes.
constexpr COLORREF kDarkGray = RGB(64, 64, 64);
constexpr COLORREF kLightGray = RGB(192, 192, 192);
// The drawing flag that leaves the marks out (a picture of the page).
constexpr DWORD kNoMarks = 0x80;

// Converts tenths of a millimetre to pixels at 86 per inch, 254 tenths being an inch. A width of
// 2100 gives 711 at 100 % and 355 at 50 %: the full size is rounded down first and the zoomed size
// again.
int Scale(int nTenthMm, int nZoom)
{
    int n = nTenthMm * 86 / 254;
    if (nZoom != 100)
        n = n * nZoom / 100;
    return n;
}

bool MeetsClip(const RECT& rc, const RECT* pClip)
{
    // No clip, or an empty one, means that everything is drawn. Otherwise the vertical extent
    // alone decides: 10 to 30 does not meet a clip of 30 to 50, since touching edges do not count.
    if (pClip == nullptr || pClip->left >= pClip->right || pClip->top >= pClip->bottom)
        return true;
    return rc.top < pClip->bottom && pClip->top < rc.bottom;
}

// The font context of the element's document style, null when it cannot
// be made.
CFontContext* DocumentFont(COlvoObject* pElement, CDC* pDC, int nZoom, DWORD dwFlags)
{
    try
    {
        // A context returned from here must be given back with COlvoObject::ReleaseFontContext.
        return pElement->GetFontContext(pDC, nZoom, dwFlags, false);
    }
    catch (CException* e)
    {
        e->Delete();
        return nullptr;
    }
}

HBITMAP IconBitmap(UINT nIcon)
{
    HICON hIcon = OlvoLoadIcon(nIcon);
    if (hIcon == nullptr)
        return nullptr;
    const CSize size = GetIconSize(hIcon);
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return nullptr;
    CBitmap bitmap;
    // The bitmap starts in the button's face colour, which then shows wherever the icon is
    // transparent.
    if (!bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy, ::GetSysColor(COLOR_BTNFACE)))
        return nullptr;
    CBitmap* pOld = dc.SelectObject(&bitmap);
    DrawIconEx(dc.GetSafeHdc(), 0, 0, hIcon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    // The bitmap must leave the context before it is detached. From there on the caller owns the
    // handle.
    dc.SelectObject(pOld);
    return static_cast<HBITMAP>(bitmap.Detach());
}
} // namespace

// What one drawing walk carries along.
struct CDocumentView::PaintWalk
{
    CDC* pDC = nullptr;
    // The walk begins at sheet 1 whichever sheet is wanted: nSheet is the one to draw, nCount the
    // one reached so far, and y the next free line on it.
    int nSheet = 1;
    int nZoom = 100;
    int nWidth = 0;
    int nHeight = 0;
    DWORD dwFlags = 0;
    const RECT* pClip = nullptr;
    COlvoPage* pPage = nullptr;
    int y = 1;
    int nCount = 1;
    bool bMarks = false;
};

CDocumentView::CDocumentView()
{
    m_penMark.CreatePen(PS_SOLID, 1, GetGrayColor());
}

CDocumentView::~CDocumentView() = default;

int CDocumentView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (COlvoView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The buttons start without a size; RecalcLayout places them beneath the scroll bar.
    const CRect rcEmpty(0, 0, 0, 0);
    const struct
    {
        CButton* pButton;
        UINT nID;
        UINT nIcon;
    } buttons[] = {{&m_btnPrev, IDC_SHEET_PREV, IDI_SHEET_PREV},
                   {&m_btnGoto, IDC_SHEET_GOTO, IDI_SHEET_GOTO},
                   {&m_btnNext, IDC_SHEET_NEXT, IDI_SHEET_NEXT}};
    for (size_t i = 0; i < std::size(buttons); ++i)
    {
        const auto& b = buttons[i];
        b.pButton->Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP, rcEmpty, this, b.nID);
        if (HBITMAP hBitmap = IconBitmap(b.nIcon))
        {
            // The member owns the bitmap while the button shows it, and an earlier image is freed
            // before the new one is attached.
            m_buttonImages[i].DeleteObject();
            m_buttonImages[i].Attach(hBitmap);
            b.pButton->SetBitmap(hBitmap);
        }
    }
    return 0;
}

void CDocumentView::OnDestroy()
{
    // Typing in place is ended while the view's window still exists.
    if (m_pEntry)
        EndInPlaceEdit(true);
    COlvoView::OnDestroy();
}

int CDocumentView::GetZoom() const
{
    const COlvoDoc* pDoc = GetDocument();
    // Never below 1, and 100 without a document, so sizes can be scaled by it without further
    // checks.
    return pDoc != nullptr ? std::max(pDoc->GetPercentage(), 1) : 100;
}

CSize CDocumentView::GetTextArea(int nZoom) const
{
    const FormData* pForm = GetCurrentForm();
    if (pForm == nullptr)
        return CSize(0, 0);
    // The margins are taken off before scaling, so the result can differ by a pixel from
    // subtracting scaled margins. Width 2100 with margins of 200 leaves 1700, which is 575 pixels
    // at 100 %.
    return CSize(Scale(pForm->Width - pForm->Margin.left - pForm->Margin.right, nZoom),
                 Scale(pForm->Height - pForm->Margin.top - pForm->Margin.bottom, nZoom));
}

CRect CDocumentView::GetSheetRect(int nZoom) const
{
    const FormData* pForm = GetCurrentForm();
    if (pForm == nullptr)
        return CRect(0, 0, 0, 0);
    // The origin is the corner of the text area, so the paper begins at negative coordinates. A
    // left margin of 200 puts the left edge at -67, and a width of 2100 puts the right edge at
    // 644.
    const int left = -Scale(pForm->Margin.left, nZoom);
    const int top = -Scale(pForm->Margin.top, nZoom);
    return CRect(left, top, left + Scale(pForm->Width, nZoom), top + Scale(pForm->Height, nZoom));
}

CPoint CDocumentView::ToSheet(CPoint point) const
{
    // OnDraw sets the window origin to the scroll position; adding it here takes a client point to
    // the same coordinates.
    return point + GetScrollPosition();
}

CRect CDocumentView::GetNumberRect(const COlvoObject* pElement) const
{
    const auto it = m_numberRects.find(pElement);
    return it != m_numberRects.end() ? it->second : CRect(0, 0, 0, 0);
}

void CDocumentView::SetCurrentSheet(int nSheet)
{
    nSheet = std::max(nSheet, 1);
    // While the total is unknown there is no upper limit to hold the number to.
    if (m_nSheetTotal > 0)
        nSheet = std::min(nSheet, m_nSheetTotal);
    m_nCurrentSheet = nSheet;
}

// ---- measuring

void CDocumentView::MeasureTitleAndNote(CDC* pDC, int nTextWidth)
{
    COlvoDoc* pDoc = GetDocument();
    const int nZoom = GetZoom();
    const DWORD dwFlags = static_cast<DWORD>(GetDisplayMode());
    if (COlvoObject* pTheme = pDoc->FindFirstViewMapObject(TRUE))
    {
        RECT& pos = pTheme->m_ObjectData.DocumentDispPos;
        // The size is stored at the origin and DrawScaled gives it its place. If no font can be
        // made the title keeps an empty box and takes up no height.
        pos = CRect(0, 0, 0, 0);
        if (CFontContext* pContext = DocumentFont(pTheme, pDC, nZoom, dwFlags))
        {
            const CString text = WrapTextToWidth(pDC, pContext, pTheme->GetStepNameAndText(true), nTextWidth, 10);
            const CSize size = MeasureText(pDC, pContext, text, true);
            pos.right = size.cx;
            pos.bottom = size.cy;
            COlvoObject::ReleaseFontContext(pContext);
        }
    }
    if (COlvoObject* pNote = pDoc->FindFirstOverviewObject(TRUE))
    {
        RECT& pos = pNote->m_ObjectData.DocumentDispPos;
        pos = CRect(0, 0, 0, 0);
        const CSize size = pNote->MeasureDataInfo(pDC, nZoom);
        pos.right = size.cx;
        pos.bottom = size.cy;
    }
}

void CDocumentView::MeasureParagraph(CDC* pDC, COlvoObject* pElement, int nCounter, int nTextWidth, bool bNumbersOnly)
{
    COlvoPage* pPage = GetCurrentPage();
    const int nZoom = GetZoom();
    CFontContext* pContext = DocumentFont(pElement, pDC, nZoom, static_cast<DWORD>(GetDisplayMode()));
    if (pContext == nullptr)
    {
        // Without a font the paragraph gets height 0, so it adds no text height to the sheet.
        pElement->m_ObjectData.DocumentDispPos = CRect(0, 0, 0, 0);
        return;
    }
    // Counter 0: the number stays as last measured (typing in place).
    CRect rcNumber;
    const auto known = m_numberRects.find(pElement);
    if (nCounter == 0 && known != m_numberRects.end())
        rcNumber = known->second;
    else
    {
        int nDepth = 0;
        // The number is made here for its size; DrawParagraph makes it again when it draws.
        const CString number = Outline::HeadingNumber(*pPage, *pElement, std::max(nCounter, 1), &nDepth);
        const CSize numberSize = number.IsEmpty() ? CSize(0, 0) : MeasureText(pDC, pContext, number, false);
        // Indents by 32 pixels a level plus one: depth 2 starts at 65 at 100 % and at 32 at 50 %.
        const int nLeft = (std::max(nDepth, 0) * 32 + 1) * nZoom / 100;
        rcNumber = CRect(nLeft, 0, nLeft + numberSize.cx, numberSize.cy);
        m_numberRects[pElement] = rcNumber;
    }
    // When numbers alone are measured, the text's box and height stay as they were.
    if (!bNumbersOnly)
    {
        // The text begins where the number ends. With a text width of 575 and a number ending at
        // 85, lines wrap at 490.
        const CString text = WrapTextToWidth(pDC, pContext, pElement->GetText(false), nTextWidth - rcNumber.right, 10);
        int nHeight = MeasureText(pDC, pContext, text, true).cy;
        // An empty paragraph still takes one line, so it can be seen and selected.
        if (nHeight == 0)
            nHeight = pContext->m_nLineHeight;
        pElement->m_ObjectData.DocumentDispPos = CRect(rcNumber.right, 0, nTextWidth, nHeight);
    }
    COlvoObject::ReleaseFontContext(pContext);
}

void CDocumentView::Layout(CDC* pDC, bool bNumbersOnly)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr || GetCurrentForm() == nullptr)
        return;
    BeginWaitCursor();
    std::unique_ptr<CClientDC> client;
    CDC screen;
    // A caller without a context gets the window's own, or a memory context before the window
    // exists. Both live until the method ends.
    if (pDC == nullptr)
    {
        if (GetSafeHwnd() != nullptr)
        {
            client = std::make_unique<CClientDC>(this);
            pDC = client.get();
        }
        else
        {
            screen.CreateCompatibleDC(nullptr);
            pDC = &screen;
        }
    }
    const int nTextWidth = GetTextArea(GetZoom()).cx;
    if (nTextWidth <= 0)
    {
        EndWaitCursor();
        return;
    }
    MeasureTitleAndNote(pDC, nTextWidth);
    struct Measure
    {
        CDocumentView& view;
        CDC* pDC;
        int nTextWidth;
        bool bNumbersOnly;
        void Group(COlvoObject* pParent, int nNesting)
        {
            // The limits on depth, siblings and chain length end the walk even if damaged links
            // run in a circle.
            if (nNesting >= Outline::kMaxDepth)
                return;
            int n = 0;
            for (COlvoObject* c = pParent->GetChild(); c != nullptr && n < Outline::kMaxSiblings; c = c->GetYounger())
            {
                if (!Outline::IsParagraph(*c))
                    continue;
                // Elements that are not paragraphs use up no number, and their children are not
                // visited.
                view.MeasureParagraph(pDC, c, ++n, nTextWidth, bNumbersOnly);
                Group(c, nNesting + 1);
            }
        }
    } measure{*this, pDC, nTextWidth, bNumbersOnly};
    int n = 0;
    int nChain = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && nChain < (1 << 22); p = p->GetNext(), ++nChain)
    {
        if (!Outline::IsTopLevelParagraph(*p))
            continue;
        MeasureParagraph(pDC, p, ++n, nTextWidth, bNumbersOnly);
        measure.Group(p, 0);
    }
    EndWaitCursor();
}

// ---- drawing

CRect CDocumentView::CalcMarkRect(const RECT& rcNumber, int nTop, int nZoom)
{
    // The side is three times a whole number, so DrawMark can divide it evenly. Height 16 gives
    // thirds of 4 and a side of 12, placed 2 pixels down. Height 10 would give thirds of 2, so the
    // later formulas are tried until 10 - 1 gives 3 and a side of 9.
    const int d = rcNumber.bottom - rcNumber.top;
    int b = (d - 4) / 3;
    if (b < 3)
        b = (d - 2) / 3;
    if (b < 3)
        b = (d - 1) / 3;
    if (b < 3)
        b = d / 3;
    const int nSide = 3 * b;
    // Keeps a gap of 3 pixels at 100 % between the mark and the number.
    const int right = rcNumber.left - nZoom * 3 / 100;
    const int top = nTop + (d - nSide + 1) / 2;
    return CRect(right - nSide, top, right, top + nSide);
}

void CDocumentView::DrawMark(CDC* pDC, int x, int y, int a, int nState)
{
    const int b = a / 3;
    // One pixel larger than the side, because the outline also covers the points at distance a.
    pDC->FillSolidRect(x, y, a + 1, a + 1, RGB(255, 255, 255));
    std::vector<POINT> pts;
    // State 1 is a flat bar, state 2 a cross and any other a small square in the middle. With a
    // side of 12 the bar runs from (0, 4) to (12, 8). The outline uses the pen that the caller
    // selected.
    if (nState == 1)
        pts = {{0, b}, {a, b}, {a, 2 * b}, {0, 2 * b}};
    else if (nState == 2)
        pts = {{b, 0},     {2 * b, 0}, {2 * b, b}, {a, b},     {a, 2 * b}, {2 * b, 2 * b},
               {2 * b, a}, {b, a},     {b, 2 * b}, {0, 2 * b}, {0, b},     {b, b}};
    else
        pts = {{b, b}, {2 * b, b}, {2 * b, 2 * b}, {b, 2 * b}};
    for (POINT& pt : pts)
    {
        pt.x += x;
        pt.y += y;
    }
    pDC->Polygon(pts.data(), static_cast<int>(pts.size()));
}

// Places one paragraph and then its children, depth first. False ends the whole walk, not just
// this branch; nCounter moves on for the next sibling.
bool CDocumentView::DrawParagraph(PaintWalk& walk, COlvoObject* pElement, int& nCounter, int nNesting)
{
    ObjectData& data = pElement->m_ObjectData;
    const int nHeight = data.DocumentDispPos.bottom - data.DocumentDispPos.top;
    // A paragraph is not split between sheets. On a sheet 500 high, one of height 30 at y 480
    // would end at 510, so it goes to the top of the next sheet.
    if (walk.y + nHeight > walk.nHeight)
    {
        walk.y = 1;
        ++walk.nCount;
    }
    // Place and sheet number are stored for each paragraph the walk reaches, also for those on
    // other sheets. The height is kept, so the next paint can stack them again without measuring.
    data.DocumentDispPos.top = walk.y;
    data.DocumentDispPos.bottom = walk.y + nHeight;
    data.DocumetPageNo = walk.nCount;
    const CRect rc(data.DocumentDispPos);
    const bool bOnSheet = walk.nCount == walk.nSheet;
    const bool bMeets = MeetsClip(rc, walk.pClip);
    if (bOnSheet)
    {
        // The boxes and elements are parallel lists with matching indexes. They are filled before
        // the clip is considered, so a small repaint still records paragraphs it does not draw.
        m_aParaRects.push_back(rc);
        m_aParaObjects.push_back(pElement);
        if (walk.bMarks)
        {
            CRect rcNumber = GetNumberRect(pElement);
            const CRect rcMark = CalcMarkRect(rcNumber, walk.y, walk.nZoom);
            const bool bChild = pElement->GetChild() != nullptr;
            // A mark is recorded only where there are children and IsIslandExpanded holds. The
            // others get the small square and no entry in the lists.
            if (bChild && pElement->IsIslandExpanded())
            {
                m_aMarkRects.push_back(rcMark);
                m_aMarkObjects.push_back(pElement);
            }
            if (bMeets)
            {
                const int nState = !bChild || !pElement->IsIslandExpanded()      ? 0
                                   : (data.Status & ObjectData::StatusCollapsed) ? 2
                                                                                 : 1;
                CPen* pOld = walk.pDC->SelectObject(&m_penMark);
                DrawMark(walk.pDC, rcMark.left, rcMark.top, rcMark.Width(), nState);
                walk.pDC->SelectObject(pOld);
            }
        }
        if (bMeets)
        {
            CFontContext* pContext = DocumentFont(pElement, walk.pDC, walk.nZoom, walk.dwFlags);
            // Stops the walk here, after the paragraph's place has been stored.
            if (pContext == nullptr)
                return false;
            int nDepth = 0;
            const CString number = Outline::HeadingNumber(*walk.pPage, *pElement, nCounter, &nDepth);
            CRect rcNumber = GetNumberRect(pElement);
            // Moves the box from wherever the last paint left it to the current line, so repeated
            // paints do not shift it further.
            rcNumber.OffsetRect(0, walk.y - rcNumber.top);
            m_numberRects[pElement] = rcNumber;
            CSize size;
            if (!number.IsEmpty())
                DrawTextInRect(&size, walk.pDC, pContext, rcNumber, number, 0, 0, false);
            // The left edge is the number's right edge, so this is the same width that
            // MeasureParagraph wrapped to, and the lines fit the measured height.
            const CString text =
                WrapTextToWidth(walk.pDC, pContext, pElement->GetText(false), walk.nWidth - rc.left, 10);
            // The selection colour goes under the text, so it is filled before the text is drawn.
            if (pElement == m_pCurrent)
                walk.pDC->FillSolidRect(&rc, kOutlineSelectColor);
            DrawTextInRect(&size, walk.pDC, pContext, rc, text, 0, 0, true);
            COlvoObject::ReleaseFontContext(pContext);
        }
    }
    else
    {
        CRect rcNumber = GetNumberRect(pElement);
        rcNumber.OffsetRect(0, walk.y - rcNumber.top);
        m_numberRects[pElement] = rcNumber;
    }
    // The gap below a paragraph is 2 pixels at 100 % and vanishes below 50 %.
    walk.y += nHeight + walk.nZoom / 50;
    ++nCounter;
    // Children of a collapsed element are passed over and keep their old places; the siblings that
    // follow are still drawn.
    if (data.Status & ObjectData::StatusCollapsed)
        return true;
    // Once the wanted sheet is past, nothing more needs drawing. While the total is unknown the
    // walk goes on to the end, because that is how the sheets are counted.
    if (walk.nCount > walk.nSheet && m_nSheetTotal != 0)
        return false;
    if (nNesting >= Outline::kMaxDepth)
        return true;
    const Outline::ChildOrder order = Outline::GetChildOrder(*pElement);
    int nChildCounter = 1;
    for (COlvoObject* c : order.children)
    {
        if (!DrawParagraph(walk, c, nChildCounter, nNesting + 1))
            return false;
    }
    // Reached only when all children were walked; a walk that stops early leaves their numbering
    // alone.
    Outline::Renumber(order.children);
    return true;
}

int CDocumentView::DrawScaled(CDC* pDC, int nZoom, int nWidth, int nHeight, DWORD dwFlags, const RECT* pClip)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    // A damaged form without a text area shows nothing.
    if (pDoc == nullptr || pPage == nullptr || pDC == nullptr || nWidth <= 0 || nHeight <= 0)
        return 1;
    PaintWalk walk;
    walk.pDC = pDC;
    walk.nSheet = m_nCurrentSheet;
    walk.nZoom = nZoom;
    walk.nWidth = nWidth;
    walk.nHeight = nHeight;
    walk.dwFlags = dwFlags;
    walk.pClip = pClip;
    walk.pPage = pPage;
    // Marks need a clip rectangle, which PaintSheet passes and DrawPaper does not, so they show in
    // the window and not in pages drawn through DrawPaper.
    walk.bMarks = m_bShowMarks && (dwFlags & kNoMarks) == 0 && pClip != nullptr;
    if (COlvoObject* pTheme = pDoc->FindFirstViewMapObject(TRUE))
    {
        RECT& pos = pTheme->m_ObjectData.DocumentDispPos;
        // The stored box keeps this height when it is replaced by its place on the sheet, so later
        // paints can read it again.
        const int t = pos.bottom - pos.top;
        if (walk.nSheet == 1)
        {
            const CRect rc(1, walk.y, nWidth, walk.y + t);
            m_aParaRects.push_back(rc);
            m_aParaObjects.push_back(pTheme);
            if (MeetsClip(rc, pClip))
            {
                pTheme->m_ObjectData.DocumetPageNo = 1;
                pos = rc;
                if (CFontContext* pContext = DocumentFont(pTheme, pDC, nZoom, dwFlags))
                {
                    const CString text = WrapTextToWidth(pDC, pContext, pTheme->GetStepNameAndText(true), nWidth, 10);
                    if (pTheme == m_pCurrent)
                        pDC->FillSolidRect(&rc, kOutlineSelectColor);
                    CSize size;
                    DrawTextInRect(&size, pDC, pContext, rc, text, 0, 0, true);
                    COlvoObject::ReleaseFontContext(pContext);
                }
            }
        }
        // The title's height counts whichever sheet is shown, since later sheets begin where the
        // breaks fall after it. The gap is 4 pixels at 100 %.
        walk.y += t + nZoom / 25;
    }
    if (COlvoObject* pNote = pDoc->FindFirstOverviewObject(TRUE))
    {
        RECT& pos = pNote->m_ObjectData.DocumentDispPos;
        const int w = pos.right - pos.left;
        const int h = pos.bottom - pos.top;
        // The note is set against the right edge: 100 wide in a text area of 575, it runs from 475
        // to 575.
        const CRect rc(nWidth - w, walk.y, nWidth, walk.y + h);
        if (walk.nSheet == 1)
        {
            m_aParaRects.push_back(rc);
            m_aParaObjects.push_back(pNote);
            if (MeetsClip(rc, pClip))
            {
                pos = rc;
                pNote->m_ObjectData.DocumetPageNo = 1;
                if (pNote == m_pCurrent)
                    pDC->FillSolidRect(&rc, kOutlineSelectColor);
                pNote->DrawDataInfo(pDC, rc, nZoom, dwFlags);
            }
        }
        walk.y += nZoom * 8 / 100 + h;
    }
    // Passed by reference, so DrawParagraph numbers the top-level paragraphs as it goes along.
    int nCounter = 1;
    for (COlvoObject* p : Outline::TopLevelParagraphs(*pPage))
    {
        if (!DrawParagraph(walk, p, nCounter, 0))
            break;
    }
    // This is the full number of sheets only if the walk was not stopped early, which is why
    // PaintSheet stores it just when the total was unknown.
    return walk.nCount;
}

int CDocumentView::DrawPaper(CDC* pDC, int nZoom, DWORD dwFlags)
{
    const CSize area = GetTextArea(nZoom);
    // Without a clip the whole current sheet is drawn.
    return DrawScaled(pDC, nZoom, area.cx, area.cy, dwFlags, nullptr);
}

void CDocumentView::DrawPage(CDC* pDC, int nZoom, int nFlags)
{
    DrawPaper(pDC, nZoom, static_cast<DWORD>(nFlags));
}

void CDocumentView::DrawPaperFrame(CDC* pDC)
{
    const FormData* pForm = GetCurrentForm();
    if (pForm == nullptr || pDC == nullptr)
        return;
    const int nZoom = GetZoom();
    const CRect sheet = GetSheetRect(nZoom);
    const CSize area = GetTextArea(nZoom);
    pDC->MoveTo(sheet.left, sheet.top);
    pDC->LineTo(sheet.right, sheet.top);
    pDC->LineTo(sheet.right, sheet.bottom);
    pDC->LineTo(sheet.left, sheet.bottom);
    pDC->LineTo(sheet.left, sheet.top);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, kLightGray);
    CPen* pOld = pDC->SelectObject(&pen);
    // The margin lines run along 0 and along the far edges of the text area. They begin a pixel
    // inside the paper, leaving its outline uncovered there.
    pDC->MoveTo(sheet.left + 1, 0);
    pDC->LineTo(sheet.right, 0);
    pDC->MoveTo(area.cx, sheet.top + 1);
    pDC->LineTo(area.cx, sheet.bottom);
    pDC->MoveTo(sheet.right - 1, area.cy);
    pDC->LineTo(sheet.left, area.cy);
    pDC->MoveTo(0, sheet.bottom - 1);
    pDC->LineTo(0, sheet.top);
    pDC->SelectObject(pOld);

    const COLORREF crOld = pDC->SetTextColor(GetLightGrayColor());
    const CPoint orgOld = pDC->GetWindowOrg();
    const int nHeaderPos = Scale(pForm->HedaerPos, nZoom);
    const int nFooterPos = Scale(pForm->FooterPos, nZoom);
    // Moves y 0 to the header's line. With a top margin of 67 and a header at 33 the origin shifts
    // by 34, which lies 33 below the paper's top edge.
    pDC->SetWindowOrg(orgOld.x, orgOld.y + (Scale(pForm->Margin.top, nZoom) - nHeaderPos));
    COlvoDoc* pDoc = GetDocument();
    const int nPage = pDoc != nullptr ? pDoc->GetCurrentPageIndex() : 0;
    // A paint while a job prints must leave the job's numbering as it was.
    const int nFirstOld = m_nFirstPageNumber;
    const int nTotalOld = m_nPageTotal;
    CalcPageNumbers(nPage, false);
    // Set after CalcPageNumbers so that the sheet's number and the sheet total are what the header
    // and footer print.
    m_nFirstPageNumber = m_nCurrentSheet;
    m_nPageTotal = m_nSheetTotal;
    // The height handed over is the distance between the header's and the footer's lines.
    DrawHeaderFooter(pDC, area.cx, Scale(pForm->Height, nZoom) - nHeaderPos - nFooterPos, nPage, nZoom, false, nPage);
    m_nFirstPageNumber = nFirstOld;
    m_nPageTotal = nTotalOld;
    pDC->SetWindowOrg(orgOld);
    pDC->SetTextColor(crOld);
}

void CDocumentView::PaintSheet(CDC* pDC, const CRect& rcUpdate)
{
    const FormData* pForm = GetCurrentForm();
    if (pForm == nullptr)
        return;
    const int nZoom = GetZoom();
    const CPoint scroll = GetScrollPosition();
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // The context's origin is already at the scroll position, so the window's drawing area has to
    // be shifted by it to clip the right part.
    pDC->IntersectClipRect(rcDraw.left + scroll.x, rcDraw.top + scroll.y, rcDraw.right + scroll.x,
                           rcDraw.bottom + scroll.y);
    CRect R = rcDraw;
    R.OffsetRect(scroll);
    const CRect sheet = GetSheetRect(nZoom);
    const COLORREF crDesk = ::GetSysColor(kColorAppWorkspace);
    // The desk is painted as four strips around the paper, so the paper is not first covered in
    // the desk's colour. A strip whose side is scrolled out of sight gets size 0.
    pDC->FillSolidRect(R.left, R.top, R.Width(), std::max(0, sheet.top - R.top), crDesk);
    pDC->FillSolidRect(R.left, sheet.bottom, R.Width(), std::max(0, R.bottom - sheet.bottom), crDesk);
    pDC->FillSolidRect(R.left, sheet.top, std::max(0, sheet.left - R.left), sheet.Height(), crDesk);
    pDC->FillSolidRect(sheet.right, sheet.top, std::max(0, R.right - sheet.right), sheet.Height(), crDesk);
    pDC->FillSolidRect(&sheet, RGB(255, 255, 255));
    // The shadow lies on the desk, so it comes after the strips.
    pDC->FillSolidRect(sheet.right, sheet.top + 4, 4, sheet.Height(), kDarkGray);
    pDC->FillSolidRect(sheet.left + 4, sheet.bottom, sheet.Width(), 4, kDarkGray);
    const bool bOverlay = GetProgramSettings().SystemConfig.OverlayFormFrame != 0;
    if (!bOverlay)
        DrawPaperFrame(pDC);
    // Emptied just before the walk that fills them, so they describe the sheet now on the screen.
    m_aMarkRects.clear();
    m_aMarkObjects.clear();
    m_aParaRects.clear();
    m_aParaObjects.clear();
    // Text must not paint its own background, or it would wipe out the selection colour and the
    // margin lines.
    pDC->SetBkMode(TRANSPARENT);
    const CSize area = GetTextArea(nZoom);
    const int nSheets = DrawScaled(pDC, nZoom, area.cx, area.cy, static_cast<DWORD>(GetDisplayMode()), &rcUpdate);
    // With a total of 0 the walk did not stop after the current sheet, so this count may be kept.
    if (m_nSheetTotal == 0)
        m_nSheetTotal = nSheets;
    if (bOverlay)
        DrawPaperFrame(pDC);
    ShowSheetStatus();
}

void CDocumentView::ShowSheetStatus()
{
    IMainFrameServices* pFrame = GetFrameServices();
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(m_pMainFrame);
    // The status line belongs to the active window, so a view in the background does not write its
    // sheet number there.
    if (pFrame == nullptr || pMain == nullptr || pMain->MDIGetActive() != GetParentFrame() || m_nSheetTotal == 0)
        return;
    CString text;
    text.Format("%d/%d", m_nCurrentSheet, m_nSheetTotal);
    pFrame->SetStatusInfoText(text);
}

void CDocumentView::OnDraw(CDC* pDC)
{
    const CPoint scroll = GetScrollPosition();
    pDC->SetWindowOrg(scroll);
    CRect rcUpdate = m_rcRedrawClip;
    // A rectangle left in m_rcRedrawClip takes precedence over the paint's own. With neither, the
    // clip stays empty and MeetsClip lets everything through.
    if (rcUpdate.IsRectEmpty())
    {
        if (auto* pPaint = dynamic_cast<CPaintDC*>(pDC))
            rcUpdate = pPaint->m_ps.rcPaint;
    }
    // Brings the clip into sheet coordinates, in which the paragraphs are placed.
    if (!rcUpdate.IsRectEmpty())
        rcUpdate.OffsetRect(scroll);
    // The clip holds for one drawing only.
    m_rcRedrawClip.SetRectEmpty();
    PaintSheet(pDC, rcUpdate);
}

void CDocumentView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    COlvoView::OnPrepareDC(pDC, pInfo);
    SetPrinterOrientation(pDC, pInfo);
}

void CDocumentView::Refresh(const RECT* pRect, bool bUpdateNow)
{
    // Makes the next paint count the sheets again. Nothing is measured here, so changed text or
    // zoom needs Layout first.
    m_nSheetTotal = 0;
    InvalidateDrawingRect(pRect, false);
    if (bUpdateNow)
        UpdateWindow();
    RefreshOverview();
}

// ---- layout of the window

void CDocumentView::RecalcLayout()
{
    // The base goes first, because the bar's rectangle is read afterwards and shortened from
    // there.
    COlvoView::RecalcLayout();
    if (GetSafeHwnd() == nullptr || m_btnPrev.GetSafeHwnd() == nullptr)
        return;
    if (!m_wndVertScroll.IsWindowVisible())
        return;
    CRect rc;
    m_wndVertScroll.GetWindowRect(&rc);
    ScreenToClient(&rc);
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    // A vertical bar's arrow is as tall as the bar is wide.
    const int cy = GetSystemMetrics(SM_CXVSCROLL);
    // The three buttons take their room from the bar's lower end. A bar 400 high with buttons of
    // 17 keeps 349, and the buttons start at 349, 366 and 383. A bar too short for them shrinks to
    // 0.
    const int nBar = std::max(0, rc.Height() - 3 * cy);
    m_wndVertScroll.MoveWindow(rc.left, rc.top, rc.Width(), nBar, FALSE);
    int y = rc.top + nBar;
    for (CButton* pButton : {&m_btnPrev, &m_btnGoto, &m_btnNext})
    {
        pButton->MoveWindow(rc.left, y, cx, cy, FALSE);
        y += cy;
    }
}

bool CDocumentView::UpdateScrollBars(bool bRedraw, const POINT* pAnchor, CScrollBar* pWhich)
{
    return UpdateScrollState(bRedraw, pAnchor, pWhich);
}

bool CDocumentView::UpdateScrollState(bool bRedraw, const POINT* pAnchor, CScrollBar* pWhich)
{
    if (!COlvoView::UpdateScrollBars(bRedraw, pAnchor, pWhich))
        return false;
    for (bool bVertical : {false, true})
    {
        SCROLLINFO si{};
        GetScrollBarInfo(bVertical, &si);
        // A range that one page covers, such as 0 to 500 with a page of 500, leaves nothing to
        // scroll, so the bar is disabled.
        const bool bAll = si.nMax <= si.nMin + static_cast<int>(si.nPage);
        EnableScrollBars(bVertical, bAll ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
    }
    return true;
}

void CDocumentView::ShowViewControls(bool bShow, bool bActive)
{
    COlvoView::ShowViewControls(bShow, bActive);
    if (bShow && bActive)
    {
        ShowSheetStatus();
        if (IMainFrameServices* pFrame = GetFrameServices())
            pFrame->RecalcFrameLayout(false);
    }
    if (bShow)
    {
        for (CButton* pButton : {&m_btnPrev, &m_btnGoto, &m_btnNext})
        {
            // The buttons may not exist yet when the controls are first shown.
            if (pButton->GetSafeHwnd() != nullptr)
                pButton->ShowWindow(SW_SHOW);
        }
        UpdateFormatToolBar(m_pCurrent, nullptr);
    }
    else
    {
        // Typing in place ends before the view's controls disappear.
        EndInPlaceEdit(true);
        for (CButton* pButton : {&m_btnPrev, &m_btnGoto, &m_btnNext})
        {
            if (pButton->GetSafeHwnd() != nullptr)
                pButton->ShowWindow(SW_HIDE);
        }
    }
}

void CDocumentView::ZoomTo(int nPercent)
{
    // The order matters: Layout measures at the zoom that GetZoom reads from the document, and
    // Refresh then has the sheets counted again from the new heights.
    COlvoView::ZoomTo(nPercent);
    Layout();
    Refresh();
}
