/*
 * Draws through a CDC on pages instead of a bitmap, once through a PDF writer and once through a
 * printer that prints to a PDF file. Both tests check what the device reports about itself and
 * that drawing calls are accepted; the first also looks at the finished file.
 */
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GuiApp.h"

#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace dc_page_device_test
{

TEST(DcPageDeviceTest, PdfPagesTakeTheSameCalls)
{
    QTemporaryDir dir;
    QString path = dir.filePath("page.pdf");
    {
        // The inner scope ends the drawing and then destroys the writer, so the file is complete
        // before it is read.
        QPdfWriter writer(path);
        writer.setResolution(300);
        CDC dc;
        ASSERT_TRUE(dc.CreateForPdf(&writer));
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
        EXPECT_GT(dc.GetDeviceCaps(HORZRES), 2000);
        CBrush brush(RGB(0, 128, 255));
        dc.SelectObject(&brush);
        dc.SetROP2(R2_XORPEN); // drawn as a plain copy
        dc.Rectangle(100, 100, 600, 400);
        dc.Ellipse(700, 100, 1000, 400);
        dc.IntersectClipRect(0, 0, 500, 500);
        RasterFixture src(4, 4, RGB(255, 0, 0));
        dc.StretchBlt(100, 500, 400, 400, &src.dc, 0, 0, 4, 4, SRCCOPY);
        // A page keeps no pixels to read back, even where the rectangle was just drawn.
        EXPECT_EQ(dc.GetPixel(120, 120), CLR_INVALID);
        dc.DeleteDC();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
    EXPECT_GT(f.size(), 500);
}

TEST(DcPageDeviceTest, PrinterPagesArePrinters)
{
    EnsureGuiApp(); // printers and PDF writers need an application
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // Output to a file needs no installed printer, yet the context must still report a printer,
    // not a metafile as for the PDF writer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("print.pdf"));
    CDC dc;
    ASSERT_TRUE(dc.CreateForPrinter(&printer));
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), printer.resolution());
    EXPECT_GE(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(HORZRES));
    dc.MoveTo(0, 0);
    EXPECT_TRUE(dc.LineTo(500, 500));
}

} // namespace dc_page_device_test
