/*
 * Works out the property pages for a selection by elimination. ChooseFigurePages starts with
 * nearly all flags set, and each member passes through ClearByKind and ClearByTests, which strike
 * the pages it cannot have; what is left is turned into page kinds in a fixed order. The frame and
 * figure flags run the other way: a first pass sets them when some member belongs to the group,
 * and the second may still clear them, so the passes cannot be swapped. The choice also picks up
 * the member count and the chart and OLE elements, which decide some pages at the end.
 */
#include "ui/properties/FigurePageChoice.h"

#include "model/element/OlvoObject.h"

namespace
{

// Kinds in one group lose the same flags in ClearByKind, apart from the exceptions made there.
enum class KindGroup
{
    FrameLike,
    Figure,
    StraightLine,
    FreeLine,
    Arc,
    Bracket,
    Other
};

// A kind without a case lands in Other, which strikes the frame, line, figure and bracket pages,
// so a new kind that needs one of them has to be listed here.
KindGroup GroupOf(int nKind)
{
    switch (nKind)
    {
    case 1:
    case 3:
    case 4:
    case 15:
    case 16:
    case 21:
    case 23:
    case 27:
    case 28:
    case 29:
    case 30:
    case 37:
    case 39:
        return KindGroup::FrameLike;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 17:
    case 18:
    case 26:
    case 35:
    case 36:
        return KindGroup::Figure;
    case 11:
    case 24:
    case 25:
        return KindGroup::StraightLine;
    case 14:
    case 20:
        return KindGroup::FreeLine;
    case 19:
        return KindGroup::Arc;
    case 31:
    case 32:
    case 33:
    case 34:
        return KindGroup::Bracket;
    default:
        return KindGroup::Other;
    }
}

// All flags start false, which is the state a null list keeps: it gets the general figure page
// and, if asked for, the record page.
struct PageFlags
{
    bool themeText = false, line = false, card = false, group = false, rippleMark = false, bracket = false;
    bool textAlign = false, cardAlign = false, titleAlign = false, noteAlign = false, lineTextAlign = false;
    bool figureTextAlign = false, textMargin = false, link = false, richTextFont = false, tableFont = false;
    bool picture = false, metafile = false, tableCell = false, ganttTask = false, font = false;
    bool combinedText = false, ganttChart = false, qrOnly = false;
    bool attribute = false, protect = false, size = false;
    bool frame = false, figure = false, fileIcon = false;
};

// Both the recorded size and the pointer must be there; one without the other counts as no
// content.
bool HasContent(const COlvoObject& e)
{
    return e.m_ObjectData.InherentDataSize != 0 && e.m_pInherentData != nullptr;
}

// Flags are only cleared here, never set, so the order of the members does not matter. Frame-like
// members leave the figure flag alone and figures leave the frame flag alone: kinds 1 and 5
// together keep both, which later leads to the general page.
void ClearByKind(PageFlags& f, COlvoObject& m)
{
    switch (GroupOf(m.GetKind()))
    {
    case KindGroup::FrameLike:
        f.line = f.bracket = f.figureTextAlign = false;
        // Kind 15 is the one kind that leaves the text alignment flag standing.
        if (m.GetKind() != 15)
            f.textAlign = false;
        break;
    case KindGroup::Other:
        f.frame = f.line = f.figure = f.bracket = f.textAlign = f.figureTextAlign = false;
        break;
    case KindGroup::Figure:
        f.line = f.bracket = f.textAlign = false;
        break;
    case KindGroup::StraightLine:
        // A straight line that carries inherent data takes the line text page away from the whole
        // selection.
        if (HasContent(m))
            f.lineTextAlign = false;
        f.bracket = f.textAlign = f.figureTextAlign = false;
        break;
    case KindGroup::FreeLine:
        f.bracket = f.textAlign = f.figureTextAlign = false;
        break;
    case KindGroup::Arc:
        f.lineTextAlign = f.bracket = f.textAlign = f.figureTextAlign = false;
        break;
    case KindGroup::Bracket:
        f.font = f.frame = f.line = f.figure = f.textAlign = f.figureTextAlign = false;
        break;
    }
}

// Most tests come as a pair: a member that passes strikes the pages its type replaces, and one
// that fails strikes the page meant for that type. A special page thus survives only if every
// member passes its test.
void ClearByTests(PageFlags& f, FigurePageChoice& choice, COlvoObject& m, const HasOleItemFn& hasOleItem)
{
    if (!m.IsTheme())
        f.themeText = false;
    if (m.IsIsland())
        f.frame = false;
    else
        f.group = f.titleAlign = false;
    if (!m.IsPlainCard())
        f.card = f.cardAlign = false;
    if (!m.IsNote())
        f.noteAlign = false;
    if (m.IsSymbolOrConnector())
        f.figureTextAlign = false;
    // The ripple mark has its own page in place of the figure page, so the two flags exclude each
    // other.
    if (m.GetKind() == ElementKind::Ripple)
        f.figure = false;
    else
        f.rippleMark = false;
    if (!m.IsLineOrSymbol())
        f.lineTextAlign = f.link = false;
    // Rich text boxes, and tables and grids below, have font pages of their own, so the common
    // font page goes whenever one of them is present.
    if (m.IsRichTextBox())
        f.font = false;
    else
        f.textMargin = f.richTextFont = false;
    if (m.IsTable() || m.IsGrid())
        f.font = false;
    else
        f.tableFont = false;
    // A picture box without content gets neither picture page. One with content keeps exactly one
    // of them, by whether it is a metafile, and no picture box keeps the font page.
    if (m.IsPictureBox())
    {
        if (!HasContent(m))
            f.picture = f.metafile = f.font = false;
        else if (m.IsMetafilePicture())
            f.picture = f.font = false;
        else
            f.metafile = f.font = false;
    }
    else
        f.picture = f.metafile = false;
    if (m.IsTableCell())
        f.attribute = false;
    else
        f.tableCell = false;
    if (m.IsInGanttChart())
    {
        f.tableCell = f.attribute = f.textAlign = false;
        if (!m.IsTextEditable())
            f.ganttTask = false;
        // Starting values for the position that FindCell reports; it is used only when the call
        // succeeds.
        int nCol = -1;
        int nRow = -1;
        const COlvoObject* pChart = m.GetParent();
        if (pChart->FindCell(m, nCol, nRow) && nRow < COlvoObject::GanttFirstTaskRow)
        {
            f.ganttTask = false;
            // A bar column of 0 counts as none. With BarCol 3, a cell in column 3 above the first
            // task row loses the font page, while its neighbour in column 2 keeps it.
            const SHORT barCol = pChart->m_ObjectData.Property.TableSheet.BarCol;
            if (barCol != 0 && barCol == nCol)
                f.font = false;
        }
    }
    else
        f.ganttTask = false;
    if (m.IsFileIcon())
    {
        f.font = false;
        // The function may be empty, as it is by default, and calling an empty one would throw. An
        // embedded object takes precedence over the icon picture, so an element never asks for
        // both pages.
        if (hasOleItem && hasOleItem(m))
            choice.pOleElement = &m;
        else if (m.m_pFileIconPicture != nullptr)
            f.fileIcon = true;
    }
    // The first chart is remembered; a second one falls into the else branch like any other
    // element. The chart page therefore stays only when the chart is the sole member.
    if (m.IsGanttChart() && choice.pGanttChart == nullptr)
        choice.pGanttChart = &m;
    else
        f.ganttChart = false;
    if (m.IsQRCode())
        f.font = false;
    else
        f.qrOnly = false;
    if (m.IsPageView())
        f.font = false;
}

} // namespace

FigurePageChoice ChooseFigurePages(COlvoObject* pList, bool bRecordPage, const HasOleItemFn& hasOleItem)
{
    FigurePageChoice choice;
    PageFlags f;
    if (pList != nullptr)
    {
        f.themeText = f.line = f.card = f.group = f.rippleMark = f.bracket = f.textAlign = f.cardAlign = true;
        f.titleAlign = f.noteAlign = f.lineTextAlign = f.figureTextAlign = f.textMargin = f.link = true;
        f.richTextFont = f.tableFont = f.picture = f.metafile = f.tableCell = f.ganttTask = f.font = true;
        f.combinedText = f.ganttChart = f.qrOnly = true;
        // These three depend on the head of the list, whether or not it is selected itself.
        f.attribute = f.protect = !pList->IsGridCell();
        f.size = !pList->IsTableCell() && !pList->IsGridCell();
    }

    // The members: each selected element, then the elements combined after it.
    for (COlvoObject* p = pList; p != nullptr && !(f.frame && f.figure); p = p->GetNext())
    {
        // An unselected element starts with null, which skips the inner loop. Both loops stop once
        // both groups are found, as more members could not change the result.
        for (COlvoObject* m = p->IsSelected() ? p : nullptr; m != nullptr; m = m->GetCombineNext())
        {
            const KindGroup g = GroupOf(m->GetKind());
            if (g == KindGroup::FrameLike)
                f.frame = true;
            else if (g == KindGroup::Figure)
                f.figure = true;
            if (!m->IsTheme())
                f.themeText = false;
            if (f.frame && f.figure)
                break;
        }
    }

    // This pass has no early end: each further member may strike a flag, and all of them have to
    // be counted.
    for (COlvoObject* p = pList; p != nullptr; p = p->GetNext())
    {
        if (!p->IsSelected())
            continue;
        for (COlvoObject* m = p; m != nullptr; m = m->GetCombineNext())
        {
            ++choice.nMembers;
            ClearByKind(f, *m);
            ClearByTests(f, choice, *m, hasOleItem);
        }
        // A combination taken as a whole gives up the pages for one element's text in favour of
        // the combined text page. That page in turn needs every selected element to be such a
        // combination.
        if (p->IsCombined() && !p->IsSingleSelect())
        {
            f.richTextFont = f.textAlign = f.cardAlign = f.titleAlign = f.noteAlign = f.tableFont = false;
            f.lineTextAlign = f.figureTextAlign = f.textMargin = f.tableCell = f.ganttTask = false;
        }
        else
            f.combinedText = false;
    }
    if (choice.nMembers != 1)
        f.link = false;

    std::vector<PropertyPageKind>& k = choice.kinds;
    using K = PropertyPageKind;
    // Frame-like elements mixed with figures get the general page. Kinds 5 and 11 still get the
    // figure page: the figure strikes the line flag, but the line does not strike the figure flag.
    const bool bSpecific =
        (f.frame && !f.figure) ||
        (!f.frame && (f.line || f.card || f.group || f.figure || f.rippleMark || f.bracket || f.qrOnly));
    if (bSpecific)
    {
        // The order of the rows is the order of the pages, and several rows may apply. The chart
        // flag starts out true, so the pointer is tested too, in case no chart was met.
        const std::pair<bool, K> specific[] = {
            {f.ganttChart && choice.pGanttChart != nullptr, K::GanttChartProperty},
            {f.ganttTask && choice.nMembers == 1, K::GanttChartOperation},
            {f.frame, K::FrameConfig},
            {f.figure, K::FigureConfig},
            {f.card, K::CardConfig},
            {f.group, K::GroupConfig},
            {f.line, K::LineConfig},
            {f.rippleMark, K::InfluenceMarkConfig},
            {f.bracket, K::BracketConfig},
        };
        for (const auto& [on, kind] : specific)
            if (on)
                k.push_back(kind);
    }
    else
        k.push_back(K::MultiFigureConfig);

    const std::pair<bool, K> common[] = {
        {f.font, K::FigureFont},
        {f.themeText, K::ThemeBoxText},
        {f.richTextFont, K::RichTextBoxFont},
        {f.tableFont, K::TableSheetFont},
        {f.textAlign, K::TextAlign},
        {f.cardAlign, K::CardAlign},
        {f.titleAlign, K::TitleAlign},
        {f.noteAlign, K::DataInfoAlign},
        {f.lineTextAlign, K::LineTextAlign},
        {f.figureTextAlign, K::FigureTextAlign},
        {f.combinedText, K::CombinedText},
        {f.textMargin, K::TextMargin},
        {f.link, K::LinkObject},
        {f.link, K::ObjectList},
        {f.picture, K::PictureConfig},
        {f.metafile, K::MetafileConfig},
        {f.tableCell, K::TableCellProperty},
        {f.attribute, K::FigureAttribute},
    };
    for (const auto& [on, kind] : common)
        if (on)
            k.push_back(kind);

    // The OLE element and the file icon may have been found among several members, so the count
    // decides whether their pages make sense.
    if (choice.nMembers == 1)
    {
        if (choice.pOleElement != nullptr)
            k.push_back(K::OleObjectProperty);
        if (f.fileIcon)
            k.push_back(K::OlvoObjectConfig);
        if (!f.bracket && !f.tableCell && !f.ganttTask)
            k.push_back(K::HyperLink);
    }
    // No member clears this flag or the size flag, so what the list head gave them above still
    // holds.
    if (f.protect)
        k.push_back(K::ObjectProtect);
    if (f.size)
        k.push_back(K::ObjectSize);
    if (bRecordPage)
        k.push_back(K::ObjectInformation);
    return choice;
}
