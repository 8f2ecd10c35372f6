// The chart settings sheet (40563) and its Gantt style page (923): the
// colours of the six named Gantt styles of the document's style table and
// the critical style's bold bit. The styles are document-wide, so every
// chart of the document draws with them. A table that lacks one of them
// shows the built-in style, which OK adds to the table.
#pragma once

#include "foundation/draw/StyleData.h"
#include "ui/controls/ColorButton.h"
#include "ui/properties/OlvoObjectPropertyPage.h"
#include "ui/properties/OlvoPropertySheet.h"

#include <array>
#include <memory>

class COlvoObject;
class CStyleTable;

class CGanttChartStyle : public COlvoObjectPropertyPage
{
public:
    enum Button
    {
        Normal,
        Critical,
        Slack,
        Progress,
        Path,
        Milestone,
        ButtonCount
    };

    explicit CGanttChartStyle(COlvoObject* pChart);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CColorButton& GetButton(int nButton) { return m_buttons[static_cast<size_t>(nButton)]; }

    // The entry of the style, the table's own or, when the table lacks it,
    // the built-in one (bBuiltIn set).
    static StyleEntry StyleOf(const CStyleTable* pTable, UINT nNameID, bool& bBuiltIn);

private:
    COlvoObject* m_pChart;
    std::array<CColorButton, ButtonCount> m_buttons;
};

class CGanttcgartProperty : public COlvoPropertySheet
{
public:
    CGanttcgartProperty(COlvoObject* pChart, CWnd* pParentWnd = nullptr);
    ~CGanttcgartProperty() override;

    BOOL OnInitDialog() override;

    class CGanttChartProperty* GetChartPage() const { return m_pChartPage.get(); }
    CGanttChartStyle* GetStylePage() const { return m_pStylePage.get(); }

private:
    std::unique_ptr<class CGanttChartProperty> m_pChartPage;
    std::unique_ptr<CGanttChartStyle> m_pStylePage;
};
