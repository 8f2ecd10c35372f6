// The heading dialogs driven through their real controls: the assistant's
// answers, shownSlots, connectives and shownSlots reordered by dragging their numbers;
// the heading format list, its change dialog and what OK writes back.
#include "ui/dialogs/HeadingDialogs.h"

#include "framework/win/Cursor.h"
#include "framework/win/Edit.h"
#include "framework/win/ListCtrl.h"
#include "resources/Program/OperationDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/MouseInput.h"
#include "tests/support/ProgramStrings.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace heading_dialogs_test
{

namespace
{

// Opens each heading dialog modally and works it from a lambda that RunModal runs while the dialog
// is up: the lambda types, clicks or drags, copies what the controls show into locals, and ends
// the dialog. Most checks come after RunModal returns, against those locals and the dialog's own
// result members. J and U convert between the literals here and the dialogs' text. Slots are
// counted from 0 through this table, while m_order holds question numbers from 1. The format tests
// hand the dialog a pointer to an array of levels and afterwards compare that same array.
constexpr int kSlotEdits[] = {IDC_ASSIST_SLOT1, IDC_ASSIST_SLOT2, IDC_ASSIST_SLOT3, IDC_ASSIST_SLOT4};

class HeadingDialogsTest : public ::testing::Test
{
protected:
    // Runs before every test, so the registrations are repeated within one process. The
    // application object has to exist before a dialog creates its widgets.
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        RegisterProgramResources();
    }

    // Reads the control as it stands now, so it is called from inside the RunModal lambdas while
    // the dialog's controls exist.
    static std::string Text(CDialog& dlg, int nID)
    {
        CString s;
        dlg.GetDlgItemText(nID, s);
        return U(s);
    }

    // Drags slot from's number onto the point.
    static void Drag(CHeadingAssistDialog& dlg, int nFrom, QPoint to)
    {
        // The mouse events go to the dialog's own widget, not to a label or edit control, so both
        // ends of the drag are in the dialog's client coordinates.
        QWidget* w = dlg.GetWidget();
        const CRect band = dlg.LabelBand(nFrom);
        const QPoint from(band.CenterPoint().x, band.CenterPoint().y);
        MousePress(w, from);
        // One stop halfway with the button held, then the end point, so the dialog sees a movement
        // in steps before the release.
        MouseMove(w, (from + to) / 2, Qt::LeftButton);
        MouseMove(w, to, Qt::LeftButton);
        MouseRelease(w, to);
        // Lets queued events run, so that the caller can read m_order and the slots straight after
        // the drag.
        PumpPending();
    }

    // The middle of a slot's edit control in the dialog's client coordinates, the system Drag
    // expects.
    static QPoint SlotCentre(CDialog& dlg, int nSlot)
    {
        CRect rc;
        dlg.GetDlgItem(kSlotEdits[nSlot])->GetWindowRect(&rc);
        // GetWindowRect answers in screen coordinates; without this step the point would be off by
        // the dialog's position on the screen.
        dlg.ScreenToClient(&rc);
        return {rc.CenterPoint().x, rc.CenterPoint().y};
    }

    // Constructed with the fixture, hence before SetUp runs, and kept until the test object is
    // destroyed.
    ProgramStrings strings;
};

// Covers both forms of SetSource: a single text, and a list of cards that the dialog joins itself.
TEST_F(HeadingDialogsTest, AssistantShowsItsSource)
{
    struct Row
    {
        const char* name;
        // Chooses the overload: true passes all texts as cards, false passes texts[0] alone.
        bool cards;
        std::vector<const char*> texts;
        // Cards are joined by a line break and lose their own control characters. In the second
        // row the tab and the newline vanish, and the third, empty card still gets its separator,
        // so the text ends in a line break.
        const char* shown;
    } rows[] = {
        {"one_text_as_it_is", false, {"一枚目\r\n二枚目"}, "一枚目\r\n二枚目"},
        {"cards_without_controls", true, {"一枚\t目", "二枚目\n続き", ""}, "一枚目\r\n二枚目続き\r\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CHeadingAssistDialog dlg;
        if (row.cards)
        {
            std::vector<CString> cards;
            for (const char* t : row.texts)
                cards.push_back(J(t));
            dlg.SetSource(cards);
        }
        else
            dlg.SetSource(J(row.texts[0]));
        std::string shown;
        // The text is copied out before EndDialog, and the comparison waits until the dialog has
        // closed.
        RunModal(dlg, [&] {
            shown = Text(dlg, IDC_ASSIST_SOURCE);
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(shown, row.shown);
    }
}

// Types a list of entries in order, then compares the four slots, the composed heading and the
// result left after OK.
TEST_F(HeadingDialogsTest, AnswersSlotsAndConnectivesComposeTheHeading)
{
    struct Row
    {
        const char* name;
        // Played in this order, which matters in the last row: slot 2 is typed over after answer 2
        // has already filled it.
        std::vector<std::pair<int, const char*>> typed; // control, text
        // What the slots hold after all the typing, with the order still 1 to 4. Answer 0 goes to
        // no slot, so its text is missing from the first row's slots and heading.
        std::array<const char*, 4> shownSlots;
        // Slot 1, connective 1, slot 2, connective 2 and so on, run together. In the second row
        // slot 3 is empty, yet the connective after it still stands: 会議は + 、 + 短く + そして + 終える.
        const char* heading;
    } rows[] = {
        {"answers_fill_their_slots",
         {{IDC_ASSIST_ANSWER0, "象徴"}, {IDC_ASSIST_ANSWER0 + 1, "会議"}, {IDC_ASSIST_ANSWER0 + 3, "早く"}},
         {"会議", "", "早く", ""},
         "会議早く"},
        {"connectives_where_they_stand",
         {{IDC_ASSIST_ANSWER0 + 1, "会議は"},
          {IDC_ASSIST_ANSWER0 + 2, "短く"},
          {IDC_ASSIST_JOIN1, "、"},
          {IDC_ASSIST_JOIN1 + 2, "そして"},
          {IDC_ASSIST_ANSWER0 + 4, "終える"}},
         {"会議は", "短く", "", "終える"},
         "会議は、短くそして終える"},
        {"typing_in_a_slot_changes_its_answer",
         {{IDC_ASSIST_ANSWER0 + 2, "長い"}, {IDC_ASSIST_SLOT2, "短い"}},
         {"", "短い", "", ""},
         "短い"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CHeadingAssistDialog dlg;
        std::array<std::string, 4> shownSlots;
        std::string shown, answer2;
        // OK must be what closes the dialog; any other result ends the test here, before the
        // remaining rows.
        ASSERT_EQ(RunModal(dlg,
                           [&] {
                               for (const auto& [nID, text] : row.typed)
                                   TypeInto(dlg, nID, text);
                               for (int s = 0; s < 4; ++s)
                                   shownSlots[static_cast<size_t>(s)] = Text(dlg, kSlotEdits[s]);
                               // Heading and answer are read before OK is clicked, while the
                               // controls are still there.
                               shown = Text(dlg, IDC_ASSIST_HEADING);
                               answer2 = Text(dlg, IDC_ASSIST_ANSWER0 + 2);
                               ClickItem(dlg, IDOK);
                           }),
                  IDOK);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(shownSlots[static_cast<size_t>(s)], row.shownSlots[static_cast<size_t>(s)]) << "slot " << s + 1;
        EXPECT_EQ(shown, row.heading);
        // The member outlives the window and must equal the heading the dialog was showing.
        EXPECT_EQ(U(dlg.m_strResult), row.heading);
        // Only this row types into a slot directly, so only here does the answer's own control
        // have to follow the slot.
        if (std::string(row.name) == "typing_in_a_slot_changes_its_answer")
        {
            EXPECT_EQ(answer2, "短い");
        }
    }
}

// Slots 1 and 2 swapped, then 2 and 3: the answer to question 1 now goes to
// the third slot, and typing there writes back to question 1.
TEST_F(HeadingDialogsTest, DraggedNumbersReorderTheSlots)
{
    CHeadingAssistDialog dlg;
    // Element s is the question number shown in slot s, so the untouched order is 1, 2, 3, 4.
    std::array<int, 4> orderAfterFirst{}, orderAfterSecond{};
    std::array<std::string, 4> shownSlots;
    std::string heading, answer1;
    HCURSOR hDuring = nullptr;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           TypeInto(dlg, IDC_ASSIST_ANSWER0 + 1, "甲");
                           TypeInto(dlg, IDC_ASSIST_ANSWER0 + 2, "乙");
                           TypeInto(dlg, IDC_ASSIST_ANSWER0 + 3, "丙");
                           // This connective belongs to the gap after slot 1, not to an answer: it
                           // stays there while the slots around it change places.
                           TypeInto(dlg, IDC_ASSIST_JOIN1, "と");
                           // Slot 1's number is dropped on slot 2, which turns 1, 2, 3, 4 into 2,
                           // 1, 3, 4.
                           Drag(dlg, 0, SlotCentre(dlg, 1));
                           orderAfterFirst = dlg.m_order;
                           // Released far below the row: the pointer counts on
                           // the row, over the third label.
                           QWidget* w = dlg.GetWidget();
                           // Index 1 is the second slot, which holds question 1 since the first
                           // drag.
                           const CRect band = dlg.LabelBand(1);
                           // Done step by step instead of through Drag, because the cursor has to
                           // be read while the button is down.
                           MousePress(w, QPoint(band.CenterPoint().x, band.CenterPoint().y));
                           hDuring = GetCursor();
                           // The x of the third slot with a y two pixels above the dialog's bottom
                           // edge, so the point is still inside the widget.
                           const QPoint below(SlotCentre(dlg, 2).x(), w->height() - 2);
                           MouseMove(w, below, Qt::LeftButton);
                           MouseRelease(w, below);
                           PumpPending();
                           orderAfterSecond = dlg.m_order;
                           // Question 1 now sits in slot 3, so this text has to turn up there: 乙,
                           // 丙, 丁 and an empty fourth slot.
                           TypeInto(dlg, IDC_ASSIST_ANSWER0 + 1, "丁");
                           for (int s = 0; s < 4; ++s)
                               shownSlots[static_cast<size_t>(s)] = Text(dlg, kSlotEdits[s]);
                           // Typed after the slots were copied, so shownSlots keeps 丁 while the
                           // answer and the heading go on to 戊.
                           TypeInto(dlg, kSlotEdits[2], "戊");
                           answer1 = Text(dlg, IDC_ASSIST_ANSWER0 + 1);
                           heading = Text(dlg, IDC_ASSIST_HEADING);
                           SaveDialogScreenshot(dlg,
                                                QStringLiteral(TIVANE_BINARY_DIR "/ui-dialogs-heading-assist.png"));
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(orderAfterFirst, (std::array<int, 4>{2, 1, 3, 4}));
    EXPECT_EQ(orderAfterSecond, (std::array<int, 4>{2, 3, 1, 4}));
    // Compares handles, not pictures, so it relies on loading the same resource again giving back
    // the same handle.
    EXPECT_EQ(hDuring, ProgramResources().LoadCursor(MAKEINTRESOURCE(296)));
    EXPECT_EQ(shownSlots, (std::array<std::string, 4>{"乙", "丙", "丁", ""}));
    EXPECT_EQ(answer1, "戊");
    // Slot 1, its connective, slot 2 and slot 3: 乙 + と + 丙 + 戊. The empty fourth slot adds
    // nothing.
    EXPECT_EQ(heading, "乙と丙戊");
    EXPECT_EQ(U(dlg.m_strResult), "乙と丙戊");
}

// Builds one record from plain values; format is raw bytes in the dialogs' code page, which is why
// Japanese text is passed through J first.
HeadingFormat Level(const char* format, LONG type, LONG indent)
{
    HeadingFormat f{};
    // Copies at most one byte less than the field holds. The record was zeroed above, so the text
    // is terminated even when it is cut.
    std::memcpy(f.Format, format, std::min(std::strlen(format), sizeof f.Format - 1));
    f.Type = type;
    f.Indent = indent;
    return f;
}

// Ten levels that can be told apart: the format alternates, the type is i % 8 and the indent 2 *
// i. Index 2, the level changed below, is "#.", type 2, indent 4.
std::array<HeadingFormat, HeadingLevelCount> SomeLevels()
{
    std::array<HeadingFormat, HeadingLevelCount> levels{};
    for (int i = 0; i < HeadingLevelCount; ++i)
        levels[static_cast<size_t>(i)] = Level(i % 2 == 0 ? "#." : "(#)", i % 8, i * 2);
    return levels;
}

TEST_F(HeadingDialogsTest, HeadingFormatListsTheTenLevels)
{
    auto levels = SomeLevels();
    levels[7].Type = 7; // the empty kind
    CHeadingFormatDialog dlg(levels.data());
    std::vector<std::string> first, eighth, columns;
    // Starts as the opposite of what is expected, so the check cannot pass on a value that was
    // never read.
    BOOL bChangeEnabled = TRUE;
    int nRows = 0;
    RunModal(dlg, [&] {
        auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_HEADING_LIST));
        nRows = pList->GetItemCount();
        for (int c = 0; c < 4; ++c)
        {
            first.push_back(U(pList->GetItemText(0, c)));
            eighth.push_back(U(pList->GetItemText(7, c)));
            // The mask asks for heading text and width. The text is written into the caller's
            // buffer, whose size goes in cchTextMax.
            LVCOLUMN col{};
            char buf[64] = {};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = buf;
            col.cchTextMax = sizeof buf;
            pList->GetColumn(c, &col);
            // Name and width become one string such as 形式:96, so a single comparison covers both
            // for all four columns.
            columns.push_back(U(CString(buf)) + ":" + std::to_string(col.cx));
        }
        // No row has been selected yet, and without one there is nothing to change.
        bChangeEnabled = dlg.GetDlgItem(IDC_HEADING_CHANGE)->IsWindowEnabled();
        SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-dialogs-heading-format.png"));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(nRows, 10);
    EXPECT_EQ(first, (std::vector<std::string>{"見出し1", "#.", "1 2 3 4 ...", "0"}));
    // Index 7 of SomeLevels: odd, so "(#)", and indent 2 * 7 = 14. Type 7 has no sample text,
    // which leaves the third column empty.
    EXPECT_EQ(eighth, (std::vector<std::string>{"見出し8", "(#)", "", "14"}));
    EXPECT_EQ(columns, (std::vector<std::string>{"書式名:96", "形式:96", "番号の種類:80", "字下げ:48"}));
    EXPECT_FALSE(bChangeEnabled);
    EXPECT_FALSE(dlg.IsChanged());
}

// Edits level 3 through the change dialog in several ways, and checks the written records as well
// as whether IsChanged reports a difference.
TEST_F(HeadingDialogsTest, ChangingALevelWritesItBackAndReportsTheChange)
{
    struct Row
    {
        const char* name;
        // False clicks OK in the list dialog straight away, without opening the change dialog.
        bool change;
        // Null leaves the control as the dialog filled it; the same holds for indent.
        const char* typed;
        // Counted from the kind the level already has: type 2 and two presses give type 4.
        int kindSteps; // Down presses in the kind list
        const char* indent;
        // Tells whether the values differ, not whether the change dialog was used: the last row
        // types the same "#." and 4 again and expects false.
        bool changed;
        // What index 2 must hold afterwards. In the long row 34 characters are typed and the first
        // 31 remain.
        HeadingFormat third;
    } rows[] = {
        {"ok_without_change_rewrites_the_same", false, nullptr, 0, nullptr, false, Level("#.", 2, 4)},
        {"format_changed", true, "第#章", 0, nullptr, true, Level(J("第#章").GetString(), 2, 4)},
        {"kind_and_indent", true, nullptr, 2, "12", true, Level("#.", 4, 12)},
        {"thirty_one_characters_kept_whole", true, "1234567890123456789012345678901XYZ", 0, nullptr, true,
         Level("1234567890123456789012345678901", 2, 4)},
        {"change_back_to_the_same", true, "#.", 0, "4", false, Level("#.", 2, 4)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto levels = SomeLevels();
        // A copy from before the dialog, since the dialog writes into levels itself; the other
        // nine levels must still match it.
        const auto before = levels;
        CHeadingFormatDialog dlg(levels.data());
        BOOL bEnabled = FALSE;
        ASSERT_EQ(RunModal(dlg,
                           [&] {
                               auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_HEADING_LIST));
                               if (row.change)
                               {
                                   CRect rc;
                                   // Index 2 is the third row, level 3. The rectangle is in the
                                   // list's coordinates.
                                   pList->GetItemRect(2, &rc, LVIR_BOUNDS);
                                   QWidget* w = pList->GetWidget();
                                   // The report's rows lie in Qt's viewport.
                                   QWidget* view = w->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
                                   QWidget* target = view != nullptr ? view : w;
                                   // A mouse event carries positions relative to the widget that
                                   // receives it, so the point is converted from the list to the
                                   // viewport.
                                   const QPoint at = target->mapFrom(w, QPoint(rc.left + 10, rc.CenterPoint().y));
                                   QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
                                   PumpPending();
                                   // Read after the click has been processed, as the selection is
                                   // what enables the button.
                                   bEnabled = dlg.GetDlgItem(IDC_HEADING_CHANGE)->IsWindowEnabled();
                                   // Queued before the button is clicked: that click does not
                                   // return until the change dialog closes, so this callback has
                                   // to run inside the change dialog's own event loop.
                                   QTimer::singleShot(0, [&] {
                                       auto* pFormat = dynamic_cast<CFormatDialog*>(
                                           CWnd::FromWidget(QApplication::activeModalWidget()));
                                       // A failure returns from this callback alone, not from the
                                       // test.
                                       ASSERT_NE(pFormat, nullptr);
                                       if (row.typed != nullptr)
                                           TypeInto(*pFormat, IDC_FORMAT_TEXT, row.typed);
                                       QWidget* kinds = ItemWidget(*pFormat, IDC_FORMAT_NUMBER_KIND);
                                       // Key presses go to the kind list, which takes the focus
                                       // first so that Down moves its selection.
                                       kinds->setFocus();
                                       for (int i = 0; i < row.kindSteps; ++i)
                                           SendKey(kinds, Qt::Key_Down);
                                       if (row.indent != nullptr)
                                           TypeInto(*pFormat, IDC_FORMAT_INDENT, row.indent);
                                       // Closes the change dialog, which lets the blocked click on
                                       // the change button return.
                                       ClickItem(*pFormat, IDOK);
                                   });
                                   ClickItem(dlg, IDC_HEADING_CHANGE);
                               }
                               // The edited level reaches the caller's array through this OK.
                               ClickItem(dlg, IDOK);
                           }),
                  IDOK);
        if (row.change)
        {
            EXPECT_TRUE(bEnabled);
        }
        EXPECT_EQ(dlg.IsChanged(), row.changed);
        for (int i = 0; i < HeadingLevelCount; ++i)
        {
            // Only index 2 may differ from the copy; every other level is compared with its former
            // value.
            const HeadingFormat& want = i == 2 ? row.third : before[static_cast<size_t>(i)];
            const HeadingFormat& got = levels[static_cast<size_t>(i)];
            EXPECT_STREQ(got.Format, want.Format) << "level " << i + 1;
            // Copies: the records are packed.
            EXPECT_EQ(+got.Type, +want.Type) << "level " << i + 1;
            EXPECT_EQ(+got.Indent, +want.Indent) << "level " << i + 1;
        }
    }
}

// Fills the members before opening the dialog and reads two of its controls back; format and
// indent appear in the picture only.
TEST_F(HeadingDialogsTest, FormatDialogScreenshot)
{
    CFormatDialog dlg;
    // Counted from 1 and shown as 見出し3, unlike the array index 2 used for the same level above.
    dlg.m_nLevel = 3;
    dlg.m_strFormat = J("第#節");
    dlg.m_nKind = 4;
    dlg.m_nIndent = 2;
    std::string level, kind;
    RunModal(dlg, [&] {
        level = Text(dlg, IDC_FORMAT_LEVEL);
        kind = Text(dlg, IDC_FORMAT_NUMBER_KIND);
        SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-dialogs-format.png"));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(level, "見出し3");
    EXPECT_EQ(kind, "一 二 三 四 ...");
}

} // namespace

} // namespace heading_dialogs_test
