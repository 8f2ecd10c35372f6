// Elements read from a document stream, raw and zero-run packed: records,
// inherent blocks, table and grid cells nested in one another, file-icon
// pictures, chart holidays and memos. The program's element services are
// installed, so the tidying a load does (a table's empty rows and columns
// dropped, its sums and a chart's schedule recomputed) runs too. Whatever is
// read is written back, so an element that reading left inconsistent shows
// up as well.
#include "document/ProgramElementServices.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "model/element/OlvoObject.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

CProgramElementServices g_services;

void ReadAndWriteBack(const std::uint8_t* data, size_t size, BOOL bPack)
{
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load);
    // A page reads its elements one after another.
    for (int i = 0; i < 4; ++i)
    {
        auto* pElement = new COlvoObject(-1, nullptr);
        try
        {
            pElement->Serialize(ar, bPack);
        }
        catch (CException* e)
        {
            e->Delete();
            delete pElement;
            return;
        }
        CMemFile out;
        {
            CArchive store(&out, CArchive::store);
            try
            {
                pElement->Serialize(store, bPack);
                store.Close();
            }
            catch (CException* e)
            {
                e->Delete();
                store.Abort();
            }
        }
        delete pElement;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(*argc, *argv); // text metrics need it; lives as long as the run
    SetElementServices(&g_services);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ReadAndWriteBack(data, size, FALSE);
    ReadAndWriteBack(data, size, TRUE);
    return 0;
}
