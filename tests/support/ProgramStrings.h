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

// Puts a test's own table at the head of the chain, before the program's and
// Tamble's, while it lives: the program's texts of its numbers are then
// replaced by the test's.
class CLeadingStringTable
{
public:
    explicit CLeadingStringTable(const CStringTable& table) : m_table(table)
    {
        AfxRemoveResourceTable(&ProgramStringTable());
        AfxRemoveResourceTable(TambleResources().GetStringTable());
        AfxAddResourceTable(&m_table);
        RegisterProgramStringTables();
    }
    ~CLeadingStringTable() { AfxRemoveResourceTable(&m_table); }
    CLeadingStringTable(const CLeadingStringTable&) = delete;
    CLeadingStringTable& operator=(const CLeadingStringTable&) = delete;

private:
    const CStringTable& m_table;
};
