// CAffinityWizardSheet: the affinity wizard's sheet. Over the program's
// wizard sheet it shows the wizard's icon, puts the zoom box at the front of
// the toolbar and keeps the input method open while it runs: the user types
// Japanese card texts from the start. An input method it opened is closed
// again when it goes, one that was open stays open.
#pragma once

#include "ui/wizard/WizardSheet.h"

class CComboBox;

constexpr UINT IDR_AFFINITY_TOOLBAR = 5011;
constexpr UINT IDI_AFFINITY_SHEET = 5026;
constexpr UINT ID_AFFINITY_ZOOM = 32776;

class CAffinityWizardSheet : public CWizardSheet
{
    DECLARE_DYNAMIC(CAffinityWizardSheet)
public:
    CAffinityWizardSheet(UINT nIDCaption, CWnd* pParentWnd, int nFlags, UINT iSelectPage, UINT nToolBarId,
                         BOOL bLargeButtons, BOOL bStatusBar);

    // Null without a toolbar.
    CComboBox* GetZoomCombo() const { return m_pZoomCombo; }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;

private:
    CComboBox* m_pZoomCombo = nullptr;
    // Nothing to give back unless the sheet opened the input method itself.
    BOOL m_bImeWasOpen = TRUE;
};
