#include "shell/app/ProgramDiagramDialogs.h"

#include "document/OlvoDoc.h"
#include "model/settings/PageRecord.h"
#include "resources/Program/ValueDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/dialogs/ClosedIslandDialog.h"
#include "ui/dialogs/FormulaDialog.h"
#include "ui/dialogs/InsertPositionDialog.h"
#include "ui/dialogs/ThemeDialog.h"
#include "ui/filedialogs/ImportImageDialog.h"
#include "ui/filedialogs/InsertObjectSheet.h"
#include "ui/pages/DivideLine.h"
#include "ui/properties/SplitCellsDialog.h"
#include "ui/properties/TextStyleDialog.h"
#include "views/diagram/DiagramView.h"

bool CProgramDiagramDialogs::RunTableDialog(CDiagramView& view, int& nRows, int& nCols)
{
    (void)view, (void)nRows, (void)nCols;
    return true;
}

bool CProgramDiagramDialogs::RunGanttDialog(CDiagramView& view, GanttChartRequest& request)
{
    (void)view, (void)request;
    return false;
}

bool CProgramDiagramDialogs::RunPageViewDialog(CDiagramView& view, COlvoObject& element)
{
    (void)view, (void)element;
    return false;
}

bool CProgramDiagramDialogs::HasDialog(DiagramDialog which) const
{
    return which == DiagramDialog::Theme || which == DiagramDialog::DivideLine;
}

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
    request.nColumns = dlg.m_nColumns;
    request.nRows = dlg.m_nRows;
    request.bMergeFirst = dlg.m_bMergeFirst;
    return true;
}

bool CProgramDiagramDialogs::RunInsertPositionDialog(CDiagramView& view, InsertPositionRequest& request)
{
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
    choice.bLink = nType == CInsertObject::SelectLinkToFile || nType == CInsertObject::SelectLinkToClipboard;
    const METAFILEPICT& picture = page.GetPicture();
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

CProgramDiagramDialogs& ProgramDiagramDialogs()
{
    static CProgramDiagramDialogs dialogs;
    return dialogs;
}

bool CProgramDiagramDialogs::RunDivideLineDialog(CDiagramView& view, DivideLineSettings& settings)
{
    CDivideLineDialog dlg(&view);
    const COlvoDoc* pDoc = view.GetDocument();
    const PageModeData* pForm = pDoc != nullptr ? pDoc->GetPageForm() : nullptr;
    dlg.m_pForm = pForm != nullptr ? &pForm->Form : nullptr;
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
