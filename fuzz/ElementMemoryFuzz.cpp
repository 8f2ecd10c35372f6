// Element memory images as the clipboard delivers them: a count of elements
// would come from the paste command, so the target reads images one after
// another and writes each back, checking that the size it promises is the
// size it writes.
#include "framework/core/Exceptions.h"
#include "model/element/OlvoObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    size_t pos = 0;
    for (int i = 0; i < 4 && pos < size; ++i)
    {
        auto* pElement = new COlvoObject();
        try
        {
            pos += pElement->LoadFromMemory(data + pos, size - pos, nullptr);
        }
        catch (CException* e)
        {
            e->Delete();
            delete pElement;
            return 0;
        }
        try
        {
            const size_t n = pElement->GetSaveToMemorySize();
            std::vector<BYTE> out(n);
            if (pElement->SaveToMemory(out.data()) != n)
                std::abort();
        }
        catch (CException* e)
        {
            e->Delete();
        }
        delete pElement;
    }
    return 0;
}
