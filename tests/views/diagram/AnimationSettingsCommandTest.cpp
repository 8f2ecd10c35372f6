// The view's animation settings command (33484) on a real view: enabled
// where the program has its dialogs, it opens the dialog; after OK the view shows the document as the dialog left it,
// after Cancel the view is not redrawn.
#include "framework/win/CmdUI.h"
#include "resources/Program/CommandIds.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "views/diagram/DiagramElementServices.h"

// This file's own names, apart from those of the files built with it.
namespace animation_settings_command_test
{

namespace
{

// The dialog as a stand-in: it recolours the element and answers OK or
// Cancel.
class CAnimationDialogs : public CDecliningDialogs
{
public:
    bool RunAnimationSettingsDialog(CDiagramView& view) override
    {
        (void)view;
        ++nRuns;
        if (pElement != nullptr)
            pElement->SetStyleBackground(color, true);
        return bOk;
    }
    COlvoObject* pElement = nullptr;
    COLORREF color = RGB(0, 0, 255);
    bool bOk = false;
    int nRuns = 0;
};

struct CAnswerCmdUI : CCmdUI
{
};

} // namespace

class AnimationSettingsCommandGui : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        StartAsTheProgram();
        SetElementServices(&m_services);
    }
    void TearDown() override
    {
        PumpPending();
        CUndoStore::WaitForWriters();
        CDiagramView::SetDialogs(nullptr);
        DiagramHarness::TearDown();
        SetElementServices(nullptr);
    }
    bool Enabled()
    {
        CAnswerCmdUI ui;
        ui.m_nID = ID_ANIMATION_SETTINGS;
        ui.DoUpdate(m_pDiagram, FALSE);
        return ui.m_bEnabled != FALSE;
    }
    QRgb ShownAt(CPoint ptDoc)
    {
        const CPoint at = ClientOf(ptDoc);
        return Shown().pixel(at.x, at.y);
    }

    CDiagramElementServices m_services;
    CAnimationDialogs m_dialogs;
};

TEST_F(AnimationSettingsCommandGui, OpensTheDialogAndOkRedrawsTheView)
{
    OpenDiagram();
    m_doc->SetPercentage(100);
    COlvoObject* pBox = AddElement(ElementKind::Rectangle, CRect(100, 100, 300, 200));
    pBox->SetStyleBackground(RGB(255, 0, 0), true);
    m_pDiagram->RedrawAll();
    const CPoint middle(200, 150);
    ASSERT_EQ(ShownAt(middle), qRgb(255, 0, 0));

    CDiagramView::SetDialogs(nullptr);
    EXPECT_FALSE(Enabled()) << "no dialogs installed";
    CDiagramView::SetDialogs(&m_dialogs);
    EXPECT_TRUE(Enabled());

    struct Row
    {
        bool bOk;
        COLORREF color;
        QRgb shown;
    } rows[] = {
        {false, RGB(0, 255, 0), qRgb(255, 0, 0)},
        {true, RGB(0, 0, 255), qRgb(0, 0, 255)},
    };
    int nRuns = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.bOk);
        m_dialogs.pElement = pBox;
        m_dialogs.color = row.color;
        m_dialogs.bOk = row.bOk;
        m_pMain->SendMessage(WM_COMMAND, ID_ANIMATION_SETTINGS, 0);
        PumpPending();
        EXPECT_EQ(m_dialogs.nRuns, ++nRuns);
        EXPECT_EQ(ShownAt(middle), row.shown);
    }
}

} // namespace animation_settings_command_test
