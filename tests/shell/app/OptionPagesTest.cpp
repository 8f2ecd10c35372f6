// The creation, drop and automatic creation pages in their settings sheets,
// driven offscreen: what each page shows of the settings, what OK stores and
// Cancel keeps, and what reaches the profile as another program reads it.
#include "shell/app/SystemSheets.h"

#include "framework/win/ComboBox.h"
#include "resources/Program/OptionDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/RunCommand.h"
#include "ui/pages/Background.h"
#include "ui/properties/AutoCreateObject.h"
#include "ui/properties/ObjectCreate.h"
#include "ui/properties/ObjectDrop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace option_pages_test
{

namespace
{

// The pages' places in their sheets.
constexpr int kCreatePage = 3;
// Creation and drop are neighbours in the CSystemProperty sheet, while automatic creation sits in
// CSystemPreference, so two of these indices can both be 3. The dynamic_cast assertions in the
// tests catch an index that no longer matches its sheet.
constexpr int kDropPage = 4;
constexpr int kAutoCreatePage = 3;

// The page must derive from CDialog, because the cast is not checked at run time. A button in the
// indeterminate state counts as not checked.
bool Checked(const CWnd& page, int nID)
{
    return static_cast<const CDialog&>(page).IsDlgButtonChecked(nID) == BST_CHECKED;
}

std::string Text(const CWnd& page, int nID)
{
    return U(ItemText(page, nID));
}

// This clicks the button rather than setting its state, so a check box that is already on goes
// off. The tests use that to clear boxes as well as to set them. Pumping afterwards lets the
// messages the click posted run before the next step.
void Tick(CWnd& page, int nID)
{
    ClickRadio(page, nID);
    PumpPending();
}

// The check boxes of the creation page, '1' checked, in the page's order.
std::string EntryBoxes(const CWnd& page)
{
    std::string s;
    // The list order fixes which character stands for which box: "0001000" is the link box alone,
    // and "1110110" is everything but the link and other boxes. Reordering the ids would shift the
    // expected strings of the creation cases.
    for (int nID : {IDC_CREATE_ENTRY_THEME, IDC_CREATE_ENTRY_NOTE, IDC_CREATE_ENTRY_CARD, IDC_CREATE_ENTRY_LINK,
                    IDC_CREATE_ENTRY_TEXT, IDC_CREATE_ENTRY_WORK_CARD, IDC_CREATE_ENTRY_OTHER})
        s += Checked(page, nID) ? '1' : '0';
    return s;
}

// The checked buttons of a run, '1' checked.
std::string Buttons(const CWnd& page, int nFirst, int nCount)
{
    // The ids of a run must be consecutive, since the buttons are found by counting up from the
    // first. For a radio group, "010" means the second button is chosen and "000" that none is.
    std::string s;
    for (int i = 0; i < nCount; ++i)
        s += Checked(page, nFirst + i) ? '1' : '0';
    return s;
}

} // namespace

// Shared steps for the tests below: opening a sheet at a page, and reading written settings back
// through a separate parser. The scratch directory and the list of messages come from the harness.
class OptionPagesTest : public AppCommandsHarness
{
protected:
    // The callback runs while the sheet is modal, and it has to end the sheet itself by clicking
    // OK or Cancel. The returned value is the button that ended it, which the tests compare with
    // the one they clicked.
    static INT_PTR Open(CPropertySheet& sheet, int nPage, const std::function<void(CPropertyPage&)>& act)
    {
        return RunModal(sheet, [&] {
            PumpPending();
            // The page is made active before the callback asks for it, so the controls exist by
            // the time the test reads or clicks them.
            sheet.SetActivePage(nPage);
            PumpPending();
            act(*sheet.GetActivePage());
        });
    }
    std::filesystem::path Profile() const { return scratch.Root() / "config" / "Selvark" / "Tivane.ini"; }
    // The values of the keys, as Python's configparser reads the profile
    // the exit writes.
    std::string FromProfile(const char* pszSection, std::initializer_list<const char*> keys)
    {
        // The profile is written from the current settings first, so the result reflects what the
        // sheet has just left in memory and not an earlier file.
        WriteProgramSettings(0, nullptr, nullptr);
        // Keys keep their case because optionxform is replaced, and a percent sign is taken
        // literally without interpolation. A missing key prints as "?", which tells it apart from
        // a key with an empty value. Surrounding double quotes are stripped and the values are
        // joined with "|".
        std::string script = R"(import configparser, sys
c = configparser.ConfigParser(interpolation=None, strict=False)
c.optionxform = str
c.read(sys.argv[1], encoding='utf-8')
s = c[')" + std::string(pszSection) +
                             R"(']
print('|'.join(s.get(k, '?').strip('"') for k in sys.argv[2:]))
)";
        // The path is quoted so that spaces keep it one argument. The keys below go in bare, so
        // they must be single words.
        std::string args = "'" + Profile().string() + "'";
        for (const char* k : keys)
            args += std::string(" ") + k;
        return RunScript(scratch.Root(), Python(), script, args);
    }
};

// Each case travels the whole way: settings to page, page to settings through OK, settings to
// profile, and profile back to settings.
TEST_F(OptionPagesTest, TheCreationPageShowsAndRebuildsTheSettings)
{
    struct Case
    {
        const char* name;
        // Kinds are compared as an ordered list, so the order in which the page writes them
        // matters too. A WORD cannot hold -1, so that entry appears here as 0xFFFF and in the
        // profile as -1.
        std::vector<WORD> entry;
        int nReturn, nSelect, nDblclk;
        // Shown: the entry boxes, the mode, selection and double-click runs.
        const char* boxes;
        const char* returns;
        const char* selects;
        const char* dblclks;
        std::function<void(CPropertyPage&)> act;
        std::vector<WORD> stored;
        int nStoredReturn, nStoredSelect, nStoredDblclk;
        BOOL bHyperLink, bRealSize;
        const char* profile; // AutoEntry|AutoReturn|SelectMode|DblclkOperation|HyperLink|RealSizeEdit
    };
    // The page rebuilds the list from its boxes instead of keeping the old entries. {36} checks
    // the link box, and OK then stores {5, 6, 7, 35}; {99} matches no named box, checks the last
    // one and comes back as 0xFFFF.
    const std::vector<Case> cases = {
        {"the defaults, unchanged",
         {1, 4, 2, 15, 30, 28},
         0,
         0,
         0,
         "1110110",
         "100",
         "10",
         "10",
         [](CPropertyPage&) {},
         {1, 4, 2, 15, 30, 28},
         0,
         0,
         0,
         TRUE,
         TRUE,
         "1, 4, 2, 15, 30, 28|0|0|0|1|1"},
        {"kind 36 checks the link box, which writes 5, 6, 7 and 35",
         {36},
         1,
         1,
         1,
         "0001000",
         "010",
         "01",
         "01",
         [](CPropertyPage&) {},
         {5, 6, 7, 35},
         1,
         1,
         1,
         TRUE,
         TRUE,
         "5, 6, 7, 35|1|1|1|1|1"},
        {"only the other kinds: -1 alone",
         {99},
         2,
         0,
         0,
         "0000001",
         "001",
         "10",
         "10",
         [](CPropertyPage& p) {
             // Both boxes start checked from the default settings, so one click on each clears it
             // and FALSE is stored.
             Tick(p, IDC_CREATE_HYPERLINK);
             Tick(p, IDC_CREATE_REAL_SIZE);
         },
         {0xFFFF},
         2,
         0,
         0,
         FALSE,
         FALSE,
         "-1|2|0|0|0|0"},
        {"every box",
         {},
         0,
         0,
         0,
         "0000000",
         "100",
         "10",
         "10",
         [](CPropertyPage& p) {
             // Starting from an empty list, one click per box turns all seven on. The stored list
             // then follows the page's order, with the four link kinds between 2 and 15 and 0xFFFF
             // at the end.
             for (int nID :
                  {IDC_CREATE_ENTRY_THEME, IDC_CREATE_ENTRY_NOTE, IDC_CREATE_ENTRY_CARD, IDC_CREATE_ENTRY_LINK,
                   IDC_CREATE_ENTRY_TEXT, IDC_CREATE_ENTRY_WORK_CARD, IDC_CREATE_ENTRY_OTHER})
                 Tick(p, nID);
             Tick(p, IDC_CREATE_RETURN_SELECT);
             Tick(p, IDC_CREATE_SELECT_FRAME);
             Tick(p, IDC_CREATE_DBLCLK_MEMO);
         },
         {1, 4, 2, 5, 6, 7, 35, 15, 30, 28, 0xFFFF},
         2,
         1,
         1,
         TRUE,
         TRUE,
         "1, 4, 2, 5, 6, 7, 35, 15, 30, 28, -1|2|1|1|1|1"},
        {"values no button names show none and are kept",
         {2},
         7,
         5,
         9,
         "0010000",
         "000",
         "00",
         "00",
         [](CPropertyPage&) {},
         {2},
         7,
         5,
         9,
         TRUE,
         TRUE,
         "2|7|5|9|1|1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Fresh defaults keep one case from leaking into the next. The assignment replaces the
        // contents in place, so the reference taken next sees the live settings that the sheet
        // changes.
        GetProgramSettings() = ProgramSettings();
        SystemInformationSettings& s = GetProgramSettings().SystemInformation;
        s.AutoEntry = c.entry;
        s.AutoReturn = c.nReturn;
        s.SelectMode = c.nSelect;
        s.DblclkOperation = c.nDblclk;
        CSystemProperty sheet(false, true);
        EXPECT_EQ(Open(sheet, kCreatePage,
                       [&](CPropertyPage& page) {
                           ASSERT_NE(dynamic_cast<CObjectCreate*>(&page), nullptr);
                           EXPECT_EQ(EntryBoxes(page), c.boxes);
                           EXPECT_EQ(Buttons(page, IDC_CREATE_RETURN_KEEP, 3), c.returns);
                           EXPECT_EQ(Buttons(page, IDC_CREATE_SELECT_INSIDE, 2), c.selects);
                           EXPECT_EQ(Buttons(page, IDC_CREATE_DBLCLK_TEXT, 2), c.dblclks);
                           // No case sets these two options beforehand, so the page must show the
                           // defaults, both on, before the case acts.
                           EXPECT_TRUE(Checked(page, IDC_CREATE_HYPERLINK));
                           EXPECT_TRUE(Checked(page, IDC_CREATE_REAL_SIZE));
                           c.act(page);
                           ClickItem(sheet, IDOK);
                       }),
                  IDOK);
        EXPECT_EQ(s.AutoEntry, c.stored);
        EXPECT_EQ(s.AutoReturn, c.nStoredReturn);
        EXPECT_EQ(s.SelectMode, c.nStoredSelect);
        EXPECT_EQ(s.DblclkOperation, c.nStoredDblclk);
        EXPECT_EQ(s.HyperLink, c.bHyperLink);
        EXPECT_EQ(s.RealSizeEdit, c.bRealSize);
        EXPECT_EQ(FromProfile("SystemInformation", {"AutoEntry", "AutoReturn", "SelectMode", "DblclkOperation",
                                                    "HyperLink", "RealSizeEdit"}),
                  std::string(c.profile) + "\n");
        // What the exit wrote is what the next start reads.
        const SystemInformationSettings written = s;
        // The reference s sees this reset too, which is why the written values were copied
        // beforehand. Without the reset, the comparison below would pass even if reading the
        // profile changed nothing.
        GetProgramSettings() = ProgramSettings();
        ReadProgramSettings();
        EXPECT_EQ(GetProgramSettings().SystemInformation.AutoEntry, written.AutoEntry);
    }
    EXPECT_TRUE(messages.empty());
}

// The page's three values are stored together. A refused count must therefore also hold back a
// change to the radio buttons, as the case that types 1 and then picks the icon shows.
TEST_F(OptionPagesTest, TheDropPageStoresAllThreeOrNothing)
{
    struct Case
    {
        const char* name;
        BOOL bWrap;
        // An aspect of 1 shows as content and the other values tried here, 4 and 7, show as icon.
        // Choosing the icon stores 4, and choosing content stores 1.
        int nCount, nAspect;
        // Shown: wrap box, count, content radio, icon radio.
        bool bWrapShown;
        const char* count;
        bool bContent, bIcon;
        std::function<void(CPropertyPage&)> act;
        bool bRefused;
        BOOL bStoredWrap;
        int nStoredCount, nStoredAspect;
    };
    const std::vector<Case> cases = {
        {"wrapping off, unchanged", FALSE, 40, 1, false, "40", true, false, [](CPropertyPage&) {}, false, FALSE, 40, 1},
        {"typing the count checks the wrap box", FALSE, 40, 1, false, "40", true, false,
         [](CPropertyPage& p) { TypeInto(p, IDC_DROP_CHAR_COUNT, "120"); }, false, TRUE, 120, 1},
        {"an odd aspect shows the icon; content chosen", TRUE, 800, 7, true, "800", false, true,
         [](CPropertyPage& p) { Tick(p, IDC_DROP_CONTENT); }, false, TRUE, 800, 1},
        {"icon chosen", TRUE, 2, 1, true, "2", true, false, [](CPropertyPage& p) { Tick(p, IDC_DROP_ICON); }, false,
         TRUE, 2, 4},
        {"a count of 1 is refused and nothing stored", FALSE, 40, 1, false, "40", true, false,
         [](CPropertyPage& p) {
             // The icon is chosen as well, so there is a valid change that would reach the
             // settings if the page stored its values one by one. The aspect must still be 1
             // afterwards.
             TypeInto(p, IDC_DROP_CHAR_COUNT, "1");
             Tick(p, IDC_DROP_ICON);
         },
         true, FALSE, 40, 1},
        {"an empty count is refused", TRUE, 40, 4, true, "40", false, true,
         [](CPropertyPage& p) { TypeInto(p, IDC_DROP_CHAR_COUNT, ""); }, true, TRUE, 40, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The refused cases count their messages exactly, so those of an earlier case must be
        // gone.
        messages.clear();
        GetProgramSettings() = ProgramSettings();
        SystemConfigSettings& s = GetProgramSettings().SystemConfig;
        s.TextDropWordWrap = c.bWrap;
        s.TextDropCharCount = c.nCount;
        s.ObjectDropAspect = c.nAspect;
        CSystemProperty sheet(false, true);
        const INT_PTR nResult = Open(sheet, kDropPage, [&](CPropertyPage& page) {
            ASSERT_NE(dynamic_cast<CObjectDrop*>(&page), nullptr);
            EXPECT_EQ(Checked(page, IDC_DROP_WORD_WRAP), c.bWrapShown);
            EXPECT_EQ(Text(page, IDC_DROP_CHAR_COUNT), c.count);
            EXPECT_EQ(Checked(page, IDC_DROP_CONTENT), c.bContent);
            EXPECT_EQ(Checked(page, IDC_DROP_ICON), c.bIcon);
            c.act(page);
            ClickItem(sheet, IDOK);
            PumpPending();
            if (c.bRefused)
            {
                // The page stays, with its values, for the user to mend.
                EXPECT_NE(sheet.GetSafeHwnd(), nullptr);
                EXPECT_EQ(sheet.GetActivePage(), &page);
                // Moving to another page must be refused as well, not just OK. This second attempt
                // adds a second message and leaves the same page active.
                sheet.SetActivePage(0);
                PumpPending();
                EXPECT_EQ(sheet.GetActivePage(), &page);
                // With the count still invalid, Cancel is how the sheet ends, so the modal result
                // is IDCANCEL for the refused cases.
                ClickItem(sheet, IDCANCEL);
            }
        });
        EXPECT_EQ(nResult, c.bRefused ? IDCANCEL : IDOK);
        if (c.bRefused)
        {
            // One message comes from OK and one from the attempt to change page. The text is
            // checked for the first.
            ASSERT_EQ(messages.size(), 2U);
            EXPECT_EQ(messages[0], std::string(LoadProgramString(40385).GetString()));
        }
        else
            EXPECT_TRUE(messages.empty());
        EXPECT_EQ(s.TextDropWordWrap, c.bStoredWrap);
        EXPECT_EQ(s.TextDropCharCount, c.nStoredCount);
        EXPECT_EQ(s.ObjectDropAspect, c.nStoredAspect);
        // The expected line is built from the stored values: after typing 120 it is "1|120|1".
        // Refused cases are written out too, which shows that their old values reach the profile.
        EXPECT_EQ(FromProfile("SystemConfig", {"TextDropWordWrap", "TextDropCharCount", "ObjectDropAspect"}),
                  std::to_string(c.bStoredWrap) + "|" + std::to_string(c.nStoredCount) + "|" +
                      std::to_string(c.nStoredAspect) + "\n");
    }
}

TEST_F(OptionPagesTest, TheAutomaticCreationPageKeepsTheTwoKinds)
{
    struct Case
    {
        const char* name;
        std::vector<WORD> stored;
        bool bTheme, bNote;
        // Clicks toggle, so what they do depends on the boxes shown at the start: clicking the
        // theme clears it for {1} but sets it for {4}.
        std::vector<int> clicks;
        int nEnd;
        std::vector<WORD> after;
        const char* profile;
    };
    // OK rebuilds the list from the two boxes, so 99 is dropped even though nothing was clicked.
    // In the cancel case the clicks would have left {1}, yet {4} must survive.
    const std::vector<Case> cases = {
        {"1, 4 and 99: both, OK keeps 1 and 4", {1, 4, 99}, true, true, {}, IDOK, {1, 4}, "1, 4"},
        {"empty, the note chosen", {}, false, false, {IDC_AUTO_CREATE_NOTE}, IDOK, {4}, "4"},
        {"the theme only, cleared", {1}, true, false, {IDC_AUTO_CREATE_THEME}, IDOK, {}, ""},
        {"cancel keeps the list", {4}, false, true, {IDC_AUTO_CREATE_THEME, IDC_AUTO_CREATE_NOTE}, IDCANCEL, {4}, "4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetProgramSettings() = ProgramSettings();
        GetProgramSettings().SystemInformation.AutoCreate = c.stored;
        CSystemPreference sheet(false);
        EXPECT_EQ(Open(sheet, kAutoCreatePage,
                       [&](CPropertyPage& page) {
                           ASSERT_NE(dynamic_cast<CAutoCreateObject*>(&page), nullptr);
                           EXPECT_EQ(Checked(page, IDC_AUTO_CREATE_THEME), c.bTheme);
                           EXPECT_EQ(Checked(page, IDC_AUTO_CREATE_NOTE), c.bNote);
                           for (int nID : c.clicks)
                               Tick(page, nID);
                           ClickItem(sheet, c.nEnd);
                       }),
                  c.nEnd);
        EXPECT_EQ(GetProgramSettings().SystemInformation.AutoCreate, c.after);
        // For the emptied list the expected value is "", not "?", so the key must still be written
        // with nothing in it.
        EXPECT_EQ(FromProfile("SystemInformation", {"AutoCreate"}), std::string(c.profile) + "\n");
    }
}

// In the preferences the background page edits the new documents' form and
// keeps the picture's path beside it.
TEST_F(OptionPagesTest, ThePreferencesBackgroundPageEditsTheNewDocumentsForm)
{
    ProgramSettings& s = GetProgramSettings();
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    const std::filesystem::path picture = scratch.Root() / "back.png";
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "PNG"));
    // The size of the file on disk is the yardstick below: the page must hold the picture's
    // encoded bytes, not decoded pixels.
    const auto nBytes = static_cast<DWORD>(std::filesystem::file_size(picture));
    s.DiagramForm.Background = PageBackgroundPicture;
    s.DiagramForm.BackgroundProperty.Image.Layout = 2;
    s.DiagramForm.BackgroundProperty.Image.Color = 0x00FF00;
    s.DiagramForm.BackgroundSize = nBytes;
    s.DiagramBackgroundFile = picture.string().c_str();
    // The settings are not reset between these cases, so their order matters. Cancel comes first
    // and must leave the layout at 2, from which the second case goes to 1.
    struct Case
    {
        const char* name;
        int nEnd;
        int nStyle;
        int nLayout;
    } cases[] = {{"cancel", IDCANCEL, PageBackgroundPicture, 2}, {"fitted", IDOK, PageBackgroundPicture, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSystemPreference sheet(false);
        size_t nShownPicture = 0;
        EXPECT_EQ(Open(sheet, 2,
                       [&](CPropertyPage& page) {
                           auto* pBackground = dynamic_cast<CBackground*>(&page);
                           ASSERT_NE(pBackground, nullptr);
                           nShownPicture = pBackground->GetValues().picture.size();
                           auto* pLayout = static_cast<CComboBox*>(page.GetDlgItem(IDC_PICTURE_LAYOUT));
                           pLayout->SetCurSel(1);
                           // SetCurSel does not notify the parent window, so the selection change
                           // is sent by hand as a user's choice would send it. Without it the
                           // page's handler would not hear of the new layout.
                           page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICTURE_LAYOUT, CBN_SELCHANGE),
                                            reinterpret_cast<LPARAM>(pLayout->GetSafeHwnd()));
                           ClickItem(sheet, c.nEnd);
                       }),
                  c.nEnd);
        EXPECT_EQ(nShownPicture, nBytes);
        EXPECT_EQ(s.DiagramForm.Background, c.nStyle);
        EXPECT_EQ(s.DiagramForm.BackgroundProperty.Image.Layout, c.nLayout);
        // Changing the layout must leave the neighbouring values alone: the colour, the picture's
        // size and its path stay as they were set above.
        EXPECT_EQ(s.DiagramForm.BackgroundProperty.Image.Color, 0x00FF00u);
        EXPECT_EQ(s.DiagramForm.BackgroundSize, nBytes);
        EXPECT_EQ(std::string(s.DiagramBackgroundFile.GetString()), picture.string());
    }
    EXPECT_TRUE(messages.empty());
}

// Pictures of the three pages for a person to look at.
TEST_F(OptionPagesTest, Screenshots)
{
    // The images go to the build directory, not the scratch one. The test checks that saving
    // succeeds, not what the pictures show.
    const std::filesystem::path dir = TIVANE_BINARY_DIR;
    CSystemProperty system(false, true);
    Open(system, kCreatePage, [&](CPropertyPage&) {
        EXPECT_TRUE(SaveDialogScreenshot(system, QString::fromStdString((dir / "object-create-page.png").string())));
        // One sheet serves both pages, and pumping lets the new page settle before it is captured.
        // Cancel then ends the sheet without storing anything.
        system.SetActivePage(kDropPage);
        PumpPending();
        EXPECT_TRUE(SaveDialogScreenshot(system, QString::fromStdString((dir / "object-drop-page.png").string())));
        ClickItem(system, IDCANCEL);
    });
    CSystemPreference preference(false);
    Open(preference, kAutoCreatePage, [&](CPropertyPage&) {
        EXPECT_TRUE(
            SaveDialogScreenshot(preference, QString::fromStdString((dir / "auto-create-object-page.png").string())));
        ClickItem(preference, IDCANCEL);
    });
}

} // namespace option_pages_test
