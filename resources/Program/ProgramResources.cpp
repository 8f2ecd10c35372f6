#include "resources/Program/ProgramResources.h"

#include "resources/Program/ProgramMenus.h"
#include "resources/Program/ProgramPictures.h"
#include "resources/Tamble/Tamble.h"

// ProgramStringTable() is generated from ProgramStrings.txt and
// CommandStrings.txt.

namespace
{

struct CProgramModule : CResourceModule
{
    CProgramModule() : CResourceModule(&ProgramStringTable()) { AddProgramPictures(*this); }
};

} // namespace

const CResourceModule& ProgramResources()
{
    static const CProgramModule module;
    return module;
}

void RegisterProgramStringTables()
{
    AfxAddResourceTable(&ProgramStringTable());
    AfxAddResourceTable(TambleResources().GetStringTable());
}

void RegisterProgramResources()
{
    RegisterProgramStringTables();
    RegisterProgramMenus();
}
