/*
 * Puts the selected elements on the clipboard in several forms and pastes what the clipboard
 * holds. Copying derives text, element block and metafile from the selection before it opens the
 * clipboard; the bitmap is drawn later, from the block pasted into a scratch document. Pasting
 * tries the program's own element block first and otherwise makes a single frame from text, an
 * enhanced metafile or a bitmap. The functions that take a document do the work on the page; the
 * commands around them add the undo step, kept when something was pasted, and tell the view.
 */
#include "views/editing/ClipboardCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/window/ClipboardReaders.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/MetaFileDC.h"
#include "framework/gdi/WmfConverter.h"
#include "framework/win/Clipboard.h"
#include "framework/win/GlobalMemory.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_set>

namespace
{

// How far from the origin an element's stored rectangle may lie (the
// element model refuses records beyond it).
constexpr long long kMaxPageCoordinate = 1000000;

// A copy's bitmap larger than this is left off the clipboard (a page's
// elements can lie far apart).
constexpr long long kMaxCopyBitmapPixels = 64LL * 1024 * 1024;

// The width is widened before the product, which could pass an int. 8192 x 8192 is exactly the
// limit and still fits; one more column does not.
bool FitsCopyBitmap(const CRect& rcBounds)
{
    return rcBounds.Width() > 0 && rcBounds.Height() > 0 &&
           static_cast<long long>(rcBounds.Width()) * rcBounds.Height() <= kMaxCopyBitmapPixels;
}

std::vector<COlvoObject*> OwnedBy(COlvoObject& line)
{
    std::vector<COlvoObject*> owned;
    COlvoObject* pFirst = &line;
    // Owned elements may stand before the line in the chain as well as after it, so the search
    // starts from the first element.
    while (pFirst->GetPrev() != nullptr)
        pFirst = pFirst->GetPrev();
    for (COlvoObject* p = pFirst; p != nullptr; p = p->GetNext())
    {
        if (p->GetOwner() == &line && p != &line && p->IsVisible())
            owned.push_back(p);
    }
    return owned;
}

// What a copied element's pictures draw: itself with its combination and
// children, and for a factor line what it owns (and what those own).
std::vector<COlvoObject*> DrawnElements(const std::vector<COlvoObject*>& copied)
{
    std::vector<COlvoObject*> drawn;
    std::unordered_set<const COlvoObject*> seen;
    // A stack filled in reverse, so elements come off in their given order and what a line owns
    // follows it directly: for A and B, where A is a factor line owning X and Y, the result is A,
    // X, Y, B. The seen set keeps an element that is both copied and owned from being drawn twice,
    // and ends a ring of owners.
    std::vector<COlvoObject*> pending(copied.rbegin(), copied.rend());
    while (!pending.empty())
    {
        COlvoObject* p = pending.back();
        pending.pop_back();
        if (!seen.insert(p).second)
            continue;
        drawn.push_back(p);
        if (p->GetType() == ElementKind::FactorLine)
        {
            std::vector<COlvoObject*> owned = OwnedBy(*p);
            pending.insert(pending.end(), owned.rbegin(), owned.rend());
        }
    }
    return drawn;
}

CRect ElementBounds(COlvoObject& e)
{
    return e.GetRect(100, true, true, true, false);
}

// Draws at zoom 100, the zoom ElementBounds measures at, so the picture matches the bounds
// computed for it.
void DrawCopied(CDC* pDC, const std::vector<COlvoObject*>& copied, DWORD dwFlags)
{
    for (COlvoObject* p : DrawnElements(copied))
        p->DrawWithChildren(pDC, 100, dwFlags, true, nullptr, nullptr);
}

COlvoObject* NewElement(int nKind, const ElementBlockSettings& settings)
{
    return new COlvoObject(nKind, settings.pStyleTable, settings.nCardChars, settings.nCardLines,
                           COlvoObject::DefaultHandleSize);
}

// Adds a new element to the page, places it and makes it the selection.
COlvoObject* AddPlaced(COlvoPage& page, COlvoObject* pElement, const PastePlacement& place)
{
    // Deselecting comes first, so the new element ends up as the page's only selected one.
    page.DeselectAll();
    pElement->m_nThicknessCount = page.GetPageKind();
    page.AppendObject(pElement);
    const CRect rc = pElement->GetRect(100, true, false, true, false);
    const CPoint offset = PasteOffset(rc, place);
    pElement->OffsetBy(offset.x, offset.y);
    pElement->SetSelect(true);
    return pElement;
}

} // namespace

UINT GetElementClipboardFormat()
{
    // Registered once per process. Windows gives the same number for the same name to every
    // program in the session, so a second instance recognises the block as well.
    static const UINT nFormat = RegisterClipboardFormat(LoadProgramString(IDS_ELEMENT_CLIPBOARD_FORMAT));
    return nFormat;
}

CRect GetCopiedBounds(const std::vector<COlvoObject*>& copied)
{
    CRect rc(0, 0, 0, 0);
    bool bAny = false;
    // Measured over the drawn elements, not just the copied ones, or what a factor line owns would
    // be cut off. With none the rectangle is zero, which both the bitmap and the metafile code
    // refuse.
    for (COlvoObject* p : DrawnElements(copied))
    {
        const CRect r = ElementBounds(*p);
        if (!bAny)
            rc = r;
        else
            rc.UnionRect(&rc, &r);
        bAny = true;
    }
    if (!bAny)
        return CRect(0, 0, 0, 0);
    // The margin also gives a flat line some area: one 100 wide and 0 high becomes 112 x 12 and
    // passes the size checks.
    rc.InflateRect(6, 6);
    return rc;
}

HBITMAP MakeCopyBitmap(const std::vector<COlvoObject*>& copied, const CRect& rcBounds)
{
    if (!FitsCopyBitmap(rcBounds))
        return nullptr;
    CBitmapDC dc;
    if (!dc.CreateForRect(nullptr, rcBounds, RGB(255, 255, 255)))
        return nullptr;
    DrawCopied(&dc, copied, DrawFlag::ClipboardBitmap);
    CBitmap* pBitmap = dc.DetachBitmap();
    if (pBitmap == nullptr)
        return nullptr;
    // The handle is detached from its wrapper first, since deleting a CBitmap that still holds it
    // would destroy the bitmap. The caller then owns the handle.
    auto hBitmap = static_cast<HBITMAP>(pBitmap->Detach());
    delete pBitmap;
    return hBitmap;
}

HBITMAP RenderCopyBitmap(const std::vector<BYTE>& block, const CStyleTable& styles, int nPageKind,
                         const ElementBlockSettings& settings, const CRect& rcBounds)
{
    if (!FitsCopyBitmap(rcBounds))
        return nullptr;
    COlvoDoc doc;
    // The document lives on the stack and must not delete itself.
    doc.m_bAutoDelete = FALSE;
    doc.GetStyleTable().Copy(styles);
    COlvoPage* pPage = doc.GetPage(0);
    if (pPage == nullptr)
        return nullptr;
    pPage->SetPageKind(nPageKind);
    // The settings were made when the copy was, and their style table pointer leads into the
    // source document, which may have changed or closed since. The scratch document's own copy
    // takes its place.
    ElementBlockSettings own = settings;
    own.pStyleTable = &doc.GetStyleTable();
    own.pView = nullptr;
    PastePlacement place;
    // The elements must keep their stored coordinates, because rcBounds was measured from them at
    // copy time.
    place.bInPlace = true;
    if (PasteElementBlock(doc, 0, block.data(), block.size(), own, place, 100, nullptr, nullptr) != PasteResult::Pasted)
        return nullptr;
    return MakeCopyBitmap(GetCopiedElements(*pPage), rcBounds);
}

std::vector<BYTE> MakeCopyMetafileBits(const std::vector<COlvoObject*>& copied, const CRect& rcBounds)
{
    if (rcBounds.Width() <= 0 || rcBounds.Height() <= 0)
        return {};
    CMetaFileDC dc;
    if (!dc.CreateEnhanced(nullptr, nullptr, nullptr, nullptr))
        return {};
    // Moves the top-left corner of the bounds to 0, 0, where the window given to the converter
    // below begins.
    dc.SetWindowOrg(rcBounds.left, rcBounds.top);
    DrawCopied(&dc, copied, DrawFlag::ClipboardMetafile);
    HENHMETAFILE hEmf = dc.CloseEnhanced();
    if (hEmf == nullptr)
        return {};
    // The first call asks for the size, the second fills the buffer. Neither frees the metafile,
    // so it is deleted afterwards.
    std::vector<BYTE> emf(GetEnhMetaFileBits(hEmf, 0, nullptr));
    GetEnhMetaFileBits(hEmf, static_cast<UINT>(emf.size()), emf.data());
    DeleteEnhMetaFile(hEmf);
    // The window is the copied rectangle: origin at its corner.
    const RECT window{0, 0, rcBounds.Width(), rcBounds.Height()};
    return EnhMetaFileToWmfBits(emf.data(), emf.size(), &window);
}

void GetCopyMetafileExtent(const CRect& rcBounds, LONG& mm, LONG& xExt, LONG& yExt)
{
    // Mapping mode 8 is MM_ANISOTROPIC, whose extents count hundredths of a millimetre, hence the
    // factor 100: bounds of 860 x 430 give 254 and 127, stored as 25400 and 12700. When a side
    // comes out as 0, mode 7, MM_ISOTROPIC, is used, where negative extents state a ratio instead
    // of a size.
    const int cx = MulDiv(rcBounds.Width(), 254, 860);
    const int cy = MulDiv(rcBounds.Height(), 254, 860);
    if (cx > 0 && cy > 0)
    {
        mm = 8;
        xExt = cx * 100;
        yExt = cy * 100;
        return;
    }
    mm = 7;
    xExt = -cx * 10;
    yExt = -cy * 10;
}

CPoint PasteOffset(const CRect& rcBlock, const PastePlacement& place)
{
    // Wide arithmetic: a damaged block's rectangle can lie anywhere, and an
    // offset that large fails the page's range check anyway.
    auto held = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); };
    const long long left = rcBlock.left, top = rcBlock.top;
    if (place.bAtPointer)
        return CPoint(held(place.ptPointer.x - left), held(place.ptPointer.y - top));
    // Centres the block in the visible area: a block from 100 to 200 in a view from 0 to 500 gets
    // (500 - 100) / 2 + 0 - 100 = 100 and lands at 200 to 300. A block wider than the view hangs
    // over equally on both sides.
    const CRect& v = place.rcVisible;
    return CPoint(held((1LL * v.right - v.left - (1LL * rcBlock.right - left)) / 2 + v.left - left),
                  held((1LL * v.bottom - v.top - (1LL * rcBlock.bottom - top)) / 2 + v.top - top));
}

// Works in stages: read the block, drop surplus themes, resolve, append, attach, select, move,
// then recalculate links. The page is not changed before the block has been read and resolved and
// has something left to paste. pSelected is filled on Pasted alone, while pThemeDropped may be
// true with any result that follows the theme check, even Nothing when the block held just a
// theme.
PasteResult PasteElementBlock(COlvoDoc& doc, int nPage, const BYTE* pData, size_t nSize,
                              const ElementBlockSettings& settings, const PastePlacement& place, int nZoom,
                              std::vector<COlvoObject*>* pSelected, bool* pThemeDropped)
{
    if (pThemeDropped != nullptr)
        *pThemeDropped = false;
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr)
        return PasteResult::Nothing;
    CElementBlock block;
    if (!ReadElementBlock(pData, nSize, settings, block))
        return PasteResult::Damaged;
    // A page holds one theme frame.
    bool bHasTheme = pPage->HasThemeFrame();
    for (auto& entry : block.entries)
    {
        COlvoObject& e = *entry.pElement;
        if (e.GetType() != ElementKind::Theme || e.IsDeleted())
            continue;
        // The first live theme is taken if the page has none, and sets the flag for the rest: of
        // two themes pasted into a page without one, the second is dropped.
        if (bHasTheme)
        {
            entry.bDropped = true;
            if (pThemeDropped != nullptr)
                *pThemeDropped = true;
        }
        bHasTheme = true;
    }
    if (!ResolveElementBlock(block))
        return PasteResult::Damaged;
    // Nothing left to paste: the page and its selection stay as they are.
    if (std::none_of(block.entries.begin(), block.entries.end(), [](const auto& e) { return !e.bDropped; }))
        return PasteResult::Nothing;

    pPage->DeselectAll();
    std::vector<COlvoObject*> selected;
    for (auto& entry : block.entries)
    {
        if (entry.bDropped)
            continue;
        COlvoObject* p = entry.pElement.get();
        p->m_nThicknessCount = pPage->GetPageKind();
        if (p->IsRichTextBox(true) && p->m_pRichTextBox != nullptr)
            static_cast<CRichTextBox*>(p->m_pRichTextBox)->SetZoom(nZoom);
        p->SetSelect(false);
        // From here until the release below both the page and the block hold the element. A return
        // in between would delete it while it is still on the page.
        pPage->AppendObject(p);
        if (entry.bTop || entry.bOwned)
            selected.push_back(p);
    }
    // Collected before the release, after which the entries no longer point to their elements.
    std::vector<COlvoObject*> pasted;
    for (auto& entry : block.entries)
    {
        if (!entry.bDropped)
            pasted.push_back(entry.pElement.get());
    }
    // Needs the entries' pointers too, so it must stay ahead of the release.
    AttachElementBlock(block);
    // The page holds them now; dropped ones go with the block.
    for (auto& entry : block.entries)
    {
        if (!entry.bDropped)
            (void)entry.pElement.release();
    }

    for (COlvoObject* p : selected)
    {
        p->SetSelect(true);
        // The pasted theme frame's text becomes the page's theme and, on the first page, the
        // document's title as well.
        if (p->GetType() == ElementKind::Theme && !p->IsDeleted())
        {
            const CString strTheme(p->GetText(false));
            pPage->SetTheme(strTheme);
            if (nPage == 0)
                doc.SetTitle(strTheme);
        }
    }

    // One block: what hangs under a pasted parent moves with it.
    CRect rcBlock;
    bool bAny = false;
    for (COlvoObject* p : selected)
    {
        const CRect r = p->GetRect(100, true, false, true, false);
        if (!bAny)
            rcBlock = r;
        else
            rcBlock.UnionRect(&rcBlock, &r);
        bAny = true;
    }
    if (bAny && !place.bInPlace)
    {
        const CPoint offset = PasteOffset(rcBlock, place);
        // Elements that would leave the coordinates a page holds stay where
        // the block had them.
        const bool bFits = std::all_of(selected.begin(), selected.end(), [&](COlvoObject* p) {
            // Elements with a parent are exempt, as they are not offset themselves. The answer
            // holds for the whole selection, so the elements keep their places relative to each
            // other: a right edge at 999950 with an offset of 100 would reach 1000050, and then
            // nothing moves.
            const RECT& rc = p->m_ObjectData.Rect;
            auto in = [](long long v) { return v >= -kMaxPageCoordinate && v <= kMaxPageCoordinate; };
            return p->GetParent() != nullptr ||
                   (in(static_cast<long long>(rc.left) + offset.x) && in(static_cast<long long>(rc.right) + offset.x) &&
                    in(static_cast<long long>(rc.top) + offset.y) && in(static_cast<long long>(rc.bottom) + offset.y));
        });
        for (COlvoObject* p : selected)
        {
            if (bFits && p->GetParent() == nullptr)
                p->OffsetBy(offset.x, offset.y);
        }
    }
    // Runs after the move, when the ends have their final places, and over all pasted elements,
    // not just the selected ones.
    for (COlvoObject* p : pasted)
    {
        if (p->IsLinkableLine(true) && p->HasLinkedEnds(true))
            p->RecalcLinkLine();
    }
    pPage->UpdateOverviewFlags(false);
    if (pasted.empty())
        return PasteResult::Nothing;
    if (pSelected != nullptr)
        *pSelected = std::move(selected);
    return PasteResult::Pasted;
}

COlvoObject* PasteTextFrame(COlvoDoc& doc, int nPage, const CString& strText, const ElementBlockSettings& settings,
                            const PastePlacement& place)
{
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr)
        return nullptr;
    COlvoObject* pFrame = NewElement(ElementKind::TextBox, settings);
    // Expansion and text are set before AddPlaced measures the frame, or it would be centred by
    // the size it had while empty.
    pFrame->SetAutoExpand(10);
    pFrame->SetText(strText);
    return AddPlaced(*pPage, pFrame, place);
}

COlvoObject* PastePictureFrame(COlvoDoc& doc, int nPage, const std::vector<BYTE>& bytes,
                               const ElementBlockSettings& settings, const PastePlacement& place)
{
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr || bytes.empty() || bytes.size() > 0x7FFFFFFFu)
        return nullptr;
    COlvoObject* pFrame = NewElement(ElementKind::PictureBox, settings);
    pFrame->SetPictureData(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), true);
    const CSize natural = pFrame->GetPictureSize();
    // The frame is 4 larger than the picture each way: 200 x 100 gives 204 x 104, and a picture
    // without a size still gets 4 x 4.
    pFrame->SetRect(
        CRect(0, 0, std::max(0, static_cast<int>(natural.cx)) + 4, std::max(0, static_cast<int>(natural.cy)) + 4));
    return AddPlaced(*pPage, pFrame, place);
}

namespace
{

ElementBlockSettings SettingsFor(const CEditContext& c)
{
    // Uses c.pDoc unchecked, so callers test it first. pView is left for the caller to set.
    ElementBlockSettings s;
    s.pStyleTable = &c.pDoc->GetStyleTable();
    const SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    s.nCardChars = info.CardCharCount;
    s.nCardLines = info.CardLineCount;
    return s;
}

PastePlacement PlacementFor(const CEditContext& c, bool bAtPointer)
{
    return PastePlacement{c.rcVisible, bAtPointer, c.ptLastPointer};
}

// The clipboard open for the lifetime of the object.
class CClipboardOpen
{
public:
    explicit CClipboardOpen(HWND hOwner) : m_bOpen(OpenClipboard(hOwner) != FALSE) {}
    ~CClipboardOpen()
    {
        if (m_bOpen)
            CloseClipboard();
    }
    // A copy would close the clipboard a second time, perhaps while the first object still relies
    // on it.
    CClipboardOpen(const CClipboardOpen&) = delete;
    CClipboardOpen& operator=(const CClipboardOpen&) = delete;
    bool IsOpen() const { return m_bOpen; }

private:
    bool m_bOpen;
};

bool PutBlock(UINT nFormat, const void* p, size_t n)
{
    HGLOBAL h = AfxGlobalFromBytes(p, n);
    if (h == nullptr)
        return false;
    // Once SetClipboardData succeeds the system owns the memory, and it must not be freed here.
    // Only a refused block is still ours.
    if (SetClipboardData(nFormat, h) == nullptr)
    {
        GlobalFree(h);
        return false;
    }
    return true;
}

bool PutMetafile(const std::vector<BYTE>& bits, const CRect& rcBounds)
{
    if (bits.empty())
        return false;
    HMETAFILE hmf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
    if (hmf == nullptr)
        return false;
    METAFILEPICT mfp{};
    GetCopyMetafileExtent(rcBounds, mfp.mm, mfp.xExt, mfp.yExt);
    mfp.hMF = hmf;
    HGLOBAL h = AfxGlobalFromBytes(&mfp, sizeof mfp);
    // The clipboard takes over the metafile together with the block that names it. On failure both
    // are freed, since freeing the block does not delete the metafile inside.
    if (h == nullptr || SetClipboardData(CF_METAFILEPICT, h) == nullptr)
    {
        if (h != nullptr)
            GlobalFree(h);
        DeleteMetaFile(hmf);
        return false;
    }
    return true;
}

// The text of CF_TEXT up to its NUL, never past its block.
CString ClipboardText()
{
    // The clipboard must already be open. The handle stays the clipboard's: it is unlocked but
    // never freed.
    HANDLE h = GetClipboardData(CF_TEXT);
    if (h == nullptr)
        return CString();
    const auto* p = static_cast<const char*>(GlobalLock(h));
    if (p == nullptr)
        return CString();
    const size_t nSize = GlobalSize(h);
    // GlobalSize may be more than the text needs, so the NUL decides the length: "abc" in a block
    // of 16 bytes gives 3. Without a NUL the text ends with the block.
    const void* pEnd = std::memchr(p, 0, nSize);
    const size_t n = pEnd != nullptr ? static_cast<size_t>(static_cast<const char*>(pEnd) - p) : nSize;
    CString text(p, static_cast<int>(std::min<size_t>(n, 0x7FFFFFFF)));
    GlobalUnlock(h);
    return text;
}

// A pasted text or picture frame: the selection and the current element.
bool ReportFrame(COlvoObject* pFrame, CUndoStep& step, CEditContext& c, CEditFeedback& f)
{
    if (pFrame == nullptr)
        return false;
    step.Keep();
    f.SelectionChanged();
    f.CurrentChanged(pFrame);
    f.RepaintAll();
    f.Changed();
    c.Refresh();
    return true;
}

} // namespace

bool CanCopySelection(const CEditContext& c)
{
    if (c.pPage == nullptr || c.sel.nSelectCount == 0)
        return false;
    const COlvoObject* pCurrent = c.sel.pCurrent;
    // A lone table with selected cells is not copied as an element. With more than one element
    // selected, its cells do not matter.
    return !(c.sel.nSelectCount == 1 && pCurrent != nullptr && pCurrent->IsTable(true) &&
             pCurrent->GetSelectedCellCount() > 0);
}

bool CopySelectionToClipboard(CEditContext& c, HWND hOwner, std::string_view richText)
{
    if (!CanCopySelection(c))
        return false;
    COlvoPage& page = *c.pPage;
    // All forms but the bitmap are made before the clipboard is opened, because other programs
    // cannot open it in the meantime.
    const std::vector<COlvoObject*> copied = GetCopiedElements(page);
    const CString strText = MakeSelectionText(page);
    const std::vector<BYTE> block = WriteElementBlock(page, copied);
    const CRect rcBounds = GetCopiedBounds(copied);
    const std::vector<BYTE> metafile = MakeCopyMetafileBits(copied, rcBounds);

    CClipboardOpen open(hOwner);
    // Emptying also makes hOwner's window the clipboard owner. From here on a form that cannot be
    // put is left out and the others still go on, so the answer stays true.
    if (!open.IsOpen() || !EmptyClipboard())
        return false;
    if (!strText.IsEmpty())
        PutBlock(CF_TEXT, strText.GetString(), static_cast<size_t>(strText.GetLength()) + 1);
    if (!richText.empty())
    {
        // A string_view need not end in a NUL; the copy supplies the one that size() + 1 takes
        // along.
        const std::string rtf(richText);
        PutBlock(RegisterClipboardFormat("Rich Text Format"), rtf.c_str(), rtf.size() + 1);
    }
    // A page's bitmap fills tens of megabytes that most pastes never read:
    // it is drawn from the block when first asked for.
    if (FitsCopyBitmap(rcBounds) && !block.empty() && c.pDoc != nullptr)
    {
        // The block, styles and page kind are captured by value, so the picture shows the elements
        // as they were when copied, whatever happens to the document before it is asked for.
        AfxSetClipboardDataLater(CF_BITMAP, [block, styles = c.pDoc->GetStyleTable(), nPageKind = page.GetPageKind(),
                                             settings = SettingsFor(c), rcBounds] {
            return RenderCopyBitmap(block, styles, nPageKind, settings, rcBounds);
        });
    }
    PutMetafile(metafile, rcBounds);
    if (!block.empty())
        PutBlock(GetElementClipboardFormat(), block.data(), block.size());
    return true;
}

bool CanPasteFromClipboard()
{
    // These queries work without opening the clipboard. They tell that a form is there, not that
    // it can be pasted: a damaged block still answers true.
    return IsClipboardFormatAvailable(GetElementClipboardFormat()) || IsClipboardFormatAvailable(CF_BITMAP) ||
           IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_ENHMETAFILE) ||
           IsClipboardFormatAvailable(CF_TEXT);
}

bool PasteElementsCommand(CEditContext& c, CEditFeedback& f, const BYTE* pData, size_t nSize, bool bAtPointer,
                          HWND pView)
{
    if (c.pDoc == nullptr || c.pPage == nullptr)
        return false;
    CUndoStep step(c, IDS_UNDO_PASTE);
    std::vector<COlvoObject*> selected;
    bool bThemeDropped = false;
    ElementBlockSettings settings = SettingsFor(c);
    settings.pView = pView;
    const PasteResult result = PasteElementBlock(*c.pDoc, c.nPage, pData, nSize, settings, PlacementFor(c, bAtPointer),
                                                 c.nZoom, &selected, &bThemeDropped);
    // Reported whatever the result, since the other elements may have been pasted without the
    // theme.
    if (bThemeDropped)
    {
        f.Beep();
        f.Message(IDS_PASTE_SECOND_THEME, MB_ICONEXCLAMATION);
    }
    if (result == PasteResult::Damaged)
        f.Message(IDS_PASTE_DAMAGED, MB_ICONEXCLAMATION);
    // Returning here leaves the undo step without its Keep.
    if (result != PasteResult::Pasted)
        return false;
    step.Keep();
    f.SelectionChanged();
    f.RepaintAll();
    f.Changed();
    c.Refresh();
    return true;
}

bool PasteFromClipboard(CEditContext& c, CEditFeedback& f, bool bAtPointer, HWND hOwner)
{
    if (c.pDoc == nullptr || c.pPage == nullptr)
        return false;
    CClipboardOpen open(hOwner);
    if (!open.IsOpen())
        return false;
    const UINT nOwn = GetElementClipboardFormat();
    if (IsClipboardFormatAvailable(nOwn))
    {
        HANDLE h = GetClipboardData(nOwn);
        const auto* p = h != nullptr ? static_cast<const BYTE*>(GlobalLock(h)) : nullptr;
        // A block that can be locked settles the paste: if it proves damaged, the other forms are
        // not tried. If it cannot be locked, the code below goes on with them.
        if (p != nullptr)
        {
            // The memory stays locked while the block is read, so the result is held until after
            // the unlock.
            const bool bPasted = PasteElementsCommand(c, f, p, GlobalSize(h), bAtPointer, hOwner);
            GlobalUnlock(h);
            return bPasted;
        }
    }
    // File lists and rich text are the drop code's to paste; the next form
    // is taken until it lands.
    const ElementBlockSettings settings = SettingsFor(c);
    const PastePlacement place = PlacementFor(c, bAtPointer);
    // Opened after the element route, which has an undo step of its own.
    CUndoStep step(c, IDS_UNDO_PASTE);
    // Text comes before pictures, so a clipboard holding both gives a text frame.
    if (IsClipboardFormatAvailable(CF_TEXT))
        return ReportFrame(PasteTextFrame(*c.pDoc, c.nPage, ClipboardText(), settings, place), step, c, f);
    if (IsClipboardFormatAvailable(CF_ENHMETAFILE))
        return ReportFrame(PastePictureFrame(*c.pDoc, c.nPage, GetClipboardEMFBits(true), settings, place), step, c, f);
    CPackedDib dib;
    if (IsClipboardFormatAvailable(CF_BITMAP))
        dib = GetClipboardBitmapDIB(false);
    // Asked when there is no CF_BITMAP or when it yielded no data.
    if (dib.empty() && IsClipboardFormatAvailable(CF_DIB))
        dib = GetClipboardDIB();
    if (dib.empty())
        return false;
    return ReportFrame(PastePictureFrame(*c.pDoc, c.nPage, dib, settings, place), step, c, f);
}
