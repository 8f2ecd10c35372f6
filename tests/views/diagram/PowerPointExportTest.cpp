// The export command to a presentation: three pages of different shapes
// become three slides that LibreOffice Impress shows (rendered to PDF,
// rasterised by poppler) with each page fitted and centred by the fit rule;
// the user's clipboard is left alone; a folder that cannot hold the file
// gets a message and no file.
#include "foundation/draw/PageBackground.h"
#include "foundation/office/PptxWriter.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/shell/ExportImageProbe.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/RunCommand.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/filedialogs/ExportFileDialog.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace power_point_export_test
{

namespace
{

// One paper shape; its position in kPapers ties a page, its slide and its expected box together.
// The sizes are in tenths of a millimetre, so A4 at 210 by 297 mm is 2100 by 2970.
struct PaperCase
{
    const char* name;
    LONG nWidth;
    LONG nHeight;
};

// Entry i is the form of page i and is checked on slide i + 1, so the order matters. SetUp and the
// test both count to 3, and SetUp inserts the pages by hand, so a further paper needs changes in
// each of them.
const PaperCase kPapers[] = {
    {"A4 portrait", 2100, 2970},
    {"A4 landscape", 2970, 2100},
    {"long strip", 4000, 500},
};

class PowerPointExportTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        // The base comes first because the lines below already use m_doc. A failed ASSERT here
        // ends only SetUp, but gtest then skips the test body.
        DiagramHarness::SetUp();
        RegisterProgramDialogs();
        ASSERT_TRUE(m_dir.isValid());
        m_doc->InsertPage(1, J("横"));
        m_doc->InsertPage(2, J("帯"));
        for (int i = 0; i < 3; ++i)
        {
            PageModeData* pForm = m_doc->GetPageFormAt(i);
            ASSERT_NE(pForm, nullptr);
            pForm->Form.Width = kPapers[i].nWidth;
            pForm->Form.Height = kPapers[i].nHeight;
            // A fill over the whole paper, so the paper is the ink.
            pForm->Form.Background = PageBackgroundFill;
            pForm->Form.BackgroundProperty.Fill = BackgroundFill{RGB(255, 170, 170), RGB(255, 170, 170), 1};
        }
    }
    std::filesystem::path Out(const char* name) const
    {
        // The name may hold a slash: "plain/deck.pptx" yields a path below "plain", which the
        // failure test relies on.
        return std::filesystem::path(m_dir.path().toStdString()) / name;
    }

    // Each test gets its own folder, removed with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PowerPointExportTest, ThreePagesFitTheirSlidesAndTheClipboardStays)
{
    CDiagramView& view = OpenDiagram();
    QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
    // Set up before the command is sent, because SendMessage does not return until the modal
    // dialog has ended. An ASSERT inside the lambda leaves only the lambda, not the test.
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        auto* pExport = dynamic_cast<CExportFileDialog*>(&dlg);
        ASSERT_NE(pExport, nullptr);
        QFileDialog* pDialog = pExport->GetFileDialogWidget();
        pDialog->setDirectory(m_dir.path());
        // The type is picked by its position in the list, so a reordered list needs a new index
        // here. The name is typed without an extension, and the file is still expected as
        // deck.pptx.
        pDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->setCurrentIndex(9); // the presentation
        pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("deck"));
        // QFileDialog makes accept() protected while QDialog has it public; the call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(pDialog)->accept();
    });
    ::SendMessage(view, WM_COMMAND, ID_FILE_EXPORT, 0);
    const std::filesystem::path pptx = Out("deck.pptx");
    ASSERT_TRUE(std::filesystem::exists(pptx));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));

    const std::filesystem::path out = Out("impress");
    ASSERT_TRUE(ConvertWithLibreOffice({pptx}, "pdf", out));
    std::string output;
    // Errors are sent into the output too, so a failure shows them. With fewer than ten pages
    // pdftoppm numbers the pictures with one digit, slide-1.png onwards.
    ASSERT_TRUE(RunCommand("/usr/bin/pdftoppm -r 40 -png " + Quoted((out / "deck.pdf").string()) + " " +
                               Quoted((out / "slide").string()) + " 2>&1",
                           output))
        << output;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(kPapers[i].name);
        const QImage slide(QString::fromStdString((out / ("slide-" + std::to_string(i + 1) + ".png")).string()));
        ASSERT_FALSE(slide.isNull());
        const QImage rgb = slide.convertToFormat(QImage::Format_RGB32);
        // The box is in the slide's own units; sx and sy turn it into pixels of the rendered
        // picture.
        const CPptxPlacement place = FitPictureOnSlide(
            CPptxWriter::kDefaultSlideWidth, CPptxWriter::kDefaultSlideHeight, kPapers[i].nWidth, kPapers[i].nHeight);
        const double sx = static_cast<double>(rgb.width()) / CPptxWriter::kDefaultSlideWidth;
        const double sy = static_cast<double>(rgb.height()) / CPptxWriter::kDefaultSlideHeight;
        const QRect ink = InkBox(rgb);
        ASSERT_FALSE(ink.isNull()) << "nothing drawn";
        // One percent of the picture's width serves both axes: a picture 400 pixels wide allows 4
        // pixels either way.
        const double slack = 0.01 * rgb.width();
        EXPECT_NEAR(ink.left(), place.x * sx, slack);
        EXPECT_NEAR(ink.top(), place.y * sy, slack);
        // QRect::right() is the last pixel inside: left 10 and width 20 give 29, so one is added
        // to reach the edge at 30.
        EXPECT_NEAR(ink.right() + 1, (place.x + place.cx) * sx, slack);
        EXPECT_NEAR(ink.bottom() + 1, (place.y + place.cy) * sy, slack);
    }
    // A slide per page, in order, and no more.
    const int nPages = m_doc->GetPageCount();
    EXPECT_TRUE(std::filesystem::exists(out / ("slide-" + std::to_string(nPages) + ".png")));
    EXPECT_FALSE(std::filesystem::exists(out / ("slide-" + std::to_string(nPages + 1) + ".png")));
}

TEST_F(PowerPointExportTest, AFolderThatCannotHoldTheFileGetsAMessageAndNoFile)
{
    CDiagramView& view = OpenDiagram();
    // The temporary stream closes at the end of the statement, so "plain" is a finished ordinary
    // file before the exports try to use it as a folder.
    std::ofstream(Out("plain")) << "x";
    CMessageCapture messages;
    for (const char* name : {"plain/deck.pptx", "plain/old.ppt"})
    {
        SCOPED_TRACE(name);
        const size_t nBefore = messages.size();
        EXPECT_FALSE(view.ExportPage(0, Out(name).c_str()));
        EXPECT_EQ(messages.size(), nBefore + 1);
    }
    // While "plain" is still an ordinary file, neither deck.pptx nor old.ppt can exist below it.
    EXPECT_TRUE(std::filesystem::is_regular_file(Out("plain")));
}

} // namespace power_point_export_test
