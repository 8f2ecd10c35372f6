#include "shell/ExportStartup.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "foundation/files/Version.h"
#include "model/element/ElementServices.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportMode.h"
#include "shell/OlvoCommandLineInfo.h"
#include "views/PageDrawing.h"

void InstallProgramServices()
{
    static CProgramElementServices services;
    static bool bInstalled = false;
    if (bInstalled)
        return;
    bInstalled = true;
    RegisterKindPainters();
    SetElementServices(&services);
}

int RunExportProcess(const COlvoCommandLineInfo& cmdInfo, const PageDrawFunction& draw, std::FILE* pErr)
{
    OpenProgramProfile();
    ReadProgramSettings();
    InstallProgramServices();
    const int nStatus = RunExportMode(cmdInfo, draw, pErr);
    // No frame ran, so the toolbar count and the file dialogs' folder are
    // written back as they were read: a batch export must not reset them.
    WriteProgramSettings(GetToolBarButtonCount(), GetProgramVersionText("%s.%s"), GetProgramSettings().DefaultFolder);
    return nStatus;
}

void DrawPageForExport(CDC& dc, COlvoDoc& doc, int nPage, int nZoom, const RECT& rcPage)
{
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr)
        return;
    CPageDrawing drawing(&doc);
    drawing.DrawPaper(&dc, *pPage, &rcPage, nZoom, DrawFlag::ClipboardBitmap, true);
}
