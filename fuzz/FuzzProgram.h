// The program's own start-up for the targets that work its windows and
// sheets: the data and profile folders private to the run, the toolkit
// (lives as long as the run), every resource, the element painters, the
// profile and its settings, and the program's element services.
#pragma once

#include "FuzzFiles.h"
#include "document/ProgramElementServices.h"
#include "model/element/ElementServices.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramResources.h"

#include <QApplication>

#include <cstdlib>

inline void StartProgramFuzzing(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_DATA_HOME", (FuzzFolder() + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (FuzzFolder() + "/config").c_str(), 1);
    new QApplication(*argc, *argv);
    RegisterProgramResources();
    RegisterKindPainters();
    OpenProgramProfile();
    ReadProgramSettings();
    static CProgramElementServices s_services;
    SetElementServices(&s_services);
}
