// The rich-text frame through the drawing entry: its frame, then its text
// laid out at 100 % and scaled, at each zoom and colour mode.
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "model/richtext/RichTextBox.h"
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// This file's own names, apart from those of the files built with it.
namespace rich_text_frame_test
{

namespace
{

// Two fonts, three colours, bold, italic, underline, strike, an indent and
// Japanese text as code page 932 bytes ("日本語", "テスト").
const char kRtf[] =
    "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 "
    "\\'82\\'6f\\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}{\\f1\\fswiss\\fcharset0 Arial;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red255\\green255\\blue255;}"
    "\\pard\\li240\\f0\\fs20 \\'93\\'fa\\'96\\'7b\\'8c\\'ea \\cf1\\b bold\\b0\\cf0  \\i italic\\i0\\par "
    "\\pard\\cf2\\ul under\\ulnone  \\strike gone\\strike0\\cf3  white\\cf0  \\f1\\fs24 Latin "
    "\\f0\\'83\\'65\\'83\\'58\\'83\\'67\\par}";

std::unique_ptr<COlvoObject> MakeFrame()
{
    auto e = MakeFigure(ElementKind::RichTextBox, {8, 8, 152, 92}, RGB(0, 0, 128), RGB(255, 255, 224));
    std::memset(&e->m_ObjectData.Property, 0, sizeof e->m_ObjectData.Property);
    e->SetTextMargin(RECT{4, 4, 4, 4});
    CRichTextBox* pBox = CreateRichTextBoxFor(*e, nullptr);
    const QByteArray rtf(kRtf);
    const std::vector<BYTE> record = StoreToBytes([&](CArchive& ar) {
        ar << static_cast<std::int32_t>(100) << static_cast<std::int32_t>(0) << static_cast<std::int32_t>(0)
           << static_cast<std::int32_t>(rtf.size());
        ar.Write(rtf.constData(), static_cast<UINT>(rtf.size()));
    });
    LoadFromBytes(record, [&](CArchive& ar) { pBox->Serialize(ar); });
    return e;
}

class RichTextFrameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureQtApp();
        RegisterKindPainters();
    }
};

TEST_F(RichTextFrameTest, GoldenImagesAtEachZoomAndMode)
{
    ExpectGoldenShape("richtext", "frame", {160, 100}, MakeFrame);
}

TEST_F(RichTextFrameTest, WithoutContentsOnlyTheFrameIsDrawn)
{
    auto withText = MakeFrame();
    auto without = MakeFrame();
    const QImage a = DrawGoldenPicture(*withText, {160, 100}, 100, DrawModeColor, true);
    const QImage b = DrawGoldenPicture(*without, {160, 100}, 100, DrawModeColor, false);
    const QImage frameOnly = [&] {
        auto e = MakeFrame();
        AttachRichTextBox(*e, nullptr);
        return DrawGoldenPicture(*e, {160, 100}, 100, DrawModeColor, true);
    }();
    EXPECT_EQ(b, frameOnly);
    EXPECT_NE(a, b);
}

} // namespace

} // namespace rich_text_frame_test
