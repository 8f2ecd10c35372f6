// CWorkCardDialog (483): a work card's task name, man-hours in tenths and
// person in charge. The caller sets the three members before DoModal and
// reads them after OK; Cancel leaves them as they were.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/ImeEdit.h"
#include "ui/controls/NumericEdit.h"

class CWorkCardDialog : public CDialog
{
public:
    // The card's name field takes 200 characters, its person field 31 bytes.
    static constexpr int kNameLimit = 200;
    static constexpr int kPersonLimit = 31;

    explicit CWorkCardDialog(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CImeEdit m_nameEdit;
    CNumericEdit m_volumeEdit;
    CImeEdit m_personEdit;
    CString m_strName;
    int m_nVolume = 0;
    CString m_strPerson;
};

// Man-hours typed as text, in tenths ("2.75" is 27, "-1.5" is -15); false
// when the number does not fit 32 bits.
bool ParseWorkCardVolume(const char* pszText, int& nTenths);
