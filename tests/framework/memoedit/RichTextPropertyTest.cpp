// The rich-text property dialog worked as a user works it: typed sizes and
// indents, clicked effects and alignments, OK and Cancel; only what changed
// is set in the answer, and a bad number keeps the dialog open.
#include "framework/memoedit/RichTextProperty.h"

#include "framework/core/CodePage.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/QtApp.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace rich_text_property_test
{

namespace
{

// Replaces the edit's text by typing, as a user does.
void TypeInto(CDialog& dlg, int nID, const char* pszText)
{
    // A failed ASSERT leaves only this function, so the caller's remaining steps still run.
    QWidget* w = ItemWidget(dlg, nID);
    ASSERT_NE(w, nullptr);
    QWidget* target = w->focusProxy() != nullptr ? w->focusProxy() : w;
    // The item may be a compound widget with a line edit inside. Keys must go to that inner edit,
    // unless the item is itself a line edit.
    if (auto* pLine = w->findChild<QLineEdit*>(); pLine != nullptr && qobject_cast<QLineEdit*>(w) == nullptr)
        target = pLine;
    target->setFocus();
    // Select all, then delete, so the typed text replaces the old value: typing 14 over 10.5 must
    // not give 10.514.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, QString::fromUtf8(pszText));
}

QTextCharFormat SampleChars()
{
    QTextCharFormat chars;
    chars.setFontFamilies(QStringList{"DejaVu Sans"});
    chars.setFontPointSize(10.5);
    chars.setFontItalic(true);
    return chars;
}

QTextBlockFormat SampleParagraph()
{
    QTextBlockFormat para;
    para.setAlignment(Qt::AlignLeft);
    para.setLeftMargin(16); // 12 pt
    return para;
}

class RichTextPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureQtApp(); }
};

// Sizes and indents are typed in points, while the block format holds margins in pixels at 96 to
// the inch, so one point is 4/3 pixel. The left margin of 16 shows as 12, and a first-line indent
// of -6 is stored as -8.
TEST_F(RichTextPropertyTest, ChangesWhatTheUserChangedAndNothingElse)
{
    QTextCharFormat chars = SampleChars();
    QTextBlockFormat para = SampleParagraph();
    std::string shownSize, shownIndent;
    // Set up before the call because RichTextProperty returns only once the dialog closes. The
    // steps must therefore end by closing it, and what they read is kept in outer variables for
    // checking afterwards.
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        CString text;
        dlg.GetDlgItemText(IDC_MEMO_SIZE, text);
        shownSize = text.GetString();
        dlg.GetDlgItemText(IDC_MEMO_INDENT_LEFT, text);
        shownIndent = text.GetString();
        TypeInto(dlg, IDC_MEMO_SIZE, "14");
        ClickItem(dlg, IDC_MEMO_BOLD);
        ClickItem(dlg, IDC_MEMO_CENTER);
        TypeInto(dlg, IDC_MEMO_INDENT_FIRST, "-6");
        SaveDialogScreenshot(dlg, QString(TIVANE_BINARY_DIR) + "/memoedit-richtext-property.png");
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(RichTextProperty(&chars, &para, -1, nullptr, 0), 1);
    EXPECT_EQ(shownSize, "10.5");
    EXPECT_EQ(shownIndent, "12");
    EXPECT_DOUBLE_EQ(chars.fontPointSize(), 14.0);
    EXPECT_EQ(chars.fontWeight(), QFont::Bold);
    // Left alone: kept as given, and nothing else is added.
    EXPECT_TRUE(chars.fontItalic());
    // Asks whether the property exists, not whether it is off: an underline written as false would
    // still override other formatting when this format is merged into text.
    EXPECT_FALSE(chars.hasProperty(QTextFormat::FontUnderline));
    EXPECT_FALSE(chars.hasProperty(QTextFormat::FontStrikeOut));
    EXPECT_EQ(chars.fontFamilies().toStringList(), QStringList{"DejaVu Sans"});
    EXPECT_EQ(para.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(para.leftMargin(), 16.0);
    EXPECT_DOUBLE_EQ(para.textIndent(), -8.0);
}

// Edits are made before Cancel on purpose, so the test would notice a dialog that writes to the
// caller's formats while the user is still typing.
TEST_F(RichTextPropertyTest, CancelLeavesTheFormatsAsGiven)
{
    QTextCharFormat chars = SampleChars();
    QTextBlockFormat para = SampleParagraph();
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        TypeInto(dlg, IDC_MEMO_SIZE, "30");
        ClickItem(dlg, IDC_MEMO_UNDERLINE);
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(RichTextProperty(&chars, &para, -1, nullptr, 0), 0);
    EXPECT_EQ(chars, SampleChars());
    EXPECT_EQ(para, SampleParagraph());
}

// The refused texts are a zero size, a number with a unit after it, one far too large, a negative
// left indent and plain letters. A negative value is refused for the left indent only; the
// first-line indent takes one in the test above.
TEST_F(RichTextPropertyTest, ABadNumberKeepsTheDialogOpenUntilMended)
{
    // Each text is refused with a message; the last one is taken.
    const struct
    {
        int nID;
        const char* pszBad;
        const char* pszGood;
    } cases[] = {
        {IDC_MEMO_SIZE, "0", "9"},
        {IDC_MEMO_SIZE, "12pt", "9"},
        {IDC_MEMO_SIZE, "99999999999999999999", "9"},
        {IDC_MEMO_INDENT_LEFT, "-1", "3"},
        {IDC_MEMO_INDENT_RIGHT, "abc", "3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszBad);
        QTextCharFormat chars = SampleChars();
        QTextBlockFormat para = SampleParagraph();
        CMessageCapture messages;
        bool bStillOpen = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            TypeInto(dlg, c.nID, c.pszBad);
            ClickItem(dlg, IDOK);
            // Read between the two OK clicks, since by the time RichTextProperty returns the
            // dialog has closed in either case.
            bStillOpen = dlg.GetSafeHwnd() != nullptr && dlg.GetWidget()->isVisible();
            TypeInto(dlg, c.nID, c.pszGood);
            ClickItem(dlg, IDOK);
        });
        EXPECT_EQ(RichTextProperty(&chars, &para, -1, nullptr, 0), 1);
        EXPECT_TRUE(bStillOpen);
        // Exactly one message: the bad text raises it, and the good text that replaces it raises
        // none.
        EXPECT_EQ(messages.size(), 1u);
        if (c.nID == IDC_MEMO_SIZE)
            EXPECT_DOUBLE_EQ(chars.fontPointSize(), 9.0);
        else if (c.nID == IDC_MEMO_INDENT_LEFT)
            EXPECT_DOUBLE_EQ(para.leftMargin(), 4.0);
        else
            EXPECT_DOUBLE_EQ(para.rightMargin(), 4.0);
    }
}

// No dialog steps are set up, so a dialog opened here would have nobody to close it and the test
// would hang. Only the character format is null; the paragraph format is valid.
TEST_F(RichTextPropertyTest, NullFormatsAreRefusedWithoutADialog)
{
    QTextBlockFormat para;
    EXPECT_EQ(RichTextProperty(nullptr, &para, -1, nullptr, 0), 0);
}

} // namespace

} // namespace rich_text_property_test
