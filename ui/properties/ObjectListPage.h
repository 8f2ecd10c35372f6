// CObjectListPage: the element sheet's "作業カード" page. It ties the
// selected element to one visible work card of its page, or unties it: OK
// takes the element off the card it had and makes it the chosen card's owner.
#pragma once

#include "framework/win/ListBox.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

class COlvoObject;

class CObjectListPage : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(CObjectListPage)
public:
    // The first element of the page's element list.
    explicit CObjectListPage(COlvoObject* pFirst);
    ~CObjectListPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    COlvoObject* m_pFirst;
    COlvoObject* m_pSelected = nullptr;
    COlvoObject* m_pOldCard = nullptr;
    CListBox m_list;
};
