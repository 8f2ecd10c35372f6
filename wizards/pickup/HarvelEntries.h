// The pick-up wizard module's second entry, as the affinity wizard calls it
// on the cards of one category: "DoModal2" (and "PickupWizard2"), a C
// function taking the parent window, the theme text shown above the list,
// the cards (COlvoObject pointers carried as they are in a CObArray, the
// caller's) and the large-button setting in the low byte. 1 when the user
// finished the pick, 0 when he cancelled. Its first entry is the program's
// wizard entry (shell/app/WizardHost.h).
#pragma once

class CObArray;
class CWnd;

extern "C"
{
    using PickupDoModal2Proc = int (*)(CWnd* pParent, const char* pszTheme, CObArray* pCards, int nLargeButtons);
}
inline constexpr char kPickupEntry2Name[] = "DoModal2";
