/*
 * Stands between the diagram view and the program's modal dialogs. A typical method builds the
 * dialog with the view as parent, seeds it from the caller's request, runs DoModal() and copies
 * the results back after IDOK, so a cancelled dialog leaves the request as it was. Dialogs that
 * edit an element, a chart or a style table get the object itself instead, and there the return
 * value just tells how the dialog ended. ProgramDiagramDialogs() hands out the shared instance.
 */
#include "shell/app/ProgramDiagramDialogs.h"

#include "shell/app/OlvoApp.h"

#include "document/OlvoDoc.h"
#include "model/settings/PageRecord.h"
#include "resources/Program/ValueDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/dialogs/ClosedIslandDialog.h"
#include "ui/dialogs/DateTimeFormatDialog.h"
#include "ui/dialogs/FormulaDialog.h"
#include "ui/dialogs/HeadingDialogs.h"
#include "ui/dialogs/ImportTypeDialog.h"
#include "ui/dialogs/InsertPositionDialog.h"
#include "ui/dialogs/MemoEditor.h"
#include "ui/dialogs/NewDocumentDialog.h"
#include "ui/dialogs/PartialDiagramDialog.h"
#include "ui/dialogs/TableDialogs.h"
#include "ui/dialogs/ThemeDialog.h"
#include "ui/filedialogs/ImportImageDialog.h"
#include "ui/filedialogs/InsertObjectSheet.h"
#include "ui/filedialogs/OlvoFileDialog.h"
#include "ui/pages/DivideLine.h"
#include "ui/parts/PartsPalette.h"
#include "ui/properties/DataInfoDialog.h"
#include "ui/properties/SplitCellsDialog.h"
#include "ui/properties/TextStyleDialog.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramView.h"
// the page-view settings
#include "views/presentation/PageViewDialog.h"
// the animation settings
#include "views/presentation/AnimationSettingsDialog.h"

// diagram conversions
#include "framework/win/DocTemplate.h"
#include "framework/win/WinApp.h"
#include "resources/Program/OperationDialogs.h"
#include "ui/dialogs/ConvertDiagramDialog.h"

// the Gantt chart's dialogs
#include "ui/gantt/GanttChartStyle.h"
#include "ui/gantt/WorkCardDialog.h"

#include <algorithm>
#include <memory>

bool CProgramDiagramDialogs::RunTableDialog(CDiagramView& view, int& nRows, int& nCols)
{
    CTableDialog dlg(&view);
    dlg.m_nRows = nRows;
    dlg.m_nColumns = nCols;
    if (dlg.DoModal() != IDOK)
        return false;
    nRows = dlg.m_nRows;
    nCols = dlg.m_nColumns;
    return true;
}

bool CProgramDiagramDialogs::RunGanttDialog(CDiagramView& view, GanttChartRequest& request)
{
    CGanttChartDialog dlg(&view);
    dlg.m_nTasks = request.nRows;
    if (dlg.DoModal() != IDOK)
        return false;
    request.nRows = dlg.m_nTasks;
    const GanttTableColumns& c = dlg.m_columns;
    // The ticked columns become bits and replace whatever nOptions held before. With just the
    // person and progress boxes ticked, the result is ColumnPerson | ColumnAttainment.
    request.nOptions = (c.bPerson ? GanttChartRequest::ColumnPerson : 0) |
                       (c.bTerm ? GanttChartRequest::ColumnTerm : 0) | (c.bStart ? GanttChartRequest::ColumnStart : 0) |
                       (c.bEnd ? GanttChartRequest::ColumnEnd : 0) |
                       (c.bPredecessor ? GanttChartRequest::ColumnPredecessors : 0) |
                       (c.bProgress ? GanttChartRequest::ColumnAttainment : 0);
    request.nTermUnit = dlg.m_nPeriodUnit;
    request.nMiddleUnit = dlg.m_nMiddleUnit;
    // A negative format, such as -1 for a list with no selection, is stored as 0, so the request
    // never carries a negative format. The small unit's format below is treated the same way.
    request.nMiddleFormat = std::max(dlg.m_nMiddleFormat, 0);
    request.nSmallUnit = dlg.m_nSmallUnit;
    request.nSmallFormat = std::max(dlg.m_nSmallFormat, 0);
    return true;
}

bool CProgramDiagramDialogs::RunPageViewDialog(CDiagramView& view, COlvoObject& element)
{
    CPageViewSettingDialog dlg(&element, view.GetDocument(), &view);
    return dlg.DoModal() == IDOK;
}

// Answers for these four kinds and says false for any other value, even though the class also runs
// dialogs that are not named here. A false therefore does not mean that a Run method is missing.
bool CProgramDiagramDialogs::HasDialog(DiagramDialog which) const
{
    return which == DiagramDialog::Theme || which == DiagramDialog::Note || which == DiagramDialog::DivideLine ||
           which == DiagramDialog::WorkCard;
}

bool CProgramDiagramDialogs::RunNoteDialog(CDiagramView& view, COlvoObject& note)
{
    CDataInfoDialog dlg(note, &view);
    return dlg.DoModal() == IDOK;
}

// Returns the dialog's own end code instead of a bool, so the caller can tell apart more endings
// than OK and not OK.
int CProgramDiagramDialogs::EditThemeElement(CDiagramView& view, COlvoObject& theme)
{
    CThemeDialog dlg(theme, &view);
    return static_cast<int>(dlg.DoModal());
}

bool CProgramDiagramDialogs::RunClosedIslandDialog(CDiagramView& view, int& nValue)
{
    CClosedIslandDialog dlg(&view);
    dlg.m_nSetting = nValue;
    if (dlg.DoModal() != IDOK)
        return false;
    nValue = dlg.m_nSetting;
    return true;
}

// The table and the name go in by pointer, so what the dialog writes to them reaches the caller
// whichever button ends it. Nothing is copied or undone here, and the raw end code is returned.
int CProgramDiagramDialogs::RunTextStyleDialog(CDiagramView& view, CStyleTable& table, CString& strName)
{
    CTextStyleDialog dlg(&table, &strName, &view);
    return static_cast<int>(dlg.DoModal());
}

bool CProgramDiagramDialogs::RunPictureImportDialog(CDiagramView& view, CString& strPath, bool& bLink)
{
    // 40120 "図版の挿入", 40118 the picture files' filter.
    CImportImageDialog dlg(LoadProgramString(40120), LoadProgramString(40118), nullptr, &view);
    if (dlg.DoModal() != IDOK)
        return false;
    strPath = dlg.GetPathName();
    // The file dialog's read-only check box serves as the link choice: ticked means the picture is
    // linked.
    bLink = dlg.GetReadOnlyPref() != FALSE;
    return true;
}

bool CProgramDiagramDialogs::RunSplitCellsDialog(CDiagramView& view, SplitCellsRequest& request)
{
    CSplitCellsDialog dlg(&view);
    dlg.m_nSelectedCells = request.nSelectedCells;
    dlg.m_bCanMerge = request.bCanMerge;
    if (dlg.DoModal() != IDOK)
        return false;
    // The selected cell count and bCanMerge are input for the dialog and are not written back;
    // these three fields are the answer.
    request.nColumns = dlg.m_nColumns;
    request.nRows = dlg.m_nRows;
    request.bMergeFirst = dlg.m_bMergeFirst;
    return true;
}

bool CProgramDiagramDialogs::RunInsertPositionDialog(CDiagramView& view, InsertPositionRequest& request)
{
    // One dialog class serves both cases, and bRow picks the resource template. The caller must
    // read nPosition as a row or a column according to the same flag.
    CInsertPositionDialog dlg(request.bRow ? IDD_INSERT_ROW : IDD_INSERT_COLUMN, &view);
    dlg.m_nPosition = request.nPosition;
    if (dlg.DoModal() != IDOK)
        return false;
    request.nPosition = dlg.m_nPosition;
    return true;
}

bool CProgramDiagramDialogs::RunFormulaDialog(CDiagramView& view, COlvoObject& table)
{
    CFormulaDialog dlg(&table, &view);
    return dlg.DoModal() == IDOK;
}

// ---- insert-object sheet

bool CProgramDiagramDialogs::RunInsertObjectSheet(CDiagramView& view, bool bFromTool, InsertObjectChoice& choice)
{
    CInsertObject sheet(&view, bFromTool);
    if (sheet.DoModal() != IDOK)
        return false;
    const COleObjectPage& page = sheet.GetChosenPage();
    choice.strPath = page.m_strFileName;
    const int nType = sheet.GetSelectionType();
    // Both link selections, from a file and from the clipboard, set the flag; any other selection
    // type leaves it false.
    choice.bLink = nType == CInsertObject::SelectLinkToFile || nType == CInsertObject::SelectLinkToClipboard;
    const METAFILEPICT& picture = page.GetPicture();
    // The picture is taken only for an icon display that has a metafile; the null test must come
    // before hMF is followed. In other cases the four picture fields keep what the caller put in
    // them.
    if (sheet.GetDrawAspect() == CInsertObject::DrawAspectIcon && picture.hMF != nullptr)
    {
        choice.iconPicture = picture.hMF->bytes;
        choice.nPictureMapMode = picture.mm;
        choice.nPictureExtentX = picture.xExt;
        choice.nPictureExtentY = picture.yExt;
    }
    return true;
}

// ---- end of insert-object sheet

// ---- diagram conversions

bool CProgramDiagramDialogs::RunConversionDialog(CDiagramView& view, ConversionRequest& request)
{
    COlvoDoc* pDoc = view.GetDocument();
    // Without a document the dialog gets a null page list rather than none of its other settings.
    const COlvoPageList* pPages = pDoc != nullptr ? &pDoc->GetPageList() : nullptr;
    std::unique_ptr<CConvertDiagramDialog> pDialog;
    CConvertDiagramDialog949* pWrap = nullptr;
    CConvertDiagramDialog871* pTree = nullptr;
    // The tree dialog derives from the wrap dialog, so it sets both raw pointers, the wrap dialog
    // sets pWrap alone and the plain one sets neither. pDialog owns the object; the raw pointers
    // just reach fields the base class lacks. A template number that is neither tree nor wrap gets
    // the plain dialog.
    if (request.nTemplate == IDD_CONVERT_DIAGRAM_TREE)
        pDialog.reset(pWrap = pTree = new CConvertDiagramDialog871(request.nPlacement, pPages, &view));
    else if (request.nTemplate == IDD_CONVERT_DIAGRAM_WRAP)
        pDialog.reset(pWrap = new CConvertDiagramDialog949(request.nPlacement, pPages, &view));
    else
        pDialog = std::make_unique<CConvertDiagramDialog>(IDD_CONVERT_DIAGRAM, request.nPlacement, pPages, &view);
    if (pDialog->DoModal() != IDOK)
        return false;
    request.nPlacement = pDialog->m_nPlacement;
    request.nPage = pDialog->m_nPage;
    // Zero stands for no wrapping. A count of 5 gives 5 with the box ticked and 0 with it cleared,
    // and the plain dialog, which has no such box, gives 0 too.
    request.nWrap = pWrap != nullptr && pWrap->m_bWrap ? pWrap->m_nCount : 0;
    request.bUniform = pTree != nullptr && pTree->m_bUniform;
    return true;
}

CDiagramView* CProgramDiagramDialogs::NewConversionDocument(CDiagramView& view)
{
    (void)view;
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return nullptr;
    // Takes the first registered template, so the order in which templates are registered decides
    // the kind of document made. Each step passes null on, and the caller gets null if there is no
    // template, the new document is not a COlvoDoc or its view is not a CDiagramView.
    POSITION pos = pApp->GetFirstDocTemplatePosition();
    CDocTemplate* pTemplate = pos != nullptr ? pApp->GetNextDocTemplate(pos) : nullptr;
    // A null path asks the template for a new, empty document instead of opening a file.
    auto* pDoc = pTemplate != nullptr ? dynamic_cast<COlvoDoc*>(pTemplate->OpenDocumentFile(nullptr)) : nullptr;
    return pDoc != nullptr ? dynamic_cast<CDiagramView*>(pDoc->GetDiagramView()) : nullptr;
}

// ---- end of diagram conversions
// ---- Gantt charts and file import

bool CProgramDiagramDialogs::RunConvertToGanttDialog(CDiagramView& view, GanttConversionRequest& request)
{
    CConvertToGanttDialog dlg(&view);
    if (dlg.DoModal() != IDOK)
        return false;
    request.nPlacement = dlg.m_nPlacement;
    // The column choice is handed over as the dialog's own structure, not packed into bits as in
    // RunGanttDialog().
    request.columns = dlg.m_columns;
    request.units.nTermUnit = dlg.m_nPeriodUnit;
    request.units.nMiddleUnit = dlg.m_nMiddleUnit;
    request.units.nMiddleFormat = std::max(dlg.m_nMiddleFormat, 0);
    request.units.nSmallUnit = dlg.m_nSmallUnit;
    request.units.nSmallFormat = std::max(dlg.m_nSmallFormat, 0);
    return true;
}

bool CProgramDiagramDialogs::RunImportFileDialog(CDiagramView& view, CString& strPath)
{
    // TRUE makes this an open dialog. OFN_FILEMUSTEXIST refuses a typed name with no file behind
    // it, and OFN_HIDEREADONLY removes the check box that the picture import reads as its link
    // choice.
    COlvoFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                        LoadProgramString(kImportFileFilter), &view);
    if (dlg.DoModal() != IDOK)
        return false;
    strPath = dlg.GetPathName();
    return true;
}

bool CProgramDiagramDialogs::RunImportTypeDialog(CDiagramView& view, TextImportRequest& request)
{
    CImportTypeDialog dlg(&view);
    dlg.m_nKind = request.nKind;
    dlg.m_nColumns = request.nColumns;
    // The dialog keeps its check box as an integer, so the flag is turned into 1 or 0 here and
    // back with a test against 0 after OK.
    dlg.m_bSkipBlank = request.bSkipBlank ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return false;
    request.nKind = dlg.m_nKind;
    request.nColumns = dlg.m_nColumns;
    request.bSkipBlank = dlg.m_bSkipBlank != 0;
    return true;
}

// ---- end of Gantt charts and file import
// ---- other element commands

bool CProgramDiagramDialogs::RunHeadingAssistant(CDiagramView& view, const CString& strSource, CString& strHeading)
{
    CHeadingAssistDialog dlg(&view);
    // The source text has to be in place before DoModal(), since the dialog works from it while
    // open. strHeading is written after OK alone.
    dlg.SetSource(strSource);
    if (dlg.DoModal() != IDOK)
        return false;
    strHeading = dlg.m_strResult;
    return true;
}

bool CProgramDiagramDialogs::EditMemo(CDiagramView& view, COlvoObject& element)
{
    return EditElementMemo(&view, element);
}

void CProgramDiagramDialogs::MakeUserPart(CDiagramView& view, COlvoObject& first)
{
    IMainFrameServices* pFrame = view.GetFrameServices();
    // A missing frame, a missing palette and a palette of another class all end as a null pointer
    // here, and the command then does nothing and reports nothing.
    if (auto* pPalette = dynamic_cast<CPartsPalette*>(pFrame != nullptr ? pFrame->GetPartsPalette() : nullptr))
        pPalette->AddUserPart(&first, CPoint(-1, -1));
}

bool CProgramDiagramDialogs::RunPartialDiagramDialog(CDiagramView& view, PartialDiagramRequest& request)
{
    CPartialDiagramDialog dlg(view.GetDocument(), &view);
    if (dlg.DoModal() != IDOK)
        return false;
    request.nPlacement = dlg.m_nPlacement;
    request.nPage = dlg.m_nPage;
    // Both check boxes are integers in the dialog, so any nonzero value counts as ticked.
    request.bCopyTheme = dlg.m_bCopyTheme != 0;
    request.bCopyNote = dlg.m_bCopyNotes != 0;
    return true;
}

bool CProgramDiagramDialogs::RunDateFormatDialog(CDiagramView& view, CString& strText)
{
    char text[256] = {};
    // The helper gets the full buffer size of 256 bytes, and its zero return means no format was
    // chosen. strText is then left alone, so the text it held survives a cancel.
    if (SelectDateTimeFormat(text, sizeof text, &view) == 0)
        return false;
    strText = text;
    return true;
}

// The template menu over the program's "Template.dat".
bool CProgramDiagramDialogs::RunTemplateDialog(CDiagramView& view, TemplateChoice& choice)
{
    const auto* pApp = dynamic_cast<const COlvoApp*>(AfxGetApp());
    // With no template data file the method returns false without showing anything, which the
    // caller cannot tell from a cancel.
    if (pApp == nullptr || pApp->GetTemplateDataFile().IsEmpty())
        return false;
    CNewDocumentDialog dlg(pApp->GetTemplateDataFile(), &view);
    if (dlg.DoModal() != IDOK)
        return false;
    choice.strPath = dlg.GetTemplatePath();
    choice.strToolBar = dlg.GetToolBox();
    choice.strPartsCategory = dlg.GetPartsPalette();
    return true;
}

// ---- end of other element commands

CProgramDiagramDialogs& ProgramDiagramDialogs()
{
    // Built on the first call and kept until the program ends, so a pointer to it stays valid for
    // the views that use it.
    static CProgramDiagramDialogs dialogs;
    return dialogs;
}

bool CProgramDiagramDialogs::RunDivideLineDialog(CDiagramView& view, DivideLineSettings& settings)
{
    CDivideLineDialog dlg(&view);
    const COlvoDoc* pDoc = view.GetDocument();
    const PageModeData* pForm = pDoc != nullptr ? pDoc->GetPageForm() : nullptr;
    // The form pointer leads into the document's own page data, not to a copy, and is null when
    // there is no document or no page form.
    dlg.m_pForm = pForm != nullptr ? &pForm->Form : nullptr;
    // The values are matched by position: the two section counts, the two widths, then the repeat
    // flag. Reordering the members of m_values without this list would silently swap settings.
    dlg.m_values = {settings.nHorzSections, settings.nVertSections, settings.nHorzWidth, settings.nVertWidth,
                    settings.bRepeat};
    if (dlg.DoModal() != IDOK)
        return false;
    settings.nHorzSections = dlg.m_values.nHorz;
    settings.nVertSections = dlg.m_values.nVert;
    settings.nHorzWidth = dlg.m_values.nHorzWidth;
    settings.nVertWidth = dlg.m_values.nVertWidth;
    settings.bRepeat = dlg.m_values.bRepeat;
    return true;
}

// ---- the Gantt chart's dialogs

bool CProgramDiagramDialogs::RunWorkCardDialog(CDiagramView& view, WorkCardFields& fields)
{
    CWorkCardDialog dlg(&view);
    // The card's text appears in the dialog as its name; the volume and person go across under
    // their own names, and all three come back after OK.
    dlg.m_strName = fields.strText;
    dlg.m_nVolume = fields.nVolume;
    dlg.m_strPerson = fields.strPerson;
    if (dlg.DoModal() != IDOK)
        return false;
    fields.strText = dlg.m_strName;
    fields.nVolume = dlg.m_nVolume;
    fields.strPerson = dlg.m_strPerson;
    return true;
}

bool CProgramDiagramDialogs::RunChartPropertySheet(CDiagramView& view, COlvoObject& chart)
{
    // The sheet works on the chart itself, so there are no fields to copy back after OK.
    CGanttcgartProperty sheet(&chart, &view);
    return sheet.DoModal() == IDOK;
}

// ---- end of the Gantt chart's dialogs

// ---- the animation settings
bool CProgramDiagramDialogs::RunAnimationSettingsDialog(CDiagramView& view)
{
    // The preview runs the frame's slide show.
    CAnimationSettingsDialog dlg(view.GetDocument(), &view, [&view](CWnd* pDisable) {
        // The lambda holds the view by reference, which is sound because the dialog that owns it
        // is gone before this method returns. The frame is looked up at each preview, and without
        // one the preview does nothing.
        if (IMainFrameServices* pFrame = view.GetFrameServices())
            pFrame->TogglePresentation(pDisable);
    });
    return dlg.DoModal() == IDOK;
}
