/*
 * Puts a module's resource tables and application object in place for a guard's lifetime,
 * remembering where each table stood before.
 */
#include "framework/win/ModuleState.h"

#include "framework/core/ResourceStrings.h"
#include "framework/win/DialogTemplate.h"
#include "framework/win/MenuResource.h"
#include "framework/win/WinApp.h"

CModuleStateGuard::CModuleStateGuard(const CModuleState& state) : m_state(state)
{
    m_nStringsAt = AfxPutResourceTableFirst(state.pStrings);
    m_nTemplatesAt = AfxPutDialogTemplateTableFirst(state.pTemplates);
    m_nMenusAt = AfxPutMenuResourceTableFirst(state.pMenus);
    // Without an application in the state the current one is kept, so the destructor's AfxSetApp
    // puts back the same object.
    m_pCallerApp = state.pApp != nullptr ? AfxSetApp(state.pApp) : AfxGetApp();
}

CModuleStateGuard::~CModuleStateGuard()
{
    AfxRestoreMenuResourceTable(m_state.pMenus, m_nMenusAt);
    AfxRestoreDialogTemplateTable(m_state.pTemplates, m_nTemplatesAt);
    AfxRestoreResourceTable(m_state.pStrings, m_nStringsAt);
    AfxSetApp(m_pCallerApp);
}
