// Crash reports: what a fatal signal writes, and the dialogs that offer it
// to the user.
//
// The handler (framework/crash) writes "<program>.dmp" in this instance's
// private temporary folder and starts the program again with
// "--crash-report <file> <descriptor>"; that process takes the file into its
// own temporary folder, asks what the user was doing (dialog 819), puts the
// description into the report (818 meanwhile) and offers to mail or show it
// (820). It ends with status -1 in every path.
#pragma once

#include "framework/core/String.h"

#include <cstdio>

// Installs the fatal-signal handlers; argv0 is the program's argv[0], which
// the report process gets as its own. The program started is the running
// executable (/proc/self/exe).
void InstallCrashReporting(const char* argv0);
// A process started to show a crash report's dialogs: true when the command
// line asked for that, with the process's exit status in *pnExit.
bool RunCrashReporterIfAsked(int argc, char** argv, int* pnExit);
// The system report's lines (also the About dialog's "SysInfo.txt").
void WriteSystemReport(std::FILE* pFile);

// Names a module loaded after start-up (a wizard) to the report, which
// lists every loaded module with its version; null names the program.
void AddCrashModule(const char* pszModule);
// A module's version text, "%s %s" of its file version and special-build
// texts: the program's own for the program and the modules in its folder,
// the number after ".so." of its file's real name for another loaded
// library; empty for a module neither loaded nor in the program's folder.
CString GetModuleVersionText(const char* pszModule);

// The recipients of the report's mail: the support address, and the
// developers' address too when the version text holds "β" or "RC".
int GetCrashMailRecipients(const char* pszVersionText, CString* pRecipients, int nMax);
// Inserts the description between the report's two dash lines, each line
// trimmed of blanks at both ends; the report unchanged when it has no dash
// line.
CString InsertCrashDescription(const CString& strReport, const CString& strDescription);
// Puts the description into the report file (read whole, at most 16 MiB)
// and saves it again, one progress step per stack line written. False when
// the file could not be read or written.
bool WriteDescribedReport(const CString& strPath, const CString& strDescription);
