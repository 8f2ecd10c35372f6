// Export mode: the process started as "Tivanex /e document [output [page]]"
// opens the document without a window, writes one page and ends. Nothing
// waits on a dialog: every message goes to standard error, one line each.
// The exit status is 0 only when the file was written.
#pragma once

#include "framework/core/String.h"
#include "views/export/PageExport.h"

#include <cstdio>
#include <functional>

class COlvoCommandLineInfo;

// Exit statuses of export mode.
enum ExportStatus
{
    ExportWritten = 0,
    ExportNoDocument = 2,    // the command line names no document
    ExportOpenFailed = 3,    // the document could not be opened
    ExportBadOutputPath = 4, // the output path is refused (too long)
    ExportFailed = 5,        // the format is unknown or writing failed
    ExportBadArgument = 6,   // an argument is not a name the program can hold
    ExportBadPageIndex = 7,  // the page index is not a decimal number
};

// The output path: with no output name the document's path with the
// extension of its file name replaced by "jpg" (a dotted folder name is left
// alone; a name without an extension gains one); a name without a folder
// goes into the document's folder; one with a folder ("/" or "\") is taken
// as it is. Paths of MAX_PATH (260) bytes or more are refused.
bool BuildExportOutputPath(const char* pszDocument, const char* pszOutput, CString& strPath,
                           CString* pstrError = nullptr);

// Opens the document named by the command line and exports its page.
// Messages, including those the document shows while opening, go to pErr.
// The caller has installed the element services; readSettings, when given,
// reads the settings once the arguments are found sound and the document
// is there to open (otherwise the caller has read them).
int RunExportMode(const COlvoCommandLineInfo& cmdInfo, const PageDrawFunction& draw, std::FILE* pErr,
                  const std::function<void()>& readSettings = {});
