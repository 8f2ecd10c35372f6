// Lays out the program's guide (an HTML page of the source tree) as the PDF
// document that Help opens: GuidePdfGen <page.html> <font file> <out.pdf>.
// The font is given as a file so the guide looks the same on every build
// machine, whatever faces the desktop prefers.
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: GuidePdfGen page.html font.ttf out.pdf\n");
        return 2;
    }
    // A build step has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile page(QString::fromLocal8Bit(argv[1]));
    if (!page.open(QIODevice::ReadOnly))
    {
        std::fprintf(stderr, "GuidePdfGen: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString html = QString::fromUtf8(page.readAll());
    const int nFont = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[2]));
    const QStringList families = QFontDatabase::applicationFontFamilies(nFont);
    if (families.isEmpty())
    {
        std::fprintf(stderr, "GuidePdfGen: cannot load the font %s\n", argv[2]);
        return 1;
    }

    QPdfWriter writer(QString::fromLocal8Bit(argv[3]));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setCreator(QStringLiteral("Tivane"));
    const QRegularExpression title(QStringLiteral("<title>(.*)</title>"));
    writer.setTitle(title.match(html).captured(1));

    QTextDocument doc;
    QFont font(families.front());
    font.setPointSizeF(10.5);
    doc.setDefaultFont(font);
    doc.setHtml(html);
    doc.print(&writer);
    return 0;
}
