// What the figure pages share, over elements on a real document page: the
// elements a page works on, the Modified bit from the two flags, and the
// sample drawn on a copy that leaves every real element as it was.
#include "ui/properties/FigurePageCommon.h"

#include "foundation/draw/DrawingUtil.h"
#include "framework/gdi/SysColor.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/ui/properties/ElementDialogTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace figure_page_common_test
{

namespace
{

// Differs from the blue ground of the test bitmap, so painted pixels can be counted without doubt.
constexpr COLORREF kRed = RGB(255, 0, 0);

// A page whose values paint everything red without an outline.
class CRedPage : public CFigurePageBase
{
public:
    // These tests never open the page as a window; they call its methods directly on the list
    // passed in.
    explicit CRedPage(COlvoObject* pList) : CFigurePageBase(0, pList) {}
    // The sample drawing calls this for each element it is about to paint. The changes are made
    // directly in the element it is handed, so they would stay in the document if the base did not
    // put them back.
    StyleData* ApplyToSample(COlvoObject* pElement) override
    {
        // No outline, so the red pixels counted later come from the fill.
        pElement->GetStyle()->Foreground = CLR_NONE;
        pElement->GetStyle()->Background = kRed;
        pElement->ClearSubColors();
        // Lets the test see how many elements one sample went through.
        ++nApplied;
        return pElement->GetStyle();
    }
    void Draw(CDC* pDC, const CRect& rc, COlvoObject& e) { DrawElementSample(pDC, rc, e); }
    std::vector<COlvoObject*> Walk(bool bMembers) const { return Elements(bMembers); }
    int nApplied = 0;
};

class FigurePageCommonTest : public CElementDialogTest
{
};

} // namespace

TEST_F(FigurePageCommonTest, ThePageWalksTheSelectionWithOrWithoutCombinationMembers)
{
    COlvoObject* a = Add(ElementKind::Rectangle);
    COlvoObject* unselected = Add(ElementKind::Ellipse, CRect(300, 100, 400, 200), false);
    COlvoObject* head = Add(ElementKind::Rectangle, CRect(100, 300, 200, 400));
    // Not selected, but part of the combination whose head is selected; only a walk that includes
    // members may return it.
    COlvoObject* member = Add(ElementKind::Line, CRect(220, 300, 300, 400), false);
    COlvoObject* last = Add(ElementKind::RoundRect, CRect(400, 300, 500, 400));
    head->SetCombineNext(member);
    member->SetCombineHead(head);
    CRedPage page(Doc().GetPage(0)->GetFirstObject());
    // The result follows the order of the page and leaves out the unselected ellipse and the
    // combination's second element.
    EXPECT_EQ(page.Walk(false), (std::vector<COlvoObject*>{a, head, last}));
    // The member comes directly after its head, before the next selected element.
    EXPECT_EQ(page.Walk(true), (std::vector<COlvoObject*>{a, head, member, last}));
    (void)unselected;
    // A page without a list has an empty walk, not a failure.
    CRedPage none(nullptr);
    EXPECT_TRUE(none.Walk(true).empty());
}

TEST_F(FigurePageCommonTest, TheFlagsClearAndSetThePagesModifiedBit)
{
    // ModifiedFrame is the lowest bit. Naming a style clears it, 0x9 to 0x8, and a change sets it,
    // 0x8 to 0x9. With both flags the change wins, so 0x9 stays 0x9 and 0x2 becomes 0x3. The other
    // bits never move.
    struct Row
    {
        DWORD before;
        bool bNamed, bChanged;
        DWORD after;
    } rows[] = {
        {0x0, false, false, 0x0}, {0x9, false, false, 0x9}, {0x9, true, false, 0x8},
        {0x8, false, true, 0x9},  {0x9, true, true, 0x9},   {0x2, true, true, 0x3},
    };
    for (const Row& r : rows)
    {
        StyleData s{};
        s.Modified = r.before;
        ApplyModifiedBit(s, StyleData::ModifiedFrame, r.bNamed, r.bChanged);
        EXPECT_EQ(s.Modified, r.after) << r.before << " " << r.bNamed << r.bChanged;
    }
}

TEST_F(FigurePageCommonTest, TheSampleIsDrawnOnACopyAndEveryElementIsPutBack)
{
    COlvoObject* head = Add(ElementKind::Rectangle, CRect(100, 100, 200, 200));
    COlvoObject* member = Add(ElementKind::Ellipse, CRect(220, 100, 320, 200), false);
    head->SetCombineNext(member);
    member->SetCombineHead(head);
    // The bytes of both records are kept, since the page's ApplyToSample overwrites colours in
    // whatever it is given.
    const std::vector<BYTE> headBytes = RecordBytes(*head);
    const std::vector<BYTE> memberBytes = RecordBytes(*member);
    CRedPage page(Doc().GetPage(0)->GetFirstObject());
    // The caller owns the clone and hands it over by reference, so it is released at the end of
    // the test.
    std::unique_ptr<COlvoObject> copy(head->Clone(false, false));

    constexpr int cx = 120, cy = 60;
    RasterFixture fx(cx, cy, RGB(0, 0, 255));
    page.Draw(&fx.dc, CRect(0, 0, cx, cy), *copy);
    // One call for each part of the combination, although only the head's copy was passed in.
    EXPECT_EQ(page.nApplied, 2);
    EXPECT_TRUE(RecordBytes(*head) == headBytes);
    EXPECT_TRUE(RecordBytes(*member) == memberBytes);

    // The sunken frame, the pattern in the 7-pixel margin, the element within.
    EXPECT_EQ(fx.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(fx.At(cx - 1, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(fx.At(5, cy - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    // The expected margin is drawn separately with the same bitmap. The rectangle starts at 1, 1,
    // inside the one-pixel frame, so that the tiles line up with those of the sample.
    RasterFixture pattern(cx, cy);
    DrawBitmapTiled(&pattern.dc, CRect(1, 1, cx - 1, cy - 1),
                    ProgramResources().LoadBitmap(MAKEINTRESOURCE(IDB_SAMPLE_BACKGROUND)));
    // Pixels 1 to 7 are the margin; pixel 0 belongs to the frame. One row and one column through
    // the middle are compared.
    for (int i = 1; i < 8; ++i)
    {
        EXPECT_EQ(fx.At(i, cy / 2), pattern.At(i, cy / 2)) << i;
        EXPECT_EQ(fx.At(cx / 2, i), pattern.At(cx / 2, i)) << i;
    }
    int red = 0;
    // The area inside frame and margin is 104 by 44 pixels. More than 200 red ones prove that the
    // element was painted there, without fixing its exact shape or scale.
    for (int y = 8; y < cy - 8; ++y)
        for (int x = 8; x < cx - 8; ++x)
            red += fx.At(x, y) == kRed ? 1 : 0;
    EXPECT_GT(red, 200);
}

} // namespace figure_page_common_test
