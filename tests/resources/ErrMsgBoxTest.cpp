/*
 * Checks ErrMsgBox without a window on screen. A hook takes each message box call, records its
 * text, caption and flags, and returns the answer the test has set. The tests compare the record
 * with what the id and flags call for, and the function's result with that answer.
 */
#include "resources/Tamble/Tamble.h"

#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"

#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace err_msg_box_test
{

namespace
{

struct Shown
{
    CString text;
    CString caption;
    UINT flags;
};

class ErrMsgBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Setting a hook hands back the one before it, which TearDown restores. The lambda
        // captures this, so it must not stay installed once the fixture is gone.
        m_previous = SetMessageBoxHook([this](const CString& text, const CString& caption, UINT flags) {
            m_shown.push_back({text, caption, flags});
            return m_answer;
        });
    }
    void TearDown() override { SetMessageBoxHook(m_previous); }

    MessageBoxHook m_previous;
    std::vector<Shown> m_shown;
    int m_answer = IDOK;
};

TEST_F(ErrMsgBoxTest, ShowsTheTextOfTheIdUnderTambleCaption)
{
    struct Case
    {
        UINT id;
        UINT flags;
        int answer;
        const char* text;
    } cases[] = {
        {40148, MB_OK | MB_ICONEXCLAMATION, IDOK, "指定されたファイルが見つかりませんでした。"},
        {40149, MB_OK | MB_ICONSTOP, IDOK,
         "指定されたファイルは、破損しているかサポートされていないバージョンのファイルです。"},
        {40150, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO,
         "メモリが不足しているため処理を続行することができません。"},
        {40218, MB_YESNOCANCEL, IDCANCEL, "このファイルは存在しないか内容が無効なため、プレビューを表示できません。"},
        {40218, MB_RETRYCANCEL, IDRETRY, "このファイルは存在しないか内容が無効なため、プレビューを表示できません。"},
        {40012, MB_ABORTRETRYIGNORE, IDIGNORE, "Selvark"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "message " << c.id << " flags " << std::hex << c.flags);
        // Emptied per case, so that the size check below counts this case's call alone.
        m_shown.clear();
        m_answer = c.answer;
        EXPECT_EQ(ErrMsgBox(c.id, c.flags), c.answer);
        ASSERT_EQ(m_shown.size(), 1u);
        // The expected texts are UTF-8 literals, so they are converted to code page 932 before
        // comparing.
        EXPECT_EQ(m_shown[0].text.Str(), Utf8ToCp932(c.text).Str());
        EXPECT_EQ(m_shown[0].caption, CString("Tivane"));
        EXPECT_EQ(m_shown[0].flags, c.flags);
    }
}

TEST_F(ErrMsgBoxTest, MissingIdShowsAnEmptyText)
{
    // An id without a text still brings up one box, and the answer comes back as usual.
    EXPECT_EQ(ErrMsgBox(12345, MB_OK), IDOK);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_TRUE(m_shown[0].text.IsEmpty());
    EXPECT_EQ(m_shown[0].caption, CString("Tivane"));
}

} // namespace

} // namespace err_msg_box_test
