#include "resources/Program/ProgramResources.h"

#include "resources/Tamble/Tamble.h"

namespace
{

// The program's texts arrive with the parts of the program that show them.
const CStringTableEntry* const kEntries = nullptr;
constexpr std::size_t kEntryCount = 0;

} // namespace

const CStringTable& ProgramStringTable()
{
    static const CStringTable table(kEntries, kEntryCount);
    return table;
}

const CResourceModule& ProgramResources()
{
    static const CResourceModule module(&ProgramStringTable());
    return module;
}

void RegisterProgramStringTables()
{
    AfxAddResourceTable(&ProgramStringTable());
    AfxAddResourceTable(TambleResources().GetStringTable());
}
