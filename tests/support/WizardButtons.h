// The state of a wizard's Back, Next and Finish buttons as one string, a
// letter each: '-' hidden, 'E' enabled, 'd' disabled.
#pragma once

#include "framework/win/PropertySheet.h"

#include <string>

inline std::string WizardButtons(CPropertySheet& sheet)
{
    std::string s;
    for (UINT nID : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH})
    {
        CWnd* p = sheet.GetDlgItem(static_cast<int>(nID));
        s += p == nullptr || !p->IsWindowVisible() ? '-' : p->IsWindowEnabled() ? 'E' : 'd';
    }
    return s;
}
