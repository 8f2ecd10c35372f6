/*
 * Builds the program's resource module on first use and, as a separate step, enters the tables
 * that the window layer searches by id.
 */
#include "resources/Program/ProgramResources.h"

#include "resources/Program/ProgramCredits.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramMenus.h"
#include "resources/Program/ProgramPictures.h"
#include "resources/Program/ProgramToolBars.h"

namespace
{

struct CProgramModule : CResourceModule
{
    CProgramModule() : CResourceModule(&ProgramStringTable())
    {
        AddProgramPictures(*this);
        AddProgramCredits(*this);
    }
};

} // namespace

const CResourceModule& ProgramResources()
{
    // The constructor adds pictures and credits before the first caller gets the reference.
    static const CProgramModule module;
    return module;
}

void RegisterProgramResources()
{
    RegisterProgramStringTables();
    RegisterProgramMenus();
    RegisterProgramToolBars();
    RegisterProgramDialogs();
}
