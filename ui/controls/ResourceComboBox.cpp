#include "ui/controls/ResourceComboBox.h"

#include "foundation/text/StringTokenizer.h"

#include <cstdlib>

void FillComboBoxFromResource(CComboBox& combo, UINT nStringID)
{
    combo.ResetContent();
    CStringTokenizer lines(nStringID, "\n");
    if (lines.GetCount() == 0)
        return;
    const int nSelect = std::atoi(lines.GetAt(0));
    for (int i = 1; i < lines.GetCount(); ++i)
        combo.AddString(lines.GetAt(i));
    // Selecting comes last, since the index must name an item already added.
    combo.SetCurSel(nSelect);
}
