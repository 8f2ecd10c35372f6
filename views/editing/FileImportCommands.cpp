/*
 * Turns the bytes of a text file into lines and puts those lines on a page in one of two ways.
 * ReadImportFile loads the bytes and hands them to SplitImportText, which settles the encoding and
 * cuts the lines. ImportTextLines then trims them and lays out elements or fills one table under
 * its own undo step. OutlineIntoFrames instead reads the indents as levels and calls itself for
 * deeper blocks, with the position nNext shared between the calls. The owner link that
 * MakeLowerPage sets and FindOwnedFrame looks up ties a frame to its lower-level page.
 */
#include "views/editing/FileImportCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "model/element/OlvoObject.h"
#include "model/settings/PageRecord.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/GanttCommands.h"

#include <algorithm>
#include <string>
#include <unordered_set>

using namespace ElementKind;

namespace
{

// Top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
constexpr int kOuterCells[8] = {0, 1, 2, 5, 8, 7, 6, 3};
// Cells are numbered row by row, so 4 is the middle one and the clockwise list above leaves it
// out.
constexpr int kCentreCell = 4;
// Twenty letters H: every imported text frame is this wide.
constexpr const char* kFrameWidthText = "HHHHHHHHHHHHHHHHHHHH";
// A table holds at most this many cells.
constexpr long long kMaxImportTableCells = 32767;

// Plain ASCII and empty input also answer true, with bAscii still set, so a caller that wants to
// know whether to convert must test both results.
bool IsUtf8(std::string_view s, bool& bAscii)
{
    bAscii = true;
    size_t i = 0;
    while (i < s.size())
    {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80)
        {
            ++i;
            continue;
        }
        bAscii = false;
        size_t n = 0;
        unsigned int cp = 0;
        // n is the number of trail bytes and cp starts with the payload bits of the lead byte. A
        // stray trail byte, C0, C1 and anything from F5 up cannot start a character and end the
        // test.
        if (b >= 0xC2 && b <= 0xDF)
            n = 1, cp = b & 0x1F;
        else if (b >= 0xE0 && b <= 0xEF)
            n = 2, cp = b & 0x0F;
        else if (b >= 0xF0 && b <= 0xF4)
            n = 3, cp = b & 0x07;
        else
            return false;
        // The last trail byte sits at i + n, so a character cut off by the end of the text is
        // refused before it is read: E3 81 alone has i + n = 2 and size 2.
        if (i + n >= s.size())
            return false;
        for (size_t k = 1; k <= n; ++k)
        {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            // Six bits join per trail byte. E3 81 82 starts with cp = 3, becomes 193 after 81 and
            // 12354 (0x3042) after 82.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v';
}

// Trims ASCII white space at both ends; a trail byte is never taken for it
// (white space bytes are below every trail byte of code page 932).
CString Trim(const CString& s)
{
    const char* p = s.GetString();
    size_t n = static_cast<size_t>(s.GetLength());
    size_t b = 0;
    // For a text of nothing but white space b runs up to n, and the n > b test below then keeps
    // the second loop from going back past it; the result is empty.
    while (b < n && IsBlank(p[b]))
        ++b;
    while (n > b && IsBlank(p[n - 1]))
        --n;
    return CString(p + b, static_cast<int>(n - b));
}

// Takes off at the front just the tabs and spaces that OutlineIndent counts, so level and text
// always split at the same place. The end loses every kind of blank.
CString StripIndent(const CString& s)
{
    const char* p = s.GetString();
    int b = 0;
    while (b < s.GetLength() && (p[b] == '\t' || p[b] == ' '))
        ++b;
    int n = s.GetLength();
    while (n > b && IsBlank(p[n - 1]))
        --n;
    return CString(p + b, n - b);
}

COlvoPage* PageHolding(COlvoDoc& doc, COlvoObject* pElement, int* pIndex)
{
    // The walk over a page's elements is not cut short; bFound stays set once the element has
    // turned up. The index is written on success alone, so the caller's start value survives a
    // miss.
    for (int i = 0; i < doc.GetPageCount(); ++i)
    {
        COlvoPage* pPage = doc.GetPage(i);
        bool bFound = false;
        ForEachPageElement(pPage, [&](COlvoObject* p) { bFound = bFound || p == pElement; });
        if (bFound)
        {
            if (pIndex != nullptr)
                *pIndex = i;
            return pPage;
        }
    }
    return nullptr;
}

// The text goes to the frame itself and to its centre cell, so the two stay the same; use this
// rather than SetText when renaming a nine-cell frame.
void SetFrameText(COlvoObject* pFrame, const CString& text)
{
    if (pFrame == nullptr)
        return;
    pFrame->SetText(text);
    if (COlvoObject* pCentre = pFrame->GetGridCell(kCentreCell))
        pCentre->SetText(text);
}

} // namespace

bool SplitImportText(std::string_view bytes, std::vector<CString>& lines, UINT& nMessage)
{
    lines.clear();
    if (bytes.size() > kMaxImportFileSize)
    {
        nMessage = kMessageImportUnreadable;
        return false;
    }
    bool bAscii = true;
    // Declared outside the block below because bytes is a view that may point into it until the
    // last line is cut.
    std::string converted;
    // Text that is not valid UTF-8 is taken as code page 932 already, and ASCII needs no
    // conversion, so only the remaining case goes through Utf8ToCp932.
    if (IsUtf8(bytes, bAscii) && !bAscii)
    {
        // A byte-order mark is no text.
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
            bytes.remove_prefix(3);
        bool bLossless = true;
        const CString text = Utf8ToCp932(bytes, &bLossless);
        if (!bLossless)
        {
            nMessage = kMessageImportCharacter;
            return false;
        }
        converted.assign(text.GetString(), static_cast<size_t>(text.GetLength()));
        bytes = converted;
    }
    size_t nStart = 0;
    // A line end closes a line but opens none after it. "a", CR LF, LF, "b" gives "a", an empty
    // line and "b"; a final line end adds nothing, and empty input succeeds with no lines.
    while (nStart < bytes.size())
    {
        size_t nEnd = nStart;
        // Comparing single bytes is enough even in code page 932, whose trail bytes start at 0x40,
        // above both CR and LF.
        while (nEnd < bytes.size() && bytes[nEnd] != '\n' && bytes[nEnd] != '\r')
            ++nEnd;
        // Tested before the line is added: 65536 lines pass, and one more refuses the whole file
        // and empties the list instead of handing back a part.
        if (lines.size() >= kMaxImportLines)
        {
            lines.clear();
            nMessage = kMessageImportTooMany;
            return false;
        }
        lines.emplace_back(bytes.data() + nStart, static_cast<int>(nEnd - nStart));
        if (nEnd < bytes.size() && bytes[nEnd] == '\r' && nEnd + 1 < bytes.size() && bytes[nEnd + 1] == '\n')
            ++nEnd;
        nStart = nEnd + 1;
    }
    nMessage = 0;
    return true;
}

bool ReadImportFile(const char* pszPath, std::vector<CString>& lines, UINT& nMessage)
{
    lines.clear();
    // Set up front so that each early return below already carries the right message;
    // SplitImportText replaces it with its own outcome.
    nMessage = kMessageImportUnreadable;
    CFile file;
    if (pszPath == nullptr || !file.Open(pszPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return false;
    std::string bytes;
    try
    {
        const ULONGLONG nLength = file.GetLength();
        // The size is checked before the buffer is allocated, which also keeps the byte counts
        // below within a UINT.
        if (nLength > kMaxImportFileSize)
            return false;
        bytes.resize(static_cast<size_t>(nLength));
        size_t nRead = 0;
        // Read may deliver less than was asked for, so it is repeated until the buffer is full or
        // nothing more comes. The resize after the loop drops the unfilled tail if the file turned
        // out shorter.
        while (nRead < bytes.size())
        {
            const UINT n = file.Read(bytes.data() + nRead, static_cast<UINT>(bytes.size() - nRead));
            if (n == 0)
                break;
            nRead += n;
        }
        bytes.resize(nRead);
    }
    catch (CException* e)
    {
        // A framework exception caught by pointer has to be released through its own Delete.
        e->Delete();
        return false;
    }
    return SplitImportText(bytes, lines, nMessage);
}

std::vector<CString> PrepareImportLines(const std::vector<CString>& lines, bool bSkipBlank)
{
    std::vector<CString> out;
    out.reserve(lines.size());
    for (const CString& line : lines)
    {
        // Trimming comes before the empty test, so a line of spaces or tabs counts as blank too.
        CString text = Trim(line);
        if (bSkipBlank && text.IsEmpty())
            continue;
        out.push_back(std::move(text));
    }
    return out;
}

// A false answer means that the document is unchanged: every refusal stands ahead of the undo
// step. After that the answer is true, even where the maker returns null and nothing is added.
bool ImportTextLines(CEditContext& c, CEditFeedback& f, const std::vector<CString>& rawLines,
                     const TextImportRequest& request, const ImportElementMaker& make)
{
    if (c.pDoc == nullptr || c.pPage == nullptr || !make)
        return false;
    const std::vector<CString> lines = PrepareImportLines(rawLines, request.bSkipBlank);
    const long long n = static_cast<long long>(lines.size());
    const bool bTable = request.nKind == Table;
    // At least one column, since the next line divides by it. That division rounds up: 10 lines in
    // 4 columns give (10 + 3) / 4 = 3 rows. The 64-bit type keeps the product with a large column
    // count from overflowing.
    const long long nColumns = std::max(1, request.nColumns);
    const long long nRows = (n + nColumns - 1) / nColumns;
    if (bTable && (nRows > kMaxImportTableRows || nRows * nColumns > kMaxImportTableCells))
    {
        f.Message(kMessageImportTooMany);
        return false;
    }
    // What the page already holds counts toward the limit: 65530 elements leave room for 6 lines,
    // and a seventh is refused.
    if (c.pPage->GetObjectCount() + static_cast<size_t>(n) > kMaxImportLines)
    {
        f.Message(kMessageImportTooMany);
        return false;
    }
    // Skipping blanks may have left nothing; this ends without a message and without an empty undo
    // step.
    if (n == 0)
        return false;

    CUndoStep step(c, kUndoTextImport);
    // Kept at once, because no path below takes the import back.
    step.Keep();
    f.RepaintAll();
    f.Changed();
    if (bTable)
    {
        COlvoObject* pTable = make(Table, static_cast<int>(nColumns), static_cast<int>(nRows));
        if (pTable == nullptr)
            return true;
        c.pPage->AppendObject(pTable);
        // Line i goes to cell i. With 10 lines in a 4 by 3 table the last two cells stay as the
        // maker left them.
        for (long long i = 0; i < n; ++i)
            if (COlvoObject* pCell = pTable->GetCellAt(static_cast<int>(i)))
                pCell->SetText(lines[static_cast<size_t>(i)]);
        pTable->UpdateLayout(true);
        return true;
    }

    const PageModeData* pForm = c.pPage->GetForm();
    // Without a form the area is 0 by 0, so each element that has a width wraps and every one of
    // them lands at (0, 0).
    const CSize area = pForm != nullptr ? GetPrintableExtent(pForm->Form) : CSize(0, 0);
    int x = 0;
    int y = 0;
    int nRowHeight = 0;
    for (const CString& line : lines)
    {
        COlvoObject* p = make(request.nKind, 0, 0);
        if (p == nullptr)
            continue;
        if (request.nKind == TextBox)
        {
            // The frame is fitted to the twenty-letter sample first and gets its real text
            // afterwards with no further fit. The order matters: fitting after the line is set
            // would give each frame its own width.
            p->SetAutoExpand(10);
            p->SetText(kFrameWidthText);
            p->FitToContent();
            p->SetAutoExpand(0);
            p->SetText(line);
        }
        else
        {
            p->SetText(line);
            p->FitToContent();
        }
        c.pPage->AppendObject(p);
        const CRect rc = p->GetRect(100, true, false, false, false);
        // The size is measured after the fit. In an area 1000 wide, elements of 300 stand at 0,
        // 300 and 600; the fourth would end at 1200 and opens a new row, lower by the tallest
        // element of the old one. An element wider than the area at the start of a row does not
        // skip a row, since nRowHeight is still 0.
        if (x + rc.Width() > area.cx)
        {
            x = 0;
            y += nRowHeight;
            nRowHeight = 0;
            if (y >= area.cy)
                y = 0;
        }
        p->MoveTo(x, y);
        x += rc.Width();
        nRowHeight = std::max(nRowHeight, rc.Height());
    }
    return true;
}

// ---- outlines into nine-cell frames

COlvoObject* FindPageTopFrame(COlvoPage& page)
{
    // Frames of lower-level pages carry an owner from MakeLowerPage and are passed over here. The
    // null test in the walk keeps the first hit.
    COlvoObject* pFrame = nullptr;
    ForEachPageElement(&page, [&](COlvoObject* p) {
        if (pFrame == nullptr && p->IsGrid(true) && p->GetOwner() == nullptr && p->IsVisible())
            pFrame = p;
    });
    return pFrame;
}

COlvoObject* FindThemeBefore(COlvoPage& page, const COlvoObject* pElement)
{
    COlvoObject* pTheme = nullptr;
    // Set on reaching the element itself, so that element is not a candidate. If it is not on the
    // page, the search covers the whole page.
    bool bReached = false;
    ForEachPageElement(&page, [&](COlvoObject* p) {
        bReached = bReached || p == pElement;
        if (!bReached && pTheme == nullptr && p->GetType() == Theme && p->IsVisible())
            pTheme = p;
    });
    return pTheme;
}

// A tab and a space count one level each, so a line indented by four spaces is at level 4. A line
// of blanks counts as well.
int OutlineIndent(const CString& line)
{
    const char* p = line.GetString();
    int n = 0;
    while (n < line.GetLength() && (p[n] == '\t' || p[n] == ' '))
        ++n;
    return n;
}

int DeepestIndent(const std::vector<CString>& lines)
{
    int nDeepest = 0;
    for (const CString& line : lines)
        nDeepest = std::max(nDeepest, OutlineIndent(line));
    return nDeepest;
}

COlvoObject* FindOwnedFrame(COlvoDoc& doc, const COlvoObject* pOwner, int* pPage)
{
    // Needed because top frames have a null owner and would otherwise match a null pOwner.
    if (pOwner == nullptr)
        return nullptr;
    for (int i = 0; i < doc.GetPageCount(); ++i)
    {
        COlvoObject* pFound = nullptr;
        ForEachPageElement(doc.GetPage(i), [&](COlvoObject* p) {
            if (pFound != nullptr || !p->IsGrid(true) || p->GetOwner() != pOwner || p == pOwner)
                return;
            // A frame held in a cell of its owner is the owner's own satellite.
            const COlvoObject* pCell = p->GetParent();
            if (pCell != nullptr && pCell->GetParent() == pOwner)
                return;
            pFound = p;
        });
        if (pFound != nullptr)
        {
            if (pPage != nullptr)
                *pPage = i;
            return pFound;
        }
    }
    return nullptr;
}

namespace
{

// The lower-level page of a held frame: its frame with the held frame's
// cells, and an empty frame in each outer cell.
void MakeLowerPage(COlvoDoc& doc, COlvoObject& held, const CString& text, const CString& label,
                   const FrameOutlineServices& services)
{
    // The paper is copied by value before usePage is called, since that call makes another page
    // current.
    const COlvoPage* pCurrent = doc.GetCurrentPage();
    const PageModeData* pCurrentForm = pCurrent != nullptr ? pCurrent->GetForm() : nullptr;
    const FormData form = pCurrentForm != nullptr ? pCurrentForm->Form : FormData{};
    const bool bForm = pCurrentForm != nullptr;
    const int nPage = services.usePage ? services.usePage(label) : -1;
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr || !services.make)
        return;
    if (PageModeData* pForm = pPage->GetForm(); pForm != nullptr && bForm)
    {
        // The paper only; the background stays the page's own.
        const DWORD nSize = pForm->Form.BackgroundSize;
        const SHORT nBackground = pForm->Form.Background;
        const PageBackgroundProperty background = pForm->Form.BackgroundProperty;
        pForm->Form = form;
        pForm->Form.BackgroundSize = nSize;
        pForm->Form.Background = nBackground;
        pForm->Form.BackgroundProperty = background;
    }
    COlvoObject* pFrame = services.make(Grid, 0, 0);
    if (pFrame == nullptr)
        return;
    pPage->AppendObject(pFrame);
    SetFrameText(pFrame, text);
    // This link is what FindOwnedFrame goes by. With it a deeper block finds its way down, and a
    // later import reuses the page instead of making another.
    pFrame->SetOwner(&held);
    held.SetAttachedGrid(pFrame);
    const PageModeData* pForm = pPage->GetForm();
    const CSize area = pForm != nullptr ? GetPrintableExtent(pForm->Form) : CSize(0, 0);
    const CRect rc = pFrame->GetRect(100, true, false, false, false);
    pFrame->MoveTo((area.cx - rc.Width()) / 2, (area.cy - rc.Height()) / 2);
    // The held frame must have its texts by now. OutlineIntoFrames sets them first, so the centre
    // copied here agrees with the text given above.
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        COlvoObject* pFrom = held.GetGridCell(i);
        COlvoObject* pTo = pFrame->GetGridCell(i);
        if (pFrom == nullptr || pTo == nullptr)
            continue;
        pTo->SetText(pFrom->GetText());
        pTo->SetLevels(pFrom->GetLevel(), pFrom->GetGroupingLevel());
        pTo->SetDiagramStyle(pFrom->GetDiagramStyle(), TRUE);
    }
    // These empty frames have no owner yet. When a deeper line fills the cell, OutlineIntoFrames
    // finds the frame in place and need not make one.
    for (int nCell : kOuterCells)
    {
        COlvoObject* pInner = services.make(Grid, 0, 0);
        if (pInner == nullptr)
            continue;
        pPage->AppendObject(pInner);
        pFrame->PutObjectInGridCell(nCell, pInner);
    }
}

} // namespace

// The vector itself stays whole; nNext marks what has been used, at every depth. No undo step is
// opened here, so one that should cover the import has to be open already.
void OutlineIntoFrames(std::vector<CString>& lines, size_t& nNext, COlvoDoc& doc, COlvoObject& frame, int nLevel,
                       const FrameOutlineServices& services)
{
    int nFilled = 0;
    int nSecond = 0;
    int nLastFilled = -1;
    while (nNext < lines.size())
    {
        const int nIndent = OutlineIndent(lines[nNext]);
        // The line is left unread, for the calling level to handle.
        if (nIndent < nLevel)
            return;
        if (nIndent == nLevel)
        {
            const CString text = StripIndent(lines[nNext++]);
            // A frame has eight outer cells; further lines of the level are read and dropped.
            if (nFilled >= 8)
                continue;
            const int nCell = kOuterCells[nFilled];
            // An empty line leaves the cell's text alone but still uses up the cell, so blanks in
            // the outline can skip positions.
            if (!text.IsEmpty())
            {
                if (COlvoObject* pCell = frame.GetGridCell(nCell))
                    pCell->SetText(text);
                // A lower-level frame repeats the cells of the frame that owns it, so the text is
                // written to both to keep the two pages alike.
                COlvoObject* pOwner = frame.GetOwner();
                if (pOwner != nullptr && pOwner != &frame)
                    if (COlvoObject* pCell = pOwner->GetGridCell(nCell))
                        pCell->SetText(text);
            }
            COlvoObject* pHeld = frame.GetGridCellObject(nCell);
            if (pHeld == nullptr && services.make)
            {
                int nPage = -1;
                if (COlvoPage* pPage = PageHolding(doc, &frame, &nPage))
                {
                    pHeld = services.make(Grid, 0, 0);
                    if (pHeld != nullptr)
                    {
                        pPage->AppendObject(pHeld);
                        frame.PutObjectInGridCell(nCell, pHeld);
                    }
                }
            }
            if (pHeld != nullptr && !text.IsEmpty())
            {
                SetFrameText(pHeld, text);
                const CString label = services.label ? services.label(pHeld) : text;
                int nPage = -1;
                // A lower-level page that exists is renamed and its frame retitled; only a missing
                // one is made.
                if (COlvoObject* pLower = FindOwnedFrame(doc, pHeld, &nPage))
                {
                    if (services.renamePage)
                        services.renamePage(nPage, label);
                    SetFrameText(pLower, text);
                }
                else
                    MakeLowerPage(doc, *pHeld, text, label, services);
            }
            nLastFilled = nFilled;
            ++nFilled;
            continue;
        }
        // A deeper block belongs to the cell filled last (the second counter
        // when none was): its lower-level frame takes it, else it is dropped.
        const int nCell = kOuterCells[nLastFilled >= 0 ? nLastFilled : nSecond];
        COlvoObject* pHeld = frame.GetGridCellObject(nCell);
        COlvoObject* pLower = pHeld != nullptr && pHeld != &frame ? FindOwnedFrame(doc, pHeld, nullptr) : nullptr;
        if (pLower != nullptr && pLower != &frame)
        {
            // Stepping on when the nested call used nothing makes each pass consume at least one
            // line, so the loop is sure to end.
            const size_t nBefore = nNext;
            OutlineIntoFrames(lines, nNext, doc, *pLower, nLevel + 1, services);
            if (nNext == nBefore)
                ++nNext;
        }
        else
            ++nNext;
        nSecond = (nSecond + 1) % 8;
    }
}

void RaiseImportedGroupingLevels(COlvoPage& page)
{
    ForEachPageElement(&page, [](COlvoObject* p) {
        if (p->IsIsland(false))
            return;
        int nLevel = 1;
        // Remembers the ancestors already climbed, so a parent chain that loops ends instead of
        // running forever.
        std::unordered_set<const COlvoObject*> seen;
        for (COlvoObject* pUp = p->GetParent(); pUp != nullptr && seen.insert(pUp).second;
             pUp = pUp->GetParent(), ++nLevel)
        {
            // For a card in an inner island within an outer one, the inner gets 1 and the outer 2.
            // A second card directly in the outer asks for 1, finds 2 and stops; nothing is
            // lowered.
            if (pUp->GetGroupingLevel() >= nLevel)
                break;
            pUp->SetGroupingLevel(nLevel);
        }
    });
}
