// The picture pages, the mixed-selection pages and the transparency dialog
// over elements on a real document page: each page driven with clicks,
// keys and typed text, then OK, with the records compared; Cancel writing
// nothing; a changed picture saved and read back; the transparency
// dialog's picture placed, scrolled and clicked.
#include "ui/properties/ImagePreviewWnd.h"
#include "ui/properties/MetafileConfig.h"
#include "ui/properties/MultiFigureConfig.h"
#include "ui/properties/ObjectSize.h"
#include "ui/properties/PictureConfig.h"
#include "ui/properties/TransparencyDialog.h"

#include "foundation/image/ImageFormat.h"
#include "framework/gdi/Dc.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/PictureDialogs.h"
#include "tests/model/element/PictureTestSupport.h"
#include "tests/support/Metafiles.h"
#include "tests/support/MouseInput.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"

#include <QCursor>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace picture_pages_test
{

namespace
{

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);
// Stands for no outline or no fill in a figure's style. The mixed page is expected to write it as
// an ellipse's Foreground when the frame is turned off, and to read it there as no outline.
constexpr COLORREF kNone = CLR_NONE;

// A w x h bitmap picture: red left half, blue right half.
std::vector<BYTE> HalvesBmp(int w, int h)
{
    // The colour is picked per column: at w = 400, columns 0 to 199 are red and 200 to 399 blue.
    // With an odd width the spare column goes to the blue half, because w / 2 rounds down.
    return EncodeBmpFile(MakeDibOf(w, h, [w](int x, int) { return x < w / 2 ? kRed : kBlue; }));
}

// An enhanced metafile measured as w x h pixels: the drawing is grown
// until the picture's natural size is that.
std::vector<BYTE> BoxMetafile(int w, int h)
{
    // Records one filled rectangle and copies the bytes out before the handle is deleted, so no
    // metafile handle outlives a try.
    const auto record = [](int cx, int cy) {
        HENHMETAFILE hemf = RecordMetafile([cx, cy](CDC& dc) { dc.FillSolidRect(0, 0, cx, cy, kGreen); });
        std::vector<BYTE> bits = EmfBits(hemf);
        DeleteEnhMetaFile(hemf);
        return bits;
    };
    // The search starts at the wanted size and is bounded, so a measure that never settles ends in
    // a failure instead of a hang. For 200 x 100 the bound is 4 * 300 = 1200 tries.
    int cx = w, cy = h;
    for (int i = 0; i < 4 * (w + h); ++i)
    {
        std::vector<BYTE> bits = record(cx, cy);
        const CSize size = GetImageSize(bits.data(), bits.size());
        if (size == CSize(w, h))
            return bits;
        // Each axis is corrected on its own by one unit towards the target. If a try measures 198
        // x 100 for a wanted 200 x 100, cx grows by 1 and cy stays where it already fits.
        cx += size.cx < w ? 1 : size.cx > w ? -1 : 0;
        cy += size.cy < h ? 1 : size.cy > h ? -1 : 0;
    }
    // A non-void function cannot use the ASSERT macros, which return without a value. The failure
    // is therefore recorded here and the plain w x h recording handed back, so the caller still
    // has bytes to go on with.
    ADD_FAILURE() << "no metafile measures " << w << " x " << h;
    return record(w, h);
}

// A click on the picture where the pointer is, as the message position
// follows the pointer.
void ClickPicture(CTransparencyDialog& dlg, QPoint pt)
{
    QWidget* w = dlg.GetPicture().GetWidget();
    ASSERT_NE(w, nullptr);
    // The pointer has to be moved before the click is sent. The picture reads the position from
    // the pointer, so a click without the move would pick the colour of wherever the pointer was
    // left.
    MovePointer(w->mapToGlobal(pt));
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pt);
    PumpPending();
}

// A control that the page does not have counts as not visible, the same as one that is there but
// hidden.
bool Visible(const CWnd& page, int nID)
{
    CWnd* p = page.GetDlgItem(nID);
    return p != nullptr && p->IsWindowVisible() != FALSE;
}

// Gives an empty string for a control that does not exist as well as for an emptied field.
CString Text(const CWnd& page, int nID)
{
    CString s;
    if (CWnd* p = page.GetDlgItem(nID))
        p->GetWindowText(s);
    return s;
}

// A missing control, or one that is not a CNumericEdit, gives (-1, -1). The trim ranges expected
// in these tests start at 0, so such a control cannot pass for a right one.
std::pair<int, int> RangeOf(const CWnd& page, int nID)
{
    int lo = -1, hi = -1;
    if (auto* p = dynamic_cast<CNumericEdit*>(page.GetDlgItem(nID)))
        p->GetRange(lo, hi);
    return {lo, hi};
}

// Expected and actual sizes both go through this one measure, so they are compared on the same
// terms.
CSize BodySize(COlvoObject& e)
{
    const CRect rc = e.GetBodyRect(100, true);
    return CSize(rc.Width(), rc.Height());
}

// The record's rectangle made so that the body is exactly body.
void SetBody(COlvoObject& e, CSize body)
{
    // SetSize may give a body that is off by some pixels, so the difference is measured and taken
    // from the record's rectangle. If 300 was asked for and the body measures 302, right moves
    // back by 2. This relies on the body following the rectangle pixel for pixel.
    e.SetSize(body.cx, body.cy);
    const CSize got = BodySize(e);
    e.m_ObjectData.Rect.right -= got.cx - body.cx;
    e.m_ObjectData.Rect.bottom -= got.cy - body.cy;
}

// The body the element gets when sized to w x h.
CSize SizedBody(const COlvoObject& e, int w, int h)
{
    // The sizing is done on a copy, so the element under test keeps its record. Tests compare with
    // this result rather than with the bare w x h, because SetSize need not give a body of exactly
    // that size.
    COlvoObject copy(&e);
    copy.SetSize(w, h);
    return BodySize(copy);
}

// The using declarations make inherited members public. RunRows and the row lambdas are not
// members of the fixture and reach the document, the element list and the page runner through a
// reference to it.
class PicturePagesTest : public CFigurePagesTest
{
public:
    using CElementDialogTest::Doc;
    using CElementDialogTest::NewDocument;
    using CFigurePagesTest::Head;
    using CFigurePagesTest::RunPage;

    // A selected picture frame whose body is body (pixels), trimmed by trim.
    COlvoObject* AddPicture(const std::vector<BYTE>& bytes, CSize body, RECT trim = {}, int x = 100)
    {
        // The rectangle given here is a placeholder. Its size is replaced by SetBody at the end,
        // after shape, line width, shadow, depth and trims have been set, so that the body is
        // measured with the values the test will run with.
        COlvoObject* p = Add(ElementKind::PictureBox, CRect(x, 100, x + 50, 150));
        p->SetPictureData(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), true);
        StyleData& s = *p->GetStyle();
        s.Shape = StyleData::ShapeRectangle;
        s.Width = 1;
        s.Shadow = 0;
        s.Depth = 0;
        // A picture's trims live in the element's text margin, which is why the tests read them
        // back with GetTextMarginRaw.
        p->SetTextMargin(trim);
        SetBody(*p, body);
        return p;
    }

    // Every style value that a page can change gets a known start, so that a later check can tell
    // a written value from a default: width 1, line style 0, transparency 0.
    COlvoObject* AddFigure(int nKind, const CRect& rc, COLORREF fore, COLORREF back)
    {
        COlvoObject* p = Add(nKind, rc);
        StyleData& s = *p->GetStyle();
        s.Shape = StyleData::ShapeRectangle;
        s.Width = 1;
        s.Style = 0;
        s.Foreground = fore;
        s.Background = back;
        s.TransparentRate = 0;
        // Cleared so that a ModifiedFrame bit found after OK can only have been set while the page
        // ran.
        s.Modified = 0;
        return p;
    }

    // Follows the element list from its head. The rows index the result by the order in which they
    // added their elements, so e[0] is the first one made.
    std::vector<COlvoObject*> All()
    {
        std::vector<COlvoObject*> all;
        for (COlvoObject* p = Head(); p != nullptr; p = p->GetNext())
            all.push_back(p);
        return all;
    }

    // The page alone on a sheet of its own.
    template <class T> INT_PTR RunOwn(T& page, const std::function<void(T&, CPropertySheet&)>& action)
    {
        // The sheet lives only for this call, while the page belongs to the caller and must
        // outlive it. The action runs inside the modal loop, after pending messages are handled,
        // and is expected to close the sheet with OK or Cancel, whose id comes back as the result.
        COlvoPropertySheet sheet(IDS_FIGURE_PROPERTY);
        sheet.AddPage(&page);
        return RunModal(sheet, [&] {
            PumpPending();
            action(page, sheet);
        });
    }
};

// One case of a page test, used in member order: make fills an empty document, work drives the
// open page, and expect looks at the elements after OK. The name labels any failure of the case.
template <class Page> struct Row
{
    const char* name;
    std::function<void(PicturePagesTest&)> make;
    std::function<void(Page&)> work;
    std::function<void(const std::vector<COlvoObject*>&)> expect;
};

// Runs the cases one after another, each in a new document, so that neither elements nor selection
// carry over. A case's work must leave the sheet open, because OK is clicked here.
template <class Page> void RunRows(PicturePagesTest& t, const std::vector<Row<Page>>& rows)
{
    for (const Row<Page>& row : rows)
    {
        SCOPED_TRACE(row.name);
        t.NewDocument();
        row.make(t);
        EXPECT_EQ(t.RunPage<Page>([&](Page& page, CPropertySheet& sheet) {
            row.work(page);
            // Lets the page handle what typing and clicking have queued before OK reads the
            // controls.
            PumpPending();
            ClickItem(sheet, IDOK);
        }),
                  IDOK);
        // The elements are collected only now, after the sheet has closed, because a page writes
        // its values on OK.
        row.expect(t.All());
    }
}

} // namespace

TEST_F(PicturePagesTest, ThePicturePageWritesWhatEachControlSets)
{
    using R = Row<CPictureConfig>;
    // Declared before the rows because their lambdas hold it by reference, and it has to stay
    // alive until RunRows returns.
    const std::vector<BYTE> wide = HalvesBmp(400, 100);
    const std::vector<R> rows = {
        {"trimmed 50 each side and shown 300 wide is 100 percent",
         [&](PicturePagesTest& t) {
             // The scale compares the body with the part of the picture left after trimming.
             // Across, 400 - 50 - 50 = 300 pixels are shown 300 wide, which is 100 percent; down,
             // 100 pixels are shown 50 high, which is 50 percent.
             t.AddPicture(wide, CSize(300, 50), RECT{50, 0, 50, 0});
         },
         [](CPictureConfig& p) {
             EXPECT_EQ(Text(p, IDC_PIC_SCALE_WIDTH), "100");
             EXPECT_EQ(Text(p, IDC_PIC_SCALE_HEIGHT), "50");
             // The upper limit leaves one pixel of picture after the opposite trim: 400 - 50 - 1 =
             // 349.
             EXPECT_EQ(RangeOf(p, IDC_PIC_TRIM_LEFT), std::make_pair(0, 349));
             EXPECT_EQ(Text(p, IDC_PIC_TYPE_TEXT), CString(Utf8ToCp932("ビットマップ")));
             EXPECT_TRUE(Visible(p, IDC_PIC_TRANSPARENT_BUTTON));
             EXPECT_FALSE(Visible(p, IDC_PIC_ANIMATION));
         },
         [](const std::vector<COlvoObject*>& e) { EXPECT_EQ(BodySize(*e[0]), SizedBody(*e[0], 300, 50)); }},
        {"a typed left trim rescales and limits the right one",
         [&](PicturePagesTest& t) {
             t.AddPicture(wide, CSize(300, 100), RECT{50, 0, 50, 0});
         },
         [](CPictureConfig& p) {
             // The body stays 300 wide while the visible part shrinks to 400 - 150 - 50 = 200
             // pixels, so the scale rises to 150 percent. The right trim may now go up to 400 -
             // 150 - 1 = 249.
             TypeInto(p, IDC_PIC_TRIM_LEFT, "150");
             EXPECT_EQ(Text(p, IDC_PIC_SCALE_WIDTH), "150");
             EXPECT_EQ(RangeOf(p, IDC_PIC_TRIM_RIGHT), std::make_pair(0, 249));
             // Half of the 200 pixels still visible gives the width of 100 expected after OK.
             TypeInto(p, IDC_PIC_SCALE_WIDTH, "50");
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(e[0]->GetTextMarginRaw().left, 150);
             EXPECT_EQ(BodySize(*e[0]), SizedBody(*e[0], 100, 100));
         }},
        {"tiled: the scales are off and the size stays",
         [&](PicturePagesTest& t) { t.AddPicture(wide, CSize(120, 80))->SetPictureTiled(true); },
         [](CPictureConfig& p) {
             // With tiling on, the body is not derived from the scales. A new top trim therefore
             // reaches the record while the 120 x 80 body stays.
             EXPECT_EQ(CheckState(p, IDC_PIC_TILE), BST_CHECKED);
             EXPECT_FALSE(ItemEnabled(p, IDC_PIC_SCALE_WIDTH));
             EXPECT_FALSE(ItemEnabled(p, IDC_PIC_SCALE_HEIGHT));
             TypeInto(p, IDC_PIC_TRIM_TOP, "10");
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_TRUE(e[0]->IsPictureTiled());
             EXPECT_EQ(e[0]->GetTextMarginRaw().top, 10);
             EXPECT_EQ(BodySize(*e[0]), CSize(120, 80));
         }},
        {"tile off and mirrors on",
         [&](PicturePagesTest& t) { t.AddPicture(wide, CSize(400, 100))->SetPictureTiled(true); },
         [](CPictureConfig& p) {
             // Tiling has to go off first, since the scale fields are disabled until then. After
             // that, 200 percent of the 100 pixel height gives 200, and the untouched width stays
             // at 400.
             ClickBox(p, IDC_PIC_TILE);
             EXPECT_TRUE(ItemEnabled(p, IDC_PIC_SCALE_WIDTH));
             ClickBox(p, IDC_PIC_FLIP_HORZ);
             ClickBox(p, IDC_PIC_FLIP_VERT);
             TypeInto(p, IDC_PIC_SCALE_HEIGHT, "200");
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_FALSE(e[0]->IsPictureTiled());
             EXPECT_TRUE(e[0]->IsPictureFlippedHorz());
             EXPECT_TRUE(e[0]->IsPictureFlippedVert());
             EXPECT_EQ(BodySize(*e[0]), SizedBody(*e[0], 400, 200));
         }},
        {"trims typed beyond the picture keep one pixel each way",
         [&](PicturePagesTest& t) { t.AddPicture(wide, CSize(200, 100)); },
         [](CPictureConfig& p) {
             // The typing order decides who gives way. The left trim is cut to 400 - 0 - 1 = 399,
             // which leaves 0 for the right one. Down the picture, 60 fits at the top and the
             // bottom is cut to 100 - 60 - 1 = 39.
             TypeInto(p, IDC_PIC_TRIM_LEFT, "400");
             TypeInto(p, IDC_PIC_TRIM_RIGHT, "400");
             TypeInto(p, IDC_PIC_TRIM_TOP, "60");
             TypeInto(p, IDC_PIC_TRIM_BOTTOM, "60");
         },
         [](const std::vector<COlvoObject*>& e) {
             const RECT t = e[0]->GetTextMarginRaw();
             EXPECT_EQ(t.left, 399);
             EXPECT_EQ(t.right, 0);
             EXPECT_EQ(t.top, 60);
             EXPECT_EQ(t.bottom, 39);
             const CSize body = BodySize(*e[0]);
             EXPECT_GE(body.cx, 1);
             EXPECT_GE(body.cy, 1);
         }},
        {"an emptied scale keeps the body's extent", [&](PicturePagesTest& t) { t.AddPicture(wide, CSize(333, 77)); },
         [](CPictureConfig& p) {
             // An empty scale means no change on that axis, not zero: the width stays 333, while
             // 300 percent of 100 pixels makes the height 300.
             TypeInto(p, IDC_PIC_SCALE_WIDTH, "");
             TypeInto(p, IDC_PIC_SCALE_HEIGHT, "300");
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(BodySize(*e[0]).cx, 333);
             EXPECT_EQ(BodySize(*e[0]).cy, SizedBody(*e[0], 333, 300).cy);
         }},
        {"a picture of unknown size keeps its body and trims",
         [](PicturePagesTest& t) {
             // These bytes must not be recognised as a picture; the check below makes sure they
             // give no size. Without a natural size there is nothing to take a percentage of, so
             // the scale starts empty and a typed one has no effect on body or trims.
             const std::vector<BYTE> unknown(64, 0x5A);
             COlvoObject* p = t.AddPicture(unknown, CSize(90, 40), RECT{3, 4, 5, 6});
             ASSERT_EQ(p->GetPictureSize(), CSize(0, 0));
         },
         [](CPictureConfig& p) {
             EXPECT_EQ(Text(p, IDC_PIC_SCALE_WIDTH), "");
             TypeInto(p, IDC_PIC_SCALE_WIDTH, "300");
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(BodySize(*e[0]), CSize(90, 40));
             const RECT t = e[0]->GetTextMarginRaw();
             EXPECT_EQ(std::vector<LONG>({t.left, t.top, t.right, t.bottom}), std::vector<LONG>({3, 4, 5, 6}));
         }},
        {"an animated GIF's animation turned off; no transparency for a GIF",
         [](PicturePagesTest& t) { t.AddPicture(ThreeFrameGif(), CSize(8, 8)); },
         [](CPictureConfig& p) {
             EXPECT_TRUE(Visible(p, IDC_PIC_ANIMATION));
             // The box says that the animation runs, while the record keeps the opposite flag.
             // Clearing the tick is what makes IsAnimationDisabled true.
             EXPECT_EQ(CheckState(p, IDC_PIC_ANIMATION), BST_CHECKED);
             EXPECT_FALSE(Visible(p, IDC_PIC_TRANSPARENT_BUTTON));
             EXPECT_EQ(Text(p, IDC_PIC_TYPE_TEXT), "GIF");
             ClickBox(p, IDC_PIC_ANIMATION);
         },
         [](const std::vector<COlvoObject*>& e) { EXPECT_TRUE(e[0]->IsAnimationDisabled()); }},
    };
    RunRows(*this, rows);
}

TEST_F(PicturePagesTest, TwoDifferingPicturesShowWhatTheyShareAndKeepTheRest)
{
    // The pair shares just the left trim of 2 and the missing mirrors. Size, type, tiling and
    // scale differ, so the page has to show those as empty or undecided.
    const std::vector<BYTE> a = HalvesBmp(200, 100);
    AddPicture(a, CSize(200, 100), RECT{2, 0, 0, 0}, 100);
    COlvoObject* p2 = AddPicture(ThreeFrameGif(), CSize(40, 24), RECT{2, 0, 0, 0}, 400);
    p2->SetPictureTiled(true);
    p2->SetAnimationDisabled(true);
    // Taken before the page opens and later changed by the one bit the test sets, so any other
    // value written by OK shows up as a difference.
    std::vector<ObjectData> expected = Records();
    EXPECT_EQ(RunPage<CPictureConfig>([](CPictureConfig& p, CPropertySheet& sheet) {
                  EXPECT_EQ(p.GetSinglePicture(), nullptr);
                  EXPECT_EQ(Text(p, IDC_PIC_SCALE_WIDTH), "");
                  EXPECT_EQ(Text(p, IDC_PIC_SCALE_HEIGHT), "");
                  EXPECT_EQ(Text(p, IDC_PIC_TRIM_LEFT), "2");
                  EXPECT_EQ(Text(p, IDC_PIC_SIZE_TEXT), "");
                  EXPECT_EQ(Text(p, IDC_PIC_TYPE_TEXT), "");
                  EXPECT_EQ(CheckState(p, IDC_PIC_TILE), BST_INDETERMINATE);
                  // Several pictures have no single width to derive a limit from, so the range
                  // ends at the shared maximum instead.
                  EXPECT_EQ(RangeOf(p, IDC_PIC_TRIM_LEFT), std::make_pair(0, kMaxSharedTrim));
                  EXPECT_FALSE(Visible(p, IDC_PIC_TRANSPARENT_BUTTON));
                  // The GIF among them shows the animation box, off.
                  EXPECT_TRUE(Visible(p, IDC_PIC_ANIMATION));
                  EXPECT_EQ(CheckState(p, IDC_PIC_ANIMATION), BST_UNCHECKED);
                  ClickBox(p, IDC_PIC_FLIP_HORZ);
                  Ok(sheet);
              }),
              IDOK);
    // The mirror bit is ORed into Tile, which keeps the tiling bit of the second picture and
    // leaves the first one untiled.
    for (ObjectData& d : expected)
        d.Property.PictureBox.Tile |= PictureBoxProperty::TileFlipHorz;
    ExpectRecords(expected);
}

TEST_F(PicturePagesTest, TheTransparentColourWaitsForTheSheetsOk)
{
    const std::vector<BYTE> bytes = HalvesBmp(60, 40);
    // The dialog's own OK is given in both rounds; what differs is how the sheet is closed. Only
    // the sheet's OK may carry the colour into the record.
    for (const bool bSheetOk : {false, true})
    {
        SCOPED_TRACE(bSheetOk ? "sheet OK" : "sheet Cancel");
        NewDocument();
        COlvoObject* p = AddPicture(bytes, CSize(60, 40));
        const std::vector<ObjectData> before = Records();
        RunPage<CPictureConfig>([&](CPictureConfig& page, CPropertySheet& sheet) {
            // This must be set up before the button is clicked. The click opens a modal dialog
            // with its own loop, so the steps inside it have to be waiting already. The reference
            // cast throws if some other dialog appears.
            WhenDialogShown(&sheet, [](CDialog& dlg) {
                auto& t = dynamic_cast<CTransparencyDialog&>(dlg);
                EXPECT_EQ(CheckState(t, IDC_TRANSPARENT_ON), BST_UNCHECKED);
                EXPECT_FALSE(SwatchShown(t, IDC_TRANSPARENT_COLOR));
                // The picture fits: a frame centred in the area, no scrolling.
                EXPECT_EQ(t.GetPreview(), nullptr);
                // Column 45 of 60 is in the right half, which starts at 30, so blue is picked. The
                // click also ticks the box that was off.
                ClickPicture(t, QPoint(45, 20));
                EXPECT_EQ(CheckState(t, IDC_TRANSPARENT_ON), BST_CHECKED);
                EXPECT_TRUE(SwatchShown(t, IDC_TRANSPARENT_COLOR));
                ClickItem(t, IDOK);
            });
            ClickItem(page, IDC_PIC_TRANSPARENT_BUTTON);
            PumpPending();
            ASSERT_TRUE(page.GetChosenTransparency().has_value());
            // The colour is kept with the top bit set: blue is 0x00FF0000, so the value is
            // 0x80FF0000. The bit lets a chosen black, which is 0 as a colour, be told from no
            // colour at all.
            EXPECT_EQ(*page.GetChosenTransparency(), 0x80000000 | kBlue);
            // Nothing is written before the sheet's OK.
            ExpectRecords(before);
            ClickItem(sheet, bSheetOk ? IDOK : IDCANCEL);
        });
        if (bSheetOk)
        {
            EXPECT_EQ(p->m_ObjectData.Property.PictureBox.TransparentColor, 0x80000000 | kBlue);
            EXPECT_NE(p->GetTransparencyMask(), nullptr);
        }
        else
            ExpectRecords(before);
    }
}

TEST_F(PicturePagesTest, TheMetafilePageWritesWhatEachControlSets)
{
    const std::vector<BYTE> emf = BoxMetafile(200, 100);
    {
        // Checks what the rows depend on, that the bytes count as a metafile and measure 200 x
        // 100. The probe does not disturb them, because RunRows starts a new document for each
        // row.
        COlvoObject* probe = AddPicture(emf, CSize(10, 10));
        ASSERT_TRUE(probe->IsMetafilePicture());
        ASSERT_EQ(probe->GetPictureSize(), CSize(200, 100));
    }
    using R = Row<CMetafileConfig>;
    const std::vector<R> rows = {
        {"trimmed 50 each side and shown 100 wide is 100 percent",
         [&](PicturePagesTest& t) {
             // 200 - 50 - 50 leaves 100 pixels, shown 100 wide.
             t.AddPicture(emf, CSize(100, 100), RECT{50, 0, 50, 0});
         },
         [](CMetafileConfig& p) {
             EXPECT_EQ(Text(p, IDC_PIC_SCALE_WIDTH), "100");
             EXPECT_EQ(CheckState(p, IDC_PIC_ROTATE_0), BST_CHECKED);
             EXPECT_EQ(Text(p, IDC_PIC_TYPE_TEXT), CString(Utf8ToCp932("メタファイル")));
         },
         [](const std::vector<COlvoObject*>& e) { EXPECT_EQ(BodySize(*e[0]), SizedBody(*e[0], 100, 100)); }},
        {"a quarter turn at 100 percent stands the picture up",
         [&](PicturePagesTest& t) { t.AddPicture(emf, CSize(200, 100)); },
         [](CMetafileConfig& p) { ClickBox(p, IDC_PIC_ROTATE_90); },
         [](const std::vector<COlvoObject*>& e) {
             // The turn is stored in tenths of a degree, so 90 degrees is 900. At 100 percent the
             // 200 x 100 picture then needs a body of 100 x 200.
             EXPECT_EQ(e[0]->GetPictureRotation(), 900);
             EXPECT_EQ(BodySize(*e[0]), SizedBody(*e[0], 100, 200));
         }},
        {"a turned picture's scales are measured across the turn",
         [&](PicturePagesTest& t) {
             // With a turn of 270 degrees the picture's width runs down the body. Its 200 pixels
             // fill 400, which is 200 percent, and its 100 pixel height fills the 50 across, which
             // is 50 percent. Turned back with the same scales, the body becomes 400 x 50.
             COlvoObject* p = t.AddPicture(emf, CSize(50, 400));
             p->SetPictureRotation(2700);
         },
         [](CMetafileConfig& p) {
             EXPECT_EQ(CheckState(p, IDC_PIC_ROTATE_270), BST_CHECKED);
             EXPECT_EQ(Text(p, IDC_PIC_SCALE_WIDTH), "200");
             EXPECT_EQ(Text(p, IDC_PIC_SCALE_HEIGHT), "50");
             ClickBox(p, IDC_PIC_ROTATE_0);
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(e[0]->GetPictureRotation(), 0);
             EXPECT_EQ(BodySize(*e[0]), SizedBody(*e[0], 400, 50));
         }},
        {"tiled: the scales are off and the size stays",
         [&](PicturePagesTest& t) { t.AddPicture(emf, CSize(70, 30))->SetPictureTiled(true); },
         [](CMetafileConfig& p) {
             EXPECT_FALSE(ItemEnabled(p, IDC_PIC_SCALE_WIDTH));
             // For an untiled picture this turn would swap the sides; a tiled one keeps its 70 x
             // 30 frame.
             ClickBox(p, IDC_PIC_ROTATE_90);
         },
         [](const std::vector<COlvoObject*>& e) { EXPECT_EQ(BodySize(*e[0]), CSize(70, 30)); }},
        {"a typed left trim limits the right one", [&](PicturePagesTest& t) { t.AddPicture(emf, CSize(200, 100)); },
         [](CMetafileConfig& p) {
             // The right trim is limited to 200 - 120 - 1 = 79. The 80 pixels left are still shown
             // 200 wide, which is 250 percent.
             TypeInto(p, IDC_PIC_TRIM_LEFT, "120");
             EXPECT_EQ(RangeOf(p, IDC_PIC_TRIM_RIGHT), std::make_pair(0, 79));
             EXPECT_EQ(Text(p, IDC_PIC_SCALE_WIDTH), "250");
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(e[0]->GetTextMarginRaw().left, 120);
             EXPECT_EQ(BodySize(*e[0]), SizedBody(*e[0], 200, 100));
         }},
        {"an emptied scale keeps the body's extent", [&](PicturePagesTest& t) { t.AddPicture(emf, CSize(123, 45)); },
         [](CMetafileConfig& p) { TypeInto(p, IDC_PIC_SCALE_HEIGHT, ""); },
         [](const std::vector<COlvoObject*>& e) { EXPECT_EQ(BodySize(*e[0]).cy, 45); }},
        {"trims typed over the whole picture keep one pixel",
         [&](PicturePagesTest& t) { t.AddPicture(emf, CSize(200, 100)); },
         [](CMetafileConfig& p) {
             // 99 at the top leaves one row of the 100, so the bottom trim is cut to 100 - 99 - 1
             // = 0.
             TypeInto(p, IDC_PIC_TRIM_TOP, "99");
             TypeInto(p, IDC_PIC_TRIM_BOTTOM, "99");
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(e[0]->GetTextMarginRaw().top, 99);
             EXPECT_EQ(e[0]->GetTextMarginRaw().bottom, 0);
             EXPECT_GE(BodySize(*e[0]).cy, 1);
         }},
    };
    RunRows(*this, rows);
}

TEST_F(PicturePagesTest, TwoMetafilesOfDifferentTurnsShowNoButtonAndKeepTheirSizes)
{
    const std::vector<BYTE> emf = BoxMetafile(200, 100);
    // Both are at 100 percent, but the second is turned by 90 degrees and so has its sides
    // swapped. A scale compared without regard to the turn would come out different for the two.
    COlvoObject* a = AddPicture(emf, CSize(200, 100), RECT{}, 100);
    COlvoObject* b = AddPicture(emf, CSize(100, 200), RECT{}, 400);
    b->SetPictureRotation(900);
    EXPECT_EQ(RunPage<CMetafileConfig>([](CMetafileConfig& p, CPropertySheet& sheet) {
                  // Equal pictures at 100 percent, turned differently.
                  EXPECT_EQ(Text(p, IDC_PIC_SCALE_WIDTH), "100");
                  // With no button ticked, OK has no common turn to write, and each picture must
                  // keep its own.
                  for (int nID : {IDC_PIC_ROTATE_0, IDC_PIC_ROTATE_90, IDC_PIC_ROTATE_180, IDC_PIC_ROTATE_270})
                      EXPECT_EQ(CheckState(p, nID), BST_UNCHECKED) << nID;
                  // The shared maximum applies as soon as more than one picture is selected, even
                  // when their sizes are equal, as here.
                  EXPECT_EQ(RangeOf(p, IDC_PIC_TRIM_TOP), std::make_pair(0, kMaxSharedTrim));
                  Ok(sheet);
              }),
              IDOK);
    EXPECT_EQ(BodySize(*a), SizedBody(*a, 200, 100));
    EXPECT_EQ(BodySize(*b), SizedBody(*b, 100, 200));
    EXPECT_EQ(a->GetPictureRotation(), 0);
    EXPECT_EQ(b->GetPictureRotation(), 900);
}

TEST_F(PicturePagesTest, TheMixedPageSetsOutlinesByKindAndNeverClearsAFill)
{
    using R = Row<CMultiFigureConfig>;
    const CRect kA(100, 100, 220, 160), kB(300, 100, 420, 160);
    const std::vector<R> rows = {
        {"none: the text frame loses its shape, the ellipse its outline",
         [&](PicturePagesTest& t) {
             t.AddFigure(ElementKind::TextBox, kA, kRed, kBlue);
             t.AddFigure(ElementKind::Ellipse, kB, kRed, kGreen);
         },
         [](CMultiFigureConfig& p) {
             EXPECT_EQ(CheckState(p, IDC_PIC_FRAME_SHOWN), BST_CHECKED);
             EXPECT_TRUE(SwatchShown(p, IDC_PIC_FRAME_COLOR));
             // Fills differ: no swatch.
             EXPECT_FALSE(SwatchShown(p, IDC_PIC_BACK_COLOR));
             // Choosing no frame also empties the width list and hides the colour swatch, so the
             // page no longer shows a width or colour for an outline that is gone.
             ClickItem(p, IDC_PIC_FRAME_NONE);
             EXPECT_EQ(ComboSelection(p, IDC_PIC_WIDTH), -1);
             EXPECT_FALSE(SwatchShown(p, IDC_PIC_FRAME_COLOR));
         },
         [](const std::vector<COlvoObject*>& e) {
             // The two kinds lose their outline differently: a text frame gets Shape 0 and keeps
             // its colour, an ellipse keeps its shape and gets CLR_NONE as Foreground. The unary
             // plus gives the macro a copy of the value instead of a reference to the record's
             // member.
             EXPECT_EQ(+e[0]->GetStyle()->Shape, 0);
             EXPECT_EQ(+e[0]->GetStyle()->Foreground, kRed);
             EXPECT_EQ(+e[1]->GetStyle()->Foreground, kNone);
             // The fills differed, so the page had no common colour to show, and OK must leave
             // each one as it was.
             EXPECT_EQ(+e[0]->GetStyle()->Background, kBlue);
             EXPECT_EQ(+e[1]->GetStyle()->Background, kGreen);
             for (COlvoObject* p : e)
                 EXPECT_EQ(p->GetStyle()->Modified & StyleData::ModifiedFrame, StyleData::ModifiedFrame);
         }},
        {"a width chosen after none brings the shape back",
         [&](PicturePagesTest& t) {
             // Both figures start without an outline, each in the way of its kind, and the page
             // must recognise the two together as none.
             t.AddFigure(ElementKind::TextBox, kA, kRed, kBlue)->GetStyle()->Shape = 0;
             t.AddFigure(ElementKind::Ellipse, kB, kNone, kGreen);
         },
         [](CMultiFigureConfig& p) {
             EXPECT_EQ(CheckState(p, IDC_PIC_FRAME_NONE), BST_CHECKED);
             ChooseByKeys(p, IDC_PIC_WIDTH, 2);
             EXPECT_EQ(CheckState(p, IDC_PIC_FRAME_SHOWN), BST_CHECKED);
             // The ellipse has no outline colour of its own to go back to, so one is picked here;
             // both figures then get it.
             PickColor(p, IDC_PIC_FRAME_COLOR, kBlue);
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(+e[0]->GetStyle()->Shape, StyleData::ShapeRectangle);
             EXPECT_EQ(+e[0]->GetStyle()->Foreground, kBlue);
             EXPECT_EQ(+e[1]->GetStyle()->Foreground, kBlue);
             // The width is checked against the other figure and against the starting value of 1,
             // so the test does not depend on which width the chosen list entry stands for.
             EXPECT_EQ(e[0]->GetStyle()->Width, e[1]->GetStyle()->Width);
             EXPECT_NE(e[0]->GetStyle()->Width, 1);
         }},
        {"mixed outlines: no radio; only the fill colour and transparency touched",
         [&](PicturePagesTest& t) {
             // One figure has no outline and the other has, so neither radio button fits. With
             // none chosen, OK must leave Shape and Foreground alone and write only the fill and
             // the transparency.
             t.AddFigure(ElementKind::TextBox, kA, kRed, kBlue)->GetStyle()->Shape = 0;
             t.AddFigure(ElementKind::Ellipse, kB, kGreen, CLR_NONE);
         },
         [](CMultiFigureConfig& p) {
             EXPECT_EQ(CheckState(p, IDC_PIC_FRAME_NONE), BST_UNCHECKED);
             EXPECT_EQ(CheckState(p, IDC_PIC_FRAME_SHOWN), BST_UNCHECKED);
             EXPECT_FALSE(SwatchShown(p, IDC_PIC_FRAME_COLOR));
             PickColor(p, IDC_PIC_BACK_COLOR, kRed);
             CWnd* pRate = p.GetDlgItem(IDC_PIC_TRANSPARENCY);
             pRate->SetFocus();
             // Each key press adds one to a slider that starts at 0, giving the rate of 2 expected
             // for both figures.
             SendKey(pRate->GetWidget(), Qt::Key_Right);
             SendKey(pRate->GetWidget(), Qt::Key_Right);
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(+e[0]->GetStyle()->Shape, 0);
             EXPECT_EQ(+e[0]->GetStyle()->Foreground, kRed);
             EXPECT_EQ(+e[1]->GetStyle()->Foreground, kGreen);
             for (COlvoObject* p : e)
             {
                 EXPECT_EQ(+p->GetStyle()->Background, kRed);
                 EXPECT_EQ(p->GetTransparentRate(), 2);
             }
         }},
    };
    RunRows(*this, rows);
}

TEST_F(PicturePagesTest, TheLinesPageOnASheetOfItsOwn)
{
    // The lines share width 1 but differ in colour and, by the change below, in style. The page
    // should therefore show a width, but no colour and no style.
    COlvoObject* a = AddFigure(ElementKind::Line, CRect(100, 100, 300, 100), kRed, kNone);
    COlvoObject* b = AddFigure(ElementKind::Line, CRect(100, 200, 300, 200), kBlue, kNone);
    b->GetStyle()->Style = 2;
    CMultiLineConfig page(Head());
    EXPECT_EQ(RunOwn<CMultiLineConfig>(page,
                                       [](CMultiLineConfig& p, CPropertySheet& sheet) {
                                           EXPECT_FALSE(SwatchShown(p, IDC_PIC_FRAME_COLOR));
                                           EXPECT_EQ(ComboSelection(p, IDC_PIC_STYLE), -1);
                                           EXPECT_GE(ComboSelection(p, IDC_PIC_WIDTH), 0);
                                           ChooseByKeys(p, IDC_PIC_WIDTH, 3);
                                           Ok(sheet);
                                       }),
              IDOK);
    // Only the width was chosen, so it becomes equal on both lines while each keeps its own colour
    // and style.
    EXPECT_EQ(a->GetStyle()->Width, b->GetStyle()->Width);
    EXPECT_NE(a->GetStyle()->Width, 1);
    EXPECT_EQ(+a->GetStyle()->Foreground, kRed);
    EXPECT_EQ(+b->GetStyle()->Foreground, kBlue);
    EXPECT_EQ(+a->GetStyle()->Style, 0);
    EXPECT_EQ(+b->GetStyle()->Style, 2);
    EXPECT_EQ(b->GetStyle()->Modified & StyleData::ModifiedFrame, StyleData::ModifiedFrame);
}

TEST_F(PicturePagesTest, CancelAfterEveryControlLeavesEveryRecord)
{
    // Unlike a Row, a case here runs its page and closes the sheet itself, and hands back the
    // result so that it can be checked to be IDCANCEL.
    struct Case
    {
        const char* name;
        std::function<void(PicturePagesTest&)> make;
        std::function<INT_PTR(PicturePagesTest&)> run;
    };
    const std::vector<BYTE> bmp = HalvesBmp(80, 60);
    const std::vector<BYTE> emf = BoxMetafile(200, 100);
    // The tile box comes last because ticking it disables the scale fields, and the typing has to
    // reach all six fields.
    const auto typeAll = [](CWnd& p) {
        for (int nID : {IDC_PIC_SCALE_WIDTH, IDC_PIC_SCALE_HEIGHT, IDC_PIC_TRIM_LEFT, IDC_PIC_TRIM_TOP,
                        IDC_PIC_TRIM_RIGHT, IDC_PIC_TRIM_BOTTOM})
            TypeInto(p, nID, "7");
        ClickBox(p, IDC_PIC_TILE);
    };
    const std::vector<Case> cases = {
        {"picture", [&](PicturePagesTest& t) { t.AddPicture(bmp, CSize(80, 60)); },
         [&](PicturePagesTest& t) {
             return t.RunPage<CPictureConfig>([&](CPictureConfig& p, CPropertySheet& sheet) {
                 typeAll(p);
                 ClickBox(p, IDC_PIC_FLIP_HORZ);
                 ClickBox(p, IDC_PIC_FLIP_VERT);
                 // The inner dialog is accepted and the sheet then cancelled, so a colour already
                 // handed to the page has to be dropped along with everything else.
                 WhenDialogShown(&sheet, [](CDialog& dlg) {
                     QTest::mouseClick(dynamic_cast<CTransparencyDialog&>(dlg).GetPicture().GetWidget(), Qt::LeftButton,
                                       Qt::NoModifier, QPoint(2, 2));
                     ClickItem(dlg, IDOK);
                 });
                 ClickItem(p, IDC_PIC_TRANSPARENT_BUTTON);
                 PumpPending();
                 ClickItem(sheet, IDCANCEL);
             });
         }},
        {"metafile", [&](PicturePagesTest& t) { t.AddPicture(emf, CSize(200, 100)); },
         [&](PicturePagesTest& t) {
             return t.RunPage<CMetafileConfig>([&](CMetafileConfig& p, CPropertySheet& sheet) {
                 typeAll(p);
                 ClickBox(p, IDC_PIC_ROTATE_180);
                 ClickItem(sheet, IDCANCEL);
             });
         }},
        {"mixed",
         [](PicturePagesTest& t) {
             t.AddFigure(ElementKind::TextBox, CRect(100, 100, 200, 150), kRed, kBlue);
             t.AddFigure(ElementKind::Ellipse, CRect(300, 100, 400, 150), kRed, kGreen);
         },
         [](PicturePagesTest& t) {
             return t.RunPage<CMultiFigureConfig>([](CMultiFigureConfig& p, CPropertySheet& sheet) {
                 ClickItem(p, IDC_PIC_FRAME_NONE);
                 // A width chosen after none switches the frame on again, so the style and colour
                 // that follow apply to a visible outline.
                 ChooseByKeys(p, IDC_PIC_WIDTH, 2);
                 ChooseByKeys(p, IDC_PIC_STYLE, 1);
                 PickColor(p, IDC_PIC_FRAME_COLOR, kGreen);
                 PickColor(p, IDC_PIC_BACK_COLOR, kRed);
                 CWnd* pRate = p.GetDlgItem(IDC_PIC_TRANSPARENCY);
                 pRate->SetFocus();
                 SendKey(pRate->GetWidget(), Qt::Key_Right);
                 ClickItem(sheet, IDCANCEL);
             });
         }},
        {"lines",
         [](PicturePagesTest& t) {
             t.AddFigure(ElementKind::Line, CRect(100, 100, 300, 100), kRed, kNone);
             t.AddFigure(ElementKind::Line, CRect(100, 200, 300, 200), kBlue, kNone);
         },
         [](PicturePagesTest& t) {
             // The page is built from the list head, so it can only be made once the case's lines
             // are in the document. It stays alive here until RunOwn has closed its sheet.
             CMultiLineConfig page(t.Head());
             return t.RunOwn<CMultiLineConfig>(page, [](CMultiLineConfig& p, CPropertySheet& sheet) {
                 ChooseByKeys(p, IDC_PIC_WIDTH, 2);
                 ChooseByKeys(p, IDC_PIC_STYLE, 1);
                 PickColor(p, IDC_PIC_FRAME_COLOR, kGreen);
                 ClickItem(sheet, IDCANCEL);
             });
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewDocument();
        c.make(*this);
        // Taken after the case has made its elements and before the page opens; the comparison
        // below covers the whole records, not just the values the page shows.
        const std::vector<ObjectData> before = Records();
        EXPECT_EQ(c.run(*this), IDCANCEL);
        ExpectRecords(before);
    }
}

TEST_F(PicturePagesTest, AChangedPictureSurvivesSaveAndReopen)
{
    const std::vector<BYTE> bytes = HalvesBmp(120, 90);
    COlvoObject* p = AddPicture(bytes, CSize(120, 90));
    EXPECT_EQ(RunPage<CPictureConfig>([](CPictureConfig& page, CPropertySheet& sheet) {
                  ClickBox(page, IDC_PIC_FLIP_HORZ);
                  TypeInto(page, IDC_PIC_TRIM_LEFT, "20");
                  TypeInto(page, IDC_PIC_TRIM_BOTTOM, "30");
                  WhenDialogShown(&sheet, [](CDialog& dlg) {
                      // Column 5 of 120 is in the red half. Red is expected even though the mirror
                      // was ticked just before, so the dialog has to show the picture unmirrored.
                      ClickPicture(dynamic_cast<CTransparencyDialog&>(dlg), QPoint(5, 5));
                      ClickItem(dlg, IDOK);
                  });
                  ClickItem(page, IDC_PIC_TRANSPARENT_BUTTON);
                  PumpPending();
                  Ok(sheet);
              }),
              IDOK);
    // The changes are confirmed in memory before saving, so that a difference found later comes
    // from writing or reading the document.
    ASSERT_TRUE(p->IsPictureFlippedHorz());
    ASSERT_EQ(p->m_ObjectData.Property.PictureBox.TransparentColor, 0x80000000 | kRed);
    const std::string path = (scratch.Root() / "picture.tvx").string();
    ASSERT_TRUE(Doc().OnSaveDocument(path.c_str()));
    COlvoDoc reopened;
    // The document is a local variable, so it must not delete itself when it closes.
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    COlvoObject* q = reopened.GetPage(0)->GetFirstObject();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->IsPictureFlippedHorz());
    EXPECT_FALSE(q->IsPictureFlippedVert());
    EXPECT_EQ(q->GetTextMarginRaw().left, 20);
    EXPECT_EQ(q->GetTextMarginRaw().bottom, 30);
    EXPECT_EQ(q->m_ObjectData.Property.PictureBox.TransparentColor, 0x80000000 | kRed);
    EXPECT_EQ(BodySize(*q), BodySize(*p));
    // The sizes must agree before the bytes are compared, or memcmp could read past the end of the
    // shorter block.
    ASSERT_EQ(q->m_ObjectData.InherentDataSize, bytes.size());
    EXPECT_EQ(std::memcmp(q->m_pInherentData, bytes.data(), bytes.size()), 0);
}

namespace
{

constexpr COLORREF kMagenta = RGB(200, 0, 200);

// A w x h bitmap: green left half, magenta right half.
void MakeBitmap(CBitmap& bitmap, int w, int h)
{
    // The bitmap is made compatible with the screen. A fresh memory DC holds a monochrome bitmap,
    // and one made compatible with it would lose both colours.
    CClientDC screen(nullptr);
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, w, h));
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, w / 2, h, kGreen);
    // The width is w - w / 2 rather than w / 2, so that an odd width leaves no unpainted column at
    // the right.
    mem.FillSolidRect(w / 2, 0, w - w / 2, h, kMagenta);
    // Takes the bitmap out of the DC again, since a bitmap can be selected into only one DC at a
    // time and the dialog uses it next.
    mem.SelectObject(pOld);
}

} // namespace

TEST_F(PicturePagesTest, TheTransparencyDialogPlacesScrollsAndPicks)
{
    // Holds a bitmap's size and which scroll bars that size should bring up. The four cases cover
    // each combination of the two directions.
    struct Case
    {
        const char* name;
        int w, h;
        bool bHorz, bVert;
    };
    // The area is 286 x 173 dialog units: about 429 x 281 pixels.
    const Case cases[] = {
        {"fits: centred, no scrolling", 100, 80, false, false},
        {"wider only", 1200, 60, true, false},
        {"taller only", 60, 1200, false, true},
        {"wider and taller", 1200, 1200, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBitmap bitmap;
        MakeBitmap(bitmap, c.w, c.h);
        // The dialog opens with blue, which the bitmap does not contain, so the magenta found
        // later must come from the click.
        CTransparencyDialog dlg(0x80000000 | kBlue, &bitmap);
        const INT_PTR r = RunModal(dlg, [&] {
            PumpPending();
            EXPECT_EQ(CheckState(dlg, IDC_TRANSPARENT_ON), BST_CHECKED);
            CWnd* pHolder = dlg.GetPictureHolder();
            ASSERT_NE(pHolder, nullptr);
            EXPECT_EQ(pHolder->GetDlgCtrlID(), static_cast<int>(IDC_TRANSPARENT_AREA));
            CImagePreviewWnd* pPreview = dlg.GetPreview();
            // The scrolling window exists only when the picture is too large in at least one
            // direction; otherwise the frame holds the picture directly.
            EXPECT_EQ(pPreview != nullptr, c.bHorz || c.bVert);
            CRect holder;
            pHolder->GetWindowRect(&holder);
            dlg.ScreenToClient(&holder);
            if (!c.bHorz && !c.bVert)
            {
                // The frame adds one edge on each side, so with an edge of 2 the 100 x 80 picture
                // has a holder of 104 x 84.
                const int edge = GetSystemMetrics(SM_CXEDGE);
                EXPECT_EQ(holder.Width(), c.w + 2 * edge);
                EXPECT_EQ(holder.Height(), c.h + 2 * edge);
                SaveDialogScreenshot(dlg, TIVANE_BINARY_DIR "/ui-properties-transparency-866-centred.png");
            }
            if (pPreview != nullptr)
            {
                CRect client;
                pPreview->GetClientRect(&client);
                // Pairs each bar with the picture's extent and the visible extent in its
                // direction. A bar that should be off is skipped, as its values have no meaning
                // here.
                for (const auto& [nBar, bOn, nMax, nPage] :
                     {std::tuple{SB_HORZ, c.bHorz, c.w, client.Width()}, {SB_VERT, c.bVert, c.h, client.Height()}})
                {
                    SCROLLINFO si{};
                    si.cbSize = sizeof si;
                    pPreview->GetScrollInfo(nBar, &si, SIF_ALL);
                    if (bOn)
                    {
                        EXPECT_EQ(si.nMax, nMax);
                        EXPECT_EQ(static_cast<int>(si.nPage), nPage);
                    }
                }
                // A page down moves half the client extent; the end stops at the last page.
                CWnd& picture = dlg.GetPicture();
                if (c.bHorz)
                {
                    pPreview->OnHScroll(SB_PAGEDOWN, 0, nullptr);
                    CRect rc;
                    picture.GetWindowRect(&rc);
                    pPreview->ScreenToClient(&rc);
                    // Scrolling moves the picture's window inside the preview, so its left edge,
                    // seen from the preview, is the negative scroll position. A client width of
                    // 400 would give -200 after one page.
                    EXPECT_EQ(rc.left, -(client.Width() / 2));
                    for (int i = 0; i < 20; ++i)
                        pPreview->OnHScroll(SB_LINEDOWN, 0, nullptr);
                    // Far more steps than the picture needs, to show that the position stops at w
                    // less the client width: with 1200 and a client width of 400 it would be 800.
                    for (int i = 0; i < 20; ++i)
                        pPreview->OnHScroll(SB_PAGEDOWN, 0, nullptr);
                    picture.GetWindowRect(&rc);
                    pPreview->ScreenToClient(&rc);
                    EXPECT_EQ(rc.left, -(c.w - client.Width()));
                    // Dragging the thumb follows it; other codes change nothing.
                    pPreview->OnHScroll(SB_THUMBTRACK, 100, nullptr);
                    pPreview->OnHScroll(SB_ENDSCROLL, 0, nullptr);
                    picture.GetWindowRect(&rc);
                    pPreview->ScreenToClient(&rc);
                    // The thumb position is taken as pixels, so 100 moves the picture 100 to the
                    // left.
                    EXPECT_EQ(rc.left, -100);
                }
                if (c.bVert)
                {
                    for (int i = 0; i < 40; ++i)
                        pPreview->OnVScroll(SB_PAGEDOWN, 0, nullptr);
                    // One line back from the end shows that the position itself was limited. Had
                    // it run on past the end, a single step up would leave the picture where it
                    // was.
                    pPreview->OnVScroll(SB_LINEUP, 0, nullptr);
                    CRect rc;
                    picture.GetWindowRect(&rc);
                    pPreview->ScreenToClient(&rc);
                    EXPECT_EQ(rc.top, -(c.h - client.Height() - CImagePreviewWnd::kLineStep));
                }
                if (c.bHorz && c.bVert)
                    SaveDialogScreenshot(dlg, TIVANE_BINARY_DIR "/ui-properties-transparency-866-scrolling.png");
            }
            // A click near the far corner, scrolled into view, picks the right half's colour.
            ClickPicture(dlg, QPoint(c.w - 10, c.h - 10));
            // The dropper over the picture.
            EXPECT_EQ(dlg.GetPicture().GetWidget()->cursor().shape(), Qt::BitmapCursor);
            EXPECT_TRUE(SwatchShown(dlg, IDC_TRANSPARENT_COLOR));
            auto* pColor = dynamic_cast<CColorButton*>(dlg.GetDlgItem(IDC_TRANSPARENT_COLOR));
            ASSERT_NE(pColor, nullptr);
            EXPECT_EQ(pColor->GetColor(), kMagenta);
            // Unticking must win over the colour just picked: the swatch goes away and the value
            // after OK is 0.
            ClickBox(dlg, IDC_TRANSPARENT_ON);
            EXPECT_FALSE(SwatchShown(dlg, IDC_TRANSPARENT_COLOR));
            ClickItem(dlg, IDOK);
        });
        EXPECT_EQ(r, IDOK);
        EXPECT_EQ(dlg.GetValue(), 0u);
    }
}

TEST_F(PicturePagesTest, Screenshots)
{
    const std::vector<BYTE> bmp = HalvesBmp(120, 90);
    AddPicture(bmp, CSize(120, 90));
    RunPage<CPictureConfig>([](CPictureConfig&, CPropertySheet& sheet) {
        EXPECT_TRUE(SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/ui-properties-picture-410.png"));
        ClickItem(sheet, IDCANCEL);
    });
    // Each page gets a new document holding only elements of its own kind, so that the sheet opens
    // with the page that is to be pictured.
    NewDocument();
    AddPicture(BoxMetafile(200, 100), CSize(200, 100));
    RunPage<CMetafileConfig>([](CMetafileConfig&, CPropertySheet& sheet) {
        EXPECT_TRUE(SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/ui-properties-metafile-948.png"));
        ClickItem(sheet, IDCANCEL);
    });
    NewDocument();
    AddFigure(ElementKind::TextBox, CRect(100, 100, 200, 150), kRed, kBlue);
    AddFigure(ElementKind::Ellipse, CRect(300, 100, 400, 150), kRed, kGreen);
    RunPage<CMultiFigureConfig>([](CMultiFigureConfig&, CPropertySheet& sheet) {
        EXPECT_TRUE(SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/ui-properties-multi-figure-828.png"));
        ClickItem(sheet, IDCANCEL);
    });
    NewDocument();
    AddFigure(ElementKind::Line, CRect(100, 100, 300, 100), kRed, kNone);
    AddFigure(ElementKind::Line, CRect(100, 200, 300, 200), kRed, kNone);
    CMultiLineConfig page(Head());
    RunOwn<CMultiLineConfig>(page, [](CMultiLineConfig&, CPropertySheet& sheet) {
        EXPECT_TRUE(SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/ui-properties-multi-line-829.png"));
        ClickItem(sheet, IDCANCEL);
    });
}

TEST_F(PicturePagesTest, APictureClaimingAHugeSizeIsNotCopiedForTheTransparencyDialog)
{
    // A bitmap header claiming 30000 x 30000 pixels over a few bytes.
    std::vector<BYTE> bytes = HalvesBmp(4, 4);
    // In a bitmap file the width is at byte 18 and the height at byte 22, low byte first. 0x30,
    // 0x75 reads as 0x7530 = 30000. The upper two bytes of each are already 0, as both were 4.
    for (size_t offset : {size_t(18), size_t(22)})
    {
        bytes[offset] = 0x30;
        bytes[offset + 1] = 0x75;
    }
    COlvoObject* p = AddPicture(bytes, CSize(50, 50));
    // Makes sure the claimed size is believed at this point. At 4 bytes a pixel, a copy of such a
    // picture would take 3.6 billion bytes.
    ASSERT_EQ(p->GetPictureSize(), CSize(30000, 30000));
    const std::vector<ObjectData> before = Records();
    EXPECT_EQ(RunPage<CPictureConfig>([](CPictureConfig& page, CPropertySheet& sheet) {
                  ClickItem(page, IDC_PIC_TRANSPARENT_BUTTON);
                  PumpPending();
                  // Had the transparency dialog opened, it would now be the active modal window in
                  // place of the sheet.
                  EXPECT_EQ(QApplication::activeModalWidget(), sheet.GetWidget());
                  EXPECT_FALSE(page.GetChosenTransparency().has_value());
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    ExpectRecords(before);
}

// A sheet that opens on the position-and-size page, the page it was last
// closed on, makes that page too: left untouched, it must not put back
// the size it showed over the picture page's new scale.
TEST_F(PicturePagesTest, AScaleIsKeptWhenTheSheetOpenedOnThePositionAndSizePage)
{
    const std::vector<BYTE> wide = HalvesBmp(400, 100);
    COlvoObject* p = AddPicture(wide, CSize(400, 100));
    // Closing the sheet on this page is what makes the next sheet open there first.
    EXPECT_EQ(RunPage<CObjectSize>([](CObjectSize&, CPropertySheet& sheet) { ClickItem(sheet, IDOK); }), IDOK);
    EXPECT_EQ(RunPage<CPictureConfig>([](CPictureConfig& page, CPropertySheet& sheet) {
                  // Confirms that the other page really has a window in this sheet. If it had not
                  // been made, it would write nothing on OK and the test would pass without
                  // showing anything.
                  EXPECT_NE(FindPage<CObjectSize>(sheet)->GetSafeHwnd(), nullptr);
                  TypeInto(page, IDC_PIC_SCALE_WIDTH, "50");
                  PumpPending();
                  ClickItem(sheet, IDOK);
              }),
              IDOK);
    // 50 percent of 400 is 200, and the height stays at 100; a width of 400 here would mean the
    // untouched page wrote its old size over the new one.
    EXPECT_EQ(BodySize(*p), SizedBody(*p, 200, 100));
}

} // namespace picture_pages_test
