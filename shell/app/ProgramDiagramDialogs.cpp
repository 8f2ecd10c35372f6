#include "shell/app/ProgramDiagramDialogs.h"

#include "ui/dialogs/ClosedIslandDialog.h"
#include "ui/dialogs/ThemeDialog.h"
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
    return which == DiagramDialog::Theme;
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

CProgramDiagramDialogs& ProgramDiagramDialogs()
{
    static CProgramDiagramDialogs dialogs;
    return dialogs;
}
