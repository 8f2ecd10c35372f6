// PDF export: one page per metafile, the media box from the metafile's
// size, empty pages for unreadable metafiles, failure reported to the caller.
// The PDF is read back with poppler's pdfinfo.
#include "foundation/PdfWriter.h"

#include "framework/core/MulDiv.h"
#include "framework/gdi/MetaFileDC.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A w x h pixel page (frame given) with a frame, a cross and a line of text.
CString WritePage(const QTemporaryDir& dir, const char* name, int w, int h)
{
    // Qt gives the folder as a wide string, while the metafile call takes the path as local 8-bit
    // text, so it is converted here. PdfInfo converts it back the same way.
    CString path((dir.path() + "/" + name).toLocal8Bit().constData());
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    int dpi = screen.GetDeviceCaps(LOGPIXELSX);
    // The frame is in hundredths of a millimetre: 1000 pixels at 96 dpi give 1000 * 2540 / 96 =
    // 26458, about 264.6 mm.
    RECT frame{0, 0, MulDiv(w, 2540, dpi), MulDiv(h, 2540, dpi)};
    CMetaFileDC mf;
    EXPECT_TRUE(mf.CreateEnhanced(nullptr, path.GetString(), &frame, nullptr));
    mf.Rectangle(0, 0, w, h);
    mf.MoveTo(0, 0);
    mf.LineTo(w, h);
    mf.TextOut(20, 20, CString("Tivane page"));
    HENHMETAFILE hemf = mf.CloseEnhanced();
    EXPECT_NE(hemf, nullptr);
    // Deleting the handle of a metafile made on disk leaves the file there, so the returned path
    // still names it for SaveAsPdf.
    DeleteEnhMetaFile(hemf);
    return path;
}

// An empty result stands for a missing tool, and the callers skip their PDF checks on it.
QString PdfInfo(const CString& pdf)
{
    QString tool = QStandardPaths::findExecutable("pdfinfo");
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {QString::fromLocal8Bit(pdf.GetString())});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// -1 when no page count is found, which cannot equal an expected count.
int Pages(const QString& info)
{
    QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// A 1000 pixel side must come out as 1000 * 0.747 = 747 points. SaveAsPdf is asserted before the
// tool is looked for, so its result counts even where pdfinfo is missing.
TEST(PdfWriter, PageSizeIsTheMetafileSizeTimes0747)
{
    QTemporaryDir dir;
    CStringArray pages;
    pages.Add(WritePage(dir, "p1.emf", 1000, 1000));
    CString out((dir.path() + "/out.pdf").toLocal8Bit().constData());
    ASSERT_TRUE(SaveAsPdf(pages, out));
    QString info = PdfInfo(out);
    if (info.isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    EXPECT_EQ(Pages(info), 1);
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+747 x 747 pts"))) << info.toStdString();
}

// The unreadable path stands between two good ones: a writer that dropped it would give 2 pages,
// one that stopped there 1.
TEST(PdfWriter, UnreadableMetafileLeavesAnEmptyPageAndTheRestFollow)
{
    QTemporaryDir dir;
    CStringArray pages;
    pages.Add(WritePage(dir, "a.emf", 400, 200));
    pages.Add(CString((dir.path() + "/missing.emf").toLocal8Bit().constData()));
    pages.Add(WritePage(dir, "b.emf", 200, 400));
    CString out((dir.path() + "/out.pdf").toLocal8Bit().constData());
    ASSERT_TRUE(SaveAsPdf(pages, out));
    QString info = PdfInfo(out);
    if (info.isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    EXPECT_EQ(Pages(info), 3);
    // pdfinfo reports the first page's size (298.8 x 149.4, in whole points).
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+299 x 149 pts"))) << info.toStdString();
}

// Needs no pdfinfo: success and an existing file are enough here.
TEST(PdfWriter, EmptyListStillWritesADocument)
{
    QTemporaryDir dir;
    CString out((dir.path() + "/empty.pdf").toLocal8Bit().constData());
    EXPECT_TRUE(SaveAsPdf(CStringArray(), out));
    EXPECT_TRUE(QFile::exists(QString::fromLocal8Bit(out.GetString())));
}

// The temporary folder has no such subfolders, so the output cannot be created. The page itself is
// readable, which leaves the output as the cause.
TEST(PdfWriter, OutputThatCannotBeOpenedIsAFailure)
{
    QTemporaryDir dir;
    CStringArray pages;
    pages.Add(WritePage(dir, "p.emf", 100, 100));
    CString out((dir.path() + "/no/such/folder/out.pdf").toLocal8Bit().constData());
    EXPECT_FALSE(SaveAsPdf(pages, out));
}
