// Parts files from bytes, read as the palette reads them: the header, then
// the elements through the element stream (version 3 and above) or the
// loader library (below 3), built, given the program's style table and
// written again, so a part read in an inconsistent state shows up as well.
#include "document/PartsFile.h"
#include "document/ProgramElementServices.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "model/element/OlvoObject.h"
#include "model/style/StyleTable.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

CProgramElementServices g_services;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(*argc, *argv); // card metrics and fonts need it; lives as long as the run
    SetElementServices(&g_services);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // One reader for the run holds the loader library, as the palette does.
    static CPartsReader s_reader;
    static CStyleTable s_styles;
    std::vector<BYTE> bytes(data, data + size);
    BYTE none = 0;
    CMemFile file(bytes.empty() ? &none : bytes.data(), static_cast<UINT>(bytes.size()));
    CPartsChain chain;
    PartsFileHeader header{};
    if (s_reader.Read(file, chain, &header, nullptr, &s_styles) != PartsReadResult::Read)
        return 0;
    (void)GetPartsName(header);
    CMemFile out;
    try
    {
        WritePartsElements(out, header, chain.GetObjects());
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return 0;
}
