// CPickupWizardSheet: the pick-up wizard's sheet, the program's wizard sheet
// with the wizard's icon and a status text in the status bar's second pane.
// The module's toolbar 5027 and its pictures live here too.
#pragma once

#include "ui/wizard/WizardSheet.h"
#include "ui/wizard/WizardToolBar.h"

#include <QImage>
#include <vector>

constexpr UINT IDR_PICKUP_TOOLBAR = 5027;
constexpr UINT IDI_PICKUP_SHEET = 5029;

constexpr UINT ID_PICKUP_CUT = 32787;
constexpr UINT ID_PICKUP_COPY = 32788;
constexpr UINT ID_PICKUP_PASTE = 32789;
constexpr UINT ID_PICKUP_SORT_DESCENDING = 32799;
constexpr UINT ID_PICKUP_SORT_ASCENDING = 32800;
constexpr UINT ID_PICKUP_SORT_CREATION = 32802;
constexpr UINT ID_PICKUP_RESET = 32803;

class CPickupWizardSheet : public CWizardSheet
{
    DECLARE_DYNAMIC(CPickupWizardSheet)
public:
    CPickupWizardSheet(UINT nIDCaption, CWnd* pParentWnd, int nFlags, UINT iSelectPage, UINT nToolBarId,
                       BOOL bLargeButtons, BOOL bStatusBar);

    // The text of the status bar's second pane, widened to show it whole;
    // null only clears the pane.
    void SetStatusText(const char* pszText);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
};

// The toolbar's commands; ID_SEPARATOR between groups.
const std::vector<UINT>& PickupToolBarCommands();
// One 16 x 15 image per command in the bar's order, separators taking none.
QImage PickupToolBarStrip();
QImage PickupSheetIcon();

// While it lives the toolbar loader answers the wizard's toolbar.
class CPickupToolBarScope : public CWizardToolBarScope
{
public:
    CPickupToolBarScope();
};
