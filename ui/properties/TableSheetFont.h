// CTableSheetFont (827 "　フォント　"): a table's or grid's fonts are set per
// cell, so in place of the font page it only says so and edits nothing.
#pragma once

#include "ui/properties/OlvoObjectPropertyPage.h"

class COlvoObject;

class CTableSheetFont : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(CTableSheetFont)
public:
    explicit CTableSheetFont(COlvoObject* pList);

    bool CanResetToStyle() override { return false; }
    COlvoObject* GetList() const { return m_pList; }

private:
    COlvoObject* m_pList;
};
