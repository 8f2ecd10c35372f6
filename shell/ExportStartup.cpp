#include "shell/ExportStartup.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/os/Profile.h"
#include "model/element/ElementServices.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportMode.h"
#include "shell/LeftoverSweep.h"
#include "shell/OlvoCommandLineInfo.h"
#include "views/PageDrawing.h"
#include "views/diagram/DiagramElementServices.h"

#include <csignal>

void InstallProgramServices()
{
    static CDiagramElementServices services;
    static bool bPrepared = false;
    if (!bPrepared)
    {
        bPrepared = true;
        // A write past the file-size limit fails like a full disk and is
        // reported; the signal would end the process without a word and
        // leave the save's new file behind.
        signal(SIGXFSZ, SIG_IGN);
        RegisterKindPainters();
    }
    // Every call: services set aside since the first would leave documents
    // without their dates, pictures and links.
    SetElementServices(&services);
}

int RunExportProcess(const COlvoCommandLineInfo& cmdInfo, const PageDrawFunction& draw, std::FILE* pErr)
{
    OpenProgramProfile();
    InstallProgramServices();
    // What killed saves of the document left beside it, and killed stores
    // beside the profile; the output's are cleared by its own save. A whole
    // save newer than the document is kept for the next interactive start
    // to offer.
    SweepAbandonedProfileWrites();
    if (!cmdInfo.m_strFileName.IsEmpty())
        SweepLeftoverSaves({LeftoverFolderOf(cmdInfo.m_strFileName)}, cmdInfo.m_strFileName);
    // The settings are read once there is a document to open, and none is
    // written back: a batch export changes nothing of the user's, and would
    // only put back over an interactive instance's saved settings the
    // values it read before.
    return RunExportMode(cmdInfo, draw, pErr, [] { ReadDocumentSettings(); });
}
