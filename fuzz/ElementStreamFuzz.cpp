// Elements read from a document stream, raw and zero-run packed: records,
// inherent blocks, table and grid cells nested in one another, file-icon
// pictures, chart holidays and memos. Whatever is read is written back, so
// an element that reading left inconsistent shows up as well.
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "model/element/OlvoObject.h"

#include <cstddef>
#include <cstdint>

namespace
{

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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ReadAndWriteBack(data, size, FALSE);
    ReadAndWriteBack(data, size, TRUE);
    return 0;
}
