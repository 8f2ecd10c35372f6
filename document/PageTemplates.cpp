/*
 * Reads, writes, lists and deletes named templates for paper, for headers and footers, and for
 * backgrounds, kept as text in three profile files where a section is one template. Reads of
 * values go through ReadTemplateValue and writes through WriteTemplateValue; small typed helpers
 * turn that text into record fields and back. The reader and the writer of a kind share their key
 * names and number offsets, so a change on one side needs the same change on the other. The three
 * paths are shared state, built on first use or by an earlier InitPageTemplatePaths call.
 * Templates are written key by key, so a write that fails partway can leave some keys changed.
 */
#include "document/PageTemplates.h"

#include "foundation/files/Paths.h"
#include "foundation/text/JapaneseText.h"
#include "foundation/text/ToolText.h"
#include "framework/core/CodePage.h"
#include "framework/os/PrivateProfile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

// PathOf uses the PageTemplateFile value as an index, so the order here must match the order of
// that enum.
constexpr const char* kFileNames[] = {"PageTemplate.dat", "HeaderFooterTemplate.dat", "BackgroundTemplate.dat"};
// Counts the terminator too, so a value longer than 255 bytes comes back cut.
constexpr DWORD kValueSize = 256;
// The platform call that lists section names fills a buffer of this size.
constexpr size_t kListSize = 40960;

std::array<CString, 3> g_paths;
bool g_bPathsBuilt = false;

// The pointer belongs to the string in g_paths, so it must not be kept across a later
// InitPageTemplatePaths call, which assigns those strings anew.
const char* PathOf(PageTemplateFile file)
{
    if (!g_bPathsBuilt)
        InitPageTemplatePaths();
    return g_paths[static_cast<size_t>(file)].GetString();
}

// The value and whether the file had one.
bool ReadInt(PageTemplateFile file, const char* pszName, const char* pszKey, int& nValue)
{
    const CString text = ReadTemplateValue(file, pszName, pszKey);
    nValue = ReadLeadingInt(text.GetString());
    // A key with an empty value counts as missing, because ReadTemplateValue gives empty text in
    // both cases.
    return !text.IsEmpty();
}

// The field is overwritten even when the key is missing, so a caller's earlier value does not
// survive as a default. The cast does not check the range: 300 read into a BYTE field becomes 44.
template <class T> bool ReadField(PageTemplateFile file, const char* pszName, const char* pszKey, T& field)
{
    int n = 0;
    const bool bPresent = ReadInt(file, pszName, pszKey, n);
    field = static_cast<T>(n);
    return bPresent;
}

// The array size is deduced from the field, and one byte less is passed as the limit to leave room
// for the terminator.
template <size_t N> void ReadText(PageTemplateFile file, const char* pszName, const char* pszKey, char (&field)[N])
{
    const CString text = ReadTemplateValue(file, pszName, pszKey);
    CopyStringTruncated(field, text.GetString(), static_cast<int>(N) - 1);
}

// Each write is tried; the answer says whether all of them went through.
class CWriter
{
public:
    CWriter(PageTemplateFile file, const char* pszName) : m_file(file), m_pszName(pszName) {}
    // The write stands to the left of &&, so it runs even after an earlier one has failed; the
    // other way round, the first failure would skip all the later keys.
    void Int(const char* pszKey, int nValue) { m_bOk = WriteTemplateInt(m_file, m_pszName, pszKey, nValue) && m_bOk; }
    void Text(const char* pszKey, const char* pszValue)
    {
        m_bOk = WriteTemplateValue(m_file, m_pszName, pszKey, pszValue) && m_bOk;
    }
    BOOL Ok() const { return m_bOk ? TRUE : FALSE; }

private:
    // The name is held as a bare pointer, so the caller's string must outlive the writer.
    PageTemplateFile m_file;
    const char* m_pszName;
    bool m_bOk = true;
};

// Returns a temporary that lives until the end of the full expression, long enough for the read or
// write call it is passed to, but not for a pointer stored from it.
CString Key(const char* pszPrefix, const char* pszSuffix)
{
    return CString(pszPrefix) + pszSuffix;
}

// A page number of the file as the page's index in one byte; no number
// means the first page.
BYTE PageIndexOf(int nNumber)
{
    // Clamping comes before the cast so that the result fits the byte: 0 and 1 both give 0, 5
    // gives 4, and 256 or more gives 255.
    return static_cast<BYTE>(std::clamp(nNumber, 1, 256) - 1);
}

} // namespace

void InitPageTemplatePaths(const char* pszFolder)
{
    for (size_t i = 0; i < g_paths.size(); ++i)
    {
        if (pszFolder != nullptr)
            g_paths[i] = CString(pszFolder) + "/" + kFileNames[i];
        else
            g_paths[i] = GetAppDataFilePath(kFileNames[i]);
    }
    // Set on an explicit call as well, so that PathOf does not replace a chosen folder with the
    // default paths.
    g_bPathsBuilt = true;
}

CString GetPageTemplatePath(PageTemplateFile file)
{
    return PathOf(file);
}

CString ReadTemplateValue(PageTemplateFile file, const char* pszName, const char* pszKey)
{
    char buffer[kValueSize] = {};
    GetPrivateProfileString(pszName, pszKey, "", buffer, kValueSize, PathOf(file));
    return CString(buffer);
}

BOOL WriteTemplateValue(PageTemplateFile file, const char* pszName, const char* pszKey, const char* pszValue)
{
    return WritePrivateProfileString(pszName, pszKey, pszValue, PathOf(file));
}

BOOL WriteTemplateInt(PageTemplateFile file, const char* pszName, const char* pszKey, int nValue)
{
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", nValue);
    return WriteTemplateValue(file, pszName, pszKey, text);
}

BOOL DeleteTemplate(PageTemplateFile file, const char* pszName)
{
    // A null key makes the profile call remove the whole section, not a single value.
    return WritePrivateProfileString(pszName, nullptr, nullptr, PathOf(file));
}

std::vector<CString> ListTemplateSections(const char* pszPath)
{
    std::vector<CString> names;
    size_t nUsed = 1; // the empty name that ends the list
    for (CString& name : GetPrivateProfileSectionNames(pszPath))
    {
        const size_t nLength = static_cast<size_t>(name.GetLength());
        // A name costs its length plus a terminator: names of 3 and 5 characters bring nUsed from
        // 1 to 5 and then to 11. The list ends at the first name that does not fit, even if a
        // shorter one follows.
        if (nUsed + nLength + 1 > kListSize)
            break;
        nUsed += nLength + 1;
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<CString> ListPaperTemplates()
{
    return ListTemplateSections(PathOf(PageTemplateFile::Paper));
}

std::vector<CString> ListHeaderFooterTemplates()
{
    return ListTemplateSections(PathOf(PageTemplateFile::HeaderFooter));
}

std::vector<CString> ListBackgroundTemplates()
{
    return ListTemplateSections(PathOf(PageTemplateFile::Background));
}

// Returns true only when all the numeric keys have a value; a missing "Size" does not count
// against it. The read stands before && bAll so that one missing key does not stop the remaining
// fields from being filled.
bool ReadPaperForm(const char* pszName, FormData& form)
{
    constexpr PageTemplateFile f = PageTemplateFile::Paper;
    ReadText(f, pszName, "Size", form.Name);
    bool bAll = ReadField(f, pszName, "Width", form.Width);
    bAll = ReadField(f, pszName, "Length", form.Height) && bAll;
    bAll = ReadField(f, pszName, "Portrait", form.Portrait) && bAll;
    bAll = ReadField(f, pszName, "MarginLeft", form.Margin.left) && bAll;
    bAll = ReadField(f, pszName, "MarginTop", form.Margin.top) && bAll;
    bAll = ReadField(f, pszName, "MarginRight", form.Margin.right) && bAll;
    bAll = ReadField(f, pszName, "MarginBottom", form.Margin.bottom) && bAll;
    bAll = ReadField(f, pszName, "HedaerPos", form.HedaerPos) && bAll;
    bAll = ReadField(f, pszName, "FooterPos", form.FooterPos) && bAll;
    return bAll;
}

bool ReadPartitions(const char* pszName, int& nHorz, int& nVert, int& nHorzWidth, int& nVertWidth, int& nRepeat)
{
    constexpr PageTemplateFile f = PageTemplateFile::Paper;
    bool bAll = ReadInt(f, pszName, "HorzPartition", nHorz);
    bAll = ReadInt(f, pszName, "VertPartition", nVert) && bAll;
    bAll = ReadInt(f, pszName, "HorzLineWidth", nHorzWidth) && bAll;
    bAll = ReadInt(f, pszName, "VertLineWidth", nVertWidth) && bAll;
    bAll = ReadInt(f, pszName, "RepeatContent", nRepeat) && bAll;
    return bAll;
}

bool ReadPaperTemplate(const char* pszName, FormData& form, int& nHorz, int& nVert, int& nHorzWidth, int& nVertWidth,
                       int& nRepeat)
{
    // Both parts are read before the results are combined, so the partition values are filled in
    // even when the form is incomplete.
    const bool bForm = ReadPaperForm(pszName, form);
    const bool bPartitions = ReadPartitions(pszName, nHorz, nVert, nHorzWidth, nVertWidth, nRepeat);
    return bForm && bPartitions;
}

BOOL WritePaperTemplate(const char* pszName, const FormData& form, int nHorz, int nVert, int nHorzWidth, int nVertWidth,
                        int nRepeat)
{
    // The field may come from a record without its terminator.
    char name[sizeof form.Name + 1] = {};
    CopyStringTruncated(name, std::string(form.Name, strnlen(form.Name, sizeof form.Name)).c_str(),
                        static_cast<int>(sizeof form.Name));
    CWriter w(PageTemplateFile::Paper, pszName);
    w.Text("Size", name);
    w.Int("Width", form.Width);
    w.Int("Length", form.Height);
    w.Int("Portrait", form.Portrait);
    w.Int("MarginLeft", form.Margin.left);
    w.Int("MarginTop", form.Margin.top);
    w.Int("MarginRight", form.Margin.right);
    w.Int("MarginBottom", form.Margin.bottom);
    w.Int("HedaerPos", form.HedaerPos);
    w.Int("FooterPos", form.FooterPos);
    w.Int("HorzPartition", nHorz);
    w.Int("VertPartition", nVert);
    w.Int("HorzLineWidth", nHorzWidth);
    w.Int("VertLineWidth", nVertWidth);
    w.Int("RepeatContent", nRepeat);
    return w.Ok();
}

void ReadHeaderFooterItem(const char* pszName, const char* pszPrefix, HeaderFooterData& item)
{
    constexpr PageTemplateFile f = PageTemplateFile::HeaderFooter;
    // Separator holds two independent flags that are ORed in below, so it is cleared first to drop
    // those of an earlier template.
    item.Separator = 0;
    // The prefix alone is the key of the text, while the other keys append a suffix to it:
    // "Header" beside "HeaderPosition".
    ReadText(f, pszName, pszPrefix, item.Text);
    ReadField(f, pszName, Key(pszPrefix, "Position"), item.Position);
    int n = 0;
    ReadInt(f, pszName, Key(pszPrefix, "Separator"), n);
    if (n != 0)
        item.Separator |= HeaderFooterData::SeparatorLine;
    ReadText(f, pszName, Key(pszPrefix, "FontName"), item.FaceName);
    ReadField(f, pszName, Key(pszPrefix, "FontSize"), item.Size);
    ReadField(f, pszName, Key(pszPrefix, "FontBold"), item.Bold);
    ReadField(f, pszName, Key(pszPrefix, "FontItalic"), item.Italic);
    ReadInt(f, pszName, Key(pszPrefix, "StartPage"), n);
    item.StartPage = PageIndexOf(n);
    // The presence of the key sets the flag, whatever its number. Without the key, EndPage is
    // still assigned, but HasEndPage stays clear.
    if (ReadInt(f, pszName, Key(pszPrefix, "EndPage"), n))
        item.Separator |= HeaderFooterData::HasEndPage;
    item.EndPage = PageIndexOf(n);
}

BOOL WriteHeaderFooterItem(const char* pszName, const char* pszPrefix, const HeaderFooterData& item)
{
    // The record fields may fill their arrays without a terminator, so strnlen bounds the read and
    // the copies have one byte more.
    char text[sizeof item.Text + 1] = {};
    char face[sizeof item.FaceName + 1] = {};
    CopyStringTruncated(text, std::string(item.Text, strnlen(item.Text, sizeof item.Text)).c_str(),
                        static_cast<int>(sizeof item.Text));
    CopyStringTruncated(face, std::string(item.FaceName, strnlen(item.FaceName, sizeof item.FaceName)).c_str(),
                        static_cast<int>(sizeof item.FaceName));
    CWriter w(PageTemplateFile::HeaderFooter, pszName);
    w.Text(pszPrefix, text);
    w.Int(Key(pszPrefix, "Position"), item.Position);
    // Masked so that the HasEndPage bit does not reach the file as a separator; the reader takes
    // any nonzero number for a line.
    w.Int(Key(pszPrefix, "Separator"), item.Separator & HeaderFooterData::SeparatorLine);
    w.Text(Key(pszPrefix, "FontName"), face);
    w.Int(Key(pszPrefix, "FontSize"), item.Size);
    w.Int(Key(pszPrefix, "FontBold"), item.Bold);
    w.Int(Key(pszPrefix, "FontItalic"), item.Italic);
    // Pages are stored from 1 but held from 0: index 4 is written as 5, and PageIndexOf turns it
    // back into 4.
    w.Int(Key(pszPrefix, "StartPage"), item.StartPage + 1);
    if (item.Separator & HeaderFooterData::HasEndPage)
        w.Int(Key(pszPrefix, "EndPage"), item.EndPage + 1);
    else
        w.Text(Key(pszPrefix, "EndPage"), nullptr);
    return w.Ok();
}

void ReadHeaderFooterTemplate(const char* pszName, PageInfoData& block, int& nFirstPage)
{
    constexpr PageTemplateFile f = PageTemplateFile::HeaderFooter;
    ReadHeaderFooterItem(pszName, "Header", block.Header);
    ReadHeaderFooterItem(pszName, "Footer", block.Footer);
    ReadField(f, pszName, "PageType", block.PageType);
    int n = 0;
    ReadInt(f, pszName, "InitPageNo", n);
    // Saturated at the int range, so the step down cannot overflow.
    nFirstPage = n == INT_MIN ? n : n - 1;
    ReadField(f, pszName, "FixedPos", block.FixedPos);
}

BOOL WriteHeaderFooterTemplate(const char* pszName, const PageInfoData& block, int nFirstPage)
{
    constexpr PageTemplateFile f = PageTemplateFile::HeaderFooter;
    BOOL bOk = WriteHeaderFooterItem(pszName, "Header", block.Header);
    bOk = WriteHeaderFooterItem(pszName, "Footer", block.Footer) && bOk;
    bOk = WriteTemplateInt(f, pszName, "PageType", block.PageType) && bOk;
    // The file holds the number one higher than memory does, so 0 is written as 1 and read back as
    // 0. INT_MAX is written unchanged because adding one would overflow.
    bOk = WriteTemplateInt(f, pszName, "InitPageNo", nFirstPage == INT_MAX ? nFirstPage : nFirstPage + 1) && bOk;
    bOk = WriteTemplateInt(f, pszName, "FixedPos", block.FixedPos) && bOk;
    return bOk;
}

void ReadBackgroundTemplate(const char* pszName, FormData& form, CString& strPicturePath)
{
    constexpr PageTemplateFile f = PageTemplateFile::Background;
    // The type must be read first, since it picks the group of fields to fill. For an unlisted
    // type the properties keep their values, and strPicturePath is assigned only for a picture.
    ReadField(f, pszName, "Type", form.Background);
    PageBackgroundProperty& p = form.BackgroundProperty;
    switch (form.Background)
    {
    case PageBackgroundFill:
        ReadField(f, pszName, "Pattern", p.Fill.Pattern);
        // The key numbers do not follow the member numbers: in a fill, "Color1" is Color1 and
        // "Color2" is Color0, while in a gradient "Color1" is Color0. WriteBackgroundTemplate uses
        // the same pairing, and changing one side alone would swap colours in saved templates.
        ReadField(f, pszName, "Color1", p.Fill.Color1);
        ReadField(f, pszName, "Color2", p.Fill.Color0);
        break;
    case PageBackgroundGradient:
        ReadField(f, pszName, "Count", p.Gradation.ColorCount);
        ReadField(f, pszName, "Color1", p.Gradation.Color0);
        ReadField(f, pszName, "Color2", p.Gradation.Color1);
        ReadField(f, pszName, "Color3", p.Gradation.Color2);
        ReadField(f, pszName, "Effect", p.Gradation.Effect);
        break;
    case PageBackgroundPicture:
        strPicturePath = ReadTemplateValue(f, pszName, "Image");
        ReadField(f, pszName, "Layout", p.Image.Layout);
        ReadField(f, pszName, "Color", p.Image.Color);
        break;
    default:
        break;
    }
}

BOOL WriteBackgroundTemplate(const char* pszName, const FormData& form, const char* pszPicturePath)
{
    const PageBackgroundProperty& p = form.BackgroundProperty;
    CWriter w(PageTemplateFile::Background, pszName);
    w.Int("Type", form.Background);
    // Only the keys of the current type are written. Keys left from another type, such as "Image"
    // after a change to a fill, stay in the section, and the reader passes over them because it
    // follows "Type".
    switch (form.Background)
    {
    case PageBackgroundFill:
        w.Int("Pattern", p.Fill.Pattern);
        w.Int("Color1", static_cast<int>(p.Fill.Color1));
        w.Int("Color2", static_cast<int>(p.Fill.Color0));
        break;
    case PageBackgroundGradient:
        w.Int("Count", p.Gradation.ColorCount);
        w.Int("Color1", static_cast<int>(p.Gradation.Color0));
        w.Int("Color2", static_cast<int>(p.Gradation.Color1));
        w.Int("Color3", static_cast<int>(p.Gradation.Color2));
        w.Int("Effect", p.Gradation.Effect);
        break;
    case PageBackgroundPicture:
        // A null path is written as empty text, because passing null on would delete the key.
        w.Text("Image", pszPicturePath ? pszPicturePath : "");
        w.Int("Layout", p.Image.Layout);
        w.Int("Color", static_cast<int>(p.Image.Color));
        break;
    default:
        break;
    }
    return w.Ok();
}
