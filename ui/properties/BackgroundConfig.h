// CBackgroundConfig (919 "　　背景　　"): background colour, fill pattern and
// pattern colour of the selected elements. The pattern is kept as its number
// less 1 in the word that follows Width in the style block. No sheet adds the
// page.
#pragma once

#include "ui/controls/ColorButton.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PatternDropList.h"

class CBackgroundConfig : public CFigurePageBase
{
public:
    explicit CBackgroundConfig(COlvoObject* pList);
    ~CBackgroundConfig() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    bool CanResetToStyle() override { return false; }

    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;

    CPatternDropList& GetPatternList() { return m_patterns; }
    int GetPattern() const { return m_nPattern; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void OnBackColor();
    void OnPatternColor();
    void OnPatternChange();

    DECLARE_COMMAND_MAP()

private:
    void EnablePatternColor();

    int m_nBackground = kMixedValue;
    int m_nPatternColor = kMixedValue;
    int m_nPattern = kMixedValue;
    CColorButton m_backColor;
    CColorButton m_patternColor;
    CPatternDropList m_patterns;
};
