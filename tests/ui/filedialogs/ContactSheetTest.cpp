// Every file dialog of this folder and its bases, each opened offscreen on
// a folder with a few pictures, put side by side on one contact sheet
// (filedialogs-contact-sheet.png in the build folder) for a person to look
// at.
#include "folders/dialogs/NewFileDialog.h"
#include "folders/dialogs/PreviewFileDialog.h"
#include "resources/Program/ProgramResources.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/ModalDialog.h"
#include "tests/ui/filedialogs/FileDialogTestSupport.h"
#include "ui/filedialogs/ExportFileDialog.h"
#include "ui/filedialogs/ImportImageDialog.h"
#include "ui/filedialogs/PdfExportDialog.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace contact_sheet_test
{

// Grabs a picture of each dialog while it runs modally, then paints the pictures in two columns on
// one image. The four file dialogs go through the grab helper, and the PDF dialog, which is no
// file dialog, has its own modal run. Both paths append to shots, whose order decides the place on
// the sheet. The layout begins only after the last dialog has closed and needs nothing but the
// stored images.
TEST(FileDialogsContactSheetTest, EveryDialogOnOneSheet)
{
    EnsureQtApp();
    RegisterProgramResources();
    // Declared before the dialogs, so the folder outlives them; it is deleted with its files when
    // the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TIVANE_FIXTURES "/images/gif_anim.gif"), dir.filePath("anim.gif")));
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(250, 250, 250));
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&picture);
        p.setBrush(QColor(40, 120, 200));
        p.drawEllipse(QRect(60, 30, 200, 140));
    }
    ASSERT_TRUE(picture.save(dir.filePath("picture.png")));
    // A named string, because lpstrInitialDir is a bare pointer and the text must last through
    // every run.
    const CString strFolder = FromQString(dir.path());

    std::vector<std::pair<QString, QImage>> shots;
    // The optional step works the open dialog before the picture is taken. Rejecting afterwards is
    // what ends the modal run.
    auto grab = [&](CFileDialog& dlg, const char* label, std::function<void()> before = {}) {
        dlg.m_ofn.lpstrInitialDir = strFolder;
        RunFileDialog(dlg, [&] {
            PumpPending();
            if (before)
                before();
            // Lets changes made by the optional step be drawn before the grab.
            PumpPending();
            shots.emplace_back(QString::fromUtf8(label), dlg.GetQtDialog()->grab().toImage());
            dlg.GetQtDialog()->reject();
        });
    };
    CNewFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, LoadProgramString(40118));
    grab(open, "CNewFileDialog");
    CPreviewFileDialog preview(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, LoadProgramString(40118));
    grab(preview, "CPreviewFileDialog");
    CImportImageDialog import(LoadProgramString(40120), LoadProgramString(40118));
    import.m_ofn.nFilterIndex = 5; // PNG
    // With the PNG type set above, the list offers picture.png, and choosing it fills the preview.
    grab(import, "CImportImageDialog", [&] { SelectListItem(import, QStringLiteral("picture.png")); });
    CExportFileDialog exportFile(LoadProgramString(40083), LoadProgramString(40235));
    grab(exportFile, "CExportFileDialog");

    CPdfExportDialog pdf;
    pdf.m_nFirstPage = 1;
    pdf.m_nLastPage = 5;
    RunModal(pdf, [&] {
        PumpPending();
        shots.emplace_back(QStringLiteral("CPdfExportDialog"), pdf.GetWidget()->grab().toImage());
        pdf.EndDialog(IDCANCEL);
    });
    // Stops before the layout if a run ended without its picture.
    ASSERT_EQ(shots.size(), 5u);

    // Two columns, each shot under its class name.
    constexpr int kGap = 16;
    constexpr int kLabel = 22;
    // Both columns take the width of the widest picture.
    int nColumnWidth = 0;
    for (const auto& [label, image] : shots)
        nColumnWidth = std::max(nColumnWidth, image.width());
    // Rounded up, so an odd last picture gets its own row: 5 pictures give (5 + 1) / 2 = 3 rows.
    // Each row is as high as its taller picture plus the label.
    std::vector<int> rowHeights((shots.size() + 1) / 2, 0);
    for (size_t i = 0; i < shots.size(); ++i)
        rowHeights[i / 2] = std::max(rowHeights[i / 2], shots[i].second.height() + kLabel);
    // One gap on top and one under each row, so 3 rows have 4 gaps.
    int nHeight = kGap;
    for (int h : rowHeights)
        nHeight += h + kGap;
    // Three gaps across: left edge, between the columns, right edge.
    QImage sheet(2 * nColumnWidth + 3 * kGap, nHeight, QImage::Format_RGB32);
    sheet.fill(QColor(210, 210, 210));
    QPainter p(&sheet);
    int y = kGap;
    for (size_t row = 0; row < rowHeights.size(); ++row)
    {
        // The second condition leaves the last right-hand cell empty for an odd count: with 5
        // pictures, row 2 column 1 would be index 5.
        for (size_t col = 0; col < 2 && row * 2 + col < shots.size(); ++col)
        {
            const auto& [label, image] = shots[row * 2 + col];
            const int x = kGap + static_cast<int>(col) * (nColumnWidth + kGap);
            p.drawText(QRect(x, y, nColumnWidth, kLabel), Qt::AlignLeft | Qt::AlignVCenter, label);
            p.drawImage(x, y + kLabel, image);
        }
        y += rowHeights[row] + kGap;
    }
    // The painter must let go of the image before it is saved.
    p.end();
    EXPECT_TRUE(sheet.save(QStringLiteral(TIVANE_BINARY_DIR "/filedialogs-contact-sheet.png")));
    // Checked after saving, so the sheet is there to look at even when a picture is missing.
    for (const auto& [label, image] : shots)
        EXPECT_FALSE(image.isNull()) << label.toStdString();
}

} // namespace contact_sheet_test
