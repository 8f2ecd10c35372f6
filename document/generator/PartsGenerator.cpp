// The parts the program ships and their "Parts.cfg", written through the
// parts writer as a user part is: every part's elements selected on a page
// of their own and stored with the union's corner at the origin.
//
// Usage: PartsGenerator <data folder>; writes <data folder>/Parts/*.iop and
// <data folder>/Parts.cfg. Exit status 0 only when every file was written.
#include "document/PartsConfig.h"
#include "document/PartsFile.h"
#include "document/ProgramElementServices.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/os/SafeSaveFile.h"
#include "model/element/OlvoObject.h"
#include "model/render/LinePainters.h"
#include "model/settings/StyleSettings.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 90, 200);
constexpr COLORREF kPaleBlue = RGB(210, 230, 255);
constexpr COLORREF kYellow = RGB(255, 230, 120);
constexpr COLORREF kRed = RGB(220, 40, 40);
constexpr COLORREF kGreen = RGB(40, 150, 60);
constexpr COLORREF kGrey = RGB(200, 200, 200);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The elements of one part, in drawing order.
class CPartBuilder
{
public:
    explicit CPartBuilder(CStyleTable& styles) : m_styles(styles) {}

    // Adds an element whose bounds are given outright. A fill of CLR_NONE means no background, and
    // the returned reference lets a caller go on to change the element, as Text does.
    COlvoObject& Shape(int nKind, const RECT& rc, COLORREF crLine, COLORREF crFill, int nWidth = 1)
    {
        COlvoObject& e = Add(nKind);
        e.SetRect(rc);
        Paint(e, crLine, crFill, nWidth);
        return e;
    }

    // A closed (Polygon) or open (Polyline) figure through the points.
    COlvoObject& Points(int nKind, std::initializer_list<POINT> points, COLORREF crLine, COLORREF crFill,
                        int nWidth = 1)
    {
        COlvoObject& e = Add(nKind);
        // The list must hold at least one point, since the first is read before the loop runs.
        const POINT first = *points.begin();
        // The bounds begin as the first point alone, not at the origin: for LeftArrow that is {80,
        // 15, 80, 15}. The loop then adds every point, the first included.
        e.m_ObjectData.Rect = RECT{first.x, first.y, first.x, first.y};
        for (const POINT& pt : points)
            e.AddPoint(pt.x, pt.y, -1);
        Paint(e, crLine, crFill, nWidth);
        return e;
    }

    // A straight line from a to b with line ends (LineEndAtStart | End).
    COlvoObject& Line(POINT a, POINT b, COLORREF crLine, int nWidth, int nEnds = 0, int nShape = LineEndShape::Triangle)
    {
        COlvoObject& e = Add(ElementKind::Line);
        // For a line the rectangle holds the two ends as given, not a sorted box. The second
        // stroke of Cross runs from (50, 0) to (0, 50), so its left is 50 and its right 0; sorting
        // the values would turn the stroke the other way and would swap the start and end that
        // nEnds refers to.
        e.m_ObjectData.Rect = RECT{a.x, a.y, b.x, b.y};
        e.SetForeground(crLine);
        e.SetLineWidth(nWidth);
        // A line has no fill, so the figure brush carries the shape of its ends and the figure
        // width says which ends have one. Without ends both are 0, whatever nShape says.
        e.SetFigureBrush(nEnds != 0 ? nShape : 0);
        e.SetFigureWidth(nEnds);
        return e;
    }

    // Puts a UTF-8 text into an element already added and returns the same element, so a call can
    // wrap Shape directly. The text is converted because elements hold code page 932.
    COlvoObject& Text(COlvoObject& e, const char* utf8)
    {
        e.SetText(Utf8ToCp932(utf8));
        e.SetAlignment(1, 1);
        return e;
    }

    // Combines every element into one, headed by the first, and selects the
    // head alone, as a part is dropped and made.
    std::vector<std::unique_ptr<COlvoObject>>& Finish()
    {
        // Each element points to the one after it, so three elements get two links and the last
        // gets none. With one element or none the loop does not run.
        for (size_t i = 1; i < m_objects.size(); ++i)
            m_objects[i - 1]->SetCombineNext(m_objects[i].get());
        if (!m_objects.empty())
            m_objects.front()->SetSelect(true);
        // The list still belongs to the builder, so the builder must live as long as the result is
        // used.
        return m_objects;
    }

private:
    // Creates an element at the end of the list, which puts it above the earlier ones in drawing
    // order. Both Shape and Points rely on this, as does Line.
    COlvoObject& Add(int nKind)
    {
        m_objects.push_back(std::make_unique<COlvoObject>(nKind, &m_styles));
        // The former last element, now at size - 2, is linked to the new one. The links stay good
        // when the vector grows, because it moves only the owning pointers and not the elements.
        if (m_objects.size() > 1)
            m_objects[m_objects.size() - 2]->SetNext(m_objects.back().get());
        return *m_objects.back();
    }

    static void Paint(COlvoObject& e, COLORREF crLine, COLORREF crFill, int nWidth)
    {
        e.SetForeground(crLine);
        // CLR_NONE is a marker and not a colour here, so it must not reach SetBackground. The line
        // colour has no such branch and is passed on as it is.
        if (crFill == CLR_NONE)
            e.SetBackgroundNone();
        else
            e.SetBackground(crFill);
        e.SetLineWidth(nWidth);
    }

    // Held by reference and given to every element, so the table must outlive the builder.
    CStyleTable& m_styles;
    std::vector<std::unique_ptr<COlvoObject>> m_objects;
};

// One row of the shipped set: the file name, the title stored in the file and the function that
// draws it. The function must add at least one element, because WritePart starts from the first.
struct ShippedPart
{
    const char* file;
    const char* name; // UTF-8
    void (*build)(CPartBuilder& b);
};

// Block arrows as polygons, pointing right, left, up and down.
void RightArrow(CPartBuilder& b)
{
    b.Points(ElementKind::Polygon, {{0, 15}, {50, 15}, {50, 0}, {80, 30}, {50, 60}, {50, 45}, {0, 45}}, kBlue,
             kPaleBlue);
}
void LeftArrow(CPartBuilder& b)
{
    b.Points(ElementKind::Polygon, {{80, 15}, {30, 15}, {30, 0}, {0, 30}, {30, 60}, {30, 45}, {80, 45}}, kBlue,
             kPaleBlue);
}
void UpArrow(CPartBuilder& b)
{
    b.Points(ElementKind::Polygon, {{15, 80}, {15, 30}, {0, 30}, {30, 0}, {60, 30}, {45, 30}, {45, 80}}, kBlue,
             kPaleBlue);
}
void DownArrow(CPartBuilder& b)
{
    b.Points(ElementKind::Polygon, {{15, 0}, {15, 50}, {0, 50}, {30, 80}, {60, 50}, {45, 50}, {45, 0}}, kBlue,
             kPaleBlue);
}
void BothWays(CPartBuilder& b)
{
    b.Line({0, 20}, {100, 20}, kInk, 2, LineEndAtStart | LineEndAtEnd);
}
void TurnArrow(CPartBuilder& b)
{
    COlvoObject& e = b.Points(ElementKind::Polyline, {{0, 0}, {0, 50}, {80, 50}}, kInk, CLR_NONE, 2);
    // Points sets no line ends, so they are set here in the same two fields that Line uses. The
    // end is the last point, (80, 50), so the head points right.
    e.SetFigureBrush(LineEndShape::Triangle);
    e.SetFigureWidth(LineEndAtEnd);
}

void Circle(CPartBuilder& b)
{
    b.Shape(ElementKind::Ellipse, {0, 0, 50, 50}, kRed, CLR_NONE, 3);
}
void Cross(CPartBuilder& b)
{
    b.Line({0, 0}, {50, 50}, kRed, 3);
    b.Line({50, 0}, {0, 50}, kRed, 3);
}
void Triangle(CPartBuilder& b)
{
    b.Points(ElementKind::Polygon, {{30, 0}, {60, 52}, {0, 52}}, kGreen, CLR_NONE, 3);
}
void Star(CPartBuilder& b)
{
    b.Points(ElementKind::Polygon,
             {{30, 0}, {37, 21}, {59, 21}, {41, 34}, {48, 56}, {30, 42}, {12, 56}, {19, 34}, {1, 21}, {23, 21}},
             RGB(200, 150, 0), kYellow);
}
void Check(CPartBuilder& b)
{
    b.Points(ElementKind::Polyline, {{0, 25}, {18, 45}, {55, 0}}, kGreen, CLR_NONE, 4);
}
void Note(CPartBuilder& b)
{
    b.Text(b.Shape(ElementKind::Rectangle, {0, 0, 90, 40}, kInk, kYellow), "重要");
}

void Process(CPartBuilder& b)
{
    b.Text(b.Shape(ElementKind::Rectangle, {0, 0, 100, 50}, kInk, kWhite), "処理");
}
void Decision(CPartBuilder& b)
{
    b.Points(ElementKind::Polygon, {{50, 0}, {100, 30}, {50, 60}, {0, 30}}, kInk, kWhite);
    // The label is a rectangle without line or fill, added after the diamond so that it lies on
    // top. Its corners touch the diamond's sides: (25, 15) is the middle of the side from (50, 0)
    // to (0, 30).
    b.Text(b.Shape(ElementKind::Rectangle, {25, 15, 75, 45}, CLR_NONE, CLR_NONE, 0), "判断");
}
void Terminal(CPartBuilder& b)
{
    b.Text(b.Shape(ElementKind::RoundRect, {0, 0, 100, 40}, kInk, kWhite), "端子");
}
void Data(CPartBuilder& b)
{
    b.Points(ElementKind::Polygon, {{20, 0}, {110, 0}, {90, 50}, {0, 50}}, kInk, kWhite);
    b.Text(b.Shape(ElementKind::Rectangle, {25, 10, 85, 40}, CLR_NONE, CLR_NONE, 0), "データ");
}
void Connector(CPartBuilder& b)
{
    b.Shape(ElementKind::Ellipse, {0, 0, 30, 30}, kInk, kWhite);
}
void Flow(CPartBuilder& b)
{
    b.Line({0, 0}, {0, 40}, kInk, 1, LineEndAtEnd);
}

void Computer(CPartBuilder& b)
{
    b.Shape(ElementKind::Rectangle, {0, 0, 80, 56}, kInk, kGrey, 2);
    // The order matters: the inner rectangle, 6 units inside the case, would be hidden if the
    // filled case came after it.
    b.Shape(ElementKind::Rectangle, {6, 6, 74, 50}, kInk, kPaleBlue);
    b.Shape(ElementKind::Rectangle, {32, 56, 48, 66}, kInk, kGrey);
    b.Shape(ElementKind::Rectangle, {10, 66, 70, 72}, kInk, kGrey);
}
void Server(CPartBuilder& b)
{
    b.Shape(ElementKind::Rectangle, {0, 0, 44, 90}, kInk, kGrey, 2);
    for (int y : {15, 35, 55})
        b.Line({8, y}, {36, y}, kInk, 1);
    b.Shape(ElementKind::Ellipse, {18, 70, 26, 78}, kGreen, kGreen);
}
void Printer(CPartBuilder& b)
{
    b.Shape(ElementKind::Rectangle, {15, 0, 65, 20}, kInk, kWhite);
    b.Shape(ElementKind::Rectangle, {0, 20, 80, 55}, kInk, kGrey, 2);
    // Added after the body and overlapping it from 45 to 55, so the sheet appears to come out of
    // the front.
    b.Shape(ElementKind::Rectangle, {15, 45, 65, 70}, kInk, kWhite);
}
void Network(CPartBuilder& b)
{
    b.Line({0, 40}, {160, 40}, kInk, 3);
    for (int x : {20, 70, 120})
    {
        // The drop line meets the middle of the box's lower edge. For x = 20 it runs from (30, 40)
        // on the main line up to (30, 15), and the box spans 20 to 40.
        b.Line({x + 10, 40}, {x + 10, 15}, kInk, 1);
        b.Shape(ElementKind::Rectangle, {x, 0, x + 20, 15}, kInk, kPaleBlue);
    }
}

// The quality-control tools: a cause-and-effect spine, a matrix and a
// scatter diagram.
void Fishbone(CPartBuilder& b)
{
    b.Line({0, 50}, {160, 50}, kInk, 3, LineEndAtEnd);
    for (int x : {30, 80})
    {
        // The two ribs of a pair meet on the spine. For x = 30 they start at (30, 0) and (30, 100)
        // and both end at (60, 50).
        b.Line({x, 0}, {x + 30, 50}, kInk, 1);
        b.Line({x, 100}, {x + 30, 50}, kInk, 1);
    }
    b.Text(b.Shape(ElementKind::Rectangle, {170, 30, 230, 70}, kInk, kYellow), "特性");
}
void Matrix(CPartBuilder& b)
{
    // Cells are 40 by 25 and share their edges: row 1, column 2 is {80, 25, 120, 50}. The first
    // row and first column are tinted as headings, five cells out of nine.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            b.Shape(ElementKind::Rectangle, {col * 40, row * 25, col * 40 + 40, row * 25 + 25}, kInk,
                    row == 0 || col == 0 ? kPaleBlue : kWhite);
}
void Scatter(CPartBuilder& b)
{
    // Both axes start at the corner (0, 90), because y grows downward and the arrowhead belongs at
    // the far end.
    b.Line({0, 90}, {0, 0}, kInk, 1, LineEndAtEnd);
    b.Line({0, 90}, {120, 90}, kInk, 1, LineEndAtEnd);
    const POINT dots[] = {{15, 75}, {30, 62}, {42, 66}, {55, 48}, {70, 40}, {82, 30}, {95, 22}};
    // Each dot is a 6 by 6 circle centred on its point, so (15, 75) becomes {12, 72, 18, 78}.
    for (const POINT& d : dots)
        b.Shape(ElementKind::Ellipse, {d.x - 3, d.y - 3, d.x + 3, d.y + 3}, kBlue, kBlue);
}
void ControlChart(CPartBuilder& b)
{
    b.Line({0, 15}, {130, 15}, kRed, 1);
    b.Line({0, 75}, {130, 75}, kRed, 1);
    b.Points(ElementKind::Polyline, {{0, 50}, {20, 35}, {40, 55}, {60, 30}, {80, 45}, {100, 60}, {120, 40}}, kBlue,
             CLR_NONE, 2);
}

// The letters before the "@" decide the category, through the patterns in kCategories. A part with
// a new prefix also needs a pattern there, or no category will cover it.
const ShippedPart kParts[] = {
    {"ar@right.iop", "右矢印", RightArrow},
    {"ar@left.iop", "左矢印", LeftArrow},
    {"ar@up.iop", "上矢印", UpArrow},
    {"ar@down.iop", "下矢印", DownArrow},
    {"ar@both.iop", "両矢印", BothWays},
    {"ar@turn.iop", "折れ線矢印", TurnArrow},
    {"mk@circle.iop", "丸", Circle},
    {"mk@cross.iop", "ばつ", Cross},
    {"mk@triangle.iop", "三角", Triangle},
    {"mk@star.iop", "星", Star},
    {"mk@check.iop", "チェック", Check},
    {"mk@note.iop", "重要", Note},
    {"fc@process.iop", "処理", Process},
    {"fc@decision.iop", "判断", Decision},
    {"fc@terminal.iop", "端子", Terminal},
    {"fc@data.iop", "データ", Data},
    {"fc@connector.iop", "結合子", Connector},
    {"fc@flow.iop", "流れ線", Flow},
    {"pc@computer.iop", "パソコン", Computer},
    {"pc@server.iop", "サーバ", Server},
    {"pc@printer.iop", "プリンタ", Printer},
    {"pc@network.iop", "ネットワーク", Network},
    {"rk@fishbone.iop", "特性要因図", Fishbone},
    {"mt@matrix.iop", "マトリックス図", Matrix},
    {"sm@scatter.iop", "散布図", Scatter},
    {"sm@control.iop", "管理図", ControlChart},
};

struct ShippedCategory
{
    const char* name; // UTF-8
    LONG number;
    const char* patterns;
};

// Patterns are separated by commas, so one category can gather several prefixes: the last one
// covers four files, from "rk@", "mt@" and "sm@".
const ShippedCategory kCategories[] = {
    {"矢印", 1, "ar@*.iop"},
    {"マーク", 2, "mk@*.iop"},
    {"フローチャート", 3, "fc@*.iop"},
    {"コンピュータ", 4, "pc@*.iop"},
    {"七つ道具", 5, "rk@*.iop,mt@*.iop,sm@*.iop"},
};

// Builds one part and writes it to its own file. False means the file could not be begun or that
// writing or committing it threw; the caller reports it.
bool WritePart(const fs::path& folder, const ShippedPart& part, CStyleTable& styles)
{
    CPartBuilder builder(styles);
    part.build(builder);
    std::vector<std::unique_ptr<COlvoObject>>& objects = builder.Finish();
    // The selection is gathered from the head that Finish selected. The builder owns those
    // elements and is declared first, so it is still there while they are written.
    UserPartSelection selection = CollectUserPartSelection(objects.front().get());
    const std::string path = (folder / part.file).string();
    CSafeSaveFile file;
    CFileException error;
    if (!file.Begin(path.c_str(), &error))
        return false;
    try
    {
        WriteUserPartElements(file, Utf8ToCp932(part.name), selection);
        // Commit comes last and inside the try, so a failure in writing or in committing ends in
        // Abort.
        file.Commit();
    }
    catch (CException* e)
    {
        file.Abort();
        // The exception is caught by pointer, so the handler must release it with Delete.
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    // Texts are measured with the program's fonts.
    QApplication app(argc, argv);
    CProgramElementServices services;
    // The services are registered before any element is created.
    SetElementServices(&services);
    // One table serves all the parts. It is filled before the first is built and outlives every
    // builder.
    CStyleTable styles;
    AddBuiltInStyles(styles);

    const fs::path data = argv[1];
    const fs::path folder = data / "Parts";
    std::error_code ec;
    fs::create_directories(folder, ec);
    int nStatus = 0;
    for (const ShippedPart& part : kParts)
    {
        // A failed part does not stop the run: the remaining parts and the configuration are still
        // written, each failure is printed, and the status stays 1.
        if (!WritePart(folder, part, styles))
        {
            std::fprintf(stderr, "%s: could not be written\n", (folder / part.file).c_str());
            nStatus = 1;
        }
    }
    std::vector<PartsCategory> categories;
    // Only the patterns go into the configuration, not the files found, so the last member stays
    // empty.
    for (const ShippedCategory& c : kCategories)
        categories.push_back(PartsCategory{Utf8ToCp932(c.name), c.number, c.patterns, {}});
    if (!WritePartsConfig((data / "Parts.cfg").c_str(), categories))
    {
        std::fprintf(stderr, "%s: could not be written\n", (data / "Parts.cfg").c_str());
        nStatus = 1;
    }
    // The services object is local to main, so the registration is withdrawn before it is
    // destroyed.
    SetElementServices(nullptr);
    return nStatus;
}
