// The numeric edit: reading scaled numbers, the key filter (full-width
// digits from the input method included), the text limit and the spin.
#include "EntryTestSupport.h"

#include "framework/win/Edit.h"
#include "ui/controls/NumericEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <climits>

// This file's own names, apart from those of the files built with it.
namespace numeric_edit_test
{

namespace
{

// Tests the numeric edit at two levels: the free parser, over a table of texts and divisors, and
// the control itself on a live dialog. The fixture creates a plain Edit, subclasses it to the
// numeric class and shows the dialog. The tests then set divisor, sign and range, which together
// decide what may be typed and how much of it. Text goes in through the setters, code page bytes,
// key events or an input method commit, and is judged by the window text, the parsed value, the
// spin's position and the notifications noted by the dialog.
constexpr UINT IDC_NUMBER = 100;

struct ScaledCase
{
    // Becomes part of the gtest case name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    const char* text;
    int divisor;
    int expected;
};

class ParseScaledNumberTest : public ::testing::TestWithParam<ScaledCase>
{
};

TEST_P(ParseScaledNumberTest, ReadsWholeAndFraction)
{
    const ScaledCase& c = GetParam();
    EXPECT_EQ(ParseScaledNumber(c.text, c.divisor), c.expected) << '"' << c.text << "\" / " << c.divisor;
}

// The divisor decides what a fraction digit is worth: with 100, "1.05" is 100 + 5 = 105, but "1.5"
// is 100 + 50 = 150. The sign covers the fraction too: "-1.5" is -(10 + 5) = -15, not -10 + 5.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseScaledNumberTest,
    ::testing::Values(ScaledCase{"tenths", "1.5", 10, 15}, ScaledCase{"whole_in_tenths", "2", 10, 20},
                      // The fraction is its digits, finer ones dropped: not 1 * 10 + 25.
                      ScaledCase{"finer_digits_truncated", "1.25", 10, 12}, ScaledCase{"hundredths", "1.05", 100, 105},
                      ScaledCase{"one_digit_of_hundredths", "1.5", 100, 150}, ScaledCase{"negative", "-1.5", 10, -15},
                      ScaledCase{"plus", "+3", 1, 3}, ScaledCase{"point_without_fraction", "7.", 10, 70},
                      ScaledCase{"fraction_only", ".5", 10, 5}, ScaledCase{"fraction_ignored_whole", "1.9", 1, 1},
                      ScaledCase{"stops_at_other", "12ab", 1, 12}, ScaledCase{"empty", "", 10, 0},
                      ScaledCase{"huge_is_bounded", "99999999999", 1, INT_MAX},
                      ScaledCase{"huge_scaled_is_bounded", "99999999999", 10, INT_MAX},
                      ScaledCase{"huge_negative_is_bounded", "-99999999999", 10, INT_MIN}),
    [](const ::testing::TestParamInfo<ScaledCase>& info) { return std::string(info.param.name); });

class NumericEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(dlg.CreateIndirect(
            HostTemplate(
                160, 60,
                {DialogItem("Edit", IDC_NUMBER, nullptr, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 80, 14)}),
            nullptr));
        // As a page puts it in place of its placeholder.
        ASSERT_TRUE(AfxSubclassDlgItem(&edit, IDC_NUMBER, &dlg));
        // A hidden widget cannot take the keyboard focus, which several tests set before they
        // type.
        dlg.ShowWindow(SW_SHOW);
        PumpPending();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    CString Text() const
    {
        CString text;
        edit.GetWindowText(text);
        return text;
    }

    CHostDialog dlg;
    CNumericEdit edit;
};

TEST_F(NumericEditTest, ValueWrittenAndReadInTenths)
{
    edit.SetDivisor(10);
    EXPECT_TRUE(edit.IsPointAllowed());
    // Whole values show no fraction: 20 gives "2", not "2.0". The row -5 is the delicate one: its
    // whole part is 0, which carries no sign, so the minus has to come from the value itself.
    struct Row
    {
        int value;
        const char* text;
    } rows[] = {{15, "1.5"}, {20, "2"}, {0, "0"}, {-15, "-1.5"}, {-5, "-0.5"}, {2559, "255.9"}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.value);
        edit.SetValue(r.value);
        EXPECT_EQ(Text(), r.text);
        EXPECT_EQ(edit.GetValue(), r.value);
    }
    // The divisor rules the key filter as well as the text: at 1 there is no fraction, so the
    // point is no longer accepted.
    edit.SetDivisor(1);
    EXPECT_FALSE(edit.IsPointAllowed());
    edit.SetValue(42);
    EXPECT_EQ(Text(), "42");
}

TEST_F(NumericEditTest, TextLimitLeavesRoomForSignAndFraction)
{
    edit.SetDivisor(10);
    edit.SetRange(0, 255);
    // Three digits of 255, the point and one fraction digit: 3 + 1 + 1 = 5.
    EXPECT_EQ(edit.GetLimitText(), 5u); // 255.9
    edit.AllowSign(true);
    EXPECT_EQ(edit.GetLimitText(), 6u);
    edit.AllowSign(false);
    edit.SetDivisor(1);
    // The sign is off again, yet the longer end, -100, still gets room for its own minus.
    edit.SetRange(-100, 50);
    EXPECT_EQ(edit.GetLimitText(), 4u); // "-100"
    int lo = 0, hi = 0;
    edit.GetRange(lo, hi);
    EXPECT_EQ(lo, -100);
    EXPECT_EQ(hi, 50);
    // The upper end is in the low word and the lower end in the high word, the order of
    // UDM_GETRANGE. -100 is cut to 16 bits, 0xFF9C, so a reader has to extend the sign.
    EXPECT_EQ(edit.GetPackedRange(), MAKELONG(static_cast<WORD>(50), static_cast<WORD>(-100)));
}

TEST_F(NumericEditTest, SetRangeClampsTheSpinNotTheText)
{
    // The text goes in first, so 500 is already too large when the range arrives.
    edit.SetWindowText("500");
    edit.SetRange(0, 255);
    EXPECT_EQ(Text(), "500");
    EXPECT_EQ(edit.GetSpin().GetPos32(), 255);
}

struct TypingCase
{
    const char* name;
    bool bSign;
    int divisor;
    const char* typed; // UTF-8, sent as code page 932 characters
    const char* expected;
};

// The fixture is a Test already, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class NumericTypingTest : public NumericEditTest, public ::testing::WithParamInterface<TypingCase>
{
};

TEST_P(NumericTypingTest, KeyFilter)
{
    const TypingCase& c = GetParam();
    edit.AllowSign(c.bSign);
    edit.SetDivisor(c.divisor);
    // The range also sets the text limit: "-9999" makes it five characters at divisor 1, just
    // enough for "01234". With a narrower range the limit, not the filter, would decide some rows.
    edit.SetRange(-9999, 9999);
    edit.SetFocus();
    TypeBytes(edit, J(c.typed));
    EXPECT_EQ(U(Text()), c.expected);
}

// A refused character is dropped alone and typing goes on: "1.5" at divisor 1 leaves "15".
INSTANTIATE_TEST_SUITE_P(Table, NumericTypingTest,
                         ::testing::Values(TypingCase{"digits", false, 1, "123", "123"},
                                           TypingCase{"full_width_digits", false, 1, "１２", "12"},
                                           TypingCase{"all_full_width_digits", false, 1, "０１２３４", "01234"},
                                           TypingCase{"more_full_width_digits", false, 1, "５６７８９", "56789"},
                                           TypingCase{"letter_refused", false, 1, "1a2", "12"},
                                           TypingCase{"kana_refused", false, 1, "1あ2", "12"},
                                           TypingCase{"full_width_letter_refused", false, 1, "１Ａ２", "12"},
                                           TypingCase{"point_when_scaled", false, 10, "1.5", "1.5"},
                                           TypingCase{"full_width_point", false, 10, "１．５", "1.5"},
                                           TypingCase{"second_point_refused", false, 10, "1.2.", "1.2"},
                                           TypingCase{"point_refused_for_whole", false, 1, "1.5", "15"},
                                           TypingCase{"minus_into_empty", true, 1, "-5", "-5"},
                                           TypingCase{"full_width_minus", true, 1, "－５", "-5"},
                                           TypingCase{"full_width_plus", true, 1, "＋５", "+5"},
                                           TypingCase{"minus_after_digit_refused", true, 1, "5-", "5"},
                                           TypingCase{"minus_without_sign_refused", false, 1, "-5", "5"}),
                         [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST_F(NumericEditTest, SignGoesInFrontOfDigitsAtTheStart)
{
    edit.AllowSign(true);
    edit.SetWindowText("25");
    edit.SetSel(0, 0);
    TypeBytes(edit, "-");
    EXPECT_EQ(Text(), "-25");
    int s = 0, e = 0;
    edit.GetSel(s, e);
    // The caret ends behind the sign, so the next digit would go between it and the 2.
    EXPECT_EQ(s, 1);
    // Over a selection that covers the whole text the sign starts afresh.
    edit.SetSel(0, -1);
    TypeBytes(edit, "+");
    EXPECT_EQ(Text(), "+");
    // In the middle of the digits it is refused.
    edit.SetWindowText("25");
    edit.SetSel(1, 1);
    TypeBytes(edit, "-");
    EXPECT_EQ(Text(), "25");
}

TEST_F(NumericEditTest, LimitStopsTyping)
{
    // The upper end 99 makes the limit two characters, so "3" and "4" find no room.
    edit.SetRange(0, 99);
    edit.SetFocus();
    TypeBytes(edit, "1234");
    EXPECT_EQ(Text(), "12");
}

TEST_F(NumericEditTest, FullWidthDigitsTypedOnTheKeyboard)
{
    edit.SetFocus();
    for (const QString& key : {QString::fromUtf8("１"), QString::fromUtf8("２"), QStringLiteral("x")})
    {
        // The key code is 0, so only the event's text tells what was typed.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QCoreApplication::sendEvent(edit.GetWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
        QCoreApplication::sendEvent(edit.GetWidget(), &release);
    }
    EXPECT_EQ(Text(), "12");
}

TEST_F(NumericEditTest, FullWidthDigitsComposedByTheInputMethod)
{
    edit.SetDivisor(10);
    edit.SetFocus();
    QInputMethodEvent commit;
    // One commit carries five characters and each is judged by itself: Ａ is dropped, the rest
    // stays, and 12 * 10 + 5 = 125. The point passes only because the divisor is 10.
    commit.setCommitString(QString::fromUtf8("１２．５Ａ"));
    QCoreApplication::sendEvent(edit.GetWidget(), &commit);
    EXPECT_EQ(Text(), "12.5");
    EXPECT_EQ(edit.GetValue(), 125);
}

TEST_F(NumericEditTest, TextFollowsIntoTheSpin)
{
    edit.SetRange(0, 1000);
    edit.SetWindowText("42  ");
    EXPECT_EQ(edit.GetSpin().GetPos32(), 42);
    // Emptied before the notes are cleared, so that a change told for this does not count for the
    // typing below.
    edit.SetWindowText("");
    dlg.notes.clear();
    edit.SetFocus();
    TypeBytes(edit, "47");
    EXPECT_EQ(edit.GetSpin().GetPos32(), 47);
    EXPECT_GE(dlg.Count(IDC_NUMBER, EN_CHANGE), 1);
}

TEST_F(NumericEditTest, SpinStepsWholeUnitsAndTellsTheParentOnce)
{
    struct Row
    {
        const char* name;
        bool bUp;
        const char* expected;
    } rows[] = {{"up", true, "2"}, {"down", false, "0"}};
    edit.SetDivisor(10);
    edit.SetRange(0, 10);
    for (const Row& r : rows)
    {
        // The step counts from the whole part: "1.5" goes up to 1 + 1 = 2 and down to 1 - 1 = 0,
        // and the fraction is lost.
        SCOPED_TRACE(r.name);
        edit.SetWindowText("1.5");
        PumpPending();
        dlg.notes.clear();
        edit.GetSpin().Press(r.bUp);
        edit.GetSpin().Release();
        PumpPending();
        EXPECT_EQ(Text(), r.expected);
        EXPECT_EQ(dlg.Count(IDC_NUMBER, EN_CHANGE), 1);
        // Setting the window text clears the modify flag, so it is the spin's step that set it.
        EXPECT_TRUE(edit.GetModify());
    }
    // An empty text starts from the lower end of the range.
    edit.SetRange(3, 10);
    edit.SetWindowText("");
    edit.GetSpin().Press(true);
    // The first step lands on 3 itself, not on 4.
    EXPECT_EQ(Text(), "3");
}

TEST_F(NumericEditTest, ValueInRangeCountsDisplayedUnits)
{
    // The range counts whole displayed units, not scaled ones: 255.9 reads as 2559, and its whole
    // part 255 is still inside. "-1" gets in although no sign is allowed, since SetWindowText does
    // not pass the key filter.
    edit.SetDivisor(10);
    edit.SetRange(0, 255);
    struct Row
    {
        const char* text;
        bool in;
    } rows[] = {{"0", true}, {"200", true}, {"255.9", true}, {"256", false}, {"-1", false}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        edit.SetWindowText(r.text);
        EXPECT_EQ(edit.IsValueInRange(), r.in);
    }
}

} // namespace

} // namespace numeric_edit_test
