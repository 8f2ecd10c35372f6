// CObjectCreate (445): the system settings page of how elements come into
// being and how they are edited: the kinds that enter text editing when
// made, the mode after making one, how transparent elements are selected,
// what a double-click does and whether text is edited at 100 %.
#pragma once

#include "framework/win/PropertyPage.h"

class CObjectCreate : public CPropertyPage
{
public:
    CObjectCreate();

    BOOL OnInitDialog() override;
    void OnOK() override;
};
