// CObjectProtect (143): the "保護" page: whether the selected elements can be
// selected (the element and everything inside it) and whether their text or
// picture can be changed (the element alone).
#pragma once

#include "ui/properties/OlvoObjectPropertyPage.h"

class COlvoObject;

class CObjectProtect : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(CObjectProtect)
public:
    explicit CObjectProtect(COlvoObject* pList);
    ~CObjectProtect() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Sets or clears the selection protection of the element and of every
    // element below it.
    static void SetProtectedTree(COlvoObject& element, bool bOn);

protected:
    void OnObject() { m_bObjectTouched = true; }
    void OnContent() { m_bContentTouched = true; }

    DECLARE_COMMAND_MAP()

private:
    COlvoObject* m_pList;
    // The states shown at the start (BST_INDETERMINATE for differing ones).
    int m_nObject = 0;
    int m_nContent = 0;
    // A box the user clicked; one left alone writes nothing.
    bool m_bObjectTouched = false;
    bool m_bContentTouched = false;
};
