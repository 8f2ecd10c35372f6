#include "framework/win/Atoms.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr UINT kFirstAtom = 0xC000;
constexpr UINT kLastAtom = 0xFFFF;

// Made on first use: atoms are registered from other files' static
// initialisers, whose order against this file's is not defined.
struct AtomTable
{
    std::mutex mutex;
    std::map<std::string, UINT> byKey;
    std::vector<CString> names;
};

AtomTable& AtomsTable()
{
    static AtomTable s_table;
    return s_table;
}

std::string KeyOf(LPCSTR lpszName)
{
    // Folds ASCII letters only, never the trail byte of a double-byte character.
    CString key(lpszName);
    key.MakeUpper();
    return key.Str();
}

} // namespace

UINT AfxRegisterAtom(LPCSTR lpszName)
{
    if (lpszName == nullptr || *lpszName == '\0')
        return 0;
    AtomTable& atoms = AtomsTable();
    std::lock_guard<std::mutex> lock(atoms.mutex);
    const std::string key = KeyOf(lpszName);
    auto it = atoms.byKey.find(key);
    if (it != atoms.byKey.end())
        return it->second;
    const UINT nAtom = kFirstAtom + static_cast<UINT>(atoms.names.size());
    if (nAtom > kLastAtom)
        return 0;
    atoms.names.emplace_back(lpszName);
    atoms.byKey.emplace(key, nAtom);
    return nAtom;
}

bool AfxGetAtomName(UINT nAtom, CString& rName)
{
    AtomTable& atoms = AtomsTable();
    std::lock_guard<std::mutex> lock(atoms.mutex);
    if (nAtom < kFirstAtom || nAtom - kFirstAtom >= atoms.names.size())
        return false;
    rName = atoms.names[nAtom - kFirstAtom];
    return true;
}
