// The program's settings: program-wide values with their defaults, read from
// the profile once at start (ReadProgramSettings) and written back once at
// exit (WriteProgramSettings). The settings sheets and the rest of the
// program read and change the values in between; nothing is written to the
// profile meanwhile except by the functions below that say so.
//
// Values read are held to what their fields hold: texts cut at whole
// characters to their fields, counts of stored lists bounded, so a damaged
// file cannot make start-up allocate without limit.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "model/settings/PageForm.h"

#include <cstddef>
#include <vector>

// "SystemConfig".
struct SystemConfigSettings
{
    BOOL AutoSave = TRUE;
    int SaveInterval = 15; // timer ticks between automatic saves, at least 1
    int RButtonInZoom = 0;
    int UndoCount = 64;
    BOOL AutoScroll = TRUE;
    int ScrollInterval = 5;
    BOOL ViewMapWindow = TRUE;
    BOOL NewWizard = TRUE;
    BOOL DockingMenu = TRUE;
    BOOL ExpandToolButton = FALSE;
    BOOL BackgroundSave = TRUE;
    BOOL OverlayFormFrame = FALSE;
    BOOL DisableOneClickHyperLink = FALSE;
    int InitialScreen = 0; // 0 folder window, 1 new document, 2 reopen, 3 nothing
    BOOL TextDropWordWrap = TRUE;
    int TextDropCharCount = 40; // at least 1
    int ObjectDropAspect = 1;
    BOOL IgnoreRegisterFailed = FALSE;
    BOOL AutoUpdateGanttChart = TRUE;

    bool operator==(const SystemConfigSettings&) const = default;
};

// "WorkSpace".
struct WorkSpaceSettings
{
    int DiagramHorzSpace = 8;
    int DiagramVertSpace = 8;
    int DocumentHorzSpace = 8;
    int DocumentVertSpace = 8;
    int Grid = 0;
    int GridUnit = 0;
    int GridType = 0;
    int GridSize = 2;
    int GridStep = 4;
    int GridColor = 0x00FF00;
    int DiagramInitDispBasis = 2;
    int DocumentInitDispBasis = 0;

    bool operator==(const WorkSpaceSettings&) const = default;
};

// "SystemInformation" after "Author" and "Place".
struct SystemInformationSettings
{
    std::vector<WORD> AutoCreate; // element kinds 1 to 39
    std::vector<WORD> AutoEntry{1, 4, 2, 15, 30, 28};
    int AutoReturn = 0;
    int SelectMode = 0;
    BOOL RealSizeEdit = TRUE;
    int DblclkOperation = 0;
    BOOL HyperLink = TRUE;
    int FontColor = 0;
    int ObjectColor = 0;
    int FrameColor = 0;
    int HatchPattern = 1;
    int CardLineCount = 4;
    int CardCharCount = 20;
    int CardExpand = 0;

    bool operator==(const SystemInformationSettings&) const = default;
};

// One document-information item ("DataInfo\%d").
struct DataInfoItem
{
    CString Item; // label
    int Default = 0;
    int Lines = 1; // in memory one more than stored

    bool operator==(const DataInfoItem&) const = default;
};
constexpr int DataInfoItemCount = 8;

#pragma pack(push, 1)
// One heading level of the document view ("DocumentTitle\%d"); pages store
// the same ten entries.
struct HeadingFormat
{
    char Format[32]; // "#" stands for the number; zero-terminated
    LONG Type;       // numbering kind
    LONG Indent;
};
#pragma pack(pop)
static_assert(sizeof(HeadingFormat) == 40);
static_assert(offsetof(HeadingFormat, Type) == 32);
static_assert(offsetof(HeadingFormat, Indent) == 36);
constexpr int HeadingLevelCount = 10;

// "OnePoint": the tips window.
struct OnePointSettings
{
    CString Version; // first line of the tips file when they were last reset
    BOOL Show = TRUE;
    int Index = 0;
};

// Bounds of the stored lists.
constexpr int MaxStepNames = 1000;
constexpr int MaxEditingFiles = 255;
constexpr int MaxProgressFiles = 255;
constexpr int MaxWordListItems = 256;
constexpr int MaxDataInfoLines = 99;

// Number of date-scale format lists.
constexpr int DateScaleFormatListCount = 11;

struct ProgramSettings
{
    SystemConfigSettings SystemConfig;
    WorkSpaceSettings WorkSpace;
    int FileDialogMode = 2;
    int PrintWarring = 1;
    CString Author;
    CString Place;
    SystemInformationSettings SystemInformation;
    DataInfoItem DataInfo[DataInfoItemCount];
    HeadingFormat Headings[HeadingLevelCount];
    BOOL SmartLink = TRUE;
    std::vector<CString> StepNames;
    CString DefaultFolder; // "Folder"/"Default"
    FormData DiagramForm;
    int InitPageNo = 0; // first page number of new diagrams
    FormData DocumentForm;
    CString DiagramBackgroundFile; // picture of a picture background
    // Not stored: the formats the Gantt chart's date scales offer.
    std::vector<CString> DateScaleFormats[DateScaleFormatListCount];

    // Every value at its default (the paper forms A4, landscape for
    // diagrams, portrait for documents).
    ProgramSettings();
};

ProgramSettings& GetProgramSettings();

// Start: every section into the settings and the application's style table.
// pszRegisteredCompany is the default of "Place".
void ReadProgramSettings(const char* pszRegisteredCompany = "");
// Only what opening, making and drawing a document take from the settings
// (author and place, work space, page forms and backgrounds, the style
// table, the element defaults, the document information items and the
// headings); a run that shows no window needs no more.
void ReadDocumentSettings(const char* pszRegisteredCompany = "");
// Exit: every section from the settings and the style table, in one store.
// The toolbar button count, the program version ("%s.%s"; null writes
// none) and the current folder come from the caller.
void WriteProgramSettings(int nToolBarButtonCount, const char* pszVersion, const char* pszCurrentFolder);

// The sections read and written one by one.
void ReadDataInfoItem(int nItem);
void WriteDataInfoItem(int nItem);
void ReadHeadingFormats();
void WriteHeadingFormats();
void ReadStepNames();
// Deletes "StepName" and writes the names that are not empty, from "0".
void WriteStepNames();

// "EditingFile": the documents open when the main frame closed, in key order
// ("0" first), empty keys left out.
std::vector<CString> ReadEditingFiles();
void WriteEditingFiles(const std::vector<CString>& files);

// "Progress File" (the recovery list): its count, held to 0..255, and the
// exit's emptying of the whole list.
int GetProgressFileCount();
void ClearProgressFiles();

// "OnePoint".
OnePointSettings ReadOnePointSettings();
void WriteOnePointSettings(const OnePointSettings& settings);

// A comma-separated list of numbers; written back joined by ", ".
std::vector<WORD> ParseWordList(const char* pszText, int nMin, int nMax);
CString FormatWordList(const std::vector<WORD>& words);
