// A module loaded at run time brings its own string, dialog-template and
// menu tables and its own application object. While its entry runs, the
// guard puts those tables first in the process's chains and makes its
// application object the process's, as the platform switched to a library's
// module state; the caller's order and application come back when the guard
// goes, also when the entry throws. Guards nest.
#pragma once

#include "framework/core/ModuleApi.h"

class CStringTable;
class CDialogTemplateTable;
class CMenuResourceTable;
class CWinApp;

struct CModuleState
{
    const CStringTable* pStrings = nullptr;
    const CDialogTemplateTable* pTemplates = nullptr;
    const CMenuResourceTable* pMenus = nullptr;
    CWinApp* pApp = nullptr;
};

class TIVANE_MODULE_API CModuleStateGuard
{
public:
    explicit CModuleStateGuard(const CModuleState& state);
    ~CModuleStateGuard();
    CModuleStateGuard(const CModuleStateGuard&) = delete;
    CModuleStateGuard& operator=(const CModuleStateGuard&) = delete;

private:
    CModuleState m_state;
    int m_nStringsAt = -1;
    int m_nTemplatesAt = -1;
    int m_nMenusAt = -1;
    CWinApp* m_pCallerApp = nullptr;
};
