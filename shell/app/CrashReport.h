// Crash reports: what a fatal signal writes, and the dialogs that offer it
// to the user at the next start.
#pragma once

#include <cstdio>

// Installs the fatal-signal handlers; argv0 names the program to start for
// the report's dialogs.
void InstallCrashReporting(const char* argv0);
// A process started to show a crash report's dialogs: true when the command
// line asked for that, with the process's exit status in *pnExit.
bool RunCrashReporterIfAsked(int argc, char** argv, int* pnExit);
// The system report's lines (also the About dialog's "SysInfo.txt").
void WriteSystemReport(std::FILE* pFile);
