// Registers the program's and Tamble's string tables for one test and takes
// them away again, so tests that load program strings stay independent.
#pragma once

#include "framework/core/ResourceStrings.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"

class ProgramStrings
{
public:
    ProgramStrings() { RegisterProgramStringTables(); }
    ~ProgramStrings()
    {
        AfxRemoveResourceTable(&ProgramStringTable());
        AfxRemoveResourceTable(TambleResources().GetStringTable());
    }
    ProgramStrings(const ProgramStrings&) = delete;
    ProgramStrings& operator=(const ProgramStrings&) = delete;
};
