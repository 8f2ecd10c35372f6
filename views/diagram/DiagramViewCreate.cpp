// New elements from the drawing tools: the factory with its default sizes,
// placing on the grid, the tools' own settings and the editing the creation
// starts.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/calendar/Holiday.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/win/CmdUI.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/DrawingToolTable.h"
#include "views/diagram/DiagramCreateTools.h"
#include "views/diagram/DiagramDialogs.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>
#include <cstdlib>

using namespace ElementKind;
using namespace DiagramCreateTools;

namespace
{

// The model keeps a table's current cell in a 16-bit word.
constexpr long long kMaxTableCells = 32767;

constexpr int kDefaultSide = 64;
constexpr int kNewTableColumnWidth = 64;
constexpr int kNewTableRowHeight = 24;
constexpr int kGridWidth = 279;
constexpr int kGridHeight = 180;
constexpr int kSmallSide = 32;

constexpr int kGanttColumns = 9;
constexpr int kGanttHeaderRows = 3;
constexpr UINT kGanttStyle = 40093;

// The Gantt chart's column roles.
constexpr int kGanttPersonCol = 2;
// The column numbers have to stay above 0, because CreateGanttChart marks an unused column by
// negating its number and 0 has no negative.
constexpr int kGanttStartCol = 4;
constexpr int kGanttEndCol = 5;
constexpr int kGanttTermCol = 3;
constexpr int kGanttPrevCol = 6;
constexpr int kGanttAttainCol = 7;

const SystemInformationSettings& CreateInfo()
{
    return GetProgramSettings().SystemInformation;
}

// The default size of a new element of the kind (width, height).
CSize DefaultSize(COlvoObject& e, int nKind, int nCols, int nRows)
{
    if (nKind == Card)
        return e.GetCardTextSize(100);
    // A height of 0 makes a new line horizontal, 64 units long.
    if (e.IsRelationSymbol(true) || e.IsLine(true))
        return CSize(kDefaultSide, 0);
    if (nKind == Theme || nKind == Note)
        return e.GetBodyRect(100, false).Size();
    switch (nKind)
    {
    case PictureBox:
        return CSize(kDefaultSide, kDefaultSide);
    case VertBrace:
        return CSize(8, kDefaultSide);
    case VertSquareBracket:
        return CSize(4, kDefaultSide);
    case HorzBrace:
        return CSize(kDefaultSide, 8);
    case HorzSquareBracket:
        return CSize(kDefaultSide, 4);
    case Table:
        // A table of 3 columns and 2 rows becomes 192 by 48. The counts must have passed
        // FitTableCellCount before, as CreateObjectOfKind sees to.
        return CSize(nCols * kNewTableColumnWidth, nRows * kNewTableRowHeight);
    case FileIcon:
    case JunctionPoint:
        return CSize(kSmallSide, kSmallSide);
    case Grid:
        return CSize(kGridWidth, kGridHeight);
    default:
        return CSize(kDefaultSide, kDefaultSide);
    }
}

} // namespace

// The deleter is defined here, where COlvoObject is a complete type, so that deleting the label
// runs its destructor.
void CDiagramView::SizeLabelDeleter::operator()(COlvoObject* pLabel) const
{
    delete pLabel;
}

void CDiagramView::FitTableCellCount(int& nCols, int& nRows)
{
    // Columns are settled first and the rows take what is left of the limit: 200 columns allow
    // 32767 / 200 = 163 rows, or 32600 cells. The lower bound of 1 also keeps the division below
    // from dividing by zero.
    nCols = std::clamp(nCols, 1, static_cast<int>(kMaxTableCells));
    nRows = std::clamp(nRows, 1, static_cast<int>(kMaxTableCells / nCols));
}

// Returns a new element that is not yet on a page: the caller must add it to a document or delete
// it. Sizes are in document units, and x and y give the top left corner or, with bCentred, the
// centre.
COlvoObject* CDiagramView::CreateObjectOfKind(int nKind, int x, int y, int nCols, int nRows, bool bCentred)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return nullptr;
    const SystemInformationSettings& info = CreateInfo();
    auto* pElement = new COlvoObject(nKind, &pDoc->GetStyleTable(), info.CardCharCount, info.CardLineCount,
                                     COlvoObject::DefaultHandleSize, this);
    if (nKind == Card)
    {
        pElement->SetCardSizeAndMinimum(info.CardCharCount, info.CardLineCount);
        pElement->SetCardExpand(info.CardExpand);
    }
    if (nKind == Theme || nKind == Card || nKind == Note)
    {
        if (const COlvoPage* pPage = pDoc->GetCurrentPage())
            pElement->m_nThicknessCount = pPage->GetPageKind();
    }
    if (nKind == RichTextBox && pElement->m_pRichTextBox != nullptr)
        static_cast<CRichTextBox*>(pElement->m_pRichTextBox)->SetZoom(GetZoom());
    if (nKind == Table)
    {
        // The corrected counts are written back into the parameters, so DefaultSize further down
        // measures the same table that was set up. A request for 0 by 0 cells thus becomes one
        // cell of 64 by 24.
        FitTableCellCount(nCols, nRows);
        pElement->SetTableSize(nCols, nRows, true);
    }
    if (nKind == JunctionPoint)
        pElement->SetGridMode(4);
    if (nKind == WorkCard)
        pElement->SetAlignment(1, 1);
    const CSize size = DefaultSize(*pElement, nKind, nCols, nRows);
    PlaceObjectRect(pElement, x, y, size.cx, size.cy, pDoc->GetGridSnap(), GetSnapStep(false), bCentred);
    return pElement;
}

void CDiagramView::PlaceObjectRect(COlvoObject* pElement, int x, int y, int cx, int cy, int nGridUnit, int nStep,
                                   bool bCentred)
{
    if (pElement == nullptr)
        return;
    // A square of 64 centred on (100, 100) covers 68 to 132 both ways. Centring comes before
    // snapping, so the shifted rectangle is the one aligned to the grid.
    CRect rc(x, y, x + cx, y + cy);
    if (bCentred)
        rc.OffsetRect(-(cx / 2), -(cy / 2));
    // A step of 1 is the page's "no snapping".
    if (nStep > 1)
        SnapRectToGrid(rc, pElement->GetGridMode(), nGridUnit, nStep);
    pElement->SetRect(rc);
}

COlvoObject* CDiagramView::CreateObjectForTool(UINT nTool, int x, int y, int nCols, int nRows, bool bCentred)
{
    COlvoDoc* pDoc = GetDocument();
    const int nKind = GetToolShape(static_cast<int>(nTool));
    // A tool without a shape gives a kind of 0 or less and creates nothing.
    if (pDoc == nullptr || nKind <= 0)
        return nullptr;
    COlvoObject* pElement = CreateObjectOfKind(nKind, x, y, nCols, nRows, bCentred);
    if (pElement == nullptr)
        return nullptr;
    const SystemInformationSettings& info = CreateInfo();
    switch (nTool)
    {
    case ID_TOOL_THEME: {
        // The text is the page's theme or, when that is null or empty, the document's title.
        // FitToContent has to follow SetText and SetStepName, since it measures what they set.
        const char* pszTheme = pDoc->GetPageTheme();
        pElement->SetText(pszTheme != nullptr && *pszTheme != '\0' ? pszTheme
                                                                   : static_cast<const char*>(pDoc->GetTitleText()));
        pElement->SetStepName(pDoc->GetPageStepName());
        pElement->FitToContent();
        SetGroupButtonTool(ID_TOOL_TEXT_FRAME);
        break;
    }
    case ID_TOOL_NOTE:
        ApplyDataInfoItems(pElement);
        break;
    case ID_TOOL_CARD:
        pElement->SetCardSizeAndMinimum(info.CardCharCount, info.CardLineCount);
        pElement->SetCardExpand(info.CardExpand);
        pElement->SetLevel(pDoc->GetObjectCountField());
        break;
    case ID_TOOL_SQUARE_ARROW_LINE:
    case ID_TOOL_BEZIER_ARROW_LINE:
        // Link type 1 is the square course and 3 the Bezier one, as for the two connecting line
        // tools below. The case then falls through to take the arrow line's width and automatic
        // ends as well.
        pElement->SetLinkType(nTool == ID_TOOL_SQUARE_ARROW_LINE ? 1 : 3, true);
        [[fallthrough]];
    case ID_TOOL_ARROW_LINE:
        pElement->SetFigureWidth(2);
        pElement->SetLinkFromAuto(1);
        pElement->SetLinkToAuto(1);
        break;
    case ID_TOOL_SQUARE_CONNECTING_LINE:
        pElement->SetLinkType(1, true);
        break;
    case ID_TOOL_BEZIER_CONNECTING_LINE:
        pElement->SetLinkType(3, true);
        break;
    case ID_TOOL_FACTOR_LINE:
        pElement->SetFigureWidth(1);
        pElement->SetFigureBrush(2);
        break;
    default:
        break;
    }
    return pElement;
}

COlvoObject* CDiagramView::CreateObjectForCurrentTool(int x, int y)
{
    // A table begins with one cell here; TrackBoxCreation sets its counts from the size of the
    // drag.
    return CreateObjectForTool(m_nCurrentTool, x, y, 1, 1, false);
}

COlvoObject* CDiagramView::CreateObjectForToolAt(UINT nTool, int x, int y, bool bCentred)
{
    return CreateObjectForTool(nTool, x, y, 1, 1, bCentred);
}

// Unlike the other creating methods this one adds the element to the document itself, so the undo
// step has to be recorded before the call, as RunGanttChartDialog does. Null is returned only
// without a document, and nothing has been added then.
COlvoObject* CDiagramView::CreateGanttChart(const CRect& rect, int nRows, int nOptions)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return nullptr;
    int nCols = kGanttColumns;
    // nRows counts the rows below the header: 10 asked for make 13 in the table, and at least one
    // is kept. With 9 columns the cell limit caps the whole at 3640 rows, headers included.
    int nAllRows = std::max(nRows, 1) + kGanttHeaderRows;
    FitTableCellCount(nCols, nAllRows);
    auto* pChart = new COlvoObject(Table, &pDoc->GetStyleTable(), CreateInfo().CardCharCount,
                                   CreateInfo().CardLineCount, COlvoObject::DefaultHandleSize, this);
    pChart->SetTableSize(nCols, nAllRows, true);
    pChart->SetStyleById(kGanttStyle, TRUE);
    pChart->SetDocumentStyleById(kGanttStyle, TRUE);
    CRect rc(rect);
    // A rectangle given from its far corner is turned the right way round before it is set.
    rc.NormalizeRect();
    pChart->SetRect(rc);
    pDoc->AddObject(pChart);
    // A column not in use keeps its role negated.
    const auto role = [nOptions](int nCol, int nBit) { return (nOptions & nBit) != 0 ? nCol : -nCol; };
    const CHolidayCalendar calendar;
    // If ColumnStart is the only option set, the start column is passed as 4 and the person column
    // as -2.
    pChart->InitGanttChart(
        calendar, role(kGanttPersonCol, GanttChartRequest::ColumnPerson),
        role(kGanttStartCol, GanttChartRequest::ColumnStart), role(kGanttEndCol, GanttChartRequest::ColumnEnd),
        role(kGanttTermCol, GanttChartRequest::ColumnTerm), role(kGanttPrevCol, GanttChartRequest::ColumnPredecessors),
        role(kGanttAttainCol, GanttChartRequest::ColumnAttainment));
    // The layout is brought up to date last, when the cell counts, the style, the rectangle and
    // the column roles are all in place.
    pChart->UpdateLayout(true);
    return pChart;
}

void CDiagramView::OnUpdateDialogTool(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDialogs() != nullptr);
}
