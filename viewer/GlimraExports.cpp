// The viewer module's exports. Each takes the module's state for the call:
// its own strings, templates and menus first, its application object the
// process's.
#include "framework/win/ModuleState.h"
#include "viewer/GlimraApp.h"

#include <type_traits>

namespace
{

// Made when the module is loaded, freed with it; initialised at the first
// entry, when the host's toolkit certainly runs.
CGlimraApp theApp;

} // namespace

extern "C" __attribute__((visibility("default"))) fv::HRESULT DllGetClassObject(const fv::GUID& rclsid,
                                                                                const fv::GUID& riid, void** ppv)
{
    CModuleStateGuard guard(GlimraModuleState(&theApp));
    theApp.EnsureInitialized();
    return GlimraGetClassObject(&theApp, rclsid, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) fv::HRESULT DllCanUnloadNow()
{
    static_assert(std::is_same_v<decltype(&DllCanUnloadNow), fv::DllCanUnloadNowProc>);
    CModuleStateGuard guard(GlimraModuleState(&theApp));
    return GlimraCanUnloadNow();
}

extern "C" __attribute__((visibility("default"))) int GlimraDropFile(fv::HANDLE hwnd, const char* pszUtf8Path)
{
    static_assert(std::is_same_v<decltype(&GlimraDropFile), fv::GlimraDropFileProc>);
    CModuleStateGuard guard(GlimraModuleState(&theApp));
    return GlimraPostDropFile(&theApp, hwnd, pszUtf8Path);
}
