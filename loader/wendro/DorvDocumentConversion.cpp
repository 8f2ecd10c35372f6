/*
 * Carries the older product's document records over into the caller's settings, page record and
 * style table: texts are cut to the target field, sizes scaled and type numbers remapped.
 * ConvertDorvDocumentBlock and ConvertDorvPageSetup share out the page's two modes by layout kind,
 * the block's paper going to one and the setup record's to the other, so both must be given the
 * same kind. Styles are matched by translated name and only updated, never added.
 */
#include "loader/wendro/DorvDocumentConversion.h"

#include "foundation/text/JapaneseText.h"
#include "framework/core/CodePage.h"
#include "model/settings/DocumentSettings.h"
#include "model/settings/PageRecord.h"
#include "model/style/StyleTable.h"

#include <cstring>
#include <string>

namespace
{

// COLORREF order, with red in the lowest byte: 0x0000FF is red and 0xFF0000 blue.
constexpr COLORREF kPalette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                                   0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
constexpr int kDefaultGridColor = 10;
constexpr int kBoldWeight = 700;

// A stored text: up to its terminator, never past its field.
std::string FieldText(const char* pField, size_t nWidth)
{
    return std::string(pField, strnlen(pField, nWidth));
}

// Copies a stored text into a field of the caller's record, cut to the
// field less one without splitting a double-byte character, terminated.
template <size_t N> void CopyField(char (&target)[N], const char* pSource, size_t nSourceWidth)
{
    const std::string text = FieldText(pSource, nSourceWidth);
    CopyStringTruncated(target, text.c_str(), static_cast<int>(N) - 1);
}

void SetLowHalf(DWORD& dwField, DWORD dwLow)
{
    // The upper 16 bits keep what the caller's record held: 0x00120005 with a new value of 7
    // becomes 0x00120007.
    dwField = (dwField & 0xFFFF0000u) | (dwLow & 0xFFFFu);
}

void ConvertPaper(const DorvPaperRecord& paper, FormData& form)
{
    std::string name = FieldText(paper.Name, sizeof paper.Name);
    // Only the part before the first blank is kept as the form's name: "A4 sheet" becomes "A4".
    const size_t blank = name.find(' ');
    if (blank != std::string::npos)
        name.resize(blank);
    CopyStringTruncated(form.Name, name.c_str(), sizeof form.Name - 1);
    form.Width = paper.Width;
    form.Height = paper.Length;
    // Equal sides count as landscape.
    form.Portrait = paper.Width < paper.Length ? 1 : 0;
    form.Margin.left = paper.LeftMargin;
    form.Margin.top = paper.TopMargin;
    form.Margin.right = paper.RightMargin;
    form.Margin.bottom = paper.BottomMargin;
}

LONG MapListFormatType(WORD nType)
{
    // Types 2 and 3 both become 5, so the stored type cannot be recovered from the result; values
    // not listed pass through unchanged.
    switch (nType)
    {
    case 2:
    case 3:
        return 5;
    case 4:
        return 3;
    case 5:
        return 2;
    case 6:
        return 4;
    default:
        return nType;
    }
}

void ConvertHeaderFooter(const DorvHeaderFooterRecord& record, HeaderFooterData& target)
{
    CopyField(target.Text, record.Text, sizeof record.Text);
    target.Position = record.Position != 0 ? 1 : 0;
    target.Separator = record.Separator;
    CopyField(target.FaceName, record.FaceName, sizeof record.FaceName);
    // Scaled by ten like the style sizes: 10 becomes 100.
    target.Size = static_cast<LONG>(record.Size) * 10;
    target.Bold = record.Weight >= kBoldWeight ? 1 : 0;
    target.Italic = static_cast<SHORT>(record.Italic);
}

void ConvertFont(const DorvFontRecord& font, FontRecord& target)
{
    CopyField(target.Name, font.FaceName, sizeof font.FaceName);
    target.CharSet = font.CharSet;
    target.OutPrecision = font.OutPrecision;
    target.ClipPrecision = font.ClipPrecision;
    target.Quality = font.Quality;
    target.PitchAndFamily = font.PitchAndFamily;
}

// The older product's names of two built-in styles, and its full-width
// digits, as this program names them.
std::string StyleLookupName(const DorvStyleEntry& entry)
{
    static const char kCardData[] = "\x83\x4A\x81\x5B\x83\x68\x83\x66\x81\x5B\x83\x5E"; // カードデータ
    static const char kCard[] = "\x83\x4A\x81\x5B\x83\x68";                             // カード
    static const char kFourItemNote[] = "\x82\x53\x8D\x80\x96\xDA\x92\x8D\x8B\x4C";     // ４項目注記
    static const char kNote[] = "\x92\x8D\x8B\x4C";                                     // 注記
    const std::string name = FieldText(entry.Name, sizeof entry.Name);
    if (name == kCardData)
        return kCard;
    if (name == kFourItemNote)
        return kNote;
    // The full-width zero is left as it is here, while ConvertCard also converts zeros for the
    // element's style name.
    return HalfWidthDigits(name, true);
}

} // namespace

// Walks code-page-932 text by whole characters, so a trail byte is never taken for the start of a
// digit. 82 53 gives '4' (0x53 - 0x4F). With bKeepZero the range starts at 0x50, so "０１" keeps its
// first character and ends in a plain "1". A lead byte at the very end has no partner and is
// copied alone.
std::string HalfWidthDigits(const std::string& name, bool bKeepZero)
{
    // "０" .. "９" are 82 4F .. 82 58.
    const BYTE nFirst = bKeepZero ? 0x50 : 0x4F;
    std::string out;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const BYTE b = static_cast<BYTE>(name[i]);
        if (IsDBCSLeadByte(b) && i + 1 < name.size())
        {
            const BYTE trail = static_cast<BYTE>(name[i + 1]);
            if (b == 0x82 && trail >= nFirst && trail <= 0x58)
                out += static_cast<char>('0' + (trail - 0x4F));
            else
                out.append(name, i, 2);
            ++i;
            continue;
        }
        out += name[i];
    }
    return out;
}

COLORREF DorvPaletteColor(int nIndex)
{
    // An index outside 0 to 15 gives the last entry, white.
    if (nIndex < 0 || nIndex > 15)
        nIndex = 15;
    return kPalette[nIndex];
}

void ConvertDorvDocumentBlock(const DorvDocumentBlock& block, DocumentSettings& settings, PageRecord& page)
{
    // Drops the top bit of the low word and everything above it: 0x8003 gives version 3.
    settings.Version = block.Version & 0x7FFF;
    CopyField(settings.Caption, block.Caption, sizeof block.Caption);
    CopyField(settings.Owner, block.Owner, sizeof block.Owner);
    settings.Protect = block.Protect;
    settings.CardCharMax = block.CardWidth;
    settings.CardLineMax = block.CardHeight;
    CopyField(settings.IconFileName, block.IconFileName, sizeof block.IconFileName);
    settings.IconNo = block.IconNo;

    const bool bDiagram = block.LayoutKind == DorvDocumentBlock::LayoutDiagram;
    CopyField(page.StepName, block.ListFormat, sizeof block.ListFormat);
    CopyField(page.Theme, block.Caption, sizeof block.Caption);
    CopyField(page.Author, block.Owner, sizeof block.Owner);
    // Only LayoutDocument opens in the document view; every other kind gets the diagram view, and
    // Reserved below keeps the stored kind itself.
    page.ViewMode = block.LayoutKind == DorvDocumentBlock::LayoutDocument ? PageRecord::ViewDocumentSecond
                                                                          : PageRecord::ViewDiagram;
    page.Reserved = block.LayoutKind;
    for (int i = 0; i < DorvDocumentBlock::ListFormatCount; ++i)
    {
        const DorvListFormatEntry& entry = block.ListFormats[i];
        HeadingFormat& heading = page.Headings[i];
        CopyField(heading.Format, entry.Format, sizeof entry.Format);
        heading.Type = MapListFormatType(entry.Type);
        heading.Indent = entry.Indent;
    }
    // The block describes the paper of its own layout only: mode A for a diagram, mode C
    // otherwise. ConvertDorvPageSetup fills the other one.
    ConvertPaper(block.Paper, bDiagram ? page.ModeA.Form : page.ModeC.Form);

    PageModeData& mode = page.ModeA;
    mode.ShowCardOwnerName = block.ShowCardOwner;
    if (bDiagram)
    {
        mode.Percentage = block.Zoom;
        mode.ScrollPos.x = block.ScrollX;
        mode.ScrollPos.y = block.ScrollY;
        SetLowHalf(mode.GridMode, block.GridMode);
        mode.GridType = block.GridType;
        // The sum is cut to a byte before it is stored: 3 gives 5, while 254 wraps round to 0.
        SetLowHalf(mode.GridStep, static_cast<BYTE>(block.GridStep + 2));
        mode.GridColor = DorvPaletteColor(block.GridColor);
        // Both counts share a byte: 0x32 is 2 horizontal and 3 vertical.
        SetLowHalf(mode.HorzPartition, block.Partitions & 0x0F);
        SetLowHalf(mode.VertPartition, block.Partitions >> 4);
    }
    else
    {
        // The block has no diagram view to offer here, so mode A gets fixed values; the grid step
        // of 2 is what a stored 0 would give, and color 10 is green.
        mode.Percentage = 0;
        mode.ScrollPos.x = 0;
        mode.ScrollPos.y = 0;
        SetLowHalf(mode.GridMode, 0);
        mode.GridType = 0;
        SetLowHalf(mode.GridStep, 2);
        mode.GridColor = DorvPaletteColor(kDefaultGridColor);
        SetLowHalf(mode.HorzPartition, 0);
        SetLowHalf(mode.VertPartition, 0);
    }
}

void ConvertDorvCardPasswords(const DorvCardRecord* pCards, int nCount, DocumentSettings& settings)
{
    for (int i = 0; i < nCount; ++i)
    {
        // The last document-information record decides; without one the caller's password field is
        // left alone.
        if (pCards[i].Type == DorvCardRecord::TypeDocumentInfo)
            CopyField(settings.Password, pCards[i].Password, sizeof pCards[i].Password);
    }
}

void ConvertDorvPageSetup(const DorvPageSetupRecord& record, BYTE nLayoutKind, PageRecord& page)
{
    // The second layout's paper: the page mode the document block's own
    // paper did not take.
    ConvertPaper(record.Paper, nLayoutKind == DorvDocumentBlock::LayoutDiagram ? page.ModeC.Form : page.ModeA.Form);
    PageInfoData& info = page.ModeC.Form.PageInfo;
    // The one stored record serves as both header and footer.
    ConvertHeaderFooter(record.HeaderFooter, info.Header);
    ConvertHeaderFooter(record.HeaderFooter, info.Footer);
    info.PageType = static_cast<SHORT>(record.PageType);
}

void UpdateStylesFromDorv(const DorvDocumentBlock& block, CStyleTable& styles)
{
    for (const DorvStyleEntry& entry : block.Styles)
    {
        StyleEntry* pStyle = styles.Find(StyleLookupName(entry).c_str());
        // A stored style the table does not know is passed over, and table styles without a stored
        // counterpart keep their values.
        if (pStyle == nullptr)
            continue;
        ConvertFont(entry.Japan, pStyle->Japan);
        ConvertFont(entry.AlNum, pStyle->AlNum);
        pStyle->FontSize = static_cast<SHORT>(entry.FontSize * 10);
        // Clears bold and italic only, so that a style that lost them is reset while its other
        // effect bits survive.
        pStyle->Effect &= ~DWORD{0x3};
        if (entry.Weight >= kBoldWeight)
            pStyle->Effect |= 0x1;
        if (entry.Italic != 0)
            pStyle->Effect |= 0x2;
        pStyle->Underline = entry.Underline;
        pStyle->StrikeOut = entry.StrikeOut;
        pStyle->TextColor = entry.TextColor;
        pStyle->BackColor = static_cast<COLORREF>(-1);
        pStyle->AlignHorz = 0;
        pStyle->AlignVert = 0;
    }
}
