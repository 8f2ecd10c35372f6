// CCombineTextEditPage (810): the element sheet's page for a combination:
// whether text editing covers its topmost member only or every member
// (the Tab key then moves between them).
#pragma once

#include "ui/properties/OlvoObjectPropertyPage.h"

class COlvoObject;

class CCombineTextEditPage : public COlvoObjectPropertyPage
{
public:
    explicit CCombineTextEditPage(COlvoObject* pList);
    ~CCombineTextEditPage() override;

    bool CanResetToStyle() override { return false; }
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    COlvoObject* m_pList;
};
