/*
 * Moves the style table between the profile and memory and tops it up with the built-in styles.
 * ReadStyleTable reads the stored entries aside, builds the table from them, and then runs
 * AddBuiltInStyles, which adds what is missing and reapplies the lock flags to what is there.
 * WriteStyleTable stores the named entries under consecutive section numbers, the form the reader
 * expects. Both directions share one key list and the same field tables, so a stored value and its
 * field stay matched by position.
 */
#include "model/settings/StyleSettings.h"

#include "framework/os/Profile.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

constexpr UINT IDS_SECTION_STYLE_TABLE = 40110;
constexpr UINT IDS_KEY_STYLE_COUNT = 40111;
constexpr UINT IDS_SECTION_STYLE_FORMAT = 40100;
constexpr UINT IDS_KEYS_STYLE = 40099;
constexpr UINT IDS_LABEL_JAPAN_FONT = 40391;
constexpr UINT IDS_LABEL_LATIN_FONT = 40392;
constexpr UINT IDS_KEYS_FONT_SUFFIXES = 40393;

// Tamble's texts.
constexpr UINT IDS_DEFAULT_STYLE_NAME = 40011;
// Looked up with OlvoLoadString, not LoadProgramString. The two use separate number spaces: 40090
// is a key list among the program strings, but the name of a built-in style here.
constexpr UINT IDS_NUMBERED_STYLE_FORMAT = 40014;

// Lies outside the 24-bit colour range, so it cannot be mistaken for white, 0xFFFFFF.
constexpr COLORREF kNone = 0xFFFFFFFF;
constexpr COLORREF kWhite = 0xFFFFFF;

// Positions in the style key list.
enum StyleKey
{
    // These values index the vector from StyleKeys, so their order must follow the lines of the
    // key string. A value inserted midway without the same change in the string would tie each
    // later field to another field's key.
    KeyName,
    KeyUserDefine,
    KeyFontSize,
    KeyEffect,
    KeyUnderline,
    KeyStrikeOut,
    KeyTextColor,
    KeyBackColor,
    KeyShadowColor,
    KeyShadowDepth,
    KeyAlignHorz,
    KeyAlignVert,
    KeyShape,
    KeyStyle,
    KeyWidth,
    KeyForeground,
    KeyBackground,
    KeyShadow,
    KeyDepth,
    KeyGridMode,
    KeyHideOnDoc,
    StyleKeyCount
};

// The plain 32-bit fields in key order (the name, the size and the width
// have their own conversions).
struct LongField
{
    StyleKey key;
    LONG StyleData::*member;
};
// ReadStyle and WriteStyle both loop over this table, so a field added here is read and written
// alike.
constexpr LongField kLongFields[] = {{KeyUserDefine, &StyleData::UserDefine},
                                     {KeyUnderline, &StyleData::Underline},
                                     {KeyStrikeOut, &StyleData::StrikeOut},
                                     {KeyShadowColor, &StyleData::ShadowColor},
                                     {KeyShadowDepth, &StyleData::ShadowDepth},
                                     {KeyAlignHorz, &StyleData::AlignHorz},
                                     {KeyAlignVert, &StyleData::AlignVert},
                                     {KeyShape, &StyleData::Shape},
                                     {KeyStyle, &StyleData::Style},
                                     {KeyShadow, &StyleData::Shadow},
                                     {KeyDepth, &StyleData::Depth},
                                     {KeyGridMode, &StyleData::GridMode},
                                     {KeyHideOnDoc, &StyleData::HideOnDoc}};
// Kept apart from LongField because a pointer to a DWORD member and a pointer to a LONG member are
// different types and cannot share one array.
struct DwordField
{
    StyleKey key;
    DWORD StyleData::*member;
};
constexpr DwordField kDwordFields[] = {{KeyEffect, &StyleData::Effect},
                                       {KeyTextColor, &StyleData::TextColor},
                                       {KeyBackColor, &StyleData::BackColor},
                                       {KeyForeground, &StyleData::Foreground},
                                       {KeyBackground, &StyleData::Background}};

std::vector<CString> StyleKeys()
{
    std::vector<CString> keys = LoadStringList(IDS_KEYS_STYLE);
    // Pads a short list with empty keys, so that indexing with any StyleKey stays inside the
    // vector; a longer list is left as it is.
    keys.resize(std::max<size_t>(keys.size(), StyleKeyCount));
    return keys;
}

CString StyleSection(int n)
{
    CString section;
    section.Format(LoadProgramString(IDS_SECTION_STYLE_FORMAT), n);
    return section;
}

// The font record's one-byte values in key order after the face name.
BYTE* FontBytes(FontRecord& font, size_t i)
{
    // The array is local, but its pointers lead into the caller's record, so the result is valid
    // as long as that record is. The index must be below 8, as it is not checked; byte i goes with
    // font suffix i + 1, since suffix 0 is the face name.
    BYTE* bytes[] = {&font.CharSet,        &font.OutPrecision, &font.ClipPrecision, &font.Quality,
                     &font.PitchAndFamily, &font.Reserved[0],  &font.Reserved[1],   &font.Reserved[2]};
    return bytes[i];
}

// Fills one entry from its section; a missing number reads as 0. The name is passed in because the
// caller has already read it to decide whether the entry exists.
void ReadStyle(const CString& section, const std::vector<CString>& keys, const CString& strName, StyleEntry& entry)
{
    entry.SetName(strName);
    const CString japan = LoadProgramString(IDS_LABEL_JAPAN_FONT);
    const CString latin = LoadProgramString(IDS_LABEL_LATIN_FONT);
    auto value = [&](StyleKey key) { return GetProfileInt(section, keys[key], 0); };
    entry.UserDefine = static_cast<LONG>(value(KeyUserDefine));
    ReadStyleFont(section, japan, entry.Japan);
    ReadStyleFont(section, latin, entry.AlNum);
    // Clamped to what a SHORT holds before the cast: a stored 40000 becomes 32767 rather than a
    // negative size.
    entry.FontSize = static_cast<SHORT>(GetProfileIntClamped(section, keys[KeyFontSize], 0, -32768, 32767));
    for (const LongField& field : kLongFields)
        entry.*field.member = static_cast<LONG>(value(field.key));
    for (const DwordField& field : kDwordFields)
        entry.*field.member = static_cast<DWORD>(value(field.key));
    // The width is stored as an unsigned 16-bit number but held as a SHORT with the same bits:
    // 65535 in the profile is -1 in memory, and WriteStyle turns it back into 65535.
    entry.Width = static_cast<SHORT>(static_cast<WORD>(GetProfileIntClamped(section, keys[KeyWidth], 0, 0, 0xFFFF)));
}

void WriteStyle(const CString& section, const std::vector<CString>& keys, const StyleEntry& entry)
{
    // The text is taken by its measured length, so it does not depend on a terminating zero in the
    // fixed-size field.
    WriteProfileString(section, keys[KeyName], CString(entry.Name, entry.GetNameLength()));
    WriteProfileInt(section, keys[KeyUserDefine], entry.UserDefine);
    WriteStyleFont(section, LoadProgramString(IDS_LABEL_JAPAN_FONT), entry.Japan);
    WriteStyleFont(section, LoadProgramString(IDS_LABEL_LATIN_FONT), entry.AlNum);
    WriteProfileInt(section, keys[KeyFontSize], entry.FontSize);
    for (const LongField& field : kLongFields)
        WriteProfileInt(section, keys[field.key], entry.*field.member);
    for (const DwordField& field : kDwordFields)
        WriteProfileInt(section, keys[field.key], static_cast<int>(entry.*field.member));
    // Going through WORD keeps the stored number within 0 to 65535, the range ReadStyle clamps to;
    // written as a plain -1 it would come back as 0.
    WriteProfileInt(section, keys[KeyWidth], static_cast<WORD>(entry.Width));
}

// What a built-in style does to the hidden-in-the-document-view value.
enum class DocRule
{
    Keep,      // as added, and an existing style keeps its own
    ZeroIfNew, // 0 when the style was added now
    OneIfNew   // 1 when the style was added now
};

// Lock flags by their numbers 1 to 7.
constexpr int Flag(int n)
{
    // Bit 0 stays unused, so Flag(5) | Flag(7) is 32 + 128 = 160.
    return 1 << n;
}

struct BuiltInStyle
{
    UINT nNameID; // Tamble's string; 0 for the ten numbered stage styles
    bool bFixedFont;
    // Not used for the stage styles, whose size AddBuiltInStyles works out from the stage number;
    // the same holds for their text and line colours.
    int nFontSize;
    COLORREF crText;
    COLORREF crBack;
    DWORD dwEffect;
    int nUnderline;
    int nAlignHorz;
    int nAlignVert;
    int nShape;
    int nLineStyle;
    int nLineWidth;
    COLORREF crLine;
    COLORREF crFill;
    int nShadow;
    DocRule docRule;
    // A set bit makes Adjust write 1 to the matching field; a clear bit leaves that field as it
    // was and does not reset it.
    int nSetFlags;
    // Applied after nSetFlags, so it would win over Flag(5), which sets the same field.
    bool bClearFillRequired;
};

// clang-format off
constexpr BuiltInStyle kBuiltInStyles[] = {
    {40090, false, 80, 0, kNone, 0, 0, 1, 1, 0, 0, 1, 0, kNone, 0, DocRule::Keep, 0, false},
    {40011, true, 80, 0, kNone, 0, 0, 0, 0, 0, 0, 1, 0, kWhite, 0, DocRule::ZeroIfNew, Flag(5) | Flag(7), false},
    {40212, true, 80, 0, kNone, 0, 0, 0, 0, 0, 0, 3, 0, kWhite, 0, DocRule::ZeroIfNew, Flag(5) | Flag(7), false},
    {40009, false, 220, 0, kNone, 0, 0, 0, 0, 1, 0, 1, 0, kWhite, 0, DocRule::ZeroIfNew, Flag(7), false},
    {40010, false, 80, 0, kNone, 0, 0, 0, 0, 1, 0, 1, 0, kWhite, 0, DocRule::ZeroIfNew, Flag(7), false},
    {0, false, 0, 0, kNone, 0, 0, 0, 0, 0, 0, 3, 0, kNone, 0, DocRule::ZeroIfNew,
     Flag(1) | Flag(2) | Flag(3) | Flag(7), false}, // the stage styles; size and colours by stage
    {40158, false, 80, 0, kWhite, 16, 0, 1, 1, 1, 0, 1, 0, 0, 0, DocRule::Keep, Flag(2), false},
    {40159, false, 80, 0, kWhite, 16, 0, 1, 1, 8, 8, 1, 0, 0, 0, DocRule::Keep, Flag(2), false},
    {40112, false, 80, 0, kNone, 0, 0, 0, 0, 1, 0, 1, 0, kWhite, 0, DocRule::ZeroIfNew, Flag(7), true},
    {40113, false, 80, 0, kNone, 0, 0, 0, 0, 1, 0, 1, 0, kWhite, 0, DocRule::ZeroIfNew, Flag(7), true},
    {40092, false, 80, 0xFF0000, kNone, 0, 1, 1, 1, 0, 0, 1, 0, kNone, 0, DocRule::OneIfNew, Flag(5) | Flag(7), false},
    {40109, false, 80, 0, kWhite, 0, 0, 1, 1, 1, 0, 1, 0, kWhite, 0, DocRule::Keep, Flag(5) | Flag(7), false},
    {40108, false, 80, 0, kWhite, 0, 0, 1, 1, 1, 0, 1, 0, kWhite, 0, DocRule::Keep, Flag(5) | Flag(7), false},
    {40106, false, 80, 0, kNone, 1, 0, 1, 1, 1, 0, 3, 0, kNone, 0, DocRule::Keep, Flag(2) | Flag(4) | Flag(6), false},
    {40205, false, 80, 0, kNone, 0, 0, 1, 1, 1, 2, 3, 0, kNone, 0, DocRule::Keep, Flag(2) | Flag(4) | Flag(6), false},
    {40107, false, 80, 0, kWhite, 0, 0, 1, 1, 1, 0, 1, 0, kWhite, 2, DocRule::Keep, Flag(5) | Flag(7), false},
    {40096, false, 80, 0, kNone, 0, 0, 1, 1, 1, 2, 1, 0, kNone, 0, DocRule::Keep, Flag(2) | Flag(4) | Flag(6), false},
    {40329, false, 80, 0, kNone, 0, 0, 1, 1, 1, 0, 3, 0, kNone, 0, DocRule::Keep, Flag(2) | Flag(4) | Flag(6), false},
    {40330, false, 80, 0, kNone, 0, 0, 1, 1, 1, 0, 1, 0, kNone, 0, DocRule::Keep, Flag(2) | Flag(4) | Flag(6), false},
    {40160, false, 100, 0, kNone, 0, 0, 1, 1, 1, 0, 1, 0, kWhite, 0, DocRule::ZeroIfNew, Flag(5) | Flag(7), false},
    {40161, false, 80, 0, kNone, 0, 0, 1, 1, 0, 0, 1, 0, kWhite, 0, DocRule::ZeroIfNew, Flag(5) | Flag(7), false},
    {40093, false, 60, 0, kNone, 0, 0, 0, 1, 1, 0, 1, 0, kWhite, 0, DocRule::ZeroIfNew, Flag(7), false},
    {40514, false, 80, 0, kNone, 0, 0, 1, 1, 0, 0, 0, 0xFF0000, kWhite, 0, DocRule::ZeroIfNew, Flag(7), false},
    {40515, false, 80, 0, kNone, 0, 0, 1, 1, 0, 0, 0, 0x0000FF, kWhite, 0, DocRule::ZeroIfNew, Flag(7), false},
    {40518, false, 80, 0, kNone, 0, 0, 1, 1, 0, 0, 1, 0x808080, kWhite, 0, DocRule::ZeroIfNew, Flag(7), false},
    {40517, false, 80, 0, kNone, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, DocRule::ZeroIfNew, Flag(7), false},
    {40519, false, 80, 0, kNone, 0, 0, 1, 1, 0, 0, 1, 0xFF8080, kWhite, 0, DocRule::ZeroIfNew, Flag(7), false},
    {40520, false, 80, 0, kNone, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, DocRule::ZeroIfNew, Flag(7), false},
    {40139, false, 110, 0, kWhite, 0, 0, 1, 1, 1, 0, 1, 0, kWhite, 0, DocRule::ZeroIfNew, Flag(7), true},
};
// clang-format on

constexpr int kStageCount = 10;

// Text and line colour of stage n: red, blue, green, black in turn.
COLORREF StageColor(int n)
{
    // A COLORREF has red in its low byte, so 0x0000FF is red. Black sits at index 0 because stages
    // 4 and 8 leave no remainder; stage 10 leaves 2 and is blue.
    constexpr COLORREF colors[] = {0, 0x0000FF, 0xFF0000, 0x008000};
    return colors[n % 4];
}

// Runs for styles already in the table as well as new ones. The flags are therefore imposed again
// at each read, while HideOnDoc changes only when the style was just added, which preserves a
// stored choice.
void Adjust(StyleEntry& entry, const BuiltInStyle& style, bool bAdded)
{
    if (bAdded && style.docRule == DocRule::ZeroIfNew)
        entry.HideOnDoc = 0;
    else if (bAdded && style.docRule == DocRule::OneIfNew)
        entry.HideOnDoc = 1;
    // The order defines the flag numbers: Flag(n) drives element n - 1, so Flag(2) sets LockShape
    // and Flag(5) sets FillRequired. Reordering this list would change the meaning of the whole
    // built-in table.
    LONG* flags[] = {&entry.ReservedLock, &entry.LockShape,  &entry.LockLineStyle,   &entry.LockFill,
                     &entry.FillRequired, &entry.LockShadow, &entry.NoSpecialEffects};
    for (int n = 1; n <= 7; n++)
    {
        if (style.nSetFlags & Flag(n))
            *flags[n - 1] = 1;
    }
    if (style.bClearFillRequired)
        entry.FillRequired = 0;
}

// Adds the style under the name, or adjusts the one of that name.
void AddBuiltIn(CStyleTable& table, const BuiltInStyle& style, const CString& strName, const CString& strFace,
                int nFontSize, COLORREF crText, COLORREF crLine)
{
    // One face serves for both the Japanese and the Latin font. The closing 4, 0, TRUE are depth,
    // grid mode and hide-on-document, so a new style starts hidden there unless its DocRule says
    // otherwise.
    StyleEntry* pEntry =
        table.AddStyle(FALSE, strName, strFace, strFace, nFontSize, crText, style.crBack, style.dwEffect,
                       style.nUnderline, 0, style.nAlignHorz, style.nAlignVert, style.nShape, style.nLineStyle,
                       style.nLineWidth, crLine, style.crFill, style.nShadow, 4, 0, TRUE);
    const bool bAdded = pEntry != nullptr;
    // A null result is taken to mean that the name may already exist. The style found then keeps
    // its own fonts, size and colours, since Adjust touches none of them; if nothing is found
    // either, the built-in is skipped.
    if (!bAdded)
        pEntry = table.Find(strName);
    if (pEntry != nullptr)
        Adjust(*pEntry, style, bAdded);
}

} // namespace

CStyleTable& GetAppStyleTable()
{
    // Built on the first call and shared by all callers until the program ends. It holds no stored
    // styles until ReadStyleTable has been run on it.
    static CStyleTable table;
    return table;
}

void ReadStyleFont(LPCSTR lpszSection, LPCSTR lpszLabel, FontRecord& font)
{
    const std::vector<CString> suffixes = LoadStringList(IDS_KEYS_FONT_SUFFIXES);
    const CString label(lpszLabel);
    // LoadStringList returns at least one item, so suffixes[0] exists even for an empty string.
    // Each key is the label followed directly by the suffix.
    CopyFixedString(font.Name, sizeof(font.Name), GetProfileString(lpszSection, label + suffixes[0], ""));
    for (size_t i = 0; i < 8; i++)
    {
        BYTE& b = *FontBytes(font, i);
        // Clamping makes a stored 300 read as 255, where a bare cast would give 44. A byte with no
        // suffix in the list is set to 0 instead of keeping its old value.
        b = i + 1 < suffixes.size()
                ? static_cast<BYTE>(GetProfileIntClamped(lpszSection, label + suffixes[i + 1], 0, 0, 255))
                : 0;
    }
}

void WriteStyleFont(LPCSTR lpszSection, LPCSTR lpszLabel, const FontRecord& font)
{
    const std::vector<CString> suffixes = LoadStringList(IDS_KEYS_FONT_SUFFIXES);
    const CString label(lpszLabel);
    // FontBytes hands out writable pointers and so needs a record that is not const.
    FontRecord copy = font;
    // WriteStyleTable already has a batch open when it gets here through WriteStyle, so batches
    // must be able to nest.
    CProfileWriteBatch batch;
    WriteProfileString(lpszSection, label + suffixes[0], CString(copy.Name, copy.GetNameLength()));
    for (size_t i = 0; i < 8 && i + 1 < suffixes.size(); i++)
        WriteProfileInt(lpszSection, label + suffixes[i + 1], *FontBytes(copy, i));
}

StyleEntry* AddStyleFromResource(CStyleTable& table, BOOL bUserDefine, UINT nNameID, const char* pszJapanFace,
                                 const char* pszLatinFace, int nFontSize, COLORREF crText, COLORREF crBack,
                                 DWORD dwEffect, int nUnderline, int nStrikeOut, int nAlignHorz, int nAlignVert,
                                 int nShape, int nLineStyle, int nLineWidth, COLORREF crForeground,
                                 COLORREF crBackground, int nShadow, int nDepth, int nGridMode, BOOL bHideOnDoc)
{
    // Only the name comes from the string table; the other arguments pass through unchanged. The
    // result is AddStyle's own, so a caller must be ready for null, as AddBuiltIn is.
    return table.AddStyle(bUserDefine, OlvoLoadString(nNameID), pszJapanFace, pszLatinFace, nFontSize, crText, crBack,
                          dwEffect, nUnderline, nStrikeOut, nAlignHorz, nAlignVert, nShape, nLineStyle, nLineWidth,
                          crForeground, crBackground, nShadow, nDepth, nGridMode, bHideOnDoc);
}

// Can be run on a table that already holds some or all of these styles: a name already present is
// adjusted, not replaced.
void AddBuiltInStyles(CStyleTable& table)
{
    const CString normal = GetDefaultNormalFont();
    const CString fixed = GetDefaultFixedFont();
    for (const BuiltInStyle& style : kBuiltInStyles)
    {
        const CString& face = style.bFixedFont ? fixed : normal;
        if (style.nNameID != 0)
        {
            AddBuiltIn(table, style, OlvoLoadString(style.nNameID), face, style.nFontSize, style.crText, style.crLine);
            continue;
        }
        // The single row with name 0 expands into ten styles. Sizes rise by 20 from 80 to 260:
        // stage 3 gets 80 + 20 * 2 = 120 with green text and lines.
        for (int n = 1; n <= kStageCount; n++)
            AddBuiltIn(table, style, table.FormatNumberedName(n), face, 80 + 20 * (n - 1), StageColor(n),
                       StageColor(n));
    }
}

void ReadStyleTable(CStyleTable& table)
{
    const CString defaultName = OlvoLoadString(IDS_DEFAULT_STYLE_NAME);
    const CString numberedFormat = OlvoLoadString(IDS_NUMBERED_STYLE_FORMAT);
    // The upper bound keeps a damaged count from driving the loop past what a table can hold; a
    // negative one reads as 0 and leaves only the built-in styles.
    const int nCount = GetProfileIntClamped(LoadProgramString(IDS_SECTION_STYLE_TABLE),
                                            LoadProgramString(IDS_KEY_STYLE_COUNT), 0, 0, CStyleTable::MaxCount);
    // Stored styles are read aside first, so a damaged table costs no more
    // than the styles the file really holds.
    const std::vector<CString> keys = StyleKeys();
    std::vector<StyleEntry> entries;
    bool bDamaged = false;
    for (int i = 0; i < nCount; i++)
    {
        const CString section = StyleSection(i);
        const CString name = GetProfileString(section, keys[KeyName], "");
        if (name.IsEmpty())
        {
            // WriteStyleTable skips nameless entries, so a gap below the count means the stored
            // table is incomplete. All of it is then given up: with a count of 12 and no name in
            // section 5, the five entries already read are dropped too.
            bDamaged = true;
            break;
        }
        entries.emplace_back();
        ReadStyle(section, keys, name, entries.back());
    }
    // Built only now that the outcome is known, with either all the stored entries or none. This
    // replaces whatever the caller's table held before.
    table = CStyleTable(bDamaged ? 0 : nCount, defaultName, numberedFormat);
    if (!bDamaged)
    {
        // The index stays inside entries because without damage the loop above has added exactly
        // nCount of them.
        for (int i = 0; i < nCount; i++)
            table.GetAt(i)->Copy(entries[static_cast<size_t>(i)]);
    }
    // Must follow the copying: the stored styles are then found by name and keep their settings,
    // and only missing built-ins are added.
    AddBuiltInStyles(table);
}

void WriteStyleTable(const CStyleTable& table)
{
    const std::vector<CString> keys = StyleKeys();
    CProfileWriteBatch batch;
    int nWritten = 0;
    for (int i = 0; i < table.GetCount(); i++)
    {
        const StyleEntry* pEntry = table.GetAt(i);
        if (!pEntry->HasName())
            continue;
        // Numbered by entries written, not by table position, to close gaps the reader would take
        // for damage. With five entries and the third nameless, the fourth goes to section 2 and
        // the count is 4.
        WriteStyle(StyleSection(nWritten), keys, *pEntry);
        nWritten++;
    }
    // Stores the number written, not GetCount, which would include nameless entries.
    // ReadStyleTable looks at no section at or beyond this number.
    WriteProfileInt(LoadProgramString(IDS_SECTION_STYLE_TABLE), LoadProgramString(IDS_KEY_STYLE_COUNT), nWritten);
}
