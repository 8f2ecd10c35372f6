/*
 * Checks MessageBox in three settings: with no application object it returns 0, with a hook set
 * the hook answers in its place, and with a QApplication it shows a modal QMessageBox built from
 * the type flags. For the last setting a fixture queues a zero timer and then makes the blocking
 * call. The timer runs inside the box's event loop, copies what the box shows into the fixture's
 * members and then acts on the box, which lets the call return. The assertions therefore compare
 * two things: the returned id and the recorded copies.
 */
#include "framework/win/MessageBox.h"

#include "framework/core/CodePage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

// This file's own names, apart from those of the files built with it.
namespace message_box_test
{

namespace
{

TEST(MessageBoxWithoutApplication, FailsWithZero)
{
    // A fresh process: the tests before this one leave their application
    // object alive.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so the exit code carries the verdict: 0 if MessageBox
    // returned 0, 1 for another result, 2 if an application object was already there and the case
    // could not be tried.
    EXPECT_EXIT(
        {
            if (QCoreApplication::instance() != nullptr)
            {
                std::fprintf(stderr, "an application object exists\n");
                std::_Exit(2);
            }
            const int result = MessageBox(nullptr, "text", "caption", MB_OK);
            if (result != 0)
                std::fprintf(stderr, "MessageBox gave %d\n", result);
            std::_Exit(result == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MessageBoxHookTest, AnswersInsteadOfShowingAndCanBeRemoved)
{
    CString seenText, seenCaption;
    UINT seenFlags = 0;
    // The hook captures locals by reference, so it has to be taken out again before this test
    // returns. The hook it replaces is kept for that.
    MessageBoxHook previous = SetMessageBoxHook([&](const CString& text, const CString& caption, UINT flags) {
        seenText = text;
        seenCaption = caption;
        seenFlags = flags;
        return IDRETRY;
    });
    const CString text = Utf8ToCp932("保存しますか？");
    EXPECT_EQ(MessageBox(nullptr, text, "Tivane", MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);
    EXPECT_EQ(seenText, text);
    EXPECT_EQ(seenCaption, CString("Tivane"));
    EXPECT_EQ(seenFlags, MB_RETRYCANCEL | MB_ICONWARNING);

    // Putting the earlier hook back hands over ours, which is not empty. The next call then hands
    // over the earlier one, expected to be empty, and leaves no hook set.
    MessageBoxHook mine = SetMessageBoxHook(previous);
    EXPECT_TRUE(static_cast<bool>(mine));
    EXPECT_FALSE(static_cast<bool>(SetMessageBoxHook(nullptr)));
}

class MessageBoxShown : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps referring to argc and argv, so both must live as long as it does;
        // hence the statics.
        static int argc = 1;
        static char name[] = "MessageBoxTest";
        static char* argv[] = {name, nullptr};
        // If an application object already exists, s_app stays empty and the teardown's reset
        // leaves that object alone.
        if (QApplication::instance() == nullptr)
            s_app = std::make_unique<QApplication>(argc, argv);
    }
    // The application must go before the static objects it relies on.
    static void TearDownTestSuite() { s_app.reset(); }

    // Shows the box and, once it is up, runs the action on it.
    int ShowAndAct(const CString& text, UINT type, std::function<void(QMessageBox*)> act)
    {
        // Cleared so that a pointer from an earlier call cannot pass for a box when none came up
        // this time.
        m_seen = nullptr;
        // Queued before the call below because that call does not return until the box is closed.
        // The action has to bring about that closing.
        QTimer::singleShot(0, [this, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            m_seen = box;
            if (box == nullptr)
                return;
            // One test may show several boxes with the same fixture, so the list starts afresh for
            // each.
            m_buttons.clear();
            for (QAbstractButton* b : box->buttons())
                m_buttons.push_back(box->standardButton(b));
            m_default =
                box->defaultButton() != nullptr ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
            // Title, text and icon are copied while the box is up; after the call the tests only
            // compare m_seen with null.
            m_title = box->windowTitle();
            m_text = box->text();
            m_icon = box->icon();
            act(box);
        });
        return MessageBox(nullptr, text, Utf8ToCp932("見出し"), type);
    }

    // The box must offer this button, since button() gives null for one it lacks.
    static void Click(QMessageBox* box, QMessageBox::StandardButton which) { box->button(which)->click(); }

    static std::unique_ptr<QApplication> s_app;
    QMessageBox* m_seen = nullptr;
    std::vector<QMessageBox::StandardButton> m_buttons;
    QMessageBox::StandardButton m_default = QMessageBox::NoButton;
    QString m_title, m_text;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
};

std::unique_ptr<QApplication> MessageBoxShown::s_app;

TEST_F(MessageBoxShown, EachButtonAnswersItsResult)
{
    using SB = QMessageBox::StandardButton;
    struct Case
    {
        UINT type;
        SB press;
        int result;
    } cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL},
        {MB_ABORTRETRYIGNORE, QMessageBox::Abort, IDABORT},
        {MB_ABORTRETRYIGNORE, QMessageBox::Retry, IDRETRY},
        {MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE},
        {MB_YESNOCANCEL, QMessageBox::Yes, IDYES},
        {MB_YESNOCANCEL, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL, QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO, QMessageBox::Yes, IDYES},
        {MB_YESNO, QMessageBox::No, IDNO},
        {MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY},
        {MB_RETRYCANCEL, QMessageBox::Cancel, IDCANCEL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " button " << std::hex << c.press);
        // For MB_YESNO with No, the timer clicks No, the box closes and MessageBox must return
        // IDNO.
        EXPECT_EQ(ShowAndAct("text", c.type, [&c](QMessageBox* box) { Click(box, c.press); }), c.result);
        ASSERT_NE(m_seen, nullptr);
    }
}

TEST_F(MessageBoxShown, ButtonsIconTextsAndDefault)
{
    using SB = QMessageBox::StandardButton;
    const CString text = Utf8ToCp932("ファイルが見つかりません。");
    // The third of Yes, No and Cancel is the default here, yet Yes is clicked: the default was
    // recorded before the click, which only closes the box.
    ShowAndAct(text, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3,
               [](QMessageBox* box) { Click(box, QMessageBox::Yes); });
    EXPECT_EQ(m_buttons.size(), 3u);
    EXPECT_EQ(m_default, SB::Cancel);
    EXPECT_EQ(m_icon, QMessageBox::Question);
    EXPECT_EQ(m_title, QString::fromUtf8("見出し"));
    EXPECT_EQ(m_text, QString::fromUtf8("ファイルが見つかりません。"));

    struct Case
    {
        UINT type;
        SB def;
        QMessageBox::Icon icon;
    } cases[] = {
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONSTOP, SB::No, QMessageBox::Critical},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, SB::Ok, QMessageBox::Warning},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 | MB_ICONINFORMATION, SB::Retry, QMessageBox::Information},
        // A default beyond the buttons falls back to the first.
        {MB_OKCANCEL | MB_DEFBUTTON3, SB::Ok, QMessageBox::NoIcon},
    };
    for (const Case& c : cases)
    {
        // Clicking the default closes each box whatever its buttons are. MB_YESNO with
        // MB_DEFBUTTON2, for example, records No, the second button.
        ShowAndAct("x", c.type, [](QMessageBox* box) { box->defaultButton()->click(); });
        EXPECT_EQ(m_default, c.def) << c.type;
        EXPECT_EQ(m_icon, c.icon) << c.type;
    }
}

TEST_F(MessageBoxShown, EscapeCancelsOnlyWhereTheBoxCanBeCancelled)
{
    auto escape = [](QMessageBox* box) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the box and handled before sendEvent returns, so the outcome does not
        // depend on which button has the focus.
        QApplication::sendEvent(box, &press);
    };
    EXPECT_EQ(ShowAndAct("x", MB_OKCANCEL, escape), IDCANCEL);
    EXPECT_EQ(ShowAndAct("x", MB_YESNOCANCEL, escape), IDCANCEL);
    EXPECT_EQ(ShowAndAct("x", MB_OK, escape), IDOK);
    // Without a Cancel button Escape and closing do nothing; a button must be pressed.
    EXPECT_EQ(ShowAndAct("x", MB_YESNO,
                         [escape](QMessageBox* box) {
                             escape(box);
                             box->close();
                             // The click waits for the next turn of the event loop. Had Escape or
                             // close() ended the box, the result could not be the IDYES that this
                             // click gives.
                             QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
                         }),
              IDYES);
    EXPECT_EQ(ShowAndAct("x", MB_ABORTRETRYIGNORE,
                         [escape](QMessageBox* box) {
                             escape(box);
                             QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Retry)->click(); });
                         }),
              IDRETRY);
}

} // namespace

} // namespace message_box_test
