/*
 * Turns an arrow diagram or the wizard's task plan into a Gantt chart, and holds the table totals,
 * work-card flags and refresh commands that go with it. Both conversions build the bare table
 * through CreateGanttTable, set its total term, fill one row per task with texts, bar and links,
 * and then call RecalcGanttSchedule, which comes after the rows it works on. The diagram way reads
 * the page through ArrowGraph, a snapshot of lines and cards; the wizard way derives its times
 * from the longest ways along the links. The chart takes its times in tenths, so the wizard's
 * whole durations are multiplied by ten on the way in.
 */
#include "views/editing/GanttCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/calendar/Holiday.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/gdi/Dc.h"
#include "model/element/OlvoObject.h"
#include "model/settings/PageRecord.h"
#include "model/settings/ProgramSettings.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/TableCommands.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

using namespace ElementKind;

namespace
{

// The style the chart takes, by its name in the resource library.
constexpr UINT kGanttStyle = 40093;
constexpr UINT kTotalName = 40437;
// Header texts of columns 0 to 7.
constexpr UINT kHeaders[8] = {40439, 40433, 40444, 40436, 40434, 40435, 40510, 40438};

// Column roles.
constexpr int kPersonCol = 2;
constexpr int kTermCol = 3;
constexpr int kStartCol = 4;
constexpr int kEndCol = 5;
constexpr int kPrevCol = 6;
constexpr int kAttainCol = 7;
// Rows 0 and 1 hold the headings and row 2 the total, so task number 1 stands in row 3.
constexpr int kHeaderRows = 3;
// A table holds at most this many cells.
constexpr long long kMaxTableCells = 32767;

constexpr int kAlignLeft = 0;
constexpr int kAlignCentre = 1;
constexpr int kAlignRight = 2;

// A sample full name of five double-byte characters.
constexpr const char* kSampleName = "\x8e\x52\x93\x63\x89\xd4\x8e\x71\x98\x59";

// 254 tenths of a millimetre are one inch, which makes 86 units; the quotient is cut, not rounded.
// A width of 2100 gives 2100 * 86 / 254 = 711. The product is taken in 64 bits so that a large
// length cannot overflow it.
int ToUnits(LONG nTenthsMm)
{
    return static_cast<int>(static_cast<long long>(nTenthsMm) * 86 / 254);
}

// The width of " text " in the element's font at 100 with the bold bit on.
int MeasureColumnText(COlvoObject& element, const char* pszText)
{
    CString padded;
    padded.Format(" %s ", pszText);
    StyleData* pStyle = element.GetStyle();
    const DWORD dwEffect = pStyle->Effect;
    // The bold bit is set in the style itself only while the font context is made and put back at
    // once, before the null test, so that no way out of here leaves the style bold.
    pStyle->Effect |= 1;
    CFontContext* pContext = element.GetScreenFontContext(100);
    pStyle->Effect = dwEffect;
    if (pContext == nullptr)
        return 0;
    int cx = 0;
    CDC dc;
    if (dc.CreateCompatibleDC(nullptr))
    {
        // When no memory DC can be had the width stays 0, and the caller's column is then sized as
        // if the text were empty.
        cx = MeasureText(&dc, pContext, padded, false).cx;
        dc.DeleteDC();
    }
    COlvoObject::ReleaseFontContext(pContext);
    return std::max(cx, 0);
}

void FormatCell(COlvoObject* pCell, int nAlign, const RECT* pMargin)
{
    // Callers pass GetCell's answer straight in, so a position without a cell is passed over here.
    // A null margin leaves the cell's own margin as it is.
    if (pCell == nullptr)
        return;
    if (pMargin != nullptr)
        pCell->SetTextMargin(*pMargin);
    pCell->SetAlignHorz(nAlign);
}

void SetCellText(COlvoObject& chart, int nCol, int nRow, const char* pszText)
{
    if (COlvoObject* pCell = chart.GetCell(nCol, nRow))
        pCell->SetText(pszText);
}

CString FormatNumber(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

// Takes a count of tenths: 125 gives "12.5" with decimals and "12" without, the last digit being
// cut off.
CString FormatTenths(long long nTenths, bool bDecimals)
{
    CString s;
    if (bDecimals)
        s.Format("%lld.%lld", nTenths / 10, std::llabs(nTenths % 10));
    else
        s.Format("%lld", nTenths / 10);
    return s;
}

int ClampInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The page's visible lines between junction points, by their ends, in page
// order; one walk of the chain.
struct ArrowGraph
{
    // Both maps are keyed by junction point and filled in page order, so each list keeps its lines
    // in that order. A point without lines has no entry; read the maps through Of.
    std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>> out;
    std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>> in;
    // Remembers the card of each line asked about, a null answer included, so that FindWorkCard
    // runs once per line. A line whose entry is null counts as a dummy line.
    std::unordered_map<const COlvoObject*, COlvoObject*> cards;

    explicit ArrowGraph(COlvoPage& page)
    {
        ForEachPageElement(&page, [&](COlvoObject* p) {
            if (!p->IsLine(false) || !p->IsVisible())
                return;
            COlvoObject* pFrom = p->GetLinkFromObject();
            COlvoObject* pTo = p->GetLinkToObject();
            // A line with a loose end, or one tied to something other than a junction point, is no
            // part of the network. Both ends of a stored line are therefore non-null, which the
            // walks below rely on.
            if (pFrom == nullptr || pTo == nullptr || pFrom->GetType() != JunctionPoint ||
                pTo->GetType() != JunctionPoint)
                return;
            out[pFrom].push_back(p);
            in[pTo].push_back(p);
        });
    }
    COlvoObject* CardOf(COlvoObject* pLine)
    {
        auto [it, bNew] = cards.try_emplace(pLine, nullptr);
        if (bNew)
            it->second = pLine->FindWorkCard();
        return it->second;
    }
    static const std::vector<COlvoObject*>& Of(
        const std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>>& map, const COlvoObject* p)
    {
        // One shared empty list, so that a reference can be returned for a point that has no
        // lines.
        static const std::vector<COlvoObject*> none;
        const auto it = map.find(p);
        return it != map.end() ? it->second : none;
    }

    // The task lines met from the junction point along the lines (bForward)
    // or against them: a task line is taken, a dummy line followed on. Each
    // point is walked once.
    std::vector<COlvoObject*> NearestTasks(COlvoObject* pPoint, bool bForward)
    {
        // Finds a task's direct neighbours across dummy lines. If P leads by a dummy line to Q,
        // and task T leaves Q, the forward search from P yields T but nothing beyond T.
        std::vector<COlvoObject*> tasks;
        std::unordered_set<const COlvoObject*> seen{pPoint};
        std::unordered_set<const COlvoObject*> taken;
        std::vector<COlvoObject*> stack{pPoint};
        while (!stack.empty())
        {
            COlvoObject* p = stack.back();
            stack.pop_back();
            const auto& lines = Of(bForward ? out : in, p);
            // Reversed, so that the lines are handled in page order.
            for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            {
                COlvoObject* pLine = *it;
                if (CardOf(pLine) != nullptr)
                {
                    if (taken.insert(pLine).second)
                        tasks.push_back(pLine);
                    // A task line ends the search in its direction: what lies behind it is an
                    // indirect neighbour.
                    continue;
                }
                COlvoObject* pNext = bForward ? pLine->GetLinkToObject() : pLine->GetLinkFromObject();
                if (seen.insert(pNext).second)
                    stack.push_back(pNext);
            }
        }
        return tasks;
    }
};

// Gathers the task lines that can be reached from the start point, following task and dummy lines
// alike, and orders them by the number written on their end points. This order becomes the row
// order of the chart.
std::vector<COlvoObject*> WalkTasks(ArrowGraph& graph, COlvoObject& start)
{
    std::vector<COlvoObject*> tasks;
    std::unordered_set<const COlvoObject*> taken;
    std::unordered_set<const COlvoObject*> visited{&start};
    // The walk a recursion would make: lines in page order, each point
    // entered once (a point met again has given its tasks already).
    std::vector<std::pair<COlvoObject*, size_t>> stack{{&start, 0}};
    while (!stack.empty())
    {
        // These are references into the stack, which emplace_back below may move. The index is
        // therefore advanced first, and neither name is used after the push; lines refers to the
        // graph and stays valid.
        auto& [pPoint, next] = stack.back();
        const auto& lines = ArrowGraph::Of(graph.out, pPoint);
        if (next >= lines.size())
        {
            stack.pop_back();
            continue;
        }
        COlvoObject* pLine = lines[next++];
        // The card is tested first, so dummy lines never enter the set. They are still followed to
        // their end point below.
        if (graph.CardOf(pLine) != nullptr && taken.insert(pLine).second)
            tasks.push_back(pLine);
        COlvoObject* pTo = pLine->GetLinkToObject();
        if (visited.insert(pTo).second)
            stack.emplace_back(pTo, 0);
    }
    // An exchange sort by the end point's number: equal numbers end in the
    // reverse of the order found.
    std::vector<long> keys;
    keys.reserve(tasks.size());
    // An end point whose text does not begin with a number counts as 0 and so sorts ahead of the
    // positive numbers.
    for (COlvoObject* pLine : tasks)
        keys.push_back(std::atol(pLine->GetLinkToObject()->GetText()));
    // Keys and tasks are swapped together to stay paired. With keys 5, 3a, 3b the steps give 3a 5
    // 3b, then 3b 5 3a, then 3b 3a 5. A stable sort, or > in place of >=, would number tasks with
    // equal keys differently.
    for (size_t i = 0; i < tasks.size(); ++i)
        for (size_t j = i + 1; j < tasks.size(); ++j)
            if (keys[i] >= keys[j])
            {
                std::swap(keys[i], keys[j]);
                std::swap(tasks[i], tasks[j]);
            }
    return tasks;
}

void CopyPaperForm(const COlvoPage& from, COlvoPage& to)
{
    const PageModeData* pFrom = from.GetForm();
    PageModeData* pTo = to.GetForm();
    if (pFrom == nullptr || pTo == nullptr || pFrom == pTo)
        return;
    // The paper only: a background's picture stays with its own page.
    FormData& form = pTo->Form;
    std::copy(std::begin(pFrom->Form.Name), std::end(pFrom->Form.Name), std::begin(form.Name));
    form.Width = pFrom->Form.Width;
    form.Height = pFrom->Form.Height;
    form.Portrait = pFrom->Form.Portrait;
    form.Margin = pFrom->Form.Margin;
    form.OriginalWidth = pFrom->Form.OriginalWidth;
    form.OriginalHeight = pFrom->Form.OriginalHeight;
    form.OriginalMargin = pFrom->Form.OriginalMargin;
    form.Percentage = pFrom->Form.Percentage;
}

void ApplyUnits(COlvoObject& chart, const GanttChartUnits& units)
{
    chart.SetGanttTermUnit(units.nTermUnit);
    chart.SetGanttMiddleUnit(units.nMiddleUnit);
    chart.SetGanttMiddleFormat(units.nMiddleFormat);
    chart.SetGanttSmallUnit(units.nSmallUnit);
    chart.SetGanttSmallFormat(units.nSmallFormat);
}

// The chart's total term is a 16-bit count of tenths.
int ClampTotalTerm(long long nTenths)
{
    // The upper limit of 32767 tenths stands for a term of 3276.7; longer plans are held at that
    // value.
    return static_cast<int>(std::clamp<long long>(nTenths, 0, SHRT_MAX));
}

// Both lists hold chart row numbers, not task numbers. Entries past MaxGanttLinks are dropped from
// the end, so the first ones found are kept.
void SetLinks(COlvoObject& chart, int nRow, const std::vector<int>& prev, const std::vector<int>& next)
{
    const auto cut = [](const std::vector<int>& v) {
        return static_cast<int>(std::min<size_t>(v.size(), COlvoObject::MaxGanttLinks));
    };
    chart.SetPrevTasks(nRow, prev.data(), cut(prev));
    chart.SetNextTasks(nRow, next.data(), cut(next));
}

} // namespace

CSize GetPrintableExtent(const FormData& form)
{
    // Each length is converted and cut on its own, so the result can differ slightly from
    // converting the difference. A width of 2100 with margins of 100 gives 711 - 33 - 33 = 645,
    // while 1900 converted at once would give 643.
    return CSize(ToUnits(form.Width) - ToUnits(form.Margin.left) - ToUnits(form.Margin.right),
                 ToUnits(form.Height) - ToUnits(form.Margin.top) - ToUnits(form.Margin.bottom));
}

COlvoObject* CreateGanttTable(COlvoDoc& doc, const CRect& rect, int nTaskRows, const GanttTableColumns& columns,
                              const CHolidayCalendar& calendar)
{
    // The row count is widened before the header rows are added and the product is taken, so a
    // huge request fails the limit instead of overflowing past it. Nothing has been created at
    // this point.
    if (doc.GetCurrentPage() == nullptr || nTaskRows < 0 ||
        (static_cast<long long>(nTaskRows) + kHeaderRows) * kGanttChartColumns > kMaxTableCells)
        return nullptr;
    const int nRows = nTaskRows + kHeaderRows;
    const SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    // No return lies between this allocation and AddObject, so the new table cannot be left
    // without a document.
    auto* pChart = new COlvoObject(Table, &doc.GetStyleTable(), info.CardCharCount, info.CardLineCount,
                                   COlvoObject::DefaultHandleSize);
    pChart->SetTableSize(kGanttChartColumns, nRows, true);
    pChart->SetStyleById(kGanttStyle, TRUE);
    pChart->SetDocumentStyleById(kGanttStyle, TRUE);
    CRect rc(rect);
    // The callers' printable extent turns negative when the margins exceed the paper; normalizing
    // turns such a rectangle round before widths are taken from it.
    rc.NormalizeRect();
    pChart->SetRect(rc);
    doc.AddObject(pChart);

    CString headers[8];
    for (int c = 0; c < 8; ++c)
    {
        headers[c] = LoadProgramString(kHeaders[c]);
        SetCellText(*pChart, c, 0, headers[c]);
        FormatCell(pChart->GetCell(c, 0), kAlignCentre, nullptr);
    }
    for (int c = 0; c < 8; ++c)
    {
        // Cells are numbered row by row, so c is the heading in row 0 and kGanttChartColumns + c
        // the one below it. The last column is left out and keeps two separate heading cells.
        const int cells[2] = {c, kGanttChartColumns + c};
        pChart->MergeCells(cells, 2);
    }

    // Column widths as the screen measures their widest texts.
    int widths[kGanttChartColumns] = {};
    // Falls back to the chart itself when the heading cell is absent, so that there is an element
    // whose font can be measured.
    const auto header = [&](int c) -> COlvoObject& {
        COlvoObject* pCell = pChart->GetCell(c, 0);
        return pCell != nullptr ? *pCell : *pChart;
    };
    widths[0] = std::max(MeasureColumnText(header(0), headers[0]), MeasureColumnText(header(0), "99"));
    COlvoObject* pNameCell = pChart->GetCell(1, 2);
    // The name column is sized for 24 characters, whatever its heading or the task names measure.
    widths[1] = MeasureColumnText(pNameCell != nullptr ? *pNameCell : header(1), "012345678901234567890123");
    widths[2] = MeasureColumnText(*pChart, kSampleName);
    for (int c : {3, 6, 7})
        widths[c] = MeasureColumnText(header(c), headers[c]);
    const int nDate = std::max({MeasureColumnText(header(4), headers[4]), MeasureColumnText(header(5), headers[5]),
                                MeasureColumnText(header(4), "99/99/99")});
    // Start and end dates share one width, the widest of both headings and a sample date, so the
    // two columns match.
    widths[4] = widths[5] = nDate;
    // The minimum begins with room for 16 characters in the last column, to which the eight text
    // columns are added.
    int nMinimum = MeasureColumnText(*pChart, "0123456789012345");
    for (int c = 0; c < 8; ++c)
        nMinimum += widths[c];
    // A rectangle too narrow for the texts grows to the right, so the chart can become wider than
    // the printable area it was asked to fill.
    if (rc.Width() < nMinimum)
    {
        rc.right = rc.left + nMinimum;
        pChart->SetRect(rc);
    }
    // At least 1, because the shares below divide by it.
    const long long nWidth = std::max(1, rc.Width());
    int shares[kGanttChartColumns] = {};
    int nSum = 0;
    for (int c = 0; c < 8; ++c)
    {
        // A share is the column's part of ShareWhole, cut to a whole number: a column of 50 in a
        // width of 600 takes a twelfth.
        shares[c] = static_cast<int>(widths[c] * static_cast<long long>(COlvoObject::ShareWhole) / nWidth);
        nSum += shares[c];
    }
    // The last column takes what is left, including what the cuts above lost, so that the shares
    // add up to exactly ShareWhole.
    shares[8] = COlvoObject::ShareWhole - nSum;
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < kGanttChartColumns; ++c)
            if (TableCellEntry* pEntry = pChart->GetCellEntry(r * kGanttChartColumns + c))
                pEntry->WidthShare = shares[c];

    // A column that is switched off is passed as its negative number: the person column is 2 when
    // on and -2 when off. This works because no optional column is column 0, which has no distinct
    // negative.
    const auto role = [](int nCol, bool bOn) { return bOn ? nCol : -nCol; };
    pChart->InitGanttChart(calendar, role(kPersonCol, columns.bPerson), role(kStartCol, columns.bStart),
                           role(kEndCol, columns.bEnd), role(kTermCol, columns.bTerm),
                           role(kPrevCol, columns.bPredecessor), role(kAttainCol, columns.bProgress));

    const RECT rcNone = {0, 0, 0, 0};
    // The 4 is the right margin, which keeps the right-aligned terms off the cell border.
    const RECT rcTerm = {0, 0, 4, 0};
    SetCellText(*pChart, 0, 2, "0 ");
    FormatCell(pChart->GetCell(0, 2), kAlignRight, &rcNone);
    SetCellText(*pChart, 1, 2, LoadProgramString(kTotalName));
    SetCellText(*pChart, kTermCol, 2, "0");
    FormatCell(pChart->GetCell(kTermCol, 2), kAlignRight, &rcTerm);
    FormatCell(pChart->GetCell(kStartCol, 2), kAlignCentre, nullptr);
    FormatCell(pChart->GetCell(kEndCol, 2), kAlignCentre, nullptr);
    FormatCell(pChart->GetCell(kPrevCol, 2), kAlignLeft, nullptr);
    FormatCell(pChart->GetCell(kAttainCol, 2), kAlignRight, nullptr);
    // Rows beyond the task count are formatted too, so the spare rows of a short chart look the
    // same once they are filled in.
    for (int r = kHeaderRows; r < nRows; ++r)
    {
        FormatCell(pChart->GetCell(0, r), kAlignRight, &rcNone);
        FormatCell(pChart->GetCell(kPersonCol, r), kAlignLeft, nullptr);
        FormatCell(pChart->GetCell(kTermCol, r), kAlignRight, &rcTerm);
        FormatCell(pChart->GetCell(kStartCol, r), kAlignCentre, &rcNone);
        FormatCell(pChart->GetCell(kEndCol, r), kAlignCentre, &rcNone);
        FormatCell(pChart->GetCell(kPrevCol, r), kAlignLeft, nullptr);
        FormatCell(pChart->GetCell(kAttainCol, r), kAlignRight, nullptr);
    }
    pChart->UpdateLayout(false);
    return pChart;
}

// ---- arrow diagram to Gantt chart

bool CanConvertArrowToGantt(const CEditContext& c)
{
    const COlvoObject* pOnly = OnlySelected(c);
    return pOnly != nullptr && pOnly->GetType() == JunctionPoint;
}

// Gives the tasks in the order ConvertArrowToGantt numbers them. The graph lives for this call
// only, while the returned lines remain the page's own.
std::vector<COlvoObject*> CollectArrowTasks(COlvoPage& page, COlvoObject& start)
{
    ArrowGraph graph(page);
    return WalkTasks(graph, start);
}

// Recalculates the diagram's times, numbers its work cards and writes the tasks into a chart in
// the target document. False means that the selection did not fit and nothing was touched; once
// the work has begun, an early end also returns true, because the source has already changed.
bool ConvertArrowToGantt(CEditContext& c, CEditFeedback& f, const GanttConversionRequest& request,
                         const GanttTargetPreparer& prepare, const CHolidayCalendar& calendar)
{
    if (!CanConvertArrowToGantt(c))
        return false;
    COlvoDoc& source = *c.pDoc;
    COlvoPage& page = *c.pPage;
    // Must be read before DeselectAll, since the start point is known only through the selection.
    COlvoObject* pStart = OnlySelected(c);
    CUndoStep step(c, kUndoGanttConversion);
    // Kept at once, so that the changes already made can be undone whichever of the returns below
    // is taken.
    step.Keep();
    source.DeselectAll();
    f.SelectionChanged();
    f.CurrentChanged(nullptr);
    f.RepaintAll();
    f.Changed();

    // Old times are cleared first, and the forward pass from the start point then supplies those
    // read below.
    source.ClearArrowTimes(&page);
    if (!source.ArrowForwardPass(&page, pStart))
        return true;
    // Cards the walk does not reach would otherwise keep the number of an earlier conversion;
    // those it reaches are numbered from 1 further down.
    ForEachPageElement(&page, [](COlvoObject* p) {
        if (p->GetType() == WorkCard && p->IsVisible())
            p->SetOperationID(0);
    });

    // An empty preparer counts as no target, like one that returns null.
    COlvoDoc* pTarget = prepare ? prepare(request.nPlacement, LoadProgramString(kGanttPageName)) : nullptr;
    COlvoPage* pTargetPage = pTarget != nullptr ? pTarget->GetCurrentPage() : nullptr;
    if (pTargetPage == nullptr)
        return true;

    ArrowGraph graph(page);
    const std::vector<COlvoObject*> tasks = WalkTasks(graph, *pStart);
    CopyPaperForm(page, *pTargetPage);
    const PageModeData* pForm = pTargetPage->GetForm();
    const CSize printable = pForm != nullptr ? GetPrintableExtent(pForm->Form) : CSize(0, 0);
    const int nTaskRows = std::max(static_cast<int>(tasks.size()), kGanttMinimumTaskRows);
    COlvoObject* pChart =
        CreateGanttTable(*pTarget, CRect(0, 0, printable.cx, printable.cy), nTaskRows, request.columns, calendar);
    if (pChart == nullptr)
        return true;

    bool bDecimals = false;
    // Durations are tenths, and a single one that is not whole gives every term a decimal, the
    // total included. The card is non-null here because WalkTasks took only lines that have one.
    for (COlvoObject* pLine : tasks)
        bDecimals = bDecimals || graph.CardOf(pLine)->GetWorkCard(nullptr, nullptr) % 10 != 0;
    // The total: the latest time of the tasks' end points, up to the first
    // end point without a label.
    int nTotal = 0;
    for (COlvoObject* pLine : tasks)
    {
        COlvoObject* pLabel = pLine->GetLinkToObject()->FindManHours();
        // The search stops here, not just passes over this task: latest times 50, 80, no label,
        // 120 give a total of 80.
        if (pLabel == nullptr)
            break;
        int nEarliest = 0, nLatest = 0;
        pLabel->GetManHours(&nEarliest, &nLatest);
        nTotal = std::max(nTotal, nLatest);
    }
    pChart->SetGanttTotalTerm(ClampTotalTerm(nTotal));
    SetCellText(*pChart, kTermCol, 2, FormatTenths(nTotal, bDecimals));

    std::unordered_map<const COlvoObject*, int> rowOf;
    for (size_t i = 0; i < tasks.size(); ++i)
        rowOf.emplace(tasks[i], static_cast<int>(i) + kHeaderRows);
    // Turns lines into row numbers. A neighbour that the walk from the start point did not reach
    // has no row and is left out.
    const auto rows = [&](const std::vector<COlvoObject*>& lines) {
        std::vector<int> v;
        for (COlvoObject* pLine : lines)
            if (const auto it = rowOf.find(pLine); it != rowOf.end())
                v.push_back(it->second);
        return v;
    };
    for (size_t i = 0; i < tasks.size(); ++i)
    {
        COlvoObject* pLine = tasks[i];
        COlvoObject* pCard = graph.CardOf(pLine);
        const int k = static_cast<int>(i) + 1;
        const int nRow = k + 2;
        // The card receives the number shown in the chart's first column, so diagram and chart can
        // be read side by side.
        pCard->SetOperationID(k);
        CString strName, strPerson;
        const int nDuration = pCard->GetWorkCard(&strName, &strPerson);
        CString strNumber;
        strNumber.Format("%d ", k);
        SetCellText(*pChart, 0, nRow, strNumber);
        SetCellText(*pChart, 1, nRow, strName);
        SetCellText(*pChart, kPersonCol, nRow, strPerson);
        SetCellText(*pChart, kTermCol, nRow, FormatTenths(nDuration, bDecimals));
        // Without a total there is no scale for the bars, so the row keeps its texts but gets
        // neither bar nor links.
        if (nTotal == 0)
            continue;
        int nProgress = 0;
        pCard->GetWorkProgress(nProgress);
        int nEarliest = 0, nLatest = 0;
        if (COlvoObject* pLabel = pLine->GetLinkToObject()->FindManHours())
            pLabel->GetManHours(&nEarliest, &nLatest);
        // The fifth value is the latest time less nProgress and the duration: 80 - 10 - 30 = 40.
        // The wizard's chart fills the same two places with a task's spare time and its start.
        if (COlvoObject* pBar = pChart->GetGanttRowCell(nRow))
            pBar->SetTermBar(0, nTotal, nDuration, nProgress,
                             ClampInt(static_cast<long long>(nLatest) - nProgress - nDuration), 0);
        // Predecessors are sought backwards from the point where the line begins, successors
        // forwards from the point where it ends.
        SetLinks(*pChart, nRow, rows(graph.NearestTasks(pLine->GetLinkFromObject(), false)),
                 rows(graph.NearestTasks(pLine->GetLinkToObject(), true)));
    }
    pChart->RecalcGanttSchedule();
    ApplyUnits(*pChart, request.units);
    pTarget->SetModified();

    // Switches on the card numbers just assigned, and the recalculation that follows brings the
    // source diagram up to date with them.
    source.GetHeader().Reserved0 |= DocumentSettings::ShowCardNumber;
    source.RecalcArrowDiagram(&page);
    source.SetModified();
    return true;
}

// ---- the wizard's chart

namespace
{

// The longest way from each task along its links (successors or
// predecessors): the largest d(w) + way(w) over the linked tasks w, each
// task computed once. A link to a task still being computed is a way back
// into itself and adds nothing.
std::vector<long long> LongestWays(const std::vector<GanttPlanTask>& tasks, bool bAfter)
{
    const size_t n = tasks.size();
    std::vector<long long> way(n, 0);
    enum : char
    {
        New,
        Open,
        Done
    };
    // New is not yet reached, Open is on the stack with its way unfinished, Done has its final
    // way.
    std::vector<char> state(n, New);
    const auto links = [&](size_t v) -> const std::vector<int>& {
        return bAfter ? tasks[v].successors : tasks[v].predecessors;
    };
    // Links that name no task of the plan are ignored, both when walking and when taking the
    // largest way.
    const auto valid = [n](int w) { return w >= 0 && static_cast<size_t>(w) < n; };
    std::vector<std::pair<size_t, size_t>> stack;
    for (size_t root = 0; root < n; ++root)
    {
        if (state[root] != New)
            continue;
        state[root] = Open;
        stack.emplace_back(root, 0);
        while (!stack.empty())
        {
            // References into the stack, not to be used after the emplace_back below, which may
            // move it; the continue goes back for fresh ones.
            auto& [v, next] = stack.back();
            const std::vector<int>& list = links(v);
            if (next < list.size())
            {
                const int w = list[next++];
                if (valid(w) && state[static_cast<size_t>(w)] == New)
                {
                    state[static_cast<size_t>(w)] = Open;
                    stack.emplace_back(static_cast<size_t>(w), 0);
                }
                continue;
            }
            long long best = 0;
            // By now each valid linked task is Done, or Open because it leads back here. For A(3)
            // to B(5) to C(2), the ways after are C 0, B 2 and A 5 + 2 = 7.
            for (int w : list)
                if (valid(w) && state[static_cast<size_t>(w)] == Done)
                    best = std::max(best, tasks[static_cast<size_t>(w)].nDuration + way[static_cast<size_t>(w)]);
            way[v] = best;
            state[v] = Done;
            stack.pop_back();
        }
    }
    return way;
}

} // namespace

// The two passes read different lists, so the times agree only when each successor link has its
// matching predecessor link. The whole is the longest chain begun by a task without predecessors:
// for A(3), B(5), C(2) in a row it is 3 + 7 + 0 = 10. A plan whose tasks all have predecessors
// adds nothing to it.
GanttWizardSchedule ScheduleWizardTasks(const std::vector<GanttPlanTask>& tasks)
{
    GanttWizardSchedule s;
    s.after = LongestWays(tasks, true);
    s.before = LongestWays(tasks, false);
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].predecessors.empty())
            s.nWhole = std::max(s.nWhole, tasks[i].nDuration + s.after[i] + s.before[i]);
    return s;
}

COlvoObject* BuildWizardGanttChart(COlvoDoc& doc, const GanttWizardResult& result, const CHolidayCalendar& calendar)
{
    COlvoPage* pPage = doc.GetCurrentPage();
    const PageModeData* pForm = pPage != nullptr ? pPage->GetForm() : nullptr;
    if (pForm == nullptr)
        return nullptr;
    const CSize printable = GetPrintableExtent(pForm->Form);
    const int nTasks = static_cast<int>(std::min<size_t>(result.tasks.size(), INT_MAX));
    COlvoObject* pChart = CreateGanttTable(doc, CRect(0, 0, printable.cx, printable.cy),
                                           std::max(nTasks, kGanttMinimumTaskRows), result.columns, calendar);
    if (pChart == nullptr)
        return nullptr;
    ApplyUnits(*pChart, result.units);

    const GanttWizardSchedule s = ScheduleWizardTasks(result.tasks);
    const long long e = s.nWhole;
    pChart->SetGanttTotalTerm(ClampTotalTerm(e * 10));
    SetCellText(*pChart, kTermCol, 2, FormatTenths(e * 10, false));
    // Task indexes count from 0, so index 0 becomes row 3; indexes outside the plan are dropped.
    const auto rows = [nTasks](const std::vector<int>& links) {
        std::vector<int> v;
        for (int w : links)
            if (w >= 0 && w < nTasks)
                v.push_back(w + kHeaderRows);
        return v;
    };
    for (int i = 0; i < nTasks; ++i)
    {
        const GanttPlanTask& task = result.tasks[static_cast<size_t>(i)];
        const int nRow = i + kHeaderRows;
        CString strNumber;
        strNumber.Format("%d ", i + 1);
        SetCellText(*pChart, 0, nRow, strNumber);
        SetCellText(*pChart, 1, nRow, task.strName);
        SetCellText(*pChart, kPersonCol, nRow, task.strPerson);
        SetCellText(*pChart, kTermCol, nRow, FormatNumber(task.nDuration));
        // The longest chain through this task; what it falls short of the whole is the task's
        // spare time. With A(3), then B(5) or D(4), then C(2), the whole is 10 and D's chain 3 + 4
        // + 2 = 9, so D gets a spare time of 10 tenths and a start of 30.
        const long long nAll = task.nDuration + s.after[static_cast<size_t>(i)] + s.before[static_cast<size_t>(i)];
        if (COlvoObject* pBar = pChart->GetGanttRowCell(nRow))
            pBar->SetTermBar(task.nType, ClampInt(e * 10), ClampInt(task.nDuration * 10LL), ClampInt((e - nAll) * 10),
                             ClampInt(s.before[static_cast<size_t>(i)] * 10), 0);
        SetLinks(*pChart, nRow, rows(task.predecessors), rows(task.successors));
    }
    pChart->RecalcGanttSchedule();
    doc.SetModified();
    return pChart;
}

// ---- arrow-diagram calculation or table totals

namespace
{

// Gives the selected cells row totals, column totals or both, judged by the shape of the
// selection. An empty table returns before Keep, so no undo step remains.
bool SetTableTotals(CEditContext& c, CEditFeedback& f, COlvoObject& table)
{
    CUndoStep step(c, kUndoGanttTotals);
    const CSize size = table.GetTableSize();
    const int nCols = size.cx;
    const int nRows = size.cy;
    if (nCols <= 0 || nRows <= 0)
        return false;
    // Counted in a pass of their own, because the first cell of a row must already know whether
    // others follow it.
    std::vector<int> inRow(static_cast<size_t>(nRows), 0);
    std::vector<int> inCol(static_cast<size_t>(nCols), 0);
    const int nCells = nCols * nRows;
    for (int i = 0; i < nCells; ++i)
        if (table.IsCellSelected(i) && table.GetCellAt(i) != nullptr)
        {
            ++inRow[static_cast<size_t>(i / nCols)];
            ++inCol[static_cast<size_t>(i % nCols)];
        }
    // These describe the selected cell met before the current one, in row-by-row order. They show
    // from which side the selection arrives at the bottom right corner.
    bool bPrevious = false;
    bool bPrevLastCol = false;
    bool bPrevLastRow = false;
    for (int i = 0; i < nCells; ++i)
    {
        COlvoObject* pCell = table.GetCellAt(i);
        if (pCell == nullptr || !table.IsCellSelected(i))
            continue;
        const int r = i / nCols;
        const int col = i % nCols;
        const bool bLastCol = col == nCols - 1;
        const bool bLastRow = r == nRows - 1;
        const bool bAloneInRow = inRow[static_cast<size_t>(r)] == 1;
        const bool bAloneInCol = inCol[static_cast<size_t>(col)] == 1;
        // A cell selected alone in its row totals the row, as does one in the last column. The
        // corner is the exception when the cell before it lies outside the last column: with the
        // bottom row selected, it totals its column like its neighbours.
        if (bAloneInRow || (bLastCol && col != 0 && !(bLastRow && bPrevious && !bPrevLastCol)))
        {
            pCell->SetHorzSum(true);
            // The range counts columns here: a total in column 3 covers columns 0 to 2.
            pCell->SetVertSumRange(0, col - 1);
        }
        // The mirror of the rule above. With the last column selected, the cell before the corner
        // is not in the last row, so the corner totals its row only. A single selected cell meets
        // both rules and gets both totals.
        if (bAloneInCol || (bLastRow && r != 0 && !(bLastCol && bPrevious && !bPrevLastRow)))
        {
            pCell->SetVertSum(true);
            pCell->SetHorzSumRange(0, r - 1);
        }
        bPrevious = true;
        bPrevLastCol = bLastCol;
        bPrevLastRow = bLastRow;
    }
    table.UpdateLayout(false);
    step.Keep();
    f.Repaint(&table);
    f.Changed();
    return true;
}

} // namespace

bool CalculateArrowDiagram(CEditContext& c, CEditFeedback& f, bool bCtrl)
{
    if (c.pDoc == nullptr || c.pPage == nullptr)
        return false;
    // Selected table cells take precedence: the diagram is left alone even when the page has one.
    if (COlvoObject* pTable = GetSelectedTable(c); pTable != nullptr && pTable->GetSelectedCellCount() > 0)
        return SetTableTotals(c, f, *pTable);
    // With Ctrl the times are not recalculated; only the overview flags are updated.
    if (bCtrl)
        c.pPage->UpdateOverviewFlags(false);
    else
        c.pDoc->RecalcArrowDiagram(c.pPage);
    f.RepaintAll();
    return true;
}

// ---- work-card display flags

namespace
{

// Flips the one flag, leaves the other header bits alone and returns the new state.
bool ToggleHeaderFlag(COlvoDoc& doc, DWORD dwFlag, CEditFeedback& f)
{
    DWORD& flags = doc.GetHeader().Reserved0;
    flags ^= dwFlag;
    f.RepaintAll();
    return (flags & dwFlag) != 0;
}

} // namespace

bool IsShowingWorkCardIds(const COlvoDoc& doc)
{
    // The cast is there only to reach GetHeader from a const document; the header is read, not
    // written.
    return (const_cast<COlvoDoc&>(doc).GetHeader().Reserved0 & DocumentSettings::ShowCardNumber) != 0;
}

bool IsShowingWorkCardPersons(const COlvoDoc& doc)
{
    return (const_cast<COlvoDoc&>(doc).GetHeader().Reserved0 & DocumentSettings::ShowCardOwner) != 0;
}

void ToggleWorkCardIds(COlvoDoc& doc, CEditFeedback& f)
{
    ToggleHeaderFlag(doc, DocumentSettings::ShowCardNumber, f);
}

void ToggleWorkCardPersons(COlvoDoc& doc, CEditFeedback& f)
{
    ToggleHeaderFlag(doc, DocumentSettings::ShowCardOwner, f);
}

// ---- the chart's update commands

COlvoObject* GetCurrentGanttChart(const CEditContext& c)
{
    COlvoObject* p = c.sel.pCurrent;
    return p != nullptr && p->IsGanttChart() ? p : nullptr;
}

bool ToggleGanttAutoUpdate(CEditContext& c, CEditFeedback& f)
{
    // A setting of the program, not of the document or chart, so it applies to other charts too
    // and leaves no undo step.
    BOOL& bAuto = GetProgramSettings().SystemConfig.AutoUpdateGanttChart;
    // Any value other than TRUE turns into TRUE, so the comparison in the return gives the new
    // state.
    bAuto = bAuto == TRUE ? FALSE : TRUE;
    if (COlvoObject* pChart = GetCurrentGanttChart(c))
        f.Repaint(pChart);
    return bAuto == TRUE;
}

bool RefreshGanttChart(CEditContext& c, CEditFeedback& f)
{
    COlvoObject* pChart = GetCurrentGanttChart(c);
    if (pChart == nullptr)
        return false;
    // Discards the cached drawing and repaints; the schedule itself is not recalculated here.
    pChart->ClearDrawCache();
    f.Repaint(pChart);
    return true;
}

void RefreshChartAfterProperties(COlvoObject& chart)
{
    chart.ClearDrawCache();
    const CSize size = chart.GetTableSize();
    // The last column's two heading cells are not merged and have draw caches of their own, which
    // clearing the chart's does not replace here. The size test covers a table with fewer than two
    // rows.
    for (int nRow = 0; nRow < 2 && nRow < size.cy; ++nRow)
        if (COlvoObject* pCell = chart.GetCell(size.cx - 1, nRow))
            pCell->ClearDrawCache();
    chart.UpdateLayout(false);
    chart.RecalcGanttSchedule();
}
