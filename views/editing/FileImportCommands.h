// File import into the diagram: a text file read line by line becomes
// cards, text frames, work cards or one table on the current page; a
// tab-indented outline fills the page's nine-cell frame and the frames of
// its lower-level pages. The page files themselves (".dvm", ".dvp", ".dvt")
// are read by the document; the view chooses their page. Everything read
// is checked before the document changes.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <functional>
#include <string_view>
#include <vector>

class CEditFeedback;
class COlvoDoc;
class COlvoObject;
class COlvoPage;
struct CEditContext;

// "追加", the undo name of a text import.
constexpr UINT kUndoTextImport = 40239;
// The file dialog's filter.
constexpr UINT kImportFileFilter = 40234;
// Our own refusals: a file that cannot be read, a character code page 932
// lacks, more lines than a table's rows (or a page) can take, an outline
// nested deeper than the frames go.
constexpr UINT kMessageImportUnreadable = 40750;
constexpr UINT kMessageImportCharacter = 40751;
constexpr UINT kMessageImportTooMany = 40752;
constexpr UINT kMessageImportTooDeep = 40753;

// A text file is refused past this size; a page holds no more elements.
constexpr size_t kMaxImportFileSize = 16u << 20;
constexpr size_t kMaxImportLines = 0x10000;
// A table's rows each take at least one ten-thousandth of its height.
constexpr int kMaxImportTableRows = 10000;
// A document's page list holds no more pages; every outline line with a
// text may make one.
constexpr int kMaxImportPages = 0x10000;

// The file's lines in code page 932: the bytes as they are, or, for a file
// that is valid UTF-8 and not plain ASCII, converted from UTF-8. Line ends
// are LF, CR LF or CR. False with the message to show when the text cannot
// be taken (a character code page 932 lacks, too many lines).
bool SplitImportText(std::string_view bytes, std::vector<CString>& lines, UINT& nMessage);
// The same from a file; a file that cannot be read or is too large gives
// kMessageImportUnreadable.
bool ReadImportFile(const char* pszPath, std::vector<CString>& lines, UINT& nMessage);

// What the import type dialog answers: the element kind of each line (2
// card, 15 text frame, 28 work card, 27 one table of nColumns columns) and
// whether empty lines are skipped.
struct TextImportRequest
{
    int nKind = 2;
    int nColumns = 4;
    bool bSkipBlank = true;
};
// Makes a new element of the kind at (0, 0) with the kind's defaults (a
// table of so many columns and rows); the caller adds it to the page.
using ImportElementMaker = std::function<COlvoObject*(int nKind, int nColumns, int nRows)>;

// The lines trimmed at both ends, empty ones dropped when asked.
std::vector<CString> PrepareImportLines(const std::vector<CString>& lines, bool bSkipBlank);
// One element per line, in rows over the printable area of the current
// page from its top-left (back to the top past its height), or one table
// filled row by row. A table of more rows than kMaxImportTableRows is
// refused with kMessageImportTooMany before anything changes. One undo step.
bool ImportTextLines(CEditContext& c, CEditFeedback& f, const std::vector<CString>& lines,
                     const TextImportRequest& request, const ImportElementMaker& make);

// ---- outlines into nine-cell frames

// The first visible 3x3 grid of the page without an owner; null when none.
COlvoObject* FindPageTopFrame(COlvoPage& page);
// The first visible theme frame before the element in page order.
COlvoObject* FindThemeBefore(COlvoPage& page, const COlvoObject* pElement);
// An outline line's level: its leading tabs and spaces.
int OutlineIndent(const CString& line);
// The deepest level of the lines.
int DeepestIndent(const std::vector<CString>& lines);

// What filling the frames needs of the view: a frame's label, and a page
// for a new lower-level frame (an empty one renamed, else a new one at the
// end) made current, which answers its index (-1: none).
struct FrameOutlineServices
{
    std::function<CString(COlvoObject* pHeld)> label;
    std::function<int(const CString& strName)> usePage;
    std::function<void(int nPage, const CString& strName)> renamePage;
    // A new element of the kind; the caller places it.
    ImportElementMaker make;
};
// Fills the frame's eight outer cells clockwise from the top-left with the
// lines of the level (from the front of lines, each taken away as used),
// making a lower-level page for every cell with a text, and puts deeper
// blocks into the frames of those pages. Returns at a line above the level.
// The depth is bounded by the lines' indents, which the caller checks.
void OutlineIntoFrames(std::vector<CString>& lines, size_t& nNext, COlvoDoc& doc, COlvoObject& frame, int nLevel,
                       const FrameOutlineServices& services);
// The frame that some page holds owned by the element (a frame held in a
// cell of its owner is not one); null when none, with its page index.
COlvoObject* FindOwnedFrame(COlvoDoc& doc, const COlvoObject* pOwner, int* pPage);

// Every element of the page that is not an open island gives its ancestors
// grouping levels 1, 2, ... upward, stopping at one already that high.
void RaiseImportedGroupingLevels(COlvoPage& page);
