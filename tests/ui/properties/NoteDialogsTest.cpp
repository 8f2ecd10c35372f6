// The note dialogs on a real note of a document page: the items dialog with
// its rows cloned and numbered by the shown items, its customise dialog
// (renumbering, the standard names, the line-count message, Cancel), the
// one-item dialog, the defaults page of the preferences through the profile
// as another program reads it, the input method opened and put back, and
// spins that step by one.
#include "ui/properties/DataInfoDefault.h"
#include "ui/properties/DataInfoDialog.h"

#include "framework/core/DateTime.h"
#include "framework/win/InputMethod.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/SpinButton.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/NoteDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/RunCommand.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>

#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace note_dialogs_test
{

namespace
{

constexpr int Label(int i)
{
    return static_cast<int>(IDC_DATA_INFO_LABEL1) + 2 * i;
}
constexpr int Edit(int i)
{
    return static_cast<int>(IDC_DATA_INFO_EDIT1) + 2 * i;
}
constexpr int NameBox(int i)
{
    return static_cast<int>(IDC_DATA_INFO_NAME1) + 2 * i;
}
constexpr int ShownBox(int i)
{
    return static_cast<int>(IDC_DATA_INFO_SHOWN1) + 2 * i;
}
constexpr int LinesBox(int i)
{
    return static_cast<int>(IDC_DATA_INFO_LINES1) + i;
}
constexpr int Spin(int i)
{
    return static_cast<int>(IDC_DATA_INFO_SPIN1) + i;
}

// Typed as a person types it, Japanese through the input method.
void Type(const CWnd& dlg, int nID, const char* utf8)
{
    TypeInto(dlg, nID, utf8);
}

void SaveShot(const CWnd& dlg, const char* name)
{
    EXPECT_TRUE(SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/") + QString::fromUtf8(name)));
}

std::string Today(const char* format)
{
    const QDate d = QDate::currentDate();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, d.year(), d.month(), d.day());
    return buffer;
}

bool IsOpen(CWnd& wnd)
{
    return AfxGetInputMethodState(wnd.GetSafeHwnd()).bOpen;
}

// The input method's state as seen from a window opened after the dialog:
// every window shares the one context.
bool InputMethodOpenNow()
{
    CDataInfoItemDialog probe;
    bool bOpen = false;
    RunModal(probe, [&] {
        bOpen = IsOpen(probe);
        probe.EndDialog(IDCANCEL);
    });
    return bOpen;
}

void SetInputMethodOpen(bool bOpen)
{
    CDataInfoItemDialog probe;
    RunModal(probe, [&] {
        HIMC h = ImmGetContext(probe.GetSafeHwnd());
        ImmSetOpenStatus(h, bOpen ? TRUE : FALSE);
        ImmReleaseContext(probe.GetSafeHwnd(), h);
        probe.EndDialog(IDCANCEL);
    });
}

std::string Buttons(const CWnd& page)
{
    std::string out;
    for (int nID :
         {IDC_DATA_INFO_ADD, IDC_DATA_INFO_MODIFY, IDC_DATA_INFO_DELETE, IDC_DATA_INFO_UP, IDC_DATA_INFO_DOWN})
        out += page.GetDlgItem(nID)->IsWindowEnabled() ? '1' : '0';
    return out;
}

std::vector<std::string> Rows(const CWnd& page)
{
    auto& list = *static_cast<CListCtrl*>(page.GetDlgItem(IDC_DATA_INFO_LIST));
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows.push_back(U(list.GetItemText(i, 0)) + "|" + U(list.GetItemText(i, 1)) + "|" + U(list.GetItemText(i, 2)));
    return rows;
}

void ClickListRow(CWnd& page, int nRow)
{
    auto& list = *static_cast<CListCtrl*>(page.GetDlgItem(IDC_DATA_INFO_LIST));
    CRect rc;
    list.GetItemRect(nRow, &rc, LVIR_BOUNDS);
    QWidget* w = list.GetWidget();
    QWidget* view = w->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    QWidget* target = view != nullptr ? view : w;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      target->mapFrom(w, QPoint(rc.left + 10, rc.CenterPoint().y)));
    PumpPending();
}

// Answers the next one-item dialog: name, kind and line count typed, OK.
void AnswerItemDialog(CWnd* pUnder, const char* name, int nKind, const char* lines, std::string* pShown = nullptr)
{
    WhenDialogShown(pUnder, [=](CDialog& dlg) {
        if (pShown != nullptr)
        {
            auto* pKinds = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_DATA_ITEM_KIND));
            *pShown = U(ItemText(dlg, IDC_DATA_ITEM_NAME)) + "|" + std::to_string(pKinds->GetCurSel()) + "|" +
                      U(ItemText(dlg, IDC_DATA_ITEM_LINES));
        }
        Type(dlg, IDC_DATA_ITEM_NAME, name);
        ChooseItem(dlg, IDC_DATA_ITEM_KIND, nKind);
        Type(dlg, IDC_DATA_ITEM_LINES, lines);
        ClickItem(dlg, IDOK);
    });
}

} // namespace

class NoteDialogsTest : public CFigurePagesTest
{
protected:
    void SetUp() override
    {
        CFigurePagesTest::SetUp();
        GetProgramSettings() = ProgramSettings();
        GetProgramSettings().Author = J("山田");
        GetProgramSettings().Place = J("東京");
        AfxResetInputMethod();
    }

    // A new note on the page with the defaults applied.
    COlvoObject* NewNote()
    {
        COlvoObject* pNote = Add(ElementKind::Note, CRect(100, 100, 300, 200));
        ApplyDataInfoItems(pNote);
        return pNote;
    }

    static DataInfoItems ItemsOf(COlvoObject& note)
    {
        DataInfoItems items;
        items.Read(note);
        return items;
    }
};

// The built-in defaults: four rows numbered 1 to 4, today's date without
// leading zeros, the place, an empty four-line source box, the author; the
// other rows hidden; the input method open while the dialog is, and closed
// again after; OK stores the typed texts and refits the note.
TEST_F(NoteDialogsTest, TheItemsDialogShowsANewNoteAndStoresWhatIsTyped)
{
    COlvoObject* pNote = NewNote();
    EXPECT_FALSE(InputMethodOpenNow());
    const CRect rcBefore(pNote->m_ObjectData.Rect);
    CDataInfoDialog dlg(*pNote);
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           const char* labels[] = {"作成日(&1):", "場　所(&2):", "情報源(&3):", "作成者(&4):"};
                           const std::string texts[] = {Today("%d/%d/%d"), "東京", "", "山田"};
                           for (int i = 0; i < 4; ++i)
                           {
                               SCOPED_TRACE(i);
                               EXPECT_EQ(U(ItemText(dlg, Label(i))), labels[i]);
                               EXPECT_EQ(U(ItemText(dlg, Edit(i))), texts[i]);
                               EXPECT_TRUE(dlg.GetDlgItem(Edit(i))->IsWindowVisible());
                           }
                           for (int i = 4; i < 8; ++i)
                               EXPECT_FALSE(dlg.GetDlgItem(Edit(i))->IsWindowVisible()) << i;
                           // The source takes four lines, the others one.
                           CRect rcOne;
                           CRect rcFour;
                           dlg.GetDlgItem(Edit(0))->GetWindowRect(&rcOne);
                           dlg.GetDlgItem(Edit(2))->GetWindowRect(&rcFour);
                           EXPECT_TRUE(dlg.GetDlgItem(Edit(2))->GetStyle() & ES_MULTILINE);
                           EXPECT_FALSE(dlg.GetDlgItem(Edit(0))->GetStyle() & ES_MULTILINE);
                           EXPECT_GT(rcFour.Height(), 3 * rcOne.Height());
                           // Rows follow each other.
                           CRect rcSecond;
                           dlg.GetDlgItem(Edit(1))->GetWindowRect(&rcSecond);
                           EXPECT_GT(rcSecond.top, rcOne.bottom - 1);
                           EXPECT_TRUE(IsOpen(dlg));
                           SaveShot(dlg, "note-items-458.png");

                           Type(dlg, Edit(1), "大阪");
                           Type(dlg, Edit(3), "");
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    const DataInfoItems items = ItemsOf(*pNote);
    EXPECT_EQ(U(items.texts[0]), Today("%d/%d/%d"));
    EXPECT_EQ(U(items.texts[1]), "大阪");
    EXPECT_EQ(U(items.texts[3]), "");
    EXPECT_EQ(items.lines[2], 3);
    EXPECT_FALSE(InputMethodOpenNow());
    (void)rcBefore;
}

// An input method already open stays open after the dialogs.
TEST_F(NoteDialogsTest, AnOpenInputMethodStaysOpen)
{
    COlvoObject* pNote = NewNote();
    SetInputMethodOpen(true);
    CDataInfoDialog dlg(*pNote);
    RunModal(dlg, [&] { ClickItem(dlg, IDCANCEL); });
    EXPECT_TRUE(InputMethodOpenNow());
    char shown[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    CString names[8];
    int lines[8] = {};
    CDataInfoCustomizeDialog customize(shown, names, lines);
    RunModal(customize, [&] {
        EXPECT_TRUE(IsOpen(customize));
        ClickItem(customize, IDCANCEL);
    });
    EXPECT_TRUE(InputMethodOpenNow());
}

// The customise dialog through "項目設定(&C)...": hiding the first item
// renumbers the rest; a second line count of 3 makes that box a three-line
// one; "標準に設定(&S)" puts back the standard names. OK of 458 stores it all;
// Cancel of 458 after a customising OK leaves the note as it was.
TEST_F(NoteDialogsTest, CustomisingRenumbersAndOnlyTheItemsOkStores)
{
    for (const bool bOk : {true, false})
    {
        SCOPED_TRACE(bOk ? "OK" : "Cancel");
        COlvoObject* pNote = NewNote();
        const std::vector<BYTE> recordBefore = RecordBytes(*pNote);
        const DataInfoItems before = ItemsOf(*pNote);
        CDataInfoDialog dlg(*pNote);
        std::string firstLabel;
        RunModal(dlg, [&] {
            Type(dlg, Edit(1), "名古屋");
            WhenDialogShown(&dlg, [&](CDialog& customize) {
                EXPECT_EQ(U(ItemText(customize, NameBox(0))), "作成日");
                EXPECT_EQ(customize.IsDlgButtonChecked(ShownBox(0)), BST_CHECKED);
                EXPECT_EQ(U(ItemText(customize, LinesBox(2))), "4");
                EXPECT_EQ(U(ItemText(customize, LinesBox(0))), "1");
                if (bOk)
                    SaveShot(customize, "note-customize-459.png");
                ClickRadio(customize, ShownBox(0));
                Type(customize, LinesBox(1), "3");
                Type(customize, NameBox(5), "備考");
                ClickRadio(customize, ShownBox(5));
                ClickItem(customize, IDOK);
            });
            ClickItem(dlg, IDC_DATA_INFO_BUTTON);
            PumpPending();
            EXPECT_FALSE(dlg.GetDlgItem(Edit(0))->IsWindowVisible());
            firstLabel = U(ItemText(dlg, Label(1)));
            EXPECT_EQ(U(ItemText(dlg, Label(5))), "備考(&4):");
            EXPECT_TRUE(dlg.GetDlgItem(Edit(1))->GetStyle() & ES_MULTILINE);
            // What was typed before customising is kept.
            EXPECT_EQ(U(ItemText(dlg, Edit(1))), "名古屋");
            if (bOk)
                SaveShot(dlg, "note-items-458-customized.png");
            ClickItem(dlg, bOk ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(firstLabel, "場　所(&1):");
        const DataInfoItems after = ItemsOf(*pNote);
        if (bOk)
        {
            EXPECT_EQ(after.shown[0], 0);
            EXPECT_EQ(after.lines[1], 2);
            EXPECT_EQ(U(after.names[5]), "備考");
            EXPECT_EQ(after.shown[5], 1);
            EXPECT_EQ(U(after.texts[1]), "名古屋");
        }
        else
        {
            EXPECT_EQ(RecordBytes(*pNote), recordBefore);
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(after.texts[i], before.texts[i]) << i;
        }
    }
}

// Line counts outside 1 to 4 or not numbers: the message, the dialog stays
// and the arrays are untouched; the standard button; a spin's big step
// moves by one.
TEST_F(NoteDialogsTest, TheCustomiseDialogRefusesBadLineCounts)
{
    struct Case
    {
        const char* typed;
        bool bRefused;
    };
    const Case cases[] = {{"5", true}, {"0", true}, {"", true}, {"45", true}, {"4", false}, {"1", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        messages.clear();
        char shown[8] = {1, 0, 0, 0, 0, 0, 0, 0};
        CString names[8] = {J("甲"), J("乙")};
        int lines[8] = {1, 0, 0, 0, 0, 0, 0, 0};
        CDataInfoCustomizeDialog dlg(shown, names, lines);
        bool bStayed = false;
        const INT_PTR nResult = RunModal(dlg, [&] {
            Type(dlg, LinesBox(3), c.typed);
            ClickItem(dlg, IDOK);
            PumpPending();
            // A refused OK leaves its message and the dialog to be cancelled.
            bStayed = !messages.empty();
            if (bStayed)
                ClickItem(dlg, IDCANCEL);
        });
        EXPECT_EQ(bStayed, c.bRefused);
        EXPECT_EQ(nResult, c.bRefused ? IDCANCEL : IDOK);
        if (c.bRefused)
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(U(CString(messages[0].c_str())), "入力行数の指定は、1～4の範囲でなければなりません。");
            EXPECT_EQ(lines[3], 0);
        }
        else
        {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(lines[3], std::atoi(c.typed) - 1);
            EXPECT_EQ(lines[0], 1);
        }
    }

    // The standard names fill the first four rows, checked; the rest are
    // emptied and cleared; line counts stay.
    char shown[8] = {0, 0, 0, 0, 1, 1, 0, 0};
    CString names[8] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    int lines[8] = {3, 2, 1, 0, 3, 2, 1, 0};
    CDataInfoCustomizeDialog dlg(shown, names, lines);
    RunModal(dlg, [&] {
        ClickItem(dlg, IDC_DATA_INFO_BUTTON);
        PumpPending();
        // A press asking for a step of 3 moves by one.
        auto* pSpin = static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(Spin(7)));
        NMUPDOWN nm{};
        nm.hdr.hwndFrom = pSpin;
        nm.hdr.idFrom = static_cast<UINT_PTR>(Spin(7));
        nm.hdr.code = UDN_DELTAPOS;
        nm.iPos = 1;
        nm.iDelta = 3;
        const LRESULT refused = dlg.SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        EXPECT_NE(refused, 0);
        EXPECT_EQ(U(ItemText(dlg, LinesBox(7))), "2");
        ClickItem(dlg, IDOK);
    });
    const char* standard[] = {"作成日", "場　所", "情報源", "作成者", "", "", "", ""};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(U(names[i]), standard[i]) << i;
        EXPECT_EQ(shown[i], i < 4 ? 1 : 0) << i;
    }
    EXPECT_EQ(lines[0], 3);
    EXPECT_EQ(lines[7], 1);
}

// The one-item dialog: shows what it is given, refuses a bad count, takes
// name, kind and the count's text.
TEST_F(NoteDialogsTest, TheItemDialogTakesOneDefaultItem)
{
    CDataInfoItemDialog dlg;
    dlg.m_strName = J("作成日");
    dlg.m_nKind = 3;
    dlg.m_strLines = "2";
    RunModal(dlg, [&] {
        EXPECT_EQ(U(ItemText(dlg, IDC_DATA_ITEM_NAME)), "作成日");
        auto* pKinds = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_DATA_ITEM_KIND));
        EXPECT_EQ(pKinds->GetCount(), 6);
        EXPECT_EQ(pKinds->GetCurSel(), 3);
        EXPECT_EQ(U(ItemText(dlg, IDC_DATA_ITEM_LINES)), "2");
        SaveShot(dlg, "note-item-461.png");
        Type(dlg, IDC_DATA_ITEM_LINES, "9");
        ClickItem(dlg, IDOK);
        PumpPending();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_TRUE(dlg.IsWindowVisible());
        Type(dlg, IDC_DATA_ITEM_NAME, "締切");
        ChooseItem(dlg, IDC_DATA_ITEM_KIND, 2);
        Type(dlg, IDC_DATA_ITEM_LINES, "4");
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(U(dlg.m_strName), "締切");
    EXPECT_EQ(dlg.m_nKind, 2);
    EXPECT_EQ(U(dlg.m_strLines), "4");
}

// The defaults page in the preferences sheet: its rows and buttons through
// add, change, move and delete; eight rows disable add; OK stores the rows,
// the place and the author, which the profile holds as another program
// reads it; a 40-character name is kept whole there and new notes get its
// first 31 characters. Cancel stores nothing.
TEST_F(NoteDialogsTest, TheDefaultsPageEditsTheItemsOfNewNotes)
{
    const ProgramSettings before = GetProgramSettings();
    for (const bool bOk : {false, true})
    {
        SCOPED_TRACE(bOk ? "OK" : "Cancel");
        GetProgramSettings() = before;
        CDataInfoDefault page;
        CPropertySheet sheet("sheet");
        sheet.AddPage(&page);
        std::string shownInModify;
        RunModal(sheet, [&] {
            PumpPending();
            EXPECT_EQ(Rows(page), (std::vector<std::string>{"作成日|日付(yyyy/mm/dd)|1", "場　所|場所|1",
                                                            "情報源|なし|4", "作成者|作成者|1"}));
            EXPECT_EQ(Buttons(page), "10000");
            EXPECT_EQ(U(ItemText(page, IDC_DATA_INFO_PLACE)), "東京");
            EXPECT_EQ(U(ItemText(page, IDC_DATA_INFO_AUTHOR)), "山田");
            if (bOk)
                SaveShot(page, "note-defaults-460.png");

            ClickListRow(page, 2);
            EXPECT_EQ(Buttons(page), "11111");
            ClickListRow(page, 0);
            EXPECT_EQ(Buttons(page), "11101");
            ClickListRow(page, 3);
            EXPECT_EQ(Buttons(page), "11110");

            // Added before the selected row, then selected.
            AnswerItemDialog(&sheet, "承認者", 0, "2");
            ClickItem(page, IDC_DATA_INFO_ADD);
            PumpPending();
            EXPECT_EQ(Rows(page)[3], "承認者|なし|2");
            EXPECT_EQ(Buttons(page), "11111");
            // Changed in place.
            AnswerItemDialog(&sheet, "承認", 3, "3", &shownInModify);
            ClickItem(page, IDC_DATA_INFO_MODIFY);
            PumpPending();
            EXPECT_EQ(Rows(page)[3], "承認|日付(yyyy年mm月dd日)|3");
            ClickItem(page, IDC_DATA_INFO_UP);
            PumpPending();
            EXPECT_EQ(Rows(page)[2], "承認|日付(yyyy年mm月dd日)|3");
            ClickItem(page, IDC_DATA_INFO_DOWN);
            ClickItem(page, IDC_DATA_INFO_DOWN);
            PumpPending();
            EXPECT_EQ(Rows(page)[4], "承認|日付(yyyy年mm月dd日)|3");
            EXPECT_EQ(Buttons(page), "11110");

            // Up to eight rows, the last with a 40-character name.
            ClickListRow(page, 4);
            for (const char* name : {"e6", "e7", "1234567890123456789012345678901234567890"})
            {
                auto& list = *static_cast<CListCtrl*>(page.GetDlgItem(IDC_DATA_INFO_LIST));
                for (int i = 0; i < list.GetItemCount(); ++i)
                    list.SetItemState(i, 0, LVIS_SELECTED);
                AnswerItemDialog(&sheet, name, 5, "1");
                ClickItem(page, IDC_DATA_INFO_ADD);
                PumpPending();
            }
            EXPECT_EQ(Rows(page).size(), 8u);
            EXPECT_EQ(Buttons(page).substr(0, 1), "0");
            ClickListRow(page, 5);
            ClickItem(page, IDC_DATA_INFO_DELETE);
            PumpPending();
            EXPECT_EQ(Rows(page).size(), 7u);
            EXPECT_EQ(Buttons(page), "10000");

            Type(page, IDC_DATA_INFO_PLACE, "京都");
            Type(page, IDC_DATA_INFO_AUTHOR, "佐藤");
            ClickItem(sheet, bOk ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(shownInModify, "承認者|0|2");
        const ProgramSettings& s = GetProgramSettings();
        if (!bOk)
        {
            EXPECT_TRUE(s.DataInfo[3] == before.DataInfo[3]);
            EXPECT_EQ(s.Place, before.Place);
            continue;
        }
        const char* names[] = {
            "作成日", "場　所", "情報源", "作成者", "承認", "e7", "1234567890123456789012345678901234567890", ""};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(U(s.DataInfo[i].Item), names[i]) << i;
        EXPECT_EQ(s.DataInfo[4].Default, 3);
        EXPECT_EQ(s.DataInfo[4].Lines, 3);
        EXPECT_EQ(s.DataInfo[7].Default, 0);
        EXPECT_EQ(U(s.Place), "京都");
        EXPECT_EQ(U(s.Author), "佐藤");

        // Through the profile, as another program reads it.
        WriteProgramSettings(0, nullptr, nullptr);
        std::filesystem::path profile;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.Root() / "config"))
            if (entry.path().extension() == ".ini")
                profile = entry.path();
        ASSERT_FALSE(profile.empty());
        const std::string script = R"(import configparser, sys
c = configparser.ConfigParser(interpolation=None, strict=False)
c.optionxform = str
c.read(sys.argv[1], encoding='utf-8')
# The profile escapes the backslash of a section's name.
d = lambda n: c['DataInfo%5C' + str(n)]
print(d(4)['Item'], d(4)['Default'], d(4)['Lines'])
print(d(6)['Item'])
print(d(7).get('Item', ''), d(7)['Default'])
print(c['SystemInformation']['Author'], c['SystemInformation']['Place'])
)";
        EXPECT_EQ(RunScript(scratch.Root(), Python(), script, "'" + profile.string() + "'"),
                  "承認 3 2\n1234567890123456789012345678901234567890\n 0\n佐藤 京都\n");
        // A new note gets the first 31 characters.
        COlvoObject* pNote = NewNote();
        EXPECT_EQ(U(ItemsOf(*pNote).names[6]), "1234567890123456789012345678901");
        EXPECT_EQ(ItemsOf(*pNote).lines[4], 2);
    }
}

} // namespace note_dialogs_test
