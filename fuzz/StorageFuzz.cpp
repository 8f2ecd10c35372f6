// Compound files: opening one from the input bytes, listing its tree, reading
// every stream, parsing both summary property sets (and every stream as a
// property set), and writing the whole tree again as a save does, which
// copies what it did not read. Whatever the file claims, nothing may read or
// allocate past what it holds. The directory balancer meets the input's own
// bytes too: it must refuse what is not well formed without a stray access.
#include "framework/storage/CompoundDirectory.h"
#include "framework/storage/Storage.h"

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

// Bytes read in all from one input: a stream bigger than the file is refused
// anyway, this only keeps a run short.
constexpr size_t kMaxRead = 64u << 20;

void Walk(CStorage& storage, int depth, size_t& read)
{
    if (depth > CStorage::kMaxDepth + 1)
        __builtin_trap(); // the depth bound failed
    (void)storage.GetClassId();
    for (const StorageEntry& entry : storage.List())
    {
        if (entry.bStorage)
        {
            if (CStorage* sub = storage.OpenStorage(entry.strName))
                Walk(*sub, depth + 1, read);
            continue;
        }
        if (read > kMaxRead)
            continue;
        std::vector<BYTE> bytes;
        if (!storage.ReadStream(entry.strName, bytes))
            continue;
        read += bytes.size();
        CPropertySet summary(FMTID_SummaryInformation);
        if (summary.Parse(bytes.data(), bytes.size()))
        {
            const std::vector<BYTE> again = summary.Serialize();
            CPropertySet check(FMTID_SummaryInformation);
            if (!check.Parse(again.data(), again.size()))
                __builtin_trap(); // what we write must read back
        }
        CPropertySet docSummary(FMTID_DocSummaryInformation);
        docSummary.Parse(bytes.data(), bytes.size());
    }
}

} // namespace

// libgsf leaks a little when it gives up on a damaged file (fuzz/lsan.supp
// names it); libgsf keeps no frame pointers, so only the full unwinder sees
// that the leak is its own and not ours.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // libgsf tells of every damaged file it meets on stderr.
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::vector<BYTE> copy(data, data + size);
        BalanceCompoundDirectory(copy.data(), copy.size());
    }
    CRootStorage root;
    if (!root.OpenMemory(data, size))
        return 0;
    size_t read = 0;
    Walk(root, 0, read);
    CPropertySet summary(FMTID_SummaryInformation);
    if (summary.Load(root))
        (void)summary.GetString(CPropertySet::PIDSI_TITLE);
    CPropertySet docSummary(FMTID_DocSummaryInformation);
    if (docSummary.Load(root))
        (void)docSummary.GetString(CPropertySet::PIDDSI_COMPANY);
    try
    {
        const std::vector<BYTE> saved = root.SaveToMemory();
        CRootStorage reopened;
        if (!reopened.OpenMemory(saved.data(), saved.size()))
            __builtin_trap(); // what we write must open
    }
    catch (CException* e)
    {
        e->Delete(); // a part that cannot be copied fails the save cleanly
    }
    return 0;
}
