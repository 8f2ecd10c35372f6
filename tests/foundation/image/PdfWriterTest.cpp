// PDF export: one page per metafile, the media box from the metafile's
// size, empty pages for unreadable metafiles, failure reported to the caller.
// The PDF is read back with poppler's pdfinfo.
#include "foundation/image/PdfWriter.h"

#include "framework/core/MulDiv.h"
#include "framework/gdi/MetaFileDC.h"
#include "tests/support/GuiApp.h"
#include "tests/support/Japanese.h"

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
    CString path((dir.path() + "/" + name).toLocal8Bit().constData());
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    int dpi = screen.GetDeviceCaps(LOGPIXELSX);
    RECT frame{0, 0, MulDiv(w, 2540, dpi), MulDiv(h, 2540, dpi)};
    CMetaFileDC mf;
    EXPECT_TRUE(mf.CreateEnhanced(nullptr, path.GetString(), &frame, nullptr));
    mf.Rectangle(0, 0, w, h);
    mf.MoveTo(0, 0);
    mf.LineTo(w, h);
    mf.TextOut(20, 20, CString("Tivane page"));
    HENHMETAFILE hemf = mf.CloseEnhanced();
    EXPECT_NE(hemf, nullptr);
    DeleteEnhMetaFile(hemf);
    return path;
}

bool HavePoppler()
{
    return !QStandardPaths::findExecutable("pdfinfo").isEmpty() &&
           !QStandardPaths::findExecutable("pdftotext").isEmpty() &&
           !QStandardPaths::findExecutable("pdffonts").isEmpty();
}

// What a poppler tool prints for the file.
QString Poppler(const char* name, const CString& pdf)
{
    QStringList args{QString::fromLocal8Bit(pdf.GetString())};
    if (QString(name) == "pdftotext")
        args << "-";
    QProcess p;
    p.start(QStandardPaths::findExecutable(name), args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfInfo(const CString& pdf)
{
    return Poppler("pdfinfo", pdf);
}

// A page with horizontal Japanese and Latin text, a vertical line and an
// underlined bold word.
CString WriteTextPage(const QTemporaryDir& dir)
{
    CString path((dir.path() + "/text.emf").toLocal8Bit().constData());
    RECT frame{0, 0, 26458, 26458}; // 1000 pixels at 96 dpi
    CMetaFileDC mf;
    EXPECT_TRUE(mf.CreateEnhanced(nullptr, path.GetString(), &frame, nullptr));
    auto font = [](int height, const char* face, int escapement, int weight, bool underline) {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfEscapement = lf.lfOrientation = escapement;
        lf.lfWeight = weight;
        lf.lfUnderline = underline;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        CString name = J(face);
        std::strncpy(lf.lfFaceName, name.GetString(), LF_FACESIZE - 1);
        return lf;
    };
    CFont horizontal, vertical, bold;
    LOGFONT lf = font(-32, "ＭＳ ゴシック", 0, FW_NORMAL, false);
    horizontal.CreateFontIndirect(&lf);
    lf = font(-32, "@ＭＳ 明朝", 2700, FW_NORMAL, false);
    vertical.CreateFontIndirect(&lf);
    lf = font(-32, "Arial", 0, FW_BOLD, true);
    bold.CreateFontIndirect(&lf);
    CFont* old = mf.SelectObject(&horizontal);
    mf.TextOut(40, 40, J("日本語のカード Tivane"));
    mf.SelectObject(&vertical);
    mf.TextOut(900, 100, J("縦書きカード、"));
    mf.SelectObject(&bold);
    mf.TextOut(40, 200, CString("Island"));
    mf.SelectObject(old);
    HENHMETAFILE hemf = mf.CloseEnhanced();
    EXPECT_NE(hemf, nullptr);
    DeleteEnhMetaFile(hemf);
    return path;
}

int Pages(const QString& info)
{
    QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST(PdfWriter, PageSizeIsTheMetafileSizeTimes0747)
{
    QTemporaryDir dir;
    CStringArray pages;
    pages.Add(WritePage(dir, "p1.emf", 1000, 1000));
    CString out((dir.path() + "/out.pdf").toLocal8Bit().constData());
    ASSERT_TRUE(SaveAsPdf(pages, out));
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    QString info = PdfInfo(out);
    EXPECT_EQ(Pages(info), 1);
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+747 x 747 pts"))) << info.toStdString();
}

TEST(PdfWriter, UnreadableMetafileLeavesAnEmptyPageAndTheRestFollow)
{
    QTemporaryDir dir;
    CStringArray pages;
    pages.Add(WritePage(dir, "a.emf", 400, 200));
    pages.Add(CString((dir.path() + "/missing.emf").toLocal8Bit().constData()));
    pages.Add(WritePage(dir, "b.emf", 200, 400));
    CString out((dir.path() + "/out.pdf").toLocal8Bit().constData());
    ASSERT_TRUE(SaveAsPdf(pages, out));
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    QString info = PdfInfo(out);
    EXPECT_EQ(Pages(info), 3);
    // pdfinfo reports the first page's size (298.8 x 149.4, in whole points).
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+299 x 149 pts"))) << info.toStdString();
}

TEST(PdfWriter, EmptyListStillWritesADocument)
{
    QTemporaryDir dir;
    CString out((dir.path() + "/empty.pdf").toLocal8Bit().constData());
    EXPECT_TRUE(SaveAsPdf(CStringArray(), out));
    EXPECT_TRUE(QFile::exists(QString::fromLocal8Bit(out.GetString())));
}

TEST(PdfWriter, OutputThatCannotBeOpenedIsAFailure)
{
    QTemporaryDir dir;
    CStringArray pages;
    pages.Add(WritePage(dir, "p.emf", 100, 100));
    CString out((dir.path() + "/no/such/folder/out.pdf").toLocal8Bit().constData());
    EXPECT_FALSE(SaveAsPdf(pages, out));
}

TEST(PdfWriter, TextStaysTextWithItsFontsEmbedded)
{
    EnsureGuiApp(); // the toolkit's font database lives with the application object
    QTemporaryDir dir;
    CStringArray pages;
    pages.Add(WriteTextPage(dir));
    CString out((dir.path() + "/text.pdf").toLocal8Bit().constData());
    ASSERT_TRUE(SaveAsPdf(pages, out));
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    QString text = Poppler("pdftotext", out);
    QString fonts = Poppler("pdffonts", out);
    EXPECT_TRUE(text.contains(QString::fromUtf8("日本語のカード Tivane"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Island")) << text.toStdString();
    // Vertical forms (ー and 、 here) are found as their characters too.
    for (const char* ch : {"縦", "書", "き", "カ", "ー", "ド", "、"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(ch))) << ch << " in " << text.toStdString();
    // Every font on the page is embedded (the "emb" column).
    QStringList rows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_GE(rows.size(), 2) << fonts.toStdString();
    for (const QString& row : rows)
        EXPECT_TRUE(row.contains(QRegularExpression("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$")))
            << row.toStdString();
}
