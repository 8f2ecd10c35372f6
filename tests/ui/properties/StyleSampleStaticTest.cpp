// The style sample: white with a one-pixel margin, the block's fill and
// text colour, the default face put into empty faces, a size of 0 fitted to
// the box, and the vertical face turning the text for the vertical
// directions.
#include "ui/properties/StyleSampleStatic.h"

#include "framework/win/Dialog.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace style_sample_static_test
{

namespace
{

constexpr COLORREF kFill = RGB(255, 255, 0);

StyleData SampleStyle(int nSize)
{
    StyleData s{};
    s.FontSize = static_cast<SHORT>(nSize);
    s.TextColor = RGB(0, 0, 0);
    s.BackColor = CLR_NONE;
    s.Background = kFill;
    s.AlignHorz = 1;
    s.AlignVert = 1;
    return s;
}

// The box around the pixels of the text colour.
QRect Ink(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 80)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

class StyleSampleStaticTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        CDialogTemplate t;
        t.strCaption = J("見本");
        t.dwStyle = WS_POPUP | WS_CAPTION | WS_VISIBLE;
        t.cx = 200;
        t.cy = 120;
        ASSERT_TRUE(dlg.CreateIndirect(t, nullptr));
        ASSERT_TRUE(sample.Create(J("あいう").GetString(), WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 90), &dlg, 1047));
    }
    void TearDown() override { dlg.DestroyWindow(); }

    QImage Shot(const StyleData& style, int nDirection = 0)
    {
        sample.SetStyle(style);
        sample.SetDirection(nDirection);
        PumpPending();
        return sample.GetWidget()->grab().toImage();
    }

    CDialog dlg;
    CStyleSampleStatic sample;
};

TEST_F(StyleSampleStaticTest, TheSampleShowsTheBlockOnWhiteWithTheDefaultFaceFilledIn)
{
    const QImage image = Shot(SampleStyle(120));
    ASSERT_EQ(image.size(), QSize(200, 80));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(199, 79)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(255, 255, 0));
    const QRect ink = Ink(image);
    ASSERT_FALSE(ink.isEmpty());
    // Centred both ways.
    EXPECT_NEAR(ink.center().x(), 100, 6);
    EXPECT_NEAR(ink.center().y(), 40, 6);
    EXPECT_EQ(CString(sample.GetStyle().Japan.Name), GetDefaultNormalFont());
    EXPECT_EQ(sample.GetStyle().Japan.CharSet, 128);
    EXPECT_EQ(CString(sample.GetStyle().AlNum.Name), GetDefaultNormalFont());
    image.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-style-sample.png"));

    // A changed text repaints.
    sample.SetWindowText(J("あ").GetString());
    PumpPending();
    EXPECT_LT(Ink(sample.GetWidget()->grab().toImage()).width(), ink.width());
}

TEST_F(StyleSampleStaticTest, SizeZeroFitsTheBoxAndVerticalDirectionsTurnTheText)
{
    const QRect small = Ink(Shot(SampleStyle(80)));
    const QRect fitted = Ink(Shot(SampleStyle(0)));
    ASSERT_FALSE(small.isEmpty());
    EXPECT_GT(fitted.height(), small.height() * 3 / 2);
    // The fitted size is for the painting only.
    EXPECT_EQ(sample.GetStyle().FontSize, 0);

    const QRect across = Ink(Shot(SampleStyle(120), 0));
    EXPECT_GT(across.width(), across.height());
    for (int nDirection : {1, 4, 5})
    {
        SCOPED_TRACE(nDirection);
        const QRect down = Ink(Shot(SampleStyle(120), nDirection));
        EXPECT_GT(down.height(), down.width());
    }
}

} // namespace

} // namespace style_sample_static_test
