/*
 * Fills, draws and searches a combo box of installed font faces, and fills one with point sizes.
 * The face list is built late: toolkit events, combo notifications and list messages lead to
 * FillIfEmpty, which calls Fill. Fill enumerates into a plain vector, ListFontFaces filters and
 * names the faces, and AddRecord makes a Record per face whose address becomes the item's data.
 * Drawing and font lookup get back to that Record through GetRecord, so list items and m_records
 * must be emptied and refilled together. Both boxes share a flag that turns typed text into a
 * selection notification.
 */
#include "ui/controls/FontComboBoxes.h"

#include "foundation/draw/DrawingUtil.h"
#include "foundation/text/JapaneseText.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/ImageList.h"
#include "framework/win/PaintDc.h"
#include "resources/Tamble/Tamble.h"
#include "ui/controls/ComboItemData.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>
#include <strings.h>

IMPLEMENT_DYNAMIC(CTypedChoiceComboBox, CComboBox)
IMPLEMENT_DYNAMIC(CFontNameComboBox, CTypedChoiceComboBox)
IMPLEMENT_DYNAMIC(CFontSizeComboBox, CTypedChoiceComboBox)

namespace
{

constexpr BYTE kMacCharSet = 77;
constexpr int kListItemHeight = 20;
// Negative, so the font mapper takes it as character height without internal leading, not as cell
// height.
constexpr int kSampleHeight = -20;
// The dropped list's frame on both sides and its scroll bar.
constexpr int kDroppedBorders = 4;
constexpr int kScrollBarWidth = 16;
constexpr int kIconGap = 2;
constexpr UINT IDS_AUTO_SIZE = 40500;

bool IsHiddenFace(const CString& face)
{
    for (const char* name : {"System", "Terminal", "Small Fonts"})
        if (strcasecmp(face.GetString(), name) == 0)
            return true;
    return false;
}

bool IsListedCharSet(BYTE nCharSet)
{
    return nCharSet == SHIFTJIS_CHARSET || nCharSet == HANGUL_CHARSET || nCharSet == GB2312_CHARSET;
}

// SelectFaceName builds its search text here too, so a change of format reaches the list and the
// search alike.
CString WithCharSet(const CString& face, BYTE nCharSet)
{
    CString text;
    text.Format("%s (%s)", face.GetString(), GetCharSetString(nCharSet).GetString());
    return text;
}

// Enumeration callback; lParam carries the vector to fill. Returning 1 keeps the enumeration
// going. A face can arrive several times, once for each character set, which ListFontFaces sorts
// out later.
int CollectFace(const LOGFONT* plf, const TEXTMETRIC*, DWORD nFontType, LPARAM lParam)
{
    auto* pFaces = reinterpret_cast<std::vector<CFontFaceEntry>*>(lParam);
    pFaces->push_back({CString(plf->lfFaceName), plf->lfCharSet, static_cast<int>(nFontType)});
    return 1;
}

// When bScalable is set, FillSizes ignores whatever heights were gathered before.
struct CRasterHeights
{
    std::vector<int> heights;
    bool bScalable = false;
};

int CollectHeight(const LOGFONT*, const TEXTMETRIC* ptm, DWORD nFontType, LPARAM lParam)
{
    auto* pHeights = reinterpret_cast<CRasterHeights*>(lParam);
    // One font without the raster bit settles the matter: the face scales, so 0 stops the
    // enumeration.
    if ((nFontType & RASTER_FONTTYPE) == 0)
    {
        pHeights->bScalable = true;
        return 0;
    }
    pHeights->heights.push_back(static_cast<int>(ptm->tmHeight - ptm->tmInternalLeading));
    return 1;
}

// Fills the box before the user's first press, key, wheel or focus reaches
// its widget, so the list is there when the toolkit drops or steps through
// it.
class CFillOnUse : public QObject
{
public:
    // The QObject parent owns the filter, so it is deleted with the widget it watches.
    CFillOnUse(CFontNameComboBox* pBox, QObject* pParent) : QObject(pParent), m_pBox(pBox) {}

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::FocusIn:
            m_pBox->FillIfEmpty();
            break;
        default:
            break;
        }
        // The base class does not consume the event, so the widget still handles it, now with a
        // filled list.
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    CFontNameComboBox* m_pBox;
};

// The first image's width stands for the whole list. A null or empty list, or a failed query,
// gives 0, so callers can add the result without a check.
int ImageWidth(const CImageList* pImageList)
{
    IMAGEINFO info{};
    if (pImageList == nullptr || pImageList->GetImageCount() == 0 || !pImageList->GetImageInfo(0, &info))
        return 0;
    return info.rcImage.right - info.rcImage.left;
}

} // namespace

// ---- The typed-text rule ------------------------------------------------

BOOL CTypedChoiceComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Typing sets the flag and picking from the list clears it, so only text typed since the last
    // pick is reported by DefWindowProc.
    if (message == WM_COMMAND)
    {
        if (HIWORD(wParam) == CBN_EDITCHANGE)
            m_bEdited = true;
        else if (HIWORD(wParam) == CBN_SELCHANGE)
            m_bEdited = false;
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CTypedChoiceComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CB_GETDROPPEDSTATE && m_bEdited)
    {
        // Cleared before the parent is told, so a handler that asks for the dropped state again
        // does not set off a second notification.
        m_bEdited = false;
        // A false result ends the call here with "not dropped", before the base class is reached.
        if (!SendComboNotification(*this, CBN_SELCHANGE))
            return FALSE;
    }
    return CComboBox::DefWindowProc(message, wParam, lParam);
}

// ---- The face list ------------------------------------------------------

std::vector<CFontFaceItem> ListFontFaces(const std::vector<CFontFaceEntry>& faces, const CFontListRules& rules)
{
    std::vector<CFontFaceItem> items;
    // Names already listed. Faces the filters reject do not get in, so they cannot cause a later
    // entry to be treated as a repeat.
    std::set<std::string> met;
    for (const CFontFaceEntry& face : faces)
    {
        if ((face.nFontType & kRasterFontType) && !rules.bPrinter)
            continue;
        if (face.nCharSet == kMacCharSet || IsHiddenFace(face.strFace))
            continue;
        if (rules.bSkipVertical && face.strFace.GetLength() > 0 && face.strFace[0] == '@')
            continue;
        if (rules.bFarEastOnly && !IsListedCharSet(face.nCharSet))
            continue;
        const CFontFaceItem plain{face.strFace, face.strFace, face.nCharSet, face.nFontType};
        if (met.insert(face.strFace.GetString()).second)
        {
            items.push_back(plain);
            continue;
        }
        // The entry is replaced in place, so it keeps its position. A face listed first as ANSI
        // and met again as Shift-JIS becomes Shift-JIS; a later ANSI entry changes nothing.
        // Between two different Far-East sets the later one wins.
        if (rules.bOneItemPerFace)
        {
            for (CFontFaceItem& item : items)
                if (item.strFace == face.strFace && IsFarEastCharset(face.nCharSet) && item.nCharSet != face.nCharSet)
                    item = plain;
            continue;
        }
        // The first entry was added under its plain name, before a repeat was known, and gets its
        // character set now. Text equal to the face marks it as still plain, so a third meeting
        // does not add a second suffix.
        for (CFontFaceItem& item : items)
            if (item.strFace == face.strFace && item.strText == item.strFace)
                item.strText = WithCharSet(item.strFace, item.nCharSet);
        items.push_back({WithCharSet(face.strFace, face.nCharSet), face.strFace, face.nCharSet, face.nFontType});
    }
    return items;
}

// ---- CFontNameComboBox --------------------------------------------------

CFontNameComboBox::CFontNameComboBox() = default;

// The window must go while the object is still a CFontNameComboBox: from a base class destructor
// the virtual OnDestroy would no longer reach this class.
CFontNameComboBox::~CFontNameComboBox()
{
    DestroyWindow();
    DropImageList();
}

BOOL CFontNameComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    const auto style = static_cast<DWORD>(cs.style);
    // Two of the bits are inverted, so a style with none of them gives one item per face and no
    // vertical faces. With 0x2000 alone, every character set gets an item while vertical faces
    // stay out.
    m_rules.bFarEastOnly = (style & kStyleFarEastOnly) != 0;
    m_rules.bOneItemPerFace = (style & kStyleAllItems) == 0;
    m_rules.bSkipVertical = (style & kStyleKeepVertical) == 0;
    // The rule bits mean upper and lower case to a combo box.
    DWORD next = style & ~(kStyleFarEastOnly | kStyleAllItems | kStyleKeepVertical);
    if ((next & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0)
        next |= CBS_OWNERDRAWFIXED;
    // An owner-drawn combo box without this style stores only item data, and the text searches in
    // SelectFaceName would have no strings to compare.
    cs.style = static_cast<LONG>(next | CBS_HASSTRINGS);
    return CTypedChoiceComboBox::PreCreateWindow(cs);
}

int CFontNameComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTypedChoiceComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Leaves room for the terminating zero in lfFaceName.
    LimitText(kMaxFaceBytes);
    // In an editable box the line edit is a widget of its own and receives its own events, so the
    // filter goes on both.
    if (auto* pCombo = qobject_cast<QComboBox*>(GetWidget()))
    {
        auto* pFilter = new CFillOnUse(this, pCombo);
        pCombo->installEventFilter(pFilter);
        if (QLineEdit* pEdit = pCombo->lineEdit())
            pEdit->installEventFilter(pFilter);
    }
    return 0;
}

BOOL CFontNameComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The list is filled before it drops, and before keys can step through
    // it.
    if (message == WM_COMMAND && (HIWORD(wParam) == CBN_DROPDOWN || HIWORD(wParam) == CBN_SETFOCUS))
        FillIfEmpty();
    return CTypedChoiceComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

// Fill can send some of these messages itself; m_bFilling makes the nested FillIfEmpty return at
// once.
LRESULT CFontNameComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Whoever reads or picks from the list gets it filled.
    switch (message)
    {
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_SETCURSEL:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_GETITEMDATA:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING:
    case CB_SHOWDROPDOWN:
        FillIfEmpty();
        break;
    default:
        break;
    }
    return CTypedChoiceComboBox::DefWindowProc(message, wParam, lParam);
}

void CFontNameComboBox::OnDestroy()
{
    CTypedChoiceComboBox::OnDestroy();
    // The items go before the records they point to. Clearing m_bFilled lets a window created
    // again on this object fill its list anew.
    ResetContent();
    m_records.clear();
    m_bFilled = false;
}

void CFontNameComboBox::DropImageList()
{
    if (m_bOwnImageList)
        delete m_pImageList;
    m_pImageList = nullptr;
    m_bOwnImageList = false;
}

// Runs once, from the first Fill. Index -1 is the edit part, made two pixels higher than the
// parent's font; without a known font height it is left alone.
void CFontNameComboBox::Initialise()
{
    m_bInitialised = true;
    if (const int h = ParentFontHeight(*this); h > 0)
        SetItemHeight(-1, static_cast<UINT>(h + 2));
}

// Does nothing without a window, after a fill, or during one. The null context means a screen one,
// so raster faces are left out here.
void CFontNameComboBox::FillIfEmpty()
{
    if (m_bFilled || m_bFilling || GetSafeHwnd() == nullptr)
        return;
    m_bFilling = true;
    // Filling empties the edit part; the face shown stays.
    CString text;
    GetWindowText(text);
    Fill(m_rules.bFarEastOnly, m_rules.bOneItemPerFace, m_rules.bSkipVertical, nullptr, nullptr);
    if (!text.IsEmpty())
        SetWindowText(text);
    m_bFilling = false;
}

void CFontNameComboBox::Fill(BOOL bFarEastOnly, BOOL bOneItemPerFace, BOOL bSkipVertical, CDC* pDC,
                             const LOGFONT* pLogFont)
{
    if (GetSafeHwnd() == nullptr)
        return;
    // FillIfEmpty still has to restore the text after Fill returns, so the flag goes back to its
    // former value and not simply to false.
    const bool bWasFilling = m_bFilling;
    m_bFilling = true;
    BeginWaitCursor();
    SetRedraw(FALSE);
    CDC own;
    if (pDC == nullptr)
    {
        own.CreateCompatibleDC(nullptr);
        pDC = &own;
    }
    // Items hold raw pointers into m_records, so the list is emptied first.
    ResetContent();
    m_records.clear();
    m_nWidest = 0;
    CRect rc;
    GetWindowRect(&rc);
    // WidenDroppedList only ever widens; starting from the box's own width lets a refill with
    // shorter names shrink the list.
    SetDroppedWidth(static_cast<UINT>(rc.Width()));
    if (!m_bInitialised)
        Initialise();
    m_rules.bFarEastOnly = bFarEastOnly != FALSE;
    m_rules.bOneItemPerFace = bOneItemPerFace != FALSE;
    m_rules.bSkipVertical = bSkipVertical != FALSE;
    m_rules.bPrinter = pDC->IsPrinting();

    LOGFONT key{};
    // With an empty face name, DEFAULT_CHARSET enumerates every face in every character set it
    // has.
    key.lfCharSet = DEFAULT_CHARSET;
    if (pLogFont != nullptr)
    {
        key.lfCharSet = pLogFont->lfCharSet;
        std::memcpy(key.lfFaceName, pLogFont->lfFaceName, sizeof(key.lfFaceName));
        // The copied name may fill the whole array, so the end is forced.
        key.lfFaceName[LF_FACESIZE - 1] = '\0';
    }
    std::vector<CFontFaceEntry> faces;
    EnumFontFamiliesEx(pDC->GetSafeHdc(), &key, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    for (const CFontFaceItem& item : ListFontFaces(faces, m_rules))
        AddRecord(item, &screen);
    // Set even when no face was found, so an empty result is not enumerated again at each request.
    m_bFilled = true;
    WidenDroppedList();
    SetRedraw(TRUE);
    // Nothing was painted while redraw was off.
    Invalidate();
    EndWaitCursor();
    m_bFilling = bWasFilling;
}

// Measures the item as DrawItem will lay it out: the name in the box's font, then the sample, if
// there is one, in the face itself.
void CFontNameComboBox::AddRecord(const CFontFaceItem& item, CDC* pScreen)
{
    auto record = std::make_unique<Record>();
    record->strText = item.strText;
    record->strFace = item.strFace;
    record->nCharSet = item.nCharSet;
    record->nFontType = item.nFontType;
    FindFont(pScreen, item.strFace.GetString(), &record->lf, item.nCharSet);
    // The font found gives face and character set; the size is fixed for the sample, and width 0
    // lets the mapper keep the face's natural proportions.
    record->lf.lfHeight = kSampleHeight;
    record->lf.lfWidth = 0;
    // A fresh context has the system font selected, so the box's font must be selected before
    // measuring.
    CClientDC dc(this);
    if (CFont* pFont = GetFont())
        dc.SelectObject(pFont);
    int cx = dc.GetTextExtent(item.strText).cx;
    if (GetStyle() & CBS_OWNERDRAWVARIABLE)
    {
        // Letters of a symbol face show as pictures, so the name stays in the box's font and a few
        // characters of the face follow it.
        if (item.nCharSet == SYMBOL_CHARSET)
            record->strSample = item.strFace.CompareNoCase("Marlett") == 0 ? "abcdefghij" : "ABCDEFGHIJ";
        else if (item.strFace.Left(9) == "Mini Pics")
            record->strSample = "!\"#$%&'()*";
        if (!record->strSample.IsEmpty())
        {
            CFont font;
            font.CreateFontIndirect(&record->lf);
            CFont* pOld = dc.SelectObject(&font);
            record->cxSample = dc.GetTextExtent(record->strSample).cx + 2;
            // The font must be out of the context before it is destroyed at the end of this block.
            dc.SelectObject(pOld);
            cx += record->cxSample;
        }
    }
    m_nWidest = std::max(m_nWidest, cx);
    const int n = AddString(item.strText);
    // The record is freed on return, as no item refers to it.
    if (n < 0)
        return;
    // The index AddString returned is used because a sorted box may insert anywhere. Moving the
    // unique_ptr leaves the Record at its address, so the pointer stays good as the vector grows.
    SetItemDataPtr(n, record.get());
    m_records.push_back(std::move(record));
}

// Everything in a row but the text. With a 16 pixel icon this is 16 + 2 + 4 + 16 + 4 = 42, so a
// widest text of 150 needs a list of 192.
int CFontNameComboBox::FixedWidth() const
{
    return ImageWidth(m_pImageList) + kIconGap + kDroppedBorders + kScrollBarWidth + 4;
}

void CFontNameComboBox::WidenDroppedList()
{
    const int cx = m_nWidest + FixedWidth();
    if (cx > GetDroppedWidth())
        SetDroppedWidth(static_cast<UINT>(cx));
}

void CFontNameComboBox::SetImageList(CImageList* pImageList, BOOL bOwned)
{
    // Passing the current list again keeps it and only updates who owns it.
    if (pImageList != m_pImageList)
        DropImageList();
    m_pImageList = pImageList;
    m_bOwnImageList = pImageList != nullptr && bOwned;
    if (GetSafeHwnd() != nullptr)
        WidenDroppedList();
}

// The pointer is good until the next Fill or the window's destruction, both of which free the
// records.
const CFontNameComboBox::Record* CFontNameComboBox::GetRecord(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    // Item data set by others is not taken for a record.
    const void* p = GetItemDataPtr(nIndex);
    for (const auto& record : m_records)
        if (record.get() == p)
            return record.get();
    return nullptr;
}

int CFontNameComboBox::SelectFaceName(const LOGFONT& lf)
{
    CString face;
    CopyStringTruncated(face.GetBufferSetLength(LF_FACESIZE), lf.lfFaceName, kMaxFaceBytes);
    face.ReleaseBuffer();
    if (face.IsEmpty())
    {
        SetCurSel(-1);
        return -1;
    }
    // The plain name comes first; it is missing when the face was listed once for each character
    // set, and then the name with lf's character set is tried.
    int found = FindStringExact(-1, face);
    if (found < 0)
        found = FindStringExact(-1, WithCharSet(face, lf.lfCharSet));
    if (found >= 0)
        SetCurSel(found);
    return found;
}

BOOL CFontNameComboBox::GetSelectedLogFont(int nIndex, LOGFONT* pLogFont)
{
    if (pLogFont == nullptr)
        return FALSE;
    CString face;
    BYTE nCharSet = DEFAULT_CHARSET;
    if (nIndex == -1)
    {
        GetWindowText(face);
        face.Trim();
        if (face.IsEmpty())
            return FALSE;
        // Typed text carries no character set, so the selected item's is used; with no selection
        // it stays DEFAULT_CHARSET.
        if (const Record* pSelected = GetRecord(GetCurSel()))
            nCharSet = pSelected->nCharSet;
    }
    else
    {
        const Record* pRecord = GetRecord(nIndex);
        if (pRecord == nullptr)
            return FALSE;
        // The face and not the shown text, which may end in a character set no font name has.
        face = pRecord->strFace;
        nCharSet = pRecord->nCharSet;
    }
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    return FindFont(&screen, face.GetString(), pLogFont, nCharSet) ? TRUE : FALSE;
}

void CFontNameComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // Item -1 is the edit part; its preset height stays when the parent's font height is unknown.
    if (lpMeasureItemStruct->itemID == static_cast<UINT>(-1))
    {
        if (const int h = ParentFontHeight(*this); h > 0)
            lpMeasureItemStruct->itemHeight = static_cast<UINT>(h + 2);
    }
    else
        lpMeasureItemStruct->itemHeight = kListItemHeight;
}

void CFontNameComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The item number belongs to the list as it was before filling, so nothing is drawn now; Fill
    // invalidates the box and a new draw request follows.
    if (!m_bFilled)
    {
        FillIfEmpty();
        return;
    }
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    const CComboItemColors colors = ComboItemColors(lpDrawItemStruct->itemState, IsWindowEnabled() != FALSE);
    CRect rc(lpDrawItemStruct->rcItem);
    // Painted before the record is looked up, so an item without one, such as -1 for no selection,
    // still gets a clean background.
    pDC->FillSolidRect(&rc, colors.back);
    const Record* pRecord = GetRecord(static_cast<int>(lpDrawItemStruct->itemID));
    if (pRecord == nullptr)
        return;
    int x = rc.left + kIconGap;
    if (m_pImageList != nullptr)
    {
        const int nImages = m_pImageList->GetImageCount();
        int nImage = -1;
        // Images by position: 0 TrueType, 1 device, 2 the rest, 3 TrueType with Shift-JIS. A list
        // of fewer than four images shows 0 for that last case.
        if (pRecord->nFontType & kTrueTypeFontType)
            nImage = pRecord->nCharSet == SHIFTJIS_CHARSET && nImages >= 4 ? 3 : 0;
        else if (pRecord->nFontType & kDeviceFontType)
            nImage = 1;
        else
            nImage = 2;
        const int cxImage = ImageWidth(m_pImageList);
        if (nImage < nImages)
        {
            IMAGEINFO info{};
            m_pImageList->GetImageInfo(nImage, &info);
            const int cyImage = info.rcImage.bottom - info.rcImage.top;
            m_pImageList->Draw(pDC, nImage, CPoint(x, rc.top + (rc.Height() - cyImage) / 2), ILD_TRANSPARENT);
        }
        // Moves on even when the list has no image for this type, so the names stay in line.
        x += cxImage + kIconGap;
    }
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(colors.text);
    CRect rcText(x, rc.top, rc.right, rc.bottom);
    pDC->DrawText(pRecord->strText, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    if ((GetStyle() & CBS_OWNERDRAWVARIABLE) && !pRecord->strSample.IsEmpty())
    {
        // The sample starts right behind the name, in what is left of the row.
        rcText.left += pDC->GetTextExtent(pRecord->strText).cx + kIconGap;
        CFont font;
        font.CreateFontIndirect(&pRecord->lf);
        CFont* pOld = pDC->SelectObject(&font);
        pDC->DrawText(pRecord->strSample, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
        pDC->SelectObject(pOld);
    }
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
}

// ---- Sizes --------------------------------------------------------------

std::vector<CString> RasterSizeTexts(const std::vector<int>& heights, int nLogPixelsY)
{
    std::vector<CString> texts;
    if (nLogPixelsY <= 0)
        return texts;
    for (int h : heights)
    {
        if (h <= 0)
            continue;
        // Pixels become twentieths of a point, then half points rounded to the nearest. At 96 dots
        // per inch, 13 pixels are 195 twips, 20 half points, "10"; 14 pixels are 210 twips, 21
        // half points, "10.5".
        const int twips = MulDiv(h, 1440, nLogPixelsY);
        const int halfPoints = (twips + 5) / 10;
        CString text;
        if (halfPoints % 2 != 0)
            text.Format("%d.5", halfPoints / 2);
        else
            text.Format("%d", halfPoints / 2);
        // On fine devices neighbouring heights can round to one size: at 300 dots per inch, 41 and
        // 42 pixels both give "10".
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(text);
    }
    return texts;
}

CFontSizeComboBox::CFontSizeComboBox() = default;
CFontSizeComboBox::~CFontSizeComboBox() = default;

CString CFontSizeComboBox::AutoText()
{
    // Loaded at the first call and kept; later calls return the same text.
    static const CString text = [] {
        CString s;
        s.LoadString(IDS_AUTO_SIZE);
        return s;
    }();
    return text;
}

void CFontSizeComboBox::FillSizes(const LOGFONT* pLogFont, BOOL bAutomatic, CDC* pDC)
{
    if (GetSafeHwnd() == nullptr)
        return;
    SetRedraw(FALSE);
    ResetContent();
    CRasterHeights raster;
    CDC own;
    if (pDC == nullptr)
    {
        own.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        pDC = &own;
    }
    // Without a face nothing is enumerated, and the empty result leads to the standard sizes
    // below.
    if (pLogFont != nullptr && pLogFont->lfFaceName[0] != '\0')
    {
        LOGFONT key = *pLogFont;
        key.lfFaceName[LF_FACESIZE - 1] = '\0';
        EnumFontFamiliesEx(pDC->GetSafeHdc(), &key, CollectHeight, reinterpret_cast<LPARAM>(&raster), 0);
    }
    const std::vector<CString> texts =
        raster.bScalable ? std::vector<CString>() : RasterSizeTexts(raster.heights, pDC->GetDeviceCaps(LOGPIXELSY));
    // Empty for a face that scales, for no face, and for a face the enumeration did not find. Only
    // this branch looks at bAutomatic.
    if (texts.empty())
    {
        if (bAutomatic)
            SetItemData(AddString(AutoText()), kAutoData);
        for (int size : kStandardFontSizes)
        {
            CString text;
            text.Format("%d", size);
            SetItemData(AddString(text), static_cast<DWORD_PTR>(size));
        }
    }
    else
    {
        // atoi stops at the point, so "10.5" carries 10 as its item data; the half is in the text
        // alone.
        for (const CString& text : texts)
            SetItemData(AddString(text), static_cast<DWORD_PTR>(std::atoi(text.GetString())));
    }
    SetRedraw(TRUE);
    Invalidate();
}
