// The HTML presentation command through its real wizard: a three-page
// document written as an index with a frame set, a page file and an image
// per page, read back as Shift_JIS by Python's HTML parser: titles equal to
// the page names (one of them "<b>&"), every picture and link naming a file
// that is there, the images within the size asked, the navigation of each
// link kind and the index opened afterwards.
#include "resources/Program/HtmlExportDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/RunCommand.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/export/HtmlExportWizard.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace html_presentation_export_test
{

namespace
{

// Every .html file of the folder as the parser sees it, as JSON.
const char* const kReader = R"PY(
import sys, os, json, html.parser
folder = sys.argv[1]
class P(html.parser.HTMLParser):
    def __init__(s):
        super().__init__()
        s.title = ''; s.intitle = False; s.imgs = []; s.links = []; s.buttons = []
        s.frames = []; s.framesets = 0; s.body = None
    def handle_starttag(s, tag, attrs):
        a = dict(attrs)
        if tag == 'title': s.intitle = True
        elif tag == 'img': s.imgs.append(a.get('src'))
        elif tag == 'a': s.links.append(a.get('href'))
        elif tag == 'input': s.buttons.append([a.get('value'), a.get('onclick')])
        elif tag == 'frame': s.frames.append(a.get('src'))
        elif tag == 'frameset': s.framesets += 1
        elif tag == 'body': s.body = [a.get('bgcolor') or '', a.get('background') or '']
    def handle_endtag(s, tag):
        if tag == 'title': s.intitle = False
    def handle_data(s, d):
        if s.intitle: s.title += d
out = {}
for name in sorted(os.listdir(folder)):
    if not name.endswith('.html'): continue
    raw = open(os.path.join(folder, name), 'rb').read()
    p = P(); p.feed(raw.decode('shift_jis')); p.close()
    out[name] = dict(title=p.title, imgs=p.imgs, links=p.links, buttons=p.buttons, frames=p.frames,
                     framesets=p.framesets, body=p.body, crlf=b'\n' not in raw.replace(b'\r\n', b''))
print(json.dumps(out))
)PY";

// Presses a button of the wizard and lets the page change finish before returning. When the sheet
// has no button of that id, nothing is pressed, so callers check the active page index where it
// matters.
void PressWizard(CPropertySheet& sheet, UINT nID)
{
    if (auto* p = dynamic_cast<CButton*>(sheet.GetDlgItem(static_cast<int>(nID))))
        p->Click();
    PumpPending();
}

class HtmlPresentationExportTest : public DiagramHarness
{
protected:
    // Builds the document the tests share. GoogleTest skips the test body if the assertion on the
    // temporary folder fails.
    void SetUp() override
    {
        DiagramHarness::SetUp();
        RegisterProgramDialogs();
        ASSERT_TRUE(m_dir.isValid());
        // Three pages with an element each, the second named as markup.
        m_doc->SetPageName(0, J("はじめに"));
        m_doc->InsertPage(1, "<b>&");
        m_doc->InsertPage(2, J("まとめ"));
        for (int i = 0; i < 3; ++i)
        {
            // AddElement puts the element on the current page, so each page is made current first.
            // The left edge moves by 40 a page (100, 140, 180), so the page images differ.
            m_doc->GetPageList().SetCurrent(i);
            AddElement(10, CRect(100 + 40 * i, 100, 400, 260));
        }
        m_doc->GetPageList().SetCurrent(0);
        // The theme is what the index is expected to carry as its title.
        m_doc->SetPageTheme(J("発表"));
        // Records the path instead of opening it, and reports success. The lambda holds this
        // fixture's address, so TearDown has to remove it.
        CDiagramView::SetHtmlPresentationOpener([this](const char* psz) {
            m_opened.push_back(psz);
            return true;
        });
    }
    void TearDown() override
    {
        CDiagramView::SetHtmlPresentationOpener(nullptr);
        DiagramHarness::TearDown();
    }

    // Joins a name to the temporary folder without creating anything. The name may have several
    // levels.
    std::string Path(const std::string& name) const
    {
        return (std::filesystem::path(m_dir.path().toStdString()) / name).string();
    }

    // Gives one entry per .html file, keyed by file name. The error output is merged into the
    // result, so a failing script shows its message in the test's report. Text that is not JSON
    // gives an empty object, and the size checks then fail.
    QJsonObject Read(const std::string& folder)
    {
        const std::string script = Path("reader.py");
        // The unnamed stream closes at the end of the statement, so the script is complete on disk
        // before Python starts. It lies beside the export folders, not in them.
        std::ofstream(script) << kReader;
        std::string output;
        EXPECT_TRUE(RunCommand("python3 " + Quoted(script) + " " + Quoted(folder) + " 2>&1", output)) << output;
        return QJsonDocument::fromJson(QByteArray::fromStdString(output)).object();
    }

    // Runs 33342 through the wizard: folder (made on Yes), the range, the
    // link kind and its items; Finish, then OK in the confirmation.
    void RunWizard(const std::string& folder, int nFirst, int nLast, int nActionType, const std::string& next,
                   const std::string& back)
    {
        CMessageCapture messages;
        // The question whether to make the folder is answered with Yes, as the folders the tests
        // name do not exist yet.
        messages.answer = IDYES;
        bool bConfirmed = false;
        // Set before the command is sent, because the wizard runs inside that call and is driven
        // from this handler.
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            auto* pSheet = dynamic_cast<CExportHTML*>(&dlg);
            ASSERT_NE(pSheet, nullptr);
            PumpPending();
            TypeInto(pSheet->GetFolderPage(), IDC_HTML_FOLDER, folder.c_str());
            PressWizard(*pSheet, ID_WIZNEXT);
            // The index shows that the folder was accepted. A refused entry would leave the wizard
            // on page 0.
            ASSERT_EQ(pSheet->GetActiveIndex(), 1);
            TypeInto(pSheet->GetRangePage(), IDC_HTML_FIRST_PAGE, std::to_string(nFirst).c_str());
            TypeInto(pSheet->GetRangePage(), IDC_HTML_LAST_PAGE, std::to_string(nLast).c_str());
            PressWizard(*pSheet, ID_WIZNEXT);
            // Pages 2 and 3 are passed with the settings they open with.
            PressWizard(*pSheet, ID_WIZNEXT);
            PressWizard(*pSheet, ID_WIZNEXT);
            ASSERT_EQ(pSheet->GetActiveIndex(), 4);
            // The kind is added to the first radio button's id: 0 is text, 1 a picture and 2 a
            // button.
            ClickRadio(pSheet->GetActionTypePage(), IDC_HTML_ACTION_TEXT + nActionType);
            PressWizard(*pSheet, ID_WIZNEXT);
            ASSERT_EQ(pSheet->GetActiveIndex(), 5);
            TypeInto(pSheet->GetActionItemPage(), IDC_HTML_NEXT_ITEM, next.c_str());
            TypeInto(pSheet->GetActionItemPage(), IDC_HTML_BACK_ITEM, back.c_str());
            // Prepared before Finish is pressed, since the confirmation opens during that press.
            WhenDialogShown(pSheet, [&](CDialog& confirm) {
                bConfirmed = true;
                ClickItem(confirm, IDOK);
            });
            PressWizard(*pSheet, ID_WIZFINISH);
        });
        ::SendMessage(*m_pDiagram, WM_COMMAND, ID_HTML_PRESENTATION, 0);
        // Fails if Finish went through without asking.
        EXPECT_TRUE(bConfirmed);
    }

    // A small picture for image links.
    std::string Picture(const char* name, int cx, int cy)
    {
        // Saved under the temporary folder. The full path is returned because the wizard takes a
        // path as the item of a picture link.
        QImage image(cx, cy, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const std::string path = Path(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    // Qt removes the folder and what was written into it when the fixture is destroyed.
    QTemporaryDir m_dir;
    std::vector<std::string> m_opened;
};

} // namespace

// Exports the same three pages once for each link kind and compares the files with what the parser
// found in them.
TEST_F(HtmlPresentationExportTest, EachLinkKindFromFolderToFinish)
{
    OpenDiagram();
    const std::string nextImage = Picture("next.png", 40, 24);
    const std::string backImage = Picture("back.png", 40, 24);
    struct Row
    {
        int nKind;
        std::string next, back;
    };
    // Text links are given as ready HTML, so their signs are already written as entities. Button
    // captions are plain text and have to be escaped by the export.
    const Row rows[] = {{0, "Next &gt;", "&lt; Back"}, {1, nextImage, backImage}, {2, "Next >", "< Back"}};
    const std::vector<std::string> names = {"はじめに", "<b>&", "まとめ"};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nKind);
        // Neither "out0" nor "deck" inside it exists, so the export has to make both levels.
        const std::string folder = Path("out" + std::to_string(row.nKind) + "/deck");
        // The list gathers over the rows, so it is emptied for the check of exactly one opening.
        m_opened.clear();
        RunWizard(folder, 1, 3, row.nKind, row.next, row.back);
        ASSERT_EQ(m_opened.size(), 1u);
        EXPECT_EQ(m_opened[0], folder + "/index.html");
        EXPECT_TRUE(std::filesystem::exists(folder + "/HTML.cfg"));

        const QJsonObject files = Read(folder);
        // One index and three pages. Images and HTML.cfg are not counted, as the reader takes
        // .html files only.
        ASSERT_EQ(files.size(), 4) << QJsonDocument(files).toJson().toStdString();
        const QJsonObject index = files["index.html"].toObject();
        EXPECT_EQ(index["framesets"].toInt(), 1);
        // The frame set has a single frame, which starts on the first page.
        EXPECT_EQ(index["frames"].toArray(), QJsonArray({"Page1.html"}));
        EXPECT_EQ(index["title"].toString().toStdString(), "発表");
        for (int n = 1; n <= 3; ++n)
        {
            SCOPED_TRACE(n);
            const QJsonObject page = files[QString("Page%1.html").arg(n)].toObject();
            // True when no line feed stands without a carriage return before it.
            EXPECT_TRUE(page["crlf"].toBool());
            EXPECT_EQ(page["title"].toString().toStdString(), names[n - 1]);
            const QJsonArray imgs = page["imgs"].toArray();
            ASSERT_GE(imgs.size(), 1);
            // The page's own picture comes first, before link pictures if there are some.
            EXPECT_EQ(imgs[0].toString(), QString("Image%1.jpg").arg(n));
            for (const auto& src : imgs)
                EXPECT_TRUE(std::filesystem::exists(folder + "/" + src.toString().toStdString()))
                    << src.toString().toStdString();
            // QImageReader takes the size from the file without decoding the whole picture.
            QImageReader reader(QString::fromStdString(folder) + QString("/Image%1.jpg").arg(n));
            const QSize size = reader.size();
            EXPECT_TRUE(size.isValid());
            EXPECT_LE(size.width(), 720);
            EXPECT_LE(size.height(), 540);
            // Text and picture links give their targets as href, buttons in their onclick script.
            // Both go into one list, so the same expectation serves the three kinds.
            QStringList targets;
            for (const auto& link : page["links"].toArray())
                targets << link.toString();
            for (const auto& button : page["buttons"].toArray())
            {
                const QString onclick = button.toArray()[1].toString();
                // Takes what stands between the first two single quotes of the script, so a script
                // with 'Page2.html' gives Page2.html.
                targets << onclick.section('\'', 1, 1);
            }
            // Back comes before next. Page 1 has only Page2.html, page 2 has Page1.html and
            // Page3.html, and page 3 has only Page2.html.
            QStringList expected;
            if (n > 1)
                expected << QString("Page%1.html").arg(n - 1);
            if (n < 3)
                expected << QString("Page%1.html").arg(n + 1);
            EXPECT_EQ(targets, expected);
            for (const QString& target : targets)
                EXPECT_TRUE(std::filesystem::exists(folder + "/" + target.toStdString()));
            if (row.nKind == 1)
            {
                // With picture links, page 2 has 1 + 2 = 3 images and the outer pages 1 + 1 = 2.
                EXPECT_EQ(imgs.size(), 1 + expected.size()); // the copied link pictures
            }
            if (row.nKind == 2)
            {
                // Button captions are plain text, escaped on the way out.
                for (const auto& button : page["buttons"].toArray())
                    EXPECT_TRUE(button.toArray()[0].toString() == "Next >" ||
                                button.toArray()[0].toString() == "< Back");
            }
        }
        // The pictures are copied into the folder under their own names, so the export does not
        // depend on where they came from.
        if (row.nKind == 1)
        {
            EXPECT_TRUE(std::filesystem::exists(folder + "/next.png"));
            EXPECT_TRUE(std::filesystem::exists(folder + "/back.png"));
        }
    }
}

// Files are numbered by their place in the export, not in the document, so page 3 alone becomes
// Page1.html and Image1.jpg.
TEST_F(HtmlPresentationExportTest, PageThreeAloneIsNumberedOneWithoutNavigation)
{
    OpenDiagram();
    const std::string folder = Path("third");
    RunWizard(folder, 3, 3, 2, "Next", "Back");
    const QJsonObject files = Read(folder);
    // The keys come sorted by character code, where the capital P stands before the small i.
    EXPECT_EQ(files.keys(), QStringList({"Page1.html", "index.html"}));
    const QJsonObject page = files["Page1.html"].toObject();
    EXPECT_EQ(page["title"].toString().toStdString(), "まとめ");
    // A single page has no neighbour, so even with the button kind chosen there is nothing to link
    // to.
    EXPECT_TRUE(page["buttons"].toArray().isEmpty());
    EXPECT_TRUE(page["links"].toArray().isEmpty());
    EXPECT_TRUE(std::filesystem::exists(folder + "/Image1.jpg"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/Image2.jpg"));
}

// Calls the writer without the wizard, to reach settings such as a reversed page range together
// with a background picture.
TEST_F(HtmlPresentationExportTest, WriterRulesOnSettingsGivenDirectly)
{
    CDiagramView& view = OpenDiagram();
    // A background picture named like a page the export writes is not
    // copied over it; one of its own name is copied and named by its copy.
    QImage image(8, 8, QImage::Format_RGB32);
    // Only 8 pixels wide, so that the width check at the end can tell this picture from the page's
    // own image.
    image.fill(Qt::yellow);
    std::filesystem::create_directories(Path("src"));
    ASSERT_TRUE(image.save(QString::fromStdString(Path("src/Image1.png")), "PNG"));
    ASSERT_TRUE(image.save(QString::fromStdString(Path("src/paper.png")), "PNG"));
    struct Row
    {
        const char* picture;
        const char* background; // as the body names it
    };
    // The first picture clashes with an exported image and must leave the background empty. The
    // second is free to be copied.
    const Row rows[] = {{"src/Image1.png", ""}, {"src/paper.png", "paper.png"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.picture);
        CHtmlExportSettings s;
        s.m_nUsedPages = 3;
        // The expected background is part of the folder's name, so the rows write to "bg-" and
        // "bg-paper.png" and do not mix.
        s.m_strFolder = Path(std::string("bg-") + row.background).c_str();
        // Backwards: the same three pages in order.
        s.m_StartPage = 3;
        s.m_EndPage = 1;
        // Type 2 writes the page images as PNG, which is what makes Image1.png clash with the
        // first background.
        s.m_ImageType = 2;
        s.m_Background = RGB(255, 0, 0);
        s.m_BackImage = Path(row.picture).c_str();
        s.m_NextItem = "n";
        s.m_BackItem = "b";
        CString strError;
        ASSERT_TRUE(view.WriteHtmlPresentation(s, &strError)) << strError.GetString();
        const std::string folder = s.m_strFolder.GetString();
        const QJsonObject files = Read(folder);
        EXPECT_EQ(files.size(), 4);
        EXPECT_EQ(files["Page1.html"].toObject()["title"].toString().toStdString(), "はじめに");
        // The index is among the files too, so its body must have the same colour and picture as
        // the pages.
        for (const QString& name : files.keys())
        {
            const QJsonArray body = files[name].toObject()["body"].toArray();
            // The colour is written as six hexadecimal digits in the order red, green, blue, so
            // RGB(255, 0, 0) becomes #ff0000.
            EXPECT_EQ(body[0].toString(), "#ff0000");
            EXPECT_EQ(body[1].toString().toStdString(), row.background);
        }
        // The page's own image stays the page's.
        EXPECT_EQ(QImageReader(QString::fromStdString(folder + "/Image1.png")).size().width() > 8, true);
    }
}

// Checks that a failure is reported through both the return value and the error text, and leaves
// no folder behind.
TEST_F(HtmlPresentationExportTest, AFolderThatCannotBeMadeFailsWithAReason)
{
    CDiagramView& view = OpenDiagram();
    // "plain" is an ordinary file, so no folder can be made beneath it.
    std::ofstream(Path("plain")) << "x";
    CHtmlExportSettings s;
    s.m_strFolder = Path("plain/deck").c_str();
    CString strError;
    EXPECT_FALSE(view.WriteHtmlPresentation(s, &strError));
    EXPECT_FALSE(strError.IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(Path("plain/deck")));
}

// Empty pages at the end are left out of the range offered, though the document has five pages by
// then.
TEST_F(HtmlPresentationExportTest, TheWizardOffersPagesUpToTheLastWithElements)
{
    // Two empty pages after the three with elements.
    m_doc->InsertPage(3, J("空き"));
    m_doc->InsertPage(4, J("空き"));
    // The sheet is not shown. Its constructor alone has to work out the range, which counts pages
    // from 1.
    CExportHTML sheet(m_doc.get());
    EXPECT_EQ(sheet.m_nUsedPages, 3);
    EXPECT_EQ(sheet.m_StartPage, 1);
    EXPECT_EQ(sheet.m_EndPage, 3);
}

// Each row exports with the same next picture and another back picture, and checks which files may
// be copied beside each other.
TEST_F(HtmlPresentationExportTest, LinkPicturesShareOneCopyAndNeverReplaceEachOther)
{
    CDiagramView& view = OpenDiagram();
    std::filesystem::create_directories(Path("one"));
    std::filesystem::create_directories(Path("two"));
    const std::string same = Picture("arrow.png", 30, 20);
    // The pictures differ in width, 30 against 10, so the copy's width shows which of them was
    // written.
    QImage other(10, 10, QImage::Format_RGB32);
    other.fill(Qt::green);
    ASSERT_TRUE(other.save(QString::fromStdString(Path("one/arrow.png")), "PNG"));
    struct Row
    {
        std::string next, back;
        const char* expectedBack; // the back link's label in page 2
    };
    // The next picture takes the name arrow.png in each row. A back picture that cannot be copied
    // leaves the label PrevPage in its place, and the link itself stays.
    const Row rows[] = {
        {same, same, "<IMG SRC=\"arrow.png\">"},
        // Another picture of the same name would replace the first copy.
        {same, Path("one/arrow.png"), "PrevPage"},
        // Named like a page image: never copied over it.
        {same, Path("two/Image1.jpg"), "PrevPage"},
    };
    // The rows hold only the path of this picture, so it is enough that the file is there before
    // the export runs.
    QImage page(10, 10, QImage::Format_RGB32);
    page.fill(Qt::red);
    ASSERT_TRUE(page.save(QString::fromStdString(Path("two/Image1.jpg")), "JPG"));
    int i = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.back);
        CHtmlExportSettings s;
        // A new folder for each row, so a copy from the row before cannot stand in for a missing
        // one.
        s.m_strFolder = Path("links" + std::to_string(i++)).c_str();
        s.m_StartPage = 1;
        s.m_EndPage = 3;
        s.m_ActionType = 1;
        s.m_NextItem = row.next.c_str();
        s.m_BackItem = row.back.c_str();
        CString strError;
        ASSERT_TRUE(view.WriteHtmlPresentation(s, &strError)) << strError.GetString();
        // Page 2 is the one page with a link in both directions. The file is read as bytes, as the
        // strings searched for are plain ASCII.
        std::ifstream in(std::string(s.m_strFolder.GetString()) + "/Page2.html", std::ios::binary);
        const std::string html((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(html.find("<A HREF=\"Page1.html\">" + std::string(row.expectedBack) + "</A>"), std::string::npos)
            << html;
        EXPECT_NE(html.find("<A HREF=\"Page3.html\"><IMG SRC=\"arrow.png\"></A>"), std::string::npos) << html;
        // 30 is the width of the next picture, so a back picture of the same name has not replaced
        // it.
        EXPECT_EQ(QImage(QString::fromStdString(std::string(s.m_strFolder.GetString()) + "/arrow.png")).width(), 30);
        // The picture named Image1.jpg is 10 wide, so a larger width shows that the page's own
        // image is still there.
        EXPECT_GT(
            QImageReader(QString::fromStdString(std::string(s.m_strFolder.GetString()) + "/Image1.jpg")).size().width(),
            10);
    }
}

// Pictures and folders named with characters Shift_JIS lacks: the pages,
// written in Shift_JIS, name each copy by a name that holds only what they
// can ("_" for the rest), and the same picture chosen twice is still one
// copy, also under a Japanese name.
TEST_F(HtmlPresentationExportTest, PicturesNamedOutsideShiftJisAreCopiedUnderANameThePagesCanHold)
{
    CDiagramView& view = OpenDiagram();
    std::filesystem::create_directories(std::filesystem::u8path(Path("絵 ü")));
    // The emoji is the character Shift_JIS lacks here, so the copy is expected as "矢印_.png", with
    // the Japanese part kept.
    const std::string picture = Path("絵 ü/矢印😀.png");
    const std::string japanese = Path("絵 ü/戻る.png");
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
    ASSERT_TRUE(image.save(QString::fromStdString(japanese), "PNG"));
    const struct
    {
        std::string next, back;
        // The next and back pictures are the same file in each row, so both links must name one
        // copy.
        const char* copy; // the copy's name in the folder, in UTF-8
    } rows[] = {{picture, picture, "矢印_.png"}, {japanese, japanese, "戻る.png"}};
    int i = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.copy);
        // The output folder's own name also holds a character outside Shift_JIS, so writing into
        // it is tested as well.
        const std::string folder = Path("出力 é" + std::to_string(i++));
        CHtmlExportSettings s;
        // The settings take names in the program's own form, so the UTF-8 names of the test are
        // converted first.
        s.m_strFolder = NameFromUtf8(folder);
        s.m_StartPage = 1;
        s.m_EndPage = 3;
        s.m_ActionType = 1;
        s.m_NextItem = NameFromUtf8(row.next);
        s.m_BackItem = NameFromUtf8(row.back);
        CString strError;
        ASSERT_TRUE(view.WriteHtmlPresentation(s, &strError)) << Cp932ToUtf8(strError.Str());
        // Opened through a UTF-8 path, since the folder's name cannot be written in Shift_JIS.
        std::ifstream in(std::filesystem::u8path(folder + "/Page2.html"), std::ios::binary);
        const std::string html((std::istreambuf_iterator<char>(in)), {});
        // No code that stands for a character outside Shift_JIS may reach the page, neither from
        // the folder's name nor from the picture's.
        EXPECT_FALSE(HasMappedNameCode(CString(html.c_str())));
        // The expected tag is converted to code page 932, because the page is searched byte for
        // byte as it was written.
        const std::string img = "<IMG SRC=\"" + Utf8ToCp932(row.copy).Str() + "\">";
        EXPECT_NE(html.find("<A HREF=\"Page1.html\">" + img + "</A>"), std::string::npos) << Cp932ToUtf8(html);
        EXPECT_NE(html.find("<A HREF=\"Page3.html\">" + img + "</A>"), std::string::npos) << Cp932ToUtf8(html);
        // Found under the UTF-8 name on disk, and 30 wide like the source, so the name in the page
        // leads to the right picture.
        EXPECT_EQ(QImage(QString::fromStdString(folder + "/" + row.copy)).width(), 30);
    }
}

} // namespace html_presentation_export_test
