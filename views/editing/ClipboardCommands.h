// Copy (57634), cut (57635) and paste (57637) of the diagram's elements.
// A copy puts the selection's text, a bitmap and a Windows metafile of it
// and the program's own element form (string 40006, ClipboardFormat.h); a
// paste takes the first of the own form, text, an enhanced metafile and a
// bitmap that the clipboard holds. Embedded objects never reach the
// clipboard here, so paste has no step for them; file lists and rich text
// are pasted by the drop code and until then the next form is taken.
#pragma once

#include <string_view>

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/win/WinDefs.h"
#include "views/editing/ClipboardFormat.h"

#include <vector>

class COlvoDoc;
class COlvoObject;
class COlvoPage;

// Our own message for a block of the own form that cannot be pasted.
constexpr UINT IDS_PASTE_DAMAGED = 40720;
// The theme frame a page already has: another is not pasted.
constexpr UINT IDS_PASTE_SECOND_THEME = 40448;
constexpr UINT IDS_UNDO_PASTE = 40374;
constexpr UINT IDS_ELEMENT_CLIPBOARD_FORMAT = 40006;

// The own form's clipboard format, registered under string 40006.
UINT GetElementClipboardFormat();

// Where pasted elements go: centred in the visible part of the page, or with
// their block's corner at the pointer (page units both).
struct PastePlacement
{
    CRect rcVisible;
    bool bAtPointer = false;
    CPoint ptPointer;
    // The block stays where it was copied (its picture drawn again).
    bool bInPlace = false;
};

// ---- the copy's forms (window-free)

// The rectangle (page units) the pictures of a copy show: the copied
// elements (a factor line with what it owns) widened by 6 each side; empty
// for none.
CRect GetCopiedBounds(const std::vector<COlvoObject*>& copied);
// The copied elements drawn on white into a bitmap of that rectangle at
// zoom 100; null when it is empty or too large to make.
HBITMAP MakeCopyBitmap(const std::vector<COlvoObject*>& copied, const CRect& rcBounds);
// The Windows metafile's bits (no placeable header) of the same picture, its
// window the rectangle; empty when nothing could be recorded.
// The bitmap of a copy drawn again from its own-format block, on a page of
// the given kind of a document of its own with the given styles, so that it
// shows what was copied whatever became of the page since. Null when the
// block does not paste or the rectangle is empty or too large.
HBITMAP RenderCopyBitmap(const std::vector<BYTE>& block, const CStyleTable& styles, int nPageKind,
                         const ElementBlockSettings& settings, const CRect& rcBounds);
std::vector<BYTE> MakeCopyMetafileBits(const std::vector<COlvoObject*>& copied, const CRect& rcBounds);
// The METAFILEPICT header of such a metafile: mapping mode 8 with the extent
// in 0.01 mm, or mode 7 with the negated extent in 0.1 mm when either is
// not positive.
void GetCopyMetafileExtent(const CRect& rcBounds, LONG& mm, LONG& xExt, LONG& yExt);

// ---- the paste's forms (window-free)

enum class PasteResult
{
    Nothing, // nothing pasted
    Pasted,
    Damaged // a block that breaks the form's rules: nothing pasted
};

// Adds the own form's elements to page nPage and places them; the top
// elements and what pasted factor lines own end up selected (in pSelected).
// bThemeDropped tells that a theme frame was left out (the page had one).
// A damaged block leaves the page as it was.
PasteResult PasteElementBlock(COlvoDoc& doc, int nPage, const BYTE* pData, size_t nSize,
                              const ElementBlockSettings& settings, const PastePlacement& place, int nZoom,
                              std::vector<COlvoObject*>* pSelected, bool* pThemeDropped);
// A text frame fitting the text, placed and selected; null for none.
COlvoObject* PasteTextFrame(COlvoDoc& doc, int nPage, const CString& strText, const ElementBlockSettings& settings,
                            const PastePlacement& place);
// A picture frame of the picture's bytes (an enhanced metafile or a packed
// DIB) at its natural size plus 2 each way, placed and selected.
COlvoObject* PastePictureFrame(COlvoDoc& doc, int nPage, const std::vector<BYTE>& bytes,
                               const ElementBlockSettings& settings, const PastePlacement& place);

// The offset that moves a block to its place: centred in the visible part
// (truncating) or its corner to the pointer.
CPoint PasteOffset(const CRect& rcBlock, const PastePlacement& place);

// ---- the commands over the clipboard

struct CEditContext;
class CEditFeedback;

// Copy and cut: something is selected and no table cells are.
bool CanCopySelection(const CEditContext& c);
// Puts the selection's forms on the clipboard (owned by hOwner); false when
// the clipboard could not be opened and emptied.
// The rich text, when given, goes as "Rich Text Format" after the text.
bool CopySelectionToClipboard(CEditContext& c, HWND hOwner, std::string_view richText = {});
// Paste: the clipboard holds the own form, a bitmap, a DIB, an enhanced
// metafile or text.
bool CanPasteFromClipboard();
// Pastes the first form the clipboard holds under undo step 40374, at the
// last pointer position with bAtPointer, else centred in the visible part;
// false (and no undo step) when nothing was pasted. A damaged block of the
// own form pastes nothing and gives message IDS_PASTE_DAMAGED.
bool PasteFromClipboard(CEditContext& c, CEditFeedback& f, bool bAtPointer, HWND hOwner);
// The same over the own form's bytes, without the clipboard.
// pView is the window rich-text frames are made for.
bool PasteElementsCommand(CEditContext& c, CEditFeedback& f, const BYTE* pData, size_t nSize, bool bAtPointer,
                          HWND pView = nullptr);
