/*
 * Checks how page forms, paper sizes and page backgrounds pass between the profile and a FormData.
 * A test plants keys in a named section, hands the reader the number that stands for that section
 * and compares the record it fills; the writers are checked through the keys they leave behind.
 * The profile is the state that all steps of a test share, so the order of writes and reads inside
 * a test matters.
 */
#include "tests/model/settings/SettingsFixture.h"

#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace page_form_test
{

namespace
{

using PageFormTest = SettingsTest;

// Each number selects a profile section: the tests pair 40164 with "DiagramForm", 40166 with
// "DocumentForm" and 40176 with "DiagramBackground". With the wrong number a reader would look
// past the planted keys.
constexpr UINT kDiagramForm = 40164;
constexpr UINT kDocumentForm = 40166;
constexpr UINT kDiagramBackground = 40176;

// Clears the whole record bytewise, so FormData must stay a plain record: a member that owns
// memory would have its internals overwritten here.
FormData Zeroed()
{
    FormData form;
    std::memset(&form, 0, sizeof(form));
    return form;
}

// Lengths are in tenths of a millimetre: 210 mm is 2100, and the margins of 200 are 20 mm.
// Landscape swaps width and height but keeps the name.
void ExpectA4(const FormData& form, bool bPortrait)
{
    EXPECT_STREQ(form.Name, "A4 210 x 297 mm");
    EXPECT_EQ(form.Width, bPortrait ? 2100 : 2970);
    EXPECT_EQ(form.Height, bPortrait ? 2970 : 2100);
    EXPECT_EQ(form.Portrait, bPortrait ? TRUE : FALSE);
    for (LONG margin : {form.Margin.left, form.Margin.top, form.Margin.right, form.Margin.bottom})
        EXPECT_EQ(margin, 200);
    EXPECT_EQ(form.HedaerPos, 200);
    EXPECT_EQ(form.FooterPos, 200);
}

TEST_F(PageFormTest, AFormWithoutKeysIsTheDefaultPaper)
{
    FormData document = Zeroed();
    // Starts at -1 so that the 0 expected below can only come from the reader.
    int nInitPageNo = -1;
    ReadPageForm(kDocumentForm, document, "A4 210 x 297 mm", TRUE, &nInitPageNo);
    ExpectA4(document, true);
    EXPECT_EQ(nInitPageNo, 0);
    EXPECT_EQ(document.PageInfo.Header.Text[0], '\0');

    // The settings start from the same defaults before anything is read.
    ExpectA4(GetProgramSettings().DocumentForm, true);
    ExpectA4(GetProgramSettings().DiagramForm, false);
}

TEST_F(PageFormTest, APaperWithoutSizeIsResetAsAWhole)
{
    // Zero and negative widths both count as no paper. The stored length, orientation, left margin
    // and header position are then dropped as well, although each is usable alone, so that no
    // mixture of two papers results. The header text is not part of the paper and stays.
    for (const char* width : {"0", "-20"})
    {
        SCOPED_TRACE(width);
        WriteProfileString("DiagramForm", "Type", "B5 182 x 257 mm");
        WriteProfileString("DiagramForm", "Width", width);
        WriteProfileInt("DiagramForm", "Length", 2570);
        WriteProfileInt("DiagramForm", "Portrait", 1);
        WriteProfileInt("DiagramForm", "LeftMargin", 50);
        WriteProfileInt("DiagramForm", "HeaderPosInForm", 80);
        WriteProfileString("DiagramForm", "Header", "kept");
        FormData form = Zeroed();
        // The default orientation passed here is landscape and wins over the stored Portrait of 1.
        ReadPageForm(kDiagramForm, form, "A4 210 x 297 mm", FALSE, nullptr);
        ExpectA4(form, false);
        EXPECT_STREQ(form.PageInfo.Header.Text, "kept");
    }
}

TEST_F(PageFormTest, TextsAreCutToTheirFieldsAtWholeCharacters)
{
    // "あ" is two bytes: 64 of them are 128 bytes, one more than a header holds.
    std::string header;
    for (int i = 0; i < 64; i++)
        header += "\x82\xa0";
    WriteProfileString("DocumentForm", "Header", header.c_str());
    WriteProfileString("DocumentForm", "Type", ("x" + header).c_str());
    WriteProfileString("DocumentForm", "FooterFont", std::string(40, 'F').c_str());
    FormData form = Zeroed();
    ReadPageForm(kDocumentForm, form, "A4 210 x 297 mm", TRUE, nullptr);
    // A cut after 127 bytes would split the 64th character, so 63 whole ones remain, which is 126
    // bytes.
    EXPECT_EQ(std::string(form.PageInfo.Header.Text), header.substr(0, 126));
    // The single "x" shifts the pairs by one: 1 + 15 * 2 = 31 bytes remain, and one more pair
    // would make 33.
    EXPECT_EQ(std::string(form.Name), "x" + header.substr(0, 30));
    EXPECT_EQ(std::string(form.PageInfo.Footer.FaceName), std::string(31, 'F'));
}

TEST_F(PageFormTest, HeaderAndFooterValuesAreRead)
{
    WriteProfileInt("DiagramForm", "HeaderSeparator", 5);
    WriteProfileInt("DiagramForm", "FooterSeparator", 0);
    WriteProfileInt("DiagramForm", "FooterStartPage", 2);
    WriteProfileInt("DiagramForm", "FooterSize", 105);
    WriteProfileInt("DiagramForm", "InitPageNo", 4);
    WriteProfileInt("DocumentForm", "InitPageNo", 9);
    FormData form = Zeroed();
    int nInitPageNo = 0;
    ReadPageForm(kDiagramForm, form, "A4 210 x 297 mm", FALSE, &nInitPageNo);
    // The stored 5 comes back as SeparatorLine and not as 5, while the 0 of the footer stays 0.
    EXPECT_EQ(form.PageInfo.Header.Separator, HeaderFooterData::SeparatorLine);
    EXPECT_EQ(form.PageInfo.Footer.Separator, 0);
    EXPECT_EQ(form.PageInfo.Footer.StartPage, 2);
    EXPECT_EQ(form.PageInfo.Footer.Size, 105);
    EXPECT_EQ(nInitPageNo, 4);
    // The document form has no first page number of its own: it writes 0.
    WritePageForm(kDocumentForm, form, 0);
    // The default 7 tells a stored 0 from a missing key; a 9 would mean that the old value had
    // survived.
    EXPECT_EQ(GetProfileInt("DocumentForm", "InitPageNo", 7), 0u);
}

TEST_F(PageFormTest, PaperSizesComeFromTheName)
{
    const struct
    {
        const char* name;
        BOOL portrait;
        LONG width;
        LONG length;
    } cases[] = {
        {"A4 210 x 297 mm", TRUE, 2100, 2970},
        {"A4 210 x 297 mm", FALSE, 2970, 2100},
        {"A3 420 x 297 mm", TRUE, 2970, 4200},
        {"B5 182 x 257 mm", FALSE, 2570, 1820},
        {"", TRUE, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both start at -1, so the row without a size also proves that the function writes 0
        // instead of leaving its outputs alone.
        LONG width = -1;
        LONG length = -1;
        GetPaperSizeFromName(c.name, c.portrait, width, length);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(PageFormTest, WritingABackgroundDeletesTheKeysOfTheOtherKinds)
{
    FormData form = Zeroed();
    form.Background = PageBackgroundFill;
    form.BackgroundProperty.Fill = {0x112233, 0x445566, 7};
    WritePageBackground(kDiagramBackground, form, "/p.png");
    EXPECT_EQ(GetProfileInt("DiagramBackground", "Pattern", 0), 7u);
    EXPECT_EQ(GetProfileInt("DiagramBackground", "Color1", 0), 0x112233u);

    form.Background = PageBackgroundGradient;
    form.BackgroundProperty.Gradation = {2, 0xFF, 0xFF00, 0xFF0000, 1, 2, 3};
    WritePageBackground(kDiagramBackground, form, "/p.png");
    EXPECT_FALSE(ProfileKeyExists("DiagramBackground", "Pattern"));
    EXPECT_TRUE(ProfileKeyExists("DiagramBackground", "Colo1"));
    // "Color2" belongs to both kinds: it now holds the gradation's.
    EXPECT_EQ(GetProfileInt("DiagramBackground", "Color2", 0), 0xFF00u);
    // A path was passed with the gradation too, but it is not stored for this kind.
    EXPECT_FALSE(ProfileKeyExists("DiagramBackground", "FileName"));

    FormData read = Zeroed();
    ReadPageBackground(kDiagramBackground, read, nullptr);
    EXPECT_EQ(read.Background, PageBackgroundGradient);
    EXPECT_EQ(std::memcmp(&read.BackgroundProperty, &form.BackgroundProperty, sizeof(PageBackgroundProperty)), 0);

    form.Background = PageBackgroundPicture;
    form.BackgroundProperty.Image = {1, 0x808080};
    WritePageBackground(kDiagramBackground, form, "/pictures/p.png");
    CString file;
    // The record still holds the gradation read before, so this read must replace the kind as well
    // as its values.
    ReadPageBackground(kDiagramBackground, read, &file);
    EXPECT_EQ(file, "/pictures/p.png");
    EXPECT_EQ(read.BackgroundProperty.Image.Color, 0x808080u);
    EXPECT_FALSE(ProfileKeyExists("DiagramBackground", "Colo1"));

    form.Background = PageBackgroundNone;
    WritePageBackground(kDiagramBackground, form, nullptr);
    // The keys of the fill, the gradation and the picture together; without a background none of
    // them may remain.
    for (const char* key : {"Pattern", "Color1", "Count", "Colo1", "Color2", "Color3", "Effect", "HorzPos", "VertPos",
                            "BackgroundColor", "Type", "FileName"})
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(ProfileKeyExists("DiagramBackground", key));
    }
    // This key is kept and holds 0. The default 9 would show if it had been deleted with the rest.
    EXPECT_EQ(GetProfileInt("DiagramBackground", "Background", 9), 0u);
}

TEST_F(PageFormTest, AnUnknownBackgroundKindReadsAsNone)
{
    // No kind has the number 7, so the stored pattern has no meaning and must not reach the
    // record.
    WriteProfileInt("DiagramBackground", "Background", 7);
    WriteProfileInt("DiagramBackground", "Pattern", 3);
    FormData form = Zeroed();
    // A leftover size that the reader has to reset to 0 along with the kind.
    form.BackgroundSize = 99;
    ReadPageBackground(kDiagramBackground, form, nullptr);
    EXPECT_EQ(form.Background, PageBackgroundNone);
    EXPECT_EQ(form.BackgroundProperty.Fill.Pattern, 0);
    EXPECT_EQ(form.BackgroundSize, 0u);
}

} // namespace

} // namespace page_form_test
