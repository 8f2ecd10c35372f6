/*
 * Keeps a page's form (paper, margins, header, footer) and its background in a profile section,
 * and derives paper sizes from paper names. The section and key names come from string resources;
 * a key is found by its position in a loaded list, so the enums here and those lists must keep the
 * same order. Each read function has a write function that uses the same keys. Reading replaces
 * missing values with defaults, and a form left without a usable size is reset from the caller's
 * paper name. For backgrounds, the stored kind selects which key list applies.
 */
#include "model/settings/PageForm.h"

#include "foundation/draw/StyleData.h"
#include "framework/os/Profile.h"
#include "model/settings/SettingsProfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{

constexpr UINT IDS_KEYS_PAGE_FORM = 40165;
constexpr UINT IDS_KEY_BACKGROUND = 40178;
constexpr UINT IDS_KEYS_BACKGROUND_FILL = 40173;
constexpr UINT IDS_KEYS_BACKGROUND_GRADATION = 40174;
constexpr UINT IDS_KEYS_BACKGROUND_PICTURE = 40175;
constexpr LONG kDefaultMargin = 200;
constexpr SHORT kDefaultPosInForm = 200;

// Positions in the key list of the page form.
enum FormKey
{
    KeyType,
    KeyFormWidth,
    KeyLength,
    KeyPortrait,
    KeyLeftMargin,
    KeyTopMargin,
    KeyRightMargin,
    KeyBottomMargin,
    KeyHeader, // the eight header keys, then the eight footer keys
    // The step of 8 is the number of ItemKey entries, so the header keys take positions 8 to 15
    // and the footer keys 16 to 23. A new item key means widening both steps and the resource list
    // together.
    KeyFooter = KeyHeader + 8,
    KeyHeaderPosInForm = KeyFooter + 8,
    KeyFooterPosInForm,
    KeyInitPageNo,
    // Comes to 27, the length KeyList pads the loaded list to, so that each position above is a
    // valid index.
    FormKeyCount
};

// The header and footer keys, relative to KeyHeader or KeyFooter.
enum ItemKey
{
    ItemText,
    ItemPos,
    ItemSeparator,
    ItemFont,
    ItemSize,
    ItemBold,
    ItemItalic,
    ItemStartPage
};

// Reads a fixed-size field that may be filled to its last byte without a terminator; strnlen stops
// at the field's end.
CString FixedText(const char* pField, size_t nSize)
{
    return CString(pField, static_cast<int>(strnlen(pField, nSize)));
}

// Loads a key list and pads it with empty strings up to nCount. Callers index the result without
// checks, so nCount must cover the highest position they use; a longer list keeps its extra
// entries.
std::vector<CString> KeyList(UINT nID, size_t nCount)
{
    std::vector<CString> keys = LoadStringList(nID);
    keys.resize(std::max(keys.size(), nCount));
    return keys;
}

// Limits the value before narrowing: 40000 becomes 32767, where a bare cast would wrap it to
// -25536.
SHORT ClampShort(int value)
{
    return static_cast<SHORT>(std::clamp(value, -32768, 32767));
}

// Fills one header or footer from the eight keys that start at nFirst. With nFirst at KeyFooter
// (16), the font key is 16 + 3, position 19. Missing entries give empty texts and zeros.
void ReadItem(const CString& section, const std::vector<CString>& keys, int nFirst, HeaderFooterData& item)
{
    auto key = [&](int n) { return keys[static_cast<size_t>(nFirst + n)]; };
    CopyFixedString(item.Text, sizeof(item.Text), GetProfileString(section, key(ItemText), ""));
    item.Position = static_cast<LONG>(GetProfileInt(section, key(ItemPos), 0));
    // Any nonzero stored value turns into the one flag SeparatorLine, so other bits from the
    // profile do not reach the record.
    item.Separator = GetProfileInt(section, key(ItemSeparator), 0) != 0 ? HeaderFooterData::SeparatorLine : 0;
    CopyFixedString(item.FaceName, sizeof(item.FaceName), GetProfileString(section, key(ItemFont), ""));
    item.Size = static_cast<LONG>(GetProfileInt(section, key(ItemSize), 0));
    item.Bold = static_cast<BOOL>(GetProfileInt(section, key(ItemBold), 0));
    item.Italic = static_cast<BOOL>(GetProfileInt(section, key(ItemItalic), 0));
    // The field is a single byte, so the value is limited to 0 to 255 before the cast; 256 would
    // otherwise turn into 0.
    item.StartPage = static_cast<BYTE>(GetProfileIntClamped(section, key(ItemStartPage), 0, 0, 255));
}

void WriteItem(const CString& section, const std::vector<CString>& keys, int nFirst, const HeaderFooterData& item)
{
    auto key = [&](int n) { return keys[static_cast<size_t>(nFirst + n)]; };
    WriteProfileString(section, key(ItemText), FixedText(item.Text, sizeof(item.Text)));
    WriteProfileInt(section, key(ItemPos), item.Position);
    WriteProfileInt(section, key(ItemSeparator), item.Separator);
    WriteProfileString(section, key(ItemFont), FixedText(item.FaceName, sizeof(item.FaceName)));
    WriteProfileInt(section, key(ItemSize), item.Size);
    WriteProfileInt(section, key(ItemBold), item.Bold);
    WriteProfileInt(section, key(ItemItalic), item.Italic);
    WriteProfileInt(section, key(ItemStartPage), item.StartPage);
}

// The kinds with their key lists, by kind number.
constexpr UINT kBackgroundKeyLists[] = {IDS_KEYS_BACKGROUND_FILL, IDS_KEYS_BACKGROUND_GRADATION,
                                        IDS_KEYS_BACKGROUND_PICTURE};

// Turns an unknown kind into PageBackgroundNone. Both background functions pass their kind through
// here before they switch on it.
int ValidBackgroundKind(int nKind)
{
    return nKind >= PageBackgroundNone && nKind <= PageBackgroundPicture ? nKind : PageBackgroundNone;
}

} // namespace

// Takes the size from the second and fourth blank-separated fields of the name, in tenths of the
// unit written there. For "A4 210 x 297 mm" the fields are "A4", "210", "x" and "297", giving 2100
// by 2970. A name without those fields gives 0 for the missing sizes.
void GetPaperSizeFromName(const char* pszPaperName, BOOL bPortrait, LONG& nWidth, LONG& nLength)
{
    // Fields are split at single blanks, as the names are written.
    CString fields[4];
    const CString name(pszPaperName);
    int nField = 0;
    for (int i = 0; i < name.GetLength() && nField < 4; i++)
    {
        // Each blank ends a field, so two in a row leave an empty field and shift the later ones.
        // The loop stops once the fourth field has ended.
        if (name[i] == ' ')
            nField++;
        else if (nField < 4)
            fields[nField] += name[i];
    }
    // A paper is at most a few metres, so the tenths stay far inside 32 bits.
    auto tenths = [](const CString& text) { return static_cast<LONG>(std::clamp(std::atol(text), 0L, 100000L) * 10); };
    nWidth = tenths(fields[1]);
    nLength = tenths(fields[3]);
    // The name may list its sides in either order; the orientation decides. Portrait puts the
    // shorter side in the width, landscape the longer one, so 2100 by 2970 becomes 2970 by 2100
    // for landscape.
    if (bPortrait ? nWidth > nLength : nWidth < nLength)
        std::swap(nWidth, nLength);
}

// Sets the name, size, orientation, margins and header and footer positions. The header and footer
// contents and the background stay as they were.
void ResetPageForm(FormData& form, const char* pszPaperName, BOOL bPortrait)
{
    CopyFixedString(form.Name, sizeof(form.Name), pszPaperName);
    LONG nWidth = 0;
    LONG nLength = 0;
    GetPaperSizeFromName(pszPaperName, bPortrait, nWidth, nLength);
    form.Width = nWidth;
    form.Height = nLength;
    form.Portrait = bPortrait ? TRUE : FALSE;
    form.Margin = RECT{kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
    form.HedaerPos = kDefaultPosInForm;
    form.FooterPos = kDefaultPosInForm;
}

// Fills the form from the profile, with defaults for what is missing: the size comes from
// pszPaperName, turned to bPortraitDefault. The background is left to ReadPageBackground.
// pnInitPageNo may be null when the caller does not want the first page number.
void ReadPageForm(UINT nSectionID, FormData& form, const char* pszPaperName, BOOL bPortraitDefault, int* pnInitPageNo)
{
    const CString section = LoadProgramString(nSectionID);
    const std::vector<CString> keys = KeyList(IDS_KEYS_PAGE_FORM, FormKeyCount);
    LONG nDefaultWidth = 0;
    LONG nDefaultLength = 0;
    GetPaperSizeFromName(pszPaperName, bPortraitDefault, nDefaultWidth, nDefaultLength);

    CopyFixedString(form.Name, sizeof(form.Name), GetProfileString(section, keys[KeyType], pszPaperName));
    form.Width = static_cast<LONG>(GetProfileInt(section, keys[KeyFormWidth], nDefaultWidth));
    form.Height = static_cast<LONG>(GetProfileInt(section, keys[KeyLength], nDefaultLength));
    form.Portrait = GetProfileBool(section, keys[KeyPortrait], bPortraitDefault ? 1 : 0);
    form.Margin.left = static_cast<LONG>(GetProfileInt(section, keys[KeyLeftMargin], kDefaultMargin));
    form.Margin.top = static_cast<LONG>(GetProfileInt(section, keys[KeyTopMargin], kDefaultMargin));
    form.Margin.right = static_cast<LONG>(GetProfileInt(section, keys[KeyRightMargin], kDefaultMargin));
    form.Margin.bottom = static_cast<LONG>(GetProfileInt(section, keys[KeyBottomMargin], kDefaultMargin));
    ReadItem(section, keys, KeyHeader, form.PageInfo.Header);
    ReadItem(section, keys, KeyFooter, form.PageInfo.Footer);
    form.HedaerPos = ClampShort(static_cast<int>(GetProfileInt(section, keys[KeyHeaderPosInForm], kDefaultPosInForm)));
    form.FooterPos = ClampShort(static_cast<int>(GetProfileInt(section, keys[KeyFooterPosInForm], kDefaultPosInForm)));
    if (pnInitPageNo != nullptr)
        *pnInitPageNo = static_cast<int>(GetProfileInt(section, keys[KeyInitPageNo], 0));

    // A paper without a size cannot be laid out; a negative one is as
    // damaged as a zero one.
    if (form.Width <= 0 || form.Height <= 0)
        ResetPageForm(form, pszPaperName, bPortraitDefault);
}

// Writes the keys that ReadPageForm reads, in the same section. The initial page number is not
// part of the form, so it is passed separately.
void WritePageForm(UINT nSectionID, const FormData& form, int nInitPageNo)
{
    const CString section = LoadProgramString(nSectionID);
    const std::vector<CString> keys = KeyList(IDS_KEYS_PAGE_FORM, FormKeyCount);
    // Lives until the function returns, so it spans all the writes below.
    CProfileWriteBatch batch;
    WriteProfileString(section, keys[KeyType], FixedText(form.Name, sizeof(form.Name)));
    WriteProfileInt(section, keys[KeyFormWidth], form.Width);
    WriteProfileInt(section, keys[KeyLength], form.Height);
    WriteProfileInt(section, keys[KeyPortrait], form.Portrait ? 1 : 0);
    WriteProfileInt(section, keys[KeyLeftMargin], form.Margin.left);
    WriteProfileInt(section, keys[KeyTopMargin], form.Margin.top);
    WriteProfileInt(section, keys[KeyRightMargin], form.Margin.right);
    WriteProfileInt(section, keys[KeyBottomMargin], form.Margin.bottom);
    WriteItem(section, keys, KeyHeader, form.PageInfo.Header);
    WriteItem(section, keys, KeyFooter, form.PageInfo.Footer);
    WriteProfileInt(section, keys[KeyHeaderPosInForm], form.HedaerPos);
    WriteProfileInt(section, keys[KeyFooterPosInForm], form.FooterPos);
    WriteProfileInt(section, keys[KeyInitPageNo], nInitPageNo);
}

// Reads the background kind and then only the keys belonging to that kind. pstrPictureFile may be
// null; otherwise it is emptied first and receives a name only for a picture background.
void ReadPageBackground(UINT nSectionID, FormData& form, CString* pstrPictureFile)
{
    const CString section = LoadProgramString(nSectionID);
    const int nKind =
        ValidBackgroundKind(static_cast<int>(GetProfileInt(section, LoadProgramString(IDS_KEY_BACKGROUND), 0)));
    form.Background = static_cast<SHORT>(nKind);
    // Cleared as a whole before the switch, so whatever the chosen kind does not set stays zero,
    // and with no background all of it does.
    std::memset(&form.BackgroundProperty, 0, sizeof(form.BackgroundProperty));
    // The picture is loaded by whoever uses it; until then there is none.
    form.BackgroundSize = 0;
    form.BackgroundData = 0;
    if (pstrPictureFile != nullptr)
        pstrPictureFile->Empty();
    auto value = [&](const std::vector<CString>& keys, size_t i) {
        return static_cast<LONG>(GetProfileInt(section, keys[i], 0));
    };
    switch (nKind)
    {
    case PageBackgroundFill: {
        const std::vector<CString> keys = KeyList(IDS_KEYS_BACKGROUND_FILL, 3);
        BackgroundFill& fill = form.BackgroundProperty.Fill;
        fill.Pattern = value(keys, 0);
        fill.Color0 = static_cast<COLORREF>(value(keys, 1));
        fill.Color1 = static_cast<COLORREF>(value(keys, 2));
        break;
    }
    case PageBackgroundGradient: {
        const std::vector<CString> keys = KeyList(IDS_KEYS_BACKGROUND_GRADATION, 7);
        BackgroundGradation& gradation = form.BackgroundProperty.Gradation;
        gradation.ColorCount = value(keys, 0);
        gradation.Color0 = static_cast<COLORREF>(value(keys, 1));
        gradation.Color1 = static_cast<COLORREF>(value(keys, 2));
        gradation.Color2 = static_cast<COLORREF>(value(keys, 3));
        gradation.Effect = value(keys, 4);
        gradation.Horizontal = value(keys, 5);
        gradation.Vertical = value(keys, 6);
        break;
    }
    case PageBackgroundPicture: {
        const std::vector<CString> keys = KeyList(IDS_KEYS_BACKGROUND_PICTURE, 3);
        BackgroundImage& image = form.BackgroundProperty.Image;
        image.Color = static_cast<COLORREF>(value(keys, 0));
        image.Layout = value(keys, 1);
        if (pstrPictureFile != nullptr)
        {
            // The buffer bounds the length of the file name taken from the profile.
            char path[MAX_PATH];
            CopyFixedString(path, sizeof(path), GetProfileString(section, keys[2], ""));
            *pstrPictureFile = path;
        }
        break;
    }
    default:
        break;
    }
}

// Stores the kind and its properties, and removes the keys of the other kinds so that no settings
// of an earlier background remain in the section.
void WritePageBackground(UINT nSectionID, const FormData& form, const char* pszPictureFile)
{
    const CString section = LoadProgramString(nSectionID);
    const int nKind = ValidBackgroundKind(form.Background);
    CProfileWriteBatch batch;
    // The key lists start at the fill kind, hence k - 1. For a gradient the lists at 0 and 2 are
    // deleted and the one at 1 is kept; with no background all three go.
    for (int k = PageBackgroundFill; k <= PageBackgroundPicture; k++)
    {
        if (k != nKind)
            DeleteProfileKeys(section, kBackgroundKeyLists[k - 1]);
    }
    WriteProfileInt(section, LoadProgramString(IDS_KEY_BACKGROUND), nKind);
    switch (nKind)
    {
    case PageBackgroundFill: {
        const std::vector<CString> keys = KeyList(IDS_KEYS_BACKGROUND_FILL, 3);
        const BackgroundFill& fill = form.BackgroundProperty.Fill;
        WriteProfileInt(section, keys[0], fill.Pattern);
        WriteProfileInt(section, keys[1], static_cast<int>(fill.Color0));
        WriteProfileInt(section, keys[2], static_cast<int>(fill.Color1));
        break;
    }
    case PageBackgroundGradient: {
        const std::vector<CString> keys = KeyList(IDS_KEYS_BACKGROUND_GRADATION, 7);
        const BackgroundGradation& gradation = form.BackgroundProperty.Gradation;
        WriteProfileInt(section, keys[0], gradation.ColorCount);
        WriteProfileInt(section, keys[1], static_cast<int>(gradation.Color0));
        WriteProfileInt(section, keys[2], static_cast<int>(gradation.Color1));
        WriteProfileInt(section, keys[3], static_cast<int>(gradation.Color2));
        WriteProfileInt(section, keys[4], gradation.Effect);
        WriteProfileInt(section, keys[5], gradation.Horizontal);
        WriteProfileInt(section, keys[6], gradation.Vertical);
        break;
    }
    case PageBackgroundPicture: {
        const std::vector<CString> keys = KeyList(IDS_KEYS_BACKGROUND_PICTURE, 3);
        const BackgroundImage& image = form.BackgroundProperty.Image;
        WriteProfileInt(section, keys[0], static_cast<int>(image.Color));
        WriteProfileInt(section, keys[1], image.Layout);
        // A null name leaves the stored file name as it is, since the picture keys were not
        // deleted for this kind.
        if (pszPictureFile != nullptr)
            WriteProfileString(section, keys[2], pszPictureFile);
        break;
    }
    default:
        break;
    }
}
