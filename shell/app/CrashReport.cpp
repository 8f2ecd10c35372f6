#include "shell/app/CrashReport.h"

void InstallCrashReporting(const char*) {}

bool RunCrashReporterIfAsked(int, char**, int*)
{
    return false;
}

void WriteSystemReport(std::FILE*) {}
