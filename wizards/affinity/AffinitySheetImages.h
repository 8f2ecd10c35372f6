// The affinity wizard's own pictures: the sheet's icon and its toolbar
// (the commands in the bar's order and a 16 x 15 image for each button, on
// the light grey the bars take as the button face).
#pragma once

#include "ui/wizard/WizardToolBar.h"

#include <QImage>

// The toolbar's commands; ID_SEPARATOR between groups.
const std::vector<UINT>& AffinityToolBarCommands();
// One image per command in the bar's order, separators taking none.
QImage AffinityToolBarStrip();
QImage AffinitySheetIcon();

// While it lives the toolbar loader answers the wizard's toolbar.
class CAffinityToolBarScope : public CWizardToolBarScope
{
public:
    CAffinityToolBarScope();
};
