// CGroupConfig (290): the element sheet's page for the outline of islands:
// the island line drawn automatically (in the width and colour of the
// program's style of the island's name) or as specified, its straightened
// sides, snapping to a rectangle, fill, shadow and transparency.
#pragma once

#include "ui/properties/FrameConfig.h"

class CGroupConfig : public CFramePageBase
{
    DECLARE_DYNAMIC(CGroupConfig)
public:
    // A mixed fill: -1 is no fill.
    static constexpr int kMixedFill = static_cast<int>(0x80000000);
    // The line-correction value of each item of combo 1634.
    static constexpr int kCorrections[] = {0, 1, 2, 4, 8, 5, 9, 6, 10, 15};

    explicit CGroupConfig(COlvoObject* pList);

    void ResetToStyle(StyleEntry* pEntry) override;
    void DrawSample(CDC* pDC) override;
    StyleData* ApplyToSample(COlvoObject* pElement) override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The working values: island-line mode 1 automatic, 0 specified, -1
    // mixed; the others -1 (the fill kMixedFill, the check 2) mixed.
    int m_nMode = 1, m_nWidth = 0, m_nForeground = 0, m_nBackground = 0;
    int m_nCorrection = 0, m_nAutoAdjust = 0;

protected:
    void ShowControls();
    void SetFillLocked(bool bLocked);
    // Applies to one element without marking its root.
    void ApplyValues(COlvoObject& element, bool bOnPage);
    void OnAuto();
    void OnSpecified();
    void OnWidth();
    void OnColor();
    void OnFill();
    void OnFillColor();
    void OnCorrection();
    void OnNearRect();
    LONG ShadowFromDepth() const override { return 2; }
    // A shadow needs an inside to fall from: it checks and locks the fill.
    void ShadowChanged() override;

    COlvoObject* m_pSingle = nullptr;

    DECLARE_COMMAND_MAP()
};
