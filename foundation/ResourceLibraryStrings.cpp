/*
 * Reads texts from a table held through one atomic pointer and cuts them to fit a buffer with its
 * terminator.
 */
#include "foundation/ResourceLibraryStrings.h"

#include <atomic>

namespace
{

std::atomic<const CStringTable*> g_pTable{nullptr};

} // namespace

void SetResourceLibraryStringTable(const CStringTable* pTable)
{
    g_pTable.store(pTable);
}

CString LoadResString(UINT nID)
{
    const CStringTable* pTable = g_pTable.load();
    CString s;
    if (pTable == nullptr || !pTable->Lookup(nID, s))
        return CString();
    // The library hands its texts out through a 256-byte buffer.
    constexpr int kMax = 255;
    if (s.GetLength() > kMax)
    {
        int len = 0;
        while (len < kMax)
        {
            // After 254 bytes a double-byte character would end at 256, beyond 255, so the cut
            // stays at 254.
            const int next = NextCharIndex(s, s.GetLength(), len);
            if (next > kMax)
                break;
            len = next;
        }
        s = s.Left(len);
    }
    return s;
}
