/*
 * Checks that the error held in errno becomes one warning box with file name, line, number and
 * text, and that errno comes through the call unchanged. The fixture puts a hook in place of the
 * real message box, so each test sets errno, calls ReportLastError or ReportErrorCode, and reads
 * what the hook collected. Expected texts are built with strerror at run time, so they hold for
 * whatever wording the C library gives.
 */
#include "foundation/files/ErrorReport.h"

#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace error_report_test
{

namespace
{
struct Box
{
    std::string text, caption;
    UINT flags;
};

// Answers every box and keeps what it showed; the hook clears errno, as a
// real box may change it.
struct ErrorReportTest : ::testing::Test
{
    std::vector<Box> boxes;
    MessageBoxHook previous;

    void SetUp() override
    {
        previous = SetMessageBoxHook([this](const CString& text, const CString& caption, UINT flags) {
            boxes.push_back({text.Str(), caption.Str(), flags});
            errno = 0;
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(previous);
        errno = 0;
    }
};

// Box texts are in code page 932, so the system's wording goes through the same conversion before
// it is compared.
std::string SystemText(int error)
{
    return Utf8ToCp932(std::strerror(error)).Str();
}

TEST_F(ErrorReportTest, NothingWhileTheLastErrorIsZero)
{
    // Only errno decides whether a box appears: neither the extra text nor the nonzero code
    // 0x80004005 brings one up while it is 0.
    errno = 0;
    ReportLastError("/src/Tool.cpp", 12, "extra");
    ReportErrorCode("/src/Tool.cpp", 12, 0x80004005);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(errno, 0);
}

TEST_F(ErrorReportTest, ShowsFileLineErrorAndTextWithAnyExtra)
{
    const struct
    {
        const char* name;
        const char* path;
        int line;
        const char* extra;
        std::string expected;
    } cases[] = {
        {"slash path", "/work/src/Tool.cpp", 4203, nullptr,
         "Tool.cpp(4203): " + std::to_string(ENOENT) + " - " + SystemText(ENOENT)},
        {"backslash path", "C:\\src\\Tool.cpp", 7, nullptr,
         "Tool.cpp(7): " + std::to_string(ENOENT) + " - " + SystemText(ENOENT)},
        {"bare name", "Tool.cpp", 1, nullptr, "Tool.cpp(1): " + std::to_string(ENOENT) + " - " + SystemText(ENOENT)},
        // 予定\表.cpp: the trail bytes of 予 and 表 are "\" bytes, not separators.
        {"japanese folder and name", "C:\\\x97\x5C\x92\xE8\\\x95\x5C.cpp", 3, nullptr,
         "\x95\x5C.cpp(3): " + std::to_string(ENOENT) + " - " + SystemText(ENOENT)},
        {"no path", nullptr, 1, nullptr, "(1): " + std::to_string(ENOENT) + " - " + SystemText(ENOENT)},
        {"extra text", "/src/Tool.cpp", 5, "while saving",
         "Tool.cpp(5): " + std::to_string(ENOENT) + " - " + SystemText(ENOENT) + "\n\nwhile saving"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixture's list lasts for the whole test, so it is emptied to make boxes[0] belong to
        // this case.
        boxes.clear();
        errno = ENOENT;
        ReportLastError(c.path, c.line, c.extra);
        // An ASSERT, as the lines below index the first box and need it to exist.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.expected);
        EXPECT_EQ(boxes[0].caption, "Tivane");
        // The flags are split by mask, so the icon and the buttons are checked apart and other
        // bits are left free.
        EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_EQ(boxes[0].flags & MB_TYPEMASK, MB_OK);
        EXPECT_EQ(errno, ENOENT); // set back after the box
    }
}

TEST_F(ErrorReportTest, ErrorCodeIsTheExtraTextInHexAndDecimal)
{
    // The code is written as eight upper-case hex digits, zero-padded, then as an unsigned
    // decimal: 255 gives 000000FF(255), and 0xFFFFFFFF gives 4294967295, not -1. A code of 0 is
    // still shown, because errno is set.
    const struct
    {
        DWORD value;
        const char* extra;
    } cases[] = {
        {0x80004005, "80004005(2147500037)"},
        {255, "000000FF(255)"},
        {0, "00000000(0)"},
        {0xFFFFFFFF, "FFFFFFFF(4294967295)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.extra);
        boxes.clear();
        errno = EACCES;
        ReportErrorCode("/src/Mail.cpp", 9, c.value);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  "Mail.cpp(9): " + std::to_string(EACCES) + " - " + SystemText(EACCES) + "\n\n" + c.extra);
        EXPECT_EQ(errno, EACCES);
    }
}
} // namespace

} // namespace error_report_test
