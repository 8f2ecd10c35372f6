// Drops on a real diagram view offscreen: the toolkit's drag events carry
// files, pictures, a browser's picture and link, and text; each drop is
// checked by the elements it leaves, their records, the undo step and the
// messages. A browser's picture is read from an HTTP server in the test.
#include "foundation/files/TempFiles.h"
#include "framework/os/TestClock.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/dialogs/PasteSpecialDialog.h"
#include "views/editing/DropCommands.h"
#include "views/editing/NineCellCommands.h"

#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <map>

// This file's own names, apart from those of the files built with it.
namespace diagram_drop_test
{

namespace
{

namespace fs = std::filesystem;

// Answers each request by its path: a status line, headers and a body, or
// nothing at all for "/stall".
class CLocalServer : public QObject
{
public:
    struct Answer
    {
        QByteArray head;
        QByteArray body;
    };
    std::map<QByteArray, Answer> answers;

    CLocalServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* pSocket = m_server.nextPendingConnection())
            {
                connect(pSocket, &QTcpSocket::readyRead, pSocket, [this, pSocket] {
                    const QByteArray request = pSocket->readAll();
                    const QByteArray path = request.split(' ').value(1);
                    auto it = answers.find(path);
                    if (it == answers.end())
                        return; // stalls
                    pSocket->write(it->second.head + "\r\n" + it->second.body);
                    pSocket->disconnectFromHost();
                });
            }
        });
    }
    QByteArray Url(const char* path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()) + path;
    }

private:
    QTcpServer m_server;
};

QByteArray PngOf(int cx, int cy)
{
    QImage image(cx, cy, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class DiagramDropTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        GetProgramSettings() = ProgramSettings();
        std::error_code ec;
        fs::create_directories(GetTempFolder().GetString(), ec);
        // Each test its own folder: ctest runs them side by side.
        m_dir = fs::path(TIVANE_BINARY_DIR) /
                (std::string("drop-test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir, ec);
        fs::create_directories(m_dir);
        m_limits.nIdleMs = 400;
        m_limits.nTotalMs = 1500;
        m_limits.nMaxBytes = 1024 * 1024;
        SetDownloadLimitsForTesting(&m_limits);
    }
    void TearDown() override
    {
        SetDownloadLimitsForTesting(nullptr);
        GetProgramSettings() = ProgramSettings();
        DiagramHarness::TearDown();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    CDiagramView& Open()
    {
        CDiagramView& view = OpenDiagram();
        m_doc->SetPercentage(100);
        PumpPending();
        return view;
    }
    fs::path Write(const char* name, const QByteArray& bytes)
    {
        const fs::path path = m_dir / name;
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.constData(), bytes.size());
        return path;
    }
    static QUrl UrlOf(const fs::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

    // Enter, move and drop at a client point, as the toolkit's drag loop
    // delivers them; whether the drop was taken.
    bool DropAt(const QMimeData& data, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* pWidget = ViewWidget();
        const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, allowed, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(pWidget, &enter);
        QDragMoveEvent move(at, allowed, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(pWidget, &move);
        m_lastAction = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
        QDropEvent drop(QPointF(at), allowed, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(pWidget, &drop);
        PumpPending();
        return drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
    }
    std::vector<COlvoObject*> Elements()
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p = m_doc->GetFirstObject(); p != nullptr; p = p->GetNext())
            out.push_back(p);
        return out;
    }
    // A client point in document units at zoom 100.
    static CPoint Doc(CDiagramView& view, CPoint ptClient)
    {
        const CPoint scroll = view.GetScrollPosition();
        return CPoint(ptClient.x + scroll.x, ptClient.y + scroll.y);
    }
    static CPoint Centre(COlvoObject* p) { return p->GetRect(100, true, false, true, false).CenterPoint(); }
    static std::string Text(COlvoObject* p) { return U(CString(p->GetText(false))); }

    fs::path m_dir;
    DownloadLimits m_limits;
    Qt::DropAction m_lastAction = Qt::IgnoreAction;
};

TEST_F(DiagramDropTest, FilesLandSixteenApartAsTextFramesPicturesAndIconsInOneStep)
{
    CDiagramView& view = Open();
    const fs::path utf8 = Write("utf8.txt", QString::fromUtf8("\xEF\xBB\xBF見出し\n二行目").toUtf8());
    const fs::path sjis = Write("sjis.dvt", QByteArray(J("漢字").GetString()));
    const fs::path png = Write("pic.png", PngOf(40, 20));
    QMimeData data;
    data.setUrls({UrlOf(utf8), UrlOf(sjis), UrlOf(png)});
    CMessageCapture messages;
    ASSERT_TRUE(DropAt(data, QPoint(200, 150)));

    const std::vector<COlvoObject*> elements = Elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_TRUE(elements[0]->IsTextBox());
    EXPECT_EQ(Text(elements[0]), "見出し\r\n二行目");
    EXPECT_EQ(Text(elements[1]), "漢字");
    EXPECT_TRUE(elements[2]->IsPictureBox());
    EXPECT_EQ(elements[2]->GetPictureSize(), CSize(40, 20));
    const CPoint at = Doc(view, CPoint(200, 150));
    EXPECT_EQ(Centre(elements[0]), at);
    EXPECT_EQ(Centre(elements[1]), CPoint(at.x + 16, at.y + 16));
    EXPECT_EQ(Centre(elements[2]), CPoint(at.x + 32, at.y + 32));
    for (COlvoObject* p : elements)
        EXPECT_TRUE(p->IsSelected());
    EXPECT_EQ(view.GetSelectedCount(), 3);
    EXPECT_EQ(view.GetCurrentObject(), elements[2]);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"オブジェクト挿入"});
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(DiagramDropTest, DocumentsAndOtherFilesBecomeEmbeddedIconsAndRefusedFilesAreNamed)
{
    Open();
    const QByteArray dvpHead(300, 'A');
    const fs::path tvx = Write("plan.tvx", "TVX-bytes");
    const fs::path dvp = Write("tree.dvp", dvpHead + QByteArray(1, '\0') + "rest");
    const fs::path pdf = Write("paper.pdf", "%PDF-1.4 body");
    // Text code page 932 lacks, and bytes neither decoder takes.
    const fs::path emoji = Write("emoji.txt", QString::fromUtf8("a\xF0\x9F\x98\x80").toUtf8());
    const fs::path broken = Write("broken.txt", QByteArray("\x81\x20\x82", 3));
    const fs::path badPicture = Write("bad.png", "not a picture");
    QMimeData data;
    data.setUrls({UrlOf(tvx), UrlOf(dvp), UrlOf(pdf), UrlOf(emoji), UrlOf(broken), UrlOf(badPicture)});
    CMessageCapture messages;
    ASSERT_TRUE(DropAt(data, QPoint(300, 200)));

    const std::vector<COlvoObject*> elements = Elements();
    ASSERT_EQ(elements.size(), 3u);
    const char* names[] = {"plan.tvx", "tree.dvp", "paper.pdf"};
    const QByteArray contents[] = {"TVX-bytes", dvpHead + QByteArray(1, '\0') + "rest", "%PDF-1.4 body"};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(elements[i]->IsFileIcon());
        EXPECT_EQ(Text(elements[i]), names[i]);
        ASSERT_EQ(elements[i]->m_ObjectData.InherentDataSize, static_cast<DWORD>(contents[i].size()));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(elements[i]->m_pInherentData), contents[i].size()),
                  contents[i]);
        EXPECT_EQ(elements[i]->m_ObjectData.Property.Figure.Brush, -1);
    }
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("emoji.txt"), std::string::npos);
    EXPECT_NE(messages[0].find(J("処理不可能なファイルです。").GetString()), std::string::npos);
    EXPECT_NE(messages[1].find("broken.txt"), std::string::npos);
    EXPECT_NE(messages[2].find("bad.png"), std::string::npos);
}

TEST_F(DiagramDropTest, APictureNotYetReadableWaitsForTimerEightAndLeavesAfterTenSeconds)
{
    CTestClock clock(1000);
    CDiagramView& view = Open();
    const fs::path late = m_dir / "late.png";
    const fs::path never = m_dir / "never.png";
    QMimeData data;
    data.setUrls({UrlOf(late), UrlOf(never)});
    CMessageCapture messages;
    ASSERT_TRUE(DropAt(data, QPoint(100, 100)));
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(view.GetQueuedPictureCount(), 2u);
    // The step stays: the pictures are inserted in it later.
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"オブジェクト挿入"});

    clock.Advance(300);
    EXPECT_EQ(view.GetQueuedPictureCount(), 2u);
    Write("late.png", PngOf(10, 10));
    clock.Advance(100);
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(Centre(Elements()[0]), Doc(view, CPoint(100, 100)));
    EXPECT_EQ(view.GetQueuedPictureCount(), 1u);
    EXPECT_TRUE(messages.empty());

    clock.Advance(10000);
    EXPECT_EQ(view.GetQueuedPictureCount(), 0u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("never.png"), std::string::npos);
    EXPECT_EQ(Elements().size(), 1u);
}

TEST_F(DiagramDropTest, TextWrapsAsTheDropSettingSaysAndAPictureKeepsItsAddress)
{
    CDiagramView& view = Open();
    struct Row
    {
        BOOL bWrap;
        bool bWider;
    };
    const std::string text(60, 'x');
    int nWrappedWidth = 0;
    for (const Row row : {Row{TRUE, false}, Row{FALSE, true}})
    {
        m_doc->DeselectAll();
        GetProgramSettings().SystemConfig.TextDropWordWrap = row.bWrap;
        GetProgramSettings().SystemConfig.TextDropCharCount = 20;
        QMimeData data;
        data.setText(QString::fromStdString(text));
        ASSERT_TRUE(DropAt(data, QPoint(300, 300)));
        COlvoObject* pFrame = Elements().back();
        EXPECT_TRUE(pFrame->IsTextBox());
        EXPECT_EQ(Text(pFrame), text);
        EXPECT_EQ(Centre(pFrame), Doc(view, CPoint(300, 300)));
        const int nWidth = pFrame->GetRect(100, true, false, true, false).Width();
        if (row.bWider)
            EXPECT_GT(nWidth, nWrappedWidth * 2);
        else
            nWrappedWidth = nWidth;
        EXPECT_EQ(pFrame->GetAutoExpand() == 10, !row.bWrap);
    }

    // A picture with the address it came from (a browser's image data).
    QMimeData picture;
    QImage image(30, 12, QImage::Format_RGB32);
    image.fill(Qt::red);
    picture.setImageData(image);
    picture.setText("https://example.com/p.png");
    ASSERT_TRUE(DropAt(picture, QPoint(400, 200)));
    COlvoObject* pPicture = Elements().back();
    ASSERT_TRUE(pPicture->IsPictureBox());
    EXPECT_EQ(pPicture->GetPictureSize(), CSize(30, 12));
    EXPECT_STREQ(pPicture->GetHyperLink(), "https://example.com/p.png");
    EXPECT_EQ(pPicture->GetDiagramStyle()->Shape, 0);
    EXPECT_EQ(view.GetCurrentObject(), pPicture);
    EXPECT_EQ(view.GetSelectedCount(), 1);
}

TEST_F(DiagramDropTest, ABrowsersPictureIsDownloadedOrTheMessageSaysWhyAndTheStepGoes)
{
    Open();
    CLocalServer server;
    const QByteArray png = PngOf(25, 15);
    server.answers["/ok.png"] = {
        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(png.size()) + "\r\n",
        png};
    server.answers["/missing.png"] = {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n", ""};
    server.answers["/page.png"] = {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n", "<html>"};
    server.answers["/huge.png"] = {"HTTP/1.1 200 OK\r\nContent-Length: 70000000\r\n", png};
    server.answers["/moved.png"] = {"HTTP/1.1 302 Found\r\nLocation: " + server.Url("/ok.png") +
                                        "\r\n"
                                        "Content-Length: 0\r\n",
                                    ""};
    struct Row
    {
        const char* path;
        bool bMade;
        const char* why; // part of the message
    };
    const Row rows[] = {
        {"/ok.png", true, nullptr},
        {"/missing.png", false, "HTTP 404"},
        {"/page.png", false, "画像ではありません"},
        {"/huge.png", false, "大きすぎます"},
        {"/stall.png", false, "時間内に"},
        {"/moved.png", false, "https以外"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        const size_t nBefore = Elements().size();
        const size_t nSteps = UndoNames().size();
        QMimeData data;
        data.setHtml("<p><img alt='x' src=\"" + QString::fromUtf8(server.Url(row.path)) + "\"></p>");
        data.setUrls({QUrl(QString::fromUtf8(server.Url(row.path)))});
        CMessageCapture messages;
        EXPECT_EQ(DropAt(data, QPoint(250, 250)), row.bMade);
        if (row.bMade)
        {
            ASSERT_EQ(Elements().size(), nBefore + 1);
            COlvoObject* pPicture = Elements().back();
            EXPECT_TRUE(pPicture->IsPictureBox());
            EXPECT_EQ(pPicture->GetPictureSize(), CSize(25, 15));
            EXPECT_EQ(UndoNames().front(), "オブジェクト挿入");
            EXPECT_TRUE(messages.empty());
        }
        else
        {
            EXPECT_EQ(Elements().size(), nBefore);
            EXPECT_EQ(UndoNames().size(), nSteps);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(J(row.why).GetString()), std::string::npos) << U(CString(messages[0].c_str()));
            EXPECT_NE(messages[0].find(row.path), std::string::npos);
        }
    }
}

TEST_F(DiagramDropTest, ALinkBecomesAHyperlinkTextFrameOfItsTitle)
{
    CDiagramView& view = Open();
    QMimeData data;
    const QString moz = QString::fromUtf8("https://example.com/docs\n資料の題");
    data.setData("text/x-moz-url", QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2));
    data.setUrls({QUrl("https://example.com/docs")});
    ASSERT_TRUE(DropAt(data, QPoint(150, 120)));
    ASSERT_EQ(Elements().size(), 1u);
    COlvoObject* pFrame = Elements()[0];
    EXPECT_TRUE(pFrame->IsTextBox());
    EXPECT_EQ(Text(pFrame), "資料の題");
    EXPECT_STREQ(pFrame->GetHyperLink(), "https://example.com/docs");
    EXPECT_STREQ(pFrame->GetStyle()->Name, OlvoLoadString(40092).GetString());
    EXPECT_EQ(Centre(pFrame), Doc(view, CPoint(150, 120)));
    EXPECT_EQ(view.GetCurrentObject(), pFrame);
}

TEST_F(DiagramDropTest, CtrlShiftLinksFilesAndTheAnswerFollowsTheDataAndThePoint)
{
    CDiagramView& view = Open();
    const fs::path doc = Write("linked.pdf", "%PDF");
    QMimeData files;
    files.setUrls({UrlOf(doc), UrlOf(m_dir / "gone.pdf")});
    CMessageCapture messages;
    ASSERT_TRUE(DropAt(files, QPoint(200, 200), Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(m_lastAction, Qt::LinkAction);
    ASSERT_EQ(Elements().size(), 1u);
    COlvoObject* pIcon = Elements()[0];
    EXPECT_TRUE(pIcon->IsFileIcon());
    EXPECT_EQ(Text(pIcon), doc.string());
    EXPECT_EQ(pIcon->m_ObjectData.InherentDataSize, 0u);
    // Centred on the point less 16, within the icon's outline.
    const CPoint ptIcon = Doc(view, CPoint(184, 184));
    EXPECT_NEAR(Centre(pIcon).x, ptIcon.x, 2);
    EXPECT_NEAR(Centre(pIcon).y, ptIcon.y, 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("gone.pdf"), std::string::npos);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"オブジェクト挿入"});

    // Nothing the view takes, or a point outside the drawing area.
    QMimeData image;
    image.setData("application/octet-stream", "x");
    EXPECT_FALSE(DropAt(image, QPoint(200, 200)));
    QMimeData text;
    text.setText("t");
    CRect rcDraw;
    view.GetDrawingRect(&rcDraw);
    EXPECT_FALSE(DropAt(text, QPoint(rcDraw.right + 5, 10)));
    EXPECT_EQ(Elements().size(), 1u);
}

TEST_F(DiagramDropTest, PasteAsMakesCardsFramesAndWorkCardsFromTheClipboardsText)
{
    CDiagramView& view = Open();
    QGuiApplication::clipboard()->setText(QString::fromUtf8("親\n\t子一\n\n\t子二\n"));
    view.SendMessage(WM_COMMAND, ID_PASTE_AS_CARDS, 0);
    PumpPending();
    std::vector<COlvoObject*> cards = Elements();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(Text(cards[0]), "親");
    EXPECT_EQ(cards[1]->GetParent(), cards[0]);
    EXPECT_EQ(cards[2]->GetParent(), cards[0]);
    EXPECT_EQ(view.GetSelectedCount(), 3);
    EXPECT_EQ(view.GetCurrentObject(), cards[0]);
    EXPECT_EQ(LastUndo(), "貼り付け");

    view.SendMessage(WM_COMMAND, ID_PASTE_AS_TEXT_FRAME, 0);
    PumpPending();
    COlvoObject* pFrame = Elements().back();
    EXPECT_TRUE(pFrame->IsTextBox());
    // CF_TEXT's line ends, as the plain paste keeps them.
    EXPECT_EQ(Text(pFrame), "親\r\n\t子一\r\n\r\n\t子二\r\n");
    EXPECT_EQ(view.GetSelectedCount(), 1);

    // Rich text as a 128 x 128 rich-text frame of it; without it, of the text.
    for (const bool bRich : {true, false})
    {
        auto* pData = new QMimeData;
        pData->setText("plain");
        if (bRich)
            pData->setData("text/rtf", "{\\rtf1\\ansi {\\b Bold} words}");
        QGuiApplication::clipboard()->setMimeData(pData);
        view.SendMessage(WM_COMMAND, ID_PASTE_AS_RICH_TEXT, 0);
        PumpPending();
        COlvoObject* pRich = Elements().back();
        ASSERT_EQ(pRich->GetType(), ElementKind::RichTextBox);
        EXPECT_EQ(pRich->GetRect(100, true, false, true, false).Size(), CSize(128, 128));
        const QString shown = static_cast<CRichTextBox*>(pRich->m_pRichTextBox)->GetText();
        EXPECT_EQ(shown.trimmed(), bRich ? QStringLiteral("Bold words") : QStringLiteral("plain"));
        EXPECT_EQ(view.GetCurrentObject(), pRich);
        EXPECT_EQ(LastUndo(), "貼り付け");
    }

    // Twenty work cards fill rows 8 apart across the printable width.
    const size_t nBefore = Elements().size();
    QString lines;
    for (int i = 0; i < 20; ++i)
        lines += QStringLiteral(" w%1 \n").arg(i);
    QGuiApplication::clipboard()->setText(lines);
    view.SendMessage(WM_COMMAND, ID_PASTE_AS_WORK_CARDS, 0);
    PumpPending();
    const std::vector<COlvoObject*> all = Elements();
    const std::vector<COlvoObject*> work(all.begin() + static_cast<long>(nBefore), all.end());
    ASSERT_EQ(work.size(), 20u);
    EXPECT_EQ(Text(work[0]), "w0");
    const CRect first = work[0]->GetRect(100, true, false, true, false);
    const CRect second = work[1]->GetRect(100, true, false, true, false);
    EXPECT_EQ(first.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(second.left, first.right + 8);
    EXPECT_GT(work.back()->GetRect(100, true, false, true, false).top, first.bottom);
    EXPECT_FALSE(work[0]->IsSelected());

    // Without text nothing is made and no step is left.
    const size_t nSteps = UndoNames().size();
    QGuiApplication::clipboard()->clear();
    view.SendMessage(WM_COMMAND, ID_PASTE_AS_TEXT_FRAME, 0);
    PumpPending();
    EXPECT_EQ(UndoNames().size(), nSteps);
    EXPECT_EQ(Elements().size(), nBefore + 20);
}

TEST_F(DiagramDropTest, PastedFileListsAndRichTextAreMadeAsTheirDropAndTheRichTextFrame)
{
    CDiagramView& view = Open();
    const fs::path txt = Write("note.txt", QByteArray("memo"));
    const fs::path png = Write("pic.png", PngOf(40, 20));
    // Copied files: as dropped, from the centre of the visible part, in one
    // paste step.
    auto* pFiles = new QMimeData;
    pFiles->setUrls({UrlOf(txt), UrlOf(png)});
    QGuiApplication::clipboard()->setMimeData(pFiles);
    CCmdUI ui;
    ui.m_nID = ID_EDIT_PASTE;
    ui.DoUpdate(&view, FALSE);
    EXPECT_TRUE(ui.m_bEnabled);
    view.SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    PumpPending();
    std::vector<COlvoObject*> elements = Elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_TRUE(elements[0]->IsTextBox());
    EXPECT_EQ(Text(elements[0]), "memo");
    EXPECT_TRUE(elements[1]->IsPictureBox());
    EXPECT_EQ(Centre(elements[1]), CPoint(Centre(elements[0]).x + 16, Centre(elements[0]).y + 16));
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"貼り付け"});

    // Rich text without the program's own form: a rich-text frame of it.
    auto* pRich = new QMimeData;
    pRich->setText("plain");
    pRich->setData("text/rtf", "{\\rtf1\\ansi {\\b Bold} words}");
    QGuiApplication::clipboard()->setMimeData(pRich);
    view.SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    PumpPending();
    elements = Elements();
    ASSERT_EQ(elements.size(), 3u);
    ASSERT_EQ(elements[2]->GetType(), ElementKind::RichTextBox);
    EXPECT_EQ(static_cast<CRichTextBox*>(elements[2]->m_pRichTextBox)->GetText().trimmed(),
              QStringLiteral("Bold words"));
    EXPECT_EQ(LastUndo(), "貼り付け");
}

TEST_F(DiagramDropTest, PasteAsANineCellFrameHangsDeeperLinesAsLowerFramesInTheCellFilledLast)
{
    CDiagramView& view = Open();
    // Nine cell lines: the ninth is left out; a deeper line before any cell
    // too.
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8("A\n\t\tlost\n\tB\n\tC\n\t\tD\n\t3\n\t4\n\t5\n\t6\n\t7\n\t8\n\tninth\n"));
    view.SendMessage(WM_COMMAND, ID_PASTE_AS_NINE_CELL_FRAME, 0);
    PumpPending();
    const std::vector<COlvoObject*> elements = Elements();
    std::vector<COlvoObject*> frames;
    for (COlvoObject* p : elements)
    {
        if (p->IsGrid())
            frames.push_back(p);
    }
    ASSERT_EQ(frames.size(), 2u);
    COlvoObject& top = *frames[0];
    EXPECT_EQ(Text(&top), "A");
    EXPECT_EQ(Text(top.GetGridCell(4)), "A");
    EXPECT_EQ(Text(top.GetGridCell(0)), "B");
    EXPECT_EQ(Text(top.GetGridCell(1)), "C");
    EXPECT_EQ(Text(top.GetGridCell(3)), "8");
    COlvoObject* pLower = LowerFrameOf(top, 1);
    ASSERT_EQ(pLower, frames[1]);
    EXPECT_EQ(Text(pLower->GetGridCell(4)), "C");
    EXPECT_EQ(Text(pLower->GetGridCell(0)), "D");
    EXPECT_EQ(LowerFrameOf(top, 0), nullptr);
    EXPECT_EQ(LastUndo(), "貼り付け");
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(DiagramDropTest, PasteSpecialListsTheFormatsPresentAndPastesTheOneChosen)
{
    CDiagramView& view = Open();
    auto* pData = new QMimeData;
    pData->setText(QString::fromUtf8("形式の文"));
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    pData->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(pData);
    EXPECT_TRUE(CDiagramView::CanPasteSpecial());

    struct Row
    {
        int nRow; // the list's row a person picks
        bool bPicture;
    };
    for (const Row row : {Row{0, false}, Row{1, true}})
    {
        std::vector<std::string> listed;
        WhenDialogShown(&view, [&](CDialog& dlg) {
            auto* pList = qobject_cast<QListWidget*>(ItemWidget(dlg, COlePasteSpecialDialog::IDC_PS_FORMATS));
            ASSERT_NE(pList, nullptr);
            for (int i = 0; i < pList->count(); ++i)
                listed.push_back(pList->item(i)->text().toStdString());
            EXPECT_FALSE(ItemWidget(dlg, COlePasteSpecialDialog::IDC_PS_LINK)->isEnabled());
            QListWidgetItem* pItem = pList->item(row.nRow);
            QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, pList->visualItemRect(pItem).center());
            PumpPending();
            if (row.bPicture)
                SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/dialog-paste-special.png"));
            ClickItem(dlg, IDOK);
        });
        view.SendMessage(WM_COMMAND, ID_EDIT_PASTE_SPECIAL, 0);
        PumpPending();
        // Text first, then the pictures the clipboard makes of the image.
        ASSERT_GE(listed.size(), 3u);
        EXPECT_EQ(listed[0], "テキスト");
        EXPECT_EQ(listed[1], "デバイスに依存しないビットマップ");
        COlvoObject* pNew = Elements().back();
        EXPECT_EQ(view.GetCurrentObject(), pNew);
        EXPECT_EQ(LastUndo(), "貼り付け");
        if (row.bPicture)
        {
            EXPECT_TRUE(pNew->IsPictureBox());
            EXPECT_EQ(pNew->GetPictureSize(), CSize(16, 8));
        }
        else
            EXPECT_EQ(Text(pNew), "形式の文");
    }
    // A page after drops and pastes, for a person to look at.
    Shown().save(QStringLiteral(TIVANE_BINARY_DIR "/diagram-after-paste-special.png"));
}

TEST_F(DiagramDropTest, APageAfterDropsForAPersonToLookAt)
{
    Open();
    const fs::path txt = Write("note.txt", QString::fromUtf8("落とした\nテキスト").toUtf8());
    const fs::path png = Write("pic.png", PngOf(60, 40));
    const fs::path pdf = Write("paper.pdf", "%PDF-1.4");
    QMimeData files;
    files.setUrls({UrlOf(txt), UrlOf(png), UrlOf(pdf)});
    ASSERT_TRUE(DropAt(files, QPoint(150, 120)));
    QMimeData link;
    const QString moz = QString::fromUtf8("https://example.com/\nリンクの題");
    link.setData("text/x-moz-url", QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2));
    ASSERT_TRUE(DropAt(link, QPoint(400, 300)));
    EXPECT_EQ(Elements().size(), 4u);
    EXPECT_TRUE(Shown().save(QStringLiteral(TIVANE_BINARY_DIR "/diagram-after-drops.png")));
}

} // namespace

} // namespace diagram_drop_test
