// CAutoCreateObject (482): the new-document preferences page that chooses
// the elements a new document gets at once: a theme frame, a note.
#pragma once

#include "framework/win/PropertyPage.h"

class CAutoCreateObject : public CPropertyPage
{
public:
    CAutoCreateObject();

    BOOL OnInitDialog() override;
    void OnOK() override;
};
