// A module's entry reads its own texts, templates and application object
// first while it runs, and the caller's come back afterwards, also when
// the entry throws or guards nest.
#include "framework/win/ModuleState.h"
#include "framework/core/ResourceStrings.h"
#include "framework/win/DialogTemplate.h"
#include "framework/win/WinApp.h"

#include <gtest/gtest.h>
#include <stdexcept>

// This file's own names, apart from those of the files built with it.
namespace module_state_test
{

namespace
{

constexpr UINT kId = 61901;
const CStringTableEntry kCallerEntries[] = {{kId, "caller"}};
const CStringTableEntry kModuleEntries[] = {{kId, "module"}};

CString Text()
{
    CString s;
    AfxLoadResourceString(kId, s);
    return s;
}

CDialogTemplateTable TemplatesCaptioned(const char* pszCaption)
{
    CDialogTemplateTable table;
    CDialogTemplate t;
    t.strCaption = pszCaption;
    table.Add(kId, t);
    return table;
}

} // namespace

TEST(ModuleStateGuardTest, ModuleTablesAndAppFirstDuringCallAndBackAfter)
{
    const CStringTable caller(kCallerEntries);
    const CStringTable module(kModuleEntries);
    const CDialogTemplateTable callerTemplates = TemplatesCaptioned("caller");
    const CDialogTemplateTable moduleTemplates = TemplatesCaptioned("module");
    AfxAddResourceTable(&caller);
    AfxAddDialogTemplateTable(&callerTemplates);
    CWinApp* pBefore = AfxGetApp();
    CWinApp moduleApp("module");
    // Constructing an application object takes the process's; a module's
    // base gives it back (the caller's is current again below).
    AfxSetApp(pBefore);

    CModuleState state;
    state.pStrings = &module;
    state.pTemplates = &moduleTemplates;
    state.pApp = &moduleApp;
    for (const bool bThrow : {false, true})
    {
        SCOPED_TRACE(bThrow);
        try
        {
            CModuleStateGuard guard(state);
            EXPECT_EQ(Text(), "module");
            EXPECT_EQ(AfxFindDialogTemplate(kId)->strCaption, "module");
            EXPECT_EQ(AfxGetApp(), &moduleApp);
            {
                CModuleStateGuard nested(state);
                EXPECT_EQ(Text(), "module");
            }
            // The inner guard leaves the outer call's order alone.
            EXPECT_EQ(Text(), "module");
            EXPECT_EQ(AfxGetApp(), &moduleApp);
            if (bThrow)
                throw std::runtime_error("entry failed");
        }
        catch (const std::runtime_error&)
        {
        }
        EXPECT_EQ(Text(), "caller");
        EXPECT_EQ(AfxFindDialogTemplate(kId)->strCaption, "caller");
        EXPECT_EQ(AfxGetApp(), pBefore);
    }

    // A table the module keeps registered goes back to its own place.
    AfxAddResourceTable(&module);
    {
        CModuleStateGuard guard(state);
        EXPECT_EQ(Text(), "module");
    }
    EXPECT_EQ(Text(), "caller");
    AfxRemoveResourceTable(&module);
    AfxRemoveResourceTable(&caller);
    AfxRemoveDialogTemplateTable(&callerTemplates);
}

} // namespace module_state_test
