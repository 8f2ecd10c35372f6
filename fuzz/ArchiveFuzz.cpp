// Object graphs read by the archive: class and object tags, back references,
// counts, strings and the framework's serial collections nested in one
// another.
#include "foundation/records/PointArray.h"
#include "framework/core/Archive.h"
#include "framework/core/Array.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace
{
// The framework's collections do not own their elements: free every object
// reachable from the roots once.
void DeleteGraph(const std::vector<CObject*>& roots)
{
    std::unordered_set<CObject*> seen;
    std::vector<CObject*> todo(roots.begin(), roots.end());
    std::vector<CObject*> all;
    while (!todo.empty())
    {
        CObject* pOb = todo.back();
        todo.pop_back();
        if (pOb == nullptr || !seen.insert(pOb).second)
            continue;
        all.push_back(pOb);
        if (auto* pArray = dynamic_cast<CObArray*>(pOb))
        {
            for (int i = 0; i < pArray->GetSize(); ++i)
                todo.push_back(pArray->GetAt(i));
        }
    }
    for (CObject* pOb : all)
        delete pOb;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // The document's own serial classes register themselves only when linked
    // in; naming them keeps the linker from dropping them.
    static const CRuntimeClass* const kRecords[] = {RUNTIME_CLASS(CPointArray), RUNTIME_CLASS(CRectArray)};
    (void)kRecords;
    CMemFile file;
    file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    std::vector<CObject*> roots;
    {
        CArchive ar(&file, CArchive::load);
        try
        {
            // Several objects in a row, as a document reads them, so that later
            // ones refer back to earlier ones.
            for (int i = 0; i < 16; ++i)
                roots.push_back(ar.ReadObject(nullptr));
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
    DeleteGraph(roots);
    return 0;
}
