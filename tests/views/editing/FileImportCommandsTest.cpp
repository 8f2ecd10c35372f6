// File import: reading the text (code page 932 or UTF-8, refusals before
// anything changes), lines as a table, cards or text frames placed in rows
// over the printable area, and an outline filling a nine-cell frame and the
// frames of its lower-level pages, which the page's ".dvt" export gives back.
#include "views/editing/FileImportCommands.h"
#include "tests/views/editing/EditingTestSupport.h"
#include "views/FrameOutline.h"
#include "views/editing/GanttCommands.h"
#include "views/export/PageExport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace file_import_commands_test
{

using namespace ElementKind;

namespace
{

// Runs imports against the fixture's document: Lines turns UTF-8 literals into program strings,
// Import passes them to ImportTextLines with Maker as the source of new elements, and OfKind reads
// the result back from the current page. Texts taken back out go through U before they are
// compared with UTF-8 literals.
class FileImportCommands : public EditingTest
{
protected:
    // Kinds made as the view makes them, at their default sizes.
    ImportElementMaker Maker()
    {
        // The lambda keeps a pointer to the fixture for its style table, so the maker must not be
        // used after the test ends. Unlike Add, it returns the element without adding it to the
        // document.
        return [this](int nKind, int nColumns, int nRows) {
            auto* p = new COlvoObject(nKind, &Doc().GetStyleTable(), 20, 4, 8);
            if (nKind == Table)
            {
                p->SetTableSize(nColumns, nRows, true);
                // The rectangle grows with the cell count: 3 columns by 3 rows gives 192 by 72.
                // Kinds that no branch names, such as TextBox, keep what the constructor gave
                // them.
                p->SetRect(CRect(0, 0, 64 * nColumns, 24 * nRows));
            }
            else if (nKind == Grid)
                p->SetRect(CRect(0, 0, 240, 180));
            else if (nKind == Card)
                p->SetCardSizeAndMinimum(20, 4);
            return p;
        };
    }
    std::vector<CString> Lines(std::initializer_list<const char*> utf8)
    {
        std::vector<CString> lines;
        for (const char* p : utf8)
            lines.push_back(J(p));
        return lines;
    }
    // The context is built anew on each call, so a second import in the same test starts from the
    // page as the first one left it. No current element is passed.
    bool Import(const std::vector<CString>& lines, int nKind, int nColumns, bool bSkip, CEditFeedback& f)
    {
        TextImportRequest request;
        request.nKind = nKind;
        request.nColumns = nColumns;
        request.bSkipBlank = bSkip;
        CEditContext c = Context();
        return ImportTextLines(c, f, lines, request, Maker());
    }
    // Keeps page order, so tests can index the result by the order in which the lines were
    // imported.
    std::vector<COlvoObject*> OfKind(int nKind)
    {
        std::vector<COlvoObject*> v;
        for (COlvoObject* p : PageOrder())
            if (p->GetType() == nKind)
                v.push_back(p);
        return v;
    }
};

TEST_F(FileImportCommands, TextIsReadAsCodePage932OrAsUtf8)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines; // UTF-8
        UINT nMessage;
    };
    const std::string sjis = J("日本語\r\n二行目").Str();
    // A "\r\n" pair counts as one break, so the first case gives four lines and not five. A break
    // at the very end adds no empty line, and empty input succeeds with no lines at all.
    const std::vector<Case> cases = {
        {"ascii with every line end", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, 0},
        {"code page 932", sjis, {"日本語", "二行目"}, 0},
        {"utf-8", "日本語\n二行目\n", {"日本語", "二行目"}, 0},
        {"utf-8 with a byte-order mark", "\xEF\xBB\xBFカード", {"カード"}, 0},
        {"utf-8 that code page 932 lacks", "カード 😀", {}, kMessageImportCharacter},
        {"empty", "", {}, 0},
    };
    for (const Case& k : cases)
    {
        std::vector<CString> lines;
        // Starts at a value no case expects, so a successful read has to set it to 0 itself.
        UINT nMessage = 99;
        EXPECT_EQ(SplitImportText(k.bytes, lines, nMessage), k.nMessage == 0) << k.name;
        EXPECT_EQ(nMessage, k.nMessage) << k.name;
        std::vector<std::string> got;
        for (const CString& s : lines)
            got.push_back(U(s));
        // Compared for the refused case too: a text that cannot be represented must leave no lines
        // behind.
        EXPECT_EQ(got, k.lines) << k.name;
    }
    std::vector<CString> lines;
    UINT nMessage = 0;
    // One line break more than the limit is enough to be refused, although every line is empty.
    EXPECT_FALSE(SplitImportText(std::string(kMaxImportLines + 1, '\n'), lines, nMessage));
    EXPECT_EQ(nMessage, kMessageImportTooMany);
    EXPECT_FALSE(ReadImportFile((scratch.Root() / "missing.txt").string().c_str(), lines, nMessage));
    EXPECT_EQ(nMessage, kMessageImportUnreadable);
}

// Eight lines less the blank one leave seven; at three per row that needs three rows, the last
// holding "7" and two empty cells. " 2 " also shows that the spaces around a text are dropped.
TEST_F(FileImportCommands, SevenLinesInThreeColumnsMakeAThreeByThreeTable)
{
    CEditFeedback f;
    EXPECT_TRUE(Import(Lines({"1", " 2 ", "3", "", "4", "5", "6", "7"}), Table, 3, true, f));
    const std::vector<COlvoObject*> tables = OfKind(Table);
    ASSERT_EQ(tables.size(), 1u);
    COlvoObject* t = tables[0];
    EXPECT_EQ(t->GetTableSize(), CSize(3, 3));
    const char* expected[9] = {"1", "2", "3", "4", "5", "6", "7", "", ""};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(U(t->GetCellAt(i)->GetText()), expected[i]) << i;
    EXPECT_EQ(Rect100(t).TopLeft(), CPoint(0, 0));
    // The table and all its cell texts make a single undo step.
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(U(Doc().GetUndoNames().back()), "追加");
}

TEST_F(FileImportCommands, EmptyLinesMakeElementsOnlyWhenNotSkipped)
{
    CEditFeedback f;
    EXPECT_TRUE(Import(Lines({"a", "", "  ", "b"}), Card, 0, true, f));
    EXPECT_EQ(OfKind(Card).size(), 2u);
    EXPECT_TRUE(Import(Lines({"a", "", "  ", "b"}), Card, 0, false, f));
    // The second import adds to the first: two cards, then four. Indexes 3 and 4 are therefore the
    // second run's "" and "  ", and the line of spaces ends up as an empty text.
    const std::vector<COlvoObject*> cards = OfKind(Card);
    ASSERT_EQ(cards.size(), 6u);
    EXPECT_EQ(U(cards[3]->GetText()), "");
    EXPECT_EQ(U(cards[4]->GetText()), "");
}

TEST_F(FileImportCommands, CardsWrapInRowsAcrossThePrintableWidthAndBackToTheTop)
{
    const CSize area = GetPrintableExtent(Page().GetForm()->Form);
    ASSERT_GT(area.cx, 0);
    std::vector<CString> lines;
    // Enough cards to fill the printable area and start over; the last check fails if the form has
    // room for all of them.
    for (int i = 0; i < 400; ++i)
        lines.push_back(J("カード"));
    CEditFeedback f;
    EXPECT_TRUE(Import(lines, Card, 0, true, f));
    const std::vector<COlvoObject*> cards = OfKind(Card);
    ASSERT_EQ(cards.size(), 400u);
    const CRect first = Rect100(cards[0]);
    EXPECT_EQ(first.TopLeft(), CPoint(0, 0));
    // Whole cards only: an area 1000 wide with cards 160 wide would hold 6, and the card at index
    // 6 would open the second row.
    const int nPerRow = area.cx / first.Width();
    ASSERT_GT(nPerRow, 1);
    // Touching in a row, the next row below the first.
    EXPECT_EQ(Rect100(cards[1]).left, first.right);
    EXPECT_EQ(Rect100(cards[static_cast<size_t>(nPerRow)]).TopLeft(), CPoint(0, first.Height()));
    bool bBackAtTop = false;
    // Starts after the first row, whose cards all have top 0, so a top of 0 found here can only
    // come from placement returning to the top.
    for (size_t i = static_cast<size_t>(nPerRow); i < cards.size(); ++i)
    {
        const CRect rc = Rect100(cards[i]);
        EXPECT_LE(rc.right, area.cx);
        // Only the top edge is bounded by the height, so a card in the last row may reach past the
        // bottom. The right edge has to fit fully.
        EXPECT_LT(rc.top, area.cy);
        bBackAtTop = bBackAtTop || rc.top == 0;
    }
    EXPECT_TRUE(bBackAtTop);
}

TEST_F(FileImportCommands, TextFramesAreTwentyLettersHWide)
{
    CEditFeedback f;
    EXPECT_TRUE(Import(Lines({"短い", "とても長い行の文章がここに入ります"}), TextBox, 0, true, f));
    const std::vector<COlvoObject*> frames = OfKind(TextBox);
    ASSERT_EQ(frames.size(), 2u);
    // A short and a long text give equal widths, so the width does not follow the text; automatic
    // expansion is off as well.
    EXPECT_EQ(Rect100(frames[0]).Width(), Rect100(frames[1]).Width());
    EXPECT_EQ(frames[0]->GetAutoExpand(), 0u);
    EXPECT_EQ(U(frames[1]->GetText()), "とても長い行の文章がここに入ります");
}

TEST_F(FileImportCommands, MoreTableRowsThanSharesAllowAreRefusedBeforeAnythingChanges)
{
    // With one column each line is a row, so this asks for 10001 rows. The lines skip
    // SplitImportText, so the refusal has to come from ImportTextLines itself.
    std::vector<CString> lines(10001, CString("x"));
    CEditFeedback f;
    EXPECT_FALSE(Import(lines, Table, 1, true, f));
    ASSERT_EQ(f.GetMessages().size(), 1u);
    EXPECT_EQ(f.GetMessages()[0].nStringId, kMessageImportTooMany);
    EXPECT_TRUE(PageOrder().empty());
    EXPECT_EQ(UndoCount(), 0u);
}

// Adds what OutlineIntoFrames needs: a frame to fill and the callbacks through which it names
// cells, opens pages and makes elements.
class OutlineFrames : public FileImportCommands
{
protected:
    // A theme frame and a top-level frame on the current page.
    COlvoObject* AddTopFrame()
    {
        // The theme is added ahead of the frame, so it comes first in page order.
        COlvoObject* pTheme = Add(Theme, CRect(0, 0, 200, 40));
        pTheme->SetText("theme");
        COlvoObject* pFrame = Add(Grid, CRect(100, 100, 340, 280));
        return pFrame;
    }
    FrameOutlineServices Services()
    {
        FrameOutlineServices s;
        s.label = [](COlvoObject* pHeld) { return CString(pHeld->GetText()); };
        // Appends a page, selects it and returns its index: with one page, the new one goes in at
        // index 1 and 1 is returned. The selection stays there, so a caller that needs the earlier
        // page must select it again.
        s.usePage = [this](const CString& strName) {
            Doc().InsertPage(Doc().GetPageCount(), strName);
            Doc().SelectPage(Doc().GetPageCount() - 1);
            return Doc().GetPageCount() - 1;
        };
        s.renamePage = [this](int nPage, const CString& strName) { Doc().SetPageName(nPage, strName); };
        s.make = Maker();
        return s;
    }
};

TEST_F(OutlineFrames, AnOutlineFillsTheOuterCellsClockwiseAndMakesALowerPagePerCell)
{
    COlvoObject* pFrame = AddTopFrame();
    const int nPages = Doc().GetPageCount();
    // The base indent is 1, so lines with one tab fill the frame's own cells and lines with two
    // tabs go to the frame below the cell before them. The bare "\t" still uses up a cell.
    std::vector<CString> lines = Lines(
        {"\tA", "\tB", "\t\tB1", "\t\tB2", "\tC", "\t", "\tE", "\tF", "\tG", "\tH", "\tI (a ninth cell has no place)"});
    size_t nNext = 0;
    OutlineIntoFrames(lines, nNext, Doc(), *pFrame, 1, Services());
    // The ninth cell's line is consumed even though it is placed nowhere.
    EXPECT_EQ(nNext, lines.size());
    // Cells are numbered row by row, so this walks the rim from the top left and leaves out the
    // centre, 4.
    const int order[8] = {0, 1, 2, 5, 8, 7, 6, 3};
    const char* texts[8] = {"A", "B", "C", "", "E", "F", "G", "H"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::string(pFrame->GetGridCell(order[i])->GetText()), texts[i]) << i;
    // Seven cells with a text, seven lower pages, and B1 and B2 one each
    // below B's.
    EXPECT_EQ(Doc().GetPageCount(), nPages + 9);
    COlvoObject* pHeldB = pFrame->GetGridCellObject(1);
    ASSERT_NE(pHeldB, nullptr);
    int nPage = -1;
    COlvoObject* pLowerB = FindOwnedFrame(Doc(), pHeldB, &nPage);
    ASSERT_NE(pLowerB, nullptr);
    EXPECT_EQ(std::string(Doc().GetPageName(nPage)), "B");
    EXPECT_EQ(std::string(pLowerB->GetText()), "B");
    EXPECT_EQ(std::string(pLowerB->GetGridCell(0)->GetText()), "B1");
    EXPECT_EQ(std::string(pLowerB->GetGridCell(1)->GetText()), "B2");
    // The blank line's cell, fourth in the walk and index 5, has no frame below it.
    EXPECT_EQ(FindOwnedFrame(Doc(), pFrame->GetGridCellObject(5), nullptr), nullptr);
}

TEST_F(OutlineFrames, AnOutlineImportedIntoAFrameComesBackFromTheDvtExport)
{
    COlvoObject* pFrame = AddTopFrame();
    pFrame->SetText("top");
    // The centre cell repeats the frame's text, yet "top" is expected only once in the outline.
    if (COlvoObject* pCentre = pFrame->GetGridCell(4))
        pCentre->SetText("top");
    std::vector<CString> lines =
        Lines({"\t1", "\t\t1a", "\t\t1b", "\t2", "\t3", "\t\t3a", "\t4", "\t5", "\t6", "\t7", "\t8"});
    size_t nNext = 0;
    // Importing selects each page it adds, so the starting page is remembered and selected again
    // before the export, which is given no page index.
    const int nHome = Doc().GetCurrentPageIndex();
    OutlineIntoFrames(lines, nNext, Doc(), *pFrame, 1, Services());
    Doc().SelectPage(nHome);

    // The lines with a text come back as they went in; every frame made on
    // the way writes its empty cells too.
    const auto texts = [](const std::string& outline) {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < outline.size())
        {
            size_t end = outline.find_first_of("\r\n", at);
            if (end == std::string::npos)
                end = outline.size();
            const std::string line = outline.substr(at, end - at);
            // Drops lines made of tabs alone, which empty cells write: "\t1\r\n\t\t\r\n" gives
            // just "\t1".
            if (line.find_first_not_of('\t') != std::string::npos)
                lines.push_back(line);
            // Skips a whole run of break characters, so "\r\n" does not yield an empty line
            // between its two halves.
            at = outline.find_first_not_of("\r\n", end);
            if (at == std::string::npos)
                break;
        }
        return lines;
    };
    std::vector<std::string> expected = {"top"};
    for (const CString& line : lines)
        expected.push_back(line.GetString());
    std::string outline;
    ASSERT_TRUE(AppendFrameOutline(Doc(), outline));
    EXPECT_EQ(texts(outline), expected);

    // And so does the page's export to a file, after the page's own outline.
    const std::filesystem::path path = scratch.Root() / "page.dvt";
    ASSERT_TRUE(ExportPageToFile(Doc(), nHome, path.string().c_str(), DrawPageForExport));
    // Binary mode keeps the line ends as written; text mode could turn "\r\n" into "\n" and defeat
    // the last check.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fromFile = texts(written);
    ASSERT_GE(fromFile.size(), expected.size());
    // Keeps only the last 12 lines, "top" and the eleven imported ones. The size check above must
    // stop the test first, or the end of the range would fall before its beginning.
    fromFile.erase(fromFile.begin(), fromFile.end() - static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(fromFile, expected);
    EXPECT_NE(written.find("\r\n"), std::string::npos);
}

TEST_F(OutlineFrames, LinesOfADeeperBlockWithoutALowerFrameAreDropped)
{
    COlvoObject* pFrame = AddTopFrame();
    // The blank first line takes cell 0 but gets no lower frame, so both deeper lines have nowhere
    // to go. They are still consumed, and "B" lands in cell 1 as the next line of the base indent.
    std::vector<CString> lines = Lines({"\t", "\t\tlost", "\t\t\tlost too", "\tB"});
    size_t nNext = 0;
    OutlineIntoFrames(lines, nNext, Doc(), *pFrame, 1, Services());
    EXPECT_EQ(nNext, lines.size());
    EXPECT_EQ(std::string(pFrame->GetGridCell(1)->GetText()), "B");
}

TEST_F(OutlineFrames, TheTopFrameAndItsThemeAreFound)
{
    COlvoObject* pTheme = Add(Theme, CRect(0, 0, 200, 40));
    COlvoObject* pFrame = Add(Grid, CRect(100, 100, 340, 280));
    // A second theme after the frame, which must not be taken for the frame's own.
    Add(Theme, CRect(0, 300, 200, 340));
    EXPECT_EQ(FindPageTopFrame(Page()), pFrame);
    EXPECT_EQ(FindThemeBefore(Page(), pFrame), pTheme);
    // A space counts as one step just as a tab does: tab, space, tab makes 3.
    EXPECT_EQ(OutlineIndent(J("\t \tx")), 3);
    EXPECT_EQ(DeepestIndent(Lines({"a", "\t\tb", "\tc"})), 2);
}

} // namespace

} // namespace file_import_commands_test
