#include "framework/win/Atoms.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr UINT kFirstAtom = 0xC000;
constexpr UINT kLastAtom = 0xFFFF;

std::mutex g_mutex;
std::map<std::string, UINT> g_byKey;
std::vector<CString> g_names;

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
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::string key = KeyOf(lpszName);
    auto it = g_byKey.find(key);
    if (it != g_byKey.end())
        return it->second;
    const UINT nAtom = kFirstAtom + static_cast<UINT>(g_names.size());
    if (nAtom > kLastAtom)
        return 0;
    g_names.emplace_back(lpszName);
    g_byKey.emplace(key, nAtom);
    return nAtom;
}

bool AfxGetAtomName(UINT nAtom, CString& rName)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (nAtom < kFirstAtom || nAtom - kFirstAtom >= g_names.size())
        return false;
    rName = g_names[nAtom - kFirstAtom];
    return true;
}
