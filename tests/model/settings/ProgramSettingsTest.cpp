/*
 * Takes the program's settings through write, restart and read, and checks what the profile keeps,
 * what it bounds and what falls back to a default. A test either changes the live settings and
 * writes them, or plants raw keys, and then restarts and looks at the result. GetProgramSettings()
 * and GetAppStyleTable() give access to shared objects that a restart fills anew, so a test that
 * needs the earlier state must copy it first. The profile carries over from one step to the next
 * within a test.
 */
#include "tests/model/settings/SettingsFixture.h"

#include <cstring>
#include <filesystem>

// This file's own names, apart from those of the files built with it.
namespace program_settings_test
{

namespace
{

using ProgramSettingsTest = SettingsTest;

// Compares raw memory, so padding and the bytes behind a string's terminator count too. Use it
// only for plain records such as FormData, never for a type that holds a CString or a vector.
bool SameBytes(const void* a, const void* b, size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

// Every stored value of two settings alike (the date-scale lists are not
// stored).
void ExpectSameStored(const ProgramSettings& a, const ProgramSettings& b)
{
    // Goes member by member because the settings hold strings and vectors, whose own bytes differ
    // between equal copies. A new stored setting has to be added here, or its loss goes unnoticed.
    EXPECT_EQ(a.SystemConfig, b.SystemConfig);
    EXPECT_EQ(a.WorkSpace, b.WorkSpace);
    EXPECT_EQ(a.FileDialogMode, b.FileDialogMode);
    EXPECT_EQ(a.PrintWarring, b.PrintWarring);
    EXPECT_EQ(a.Author, b.Author);
    EXPECT_EQ(a.Place, b.Place);
    EXPECT_EQ(a.SystemInformation, b.SystemInformation);
    for (int i = 0; i < DataInfoItemCount; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.DataInfo[i], b.DataInfo[i]);
    }
    EXPECT_TRUE(SameBytes(a.Headings, b.Headings, sizeof(a.Headings)));
    EXPECT_EQ(a.SmartLink, b.SmartLink);
    EXPECT_EQ(a.StepNames, b.StepNames);
    EXPECT_EQ(a.DefaultFolder, b.DefaultFolder);
    EXPECT_TRUE(SameBytes(&a.DiagramForm, &b.DiagramForm, sizeof(FormData)));
    EXPECT_EQ(a.InitPageNo, b.InitPageNo);
    EXPECT_TRUE(SameBytes(&a.DocumentForm, &b.DocumentForm, sizeof(FormData)));
    EXPECT_EQ(a.DiagramBackgroundFile, b.DiagramBackgroundFile);
}

void ExpectSameTables(const CStyleTable& a, const CStyleTable& b)
{
    // Leaves this helper when the counts differ, so that GetAt is not called past the end of the
    // shorter table. The calling test itself runs on.
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (int i = 0; i < a.GetCount(); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameBytes(a.GetAt(i), b.GetAt(i), sizeof(StyleEntry)));
    }
}

// Every value away from its default, within what its field holds.
void ChangeEverything(ProgramSettings& s)
{
    SystemConfigSettings& c = s.SystemConfig;
    c.AutoSave = FALSE;
    c.SaveInterval = 7;
    c.RButtonInZoom = 1;
    c.UndoCount = 10;
    c.AutoScroll = FALSE;
    // Has to lie within 1 to 100: the reader turns anything else into 5, and the round trip would
    // fail.
    c.ScrollInterval = 9;
    c.ViewMapWindow = FALSE;
    c.NewWizard = FALSE;
    c.DockingMenu = FALSE;
    c.ExpandToolButton = TRUE;
    c.BackgroundSave = FALSE;
    c.OverlayFormFrame = TRUE;
    c.DisableOneClickHyperLink = TRUE;
    c.InitialScreen = 2;
    c.TextDropWordWrap = FALSE;
    c.TextDropCharCount = 33;
    c.ObjectDropAspect = 4;
    c.IgnoreRegisterFailed = TRUE;
    c.AutoUpdateGanttChart = FALSE;
    WorkSpaceSettings& w = s.WorkSpace;
    w.DiagramHorzSpace = 1;
    w.DiagramVertSpace = 2;
    w.DocumentHorzSpace = 3;
    w.DocumentVertSpace = 4;
    w.Grid = 1;
    w.GridUnit = 1;
    w.GridType = 2;
    w.GridSize = 5;
    w.GridStep = 6;
    // A negative value has to survive being stored as text.
    w.GridColor = -1;
    w.DiagramInitDispBasis = 0;
    w.DocumentInitDispBasis = 1;
    s.FileDialogMode = 0;
    s.PrintWarring = 0;
    // Written as Shift_JIS byte escapes, so the bytes do not depend on the encoding of the source.
    s.Author = "\x8e\x52\x93\x63"; // 山田
    s.Place = "Tokyo";
    SystemInformationSettings& i = s.SystemInformation;
    // 39 is the highest number the reader keeps in this list; a 40 would be dropped and the lists
    // would differ.
    i.AutoCreate = {1, 4, 39};
    // An empty list has to come back empty and not as the six default entries.
    i.AutoEntry = {};
    i.AutoReturn = 2;
    i.SelectMode = 1;
    i.RealSizeEdit = FALSE;
    i.DblclkOperation = 1;
    i.HyperLink = FALSE;
    i.FontColor = 0x0000FF;
    i.ObjectColor = -1;
    i.FrameColor = 0x123456;
    i.HatchPattern = 3;
    // This count and the next must stay in the range their reader accepts, at most 10 lines and 40
    // characters, or they come back as 4 and 20.
    i.CardLineCount = 2;
    i.CardCharCount = 12;
    i.CardExpand = 1;
    for (int n = 0; n < DataInfoItemCount; n++)
    {
        s.DataInfo[n].Item = CString("Item ") + CString(static_cast<char>('A' + n));
        s.DataInfo[n].Default = n % 6;
        s.DataInfo[n].Lines = n + 1;
    }
    for (int n = 0; n < HeadingLevelCount; n++)
    {
        // The headings are compared as raw bytes, so the rest of a longer old format must not
        // remain behind the new text.
        std::memset(&s.Headings[n], 0, sizeof(HeadingFormat));
        std::strcpy(s.Headings[n].Format, "(#)");
        // Replaces the "#" between the brackets: level 0 becomes "(a)", level 1 "(b)".
        s.Headings[n].Format[1] = static_cast<char>('a' + n);
        s.Headings[n].Type = n % 7;
        // Runs against the level number: level 0 gets 9 and level 9 gets 0, where its default is
        // 9.
        s.Headings[n].Indent = 9 - n;
    }
    s.SmartLink = FALSE;
    s.StepNames = {"one", "two", "three"};
    s.DefaultFolder = "/home/user/docs";
    FormData& f = s.DiagramForm;
    // As long as the default name "A4 210 x 297 mm", so strcpy leaves nothing of the old name
    // behind the terminator for the byte comparison to find.
    std::strcpy(f.Name, "B5 182 x 257 mm");
    f.Width = 2570;
    f.Height = 1820;
    f.Margin = RECT{100, 110, 120, 130};
    std::strcpy(f.PageInfo.Header.Text, "&[Page]");
    f.PageInfo.Header.Position = 2;
    f.PageInfo.Header.Separator = 1;
    f.PageInfo.Header.StartPage = 3;
    std::strcpy(f.PageInfo.Header.FaceName, "Arial");
    f.PageInfo.Header.Size = 90;
    f.PageInfo.Header.Bold = 1;
    f.PageInfo.Footer.Italic = 1;
    f.PageInfo.Footer.Position = 1;
    // The largest start page that can be stored; the reader brings 300 down to this value.
    f.PageInfo.Footer.StartPage = 255;
    f.HedaerPos = 150;
    f.FooterPos = 160;
    // The diagram form takes a picture and the document form a gradation, so one round trip covers
    // two kinds of background.
    f.Background = PageBackgroundPicture;
    f.BackgroundProperty.Image.Layout = 2;
    f.BackgroundProperty.Image.Color = 0xABCDEF;
    s.DiagramBackgroundFile = "/pictures/back.png";
    s.InitPageNo = 5;
    FormData& d = s.DocumentForm;
    d.Margin.left = 300;
    d.Background = PageBackgroundGradient;
    d.BackgroundProperty.Gradation = {3, 1, 2, 3, 4, 5, 6};
}

TEST_F(ProgramSettingsTest, AFirstStartWritesWhatTheNextStartReadsBack)
{
    ReadProgramSettings("Company");
    EXPECT_EQ(GetProgramSettings().Place, "Company");
    EXPECT_EQ(GetAppStyleTable().GetCount(), 38);
    // Copies and not references, because the restart below refills the very objects the two
    // getters return.
    const ProgramSettings first = GetProgramSettings();
    const CStyleTable firstTable = GetAppStyleTable();
    WriteProgramSettings(120, "1.0", "/home/user");
    EXPECT_TRUE(std::filesystem::exists(m_scratch.Root() / "config" / "Selvark" / "Tivane.ini"));

    Restart();
    ProgramSettings expected = first;
    // The write stores the folder passed to it and does not put it into the live settings, so the
    // copy still has the old one.
    expected.DefaultFolder = "/home/user";
    ExpectSameStored(GetProgramSettings(), expected);
    ExpectSameTables(GetAppStyleTable(), firstTable);
    EXPECT_EQ(GetToolBarButtonCount(), 120);
    EXPECT_EQ(GetProfileString("", "Version"), "1.0");
}

TEST_F(ProgramSettingsTest, EveryValueComesBackAfterARestart)
{
    ReadProgramSettings();
    ChangeEverything(GetProgramSettings());
    // The new entry belongs to the table, and the changes made through the returned pointer land
    // in it. They have to come before the table is copied below. 0xFFFFFFFF and 0x8000 would show
    // a value narrowed or misread on its way through the text.
    StyleEntry* pUser = GetAppStyleTable().AddStyle(TRUE, "Mine", "Face J", "Face L", 123, 0x010203, 0x040506, 0x13, 2,
                                                    1, 2, 0, 5, 3, 0x8000, 0x0A0B0C, 0xFFFFFFFF, 1, 6, 1, 0);
    // Has to end the test on null, since the next lines write through the pointer.
    ASSERT_NE(pUser, nullptr);
    // This 128 and the 255 below need the full range of an unsigned byte.
    pUser->Japan.CharSet = 128;
    pUser->AlNum.PitchAndFamily = 34;
    pUser->AlNum.Reserved[2] = 255;
    pUser->ShadowColor = 2;
    pUser->ShadowDepth = 3;
    const ProgramSettings changed = GetProgramSettings();
    const CStyleTable changedTable = GetAppStyleTable();
    WriteProgramSettings(0, nullptr, "/tmp");

    Restart();
    ProgramSettings expected = changed;
    expected.DefaultFolder = "/tmp";
    ExpectSameStored(GetProgramSettings(), expected);
    // The built-in styles get their lock flags again, so the tables are alike
    // entry for entry.
    ExpectSameTables(GetAppStyleTable(), changedTable);
}

TEST_F(ProgramSettingsTest, DefaultsMatchTheProgramsTexts)
{
    const ProgramSettings& s = GetProgramSettings();
    EXPECT_EQ(s.DataInfo[0].Item.Str(), "\x8d\xec\x90\xac\x93\xfa"); // 作成日
    EXPECT_TRUE(s.DataInfo[4].Item.IsEmpty());
    EXPECT_EQ(s.DataInfo[1].Default, 5);
    EXPECT_EQ(s.DataInfo[3].Default, 4);
    EXPECT_EQ(s.DataInfo[2].Lines, 4);
    EXPECT_EQ(std::string(s.Headings[0].Format), "\x91\xe6#\x95\x94"); // 第#部
    EXPECT_EQ(s.Headings[3].Type, 1);
    EXPECT_EQ(std::string(s.Headings[4].Format), "\x81\x45"); // ・
    EXPECT_EQ(std::string(s.Headings[9].Format), "\x81\x45");
    EXPECT_EQ(s.Headings[9].Type, 0);
    EXPECT_EQ(s.Headings[9].Indent, 9);
    EXPECT_EQ(s.StepNames.size(), 12u);
    EXPECT_EQ(s.SystemInformation.AutoEntry, (std::vector<WORD>{1, 4, 2, 15, 30, 28}));
    // The date-scale lists are looked at only after this read. As s refers to the live settings,
    // it shows what the read fills in.
    ReadProgramSettings();
    EXPECT_EQ(s.DateScaleFormats[0].front(), "yy/mm/dd");
    EXPECT_EQ(s.DateScaleFormats[10].front(), "%y");
}

TEST_F(ProgramSettingsTest, YesNoValuesAreYesOnlyForOne)
{
    const struct
    {
        const char* stored;
        // Only the number 1 means yes. A test for non-zero would also accept "2" and "-1"; "yes"
        // is not a number, while "0x1" is read as hexadecimal 1.
        BOOL expected;
    } cases[] = {{"1", TRUE}, {"2", FALSE}, {"0", FALSE}, {"-1", FALSE}, {"yes", FALSE}, {"0x1", TRUE}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        WriteProfileString("SystemConfig", "AutoSave", c.stored);
        Restart();
        EXPECT_EQ(GetProgramSettings().SystemConfig.AutoSave, c.expected);
    }
}

TEST_F(ProgramSettingsTest, ElementListsKeepWhatTheyMayHold)
{
    // The two lists have different limits. In AutoCreate, 0, 40, -1 and text are dropped, so "0,
    // 5, 40, 12" leaves 5 and 12. In AutoEntry, -1 is kept as the WORD 65535, but 70000 and -2 are
    // dropped and not wrapped into range. An empty place between two commas adds nothing.
    const struct
    {
        const char* autoCreate;
        std::vector<WORD> created;
        const char* autoEntry;
        std::vector<WORD> entered;
    } cases[] = {
        {"0, 5, 40, 12", {5, 12}, "", {}},
        {"", {}, "1,2,,3", {1, 2, 3}},
        {"39,1, x ,-1", {39, 1}, "70000, -2, 65535", {65535}},
        // -1 stands for every kind no other entry names.
        {"4", {4}, "2, -1", {2, 65535}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.autoCreate);
        WriteProfileString("SystemInformation", "AutoCreate", c.autoCreate);
        WriteProfileString("SystemInformation", "AutoEntry", c.autoEntry);
        Restart();
        EXPECT_EQ(GetProgramSettings().SystemInformation.AutoCreate, c.created);
        EXPECT_EQ(GetProgramSettings().SystemInformation.AutoEntry, c.entered);
    }
    // The last row is still in memory, so "4" and "2, -1" are written: 65535 goes out as -1 again,
    // the form it was read from.
    WriteProgramSettings(0, nullptr, nullptr);
    EXPECT_EQ(GetProfileString("SystemInformation", "AutoCreate"), "4");
    EXPECT_EQ(GetProfileString("SystemInformation", "AutoEntry", "x"), "2, -1");
    // A list of 1000 equal entries: repeats are kept, and only the upper limit shortens it.
    std::string list;
    for (int i = 0; i < 1000; i++)
        list += "7, ";
    WriteProfileString("SystemInformation", "AutoEntry", list.c_str());
    Restart();
    EXPECT_EQ(GetProgramSettings().SystemInformation.AutoEntry.size(), static_cast<size_t>(MaxWordListItems));
}

TEST_F(ProgramSettingsTest, StepNamesAreRenumberedWithoutGaps)
{
    // A count of 0 is taken as no list at all, so the twelve default names come in and the planted
    // entry "0" is not used.
    WriteProfileInt("StepName", "Count", 0);
    WriteProfileString("StepName", "0", "ignored while the count is 0");
    Restart();
    ProgramSettings& s = GetProgramSettings();
    ASSERT_EQ(s.StepNames.size(), 12u);
    EXPECT_EQ(s.StepNames[0], LoadStringList(40184)[0]);
    const std::vector<CString> defaults = s.StepNames;

    // Changes the live settings through the reference. The write skips an empty name and moves the
    // later ones up.
    s.StepNames[2].Empty(); // the third name deleted in the settings
    WriteProgramSettings(0, nullptr, nullptr);
    EXPECT_EQ(static_cast<int>(GetProfileInt("StepName", "Count", 0)), 11);
    // The twelfth name, index 11, has moved down to key "10" because one name before it is gone.
    EXPECT_EQ(GetProfileString("StepName", "10"), defaults[11]);
    EXPECT_FALSE(ProfileKeyExists("StepName", "11"));

    Restart();
    std::vector<CString> expected = defaults;
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(GetProgramSettings().StepNames, expected);
}

TEST_F(ProgramSettingsTest, DamagedCountsAndSizesAreBounded)
{
    // The counts planted here would mean billions of lookups or a huge allocation if they were
    // used as stored.
    WriteProfileInt("StepName", "Count", 0x7FFFFFFF);
    WriteProfileInt("StyleTable", "Count", 0x7FFFFFFF);
    WriteProfileInt("EditingFile", "Files", 100000);
    WriteProfileString("EditingFile", "0", "/a.tvx");
    WriteProfileInt("Progress File", "Count", -4);
    WriteProfileInt("SystemConfig", "SaveInterval", 0);
    WriteProfileInt("SystemConfig", "TextDropCharCount", -3);
    // Each item has a section of its own below "DataInfo", named by its index.
    WriteProfileInt("DataInfo\\2", "Lines", 0x7FFFFFFF);
    WriteProfileInt("DiagramForm", "HeaderStartPage", 300);
    WriteProfileInt("DiagramForm", "HeaderPosInForm", 70000);
    Restart();
    const ProgramSettings& s = GetProgramSettings();
    // Not one name is stored, yet the list has its full permitted length: the count is cut first,
    // and a missing key still takes up a place.
    EXPECT_EQ(s.StepNames.size(), static_cast<size_t>(MaxStepNames));
    EXPECT_EQ(GetAppStyleTable().GetCount(), 38); // no stored style has a name
    // Here missing entries are left out: of the 100000 announced files only the one that is stored
    // comes back.
    EXPECT_EQ(ReadEditingFiles(), std::vector<CString>{"/a.tvx"});
    EXPECT_EQ(GetProgressFileCount(), 0);
    EXPECT_EQ(s.SystemConfig.SaveInterval, 1);
    EXPECT_EQ(s.SystemConfig.TextDropCharCount, 1);
    // The bound lies one above MaxDataInfoLines, so that value must still pass through the reader.
    EXPECT_EQ(s.DataInfo[2].Lines, MaxDataInfoLines + 1);
    EXPECT_EQ(s.DiagramForm.PageInfo.Header.StartPage, 255);
    // Held at the largest 16-bit value. A plain conversion of 70000 would wrap to 4464, just as
    // the start page 300 would become 44 in a byte.
    EXPECT_EQ(s.DiagramForm.HedaerPos, 32767);
}

TEST_F(ProgramSettingsTest, CodesOutsideTheirRangeReadAsTheirDefaults)
{
    const struct
    {
        const char* pszSection;
        const char* pszKey;
        int nStored;
        // Each row sets just one of the two member pointers; the other is null, and the check
        // below uses that to choose the structure.
        int SystemInformationSettings::*pInfo;
        int SystemConfigSettings::*pConfig;
        int nExpected;
    } cases[] = {
        {"SystemInformation", "AutoReturn", 3, &SystemInformationSettings::AutoReturn, nullptr, 0},
        {"SystemInformation", "AutoReturn", 2, &SystemInformationSettings::AutoReturn, nullptr, 2},
        {"SystemInformation", "SelectMode", -1, &SystemInformationSettings::SelectMode, nullptr, 0},
        {"SystemInformation", "SelectMode", 1, &SystemInformationSettings::SelectMode, nullptr, 1},
        {"SystemInformation", "DblclkOperation", 7, &SystemInformationSettings::DblclkOperation, nullptr, 0},
        {"SystemInformation", "CardCharCount", 1, &SystemInformationSettings::CardCharCount, nullptr, 20},
        {"SystemInformation", "CardCharCount", 41, &SystemInformationSettings::CardCharCount, nullptr, 20},
        {"SystemInformation", "CardCharCount", 40, &SystemInformationSettings::CardCharCount, nullptr, 40},
        {"SystemInformation", "CardLineCount", 0, &SystemInformationSettings::CardLineCount, nullptr, 4},
        {"SystemInformation", "CardLineCount", 11, &SystemInformationSettings::CardLineCount, nullptr, 4},
        {"SystemInformation", "CardLineCount", 10, &SystemInformationSettings::CardLineCount, nullptr, 10},
        {"SystemInformation", "CardExpand", 4, &SystemInformationSettings::CardExpand, nullptr, 0},
        {"SystemInformation", "CardExpand", 3, &SystemInformationSettings::CardExpand, nullptr, 3},
        {"SystemConfig", "ScrollInterval", 0, nullptr, &SystemConfigSettings::ScrollInterval, 5},
        {"SystemConfig", "ScrollInterval", 101, nullptr, &SystemConfigSettings::ScrollInterval, 5},
        {"SystemConfig", "ScrollInterval", 100, nullptr, &SystemConfigSettings::ScrollInterval, 100},
        {"SystemConfig", "RButtonInZoom", 2, nullptr, &SystemConfigSettings::RButtonInZoom, 0},
        {"SystemConfig", "RButtonInZoom", 1, nullptr, &SystemConfigSettings::RButtonInZoom, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszKey) + " " + std::to_string(c.nStored));
        // Keys of earlier rows stay in the profile. That does no harm, because each row checks
        // only its own member and overwrites its own key.
        WriteProfileInt(c.pszSection, c.pszKey, c.nStored);
        Restart();
        const ProgramSettings& s = GetProgramSettings();
        // A code out of range gives the default and not the nearest limit: 41 characters become
        // 20, not 40. The counts and sizes in the test before are clamped instead.
        EXPECT_EQ(c.pInfo != nullptr ? s.SystemInformation.*c.pInfo : s.SystemConfig.*c.pConfig, c.nExpected);
    }
}

TEST_F(ProgramSettingsTest, ExitWritesTheVersionAtTheTopAndDropsTheOldOne)
{
    // Plants a version in the section where it no longer belongs, so that the write has something
    // to remove.
    WriteProfileString("SystemInformation", "Version", "0.9");
    ReadProgramSettings();
    // Without a folder the write leaves no "Default" key in "Folder", which the last check
    // confirms.
    WriteProgramSettings(3, "2.5", nullptr);
    Restart();
    EXPECT_FALSE(ProfileKeyExists("SystemInformation", "Version"));
    EXPECT_EQ(GetProfileString("", "Version"), "2.5");
    EXPECT_FALSE(ProfileKeyExists("Folder", "Default"));
}

TEST_F(ProgramSettingsTest, EditingFilesAndTipsRoundTrip)
{
    WriteEditingFiles({"/x/one.tvx", "/x/two.tvx"});
    // The second list is shorter than the first, so key "1" must be deleted, or a file that is no
    // longer open would stay listed.
    WriteEditingFiles({"/x/three.tvx"});
    Reopen();
    EXPECT_EQ(ReadEditingFiles(), std::vector<CString>{"/x/three.tvx"});
    EXPECT_FALSE(ProfileKeyExists("EditingFile", "1"));

    // With nothing stored the tips are shown and start at index 0; the values written next differ
    // from both.
    const OnePointSettings fresh = ReadOnePointSettings();
    EXPECT_TRUE(fresh.Show);
    EXPECT_EQ(fresh.Index, 0);
    WriteOnePointSettings({"tips 2", FALSE, 7});
    Reopen();
    const OnePointSettings read = ReadOnePointSettings();
    EXPECT_EQ(read.Version, "tips 2");
    EXPECT_FALSE(read.Show);
    EXPECT_EQ(read.Index, 7);
}

TEST_F(ProgramSettingsTest, ExitEmptiesTheRecoveryList)
{
    // The count says 2 while the keys run up to File4, so a deletion that went only as far as the
    // count would leave the last one.
    WriteProfileInt("Progress File", "Count", 2);
    WriteProfileString("Progress File", "File1", "/d/a.tvx");
    WriteProfileString("Progress File", "Temp1", "/tmp/Back1.tmp");
    WriteProfileString("Progress File", "File2", "/d/b.tvx");
    WriteProfileString("Progress File", "File4", "/d/after-a-gap.tvx");
    EXPECT_EQ(GetProgressFileCount(), 2);
    ClearProgressFiles();
    Reopen();
    // An entry after a hole (a document closed before exit) goes too.
    for (const char* key : {"Count", "File1", "Temp1", "File2", "File4"})
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(ProfileKeyExists("Progress File", key));
    }
}

TEST_F(ProgramSettingsTest, PlacementsAndDockSizes)
{
    CRect rect(10, 20, 110, 220);
    // Without a stored placement the call returns FALSE and leaves the rectangle as it was, so a
    // caller can pass its default in.
    EXPECT_FALSE(ReadWindowPlacement(40089, rect));
    EXPECT_EQ(rect, CRect(10, 20, 110, 220));
    // The position may be negative. The profile holds left and width, so the right edge has to be
    // worked out again: -5 + 400 = 395.
    WriteWindowPlacement(40427, CRect(-5, 6, 395, 306), TRUE);
    CRect help(0, 0, 1, 1);
    EXPECT_TRUE(ReadWindowPlacement(40427, help));
    EXPECT_EQ(help, CRect(-5, 6, 395, 306));
    // Left is only 15 below the largest 32-bit value, so adding the width of 1000 would overflow;
    // the right edge stops at 0x7FFFFFFF.
    WriteProfileInt("SystemEnvironment", "Left", 0x7FFFFFF0);
    WriteProfileInt("SystemEnvironment", "Width", 1000);
    ReadWindowPlacement(40089, rect);
    EXPECT_EQ(rect.right, 0x7FFFFFFF);

    CSize horz(0, 0);
    CSize vert(0, 0);
    // A side that is zero or negative comes back as 256: 300 by 0 becomes 300 by 256, and -1 by 40
    // becomes 256 by 40.
    WriteDockSizes("ToolBox", CSize(300, 0), CSize(-1, 40));
    ReadDockSizes("ToolBox", horz, vert);
    EXPECT_EQ(horz, CSize(300, 256));
    EXPECT_EQ(vert, CSize(256, 40));
}

TEST_F(ProgramSettingsTest, TheProfileIsNamedAfterTambleAndTheProgram)
{
    // The path lies below the scratch folder of the fixture, which keeps these tests away from the
    // user's own profile.
    EXPECT_EQ(std::string(GetProfileFilePath()), (m_scratch.Root() / "config" / "Selvark" / "Tivane.ini").string());
}

TEST_F(ProgramSettingsTest, DeleteProfileKeysTakesEveryKeyOfTheList)
{
    for (const char* key : {"Pattern", "Color1", "Color2", "Other"})
        WriteProfileInt("Sec", key, 1);
    // The number stands for a list of key names. Keys of the section that the list does not name
    // have to stay.
    DeleteProfileKeys("Sec", 40173);
    EXPECT_FALSE(ProfileKeyExists("Sec", "Pattern"));
    EXPECT_FALSE(ProfileKeyExists("Sec", "Color2"));
    EXPECT_TRUE(ProfileKeyExists("Sec", "Other"));
}

} // namespace

} // namespace program_settings_test
