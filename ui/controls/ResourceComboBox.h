// Fills a combo box from a list in the program's string table.
#pragma once

#include "framework/win/ComboBox.h"

// The text's first line is the index of the item to select, every further
// line one item; the combo box is emptied first.
void FillComboBoxFromResource(CComboBox& combo, UINT nStringID);
