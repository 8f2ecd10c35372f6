// CCardConfig (180): the element sheet's page for the frame of plain cards:
// drawn automatically (the line of the program's style for the card's
// place: its stage, inside an island, or alone) or as specified (shape,
// width, line style, colour), the background colour, the shadow and the
// transparency.
#pragma once

#include "ui/properties/FrameConfig.h"

class CCardConfig : public CFramePageBase
{
    DECLARE_DYNAMIC(CCardConfig)
public:
    explicit CCardConfig(COlvoObject* pList);

    void ResetToStyle(StyleEntry* pEntry) override;
    void UpdateControls() override;
    void DrawSample(CDC* pDC) override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;

    // Gives one card the page's values.
    void ApplyToCard(COlvoObject& card);

    // The working values, -1 mixed: frame mode 1 automatic, 0 specified.
    int m_nMode = 1, m_nShape = StyleData::ShapeRoundSmall, m_nWidth = 1, m_nStyle = 0, m_nForeground = 0;
    int m_nBackground = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LONG ShadowFromDepth() const override { return 1; }

    void ShowSpecified();
    void OnAuto();
    void OnSpecified();
    void OnShape();
    void OnWidth();
    void OnLineStyle();
    void OnFrameColor();
    void OnBackground();
    void OnCardDepth();
    void OnCardShadowNone();
    void OnCardShadowShown();
    void OnCardShade();

    CShapeComboBox m_shape;
    CLineStyleComboBox m_lineStyle;
    // Set while the page fills its own controls: their notices are no edits.
    bool m_bShowing = false;

    DECLARE_COMMAND_MAP()
};
