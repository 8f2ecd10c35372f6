// Writes the two icon libraries the program folder holds: "DorvIcon.lib",
// the program's own icons for folders and documents, and "Shell32.dll",
// system-style icons in the index order the folder views and the icon
// dialog use (drives, folders, network, recycle bin, the shortcut arrow at
// 29, ...). The artwork is our own, drawn here at 32 and 16 pixels.
// Usage: IconLibraryGen <DorvIcon.lib> <Shell32.dll>
#include "foundation/image/IconFile.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/TamblePictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{

namespace Look = TambleLook;
using Draw = std::function<void(QPainter&)>;

// Runs the same drawing twice, for 32 and for 16 pixels, and packs both pictures into one icon
// file. A drawing must therefore set the pens and brushes it needs, since each run starts with a
// fresh painter.
std::vector<BYTE> IconOf(const Draw& draw)
{
    std::vector<QImage> images;
    for (int side : {32, 16})
    {
        QImage img(side, side, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawings are written on a grid of 32 by 32 units; at 16 pixels the factor is 0.5, so the
        // point (16, 16) lands on (8, 8). The divisor is a floating one because 16 / 32 in
        // integers would be 0.
        p.scale(side / 32.0, side / 32.0);
        draw(p);
        // Painting ends before the image is stored, so that the finished picture is what goes into
        // the list.
        p.end();
        images.push_back(img);
    }
    return WriteIconFile(images);
}

// Takes an icon out of the program's resources at both sizes and packs it as IconOf does, so the
// two kinds can stand in one library.
std::vector<BYTE> ProgramIcon(UINT nID)
{
    std::vector<QImage> images;
    for (int side : {32, 16})
    {
        HICON h = static_cast<HICON>(ProgramResources().LoadImage(MAKEINTRESOURCE(nID), IMAGE_ICON, side, side, 0));
        // The picture is taken out of the handle before the handle is destroyed.
        images.push_back(GetIconImage(h));
        DestroyIcon(h);
    }
    return WriteIconFile(images);
}

// ---- shapes

void Folder(QPainter& p, const QColor& colour, bool bOpen = false)
{
    p.setPen(Look::Pen(Look::kInk, 1.2));
    // The back is a shade darker than the front, so that the strip above the front, with the tab
    // at its left, stands out.
    p.setBrush(colour.darker(115));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(14, 11);
    back.lineTo(29, 11);
    back.lineTo(29, 27);
    back.lineTo(3, 27);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(colour);
    // Both fronts cover the lower part of the back. The open one is slanted, its top edge moved 4
    // units right of its bottom edge, so it reaches x = 31, beyond the back's right side at 29.
    if (bOpen)
        p.drawPolygon(QPolygonF({QPointF(7, 15), QPointF(31, 15), QPointF(27, 27), QPointF(3, 27)}));
    else
        p.drawRect(QRectF(3, 13, 26, 14));
}

void Drive(QPainter& p, const QColor& face, const QColor& lamp)
{
    p.setPen(Look::Pen(Look::kInk, 1.2));
    p.setBrush(Look::kLight);
    // The top face is drawn first; the front below shares its edge at y = 14. The lamp comes last,
    // without an outline, so a caller that adds lines afterwards has to set a pen again.
    p.drawPolygon(QPolygonF({QPointF(4, 14), QPointF(9, 9), QPointF(30, 9), QPointF(28, 14)}));
    p.setBrush(face);
    p.drawRect(QRectF(3, 14, 25, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(lamp);
    p.drawEllipse(QPointF(23, 19), 1.8, 1.8);
}

void Screen(QPainter& p, const QRectF& r)
{
    p.setPen(Look::Pen(Look::kInk, 1.2));
    p.setBrush(Look::kLight);
    p.drawRect(r);
    p.setBrush(Look::kBlue);
    // The picture is the frame's rectangle drawn in by 2 units on each side: (5, 3, 22, 17) leaves
    // (7, 5, 18, 13). The ink pen stays set, and Computer and the desktop icon go on drawing with
    // it.
    p.drawRect(r.adjusted(2, 2, -2, -2));
}

void Computer(QPainter& p, qreal x = 0, qreal y = 0, qreal s = 1)
{
    // The shape has fixed coordinates on the full grid; moving and scaling the painter places
    // smaller copies. With (13, 12, 0.6) the screen's left edge is at 13 + 5 * 0.6 = 16 and the
    // base ends at 12 + 29 * 0.6 = 29.4. Restoring brings back the scale set by IconOf, and the
    // caller's pen and brush with it.
    p.save();
    p.translate(x, y);
    p.scale(s, s);
    Screen(p, QRectF(5, 3, 22, 17));
    p.setBrush(Look::kGrey);
    p.drawRect(QRectF(13, 20, 6, 3));
    p.setBrush(Look::kLight);
    p.drawRect(QRectF(4, 23, 24, 6));
    p.restore();
}

void Globe(QPainter& p, const QPointF& c, qreal r)
{
    p.setPen(Look::Pen(Look::kInk, 1.2));
    p.setBrush(Look::kPaleBlue);
    p.drawEllipse(c, r, r);
    p.setPen(Look::Pen(Look::kGreen, 1.5));
    // Without a brush the narrow ellipse, 0.45 of the radius wide to each side, is a meridian line
    // and leaves the globe's fill showing.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
}

void Disc(QPainter& p)
{
    p.setPen(Look::Pen(Look::kInk, 1.2));
    p.setBrush(QColor(0xD8, 0xD8, 0xE8));
    p.drawEllipse(QPointF(16, 16), 12, 12);
    // The hub is painted in the paper colour, not cut out, so it is opaque over any background.
    p.setBrush(Look::kPaper);
    p.drawEllipse(QPointF(16, 16), 3, 3);
}

void Floppy(QPainter& p, const QColor& body)
{
    p.setPen(Look::Pen(Look::kInk, 1.2));
    p.setBrush(body);
    // Five corners rather than four: the step from (25, 4) to (28, 7) is the cut corner at the top
    // right.
    p.drawPolygon(QPolygonF({QPointF(5, 4), QPointF(25, 4), QPointF(28, 7), QPointF(28, 28), QPointF(5, 28)}));
    p.setBrush(Look::kLight);
    p.drawRect(QRectF(10, 4, 12, 8));
    p.setBrush(Look::kPaper);
    p.drawRect(QRectF(9, 17, 15, 11));
}

void Bin(QPainter& p, bool bFull)
{
    p.setPen(Look::Pen(Look::kInk, 1.2));
    // The papers go in before the bin: they reach down to y = 11 and 12 while the bin starts at y
    // = 10, so its front hides their lower edges and they seem to stick out of it.
    if (bFull)
    {
        p.setBrush(Look::kPaper);
        p.drawRect(QRectF(10, 3, 9, 8));
        p.setBrush(Look::kCard);
        p.drawRect(QRectF(15, 5, 9, 7));
    }
    p.setBrush(Look::kLight);
    p.drawPolygon(QPolygonF({QPointF(7, 10), QPointF(25, 10), QPointF(23, 29), QPointF(9, 29)}));
    p.setPen(Look::Pen(Look::kGrey, 1.2));
    for (qreal x : {12.0, 16.0, 20.0})
        p.drawLine(QPointF(x, 13), QPointF(x, 26));
}

void Tile(QPainter& p, const QColor& colour)
{
    // The colour may be transparent, in which case just the rounded outline is added over what is
    // already there; the control panel icon uses it so.
    p.setPen(Look::Pen(Look::kInk, 1.2));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 5, 5);
}

void WindowFrame(QPainter& p)
{
    p.setPen(Look::Pen(Look::kInk, 1.2));
    p.setBrush(Look::kPaper);
    p.drawRect(QRectF(3, 5, 26, 22));
    p.setBrush(Look::kBlue);
    // The title bar is laid over the top 5 units of the frame. The function has the shape of a
    // Draw, so it can stand in the icon table by itself.
    p.drawRect(QRectF(3, 5, 26, 5));
}

// The shortcut arrow: a white box with a curved arrow, low on the left, the
// rest clear so that it lies over any icon.
void ShortcutArrow(QPainter& p)
{
    p.setPen(Look::Pen(Look::kInk, 1));
    p.setBrush(Look::kPaper);
    p.drawRect(QRectF(1, 19, 12, 12));
    p.setPen(Look::Pen(Look::kInk, 2));
    // drawPath also fills with the current brush, so the brush is cleared to leave the shaft a
    // plain curve. The head is the opposite case: filled, without an outline.
    p.setBrush(Qt::NoBrush);
    QPainterPath arrow;
    arrow.moveTo(4, 28);
    arrow.quadTo(4, 23, 10, 22.5);
    p.drawPath(arrow);
    p.setPen(Qt::NoPen);
    p.setBrush(Look::kInk);
    p.drawPolygon(QPolygonF({QPointF(8, 20), QPointF(12, 22.5), QPointF(8, 25)}));
}

// Index order of the system's icon library.
std::vector<Draw> ShellIcons()
{
    // An entry's position is its index in the written library, and CShellIconCache asks for icons
    // by these numbers, 29 and 39 among them. Putting an entry in or taking one out shifts those
    // after it; new icons belong at the end.
    std::vector<Draw> icons = {
        /* 0 unknown file */ [](QPainter& p) { Look::Page(p, QRectF(7, 3, 18, 26), false); },
        /* 1 document */ [](QPainter& p) { Look::Page(p, QRectF(7, 3, 18, 26), true); },
        /* 2 program */ WindowFrame,
        /* 3 folder */ [](QPainter& p) { Folder(p, Look::kCard); },
        /* 4 open folder */ [](QPainter& p) { Folder(p, Look::kCard, true); },
        /* 5 large floppy */ [](QPainter& p) { Floppy(p, Look::kGrey); },
        /* 6 floppy */ [](QPainter& p) { Floppy(p, Look::kBlue); },
        /* 7 removable drive */ [](QPainter& p) { Drive(p, Look::kLight, Look::kOrange); },
        /* 8 hard disk */ [](QPainter& p) { Drive(p, Look::kGrey, Look::kGreen); },
        /* 9 network drive */
        [](QPainter& p) {
            // The hard disk's picture with a cable added: a short drop from the case and a line
            // along the bottom.
            Drive(p, Look::kGrey, Look::kGreen);
            p.setPen(Look::Pen(Look::kInk, 2));
            p.drawLine(QPointF(15, 24), QPointF(15, 30));
            p.drawLine(QPointF(6, 30), QPointF(26, 30));
        },
        /* 10 disconnected network drive */
        [](QPainter& p) {
            // The lamp takes the colour of the case, so it looks unlit, and a red cross lies where
            // the network drive has its cable.
            Drive(p, Look::kGrey, Look::kGrey);
            p.setPen(Look::Pen(Look::kRed, 2.5));
            p.drawLine(QPointF(8, 25), QPointF(22, 31));
            p.drawLine(QPointF(22, 25), QPointF(8, 31));
        },
        /* 11 CD */ Disc,
        /* 12 memory disk */
        [](QPainter& p) {
            Drive(p, Look::kGreen, Look::kCard);
            // The loop below draws five pins, at x = 6, 10, 14, 18 and 22, which make the drive
            // look like a chip.
            p.setPen(Look::Pen(Look::kInk, 1));
            for (qreal x = 6; x < 26; x += 4)
                p.drawLine(QPointF(x, 24), QPointF(x, 28));
        },
        /* 13 entire network */ [](QPainter& p) { Globe(p, QPointF(16, 16), 13); },
        /* 14 network globe */
        [](QPainter& p) {
            // Smaller than the globe of icon 13 and moved up and left, to leave room for the line
            // at the lower right.
            Globe(p, QPointF(14, 14), 11);
            p.setPen(Look::Pen(Look::kInk, 2));
            p.drawLine(QPointF(24, 22), QPointF(30, 30));
        },
        /* 15 my computer */ [](QPainter& p) { Computer(p); },
        /* 16 printer */
        [](QPainter& p) {
            // Drawn from back to front: the body covers the foot of the upper sheet, and the lower
            // sheet lies over the body.
            p.setPen(Look::Pen(Look::kInk, 1.2));
            p.setBrush(Look::kPaper);
            p.drawRect(QRectF(9, 3, 14, 12));
            p.setBrush(Look::kLight);
            p.drawRect(QRectF(3, 14, 26, 12));
            p.setBrush(Look::kPaper);
            p.drawRect(QRectF(8, 22, 16, 7));
        },
        /* 17 network neighbourhood */
        [](QPainter& p) {
            // Two computers at 0.6 size. The first one's base ends at y = 29 * 0.6 = 17.4, so the
            // cable starts just under it at 18, goes down and turns towards the second.
            Computer(p, 0, 0, 0.6);
            Computer(p, 13, 12, 0.6);
            p.setPen(Look::Pen(Look::kInk, 1.5));
            p.drawLine(QPointF(10, 18), QPointF(10, 28));
            p.drawLine(QPointF(10, 28), QPointF(14, 28));
        },
        /* 18 workgroup */
        [](QPainter& p) {
            // Half size lets three fit: the upper one ends at y = 14.5 and the lower two begin at
            // 14 + 3 * 0.5 = 15.5.
            Computer(p, 8, 0, 0.5);
            Computer(p, 0, 14, 0.5);
            Computer(p, 16, 14, 0.5);
        },
        /* 19 programs */ [](QPainter& p) { Folder(p, Look::kPaleBlue); },
        /* 20 documents */
        [](QPainter& p) {
            Folder(p, Look::kCard);
            // The page comes after the folder so that it lies on the folder's front.
            Look::Page(p, QRectF(11, 4, 12, 16), true);
        },
        /* 21 settings */
        [](QPainter& p) {
            Tile(p, Look::kLight);
            p.setPen(Look::Pen(Look::kInk, 3));
            p.drawLine(QPointF(9, 23), QPointF(23, 9));
            p.setPen(Look::Pen(Look::kInk, 1.5));
            p.setBrush(Look::kGrey);
            // The knob is drawn after the bar and covers its upper end.
            p.drawEllipse(QPointF(22, 10), 4, 4);
        },
        /* 22 find */
        [](QPainter& p) {
            p.setPen(Look::Pen(Look::kInk, 2));
            p.setBrush(Look::kPaleBlue);
            p.drawEllipse(QPointF(13, 13), 8, 8);
            p.setPen(Look::Pen(Look::kInk, 4));
            // The lens meets the diagonal at about 13 + 8 * 0.71 = 18.7, so a handle from (19, 19)
            // joins its rim.
            p.drawLine(QPointF(19, 19), QPointF(28, 28));
        },
        /* 23 help */
        [](QPainter& p) {
            p.setPen(Look::Pen(Look::kInk, 1.2));
            p.setBrush(Look::kBlue);
            p.drawEllipse(QPointF(16, 16), 13, 13);
            p.setPen(Look::Pen(Look::kPaper, 3));
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, from three o'clock, with negative
            // spans clockwise. This one starts at the left, passes over the top and ends at the
            // lower right, above the stem.
            p.drawArc(QRectF(11, 7, 10, 10), 180 * 16, -240 * 16);
            p.drawLine(QPointF(16, 17), QPointF(16, 20));
            p.drawPoint(QPointF(16, 25));
        },
        /* 24 run */
        [](QPainter& p) {
            WindowFrame(p);
            Look::Triangle(p, QRectF(10, 12, 12, 12), 1, 0, Look::kGreen);
        },
        /* 25 suspend */
        [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Look::kCard.darker(120));
            p.drawEllipse(QPointF(16, 16), 12, 12);
            p.setBrush(Qt::transparent);
            // A crescent: the second circle erases part of the first down to full transparency,
            // whatever the brush. The mode needs no resetting, since IconOf makes a new painter
            // for each size.
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.drawEllipse(QPointF(22, 12), 10, 10);
        },
        /* 26 docking */
        [](QPainter& p) {
            Drive(p, Look::kLight, Look::kBlue);
            Look::Triangle(p, QRectF(10, 0, 12, 8), 0, -1, Look::kInk);
        },
        /* 27 shut down */
        [](QPainter& p) {
            Tile(p, Look::kRed);
            p.setPen(Look::Pen(Look::kPaper, 3));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(9, 9, 14, 14), 120 * 16, -300 * 16);
            p.drawLine(QPointF(16, 7), QPointF(16, 16));
        },
        /* 28 briefcase */
        [](QPainter& p) {
            p.setPen(Look::Pen(Look::kInk, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(12, 6, 8, 5));
            // The body starts at y = 10 and so covers the lower edge of the handle, which ends at
            // 11.
            p.setBrush(QColor(0x9B, 0x6A, 0x3C));
            p.drawRoundedRect(QRectF(3, 10, 26, 18), 3, 3);
            p.setBrush(Look::kCard);
            p.drawRect(QRectF(14, 16, 4, 4));
        },
        /* 29 shortcut overlay */ ShortcutArrow,
        /* 30 shared overlay */
        [](QPainter& p) {
            // Takes the same corner square as the shortcut arrow's box and leaves the rest clear,
            // so it too can lie over another icon.
            p.setPen(Look::Pen(Look::kInk, 1));
            p.setBrush(Look::kPaleBlue);
            p.drawEllipse(QRectF(1, 19, 12, 12));
        },
        /* 31 recycle bin */ [](QPainter& p) { Bin(p, false); },
        /* 32 full recycle bin */ [](QPainter& p) { Bin(p, true); },
        /* 33 dial-up */
        [](QPainter& p) {
            Computer(p, 0, 4, 0.8);
            p.setPen(Look::Pen(Look::kInk, 2));
            // The upper half of a circle, from the right over the top to the left: a half turn of
            // 180 degrees.
            p.drawArc(QRectF(20, 2, 10, 10), 0, 180 * 16);
        },
        /* 34 desktop */
        [](QPainter& p) {
            Screen(p, QRectF(3, 4, 26, 20));
            // The two blocks on the screen and the stand below keep the ink outline that Screen
            // left set.
            p.setBrush(Look::kCard);
            p.drawRect(QRectF(7, 8, 5, 4));
            p.drawRect(QRectF(7, 14, 5, 4));
            p.setBrush(Look::kGrey);
            p.drawRect(QRectF(10, 24, 12, 4));
        },
        /* 35 control panel */
        [](QPainter& p) {
            Folder(p, Look::kLight);
            Tile(p, Qt::transparent);
        },
        /* 36 program group */ [](QPainter& p) { Folder(p, Look::kGreen.lighter(160)); },
        /* 37 printers */
        [](QPainter& p) {
            Folder(p, Look::kCard);
            // The pen is still the one Folder set, so only the fill changes.
            p.setBrush(Look::kPaper);
            p.drawRect(QRectF(11, 15, 14, 8));
        },
        /* 38 fonts */
        [](QPainter& p) {
            Folder(p, Look::kCard);
            p.setPen(Look::Pen(Look::kInk, 2.5));
            // Three strokes make a letter A; at y = 21 its legs are near x = 13.6 and 18.4, which
            // the crossbar just spans.
            p.drawLine(QPointF(12, 25), QPointF(16, 15));
            p.drawLine(QPointF(16, 15), QPointF(20, 25));
            p.drawLine(QPointF(13.5, 21), QPointF(18.5, 21));
        },
        /* 39 any window */
        [](QPainter& p) {
            // The picture CShellIconCache falls back on when a fixed icon is not found, which is
            // why it shows a plain window.
            WindowFrame(p);
            p.setBrush(Look::kLight);
            p.drawRect(QRectF(6, 13, 20, 11));
        },
    };
    return icons;
}

// The program's library: its own program and document icons, then folders
// in a range of colours.
std::vector<std::vector<BYTE>> ProgramLibrary()
{
    // Six resource icons take indices 0 to 5; then each colour adds a closed and an open folder,
    // 18 icons in all. Colour n, counted from 0, is closed at 6 + 2n and open at 7 + 2n, so the
    // orange folder is at 12 and 13.
    std::vector<std::vector<BYTE>> icons;
    for (UINT nID : {870u, 129u, 395u, 396u, 397u, 398u})
        icons.push_back(ProgramIcon(nID));
    for (const QColor& colour : {Look::kCard, Look::kPaleBlue, Look::kGreen.lighter(170), Look::kOrange.lighter(150),
                                 Look::kRed.lighter(170), Look::kLight})
    {
        icons.push_back(IconOf([colour](QPainter& p) { Folder(p, colour); }));
        icons.push_back(IconOf([colour](QPainter& p) { Folder(p, colour, true); }));
    }
    return icons;
}

bool WriteFile(const char* path, const std::vector<BYTE>& bytes)
{
    // Binary mode keeps the bytes as they are. Opening empties an existing file, so a later
    // failure does not leave the old contents.
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr)
        return false;
    // No bytes counts as a failure, so an empty library is reported rather than passed off as
    // written.
    const bool ok = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; its result matters
    // because buffered bytes may be written out just then.
    return std::fclose(f) == 0 && ok;
}

} // namespace

// Exit codes tell a build what happened: 2 for wrong arguments, 1 when a library could not be
// written, 0 when both were.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: IconLibraryGen <DorvIcon.lib> <Shell32.dll>\n");
        return 2;
    }
    // Qt picks its platform when the application object is made, so this must be set before it.
    // The offscreen one lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is shown just the program's name, so it does not try to read the two paths as options. It
    // keeps a reference to this count, which therefore has to live as long as app.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    std::vector<std::vector<BYTE>> shell;
    for (const Draw& draw : ShellIcons())
        shell.push_back(IconOf(draw));
    // The libraries are written in order and the first failure stops the rest; a first file
    // already written stays in place if the second fails.
    if (!WriteFile(argv[1], WriteIconLibrary(ProgramLibrary())) || !WriteFile(argv[2], WriteIconLibrary(shell)))
    {
        std::fprintf(stderr, "IconLibraryGen: cannot write the libraries\n");
        return 1;
    }
    return 0;
}
