// CRoundRectDialog: the unit and the two amounts of a rounded rectangle's
// corners. The caller gives the values and reads them back after IDOK.
#pragma once

#include "framework/win/Dialog.h"

class CRoundRectDialog : public CDialog
{
public:
    // Units: 0 pixels, 1 percent; any other value checks neither radio.
    // An amount of -1 is not set.
    CRoundRectDialog(int nUnit, int nHorz, int nVert, CWnd* pParent = nullptr);

    int m_nUnit;
    int m_nHorz;
    int m_nVert;

    BOOL OnInitDialog() override;
    void OnOK() override;
};
