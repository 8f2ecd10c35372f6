/*
 * Writes a PDF with one page for each metafile. The document is built in memory first, with every
 * page opened, drawn and closed in turn; only then is the output file opened, and closing it
 * decides success.
 */
#include "foundation/image/PdfWriter.h"

#include "framework/pdf/PdfDocument.h"

namespace
{
constexpr double kPageScale = 0.747;
constexpr double kPictureScale = 0.995;
constexpr double kOffset = 2.0;
} // namespace

int SaveAsPdfPage(CPdfDocument& pdf, const CString& metafilePath)
{
    RECT rc;
    if (!CPdfDocument::GetLogMetafileSize(metafilePath, rc))
        return -1;
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    double pw = w * kPageScale, ph = h * kPageScale;
    pdf.SetBBox(CPdfDocument::BoxMedia, 0.0, 0.0, pw, ph);
    double iw = pw * kPictureScale, ih = ph * kPictureScale;
    // A 1000 by 500 metafile gives a page of 747 by 373.5 and a picture width of 743.265. The
    // picture fits by width if its scaled height stays within ih, otherwise by height.
    double r = iw / pw;
    if (r * ph <= ih)
    {
        double ht = r * ph;
        double y = (ih - ht) * 0.5;
        pdf.InsertMetafile(metafilePath, kOffset, y, iw, 0.0);
        pdf.SetStrokeColor(CPdfDocument::NoColor);
        return pdf.Rectangle(kOffset, y, iw, ht, 4) ? 1 : 0;
    }
    double wd = (ih / ph) * pw;
    double x = (iw - wd) * 0.5;
    pdf.InsertMetafile(metafilePath, x, kOffset, 0.0, ih);
    pdf.SetStrokeColor(CPdfDocument::NoColor);
    return pdf.Rectangle(x, kOffset, wd, ih, 4) ? 1 : 0;
}

bool SaveAsPdf(const CStringArray& metafiles, const CString& outputPath, int* pnWriteError, const CString& title)
{
    // Cleared first, so a failure before the file is closed returns false with 0 here; only a
    // failed CloseFile stores a code.
    if (pnWriteError != nullptr)
        *pnWriteError = 0;
    CPdfDocument pdf;
    if (!pdf.CreateNew())
        return false;
    pdf.SetPageCoords(1);
    pdf.SetTitle(title);
    for (INT_PTR i = 0; i < metafiles.GetSize(); ++i)
    {
        pdf.Append();
        SaveAsPdfPage(pdf, metafiles[i]);
        pdf.EndPage();
    }
    if (!pdf.HaveOpenDoc() || !pdf.OpenOutputFile(outputPath))
        return false;
    // Writing can still fail (disk full, file taken away): that is a
    // failure too, not a success.
    if (pdf.CloseFile())
        return true;
    if (pnWriteError != nullptr)
        *pnWriteError = pdf.GetWriteError();
    return false;
}
