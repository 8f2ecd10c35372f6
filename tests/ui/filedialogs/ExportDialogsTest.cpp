// The export save dialog and the PDF range dialog, driven offscreen as a
// user works them.
#include "resources/Program/ExportDialogs.h"
#include "framework/win/Button.h"
#include "resources/Program/ProgramResources.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/ui/filedialogs/FileDialogTestSupport.h"
#include "ui/filedialogs/ExportFileDialog.h"
#include "ui/filedialogs/PdfExportDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace export_dialogs_test
{

namespace
{

// Checks how the export dialogs turn a user's choice into a file name or a page range. The static
// helpers ExtensionOfType and ResolveRange are tested directly with tables of values, and the
// dialogs are also run modally with an action that works their widgets. Text and states are copied
// out during the run, while the path, filter index and chosen pages are read from the dialog
// object after it returns. The application and the resources are set up once for the whole suite,
// before any dialog is made.
class ExportDialogsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureQtApp();
        RegisterProgramResources();
    }
};

// Looks up Qt's own name edit by its object name, so it works only with Qt's widget dialog, and
// only while that dialog exists. The result is null if there is no such child.
QLineEdit* NameBox(CFileDialog& dlg)
{
    return dlg.GetFileDialogWidget()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

} // namespace

// Types count from 1, as nFilterIndex does. Type 0 and a type past the end of the list give an
// empty extension, and the pattern for every file gives "*".
TEST_F(ExportDialogsTest, TheTypesExtensionIsTheFirstPatternUpToItsSemicolon)
{
    const CString strPictures = LoadProgramString(40118);
    const CString strExport = LoadProgramString(40235);
    struct Row
    {
        // Points at the strings above, which live to the end of the test.
        const CString* pFilter;
        int nType;
        const char* ext;
    } rows[] = {
        {&strExport, 1, "dvt"},    {&strExport, 2, "pdf"},   {&strExport, 9, "dvm"}, {&strExport, 10, ""},
        {&strPictures, 3, "jpeg"}, {&strPictures, 6, "bmp"}, {&strPictures, 7, "*"}, {&strExport, 0, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(U(CExportFileDialog::ExtensionOfType(*row.pFilter, row.nType)), row.ext)
            << U(*row.pFilter) << " " << row.nType;
    // An empty filter has no types, so even type 1 gives nothing.
    EXPECT_EQ(U(CExportFileDialog::ExtensionOfType(CString(), 1)), "");
}

TEST_F(ExportDialogsTest, ANameTypedWithoutExtensionGetsTheChosenTypes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString strFolder = FromQString(dir.path());
    CExportFileDialog dlg(LoadProgramString(40083), LoadProgramString(40236));
    dlg.m_ofn.lpstrInitialDir = strFolder;
    std::string title;
    std::string extAtStart;
    std::string extAfterChoice;
    ASSERT_EQ(RunFileDialog(dlg,
                            [&] {
                                QFileDialog* pDialog = dlg.GetFileDialogWidget();
                                title = pDialog->windowTitle().toStdString();
                                // No type has been chosen yet, so this is the extension of the
                                // first one.
                                extAtStart = U(dlg.GetDefaultExtension());
                                // The combo box counts from 0 and nFilterIndex from 1, so index 2
                                // here becomes filter index 3 after the run.
                                auto* pTypes = pDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                                pTypes->setCurrentIndex(2); // "HTML (*.html)"
                                extAfterChoice = U(dlg.GetDefaultExtension());
                                pDialog->grab().save(QStringLiteral(TIVANE_BINARY_DIR "/dialog-export-file.png"));
                                // Typed without an extension on purpose; the path must come back
                                // as report.html.
                                NameBox(dlg)->setText(QStringLiteral("report"));
                                // QFileDialog declares accept as protected, while in QDialog it is
                                // public. The call is virtual, so the file dialog's own accept
                                // still runs.
                                static_cast<QDialog*>(pDialog)->accept();
                            }),
              IDOK);
    EXPECT_EQ(title, "エクスポート");
    EXPECT_EQ(extAtStart, "dvt");
    EXPECT_EQ(extAfterChoice, "html");
    EXPECT_EQ(dlg.GetPathName(), strFolder + "/report.html");
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 3u);
}

// With no filter there is no type to take an extension from, so it must be empty both before and
// after a run.
TEST_F(ExportDialogsTest, WithoutAFilterTheDefaultExtensionStays)
{
    CExportFileDialog dlg(nullptr, nullptr);
    EXPECT_EQ(U(dlg.GetDefaultExtension()), "");
    RunFileDialog(dlg, [&] { dlg.GetQtDialog()->reject(); });
    EXPECT_EQ(U(dlg.GetDefaultExtension()), "");
}

TEST_F(ExportDialogsTest, PdfDialogStartsAtAllAndTypingAPageChoosesTheRange)
{
    CPdfExportDialog dlg;
    dlg.m_nFirstPage = 1;
    dlg.m_nLastPage = 5;
    bool bAllAtStart = false;
    std::string caption;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           // Read before any typing, because typing a page moves the choice to the
                           // range.
                           bAllAtStart = dlg.IsDlgButtonChecked(IDC_PDF_ALL) == BST_CHECKED;
                           caption = U(FromQString(dlg.GetWidget()->windowTitle()));
                           SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/dialog-pdf-export.png"));
                           // Pages typed backwards: from 5 to 2.
                           QWidget* pFrom = ItemWidget(dlg, IDC_PDF_FROM);
                           QWidget* pTo = ItemWidget(dlg, IDC_PDF_TO);
                           // The range button is never clicked; the keys alone must choose it. End
                           // and one Backspace clear the edit because the start values 1 and 5
                           // have a single digit.
                           pFrom->setFocus();
                           QTest::keyClick(pFrom, Qt::Key_End);
                           QTest::keyClick(pFrom, Qt::Key_Backspace);
                           QTest::keyClicks(pFrom, QStringLiteral("5"));
                           pTo->setFocus();
                           QTest::keyClick(pTo, Qt::Key_End);
                           QTest::keyClick(pTo, Qt::Key_Backspace);
                           QTest::keyClicks(pTo, QStringLiteral("2"));
                           // Lets the change of choice settle before OK takes the values over.
                           PumpPending();
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_TRUE(bAllAtStart);
    EXPECT_EQ(caption, "PDFへのエクスポート");
    EXPECT_EQ(dlg.m_nChoice, CPdfExportDialog::ChoiceRange);
    // The dialog keeps the pages as typed, 5 then 2. Putting them in order is left to
    // ResolveRange, which gives 2 to 5.
    EXPECT_EQ(dlg.m_nFirstPage, 5);
    EXPECT_EQ(dlg.m_nLastPage, 2);
    int nFrom = 0;
    int nTo = 0;
    CPdfExportDialog::ResolveRange(dlg.m_nChoice, dlg.m_nFirstPage, dlg.m_nLastPage, 1, 5, nFrom, nTo);
    EXPECT_EQ(nFrom, 2);
    EXPECT_EQ(nTo, 5);
}

// Choice 0 ignores the typed pages and gives 1 to the last used page. Choice 1 clamps both typed
// pages and orders them: 0 to 9 with 5 used pages gives 1 to 5, and -3 to -1 gives 1 to 1. Choice
// 2 clamps the current page: page 7 with 3 used gives 3 to 3.
TEST_F(ExportDialogsTest, PdfRangeIsClampedAndOrdered)
{
    struct Row
    {
        int nChoice, nFirst, nLast, nCurrent, nUsed, nFrom, nTo;
    } rows[] = {
        {0, 3, 4, 2, 5, 1, 5},                          // all
        {2, 3, 4, 2, 5, 2, 2},                          // the current page
        {1, 5, 2, 1, 5, 2, 5},                          // backwards
        {1, 0, 9, 1, 5, 1, 5},                          // outside the used pages
        {1, -3, -1, 1, 2, 1, 1}, {2, 1, 1, 7, 3, 3, 3}, // a current page past the used ones
    };
    for (const Row& r : rows)
    {
        int nFrom = 0;
        int nTo = 0;
        CPdfExportDialog::ResolveRange(r.nChoice, r.nFirst, r.nLast, r.nCurrent, r.nUsed, nFrom, nTo);
        // The row has no trace of its own, so its choice and pages are added to the failure text.
        EXPECT_EQ(nFrom, r.nFrom) << r.nChoice << " " << r.nFirst << "-" << r.nLast;
        EXPECT_EQ(nTo, r.nTo) << r.nChoice << " " << r.nFirst << "-" << r.nLast;
    }
}

TEST_F(ExportDialogsTest, CancelledPdfDialogKeepsNoChoice)
{
    CPdfExportDialog dlg;
    dlg.m_nFirstPage = 1;
    dlg.m_nLastPage = 3;
    // The end code tells the caller that the run was cancelled; the test looks at this code and
    // not at the page fields.
    EXPECT_EQ(RunModal(dlg, [&] { ClickItem(dlg, IDCANCEL); }), IDCANCEL);
}

} // namespace export_dialogs_test
