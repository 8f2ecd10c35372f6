// A wizard module's own toolbar: its image strip, drawn by the module one
// button at a time, and the loader that answers the bar's resource number
// while the module is loaded.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/win/ToolBar.h"

#include <QImage>

#include <functional>
#include <vector>

class QPainter;

// One 16 x 15 image per command in the bar's order on the light grey the
// bars take as the button face, separators taking none; drawImage paints one
// command's image at the origin, clipped to its cell.
TIVANE_MODULE_API QImage WizardToolBarStrip(const std::vector<UINT>& commands,
                                            const std::function<void(QPainter&, UINT)>& drawImage);

// While it lives the toolbar loader answers nIDResource with the commands
// and the strip made when the bar loads, and hands every other number to the
// loader it stands before; that one comes back when it goes, so nothing of
// the module is called once it is freed.
class TIVANE_MODULE_API CWizardToolBarScope
{
public:
    CWizardToolBarScope(UINT nIDResource, std::vector<UINT> commands, std::function<QImage()> makeStrip);
    ~CWizardToolBarScope();
    CWizardToolBarScope(const CWizardToolBarScope&) = delete;
    CWizardToolBarScope& operator=(const CWizardToolBarScope&) = delete;

private:
    AfxToolBarResourceLoader m_previous;
};
