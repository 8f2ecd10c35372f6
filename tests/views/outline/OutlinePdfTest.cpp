// The outline as PDF: a page per sheet read back with pdfinfo and
// pdftotext, the zoom, sheet and temporary folder as they were, a damaged
// form and a file that cannot be written reported.
#include "foundation/files/TempFiles.h"
#include "tests/support/MessageCapture.h"
#include "tests/views/outline/OutlineWriterHarness.h"

#include <cstdlib>

// This file's own names, apart from those of the files built with it.
namespace outline_pdf_test
{

namespace
{
// Exports an outline through the view's ExportPdf and judges the result from outside, by running
// poppler's tools on the written file. The fixture grows the outline until it has a second sheet.
// Each test notes the zoom and the number of entries in the temporary folder before the export and
// compares them afterwards, so the order of noting, exporting and checking matters.
int PdfPages(const std::string& path)
{
    std::string out;
    // A command that fails and output without a page count both give -1, which no expected count
    // equals.
    if (!RunCommand("/usr/bin/pdfinfo '" + path + "' 2>&1", out))
        return -1;
    const size_t at = out.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

std::string PdfText(const std::string& path, int nPage)
{
    std::string out;
    // The same number for -f and -l limits the text to one page, and "-" sends it to standard
    // output.
    RunCommand("/usr/bin/pdftotext -layout -f " + std::to_string(nPage) + " -l " + std::to_string(nPage) + " '" + path +
                   "' - 2>&1",
               out);
    return out;
}

size_t TempFileCount()
{
    size_t n = 0;
    std::error_code ec;
    // With the error code a folder that cannot be opened counts as empty instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(GetTempFolder().GetString(), ec))
    {
        (void)entry;
        ++n;
    }
    return n;
}

class OutlineViewPdf : public OutlineWriterHarness
{
protected:
    // Paragraphs until the outline takes two sheets at the export's zoom.
    CDocumentView& TwoSheets()
    {
        OutlineStyle large;
        large.size = 360;
        CDocumentView& view = OpenOutline();
        const int nZoom = m_doc->GetPercentage();
        // The sheets are counted at 112 percent, because another zoom could break them elsewhere;
        // the caller's zoom is put back after the loop.
        m_doc->SetPercentage(112);
        for (int i = 1; i < 200; ++i)
        {
            char text[32];
            std::snprintf(text, sizeof text, "Line %d", i);
            Card(text, large);
            view.Layout();
            if (view.CountSheets() == 2)
            {
                // A few more, well inside the second sheet.
                Card("Line extra", large);
                // This text marks the end of the outline: the test expects it on page 2 and not on
                // page 1.
                Card("Line last", large);
                break;
            }
        }
        m_doc->SetPercentage(nZoom);
        view.Layout();
        return view;
    }
};
} // namespace

TEST_F(OutlineViewPdf, TwoSheetsTwoPagesNoTemporaryFileKept)
{
    CDocumentView& view = TwoSheets();
    m_doc->SetPercentage(75);
    view.Layout();
    view.SetCurrentSheet(1);
    const size_t nTemp = TempFileCount();
    const std::string path = OutlineOutPath("outline-two-sheets.pdf");
    // A file left by an earlier run would otherwise pass for this export's result.
    std::filesystem::remove(path);
    CMessageCapture messages;
    ASSERT_TRUE(view.ExportPdf(path.c_str()));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(PdfPages(path), 2);
    EXPECT_NE(PdfText(path, 1).find("Line 1"), std::string::npos);
    EXPECT_NE(PdfText(path, 2).find("Line last"), std::string::npos);
    EXPECT_EQ(PdfText(path, 1).find("Line last"), std::string::npos);
    EXPECT_EQ(TempFileCount(), nTemp);
    EXPECT_EQ(m_doc->GetPercentage(), 75);
    EXPECT_EQ(view.GetCurrentSheet(), 1);
}

TEST_F(OutlineViewPdf, FailuresAreReported)
{
    Card("Alpha");
    CDocumentView& view = OpenOutline();
    const int nZoom = m_doc->GetPercentage();
    // Counted once before the loop, so a file left behind by one case also fails the cases after
    // it.
    const size_t nTemp = TempFileCount();
    struct Case
    {
        const char* name;
        LONG width;
        LONG height;
        std::string path;
    };
    const Case cases[] = {
        {"unwritable folder", 2100, 2970, "/nonexistent-folder/x.pdf"},
        {"zero width", 0, 2970, OutlineOutPath("outline-zero-width.pdf")},
        {"zero height", 2100, 0, OutlineOutPath("outline-zero-height.pdf")},
    };
    for (const Case& c : cases)
    {
        // The form is set anew for each case, so the first has a valid form and fails by its path
        // alone.
        SetForm(c.width, c.height, true, RECT{200, 200, 200, 200});
        std::filesystem::remove(c.path);
        // A new capture each time round makes the expected single message belong to this case.
        CMessageCapture messages;
        EXPECT_FALSE(view.ExportPdf(c.path.c_str())) << c.name;
        EXPECT_EQ(messages.size(), 1u) << c.name;
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.name;
        EXPECT_EQ(TempFileCount(), nTemp) << c.name;
        EXPECT_EQ(m_doc->GetPercentage(), nZoom) << c.name;
    }
}

} // namespace outline_pdf_test
