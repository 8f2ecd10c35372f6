// The diagram view's export command: the export save dialog with the
// presentation offered, the page written in the chosen type, and a PDF's
// page range asked when several pages are used.
#include "resources/Program/ExportDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/RunCommand.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/filedialogs/ExportFileDialog.h"
#include "ui/filedialogs/PdfExportDialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace diagram_view_export_test
{

namespace
{

// Exports pages through the diagram view and reads the written files back from a temporary folder.
// The export dialogs are modal, so a test that meets one sets its answer with WhenDialogShown
// before making the call that opens it. The document is filled first, by PagesUsedTo or a single
// element; the export is then started by the menu command or by ExportPage, and PdfPageCount or an
// image reader checks the result on disk.
class DiagramViewExportTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        RegisterProgramDialogs();
        // A fatal failure in SetUp keeps the test body from running, so no export is tried without
        // a folder to write to.
        ASSERT_TRUE(m_dir.isValid());
    }

    // Five pages; the last used one is nLastUsed (1-based).
    void PagesUsedTo(int nLastUsed)
    {
        // The new pages take indexes 1 to 4, behind the page the document already has.
        for (int i = 1; i < 5; ++i)
            m_doc->InsertPage(i, J("ページ"));
        // The page list counts from 0, so page 5 is index 4. The element lands on the current
        // page, and the first page is made current again afterwards.
        m_doc->GetPageList().SetCurrent(nLastUsed - 1);
        AddElement(10, CRect(100, 100, 300, 200));
        m_doc->GetPageList().SetCurrent(0);
    }
    std::string Out(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }

    // The pages of a PDF as poppler's pdfinfo reads them; -1 when it does
    // not read the file.
    static int PdfPageCount(const std::string& path)
    {
        std::string output;
        // The quotes keep a path with blanks together as one shell argument.
        if (!RunCommand("/usr/bin/pdfinfo '" + path + "' 2>&1", output))
            return -1;
        // The number follows the six characters of the label; atoi skips the blanks before it and
        // stops at the line's end. Without a label the result is -1, which matches no expected
        // count.
        const size_t at = output.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 6);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DiagramViewExportTest, TheFilterOffersThePresentationLast)
{
    const CString strFilter = CDiagramView::GetExportFilter();
    const std::vector<CFileDialogFilter> filters = AfxParseFileFilter(strFilter);
    ASSERT_EQ(filters.size(), 10u);
    EXPECT_EQ(U(filters.back().strDescription), "PowerPoint (*.pptx)");
    // Types count from 1 here, so 10 is the last of the ten filters and 1 the first.
    EXPECT_EQ(U(CExportFileDialog::ExtensionOfType(strFilter, 10)), "pptx");
    EXPECT_EQ(U(CExportFileDialog::ExtensionOfType(strFilter, 1)), "dvt");
}

TEST_F(DiagramViewExportTest, ExportCommandWritesThePageInTheChosenType)
{
    CDiagramView& view = OpenDiagram();
    AddElement(10, CRect(100, 100, 300, 200));
    std::string title;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        auto* pExport = dynamic_cast<CExportFileDialog*>(&dlg);
        ASSERT_NE(pExport, nullptr);
        QFileDialog* pDialog = pExport->GetFileDialogWidget();
        title = U(FromQString(pDialog->windowTitle()));
        pDialog->setDirectory(m_dir.path());
        // The combo box counts from 0, unlike the type numbers given to ExtensionOfType.
        pDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->setCurrentIndex(7); // PNG
        // The name has no extension; the file is later looked for as page.png, so the chosen type
        // must supply it.
        pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("page"));
        // QFileDialog's accept is protected, while QDialog's is a public slot; the call is virtual
        // and still runs the file dialog's own.
        static_cast<QDialog*>(pDialog)->accept();
    });
    ::SendMessage(view, WM_COMMAND, ID_FILE_EXPORT, 0);
    EXPECT_EQ(title, "エクスポート");
    QImageReader reader(QString::fromStdString(Out("page.png")));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_TRUE(reader.size().isValid());
}

TEST_F(DiagramViewExportTest, PdfRangeTypedBackwardsExportsItInOrder)
{
    PagesUsedTo(5);
    CDiagramView& view = OpenDiagram();
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        ASSERT_NE(dynamic_cast<CPdfExportDialog*>(&dlg), nullptr);
        dlg.SetDlgItemText(IDC_PDF_FROM, "5");
        dlg.SetDlgItemText(IDC_PDF_TO, "2");
        ClickItem(dlg, IDOK);
    });
    ASSERT_TRUE(view.ExportPage(0, Out("range.pdf").c_str()));
    // From 5 to 2 must be taken as 2 to 5, which is 5 - 2 + 1 = 4 pages.
    EXPECT_EQ(PdfPageCount(Out("range.pdf")), 4);
}

TEST_F(DiagramViewExportTest, PdfOffersOnlyTheUsedPagesAndOnePageAsksNothing)
{
    // Only page 2 gets an element. The empty page 1 before it still counts, pages 3 to 5 do not,
    // so two pages are offered and written.
    PagesUsedTo(2);
    CDiagramView& view = OpenDiagram();
    int nLast = 0;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        auto* pPdf = dynamic_cast<CPdfExportDialog*>(&dlg);
        ASSERT_NE(pPdf, nullptr);
        nLast = pPdf->m_nLastPage;
        ClickItem(dlg, IDOK); // all
    });
    ASSERT_TRUE(view.ExportPage(0, Out("used.pdf").c_str()));
    EXPECT_EQ(nLast, 2);
    EXPECT_EQ(PdfPageCount(Out("used.pdf")), 2);

    // Cancel writes nothing.
    WhenDialogShown(nullptr, [&](CDialog& dlg) { ClickItem(dlg, IDCANCEL); });
    EXPECT_FALSE(view.ExportPage(0, Out("cancelled.pdf").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Out("cancelled.pdf")));
}

TEST_F(DiagramViewExportTest, OneUsedPageIsExportedWithoutADialog)
{
    CDiagramView& view = OpenDiagram();
    AddElement(10, CRect(100, 100, 300, 200));
    ASSERT_TRUE(view.ExportPage(0, Out("one.pdf").c_str()));
    EXPECT_EQ(PdfPageCount(Out("one.pdf")), 1);
}

} // namespace diagram_view_export_test
