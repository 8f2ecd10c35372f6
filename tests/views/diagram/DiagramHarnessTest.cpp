// The harness itself: a diagram view opens over a document and closes.
#include "tests/views/diagram/DiagramHarness.h"

// This file's own names, apart from those of the files built with it.
namespace diagram_harness_test
{

namespace
{

class DiagramHarnessTest : public DiagramHarness
{
};

TEST_F(DiagramHarnessTest, OpensADiagramViewOverTheDocument)
{
    CDiagramView& view = OpenDiagram();
    EXPECT_EQ(view.GetDocument(), m_doc.get());
    EXPECT_EQ(view.GetCurrentTool(), ID_TOOL_SELECT);
    COlvoObject* pCard = AddElement(10, CRect(100, 100, 200, 160));
    ASSERT_NE(pCard, nullptr);
    EXPECT_EQ(m_doc->GetCurrentPage()->GetFirstObject()->GetKind(), 10);
}

} // namespace

} // namespace diagram_harness_test
