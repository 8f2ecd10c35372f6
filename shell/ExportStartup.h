// The start-up of a process, as far as export mode passes through it: the
// settings a document needs are read before it opens, and none is written;
// the element services and painters are installed. Export mode skips the
// exit steps that clean up temporary and recovery files, the recovery list
// and the enumeration helper, so a batch export never touches a running
// instance's work or the user's settings.
#pragma once

#include "views/export/PageExport.h"

#include <cstdio>

class COlvoCommandLineInfo;

// What the program installs before any document is opened; a write past
// the file-size limit then fails as a write error instead of ending the
// process.
void InstallProgramServices();

// Runs export mode, reading the settings only when there is a document to
// open and writing none; answers the exit status. No window is created.
// First what killed saves of the document left beside it is swept, a whole
// newer save kept (see LeftoverSweep.h).
int RunExportProcess(const COlvoCommandLineInfo& cmdInfo, const PageDrawFunction& draw, std::FILE* pErr);
