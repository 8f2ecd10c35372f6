// The dialogs the program gives the diagram view (CDiagramView::SetDialogs).
#pragma once

#include "views/diagram/DiagramDialogs.h"

class CProgramDiagramDialogs : public IDiagramViewDialogs
{
public:
    bool RunTableDialog(CDiagramView& view, int& nRows, int& nCols) override;
    bool RunGanttDialog(CDiagramView& view, GanttChartRequest& request) override;
    bool RunPageViewDialog(CDiagramView& view, COlvoObject& element) override;
    bool HasDialog(DiagramDialog which) const override;
    int EditThemeElement(CDiagramView& view, COlvoObject& theme) override;
    bool RunNoteDialog(CDiagramView& view, COlvoObject& note) override;
    bool RunClosedIslandDialog(CDiagramView& view, int& nValue) override;
    int RunTextStyleDialog(CDiagramView& view, CStyleTable& table, CString& strName) override;
    bool RunPictureImportDialog(CDiagramView& view, CString& strPath, bool& bLink) override;
    bool RunSplitCellsDialog(CDiagramView& view, SplitCellsRequest& request) override;
    bool RunInsertPositionDialog(CDiagramView& view, InsertPositionRequest& request) override;
    bool RunFormulaDialog(CDiagramView& view, COlvoObject& table) override;
    bool RunDivideLineDialog(CDiagramView& view, DivideLineSettings& settings) override;
    // ---- insert-object sheet
    bool RunInsertObjectSheet(CDiagramView& view, bool bFromTool, InsertObjectChoice& choice) override;
    // ---- end of insert-object sheet
    // ---- diagram conversions
    bool RunConversionDialog(CDiagramView& view, ConversionRequest& request) override;
    CDiagramView* NewConversionDocument(CDiagramView& view) override;
    // ---- end of diagram conversions
    // ---- Gantt charts and file import
    bool RunConvertToGanttDialog(CDiagramView& view, GanttConversionRequest& request) override;
    bool RunImportFileDialog(CDiagramView& view, CString& strPath) override;
    bool RunImportTypeDialog(CDiagramView& view, TextImportRequest& request) override;
    // ---- end of Gantt charts and file import
    // ---- the Gantt chart's dialogs
    bool RunWorkCardDialog(CDiagramView& view, WorkCardFields& fields) override;
    bool RunChartPropertySheet(CDiagramView& view, COlvoObject& chart) override;
    // ---- end of the Gantt chart's dialogs
    // ---- other element commands
    bool RunHeadingAssistant(CDiagramView& view, const CString& strSource, CString& strHeading) override;
    bool EditMemo(CDiagramView& view, COlvoObject& element) override;
    bool RunPartialDiagramDialog(CDiagramView& view, PartialDiagramRequest& request) override;
    bool RunDateFormatDialog(CDiagramView& view, CString& strText) override;
    bool RunTemplateDialog(CDiagramView& view, TemplateChoice& choice) override;
    void MakeUserPart(CDiagramView& view, COlvoObject& first) override;
    // the animation settings
    bool RunAnimationSettingsDialog(CDiagramView& view) override;
    // ---- end of other element commands
};

// The one the program installs at start-up.
CProgramDiagramDialogs& ProgramDiagramDialogs();
