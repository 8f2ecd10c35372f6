#include "resources/ProgramStrings/ProgramStrings.h"

#include "resources/Tamble/Tamble.h"

// ProgramStringTable() is generated from ProgramStrings.txt and
// CommandStrings.txt of the program's resource folder.

void RegisterProgramStringTables()
{
    AfxAddResourceTable(&ProgramStringTable());
    AfxAddResourceTable(TambleResources().GetStringTable());
}

CString LoadProgramString(UINT nID)
{
    RegisterProgramStringTables();
    CString text;
    text.LoadString(nID);
    return text;
}
