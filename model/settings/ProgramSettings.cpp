/*
 * Keeps the program's settings in one shared object and moves them between that object and the
 * profile. Section and key names come from string lists loaded by id, and tables of member
 * pointers tie each position in a key list to a field. The constructor supplies built-in values,
 * and many readers pass the present value as the default, so a missing key leaves the field as it
 * was. ReadProgramSettings starts with ReadDocumentSettings and adds the rest;
 * WriteProgramSettings stores the object as it stands, so settings must be read first or built-in
 * values replace the stored ones. Editing files, progress files and the one-point settings bypass
 * the object.
 */
#include "model/settings/ProgramSettings.h"

#include "foundation/draw/StyleData.h"
#include "framework/os/Profile.h"
#include "model/settings/SettingsProfile.h"
#include "model/settings/StyleSettings.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

namespace
{

// Ids of program strings. The IDS_KEYS entries are lists whose key names are found by position, so
// the order of a list must agree with the code that indexes it.
constexpr UINT IDS_SETTINGS_SECTION_SYSTEM_CONFIG = 40197;
constexpr UINT IDS_KEYS_SYSTEM_CONFIG = 40198;
constexpr UINT IDS_SECTION_WORK_SPACE = 40182;
constexpr UINT IDS_KEYS_WORK_SPACE = 40183;
constexpr UINT IDS_SECTION_SYSTEM_ENVIRONMENT = 40089;
constexpr UINT IDS_KEYS_SYSTEM_ENVIRONMENT = 40127;
constexpr UINT IDS_SECTION_SYSTEM_INFORMATION = 40122;
constexpr UINT IDS_KEYS_AUTHOR_PLACE = 40171;
constexpr UINT IDS_KEYS_SYSTEM_INFORMATION = 40187;
constexpr UINT IDS_SECTION_DATA_INFO = 40005;
constexpr UINT IDS_KEYS_DATA_INFO = 40007;
constexpr UINT IDS_DATA_INFO_LABELS = 40001;
constexpr UINT IDS_SECTION_HEADING = 40528;
constexpr UINT IDS_KEYS_HEADING = 40534;
constexpr UINT IDS_HEADING_DEFAULTS = 40229;
constexpr UINT IDS_SECTION_SYSTEM_TOOLS = 40189;
constexpr UINT IDS_KEY_SMART_LINK = 40190;
constexpr UINT IDS_STEP_NAME_DEFAULTS = 40184;
constexpr UINT IDS_SECTION_FOLDER = 40251;
constexpr UINT IDS_KEY_FOLDER_DEFAULT = 40252;
constexpr UINT IDS_SETTINGS_SECTION_PROGRESS_FILE = 40200;
constexpr UINT IDS_SECTION_DIAGRAM_FORM = 40164;
constexpr UINT IDS_SECTION_DOCUMENT_FORM = 40166;
constexpr UINT IDS_DEFAULT_PAPER = 40156;
constexpr UINT IDS_SECTION_DIAGRAM_BACKGROUND = 40176;
constexpr UINT IDS_SECTION_DOCUMENT_BACKGROUND = 40177;

// The date-scale format lists, in the order of DateScaleFormats.
constexpr UINT kDateScaleFormatIDs[DateScaleFormatListCount] = {40516, 40583, 40578, 40580, 40533, 40530,
                                                                40531, 40532, 40526, 40527, 40529};

constexpr const char* kStepNameSection = "StepName";
constexpr const char* kEditingFileSection = "EditingFile";
constexpr const char* kOnePointSection = "OnePoint";
constexpr int kDataInfoDefaultKinds[DataInfoItemCount] = {1, 5, 0, 4, 0, 0, 0, 0};
constexpr int kDataInfoDefaultLines[DataInfoItemCount] = {0, 0, 3, 0, 0, 0, 0, 0};
constexpr int kMaxElementKind = 39;

// A number or yes/no value of a section, in the order of its key list.
template <class T> struct IntSetting
{
    // A pointer to member, so one table serves any object of type T and both directions, reading
    // and writing.
    int T::*member;
    bool bBool;
    // For a plain number this is the only bound: ReadInts passes INT_MAX as the upper limit and
    // does not look at nMax.
    int nMin = INT_MIN;
    // With a range of codes, a value outside it reads as the default.
    int nMax = INT_MAX;
    // Chooses replacement by the default instead of clamping. ScrollInterval, with codes 1 to 100,
    // reads a stored 500 as its present value, not as 100.
    bool bCode = false;
};

// Row i belongs to key i of IDS_KEYS_SYSTEM_CONFIG. A row added or moved here without the same
// change in the string list shifts the later rows onto other keys.
constexpr IntSetting<SystemConfigSettings> kSystemConfig[] = {
    {&SystemConfigSettings::AutoSave, true},
    {&SystemConfigSettings::SaveInterval, false, 1}, // the save timer divides by it
    {&SystemConfigSettings::RButtonInZoom, false, 0, 1, true},
    {&SystemConfigSettings::UndoCount, false, 0},
    {&SystemConfigSettings::AutoScroll, true},
    {&SystemConfigSettings::ScrollInterval, false, 1, 100, true},
    {&SystemConfigSettings::ViewMapWindow, true},
    {&SystemConfigSettings::NewWizard, true},
    {&SystemConfigSettings::DockingMenu, true},
    {&SystemConfigSettings::ExpandToolButton, true},
    {&SystemConfigSettings::BackgroundSave, true},
    {&SystemConfigSettings::OverlayFormFrame, true},
    {&SystemConfigSettings::DisableOneClickHyperLink, true},
    {&SystemConfigSettings::InitialScreen, false},
    {&SystemConfigSettings::TextDropWordWrap, true},
    {&SystemConfigSettings::TextDropCharCount, false, 1}, // a line holds one character at least
    {&SystemConfigSettings::ObjectDropAspect, false},
    {&SystemConfigSettings::IgnoreRegisterFailed, true},
    {&SystemConfigSettings::AutoUpdateGanttChart, true},
};

// The order must match IDS_KEYS_WORK_SPACE. Without bounds in the rows, any stored int is
// accepted, so users of these fields have to expect values out of range.
constexpr IntSetting<WorkSpaceSettings> kWorkSpace[] = {
    {&WorkSpaceSettings::DiagramHorzSpace, false},
    {&WorkSpaceSettings::DiagramVertSpace, false},
    {&WorkSpaceSettings::DocumentHorzSpace, false},
    {&WorkSpaceSettings::DocumentVertSpace, false},
    {&WorkSpaceSettings::Grid, false},
    {&WorkSpaceSettings::GridUnit, false},
    {&WorkSpaceSettings::GridType, false},
    {&WorkSpaceSettings::GridSize, false},
    {&WorkSpaceSettings::GridStep, false},
    {&WorkSpaceSettings::GridColor, false},
    {&WorkSpaceSettings::DiagramInitDispBasis, false},
    {&WorkSpaceSettings::DocumentInitDispBasis, false},
};

// "SystemInformation" after its two word lists.
constexpr IntSetting<SystemInformationSettings> kSystemInformation[] = {
    {&SystemInformationSettings::AutoReturn, false, 0, 2, true},
    {&SystemInformationSettings::SelectMode, false, 0, 1, true},
    {&SystemInformationSettings::RealSizeEdit, true},
    {&SystemInformationSettings::DblclkOperation, false, 0, 1, true},
    {&SystemInformationSettings::HyperLink, true},
    {&SystemInformationSettings::FontColor, false},
    {&SystemInformationSettings::ObjectColor, false},
    {&SystemInformationSettings::FrameColor, false},
    {&SystemInformationSettings::HatchPattern, false},
    {&SystemInformationSettings::CardLineCount, false, 1, 10, true},
    {&SystemInformationSettings::CardCharCount, false, 2, 40, true},
    {&SystemInformationSettings::CardExpand, false, 0, 3, true},
};
// ReadInts and WriteInts start this far into the key list: row 0 of kSystemInformation uses key 2,
// after the keys of AutoCreate and AutoEntry.
constexpr size_t kSystemInformationListKeys = 2;

// Pads a short string list with empty names up to nCount, so callers can index the keys they need
// without checking the size. A longer list is not cut.
std::vector<CString> Keys(UINT nID, size_t nCount)
{
    std::vector<CString> keys = LoadStringList(nID);
    keys.resize(std::max(keys.size(), nCount));
    return keys;
}

// Reads N consecutive keys, starting at nFirstKey, into the members named by the table. N is
// deduced from the array, so a new row needs no count changed here.
template <class T, size_t N>
void ReadInts(const CString& section, UINT nKeysID, size_t nFirstKey, const IntSetting<T> (&settings)[N], T& values)
{
    const std::vector<CString> keys = Keys(nKeysID, nFirstKey + N);
    for (size_t i = 0; i < N; i++)
    {
        // A reference into values: it supplies the default for a missing key and then receives the
        // result, so a second read keeps earlier values where keys are absent.
        int& value = values.*settings[i].member;
        const CString& key = keys[nFirstKey + i];
        // The default counts as yes only when the field is exactly 1; any other present value is
        // passed as 0.
        if (settings[i].bBool)
            value = GetProfileBool(section, key, value == 1 ? 1 : 0);
        else if (settings[i].bCode)
            value = GetProfileIntInRange(section, key, value, settings[i].nMin, settings[i].nMax);
        else
            value = GetProfileIntClamped(section, key, value, settings[i].nMin, INT_MAX);
    }
}

// The counterpart of ReadInts; both must be given the same key list, first key and table, or
// values end up under other names. Limits are not applied here, only when reading.
template <class T, size_t N>
void WriteInts(const CString& section, UINT nKeysID, size_t nFirstKey, const IntSetting<T> (&settings)[N],
               const T& values)
{
    const std::vector<CString> keys = Keys(nKeysID, nFirstKey + N);
    for (size_t i = 0; i < N; i++)
    {
        const int value = values.*settings[i].member;
        // A yes/no field is stored as 1 for any nonzero value, so the profile holds just 0 or 1
        // for it.
        WriteProfileInt(section, keys[nFirstKey + i], settings[i].bBool ? (value ? 1 : 0) : value);
    }
}

// The loaded string serves as a printf-style format and receives one int, so its text must not ask
// for any other argument.
CString FormatSection(UINT nFormatID, int n)
{
    CString section;
    section.Format(LoadProgramString(nFormatID), n);
    return section;
}

// Makes the keys of numbered entries, "0", "1" and so on, and the numbers in word lists.
CString DecimalText(int n)
{
    CString key;
    key.Format("%d", n);
    return key;
}

// A text cut to a fixed field of nSize bytes at a whole character.
CString CutText(const char* pszText, int nSize)
{
    // CString reads the buffer up to its zero, so this relies on CopyFixedString ending the text
    // inside the nSize bytes.
    std::vector<char> field(static_cast<size_t>(nSize));
    CopyFixedString(field.data(), nSize, pszText);
    return CString(field.data());
}

void SetDefaultHeadings(HeadingFormat (&headings)[HeadingLevelCount])
{
    // The list alternates format and type: level n takes entries 2n and 2n+1, so level index 2
    // uses entries 4 and 5.
    const std::vector<CString> defaults = LoadStringList(IDS_HEADING_DEFAULTS);
    CString format;
    int nType = 0;
    for (int n = 0; n < HeadingLevelCount; n++)
    {
        // Levels past the list keep its last pair.
        const size_t i = static_cast<size_t>(n) * 2;
        // Both halves of the pair must be present; a format without its type at the end of the
        // list is ignored. With no pair at all the headings get an empty format and type 0.
        if (i + 1 < defaults.size())
        {
            format = defaults[i];
            nType = ParseProfileInt(defaults[i + 1]);
        }
        HeadingFormat& heading = headings[n];
        // Clears the whole field first, so no stray bytes remain after the text; these structures
        // are also embedded in the page record, which is stored byte for byte.
        std::memset(&heading, 0, sizeof(heading));
        CopyFixedString(heading.Format, sizeof(heading.Format), format);
        heading.Type = nType;
        // The indent follows the level from 0, even for levels that repeat the last format.
        heading.Indent = n;
    }
}

} // namespace

// Fills in the values that need loaded strings or loops. They matter after start-up too, since the
// readers use them as defaults for missing keys.
ProgramSettings::ProgramSettings()
{
    const std::vector<CString> labels = LoadStringList(IDS_DATA_INFO_LABELS);
    for (int i = 0; i < DataInfoItemCount; i++)
    {
        // With fewer labels than items, the remaining items keep the name they were constructed
        // with, while their kind and line count are still set.
        DataInfoItem& item = DataInfo[i];
        if (static_cast<size_t>(i) < labels.size())
            item.Item = labels[static_cast<size_t>(i)];
        item.Default = kDataInfoDefaultKinds[i];
        item.Lines = kDataInfoDefaultLines[i] + 1;
    }
    SetDefaultHeadings(Headings);
    StepNames = LoadStringList(IDS_STEP_NAME_DEFAULTS);
    const CString paper = LoadProgramString(IDS_DEFAULT_PAPER);
    // ResetPageForm sets only the paper, orientation, margins and positions, so the header, footer
    // and background fields need to be zeroed beforehand.
    std::memset(&DiagramForm, 0, sizeof(DiagramForm));
    std::memset(&DocumentForm, 0, sizeof(DocumentForm));
    // Diagrams start in landscape, documents in portrait; ReadDocumentSettings passes the same
    // orientations as defaults, and the two places should stay in step.
    ResetPageForm(DiagramForm, paper, FALSE);
    ResetPageForm(DocumentForm, paper, TRUE);
}

ProgramSettings& GetProgramSettings()
{
    // Built on the first call, when the constructor loads strings by id, so that call must not
    // come before the program's strings can be loaded.
    static ProgramSettings settings;
    return settings;
}

// Splits at commas and drops unusable pieces instead of failing: with limits 1 to 39, "1, 40, x,
// 7" gives 1 and 7. Order and duplicates are kept.
std::vector<WORD> ParseWordList(const char* pszText, int nMin, int nMax)
{
    std::vector<WORD> words;
    const CString text(pszText);
    int nStart = 0;
    // The limit counts accepted words, not pieces. Equality with the length is allowed, so empty
    // text or a trailing comma yields one last empty piece, which is then dropped.
    while (nStart <= text.GetLength() && static_cast<int>(words.size()) < MaxWordListItems)
    {
        int nEnd = text.Find(',', nStart);
        if (nEnd < 0)
            nEnd = text.GetLength();
        CString piece = text.Mid(nStart, nEnd - nStart);
        piece.Trim();
        // Requires a digit before parsing, so an empty piece between two commas adds no word
        // rather than whatever number it might parse to.
        if (piece.FindOneOf("0123456789") >= 0)
        {
            const int value = ParseProfileInt(piece);
            // The range is tested on the int, before narrowing. If nMin allows -1, the cast turns
            // it into 0xFFFF, the value FormatKindList looks for.
            if (value >= nMin && value <= nMax)
                words.push_back(static_cast<WORD>(value));
        }
        // Steps over the comma; after the last piece this is one past the length, which ends the
        // loop.
        nStart = nEnd + 1;
    }
    return words;
}

// Produces text that ParseWordList can read back. ReadDocumentSettings depends on this when it
// passes the present list as the default for a missing key.
CString FormatWordList(const std::vector<WORD>& words)
{
    CString text;
    for (size_t i = 0; i < words.size(); i++)
    {
        if (i > 0)
            text += ", ";
        text += DecimalText(words[i]);
    }
    return text;
}

namespace
{

// A list of element kinds, the kind that stands for every other kind
// written as -1.
CString FormatKindList(const std::vector<WORD>& kinds)
{
    CString text;
    for (size_t i = 0; i < kinds.size(); i++)
    {
        if (i > 0)
            text += ", ";
        // A list of 3 and 0xFFFF becomes "3, -1". ParseWordList turns the -1 back into 0xFFFF when
        // its lower limit admits it.
        text += kinds[i] == 0xFFFF ? CString("-1") : DecimalText(kinds[i]);
    }
    return text;
}

} // namespace

// Item numbers start at 0 and are also the number in the section name. A number out of range is
// ignored.
void ReadDataInfoItem(int nItem)
{
    if (nItem < 0 || nItem >= DataInfoItemCount)
        return;
    DataInfoItem& item = GetProgramSettings().DataInfo[nItem];
    const CString section = FormatSection(IDS_SECTION_DATA_INFO, nItem);
    const std::vector<CString> keys = Keys(IDS_KEYS_DATA_INFO, 3);
    item.Item = GetProfileString(section, keys[0], item.Item);
    item.Default = static_cast<int>(GetProfileInt(section, keys[1], item.Default));
    // The profile holds the line count less one, so the default goes in reduced by one and the
    // result comes out raised by one: a stored 0 means 1 line, and Lines ends up between 1 and
    // MaxDataInfoLines + 1.
    item.Lines = GetProfileIntClamped(section, keys[2], item.Lines - 1, 0, MaxDataInfoLines) + 1;
}

void WriteDataInfoItem(int nItem)
{
    if (nItem < 0 || nItem >= DataInfoItemCount)
        return;
    const DataInfoItem& item = GetProgramSettings().DataInfo[nItem];
    const CString section = FormatSection(IDS_SECTION_DATA_INFO, nItem);
    const std::vector<CString> keys = Keys(IDS_KEYS_DATA_INFO, 3);
    CProfileWriteBatch batch;
    WriteProfileString(section, keys[0], item.Item);
    WriteProfileInt(section, keys[1], item.Default);
    // Undoes the + 1 of ReadDataInfoItem; without it the item would gain a line with every write
    // and read.
    WriteProfileInt(section, keys[2], item.Lines - 1);
}

void ReadHeadingFormats()
{
    const std::vector<CString> keys = Keys(IDS_KEYS_HEADING, 3);
    // Sections are numbered from 1 but the array from 0, hence n - 1 below. WriteHeadingFormats
    // has to count the same way.
    for (int n = 1; n <= HeadingLevelCount; n++)
    {
        HeadingFormat& heading = GetProgramSettings().Headings[n - 1];
        const CString section = FormatSection(IDS_SECTION_HEADING, n);
        // Takes a length bounded by the field, so a format that fills it without a closing zero is
        // not read past its end.
        const CString current(heading.Format, static_cast<int>(strnlen(heading.Format, sizeof(heading.Format))));
        CopyFixedString(heading.Format, sizeof(heading.Format), GetProfileString(section, keys[0], current));
        heading.Type = static_cast<LONG>(GetProfileInt(section, keys[1], heading.Type));
        heading.Indent = static_cast<LONG>(GetProfileInt(section, keys[2], heading.Indent));
    }
}

void WriteHeadingFormats()
{
    const std::vector<CString> keys = Keys(IDS_KEYS_HEADING, 3);
    CProfileWriteBatch batch;
    for (int n = 1; n <= HeadingLevelCount; n++)
    {
        const HeadingFormat& heading = GetProgramSettings().Headings[n - 1];
        const CString section = FormatSection(IDS_SECTION_HEADING, n);
        WriteProfileString(section, keys[0],
                           CString(heading.Format, static_cast<int>(strnlen(heading.Format, sizeof(heading.Format)))));
        WriteProfileInt(section, keys[1], heading.Type);
        WriteProfileInt(section, keys[2], heading.Indent);
    }
}

// A count of 0, or none stored, brings back the built-in names. An emptied list therefore does not
// stay empty: WriteStepNames stores 0 and the next read loads the defaults.
void ReadStepNames()
{
    std::vector<CString>& names = GetProgramSettings().StepNames;
    const int nCount = GetProfileIntClamped(kStepNameSection, "Count", 0, 0, MaxStepNames);
    if (nCount == 0)
    {
        names = LoadStringList(IDS_STEP_NAME_DEFAULTS);
        return;
    }
    names.clear();
    // Takes every number below the count. A missing entry becomes an empty name and keeps its
    // place in the list until WriteStepNames drops it.
    for (int i = 0; i < nCount; i++)
        names.push_back(GetProfileString(kStepNameSection, DecimalText(i), ""));
}

void WriteStepNames()
{
    CProfileWriteBatch batch;
    // Deletes the whole section before the entries are written; otherwise a shorter list would
    // leave old higher numbers behind.
    WriteProfileString(kStepNameSection, nullptr, nullptr);
    // Counts written names, not list positions, so numbering has no holes: "A", "", "B" is stored
    // as 0=A and 1=B with a count of 2.
    int nWritten = 0;
    for (const CString& name : GetProgramSettings().StepNames)
    {
        if (name.IsEmpty())
            continue;
        WriteProfileString(kStepNameSection, DecimalText(nWritten), name);
        nWritten++;
    }
    WriteProfileInt(kStepNameSection, "Count", nWritten);
}

std::vector<CString> ReadEditingFiles()
{
    const int nCount = GetProfileIntClamped(kEditingFileSection, "Files", 0, 0, MaxEditingFiles);
    std::vector<CString> files;
    for (int i = 0; i < nCount; i++)
    {
        const CString path = GetProfileString(kEditingFileSection, DecimalText(i), "");
        // Empty or missing entries are skipped, so the result can be shorter than the stored count
        // and positions need not equal the stored numbers.
        if (!path.IsEmpty())
            files.push_back(CutText(path, MAX_PATH));
    }
    return files;
}

void WriteEditingFiles(const std::vector<CString>& files)
{
    CProfileWriteBatch batch;
    // The old section goes first, so paths from a longer earlier list do not survive beyond the
    // new count.
    WriteProfileString(kEditingFileSection, nullptr, nullptr);
    // Paths beyond MaxEditingFiles are dropped from the end. The stored count is the reduced one,
    // so it matches the entries written below.
    const int nCount = static_cast<int>(std::min<size_t>(files.size(), MaxEditingFiles));
    WriteProfileInt(kEditingFileSection, "Files", nCount);
    for (int i = 0; i < nCount; i++)
        WriteProfileString(kEditingFileSection, DecimalText(i), files[static_cast<size_t>(i)]);
}

int GetProgressFileCount()
{
    // Reports the stored count, limited to 0..MaxProgressFiles; it does not check that the entries
    // themselves exist.
    return GetProfileIntClamped(LoadProgramString(IDS_SETTINGS_SECTION_PROGRESS_FILE), "Count", 0, 0, MaxProgressFiles);
}

void ClearProgressFiles()
{
    // The whole section: entries after a hole left by a closed document go
    // too, and so do "Count" and the section's default value.
    WriteProfileString(LoadProgramString(IDS_SETTINGS_SECTION_PROGRESS_FILE), nullptr, nullptr);
}

// Works on a fresh object with fixed defaults (no version, shown, index 0), so unlike the shared
// settings nothing carries over from an earlier read.
OnePointSettings ReadOnePointSettings()
{
    OnePointSettings settings;
    settings.Version = GetProfileString(kOnePointSection, "Version", "");
    settings.Show = GetProfileBool(kOnePointSection, "Show", 1);
    settings.Index = static_cast<int>(GetProfileInt(kOnePointSection, "Index", 0));
    return settings;
}

void WriteOnePointSettings(const OnePointSettings& settings)
{
    CProfileWriteBatch batch;
    WriteProfileInt(kOnePointSection, "Show", settings.Show ? 1 : 0);
    WriteProfileInt(kOnePointSection, "Index", settings.Index);
    WriteProfileString(kOnePointSection, "Version", settings.Version);
}

// Reads the part of the settings that ReadProgramSettings also begins with. It can be called on
// its own and then leaves the system configuration, step names and default folder alone.
void ReadDocumentSettings(const char* pszRegisteredCompany)
{
    ProgramSettings& s = GetProgramSettings();
    const CString information = LoadProgramString(IDS_SECTION_SYSTEM_INFORMATION);
    const std::vector<CString> authorKeys = Keys(IDS_KEYS_AUTHOR_PLACE, 2);
    // The defaults here are not the present values: without stored keys a reread sets Author to
    // empty and Place to pszRegisteredCompany.
    s.Author = GetProfileString(information, authorKeys[0], "");
    s.Place = GetProfileString(information, authorKeys[1], pszRegisteredCompany);

    ReadInts(LoadProgramString(IDS_SECTION_WORK_SPACE), IDS_KEYS_WORK_SPACE, 0, kWorkSpace, s.WorkSpace);

    const CString paper = LoadProgramString(IDS_DEFAULT_PAPER);
    // The initial page number belongs to the diagram form alone; the document form below passes
    // null for it.
    ReadPageForm(IDS_SECTION_DIAGRAM_FORM, s.DiagramForm, paper, FALSE, &s.InitPageNo);
    ReadPageBackground(IDS_SECTION_DIAGRAM_BACKGROUND, s.DiagramForm, &s.DiagramBackgroundFile);
    ReadPageForm(IDS_SECTION_DOCUMENT_FORM, s.DocumentForm, paper, TRUE, nullptr);
    // No path is received for a document's background picture, and WriteProgramSettings
    // accordingly supplies none.
    ReadPageBackground(IDS_SECTION_DOCUMENT_BACKGROUND, s.DocumentForm, nullptr);

    ReadStyleTable(GetAppStyleTable());

    // One key list covers both kinds of value: the first two names are for the word lists read
    // here, the rest for the table passed to ReadInts.
    const std::vector<CString> informationKeys =
        Keys(IDS_KEYS_SYSTEM_INFORMATION, kSystemInformationListKeys + std::size(kSystemInformation));
    SystemInformationSettings& info = s.SystemInformation;
    // The present list is turned into text as the default, so a missing key passes through the
    // same parsing and the same 1 to 39 filter as a stored one.
    info.AutoCreate = ParseWordList(GetProfileString(information, informationKeys[0], FormatWordList(info.AutoCreate)),
                                    1, kMaxElementKind);
    // "-1" in the list stands for every other kind.
    info.AutoEntry =
        ParseWordList(GetProfileString(information, informationKeys[1], FormatKindList(info.AutoEntry)), -1, 0xFFFF);
    ReadInts(information, IDS_KEYS_SYSTEM_INFORMATION, kSystemInformationListKeys, kSystemInformation, info);

    for (int i = 0; i < DataInfoItemCount; i++)
        ReadDataInfoItem(i);
    ReadHeadingFormats();
    // These lists come from the program's strings only; the profile is not consulted and
    // WriteProgramSettings does not store them.
    for (int i = 0; i < DateScaleFormatListCount; i++)
        s.DateScaleFormats[i] = LoadStringList(kDateScaleFormatIDs[i]);
}

void ReadProgramSettings(const char* pszRegisteredCompany)
{
    // Fills the document part of the same shared object; the statements below touch other fields,
    // so nothing read here is overwritten.
    ReadDocumentSettings(pszRegisteredCompany);
    ProgramSettings& s = GetProgramSettings();
    ReadInts(LoadProgramString(IDS_SETTINGS_SECTION_SYSTEM_CONFIG), IDS_KEYS_SYSTEM_CONFIG, 0, kSystemConfig,
             s.SystemConfig);

    const CString environment = LoadProgramString(IDS_SECTION_SYSTEM_ENVIRONMENT);
    const std::vector<CString> environmentKeys = Keys(IDS_KEYS_SYSTEM_ENVIRONMENT, 2);
    s.FileDialogMode = static_cast<int>(GetProfileInt(environment, environmentKeys[0], s.FileDialogMode));
    s.PrintWarring = static_cast<int>(GetProfileInt(environment, environmentKeys[1], s.PrintWarring));

    s.SmartLink = GetProfileBool(LoadProgramString(IDS_SECTION_SYSTEM_TOOLS), LoadProgramString(IDS_KEY_SMART_LINK),
                                 s.SmartLink ? 1 : 0);
    ReadStepNames();

    // Cut to a MAX_PATH field because the profile may hold a longer text than path buffers of that
    // size can take.
    s.DefaultFolder = CutText(GetProfileString(LoadProgramString(IDS_SECTION_FOLDER),
                                               LoadProgramString(IDS_KEY_FOLDER_DEFAULT), s.DefaultFolder),
                              MAX_PATH);
}

// Stores the whole shared object, apart from values the caller supplies: the tool bar button
// count, the version and the folder. A null version or folder leaves the stored one untouched.
void WriteProgramSettings(int nToolBarButtonCount, const char* pszVersion, const char* pszCurrentFolder)
{
    const ProgramSettings& s = GetProgramSettings();
    // Lives until the function returns, so the batches opened by WriteDataInfoItem,
    // WriteHeadingFormats and WriteStepNames are nested inside this one.
    CProfileWriteBatch batch;

    const CString environment = LoadProgramString(IDS_SECTION_SYSTEM_ENVIRONMENT);
    const std::vector<CString> environmentKeys = Keys(IDS_KEYS_SYSTEM_ENVIRONMENT, 2);
    WriteProfileInt(environment, environmentKeys[0], s.FileDialogMode);
    WriteProfileInt(environment, environmentKeys[1], s.PrintWarring);

    WriteInts(LoadProgramString(IDS_SETTINGS_SECTION_SYSTEM_CONFIG), IDS_KEYS_SYSTEM_CONFIG, 0, kSystemConfig,
              s.SystemConfig);
    WriteToolBarButtonCount(nToolBarButtonCount);
    WriteInts(LoadProgramString(IDS_SECTION_WORK_SPACE), IDS_KEYS_WORK_SPACE, 0, kWorkSpace, s.WorkSpace);

    WritePageForm(IDS_SECTION_DIAGRAM_FORM, s.DiagramForm, s.InitPageNo);
    WritePageBackground(IDS_SECTION_DIAGRAM_BACKGROUND, s.DiagramForm, s.DiagramBackgroundFile);
    // The document form has no initial page number of its own, so its key is written as 0.
    WritePageForm(IDS_SECTION_DOCUMENT_FORM, s.DocumentForm, 0);
    WritePageBackground(IDS_SECTION_DOCUMENT_BACKGROUND, s.DocumentForm, nullptr);

    WriteStyleTable(GetAppStyleTable());

    if (pszVersion != nullptr)
        WriteProfileString("", "Version", pszVersion);

    const CString information = LoadProgramString(IDS_SECTION_SYSTEM_INFORMATION);
    const std::vector<CString> authorKeys = Keys(IDS_KEYS_AUTHOR_PLACE, 2);
    WriteProfileString(information, authorKeys[0], s.Author);
    WriteProfileString(information, authorKeys[1], s.Place);
    // An older program kept its version here.
    WriteProfileString(information, "Version", nullptr);
    const std::vector<CString> informationKeys =
        Keys(IDS_KEYS_SYSTEM_INFORMATION, kSystemInformationListKeys + std::size(kSystemInformation));
    WriteProfileString(information, informationKeys[0], FormatWordList(s.SystemInformation.AutoCreate));
    WriteProfileString(information, informationKeys[1], FormatKindList(s.SystemInformation.AutoEntry));
    WriteInts(information, IDS_KEYS_SYSTEM_INFORMATION, kSystemInformationListKeys, kSystemInformation,
              s.SystemInformation);

    for (int i = 0; i < DataInfoItemCount; i++)
        WriteDataInfoItem(i);
    WriteHeadingFormats();
    WriteProfileInt(LoadProgramString(IDS_SECTION_SYSTEM_TOOLS), LoadProgramString(IDS_KEY_SMART_LINK),
                    s.SmartLink ? 1 : 0);
    WriteStepNames();

    // Stores the caller's folder, not s.DefaultFolder, under the key from which
    // ReadProgramSettings later fills DefaultFolder.
    if (pszCurrentFolder != nullptr)
        WriteProfileString(LoadProgramString(IDS_SECTION_FOLDER), LoadProgramString(IDS_KEY_FOLDER_DEFAULT),
                           pszCurrentFolder);
}
